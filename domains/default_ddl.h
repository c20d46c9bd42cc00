// The DDL text of named defaults: a CREATE DEFAULT object (SQL Server, SYBASE) bound to
// columns and user datatypes with sp_bindefault, or a DEFAULT clause of the column,
// optionally after a named constraint. The form is chosen per DBMS, version and default.
#pragma once

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"

struct SchemaCommands;

// Whether the default becomes a CREATE DEFAULT object of its own.
bool DefaultIsGeneratedObject(UdsRow row, DbmsId dbms);
hstring DefaultAppendPhysicalName(UdsRow row, DbmsId dbms, hstring text);
// One CREATE DEFAULT statement into the list.
void DefaultAppendCreateStatement(UdsRow row, DbmsId dbms, SchemaCommands* list);
// DefaultAppendCreateStatement for every row, in slot order, that is an object of its own.
void DefaultsAppendCreateStatements(UdsTable* table, DbmsId dbms, SchemaCommands* list);
// The default of one column (name and column given, type_binding clear), of one user
// datatype (name given, type_binding set) or of a column definition (no names): a binding
// for a bound default, else the clause; text unchanged where the DBMS writes neither.
hstring DefaultAppendColumnDefault(UdsRow row, hstring text, const char* name, const char* column,
                                   DbmsId dbms, int type_binding, void* access_context);
