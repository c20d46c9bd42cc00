// Statement keywords, terminators, version switches, generator-option fix-ups, labels
// and connection kinds per DBMS.
#include "dbms/dbms_sql_words.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "dbms/dbms_neighbours.h"
#include "foundation/string_lib.h"
#include "state/window_props.h"

namespace {

// Slots of the stored schema options; a wrong number here would silently read or switch another
// option.
enum : int {
  kOptRedBrick0 = 0,
  kOptRedBrick1 = 1,
  kOptFkGroupA = 4,
  kOptFkGroupB = 5,
  kOptFkGroupC = 7,
  kOptXbasePkIndexes = 8,
  kOptXbasePkIndexes2 = 9,
  kOptXbaseIndexes = 10,
  kOptConstraintNames = 20,
  kOptQuoteNames = 26,
  kOptOwnerPrefix = 51,
  kOptSqlOutput = 54,
};

// The two numbers belong to different stores: 116 is read with GetWindowProp and 70 with
// KelvoGetWindowProp, so they can't be swapped between the calls.
enum : int { kPropPreferences = 116, kPropTriggerDelimiter = 70 };
enum : uint32_t { kPrefSybaseDbLib = 0x20000000 };

// Asks for the option on each call, so answers that depend on it follow a change made by the
// validate functions below.
bool sql_output() { return dbms_schema_option(kOptSqlOutput) != 0; }
bool option(int slot) { return dbms_schema_option(slot) != 0; }
void clear_option(int slot) { dbms_set_schema_option(slot, 0); }

bool is_xbase(DbmsId dbms) {
  return dbms == DBMS_DBASE4 || dbms == DBMS_DBASE3 || dbms == DBMS_FOXPRO || dbms == DBMS_CLIPPER;
}

// A resource string loaded into a static buffer of the given size on every call.
template <size_t N>
const char* load_static(char (&buffer)[N], int id) {
  // LoadString cuts a longer resource to N - 1 characters and the terminator.
  LoadString(res_module(), static_cast<UINT>(id), buffer, static_cast<int>(N));
  return buffer;
}

}  // namespace

const char* dbms_constraint_keyword(DbmsId) { return "CONSTRAINT"; }
const char* dbms_primary_key_keyword(DbmsId) { return "PRIMARY KEY "; }
const char* dbms_foreign_key_keyword(DbmsId) { return "FOREIGN KEY "; }

char* dbms_constraint_prefix_text(DbmsId, char* buffer) {
  if (buffer) LoadString(res_module(), 903, buffer, static_cast<int>(kDbmsConstraintPrefixSize));
  return buffer;
}

// Each limit is the first version that answers 1: Informix 5 gives 0, Informix 6 gives 1. The
// first group gives 0 at any version, and a DBMS that isn't listed gives 1.
int dbms_gen_refinteg_rule(DbmsId dbms) {
  int32_t version = dbms_current_version();
  switch (dbms) {
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_INGRES:
    case DBMS_RDB:
    case DBMS_PARADOX:
    case DBMS_TERADATA:
    case DBMS_INTERBASE:
      return 0;
    case DBMS_ORACLE:
      return version < 7 ? 0 : 1;
    case DBMS_INFORMIX:
      return version < 6 ? 0 : 1;
    case DBMS_WATCOM:
      return version < 4 ? 0 : 1;
    case DBMS_AS400:
      return version < 3 ? 0 : 1;
    // Access depends on the output form, not the version: 0 while SQL output is on, 1 once a
    // validate function has cleared it.
    case DBMS_ACCESS:
      return sql_output() ? 0 : 1;
    default:
      return 1;
  }
}

int dbms_has_cluster(DbmsId dbms) {
  switch (dbms) {
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_SQLBASE:
    case DBMS_INFORMIX:
    case DBMS_ACCESS:
    case DBMS_PROGRESS:
    case DBMS_TERADATA:
      return 1;
    default:
      return 0;
  }
}

// No keyword is an empty text, not null, so the result can be appended without a check. Access
// gets the empty text although dbms_has_cluster answers 1 for it.
const char* dbms_cluster_option(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_INFORMIX:
      return "CLUSTER";
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      return "CLUSTERED";
    case DBMS_SQLBASE:
      return "CLUSTERED HASHED";
    case DBMS_PROGRESS:
    case DBMS_TERADATA:
      return "PRIMARY";
    default:
      return "";
  }
}

const char* dbms_nonclustered_option(DbmsId dbms) {
  return dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE ? "NONCLUSTERED" : "";
}

