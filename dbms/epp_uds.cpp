// The extended-physical-property value table (`EppUds`): nine unnamed columns, the
// operations of column 2 chosen by the row's kind, and the stream form. Column 2 is
// written as a 16-bit kind tag and the value (an object id, a nested table or a counted
// string); model files before version 184 hold plain counted strings there.
//
// Streams are outside input: a table whose column layout is not the EppUds one is
// refused, a tag that disagrees with column 5 makes a text row untyped and fails the
// read when it announced a number or a nested table (so that no id or table is ever taken
// for a text), an unknown kind reads as untyped, and nested tables are read only a few
// levels deep.
#include <cstring>

#include "dbms/epp.h"
#include "dbms/physical_objects.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_prepared.h"
#include "foundation/uds_stream.h"
#include "kelvo/dbms.h"
#include "state/current_window.h"

namespace {

// First model-file version whose values carry their kind tag.
constexpr int32_t kVersionTaggedValues = 184;
// Nested tables deeper than this in a stream are refused.
constexpr int kMaxNesting = 8;

const UdsColumnSpec kColumns[EPP_COL_COUNT] = {
    {UDS_STRING, nullptr, 15, nullptr, 0}, {UDS_INT, nullptr, 0, nullptr, 0},
    {UDS_HANDLE, nullptr, 30, nullptr, 0}, {UDS_INT, nullptr, 0, nullptr, 0},
    {UDS_INT, nullptr, 0, nullptr, 0},     {UDS_INT, nullptr, 0, nullptr, 0},
    {UDS_INT, nullptr, 0, nullptr, 0},     {UDS_INT, nullptr, 0, nullptr, 0},
    {UDS_INT, nullptr, 0, nullptr, 0},
};

int32_t row_kind(const UdsRow row) { return static_cast<int32_t>(row[EPP_COL_KIND]); }
const char* as_text(UdsValue v) { return reinterpret_cast<const char*>(v); }

bool tagged(const UdsStream* s) {
  return s->kind != UDS_STREAM_FILE || s->version >= kVersionTaggedValues;
}

// The kind written as the tag: an untyped row naming an object class holds an id.
int32_t stream_kind(const UdsRow row) {
  return epp_value_is_number(row) ? EPP_OBJECT : row_kind(row);
}

void value_free(UdsValue value, UdsRow row) {
  if (!row || epp_value_is_number(row)) return;
  if (epp_kind_is_nested(row_kind(row)))
    uds_delete_checked(reinterpret_cast<UdsTable*>(value));
  else
    mem_free(reinterpret_cast<void*>(value));
}

UdsValue value_copy(int col, UdsRow source) {
  UdsValue v = source[col];
  if (epp_value_is_number(source)) return v;
  if (epp_kind_is_nested(row_kind(source)))
    return reinterpret_cast<UdsValue>(uds_copy(reinterpret_cast<UdsTable*>(v)));
  return reinterpret_cast<UdsValue>(kvostr_dup_opt(as_text(v)));
}

// True when text is one double-quoted literal whose inner quotes are all doubled.
bool is_one_literal(const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n < 2 || text[0] != '"' || text[n - 1] != '"') return false;
  for (size_t i = 1; i + 1 < n; ++i) {
    if (text[i] != '"') continue;
    if (i + 2 < n && text[i + 1] == '"')
      ++i;
    else
      return false;
  }
  return true;
}

// A quoted value reaches DDL: it is written as one literal, inner quotes doubled, unless
// it already is one.
hstring quoted_text(UdsTable* t, UdsValue value, int col, UdsRow row) {
  hstring text = uds_tostring_string(t, value, col, row);
  if (is_one_literal(text)) return text;
  hstring quoted = kvostr_append_quoted(nullptr, text, '"', 1);
  mem_free(text);
  return quoted;
}

