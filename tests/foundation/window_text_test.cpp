// Texts between heap strings and controls: sending a text cut to a limit (double-byte
// pairs kept whole), texts beyond the controls' limits, fetching a control's or a list
// item's text, the selected text of an edit control, and texts set from resources, on
// child windows and in a dialog run through the automation layer.
#include "foundation/window_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/automation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

// Holds copies of the texts, not pointers: the sender cuts the caller's buffer only during the
// call, and a kept pointer would later show the restored text.
std::vector<std::pair<UINT, std::string>>* g_sent = nullptr;

// Builds a string straight from lp, so a null text must already have been replaced by an empty one
// when the message arrives. The tests that pass nullptr rely on this.
LRESULT recording_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (g_sent && (m == WM_SETTEXT || m == WM_USER))
    g_sent->push_back({m, reinterpret_cast<const char*>(lp)});
  return DefWindowProc(w, m, wp, lp);
}

// The controls carry the ids 7 and 8, so the same edit can be reached by its handle or through the
// parent and an id. The parent uses the recording procedure, which makes it the target whenever a
// test needs to see what was sent.
class WindowText : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = recording_proc;
    wc.lpszClassName = "TextTestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    parent = CreateWindowEx(0, "TextTestWindow", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                            nullptr, nullptr);
    edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 100, 20, parent,
                          reinterpret_cast<HMENU>(7), nullptr, nullptr);
    list = CreateWindowEx(0, "LISTBOX", "", WS_CHILD, 0, 30, 100, 60, parent,
                          reinterpret_cast<HMENU>(8), nullptr, nullptr);
    // Set only after the windows exist, so the list starts empty for each test.
    g_sent = &sent;
  }
  void TearDown() override {
    g_sent = nullptr;
    DestroyWindow(parent);
  }
  HWND parent = nullptr, edit = nullptr, list = nullptr;
  std::vector<std::pair<UINT, std::string>> sent;
};

TEST_F(WindowText, LimitCutsOnlyForTheCall) {
  // A writable array, because the cut is made in the caller's own buffer; a string literal could
  // not be passed here.
  char text[] = "0123456789";
  EXPECT_EQ(kvoSendTextLimited(parent, WM_SETTEXT, 5, text), 1);
  EXPECT_STREQ(text, "0123456789") << "the caller's text is restored";
  ASSERT_EQ(sent.size(), 2u) << "WM_SETTEXT goes twice";
  EXPECT_EQ(sent[0].second, "01234");
  sent.clear();
  // A limit of -1 means no cut, and a message other than WM_SETTEXT goes out once.
  EXPECT_EQ(kvoSendTextLimited(parent, WM_USER, -1, text), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, "0123456789");
  sent.clear();
  EXPECT_EQ(kvoSendTextLimited(parent, WM_SETTEXT, 3, nullptr), 1);
  // A null text arrives as the empty string, even with a limit of 3 to apply.
  EXPECT_EQ(sent.back().second, "");
  sent.clear();
  kvoSendTextMsg(parent, WM_USER, 9, nullptr);
  EXPECT_EQ(sent.back().second, "");
}

TEST_F(WindowText, FetchedTextsLoseTrailingBlanks) {
  // An empty control gives null, but one with only blanks gives an empty string. Callers that test
  // for null therefore tell the two apart, since trimming never turns a fetched text into null.
  struct Case {
    const char* text;
    const char* fetched;  // null: no string
  } cases[] = {{"", nullptr}, {"name", "name"}, {"name   ", "name"}, {"   ", ""}};
  for (const auto& c : cases) {
    SetWindowText(edit, c.text);
    char* got = kvostrGetWinText(edit, WM_GETTEXTLENGTH, WM_GETTEXT, -1);
    if (!c.fetched) {
      EXPECT_EQ(got, nullptr) << '"' << c.text << '"';
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.fetched);
      // Trimming shortens the text and not the block: "name   " needs 7 + 1 bytes, and the block
      // keeps at least that although four characters remain.
      EXPECT_GE(mem_block_size(got), std::strlen(c.text) + 1);
    }
    mem_free(got);
    // The same fetch by parent and id must agree with the one by handle on when there is no
    // string.
    hstring item = kvostr_get_dlg_item_text(parent, 7, WM_GETTEXTLENGTH, WM_GETTEXT, 0);
    EXPECT_EQ(item == nullptr, c.fetched == nullptr);
    mem_free(item);
  }
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second  "));
  // The pair of messages makes the function work for a list too; the last argument is then the
  // item index, so 1 picks the second entry.
  char* second = kvostrGetWinText(list, LB_GETTEXTLEN, LB_GETTEXT, 1);
  EXPECT_STREQ(second, "second");
  mem_free(second);
  EXPECT_EQ(kvostr_set_dlg_item_text(parent, 7, "set"), 1);
  char text[16] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "set");
}

