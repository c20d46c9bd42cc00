// kelvo dump as a reviewer uses it: a model, its saved copy and the copy's copy give the
// same sorted text (in the previous form, the copy and its copy), for the fixtures' models,
// the generated and demonstration models and the models reversed from Chinook and Pagila; a
// file that does not open is refused with its name, the record where the reader stopped and
// why.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/live_engines.h"
#include "support/odbc_env.h"
#include "support/run_command.h"

namespace {

int Kelvo(const std::string& args, std::string* out, bool with_errors = false) {
  return kvo_test::RunCommandLine(
      kvo_test::KelvoCommandLine(args) + (with_errors ? " 2>&1" : " 2>/dev/null"), out);
}

class KelvoDump : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(mkdtemp(home_), nullptr);
    setenv("KELVO_HOME", home_, 1);
  }
  void TearDown() override {
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::string Path(const std::string& name) const { return std::string(home_) + "/" + name; }
  std::string Dump(const std::string& model) {
    std::string out;
    EXPECT_EQ(Kelvo("dump " + model, &out), 0) << model;
    return out;
  }
  // Converts the model twice in each form and compares the dumps: the copy dumps as the
  // model (in the current form) and the copy of the copy as the copy.
  void ExpectCopiesDumpAsTheModel(const std::string& model) {
    std::string original = Dump(model);
    ASSERT_NE(original.find("\nentity "), std::string::npos) << model;
    for (const char* form : {"", " --previous"}) {
      SCOPED_TRACE(model + form);
      std::string a = Path("a.kv1"), b = Path("b.kv1"), out;
      std::filesystem::remove(a);
      std::filesystem::remove(b);
      ASSERT_EQ(Kelvo("convert " + model + " " + a + form, &out, true), 0) << out;
      ASSERT_EQ(Kelvo("convert " + a + " " + b + form, &out, true), 0) << out;
      std::string copy = Dump(a);
      // The previous form stores less (the newer naming macro, empty column names): its
      // copies keep what it gives back.
      if (!*form) {
        EXPECT_TRUE(copy == original) << "the copy dumps differently";
      }
      EXPECT_TRUE(Dump(b) == copy) << "the copy of the copy dumps differently";
    }
  }
  char home_[32] = "/tmp/kelvo_dump_XXXXXX";
};

TEST_F(KelvoDump, CopiesAndCopiesOfCopiesDumpAsTheirModel) {
  std::string fixtures = std::string(KELVO_FIXTURES) + "/found-inputs/";
  const char* sources[] = {
      "demo",
      "gen:40",
      "kv1-saved-copy-refused-name-ids.kv1",
      "kv1-window-datatype-table-double-free.kv1",
  };
  for (const char* source : sources) {
    for (const char* form : {"", " --previous"}) {
      std::string model = std::string(source).find(".kv1") != std::string::npos
                              ? fixtures + source
                              : std::string(source);
      SCOPED_TRACE(std::string(source) + form);
      std::string out;
      ASSERT_EQ(Kelvo("convert " + model + " " + Path("a.kv1") + form, &out), 0);
      ASSERT_EQ(Kelvo("convert " + Path("a.kv1") + " " + Path("b.kv1") + form, &out), 0);
      std::string original = Dump(model);
      ASSERT_NE(original.find("\nentity "), std::string::npos) << original;
      std::string copy = Dump(Path("a.kv1"));
      // The previous form stores less (a newer naming macro, the attribute-name default):
      // its copy is read back as that form gives it, and its copies keep that.
      if (!*form) {
        EXPECT_EQ(copy, original);
      }
      EXPECT_EQ(Dump(Path("b.kv1")), copy);
    }
  }
}

