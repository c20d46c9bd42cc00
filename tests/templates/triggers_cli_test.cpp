// kelvo triggers, run as a user runs it: the built-in RI triggers of the generated model,
// user templates from a file kept through save, convert and the previous file form, the
// script of the saved model run by psql and sqlite3, and the exit codes of bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/live_engines.h"
#include "support/odbc_env.h"
#include "support/run_command.h"

namespace {

// With errors set, the redirection at the end of the command joins the error stream to out, so
// messages can be checked whichever stream they go to.
int RunKelvo(const std::string& args, std::string* out, bool errors = false) {
  out->clear();
  return kvo_test::RunCommandLine(kvo_test::KelvoCommandLine(args) + (errors ? " 2>&1" : ""), out);
}

// Keeps the lines that begin with the prefix; searching at position 0 only means that indented
// lines are left out. Each kept line ends in a newline, even if the last one of the text had none.
std::string Lines(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) out += line + "\n";
  return out;
}

// Binary mode keeps line ends as they are, so two scripts compare byte for byte. A file that
// cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class KelvoTriggers : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(std::string(KELVO_BINARY_DIR) + "/kelvo"))
        << "build the kelvo_cli target first";
    // mkdtemp writes the real name over the X characters, so home_ is a usable path only from here
    // on.
    ASSERT_NE(mkdtemp(home_), nullptr);
    // The kelvo processes started by the tests inherit this variable, which gives each test a home
    // of its own.
    setenv("KELVO_HOME", home_, 1);
  }
  void TearDown() override {
    unsetenv("KELVO_HOME");
    // With an error code remove_all reports a failure instead of throwing, so a cleanup that does
    // not succeed cannot end the test run.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::string Path(const std::string& name) const { return std::string(home_) + "/" + name; }
  static std::string Data(const char* name) {
    return std::string(KELVO_TEST_DATA) + "/triggers/" + name;
  }
  // Saves gen:3 with the engine's templates only, and writes the INFORMIX script of it.
  std::string SavedScript(const char* templates) {
    std::string out;
    EXPECT_EQ(RunKelvo("triggers gen:3 --target 179 --templates " + Data(templates) +
                           " --only --save " + Path("m.kv1"),
                       &out),
              0)
        << out;
    EXPECT_EQ(RunKelvo("ddl " + Path("m.kv1") +
                           " --target 179 --option SGO_PK_IN_CREATE=1 --option SGO_FK=0 --out " +
                           Path("s.sql"),
                       &out),
              0)
        << out;
    return Path("s.sql");
  }
  // Must be a writable array ending in six X characters, as mkdtemp changes it in place.
  char home_[32] = "/tmp/kelvo_trg_XXXXXX";
};

TEST_F(KelvoTriggers, GeneratedModelGetsTheBuiltinRiTriggers) {
  std::string out;
  ASSERT_EQ(RunKelvo("triggers gen:2 --target 172", &out), 0);
  std::string purposes = Lines(out, "purpose 100");
  for (int code = 10000; code <= 10023; ++code)
    EXPECT_NE(purposes.find("purpose " + std::to_string(code) + " "), std::string::npos) << code;
  // The search reaches across a line break: it finds a purpose without any template when the next
  // line is one of 10000 to 10009.
  EXPECT_EQ(purposes.find("--  --  --\npurpose 1000"), std::string::npos);
  // Table lines are put before ri lines, so the check does not depend on how the output mixes
  // them. The parent T00001 gets delete and update triggers, the child T00002 insert and update.
  EXPECT_EQ(Lines(out, "table ") + Lines(out, "ri "),
            "table T00001\ntable T00002\nri DELETE tD_T00001\nri UPDATE tU_T00001\n"
            "ri INSERT tI_T00002\nri UPDATE tU_T00002\n");
  // The output for the first table runs from its heading to the heading of the second. Its
  // triggers must clear the key in T00002, so the update has to appear in this part.
  size_t t1 = out.find("table T00001"), t2 = out.find("table T00002");
  std::string first = out.substr(t1, t2 - t1);
  EXPECT_NE(first.find("  update T00002\n"), std::string::npos) << first;
  EXPECT_NE(first.find("T00002.T00001_ID = NULL"), std::string::npos) << first;
}

