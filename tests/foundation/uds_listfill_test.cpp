// Tables in list boxes and combo boxes: tab stops per column list, refills of a list that
// already shows rows, texts longer than their columns or than a control holds, double-
// byte pairs at column ends, and rows or single values sent to a control as texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/listbox_utils.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_gdi.h"
#include "platform/controls/internal.h"

namespace {

std::vector<std::pair<WPARAM, std::string>>* g_sent = nullptr;

LRESULT recording_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER && g_sent) g_sent->push_back({wp, reinterpret_cast<const char*>(lp)});
  return DefWindowProc(w, m, wp, lp);
}

// A table {Name width 6, Type width 4, Size long width 3} of four rows, the third deleted,
// and list and combo controls on a hidden parent. Contexts measure with fixed metrics, so
// every character is as wide as the average.
class ListFill : public testing::Test {
 protected:
  void SetUp() override {
    kvoGdiSetScreenBackend(KVO_GDI_RECORDING);
    WNDCLASS wc{};
    wc.lpfnWndProc = recording_proc;
    wc.lpszClassName = "ListFillParent";
    ASSERT_NE(RegisterClass(&wc), 0);
    parent = CreateWindowEx(0, "ListFillParent", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                            nullptr, nullptr);
    list = make("LISTBOX", 10, LBS_NOTIFY | LBS_USETABSTOPS);
    combo = make("COMBOBOX", 11, CBS_DROPDOWNLIST);
    t = uds_create();
    uds_add_col(t, UDS_STRING, kvostr_dup("Name"), 6, nullptr, ' ');
    uds_add_col(t, UDS_STRING, kvostr_dup("Type"), 4, nullptr, ' ');
    uds_add_col(t, UDS_LONG, kvostr_dup("Size"), 3, nullptr, ' ');
    const char* names[][2] = {{"Delta", "int"}, {"Alpha", "char"}, {"Gone", "x"}, {"Echo", "date"}};
    long size = 4;
    for (auto& n : names) {
      UdsRow row = uds_add_new_row(t);
      udsrow_set_string_col_str(row, 0, n[0]);
      udsrow_set_string_col_str(row, 1, n[1]);
      row[2] = size++;
      rows.push_back(row);
    }
    uds_delete_row_at(t, 2);
    rows.erase(rows.begin() + 2);
    g_sent = &sent;
  }
  void TearDown() override {
    g_sent = nullptr;
    uds_delete(t);
    DestroyWindow(parent);
  }
  HWND make(const char* cls, int id, DWORD style) {
    return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 200, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  static std::vector<std::string> items(HWND control, bool is_combo = false) {
    std::vector<std::string> out;
    UINT count = is_combo ? CB_GETCOUNT : LB_GETCOUNT, get = is_combo ? CB_GETLBTEXT : LB_GETTEXT;
    LRESULT n = SendMessage(control, count, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      std::vector<char> text(static_cast<size_t>(
          SendMessage(control, is_combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0) + 1));
      SendMessage(control, get, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      out.emplace_back(text.data());
    }
    return out;
  }
  std::string take(hstring h) {
    std::string s = h ? h : "(null)";
    mem_free(h);
    return s;
  }

  HWND parent = nullptr, list = nullptr, combo = nullptr;
  UdsTable* t = nullptr;
  std::vector<UdsRow> rows;  // the three rows left, in slot order
  std::vector<std::pair<WPARAM, std::string>> sent;
};

// One tab stop between each two listed columns, at the column ends in dialog units (4 per
// character); the pseudo-column counts 4 characters.
TEST_F(ListFill, TabStopsFollowTheColumnList) {
  struct Case {
    std::vector<int> cols;
    std::vector<int> stops;
    std::string first;
  } cases[] = {
      {{0, 1, 2, -1}, {24, 40}, "Delta\tint\t4  "},
      {{-2, 0, 1, 2, -1}, {16, 40, 56}, " 1\tDelta\tint\t4  "},
      {{2, 0, -1}, {12}, "4\tDelta "},
      {{1, -2, -1}, {16}, "int\t 1  "},
  };
  for (const auto& c : cases) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    int ok = -1;
    uds_fill_listbox(t, c.cols.data(), list, LB_ADDSTRING, nullptr, nullptr, &ok, 0, 0, nullptr);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(kvo::ctl::listbox_tab_stops(list), c.stops) << c.first;
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(items(list)[0], c.first);
  }
}

// A single column is neither padded nor given tab stops, and gives the same lines to the
// collected text.
TEST_F(ListFill, SingleColumnIsNotPadded) {
  const int cols[] = {1, -1};
  int ok = 0;
  hstring text =
      uds_fill_listbox(t, cols, list, LB_ADDSTRING, kvostr_dup(""), nullptr, &ok, 0, 0, nullptr);
  EXPECT_EQ(items(list), (std::vector<std::string>{"int", "char", "date"}));
  EXPECT_EQ(take(text), "int\r\nchar\r\ndate\r\n");
}

// Refilling after a reset shows the table as it is now: rows numbered from 1 again over
// the rows still there, item data and the selection on the new rows, new tab stops, and
// only the new lines in the text. Filling without a reset appends, and the selection
// then points at the appended item.
TEST_F(ListFill, RefillsShowTheTableAsItIsNow) {
  const int three[] = {-2, 0, 1, -1};
  int ok = 0;
  uds_fill_listbox(t, three, list, LB_ADDSTRING, nullptr, nullptr, &ok, 1, 0, rows[2]);
  ASSERT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);

