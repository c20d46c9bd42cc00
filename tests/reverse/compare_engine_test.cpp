// The compare engine without a database: the settings' saved text, the synch-type table's
// selection bits, the rename gates of each DBMS, the matching of renamed objects, the
// compare and object-pick dialogs as a user plays them, the repository target, and the
// action pass after a stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbms/dbms_neighbours.h"
#include "foundation/memory.h"
#include "foundation/objref_list.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/reverse.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_fixture.h"
#include "model/model_records.h"
#include "reverse/import_status.h"
#include "reverse/sync_context.h"
#include "reverse/sync_engine.h"
#include "schemagen/options.h"
#include "state/file_record.h"
#include "state/window_props.h"

namespace reverse_test {
namespace {

// Each test gets the model fixture's window and a compare context on it, and fills the context's
// lists by hand instead of reading a database.
class CompareEngine : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    kvoAutoClearRecord();
    // Property 116 holds the compare settings as bits. Clearing it here keeps one test's choices
    // from reaching the next.
    SetWindowProp(window, 116, 0);
    SyncContextClear(&c_);
    SyncContextInit(&c_, window);
  }
  void TearDown() override {
    SyncModelListFree(c_.model_list);
    uds_delete(c_.target_list);
    uds_delete(c_.pair_list);
    // The lists are freed by hand above, so their pointers are cleared before the context is freed
    // and cannot be met there as dangling ones.
    c_.model_list = c_.target_list = c_.pair_list = nullptr;
    SyncContextFree(&c_);
    kvoResetSynchTypeUds(0);
    kvoAutoOnMessageBox(nullptr, nullptr);
    ImportSetStopFlag(0);
    dbms_load_window_datatype_table(window, 0, 0);  // the datatype table a DBMS change loads
    ModelTest::TearDown();
  }
  // The lists of a compare of the type, each with its placeholder.
  void lists(int32_t type, uint32_t dbms, bool placeholders = true) {
    // The DBMS goes in before the type, because setting the type works out labels and rename gates
    // from the DBMS in the context at that moment.
    c_.dbms = dbms;
    ASSERT_EQ(SyncContextSetType(&c_, type), 1);
    c_.model_list = SyncModelListNew(type, placeholders ? kSyncPlaceholder : nullptr);
    c_.target_list = SyncTargetListNew(type, dbms, placeholders ? kSyncPlaceholder : nullptr);
    c_.pair_list = SyncPairListNew();
  }
  // The name is handed over as a fresh heap copy. The number passed as kind is also what a match
  // by catalogue id compares with the target's id, as the test with 42 shows.
  UdsRow model_row(const char* name, const char* previous = nullptr, long kind = 1) {
    return SyncModelListAdd(c_.model_list, kvostr_dup(name), kind, nullptr, previous, 0, nullptr);
  }
  // Builds a database row directly: column 0 is the name, column 1 the catalogue id.
  UdsRow target_row(const char* name, int32_t id = 1) {
    UdsRow row = uds_append_new_row(c_.target_list);
    udsrow_set_string_col(row, 0, kvostr_dup(name));
    udsrow_set_int_col(row, 1, id);
    return row;
  }
  // Expects exactly one pair and gives its status. The expectation does not stop the test, so a
  // missing pair is reported as -1 instead of being read through null.
  int32_t only_status() {
    EXPECT_EQ(uds_get_nrows(c_.pair_list), 1);
    UdsRow pair = uds_nth_row(c_.pair_list, 0);
    return pair ? SyncPairGetStatus(pair) : -1;
  }

  SyncContext c_;
};

