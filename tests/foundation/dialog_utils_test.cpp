// Dialog utilities: multi-line edits inside framework dialogs, the current edit control,
// list and combo refills from tables, items found by their data, the override marker,
// and painting packed device-independent bitmaps.
#include "foundation/dialog_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "companions/resources/dialogs.h"
#include "foundation/dib.h"
#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/startup.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"

namespace {

constexpr int kEditDialog = 61101;

// ---- Edit controls in a running framework dialog ----

struct EditLog {
  std::vector<int> commands;
  int subclass_calls = 1;  // how often WM_INITDIALOG subclasses the pair
};
EditLog* g_log = nullptr;

INT_PTR edit_dialog_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      for (int i = 0; g_log && i < g_log->subclass_calls; ++i) DlgSubclassEditPair(dlg, 101, 0);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (g_log) g_log->commands.push_back(LOWORD(wParam));
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dlg, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

std::string item_text(HWND dlg, int id) {
  char text[128] = {};
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

class EditControls : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kvoInitInstance(), 1);
    static const ResDlgItem items[] = {
        {"EDIT", "", 101, ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 120, 40},
        {"EDIT", "", 102, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 52, 120, 12},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 70, 40, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 52, 70, 40, 14},
    };
    ResDialog d{kEditDialog,
                DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                0,
                0,
                140,
                90,
                "Edit",
                items,
                std::size(items),
                "KelvoDialog"};
    ASSERT_TRUE(res_add_dialog(d));
    g_log = &log;
  }
  void TearDown() override { g_log = nullptr; }
  int run() { return KelvoRunDialog(nullptr, &edit_dialog_proc, kEditDialog, "edit"); }
  EditLog log;
};

TEST_F(EditControls, EnterBreaksTheLineAndTabLeavesTheMultiLineEdit) {
  for (int calls : {1, 2}) {  // subclassing twice must not loop
    log = EditLog{};
    log.subclass_calls = calls;
    std::string text;
    int after_tab = 0, after_shift_tab = 0;
    HWND current = nullptr, multi = nullptr;
    ui::on_dialog(kEditDialog, [&](HWND dlg) {
      multi = GetDlgItem(dlg, 101);
      ui::type_text(dlg, 101, "first\nsecond");
      text = item_text(dlg, 101);
      current = DlgGetCurrentEditCtl();
      ui::type_keys(dlg, "\t");
      after_tab = GetDlgCtrlID(GetFocus());
      SetFocus(multi);
      ui::key(dlg, VK_TAB, true);
      after_shift_tab = GetDlgCtrlID(GetFocus());
      ui::press(dlg, IDCANCEL);
    });
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(text, "first\r\nsecond") << calls;
    EXPECT_EQ(current, multi);
    EXPECT_EQ(after_tab, 102);
    EXPECT_EQ(after_shift_tab, IDCANCEL) << "Shift+Tab goes back, wrapping to the last stop";
    EXPECT_EQ(log.commands, std::vector<int>{IDCANCEL}) << "Enter pressed no button";
  }
}

TEST_F(EditControls, EscapeInTheMultiLineEditCancels) {
  ui::on_dialog(kEditDialog, [](HWND dlg) { ui::type_text(dlg, 101, "x\x1b"); });
  EXPECT_EQ(run(), IDCANCEL);
  EXPECT_EQ(log.commands.front(), IDCANCEL);
}

TEST_F(EditControls, EnterInASingleLineEditPressesTheDefault) {
  ui::on_dialog(kEditDialog, [](HWND dlg) { ui::type_text(dlg, 102, "name\n"); });
  EXPECT_EQ(run(), IDOK);
}

TEST_F(EditControls, NothingIsSubclassedWhileNoDialogRuns) {
  HWND parent =
      CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 50, 20, parent,
                             reinterpret_cast<HMENU>(101), nullptr, nullptr);
  LONG_PTR proc = GetWindowLongPtr(edit, GWLP_WNDPROC);
  DlgSubclassEditPair(parent, 101, 0);
  EXPECT_EQ(GetWindowLongPtr(edit, GWLP_WNDPROC), proc);
  EXPECT_EQ(DlgGetCurrentEditCtl(), edit);
  DlgSubclassEditCtl(parent, 0);
  DestroyWindow(parent);
}