TEST_F(KelvoTriggers, SavedTemplatesSurviveConvertAndThePreviousForm) {
  std::string script = SavedScript("postgres.tmpl"), out, converted;
  ASSERT_EQ(RunKelvo("triggers " + Path("m.kv1") + " --target 179", &out), 0) << out;
  std::string purposes = Lines(out, "purpose ");
  EXPECT_NE(purposes.find("purpose 10004 Parent Delete Restrict: pg_restrict\n"),
            std::string::npos);
  // The built-in for 10000 is missing because the model was saved with --only, which leaves
  // purposes that the file does not name without a template.
  EXPECT_NE(purposes.find("purpose 10000 Parent Update Restrict: --  --  --\n"), std::string::npos);
  EXPECT_NE(purposes.find("purpose 10026 RI Delete Trigger Header: pg_delete_head\n"),
            std::string::npos);
  ASSERT_EQ(RunKelvo("convert " + Path("m.kv1") + " " + Path("p.kv1") + " --previous", &out), 0);
  ASSERT_EQ(RunKelvo("triggers " + Path("p.kv1") + " --target 179", &converted), 0);
  EXPECT_EQ(Lines(converted, "purpose "), purposes);
  ASSERT_EQ(RunKelvo("ddl " + Path("p.kv1") +
                         " --target 179 --option SGO_PK_IN_CREATE=1 --option SGO_FK=0 --out " +
                         Path("p.sql"),
                     &out),
            0);
  // Equal listings show only that the assignments survived; equal scripts show that the templates'
  // code came through the previous form too.
  EXPECT_EQ(Slurp(Path("p.sql")), Slurp(script));
}

TEST_F(KelvoTriggers, BadInputGetsItsExitCodeAndNothingIsSaved) {
  {
    // Each stream is a temporary, closed and flushed at the end of its statement, so the files are
    // complete before kelvo reads them.
    std::ofstream(Path("unknown.tmpl")) << "@@ t PD:X\ncode\n";
    std::ofstream(Path("twice.tmpl")) << "@@ t PD:C\none\n@@ t PD:R\ntwo\n";
  }
  // Status 2 goes with wrong arguments and an unknown purpose, 1 with files that cannot be read
  // and a template name used twice. The files none.tmpl and missing.kv1 are deliberately never
  // created.
  struct Case {
    std::string args;
    int status;
    const char* said;
  } cases[] = {
      {"triggers gen:2", 2, "no --target"},
      {"triggers gen:0 --target 172", 2, "bad generated model"},
      {"triggers gen:2 --target 172 --only", 2, "--only needs --templates"},
      {"triggers gen:2 --target 172 --templates " + Path("unknown.tmpl"), 2, "unknown purpose"},
      {"triggers gen:2 --target 172 --templates " + Path("twice.tmpl") + " --save " +
           Path("no.kv1"),
       1, "already named t"},
      {"triggers gen:2 --target 172 --templates " + Path("none.tmpl"), 1, "cannot read"},
      {"triggers " + Path("missing.kv1") + " --target 172", 1, "missing.kv1"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunKelvo(c.args, &out, true), c.status) << c.args;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.args << "\n" << out;
  }
  // Only the twice.tmpl case passes --save. Its first section is valid and the second fails, so
  // this shows that a half-loaded file does not lead to a saved model.
  EXPECT_FALSE(std::filesystem::exists(Path("no.kv1")));
}

TEST_F(KelvoTriggers, SavedScriptRunsOnPostgresAndSqlite) {
  kvo_test::PostgresCluster& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  std::string script = SavedScript("postgres.tmpl"), out;
  // The cluster is shared with other tests, so this one works in a database of its own.
  ASSERT_TRUE(pg.create_database("triggers_cli"));
  ASSERT_EQ(kvo_test::run_program(
                {"psql", "-X", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U", "postgres",
                 "-d", "triggers_cli", "-v", "ON_ERROR_STOP=1", "-f", script},
                &out),
            0)
      << out;
  const char rows[] =
      "INSERT INTO t00001 (t00001_id) VALUES (1); INSERT INTO t00002 (t00002_id, t00001_id) "
      "VALUES (1, 1); INSERT INTO t00003 (t00003_id, t00002_id) VALUES (1, 1);";
  // A count of 1 means that the child row is still there with its key cleared; a cascade or an
  // untouched key would give 0.
  const char check[] = "SELECT count(*) FROM t00002 WHERE t00001_id IS NULL";
  ASSERT_EQ(pg.psql("triggers_cli", rows, &out), 0) << out;
  ASSERT_EQ(pg.psql("triggers_cli", "DELETE FROM t00001", &out), 0) << out;
  ASSERT_EQ(pg.psql("triggers_cli", check, &out), 0);
  EXPECT_EQ(out, "1\n");

  // This call overwrites s.sql, so it has to come after psql has run the PostgreSQL script.
  std::string lite = SavedScript("sqlite.tmpl"), db = Path("t.db");
  std::string probe;
  // Without sqlite3 the test ends here as passed, on the strength of the PostgreSQL half.
  if (kvo_test::run_program({"sqlite3", "-version"}, &probe) != 0) return;
  // Each statement runs in a new sqlite3 process, so the tables and rows must live in the file db
  // to reach the next one. The order is fixed: schema, rows, then the delete that fires the
  // trigger.
  for (const std::string& sql :
       {".read " + lite, std::string(rows), std::string("DELETE FROM t00001;")})
    ASSERT_EQ(kvo_test::run_program({"sqlite3", "-bail", db, sql}, &out), 0) << sql << out;
  ASSERT_EQ(kvo_test::run_program({"sqlite3", db, check}, &out), 0);
  EXPECT_EQ(out, "1\n");
}

}  // namespace
