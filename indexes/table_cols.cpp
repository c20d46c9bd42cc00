// The table editor's column list: the host edits one row per column of a table (or view)
// and a scratch copy of each column's property set, never the model; OK applies the whole
// list in one pass (new columns made, removed ones deleted, key membership, positions, null
// options and properties carried over, key columns migrated again), Cancel gives every
// column its saved set back. Attributes that are one column (same-named migrated copies)
// are listed once, as a group whose first entry is the listed one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_tables.h"
#include "indexes/table_edit.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "kelvo/model.h"
#include "model/att_column.h"
#include "model/att_namesakes.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_attribute_queries.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/model_indexes.h"
#include "model/property_sets.h"
#include "schemagen/options.h"
#include "state/current_window.h"

namespace {

// A physical comment with exactly this text stands for "same as the definition". The column list
// notes it when it is loaded, and the merge compares against it again.
const char kCommentFollowsDefinition[] = "%AttDef";
enum : uint16_t { kBoxChanged = 0x20 };
// A logical edit carries names and texts into the copies, a physical one the features.
enum : int {
  kMigrateLogical = MIGRATE_REPLACE_OWNED | MIGRATE_NAMES_TEXTS,
  kMigratePhysical = MIGRATE_FEATURES,
};

// Cells are integers that hold pointers. A null row gives a null pointer, so a lookup can be
// passed straight in without a test.
template <class T>
T* cell_ptr(UdsRow row, int col) {
  return row ? reinterpret_cast<T*>(row[col]) : nullptr;
}
AttributeRecord* row_att(UdsRow row) { return cell_ptr<AttributeRecord>(row, TC_ATT); }
ColDom* row_set(UdsRow row) { return cell_ptr<ColDom>(row, TC_SET); }

template <class Fn>
void each_row(UdsTable* t, Fn fn) {
  // The slot count is taken once, so rows that fn adds are not visited. fn cannot end the walk,
  // which is why the searches below carry a found flag and ignore the remaining rows.
  for (int i = 0, n = t ? uds_get_nslots(t) : 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i)) fn(row);
}

// The wanted row is compared and not read, so the handle of a row deleted meanwhile can be asked
// about.
bool row_in_list(UdsTable* list, UdsRow wanted) {
  bool found = false;
  each_row(list, [&](UdsRow row) { found = found || row == wanted; });
  return found;
}

// Makes set the attribute's property set, telling the name keeps and the lookup memo.
void install_set(AttributeRecord* att, ColDom* set) {
  // The old set is read before the field changes because the name bookkeeping needs both. It is
  // not freed here; it stays with whoever holds it.
  const ColDom* previous = att->property_set;
  att->property_set = set;
  AttNamesakesSetReplaced(att, previous);
  ColDomLookupCacheDrop();
}

// The diagram shows the physical level with the columns in physical order.
bool physical_order(HWND window) {
  return KelvoIsDisplayingPhysicalLevel(window) && KelvoGetDisplayLevel(window) == 6;
}

// A new view column or a new attribute keeps the set it was made with nowhere: it leaves
// the table's property sets (or is freed when it is in none).
void drop_own_set(AttributeRecord* att, EntityRecord* table) {
  ColDom* own = AttGetOwnColDom(att);
  if (!own) return;
  // The attribute lets go of the set before the set is removed or freed, so it does not point at
  // freed memory in between.
  install_set(att, nullptr);
  if (!ColDomsRemove(TableGetColDomsIfAny(table), own)) ColDomFree(own);
}

// The other attribute takes the attribute's domain and a copy of its own values.
void copy_coldom_from(AttributeRecord* target, AttributeRecord* source, EntityRecord* table) {
  ColDom* from = AttGetColDom(source);
  ColDom* own = AttGetOrCreateLocalColDom(target, table);
  if (!from || !own || own == from) return;
  // A local source passes on its parent and a copy of its values. Any other source is itself the
  // domain, so it becomes the parent and the target is left without values of its own.
  ColDomLinkParent(own, from->kind == COLDOM_LOCAL ? from->parent : from);
  ColDomReplaceValueObject(own,
                           from->kind == COLDOM_LOCAL ? ColDomValuesCopy(from->values) : nullptr);
}

