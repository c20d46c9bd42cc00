// The validation-rule editor in the host's property sheet, played by automation: typing the
// built expression stores nothing, emptying a stored expression shows the built one at
// once, bounds and valid values exclude each other, Cancel leaves every rule as it was
// while OK writes back and marks the diagram modified, the numbering targets show the
// constraint-name counter, clearing the server box drops the server texts for good, the
// client page keeps PowerBuilder's warning and type, the domain page's rule button opens the
// editor, and a diagram without a client tool gets one page.
#include "kelvo/rule_editor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "domain_sheet.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domain_editor.h"
#include "kelvo/domains.h"
#include "kelvo/entity_editor.h"
#include "kelvo/rules.h"
#include "kelvo/window_props.h"
#include "rule_sheet.h"

namespace {

using kvo_host::Host;

// Drives modal dialogs from inside: a test hands its user actions to run, which stores them in
// g_play and opens the rule editor, and the dialog hook then plays them before the editor's call
// returns. The name dialog is answered the same way from the queue g_names. Actions read the
// controls into local variables while the sheet is open, and the test compares these and the
// stored rules afterwards. SetUp gives each test a fresh diagram with two rules, AB with the valid
// values A and B, and POS with a minimum of 1. The hooks and both globals are shared state, which
// TearDown clears.
enum : int { kNameDialog = 22790, kNameEdit = 621, kPropClient = 30 };

// Global because the hook is a plain function. The function run puts here refers to its own
// parameters, so it is good until run returns and must be set anew before another editor opens.
std::function<void(HWND)> g_play;
void play(HWND dialog, int, void*) {
  if (g_play) g_play(dialog);
}

// Answers the name dialog with the names in turn while it stays open after a refusal.
std::vector<std::string> g_names;
// Pressing OK either closes the dialog, which ends the loop, or is refused, and then the next name
// is tried. Names not used stay queued for the next opening, so one test can serve a New and then
// a Rename.
void answer_name(HWND dialog, int, void*) {
  while (!g_names.empty() && IsWindowVisible(dialog)) {
    std::string name = g_names.front();
    g_names.erase(g_names.begin());
    kvoAutoTypeText(dialog, kNameEdit, name.c_str());
    kvoAutoPress(dialog, IDOK);
  }
  // With the names used up the dialog is cancelled, so that the modal call that opened it can
  // return.
  if (IsWindowVisible(dialog)) kvoAutoPress(dialog, IDCANCEL);
}

std::string text_of(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// A control that does not exist counts as disabled, so a check for false does not prove that the
// control is there.
bool enabled(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowEnabled(control);
}

// As with enabled, a missing control gives false, which lets a test ask for a control that some
// pages may not have.
bool visible(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowVisible(control);
}

// Keeps the list's order, so a position in the result is also the item index that select clicks.
// LB_GETTEXT is given no buffer size, so a line has to fit into 255 characters.
std::vector<std::string> listed(HWND main) {
  std::vector<std::string> lines;
  HWND list = GetDlgItem(main, KVO_RULE_LIST);
  for (LRESULT i = 0, n = SendMessage(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
    char line[256] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    lines.push_back(line);
  }
  return lines;
}

// Compares the part before the first tab, or the whole line if it has none, so AB does not match a
// line that starts with AB2. The click makes the rule current for the buttons and pages used after
// it.
void select(HWND main, const char* name) {
  std::vector<std::string> lines = listed(main);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].substr(0, lines[i].find('\t')) == name) {
      // A fatal assertion leaves just this function; the caller's remaining actions still run.
      ASSERT_TRUE(kvoAutoClickListItem(main, KVO_RULE_LIST, static_cast<int>(i), FALSE));
      return;
    }
  ADD_FAILURE() << "no rule " << name;
}

// Types into an edit and leaves it for the rule list, which commits what was typed.
void type_and_leave(HWND dialog, int id, const char* text, HWND main) {
  // The rule list is on the main dialog while the edit may be on a page, which is why both windows
  // are passed. Without the change of focus the typed text would not be committed yet.
  ASSERT_TRUE(kvoAutoTypeText(dialog, id, text)) << id;
  SetFocus(GetDlgItem(main, KVO_RULE_LIST));
}

class RuleEditor : public testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the host starts, so that it finds this test's own directory in the
    // environment.
    setenv("KELVO_HOME", home_.c_str(), 1);
    ASSERT_TRUE(host_.start()) << host_.error();
    window_ = host_.open_diagram(nullptr);
    ASSERT_NE(window_, nullptr) << host_.error();
    // No client tool is the starting state; tests that need the client page set this property
    // themselves.
    KelvoSetWindowProp(window_, kPropClient, 0);
    KelvoSetDBMS(window_, DBMS_ORACLE);
    KelvoSetDBMSVersion(window_, 7);
    // With two values and no stored expression, the rule shows the built %AttFieldName IN ('A',
    // 'B') that several tests compare with.
    ab_ = kvoValidRuleAdd(window_, "AB", 0, 0);
    UdsTable* values = kvoValidRuleGetValidValuesHandle(window_, ab_);
    for (const char* v : {"A", "B"})
      kvoValidValueSetServer(window_, kvoAddValidValue(window_, values, 0), v);
    // Holds a bound and no values, the opposite case to AB.
    pos_ = kvoValidRuleAdd(window_, "POS", 0, 0);
    kvoValidRuleSetMinValue(window_, pos_, "1");
    kvoAutoOnDialog(KVO_RULE_EDITOR_DIALOG, &play, nullptr);
    kvoAutoOnDialog(kNameDialog, &answer_name, nullptr);
    // Drops what was recorded so far, so that message box counts in a test start from 0.
    kvoAutoClearRecord();
  }
  void TearDown() override {
    // The hooks are registered globally and point to functions that use this file's globals, so
    // they are removed before those are cleared and the host shuts down.
    kvoAutoOnDialog(KVO_RULE_EDITOR_DIALOG, nullptr, nullptr);
    kvoAutoOnDialog(kNameDialog, nullptr, nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    g_play = nullptr;
    g_names.clear();
    EXPECT_TRUE(host_.shutdown());
    std::error_code ec;
    // Takes an error code, so a directory that is missing or cannot be removed does not throw out
    // of TearDown.
    std::filesystem::remove_all(home_, ec);
  }
  // Runs the editor on the rule with the user's actions; the editor's answer.
  int run(UdsRow rule, std::function<void(HWND main, HWND page)> actions, bool ok = true) {
    // The page is looked up inside the hook because the sheet exists only while the editor is
    // open.
    g_play = [&](HWND main) {
      actions(main, kvo_host::RuleSheetPage(0));
      // After a fatal failure neither button is pressed, so half-played edits are not confirmed.
      if (!::testing::Test::HasFatalFailure()) kvoAutoPress(main, ok ? IDOK : IDCANCEL);
    };
    // Returns once the dialog has closed; the tests expect 1 after OK and 2 after Cancel.
    return EDValidRuleEditor(window_, rule);
  }
  // Turns null into "-", which keeps a rule with no stored expression, and so following its
  // values, apart from one that stores an empty text.
  std::string stored(UdsRow rule) {
    const char* text = kvoValidRuleGetServerExpr(window_, rule, nullptr, 0, nullptr);
    return text ? text : "-";
  }
  // Every rule's name, stored expression, bounds, NOT and quoting.
  std::vector<std::string> snapshot() {
    // Collects the rules through a table: kvoGetValidRules fills one row per rule and returns
    // their number, and the handle column leads back to the rule for the values read directly. A
    // rule X with no stored expression and a minimum of 1 gives a line starting X|-|1|, followed
    // by the digits for NOT and quoting.
    KvoRtTable* table = kvoRtCreate("rules");
    int name = kvoRtAddColumn(table, "Name", KVO_RT_TEXT);
    int handle = kvoRtAddColumn(table, "KV1 Handle", KVO_RT_OBJECT);
    int n = kvoGetValidRules(window_, table, 0);
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i) {
      auto rule = reinterpret_cast<UdsRow>(kvoRtGetValue(table, i, handle));
      const char* min = kvoValidRuleGetMinValue(window_, rule, nullptr);
      auto text = reinterpret_cast<const char*>(kvoRtGetValue(table, i, name));
      rows.push_back(std::string(text ? text : "-") + "|" + stored(rule) + "|" + (min ? min : "-") +
                     "|" + std::to_string(kvoValidRuleGetNot(window_, rule)) +
                     std::to_string(kvoValidRuleGetQuote(window_, rule, 0)));
    }
    // The lines are copies made as std::string, so they stay valid after the table is gone.
    kvoRtDelete(table);
    return rows;
  }
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directory.
  std::string home_ =
      (std::filesystem::temp_directory_path() / ("kelvo-rule-editor-" + std::to_string(getpid())))
          .string();
  Host host_;
  HWND window_ = nullptr;
  UdsRow ab_ = nullptr, pos_ = nullptr;
};

