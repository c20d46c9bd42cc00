// The DDL of single objects for companion tools: each call appends the commands of one
// object to the caller's command list, for the DBMS of the current diagram and under the
// current generation options, and a few readers of the lists for callers outside.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"

struct SchemaCommands;
struct SchemaCommand;

// The lists a whole-table call fills, as pointer-sized words: 7 the main list, 9 the
// foreign-key list, 10 the stored-procedure list, 11 the trigger list (each may be null
// but the main one).
enum {
  KVO_FRAGMENT_MAIN = 7,
  KVO_FRAGMENT_FK = 9,
  KVO_FRAGMENT_PROCEDURES = 10,
  KVO_FRAGMENT_TRIGGERS = 11,
  KVO_FRAGMENT_WORDS = 12
};
typedef intptr_t KvoFragmentLists[KVO_FRAGMENT_WORDS];

KVO_EXTERN_C_BEGIN
KVO_API DbmsId KVO_dbms_get(void);
KVO_API int32_t KVO_dbms_version(void);
// A new string: the column clause of the attribute, without line break or terminator.
KVO_API hstring KVO_GetColumnClause(EntityRecord* table, AttributeRecord* att);
// Every statement of one table: CREATE TABLE, keys, indexes and the rest in the main list,
// foreign keys, triggers and procedures in theirs; no DROP TABLE, no schema sections. The
// options it overrides are restored however the run ends. 1, or 0 for a missing argument.
KVO_API int KVO_AppendFullCreateTable(intptr_t* lists, EntityRecord* table, int synonyms);
KVO_API int KVO_AppendCreateTable(struct SchemaCommands* list, EntityRecord* table);
KVO_API int KVO_AppendAddPK(struct SchemaCommands* list, EntityRecord* table);
KVO_API int KVO_AppendCreateRelation(struct SchemaCommands* list, EntityRecord* child,
                                     RelationshipRecord* rel);
KVO_API int KVO_AppendCreateView(struct SchemaCommands* list, EntityRecord* view);
// A type-23 command with the code expanded as a stored-procedure template for the object.
KVO_API int KVO_AppendCreateStoredProc(struct SchemaCommands* list, const char* code,
                                       EntityRecord* object, intptr_t parameter);
// The synonym's statement and its comment.
KVO_API int KVO_AppendCreateSynonym(struct SchemaCommands* list, UdsRow synonym,
                                    EntityRecord* table);
// The index's statement (a Progress definition outside SQL mode).
KVO_API int KVO_AppendCreateIndex(struct SchemaCommands* list, EntityRecord* table, UdsRow index);
// The trigger row's statement when a row is given, else the table's RI trigger of the event.
KVO_API int KVO_AppendCreateTrigger(struct SchemaCommands* list, EntityRecord* table,
                                    UdsRow trigger_row, int32_t event, DbmsId dbms);
KVO_API int KVO_AppendCreateUdd(struct SchemaCommands* list, struct ColDom* set);
KVO_API int KVO_AppendCreateDefault(struct SchemaCommands* list, UdsRow default_row);
KVO_API int KVO_AppendCreateValidation(struct SchemaCommands* list, UdsRow rule);
// A physical storage object's statement from its class's built-in template; 0 when the
// DBMS has no such class.
KVO_API int KVO_AppendCreatePhyObj(struct SchemaCommands* list, UdsRow object);
KVO_API int KVO_AppendCreateSegment(struct SchemaCommands* list, UdsRow object);
KVO_API int KVO_AppendCreateDatabaseObj(struct SchemaCommands* list, UdsRow object);
KVO_API int KVO_AppendCreateRBSegment(struct SchemaCommands* list, UdsRow object);
KVO_API int KVO_AppendCreateTBSpace(struct SchemaCommands* list, UdsRow object);
KVO_API int KVO_AppendCreateDBSpace(struct SchemaCommands* list, UdsRow object);
KVO_API int KVO_AppendCreateStogroup(struct SchemaCommands* list, UdsRow object);
// The display-format insert of the client tool's catalogue for the row's first value (or
// for none without a row).
KVO_API int KVO_AppendCreatePBDisplayFormat(struct SchemaCommands* list, UdsRow format_row);
// Copies the name of the table's primary-key constraint, read from the current diagram's
// connected catalogue (INFORMIX by table id, at most 200 characters; InterBase by table
// name, at most 31), into buffer, which must hold it; nothing is copied when no name comes
// back. 1 when a name was copied.
KVO_API int KVO_GetPKConstraintName(char* buffer, const char* table_name, int32_t table_id);
KVO_API void SetGenerateCM(int flag);
// The database-synchronisation preference: 1 while bit 4096 of the diagram's preference
// word (window property 116) is clear; setting 0 sets the bit, anything else clears it.
KVO_API int KVO_prefs_get_db_synch_pb(void);
KVO_API void KVO_prefs_set_db_synch_pb(int value);

// ---- Command lists for callers outside ----
KVO_API struct SchemaCommands* kvoCommandsNew(void);
KVO_API void kvoCommandsDelete(struct SchemaCommands* list);
KVO_API int kvoCommandsCount(const struct SchemaCommands* list);
// The text of command i (borrowed) and its type; null past the end.
KVO_API const char* kvoCommandAt(const struct SchemaCommands* list, int i, uint32_t* type);
KVO_EXTERN_C_END
