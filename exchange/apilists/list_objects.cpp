// Lookups of the list objects and the checks that find an item's record again.
#include "exchange/apilists/list_objects.h"

#include "exchange/checks/check_lists.h"
#include "model/attribute.h"
#include "model/model_indexes.h"

// Finds list items by scanning their arrays past empty slots, and tests whether an item still
// matches the model. Items keep bare record pointers, so ApiAttributeNow goes through
// ApiEntityNow, and that through ApiDiagramWindow, before a record is handed out. A null result
// means the item must not be used to reach the model.
ApiSharedItem* ApiSharedItemArray::Find(int32_t kind, HWND window, intptr_t model_handle) const {
  for (int32_t i = 0; i < items.GetSize(); ++i) {
    auto* s = static_cast<ApiSharedItem*>(items.GetAt(i));
    if (s && s->kind == kind && s->window == window && s->model_handle == model_handle) return s;
  }
  return nullptr;
}

ApiEntityItem* ApiDiagramItem::FindEntity(int32_t entity_id) const {
  for (int32_t i = 0; i < entities.GetSize(); ++i) {
    auto* e = static_cast<ApiEntityItem*>(entities.GetAt(i));
    // The id alone is not enough: the entry's handle must also still have the entity item kind.
    if (e && ApiHandleKind(e->handle()) == kApiKindEntityItem && e->entity_id == entity_id)
      return e;
  }
  return nullptr;
}

ApiAttributeItem* ApiEntityItem::FindAttribute(int32_t id) const {
  for (int32_t i = 0; i < attributes.GetSize(); ++i) {
    auto* a = static_cast<ApiAttributeItem*>(attributes.GetAt(i));
    if (a && a->id == id) return a;
  }
  return nullptr;
}

ApiAttributeItem* ApiEntityItem::FindAttributeByRoleName(const char* name) const {
  for (int32_t i = 0; i < attributes.GetSize(); ++i) {
    auto* a = static_cast<ApiAttributeItem*>(attributes.GetAt(i));
    if (!a) continue;
    // Only own properties are searched; an attribute without a role name there is no match.
    ApiProperty* p = a->properties.FindOwn("ATTRIB_INFO", "ROLE_NAME");
    if (p && p->Text().Equals(name)) return a;
  }
  return nullptr;
}

ApiPropertyList* ApiItemProperties(ApiPropObject* item, ApiObjKind kind) {
  switch (kind) {
    case kApiKindDiagramItem:
      return &static_cast<ApiDiagramItem*>(item)->properties;
    case kApiKindEntityItem:
      return &static_cast<ApiEntityItem*>(item)->properties;
    case kApiKindAttributeItem:
      return &static_cast<ApiAttributeItem*>(item)->properties;
    case kApiKindRelationItem:
      return &static_cast<ApiRelationItem*>(item)->properties;
    case kApiKindSharedItem:
      return &static_cast<ApiSharedItem*>(item)->properties;
    default:
      // Kinds without a property list give null, which the caller has to expect.
      return nullptr;
  }
}

bool ApiDiagramWindow(HWND window) { return window && kvo_checks::CheckWindow(window); }

EntityRecord* ApiEntityNow(const ApiEntityItem* item) {
  if (!item || !ApiDiagramWindow(item->window)) return nullptr;
  EntityRecord* e = ModelIndexEntityById(item->window, item->entity_id);
  // The stored pointer is only compared, never followed; an id that now leads to another record
  // gives null.
  return e == item->entity ? e : nullptr;
}

AttributeRecord* ApiAttributeNow(const ApiAttributeItem* item, const ApiEntityItem* owner) {
  EntityRecord* e = ApiEntityNow(owner);
  if (!e || !item) return nullptr;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
    if (a == item->attribute)
      return a->name_item && a->name_item->name_id == item->id ? a : nullptr;
  return nullptr;
}
