// The import's name-case option applied to the names a script gives: each option button of
// the import dialog, and a null name.
#include <gtest/gtest.h>

#include <string>

#include "kelvo/win_window.h"
#include "reverse/import_dialog.h"
#include "reverse/script/ddl_script.h"

namespace reverse_test {
namespace {

// Chooses the option button as the user does, in the dialog's command handler.
void choose(int button) { ImportStatusDlgProc(nullptr, WM_COMMAND, button, 0); }

TEST(ScriptNameCase, EachOptionButtonCasesTheNameItsWay) {
  struct Case {
    int button;
    const char* name;
    const char* cased;
  };
  const Case cases[] = {
      {1012, "order_Item", "order_Item"},
      {1013, "order_Item", "ORDER_ITEM"},
      {1014, "order_Item", "order_item"},
      {1018, "order_ITEM", "Order Item"},
      {1018, "x", "X"},
      {1013, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " " + c.name);
    choose(c.button);
    EXPECT_EQ(ImportNameCaseOption(), c.button);
    std::string name = c.name;
    EXPECT_EQ(std::string(sqlimpor_apply_name_case(name.data())), c.cased);
  }
  EXPECT_EQ(sqlimpor_apply_name_case(nullptr), nullptr);
  choose(1012);
}

}  // namespace
}  // namespace reverse_test
