// The file form of a table's index and member tables, and the physical-property lists of
// files older than version 184.
#include <algorithm>
#include <unordered_map>

#include "dbms/epp.h"
#include "foundation/uds_stream.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "kelvo/reset.h"
#include "model/attribute.h"
#include "state/current_window.h"

namespace {

// The 0-based places of a table's columns in its list, for the member rows of a write.
class ColumnPlaces {
 public:
  ColumnPlaces(const EntityRecord* table, int32_t members) : table_(table) {
    if (members <= kWalked) return;
    int i = 0;
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next, ++i) places_.emplace(a, i);
  }
  int32_t of(const AttributeRecord* column) const {
    if (places_.empty()) {
      int i = 0;
      for (AttributeRecord* a = EntFirstAtt(table_); a; a = a->next, ++i)
        if (a == column) return i;
      return -1;
    }
    auto found = places_.find(column);
    return found == places_.end() ? -1 : found->second;
  }

 private:
  static constexpr int32_t kWalked = 16;  // up to this many members walk the list
  const EntityRecord* table_;
  std::unordered_map<const AttributeRecord*, int32_t> places_;
};

void old_list_layout(UdsTable* t) {
  static const UdsColumnSpec kCols[] = {
      {UDS_STRING, "PHYS PROP NAME", 0, "", 0},
      {UDS_STRING, "PHYS PROP VALUE", 0, "", 0},
      {UDS_INT, "TARGET DBMS", 0, "", 0},
  };
  if (uds_get_ncols(t) != 3) return;  // the stream is checked by the caller
  for (int c = 0; c < 3; ++c) {
    uds_set_col_type(t, c, kCols[c].type);
    uds_set_col_name(t, c, kCols[c].name);
  }
}

// The layout an index or member table read from a file takes, kept from the last such
// table read the general way: it follows from the reader's install alone (which sets every
// field a file gives) and, for the member table, the family of the current DBMS. A table of
// that layout is read straight into a table sharing it.
struct ReadLayout {
  UdsTable* model = nullptr;  // an empty table holding the pooled layout
  DbmsId dbms = 0;
};
ReadLayout g_index_layout, g_member_layout;

void reset_layouts() {
  for (ReadLayout* l : {&g_index_layout, &g_member_layout}) {
    uds_delete(l->model);
    *l = ReadLayout{};
  }
}
const KvoResetRegistrar kReset(&reset_layouts);

// Remembers the layout of a table just read the general way.
void keep_layout(ReadLayout* layout, UdsTable* read, int32_t ncols, DbmsId dbms) {
  if (!read || read->next || read->ncols != ncols) return;
  UdsTable* model = uds_create();
  if (!model) return;
  model->ncols = ncols;
  if (!uds_set_shared_cols(model, ncols, read->cols)) {
    model->ncols = 0;
    uds_delete(model);
    return;
  }
  uds_delete(layout->model);
  *layout = ReadLayout{model, dbms};
}

// The nested tables of index and member rows (physical properties of an index, properties
// of a member) are mostly empty: each kind is kept by its bytes, for the DBMS and version
// of the read, and the rows of a table of the kept layout read them through
// read_nested_kept, which calls the layout's own read when the bytes differ.
enum : int { kIndexEpps = 0, kMemberProps = 1, kNestedKinds = 2 };
UdsEmptyTableMemo g_nested_memo[kNestedKinds];
UdsReadFn g_nested_read[kNestedKinds];
intptr_t g_nested_key = 0;

void reset_nested() {
  for (UdsEmptyTableMemo& m : g_nested_memo) uds_memo_clear(&m);
}
const KvoResetRegistrar kResetNested(&reset_nested);

template <int kind>
void read_nested_kept(UdsValue* out, UdsStream* s, UdsRow row) {
  UdsTable* t = nullptr;
  if (uds_take_kept_empty(s, &g_nested_memo[kind], g_nested_key, &t)) {
    *out = reinterpret_cast<UdsValue>(t);
    return;
  }
  *out = 0;
  if (udsio_failed(s)) return;
  UdsReadMark mark = uds_read_mark(s);
  g_nested_read[kind](out, s, row);
  uds_keep_empty(&g_nested_memo[kind], g_nested_key, mark, s, reinterpret_cast<UdsTable*>(*out));
}

// Reads the rows of t (of a kept layout) with its own columns, but for the nested table of
// column nested, read through read_nested_kept<kind>.
template <int kind>
int read_rows_nested_kept(UdsTable* t, int nested, UdsStream* s) {
  constexpr int32_t kMaxCols = std::max<int32_t>(IX_NCOLS, IM_NCOLS);
  if (t->ncols > kMaxCols || !t->cols[nested].read) return uds_read_rows_into(t, t, s);
  UdsColumn cols[kMaxCols];
  std::copy_n(t->cols, t->ncols, cols);
  g_nested_read[kind] = cols[nested].read;
  cols[nested].read = read_nested_kept<kind>;
  UdsTable reader{};
  reader.ncols = t->ncols;
  reader.cols = cols;
  reader.colCapacity = t->ncols;
  return uds_read_rows_into(t, &reader, s);
}

