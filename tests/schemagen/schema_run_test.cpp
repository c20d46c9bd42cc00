// Schema runs executed on SQLite (and PostgreSQL) under the status dialog, the user played
// through automation inside the loop's nested pumps.
#include <fstream>
#include <sstream>

#include "foundation/handle_list.h"
#include "schemagen/options.h"
#include "schemagen/schema_run_fixture.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace schemagen_test {
namespace {

// A missing resource becomes an empty string, because building a std::string from a null pointer
// is undefined.
std::string text(int id) { return res_string(id) ? res_string(id) : ""; }

TEST_F(SchemaRunTest, FailureWaitsForContinueAndTheLogSummarisesTheRun) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  // Set before the run, because the fixture presses Save from inside RunScript, when the finished
  // dialog is shown.
  save_to_ = odbc_.dir().file("run.kve");
  const char* script =
      "CREATE TABLE t1 (a int);\r\nINSERT INTO missing VALUES (1);\r\nCREATE TABLE t3 (b int);\r\n";
  // The 2 comes from the fixture's host, which ends the dialog with 2 when the run counted
  // failures and with 1 when it did not.
  EXPECT_EQ(RunScript(c, script), 2);
  // One failure gives one wait. The fixture answers it with Continue, which is why t3 is created
  // after the failed INSERT.
  EXPECT_EQ(wait_captions_, std::vector<std::string>{text(2819)});
  EXPECT_TRUE(Exists(c, "t1"));
  EXPECT_TRUE(Exists(c, "t3"));
  for (const char* s : {"CREATE TABLE t1 (a int)\r\n", "INSERT INTO missing VALUES (1)\r\n",
                        "CREATE TABLE t3 (b int)\r\n"})
    EXPECT_TRUE(LogHas(s)) << s;
  EXPECT_TRUE(LogHas("CREATE TABLE t1 (a int)\r\n" + text(2818))) << log_;
  EXPECT_TRUE(LogHas("no such table")) << log_;
  EXPECT_TRUE(LogHas(text(2817))) << log_;
  // The database's own message has to come before text 2817 in the log.
  EXPECT_LT(log_.find("no such table"), log_.find(text(2817)));
  EXPECT_TRUE(LogHas(text(61)));
  EXPECT_TRUE(LogHas(Summary(2812, 2, 2814))) << log_;
  EXPECT_TRUE(LogHas(Summary(2815, 1, 2814))) << log_;
  // Opened in binary mode so that the CR LF line ends are compared byte for byte.
  std::ifstream saved(save_to_, std::ios::binary);
  std::stringstream bytes;
  bytes << saved.rdbuf();
  EXPECT_EQ(bytes.str(), log_);
}

TEST_F(SchemaRunTest, TwoFailuresUseTheWordForSeveral) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(RunScript(c, "DROP TABLE none1;\r\nDROP TABLE none2;\r\n"), 2);
  EXPECT_EQ(wait_captions_.size(), 2u);
  EXPECT_TRUE(LogHas(Summary(2815, 2, 2813))) << log_;
  // Nothing succeeded, so the success line must be missing altogether. The search uses the part of
  // its format before the '%', which holds whatever the count would be.
  EXPECT_FALSE(LogHas(text(2812).substr(0, text(2812).find('%')))) << log_;
}

TEST_F(SchemaRunTest, AFailedCopySkipsTheDropTableThatFollowsIt) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(Exec(c, "CREATE TABLE t1 (a int)"));
  ASSERT_TRUE(Exec(c, "CREATE TABLE t2 (a int)"));
  // The failed INSERT makes the run skip the DROP TABLE right after it, recognised despite lower
  // case and a tab between the words. The skip covers that one statement: t2 is dropped, and it is
  // the single success in the summary.
  RunScript(c, "INSERT INTO missing VALUES (1);\r\ndrop \t table t1;\r\nDROP TABLE t2;\r\n");
  EXPECT_TRUE(Exists(c, "t1"));
  EXPECT_FALSE(Exists(c, "t2"));
  EXPECT_TRUE(LogHas(text(3140) + "drop \t table t1")) << log_;
  EXPECT_TRUE(LogHas(Summary(2812, 1, 2814))) << log_;
}

TEST_F(SchemaRunTest, ASuccessfulCopySkipsNothing) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(Exec(c, "CREATE TABLE t1 (a int)"));
  EXPECT_EQ(RunScript(c, "INSERT INTO t1 VALUES (1);\r\nDROP TABLE t1;\r\n"), 1);
  EXPECT_FALSE(Exists(c, "t1"));
  EXPECT_FALSE(LogHas(text(3140)));
}

