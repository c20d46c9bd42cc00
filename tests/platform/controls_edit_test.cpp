// The EDIT class: notifications and their order, the text limit, the selection, one undo
// step, styles that filter typing, line calls of multi-line edits and the clipboard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls_test_support.h"
#include "kelvo/win_clipboard.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;
using testing::IsEmpty;

// Drives edit controls with window messages and compares the text, the selection and the
// notifications that reach the parent. The helpers turn strings into WM_CHAR messages and read the
// state back, while the base fixture's parent window logs WM_COMMAND in one shared list. make()
// empties that list after creating a control, so a test that needs several controls makes them
// before acting, or clears the list itself. Steps within a test build on each other, as caret,
// undo step and clipboard carry over.
class Edit : public ControlTest {
 protected:
  std::string text(HWND e) {
    // GetWindowText cuts the text to the buffer, so at most 511 characters can be compared.
    char buffer[512];
    GetWindowText(e, buffer, sizeof buffer);
    return buffer;
  }
  void type(HWND e, const std::string& s) {
    // The loop variable is unsigned because a plain char such as '\xe9' can be negative and would
    // widen to a huge WPARAM instead of 0xE9.
    for (unsigned char c : s) SendMessage(e, WM_CHAR, c, 1);
  }
  std::pair<int, int> sel(HWND e) {
    // Both start at 99, so a message that writes nothing shows up as 99 instead of passing for a
    // caret at 0.
    DWORD a = 99, b = 99;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {static_cast<int>(a), static_cast<int>(b)};
  }
};

TEST_F(Edit, TypingSendsUpdateThenChangePerCharacter) {
  HWND e = make("EDIT", ES_AUTOHSCROLL, "", 5);
  type(e, "ab");
  EXPECT_THAT(commands(), ElementsAre(cmd(5, EN_UPDATE), cmd(5, EN_CHANGE), cmd(5, EN_UPDATE),
                                      cmd(5, EN_CHANGE)));
  EXPECT_EQ(text(e), "ab");
  EXPECT_EQ(sel(e), std::make_pair(2, 2));
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(Edit, SetTextNotifiesOnlyASingleLineEdit) {
  HWND single = make("EDIT", 0, "", 5);
  HWND multi = make("EDIT", ES_MULTILINE, "", 6);
  SetWindowText(single, "x");
  SetWindowText(multi, "y");
  // The multi-line edit, id 6, took its text without a notification, so only the pair from id 5 is
  // in the log.
  EXPECT_THAT(commands(), ElementsAre(cmd(5, EN_UPDATE), cmd(5, EN_CHANGE)));
  EXPECT_EQ(text(multi), "y");
  // Text set by the program leaves the modify flag clear, whereas typing sets it.
  EXPECT_EQ(SendMessage(single, EM_GETMODIFY, 0, 0), FALSE);
}

TEST_F(Edit, TextLimitCutsInputAndReportsMaxText) {
  struct Case {
    const char* name;
    UINT limit;
    const char* initial;
    int op;  // 0 typing, 1 EM_REPLACESEL at the end, 2 WM_SETTEXT
    const char* input;
    const char* expected;
    std::vector<Note> notes;
  } cases[] = {
      {"typing stops at the limit",
       3,
       "",
       0,
       "abcd",
       "abc",
       {cmd(5, EN_UPDATE), cmd(5, EN_CHANGE), cmd(5, EN_UPDATE), cmd(5, EN_CHANGE),
        cmd(5, EN_UPDATE), cmd(5, EN_CHANGE), cmd(5, EN_MAXTEXT)}},
      {"a replacement is cut to fit",
       3,
       "ab",
       1,
       "xyz",
       "abx",
       {cmd(5, EN_MAXTEXT), cmd(5, EN_UPDATE), cmd(5, EN_CHANGE)}},
      {"nothing fits", 2, "ab", 1, "x", "ab", {cmd(5, EN_MAXTEXT)}},
      {"set text ignores the limit",
       3,
       "",
       2,
       "abcdef",
       "abcdef",
       {cmd(5, EN_UPDATE), cmd(5, EN_CHANGE)}},
  };
  // The order of EN_MAXTEXT depends on the input. Typing "abcd" with limit 3 stores three
  // characters, each with its pair, and reports at the fourth. Replacing at the end of "ab" has
  // room for one character, so the report comes first and then "x" goes in with one pair.
  for (const auto& c : cases) {
    HWND e = make("EDIT", ES_AUTOHSCROLL, c.initial, 5);
    SendMessage(e, EM_LIMITTEXT, c.limit, 0);
    // 0xFFFF lies past the end of the text, so both ends are clamped to its length and the caret
    // stands after the last character.
    SendMessage(e, EM_SETSEL, 0xFFFF, 0xFFFF);
    // Cleared after the setup, so that the comparison sees nothing but what the operation under
    // test sends.
    notes().clear();
    if (c.op == 0)
      type(e, c.input);
    else if (c.op == 1)
      SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.input));
    else
      SetWindowText(e, c.input);
    EXPECT_EQ(text(e), c.expected) << c.name;
    EXPECT_EQ(commands(), c.notes) << c.name << " " << describe(commands());
    DestroyWindow(e);
  }
}

