// kelvo procedures, run as a user runs it: PL/pgSQL templates (tests/data/procedures) on
// the schema and every table of a generated model, kept through save, reopen, convert and
// the previous file form, the INFORMIX script of the saved model run by psql, and the exit
// codes of bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/live_engines.h"
#include "support/odbc_env.h"
#include "support/run_command.h"

namespace {

// Runs kelvo with the arguments and returns its exit status. Error output is merged into out only
// when errors is set, so the tests that compare printed lines exactly see standard output alone.
int RunKelvo(const std::string& args, std::string* out, bool errors = false) {
  out->clear();
  return kvo_test::RunCommandLine(kvo_test::KelvoCommandLine(args) + (errors ? " 2>&1" : ""), out);
}

// Keeps the lines that begin with prefix, in their order. A prefix in the middle of a line does
// not count, because rfind is limited to position 0.
std::string Lines(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) out += line + "\n";
  return out;
}

// Reads in binary so that line breaks stay as written and two files can be compared byte for byte.
// A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text ends with "--out ", so the output path must be appended directly after it.
const char kDdlOptions[] =
    " --target 179 --option SGO_PK_IN_CREATE=1 --option SGO_FK=0 --option SGO_SCRIPTS=15 "
    "--option SGO_TRIGGERS=0 --out ";

class KelvoProcedures : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(std::string(KELVO_BINARY_DIR) + "/kelvo"))
        << "build the kelvo_cli target first";
    // mkdtemp replaces the X characters in home_ itself, so Path gives usable names only after
    // this call. The variable set next is inherited by each kelvo process a test starts.
    ASSERT_NE(mkdtemp(home_), nullptr);
    setenv("KELVO_HOME", home_, 1);
  }
  void TearDown() override {
    unsetenv("KELVO_HOME");
    // The overload with an error code keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::string Path(const std::string& name) const { return std::string(home_) + "/" + name; }
  static std::string Data(const char* name) {
    return std::string(KELVO_TEST_DATA) + "/procedures/" + name;
  }
  // Saves gen:2 with the PostgreSQL templates as m.kv1; the printed lines.
  std::string Saved() {
    std::string out;
    // The quotes keep the shell from expanding the star. "*=count" attaches the template count to
    // every table of the model.
    EXPECT_EQ(RunKelvo("procedures gen:2 --target 179 --templates " + Data("postgres.tmpl") +
                           " --attach '*=count' --save " + Path("m.kv1"),
                       &out),
              0)
        << out;
    return out;
  }
  char home_[32] = "/tmp/kelvo_proc_XXXXXX";
};

TEST_F(KelvoProcedures, TemplatesAttachAndNameWhatTheyCreate) {
  std::string out = Saved();
  // Script ids run over both levels, 1 to 4, but the listing groups by level, so 4 comes before 2.
  // Procedures have their own counter and start at 1.
  EXPECT_EQ(Lines(out, "template "),
            "template procedure table count flags 0 id 1\n"
            "template script schema audit flags 2 id 1\n"
            "template script schema rows flags 0 id 4\n"
            "template script table table_pre flags 3 id 2\n"
            "template script table table_post flags 1 id 3\n");
  // Only count was named in --attach. The two table scripts carry flag bit 1 (flags 3 and 1) and
  // so are attached to the tables without being asked for.
  EXPECT_EQ(Lines(out, "attached T00001") + Lines(out, "creates "),
            "attached T00001 count\nattached T00001 table_pre\nattached T00001 table_post\n"
            "creates T00001 FUNCTION T00001_count\ncreates T00002 FUNCTION T00002_count\n");
  EXPECT_EQ(Lines(out, "attached schema"), "attached schema audit\nattached schema rows\n");
}

