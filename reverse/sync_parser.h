// What the action pass of a synchronisation asks of the import around its actions: the DDL
// parser started with no stream and ended after the pass (object texts that the imported
// tables carry go through it), the import's end steps and the staged templates of the
// table a per-table pass worked on.
#pragma once

#include "reverse/import_log.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_script.h"

struct EntityRecord;

// Starts the DDL parser without a stream, for the texts of the objects the pass imports.
inline void SyncParserStart() { sqlimpor_init(nullptr); }
// Ends the DDL parser started by SyncParserStart.
inline void SyncParserEnd() { sqlimpor_done(); }

// The import's operation code for the pass's progress and stop question.
inline void ImportSetOperation(int operation) { import_state().statusOperation = operation; }
// The import-running flag of the pass; the import keeps none of its own.
inline void ImportSetRunning(int) {}
inline void sql_import_reset_counter() { import_state().position = 0; }
// Attaches the stored-procedure templates and pre/post scripts the import staged for the
// table.
void ImportAttachStagedTemplates(EntityRecord* entity);

// The end of an action pass that imported columns: the first such table's physical key
// columns migrated again to its children.
void SyncMigrateTableKeys(EntityRecord* table);
