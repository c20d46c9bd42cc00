// The DBMS descriptor table and its field accessors. One row per target DBMS, in id order
// from 170; `dbms_row` clamps an id outside the table to the default row, so a stale or
// zero id in a window property still yields usable names, resource ids and datatypes.
#include "dbms/dbms_descriptor.h"

#include "dbms/dbms_neighbours.h"
#include "dbms/epp.h"

namespace {

// Name characters. Letters (and inside a name digits) are always allowed; the legal sets
// add to them, the illegal sets list what validation turns into '_'. Every illegal set
// ends with line feed, carriage return, tab and carriage return.
const char kLeadDb2[] = "#@$";
// Oracle and InterBase use this set, which adds '&' to the characters of kLeadOther.
const char kLeadOracle[] = "_$@#&";
const char kLeadTeradata[] = "_$#";
const char kLeadOther[] = "_$@#";

// The underscore is listed here but not in kLeadDb2, so a DB2 name may contain one but not start
// with one.
const char kLegalDb2[] = "_#$%&{}";
const char kLegalSqlServer[] = "_-/\\$%@#*^.;";
const char kLegalOracle[] = "_-\\$%@#&";
const char kLegalProgress[] = "_-\\$%@#";
const char kLegalTeradata[] = "_$#";
const char kLegalOther[] = "_-\\$%@#*^.";

// Braces are missing from this set, unlike kIllegalOther, because kLegalDb2 allows them. Keep the
// two DB2 sets in step when changing either.
const char kIllegalDb2[] = " -/\"()'[]~+=|!?<>;,\n\r\t\r";
const char kIllegalOther[] = " -/\"()'[]{}~+=|!?<>;,\n\r\t\r";
// The semicolon is left out because kLegalSqlServer permits it.
const char kIllegalSqlServer[] = " -/\\\"()'[]{}~+=|!?<>,\n\r\t\r";
const char kIllegalOracle[] = " -\"()'[]{}~+=|!?<>*^/;,\n\r\t\r";
const char kIllegalSqlBase[] = " -\"()'[]{}~+=|!?<>/;,\n\r\t\r";
const char kIllegalProgress[] = " \"()'[]{}~+=|!?<>*^/;,\n\r\t\r";
// Goes further than the Oracle set by also replacing '@', '%' and the backslash, none of which
// kLegalTeradata lists.
const char kIllegalTeradata[] = " -\"()'[]{}~+=|!?<>*^/;,@%\\-\n\r\t\r";
// Blank, hyphen, slash, parentheses and apostrophe are absent, so Access names containing them are
// not altered on account of this set.
const char kIllegalAccess[] = "\"[]~+=|!?<>;,\n\r\t\r";

// A row holds a getter rather than a table pointer, so the table is asked for on use. A null in
// the row means there is no getter to call, and the accessors below turn that into a null result.
const DbmsEppGetter kEpp = &dbms_epps_not_built;
const DbmsPhysHandlerGetter kPhys = &dbms_phys_handlers_not_built;

const char kEmpty[] = "";

// name, default version text, datatype table, template prefix, trigger update keyword,
// host-variable prefix, macro base, script base, parser id, legal leading, legal,
// illegal, EPP getter, physical-property handler getter, new column datatype, string,
// number, datetime and blob domain datatypes.
const DbmsDescriptor kDbmsRows[kDbmsCount] = {
    {"DB2", "3", 4000, "exorc", nullptr, 0, 500, 21350, 12000, kLeadDb2, kLegalDb2, kIllegalDb2,
     kEpp, kPhys, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "LONG VARGRAPHIC"},
    {"SMARTSTAR SQL2", kEmpty, 4010, "exorc", nullptr, ':', 500, 21350, 12002, kLeadOther,
     kLegalOther, kIllegalOther, nullptr, nullptr, "CHAR(18)", "CHAR(18)", "CHAR(18)", "CHAR(18)",
     "CHAR(18)"},
    {"SQL Server", "6.x", 4020, "exsqs", "update", '@', 300, 21450, 12037, kLeadOther,
     kLegalSqlServer, kIllegalSqlServer, kEpp, nullptr, "char(18)", "varchar(20)", "int",
     "datetime", "binary"},
    {"SYBASE", "System 10", 4008, "exsqs", "update", '@', 300, 21450, 12033, kLeadOther,
     kLegalSqlServer, kIllegalSqlServer, kEpp, nullptr, "char(18)", "varchar(20)", "int",
     "datetime", "varbinary(1000)"},
    {"ORACLE", "7", 4001, "exorc", "updating", 0, 500, 21350, 12013, kLeadOracle, kLegalOracle,
     kIllegalOracle, kEpp, nullptr, "CHAR(18)", "VARCHAR2(20)", "NUMBER", "DATE", "LONG RAW"},
    {"Ingres", kEmpty, 4002, "exing", nullptr, ':', 600, 21550, 12004, kLeadOther, kLegalOther,
     kIllegalOther, nullptr, nullptr, "char(18)", "varchar(20)", "integer", "date",
     "varchar(1000)"},
    {"SQLBase", "6.x", 4005, "exorc", nullptr, 0, 700, 22150, 12007, kLeadOther, kLegalOther,
     kIllegalSqlBase, kEpp, nullptr, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATETIME",
     "LONG VARCHAR"},
    {"dBASE IV", "1.5", 4012, "exorc", nullptr, 0, 500, 21350, 12032, kLeadOther, kLegalOther,
     kIllegalSqlBase, nullptr, nullptr, "Character(18)", "Character(20)", "Numeric", "Date",
     "Memo"},
    {"NetWare SQL", "2.11", 4004, "exorc", nullptr, 0, 500, 21350, 12006, kLeadOther, kLegalOther,
     kIllegalOther, kEpp, nullptr, "CHARACTER(18)", "ZSTRING(1)", "INT(2)", "DATE(4)", "LVAR(2)"},
    {"INFORMIX", "7.x", 4006, "exinf", nullptr, ':', 1000, 21650, 12005, kLeadOther, kLegalOracle,
     kIllegalOracle, kEpp, nullptr, "char(18)", "varchar(20)", "integer", "datetime", "byte"},
    {"dBASE III", kEmpty, 4011, "exorc", nullptr, 0, 500, 21350, 12032, kLeadOther, kLegalOther,
     kIllegalSqlBase, nullptr, nullptr, "Character(18)", "Character(20)", "Numeric", "Date",
     "Memo"},
    {"FoxPro", "2.x", 4012, "exorc", nullptr, 0, 500, 21350, 12032, kLeadOther, kLegalOther,
     kIllegalSqlBase, nullptr, nullptr, "Character(18)", "Character(20)", "Numeric", "Date",
     "Memo"},
    {"Clipper", kEmpty, 4011, "exorc", nullptr, 0, 500, 21350, 12032, kLeadOther, kLegalOther,
     kIllegalSqlBase, nullptr, nullptr, "Character(18)", "Character(20)", "Numeric", "Date",
     "Memo"},
    {"Rdb", kEmpty, 4007, "exrdb", nullptr, ':', 1400, 21750, 12010, kLeadOther, kLegalOther,
     kIllegalOther, kEpp, nullptr, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "LONG VARCHAR"},
    {"ADABAS", kEmpty, 4001, "exorc", nullptr, 0, 1000, 21650, 12011, kLeadOther, kLegalOther,
     kIllegalOther, nullptr, nullptr, "CHAR(18)", "CHAR(18)", "CHAR(18)", "CHAR(18)", "CHAR(18)"},
    {"WATCOM", "4.0", 4009, "exsqs", "update", '@', 1800, 22210, 12032, kLeadOther, kLegalOther,
     kIllegalSqlServer, kEpp, nullptr, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATETIME",
     "LONG BINARY"},
    {"Access", "97", 4015, "exsqs", "update", '@', 300, 21450, 12041, kLeadOther, kLegalSqlServer,
     kIllegalAccess, kEpp, nullptr, "Text(18)", "Text(20)", "Integer", "Date/Time", "OLE Object"},
    {"Paradox", "5.0", 4021, "exsqs", "update", '@', 300, 21450, 12032, kLeadOther, kLegalSqlServer,
     kIllegalSqlServer, nullptr, nullptr, "Alpha(18)", "Alpha(18)", "Alpha(18)", "Alpha(18)",
     nullptr},
    {"Progress", "4GL", 4016, "exorc", "updating", 0, 1600, 21950, 12034, kLeadOther,
     kLegalProgress, kIllegalProgress, kEpp, nullptr, "CHAR(18)", "CHARACTER(20)", "INTEGER",
     "DATE", "CHARACTER(1000)"},
    {"AS/400", kEmpty, 4017, "exorc", "updating", 0, 1700, 22050, 12035, kLeadOther, kLegalProgress,
     kIllegalOracle, nullptr, nullptr, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE",
     "VARGRAPHIC(1000)"},
    {"TERADATA", "2", 4029, "exorc", "updating", 0, 500, 22200, 12036, kLeadTeradata,
     kLegalTeradata, kIllegalTeradata, kEpp, kPhys, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE",
     "VARBYTE"},
    {"Red Brick", "3.0", 4024, "exorc", nullptr, 0, 500, 21350, 12038, kLeadOther, kLegalOther,
     kIllegalOther, kEpp, nullptr, "char(18)", "CHAR(20)", "INTEGER", "DATE", "CHAR(1000)"},
    {"DB2/CS", "2.1", 4026, "exorc", nullptr, 0, 2300, 22230, 12039, kLeadDb2, kLegalDb2,
     kIllegalDb2, kEpp, nullptr, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "BLOB(1000)"},
    {"InterBase", "4", 4027, "exorc", "updating", 0, 2200, 22220, 12040, kLeadOracle, kLegalOracle,
     kIllegalOracle, nullptr, nullptr, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "BLOB"},
};

// Carries the name DB2 but is not the DB2 row: version text 2.3 instead of 3, datatype table 4001
// instead of 4000, macro base 100 instead of 500, and no getters. Replacing it with the first
// table row would change what unknown ids yield.
const DbmsDescriptor kDefaultRow = {
    "DB2",      "2.3",         4001,       "exorc",     nullptr,          0,       100,
    21850,      12000,         kLeadOther, kLegalOther, kIllegalOther,    nullptr, nullptr,
    "CHAR(18)", "VARCHAR(20)", "INTEGER",  "DATE",      "LONG VARGRAPHIC"};

// Runs parallel to kDbmsRows and is indexed the same way, so a DBMS added or moved in one must be
// added or moved in the other. Access, Paradox and InterBase have no tag of their own and use the
// fallback text.
const char* const kTypeTags[kDbmsCount] = {"TD_DB", "TD_SM", "TD_SS", "TD_SY", "TD_OR", "TD_IN",
                                           "TD_SB", "TD_D4", "TD_NW", "TD_IX", "TD_D3", "TD_FP",
                                           "TD_CL", "TD_RD", "TD_AD", "TD_WC", "TD_UN", "TD_UN",
                                           "TD_PG", "TD_AS", "TD_TE", "TD_RB", "TB_D2", "TD_UN"};

}  // namespace

