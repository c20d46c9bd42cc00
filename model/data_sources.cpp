// Data sources and lineage: the tree of sources, tables and columns of a diagram, the
// column-source lists that refer into it, the editor's copy and its merge back, the
// import of referenced source columns from another diagram, and the stored forms.
#include "model/data_sources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbms/dbms_descriptor.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "foundation/memory.h"
#include "foundation/uds_stream.h"
#include "kelvo/dbms.h"
#include "kelvo/win_window.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Borrowed, so nothing here frees it through this pointer. While it is set, write_ref and read_ref
// use it in place of the window's tree, so the lists of a diagram being read resolve against the
// tree that came with them.
UdsTable* g_stream_sources = nullptr;  // the tree references read resolve through
// Owned here between VksSourcesLoadSet and either VksSourcesLoadApply, which passes it to the
// window, or VksSourcesLoadDrop, which deletes it.
UdsTable* g_loading = nullptr;
// Tells a load that brought a null tree from no load at all: the first gives the window a new
// tree, the second leaves the window's tree alone.
bool g_loaded = false;

// The copied row gets the address of the row it was copied from, not that row's own link.
// MergeVksSrcTree later finds the target row through it.
UdsValue copy_link(int, UdsRow source) { return reinterpret_cast<UdsValue>(source); }

// Declared ahead because each level's installer names the next level's as a template argument of
// read_list.
void install_sources(UdsTable* t);
void install_tables(UdsTable* t);
void install_columns(UdsTable* t);

// A nested list column: written inside its row, read with its level's layout, copied deep
// and deleted with the row.
template <void (*Install)(UdsTable*)>
void read_list(UdsValue* out, UdsStream* s, UdsRow) {
  *out = reinterpret_cast<UdsValue>(uds_read(s, Install));
}
UdsValue copy_list(int col, UdsRow source) {
  return reinterpret_cast<UdsValue>(uds_copy(reinterpret_cast<UdsTable*>(source[col])));
}

// The four operations belong together: with a deep copy each tree has lists of its own, so
// deleting a row may delete its list without touching the tree it was copied from.
void nested(UdsTable* t, int col, UdsReadFn read) {
  uds_set_col_write(t, col, uds_write_nested);
  uds_set_col_read(t, col, read);
  uds_set_col_free(t, col, uds_delete_checked);
  uds_set_col_copy(t, col, copy_list);
}
// For columns that hold row addresses, which mean nothing in another run. Parent pointers are
// rebuilt by FixUpVksSrcRefs after a read.
void not_stored(UdsTable* t, int col) {
  uds_set_col_write(t, col, uds_write_nothing);
  uds_set_col_read(t, col, uds_read_nothing);
}
void link(UdsTable* t, int col) {
  not_stored(t, col);
  uds_set_col_copy(t, col, copy_link);
}

// Installs only on a table of the whole layout: a stored table of fewer columns keeps
// the default operations (its handle columns read as 0).
void install_sources(UdsTable* t) {
  if (uds_get_ncols(t) < VKS_SRC_NCOLS) return;
  nested(t, VKS_SRC_TABLES, read_list<install_tables>);
  link(t, VKS_SRC_LINK);
}
void install_tables(UdsTable* t) {
  if (uds_get_ncols(t) < VKS_TBL_NCOLS) return;
  nested(t, VKS_TBL_COLUMNS, read_list<install_columns>);
  not_stored(t, VKS_TBL_SOURCE);
  link(t, VKS_TBL_LINK);
}
void install_columns(UdsTable* t) {
  if (uds_get_ncols(t) < VKS_COL_NCOLS) return;
  not_stored(t, VKS_COL_TABLE);
  link(t, VKS_COL_LINK);
}

UdsTable* make_table(int ncols, const uint16_t* types, const int* widths,
                     void (*install)(UdsTable*)) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  for (int c = 0; c < ncols; ++c) {
    if (!uds_add_col(t, types[c], nullptr, widths ? widths[c] : 0, nullptr, 0)) {
      uds_delete(t);
      return nullptr;
    }
  }
  // Must follow the column loop, since the installers check the column count and do nothing on a
  // table that is still too narrow.
  install(t);
  return t;
}

UdsTable* list_of(UdsRow row, int col) {
  return row ? reinterpret_cast<UdsTable*>(row[col]) : nullptr;
}

// The row's list at col, made when missing.
UdsTable* ensure_list(UdsRow row, int col, UdsTable* (*make)(void)) {
  if (!row) return nullptr;
  if (!row[col]) row[col] = reinterpret_cast<UdsValue>(make());
  return list_of(row, col);
}

