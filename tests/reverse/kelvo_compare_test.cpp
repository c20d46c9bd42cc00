// kelvo compare as a user runs it on live SQLite and PostgreSQL databases: a deployed model
// compares equal, the objects on one side only are listed and neither side changes, and
// the report carries the datatype, null and foreign-key rows beside the differences.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "reverse/cli_fixture.h"
#include "reverse/live_databases.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace reverse_test {
namespace {

using kvo_test::run_program;

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using KelvoCompare = CliTest;

TEST_F(KelvoCompare, ADeployedModelAndTheModelReversedFromItCompareEqual) {
  for (const EngineCase& e : kEngines) {
    SCOPED_TRACE(e.label);
    std::unique_ptr<Engine> engine(e.make());
    std::string why;
    bool available = engine->available(&why);
    KVO_LIVE_ENGINE(e.label, available, why);
    std::string dsn = deploy(*engine, std::string("cmp_equal_") + (e.label[0] == 'S' ? "s" : "p"));
    ASSERT_FALSE(dsn.empty());
    std::string out;
    EXPECT_EQ(run_program({KELVO_CLI, "compare", "gen:20", dsn, "--target", "171"}, &out), 0)
        << out;
    EXPECT_NE(out.find("\ndifferences: 0\n"), std::string::npos) << out;
    std::string model = kvo_test::shared_odbc().dir().file(dsn + ".KV1");
    ASSERT_EQ(run_program({KELVO_CLI, "reverse", dsn, "--target", "171", "--out", model}, &out), 0)
        << out;
    EXPECT_EQ(run_program({KELVO_CLI, "compare", model, dsn, "--target", "171"}, &out), 0) << out;
    EXPECT_NE(out.find("\ndifferences: 0\n"), std::string::npos) << out;
  }
}

TEST_F(KelvoCompare, ListsTheObjectsOfOneSideOnlyAndChangesNeitherSide) {
  for (const EngineCase& e : kEngines) {
    SCOPED_TRACE(e.label);
    std::unique_ptr<Engine> engine(e.make());
    std::string why;
    bool available = engine->available(&why);
    KVO_LIVE_ENGINE(e.label, available, why);
    std::string dsn = deploy(*engine, std::string("cmp_five_") + (e.label[0] == 'S' ? "s" : "p"));
    ASSERT_FALSE(dsn.empty());
    // The model keeps T00020 and T00002's C8; the database has two tables and a column the
    // model lacks.
    ASSERT_TRUE(engine->exec("DROP TABLE T00020"));
    ASSERT_TRUE(engine->exec("ALTER TABLE T00002 DROP COLUMN C8"));
    ASSERT_TRUE(engine->exec("CREATE TABLE left_out (x INTEGER)"));
    ASSERT_TRUE(engine->exec("CREATE TABLE added (y INTEGER)"));
    ASSERT_TRUE(engine->exec("ALTER TABLE T00001 ADD COLUMN extra_col INTEGER"));
    std::string before = engine->schema();
    std::string out;
    EXPECT_EQ(run_program({KELVO_CLI, "compare", "gen:20", dsn, "--target", "171"}, &out), 1)
        << out;
    EXPECT_EQ(count_of(out, "  only in the model: "), 2) << out;
    EXPECT_EQ(count_of(out, "  only in the database: "), 3) << out;
    EXPECT_NE(out.find("only in the model: T00020\n"), std::string::npos) << out;
    EXPECT_NE(out.find("only in the model: C8\n"), std::string::npos) << out;
    EXPECT_NE(out.find("only in the database: extra_col\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\ndifferences: 5\n"), std::string::npos) << out;
    EXPECT_TRUE(engine->schema() == before) << "the compare changed the database";
  }
}

// A model reversed from the database, then a table and a column renamed in the model: each
// pairs with the database's object by its stored name, as a rename where the DBMS renames
// that kind of object and as a link where it does not; the database keeps its names.
TEST_F(KelvoCompare, AModelSideRenamePairsByStoredNameAsTheTargetAllows) {
  for (const EngineCase& e : kEngines) {
    SCOPED_TRACE(e.label);
    std::unique_ptr<Engine> engine(e.make());
    std::string why;
    bool available = engine->available(&why);
    KVO_LIVE_ENGINE(e.label, available, why);
    bool pg = e.label[0] == 'P';
    std::string dsn = deploy(*engine, std::string("cmp_rename_") + (pg ? "p" : "s"));
    ASSERT_FALSE(dsn.empty());
    std::string model = kvo_test::shared_odbc().dir().file(dsn + ".KV1"), out;
    ASSERT_EQ(run_program({KELVO_CLI, "reverse", dsn, "--target", "171", "--out", model}, &out), 0)
        << out;
    std::string before = engine->schema();
    // The catalogue's spelling of the stored names; a PostgreSQL table shows its schema.
    std::string t5 = pg ? "t00005" : "T00005", c2 = pg ? "c2" : "C2";
    std::string invoice = pg ? "public.INVOICE" : "INVOICE";
    struct Case {
      const char* label;
      const char* target;
      const char* table_direction;
      const char* column_direction;
    } cases[] = {
        {"SMARTSTAR SQL2 renames both", "171", "----->  update database",
         "----->  update database"},
        {"dBASE III renames neither", "181", "link", "link"},
        {"FoxPro renames neither", "180", "link", "link"},
        {"Clipper renames neither", "182", "link", "link"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(run_program({KELVO_CLI, "compare", model, dsn, "--target", c.target, "--rename",
                             t5 + "=INVOICE", "--rename", "t00002." + c2 + "=LABEL"},
                            &out),
                1)
          << out;
      EXPECT_NE(out.find("  " + t5 + "  " + c.table_direction + "  " + invoice + "\n"),
                std::string::npos)
          << out;
      EXPECT_NE(out.find("  " + c2 + "  " + c.column_direction + "  LABEL\n"), std::string::npos)
          << out;
      EXPECT_NE(out.find("\ndifferences: 2\n"), std::string::npos) << out;
    }
    EXPECT_TRUE(engine->schema() == before) << "the compare changed the database";
  }
}

TEST_F(KelvoCompare, ARenameOfAnObjectTheModelLacksIsAUsageError) {
  struct Case {
    const char* label;
    const char* rename;
  } cases[] = {
      {"no table", "NO_SUCH_TABLE=X"}, {"no column", "T00002.NO_SUCH=X"},
      {"no new name", "T00002="},      {"no old name", "=X"},
      {"no column name", "T00002.=X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string out;
    EXPECT_EQ(run_program({KELVO_CLI, "compare", "gen:3", "no_such_dsn_here", "--rename", c.rename},
                          &out),
              2)
        << out;
    EXPECT_EQ(out.find("differences:"), std::string::npos) << out;
  }
}

// A PostgreSQL table's owner is its schema: a model without owners pairs with the tables of
// the owners named, and with none of a schema that holds none.
TEST_F(KelvoCompare, AnOwnerListComparesTheTablesOfThoseOwners) {
  PostgresEngine engine;
  std::string why;
  bool available = engine.available(&why);
  KVO_LIVE_ENGINE("PostgreSQL", available, why);
  std::string dsn = deploy(engine, "cmp_owners");
  ASSERT_FALSE(dsn.empty());
  ASSERT_TRUE(engine.exec("CREATE SCHEMA other; CREATE TABLE other.elsewhere (z int)"));
  ASSERT_TRUE(engine.exec("CREATE FUNCTION total_qty() RETURNS int LANGUAGE sql AS 'SELECT 1'"));
  struct Case {
    const char* owners;
    bool procedures;
    int exit;
    const char* differences;
  } cases[] = {
      {"public", false, 0, "\ndifferences: 0\n"},
      // 20 tables only in the model, 1 in the database.
      {"other", false, 1, "\ndifferences: 21\n"},
      // The database's function, which no procedure of the model pairs.
      {"public", true, 1, "Stored Proc\n  only in the database: total_qty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owners);
    std::vector<std::string> args = {KELVO_CLI,  "compare", "gen:20",  dsn,
                                     "--target", "171",     "--owner", c.owners};
    if (c.procedures) args.push_back("--procedures");
    std::string out;
    EXPECT_EQ(run_program(args, &out), c.exit) << out;
    EXPECT_NE(out.find(c.differences), std::string::npos) << out;
    if (c.procedures) {
      EXPECT_NE(out.find("\ndifferences: 1\n"), std::string::npos) << out;
    }
  }
}

TEST_F(KelvoCompare, UsageErrorsExitWithTwoAndADeadConnectionWithOne) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int exit;
  } cases[] = {
      {"no connection", {"gen:3"}, 2},
      {"unknown option", {"gen:3", "x", "--fast"}, 2},
      {"a generated model out of range", {"gen:0", "x"}, 2},
      {"a password on the command line", {"gen:3", "x", "--password", "p"}, 2},
      {"a data source that does not exist", {"gen:3", "no_such_dsn_here", "--target", "171"}, 1},
      {"a model file that does not exist", {"/nonexistent/m.KV1", "no_such_dsn_here"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {KELVO_CLI, "compare"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out;
    EXPECT_EQ(run_program(args, &out), c.exit) << out;
    EXPECT_EQ(out.find("differences:"), std::string::npos) << out;
  }
}

// A model reversed from PostgreSQL, then a column narrowed and a foreign key dropped in the
// database: the report's rows beside the (no) differences.
TEST_F(KelvoCompare, TheReportNamesTheDatatypeAndForeignKeyThatDiffer) {
  PostgresEngine engine;
  std::string why;
  KVO_LIVE_ENGINE("PostgreSQL", engine.available(&why), why);
  std::string dsn = deploy(engine, "cmp_report");
  ASSERT_FALSE(dsn.empty());
  auto& odbc = kvo_test::shared_odbc();
  std::string model = odbc.dir().file("cmp_report.KV1"), report = odbc.dir().file("cmp.txt"), out;
  ASSERT_EQ(run_program({KELVO_CLI, "reverse", dsn, "--target", "171", "--out", model}, &out), 0)
      << out;
  ASSERT_TRUE(engine.exec("ALTER TABLE t00003 ALTER COLUMN c2 TYPE varchar(10)"));
  ASSERT_TRUE(engine.exec("ALTER TABLE t00004 DROP CONSTRAINT IF EXISTS t00004_t00003_id_fkey"));
  std::string fks;
  ASSERT_EQ(run_program({"psql", "-X", "-q", "-t", "-A", "-h", "127.0.0.1", "-p",
                         std::to_string(kvo_test::shared_postgres().port()), "-U", "postgres", "-d",
                         dsn, "-c",
                         "SELECT count(*) FROM pg_constraint WHERE contype = 'f' AND "
                         "conrelid = 't00004'::regclass"},
                        &fks),
            0);
  ASSERT_EQ(fks.substr(0, 1), "0") << "the foreign key of t00004 has another name: " << fks;
  EXPECT_EQ(
      run_program({KELVO_CLI, "compare", model, dsn, "--target", "171", "--report", report}, &out),
      0)
      << out;
  std::string text = file_text(report);
  EXPECT_NE(text.find("Model\tProperty\tDatabase"), std::string::npos) << text;
  EXPECT_EQ(count_of(text, "\tDatatype\t"), 1) << text;
  // The model reversed from the catalogue keeps the engine's spelling of the type; the
  // database's is shown in its short spelling.
  EXPECT_NE(text.find("t00003.c2 character varying(20)\tDatatype\tt00003.c2 varchar(10)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\tForeign key\t"), std::string::npos) << text;
}

}  // namespace
}  // namespace reverse_test
