// The import status dialog: an unattended run starts at once and its success ends the
// dialog; a failed run stays open with Start relabelled and Details offered; with the
// finish flag Cancel asks before stopping; the inference boxes live only for script and
// database imports; the option check box follows the DBMS and its version.
#include "reverse/import_dialog.h"

#include <string>
#include <vector>

#include "kelvo/automation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "reverse/import_fixture.h"

namespace reverse_test {
namespace {

// What the operation saw, and how it ends.
struct Seen {
  int result = 0;
  int calls = 0;
  bool had_source = false;
  int stop = -1;
  std::string caption;
  bool inference_boxes = false;
};
Seen* g_seen = nullptr;

int operation(FILE* source, ImportOperation*, HWND dialog) {
  ++g_seen->calls;
  g_seen->had_source = source != nullptr;
  g_seen->stop = HasUserAborted();
  char text[256] = {};
  GetWindowText(dialog, text, sizeof text);
  g_seen->caption = text;
  g_seen->inference_boxes = GetDlgItem(dialog, 1020) && GetDlgItem(dialog, 1021);
  return g_seen->result;
}

// The user at the dialog once it waits: the texts seen first, then one press after another.
struct User {
  int template_id = 0;
  std::vector<int> presses;
  std::string start_label;
  bool details_enabled = false;
  std::vector<int> answers;  // to the questions, in order
  std::vector<std::string> questions;
};

void user_acts(HWND dialog, int, void* context) {
  auto* user = static_cast<User*>(context);
  char text[64] = {};
  GetDlgItemText(dialog, 1007, text, sizeof text);
  user->start_label = text;
  user->details_enabled = IsWindowEnabled(GetDlgItem(dialog, 1005)) != 0;
  for (int id : user->presses)
    if (IsWindow(dialog)) kvoAutoPress(dialog, id);
}

int user_answers(HWND, LPCSTR text, LPCSTR, UINT, void* context) {
  auto* user = static_cast<User*>(context);
  user->questions.push_back(text ? text : "");
  return user->questions.size() <= user->answers.size() ? user->answers[user->questions.size() - 1]
                                                        : IDNO;
}

class ImportDialogTest : public ImportTest {
 protected:
  void TearDown() override {
    kvoAutoOnDialog(1000, nullptr, nullptr);
    kvoAutoOnDialog(1007, nullptr, nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    ImportSetOperationFunction(nullptr);
    g_seen = nullptr;
    ImportTest::TearDown();
  }
  INT_PTR Open(int template_id, ImportOperation* op, User* user = nullptr) {
    g_seen = &seen_;
    ImportSetOperationFunction(&operation);
    if (user) {
      kvoAutoOnDialog(template_id, &user_acts, user);
      kvoAutoOnMessageBox(&user_answers, user);
    }
    return DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(template_id), window,
                          &ImportStatusDlgProc, reinterpret_cast<LPARAM>(op));
  }
  ImportOperation Op(int32_t code, int unattended, int finish) {
    ImportOperation op{};
    op.owner = window;
    op.operation = code;
    op.dbms = DBMS_SMARTSTAR;
    op.unattended = unattended;
    op.finish = finish;
    op.result = &result_;
    return op;
  }
  Seen seen_;
  int result_ = -1;
};

TEST_F(ImportDialogTest, AnUnattendedDatabaseImportRunsAtOnceAndEndsOnSuccess) {
  ImportOperation op = Op(4021, 1, 0);
  EXPECT_EQ(Open(1007, &op), 1);
  EXPECT_EQ(seen_.calls, 1);
  EXPECT_FALSE(seen_.had_source);
  EXPECT_EQ(seen_.stop, 0);
  EXPECT_EQ(seen_.caption.rfind("Torvane Kelvo/KVX", 0), 0u) << seen_.caption;
  EXPECT_NE(seen_.caption.find(" - Reverse Engineering"), std::string::npos) << seen_.caption;
  EXPECT_TRUE(seen_.inference_boxes);
}

TEST_F(ImportDialogTest, AnAttendedRunWaitsForStartAndReportsItsOutcome) {
  ImportOperation op = Op(4021, 0, 0);
  User user;
  user.template_id = 1007;
  user.presses = {1007};
  EXPECT_EQ(Open(1007, &op, &user), 1);
  EXPECT_EQ(seen_.calls, 1);
  EXPECT_EQ(result_, 0);
  ASSERT_EQ(user.questions.size(), 1u);
  EXPECT_NE(user.questions[0].find(" imported. The import is finished."), std::string::npos)
      << user.questions[0];
}

// The options of a reverse engineering: the dialog of a database import; closing it keeps
// the check boxes and gives 0.
TEST_F(ImportDialogTest, TheOptionsDialogOfAReverseEngineeringKeepsItsChecks) {
  User user;
  user.template_id = 1007;
  user.presses = {1009, IDCANCEL};  // untick the physical properties, then close
  kvoAutoOnDialog(1007, &user_acts, &user);
  EXPECT_EQ(InvokeREOptionsDialog(window), 0);
  EXPECT_TRUE(user.questions.empty());
  // Opened again, the box is still unticked.
  struct Look {
    UINT state = 99;
  } look;
  kvoAutoOnDialog(
      1007,
      [](HWND dialog, int, void* context) {
        static_cast<Look*>(context)->state = IsDlgButtonChecked(dialog, 1009);
      },
      &look);
  InvokeREOptionsDialog(window);
  EXPECT_EQ(look.state, static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(ImportDialogTest, AFailedRunStaysOpenForAnotherStart) {
  seen_.result = 3;
  ImportOperation op = Op(4017, 1, 0);
  User user;  // leaves the dialog as it is: the automation cancels it
  user.template_id = 1000;
  EXPECT_EQ(Open(1000, &op, &user), 2);
  EXPECT_EQ(seen_.calls, 1);
  EXPECT_EQ(user.start_label, "Start &Again");
  EXPECT_TRUE(user.details_enabled);
  EXPECT_EQ(result_, 3) << "the failed run's result is handed back";
  EXPECT_TRUE(user.questions.empty());
}

TEST_F(ImportDialogTest, WithTheFinishFlagCancelAsksAndNoGoesOn) {
  ImportOperation op = Op(4017, 0, 1);
  User user;
  user.template_id = 1000;
  user.presses = {IDCANCEL, IDCANCEL};
  user.answers = {IDNO, IDYES};
  EXPECT_EQ(Open(1000, &op, &user), 2);
  EXPECT_EQ(seen_.calls, 0) << "an attended run waits for Start";
  ASSERT_EQ(user.questions.size(), 2u);
  EXPECT_EQ(user.questions[0], "Do you want to stop the import of SQL?");
  EXPECT_EQ(HasUserAborted(), 1);
}

TEST_F(ImportDialogTest, OnlyScriptAndDatabaseImportsKeepTheInferenceOptions) {
  SetInferOptions(1, 1);
  ImportOperation op = Op(4013, 1, 0);
  EXPECT_EQ(Open(1000, &op), 1);
  EXPECT_FALSE(seen_.inference_boxes);
  int first = -1, second = -1;
  GetInferOptions(&first, &second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
}

TEST_F(ImportDialogTest, TheOptionBoxFollowsTheDbmsAndItsVersion) {
  struct Case {
    int32_t dbms;
    int32_t version;
    bool available;
  } cases[] = {
      {DBMS_ACCESS, 1, true},    {DBMS_AS400, 2, false},  {DBMS_AS400, 3, true},
      {DBMS_SMARTSTAR, 0, true}, {DBMS_DBASE4, 5, false},
  };
  for (const Case& c : cases) {
    KelvoSetDBMS(window, static_cast<DbmsId>(c.dbms));
    KelvoSetDBMSVersion(window, c.version);
    EXPECT_EQ(ImportOptionAvailable(static_cast<DbmsId>(c.dbms)), c.available)
        << c.dbms << " " << c.version;
  }
  KelvoSetDBMS(window, dbms_);
}

}  // namespace
}  // namespace reverse_test
