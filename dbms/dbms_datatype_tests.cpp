// Datatype predicates per DBMS, and the equivalence tests that model-to-database
// comparison uses for datatypes, defaults and check constraints.
#include <cstring>
#include <string>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "dbms/dbms_sql_words.h"

namespace {

// The prefix's own length decides how far the comparison runs, and nothing checks that a word ends
// there, so "int" also accepts "integer" and "INT(4)". A null text gives false, but prefix must
// not be null because strlen reads it first.
bool begins_nocase(const char* text, const char* prefix) {
  return dbms_prefix_equal_nocase(text, prefix, std::strlen(prefix));
}

bool begins_with_any(const char* text, std::initializer_list<const char*> prefixes) {
  for (const char* prefix : prefixes) {
    if (begins_nocase(text, prefix)) return true;
  }
  return false;
}

// "CHAR" also takes in CHARACTER and CHAR(18). LONG VARCHAR needs its own entry because the test
// is anchored at the start of the text.
bool db2_is_char_type(const char* datatype) {
  return begins_with_any(datatype, {"CHAR", "VARCHAR", "LONG VARCHAR"});
}

// "VARG" is long enough to catch VARGRAPHIC and still leave VARCHAR out.
bool as400_is_graphic(const char* datatype) {
  return begins_with_any(datatype, {"GRAPHIC", "VARG"});
}

// The datatype has no decimals: no arguments, no scale, or a scale of 0.
bool without_decimals(const char* datatype) {
  // Only what follows the first comma counts as a scale. "numeric(10,2)" stops at '2' and gives
  // false, "numeric(10, 0)" skips the blank and the zero, reaches ')' and gives true, and
  // "numeric(18)" has no comma and gives true.
  const char* open = std::strchr(datatype, '(');
  if (!open) return true;
  const char* comma = std::strchr(open, ',');
  if (!comma) return true;
  const char* p = comma + 1;
  while (*p == ' ') ++p;
  while (*p == '0') ++p;
  while (*p == ' ') ++p;
  // A digit left over after the leading zeros means a real scale: for "(10,05)" p stops at '5'. A
  // text that ends here without its ')' is accepted too.
  return *p == ')' || *p == '\0';
}

}  // namespace

// A DBMS without a case below, Oracle for example, gives 0 for any datatype, so 0 does not prove
// that the type holds no characters.
int dbms_datatype_is_character(DbmsId dbms, const char* datatype) {
  if (!datatype) return 0;
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_DB2CS:
      return db2_is_char_type(datatype);
    // The Progress module's first and second datatype names.
    case DBMS_PROGRESS:
      return begins_with_any(datatype, {"CHAR", "CHARACTER"});
    // Graphic types stay out of this answer; dbms_datatype_is_char_or_graphic adds them for
    // AS/400.
    case DBMS_AS400:
      return begins_with_any(datatype, {"CHAR", "VARCHAR"});
    case DBMS_TERADATA:
      return begins_with_any(datatype, {"CHAR", "VARCHAR", "LONG VARCHAR"});
    default:
      return 0;
  }
}

int dbms_datatype_is_graphic(DbmsId dbms, const char* datatype) {
  return datatype && dbms == DBMS_AS400 && as400_is_graphic(datatype);
}

// Covers other systems than dbms_datatype_is_character: Progress and Teradata give 0 here even for
// CHAR. Graphic names count for AS/400 alone, so GRAPHIC(10) gives 1 there and 0 for DB2.
int dbms_datatype_is_char_or_graphic(DbmsId dbms, const char* datatype) {
  if (!datatype) return 0;
  if (dbms == DBMS_DB2 || dbms == DBMS_DB2CS) return db2_is_char_type(datatype);
  if (dbms == DBMS_AS400)
    return dbms_datatype_is_character(dbms, datatype) || as400_is_graphic(datatype);
  return 0;
}

// VARCHAR and VARGRAPHIC both pass; LONG VARCHAR does not, because the text itself must begin with
// VAR.
int dbms_is_var_datatype(DbmsId dbms, const char* datatype) {
  return datatype && dbms == DBMS_AS400 && begins_nocase(datatype, "VAR");
}

int dbms_text_has_progress_prefix(DbmsId dbms, const char* datatype) {
  // The Progress module's fifth datatype name, "DECIMAL" (7 characters).
  return datatype && dbms == DBMS_PROGRESS && begins_nocase(datatype, "DECIMAL");
}