// The upper bound is exclusive: kDbmsEnd itself is not an id. Array indexing in this file depends
// on this test having passed.
bool dbms_id_is_valid(DbmsId dbms) { return dbms >= kDbmsFirst && dbms < kDbmsEnd; }

// Never returns null, which is why the accessors below dereference it unchecked. Id 170 gives
// index 0, the DB2 row, and id 174 gives index 4, the ORACLE row. The rows are static, so callers
// must not free or alter the strings they get from them.
const DbmsDescriptor* dbms_row(DbmsId dbms) {
  return dbms_id_is_valid(dbms) ? &kDbmsRows[dbms - kDbmsFirst] : &kDefaultRow;
}

const char* dbms_get_internal_name(DbmsId dbms) { return dbms_row(dbms)->name; }
const char* dbms_default_version_text(DbmsId dbms) { return dbms_row(dbms)->default_version_text; }

// Version exceptions come first and the row supplies the table for the remaining versions. SQL
// Server at version 4 gives 4003, at version 6 its row's 4020. A version of 0 counts as old for
// SQL Server, Sybase, Paradox and Teradata.
uint32_t dbms_datatype_table_id(DbmsId dbms, int32_t version) {
  if ((dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) && version <= 4) return 4003;
  // The row's 4002 is the exception for Ingres: it applies only below version 1, and later
  // versions use 4025.
  if (dbms == DBMS_INGRES && version >= 1) return 4025;
  if (dbms == DBMS_PARADOX && version <= 4) return 4014;
  if (dbms == DBMS_TERADATA && version <= 1) return 4018;
  return dbms_row(dbms)->datatype_table_id;
}

