// kelvo retarget: a model moved to another target gets the new target's column types, a
// column whose type has no counterpart keeps it and is listed, the way back restores the
// old words, and a model moved from ORACLE to INFORMIX writes DDL that PostgreSQL and SQLite
// both run where the unconverted DDL fails. Bad arguments exit 2, unreadable or unsaved
// models 1.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "support/live_engines.h"

namespace {

using kvo_test::read_file;
using kvo_test::run_program;

// The text with every run of blanks made one blank, for matching DDL columns.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

class KelvoRetarget : public kvo_test::KelvoCliTest {
 protected:
  std::string file(const char* name) { return home_.file(name); }
  // The DDL of a model file for a target, blanks squeezed.
  std::string ddl(const std::string& model, std::vector<std::string> args) {
    std::string out_file = file("out.sql"), out;
    args.insert(args.begin(), {"ddl", model});
    args.insert(args.end(), {"--out", out_file});
    EXPECT_EQ(kelvo(args, &out), 0) << out;
    return read_file(out_file);
  }
};

TEST_F(KelvoRetarget, ColumnsTakeTheNewTargetsTypesAndGoBack) {
  std::string out;
  ASSERT_EQ(
      kelvo({"retarget", "gen:2", "--target", "172", "--version", "4", "--save", file("s.kv1")},
            &out),
      0)
      << out;
  // Two tables of nine columns and the foreign key: each holds its own datatype.
  EXPECT_EQ(out, "target SQL Server version 4\nconverted 19\nunconverted 0\n");
  std::string sql = squeezed(ddl(file("s.kv1"), {"--target", "172", "--version", "4"}));
  for (const char* column : {"\nC3 int NULL", "\nC4 datetime NULL", "\nC2 varchar(20) NULL"})
    EXPECT_NE(sql.find(column), std::string::npos) << column << "\n" << sql;

  ASSERT_EQ(kelvo({"retarget", file("s.kv1"), "--target", "174", "--save", file("back.kv1")}, &out),
            0)
      << out;
  EXPECT_EQ(out, "target ORACLE version 7\nconverted 19\nunconverted 0\n");
  sql = squeezed(ddl(file("back.kv1"), {"--target", "174"}));
  for (const char* column : {"\nC3 INTEGER NULL", "\nC4 DATE NULL", "\nC2 VARCHAR2(20) NULL"})
    EXPECT_NE(sql.find(column), std::string::npos) << column << "\n" << sql;
}

// The target dialog reaches DB2/CS through the DB2 button and the version's text.
TEST_F(KelvoRetarget, TheDialogsVersionTextDecidesTheDb2Family) {
  struct Case {
    const char* target;
    const char* version;
    const char* first_line;
  } cases[] = {
      {"192", "11", "target DB2/UDB version 11\n"},
      {"192", "10", "target DB2/CS version 10\n"},
      {"170", "4", "target DB2 version 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.version);
    std::string out;
    ASSERT_EQ(kelvo({"retarget", "gen:2", "--target", c.target, "--version", c.version}, &out), 0)
        << out;
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), c.first_line);
  }
}

TEST_F(KelvoRetarget, ATypeWithoutCounterpartIsListedAndKept) {
  std::string out;
  ASSERT_EQ(kelvo({"retarget", "gen:2", "--target", "172", "--set-type", "T00001.C1=BOGUS(3)",
                   "--save", file("b.kv1")},
                  &out),
            0)
      << out;
  EXPECT_EQ(out,
            "target SQL Server version 6\nconverted 18\nunconverted 1\n"
            "unmapped T00001 C1 BOGUS(3)\n");
  EXPECT_NE(squeezed(ddl(file("b.kv1"), {"--target", "172"})).find("\nC1 BOGUS(3) NULL"),
            std::string::npos);
}

