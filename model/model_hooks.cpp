// Neighbouring services as they behave for an empty, undrawn model.
#include "model/model_hooks.h"

#include "kelvo/dbms.h"
#include "kelvo/physical.h"
#include "kelvo/window_props.h"
#include "state/current_window.h"
#include "templates/macro_tables.h"
#include "templates/triggers.h"

void ViewColsDeleteForSource(EntityRecord*, AttributeRecord*) {}
void ViewRemoveRelColumns(EntityRecord*, RelationshipRecord*) {}
void ViewRelMigrate(RelationshipRecord*) {}

void IndexMembersDeleteForColumn(EntityRecord*, AttributeRecord*) {}
void NoteLinksDeleteForObject(void*) {}
// The table's physical properties and triggers go with it.
void EntFreeForeignTables(EntityRecord* entity) {
  if (!entity) return;
  kvoClearTablePhysicalProps(nullptr, entity);
  TriggersDelete(static_cast<UdsTable*>(entity->triggers));
  entity->triggers = nullptr;
}
void RelFreeForeignData(RelationshipRecord*) {}
void ModelFreeForeignTables(HWND window) {
  dpo_uds_free(window);
  TmplMacroTablesFree(window);
}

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
