// Keys of a table: the primary key inside CREATE TABLE or as ALTER TABLE ... ADD, the
// alternate keys as UNIQUE constraints, the foreign keys with their referential actions,
// the SQL Server and SYBASE registrations and bindings, and the matching of foreign-key
// columns with the parent's primary-key columns.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"

struct AttributeRecord;
struct EntityRecord;
struct RelationshipRecord;
struct SchemaCommand;
struct SchemaCommands;

// Context kinds of the key writers: 5 is DDL.
enum : int { kSchemaContextDdl = 5 };

// True for the DBMSs whose key clauses name columns in SQL.
bool SchemaHasSqlKeyClauses(DbmsId dbms);
// The word after ALTER TABLE: none for SQLBase, "ADD CONSTRAINT " for INFORMIX and Rdb,
// "ADD " for the rest.
const char* SchemaAddKeyword(DbmsId dbms);

hstring SchemaAppendPKClause(hstring text, EntityRecord* table, DbmsId dbms, bool indent,
                             bool inside_create);
hstring SchemaAppendUniqueClauses(hstring text, EntityRecord* table, DbmsId dbms);
hstring SchemaAppendKeyColumns(hstring text, EntityRecord* table, const char* separator,
                               DbmsId dbms, int context);

// Calls pair(parent column, child column, index, dbms, data) for each matched pair, in the
// order of the parent's primary-key columns.
typedef void (*SchemaFKPairFn)(AttributeRecord* parent, AttributeRecord* child, int index,
                               DbmsId dbms, void* data);
void SchemaForEachFKPair(RelationshipRecord* rel, EntityRecord* child, SchemaFKPairFn pair,
                         void* data);
hstring SchemaAppendFKColumns(RelationshipRecord* rel, EntityRecord* child, hstring text,
                              DbmsId dbms, bool column_names, const char* separator);
int RelHasPhysicalFKColumns(RelationshipRecord* rel, EntityRecord* child, DbmsId dbms);
hstring SchemaAppendReferences(hstring text, RelationshipRecord* rel, DbmsId dbms, int context);
hstring SchemaAppendRIActions(hstring text, const RelationshipRecord* rel, DbmsId dbms,
                              int context);
hstring SchemaAppendFKClause(hstring text, RelationshipRecord* rel, EntityRecord* child,
                             const char* first_separator, const char* column_separator,
                             bool with_rules, DbmsId dbms, int context, bool indent);
// The foreign-key clauses of the table as child; with a list each is a type-11 command,
// else they go into text.
hstring SchemaAppendFKClauses(hstring text, EntityRecord* table, const char* separator, DbmsId dbms,
                              int context, SchemaCommands* list);

void SchemaAddPKStatement(EntityRecord* table, DbmsId dbms, SchemaCommands* list);
void SchemaAddFKStatement(RelationshipRecord* rel, EntityRecord* child, DbmsId dbms,
                          SchemaCommands* list);
void SchemaAddFKStatements(EntityRecord* table, DbmsId dbms, SchemaCommands* list);
// The separator of the registrations: "," and a line break and seven blanks.
hstring SchemaSpSeparator(void);
void SchemaAddSpPrimaryKey(EntityRecord* table, DbmsId dbms, const char* separator,
                           SchemaCommands* list);
void SchemaAddSpForeignKeys(EntityRecord* table, DbmsId dbms, const char* separator,
                            SchemaCommands* list);
void SchemaAddBindings(EntityRecord* table, DbmsId dbms, SchemaCommands* list);

// The physical primary-key columns, each name once, in list order.
int SchemaCountPKColumns(EntityRecord* table);
// Whether the table has one: the walk ends at the first.
bool SchemaHasPKColumns(EntityRecord* table);
// True when the table has physical columns migrated into it.
bool SchemaHasMigratedColumns(EntityRecord* table);
