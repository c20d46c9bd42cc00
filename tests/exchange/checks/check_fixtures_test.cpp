// The model files of tests/data/checks: each built here by a small builder (the damage made
// through the model's records where its own calls refuse it) and saved by the test below
// when KELVO_WRITE_CHECK_FIXTURES is set; then read back and checked by kelvo check as a
// user runs it, each found by its rule and by no other error or warning rule. Also the
// command's case table and a reversed Chinook that gives no error.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "exchange/checks/checks_fixture.h"
#include "state/diagram_services.h"
#include "support/odbc_env.h"
#include "support/run_command.h"

namespace checks_test {
namespace {

class CheckFixtures : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    SetWindowProp(window, 98, DBMS_ORACLE);
  }

  // The builders, each on an empty ORACLE diagram unless it names its target.
  void FkColumnDeleted() {
    EntityRecord* t2 = Table("T2", {"T2_A", "T2_B"});
    EntityRecord* t3 = Table("T3", {"T3_ID"});
    Link(REL_NON_IDENTIFYING, t2, t3, "FK1");
    // One of the two migrated key columns deleted, which the model's own calls refuse.
    AttributeRecord* copy = FindAtt(t3, "T2_B");
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(EntUnlinkAtt(t3, copy));
    AttDelete(t3, copy);
  }
  void OrderTables() {
    const char* tables[] = {"Order", "ORDER", "order"};
    for (int i = 0; i < 3; ++i) {
      std::string entity = "E" + std::to_string(i + 1), key = entity + "_ID";
      TableSetName(Table(entity.c_str(), {key.c_str()}), tables[i]);
    }
  }
  void KeyAllowsNulls() {
    EntityRecord* e = Table("T1", {"T1_ID"});
    // The key's stored null option allows nulls, which the model never stores for a key.
    ColDomSetIntValue(AttGetOrCreateLocalColDom(FindAtt(e, "T1_ID"), e), CDT_NULL_OPTION, 0, 1);
  }
  void Fk1ThreeTimes() {
    EntityRecord* p = Table("T2", {"T2_ID"});
    const char* names[] = {"FK1", "fk1", "Fk1"};
    for (int i = 0; i < 3; ++i) {
      std::string child = "T" + std::to_string(i + 3), key = child + "_ID";
      Link(REL_NON_IDENTIFYING, p, Table(child.c_str(), {key.c_str()}), names[i]);
    }
  }
  void Db2Index65Columns() {
    SetWindowProp(window, 98, DBMS_DB2);
    std::vector<std::string> names;
    for (int i = 1; i <= 65; ++i) names.push_back("K" + std::to_string(i));
    std::vector<const char*> keys;
    for (const std::string& n : names) keys.push_back(n.c_str());
    Table("WIDE", keys, {}, "CHAR(1)");
  }
  void UnusedDomain() {
    Table("T1", {"T1_ID"});
    Domain("NOBODY");
  }
  void OneSubtype() {
    EntityRecord* s = Table("S", {"S_ID"});
    EntityRecord* sub = Table("SUB", {"SUB_ID"});
    EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
    auto_key_migrate(s, symbol, REL_SUBTYPE,
                     RelCreate(window, nullptr, REL_SUBTYPE, s, symbol, true, false));
    auto_key_migrate(symbol, sub, REL_SUBTYPE,
                     RelCreate(window, nullptr, REL_SUBTYPE, symbol, sub, true, false));
  }

  struct Fixture {
    const char* file;
    void (CheckFixtures::*build)();
    const char* rule;
    const char* finding;  // the object of the finding line, with its level
    int exit_code;
  };
  static const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> kFixtures = {
        {"fk_column_deleted.KV1", &CheckFixtures::FkColumnDeleted, "fk-count-mismatch",
         "relationship\tT2 -> T3 FK1\tphysical", 1},
        {"order_tables.KV1", &CheckFixtures::OrderTables, "duplicate-table-name",
         "table\tORDER\tphysical", 1},
        {"key_allows_nulls.KV1", &CheckFixtures::KeyAllowsNulls, "pk-column-allows-null",
         "column\tT1.T1_ID\tphysical", 1},
        {"fk1_three_times.KV1", &CheckFixtures::Fk1ThreeTimes, "duplicate-fk-name",
         "relationship\tT2 -> T", 1},
        {"db2_index_65_columns.KV1", &CheckFixtures::Db2Index65Columns, "index-too-many-columns",
         "index\tWIDE.", 1},
        {"unused_domain.KV1", &CheckFixtures::UnusedDomain, "unused-domain",
         "domain\tNOBODY\tlogical", 0},
        {"one_subtype.KV1", &CheckFixtures::OneSubtype, "supertype-one-subtype",
         "entity\tS\tlogical", 0},
    };
    return kFixtures;
  }

  // kelvo with the arguments: its exit code, and what it printed on both streams in out.
  static int Kelvo(const std::string& args, std::string* out) {
    out->clear();
    return kvo_test::RunCommandLine(kvo_test::KelvoCommandLine(args) + " 2>&1", out);
  }
  // The error and warning lines of the output.
  static std::vector<std::string> Findings(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("error\t", 0) == 0 || line.rfind("warning\t", 0) == 0) lines.push_back(line);
    return lines;
  }
};

