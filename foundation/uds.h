// UDS tables: the generic in-memory table in which nearly every part keeps its lists. A
// table is a typed column schema and an array of row slots; a row is a bare array of one
// pointer-sized value per column, and the table knows a row by its pointer. Deleting a row
// leaves a hole so that other rows keep their slot indexes; very large tables are split
// into chained blocks, and global slot indexes run across the whole chain.
//
// Slots are changed only through these operations (or through a slot address handed out
// by uds_row_ptr_by_index): the table keeps a hint of where its first hole may be.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/api.h"
#include "kelvo/foundation.h"

// Column types. The two TEXT types behave as the two STRING types inside the table
// library; the query layer fetches them as long data.
enum : uint16_t {
  UDS_INT = 0,         // signed 32-bit integer
  UDS_STRING = 1,      // owned hstring
  UDS_HANDLE = 2,      // handle or pointer, not owned
  UDS_STRING_REF = 3,  // borrowed string
  UDS_LONG = 4,        // signed 32-bit integer
  UDS_TEXT = 5,        // owned long text
  UDS_TEXT_REF = 6,    // borrowed long text
  UDS_BYTE = 7,        // small integer or flag in the low byte
};
constexpr int UDS_TYPE_COUNT = 8;

struct UdsTable;
struct UdsStream;

typedef hstring (*UdsToStringFn)(UdsTable* t, UdsValue value, int col, UdsRow row);
typedef void (*UdsWriteFn)(UdsValue value, UdsStream* s, UdsRow row);
typedef void (*UdsReadFn)(UdsValue* out, UdsStream* s, UdsRow row);
typedef void (*UdsFreeFn)(UdsValue value, UdsRow row);
// slotA and slotB are the slot addresses during uds_sort, null otherwise.
typedef int (*UdsCompareFn)(UdsValue a, UdsValue b, UdsRow* slotA, UdsRow* slotB);
typedef UdsValue (*UdsCopyFn)(int col, UdsRow source);
// Query-layer callbacks: called with the query state and the column's context; a 0 result
// of the value callback counts an error.
typedef int (*UdsFetchFn)(void* query, uintptr_t context);
// Row filters get the slot's address (whose row is 0 for a hole).
typedef int (*UdsSlotFilterFn)(UdsTable* t, UdsRow* slot);

struct UdsColumn {
  uint16_t type;
  hstring name;    // owned, may be null
  int16_t width;   // display width in characters
  hstring format;  // owned set of characters the string form replaces with pad
  uint8_t pad;
  UdsToStringFn toString;  // a null callback selects the type's default
  UdsWriteFn write;
  UdsReadFn read;
  UdsFreeFn free;
  UdsCompareFn compare;
  uintptr_t user;
  uintptr_t spare;
  UdsFetchFn fetchBegin;
  uintptr_t fetchBeginContext;
  UdsFetchFn fetchValue;
  uintptr_t fetchValueContext;
  UdsFetchFn fetchEnd;
  uintptr_t fetchEndContext;
  UdsCopyFn copy;
};

struct UdsTable {
  hstring name;  // owned; every chained block holds its own copy
  int32_t ncols;
  int32_t nslots;  // slots of this block, holes included
  UdsColumn* cols;
  UdsRow* slots;   // nslots + spare entries; 0 marks a hole
  UdsTable* next;  // the chained block holding the following slots
  int32_t growBy;  // 0: the slot array grows by one entry per append
  int32_t spare;
  int32_t colCapacity;
  int32_t blockLimit;  // 0: no limit
  uintptr_t user;
  int32_t holeHint;  // every slot below it holds a row
  // 1: cols is a pooled descriptor array shared with equal tables; 2: an array the table
  // reader lends for the time of a read
  uint8_t colsShared;
  // A table made by uds_create_inline holds, in its own block after this header, room for
  // a slot array of inlineSlots entries and then inlineRows rows of inlineStride values
  // each, of which the first inlineUsed have been handed out. Slots and rows there are not
  // blocks of their own: the table never frees or grows them in place, and moves them to
  // blocks of their own before they grow or leave the table. 0: no such room. (The fields
  // share the last word of the header, which every table has, so that no table grows.)
  uint8_t inlineSlots : 4;
  uint8_t inlineRows : 4;
  uint8_t inlineUsed : 4;
  // 1: the header itself lies in a block of another owner (uds_create_inline_at), which
  // uds_delete leaves to that owner.
  uint8_t headerEmbedded : 1;
  uint8_t inlineStride;
};
static_assert(sizeof(UdsTable) == 72, "the header keeps its size");

