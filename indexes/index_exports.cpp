// A table's indexes for outside callers, exchanged as runtime tables whose columns are found
// by name: the list of indexes (one runtime row per index), an index added from such a list
// with its members, an index deleted by its kind code, and the plain summary of the indexes.
#include <cstring>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_ddl.h"
#include "indexes/index_tables.h"
#include "kelvo/indexes.h"
#include "kelvo/table_runtime.h"
#include "model/att_column.h"
#include "model/entity_record.h"
#include "state/current_window.h"

void uds_sort(UdsTable* t, const int* cols);

namespace {

const int kCodeThenPosition[] = {IM_CODE, IM_POSITION, UDS_COLS_END};

// An empty kind code stands for the primary key.
const char* code_or_pk(const char* code) { return code && *code ? code : "PK"; }

bool same_text(const char* a, const char* b) {
  return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
}

// Stores a copy of text in the cell when it holds none or another; true when it changed.
bool set_text(UdsRow row, int col, const char* text) {
  const char* old = reinterpret_cast<const char*>(row[col]);
  if (old && same_text(old, text)) return false;
  if (!old && !text) return false;
  udsrow_set_string_col(row, col, text ? kvostr_dup(text) : nullptr);
  return true;
}

bool set_cell(UdsRow row, int col, intptr_t value) {
  if (row[col] == value) return false;
  row[col] = value;
  return true;
}

// The runtime value of the named column at the row, and whether the list has the column.
bool rt_value(const KvoRtTable* list, int row, const char* name, intptr_t* value) {
  int col = kvoRtFindColumn(list, name);
  if (col < 0) return false;
  *value = kvoRtGetValue(list, row, col);
  return true;
}

// Fills an index row from a runtime row (only the named column when only is given); true
// when anything changed.
bool index_set_from_list(UdsRow index, const KvoRtTable* list, int rt_row, const char* code,
                         const char* only, bool comment_to_definition) {
  bool changed = false;
  auto applies = [only](const char* name) { return !only || std::strcmp(only, name) == 0; };
  intptr_t v = 0;
  if (!only) changed |= set_text(index, IX_CODE, code);
  if (applies("Name") && rt_value(list, rt_row, "Name", &v))
    changed |= set_text(index, IX_NAME, reinterpret_cast<const char*>(v));
  if (applies("Columns") && rt_value(list, rt_row, "Columns", &v))
    changed |= set_cell(index, IX_NMEMBERS, static_cast<int16_t>(v));
  if (applies("Unique") && rt_value(list, rt_row, "Unique", &v))
    changed |= set_text(index, IX_UNIQUE, v ? "YES" : "NO");
  if (applies("Clustered") && rt_value(list, rt_row, "Clustered", &v))
    changed |= set_cell(index, IX_CLUSTERED, v ? 1 : 2);
  if (applies("Sort Order") && rt_value(list, rt_row, "Sort Order", &v))
    changed |= set_text(index, IX_SORT, v ? "DESC" : "ASC");
  if (applies("Generated") && rt_value(list, rt_row, "Generated", &v))
    changed |= set_cell(index, IX_GENERATE, v);
  const struct {
    const char* name;
    int col;
  } texts[] = {{"Key Expression", IX_KEY_EXPR},
               {"MDX", IX_MDX},
               {"File Name", IX_FILE},
               {"For Expression", IX_FOR},
               {"Logical Name", IX_LOGICAL_NAME},
               {"Definition", IX_DEFINITION},
               {"Note", IX_NOTE}};
  for (const auto& t : texts)
    if (applies(t.name) && rt_value(list, rt_row, t.name, &v))
      changed |= set_text(index, t.col, reinterpret_cast<const char*>(v));
  const struct {
    const char* name;
    intptr_t mask;
  } bits[] = {{"Logical Only", IXF_LOGICAL_ONLY}, {"Physical Only", IXF_PHYSICAL_ONLY}};
  for (const auto& b : bits)
    if (applies(b.name) && rt_value(list, rt_row, b.name, &v)) {
      intptr_t flags = index[IX_FLAGS];
      intptr_t next = static_cast<int16_t>(v) ? (flags | b.mask) : (flags & ~b.mask);
      changed |= set_cell(index, IX_FLAGS, next);
    }
  if (applies("Comment") && rt_value(list, rt_row, "Comment", &v)) {
    auto text = reinterpret_cast<const char*>(v);
    auto old = reinterpret_cast<const char*>(index[IX_COMMENT]);
    if (!old || !same_text(old, text)) {
      if (comment_to_definition && !old && text)
        changed |= set_text(index, IX_DEFINITION, text);
      else
        changed |= set_text(index, IX_COMMENT, text);
    }
  }
  return changed;
}

void member_set_from_list(UdsRow member, const KvoRtTable* list, int rt_row, const char* code,
                          EntityRecord* table) {
  intptr_t v = 0;
  udsrow_set_string_col(member, IM_CODE, kvostr_dup(code));
  if (rt_value(list, rt_row, "EA Kv1 Handle", &v)) member[IM_COLUMN] = v;
  auto* column = reinterpret_cast<AttributeRecord*>(member[IM_COLUMN]);
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  udsrow_set_string_col(
      member, IM_NAME, column ? AttGetColumnName(column, dbms, false, 0, table, nullptr) : nullptr);
  v = 0;
  rt_value(list, rt_row, "Sort Order", &v);
  udsrow_set_string_col(member, IM_SORT, kvostr_dup(v ? "DESC" : "ASC"));
  v = 0;
  rt_value(list, rt_row, "Position", &v);
  member[IM_POSITION] = static_cast<int16_t>(v);
}

void rt_set(KvoRtTable* list, int row, int col, intptr_t value) {
  if (col >= 0) kvoRtSetValue(list, row, col, value);
}

intptr_t text_value(const char* text) { return reinterpret_cast<intptr_t>(text); }

}  // namespace

