// Index and index-member rows: the two layouts, kind codes and kind tests, queries over a
// table's indexes and members, the small edits the other index operations build on, and
// index names.
#include <cstring>

#include "dbms/dbms_naming.h"
#include "dbms/epp.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_prepared.h"
#include "foundation/uds_stream.h"
#include "indexes/index_names.h"
#include "indexes/index_tables.h"
#include "indexes/udp_list.h"
#include "kelvo/diagram_state.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/key_groups.h"
#include "state/current_window.h"

namespace {

// Defines the two kinds of row table behind a table's indexes, one row per index and one row per
// index member, tied together by the kind code that both rows hold. The layout functions give the
// columns their types, list texts and copy, free and stream operations; the create functions build
// a layout once and share its descriptors with later tables. Queries walk the slots and pass over
// null rows. Edits change rows in place, so a new kind code has to reach the index row and its
// members together. Several texts and the member layout depend on the DBMS of the current window,
// read at the time of the call.
DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }

// The match is case-sensitive, and a null text matches nothing.
bool starts_with(const char* text, const char* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

hstring dup_or_empty(const char* text) { return kvostr_dup(text ? text : ""); }

// ---- List texts of the index columns ----
hstring text_name(UdsTable*, UdsValue, int, UdsRow row) {
  // The table being listed is kept in the table's user word.
  hstring name = IndexGetName(row, 1, nullptr, current_dbms(), 0);
  // IndexGetName gives null when it is re-entered for a row whose name is still being derived; the
  // list then shows an empty text.
  return name ? name : kvostr_dup("");
}
hstring text_unique(UdsTable*, UdsValue, int, UdsRow row) { return index_unique(IndexCode(row)); }
hstring text_key_expression(UdsTable*, UdsValue value, int, UdsRow) {
  if (!dbms_is_xbase(current_dbms())) return kvostr_dup("");
  // The line breaks and blanks are taken out of a copy, so the stored expression keeps its form.
  hstring out = dup_or_empty(reinterpret_cast<const char*>(value));
  return kvostr_remove_set(out, "\n\r ");
}
hstring text_sort(UdsTable*, UdsValue value, int, UdsRow row) {
  if (!dbms_is_xbase(current_dbms())) return kvostr_dup("");
  char* text = reinterpret_cast<char*>(value);
  // No stored order reads as ascending. Otherwise a text that starts with A keeps 3 letters and
  // any other keeps 4, so DESCENDING shows as DESC.
  if (!text) return kvostr_dup("ASC");
  // The stored text is cut in place, as the list has always shown it.
  kvostr_cut(text, text[0] == 'A' || text[0] == 'a' ? 3 : 4);
  (void)row;
  return kvostr_dup(text);
}
hstring text_mdx(UdsTable*, UdsValue value, int, UdsRow) {
  DbmsId dbms = current_dbms();
  if (!dbms_is_xbase(dbms)) return kvostr_dup("");
  // A stored value wins; the default below depends on the target and is not written back to the
  // row.
  if (value) return kvostr_dup(reinterpret_cast<const char*>(value));
  return kvostr_dup(dbms == DBMS_DBASE4 || dbms == DBMS_FOXPRO ? "YES" : "NO");
}
hstring text_xbase_only(UdsTable*, UdsValue value, int, UdsRow) {
  if (!dbms_is_xbase(current_dbms())) return kvostr_dup("");
  return dup_or_empty(reinterpret_cast<const char*>(value));
}
hstring text_clustered(UdsTable*, UdsValue value, int, UdsRow) {
  if (!dbms_has_cluster(current_dbms())) return kvostr_dup("");
  // Only 1 means clustered. The 2 that index_uds_update_clustered writes and a cell never set both
  // show NO.
  return kvostr_dup(value == 1 ? "YES" : "NO");
}
hstring text_foreign(UdsTable*, UdsValue, int, UdsRow row) {
  return kvostr_dup(IsForeignIndex(row) ? "YES" : "NO");
}
hstring text_comment(UdsTable*, UdsValue, int, UdsRow row) {
  // The text is the row's comment or, without one, its definition. It is copied before the line
  // breaks are blanked, so the stored text is untouched. Only the first 100 characters are
  // treated, the width that kIndexCols gives this column.
  hstring out = dup_or_empty(IndexGetComment(row, 1));
  for (size_t i = 0; out[i] && i < 100; ++i)
    if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
  return out;
}
hstring text_logical_name(UdsTable*, UdsValue, int, UdsRow row) {
  hstring name = IndexGetLogicalName(row, 1);
  return name ? name : kvostr_dup("");
}

// ---- Column operations ----
void free_epps(UdsValue value, UdsRow) { uds_delete(reinterpret_cast<UdsTable*>(value)); }
// The cell owns its table and free_epps deletes it with the row, so a copied row needs a table of
// its own; sharing one would free it twice.
UdsValue copy_table(int col, UdsRow source) {
  return reinterpret_cast<UdsValue>(
      uds_copy(reinterpret_cast<UdsTable*>(uds_row_val(col, source))));
}
void write_epps(UdsValue value, UdsStream* s, UdsRow) {
  epp_uds_write(reinterpret_cast<UdsTable*>(value), s);
}
void read_epps(UdsValue* out, UdsStream* s, UdsRow row) {
  // Streams from before this version hold the property list in another form, and
  // physprop_list_read fills the cell directly.
  if (s->version < IX_VERSION_EPP_STREAM) {
    physprop_list_read(out, s, row);
    return;
  }
  UdsTable* t = nullptr;
  epp_uds_read(&t, s);
  *out = reinterpret_cast<UdsValue>(t);
}
void write_member_props(UdsValue value, UdsStream* s, UdsRow) {
  UdsTable* t = reinterpret_cast<UdsTable*>(value);
  // The reader calls uds_read without a test, so a missing table must still put a table into the
  // stream; an empty one with the property layout stands for it.
  if (t)
    uds_write(t, s, nullptr);
  else
    uds_write_kept_empty<IndexMemberPropTableCreate>(s);
}
void read_member_props(UdsValue* out, UdsStream* s, UdsRow) {
  *out = reinterpret_cast<UdsValue>(uds_read(s, nullptr));
}
hstring text_member_sort(UdsTable*, UdsValue value, int, UdsRow) {
  return IndexMemberSortOrderText(reinterpret_cast<const char*>(value), current_dbms());
}

// The place of an entry is its column number, and kIndexText is read by the same number: entry 10
// here and text_clustered there describe one column. A new column needs an entry at the same place
// in both arrays and a larger IX_NCOLS.
const UdsColumnSpec kIndexCols[IX_NCOLS] = {
    {UDS_STRING, nullptr, 6, nullptr, 0},   {UDS_STRING, nullptr, 30, nullptr, 0},
    {UDS_INT, nullptr, 6, nullptr, 0},      {UDS_STRING, nullptr, 8, nullptr, 0},
    {UDS_INT, nullptr, 0, nullptr, 0},      {UDS_STRING, nullptr, 0, "\n\r ", 0},
    {UDS_STRING, nullptr, 5, nullptr, 0},   {UDS_STRING, nullptr, 6, nullptr, 0},
    {UDS_STRING, nullptr, 12, nullptr, 0},  {UDS_STRING, nullptr, 0, nullptr, 0},
    {UDS_INT, nullptr, 6, nullptr, 0},      {UDS_HANDLE, nullptr, 0, nullptr, 0},
    {UDS_INT, nullptr, 12, nullptr, 0},     {UDS_INT, nullptr, 12, nullptr, 0},
    {UDS_HANDLE, nullptr, 0, nullptr, 0},   {UDS_STRING, nullptr, 100, nullptr, 0},
    {UDS_STRING, nullptr, 100, nullptr, 0}, {UDS_STRING, nullptr, 0, nullptr, 0},
    {UDS_STRING, nullptr, 30, nullptr, 0},  {UDS_INT, nullptr, 0, nullptr, 0},
    {UDS_HANDLE, nullptr, 0, "", 0},        {UDS_HANDLE, nullptr, 0, "", 0},
};
// A null entry gives the column no text function of its own.
const UdsToStringFn kIndexText[IX_NCOLS] = {
    nullptr,
    text_name,
    nullptr,
    text_unique,
    nullptr,
    text_key_expression,
    text_sort,
    text_mdx,
    text_xbase_only,
    uds_tostring_empty,
    text_clustered,
    uds_tostring_empty,
    text_foreign,
    nullptr,
    uds_tostring_empty,
    nullptr,
    text_comment,
    uds_tostring_empty,
    text_logical_name,
    uds_tostring_empty,
    uds_tostring_empty,
    uds_tostring_empty,
};

// Adds the columns the table lacks (a table read from a file may hold fewer), then
// applies the types, widths and formats of the column descriptions.
void ensure_cols(UdsTable* t, int n, const UdsColumnSpec* specs) {
  // Columns are only appended, so those already present keep their numbers: a table with 15
  // columns gains 15 to 21 of the index layout.
  for (int c = uds_get_ncols(t); c < n; ++c)
    uds_add_col(t, specs[c].type, nullptr, specs[c].width,
                specs[c].format ? kvostr_dup(specs[c].format) : nullptr, 0);
  for (int c = 0; c < n; ++c) {
    uds_set_col_type(t, c, specs[c].type);
    uds_set_col_width(t, c, specs[c].width);
    uds_set_col_format(t, c, specs[c].format);
    uds_set_col_name(t, c, nullptr);
  }
}

}  // namespace

