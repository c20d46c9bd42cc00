// References to physical storage objects: kind-5 property rows of the object's DBMS and
// class whose value is its id. They are redirected to another object, deleted with the
// object, and renumbered when objects are pasted from another model. The model walk
// visits every real entity's table properties, its index rows' properties and every
// object's own properties; synonyms do not refer to objects here.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "companions/resources/resources.h"
#include "dbms/epp.h"
#include "dbms/epp_neighbours.h"
#include "dbms/physical_objects.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/win_msgbox.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "state/current_window.h"

namespace {

bool refers_to(const UdsRow row, const UdsRow object) {
  return row[EPP_COL_KIND] == EPP_OBJECT &&
         epp_system_equal(static_cast<int32_t>(row[EPP_COL_SYSTEM]),
                          static_cast<int32_t>(object[DPO_COL_DBMS])) &&
         row[EPP_COL_CLASS] == object[DPO_COL_CLASS] && row[EPP_COL_VALUE] == object[DPO_COL_ID];
}

// Calls fn(epps) for every property table of the model that may refer to an object.
template <class Fn>
void each_model_epps(HWND window, UdsTable* objects, Fn fn) {
  if (EntityRecord* root = DiagramEntityRoot(window)) {
    for (EntityRecord* e = root->next; e; e = e->next) {
      if (!EntIsRealEntity(e)) continue;
      fn(static_cast<UdsTable*>(e->epps));
      dpo_each_index_epps(
          e, [](void* context, UdsTable* epps) { (*static_cast<Fn*>(context))(epps); }, &fn);
    }
  }
  int n = uds_get_nslots(objects);
  for (int i = 0; objects && i < n; ++i)
    if (UdsRow row = uds_row_by_index(objects, i))
      fn(reinterpret_cast<UdsTable*>(row[DPO_COL_EPPS]));
}

// The index of value in a list ended by a negative entry; the end marker's index when
// it is absent.
int32_t id_list_index_of(int32_t value, const int32_t* list) {
  int32_t i = 0;
  while (list && list[i] >= 0 && list[i] != value) ++i;
  return i;
}
bool id_list_holds(int32_t value, const int32_t* list) {
  return list && list[id_list_index_of(value, list)] >= 0;
}
// Ids are computed wide so that a counter at the top of the range wraps, not overflows.
int32_t id_after(int32_t base, int32_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(offset));
}

int32_t id_holds_or_next(int32_t old_id, const int32_t* oldIds, int32_t base, int32_t listed,
                         int32_t* unlisted) {
  if (id_list_holds(old_id, oldIds)) return id_after(base, id_list_index_of(old_id, oldIds));
  return id_after(base, listed + (*unlisted)++);
}

}  // namespace

void epp_redirect_dpo_refs(UdsTable* epps, UdsRow from, UdsRow to) {
  if (!epps || !from || !to) return;
  int n = uds_get_nslots(epps);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(epps, i);
    if (!row) continue;
    if (epp_kind_is_nested(static_cast<int32_t>(row[EPP_COL_KIND]))) {
      epp_redirect_dpo_refs(reinterpret_cast<UdsTable*>(row[EPP_COL_VALUE]), from, to);
    } else if (refers_to(row, from)) {
      row[EPP_COL_CLASS] = to[DPO_COL_CLASS];
      row[EPP_COL_VALUE] = to[DPO_COL_ID];
    }
  }
}

void model_redirect_dpo_refs(HWND window, UdsTable* t, UdsRow from, UdsRow to) {
  if (!t || !from || !to) return;
  each_model_epps(window, t, [&](UdsTable* epps) { epp_redirect_dpo_refs(epps, from, to); });
}

void epp_delete_dpo_refs(UdsTable* epps, UdsRow object) {
  if (!epps || !object) return;
  int n = uds_get_nslots(epps);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(epps, i);
    if (!row) continue;
    if (epp_kind_is_nested(static_cast<int32_t>(row[EPP_COL_KIND])))
      epp_delete_dpo_refs(reinterpret_cast<UdsTable*>(row[EPP_COL_VALUE]), object);
    else if (refers_to(row, object))
      uds_delete_row_at(epps, i);
  }
}

void dpo_delete_with_refs(HWND window, UdsTable* t, UdsRow object) {
  if (!t || !object) return;
  each_model_epps(window, t, [&](UdsTable* epps) { epp_delete_dpo_refs(epps, object); });
  uds_delete_row_handle(t, object);
}

void epp_remap_dpo_ids(HWND window, UdsTable* epps, const int32_t* oldIds) {
  if (!epps) return;
  int32_t base = ModelNextDpoId(window);
  int n = uds_get_nslots(epps);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(epps, i);
    if (!row) continue;
    if (epp_kind_is_nested(static_cast<int32_t>(row[EPP_COL_KIND])))
      epp_remap_dpo_ids(window, reinterpret_cast<UdsTable*>(row[EPP_COL_VALUE]), oldIds);
    else if (row[EPP_COL_KIND] == EPP_OBJECT) {
      // A reference to an object that did not come with the paste keeps its id: the end
      // marker's index would make it name the next object the model creates.
      auto old_id = static_cast<int32_t>(row[EPP_COL_VALUE]);
      if (id_list_holds(old_id, oldIds))
        row[EPP_COL_VALUE] = id_after(base, id_list_index_of(old_id, oldIds));
    }
  }
}

