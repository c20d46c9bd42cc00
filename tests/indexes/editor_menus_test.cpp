// Editor system-menu items: which ids are editors, the help item and help-context
// property of any dialog, the editors popup only under the frame, and the jump to another
// editor through the dialog's closing button.
#include "indexes/editor_menus.h"

#include <gtest/gtest.h>

#include <vector>

#include "kelvo/indexes.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"

namespace {

// Window procedures are plain functions that cannot reach the fixture, so they record into these
// globals. SetUp empties both, so a test compares just its own messages.
std::vector<UINT> g_commands;
std::vector<WPARAM> g_posted;

LRESULT dialog_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // The low word of wParam is the control id; the high word is a notification code, dropped so
  // that a press of OK compares equal to plain IDOK.
  if (m == WM_COMMAND) g_commands.push_back(LOWORD(wp));
  return DefWindowProc(w, m, wp, lp);
}
LRESULT diagram_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == 1034) g_posted.push_back(wp);
  return DefWindowProc(w, m, wp, lp);
}

class EditorMenus : public testing::Test {
 protected:
  void SetUp() override {
    g_commands.clear();
    g_posted.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = dialog_proc;
    wc.lpszClassName = "EditorMenusDialog";
    RegisterClass(&wc);
    // The structure is reused, so the first class must be registered before its procedure and name
    // are overwritten.
    wc.lpfnWndProc = diagram_proc;
    wc.lpszClassName = "EditorMenusDiagram";
    RegisterClass(&wc);
    diagram = CreateWindowEx(0, "EditorMenusDiagram", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    // WS_SYSMENU with WS_CAPTION gives the window the system menu that GetSystemMenu returns. It
    // has no parent, which the popup test depends on.
    dialog = CreateWindowEx(0, "EditorMenusDialog", "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                            100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(diagram && dialog);
    kvoSetCurrentWindow(diagram);
  }
  void TearDown() override {
    // Cleared before the windows go, so the current window does not name a destroyed handle.
    kvoSetCurrentWindow(nullptr);
    DestroyWindow(dialog);
    DestroyWindow(diagram);
  }
  HWND diagram = nullptr, dialog = nullptr;
};

TEST(EditorIds, DialogAndCommandIdsOfTheEditors) {
  struct Case {
    UINT id;
    int editor;
  } cases[] = {{49839, 0}, {50010, 0}, {50009, 1}, {49803, 1}, {103, 1},
               {23110, 1}, {102, 0},   {0, 0},     {49951, 1}, {49952, 0}};
  for (const Case& c : cases) EXPECT_EQ(IsEditorDialogId(c.id), c.editor) << c.id;
}

TEST_F(EditorMenus, AnyDialogGetsTheHelpItemAndItsHelpContext) {
  HMENU menu = GetSystemMenu(dialog, FALSE);
  ASSERT_NE(menu, nullptr);
  // A system menu already has items of its own, so positions are relative: with 7 before, the
  // count becomes 9 and the help item sits at index 8.
  int before = GetMenuItemCount(menu);
  EXPECT_EQ(kvoAppendHelpMenu(dialog, 4242), 1);
  ASSERT_EQ(GetMenuItemCount(menu), before + 2);
  EXPECT_EQ(GetMenuItemID(menu, before + 1), 2003u);
  char text[30] = "";
  GetMenuString(menu, 2003, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Help");
  // The property holds the context number itself, cast to a handle, and not a pointer to it.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(GetProp(dialog, "_KVODLGID")), 4242u);
  kvoResetHelpPropID(dialog, 17);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(GetProp(dialog, "_KVODLGID")), 17u);
  kvoRemoveHelpPropID(dialog);
  EXPECT_EQ(GetProp(dialog, "_KVODLGID"), nullptr);
}

TEST_F(EditorMenus, AnEditorWhoseParentIsNotTheFrameGetsNoPopup) {
  HMENU menu = GetSystemMenu(dialog, FALSE);
  int before = GetMenuItemCount(menu);
  EXPECT_EQ(kvoAppendHelpMenu(dialog, 103), 1);  // an editor id: the popup is asked for
  // The same two items as for any other dialog: the refused popup adds none and does not make the
  // call return 0.
  EXPECT_EQ(GetMenuItemCount(menu), before + 2);
  EXPECT_EQ(kvoAppendEditorMenu(dialog), 0);
}

TEST_F(EditorMenus, AJumpPostsTheCommandAndPressesOkWithout2002) {
  ASSERT_NE(CreateWindowEx(0, "BUTTON", "OK", WS_CHILD, 0, 0, 10, 10, dialog,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(IDOK)), nullptr, nullptr),
            nullptr);
  ASSERT_NE(
      CreateWindowEx(0, "BUTTON", "Cancel", WS_CHILD, 0, 0, 10, 10, dialog,
                     reinterpret_cast<HMENU>(static_cast<intptr_t>(IDCANCEL)), nullptr, nullptr),
      nullptr);
  kvoRunEditorMenu(dialog, 49877);
  // Read before the queue is pumped: the press of OK must have reached the dialog when the call
  // returns, and Cancel must not have been pressed.
  EXPECT_EQ(g_commands, (std::vector<UINT>{IDOK}));
  // The jump itself waits in the diagram window's queue, so diagram_proc sees it only once this
  // loop dispatches it.
  MSG msg;
  while (PeekMessage(&msg, diagram, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(g_posted, (std::vector<WPARAM>{49877}));
}

}  // namespace
