// The page engine over the ORACLE-shaped definition: a page of edits, check boxes, radio
// buttons and a storage-object combo box named by the keyword table's control ids; shown
// from a property table, read back, clicked, and the host's object editor answered.
#include "dbms/epp_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epp_fixtures.h"
#include "kelvo/physical.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "model/entity_record.h"

namespace {

using epp_test::EppTest;
using epp_test::kOracle;

// Control ids: 1000 + the keyword index.
enum : int {
  kPctFree = 1000,
  kPctUsed = 1001,
  kTablespace = 1004,
  kRollback = 1025,
  // The choice is keyword 14 and its three radio buttons are keywords 15 to 17, so the entry a
  // read stores is the button's id less 1000: kRecycle, 1016, gives entry 16.
  kBufferPool = 1014,
  kKeep = 1015,
  kRecycle = 1016,
  kDefault = 1017,
  kNoSort = 1020,
};

// These live outside the fixture because host_proc is a plain window procedure with no way to
// reach the test object. SetUp resets them, so nothing carries over from one test to the next.
KvoDpoEditorRequest g_seen;
UdsRow g_host_choice = nullptr;
int g_host_slot = 0;
LRESULT g_host_answer = 1;
int g_requests = 0;

// Plays the host: on message 1030 it takes the request from lParam, records it, answers by writing
// one object into the slot the test chose, and returns the test's confirm or cancel value.
LRESULT host_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == 1030) {
    ++g_requests;
    auto* request = reinterpret_cast<KvoDpoEditorRequest*>(lp);
    // The copy must come before the next line changes the record; g_seen then holds what the
    // engine sent and not the host's answer.
    g_seen = *request;
    // Written even when g_host_answer is 0, so a cancelled edit still leaves a changed slot behind
    // and a test can tell whether the engine looks at the return value first.
    request->objects[g_host_slot] = g_host_choice;
    return g_host_answer;
  }
  return DefWindowProc(w, m, wp, lp);
}

// Builds a page by hand in place of a dialog template. The controls carry the ids the engine
// derives from the definition, and a property without a control here, such as PARTITION, has
// nowhere to be shown.
class EppPages : public EppTest {
 protected:
  void SetUp() override {
    EppTest::SetUp();
    // The popup has no owner and is never made visible. Checks, selections and the enabled state
    // can be read from hidden windows all the same.
    page = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_NE(page, nullptr);
    child("EDIT", kPctFree, ES_AUTOHSCROLL);
    child("ComboBox", kPctUsed, CBS_DROPDOWN);
    // The order matters to the tests: index 0 is the empty choice, 1 is "10" and 2 is "40".
    for (const char* item : {"", "10", "40"})
      SendDlgItemMessage(page, kPctUsed, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    child("ComboBox", kTablespace, CBS_DROPDOWNLIST);
    child("ComboBox", kRollback, CBS_DROPDOWNLIST);
    child("BUTTON", kBufferPool, BS_AUTOCHECKBOX);
    for (int id : {kKeep, kRecycle, kDefault}) child("BUTTON", id, BS_AUTORADIOBUTTON);
    child("BUTTON", kNoSort, BS_AUTO3STATE);
    g_seen = {};
    g_host_choice = nullptr;
    g_host_slot = 0;
    g_host_answer = 1;
    g_requests = 0;
    // From here messages to the host window reach host_proc. The former procedure is not kept;
    // what host_proc does not handle goes to DefWindowProc.
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&host_proc));
  }
  void TearDown() override {
    // Destroying the page destroys its child controls too, so they need no cleanup of their own.
    DestroyWindow(page);
    EppTest::TearDown();
  }
  // For a child window the menu argument carries the control id. The assertion needs a void
  // function, and its failure leaves only this helper: the calling test goes on.
  void child(const char* cls, int id, DWORD style) {
    ASSERT_NE(CreateWindowEx(0, cls, "", WS_CHILD | style, 0, 0, 100, 100, page,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr),
              nullptr);
  }
  // Gives an empty string for an empty control or one that is not there, since the buffer starts
  // empty. Longer texts are cut at 99 characters.
  std::string text(int id) {
    char buffer[100] = "";
    GetDlgItemText(page, id, buffer, sizeof buffer);
    return buffer;
  }
  bool enabled(int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
  // Adds a row and resolves it against the ORACLE definition at once. A rejected row fails the
  // test without stopping it, and the row is returned either way.
  UdsRow typed(UdsTable* t, const char* keyword, const char* value) {
    UdsRow row = untyped(t, keyword, value);
    EXPECT_TRUE(epp_row_resolve(t, row, DBMS_ORACLE, &kOracle)) << keyword;
    return row;
  }
  // Reads the selected object through the row pointer kept as item data. Index 0 is the "-- -- --"
  // item and CB_ERR is negative, so both give -1 before any pointer is followed.
  int32_t selected_id(int control) {
    LRESULT sel = SendDlgItemMessage(page, control, CB_GETCURSEL, 0, 0);
    if (sel <= 0) return -1;
    auto row = reinterpret_cast<UdsRow>(SendDlgItemMessage(page, control, CB_GETITEMDATA, sel, 0));
    return static_cast<int32_t>(row[DPO_COL_ID]);
  }
  HWND page = nullptr;
};