TEST_F(RuleEditor, TypingTheBuiltExpressionStoresNothingAndAnotherTextIsStored) {
  std::string shown;
  // Reads the shown text before typing, since the typed one is the same and would hide a wrong
  // start. The second run types a different text and must find it stored.
  ASSERT_EQ(run(ab_,
                [&](HWND main, HWND page) {
                  shown = text_of(page, KVO_RULE_SERVER_EXPR);
                  type_and_leave(page, KVO_RULE_SERVER_EXPR, "%AttFieldName IN ('A', 'B')", main);
                }),
            1);
  EXPECT_EQ(shown, "%AttFieldName IN ('A', 'B')");
  EXPECT_EQ(stored(ab_), "-") << "the rule keeps following its values";
  ASSERT_EQ(run(ab_,
                [](HWND main, HWND page) {
                  type_and_leave(page, KVO_RULE_SERVER_EXPR, "%AttFieldName IN ('A')", main);
                }),
            1);
  EXPECT_EQ(stored(ab_), "%AttFieldName IN ('A')");
}

TEST_F(RuleEditor, EmptyingAStoredExpressionShowsTheBuiltOneAtOnce) {
  // Stored before the editor opens, so the page starts with this text in place of the built one.
  kvoValidRuleSetServerExpr(window_, ab_, "%AttFieldName <> 'Z'");
  std::string before, after;
  // Both start with the opposite of the expected value, so the test fails if the actions are not
  // played.
  bool quote_before = true, quote_after = false;
  ASSERT_EQ(run(ab_,
                [&](HWND main, HWND page) {
                  before = text_of(page, KVO_RULE_SERVER_EXPR);
                  quote_before = enabled(main, KVO_RULE_QUOTE);
                  // A lone backspace empties the edit, and leaving it commits the empty text; the
                  // two reads after it happen before OK is pressed.
                  type_and_leave(page, KVO_RULE_SERVER_EXPR, "\b", main);
                  after = text_of(page, KVO_RULE_SERVER_EXPR);
                  quote_after = enabled(main, KVO_RULE_QUOTE);
                }),
            1);
  EXPECT_EQ(before, "%AttFieldName <> 'Z'");
  EXPECT_FALSE(quote_before) << "a stored expression is not built from the values";
  EXPECT_EQ(after, "%AttFieldName IN ('A', 'B')");
  EXPECT_TRUE(quote_after);
  EXPECT_EQ(stored(ab_), "-");
}