void set_expand_context(ColDomExpandCtx* context, AttributeRecord* att, EntityRecord* table,
                        DbmsId dbms, ColDom* set) {
  ColDomExpandCtxInit(context, reinterpret_cast<intptr_t>(att), reinterpret_cast<intptr_t>(table),
                      dbms, set);
}

}  // namespace

// ---- Column groups ----

UdsTable* ColGroupCreate(void) {
  UdsTable* t = uds_create();
  // A group is a table with one handle column of attribute pointers. It does not own the
  // attributes.
  if (t && !uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0)) {
    uds_delete(t);
    return nullptr;
  }
  return t;
}

UdsTable* ColGroupsCreate(void) {
  UdsTable* t = ColGroupCreate();
  // The outer table owns the groups: deleting one of its rows, or the whole table, deletes the
  // group in it.
  if (t) uds_set_col_free(t, 0, uds_delete_checked);
  return t;
}

void ColGroupAddAtt(UdsTable* group, AttributeRecord* att) {
  if (UdsRow row = group ? uds_append_new_row(group) : nullptr)
    row[0] = reinterpret_cast<UdsValue>(att);
}

UdsRow ColGroupsAddGroup(UdsTable* groups, AttributeRecord* att) {
  if (!groups) return nullptr;
  UdsTable* group = ColGroupCreate();
  UdsRow row = group ? uds_append_new_row(groups) : nullptr;
  // Without a row for it the new group would belong to nobody, so it is deleted here.
  if (!row) {
    uds_delete(group);
    return nullptr;
  }
  ColGroupAddAtt(group, att);
  row[0] = reinterpret_cast<UdsValue>(group);
  return row;
}

// A view column or an owned attribute gets a group of one. Example: two relationships both bring
// CustNo into a table; the attribute passed in becomes entry 0, the other CustNo entry 1, and the
// editor lists one column.
UdsRow ColGroupsAddColumn(UdsTable* groups, AttributeRecord* att, EntityRecord* table) {
  UdsRow row = ColGroupsAddGroup(groups, att);
  if (!row || !att || owned_att(att) || !table || table->kind == ENT_VIEW) return row;
  // A migrated column is one column with every other migrated attribute of its name.
  auto* group = reinterpret_cast<UdsTable*>(row[0]);
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next)
    if (a != att && !owned_att(a) && AttNamesEqual(a, att)) ColGroupAddAtt(group, a);
  return row;
}

// Entry 0 is the listed attribute, the one that has a row in the column list.
AttributeRecord* ColGroupNthAtt(UdsRow group_row, int n) {
  auto* group = cell_ptr<UdsTable>(group_row, 0);
  UdsRow row = group && n >= 0 ? uds_row_by_index(group, n) : nullptr;
  return cell_ptr<AttributeRecord>(row, 0);
}

// Matches the listed attribute alone; ColGroupsFindByAtt also finds a group through its other
// entries.
UdsRow ColGroupsFindByFirstAtt(UdsTable* groups, AttributeRecord* att) {
  UdsRow found = nullptr;
  each_row(groups, [&](UdsRow row) {
    if (!found && att && ColGroupNthAtt(row, 0) == att) found = row;
  });
  return found;
}

UdsRow ColGroupsFindByAtt(UdsTable* groups, AttributeRecord* att) {
  UdsRow found = nullptr;
  each_row(groups, [&](UdsRow row) {
    if (found || !att) return;
    each_row(cell_ptr<UdsTable>(row, 0), [&](UdsRow entry) {
      if (cell_ptr<AttributeRecord>(entry, 0) == att) found = row;
    });
  });
  return found;
}