UdsRow kvoInsertIndex(HWND, EntityRecord* table, KvoRtTable* index_list, KvoRtTable* key_list,
                      int comment_to_definition) {
  if (!table || !index_list || kvoRtRowCount(index_list) < 1) return nullptr;
  int code_col = kvoRtFindColumn(index_list, "AttGroup Name");
  auto code =
      reinterpret_cast<const char*>(code_col < 0 ? 0 : kvoRtGetValue(index_list, 0, code_col));
  // An index without a kind code would belong to no key and could never be found again.
  if (!code) return nullptr;
  if (!table->index_table) table->index_table = IndexUdsCreate();
  UdsTable* indexes = EntIndexTable(table);
  UdsRow index = indexes ? uds_append_new_row(indexes) : nullptr;
  if (!index) return nullptr;
  index_set_from_list(index, index_list, 0, code, nullptr, comment_to_definition != 0);
  if (!table->index_member_table) table->index_member_table = IndexMemberUdsCreate();
  UdsTable* members = EntIndexMemberTable(table);
  if (!members) return index;
  for (int i = 0, n = key_list ? kvoRtRowCount(key_list) : 0; i < n; ++i) {
    UdsRow member = uds_append_new_row(members);
    if (!member) break;
    member_set_from_list(member, key_list, i, code, table);
  }
  uds_sort(members, kCodeThenPosition);
  return index;
}

void kvoIndexDelete(HWND, EntityRecord* table, const char* code) {
  UdsTable* indexes = EntIndexTable(table);
  if (!indexes) return;
  code = code_or_pk(code);
  for (int i = uds_get_nslots(indexes) - 1; i >= 0; --i) {
    UdsRow row = uds_row_by_index(indexes, i);
    if (!row || !same_text(IndexCode(row), code)) continue;
    // The primary-key and foreign-key indexes come from the keys: they are only no longer
    // generated.
    if (std::strncmp(code, "PK", 2) == 0 || std::strncmp(code, "IF", 2) == 0)
      row[IX_GENERATE] = 2;
    else
      uds_delete_row_at(indexes, i);
  }
}

