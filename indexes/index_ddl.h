// Index statements of schema generation: CREATE INDEX (or the index clause inside CREATE
// TABLE), DROP INDEX, COMMENT ON INDEX, the Ingres MODIFY form and the index parts of a
// PRIMARY KEY constraint, for every target DBMS.
#pragma once

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "model/model_records.h"

struct SchemaCommands;

// The name written for the index: the fixed Access/Paradox primary-key name, the single
// Paradox member, none inside CREATE TABLE (but TERADATA 2 and later), else the derived
// name (the default "X<code><table>" when the name macro gives none). A new string or null.
hstring IndexDDLName(UdsRow index, DbmsId dbms, EntityRecord* table, bool standalone, bool primary);
// One index: without text a statement of its own added to the commands (type 5), with a
// text its clause appended to it. Returns the text (null only when there was none and the
// index has no physical member).
hstring IndexWriteDDL(UdsRow index, DbmsId dbms, EntityRecord* table, hstring text,
                      SchemaCommands* commands, int* xbase_flag, int mode);
// Every generated index of the kind prefix, in table order; mode 1 the clustered ones,
// mode 2 the others of the kind, any other mode all of the kind.
hstring IndexesAppendDDL(hstring text, EntityRecord* table, DbmsId dbms, const char* prefix,
                         SchemaCommands* commands, int* xbase_flag, int mode);
// A DROP INDEX statement (type 58) per generated index of the kind prefix.
void IndexesAppendDrop(EntityRecord* table, DbmsId dbms, const char* prefix,
                       SchemaCommands* commands);
// COMMENT ON INDEX (type 57); nothing without a comment, definition or name.
void IndexAppendComment(UdsRow index, DbmsId dbms, EntityRecord* table, SchemaCommands* commands,
                        bool standalone, bool primary);
hstring IndexIngresModify(hstring text, EntityRecord* table, DbmsId dbms);
// The physical properties of the index as a clause (phase 1 CREATE INDEX, 2 a PRIMARY KEY
// constraint); null when there are none.
hstring IndexEppClauseText(UdsRow index, DbmsId dbms, int phase, int indent);
// The sort-order text of the index; with descending_only null unless it begins with D/d.
const char* IndexInterBaseOrder(UdsRow index, bool descending_only);
hstring IndexSizeRowsClause(hstring text, UdsRow index);
hstring IndexPhysicalClause(UdsRow index, hstring text, DbmsId dbms, int phase);

// The primary-key constraint of CREATE TABLE.
hstring PKConstraintIndexName(EntityRecord* table, DbmsId dbms);
hstring PKConstraintNameClause(hstring text, EntityRecord* table, DbmsId dbms, int indent,
                               bool trailing_blank);
hstring PKNonClusteredClause(hstring text, EntityRecord* table, DbmsId dbms);
hstring PKPhysicalClause(hstring text, EntityRecord* table, DbmsId dbms);

// "ASC" or "DESC" for a stored sort order: DESC only for a text beginning with D or d.
const char* IndexSortKeyword(const char* stored);

// A plain description of the table's indexes whose kind code begins with the prefix (the
// indexes refreshed first), or of one index row: its name (for xBase its file name and
// " TAG " and the name), the unique and clustered words, a line break and the columns
// heading, the members' column names (separated by ", " for layout 2, else by line breaks,
// each with its NetWare SQL extras and, but for SQL Server and SYBASE, its sort order),
// and a line break. Returns the text.
hstring IndexSummaryText(hstring text, EntityRecord* table, DbmsId dbms, const char* prefix,
                         int layout);
hstring IndexSummaryText(hstring text, EntityRecord* table, DbmsId dbms, const char* prefix,
                         int layout, UdsRow row);

// The name callback of index statements: for Progress every "-" of the text becomes "_"
// (in place); other DBMSs leave it unchanged.
char* ProgressHyphenToUnderscore(char* text, DbmsId dbms);

// The Access Basic index writer of the schema script: begins an index definition (name or
// null), adds a field (descending non-zero for a descending one), ends the definition
// (primary before unique; ignore nulls only for a non-primary index).
void AccessIndexBegin(SchemaCommands* commands, const char* name, EntityRecord* table);
void AccessIndexAddField(SchemaCommands* commands, const char* column, int descending);
void AccessIndexEnd(SchemaCommands* commands, int clustered, int primary, int unique,
                    int ignore_nulls);
