// Neighbouring services as they behave for an empty, undrawn model.
#include "model/model_hooks.h"

#include "domains/defaults.h"
#include "domains/rules.h"
#include "exchange/reports.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/physical.h"
#include "kelvo/reset.h"
#include "kelvo/reverse.h"
#include "kelvo/synchronise.h"
#include "kelvo/window_props.h"
#include "model/data_rules.h"
#include "model/data_sources.h"
#include "model/notes.h"
#include "state/current_window.h"
#include "templates/macro_tables.h"
#include "templates/procedure_templates.h"
#include "templates/trigger_templates.h"
#include "templates/triggers.h"

// stand-in: model
void ViewColsDeleteForSource(EntityRecord*, AttributeRecord*) {}
// stand-in: model
void ViewRemoveRelColumns(EntityRecord*, RelationshipRecord*) {}
// stand-in: model
void ViewRelMigrate(RelationshipRecord*) {}

// The table's physical properties, triggers, template attachments, index tables and
// synonyms go with it.
void EntFreeForeignTables(EntityRecord* entity) {
  if (!entity) return;
  EntFreeTemplateAttachments(entity);
  kvoClearTablePhysicalProps(nullptr, entity);
  TriggersDelete(static_cast<UdsTable*>(entity->triggers));
  entity->triggers = nullptr;
  uds_delete(static_cast<UdsTable*>(entity->index_table));
  uds_delete(static_cast<UdsTable*>(entity->index_member_table));
  entity->index_table = nullptr;
  entity->index_member_table = nullptr;
  IndexDeriveStateForget(entity);
  uds_delete(static_cast<UdsTable*>(entity->synonyms));
  entity->synonyms = nullptr;
  uds_delete(static_cast<UdsTable*>(entity->check_constraints));
  entity->check_constraints = nullptr;
  DataRuleBlockFree(entity);
}
// The relationship's trigger-purpose table goes with it, and (freed without the deletion
// path: one read and dropped) its note links.
void RelFreeForeignData(RelationshipRecord* rel) {
  RelTrgPurposesFree(rel);
  NoteLinksDeleteForObject(rel);
}
void EntAttachDefaultTemplates(EntityRecord* entity) {
  if (!entity) return;
  UdsTable* lists[2] = {SPTmplAttsDefaultForNewTable(), TppAttsDefaultForNewTable()};
  for (UdsTable*& list : lists)
    if (list && uds_get_nrows(list) == 0) {
      uds_delete(list);
      list = nullptr;
    }
  entity->sp_templates = lists[0];
  entity->script_templates = lists[1];
}
void ModelFreeForeignTables(HWND window) {
  dpo_uds_free(window);
  DefaultsFree(window);
  TrgTmplsFree(window);
  SPTmplsFree(window);
  TppTmplsFree(window);
  ValidRulesFree(window);
  TmplMacroTablesFree(window);
  ReportListsFree(window);
  DataRulesSet(window, nullptr);
  VksSourcesSet(window, nullptr);
  NoteLinksFree(window);
  NotesListFree(window);
  SynchTypeUdsDeleteFor(window);
}

// stand-in: connect
int JtrEventHandle(int, void*, void*, void*) { return 0; }
// stand-in: connect
bool JtrEventsObserved(void) { return false; }
namespace {
bool g_import_active = false;
void reset_import_active() { g_import_active = false; }
const KvoResetRegistrar kResetImport(&reset_import_active);
}  // namespace
// An import runs (its stop flag is down), or a caller has said so.
bool ModelImportActive(void) { return g_import_active || HasUserAborted() == 0; }
bool ModelImportSetActive(bool on) {
  bool was = g_import_active;
  g_import_active = on;
  return was;
}
// stand-in: exchange
bool KeyRemigrationActive(void) { return false; }

void KelvoOutOfMemory(long, const char*) {}

int ModelCurrentDbms(void) { return KelvoGetDBMS(kvo_current_window()); }

int ModelDbmsNameLength(int dbms, int kind) {
  int32_t length = dbms_type_length(dbms, kind);
  return length > 0 ? length : 0;
}