int dpo_ask_replace(HWND window, int* answer) {
  if (answer && *answer) return *answer;
  char text[51] = "";
  LoadString(res_module(), 2469, text, sizeof text);
  int result = KelvoMessageBox(window, text, "Kelvo", MB_YESNO | MB_ICONQUESTION);
  if (result != IDYES) result = IDNO;
  if (answer) *answer = result;
  return result;
}

void dpo_merge_pasted(HWND window, UdsTable* pasted, const int32_t* oldIds) {
  UdsTable* model = dpo_model_table();
  if (!pasted) return;
  int32_t base = ModelNextDpoId(window);
  int32_t listed = id_list_index_of(-1, oldIds);  // the end marker's index
  int32_t unlisted = 0;
  int answer = 0;
  int n = uds_get_nslots(pasted);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(pasted, i);
    if (!row) continue;
    // Objects missing from the list get ids after the listed ones, one each, so that no
    // two pasted objects share an id.
    int32_t old_id = static_cast<int32_t>(row[DPO_COL_ID]);
    row[DPO_COL_ID] = id_holds_or_next(old_id, oldIds, base, listed, &unlisted);
    epp_remap_dpo_ids(window, reinterpret_cast<UdsTable*>(row[DPO_COL_EPPS]), oldIds);
    UdsRow same = model ? epp_dpo_find_by_name(model, static_cast<int32_t>(row[DPO_COL_DBMS]),
                                               static_cast<int32_t>(row[DPO_COL_CLASS]),
                                               reinterpret_cast<const char*>(row[DPO_COL_NAME]))
                        : nullptr;
    bool insert = true;
    if (same) {
      model_redirect_dpo_refs(window, model, same, row);
      if (dpo_ask_replace(window, &answer) == IDYES) {
        uds_delete_row_handle(model, same);
      } else {
        same[DPO_COL_ID] = row[DPO_COL_ID];
        insert = false;
      }
    }
    // The row leaves the pasted table: into the model's, or freed.
    if (insert && model && uds_insert_row(model, row)) {
      uds_clear_slot(pasted, i);
    } else {
      uds_delete_row_at(pasted, i);
    }
  }
  uds_delete(pasted);
}

UdsRow epp_find_dpo_ref(UdsTable* epps, UdsRow object) {
  if (!epps || !object) return nullptr;
  int n = uds_get_nslots(epps);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(epps, i);
    if (row &&
        epp_system_equal(static_cast<int32_t>(row[EPP_COL_SYSTEM]),
                         static_cast<int32_t>(object[DPO_COL_DBMS])) &&
        row[EPP_COL_CLASS] == object[DPO_COL_CLASS] && row[EPP_COL_VALUE] == object[DPO_COL_ID])
      return row;
  }
  return nullptr;
}

UdsTable* DPOGetTableReferences(UdsRow object, HWND window) {
  std::vector<std::pair<std::string, EntityRecord*>> found;
  if (EntityRecord* root = object ? DiagramEntityRoot(window) : nullptr)
    for (EntityRecord* e = root->next; e; e = e->next) {
      if (!EntIsRealEntity(e) || !TableIsPhysical(e)) continue;
      if (!epp_find_dpo_ref(static_cast<UdsTable*>(e->epps), object)) continue;
      hstring name = TableGetName(e);
      found.emplace_back(name ? name : "", e);
      mem_free(name);
    }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return kvostr_icmp(a.first.c_str(), b.first.c_str()) < 0;
  });
  UdsTable* list = uds_new_handle_list();
  for (const auto& f : found) uds_handle_list_add(list, reinterpret_cast<UdsValue>(f.second));
  return list;
}

UdsTable* DPOGetIndexReferences(UdsRow object, HWND window) {
  UdsTable* list = RefListCreate();
  if (EntityRecord* root = object && list ? DiagramEntityRoot(window) : nullptr)
    for (EntityRecord* e = root->next; e; e = e->next) {
      if (!EntIsRealEntity(e) || !TableIsPhysical(e) || e->kind == ENT_VIEW) continue;
      if (!TableHasIndexes(e)) continue;
      UdsTable* indexes = EntIndexTable(e);
      int n = uds_get_nslots(indexes);
      for (int i = 0; i < n; ++i) {
        UdsRow index = uds_row_by_index(indexes, i);
        if (!index || (index[IX_FLAGS] & IXF_LOGICAL_ONLY)) continue;
        if (epp_find_dpo_ref(reinterpret_cast<UdsTable*>(index[IX_EPPS]), object))
          RefListAdd(list, e, index);
      }
    }
  // The pairs hold index rows: they are sorted by the indexes' physical names, by table.
  RefListSortIndexes(list, false, true);
  return list;
}

int32_t dbms_get_phys_ob_epp_id(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DB2:
      return 30;
    case DBMS_ORACLE:
      return 4;
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_INFORMIX:
    case DBMS_WATCOM:
      return 0;
    default:
      return -1;
  }
}

int32_t dbms_get_phys_ob_size_epp_id(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_ORACLE:
    case DBMS_INFORMIX:
    case DBMS_WATCOM:
      return 6;
    default:
      return -1;
  }
}

int32_t epp_first_dpo_prop(DbmsId dbms) {
  const EppDefinition* definition = epp_definition_of(dbms);
  for (int i = 0;; ++i) {
    const EppPropDesc* prop = epp_dlgprops_get_epps(definition, i);
    if (!prop) return -1;
    if (prop->kind == EPP_OBJECT) return prop->id;
  }
}
