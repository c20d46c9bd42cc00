// The list objects handed to outside callers: one per diagram (made by the caller), per
// entity or table, per attribute or column, per relationship, and per model object that
// several attributes share (an edit style, a rule, a display format, an initial value).
// Each embeds a property list. Items keep the window and the id of what they describe
// beside its record, and the handles (not the addresses) of the items they belong to, so
// that each use finds the record again in the window's model, and an owner freed first
// is noticed instead of read.
#pragma once

#include <cstdint>

#include "exchange/apilists/api_properties.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

class ApiSharedItem : public ApiPropObject {
 public:
  ApiSharedItem(int32_t kind, HWND window, intptr_t model_handle)
      : kind(kind), window(window), model_handle(model_handle) {
    register_as(kApiKindSharedItem);
  }
  int32_t kind;
  HWND window;
  intptr_t model_handle;
  ApiPropertyList properties;
};

// Owns its items.
class ApiSharedItemArray {
 public:
  ~ApiSharedItemArray() { items.DeleteAll(); }
  ApiSharedItem* Find(int32_t kind, HWND window, intptr_t model_handle) const;
  ApiPtrArray items{true};
};

class ApiDiagramItem : public ApiPropObject {
 public:
  explicit ApiDiagramItem(HWND window) : window(window) { register_as(kApiKindDiagramItem); }
  // The entity items of the array that names them, borrowed; searched by FindEntity.
  class ApiEntityItem* FindEntity(int32_t entity_id) const;
  ApiString text;
  HWND window;
  ApiPropertyList properties;
  ApiPtrArray entities{true};
  ApiSharedItemArray shared_items;
  ApiPtrArray second{true};
};

class ApiAttributeItem;

class ApiEntityItem : public ApiPropObject {
 public:
  ApiEntityItem(KvoApiObj diagram_item, HWND window, EntityRecord* entity)
      : diagram_item(diagram_item), window(window), entity(entity) {
    register_as(kApiKindEntityItem);
  }
  ~ApiEntityItem() override { attributes.DeleteAll(); }
  ApiAttributeItem* FindAttribute(int32_t id) const;
  ApiAttributeItem* FindAttributeByRoleName(const char* name) const;
  KvoApiObj diagram_item;
  HWND window;
  EntityRecord* entity;  // valid only while EntityNow finds it
  int32_t entity_id = 0;
  ApiPropertyList properties;
  ApiPtrArray attributes{true};  // owned
};

class ApiAttributeItem : public ApiPropObject {
 public:
  ApiAttributeItem(KvoApiObj entity_item, AttributeRecord* attribute)
      : entity_item(entity_item), attribute(attribute) {
    register_as(kApiKindAttributeItem);
  }
  KvoApiObj entity_item;
  AttributeRecord* attribute;  // valid only while AttributeNow finds it
  ApiPropertyList properties;
  int32_t built = 0;
  int32_t id = 0;  // the name id
};

class ApiRelationItem : public ApiPropObject {
 public:
  ApiRelationItem(HWND window, int32_t rel_id) : window(window), rel_id(rel_id) {
    register_as(kApiKindRelationItem);
  }
  ~ApiRelationItem() override {
    delete[] name_ids;
    delete[] names;
    delete[] base_names;
  }
  HWND window;
  int32_t rel_id;
  ApiPropertyList properties;
  ApiString* names = nullptr;
  ApiString* base_names = nullptr;
  int32_t* name_ids = nullptr;
  int32_t count = 0;
};

// The item's property list, null for an object without one.
ApiPropertyList* ApiItemProperties(ApiPropObject* item, ApiObjKind kind);

// The record of an item as the window's model holds it now; null when the window is no
// live diagram window or the record has been deleted since the item was built.
EntityRecord* ApiEntityNow(const ApiEntityItem* item);
AttributeRecord* ApiAttributeNow(const ApiAttributeItem* item, const ApiEntityItem* owner);
bool ApiDiagramWindow(HWND window);
