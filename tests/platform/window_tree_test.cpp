/*
 * Checks how windows are linked: sibling and front-to-back order, parents, owners and ancestors,
 * enumeration, reparenting and lookup by class or title. Windows come mostly from the shared
 * fixture's make(), which records a label for the handle, and the tests turn handles back into
 * labels so that an order can be compared as a list of strings. Child windows are appended behind
 * their siblings while new top-level windows go in front, so expected lists run in creation order
 * for children and in reverse for top-level windows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/win_window.h"
#include "window_test_log.h"

namespace {

using Lines = std::vector<std::string>;

class WindowTree : public wintest::WindowTest {
 protected:
  // Looks the handle up with find(), since operator[] would add an empty label for an unknown
  // window.
  std::string label(HWND h) {
    auto it = wintest::labels().find(h);
    return it == wintest::labels().end() ? "?" : it->second;
  }
  // The labels met walking from `from` with `cmd` (GW_HWNDNEXT or GW_HWNDPREV).
  Lines walk(HWND from, UINT cmd) {
    Lines out;
    // The walk includes its starting window and ends when GetWindow returns null. A null start
    // gives an empty list.
    for (HWND h = from; h; h = GetWindow(h, cmd)) out.push_back(label(h));
    return out;
  }
};

TEST_F(WindowTree, ChildrenLineUpInCreationOrder) {
  HWND p = make("p", WS_POPUP);
  HWND a = make("a", WS_CHILD, p);
  make("b", WS_CHILD, p);
  HWND c = make("c", WS_CHILD, p);
  EXPECT_EQ(GetWindow(p, GW_CHILD), a);
  EXPECT_EQ(GetTopWindow(p), a);
  EXPECT_EQ(walk(a, GW_HWNDNEXT), (Lines{"a", "b", "c"}));
  EXPECT_EQ(walk(c, GW_HWNDPREV), (Lines{"c", "b", "a"}));
  EXPECT_EQ(GetWindow(c, GW_HWNDFIRST), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
  EXPECT_EQ(GetNextWindow(a, GW_HWNDNEXT), GetWindow(a, GW_HWNDNEXT));
}

TEST_F(WindowTree, NewTopLevelWindowsGoOnTop) {
  HWND a = make("a", WS_POPUP);
  make("b", WS_POPUP);
  HWND c = make("c", WS_POPUP);
  EXPECT_EQ(GetTopWindow(nullptr), c);
  EXPECT_EQ(walk(c, GW_HWNDNEXT), (Lines{"c", "b", "a"}));
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
}

TEST_F(WindowTree, SetWindowPosReordersSiblings) {
  HWND p = make("p", WS_POPUP);
  HWND a = make("a", WS_CHILD, p);
  HWND b = make("b", WS_CHILD, p);
  HWND c = make("c", WS_CHILD, p);
  // The steps are cumulative, each starting from the order the one before it left. Placing a after
  // b turns a, b, c into b, a, c, and raising c then gives c, b, a.
  struct Step {
    HWND hwnd;
    HWND after;
    Lines order;
  } steps[] = {
      {a, HWND_BOTTOM, {"b", "c", "a"}}, {a, HWND_TOP, {"a", "b", "c"}}, {a, b, {"b", "a", "c"}},
      {c, HWND_TOP, {"c", "b", "a"}},    {c, c, {"c", "b", "a"}},  // after itself: no change
  };
  for (const auto& s : steps) {
    // SWP_NOMOVE and SWP_NOSIZE make the zero position and size ignored, so the call changes just
    // the order.
    EXPECT_TRUE(
        SetWindowPos(s.hwnd, s.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(walk(GetWindow(p, GW_CHILD), GW_HWNDNEXT), s.order);
  }
  HWND q = make("q", WS_POPUP);
  HWND stranger = make("s", WS_CHILD, q);
  // The window to insert after must be a sibling. This one has another parent, so the call fails.
  EXPECT_FALSE(SetWindowPos(a, stranger, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
}

TEST_F(WindowTree, TopmostWindowsStayInFront) {
  // Created directly because make() passes no extended style. Although a and b are created later,
  // they go on top of the ordinary windows only and stay behind t.
  HWND t = CreateWindowEx(WS_EX_TOPMOST, "LogWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                          nullptr, nullptr);
  wintest::labels()[t] = "t";
  make("a", WS_POPUP);
  HWND b = make("b", WS_POPUP);
  EXPECT_EQ(walk(GetTopWindow(nullptr), GW_HWNDNEXT), (Lines{"t", "b", "a"}));
  // Moving a window to the topmost group sets its WS_EX_TOPMOST style and puts it in front of the
  // group, ahead of t. HWND_NOTOPMOST below clears the style and leaves it in front of the
  // ordinary windows, behind t.
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(walk(GetTopWindow(nullptr), GW_HWNDNEXT), (Lines{"b", "t", "a"}));
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(walk(GetTopWindow(nullptr), GW_HWNDNEXT), (Lines{"t", "b", "a"}));
}

TEST_F(WindowTree, SiblingWalkCanSkipOtherInstances) {
  // The walk the dialog runner makes over top-level windows of its own module.
  struct W {
    const char* label;
    uintptr_t instance;
  } windows[] = {{"a", 1}, {"x", 2}, {"b", 1}, {"y", 2}, {"c", 1}};
  for (const auto& w : windows) {
    HWND h = CreateWindowEx(0, "LogWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            reinterpret_cast<HINSTANCE>(w.instance), nullptr);
    wintest::labels()[h] = w.label;
  }
  Lines mine;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (GetWindowLongPtr(h, GWLP_HINSTANCE) == 1) mine.push_back(label(h));
  EXPECT_EQ(mine, (Lines{"c", "b", "a"}));
}

TEST_F(WindowTree, ParentOwnerAndAncestors) {
  HWND frame = make("frame", WS_OVERLAPPEDWINDOW);
  HWND client = make("client", WS_CHILD, frame);
  HWND leaf = make("leaf", WS_CHILD, client);
  HWND popup = make("popup", WS_POPUP, leaf);  // owned by the top-level window of leaf
  // The parent argument of a window without WS_CHILD becomes its owner. GetParent reports an owner
  // for WS_POPUP windows but not for overlapped ones, so this window has an owner and a null
  // parent.
  HWND tool = make("tool", WS_OVERLAPPED, frame);
  // GA_ROOT follows parent links and stops at the top-level window, so popup is its own root.
  // GA_ROOTOWNER follows what GetParent returns, so popup leads on to frame, while tool, whose
  // GetParent is null, ends at itself.
  struct Case {
    HWND hwnd;
    HWND parent, owner, ga_parent, ga_root, ga_root_owner;
  } cases[] = {
      {frame, nullptr, nullptr, GetDesktopWindow(), frame, frame},
      {client, frame, nullptr, frame, frame, frame},
      {leaf, client, nullptr, client, frame, frame},
      {popup, frame, frame, GetDesktopWindow(), popup, frame},
      {tool, nullptr, frame, GetDesktopWindow(), tool, tool},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(label(c.hwnd));
    EXPECT_EQ(GetParent(c.hwnd), c.parent);
    EXPECT_EQ(GetWindow(c.hwnd, GW_OWNER), c.owner);
    EXPECT_EQ(GetAncestor(c.hwnd, GA_PARENT), c.ga_parent);
    EXPECT_EQ(GetAncestor(c.hwnd, GA_ROOT), c.ga_root);
    EXPECT_EQ(GetAncestor(c.hwnd, GA_ROOTOWNER), c.ga_root_owner);
  }
  EXPECT_TRUE(IsChild(frame, leaf));
  EXPECT_TRUE(IsChild(client, leaf));
  EXPECT_FALSE(IsChild(leaf, client));
  EXPECT_FALSE(IsChild(frame, popup));  // owned, not a child
  EXPECT_FALSE(IsChild(frame, frame));
  EXPECT_EQ(GetParent(GetDesktopWindow()), nullptr);
}

std::vector<HWND> g_seen;
HWND g_stop_at = nullptr;
// Records the window before deciding whether to stop, so the window stopped at is still in g_seen.
// With g_stop_at null no window matches and the enumeration runs to its end. Both globals must be
// reset before each enumeration.
BOOL collect(HWND h, LPARAM) {
  g_seen.push_back(h);
  return h != g_stop_at;
}

TEST_F(WindowTree, EnumerationFollowsZOrderDepthFirst) {
  HWND p = make("p", WS_POPUP);
  HWND a = make("a", WS_CHILD, p);
  make("a1", WS_CHILD, a);
  make("a2", WS_CHILD, a);
  HWND b = make("b", WS_CHILD, p);
  make("b1", WS_CHILD, b);
  auto labels_of = [&](const std::vector<HWND>& hs) {
    Lines out;
    for (HWND h : hs) out.push_back(label(h));
    return out;
  };
  g_seen.clear();
  g_stop_at = nullptr;
  EXPECT_TRUE(EnumChildWindows(p, collect, 0));
  EXPECT_EQ(labels_of(g_seen), (Lines{"a", "a1", "a2", "b", "b1"}));
  g_seen.clear();
  g_stop_at = wintest::labels().empty() ? nullptr : GetWindow(a, GW_CHILD);  // a1
  // Stopping at a nested child ends the whole enumeration, not just that level: neither a2 nor b
  // is visited, and the call returns FALSE.
  EXPECT_FALSE(EnumChildWindows(p, collect, 0));
  EXPECT_EQ(labels_of(g_seen), (Lines{"a", "a1"}));

  HWND q = make("q", WS_POPUP);
  g_seen.clear();
  g_stop_at = nullptr;
  EXPECT_TRUE(EnumWindows(collect, 0));
  EXPECT_EQ(labels_of(g_seen), (Lines{"q", "p"}));  // top-level only, front first
  g_seen.clear();
  g_stop_at = q;
  EXPECT_FALSE(EnumWindows(collect, 0));
  EXPECT_EQ(g_seen.size(), 1u);
}

// Destroys the window it is handed and asks for the next, so the enumeration cannot rely on the
// sibling links of a window it has already reported.
BOOL destroy_each(HWND h, LPARAM) {
  DestroyWindow(h);
  return TRUE;
}

TEST_F(WindowTree, EnumerationSurvivesWindowsDestroyedOnTheWay) {
  HWND p = make("p", WS_POPUP);
  for (int i = 0; i < 3; ++i) make("c", WS_CHILD, p);
  EXPECT_TRUE(EnumChildWindows(p, destroy_each, 0));
  EXPECT_EQ(GetWindow(p, GW_CHILD), nullptr);
}

TEST_F(WindowTree, SetParentMovesAWindowKeepingItsRelativePlace) {
  HWND p1 = make("p1", WS_POPUP);
  HWND p2 = make("p2", WS_POPUP, nullptr, 100, 100);
  make("first", WS_CHILD, p2);
  // The parents stand at different screen positions, so keeping 7, 8 relative to the new parent
  // means that the window moves on the screen.
  HWND c = make("c", WS_CHILD, p1, 7, 8, 20, 20);
  EXPECT_EQ(SetParent(c, p2), p1);
  EXPECT_EQ(GetParent(c), p2);
  EXPECT_EQ(GetWindow(p2, GW_CHILD), c);  // on top of its new siblings
  EXPECT_EQ(GetWindow(p1, GW_CHILD), nullptr);
  RECT r;
  GetWindowRect(c, &r);
  POINT origin{0, 0};
  ClientToScreen(p2, &origin);
  EXPECT_EQ(r.left - origin.x, 7);
  EXPECT_EQ(r.top - origin.y, 8);
  // A window cannot become a child of itself or of its own descendant.
  HWND grandchild = make("g", WS_CHILD, c);
  // Both refused calls return null and leave the parent as it was.
  EXPECT_EQ(SetParent(c, grandchild), nullptr);
  EXPECT_EQ(SetParent(c, c), nullptr);
  EXPECT_EQ(GetParent(c), p2);
}

TEST_F(WindowTree, FindWindowByClassAndText) {
  HWND a = make("Frame one", WS_POPUP);
  HWND b = make("Frame two", WS_POPUP);
  EXPECT_EQ(FindWindow("LogWnd", "Frame one"), a);
  EXPECT_EQ(FindWindow(nullptr, "Frame two"), b);
  // Class names match regardless of case, and a null title matches any window, so the frontmost
  // one of the class is found.
  EXPECT_EQ(FindWindow("logwnd", nullptr), b);  // front first
  // The search begins behind the given window, so b itself is skipped and a is next.
  EXPECT_EQ(FindWindowEx(nullptr, b, "LogWnd", nullptr), a);
  EXPECT_EQ(FindWindow("Other", nullptr), nullptr);
}

}  // namespace