TEST_F(Edit, LimitDefaultsAndZero) {
  HWND single = make("EDIT", 0);
  HWND multi = make("EDIT", ES_MULTILINE);
  EXPECT_EQ(SendMessage(single, EM_GETLIMITTEXT, 0, 0), 30000);
  // Zero does not forbid input: it asks for the largest limit, which differs between single-line
  // and multi-line edits.
  SendMessage(single, EM_LIMITTEXT, 0, 0);
  SendMessage(multi, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessage(single, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  // The cast keeps the low 32 bits, so the check holds whether the result comes back as -1 or as
  // 4294967295.
  EXPECT_EQ(static_cast<UINT>(SendMessage(multi, EM_GETLIMITTEXT, 0, 0)), 0xFFFFFFFFu);
}

TEST_F(Edit, SelectionFollowsTheWindowsRules) {
  struct Case {
    int start, end;
    std::pair<int, int> expected;
  } cases[] = {
      {1, 3, {1, 3}},     {3, 1, {1, 3}},  {0, -1, {0, 6}}, {2, 100, {2, 6}},
      {100, 100, {6, 6}}, {-1, 0, {4, 4}},  // deselects, keeping the caret (4 after the previous
                                            // case)
  };
  HWND e = make("EDIT", 0, "abcdef", 5);
  for (const auto& c : cases) {
    // A start of -1 needs a selection to drop, so 2 to 4 is set first; dropping it leaves both
    // ends at 4.
    if (c.start == -1) SendMessage(e, EM_SETSEL, 2, 4);
    SendMessage(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    EXPECT_EQ(sel(e), c.expected) << c.start << "," << c.end;
  }
  // Without pointers the answer is packed in the result, start in the low word and end in the high
  // word. The last case of the loop left 4 and 4.
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELRESULT(4, 4));
  SendMessage(e, EM_SETSEL, 1, 3);
  // "XY" replaces "bc", characters 1 and 2, and the caret lands behind the new text at 1 + 2 = 3.
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XY"));
  EXPECT_EQ(text(e), "aXYdef");
  EXPECT_EQ(sel(e), std::make_pair(3, 3));
}

TEST_F(Edit, OneUndoStepTogglesAndSetTextEmptiesIt) {
  HWND e = make("EDIT", 0, "", 5);
  EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), FALSE);
  type(e, "abc");
  EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), TRUE);
  notes().clear();
  EXPECT_EQ(SendMessage(e, EM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(text(e), "");  // the typing was one step
  EXPECT_THAT(commands(), ElementsAre(cmd(5, EN_UPDATE), cmd(5, EN_CHANGE)));
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(text(e), "abc");  // undoing the undo
  // FALSE asks for a replacement that cannot be undone. It also drops the step left by the undo
  // above, as that step no longer fits the changed text.
  SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
  EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), FALSE);
  // Typing creates a new undo step, so there is one for SetWindowText to discard.
  type(e, "d");
  SetWindowText(e, "new");
  EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(e, EM_UNDO, 0, 0), FALSE);
  EXPECT_EQ(text(e), "new");
}

TEST_F(Edit, StylesFilterWhatTypingDoes) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* expected;
  } cases[] = {
      {ES_NUMBER, "1a2-3", "123"},
      {ES_UPPERCASE, "abc\xe9", "ABC\xc9"},
      {ES_LOWERCASE, "ABc\xc9", "abc\xe9"},
      {ES_READONLY, "abc", "old"},
      {0, "ab\bc", "ac"},
      {0, "a\tb\r", "ab"},
      {ES_MULTILINE, "a\rb\tc", "a\r\nb\tc"},
  };
  // Bytes above 0x7F change case as well, so \xe9 becomes \xc9. Enter and tab are dropped by a
  // single-line edit, while a multi-line edit stores Enter as "\r\n" and keeps the tab.
  for (const auto& c : cases) {
    // The read-only edit starts with text, so refused typing is told apart from text that was
    // lost.
    HWND e = make("EDIT", c.style, c.style == ES_READONLY ? "old" : "", 5);
    type(e, c.typed);
    EXPECT_EQ(text(e), c.expected) << c.style;
    DestroyWindow(e);
  }
  HWND e = make("EDIT", ES_READONLY, "old", 5);
  // The caret of a new edit is at 0, so the replacement goes in front of the old text.
  SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(text(e), "xold");  // the program may still change a read-only edit
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
  // With everything selected, the typed "y" replaces "xold" as a whole.
  SendMessage(e, EM_SETSEL, 0, -1);
  type(e, "y");
  EXPECT_EQ(text(e), "y");
}