// The record from which callers define columns in static arrays.
struct UdsColumnSpec {
  uint16_t type;
  const char* name;
  int32_t width;
  const char* format;
  uint8_t pad;
};

// Column lists are arrays of column indexes ended by -1; where a list allows it, -2 is
// the row-number pseudo-column.
enum : int { UDS_COLS_END = -1, UDS_COL_ROWNUM = -2 };

// ---- Tables ----
UdsTable* uds_create(void);
// An empty table whose own block also holds a slot array of `slots` entries and `rows` rows
// of `stride` values (stride 1 to 255, slots and rows to 15), which its first slots
// and rows added through uds_add_new_row and uds_append_new_row take while its column count
// is stride: a short table made in one block instead of one per row and one for the slots.
// Every other operation treats it as any table.
UdsTable* uds_create_inline(int32_t stride, int32_t slots, int32_t rows);
// The bytes such a table takes.
size_t uds_inline_size(int32_t stride, int32_t slots, int32_t rows);
// The same table made in `room` (bytes long, 8-byte aligned, inside a block of the
// caller's), which uds_delete empties but leaves to the block's owner; null when the room
// is too small or the sizes are out of range.
UdsTable* uds_create_inline_at(void* room, size_t bytes, int32_t stride, int32_t slots,
                               int32_t rows);
// The table uds_create_inline_at makes in `room` with model's inline sizes, then given
// model's columns (sharing its pooled array, with a hold of its own) and growth step, and
// its first row appended as uds_append_new_row appends it: that row, zero-filled. Null, and
// nothing taken, when the room is too small or model is not a single-block table made by
// uds_create_inline whose pooled columns fill its rows and whose growth step fits its room's
// slots; the caller then takes the ordinary steps. The value list of every new column
// override is made so: a few stores instead of the layout's search and the append's steps.
UdsRow uds_create_inline_at_like(void* room, size_t bytes, const UdsTable* model);
// The bytes the table uds_create_inline_at_like makes from model takes; 0 when it refuses
// the model. A caller whose model stays as it is asks once and hands the answer to
// uds_create_inline_at_like_sized, which then leaves out the model's tests (a debug build
// makes them again and refuses a size that is no longer the model's).
size_t uds_inline_like_size(const UdsTable* model);
UdsRow uds_create_inline_at_like_sized(void* room, size_t bytes, const UdsTable* model,
                                       size_t size);
void uds_delete(UdsTable* t);
void uds_delete_checked(UdsTable* t);
void uds_clear(UdsTable* t);
void uds_free_slots(UdsTable* t);
void uds_delete_rows(UdsTable* t);
void uds_free_shell(UdsTable* t);
UdsTable* uds_copy(UdsTable* t);
void uds_copy_cols(UdsTable* dst, const UdsTable* src);
void uds_set_name(UdsTable* t, const char* text);
const char* uds_get_name(const UdsTable* t);
void uds_release_name(const UdsTable* t);
void uds_set_grow_by(UdsTable* t, int32_t growBy);
// A table that keeps rows in its own block (uds_create_inline and the like) takes no limit:
// its rows are freed as rows of that block, which a row moved into a chained block would
// no longer be.
void uds_set_block_limit(UdsTable* t, int32_t limit);
void uds_set_user(UdsTable* t, uintptr_t user);
uintptr_t uds_get_user(const UdsTable* t);
int32_t uds_get_ncols(const UdsTable* t);
// Overwrites the column count and returns the old one. Rows are grown when the count
// rises above what they hold.
int32_t uds_set_ncols(UdsTable* t, int32_t ncols);
int32_t uds_get_nslots(const UdsTable* t);
int32_t uds_get_nrows(const UdsTable* t);
int uds_is_empty(const UdsTable* t);

// ---- Columns ----
// Appends a column (callbacks null), taking over the name and format strings. Existing
// rows are grown to hold the new column.
int uds_add_col(UdsTable* t, uint16_t type, hstring name, int width, hstring format, uint8_t pad);
int uds_add_col_ex(UdsTable* t, uint16_t type, hstring name, int width, hstring format, uint8_t pad,
                   UdsFetchFn fetchBegin, uintptr_t fetchBeginContext, UdsFetchFn fetchValue,
                   uintptr_t fetchValueContext, UdsFetchFn fetchEnd, uintptr_t fetchEndContext);
void uds_reserve_cols(UdsTable* t, int32_t n);
int uds_define_cols_ex(UdsTable* t, int n, const UdsColumnSpec* specs,
                       const UdsToStringFn* toString, const UdsReadFn* read,
                       const UdsWriteFn* write, const UdsFreeFn* free);