// Frees the old string before duplicating the new one, so text must not be the string already held
// in this cell. A null text clears the cell.
void set_text(UdsRow row, int col, const char* text) {
  mem_free(reinterpret_cast<void*>(row[col]));
  row[col] = reinterpret_cast<UdsValue>(text ? kvostr_dup(text) : nullptr);
}
const char* text_of(UdsRow row, int col) {
  return row ? reinterpret_cast<const char*>(row[col]) : nullptr;
}

// Two passes over the slots: the first counts the live rows, the second fills the array, so five
// slots with two empty give three entries. The array is a new block, while the rows in it stay the
// table's. With no rows or no memory the result is null and the count 0.
UdsRow* rows_of(UdsTable* t, int32_t* count) {
  *count = 0;
  int32_t n = t ? uds_get_nslots(t) : 0, used = 0;
  for (int32_t i = 0; i < n; ++i) used += uds_row_by_index(t, i) ? 1 : 0;
  if (!used) return nullptr;
  auto* rows =
      static_cast<UdsRow*>(mem_alloc(MEM_ZEROINIT, sizeof(UdsRow) * static_cast<size_t>(used)));
  if (!rows) return nullptr;
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i)) rows[(*count)++] = row;
  return rows;
}

// Deletes the row from the list that holds it, its values (and lists) with it.
void delete_from(UdsTable* list, UdsRow row) {
  // An index of -1, for a row that is not in this list or for a null list, leaves everything as it
  // is.
  int slot = list ? uds_row_index(list, row) : -1;
  if (slot >= 0) uds_delete_row_at(list, slot);
}

// Every column row below a source or a table, for the clean-up of references.
template <typename Fn>
void for_each_column(UdsRow table, Fn fn) {
  UdsTable* columns = list_of(table, VKS_TBL_COLUMNS);
  for (int i = 0, n = uds_get_nslots(columns); columns && i < n; ++i)
    if (UdsRow c = uds_row_by_index(columns, i)) fn(c);
}
template <typename Fn>
void for_each_source_column(UdsRow source, Fn fn) {
  UdsTable* tables = list_of(source, VKS_SRC_TABLES);
  for (int i = 0, n = uds_get_nslots(tables); tables && i < n; ++i)
    if (UdsRow t = uds_row_by_index(tables, i)) for_each_column(t, fn);
}

// Looks at the set's own value only. The list is walked by slot with a bound taken once, which
// relies on a deleted row leaving its slot empty and the others in place.
void remove_refs_from_set(ColDom* set, UdsRow column) {
  intptr_t value = 0;
  if (!set || !ColDomFindLocalValue(set, CDT_DATA_SOURCES, &value) || !value) return;
  auto* list = reinterpret_cast<UdsTable*>(value);
  for (int i = 0, n = uds_get_nslots(list); i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (row && reinterpret_cast<UdsRow>(row[VKS_CS_COLUMN]) == column) uds_delete_row_at(list, i);
  }
  // A set whose last reference has gone loses the value altogether instead of keeping an empty
  // list.
  if (uds_get_nrows(list) == 0) ColDomValueDetach(set, CDT_DATA_SOURCES);
}
void remove_refs_from_sets(ColDoms* sets, UdsRow column) {
  for (int i = 0, n = uds_get_nslots(sets); sets && i < n; ++i)
    if (UdsRow row = uds_row_by_index(sets, i))
      remove_refs_from_set(reinterpret_cast<ColDom*>(row), column);
}

// Copies every string column (fresh copies) and every integer column of from into to.
void copy_plain_values(UdsTable* list, UdsRow from, UdsRow to) {
  // Handle columns match neither branch, so the child list, the link and the parent pointer of the
  // receiving row stay as they were. The two rows must differ, because set_text frees the
  // receiver's string first.
  for (int c = 0, n = uds_get_ncols(list); c < n; ++c) {
    uint16_t type = uds_get_col_type(list, c);
    if (type == UDS_STRING || type == UDS_TEXT)
      set_text(to, c, text_of(from, c));
    else if (type == UDS_INT || type == UDS_LONG || type == UDS_BYTE)
      to[c] = from[c];
  }
}

// Goes down to the column rows and cleans up only there, since references name columns and not
// tables or sources. It frees no row of the tree: the caller deletes the top row afterwards, and
// the lists go with it.
void remove_subtree(UdsRow row, int level, UdsTable* removed) {
  const VksLevelDescriptor* d = GetVksSrcType(level);
  if (d->child_level >= 0) {
    UdsTable* children = list_of(row, d->child_list);
    for (int i = 0, n = uds_get_nslots(children); children && i < n; ++i)
      if (UdsRow child = uds_row_by_index(children, i))
        remove_subtree(child, d->child_level, removed);
    return;
  }
  if (removed) {
    UdsRow note = uds_add_new_row(removed);
    // Only the address is noted. The caller then deletes the row, so once the merge is done the
    // value can be compared but not followed.
    if (note) note[0] = reinterpret_cast<UdsValue>(row);
  }
  // References are cleared in the current window, so the tree being merged has to be that
  // window's.
  VksSrcRemoveColumnRefs(kvo_current_window(), row);
}

