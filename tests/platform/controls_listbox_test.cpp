// The LISTBOX class: items, sorting, capacity, searches, the three selection kinds, the
// order of notifications for mouse and keyboard, item data and deletion notices, top index
// and item geometry, tab stops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls_test_support.h"
#include "platform/controls/internal.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;
using testing::IsEmpty;

// Fills list boxes through messages, acts on them as a program or a user would, and checks
// results, selection and the parent's log. The helpers build a list with an empty log, read its
// items back and aim clicks from the item rectangles the control reports. Notifications are
// compared through commands(), while owner messages such as WM_DELETEITEM need the full notes().
// The first real click also brings a focus notification, so tests that compare the log either
// expect it or clear it. Later steps start from the selection and items left by earlier ones.
class ListBox : public ControlTest {
 protected:
  HWND list(DWORD style, std::vector<const char*> items = {}) {
    HWND lb = make("LISTBOX", style, "", 5);
    for (const char* s : items) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    notes().clear();
    return lb;
  }
  std::vector<std::string> texts(HWND lb) {
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessage(lb, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // The index must be below the count: LB_ERR cast to size_t would ask for an enormous string.
      // LB_GETTEXT also writes a terminator, which falls on the one the string already has.
      std::string s(static_cast<size_t>(SendMessage(lb, LB_GETTEXTLEN, i, 0)), '\0');
      SendMessage(lb, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
      out.push_back(s);
    }
    return out;
  }
  LPARAM at_item(HWND lb, int index) {
    RECT rc;
    SendMessage(lb, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
    // Two pixels inside the rectangle keeps the point off the edge shared with the item above. The
    // item should be in view, as the rectangle follows the scroll position.
    return MAKELPARAM(rc.left + 2, rc.top + 2);
  }
  void click(HWND lb, int index, WPARAM keys = 0) {
    SendMessage(lb, WM_LBUTTONDOWN, MK_LBUTTON | keys, at_item(lb, index));
    SendMessage(lb, WM_LBUTTONUP, keys, at_item(lb, index));
  }
};

TEST_F(ListBox, AddingInsertingAndDeletingItems) {
  HWND lb = list(0);
  EXPECT_EQ(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b")), 0);
  EXPECT_EQ(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a")), 1);
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("c")), 0);
  // Index -1 appends, so "d" lands at 3. An index beyond the end, such as 9 below, is refused
  // rather than clamped.
  EXPECT_EQ(
      SendMessage(lb, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("d")), 3);
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_THAT(texts(lb), ElementsAre("c", "b", "a", "d"));
  // The result is the number of items left, not an index, so 3 is no longer a valid position for
  // the next call.
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 1, 0), 3);
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 3, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 7, 0), LB_ERR);
  EXPECT_THAT(texts(lb), ElementsAre("c", "a", "d"));
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBox, SortedListPlacesItemsIgnoringCase) {
  HWND lb = list(LBS_SORT, {"beta", "Alpha", "gamma", "alpha", "Beta"});
  // Items that differ only in case keep the order in which they were added: "Alpha" before
  // "alpha", and "beta" before "Beta".
  EXPECT_THAT(texts(lb), ElementsAre("Alpha", "alpha", "beta", "Beta", "gamma"));
  // LB_INSERTSTRING puts an item where it is told, sorted or not.
  SendMessage(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zeta"));
  EXPECT_EQ(texts(lb).front(), "zeta");
}

TEST_F(ListBox, FullListRefusesAnItemWithErrSpace) {
  HWND lb = list(0);
  for (int i = 0; i < KVO_LISTBOX_CAPACITY; ++i)
    ASSERT_EQ(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), i);
  EXPECT_THAT(commands(), IsEmpty());
  EXPECT_EQ(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one more")), LB_ERRSPACE);
  EXPECT_EQ(LB_ERRSPACE, -2);
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("one more")), LB_ERRSPACE);
  // One notification per refused call, sent although the list lacks LBS_NOTIFY. The code is
  // negative and matches because the parent procedure sign-extends the high word.
  EXPECT_THAT(commands(), ElementsAre(cmd(5, LBN_ERRSPACE), cmd(5, LBN_ERRSPACE)));
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), KVO_LISTBOX_CAPACITY);
  EXPECT_EQ(SendMessage(lb, LB_INITSTORAGE, 1, 0), LB_ERRSPACE);
}