// Twelve bytes are written as 24 hexadecimal digits. With every bit clear, four of them are still
// 01 (the first, second, fourth and seventh), so a byte of 01 does not simply mean that a bit is
// set.
TEST_F(CompareEngine, TheSettingsTextHoldsTwelveBytesAndRefusesAnyOtherText) {
  hstring text = SyncSettingsGetState(window);
  EXPECT_STREQ(text, "010100010000010000000000");
  mem_free(text);
  struct Case {
    const char* label;
    uint32_t prefs;
  } round_trips[] = {
      {"every bit clear", 0},
      {"names without owner and per table", 0x80000 | 0x200},
      {"procedures and the first two types", 0x800000 | 0x1000000 | 0x2000000},
      {"no ids, database-only quiet, filters", 0x40000000 | 0x10000 | 0x8000 | 0x400000},
  };
  for (const Case& r : round_trips) {
    SCOPED_TRACE(r.label);
    SetWindowProp(window, 116, r.prefs);
    hstring saved = SyncSettingsGetState(window);
    // Loading starts from the opposite of the saved state, so a bit that is not written, whether
    // to 1 or to 0, shows up. For 0x80200 the property holds 0x4FC19000 before the text is read.
    SetWindowProp(window, 116, ~r.prefs & 0x4FC99200u);  // every other saved bit
    SyncSettingsSetState(window, saved);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowProp(window, 116)), r.prefs);
    mem_free(saved);
  }
  // The text comes from a model file: nothing but 24 hexadecimal digits is read.
  const char* refused[] = {"",
                           "0101",
                           "01010001000001000000000",
                           "0101000100000100000000000",
                           "01010001000001000000000g",
                           "0000 0000 0000 0000 0000"};
  // The refused texts have 0, 4, 23 and 25 digits, then 24 characters with a letter g or with
  // spaces among them. Each must leave the property exactly as it was, with no part of the text
  // taken over.
  for (const char* bad : refused) {
    SCOPED_TRACE(bad);
    SetWindowProp(window, 116, 0x80200);
    SyncSettingsSetState(window, bad);
    EXPECT_EQ(GetWindowProp(window, 116), 0x80200);
  }
}

// All 32 bits are set first, so the result shows exactly which ones go: with clear = 1 the four
// bits of 0x0F000000, with clear = 0 none. Property 53 reads 0 after either call.
TEST_F(CompareEngine, ResettingTheTypeTableClearsOnlyTheSelectionBitsWhenAsked) {
  struct Case {
    int clear;
    uint32_t after;
  } cases[] = {{0, 0xFFFFFFFFu}, {1, 0xF0FFFFFFu}};
  for (const Case& r : cases) {
    SCOPED_TRACE(r.clear);
    SetWindowProp(window, 116, static_cast<intptr_t>(0xFFFFFFFFu));
    // Asking for the table first makes sure there is one for the reset to drop.
    ASSERT_NE(kvoGetSynchTypeUds(), nullptr);
    kvoResetSynchTypeUds(r.clear);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowProp(window, 116)), r.after);
    EXPECT_EQ(GetWindowProp(window, 53), 0);
  }
}

TEST_F(CompareEngine, RenameGatesFollowTheDbms) {
  struct Case {
    const char* label;
    uint32_t dbms;
    uint16_t tables, columns;
  } cases[] = {
      {"SMARTSTAR SQL2", 171, 1, 1},
      {"ORACLE: tables only", 174, 1, 0},
      {"Red Brick: columns only", 191, 0, 1},
      {"Paradox", 187, 0, 0},
      {"dBASE III", 181, 0, 0},
      {"FoxPro", 180, 0, 0},
      {"Clipper", 182, 0, 0},
      {"Access", 186, 0, 0},
      {"AS/400", 175, 0, 0},
      {"Ingres", 189, 0, 0},
  };
  for (const Case& r : cases) {
    SCOPED_TRACE(r.label);
    // The gates are worked out when the type is set, so the DBMS must be in place first and the
    // type set again for each kind of object.
    c_.dbms = r.dbms;
    ASSERT_EQ(SyncContextSetType(&c_, SYNC_TYPE_TABLE), 1);
    EXPECT_EQ(c_.gates[SYNC_GATE_RENAME], r.tables);
    ASSERT_EQ(SyncContextSetType(&c_, SYNC_TYPE_COLUMN), 1);
    EXPECT_EQ(c_.gates[SYNC_GATE_RENAME], r.columns);
  }
}

TEST_F(CompareEngine, ATypeWithoutASynchFieldIsNotSet) {
  c_.dbms = 174;
  ASSERT_EQ(SyncContextSetType(&c_, SYNC_TYPE_TABLE), 1);
  // A refused type returns 0 and changes nothing: the table type and its label stay in force.
  EXPECT_EQ(SyncContextSetType(&c_, 0), 0);
  EXPECT_EQ(c_.type, SYNC_TYPE_TABLE);
  EXPECT_STREQ(c_.model_label, "Table");
  // Teradata compares stored procedures as macros, with every number of "Stored Proc".
  c_.dbms = 190;
  ASSERT_EQ(SyncContextSetType(&c_, SYNC_TYPE_PROC), 1);
  EXPECT_STREQ(c_.model_label, "Macro");
  EXPECT_EQ(c_.template_id, 16140u);
  EXPECT_EQ(c_.cancel_question, 222u);
}

