// Building a model by program: entities and relationships are created and removed without
// drawing, so that a model can be built without a visible diagram; the caller redraws
// when it is done. Keys migrate only when the caller asks (kvoMigrateKeys).
#include "kelvo/model.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model/rel_rules.h"
#include "model/relationship_record.h"

EntityRecord* kvoInsertEntity(HWND window, const char* name, int32_t kind, const RECT* rect,
                              int set_physical_name) {
  if (rect) {
    if (EntTypeIsSubtypeSymbol(kind))
      EntSetRequestedPosition(rect->left, rect->top);
    else
      EntSetRequestedPosition((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2);
  }
  EntityRecord* entity = EntCreate(window, kind, true, set_physical_name != 0);
  EntClearRequestedPosition();
  if (!entity) return nullptr;
  if (name) EntSetNameChecked(entity, name, set_physical_name != 0);
  EntRecalcSizeWithDC(entity, window, nullptr);
  return entity;
}

void kvoMoveEntity(HWND window, EntityRecord* entity, LONG x, LONG y) {
  if (!entity) return;
  // Sizing keeps a box's centre, so the box is sized first and then put with its computed
  // size at the corner; the second sizing lays out its relationships there.
  EntRecalcSizeWithDC(entity, window, nullptr);
  LONG width = entity->box.right - entity->box.left;
  LONG height = entity->box.bottom - entity->box.top;
  entity->box = {x, y, x + width, y + height};
  ModelIndexEntityBoxChanged(entity);
  EntRecalcSizeWithDC(entity, window, nullptr);
}

const char* kvoNameEntity(HWND, EntityRecord* entity, const char* name) {
  return EntSetNameChecked(entity, name, true);
}

void kvoDeleteEntity(HWND window, EntityRecord* entity) { EntityDelete(window, entity, true); }

RelationshipRecord* kvoInsertRelationship(HWND window, int32_t kind, EntityRecord* parent,
                                          EntityRecord* child, int interactive,
                                          int auto_transform) {
  if (!RelCanCreate(kind, parent, child, interactive != 0, true)) return nullptr;
  return RelCreate(window, nullptr, kind, parent, child, true, auto_transform != 0);
}

int kvoMigrateKeys(int32_t kind, EntityRecord* parent, EntityRecord* child) {
  if (!parent) return 0;
  auto_key_migrate(parent, child, kind, nullptr);
  return 1;
}

void kvoDeleteRelationship(HWND window, RelationshipRecord* rel) {
  RelationshipDelete(window, rel, true);
}