TEST_F(RuleEditor, BoundsAndValidValuesExcludeEachOther) {
  struct Seen {
    bool values_button, min_edit;
  };
  std::vector<Seen> seen;
  ASSERT_EQ(
      run(
          pos_,
          [&](HWND main, HWND) {
            auto look = [&] {
              // Notes both controls at one moment, as their state changes from step to step and
              // cannot be read after the editor has closed.
              seen.push_back({enabled(main, KVO_RULE_VALUES_EDIT), enabled(main, KVO_RULE_MIN)});
            };
            look();  // POS holds a minimum
            // The state is read straight after the typing, without moving the focus to the rule
            // list as type_and_leave would.
            ASSERT_TRUE(kvoAutoTypeText(main, KVO_RULE_MIN, "\b"));
            look();  // the minimum removed
            ASSERT_TRUE(kvoAutoTypeText(main, KVO_RULE_MIN, "5"));
            look();
            select(main, "AB");
            look();  // valid values: no bounds
          },
          false),
      2);
  // Fatal because the indexes below would run past the end if the actions had stopped early.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_FALSE(seen[0].values_button);
  EXPECT_TRUE(seen[1].values_button);
  EXPECT_FALSE(seen[2].values_button);
  EXPECT_TRUE(seen[3].values_button);
  EXPECT_FALSE(seen[3].min_edit);
  // The last bound typed for POS was 5, so 1 shows that nothing was written back.
  const char* min = kvoValidRuleGetMinValue(window_, pos_, nullptr);
  EXPECT_STREQ(min, "1") << "Cancel keeps the bound";
}

