// Extended physical property values: the value table, its stream form, lookups, the
// setters, resolution against a definition, pruning, and the clause text that follows a
// CREATE statement. Tables are null-safe: a null table finds nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "dbms/epp_types.h"
#include "foundation/uds.h"

struct UdsStream;

// ---- Definitions ----
// The definition of a system: a DBMS's (dbms_epps) or a client tool's; null for none.
const EppDefinition* epp_definition_of(int32_t system);
// Installs a DBMS module's definition for dbms (null removes it); dbms_epps answers it
// before the descriptor's getter. Cleared with the library-wide state.
void dbms_epps_install(DbmsId dbms, const EppDefinition* definition);
const EppDefinition* dbms_epps_installed(DbmsId dbms);
// The number of entries of a keyword table before its end entry.
int epp_name_count(const EppPropName* names);
const EppPropDesc* epp_desc_by_id(const EppPropDesc* descs, int32_t propId);
const EppPropDesc* epp_dlgprops_get_epps(const EppDefinition* definition, int index);
const EppPropName* epp_dlgprops_get_lookups(const EppDefinition* definition, int index);
// The keyword of an index of the keyword table; null outside it.
const char* epp_name_keyword(const EppPropName* names, int32_t index);

// ---- The value table ----
UdsTable* epp_uds_create(void);
// Installs the column operations on a table of the EppUds layout.
void epp_uds_set_layout(UdsTable* t);
// 0 when equal; SQL Server (172) and SYBASE (173) are one system here.
int epp_system_compare(UdsValue a, UdsValue b, UdsRow* slotA, UdsRow* slotB);
bool epp_system_equal(int32_t a, int32_t b);
// True when column 2 holds an object id (kind 5, or an untyped row that names a class).
bool epp_value_is_number(const UdsRow row);
// Reads *out (null on failure); 1 on success, 0 when the stream failed or held no valid
// table. A column count of 0 reads as no table.
int epp_uds_read(UdsTable** out, UdsStream* s);
// Writes the table, an empty one for null; 1 when every byte was written.
int epp_uds_write(UdsTable* t, UdsStream* s);

UdsRow epp_find_prop(UdsTable* t, int32_t system, int32_t propId);
UdsRow epp_uds_has_epp_prop_row(UdsTable* t, int32_t system, int32_t propId);
UdsRow epp_find_prop_by_name(UdsTable* t, int32_t system, const char* keyword);
UdsValue epp_get_prop_by_id(UdsTable* t, int32_t system, int32_t propId);
// A new text of the value's to-string form; null when there is no row.
hstring epp_get_prop_value_by_name(UdsTable* t, int32_t system, const char* keyword);
// Stores a row (see epp_props.cpp); copies keyword and value. Null for a null table.
UdsRow epp_put_prop(UdsTable* t, int32_t system, const char* keyword, const char* value,
                    int32_t kind, UdsRow row, bool byId, int32_t propId);
UdsRow epp_set_prop_by_name(UdsTable* t, int32_t system, const char* keyword, const char* value);
// Every matching row gets its own copy of value (its old value freed); the last one is
// returned. Without one, a row of the definition's property is added; 0 when the system
// has no such property.
UdsRow epp_set_prop_by_id(UdsTable* t, int32_t system, int32_t propId, const char* value);
void epp_remove_prop(UdsTable* t, int32_t system, int32_t propId);
bool epp_uds_has_system(UdsTable* t, int32_t system);
// Column 2 takes text (the row owns it); the old value is freed.
void epp_row_set_value_text(UdsRow row, hstring text);
// The slot index of row in t; -1 when it is not there.
int epp_row_index(UdsTable* t, UdsRow row);

// ---- Resolution ----
bool epp_row_resolve(UdsTable* t, UdsRow row, int32_t system, const EppDefinition* definition);
bool epp_row_order_resolve(UdsTable* t, UdsRow row, int32_t system,
                           const EppDefinition* definition);
void epp_uds_drop_undefined(UdsTable* t, int32_t system, const EppDefinition* definition);

// ---- Clause text ----
hstring epp_clause_text(hstring text, const char* linePrefix, UdsTable* t, int32_t system,
                        const char* groupPrefix, const int32_t* includeIds, int includeCount,
                        const int32_t* excludeIds, int excludeCount, int* outClosed);
hstring epp_clause_text_simple(hstring text, UdsTable* t, int32_t system);
// Appends the ids that dbms at the current diagram's version must not write.
void epp_version_excluded_ids(DbmsId dbms, std::vector<int32_t>& ids);
bool epp_id_list_allows(int32_t id, const int32_t* list, int n);
bool epp_id_list_contains(int32_t id, const int32_t* list, int n);
hstring epp_write_row(const EppPropDesc* descs, const EppPropName* names, hstring text, UdsTable* t,
                      UdsRow row, const char* prefix, int32_t system);
hstring epp_write_keyword_value(const EppPropDesc* prop, const EppPropName* names, hstring text,
                                UdsTable* t, UdsRow row, const char* prefix, int32_t system);
hstring epp_write_nested(const EppPropDesc* prop, const EppPropName* names, hstring text,
                         UdsTable* t, UdsRow row, const char* prefix, int32_t system);
hstring epp_append_prop_text(UdsTable* t, hstring text, int32_t system, int32_t propId,
                             const char* separator);
hstring epp_append_dpo_name(UdsRow row, hstring text, DbmsId dbms, const char* separator);
