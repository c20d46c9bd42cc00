// List-box helpers: the fixed-width and tabbed forms of multi-column lines, the forgiving
// selection messages, selections read and set by index and item data, and filling a list
// or combo box from a table.
#include "foundation/listbox_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_gdi.h"
#include "platform/controls/internal.h"

namespace {

// Lists on a hidden parent; contexts record and measure with fixed metrics, so every
// character is as wide as the average.
class ListBoxes : public testing::Test {
 protected:
  void SetUp() override {
    kvoGdiSetScreenBackend(KVO_GDI_RECORDING);
    parent = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                            nullptr);
    // LBS_USETABSTOPS lets this list take tab stops, which the table fill sets and one test reads
    // back.
    single = make(10, LBS_NOTIFY | LBS_USETABSTOPS);
    multi = make(11, LBS_EXTENDEDSEL);
  }
  void TearDown() override { DestroyWindow(parent); }

  // The lists are children of the hidden parent, so destroying it in TearDown disposes of them.
  // The ID is widened to pointer size before it becomes an HMENU.
  HWND make(int id, DWORD style) {
    return CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 200, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  // Item i gets data_base + i, by default 100 + i, so a result that mixes up index and data shows.
  // The list must be empty and unsorted, or item i would not be the string just added.
  void fill(HWND list, int n, intptr_t data_base = 100) {
    for (int i = 0; i < n; ++i) {
      std::string text = "item " + std::to_string(i);
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), data_base + i);
    }
  }
  // Reads with a plain SendMessage, past the helper's conversion, and so shows the tabs that the
  // list box really holds.
  std::string stored(HWND list, int index) {
    char text[256] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }

  HWND parent = nullptr, single = nullptr, multi = nullptr;
};

TEST_F(ListBoxes, SetCurSelClampsToTheLastItem) {
  struct Case {
    int count;
    WPARAM index;
    // As a WPARAM, -1 is a huge unsigned number and counts as beyond the end, so five items give
    // index 4. The plain message would clear the selection instead.
    LRESULT selected;
  } cases[] = {{5, static_cast<WPARAM>(-1), 4}, {5, 2, 2}, {5, 5, 4}, {5, 100, 4}, {1, 7, 0}};
  for (const auto& c : cases) {
    SendMessage(single, LB_RESETCONTENT, 0, 0);
    fill(single, c.count);
    LbxSendMessage(single, LB_SETCURSEL, c.index, 0, 0, nullptr);
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), c.selected) << c.count << " " << c.index;
  }
  SendMessage(single, LB_RESETCONTENT, 0, 0);
  // With no item to clamp to, the helper reports LB_ERR.
  EXPECT_EQ(LbxSendMessage(single, LB_SETCURSEL, static_cast<WPARAM>(-1), 0, 0, nullptr), LB_ERR);
}

TEST_F(ListBoxes, GetCurSelAlwaysGivesAnItem) {
  struct Case {
    int count;
    int selection;  // -1: none
    LRESULT result;
    LRESULT selected_after;
  } cases[] = {{5, -1, 0, 0}, {5, 3, 3, 3}, {0, -1, 0, LB_ERR}};
  for (const auto& c : cases) {
    SendMessage(single, LB_RESETCONTENT, 0, 0);
    fill(single, c.count);
    SendMessage(single, LB_SETCURSEL, static_cast<WPARAM>(c.selection), 0);
    EXPECT_EQ(LbxSendMessage(single, LB_GETCURSEL, 0, 0, 0, nullptr), c.result) << c.count;
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), c.selected_after) << c.count;
  }
}

TEST_F(ListBoxes, SelectStringFallsBackToTheNearestItem) {
  fill(single, 4);
  EXPECT_EQ(LbxSendMessage(single, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("item 2"), 0, nullptr),
            2);
  EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 2);
  // A miss does not leave item 2 selected: the selection moves to item 0, and that index is
  // returned as if found.
  EXPECT_EQ(LbxSendMessage(single, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("nothing"), 0, nullptr),
            0);
  EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 0);
}

