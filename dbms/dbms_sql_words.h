// Per-DBMS SQL words and switches: statement keywords and terminators, features at the
// diagram's version, connection kinds, datatype predicates and equivalence, and the
// foreign-key clause fragments of the DDL writers. Callers ask these instead of testing
// DbmsIds themselves. Functions marked "current version" use KelvoGetDBMSVersion of the
// current diagram; texts returned are static unless stated.
#pragma once

#include <cstddef>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"

// --- Statement keywords and clauses ---
const char* dbms_constraint_keyword(DbmsId dbms);
const char* dbms_primary_key_keyword(DbmsId dbms);
const char* dbms_foreign_key_keyword(DbmsId dbms);
enum : size_t { kDbmsConstraintPrefixSize = 21 };  // 20 characters and the terminator
// Loads the constraint prefix (resource string 903) into buffer (kDbmsConstraintPrefixSize
// bytes); returns buffer.
char* dbms_constraint_prefix_text(DbmsId dbms, char* buffer);
const char* dbms_nonclustered_option(DbmsId dbms);
// Statement head creating a user-defined datatype; null for DBMSs that have none.
const char* dbms_udd_create_statement(DbmsId dbms);
// null when the statement has no terminator (Progress in its own script form).
const char* dbms_statement_terminator(DbmsId dbms);
char dbms_block_terminator_char(DbmsId dbms);
// Whether the DBMS takes triggers at the version.
bool dbms_takes_triggers(DbmsId dbms, int32_t version);
const char* dbms_trigger_delimiter(DbmsId dbms);
// A new heap string (blank, the diagram's trigger delimiter or "!!", CR LF) for DB2/CS
// and InterBase; null for every other DBMS.
hstring dbms_trigger_terminator(DbmsId dbms, HWND window);
const char* dbms_xbase_comment_open(DbmsId dbms);
const char* dbms_xbase_comment_close(DbmsId dbms);
const char* dbms_sp_keyword(DbmsId dbms);
const char* dbms_sp_short_keyword(DbmsId dbms);
const char* dbms_script_file_filter(DbmsId dbms);
// A new heap string: the value quoted for its datatype (TERADATA) or unchanged.
hstring dbms_quote_value(DbmsId dbms, const void* datatype_row, const char* value);
int dbms_script_line_width(DbmsId dbms);

// --- Limits and labels ---
const char* dbms_builtin_owner(DbmsId dbms);
int dbms_null_option_style(DbmsId dbms);  // current version

// --- Connection kinds ---
int dbms_server_type(DbmsId dbms);  // current version and preference word
DbmsId dbms_from_server_type(int kind);

// --- Datatype predicates (0 for a null datatype and for DBMSs not listed) ---
int dbms_datatype_is_character(DbmsId dbms, const char* datatype);
int dbms_datatype_is_graphic(DbmsId dbms, const char* datatype);
int dbms_datatype_is_char_or_graphic(DbmsId dbms, const char* datatype);
int dbms_is_var_datatype(DbmsId dbms, const char* datatype);
int dbms_text_has_progress_prefix(DbmsId dbms, const char* datatype);
int dbms_datatype_is_text_or_byte(DbmsId dbms, const char* datatype);
int dbms_datatype_allows_identity(DbmsId dbms, const char* datatype);  // current version
int dbms_datatype_is_access_text(DbmsId dbms, const char* datatype);
int dbms_datatype_is_memo_or_text(DbmsId dbms, const char* datatype);

// --- Foreign-key clause fragments ---
// The part of a foreign-key constraint up to its opening parenthesis, for a relationship
// whose physical constraint name (quoted when asked) and child table name are given.
hstring dbms_fk_clause_start_named(DbmsId dbms, hstring text, const char* lead,
                                   const char* constraint_name, const char* child_table_name,
                                   int indent);
// The same for a relationship record (the model's relationship and child table).
hstring dbms_fk_clause_start(DbmsId dbms, const void* relationship, hstring text, const char* lead,
                             int quote, const void* child_table, int indent);
// Whether the REFERENCES part quotes names, and whether it writes the owner prefix.
bool dbms_fk_references_quotes_names(DbmsId dbms);
bool dbms_fk_references_with_owner(DbmsId dbms);
// Appends the REFERENCES part's table name (after ")", a line break, two indentation
// units and resource string 3064 when closing is set). For Red Brick a context that is
// the legal name of the parent synonym the relationship names is written instead.
hstring dbms_fk_references(DbmsId dbms, hstring text, const void* parent_table, int closing,
                           const void* context);
