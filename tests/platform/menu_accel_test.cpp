// Accelerator tables: the library's table "KelvoJTR", key matching with the modifier
// state, character entries, and the menu checks before the command is sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls_test_support.h"
#include "kelvo/win_menu.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;
using testing::IsEmpty;

// The messages the window received, in order. Commands keep their wParam; the menu messages store
// 0, because theirs is a handle that cannot be predicted in an expectation.
std::vector<std::pair<UINT, WPARAM>> g_got;
LRESULT accel_window(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND || m == WM_SYSCOMMAND || m == WM_INITMENU || m == WM_INITMENUPOPUP)
    g_got.push_back({m, m == WM_COMMAND || m == WM_SYSCOMMAND ? w : 0});
  // Stops here so that SC_CLOSE does not reach DefWindowProc, which would go on to close the
  // window.
  if (m == WM_SYSCOMMAND) return 0;
  return DefWindowProc(h, m, w, l);
}

// Gives each test a visible window and the library's table, and empties the shared message list
// before the window is created.
class Accelerators : public testing::Test {
 protected:
  void SetUp() override {
    g_got.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = &accel_window;
    wc.lpszClassName = "KvoAccelWindow";
    ASSERT_TRUE(RegisterClass(&wc));
    hwnd_ = CreateWindowEx(0, "KvoAccelWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                           100, nullptr, nullptr, nullptr, nullptr);
    table_ = LoadAccelerators(nullptr, "KelvoJTR");
    ASSERT_TRUE(table_);
  }
  // Plays one key press: sets the modifier state, translates a matching key message and releases
  // the modifiers again. Returns what TranslateAccelerator returned, 1 if the key was taken and 0
  // if not. Without a table argument the library's table is used.
  int key(UINT vk, bool shift = false, bool ctrl = false, bool alt = false,
          HACCEL table = nullptr) {
    kvoSetKeyState(VK_SHIFT, shift);
    kvoSetKeyState(VK_CONTROL, ctrl);
    kvoSetKeyState(VK_MENU, alt);
    // With Alt down Windows sends WM_SYSKEYDOWN and sets the Alt flag in the high word of lParam,
    // so the message is built the same way.
    MSG msg{hwnd_, alt ? static_cast<UINT>(WM_SYSKEYDOWN) : static_cast<UINT>(WM_KEYDOWN),
            vk,    alt ? (static_cast<LPARAM>(KF_ALTDOWN) << 16) : 0,
            0,     {}};
    int r = TranslateAccelerator(hwnd_, table ? table : table_, &msg);
    // Modifier state outlives the call; left set, it would change the match of the next key.
    kvoSetKeyState(VK_SHIFT, 0);
    kvoSetKeyState(VK_CONTROL, 0);
    kvoSetKeyState(VK_MENU, 0);
    return r;
  }
  HWND hwnd_ = nullptr;
  HACCEL table_ = nullptr;
};

TEST_F(Accelerators, LibraryTableHoldsTheCommandKeys) {
  ACCEL entries[32];
  int n = CopyAcceleratorTable(table_, entries, 32);
  // Without a buffer the call returns the number of entries, which must agree with the number
  // copied.
  EXPECT_EQ(n, CopyAcceleratorTable(table_, nullptr, 0));
  EXPECT_EQ(n, 11);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(entries[i].fVirt & FVIRTKEY);
    EXPECT_GE(entries[i].cmd, 49801);
    EXPECT_LE(entries[i].cmd, 50028);
  }
  // A buffer smaller than the table limits the copy and the result.
  EXPECT_EQ(CopyAcceleratorTable(table_, entries, 2), 2);
  EXPECT_EQ(LoadAccelerators(nullptr, "NoSuchTable"), nullptr);
}

TEST_F(Accelerators, KeysMatchWithExactlyTheirModifiers) {
  // An extra modifier prevents a match just as a missing one does: Ctrl+N gives 49811, but N
  // alone, Ctrl+Shift+N and Ctrl+Alt+N give nothing.
  struct Case {
    UINT vk;
    bool shift, ctrl, alt;
    WPARAM command;  // 0: no match
  } cases[] = {
      {'N', false, true, false, 49811},
      {'N', false, false, false, 0},
      {'N', true, true, false, 0},
      {'N', false, true, true, 0},
      {'S', false, true, false, 49813},
      {VK_INSERT, true, false, false, 49826},
      {VK_INSERT, false, true, false, 49825},
      {VK_F5, false, false, false, 49823},
      {VK_F1, false, false, false, 49865},
      {VK_DELETE, false, false, false, 0},
      {VK_RETURN, false, false, false, 0},
  };
  for (const auto& c : cases) {
    // The list is emptied for each case, so that a command from an earlier row cannot satisfy this
    // one.
    g_got.clear();
    EXPECT_EQ(key(c.vk, c.shift, c.ctrl, c.alt), c.command ? 1 : 0) << c.vk;
    if (c.command) {
      // The 1 in the high word of wParam marks a command that came from an accelerator rather than
      // from a menu.
      EXPECT_THAT(g_got, ElementsAre(std::make_pair(static_cast<UINT>(WM_COMMAND),
                                                    MAKEWPARAM(c.command, 1))))
          << c.vk;
    } else {
      EXPECT_THAT(g_got, IsEmpty()) << c.vk;
    }
  }
}

