// The model services of the reports: foreign-key parents resolved after a load, the
// diagram definition, and the schema report's part for one table.
#include "exchange/reports/model_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/checks/checks_fixture.h"
#include "exchange/reports.h"
#include "exchange/reports/model_reports.h"
#include "exchange/reports/report_lists.h"
#include "foundation/memory.h"
#include "kelvo/reports.h"
#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "schemagen/options.h"

namespace {

using Services = checks_test::ChecksTest;

// Link leaves the child with a copy of the parent's key. The cache, parent_att, is emptied twice:
// first with the path intact, so resolving finds ID again, then with a path that leads nowhere, so
// it stays null.
TEST_F(Services, ForeignKeyParentsAreResolvedOnlyWhereTheCacheIsEmpty) {
  kvoSetCurrentWindow(window);
  EntityRecord* parent = Table("P", {"ID"});
  EntityRecord* child = Table("C", {"CID"});
  RelationshipRecord* r = Link(REL_NON_IDENTIFYING, parent, child);
  AttributeRecord* key = EntFirstAtt(parent);
  AttributeRecord* copy = nullptr;
  // The migrated copy is told from the child's own CID by its non-empty path. The parent has a
  // single key column, so at most one attribute should match, and the assertion below stops the
  // test if none does.
  for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next)
    if (a->path && *a->path) copy = a;
  ASSERT_NE(copy, nullptr);
  // Emptying the cache first means that the equality below can come only from the resolve call,
  // not from a value left when the link was made.
  AttSetParentAtt(copy, nullptr);
  ModelResolveFKParents(window);
  EXPECT_EQ(copy->parent_att, key);
  // A copy whose relationship is gone keeps an empty cache.
  AttSetParentAtt(copy, nullptr);
  // The path is copied into a std::string before the field gets a new string, so that the original
  // text can be put back at the end.
  std::string path = copy->path;
  kvostr_set_new_string(&copy->path, kvostr_dup(".99999"));
  ModelResolveFKParents(window);
  EXPECT_EQ(copy->parent_att, nullptr);
  kvostr_set_new_string(&copy->path, kvostr_dup(path.c_str()));
  (void)r;
}

TEST_F(Services, ADiagramWithoutADefinitionHasNone) {
  EXPECT_EQ(DiagramGetDefinitionUdp(window), nullptr);
}

// The report text comes back as a string that the caller frees with mem_free. An entity without
// columns gives null instead of an empty text, so a caller has to check before using it.
TEST_F(Services, TheSchemaReportPartOfATableListsItsColumns) {
  kvoSetCurrentWindow(window);
  EntityRecord* t = Table("ORDERS", {"ORDER_ID"}, {"PLACED"});
  hstring text = ModelReportTableText(t);
  // This has to stop the test, because building a std::string from a null pointer is undefined.
  ASSERT_NE(text, nullptr);
  std::string s = text;
  mem_free(text);
  EXPECT_NE(s.find("ORDER_ID"), std::string::npos) << s;
  EXPECT_NE(s.find("PLACED"), std::string::npos) << s;
  // INTEGER is not among the names passed in, so finding it shows that the part gives a column's
  // datatype as well as its name.
  EXPECT_NE(s.find("INTEGER"), std::string::npos) << s;
  EXPECT_EQ(ModelReportTableText(Entity("EMPTY")), nullptr);
}

}  // namespace