// Compares addresses, so only a descriptor obtained from GetVksSrcType is recognised; a copy of
// one gives -1.
int level_of(const VksLevelDescriptor* d) {
  for (int level = 0; level < 3; ++level)
    if (GetVksSrcType(level) == d) return level;
  return -1;
}

// The reference text of a source column: its slot, its table's and its source's.
std::string ref_text(UdsRow column) {
  UdsRow table = reinterpret_cast<UdsRow>(column ? column[VKS_COL_TABLE] : 0);
  UdsRow source = reinterpret_cast<UdsRow>(table ? table[VKS_TBL_SOURCE] : 0);
  // The tree searched must be the one that holds the source row; in another tree its slot is not
  // found and no reference text is made.
  UdsTable* tree = g_stream_sources ? g_stream_sources : kvoVksSrcsGet(kvo_current_window());
  int s = source && tree ? uds_row_index(tree, source) : -1;
  int t = table ? uds_row_index(list_of(source, VKS_SRC_TABLES), table) : -1;
  int c = column ? uds_row_index(list_of(table, VKS_TBL_COLUMNS), column) : -1;
  if (s < 0 || t < 0 || c < 0) return "";
  return std::to_string(s) + "." + std::to_string(t) + "." + std::to_string(c);
}

void write_ref(UdsValue value, UdsStream* s, UdsRow) {
  udsio_write_string(s, ref_text(reinterpret_cast<UdsRow>(value)).c_str());
}
void read_ref(UdsValue* out, UdsStream* s, UdsRow) {
  hstring text = udsio_read_string(s);
  // The tree has to be in place before any list of references is read, because the slots are
  // turned into row addresses here and not later.
  UdsTable* tree = g_stream_sources ? g_stream_sources : kvoVksSrcsGet(kvo_current_window());
  *out = reinterpret_cast<UdsValue>(VksSrcResolveRefText(tree, text));
  mem_free(text);
}
hstring ref_to_string(UdsTable*, UdsValue value, int, UdsRow) {
  return VksSrcColGetExpName(reinterpret_cast<UdsRow>(value));
}
// Needs the full column count for the same reason as the tree's installers; VksColSourcesRead
// turns a narrower table away after the read.
void install_col_sources(UdsTable* t) {
  if (uds_get_ncols(t) < VKS_CS_NCOLS) return;
  uds_set_col_write(t, VKS_CS_COLUMN, write_ref);
  uds_set_col_read(t, VKS_CS_COLUMN, read_ref);
  uds_set_col_to_string(t, VKS_CS_COLUMN, ref_to_string);
}

// A whole piece of decimal digits within range, else -1.
int piece(const std::string& text) {
  // Nine digits at most keep the number within a 32-bit int: 999999999 fits, while ten digits
  // might not. Signs, spaces and dots fail the digit test below, so atoi sees nothing but digits.
  if (text.empty() || text.size() > 9) return -1;
  for (char ch : text)
    if (ch < '0' || ch > '9') return -1;
  return std::atoi(text.c_str());
}

// The slot comes from stored text and may lie outside the table or be the -1 of a failed piece;
// both give null, as does a slot whose row was deleted.
UdsRow slot_row(UdsTable* t, int slot) {
  return t && slot >= 0 && slot < uds_get_nslots(t) ? uds_row_by_index(t, slot) : nullptr;
}

// The source, table and column rows named by "SOURCE.TABLE.COLUMN" in the diagram's
// tree, each made when missing.
UdsRow ensure_source_column(HWND window, const std::string& source, const std::string& table,
                            const std::string& column) {
  UdsTable* tree = kvoVksSrcsGet(window);
  if (!tree) tree = kvoVksSourcesNew(window);
  if (!tree) return nullptr;
  UdsRow s = DataSourceFindRowWithName(tree, source.c_str(), VKS_SRC_NAME);
  if (!s) {
    s = uds_add_new_row(tree);
    if (!s) return nullptr;
    set_text(s, VKS_SRC_NAME, source.c_str());
  }
  // A failure from here on needs no test of its own: a null row gives a null list, the search in
  // it finds nothing, and the add function returns null for a null parent. Rows already made stay
  // in the tree.
  UdsRow t = DataSourceFindRowWithName(list_of(s, VKS_SRC_TABLES), table.c_str(), VKS_TBL_NAME);
  if (!t) t = DataSourceAddTable(s, table.c_str());
  UdsRow c = DataSourceFindRowWithName(list_of(t, VKS_TBL_COLUMNS), column.c_str(), VKS_COL_NAME);
  return c ? c : DataSourceTableAddColumn(t, column.c_str(), nullptr, nullptr);
}

}  // namespace

