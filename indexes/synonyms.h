// The synonyms of a table: the synonym table of the table record (name, physical
// properties, editing link, repository id, property values), its edits, and the CREATE,
// COMMENT and DROP statements of the targets that have synonyms.
#pragma once

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "model/model_records.h"

struct SchemaCommands;

enum : int { SYN_NAME = 0, SYN_EPPS = 1, SYN_LINK = 2, SYN_QBID = 3, SYN_UDPS = 4, SYN_NCOLS = 5 };

// Red Brick, ORACLE, INFORMIX, SQLBase, DB2 and DB2/CS write synonym statements.
bool SynonymsSupported(DbmsId dbms);
UdsTable* SynonymsCreate(void);
UdsTable* TableGetSynonyms(EntityRecord* table, int create);
// Replaces the table's synonyms; relationships naming a row of the old table lose it.
void TableSetSynonyms(EntityRecord* table, UdsTable* synonyms);
const char* SynonymGetName(UdsRow row);
void SynonymSetName(UdsRow row, const char* name);
UdsTable* SynonymGetEpps(UdsRow row, int create);
UdsRow SynonymsNewSynonym(UdsTable* synonyms, const char* name);
UdsRow SynonymsFindByName(UdsTable* synonyms, const char* name);
// Clears the relationships' references to the row, then deletes it.
void SynonymsDeleteSynonym(UdsTable* synonyms, UdsRow row);
void SynonymsDeleteSynonymByName(UdsTable* synonyms, const char* name);
void RelClearSynonymRefs(UdsRow synonym);
// The name made legal for the DBMS (name kind 0, no quotes): a new string.
hstring SynonymLegalName(UdsRow row, DbmsId dbms);
// A relationship's parent synonym: null, or a synonym of the parent table (else 0).
int RelAttachParentSynonym(RelationshipRecord* rel, UdsRow synonym);

void SynonymAppendCreate(UdsRow synonym, DbmsId dbms, SchemaCommands* commands,
                         EntityRecord* table);
void SynonymAppendComment(UdsRow synonym, DbmsId dbms, SchemaCommands* commands,
                          EntityRecord* table);
void SynonymAppendDrop(UdsRow synonym, DbmsId dbms, SchemaCommands* commands, EntityRecord* table);
void TableSynonymsAppendCreate(EntityRecord* table, DbmsId dbms, SchemaCommands* commands);
void TableSynonymsAppendDrop(EntityRecord* table, DbmsId dbms, SchemaCommands* commands);