// physical matters only to Watcom and DB2/CS, where 0 picks the fixed word and any other value the
// loaded one. Loaded words sit in static buffers that every call fills again.
const char* dbms_udd_str(DbmsId dbms, int physical) {
  static char sql_server_word[16];
  static char db2cs_word[16];
  load_static(sql_server_word, 8464);
  load_static(db2cs_word, 8475);
  switch (dbms) {
    case DBMS_RDB:
    case DBMS_INTERBASE:
      return "DOMAIN";
    case DBMS_WATCOM:
      return physical == 0 ? "DATATYPE" : sql_server_word;
    case DBMS_DB2CS:
      return physical == 0 ? "DISTINCT TYPE" : db2cs_word;
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      return sql_server_word;
    default:
      return "";
  }
}

// The heads end in a blank because the type name follows directly. Unlisted DBMSs get null here
// but an empty text from dbms_udd_str, so the two need different checks.
const char* dbms_udd_create_statement(DbmsId dbms) {
  switch (dbms) {
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      return "exec sp_addtype ";
    case DBMS_RDB:
    case DBMS_INTERBASE:
      return "CREATE DOMAIN ";
    case DBMS_WATCOM:
      return "CREATE DATATYPE ";
    case DBMS_DB2CS:
      return "CREATE DISTINCT TYPE ";
    default:
      return nullptr;
  }
}

const char* dbms_statement_terminator(DbmsId dbms) {
  if (dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) return "go";
  // The SQL output option switches Progress between a period and null, so test the result before
  // appending it.
  if (dbms == DBMS_PROGRESS) return sql_output() ? "." : nullptr;
  return ";";
}

char dbms_block_terminator_char(DbmsId dbms) { return dbms == DBMS_ORACLE ? '/' : 0; }

const char* dbms_trigger_delimiter(DbmsId dbms) {
  return dbms == DBMS_DB2CS || dbms == DBMS_INTERBASE ? "!!" : nullptr;
}

hstring dbms_trigger_terminator(DbmsId dbms, HWND window) {
  if (dbms != DBMS_DB2CS && dbms != DBMS_INTERBASE) return nullptr;
  // The diagram's own delimiter (Kelvo property 70), else the DBMS's default.
  const char* delimiter =
      reinterpret_cast<const char*>(KelvoGetWindowProp(window, kPropTriggerDelimiter));
  // The window's property replaces only the middle part: a delimiter of "@" gives a blank, "@" and
  // CR LF.
  hstring text = kvostr_dup(" ");
  text = kvostr_append(text, delimiter ? delimiter : "!!");
  return kvostr_append(text, "\r\n");
}

// Clipper's mark needs its partner from dbms_xbase_comment_close; the other three use a mark that
// runs to the end of the line and get an empty closing text.
const char* dbms_xbase_comment_open(DbmsId dbms) {
  if (dbms == DBMS_DBASE4 || dbms == DBMS_DBASE3 || dbms == DBMS_FOXPRO) return "* ";
  return dbms == DBMS_CLIPPER ? "/* " : "";
}

const char* dbms_xbase_comment_close(DbmsId dbms) { return dbms == DBMS_CLIPPER ? " */" : ""; }

// Both resources load into one buffer, so the Teradata word and the other word can't be held at
// the same time: the second call overwrites the first.
const char* dbms_sp_name(DbmsId dbms) {
  static char word[32];
  return load_static(word, dbms == DBMS_TERADATA ? 8505 : 8463);
}

const char* dbms_sp_keyword(DbmsId dbms) { return dbms == DBMS_TERADATA ? "MACRO" : "PROCEDURE"; }
const char* dbms_sp_short_keyword(DbmsId dbms) { return dbms == DBMS_TERADATA ? "CM" : "PROC"; }

const char* dbms_script_file_filter(DbmsId dbms) {
  if (dbms == DBMS_SQLBASE) return ".WTS";
  // With SQL output on, Progress falls through to the common filter.
  if (dbms == DBMS_PROGRESS && !sql_output()) return ".DF";
  return ".kvs;*.sql";
}

hstring dbms_quote_value(DbmsId dbms, const void* datatype_row, const char* value) {
  if (dbms == DBMS_TERADATA) return TeradataQuoteValue(datatype_row, value);
  return kvostr_dup(value);
}

int dbms_script_line_width(DbmsId) { return 72; }