// ---- Lists ----

class ListFixture : public testing::Test {
 protected:
  void SetUp() override {
    parent = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                            nullptr);
    list = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL, 0, 0,
                          120, 60, parent, reinterpret_cast<HMENU>(10), nullptr, nullptr);
    multi = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | LBS_EXTENDEDSEL, 0, 0, 120, 60, parent,
                           reinterpret_cast<HMENU>(11), nullptr, nullptr);
    combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 120, 100, parent,
                           reinterpret_cast<HMENU>(12), nullptr, nullptr);
    table = uds_create();
    uds_add_col(table, UDS_STRING, kvostr_dup("Name"), 10, nullptr, ' ');
    for (int i = 0; i < 30; ++i) {
      UdsRow row = uds_add_new_row(table);
      udsrow_set_string_col_str(row, 0, ("row " + std::to_string(i)).c_str());
      rows.push_back(row);
    }
  }
  void TearDown() override {
    uds_delete(table);
    DestroyWindow(parent);
  }
  HWND parent = nullptr, list = nullptr, multi = nullptr, combo = nullptr;
  UdsTable* table = nullptr;
  std::vector<UdsRow> rows;
  const int cols[2] = {0, -1};
};

TEST_F(ListFixture, ListRefillKeepsTheFirstVisibleItemAndTheSelection) {
  struct Case {
    int top, selection;
    int expected_selection;
    bool top_kept;  // false where selecting scrolls the list
  } cases[] = {{10, 12, 12, true}, {0, 2, 2, true}, {5, -1, -1, true}, {20, 45, 29, false}};
  for (const auto& c : cases) {
    int ok = -1;
    CtlUdsRedraw(list, table, cols, -1, 1, nullptr, 0, &ok, nullptr);
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(c.top), 0);
    LRESULT top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    CtlUdsRedraw(list, table, cols, c.selection, 1, nullptr, 0, &ok, nullptr);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 30);
    if (c.top_kept) {
      EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), top) << c.top;
    }
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.expected_selection) << c.selection;
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 7, 0), reinterpret_cast<LRESULT>(rows[7]));
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VISIBLE) << "redrawing is on again";
  }
}

TEST_F(ListFixture, ComboRefillSelectsTheRowOrTheIndex) {
  int ok = 0;
  CtlUdsRedraw(combo, table, cols, -1, 1, nullptr, 1, &ok, rows[4]);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 30);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 4);
  CtlUdsRedraw(combo, table, cols, 9, 0, nullptr, 1, &ok, nullptr);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 9);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 9, 0), 0) << "no item data asked for";
  // Without a table the control is only emptied.
  CtlUdsRedraw(combo, nullptr, cols, -1, 0, nullptr, 1, &ok, nullptr);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
}

int even_rows(UdsTable*, UdsRow* slot) {
  char* name = reinterpret_cast<char*>((*slot)[0]);
  return (name[std::strlen(name) - 1] - '0') % 2 == 0;
}

TEST_F(ListFixture, FilterAndRowOfTheSelection) {
  DlgUdsRedraw(parent, table, cols, 10, -1, 1, &even_rows, 0, nullptr, rows[4]);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 15);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  UdsRow row = nullptr;
  int index = -5;
  SendMessage(list, LB_SETCURSEL, 3, 0);
  DlgLbxGetSelRow(parent, table, 10, &row, &index);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(row, uds_nth_row(table, 3));
  DlgLbxGetSelRow(parent, nullptr, 10, &row, &index);
  EXPECT_EQ(row, nullptr);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  DlgLbxGetSelRow(parent, table, 10, &row, nullptr);
  DlgLbxGetSelRow(parent, table, 10, nullptr, &index);
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(index, -1);
}