// The model row is now new_name but remembers old_name, which matches OLD_NAME whatever the case.
// Where the DBMS can rename that kind of object the pair is sent to the database; where it cannot,
// the two are only linked.
TEST_F(CompareEngine, ARenamedObjectPairsByItsStoredName) {
  struct Case {
    const char* label;
    int32_t type;
    uint32_t dbms;
    int32_t status;
  } cases[] = {
      {"a table where tables rename", SYNC_TYPE_TABLE, 171, SYNC_TO_TARGET},
      {"a table where none renames", SYNC_TYPE_TABLE, 187, SYNC_LINK},
      {"a column where columns rename", SYNC_TYPE_COLUMN, 171, SYNC_TO_TARGET},
      {"an ORACLE column", SYNC_TYPE_COLUMN, 174, SYNC_LINK},
  };
  for (const Case& r : cases) {
    SCOPED_TRACE(r.label);
    lists(r.type, r.dbms);
    // The match operation works on the context's current row, so it must be set before the
    // operation runs.
    c_.current_row = model_row("new_name", "old_name");
    target_row("OLD_NAME");
    SyncRunOp(&c_, SYNC_OP_MATCH);
    EXPECT_EQ(only_status(), r.status);
    // lists() overwrites the three pointers on its next call, so each round frees its own lists
    // first.
    SyncModelListFree(c_.model_list);
    uds_delete(c_.target_list);
    uds_delete(c_.pair_list);
  }
  // The last round's lists are already freed, and TearDown frees whatever these pointers hold.
  c_.model_list = c_.target_list = c_.pair_list = nullptr;
}

// Neither orders nor order_old equals purchases, so only the shared id 42 can pair the rows, and
// only because match_by_id is set. The status then favours the database's name over the model's.
TEST_F(CompareEngine, ACatalogueIdWithAnotherNameTakesTheDatabaseState) {
  lists(SYNC_TYPE_TABLE, 172);
  c_.match_by_id = 1;
  c_.current_row = model_row("orders", "order_old", 42);
  target_row("purchases", 42);
  SyncMatchTable(&c_);
  EXPECT_EQ(only_status(), SYNC_TO_MODEL);
}

// Both lists hold the same placeholder text, which an ordinary match by name would pair. One real
// database row is enough to turn "nothing to change" from 1 to 0.
TEST_F(CompareEngine, PlaceholdersNeverPairAndNothingDiffersWithoutObjects) {
  lists(SYNC_TYPE_COLUMN, 171);
  SyncMatchPairs(&c_);
  EXPECT_EQ(uds_get_nrows(c_.pair_list), 0);
  EXPECT_EQ(SyncNothingToChange(&c_), 1);
  target_row("only_here");
  EXPECT_EQ(SyncNothingToChange(&c_), 0);
}

// The compare dialog played by a user: a handler per case.
struct DialogRun {
  SyncContext* context;
  // A plain function pointer, so the lambdas put here cannot capture. What they need comes through
  // the run or through a static variable.
  void (*play)(HWND dialog, DialogRun* run);
  // Stays at -1 if the dialog never opened or the handler did not get that far, so it cannot be
  // mistaken for a count of 0.
  int pairs_after = -1;
  // Notes taken while the dialog is open, in order, and checked after it has closed.
  std::vector<std::string> boxes;
};

// Adapts the dialog hook to a run: the hook's context pointer is the DialogRun, whose own handler
// is then called.
void play(HWND dialog, int, void* context) {
  auto* run = static_cast<DialogRun*>(context);
  run->play(dialog, run);
}

// The count includes the placeholder line when the list shows one.
int count_items(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
}