TEST_F(Edit, BackspaceRemovesALineBreakAsOneCharacter) {
  HWND e = make("EDIT", ES_MULTILINE, "a\r\nb", 5);
  // Offset 3 is just behind the break: "a" is 0, "\r" is 1 and "\n" is 2. Removing a single byte
  // would leave a stray "\r".
  SendMessage(e, EM_SETSEL, 3, 3);
  SendMessage(e, WM_CHAR, '\b', 1);
  EXPECT_EQ(text(e), "ab");
  SendMessage(e, EM_SETSEL, 0, 1);
  SendMessage(e, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(text(e), "b");
}

TEST_F(Edit, LinesOfAMultiLineEdit) {
  // Line starts count both characters of a break: 5 + 2 = 7, then 7 + 11 + 2 = 20, and the empty
  // line adds 2 more for 22.
  HWND e = make("EDIT", ES_MULTILINE, "first\r\nsecond line\r\n\r\nlast", 5);
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
  struct Case {
    int line;
    int index;
    int length;
    const char* text;
  } cases[] = {{0, 0, 5, "first"}, {1, 7, 11, "second line"}, {2, 20, 0, ""}, {3, 22, 4, "last"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, c.line, 0), c.index) << c.line;
    // EM_LINELENGTH takes a character index, not a line number, hence c.index here and c.line in
    // the calls around it.
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, c.index, 0), c.length) << c.line;
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, c.index, 0), c.line) << c.line;
    // EM_GETLINE reads the room from the first word of the buffer, so the size must be stored
    // before the call. The call adds no terminator, which is why the text is built from the
    // returned length.
    char buffer[32] = {};
    *reinterpret_cast<WORD*>(buffer) = sizeof buffer - 1;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, c.line, reinterpret_cast<LPARAM>(buffer)), c.length);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(c.length)), c.text);
  }
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 4, 0), -1);
  HWND single = make("EDIT", 0, "one line", 6);
  EXPECT_EQ(SendMessage(single, EM_GETLINECOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(single, EM_LINELENGTH, 0, 0), 8);
}

TEST_F(Edit, FocusNotificationsAndDialogCodes) {
  HWND a = make("EDIT", 0, "", 5);
  HWND b = make("EDIT", ES_MULTILINE | ES_WANTRETURN, "", 6);
  SetFocus(a);
  SetFocus(b);
  // The edit that loses the focus reports before the one that gains it.
  EXPECT_THAT(commands(),
              ElementsAre(cmd(5, EN_SETFOCUS), cmd(5, EN_KILLFOCUS), cmd(6, EN_SETFOCUS)));
  EXPECT_EQ(SendMessage(a, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0),
            DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS);
}

TEST_F(Edit, CutCopyAndPasteGoThroughTheClipboard) {
  HWND a = make("EDIT", 0, "hello world", 5);
  HWND b = make("EDIT", 0, "", 6);
  HWND secret = make("EDIT", ES_PASSWORD, "pw", 7);
  SendMessage(a, EM_SETSEL, 0, 5);
  SendMessage(a, WM_COPY, 0, 0);
  SendMessage(b, WM_PASTE, 0, 0);
  EXPECT_EQ(text(b), "hello");
  // Selects " world" with its leading space; the cut moves it to the clipboard and leaves "hello".
  SendMessage(a, EM_SETSEL, 5, -1);
  SendMessage(a, WM_CUT, 0, 0);
  EXPECT_EQ(text(a), "hello");
  // The first paste left the caret behind "hello", so this one appends.
  SendMessage(b, WM_PASTE, 0, 0);
  EXPECT_EQ(text(b), "hello world");
  SendMessage(secret, EM_SETSEL, 0, -1);
  SendMessage(secret, WM_COPY, 0, 0);  // a password is never copied
  // The clipboard still holds " world" from the cut. Pasting it over the whole text shows that the
  // refused copy did not replace it.
  SendMessage(b, EM_SETSEL, 0, -1);
  SendMessage(b, WM_PASTE, 0, 0);
  EXPECT_EQ(text(b), " world");
  // A single-line edit takes the first line of a pasted text.
  HWND multi = make("EDIT", ES_MULTILINE, "one\r\ntwo", 8);
  SendMessage(multi, EM_SETSEL, 0, -1);
  SendMessage(multi, WM_COPY, 0, 0);
  SetWindowText(b, "");
  SendMessage(b, WM_PASTE, 0, 0);
  EXPECT_EQ(text(b), "one");
  // The messages must close the clipboard again, or other windows could not open it.
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
}

}  // namespace
