// The status dialog an import runs under: the callback starts at the first paint and its
// result ends the dialog; the dialog shows the progress texts and takes the connection
// layer's messages meanwhile; Cancel asks before it sets the stop flag.
#include <string>
#include <vector>

#include "kelvo/automation.h"
#include "kelvo/connect.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "reverse/import_fixture.h"
#include "reverse/import_status.h"

namespace reverse_test {
namespace {

struct StatusRun {
  int press_cancel_at = -1;  // the step at which the user presses Cancel, or never
  int answer = IDNO;         // the answer to the stop question
  // What the callback saw.
  HWND dialog = nullptr;
  int steps = 0;
  int stop_at_start = -1;
  std::string progress, title;
  HWND message_window = nullptr;
  std::vector<std::string> questions;
};

int answer_box(HWND, LPCSTR text, LPCSTR, UINT, void* context) {
  auto* run = static_cast<StatusRun*>(context);
  run->questions.push_back(text ? text : "");
  return run->answer;
}

// Ten steps, each a stop test; 5 when stopped, else 9.
int ten_steps(intptr_t argument, HWND dialog) {
  auto* run = reinterpret_cast<StatusRun*>(argument);
  run->dialog = dialog;
  run->stop_at_start = HasUserAborted();
  run->message_window = serverGetMsgWindow();
  char text[128] = {};
  GetWindowText(dialog, text, sizeof text);
  run->title = text;
  for (int i = 0; i < 10; ++i) {
    if (i == run->press_cancel_at) kvoAutoPress(dialog, IDCANCEL);
    if (import_allow_abort(i == 0 ? "Importing Table t1 ..." : nullptr)) return 5;
    if (i == 0) {
      GetDlgItemText(dialog, 1003, text, sizeof text);
      run->progress = text;
    }
    ++run->steps;
  }
  return 9;
}

class StatusDialogTest : public ImportTest {
 protected:
  void TearDown() override {
    kvoAutoOnMessageBox(nullptr, nullptr);
    serverSetMsgWindow(nullptr);
    ImportTest::TearDown();
  }
  int Invoke(StatusRun* run) {
    kvoAutoOnMessageBox(&answer_box, run);
    return InvokeStatusDialog(window, reinterpret_cast<intptr_t>(run), &ten_steps, 1, 0,
                              "Reverse Engineering");
  }
};

TEST_F(StatusDialogTest, TheCallbackRunsUnderTheDialogAndItsResultEndsIt) {
  StatusRun run;
  EXPECT_EQ(Invoke(&run), 9);
  ASSERT_NE(run.dialog, nullptr);
  EXPECT_EQ(run.steps, 10);
  EXPECT_EQ(run.stop_at_start, 0);
  EXPECT_EQ(run.title, "Reverse Engineering");
  EXPECT_EQ(run.progress, "Importing Table t1 ...");
  EXPECT_EQ(run.message_window, run.dialog);
  EXPECT_EQ(serverGetMsgWindow(), window) << "the messages go back to the owner";
  EXPECT_TRUE(run.questions.empty());
}

TEST_F(StatusDialogTest, CancelAsksAndOnlyYesStops) {
  struct Case {
    const char* label;
    int answer;
    int result;
    int steps;
  } cases[] = {
      {"Yes stops at the next test", IDYES, 5, 3},
      {"No lets the run go on", IDNO, 9, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StatusRun run;
    run.press_cancel_at = 3;
    run.answer = c.answer;
    EXPECT_EQ(Invoke(&run), c.result);
    EXPECT_EQ(run.steps, c.steps);
    ASSERT_EQ(run.questions.size(), 1u);
    EXPECT_EQ(run.questions[0].rfind("Do you want to stop the import of the database of ", 0), 0u)
        << run.questions[0];
    EXPECT_EQ(run.questions[0].back(), '?');
    sql_import_init(nullptr, nullptr, 1, nullptr, 1);  // a stopped import is opened again
  }
}

TEST_F(StatusDialogTest, WithoutARecordTheDialogEndsAtOnce) {
  EXPECT_EQ(StatusOpRun(window, nullptr), 2);
}

TEST_F(StatusDialogTest, TheStopQuestionNamesWhatIsImported) {
  struct Case {
    int operation;
    int started;
    const char* ending;
  } cases[] = {
      {4013, 0, "KVX?"},
      {4019, 1, "MPS now? What was read so far stays in the model."},
      {4023, 0, "Data Warehouse Source?"},
      {4017, 0, "SQL?"},
  };
  for (const Case& c : cases) {
    StatusRun run;
    run.answer = IDYES;
    kvoAutoOnMessageBox(&answer_box, &run);
    EXPECT_EQ(ImportAskAbort(window, c.operation, c.started), 1);
    ASSERT_EQ(run.questions.size(), 1u);
    EXPECT_EQ(run.questions[0], std::string("Do you want to stop the import of ") + c.ending);
  }
}

}  // namespace
}  // namespace reverse_test