// Lines go in fixed-width and are kept tabbed; they come back padded.
TEST_F(ListBoxes, LinesAreStoredTabbedAndReadBackFixedWidth) {
  // The stops are character positions: columns cover 0 to 9 and 10 to 19, and the rest of the line
  // follows. A column keeps at most 9 characters, so "abcdefghij" loses its "j" to the gap before
  // the next one. Trailing blanks go, inner ones stay, as "x    y" shows.
  const int tabs[] = {10, 20};
  struct Case {
    std::string line;  // as a caller builds it
    std::string kept;  // as the list box holds it
    std::string back;  // as LB_GETTEXT through the helper gives it
  } cases[] = {
      {"ab        cd        rest", "ab\tcd\trest", "ab        cd        rest"},
      {"abcdefghijklmnopqrst", "abcdefghi\tklmnopqrs\t", "abcdefghi klmnopqrs "},
      {"x    y    z         last", "x    y\tz\tlast", "x    y    z         last"},
      {"          ", "\t\t", "                    "},
  };
  for (const auto& c : cases) {
    SendMessage(single, LB_RESETCONTENT, 0, 0);
    std::vector<char> buffer(c.line.begin(), c.line.end());
    // The vector has no terminator of its own; the zeros supply it and leave some spare room
    // behind the line.
    buffer.resize(buffer.size() + 8, '\0');
    LbxSendMessage(single, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buffer.data()), 2, tabs);
    EXPECT_EQ(stored(single, 0), c.kept) << c.line;
    // Reading back can give a longer text than the list holds: two tabs alone expand to 20 blanks,
    // so the caller's buffer must be sized for the padded form.
    char text[256] = {};
    LbxSendMessage(single, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text), 2, tabs);
    EXPECT_EQ(std::string(text), c.back) << c.line;
  }
}

TEST_F(ListBoxes, FieldsAreFittedToTheirColumns) {
  struct Case {
    const char* text;
    int width;
    const char* fitted;
  } cases[] = {
      {"abcdefg", 5, "abcd"}, {"abcde", 5, "abcd"}, {"ab   ", 5, "ab"},
      {"ab", 5, "ab"},        {"", 5, ""},          {"abc", 0, "abc"},
  };
  for (const auto& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.text);
    LbxFitText(single, buffer, c.width);
    EXPECT_STREQ(buffer, c.fitted) << c.text << " " << c.width;
  }
}

TEST_F(ListBoxes, BackConversionStopsAtTheFirstMissingTab) {
  const int tabs[] = {6, 12};
  struct Case {
    const char* tabbed;
    const char* fixed;
  } cases[] = {{"ab", "ab"}, {"ab\tcd", "ab    cd"}, {"abcdefgh\tx\ty", "abcde x     y"}};
  for (const auto& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.tabbed);
    LbxColumnsToTabs(buffer, 2, tabs);
    EXPECT_STREQ(buffer, c.fixed) << c.tabbed;
  }
}

TEST_F(ListBoxes, ExtendedSelectionOfMultiAndSingleBoxes) {
  fill(multi, 5);
  fill(single, 5);
  // Neither pointer starts as null, so the checks below prove that the call itself clears both
  // when nothing is selected.
  int32_t* indexes = reinterpret_cast<int32_t*>(1);
  intptr_t* data = reinterpret_cast<intptr_t*>(1);
  EXPECT_EQ(LbxCtrlGetExtendedSel(multi, &indexes, &data), 0);
  EXPECT_EQ(indexes, nullptr);
  EXPECT_EQ(data, nullptr);

  SendMessage(multi, LB_SETSEL, TRUE, 1);
  SendMessage(multi, LB_SETSEL, TRUE, 3);
  // Without output pointers the call just counts.
  EXPECT_EQ(LbxCtrlGetExtendedSel(multi, nullptr, nullptr), 2);
  ASSERT_EQ(LbxCtrlGetExtendedSel(multi, &indexes, &data), 2);
  EXPECT_EQ(indexes[0], 1);
  EXPECT_EQ(indexes[1], 3);
  EXPECT_EQ(data[0], 101);
  EXPECT_EQ(data[1], 103);
  // The arrays belong to the caller, who frees them with mem_free.
  mem_free(indexes);
  mem_free(data);
  ASSERT_EQ(LbxCtrlGetExtendedSel(multi, nullptr, &data), 2);  // the index array is freed
  EXPECT_EQ(data[1], 103);
  mem_free(data);

  EXPECT_EQ(LbxCtrlGetExtendedSel(single, &indexes, &data), 0);
  SendMessage(single, LB_SETCURSEL, 2, 0);
  // Finds the list by parent and ID. A single-selection box answers in the same form, as arrays of
  // one element.
  ASSERT_EQ(LbxGetExtendedSel(parent, 10, &indexes, &data), 1);
  EXPECT_EQ(indexes[0], 2);
  EXPECT_EQ(data[0], 102);
  mem_free(indexes);
  mem_free(data);
}

