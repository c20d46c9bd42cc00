// Table streams: the record through which every table and model-file section is written
// and read, its primitives, and the self-describing form of a whole table.
//
// Streams read from model files are outside input. Every count and length read is checked
// against what is left in the stream before anything is allocated, and the first read that
// fails marks the stream failed: every later read on it fails too, so that a reader (or a
// column callback) deep inside a table sees the failure and the table reader returns null
// with nothing leaked. A short read or a count past the end of a model file shows the
// truncated-file message once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/hstring.h"
#include "foundation/model_file_io.h"
#include "foundation/uds.h"

struct KvoMemStream;

enum : int32_t { UDS_STREAM_FILE = 0, UDS_STREAM_MEMORY = 1 };

// First file format version whose integers are 4 bytes (older files store 2).
constexpr int32_t UDS_VERSION_LONG_INTS = 178;
// First file format version whose index tables hold their current columns 14 and 15.
constexpr int32_t UDS_VERSION_INDEX_COLUMNS = 230;

struct UdsStream {
  int32_t kind;            // 0: the model file; otherwise a memory stream
  intptr_t target;         // the model-file handle, or the KvoMemStream
  int32_t version;         // the file format version being read or written
  int32_t saveAsPrevious;  // set while a model is saved in the previous file format
  int32_t failed;          // set by the first failed read or write
};

void udsio_init_file(UdsStream* s, intptr_t file, int32_t version);
void udsio_init_mem(UdsStream* s, KvoMemStream* ms, int32_t version);

// Primitives; each returns 1 on success, 0 on failure (and marks the stream failed).
int udsio_write(UdsStream* s, const void* buffer, size_t n);
int udsio_read(UdsStream* s, void* buffer, size_t n);
int udsio_write_int32(UdsStream* s, int32_t v);
int udsio_write_u16(UdsStream* s, uint16_t v);
int udsio_write_u8(UdsStream* s, uint8_t v);
int udsio_read_u16(UdsStream* s, uint16_t* v);
int udsio_read_u8(UdsStream* s, uint8_t* v);
// 4 bytes from memory streams and model files of version 178 on; before it 2 bytes,
// sign-extended.
inline int udsio_read_int(UdsStream* s, int32_t* out);
int udsio_read_int32(UdsStream* s, int32_t* out);  // always 4 bytes
// udsio_read_int for the bytes not in the load window (see kvo_model_file_take).
int udsio_read_int_slow(UdsStream* s, int32_t* out);
// Counted strings: a 16-bit length in model files, 32-bit in memory, capped at 32767.
int udsio_write_string(UdsStream* s, const char* text);
// A new hstring, or null for length 0 and on failure (then the stream is failed).
hstring udsio_read_string(UdsStream* s);
// Counted texts without the cap; the reader fills a caller buffer of size bytes and fails
// when the text does not fit.
int udsio_write_buf(UdsStream* s, const char* text);
int udsio_read_buf(UdsStream* s, char* buffer, size_t size);
// Bytes left in the stream; -1 when that cannot be told.
long udsio_remaining(const UdsStream* s);
// Marks the stream failed (a reader that finds its data unusable); returns 0.
int udsio_fail(UdsStream* s);
int udsio_failed(const UdsStream* s);
// The bytes one integer read with udsio_read_int takes in this stream.
int udsio_int_size(const UdsStream* s);

// Writing and reading whole tables.
typedef int (*UdsWriteFilterFn)(UdsTable* t, UdsRow row);  // nonzero keeps the row
typedef void (*UdsInstallFn)(UdsTable* t);  // sets the callbacks before rows are read