TEST_F(WindowText, SelectedTextOfAnEdit) {
  SetWindowText(edit, "Customer Name");
  // The slot caches the control's whole text between calls. It starts null and is filled by the
  // first call that finds a selection.
  char* slot = nullptr;
  SendMessage(edit, EM_SETSEL, 3, 3);
  // Start and end are both 3, so the call ends before anything is fetched and the slot stays null.
  EXPECT_EQ(kvostr_get_edit_sel(edit, &slot), nullptr);
  EXPECT_EQ(slot, nullptr) << "nothing fetched for an empty selection";
  SendMessage(edit, EM_SETSEL, 9, 13);
  char* selected = kvostr_get_edit_sel(edit, &slot);
  EXPECT_STREQ(selected, "Name");
  ASSERT_NE(slot, nullptr);
  char* kept = slot;
  mem_free(selected);
  SendMessage(edit, EM_SETSEL, 0, 8);
  selected = kvostr_get_edit_sel(edit, &slot);
  EXPECT_STREQ(selected, "Customer");
  // An unchanged address shows that the second call read from the slot instead of asking the
  // control again.
  EXPECT_EQ(slot, kept) << "the text is fetched once";
  // The selection and the slot are separate heap blocks, and the caller frees both.
  mem_free(selected);
  mem_free(slot);
}

// Texts are cut where the limit says, but a pair the limit falls into is left out whole;
// the caller's text is whole again afterwards.
TEST_F(WindowText, LimitKeepsDoubleBytePairsWhole) {
  // In "AB\x82\xA0CD" the pair fills offsets 2 and 3. A limit of 3 would split it, so only 2 bytes
  // go out; a limit of 4 ends just behind it and keeps it. A limit at or beyond the length, such
  // as 10 or 99 for ten digits, cuts nothing.
  struct Case {
    const char* text;
    int limit;
    const char* shown;
  } cases[] = {
      {"0123456789", 5, "01234"},
      {"0123456789", 0, ""},
      {"0123456789", 10, "0123456789"},
      {"0123456789", 99, "0123456789"},
      {"0123456789", -1, "0123456789"},
      {"AB\x82\xA0"
       "CD",
       3, "AB"},  // Shift-JIS pair at bytes 2-3
      {"AB\x82\xA0"
       "CD",
       4, "AB\x82\xA0"},
      {"AB\x82\xA0"
       "CD",
       2, "AB"},
      {"\xB0\xA1\xB0\xA1", 3, "\xB0\xA1"},  // EUC pairs
      {"\x82 xyz", 1, "\x82"},              // 0x82 before a blank is one character
      {"\xB0"
       "A\xB0"
       "A",
       3,
       "\xB0"
       "A\xB0"},  // 0xB0 0x41 is no pair
  };
  for (const auto& c : cases) {
    std::string original = c.text;
    // Each case needs its own writable, terminated buffer, because the cut is written into it
    // during the call.
    std::vector<char> text(original.begin(), original.end());
    text.push_back('\0');
    sent.clear();
    EXPECT_EQ(kvoSendTextLimited(parent, WM_USER, c.limit, text.data()), 1);
    ASSERT_EQ(sent.size(), 1u) << "other messages go once";
    EXPECT_EQ(sent[0].second, c.shown) << original << " limit " << c.limit;
    // Compared with the copy made before the call, which shows that the byte overwritten by the
    // cut is back.
    EXPECT_EQ(std::string(text.data()), original) << "restored";
  }
}