TEST_F(ListBoxes, SelectingAllAndByIndex) {
  fill(multi, 4);
  const int32_t chosen[] = {0, 2};
  LbxSetExtendedSel(parent, 11, 2, chosen);
  EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 2);
  // A count of 2 with a null array just has to be survived; LbxSelectAll then selects the four
  // items whatever this call left behind.
  LbxSetExtendedSel(parent, 11, 2, nullptr);
  EXPECT_EQ(LbxSelectAll(parent, 11), 4);
  EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 4);
  int32_t* indexes = nullptr;
  intptr_t* data = nullptr;
  EXPECT_EQ(LbxGetAllItems(multi, &indexes, &data), 4);
  EXPECT_EQ(indexes[3], 3);
  EXPECT_EQ(data[3], 103);
  mem_free(indexes);
  mem_free(data);
}

TEST_F(ListBoxes, ItemsAreFoundAndSelectedByTheirData) {
  fill(single, 5);
  fill(multi, 5);
  // The data are now 100, 101, 102, 103, 101, which the selection by data further down relies on.
  SendMessage(multi, LB_SETITEMDATA, 4, 101);  // two items hold 101
  EXPECT_EQ(GetSelWithItemData(single, 103, 0), 3);
  EXPECT_EQ(GetSelWithItemData(single, 999, 0), -1);
  EXPECT_EQ(LbxSelectByItemData(single, 999, 0), -1);
  EXPECT_NE(LbxSelectByItemData(multi, 102, 0), -1);
  EXPECT_GT(SendMessage(multi, LB_GETSEL, 2, 0), 0);

  // The count limits the search to items 0 to 2, while 104 sits on item 4, so the list stays
  // without a selection.
  LbxSetCurSelByItemData(single, 3, 104);  // beyond the first three items
  EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), LB_ERR);
  LbxSetCurSelByItemData(single, 5, 104);
  EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 4);

  // An index of -1 addresses every item. It clears item 2, selected above, so the count that
  // follows comes from the next call alone.
  SendMessage(multi, LB_SETSEL, FALSE, -1);
  const intptr_t wanted[] = {101, 103};
  LbxSetExtendedSelByItemData(multi, 2, wanted);
  // Two values select three items: 101 matches items 1 and 4, and 103 matches item 3.
  EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 3);
  for (int i : {1, 3, 4}) EXPECT_GT(SendMessage(multi, LB_GETSEL, static_cast<WPARAM>(i), 0), 0);
  LbxSetExtendedSelByItemData(single, 2, wanted);
  // A single-selection box can keep one item, here the one holding 101; the null array below
  // leaves it selected.
  EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 1);
  LbxSetExtendedSelByItemData(single, 2, nullptr);
  EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 1);

  HWND combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100,
                              parent, reinterpret_cast<HMENU>(12), nullptr, nullptr);
  for (int i = 0; i < 3; ++i) {
    // The texts are equal on purpose, so the item data alone can tell the items apart. The last
    // argument of the calls below is 1 for a combo box and 0 for a list box.
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("c"));
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), 50 + i);
  }
  EXPECT_EQ(GetSelWithItemData(combo, 52, 1), 2);
  EXPECT_EQ(LbxSelectByItemData(combo, 51, 1), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
}

// ---- Filling from a table ----

class TableFill : public ListBoxes {
 protected:
  void SetUp() override {
    ListBoxes::SetUp();
    table = uds_create();
    uds_add_col(table, UDS_STRING, kvostr_dup("Name"), 6, nullptr, ' ');
    uds_add_col(table, UDS_STRING, kvostr_dup("Type"), 4, nullptr, ' ');
    const char* names[][2] = {{"Delta", "int"}, {"Alpha", "char"}, {"Charlie", "date"}};
    for (auto& n : names) {
      UdsRow row = uds_add_new_row(table);
      udsrow_set_string_col_str(row, 0, n[0]);
      udsrow_set_string_col_str(row, 1, n[1]);
      // Kept in the order of creation, which is not alphabetical, as the row pointers expected
      // later in the item data.
      rows.push_back(row);
    }
  }
  void TearDown() override {
    uds_delete(table);
    ListBoxes::TearDown();
  }
  UdsTable* table = nullptr;
  std::vector<UdsRow> rows;
};