bool dbms_is_xbase(DbmsId dbms) {
  return dbms == DBMS_DBASE4 || dbms == DBMS_DBASE3 || dbms == DBMS_FOXPRO || dbms == DBMS_CLIPPER;
}

// ---- Kind codes ----

int KelvoIndexTypeFromStr(const char* code) {
  // A code shorter than two characters has no known kind and counts as 2, the same result as IE.
  if (!code || !code[0] || !code[1]) return 2;
  // Clearing bit 0x20 folds ASCII lower case to upper: 'p' is 0x70 and becomes 0x50, 'P'. Only the
  // first two characters decide, so AK12 gives 1 just as AK1 does.
  char a = static_cast<char>(code[0] & ~0x20), b = static_cast<char>(code[1] & ~0x20);
  if (a == 'P' && b == 'K') return 0;
  if (a == 'A' && b == 'K') return 1;
  if (a == 'I' && b == 'F') return 3;
  return 2;
}

// The way back from KelvoIndexTypeFromStr, with 2 giving IE. The text is static and must not be
// freed; a kind outside 0 to 3 gives null.
const char* IndexKindCode(int kind) {
  static const char* const kCodes[] = {"PK", "AK", "IE", "IF"};
  return kind >= 0 && kind < 4 ? kCodes[kind] : nullptr;
}