int dbms_datatype_is_text_or_byte(DbmsId dbms, const char* datatype) {
  return datatype && dbms == DBMS_INFORMIX && begins_with_any(datatype, {"text", "byte"});
}

// Identity needs a type without decimals. The version is taken from the current window and is not
// an argument, so the same call can answer differently once another window is current.
int dbms_datatype_allows_identity(DbmsId dbms, const char* datatype) {
  if (!datatype) return 0;
  if (dbms == DBMS_SQLSERVER && dbms_current_version() >= 5) {
    // Integer types qualify by name alone, while numeric and decimal go on to the scale check:
    // decimal(10,0) gives 1, decimal(10,2) gives 0.
    if (begins_with_any(datatype, {"tinyint", "smallint", "int"})) return 1;
    return begins_with_any(datatype, {"numeric", "decimal"}) && without_decimals(datatype);
  }
  // Sybase accepts only numeric here; int and decimal fall through to 0.
  if (dbms == DBMS_SYBASE && dbms_current_version() >= 5)
    return begins_nocase(datatype, "numeric") && without_decimals(datatype);
  return 0;
}

int dbms_datatype_is_access_text(DbmsId dbms, const char* datatype) {
  // The Access module's text-like types.
  return datatype && dbms == DBMS_ACCESS && begins_with_any(datatype, {"Text", "Memo"});
}

int dbms_datatype_is_memo_or_text(DbmsId dbms, const char* datatype) {
  return datatype && dbms == DBMS_ACCESS && begins_with_any(datatype, {"Memo", "Text"});
}

// The answer is 1 unless something forbids the option, which is why a null datatype also gives 1.
// The one refusal is a type beginning with "bit" on SQL Server or Sybase.
int dbms_datatype_allows_null_option(DbmsId dbms, const char* datatype) {
  if (!datatype) return 1;
  if (dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) return begins_nocase(datatype, "bit") ? 0 : 1;
  return 1;
}

// --- Datatype equivalence ---------------------------------------------------------------

