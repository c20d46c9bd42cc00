// kelvo ddl over every target and every option the README lists: each target writes a
// non-empty script of gen:3, or exits 1 saying what it cannot write, and each option
// changes the script where it has something of gen:3 to change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/odbc_env.h"

namespace {

struct DdlRun {
  int status;
  std::string out;
};

DdlRun Ddl(const std::string& target, const std::vector<std::string>& options) {
  std::vector<std::string> argv = {std::string(KELVO_BINARY_DIR) + "/kelvo", "ddl", "gen:3",
                                   "--target", target};
  for (const std::string& option : options) {
    argv.push_back("--option");
    argv.push_back(option);
  }
  DdlRun run;
  run.status = kvo_test::run_program(argv, &run.out);
  return run;
}

class KelvoDdlMatrix : public testing::Test {
 protected:
  void SetUp() override { setenv("KELVO_HOME", home_.path().c_str(), 1); }
  kvo_test::TempDir home_{"kelvo-ddl-matrix"};
};

TEST_F(KelvoDdlMatrix, EveryTargetWritesAScriptOrSaysWhatItCannotWrite) {
  for (int dbms = 170; dbms <= 193; ++dbms) {
    SCOPED_TRACE(dbms);
    DdlRun run = Ddl(std::to_string(dbms), {});
    if (dbms == 186) {
      // Access Basic scripts are not written yet; SQL mode is.
      EXPECT_EQ(run.status, 1) << run.out;
      EXPECT_NE(run.out.find("cannot be written yet"), std::string::npos) << run.out;
      run = Ddl(std::to_string(dbms), {"SGO_SQL_MODE=1"});
    }
    EXPECT_EQ(run.status, 0) << run.out;
    // Progress writes its definition file outside SQL mode.
    EXPECT_NE(run.out.find(dbms == 188 ? "ADD TABLE \"T00001\"" : "CREATE TABLE"),
              std::string::npos)
        << run.out;
  }
}

TEST_F(KelvoDdlMatrix, EachOptionChangesTheScriptWhereItHasSomethingToChange) {
  struct Case {
    const char* target;
    std::vector<std::string> options;
    const char* shows;  // a text the changed script holds or, with a leading '-', lacks
  } cases[] = {
      {"174", {"SGO_PK_IN_CREATE=1"}, "-ADD  ( PRIMARY KEY"},
      {"174", {"SGO_FK_IN_CREATE=1"}, "-ADD  ( FOREIGN KEY"},
      {"172", {"SGO_SP_FOREIGNKEY=0"}, "-exec sp_foreignkey"},
      {"172", {"SGO_SP_PRIMARYKEY=0"}, "-exec sp_primarykey"},
      {"174", {"SGO_AK_UNIQUE=1"}, "UNIQUE ("},
      {"174", {"SGO_FK_INDEX=1"}, "XIF"},
      {"174", {"SGO_FK=0"}, "-FOREIGN KEY"},
      {"174", {"SGO_PK=0"}, "-PRIMARY KEY"},
      {"174", {"SGO_PK_INDEX=0"}, "-XPKT00001"},
      {"174", {"SGO_AK_INDEX=0"}, "-XAK1T00001"},
      {"174", {"SGO_COMMENTS=1"}, "COMMENT ON TABLE"},
      {"174", {"SGO_CREATE_TABLE=0"}, "-CREATE TABLE"},
      {"174", {"SGO_DROP_TABLE=1"}, "DROP TABLE"},
      {"174", {"SGO_CONSTRAINT_NAMES=1"}, "CONSTRAINT "},
      {"174", {"SGO_QUOTE_NAMES=1"}, "\"T00001\""},
      {"171", {"SGO_ON_DELETE=0"}, "-ON DELETE"},
      {"171", {"SGO_ON_UPDATE=0"}, "-ON UPDATE"},
      {"174", {"SGO_DROP_INDEX=1", "SGO_DROP_PK_INDEX=1"}, "DROP INDEX XPK"},
      {"174", {"SGO_DROP_INDEX=1", "SGO_DROP_AK_INDEX=1"}, "DROP INDEX XAK1"},
      {"174", {"SGO_DROP_INDEX=1", "SGO_DROP_FK_INDEX=1", "SGO_FK_INDEX=1"}, "DROP INDEX XIF"},
      {"181", {"SGO_FOXPRO_RI_FLAG=1"}, "R_i_f_l_ag"},
      {"186", {"SGO_SQL_MODE=1"}, "CREATE TABLE"},
      {"188", {"SGO_SQL_MODE=1"}, "CREATE TABLE"},
  };
  for (const Case& c : cases) {
    std::string label = std::string(c.target) + " " + c.options[0];
    SCOPED_TRACE(label);
    DdlRun plain = Ddl(c.target, {});
    DdlRun changed = Ddl(c.target, c.options);
    ASSERT_EQ(changed.status, 0) << changed.out;
    EXPECT_NE(changed.out, plain.out) << "the option changes nothing";
    std::string shows = c.shows;
    if (shows[0] == '-') {
      EXPECT_NE(plain.out.find(shows.substr(1)), std::string::npos) << plain.out;
      EXPECT_EQ(changed.out.find(shows.substr(1)), std::string::npos) << changed.out;
    } else {
      EXPECT_NE(changed.out.find(shows), std::string::npos) << changed.out;
    }
  }
}

}  // namespace
