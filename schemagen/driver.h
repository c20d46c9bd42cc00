// The generation driver: picks the objects (every table and view in dependency order, or
// the caller's list), walks them in the fixed order of sections, lets the statement
// writers append commands and after each object flushes the list into the script file,
// to the caller's callback, or keeps it for the caller.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"

struct EntityRecord;
struct SchemaCommands;
struct SchemaScriptFile;

// Modes of a run.
enum : int { kSchemaModeGenerate = 6000, kSchemaModeReport = 4002 };

// The per-run copy of the key, index, comment, drop and order options.
struct SchemaGenFlags {
  int16_t primary_keys;
  int16_t foreign_keys;
  int16_t pk_index;
  int16_t ak_index;
  int16_t spare_index;
  int16_t comments;
  int16_t drop_table;
  int16_t drop_indexes;
  int16_t pk_in_create;
  int16_t fk_in_create;
  int16_t physical_order;
  uint32_t triggers;
  uint32_t procedures;
};

// Called with the commands collected since the last flush; 0 stops the run. The list is
// deleted after the call.
typedef int16_t (*SchemaGenCallback)(int zero, void* context, SchemaCommands* list);

// Whether the comments option holds for the DBMS (never INFORMIX, Paradox, InterBase,
// SYBASE, SQL Server, nor Progress in SQL mode).
bool SchemaCommentsOn(DbmsId dbms);
// Resolves the key-inside options for the DBMS and fills the record.
void SchemaGenFlagsLoad(SchemaGenFlags* flags, DbmsId dbms);

// With a file writes the pending text (when given) or every command (freed); with a
// callback stores its answer in *go and empties the list (SchemaCommandsDrain); with
// neither keeps the list.
void SchemaCommandsFlush(SchemaCommands* list, SchemaScriptFile* file, int16_t* go,
                         SchemaGenCallback callback, void* context, hstring* pending);

// The whole run; see the definition for the arguments. The joined script when neither a
// file, a callback nor an out list is given, else null.
hstring SchemaGenerate(SchemaScriptFile* file, int16_t lf, int mode, const char* report_arg,
                       HandleList* entities, SchemaGenCallback callback, void* context,
                       SchemaCommands* out, SchemaCommands* fk_list, SchemaCommands* trigger_list,
                       SchemaCommands* procedure_list);
// A streaming run over the entity list for a schema run; 1.
int SchemaGenEntityListRun(HandleList* entities, SchemaGenCallback callback, void* context);

// All statements of one table into the main and deferred lists.
void SchemaGenTable(EntityRecord* table, intptr_t table_handle, const SchemaGenFlags* flags,
                    DbmsId dbms, int16_t lf, SchemaCommands* main, SchemaCommands* deferred);
// DROP, CREATE, comments, labels and indexes of one table.
void SchemaGenTableBody(EntityRecord* table, intptr_t table_handle, int16_t lf,
                        const SchemaGenFlags* flags, DbmsId dbms, SchemaCommands* list);
