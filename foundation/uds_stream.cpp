// Table streams: the primitives over model files and memory streams, and the table format
//   column count (i32; 0 ends a null or column-less table)
//   per column: type u16, name counted string, width u16, format counted string, pad u8
//   slot count (i32), then per slot: value count (i32; 0 a hole), values
// All integers are little-endian; integers read from model files before version 178 are
// 2 bytes.
#include "foundation/uds_stream.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/model_file_io.h"
#include "foundation/uds_internal.h"
#include "foundation/uds_prepared.h"
#include "kelvo/reset.h"

namespace {

constexpr size_t kCountedStrCap = 32767;
constexpr int kRefusedRowMessage = 165;

int g_index_switch = 0;
void reset_index_switch() { g_index_switch = 0; }
const KvoResetRegistrar kReset(&reset_index_switch);

KvoMemStream* mem_of(const UdsStream* s) { return reinterpret_cast<KvoMemStream*>(s->target); }
bool is_file(const UdsStream* s) { return s->kind == UDS_STREAM_FILE; }

// Takes n bytes of a model file from what is already in memory; false when the stream has
// failed, is not a model file or the bytes are not all there (the general read then tells
// which). The callers pass constant sizes, so the copy is a plain load.
inline bool take(UdsStream* s, void* buffer, size_t n) {
  return s && !s->failed && is_file(s) && kvo_model_file_take(s->target, buffer, n);
}

// The types whose values a stream holds as integers.
bool is_integer(uint16_t type) {
  return type == UDS_INT || type == UDS_HANDLE || type == UDS_LONG || type == UDS_BYTE;
}

// Marks the stream failed; a model file that ran short shows the truncated-file message
// (once: a failed stream reads no further).
int fail_short(UdsStream* s) {
  if (!s->failed && is_file(s)) kvo_model_file_report_eof(s->target);
  s->failed = 1;
  return 0;
}

// True when n more bytes can be there; a count or length beyond the end fails the stream.
bool fits(UdsStream* s, size_t n) {
  long left = udsio_remaining(s);
  if (left < 0 || n <= static_cast<size_t>(left)) return true;
  fail_short(s);
  return false;
}

int length_size(const UdsStream* s) { return is_file(s) ? 2 : 4; }

int write_length(UdsStream* s, size_t len) {
  if (is_file(s)) return udsio_write_u16(s, static_cast<uint16_t>(len));
  return udsio_write_int32(s, static_cast<int32_t>(static_cast<uint32_t>(len)));
}

bool read_length(UdsStream* s, size_t* len) {
  if (is_file(s)) {
    uint16_t v;
    if (!udsio_read_u16(s, &v)) return false;
    *len = v;
  } else {
    int32_t v;
    if (!udsio_read_int32(s, &v)) return false;
    *len = static_cast<uint32_t>(v);
  }
  return true;
}

// Room for n bytes of a model-file stream in the save's gathered bytes, or null; the
// bytes of any other stream take the long way through udsio_write.
unsigned char* gathered(UdsStream* s, size_t n) {
  return s && !s->failed && is_file(s) ? kvo_model_file_reserve(s->target, n) : nullptr;
}

// Writes an integer of n bytes, little-endian: in place among the save's gathered bytes
// when there is room.
template <size_t n>
int write_le(UdsStream* s, uint32_t v) {
  unsigned char local[n];
  unsigned char* at = gathered(s, n);
  unsigned char* to = at ? at : local;
  for (size_t i = 0; i < n; ++i) to[i] = static_cast<unsigned char>(v >> (8 * i));
  if (!at) return udsio_write(s, local, n);
  kvo_model_file_commit(at + n);
  return 1;
}

int write_counted(UdsStream* s, const char* text, size_t cap) {
  size_t len = text ? std::strlen(text) : 0;
  if (len > cap) len = cap;
  if (len <= 0xFFFF) {
    if (unsigned char* at = gathered(s, 2 + len)) {
      kvo_put_le16(at, static_cast<uint16_t>(len));
      if (len) std::memcpy(at + 2, text, len);
      kvo_model_file_commit(at + 2 + len);
      return 1;
    }
  }
  if (!write_length(s, len)) return 0;
  return udsio_write(s, text, len);
}

void read_int_value(UdsValue* out, UdsStream* s, UdsRow) {
  int32_t v = 0;
  udsio_read_int(s, &v);
  *out = v;
}

// The old index-table form: columns 14 and 15 held integers.
constexpr int kOldIndexCol1 = 14, kOldIndexCol2 = 15;

void zero_old_index_cols(UdsRow row) {
  row[kOldIndexCol1] = 0;
  row[kOldIndexCol2] = 0;
}

int read_row(UdsTable* t, UdsRow* slot, UdsStream* s, bool old_index) {
  *slot = nullptr;
  int32_t n;
  if (!udsio_read_int(s, &n)) return 0;
  if (n == 0) return 1;
  if (n < 0 || n > t->ncols) {
    char format[151], text[1024];
    if (LoadString(res_module(), kRefusedRowMessage, format, sizeof format) > 0) {
      int used =
          std::snprintf(text, sizeof text, format, static_cast<int>(t->ncols), static_cast<int>(n));
      // A row of a model file being loaded: the file and the part being read are named.
      if (is_file(s) && used > 0 && static_cast<size_t>(used) < sizeof text)
        kvo_model_file_name_place(text + used, sizeof text - static_cast<size_t>(used));
      KelvoMessageBox(nullptr, text, "Kelvo", 48);
    }
    return udsio_fail(s);
  }
  UdsRow row = uds_alloc_row(t);
  if (!row) return udsio_fail(s);
  // A column with a read operation of its own reads its value; plain integers of a model
  // file with 4-byte integers are taken straight from memory; the rest go through the
  // default read of their type.
  bool wide = is_file(s) && s->version >= UDS_VERSION_LONG_INTS;
  for (int32_t c = 0; c < n && !s->failed; ++c) {
    const UdsColumn& col = t->cols[c];
    unsigned char b[4];
    if (col.read) {
      col.read(&row[c], s, row);
    } else if (wide && is_integer(col.type) && take(s, b, 4)) {
      // A handle read is never kept (see uds_read_value).
      row[c] = col.type == UDS_HANDLE ? 0 : static_cast<int32_t>(kvo_get_le32(b));
    } else if (uds_is_text_type(col.type)) {
      row[c] = reinterpret_cast<UdsValue>(udsio_read_string(s));  // as uds_read_value reads it
    } else {
      uds_read_value(t, c, &row[c], s, row);
    }
  }
  if (old_index) zero_old_index_cols(row);
  if (s->failed) {
    uds_free_row(t, row);
    return 0;
  }
  *slot = row;
  return 1;
}

// A copy of a string value that its table owns (an empty string copies as null).
UdsValue copy_owned_string(int col, UdsRow source) {
  return reinterpret_cast<UdsValue>(
      kvostr_assign(nullptr, reinterpret_cast<const char*>(source[col])));
}

// A borrowed-string column (types 3 and 6) that reads its values through the default
// read operation gets a new string per value, which the row would not free: the table
// read from the stream owns those strings, so it frees them with the row (also when the
// read fails part way) and copies them with the table. Columns whose owner set a read,
// free or copy callback keep theirs.
void own_read_borrowed_strings(UdsTable* t) {
  for (int32_t c = 0; c < t->ncols; ++c) {
    UdsColumn& col = t->cols[c];
    bool borrowed = col.type == UDS_STRING_REF || col.type == UDS_TEXT_REF;
    if (!borrowed || col.read || col.free || col.copy) continue;
    col.free = uds_free_string;
    col.copy = copy_owned_string;
  }
}

}  // namespace