TEST_F(ListBox, ProgramSelectionSendsNoNotification) {
  HWND lb = list(LBS_NOTIFY, {"a", "b", "c"});
  struct Case {
    int index;
    LRESULT result;
    LRESULT cursel;
  } cases[] = {{1, 1, 1}, {5, LB_ERR, 1}, {-1, LB_ERR, LB_ERR}, {2, 2, 2}};
  // The cases run in sequence. Index 5 fails and leaves item 1 selected, while -1 clears the
  // selection and returns LB_ERR even though it did its work.
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, static_cast<WPARAM>(c.index), 0), c.result) << c.index;
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), c.cursel) << c.index;
  }
  // A start of -1 searches from the top, and "B" finds "b" because case is ignored. The selection
  // moves from 2 to 1.
  EXPECT_EQ(
      SendMessage(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("B")), 1);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, 0), LB_ERR);  // single selection
  EXPECT_THAT(commands(), IsEmpty());
}

TEST_F(ListBox, MouseSelectionNotifiesOnReleaseInTheWindowsOrder) {
  HWND lb = list(LBS_NOTIFY, {"a", "b", "c"});
  // Press and release are sent separately here instead of through click(), so the log can be read
  // between them.
  SendMessage(lb, WM_LBUTTONDOWN, MK_LBUTTON, at_item(lb, 1));
  // The press selects and takes the focus; the change is reported on the release.
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_THAT(commands(), ElementsAre(cmd(5, LBN_SETFOCUS)));
  SendMessage(lb, WM_LBUTTONUP, 0, at_item(lb, 1));
  EXPECT_THAT(commands(), ElementsAre(cmd(5, LBN_SETFOCUS), cmd(5, LBN_SELCHANGE)));
  notes().clear();
  // A double click: the first click's change, then the double click.
  SendMessage(lb, WM_LBUTTONDOWN, MK_LBUTTON, at_item(lb, 2));
  SendMessage(lb, WM_LBUTTONUP, 0, at_item(lb, 2));
  // The second press of a double click arrives as its own message. Its release must not add
  // another LBN_SELCHANGE, and the focus is not reported again since the list already has it.
  SendMessage(lb, WM_LBUTTONDBLCLK, MK_LBUTTON, at_item(lb, 2));
  SendMessage(lb, WM_LBUTTONUP, 0, at_item(lb, 2));
  EXPECT_THAT(commands(), ElementsAre(cmd(5, LBN_SELCHANGE), cmd(5, LBN_DBLCLK)));
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(ListBox, WithoutNotifyStyleOnlyFocusIsReported) {
  HWND lb = list(0, {"a", "b"});
  click(lb, 1);
  SendMessage(lb, WM_LBUTTONDBLCLK, MK_LBUTTON, at_item(lb, 1));
  EXPECT_THAT(commands(), ElementsAre(cmd(5, LBN_SETFOCUS)));
  // The style silences the report, not the selection.
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBox, KeyboardMovesSelectAndNotifyAtOnce) {
  HWND lb = list(LBS_NOTIFY, {"apple", "banana", "cherry", "blueberry"});
  SetFocus(lb);
  notes().clear();
  struct Case {
    WPARAM key;
    bool is_char;
    LRESULT cursel;
  } cases[] = {
      {VK_DOWN, false, 1}, {VK_DOWN, false, 2}, {VK_END, false, 3}, {VK_HOME, false, 0},
      {'b', true, 1},      {'B', true, 3},      {'b', true, 1},     {VK_UP, false, 0},
  };
  // Every case starts from the item the one before it selected. 'b' goes from "apple" to "banana",
  // 'B' goes on to "blueberry" at 3, and the next 'b' wraps round to 1.
  for (const auto& c : cases) {
    notes().clear();
    SendMessage(lb, c.is_char ? WM_CHAR : WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), c.cursel) << c.key;
    EXPECT_THAT(commands(), ElementsAre(cmd(5, LBN_SELCHANGE))) << c.key;
  }
}