TEST_F(RuleEditor, CancelLeavesEveryRuleAsItWasAndOkWritesBack) {
  std::vector<std::string> before = snapshot();
  // Resets the modified mark, so that a 1 found later comes from the editor and not from the
  // setup.
  SetWindowProp(window_, 46, 0);
  // GAMMA answers the New button and AB2 the Rename, in the order in which the dialogs open.
  g_names = {"GAMMA", "AB2"};
  kvoAutoClearRecord();
  ASSERT_EQ(run(
                ab_,
                [](HWND main, HWND page) {
                  kvoAutoPress(main, KVO_RULE_NEW);
                  // Selected again after New so that the rename and the two boxes act on AB
                  // whichever rule is current by then.
                  select(main, "AB");
                  kvoAutoPress(main, KVO_RULE_RENAME);
                  kvoAutoPress(main, KVO_RULE_NOT);
                  kvoAutoPress(main, KVO_RULE_QUOTE);
                  type_and_leave(page, KVO_RULE_SERVER_EXPR, "1 = 1", main);
                  select(main, "POS");
                  type_and_leave(main, KVO_RULE_MIN, "7", main);
                  kvoAutoPress(main, KVO_RULE_DELETE);
                },
                false),
            2);
  // Covers a new rule, a rename, NOT, quoting, an expression, a bound and a deletion in one
  // comparison, since all of them were played before Cancel.
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(GetWindowProp(window_, 46), 0);

  g_names = {"GAMMA"};
  ASSERT_EQ(run(ab_,
                [](HWND main, HWND) {
                  EXPECT_TRUE(kvoAutoPress(main, KVO_RULE_NEW));
                  select(main, "POS");
                  EXPECT_TRUE(kvoAutoPress(main, KVO_RULE_DELETE));  // nothing uses it: no question
                  select(main, "AB");
                  kvoAutoPress(main, KVO_RULE_NOT);
                }),
            1);
  EXPECT_EQ(GetWindowProp(window_, 46), 1);
  // Two rules at the start, plus GAMMA, minus POS.
  EXPECT_EQ(kvoValidationRulesGetCount(window_), 2);
  EXPECT_EQ(kvoFindValidRuleByName(window_, "POS"), nullptr);
  EXPECT_NE(kvoFindValidRuleByName(window_, "GAMMA"), nullptr);
  EXPECT_EQ(kvoFindValidRuleByName(window_, "AB"), ab_) << "a kept rule stays the same rule";
  EXPECT_EQ(kvoValidRuleGetNot(window_, ab_), 1);
}

TEST_F(RuleEditor, ARenameToAnExistingNameInAnyCaseIsRefused) {
  // One press of Rename uses all three names: the first two are refused with a message box each
  // while the dialog stays open, and CD closes it.
  g_names = {"pos", "ab", "CD"};
  ASSERT_EQ(run(ab_, [](HWND main, HWND) { kvoAutoPress(main, KVO_RULE_RENAME); }), 1);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 2) << "POS and AB itself are both taken";
  EXPECT_EQ(kvoFindValidRuleByName(window_, "CD"), ab_);
}