void udsio_init_file(UdsStream* s, intptr_t file, int32_t version) {
  *s = UdsStream{UDS_STREAM_FILE, file, version, 0, 0};
}

void udsio_init_mem(UdsStream* s, KvoMemStream* ms, int32_t version) {
  *s = UdsStream{UDS_STREAM_MEMORY, reinterpret_cast<intptr_t>(ms), version, 0, 0};
}

int udsio_fail(UdsStream* s) {
  if (s) s->failed = 1;
  return 0;
}

int udsio_failed(const UdsStream* s) { return !s || s->failed ? 1 : 0; }

long udsio_remaining(const UdsStream* s) {
  if (!s) return 0;
  if (is_file(s)) return kvo_model_file_remaining(s->target);
  return static_cast<long>(kvoMemStreamRemaining(mem_of(s)));
}

int udsio_int_size(const UdsStream* s) {
  return is_file(s) && s->version < UDS_VERSION_LONG_INTS ? 2 : 4;
}

int udsio_write(UdsStream* s, const void* buffer, size_t n) {
  if (!s || s->failed) return 0;
  if (n == 0) return 1;
  int ok = is_file(s) ? kvo_model_file_write(s->target, buffer, n)
                      : kvoMemStreamWrite(mem_of(s), buffer, n);
  if (!ok) s->failed = 1;
  return ok ? 1 : 0;
}

