// The statement writers of the target DBMS modules that the generic DDL writers hand
// objects to: the Access Basic writers, the CASE repository writers (repository kind 51)
// and the TERADATA writer that drops the foreign keys referring to a table; and the
// executors of the commands those writers fill. Until the target modules are present they
// write and run nothing.
#pragma once

#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "schemagen/command_list.h"

struct AttributeRecord;
struct EntityRecord;
struct SchemaCommand;
struct SchemaCommands;
struct ServerRecord;

// stand-in: targets
inline void AccessWriteDropTable(SchemaCommands* list, EntityRecord* table) {
  (void)list;
  (void)table;
}
// stand-in: targets
inline void AccessWriteTableComment(SchemaCommands* list, EntityRecord* table) {
  (void)list;
  (void)table;
}
// stand-in: targets
inline void AccessWriteColumnComment(SchemaCommands* list, EntityRecord* table,
                                     AttributeRecord* column) {
  (void)list;
  (void)table;
  (void)column;
}
// Adds an Access command (type 20) that runs the SQL text, taking the text over. Until
// the Access writer is there the statement is kept as the command's text, set apart from
// the next one by a blank line when a script file is written.
// stand-in: targets
inline void AccessAddSqlCommand(SchemaCommands* list, char* text) {
  SchemaCommandsAdd(list, SCT_ACCESS_HEADER_20,
                    kvostr_append_newline(kvostr_append_newline(text, " "), " "));
}
// stand-in: targets
inline void CaseGenDropTable(SchemaCommands* list, EntityRecord* table) {
  (void)list;
  (void)table;
}
// stand-in: targets
inline void CaseGenTableComment(SchemaCommands* list, EntityRecord* table) {
  (void)list;
  (void)table;
}
// stand-in: targets
inline void CaseGenColumnComment(SchemaCommands* list, EntityRecord* table,
                                 AttributeRecord* attribute) {
  (void)list;
  (void)table;
  (void)attribute;
}
// stand-in: targets
inline void TeradataDropReferencingKeys(EntityRecord* table, DbmsId dbms, SchemaCommands* list) {
  (void)table;
  (void)dbms;
  (void)list;
}
// Execute a command whose payload holds a CASE repository call or an Access statement;
// the payload is freed and cleared; 1 on success.
// stand-in: targets
inline int CaseExecCommandPayload(ServerRecord* connection, SchemaCommand* command) {
  (void)connection;
  (void)command;
  return 0;
}
// stand-in: targets
inline int AccessExecCommandPayload(ServerRecord* connection, SchemaCommand* command) {
  (void)connection;
  (void)command;
  return 0;
}
