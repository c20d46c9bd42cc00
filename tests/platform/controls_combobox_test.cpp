// The COMBOBOX class: the three kinds, the edit field and its notifications, the list
// messages, the order of notifications when the user chooses from the list, and the
// keyboard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls_test_support.h"
#include "platform/controls/internal.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;
using testing::IsEmpty;

// Records the combo's edit text whenever CBN_SELCHANGE arrives.
std::string g_text_at_selchange;

LRESULT combo_parent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    char buffer[64];
    GetWindowText(reinterpret_cast<HWND>(lParam), buffer, sizeof buffer);
    g_text_at_selchange = buffer;
  }
  return parent_proc(hwnd, msg, wParam, lParam);
}

class ComboBox : public ControlTest {
 protected:
  HWND combo(DWORD type, std::vector<const char*> items = {"red", "green", "blue"}) {
    SetWindowLongPtr(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&combo_parent));
    HWND cb = make("COMBOBOX", type, "", 5, 120, 100);
    for (const char* s : items) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    notes().clear();
    return cb;
  }
  std::string text(HWND cb) {
    char buffer[64];
    GetWindowText(cb, buffer, sizeof buffer);
    return buffer;
  }
};

TEST_F(ComboBox, KindsDifferInTheEditChild) {
  struct Case {
    DWORD type;
    bool has_edit;
  } cases[] = {{CBS_SIMPLE, true}, {CBS_DROPDOWN, true}, {CBS_DROPDOWNLIST, false}};
  for (const auto& c : cases) {
    HWND cb = combo(c.type);
    HWND child = GetWindow(cb, GW_CHILD);
    EXPECT_EQ(child != nullptr, c.has_edit) << c.type;
    if (child) {
      EXPECT_EQ(GetDlgCtrlID(child), 1001);
      EXPECT_EQ(SendMessage(cb, CB_SETEDITSEL, 0, MAKELPARAM(0, 2)), TRUE);
    } else {
      EXPECT_EQ(SendMessage(cb, CB_SETEDITSEL, 0, MAKELPARAM(0, 2)), CB_ERR);
      EXPECT_EQ(SendMessage(cb, CB_GETEDITSEL, 0, 0), CB_ERR);
    }
    DestroyWindow(cb);
  }
}

TEST_F(ComboBox, SetCurSelShowsTheItemWithoutNotifying) {
  struct Case {
    int index;
    LRESULT result;
    LRESULT cursel;
    const char* text;
  } cases[] = {
      {1, 1, 1, "green"}, {7, CB_ERR, CB_ERR, ""}, {2, 2, 2, "blue"}, {-1, CB_ERR, CB_ERR, ""}};
  for (DWORD type : {CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
    HWND cb = combo(type);
    for (const auto& c : cases) {
      EXPECT_EQ(SendMessage(cb, CB_SETCURSEL, static_cast<WPARAM>(c.index), 0), c.result);
      EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), c.cursel);
      EXPECT_EQ(text(cb), c.text) << type << " " << c.index;
    }
    EXPECT_THAT(commands(), IsEmpty());
    DestroyWindow(cb);
  }
}

