// Popup menus built from tables: one item per named column or one per row, tracked for a
// real owner window with the automation layer choosing, and menu items from resources.
#include "foundation/uds_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/automation.h"
#include "kelvo/win_menu.h"

namespace {

// Renders every entry, in position order, as its command id, a colon and its text, such as
// "500:Name". Comparing the whole vector therefore checks ids, texts, order and item count at
// once.
std::vector<std::string> items(HMENU menu) {
  std::vector<std::string> out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[128];
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    out.push_back(std::to_string(GetMenuItemID(menu, i)) + ":" + text);
  }
  return out;
}

// A window procedure is a plain function without access to the fixture, so the list of received
// commands is reached through this pointer. While it is null, commands are not recorded.
std::vector<UINT>* g_commands = nullptr;

LRESULT owner_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // For a menu choice the low word of wParam holds the item's id.
  if (m == WM_COMMAND && g_commands) g_commands->push_back(LOWORD(wp));
  return DefWindowProc(w, m, wp, lp);
}

// Rows {alpha, 0}, hole, {beta, 20}, with a column that has no name.
struct MenuTable : ::testing::Test {
  UdsTable* t = uds_create();
  void SetUp() override {
    uds_add_col(t, UDS_STRING, kvostr_dup("Name"), 10, nullptr, 0);
    uds_add_col(t, UDS_INT, nullptr, 4, nullptr, 0);
    uds_add_col(t, UDS_LONG, kvostr_dup("Count"), 4, nullptr, 0);
    for (int i = 0; i < 3; ++i) {
      UdsRow row = uds_add_new_row(t);
      // The middle row is a second "beta" with count 10. It is deleted below, so a menu showing 10
      // would have read the hole.
      udsrow_set_string_col_str(row, 0, i == 0 ? "alpha" : "beta");
      row[2] = i * 10;
    }
    uds_delete_row_at(t, 1);
  }
  void TearDown() override {
    // Cleared before the window goes, because destroying it still sends messages to owner_proc,
    // and the vector behind the pointer ends with the fixture.
    g_commands = nullptr;
    if (owner) DestroyWindow(owner);
    uds_delete(t);
  }
  HWND make_owner() {
    WNDCLASS wc{};
    wc.lpfnWndProc = owner_proc;
    wc.lpszClassName = "UdsMenuOwner";
    EXPECT_NE(RegisterClass(&wc), 0);
    owner = CreateWindowEx(0, "UdsMenuOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr,
                           nullptr, nullptr, nullptr);
    g_commands = &commands;
    return owner;
  }
  HWND owner = nullptr;
  std::vector<UINT> commands;
};

TEST_F(MenuTable, ColumnMenuHasOneItemPerNamedListedColumn) {
  static const UINT kIds[] = {500, 501, 502};
  struct Case {
    std::vector<int> cols;
    std::vector<std::string> items;
  } cases[] = {
      {{0, 1, 2, -1}, {"500:Name", "502:Count"}},
      {{2, 0, -1}, {"502:Count", "500:Name"}},  // in list order
      {{-2, 7, 2, -1}, {"502:Count"}},          // no pseudo-column, no column past the end
      {{-1}, {}},
  };
  for (const auto& c : cases) {
    HMENU menu = uds_col_menu(t, 0, c.cols.data(), kIds);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(items(menu), c.items) << c.cols.size();
    DestroyMenu(menu);
  }
  UdsTable* bare = uds_create();
  static const int kAll[] = {0, 1, 2, -1};
  EXPECT_EQ(uds_col_menu(bare, 0, kAll, kIds), nullptr) << "no columns, no menu";
  uds_delete(bare);
}

