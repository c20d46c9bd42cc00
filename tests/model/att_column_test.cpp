/*
 * Builds small models through the shared fixture and checks how a column's name, its place in the
 * physical or logical view, and its width are worked out. The tests first set properties on the
 * window, the attribute record or its local column domain, then read the result through the lookup
 * functions. Names returned as hstring belong to the caller and go through Take, while the
 * reference functions point into stored text and give a length. View columns get their answer from
 * the column they show, so those tests link records by hand, loops included.
 */
#include "model/att_column.h"

#include <string>
#include <vector>

#include "dbms/datatype_table.h"
#include "dbms/dbms_naming.h"
#include "kelvo/model.h"
#include "model/model_hooks.h"
#include "model/property_sets.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using ColumnView = ModelTest;

// Copies the text before freeing it, so the result may be used freely. A missing name becomes
// "<null>", which keeps it apart from an empty one.
std::string Take(hstring text) {
  std::string out = text ? text : "<null>";
  mem_free(text);
  return out;
}

TEST_F(ColumnView, ColumnNameIsCutQuotedAndPadded) {
  SetWindowProp(window, WP_DBMS, 174);
  EntityRecord* a = Entity("A");
  AttributeRecord* att = Att(a, "plain");
  std::string open = dbms_identifier_quote_open(174), close = dbms_identifier_quote_close(174);
  // Without a closing quote the doubling case would prove nothing.
  ASSERT_FALSE(close.empty());
  const size_t limit = static_cast<size_t>(ModelDbmsNameLength(174, 6));
  // Padding goes up to 20 characters. The limit must be above that, so that a name cut to the
  // limit is already too long to receive any blanks.
  ASSERT_GT(limit, 20u);
  struct Case {
    const char* label;
    std::string column;  // empty: the attribute's name
    bool pad;
    // Only the low 16 bits count: 0x10000 has none of them set and so gives a plain name. In the
    // padded case "COL" with its two quotes is 5 characters long, which leaves 15 blanks.
    int quote;
    std::string expected;
  } cases[] = {
      {"the name without a column name", "", false, 0, "plain"},
      {"the column name", "COL", false, 0, "COL"},
      {"quoted", "COL", false, 1, open + "COL" + close},
      {"a closing quote inside is doubled", "a" + close + "b", false, 1,
       open + "a" + close + close + "b" + close},
      {"quotes come before the padding", "COL", true, 1,
       open + "COL" + close + std::string(20 - 5, ' ')},
      {"only the low 16 bits ask for quotes", "COL", false, 0x10000, "COL"},
      {"cut to the DBMS's column-name length", std::string(limit + 5, 'c'), false, 0,
       std::string(limit, 'c')},
      {"cut, then padded no further", std::string(limit + 5, 'c'), true, 0,
       std::string(limit, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one attribute, so each must overwrite the column name of the one before;
    // null clears it and lets the attribute's name through.
    ColDomSetStringValue(AttGetOrCreateLocalColDom(att, a), CDT_FIELD_NAME,
                         c.column.empty() ? nullptr : c.column.c_str(), true, false);
    EXPECT_EQ(Take(AttGetColumnName(att, 174, c.pad, c.quote, a, nullptr)), c.expected);
    // The reference functions return the name without quotes or padding, so only cases that ask
    // for neither can be compared.
    if (c.pad || (c.quote & 0xFFFF)) continue;
    // Read in place, the same name.
    size_t length = 0;
    const char* name = AttColumnNameRef(att, 174, &length);
    ASSERT_NE(name, nullptr);
    // The returned length has to be used: for the overlong name the stored text has limit + 5
    // characters, but only the first limit of them are the name.
    EXPECT_EQ(std::string(name, length), c.expected);
    // With the DBMS's length given, as a generation run reads it once.
    size_t within = 0;
    // The same address is expected, not just equal text: both functions refer to the one stored
    // name.
    EXPECT_EQ(AttColumnNameRefWithin(att, ModelDbmsNameLength(174, 6), &within), name);
    EXPECT_EQ(within, length);
  }
}

TEST_F(ColumnView, ViewColumnsFollowTheirSourceAndEndOnACycle) {
  EntityRecord* table = Entity("T");
  EntityRecord* view = Entity("V", ENT_VIEW);
  AttributeRecord* source = Att(table, "amount");
  AttributeRecord* shown = Att(view, "x", KEY_NON_KEY);
  // The view column's own name is made blank, so "amount" can only come from its source.
  ColDomSetStringValue(AttGetOrCreateLocalColDom(shown, view), CDT_ATT_NAME, " ", true, true);
  shown->key_kind = KEY_VIEW_COLUMN;
  shown->view_col_type = 1;
  shown->source_table = table;
  shown->source_column = source;
  EXPECT_EQ(Take(kvoAttGetFieldName(shown, 174, view)), "amount");
  EXPECT_TRUE(ColumnIsPhysical(shown, nullptr));
  // The view column has no flag of its own changed here; it stops being physical because its
  // source does. The flag is taken back before the loop is built, so that the last check depends
  // on the loop alone.
  AttSetLogicalOnly(source, true);
  EXPECT_FALSE(ColumnIsPhysical(shown, nullptr));
  AttSetLogicalOnly(source, false);

  // Two view columns that name each other as source, as a damaged file may hold them.
  AttributeRecord* other = Att(view, "y", KEY_NON_KEY);
  ColDomSetStringValue(AttGetOrCreateLocalColDom(other, view), CDT_ATT_NAME, "", true, true);
  other->view_col_type = 1;
  other->source_table = view;
  other->source_column = shown;
  // The two columns now lead to each other and no table column is ever reached. The walk has to
  // notice this, giving no name and a column that is not physical.
  shown->source_table = view;
  shown->source_column = other;
  EXPECT_EQ(Take(kvoAttGetFieldName(shown, 174, view)), "<null>");
  EXPECT_FALSE(ColumnIsPhysical(shown, nullptr));
}

TEST_F(ColumnView, LongSourceChainsAreFollowedToTheirEndOrTheirLoop) {
  // Chains longer than the walk's small first store of met columns, ending in a table
  // column or closing a loop far from the start.
  EntityRecord* table = Entity("T");
  EntityRecord* view = Entity("V", ENT_VIEW);
  AttributeRecord* source = Att(table, "amount");
  std::vector<AttributeRecord*> chain;
  for (int i = 0; i < 40; ++i) {
    AttributeRecord* shown = Att(view, ("v" + std::to_string(i)).c_str(), KEY_NON_KEY);
    ColDomSetStringValue(AttGetOrCreateLocalColDom(shown, view), CDT_ATT_NAME, " ", true, true);
    shown->key_kind = KEY_VIEW_COLUMN;
    shown->view_col_type = 1;
    // The first view column shows the table column and each later one shows the column before it.
    // Starting at chain[length - 1] thus passes through exactly length view columns; for 16 the
    // start is chain[15].
    shown->source_table = i == 0 ? table : view;
    shown->source_column = i == 0 ? source : chain.back();
    chain.push_back(shown);
  }
  for (size_t length : {size_t{15}, size_t{16}, size_t{17}, size_t{40}}) {
    SCOPED_TRACE(length);
    AttributeRecord* top = chain[length - 1];
    EXPECT_EQ(Take(kvoAttGetFieldName(top, 174, view)), "amount");
    EXPECT_TRUE(ColumnIsPhysical(top, nullptr));
    AttSetLogicalOnly(source, true);
    EXPECT_FALSE(ColumnIsPhysical(top, nullptr));
    AttSetLogicalOnly(source, false);
  }
  // The first column now shows the last one: every start is inside a loop of 40.
  chain[0]->source_table = view;
  chain[0]->source_column = chain.back();
  // The starts are at the beginning, the middle and the end of the loop, since the result must not
  // depend on where it is entered.
  for (AttributeRecord* start : {chain[0], chain[20], chain.back()}) {
    EXPECT_EQ(Take(kvoAttGetFieldName(start, 174, view)), "<null>");
    EXPECT_FALSE(ColumnIsPhysical(start, nullptr));
  }
}

TEST_F(ColumnView, CopiesOfOneNameTakeAColumnNameTogether) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "id");
  Att(b, "id");
  Rel(REL_IDENTIFYING, a, c);
  Rel(REL_IDENTIFYING, b, c);
  // Both parents pass their "id" down, so C holds two inherited attributes of the same name.
  ASSERT_EQ(AttCount(c), 2);
  EXPECT_EQ(AttSetColumnNameGroup(EntFirstAtt(c), "ID_COL", c), 1);
  for (AttributeRecord* x = EntFirstAtt(c); x; x = x->next)
    EXPECT_EQ(Take(kvoAttGetFieldName(x, 174, c)), "ID_COL");
  // The group is limited to C: the parent's attribute keeps its own column name.
  EXPECT_EQ(Take(kvoAttGetFieldName(EntFirstAtt(a), 174, a)), "id");
}

