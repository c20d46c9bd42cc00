// The index editor's operations over a dialog holding the controls they name: an inversion
// entry made unique takes the next alternate-key code and the higher inversion entries close
// up with their members, the name box keeps the buttons in step, SIZE ROWS accepts 1 to
// 65535 only, and NetWare SQL sort texts are quoted.
#include <string>

#include "indexes/index_fixture.h"
#include "kelvo/automation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace index_test {
namespace {

// The operations under test reach their controls through a window handle and control ids, so a
// plain STATIC window with child controls can stand for the editor's dialog. An operation that
// uses a further control needs that id added in SetUp.
class IndexEditorTest : public IndexTest {
 protected:
  // ORDERS: PK A; IE1 on C, IE2 on D, IE3 on E.
  void SetUp() override {
    IndexTest::SetUp();
    table = Entity("ORDERS");
    Att(table, "A");
    const char* codes[] = {"IE1", "IE2", "IE3"};
    const char* names[] = {"C", "D", "E"};
    for (int i = 0; i < 3; ++i)
      kvoAltKeyEA(window, codes[i], table, Att(table, names[i], KEY_NON_KEY), 1);
    // The three inversion entries get their rows here, so tests can look them up at once.
    ASSERT_EQ(TableHasIndexes(table), 1);
    // The window has neither a parent nor WS_VISIBLE, so nothing appears on the screen while the
    // tests run.
    dialog = CreateWindowEx(0, "STATIC", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // 562 is the list of indexes. Of the boxes used below, 569 asks for foreign keys, 659 is
    // unique, 664 is descending, 675 holds SIZE ROWS and 682 the sort text.
    Child("LISTBOX", 562);
    for (int id : {564, 675, 682}) Child("EDIT", id);
    for (int id : {569, 659, 660, 661, 664}) Child("BUTTON", id, BS_AUTOCHECKBOX);
    for (int id : {10006, 10021, 10035, 10037}) Child("BUTTON", id, BS_PUSHBUTTON);
  }
  void TearDown() override {
    // Destroying the parent window destroys its child controls too, so their handles are not kept.
    DestroyWindow(dialog);
    IndexTest::TearDown();
  }
  void Child(const char* cls, int id, DWORD style = 0) {
    // For a child window the menu argument carries the control id, hence the cast; GetDlgItem
    // finds the control by it.
    CreateWindowEx(0, cls, "", WS_CHILD | style, 0, 0, 10, 10, dialog,
                   reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
  std::string Text(int id) {
    // Starts out empty, so a control that can't be read gives an empty string. Text beyond 127
    // characters would be cut off.
    char text[128] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }
  EntityRecord* table = nullptr;
  HWND dialog = nullptr;
};

TEST_F(IndexEditorTest, AnInversionEntryMadeUniqueBecomesAnAlternateKeyAndTheOthersCloseUp) {
  UdsTable* indexes = EntIndexTable(table);
  UdsTable* members = EntIndexMemberTable(table);
  UdsRow ie2 = Row(table, "IE2");
  ASSERT_NE(ie2, nullptr);
  UdsTable* selection = index_prop_get_index_mems(ie2, nullptr, members);
  ASSERT_NE(selection, nullptr);
  entindex_update_unique(ie2, dialog, table, 1, indexes, selection, members);
  // Only the shell of the selection is freed. The member rows stay in the entity's member table,
  // which is why D is still listed below.
  uds_free_shell(selection);
  // The row is changed in place, so the pointer taken before the update now carries the new code.
  EXPECT_EQ(Str(IndexCode(ie2)), "AK1");
  EXPECT_EQ(Str(uds_GetText(IX_UNIQUE, ie2)), "YES");
  // No alternate key exists yet, so the next code is AK1. IE1 lies below the vacated number and
  // stays; IE3 moves down to IE2 and takes its member E along. The new AK1 keeps the place its row
  // had in the table.
  std::vector<std::string> expected = {"PK: A 1", "IE1: C 1", "AK1: D 1", "IE2: E 1"};
  EXPECT_EQ(Indexes(table), expected);

  // Key indexes keep their kind; without an index only the box follows.
  UdsRow pk = Row(table, "PK");
  entindex_update_unique(pk, dialog, table, 0, indexes, nullptr, members);
  EXPECT_EQ(Str(IndexCode(pk)), "PK");
  entindex_update_unique(nullptr, dialog, table, 1, indexes, nullptr, members);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 659), BST_CHECKED);
}

TEST_F(IndexEditorTest, TheNameBoxKeepsTheButtonsInStep) {
  struct Case {
    const char* label;
    const char* name;  // stored on the selected index
    int selection;     // in the list box: 0 the primary key's, 1 IE1
    bool named;
    bool not_key;
  } cases[] = {
      {"no name", nullptr, 1, false, true},
      {"a blank name", "   ", 1, false, true},
      {"a name", "ORD_C", 1, true, true},
      {"the primary key's index", "ORD_PK", 0, true, false},
  };
  HWND list = GetDlgItem(dialog, 562);
  // Four entries, one for each index of ORDERS. Only the selected position matters to the cases,
  // so the text can be the same.
  for (int i = 0; i < 4; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(c.selection), 0);
    UdsRow index = Row(table, c.selection == 0 ? "PK" : "IE1");
    // All cases share the rows, so a null name is stored as well: it clears what was there.
    udsrow_set_string_col(index, IX_NAME, c.name ? kvostr_dup(c.name) : nullptr);
    entindex_display_index_name(dialog, index, table);
    // 10006 needs a name and 10021 the lack of one, so exactly one of them is enabled. 10037 needs
    // a name and an index other than the primary key's; 659 needs only the latter. A named primary
    // key therefore enables 10006 alone.
    EXPECT_EQ(Enabled(10006), c.named);
    EXPECT_EQ(Enabled(10021), !c.named);
    EXPECT_EQ(Enabled(10037), c.named && c.not_key);
    EXPECT_EQ(Enabled(659), c.not_key);
  }
}

TEST_F(IndexEditorTest, SizeRowsTakesOneTo65535AndOtherwiseOneHundred) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"1", "1"},       {"65535", "65535"}, {"0", "100"},
      {"65536", "100"}, {"many", "100"},    {"-5", "100"},
  };
  UdsRow ie1 = Row(table, "IE1");
  ie1[IX_CLUSTERED] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetDlgItemText(dialog, 675, c.typed);
    // Reads box 675, stores the value in the index's physical properties and writes it back to the
    // box. Typing 65536 thus leaves 100 in both places.
    entindex_set_size_rows(dialog, ie1);
    EXPECT_EQ(Take(IndexPPGetSizeRows(IndexGetPhysProps(ie1))), c.stored);
    EXPECT_EQ(Text(675), c.stored);
  }
  // SQLBase shows it; another target leaves the box alone.
  SetDlgItemText(dialog, 675, "kept");
  entindex_display_size_rows(dialog, ie1, DBMS_ORACLE);
  EXPECT_EQ(Text(675), "kept");
  entindex_display_size_rows(dialog, ie1, DBMS_SQLBASE);
  EXPECT_EQ(Text(675), "100");  // what the last entry stored
}