const char* dbms_template_prefix(DbmsId dbms) { return dbms_row(dbms)->template_prefix; }
// Null for systems whose row has no such keyword, DB2 and Informix among them, so callers have to
// check before using the text.
const char* dbms_trigger_update_keyword(DbmsId dbms) {
  return dbms_row(dbms)->trigger_update_keyword;
}

int dbms_is_host_var_prefix(char ch, DbmsId dbms) {
  char prefix = dbms_row(dbms)->host_var_prefix;
  // The test against 0 matters because rows without a prefix store 0; without it a terminating
  // '\0' passed as ch would count as a host-variable prefix.
  return prefix != 0 && prefix == ch ? 1 : 0;
}

uint32_t dbms_macro_resource_id(DbmsId dbms) { return dbms_row(dbms)->macro_resource_base; }
uint32_t dbms_script_resource_id(DbmsId dbms) { return dbms_row(dbms)->script_resource_base; }

// Unlike dbms_datatype_table_id, this takes the version from the current window, so dbms should be
// the DBMS that window works with. Oracle at version 6 gives 12003, at version 7 the row's 12013.
uint32_t dbms_parser_resource_id(DbmsId dbms) {
  int32_t version = dbms_current_version();
  if (dbms == DBMS_ORACLE && version < 7) return 12003;
  if (dbms == DBMS_SQLSERVER && version < 5) return 12001;
  if (dbms == DBMS_RDB && version < 5) return 12009;
  return dbms_row(dbms)->parser_resource_id;
}