TEST_F(TableFill, ListLinesColumnsAndText) {
  // The -1 ends the column list.
  const int cols[] = {UDS_COL_ROWNUM, 0, 1, -1};
  int ok = -1;
  hstring text = uds_fill_listbox(table, cols, single, LB_ADDSTRING, kvostr_dup(""), nullptr, &ok,
                                  1, 0, rows[2]);
  EXPECT_EQ(ok, 1);
  ASSERT_EQ(SendMessage(single, LB_GETCOUNT, 0, 0), 3);
  // Every field is padded; the last one, after the last tab stop, is kept as it is.
  EXPECT_EQ(stored(single, 0), " 1\tDelta\tint ");
  // The list keeps one character less than the column width for the gap, so "Charlie" in 6 gives
  // "Charl".
  EXPECT_EQ(stored(single, 2), " 3\tCharl\tdate") << "a field as wide as its column loses its end";
  // The returned text uses the full width with no gap, giving "Charli" directly followed by
  // "date". Its lines end with a carriage return and a line feed.
  EXPECT_EQ(std::string(text), " 1  Delta int \r\n 2  Alpha char\r\n 3  Charlidate\r\n");
  // The row number takes 4 characters and the name 6, and a character is 4 dialog units wide: 4 *
  // 4 = 16 and (4 + 6) * 4 = 40.
  EXPECT_EQ(kvo::ctl::listbox_tab_stops(single), (std::vector<int>{16, 40}))
      << "stops at the column ends in dialog units";
  EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessage(single, LB_GETITEMDATA, 1, 0), reinterpret_cast<LRESULT>(rows[1]));
  mem_free(text);
}

TEST_F(TableFill, SortedListSelectsTheRowWhereItEndedUp) {
  HWND sorted = make(13, LBS_SORT);
  const int cols[] = {0, -1};
  int ok = 0;
  uds_fill_listbox(table, cols, sorted, LB_ADDSTRING, nullptr, nullptr, &ok, 1, 0, rows[0]);
  EXPECT_EQ(stored(sorted, 0), "Alpha");
  // "Delta" was added first but sorts to the end, so the index it had when added would select the
  // wrong item. Comparing the item data finds the row wherever it landed.
  LRESULT selection = SendMessage(sorted, LB_GETCURSEL, 0, 0);
  EXPECT_EQ(SendMessage(sorted, LB_GETITEMDATA, static_cast<WPARAM>(selection), 0),
            reinterpret_cast<LRESULT>(rows[0]));
}

// A nonzero result keeps the row. The row is dereferenced without a check, so the slot must hold
// one.
int not_alpha(UdsTable*, UdsRow* slot) {
  return std::strcmp(reinterpret_cast<char*>((*slot)[0]), "Alpha") != 0;
}

TEST_F(TableFill, ComboModeFiltersAndSkipsHoles) {
  HWND combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100,
                              parent, reinterpret_cast<HMENU>(12), nullptr, nullptr);
  uds_delete_row_at(table, 2);  // leaves a hole
  const int cols[] = {1, -1};
  int ok = 0;
  // Of the two rows left, the filter drops "Alpha" by its name, although only the type column is
  // shown. One item remains.
  uds_fill_listbox(table, cols, combo, CB_ADDSTRING, nullptr, &not_alpha, &ok, 1, 1, rows[0]);
  EXPECT_EQ(ok, 1);
  ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 0, 0), reinterpret_cast<LRESULT>(rows[0]));
}

TEST_F(TableFill, FullListStopsTheFill) {
  UdsTable* big = uds_create();
  uds_add_col(big, UDS_INT, kvostr_dup("N"), 6, nullptr, ' ');
  // Five rows more than the list box takes. The fill must stop at the capacity, keep what it has
  // added and report 0 through ok.
  for (int i = 0; i < KVO_LISTBOX_CAPACITY + 5; ++i) uds_add_new_row(big)[0] = i;
  const int cols[] = {0, -1};
  int ok = -1;
  uds_fill_listbox(big, cols, single, LB_ADDSTRING, nullptr, nullptr, &ok, 0, 0, nullptr);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(SendMessage(single, LB_GETCOUNT, 0, 0), KVO_LISTBOX_CAPACITY);
  uds_delete(big);
}

}  // namespace