  uds_delete_row_handle(t, rows[0]);
  UdsRow added = uds_add_new_row(t);  // takes the first hole
  udsrow_set_string_col_str(added, 0, "Bravo");
  udsrow_set_string_col_str(added, 1, "num");
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  const int two[] = {0, 1, -1};
  hstring text =
      uds_fill_listbox(t, two, list, LB_ADDSTRING, kvostr_dup(""), nullptr, &ok, 1, 0, rows[1]);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(items(list), (std::vector<std::string>{"Bravo\tnum ", "Alpha\tchar", "Echo\tdate"}));
  EXPECT_EQ(kvo::ctl::listbox_tab_stops(list), (std::vector<int>{24}));
  EXPECT_EQ(take(text), "Bravo num \r\nAlpha char\r\nEcho  date\r\n");
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), reinterpret_cast<LRESULT>(added));
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);

  uds_fill_listbox(t, two, list, LB_ADDSTRING, nullptr, nullptr, &ok, 1, 0, rows[2]);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 5) << "the appended item, not the first";

  // A combo box refilled after CB_RESETCONTENT.
  const int name[] = {0, -1};
  uds_fill_listbox(t, name, combo, CB_ADDSTRING, nullptr, nullptr, &ok, 1, 1, rows[1]);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  uds_fill_listbox(t, name, combo, CB_ADDSTRING, nullptr, nullptr, &ok, 1, 1, rows[2]);
  EXPECT_EQ(items(combo, true), (std::vector<std::string>{"Bravo", "Alpha", "Echo"}));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), reinterpret_cast<LRESULT>(rows[2]));
}

