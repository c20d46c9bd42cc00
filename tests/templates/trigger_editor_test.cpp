// The trigger editor as a user works it: Cancel restores only the table shown last,
// SQLBase keeps one event per trigger, and the body typed or pasted into the code editor is
// the trigger's once the focus leaves it.
#include <gtest/gtest.h>

#include <string>

#include "companions/editor/editor_library.h"
#include "foundation/window_utils.h"
#include "kelvo/automation.h"
#include "kelvo/startup.h"
#include "kelvo/triggers.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "schemagen/options.h"
#include "templates/template_picker.h"
#include "templates/templates_fixture.h"
#include "templates/triggers.h"

namespace {

class TriggerEditor : public templates_test::TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    ASSERT_EQ(kvoInitInstance(), 1);  // the dialog classes of the name prompt
    SchemaGenOptionsSetDefaults();
  }
  void TearDown() override {
    for (int id : {15030, static_cast<int>(kObjectNameDialog)}) ui::on_dialog(id, nullptr);
    TemplatesTest::TearDown();
  }
  static int Rows(EntityRecord* table) {
    return table->triggers ? uds_get_nrows(static_cast<UdsTable*>(table->triggers)) : -1;
  }
  // Names the next new trigger in the object-name dialog.
  static void NameNext(const char* name) {
    ui::on_dialog(kObjectNameDialog, [name](HWND dlg) {
      ui::type_text(dlg, kObjectNameEdit, name);
      ui::press(dlg, IDOK);
    });
  }
};

TEST_F(TriggerEditor, CancelAfterSwitchingTablesKeepsTheFirstTablesEdits) {
  Target(DBMS_ORACLE);
  EntityRecord* a = Entity("A");
  Att(a, "A_ID");
  EntityRecord* b = Entity("B");
  Att(b, "B_ID");
  ui::on_dialog(15030, [](HWND dlg) {
    NameNext("trg_a");
    ui::press(dlg, 15037);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(15031, CBN_DROPDOWN),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, 15031)));
    ui::choose_combo_item(dlg, 15031, 1);  // B
    NameNext("trg_b");
    ui::press(dlg, 15037);
    ui::press(dlg, IDCANCEL);
  });
  EXPECT_EQ(TriggerEditorRun(window, a), 2);
  ASSERT_EQ(Rows(a), 1);
  EXPECT_STREQ(uds_GetText(kTrgName, uds_nth_row(static_cast<UdsTable*>(a->triggers), 0)), "trg_a");
  EXPECT_EQ(Rows(b), 0);  // the table shown last is back as it was: empty
}