TEST_F(MenuTable, RowMenuNumbersRowsAcrossHolesAndBlocks) {
  static const int kCols[] = {-2, 0, 2, -1};
  HMENU menu = uds_row_menu(t, nullptr, 900, kCols);
  ASSERT_NE(menu, nullptr);
  // Ids count up from 900 over the rows still there, so the hole uses up neither an id nor a row
  // number. The columns of a row are joined by tabs.
  EXPECT_EQ(items(menu), (std::vector<std::string>{"900: 1\talpha\t0", "901: 2\tbeta\t20"}));
  DestroyMenu(menu);

  UdsTable* chained = uds_create();
  uds_add_col(chained, UDS_STRING, kvostr_dup("Name"), 10, nullptr, 0);
  // Two rows per block make the third row start a chained block, and its id must carry on at 12.
  uds_set_block_limit(chained, 2);
  for (const char* name : {"a", "b", "c"})
    udsrow_set_string_col_str(uds_add_new_row(chained), 0, name);
  ASSERT_NE(chained->next, nullptr);
  static const int kName[] = {0, -1};
  menu = uds_row_menu(chained, nullptr, 10, kName);
  EXPECT_EQ(items(menu), (std::vector<std::string>{"10:a", "11:b", "12:c"}));
  DestroyMenu(menu);
  uds_delete(chained);

  UdsTable* empty = uds_create();
  uds_add_col(empty, UDS_STRING, kvostr_dup("Name"), 10, nullptr, 0);
  // Adding and deleting a row leaves a hole, which is a different case from a table that never had
  // rows.
  uds_add_new_row(empty);
  uds_delete_row_at(empty, 0);
  EXPECT_EQ(uds_row_menu(empty, nullptr, 900, kCols), nullptr) << "holes only: no menu";
  uds_delete(empty);
}

TEST_F(MenuTable, TrackedMenusSendTheChosenCommandToTheOwner) {
  HWND window = make_owner();
  std::vector<std::vector<std::string>> offered;
  // The returned id is the item chosen. The first menu is answered with 8, the id of column 0, and
  // the second with 41, which is 40 plus 1 for the second remaining row, "beta".
  ui::on_menu([&](HMENU menu, HWND menu_owner) {
    EXPECT_EQ(menu_owner, window);
    offered.push_back(items(menu));
    return offered.size() == 1 ? 8u : 41u;
  });
  static const int kCols[] = {0, -1};
  static const UINT kIds[] = {8, 9, 10};
  EXPECT_TRUE(uds_track_col_menu(t, window, 0, kCols, kIds));
  EXPECT_TRUE(uds_track_row_menu(t, window, 0, 40, kCols));
  ui::pump();
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0], (std::vector<std::string>{"8:Name"}));
  EXPECT_EQ(offered[1], (std::vector<std::string>{"40:alpha", "41:beta"}));
  EXPECT_EQ(commands, (std::vector<UINT>{8, 41}));
  EXPECT_EQ(ui::shown_menus().size(), 2u);

  UdsTable* empty = uds_create();
  EXPECT_FALSE(uds_track_row_menu(empty, window, 0, 40, kCols)) << "nothing to show";
  EXPECT_FALSE(uds_track_col_menu(empty, window, 0, kCols, kIds));
  // Still two: the refused calls put up no menu at all.
  EXPECT_EQ(ui::shown_menus().size(), 2u);
  uds_delete(empty);
}

TEST_F(MenuTable, DismissedMenuSendsNoCommand) {
  HWND window = make_owner();
  // Returning 0 chooses no item, which stands for the user closing the menu.
  ui::on_menu([](HMENU, HWND) { return 0u; });
  static const int kCols[] = {0, -1};
  uds_track_row_menu(t, window, 0, 40, kCols);
  ui::pump();
  EXPECT_TRUE(commands.empty());
}

// The count passed to the table must match the rows, and the id must match the one the test below
// looks up.
const ResString kMenuRows[] = {{990101, "Show &All"}};
const ResStringTable kMenuTable(kMenuRows, 1);

TEST(MenuRc, AppendMenuFromAResourceText) {
  HMENU menu = CreatePopupMenu();
  EXPECT_TRUE(kvoAppendMenuRC(menu, MF_STRING, 77, 990101));
  EXPECT_FALSE(kvoAppendMenuRC(menu, MF_STRING, 78, 999999));
  EXPECT_TRUE(kvoAppendMenuRC(menu, MF_STRING | MF_GRAYED, 79, 990101));
  // Item 78 is missing because an unknown text id makes the call fail without appending anything.
  EXPECT_EQ(items(menu), (std::vector<std::string>{"77:Show &All", "79:Show &All"}));
  // The state can carry other flags too, so only the grayed bit is compared.
  EXPECT_EQ(GetMenuState(menu, 79, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  DestroyMenu(menu);
}

}  // namespace