// Changes the stored option itself: afterwards Progress ends statements with a period and Access
// answers 1 in dbms_gen_refinteg_rule. Other DBMSs keep their setting.
void dbms_validate_dbsynch_options(DbmsId dbms) {
  if (dbms == DBMS_ACCESS) clear_option(kOptSqlOutput);
  if (dbms == DBMS_PROGRESS) dbms_set_schema_option(kOptSqlOutput, 1);
}

// Where both options of a pair are on, one is cleared, but only for the DBMSs named with that
// pair. The pairs share no slot, so their order doesn't matter and a second run changes nothing
// more.
void dbms_validate_schemgen_gen_options(DbmsId dbms) {
  int32_t version = dbms_current_version();
  bool teradata2 = dbms == DBMS_TERADATA && version >= 2;
  if (dbms == DBMS_ACCESS) clear_option(kOptSqlOutput);
  // Slot 8 wins over slot 9: SQL Server 6 with both on loses 9, while SQL Server 4 keeps both.
  if (option(kOptXbasePkIndexes) && option(kOptXbasePkIndexes2)) {
    bool sql_server5 = (dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) && version > 4;
    if (sql_server5 || dbms == DBMS_INFORMIX || dbms == DBMS_REDBRICK || dbms == DBMS_DB2CS ||
        teradata2)
      clear_option(kOptXbasePkIndexes2);
  }
  if (option(kOptFkGroupC) && option(kOptFkGroupB) && dbms == DBMS_INFORMIX)
    clear_option(kOptFkGroupB);
  // Slot 4 wins over slot 10, at any version for SQL Server and Sybase; Teradata still has to be
  // at version 2 or later.
  if (option(kOptFkGroupA) && option(kOptXbaseIndexes)) {
    if (dbms == DBMS_ORACLE || dbms == DBMS_SYBASE || dbms == DBMS_SQLSERVER ||
        dbms == DBMS_PROGRESS || teradata2)
      clear_option(kOptXbaseIndexes);
  }
  // Slot 0 is forced on at every version, slot 1 only below 5, so from version 5 the user's choice
  // for slot 1 stands.
  if (dbms == DBMS_REDBRICK) {
    dbms_set_schema_option(kOptRedBrick0, 1);
    if (version < 5) dbms_set_schema_option(kOptRedBrick1, 1);
  }
}

int dbms_get_max_index_cols(DbmsId dbms) { return dbms == DBMS_DB2 ? 64 : 0; }
int dbms_get_max_index_col_length(DbmsId dbms) { return dbms == DBMS_DB2 ? 254 : 0; }

const char* dbms_table_qualifier_name(DbmsId dbms) {
  if (dbms == DBMS_AS400) return "Schema";
  return dbms == DBMS_TERADATA ? "Database" : "Owner";
}

const char* dbms_builtin_owner(DbmsId dbms) {
  if (dbms == DBMS_ORACLE) return "SYSTEM";
  return dbms == DBMS_INFORMIX ? "INFORMIX" : nullptr;
}

const char* dbms_synonym_name(DbmsId, int mixed_case, const void*, int short_form) {
  if (mixed_case) return short_form ? "Syn" : "Synonym";
  return short_form ? "SYN" : "SYNONYM";
}

int dbms_null_option_style(DbmsId dbms) {
  switch (dbms) {
    case DBMS_ORACLE:
    case DBMS_DBASE4:
    case DBMS_DBASE3:
    case DBMS_FOXPRO:
    case DBMS_CLIPPER:
      return 1;
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      // Only version 4 exactly gives 1; version 5 and version 10 both give 4.
      return dbms_current_version() == 4 ? 1 : 4;
    case DBMS_NETWARESQL:
      return 3;
    case DBMS_INGRES:
      return 6;
    default:
      return 5;
  }
}

// A kind can't always be turned back into its DBMS: 9 is shared by SQL Server and some Sybase
// targets, and 19 by AS/400 below version 3 and the default.
int dbms_server_type(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DB2:
      return 22;
    case DBMS_SQLSERVER:
      return 9;
    // Sybase gets its own kind 10 only from version 4 on with the preference bit clear. Version 11
    // with the bit set gives 9, which dbms_from_server_type reads as SQL Server.
    case DBMS_SYBASE: {
      auto prefs = static_cast<uint32_t>(GetWindowProp(dbms_current_window(), kPropPreferences));
      return dbms_current_version() >= 4 && !(prefs & kPrefSybaseDbLib) ? 10 : 9;
    }
    case DBMS_ORACLE:
      return 13;
    case DBMS_INGRES:
      return 24;
    case DBMS_SQLBASE:
      return 16;
    case DBMS_DBASE4:
      return 2;
    case DBMS_INFORMIX:
      return 18;
    case DBMS_DBASE3:
      return 1;
    case DBMS_FOXPRO:
      return 3;
    case DBMS_CLIPPER:
      return 4;
    case DBMS_RDB:
      return 23;
    case DBMS_WATCOM:
      return 12;
    case DBMS_ACCESS:
      return 27;
    case DBMS_PARADOX:
      return 15;
    case DBMS_AS400:
      return dbms_current_version() < 3 ? 19 : 20;
    case DBMS_TERADATA:
      return 11;
    case DBMS_REDBRICK:
      return 25;
    case DBMS_DB2CS:
      return 26;
    case DBMS_INTERBASE:
      return 21;
    default:
      return 19;
  }
}

