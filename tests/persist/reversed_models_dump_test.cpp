// Models a user really has, through kelvo convert and kelvo dump: the generated model of 200
// tables, the demonstration model saved by kelvo demo-model, Chinook reversed from SQLite and
// from PostgreSQL and Pagila reversed from its script. Each copy, and the copy of the copy,
// dumps as the model it was saved from; in the previous form the copy of the copy dumps as
// the copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/live_engines.h"
#include "support/odbc_env.h"
#include "support/run_command.h"

namespace {

int Kelvo(const std::string& args, std::string* out) {
  return kvo_test::RunCommandLine(kvo_test::KelvoCommandLine(args) + " 2>&1", out);
}

class KelvoRealModelDumps : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(mkdtemp(home_), nullptr);
    setenv("KELVO_HOME", home_, 1);
    kvo_test::shared_odbc();  // the private driver configuration, for the kelvo runs too
  }
  void TearDown() override {
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::string Path(const std::string& name) const { return std::string(home_) + "/" + name; }
  std::string Dump(const std::string& model) {
    std::string out;
    EXPECT_EQ(Kelvo("dump " + model, &out), 0) << model << ": " << out.substr(0, 400);
    return out;
  }
  // Converts the model twice in each form and compares the dumps.
  void ExpectCopiesDumpAsTheModel(const std::string& model) {
    std::string original = Dump(model);
    ASSERT_NE(original.find("\nentity "), std::string::npos) << model;
    for (const char* form : {"", " --previous"}) {
      SCOPED_TRACE(model + form);
      std::string a = Path("a.kv1"), b = Path("b.kv1"), out;
      std::filesystem::remove(a);
      std::filesystem::remove(b);
      ASSERT_EQ(Kelvo("convert " + model + " " + a + form, &out), 0) << out;
      ASSERT_EQ(Kelvo("convert " + a + " " + b + form, &out), 0) << out;
      std::string copy = Dump(a);
      // The previous form stores less (the newer naming macro, empty column names): its
      // copies keep what it gives back.
      if (!*form) {
        EXPECT_TRUE(copy == original) << "the copy dumps differently";
      }
      EXPECT_TRUE(Dump(b) == copy) << "the copy of the copy dumps differently";
    }
  }
  char home_[32] = "/tmp/kelvo_rdump_XXXXXX";
};

TEST_F(KelvoRealModelDumps, GeneratedAndSavedDemonstrationModels) {
  std::string out;
  ASSERT_EQ(Kelvo("demo-model --save " + Path("demo.kv1"), &out), 0) << out;
  for (const std::string& model : {std::string("gen:200"), Path("demo.kv1")})
    ExpectCopiesDumpAsTheModel(model);
}

TEST_F(KelvoRealModelDumps, ChinookReversedFromSqlite) {
  std::string db = Path("chinook.db"), model = Path("chinook.kv1"), out;
  ASSERT_EQ(
      kvo_test::run_program(
          {"sqlite3", db, ".read " + std::string(KELVO_FIXTURES) + "/chinook/chinook_sqlite.sql"}),
      0);
  ASSERT_EQ(
      Kelvo("reverse 'Driver=SQLite3;Database=" + db + "' --target 171 --quiet --out " + model,
            &out),
      0)
      << out;
  ExpectCopiesDumpAsTheModel(model);
}

TEST_F(KelvoRealModelDumps, ChinookReversedFromPostgres) {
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
  ASSERT_EQ(Kelvo("reverse dump_chinook --target 171 --quiet --out " + model, &out), 0) << out;
  ExpectCopiesDumpAsTheModel(model);
}

TEST_F(KelvoRealModelDumps, PagilaReversedFromItsScript) {
  std::string model = Path("pagila.kv1"), out;
  ASSERT_EQ(Kelvo("reverse --script " + std::string(KELVO_FIXTURES) +
                      "/pagila/pagila-schema.sql --target 174 --quiet --out " + model,
                  &out),
            0)
      << out.substr(0, 400);
  ExpectCopiesDumpAsTheModel(model);
}

}  // namespace
