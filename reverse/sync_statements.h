// What a synchronisation creates in the database after its action pass: the export
// list's tables through schema generation (their table, index, key and foreign-key
// statements, never a DROP), its stored procedures and its physical objects; and the
// host's hook around the action pass, in which it makes the diagram objects of what the
// actions imported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reverse/sync_context.h"

// Slot 16 of the table type: creates the export list's entities in the database; the
// number of them the database holds afterwards (tables counters 2 and 0 follow).
int32_t SyncTablesCreateExported(SyncContext* c);
// Slot 16 of the stored-procedure type: runs the export list's procedure texts; the number
// of procedures whose statement ran and left the procedure in the database.
int32_t ReRunProcedureStatements(SyncContext* c);
// The same for the physical objects of a DBMS-specific type (slot 19 of the type says
// whether each one was created).
int32_t ReRunPhysObjStatements(SyncContext* c);

// The options a creation of new tables turns off for its run, and their values meanwhile
// (every one 0): drops of any kind, triggers, procedures, views, synonyms, comments and
// storage objects.
const std::vector<int>& SyncCreateTablesOptionsOff();

// Which of the statements ran: true for each text whose statement did not fail, given the
// first lines of the statements that failed (a text's first line is its first non-blank
// line, trimmed).
std::vector<bool> SyncStatementsThatRan(const std::vector<std::string>& texts,
                                        const std::vector<std::string>& failed_first_lines);

// The host's hook around an action pass (phase 0 before the first action, phase 1 after
// the last, before the pass ends the import).
void SyncImportHookCall(HWND window, int phase);
