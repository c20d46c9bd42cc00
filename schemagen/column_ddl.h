// CREATE TABLE of one table: the head, one clause per physical column, the key, unique
// and check clauses inside the parentheses and the table options after them; and the
// column pieces other writers reuse: the datatype text of a column, the null-option text
// of a DBMS and the width and decimals of a datatype.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"

struct AttributeRecord;
struct ColDom;
struct EntityRecord;
struct SchemaCommand;
struct SchemaCommands;
struct SchemaGenFlags;

// Buffer size of get_null_option_str, terminator included.
enum : int { kNullOptionTextSize = 96 };
// Column names in CREATE TABLE are padded to this width; the FoxPro flag column to 25.
enum : int { kColumnNameWidth = 20, kFlagColumnWidth = 25 };
// TERADATA below version 2 takes at most this many columns per statement.
enum : int { kTeradataColumnsPerStatement = 50 };

// The null-option text of the code for the DBMS's null style into buffer (at least
// kNullOptionTextSize bytes; empty when the style writes nothing). SQL Server above
// version 4 adds the set's identity arguments to IDENTITY. Returns buffer.
char* get_null_option_str(int code, DbmsId dbms, char* buffer, const ColDom* set);
// Appends separator and the text of the null option when there is one.
hstring AttAppendNullOption(const AttributeRecord* att, hstring text, int null_option,
                            const char* separator);
// 1 when the masked null option is neither 0 nor 4.
int NullOptionIsNotNull(int null_option, DbmsId dbms);
// The option bits of the DBMS's null style for a null-option choice: style 3 gives 4 when
// set, style 4 with identity 8, else 1 when set; the high word of the choice is kept.
uint32_t NullOptionToFlags(DbmsId dbms, int null_option, int spare, int identity);

// Width and decimals of "name(w[,d])"; with cut, the text is cut at "(". Without
// parentheses an xBase datatype takes its width from its first letter (D 8, L 1, M 10).
// A number beyond 32 bits, a missing ")" or another character after the digits fails.
// 1 on success, else 0.
int datatype_get_width_dec(char* datatype, int32_t* width, int32_t* decimals, DbmsId dbms, int cut);

// Appends the column's datatype in the DDL context (resource text 2267 when the set names
// none); with use_udd, a user-defined datatype's name instead. The spaced form puts a
// blank first.
hstring SchemaAppendColumnDatatype(hstring text, const AttributeRecord* att, DbmsId dbms,
                                   bool use_udd, int context, const EntityRecord* table);
hstring SchemaAppendColumnDatatypeSpaced(hstring text, const AttributeRecord* att, DbmsId dbms,
                                         bool use_udd, int context, const EntityRecord* table);
// Whether the user-datatype switch is on for the DBMS.
bool SchemaUseUdd(DbmsId dbms);

// Whether column clauses of the DBMS carry their defaults and checks under the options.
bool SchemaDefaultsInline(DbmsId dbms);
bool SchemaChecksInline(DbmsId dbms);
// One column clause: name (quoted, padded when asked), datatype, null option, default and
// check in the DBMS's order.
hstring SchemaColumnClause(const AttributeRecord* att, hstring text, const EntityRecord* table,
                           DbmsId dbms, bool pad, bool with_datatype, bool with_check,
                           bool with_default);
// The column clauses of the table, each physical column once, after separator from the
// second on; TERADATA below version 2 continues in ALTER TABLE commands of the list.
hstring SchemaColumnList(hstring text, EntityRecord* table, const char* separator, DbmsId dbms,
                         SchemaCommand* command, SchemaCommands* list);
// "CREATE TABLE " and the table name.
hstring SchemaCreateTableHead(EntityRecord* table, hstring text, DbmsId dbms);
// The whole statement as a type-2 command of the list; the FoxPro flag-column index after
// it.
void SchemaCreateTable(EntityRecord* table, intptr_t table_handle, DbmsId dbms,
                       const SchemaGenFlags* flags, SchemaCommands* list);