// ---- Tables ----

UdsTable* VksSourcesNew(void) {
  // The order must follow the VKS_SRC_ column numbers, because the installer and the accessors
  // address columns by position. DataSourceMerge also lists positions of this layout as plain
  // numbers.
  static const uint16_t types[VKS_SRC_NCOLS] = {
      UDS_STRING, UDS_STRING, UDS_STRING, UDS_STRING, UDS_STRING, UDS_HANDLE, UDS_HANDLE, UDS_INT,
      UDS_STRING, UDS_STRING, UDS_STRING, UDS_STRING, UDS_INT,    UDS_INT,    UDS_STRING};
  return make_table(VKS_SRC_NCOLS, types, nullptr, install_sources);
}
UdsTable* vks_src_tables_new(void) {
  static const uint16_t types[VKS_TBL_NCOLS] = {UDS_STRING, UDS_INT,    UDS_HANDLE,
                                                UDS_HANDLE, UDS_HANDLE, UDS_STRING};
  static const int widths[VKS_TBL_NCOLS] = {30, 0, 0, 0, 0, 0};
  return make_table(VKS_TBL_NCOLS, types, widths, install_tables);
}
UdsTable* vks_src_columns_new(void) {
  static const uint16_t types[VKS_COL_NCOLS] = {UDS_STRING, UDS_STRING, UDS_STRING,
                                                UDS_INT,    UDS_HANDLE, UDS_HANDLE};
  static const int widths[VKS_COL_NCOLS] = {30, 30, 30, 0, 0, 0};
  return make_table(VKS_COL_NCOLS, types, widths, install_columns);
}
UdsTable* vks_src_col_sources_new(void) {
  static const uint16_t types[VKS_CS_NCOLS] = {UDS_HANDLE, UDS_INT};
  static const int widths[VKS_CS_NCOLS] = {100, 0};
  return make_table(VKS_CS_NCOLS, types, widths, install_col_sources);
}

const VksLevelDescriptor* GetVksSrcType(int level) {
  // Each entry gives the link column, the parent pointer column, the parent's level, the child
  // list column, the child's level and the maker of a table of this level. A -1 marks the missing
  // parent at the top and the missing child at the bottom, and the recursive functions stop on it.
  static const VksLevelDescriptor kLevels[3] = {
      {VKS_SRC_LINK, -1, -1, VKS_SRC_TABLES, 1, VksSourcesNew},
      {VKS_TBL_LINK, VKS_TBL_SOURCE, 0, VKS_TBL_COLUMNS, 2, vks_src_tables_new},
      {VKS_COL_LINK, VKS_COL_TABLE, 1, -1, -1, vks_src_columns_new},
  };
  return level >= 0 && level < 3 ? &kLevels[level] : nullptr;
}

// Makes and attaches an empty list when the set has none, so calling it changes the set. Code that
// only looks, such as kvoLineageLines, asks ColDomFindLocalValue instead.
UdsTable* VksColSourcesOf(ColDom* set) {
  if (!set) return nullptr;
  intptr_t value = 0;
  if (ColDomFindLocalValue(set, CDT_DATA_SOURCES, &value) && value)
    return reinterpret_cast<UdsTable*>(value);
  UdsTable* list = vks_src_col_sources_new();
  if (list) ColDomSetHandleValue(set, CDT_DATA_SOURCES, reinterpret_cast<intptr_t>(list), 1);
  return list;
}

UdsTable* kvoVksSourcesNew(HWND window) {
  UdsTable* t = VksSourcesNew();
  if (t) VksSourcesSet(window, t);
  return t;
}

// The window owns its tree, and the old one is deleted unless it is the same table being set
// again. Column-source lists are not touched here, so those that refer to rows of the old tree
// must be dealt with by the caller.
void VksSourcesSet(HWND window, UdsTable* sources) {
  auto* old = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kPropDataSources));
  if (old != sources) uds_delete(old);
  KelvoSetWindowProp(window, kPropDataSources, reinterpret_cast<intptr_t>(sources));
}

UdsTable* kvoVksSrcsGet(HWND window) {
  return reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kPropDataSources));
}