// Carries the domain and values of the listed column to the other attributes of its group, so that
// they go on being one column. The attribute itself is passed over, and one without a group
// changes nothing.
void ColGroupCopyToUnified(UdsTable* groups, AttributeRecord* att, EntityRecord* table, int) {
  UdsRow row = ColGroupsFindByAtt(groups, att);
  each_row(row ? cell_ptr<UdsTable>(row, 0) : nullptr, [&](UdsRow entry) {
    auto* other = cell_ptr<AttributeRecord>(entry, 0);
    if (other && other != att) copy_coldom_from(other, att, table);
  });
}

// ---- The list ----

UdsTable* TblColsCreate(void) {
  // The types must stand in the order of the TC_ column numbers, because cells are read and
  // written by those numbers alone.
  static const uint16_t kTypes[TC_NCOLS] = {UDS_HANDLE, UDS_HANDLE, UDS_INT, UDS_INT,   UDS_INT,
                                            UDS_HANDLE, UDS_INT,    UDS_INT, UDS_INT,   UDS_STRING,
                                            UDS_HANDLE, UDS_INT,    UDS_INT, UDS_HANDLE};
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  for (uint16_t type : kTypes)
    if (!uds_add_col(t, type, nullptr, 0, nullptr, 0)) {
      uds_delete(t);
      return nullptr;
    }
  return t;
}

// Puts an attribute into edit. Its property set is copied into a scratch set, the attribute is
// switched to the copy, and the copy keeps the original in its scratch field. ColumnEditCommit and
// TableRollbackTblCols find the way back through that field, so nothing else may overwrite it
// during the edit.
UdsRow TblColsAddColumn(EntityRecord* table, AttributeRecord* att, UdsTable* list, ColDoms* scratch,
                        DbmsId, int logical, UdsTable* groups) {
  if (!table || !att || !list || !scratch) return nullptr;
  ColDom* own = AttGetOrCreateLocalColDom(att, table);
  if (!own) return nullptr;
  auto* set = reinterpret_cast<ColDom*>(uds_append_new_row(scratch));
  UdsRow row = set ? uds_append_new_row(list) : nullptr;
  // The attribute has not been switched yet, so a failure here leaves it on its own set.
  if (!row) return nullptr;
  bool view = table->kind == ENT_VIEW;
  if (view)
    ColGroupsAddGroup(groups, att);
  else
    ColGroupsAddColumn(groups, att, table);
  row[TC_SET] = reinterpret_cast<UdsValue>(set);
  row[TC_ATT] = reinterpret_cast<UdsValue>(att);
  row[TC_SHOWN] = logical ? AttIncludeInLogical(table, att) : ColumnIsPhysical(att, table);
  // The key's name from before the edit is kept because the merge hands it to KeyMigrateAtt, by
  // which time the column may have a new one. The cell gets a string of its own in either case:
  // the one AttGetName made, or a duplicate.
  if (AttGetIsPK(att, table)) {
    int must_free = 0;
    hstring name = AttGetName(att, &must_free);
    row[TC_KEY_NAME] = reinterpret_cast<UdsValue>(must_free ? name : kvostr_dup(name));
  }
  // A view column at the physical level has a type and perhaps a source table in place of key
  // flags. At the logical level it takes the other branch.
  if (view && !logical) {
    row[TC_VIEW_TYPE] = att->view_col_type;
    if (att->view_col_type == 1)
      row[TC_VIEW_SOURCE] = reinterpret_cast<UdsValue>(att->source_table);
  } else {
    row[TC_IN_KEY] = AttGetIsPK(att, table);
    row[TC_MIGRATED] = !owned_att(att);
    row[TC_MUST_BE_KEY] = AttGetMustBePK(att, table);
    if (logical) {
      row[TC_REQUIRED] = AttGetIsRequired(att, table);
      row[TC_FK_MANDATORY] = AttFKIsMandatory(att, table);
    } else {
      intptr_t comment = 0;
      // Asks the original set, since the scratch set is still empty at this point. The flag
      // records how the comment stood at the start, so the merge can tell a marker that was typed
      // over from an ordinary comment.
      ColDomFindHolder(own, CDT_COMMENT, &comment);
      const char* text = reinterpret_cast<const char*>(comment);
      row[TC_COMMENT_IS_DEF] = text && std::strcmp(text, kCommentFollowsDefinition) == 0;
    }
  }
  ColDomLinkParent(set, own->parent);
  set->kind = own->kind;
  set->values = ColDomValuesCopy(own->values);
  // The way back to the model's own set. A scratch set with 0 here belongs to a column that is new
  // in this edit.
  set->scratch = reinterpret_cast<intptr_t>(own);
  set->owner = att;
  // From here on, reading the attribute's properties gives the edited values.
  install_set(att, set);
  row[TC_TABLE] = reinterpret_cast<UdsValue>(table);
  return row;
}