TEST_F(KelvoRetarget, BadArgumentsAndUnreadableModelsHaveTheirExitStatus) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"no target", {"gen:2"}, 2},
      {"an unknown target", {"gen:2", "--target", "9999"}, 2},
      {"a bad version", {"gen:2", "--target", "172", "--version", "x"}, 2},
      {"a version the target dialog does not offer",
       {"gen:2", "--target", "174", "--version", "9"},
       2},
      {"--set-type without a column", {"gen:2", "--target", "172", "--set-type", "T00001=X"}, 2},
      {"an unknown table", {"gen:2", "--target", "172", "--set-type", "T00009.C1=X"}, 2},
      {"an unknown column", {"gen:2", "--target", "172", "--set-type", "T00001.C99=X"}, 2},
      {"a missing model file", {file("none.kv1"), "--target", "172"}, 1},
      {"a save that fails", {"gen:2", "--target", "172", "--save", file("no/such/dir.kv1")}, 1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.args.insert(c.args.begin(), "retarget");
    std::string out;
    EXPECT_EQ(kelvo(c.args, &out), c.status) << out;
  }
}

// ORACLE types on a generated model, moved to INFORMIX: the DDL runs on both engines and a
// row goes into and comes back from each table; the same model unconverted is refused.
TEST_F(KelvoRetarget, AConvertedModelRunsOnPostgresAndSqlite) {
  const std::vector<std::string> types = {"--set-type", "T00001.C2=VARCHAR2(40)",
                                          "--set-type", "T00002.C3=NUMBER(10,2)",
                                          "--set-type", "T00003.C5=LONG"};
  std::vector<std::string> args = {"retarget", "gen:3", "--target", "179"};
  args.insert(args.end(), types.begin(), types.end());
  args.insert(args.end(), {"--save", file("i.kv1")});
  std::string out;
  ASSERT_EQ(kelvo(args, &out), 0) << out;
  EXPECT_NE(out.find("unconverted 0\n"), std::string::npos) << out;
  // The same model kept on ORACLE: nothing is converted.
  args = {"retarget", "gen:3", "--target", "174"};
  args.insert(args.end(), types.begin(), types.end());
  args.insert(args.end(), {"--save", file("o.kv1")});
  ASSERT_EQ(kelvo(args, &out), 0) << out;

  // Tables and keys alone: the target's own RI trigger language is no engine's here.
  const std::vector<std::string> options = {
      "--target",           "179",      "--option",      "SGO_PK_IN_CREATE=1", "--option",
      "SGO_FK_IN_CREATE=1", "--option", "SGO_TRIGGERS=0"};
  std::string converted = ddl(file("i.kv1"), options);
  std::string unconverted = ddl(file("o.kv1"), options);
  ASSERT_NE(unconverted.find("VARCHAR2(40)"), std::string::npos) << unconverted;
  std::string rows =
      "INSERT INTO T00001 (T00001_ID, C2) VALUES (1, 'forty');"
      "INSERT INTO T00002 (T00002_ID, T00001_ID, C3) VALUES (2, 1, 12.5);"
      "INSERT INTO T00003 (T00003_ID, T00002_ID, C5) VALUES (3, 2, 'long text');"
      "SELECT T00001.C2, T00002.C3, T00003.C5 FROM T00001, T00002, T00003;";

  {
    SCOPED_TRACE("SQLite");
    std::string db = file("i.db");
    ASSERT_EQ(run_program({"sqlite3", db, converted + rows}, &out), 0) << out;
    EXPECT_EQ(out, "forty|12.5|long text\n");
    kvo_test::live_test_ran("SQLite");
  }
  auto& pg = kvo_test::shared_postgres();
  if (!pg.started()) {
    if (kvo_test::live_engines_required())
      ADD_FAILURE() << kvo_test::live_engine_missing("PostgreSQL", pg.error());
    else
      GTEST_SKIP() << kvo_test::live_engine_missing("PostgreSQL", pg.error());
    return;
  }
  SCOPED_TRACE("PostgreSQL");
  for (const char* db : {"retarget_converted", "retarget_unconverted"}) {
    pg.psql("postgres", std::string("DROP DATABASE IF EXISTS ") + db);
    ASSERT_TRUE(pg.create_database(db));
  }
  ASSERT_EQ(pg.psql("retarget_converted", converted, &out), 0) << out;
  ASSERT_EQ(pg.psql("retarget_converted", rows, &out), 0) << out;
  EXPECT_NE(out.find("\nforty|12.50|long text\n"), std::string::npos) << out;
  EXPECT_NE(pg.psql("retarget_unconverted", unconverted, &out), 0);
  EXPECT_NE(out.find("varchar2"), std::string::npos) << out;
  kvo_test::live_test_ran("PostgreSQL");
}

}  // namespace
