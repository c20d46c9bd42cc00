// Model checks on indexes: the indexes of a table that hold more member columns, or a
// longer key, than the target DBMS allows.
#include "exchange/checks/check_lists.h"
#include "foundation/handle_list.h"
#include "indexes/index_tables.h"
#include "kelvo/checks.h"
#include "kelvo/indexes.h"
#include "model/att_column.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "state/current_window.h"

using namespace kvo_checks;

namespace {

struct Kinds {
  bool pk, ak, ie, fk;
};

// What an index's physical members amount to against the limit.
typedef long (*MemberMeasure)(HandleList* members);

long member_count(HandleList* members) { return members->count; }

long key_length(HandleList* members) {
  long length = 0;
  for (int i = 0; i < members->count; ++i) {
    auto member = reinterpret_cast<UdsRow>(HandleListGetHandle(members, i));
    auto* column = member ? reinterpret_cast<AttributeRecord*>(member[IM_COLUMN]) : nullptr;
    if (column) length += ColumnGetLength(column, 1);
  }
  return length;
}

// Every generated index of the kinds asked, of every physical table, whose members exceed
// the limit; sorted by table name, then index name. Null without a limit.
UdsTable* scan_indexes(HWND window, long limit, Kinds kinds, MemberMeasure measure) {
  if (limit <= 0) return nullptr;
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  std::vector<Entry> entries;
  std::vector<Key> keys;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e)) continue;
    TableHasIndexes(e);
    UdsTable* indexes = EntIndexTable(e);
    if (!TableIsPhysical(e) || !indexes) continue;
    const char* owner_key = nullptr;
    int n = uds_get_nslots(indexes);
    for (int i = 0; i < n; ++i) {
      UdsRow row = uds_row_by_index(indexes, i);
      if (!row || !IndexPassesKindFilter(row, false, kinds.pk, kinds.ak, kinds.ie, kinds.fk))
        continue;
      HandleList* members = IndexGetIndexMembers(row, e, 0);
      if (!members) return nullptr;
      bool over = measure(members) > limit;
      HandleListDelete(members);
      mem_free(members);
      if (!over) continue;
      if (!owner_key) {
        keys.push_back(EntityNameKey(e, false));
        owner_key = keys.back().text;
      }
      keys.push_back(Key::Made(IndexGetName(row, 1, e, dbms, 0)));
      entries.push_back(Entry{row, e, owner_key, keys.back().text});
    }
  }
  SortEntries(&entries);
  return RefListOf(entries);
}

}  // namespace

UdsTable* DiagramGetIndexesWithTooManyCols(HWND window, DbmsId dbms, int include_pk, int include_ak,
                                           int include_ie, int include_if) {
  if (!CheckWindow(window)) return nullptr;
  Kinds kinds{include_pk != 0, include_ak != 0, include_ie != 0, include_if != 0};
  return scan_indexes(window, dbms_get_max_index_cols(dbms), kinds, &member_count);
}

UdsTable* DiagramGetIndexesThatExceedMaxLength(HWND window, DbmsId dbms, int include_pk,
                                               int include_ak, int include_ie, int include_if) {
  if (!CheckWindow(window)) return nullptr;
  Kinds kinds{include_pk != 0, include_ak != 0, include_ie != 0, include_if != 0};
  return scan_indexes(window, dbms_get_max_index_col_length(dbms), kinds, &key_length);
}
