/*
 * Checks how copied key attributes react when a relationship changes its kind, its null option or
 * its role names. Most tests build a small graph of entities in which Rel passes the parent's keys
 * down as copies, change the relationship record, call the update function and compare the
 * attribute lists. The role name tests go through a table: SetupRolename fills it, a row is
 * edited, and reled_fk_update_child carries the edit back to the entities. The last group drives
 * the same kind of table through real list and edit controls.
 */
#include "model/att_rekey.h"

#include "foundation/uds.h"
#include "kelvo/model.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "model/property_sets.h"
#include "model/role_names.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using Rekeying = ModelTest;

// Demoting the copies in b moves k1 and k2 out of the key, behind own but ahead of note, still in
// their old order. As non-key attributes they no longer pass through bc, so c is left with own
// alone.
TEST_F(Rekeying, IdentifyingMadeNonIdentifyingKeepsTheOrderAndDropsTheCopiesBelow) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "k1");
  Att(a, "k2");
  Att(b, "own");
  Att(b, "note", KEY_NON_KEY);
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  RelationshipRecord* bc = Rel(REL_IDENTIFYING, b, c);
  // k1, k2 and own arrive here; note is not a key and stays in b.
  ASSERT_EQ(AttCount(c), 3);
  ab->kind = REL_NON_IDENTIFYING;
  att_change_fk_type(b, ab->id, KEY_NON_KEY);
  EXPECT_EQ(Describe(b), (std::vector<std::string>{"own - 0", "k1 " + Rid(ab) + " 100",
                                                   "k2 " + Rid(ab) + " 100", "note - 100"}));
  EXPECT_EQ(Describe(c), (std::vector<std::string>{"own " + Rid(bc) + " 0"}));
}

TEST_F(Rekeying, NonIdentifyingMadeIdentifyingNumbersThePromotedCopies) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "k1");
  Att(a, "k2");
  Att(a, "k3");
  RelationshipRecord* ab = Rel(REL_NON_IDENTIFYING, a, b);
  RelationshipRecord* bc = Rel(REL_IDENTIFYING, b, c);
  // The copies in b are still non-key, so bc has nothing to pass on.
  ASSERT_EQ(AttCount(c), 0);
  ab->kind = REL_IDENTIFYING;
  std::vector<int> positions;
  att_change_fk_type(b, ab->id, KEY_PRIMARY);
  // Positions are collected in list order, so 0, 1, 2 shows that the numbering and the links
  // agree.
  for (AttributeRecord* x = EntFirstAtt(b); x; x = x->next) positions.push_back(x->logical_pos);
  std::string p = Rid(ab);
  EXPECT_EQ(Describe(b),
            (std::vector<std::string>{"k1 " + p + " 0", "k2 " + p + " 0", "k3 " + p + " 0"}));
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
  // A copy's path grows by one relationship id per step, here ab and then bc.
  std::string q = p + Rid(bc);
  EXPECT_EQ(Describe(c),
            (std::vector<std::string>{"k1 " + q + " 0", "k2 " + q + " 0", "k3 " + q + " 0"}));
}

// Parent and child are the same entity, so the copy sits beside its own source and is told apart
// by its path. Asking for KEY_PRIMARY must leave it non-key.
TEST_F(Rekeying, CopyThroughARecursiveRelationshipIsNotPromoted) {
  EntityRecord* a = Entity("A");
  Att(a, "id");
  RelationshipRecord* self = Rel(REL_NON_IDENTIFYING, a, a);
  AttributeRecord* copy = nullptr;
  for (AttributeRecord* x = EntFirstAtt(a); x; x = x->next)
    if (Path(x) == Rid(self)) copy = x;
  ASSERT_NE(copy, nullptr);
  att_change_fk_type(a, self->id, KEY_PRIMARY);
  EXPECT_EQ(copy->key_kind, KEY_NON_KEY);
}

TEST_F(Rekeying, NoNullsMakesTheCopiesNotNull) {
  SetWindowProp(window, WP_DEFAULT_NULL_OPTION, 0);
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "id");
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, a, b);
  // This pointer is read again after both calls, so the copy has to be updated in place, not
  // replaced.
  AttributeRecord* copy = EntFirstAtt(b);
  EXPECT_EQ(AttGetNullOption(copy, 170), 0);
  r->null_option = NULLS_NOT_ALLOWED;
  att_change_fk_nonull(b, r->id);
  EXPECT_EQ(AttGetNullOption(copy, 170), 1);
  r->null_option = NULLS_ALLOWED;
  att_change_fk_nonull(b, r->id);
  EXPECT_EQ(AttGetNullOption(copy, 170), 0);
}

using RoleNames = ModelTest;

// Gives one "role base" string per filled slot, with a dash for a null value. Slots without a row
// are skipped.
std::vector<std::string> Rows(UdsTable* t) {
  std::vector<std::string> out;
  for (int i = 0; i < uds_get_nslots(t); ++i) {
    UdsRow row = uds_row_by_index(t, i);
    if (!row) continue;
    auto role = reinterpret_cast<const char*>(uds_row_val(ROLE_COL_NAME, row));
    auto base = reinterpret_cast<const char*>(uds_row_val(ROLE_COL_BASE, row));
    out.push_back(std::string(role ? role : "-") + " " + (base ? base : "-"));
  }
  return out;
}