namespace {

// The canonical side may carry arguments. They act as defaults and are used only when the datatype
// text brought none of its own.
struct AliasPair {
  const char* alias;
  const char* canonical;
};

// Ties a DBMS to its alias list. A null pairs pointer goes with a count of 0 and leaves the
// decision to the module.
struct EquivalenceRule {
  DbmsId dbms;
  const AliasPair* pairs;
  size_t count;
  bool module_test;  // ask the DBMS module when the pairs find no equivalence
};

// Serves both DB2 and AS/400. REAL becomes FLOAT(21), and since a text's own arguments are kept,
// it equals an explicit FLOAT(21) but not a bare FLOAT, which becomes FLOAT(53).
const AliasPair kDb2[] = {{"CHARACTER", "CHAR"},  {"INT", "INTEGER"},
                          {"FLOAT", "FLOAT(53)"}, {"DOUBLE PRECISION", "FLOAT(53)"},
                          {"REAL", "FLOAT(21)"},  {"DEC", "DECIMAL"}};
// Shared by SQL Server and Sybase. The CHAR and VARCHAR pairs replace the base with itself and
// only supply the default length, so "char" equals "char(1)" while "char(18)" keeps its 18.
const AliasPair kSqlServer[] = {
    {"NUMERIC", "DECIMAL"}, {"CHAR", "CHAR(1)"}, {"VARCHAR", "VARCHAR(1)"}};
// Types that Oracle stores as NUMBER or FLOAT are brought to those names: INTEGER and SMALLINT
// both end as NUMBER(38), and VARCHAR(20) ends as VARCHAR2(20).
const AliasPair kOracle[] = {{"CHARACTER", "CHAR"},
                             {"CHARACTER VARYING", "VARCHAR2"},
                             {"CHAR VARYING", "VARCHAR2"},
                             {"VARCHAR", "VARCHAR2"},
                             {"LONG VARCHAR", "LONG"},
                             {"NUMBER", "NUMBER(38,127)"},
                             {"NUMBERIC", "NUMBER"},
                             {"DECIMAL", "NUMBER"},
                             {"DEC", "NUMBER"},
                             {"INTEGER", "NUMBER(38)"},
                             {"INT", "NUMBER(38)"},
                             {"SMALLINT", "NUMBER(38)"},
                             {"DOUBLE PRECISION", "FLOAT(126)"},
                             {"REAL", "FLOAT(63)"},
                             {"FLOAT", "FLOAT(126)"}};
const AliasPair kIngres[] = {{"C", "CHAR"},
                             {"CHARACTER", "CHAR"},
                             {"FLOAT4", "REAL"},
                             {"FLOAT8", "FLOAT"},
                             {"INTEGER2", "SMALLINT"},
                             {"INTEGER4", "INTEGER"},
                             {"LONG VARCHAR", "LONG BYTE"}};
// A base can match more than one pair on its way down. REAL first becomes FLOAT(21); the FLOAT
// pair then matches too, but 21 is kept because arguments are already present.
const AliasPair kSqlBase[] = {
    {"CHARACTER", "CHAR"},  {"REAL", "FLOAT(21)"},    {"DOUBLE PRECISION", "FLOAT(53)"},
    {"FLOAT", "FLOAT(53)"}, {"INT", "INTEGER"},       {"REAL", "FLOAT"},
    {"DEC", "DECIMAL"},     {"LONG", "LONG VARCHAR"}, {"DATETIME", "TIMESTAMP"}};
// The byte size in the arguments keeps the integer types apart: INT and INTEGER both end as
// INT(4), SMALLINT as INT(2), so the first two are equal and the third differs.
const AliasPair kInformix[] = {{"CHAR", "CHAR(1)"},
                               {"CHARACTER", "CHAR"},
                               {"INT", "INT(4)"},
                               {"INTEGER", "INT(4)"},
                               {"SMALLINT", "INT(2)"},
                               {"FLOAT", "FLOAT(8)"},
                               {"DOUBLE PRECISION", "FLOAT(8)"},
                               {"REAL", "FLOAT(4)"},
                               {"SMALLFLOAT", "FLOAT(4)"},
                               {"DEC", "DECIMAL"},
                               {"NUMERIC", "DECIMAL"}};
// TINYINT becomes INTEGER(1) and then also meets the INTEGER pair, which leaves the 1 in place.
// Were arguments overwritten there, the integer sizes listed above it would all collapse into 4.
const AliasPair kRdb[] = {{"CHAR", "CHAR(1)"},
                          {"DATE VMS", "DATE"},
                          {"NUMERIC", "DECIMAL"},
                          {"TINYINT", "INTEGER(1)"},
                          {"SMALLINT", "INTEGER(2)"},
                          {"INTEGER", "INTEGER(4)"},
                          {"BIGINT", "INTEGER(8)"},
                          {"QUADWORD", "INTEGER(8)"},
                          {"NUMERIC", "DECIMAL"},
                          {"REAL", "FLOAT(32)"},
                          {"FLOAT", "FLOAT(64)"},
                          {"DOUBLE PRECISION", "FLOAT(64)"},
                          {"LIST OF BYTE VARYING", "LIST OF VARBYTE"},
                          {"NCHAR", "CHAR"},
                          {"NATIONAL CHAR", "CHAR"},
                          {"NATIONAL CHARACTER", "CHAR"},
                          {"NCHAR VARYING", "VARCHAR"},
                          {"NATIONAL CHAR VARYING", "VARCHAR"},
                          {"NATIONAL CHARACTER VARYING", "VARCHAR"}};
const AliasPair kWatcom[] = {{"VARCHAR", "CHAR"},           {"CHARACTER", "CHAR"},
                             {"CHARACTER VARYING", "CHAR"}, {"SMALLINT", "INT(2)"},
                             {"INTEGER", "INT(4)"},         {"INT", "INT(4)"},
                             {"DOUBLE", "FLOAT(8)"},        {"REAL", "FLOAT(4)"},
                             {"FLOAT", "FLOAT(8)"},         {"NUMERIC", "DECIMAL"}};
const AliasPair kProgress[] = {
    {"CHARACTER", "CHAR"},  {"INT", "INTEGER"}, {"SMALLINT", "INTEGER"},      {"DEC", "DECIMAL"},
    {"NUMERIC", "DECIMAL"}, {"REAL", "FLOAT"},  {"DOUBLE PRECISION", "FLOAT"}};
const AliasPair kTeradata[] = {
    {"FLOAT", "REAL"}, {"DECIMAL", "NUMERIC"}, {"FLOAT", "DOUBLE PRECISION"}};
const AliasPair kRedBrick[] = {{"CHARACTER", "CHAR"},
                               {"REAL", "FLOAT(4)"},
                               {"DOUBLE PRECISION", "FLOAT(8)"},
                               {"DOUBLE", "FLOAT(8)"},
                               {"FLOAT", "FLOAT(8)"},
                               {"TINYINT", "INT(1)"},
                               {"SMALLINT", "INT(2)"},
                               {"INTEGER", "INT(4)"},
                               {"INT", "INT(4)"},
                               {"TIME", "TIME(0)"},
                               {"TIMESTAMP", "TIMESTAMP(6)"},
                               {"NUMERIC", "DEC"},
                               {"NUM", "DEC"},
                               {"DECIMAL", "DEC"}};
// Order matters here: DEC, NUMERIC and NUM must turn into DECIMAL before the DECIMAL pair adds its
// default. A bare NUM thus ends as DECIMAL(5,0), equal to an explicit DECIMAL(5,0).
const AliasPair kDb2Cs[] = {{"CHARACTER", "CHAR"},
                            {"CHARACTER(1)", "CHAR"},
                            {"CHAR(1)", "CHAR"},
                            {"INT", "INTEGER"},
                            {"DOUBLE PRECISION", "FLOAT"},
                            {"DOUBLE", "FLOAT"},
                            {"DEC", "DECIMAL"},
                            {"NUMERIC", "DECIMAL"},
                            {"NUM", "DECIMAL"},
                            {"CHARACTER VARYING", "VARCHAR"},
                            {"CHAR VARYING", "VARCHAR"},
                            {"DECIMAL", "DECIMAL(5,0)"},
                            {"GRAPHIC", "GRAPHIC(1)"}};

// The count comes from sizeof, so pairs must be the array itself; a pointer would compile and give
// a wrong count.
#define RULE(dbms, pairs, module) \
  { dbms, pairs, sizeof(pairs) / sizeof(pairs[0]), module }
// Keep one row per DBMS. The lookup returns from the first row that matches, so a second row for
// the same id would never be reached.
const EquivalenceRule kRules[] = {
    RULE(DBMS_DB2, kDb2, true),
    RULE(DBMS_SQLSERVER, kSqlServer, true),
    RULE(DBMS_SYBASE, kSqlServer, true),
    RULE(DBMS_ORACLE, kOracle, true),
    RULE(DBMS_INGRES, kIngres, true),
    RULE(DBMS_SQLBASE, kSqlBase, false),
    RULE(DBMS_INFORMIX, kInformix, false),
    RULE(DBMS_RDB, kRdb, true),
    RULE(DBMS_WATCOM, kWatcom, false),
    RULE(DBMS_PROGRESS, kProgress, true),
    RULE(DBMS_AS400, kDb2, true),
    RULE(DBMS_TERADATA, kTeradata, false),
    RULE(DBMS_REDBRICK, kRedBrick, false),
    RULE(DBMS_DB2CS, kDb2Cs, true),
    {DBMS_INTERBASE, nullptr, 0, true},
};
#undef RULE

// The size test comes first because the prefix comparison stops after a.size() characters; without
// it "INT" would equal "INTEGER". Two empty strings are equal.
bool equal_nocase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && dbms_prefix_equal_nocase(a.c_str(), b.c_str(), a.size());
}

