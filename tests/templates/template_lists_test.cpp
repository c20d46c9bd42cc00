// The template dialogs' entity lists and which targets take stored-procedure templates.
#include "kelvo/template_lists.h"

#include <gtest/gtest.h>

#include "kelvo/win_menu.h"
#include "model/entity_access.h"
#include "templates/templates_fixture.h"

namespace {

class TemplateLists : public templates_test::TemplatesTest {};

TEST_F(TemplateLists, ProcedureSupportFollowsTheTarget) {
  struct Case {
    DbmsId dbms;
    int templates, synch;
  } cases[] = {
      {DBMS_SQLSERVER, 1, 1}, {DBMS_INGRES, 1, 0}, {DBMS_PROGRESS, 1, 0}, {DBMS_TERADATA, 1, 1},
      {DBMS_ORACLE, 1, 1},    {DBMS_ACCESS, 0, 0}, {DBMS_DB2CS, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    Target(c.dbms);
    EXPECT_EQ(SPTmplIsSupported(), c.templates);
    EXPECT_EQ(SPSynchIsSupported(), c.synch);
  }
}

TEST_F(TemplateLists, EntityListRowsMapToTheirTablesAndRenameThem) {
  EXPECT_EQ(TVCreateEntityUDS(), nullptr);  // no tables: no list
  EntityRecord* orders = Entity("ORDERS");
  UdsTable* list = TVCreateEntityUDS();
  ASSERT_NE(list, nullptr);
  UdsRow row = uds_row_by_index(list, 0);
  EXPECT_EQ(TVGetEntityByRow(row), orders);
  EXPECT_EQ(TVGetEntityHandleFromPointer(list, orders), reinterpret_cast<intptr_t>(orders));
  EXPECT_EQ(TVGetEntityHandleFromPointer(list, nullptr), 0);
  EXPECT_EQ(TVSetTableName(window, row, "ORDER LINES"), 1);
  EXPECT_STREQ(uds_GetText(1, row), "ORDER_LINES");
  hstring stored = TableGetNameForDBMS(orders, DBMS_ORACLE);
  EXPECT_STREQ(stored, "ORDER_LINES");
  mem_free(stored);
  TVFreeEntityUDS(list);
}

TEST_F(TemplateLists, ScriptMenuItemIsGreyedForTargetsWithoutScripts) {
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, 49943, "Procedures");
  AppendMenu(menu, MF_STRING, 49946, "Scripts");
  struct Case {
    DbmsId dbms;
    UINT procedures, scripts;
  } cases[] = {{DBMS_ACCESS, MF_GRAYED, MF_GRAYED}, {DBMS_SQLSERVER, 0, 0}};
  for (const Case& c : cases) {
    Target(c.dbms);
    TVUpdateTemplateMenus(menu);
    EXPECT_EQ(GetMenuState(menu, 49943, MF_BYCOMMAND) & MF_GRAYED, c.procedures);
    EXPECT_EQ(GetMenuState(menu, 49946, MF_BYCOMMAND) & MF_GRAYED, c.scripts);
  }
  DestroyMenu(menu);
}

}  // namespace