TEST_F(EppPages, ShowingAndReadingBackKeepsEveryRowAndMarksIt) {
  UdsRow users = kvoEppNewDpo(nullptr, objects(), "USERS", 0, 0);
  UdsTable* t = table();
  typed(t, "PCTFREE", "10");
  typed(t, "PCTUSED", "40");
  typed(t, "TABLESPACE", "USERS");
  typed(t, "NOSORT", nullptr);
  UdsRow pool = typed(t, "BUFFER_POOL", "KEEP");
  typed(t, "PARTITION", "BY RANGE");  // no control holds it
  UdsRow other = untyped(t, "PCTFREE", "5", DBMS_TERADATA);
  // Cleared here so that the check at the end can show the read left another system's row alone,
  // although it has the same keyword as an ORACLE row.
  other[EPP_COL_MARK] = 0;
  epp_init_ctrls(page, t, DBMS_ORACLE, &kOracle);
  EXPECT_EQ(text(kPctFree), "10");
  // Index 2 is the item "40"; the engine selects the matching item of the list.
  EXPECT_EQ(SendDlgItemMessage(page, kPctUsed, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(selected_id(kTablespace), users[DPO_COL_ID]);
  EXPECT_EQ(SendDlgItemMessage(page, kTablespace, CB_GETCOUNT, 0, 0), 2);  // "-- -- --" first
  EXPECT_EQ(IsDlgButtonChecked(page, kNoSort), 1u);
  EXPECT_EQ(IsDlgButtonChecked(page, kBufferPool), 1u);
  // The value KEEP resolved to entry 15, so button 1015 is the one checked. Showing the choice
  // also enables the buttons that are not selected.
  EXPECT_EQ(IsDlgButtonChecked(page, kKeep), 1u);
  EXPECT_TRUE(enabled(kRecycle));
  // Seven rows: six for ORACLE and the one for DBMS_TERADATA. The read may neither add nor drop
  // one, as every value is still on the page.
  int rows = uds_get_nrows(t);
  epp_read_ctrls(page, &t, DBMS_ORACLE, &kOracle);
  EXPECT_EQ(uds_get_nrows(t), rows);
  struct Case {
    int32_t id;
    std::string value;
  } cases[] = {{0, "10"}, {1, "40"}, {14, "KEEP"}, {72, "BY RANGE"}};
  for (const Case& c : cases) {
    UdsRow row = epp_find_prop(t, DBMS_ORACLE, c.id);
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(text_of(t, row), c.value) << c.id;
  }
  // The pointer from before the read is used again on purpose: the row has to be updated in place,
  // not replaced by a new one.
  EXPECT_EQ(pool[EPP_COL_ENTRY], 15);
  EXPECT_EQ(epp_find_prop(t, DBMS_ORACLE, 4)[EPP_COL_VALUE], users[DPO_COL_ID]);
  // Walks slots rather than rows, because a slot may give no row. PARTITION, id 72, is left out of
  // the check since no control confirms it.
  for (int i = 0; i < uds_get_nslots(t); ++i)
    if (UdsRow row = uds_row_by_index(t, i); row && row != other && row[EPP_COL_PROP_ID] != 72) {
      EXPECT_EQ(row[EPP_COL_MARK], 1) << keyword(row);
    }
  EXPECT_EQ(other[EPP_COL_MARK], 0);
  EXPECT_EQ(text_of(t, other), "5");
}

TEST_F(EppPages, APropertyWhoseControlLostItsValueLosesItsRow) {
  UdsTable* t = table();
  typed(t, "PCTFREE", "10");
  typed(t, "PCTUSED", "40");
  typed(t, "PARTITION", "BY RANGE");
  epp_init_ctrls(page, t, DBMS_ORACLE, &kOracle);
  // Two blanks count as no value, so the row goes just as it would for an empty text.
  SetDlgItemText(page, kPctFree, "  ");
  SendDlgItemMessage(page, kPctUsed, CB_SETCURSEL, 0, 0);  // the first item counts as empty
  epp_read_ctrls(page, &t, DBMS_ORACLE, &kOracle);
  EXPECT_EQ(epp_find_prop(t, DBMS_ORACLE, 0), nullptr);
  EXPECT_EQ(epp_find_prop(t, DBMS_ORACLE, 1), nullptr);
  EXPECT_NE(epp_find_prop(t, DBMS_ORACLE, 72), nullptr);  // survives every read
  // The second read starts from the marks the first one left. A row without a control must not be
  // taken for one whose control was emptied.
  epp_read_ctrls(page, &t, DBMS_ORACLE, &kOracle);
  EXPECT_NE(epp_find_prop(t, DBMS_ORACLE, 72), nullptr);
}

TEST_F(EppPages, ACheckedChoiceEnablesItsEntriesAndUncheckingClearsThem) {
  // Starts as null to show that a read makes the table itself when the page holds a value, which
  // is why the engine takes the address of the pointer.
  UdsTable* t = nullptr;
  epp_init_ctrls(page, nullptr, DBMS_ORACLE, &kOracle);  // an empty page
  EXPECT_FALSE(enabled(kRecycle));
  // No click is sent to the button, so the change to checked comes from this call alone, and so
  // does the enabling of the three entries.
  EXPECT_TRUE(epp_handle_control(page, kBufferPool, &kOracle));
  EXPECT_EQ(IsDlgButtonChecked(page, kBufferPool), 1u);
  EXPECT_TRUE(enabled(kKeep) && enabled(kRecycle) && enabled(kDefault));
  CheckDlgButton(page, kRecycle, BST_CHECKED);
  epp_read_ctrls(page, &t, DBMS_ORACLE, &kOracle);
  ASSERT_NE(t, nullptr);
  // This table came from the read and not from table(), so the test adds it to the owned ones
  // itself.
  owned.push_back(t);
  UdsRow row = epp_find_prop(t, DBMS_ORACLE, 14);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(text_of(t, row), "RECYCLE");
  EXPECT_EQ(row[EPP_COL_ENTRY], 16);
  // The second call unchecks the box, disables the entries and clears the one that was set.
  // Without the clearing, RECYCLE would still look chosen; the next read finds nothing and deletes
  // row 14.
  EXPECT_TRUE(epp_handle_control(page, kBufferPool, &kOracle));
  EXPECT_EQ(IsDlgButtonChecked(page, kBufferPool), 0u);
  EXPECT_FALSE(enabled(kRecycle));
  EXPECT_EQ(IsDlgButtonChecked(page, kRecycle), 0u);
  epp_read_ctrls(page, &t, DBMS_ORACLE, &kOracle);
  EXPECT_EQ(epp_find_prop(t, DBMS_ORACLE, 14), nullptr);
}

TEST_F(EppPages, ClicksCycleThreeStateBoxesAndLeaveOtherControlsAlone) {
  std::vector<UINT> states;
  for (int i = 0; i < 3; ++i) {
    // WM_COMMAND packs the notification code above the id: 1020 with bit 16 set is 66556, and its
    // low 16 bits give 1020 again. The three calls go from unchecked to checked, then
    // indeterminate, then back to unchecked.
    EXPECT_TRUE(epp_handle_control(page, kNoSort | (1 << 16), &kOracle));  // notification high
    states.push_back(IsDlgButtonChecked(page, kNoSort));
  }
  EXPECT_EQ(states, (std::vector<UINT>{1, 2, 0}));
  // Texts and combo boxes are the definition's but are not toggled; others are not its.
  EXPECT_TRUE(epp_handle_control(page, kPctFree, &kOracle));
  EXPECT_TRUE(epp_handle_control(page, kTablespace, &kOracle));
  EXPECT_FALSE(epp_handle_control(page, 4242, &kOracle));
  // Without a definition even a known control id belongs to nobody.
  EXPECT_FALSE(epp_handle_control(page, kNoSort, nullptr));
}

TEST_F(EppPages, AnObjectThatNoLongerExistsShowsNoSelectionAndItsValueBecomesZero) {
  UdsRow users = kvoEppNewDpo(nullptr, objects(), "USERS", 0, 0);
  kvoEppNewDpo(nullptr, objects(), "RBS", 1, 0);  // another class: not listed
  UdsTable* t = table();
  UdsRow ref = typed(t, "TABLESPACE", "USERS");
  // Breaks the reference after it was resolved: the row stays an object property but no object has
  // the id 999.
  ref[EPP_COL_VALUE] = 999;
  epp_init_ctrls(page, t, DBMS_ORACLE, &kOracle);
  // The box shows its empty first item.
  EXPECT_EQ(SendDlgItemMessage(page, kTablespace, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(selected_id(kTablespace), -1);
  // Showing the page is enough to change the row; no read has happened yet.
  EXPECT_EQ(ref[EPP_COL_VALUE], 0);
  char first[20] = "";
  SendDlgItemMessage(page, kTablespace, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(first, "-- -- --");
  // Choosing the first item empties the property; the object itself is read as its id.
  SendDlgItemMessage(page, kTablespace, CB_SETCURSEL, 0, 0);
  epp_read_ctrls(page, &t, DBMS_ORACLE, &kOracle);
  EXPECT_EQ(epp_find_prop(t, DBMS_ORACLE, 4), nullptr);
  // Index 1 is USERS, the only object of class 0; RBS has class 1 and is not in this list.
  SendDlgItemMessage(page, kTablespace, CB_SETCURSEL, 1, 0);
  epp_read_ctrls(page, &t, DBMS_ORACLE, &kOracle);
  UdsRow read = epp_find_prop(t, DBMS_ORACLE, 4);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read[EPP_COL_VALUE], users[DPO_COL_ID]);
  EXPECT_EQ(read[EPP_COL_CLASS], 0);
}

TEST_F(EppPages, TheHostsEditorChoiceIsSelectedOnConfirmOnly) {
  UdsRow a = kvoEppNewDpo(nullptr, objects(), "A", 0, 0);
  UdsRow b = kvoEppNewDpo(nullptr, objects(), "B", 0, 0);
  UdsRow r = kvoEppNewDpo(nullptr, objects(), "R", 1, 0);
  epp_fill_dpo_ctrl(page, kTablespace, 0);
  epp_fill_dpo_ctrl(page, kRollback, 1);
  SendDlgItemMessage(page, kTablespace, CB_SETCURSEL, 1, 0);  // A
  SendDlgItemMessage(page, kRollback, CB_SETCURSEL, 1, 0);    // R
  g_host_choice = b;
  // The numbers come as pairs of class and property id: class 0 with property 4 is control 1004,
  // class 1 with property 25 is control 1025. The class also picks the slot of the record, so A
  // travels in slot 0 and R in slot 1.
  epp_invoke_dpo_editor(page, DBMS_ORACLE, 0, 4, 1, 25, 3);
  EXPECT_EQ(g_requests, 1);
  EXPECT_EQ(g_seen.objects[0], a);
  EXPECT_EQ(g_seen.objects[1], r);
  EXPECT_EQ(g_seen.dialog, page);
  EXPECT_EQ(g_seen.mode, 3);
  EXPECT_EQ(selected_id(kTablespace), b[DPO_COL_ID]);
  // The host wrote to slot 0 only, so slot 1 still holds R and the rollback box keeps it.
  EXPECT_EQ(selected_id(kRollback), r[DPO_COL_ID]);
  g_host_choice = a;
  g_host_answer = 0;  // cancelled: the selections before stay
  // The pair -1, -1 stands for no second property. The host puts A into slot 0 but answers 0, so B
  // stays selected.
  epp_invoke_dpo_editor(page, DBMS_ORACLE, 0, 4, -1, -1, 0);
  EXPECT_EQ(selected_id(kTablespace), b[DPO_COL_ID]);
}

TEST_F(EppPages, AClassOutsideTheRecordKeepsItsSelection) {
  UdsRow a = kvoEppNewDpo(nullptr, objects(), "A", 0, 0);
  for (int32_t cls : {10, -3, 1000}) {
    UdsRow odd = kvoEppNewDpo(nullptr, objects(), "ODD", 0, 0);
    // The class is written straight into the row, since the object is made with class 0 and has to
    // be listed under one that has no slot in the record.
    odd[DPO_COL_CLASS] = cls;
    epp_fill_dpo_ctrl(page, kTablespace, cls);
    SendDlgItemMessage(page, kTablespace, CB_SETCURSEL, 1, 0);
    g_seen = {};
    g_host_choice = a;  // the host confirms with another object in slot 0
    epp_invoke_dpo_editor(page, DBMS_ORACLE, cls, 4, -1, -1, 0);
    // With the class used as an index, 10, -3 or 1000 would reach outside the array. The request
    // must go out with empty slots instead.
    for (UdsRow slot : g_seen.objects) EXPECT_EQ(slot, nullptr) << cls;
    // Slot 0 now holds A, but it does not belong to this class, so the box must not take it.
    EXPECT_EQ(selected_id(kTablespace), odd[DPO_COL_ID]) << cls;
  }
  EXPECT_EQ(g_requests, 3);
}

TEST_F(EppPages, TheListShowsTheCurrentDbmsRowsOfAKind) {
  UdsTable* t = table();
  typed(t, "PCTFREE", "10");
  UdsRow used = typed(t, "PCTUSED", "40");
  typed(t, "NOSORT", nullptr);
  untyped(t, "PCTFREE", "5", DBMS_TERADATA);
  child("LISTBOX", 2000, 0);
  // The result is the list index of the row passed last: PCTFREE is at 0 and PCTUSED at 1. The
  // DBMS_TERADATA row is not listed.
  EXPECT_EQ(kvoEppShowUds(page, t, 2000, EPP_TEXT, used), 1);
  EXPECT_EQ(SendDlgItemMessage(page, 2000, LB_GETCOUNT, 0, 0), 2);
  char line[40] = "";
  SendDlgItemMessage(page, 2000, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "PCTUSED 40");
  // The list is refilled rather than extended, so only NOSORT is left. PCTUSED is not of this
  // kind, hence -1.
  EXPECT_EQ(kvoEppShowUds(page, t, 2000, EPP_FLAG, used), -1);
  EXPECT_EQ(SendDlgItemMessage(page, 2000, LB_GETCOUNT, 0, 0), 1);
}

}  // namespace

namespace {

// The generic table page, run as the physical-parameter dialog runs it.
class EppTablePage : public EppPages {
 protected:
  EntityRecord* table_with(const char* pctfree) {
    EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
    UdsTable* epps = kvoGetTablePhysPropsHandle(window, e);
    typed(epps, "PCTFREE", pctfree);
    return e;
  }
  // Tells the page which table is current. The array holding the record lives only for this call,
  // so the page may keep the record pointer but not the address of the array.
  void select(EntityRecord* table) {
    EntityRecord* record[1] = {table};
    TablePhysPropPageProc(page, 1124, 0, reinterpret_cast<LPARAM>(record));
  }
  // Reading the value as a pointer to text holds only because PCTFREE is a text property; an
  // object property would have a number there.
  static std::string pctfree(EntityRecord* e) {
    UdsRow row = epp_find_prop(static_cast<UdsTable*>(e->epps), DBMS_ORACLE, 0);
    return row ? reinterpret_cast<const char*>(row[EPP_COL_VALUE]) : "(none)";
  }
};

TEST_F(EppTablePage, SelectingAnotherTableReadsThePageIntoTheOneBefore) {
  child("BUTTON", 86, 0);
  EntityRecord* a = table_with("10");
  EntityRecord* b = table_with("20");
  select(a);  // before the page is active: only remembered
  EXPECT_EQ(TablePhysPropPageProc(page, WM_INITDIALOG, 0, 0), TRUE);
  EXPECT_FALSE(enabled(86));
  EXPECT_EQ(text(kPctFree), "10");
  SetDlgItemText(page, kPctFree, "11");
  // While the page is active, a selection first reads the controls into the table on display, so a
  // gets "11", and then shows b.
  select(b);
  EXPECT_EQ(pctfree(a), "11");
  EXPECT_EQ(text(kPctFree), "20");
  // The page goes inactive: OK reads it into the table shown before.
  TablePhysPropPageProc(page, 2024, 0, 0);
  // The page is inactive, so a is only remembered and the controls still belong to b. That is why
  // the "21" typed next ends up in b when OK, command 1, arrives.
  select(a);
  SetDlgItemText(page, kPctFree, "21");
  TablePhysPropPageProc(page, WM_COMMAND, 1, 0);
  EXPECT_EQ(pctfree(b), "21");
  EXPECT_EQ(pctfree(a), "11");
  // Active again with another table current: the page goes into the former, then shows a.
  TablePhysPropPageProc(page, 2024, 0, 0);
  select(b);
  TablePhysPropPageProc(page, 2024, 1, 0);
  // The table selected while inactive is b, so activation shows the "21" that OK stored in it.
  EXPECT_EQ(text(kPctFree), "21");
  EXPECT_EQ(TablePhysPropPageProc(page, WM_DESTROY, 0, 0), 0);
}

TEST_F(EppTablePage, TablespaceButtonsOpenTheEditorOnlyForDb2Cs) {
  // Gives the second system the same definition, so the page's control ids fit both and only the
  // DBMS differs.
  dbms_epps_install(DBMS_DB2CS, &kOracle);
  TablePhysPropPageProc(page, WM_INITDIALOG, 0, 0);
  TablePhysPropPageProc(page, WM_COMMAND, 22264, 0);
  EXPECT_EQ(g_requests, 0);  // ORACLE: not a tablespace button
  // This button opens the editor under ORACLE too, unlike 22264.
  TablePhysPropPageProc(page, WM_COMMAND, 409, 0);
  EXPECT_EQ(g_requests, 1);                       // the first object property's editor
  TablePhysPropPageProc(page, WM_COMMAND, 1, 0);  // OK drops the cached DBMS
  // The order counts: the page keeps the DBMS it started with until OK, so a target changed before
  // that would not be seen by the next command.
  target(DBMS_DB2CS, 11);
  TablePhysPropPageProc(page, WM_COMMAND, 22264, 0);
  EXPECT_EQ(g_requests, 2);
  TablePhysPropPageProc(page, WM_DESTROY, 0, 0);
}

}  // namespace
