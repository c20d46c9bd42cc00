// The valid-value dialog played through automation: dragging a value reorders the generated
// IN list, a switch to another rule commits the first rule's list even when Cancel follows,
// Add appends or inserts and asks only for an exact duplicate, Delete moves the selection
// back, and a rule left without values has no value table at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clienttools/client.h"
#include "diagram/diagram_window_fixture.h"
#include "domains/rule_editor.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/window_utils.h"
#include "kelvo/automation.h"
#include "kelvo/diagram_state.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Opens the dialog on a diagram with two rules, FIRST with A, B, C and SECOND with X. A test
// passes its user actions as a lambda that runs while the dialog is open, then checks the rules
// once the dialog has closed.
class ValidValuesEditor : public DiagramWindowFixture {
 protected:
  ValidValuesEditor() : DiagramWindowFixture("vveditor", "ValidValuesEditorWindow") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    window = NewDiagram();
    ASSERT_NE(window, nullptr);
    kvoSetCurrentWindow(window);
    KelvoSetClient(window, 0);
    KelvoSetDBMS(window, DBMS_ORACLE);
    rules = ValidRulesGetOrMake(window);
    first = Rule("FIRST", {"A", "B", "C"});
    second = Rule("SECOND", {"X"});
    kvoAutoClearRecord();
  }
  // The name handler captures this fixture, so the handlers are removed before it goes away and
  // cannot be called by a later test.
  void TearDown() override {
    ui::on_dialog(KVO_VALID_VALUES_DIALOG, nullptr);
    ui::on_dialog(kObjectNameDialog, nullptr);
    ui::on_message_box(nullptr);
    DiagramWindowFixture::TearDown();
  }
  UdsRow Rule(const char* name, std::vector<const char*> values) {
    UdsRow rule = ValidRulesAdd(rules, kvostr_dup(name), nullptr, 1, 1);
    if (!values.empty()) {
      UdsTable* table = ValidRuleGetValidValues(rule);
      for (const char* v : values) ValidValuesAdd(table, v);
    }
    return rule;
  }
  // Lists the server values in table order, skipping empty slots and showing a value without text
  // as "-". A rule with no table gives an empty list, so tests that care about the table itself
  // check ValidRuleValues.
  static std::vector<std::string> Values(UdsRow rule) {
    std::vector<std::string> out;
    UdsTable* table = ValidRuleValues(rule);
    for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i)
      if (UdsRow v = uds_row_by_index(table, i))
        out.push_back(v[VV_SERVER] ? reinterpret_cast<const char*>(v[VV_SERVER]) : "-");
    return out;
  }
  // Answers the name dialogs in turn with the names given.
  void Names(std::vector<std::string> names) {
    // Replaces any names left from an earlier call. Each name dialog takes the first one
    // remaining, and once they run out an empty name is entered.
    names_ = std::move(names);
    ui::on_dialog(kObjectNameDialog, [this](HWND dlg) {
      std::string name = names_.empty() ? "" : names_.front();
      if (!names_.empty()) names_.erase(names_.begin());
      ui::type_text(dlg, kObjectNameEdit, name);
      ui::press(dlg, IDOK);
    });
  }
  // Registers the actions first, since the dialog runs inside ValidValuesDlgRun. The block passes
  // the rule to open and the table it belongs to. The result is 1 after OK and 2 after Cancel, so
  // the actions should finish by pressing one of them.
  int Run(UdsRow rule, std::function<void(HWND)> actions) {
    ui::on_dialog(KVO_VALID_VALUES_DIALOG, std::move(actions));
    intptr_t block[3] = {reinterpret_cast<intptr_t>(rule), 0, reinterpret_cast<intptr_t>(rules)};
    return ValidValuesDlgRun(window, block);
  }
  // Plays a drag with messages alone: button down on the centre of one item, selection moved to
  // the target, button up on the centre of that target. Both indexes must exist in the list, since
  // the points come from the item rectangles.
  static void Drag(HWND dlg, int from, int to) {
    HWND list = GetDlgItem(dlg, KVO_VV_LIST);
    auto centre = [&](int index) {
      RECT rc{};
      SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
      return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    };
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, centre(from));
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);  // the pointer moved there
    SendMessage(list, WM_LBUTTONUP, 0, centre(to));
  }
  HWND window = nullptr;
  UdsTable* rules = nullptr;
  UdsRow first = nullptr, second = nullptr;
  std::vector<std::string> names_;
};

TEST_F(ValidValuesEditor, DraggingTheThirdValueToTheTopMakesItFirstInTheInList) {
  EXPECT_EQ(Run(first,
                [](HWND dlg) {
                  // Indexes count from 0, so this takes C from the end to the front, A, B, C
                  // becoming C, A, B. The selection must travel with the dragged value.
                  Drag(dlg, 2, 0);
                  EXPECT_EQ(SendDlgItemMessage(dlg, KVO_VV_LIST, LB_GETCURSEL, 0, 0), 0);
                  ui::press(dlg, IDOK);
                }),
            1);
  hstring built = ValidRuleBuildServerExpr(first, nullptr, 0);
  EXPECT_STREQ(built, "%AttFieldName IN ('C', 'A', 'B')");
  mem_free(built);
  EXPECT_EQ(GetWindowProp(window, 46), 1);
}