int uds_define_cols(UdsTable* t, int n, const UdsColumnSpec* specs, const UdsToStringFn* toString,
                    const UdsReadFn* read, const UdsWriteFn* write);
void uds_set_col_type(UdsTable* t, int i, uint16_t type);
void uds_set_col_name(UdsTable* t, int i, const char* name);
int uds_set_col_width(UdsTable* t, int i, int width);
void uds_set_col_format(UdsTable* t, int i, const char* format);
void uds_set_col_pad(UdsTable* t, int i, uint8_t pad);
uintptr_t uds_set_col_user(UdsTable* t, int i, uintptr_t user);
UdsToStringFn uds_set_col_to_string(UdsTable* t, int i, UdsToStringFn fn);
UdsWriteFn uds_set_col_write(UdsTable* t, int i, UdsWriteFn fn);
UdsReadFn uds_set_col_read(UdsTable* t, int i, UdsReadFn fn);
UdsCompareFn uds_set_col_compare(UdsTable* t, int i, UdsCompareFn fn);
void uds_set_col_free(UdsTable* t, int i, UdsFreeFn fn);
void uds_set_col_copy(UdsTable* t, int i, UdsCopyFn fn);
uintptr_t uds_set_col_spare(UdsTable* t, int i, uintptr_t spare);
int uds_set_col_fetch_begin(UdsTable* t, int i, UdsFetchFn fn, uintptr_t context);
int uds_set_col_fetch_value(UdsTable* t, int i, UdsFetchFn fn, uintptr_t context);
int uds_set_col_fetch_end(UdsTable* t, int i, UdsFetchFn fn, uintptr_t context);
int uds_get_col_width(const UdsTable* t, int i);
const char* uds_get_col_format(const UdsTable* t, int i);
uintptr_t uds_get_col_user(const UdsTable* t, int i);
uint16_t uds_get_col_type(const UdsTable* t, int i);
const char* uds_get_col_name(const UdsTable* t, int i);
// Descriptor sharing. Tables read from streams hold their column descriptors in a pool,
// one array per distinct layout, shared by every single-block table of that layout and
// copied on the first change through the operations above. Code that writes into
// t->cols directly first makes them its own.
// Moves the descriptors of a single-block table into the pool (or onto an equal array
// there); 0 when the table keeps its own (chained, spare descriptors, out of memory).
int uds_share_cols(UdsTable* t);
// Replaces the descriptors of a single-block table of n columns by the pooled equal of
// cols (whose strings are copied, not taken); 0 (table unchanged) when it cannot.
int uds_set_shared_cols(UdsTable* t, int32_t n, const UdsColumn* cols);
// Gives a single-block table of n columns n plain descriptors of the given types and
// widths (null: 0), without names or formats, on which operations then sets callbacks;
// the result is shared where it can be, else the table's own. 0 when t does not fit.
// types, widths and operations are static: the same ones always give the same layout.
int uds_set_plain_layout(UdsTable* t, int32_t n, const uint16_t* types, const int16_t* widths,
                         void (*operations)(UdsTable*));
// Gives an empty table without columns that layout (uds_set_plain_layout), or where the
// table does not fit it, the same columns added one by one and then shared; 0 when out of
// memory (the table stays the caller's to free).
int uds_make_plain_layout(UdsTable* t, int32_t n, const uint16_t* types, const int16_t* widths,
                          void (*operations)(UdsTable*));
// Gives every block of t descriptors of its own; 0 when out of memory.
int uds_own_cols(UdsTable* t);

// A new column list {0, 1, ..., ncols-1, -1} (mem_free it).
int* uds_all_cols(const UdsTable* t);