TEST_F(ListBox, MultipleSelectionTogglesItems) {
  HWND lb = list(LBS_MULTIPLESEL | LBS_NOTIFY, {"a", "b", "c", "d"});
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, 1), LB_OKAY);
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, 3), LB_OKAY);
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, 9), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 2);
  click(lb, 1);  // deselects b
  click(lb, 2);  // selects c
  int items[8] = {};
  // The 8 is the room in the array; the result is how many indexes were written, in ascending
  // order.
  EXPECT_EQ(SendMessage(lb, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 2);
  EXPECT_EQ(items[1], 3);
  EXPECT_EQ(SendMessage(lb, LB_GETSEL, 1, 0), 0);
  EXPECT_GT(SendMessage(lb, LB_GETSEL, 2, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);  // the focus item
  // LB_SETCURSEL belongs to single-selection lists, so it fails here and LB_SETSEL has to be used.
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 0, 0), LB_ERR);
  // Index -1 addresses all items at once, which clears the selection.
  SendMessage(lb, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 0);
  // The low word is the first item and the high word the last, both included: 1 to 2 selects two
  // items.
  SendMessage(lb, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 2));
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 2);
}

TEST_F(ListBox, ExtendedSelectionWithShiftAndControl) {
  HWND lb = list(LBS_EXTENDEDSEL, {"a", "b", "c", "d", "e"});
  auto selected = [&] {
    int items[8] = {};
    int n = static_cast<int>(SendMessage(lb, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)));
    return std::vector<int>(items, items + n);
  };
  click(lb, 1);
  EXPECT_THAT(selected(), ElementsAre(1));
  // Shift selects from the item of the last plain click, 1, through to 3.
  click(lb, 3, MK_SHIFT);
  EXPECT_THAT(selected(), ElementsAre(1, 2, 3));
  click(lb, 0, MK_CONTROL);
  EXPECT_THAT(selected(), ElementsAre(0, 1, 2, 3));
  // Control toggles one item and leaves the others, so the range may get a gap. The plain click
  // after it replaces the whole selection.
  click(lb, 2, MK_CONTROL);
  EXPECT_THAT(selected(), ElementsAre(0, 1, 3));
  click(lb, 4);
  EXPECT_THAT(selected(), ElementsAre(4));
}

TEST_F(ListBox, SearchesArePrefixOrExactAndWrapAround) {
  HWND lb = list(0, {"Table", "tab", "Column", "table"});
  struct Case {
    UINT msg;
    int start;
    const char* key;
    LRESULT found;
  } cases[] = {
      {LB_FINDSTRING, -1, "TAB", 0},
      {LB_FINDSTRING, 0, "tab", 1},
      {LB_FINDSTRING, 1, "tab", 3},
      {LB_FINDSTRING, 3, "tab", 0},
      {LB_FINDSTRINGEXACT, -1, "TAB", 1},
      {LB_FINDSTRINGEXACT, 1, "table", 3},
      {LB_FINDSTRINGEXACT, -1, "col", LB_ERR},
      {LB_FINDSTRING, -1, "col", 2},
      {LB_FINDSTRING, 99, "t", 0},
  };
  // A search begins behind the start index and wraps: from 3 it goes on to 0 and finds "Table".
  // The exact search for "TAB" passes over "Table" and stops at "tab". A start of 99 is past the
  // end, so the search begins at the top.
  for (const auto& c : cases)
    EXPECT_EQ(SendMessage(lb, c.msg, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.key)),
              c.found)
        << c.key << " from " << c.start;
}

