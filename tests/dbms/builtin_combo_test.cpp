// The selection handling of a built-in datatype combo box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbms_test_support.h"
#include "kelvo/dbms.h"
#include "kelvo/win_window.h"

namespace {

struct ComboState {
  const char* text = "";
  std::vector<LPARAM> selections;
  std::vector<std::string> items;
};
ComboState* g_state = nullptr;

LRESULT combo_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_GETTEXT) {
    auto* buffer = reinterpret_cast<char*>(lp);
    size_t n = 0;
    for (; g_state->text[n] && n + 1 < static_cast<size_t>(wp); ++n) buffer[n] = g_state->text[n];
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
  }
  if (m == WM_GETTEXTLENGTH) {
    size_t n = 0;
    while (g_state->text[n]) ++n;
    return static_cast<LRESULT>(n);
  }
  if (m == 0x014B) {  // CB_RESETCONTENT
    g_state->items.clear();
    return 0;
  }
  if (m == 0x0143) {  // CB_ADDSTRING
    g_state->items.push_back(reinterpret_cast<const char*>(lp));
    return static_cast<LRESULT>(g_state->items.size() - 1);
  }
  if (m == 0x0142) {  // CB_SETEDITSEL
    g_state->selections.push_back(lp);
    return 1;
  }
  return DefWindowProc(w, m, wp, lp);
}

class BuiltinCombo : public testing::Test {
 protected:
  void SetUp() override {
    g_state = &state;
    WNDCLASS wc{};
    wc.lpfnWndProc = combo_proc;
    wc.lpszClassName = "DbmsTestDatatypeCombo";
    ASSERT_NE(RegisterClass(&wc), 0);
    WNDCLASS dc{};
    dc.lpfnWndProc = DefWindowProc;
    dc.lpszClassName = "DbmsTestDialog";
    ASSERT_NE(RegisterClass(&dc), 0);
    dialog = CreateWindowEx(0, "DbmsTestDialog", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    combo = CreateWindowEx(0, "DbmsTestDatatypeCombo", "", WS_CHILD, 0, 0, 10, 10, dialog,
                           reinterpret_cast<HMENU>(1040), nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(combo, nullptr);
  }
  void TearDown() override {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(dialog);  // and its child combo
    g_state = nullptr;
  }
  int posted_commands() {
    int n = 0;
    MSG msg;
    while (PeekMessage(&msg, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE)) ++n;
    return n;
  }
  ComboState state;
  HWND dialog = nullptr;
  HWND combo = nullptr;
};

TEST_F(BuiltinCombo, SelectsTheArgumentsThenPostsTheCommandAgain) {
  state.text = "CHAR(18)";
  WPARAM selchange = MAKEWPARAM(1040, 1);
  EXPECT_EQ(kvoHandleBuiltinDtype(dialog, 1040, selchange, combo), 1);
  ASSERT_EQ(state.selections.size(), 1u);
  EXPECT_EQ(state.selections[0], MAKELPARAM(5, 7));
  EXPECT_EQ(posted_commands(), 0);
  EXPECT_EQ(kvoHandleBuiltinDtype(dialog, 1040, selchange, combo), 0);
  EXPECT_EQ(posted_commands(), 1);
  EXPECT_EQ(state.selections.size(), 1u);
  // A datatype without arguments selects nothing but still waits for the repost.
  state.text = "DATE";
  EXPECT_EQ(kvoHandleBuiltinDtype(dialog, 1040, selchange, combo), 1);
  EXPECT_EQ(state.selections.size(), 1u);
}

TEST_F(BuiltinCombo, OtherControlsAndNotificationsAreIgnored) {
  state.text = "CHAR(18)";
  EXPECT_EQ(kvoHandleBuiltinDtype(dialog, 1040, MAKEWPARAM(1041, 1), combo), 0);
  EXPECT_EQ(kvoHandleBuiltinDtype(dialog, 1040, MAKEWPARAM(1040, 5), combo), 0);
  EXPECT_TRUE(state.selections.empty());
  EXPECT_EQ(posted_commands(), 0);
}

TEST_F(BuiltinCombo, InitFillsTheBuiltinNamesOfTheDbms) {
  state.items = {"stale"};
  EXPECT_EQ(kvoInitBuiltinDtype(dialog, 1040, 171, 0), 8);
  ASSERT_EQ(state.items.size(), 8u);
  EXPECT_EQ(state.items[0], "INTEGER");
  EXPECT_EQ(state.items[7], "FLOAT");

  // -1 means the current diagram's DBMS at its version.
  HWND diagram = dbms_test::make_diagram_window("DbmsTestComboDiagram");
  kvoSetCurrentWindow(diagram);
  KelvoSetDBMS(diagram, 172);
  KelvoSetDBMSVersion(diagram, 4);
  EXPECT_EQ(kvoInitBuiltinDtype(dialog, 1040, -1, 0), 17);
  EXPECT_EQ(state.items[0], "int");
  EXPECT_EQ(kvoInitBuiltinDtype(dialog, 1040, 200, 0), 0);
  EXPECT_TRUE(state.items.empty());
  kvoSetCurrentWindow(nullptr);
  dbms_test::free_diagram_window(diagram);
}

}  // namespace