// Two model rows selected against one database row leave no clear partner, so none of the three
// direction buttons may add a pair.
TEST_F(CompareEngine, TwoModelRowsWithOneDatabaseRowDoNothingWhateverTheDirection) {
  lists(SYNC_TYPE_TABLE, 171);
  model_row("a");
  model_row("b");
  target_row("x");
  for (int button : {16146, 16147, 16148}) {
    SCOPED_TRACE(button);
    DialogRun run{&c_, nullptr, -1, {}};
    // Static because the handler below cannot capture the loop's button. It is assigned separately
    // on each round, as a static's initialiser would run only once.
    static int pressed;
    pressed = button;
    run.play = [](HWND dialog, DialogRun* r) {
      // The placeholder first, then the rows in name order.
      SendDlgItemMessage(dialog, 16145, LB_SETSEL, TRUE, 1);
      SendDlgItemMessage(dialog, 16145, LB_SETSEL, TRUE, 2);
      SendDlgItemMessage(dialog, 16149, LB_SETSEL, TRUE, 1);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(16149, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, 16149)));
      // Whatever the buttons show, the direction itself refuses the selection.
      EnableWindow(GetDlgItem(dialog, pressed), TRUE);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(pressed, BN_CLICKED), 0);
      r->pairs_after = uds_get_nrows(r->context->pair_list);
      kvoAutoPress(dialog, IDOK);
    };
    // The handler is registered before the dialog is run, since the call below returns only when
    // the dialog has closed.
    kvoAutoOnDialog(16140, &play, &run);
    EXPECT_EQ(KelvoRunDialogParam(window, &SyncCompareDlgProc, 16140, "SyncCompareDlgProc",
                                  reinterpret_cast<LPARAM>(&c_)),
              IDOK);
    // The hook holds a pointer to this round's run, so it is removed before the run goes out of
    // scope.
    kvoAutoOnDialog(16140, nullptr, nullptr);
    EXPECT_EQ(run.pairs_after, 0);
  }
}

TEST_F(CompareEngine, ExportingOneModelTableMakesAModelOnlyPairAndDoubleClickUndoesIt) {
  lists(SYNC_TYPE_TABLE, 171);
  model_row("a");
  DialogRun run{&c_, nullptr, -1, {}};
  run.play = [](HWND dialog, DialogRun* r) {
    SendDlgItemMessage(dialog, 16145, LB_SETSEL, FALSE, 0);
    SendDlgItemMessage(dialog, 16145, LB_SETSEL, TRUE, 1);
    // LB_SETSEL does not notify the parent, so the test sends LBN_SELCHANGE itself. Without it the
    // dialog would not learn of the selection and could not update its buttons.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(16145, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, 16145)));
    r->boxes.push_back(IsWindowEnabled(GetDlgItem(dialog, 16147)) ? "export" : "no export");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(16147, BN_CLICKED), 0);
    UdsRow pair = uds_nth_row(r->context->pair_list, 0);
    // The status is recorded only if the pair has no database row. A missing pair or one with a
    // partner leaves -1, which fails the check below.
    r->pairs_after = pair && !SyncPairGetDbRow(pair) ? SyncPairGetStatus(pair) : -1;
    char text[256] = {};
    SendDlgItemMessage(dialog, 16151, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    r->boxes.push_back(text);
    // A double click on the pair gives its row back to the model list.
    kvoAutoClickListItem(dialog, 16151, 0, TRUE);
    // Expected to read "0 2": no pairs left, and the model list back to its placeholder and the
    // table a.
    r->boxes.push_back(std::to_string(uds_get_nrows(r->context->pair_list)) + " " +
                       std::to_string(count_items(dialog, 16145)));
    kvoAutoPress(dialog, IDCANCEL);  // asks first; the answer below is No
    r->boxes.push_back(kvoAutoFindDialog(16140) ? "open" : "closed");
    kvoAutoPress(dialog, IDCANCEL);
  };
  static int questions = 0;
  // Reset by hand because a static keeps its count if the test is run again in the same process.
  questions = 0;
  kvoAutoOnMessageBox(
      [](HWND, LPCSTR, LPCSTR, UINT style, void*) -> int {
        // The low four bits of the style name the button set. The first yes/no question gets No,
        // which keeps the dialog open, and the second gets Yes, which closes it; other boxes are
        // answered with OK.
        return (style & 0xF) == MB_YESNO ? (++questions == 1 ? IDNO : IDYES) : IDOK;
      },
      nullptr);
  kvoAutoOnDialog(16140, &play, &run);
  EXPECT_EQ(KelvoRunDialogParam(window, &SyncCompareDlgProc, 16140, "SyncCompareDlgProc",
                                reinterpret_cast<LPARAM>(&c_)),
            IDCANCEL);
  kvoAutoOnDialog(16140, nullptr, nullptr);
  EXPECT_EQ(run.pairs_after, SYNC_TO_TARGET);
  ASSERT_EQ(run.boxes.size(), 4u);
  EXPECT_EQ(run.boxes[0], "export");
  // The line has three parts separated by tabs: dashes for the missing database object, the
  // action, and the model's name.
  EXPECT_EQ(run.boxes[1], "--  --  --\t----->  create in database\ta");
  EXPECT_EQ(run.boxes[2], "0 2");
  EXPECT_EQ(run.boxes[3], "open");
  EXPECT_EQ(questions, 2);
}