TEST_F(ColumnView, LogicalViewCanShowOnlyOwnAndRoleNamedAttributes) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "id");
  Att(a, "no");
  Rel(REL_IDENTIFYING, a, b);
  AttributeRecord* inherited = Find(b, "id");
  // The record is looked up under its old name and kept, because the role name given next replaces
  // "no".
  AttributeRecord* role_named = Find(b, "no");
  kvoRoleNameEA(window, "other_no", b, role_named, 1);
  EXPECT_TRUE(AttIsShownInView(b, inherited, false));
  // With this display bit set an inherited attribute is hidden unless it has a role name. Passing
  // true as the last argument shows it even so, as the final check proves.
  SetWindowProp(window, WP_DISPLAY_BITS, 0x10000);
  EXPECT_FALSE(AttIsShownInView(b, inherited, false));
  EXPECT_TRUE(AttIsShownInView(b, role_named, false));
  EXPECT_TRUE(AttIsShownInView(b, inherited, true));
}

}  // namespace
}  // namespace model_test

namespace model_test {
namespace {

using ColumnLength = ModelTest;

TEST_F(ColumnLength, WidthComesFromTheDatatypeItsEntryAndTheAverageWidth) {
  // A datatype table of the diagram (Kelvo property 76) with one entry per rule.
  static const DatatypeTableEntry kTable[] = {
      {"char", 1, 1, DT_TAKES_ARGS},
      {"nchar", 2, 1, DT_TAKES_ARGS | 4096},
      {"varchar", 1, 10, DT_TAKES_ARGS | DT_AVERAGE_WIDTH},
      {"date", 8, 0, 0},
      {"blob", 4, 0, DT_TAKES_ARGS | 1024},
      {nullptr, 0, 0, 0},
  };
  // The property takes the table's address as an integer. The array is static, so the address
  // stays valid, and its entry with a null name marks the end.
  KelvoSetWindowProp(window, 76, reinterpret_cast<intptr_t>(kTable));
  EntityRecord* a = Entity("A");
  AttributeRecord* att = Att(a, "x");
  ColDom* set = AttGetOrCreateLocalColDom(att, a);
  // This width is in place for every case but counts only for varchar, whose entry has
  // DT_AVERAGE_WIDTH: varchar(40) gives 6, while char(12) still gives 12.
  ColDomSetIntValue(set, 3007, 6, true);  // average width
  struct Case {
    const char* datatype;
    int multiplier;
    int expected;
  } cases[] = {
      {"char(12)", 1, 12}, {"char", 1, 1},      {"nchar(5)", 3, 30}, {"varchar(40)", 1, 6},
      {"date", 1, 8},      {"blob(100)", 1, 4}, {"unknown", 1, 0},
  };
  for (const Case& c : cases) {
    ColDomSetStringValue(set, CDT_DATATYPE, c.datatype, true, false);
    // An argument multiplies the entry's width, so nchar(5) with multiplier 3 gives 2 * 5 * 3 =
    // 30, and char without one falls back to 1. The date and blob entries give their fixed 8 and
    // 4, the latter in spite of its argument, and an unlisted type gives 0.
    EXPECT_EQ(ColumnGetLength(att, c.multiplier), c.expected) << c.datatype;
  }
  KelvoSetWindowProp(window, 76, 0);
}

}  // namespace
}  // namespace model_test