hstring value_to_string(UdsTable* t, UdsValue value, int col, UdsRow row) {
  if (!row) return kvostr_empty();
  if (epp_value_is_number(row)) {
    int32_t id = static_cast<int32_t>(value);
    if (id < 0) return kvostr_empty();
    HWND window = kvo_current_window();
    UdsRow object = epp_dpo_find(dpo_table_of(window), KelvoGetDBMS(window),
                                 static_cast<int32_t>(row[EPP_COL_CLASS]), id);
    const char* name = object ? as_text(object[DPO_COL_NAME]) : nullptr;
    return kvostr_dup(name ? name : "");
  }
  int32_t kind = row_kind(row);
  if (epp_kind_is_nested(kind)) return kvostr_empty();
  if (kind == EPP_QUOTED) return quoted_text(t, value, col, row);
  return uds_tostring_string(t, value, col, row);
}

void value_write(UdsValue value, UdsStream* s, UdsRow row) {
  int32_t kind = stream_kind(row);
  udsio_write_u16(s, static_cast<uint16_t>(static_cast<int16_t>(kind)));
  if (kind == EPP_OBJECT)
    udsio_write_int32(s, static_cast<int32_t>(value));
  else if (epp_kind_is_nested(kind))
    epp_uds_write(reinterpret_cast<UdsTable*>(value), s);
  else
    udsio_write_string(s, as_text(value));
}

// Reads the value and records in column 5 what it read, so that a row freed halfway
// frees it rightly; column 5's own read reconciles the two.
void value_read(UdsValue* out, UdsStream* s, UdsRow row) {
  *out = 0;
  row[EPP_COL_CLASS] = -1;
  if (!tagged(s)) {
    *out = reinterpret_cast<UdsValue>(udsio_read_string(s));
    row[EPP_COL_KIND] = EPP_UNTYPED;
    return;
  }
  uint16_t tag = 0;
  if (!udsio_read_u16(s, &tag)) return;
  int32_t kind = static_cast<int16_t>(tag);
  if (kind == EPP_OBJECT) {
    int32_t id = 0;
    udsio_read_int32(s, &id);
    *out = id;
  } else if (epp_kind_is_nested(kind)) {
    UdsTable* nested = nullptr;
    epp_uds_read(&nested, s);
    *out = reinterpret_cast<UdsValue>(nested);
  } else {
    if (!epp_kind_is_valid(kind)) kind = EPP_UNTYPED;
    *out = reinterpret_cast<UdsValue>(udsio_read_string(s));
  }
  row[EPP_COL_KIND] = kind;
}

void kind_write(UdsValue, UdsStream* s, UdsRow row) { udsio_write_int32(s, stream_kind(row)); }

void kind_read(UdsValue* out, UdsStream* s, UdsRow row) {
  int32_t read = 0;
  int32_t held = row_kind(row);  // what column 2 read
  udsio_read_int(s, &read);
  *out = held;
  if (udsio_failed(s)) return;
  bool structured = held == EPP_OBJECT || epp_kind_is_nested(held);
  if (read == held) return;
  if (structured) {
    udsio_fail(s);  // an id or a table under another kind: never taken for a text
    return;
  }
  // A text row: its stored kind when the text form fits it, else untyped.
  bool text_kind = epp_kind_is_valid(read) && read != EPP_OBJECT && !epp_kind_is_nested(read);
  *out = tagged(s) || !text_kind ? EPP_UNTYPED : read;
}

// Column 8 means something only for an object reference.
void class_read(UdsValue* out, UdsStream* s, UdsRow row) {
  int32_t v = 0;
  udsio_read_int(s, &v);
  *out = row_kind(row) == EPP_OBJECT ? v : -1;
}

int g_nesting = 0;
bool g_layout_refused = false;

bool layout_ok(const UdsTable* t) {
  if (uds_get_ncols(t) != EPP_COL_COUNT) return false;
  for (int c = 0; c < EPP_COL_COUNT; ++c)
    if (uds_get_col_type(t, c) != kColumns[c].type) return false;
  return true;
}

void install_checked(UdsTable* t) {
  if (!layout_ok(t)) {
    g_layout_refused = true;  // rows are read with the plain operations, then refused
    return;
  }
  epp_uds_set_layout(t);
  uds_set_col_read(t, EPP_COL_KIND, kind_read);
  uds_set_col_read(t, EPP_COL_CLASS, class_read);
}

