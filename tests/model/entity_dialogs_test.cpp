/*
 * Drives the entity dialogs without a user. A handler is registered for a dialog id before the
 * call that opens the dialog; it then fills controls, presses buttons and copies texts into locals
 * of the test, which are checked after the call has returned. Button 2002 accepts and button 2
 * cancels.
 */
#include "model/entity_dialogs.h"

#include "kelvo/startup.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "model/att_name_check.h"
#include "model_fixture.h"

namespace model_test {
namespace {

// Dialogs need the library started (its dialog class).
class EntityDialogs : public ModelTest {
 protected:
  void SetUp() override {
    // The start-up comes before the base set-up. If it fails, the assertion leaves this method at
    // once and no model is built.
    ASSERT_EQ(kvoInitInstance(), 1);
    ModelTest::SetUp();
  }
  // Reads at most 299 characters; a longer text is cut.
  static std::string Text(HWND dlg, int id) {
    char text[300] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
  }
};

TEST_F(EntityDialogs, DefinitionDialogReplacesTheSelectedEntitysDefinition) {
  EntityRecord* a = Entity("A");
  EntSetDef(a, kvostr_dup("old text"));
  // The dialog is given only the window and finds its entity through this property, so the
  // selection must be made first.
  SetWindowProp(window, WP_SELECTED_OBJECT, reinterpret_cast<intptr_t>(a));
  // Cancel comes first: it leaves the definition alone, so the accepting round still finds "old
  // text" to show and to replace.
  for (int button : {2, 2002}) {
    SCOPED_TRACE(button);
    std::string shown;
    ui::on_dialog(IDD_ENTITY_DEFINITION, [&](HWND dlg) {
      shown = Text(dlg, 399);
      SetDlgItemText(dlg, 399, "new\r\ntext");
      ui::press(dlg, button);
    });
    EXPECT_EQ(EntDefinitionDialog(window), button);
    EXPECT_EQ(shown, button == 2 ? "old text" : "old text");
    EXPECT_STREQ(EntGetDef(a), button == 2 ? "old text" : "new\r\ntext");
  }
}

// A pair set to its default stores 0, even over an earlier limit: the width 12 becomes 0 while the
// lines become 3. A width of 255 and a line count of 0 are refused.
TEST_F(EntityDialogs, BoxLimitsAreCheckedAndStored) {
  struct Case {
    const char* label;
    intptr_t width, lines;      // before
    bool width_set, lines_set;  // the radio chosen
    const char *width_text, *lines_text;
    int result;
    intptr_t stored_width, stored_lines;
  } cases[] = {
      {"both set", 0, 0, true, true, "30", "4", 2002, 30, 4},
      {"a pair on default stores 0 whatever its edit shows", 12, 3, false, true, "99", "3", 2002, 0,
       3},
      {"255 characters is refused", 0, 0, true, false, "255", "", 2, 0, 0},
      {"no lines at all is refused", 0, 0, false, true, "", "0", 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetWindowProp(window, WP_BOX_WIDTH_LIMIT, c.width);
    SetWindowProp(window, WP_BOX_LINES_LIMIT, c.lines);
    ui::on_dialog(IDD_ENTITY_BOX_LIMITS, [&](HWND dlg) {
      // The radios are clicked before any text is entered, because a click changes the edit next
      // to it.
      ui::click(dlg, c.width_set ? 1101 : 1103);
      ui::click(dlg, c.lines_set ? 1112 : 1111);
      if (c.width_set) SetDlgItemText(dlg, 1102, c.width_text);
      if (c.lines_set) SetDlgItemText(dlg, 1113, c.lines_text);
      ui::press(dlg, 2002);
      // Without this second press the dialog would stay open and the call would not return. It
      // also makes the result 2.
      if (c.result == 2) ui::press(dlg, 2);  // a refused value keeps the dialog open
    });
    EXPECT_EQ(EntBoxLimitsDialog(window), c.result);
    if (c.result == 2002) {
      EXPECT_EQ(GetWindowProp(window, WP_BOX_WIDTH_LIMIT), c.stored_width);
      EXPECT_EQ(GetWindowProp(window, WP_BOX_LINES_LIMIT), c.stored_lines);
    }
  }
}

// A stored 0 means default, yet the width edit shows 7 with its "set" radio off. Choosing default
// for the lines empties their edit, and choosing "set" again brings the 9 back. After Cancel the
// stored limit is unchanged.
TEST_F(EntityDialogs, BoxLimitsShowTheStandInValuesAndKeepTextAside) {
  SetWindowProp(window, WP_BOX_WIDTH_LIMIT, 0);
  SetWindowProp(window, WP_BOX_LINES_LIMIT, 9);
  std::string width, lines, after_default, after_set;
  UINT width_set = 0, lines_set = 0;
  ui::on_dialog(IDD_ENTITY_BOX_LIMITS, [&](HWND dlg) {
    width = Text(dlg, 1102);
    lines = Text(dlg, 1113);
    width_set = IsDlgButtonChecked(dlg, 1101);
    lines_set = IsDlgButtonChecked(dlg, 1112);
    ui::click(dlg, 1111);
    after_default = Text(dlg, 1113);
    ui::click(dlg, 1112);
    after_set = Text(dlg, 1113);
    ui::press(dlg, 2);
  });
  EXPECT_EQ(EntBoxLimitsDialog(window), 2);
  EXPECT_EQ(width, "7");
  EXPECT_EQ(lines, "9");
  EXPECT_EQ(width_set, 0u);
  EXPECT_EQ(lines_set, 1u);
  EXPECT_EQ(after_default, "");
  EXPECT_EQ(after_set, "9");
  EXPECT_EQ(GetWindowProp(window, WP_BOX_LINES_LIMIT), 9);
}

TEST_F(EntityDialogs, NameConflictAsksForAnotherName) {
  EntityRecord* a = Entity("customer");
  struct Case {
    const char* label;
    const char* typed;
    int button;
    const char* result;  // null: none
  } cases[] = {
      {"a typed name is the result", "customer_2", 2002, "customer_2"},
      {"Cancel gives none", "x", 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string kind, where, entity, proposed;
    ui::on_dialog(680, [&](HWND dlg) {
      kind = Text(dlg, 683);
      where = Text(dlg, 684);
      entity = Text(dlg, 681);
      proposed = Text(dlg, 380);
      // Accepting an empty name must leave the dialog open, since the steps after it work on the
      // same dialog; if it closed here, the typed name could not become the result.
      SetDlgItemText(dlg, 380, "");
      ui::press(dlg, 2002);  // an empty name only beeps
      SetDlgItemText(dlg, 380, c.typed);
      ui::press(dlg, c.button);
    });
    // The caller owns the returned name and frees it. On Cancel it is null, even though "x" had
    // been typed.
    hstring result = AttNameConflictDialog("id", a->id, KEY_PRIMARY);
    if (c.result) {
      EXPECT_STREQ(result, c.result);
    } else {
      EXPECT_EQ(result, nullptr);
    }
    mem_free(result);
    EXPECT_EQ(kind, "key attribute");
    EXPECT_EQ(where, "The name is already in use in the model. Give the entity");
    EXPECT_EQ(entity, "customer");
    EXPECT_EQ(proposed, "id");
  }
}

}  // namespace
}  // namespace model_test
