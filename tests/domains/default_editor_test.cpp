// The default editor played through automation: Cancel keeps the model as it was whatever
// was done in the dialog, a used default is deleted only after one question that names its
// users, the constraint-name counter refuses numbers below 1, and the controls a target
// does not use are gone.
#include "domains/default_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clienttools/client.h"
#include "diagram/diagram_window_fixture.h"
#include "domains/coldom.h"
#include "domains/defaults.h"
#include "foundation/memory.h"
#include "foundation/window_utils.h"
#include "kelvo/automation.h"
#include "kelvo/diagram_state.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Plays scripted sessions of the default editor and then checks the defaults table, the answered
// row and the domain that uses a default. A test first registers its handlers and message box
// answers, since DefaultEditorRun returns only after the dialog has been closed from inside the
// handler. The fixture supplies two defaults on Oracle: ALPHA, which the domain Amount uses, and
// BETA, which nothing uses. Handlers pick list items by name with Select, while a second handler
// fills in the name dialogs that New and Rename open.
std::string text_of(HWND control) {
  char buffer[256] = "";
  if (control) GetWindowText(control, buffer, sizeof buffer);
  return buffer;
}

class DefaultEditor : public DiagramWindowFixture {
 protected:
  DefaultEditor() : DiagramWindowFixture("defeditor", "DefaultEditorWindow") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    window = NewDiagram();
    ASSERT_NE(window, nullptr);
    kvoSetCurrentWindow(window);
    KelvoSetClient(window, 0);
    // A change of target can bring in built-in defaults, so the target is set first and the table
    // emptied afterwards.
    KelvoSetDBMS(window, DBMS_ORACLE);
    table = DefaultsGetOrMake(window);
    // Deleting leaves a hole and moves no row, so the indices hold during the loop; compacting
    // waits until it is done.
    for (int32_t i = 0; i < uds_get_nslots(table); ++i)
      if (UdsRow row = uds_row_by_index(table, i)) DefaultsDeleteRow(table, row, 0);
    uds_compact(table);
    alpha = Add("ALPHA", "1");
    beta = Add("BETA", "2");
    ColDoms* sets = ColDomsGet(window);
    user = ColDomNew(sets, kvostr_dup("Amount"), nullptr, 0, COLDOM_USER, 0, ColDomsDefault(sets));
    // ALPHA becomes the domain's server default and BETA stays unused; the delete tests rest on
    // this difference.
    ColDomSetDefaultValue(user, reinterpret_cast<intptr_t>(alpha), 1, 0, 1);
    kvoAutoClearRecord();
  }
  void TearDown() override {
    // A handler left in place would keep references to the fixture or to locals of a finished
    // test, and could still run in the next one.
    ui::on_dialog(kDefaultEditor, nullptr);
    ui::on_dialog(kObjectNameDialog, nullptr);
    ui::on_message_box(nullptr);
    DiagramWindowFixture::TearDown();
  }
  UdsRow Add(const char* name, const char* value) {
    return DefaultsAdd(table, kvostr_dup(name), kvostr_dup(value), nullptr, 1, 0);
  }
  // Lists the names in slot order and passes over holes, so the order of the rows is checked along
  // with their names.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < uds_get_nslots(table); ++i)
      if (UdsRow row = uds_row_by_index(table, i)) names.push_back(DefaultGetName(row));
    return names;
  }
  UdsRow UsersDefault() {
    return reinterpret_cast<UdsRow>(ColDomGetDefaultValue(user, nullptr, nullptr, 1, nullptr));
  }
  // Answers the name dialogs in turn with the names given.
  void Names(std::vector<std::string> names) {
    // The list is a member because the handler runs after this call has returned. Each name dialog
    // takes the front name; once the list is used up, an empty name is typed.
    names_ = std::move(names);
    ui::on_dialog(kObjectNameDialog, [this](HWND dlg) {
      std::string name = names_.empty() ? "" : names_.front();
      if (!names_.empty()) names_.erase(names_.begin());
      ui::type_text(dlg, kObjectNameEdit, name);
      // Moves the focus to OK as a click would, so that an edit holding it sends its EN_KILLFOCUS
      // before the press.
      SetFocus(GetDlgItem(dlg, IDOK));
      ui::press(dlg, IDOK);
    });
  }
  static void Select(HWND dlg, const char* name) {
    HWND list = GetDlgItem(dlg, kDefList);
    for (LRESULT i = 0, n = SendMessage(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
      // Finds the row through the item data, not the text shown, and passes over items without a
      // row or a name.
      auto row = reinterpret_cast<UdsRow>(SendMessage(list, LB_GETITEMDATA, i, 0));
      if (row && DefaultGetName(row) && std::string(DefaultGetName(row)) == name) {
        ui::click_list_item(dlg, kDefList, static_cast<int>(i));
        return;
      }
    }
    ADD_FAILURE() << "no item " << name;
  }
  HWND window = nullptr;
  UdsTable* table = nullptr;
  UdsRow alpha = nullptr, beta = nullptr;
  ColDom* user = nullptr;
  std::vector<std::string> names_;
};