// What the host is asked through message 1058.
struct OptionsAsked {
  // The values of -1 tell "never asked" or "no entity list" apart from a real 0.
  int count = 0, mode = -1, entities = -1;
  intptr_t first = 0;
  DbmsId dbms = 0;
};
// Global because a window procedure is given no context pointer of its own.
OptionsAsked g_asked;
WNDPROC g_before = nullptr;
// Stands in for the host window. It copies what it needs while message 1058 is being handled,
// since the dialog empties the entity list afterwards, and answers 1. Other messages go on to the
// former procedure.
LRESULT answer_options(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == 1058) {
    auto* request = reinterpret_cast<GenOptionsRequest*>(lp);
    ++g_asked.count;
    g_asked.mode = request->mode;
    g_asked.entities = request->entities ? request->entities->count : -1;
    g_asked.first = request->entities ? HandleListGetHandle(request->entities, 0) : 0;
    g_asked.dbms = request->dbms;
    return 1;
  }
  return CallWindowProc(g_before, w, m, wp, lp);
}

TEST_F(CompareEngine, TheGenerateButtonAsksForTheOptionsOfTheTablesToCreate) {
  lists(SYNC_TYPE_TABLE, 171);
  EntityRecord* table = EntCreate(window, ENT_INDEPENDENT, false, false);
  ASSERT_NE(table, nullptr);
  UdsRow row = SyncModelListAdd(c_.model_list, kvostr_dup("a"), 1, nullptr, nullptr,
                                reinterpret_cast<intptr_t>(table), nullptr);
  // Only this pair is to be created in the database. The next one is already the same on both
  // sides, so the request must carry one entity, not two.
  SyncPairAdd(c_.pair_list, row, nullptr, SYNC_TO_TARGET);
  SyncPairAdd(c_.pair_list, model_row("b"), target_row("b"), SYNC_SAME);
  g_asked = OptionsAsked{};
  g_before = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&answer_options)));
  DialogRun run{&c_, nullptr, -1, {}};
  run.play = [](HWND dialog, DialogRun* r) {
    r->boxes.push_back(IsWindowEnabled(GetDlgItem(dialog, 16161)) ? "generate" : "no generate");
    kvoAutoPress(dialog, 16161);
    r->boxes.push_back(std::to_string(r->context->export_list.count));
    kvoAutoPress(dialog, IDOK);
  };
  kvoAutoOnDialog(16140, &play, &run);
  EXPECT_EQ(KelvoRunDialogParam(window, &SyncCompareDlgProc, 16140, "SyncCompareDlgProc",
                                reinterpret_cast<LPARAM>(&c_)),
            IDOK);
  kvoAutoOnDialog(16140, nullptr, nullptr);
  // The former procedure is put back before the fixture's TearDown uses the window.
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_before));
  ASSERT_EQ(run.boxes.size(), 2u);
  EXPECT_EQ(run.boxes[0], "generate");
  EXPECT_EQ(run.boxes[1], "0");  // the list is emptied after the request
  EXPECT_EQ(g_asked.count, 1);
  EXPECT_EQ(g_asked.mode, 1);
  EXPECT_EQ(g_asked.entities, 1);
  EXPECT_EQ(g_asked.first, reinterpret_cast<intptr_t>(table));
  EXPECT_EQ(g_asked.dbms, 171);
}

