// The editor control as its dialog sees it: text, font, selection and read-only mode reach
// the inner edit, the focus given to the control goes into it, typing lands there, its
// notifications come under the control's id, the edit that gets the focus is marked
// current; the label line; the windows the library reports for pastes; the classes again
// after a reset.
#include "companions/editor/editor_library.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kelvo/automation.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

namespace {

enum : int { kEditorId = 15052, kButtonId = 15040, kPlainId = 15183 };

// What the owner of the controls was told: (control id, notification code).
std::vector<std::pair<int, int>> g_told;
// WM_COMMAND packs the control id in the low word of wparam and the notification code in the high
// word. Everything is still passed on, so recording does not change how the owner behaves.
LRESULT owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) g_told.emplace_back(LOWORD(wparam), HIWORD(wparam));
  return DefWindowProc(window, message, wparam, lparam);
}

// The messages the inner edit got that mark it current, with the frame they named.
std::vector<LPARAM> g_marked;
WNDPROC g_edit_proc = nullptr;
// Stands in for the inner edit's own procedure. The message number is asked for at run time, so it
// cannot be a case label. g_edit_proc has to hold the replaced procedure before messages arrive,
// because each one is forwarded through it.
LRESULT watching_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == EditorLibCurrentMessage()) g_marked.push_back(lparam);
  return CallWindowProc(g_edit_proc, window, message, wparam, lparam);
}

std::string text_of(HWND window) {
  char text[256] = "";
  GetWindowText(window, text, sizeof text);
  return text;
}

// Builds a visible owner with an editor control and a button as children. The button gives the
// focus somewhere else to go. The two recording lists are globals that outlive a test, so SetUp
// empties them before any window is made.
class EditorControl : public testing::Test {
 protected:
  void SetUp() override {
    g_told.clear();
    g_marked.clear();
    // Has to run before the editor is created, since CreateWindowEx needs the control's class to
    // be registered.
    EditorLibInit(nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = &owner_proc;
    wc.lpszClassName = "EditorTestOwner";
    // The result is ignored because the class may still be registered from the test before; a real
    // failure shows in the owner check below.
    RegisterClass(&wc);
    owner = CreateWindowEx(0, "EditorTestOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    editor = CreateWindowEx(0, kEditorDialogClass, "first", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10,
                            10, 200, 100, owner, reinterpret_cast<HMENU>(INT_PTR{kEditorId}),
                            nullptr, nullptr);
    ASSERT_NE(editor, nullptr);
    button = CreateWindowEx(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 120, 50, 20,
                            owner, reinterpret_cast<HMENU>(INT_PTR{kButtonId}), nullptr, nullptr);
    inner = EditorLibInnerEdit(editor);
  }
  void TearDown() override {
    // Destroying the owner takes its children with it. The check is there because a test may
    // already have destroyed the owner itself.
    if (IsWindow(owner)) DestroyWindow(owner);
  }
  HWND owner = nullptr, editor = nullptr, button = nullptr, inner = nullptr;
};

TEST_F(EditorControl, TextFontSelectionAndModeReachTheInnerEdit) {
  ASSERT_TRUE(EditorLibIsEditor(editor));
  ASSERT_NE(inner, editor);
  EXPECT_EQ(GetParent(inner), editor);
  EXPECT_NE(GetWindowLong(inner, GWL_STYLE) & ES_MULTILINE, 0);
  EXPECT_EQ(text_of(inner), "first");  // the text the control was made with
  // Addresses the outer control by its id, as a dialog would, so the text arrives in the edit only
  // if the control forwards it.
  SetDlgItemText(owner, kEditorId, "line 1\r\nline 2");
  EXPECT_EQ(text_of(inner), "line 1\r\nline 2");
  EXPECT_EQ(text_of(editor), "line 1\r\nline 2");
  // 6 characters, 2 for the line break and 6 more make 14.
  EXPECT_EQ(GetWindowTextLength(editor), 14);
  auto font = reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT));
  SendMessage(editor, WM_SETFONT, font, FALSE);
  EXPECT_EQ(static_cast<WPARAM>(SendMessage(inner, WM_GETFONT, 0, 0)), font);
  EXPECT_EQ(static_cast<WPARAM>(SendMessage(editor, WM_GETFONT, 0, 0)), font);
  SendMessage(editor, EM_SETSEL, 2, 4);
  DWORD start = 0, end = 0;
  SendMessage(inner, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 4u);
  SendMessage(editor, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("NE"));
  EXPECT_EQ(text_of(inner), "liNE 1\r\nline 2");
  SendMessage(editor, EM_SETREADONLY, TRUE, 0);
  EXPECT_NE(GetWindowLong(inner, GWL_STYLE) & ES_READONLY, 0);
  // Windows does not change a child's own enabled state when its parent is disabled, so the
  // control has to pass this on.
  EnableWindow(editor, FALSE);
  EXPECT_FALSE(IsWindowEnabled(inner));
}

