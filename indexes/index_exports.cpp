// A table's indexes for outside callers, exchanged as runtime tables whose columns are found
// by name: the list of indexes (one runtime row per index), an index added from such a list
// with its members, an index deleted by its kind code, and the plain summary of the indexes.
#include <cstring>

#include "dbms/physical_lists.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_ddl.h"
#include "indexes/index_tables.h"
#include "kelvo/indexes.h"
#include "kelvo/table_runtime.h"
#include "model/att_column.h"
#include "model/entity_record.h"
#include "state/current_window.h"

// The cols list names the columns to sort by and must end with UDS_COLS_END, as the call passes no
// length.
void uds_sort(UdsTable* t, const int* cols);

namespace {

// Keeps the members of one index next to each other and, within it, in key order: rows (IE1, 2),
// (AK1, 1), (IE1, 1) become (AK1, 1), (IE1, 1), (IE1, 2).
const int kCodeThenPosition[] = {IM_CODE, IM_POSITION, UDS_COLS_END};

// An empty kind code stands for the primary key.
const char* code_or_pk(const char* code) { return code && *code ? code : "PK"; }

// Two nulls are equal, but null and an empty string are not, so set_text counts a move from one to
// the other as a change.
bool same_text(const char* a, const char* b) {
  return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
}

// Stores a copy of text in the cell when it holds none or another; true when it changed.
bool set_text(UdsRow row, int col, const char* text) {
  const char* old = reinterpret_cast<const char*>(row[col]);
  if (old && same_text(old, text)) return false;
  if (!old && !text) return false;
  // The cell is handed a fresh copy, so the caller's text stays its own. A null text clears the
  // cell.
  udsrow_set_string_col(row, col, text ? kvostr_dup(text) : nullptr);
  return true;
}

// For number cells only. A text cell holds a pointer, which this would overwrite as a plain value,
// so text goes through set_text.
bool set_cell(UdsRow row, int col, intptr_t value) {
  if (row[col] == value) return false;
  row[col] = value;
  return true;
}

// The runtime value of the named column at the row, and whether the list has the column.
bool rt_value(const KvoRtTable* list, int row, const char* name, intptr_t* value) {
  int col = kvoRtFindColumn(list, name);
  // A missing column leaves *value untouched. Callers that ignore the result must set a default
  // first, as IndexMemberSetFromList does.
  if (col < 0) return false;
  *value = kvoRtGetValue(list, row, col);
  return true;
}

}  // namespace

// Copies one runtime row into the index, column by column. A column the list lacks leaves its cell
// alone, so a list may carry just the properties to change. The result is 1 when at least one cell
// got another value; kvoUpdateIndexes relies on it to decide whether the table's indexes need
// updating.
int IndexSetFromList(UdsTable*, UdsRow index, const KvoRtTable* list, int rt_row, const char* code,
                     const char* only, int comment_to_definition) {
  if (!index || !list) return 0;
  bool changed = false;
  // A null only lets every column through. With only set to "Name", the tests below fail for all
  // other columns and just the name can change.
  auto applies = [only](const char* name) { return !only || std::strcmp(only, name) == 0; };
  intptr_t v = 0;
  // The kind code ties the index to its members, so it is written on a full copy but not when a
  // single property is being changed.
  if (!only) changed |= set_text(index, IX_CODE, code);
  if (applies("Name") && rt_value(list, rt_row, "Name", &v))
    changed |= set_text(index, IX_NAME, reinterpret_cast<const char*>(v));
  // The count is cut to 16 bits before it is stored: 3 stays 3, but 70000 would be stored as 4464.
  if (applies("Columns") && rt_value(list, rt_row, "Columns", &v))
    changed |= set_cell(index, IX_NMEMBERS, static_cast<int16_t>(v));
  if (applies("Unique") && rt_value(list, rt_row, "Unique", &v))
    changed |= set_text(index, IX_UNIQUE, v ? "YES" : "NO");
  // Stored as 1 for clustered and 2 for not clustered, while the list uses nonzero and 0.
  // kvoGetIndexList turns it back by testing for 1, so a 0 must not be stored here as if it meant
  // "no".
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
  // Both switches live in the one IX_FLAGS cell, so each is set or cleared through its own mask
  // and the other bits are kept.
  const struct {
    const char* name;
    intptr_t mask;
  } bits[] = {{"Logical Only", IXF_LOGICAL_ONLY}, {"Physical Only", IXF_PHYSICAL_ONLY}};
  for (const auto& b : bits)
    if (applies(b.name) && rt_value(list, rt_row, b.name, &v)) {
      // Read afresh on each turn, so the second switch builds on what the first one stored.
      // Reading it once before the loop would lose the first change.
      intptr_t flags = index[IX_FLAGS];
      intptr_t next = static_cast<int16_t>(v) ? (flags | b.mask) : (flags & ~b.mask);
      changed |= set_cell(index, IX_FLAGS, next);
    }
  // Handled after the Definition column on purpose of order: with comment_to_definition set, an
  // index that has no comment yet gets the text as its definition, replacing one just copied from
  // the list. An index that already has a comment gets the new text as its comment, even with
  // comment_to_definition set.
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
  return changed ? 1 : 0;
}