namespace {

using SchemaReports = checks_test::ChecksTest;

// Takes the list as the integer in which window properties hold it and returns the report names in
// index order. Emptied slots are skipped. The reports must have names, as a null one cannot become
// a std::string.
std::vector<std::string> list_names(intptr_t list) {
  std::vector<std::string> out;
  auto* t = reinterpret_cast<UdsTable*>(list);
  for (int i = 0; i < kvoGetNReports(t); ++i)
    if (ReportRecord* r = kvoGetReportByIndex(t, i)) out.push_back(r->name);
  return out;
}

// Follows an edit through both endings. The options are stored as a report, the globals are loaded
// from the properties, and a copy is taken before the list is changed. Rolling back then returns
// to the copy, while deleting the old list keeps the edit.
TEST_F(SchemaReports, TheEditedListIsKeptOrRolledBackToItsCopy) {
  kvoSetCurrentWindow(window);
  ReportListsResetGlobals();
  // The slot is set before the store, because the stored report takes its options from the slots
  // as they are at that moment.
  SchemaGenSlotSet(SGO_DROP_TABLE, 1);
  ReportRecord* stored = ReportStoreSchemaOptions(window);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->option_count, kSchemaOptionSlots);
  EXPECT_EQ(stored->options[SGO_DROP_TABLE].on, 1);
  ReportListsSetGlobalsFromProps(window);
  UdsTable* backup = KelvoReportListCopy();
  ASSERT_NE(backup, nullptr);
  // The dialog edits the current list: a second report is added.
  auto* edited = reinterpret_cast<UdsTable*>(g_report_list_words[4]);
  kvoBuildReportFromText(&edited, "Second", "0 0 2 2 1 1", "", "");
  KelvoRollBackOldReportList(0);
  EXPECT_EQ(list_names(KelvoGetWindowProp(window, 38)),
            (std::vector<std::string>{"Default Schema Report"}));
  // Property 43 holds a pointer to a report inside the list of property 38. When a rollback
  // changes which list is current, this pointer has to follow, or it would refer to a report of
  // the discarded list.
  EXPECT_EQ(KelvoGetWindowProp(window, 43),
            reinterpret_cast<intptr_t>(ReportListGetReport(
                reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, 38)), 0)));
  // Kept this time: the edited list goes into the properties, the copy is dropped.
  KelvoReportListCopy();
  // The word is read again because the pointer taken before the rollback may belong to the list
  // that was given up.
  edited = reinterpret_cast<UdsTable*>(g_report_list_words[4]);
  kvoBuildReportFromText(&edited, "Second", "0 0 2 2 1 1", "", "");
  KelvoDeleteOldReportList();
  EXPECT_EQ(list_names(KelvoGetWindowProp(window, 38)),
            (std::vector<std::string>{"Default Schema Report", "Second"}));
  EXPECT_EQ(
      ReportListHasName(reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, 38)), "Second"), 1);
  // The options come back from the stored report when the diagram becomes current again.
  SchemaGenSlotSet(SGO_DROP_TABLE, 0);
  // The slot was just set to 0, so the 1 read afterwards can come only from the stored report.
  ReportListsSetGlobalsFromProps(window);
  EXPECT_EQ(SchemaGenSlotGet(SGO_DROP_TABLE), 1);
}

}  // namespace

namespace {

using ReportsFromText = checks_test::ChecksTest;

// The slot arrives as text and is accepted for 38, 63 and 34. Property 98 holds a value that is no
// report list, so it is read beforehand and compared afterwards to show that a refused call left
// it alone.
TEST_F(ReportsFromText, OnlyTheListPropertiesTakeReports) {
  kvoSetCurrentWindow(window);
  intptr_t dbms = KelvoGetWindowProp(window, 98);
  struct Case {
    const char* slot;
    bool taken;
  } cases[] = {{"38", true},  {"63", true},  {"34", true},
               {"98", false}, {"-1", false}, {"x", false}};
  for (const Case& c : cases) {
    ReportRecord* r =
        kvoCreateReportFromText(window, c.slot, "R", "1 0 0 2 1 1", "3 1 100 0", "", "text");
    EXPECT_EQ(r != nullptr, c.taken) << c.slot;
    if (r) {
      EXPECT_STREQ(r->definition, "text");
      EXPECT_EQ(GetReportHandle(window, std::atoi(c.slot), 0), r) << c.slot;
    }
  }
  EXPECT_EQ(KelvoGetWindowProp(window, 98), dbms);
  EXPECT_EQ(GetReportHandle(window, 98, 0), nullptr);
  // The same name again replaces the report in its list.
  ReportRecord* again = kvoCreateReportFromText(window, "38", "R", "0 0 1 2 1 1", "", "", nullptr);
  // The list held an R from the loop, so a plain addition would give two entries. Index 0 is the
  // new record and the list has one name, so pointers to the earlier R must not be used any more.
  EXPECT_EQ(GetReportHandle(window, 38, 0), again);
  EXPECT_EQ(list_names(KelvoGetWindowProp(window, 38)), (std::vector<std::string>{"R"}));
}

}  // namespace

namespace {

using KeyMigration = checks_test::ChecksTest;

// Migration has to be repeatable: the first run adds the parent's ID to the child, and the second
// finds it there and adds nothing.
TEST_F(KeyMigration, TheKeysOfAnImportGoDownEveryRelationshipOnce) {
  kvoSetCurrentWindow(window);
  EntityRecord* parent = Table("P", {"ID"});
  EntityRecord* child = Table("C", {"CID"});
  // An import makes the relationship without migrating the key.
  ASSERT_NE(RelCreate(window, nullptr, REL_NON_IDENTIFYING, parent, child, true, true), nullptr);
  auto count = [](EntityRecord* e) {
    int n = 0;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++n;
    return n;
  };
  // Confirms the starting point. If RelCreate had already migrated the key, the count of 2 below
  // would prove nothing about the import step.
  ASSERT_EQ(count(child), 1);
  ImportMigratePrimaryKeys(window);
  EXPECT_EQ(count(child), 2) << "the parent's key migrated";
  ImportMigratePrimaryKeys(window);
  EXPECT_EQ(count(child), 2) << "and is there once";
  EXPECT_EQ(count(parent), 1);
}

}  // namespace