void TableGetColsForEdit(EntityRecord* table, UdsTable** list_out, ColDoms** scratch_out,
                         UdsTable** groups_out, int logical) {
  if (list_out) *list_out = nullptr;
  if (scratch_out) *scratch_out = nullptr;
  if (groups_out) *groups_out = nullptr;
  // The list and the scratch sets are required, the groups are optional. The outputs are cleared
  // before this test, so a refused call leaves null in those that were given.
  if (!table || !list_out || !scratch_out) return;
  HWND window = kvo_current_window();
  UdsTable* groups = ColGroupsCreate();
  // Order 2 is the physical one and 1 the logical one. The rows are listed in the order in force
  // here, and the end of the function goes back to order 1.
  if (physical_order(window)) EntSortAttributes(table, 2, true);
  ColDoms* scratch = ColDomsNew();
  UdsTable* list = TblColsCreate();
  DbmsId dbms = KelvoGetDBMS(window);
  if (table->kind == ENT_VIEW) {
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next)
      TblColsAddColumn(table, a, list, scratch, dbms, logical, groups);
  } else {
    EntClearAttMarks(table);
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
      if (a->mark) continue;
      TblColsAddColumn(table, a, list, scratch, dbms, logical, groups);
      AttSetMark(a, 1, -1, 0);
    }
    // A column that migrated into its own table names the row of the column it came from.
    EntClearAttMarks(table);
    // A second walk is needed because the source column may be listed after the column that
    // migrated from it; by now both have their rows. The marks are cleared first, as the first
    // walk left them set.
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
      if (a->mark) continue;
      RelationshipRecord* rel = nullptr;
      if (AttIsFromRecursiveRel(a, &rel)) {
        AttributeRecord* parent = AttGetFKParentAtt(a, rel);
        UdsRow own_row = TblColsFindOrigTblCol(list, a);
        UdsRow parent_row = parent ? TblColsFindOrigTblCol(list, parent) : nullptr;
        // Either attribute may resolve to the row of a namesake. If both come to the same row, no
        // source is recorded, so a row does not name itself.
        if (own_row && parent_row && own_row != parent_row)
          own_row[TC_RECURSIVE_SOURCE] = reinterpret_cast<UdsValue>(parent_row);
      }
      AttSetMark(a, 1, -1, 0);
    }
  }
  EntSortAttributes(table, 1, false);
  *list_out = list;
  *scratch_out = scratch;
  if (groups_out)
    *groups_out = groups;
  else
    uds_delete(groups);
}

UdsRow TblColsFindOrigTblCol(UdsTable* list, AttributeRecord* att) {
  UdsRow found = nullptr;
  if (!list || !att) return nullptr;
  each_row(list, [&](UdsRow row) {
    AttributeRecord* a = row_att(row);
    // A row also matches through a unified attribute, so a copy that is not listed finds the row
    // that stands for it. Rows of new columns have no attribute yet and do not match.
    if (!found && a && (a == att || AttsAreUnified(a, att))) found = row;
  });
  return found;
}