int udsio_read(UdsStream* s, void* buffer, size_t n) {
  if (take(s, buffer, n)) return 1;
  if (n == 0) return s && !s->failed ? 1 : 0;
  if (!s || s->failed) {
    if (buffer) std::memset(buffer, 0, n);
    return 0;
  }
  int ok = is_file(s) ? kvo_model_file_read(s->target, buffer, n)
                      : kvoMemStreamRead(mem_of(s), buffer, n);
  if (!ok) {
    std::memset(buffer, 0, n);
    return fail_short(s);
  }
  return 1;
}

int udsio_write_int32(UdsStream* s, int32_t v) { return write_le<4>(s, static_cast<uint32_t>(v)); }

int udsio_write_u16(UdsStream* s, uint16_t v) { return write_le<2>(s, v); }

int udsio_write_u8(UdsStream* s, uint8_t v) { return udsio_write(s, &v, 1); }

int udsio_read_u16(UdsStream* s, uint16_t* v) {
  unsigned char b[2];
  int ok = take(s, b, 2) || udsio_read(s, b, 2);
  *v = kvo_get_le16(b);
  return ok;
}

int udsio_read_u8(UdsStream* s, uint8_t* v) { return take(s, v, 1) || udsio_read(s, v, 1); }

int udsio_read_int32(UdsStream* s, int32_t* out) {
  unsigned char b[4];
  int ok = take(s, b, 4) || udsio_read(s, b, 4);
  *out = static_cast<int32_t>(kvo_get_le32(b));
  return ok;
}

int udsio_read_int_slow(UdsStream* s, int32_t* out) {
  if (s && udsio_int_size(s) == 2) {
    uint16_t v;
    int ok = udsio_read_u16(s, &v);
    *out = static_cast<int16_t>(v);
    return ok;
  }
  return udsio_read_int32(s, out);
}

int udsio_write_string(UdsStream* s, const char* text) {
  return write_counted(s, text, kCountedStrCap);
}

hstring udsio_read_string(UdsStream* s) {
  // Most texts of a model file lie wholly in the load window: an empty one is no text, any
  // other is copied out whole, its block written over rather than cleared first.
  if (s && !s->failed && is_file(s)) {
    KvoModelFileWindow& w = kvo_model_file_in;
    size_t avail = w.filled - w.pos;
    if (s->target == w.file && avail >= 2) {
      size_t n = kvo_get_le16(w.bytes + w.pos);
      if (n == 0) {
        w.pos += 2;
        return nullptr;
      }
      if (avail - 2 >= n) {
        auto* h = static_cast<hstring>(mem_alloc_unfilled(n + 1));
        if (!h) {
          udsio_fail(s);
          return nullptr;
        }
        std::memcpy(h, w.bytes + w.pos + 2, n);
        h[n] = '\0';
        w.pos += 2 + n;
        return h;
      }
    }
  }
  size_t len;
  if (!s || !read_length(s, &len) || len == 0) return nullptr;
  if (!fits(s, len)) return nullptr;  // never allocate what the stream cannot hold
  auto* h = static_cast<hstring>(mem_alloc(MEM_MOVEABLE_ZEROINIT, len + 1));
  if (!h) {
    udsio_fail(s);
    return nullptr;
  }
  if (!take(s, h, len) && !udsio_read(s, h, len)) return static_cast<hstring>(mem_free(h));
  return h;
}

