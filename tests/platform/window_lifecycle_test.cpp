/*
 * Pins down the exact messages a window receives from creation to destruction, and the window
 * state each step leaves behind. Most tests build labelled windows with make, clear the shared
 * log, perform one call and compare trace() with a list of "label:message" strings. Where a test
 * needs an awkward window, it registers a class whose procedure writes to the same log or copies
 * what it saw into a global. note_destroyed adds a made-up message 0xFFFF to that log, so the
 * destruction hook can be ordered against real messages. The place of each clear() decides what a
 * trace covers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/reset.h"
#include "kelvo/win_window.h"
#include "platform/window_hooks.h"
#include "window_test_log.h"

namespace {

using wintest::trace;
using Lines = std::vector<std::string>;

class WindowLifecycle : public wintest::WindowTest {};

TEST_F(WindowLifecycle, ChildCreationSendsMessagesInWindowsOrder) {
  HWND parent = make("p", WS_POPUP);
  // The parent is shown first so that the child really appears, which adds the closing
  // WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED pair. The next test leaves the parent hidden and
  // expects neither.
  ShowWindow(parent, SW_SHOWNA);
  // Drops the parent's own creation and show messages. The fixed indexes 3, 4 and 5 used below
  // count from the child's WM_NCCREATE and would shift without this.
  wintest::log().clear();
  HWND child = make("c", WS_CHILD | WS_VISIBLE, parent, 5, 6, 40, 30);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(trace(), (Lines{"c:WM_NCCREATE", "c:WM_NCCALCSIZE", "c:WM_CREATE", "c:WM_SIZE",
                            "c:WM_MOVE", "p:WM_PARENTNOTIFY", "c:WM_SHOWWINDOW",
                            "c:WM_WINDOWPOSCHANGING", "c:WM_WINDOWPOSCHANGED"}));
  // WM_SIZE carries the client size, WM_MOVE the client origin in the parent.
  const auto& size = wintest::log()[3];
  EXPECT_EQ(LOWORD(size.lParam), 40);
  EXPECT_EQ(HIWORD(size.lParam), 30);
  const auto& move = wintest::log()[4];
  EXPECT_EQ(LOWORD(move.lParam), 5);
  EXPECT_EQ(HIWORD(move.lParam), 6);
  // The parent is told which event happened in the low word of wParam and which child it concerns
  // in lParam.
  const auto& notify = wintest::log()[5];
  EXPECT_EQ(LOWORD(notify.wParam), WM_CREATE);
  EXPECT_EQ(notify.lParam, reinterpret_cast<LPARAM>(child));
}

TEST_F(WindowLifecycle, ChildOfHiddenParentOnlyTogglesVisibility) {
  HWND parent = make("p", WS_POPUP);
  wintest::log().clear();
  HWND child = make("c", WS_CHILD | WS_VISIBLE, parent);
  EXPECT_EQ(trace(), (Lines{"c:WM_NCCREATE", "c:WM_NCCALCSIZE", "c:WM_CREATE", "c:WM_SIZE",
                            "c:WM_MOVE", "p:WM_PARENTNOTIFY", "c:WM_SHOWWINDOW"}));
  // The style bit and real visibility differ: the child has WS_VISIBLE from the start, but
  // IsWindowVisible also needs every ancestor to be visible. Showing the parent is therefore
  // enough to change the answer for the child.
  EXPECT_TRUE(GetWindowLong(child, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(parent, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(child));
}

// The log is not cleared here, so the trace starts with creation itself. Unlike a child, which
// gets WM_SIZE and WM_MOVE straight after WM_CREATE, an overlapped window gets them last, after
// the activation messages that sit between the two WM_WINDOWPOS messages.
TEST_F(WindowLifecycle, OverlappedWindowHearsItsSizeWhenFirstShown) {
  HWND w = make("o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 10, 20, 300, 200);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(trace(), (Lines{"o:WM_GETMINMAXINFO", "o:WM_NCCREATE", "o:WM_NCCALCSIZE", "o:WM_CREATE",
                            "o:WM_SHOWWINDOW", "o:WM_WINDOWPOSCHANGING", "o:WM_ACTIVATEAPP",
                            "o:WM_NCACTIVATE", "o:WM_ACTIVATE", "o:WM_SETFOCUS",
                            "o:WM_WINDOWPOSCHANGED", "o:WM_SIZE", "o:WM_MOVE"}));
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
}

TEST_F(WindowLifecycle, HiddenOverlappedWindowGetsNoSizeUntilShown) {
  HWND w = make("o", WS_OVERLAPPED);
  EXPECT_EQ(trace({WM_SIZE, WM_MOVE}), Lines{});
  ShowWindow(w, SW_SHOWNORMAL);
  // The log still holds everything since creation, so this also proves that each of the two
  // messages came exactly once.
  EXPECT_EQ(trace({WM_SIZE, WM_MOVE}), (Lines{"o:WM_SIZE", "o:WM_MOVE"}));
}

// What capture_create saw during WM_CREATE. The names are copied into strings because the
// CREATESTRUCT holds only pointers to them, which need not outlive the message.
struct CreateSeen {
  CREATESTRUCT cs;
  std::string name;
  std::string cls;
  bool visible_during_create;
};
// Global because a window procedure has a fixed signature and cannot reach the test's locals.
CreateSeen g_seen;

LRESULT capture_create(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CREATE) {
    g_seen.cs = *reinterpret_cast<CREATESTRUCT*>(l);
    g_seen.name = g_seen.cs.lpszName;
    g_seen.cls = g_seen.cs.lpszClass;
    g_seen.visible_during_create = IsWindowVisible(h) != FALSE;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowLifecycle, CreateStructCarriesTheArguments) {
  ASSERT_NE(
      wintest::register_class("Capture", capture_create, 0, 0, reinterpret_cast<HINSTANCE>(9)), 0);
  int param = 0;
  // The parent is visible, so a false visible_during_create can only come from the child's own
  // missing WS_VISIBLE bit.
  HWND parent = make("p", WS_POPUP | WS_VISIBLE);
  HWND w =
      CreateWindowEx(WS_EX_CLIENTEDGE, "Capture", "Title", WS_CHILD | WS_VISIBLE, 1, 2, 30, 40,
                     parent, reinterpret_cast<HMENU>(77), reinterpret_cast<HINSTANCE>(9), &param);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(g_seen.cs.lpCreateParams, &param);
  EXPECT_EQ(g_seen.cs.hInstance, reinterpret_cast<HINSTANCE>(9));
  EXPECT_EQ(g_seen.cs.hMenu, reinterpret_cast<HMENU>(77));
  EXPECT_EQ(g_seen.cs.hwndParent, parent);
  EXPECT_EQ(g_seen.cs.x, 1);
  EXPECT_EQ(g_seen.cs.y, 2);
  EXPECT_EQ(g_seen.cs.cx, 30);
  EXPECT_EQ(g_seen.cs.cy, 40);
  EXPECT_EQ(static_cast<DWORD>(g_seen.cs.style), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(g_seen.cs.dwExStyle, static_cast<DWORD>(WS_EX_CLIENTEDGE));
  EXPECT_EQ(g_seen.name, "Title");
  EXPECT_EQ(g_seen.cls, "Capture");
  EXPECT_FALSE(g_seen.visible_during_create);  // WS_VISIBLE is applied after WM_CREATE
  // For a child window the menu argument is its control identifier, so the 77 passed as an HMENU
  // comes back as the id.
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_ID), 77);
  char text[16];
  // The result counts the characters copied without the terminating null: 5 for "Title".
  EXPECT_EQ(GetWindowText(w, text, sizeof text), 5);
  EXPECT_STREQ(text, "Title");
}

// Logs before refusing, so the refused message itself appears in the trace.
LRESULT refuse_nccreate(HWND h, UINT m, WPARAM w, LPARAM l) {
  wintest::log().push_back({h, m, w, l});
  if (m == WM_NCCREATE) return FALSE;
  return DefWindowProc(h, m, w, l);
}

LRESULT refuse_create(HWND h, UINT m, WPARAM w, LPARAM l) {
  wintest::log().push_back({h, m, w, l});
  // The two refusals use different values: WM_NCCREATE is refused with FALSE, which is 0, while 0
  // from WM_CREATE means carry on and -1 means stop.
  if (m == WM_CREATE) return -1;
  return DefWindowProc(h, m, w, l);
}

// The hook stays registered for the rest of the run; it records only when asked.
bool g_note_destroyed = false;
// A failed CreateWindowEx returns null, so this list is how the test learns the handle of the
// window that was torn down.
std::vector<HWND> g_destroyed;
void note_destroyed(HWND h) {
  if (!g_note_destroyed) return;
  g_destroyed.push_back(h);
  // wParam records whether the handle was still valid at the moment of the hook call, for the
  // caller to check later.
  wintest::log().push_back({h, 0xFFFF, static_cast<WPARAM>(IsWindow(h)), 0});
}

// These windows die inside CreateWindowEx, before the test could give them a label, so trace()
// prints "?" for them.
TEST_F(WindowLifecycle, FailedCreationTearsTheWindowDown) {
  kvo_on_window_destroyed(&note_destroyed);
  g_note_destroyed = true;
  ASSERT_NE(wintest::register_class("NoNc", refuse_nccreate), 0);
  ASSERT_NE(wintest::register_class("NoCreate", refuse_create), 0);
  struct Case {
    const char* cls;
    Lines expected;
  } cases[] = {
      // Refusing WM_NCCREATE: only WM_NCDESTROY follows.
      {"NoNc", {"?:WM_NCCREATE", "?:WM_NCDESTROY", "?:0xFFFF"}},
      // Refusing WM_CREATE: the window is destroyed as DestroyWindow does.
      {"NoCreate",
       {"?:WM_NCCREATE", "?:WM_NCCALCSIZE", "?:WM_CREATE", "?:WM_DESTROY", "?:WM_NCDESTROY",
        "?:0xFFFF"}},
  };
  for (const auto& c : cases) {
    wintest::log().clear();
    g_destroyed.clear();
    HWND w =
        CreateWindowEx(0, c.cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(w, nullptr) << c.cls;
    EXPECT_EQ(trace(), c.expected) << c.cls;
    // The hook runs once even for a window refused at WM_NCCREATE. This is an ASSERT because the
    // next line reads element 0.
    ASSERT_EQ(g_destroyed.size(), 1u);
    EXPECT_FALSE(IsWindow(g_destroyed[0]));
  }
  // Switched off again so that later tests do not find 0xFFFF entries in their traces.
  g_note_destroyed = false;
}

// The tree is P with children A and B, and A1 under A. WM_DESTROY walks down it as P, A, A1, B;
// WM_NCDESTROY then comes back up as A1, A, B, P. Each hook call directly follows its own window's
// WM_NCDESTROY, before the next window is finished.
TEST_F(WindowLifecycle, DestroySendsWmDestroyParentFirstAndWmNcDestroyChildrenFirst) {
  kvo_on_window_destroyed(&note_destroyed);
  g_note_destroyed = true;
  HWND p = make("P", WS_POPUP);
  HWND a = make("A", WS_CHILD, p);
  make("A1", WS_CHILD, a);
  make("B", WS_CHILD, p);
  wintest::log().clear();
  ASSERT_TRUE(DestroyWindow(p));
  EXPECT_EQ(trace({WM_DESTROY, WM_NCDESTROY, 0xFFFF}),
            (Lines{"P:WM_DESTROY", "A:WM_DESTROY", "A1:WM_DESTROY", "B:WM_DESTROY",
                   "A1:WM_NCDESTROY", "A1:0xFFFF", "A:WM_NCDESTROY", "A:0xFFFF", "B:WM_NCDESTROY",
                   "B:0xFFFF", "P:WM_NCDESTROY", "P:0xFFFF"}));
  // Each hook call still found its window alive; afterwards all are gone.
  for (const auto& e : wintest::log()) {
    if (e.msg == 0xFFFF) {
      EXPECT_EQ(e.wParam, 1u);
    }
  }
  for (const auto& [h, label] : wintest::labels()) EXPECT_FALSE(IsWindow(h)) << label;
  g_note_destroyed = false;
}

TEST_F(WindowLifecycle, DestroyingAVisibleChildHidesItAndTellsTheParent) {
  HWND p = make("p", WS_POPUP);
  ShowWindow(p, SW_SHOWNA);
  HWND c = make("c", WS_CHILD | WS_VISIBLE, p);
  wintest::log().clear();
  DestroyWindow(c);
  EXPECT_EQ(trace(), (Lines{"p:WM_PARENTNOTIFY", "c:WM_SHOWWINDOW", "c:WM_WINDOWPOSCHANGING",
                            "c:WM_WINDOWPOSCHANGED", "c:WM_DESTROY", "c:WM_NCDESTROY"}));
  // The parent hears of the destruction first, before the child is hidden or gets WM_DESTROY.
  EXPECT_EQ(LOWORD(wintest::log()[0].wParam), WM_DESTROY);
  EXPECT_EQ(GetWindow(p, GW_CHILD), nullptr);
}

TEST_F(WindowLifecycle, OwnedWindowsGoBeforeTheirOwner) {
  HWND owner = make("O", WS_POPUP);
  // A pop-up created with a parent argument is owned by that window, not its child. Owned windows
  // are finished completely, WM_NCDESTROY included, before the owner gets WM_DESTROY, whereas a
  // child hears WM_DESTROY after its parent.
  HWND owned = make("X", WS_POPUP, owner);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owned), owner);  // GetParent names the owner of a pop-up
  wintest::log().clear();
  DestroyWindow(owner);
  EXPECT_EQ(trace({WM_DESTROY, WM_NCDESTROY}),
            (Lines{"X:WM_DESTROY", "X:WM_NCDESTROY", "O:WM_DESTROY", "O:WM_NCDESTROY"}));
}

LRESULT destroy_self_on_destroy(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Logging comes before the nested DestroyWindow, so a second WM_DESTROY caused by it would show
  // up as an extra entry.
  wintest::log().push_back({h, m, w, l});
  if (m == WM_DESTROY) DestroyWindow(h);  // a common mistake that must stay harmless
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowLifecycle, DestroyWindowWhileBeingDestroyedIsHarmless) {
  ASSERT_NE(wintest::register_class("SelfKill", destroy_self_on_destroy), 0);
  HWND w =
      CreateWindowEx(0, "SelfKill", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The window was not created through make, so its label is entered by hand; trace() would
  // otherwise print "?".
  wintest::labels()[w] = "s";
  wintest::log().clear();
  EXPECT_TRUE(DestroyWindow(w));
  EXPECT_EQ(trace(), (Lines{"s:WM_DESTROY", "s:WM_NCDESTROY"}));
  EXPECT_FALSE(IsWindow(w));
}

// Null means disarmed: kill_parent_on_ncdestroy then behaves like a plain logging procedure.
HWND g_parent_to_kill = nullptr;
LRESULT kill_parent_on_ncdestroy(HWND h, UINT m, WPARAM w, LPARAM l) {
  wintest::log().push_back({h, m, w, l});
  if (m == WM_NCDESTROY && g_parent_to_kill) DestroyWindow(g_parent_to_kill);
  return DefWindowProc(h, m, w, l);
}

// Destroying c starts the destruction of p from inside c's last message. Tearing down p would
// normally take its child c along, but c is already on its way out and must not get a second pair
// of messages.
TEST_F(WindowLifecycle, TearDownReenteredFromWmNcDestroyEndsEachWindowOnce) {
  ASSERT_NE(wintest::register_class("KillParent", kill_parent_on_ncdestroy), 0);
  HWND p = make("p", WS_POPUP);
  HWND c =
      CreateWindowEx(0, "KillParent", "", WS_CHILD, 0, 0, 10, 10, p, nullptr, nullptr, nullptr);
  wintest::labels()[c] = "c";
  g_parent_to_kill = p;
  wintest::log().clear();
  DestroyWindow(c);
  g_parent_to_kill = nullptr;
  EXPECT_EQ(trace({WM_DESTROY, WM_NCDESTROY}),
            (Lines{"c:WM_DESTROY", "c:WM_NCDESTROY", "p:WM_DESTROY", "p:WM_NCDESTROY"}));
  EXPECT_FALSE(IsWindow(c));
  EXPECT_FALSE(IsWindow(p));
}

TEST_F(WindowLifecycle, CloseByDefaultDestroys) {
  HWND w = make("w", WS_POPUP);
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
  HWND v = make("v", WS_POPUP);
  // The system command must end the same way as a direct WM_CLOSE.
  SendMessage(v, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(v));
}

// A destroyed handle yields FALSE or 0 from each call. The desktop is the opposite case: a live
// window that DestroyWindow refuses and leaves intact.
TEST_F(WindowLifecycle, DeadWindowsRefuseEverything) {
  HWND w = make("w", WS_POPUP);
  DestroyWindow(w);
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_EQ(SendMessage(w, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  EXPECT_EQ(GetWindowLongPtr(w, GWL_STYLE), 0);
  EXPECT_FALSE(SetProp(w, "x", reinterpret_cast<HANDLE>(1)));
  EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
  EXPECT_TRUE(IsWindow(GetDesktopWindow()));
}

TEST_F(WindowLifecycle, ChildNeedsAParent) {
  EXPECT_EQ(make("c", WS_CHILD, nullptr), nullptr);
  EXPECT_EQ(make("d", WS_CHILD, reinterpret_cast<HWND>(0x5555)), nullptr);
}

// WS_OVERLAPPED is 0, so a window asking for no style at all reads back as WS_CAPTION with
// WS_CLIPSIBLINGS. A pop-up gains only the latter, and a child keeps its style unchanged.
TEST_F(WindowLifecycle, OverlappedStylesGainCaptionAndClipSiblings) {
  struct Case {
    DWORD style;
    DWORD added;
  } cases[] = {
      {WS_OVERLAPPED, WS_CAPTION | WS_CLIPSIBLINGS},
      {WS_POPUP, WS_CLIPSIBLINGS},
  };
  for (const auto& c : cases) {
    HWND w = make("w", c.style);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)), c.style | c.added) << c.style;
  }
  HWND p = make("p", WS_POPUP);
  HWND child = make("c", WS_CHILD, p);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)), static_cast<DWORD>(WS_CHILD));
}

TEST_F(WindowLifecycle, ResetDestroysEveryWindowAndClass) {
  HWND w = make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // The timer and the posted message leave work pending, so the empty PeekMessage below shows that
  // the reset dropped it along with the window.
  SetTimer(w, 1, 100, nullptr);
  PostMessage(w, WM_USER, 0, 0);
  kvoResetLibraryState();
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  WNDCLASS wc;
  EXPECT_FALSE(GetClassInfo(nullptr, "LogWnd", &wc));
}

}  // namespace