const char* dbms_legal_leading_chars(DbmsId dbms) { return dbms_row(dbms)->legal_leading_chars; }
const char* dbms_legal_chars(DbmsId dbms) { return dbms_row(dbms)->legal_chars; }
const char* dbms_illegal_chars(DbmsId dbms) { return dbms_row(dbms)->illegal_chars; }
const char* DbmsGetLegalLeadingChars(DbmsId dbms) { return dbms_legal_leading_chars(dbms); }
const char* DbmsGetLegalChars(DbmsId dbms) { return dbms_legal_chars(dbms); }

// Paradox before version 5 spells the type out as Alphanumeric(18), where the row has Alpha(18).
// The other systems ignore the version.
const char* dbms_default_datatype(DbmsId dbms, int32_t version) {
  if (dbms == DBMS_PARADOX && version < 5) return "Alphanumeric(18)";
  return dbms_row(dbms)->default_datatype;
}
const char* dbms_string_datatype(DbmsId dbms) { return dbms_row(dbms)->string_datatype; }
const char* dbms_number_datatype(DbmsId dbms) { return dbms_row(dbms)->number_datatype; }
const char* dbms_datetime_datatype(DbmsId dbms) { return dbms_row(dbms)->datetime_datatype; }
// Null for Paradox, whose row names no blob datatype; dbms_blob_default_datatype_dup passes that
// null on to kvostr_dup.
const char* dbms_blob_datatype(DbmsId dbms) { return dbms_row(dbms)->blob_datatype; }

// An installed table takes precedence over the row's getter, so installing one changes the result
// without touching kDbmsRows. With neither, the result is null.
const EppDefinition* dbms_epps(DbmsId dbms) {
  if (const EppDefinition* installed = dbms_epps_installed(dbms)) return installed;
  DbmsEppGetter getter = dbms_row(dbms)->epp_getter;
  return getter ? getter() : nullptr;
}

// There is no installed table to consult first here. Only the DB2 and TERADATA rows have a getter;
// other ids, including those outside the table, give null.
const PhysHandlerTable* dbms_phys_handlers(DbmsId dbms) {
  DbmsPhysHandlerGetter getter = dbms_row(dbms)->phys_handler_getter;
  return getter ? getter() : nullptr;
}

// The dup functions return the hstring made by kvostr_dup, whereas dbms_default_datatype returns a
// pointer to constant text.
hstring dbms_default_datatype_dup(DbmsId dbms, int32_t version) {
  return kvostr_dup(dbms_default_datatype(dbms, version));
}
hstring dbms_string_default_datatype_dup(DbmsId dbms) {
  return kvostr_dup(dbms_string_datatype(dbms));
}
hstring dbms_number_default_datatype_dup(DbmsId dbms) {
  return kvostr_dup(dbms_number_datatype(dbms));
}
hstring dbms_datetime_default_datatype_dup(DbmsId dbms) {
  return kvostr_dup(dbms_datetime_datatype(dbms));
}
hstring dbms_blob_default_datatype_dup(DbmsId dbms) { return kvostr_dup(dbms_blob_datatype(dbms)); }

// Checks the range itself because the tag array, unlike dbms_row, has no default element to fall
// back on.
const char* dbms_type_tag(DbmsId dbms) {
  return dbms_id_is_valid(dbms) ? kTypeTags[dbms - kDbmsFirst] : "TD_UN";
}

DbmsId dbms_initial_id(void) { return DBMS_ORACLE; }

// A repository of kind 51 in the current window overrides the requested DBMS with Oracle; for
// other kinds the id comes back unchanged, without a range check.
DbmsId dbms_for_repository(DbmsId dbms) {
  return dbms_repository_kind(dbms_current_window()) == 51 ? DBMS_ORACLE : dbms;
}

// The result follows the current window, so anything that branches on it, such as
// dbms_parser_resource_id and dbms_datatype_allows_identity, must run while the intended window is
// current.
int32_t dbms_current_version(void) { return KelvoGetDBMSVersion(dbms_current_window()); }

// Compares at most n characters, folding only ASCII letters, so the result doesn't depend on the
// locale and accented characters must match exactly. A text shorter than the prefix fails at its
// terminator, before anything beyond it is read: "INT" against "INTEGER" with n = 7 stops at index
// 3. Null on either side gives false, even for n = 0.
bool dbms_prefix_equal_nocase(const char* text, const char* prefix, size_t n) {
  if (!text || !prefix) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]);
    unsigned char b = static_cast<unsigned char>(prefix[i]);
    if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
    if (a != b) return false;
    if (a == 0) return true;  // both ended together before n
  }
  // Reached when n characters agreed, whatever follows them in text; with n = 0 that is
  // immediately, so an empty prefix matches any non-null text.
  return true;
}
