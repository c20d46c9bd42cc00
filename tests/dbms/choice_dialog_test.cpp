// The choice dialog as a user answers it: radio buttons, a list and check boxes.
#include "dbms/choice_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "kelvo/automation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace {

ChoiceDialogRecord three_options(int32_t mode) {
  ChoiceDialogRecord r;
  ChoiceDialogInit(&r, mode, "Caption", nullptr, "Pick one", 99);
  ChoiceDialogAdd(&r, "First", 11);
  ChoiceDialogAdd(&r, "Second", 22, 1);
  ChoiceDialogAdd(&r, "Third", 33);
  return r;
}

// Runs the dialog with a handler that plays the user.
int run(ChoiceDialogRecord* r, std::function<void(HWND)> user) {
  kvoAutoOnDialog(
      kChoiceTemplate,
      [](HWND dialog, int, void* context) {
        (*static_cast<std::function<void(HWND)>*>(context))(dialog);
      },
      &user);
  int result = dpo_editor_run(nullptr, r, 4711);
  kvoAutoOnDialog(kChoiceTemplate, nullptr, nullptr);
  return result;
}

TEST(ChoiceDialog, AnswersFollowTheModeAndTheButton) {
  struct Case {
    const char* label;
    int32_t mode;
    std::function<void(HWND)> user;
    int expected;
  } cases[] = {
      {"radio, OK without a change: the first option", kChoiceRadio,
       [](HWND d) { kvoAutoPress(d, IDOK); }, 11},
      {"radio, the third chosen", kChoiceRadio,
       [](HWND d) {
         kvoAutoPress(d, kChoiceFirstOption + 2);
         kvoAutoPress(d, IDOK);
       },
       33},
      {"radio, Cancel: the default", kChoiceRadio, [](HWND d) { kvoAutoPress(d, IDCANCEL); }, 99},
      {"list, the first item is selected", kChoiceListBox, [](HWND d) { kvoAutoPress(d, IDOK); },
       11},
      {"list, nothing selected: the default", kChoiceListBox,
       [](HWND d) {
         SendDlgItemMessage(d, kChoiceList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
         kvoAutoPress(d, IDOK);
       },
       99},
      {"list, a double click", kChoiceListBox,
       [](HWND d) { kvoAutoClickListItem(d, kChoiceList, 1, TRUE); }, 22},
      {"check boxes, OK", kChoiceCheckBoxes, [](HWND d) { kvoAutoPress(d, IDOK); }, 1},
      {"check boxes, Cancel", kChoiceCheckBoxes, [](HWND d) { kvoAutoPress(d, IDCANCEL); }, 2},
      {"no answer at all: cancelled", kChoiceRadio, [](HWND) {}, 99},
  };
  for (Case& c : cases) {
    ChoiceDialogRecord r = three_options(c.mode);
    EXPECT_EQ(run(&r, c.user), c.expected) << c.label;
  }
}

TEST(ChoiceDialog, OnlyOkWritesCheckStatesBack) {
  auto toggle_first = [](int button) {
    return [button](HWND d) {
      kvoAutoPress(d, kChoiceFirstOption);
      kvoAutoPress(d, button);
    };
  };
  ChoiceDialogRecord r = three_options(kChoiceCheckBoxes);
  run(&r, toggle_first(IDCANCEL));
  EXPECT_EQ(r.options[0].state, 0);
  EXPECT_EQ(r.options[1].state, 1);
  run(&r, toggle_first(IDOK));
  EXPECT_EQ(r.options[0].state, 1);
  EXPECT_EQ(r.options[1].state, 1);
}

TEST(ChoiceDialog, APreselectedOptionStartsChecked) {
  ChoiceDialogRecord r = three_options(kChoiceRadio);
  r.preselected = 2;
  EXPECT_EQ(run(&r, [](HWND d) { kvoAutoPress(d, IDOK); }), 33);
}

TEST(ChoiceDialog, NoCancelLeavesOneCentredOkAndTheHelpContextIsKept) {
  ChoiceDialogRecord r = three_options(kChoiceRadio);
  r.noCancel = 1;
  bool had_cancel = true;
  int32_t context = 0;
  int ok_left = 0, ok_right = 0, width = 0;
  run(&r, [&](HWND d) {
    had_cancel = GetDlgItem(d, IDCANCEL) != nullptr;
    context = dpo_editor_help_context();
    RECT client, ok;
    GetClientRect(d, &client);
    GetWindowRect(GetDlgItem(d, IDOK), &ok);
    POINT origin{0, 0};
    ClientToScreen(d, &origin);
    ok_left = ok.left - origin.x;
    ok_right = client.right - (ok.right - origin.x);
    width = client.right;
    kvoAutoPress(d, IDOK);
  });
  EXPECT_FALSE(had_cancel);
  EXPECT_EQ(context, 4711);
  EXPECT_NEAR(ok_left, ok_right, 1) << width;
  EXPECT_EQ(dpo_editor_help_context(), 0);
}

}  // namespace
