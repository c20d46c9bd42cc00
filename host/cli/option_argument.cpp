/*
 * Turns the text of --option into a checked name and number, and supplies the wording that
 * describes each option. A setting is split at its first '=', its name is looked up in the
 * library, and only then is its value read as a 32-bit number. Each failed step prints one usage
 * message and leaves the caller's setting untouched. The names come from the library while the
 * descriptions come from a table here, so the two are matched by name and a description can be
 * absent without making an option invalid.
 */
#include "option_argument.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cli_output.h"
#include "kelvo/schemagen.h"

namespace kvo_cli {

namespace {

// Both pointers refer to string literals, so a text handed out by option_meaning stays valid for
// the whole run.
struct Meaning {
  const char* name;
  const char* text;
};

// Looked up by exact name, so the order of rows has no effect. A row added here changes only the
// description: parse_option_setting accepts names by asking the library.
const Meaning kMeanings[] = {
    {"SGO_PK_IN_CREATE", "primary key as a clause inside CREATE TABLE"},
    {"SGO_FK_IN_CREATE", "foreign keys as clauses inside CREATE TABLE"},
    {"SGO_SP_FOREIGNKEY", "sp_foreignkey registrations (SQL Server, SYBASE)"},
    {"SGO_SP_PRIMARYKEY", "sp_primarykey registrations (SQL Server, SYBASE)"},
    {"SGO_AK_UNIQUE", "alternate keys as UNIQUE constraints inside CREATE TABLE"},
    {"SGO_FK_INDEX", "foreign-key (IF) indexes"},
    {"SGO_IE_INDEX", "inversion-entry (IE) indexes"},
    {"SGO_FK", "foreign keys"},
    {"SGO_PK", "primary keys"},
    {"SGO_PK_INDEX", "the primary-key (PK) index"},
    {"SGO_AK_INDEX", "alternate-key (AK) indexes"},
    {"SGO_XBASE_INDEX_FILES", "xBase: separate index files"},
    {"SGO_XBASE_INDEX_TAGS", "xBase: tags of the production index"},
    {"SGO_COMMENTS", "COMMENT ON statements"},
    {"SGO_CREATE_TABLE", "CREATE TABLE"},
    {"SGO_DROP_TABLE", "DROP TABLE"},
    {"SGO_DROP_INDEX", "DROP INDEX for the kinds of the SGO_DROP_*_INDEX options"},
    {"SGO_PHYSICAL_ORDER", "columns in physical order"},
    {"SGO_CHECKS", "column validation rules"},
    {"SGO_TABLE_CHECKS", "table check constraints"},
    {"SGO_CONSTRAINT_NAMES", "CONSTRAINT names before key and default clauses"},
    {"SGO_DEFAULTS", "column defaults"},
    {"SGO_USE_UDD", "columns name their user-defined datatype"},
    {"SGO_ON_DELETE", "ON DELETE referential actions"},
    {"SGO_FOXPRO_RI_FLAG", "FoxPro: the referential-integrity flag column"},
    {"SGO_CLUSTERED", "the clustered-index keyword"},
    {"SGO_QUOTE_NAMES", "names in the DBMS's identifier quotes"},
    {"SGO_TRIGGERS", "trigger bits: 1, 2 on; 2 each table's own; 4 to 32 template choices"},
    {"SGO_PROCEDURES", "procedure bits: 2, 4 schema; 32, 64 table; 512, 1024 view"},
    {"SGO_CREATE_UDD", "CREATE of user-defined datatypes"},
    {"SGO_CREATE_RULE", "CREATE RULE (SQL Server, SYBASE)"},
    {"SGO_CREATE_DEFAULT", "CREATE DEFAULT (SQL Server, SYBASE)"},
    {"SGO_INDEX_PHYSICAL", "storage clauses of indexes and key constraints"},
    {"SGO_TABLE_PHYSICAL", "storage clause of tables"},
    {"SGO_CREATE_TABLESPACE", "TABLESPACE objects"},
    {"SGO_CREATE_ROLLBACK_SEGMENT", "ROLLBACK SEGMENT objects"},
    {"SGO_CREATE_DATABASE", "DATABASE and DBSPACE objects"},
    {"SGO_SCRIPTS", "script bits: 1, 2 schema pre/post; 4, 8 table pre/post"},
    {"SGO_ACCESS_RELATIONS", "Access Basic: relationships"},
    {"SGO_RDB_SPLIT", "Rdb: the script cut into statements to run"},
    {"SGO_RDB_ONE_LINE", "Rdb: comments and line breaks removed to run"},
    {"SGO_AS400_COLUMN_TEXT", "AS/400: LABEL ON COLUMN ... TEXT IS"},
    {"SGO_AS400_COLUMN_HEADING", "AS/400: LABEL ON COLUMN ... IS"},
    {"SGO_SYSTEM_PK_INDEX_NAME", "Access, Paradox: the fixed primary-key index name"},
    {"SGO_CREATE_SYNONYM", "CREATE SYNONYM"},
    {"SGO_DROP_SYNONYM", "DROP SYNONYM"},
    {"SGO_CREATE_SEGMENT", "SEGMENT objects (Red Brick)"},
    {"SGO_CREATE_VIEW", "CREATE VIEW"},
    {"SGO_DROP_VIEW", "DROP VIEW"},
    {"SGO_OWNER_PREFIX", "table names prefixed with their owner"},
    {"SGO_VIEW_SCRIPTS", "view script bits: 4 pre, 8 post"},
    {"SGO_TRIGGER_PRELUDE", "INFORMIX, InterBase: the trigger prelude"},
    {"SGO_SQL_MODE", "Access, Progress: SQL instead of their own script form"},
    {"SGO_DROP_PK_INDEX", "with SGO_DROP_INDEX: drop the PK index"},
    {"SGO_DROP_AK_INDEX", "with SGO_DROP_INDEX: drop AK indexes"},
    {"SGO_DROP_FK_INDEX", "with SGO_DROP_INDEX: drop IF indexes"},
    {"SGO_DROP_IE_INDEX", "with SGO_DROP_INDEX: drop IE indexes"},
    {"SGO_ON_UPDATE", "ON UPDATE referential actions"},
    {"SGO_CREATE_STOGROUP", "STOGROUP objects (DB2)"},
    {"SGO_ORACLE_PARTITIONS", "ORACLE 8 and later: the partition clause"},
    {"SGO_AS400_TABLE_LABEL", "AS/400 3 and later: LABEL ON TABLE"},
    {"SGO_SPARE_INDEX", "kept in the run flags; nothing reads it"},
};

}  // namespace

// The library's names are read by index from 0 until it returns null, and each is copied into the
// result.
std::vector<std::string> option_names() {
  std::vector<std::string> names;
  for (int i = 0; const char* name = SchemaGenOptionNameAt(i); ++i) names.emplace_back(name);
  return names;
}

// A linear search; a name without a row gives "" and not null, so the result can be printed
// directly.
const char* option_meaning(const std::string& name) {
  for (const Meaning& m : kMeanings)
    if (name == m.name) return m.text;
  return "";
}

bool parse_option_setting(const char* text, OptionSetting* setting) {
  // The first '=' ends the name, so "A=B=1" has the name "A" and the value "B=1", which the number
  // check then refuses. A null text is treated like one without '='.
  const char* eq = text ? std::strchr(text, '=') : nullptr;
  // Refuses a missing '=', an empty name ("=1") and an empty value ("SGO_PK="). The last matters
  // because strtol would read an empty value as 0 with nothing left over.
  if (!eq || eq == text || !eq[1]) {
    usage_error(std::string("--option takes SGO_NAME=VALUE: ") + (text ? text : ""));
    return false;
  }
  std::string name(text, eq);
  int found = 0;
  // The found flag decides whether the name exists; the returned value is not used.
  SchemaGenGetOptionByName(name.c_str(), &found);
  if (!found) {
    usage_error("unknown option: " + name + did_you_mean(nearest_names(name, option_names())) +
                "; kelvo options lists them");
    return false;
  }
  char* end = nullptr;
  errno = 0;
  // Base 0 accepts C notation: "16" and "0x10" both give 16, while a leading zero means octal, so
  // "010" gives 8.
  long value = std::strtol(eq + 1, &end, 0);
  // Where long has 64 bits, 3000000000 converts without ERANGE, so the explicit 32-bit limits are
  // what keep the cast below from changing the value.
  if (*end || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    usage_error("--option " + name + " takes a number: " + (eq + 1));
    return false;
  }
  *setting = {name, static_cast<int32_t>(value)};
  return true;
}

}  // namespace kvo_cli