// ---- Rows and slots ----
UdsRow uds_alloc_row(UdsTable* t);
UdsRow uds_add_new_row(UdsTable* t);
// uds_add_new_row with a row block of at least bytes (never less than the row's values),
// for a table whose rows carry room of their own beyond their values.
UdsRow uds_add_new_row_sized(UdsTable* t, size_t bytes);
UdsRow uds_append_new_row(UdsTable* t);
int uds_insert_row(UdsTable* t, UdsRow row);
UdsRow uds_insert_new_row_before(UdsTable* t, UdsRow anchor);
int uds_append_rows_from(UdsTable* dst, UdsTable* src);
UdsRow uds_add_row_copy(UdsTable* t, UdsRow source);
void uds_add_rows_copy(UdsTable* dst, UdsTable* src);
void uds_row_copy_vals(UdsTable* t, UdsRow source, UdsRow dest);
void uds_merge_missing_rows(UdsTable* dst, UdsTable* src, int col);
UdsRow uds_row_by_index(UdsTable* t, int i);
UdsRow uds_nth_row(UdsTable* t, int n);
int uds_row_ordinal(UdsTable* t, UdsRow row, UdsSlotFilterFn filter);
void uds_delete_row_at(UdsTable* t, int i);
void uds_clear_slot(UdsTable* t, int i);
int uds_reindex_by_col(UdsTable* t, int col);
UdsValue udsrow_set_val(UdsRow row, int col, UdsValue value);
UdsValue uds_row_set_val(UdsTable* t, UdsRow row, int col, UdsValue value);
void udsrow_copy_val(UdsRow dst, int dstCol, UdsRow src, int srcCol);
void udsrow_copy_col(UdsRow dst, UdsRow src, int col);
void udsrow_move_val(UdsRow dst, int dstCol, UdsRow src, int srcCol);
void udsrow_move_val_guarded(UdsRow dst, int dstCol, UdsRow src, int srcCol);
UdsRow uds_find_equal_row(UdsTable* t, UdsRow row);
// The block holding global slot index i and the index within it (null when none).
UdsTable* uds_block_of(UdsTable* t, int i, int* local);

// ---- Column types: dispatch to the column's callback or the type's default ----
int uds_compare_values(uint16_t type, UdsValue a, UdsValue b, const UdsColumn* descriptor);
int uds_cmp_row_value(UdsTable* t, int col, UdsValue value, UdsRow row);
void uds_free_value(UdsTable* t, int col, UdsValue value, UdsRow row);
UdsValue uds_copy_value(UdsTable* t, int col, UdsRow source);
void uds_write_value(UdsTable* t, int col, UdsValue value, UdsStream* s, UdsRow row);
void uds_read_value(UdsTable* t, int col, UdsValue* out, UdsStream* s, UdsRow row);
// A new hstring (mem_free it; it may be the shared empty string).
hstring uds_col_to_string(UdsTable* t, int col, UdsValue value, UdsRow row);
// Frees every value of row through the free operations and then the row.
void uds_free_row(UdsTable* t, UdsRow row);
// The rows in a table's own block (uds_create_inline), after its slot array there.
inline UdsValue* uds_inline_rows(const UdsTable* b) {
  return reinterpret_cast<UdsValue*>(reinterpret_cast<UdsRow*>(const_cast<UdsTable*>(b) + 1) +
                                     b->inlineSlots);
}
// The row lies in the block's own block (and so is freed with it, never on its own): an
// owner that frees a row's values itself frees the row's block only when this is false.
inline bool uds_row_inline(const UdsTable* b, UdsRow row) {
  if (!b->inlineRows) return false;
  const UdsValue* first = uds_inline_rows(b);
  return row >= first && row < first + static_cast<size_t>(b->inlineRows) * b->inlineStride;
}

// Ready-made callbacks.
int uds_cmp_string_nocase(UdsValue a, UdsValue b, UdsRow* slotA, UdsRow* slotB);
int uds_cmp_long_desc(UdsValue a, UdsValue b, UdsRow* slotA, UdsRow* slotB);
int uds_cmp_detach_first(UdsValue a, UdsValue b, UdsRow* slotA, UdsRow* slotB);
void uds_free_string(UdsValue value, UdsRow row);
void uds_delete_checked(UdsValue value, UdsRow row);  // a nested table
void uds_write_nested(UdsValue value, UdsStream* s, UdsRow row);
void uds_read_nested(UdsValue* out, UdsStream* s, UdsRow row);
void uds_write_nothing(UdsValue value, UdsStream* s, UdsRow row);
void uds_read_nothing(UdsValue* out, UdsStream* s, UdsRow row);
hstring uds_tostring_string(UdsTable* t, UdsValue value, int col, UdsRow row);
hstring uds_tostring_stripped(UdsTable* t, UdsValue value, int col, UdsRow row);
hstring uds_tostring_quoted(UdsTable* t, UdsValue value, int col, UdsRow row);
hstring uds_tostring_single_line(UdsTable* t, UdsValue value, int col, UdsRow row);
hstring uds_tostring_empty(UdsTable* t, UdsValue value, int col, UdsRow row);
hstring uds_tostring_long(UdsTable* t, UdsValue value, int col, UdsRow row);
hstring uds_tostring_long_cb(UdsTable* t, UdsValue value, int col, UdsRow row);
hstring uds_tostring_long2(UdsTable* t, UdsValue value, int col, UdsRow row);