struct SplitType {
  std::string base;
  std::string args;  // from the first '(' on, or empty
};

// "DECIMAL(5,2)" gives base "DECIMAL" and args "(5,2)". Blanks are not trimmed, so "CHAR (18)"
// gets the base "CHAR " with its blank and matches no alias.
SplitType split(const char* text) {
  SplitType out;
  const char* open = std::strchr(text, '(');
  if (open) {
    out.base.assign(text, static_cast<size_t>(open - text));
    out.args = open;
  } else {
    out.base = text;
  }
  return out;
}

// Walks the pair list once in order; later pairs see the replaced base.
void apply_aliases(SplitType& type, const EquivalenceRule& rule) {
  for (size_t i = 0; i < rule.count; ++i) {
    const AliasPair& pair = rule.pairs[i];
    if (std::strchr(pair.alias, '(')) continue;  // never matches a base
    if (!equal_nocase(type.base, pair.alias)) continue;
    SplitType canonical = split(pair.canonical);
    type.base = canonical.base;
    // Arguments written in the text win over the canonical defaults, and defaults set by an
    // earlier pair win over those of a later one.
    if (type.args.empty()) type.args = canonical.args;
  }
}

// The characters between the first ',' and the following ')'; false when there is none.
bool scale_of(const std::string& args, std::string* scale) {
  // For "(5,2)" the comma is at 2 and the ')' at 4, so one character from position 3 is taken:
  // "2". Without a ')' the rest of the text is the scale, and without a comma the output is left
  // untouched.
  size_t comma = args.find(',');
  if (comma == std::string::npos) return false;
  size_t close = args.find(')', comma);
  *scale =
      args.substr(comma + 1, close == std::string::npos ? std::string::npos : close - comma - 1);
  return true;
}