hstring index_unique(const char* code) { return kvostr_dup(code && code[0] == 'I' ? "NO" : "YES"); }

// Looks at the first letter only, and only as a capital.
bool IsPrimaryIndex(UdsRow row) {
  const char* c = IndexCode(row);
  return c && c[0] == 'P';
}
bool index_uds_row_is_pk(UdsRow row) { return IsPrimaryIndex(row); }
bool IsForeignIndex(UdsRow row) { return starts_with(IndexCode(row), "IF"); }
bool IndexIsUnique(UdsRow row) {
  const char* c = IndexCode(row);
  return c && (c[0] == 'P' || c[0] == 'p' || c[0] == 'A' || c[0] == 'a');
}

// Orders the code column: PK first, missing codes last, the rest by text. IE1, null, PK, AK1 sort
// to PK, AK1, IE1, null. The test for PK must come before the general comparison, which would put
// AK1 ahead of it.
int IndexKindCodeCompare(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  const char* x = reinterpret_cast<const char*>(a);
  const char* y = reinterpret_cast<const char*>(b);
  bool xpk = x && std::strcmp(x, "PK") == 0, ypk = y && std::strcmp(y, "PK") == 0;
  if (xpk) return ypk ? 0 : -1;
  if (ypk) return 1;
  if (!x || !y) return x ? -1 : y ? 1 : 0;  // a missing code sorts last
  if (std::strcmp(x, y) == 0) return 0;     // the usual match, without folding case
  return kvostr_cmp(x, y, 1);
}

// ---- Layouts ----

void EppColumnInstall(UdsTable* t, int col) {
  // These four operations belong together: the cell owns its table, so it has to be freed, copied
  // and streamed as a whole.
  uds_set_col_free(t, col, free_epps);
  uds_set_col_copy(t, col, copy_table);
  uds_set_col_write(t, col, write_epps);
  uds_set_col_read(t, col, read_epps);
}

void IndexUdsSetLayout(UdsTable* t) {
  if (!t) return;
  // This comes first because the calls below address columns by number, and a table read from a
  // file may not have them all yet.
  ensure_cols(t, IX_NCOLS, kIndexCols);
  for (int c = 0; c < IX_NCOLS; ++c) {
    uds_set_col_to_string(t, c, kIndexText[c]);
    uds_set_col_pad(t, c, 0);
  }
  uds_set_col_compare(t, IX_CODE, IndexKindCodeCompare);
  EppColumnInstall(t, IX_EPPS);
  // The link is left out of the stream. Both directions must agree on that, or the columns read
  // after it would start at the wrong byte.
  uds_set_col_write(t, IX_LINK, uds_write_nothing);
  uds_set_col_read(t, IX_LINK, uds_read_nothing);
  UdpListInstallColumn(t, IX_UDPS);
  UdpListInstallColumn(t, IX_KEY_UDPS);
}