// Whether renaming is offered is read from the presence of button 16124 in the dialog, not from
// its being enabled. Pressing 16125 must turn the pair from SYNC_SAME into SYNC_LEAVE.
TEST_F(CompareEngine, ThePickDialogOffersNoRenameForXbaseAndLeavingAloneGivesStatusFour) {
  struct Case {
    const char* label;
    uint32_t dbms;
    bool rename;
  } cases[] = {{"SMARTSTAR SQL2", 171, true},
               {"dBASE III", 181, false},
               {"FoxPro", 180, false},
               {"Clipper", 182, false},
               {"dBASE IV", 177, false}};
  for (const Case& r : cases) {
    SCOPED_TRACE(r.label);
    // Set before lists() prepares the context, which must then name template 16120 instead of the
    // 16140 of a full compare.
    c_.single_object = 1;
    c_.connection = nullptr;
    // The pick dialog works on the first rows: no placeholders in a single-object compare.
    lists(SYNC_TYPE_TABLE, r.dbms, false);
    UdsRow m = model_row("t");
    UdsRow t = target_row("t_old");
    SyncPairAdd(c_.pair_list, m, t, SYNC_SAME);
    static bool has_rename;
    kvoAutoOnDialog(
        16120,
        [](HWND dialog, int, void*) {
          has_rename = GetDlgItem(dialog, 16124) != nullptr;
          kvoAutoPress(dialog, 16125);
          kvoAutoPress(dialog, IDOK);
        },
        nullptr);
    EXPECT_EQ(c_.template_id, 16120u);
    EXPECT_EQ(KelvoRunDialogParam(window, &SyncPickDlgProc, 16120, "SyncPickDlgProc",
                                  reinterpret_cast<LPARAM>(&c_)),
              IDOK);
    kvoAutoOnDialog(16120, nullptr, nullptr);
    EXPECT_EQ(has_rename, r.rename);
    EXPECT_EQ(SyncPairGetStatus(uds_nth_row(c_.pair_list, 0)), SYNC_LEAVE);
    SyncModelListFree(c_.model_list);
    uds_delete(c_.target_list);
    uds_delete(c_.pair_list);
    c_.model_list = c_.target_list = c_.pair_list = nullptr;
  }
}

TEST_F(CompareEngine, TheRepositoryTargetIsNamedMappedAndSwitched) {
  struct Map {
    int32_t kind, resource;
  } maps[] = {{50, 0}, {51, 4019}, {52, 0}, {53, 0}, {0, 0}};
  // Of the kinds tried, 51 alone has a resource; the others give 0.
  for (const Map& m : maps) EXPECT_EQ(ReposGetTypeMapValue(m.kind), m.resource) << m.kind;
  KelvoSetRepos(window, 51);
  // The call returns the target that was in force and switches to the one given: 51 comes back, 50
  // becomes current and 51 is kept as the old one. The second call finds 50 already in force, so
  // both the result and the old target are 50.
  EXPECT_EQ(ReposResetForTasks(50, 1), 51);
  EXPECT_EQ(KelvoGetRepos(window), 50);
  EXPECT_EQ(KelvoGetOldRepos(window), 51);
  DTMapPBEnd();
  EXPECT_EQ(ReposResetForTasks(50, 0), 50);
  EXPECT_EQ(KelvoGetOldRepos(window), 50);

  // Switching to the repository and answering No to the datatypes still takes ORACLE.
  KelvoSetDBMS(window, DBMS_SMARTSTAR);
  kvoAutoOnDialog(
      16360,
      [](HWND dialog, int, void*) {
        // CheckDlgButton changes one button only, so the handler clears the first choice itself
        // before setting the second.
        CheckDlgButton(dialog, 16361, BST_UNCHECKED);
        CheckDlgButton(dialog, 16362, BST_CHECKED);
        kvoAutoPress(dialog, IDOK);
      },
      nullptr);
  kvoAutoOnDialog(
      15040, [](HWND dialog, int, void*) { kvoAutoPress(dialog, IDNO); }, nullptr);
  // Any message box on the way is answered No as well, so nothing can wait for a user.
  kvoAutoOnMessageBox([](HWND, LPCSTR, LPCSTR, UINT, void*) -> int { return IDNO; }, nullptr);
  EXPECT_EQ(ReposTargetDialog(window), IDOK);
  kvoAutoOnDialog(16360, nullptr, nullptr);
  kvoAutoOnDialog(15040, nullptr, nullptr);
  EXPECT_EQ(KelvoGetRepos(window), 51);
  EXPECT_EQ(KelvoGetDBMS(window), DBMS_ORACLE);
}