TEST_F(KelvoDump, TheDumpIsSortedWithOneLinePerProperty) {
  std::string text = Dump("demo");
  std::string previous;
  size_t at = 0;
  int lines = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    std::string line = text.substr(at, end - at);
    EXPECT_LE(previous, line);
    previous = line;
    at = end + 1;
    ++lines;
  }
  EXPECT_GT(lines, 100);
  for (const char* expected : {"counter entities ", "name ", "set domain(", " att ", "rel ",
                               " indexes row", "window prop98 "})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST_F(KelvoDump, AFileThatDoesNotOpenIsRefusedWithItsNameRecordAndReason) {
  std::string fixtures = std::string(KELVO_FIXTURES) + "/found-inputs/";
  std::string out;
  ASSERT_EQ(Kelvo("demo-model --save " + Path("demo.kv1"), &out), 0);
  std::ifstream in(Path("demo.kv1"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string old_form = bytes;
  old_form.replace(0, 5, "V2.26");
  std::ofstream(Path("old.kv1"), std::ios::binary) << old_form;
  struct Case {
    const char* label;
    std::string file;
    const char* says;
  } cases[] = {
      {"cut in its entity records", fixtures + "kv1-entity-check-constraints-leak.kv1",
       "File offset"},
      {"cut in a value list", fixtures + "kv1-value-list-half-read.kv1", "Reading the"},
      {"a header of a refused version", Path("old.kv1"), "old.kv1"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"dump ", "convert "}) {
      SCOPED_TRACE(std::string(c.label) + ": " + command);
      std::string args = command + c.file + (*command == 'c' ? " " + Path("out.kv1") : "");
      EXPECT_EQ(Kelvo(args, &out, true), 1);
      EXPECT_NE(out.find(c.file), std::string::npos) << out;
      EXPECT_NE(out.find(c.says), std::string::npos) << out;
      EXPECT_FALSE(std::filesystem::exists(Path("out.kv1")));
    }
  }
  EXPECT_EQ(Kelvo("dump gen:0", &out), 2);
  EXPECT_EQ(Kelvo("dump", &out), 2);
}

// Models a user really has: the generated model of 200 tables, the demonstration model
// saved by kelvo demo-model, Chinook reversed from SQLite and from PostgreSQL, and Pagila
// reversed from its script.
TEST_F(KelvoDump, GeneratedAndSavedDemonstrationModelsDumpAsTheirCopies) {
  std::string out;
  ASSERT_EQ(Kelvo("demo-model --save " + Path("demo.kv1"), &out, true), 0) << out;
  for (const std::string& model : {std::string("gen:200"), Path("demo.kv1")})
    ExpectCopiesDumpAsTheModel(model);
}

TEST_F(KelvoDump, ChinookReversedFromSqliteDumpsAsItsCopies) {
  kvo_test::shared_odbc();  // the private driver configuration, for the kelvo runs too
  std::string db = Path("chinook.db"), model = Path("chinook.kv1"), out;
  ASSERT_EQ(
      kvo_test::run_program(
          {"sqlite3", db, ".read " + std::string(KELVO_FIXTURES) + "/chinook/chinook_sqlite.sql"}),
      0);
  ASSERT_EQ(
      Kelvo("reverse 'Driver=SQLite3;Database=" + db + "' --target 171 --quiet --out " + model,
            &out, true),
      0)
      << out;
  ExpectCopiesDumpAsTheModel(model);
}

TEST_F(KelvoDump, ChinookReversedFromPostgresDumpsAsItsCopies) {
  kvo_test::shared_odbc();
  auto& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  pg.psql("postgres", "DROP DATABASE IF EXISTS chinook");
  ASSERT_EQ(
      kvo_test::run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()),
                             "-U", "postgres", "-d", "postgres", "-v", "ON_ERROR_STOP=1", "-f",
                             std::string(KELVO_FIXTURES) + "/chinook/chinook_postgresql.sql"}),
      0);
  kvo_test::shared_odbc().add_postgres_dsn("dump_chinook", pg.port(), "chinook", "postgres");
  std::string model = Path("chinook_pg.kv1"), out;
  ASSERT_EQ(Kelvo("reverse dump_chinook --target 171 --quiet --out " + model, &out, true), 0)
      << out;
  ExpectCopiesDumpAsTheModel(model);
}

TEST_F(KelvoDump, PagilaReversedFromItsScriptDumpsAsItsCopies) {
  std::string model = Path("pagila.kv1"), out;
  ASSERT_EQ(Kelvo("reverse --script " + std::string(KELVO_FIXTURES) +
                      "/pagila/pagila-schema.sql --target 174 --quiet --out " + model,
                  &out, true),
            0)
      << out.substr(0, 400);
  ExpectCopiesDumpAsTheModel(model);
}

}  // namespace