// The two name columns are 15 wide for xBase targets and 26 for the others, which is why the specs
// are built in each call and a layout is kept for each case.
void IndexMemberUdsSetLayout(UdsTable* t) {
  if (!t) return;
  int w = dbms_is_xbase(current_dbms()) ? 15 : 26;
  const UdsColumnSpec specs[IM_NCOLS] = {
      {UDS_STRING, nullptr, 0, nullptr, 0}, {UDS_HANDLE, nullptr, 0, nullptr, 0},
      {UDS_STRING, nullptr, w, nullptr, 0}, {UDS_STRING, nullptr, w, nullptr, 0},
      {UDS_INT, nullptr, 6, nullptr, 0},    {UDS_INT, nullptr, 0, nullptr, 0},
      {UDS_HANDLE, nullptr, 0, nullptr, 0}, {UDS_HANDLE, nullptr, 0, nullptr, 0},
  };
  ensure_cols(t, IM_NCOLS, specs);
  for (int c = 0; c < IM_NCOLS; ++c) uds_set_col_pad(t, c, 0);
  uds_set_col_to_string(t, IM_SORT, text_member_sort);
  uds_set_col_write(t, IM_COLUMN, [](UdsValue value, UdsStream* s, UdsRow) {
    // Replaced by TableIndexesWrite with the column's position; a lone write stores -1.
    (void)value;
    udsio_write_int32(s, -1);
  });
  // After a read the cell holds a number, not a pointer. It has to be turned into the column's
  // record before the queries here may use it, since they cast the cell to AttributeRecord. The
  // preset -1 stands if the read delivers nothing.
  uds_set_col_read(t, IM_COLUMN, [](UdsValue* out, UdsStream* s, UdsRow) {
    int32_t v = -1;
    udsio_read_int32(s, &v);
    *out = v;
  });
  // Both kinds of property cell hold an owned table, so free and copy are shared with the index
  // rows; only the stream form differs.
  uds_set_col_free(t, IM_PROPS, free_epps);
  uds_set_col_copy(t, IM_PROPS, copy_table);
  uds_set_col_write(t, IM_PROPS, write_member_props);
  uds_set_col_read(t, IM_PROPS, read_member_props);
  uds_set_col_write(t, IM_LINK, uds_write_nothing);
  uds_set_col_read(t, IM_LINK, uds_read_nothing);
}

namespace {

// A new table takes the pooled descriptors of a layout made once: made column by column,
// the 22 index columns cost more than everything else a new table needs. A table that
// cannot share them makes its own.
UdsTable* create_with_layout(UdsTable*& model, int ncols, void (*set_layout)(UdsTable*)) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  if (!model) {
    model = uds_create();
    if (model) uds_reserve_cols(model, ncols);  // no spare descriptor, which the pool refuses
    // A null model may be passed on, since both layout functions return at once on null.
    set_layout(model);
    // A model that cannot be shared is dropped, so this call builds the columns itself and the
    // next call tries to make a model again.
    if (model && (model->ncols != ncols || !uds_share_cols(model))) {
      uds_delete(model);
      model = nullptr;
    }
  }
  t->ncols = ncols;
  if (!model || !uds_set_shared_cols(t, ncols, model->cols)) {
    // The count was set ahead of the sharing. It must go back to 0 here, because ensure_cols
    // starts adding at the current count and would otherwise add nothing.
    t->ncols = 0;
    set_layout(t);
  }
  return t;
}

// The layouts, made at their first use; the member layout differs for xBase targets.
UdsTable* g_index_layout = nullptr;
// Slot 0 serves the ordinary targets and slot 1 the xBase ones.
UdsTable* g_member_layouts[2] = {};

}  // namespace

UdsTable* IndexUdsCreate(void) {
  return create_with_layout(g_index_layout, IX_NCOLS, IndexUdsSetLayout);
}
// The DBMS is read when the table is made; a table keeps its column widths if the window's DBMS
// changes later.
UdsTable* IndexMemberUdsCreate(void) {
  return create_with_layout(g_member_layouts[dbms_is_xbase(current_dbms()) ? 1 : 0], IM_NCOLS,
                            IndexMemberUdsSetLayout);
}

UdsTable* IndexMemberPropTableCreate(void) {
  UdsTable* t = uds_create();
  if (t) uds_add_col(t, UDS_STRING, kvostr_dup("PROP"), 10, nullptr, 0);
  return t;
}

