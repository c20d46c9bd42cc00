// Column-list macros over a parent with a two-column key and its children: key lists with
// separators, functions and prefixes, join conditions, declarations and the lists that a
// trigger's events filter.
#include <gtest/gtest.h>

#include <string>

#include "domains/coldom_types.h"
#include "model/attribute.h"
#include "model/property_sets.h"
#include "templates/templates_fixture.h"
#include "templates/triggers.h"

namespace {

using templates_test::take;
using templates_test::with_names;

// The model most tests share: P has the key A, B and the plain column N, and C has its own key Z.
// The link gives C the foreign columns A and B, which is why joins such as c.A = p.A can be
// written.
class ColumnLists : public templates_test::TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    parent = Entity("P");
    Att(parent, "A");
    Att(parent, "B");
    Att(parent, "N", KEY_NON_KEY);
    child = Entity("C");
    Att(child, "Z");
    link = Rel(7, parent, child);
  }
  void TearDown() override {
    // The trigger table exists only if a test called Trigger, so it may still be null here.
    if (triggers) TriggersDelete(triggers);
    TemplatesTest::TearDown();
  }
  std::string ExpandAll(const std::string& text, RelationshipRecord* rel, EntityRecord* table,
                        UdsRow trigger = nullptr) {
    std::string source = with_names(text);
    return take(tmpl_expand_objects(kvostr_dup(""), source.c_str(), rel, 0, table, trigger,
                                    KelvoGetDBMS(window), nullptr, nullptr, nullptr));
  }
  // ASSERT_NE can only be used in a function that returns void, so this helper hands nothing back.
  // The column must already exist in the table.
  void Datatype(EntityRecord* e, const char* att, const char* type) {
    AttributeRecord* a = Find(e, att);
    ASSERT_NE(a, nullptr);
    ColDomSetStringValue(AttGetOrCreateLocalColDom(a, e), CDT_DATATYPE, type, true, false);
  }
  // The row belongs to the shared table that TearDown deletes, so callers must not free it. The
  // defaults go in first so that they cannot overwrite the events asked for.
  UdsRow Trigger(int32_t events) {
    if (!triggers) triggers = TriggersNew();
    UdsRow row = uds_add_new_row(triggers);
    TriggerSetDefaults(row, KelvoGetDBMS(window));
    udsrow_set_int_col(row, kTrgEvents, events);
    return row;
  }
  EntityRecord *parent = nullptr, *child = nullptr;
  RelationshipRecord* link = nullptr;
  UdsTable* triggers = nullptr;
};

// Lines after the first are indented to the column where the macro stood: after "x " that is two
// blanks. A separator that holds a comma must be quoted, since a bare comma ends the argument. The
// prefix new_ is joined directly and gives new_A, while new gets a dot and gives new.A.
TEST_F(ColumnLists, KeyListsTakeSeparatorFunctionAndPrefix) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"x %<28>(\", \",,new_)", "x new_A, \r\n  new_B"},
      {"x %<28>(\", \",,new)", "x new.A, \r\n  new.B"},
      {"%<28>(;)", "A;\r\nB"},
      {"%<28>(\", \",UPPER)", "UPPER(A), \r\nUPPER(B)"},
      {"%<43>()", "N"},
      {"%<41>(\",\")", "A,\r\nB,\r\nN"},
      {"%<28>", "<28><28>"},  // no bracket ahead: the rest stays
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandAll(c.text, nullptr, parent), with_names(c.expected)) << c.text;
  // The first list reads the parent's key through the link. The second gives only Z, so the
  // columns that came from P are left out of it.
  EXPECT_EQ(ExpandAll("%<6>(\", \")|%<10>(\", \")", link, child), "A, \r\nB|Z");
  EXPECT_EQ(ExpandAll("[%<6>(;)]", nullptr, child), "[(;)]");  // not read without a parent
}

TEST_F(ColumnLists, SqlServerLeavesTimestampsOut) {
  Target(DBMS_SQLSERVER);
  EntityRecord* t = Entity("T");
  Att(t, "A");
  Att(t, "STAMP");
  Att(t, "B");
  Datatype(t, "A", "INTEGER");
  // STAMP stands between the two other columns, so the result also shows that a skipped column
  // leaves no extra separator behind.
  Datatype(t, "STAMP", "timestamp");
  Datatype(t, "B", "INTEGER");
  EXPECT_EQ(ExpandAll("%<28>(\", \")", nullptr, t), "A, \r\nB");
}

TEST_F(ColumnLists, JoinsOfForeignAndParentKeyColumns) {
  EXPECT_EQ(ExpandAll("  %<19>(c,p)", link, child), "  c.A = p.A and\r\n  c.B = p.B");
  // The third argument replaces " = " and the fourth replaces " and". The fourth is written just
  // before the line break, so its leading blank has to be inside the quotes.
  EXPECT_EQ(ExpandAll("%<19>(c,p,\" <> \",\" or\")", link, child), "c.A <> p.A or\r\nc.B <> p.B");
  EXPECT_EQ(ExpandAll("%<21>(c,NULL)", link, child), "c.A = NULL,\r\nc.B = NULL");
  EXPECT_EQ(ExpandAll("%<15>(c,\" IS NULL\",,\" OR\")", link, child),
            "c.A IS NULL OR\r\nc.B IS NULL");
  EXPECT_EQ(ExpandAll("%<12>()", link, child), "A, \r\nB");
  EXPECT_EQ(ExpandAll("%<22>(p,:x)", link, child), "p.A = :x,\r\np.B = :x");
  // Without a relationship this macro leaves its name and drops its arguments, the reverse of the
  // parent key list above, which leaves "(;)" and drops the name.
  EXPECT_EQ(ExpandAll("%<19>(c,p)", nullptr, child), with_names("<19>"));

  EntityRecord* owner = Entity("OWNER");
  Att(owner, "K");
  RelationshipRecord* identifying = Rel(2, owner, child);
  // For this relationship the list is empty, so nothing but the brackets around it remains.
  EXPECT_EQ(ExpandAll("[%<15>(c,\" IS NULL\")]", identifying, child), "[]");
}

TEST_F(ColumnLists, DeclarationsAndTriggerFilteredLists) {
  Datatype(parent, "A", "INTEGER");
  Datatype(parent, "B", "CHAR(2)");
  Datatype(parent, "N", "DATE");
  // The key columns are written once for each prefix, and the second group follows the first on
  // the same line. N is not a key column and stays out. In the next check the empty second prefix
  // leaves only one group.
  EXPECT_EQ(ExpandAll("%<27>(o_,n_)", nullptr, parent),
            "o_A INTEGER, \r\no_B CHAR(2), n_A INTEGER, \r\nn_B CHAR(2)");
  EXPECT_EQ(ExpandAll("%<42>(v_,)", nullptr, parent), "v_N DATE");
  EXPECT_EQ(ExpandAll("[%<27>(o_,n_)]", nullptr, nullptr), "[]");
  // The events choose the prefix, and it is used on both sides of each pair: a delete trigger
  // takes the first, a_, and an insert trigger the second, b_. The non-key column N is listed as
  // well.
  struct Case {
    int32_t events;
    const char* expected;
  } cases[] = {
      {kTrgDelete, "a_A = a_A, \r\na_B = a_B, \r\na_N = a_N"},
      {kTrgInsert, "b_A = b_A, \r\nb_B = b_B, \r\nb_N = b_N"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandAll("%<29>(a_,b_)", nullptr, parent, Trigger(c.events)), c.expected)
        << c.events;
}

}  // namespace
