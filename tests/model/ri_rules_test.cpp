// Referential-integrity rules: codes and texts, the default templates of a diagram, the
// legality test, the stored forms and the defaults dialog played through automation.
#include "model/ri_rules.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "kelvo/automation.h"
#include "kelvo/dialogs.h"
#include "kelvo/startup.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/window_props.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using RIRules = ModelTest;

// Capitals need both a DBMS that shows SQL keywords and mode 5: 170 gives "SET NULL" in mode 5 but
// "Set Null" in mode 0, and 177 gives "Set Null" in both. Codes run from 10000 to 10023; the
// neighbours 9999 and 10024, like 0, read "NONE" whatever the DBMS.
TEST(RIRuleTexts, ActionTextsFollowTheDbmsAndMode) {
  struct Case {
    int code;
    int dbms;
    int mode;
    const char* text;
  } cases[] = {
      {10006, 0, 0, "Set Null"},
      {10006, 170, 5, "SET NULL"},
      {10006, 170, 0, "Set Null"},
      {10006, 177, 5, "Set Null"},
      {10006, 177, 0, "Set Null"},
      {10000, 174, 5, "RESTRICT"},
      {10023, 193, 5, "SET DEFAULT"},
      {10017, 180, 5, "Cascade"},
      {10017, 182, 5, "Cascade"},
      {0, 170, 5, "NONE"},
      {0, 0, 0, "NONE"},
      {9999, 0, 0, "NONE"},
      {10024, 170, 5, "NONE"},
      {10013, 194, 5, "Cascade"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(refinteg_button_to_string(c.code, c.dbms, c.mode), c.text)
        << c.code << " dbms " << c.dbms << " mode " << c.mode;
  // Without a DBMS or mode the display name is returned, not the keyword.
  EXPECT_STREQ(kvoGetRIRuleName(10005), "Cascade");
}

// Each event owns four consecutive codes in the order restrict, cascade, set null, set default.
// Parent delete (event 3) starts at 10004, so "Cascade" is 10005; child delete (event 0) starts at
// 10016, so "Set Default" is 10019. The comparison respects case, and an unknown text or an event
// outside 0 to 5 gives 0.
TEST(RIRuleTexts, TextsMapToTheCodeOfTheEvent) {
  struct Case {
    const char* text;
    int event;
    int code;
  } cases[] = {
      {"Cascade", 3, 10005},     {"Cascade", 5, 10001},
      {"cascade", 3, 0},         {"NONE", 0, 0},
      {"Restrict", 1, 10008},    {"Set Null", 2, 10014},
      {"Set Default", 0, 10019}, {"Set Default", 4, 10023},
      {"Cascade", 6, 0},         {"Cascade", -1, 0},
      {"SET NULL", 3, 0},        {"", 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvoGetRIRule(c.text, c.event), c.code) << '"' << c.text << "\" event " << c.event;
  EXPECT_EQ(kvoGetRIRule(nullptr, 3), 0);
  // Keywords are compared where the DBMS and mode show keywords.
  EXPECT_EQ(RefintegRuleFromText("SET NULL", 3, 170, 5), 10006);
  // The display name is refused here, so a text must be looked up with the same DBMS and mode it
  // was shown with.
  EXPECT_EQ(RefintegRuleFromText("Set Null", 3, 170, 5), 0);
}

// The action repeats every four codes: 10010 is 10 past the first code, 10 modulo 4 is 2, and 504
// + 2 gives 506. Codes outside the range, negative ones included, give 508.
TEST(RIRuleTexts, ActionsOfCodes) {
  struct Case {
    int code;
    int action;
  } cases[] = {{10000, 504}, {10005, 505}, {10010, 506}, {10023, 507},
               {0, 508},     {9999, 508},  {10024, 508}, {-1, 508}};
  for (const auto& c : cases) EXPECT_EQ(RefintegActionOfCode(c.code), c.action) << c.code;
}

// The codes of a row step by four because the same action is repeated for successive events:
// 10002, 10006, 10010 and 10014 are all set null. Subtypes cascade on the two parent events and
// restrict on the child ones. A 0 means that the event has no rule.
TEST_F(RIRules, NewRelationshipsTakeTheirTemplateRules) {
  struct Case {
    int32_t kind;
    int32_t nulls;
    uint16_t ri[6];  // parent update, parent delete, child insert, child update, child
                     // delete, parent insert
  } cases[] = {
      {REL_NON_IDENTIFYING, NULLS_ALLOWED, {10002, 10006, 10010, 10014, 0, 0}},
      {REL_NON_IDENTIFYING, NULLS_NOT_ALLOWED, {10000, 10004, 10008, 10012, 0, 0}},
      {REL_IDENTIFYING, NULLS_NOT_ALLOWED, {10000, 10004, 10008, 10012, 0, 0}},
      {REL_SUBTYPE, NULLS_NOT_ALLOWED, {10001, 10005, 10008, 10012, 0, 0}},
  };
  // RelSetDefaultRules takes its rules from the diagram's templates, so they have to exist first.
  RefintegCreateFactoryTemplates(window);
  for (const auto& c : cases) {
    RelationshipRecord* r = RelationshipRecordNew();
    // Must be set before the rules are taken, because it chooses between the two non-identifying
    // templates: parent delete is 10006 with nulls allowed and 10004 without.
    r->null_option = c.nulls;
    RelSetDefaultRules(r, c.kind);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r->ri[i], c.ri[i]) << "kind " << c.kind << " rule " << i;
    EXPECT_TRUE(RelHasRIRules(r));
    RelationshipFree(r);
  }
}

// Creating one subtype relationship fills all four template properties, 12 to 15, and not just the
// one it needs.
TEST_F(RIRules, ADiagramWithoutTemplatesIsGivenTheFactoryOnes) {
  // Guards the premise: if the fixture had already made templates, the test would prove nothing.
  ASSERT_EQ(KelvoGetWindowProp(window, 12), 0);
  EntityRecord* p = Entity("P");
  EntityRecord* c = Entity("C");
  RelationshipRecord* r = RelCreate(window, nullptr, REL_SUBTYPE, p, c, true, false);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ri[RI_PARENT_UPDATE], 10001);
  EXPECT_EQ(r->ri[RI_PARENT_DELETE], 10005);
  for (int slot = 12; slot <= 15; ++slot) EXPECT_NE(KelvoGetWindowProp(window, slot), 0) << slot;
}

// A relationship gets its own copy of the rules, so a later template change leaves it alone.
TEST_F(RIRules, TemplateChangesReachOnlyNewRelationships) {
  RefintegCreateFactoryTemplates(window);
  RelationshipRecord* before = RelationshipRecordNew();
  RelSetDefaultRules(before, REL_IDENTIFYING);
  // The returned record is the live template, and writing to it changes what the next relationship
  // receives.
  RefintegDefaultTemplate(REL_IDENTIFYING, NULLS_NOT_ALLOWED)->ri[RI_PARENT_DELETE] = 10005;
  RelationshipRecord* after = RelationshipRecordNew();
  RelSetDefaultRules(after, REL_IDENTIFYING);
  EXPECT_EQ(before->ri[RI_PARENT_DELETE], 10004);
  EXPECT_EQ(after->ri[RI_PARENT_DELETE], 10005);
  EXPECT_EQ(RefintegGetDefaultRule(REL_IDENTIFYING, NULLS_NOT_ALLOWED, RI_EVENT_PARENT_DELETE),
            10005);
  RelationshipFree(before);
  RelationshipFree(after);
}

// An action that the kind or null option forbids is replaced by the template's rule for the same
// event. Set null (10006) needs a non-identifying relationship that allows nulls; set default
// (10007) is accepted for a non-identifying one without nulls but refused for an identifying one.
// Values that are not rule codes, such as 0 and 12345, pass through unchanged.
TEST_F(RIRules, IllegalActionsFallBackToTheTemplateRule) {
  RefintegCreateFactoryTemplates(window);
  // Templates changed from the factory rules, so that a fallback shows which one it read.
  RefintegDefaultTemplate(REL_IDENTIFYING, NULLS_NOT_ALLOWED)->ri[RI_PARENT_DELETE] = 10005;
  // With the factory value 10004, a fallback could not be told from a hard-coded restrict.
  RefintegDefaultTemplate(REL_NON_IDENTIFYING, NULLS_NOT_ALLOWED)->ri[RI_PARENT_DELETE] = 10005;
  struct Case {
    int32_t kind;
    int32_t nulls;
    int code;
    int event;
    int result;
  } cases[] = {
      {REL_IDENTIFYING, NULLS_NOT_ALLOWED, 10006, 3, 10005},
      {REL_NON_IDENTIFYING, NULLS_ALLOWED, 10006, 3, 10006},
      {REL_NON_IDENTIFYING, NULLS_NOT_ALLOWED, 10006, 3, 10005},
      {REL_NON_IDENTIFYING, NULLS_NOT_ALLOWED, 10007, 3, 10007},
      {REL_IDENTIFYING, NULLS_ALLOWED, 10007, 3, 10005},
      {REL_SUBTYPE, NULLS_ALLOWED, 10002, 5, 10001},
      {REL_SUBTYPE, NULLS_NOT_ALLOWED, 10005, 3, 10005},
      {REL_IDENTIFYING, NULLS_NOT_ALLOWED, 10004, 3, 10004},
      {REL_IDENTIFYING, NULLS_NOT_ALLOWED, 0, 3, 0},
      {REL_IDENTIFYING, NULLS_NOT_ALLOWED, 12345, 3, 12345},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RefintegLegalRule(c.kind, c.nulls, c.code, c.event), c.result)
        << "kind " << c.kind << " nulls " << c.nulls << " code " << c.code;
}

// The samples sit at the borders: 10007 is the last parent delete code and 10008 the first child
// insert code, 10019 the last child delete code and 10020 the first parent insert code. The
// parent's codes therefore form two separate ranges around the child's.
TEST_F(RIRules, RulesActOnParentOrChild) {
  EntityRecord* p = Entity("P");
  EntityRecord* c = Entity("C");
  RelationshipRecord* r = RelCreate(window, nullptr, REL_NON_IDENTIFYING, p, c, true, false);
  struct Case {
    int code;
    EntityRecord* entity;
  } cases[] = {{10000, p}, {10007, p}, {10020, p}, {10008, c}, {10015, c}, {10019, c}};
  for (const auto& k : cases) EXPECT_EQ(RefintegButtonEntity(r, k.code), k.entity) << k.code;
}

TEST_F(RIRules, DefaultsStringRoundTrips) {
  RefintegCreateFactoryTemplates(window);
  hstring text = RefintegDefaultsToString(window);
  ASSERT_NE(text, nullptr);
  // Four templates of six rules at eight hex digits each make 192 characters, plus the terminator.
  EXPECT_EQ(std::strlen(text) + 1, 193u);
  // Template 12 first: child insert 10008 (0x2718), then parent delete 10004 (0x2714).
  EXPECT_EQ(std::string(text, 16), "0000271800002714");
  // Makes the second string differ from the first, so that loading each in turn must move the rule
  // to 10012 and back to 10015.
  RefintegDefaultTemplate(REL_SUBTYPE, NULLS_NOT_ALLOWED)->ri[RI_CHILD_UPDATE] = 10015;
  hstring changed = RefintegDefaultsToString(window);
  RefintegDefaultsFromString(window, text);
  EXPECT_EQ(RefintegDefaultTemplate(REL_SUBTYPE, NULLS_NOT_ALLOWED)->ri[RI_CHILD_UPDATE], 10012);
  RefintegDefaultsFromString(window, changed);
  EXPECT_EQ(RefintegDefaultTemplate(REL_SUBTYPE, NULLS_NOT_ALLOWED)->ri[RI_CHILD_UPDATE], 10015);
  // The strings belong to the caller, which releases them with mem_free.
  mem_free(text);
  mem_free(changed);
}

TEST_F(RIRules, SnapshotRestoresTheTemplates) {
  RefintegCreateFactoryTemplates(window);
  // The snapshot has to be taken before the change, as the restore brings back what it recorded.
  RefintegSnapshotDefaults(window);
  RelationshipRecord* t = RefintegDefaultTemplate(REL_NON_IDENTIFYING, NULLS_ALLOWED);
  t->ri[RI_PARENT_DELETE] = 10007;
  RefintegRestoreDefaults(window);
  // The pointer was fetched before the restore, so this also expects the template to be rewritten
  // in place, not replaced.
  EXPECT_EQ(t->ri[RI_PARENT_DELETE], 10006);
}

// The six rules come first as 16-bit values, then rule_word. The bytes 0x11 0x27 are 0x2711, which
// is 10001, the subtype's parent update. This order starts with parent update, whereas the string
// form starts with child insert.
TEST_F(RIRules, StoredTemplateIsFourteenLittleEndianBytes) {
  RefintegCreateFactoryTemplates(window);
  RefintegDefaultTemplate(REL_SUBTYPE, NULLS_NOT_ALLOWED)->rule_word = 0x0102;
  char path[] = "/tmp/kvo_ri_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(KV1WriteRIDefaults(fd, 15), 1);
  unsigned char bytes[14];
  // pread leaves the file position where the write ended, so the reads below need their own lseek.
  ASSERT_EQ(pread(fd, bytes, sizeof bytes, 0), 14);
  const unsigned char expected[14] = {0x11, 0x27, 0x15, 0x27, 0x18, 0x27, 0x1C,
                                      0x27, 0,    0,    0,    0,    0x02, 0x01};
  EXPECT_EQ(std::memcmp(bytes, expected, 14), 0);
  // Read back into another template; a short read changes nothing.
  lseek(fd, 0, SEEK_SET);
  // The bytes do not name their template; the slot argument decides, so the subtype rules written
  // from 15 land in the identifying template 12.
  ASSERT_EQ(KV1ReadRIDefaults(fd, 12), 1);
  EXPECT_EQ(RefintegDefaultTemplate(REL_IDENTIFYING, 101)->ri[RI_PARENT_UPDATE], 10001);
  EXPECT_EQ(RefintegDefaultTemplate(REL_IDENTIFYING, 101)->rule_word, 0x0102);
  // Ten bytes still hold five whole rules, yet none of them may reach template 13.
  ASSERT_EQ(ftruncate(fd, 10), 0);
  lseek(fd, 0, SEEK_SET);
  EXPECT_EQ(KV1ReadRIDefaults(fd, 13), 0);
  EXPECT_EQ(RefintegDefaultTemplate(REL_NON_IDENTIFYING, NULLS_ALLOWED)->ri[RI_PARENT_UPDATE],
            10002);
  close(fd);
  unlink(path);
}

// The dialog, played as the user plays it.
class RIDialog : public ModelTest {
 protected:
  // The templates come last because they need the window made by the base fixture. Each dialog
  // test thus starts from the factory rules.
  void SetUp() override {
    ASSERT_EQ(kvoInitInstance(), 1);
    ModelTest::SetUp();
    RefintegCreateFactoryTemplates(window);
  }
  static std::string ComboText(HWND dlg, int id) {
    char text[64] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
  }
  // The texts come in list order, so an index here is the index that CB_SETCURSEL takes.
  static std::vector<std::string> Items(HWND dlg, int id) {
    std::vector<std::string> out;
    int n = static_cast<int>(SendDlgItemMessage(dlg, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = "";
      SendDlgItemMessage(dlg, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
};

// Box ids run row by row, six to a row, from 16071: identifying, nullable, no-nulls, subtype.
// Columns follow the label text, so subtype parent update is 16071 + 3 * 6 + 2 = 16091. The
// identifying row lacks set null and set default because those actions are not legal there.
TEST_F(RIDialog, BoxesOfferTheLegalActionsAndShowTheTemplateRules) {
  using Texts = std::vector<std::string>;
  struct Case {
    DbmsId dbms;
    Texts ident, nullable;
    const char* nullable_delete;
    const char* subtype_update;
  } cases[] = {
      // DB2 shows the SQL keywords, dBASE IV the display names.
      {170,
       {"RESTRICT", "CASCADE", "NONE"},
       {"RESTRICT", "CASCADE", "SET NULL", "SET DEFAULT", "NONE"},
       "SET NULL",
       "CASCADE"},
      {177,
       {"Restrict", "Cascade", "NONE"},
       {"Restrict", "Cascade", "Set Null", "Set Default", "NONE"},
       "Set Null",
       "Cascade"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dbms);
    SetWindowProp(window, WP_DBMS, c.dbms);  // the target alone, without its tables
    Texts ident, nullable;
    std::string nullable_delete, subtype_update, label;
    ui::on_dialog(IDD_RI_DEFAULTS, [&](HWND dlg) {
      // Everything is copied into locals because the controls exist only while the dialog is open;
      // the checks run after it has closed.
      ident = Items(dlg, 16071);
      nullable = Items(dlg, 16077);
      nullable_delete = ComboText(dlg, 16077);
      subtype_update = ComboText(dlg, 16091);
      char text[200] = "";
      GetDlgItemText(dlg, IDC_RI_LABEL, text, sizeof text);
      label = text;
      ui::press(dlg, IDCANCEL);
    });
    EXPECT_EQ(RefintegDefaultsDialog(window), IDCANCEL);
    EXPECT_EQ(ident, c.ident);
    EXPECT_EQ(nullable, c.nullable);
    EXPECT_EQ(nullable_delete, c.nullable_delete);
    EXPECT_EQ(subtype_update, c.subtype_update);
    EXPECT_EQ(label,
              "Columns: parent delete, child insert, parent update, child delete, parent "
              "insert, child update.");
  }
}

TEST_F(RIDialog, OkStoresTheChosenRulesAndCancelKeepsThem) {
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    // Rebuilding the templates gives both rounds the same factory start, whatever the round before
    // stored.
    RefintegFreeTemplates(window);
    RefintegCreateFactoryTemplates(window);
    ui::on_dialog(IDD_RI_DEFAULTS, [&](HWND dlg) {
      // Identifying parent delete: cascade; nullable child delete (column 3): cascade.
      SendDlgItemMessage(dlg, 16071, CB_SETCURSEL, 1, 0);
      // Index 1 is cascade in this box too, but the stored code depends on the column: child
      // delete starts at 10016, so the result is 10017.
      SendDlgItemMessage(dlg, 16080, CB_SETCURSEL, 1, 0);
      ui::press(dlg, button);
    });
    EXPECT_EQ(RefintegDefaultsDialog(window), button);
    bool stored = button == IDOK;
    EXPECT_EQ(RefintegDefaultTemplate(REL_IDENTIFYING, 101)->ri[RI_PARENT_DELETE],
              stored ? 10005 : 10004);
    EXPECT_EQ(RefintegDefaultTemplate(REL_NON_IDENTIFYING, 100)->ri[RI_CHILD_DELETE],
              stored ? 10017 : 0);
    // Untouched boxes keep their rules, "NONE" stays no rule.
    EXPECT_EQ(RefintegDefaultTemplate(REL_NON_IDENTIFYING, 100)->ri[RI_CHILD_INSERT], 10010);
    EXPECT_EQ(RefintegDefaultTemplate(REL_SUBTYPE, 101)->ri[RI_PARENT_INSERT], 0);
  }
}

TEST_F(RIDialog, ResetRestoresTheFactoryRules) {
  // Moves the rule away from the factory value 10005, so that the reset has something to undo.
  RefintegDefaultTemplate(REL_SUBTYPE, 101)->ri[RI_PARENT_DELETE] = 10004;
  std::string shown;
  ui::on_dialog(IDD_RI_DEFAULTS, [&](HWND dlg) {
    ui::press(dlg, IDC_RI_RESET);
    shown = ComboText(dlg, 16089);  // subtype parent delete
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(RefintegDefaultsDialog(window), IDOK);
  // The expected text is built for the diagram's own DBMS, so the test holds whether the box shows
  // keywords or display names.
  EXPECT_EQ(shown, refinteg_button_to_string(10005, KelvoGetDBMS(window), 5));
  EXPECT_EQ(RefintegDefaultTemplate(REL_SUBTYPE, 101)->ri[RI_PARENT_DELETE], 10005);
}

// Applying writes to the relationships at once, even though the dialog is then cancelled;
// answering No leaves them and the modified flag untouched.
TEST_F(RIDialog, ApplyToAllSetsEveryRelationshipFromItsRowUnlessTheUserSaysNo) {
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    EntityRecord* p = Entity("P");
    EntityRecord* c = Entity("C");
    RelationshipRecord* ident = RelCreate(window, nullptr, REL_IDENTIFYING, p, c, true, false);
    RelationshipRecord* nonid = RelCreate(window, nullptr, REL_NON_IDENTIFYING, p, c, true, false);
    nonid->null_option = NULLS_NOT_ALLOWED;
    // The null option was changed after creation, so the rules are taken again to match the
    // no-nulls row.
    RelSetDefaultRules(nonid, REL_NON_IDENTIFYING);
    RelationshipRecord* m2m = RelCreate(window, nullptr, REL_MANY_TO_MANY, p, c, true, false);
    // No row of the dialog covers many-to-many, so its rule is remembered here and must come out
    // the same.
    uint16_t m2m_delete = m2m->ri[RI_PARENT_DELETE];
    SetWindowProp(window, WP_MODIFIED, 0);
    // The answer is queued before the dialog opens, ready for the question that the apply button
    // asks.
    ui::answer_message_boxes({answer});
    ui::on_dialog(IDD_RI_DEFAULTS, [&](HWND dlg) {
      SendDlgItemMessage(dlg, 16071, CB_SETCURSEL, 1, 0);  // identifying parent delete
      SendDlgItemMessage(dlg, 16083, CB_SETCURSEL, 1, 0);  // no-nulls parent delete
      ui::press(dlg, IDC_RI_APPLY_ALL);
      ui::press(dlg, IDCANCEL);
    });
    EXPECT_EQ(RefintegDefaultsDialog(window), IDCANCEL);
    bool applied = answer == IDYES;
    EXPECT_EQ(ident->ri[RI_PARENT_DELETE], applied ? 10005 : 10004);
    EXPECT_EQ(nonid->ri[RI_PARENT_DELETE], applied ? 10005 : 10004);
    EXPECT_EQ(m2m->ri[RI_PARENT_DELETE], m2m_delete);
    EXPECT_EQ(GetWindowProp(window, WP_MODIFIED), applied ? 1 : 0);
    // The templates themselves change only on OK.
    EXPECT_EQ(RefintegDefaultTemplate(REL_IDENTIFYING, 101)->ri[RI_PARENT_DELETE], 10004);
    // No ends after the question, while Yes leads to one further message.
    EXPECT_EQ(ui::shown_messages().size(), applied ? 2u : 1u);
  }
}

TEST_F(RIDialog, BoxesMissingFromTheLayoutLeaveTheirRules) {
  // 10009 is not the factory rule, so a handler that stored a default or "NONE" for the absent box
  // would be noticed.
  RefintegDefaultTemplate(REL_IDENTIFYING, 101)->ri[RI_CHILD_INSERT] = 10009;
  // Starts as true, so the false expected below also proves that the script ran.
  bool has_label = true;
  ui::on_dialog(IDD_RI_DEFAULTS_FALLBACK_1, [&](HWND dlg) {
    has_label = GetDlgItem(dlg, IDC_RI_LABEL) != nullptr;
    SendDlgItemMessage(dlg, 16071, CB_SETCURSEL, 1, 0);  // identifying parent delete
    ui::press(dlg, IDOK);
  });
  // Runs the dialog procedure directly, because RefintegDefaultsDialog gives no way to choose the
  // layout.
  EXPECT_EQ(KelvoRunDialog(window, RefintegDefaultsDlgProc, IDD_RI_DEFAULTS_FALLBACK_1, "RI"),
            IDOK);
  EXPECT_FALSE(has_label);
  EXPECT_EQ(RefintegDefaultTemplate(REL_IDENTIFYING, 101)->ri[RI_PARENT_DELETE], 10005);
  EXPECT_EQ(RefintegDefaultTemplate(REL_IDENTIFYING, 101)->ri[RI_CHILD_INSERT], 10009);
}

}  // namespace
}  // namespace model_test