TEST_F(CompareEngine, TheSyncMenuItemNamesTheTarget) {
  auto* record =
      static_cast<DiagramFileRecord*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(DiagramFileRecord)));
  ASSERT_NE(record, nullptr);
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, 49885, "Sync");
  AppendMenu(menu, MF_STRING, 49886, "Options");
  // The menu is found through the diagram's file record, so both must be in place before the texts
  // are set.
  record->window_menu = menu;
  DiagramSetFileRecord(window, record);
  // The DBMS is chosen before the texts are built, because its name becomes part of both items.
  KelvoSetDBMS(window, DBMS_SMARTSTAR);
  ReposSetSyncMenuTexts(50);
  char text[128] = {};
  GetMenuString(menu, 49885, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "S&ync Kelvo with SMARTSTAR SQL2...");
  GetMenuString(menu, 49886, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "SMARTSTAR SQL2 Sync &Option...");
  DiagramSetFileRecord(window, nullptr);  // frees the record
  // The test made the menu and destroys it itself, after the record that pointed to it is gone.
  DestroyMenu(menu);
}

// Replacing a table normally disposes of the old one. When old and new are the same pointer that
// would leave the property with a freed table, which the row count below would touch.
TEST_F(CompareEngine, ReplacingAPropertyTableByItselfKeepsIt) {
  UdsTable* table = uds_create();
  KelvoReplaceUdsProp(window, table, 63);
  KelvoReplaceUdsProp(window, table, 63);
  EXPECT_EQ(reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, 63)), table);
  EXPECT_EQ(uds_get_nrows(table), 0);  // still a live table
  KelvoReplaceUdsProp(window, nullptr, 63);
}

// An action that makes a table and then stops the run, as a Cancel in the status dialog does.
int32_t make_table_and_stop(SyncContext* c) {
  // An action receives only the context, so the diagram is reached through the current window.
  EntityRecord* made = EntCreate(kvo_current_window(), ENT_INDEPENDENT, false, false);
  if (made) {
    EntSetName(made, kvostr_dup(SyncActionGetName(c->current_row)));
    made->db_name = kvostr_dup(SyncActionGetName(c->current_row));
  }
  // The stop comes after the table exists, while the return value still reports success. The pass
  // can therefore learn of the stop only from the flag.
  SetUserAborted();
  return 1;
}

// The table that was there before has the same name, "orders", as the one the action makes.
// Cleaning up by name could remove the wrong one, so the test checks that the surviving entity is
// the earlier pointer.
TEST_F(CompareEngine, AStoppedActionPassDeletesOnlyTheTablesItMade) {
  EntityRecord* before = EntCreate(window, ENT_INDEPENDENT, false, false);
  ASSERT_NE(before, nullptr);
  EntSetName(before, kvostr_dup("orders"));
  before->db_name = kvostr_dup("orders");
  c_.dbms = 171;
  ASSERT_EQ(SyncContextSetType(&c_, SYNC_TYPE_TABLE), 1);
  // The type's own action is replaced after the type has been set. The slot holds a plain integer,
  // so the compiler cannot check that the function's signature is the one the engine calls.
  c_.ops->slot[SYNC_OP_EXEC_ACTION] = reinterpret_cast<intptr_t>(&make_table_and_stop);
  UdsRow action = uds_append_new_row(c_.action_list);
  SyncActionSetCode(action, 4);
  SyncActionSetName(action, "orders");
  // The flag must be down at the start, so that the stop comes from the action itself.
  ImportSetStopFlag(0);
  EXPECT_EQ(SyncRunActions(&c_), 1);
  int entities = 0;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) ++entities;
  EXPECT_EQ(entities, 1);
  EXPECT_EQ(DiagramFirstEntity(window), before);
  EXPECT_EQ(uds_get_nrows(c_.action_list), 0);
  EXPECT_EQ(c_.tables.count[1], 0);  // a stopped pass counts nothing
}

}  // namespace
}  // namespace reverse_test