// Also accepts 14 for Access and 17 for Informix, which dbms_server_type doesn't return. An
// unlisted kind gives -1, so test for it before using the result as a DBMS.
DbmsId dbms_from_server_type(int kind) {
  switch (kind) {
    case 1:
      return DBMS_DBASE3;
    case 2:
      return DBMS_DBASE4;
    case 4:
      return DBMS_CLIPPER;
    case 9:
      return DBMS_SQLSERVER;
    case 10:
      return DBMS_SYBASE;
    case 11:
      return DBMS_TERADATA;
    case 12:
      return DBMS_WATCOM;
    case 13:
      return DBMS_ORACLE;
    case 14:
    case 27:
      return DBMS_ACCESS;
    case 15:
      return DBMS_PARADOX;
    case 16:
      return DBMS_SQLBASE;
    case 17:
    case 18:
      return DBMS_INFORMIX;
    case 20:
      return DBMS_AS400;
    case 21:
      return DBMS_INTERBASE;
    case 23:
      return DBMS_RDB;
    case 24:
      return DBMS_INGRES;
    case 25:
      return DBMS_REDBRICK;
    case 26:
      return DBMS_DB2CS;
    default:
      return -1;
  }
}

// The caller supplies the version, so this doesn't depend on the current diagram. The limits are
// exclusive: "> 6" lets Oracle start at 7, and AS/400 and FoxPro start at 3.
bool dbms_takes_triggers(DbmsId dbms, int32_t version) {
  switch (dbms) {
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_RDB:
    case DBMS_INGRES:
    case DBMS_INFORMIX:
    case DBMS_PROGRESS:
    case DBMS_INTERBASE:
    case DBMS_DB2CS:
      return true;
    case DBMS_ORACLE:
      return version > 6;
    case DBMS_WATCOM:
      return version > 3;
    case DBMS_SQLBASE:
      return version > 5;
    case DBMS_AS400:
    case DBMS_FOXPRO:
      return version > 2;
    default:
      return false;
  }
}

// --- Foreign-key clause fragments --------------------------------------------------------

namespace {

// Tells whether the name may stand ahead of FOREIGN KEY, after the constraint prefix. A DBMS that
// gets false, such as SQLBase, may still carry its name inline.
bool fk_names_allowed(DbmsId dbms, int32_t version) {
  switch (dbms) {
    case DBMS_ORACLE:
      return version >= 7;
    case DBMS_SYBASE:
    case DBMS_SQLSERVER:
    case DBMS_RDB:
    case DBMS_REDBRICK:
      return version >= 5;
    case DBMS_AS400:
      return version >= 3;
    case DBMS_ACCESS:
      return version >= 2 && sql_output();
    case DBMS_INGRES:
      return version >= 1;
    case DBMS_TERADATA:
      return version >= 2;
    case DBMS_INTERBASE:
    case DBMS_DB2CS:
      return true;
    default:
      return false;
  }
}

// SQLBase asks for a name even with the constraint-name option off, as does Access from version 2
// in SQL output; the others follow the option.
bool fk_names_wanted(DbmsId dbms, int32_t version) {
  return option(kOptConstraintNames) || dbms == DBMS_SQLBASE ||
         (dbms == DBMS_ACCESS && version >= 2 && sql_output());
}

// DBMSs that never write the name right after "FOREIGN KEY ".
bool fk_name_never_inline(DbmsId dbms) {
  switch (dbms) {
    case DBMS_ORACLE:
    case DBMS_TERADATA:
    case DBMS_INFORMIX:
    case DBMS_SYBASE:
    case DBMS_SQLSERVER:
    case DBMS_RDB:
    case DBMS_AS400:
    case DBMS_ACCESS:
    case DBMS_INTERBASE:
      return true;
    default:
      return false;
  }
}

}  // namespace