// Fills the member from one runtime row and gives it the kind code of its index. Unlike
// IndexSetFromList it overwrites without comparing and reports no change. It does not sort, so
// callers sort the member table once they have filled their rows.
void IndexMemberSetFromList(UdsTable*, UdsRow member, const KvoRtTable* list, int rt_row,
                            const char* code, EntityRecord* table) {
  if (!member || !list) return;
  intptr_t v = 0;
  udsrow_set_string_col(member, IM_CODE, kvostr_dup(code));
  // Without this column in the list the member keeps the column it already has, and the name below
  // is taken from that one.
  if (rt_value(list, rt_row, "EA Kv1 Handle", &v)) member[IM_COLUMN] = v;
  auto* column = reinterpret_cast<AttributeRecord*>(member[IM_COLUMN]);
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  // The name is worked out again for the current DBMS each time, since the column may just have
  // changed. A member with no column gets no name.
  udsrow_set_string_col(
      member, IM_NAME, column ? AttGetColumnName(column, dbms, false, 0, table, nullptr) : nullptr);
  // Cleared because v still holds the column handle. Without it, a list with no "Sort Order" would
  // see that handle as nonzero and store DESC instead of ASC.
  v = 0;
  rt_value(list, rt_row, "Sort Order", &v);
  udsrow_set_string_col(member, IM_SORT, kvostr_dup(v ? "DESC" : "ASC"));
  // Cleared for the same reason: a list with no "Position" gives position 0, which sorts ahead of
  // the members numbered from 1.
  v = 0;
  rt_value(list, rt_row, "Position", &v);
  member[IM_POSITION] = static_cast<int16_t>(v);
}

namespace {

// A negative col means the list has no such column or the caller left it out, and the value is
// dropped. This lets callers write all their columns without testing each.
void rt_set(KvoRtTable* list, int row, int col, intptr_t value) {
  if (col >= 0) kvoRtSetValue(list, row, col, value);
}

intptr_t text_value(const char* text) { return reinterpret_cast<intptr_t>(text); }

// A stored kind code against the one asked for: with prefix match over the length of the
// code as given (0 matches every code), else the whole code.
bool code_matches(const char* stored, const char* code, bool prefix_match, size_t length) {
  if (!prefix_match) return same_text(stored, code);
  // The length is tested first, so with length 0 even a row with no stored code matches. With "IE"
  // and length 2, both IE1 and IE12 match, but AK1 does not.
  return length == 0 || (stored && kvostr_ncmp(stored, code, length) == 0);
}

}  // namespace