// The rule turns on whether the text starts with a double quote. For DBMS_NETWARESQL only quoted
// or empty texts are kept, so DESC becomes empty. For the other targets a quoted, empty or missing
// text becomes ASC, and DESC stays. The result is a new string in each case.
hstring IndexMemberSortOrderText(const char* text, DbmsId dbms) {
  bool quoted = text && text[0] == '"';
  if (dbms != DBMS_NETWARESQL) return kvostr_dup(text && text[0] && !quoted ? text : "ASC");
  if (!text) return kvostr_dup("");
  if (text[0] && !quoted) return kvostr_dup("");
  return kvostr_dup(text);
}

// The new text is made from the old one before the setter replaces it. The change can lose
// information: DESC normalised for DBMS_NETWARESQL becomes empty, and normalising that for another
// DBMS gives ASC.
void IndexMemberNormaliseSortOrder(UdsRow member, DbmsId dbms) {
  if (!member) return;
  udsrow_set_string_col(member, IM_SORT,
                        IndexMemberSortOrderText(uds_GetText(IM_SORT, member), dbms));
}

// ---- Queries ----

UdsRow IndexesGetPKIndex(UdsTable* indexes) {
  int n = indexes ? uds_get_nslots(indexes) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(indexes, i); r && IsPrimaryIndex(r)) return r;
  return nullptr;
}

// With refresh set, TableHasIndexes runs before the index table is read; without it the table is
// taken as it stands.
UdsRow TableGetPKIndex(EntityRecord* table, bool refresh) {
  if (!table) return nullptr;
  if (refresh) TableHasIndexes(table);
  return IndexesGetPKIndex(EntIndexTable(table));
}

UdsRow IndexesGetClustered(UdsTable* indexes) {
  int n = indexes ? uds_get_nslots(indexes) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(indexes, i); r && uds_row_val(IX_CLUSTERED, r) == 1) return r;
  return nullptr;
}

UdsRow IndexesFindByKindCode(UdsTable* indexes, const char* code) {
  int n = indexes ? uds_get_nslots(indexes) : 0;
  for (int i = 0; code && i < n; ++i)
    if (UdsRow r = uds_row_by_index(indexes, i); r && kvostr_cmp(IndexCode(r), code, 1) == 0)
      return r;
  return nullptr;
}

// Compares the names as IndexGetName makes them, so an index without a stored name is found by the
// name its macro yields. That may expand the macro for every row up to the match, which makes this
// far dearer than a search by kind code.
UdsRow IndexesFindByName(EntityRecord* table, UdsTable* indexes, const char* name, DbmsId dbms) {
  int n = indexes ? uds_get_nslots(indexes) : 0;
  for (int i = 0; name && i < n; ++i) {
    UdsRow r = uds_row_by_index(indexes, i);
    if (!r) continue;
    char* derived = IndexGetName(r, 1, table, dbms, 0);
    bool equal = derived && kvostr_cmp(derived, name, 1) == 0;
    // Freed before the result is used, so that the early return does not leak the name.
    mem_free(derived);
    if (equal) return r;
  }
  return nullptr;
}

// Members belong to the index whose code they repeat exactly; an index without a code has none.
int index_get_num_members(UdsRow index, UdsTable* members) {
  const char* code = IndexCode(index);
  int n = members ? uds_get_nslots(members) : 0, count = 0;
  for (int i = 0; code && i < n; ++i)
    if (UdsRow m = uds_row_by_index(members, i);
        m && uds_GetText(IM_CODE, m) && std::strcmp(uds_GetText(IM_CODE, m), code) == 0)
      ++count;
  return count;
}

int TableCountUniqueIndexes(EntityRecord* table) {
  UdsTable* t = EntIndexTable(table);
  int n = t ? uds_get_nslots(t) : 0, count = 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(t, i); r && IndexIsUnique(r)) ++count;
  return count;
}

// Counts from 0 over the unique indexes only, in slot order: with PK, IE1, AK1, n = 1 gives AK1.
// The test on n stands last so that n drops only for unique rows; an n at or past
// TableCountUniqueIndexes gives null.
UdsRow TableGetNthUniqueIndex(EntityRecord* table, int n) {
  UdsTable* t = EntIndexTable(table);
  int slots = t ? uds_get_nslots(t) : 0;
  for (int i = 0; i < slots; ++i)
    if (UdsRow r = uds_row_by_index(t, i); r && IndexIsUnique(r) && n-- == 0) return r;
  return nullptr;
}