int udsio_write_buf(UdsStream* s, const char* text) {
  if (!s) return 0;
  size_t len = kvostr_len(text);
  if (is_file(s) && len > 0xFFFF) return udsio_fail(s);  // the length would not fit
  return write_counted(s, text, SIZE_MAX);
}

int udsio_read_buf(UdsStream* s, char* buffer, size_t size) {
  if (!s || !buffer || size == 0) return udsio_fail(s);
  buffer[0] = '\0';
  size_t len;
  if (!read_length(s, &len)) return 0;
  if (len + 1 > size) return udsio_fail(s);  // the caller's buffer cannot hold it
  if (!fits(s, len) || !udsio_read(s, buffer, len)) {
    buffer[0] = '\0';
    return 0;
  }
  buffer[len] = '\0';
  return 1;
}

// ---- Tables ----

namespace {

inline size_t put_le(unsigned char* at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
  return static_cast<size_t>(bytes);
}

// The longest name or format that a column definition is encoded for in one piece; every
// table's are far shorter.
constexpr size_t kShortText = 64;
constexpr size_t kShortColDef = 2 + 4 + kShortText + 2 + 4 + kShortText + 1;

// Encodes a definition whose texts are no longer than kShortText at `at`, with lengths of
// kLengthBytes (2 in model files, 4 in memory); the end.
template <int kLengthBytes>
inline unsigned char* put_col_def(unsigned char* at, const UdsColumn& col, size_t name_len,
                                  size_t format_len) {
  at += put_le(at, col.type, 2);
  at += put_le(at, static_cast<uint32_t>(name_len), kLengthBytes);
  if (name_len) std::memcpy(at, col.name, name_len);
  at += name_len;
  at += put_le(at, static_cast<uint16_t>(col.width), 2);
  at += put_le(at, static_cast<uint32_t>(format_len), kLengthBytes);
  if (format_len) std::memcpy(at, col.format, format_len);
  at += format_len;
  *at++ = col.pad;
  return at;
}

// The lengths of a column's texts; true when both are short.
bool short_texts(const UdsColumn& col, size_t* name_len, size_t* format_len) {
  *name_len = col.name ? std::strlen(col.name) : 0;
  *format_len = col.format ? std::strlen(col.format) : 0;
  return *name_len <= kShortText && *format_len <= kShortText;
}

// Writes the definitions of a table's n columns: in the save's gathered bytes in one piece
// when there is room, else one by one.
int write_col_defs(const UdsColumn* cols, int32_t n, UdsStream* s) {
  if (s->failed) return 0;
  int32_t c = 0;
  if (unsigned char* at = gathered(s, static_cast<size_t>(n) * kShortColDef)) {
    for (size_t name_len, format_len; c < n && short_texts(cols[c], &name_len, &format_len); ++c)
      at = put_col_def<2>(at, cols[c], name_len, format_len);
    kvo_model_file_commit(at);
  }
  for (; c < n; ++c) uds_write_col_def(&cols[c], s);
  return !udsio_failed(s);
}

// The definitions of the pooled layouts written last, in the model-file form: a pooled
// array is shared by every table of its layout and never changed in place, so its tables
// all write the same bytes. Each kept copy holds the array (so that it stays pooled, and
// its address its own, while the bytes are kept); a table of a kept array writes them in
// one copy. Nothing here uses the program heap's wrappers, so that a save allocates no
// block it did not before.
struct DefsMemo {
  UdsTable holder{};  // an empty table holding the pooled array
  std::vector<unsigned char> bytes;
};
constexpr int kDefsMemos = 8;
DefsMemo g_defs[kDefsMemos];
int g_defs_next = 0;

void forget_defs(DefsMemo& m) {
  uds_release_shared_cols(&m.holder);
  m.holder = UdsTable{};
  m.bytes.clear();
}
void reset_defs() {
  for (DefsMemo& m : g_defs) forget_defs(m);
  g_defs_next = 0;
}
const KvoResetRegistrar kResetDefs(&reset_defs);

// The kept definitions of t, kept now when its descriptors are pooled and every text is
// short; null otherwise.
const DefsMemo* defs_of(const UdsTable* t) {
  if (t->colsShared != UDS_COLS_SHARED || !t->cols || t->ncols <= 0) return nullptr;
  for (const DefsMemo& m : g_defs)
    if (m.holder.cols == t->cols && m.holder.ncols == t->ncols) return &m;
  std::vector<unsigned char> bytes;
  try {
    bytes.resize(static_cast<size_t>(t->ncols) * kShortColDef);
  } catch (...) {
    return nullptr;
  }
  unsigned char* at = bytes.data();
  for (int32_t c = 0; c < t->ncols; ++c) {
    size_t name_len, format_len;
    if (!short_texts(t->cols[c], &name_len, &format_len)) return nullptr;
    at = put_col_def<2>(at, t->cols[c], name_len, format_len);
  }
  bytes.resize(static_cast<size_t>(at - bytes.data()));
  DefsMemo& m = g_defs[g_defs_next];
  forget_defs(m);
  m.bytes.swap(bytes);
  m.holder.ncols = t->ncols;
  // The array is pooled, so the pool finds it by its address and allocates nothing.
  if (!uds_set_shared_cols(&m.holder, t->ncols, t->cols) || m.holder.cols != t->cols) {
    forget_defs(m);
    return nullptr;
  }
  g_defs_next = (g_defs_next + 1) % kDefsMemos;
  return &m;
}

// Writes a table's definitions, kept ones of a model file in one copy.
int write_table_col_defs(const UdsTable* t, UdsStream* s) {
  if (is_file(s) && !s->failed)
    if (const DefsMemo* m = defs_of(t)) {
      if (unsigned char* at = gathered(s, m->bytes.size())) {
        std::memcpy(at, m->bytes.data(), m->bytes.size());
        kvo_model_file_commit(at + m->bytes.size());
        return 1;
      }
      return udsio_write(s, m->bytes.data(), m->bytes.size());
    }
  return write_col_defs(t->cols, t->ncols, s);
}

}  // namespace

