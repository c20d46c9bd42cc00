// DBMS descriptors: one constant row per target DBMS (ids 170 to 193) with its names,
// resource ids, name characters and default datatypes, the built-in version table, and
// the accessors every part of the library asks about a target. An id outside the table
// reads the default row, so no accessor fails.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"

enum : DbmsId { kDbmsFirst = 170, kDbmsEnd = 194, kDbmsCount = 24 };

struct PhysHandlerTable;  // the physical-property handlers of DB2 and TERADATA

typedef const EppDefinition* (*DbmsEppGetter)(void);
typedef const PhysHandlerTable* (*DbmsPhysHandlerGetter)(void);

// One packed row of the descriptor table, fields in their stored order.
struct DbmsDescriptor {
  const char* name;
  const char* default_version_text;  // may be empty, never null
  uint32_t datatype_table_id;        // 4000..4029
  const char* template_prefix;
  const char* trigger_update_keyword;  // or null
  char host_var_prefix;                // ':' or '@', 0 when none
  uint32_t macro_resource_base;
  uint32_t script_resource_base;
  uint32_t parser_resource_id;
  const char* legal_leading_chars;
  const char* legal_chars;
  const char* illegal_chars;
  DbmsEppGetter epp_getter;                   // or null
  DbmsPhysHandlerGetter phys_handler_getter;  // or null
  const char* default_datatype;
  const char* string_datatype;
  const char* number_datatype;
  const char* datetime_datatype;
  const char* blob_datatype;  // may be null
};

// One row of a version table; a row whose text is null ends the table.
struct DbmsVersionRow {
  int32_t dbms;
  int32_t version;
  const char* text;
  int32_t minor;
};

bool dbms_id_is_valid(DbmsId dbms);
// The row of a valid id, else the default row.
const DbmsDescriptor* dbms_row(DbmsId dbms);
// The built-in version table (51 rows and the end row).
const DbmsVersionRow* dbms_version_table(void);

const char* dbms_default_version_text(DbmsId dbms);
uint32_t dbms_datatype_table_id(DbmsId dbms, int32_t version);
const char* dbms_template_prefix(DbmsId dbms);
const char* dbms_trigger_update_keyword(DbmsId dbms);
int dbms_is_host_var_prefix(char ch, DbmsId dbms);
uint32_t dbms_macro_resource_id(DbmsId dbms);
uint32_t dbms_script_resource_id(DbmsId dbms);
// Uses the current diagram's version.
uint32_t dbms_parser_resource_id(DbmsId dbms);
const char* dbms_legal_leading_chars(DbmsId dbms);
const char* dbms_legal_chars(DbmsId dbms);
const char* dbms_illegal_chars(DbmsId dbms);
const char* dbms_default_datatype(DbmsId dbms, int32_t version);
const char* dbms_string_datatype(DbmsId dbms);
const char* dbms_number_datatype(DbmsId dbms);
const char* dbms_datetime_datatype(DbmsId dbms);
const char* dbms_blob_datatype(DbmsId dbms);
const PhysHandlerTable* dbms_phys_handlers(DbmsId dbms);

// New heap strings copied from the accessors above; the caller owns them.
hstring dbms_default_datatype_dup(DbmsId dbms, int32_t version);
hstring dbms_string_default_datatype_dup(DbmsId dbms);
hstring dbms_number_default_datatype_dup(DbmsId dbms);
hstring dbms_datetime_default_datatype_dup(DbmsId dbms);
hstring dbms_blob_default_datatype_dup(DbmsId dbms);

// "TD_OR" and the like, as the dictionary image stores them.
const char* dbms_type_tag(DbmsId dbms);

// Writes the row's name, and " " and the version when it is 1 or more, into buffer (at
// least kDbmsFormatNameSize bytes); returns buffer.
enum : size_t { kDbmsFormatNameSize = 32 };
char* dbms_format_name(char* buffer, DbmsId dbms, int32_t version);
// 1 when text begins with a row's name: stores the id and, when version is given, the
// number after the name and one more character (-1 when the text ends after the name).
int dbms_parse_name(const char* text, DbmsId* id, int32_t* version);
DbmsId dbms_id_from_name(const char* text);

int32_t dbms_version_validate(DbmsId dbms, int32_t version);
const char* dbms_version_text(DbmsId dbms, int32_t version, int32_t minor,
                              const DbmsVersionRow* table);
int32_t dbms_version_from_text(DbmsId dbms, const char* text, const DbmsVersionRow* table,
                               int32_t* minor);
// Index of the next row after after_index matching every criterion that is not 0 or
// null; -1 when none (row is then left alone). A null table is the built-in one.
int dbms_version_table_find(const DbmsVersionRow** row, DbmsId dbms, int32_t version,
                            const char* text, int after_index, int32_t minor,
                            const DbmsVersionRow* table);
hstring dbms_version_text_append(hstring text, DbmsId dbms, int32_t version);
// The same appended to the text in a caller's buffer of size bytes (cut to fit).
char* dbms_append_version_text(DbmsId dbms, int32_t version, char* buffer, size_t size);
// Appends get_dbms_name and a blank (not for WATCOM, DB2 and DB2/CS, whose version texts
// carry the name), then the version text.
char* dbms_append_name_and_version(DbmsId dbms, int32_t version, char* buffer, size_t size);
int dbms_has_version_list(DbmsId dbms);

// 174 while the current diagram's repository kind is 51, else dbms.
DbmsId dbms_for_repository(DbmsId dbms);
// The DbmsId a new diagram starts with (ORACLE).
DbmsId dbms_initial_id(void);
// The version of the current diagram (KelvoGetDBMSVersion of the current window).
int32_t dbms_current_version(void);
// Case-insensitive compare of the first n bytes (ASCII letters only).
bool dbms_prefix_equal_nocase(const char* text, const char* prefix, size_t n);
