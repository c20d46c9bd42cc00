// The synonyms as the host's dialogs and outside callers see them: the list and combo box
// fillers, and the queries that hand synonyms, a relationship's synonyms and a synonym's
// property values over in a runtime table.
#include "dbms/dbms_descriptor.h"
#include "dbms/epp.h"
#include "dbms/physical_lists.h"
#include "foundation/memory.h"
#include "indexes/synonyms.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "model/entity_access.h"
#include "state/current_window.h"

namespace {

// Columns of the caller's runtime table found once by name; -1 where it has none, and a
// value for a missing column is left out.
struct RtColumns {
  KvoRtTable* rt;
  int cols[4];
  // The order of the names fixes the order in which add() takes its values: the value at place 2
  // goes to the column whose name stood at place 2.
  RtColumns(KvoRtTable* table, const char* const (&names)[4]) : rt(table) {
    for (int i = 0; i < 4; ++i) cols[i] = kvoRtFindColumn(table, names[i]);
  }
  void add(const intptr_t (&values)[4]) const {
    int row = kvoRtAddRow(rt);
    // A negative row means that the row was not added, and the loop then writes nothing.
    for (int i = 0; row >= 0 && i < 4; ++i)
      if (cols[i] >= 0) kvoRtSetValue(rt, row, cols[i], values[i]);
  }
};

intptr_t text(const char* value) { return reinterpret_cast<intptr_t>(value); }

}  // namespace

void SynonymsDraw(HWND dialog, UdsTable* synonyms, int control, int selection, int combo,
                  int fill) {
  static const int kNameColumn[] = {SYN_NAME, UDS_COLS_END};
  DlgUdsRedraw(dialog, synonyms, kNameColumn, control, selection, fill, nullptr,
               static_cast<int16_t>(combo ? 1 : 0), nullptr, nullptr);
}

// The list is filled first and the table's name put in afterwards at index 0, so it stands above
// the synonyms. CB_INSERTSTRING does not sort, even in a combo box with the sort style. A null
// table still goes through the fill, with no synonyms.
void TableSynonymsFillCombo(EntityRecord* table, int with_table_name, HWND dialog, int control) {
  SynonymsDraw(dialog, TableGetSynonyms(table, 0), control, -1, 1, 1);
  if (!table || !with_table_name) return;
  hstring name = TableGetNameForDBMS(table, KelvoGetDBMS(kvo_current_window()));
  SendDlgItemMessage(dialog, control, CB_INSERTSTRING, 0,
                     reinterpret_cast<LPARAM>(name ? name : ""));
  mem_free(name);
}

int kvoGetTableSynonyms(HWND, EntityRecord* table, KvoRtTable* rt, intptr_t) {
  // The 0 keeps a query from creating a synonym table on a record that has none.
  UdsTable* synonyms = TableGetSynonyms(table, 0);
  if (rt && synonyms && uds_get_nrows(synonyms) > 0) {
    const RtColumns columns(rt, {"Name", "Public", "Kv1 Handle", "QB Id"});
    int n = uds_get_nslots(synonyms);
    // Deleted rows can leave empty slots, so the walk runs over slots and skips the null ones. The
    // row pointer itself is the handle the caller gets, good for as long as the row exists.
    for (int i = 0; i < n; ++i)
      if (UdsRow row = uds_row_by_index(synonyms, i))
        columns.add(
            {text(SynonymGetName(row)), 0, reinterpret_cast<intptr_t>(row), SynonymGetQBId(row)});
  }
  return kvoRtRowCount(rt);
}

int kvoGetRelSynonyms(HWND, RelationshipRecord* rel, KvoRtTable* rt) {
  if (!rel || !rt) return kvoRtRowCount(rt);
  const RtColumns columns(rt, {"Name", "System Name", "String", "Value Object"});
  const struct {
    const char* name;
    void* synonym;
  } ends[] = {{"Parent Synonym", rel->parent_synonym}, {"Child Synonym", rel->child_synonym}};
  // An end without a synonym adds no row: a relationship with just a child synonym gives one row,
  // named "Child Synonym".
  for (const auto& end : ends)
    if (end.synonym) columns.add({text(end.name), 0, 0, reinterpret_cast<intptr_t>(end.synonym)});
  return kvoRtRowCount(rt);
}

int kvoRelationshipAttachParentSynonym(HWND, RelationshipRecord* rel, UdsRow synonym) {
  return RelAttachParentSynonym(rel, synonym);
}

int kvoGetSynonymPhysicalProps(HWND, UdsRow synonym, KvoRtTable* rt, intptr_t) {
  if (UdsTable* properties = SynonymGetEpps(synonym, 0); properties && rt)
    physprop_values_to_list(properties, rt);
  return kvoRtRowCount(rt);
}

// Answers 1 once the value is stored and resolved, and 0 for a null table, an unknown DBMS name or
// a failure of either step.
int kvoSetSynonymPhysProp(UdsTable* properties, const char* dbms_name, const char* keyword,
                          const char* value) {
  if (!properties) return 0;
  DbmsId dbms = dbms_id_from_name(dbms_name);
  if (!dbms_id_is_valid(dbms)) return 0;
  // The value goes in untyped, as text. The resolve step that follows matches the row with the
  // property descriptions of its DBMS, so it has to come second.
  UdsRow row = epp_put_prop(properties, dbms, keyword, value, EPP_UNTYPED, nullptr, false, 0);
  return row && epp_row_resolve(properties, row, dbms, dbms_epps(dbms)) ? 1 : 0;
}
