// Scratch copies of a table's index and member tables for the host's table editor, which
// changes the indexes together with the columns and may cancel everything. Members link to
// the editor's column rows (member column 7), so that a member can name a column that
// exists only in the editor. OK installs the copies: the edited alternate keys and
// inversion entries become the table's key groups again, the primary-key index the key
// membership of the columns. Cancel deletes the copies.
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_tables.h"
#include "indexes/table_edit.h"
#include "kelvo/dbms.h"
#include "kelvo/indexes.h"
#include "model/att_column.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/model_hooks.h"
#include "state/current_window.h"

namespace {

enum : uint16_t { kBoxChanged = 0x20 };

template <class Fn>
void each_row(UdsTable* t, Fn fn) {
  for (int i = 0, n = t ? uds_get_nslots(t) : 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i)) fn(row);
}

bool same_code(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

void set_comment_flag(UdsRow index) {
  if (IndexGetComment(index, 0))
    index[IX_FLAGS] &= ~IXF_EMPTY_COMMENT;
  else
    index[IX_FLAGS] |= IXF_EMPTY_COMMENT;
}

// Takes every attribute out of key group `code`, the group staying where it stands among
// the table's groups (a group the table lacks is made).
void clear_key_group(EntityRecord* table, const char* code) {
  int place = 0;
  bool found = false;
  for (KeyGroupNode* g = table->key_groups; g && !found; g = g->next, ++place)
    found = same_code(g->name, code);
  --place;
  std::string name = code;
  KeyGroupDelete(table, name.c_str());
  KeyGroupNode* group = KeyGroupFindOrCreate(table, name.c_str());
  if (!found || !group || place <= 0 || table->key_groups != group) return;
  table->key_groups = group->next;
  KeyGroupNode* before = table->key_groups;
  for (int i = 1; i < place && before && before->next; ++i) before = before->next;
  if (!before) {
    table->key_groups = group;
    return;
  }
  group->next = before->next;
  before->next = group;
}

// Whether some row of the scratch index table holds the code.
bool code_in(UdsTable* indexes, const char* code) {
  bool found = false;
  each_row(indexes, [&](UdsRow row) { found = found || same_code(IndexCode(row), code); });
  return found;
}

}  // namespace

UdsTable* TableGetIndexesForEdit(EntityRecord* table, UdsTable** members_out, UdsTable** atts_out,
                                 int) {
  if (members_out) *members_out = nullptr;
  if (atts_out) *atts_out = nullptr;
  if (!table) return nullptr;
  TableHasIndexes(table);
  UdsTable* copy = IndexUdsCreate();
  if (!copy) return nullptr;
  each_row(EntIndexTable(table), [&](UdsRow source) {
    UdsRow row = uds_add_row_copy(copy, source);
    if (!row) return;
    row[IX_LINK] = reinterpret_cast<UdsValue>(source);
    set_comment_flag(row);
  });
  if (!IndexesGetPKIndex(copy)) {
    // The editor always shows a primary-key index.
    if (UdsRow pk = uds_add_new_row(copy)) {
      udsrow_set_string_col(pk, IX_CODE, kvostr_dup("PK"));
      set_comment_flag(pk);
    }
  }
  if (members_out) {
    UdsTable* members = EntIndexMemberTable(table);
    // A table without members gets an empty table, so that the editor can add some.
    *members_out = members ? uds_copy(members) : IndexMemberUdsCreate();
  }
  if (atts_out) {
    UdsTable* list = uds_create();
    if (list && uds_add_col(list, UDS_HANDLE, nullptr, 0, nullptr, 0) &&
        uds_add_col(list, UDS_HANDLE, nullptr, 0, nullptr, 0)) {
      EntClearAttMarks(table);
      for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
        if (a->mark) continue;
        if (UdsRow row = uds_append_new_row(list)) row[0] = reinterpret_cast<UdsValue>(a);
        AttSetMark(a, 1, -1, 0);
      }
      *atts_out = list;
    } else {
      uds_delete(list);
    }
  }
  return copy;
}