TEST_F(ValidValuesEditor, CancelAfterSwitchingRulesKeepsTheFirstRulesChanges) {
  // D answers the Add made on FIRST, Y the one made on SECOND.
  Names({"D", "Y"});
  EXPECT_EQ(Run(first,
                [](HWND dlg) {
                  ui::press(dlg, KVO_VV_ADD);
                  HWND combo = GetDlgItem(dlg, KVO_VV_RULE);
                  // Searches from the top for the whole text, so the test doesn't depend on where
                  // SECOND stands in the combo box.
                  LRESULT at = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>("SECOND"));
                  ASSERT_GE(at, 0);
                  // Leaving FIRST is what stores D in it. The Cancel below can then drop only what
                  // was done since the switch, which is Y.
                  ui::choose_combo_item(dlg, KVO_VV_RULE, static_cast<int>(at));
                  ui::press(dlg, KVO_VV_ADD);
                  ui::press(dlg, IDCANCEL);
                }),
            2);
  EXPECT_EQ(Values(first), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(Values(second), (std::vector<std::string>{"X"}));
}

TEST_F(ValidValuesEditor, AddAppendsOrInsertsAndAsksOnlyForAnExactDuplicate) {
  struct Case {
    const char* label;
    bool insert;
    std::string name;
    // A box handler is installed only when this is not 0, and the number of questions is checked
    // either way.
    int answer;  // to the duplicate question, 0 when none may come
    std::vector<std::string> values;
    size_t questions;
  } cases[] = {
      {"appended", false, "D", 0, {"A", "B", "C", "D"}, 0},
      {"inserted before the second", true, "D", 0, {"A", "D", "B", "C"}, 0},
      {"another letter case is no duplicate", false, "a", 0, {"A", "B", "C", "a"}, 0},
      {"a duplicate kept when confirmed", false, "A", IDYES, {"A", "B", "C", "A"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new rule for each case, named by its label, so that all of them start from A, B, C.
    UdsRow rule = Rule(c.label, {"A", "B", "C"});
    Names({c.name});
    // Empties the record so that the messages counted below come from this case alone.
    kvoAutoClearRecord();
    if (c.answer) ui::answer_message_boxes({c.answer});
    Run(rule, [&](HWND dlg) {
      // B is selected in every case, but only insert mode uses it: D then lands before B, giving
      // A, D, B, C. Without it the new value goes to the end.
      ui::click_list_item(dlg, KVO_VV_LIST, 1);
      if (c.insert) ui::press(dlg, KVO_VV_INSERT);
      ui::press(dlg, KVO_VV_ADD);
      char count[16] = "";
      GetDlgItemText(dlg, KVO_VV_COUNT, count, sizeof count);
      // Three values plus the new one, already counted before OK is pressed.
      EXPECT_STREQ(count, "4");
      ui::press(dlg, IDOK);
    });
    EXPECT_EQ(Values(rule), c.values);
    EXPECT_EQ(ui::shown_messages().size(), c.questions);
  }
}

TEST_F(ValidValuesEditor, DeletingTheLastValueSelectsTheOneBeforeAndAnEmptyListLeavesNoTable) {
  // Starts as true so that the check after the dialog fails if the actions never ran.
  bool rename_after = true;
  EXPECT_EQ(Run(first,
                [&](HWND dlg) {
                  // Deleting C at index 2 leaves nothing after it, so the selection falls back to
                  // B at index 1. The next two deletions remove B and then A, and with no value
                  // left Rename must be disabled.
                  ui::click_list_item(dlg, KVO_VV_LIST, 2);
                  ui::press(dlg, KVO_VV_DELETE);
                  EXPECT_EQ(SendDlgItemMessage(dlg, KVO_VV_LIST, LB_GETCURSEL, 0, 0), 1);
                  ui::press(dlg, KVO_VV_DELETE);
                  ui::press(dlg, KVO_VV_DELETE);
                  rename_after = IsWindowEnabled(GetDlgItem(dlg, KVO_VV_RENAME));
                  ui::press(dlg, IDOK);
                }),
            1);
  EXPECT_FALSE(rename_after);
  // OK on an emptied list removes the table instead of storing an empty one, which matters because
  // the list comparison treats the two as different.
  EXPECT_EQ(ValidRuleValues(first), nullptr);
  hstring built = ValidRuleBuildServerExpr(first, nullptr, 0);
  EXPECT_EQ(built, nullptr) << "no values and no bounds: nothing to build";
  mem_free(built);

  // The same must hold for a rule that never had values: opening the dialog and pressing OK leaves
  // no table behind.
  UdsRow empty = Rule("EMPTY", {});
  EXPECT_EQ(Run(empty, [](HWND dlg) { ui::press(dlg, IDOK); }), 1);
  EXPECT_EQ(ValidRuleValues(empty), nullptr);
}

TEST_F(ValidValuesEditor, TheDefinitionAndClientValueOfTheSelectedValueAreKept) {
  EXPECT_EQ(Run(first,
                [](HWND dlg) {
                  ui::click_list_item(dlg, KVO_VV_LIST, 1);
                  // The trailing blanks are typed on purpose; the stored definition must come back
                  // without them.
                  ui::type_text(dlg, KVO_VV_DEFINITION, "the letter b  ");
                  ui::type_text(dlg, KVO_VV_CLIENT, "b");
                  // A, B, C are already in order, so B stays at index 1. Sorting right after
                  // typing shows that the definition and client value stay with their value.
                  ui::press(dlg, KVO_VV_SORT);
                  ui::press(dlg, IDOK);
                }),
            1);
  UdsRow b = uds_row_by_index(ValidRuleValues(first), 1);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(b[VV_DEF]), "the letter b");
  EXPECT_STREQ(reinterpret_cast<const char*>(b[VV_CLIENT]), "b");
}

}  // namespace