// A control that takes no text longer than 100 bytes, answering WM_SETTEXT with 0.
LRESULT refusing_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Returns 0 without storing the text, which is how a control reports that it did not take it.
  // Exactly 100 bytes are still accepted, so the case cut to 100 succeeds.
  if (m == WM_SETTEXT && lp && std::strlen(reinterpret_cast<const char*>(lp)) > 100) return 0;
  return DefWindowProc(w, m, wp, lp);
}

// Only a refused text of 30001 bytes or more counts as a failure, and the length before any
// cut decides.
TEST_F(WindowText, LongTextsThatTheControlRefuses) {
  WNDCLASS wc{};
  wc.lpfnWndProc = refusing_proc;
  wc.lpszClassName = "RefusingText";
  ASSERT_NE(RegisterClass(&wc), 0);
  // A child of the fixture's parent, so the teardown destroys it too.
  HWND small = CreateWindowEx(0, "RefusingText", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                              nullptr, nullptr);
  // The result is 0 only when both conditions hold. 30000 refused bytes still give 1 and 30001
  // give 0; 40000 cut to 30500 give 0 because the control refuses those as well, and cut to 100
  // give 1.
  struct Case {
    size_t length;
    int limit;
    int result;
  } cases[] = {
      {50, -1, 1},                         // taken
      {30000, -1, 1},                      // refused, but short enough not to count
      {30001, -1, 0},                      // refused and long
      {40000, -1, 0},    {40000, 100, 1},  // cut to what the control takes
      {40000, 30500, 0},                   // still refused after the cut
  };
  for (const auto& c : cases) {
    std::string text(c.length, 'x');
    EXPECT_EQ(kvoSendTextLimited(small, WM_SETTEXT, c.limit, text.data()), c.result)
        << c.length << " limit " << c.limit;
    EXPECT_EQ(text.size(), c.length);
    // The size of the string cannot change through its buffer, so a leftover cut would show only
    // as a zero byte in the middle.
    EXPECT_EQ(text.find('\0'), std::string::npos) << "restored";
  }
}

// An edit's own limit (EM_LIMITTEXT) holds for typing only: a set text arrives whole, also
// beyond the default 30000, and comes back whole; a limit of the caller's cuts it.
TEST_F(WindowText, EditTextsBeyondTheEditLimit) {
  // A limit of 10 lies below every length in the table, so the edit would shorten each text if its
  // limit applied to set texts.
  SendMessage(edit, EM_LIMITTEXT, 10, 0);
  struct Case {
    size_t length;
    int limit;
    size_t stored;
  } cases[] = {{40000, -1, 40000}, {30001, -1, 30001}, {20, -1, 20}, {40000, 12, 12}};
  // Only the caller's limit shortens anything: 40000 with a limit of 12 stores 12, while 20
  // without a limit stores all 20 despite the edit's 10.
  for (const auto& c : cases) {
    std::string text(c.length, 'q');
    text.back() = 'z';
    EXPECT_EQ(kvoSendTextLimited(edit, WM_SETTEXT, c.limit, text.data()), 1);
    char* got = kvostrGetWinText(edit, WM_GETTEXTLENGTH, WM_GETTEXT, -1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::strlen(got), c.stored) << c.length;
    mem_free(got);
  }
  // The setter by id takes no limit, so all 45000 bytes must arrive.
  std::string huge(45000, 'w');
  EXPECT_EQ(kvostr_set_dlg_item_text(parent, 7, huge.c_str()), 1);
  EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 45000);
  EXPECT_EQ(kvostr_set_dlg_item_text(parent, 7, nullptr), 1);
  EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 0) << "no text sets the empty text";
}

