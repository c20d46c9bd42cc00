// The synonyms of a table: the synonym table of the table record (name, physical
// properties, editing link, repository id, property values), its edits, and the CREATE,
// COMMENT and DROP statements of the targets that have synonyms.
#pragma once

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/synonyms.h"
#include "model/model_records.h"

struct SchemaCommands;
struct UdsStream;

enum : int { SYN_NAME = 0, SYN_EPPS = 1, SYN_LINK = 2, SYN_QBID = 3, SYN_UDPS = 4, SYN_NCOLS = 5 };

// Red Brick, ORACLE, INFORMIX, SQLBase, DB2 and DB2/CS write synonym statements.
bool SynonymsSupported(DbmsId dbms);
// The layout of a synonym table (types, widths, column operations), also the install
// step of the stream reader.
void SynonymUdsSetLayout(UdsTable* t);
UdsTable* SynonymsCreate(void);
void SynonymsDestroy(UdsTable* synonyms);
UdsRow SynonymsFindByName(UdsTable* synonyms, const char* name);
void RelClearSynonymRefs(UdsRow synonym);
// The stream form: the self-describing table with the synonym layout. The reader answers
// null for a stream without columns, and null with the stream failed for any damage; a
// table of another shape also sets *refused when given.
int SynonymsWrite(UdsTable* synonyms, UdsStream* s);
UdsTable* SynonymsRead(UdsStream* s, bool* refused = nullptr);
// The synonym table that holds a relationship's parent-side synonym: the parent's, for a
// subtype symbol its generic parent's.
UdsTable* RelParentSynonymTable(const RelationshipRecord* rel);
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