TEST_F(ListBox, ItemDataAndDeletionNotices) {
  HWND lb = list(0, {"a", "b", "c"});
  EXPECT_EQ(SendMessage(lb, LB_SETITEMDATA, 1, 77), LB_OKAY);
  EXPECT_EQ(SendMessage(lb, LB_SETITEMDATA, 5, 77), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 77);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 0, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 3, 0), LB_ERR);
  // Only items with data tell the owner when they go.
  SendMessage(lb, LB_DELETESTRING, 0, 0);
  EXPECT_THAT(notes(), IsEmpty());
  // "b" moved to index 0 and kept its 77, while "c" never had data, so emptying the list gives a
  // single notice.
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_THAT(notes(), ElementsAre(Note{WM_DELETEITEM, 5, 0}));
  // The selection follows the items around an insertion or deletion.
  SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("y"));
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  // "y" was selected at 1; the insertion in front moves it to 2, and the selection moves with it.
  // Deleting that item leaves nothing selected.
  SendMessage(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("w"));
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  SendMessage(lb, LB_DELETESTRING, 2, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBox, TopIndexAndItemRectanglesUseTheFontHeight) {
  HWND lb = list(0);
  for (int i = 0; i < 10; ++i) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 17);  // the system font's fixed height
  // 100 pixels show five whole items, so the top index stops at 5.
  EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 8, 0), LB_OKAY);
  // 100 / 17 gives five whole rows, and 10 - 5 = 5 is the last top index that still fills them.
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 5);
  EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 10, 0), LB_ERR);
  RECT rc;
  // With item 5 on top, item 6 is the second row, from 17 to 34. The point at y = 20 below falls
  // into the same row.
  EXPECT_EQ(SendMessage(lb, LB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&rc)), 1);
  EXPECT_EQ(rc.top, 17);
  EXPECT_EQ(rc.bottom, 34);
  EXPECT_EQ(rc.right, 160);
  EXPECT_EQ(SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 20)), MAKELRESULT(6, 0));
  // Selecting an item out of view scrolls it in.
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  // Item 1 was above the view, so the list scrolls just far enough to make it the top row.
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(SendMessage(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(25, 0)), LB_OKAY);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 25);
}

TEST_F(ListBox, OwnerDrawnFixedListAsksItsOwnerForTheHeight) {
  HWND lb = make("LISTBOX", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, "", 5);
  // make() clears the log after creation; the height the owner gave stays.
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 20);
  SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
  InvalidateRect(lb, nullptr, TRUE);
  // UpdateWindow paints at once instead of waiting for the message loop, so WM_DRAWITEM is in the
  // log before the check.
  UpdateWindow(lb);
  EXPECT_THAT(notes(), testing::Contains(Note{WM_DRAWITEM, 5, 0}));
  notes().clear();
  SendMessage(lb, LB_DELETESTRING, 0, 0);  // owner-drawn items always tell
  EXPECT_THAT(notes(), ElementsAre(Note{WM_DELETEITEM, 5, 0}));
}

TEST_F(ListBox, TabStopsNeedTheirStyleAndAreKeptInDialogUnits) {
  HWND plain = list(0);
  HWND tabbed = list(LBS_USETABSTOPS);
  int tabs[] = {8, 16};
  // Without LBS_USETABSTOPS the call is refused.
  EXPECT_EQ(SendMessage(plain, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabs)), FALSE);
  EXPECT_EQ(SendMessage(tabbed, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabs)), TRUE);
  EXPECT_THAT(kvo::ctl::listbox_tab_stops(tabbed), ElementsAre(8, 16));
  // A count of zero needs no array and removes the stops set before.
  EXPECT_EQ(SendMessage(tabbed, LB_SETTABSTOPS, 0, 0), TRUE);
  EXPECT_THAT(kvo::ctl::listbox_tab_stops(tabbed), IsEmpty());
}

}  // namespace