std::string uds_col_defs_memo_check(void) {
  std::string problems;
  for (const DefsMemo& m : g_defs) {
    if (!m.holder.cols) continue;
    std::vector<unsigned char> fresh(static_cast<size_t>(m.holder.ncols) * kShortColDef);
    unsigned char* at = fresh.data();
    for (int32_t c = 0; c < m.holder.ncols; ++c) {
      size_t name_len, format_len;
      short_texts(m.holder.cols[c], &name_len, &format_len);
      at = put_col_def<2>(at, m.holder.cols[c], name_len, format_len);
    }
    fresh.resize(static_cast<size_t>(at - fresh.data()));
    if (fresh != m.bytes) problems += "kept column definitions differ from their layout\n";
  }
  return problems;
}

int uds_write_col_def(const UdsColumn* col, UdsStream* s) {
  size_t name_len, format_len;
  if (short_texts(*col, &name_len, &format_len)) {
    // A definition with short texts, as they all are, goes out in one write: straight into
    // the save's gathered bytes when there is room, else through a local copy.
    if (!s || s->failed) return 0;
    if (unsigned char* at = gathered(s, kShortColDef)) {
      kvo_model_file_commit(put_col_def<2>(at, *col, name_len, format_len));
      return 1;
    }
    unsigned char bytes[kShortColDef];
    unsigned char* end = is_file(s) ? put_col_def<2>(bytes, *col, name_len, format_len)
                                    : put_col_def<4>(bytes, *col, name_len, format_len);
    size_t n = static_cast<size_t>(end - bytes);
    return udsio_write(s, bytes, n);
  }
  udsio_write_u16(s, col->type);
  udsio_write_string(s, col->name);
  udsio_write_u16(s, static_cast<uint16_t>(col->width));
  udsio_write_string(s, col->format);
  udsio_write_u8(s, col->pad);
  return !udsio_failed(s);
}