// The reader's reconciling operations are for reading only.
void reading_done(UdsTable* t) {
  uds_set_col_read(t, EPP_COL_KIND, nullptr);
  uds_set_col_read(t, EPP_COL_CLASS, nullptr);
}

}  // namespace

int epp_system_compare(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  auto fold = [](UdsValue v) -> UdsValue {
    return v == DBMS_SQLSERVER ? UdsValue{DBMS_SYBASE} : v;
  };
  UdsValue x = fold(a), y = fold(b);
  return x == y ? 0 : x < y ? -1 : 1;
}

bool epp_system_equal(int32_t a, int32_t b) {
  return epp_system_compare(a, b, nullptr, nullptr) == 0;
}

bool epp_value_is_number(const UdsRow row) {
  if (!row) return false;
  int32_t kind = static_cast<int32_t>(row[EPP_COL_KIND]);
  return kind == EPP_OBJECT || (kind == EPP_UNTYPED && row[EPP_COL_CLASS] >= 0);
}

void epp_uds_set_layout(UdsTable* t) {
  if (!t || uds_get_ncols(t) != EPP_COL_COUNT) return;
  uds_set_col_compare(t, EPP_COL_SYSTEM, epp_system_compare);
  uds_set_col_to_string(t, EPP_COL_VALUE, value_to_string);
  uds_set_col_write(t, EPP_COL_VALUE, value_write);
  uds_set_col_read(t, EPP_COL_VALUE, value_read);
  uds_set_col_free(t, EPP_COL_VALUE, value_free);
  uds_set_col_copy(t, EPP_COL_VALUE, value_copy);
  uds_set_col_write(t, EPP_COL_KIND, kind_write);
}

namespace {

// The columns and operations of a new table, on descriptors of its own.
bool define_layout(UdsTable* t) {
  if (!uds_define_cols(t, EPP_COL_COUNT, kColumns, nullptr, nullptr, nullptr)) return false;
  epp_uds_set_layout(t);
  return true;
}

// The pooled descriptors of the layout, made once: every index row of a model gets a
// table, and made column by column its descriptors cost more than the rest of it. Null
// when the layout cannot be shared; each table then makes its own.
const UdsColumn* shared_layout() {
  static UdsTable* const kModel = [] {
    UdsTable* model = uds_create();
    if (model) uds_reserve_cols(model, EPP_COL_COUNT);  // no spare descriptor to share
    if (model &&
        (!define_layout(model) || model->ncols != EPP_COL_COUNT || !uds_share_cols(model))) {
      uds_delete(model);
      model = nullptr;
    }
    return model;
  }();
  return kModel ? kModel->cols : nullptr;
}

}  // namespace

UdsTable* epp_uds_create(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  const UdsColumn* shared = shared_layout();
  t->ncols = EPP_COL_COUNT;
  if (shared && uds_set_shared_cols(t, EPP_COL_COUNT, shared)) return t;
  t->ncols = 0;
  if (!define_layout(t)) {
    uds_delete(t);
    return nullptr;
  }
  return t;
}

int epp_uds_write(UdsTable* t, UdsStream* s) {
  if (t) return uds_write(t, s, nullptr);
  return uds_write_kept_empty<epp_uds_create>(s);
}

int epp_uds_read(UdsTable** out, UdsStream* s) {
  if (out) *out = nullptr;
  if (!out || !s || udsio_failed(s)) return 0;
  if (g_nesting >= kMaxNesting) return udsio_fail(s);
  bool outer_refused = g_layout_refused;
  g_layout_refused = false;
  ++g_nesting;
  UdsTable* t = uds_read_finished(s, install_checked, reading_done);
  --g_nesting;
  bool refused = g_layout_refused;
  g_layout_refused = outer_refused;
  if (t && (refused || udsio_failed(s))) {
    uds_delete(t);
    return udsio_fail(s);
  }
  *out = t;
  return udsio_failed(s) ? 0 : 1;
}

int epp_row_index(UdsTable* t, UdsRow row) {
  if (!t || !row) return -1;
  int n = uds_get_nslots(t);
  for (int i = 0; i < n; ++i)
    if (uds_row_by_index(t, i) == row) return i;
  return -1;
}
