// The trigger template dialog as a user works it: a deleted user template leaves no
// override behind, and a rename refused for a taken name keeps the code typed.
#include <gtest/gtest.h>

#include <string>

#include "kelvo/automation.h"
#include "kelvo/triggers.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/window_props.h"
#include "schemagen/options.h"
#include "templates/template_picker.h"
#include "templates/templates.h"
#include "templates/templates_fixture.h"
#include "templates/trigger_templates.h"

namespace {

class TriggerDialogs : public templates_test::TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    SchemaGenOptionsSetDefaults();
    Target(DBMS_SQLSERVER);
  }
  void TearDown() override {
    ui::on_dialog(15180, nullptr);
    TemplatesTest::TearDown();
  }
  std::string PurposeText(int32_t purpose) {
    TrgTmplBuiltinsGet(window);
    return uds_GetText(kPurposeText, TrgPurposeRowFind(TrgTmplPurposesGet(window), purpose));
  }
};

TEST_F(TriggerDialogs, DeletingAUserTemplateLeavesNoRelationshipOverride) {
  EntityRecord* parent = Entity("P");
  Att(parent, "P_ID");
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, parent, Entity("C"));
  rel->ri[1] = 10005;
  UdsRow mine = kvoUserTriggerTemplateAdd(window, "mine", "-- mine", 0);
  ASSERT_EQ(kvoRelationshipAttachTemplate(window, rel, PurposeText(10005).c_str(), mine), 1);
  ui::on_dialog(15180, [](HWND dlg) {
    ui::click_list_item(dlg, 15189, 0);
    ui::press(dlg, 15186);
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(TrgTmplDialogRun(), IDOK);
  EXPECT_EQ(uds_get_nrows(TrgTmplNamesGet(window)), 0);
  EXPECT_EQ(TrgPurposeRowTemplate(TrgPurposeRowFind(RelTrgPurposesGet(window, rel), 10005)),
            nullptr);
  EXPECT_EQ(GetWindowProp(window, 46), 1);
}

TEST_F(TriggerDialogs, EditsOfAUserTemplateAreSavedAndATakenNameKeepsTheCode) {
  UdsRow a = kvoUserTriggerTemplateAdd(window, "a", "old a", 0);
  UdsRow b = kvoUserTriggerTemplateAdd(window, "b", "old b", 0);
  struct Case {
    const char* name;
    const char* code;
    const char* a_name;
  } cases[] = {
      {"b", "typed", "a"},  // b is taken: the name stays, the code is kept
      {"renamed", "again", "renamed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::on_dialog(15180, [&](HWND dlg) {
      ui::click_list_item(dlg, 15189, 0);  // "a" (or its new name), sorted first
      ui::type_text(dlg, 15182, c.name);
      ui::type_text(dlg, 15183, c.code);
      ui::click_list_item(dlg, 15187, 0);  // showing another template saves the edits
      ui::type_text(dlg, 15183, "built-in edits are never saved");
      ui::press(dlg, IDOK);
    });
    EXPECT_EQ(TrgTmplDialogRun(), IDOK);
    EXPECT_STREQ(uds_GetText(kTmplName, a), c.a_name);
    EXPECT_STREQ(uds_GetText(kTmplCode, a), c.code);
    EXPECT_STREQ(uds_GetText(kTmplCode, b), "old b");
  }
  EXPECT_STREQ(TrgTmplCodeByName(window, "PARENT DELETE CASCADE") ? "kept" : "", "kept");
  EXPECT_EQ(std::string(TrgTmplCodeByName(window, "PARENT DELETE CASCADE")).find("built-in edits"),
            std::string::npos);
}

// The picker opened from the Macros button lists the target's macros, shows a macro's help,
// pastes it into the code editor on a double click, opens once, and goes with the dialog.
TEST_F(TriggerDialogs, MacrosButtonOpensThePickerThatPastesIntoTheCode) {
  struct Seen {
    bool open = false, once = false, closed = false, others_cleared = false;
    LRESULT table_triggers = 0;
    std::string help, code;
  };
  static Seen seen;
  seen = Seen{};
  ui::on_dialog(15180, [](HWND dlg) {
    ui::press(dlg, 15196);
    HWND picker = TmplMacroPickerWindow();
    seen.open = picker != nullptr;
    if (!picker) return ui::press(dlg, IDOK), void();
    ui::press(dlg, 15196);
    seen.once = TmplMacroPickerWindow() == picker;
    seen.table_triggers = SendDlgItemMessage(picker, 16047, LB_GETCOUNT, 0, 0);
    ui::click_list_item(picker, 16047, 0);
    char help[512] = "";
    GetDlgItemText(picker, 16044, help, sizeof help);
    seen.help = help;
    ui::click_list_item(picker, 16047, 0, true);
    char code[512] = "";
    GetDlgItemText(dlg, 15183, code, sizeof code);
    seen.code = code;
    ui::click_list_item(picker, 16045, 0);
    seen.others_cleared = SendDlgItemMessage(picker, 16047, LB_GETCURSEL, 0, 0) == LB_ERR;
    ui::press(dlg, IDOK);
    seen.closed = TmplMacroPickerWindow() == nullptr;
  });
  EXPECT_EQ(TrgTmplDialogRun(), IDOK);
  EXPECT_TRUE(seen.open);
  EXPECT_TRUE(seen.once);
  EXPECT_GT(seen.table_triggers, 0);
  EXPECT_FALSE(seen.help.empty());
  EXPECT_EQ(seen.code.rfind("%", 0), 0u) << seen.code;
  EXPECT_TRUE(seen.others_cleared) << "a selection in one list clears the others";
  EXPECT_TRUE(seen.closed);
  EXPECT_EQ(TmplMacroPickerClose(window), 0);
}

}  // namespace
