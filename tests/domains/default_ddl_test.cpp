// The DDL of named defaults per target: DEFAULT clauses (with named constraints on SQL
// Server), CREATE DEFAULT objects with their sp_bindefault bindings, the keywords without
// DEFAULT, the targets without any; and a DB2/CS script whose defaults the real engines
// fill in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domains/defaults.h"
#include "kelvo/defaults.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "schemagen/ddl_fixture.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace schemagen_test {
namespace {

// Gives columns a named default, generates the schema script for a chosen target and searches the
// text for what must and must not stand in it. Give builds the default row and attaches it to
// columns by physical name; the target and the options have to be set before Script writes the
// text. The diagram and the column sets share that row, so the loops delete it before their next
// case. DefaultDdlLive uses the same helpers but writes a file, runs it through psql or sqlite3
// and reads back a row whose insert left those columns out.
class DefaultDdl : public DdlTest {
 protected:
  void SetUp() override {
    DdlTest::SetUp();
    Generated(2);
    Option("SGO_TRIGGERS", 0);
  }
  EntityRecord* Named(const char* name) {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (std::string(EntGetName(e)) == name) return e;
    return nullptr;
  }
  // A default of that value, given to the columns named (TABLE.COLUMN).
  UdsRow Give(const char* name, const char* value, bool bound,
              const std::vector<std::string>& columns) {
    // kvoInsertDefault answers an existing row of this name, if there is one, and marks it not
    // bound, so the binding has to be set after it.
    UdsRow row = kvoInsertDefault(window, name, 0);
    kvoDefaultSetServerVal(window, row, value);
    kvoDefaultSetSPBind(window, row, bound ? 1 : 0);
    for (const std::string& c : columns) {
      // Splits at the first dot: T00001.C3 has it at 6, which gives the table T00001 and the
      // column C3. A text without a dot would be used whole for both names.
      size_t dot = c.find('.');
      EntityRecord* table = Named(c.substr(0, dot).c_str());
      EXPECT_NE(table, nullptr) << c;
      AttributeRecord* att =
          table ? kvoFindEAByPhysName(table, c.substr(dot + 1).c_str()) : nullptr;
      EXPECT_NE(att, nullptr) << c;
      // The set keeps the row's own address as its default, here on the server side only (1, 0). A
      // column not found has already failed the test and is passed over.
      if (att)
        ColDomSetDefaultValue(AttGetOrCreateLocalColDom(att, table),
                              reinterpret_cast<intptr_t>(row), 1, 0, 1);
    }
    return row;
  }
  static bool Has(const std::string& script, const std::string& piece) {
    return script.find(piece) != std::string::npos;
  }
};

TEST_F(DefaultDdl, EachTargetWritesItsForm) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    bool bound;
    std::vector<std::pair<const char*, int>> options;
    // Both lists hold plain substrings. Paradox bans DEFAULT anywhere, while SQLBase bans just
    // DEFAULT 0, so its WITH DEFAULT may still appear.
    std::vector<std::string> present, absent;
  } cases[] = {
      {"DB2/CS clause", DBMS_DB2CS, 2, false, {}, {"INTEGER DEFAULT 0"}, {"CREATE DEFAULT"}},
      {"ORACLE clause", DBMS_ORACLE, 7, false, {}, {"INTEGER DEFAULT 0"}, {"CREATE DEFAULT"}},
      {"SQL Server 6 bound",
       DBMS_SQLSERVER,
       6,
       true,
       {},
       {"CREATE DEFAULT ZERO", "\tAS 0", "exec sp_bindefault ZERO, 'T00001.C3'"},
       {"DEFAULT 0"}},
      {"SQL Server 6 clause",
       DBMS_SQLSERVER,
       6,
       false,
       {},
       {" DEFAULT 0"},
       {"CREATE DEFAULT", "sp_bindefault"}},
      {"SQL Server 4 binds a clause default too",
       DBMS_SQLSERVER,
       4,
       false,
       {},
       {"CREATE DEFAULT ZERO", "exec sp_bindefault ZERO, 'T00001.C3'"},
       {" DEFAULT 0"}},
      {"SQL Server 6 quotes the object's name",
       DBMS_SQLSERVER,
       6,
       true,
       {{"SGO_QUOTE_NAMES", 1}},
       {"CREATE DEFAULT \"ZERO\""},
       {}},
      {"SQL Server 4 does not",
       DBMS_SQLSERVER,
       4,
       true,
       {{"SGO_QUOTE_NAMES", 1}},
       {"CREATE DEFAULT ZERO"},
       {"\"ZERO\""}},
      {"SYBASE 11 clause is no object",
       DBMS_SYBASE,
       11,
       false,
       {},
       {" DEFAULT 0"},
       {"CREATE DEFAULT", "sp_bindefault"}},
      {"no CREATE DEFAULT option",
       DBMS_SQLSERVER,
       6,
       true,
       {{"SGO_CREATE_DEFAULT", 0}},
       {"exec sp_bindefault ZERO"},
       {"CREATE DEFAULT"}},
      {"Paradox writes none", DBMS_PARADOX, 5, false, {}, {}, {"DEFAULT"}},
      {"SQLBase knows only WITH DEFAULT", DBMS_SQLBASE, 0, false, {}, {}, {"DEFAULT 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Options last from one case to the next, so SGO_QUOTE_NAMES would go on quoting names in
    // later cases. After the reset, triggers have to be switched off again.
    SchemaGenOptionsSetDefaults();
    Option("SGO_TRIGGERS", 0);
    for (const auto& [name, value] : c.options) Option(name, value);
    Target(c.dbms, c.version);
    UdsRow row = Give("ZERO", "0", c.bound, {"T00001.C3"});
    std::string script = Script();
    for (const std::string& p : c.present) EXPECT_TRUE(Has(script, p)) << p << "\n" << script;
    for (const std::string& a : c.absent) EXPECT_FALSE(Has(script, a)) << a << "\n" << script;
    // Takes ZERO off C3 as well. Otherwise kvoInsertDefault would find this row again in the next
    // case instead of making a new one.
    kvoDeleteDefault(window, row);
  }
}

// Named constraints number themselves across generations: ZERO, ZERO2, then ZERO3, ZERO4.
TEST_F(DefaultDdl, SqlServerConstraintNamesCountOnAcrossRuns) {
  Target(DBMS_SQLSERVER, 6);
  Option("SGO_CONSTRAINT_NAMES", 1);
  // The two columns share one row, so both constraints draw on its counter: the first script uses
  // ZERO and ZERO2, and the second goes on from there.
  Give("ZERO", "0", false, {"T00001.C3", "T00001.C7"});
  std::string first = Script();
  std::string indent(35, ' ');
  // The line end right after the name keeps ZERO2 from matching. DEFAULT stands seven columns
  // further in than CONSTRAINT, after 42 spaces.
  EXPECT_TRUE(Has(first, indent + "CONSTRAINT ZERO\r\n" + indent + "       DEFAULT 0")) << first;
  EXPECT_TRUE(Has(first, "CONSTRAINT ZERO2\r\n")) << first;
  std::string second = Script();
  EXPECT_TRUE(Has(second, "CONSTRAINT ZERO3\r\n")) << second;
  EXPECT_TRUE(Has(second, "CONSTRAINT ZERO4\r\n")) << second;
}

// A name as long as the DBMS allows loses as many characters as the number has digits.
TEST_F(DefaultDdl, LongConstraintNameIsCutForItsNumber) {
  Target(DBMS_SQLSERVER, 6);
  Option("SGO_CONSTRAINT_NAMES", 1);
  std::string name(30, 'D');
  UdsRow row = Give(name.c_str(), "0", false, {"T00001.C3"});
  // The counter holds the last number used, so 9 makes the next one 10. Its two digits cost the
  // 30-character name two letters: 28 + 2 = 30.
  row[DEF_NAME_COUNTER] = 9;
  std::string script = Script();
  EXPECT_TRUE(Has(script, "CONSTRAINT " + std::string(28, 'D') + "10")) << script;
}

TEST_F(DefaultDdl, KeywordDefaultsGoWithoutTheDefaultWord) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    int32_t flags;
    const char* value;
    const char* present;
  } cases[] = {
      {"DB2 WITH DEFAULT", DBMS_DB2, 4, DEF_BUILTIN | DEF_WITH, "WITH DEFAULT", " WITH DEFAULT"},
      {"Ingres not default", DBMS_INGRES, 1, DEF_BUILTIN | DEF_NOT, "not default", " not default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Target(c.dbms, c.version);
    UdsRow row = Give("KEYWORD", c.value, false, {"T00001.C3"});
    // Replaces the whole flag word, so it has to follow Give, which sets the binding in the same
    // word.
    row[DEF_FLAGS] = c.flags;
    std::string script = Script();
    EXPECT_TRUE(Has(script, c.present)) << script;
    // Catches a keyword written behind a DEFAULT of its own, such as DEFAULT WITH DEFAULT.
    EXPECT_FALSE(Has(script, std::string("DEFAULT ") + c.value)) << script;
    kvoDeleteDefault(window, row);
  }
}

