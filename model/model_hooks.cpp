// Neighbouring services as they behave for an empty, undrawn model.
#include "model/model_hooks.h"

#include <initializer_list>

#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/physical.h"
#include "kelvo/window_props.h"
#include "state/current_window.h"

void EntRecalcBox(HWND, HDC, EntityRecord* entity) {
  // Without text metrics the box keeps the size stored in the record.
  if (entity) entity->flags |= ENTF_GEOMETRY;
}

void RelLayoutLabel(HDC, RelationshipRecord*, int) {}

void EntLayoutSubtypeTrees(HWND, RelationshipRecord*) {}

void EntClearDisplayFlag1(HWND, EntityRecord* entity, HDC) {
  if (!entity) return;
  entity->flags &= ~ENTF_CHANGING;
  for (RelListHeader* list : {entity->parent_rels, entity->child_rels})
    for (RelListNode* node = list ? list->first : nullptr; node; node = node->next)
      if (node->rel) node->rel->flags &= ~RELF_CHANGING;
}

void EntSetDisplayFlag(HWND, EntityRecord* entity, uint32_t bit, bool on, bool redraw) {
  if (!entity) return;
  if (on)
    entity->flags |= bit;
  else
    entity->flags &= ~bit;
  if (bit != ENTF_HIDDEN && !redraw) return;
  for (RelListHeader* list : {entity->parent_rels, entity->child_rels})
    for (RelListNode* node = list ? list->first : nullptr; node; node = node->next) {
      if (!node->rel) continue;
      if (on)
        node->rel->flags |= bit;
      else
        node->rel->flags &= ~bit;
    }
}

void DiagramInvalidateLogicalRect(HWND, const RECT*, bool) {}

POINT RectCenterBetween(const RECT& a, const RECT& b) {
  POINT p;
  p.x = ((a.left + a.right) / 2 + (b.left + b.right) / 2) / 2;
  p.y = ((a.top + a.bottom) / 2 + (b.top + b.bottom) / 2) / 2;
  return p;
}

void ViewColsDeleteForSource(EntityRecord*, AttributeRecord*) {}
void ViewRemoveRelColumns(EntityRecord*, RelationshipRecord*) {}
void ViewRelMigrate(RelationshipRecord*) {}

void NoteLinksDeleteForObject(void*) {}
// The table's physical properties and its index tables go with it.
void EntFreeForeignTables(EntityRecord* entity) {
  kvoClearTablePhysicalProps(nullptr, entity);
  if (!entity) return;
  uds_delete(static_cast<UdsTable*>(entity->index_table));
  uds_delete(static_cast<UdsTable*>(entity->index_member_table));
  entity->index_table = nullptr;
  entity->index_member_table = nullptr;
}
void RelFreeForeignData(RelationshipRecord*) {}
void ModelFreeForeignTables(HWND window) { dpo_uds_free(window); }

int JtrEventHandle(int, void*, void*, void*) { return 0; }
bool ModelImportActive(void) { return false; }
bool KeyRemigrationActive(void) { return false; }
bool DictImageBuilding(void) { return false; }

void KelvoOutOfMemory(long, const char*) {}

int ModelCurrentDbms(void) { return KelvoGetDBMS(kvo_current_window()); }

int ModelDbmsNameLength(int dbms, int kind) {
  int32_t length = dbms_type_length(dbms, kind);
  return length > 0 ? length : 0;
}