// Adds the index described by row 0 of index_list, then one member for each row of key_list, all
// under the same kind code. The result is the new row in the table's own index table, or null when
// no index was added. The index is returned even if some or all of its members could not be added.
UdsRow kvoInsertIndex(HWND, EntityRecord* table, KvoRtTable* index_list, KvoRtTable* key_list,
                      int comment_to_definition) {
  if (!table || !index_list || kvoRtRowCount(index_list) < 1) return nullptr;
  int code_col = kvoRtFindColumn(index_list, "AttGroup Name");
  auto code =
      reinterpret_cast<const char*>(code_col < 0 ? 0 : kvoRtGetValue(index_list, 0, code_col));
  // An index without a kind code would belong to no key and could never be found again.
  if (!code) return nullptr;
  // A table may have no index table until its first index is added, so it is made here; the member
  // table is made the same way below.
  if (!table->index_table) table->index_table = IndexUdsCreate();
  UdsTable* indexes = EntIndexTable(table);
  UdsRow index = indexes ? uds_append_new_row(indexes) : nullptr;
  if (!index) return nullptr;
  IndexSetFromList(indexes, index, index_list, 0, code, nullptr, comment_to_definition);
  if (!table->index_member_table) table->index_member_table = IndexMemberUdsCreate();
  UdsTable* members = EntIndexMemberTable(table);
  if (!members) return index;
  for (int i = 0, n = key_list ? kvoRtRowCount(key_list) : 0; i < n; ++i) {
    UdsRow member = uds_append_new_row(members);
    if (!member) break;
    IndexMemberSetFromList(members, member, key_list, i, code, table);
  }
  // The new members were appended at the end. Sorting puts them in code and position order, which
  // kvoGetKeyList depends on because it lists members as they stand.
  uds_sort(members, kCodeThenPosition);
  return index;
}

