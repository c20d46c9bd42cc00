// Menus: items by command and by position, states and texts, popups and their owners,
// templates from the resource stand-in, system menus and popup tracking.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "companions/resources/menus.h"
#include "controls_test_support.h"
#include "kelvo/win_menu.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;
using testing::IsEmpty;

// File: New 10, Open 11, separator, Recent > (A 20, B 21); Edit: Cut 30, Copy 31.
struct TestMenu {
  // The handles stay usable after the calls that attach them. The struct has no destructor: the
  // menus live until a test destroys them or a window that owns the bar goes, and destroying the
  // bar takes the attached popups with it.
  HMENU bar, file, recent, edit;
  TestMenu() {
    bar = CreateMenu();
    file = CreatePopupMenu();
    recent = CreatePopupMenu();
    edit = CreatePopupMenu();
    // Items 20 and 21 end up two levels below the bar, so a search by command from there has to go
    // through File and then Recent.
    AppendMenu(recent, MF_STRING, 20, "A");
    AppendMenu(recent, MF_STRING, 21, "B");
    AppendMenu(file, MF_STRING, 10, "&New\tCtrl+N");
    AppendMenu(file, MF_STRING, 11, "&Open...");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
    AppendMenu(edit, MF_STRING, 30, "Cu&t");
    // Copy starts out greyed; the tests of states and of refused choices build on this.
    AppendMenu(edit, MF_STRING | MF_GRAYED, 31, "&Copy");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  }
};

// Returns the item's text, cut to 63 characters. The buffer is not filled beforehand, so this
// relies on GetMenuString to leave an empty string for an unknown item.
std::string text(HMENU m, UINT id, UINT flags) {
  char buffer[64];
  GetMenuString(m, id, buffer, sizeof buffer, flags);
  return buffer;
}

TEST(Menu, ItemsByPositionAndByCommand) {
  TestMenu t;
  EXPECT_EQ(GetMenuItemCount(t.bar), 2);
  EXPECT_EQ(GetMenuItemCount(t.file), 4);
  EXPECT_EQ(GetSubMenu(t.bar, 0), t.file);
  EXPECT_EQ(GetSubMenu(t.file, 3), t.recent);
  // New is a plain item, so there is no submenu to return.
  EXPECT_EQ(GetSubMenu(t.file, 0), nullptr);
  struct Case {
    HMENU menu;
    int position;
    UINT id;
  } ids[] = {{t.file, 0, 10}, {t.file, 2, 0}, {t.file, 3, static_cast<UINT>(-1)},
             {t.file, 9, static_cast<UINT>(-1)}, {t.recent, 1, 21}};
  for (const auto& c : ids) EXPECT_EQ(GetMenuItemID(c.menu, c.position), c.id) << c.position;
  // By command the whole tree is searched from the bar.
  EXPECT_EQ(text(t.bar, 21, MF_BYCOMMAND), "B");
  EXPECT_EQ(text(t.bar, 10, MF_BYCOMMAND), "&New\tCtrl+N");
  EXPECT_EQ(text(t.bar, 1, MF_BYPOSITION), "&Edit");
  EXPECT_EQ(text(t.bar, 99, MF_BYCOMMAND), "");
  // Without a buffer the result is the length of "&Open...", 8, with the ampersand counted and the
  // NUL not.
  EXPECT_EQ(GetMenuString(t.bar, 11, nullptr, 0, MF_BYCOMMAND), 8);
  char small[4];
  // With a buffer the result is the number of characters copied: four bytes take three and the
  // NUL.
  EXPECT_EQ(GetMenuString(t.bar, 11, small, sizeof small, MF_BYCOMMAND), 3);
  EXPECT_STREQ(small, "&Op");
}