TEST_F(ListFixture, MultiSelectionRefillSelectsTheListedIndexes) {
  auto* indexes = static_cast<int32_t*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, 3 * sizeof(int32_t)));
  indexes[0] = 1;
  indexes[1] = 3;
  indexes[2] = 29;
  int ok = 0;
  DlgUdsRedrawExtSel(table, parent, 11, cols, 3, indexes, &ok);  // frees the array
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 3);
  for (int i : {1, 3, 29}) EXPECT_GT(SendMessage(multi, LB_GETSEL, static_cast<WPARAM>(i), 0), 0);
  EXPECT_EQ(SendMessage(multi, LB_GETITEMDATA, 3, 0), reinterpret_cast<LRESULT>(rows[3]));
}

TEST_F(ListFixture, ItemsAreFoundByTheirData) {
  const intptr_t data[] = {0, 5, 7};
  for (int i = 0; i < 3; ++i) {
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), data[i]);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), data[i]);
  }
  struct Case {
    intptr_t value;
    int flag;
    int expected;
  } combo_cases[] = {{0, 0, -1}, {0, 1, 0}, {7, 0, 2}, {5, 1, 1}, {9, 0, -1}};
  for (const auto& c : combo_cases)
    EXPECT_EQ(DlgComboItemRowIndex(parent, 12, c.value, c.flag), c.expected) << c.value << c.flag;
  struct RowCase {
    int id;
    UINT message;
    intptr_t value;
    int expected;
  } row_cases[] = {
      {10, LB_GETITEMDATA, 7, 2}, {10, LB_GETITEMDATA, 0, 0},  {10, LB_GETITEMDATA, 4, -9},
      {12, CB_GETITEMDATA, 5, 1}, {12, CB_GETITEMDATA, 8, -9},
  };
  for (const auto& c : row_cases)
    EXPECT_EQ(DlgItemRowIndex(parent, c.id, c.value, c.message, -9), c.expected)
        << c.id << " " << c.value;
}

// ---- The override marker ----

TEST(OverrideMarker, TrailingStarOnShortTexts) {
  HWND parent =
      CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND item = CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 50, 20, parent,
                             reinterpret_cast<HMENU>(5), nullptr, nullptr);
  std::string s49(49, 'a'), s50(50, 'b');
  struct Case {
    std::string before;
    int16_t remove;
    std::string after;
  } cases[] = {
      {"Name", 0, "Name*"}, {"Name*", 0, "Name*"}, {"Name*", 1, "Name"},
      {"Name", 1, "Name"},  {"", 0, "*"},          {s49, 0, s49 + "*"},
      {s49 + "*", 1, s49},  {s50, 0, s50},         {s50 + "*", 1, s50 + "*"},
  };
  for (const auto& c : cases) {
    SetWindowText(item, c.before.c_str());
    DlgItemDrawOverride(parent, 5, c.remove);
    char text[128] = {};
    GetWindowText(item, text, sizeof text);
    EXPECT_EQ(text, c.after) << "\"" << c.before << "\" " << c.remove;
  }
  DlgItemDrawOverride(parent, 99, 0);  // no such item
  DestroyWindow(parent);
}

// ---- Bitmaps ----

// A packed DIB of width x height at bits per pixel with colors table entries, in a block
// of size bytes (0: exactly what it needs).
std::vector<BYTE> packed_dib(int width, int height, int bits, int colors, size_t size = 0) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biClrUsed = static_cast<DWORD>(colors);
  size_t row = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  size_t table = colors ? static_cast<size_t>(colors) : bits <= 8 ? size_t{1} << bits : 0;
  size_t need = sizeof h + table * 4 + row * static_cast<size_t>(height < 0 ? -height : height);
  std::vector<BYTE> out(size ? size : need, 0);
  std::memcpy(out.data(), &h, sizeof h);
  return out;
}