TEST_F(ComboBox, ChoosingFromTheListFollowsTheWindowsOrder) {
  HWND cb = combo(CBS_DROPDOWN);
  SendMessage(cb, CB_SETCURSEL, 0, 0);
  g_text_at_selchange.clear();
  ASSERT_TRUE(kvo::ctl::combo_user_select(cb, 2));
  EXPECT_THAT(commands(),
              ElementsAre(cmd(5, CBN_SETFOCUS), cmd(5, CBN_DROPDOWN), cmd(5, CBN_SELENDOK),
                          cmd(5, CBN_CLOSEUP), cmd(5, CBN_SELCHANGE)));
  // The edit field shows the choice only after CBN_SELCHANGE.
  EXPECT_EQ(g_text_at_selchange, "red");
  EXPECT_EQ(text(cb), "blue");
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(ComboBox, SimpleComboHasNoDropDownNotifications) {
  HWND cb = combo(CBS_SIMPLE);
  kvo::ctl::combo_user_select(cb, 1);
  EXPECT_THAT(commands(),
              ElementsAre(cmd(5, CBN_SETFOCUS), cmd(5, CBN_SELENDOK), cmd(5, CBN_SELCHANGE)));
}

TEST_F(ComboBox, OpeningAndClosingWithoutAChoice) {
  HWND cb = combo(CBS_DROPDOWNLIST);
  EXPECT_EQ(SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
  EXPECT_EQ(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_THAT(commands(),
              ElementsAre(cmd(5, CBN_DROPDOWN), cmd(5, CBN_SELENDCANCEL), cmd(5, CBN_CLOSEUP)));
}

TEST_F(ComboBox, ArrowKeysOnAClosedListChooseAtOnce) {
  HWND cb = combo(CBS_DROPDOWNLIST);
  SetFocus(cb);
  notes().clear();
  SendMessage(cb, WM_KEYDOWN, VK_DOWN, 0);
  SendMessage(cb, WM_KEYDOWN, VK_DOWN, 0);
  SendMessage(cb, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
  EXPECT_THAT(commands(),
              ElementsAre(cmd(5, CBN_SELCHANGE), cmd(5, CBN_SELCHANGE), cmd(5, CBN_SELCHANGE)));
  notes().clear();
  SendMessage(cb, WM_KEYDOWN, VK_HOME, 0);  // already there: no change
  SendMessage(cb, WM_CHAR, 'b', 0);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(text(cb), "blue");
  EXPECT_THAT(commands(), ElementsAre(cmd(5, CBN_SELCHANGE)));
}

TEST_F(ComboBox, TypingIntoTheEditFieldSendsEditUpdateThenEditChange) {
  HWND cb = combo(CBS_DROPDOWN);
  HWND edit = GetWindow(cb, GW_CHILD);
  SetFocus(cb);  // the focus goes on to the edit field
  EXPECT_EQ(GetFocus(), edit);
  SendMessage(edit, WM_CHAR, 'x', 0);
  SetFocus(parent_);
  EXPECT_THAT(commands(), ElementsAre(cmd(5, CBN_SETFOCUS), cmd(5, CBN_EDITUPDATE),
                                      cmd(5, CBN_EDITCHANGE), cmd(5, CBN_KILLFOCUS)));
  EXPECT_EQ(text(cb), "x");
  // Setting the text of a combo box does not notify.
  notes().clear();
  SetWindowText(cb, "typed");
  EXPECT_EQ(text(cb), "typed");
  EXPECT_THAT(commands(), IsEmpty());
  SendMessage(cb, CB_LIMITTEXT, 3, 0);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, -1);
  for (char c : std::string("abcd")) SendMessage(edit, WM_CHAR, c, 0);
  EXPECT_EQ(text(cb), "abc");
}

TEST_F(ComboBox, DropListTextSelectsAMatchingItem) {
  HWND cb = combo(CBS_DROPDOWNLIST);
  EXPECT_EQ(SendMessage(cb, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("GREEN")), TRUE);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(cb, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("purple")), CB_ERR);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(ComboBox, ListMessagesMirrorTheListBox) {
  HWND cb = combo(CBS_DROPDOWNLIST | CBS_SORT, {"pear", "apple", "fig"});
  EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 3);
  char buffer[16];
  SendMessage(cb, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer));
  EXPECT_STREQ(buffer, "apple");
  EXPECT_EQ(SendMessage(cb, CB_GETLBTEXTLEN, 2, 0), 4);
  EXPECT_EQ(
      SendMessage(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("FIG")),
      1);
  EXPECT_EQ(
      SendMessage(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("pe")), 2);
  EXPECT_EQ(text(cb), "pear");
  EXPECT_EQ(
      SendMessage(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zz")),
      CB_ERR);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);  // unchanged by a failed search
  SendMessage(cb, CB_SETITEMDATA, 1, 99);
  EXPECT_EQ(SendMessage(cb, CB_GETITEMDATA, 1, 0), 99);
  EXPECT_EQ(SendMessage(cb, CB_DELETESTRING, 1, 0), 2);
  EXPECT_THAT(notes(), ElementsAre(Note{WM_DELETEITEM, 5, 0}));
  SendMessage(cb, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ComboBox, FullComboRefusesWithErrSpace) {
  HWND cb = combo(CBS_DROPDOWNLIST, {});
  for (int i = 0; i < KVO_LISTBOX_CAPACITY; ++i)
    SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), CB_ERRSPACE);
  EXPECT_THAT(commands(), ElementsAre(cmd(5, CBN_ERRSPACE)));
}

}  // namespace