// Saves the fixtures into tests/data/checks when asked; otherwise builds each and checks
// that its saved form reads back (the builders stay the record of what the files hold).
TEST_F(CheckFixtures, BuildersMakeTheSavedFixtures) {
  bool write = std::getenv("KELVO_WRITE_CHECK_FIXTURES") != nullptr;
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.file);
    HWND w = MakeWindow();
    window = w;
    SetWindowProp(w, 98, DBMS_ORACLE);
    (this->*f.build)();
    std::string path = write ? FixturePath(f.file) : Path(f.file);
    kvoSetCurrentWindow(w);
    KelvoSetFileName(w, path.c_str());
    ASSERT_EQ(KV1SaveFile(w), 1);
    HWND back = MakeWindow();
    int changed = 0;
    EXPECT_EQ(KV1ReadModel(back, path.c_str(), &changed), 1);
  }
}

TEST_F(CheckFixtures, EachFixtureIsFoundByItsRuleAlone) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.file);
    std::string out;
    EXPECT_EQ(Kelvo("check " + FixturePath(f.file), &out), f.exit_code) << out;
    std::vector<std::string> findings = Findings(out);
    ASSERT_FALSE(findings.empty()) << out;
    for (const std::string& line : findings)
      EXPECT_NE(line.find(std::string("\t") + f.rule + "\t"), std::string::npos) << line;
    EXPECT_NE(out.find(f.finding), std::string::npos) << out;
  }
}

TEST_F(CheckFixtures, TheCommandsCaseTable) {
  std::string db2 = FixturePath("db2_index_65_columns.KV1");
  std::string out_file = Path("findings.txt");
  struct Case {
    const char* label;
    std::string args;
    int exit_code;
    std::vector<std::string> shown, not_shown;
  } cases[] = {
      {"a generated model holds no error",
       "check gen:3",
       0,
       {"0 errors, 0 warnings, "},
       {"error\t"}},
      {"an unknown rule lists the rules",
       "check gen:3 --rule no-such-rule",
       2,
       {"kelvo check: unknown rule: no-such-rule", "duplicate-fk-name, ", "builtin-domain"},
       {}},
      {"a bad level",
       "check gen:3 --level middle",
       2,
       {"kelvo check: --level takes", "usage: kelvo check"},
       {}},
      {"no model", "check", 2, {"kelvo check: name the model to check"}, {}},
      {"a bad generated model", "check gen:0", 2, {"kelvo check: bad generated model"}, {}},
      {"a missing file", "check " + Path("none.KV1"), 1, {"kelvo check: no such file"}, {}},
      {"DB2's limit",
       "check " + db2 + " --target 170",
       1,
       {"error\tindex-too-many-columns\tindex\tWIDE."},
       {}},
      {"no limit on 174",
       "check " + db2 + " --target 174",
       0,
       {"0 errors"},
       {"index-too-many-columns"}},
      {"one rule asked",
       "check " + db2 + " --rule no-primary-key",
       0,
       {"0 errors, 0 warnings, 0 notes"},
       {"index-too-many-columns"}},
      {"the logical level alone",
       "check " + db2 + " --level logical",
       0,
       {"\tlogical\n"},
       {"\tphysical\n"}},
      {"findings into a file", "check gen:2 --out " + out_file, 0, {"0 errors"}, {"note\t"}},
      {"an unknown target", "check gen:2 --target NOSUCH", 2, {"kelvo check: unknown DBMS"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string out;
    EXPECT_EQ(Kelvo(c.args, &out), c.exit_code) << out;
    for (const std::string& s : c.shown)
      EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
    for (const std::string& s : c.not_shown)
      EXPECT_EQ(out.find(s), std::string::npos) << s << "\n" << out;
  }
  // Every finding line has its five fields.
  std::ifstream in(out_file);
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines)
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
  EXPECT_GT(lines, 0);
}

// Chinook reversed from SQLite into a model file, as kelvo reverse makes it: no error.
TEST_F(CheckFixtures, AReversedChinookHoldsNoError) {
  // The command's leaks inside the ODBC drivers are matched by library name, which needs the
  // full allocation stacks.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string saved = asan ? asan : "";
  setenv("ASAN_OPTIONS", (saved + ":fast_unwind_on_malloc=0").c_str(), 1);
  auto& odbc = kvo_test::shared_odbc();
  std::string db = odbc.dir().file("chinook_check.db");
  ASSERT_EQ(
      kvo_test::run_program(
          {"sqlite3", db, ".read " + std::string(KELVO_FIXTURES) + "/chinook/chinook_sqlite.sql"}),
      0);
  odbc.add_sqlite_dsn("chinook_check", db);
  std::string model = odbc.dir().file("chinook_check.KV1"), out;
  std::string kelvo = std::string(KELVO_BINARY_DIR) + "/kelvo";
  ASSERT_EQ(kvo_test::run_program(
                {kelvo, "reverse", "chinook_check", "--target", "171", "--out", model}, &out),
            0)
      << out;
  EXPECT_EQ(kvo_test::run_program({kelvo, "check", model}, &out), 0) << out;
  EXPECT_EQ(out.find("error\t"), std::string::npos) << out;
  setenv("ASAN_OPTIONS", saved.c_str(), 1);
}

}  // namespace
}  // namespace checks_test