TEST_F(RoleNames, TableListsTheForeignKeysAndAppliesEditedNamesDownTheTree) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "id");
  Att(a, "no");
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  UdsTable* table = SetupRolename(ab);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"- id", "- no"}));
  EXPECT_EQ(reled_fk_update_child(ab, table), 0);  // nothing edited
  udsrow_set_string_col_str(kvoUdsNthRow(table, 0), ROLE_COL_NAME, "owner_id");
  EXPECT_EQ(reled_fk_update_child(ab, table), 1);
  EXPECT_NE(Find(b, "owner_id"), nullptr);
  EXPECT_NE(Find(c, "owner_id"), nullptr);
  // Building the table afresh makes the next listing come from the model, not from the row edited
  // above.
  uds_delete(table);
  table = SetupRolename(ab);
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"owner_id id", "- no"}));
  // An emptied role name gives the copies their inherited name again.
  udsrow_set_string_col_str(kvoUdsNthRow(table, 0), ROLE_COL_NAME, "");
  EXPECT_EQ(reled_fk_update_child(ab, table), 1);
  EXPECT_NE(Find(b, "id"), nullptr);
  uds_delete(table);
}

// The controls and the table are kept parallel: list entry n stands for table row n.
class RoleEdit : public RoleNames {
 protected:
  void SetUp() override {
    RoleNames::SetUp();
    dialog = CreateWindowEx(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    list = CreateWindowEx(0, "LISTBOX", "", WS_CHILD, 0, 0, 10, 10, dialog,
                          reinterpret_cast<HMENU>(kList), nullptr, nullptr);
    // For a child window the menu argument carries the control id.
    edit = CreateWindowEx(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, dialog,
                          reinterpret_cast<HMENU>(kEdit), nullptr, nullptr);
    table = uds_create();
    uds_add_col(table, UDS_STRING, nullptr, 510, nullptr, 0);
    uds_add_col(table, UDS_STRING, nullptr, 30, nullptr, 0);
    uds_add_col(table, UDS_HANDLE, nullptr, 0, nullptr, 0);
    // Row 0 starts with a role name and row 1 with none. The cast gives both list elements one
    // type, which the braced list needs.
    for (const char* role : {"boss", static_cast<const char*>(nullptr)}) {
      UdsRow row = uds_append_new_row(table);
      if (role) udsrow_set_string_col_str(row, ROLE_COL_NAME, role);
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    }
  }
  void TearDown() override {
    uds_delete(table);
    // Destroying the parent also destroys the list and edit controls.
    DestroyWindow(dialog);
    RoleNames::TearDown();
  }
  std::string EditText() {
    char text[64] = "";
    GetWindowText(edit, text, sizeof text);
    return text;
  }
  std::string Role(int n) {
    auto role = reinterpret_cast<const char*>(uds_row_val(ROLE_COL_NAME, kvoUdsNthRow(table, n)));
    return role ? role : "<none>";
  }
  static constexpr int kList = 101, kEdit = 102;
  HWND dialog, list, edit;
  UdsTable* table;
};

TEST_F(RoleEdit, SelectingARowShowsItsRoleName) {
  EXPECT_EQ(RoleEditFKSelect(dialog, kList, kEdit, table, 0), kvoUdsNthRow(table, 0));
  EXPECT_EQ(EditText(), "boss");
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(RoleEditFKSelect(dialog, kList, kEdit, table, 1), kvoUdsNthRow(table, 1));
  EXPECT_EQ(EditText(), "");
  // The edit is already empty after row 1, so text is put in to prove that selecting -1 clears it.
  SetWindowText(edit, "left over");
  EXPECT_EQ(RoleEditFKSelect(dialog, kList, kEdit, table, -1), nullptr);
  EXPECT_EQ(EditText(), "");
}

// The cases share one table and run in order, so each expects what the earlier ones stored:
// "deputy" from the third case is still in row 1 at the end. The result is the row index after a
// change, -1 when nothing changes and -2 for a refused name. Trailing blanks do not count as a
// change.
TEST_F(RoleEdit, UpdateStoresAValidChangedNameInTheSelectedRow) {
  struct Case {
    const char* label;
    int selection;
    const char* typed;
    int result;
    std::string row0, row1;
  } cases[] = {
      {"no selection changes nothing", -1, "chief", -1, "boss", "<none>"},
      {"the same text is no change", 0, "boss  ", -1, "boss", "<none>"},
      {"a new text goes to the selected row", 1, "deputy", 1, "boss", "deputy"},
      {"an empty edit clears the role name", 0, "", 0, "<none>", "deputy"},
      {"a name with a dot is refused", 1, "a.b", -2, "<none>", "deputy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // An index of -1 removes the selection from the list.
    SendMessage(list, LB_SETCURSEL, c.selection, 0);
    SetWindowText(edit, c.typed);
    EXPECT_EQ(RoleEditUpdateRolename(dialog, kList, kEdit, table), c.result);
    EXPECT_EQ(Role(0), c.row0);
    EXPECT_EQ(Role(1), c.row1);
  }
}

}  // namespace
}  // namespace model_test