UdsPreparedEmpty uds_prepare_empty(const UdsTable* t) {
  UdsPreparedEmpty p{};
  if (!t || t->ncols <= 0 || t->nslots > 0) return p;
  if (8 + static_cast<size_t>(t->ncols) * kShortColDef > sizeof p.bytes) return p;
  unsigned char* at = p.bytes;
  at += put_le(at, static_cast<uint32_t>(t->ncols), 4);
  size_t name_len, format_len;
  for (int32_t c = 0; c < t->ncols; ++c) {
    if (!short_texts(t->cols[c], &name_len, &format_len)) return p;
    at = put_col_def<2>(at, t->cols[c], name_len, format_len);
  }
  at += put_le(at, 0, 4);
  p.length = static_cast<size_t>(at - p.bytes);
  return p;
}

int uds_write_prepared_empty(UdsTable* t, const UdsPreparedEmpty& prepared, UdsStream* s) {
  if (!s || !t || t->nslots > 0 || !prepared.length || !is_file(s)) return uds_write(t, s, nullptr);
  return udsio_write(s, prepared.bytes, prepared.length);
}

int uds_write_table_col_defs(const UdsTable* t, UdsStream* s) {
  if (!s || !t) return 0;
  if (!t->cols || t->ncols <= 0) return !udsio_failed(s);
  return write_table_col_defs(t, s);
}

int uds_write_col_defs(const UdsColumn* cols, int32_t n, UdsStream* s) {
  if (!s) return 0;
  if (!cols || n <= 0) return !udsio_failed(s);
  return write_col_defs(cols, n, s);
}

namespace {

// A new string of the len bytes at text (len > 0); null (the stream failed) when out of
// memory.
hstring string_of(UdsStream* s, const unsigned char* text, size_t len) {
  auto* h = static_cast<hstring>(mem_alloc(MEM_MOVEABLE_ZEROINIT, len + 1));
  if (!h) {
    udsio_fail(s);
    return nullptr;
  }
  std::memcpy(h, text, len);
  return h;
}

// The smallest column definition of a model file: type, two empty counted strings, width
// and pad.
constexpr size_t kMinFileColDef = 2 + 2 + 2 + 2 + 1;

// Takes one column definition of a model file that lies wholly in the load window into
// col, which is zero: 1 when taken, 0 when it is not all there (nothing taken), -1 when it
// cannot be used (the stream failed, nothing kept).
inline int take_col_def(UdsStream* s, UdsColumn* col) {
  const KvoModelFileWindow& w = kvo_model_file_in;
  if (s->failed || !is_file(s) || s->target != w.file) return 0;
  const unsigned char* p = w.bytes + w.pos;
  size_t avail = w.filled - w.pos;
  if (avail < kMinFileColDef) return 0;
  size_t name_len = kvo_get_le16(p + 2);
  if (name_len + kMinFileColDef > avail) return 0;
  size_t format_len = kvo_get_le16(p + 6 + name_len);
  if (format_len + name_len + kMinFileColDef > avail) return 0;
  uint16_t type = kvo_get_le16(p);
  hstring name = name_len ? string_of(s, p + 4, name_len) : nullptr;
  hstring format = format_len && !s->failed ? string_of(s, p + 8 + name_len, format_len) : nullptr;
  if (s->failed || type >= UDS_TYPE_COUNT) {
    mem_free(name);
    mem_free(format);
    udsio_fail(s);
    return -1;
  }
  col->type = type;
  col->name = name;
  col->width = static_cast<int16_t>(kvo_get_le16(p + 4 + name_len));
  col->format = format;
  col->pad = p[8 + name_len + format_len];
  kvo_model_file_in.pos += kMinFileColDef + name_len + format_len;
  return 1;
}

// Reads the fields of one column definition into col, which is zero; false, with nothing
// kept, on a failed read or an unknown type.
bool read_col_fields(UdsStream* s, UdsColumn* col) {
  if (int taken = take_col_def(s, col)) return taken > 0;
  uint16_t type = 0, width = 0;
  uint8_t pad = 0;
  if (!udsio_read_u16(s, &type)) return false;
  hstring name = udsio_read_string(s);
  udsio_read_u16(s, &width);
  hstring format = udsio_read_string(s);
  udsio_read_u8(s, &pad);
  if (udsio_failed(s) || type >= UDS_TYPE_COUNT) {
    mem_free(name);
    mem_free(format);
    udsio_fail(s);
    return false;
  }
  col->type = type;
  col->name = name;
  col->width = static_cast<int16_t>(width);
  col->format = format;
  col->pad = pad;
  return true;
}

}  // namespace