TEST_F(TriggerEditor, SqlbaseInsertClearsDeleteAndUpdate) {
  struct Case {
    DbmsId dbms;
    int32_t events;
  } cases[] = {{DBMS_SQLBASE, kTrgInsert}, {DBMS_ORACLE, kTrgDelete | kTrgInsert | kTrgUpdate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    Target(c.dbms);
    EntityRecord* t = Entity(c.dbms == DBMS_SQLBASE ? "S" : "O");
    UdsRow row = kvoAddTableTrigger(window, t, 0, "t", nullptr, kTrgDelete | kTrgUpdate, nullptr,
                                    nullptr, 0, 0, 1);
    ASSERT_NE(row, nullptr);
    ui::on_dialog(15030, [](HWND dlg) {
      ui::click(dlg, 15034);
      ui::press(dlg, IDOK);
    });
    EXPECT_EQ(TriggerEditorRun(window, t), 1);
    ASSERT_EQ(Rows(t), 1);
    EXPECT_EQ(uds_GetInt(kTrgEvents, uds_nth_row(static_cast<UdsTable*>(t->triggers), 0)),
              c.events);
  }
}

TEST_F(TriggerEditor, RelationshipListShowsTheTablesRules) {
  Target(DBMS_ORACLE);
  EntityRecord* p = Entity("P");
  Att(p, "P_ID");
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, p, Entity("C"));
  for (uint16_t& rule : rel->ri) rule = 0;
  rel->ri[1] = 10005;  // parent delete cascade
  rel->ri[0] = 10000;  // parent update restrict
  ASSERT_NE(kvoAddTableTrigger(window, p, 0, "t", nullptr, kTrgDelete, nullptr, nullptr, 0, 0, 1),
            nullptr);
  std::string line;
  ui::on_dialog(15030, [&](HWND dlg) {
    char text[256] = "";
    if (SendDlgItemMessage(dlg, 15032, LB_GETCOUNT, 0, 0) == 1)
      SendDlgItemMessage(dlg, 15032, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    line = text;
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(TriggerEditorRun(window, p), 1);
  EXPECT_NE(line.find("P\t"), std::string::npos) << line;
  EXPECT_NE(line.find("\tPD:C,PU:R"), std::string::npos) << line;
}

// The Macros button and the system-menu item open the picker for the body editor; Cancel
// closes it with the editor.
TEST_F(TriggerEditor, MacrosOpenThePickerAndCancelClosesIt) {
  Target(DBMS_ORACLE);
  EntityRecord* a = Entity("A");
  Att(a, "A_ID");
  static bool by_button, by_menu;
  by_button = by_menu = false;
  ui::on_dialog(15030, [](HWND dlg) {
    ui::press(dlg, 16054);
    by_button = TmplMacroPickerWindow() != nullptr;
    TmplMacroPickerClose(dlg);
    SendMessage(dlg, WM_SYSCOMMAND, 16054, 0);
    by_menu = TmplMacroPickerWindow() != nullptr;
    ui::press(dlg, IDCANCEL);
  });
  EXPECT_EQ(TriggerEditorRun(window, a), 2);
  EXPECT_TRUE(by_button);
  EXPECT_TRUE(by_menu);
  EXPECT_EQ(TmplMacroPickerWindow(), nullptr);
}

// The body editor is an editor control in the fixed system font: what is typed into it
// becomes the body when the focus moves on, and the picker it opens pastes into its edit.
TEST_F(TriggerEditor, BodyTypedOrPastedIntoTheCodeEditorIsKeptWhenTheFocusLeaves) {
  Target(DBMS_ORACLE);
  EntityRecord* a = Entity("A");
  Att(a, "A_ID");
  UdsRow row =
      kvoAddTableTrigger(window, a, 0, "t", nullptr, kTrgDelete, nullptr, nullptr, 0, 0, 1);
  ASSERT_NE(row, nullptr);
  static bool editor, fixed, focused, pastes_there;
  static std::string typed;
  editor = fixed = focused = pastes_there = false;
  ui::on_dialog(15030, [](HWND dlg) {
    HWND body = GetDlgItem(dlg, 15052);
    HWND inner = EditorLibInnerEdit(body);
    editor = EditorLibIsEditor(body) && inner != body;
    fixed = SendMessage(body, WM_GETFONT, 0, 0) ==
            reinterpret_cast<LRESULT>(GetStockObject(SYSTEM_FIXED_FONT));
    ui::type_text(dlg, 15052, "begin null; end;");
    focused = GetFocus() == inner;
    ui::press(dlg, 16054);  // the focus leaves the editor: the body is kept
    char expanded[512] = "";
    GetDlgItemText(dlg, 15046, expanded, sizeof expanded);
    typed = expanded;
    HWND picker = TmplMacroPickerWindow();
    pastes_there = picker && TmplPickerEditor(picker) == inner;
    SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(body), TRUE);
    SendMessage(TmplPickerEditor(picker), EM_REPLACESEL, TRUE,
                reinterpret_cast<LPARAM>("/* %TableName */"));
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(TriggerEditorRun(window, a), 1);
  EXPECT_TRUE(editor);
  EXPECT_TRUE(fixed);
  EXPECT_TRUE(focused);
  EXPECT_TRUE(pastes_there);
  EXPECT_NE(typed.find("begin null; end;"), std::string::npos) << typed;  // expanded at once
  row = uds_nth_row(static_cast<UdsTable*>(a->triggers), 0);
  ASSERT_NE(row, nullptr);
  const char* code = uds_GetText(kTrgBody, row);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(std::string(code), "/* %TableName */") << "the whole text was selected and replaced";
}

// The line break the editor shows after the code is not taken into the code: passing
// through the editor again and again leaves the code as it was typed.
TEST_F(TriggerEditor, CodeDoesNotGrowWhenTheFocusPassesThroughTheEditor) {
  Target(DBMS_ORACLE);
  // A line break at the end of what is typed is taken for the editor's own; typing nothing
  // leaves the code shown as it was.
  struct Case {
    const char* typed;
    const char* code;
  } cases[] = {{"begin null; end;", "begin null; end;"},
               {"begin\nnull;\nend;\n", "begin\r\nnull;\r\nend;"},
               {"", "old"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EntityRecord* t = Entity(nullptr);
    ASSERT_NE(kvoAddTableTrigger(window, t, 0, "t", "old", kTrgDelete, nullptr, nullptr, 0, 0, 1),
              nullptr);
    static const char* typed;
    typed = c.typed;
    ui::on_dialog(15030, [](HWND dlg) {
      ui::type_text(dlg, 15052, typed);
      ui::press(dlg, 15040);  // the focus leaves the editor
      for (int pass = 0; pass < 3; ++pass) {
        ui::type_text(dlg, 15052, "");  // the focus comes back, the text stays
        SendDlgItemMessage(dlg, 15052, EM_SETSEL, 0, 0);
        ui::press(dlg, 15040);
      }
      ui::press(dlg, IDOK);
    });
    EXPECT_EQ(TriggerEditorRun(window, t), 1);
    UdsRow row = uds_nth_row(static_cast<UdsTable*>(t->triggers), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(uds_GetText(kTrgBody, row), c.code);
  }
}

}  // namespace
