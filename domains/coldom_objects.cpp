// Users of model-wide objects among the property sets, by property id: the usage test and
// text that editors show before deleting an object, and the forgetting of an object in
// every set once it is deleted.
#include "domains/coldom_objects.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "state/current_window.h"

namespace {

enum : int { kResDomainWord = 2209, kResColumnWord = 2377 };

bool holds(const ColDom* set, int32_t id, intptr_t object) {
  intptr_t value = 0;
  return set->values && ColDomValuesFindRow(set->values, id, &value) && value == object;
}

// The usage text of one set: the column of a column's own set, else the domain's name.
hstring usage_text(const ColDom* set, const EntityRecord* entity) {
  hstring text = nullptr;
  if (set->kind == COLDOM_LOCAL) {
    text = kvostr_dup(res_string(kResColumnWord) ? res_string(kResColumnWord) : "");
    if (set->owner && entity && entity->kind != ENT_VIEW) {
      text = kvostr_append(text, " ");
      text = AttAppendColumnName(static_cast<const AttributeRecord*>(set->owner), text,
                                 KelvoGetDBMS(kvo_current_window()), false, 0, nullptr, entity);
    }
    return text;
  }
  text = kvostr_dup(res_string(kResDomainWord) ? res_string(kResDomainWord) : "");
  intptr_t name = 0;
  if (set->values) ColDomValuesFindRow(set->values, CDT_DOMAIN_NAME, &name);
  text = kvostr_append(text, " ");
  return kvostr_append_quoted(text, name ? reinterpret_cast<const char*>(name) : "", '\'', 0);
}

// Calls fn (table, entity or null) for the diagram's table and each real table's own.
template <class Fn>
void for_each_table(HWND window, Fn fn) {
  if (ColDoms* diagram = ColDomsGetIfAny(window))
    if (!fn(diagram, static_cast<EntityRecord*>(nullptr))) return;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (EntIsRealEntity(e))
      if (ColDoms* own = TableGetColDomsIfAny(e))
        if (!fn(own, e)) return;
}

int find_user(ColDoms* table, int32_t id, intptr_t object, hstring* text,
              const EntityRecord* entity) {
  if (text) *text = nullptr;
  if (!table || !object) return 0;
  ColDom* found = nullptr;
  ColDomsForEach(table, [&](ColDom* set) {
    if (!holds(set, id, object)) return true;
    found = set;
    return false;
  });
  if (found && text) *text = usage_text(found, entity);
  return found ? 1 : 0;
}

}  // namespace

int ColDomsFindObjectUser(ColDoms* table, int32_t id, intptr_t object, hstring* text) {
  return find_user(table, id, object, text, nullptr);
}

int ColDomsObjectIsUsed(intptr_t object, hstring* text, int32_t id) {
  if (text) *text = nullptr;
  int used = 0;
  for_each_table(kvo_current_window(), [&](ColDoms* table, EntityRecord* entity) {
    used = find_user(table, id, object, text, entity);
    return !used;
  });
  return used;
}

int ColDomsDefaultIsUsed(intptr_t object, hstring* text) {
  return ColDomsObjectIsUsed(object, text, 4) || ColDomsObjectIsUsed(object, text, 1013);
}

int ColDomsObjectUsers(HWND window, intptr_t object, int32_t id, hstring* text) {
  int count = 0;
  if (!object) return 0;
  for_each_table(window, [&](ColDoms* table, EntityRecord* entity) {
    ColDomsForEach(table, [&](ColDom* set) {
      if (!holds(set, id, object)) return true;
      ++count;
      if (text) {
        if (*text) *text = kvostr_append(*text, "\n");
        hstring one = usage_text(set, entity);
        *text = kvostr_append(*text, one ? one : "");
        mem_free(one);
      }
      return true;
    });
    return true;
  });
  return count;
}

void ColDomsForgetObjectIn(HWND window, intptr_t object, int32_t id) {
  if (!object) return;
  for_each_table(window, [&](ColDoms* table, EntityRecord*) {
    ColDomsForEach(table, [&](ColDom* set) {
      if (holds(set, id, object)) ColDomValueDetach(set, id);
      return true;
    });
    return true;
  });
}

void ColDomsForgetObject(intptr_t object, int32_t id) {
  ColDomsForgetObjectIn(kvo_current_window(), object, id);
}

UdsTable* ColDomGetColumnReferences(int32_t id, intptr_t object, HWND window) {
  UdsTable* list = RefListCreate();
  if (!list || !object) return list;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e) || !TableIsPhysical(e)) continue;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (ColumnIsPhysical(a, e) &&
          ColDomGetHandle(AttGetColDom(a), id, nullptr, nullptr, nullptr) == object)
        RefListAdd(list, e, a);
  }
  RefListSortAtts(list, false, true);
  return list;
}

UdsTable* ColDomGetDomainReferences(int32_t id, intptr_t object, HWND window) {
  UdsTable* list = uds_new_handle_list();
  if (!list || !object) return list;
  DbmsId dbms = KelvoGetDBMS(window);
  std::vector<std::pair<std::string, ColDom*>> found;
  ColDomsForEach(ColDomsGetIfAny(window), [&](ColDom* set) {
    if (ColDomGetHandle(set, id, nullptr, nullptr, nullptr) != object) return true;
    int is_copy = 0;
    hstring name = ColDomGetDomainPhysicalName(set, dbms, nullptr, &is_copy);
    std::string key = name ? name : "";
    if (is_copy) mem_free(name);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    found.emplace_back(key, set);
    return true;
  });
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : found)
    uds_handle_list_add(list, reinterpret_cast<UdsValue>(entry.second));
  return list;
}