// The list is made on the first table added to a source. A null source, or a list or row that
// cannot be made, gives null.
UdsRow DataSourceAddTable(UdsRow source, const char* name) {
  UdsTable* tables = ensure_list(source, VKS_SRC_TABLES, vks_src_tables_new);
  UdsRow row = tables ? uds_add_new_row(tables) : nullptr;
  if (!row) return nullptr;
  set_text(row, VKS_TBL_NAME, name);
  // ref_text, VksSrcColGetExpName and the delete functions reach the source through this pointer,
  // so a table row is not complete without it.
  row[VKS_TBL_SOURCE] = reinterpret_cast<UdsValue>(source);
  return row;
}

// Null text1 or text2 leaves that cell as the new row had it. The table pointer is set for the
// same upward walk as a table's source pointer.
UdsRow DataSourceTableAddColumn(UdsRow table, const char* name, const char* text1,
                                const char* text2) {
  UdsTable* columns = ensure_list(table, VKS_TBL_COLUMNS, vks_src_columns_new);
  UdsRow row = columns ? uds_add_new_row(columns) : nullptr;
  if (!row) return nullptr;
  row[VKS_COL_TABLE] = reinterpret_cast<UdsValue>(table);
  set_text(row, VKS_COL_NAME, name);
  if (text1) set_text(row, VKS_COL_TEXT1, text1);
  if (text2) set_text(row, VKS_COL_TEXT2, text2);
  return row;
}

// The match is exact and case-sensitive, and the first row in slot order wins when names repeat.
// Rows without a name are passed over, and a null name finds nothing.
UdsRow DataSourceFindRowWithName(UdsTable* list, const char* name, int column) {
  if (!list || !name || column < 0 || column >= uds_get_ncols(list)) return nullptr;
  for (int i = 0, n = uds_get_nslots(list); i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    const char* own = text_of(row, column);
    if (own && std::strcmp(own, name) == 0) return row;
  }
  return nullptr;
}

// Builds the name from the parent pointers, for example ERP.ORDERS.ID. The string is newly
// allocated and the caller frees it with mem_free, as kvoLineageLines does.
hstring VksSrcColGetExpName(UdsRow column) {
  UdsRow table = reinterpret_cast<UdsRow>(column ? column[VKS_COL_TABLE] : 0);
  UdsRow source = reinterpret_cast<UdsRow>(table ? table[VKS_TBL_SOURCE] : 0);
  auto name = [](UdsRow row, int col) { return text_of(row, col) ? text_of(row, col) : ""; };
  std::string text = std::string(name(source, VKS_SRC_NAME)) + "." + name(table, VKS_TBL_NAME) +
                     "." + name(column, VKS_COL_NAME);
  return kvostr_dup(text.c_str());
}

UdsRow* kvoGetDataSourceList(HWND window, int32_t* count) {
  return rows_of(kvoVksSrcsGet(window), count);
}
UdsRow* kvoGetDataSourceTableList(HWND, UdsRow source, int32_t* count) {
  return rows_of(list_of(source, VKS_SRC_TABLES), count);
}
UdsRow* kvoGetDataSourceColumnList(HWND, UdsRow table, int32_t* count) {
  return rows_of(list_of(table, VKS_TBL_COLUMNS), count);
}

// Column sets live in two places, the diagram's own collection and the one of each entity, and
// both are searched. The row is compared by address only, but this must run while it still exists,
// so that its address cannot yet belong to a new row.
void VksSrcRemoveColumnRefs(HWND window, UdsRow column) {
  if (!window || !column) return;
  remove_refs_from_sets(ColDomsGetIfAny(window), column);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    remove_refs_from_sets(e->property_sets, column);
}

// The lists would otherwise keep pointing at the freed rows, and the next save would
// write them: their references go first, as the editor's merge takes them out.
void kvoVksDeleteDataSource(HWND window, UdsRow source) {
  if (!source) return;
  for_each_source_column(source, [&](UdsRow c) { VksSrcRemoveColumnRefs(window, c); });
  delete_from(kvoVksSrcsGet(window), source);
}
// No window is passed, so references are cleared in the current one. The source is read from the
// row before the row is deleted.
void kvoVksDeleteDataSourceTable(UdsRow table) {
  if (!table) return;
  HWND window = kvo_current_window();
  for_each_column(table, [&](UdsRow c) { VksSrcRemoveColumnRefs(window, c); });
  UdsRow source = reinterpret_cast<UdsRow>(table[VKS_TBL_SOURCE]);
  delete_from(list_of(source, VKS_SRC_TABLES), table);
}
void kvoVksDeleteDataSourceColumn(UdsRow column) {
  if (!column) return;
  VksSrcRemoveColumnRefs(kvo_current_window(), column);
  UdsRow table = reinterpret_cast<UdsRow>(column[VKS_COL_TABLE]);
  delete_from(list_of(table, VKS_TBL_COLUMNS), column);
}