TEST_F(RuleEditor, TheNumberingTargetsShowTheCounterAndRefuseNumbersBelowOne) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    // Whether the counter is expected; it depends on the version as well as the target, as the
    // SYBASE and SQL Server rows show.
    bool counter;
  } cases[] = {
      {"ORACLE 7", DBMS_ORACLE, 7, true},
      {"DB2/CS writes one name per constraint too", DBMS_DB2CS, 0, true},
      {"InterBase likewise", DBMS_INTERBASE, 0, true},
      {"SYBASE above 4 likewise", DBMS_SYBASE, 5, true},
      {"SQL Server 4", DBMS_SQLSERVER, 4, false},
      {"Access names no constraints", DBMS_ACCESS, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Target and version change on the same window, and a newly opened editor has to follow them.
    KelvoSetDBMS(window_, c.dbms);
    KelvoSetDBMSVersion(window_, c.version);
    bool counter = false;
    std::string shown;
    run(pos_, [&](HWND main, HWND page) {
      counter = visible(page, KVO_RULE_COUNTER);
      // Leaves just the played actions; run still presses OK, so the editor closes for the targets
      // without a counter too.
      if (!counter) return;
      // The 0 is corrected when the edit loses the focus, so the text read next should already be
      // 1.
      type_and_leave(page, KVO_RULE_COUNTER, "0", main);
      shown = text_of(page, KVO_RULE_COUNTER);
    });
    EXPECT_EQ(counter, c.counter);
    if (c.counter) {
      EXPECT_EQ(shown, "1");
    }
  }
}

TEST_F(RuleEditor, TheClientPageComesOnlyWithAClientTool) {
  for (int32_t client : {0, 3}) {
    SCOPED_TRACE(client);
    KelvoSetWindowProp(window_, kPropClient, client);
    bool second = false;
    // Opens the editor without a starting rule, and looks for the second page while the sheet is
    // open.
    run(nullptr, [&](HWND, HWND) { second = kvo_host::RuleSheetPage(1) != nullptr; });
    EXPECT_EQ(second, client != 0);
  }
}

TEST_F(RuleEditor, ClearingTheServerBoxDropsTheServerTextsForGood) {
  kvoValidRuleSetServerExpr(window_, ab_, "%AttFieldName <> 'Z'");
  KelvoSetDBMS(window_, DBMS_ACCESS);
  // Gives AB a second server text, so the test can see that both are dropped and not the
  // expression alone.
  kvoValidRuleSetServerWarning(window_, ab_, "no");
  bool expression_enabled = true;
  ASSERT_EQ(run(ab_,
                [&](HWND main, HWND page) {
                  // Pressed twice: the first press clears the box and drops the texts, the second
                  // sets it again without bringing them back. The edit is looked at between the
                  // two, while the box is clear.
                  kvoAutoPress(main, KVO_RULE_IS_SERVER);
                  expression_enabled = enabled(page, KVO_RULE_SERVER_EXPR);
                  kvoAutoPress(main, KVO_RULE_IS_SERVER);
                }),
            1);
  EXPECT_FALSE(expression_enabled) << "no server rule: nothing to type";
  EXPECT_EQ(stored(ab_), "-");
  EXPECT_EQ(kvoValidRuleGetServerWarning(window_, ab_, nullptr), nullptr);
  KvoRtTable* table = kvoRtCreate("rules");
  int server = kvoRtAddColumn(table, "Is Server", KVO_RT_NUMBER);
  int handle = kvoRtAddColumn(table, "KV1 Handle", KVO_RT_OBJECT);
  // Finds AB by its handle, since the flag is read from a table column here and the rows may come
  // in any order.
  for (int i = 0, n = kvoGetValidRules(window_, table, 0); i < n; ++i) {
    if (reinterpret_cast<UdsRow>(kvoRtGetValue(table, i, handle)) == ab_) {
      EXPECT_EQ(kvoRtGetValue(table, i, server), 1) << "checked again: a server rule";
    }
  }
  kvoRtDelete(table);
}