// ---- On the engines ----

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

class DefaultDdlLive : public DefaultDdl {
 protected:
  // The DB2/CS script of one table whose C3 defaults to 0 and C4 to the current date.
  std::string WriteScript() {
    Target(DBMS_DB2CS, 2);
    // SQLite cannot add a primary key to an existing table, so the key has to stand in CREATE
    // TABLE; PostgreSQL accepts that form too.
    Option("SGO_PK_IN_CREATE", 1);
    Give("ZERO", "0", false, {"T00001.C3"});
    Give("TODAY", "CURRENT_DATE", false, {"T00001.C4"});
    std::string path = dir_.file("defaults.sql");
    EXPECT_EQ(SchemaGenToFile(path.c_str(), kSchemaModeGenerate, nullptr, nullptr), 1);
    return path;
  }
  kvo_test::TempDir dir_{"kelvo-default-ddl"};
};

TEST_F(DefaultDdlLive, Db2CsDefaultsFillOmittedColumnsOnPostgres) {
  kvo_test::PostgresCluster& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  std::string script = WriteScript();
  ASSERT_TRUE(pg.create_database("db2cs_defaults"));
  std::string out;
  // psql ends with 0 even after failed statements unless ON_ERROR_STOP is set, and -X keeps the
  // user's psqlrc out of the run.
  ASSERT_EQ(kvo_test::run_program(
                {"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U",
                 "postgres", "-d", "db2cs_defaults", "-v", "ON_ERROR_STOP=1", "-f", script},
                &out),
            0)
      << out;
  // C3 and C4 are left out so that their DEFAULT clauses supply them. PostgreSQL folds unquoted
  // names to lower case, so t00001 reaches the table T00001 of the script.
  ASSERT_EQ(pg.psql("db2cs_defaults", "INSERT INTO t00001 (t00001_id, c1) VALUES (1, 'a')", &out),
            0)
      << out;
  // Joining the comparison to a text yields the word true, where a bare boolean column would print
  // as t.
  ASSERT_EQ(
      pg.psql("db2cs_defaults",
              "SELECT c3 || ' ' || (c4 = CURRENT_DATE) FROM t00001 WHERE t00001_id = 1", &out),
      0)
      << out;
  EXPECT_EQ(Trim(out), "0 true");
}

TEST_F(DefaultDdlLive, Db2CsDefaultsFillOmittedColumnsOnSqlite) {
  KVO_LIVE_ENGINE("SQLite", kvo_test::run_program({"sqlite3", "-version"}) == 0,
                  "the sqlite3 program is not installed");
  Option("SGO_FK_IN_CREATE", 1);  // SQLite adds no foreign key to a table made
  std::string script = WriteScript();
  std::string db = dir_.file("defaults.db"), out;
  // With -bail the first failing statement stops the run with a non-zero exit code, so a rejected
  // clause fails the test here.
  ASSERT_EQ(kvo_test::run_program({"sqlite3", "-bail", db, ".read " + script}, &out), 0) << out;
  // SQLite has no boolean type, so the comparison gives 1. Both date('now') and CURRENT_DATE use
  // UTC there and agree whatever the local time zone.
  ASSERT_EQ(kvo_test::run_program({"sqlite3", db,
                                   "INSERT INTO T00001 (T00001_ID, C1) VALUES (1, 'a');"
                                   "SELECT C3 || ' ' || (C4 = date('now')) FROM T00001;"},
                                  &out),
            0)
      << out;
  EXPECT_EQ(Trim(out), "0 1");
}

}  // namespace
}  // namespace schemagen_test