TEST_F(WindowText, FetchedDoubleByteTextsStayWhole) {
  // Trimming has to respect pairs as well. The blank after a lone 0x82 is a real blank and goes,
  // while the blank between two EUC pairs is not at the end and stays.
  struct Case {
    const char* text;
    const char* fetched;
  } cases[] = {
      {"\x82\xA0\x82\xA2  ", "\x82\xA0\x82\xA2"},
      {"\xB0\xA1 \xB0\xA1", "\xB0\xA1 \xB0\xA1"},
      {"\x82 ", "\x82"},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that index 0 is the text just added.
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.text));
    SetWindowText(edit, c.text);
    char* item = kvostrGetWinText(list, LB_GETTEXTLEN, LB_GETTEXT, 0);
    char* whole = kvostrGetWinText(edit, WM_GETTEXTLENGTH, WM_GETTEXT, -1);
    EXPECT_STREQ(item, c.fetched);
    EXPECT_STREQ(whole, c.fetched);
    mem_free(item);
    mem_free(whole);
  }
  // The list answers the length query for item 5 with an error, which must lead to null and not to
  // an allocation of that size.
  EXPECT_EQ(kvostrGetWinText(list, LB_GETTEXTLEN, LB_GETTEXT, 5), nullptr) << "no such item";
}

TEST_F(WindowText, SelectionCases) {
  // The control holds 16 characters, but the fetched text is trimmed to 13. A selection of 9 to 16
  // is therefore clipped to 9 to 13, "Name", and one of 13 to 16 lies wholly in the lost blanks
  // and gives null.
  SetWindowText(edit, "Customer Name   ");
  struct Case {
    int start, end;
    const char* selected;  // null: nothing
  } cases[] = {
      {0, 8, "Customer"}, {9, 13, "Name"}, {9, 16, "Name"},  // the fetched text has no blanks
      {13, 16, nullptr},  {5, 5, nullptr}, {0, -1, "Customer Name"},
  };
  for (const auto& c : cases) {
    // An end of -1 selects up to the end of the text, so the case 0 to -1 yields everything but
    // the trailing blanks.
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    // Without a slot nothing is cached for the caller, who has just the result to free.
    char* selected = kvostr_get_edit_sel(edit, nullptr);
    if (c.selected)
      EXPECT_STREQ(selected, c.selected) << c.start << "-" << c.end;
    else
      EXPECT_EQ(selected, nullptr) << c.start << "-" << c.end;
    mem_free(selected);
  }
  // A slot that already holds a text is taken as the control's text.
  char* slot = kvostr_dup("Supplier Code");
  // The edit still holds "Customer Name", yet its offsets 0 to 8 are applied to the slot's text
  // and give "Supplier". A caller that changes the control must therefore free and clear the slot,
  // or it gets a selection from the old text.
  SendMessage(edit, EM_SETSEL, 0, 8);
  char* selected = kvostr_get_edit_sel(edit, &slot);
  EXPECT_STREQ(selected, "Supplier");
  mem_free(selected);
  mem_free(slot);
}

// ---- In a dialog run through the automation layer ----

constexpr int kTextDialog = 61701;
constexpr int kNameEdit = 101;
constexpr int kNotes = 102;
// The numbers must not clash with other string resources. 999999 is left out of the table because
// the tests use it as the missing one.
const ResString kTextRows[] = {{990201, "Entity name"}, {990202, "Rename Entity"}};
// Nothing refers to this object again: constructing it is what lets the resource functions find
// the rows by number.
const ResStringTable kTextTable(kTextRows, std::size(kTextRows));

// Ends the dialog with the id of the button, so run() returns IDOK or IDCANCEL. TRUE for
// WM_INITDIALOG leaves the initial focus to the dialog manager.
INT_PTR text_dialog_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dlg, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

class DialogText : public testing::Test {
 protected:
  void SetUp() override {
    // Static because the template passed on below holds a pointer to the array, which must stay
    // valid after SetUp returns, when the dialog is created.
    static const ResDlgItem items[] = {
        {"STATIC", "&Name:", -1, SS_LEFT, 7, 9, 30, 8},
        {"EDIT", "", kNameEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 7, 120, 12},
        {"EDIT", "", kNotes, ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_TABSTOP, 40, 24, 120,
         40},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 70, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 96, 70, 50, 14},
    };
    ASSERT_TRUE(res_add_dialog({kTextDialog, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                                0, 170, 90, "Text", items, std::size(items)}));
  }
  // Modal: it returns only after the dialog has ended. The handler must therefore be registered
  // first and must press a button itself.
  INT_PTR run() {
    return DialogBoxParam(nullptr, MAKEINTRESOURCE(kTextDialog), nullptr, &text_dialog_proc, 0);
  }
};