// Texts longer than their column are cut to it in a list; a combo item takes the whole
// text; the row number is cut to its 4 characters.
TEST_F(ListFill, LongTextsAreCutToTheirColumns) {
  std::string long_name(300, 'n');
  udsrow_set_string_col_str(rows[0], 0, long_name.c_str());
  struct Case {
    std::vector<int> cols;
    std::string first;
  } cases[] = {
      {{0, 1, -1}, "nnnnn\tint "},  // the fitted field loses its last character
      {{0, -1}, "nnnnnn"},          // a single column is cut, not fitted
  };
  for (const auto& c : cases) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    int ok = 0;
    uds_fill_listbox(t, c.cols.data(), list, LB_ADDSTRING, nullptr, nullptr, &ok, 0, 0, nullptr);
    EXPECT_EQ(items(list).at(0), c.first);
  }
  const int name[] = {0, -1};
  int ok = 0;
  uds_fill_listbox(t, name, combo, CB_ADDSTRING, nullptr, nullptr, &ok, 0, 1, nullptr);
  EXPECT_EQ(items(combo, true).at(0), long_name);

  UdsTable* many = uds_create();
  uds_add_col(many, UDS_INT, kvostr_dup("N"), 2, nullptr, ' ');
  for (int i = 0; i < 1000; ++i) uds_add_new_row(many)[0] = i % 10;
  const int numbered[] = {-2, 0, -1};
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  std::string text = take(uds_fill_listbox(many, numbered, list, LB_ADDSTRING, kvostr_dup(""),
                                           nullptr, &ok, 0, 0, nullptr));
  EXPECT_EQ(text.substr(text.size() - 16), " 9998 \r\n 1009 \r\n")
      << "a four-digit number is cut to its field";
  EXPECT_EQ(items(list)[998], " 99\t8 ") << "and fitted into its column";
  uds_delete(many);
}

// A control that is full stops the filling, in either mode, and says so.
TEST_F(ListFill, FullControlStopsTheFill) {
  UdsTable* big = uds_create();
  uds_add_col(big, UDS_INT, kvostr_dup("N"), 6, nullptr, ' ');
  for (int i = 0; i < KVO_LISTBOX_CAPACITY + 3; ++i) uds_add_new_row(big)[0] = i;
  UdsRow last = uds_row_by_index(big, KVO_LISTBOX_CAPACITY + 2);
  const int cols[] = {0, -1};
  struct Case {
    HWND control;
    UINT add;
    int combo;
  } cases[] = {{list, LB_ADDSTRING, 0}, {combo, CB_ADDSTRING, 1}};
  for (const auto& c : cases) {
    int ok = -1;
    hstring text =
        uds_fill_listbox(big, cols, c.control, c.add, nullptr, nullptr, &ok, 1, c.combo, last);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(ok, 0) << c.combo;
    EXPECT_EQ(SendMessage(c.control, c.combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0),
              KVO_LISTBOX_CAPACITY);
    EXPECT_EQ(SendMessage(c.control, c.combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0), -1)
        << "the row to select never got in";
  }
  uds_delete(big);
}

// Column widths count characters, a pair being one, both where the line is built and where
// the list-box helper splits it at the tab stops: a pair is never split, and the next
// field stays whole. Pairs are wider than the average character, so the fitted field in
// the list keeps fewer characters.
TEST_F(ListFill, DoubleBytePairsAreNeverSplitAtColumnEnds) {
  struct Case {
    const char* name;
    const char* line;    // the collected fixed-width line
    const char* stored;  // the list item
  } cases[] = {
      {"AB\x82\xA0"
       "C",
       "AB\x82\xA0"
       "C  int ",
       "AB\x82\xA0\tint "},
      {"ABCDE\x82\xA0", "ABCDE\x82\xA0int ", "ABC\tint "},
      {"ABCDEF\x82\xA0", "ABCDEFint ", "ABCDE\tint "},  // the seventh character is cut
      {"\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0",
       "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0int ", "\x82\xA0\tint "},
      {"\xB0\xA1\xB0\xA1\xB0", "\xB0\xA1\xB0\xA1\xB0   int ", "\xB0\xA1\xB0\xA1\tint "},
      {"\x82 \x82 ", "\x82 \x82   int ", "\x82 \x82\tint "},  // 0x82 before a blank is one byte
  };
  const int cols[] = {0, 1, -1};
  for (const auto& c : cases) {
    udsrow_set_string_col_str(rows[0], 0, c.name);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    int ok = 0;
    std::string text = take(
        uds_fill_listbox(t, cols, list, LB_ADDSTRING, kvostr_dup(""), nullptr, &ok, 0, 0, nullptr));
    EXPECT_EQ(text.substr(0, text.find('\r')), c.line) << c.name;
    EXPECT_EQ(items(list).at(0), c.stored) << c.name;
    // Read back through the helper, the second field starts at character 6 again.
    static const int kTabs[] = {6, 10};
    char back[64] = {};
    LbxSendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(back), 1, kTabs);
    const char* p = back;
    for (int i = 0; i < 6 && *p; ++i) p = kvostr_next_char(p);
    EXPECT_STREQ(p, "int ") << c.name;
  }
  const int name[] = {0, -1};
  udsrow_set_string_col_str(rows[0], 0, "\x82\xA0\x82\xA0\x82\xA0\x82\xA0");
  int ok = 0;
  uds_fill_listbox(t, name, combo, CB_ADDSTRING, nullptr, nullptr, &ok, 0, 1, nullptr);
  EXPECT_EQ(items(combo, true).at(0), "\x82\xA0\x82\xA0\x82\xA0\x82\xA0") << "combo items whole";
}