int uds_read_col_def(UdsTable* t, UdsStream* s) {
  UdsColumn col{};
  if (!s) return 0;
  if (!read_col_fields(s, &col)) return 0;
  if (!uds_add_col(t, col.type, col.name, col.width, col.format, col.pad)) return udsio_fail(s);
  return 1;
}

int uds_write_row(UdsTable* t, UdsRow row, UdsStream* s) {
  if (!row) return udsio_write_int32(s, 0);
  udsio_write_int32(s, t->ncols);
  // The cells as uds_write_value writes them, texts and integers without its dispatch.
  for (int32_t c = 0; c < t->ncols; ++c) {
    const UdsColumn& col = t->cols[c];
    if (col.write)
      col.write(row[c], s, row);
    else if (uds_is_text_type(col.type))
      write_counted(s, reinterpret_cast<const char*>(row[c]), kCountedStrCap);
    else if (is_integer(col.type))
      write_le<4>(s, col.type == UDS_HANDLE ? 0u : static_cast<uint32_t>(row[c]));
    else
      uds_write_value(t, c, row[c], s, row);
  }
  return !udsio_failed(s);
}

int uds_read_row(UdsTable* t, UdsRow* slot, UdsStream* s) {
  return t && slot && s ? read_row(t, slot, s, false) : 0;
}

int uds_write(UdsTable* t, UdsStream* s, UdsWriteFilterFn filter) {
  if (!s) return 0;
  if (!t || t->ncols <= 0) return udsio_write_int32(s, 0);
  udsio_write_int32(s, t->ncols);
  write_table_col_defs(t, s);
  int32_t count = 0;
  for (UdsTable* b = t; b && b->nslots > 0; b = b->next)
    for (int32_t i = 0; i < b->nslots; ++i)
      if (!filter || filter(t, b->slots[i])) ++count;
  udsio_write_int32(s, count);
  for (UdsTable* b = t; b && b->nslots > 0 && !s->failed; b = b->next)
    for (int32_t i = 0; i < b->nslots; ++i)
      if (!filter || filter(t, b->slots[i])) uds_write_row(b, b->slots[i], s);
  return !udsio_failed(s);
}