// The characters between '(' and the first ')' or ','.
std::string precision_of(const std::string& args) {
  // Needed before substr, which throws when the start position 1 lies beyond an empty string.
  if (args.empty()) return std::string();
  size_t end = args.find_first_of(",)", 1);
  return args.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

// Both texts are brought to canonical form first, so an alias can stand on either side. False only
// means that the pairs prove nothing; the caller may still ask the module.
bool pairs_equivalent(const EquivalenceRule& rule, const char* a, const char* b) {
  SplitType ta = split(a), tb = split(b);
  apply_aliases(ta, rule);
  apply_aliases(tb, rule);
  if (!equal_nocase(ta.base, tb.base)) return false;
  // Arguments are compared as text, blanks included, so "(10,2)" and "(10, 2)" are not equal here
  // and fail below because both have a scale.
  if (equal_nocase(ta.args, tb.args)) return true;
  std::string scale_a, scale_b;
  bool has_a = scale_of(ta.args, &scale_a);
  bool has_b = scale_of(tb.args, &scale_b);
  // When both sides or neither have a scale, the differing arguments are final. When just one has
  // it, the scale is disregarded and the precisions decide: DECIMAL(5) matches DECIMAL(5,0) and
  // also DECIMAL(5,2).
  if (has_a == has_b) return false;
  return equal_nocase(precision_of(ta.args), precision_of(tb.args));
}

}  // namespace

// The alias pairs can only confirm equivalence; a miss goes on to the DBMS module where the rule
// allows it, and is final otherwise. An invalid id or a null text gives 0.
int kvoDBMSDatatypesAreEquivalent(DbmsId dbms, const char* datatype_a, const char* datatype_b) {
  if (!dbms_id_is_valid(dbms) || !datatype_a || !datatype_b) return 0;
  for (const EquivalenceRule& rule : kRules) {
    if (rule.dbms != dbms) continue;
    if (rule.pairs && pairs_equivalent(rule, datatype_a, datatype_b)) return 1;
    return rule.module_test ? dbms_module_datatypes_equivalent(dbms, datatype_a, datatype_b) : 0;
  }
  // A DBMS without a rule, such as Access or Paradox, ends here with 0 even for two identical
  // texts, so callers can't rely on this function for plain equality.
  return 0;
}

// An absent default and an explicit NULL mean the same thing, in either order. Beyond that only
// SQL Server and Sybase have a test, in their module, which receives both texts before any null
// check. Two empty defaults, or two identical texts, are not recognised by the checks in this
// function.
int kvoDBMSDefaultsAreEquivalent(DbmsId dbms, const char* default_a, const char* default_b) {
  if ((dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) &&
      dbms_module_defaults_equivalent(default_a, default_b))
    return 1;
  auto empty = [](const char* s) { return !s || !*s; };
  auto is_null_word = [](const char* s) {
    // The length test demands the bare word: "NULL" passes, while "nullable" and a quoted 'null'
    // of six characters do not.
    return s && std::strlen(s) == 4 && begins_nocase(s, "null");
  };
  if (empty(default_a) && is_null_word(default_b)) return 1;
  if (empty(default_b) && is_null_word(default_a)) return 1;
  return 0;
}

// The DBMS id has no influence; names and texts go on unchanged and the answer is the same for
// each system.
int kvoDBMSChecksAreEquivalent(DbmsId, const char* name_a, const char* check_a, const char* name_b,
                               const char* check_b) {
  return dbms_check_texts_read_same_rule(name_a, check_a, name_b, check_b);
}
