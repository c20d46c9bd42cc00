// Query tracing through the choice dialog as a user makes the choice: the trace file's
// lines, its protection, and the messages of switching it off.
#include "connect/query_trace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "connect/connect_fixture.h"
#include "dbms/choice_dialog.h"
#include "kelvo/win_dialog.h"

namespace kvo_test {
namespace {

// Switches query tracing on and off through ToggleShowDBQuery, with the choice dialog pressed
// automatically, and checks the trace file and the message boxes. A test calls switch_on(), runs a
// statement if it needs one, and toggles again to switch off. The trace file is looked for in the
// working directory, so the fixture moves the process into a temporary directory for each test and
// back afterwards.
class TraceTest : public ConnectTest {
 protected:
  void SetUp() override {
    ConnectTest::SetUp();
    saved_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(work_.path());
  }
  void TearDown() override {
    // The handler holds the address of choice_, which dies with the fixture, so it is removed
    // first.
    kvoAutoOnDialog(kChoiceTemplate, nullptr, nullptr);
    // The process leaves the temporary directory before work_ is destroyed.
    std::filesystem::current_path(saved_cwd_);
    ConnectTest::TearDown();
  }
  // Switches tracing on, choosing the option at index (-1: OK on what is preselected).
  int switch_on(int index) {
    // Kept in a member because the handler reads it by address and stays installed after this
    // method returns.
    choice_ = index;
    kvoAutoOnDialog(
        kChoiceTemplate,
        [](HWND dialog, int, void* context) {
          int i = *static_cast<int*>(context);
          if (i >= 0) kvoAutoPress(dialog, kChoiceFirstOption + i);
          kvoAutoPress(dialog, IDOK);
        },
        &choice_);
    return ToggleShowDBQuery();
  }
  std::string last_box() {
    int n = kvoAutoMessageBoxCount();
    return n ? kvoAutoMessageBoxAt(n - 1)->text : "";
  }
  std::string trace_text() {
    std::ifstream in(work_.file("kvoquery.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempDir work_{"kelvo-trace"};
  std::filesystem::path saved_cwd_;
  int choice_ = -1;
};

TEST_F(TraceTest, FileTraceHoldsTheStatementAndFourStamps) {
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(switch_on(0), 1);
  ASSERT_TRUE(exec(c, "CREATE TABLE t\r\n(n INTEGER)"));
  ToggleShowDBQuery();
  EXPECT_EQ(last_box(), "Kelvo Query Tracking turned off\r\nOutput written to kvoquery.txt");
  // Matches a stamp such as "Thu Feb 29 13:45:30 2024" with its line feed; a day below 10 may be
  // padded with a blank.
  const std::string stamp = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]{2} \\d\\d:\\d\\d:\\d\\d \\d{4}\n";
  // The statement's line break is expected as a bare line feed. regex_match covers the whole text,
  // so an extra line or a fifth stamp fails.
  std::regex expected("CREATE TABLE t\n\\(n INTEGER\\)\nbefore command parse - " + stamp +
                      "after command parse - " + stamp + "before command exec - " + stamp +
                      "after command exec - " + stamp);
  std::string text = trace_text();
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
  struct stat info;
  ASSERT_EQ(stat(work_.file("kvoquery.txt").c_str(), &info), 0);
  // The mask drops the file type bits; what remains must be reading and writing for the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TraceTest, NoneIsPreselectedAndShowsNoFileLine) {
  EXPECT_EQ(switch_on(-1), kTraceNone);
  ToggleShowDBQuery();
  EXPECT_EQ(last_box(), "Kelvo Query Tracking turned off");
  EXPECT_FALSE(std::filesystem::exists(work_.file("kvoquery.txt")));
}

TEST_F(TraceTest, ASecondFileRunStartsTheFileAfresh) {
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  switch_on(0);
  ASSERT_TRUE(exec(c, "CREATE TABLE first_run (n INTEGER)"));
  ToggleShowDBQuery();
  switch_on(0);
  ASSERT_TRUE(exec(c, "CREATE TABLE second_run (n INTEGER)"));
  ToggleShowDBQuery();
  std::string text = trace_text();
  // The second run must replace the first one's text, not append to it.
  EXPECT_EQ(text.find("first_run"), std::string::npos);
  EXPECT_NE(text.find("second_run"), std::string::npos);
}

TEST_F(TraceTest, ASymbolicLinkOfTheTraceNameIsNotFollowed) {
  std::string target = work_.file("elsewhere.txt");
  std::ofstream(target) << "keep";
  ASSERT_EQ(symlink(target.c_str(), work_.file("kvoquery.txt").c_str()), 0);
  // With a link in the place of the trace file, switching on gives 0 instead of the 1 of a file
  // trace.
  EXPECT_EQ(switch_on(0), 0);
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  // Run after the refused start, so that a trace written through the link would change the
  // target's text.
  ASSERT_TRUE(exec(c, "CREATE TABLE t (n INTEGER)"));
  ToggleShowDBQuery();
  EXPECT_EQ(last_box(), "Kelvo Query Tracking turned off");
  std::ifstream in(target);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
}

TEST_F(TraceTest, ScreenTraceShowsEachParseOnce) {
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  switch_on(1);
  // Empties the record of boxes so that the count below covers this statement alone.
  kvoAutoClearRecord();
  ASSERT_TRUE(exec(c, "CREATE TABLE shown (n INTEGER)"));
  ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_STREQ(kvoAutoMessageBoxAt(0)->text, "CREATE TABLE shown (n INTEGER)");
  EXPECT_STREQ(kvoAutoMessageBoxAt(0)->caption, "Kelvo");
  ToggleShowDBQuery();
}

}  // namespace
}  // namespace kvo_test
