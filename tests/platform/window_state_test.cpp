/*
 * Checks window focus, activation, enabling, capture, show state and key state by making
 * Win32-style calls and comparing the resulting state and, in many tests, the messages sent on the
 * way. The fixture's make() creates windows whose procedure logs a message before handing it to
 * DefWindowProc, and trace() turns that shared log into label:message lines. Creating and showing
 * windows fills the log too, so tests that compare a trace clear the log just before the call they
 * examine. An index into the log is a position in the unfiltered trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/win_window.h"
#include "window_test_log.h"

namespace {

using wintest::trace;
using Lines = std::vector<std::string>;

class WindowState : public wintest::WindowTest {};

HWND g_focus_during_kill = nullptr;
// Samples GetFocus() while WM_KILLFOCUS is being handled, a moment the log cannot show. It still
// forwards to log_proc, so the message also appears in the trace.
LRESULT watch_focus(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KILLFOCUS) g_focus_during_kill = GetFocus();
  return wintest::log_proc(h, m, w, l);
}

TEST_F(WindowState, FocusMovesWithKillFocusThenSetFocus) {
  ASSERT_NE(wintest::register_class("Watch", watch_focus), 0);
  HWND top = make("top", WS_POPUP | WS_VISIBLE);
  // make() is tied to the LogWnd class, so this window is created directly and labelled by hand.
  // Without the label its trace lines would begin with "?".
  HWND a = CreateWindowEx(0, "Watch", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr,
                          nullptr, nullptr);
  HWND b = make("b", WS_CHILD | WS_VISIBLE, top);
  wintest::labels()[a] = "a";
  EXPECT_EQ(SetFocus(a), top);
  wintest::log().clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(trace(), (Lines{"a:WM_KILLFOCUS", "b:WM_SETFOCUS"}));
  // Each message names the other party in wParam: the loser learns who gains the focus, the gainer
  // learns who lost it.
  EXPECT_EQ(wintest::log()[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(wintest::log()[1].wParam, reinterpret_cast<WPARAM>(a));
  EXPECT_EQ(g_focus_during_kill, b);  // the focus has already moved
  EXPECT_EQ(GetFocus(), b);
  wintest::log().clear();
  EXPECT_EQ(SetFocus(b), b);  // no change, no messages
  EXPECT_TRUE(wintest::log().empty());
}

TEST_F(WindowState, FocusRefusesDisabledWindowsAndActivatesTheTopLevel) {
  HWND one = make("one", WS_POPUP | WS_VISIBLE);
  HWND two = make("two", WS_POPUP | WS_VISIBLE);
  HWND field = make("field", WS_CHILD | WS_VISIBLE, one);
  HWND off = make("off", WS_CHILD | WS_VISIBLE | WS_DISABLED, one);
  EXPECT_EQ(GetActiveWindow(), two);
  // A refused SetFocus returns null and leaves the focus where it was, on two.
  EXPECT_EQ(SetFocus(off), nullptr);
  EXPECT_EQ(GetFocus(), two);
  // The field belongs to the inactive window one, so focusing it has to activate that top-level
  // window as well.
  SetFocus(field);
  EXPECT_EQ(GetActiveWindow(), one);
  EXPECT_EQ(GetFocus(), field);
}

TEST_F(WindowState, ActivationMessagesFollowWindowsOrder) {
  HWND a = make("a", WS_POPUP | WS_VISIBLE);
  HWND b = make("b", WS_POPUP | WS_VISIBLE);
  ASSERT_EQ(GetActiveWindow(), b);
  wintest::log().clear();
  EXPECT_EQ(SetActiveWindow(a), b);
  // The old window is deactivated first, then the new one is raised and activated, and the focus
  // moves last. No WM_ACTIVATEAPP appears because a window was already active. Entries 1 and 5 are
  // the two WM_ACTIVATE messages examined below.
  EXPECT_EQ(trace(), (Lines{"b:WM_NCACTIVATE", "b:WM_ACTIVATE", "a:WM_WINDOWPOSCHANGING",
                            "a:WM_WINDOWPOSCHANGED", "a:WM_NCACTIVATE", "a:WM_ACTIVATE",
                            "b:WM_KILLFOCUS", "a:WM_SETFOCUS"}));
  EXPECT_EQ(LOWORD(wintest::log()[1].wParam), WA_INACTIVE);
  EXPECT_EQ(wintest::log()[1].lParam, reinterpret_cast<LPARAM>(a));
  EXPECT_EQ(LOWORD(wintest::log()[5].wParam), WA_ACTIVE);
  EXPECT_EQ(wintest::log()[5].lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(GetTopWindow(nullptr), a);  // activation brought it to the top
  EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(WindowState, FirstActivationTellsTheApplication) {
  HWND a = make("a", WS_POPUP);
  // SW_SHOWNA shows a window without activating it, so nothing is active yet and the
  // SetActiveWindow call below is the first activation.
  ShowWindow(a, SW_SHOWNA);
  HWND b = make("b", WS_POPUP);
  ShowWindow(b, SW_SHOWNA);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  wintest::log().clear();
  SetActiveWindow(a);
  // a comes to the top first; every top-level window hears it, front first.
  EXPECT_EQ(trace({WM_ACTIVATEAPP}), (Lines{"a:WM_ACTIVATEAPP", "b:WM_ACTIVATEAPP"}));
  wintest::log().clear();
  SetActiveWindow(nullptr);
  // Deactivating leaves a in front, so the order of the two application messages is unchanged, and
  // the focus is lost after them.
  EXPECT_EQ(trace({WM_ACTIVATEAPP, WM_KILLFOCUS}),
            (Lines{"a:WM_ACTIVATEAPP", "b:WM_ACTIVATEAPP", "a:WM_KILLFOCUS"}));
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowState, ClosingTheActiveWindowActivatesTheNext) {
  HWND a = make("a", WS_POPUP | WS_VISIBLE);
  // New top-level windows go on top, so this one lies between a and b and would be next in line if
  // visibility were ignored.
  HWND hidden = make("h", WS_POPUP);
  HWND b = make("b", WS_POPUP | WS_VISIBLE);
  (void)hidden;
  ASSERT_EQ(GetActiveWindow(), b);
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), a);  // the hidden window in between cannot be activated
  EXPECT_EQ(GetFocus(), a);
  // No other visible window is left to take over, so the active window becomes null.
  ShowWindow(a, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WindowState, OwnedPopupHandsActivationBackToItsOwner) {
  HWND owner = make("owner", WS_POPUP | WS_VISIBLE);
  // Created after the owner, this window lies above it. Picking the next window in front-to-back
  // order would choose it, so the result below depends on ownership.
  make("other", WS_POPUP | WS_VISIBLE);
  HWND dlg = make("dlg", WS_POPUP | WS_VISIBLE, owner);
  ASSERT_EQ(GetActiveWindow(), dlg);
  DestroyWindow(dlg);
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(WindowState, EnableWindowReportsThePreviousStateAndDropsTheFocus) {
  HWND top = make("top", WS_POPUP | WS_VISIBLE);
  HWND c = make("c", WS_CHILD | WS_VISIBLE, top);
  SetFocus(c);
  wintest::log().clear();
  // The return value tells whether the window was disabled before the call, not whether the call
  // succeeded.
  EXPECT_FALSE(EnableWindow(c, FALSE));  // was enabled
  EXPECT_EQ(trace(), (Lines{"c:WM_CANCELMODE", "c:WM_KILLFOCUS", "c:WM_ENABLE"}));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(c));
  wintest::log().clear();
  EXPECT_TRUE(EnableWindow(c, FALSE));  // already disabled: only WM_CANCELMODE
  EXPECT_EQ(trace(), (Lines{"c:WM_CANCELMODE"}));
  wintest::log().clear();
  EXPECT_TRUE(EnableWindow(c, TRUE));
  EXPECT_EQ(trace(), (Lines{"c:WM_ENABLE"}));
  EXPECT_EQ(wintest::log()[0].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_FALSE(EnableWindow(c, TRUE));
}

TEST_F(WindowState, CaptureChangesAreAnnounced) {
  HWND a = make("a", WS_POPUP);
  HWND b = make("b", WS_POPUP);
  EXPECT_EQ(SetCapture(a), nullptr);
  wintest::log().clear();
  EXPECT_EQ(SetCapture(b), a);
  // The window losing the capture is told, with the new holder in lParam. The gaining window gets
  // no message.
  EXPECT_EQ(trace(), (Lines{"a:WM_CAPTURECHANGED"}));
  EXPECT_EQ(wintest::log()[0].lParam, reinterpret_cast<LPARAM>(b));
  wintest::log().clear();
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(trace(), (Lines{"b:WM_CAPTURECHANGED"}));
  EXPECT_EQ(GetCapture(), nullptr);
  // Disabling the capture window cancels the capture (WM_CANCELMODE).
  SetCapture(a);
  EnableWindow(a, FALSE);
  EXPECT_EQ(GetCapture(), nullptr);
  // A destroyed window gives the capture up.
  SetCapture(b);
  DestroyWindow(b);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowState, ShowWindowReturnsThePreviousVisibility) {
  HWND p = make("p", WS_POPUP | WS_VISIBLE);
  HWND c = make("c", WS_CHILD, p);
  // The steps run on one window and build on each other: a result is the visibility left by the
  // step before. The child starts hidden, so the first SW_HIDE returns FALSE. After the second
  // SW_HIDE returns TRUE, SW_SHOWNORMAL returns FALSE again. The parent must be visible, because
  // IsWindowVisible also looks at the ancestors.
  struct Step {
    int cmd;
    BOOL result;
    bool visible;
  } steps[] = {
      {SW_HIDE, FALSE, false}, {SW_SHOW, FALSE, true}, {SW_SHOW, TRUE, true},
      {SW_SHOWNA, TRUE, true}, {SW_HIDE, TRUE, false}, {SW_SHOWNORMAL, FALSE, true},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(ShowWindow(c, s.cmd), s.result) << s.cmd;
    EXPECT_EQ(IsWindowVisible(c) != FALSE, s.visible) << s.cmd;
  }
}

TEST_F(WindowState, HidingTheFocusWindowGivesTheFocusToItsParent) {
  HWND p = make("p", WS_POPUP | WS_VISIBLE);
  HWND c = make("c", WS_CHILD | WS_VISIBLE, p);
  SetFocus(c);
  ShowWindow(c, SW_HIDE);
  EXPECT_EQ(GetFocus(), p);
}

TEST_F(WindowState, MaximiseMinimiseAndRestore) {
  HWND w = make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 50, 60, 300, 200);
  // Gives the later minimise another window to hand activation to. Being created visible it takes
  // the activation itself, hence the SetActiveWindow call that follows.
  make("other", WS_POPUP | WS_VISIBLE);
  SetActiveWindow(w);
  wintest::log().clear();
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(w));
  RECT r;
  GetWindowRect(w, &r);
  // A maximised window hangs its sizing frame over the screen edges, so it is wider than the
  // screen by one frame on either side.
  int frame = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(r.left, -frame);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN) + frame);
  // The loop below would pass without checking anything if no WM_SIZE had been logged, so its
  // presence is asserted first.
  ASSERT_FALSE(trace({WM_SIZE}).empty());
  for (const auto& e : wintest::log()) {
    if (e.msg == WM_SIZE) {
      EXPECT_EQ(e.wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    }
  }

  wintest::log().clear();
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(w));
  GetWindowRect(w, &r);
  // The rectangle from before maximising returns: left 50, and bottom 60 + 200 = 260.
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.bottom, 260);
  for (const auto& e : wintest::log()) {
    if (e.msg == WM_SIZE) {
      EXPECT_EQ(e.wParam, static_cast<WPARAM>(SIZE_RESTORED));
    }
  }

  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_NE(GetActiveWindow(), w);  // minimising hands activation on
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 0);
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w));
  GetWindowRect(w, &r);
  // The normal size also survives minimising, during which the client area is empty.
  EXPECT_EQ(r.right - r.left, 300);
}

TEST_F(WindowState, KeyStateFollowsPressesAndToggles) {
  // GetKeyState returns a signed value whose high bit means down, so a held key reads as negative.
  // The low bit is the toggle state. A press may leave it set, which is why the checks after a
  // release use >= 0 and not == 0.
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  kvoSetKeyState(VK_CONTROL, 1);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  kvoSetKeyState(VK_CONTROL, 0);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  kvoSetKeyState(VK_LSHIFT, 1);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);  // either shift key moves the generic one
  kvoSetKeyState(VK_LSHIFT, 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  kvoSetKeyState(VK_CAPITAL, 1);
  kvoSetKeyState(VK_CAPITAL, 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);  // toggled on by one press
}

}  // namespace
