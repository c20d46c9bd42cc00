// Per-DBMS SQL words, switches, connection kinds, datatype predicates and equivalence.
#include <gtest/gtest.h>

#include <string>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "dbms/dbms_sql_words.h"
#include "dbms_test_support.h"
#include "foundation/memory.h"
#include "model/model_records.h"
#include "schemagen/options.h"

namespace {

using dbms_test::DiagramWindowTest;

// Makes a null text comparable and printable. "<null>" also keeps "no such word" apart from an
// empty word, a difference the table below relies on.
std::string text_or_null(const char* text) { return text ? std::string(text) : "<null>"; }

// Every DBMS at its default version (ids outside the table with a diagram of no target).
struct WordsCase {
  DbmsId id;
  // Null means that there is no terminator. Only the row for 188 has none, and that holds while
  // SQL output is off; with option 54 on it becomes a period.
  const char* terminator;
  // The character itself, or 0 for none. Only the row for 174 has one.
  char block;
  const char* trigger_delimiter;
  // The connection kind at the default version. Several DBMSs share 19, so the kind does not
  // always lead back to a single DBMS.
  int server_type;
  int has_cluster;
  const char* cluster;
  const char* nonclustered;
  // Null where the DBMS has no statement for creating a user datatype. The two names that follow
  // are then empty strings, not null.
  const char* udd_create;
  // The name on the logical side, asked for with 0, and the physical one with 1. They can differ:
  // 185 has "DATATYPE" and "User Datatype".
  const char* udd_logical;
  const char* udd_physical;
  const char* sp_keyword;
  const char* sp_short;
  const char* sp_name;
  const char* filter;
  const char* xbase_open;
  const char* xbase_close;
  // 0 in both columns for every row but 170, which has 64 columns and a length of 254.
  int max_cols, max_col_length;
  const char* qualifier;
  const char* owner;
  int null_style;
  // 1 or 0 at the default version with SQL output off. An older version or option 54 can change
  // it, as the switch test shows.
  int refinteg;
};

// A one-letter name for null keeps the table rows short enough to compare column by column.
const char* const N = nullptr;
const char kProc[] = "PROCEDURE";
const char kSp[] = "Stored Procedure";
const char kSql[] = ".kvs;*.sql";

// clang-format off
const WordsCase kWords[] = {
    {169, ";", 0, N, 19, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 1},
    {170, ";", 0, N, 22, 0, "CLUSTER", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 64, 254, "Owner", N, 5, 1},
    {171, ";", 0, N, 19, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 1},
    {172, "go", 0, N, 9, 1, "CLUSTERED", "NONCLUSTERED", "exec sp_addtype ", "User Datatype", "User Datatype",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 4, 0},
    {173, "go", 0, N, 10, 1, "CLUSTERED", "NONCLUSTERED", "exec sp_addtype ", "User Datatype", "User Datatype",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 4, 0},
    {174, ";", '/', N, 13, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", "SYSTEM", 1, 1},
    {175, ";", 0, N, 24, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 6, 0},
    {176, ";", 0, N, 16, 1, "CLUSTERED HASHED", "", N, "", "",
     kProc, "PROC", kSp, ".WTS", "", "", 0, 0, "Owner", N, 5, 1},
    {177, ";", 0, N, 2, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "* ", "", 0, 0, "Owner", N, 1, 1},
    {178, ";", 0, N, 19, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 3, 1},
    {179, ";", 0, N, 18, 1, "CLUSTER", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", "INFORMIX", 5, 1},
    {180, ";", 0, N, 1, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "* ", "", 0, 0, "Owner", N, 1, 1},
    {181, ";", 0, N, 3, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "* ", "", 0, 0, "Owner", N, 1, 1},
    {182, ";", 0, N, 4, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "/* ", " */", 0, 0, "Owner", N, 1, 1},
    {183, ";", 0, N, 23, 0, "", "", "CREATE DOMAIN ", "DOMAIN", "DOMAIN",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 0},
    {184, ";", 0, N, 19, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 1},
    {185, ";", 0, N, 12, 0, "", "", "CREATE DATATYPE ", "DATATYPE", "User Datatype",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 1},
    {186, ";", 0, N, 27, 1, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 1},
    {187, ";", 0, N, 15, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 0},
    {188, N, 0, N, 19, 1, "PRIMARY", "", N, "", "",
     kProc, "PROC", kSp, ".DF", "", "", 0, 0, "Owner", N, 5, 1},
    {189, ";", 0, N, 20, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Schema", N, 5, 1},
    {190, ";", 0, N, 11, 1, "PRIMARY", "", N, "", "",
     "MACRO", "CM", "Macro", kSql, "", "", 0, 0, "Database", N, 5, 0},
    {191, ";", 0, N, 25, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 1},
    {192, ";", 0, "!!", 26, 0, "", "", "CREATE DISTINCT TYPE ", "DISTINCT TYPE", "Distinct Type",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 1},
    {193, ";", 0, "!!", 21, 0, "", "", "CREATE DOMAIN ", "DOMAIN", "DOMAIN",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 0},
    {194, ";", 0, N, 19, 0, "", "", N, "", "",
     kProc, "PROC", kSp, kSql, "", "", 0, 0, "Owner", N, 5, 1},
};
// clang-format on

class SqlWords : public DiagramWindowTest {};

TEST_F(SqlWords, EveryDbmsAtItsDefaultVersion) {
  for (const auto& c : kWords) {
    // Adds the DBMS id to any failure message, since the same assertions run for every row.
    SCOPED_TRACE(c.id);
    target(dbms_id_is_valid(c.id) ? c.id : 0, dbms_default_version(c.id));
    EXPECT_STREQ(dbms_constraint_keyword(c.id), "CONSTRAINT");
    EXPECT_STREQ(dbms_primary_key_keyword(c.id), "PRIMARY KEY ");
    EXPECT_STREQ(dbms_foreign_key_keyword(c.id), "FOREIGN KEY ");
    // Nullable words go through text_or_null, so a failure prints "<null>"; the words compared
    // directly are expected to be present, if only as empty strings.
    EXPECT_EQ(text_or_null(dbms_statement_terminator(c.id)), text_or_null(c.terminator));
    EXPECT_EQ(dbms_block_terminator_char(c.id), c.block);
    EXPECT_EQ(text_or_null(dbms_trigger_delimiter(c.id)), text_or_null(c.trigger_delimiter));
    EXPECT_EQ(dbms_server_type(c.id), c.server_type);
    EXPECT_EQ(dbms_has_cluster(c.id), c.has_cluster);
    EXPECT_STREQ(dbms_cluster_option(c.id), c.cluster);
    EXPECT_STREQ(dbms_nonclustered_option(c.id), c.nonclustered);
    EXPECT_EQ(text_or_null(dbms_udd_create_statement(c.id)), text_or_null(c.udd_create));
    EXPECT_STREQ(dbms_udd_str(c.id, 0), c.udd_logical);
    EXPECT_STREQ(dbms_udd_str(c.id, 1), c.udd_physical);
    EXPECT_STREQ(dbms_sp_keyword(c.id), c.sp_keyword);
    EXPECT_STREQ(dbms_sp_short_keyword(c.id), c.sp_short);
    EXPECT_STREQ(dbms_sp_name(c.id), c.sp_name);
    EXPECT_STREQ(dbms_script_file_filter(c.id), c.filter);
    EXPECT_STREQ(dbms_xbase_comment_open(c.id), c.xbase_open);
    EXPECT_STREQ(dbms_xbase_comment_close(c.id), c.xbase_close);
    EXPECT_EQ(dbms_get_max_index_cols(c.id), c.max_cols);
    EXPECT_EQ(dbms_get_max_index_col_length(c.id), c.max_col_length);
    EXPECT_STREQ(dbms_table_qualifier_name(c.id), c.qualifier);
    EXPECT_EQ(text_or_null(dbms_builtin_owner(c.id)), text_or_null(c.owner));
    EXPECT_EQ(dbms_null_option_style(c.id), c.null_style);
    EXPECT_EQ(dbms_gen_refinteg_rule(c.id), c.refinteg);
    // Constants such as this width of 72 have no column in the table, because they are the same
    // for every DBMS listed.
    EXPECT_EQ(dbms_script_line_width(c.id), 72);
  }
}

TEST_F(SqlWords, VersionAndOptionSwitches) {
  // Takes both sides of the limit: version 6 of 174 gives 0 and version 7 gives 1. The later cases
  // pick one version below the limit and rely on the main table for the default.
  target(174, 6);
  EXPECT_EQ(dbms_gen_refinteg_rule(174), 0);
  target(174, 7);
  EXPECT_EQ(dbms_gen_refinteg_rule(174), 1);
  EXPECT_EQ(dbms_gen_refinteg_rule(171), 1);
  target(179, 5);
  EXPECT_EQ(dbms_gen_refinteg_rule(179), 0);
  target(185, 3);
  EXPECT_EQ(dbms_gen_refinteg_rule(185), 0);
  target(189, 2);
  EXPECT_EQ(dbms_gen_refinteg_rule(189), 0);
  // The same older version changes the connection kind too, from the 20 in the main table to 19.
  EXPECT_EQ(dbms_server_type(189), 19);
  // With SQL output on, 186 loses the 1 it has in the main table, while 188 gains a terminator and
  // the ordinary script filter.
  dbms_set_schema_option(54, 1);  // SQL output
  EXPECT_EQ(dbms_gen_refinteg_rule(186), 0);
  EXPECT_STREQ(dbms_statement_terminator(188), ".");
  EXPECT_STREQ(dbms_script_file_filter(188), ".kvs;*.sql");

  // SYBASE's connection kind: the current version is the diagram's, whatever its DBMS.
  target(189, 3);
  // The diagram's target is 189 at version 3, yet that 3 is what decides the answer for 173. Code
  // that asks about a DBMS other than the target gets an answer based on the target's version.
  EXPECT_EQ(dbms_server_type(173), 9);
  target(173, 11);
  EXPECT_EQ(dbms_server_type(173), 10);
  // This bit in window property 116 overrides the version: 173 falls back from 10 to 9 although
  // the target is still version 11.
  SetWindowProp(window, 116, 0x20000000);
  EXPECT_EQ(dbms_server_type(173), 9);

  target(172, 4);
  EXPECT_EQ(dbms_null_option_style(172), 1);
  // 173 gives 1 as well, although the target is 172, because the version 4 is again read from the
  // diagram.
  EXPECT_EQ(dbms_null_option_style(173), 1);
}

TEST(SqlWordsServerKinds, FromServerTypeMapsKindsBack) {
  // Indexed by connection kind, with -1 where no DBMS is returned. The mapping is not an exact
  // inverse: 181 and 170 report kinds 3 and 22 above, but neither kind leads back. Kinds 14 and 27
  // both give 186, and 17 and 18 both give 179.
  const DbmsId expected[] = {-1,  180, 177, -1,  182, -1,  -1,  -1,  -1,  172,
                             173, 190, 185, 174, 186, 187, 176, 179, 179, -1,
                             189, 193, -1,  183, 175, 191, 192, 186, -1,  -1};
  for (int kind = 0; kind < 30; ++kind)
    EXPECT_EQ(dbms_from_server_type(kind), expected[kind]) << kind;
  // A negative kind must be refused before it is used as an index.
  EXPECT_EQ(dbms_from_server_type(-1), -1);
}

TEST_F(SqlWords, GeneratorOptionFixUps) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    // Options switched on before the fix-up. Each of them should also appear under cleared or
    // kept, or its result goes unchecked.
    std::initializer_list<int> set;
    std::initializer_list<int> cleared;
    std::initializer_list<int> kept;
  } cases[] = {
      {"Access loses SQL output", 186, 8, {54}, {54}, {}},
      {"SQL Server 6 drops 9", 172, 6, {8, 9}, {9}, {8}},
      {"SYBASE 4 keeps 9", 173, 4, {8, 9}, {}, {8, 9}},
      {"TERADATA 1 keeps 9 and 10", 190, 1, {8, 9, 4, 10}, {}, {8, 9, 4, 10}},
      {"TERADATA 2 drops 9 and 10", 190, 2, {8, 9, 4, 10}, {9, 10}, {8, 4}},
      {"INFORMIX drops 9 and 5", 179, 7, {8, 9, 7, 5}, {9, 5}, {8, 7}},
      {"INFORMIX needs both 7 and 5", 179, 7, {5}, {}, {5}},
      {"ORACLE drops 10", 174, 7, {4, 10, 8, 9}, {10}, {4, 8, 9}},
      {"Progress drops 10", 188, 8, {4, 10}, {10}, {4}},
      {"DB2 keeps all", 170, 4, {4, 10, 8, 9, 54}, {}, {4, 10, 8, 9, 54}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Options are shared state and outlive a case, so all 60 slots are cleared first. Otherwise an
    // option kept in one row could decide the next.
    for (int slot = 0; slot < 60; ++slot) dbms_set_schema_option(slot, 0);
    for (int slot : c.set) dbms_set_schema_option(slot, 1);
    target(c.dbms, c.version);
    // May switch options off according to the target's version. For INFORMIX the combination
    // matters: 5 is cleared when 7 is on as well, but stays when it is alone.
    dbms_validate_schemgen_gen_options(c.dbms);
    for (int slot : c.cleared) EXPECT_EQ(dbms_schema_option(slot), 0) << slot;
    for (int slot : c.kept) EXPECT_EQ(dbms_schema_option(slot), 1) << slot;
  }
  // Red Brick sets 0 and, below version 5, 1.
  for (int slot = 0; slot < 60; ++slot) dbms_set_schema_option(slot, 0);
  target(191, 5);
  dbms_validate_schemgen_gen_options(191);
  EXPECT_EQ(dbms_schema_option(0), 1);
  EXPECT_EQ(dbms_schema_option(1), 0);
  target(191, 4);
  dbms_validate_schemgen_gen_options(191);
  EXPECT_EQ(dbms_schema_option(1), 1);

  // The three calls form a sequence on one slot. 186 clears option 54, 188 sets it again, and 174
  // leaves it as it found it. Reordering them would change what the last check proves.
  dbms_set_schema_option(54, 1);
  dbms_validate_dbsynch_options(186);
  EXPECT_EQ(dbms_schema_option(54), 0);
  dbms_validate_dbsynch_options(188);
  EXPECT_EQ(dbms_schema_option(54), 1);
  dbms_validate_dbsynch_options(174);
  EXPECT_EQ(dbms_schema_option(54), 1);
}

TEST_F(SqlWords, TriggerTerminatorUsesTheDiagramsDelimiter) {
  // Without a delimiter set on the diagram, the DBMS's own "!!" is used, with a blank in front and
  // a line break behind. The text belongs to the caller, who frees it.
  hstring text = dbms_trigger_terminator(192, window);
  EXPECT_STREQ(text, " !!\r\n");
  mem_free(text);
  const char delimiter[] = "@@";
  KelvoSetWindowProp(window, 70, reinterpret_cast<intptr_t>(delimiter));
  text = dbms_trigger_terminator(193, window);
  EXPECT_STREQ(text, " @@\r\n");
  mem_free(text);
  // Takes the property away because it points into a local array that ends with this test.
  KelvoSetWindowProp(window, 70, 0);
  // 174 has no trigger delimiter, so the result is null and there is nothing to free.
  EXPECT_EQ(dbms_trigger_terminator(174, window), nullptr);
}

TEST(SqlWordsTexts, PrefixSynonymsAndValues) {
  char prefix[kDbmsConstraintPrefixSize];
  EXPECT_STREQ(dbms_constraint_prefix_text(174, prefix), "CONSTRAINT ");
  EXPECT_STREQ(dbms_synonym_name(174, 1, nullptr, 0), "Synonym");
  // The last argument asks for the short form: the same DBMS gives "Synonym" with 0 and "Syn" with
  // 1.
  EXPECT_STREQ(dbms_synonym_name(174, 1, nullptr, 1), "Syn");
  EXPECT_STREQ(dbms_synonym_name(170, 0, nullptr, 0), "SYNONYM");
  EXPECT_STREQ(dbms_synonym_name(192, 0, nullptr, 1), "SYN");
  // A value that already has its quotes comes back unchanged and not quoted twice, but still as a
  // copy that the caller frees. Null stays null.
  hstring value = dbms_quote_value(174, nullptr, "'abc'");
  EXPECT_STREQ(value, "'abc'");
  mem_free(value);
  EXPECT_EQ(dbms_quote_value(190, nullptr, nullptr), nullptr);
}

// One row type serves every predicate, because they share the signature held in the first member.
// The label names the failing row, since a function address would say little.
struct PredicateCase {
  int (*test)(DbmsId, const char*);
  const char* label;
  DbmsId dbms;
  // Several predicates depend on the version: int allows identity on SQL Server 6 but not on 4.
  // The loop sets it as the diagram's target before each call.
  int32_t version;
  const char* datatype;
  int expected;
};

// Rows marked "not listed" show that a predicate answers 0 for a DBMS it does not cover, even when
// the datatype would fit. For identity the scale counts: decimal(10,0) passes and decimal(10,2)
// does not. A null datatype gives 0 for the character test but 1 for the null option.
const PredicateCase kPredicates[] = {
    {dbms_datatype_is_character, "DB2 char", 170, 4, "CHAR(10)", 1},
    {dbms_datatype_is_character, "DB2 long varchar", 170, 4, "long varchar", 1},
    {dbms_datatype_is_character, "DB2 integer", 170, 4, "INTEGER", 0},
    {dbms_datatype_is_character, "DB2/CS varchar", 192, 10, "VARCHAR(20)", 1},
    {dbms_datatype_is_character, "Progress character", 188, 8, "CHARACTER(20)", 1},
    {dbms_datatype_is_character, "AS/400 varchar", 189, 3, "VARCHAR(5)", 1},
    {dbms_datatype_is_character, "AS/400 graphic", 189, 3, "GRAPHIC(5)", 0},
    {dbms_datatype_is_character, "TERADATA char", 190, 2, "CHAR(2)", 1},
    {dbms_datatype_is_character, "ORACLE not listed", 174, 7, "CHAR(2)", 0},
    {dbms_datatype_is_character, "null", 170, 4, nullptr, 0},
    {dbms_datatype_is_graphic, "AS/400 vargraphic", 189, 3, "VARGRAPHIC(5)", 1},
    {dbms_datatype_is_graphic, "DB2 not listed", 170, 4, "GRAPHIC(5)", 0},
    {dbms_datatype_is_char_or_graphic, "AS/400 graphic", 189, 3, "GRAPHIC(5)", 1},
    {dbms_datatype_is_char_or_graphic, "AS/400 char", 189, 3, "CHAR(5)", 1},
    {dbms_datatype_is_char_or_graphic, "DB2 graphic", 170, 4, "GRAPHIC(5)", 0},
    {dbms_datatype_is_char_or_graphic, "DB2/CS char", 192, 10, "CHAR", 1},
    {dbms_is_var_datatype, "AS/400 varchar", 189, 3, "varchar(2)", 1},
    {dbms_is_var_datatype, "AS/400 char", 189, 3, "CHAR(2)", 0},
    {dbms_text_has_progress_prefix, "Progress decimal", 188, 8, "DECIMAL(10,2)", 1},
    {dbms_text_has_progress_prefix, "Progress dec", 188, 8, "DEC", 0},
    {dbms_datatype_is_text_or_byte, "INFORMIX byte", 179, 7, "byte", 1},
    {dbms_datatype_is_text_or_byte, "INFORMIX TEXT", 179, 7, "TEXT", 1},
    {dbms_datatype_is_text_or_byte, "INFORMIX char", 179, 7, "char(2)", 0},
    {dbms_datatype_allows_identity, "SQL Server 6 int", 172, 6, "int", 1},
    {dbms_datatype_allows_identity, "SQL Server 6 tinyint", 172, 6, "tinyint", 1},
    {dbms_datatype_allows_identity, "SQL Server 6 numeric(10)", 172, 6, "numeric(10)", 1},
    {dbms_datatype_allows_identity, "SQL Server 6 decimal(10,0)", 172, 6, "decimal(10,0)", 1},
    {dbms_datatype_allows_identity, "SQL Server 6 decimal(10,2)", 172, 6, "decimal(10,2)", 0},
    {dbms_datatype_allows_identity, "SQL Server 6 char", 172, 6, "char(10)", 0},
    {dbms_datatype_allows_identity, "SQL Server 4 int", 172, 4, "int", 0},
    {dbms_datatype_allows_identity, "SYBASE 11 numeric", 173, 11, "numeric(8)", 1},
    {dbms_datatype_allows_identity, "SYBASE 11 int", 173, 11, "int", 0},
    {dbms_datatype_allows_identity, "SYBASE 4 numeric", 173, 4, "numeric(8)", 0},
    {dbms_datatype_is_access_text, "Access text", 186, 8, "Text(50)", 1},
    {dbms_datatype_is_access_text, "Access integer", 186, 8, "Integer", 0},
    {dbms_datatype_is_memo_or_text, "Access memo", 186, 8, "Memo", 1},
    {dbms_datatype_is_memo_or_text, "Paradox memo", 187, 5, "Memo", 0},
    {dbms_datatype_allows_null_option, "SQL Server bit", 172, 6, "bit", 0},
    {dbms_datatype_allows_null_option, "SYBASE int", 173, 11, "int", 1},
    {dbms_datatype_allows_null_option, "ORACLE bit", 174, 7, "bit", 1},
    {dbms_datatype_allows_null_option, "null", 172, 6, nullptr, 1},
};

TEST_F(SqlWords, DatatypePredicates) {
  for (const auto& c : kPredicates) {
    target(c.dbms, c.version);
    EXPECT_EQ(c.test(c.dbms, c.datatype), c.expected) << c.label;
  }
}

// The two texts are compared as declared datatypes, so different spellings can match and, for some
// DBMSs, equal ones do not.
struct EquivalenceCase {
  DbmsId dbms;
  const char* a;
  const char* b;
  int expected;
};

// A missing length takes the DBMS's default: for 172, CHAR equals CHAR(1), so CHAR(2) against CHAR
// fails. For 186, 171 and 169 even identical texts give 0, so callers cannot use this function as
// a plain equality test. A null datatype also gives 0.
const EquivalenceCase kEquivalence[] = {
    {174, "INTEGER", "NUMBER(38)", 1},
    {174, "VARCHAR(20)", "VARCHAR2(20)", 1},
    {174, "NUMBER(10)", "DECIMAL(10,0)", 1},
    {174, "NUMBER(10)", "DECIMAL(10,2)", 1},    // exactly one side has a scale
    {174, "NUMBER(10,2)", "DECIMAL(10,3)", 0},  // both have one
    {174, "NUMBER(12)", "DECIMAL(10,2)", 0},
    {174, "NUMBER", "NUMBER(38,127)", 1},
    {174, "char varying(5)", "VARCHAR2(5)", 1},
    {174, "DATE", "date", 1},
    {174, "CHAR(2)", "VARCHAR2(2)", 0},
    {172, "CHAR", "CHAR(1)", 1},
    {172, "CHAR(2)", "CHAR", 0},
    {173, "numeric(10,2)", "decimal(10,2)", 1},
    {170, "REAL", "FLOAT(21)", 1},
    {170, "DOUBLE PRECISION", "FLOAT", 1},  // both become FLOAT(53)
    {189, "DEC(5,2)", "DECIMAL(5,2)", 1},
    {175, "C(10)", "CHAR(10)", 1},
    {175, "long varchar", "LONG BYTE", 1},
    {176, "DATETIME", "TIMESTAMP", 1},
    {176, "REAL", "FLOAT(21)", 1},
    {179, "INTEGER", "INT(4)", 1},
    {179, "INT", "INTEGER", 1},
    {179, "CHARACTER", "CHAR(1)", 0},  // CHAR comes first in the list: CHARACTER gets no arguments
    {183, "QUADWORD", "BIGINT", 1},
    {183, "DATE VMS", "DATE", 1},
    {185, "VARCHAR(10)", "CHAR(10)", 1},
    {188, "SMALLINT", "INT", 1},
    {190, "FLOAT", "REAL", 1},
    {190, "FLOAT", "DOUBLE PRECISION", 0},  // the first pair already made it REAL
    {191, "NUMERIC(5,2)", "DECIMAL(5,2)", 1},
    {191, "TIMESTAMP", "TIMESTAMP(6)", 1},
    {192, "DECIMAL", "DECIMAL(5,0)", 1},
    {192, "CHAR(1)", "CHAR", 0},     // an alias with '(' never matches a base
    {193, "INTEGER", "INTEGER", 0},  // the InterBase module's test decides
    {186, "Text", "Text", 0},
    {171, "CHAR", "CHAR", 0},
    {169, "CHAR", "CHAR", 0},
    {174, nullptr, "CHAR", 0},
};

// Needs no diagram: the DBMS id alone selects the rules, unlike the predicates above, which are
// given a target version.
TEST(DatatypeEquivalence, CaseTable) {
  for (const auto& c : kEquivalence) {
    EXPECT_EQ(kvoDBMSDatatypesAreEquivalent(c.dbms, c.a, c.b), c.expected)
        << c.dbms << " " << text_or_null(c.a) << " ~ " << c.b;
  }
}

// One side must be empty or null and the other the word NULL in any case. Two empty texts give 0,
// as does "nullx", so a caller has to compare ordinary defaults by other means.
TEST(DefaultEquivalence, EmptyMatchesTheNullWord) {
  struct Case {
    DbmsId dbms;
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {174, "", "NULL", 1},  {174, nullptr, "null", 1}, {174, "Null", nullptr, 1},
      {174, "0", "NULL", 0}, {174, "", "", 0},          {172, "", "nullx", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kvoDBMSDefaultsAreEquivalent(c.dbms, c.a, c.b), c.expected)
        << text_or_null(c.a) << " ~ " << text_or_null(c.b);
  }
  // Gives 0 even though both names and both check texts are the same here.
  EXPECT_EQ(kvoDBMSChecksAreEquivalent(174, "a", "a > 0", "a", "a > 0"), 0);
}

class ForeignKeyClause : public DiagramWindowTest {
 protected:
  // Sets the target first, as the clause depends on the version, then copies the result into a
  // std::string and frees it. The empty start text is a fresh copy that is passed in and not freed
  // here.
  std::string start(DbmsId dbms, int32_t version, const char* lead, const char* name, int indent) {
    target(dbms, version);
    hstring text = dbms_fk_clause_start_named(dbms, kvostr_dup(""), lead, name, "orders", indent);
    std::string out = text ? text : "<null>";
    mem_free(text);
    return out;
  }
};

TEST_F(ForeignKeyClause, NamedUnnamedAndInlineForms) {
  // Two indent units of seven blanks, the depth at which the tests expect FOREIGN KEY after a line
  // break.
  const std::string two_units(14, ' ');
  dbms_set_schema_option(20, 1);  // constraint names wanted
  EXPECT_EQ(start(174, 7, "", "fk_orders", 0),
            "CONSTRAINT fk_orders\r\n" + two_units + "FOREIGN KEY (");
  // The same call one version lower leaves the name out, although option 20 is still on.
  EXPECT_EQ(start(174, 6, "", "fk_orders", 0), "FOREIGN KEY (");
  EXPECT_EQ(start(174, 7, "", "SYS_C0012", 0), "FOREIGN KEY (");  // generated by ORACLE
  // DB2 puts the name after FOREIGN KEY and on the same line, instead of opening with a CONSTRAINT
  // line.
  EXPECT_EQ(start(170, 4, "", "fk_orders", 0), "FOREIGN KEY fk_orders (");
  EXPECT_EQ(start(179, 7, "", "fk_orders", 0), "FOREIGN KEY (");
  // A name made only of blanks counts as no name. Written out, it would leave the clause with a
  // gap where the name belongs.
  EXPECT_EQ(start(192, 10, "", "   ", 0), "FOREIGN KEY (");
  // The lead text gets a line of its own, CONSTRAINT follows one unit in, and FOREIGN KEY sits two
  // units in, as it does without a lead.
  EXPECT_EQ(start(174, 7, "ALTER TABLE orders ADD", "fk", 1),
            "ALTER TABLE orders ADD\r\n       CONSTRAINT fk\r\n" + two_units + "FOREIGN KEY (");
  dbms_set_schema_option(20, 0);
  EXPECT_EQ(start(174, 7, "", "fk_orders", 0), "FOREIGN KEY (");
  EXPECT_EQ(start(176, 6, "", "fk_orders", 0), "FOREIGN KEY fk_orders (");  // SQLBase always
  // For 186 the named form is tested with SQL output on. Version 8 then writes the name even
  // though option 20 is off by now, while version 1 does not.
  dbms_set_schema_option(54, 1);
  EXPECT_EQ(start(186, 8, "", "R/orders", 0),
            "CONSTRAINT R/orders\r\n" + two_units + "FOREIGN KEY (");
  EXPECT_EQ(start(186, 1, "", "fk", 0), "FOREIGN KEY (");
}

TEST_F(ForeignKeyClause, ReferencesQuotingAndOwnerRules) {
  target(174, 7);
  // Checked with option 26 still off, so the later results show what the option adds for each DBMS
  // and version.
  EXPECT_FALSE(dbms_fk_references_quotes_names(174));
  dbms_set_schema_option(26, 1);
  // SQL Server and SYBASE depend on the version: version 4 gives no quotes, while 6 and 10 do. The
  // other DBMSs marked false are checked at one version each.
  struct Case {
    DbmsId dbms;
    int32_t version;
    bool quotes;
  } cases[] = {{174, 7, true},  {177, 0, false}, {182, 0, false}, {179, 7, false}, {191, 5, false},
               {193, 0, false}, {172, 4, false}, {172, 6, true},  {173, 4, false}, {173, 10, true}};
  for (const auto& c : cases) {
    target(c.dbms, c.version);
    EXPECT_EQ(dbms_fk_references_quotes_names(c.dbms), c.quotes) << c.dbms << " " << c.version;
  }
  EXPECT_FALSE(dbms_fk_references_with_owner(174));
  dbms_set_schema_option(51, 1);
  EXPECT_TRUE(dbms_fk_references_with_owner(174));
  // 181 stays false although option 51 is on, so the option alone does not decide whether the
  // owner is written.
  EXPECT_FALSE(dbms_fk_references_with_owner(181));

  // Without a parent record the text stops after "REFERENCES ", ready for a name to be added. The
  // 1 asks for the closing parenthesis, the line break and the keyword.
  hstring text = dbms_fk_references(174, kvostr_dup("x"), nullptr, 1, nullptr);
  EXPECT_STREQ(text, ("x)\r\n" + std::string(14, ' ') + "REFERENCES ").c_str());
  mem_free(text);
}

// The clause pieces follow the generator's line breaks and indent units, and the quotes
// inside a quoted name are doubled.
TEST_F(ForeignKeyClause, BreaksIndentsAndQuotesOfTheReferences) {
  struct Case {
    const char* label;
    DbmsId dbms;
    // lf selects bare line feeds, and the other three are stored in options 54, 26 and 51 before
    // the call. Every case sets all four, so none inherits a value from the row before.
    int lf, sql_mode, quote, owner;
    const char* owner_name;
    const char* table_name;
    std::string expected;
  } cases[] = {
      {"ORACLE", 174, 0, 0, 0, 0, nullptr, "orders",
       "x)\r\n" + std::string(14, ' ') + "REFERENCES orders"},
      {"line feeds only", 174, 1, 0, 0, 0, nullptr, "orders",
       "x)\n" + std::string(14, ' ') + "REFERENCES orders"},
      {"Progress units of two", 188, 0, 0, 0, 0, nullptr, "orders", "x)\r\n    REFERENCES orders"},
      {"Progress SQL units of seven", 188, 0, 1, 0, 0, nullptr, "orders",
       "x)\r\n" + std::string(14, ' ') + "REFERENCES orders"},
      {"quoted with owner", 174, 0, 0, 1, 1, "sc\"ott", "orders",
       "x)\r\n" + std::string(14, ' ') + "REFERENCES \"sc\"\"ott\".\"orders\""},
      {"owner unquoted", 174, 0, 0, 0, 1, "scott", "orders",
       "x)\r\n" + std::string(14, ' ') + "REFERENCES scott.orders"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    target(c.dbms, 9);
    SchemaGenSetLfFlag(c.lf);
    dbms_set_schema_option(54, static_cast<uint16_t>(c.sql_mode));
    dbms_set_schema_option(26, static_cast<uint16_t>(c.quote));
    dbms_set_schema_option(51, static_cast<uint16_t>(c.owner));
    // Starts zeroed and then gets just the fields the clause reads here. The owner stays null in
    // the cases without one.
    EntityRecord parent{};
    parent.table_name = kvostr_dup(c.table_name);
    parent.owner = c.owner_name ? kvostr_dup(c.owner_name) : nullptr;
    hstring text = dbms_fk_references(c.dbms, kvostr_dup("x"), &parent, 1, nullptr);
    EXPECT_EQ(std::string(text ? text : "<null>"), c.expected);
    mem_free(text);
    // The record is a plain local structure that frees nothing itself, so its strings are released
    // here on each pass.
    mem_free(parent.table_name);
    mem_free(parent.owner);
  }
  // The line feed flag is set through its own call and not through an option slot, so it is put
  // back for the tests that run later.
  SchemaGenSetLfFlag(0);
}

TEST_F(ForeignKeyClause, RecordsGiveTheConstraintAndTableNames) {
  target(174, 7);
  dbms_set_schema_option(20, 1);
  RelationshipRecord rel{};
  // The blank is deliberate. The name has to become "fk_orders" on its way into the clause, which
  // the variant taking a ready-made name does not show.
  rel.phys_name = kvostr_dup("fk orders");
  EntityRecord child{};
  child.table_name = kvostr_dup("order lines");
  EntityRecord parent{};
  parent.table_name = kvostr_dup("orders");
  parent.owner = kvostr_dup("scott");

  hstring text = dbms_fk_clause_start(174, &rel, nullptr, "", 1, &child, 0);
  // The name is quoted here although option 26 has not been set yet. Through the named variant the
  // same constraint name appears without quotes.
  EXPECT_STREQ(text,
               ("CONSTRAINT \"fk_orders\"\r\n" + std::string(14, ' ') + "FOREIGN KEY (").c_str());
  mem_free(text);
  // With 0 in the fourth place there is no parenthesis, line break or keyword: only the table name
  // is added to the text passed in.
  text = dbms_fk_references(174, kvostr_dup(""), &parent, 0, nullptr);
  EXPECT_STREQ(text, "orders");
  mem_free(text);
  // With both options on, owner and table are quoted separately and joined by a period.
  dbms_set_schema_option(26, 1);
  dbms_set_schema_option(51, 1);
  text = dbms_fk_references(174, kvostr_dup(""), &parent, 0, nullptr);
  EXPECT_STREQ(text, "\"scott\".\"orders\"");
  mem_free(text);
  // The table name is made legal for the target: the blank is illegal for ORACLE.
  hstring name = kvoGetTableName(window, &child);
  EXPECT_STREQ(name, "order_lines");
  mem_free(name);
  // A synonym handed in names the parent on Red Brick only; an empty one is none.
  struct Case {
    DbmsId dbms;
    const char* synonym;
    const char* expected;
  } cases[] = {{191, "ORDERS_SYN", "ORDERS_SYN"},
               {191, "", "scott.orders"},
               {174, "ORDERS_SYN", "\"scott\".\"orders\""}};
  // The target stays ORACLE 7 and only the DBMS passed in changes. For 191 an empty synonym falls
  // back to scott.orders, without quotes even though option 26 is on. 174 ignores the synonym and
  // writes the quoted name.
  for (const Case& c : cases) {
    text = dbms_fk_references(c.dbms, kvostr_dup(""), &parent, 0, c.synonym);
    EXPECT_STREQ(text, c.expected) << c.dbms << " " << c.synonym;
    mem_free(text);
  }

  // The test made these strings itself, so it frees them after the last call that reads the
  // records.
  mem_free(rel.phys_name);
  mem_free(child.table_name);
  mem_free(parent.table_name);
  mem_free(parent.owner);
}

}  // namespace