namespace {

// The table reader. With lent, the descriptors of a table of up to kLentCols columns are
// read into that array and, once the table is read, go to the pool (an equal layout there
// serves, and the array read is freed without ever reaching the heap).
constexpr int32_t kLentCols = 48;

UdsTable* read_table(UdsStream* s, UdsInstallFn install, UdsColumn* lent, UdsInstallFn finish) {
  if (!s) return nullptr;
  int32_t ncols;
  if (!udsio_read_int(s, &ncols) || ncols == 0) return nullptr;
  // The smallest column definition: type, two empty counted strings, width and pad.
  size_t min_def = 2 + 2 * static_cast<size_t>(length_size(s)) + 2 + 1;
  if (ncols < 0) {
    udsio_fail(s);
    return nullptr;
  }
  if (!fits(s, static_cast<size_t>(ncols) * min_def)) return nullptr;
  UdsTable* t = uds_create();
  if (!t) {
    udsio_fail(s);
    return nullptr;
  }
  if (lent && ncols <= kLentCols) {
    std::memset(static_cast<void*>(lent), 0, static_cast<size_t>(ncols) * sizeof(UdsColumn));
    t->cols = lent;
    t->colCapacity = ncols;
    t->colsShared = UDS_COLS_LENT;
  } else {
    uds_reserve_cols(t, ncols);
  }
  // The new table has no rows and one block: definitions go straight into the array
  // reserved for them.
  bool in_place = t->colCapacity >= ncols && t->colsShared != UDS_COLS_SHARED;
  for (int32_t c = 0; c < ncols; ++c) {
    bool ok;
    if (!in_place)
      ok = uds_read_col_def(t, s) != 0;
    else if (int taken = take_col_def(s, &t->cols[c]))
      ok = taken > 0;
    else
      ok = read_col_fields(s, &t->cols[c]);
    if (ok && in_place) ++t->ncols;
    if (!ok) {
      uds_delete(t);
      return nullptr;
    }
  }
  if (install) install(t);
  own_read_borrowed_strings(t);

  bool old_index =
      g_index_switch && t->ncols > kOldIndexCol2 && s->version < UDS_VERSION_INDEX_COLUMNS;
  UdsReadFn kept1 = nullptr, kept2 = nullptr;
  if (old_index) {
    kept1 = uds_set_col_read(t, kOldIndexCol1, read_int_value);
    kept2 = uds_set_col_read(t, kOldIndexCol2, read_int_value);
  }

  int32_t nslots;
  bool ok = udsio_read_int(s, &nslots) && nslots >= 0 &&
            fits(s, static_cast<size_t>(nslots) * static_cast<size_t>(udsio_int_size(s)));
  if (ok && nslots > 0) {
    t->slots = static_cast<UdsRow*>(
        mem_alloc(MEM_MOVEABLE_ZEROINIT, static_cast<size_t>(nslots) * sizeof(UdsRow)));
    ok = t->slots != nullptr;
    if (ok) t->nslots = nslots;
    for (int32_t i = 0; ok && i < nslots; ++i) ok = read_row(t, &t->slots[i], s, old_index);
  }
  if (old_index) {
    uds_set_col_read(t, kOldIndexCol1, kept1);
    uds_set_col_read(t, kOldIndexCol2, kept2);
  }
  if (!ok) {
    udsio_fail(s);
    uds_delete(t);
    return nullptr;
  }
  if (finish) finish(t);
  if (lent) {
    // Tables read from files come by the thousand in a few layouts.
    uds_share_cols(t);
    if (t->colsShared == UDS_COLS_LENT) {  // out of memory
      uds_delete(t);
      udsio_fail(s);
      return nullptr;
    }
  }
  return t;
}

}  // namespace

UdsTable* uds_read(UdsStream* s, UdsInstallFn install) {
  UdsColumn lent[kLentCols];
  return read_table(s, install, lent, nullptr);
}

UdsTable* uds_read_finished(UdsStream* s, UdsInstallFn install, UdsInstallFn finish) {
  UdsColumn lent[kLentCols];
  return read_table(s, install, lent, finish);
}

UdsTable* uds_read_unshared(UdsStream* s, UdsInstallFn install) {
  return read_table(s, install, nullptr, nullptr);
}

void uds_set_index_switch(int on) { g_index_switch = on ? 1 : 0; }
int uds_get_index_switch(void) { return g_index_switch; }