EntityRecord* TableMergeIndexes(EntityRecord* table, UdsTable* indexes, UdsTable* members,
                                int set_positions, int) {
  if (!table || !indexes) {
    // Nothing to install: the copies are not the table's, and go.
    uds_delete(indexes);
    uds_delete(members);
    return table;
  }
  // The key groups of deleted indexes go; so do those of indexes the editor gave another
  // code, whose old code no index holds any more.
  std::vector<std::string> gone;
  each_row(EntIndexTable(table), [&](UdsRow old_row) {
    bool linked = false;
    each_row(indexes, [&](UdsRow row) {
      linked = linked || reinterpret_cast<UdsRow>(row[IX_LINK]) == old_row;
    });
    if (IndexCode(old_row) && (!linked || !code_in(indexes, IndexCode(old_row))))
      gone.push_back(IndexCode(old_row));
  });
  for (const std::string& code : gone) KeyGroupDelete(table, code.c_str());
  if (EntIndexTable(table) != indexes) uds_delete(EntIndexTable(table));
  table->index_table = indexes;
  if (EntIndexMemberTable(table) != members) uds_delete(EntIndexMemberTable(table));
  table->index_member_table = members;
  // A member whose column was never made (a row the column merge skipped) names nothing.
  std::vector<UdsRow> orphans;
  each_row(members, [&](UdsRow member) {
    member[IM_LINK] = 0;
    if (!member[IM_COLUMN]) orphans.push_back(member);
  });
  for (UdsRow member : orphans) uds_delete_row_handle(members, member);
  if (!orphans.empty()) uds_compact(members);
  IndexDeriveStateForget(table);

  each_row(indexes, [&](UdsRow row) {
    if (IsPrimaryIndex(row) || IsForeignIndex(row) || !IndexCode(row)) return;
    std::string code = IndexCode(row);
    if (row[IX_LINK])
      clear_key_group(table, code.c_str());
    else
      KeyGroupFindOrCreate(table, code.c_str());
    each_row(members, [&](UdsRow member) {
      auto* att = reinterpret_cast<AttributeRecord*>(member[IM_COLUMN]);
      if (att && same_code(uds_GetText(IM_CODE, member), code.c_str()))
        KeyGroupAddAttByName(table, att, code.c_str());
    });
  });
  // The links to the table's old rows are gone with them.
  each_row(indexes, [](UdsRow row) { row[IX_LINK] = 0; });

  // A comment typed for an index that had none becomes its definition.
  each_row(indexes, [](UdsRow row) {
    const char* comment = (row[IX_FLAGS] & IXF_EMPTY_COMMENT) ? IndexGetComment(row, 0) : nullptr;
    if (comment) {
      udsrow_set_string_col(row, IX_DEFINITION, kvostr_dup(comment));
      udsrow_set_string_col(row, IX_COMMENT, nullptr);
    }
    row[IX_FLAGS] &= ~IXF_EMPTY_COMMENT;
  });

  UdsRow pk = TableGetPKIndex(table, false);
  if (pk && members) {
    // Each column once (the first of a group of unified ones); promotion and demotion
    // re-link the list, so the walk starts again from its head after each column.
    std::vector<AttributeRecord*> done;
    auto handled = [&](AttributeRecord* a) {
      for (AttributeRecord* d : done)
        if (d == a || AttsAreUnified(d, a)) return true;
      return false;
    };
    for (;;) {
      AttributeRecord* a = EntFirstAtt(table);
      while (a && handled(a)) a = a->next;
      if (!a) break;
      done.push_back(a);
      UdsRow member = AttIsInIndex(a, pk, members);
      bool key = AttGetIsPK(a, table);
      if (key && !member) {
        AttDemoteCascade(table, a, true);
      } else if (!key && member) {
        AttPromoteToKey(table, a);
        AttSetDefaultNullOption(a, a, table, true);
      }
      if (set_positions && member) AttSetPosition(a, 1, static_cast<int>(member[IM_POSITION]));
    }
    if (set_positions) EntSortAttributes(table, 1, false);
  }
  KeyGroupsRebuildMembership(table, 0);
  TableHasIndexes(table);
  table->change |= kBoxChanged;
  return table;
}

void IndexOrdersAddTblColRefs(UdsTable* members, UdsTable* list) {
  each_row(members, [&](UdsRow member) {
    auto* att = reinterpret_cast<AttributeRecord*>(member[IM_COLUMN]);
    if (UdsRow row = att ? TblColsFindOrigTblCol(list, att) : nullptr)
      member[IM_LINK] = reinterpret_cast<UdsValue>(row);
  });
}

void IndexOrdersRemoveScratchRowRef(UdsTable* members, UdsRow list_row) {
  if (!members || !list_row) return;
  std::vector<UdsRow> linked;
  each_row(members, [&](UdsRow member) {
    if (reinterpret_cast<UdsRow>(member[IM_LINK]) == list_row) linked.push_back(member);
  });
  for (UdsRow member : linked) uds_delete_row_handle(members, member);
  if (!linked.empty()) uds_compact(members);
}

UdsRow IndexContainsScratchRow(UdsRow index, UdsTable* members, UdsRow list_row) {
  UdsRow found = nullptr;
  if (!index || !members) return nullptr;
  each_row(members, [&](UdsRow member) {
    if (!found && reinterpret_cast<UdsRow>(member[IM_LINK]) == list_row &&
        same_code(uds_GetText(IM_CODE, member), IndexCode(index)))
      found = member;
  });
  return found;
}

UdsRow IndexUpdateMemberFromScratch(UdsRow index, UdsTable* members, int add, AttributeRecord* att,
                                    UdsRow list_row) {
  if (!index || !members) return nullptr;
  if (add) {
    UdsRow member = uds_append_new_row(members);
    if (!member) return nullptr;
    member[IM_COLUMN] = reinterpret_cast<UdsValue>(att);
    member[IM_LINK] = reinterpret_cast<UdsValue>(list_row);
    udsrow_set_string_col(member, IM_CODE, kvostr_dup(IndexCode(index)));
    udsrow_set_string_col(member, IM_SORT,
                          IndexMemberSortOrderText(nullptr, KelvoGetDBMS(kvo_current_window())));
    member[IM_POSITION] = index_get_num_members(index, members);
    return member;
  }
  bool deleted = false;
  while (UdsRow member = IndexContainsScratchRow(index, members, list_row)) {
    uds_delete_row_handle(members, member);
    deleted = true;
  }
  if (deleted) uds_compact(members);
  return nullptr;
}

UdsRow AttIsInIndex(AttributeRecord* att, UdsRow index, UdsTable* members) {
  UdsRow found = nullptr;
  if (!att || !index || !members) return nullptr;
  each_row(members, [&](UdsRow member) {
    auto* column = reinterpret_cast<AttributeRecord*>(member[IM_COLUMN]);
    if (!found && column && (column == att || AttsAreUnified(column, att)) &&
        same_code(uds_GetText(IM_CODE, member), IndexCode(index)))
      found = member;
  });
  return found;
}