// A null code gives an empty table, not null. The sort is needed because the slot order of the
// members need not be their order in the index.
UdsTable* IndexMembersSelect(UdsTable* members, const char* code) {
  UdsTable* out = IndexMemberUdsCreate();
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; out && code && i < n; ++i)
    if (UdsRow m = uds_row_by_index(members, i);
        m && kvostr_cmp(uds_GetText(IM_CODE, m), code, 0) == 0)
      uds_insert_row(out, m);
  static const int kByPosition[] = {IM_POSITION, UDS_COLS_END};
  if (out) uds_sort(out, kByPosition);
  return out;
}

// Unlike IndexMembersSelect, this leaves the rows in slot order, and gives null when there is no
// nth index.
UdsTable* IndexMembersOfNthIndex(EntityRecord* table, int n) {
  UdsRow index = uds_nth_row(EntIndexTable(table), n);
  if (!index) return nullptr;
  UdsTable* out = IndexMemberUdsCreate();
  UdsTable* members = EntIndexMemberTable(table);
  int slots = members ? uds_get_nslots(members) : 0;
  for (int i = 0; out && i < slots; ++i)
    if (UdsRow m = uds_row_by_index(members, i);
        m && kvostr_cmp(uds_GetText(IM_CODE, m), IndexCode(index), 0) == 0)
      uds_insert_row(out, m);
  return out;
}

// What the handles are depends on logical: column records when it is set, member rows when it is
// not. The caller must read the list with the same setting. Members without a column are left out,
// and an index without a code gives an empty list.
HandleList* IndexGetIndexMembers(UdsRow index, EntityRecord* table, int logical) {
  HandleList* list = static_cast<HandleList*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(HandleList)));
  if (!list) return nullptr;
  HandleListInit(list);
  UdsTable* members = EntIndexMemberTable(table);
  const char* code = IndexCode(index);
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; code && i < n; ++i) {
    UdsRow m = uds_row_by_index(members, i);
    if (!m || kvostr_cmp(uds_GetText(IM_CODE, m), code, 0) != 0) continue;
    auto* column = reinterpret_cast<AttributeRecord*>(uds_row_val(IM_COLUMN, m));
    if (!column) continue;
    if (logical) {
      if (AttributeIsLogical(column, table))
        HandleListAddHandle(list, reinterpret_cast<intptr_t>(column));
    } else if (ColumnIsPhysical(column, table)) {
      HandleListAddHandle(list, reinterpret_cast<intptr_t>(m));
    }
  }
  return list;
}

bool IndexIsClustered(UdsRow row) { return IndexCell(row, IX_CLUSTERED) == 1; }
// Only 2 forbids generation, so a row whose cell was never set counts as allowed.
bool IndexCanBeGenerated(UdsRow row) { return IndexCell(row, IX_GENERATE) != 2; }

// The text still belongs to the row and must not be freed; a caller that changes it copies it
// first, as text_comment does.
const char* IndexGetComment(UdsRow index, int with_definition) {
  if (!index) return nullptr;
  const char* comment = uds_GetText(IX_COMMENT, index);
  if (!comment && with_definition) return uds_GetText(IX_DEFINITION, index);
  return comment;
}

// Ownership depends on with_default: without it the result is the row's own text, which must not
// be freed, and with it a new string that the caller frees. Null comes back for a null row, and
// also when neither a name nor a default exists.
char* IndexGetLogicalName(UdsRow index, int with_default) {
  if (!index) return nullptr;
  if (!with_default) return uds_GetText(IX_LOGICAL_NAME, index);
  return GetKeyGroupLogicalName(uds_GetText(IX_LOGICAL_NAME, index), IndexCode(index));
}

hstring GetKeyGroupLogicalName(const char* name, const char* code) {
  if (name) return kvostr_dup(name);
  if (!code) return nullptr;
  if (std::strcmp(code, "PK") == 0) return kvostr_dup("Primary Key");
  static const struct {
    const char* prefix;
    const char* text;
  } kNames[] = {{"AK", "Alternate Key "}, {"IE", "Inversion Entry "}, {"IF", "Foreign Key "}};
  // The digits after the two-letter prefix are kept: AK2 gives "Alternate Key 2" and IF12 gives
  // "Foreign Key 12". The prefixes match in capitals only.
  for (const auto& k : kNames)
    if (starts_with(code, k.prefix)) return kvostr_append(kvostr_dup(k.text), code + 2);
  return nullptr;
}