TEST_F(DefaultEditor, CancelAfterNewRenameAndDeleteChangesNothing) {
  // New opens the name dialog first and gets GAMMA; Rename comes second and gets BETA2.
  Names({"GAMMA", "BETA2"});
  ui::answer_message_boxes({IDYES});
  ui::on_dialog(kDefaultEditor, [](HWND dlg) {
    ui::press(dlg, kDefNew);
    Select(dlg, "BETA");
    ui::press(dlg, kDefRename);
    Select(dlg, "ALPHA");
    ui::press(dlg, kDefDelete);
    EXPECT_EQ(SendDlgItemMessage(dlg, kDefList, LB_GETCOUNT, 0, 0), 2);  // GAMMA, BETA2
    ui::press(dlg, IDCANCEL);
  });
  // Starts as beta so that the null below shows that Cancel overwrites the answer.
  UdsRow chosen = beta;
  EXPECT_EQ(DefaultEditorRun(window, nullptr, &chosen), IDCANCEL);
  EXPECT_EQ(chosen, nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ALPHA", "BETA"}));
  EXPECT_EQ(UsersDefault(), alpha);
  EXPECT_STREQ(DefaultGetServerValue(alpha), "1");
}

TEST_F(DefaultEditor, DeletingAUsedDefaultAsksOnceNamingItsUsers) {
  ui::answer_message_boxes({IDYES});
  ui::on_dialog(kDefaultEditor, [](HWND dlg) {
    Select(dlg, "BETA");
    ui::press(dlg, kDefDelete);  // unused: no question
    Select(dlg, "ALPHA");
    ui::press(dlg, kDefDelete);
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(DefaultEditorRun(window, nullptr, nullptr), 1);
  std::vector<ui::ShownMessage> asked = ui::shown_messages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find("ALPHA"), std::string::npos) << asked[0].text;
  EXPECT_NE(asked[0].text.find("Domain 'Amount'"), std::string::npos) << asked[0].text;
  EXPECT_EQ(uds_get_nrows(table), 0);
  // Deleting ALPHA has also detached it from the domain that named it.
  EXPECT_EQ(UsersDefault(), nullptr);
  EXPECT_EQ(GetWindowProp(window, 46), 1);
}

TEST_F(DefaultEditor, OkWritesNewValuesAndAnswersTheSelection) {
  Names({"GAMMA"});
  ui::on_dialog(kDefaultEditor, [](HWND dlg) {
    ui::press(dlg, kDefNew);
    ui::type_text(dlg, kDefServerEdit, "3");
    // The text is typed by the script, so the notification that a real change of focus would bring
    // is sent by hand.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kDefServerEdit, EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, kDefServerEdit)));
    ui::press(dlg, IDOK);
  });
  UdsRow chosen = nullptr;
  // Called with alpha, but New has moved the selection, so the answer is GAMMA's row.
  EXPECT_EQ(DefaultEditorRun(window, alpha, &chosen), 1);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(DefaultGetName(chosen), "GAMMA");
  EXPECT_STREQ(DefaultGetServerValue(chosen), "3");
  EXPECT_EQ(uds_get_nrows(table), 3);
  EXPECT_EQ(UsersDefault(), alpha);  // the model rows stay the rows their users name
}

TEST_F(DefaultEditor, CounterBelowOneShowsOneAgain) {
  KelvoSetDBMS(window, DBMS_SQLSERVER);
  KelvoSetDBMSVersion(window, 6);
  std::string shown;
  ui::on_dialog(kDefaultEditor, [&shown](HWND dlg) {
    Select(dlg, "ALPHA");
    ui::type_text(dlg, kDefCounter, "0");
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kDefCounter, EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, kDefCounter)));
    // Read while the dialog is still open; its controls are gone once DefaultEditorRun returns.
    shown = text_of(GetDlgItem(dlg, kDefCounter));
    ui::type_text(dlg, kDefCounter, "5");
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kDefCounter, EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, kDefCounter)));
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(DefaultEditorRun(window, nullptr, nullptr), 1);
  EXPECT_EQ(shown, "1");
  // The field shows the next number while the row keeps the last one used: 5 is stored as 4, and a
  // shown 1 stands for 0.
  EXPECT_EQ(alpha[DEF_NAME_COUNTER], 4);
}

TEST_F(DefaultEditor, TargetDecidesTheBindingGroupAndTheCounter) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    bool binding, counter;
  } cases[] = {
      {"DB2", DBMS_DB2, 4, false, false},
      {"SYBASE 4", DBMS_SYBASE, 4, false, false},
      {"SQL Server 6", DBMS_SQLSERVER, 6, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetDBMS(window, c.dbms);
    KelvoSetDBMSVersion(window, c.version);
    bool binding = false, counter = false;
    ui::on_dialog(kDefaultEditor, [&](HWND dlg) {
      // Both controls of a pair must exist for true; GetDlgItem answers null for a control that
      // the dialog does not have.
      binding = GetDlgItem(dlg, kDefBindGroup) && GetDlgItem(dlg, kDefBound);
      counter = GetDlgItem(dlg, kDefCounter) && GetDlgItem(dlg, kDefResetCounters);
      ui::press(dlg, IDCANCEL);
    });
    DefaultEditorRun(window, nullptr, nullptr);
    EXPECT_EQ(binding, c.binding);
    EXPECT_EQ(counter, c.counter);
  }
}

}  // namespace
