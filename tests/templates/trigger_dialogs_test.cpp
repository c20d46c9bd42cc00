// The trigger template dialog as a user works it: a deleted user template leaves no
// override behind, and a rename refused for a taken name keeps the code typed.
#include <gtest/gtest.h>

#include <string>

#include "kelvo/automation.h"
#include "kelvo/triggers.h"
#include "kelvo/window_props.h"
#include "schemagen/options.h"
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

}  // namespace
