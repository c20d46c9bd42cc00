// Trigger templates of a diagram: built-in copies following the target DBMS, user
// templates and their assignments through the stored form, resolution by the option word,
// deletion and paste, and the host's setters that must refuse what would break lookups.
#include "templates/trigger_templates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/mem_stream.h"
#include "foundation/string_lib.h"
#include "foundation/uds_stream.h"
#include "kelvo/triggers.h"
#include "schemagen/options.h"
#include "templates/templates_fixture.h"
#include "templates/trigger_generate.h"
#include "templates/triggers.h"

namespace {

using templates_test::take;

// Tests name purposes by code, while the host's attach calls want the purpose's text, so the
// helpers translate through the purpose table of the window that the base fixture provides.
// Assigned reads the diagram's level only; an override on a relationship has to be looked up
// through RelTrgPurposesGet.
class TriggerTemplates : public templates_test::TemplatesTest {
 protected:
  void SetUp() override {
    // The base fixture comes first. The options are then reset because
    // ResolutionTakesOverridesFirstAndBuiltinsWithoutBit4 changes SGO_TRIGGERS through a call that
    // names no window, so the value is not tied to one test's window.
    TemplatesTest::SetUp();
    SchemaGenOptionsSetDefaults();
  }
  // The name of the template the diagram assigns to the purpose, or "--" for none.
  std::string Assigned(int32_t purpose) {
    // Asks for the built-ins before the purposes are read; the returned value itself is not
    // needed.
    TrgTmplBuiltinsGet(window);
    UdsRow tmpl = TrgPurposeRowTemplate(TrgPurposeRowFind(TrgTmplPurposesGet(window), purpose));
    // A row whose template is null gives "--", the same answer for an explicit "none" and for a
    // purpose the DBMS has no built-in for.
    return tmpl ? uds_GetText(kTmplName, tmpl) : "--";
  }
  std::string PurposeText(int32_t purpose) {
    return uds_GetText(kPurposeText, TrgPurposeRowFind(TrgTmplPurposesGet(window), purpose));
  }
  // Gives null when the name is already taken, by a user template or a built-in. A null code makes
  // a template without text, which is still a template that can be attached.
  UdsRow User(const char* name, const char* code) {
    return kvoUserTriggerTemplateAdd(window, name, code, 0);
  }
  // Writes the templates and reads them back into the same window.
  void RoundTrip(int32_t version = 241) {
    KvoMemStream* memory = kvoMemStreamNew();
    UdsStream s;
    udsio_init_mem(&s, memory, version);
    ASSERT_EQ(TrgTmplsWrite(window, &s), 1);
    // Writing leaves the position behind the last byte, so the stream must go back to the start
    // before it is read. Both passes get the same version, since the stored form depends on it. A
    // failed ASSERT in here leaves only this helper, not the calling test.
    kvoMemStreamRewind(memory);
    udsio_init_mem(&s, memory, version);
    ASSERT_EQ(TrgTmplsRead(window, &s), 1);
    kvoMemStreamFree(memory);
  }
};

// The target is changed in place from case to case, so each row also checks that the built-ins of
// the previous DBMS are gone: ORACLE must drop from the 24 actions of SYBASE to 9.
TEST_F(TriggerTemplates, EveryTriggerDbmsHasHeadersFootersAndItsActions) {
  struct Case {
    DbmsId dbms;
    int actions;  // referential actions the set expresses
    bool prelude;
  } cases[] = {
      {DBMS_SQLSERVER, 24, false}, {DBMS_SYBASE, 24, false},  {DBMS_ORACLE, 9, false},
      {DBMS_INFORMIX, 10, true},   {DBMS_INTERBASE, 5, true}, {DBMS_DB2CS, 5, false},
      {DBMS_PROGRESS, 5, false},   {DBMS_INGRES, 5, false},   {DBMS_SQLBASE, 5, false},
      {DBMS_RDB, 5, false},        {DBMS_WATCOM, 5, false},   {DBMS_AS400, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    Target(c.dbms);
    int actions = 0;
    // Each comparison adds 0 or 1, so the sum counts the assigned codes among the 24 from 10000 to
    // 10023; 24 means that the set covers them all.
    for (int32_t p = 10000; p <= 10023; ++p) actions += Assigned(p) != "--";
    EXPECT_EQ(actions, c.actions);
    for (int32_t p = 10024; p <= 10029; ++p) EXPECT_NE(Assigned(p), "--") << p;
    EXPECT_NE(Assigned(10032), "--");
    // Compares two booleans, so a prelude that turns up for a DBMS marked false fails just as a
    // missing one does.
    EXPECT_EQ(Assigned(10033) != "--", c.prelude);
  }
}

TEST_F(TriggerTemplates, BuiltinsFollowTheDbmsAndSettingItAgainChangesNothing) {
  Target(DBMS_SQLSERVER);
  EXPECT_EQ(Assigned(10005), "PARENT DELETE CASCADE");
  // An explicit "none" stays when the same DBMS is set again.
  ASSERT_EQ(kvoDiagramAttachTemplate(window, PurposeText(10005).c_str(), nullptr, nullptr, 0), 1);
  TrgTmplsReloadBuiltins(window);
  EXPECT_EQ(Assigned(10005), "--");
  // A user template keeps its purpose across a change of DBMS; built-ins are rebuilt.
  UdsRow mine = User("mine", "-- mine");
  ASSERT_EQ(kvoDiagramAttachTemplate(window, PurposeText(10004).c_str(), mine, nullptr, 0), 1);
  Target(DBMS_INFORMIX);
  // 10004 keeps the user's template, while 10005, which was an explicit "none" under SQLSERVER,
  // gets its built-in back because the DBMS really changed.
  EXPECT_EQ(Assigned(10004), "mine");
  EXPECT_EQ(Assigned(10005), "PARENT DELETE CASCADE");
  EXPECT_EQ(Assigned(10000), "PARENT UPDATE RESTRICT");
  EXPECT_EQ(Assigned(10003), "--");  // INFORMIX sets no default
  // Only the presence of code is checked; the conditional turns it into a word, so the prelude's
  // text can change without breaking the test.
  EXPECT_STREQ(TrgPurposeTemplateCode(10033) ? "prelude" : "none", "prelude");
}

TEST_F(TriggerTemplates, AssignmentsAndExplicitNoneComeBackFromTheStoredForm) {
  Target(DBMS_SQLSERVER);
  UdsRow mine = User("mine", "-- my cascade");
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(kvoDiagramAttachTemplate(window, PurposeText(10005).c_str(), mine, nullptr, 0), 1);
  ASSERT_EQ(kvoDiagramAttachTemplate(window, PurposeText(10004).c_str(), nullptr, nullptr, 0), 1);
  // The passes build on each other: the one for 170 writes what the one for 241 has read back, so
  // a loss in the first also shows in the second.
  for (int32_t version : {241, 170}) {
    SCOPED_TRACE(version);
    RoundTrip(version);
    EXPECT_EQ(Assigned(10005), "mine");
    EXPECT_EQ(Assigned(10004), "--");
    EXPECT_EQ(Assigned(10006), "PARENT DELETE SET NULL");
    // Looks the template up by name, because after a read the row held in mine belongs to the
    // tables from before it.
    EXPECT_STREQ(TrgTmplCodeByName(window, "mine"), "-- my cascade");
    // Still one name after each pass: reading replaces the user templates instead of adding to
    // them, and the built-ins are not counted among the names.
    EXPECT_EQ(uds_get_nrows(TrgTmplNamesGet(window)), 1);
  }
}

TEST_F(TriggerTemplates, HostSettersRefuseTakenNamesAndReplaceTriggerTables) {
  Target(DBMS_SQLSERVER);
  UdsRow a = User("a", "A"), b = User("b", "B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(User("a", "again"), nullptr);
  EXPECT_EQ(User("PARENT DELETE CASCADE", "x"), nullptr);  // a built-in's name
  // The cases run in order on the same row, and a_name is its name after the call. A refused name
  // leaves the old one, the template's own name is accepted, and the successful change to "c"
  // comes last because the earlier rows expect "a".
  struct Case {
    UdsRow tmpl;
    const char* name;
    int result;
    const char* a_name;
  } cases[] = {
      {a, "b", 0, "a"},
      {a, "PARENT DELETE RESTRICT", 0, "a"},
      {a, "a", 1, "a"},
      {a, "c", 1, "c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kvoUserTriggerTmpltSetName(window, c.tmpl, c.name), c.result) << c.name;
    EXPECT_STREQ(uds_GetText(kTmplName, a), c.a_name) << c.name;
  }
  EXPECT_STREQ(TrgTmplCodeByName(window, "b"), "B");
  // Append 0 replaces the trigger table with a new one holding the one trigger.
  EntityRecord* orders = Entity("ORDERS");
  // The third argument is the append flag: three calls with 1 leave three rows, and the later call
  // with 0 leaves one.
  for (const char* name : {"t1", "t2", "t3"})
    ASSERT_NE(kvoAddTableTrigger(window, orders, 1, name, nullptr, 1, nullptr, nullptr, 0, 0, 1),
              nullptr);
  EXPECT_EQ(uds_get_nrows(static_cast<UdsTable*>(orders->triggers)), 3);
  ASSERT_NE(kvoAddTableTrigger(window, orders, 0, "only", nullptr, 4, nullptr, nullptr, 0, 0, 1),
            nullptr);
  // The table is fetched from the record again, since the call with append 0 has put a new one
  // there and a pointer kept from before would be stale.
  EXPECT_EQ(uds_get_nrows(static_cast<UdsTable*>(orders->triggers)), 1);
}

TEST_F(TriggerTemplates, DeletingAUserTemplateClearsEveryOverride) {
  Target(DBMS_SQLSERVER);
  EntityRecord* parent = Entity("P");
  Att(parent, "P_ID");
  EntityRecord* child = Entity("C");
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, parent, child);
  // Slot 1 of ri holds the parent-delete rule; 10005 is the cascade action, the purpose that both
  // attachments below use.
  rel->ri[1] = 10005;
  UdsRow mine = User("mine", "-- mine");
  ASSERT_EQ(kvoRelationshipAttachTemplate(window, rel, PurposeText(10005).c_str(), mine), 1);
  ASSERT_EQ(kvoDiagramAttachTemplate(window, PurposeText(10005).c_str(), mine, nullptr, 0), 1);
  EXPECT_EQ(kvoDeleteUserTriggerTemplate(window, mine), 1);
  // The relationship's row must survive with no template in it. The deletion therefore leaves an
  // explicit "none" on both levels and does not bring the built-in cascade back.
  UdsRow row = TrgPurposeRowFind(RelTrgPurposesGet(window, rel), 10005);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(TrgPurposeRowTemplate(row), nullptr);
  EXPECT_EQ(Assigned(10005), "--");
  EXPECT_EQ(kvoDeleteUserTriggerTemplate(window, mine), 0);
}

TEST_F(TriggerTemplates, ResolutionTakesOverridesFirstAndBuiltinsWithoutBit4) {
  Target(DBMS_SQLSERVER);
  EntityRecord* parent = Entity("P");
  Att(parent, "P_ID");
  EntityRecord* child = Entity("C");
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, parent, child);
  UdsRow diagram = User("diagram", "diagram text");
  UdsRow own = User("own", "own text");
  UdsRow empty = User("empty", nullptr);
  ASSERT_EQ(kvoDiagramAttachTemplate(window, PurposeText(10005).c_str(), diagram, nullptr, 0), 1);
  ASSERT_EQ(kvoDiagramAttachTemplate(window, PurposeText(10004).c_str(), empty, nullptr, 0), 1);
  rel->ri[1] = 10005;
  ASSERT_EQ(kvoRelationshipAttachTemplate(window, rel, PurposeText(10005).c_str(), own), 1);
  // Word is a sum of bits: 63 is 32+16+8+4+2+1, 55 lacks the 8, and 51 lacks both 8 and 4. Word 16
  // lacks those two as well but expects the diagram's text, so the choice of the built-in for 51
  // does not rest on them alone.
  struct Case {
    int32_t word;
    bool generating;
    int32_t purpose;
    std::string expected;
  } cases[] = {
      {63, false, 10005, "own text"},
      {63, true, 10005, "own text"},
      {55, true, 10005, "diagram text"},  // bit 8 clear: the relationship is not asked
      {51, true, 10005, ""},              // bits 4 and 8 clear: the built-in copy...
      {0, false, 10005, ""},
      {16, true, 10005, "diagram text"},
      {63, true, 10004, ""},  // a template without code yields nothing, no fallback
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    SchemaGenSetOption(SGO_TRIGGERS, c.word);
    if (c.generating) TrgTmplsGeneratingBegin();
    std::string got =
        take(TrgTmplForPurpose(kvostr_dup(""), rel, c.purpose, parent, nullptr, DBMS_SQLSERVER));
    // Runs after every case, including those that never began generating, so that no case starts
    // in the state of the one before.
    TrgTmplsGeneratingEnd();
    // The empty expected text of word 51 is not compared; a phrase from the built-in cascade is
    // searched for instead.
    if (c.word == 51)
      EXPECT_NE(got.find("ON PARENT DELETE CASCADE"), std::string::npos) << got;  // ...used
    else
      EXPECT_EQ(got, c.expected);
  }
}

TEST_F(TriggerTemplates, PastedTemplatesMergeByName) {
  Target(DBMS_SQLSERVER);
  User("kept", "old code");
  // The pasted tables as a paste builds them: its own list and name table.
  UdsTable* list = TrgTmplsGet(window);
  UdsTable* names = TrgTmplNamesGet(window);
  // With both slots empty the next User calls build fresh tables. Otherwise the second "kept"
  // would be refused as a taken name.
  KelvoSetWindowProp(window, kTrgSlotList, 0);
  KelvoSetWindowProp(window, kTrgSlotNames, 0);
  User("kept", "pasted code");
  User("fresh", "fresh code");
  UdsTable* pasted_list = TrgTmplsGet(window);
  UdsTable* pasted_names = TrgTmplNamesGet(window);
  // The window's own tables go back before the merge, which needs them as the destination and the
  // pasted pair as the source.
  KelvoSetWindowProp(window, kTrgSlotList, reinterpret_cast<intptr_t>(list));
  KelvoSetWindowProp(window, kTrgSlotNames, reinterpret_cast<intptr_t>(names));
  // Answers the merge's question about the clashing name with No, so "kept" holds its old code
  // while "fresh" is added without a clash. The handler is removed right after the merge so that
  // later message boxes are not answered by it.
  kvoAutoOnMessageBox([](HWND, LPCSTR, LPCSTR, UINT, void*) { return IDNO; }, nullptr);
  TrgTmplsPasteMerge(window, pasted_names, pasted_list);
  kvoAutoOnMessageBox(nullptr, nullptr);
  EXPECT_STREQ(TrgTmplCodeByName(window, "kept"), "old code");
  EXPECT_STREQ(TrgTmplCodeByName(window, "fresh"), "fresh code");
  EXPECT_EQ(uds_get_nrows(TrgTmplNamesGet(window)), 2);
}

TEST_F(TriggerTemplates, RiTriggerNamesFitTheDbmsTriggerNames) {
  // The suffix, such as _1_UPD, takes 6 characters, and the table name is cut to make room for it.
  // The 29-character name keeps 24, giving 30 in all, while the 23-character name stays whole and
  // gives 29.
  struct Case {
    DbmsId dbms;
    const char* table;
    int32_t event;
    const char* expected;
  } cases[] = {
      {DBMS_ORACLE, "ORDERS", kTrgDelete, "ORDERS_1_DEL"},
      {DBMS_ORACLE, "A_TABLE_NAME_OF_THIRTY_CHARSX", kTrgUpdate, "A_TABLE_NAME_OF_THIRTY_C_1_UPD"},
      {DBMS_SQLSERVER, "A_TABLE_NAME_OF_THIRTY_CHARSX", kTrgInsert,
       "A_TABLE_NAME_OF_THIRTY_C_1_INS"},
      {DBMS_SQLSERVER, "A_TABLE_NAME_OF_23_CHAR", kTrgInsert, "A_TABLE_NAME_OF_23_CHAR_1_INS"},
  };
  EntityRecord* table = Entity("T");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    Target(c.dbms);
    TableSetName(table, c.table);
    int limit = dbms_type_length(c.dbms, DBMS_NAME_TRIGGER);
    std::string name = take(TrgRITriggerName(table, c.event, c.dbms));
    EXPECT_EQ(name, c.expected);
    // A limit of 0 or less gives no length to compare with, so only the expected text is checked
    // then.
    if (limit > 0) {
      EXPECT_LE(static_cast<int>(name.size()), limit);
    }
  }
}

}  // namespace

namespace {

TEST_F(TriggerTemplates, BuiltinCatalogueListsEachNameOnce) {
  KvoRtTable* list = kvoGetBuiltinTemplateList();
  ASSERT_NE(list, nullptr);
  int name = kvoRtFindColumn(list, "Name");
  std::set<std::string> seen;
  for (int i = 0; i < kvoRtRowCount(list); ++i) {
    auto text = reinterpret_cast<const char*>(kvoRtGetValue(list, i, name));
    ASSERT_NE(text, nullptr);
    // insert reports false in second when the name is already in the set, which is how a duplicate
    // is caught. The set keeps its own copies of the names, so it stays usable after the table is
    // deleted.
    EXPECT_TRUE(seen.insert(text).second) << text;
  }
  // Names many DBMSs define, and names of one family only.
  for (const char* expected :
       {"DELETE HEADER", "PARENT DELETE CASCADE", "TRIGGER PRELUDE", "PARENT INSERT SET NULL"})
    EXPECT_EQ(seen.count(expected), 1u) << expected;
  // The catalogue has a Code column, but its first row carries no text there.
  EXPECT_EQ(kvoRtGetValue(list, 0, kvoRtFindColumn(list, "Code")), 0);
  kvoRtDelete(list);
}

}  // namespace