hstring dbms_fk_clause_start_named(DbmsId dbms, hstring text, const char* lead,
                                   const char* constraint_name, const char* child_table_name,
                                   int indent) {
  // A null or empty lead adds no line break, so the clause can go on in the current line.
  if (lead) {
    text = dbms_text_append(text, lead);
    if (*lead) text = dbms_text_line_break(text);
  }
  if (indent) text = dbms_text_indent(text, 1);
  // The name passes three tests in turn, usable, wanted and allowed; failing one rules out those
  // after it.
  bool usable = !kvostr_is_blank(constraint_name);
  if (usable && kvoDBMSFKNameIsSystemGenerated(dbms, constraint_name, child_table_name)) {
    // A generated name is still written for SQLBase and for Access in SQL output.
    usable = dbms == DBMS_SQLBASE || (dbms == DBMS_ACCESS && sql_output());
  }
  // The version matters only to a name that may be written.
  int32_t version = usable ? dbms_current_version() : 0;
  bool wanted = usable && fk_names_wanted(dbms, version);
  bool named = wanted && fk_names_allowed(dbms, version);
  // Oracle 7 with names on gets the prefix, the name, a line break and two indentation units
  // before FOREIGN KEY. Oracle 6 fails the version test and has no inline place either, so its
  // name is left out.
  if (named) {
    text = dbms_text_append(text, res_string(903));
    text = dbms_text_append(text, constraint_name);
    text = dbms_text_line_break(text);
    text = dbms_text_indent(text, 2);
  }
  text = dbms_text_append(text, dbms_foreign_key_keyword(dbms));
  // SQLBase comes here, since its name is wanted but not allowed after the prefix: FK1 gives
  // "FOREIGN KEY FK1 (".
  if (!named && wanted && !fk_name_never_inline(dbms)) {
    text = dbms_text_append(text, constraint_name);
    text = dbms_text_append(text, " ");
  }
  return dbms_text_append(text, "(");
}

hstring dbms_fk_clause_start(DbmsId dbms, const void* relationship, hstring text, const char* lead,
                             int quote, const void* child_table, int indent) {
  hstring name = dbms_rel_phys_name_copy(relationship, dbms, quote);
  hstring child = dbms_table_name_for_dbms(child_table, dbms);
  text = dbms_fk_clause_start_named(dbms, text, lead, name, child, indent);
  // Both names are temporary and are released only now, after the clause text has been built from
  // them.
  kvostr_set_new_string(&name, nullptr);
  kvostr_set_new_string(&child, nullptr);
  return text;
}

// Even with the quoting option on, some targets get plain names: SQL Server and Sybase both need
// version 5, as "< 5" and "<= 4" are the same test on whole numbers.
bool dbms_fk_references_quotes_names(DbmsId dbms) {
  if (!option(kOptQuoteNames)) return false;
  int32_t version = dbms_current_version();
  if (is_xbase(dbms) || dbms == DBMS_INFORMIX || dbms == DBMS_REDBRICK || dbms == DBMS_INTERBASE)
    return false;
  if (dbms == DBMS_SQLSERVER && version < 5) return false;
  if (dbms == DBMS_SYBASE && version <= 4) return false;
  return true;
}

// The xBase formats get no owner, whatever the option says.
bool dbms_fk_references_with_owner(DbmsId dbms) {
  return option(kOptOwnerPrefix) && !is_xbase(dbms);
}

hstring dbms_fk_references(DbmsId dbms, hstring text, const void* parent_table, int closing,
                           const void* context) {
  bool quote = dbms_fk_references_quotes_names(dbms);
  // With closing 0 neither the parenthesis nor the resource text is added, and the name follows
  // directly on what text already holds.
  if (closing) {
    text = dbms_text_line_break(dbms_text_append(text, ")"));
    text = dbms_text_append(dbms_text_indent(text, 2), res_string(3064));
  }
  // A Red Brick reference through a synonym names the synonym instead of the table.
  const char* synonym = static_cast<const char*>(context);
  // The synonym is written without an owner, whatever the owner option says. A null or empty
  // context falls back to the table name, and other DBMSs ignore it.
  if (dbms == DBMS_REDBRICK && synonym && *synonym) {
    if (!quote) return dbms_text_append(text, synonym);
    text = dbms_text_append(text, dbms_identifier_quote_open(dbms));
    return dbms_text_append(dbms_text_append(text, synonym), dbms_identifier_quote_close(dbms));
  }
  return dbms_append_table_name(text, parent_table, dbms, quote,
                                dbms_fk_references_with_owner(dbms));
}