static int key_group_flag(EntityRecord* table, const char* code, intptr_t mask) {
  UdsRow r = IndexesFindByKindCode(EntIndexTable(table), code);
  // A key group that is not found reads as flag off.
  return r && (uds_row_val(IX_FLAGS, r) & mask) ? 1 : 0;
}
int KeyGroupFlagBit1(EntityRecord* table, const char* code) {
  return key_group_flag(table, code, IXF_LOGICAL_ONLY);
}
int KeyGroupFlagBit2(EntityRecord* table, const char* code) {
  return key_group_flag(table, code, IXF_PHYSICAL_ONLY);
}

// ---- Edits ----

hstring IndexColumnName(const AttributeRecord* column, DbmsId dbms, const EntityRecord* table) {
  return kvoAttGetFieldName(column, dbms, table);
}

bool IndexColumnNameIs(const AttributeRecord* column, DbmsId dbms, const char* name) {
  // The field name is the column's name cut to the DBMS's length, without quotes or
  // padding: compared where it is kept instead of copied.
  size_t length = 0;
  // A name that has to be expanded is not stored in its final form, so it must be made, compared
  // and freed.
  if (AttColumnNameExpands(column)) {
    hstring expanded = kvoAttGetFieldName(column, dbms, column->owner);
    bool same = expanded && name && std::strcmp(expanded, name) == 0;
    mem_free(expanded);
    return same;
  }
  const char* kept = column ? AttColumnNameRef(column, dbms, &length) : nullptr;
  // Two missing names count as equal, one missing name as different.
  if (!kept || !name) return !kept && !name;
  // The cut is given only by length, so the kept text may run on past it: with length 10,
  // CUSTOMER_NUMBER equals CUSTOMER_N. A plain strcmp would miss that match.
  return std::strlen(name) == length && std::memcmp(name, kept, length) == 0;
}

// The row takes over the new strings put into its cells. The position is not set here, so the
// caller has to number the members, for instance with IndexOrdersSetPos.
UdsRow IndexMemberNew(UdsTable* members, AttributeRecord* column, const char* code, DbmsId dbms,
                      EntityRecord* table) {
  if (!members) return nullptr;
  UdsRow m = uds_append_new_row(members);
  if (!m) return nullptr;
  m[IM_SORT] = reinterpret_cast<UdsValue>(kvostr_dup("ASC"));
  m[IM_CODE] = reinterpret_cast<UdsValue>(kvostr_dup(code));
  m[IM_COLUMN] = reinterpret_cast<UdsValue>(column);
  m[IM_NAME] = reinterpret_cast<UdsValue>(IndexColumnName(column, dbms, table));
  return m;
}

// Adds the row without looking for an existing PK; that check is the caller's.
UdsRow IndexesAddPKRow(UdsTable* indexes, EntityRecord*, DbmsId) {
  if (!indexes) return nullptr;
  UdsRow r = uds_append_new_row(indexes);
  if (r) r[IX_CODE] = reinterpret_cast<UdsValue>(kvostr_dup("PK"));
  return r;
}

void IndexRowSetGenerate(UdsRow index, int generate) {
  if (index) index[IX_GENERATE] = generate ? 1 : 2;
}

void index_uds_update_clustered(UdsTable* indexes, UdsRow index, int, int on) {
  if (on) {
    // The old mark is taken off before the new one is set. If the index is already the clustered
    // one, the reverse order would leave it unmarked.
    if (UdsRow c = IndexesGetClustered(indexes)) c[IX_CLUSTERED] = 2;
    if (index) index[IX_CLUSTERED] = 1;
  } else if (index) {
    index[IX_CLUSTERED] = 2;
  }
}

// Creates the property table at the first request, so even a caller that only wants to read may
// change the row. The row keeps ownership of the table.
UdsTable* IndexGetPhysProps(UdsRow row) {
  if (!row) return nullptr;
  if (!row[IX_EPPS]) row[IX_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
  return reinterpret_cast<UdsTable*>(row[IX_EPPS]);
}

hstring physprop_list_get_value(UdsTable* epps, DbmsId dbms, const char* keyword) {
  return epp_get_prop_value_by_name(epps, dbms, keyword);
}
void physprop_list_set_value(UdsTable* epps, DbmsId dbms, const char* keyword, const char* value) {
  epp_set_prop_by_name(epps, dbms, keyword, value);
}

// The loop keeps its count and goes on to the next slot after a delete, which holds only while a
// delete empties the slot and does not shift later rows down. The index rows stay, even one that
// loses its last member, and the remaining positions are not renumbered.
void IndexMembersDeleteForColumn(EntityRecord* table, AttributeRecord* column) {
  UdsTable* members = EntIndexMemberTable(table);
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow m = uds_row_by_index(members, i);
        m && reinterpret_cast<AttributeRecord*>(m[IM_COLUMN]) == column)
      uds_delete_row_at(members, i);
}

