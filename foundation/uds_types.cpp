// Column types: the default compare, free, copy, write, read and to-string operations of
// the eight type codes, the dispatch that prefers a column's own callback, and the ready-
// made callbacks that owners install on their columns.
#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds.h"
#include "foundation/uds_internal.h"
#include "foundation/uds_stream.h"

namespace {

const char* as_text(UdsValue v) { return reinterpret_cast<const char*>(v); }

int32_t low32(UdsValue v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The plain wrapping 32-bit difference a - b.
int32_t diff32(UdsValue a, UdsValue b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int default_compare(uint16_t type, UdsValue a, UdsValue b) {
  switch (type) {
    case UDS_STRING:
    case UDS_STRING_REF:
    case UDS_TEXT:
    case UDS_TEXT_REF:
      return kvostr_cmp(as_text(a), as_text(b), 0);
    case UDS_HANDLE:
      return a == b ? 0 : 1;
    case UDS_LONG: {
      int32_t d = diff32(a, b);
      return d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    case UDS_BYTE:
      return static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    default:  // UDS_INT, and any unknown code
      return diff32(a, b);
  }
}

const UdsColumn* column(const UdsTable* t, int col) {
  return t && t->cols && col >= 0 && col < t->ncols ? &t->cols[col] : nullptr;
}

hstring decimal(UdsValue v) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(low32(v)));
  return kvostr_dup(text);
}

// The text without its leading blanks, CR and LF characters, as a new heap string.
hstring trimmed_copy(UdsValue value) {
  const char* text = as_text(value);
  if (!text) return nullptr;
  while (*text == ' ' || *text == '\r' || *text == '\n') ++text;
  return kvostr_dup(text);
}

bool is_detach_name(const char* s) { return s && std::strcmp(s, "--  --  --") == 0; }

}  // namespace

// ---- Dispatch ----

int uds_compare_values(uint16_t type, UdsValue a, UdsValue b, const UdsColumn* descriptor) {
  if (descriptor && descriptor->compare) return descriptor->compare(a, b, nullptr, nullptr);
  return default_compare(type, a, b);
}

int uds_cmp_row_value(UdsTable* t, int col, UdsValue value, UdsRow row) {
  const UdsColumn* c = column(t, col);
  if (!c || !row) return 1;
  return uds_compare_values(c->type, row[col], value, c);
}

void uds_free_value(UdsTable* t, int col, UdsValue value, UdsRow row) {
  const UdsColumn* c = column(t, col);
  if (!c) return;
  if (c->free)
    c->free(value, row);
  else if (uds_is_owned_text_type(c->type))
    mem_free(reinterpret_cast<void*>(value));
}

UdsValue uds_copy_value(UdsTable* t, int col, UdsRow source) {
  const UdsColumn* c = column(t, col);
  if (!c || !source) return 0;
  if (c->copy) return c->copy(col, source);
  if (uds_is_owned_text_type(c->type))  // an empty string copies as null
    return reinterpret_cast<UdsValue>(kvostr_assign(nullptr, as_text(source[col])));
  return source[col];
}

void uds_write_value(UdsTable* t, int col, UdsValue value, UdsStream* s, UdsRow row) {
  const UdsColumn* c = column(t, col);
  if (!c) return;
  if (c->write) {
    c->write(value, s, row);
  } else if (uds_is_text_type(c->type)) {
    udsio_write_string(s, as_text(value));
  } else if (c->type == UDS_HANDLE) {
    // A handle means nothing in a stream; its owner writes what the handle stands for.
    udsio_write_int32(s, 0);
  } else {
    udsio_write_int32(s, low32(value));
  }
}

void uds_read_value(UdsTable* t, int col, UdsValue* out, UdsStream* s, UdsRow row) {
  const UdsColumn* c = column(t, col);
  if (!c || !out) return;
  if (c->read) {
    c->read(out, s, row);
    return;
  }
  if (uds_is_text_type(c->type)) {
    *out = reinterpret_cast<UdsValue>(udsio_read_string(s));
    return;
  }
  int32_t v = 0;
  if (c->type == UDS_LONG)
    udsio_read_int32(s, &v);
  else
    udsio_read_int(s, &v);
  // A handle means nothing in a stream (the writer stores 0): the integer is consumed and
  // never kept, so that no stream can make a column hold a pointer it chose. An owner that
  // stores what a handle stands for reads it with its own callback.
  *out = c->type == UDS_HANDLE ? 0 : v;
}

hstring uds_col_to_string(UdsTable* t, int col, UdsValue value, UdsRow row) {
  const UdsColumn* c = column(t, col);
  if (!c) return kvostr_empty();
  if (c->toString) return c->toString(t, value, col, row);
  switch (c->type) {
    case UDS_INT:
    case UDS_LONG:
    case UDS_BYTE:
      return decimal(value);
    default:
      return uds_tostring_string(t, value, col, row);
  }
}

// ---- Ready-made callbacks ----

int uds_cmp_string_nocase(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  return kvostr_cmp(as_text(a), as_text(b), 1);
}

int uds_cmp_long_desc(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  return -default_compare(UDS_LONG, a, b);
}

int uds_cmp_detach_first(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  bool da = is_detach_name(as_text(a)), db = is_detach_name(as_text(b));
  if (da && db) return 0;
  if (da) return -1;
  if (db) return 1;
  return kvostr_cmp(as_text(a), as_text(b), 1);
}

void uds_free_string(UdsValue value, UdsRow) {
  if (value) mem_free(reinterpret_cast<void*>(value));
}

void uds_delete_checked(UdsValue value, UdsRow) {
  if (value) uds_delete(reinterpret_cast<UdsTable*>(value));
}

void uds_write_nested(UdsValue value, UdsStream* s, UdsRow) {
  uds_write(reinterpret_cast<UdsTable*>(value), s, nullptr);
}

void uds_read_nested(UdsValue* out, UdsStream* s, UdsRow) {
  *out = reinterpret_cast<UdsValue>(uds_read(s, nullptr));
}

void uds_write_nothing(UdsValue, UdsStream*, UdsRow) {}

void uds_read_nothing(UdsValue* out, UdsStream*, UdsRow) {
  if (out) *out = 0;
}

hstring uds_tostring_string(UdsTable* t, UdsValue value, int col, UdsRow) {
  hstring text = trimmed_copy(value);
  if (!text) return kvostr_empty();
  const UdsColumn* c = column(t, col);
  if (c && c->format) kvostr_replace_chars(text, c->pad, c->format);
  return text;
}

hstring uds_tostring_stripped(UdsTable* t, UdsValue value, int col, UdsRow) {
  hstring text = trimmed_copy(value);
  if (!text) return kvostr_empty();
  const UdsColumn* c = column(t, col);
  if (c && c->format) kvostr_remove_set(text, c->format);
  return text;
}

hstring uds_tostring_quoted(UdsTable* t, UdsValue value, int col, UdsRow row) {
  hstring text = uds_tostring_string(t, value, col, row);
  if (text && text[0] == '"') return text;
  hstring quoted = kvostr_append_quoted(nullptr, text, '"', 0);
  mem_free(text);
  return quoted;
}

hstring uds_tostring_single_line(UdsTable* t, UdsValue value, int col, UdsRow) {
  const UdsColumn* c = column(t, col);
  size_t width = c && c->width > 0 ? static_cast<size_t>(c->width) : 0;
  return kvostr_dup_replace_crlf(as_text(value), ' ', width);
}

hstring uds_tostring_empty(UdsTable*, UdsValue, int, UdsRow) { return kvostr_empty(); }

hstring uds_tostring_long(UdsTable*, UdsValue value, int, UdsRow) { return decimal(value); }
hstring uds_tostring_long_cb(UdsTable*, UdsValue value, int, UdsRow) { return decimal(value); }
hstring uds_tostring_long2(UdsTable*, UdsValue value, int, UdsRow) { return decimal(value); }