// An id found in the version table stores that row's text. Otherwise the default version of the
// dbms is stored, written as a decimal number.
void DataSourceSetVersionById(UdsRow source, int32_t dbms, int32_t version_id) {
  if (!source) return;
  const DbmsVersionRow* row = nullptr;
  if (dbms_version_table_find(&row, dbms, version_id, nullptr, -1, 0, nullptr) >= 0 && row) {
    set_text(source, VKS_SRC_VERSION, row->text);
    return;
  }
  set_text(source, VKS_SRC_VERSION, std::to_string(dbms_default_version(dbms)).c_str());
}

// ---- Editing ----

void VksSrcParmInit(int32_t* block) {
  if (block) std::memset(block, 0, 4 * sizeof(int32_t));
}

uint16_t EditVksSourcesFunction(HWND window, int32_t* block) {
  // The host's editor reads the block; the default one names the diagram in its third word
  // (window handles are pointer-sized here, so the default block is pointer-sized too).
  intptr_t fallback[4] = {0, 0, reinterpret_cast<intptr_t>(window), 0};
  LPARAM param = block ? reinterpret_cast<LPARAM>(block) : reinterpret_cast<LPARAM>(fallback);
  // SendMessage returns only after the window has handled the message, so the fallback array on
  // this stack frame lives long enough. A posted message would outlast it.
  SendMessage(kvo_current_window(), 1059, 0, param);
  return 0;
}

// Each row of the copy carries its origin's address in its link column. The links stay valid only
// while the original rows exist, so the copy must be merged or dropped before the original tree is
// replaced.
UdsTable* MakeTmpVksSrcCopy(UdsTable* sources) {
  UdsTable* copy = sources ? uds_copy(sources) : nullptr;
  FixUpVksSrcRefs(copy);
  return copy;
}

// Makes every table and column row point to its parent within this same tree. It is needed after a
// read, where these columns are not stored, and after a copy, whose rows must not lead back into
// the original.
void FixUpVksSrcRefs(UdsTable* sources) {
  for (int i = 0, n = uds_get_nslots(sources); sources && i < n; ++i) {
    UdsRow s = uds_row_by_index(sources, i);
    UdsTable* tables = list_of(s, VKS_SRC_TABLES);
    for (int j = 0, m = uds_get_nslots(tables); s && tables && j < m; ++j) {
      UdsRow t = uds_row_by_index(tables, j);
      if (!t) continue;
      t[VKS_TBL_SOURCE] = reinterpret_cast<UdsValue>(s);
      for_each_column(t, [&](UdsRow c) { c[VKS_COL_TABLE] = reinterpret_cast<UdsValue>(t); });
    }
  }
}

// Matches rows by link and not by name, so a renamed row keeps its address and the references to
// it. With target rows A and B, and edited rows linked to A and to nothing, B is deleted, A
// updated and one row added. Deletions come first because an added row has no edited row linked to
// it and would be taken for a deleted one. A null edited list empties the target.
void MergeVksSrcTree(UdsTable* target, UdsTable* edited, UdsTable* removed, UdsRow parent,
                     const VksLevelDescriptor* d) {
  int level = level_of(d);
  if (!target || level < 0) return;
  // 1-2: rows the editor deleted go with their subtrees.
  for (int i = 0, n = uds_get_nslots(target); i < n; ++i) {
    UdsRow r = uds_row_by_index(target, i);
    if (!r) continue;
    bool kept = false;
    for (int j = 0, m = uds_get_nslots(edited); edited && j < m && !kept; ++j) {
      UdsRow e = uds_row_by_index(edited, j);
      kept = e && reinterpret_cast<UdsRow>(e[d->link]) == r;
    }
    if (kept) continue;
    // Must precede the deletion below, which frees the child lists this walk goes through.
    remove_subtree(r, level, removed);
    uds_delete_row_at(target, i);
  }
  // 3-5: every edited row into its target row, new rows added.
  for (int j = 0, m = uds_get_nslots(edited); edited && j < m; ++j) {
    UdsRow e = uds_row_by_index(edited, j);
    if (!e) continue;
    UdsRow t = reinterpret_cast<UdsRow>(e[d->link]);
    // A row without a link was added in the editor. Its new target row is not written back to the
    // link, so an edited copy serves for one merge only.
    if (!t && !(t = uds_add_new_row(target))) continue;
    copy_plain_values(target, e, t);
    if (d->child_level >= 0) {
      const VksLevelDescriptor* child = GetVksSrcType(d->child_level);
      // The list is made even when the edited row has no children, and the recursion then removes
      // what the target still holds.
      UdsTable* list = ensure_list(t, d->child_list, child->make);
      MergeVksSrcTree(list, list_of(e, d->child_list), removed, t, child);
    }
    if (d->parent_level >= 0) t[d->parent_pointer] = reinterpret_cast<UdsValue>(parent);
  }
}

