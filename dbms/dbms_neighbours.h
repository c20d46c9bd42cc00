// What the DBMS descriptors ask of subsystems that are built elsewhere: the current
// diagram window, the repository kind, the schema generator's options, the connection's
// identifier quote, the Access module's quotes, the built-in column defaults, the
// column/domain property sets, the diagram's datatype table slot and the client tools.
// Until their owners land, these answer as for an empty model (no connection, no
// options set, no property sets); each one says what it stands for.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"

struct DatatypeTableEntry;
struct PhysHandlerTable;

KVO_EXTERN_C_BEGIN

// The current diagram window (kvo_current_window); null when there is none.
HWND dbms_current_window(void);

// The diagram's repository kind (50 system catalogue, 51 CASE repository), Kelvo
// property 31; 0 for a window without property arrays.
int32_t dbms_repository_kind(HWND window);

// The datatype-table resource id of a repository kind: 4019 for 51, 0 otherwise.
uint32_t dbms_repository_datatype_table_id(int32_t kind);

// The schema generator's option words (SGO_ numbers of schemagen/options.h), its
// generation-active flag and the outside-generation switch, forwarded to the generator.
uint16_t dbms_schema_option(int slot);
void dbms_set_schema_option(int slot, uint16_t value);
int dbms_schema_generation_active(void);
void dbms_set_schema_generation_active(int active);
int dbms_generate_cm(void);
void dbms_set_generate_cm(int on);

// The identifier quote text the current diagram's open connection reports, or null when
// the diagram has no open connection.
const char* dbms_connection_identifier_quote(void);
void dbms_set_connection_identifier_quote(const char* quote);

// The Access module's identifier quotes (a double quote unless changed).
const char* dbms_access_open_quote(void);
const char* dbms_access_close_quote(void);
void dbms_set_access_quotes(const char* open, const char* close);

// Built-in column defaults of a target in the diagram's default-value table.
void dbms_defaults_remove_builtins(DbmsId old_dbms, void* defaults, DbmsId new_dbms);
void dbms_defaults_add_builtins(DbmsId dbms, void* defaults);

// The diagram's column/domain property sets follow a target change (ColDomsSetDBMS of a
// diagram that has its table). The calls are counted so that a caller's contract can be
// checked.
void dbms_coldoms_set_dbms(HWND window, DbmsId dbms);
int dbms_coldoms_set_dbms_calls(void);

// The diagram's datatype table (Kelvo property 76).
const DatatypeTableEntry* dbms_window_datatype_table(HWND window);
// Frees the diagram's table and, when dbms is not 0, loads the one of
// dbms_datatype_table_id (dbms, version); stores it (null when missing).
void dbms_load_window_datatype_table(HWND window, DbmsId dbms, int32_t version);

// Clears the diagram's default owner name (Kelvo property 92).
void dbms_clear_default_owner(HWND window);

// Client tools 0 to 3: display name (null for other ids) and datatype-table id.
const char* dbms_client_tool_name(int32_t id);
uint32_t dbms_client_tool_datatype_table_id(int32_t id, int32_t version);

// Extended-physical-property definitions and physical-property handlers of the DBMS
// modules; null until the modules provide them.
const EppDefinition* dbms_epps_not_built(void);
const PhysHandlerTable* dbms_phys_handlers_not_built(void);

// The DBMS modules' own datatype equivalence tests, the SQL Server defaults test, the
// check-constraint reader and the TERADATA value quoting.
int dbms_module_datatypes_equivalent(DbmsId dbms, const char* a, const char* b);
int dbms_module_defaults_equivalent(const char* a, const char* b);
int dbms_check_texts_read_same_rule(const char* name_a, const char* check_a, const char* name_b,
                                    const char* check_b);
hstring TeradataQuoteValue(const void* datatype_row, const char* value);

// The datatype-combo filler of the domain editors: empties the combo box control of dialog
// and adds the names. The filter by built-in domain (extra: the property set being
// edited) comes with the property sets; until then every name is added, as for a combo
// without a set. Returns the number of names added.
int dbms_set_builtin_ftypes(HWND dialog, int control, const char* const* names, intptr_t extra);

KVO_EXTERN_C_END

// The model's names used by the foreign-key clause: the relationship's physical
// constraint name made legal for the DBMS (quoted when asked; null for a blank name), the
// table's name for the DBMS, and the schema generator's table-name writer ([owner "."]
// name, quoted when asked).
hstring dbms_rel_phys_name_copy(const void* relationship, DbmsId dbms, int quote);
hstring dbms_table_name_for_dbms(const void* table, DbmsId dbms);
hstring dbms_append_table_name(hstring text, const void* table, DbmsId dbms, bool quote,
                               bool with_owner);
// The schema generator's statement-text appends (the block grows by doubling): a piece, a
// line break and indent units, as kvostr_append, kvostr_append_newline without a
// terminator and kvostr_append_indent write them.
hstring dbms_text_append(hstring text, const char* piece);
hstring dbms_text_line_break(hstring text);
hstring dbms_text_indent(hstring text, int units);