TEST_F(Accelerators, CharacterEntriesMatchCharactersAndAltByWmSysChar) {
  // Neither entry has FVIRTKEY, so they are compared with character messages and not with key
  // codes.
  const ACCEL entries[] = {{0, 'a', 100}, {FALT, 'b', 101}};
  HACCEL t = CreateAcceleratorTable(entries, 2);
  ASSERT_TRUE(t);
  MSG a{hwnd_, WM_CHAR, 'a', 0, 0, {}};
  MSG b{hwnd_, WM_CHAR, 'b', 0, 0, {}};
  MSG alt_b{hwnd_, WM_SYSCHAR, 'b', static_cast<LPARAM>(KF_ALTDOWN) << 16, 0, {}};
  // Carries the same number as the 'a' entry but as a virtual key, so it must not match.
  MSG key_a{hwnd_, WM_KEYDOWN, 'a', 0, 0, {}};
  EXPECT_EQ(TranslateAccelerator(hwnd_, t, &a), 1);
  EXPECT_EQ(TranslateAccelerator(hwnd_, t, &b), 0);
  EXPECT_EQ(TranslateAccelerator(hwnd_, t, &alt_b), 1);
  EXPECT_EQ(TranslateAccelerator(hwnd_, t, &key_a), 0);
  EXPECT_THAT(g_got,
              ElementsAre(std::make_pair(static_cast<UINT>(WM_COMMAND), MAKEWPARAM(100, 1)),
                          std::make_pair(static_cast<UINT>(WM_COMMAND), MAKEWPARAM(101, 1))));
  EXPECT_TRUE(DestroyAcceleratorTable(t));
  EXPECT_FALSE(DestroyAcceleratorTable(t));
  // A destroyed table matches nothing, even for a message that it translated before.
  EXPECT_EQ(TranslateAccelerator(hwnd_, t, &a), 0);
  EXPECT_EQ(CreateAcceleratorTable(entries, 0), nullptr);
}

TEST_F(Accelerators, GreyedMenuItemOrCapturedMouseSwallowsTheCommand) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  // The ids are those of Ctrl+N and Ctrl+O in the library's table; only the first item is greyed.
  AppendMenu(file, MF_STRING | MF_GRAYED, 49811, "&New");
  AppendMenu(file, MF_STRING, 49812, "&Open");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  SetMenu(hwnd_, bar);
  // A key whose item is greyed still counts as taken, so the caller does not process it further.
  EXPECT_EQ(key('N', false, true), 1);
  EXPECT_EQ(key('O', false, true), 1);
  // The window gets the menu messages before the item's state is decided, which lets it update the
  // menu first. Both keys cause them, but only Open is followed by its command.
  EXPECT_THAT(g_got,
              ElementsAre(std::make_pair(static_cast<UINT>(WM_INITMENU), WPARAM{0}),
                          std::make_pair(static_cast<UINT>(WM_INITMENUPOPUP), WPARAM{0}),
                          std::make_pair(static_cast<UINT>(WM_INITMENU), WPARAM{0}),
                          std::make_pair(static_cast<UINT>(WM_INITMENUPOPUP), WPARAM{0}),
                          std::make_pair(static_cast<UINT>(WM_COMMAND), MAKEWPARAM(49812, 1))));
  g_got.clear();
  // While the mouse is captured the key is taken without any message to the window, not even
  // WM_INITMENU.
  SetCapture(hwnd_);
  EXPECT_EQ(key(VK_F5), 1);
  ReleaseCapture();
  EXPECT_THAT(g_got, IsEmpty());
}

TEST_F(Accelerators, SystemMenuCommandComesAsSysCommand) {
  const ACCEL entries[] = {{FVIRTKEY | FALT, VK_F4, SC_CLOSE}};
  HACCEL t = CreateAcceleratorTable(entries, 1);
  // Asking with FALSE gives the window its own system menu, in which SC_CLOSE can then be found.
  ASSERT_TRUE(GetSystemMenu(hwnd_, FALSE));
  EXPECT_EQ(key(VK_F4, false, false, true, t), 1);
  ASSERT_FALSE(g_got.empty());
  // Looks at the last message only, since menu messages may come before it. Unlike WM_COMMAND, the
  // wParam is the bare command with no 1 in the high word.
  EXPECT_EQ(g_got.back(),
            std::make_pair(static_cast<UINT>(WM_SYSCOMMAND), static_cast<WPARAM>(SC_CLOSE)));
}

}  // namespace