TEST_F(SchemaRunTest, CommandListSkipsTheCommandsAfterAFailedCopyAndLogsRemarks) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_SMARTSTAR);
  struct Row {
    uint32_t type;
    const char* text;
  } rows[] = {
      {SCT_SCRIPT_INSERT, "INSERT INTO missing VALUES (1)"},
      {SCT_SCRIPT_AFTER_INSERT, "CREATE TABLE after1 (a int)"},
      {SCT_SCRIPT_AFTER_INSERT, "CREATE TABLE after2 (a int)"},
      {SCT_CREATE_TABLE, "CREATE TABLE made (a int)"},
      {SCT_SCRIPT_REMARK, "CREATE TABLE remark (a int)"},
      {SCT_SEPARATOR, "CREATE TABLE separator (a int)"},
      {SCT_CREATE_TABLE, "   \r\n"},
      {SCT_CREATE_TABLE, "CREATE TABLE last (a int)"},
  };
  // In a list the command type decides, not the wording. The failed insert at row 0 skips both
  // commands of the after-insert type, where a plain script skips one DROP TABLE. The next type,
  // SCT_CREATE_TABLE, runs again. The remark is logged without running, and the separator is
  // neither logged nor run.
  for (const Row& r : rows) SchemaCommandsAdd(&list, r.type, kvostr_dup(r.text));
  EXPECT_EQ(SchemaGenRun(window, nullptr, nullptr, nullptr, nullptr, &list, 0, c), 2);
  EXPECT_FALSE(Exists(c, "after1"));
  EXPECT_FALSE(Exists(c, "after2"));
  EXPECT_TRUE(LogHas(text(3140) + "CREATE TABLE after1 (a int)")) << log_;
  EXPECT_TRUE(LogHas(text(3140) + "CREATE TABLE after2 (a int)")) << log_;
  EXPECT_TRUE(Exists(c, "made"));
  EXPECT_TRUE(LogHas("CREATE TABLE remark (a int)"));
  EXPECT_FALSE(Exists(c, "remark"));
  EXPECT_FALSE(LogHas("separator"));
  EXPECT_FALSE(Exists(c, "separator"));
  // A blank statement runs nothing and does not end the run.
  EXPECT_TRUE(Exists(c, "last"));
  // The two successes are made and last; skipped commands, the remark and the blank statement do
  // not count.
  EXPECT_TRUE(LogHas(Summary(2812, 2, 2814))) << log_;
  // The texts stay the caller's.
  EXPECT_STREQ(static_cast<SchemaCommand*>(HandleListGetCell(&list, 3))->text,
               "CREATE TABLE made (a int)");
  SchemaCommandsDelete(&list);
}

// A list command is normally cut into statements at its semicolons. It goes out in one piece when
// it is a procedure for Teradata, or whatever its type under repository kind 51.
TEST_F(SchemaRunTest, ACommandRunsWholeForTeradataProceduresAndUnderTheCaseRepository) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t repository;
    uint32_t type;
    bool whole;
  } cases[] = {
      {"TERADATA CREATE PROCEDURE", DBMS_TERADATA, 0, SCT_CREATE_PROCEDURE, true},
      {"TERADATA other commands are cut", DBMS_TERADATA, 0, SCT_CREATE_TABLE, false},
      {"repository kind 51", DBMS_SMARTSTAR, 51, SCT_CREATE_TABLE, true},
      {"plain commands are cut", DBMS_SMARTSTAR, 0, SCT_CREATE_TABLE, false},
  };
  const char* two = "CREATE TABLE x1 (a int);\r\nCREATE TABLE x2 (b int);\r\n";
  for (const Case& k : cases) {
    // The DBMS belongs to the connection record, so each case opens its own; the data source stays
    // the same SQLite file.
    ServerRecord* c = Connect("kvo_run", k.dbms);
    ASSERT_NE(c, nullptr);
    KelvoSetWindowProp(window, 31, k.repository);
    SchemaCommands list;
    SchemaCommandsInit(&list, k.dbms);
    SchemaCommandsAdd(&list, k.type, kvostr_dup(two));
    SchemaGenRun(window, nullptr, nullptr, nullptr, nullptr, &list, 0, c);
    // The log tells the two ways apart. A whole command appears with its semicolons and one more
    // line end, while a cut one shows the second statement without its semicolon, followed by the
    // success text.
    EXPECT_EQ(LogHas(std::string(two) + "\r\n"), k.whole) << k.label << "\n" << log_;
    EXPECT_EQ(LogHas("CREATE TABLE x2 (b int)\r\n" + text(2818)), !k.whole) << k.label;
    SchemaCommandsDelete(&list);
    // The cases share one database, so the tables must be gone before the next one. The results
    // are ignored because a table may not exist.
    Exec(c, "DROP TABLE x1");
    Exec(c, "DROP TABLE x2");
  }
  KelvoSetWindowProp(window, 31, 0);
}