// With the stored names gone, IndexGetName derives them from the macro again.
void TableClearIndexNames(EntityRecord* table) {
  TableHasIndexes(table);
  UdsTable* t = EntIndexTable(table);
  int n = t ? uds_get_nslots(t) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(t, i)) udsrow_set_string_col(r, IX_NAME, nullptr);
}

// Takes over new_code: it is freed when there is no row, and otherwise ends up in the row.
// Renaming AK1 to PK moves the AK1 members to PK and drops the members that were under PK, which
// would otherwise mix with them. An index row that already has the new code is not removed here.
void IndexRenameKindCode(UdsRow row, hstring new_code, UdsTable* members, bool delete_key_group,
                         EntityRecord* table, bool make_key_columns) {
  if (!row) {
    mem_free(new_code);
    return;
  }
  // This points into the row's own cell, so the row's code must be replaced last; the loop below
  // still compares with the old text.
  const char* old_code = IndexCode(row);
  if (delete_key_group && table && old_code) KeyGroupDelete(table, old_code);
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow m = uds_row_by_index(members, i);
    if (!m) continue;
    const char* code = uds_GetText(IM_CODE, m);
    if (kvostr_cmp(code, old_code, 1) == 0) {
      udsrow_set_string_col(m, IM_CODE, kvostr_dup(new_code));
      auto* column = reinterpret_cast<AttributeRecord*>(m[IM_COLUMN]);
      // The columns of the renamed members become key columns, as a change to PK needs.
      if (make_key_columns && column) column->key_kind = KEY_PRIMARY;
    } else if (kvostr_cmp(code, new_code, 1) == 0) {
      uds_delete_row_at(members, i);
    }
  }
  udsrow_set_string_col(row, IX_CODE, new_code);
}

// Takes one more than the highest number in use, so gaps are not filled: AK1 and AK3 give AK4, and
// no AK at all gives AK1.
hstring entindex_get_next_id(UdsTable* indexes, int alternate) {
  const char* prefix = alternate ? "AK" : "IE";
  long highest = 0;
  int n = indexes ? uds_get_nslots(indexes) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(indexes, i); r && starts_with(IndexCode(r), prefix)) {
      long v = kvostr_atol(IndexCode(r) + 2);
      if (v > highest) highest = v;
    }
  return kvostr_cat_num(prefix, 0, highest + 1);
}

// Columns by number, used for index tables and member tables alike. IndexMemberMove relies on this
// order to bring its rewritten positions into effect.
static const int kCodeThenMark[] = {0, 4, UDS_COLS_END};

void IndexesSort(UdsTable* indexes) {
  if (indexes) uds_sort(indexes, kCodeThenMark);
}

// Numbers from 0 in slot order. Null rows take no number, so the positions have no gaps.
void IndexOrdersSetPos(UdsTable* members) {
  int n = members ? uds_get_nslots(members) : 0, pos = 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow m = uds_row_by_index(members, i)) m[IM_POSITION] = pos++;
}

// Here to names the gap in front of a row, counted before the move. In A B C D, from 0 to 3 gives
// B C A D and returns 2, since taking A out shifts the gap down by one; from 3 to 1 gives A D B C
// and returns 1. Moving to from + 1 changes nothing.
int IndexMemberMove(UdsTable* list, int from, int to, EntityRecord* table) {
  UdsRow moved = uds_nth_row(list, from);
  if (from == to) return from;
  // The shifts below compare positions with from and to, so the positions must first equal the
  // places in the list.
  IndexOrdersSetPos(list);
  int n = list ? uds_get_nslots(list) : 0, target;
  for (int i = 0; i < n; ++i) {
    UdsRow m = uds_row_by_index(list, i);
    if (!m || m == moved) continue;
    // The old position is held here so that both tests see it, even after the first has rewritten
    // the cell.
    intptr_t p = m[IM_POSITION];
    if (to >= from && p > from && p < to) m[IM_POSITION] = p - 1;
    if (to < from && p >= to && p < from) m[IM_POSITION] = p + 1;
  }
  target = to >= from ? to - 1 : to;
  if (moved) {
    moved[IM_POSITION] = target;
    uds_sort(list, kCodeThenMark);
    if (UdsTable* members = EntIndexMemberTable(table)) uds_sort(members, kCodeThenMark);
  }
  return target;
}
