// Lookups over the entity and relationship lists.
#include "model/lookups.h"

#include "foundation/memory.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/model_text.h"

EntityRecord* DiagramEntityRoot(HWND window) {
  return reinterpret_cast<EntityRecord*>(GetWindowProp(window, WP_ENTITY_ROOT));
}

RelationshipRecord* DiagramRelRoot(HWND window) {
  return reinterpret_cast<RelationshipRecord*>(GetWindowProp(window, WP_REL_ROOT));
}

EntityRecord* DiagramFirstEntity(HWND window) {
  EntityRecord* root = DiagramEntityRoot(window);
  return root ? root->next : nullptr;
}

RelationshipRecord* DiagramFirstRel(HWND window) {
  RelationshipRecord* root = DiagramRelRoot(window);
  return root ? root->next : nullptr;
}

EntityRecord* find_entity_by_id(HWND window, int id, int mode, const char* text,
                                const char* owner) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    switch (mode) {
      case 1:
        if (e->catalogue_id == id) return e;
        break;
      case 2:
        if (text_equal_nocase(e->db_name, text) && text_equal_nocase(e->owner, owner)) return e;
        break;
      case 3: {
        hstring name = TableGetName(e);
        bool match = text_equal_nocase(name, text);
        mem_free(name);
        if (match) return e;
        break;
      }
      case 4:
        if ((e->repository_id ? e->repository_id : e->repository_id2) == id) return e;
        break;
      case 5:
        if (!(e->flags & ENTF_AUXILIARY) && text_equal_nocase(EntGetName(e), text)) return e;
        break;
      case 6:
      case 7: {
        hstring name = TableGetName(e);
        bool match = text_equal_nocase(name, text);
        mem_free(name);
        if (match && owner && e->owner && !text_equal_nocase(owner, e->owner)) match = false;
        if (match) return e;
        break;
      }
      default:
        if (e->id == id) return e;
        break;
    }
  }
  return nullptr;
}

EntityRecord* EntFindByName(HWND window, const char* name, int except_id) {
  if (!name) return nullptr;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (e->name_text && e->id != except_id && text_equal(EntGetName(e), name)) return e;
  return nullptr;
}

EntityRecord* EntFindPrev(HWND window, const EntityRecord* entity) {
  if (!entity) return nullptr;
  for (EntityRecord* e = DiagramEntityRoot(window); e; e = e->next)
    if (e->next == entity) return e;
  return nullptr;
}

int EntMaxId(HWND window) {
  int highest = 0;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (e->id > highest) highest = e->id;
  return highest;
}

RelationshipRecord* RelFindById(HWND window, int id) {
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
    if (r->id == id) return r;
  return nullptr;
}

RelationshipRecord* RelFindPrev(HWND window, const RelationshipRecord* rel) {
  if (!rel) return nullptr;
  for (RelationshipRecord* r = DiagramRelRoot(window); r; r = r->next)
    if (r->next == rel) return r;
  return nullptr;
}

RelationshipRecord* RelLast(HWND window) {
  RelationshipRecord* r = DiagramRelRoot(window);
  while (r && r->next) r = r->next;
  return r;
}

int RelMaxId(HWND window) {
  int highest = -1;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
    if (r->id > highest) highest = r->id;
  return highest;
}

RelationshipRecord* RelListFindById(const RelListHeader* list, int id) {
  if (!list) return nullptr;
  for (RelListNode* node = list->first; node; node = node->next)
    if (node->rel && node->rel->id == id) return node->rel;
  return nullptr;
}
