// The editor pages of each DBMS and the text of a menu item that names the target.
#include <gtest/gtest.h>

#include <string>

#include "dbms_test_support.h"
#include "kelvo/dbms.h"
#include "kelvo/win_menu.h"

namespace {

// Here 7321 is the synonym editor of those DBMSs that have no editor of their own, and 0 means
// that there is no page for extended attributes.
TEST(DbmsPages, SynonymAndExtendedAttributePagesByDbms) {
  struct Case {
    DbmsId dbms;
    int synonym, extended;
  } cases[] = {
      {DBMS_DB2, 7325, 0},          {DBMS_ORACLE, 7322, 0},       {DBMS_SQLBASE, 7326, 0},
      {DBMS_INFORMIX, 7323, 0},     {DBMS_REDBRICK, 7327, 0},     {DBMS_DB2CS, 7324, 0},
      {DBMS_ACCESS, 7321, 21950},   {DBMS_PROGRESS, 7321, 21870}, {DBMS_AS400, 7321, 21871},
      {DBMS_TERADATA, 7321, 22010}, {DBMS_SQLSERVER, 7321, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(dbms_synonym_editor(c.dbms), c.synonym) << c.dbms;
    EXPECT_EQ(dbms_extended_atts_page(c.dbms), c.extended) << c.dbms;
  }
}

// The page is looked up without a DBMS argument, from the target of the current diagram window, so
// the fixture's window and its target() call are needed.
class DbmsObjectEditor : public dbms_test::DiagramWindowTest {};

TEST_F(DbmsObjectEditor, SqlServerAndSybaseHaveTheirOwnPage) {
  struct Case {
    DbmsId dbms;
    int page;
  } cases[] = {{DBMS_SQLSERVER, 440}, {DBMS_SYBASE, 440}, {DBMS_ORACLE, 400}, {DBMS_DB2, 400}};
  for (const Case& c : cases) {
    target(c.dbms, 0);
    EXPECT_EQ(kvoGetDBMSDPOEditor(), c.page) << c.dbms;
  }
}

// The name and the blank after it go together: without the name the text stands alone even if a
// blank is asked for. A prefix is followed by a blank of its own.
TEST(DbmsMenuItems, ItemTextIsPrefixNameAndText) {
  struct Case {
    const char* prefix;
    int with_name, with_blank;
    std::string expected;
  } cases[] = {{nullptr, 1, 1, "ORACLE Triggers..."},
               {nullptr, 1, 0, "ORACLETriggers..."},
               {"&Reverse", 1, 1, "&Reverse ORACLE Triggers..."},
               {nullptr, 0, 1, "Triggers..."}};
  for (const Case& c : cases) {
    HMENU menu = CreateMenu();
    // The item must exist under this id first, because the call changes the text of an item and
    // finds it by command id.
    AppendMenu(menu, MF_STRING, 49877, "old");
    EXPECT_NE(MenuSetDBMSItemText("ORACLE", c.with_name, "Triggers...", menu, 49877, c.prefix,
                                  c.with_blank),
              0);
    char text[80] = "";
    GetMenuString(menu, 49877, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(text, c.expected);
    DestroyMenu(menu);
  }
}

}  // namespace
