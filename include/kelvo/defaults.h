// Named default values for hosts and outside callers: the diagram's default-value table
// (its rows are defaults: name, server value, client value, flags), the property values of
// columns and domains set by catalogue name, and the domain iteration. A row handle stays
// valid until the default is deleted; texts handed in are copied.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/table_runtime.h"

KVO_EXTERN_C_BEGIN
// Finds the default of that name (letter case ignored) or adds one, sorted; stores the
// repository id and marks it not bound (written as a DEFAULT clause). The diagram's table
// is made when missing.
KVO_API UdsRow kvoInsertDefault(HWND window, const char* name, int32_t id);
// Detaches the default from every property set that refers to it, then deletes it.
KVO_API void kvoDeleteDefault(HWND window, UdsRow row);
KVO_API void kvoSetDefaultId(HWND window, UdsRow row, int32_t id);
KVO_API void kvoSetDefaultName(HWND window, UdsRow row, const char* text);
KVO_API void kvoDefaultSetServerVal(HWND window, UdsRow row, const char* text);
KVO_API void kvoDefaultSetClientVal(HWND window, UdsRow row, const char* text);
// bind non-zero: a default object bound to its columns (SQL Server, SYBASE); 0: a clause.
KVO_API void kvoDefaultSetSPBind(HWND window, UdsRow row, int bind);
KVO_API int32_t kvoDefaultsGetCount(HWND window);
// The default of that name (letter case ignored); null when none.
KVO_API UdsRow kvoFindDefaultByName(HWND window, const char* name);
// Fills the caller's table (columns "Name", "Server Value", "Client Value", "Kv1 Handle",
// "Jtr Id", "SPBind", "Server System", "Client System", found by name) with one row per
// default; physical names every default by its DBMS-legal name and leaves out the client
// side and the defaults that are no objects of their own. The row count.
KVO_API int kvoGetDefaultList(HWND window, KvoRtTable* table, int physical);
// The physical columns whose set yields the default as its server default (server set) or
// client initial value: a reference list of {table, column}; and the diagram's sets that
// hold it: a handle list. Both new tables of the caller.
KVO_API UdsTable* DefaultGetColumnReferences(UdsRow row, HWND window, int server);
KVO_API UdsTable* DefaultGetDomainReferences(UdsRow row, HWND window, int server);

// Sets a property of a column or domain set by its catalogue name (see the property-type
// catalogue); value is a text, number or handle as the property takes. "Domain Default"
// takes a default row; "Default" a value text, optionally followed by the character 6 and
// a default name, for which a default is found or made.
KVO_API void kvoSetDomainPV(HWND window, ColDom* set, const char* name, intptr_t value,
                            void* attribute, void* table, DbmsId dbms);
KVO_API void kvoClearDomainPV(HWND window, ColDom* set, const char* name);
// Adds one row per property value of the set to the caller's table (columns "Name",
// "System Name", "String", "Value Object", "Number", "Copy"): without physical the set's own
// values; with physical the values the target uses, through the domain tree. A text the
// caller takes over is a heap string whose address is in "Number", with "Copy" 1.
KVO_API void kvoDomainGetPhysicalPVs(HWND window, ColDom* set, KvoRtTable* table, int physical,
                                     void* attribute, void* table_record, DbmsId dbms);
// The sets of the table record's own table (or, without one, of the diagram) in slot
// order, empty slots skipped; the cursor moves past the answer; null after the last.
// A property of the set as text: a string or long text (*is_copy 1 when it is a new string
// of an expanding property, 0 for the stored text), an integer as its text in a buffer of
// the library that the next call overwrites; null for a handle, an absent value or no set.
KVO_API hstring kvoGetColDomStringValue(ColDom* set, void* attribute, void* table, DbmsId dbms,
                                        intptr_t extra, int32_t id, int* is_copy);
// The handle value of the id (a rule, default, format ...) through the domain tree; 0 for
// another value type.
KVO_API intptr_t kvoColDomHandleValue(ColDom* set, int32_t id);
// The current diagram's sets that have a logical name (without the physical-only ones when
// logical, without "<default>" and the built-in domains unless with_builtins), as a handle
// list; with sort by logical or physical name, letter case ignored.
KVO_API UdsTable* DiagramGetDomainList(HWND window, int logical, int with_builtins, int sort);
// The attributes (logical) or columns of real tables based on the domain: a reference list of
// {attribute, table} sorted by table, then name.
KVO_API UdsTable* DomainGetAttributeReferences(ColDom* domain, HWND window, int logical);
KVO_API ColDom* kvoGetFirstDomain(HWND window, void* table, int32_t* cursor);
KVO_API ColDom* kvoGetNextDomain(HWND window, void* table, int32_t* cursor);
KVO_EXTERN_C_END

KVO_EXTERN_C_BEGIN
// The text the column's default gives in the DDL for the DBMS at the diagram's version (a
// DEFAULT clause, or the sp_bindefault binding of a bound default), without the line break
// or blank before it; null when the column has no server default. A new heap string.
KVO_API hstring kvoGetColumnDefaultText(HWND window, EntityRecord* table, AttributeRecord* column,
                                        DbmsId dbms);
KVO_EXTERN_C_END