// Rows go one send per row, numbered from 1 across holes and chained blocks, their
// columns joined by blanks; wParam is 0.
TEST_F(ListFill, RowsSentAsTexts) {
  const int cols[] = {-2, 0, 2, -1};
  uds_send_rows_text(t, cols, parent, WM_USER);
  EXPECT_EQ(sent, (std::vector<std::pair<WPARAM, std::string>>{
                      {0, " 1 Delta 4"}, {0, " 2 Alpha 5"}, {0, " 3 Echo 7"}}));

  HWND plain = make("LISTBOX", 12, 0);
  UdsTable* chained = uds_create();
  uds_add_col(chained, UDS_STRING, kvostr_dup("Name"), 4, nullptr, ' ');
  uds_set_block_limit(chained, 2);
  for (const char* n : {"a", "b", "c", "d", "e"})
    udsrow_set_string_col_str(uds_add_new_row(chained), 0, n);
  uds_delete_row_at(chained, 1);
  ASSERT_NE(chained->next, nullptr);
  const int numbered[] = {0, -2, -1};
  uds_send_rows_text(chained, numbered, plain, LB_ADDSTRING);
  EXPECT_EQ(items(plain), (std::vector<std::string>{"a  1", "c  2", "d  3", "e  4"}));
  uds_delete(chained);

  sent.clear();
  const int none[] = {-1};
  uds_send_rows_text(t, none, parent, WM_USER);
  EXPECT_EQ(sent.size(), 3u) << "an empty column list still sends one empty text per row";
  EXPECT_EQ(sent[0].second, "");
  sent.clear();
  uds_send_rows_text(nullptr, cols, parent, WM_USER);
  EXPECT_TRUE(sent.empty());
}

hstring no_text(UdsTable*, UdsValue, int, UdsRow) { return nullptr; }

// One value's text goes with the caller's wParam; a value without any text goes as the
// empty text with wParam 0.
TEST_F(ListFill, ValueSentAsText) {
  uds_set_col_to_string(t, 1, &no_text);
  struct Case {
    int col;
    WPARAM wParam;
    std::pair<WPARAM, std::string> sent;
  } cases[] = {
      {0, 7, {7, "Alpha"}},
      {2, 3, {3, "5"}},
      {1, 7, {0, ""}},  // the to-string callback gives no text
      {9, 7, {0, ""}},  // no such column
  };
  for (const auto& c : cases) {
    sent.clear();
    uds_send_col_text(parent, WM_USER, c.wParam, t, rows[1], c.col);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c.sent) << c.col;
  }
  // Inserted into a combo box at the position asked, the result being the index.
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("y"));
  EXPECT_EQ(uds_send_col_text(combo, CB_INSERTSTRING, 1, t, rows[2], 0), 1);
  EXPECT_EQ(items(combo, true), (std::vector<std::string>{"x", "Echo", "y"}));
  HWND edit = make("EDIT", 13, ES_AUTOHSCROLL);
  EXPECT_EQ(uds_send_col_text(edit, WM_SETTEXT, 0, t, rows[0], 2), TRUE);
  char text[8] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "4");
}

}  // namespace