// Compares expanded names without regard to case, so CUSTNO clashes with CustNo. skip is the row
// being edited, which would otherwise clash with itself.
int TblColsHasNamedColumn(UdsTable* list, const char* name, EntityRecord* table, DbmsId dbms,
                          int logical, UdsRow skip) {
  if (!list || !name) return 0;
  bool found = false;
  each_row(list, [&](UdsRow row) {
    if (found || row == skip || !row_set(row)) return;
    ColDomExpandCtx context;
    set_expand_context(&context, row_att(row), table, dbms, row_set(row));
    hstring text = logical ? ColDomGetAttName(row_set(row), &context)
                           : ColDomGetFieldName(row_set(row), &context, nullptr);
    found = text && *text && kvostr_icmp(text, name) == 0;
    mem_free(text);
  });
  return found ? 1 : 0;
}

// Gives a position among the occupied rows, not a slot index. For key, non-key, key the answer is
// 0 with the stop flag and 2 without it. With the flag, a list that starts with a non-key column
// gives -1, so inserting after the answer puts a key column first.
int TblColsFindLastPKAttIndex(UdsTable* list, int stop_at_first_non_key) {
  if (!list) return -1;
  int ordinal = 0, last = 0;
  bool stopped = false;
  each_row(list, [&](UdsRow row) {
    if (stopped) return;
    if (row[TC_IN_KEY]) {
      last = ordinal;
    } else if (stop_at_first_non_key) {
      last = ordinal - 1;
      stopped = true;
    }
    ++ordinal;
  });
  return last;
}

// ---- Commit, merge and rollback ----

void ColumnEditCommit(AttributeRecord* att, EntityRecord* table) {
  // Ends the edit of one column by moving the edited values into the model's own set and giving
  // the attribute that set back. The set keeps its address, so whatever else refers to it stays
  // valid.
  ColDom* current = att ? att->property_set : nullptr;
  if (!current) return;
  auto* saved = reinterpret_cast<ColDom*>(current->scratch);
  // A column made during the edit has no saved set. It gets a new one among the table's property
  // sets, entered in the model's index.
  if (!saved) {
    saved = ColDomNewOverride(TableGetColDoms(table));
    if (!saved) return;
    ModelIndexSetOfEntity(table, saved);
  }
  UdsTable* values = current->values;
  // The values are moved, not copied. Clearing the field leaves them with one owner, so discarding
  // the scratch set later does not free what the model now uses.
  current->values = nullptr;
  current->scratch = 0;
  ColDomLinkParent(saved, current->parent);
  saved->owner = att;
  saved->scratch = 0;
  install_set(att, saved);
  ColDomReplaceValueObject(saved, values);
}

