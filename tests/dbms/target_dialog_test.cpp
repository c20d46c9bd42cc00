// The target DBMS dialog played by the user: a target button and a version text decide the
// applied target (DB2 at the DB2/CS versions becomes DB2/CS), the choice-only forms report
// without applying, the file-target form starts on an xBase target, and Cancel changes
// nothing. The menu items that follow the target, the physical-property command's label,
// and the question asked when a model file's target cannot be kept.
#include <gtest/gtest.h>

#include <string>

#include "companions/resources/resources.h"
#include "dbms/dbms_menus.h"
#include "dbms_test_support.h"
#include "epp_fixtures.h"
#include "foundation/message_box_ex.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/startup.h"
#include "kelvo/diagram_state.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"

namespace {

// The first three ids name dialog templates, which ui::on_dialog uses to match a handler to the
// dialog it plays the user in. kVersionCombo is a control inside the target dialog.
constexpr int kTargetTemplate = 169;
constexpr int kFileTargetTemplate = 208;
constexpr int kQuestionTemplate = 1650;
constexpr int kVersionCombo = 212;

// Every test starts from an ORACLE diagram on repository 50 with each question answered No, so a
// test that needs a change confirmed installs its own Yes handlers over these.
class TargetDialog : public epp_test::EppTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(kvoInitInstance(), 1);  // the library's dialog classes, for the check-box box
    EppTest::SetUp();
    KelvoSetRepos(window, 50);
    KelvoSetDBMS(window, DBMS_ORACLE);
    ui::on_dialog(kQuestionTemplate, [](HWND d) { ui::press(d, IDNO); });
    ui::on_message_box([](const ui::ShownMessage&) { return IDNO; });
  }
  // The handlers capture the test body's locals by reference, so they are all removed here, before
  // a later dialog could call into a frame that is gone.
  void TearDown() override {
    ui::on_dialog(kTargetTemplate, nullptr);
    ui::on_dialog(kFileTargetTemplate, nullptr);
    ui::on_dialog(kQuestionTemplate, nullptr);
    ui::on_dialog(kMsgBoxExTemplate, nullptr);
    ui::on_message_box(nullptr);
    // The model-target test leaves a DbmsId in property 18; zero clears it for the next test.
    KelvoSetWindowProp(window, 18, 0);
    // The window's copies of what the dialog stored.
    KelvoSetIndexNameMacro(window, nullptr);
    KelvoSetTableNameMacro(window, nullptr);
    KelvoSetDBMSTriggerDelim(window, nullptr);
    // The base teardown comes last because the calls above still use its window.
    EppTest::TearDown();
  }
  // Chooses the version combo's item of that text; false when it has none.
  static bool choose_version(HWND d, const char* text) {
    // Starting at -1 searches the whole list from the top. The match is on the full text, so a
    // longer entry that merely begins with the wanted words is not taken.
    auto at = SendDlgItemMessage(d, kVersionCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text));
    // CB_ERR is negative, so a text that is not listed leaves the selection alone and yields
    // false.
    return at >= 0 && ui::choose_combo_item(d, kVersionCombo, static_cast<int>(at));
  }
  // Longer text is cut at 255 characters; a control that is empty or absent gives an empty string.
  static std::string text_of(HWND d, int id) {
    char text[256] = "";
    GetDlgItemText(d, id, text, sizeof text);
    return text;
  }
};

