// User-defined datatypes: a user domain flagged for generation as a datatype becomes
// "exec sp_addtype " (SQL Server, SYBASE), CREATE DOMAIN (Rdb, InterBase), CREATE DATATYPE
// (WATCOM) or CREATE DISTINCT TYPE (DB2/CS), with its comment; and the conversions by
// which older model files stored a column's user datatype.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "kelvo/win_types.h"

struct AttributeRecord;
struct ColDom;
struct ColDoms;
struct EntityRecord;
struct SchemaCommands;
struct UdsStream;
struct UdsTable;

// The user-datatype section of a run, in table order.
void SchemaCreateUdds(ColDoms* table, DbmsId dbms, SchemaCommands* list);
// One type-14 command.
void SchemaCreateUdd(ColDom* set, SchemaCommands* list, DbmsId dbms);
// The datatype's null option: "," for SQL Server and SYBASE, a blank and the text (in
// double quotes for SQL Server and SYBASE); nothing when the DBMS writes none.
hstring SchemaUddAppendNullOption(ColDom* set, hstring text, bool quote_null_text, DbmsId dbms);
// One type-34 command; nothing without a comment.
void SchemaCommentUdd(ColDom* set, SchemaCommands* list, DbmsId dbms);
// The DDL name: the domain's physical name made legal as a datatype name (new string).
hstring SchemaUddName(ColDom* set, DbmsId dbms);

// 1 when a set other than a local override has the logical name (exactly) and the
// datatype (ignoring case); *out gets it.
int UddFindDomain(ColDoms* table, const char* name, const char* datatype, ColDom** out);
// A new user domain under the default domain with the datatype and null option.
ColDom* UddCreateDomain(ColDoms* table, const char* name, const char* datatype, int null_option);
// "name:datatype" gives the attribute that user domain (found or created); a text without
// ":" becomes the datatype of the attribute's own set.
void AttSetDatatypeFromText(AttributeRecord* att, const char* text, EntityRecord* table);
// The physical (or logical) domain name followed by ":" (new string).
hstring UddGetLabelPrefix(ColDom* set, bool physical, DbmsId dbms);

// Reads a 16-bit index into the current diagram's property sets: the set, or null for -1,
// for an index no set has, and for a short stream.
ColDom* UddReadRef(UdsStream* stream);
// Reads the user-datatype table of older files (eight columns); null when the stream fails
// or the table has another shape.
UdsTable* UddReadOldTable(UdsStream* stream);
// Called after layout, synchronisation, file open and import; does nothing.
void ModelChangedStub(HWND window);
