// The entity editor's functions over a table's check constraints, on real list boxes and
// an edit control: the editor's copy committed or cancelled, the attached and available
// rules refilled with their selections kept (a moved rule stays selected), and the rule's
// text shown.
#include "kelvo/entity_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../persist/persist_fixture.h"
#include "domains/rules.h"
#include "kelvo/rules.h"
#include "kelvo/win_controls.h"

namespace persist_test {
namespace {

class EntityEditor : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    sheet = CreateWindowEx(0, "STATIC", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    attached = CreateWindowEx(0, "LISTBOX", "", WS_CHILD, 0, 0, 50, 50, sheet,
                              reinterpret_cast<HMENU>(101), nullptr, nullptr);
    available = CreateWindowEx(0, "LISTBOX", "", WS_CHILD, 0, 0, 50, 50, sheet,
                               reinterpret_cast<HMENU>(102), nullptr, nullptr);
    text = CreateWindowEx(0, "EDIT", "", WS_CHILD, 0, 0, 50, 50, sheet,
                          reinterpret_cast<HMENU>(103), nullptr, nullptr);
    table = Entity("ORDERS");
    for (const char* name : {"POSITIVE", "RECENT", "SHORT"})
      rules.push_back(kvoValidRuleAdd(window, name, 0, 0));
    kvoValidRuleSetServerExpr(window, rules[0], "@column > 0");
  }
  void TearDown() override {
    DestroyWindow(sheet);
    PersistTest::TearDown();
  }
  static std::vector<std::string> Items(HWND box) {
    std::vector<std::string> items;
    for (LRESULT i = 0, n = SendMessage(box, LB_GETCOUNT, 0, 0); i < n; ++i) {
      char line[256] = {};
      SendMessage(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      std::string s = line;
      s.erase(s.find_last_not_of(' ') + 1);
      items.push_back(s);
    }
    return items;
  }
  static std::string Selected(HWND box) {
    LRESULT i = SendMessage(box, LB_GETCURSEL, 0, 0);
    return i < 0 ? "-" : Items(box)[static_cast<size_t>(i)];
  }
  static void Select(HWND box, const std::string& item) {
    std::vector<std::string> items = Items(box);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == item) SendMessage(box, LB_SETCURSEL, i, 0);
  }

  HWND sheet = nullptr, attached = nullptr, available = nullptr, text = nullptr;
  EntityRecord* table = nullptr;
  std::vector<UdsRow> rules;
};

TEST_F(EntityEditor, ACopyIsCommittedOrCancelledAndTheOtherListGoes) {
  EXPECT_EQ(EDAttGetFromEntity(nullptr, nullptr), nullptr);
  for (int keep_copy : {1, 0}) {
    SCOPED_TRACE(keep_copy ? "commit" : "cancel");
    UdsTable* copy = nullptr;
    UdsTable* list = EDAttGetFromEntity(table, &copy);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(table->check_constraints, list);
    int before = uds_get_nrows(list);
    TableConstraintsAdd(copy, rules[1]);
    EDSyncAtt(copy, list, table, keep_copy);
    auto* now = static_cast<UdsTable*>(table->check_constraints);
    EXPECT_EQ(now, keep_copy ? copy : list);
    EXPECT_EQ(uds_get_nrows(now), keep_copy ? before + 1 : before);
  }
}

TEST_F(EntityEditor, AttachmentsRefillAndAMovedRuleStaysSelected) {
  UdsTable* list = EDAttGetFromEntity(table, nullptr);
  TableConstraintsAdd(list, rules[1]);
  EDShowAttachments(attached, available, list, 0);
  EXPECT_EQ(Items(attached), (std::vector<std::string>{"RECENT"}));
  EXPECT_EQ(Items(available), (std::vector<std::string>{"POSITIVE", "SHORT"}));
  EXPECT_EQ(SendMessage(attached, LB_GETITEMDATA, 0, 0), reinterpret_cast<LRESULT>(rules[1]));

  // Refilled without a move, each box keeps its own selection.
  Select(attached, "RECENT");
  Select(available, "SHORT");
  EDShowAttachments(attached, available, list, 0);
  EXPECT_EQ(Selected(attached), "RECENT");
  EXPECT_EQ(Selected(available), "SHORT");

  // SHORT moved to the attached rules: with swap it is selected there.
  TableConstraintsAdd(list, rules[2]);
  EDShowAttachments(attached, available, list, 1);
  EXPECT_EQ(Items(attached), (std::vector<std::string>{"RECENT", "SHORT"}));
  EXPECT_EQ(Items(available), (std::vector<std::string>{"POSITIVE"}));
  EXPECT_EQ(Selected(attached), "SHORT");
  EXPECT_EQ(Selected(available), "-");  // RECENT is not there to select
}

TEST_F(EntityEditor, TheRulesTextIsShownAndNoRuleShowsNothing) {
  EDShowValidRule(text, rules[0]);
  char shown[64] = {};
  GetWindowText(text, shown, sizeof shown);
  EXPECT_STREQ(shown, "@column > 0");
  EDShowValidRule(text, nullptr);
  GetWindowText(text, shown, sizeof shown);
  EXPECT_STREQ(shown, "");
  // Without a host editor the editor answers as cancelled.
  EXPECT_EQ(EDValidRuleEditor(sheet, rules[0]), 0);
}

}  // namespace
}  // namespace persist_test
