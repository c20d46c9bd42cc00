// Object-reference lists.
#include "foundation/objref_list.h"

#include "foundation/string_lib.h"

namespace {

constexpr int kNoDisplayTextKind = -3;
constexpr int kBlockLimit = 2030;

const char* text_of(UdsValue v) { return reinterpret_cast<const char*>(v); }

// The text a row shows and sorts by: its display text, else its name.
const char* shown_text(UdsRow row) {
  // Only a null display text falls back to the name; an empty one is shown as empty.
  const char* display = text_of(row[OBJREF_DISPLAY]);
  return display ? display : text_of(row[OBJREF_NAME]);
}

}  // namespace

// Gives a new string that the caller must free. With a row the value is ignored, since the display
// text may differ from it.
hstring objref_name_to_string(UdsTable*, UdsValue value, int, UdsRow row) {
  return kvostr_dup(row ? shown_text(row) : text_of(value));
}

int objref_name_compare(UdsValue a, UdsValue b, UdsRow* slotA, UdsRow* slotB) {
  // The shown texts are compared only when both rows are at hand; with one row missing, both sides
  // use their plain values, so a display text is not compared with a bare name.
  if (slotA && slotB && *slotA && *slotB)
    return kvostr_cmp(shown_text(*slotA), shown_text(*slotB), 1);
  return kvostr_cmp(text_of(a), text_of(b), 1);
}

void ObjRefListDefine(UdsTable* t, int kind) {
  if (!t) return;
  // The entries must stand in the order of the OBJREF_ column numbers. Only the display text is
  // UDS_STRING, which the table owns; the UDS_STRING_REF texts must outlive their rows.
  static const UdsColumnSpec kSpecs[OBJREF_NCOLS] = {
      {UDS_STRING_REF, nullptr, 200, nullptr, 0}, {UDS_LONG, nullptr, 0, nullptr, 0},
      {UDS_STRING_REF, nullptr, 0, nullptr, 0},   {UDS_STRING, nullptr, 0, nullptr, 0},
      {UDS_STRING_REF, nullptr, 0, nullptr, 0},   {UDS_HANDLE, nullptr, 0, nullptr, 0},
  };
  uds_define_cols(t, OBJREF_NCOLS, kSpecs, nullptr, nullptr, nullptr);
  uds_set_col_compare(t, OBJREF_OWNER, uds_cmp_string_nocase);
  uds_set_col_compare(t, OBJREF_TEXT, uds_cmp_string_nocase);
  if (kind == kNoDisplayTextKind) {
    uds_set_col_compare(t, OBJREF_NAME, uds_cmp_string_nocase);
  } else {
    uds_set_col_to_string(t, OBJREF_NAME, objref_name_to_string);
    uds_set_col_compare(t, OBJREF_NAME, objref_name_compare);
  }
  uds_set_block_limit(t, kBlockLimit);
}

UdsTable* ObjRefListCreate(int kind) {
  UdsTable* t = uds_create();
  // A failed create passes null on: ObjRefListDefine ignores it and the caller gets null.
  ObjRefListDefine(t, kind);
  return t;
}

void ObjRefListDelete(UdsTable* t) {
  if (t) uds_delete(t);
}

// Returns the name itself, even where the column shows the display text instead.
const char* ObjRefGetName(UdsRow row) { return text_of(uds_row_val(OBJREF_NAME, row)); }
long ObjRefGetKind(UdsRow row) { return static_cast<long>(uds_row_val(OBJREF_KIND, row)); }
const char* ObjRefGetOwner(UdsRow row) { return text_of(uds_row_val(OBJREF_OWNER, row)); }
const char* ObjRefGetText(UdsRow row) { return text_of(uds_row_val(OBJREF_TEXT, row)); }
intptr_t ObjRefGetObject(UdsRow row) { return uds_row_val(OBJREF_OBJECT, row); }

void ObjRefSetName(UdsRow row, const char* text) {
  udsrow_set_val(row, OBJREF_NAME, reinterpret_cast<UdsValue>(text));
}
void ObjRefSetOwner(UdsRow row, const char* text) {
  udsrow_set_val(row, OBJREF_OWNER, reinterpret_cast<UdsValue>(text));
}
// Writes column 4; the display text in column 3, which shown_text prefers, is not touched.
void ObjRefSetText(UdsRow row, const char* text) {
  udsrow_set_val(row, OBJREF_TEXT, reinterpret_cast<UdsValue>(text));
}
void ObjRefSetKind(UdsRow row, long kind) { udsrow_set_val(row, OBJREF_KIND, kind); }
void ObjRefSetObject(UdsRow row, intptr_t object) { udsrow_set_val(row, OBJREF_OBJECT, object); }
