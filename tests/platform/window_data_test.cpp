/*
 * Checks the data a window carries: extra bytes, window longs, properties, text and menu. Extra
 * bytes are sized by the class, so a helper registers a new class for each size wanted. The longs
 * and extra bytes share the same get and set calls, with negative indexes for the named slots and
 * byte offsets from 0 for the extra bytes. Some changes are visible as messages, and those tests
 * clear the shared log first and compare the trace afterwards. Subclassing swaps the procedure in
 * one window and forwards through the old one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/win_window.h"
#include "window_test_log.h"

namespace {

using wintest::trace;
using Lines = std::vector<std::string>;

class WindowData : public wintest::WindowTest {};

HWND make_with_extra(int extra) {
  // The extra size belongs to the class, and a name can't be registered twice, so each call
  // numbers a new class: "Extra1", "Extra2" and so on.
  static int n = 0;
  std::string cls = "Extra" + std::to_string(++n);
  EXPECT_NE(wintest::register_class(cls.c_str(), wintest::log_proc, extra), 0);
  return CreateWindowEx(0, cls.c_str(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                        nullptr);
}

TEST_F(WindowData, ExtraBytesAcceptOffsetsWhoseValueFits) {
  // A value fits if its offset is not negative and offset plus size stays within the extra bytes.
  // With 36 bytes, a pointer fits at 28 (28 + 8 = 36) but not at 29, where a 32-bit value still
  // does (29 + 4 = 33); at 33 neither fits.
  struct Case {
    int extra;     // cbWndExtra
    int offset;    // byte offset
    bool ptr_ok;   // a pointer-sized value fits
    bool long_ok;  // a 32-bit value fits
  } cases[] = {
      {8, 0, true, true},     {8, 4, false, true},    {8, 8, false, false},  {4, 0, false, true},
      {0, 0, false, false},   {36, 28, true, true},   {36, 29, false, true}, {36, 32, false, true},
      {36, 33, false, false}, {16, -1, false, false},
  };
  for (const auto& c : cases) {
    HWND w = make_with_extra(c.extra);
    ASSERT_NE(w, nullptr);
    // The value fills all eight bytes, so a write cut to 32 bits could not read back as equal.
    LONG_PTR big = static_cast<LONG_PTR>(0x1122334455667788LL);
    SetWindowLongPtr(w, c.offset, big);
    EXPECT_EQ(GetWindowLongPtr(w, c.offset) == big, c.ptr_ok) << c.extra << "/" << c.offset;
    SetWindowLong(w, c.offset, 0x0BADCAFE);
    EXPECT_EQ(GetWindowLong(w, c.offset) == 0x0BADCAFE, c.long_ok) << c.extra << "/" << c.offset;
    // The next row makes a window of its own, so nothing written here carries over.
    DestroyWindow(w);
  }
}

TEST_F(WindowData, ExtraBytesStartZeroAndSetReturnsTheOldValue) {
  HWND w = make_with_extra(24);
  for (int off : {0, 8, 16}) EXPECT_EQ(GetWindowLongPtr(w, off), 0);
  int a = 0, b = 0;
  // Two local addresses act as pointers kept in a window. Each set returns what was there before:
  // first 0, then the address of a.
  EXPECT_EQ(SetWindowLongPtr(w, 8, reinterpret_cast<LONG_PTR>(&a)), 0);
  EXPECT_EQ(SetWindowLongPtr(w, 8, reinterpret_cast<LONG_PTR>(&b)), reinterpret_cast<LONG_PTR>(&a));
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtr(w, 8)), &b);
  // Words overlap the same bytes (little-endian): the low word of slot 0.
  SetWindowLongPtr(w, 0, 0x00010002);
  // In memory 0x00010002 is the bytes 02 00 01 00, so the word at offset 0 is 2 and the word at
  // offset 2 is 1.
  EXPECT_EQ(GetWindowWord(w, 0), 2);
  EXPECT_EQ(GetWindowWord(w, 2), 1);
}

// Lookups run through the window asked last; a window destroyed right after being asked
// for, or one asked for in turn with another, must still answer as itself or as gone.
TEST_F(WindowData, DestroyedWindowsAnswerAsGoneAfterBeingAskedFor) {
  HWND a = make_with_extra(8), b = make_with_extra(8);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Different values in the two windows make an answer taken from the wrong one show up at once.
  SetWindowLongPtr(a, 0, 11);
  SetWindowLongPtr(b, 0, 22);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(GetWindowLongPtr(a, 0), 11);
    EXPECT_EQ(GetWindowLongPtr(b, 0), 22);
  }
  // Window a is asked for once more so that it is the latest one looked up when it is destroyed.
  EXPECT_EQ(GetWindowLongPtr(a, 0), 11);
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(GetWindowLongPtr(a, 0), 0);
  // Writing through the dead handle returns 0 and has no effect; the next check finds b still
  // holding 22 and not 33.
  EXPECT_EQ(SetWindowLongPtr(a, 0, 33), 0);
  EXPECT_EQ(GetWindowLongPtr(b, 0), 22);
  EXPECT_TRUE(DestroyWindow(b));
  EXPECT_EQ(GetWindowLongPtr(b, 0), 0);
}

TEST_F(WindowData, WindowLongsNameTheWindow) {
  HWND p = make("p", WS_POPUP);
  // For a child window the menu parameter carries its control id, which is why 1234 is read back
  // through GWLP_ID.
  HWND c = CreateWindowEx(WS_EX_CLIENTEDGE, "LogWnd", "", WS_CHILD, 0, 0, 10, 10, p,
                          reinterpret_cast<HMENU>(1234), reinterpret_cast<HINSTANCE>(42), nullptr);
  EXPECT_EQ(GetWindowLongPtr(c, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(wintest::log_proc));
  EXPECT_EQ(GetWindowLongPtr(c, GWLP_HINSTANCE), 42);
  EXPECT_EQ(GetWindowLongPtr(c, GWLP_ID), 1234);
  EXPECT_EQ(GetWindowLong(c, GWL_ID), 1234);
  EXPECT_EQ(GetWindowLongPtr(c, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(p));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(c, GWL_EXSTYLE)),
            static_cast<DWORD>(WS_EX_CLIENTEDGE));
  // Pointer-valued slots are not readable through the 32-bit calls.
  EXPECT_EQ(GetWindowLong(c, GWLP_WNDPROC), 0);
  EXPECT_EQ(GetWindowLong(c, GWLP_HINSTANCE), 0);
  // The refused 32-bit write returns 0 and leaves the instance at 42, as the pointer-sized read
  // then confirms.
  EXPECT_EQ(SetWindowLong(c, GWLP_HINSTANCE, 1), 0);
  EXPECT_EQ(GetWindowLongPtr(c, GWLP_HINSTANCE), 42);
  LONG_PTR big = static_cast<LONG_PTR>(0x7766554433221100LL);
  // User data starts at zero and keeps all 64 bits, so it can hold a pointer.
  EXPECT_EQ(SetWindowLongPtr(c, GWLP_USERDATA, big), 0);
  EXPECT_EQ(GetWindowLongPtr(c, GWLP_USERDATA), big);
  EXPECT_EQ(SetWindowLongPtr(c, GWLP_HINSTANCE, 43), 42);
  EXPECT_EQ(GetWindowLongPtr(c, GWLP_HINSTANCE), 43);
}

TEST_F(WindowData, StyleChangesAreAnnounced) {
  HWND w = make("w", WS_POPUP);
  wintest::log().clear();
  LONG old = SetWindowLong(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
  // The window was made with WS_POPUP alone, but WS_CLIPSIBLINGS was added to it as a top-level
  // window and appears in the old value.
  EXPECT_EQ(static_cast<DWORD>(old), static_cast<DWORD>(WS_POPUP | WS_CLIPSIBLINGS));
  EXPECT_EQ(trace(), (Lines{"w:WM_STYLECHANGING", "w:WM_STYLECHANGED"}));
  // The wParam of the message tells which long is changing, so a procedure can tell a style change
  // from an extended style change.
  EXPECT_EQ(wintest::log()[0].wParam, static_cast<WPARAM>(GWL_STYLE));
  // A top-level window keeps WS_CLIPSIBLINGS whatever is asked.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)),
            static_cast<DWORD>(WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS));
}

// The procedure that was in place before the subclass. subclass_proc forwards to it, so it has to
// be set before messages are sent to the window.
WNDPROC g_previous = nullptr;
int g_subclass_seen = 0;
LRESULT subclass_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) {
    ++g_subclass_seen;
    return 99;  // handled here, never reaches the class procedure
  }
  // Everything else goes on to the earlier procedure. Without this call the window would lose its
  // normal handling, including that of text and destruction.
  return CallWindowProc(g_previous, h, m, w, l);
}

TEST_F(WindowData, SubclassingReplacesTheProcedure) {
  HWND w = make("w", WS_POPUP);
  g_subclass_seen = 0;
  // SetWindowLongPtr returns the procedure it replaces, which is the only link from the subclass
  // back to the class procedure.
  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc)));
  EXPECT_EQ(g_previous, wintest::log_proc);
  wintest::log().clear();
  // The subclass answers 99 itself. The log stays empty because log_proc is never called for this
  // message.
  EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 99);
  EXPECT_EQ(g_subclass_seen, 1);
  EXPECT_TRUE(wintest::log().empty());
  // Everything else still reaches the class procedure through the chain.
  SendMessage(w, WM_USER + 2, 0, 0);
  EXPECT_EQ(trace(), (Lines{"w:0x0402"}));
  // Restoring the old procedure undoes the subclass.
  SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  // With the old procedure back, the same message returns 0 and the counter stays at 1.
  EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 0);
  EXPECT_EQ(g_subclass_seen, 1);
  // The class itself is untouched by subclassing one window.
  HWND other = make("o", WS_POPUP);
  EXPECT_EQ(GetWindowLongPtr(other, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(wintest::log_proc));
}

TEST_F(WindowData, PropertiesByNameAndAtom) {
  HWND w = make("w", WS_POPUP);
  HANDLE one = reinterpret_cast<HANDLE>(1), two = reinterpret_cast<HANDLE>(2);
  EXPECT_TRUE(SetProp(w, "_KVODLGID", one));
  EXPECT_EQ(GetProp(w, "_kvodlgid"), one);  // names compare without case
  // Setting a name again replaces its value and adds no second entry, so a single RemoveProp below
  // is enough to make the name disappear.
  EXPECT_TRUE(SetProp(w, "_KVODLGID", two));
  EXPECT_EQ(GetProp(w, "_KVODLGID"), two);
  EXPECT_TRUE(SetProp(w, MAKEINTATOM(500), one));
  EXPECT_EQ(GetProp(w, MAKEINTATOM(500)), one);
  EXPECT_EQ(GetProp(w, "#500"), one);  // the string form of an integer atom
  EXPECT_EQ(GetProp(w, "missing"), nullptr);
  // Removal hands back the stored value, so the caller can release whatever it refers to. Removing
  // the name a second time gives null.
  EXPECT_EQ(RemoveProp(w, "_KVODLGID"), two);
  EXPECT_EQ(GetProp(w, "_KVODLGID"), nullptr);
  EXPECT_EQ(RemoveProp(w, "_KVODLGID"), nullptr);
  EXPECT_FALSE(SetProp(w, nullptr, one));
  HWND other = make("o", WS_POPUP);
  EXPECT_EQ(GetProp(other, MAKEINTATOM(500)), nullptr);  // per window
}

std::vector<std::string> g_prop_names;
// Records the property names in the order they are reported. A name can be an integer atom instead
// of a string pointer, and building a string from that would read an invalid address, so it is
// recorded as "#atom". Returning TRUE continues the enumeration.
BOOL collect_prop(HWND, LPCSTR name, HANDLE) {
  g_prop_names.push_back(IS_INTRESOURCE(name) ? "#atom" : name);
  return TRUE;
}

TEST_F(WindowData, EnumPropsSeesNewestFirst) {
  HWND w = make("w", WS_POPUP);
  SetProp(w, "a", reinterpret_cast<HANDLE>(1));
  SetProp(w, "b", reinterpret_cast<HANDLE>(2));
  SetProp(w, MAKEINTATOM(7), reinterpret_cast<HANDLE>(3));
  g_prop_names.clear();
  // The result is the callback's last return value. A window without properties never calls it and
  // gives -1, as checked below.
  EXPECT_EQ(EnumProps(w, collect_prop), TRUE);
  EXPECT_EQ(g_prop_names, (Lines{"#atom", "b", "a"}));
  HWND empty = make("e", WS_POPUP);
  EXPECT_EQ(EnumProps(empty, collect_prop), -1);
}

TEST_F(WindowData, TextGoesThroughWmSetTextAndWmGetText) {
  HWND w = make("w", WS_POPUP);
  wintest::log().clear();
  EXPECT_TRUE(SetWindowText(w, "Diagram 1"));
  char buf[32];
  EXPECT_EQ(GetWindowTextLength(w), 9);
  EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 9);
  EXPECT_STREQ(buf, "Diagram 1");
  EXPECT_EQ(GetWindowText(w, buf, 5), 4);  // room for four characters and the terminator
  EXPECT_STREQ(buf, "Diag");
  // The length and both reads of the text each reach the window procedure as a message, so a
  // procedure that handles these can supply text of its own.
  EXPECT_EQ(trace(), (Lines{"w:WM_SETTEXT", "w:WM_GETTEXTLENGTH", "w:WM_GETTEXT", "w:WM_GETTEXT"}));
  // A null text clears the title, leaving a length of 0.
  EXPECT_TRUE(SetWindowText(w, nullptr));
  EXPECT_EQ(GetWindowTextLength(w), 0);
}

// Accepts WM_NCCREATE without passing it on. It has to return TRUE, because FALSE would make the
// window's creation fail.
LRESULT skip_nccreate(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) return TRUE;  // the default handling sets the text
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowData, CreationTextIsSetByDefaultNcCreate) {
  ASSERT_NE(wintest::register_class("NoDefNc", skip_nccreate), 0);
  HWND w = CreateWindowEx(0, "NoDefNc", "Lost", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
  ASSERT_NE(w, nullptr);
  // The title "Lost" given at creation was never stored, as the default handling of WM_NCCREATE
  // did not run.
  EXPECT_EQ(GetWindowTextLength(w), 0);
}

TEST_F(WindowData, MenuHandleBelongsToTopLevelWindows) {
  HMENU menu = reinterpret_cast<HMENU>(0x3000);
  // For a top-level window the menu parameter of CreateWindowEx is a real menu handle, unlike for
  // a child, where the same place holds the control id.
  HWND top = CreateWindowEx(0, "LogWnd", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, menu,
                            nullptr, nullptr);
  EXPECT_EQ(GetMenu(top), menu);
  RECT with_menu;
  GetClientRect(top, &with_menu);
  EXPECT_TRUE(SetMenu(top, nullptr));
  RECT without;
  GetClientRect(top, &without);
  // The menu bar takes its height from the client area, so removing it makes the client area
  // taller by exactly SM_CYMENU.
  EXPECT_EQ(without.bottom - with_menu.bottom, GetSystemMetrics(SM_CYMENU));
  // A child has an id where a top-level window has its menu, so GetMenu gives null for it and
  // SetMenu is refused.
  HWND child = make("c", WS_CHILD, top, 0, 0, 10, 10, 5);
  EXPECT_EQ(GetMenu(child), nullptr);
  EXPECT_FALSE(SetMenu(child, menu));
}

}  // namespace