TEST_F(SchemaRunTest, FreeTextsReleasesEachTextOnceItRan) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_SMARTSTAR);
  SchemaCommandsAdd(&list, SCT_CREATE_TABLE,
                    kvostr_dup("CREATE TABLE a (x int);\r\nCREATE TABLE b (y int);\r\n"));
  // The 1 asks the run to release the texts. This command holds two statements, so its text has to
  // last until the second has run. The cell itself stays in the list with a null text.
  EXPECT_EQ(SchemaGenRun(window, nullptr, nullptr, nullptr, nullptr, &list, 1, c), 1);
  EXPECT_TRUE(Exists(c, "a"));
  EXPECT_TRUE(Exists(c, "b"));
  EXPECT_EQ(static_cast<SchemaCommand*>(HandleListGetCell(&list, 0))->text, nullptr);
  SchemaCommandsDelete(&list);
}

TEST_F(SchemaRunTest, AbortWhilePausedEndsTheRunWithoutTheFinishedLine) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  answer_ = KVO_STATUS_ABORT;
  RunScript(c, "INSERT INTO missing VALUES (1);\r\nCREATE TABLE never (a int);\r\n");
  EXPECT_FALSE(Exists(c, "never"));
  EXPECT_TRUE(LogHas(text(2823))) << log_;
  EXPECT_FALSE(LogHas(text(61))) << log_;
  EXPECT_TRUE(LogHas(Summary(2815, 1, 2814))) << log_;
}

TEST_F(SchemaRunTest, StopOnErrorUntickedGoesOnAtOnce) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  // The fixture unticks the box and then presses Continue at the same wait, so the second failure
  // goes by without stopping: two failures, one caption.
  untick_at_wait_ = true;
  RunScript(c, "DROP TABLE none1;\r\nDROP TABLE none2;\r\nCREATE TABLE after (a int);\r\n");
  EXPECT_EQ(wait_captions_.size(), 1u);
  EXPECT_TRUE(Exists(c, "after"));
  EXPECT_TRUE(LogHas(Summary(2815, 2, 2813))) << log_;
}

TEST_F(SchemaRunTest, AWaitNobodyCanAnswerStopsTheRun) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  // With the idle handler gone, nobody presses a button during the wait. The run has to end by
  // itself, with the same text 2823 as an abort, instead of hanging.
  ui::on_idle(nullptr);
  RunScript(c, "DROP TABLE none1;\r\nCREATE TABLE after (a int);\r\n");
  EXPECT_FALSE(Exists(c, "after"));
  EXPECT_TRUE(LogHas(text(2823))) << log_;
}

TEST_F(SchemaRunTest, ConfirmationBeforeDroppingTables) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  // The question hangs on this option and not on the statements: the scripts below only create
  // tables and are still asked about.
  SchemaGenSetOption(SGO_DROP_TABLE, 1);
  // The order matters. A ticked box counts only together with Yes, so the case that ticks and
  // agrees has to come last; it silences the question for the t9 run after the loop.
  struct Case {
    const char* label;
    int32_t repository;
    int button;
    bool tick;
    int asks_text;
    bool runs;
  } cases[] = {
      {"No with the box ticked runs nothing", 0, IDNO, true, 224, false},
      {"No keeps asking", 0, IDYES, false, 224, true},
      {"the repository text under kind 51", 51, IDYES, false, 1670, true},
      {"Yes with the box ticked", 0, IDYES, true, 224, true},
  };
  int table = 0;
  for (const Case& k : cases) {
    KelvoSetWindowProp(window, 31, k.repository);
    ui::on_dialog(15040, [&](HWND box) {
      EXPECT_EQ(dialog_text(box, 15042), text(k.asks_text)) << k.label;
      EXPECT_EQ(dialog_text(box, 15043), text(225)) << k.label;
      if (k.tick) ui::press(box, 15043);
      EXPECT_TRUE(ui::press(box, k.button)) << k.label;
    });
    // dialogs_ adds up over the whole test, so each case looks at the difference. After No, not
    // even the status dialog appears.
    int before = dialogs_;
    // A fresh name for each case, so that Exists cannot find a table from an earlier round.
    std::string name = "t" + std::to_string(++table);
    RunScript(c, "CREATE TABLE " + name + " (a int);\r\n");
    EXPECT_EQ(Exists(c, name), k.runs) << k.label;
    EXPECT_EQ(dialogs_ - before, k.runs ? 1 : 0) << k.label;
  }
  KelvoSetWindowProp(window, 31, 0);
  // Answered Yes with the box ticked: never asked again.
  kvoAutoClearRecord();
  RunScript(c, "CREATE TABLE t9 (a int);\r\n");
  EXPECT_TRUE(Exists(c, "t9"));
  for (const ui::ShownItem& item : ui::shown_dialogs()) EXPECT_NE(item.id, 15040);
}