// Reads a table of install's layout; with a 4-byte model file of the current index form,
// a table of the kept layout without handling its descriptors.
UdsTable* read_index_table(UdsStream* s, UdsInstallFn install, ReadLayout* layout, int32_t ncols) {
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  bool current_form = s->version >= UDS_VERSION_INDEX_COLUMNS;
  if (current_form && layout->model && layout->dbms == dbms && uds_take_file_head(s, ncols)) {
    UdsTable* t = uds_create();
    if (t) t->ncols = ncols;
    if (!t || !uds_set_shared_cols(t, ncols, layout->model->cols)) {
      if (t) t->ncols = 0;
      uds_delete(t);
      udsio_fail(s);
      return nullptr;
    }
    g_nested_key = static_cast<intptr_t>(dbms) << 16 | (s->version & 0xFFFF);
    int read = ncols == IX_NCOLS ? read_rows_nested_kept<kIndexEpps>(t, IX_EPPS, s)
                                 : read_rows_nested_kept<kMemberProps>(t, IM_PROPS, s);
    if (!read) {
      uds_delete(t);
      return nullptr;
    }
    return t;
  }
  UdsTable* t = uds_read(s, install);
  if (current_form && !udsio_failed(s)) keep_layout(layout, t, ncols, dbms);
  return t;
}

}  // namespace

UdsTable* physprop_list_to_epp(UdsTable* old_list, int32_t dbms) {
  UdsTable* epps = epp_uds_create();
  int n = old_list ? uds_get_nslots(old_list) : 0;
  for (int i = 0; epps && i < n; ++i) {
    UdsRow r = uds_row_by_index(old_list, i);
    if (!r || (dbms != -1 && r[2] != dbms)) continue;
    UdsRow e = uds_append_new_row(epps);
    if (!e) break;
    e[0] = reinterpret_cast<UdsValue>(kvostr_dup(uds_GetText(0, r)));
    e[1] = r[2];
    e[2] = reinterpret_cast<UdsValue>(kvostr_dup(uds_GetText(1, r)));
    e[5] = -1;
    e[8] = -1;
  }
  DbmsId system = dbms == -1 ? KelvoGetDBMS(kvo_current_window()) : dbms;
  if (const EppDefinition* definition = dbms_epps(system))
    epp_uds_drop_undefined(epps, system, definition);
  return epps;
}

void physprop_list_read(UdsValue* out, UdsStream* s, UdsRow) {
  *out = 0;
  UdsTable* old_list = uds_read(s, old_list_layout);
  if (!old_list) return;
  if (uds_get_ncols(old_list) != 3) {
    uds_delete(old_list);
    udsio_fail(s);
    return;
  }
  DbmsId current = KelvoGetDBMS(kvo_current_window());
  int n = uds_get_nslots(old_list);
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(old_list, i); r && r[2] == 0) r[2] = current;
  *out = reinterpret_cast<UdsValue>(physprop_list_to_epp(old_list, -1));
  uds_delete(old_list);
}

int TableIndexesWrite(EntityRecord* table, UdsStream* s) {
  if (!table || !s) return 0;
  TableHasIndexes(table);
  UdsTable* indexes = EntIndexTable(table);
  UdsTable* members = EntIndexMemberTable(table);
  int32_t kept = 0;
  if (indexes && s->saveAsPrevious) kept = uds_set_ncols(indexes, IX_PREVIOUS_NCOLS);
  int ok = uds_write(indexes, s, nullptr);
  if (indexes && s->saveAsPrevious) uds_set_ncols(indexes, kept);
  ok = IndexMembersWrite(table, members, s) && ok;
  return ok && !udsio_failed(s);
}

// The table form of the members, the member column written as the column's place in the
// table's list; the members' own layout is left as it is (it is shared with every member
// table).
int IndexMembersWrite(EntityRecord* table, UdsTable* members, UdsStream* s) {
  if (!s) return 0;
  if (!members || members->ncols <= IM_COLUMN) return uds_write(members, s, nullptr);
  udsio_write_int32(s, members->ncols);
  uds_write_table_col_defs(members, s);
  int32_t count = 0;
  for (UdsTable* b = members; b && b->nslots > 0; b = b->next) count += b->nslots;
  udsio_write_int32(s, count);
  ColumnPlaces places(table, count);
  for (UdsTable* b = members; b && b->nslots > 0 && !udsio_failed(s); b = b->next)
    for (int32_t i = 0; i < b->nslots; ++i) {
      UdsRow row = b->slots[i];
      if (!row) {
        udsio_write_int32(s, 0);
        continue;
      }
      udsio_write_int32(s, b->ncols);
      for (int32_t c = 0; c < b->ncols; ++c)
        if (c == IM_COLUMN)
          udsio_write_int32(s, places.of(reinterpret_cast<AttributeRecord*>(row[c])));
        else
          uds_write_value(b, c, row[c], s, row);
    }
  return !udsio_failed(s);
}

int TableIndexesRead(EntityRecord* table, UdsStream* s) {
  if (!table || !s) return 0;
  int kept = uds_get_index_switch();
  uds_set_index_switch(1);
  UdsTable* indexes = read_index_table(s, IndexUdsSetLayout, &g_index_layout, IX_NCOLS);
  uds_set_index_switch(kept);
  UdsTable* members =
      udsio_failed(s) ? nullptr
                      : read_index_table(s, IndexMemberUdsSetLayout, &g_member_layout, IM_NCOLS);
  if (udsio_failed(s)) {
    uds_delete(indexes);
    uds_delete(members);
    return 0;
  }
  // A table of another shape is not an index table: refuse it rather than read cells of
  // the wrong type.
  if ((indexes && uds_get_ncols(indexes) != IX_NCOLS) ||
      (members && uds_get_ncols(members) != IM_NCOLS)) {
    uds_delete(indexes);
    uds_delete(members);
    return udsio_fail(s);
  }
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow m = uds_row_by_index(members, i)) {
      int32_t position = static_cast<int32_t>(m[IM_COLUMN]);
      m[IM_COLUMN] =
          reinterpret_cast<UdsValue>(position >= 0 ? EntGetNthAtt(table, position) : nullptr);
      m[IM_MARK] = 0;
    }
  uds_delete(EntIndexTable(table));
  uds_delete(EntIndexMemberTable(table));
  table->index_table = indexes;
  table->index_member_table = members;
  return 1;
}