TEST(PackedDib, ChecksWhatTheBytesHold) {
  struct Case {
    std::vector<BYTE> bytes;
    bool sound;
    int colors;
  } cases[] = {
      {packed_dib(8, 4, 8, 16), true, 16},
      {packed_dib(8, 4, 8, 0), true, 256},
      {packed_dib(8, -4, 24, 0), true, 0},
      {packed_dib(8, 4, 1, 2), true, 2},
      {packed_dib(8, 4, 8, 16, 40 + 16 * 4 + 31), false, 0},  // pixel rows cut short
      {packed_dib(8, 4, 8, 0, 40 + 100), false, 0},           // colour table cut short
      {packed_dib(8, 4, 7, 0, 4000), false, 0},               // no such bit count
      {packed_dib(0, 4, 8, 0, 4000), false, 0},
      {packed_dib(8, 0, 8, 0, 4000), false, 0},
      {packed_dib(100000, 4, 24, 0, 4000), false, 0},
      {std::vector<BYTE>(20, 0), false, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    int colors = -1;
    DWORD offset = 0;
    EXPECT_EQ(dlg_check_packed_dib(cases[i].bytes.data(), cases[i].bytes.size(), &colors, &offset),
              cases[i].sound)
        << i;
    if (cases[i].sound) {
      EXPECT_EQ(colors, cases[i].colors) << i;
      EXPECT_EQ(offset, 40u + static_cast<DWORD>(cases[i].colors) * 4) << i;
    }
  }
  EXPECT_FALSE(dlg_check_packed_dib(nullptr, 100, nullptr, nullptr));
}

HGLOBAL global_copy(const std::vector<BYTE>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

TEST(PaintDib, PaintsUnscaledOrStretched) {
  HDC dc = kvoCreateRecordingDC(200, 200, 96);
  HGLOBAL dib = global_copy(packed_dib(8, 4, 8, 16));
  struct Case {
    int16_t stretch;
    const char* call;
    std::vector<long> where;  // the first four coordinates of the call
  } cases[] = {
      {0, "SetDIBitsToDevice", {5, 6, 8, 4}},
      {1, "StretchDIBits", {5, 6, 40, 20}},
  };
  for (const auto& c : cases) {
    kvoGdiClearRecord(dc);
    EXPECT_EQ(PaintDIB(dc, 5, 6, 0, dib, c.stretch, SIZE{40, 20}), 1);
    bool found = false;
    for (const auto& call : gdi::recorded_calls(dc)) {
      if (call.name != c.call) continue;
      found = true;
      ASSERT_GE(call.logical.size(), 4u);
      EXPECT_EQ(std::vector<long>(call.logical.begin(), call.logical.begin() + 4), c.where)
          << c.call;
    }
    EXPECT_TRUE(found) << c.call;
  }
  HGLOBAL bad = global_copy(packed_dib(8, 4, 8, 16, 60));
  kvoGdiClearRecord(dc);
  EXPECT_EQ(PaintDIB(dc, 0, 0, 0, bad, 0, SIZE{0, 0}), 0);
  EXPECT_EQ(PaintDIB(dc, 0, 0, 0, nullptr, 0, SIZE{0, 0}), 0);
  EXPECT_EQ(PaintDIBResource(dc, 0, 0, nullptr, MAKEINTRESOURCE(59999), 0, SIZE{0, 0}), 0);
  for (const auto& call : gdi::recorded_calls(dc)) EXPECT_NE(call.name, "SetDIBitsToDevice");
  GlobalFree(dib);
  GlobalFree(bad);
  DeleteDC(dc);
}

TEST(SplashBitmap, NameAndMarginsForTheWindow) {
  HDC dc = kvoCreateRecordingDC(100, 100, 96);
  ASSERT_NE(GetDeviceCaps(dc, NUMCOLORS), 1);
  POINT margins{-1, -1};
  EXPECT_STREQ(SplashBitmapFor(dc, &margins, 1), "jx4");
  EXPECT_EQ(margins.x, 20);
  EXPECT_EQ(margins.y, 10);
  EXPECT_STREQ(SplashBitmapFor(dc, &margins, 0), "jxSplash");
  EXPECT_EQ(margins.x, 0);
  EXPECT_EQ(margins.y, 0);
  DeleteDC(dc);
}

}  // namespace