int kvoGetIndexList(HWND, EntityRecord* table, KvoRtTable* list, int generated_only, int for_keys) {
  if (!table || !list) return 0;
  if (!EntIndexTable(table)) TableHasIndexes(table);
  UdsTable* indexes = EntIndexTable(table);
  if (indexes) {
    if (UdsTable* members = EntIndexMemberTable(table)) uds_sort(members, kCodeThenPosition);
    const char* names[] = {
        "AttGroup Name", "Name",      "Unique",         "Key Expression", "Sort Order",
        "MDX",           "File Name", "For Expression", "Clustered",      "Kv1 Handle",
        "Generated",     "Comment",   "Logical Only",   "Logical Name",   "Physical Only",
        "Definition",    "Note",      "Is Name Derived"};
    enum {
      kCode,
      kName,
      kUnique,
      kExpr,
      kSort,
      kMdx,
      kFile,
      kFor,
      kClustered,
      kHandle,
      kGenerated,
      kComment,
      kLogicalOnly,
      kLogicalName,
      kPhysicalOnly,
      kDefinition,
      kNote,
      kDerived,
      kCount
    };
    int cols[kCount];
    for (int i = 0; i < kCount; ++i)
      cols[i] = for_keys && i >= kLogicalOnly ? -1 : kvoRtFindColumn(list, names[i]);
    DbmsId dbms = KelvoGetDBMS(kvo_current_window());
    for (int i = 0, n = uds_get_nslots(indexes); i < n; ++i) {
      UdsRow row = uds_row_by_index(indexes, i);
      if (!row) continue;
      intptr_t flags = row[IX_FLAGS];
      if (generated_only && (row[IX_GENERATE] == 2 || (flags & IXF_LOGICAL_ONLY))) continue;
      auto stored = reinterpret_cast<const char*>(row[IX_NAME]);
      bool derived = !stored || kvostr_is_blank(stored);
      hstring made = nullptr;
      const char* name = stored;
      if (for_keys || derived) name = made = IndexGetName(row, 1, table, dbms, 0);
      intptr_t generated = row[IX_GENERATE];
      if (for_keys && !IndexIsGenerated(row, table)) generated = 2;
      const char* code = IndexCode(row);
      int r = kvoRtAddRow(list);
      if (r < 0) {
        mem_free(made);
        break;
      }
      rt_set(list, r, cols[kHandle], reinterpret_cast<intptr_t>(row));
      rt_set(list, r, cols[kCode],
             text_value(code && kvostr_cmp(code, "PK", 1) == 0 ? "PK" : code));
      rt_set(list, r, cols[kName], text_value(name));
      rt_set(list, r, cols[kUnique], IndexIsUnique(row) ? 1 : 0);
      rt_set(list, r, cols[kExpr], row[IX_KEY_EXPR]);
      rt_set(list, r, cols[kSort], row[IX_SORT]);
      rt_set(list, r, cols[kMdx], row[IX_MDX]);
      rt_set(list, r, cols[kFile], row[IX_FILE]);
      rt_set(list, r, cols[kFor], row[IX_FOR]);
      rt_set(list, r, cols[kClustered], row[IX_CLUSTERED] == 1 ? 1 : 0);
      rt_set(list, r, cols[kGenerated], generated);
      rt_set(list, r, cols[kComment], text_value(IndexGetComment(row, 0)));
      rt_set(list, r, cols[kLogicalOnly], (flags & IXF_LOGICAL_ONLY) ? 1 : 0);
      rt_set(list, r, cols[kLogicalName], row[IX_LOGICAL_NAME]);
      rt_set(list, r, cols[kPhysicalOnly], (flags & IXF_PHYSICAL_ONLY) ? 1 : 0);
      rt_set(list, r, cols[kDefinition], row[IX_DEFINITION]);
      rt_set(list, r, cols[kNote], row[IX_NOTE]);
      rt_set(list, r, cols[kDerived], derived ? 1 : 0);
      mem_free(made);
    }
  }
  return kvoRtRowCount(list) > 0;
}

hstring kvoIndexSummaryText(HWND window, EntityRecord* table, const char* prefix, int layout) {
  if (!table) return nullptr;
  return IndexSummaryText(kvostr_dup(""), table, KelvoGetDBMS(window), prefix ? prefix : "",
                          layout);
}