TEST_F(SchemaRunTest, NothingToRunShowsNothing) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  kvoAutoClearRecord();
  EXPECT_EQ(RunScript(c, " \r\n\t"), 0);
  // The lone semicolon goes in as the third argument instead of the script, and it too counts as
  // nothing to run. In both calls the result is 0 and no run record stays on the connection.
  EXPECT_EQ(SchemaGenRun(window, nullptr, kvostr_dup(";"), nullptr, nullptr, nullptr, 0, c), 0);
  EXPECT_TRUE(ui::shown().empty());
  EXPECT_EQ(serverGetSchemaGenParam(c), nullptr);
}

TEST_F(SchemaRunTest, AnEmptyCommandListLogsThatNothingRan) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_SMARTSTAR);
  // Unlike a blank script, an empty list still opens the status dialog and ends with 1, since
  // nothing failed.
  EXPECT_EQ(SchemaGenRun(window, nullptr, nullptr, nullptr, nullptr, &list, 0, c), 1);
  EXPECT_TRUE(LogHas(text(73))) << log_;
  SchemaCommandsDelete(&list);
}

TEST_F(SchemaRunTest, ProgressWithoutAnOutputFileReportsNothingDone) {
  Target(DBMS_PROGRESS, 0);
  // The mode is switched off explicitly, as this case is about Progress without it. The null
  // connection is never needed: the call returns 0 before a status dialog appears.
  SchemaGenSetOption(SGO_SQL_MODE, 0);
  kvoAutoClearRecord();
  EXPECT_EQ(RunScript(nullptr, "CREATE TABLE t (a int);\r\n"), 0);
  EXPECT_EQ(dialogs_, 0);
}

TEST_F(SchemaRunTest, TheRunGivesTheConnectionItsCallbackBack) {
  ServerRecord* c = Connect();
  ASSERT_NE(c, nullptr);
  // The lambda captures nothing, so it converts to a plain function pointer; the cast below is
  // needed to compare it with the callback read back.
  auto mine = [](ServerRecord*, const char*, intptr_t, intptr_t) {};
  serverSetMsgCallback(c, mine);
  RunScript(c, "CREATE TABLE t (a int);\r\n");
  EXPECT_EQ(serverGetMsgCallback(c), static_cast<ServerMsgCallback>(mine));
  EXPECT_EQ(serverGetSchemaGenParam(c), nullptr);
}

TEST_F(SchemaRunTest, APostgresNoticeIsLoggedAndCountsAsSuccess) {
  kvo_test::PostgresCluster& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  // Removes a database left by an earlier run, which would make the creation fail.
  pg.psql("postgres", "DROP DATABASE IF EXISTS kelvo_run");
  ASSERT_TRUE(pg.create_database("kelvo_run"));
  odbc_.add_postgres_dsn("kvo_run_pg", pg.port(), "kelvo_run", "postgres");
  ServerRecord* c = Connect("kvo_run_pg", DBMS_SMARTSTAR);
  ASSERT_NE(c, nullptr);
  // The semicolon after the notice stands inside the line, and the block must still go out as one
  // statement. The result 1 and the summary count of 1 both depend on that.
  EXPECT_EQ(RunScript(c, "DO $$ BEGIN RAISE NOTICE 'kelvo says hello'; END $$;\r\n"), 1);
  EXPECT_TRUE(LogHas("kelvo says hello")) << log_;
  EXPECT_TRUE(LogHas(Summary(2812, 1, 2814))) << log_;
}

}  // namespace
}  // namespace schemagen_test