TEST_F(TargetDialog, TheButtonAndTheVersionTextDecideTheAppliedTarget) {
  struct Case {
    const char* label;
    // A target button's control id is the target's own DbmsId, so the value goes straight to
    // ui::press.
    int button;
    const char* version_text;  // null: the one the dialog selects
    int press;
    // What DBChoiceFunction returns: 1 once the choice is applied, 2 when it is cancelled.
    int result;
    DbmsId dbms;
    // The stored version number, which need not be the one in the text: "DB2/UDB 5" gives 11 and
    // "DB2/CS 2" gives 10, while "DB2/MVS 4" gives 4. The Cancel row's 7 is the version that
    // KelvoSetDBMS itself sets for ORACLE.
    int32_t version;
  } cases[] = {
      {"DB2 at DB2/UDB 5 is DB2/CS 11", DBMS_DB2, "DB2/UDB 5", IDOK, 1, DBMS_DB2CS, 11},
      {"DB2 at DB2/CS 2 is DB2/CS 10", DBMS_DB2, "DB2/CS 2", IDOK, 1, DBMS_DB2CS, 10},
      {"DB2 at DB2/MVS 4 stays DB2", DBMS_DB2, "DB2/MVS 4", IDOK, 1, DBMS_DB2, 4},
      {"SQL Server at 4.x", DBMS_SQLSERVER, "4.x", IDOK, 1, DBMS_SQLSERVER, 4},
      {"a target without versions at its default", DBMS_INTERBASE, nullptr, IDOK, 1, DBMS_INTERBASE,
       0},
      {"Cancel changes nothing", DBMS_INFORMIX, "5.x", IDCANCEL, 2, DBMS_ORACLE, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case needs a fresh start: the Cancel row follows the Interbase one and would otherwise
    // find that target still applied.
    KelvoSetDBMS(window, DBMS_ORACLE);
    // Starts true so that a case without a version text passes the check after the dialog.
    bool version_found = true;
    ui::on_dialog(kTargetTemplate, [&](HWND d) {
      // The button goes first, because the dialog opens on ORACLE and the text looked up next
      // belongs to the target being chosen.
      ui::press(d, c.button);
      if (c.version_text) version_found = choose_version(d, c.version_text);
      ui::press(d, c.press);
    });
    EXPECT_EQ(
        DBChoiceFunction(window, 0, 1, 1, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr),
        c.result);
    EXPECT_TRUE(version_found);
    EXPECT_EQ(KelvoGetDBMS(window), c.dbms);
    EXPECT_EQ(KelvoGetDBMSVersion(window), c.version);
  }
}

TEST_F(TargetDialog, OpensOnTheDiagramsTargetAndVersion) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    // The button expected to be checked. It differs from dbms for DB2/CS, which is shown through
    // the DB2 button and told apart by its version text.
    int checked;
    const char* version_text;
    bool delimiter_shown;
  } cases[] = {
      {"ORACLE 8", DBMS_ORACLE, 8, DBMS_ORACLE, "8.x", false},
      {"DB2/CS through the DB2 button", DBMS_DB2CS, 11, DBMS_DB2, "DB2/UDB 5", true},
      {"SYBASE at its default", DBMS_SYBASE, 11, DBMS_SYBASE, "11", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetDBMS(window, c.dbms);
    // The version is set after the target because KelvoSetDBMS puts in a version of its own.
    KelvoSetDBMSVersion(window, c.version);
    bool checked = false, delimiter = false;
    std::string version;
    ui::on_dialog(kTargetTemplate, [&](HWND d) {
      // The controls are read into locals while the dialog exists; by the time DBChoiceFunction
      // returns, there is nothing left to query.
      checked = IsDlgButtonChecked(d, c.checked) == BST_CHECKED;
      version = text_of(d, kVersionCombo);
      // IsWindowVisible also needs every parent to be visible, so true means the control is shown
      // within a dialog that is itself on show.
      delimiter = IsWindowVisible(GetDlgItem(d, 223)) != 0;
      ui::press(d, IDCANCEL);
    });
    EXPECT_EQ(
        DBChoiceFunction(window, 0, 1, 1, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 2);
    EXPECT_TRUE(checked);
    EXPECT_EQ(version, c.version_text);
    EXPECT_EQ(delimiter, c.delimiter_shown);
  }
}

TEST_F(TargetDialog, TheChoiceOnlyFormsReportWithoutApplying) {
  ui::on_dialog(kTargetTemplate, [&](HWND d) {
    ui::press(d, DBMS_INFORMIX);
    choose_version(d, "9.x");
    ui::press(d, IDOK);
  });
  int32_t dbms = 0, version = 0;
  EXPECT_EQ(DBChoiceFunction(window, 1, 1, 0, 0, 0, 0, nullptr, nullptr, nullptr, &dbms, &version),
            IDOK);
  EXPECT_EQ(dbms, DBMS_INFORMIX);
  EXPECT_EQ(version, 9);
  // The choice came back through the two pointers alone; the window still has the target from
  // SetUp.
  EXPECT_EQ(KelvoGetDBMS(window), DBMS_ORACLE);

  // Under its own title: the chosen id, or -1 when cancelled.
  std::string title;
  ui::on_dialog(kTargetTemplate, [&](HWND d) {
    char text[128] = "";
    GetWindowText(d, text, sizeof text);
    title = text;
    ui::press(d, DBMS_SQLSERVER);
    ui::press(d, IDOK);
  });
  // Cleared so that the 6 below has to come from DBChoiceRun and not from the 9 left by the first
  // form.
  version = 0;
  EXPECT_EQ(DBChoiceRun(&version), DBMS_SQLSERVER);
  // No version was picked in the handler, so 6 is the one the dialog selects for SQL Server.
  EXPECT_EQ(version, 6);
  EXPECT_EQ(title, res_string(2438));
  ui::on_dialog(kTargetTemplate, [&](HWND d) { ui::press(d, IDCANCEL); });
  EXPECT_EQ(DBChoiceRun(&version), -1);
}

TEST_F(TargetDialog, TheFileTargetFormStartsOnAnXbaseTarget) {
  struct Case {
    const char* label;
    DbmsId start;
    // Serves twice: as the button that must be checked on opening, and as the target the window
    // must have after OK.
    int checked;
  } cases[] = {
      {"ORACLE moves to FoxPro", DBMS_ORACLE, DBMS_FOXPRO},
      {"Clipper stays", DBMS_CLIPPER, DBMS_CLIPPER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetDBMS(window, c.start);
    // Both start at the value that fails, so the test cannot pass if the handler is never run.
    bool checked = false, others_enabled_before = true;
    ui::on_dialog(kFileTargetTemplate, [&](HWND d) {
      ui::pump();
      checked = IsDlgButtonChecked(d, c.checked) == BST_CHECKED;
      // 230 has to be disabled on opening; it is read before 229 is pressed, since that press
      // changes it.
      others_enabled_before = IsWindowEnabled(GetDlgItem(d, 230)) != 0;
      ui::press(d, 229);  // checks 230 with it
      ui::press(d, 227);
      ui::press(d, IDOK);
    });
    // -1 is neither checked nor unchecked, so a 1 afterwards was written by the dialog. 230 is
    // never pressed directly and still reports 1, which shows it followed 229.
    int32_t c227 = -1, c229 = -1, c230 = -1;
    EXPECT_EQ(DBChoiceFunction(window, 1, 0, 1, 0, 0, 0, &c227, &c229, &c230, nullptr, nullptr), 1);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(others_enabled_before);
    EXPECT_EQ(c227, 1);
    EXPECT_EQ(c229, 1);
    EXPECT_EQ(c230, 1);
    EXPECT_EQ(KelvoGetDBMS(window), c.checked);
  }
}

TEST_F(TargetDialog, AModelKeptForAnotherTargetAsksBeforeItLoads) {
  // The columns follow the user's path: the answer in the question box, its check box, then the
  // button pressed in the target dialog. flags is what property 19 must hold afterwards: 1 for a
  // waiting conversion plus 2 for waiting domains, so Yes with the box gives 3.
  struct Case {
    const char* label;
    int answer;
    bool domains;
    int press;  // in the target dialog
    DbmsId result;
    intptr_t flags;
  } cases[] = {
      {"No keeps ORACLE and waits for nothing", IDNO, true, IDOK, DBMS_ORACLE, 0},
      {"Yes with the box: INFORMIX, conversion and domains waiting", IDYES, true, IDOK,
       DBMS_INFORMIX, 1 | 2},
      {"Yes without the box", IDYES, false, IDOK, DBMS_INFORMIX, 1},
      {"Yes, then the choice cancelled: nothing waits", IDYES, false, IDCANCEL, DBMS_ORACLE, 0},
  };
  // The change away from the repository's target is confirmed.
  ui::on_message_box([](const ui::ShownMessage&) { return IDYES; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared for each case, so bits left by an earlier Yes cannot show up in a row that expects
    // 0.
    KelvoSetWindowProp(window, 19, 0);
    KelvoSetRepos(window, 51);  // holds the model to ORACLE
    KelvoSetDBMS(window, DBMS_ORACLE);
    ui::on_dialog(kMsgBoxExTemplate, [&](HWND d) {
      // The box is ticked before the answer, because the answer ends the dialog.
      if (c.domains) ui::click(d, kMsgBoxExCheck);
      ui::press(d, c.answer);
    });
    // The No row would also pick INFORMIX and press OK here, so its ORACLE result shows that the
    // target dialog did not decide the outcome.
    ui::on_dialog(kTargetTemplate, [&](HWND d) {
      ui::press(d, DBMS_INFORMIX);
      ui::press(d, c.press);
    });
    EXPECT_EQ(DBMSConfirmModelTarget(DBMS_SQLSERVER), c.result);
    // The model's own target is recorded in property 18 whatever the user answers, even when
    // nothing is left waiting.
    EXPECT_EQ(KelvoGetWindowProp(window, 18), DBMS_SQLSERVER);
    EXPECT_EQ(KelvoGetWindowProp(window, 19), c.flags);
    KelvoSetRepos(window, 50);
  }
}

// Menus shaped as the diagram's: an editor menu whose first popup begins with 49837 and
// whose fourth popup holds the physical-object items, popup 5 with the trigger items.
class TargetMenus : public dbms_test::DiagramWindowTest {
 protected:
  void SetUp() override {
    DiagramWindowTest::SetUp();
    KelvoSetRepos(window, 50);
    editor = CreatePopupMenu();
    HMENU entity = CreatePopupMenu();
    AppendMenu(entity, MF_STRING, 49837, "&Definition...");
    AppendMenu(entity, MF_STRING | MF_CHECKED, 49877, "Triggers...");
    AppendMenu(entity, MF_STRING, 49840, "&Columns...");
    AppendMenu(entity, MF_STRING, 49879, "Trigger Templates...");
    AppendMenu(entity, MF_STRING, 49844, "&Definition...");
    AppendMenu(entity, MF_STRING, 196, "Physical...");
    AppendMenu(editor, MF_POPUP, reinterpret_cast<UINT_PTR>(entity), "&Entity");
    // Two empty popups hold positions 1 and 2, so that "&Physical" lands at position 3 as the
    // fourth popup.
    for (const char* name : {"&Two", "&Three"})
      AppendMenu(editor, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), name);
    fourth = CreatePopupMenu();
    AppendMenu(fourth, MF_STRING, 49950, "&Index");
    AppendMenu(fourth, MF_STRING, 50009, "&Storage");
    AppendMenu(editor, MF_POPUP, reinterpret_cast<UINT_PTR>(fourth), "&Physical");
    // Not attached to the editor menu, so it is handed over separately and needs its own
    // DestroyMenu.
    popup5 = CreatePopupMenu();
    AppendMenu(popup5, MF_STRING, 49878, "Trigger Templates...");
    AppendMenu(popup5, MF_STRING, 49899, "&Other");
    AppendMenu(popup5, MF_STRING, 196, "Physical...");
  }
  void TearDown() override {
    // DestroyMenu takes the attached popups with it, which covers the entity popup and fourth.
    DestroyMenu(editor);
    DestroyMenu(popup5);
    DiagramWindowTest::TearDown();
  }
  // MF_BYCOMMAND also searches the popups below the menu, so an item of the entity popup is found
  // through editor. An item that is not there gives an empty string.
  static std::string text(HMENU menu, UINT id) {
    char buffer[128] = "";
    if (GetMenuString(menu, id, buffer, sizeof buffer, MF_BYCOMMAND) <= 0) return "";
    return buffer;
  }
  static bool has(HMENU menu, UINT id) {
    return GetMenuState(menu, id, MF_BYCOMMAND) != 0xFFFFFFFF;
  }
  // An absent item reads as greyed too, since 0xFFFFFFFF has every bit set; has() tells the two
  // apart.
  static bool greyed(HMENU menu, UINT id) {
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
  static bool checked(HMENU menu, UINT id) {
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  HMENU editor = nullptr, fourth = nullptr, popup5 = nullptr;
};

TEST_F(TargetMenus, TriggerSynonymPartitionAndFormatItemsFollowTheTarget) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    bool triggers;
    const char* trigger_text;
    bool synonyms;
    bool partitions;
    bool format;
  } cases[] = {
      {"ORACLE 8", DBMS_ORACLE, 8, true, "ORACLE Triggers...", true, true, false},
      {"ORACLE 6 has no triggers", DBMS_ORACLE, 6, false, "Triggers...", true, false, false},
      {"Ingres calls them rules", DBMS_INGRES, 1, true, "OpenIngres Rules...", false, false, false},
      {"DB2", DBMS_DB2, 4, false, "Triggers...", true, false, false},
      {"SQL Server", DBMS_SQLSERVER, 6, true, "SQL Server Triggers...", false, false, false},
      {"Progress has the format item", DBMS_PROGRESS, 8, true, "Progress Triggers...", false, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetDBMS(window, c.dbms);
    KelvoSetDBMSVersion(window, c.version);
    // Each case begins with the trigger editor as the checked one, in both the menu and property
    // 77, because a target without triggers moves the mark to 49840.
    CheckMenuItem(editor, 49877, MF_BYCOMMAND | MF_CHECKED);
    CheckMenuItem(editor, 49840, MF_BYCOMMAND | MF_UNCHECKED);
    KelvoSetWindowProp(window, 77, 49877);
    DBMSUpdateMenusIn(window, c.dbms, DbmsMenuSet{editor, nullptr, nullptr, popup5});
    EXPECT_EQ(text(editor, 49877), c.trigger_text);
    EXPECT_EQ(greyed(editor, 49877), !c.triggers);
    EXPECT_EQ(greyed(popup5, 49878), !c.triggers);
    // Without triggers the columns editor takes the trigger editor's place.
    EXPECT_EQ(checked(editor, 49877), c.triggers);
    EXPECT_EQ(checked(editor, 49840), !c.triggers);
    EXPECT_EQ(KelvoGetWindowProp(window, 77), c.triggers ? 49877 : 49840);
    // One menu set serves all cases, so these three also check removal: ORACLE 6 must lose the
    // partition item that ORACLE 8 added.
    EXPECT_EQ(has(fourth, 49951), c.synonyms);
    EXPECT_EQ(has(fourth, 50015), c.partitions);
    EXPECT_EQ(has(popup5, 458), c.format);
    EXPECT_EQ(has(editor, 458), c.format);  // both follow popup 5's first item
  }
  // Inserted before their neighbours.
  KelvoSetDBMS(window, DBMS_ORACLE);
  KelvoSetDBMSVersion(window, 8);
  DBMSUpdateMenusIn(window, DBMS_ORACLE, DbmsMenuSet{editor, nullptr, nullptr, popup5});
  // The loop ended on Progress, which has neither item, so both are inserted anew into 49950,
  // 50009. The result is 49951, 49950, 50015, 50009.
  EXPECT_EQ(GetMenuItemID(fourth, 0), 49951u);
  EXPECT_EQ(GetMenuItemID(fourth, 2), 50015u);
  EXPECT_EQ(GetMenuItemID(fourth, 3), 50009u);
}

TEST_F(TargetMenus, ThePhysicalPropertyCommandIsNamedForSomeTargets) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    // The expected label is the plain string 2468, with a target name and a space in front where
    // the target is named.
    std::string expected;
  } cases[] = {
      {"ORACLE", DBMS_ORACLE, 7, std::string("ORACLE ") + res_string(2468)},
      {"INFORMIX 5 is not named", DBMS_INFORMIX, 5, res_string(2468)},
      {"INFORMIX 7 is", DBMS_INFORMIX, 7, std::string("INFORMIX ") + res_string(2468)},
      {"DB2/CS under its version's name", DBMS_DB2CS, 11,
       std::string("DB2/UDB ") + res_string(2468)},
      {"Ingres is not named", DBMS_INGRES, 1, res_string(2468)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetDBMS(window, c.dbms);
    KelvoSetDBMSVersion(window, c.version);
    // Greyed beforehand so that a relabelling which reset the item's flags would be noticed.
    EnableMenuItem(popup5, 196, MF_BYCOMMAND | MF_GRAYED);
    epp_menu_label_update_in(c.dbms, c.version, editor, popup5);
    EXPECT_EQ(text(editor, 196), c.expected);
    EXPECT_EQ(text(popup5, 196), c.expected);
    EXPECT_TRUE(greyed(popup5, 196));  // its state stays
  }
  // A menu without the command gains nothing.
  HMENU other = CreatePopupMenu();
  AppendMenu(other, MF_STRING, 195, "Zoom &In");
  // The second menu may be null.
  epp_menu_label_update_in(DBMS_ORACLE, 7, other, nullptr);
  EXPECT_EQ(GetMenuItemCount(other), 1);
  DestroyMenu(other);
}

TEST_F(TargetMenus, TheWindowMenusOtherUseOfTheCommandIsLeftAlone) {
  // The diagram window's own menu, whose Display popup uses 196 for a zoom step.
  HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(7100));
  ASSERT_NE(bar, nullptr);
  std::string before = text(bar, 196);
  // An empty label would let the comparison after the update pass without proving anything.
  ASSERT_FALSE(before.empty());
  KelvoSetDBMS(window, DBMS_ORACLE);
  // Position 5 counts from zero, so this is the bar's sixth popup; it belongs to the bar and goes
  // with it in DestroyMenu.
  DBMSUpdateMenusIn(window, DBMS_ORACLE, DbmsMenuSet{editor, nullptr, bar, GetSubMenu(bar, 5)});
  EXPECT_EQ(text(bar, 196), before);
  // The editor's item is relabelled in the same call, so the unchanged bar is not just the result
  // of an update that did nothing.
  EXPECT_EQ(text(editor, 196), std::string("ORACLE ") + res_string(2468));
  DestroyMenu(bar);
}

}  // namespace