TEST(Menu, StatesAreReadAndChangedWithTheirPreviousValues) {
  TestMenu t;
  EXPECT_EQ(GetMenuState(t.bar, 31, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(t.file, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  // A popup: its item count in the high byte.
  EXPECT_EQ(GetMenuState(t.file, 3, MF_BYPOSITION), static_cast<UINT>((2 << 8) | MF_POPUP));
  EXPECT_EQ(GetMenuState(t.bar, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
  // The result is the state before the call, so the next line sees the check mark set here.
  EXPECT_EQ(CheckMenuItem(t.bar, 20, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(t.bar, 20, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  // MF_BYCOMMAND is zero, so leaving it out still means a search by command.
  EXPECT_EQ(CheckMenuItem(t.bar, 99, MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(EnableMenuItem(t.bar, 31, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(t.bar, 31, MF_BYCOMMAND | MF_DISABLED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(t.bar, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);  // the Edit popup
  // The high byte holds the popup's item count, here 2; the mask leaves just the flags.
  EXPECT_EQ(GetMenuState(t.bar, 1, MF_BYPOSITION) & 0xFF, static_cast<UINT>(MF_POPUP | MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(t.bar, 99, MF_GRAYED), -1);
  // Items 20 to 21 form the group and 21 is the one chosen, so only it may carry the mark.
  CheckMenuRadioItem(t.recent, 20, 21, 21, MF_BYCOMMAND);
  EXPECT_TRUE(GetMenuState(t.recent, 21, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(t.recent, 20, MF_BYCOMMAND) & MF_CHECKED);
}

TEST(Menu, InsertModifyDeleteAndRemove) {
  TestMenu t;
  // Called on the bar, but id 11 is found inside File, and the new item goes there at position 1.
  EXPECT_TRUE(InsertMenu(t.bar, 11, MF_BYCOMMAND | MF_STRING, 12, "&Close"));  // before Open
  EXPECT_EQ(GetMenuItemID(t.file, 1), 12u);
  EXPECT_TRUE(InsertMenu(t.file, 0, MF_BYPOSITION | MF_STRING, 9, "First"));
  // Position -1 means the end of the menu.
  EXPECT_TRUE(InsertMenu(t.file, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 13, "Last"));
  // An id that is not found appends to the menu given instead of failing.
  EXPECT_TRUE(InsertMenu(t.file, 77, MF_BYCOMMAND | MF_STRING, 14, "Appended"));
  EXPECT_EQ(GetMenuItemID(t.file, 0), 9u);
  EXPECT_EQ(GetMenuItemID(t.file, GetMenuItemCount(t.file) - 1), 14u);
  // The new id replaces the old one, so a later call that looks for 30 finds nothing and fails.
  EXPECT_TRUE(ModifyMenu(t.bar, 30, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 32, "Cu&t All"));
  EXPECT_EQ(text(t.bar, 32, MF_BYCOMMAND), "Cu&t All");
  EXPECT_EQ(GetMenuState(t.bar, 32, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
  EXPECT_FALSE(ModifyMenu(t.bar, 30, MF_BYCOMMAND, 33, "gone"));
  // RemoveMenu hands the popup back; DeleteMenu destroys it.
  // First, New, Close, Open, separator, Recent, Last, Appended.
  EXPECT_EQ(GetSubMenu(t.file, 5), t.recent);
  EXPECT_TRUE(RemoveMenu(t.file, 5, MF_BYPOSITION));
  // Recent still exists but no longer hangs from the bar, so the search cannot reach item 20.
  EXPECT_EQ(GetMenuState(t.bar, 20, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_TRUE(IsMenu(t.recent));
  // Position 0 of the bar is File. Recent survives because it was detached before; Edit is a
  // sibling and is not touched.
  EXPECT_TRUE(DeleteMenu(t.bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(t.file));
  EXPECT_TRUE(IsMenu(t.edit));
  EXPECT_FALSE(DeleteMenu(t.bar, 99, MF_BYCOMMAND));
  // Destroys Edit along with the bar, as it is still attached. Recent is not, and has to be
  // destroyed on its own.
  EXPECT_TRUE(DestroyMenu(t.bar));
  EXPECT_FALSE(IsMenu(t.edit));
  EXPECT_FALSE(DestroyMenu(t.bar));
  EXPECT_TRUE(DestroyMenu(t.recent));
  EXPECT_EQ(GetMenuItemCount(t.bar), -1);
}

TEST(Menu, AStringItemWithoutTextIsASeparatorAndBadPopupsAreRefused) {
  HMENU m = CreatePopupMenu();
  EXPECT_TRUE(AppendMenu(m, MF_STRING, 5, nullptr));
  EXPECT_TRUE(GetMenuState(m, 0, MF_BYPOSITION) & MF_SEPARATOR);
  // A popup handle must belong to a menu, and a menu cannot contain itself. Neither refused call
  // leaves an item behind, so the count stays at 1.
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, 0x1234, "not a menu"));
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(m), "itself"));
  EXPECT_EQ(GetMenuItemCount(m), 1);
}

TEST(Menu, TemplatesFromTheResourceStandIn) {
  // The rows give level, text, id and flags, and describe a tree in reading order: a row belongs
  // to the nearest row above it that is one level higher. Edit thus gets four items (Entity, a
  // separator for the null text, More and Delete), and Deep lies under More.
  const ResMenuItem items[] = {
      {0, "&Edit"},          {1, "&Entity...", 49836}, {1, nullptr},
      {1, "&More"},          {2, "Deep", 7, MF_CHECKED}, {1, "&Delete\tDel", 49824, MF_GRAYED},
      {0, "&Help", 0, MF_HELP}, {1, "\xc4nderung", 9},
  };
  ASSERT_TRUE(res_add_menu({"EditorMenu", 0, items, std::size(items)}));
  // Menu names are found without regard to case.
  HMENU m = LoadMenu(nullptr, "editormenu");
  ASSERT_TRUE(m);
  EXPECT_EQ(GetMenuItemCount(m), 2);
  HMENU edit = GetSubMenu(m, 0);
  ASSERT_TRUE(edit);
  EXPECT_EQ(GetMenuItemCount(edit), 4);
  EXPECT_EQ(GetMenuItemID(edit, 0), 49836u);
  EXPECT_TRUE(GetMenuState(edit, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(m, 7, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(m, 49824, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  // A byte above 0x7F must come back unchanged after passing through the template.
  EXPECT_EQ(text(m, 9, MF_BYCOMMAND), "\xc4nderung");
  EXPECT_EQ(LoadMenu(nullptr, "NoSuchMenu"), nullptr);
  // Menus known by id, and trees that are not trees.
  ASSERT_TRUE(res_add_menu({nullptr, 321, items, 2}));
  // This menu was added without a name and with only the first two rows, so the id is the only way
  // to it.
  EXPECT_TRUE(LoadMenu(nullptr, MAKEINTRESOURCE(321)));
  // Level 2 directly after level 0 has no parent at level 1, so the whole menu is refused and not
  // just the row.
  const ResMenuItem bad[] = {{0, "a"}, {2, "too deep", 1}};
  EXPECT_FALSE(res_add_menu({"Bad", 0, bad, 2}));
  EXPECT_EQ(LoadMenuIndirect(nullptr), nullptr);
  const BYTE extended[] = {1, 0, 4, 0, 0, 0, 0, 0};  // the extended layout is not read
  EXPECT_EQ(LoadMenuIndirect(extended), nullptr);
}

TEST(Menu, MenuTemplateBytesAreTheWindowsLayout) {
  const ResMenuItem items[] = {{0, "F"}, {1, "O", 5}, {1, nullptr}};
  std::vector<BYTE> bytes = res_build_menu(items, std::size(items));
  // Values are 16-bit with the low byte first, and texts are UTF-16 with a two-byte NUL. A popup
  // entry has no id field, so the text follows its flags directly, whereas item 5 has its id in
  // between. MF_END marks the last entry of each level: 0x0090 on F for the bar, and 0x0880 on the
  // separator for the popup.
  EXPECT_EQ(bytes, (std::vector<BYTE>{0, 0, 0, 0,               // header
                                      0x90, 0, 'F', 0, 0, 0,    // MF_POPUP | MF_END, "F"
                                      0, 0, 5, 0, 'O', 0, 0, 0,  // item 5 "O"
                                      0x80, 0x08, 0, 0, 0, 0}));  // MF_END | MF_SEPARATOR
}

class MenuWindow : public ControlTest {};

TEST_F(MenuWindow, SystemMenusOfDialogsAndOtherWindows) {
  HMENU sys = GetSystemMenu(parent_, FALSE);
  ASSERT_TRUE(sys);
  // A repeated request returns the same handle, so changes made to the menu are kept.
  EXPECT_EQ(GetSystemMenu(parent_, FALSE), sys);
  EXPECT_EQ(GetMenuItemCount(sys), 7);
  EXPECT_EQ(GetMenuItemID(sys, 6), static_cast<UINT>(SC_CLOSE));
  EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  // TRUE puts the standard menu back: it returns null and destroys the window's copy, so the old
  // handle must not be used any more.
  EXPECT_EQ(GetSystemMenu(parent_, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(sys));
  HWND child = make("STATIC", 0);
  EXPECT_EQ(GetSystemMenu(child, FALSE), nullptr);  // no WS_SYSMENU
  const ResDlgItem items[] = {{"BUTTON", "OK", IDOK, 0, 0, 0, 10, 10}};
  // The template has to be registered before the dialog is created from its number.
  ASSERT_TRUE(res_add_dialog({9501, kDialogStyle, 0, 0, 50, 50, "Sys", items, 1}));
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(9501), nullptr,
                               [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; }, 0);
  HMENU dsys = GetSystemMenu(dlg, FALSE);
  ASSERT_TRUE(dsys);
  // A dialog's system menu is cut down to Move and Close, against seven items for the ordinary
  // window above.
  EXPECT_EQ(GetMenuItemCount(dsys), 2);
  EXPECT_EQ(GetMenuItemID(dsys, 0), static_cast<UINT>(SC_MOVE));
  EXPECT_EQ(GetMenuItemID(dsys, 1), static_cast<UINT>(SC_CLOSE));
  DestroyWindow(dlg);
  EXPECT_FALSE(IsMenu(dsys));  // the copy goes with its window
}

TEST_F(MenuWindow, WindowMenuIsDestroyedWithTheWindow) {
  TestMenu t;
  HWND frame = CreateWindowEx(0, "KvoControlTestParent", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, t.bar, nullptr, nullptr);
  EXPECT_EQ(GetMenu(frame), t.bar);
  EXPECT_TRUE(DrawMenuBar(frame));
  DestroyWindow(frame);
  EXPECT_FALSE(IsMenu(t.bar));
  // Recent is two levels down, which shows that the whole tree goes and not just the bar. The test
  // therefore destroys no menu itself.
  EXPECT_FALSE(IsMenu(t.recent));
}

// The menu messages the owner received, in order. Commands are stored as message * 1000 + command
// so that one number shows both: WM_COMMAND is 273, so item 21 is stored as 273021. Tests clear
// the list before they use it.
std::vector<UINT> g_menu_msgs;
LRESULT track_owner(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ENTERMENULOOP || m == WM_INITMENU || m == WM_INITMENUPOPUP || m == WM_MENUSELECT ||
      m == WM_EXITMENULOOP || m == WM_COMMAND || m == WM_SYSCOMMAND)
    g_menu_msgs.push_back(m == WM_COMMAND || m == WM_SYSCOMMAND ? m * 1000 + LOWORD(w) : m);
  // The owner greys Copy when its popup opens.
  if (m == WM_INITMENUPOPUP) EnableMenuItem(reinterpret_cast<HMENU>(w), 31, MF_BYCOMMAND | MF_GRAYED);
  // Kept from DefWindowProc, so that SC_CLOSE is recorded without closing parent_.
  if (m == WM_SYSCOMMAND) return 0;
  return DefWindowProc(h, m, w, l);
}

TEST_F(MenuWindow, TrackedPopupAsksTheAutomationLayerAndPostsTheCommand) {
  // Replaces the window procedure of the existing window, so that the owner's messages reach the
  // list.
  SetWindowLongPtr(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&track_owner));
  TestMenu t;
  g_menu_msgs.clear();
  // Runs while TrackPopupMenu is active and stands for the user: it returns the command to choose.
  // "B" is found in the Recent popup although File is the menu shown, which is why
  // WM_INITMENUPOPUP arrives twice, once for each popup opened.
  ui::on_menu([&](HMENU menu, HWND owner) {
    EXPECT_EQ(menu, t.file);
    EXPECT_EQ(owner, parent_);
    return ui::menu_command_by_text(menu, "B");
  });
  // Without TPM_RETURNCMD the result only tells success; the chosen id comes later as WM_COMMAND.
  EXPECT_TRUE(TrackPopupMenu(t.file, TPM_RIGHTBUTTON, 10, 10, 0, parent_, nullptr));
  // The command arrives through the queue after the menu has closed.
  EXPECT_THAT(g_menu_msgs, ElementsAre(WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_INITMENUPOPUP,
                                       WM_MENUSELECT, WM_EXITMENULOOP));
  // Delivers the queued command; until then the last message is WM_EXITMENULOOP.
  ui::pump();
  EXPECT_EQ(g_menu_msgs.back(), WM_COMMAND * 1000u + 21);
  auto menus = ui::shown_menus();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].id, 21);
  // The record holds the texts of the shown menu, one item to a line with "-" for a separator, and
  // leaves out those of the submenu.
  EXPECT_EQ(menus[0].text, "&New\tCtrl+N\n&Open...\n-\n&Recent");
}

TEST_F(MenuWindow, GreyedOrUnknownChoiceAndNoHandlerDismissTheMenu) {
  SetWindowLongPtr(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&track_owner));
  TestMenu t;
  g_menu_msgs.clear();
  // No handler or choice is set yet, so the menu closes with 0 as if the user had dismissed it.
  EXPECT_EQ(TrackPopupMenu(t.edit, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, parent_, nullptr), 0);
  // Each tracked menu uses up one choice in order: 31 is greyed and 77 does not exist, so both
  // give 0, and 30 is accepted.
  ui::choose_menu_items({31, 77, 30});
  EXPECT_EQ(TrackPopupMenu(t.edit, TPM_RETURNCMD, 0, 0, 0, parent_, nullptr), 0);  // greyed
  EXPECT_EQ(TrackPopupMenu(t.edit, TPM_RETURNCMD, 0, 0, 0, parent_, nullptr), 0);  // not there
  EXPECT_EQ(TrackPopupMenu(t.edit, TPM_RETURNCMD, 0, 0, 0, parent_, nullptr), 30);
  ui::pump();
  // TPM_RETURNCMD hands the id to the caller in place of posting it. The queue is pumped first, so
  // that a posted command would show up here.
  EXPECT_EQ(std::count(g_menu_msgs.begin(), g_menu_msgs.end(), WM_COMMAND * 1000u + 30), 0);
  // Menus that end without a choice are recorded too, so all four calls count.
  EXPECT_EQ(ui::shown_menus().size(), 4u);
}

TEST_F(MenuWindow, MenuBarCommandsAsTheUserChoosesThem) {
  TestMenu t;
  SetMenu(parent_, t.bar);
  SetWindowLongPtr(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&track_owner));
  g_menu_msgs.clear();
  // Item 20 is inside Recent, so the choice is found through the whole bar and not just its top
  // level.
  EXPECT_TRUE(ui::choose_menu_command(parent_, 20));
  EXPECT_FALSE(ui::choose_menu_command(parent_, 31));  // greyed by the owner
  EXPECT_FALSE(ui::choose_menu_command(parent_, 99));
  // There is no pump before this check: unlike a tracked popup, a choice from the bar reaches the
  // window at once.
  EXPECT_EQ(std::count(g_menu_msgs.begin(), g_menu_msgs.end(), WM_COMMAND * 1000u + 20), 1);
  EXPECT_TRUE(ui::system_command(parent_, SC_CLOSE));
  // Uses the same formula as the recording. SC_CLOSE is greater than 1000, so the number is fit
  // for comparing but not for splitting back into its parts.
  EXPECT_EQ(g_menu_msgs.back(), WM_SYSCOMMAND * 1000u + (SC_CLOSE & 0xFFFF));
  EXPECT_FALSE(ui::system_command(parent_, 2003));  // not on the system menu
}

}  // namespace