TEST_F(EditorControl, TypingGoesIntoTheEditAndItsNotificationsComeUnderTheControlsId) {
  // The edit is subclassed before the focus moves, because the marking message comes during the
  // focus change and would otherwise be missed.
  g_edit_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(inner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watching_proc)));
  SetWindowText(editor, "");
  SetFocus(editor);
  EXPECT_EQ(GetFocus(), inner);
  // One focus change marks the edit once, and the message names the outer control as the frame,
  // not the edit.
  ASSERT_EQ(g_marked.size(), 1u);
  EXPECT_EQ(g_marked[0], reinterpret_cast<LPARAM>(editor));
  // The typed "\n" acts as Enter in a multiline edit and so is stored as "\r\n".
  ASSERT_TRUE(kvoAutoTypeKeys(owner, "ab\ncd"));
  EXPECT_EQ(text_of(editor), "ab\r\ncd");
  // Takes the focus away so that the EN_KILLFOCUS checked below has been sent.
  SetFocus(button);
  // Gives the id that came with the first notification of this code, or 0 if there was none, which
  // then fails the comparison with kEditorId.
  auto told = [](int code) {
    for (const auto& [id, c] : g_told)
      if (c == code) return id;
    return 0;
  };
  EXPECT_EQ(told(EN_SETFOCUS), kEditorId);
  EXPECT_EQ(told(EN_CHANGE), kEditorId);
  EXPECT_EQ(told(EN_KILLFOCUS), kEditorId);
  // The owner must not see the inner edit's own id under any code, or it would take the
  // notification for an unknown control's.
  for (const auto& told_one : g_told) EXPECT_NE(told_one.first, kEditorInnerId);
}

TEST_F(EditorControl, LabelTakesALineAboveTheEditAndGoesAgain) {
  RECT before{}, with{}, after{};
  GetWindowRect(inner, &before);
  EditorLibSetLabel(editor, "read only: the script holds a procedure");
  // The label is a child of the editor with id 2, and it exists only while a label is set.
  HWND label = GetDlgItem(editor, 2);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(text_of(label), "read only: the script holds a procedure");
  GetWindowRect(inner, &with);
  // The top moves down while the bottom stays, so the edit gives up height for the label instead
  // of being shifted.
  EXPECT_GT(with.top, before.top);
  EXPECT_EQ(with.bottom, before.bottom);
  EditorLibSetLabel(editor, "another");
  // A second text reuses the same label window, so a handle to it stays good until the label is
  // removed.
  EXPECT_EQ(GetDlgItem(editor, 2), label);
  EXPECT_EQ(text_of(label), "another");
  // Moving the dialog keeps the layout; every child is passed on.
  EXPECT_TRUE(EditorLibChildMoved(editor, 0));
  EXPECT_TRUE(EditorLibChildMoved(button, 0));
  // A null text destroys the label window and gives the edit its line back.
  EditorLibSetLabel(editor, nullptr);
  EXPECT_EQ(GetDlgItem(editor, 2), nullptr);
  GetWindowRect(inner, &after);
  EXPECT_EQ(after.top, before.top);
  EditorLibSetLabel(button, "not an editor");  // nothing happens
  EXPECT_EQ(GetDlgItem(button, 2), nullptr);
}

TEST_F(EditorControl, PastesGoToTheInnerEditOfTheReportedEditor) {
  HWND plain = CreateWindowEx(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 50, 50, owner,
                              reinterpret_cast<HMENU>(INT_PTR{kPlainId}), nullptr, nullptr);
  struct Case {
    int id;
    HWND window;  // what the dialog's control is reported as
    HWND paste;   // where texts pasted for the dialog go
  } cases[] = {{kEditorId, editor, inner}, {kPlainId, plain, plain}};
  // The order inside the loop matters. EditorLibWindow reports the control for its owner, and
  // EditorLibEditorOf(owner) then answers from that latest report. Asked about the control itself,
  // it gives the inner edit for an editor and null for a plain edit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(EditorLibWindow(owner, c.id), c.window);
    EXPECT_EQ(EditorLibEditorOf(owner), c.paste);
    EXPECT_EQ(EditorLibEditorOf(c.window), c.window == editor ? inner : nullptr);
  }
  EXPECT_EQ(EditorLibWindow(owner, 4242), nullptr);
  EXPECT_EQ(EditorLibEditorOf(nullptr), nullptr);
  // The loop ended on the plain edit, so the editor is reported again before it is destroyed. A
  // report must not outlive its window: the owner then has no paste target.
  EditorLibWindow(owner, kEditorId);
  DestroyWindow(editor);
  EXPECT_FALSE(EditorLibIsEditor(editor));
  EXPECT_EQ(EditorLibEditorOf(owner), nullptr);
}

TEST_F(EditorControl, ClassesComeBackAfterAReset) {
  // The windows go before the reset, so none of them is left using a class that the reset drops.
  DestroyWindow(owner);
  kvoResetLibraryState();
  ASSERT_TRUE(EditorLibRegisterClasses());
  EXPECT_TRUE(EditorLibRegisterClasses());  // once is enough
  for (const char* name : {kEditorClass, kEditorDialogClass}) {
    HWND made =
        CreateWindowEx(0, name, "x", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(text_of(EditorLibInnerEdit(made)), "x");
    DestroyWindow(made);
  }
}

}  // namespace