TEST_F(RuleEditor, TheClientPageKeepsTheWarningAndTypeOfPowerBuilder) {
  KelvoSetWindowProp(window_, kPropClient, 1);
  std::string built, message;
  ASSERT_EQ(run(ab_,
                [&](HWND main, HWND) {
                  // The client page is reached through its tab, the second one, before its window
                  // is asked for.
                  ASSERT_TRUE(kvoAutoPress(main, kvo_host::kRuleSheetFirstTab + 1));
                  HWND client = kvo_host::RuleSheetPage(1);
                  ASSERT_NE(client, nullptr);
                  built = text_of(client, KVO_RULE_CLIENT_EXPR);
                  message = text_of(client, KVO_RULE_CLIENT_WARNING);
                  ASSERT_TRUE(kvoAutoChooseComboItem(client, KVO_RULE_CLIENT_TYPE, 1));
                  // Leaving for the rule list commits the warning. The tilde in it must come back
                  // unchanged from the store.
                  type_and_leave(client, KVO_RULE_CLIENT_WARNING, "not ~ this", main);
                }),
            1);
  EXPECT_EQ(built, "@col = 'A' OR @col = 'B'");
  EXPECT_EQ(message, "The value does not pass the validation test.");
  EXPECT_EQ(kvoValidGetClientType(window_, ab_), 81);
  EXPECT_STREQ(kvoValidRuleGetClientWarning(window_, ab_, nullptr), "not ~ this");
  // The client expression was shown but not typed into, so the rule must hold none of its own.
  EXPECT_EQ(kvoValidRuleGetClientExpr(window_, ab_, nullptr), nullptr) << "the built one applies";
}

TEST_F(RuleEditor, TheDomainPagesRuleButtonOpensItAndTakesTheChosenRule) {
  enum : int { kRuleButton = 16555, kRuleCombo = 16554 };
  std::string combo_text;
  // A named local because its address is passed to the hook as user data; it has to live until
  // ColDomFunction returns.
  std::function<void(HWND)> domain_editor = [&](HWND main) {
    kvoAutoTypeText(main, KVO_DOMAIN_NAME, "AMOUNT");
    kvoAutoPress(main, KVO_DOMAIN_NEW);
    HWND page = kvo_host::DomainSheetPage(0);
    // This rule editor is opened by the domain page and not by run, so the function set here must
    // press OK itself.
    g_play = [](HWND rules) {
      select(rules, "POS");
      kvoAutoPress(rules, IDOK);
    };
    // Returns after the nested rule editor has closed, so the combo read next already shows the
    // chosen rule.
    ASSERT_TRUE(kvoAutoPress(page, kRuleButton));
    combo_text = text_of(page, kRuleCombo);
    kvoAutoPress(main, IDOK);
  };
  kvoAutoOnDialog(
      KVO_DOMAIN_EDITOR_DIALOG,
      [](HWND dialog, int, void* play) {
        (*static_cast<std::function<void(HWND)>*>(play))(dialog);
      },
      &domain_editor);
  ColDomFunction(window_, nullptr);
  // Removed at once, as the hook would otherwise keep a pointer to a local of this test.
  kvoAutoOnDialog(KVO_DOMAIN_EDITOR_DIALOG, nullptr, nullptr);
  EXPECT_EQ(combo_text, "POS");
  ColDom* amount = nullptr;
  // Fatal because the domain pointer found here is used in the checks below.
  ASSERT_TRUE(ColDomsHasNamedColDom(ColDomsGet(window_), "AMOUNT", nullptr, &amount, 1, nullptr));
  uint16_t found = 0;
  EXPECT_EQ(reinterpret_cast<UdsRow>(ColDomGetHandle(amount, 3, nullptr, &found, nullptr)), pos_);

  // Deleting the rule the domain uses asks first, naming the domain; after OK nothing refers
  // to it.
  kvoAutoClearRecord();
  // The deletion waits for an answer, and this handler says yes; TearDown removes it.
  kvoAutoOnMessageBox([](HWND, LPCSTR, LPCSTR, UINT, void*) { return static_cast<int>(IDYES); },
                      nullptr);
  ASSERT_EQ(run(pos_, [](HWND main, HWND) { kvoAutoPress(main, KVO_RULE_DELETE); }), 1);
  ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_NE(std::string(kvoAutoMessageBoxAt(0)->text).find("AMOUNT"), std::string::npos)
      << kvoAutoMessageBoxAt(0)->text;
  EXPECT_EQ(kvoFindValidRuleByName(window_, "POS"), nullptr);
  // Reset so that the second lookup does not start from the result of the first.
  found = 0;
  EXPECT_EQ(ColDomGetHandle(amount, 3, nullptr, &found, nullptr), 0);
}

}  // namespace