void TableMarkDependentViews(EntityRecord* table) {
  std::vector<EntityRecord*> todo{table};
  std::vector<EntityRecord*> seen;
  while (!todo.empty()) {
    EntityRecord* e = todo.back();
    todo.pop_back();
    // An entity reached by two paths, or by a loop of relationships, is handled once; this is also
    // what ends the walk.
    if (!e || std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
    seen.push_back(e);
    e->change |= kBoxChanged;
    for (RelListHeader* rels : {e->parent_rels, e->child_rels})
      for (RelListNode* n = rels ? rels->first : nullptr; n; n = n->next)
        if (n->rel && n->rel->kind == REL_VIEW && n->rel->parent == e)
          todo.push_back(n->rel->child);
  }
}

// Applies the edited list to the model. The order matters: first the rows that cannot stay are
// dropped, then missing columns are deleted, and last the remaining rows are applied in list
// order, so positions are counted over the final set. members are the index member rows, some of
// which refer to rows of this list.
void TableMergeTblCols(EntityRecord* table, UdsTable* list, ColDoms*, UdsTable* members,
                       UdsTable* groups, int logical) {
  if (!table || !list) return;
  HWND window = kvo_current_window();
  DbmsId dbms = KelvoGetDBMS(window);
  int migration = logical ? kMigrateLogical : kMigratePhysical;
  bool physical = physical_order(window);
  bool view = table->kind == ENT_VIEW;
  if (view) ColDomsRemoveViewColRef(ColDomsGet(window));
  if (physical) EntSortAttributes(table, 2, true);

  // A column that migrated from a key column of its own table stays only while its source
  // row is listed and in the key.
  std::vector<UdsRow> dropped;
  // The rows are collected here and deleted afterwards, so the list does not change while it is
  // being walked.
  each_row(list, [&](UdsRow row) {
    auto source_row = reinterpret_cast<UdsRow>(row[TC_RECURSIVE_SOURCE]);
    if (!source_row || !row_att(row)) return;
    // Membership is tested first because the source row may have been deleted in the editor; its
    // key flag may be read only if it is still listed.
    if (row_in_list(list, source_row) && source_row[TC_IN_KEY]) return;
    dropped.push_back(row);
  });
  for (UdsRow row : dropped) {
    // The attribute gets its own set back and the index members let go of the row before the row
    // is deleted. With its group gone as well, the deletion pass below does not pick the attribute
    // up.
    ColumnEditCommit(row_att(row), table);
    IndexOrdersRemoveScratchRowRef(members, row);
    if (UdsRow group = ColGroupsFindByAtt(groups, row_att(row)))
      uds_delete_row_handle(groups, group);
    uds_delete_row_handle(list, row);
  }

  // Columns no row stands for any more go with their copies.
  std::vector<AttributeRecord*> removed;
  // The groups still name the columns that were loaded, so a group whose listed attribute has no
  // row any more marks a column removed in the editor.
  each_row(groups, [&](UdsRow group) {
    AttributeRecord* first = ColGroupNthAtt(group, 0);
    if (first && !TblColsFindOrigTblCol(list, first) &&
        std::find(removed.begin(), removed.end(), first) == removed.end())
      removed.push_back(first);
  });
  for (AttributeRecord* a : removed) {
    // The model's set goes back first, so the attribute is not deleted while it still points into
    // the scratch sets.
    ColumnEditCommit(a, table);
    // Its group goes first: a record made later at the freed address must not find it.
    if (UdsRow group = ColGroupsFindByFirstAtt(groups, a)) uds_delete_row_handle(groups, group);
    kvoDeleteEA(window, table, a);
  }

  int position = 0;
  each_row(list, [&](UdsRow row) {
    AttributeRecord* a = row_att(row);
    if (a) {
      // The key flag of the row is what the user wants, and AttGetIsPK is what the model has. The
      // key changes only where the two differ.
      if (AttGetIsPK(a, table) && !row[TC_IN_KEY])
        AttDemoteCascade(table, a, true);
      else if (!AttGetIsPK(a, table) && row[TC_IN_KEY])
        AttPromoteToKey(table, a);
    } else {
      // Always a new record: a name the editor let through twice never takes over the
      // column that has it already.
      ColDom* set = row_set(row);
      ColDomExpandCtx context;
      // There is no attribute yet, so the name is expanded from the scratch set alone.
      set_expand_context(&context, nullptr, table, dbms, set);
      hstring name = ColDomGetAttName(set, &context);
      a = AttInsertByName(table, name ? name : "",
                          view             ? KEY_VIEW_COLUMN
                          : row[TC_IN_KEY] ? KEY_PRIMARY
                                           : KEY_NON_KEY,
                          -1, nullptr, false);
      mem_free(name);
      if (!a) return;  // not made: its position is not counted
      // The set the new record came with is replaced by the edited one. The ColumnEditCommit below
      // finds no saved set in it and moves the values into a lasting one.
      drop_own_set(a, table);
      if (set) set->owner = a;
      install_set(a, set);
      row[TC_ATT] = reinterpret_cast<UdsValue>(a);
      if (!view) {
        // Index members chosen before the column existed point at its list row; now they can be
        // given the real attribute.
        each_row(members, [&](UdsRow member) {
          if (reinterpret_cast<UdsRow>(member[IM_LINK]) == row)
            member[IM_COLUMN] = reinterpret_cast<UdsValue>(a);
        });
        AttSetDefaultNullOption(a, a, table, row[TC_IN_KEY] != 0);
      }
    }
    // The position in the list becomes the order at the edited level alone; the order of the other
    // level is left as it is.
    AttSetPosition(a, physical ? 2 : 1, position++);
    ColumnEditCommit(a, table);
    if (!view && !logical && row[TC_COMMENT_IS_DEF]) {
      // A comment typed over one that followed the definition becomes the definition; the
      // marker itself, left as it was, is no definition and stays.
      ColDom* own = AttGetOwnColDom(a);
      intptr_t comment = 0;
      if (own && ColDomFindLocalValue(own, CDT_COMMENT, &comment) && comment &&
          std::strcmp(reinterpret_cast<const char*>(comment), kCommentFollowsDefinition) != 0) {
        // The text lives in the local comment value, so the definition takes it before that value
        // is detached.
        AttSetDef(a, reinterpret_cast<const char*>(comment));
        ColDomValueDetach(own, CDT_COMMENT);
      }
    }
    // Leaves this row and goes on with the next. A column not present at the edited level has its
    // position and properties stored by now, but passes nothing on to copies or child tables.
    if (logical ? !AttributeIsLogical(a, table) : !ColumnIsPhysical(a, table)) return;
    // Written just when the answer differs from the model, so an untouched column does not get a
    // null option of its own.
    if (logical && (row[TC_REQUIRED] != 0) != AttGetIsRequired(a, table))
      ColDomSetNullOption(
          AttGetOrCreateLocalColDom(a, table),
          static_cast<int32_t>(NullOptionToFlags(dbms, row[TC_REQUIRED] ? 1 : 0, 0, 0)), 1);
    // Runs after the commit and the null option, so the copies receive the final values. The key
    // migration follows and gets the old name, since the column may have been renamed.
    ColGroupCopyToUnified(groups, a, table, logical);
    if (AttGetIsPK(a, table))
      KeyMigrateAtt(table, a, a, migration, cell_ptr<const char>(row, TC_KEY_NAME));
  });

  // Both orders are brought up to date, and the logical one comes last because the attributes are
  // to be left in it.
  if (physical) EntSortAttributes(table, 2, false);
  EntSortAttributes(table, 1, true);
  table->change |= kBoxChanged;
  TableMarkDependentViews(table);
}

// Works from the groups and not from the list, because the editor may have removed rows whose
// attributes still need their saved set back. The scratch sets are read here, so they must still
// exist and may be discarded only afterwards.
void TableRollbackTblCols(EntityRecord* table, UdsTable*, ColDoms*, UdsTable* groups) {
  if (!table) return;
  HWND window = kvo_current_window();
  if (table->kind == ENT_VIEW) ColDomsRemoveViewColRef(ColDomsGet(window));
  each_row(groups, [&](UdsRow group) {
    AttributeRecord* a = ColGroupNthAtt(group, 0);
    ColDom* current = a ? AttGetOrCreateLocalColDom(a, table) : nullptr;
    auto* saved = current ? reinterpret_cast<ColDom*>(current->scratch) : nullptr;
    // No saved set means that this attribute is not on a scratch copy, so it is left alone.
    if (!saved) return;
    saved->scratch = 0;
    // The scratch set gives up the attribute, which goes back to its saved set with the edited
    // values left behind.
    current->owner = nullptr;
    install_set(a, saved);
  });
}
