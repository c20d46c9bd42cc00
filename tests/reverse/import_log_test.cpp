// The log of a script import, the syntax-error prompt, the error list after a run, viewing
// the source and the end of a stopped run.
#include "reverse/import_log.h"

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "model/lookups.h"
#include "reverse/import_dialog.h"
#include "reverse/import_fixture.h"

namespace reverse_test {
namespace {

// Runs the import's log, prompts, error list, source viewing and stop handling without a user at
// the screen. Handlers installed before a dialog or message box opens answer it and record what it
// showed, through a context pointer to a local of the test. Those handlers, the parser mode and
// the operation function are shared by the whole program, so tests put them back before they end.
// The log is read by taking it, which also empties it for the next check.
std::string take_log() {
  hstring text = ImportLogTake();
  std::string out = text ? text : "";
  mem_free(text);
  return out;
}

TEST_F(ImportTest, TheLogKeepsTheLastThreeSourceLinesEachWithItsNumber) {
  for (int line = 1; line <= 100; ++line) {
    ImportSetSourceLine(line);
    ImportLogWriteLine(("line " + std::to_string(line)).c_str(), 0, 0);
    // A second write under the same source line number is dropped, so the expected log holds just
    // the first text of each line.
    ImportLogWriteLine("a second line of the same source line", 0, 0);
  }
  // Of 100 numbered lines the last three remain, 98 to 100, each with the number it was written
  // under.
  EXPECT_EQ(take_log(), "   98\tline 98\r\n   99\tline 99\r\n  100\tline 100\r\n");
  struct Case {
    int kind;
    const char* logged;
  } cases[] = {{0, "    1\tx\r\n"}, {1, "x\r\n"}, {4, "x\r\n"}, {5, "    1\tx\r\n"}};
  // Kinds 0 and 5 get the line number and a tab in front, kinds 1 and 4 the bare text. The source
  // line is set anew in each round.
  for (const Case& c : cases) {
    ImportSetSourceLine(1);
    ImportLogWriteLine("x", 0, c.kind);
    EXPECT_EQ(take_log(), c.logged) << "kind " << c.kind;
  }
  // A fragment parsed for a catalogue reader writes no log.
  ImportSetParserMode(3);
  ImportSetSourceLine(7);
  ImportLogWriteLine("quiet", 0, 0);
  // The mode outlives the test, so it goes back to 0 before the check; otherwise later log tests
  // would stay silent.
  ImportSetParserMode(0);
  EXPECT_EQ(take_log(), "");
}

// The number is padded on the left to five places: 9999 gets one blank, 99999 none, and 100000
// runs to six digits instead of being cut.
TEST_F(ImportTest, TheLogsLineNumberFillsFivePlacesAndWidensPastThem) {
  struct Case {
    int line;
    const char* logged;
  } cases[] = {{9999, " 9999\tx\r\n"}, {99999, "99999\tx\r\n"}, {100000, "100000\tx\r\n"}};
  for (const Case& c : cases) {
    ImportSetSourceLine(c.line);
    ImportLogWriteLine("x", 0, 0);
    EXPECT_EQ(take_log(), c.logged) << c.line;
  }
}

TEST_F(ImportTest, TheSyntaxErrorPromptGivesItsThreeAnswers) {
  struct Case {
    int press;
    int answer;
  } cases[] = {{22041, 1}, {22042, 2}, {IDCANCEL, 0}};
  for (const Case& c : cases) {
    // Carries the button to press into the dialog handler and the prompt's text back out, since a
    // lambda without captures can only reach them through the context pointer.
    struct Seen {
      int press;
      std::string text;
    } seen{c.press, ""};
    // The handler has to be in place before the prompt runs, because the run call returns only
    // after a button was pressed. It reads the text first, while the dialog is still open.
    kvoAutoOnDialog(
        22040,
        [](HWND dialog, int, void* context) {
          auto* s = static_cast<Seen*>(context);
          char text[128] = {};
          GetDlgItemText(dialog, 22043, text, sizeof text);
          s->text = text;
          kvoAutoPress(dialog, s->press);
        },
        &seen);
    EXPECT_EQ(ImportChoiceDlgRun(window, "near FROM, line 3"), c.answer) << c.press;
    EXPECT_EQ(seen.text, "near FROM, line 3");
  }
  // Removes the handler, whose context pointed at a local of the loop that no longer exists.
  kvoAutoOnDialog(22040, nullptr, nullptr);
}

struct Answers {
  std::vector<std::string> questions;
  int answer = IDYES;
};
// Records every question and gives the same answer to all; changing the answer field between calls
// switches from Yes to No.
int answer_all(HWND, LPCSTR text, LPCSTR, UINT, void* context) {
  auto* a = static_cast<Answers*>(context);
  a->questions.push_back(text ? text : "");
  return a->answer;
}

// Stands in for a real script run: it leaves one error entry of token, line and source text as the
// current error list, which the status dialog then finds.
int script_with_errors(FILE*, ImportOperation*, HWND) {
  UdsTable* list = ImportErrorListNew();
  ImportErrorListAdd(list, "FORM", 12, "SELECT * FORM t");
  ImportErrorListSet(list);
  return 0;
}

TEST_F(ImportTest, AnUnattendedScriptRunWithErrorsOffersTheirList) {
  Answers answers;
  kvoAutoOnMessageBox(&answer_all, &answers);
  ImportSetOperationFunction(&script_with_errors);
  ImportOperation op{};
  op.owner = window;
  op.operation = 4017;
  op.dbms = DBMS_SMARTSTAR;
  op.unattended = 1;
  int result = -1;
  op.result = &result;
  // The dialog procedure carries out the operation from the structure passed as its parameter, so
  // the function and all fields must be set beforehand.
  EXPECT_EQ(DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(1000), window,
                           &ImportStatusDlgProc, reinterpret_cast<LPARAM>(&op)),
            1);
  ImportSetOperationFunction(nullptr);
  kvoAutoOnMessageBox(nullptr, nullptr);
  // The first box reports that there were syntax errors; the Yes to it brings up the second, which
  // shows the entries with tabs between their fields.
  ASSERT_EQ(answers.questions.size(), 2u);
  EXPECT_NE(answers.questions[0].find("syntax errors"), std::string::npos) << answers.questions[0];
  EXPECT_NE(answers.questions[1].find("FORM\t12\tSELECT * FORM t"), std::string::npos)
      << answers.questions[1];
  // The list is given up once it has been offered, so it cannot turn up again after a later run.
  EXPECT_EQ(ImportErrorList(), nullptr);
}

TEST_F(ImportTest, ViewStartsTheEditorWithThePathAsOneArgument) {
  Answers answers;
  kvoAutoOnMessageBox(&answer_all, &answers);
  // The handler's return value follows the WinExec convention, where anything above 31 means the
  // program started; 33 is a success and the 2 used further down a failure.
  kvoSetProgramStartHandler([](const char* const*, UINT) -> UINT { return 33; });
  // The list of started programs may hold entries from earlier tests, so the check is made
  // relative to this count.
  int before = kvoStartedProgramCount();
  EXPECT_EQ(ImportOfferLogView(window, 4017, "/tmp/my scripts/order lines.sql"), 1);
  ASSERT_EQ(kvoStartedProgramCount(), before + 1);
  EXPECT_STREQ(kvoStartedProgramArg(before, 0), "editor");
  EXPECT_STREQ(kvoStartedProgramArg(before, 1), "/tmp/my scripts/order lines.sql");
  // A null third argument proves that the blanks in the path did not split it.
  EXPECT_EQ(kvoStartedProgramArg(before, 2), nullptr);
  // Declined, nothing starts; a failed start is reported.
  answers.answer = IDNO;
  EXPECT_EQ(ImportOfferLogView(window, 4017, "a.sql"), 0);
  answers.answer = IDYES;
  kvoSetProgramStartHandler([](const char* const*, UINT) -> UINT { return 2; });
  EXPECT_EQ(ImportOfferLogView(window, 4017, "a.sql"), 0);
  EXPECT_EQ(answers.questions.back(), "The text editor cannot be started.");
  kvoSetProgramStartHandler(nullptr);
  kvoAutoOnMessageBox(nullptr, nullptr);
}

TEST_F(ImportTest, TheProblemsOfAnImportAreShownOnceWhenItEnds) {
  struct Seen {
    std::vector<std::string> texts, titles;
  } seen;
  kvoAutoOnMessageBox(
      [](HWND, LPCSTR text, LPCSTR title, UINT, void* context) {
        static_cast<Seen*>(context)->texts.push_back(text ? text : "");
        static_cast<Seen*>(context)->titles.push_back(title ? title : "");
        return IDOK;
      },
      &seen);
  intptr_t a = sql_import_add_table("A", nullptr, 0);
  intptr_t b = sql_import_add_table("B", nullptr, 0);
  sql_import_note_problem(a, b);
  // Both inference switches are 0, so the only box this call can bring up is the one about
  // problems. It also uses up the noted problem, which is why the second call shows nothing.
  sql_import_post_import(window, 0, 0, 0);
  sql_import_post_import(window, 0, 0, 0);  // nothing is left to show
  kvoAutoOnMessageBox(nullptr, nullptr);
  ASSERT_EQ(seen.texts.size(), 1u);
  EXPECT_NE(seen.texts[0].find("What could not be imported:"), std::string::npos);
  EXPECT_NE(seen.titles[0].find("Import Problems"), std::string::npos) << seen.titles[0];
}

TEST_F(ImportTest, AStoppedRunTakesBackOnlyWhatItMade) {
  struct Case {
    const char* label;
    bool held_entities;
  } cases[] = {{"a diagram that held entities keeps them", true},
               {"an empty diagram is reset", false}};
  for (const Case& c : cases) {
    EntityRecord* old = c.held_entities ? Entity("OLD") : nullptr;
    import_state().diagramImport = 0;
    // The run must begin after OLD was made and before the new entity, since this point separates
    // what the diagram already held from what the run adds.
    ImportRunBegins(window);
    Entity("MADE_BY_THE_RUN");
    SetUserAborted();
    // With the stop flag set, finishing takes the run's entities back instead of keeping them.
    ImportFinish();
    EXPECT_EQ(EntityCount(), c.held_entities ? 1 : 0) << c.label;
    if (old) {
      EXPECT_EQ(DiagramFirstEntity(window), old) << c.label;
    }
    // Starts from the first entity again each time, because the next pointer of an entity just
    // deleted must not be read.
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = DiagramFirstEntity(window))
      EntityDelete(window, e, true);
  }
}

}  // namespace
}  // namespace reverse_test