TEST_F(KelvoProcedures, TemplatesSurviveReopenConvertAndThePreviousForm) {
  std::string saved = Saved(), reread, converted, out;
  ASSERT_EQ(RunKelvo("ddl " + Path("m.kv1") + kDdlOptions + Path("m.sql"), &out), 0) << out;
  ASSERT_EQ(RunKelvo("procedures " + Path("m.kv1") + " --target 179", &reread), 0) << reread;
  // The whole output is compared, so names, flags, ids, attachments and their order must all come
  // back from the file.
  EXPECT_EQ(reread, saved);
  ASSERT_EQ(RunKelvo("convert " + Path("m.kv1") + " " + Path("p.kv1") + " --previous", &out), 0);
  ASSERT_EQ(RunKelvo("procedures " + Path("p.kv1") + " --target 179", &converted), 0);
  EXPECT_EQ(converted, saved);
  ASSERT_EQ(RunKelvo("ddl " + Path("p.kv1") + kDdlOptions + Path("p.sql"), &out), 0) << out;
  EXPECT_EQ(Slurp(Path("p.sql")), Slurp(Path("m.sql")));
  // Templates added to the reopened model take the next ids of their counters.
  std::ofstream(Path("more.tmpl")) << "@@ procedure schema extra\nCREATE PROCEDURE p1;\n"
                                   << "@@ script table s2\n-- s2\n";
  ASSERT_EQ(
      RunKelvo("procedures " + Path("p.kv1") + " --target 179 --templates " + Path("more.tmpl"),
               &out),
      0);
  // The counters go on from the converted file: one procedure was there, so the next is 2; four
  // scripts were there, so the next is 5.
  EXPECT_NE(out.find("template procedure schema extra flags 0 id 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("template script table s2 flags 0 id 5\n"), std::string::npos) << out;
}

TEST_F(KelvoProcedures, SavedScriptRunsOnPostgresInItsOrder) {
  kvo_test::PostgresCluster& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  Saved();
  std::string out;
  ASSERT_EQ(RunKelvo("ddl " + Path("m.kv1") + kDdlOptions + Path("s.sql"), &out), 0) << out;
  ASSERT_TRUE(pg.create_database("procedures_cli"));
  // -X keeps a user's psql startup file out of the run. ON_ERROR_STOP makes psql stop and return a
  // failure at the first SQL error; without it the status would be 0 despite failed statements.
  ASSERT_EQ(kvo_test::run_program(
                {"psql", "-X", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U", "postgres",
                 "-d", "procedures_cli", "-v", "ON_ERROR_STOP=1", "-f", Path("s.sql")},
                &out),
            0)
      << out << Slurp(Path("s.sql"));
  ASSERT_EQ(pg.psql("procedures_cli", "SELECT note FROM audit_log ORDER BY id", &out), 0) << out;
  // The ids of the log rows give the real order of execution: pre and post around each table, and
  // the schema's last entry after both tables.
  EXPECT_EQ(out, "pre T00001\npost T00001\npre T00002\npost T00002\nrows 0\n");
  // With drops asked for, each function's DROP comes before its CREATE, and a second run
  // replaces them.
  ASSERT_EQ(
      RunKelvo("ddl " + Path("m.kv1") +
                   " --target 179 --option SGO_PROCEDURES=614 --option SGO_TRIGGERS=0 "
                   "--option SGO_SCRIPTS=0 --option SGO_CREATE_TABLE=0 --option SGO_PK=0 --option "
                   "SGO_FK=0 --option "
                   "SGO_PK_INDEX=0 --option SGO_AK_INDEX=0 --out " +
                   Path("d.sql"),
               &out),
      0)
      << out;
  std::string drops = Slurp(Path("d.sql"));
  // A missing text gives npos, the largest size_t. Once create_b is known to be found, the strict
  // chain of comparisons below also proves that the other three were.
  size_t drop_a = drops.find("DROP FUNCTION T00001_count;"),
         create_a = drops.find("CREATE FUNCTION T00001_count"),
         drop_b = drops.find("DROP FUNCTION T00002_count;"),
         create_b = drops.find("CREATE FUNCTION T00002_count");
  ASSERT_NE(create_b, std::string::npos) << drops;
  EXPECT_TRUE(drop_a < create_a && create_a < drop_b && drop_b < create_b) << drops;
  // Runs in the same database, where the first script has already created the functions, so the
  // plain DROP statements have something to drop.
  EXPECT_EQ(kvo_test::run_program(
                {"psql", "-X", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U", "postgres",
                 "-d", "procedures_cli", "-v", "ON_ERROR_STOP=1", "-f", Path("d.sql")},
                &out),
            0)
      << out << drops;
}

TEST_F(KelvoProcedures, BadInputGetsItsExitCodeAndNothingIsSaved) {
  {
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before kelvo reads it.
    std::ofstream(Path("kind.tmpl")) << "@@ trigger table t\ncode\n";
    std::ofstream(Path("word.tmpl")) << "@@ procedure table t pre\ncode\n";
    std::ofstream(Path("twice.tmpl")) << "@@ procedure table t\none\n@@ procedure table t\ntwo\n";
  }
  // Status 2 stands for bad arguments or a malformed template file, 1 for work that fails later: a
  // duplicate name, an unreadable file or a missing model.
  struct Case {
    std::string args;
    int status;
    const char* said;
  } cases[] = {
      {"procedures gen:2", 2, "no --target"},
      {"procedures gen:0 --target 179", 2, "bad generated model"},
      {"procedures gen:2 --target 179 --attach count", 2, "TABLE=NAME"},
      {"procedures gen:2 --target 179 --attach '*=none'", 2, "no table template is named none"},
      {"procedures gen:2 --target 179 --templates " + Data("postgres.tmpl") +
           " --attach NOPE=count",
       2, "no table NOPE"},
      {"procedures gen:2 --target 179 --templates " + Path("kind.tmpl"), 2, "@@ procedure"},
      {"procedures gen:2 --target 179 --templates " + Path("word.tmpl"), 2, "unknown word pre"},
      {"procedures gen:2 --target 179 --templates " + Path("twice.tmpl") + " --save " +
           Path("no.kv1"),
       1, "already named t"},
      {"procedures gen:2 --target 179 --templates " + Path("none.tmpl"), 1, "cannot read"},
      {"procedures " + Path("missing.kv1") + " --target 179", 1, "missing.kv1"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunKelvo(c.args, &out, true), c.status) << c.args;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.args << "\n" << out;
  }
  // Only the case with the duplicate name passes --save, and its first template was valid, so a
  // file here would mean a partial model was saved.
  EXPECT_FALSE(std::filesystem::exists(Path("no.kv1")));
}

}  // namespace