TEST_F(IndexEditorTest, NetWareSortTextsAreQuotedAndOthersCheckTheirBoxes) {
  UdsTable* members = EntIndexMemberTable(table);
  UdsRow member = uds_row_by_index(members, 0);
  ASSERT_NE(member, nullptr);
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"ABC", "\"ABC\""}, {"\"XY\"", "\"XY\""}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetDlgItemText(dialog, 682, c.typed);
    // With a null sort text the text is read from the edit box. ABC gets quotes, a text already in
    // quotes gets no second pair, and an empty one stays empty instead of becoming a pair of
    // quotes.
    index_mem_set_asc_desc(dialog, 682, 0, members, nullptr, member);
    EXPECT_EQ(Str(uds_GetText(IM_SORT, member)), c.stored);
  }
  index_mem_set_asc_desc(dialog, 664, 0, members, "DESC", member);
  EXPECT_EQ(Str(uds_GetText(IM_SORT, member)), "DESC");
  EXPECT_EQ(IsDlgButtonChecked(dialog, 664), BST_CHECKED);
  // The box is cleared by hand so that the check below shows it was set again from the DESC stored
  // on the member.
  CheckDlgButton(dialog, 664, BST_UNCHECKED);
  entindex_mem_update_asc_desc(dialog, member, members, DBMS_ORACLE);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 664), BST_CHECKED);
}

TEST_F(IndexEditorTest, TheListShowsTheIndexesOfTheLevelAndForeignKeysOnRequest) {
  EntityRecord* parent = Entity("PARENT");
  Att(parent, "P");
  Rel(REL_NON_IDENTIFYING, parent, table);
  // The relationship was added after SetUp derived the indexes, so they are derived again to get
  // the foreign key's row.
  ASSERT_EQ(TableHasIndexes(table), 1);
  Row(table, "IE1")[IX_FLAGS] |= IXF_LOGICAL_ONLY;
  Row(table, "IE2")[IX_FLAGS] |= IXF_PHYSICAL_ONLY;
  struct Case {
    const char* label;
    bool foreign_box;
    int logical;
    // The physical level hides the logical-only IE1 and leaves PK, IE2 and IE3; the foreign key's
    // index makes it 4. The logical level hides the physical-only IE2 instead and shows PK, IE1
    // and IE3.
    int shown;  // of PK, IE1, IE2, IE3 and the foreign key's index
  } cases[] = {
      {"physical level", false, 0, 3},
      {"physical level with foreign keys", true, 0, 4},
      {"logical level", false, 1, 3},
  };
  HWND list = GetDlgItem(dialog, 562);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CheckDlgButton(dialog, 569, c.foreign_box ? BST_CHECKED : BST_UNCHECKED);
    index_dlg_redraw_indexes(dialog, EntIndexTable(table), 0, DBMS_ORACLE, 1, c.logical);
    // The same list box is refilled in each case, so an exact count also shows that the former
    // entries were removed.
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), c.shown);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  }
}

}  // namespace
}  // namespace index_test