// ---- Lineage import ----

UdsTable* DataSourceMerge(UdsTable* sources, UdsTable* references, UdsTable* target) {
  if (!target) target = vks_src_col_sources_new();
  if (!target || !sources) return target;
  for (int i = 0, n = uds_get_nslots(references); references && i < n; ++i) {
    UdsRow ref = uds_row_by_index(references, i);
    UdsRow c = ref ? reinterpret_cast<UdsRow>(ref[VKS_CS_COLUMN]) : nullptr;
    UdsRow t = c ? reinterpret_cast<UdsRow>(c[VKS_COL_TABLE]) : nullptr;
    UdsRow s = t ? reinterpret_cast<UdsRow>(t[VKS_TBL_SOURCE]) : nullptr;
    // A column whose parent pointers do not lead up to a source has no full name to match by, and
    // is left out.
    if (!s) continue;
    // A source already present under this name keeps its own values; the copy below is for a newly
    // made row only.
    UdsRow ms = DataSourceFindRowWithName(sources, text_of(s, VKS_SRC_NAME), VKS_SRC_NAME);
    if (!ms && (ms = uds_add_new_row(sources))) {
      // Positions 5 and 6, the handle columns, are left out: they hold the child list and the
      // link, and copying them would tie the new row to the other diagram's tree. Strings are
      // duplicated and integers copied as they are.
      for (int col : {0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14}) {
        if (uds_get_col_type(sources, col) == UDS_STRING)
          set_text(ms, col, text_of(s, col));
        else
          ms[col] = s[col];
      }
    }
    // When no source row could be made, the nulls pass through the steps below until the test on
    // the column row skips this reference.
    UdsTable* tables = ensure_list(ms, VKS_SRC_TABLES, vks_src_tables_new);
    UdsRow mt = DataSourceFindRowWithName(tables, text_of(t, VKS_TBL_NAME), VKS_TBL_NAME);
    if (!mt && (mt = DataSourceAddTable(ms, text_of(t, VKS_TBL_NAME))))
      set_text(mt, VKS_TBL_OWNER, text_of(t, VKS_TBL_OWNER));
    UdsTable* columns = ensure_list(mt, VKS_TBL_COLUMNS, vks_src_columns_new);
    UdsRow mc = DataSourceFindRowWithName(columns, text_of(c, VKS_COL_NAME), VKS_COL_NAME);
    if (!mc && mt)
      mc = DataSourceTableAddColumn(mt, text_of(c, VKS_COL_NAME), text_of(c, VKS_COL_TEXT1),
                                    text_of(c, VKS_COL_TEXT2));
    if (!mc) continue;
    if (UdsRow row = uds_add_new_row(target)) row[VKS_CS_COLUMN] = reinterpret_cast<UdsValue>(mc);
  }
  return target;
}

// ---- Stored forms ----

int VksSourcesWrite(UdsTable* sources, UdsStream* s) { return uds_write(sources, s, nullptr); }

UdsTable* VksSourcesRead(UdsStream* s) {
  UdsTable* t = uds_read(s, install_sources);
  // The installer skips such a table, so its handle columns have no list readers. Failing the
  // stream tells the caller that this null is an error and not an absent tree.
  if (t && uds_get_ncols(t) < VKS_SRC_NCOLS) {
    uds_delete(t);  // not a tree: its lists were not read as lists
    udsio_fail(s);
    return nullptr;
  }
  FixUpVksSrcRefs(t);
  return t;
}

int VksColSourcesWrite(UdsTable* list, UdsStream* s) { return uds_write(list, s, nullptr); }

// Turns stored slots into row addresses while reading, so the matching tree must already be the
// stream table or the window's own tree.
UdsTable* VksColSourcesRead(UdsStream* s) {
  UdsTable* t = uds_read(s, install_col_sources);
  if (t && uds_get_ncols(t) < VKS_CS_NCOLS) {
    uds_delete(t);
    udsio_fail(s);
    return nullptr;
  }
  return t;
}

UdsTable* VksColSourcesCopy(UdsTable* list) { return list ? uds_copy(list) : nullptr; }

// Keeps the pointer without taking ownership. Null returns references to the current window's
// tree.
void VksSourcesSetStreamTable(UdsTable* sources) { g_stream_sources = sources; }

