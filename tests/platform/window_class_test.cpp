/*
 * Checks how window classes are registered, found, inspected and removed. A class is known by its
 * name, compared without case, together with its instance, unless CS_GLOBALCLASS makes it visible
 * to all instances. CreateWindowEx and UnregisterClass look it up by that name or by the atom that
 * registration returned. A class can't be removed while it has a window, so windows are destroyed
 * first. Registered window messages, which are also looked up by name, are covered at the end.
 */
#include <gtest/gtest.h>

#include "kelvo/win_window.h"
#include "window_test_log.h"

namespace {

using wintest::log_proc;
using wintest::register_class;

// Turns a small number into an instance handle. The tests need handles only as distinct values to
// compare, so 1 and 2 act as two separate owners.
HINSTANCE inst(uintptr_t n) { return reinterpret_cast<HINSTANCE>(n); }

LRESULT other_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST(WindowClass, SecondRegistrationOfANameFails) {
  // The rows build on each other and must stay in order. "Alpha" fails as a global class for
  // instance 3 because instances 1 and 2 already hold that name, and "beta" fails for instance 4
  // because "Beta" has become global by then.
  struct Step {
    const char* name;
    UINT style;
    uintptr_t instance;
    bool ok;
  } steps[] = {
      {"Alpha", 0, 1, true},
      {"Alpha", 0, 1, false},               // same name, same instance
      {"ALPHA", 0, 1, false},               // names compare without case
      {"Alpha", 0, 2, true},                // another instance may have its own
      {"Alpha", CS_GLOBALCLASS, 3, false},  // a global name must be free everywhere
      {"Beta", CS_GLOBALCLASS, 1, true},
      {"beta", 0, 4, false},  // a global class blocks local ones
      {"Beta", CS_GLOBALCLASS, 5, false},
  };
  for (const auto& s : steps) {
    ATOM atom = register_class(s.name, log_proc, 0, s.style, inst(s.instance));
    EXPECT_EQ(atom != 0, s.ok) << s.name << " instance " << s.instance;
  }
}

TEST(WindowClass, RegistrationChecksItsArguments) {
  // One field is put right before the next is spoiled, so each refusal has a single cause: first
  // no procedure, then a negative extra size, then an empty name.
  WNDCLASS wc{};
  wc.lpszClassName = "NoProc";
  EXPECT_EQ(RegisterClass(&wc), 0);  // no window procedure
  wc.lpfnWndProc = log_proc;
  wc.cbWndExtra = -4;
  EXPECT_EQ(RegisterClass(&wc), 0);
  wc.cbWndExtra = 0;
  wc.lpszClassName = "";
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_EQ(RegisterClass(nullptr), 0);
  WNDCLASSEX ex{};
  // cbSize must match the structure size exactly. One byte less is refused, and the same data with
  // the right size is accepted.
  ex.cbSize = sizeof(WNDCLASSEX) - 1;
  ex.lpfnWndProc = log_proc;
  ex.lpszClassName = "BadSize";
  EXPECT_EQ(RegisterClassEx(&ex), 0);
  ex.cbSize = sizeof(WNDCLASSEX);
  EXPECT_NE(RegisterClassEx(&ex), 0);
}

TEST(WindowClass, UnregisterTakesNameAndInstance) {
  ASSERT_NE(register_class("Gamma", log_proc, 0, 0, inst(1)), 0);
  ASSERT_NE(register_class("Gamma", log_proc, 0, 0, inst(2)), 0);
  // The order matters here too: "Gamma" of instance 1 is removed in the third row, so the fourth
  // finds nothing, while the one of instance 2 is still there for the last row.
  struct Step {
    const char* name;
    uintptr_t instance;
    bool ok;
  } steps[] = {
      {"Gamma", 3, false},                       // no such instance
      {"Delta", 1, false},                       // no such name
      {"gamma", 1, true},  {"Gamma", 1, false},  // already gone
      {"Gamma", 2, true},
  };
  for (const auto& s : steps)
    EXPECT_EQ(UnregisterClass(s.name, inst(s.instance)) != 0, s.ok) << s.name << s.instance;
  // Once unregistered the name can be registered again.
  EXPECT_NE(register_class("Gamma", log_proc, 0, 0, inst(1)), 0);
}

TEST(WindowClass, ClassWithWindowsStaysRegistered) {
  ASSERT_NE(register_class("Busy"), 0);
  HWND w =
      CreateWindowEx(0, "Busy", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // The open window blocks removal. The same call succeeds once the window is destroyed.
  EXPECT_FALSE(UnregisterClass("Busy", nullptr));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("Busy", nullptr));
}

TEST(WindowClass, CreateWindowFindsClassesByInstanceThenGlobally) {
  // One class is local to instance 1 and the other global, so asking for both from instance 2
  // tells the two kinds of lookup apart.
  ASSERT_NE(register_class("Local", log_proc, 0, 0, inst(1)), 0);
  ASSERT_NE(register_class("Shared", other_proc, 0, CS_GLOBALCLASS, inst(1)), 0);
  struct Case {
    const char* name;
    uintptr_t instance;
    bool found;
  } cases[] = {
      {"Local", 1, true},
      {"Local", 2, false},  // a local class is for its own instance only
      {"Shared", 2, true},
      {"Missing", 1, false},
  };
  for (const auto& c : cases) {
    HWND w = CreateWindowEx(0, c.name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            inst(c.instance), nullptr);
    EXPECT_EQ(w != nullptr, c.found) << c.name << c.instance;
    if (w) {
      // The window keeps the instance it was created with, not the class's.
      EXPECT_EQ(GetWindowLongPtr(w, GWLP_HINSTANCE), static_cast<LONG_PTR>(c.instance));
      // Destroying the window right away leaves no class in use when the next row runs.
      DestroyWindow(w);
    }
  }
}

TEST(WindowClass, AtomNamesTheClass) {
  ATOM atom = register_class("ByAtom");
  ASSERT_NE(atom, 0);
  // Atoms for strings start at 0xC000, and lower values are integer atoms. MAKEINTATOM carries the
  // number in the name parameter, where its small value tells it from a string pointer.
  EXPECT_GE(atom, 0xC000);
  HWND w = CreateWindowEx(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  char name[32];
  // The count returned leaves out the terminator, hence 6 for "ByAtom" and 3 when the buffer holds
  // 4 bytes.
  EXPECT_EQ(GetClassName(w, name, sizeof name), 6);
  EXPECT_STREQ(name, "ByAtom");
  EXPECT_EQ(GetClassName(w, name, 4), 3);  // truncated, still terminated
  EXPECT_STREQ(name, "ByA");
  EXPECT_EQ(GetClassLongPtr(w, GCW_ATOM), atom);
  EXPECT_TRUE(UnregisterClass(MAKEINTATOM(atom), nullptr) == FALSE);  // has a window
}

TEST(WindowClass, ClassInfoAndClassLongsReportTheRegistration) {
  WNDCLASS wc{};
  wc.style = 0x2808;  // CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW
  wc.lpfnWndProc = log_proc;
  wc.cbClsExtra = 8;
  wc.cbWndExtra = 36;
  wc.hInstance = inst(7);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(6);
  wc.lpszClassName = "InfoClass";
  ASSERT_NE(RegisterClass(&wc), 0);

  WNDCLASS got{};
  // The lookup ignores case but reports the name as it was registered, so "infoclass" yields
  // "InfoClass".
  ASSERT_TRUE(GetClassInfo(inst(7), "infoclass", &got));
  EXPECT_EQ(got.style, 0x2808u);
  EXPECT_EQ(got.lpfnWndProc, log_proc);
  EXPECT_EQ(got.cbWndExtra, 36);
  EXPECT_EQ(got.cbClsExtra, 8);
  EXPECT_STREQ(got.lpszClassName, "InfoClass");
  // The class is not global, so instance 8 can't see it.
  EXPECT_FALSE(GetClassInfo(inst(8), "InfoClass", &got));

  // Class values are read through a window of the class, so one has to exist before the checks
  // below.
  HWND w = CreateWindowEx(0, "InfoClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, inst(7),
                          nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetClassLongPtr(w, GCL_STYLE), 0x2808u);
  EXPECT_EQ(GetClassLongPtr(w, GCL_CBWNDEXTRA), 36u);
  EXPECT_EQ(GetClassLongPtr(w, GCL_CBCLSEXTRA), 8u);
  EXPECT_EQ(GetClassLongPtr(w, GCLP_HINSTANCE), reinterpret_cast<ULONG_PTR>(inst(7)));
  EXPECT_EQ(GetClassLongPtr(w, GCLP_HBRBACKGROUND), 6u);
  EXPECT_EQ(GetClassLongPtr(w, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(log_proc));
  // Class extra bytes are byte offsets; a pointer-sized value fits at 0 but not at 4.
  EXPECT_EQ(SetClassLongPtr(w, 0, 0x1234), 0u);
  EXPECT_EQ(GetClassLongPtr(w, 0), 0x1234u);
  // The class has 8 extra bytes, and a pointer at offset 4 would need bytes 4 to 11, so the write
  // is refused. Reading 32 bits at 4 then gives the upper half of 0x1234 stored at 0, which is
  // zero.
  EXPECT_EQ(SetClassLongPtr(w, 4, 1), 0u);
  EXPECT_EQ(GetClassLong(w, 4), 0u);
  // A new style applies to the class.
  EXPECT_EQ(SetClassLongPtr(w, GCL_STYLE, CS_OWNDC), 0x2808u);
  // The previous call returned the old style, and this read shows that the new one replaced it
  // whole instead of being merged with it.
  EXPECT_EQ(GetClassLong(w, GCL_STYLE), static_cast<DWORD>(CS_OWNDC));
}

TEST(WindowClass, RegisteredMessagesAreStablePerName) {
  UINT a = RegisterWindowMessage("KvoPing");
  // Message names compare without case, so both spellings share one number, while a different name
  // gets its own. Numbers start at 0xC000, and an empty name gives 0.
  UINT b = RegisterWindowMessage("kvoping");
  UINT c = RegisterWindowMessage("KvoPong");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

}  // namespace