// Writes the table (null writes a column count of 0); 1 when every byte was written.
int uds_write(UdsTable* t, UdsStream* s, UdsWriteFilterFn filter);
// A new table, or null for a column count of 0 and on any failure. Column types come from
// the stream, so none makes the reader trust a value as a pointer: a handle column read
// with the default operation gets 0 for every value, and a borrowed-string column (types 3
// and 6) read with the default operation owns the strings it gets (the reader gives it
// uds_free_string and a string copy unless install set a read, free or copy callback).
UdsTable* uds_read(UdsStream* s, UdsInstallFn install);
// uds_read for a caller that changes the descriptors next: the table keeps its own.
UdsTable* uds_read_unshared(UdsStream* s, UdsInstallFn install);
// uds_read whose finish step runs on the table read (its rows in place) before the
// descriptors go to the pool; finish may change them in any way.
UdsTable* uds_read_finished(UdsStream* s, UdsInstallFn install, UdsInstallFn finish);
int uds_write_col_def(const UdsColumn* col, UdsStream* s);
// Writes the definitions of n columns, as n calls of uds_write_col_def would, in one piece
// where the stream allows.
int uds_write_col_defs(const UdsColumn* cols, int32_t n, UdsStream* s);
// The definitions of table t's columns; in a model file those of a pooled layout go out as
// the bytes kept for it.
int uds_write_table_col_defs(const UdsTable* t, UdsStream* s);
// The kept definitions of pooled layouts compared with their layouts written afresh: one
// line per difference, empty when they agree.
std::string uds_col_defs_memo_check(void);
// Reads one column definition and appends it to t; 0 on failure.
int uds_read_col_def(UdsTable* t, UdsStream* s);
int uds_write_row(UdsTable* t, UdsRow row, UdsStream* s);
// Reads one row into *slot (0 for a hole); 0 on failure, which also covers a row with
// more values than the table has columns (message 165 shown).
int uds_read_row(UdsTable* t, UdsRow* slot, UdsStream* s);

// Reading many small tables of one known layout from a model file, without a column
// descriptor array per table. uds_take_file_head takes the column count and definitions of
// the next table when the count is ncols, every definition lies wholly in the load window
// and every type is known (a model file of 4-byte integers): 1, or 0 with nothing taken
// (the general reader then reads the table). uds_read_rows_into then reads the slot count
// and rows into t, which has ncols columns and no slots, each row read with the columns of
// reader (which also frees a row whose read fails); 0 with the stream failed on any
// failure, the rows read so far left in t, whose own layout frees them. With take, each
// row is first offered to it: it reads the row into *slot and returns 1, returns 0 having
// taken nothing (the row is then read with reader), or -1 when the read failed (*slot
// left null).
using UdsRowTaker = int (*)(UdsRow* slot, UdsStream* s);
int uds_take_file_head(UdsStream* s, int32_t ncols);
int uds_read_rows_into(UdsTable* t, UdsTable* reader, UdsStream* s, UdsRowTaker take = nullptr);

// The empty tables of a layout that many records hold (no physical properties, no
// triggers), read once the general way and kept with the bytes they were read from: a
// later table of the same bytes in the load window becomes a new empty table of the kept
// layout without a read. The reader's result must depend on the bytes alone and on what
// key stands for (the caller's DBMS, say).
struct UdsEmptyTableMemo {
  unsigned char* bytes = nullptr;  // heap copy of the table's bytes
  size_t size = 0;
  UdsTable* model = nullptr;  // an empty table holding the layout
  intptr_t key = 0;
};
// Where the load window stands before a general read.
struct UdsReadMark {
  const unsigned char* bytes = nullptr;
  size_t base = 0, pos = 0;
  bool in_window = false;
};
UdsReadMark uds_read_mark(const UdsStream* s);
// Takes the memo's table when the next bytes are its bytes: 1 with *out a new empty table,
// 0 with nothing taken, or 0 with the stream failed when out of memory.
int uds_take_kept_empty(UdsStream* s, const UdsEmptyTableMemo* memo, intptr_t key, UdsTable** out);
// Keeps read (a table just read the general way from mark on) when it was read whole from
// the same window and is empty, differing from a new table in its layout alone.
void uds_keep_empty(UdsEmptyTableMemo* memo, intptr_t key, const UdsReadMark& mark,
                    const UdsStream* s, const UdsTable* read);
void uds_memo_clear(UdsEmptyTableMemo* memo);

// The index reader's switch: while on, a table of 16 columns or more read from a stream
// of a version below 230 reads columns 14 and 15 as plain integers and gets them zeroed.
void uds_set_index_switch(int on);
int uds_get_index_switch(void);

// Integers of model files with 4-byte integers are mostly in the load window already:
// taken from there inline, the rest read through the stream.
inline int udsio_read_int(UdsStream* s, int32_t* out) {
  unsigned char b[4];
  if (s && !s->failed && s->kind == UDS_STREAM_FILE && s->version >= UDS_VERSION_LONG_INTS &&
      kvo_model_file_take(s->target, b, 4)) {
    *out = static_cast<int32_t>(kvo_get_le32(b));
    return 1;
  }
  return udsio_read_int_slow(s, out);
}