UdsRow VksSrcResolveRefText(UdsTable* sources, const char* text) {
  if (!sources || !text) return nullptr;
  std::string whole = text;
  size_t first = whole.find('.');
  size_t second = first == std::string::npos ? first : whole.find('.', first + 1);
  if (second == std::string::npos) return nullptr;
  int s = piece(whole.substr(0, first)), t = piece(whole.substr(first + 1, second - first - 1)),
      c = piece(whole.substr(second + 1));
  UdsRow source = slot_row(sources, s);
  UdsRow table = slot_row(list_of(source, VKS_SRC_TABLES), t);
  return slot_row(list_of(table, VKS_TBL_COLUMNS), c);
}

// Takes ownership and deletes a tree left from an earlier load, so the tree passed must not be the
// one already held. It has to come before the column-source lists are read.
void VksSourcesLoadSet(UdsTable* sources) {
  uds_delete(g_loading);
  g_loading = sources;
  g_loaded = true;
  g_stream_sources = sources;
}

void VksSourcesLoadApply(HWND window) {
  g_stream_sources = nullptr;
  // Ownership passes to the window here, so the pointer is cleared below without a delete.
  if (g_loaded) VksSourcesSet(window, g_loading ? g_loading : VksSourcesNew());
  g_loading = nullptr;
  g_loaded = false;
}

// For a load given up: the window keeps its tree. Lists read during that load refer to rows freed
// here and must not be used afterwards.
void VksSourcesLoadDrop(void) {
  g_stream_sources = nullptr;
  uds_delete(g_loading);
  g_loading = nullptr;
  g_loaded = false;
}

// ---- For the host ----

int kvoLineageAdd(HWND window, const char* column, const char* source) {
  if (!window || !column || !source) return 0;
  std::string where = column, from = source;
  size_t dot = where.find('.');
  size_t first = from.find('.');
  size_t second = first == std::string::npos ? first : from.find('.', first + 1);
  // The column needs one dot and the source two. ERP.ORDERS.ID has them at 3 and 10, giving ERP,
  // the six characters from position 4 and ID. Splitting stops there, so further dots stay in the
  // column names.
  if (dot == std::string::npos || second == std::string::npos) return 0;
  EntityRecord* table = nullptr;
  for (EntityRecord* e = DiagramFirstEntity(window); e && !table; e = e->next)
    if (EntGetName(e) && where.substr(0, dot) == EntGetName(e)) table = e;
  AttributeRecord* att = nullptr;
  for (AttributeRecord* a = table ? EntFirstAtt(table) : nullptr; a && !att; a = a->next)
    if (AttNameRef(a) && where.substr(dot + 1) == AttNameRef(a)) att = a;
  ColDom* set = att ? AttGetColDom(att) : nullptr;
  // The table and attribute are settled before the source tree is touched, so an unknown name
  // returns 0 without adding rows to it.
  if (!set) return 0;
  UdsRow c =
      ensure_source_column(window, from.substr(0, first),
                           from.substr(first + 1, second - first - 1), from.substr(second + 1));
  if (!c) return 0;
  UdsTable* list = VksColSourcesOf(set);
  if (!list) return 0;
  // Existing references are not compared, so a repeated call adds another row for the same column.
  UdsRow row = uds_add_new_row(list);
  if (row) row[VKS_CS_COLUMN] = reinterpret_cast<UdsValue>(c);
  return row ? 1 : 0;
}

hstring kvoLineageLines(HWND window) {
  std::vector<EntityRecord*> tables = DiagramNamedEntitiesByName(window);
  std::string out;
  for (EntityRecord* e : tables) {
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      intptr_t value = 0;
      // Only lists held by the attribute's own set are reported, and no list is made for an
      // attribute without one.
      if (!AttNameRef(a) || !ColDomFindLocalValue(AttGetColDom(a), CDT_DATA_SOURCES, &value) ||
          !value)
        continue;
      auto* list = reinterpret_cast<UdsTable*>(value);
      for (int i = 0, n = uds_get_nslots(list); i < n; ++i) {
        UdsRow row = uds_row_by_index(list, i);
        // A reference that did not resolve when it was read holds null and gives no line.
        if (!row || !row[VKS_CS_COLUMN]) continue;
        hstring name = VksSrcColGetExpName(reinterpret_cast<UdsRow>(row[VKS_CS_COLUMN]));
        out += std::string("lineage ") + EntGetName(e) + "." + AttNameRef(a) + " " + name + "\n";
        mem_free(name);
      }
    }
  }
  // Null stands for no lineage at all; otherwise the caller receives a new string with one line
  // per reference, such as lineage SALES.ID ERP.ORDERS.ID.
  return out.empty() ? nullptr : kvostr_dup(out.c_str());
}