// Looks for the exact kind code and treats every index that has it, not just the first.
void kvoIndexDelete(HWND, EntityRecord* table, const char* code) {
  UdsTable* indexes = EntIndexTable(table);
  if (!indexes) return;
  code = code_or_pk(code);
  // Runs from the last slot down, so deleting at i does not shift the slots still to be visited.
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

// Adds one runtime row per index to the list. With generated_only, indexes marked 2 in IX_GENERATE
// or flagged logical only are left out. The result tells whether the list has rows at the end, so
// rows it held before the call count too.
int kvoGetIndexList(HWND, EntityRecord* table, KvoRtTable* list, int generated_only, int for_keys) {
  if (!table || !list) return 0;
  // TableHasIndexes may give the table its index table, so EntIndexTable is asked again
  // afterwards.
  if (!EntIndexTable(table)) TableHasIndexes(table);
  UdsTable* indexes = EntIndexTable(table);
  if (indexes) {
    // This reorders the table's own members, not a copy.
    if (UdsTable* members = EntIndexMemberTable(table)) uds_sort(members, kCodeThenPosition);
    const char* names[] = {
        "AttGroup Name", "Name",      "Unique",         "Key Expression", "Sort Order",
        "MDX",           "File Name", "For Expression", "Clustered",      "Kv1 Handle",
        "Generated",     "Comment",   "Logical Only",   "Logical Name",   "Physical Only",
        "Definition",    "Note",      "Is Name Derived"};
    // These values index both names and cols, so their order must match names entry for entry. A
    // new column needs a place in both, and one put at or after kLogicalOnly is left out of lists
    // made for keys.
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
      // A missing or blank stored name counts as derived. The row then shows a made-up name, and
      // "Is Name Derived" tells the caller that it is not a stored one.
      bool derived = !stored || kvostr_is_blank(stored);
      hstring made = nullptr;
      const char* name = stored;
      if (for_keys || derived) name = made = IndexGetName(row, 1, table, dbms, 0);
      intptr_t generated = row[IX_GENERATE];
      // This comes after the generated_only test, so with for_keys an index that IndexIsGenerated
      // rejects can still be listed, marked 2.
      if (for_keys && !IndexIsGenerated(row, table)) generated = 2;
      const char* code = IndexCode(row);
      int r = kvoRtAddRow(list);
      if (r < 0) {
        mem_free(made);
        break;
      }
      // The handle is the index row itself, so it is of use only as long as that row stays in the
      // index table.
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

// Uses the DBMS of the window passed in, where the other calls that take one mostly use the
// current window. A null prefix counts as an empty one.
hstring kvoIndexSummaryText(HWND window, EntityRecord* table, const char* prefix, int layout) {
  if (!table) return nullptr;
  return IndexSummaryText(kvostr_dup(""), table, KelvoGetDBMS(window), prefix ? prefix : "",
                          layout);
}

// Applies each row of index_list to every index with the same kind code, then has the table's
// indexes updated if something changed. Without an index_list there is nothing to compare, and the
// update runs at once.
void kvoUpdateIndexes(HWND, EntityRecord* table, KvoRtTable* index_list, KvoRtTable* code_list,
                      const char* only, int comment_to_definition) {
  UdsTable* indexes = EntIndexTable(table);
  if (!indexes) return;
  if (index_list) {
    int code_col = kvoRtFindColumn(index_list, "AttGroup Name");
    int code_list_col = code_list ? kvoRtFindColumn(code_list, "AttGroup Name") : -1;
    bool changed = false;
    for (int r = 0, n = kvoRtRowCount(index_list); r < n; ++r) {
      intptr_t value = code_col < 0 ? 0 : kvoRtGetValue(index_list, r, code_col);
      // With comment_to_definition, the first code in code_list replaces the code of every row, so
      // all rows of index_list go to that one kind code.
      if (comment_to_definition && code_list && code_list_col >= 0 && kvoRtRowCount(code_list) > 0)
        value = kvoRtGetValue(code_list, 0, code_list_col);
      auto code = reinterpret_cast<const char*>(value);
      if (!code) continue;
      for (int i = 0, m = uds_get_nslots(indexes); i < m; ++i) {
        UdsRow row = uds_row_by_index(indexes, i);
        if (!row || !same_text(IndexCode(row), code)) continue;
        // The |= still makes the call when changed is already true. A short-circuiting || would
        // skip the remaining indexes after the first change.
        changed |=
            IndexSetFromList(indexes, row, index_list, r, code, only, comment_to_definition) != 0;
      }
    }
    if (!changed) return;
  }
  TableUpdateIndexes(table, true);
}

// Adds a single member, making the member table if there is none. A null window falls back to the
// current one for the DBMS.
UdsRow kvoInsertIndexMember(HWND window, EntityRecord* table, AttributeRecord* column,
                            const char* code) {
  if (!table) return nullptr;
  if (!table->index_member_table) table->index_member_table = IndexMemberUdsCreate();
  UdsTable* members = EntIndexMemberTable(table);
  if (!members) return nullptr;
  HWND current = window ? window : kvo_current_window();
  return IndexMemberNew(members, column, code_or_pk(code), KelvoGetDBMS(current), table);
}

// Rewrites the members of the index that stand for the given column, using row 0 of key_list;
// further rows are ignored.
void kvoUpdateIndexMember(HWND, EntityRecord* table, AttributeRecord* column, const char* code,
                          KvoRtTable* key_list) {
  UdsTable* members = EntIndexMemberTable(table);
  if (!members || !key_list || kvoRtRowCount(key_list) < 1) return;
  code = code_or_pk(code);
  // The selected table holds the very rows of the member table, so changes made through it land
  // there, and only its shell is freed afterwards.
  if (UdsTable* selected = IndexMembersSelect(members, code)) {
    for (int i = 0, n = uds_get_nslots(selected); i < n; ++i) {
      UdsRow row = uds_row_by_index(selected, i);
      if (row && reinterpret_cast<AttributeRecord*>(row[IM_COLUMN]) == column)
        IndexMemberSetFromList(members, row, key_list, 0, code, table);
    }
    uds_free_shell(selected);
  }
  // A changed position can put a member out of order, so the table is sorted again.
  uds_sort(members, kCodeThenPosition);
}

int kvoDeleteIndexMember(HWND, EntityRecord* table, AttributeRecord* column, const char* code) {
  if (!table) return 0;
  code = code_or_pk(code);
  if (UdsTable* members = EntIndexMemberTable(table)) {
    // Goes downward so that a deletion does not disturb the slots still to be checked.
    for (int i = uds_get_nslots(members) - 1; i >= 0; --i) {
      UdsRow row = uds_row_by_index(members, i);
      if (row && reinterpret_cast<AttributeRecord*>(row[IM_COLUMN]) == column &&
          IndexKindCodeCompare(row[IM_CODE], reinterpret_cast<UdsValue>(code), nullptr, nullptr) ==
              0)
        uds_delete_row_at(members, i);
    }
  }
  // Tells what TableHasIndexes finds afterwards, not whether a member was deleted.
  return TableHasIndexes(table);
}

// Lists the members in the order they have in the table, without sorting them. The result is 1
// whenever key_list has rows at the end, including rows it had before.
int kvoGetKeyList(HWND, EntityRecord* table, const char* code, KvoRtTable* key_list,
                  int prefix_match, int physical_only) {
  if (!table || !key_list) return 0;
  UdsTable* members = EntIndexMemberTable(table);
  if (members) {
    // With prefix match an empty code (compared as "PK") has length 0 and matches every
    // member; without it the whole code must match.
    size_t length = prefix_match ? std::strlen(code ? code : "") : 0;
    code = code_or_pk(code);
    int col_column = kvoRtFindColumn(key_list, "EA Kv1 Handle");
    int col_position = kvoRtFindColumn(key_list, "Position");
    int col_sort = kvoRtFindColumn(key_list, "Sort Order");
    int16_t position = 1;
    for (int i = 0, n = uds_get_nslots(members); i < n; ++i) {
      UdsRow row = uds_row_by_index(members, i);
      if (!row) continue;
      auto* column = reinterpret_cast<AttributeRecord*>(row[IM_COLUMN]);
      // Members dropped here take no number, so the listed positions have no gaps.
      if (physical_only && (!column || !ColumnIsPhysical(column, table))) continue;
      const char* stored = reinterpret_cast<const char*>(row[IM_CODE]);
      bool match = code_matches(stored, code, prefix_match != 0, length);
      if (!match) continue;
      // The number goes into the member row as well as the list, so this call changes the table:
      // members of IE1 at positions 2, 5 and 9 become 1, 2 and 3.
      row[IM_POSITION] = position;
      int r = kvoRtAddRow(key_list);
      if (r < 0) break;
      rt_set(key_list, r, col_column, reinterpret_cast<intptr_t>(column));
      rt_set(key_list, r, col_position, position);
      rt_set(key_list, r, col_sort, row[IM_SORT]);
      ++position;
    }
  }
  return kvoRtRowCount(key_list) > 0;
}

// Adds the physical properties of one index to values. If several indexes match, the last one
// counts: prefix "IE" with IE1 and IE2 gives those of IE2. With no match, or no properties, values
// stays as it was, and its row count is returned either way.
int kvoGetIndexPhysicalProps(HWND, EntityRecord* table, const char* code, KvoRtTable* values,
                             int prefix_match, int) {
  if (!values) return 0;
  UdsTable* indexes = EntIndexTable(table);
  if (indexes) {
    // Measured before code_or_pk, which would turn an empty code into "PK" with length 2 and stop
    // it from matching every index.
    size_t length = prefix_match ? std::strlen(code ? code : "") : 0;
    code = code_or_pk(code);
    UdsRow last = nullptr;
    for (int i = 0, n = uds_get_nslots(indexes); i < n; ++i) {
      UdsRow row = uds_row_by_index(indexes, i);
      const char* stored = IndexCode(row);
      if (!row) continue;
      bool match = code_matches(stored, code, prefix_match != 0, length);
      if (match) last = row;
    }
    if (last && last[IX_EPPS])
      physprop_values_to_list(reinterpret_cast<UdsTable*>(last[IX_EPPS]), values);
  }
  return kvoRtRowCount(values);
}

// Returns the property table of the first index with this kind code, whereas
// kvoGetIndexPhysicalProps takes the last match. Null means that no index matched or the table has
// none.
UdsTable* kvoGetIndexPhysPropsHandle(EntityRecord* table, const char* code) {
  UdsTable* indexes = EntIndexTable(table);
  if (!indexes) return nullptr;
  code = code_or_pk(code);
  for (int i = 0, n = uds_get_nslots(indexes); i < n; ++i) {
    UdsRow row = uds_row_by_index(indexes, i);
    const char* stored = IndexCode(row);
    if (row && stored && kvostr_cmp(stored, code, 1) == 0) return IndexGetPhysProps(row);
  }
  return nullptr;
}
