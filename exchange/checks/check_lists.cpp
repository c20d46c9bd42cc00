// The window test, result tables, name keys and the sort the model checks share.
#include "exchange/checks/check_lists.h"

#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "kelvo/render.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace kvo_checks {

bool CheckWindow(HWND window) {
  return DiagramPropsOwned(window) && DiagramEntityRoot(window) && DiagramRelRoot(window);
}

MarksCleared::~MarksCleared() {
  if (entity_) EntClearAttMarks(entity_);
}

void SortEntries(std::vector<Entry>* entries) {
  std::stable_sort(entries->begin(), entries->end(), [](const Entry& a, const Entry& b) {
    int r = kvostr_cmp(a.first, b.first, 1);
    if (r == 0) r = kvostr_cmp(a.second, b.second, 1);
    return r < 0;
  });
}

UdsTable* HandleListOf(const std::vector<Entry>& entries, int32_t grow_by) {
  UdsTable* list = uds_new_handle_list();
  if (!list) return nullptr;
  if (grow_by > 0) uds_set_grow_by(list, grow_by);
  for (const Entry& e : entries) {
    if (!uds_handle_list_add(list, reinterpret_cast<UdsValue>(e.object))) {
      uds_delete(list);
      return nullptr;
    }
  }
  return list;
}

UdsTable* RefListOf(const std::vector<Entry>& entries) {
  UdsTable* list = RefListCreate();
  if (!list) return nullptr;
  for (const Entry& e : entries) {
    if (!RefListAdd(list, e.owner, e.object)) {
      uds_delete(list);
      return nullptr;
    }
  }
  return list;
}

int32_t RelCountCounted(HWND window) {
  int32_t n = 0;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->kind == REL_IDENTIFYING || r->kind == REL_MANY_TO_MANY ||
        r->kind == REL_NON_IDENTIFYING || rel_is_subcat_child(r))
      ++n;
  }
  return n;
}

UdsTable* RelHandleListCreate(HWND window) {
  UdsTable* list = uds_new_handle_list();
  int32_t n = RelCountCounted(window);
  if (list && n > 0) uds_set_grow_by(list, n);
  return list;
}

Key EntityNameKey(const EntityRecord* entity, bool logical) {
  if (logical) return Key::Borrowed(EntGetName(entity));
  return Key::Made(TableGetName(entity));
}

Key AttributeNameKey(const AttributeRecord* att, const EntityRecord* entity, bool logical,
                     DbmsId dbms) {
  if (logical) return Key::Borrowed(AttNameRef(att));
  return Key::Made(kvoAttGetFieldName(att, dbms, entity));
}

Key RelationshipNameKey(const RelationshipRecord* rel, bool logical, int which) {
  switch (which) {
    case 1:
    case 2:
      if (logical)
        return Key::Borrowed(
            GetTextParamsStringHandle(which == 1 ? rel->phrase : rel->inverse_phrase));
      return Key::Made(RelGetPhysNameCopy(rel, KelvoGetDBMS(kvo_current_window()), 0));
    case 3:
      return EntityNameKey(kvoGetRelParent(rel), logical);
    case 4:
      return EntityNameKey(rel->child, logical);
    default:
      return Key{};
  }
}

bool EntityOfLevel(const EntityRecord* entity, bool logical) {
  return logical ? EntityIsLogical(entity) : TableIsPhysical(entity);
}

}  // namespace kvo_checks
