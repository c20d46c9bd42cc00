// The domain editor in the host's property sheet, played by automation: Cancel leaves every
// domain as it was, OK writes back and marks the diagram modified, a forced commit keeps a
// value equal to the parent's until a page commit drops it, refused numbers are drawn again,
// the datatype governs the controls that depend on it, and each target's null-option layout
// stores its own values.
#include "kelvo/domain_editor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "domain_sheet.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/defaults.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "kelvo/window_props.h"

namespace {

using kvo_host::Host;

// Control numbers on the sheet's first page. A label has the number just below its field's, as
// 16551 for the field 16552, and the tests use this when they write kDecimals - 1. The two groups
// are the boxes whose caption carries the '*' of an inherited null option.
enum : int {
  kDatatype = 16552,
  kDatatypeLabel = 16551,
  kDecimals = 16587,
  kPercentNull = 16672,
  kNotNull = 16607,
  kNull = 16608,
  kIdentity = 16613,
  kGroup = 16611,
  kIdentityGroup = 16614,
};

// What play() does when the editor opens. The automation takes a plain function pointer, which
// cannot carry captures, so run() leaves its lambda here for play() to call. When empty, the
// dialog is left alone.
std::function<void(HWND)> g_play;
void play(HWND dialog, int, void*) {
  if (g_play) g_play(dialog);
}

// Holds up to 255 characters. Callers that look at the last character with back() need a control
// that has some text.
std::string text_of(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// IsWindowVisible is also false when a parent window is hidden, so a control on a page behind
// another tab counts as not visible. Tests of later pages therefore press the tab first.
bool visible(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowVisible(control);
}

// Each row's item data is the ColDom the open editor works on, so this shows values before OK,
// while domain() asks the diagram. The search starts at -1, the top of the list, and a negative
// result means no such row, which gives null.
ColDom* list_set(HWND main, const char* name) {
  LRESULT i = SendDlgItemMessage(main, KVO_DOMAIN_LIST, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(name));
  if (i < 0) return nullptr;
  return reinterpret_cast<ColDom*>(SendDlgItemMessage(main, KVO_DOMAIN_LIST, LB_GETITEMDATA, i, 0));
}

// The ASSERT leaves only this helper, not the actions that called it; run() then sees the fatal
// failure and does not press OK or Cancel.
void select(HWND main, const char* name) {
  LRESULT i = SendDlgItemMessage(main, KVO_DOMAIN_LIST, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(name));
  ASSERT_GE(i, 0) << name;
  ASSERT_TRUE(kvoAutoClickListItem(main, KVO_DOMAIN_LIST, static_cast<int>(i), FALSE));
}

// The new domain has to become the current one: tests type into the page right after this without
// selecting it.
void create(HWND main, const char* name) {
  kvoAutoTypeText(main, KVO_DOMAIN_NAME, name);
  kvoAutoPress(main, KVO_DOMAIN_NEW);
}

// Acts on the domain that is current in the list, so create or select it first.
void choose_parent(HWND main, const char* name) {
  LRESULT i = SendDlgItemMessage(main, KVO_DOMAIN_PARENT, CB_FINDSTRINGEXACT,
                                 static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  ASSERT_GE(i, 0) << name;
  kvoAutoChooseComboItem(main, KVO_DOMAIN_PARENT, static_cast<int>(i));
}

// Types into an edit or a combo's edit and leaves it, which commits what was typed.
void type_and_leave(HWND page, int id, const char* text, HWND main) {
  kvoAutoTypeText(page, id, text);
  // The list lies outside the page, so the edit loses the focus while the selected domain stays
  // the same.
  SetFocus(GetDlgItem(main, KVO_DOMAIN_LIST));
}

// A lookup falls back on the parent's value, and holder tells which domain supplied it. own is
// true only if that is the set itself; otherwise the returned number may be an inherited one, or 0
// when nothing was found.
int32_t own_int(ColDom* set, int32_t id, bool* own) {
  ColDom* holder = nullptr;
  int32_t value = 0;
  *own = ColDomGetIntValue(set, id, &holder, &value, nullptr) && holder == set;
  return value;
}

// Every domain's name, parent, datatype and null option.
std::vector<std::string> snapshot(HWND window) {
  std::vector<std::string> rows;
  ColDoms* table = ColDomsGet(window);
  // Cursor 0 asks for the first domain; both calls move the cursor on, and the loop ends when no
  // domain is returned. Rows keep the table's order, so comparing two snapshots also compares the
  // order.
  for (int32_t cursor = 0;;) {
    ColDom* set = cursor == 0 ? kvoGetFirstDomain(window, nullptr, &cursor)
                              : kvoGetNextDomain(window, nullptr, &cursor);
    if (!set) break;
    auto text = [](ColDom* s, int32_t id) {
      int is_copy = 0;
      hstring t = kvoGetColDomStringValue(s, nullptr, nullptr, 193, 0, id, &is_copy);
      // The text is copied before it may be freed; is_copy tells whether the caller owns it.
      std::string out = t ? t : "-";
      if (is_copy) kvoFreeMem(t);
      return out;
    };
    ColDom* parent = ColDomGetLogicalDomain(set);
    // Value 33 is the name, 2 the datatype and 5 the null option. A missing text or parent is
    // written as "-", so the row has four fields in any case.
    rows.push_back(text(set, 33) + "|" + (parent ? text(parent, 33) : "-") + "|" + text(set, 2) +
                   "|" + text(set, 5));
  }
  (void)table;
  return rows;
}

// Each test has a started host with one new diagram. A test picks a target, calls run() with the
// user's actions, checks the open editor from inside them, and checks what OK or Cancel left in
// the diagram through domain() or snapshot().
class DomainEditor : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KELVO_HOME", home_.c_str(), 1);
    ASSERT_TRUE(host_.start()) << host_.error();
    window_ = host_.open_diagram(nullptr);
    ASSERT_NE(window_, nullptr) << host_.error();
    // Registered once for the whole test; run() only changes what play() will do.
    kvoAutoOnDialog(KVO_DOMAIN_EDITOR_DIALOG, &play, nullptr);
    kvoAutoClearRecord();
  }
  void TearDown() override {
    kvoAutoOnDialog(KVO_DOMAIN_EDITOR_DIALOG, nullptr, nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    // The last lambda holds references to the parameters of a run() that has returned, so it must
    // not be called again.
    g_play = nullptr;
    EXPECT_TRUE(host_.shutdown());
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  // A version of -1 leaves the version as it stands after the DBMS is set.
  void target(DbmsId dbms, int32_t version = -1) {
    KelvoSetDBMS(window_, dbms);
    if (version >= 0) KelvoSetDBMSVersion(window_, version);
  }
  // Runs the editor with the user's actions; the dialog's result.
  INT_PTR run(std::function<void(HWND main, HWND page)> actions, bool ok = true) {
    g_play = [&](HWND main) {
      // The page is looked up here, inside the handler, because it exists only while the sheet is
      // open.
      actions(main, kvo_host::DomainSheetPage(0));
      // An ASSERT in the actions ends just the lambda, so the failure is checked here.
      // HasFatalFailure covers the whole test, including failures from an earlier run().
      if (!::testing::Test::HasFatalFailure()) kvoAutoPress(main, ok ? IDOK : IDCANCEL);
    };
    ColDomFunction(window_, nullptr);
    // Read from the newest record back, since earlier runs and other dialogs, such as the prompt
    // about a typed name, are recorded as well. The result is -1 if the editor was not shown.
    for (int i = kvoAutoShownCount() - 1; i >= 0; --i)
      if (kvoAutoShownAt(i)->id == KVO_DOMAIN_EDITOR_DIALOG) return kvoAutoShownAt(i)->result;
    return -1;
  }
  // Looks in the diagram's own table, not in the editor's list; null when no domain has the name.
  ColDom* domain(const char* name) {
    ColDom* set = nullptr;
    ColDomsHasNamedColDom(ColDomsGet(window_), name, nullptr, &set, 1, nullptr);
    return set;
  }
  // The process id keeps test programs that run at the same time in separate folders.
  std::string home_ =
      (std::filesystem::temp_directory_path() / ("kelvo-domain-editor-" + std::to_string(getpid())))
          .string();
  Host host_;
  HWND window_ = nullptr;
};

// The first run creates AMOUNT with OK, so that the cancelled run has a domain of the diagram to
// change besides the ones it makes itself.
TEST_F(DomainEditor, CancelKeepsEverySetAndOkMarksTheDiagramModified) {
  target(DBMS_INTERBASE);
  ASSERT_EQ(run([](HWND main, HWND) { create(main, "AMOUNT"); }), IDOK);
  std::vector<std::string> before = snapshot(window_);
  // Window property 46 is the modified mark. It is cleared here because the OK above counts as a
  // change.
  SetWindowProp(window_, 46, 0);
  EXPECT_EQ(run(
                [](HWND main, HWND page) {
                  create(main, "SCRAP");
                  type_and_leave(page, kDatatype, "CHAR(5)", main);
                  select(main, "AMOUNT");
                  choose_parent(main, "String");
                  kvoAutoPress(page, kNotNull);
                  select(main, "Number");
                  type_and_leave(page, kDatatype, "SMALLINT", main);
                  // String has just become AMOUNT's parent, so deleting it reaches a second domain
                  // too; Cancel has to undo both.
                  select(main, "String");
                  kvoAutoPress(main, KVO_DOMAIN_DELETE);
                },
                false),
            IDCANCEL);
  EXPECT_EQ(snapshot(window_), before);
  EXPECT_EQ(GetWindowProp(window_, 46), 0);
  // The same change of parent, now with OK, must show in the snapshot. This also proves that the
  // snapshot would have noticed it after Cancel.
  ASSERT_EQ(run([](HWND main, HWND) {
              select(main, "AMOUNT");
              choose_parent(main, "String");
            }),
            IDOK);
  EXPECT_EQ(GetWindowProp(window_, 46), 1);
  EXPECT_NE(snapshot(window_), before);
}

TEST_F(DomainEditor, ADomainMadeAndDeletedInTheEditorNeverReachesTheDiagram) {
  target(DBMS_INTERBASE);
  std::vector<std::string> before = snapshot(window_);
  ASSERT_EQ(run([](HWND main, HWND) {
              create(main, "BRIEF");
              ASSERT_NE(list_set(main, "BRIEF"), nullptr);
              // Delete acts on the current domain, which is still BRIEF after its creation.
              kvoAutoPress(main, KVO_DOMAIN_DELETE);
              EXPECT_EQ(list_set(main, "BRIEF"), nullptr);
            }),
            IDOK);
  EXPECT_EQ(domain("BRIEF"), nullptr);
  std::vector<std::string> after = snapshot(window_);  // OK sorts the domains
  // With both lists sorted only the rows themselves count, not their order.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
}

// Leaving a field forces its value into the domain, even one equal to the parent's; the commit
// that goes with a rename is not forced and drops such a value. The holder of value 2, the
// datatype, and the '*' on the label must tell the same story at both points.
TEST_F(DomainEditor, AForcedValueEqualToTheParentsStaysUntilThePageCommit) {
  target(DBMS_INTERBASE);
  run([](HWND main, HWND page) {
    create(main, "AMOUNT");
    choose_parent(main, "Number");
    select(main, "AMOUNT");
    EXPECT_EQ(text_of(page, kDatatypeLabel).back(), '*');  // INTEGER, from Number
    // INTEGER is what AMOUNT already inherits from Number, so the text does not change, only where
    // it is held.
    type_and_leave(page, kDatatype, "INTEGER", main);
    ColDom* set = list_set(main, "AMOUNT");
    ColDom* holder = nullptr;
    int is_copy = 0;
    hstring text = ColDomGetStringValue(set, 2, nullptr, &holder, nullptr, &is_copy);
    // Only the holder is wanted from this call, but a returned copy still has to be freed.
    if (is_copy) kvoFreeMem(text);
    EXPECT_EQ(holder, set);
    EXPECT_NE(text_of(page, kDatatypeLabel).back(), '*');
    // A rename commits the whole dialog without force: the equal value goes.
    kvoAutoTypeText(main, KVO_DOMAIN_NAME, "PRICE");
    // Moving to another domain makes the typed name take effect; the second select finds the row
    // under its new name.
    select(main, "Number");
    select(main, "PRICE");
    // Looked up again by the new name, since the earlier pointer was found under the old one.
    set = list_set(main, "PRICE");
    ASSERT_NE(set, nullptr);
    text = ColDomGetStringValue(set, 2, nullptr, &holder, nullptr, &is_copy);
    if (is_copy) kvoFreeMem(text);
    EXPECT_NE(holder, set);
    EXPECT_EQ(text_of(page, kDatatypeLabel).back(), '*');
  });
  EXPECT_NE(domain("PRICE"), nullptr);
  EXPECT_EQ(domain("AMOUNT"), nullptr);
}

TEST_F(DomainEditor, RefusedNumbersAreDrawnAgain) {
  target(DBMS_PROGRESS);
  run([](HWND main, HWND page) {
    create(main, "AMOUNT");
    // This datatype makes the decimals field visible; one case below needs it.
    type_and_leave(page, kDatatype, "DECIMAL(10,2)", main);
    ColDom* set = list_set(main, "AMOUNT");
    bool own = false;
    struct Case {
      const char* label;
      int id;
      // The number of the value the control stores: 3006 for the percentage of nulls, 14 for the
      // decimals.
      int32_t type;
      const char* text;
    } cases[] = {
        {"percent over 100", kPercentNull, 3006, "101"},
        {"percent below 0", kPercentNull, 3006, "-1"},
        {"ten digits of decimals", kDecimals, 14, "1234567890"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      ASSERT_TRUE(visible(page, c.id));
      // As pasted past the edit's limit: the text arrives whole.
      SetFocus(GetDlgItem(page, c.id));
      SetDlgItemText(page, c.id, c.text);
      SetFocus(GetDlgItem(main, KVO_DOMAIN_LIST));
      own_int(set, c.type, &own);
      // A refused number is not brought into range but dropped: 101 does not become 100. The
      // domain keeps no value of its own and the field goes back to "0".
      EXPECT_FALSE(own);
      EXPECT_EQ(text_of(page, c.id), "0");
    }
    // A number within the range is then accepted by the same field, so the refusals have not
    // blocked it.
    type_and_leave(page, kPercentNull, "40", main);
    EXPECT_EQ(own_int(set, 3006, &own), 40);
    EXPECT_TRUE(own);
  });
}

TEST_F(DomainEditor, ADatatypeWithoutDecimalsDropsThemAndHidesTheirControl) {
  target(DBMS_PROGRESS);
  run([](HWND main, HWND page) {
    create(main, "AMOUNT");
    type_and_leave(page, kDatatype, "DECIMAL(10,2)", main);
    ASSERT_TRUE(visible(page, kDecimals));
    // Gives the domain decimals of its own, so there is something for the change to INTEGER to
    // drop.
    type_and_leave(page, kDecimals, "3", main);
    ColDom* set = list_set(main, "AMOUNT");
    bool own = false;
    EXPECT_EQ(own_int(set, 14, &own), 3);
    EXPECT_TRUE(own);
    type_and_leave(page, kDatatype, "INTEGER", main);
    EXPECT_FALSE(visible(page, kDecimals));
    EXPECT_FALSE(visible(page, kDecimals - 1));  // its label
    // Leaving the domain and coming back draws the page anew from the set, so decimals that had
    // merely been hidden with their control would be found here.
    select(main, "Number");
    select(main, "AMOUNT");
    own_int(set, 14, &own);
    EXPECT_FALSE(own);
  });
}

// AMOUNT inherits its datatype, so a short label would get the '*'. A label of 50 characters is
// drawn again unchanged.
TEST_F(DomainEditor, ALabelOfFiftyCharactersGetsNoMark) {
  target(DBMS_INTERBASE);
  run([](HWND main, HWND page) {
    create(main, "AMOUNT");
    choose_parent(main, "Number");
    std::string long_label(50, 'L');
    SetDlgItemText(page, kDatatypeLabel, long_label.c_str());
    select(main, "Number");
    select(main, "AMOUNT");  // drawn again: the datatype is inherited
    EXPECT_EQ(text_of(page, kDatatypeLabel), long_label);
  });
}

// The null-option layout of a target and what its buttons store.
struct Layout {
  const char* label;
  DbmsId dbms;
  int32_t version;
  const char* datatype;  // typed first when the layout needs one (an identity takes NUMERIC)
  int click;             // the button the user clicks
  // The number expected as value 5, the null option, after the click.
  int32_t stored;
  int marked_group;  // the box that shows the inherited mark
  bool identity_shown;
  // The caption expected on the kNotNull button, which the layouts share but word differently.
  const char* not_null_text;
};

TEST_F(DomainEditor, EachTargetsNullOptionLayoutStoresItsValues) {
  // The same button stores different numbers by target: kNotNull gives 1 on SQL Server 4 and
  // Ingres, 4 on NetWare SQL, and 0 on DB2, where it is a check box that ends up unchecked.
  const Layout layouts[] = {
      {"SQL Server 4 two radios", DBMS_SQLSERVER, 4, nullptr, kNotNull, 1, kGroup, false,
       "NOT NU&LL"},
      {"SYBASE 11 IDENTITY", DBMS_SYBASE, 11, "NUMERIC(10,0)", kIdentity, 8, kIdentityGroup, true,
       "NOT NU&LL"},
      {"DB2 check box unchecked", DBMS_DB2, -1, nullptr, kNotNull, 0, kGroup, false, "NOT NU&LL"},
      {"Ingres not null", DBMS_INGRES, -1, nullptr, kNotNull, 1, kGroup, false, "not null"},
      {"Ingres with null", DBMS_INGRES, -1, nullptr, kNull, 0, kGroup, false, "not null"},
      {"NetWare SQL option", DBMS_NETWARESQL, -1, nullptr, kNotNull, 4, kGroup, false,
       "&Not null option"},
      {"NetWare SQL no option", DBMS_NETWARESQL, -1, nullptr, kNull, 0, kGroup, false,
       "&Not null option"},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.label);
    target(l.dbms, l.version);
    run([&](HWND main, HWND page) {
      create(main, "FLAG");
      choose_parent(main, "Number");
      // Selected again after the change of parent, so the page is drawn with what FLAG now
      // inherits.
      select(main, "FLAG");
      if (l.datatype) type_and_leave(page, kDatatype, l.datatype, main);
      EXPECT_EQ(visible(page, kIdentity), l.identity_shown);
      EXPECT_EQ(text_of(page, kNotNull), l.not_null_text);
      EXPECT_EQ(text_of(page, l.marked_group).back(), '*');  // inherited from Number
      // The DB2 row needs two presses: this one checks the box, the common one below unchecks it.
      // The result is 0 held by FLAG itself, not a return to Number's value.
      if (l.dbms == DBMS_DB2) {
        kvoAutoPress(page, kNotNull);  // checked, then unchecked
        EXPECT_EQ(IsDlgButtonChecked(page, kNotNull), BST_CHECKED);
      }
      kvoAutoPress(page, l.click);
      bool own = false;
      // For the SYBASE row this means: NUMERIC(10,0) is typed, kIdentity is clicked, value 5
      // becomes 8, and the '*' goes from the identity box.
      EXPECT_EQ(own_int(list_set(main, "FLAG"), 5, &own), l.stored);
      EXPECT_TRUE(own);
      EXPECT_NE(text_of(page, l.marked_group).back(), '*');
      // run() ends with OK, so FLAG would stay in the diagram and be in the way when the next
      // target creates it.
      kvoAutoPress(main, KVO_DOMAIN_DELETE);
    });
  }
}

TEST_F(DomainEditor, AnIdentityDomainOnSqlServer6IsNoUserDatatype) {
  target(DBMS_SQLSERVER, 6);
  run([](HWND main, HWND page) {
    create(main, "SERIAL");
    choose_parent(main, "Number");
    select(main, "SERIAL");
    // The box must be checked to begin with, or finding it unchecked after the click would prove
    // nothing.
    EXPECT_EQ(IsDlgButtonChecked(main, KVO_DOMAIN_GEN_UDD), BST_CHECKED);
    kvoAutoPress(page, kIdentity);
    EXPECT_EQ(IsDlgButtonChecked(main, KVO_DOMAIN_GEN_UDD), BST_UNCHECKED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, KVO_DOMAIN_GEN_UDD)));
  });
  // Bit 0 of value 36 is read from the diagram after OK, so the cleared box was stored and not
  // only drawn.
  int32_t flags = 0;
  ColDomGetIntValue(domain("SERIAL"), 36, nullptr, &flags, nullptr);
  EXPECT_EQ(flags & 1, 0);
}

TEST_F(DomainEditor, ATypedNameOffersCreateRenameOrIgnore) {
  target(DBMS_INTERBASE);
  struct Case {
    const char* label;
    int option;  // the option button of the close prompt, in its order
    const char* expect_present;
    // A null name is not checked. In the create case only TYPED is looked for, and nothing is said
    // of AMOUNT.
    const char* expect_absent;
  } cases[] = {
      {"create", 15100, "TYPED", nullptr},
      {"rename", 15101, "TYPED", "AMOUNT"},
      {"ignore", 15103, "AMOUNT", "TYPED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(run([](HWND main, HWND) { create(main, "AMOUNT"); }), IDOK);
    // Static, because the handler below is passed as a plain function pointer and so cannot
    // capture; it reads the option of the current round from here.
    static int option;
    option = c.option;
    // Dialog 15020 is the prompt that asks what to do with the typed name; the handler picks the
    // option and confirms it while the editor is closing.
    kvoAutoOnDialog(
        15020,
        [](HWND dialog, int, void*) {
          kvoAutoPress(dialog, option);
          kvoAutoPress(dialog, IDOK);
        },
        nullptr);
    EXPECT_EQ(run([](HWND main, HWND) {
                select(main, "AMOUNT");
                // Neither New nor another selection follows, so the name is still pending when
                // run() presses OK, and that brings up the prompt.
                kvoAutoTypeText(main, KVO_DOMAIN_NAME, "TYPED");
              }),
              IDOK);
    kvoAutoOnDialog(15020, nullptr, nullptr);
    if (c.expect_present) {
      EXPECT_NE(domain(c.expect_present), nullptr);
    }
    if (c.expect_absent) {
      EXPECT_EQ(domain(c.expect_absent), nullptr);
    }
    // Which names are left depends on the option, so each is looked up before it is selected;
    // select() would fail on a missing one. The next round then starts without either.
    run([](HWND main, HWND) {
      for (const char* name : {"AMOUNT", "TYPED"})
        if (list_set(main, name)) {
          select(main, name);
          kvoAutoPress(main, KVO_DOMAIN_DELETE);
        }
    });
  }
}

// Items come in list order, so comparing with an expected list checks the order too. CB_GETLBTEXT
// takes no buffer size, so an item must be shorter than 128 characters.
std::vector<std::string> combo_items(HWND dialog, int id) {
  std::vector<std::string> items;
  for (LRESULT i = 0, n = SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0); i < n; ++i) {
    char text[128] = "";
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

// Tells a text of the domain's own from the rest: "(none)" means that another domain supplied it
// or nobody did, while "" is an empty text the domain holds itself.
std::string own_text(ColDom* set, int32_t id) {
  ColDom* holder = nullptr;
  int is_copy = 0;
  hstring text = ColDomGetStringValue(set, id, nullptr, &holder, nullptr, &is_copy);
  std::string out = holder != set ? "(none)" : text ? text : "";
  if (is_copy) kvoFreeMem(text);
  return out;
}

void choose(HWND dialog, int id, const char* item) {
  LRESULT i = SendDlgItemMessage(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(item));
  ASSERT_GE(i, 0) << item;
  kvoAutoChooseComboItem(dialog, id, static_cast<int>(i));
}

// kCase is the first of three consecutive numbers; the tests reach the other two as kCase + 1 and
// kCase + 2.
enum : int { kChartype = 16595, kCompress = 16572, kCompressText = 16573, kCase = 16569 };

// The list of chartypes depends on target and datatype, and a stored choice the new datatype does
// not offer is dropped. On AS/400 CHAR offers five entries and VARGRAPHIC two, so FOR BIT DATA
// goes; on DB2CS INTEGER has no chartype and hides the list with its label.
TEST_F(DomainEditor, TheChartypeFollowsTheDatatype) {
  target(DBMS_AS400, 3);
  run([](HWND main, HWND page) {
    create(main, "TEXT");
    type_and_leave(page, kDatatype, "CHAR(10)", main);
    ASSERT_TRUE(visible(page, kChartype));
    EXPECT_EQ(combo_items(page, kChartype),
              (std::vector<std::string>{"--  --  --", "CCSID <integer>", "FOR BIT DATA",
                                        "FOR MIXED DATA", "FOR SBCS DATA"}));
    choose(page, kChartype, "FOR BIT DATA");
    ColDom* set = list_set(main, "TEXT");
    EXPECT_EQ(own_text(set, 16), "FOR BIT DATA");
    type_and_leave(page, kDatatype, "VARGRAPHIC(10)", main);
    EXPECT_EQ(combo_items(page, kChartype),
              (std::vector<std::string>{"--  --  --", "CCSID <integer>"}));
    EXPECT_EQ(own_text(set, 16), "(none)");
  });
  target(DBMS_DB2CS);
  run([](HWND main, HWND page) {
    create(main, "CODE");
    type_and_leave(page, kDatatype, "CHAR(4)", main);
    EXPECT_EQ(combo_items(page, kChartype),
              (std::vector<std::string>{"--  --  --", "FOR BIT DATA"}));
    choose(page, kChartype, "FOR BIT DATA");
    type_and_leave(page, kDatatype, "INTEGER", main);
    EXPECT_FALSE(visible(page, kChartype));
    EXPECT_FALSE(visible(page, kChartype - 1));
    EXPECT_EQ(own_text(list_set(main, "CODE"), 16), "(none)");
  });
}

TEST_F(DomainEditor, TeradatasSecondPageStoresCompressAndCase) {
  target(DBMS_TERADATA);
  run([](HWND main, HWND page) {
    create(main, "NAME");
    type_and_leave(page, kDatatype, "CHAR(10)", main);
    // Tabs are pressed by number, counted from kDomainSheetFirstTab, and the same index gives the
    // page: + 1 is DomainSheetPage(1).
    ASSERT_TRUE(kvoAutoPress(main, kvo_host::kDomainSheetFirstTab + 1));
    HWND second = kvo_host::DomainSheetPage(1);
    ASSERT_TRUE(visible(second, kCompress));
    ColDom* set = list_set(main, "NAME");
    kvoAutoPress(second, kCompress);
    EXPECT_EQ(own_text(set, 8), "COMPRESS");
    // The text is joined to the keyword in the same value 8: "COMPRESS" and "x" become "COMPRESS
    // x".
    type_and_leave(second, kCompressText, "x", main);
    EXPECT_EQ(own_text(set, 8), "COMPRESS x");
    ASSERT_TRUE(visible(second, kCase));
    // kCase is pressed before the other two; then kCase + 2 stores 2 in value 9 and kCase + 1
    // stores 1.
    kvoAutoPress(second, kCase);
    kvoAutoPress(second, kCase + 2);
    bool own = false;
    EXPECT_EQ(own_int(set, 9, &own), 2);
    kvoAutoPress(second, kCase + 1);
    EXPECT_EQ(own_int(set, 9, &own), 1);
    kvoAutoPress(second, kCompress);  // off: an empty text of its own hides an inherited one
    EXPECT_EQ(own_text(set, 8), "");
  });
}

TEST_F(DomainEditor, VisualBasicsSecondClientPageShowsTheFontAndColourLists) {
  target(DBMS_INTERBASE);
  // Window property 30 chooses the client whose pages the sheet adds: 3 is Visual Basic here, 2 is
  // SQLWindows in the next test.
  KelvoSetWindowProp(window_, 30, 3);
  INT_PTR result = run([](HWND main, HWND) {
    create(main, "CAPTION");
    ASSERT_TRUE(kvoAutoPress(main, kvo_host::kDomainSheetFirstTab + 3));
    HWND child = kvoAutoFindDialog(KVO_DOMAIN_FONT_DIALOG);
    ASSERT_NE(child, nullptr);
    // The lists sit in a dialog of their own inside the page, so controls are looked up in child
    // and not in the page.
    EXPECT_EQ(GetParent(child), kvo_host::DomainSheetPage(3));
    char caption[64] = "";
    GetWindowText(kvo_host::DomainSheetPage(3), caption, sizeof caption);
    EXPECT_STREQ(caption, "Domain Editor - Visual Basic");
    GetWindowText(kvo_host::DomainSheetPage(0), caption, sizeof caption);
    EXPECT_STREQ(caption, "Domain Editor - InterBase Properties");
    for (int id : {1136, 1137, 1138, 1139, 16749}) EXPECT_TRUE(visible(child, id)) << id;
    // Both colour lists must offer the same entries; the next check keeps two empty lists from
    // passing.
    EXPECT_EQ(combo_items(child, 16749), combo_items(child, 1139));
    EXPECT_FALSE(combo_items(child, 1139).empty());
    ColDom* set = list_set(main, "CAPTION");
    choose(child, 1138, "12");
    EXPECT_EQ(own_text(set, 1504), "12");
    choose(child, 16749, "Navy");
    EXPECT_EQ(own_text(set, 1501), "Navy");
    // The size can be typed as well as chosen from the list, and both ways store value 1504.
    type_and_leave(child, 1138, "14", main);
    EXPECT_EQ(own_text(set, 1504), "14");
    // A size that is no number keeps the editor open.
    SetDlgItemText(child, 1138, "big");
    kvoAutoPress(main, IDOK);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_NE(kvoAutoFindDialog(KVO_DOMAIN_EDITOR_DIALOG), nullptr);
    // A valid size again, so that the OK that run() presses after these actions is accepted and
    // the result is IDOK.
    SetDlgItemText(child, 1138, "14");
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(DomainEditor, SqlWindowsDrawsNothingOnItsSecondClientPage) {
  target(DBMS_INTERBASE);
  KelvoSetWindowProp(window_, 30, 2);
  ColDomSheetPage pages[8];
  int n = ColDomSheetPages(window_, pages, 8);
  ASSERT_EQ(n, 3);
  // Position in the sheet and page number differ: the third entry, index 2, is page 3. The tab and
  // DomainSheetPage() below go by the position.
  EXPECT_EQ(pages[2].page, 3);
  run([](HWND main, HWND) {
    ASSERT_TRUE(kvoAutoPress(main, kvo_host::kDomainSheetFirstTab + 2));
    HWND page = kvo_host::DomainSheetPage(2);
    int children = 0;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, 1);  // the frame alone
  });
}

}  // namespace