TEST_F(DialogText, ResourceTextsSetItemsAndCaption) {
  // The dialog and its controls are gone once run() returns, so the handler saves what it reads in
  // these locals. Capturing them by reference works because run() is called in the same scope.
  std::string caption, name, kept;
  // Starting at -1 tells a handler that never ran from a call that returned 0.
  int missing_item = -1, missing_window = -1;
  ui::on_dialog(kTextDialog, [&](HWND dlg) {
    EXPECT_EQ(kvostr_set_dlg_item_text_rc(dlg, kNameEdit, 990201), 1);
    EXPECT_EQ(kvostr_set_window_text_rc(dlg, 990202), 1);
    // Gives the control a text first, so the failed call has something it could wrongly clear.
    SetDlgItemText(dlg, kNotes, "kept");
    missing_item = kvostr_set_dlg_item_text_rc(dlg, kNotes, 999999);
    missing_window = kvostr_set_window_text_rc(dlg, 999999);
    char text[64];
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    GetDlgItemText(dlg, kNameEdit, text, sizeof text);
    name = text;
    GetDlgItemText(dlg, kNotes, text, sizeof text);
    kept = text;
    // Ends the modal loop; without it run() would not come back.
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(run(), IDOK);
  EXPECT_EQ(name, "Entity name");
  EXPECT_EQ(caption, "Rename Entity");
  EXPECT_EQ(missing_item, 0);
  EXPECT_EQ(missing_window, 0);
  EXPECT_EQ(kept, "kept") << "a missing resource changes nothing";
  // The automation layer noted the caption before the handler ran, so it is the template's "Text"
  // and not the later "Rename Entity".
  EXPECT_EQ(ui::shown_dialogs().at(0).caption, "Text");
}

TEST_F(DialogText, TypedTextsAndSelectionsReadBack) {
  std::string typed, selected, notes;
  // Both flags start at the opposite of the expected value, so a handler that never runs fails the
  // test.
  bool empty_is_null = false, empty_selection_fetched = true;
  ui::on_dialog(kTextDialog, [&](HWND dlg) {
    hstring none = kvostr_get_dlg_item_text(dlg, kNotes, WM_GETTEXTLENGTH, WM_GETTEXT, 0);
    empty_is_null = none == nullptr;
    ui::type_text(dlg, kNameEdit, "Order Line  ");
    // The multiline edit stores a line break as two characters, so these 9 typed characters read
    // back as 10, with "\r\n" in the middle.
    ui::type_text(dlg, kNotes, "two\nlines");
    hstring text = kvostr_get_dlg_item_text(dlg, kNameEdit, WM_GETTEXTLENGTH, WM_GETTEXT, 0);
    // A std::string must not be built from null, so a missing text becomes a visible marker.
    typed = text ? text : "(null)";
    mem_free(text);
    text = kvostr_get_dlg_item_text(dlg, kNotes, WM_GETTEXTLENGTH, WM_GETTEXT, 0);
    notes = text ? text : "(null)";
    mem_free(text);
    HWND name = GetDlgItem(dlg, kNameEdit);
    char* slot = nullptr;
    SendMessage(name, EM_SETSEL, 2, 2);
    // Nothing is selected, so the result is null and freeing it does nothing; the slot stays null
    // and can serve the next call.
    mem_free(kvostr_get_edit_sel(name, &slot));
    empty_selection_fetched = slot != nullptr;
    // In "Order Line" the offsets 6 to 10 cover "Line", and the typed trailing blanks lie beyond
    // them.
    SendMessage(name, EM_SETSEL, 6, 10);
    char* sel = kvostr_get_edit_sel(name, &slot);
    selected = sel ? sel : "(null)";
    mem_free(sel);
    mem_free(slot);
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(run(), IDOK);
  EXPECT_TRUE(empty_is_null);
  EXPECT_EQ(typed, "Order Line");
  EXPECT_EQ(notes, "two\r\nlines");
  EXPECT_FALSE(empty_selection_fetched);
  EXPECT_EQ(selected, "Line");
}

}  // namespace
