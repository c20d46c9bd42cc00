// Column accessors: datatype categories, column-name matches, distinct attributes of a
// table with unified foreign-key columns, namesake syncing and the category links.
#include "schemagen/column_access.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/uds.h"
#include "schemagen/schemagen_fixture.h"

namespace {

using schemagen_test::take;

// Each test builds a small model through the shared fixture, sets column properties on its
// attributes and reads them back through the accessors. Properties belong to an attribute within a
// table, so the accessors take both.
class ColumnAccess : public schemagen_test::SchemaGenTest {};

// Only upper-case type names are recognised: "SMALLINT" gives Number while "smallint" falls
// through to String, which is also the answer when no datatype is set.
TEST_F(ColumnAccess, DatatypeCategorySearchIsCaseSensitive) {
  struct Case {
    const char* datatype;
    const char* category;
  } cases[] = {
      {"smallint", "String"},     {"SMALLINT", "Number"}, {"TIMESTAMP", "Date/Time"},
      {"DECIMAL(9,2)", "Number"}, {"DATE", "Date/Time"},  {"DOUBLE PRECISION", "Number"},
      {"VARCHAR(20)", "String"},  {nullptr, "String"},
  };
  // One attribute serves all rows, so each row has to overwrite the datatype that the row before
  // it left.
  EntityRecord* t = Entity("T");
  AttributeRecord* a = Att(t, "c", KEY_NON_KEY);
  for (const Case& c : cases) {
    ColDomSetStringValue(AttGetOrCreateLocalColDom(a, t), CDT_DATATYPE, c.datatype, true, false);
    // The category is put behind the string handed in, so "is " with SMALLINT comes back as "is
    // Number".
    EXPECT_EQ(take(AttGetDatatypeCategory(a, kvostr_dup("is "), DBMS_ORACLE, t)),
              std::string("is ") + c.category)
        << (c.datatype ? c.datatype : "none");
  }
}

// A given name takes the place of the attribute's own: with "total" given, "total:" matches and
// "amount" does not, though the attribute is called amount. One closing colon on the target is
// tolerated, two are not, and a null target matches nothing.
TEST_F(ColumnAccess, ColumnNameMatchesWithOrWithoutTheColon) {
  EntityRecord* t = Entity("T");
  AttributeRecord* a = Att(t, "amount", KEY_NON_KEY);
  struct Case {
    const char* given;
    const char* target;
    int matches;
  } cases[] = {
      {nullptr, "amount", 1},   {nullptr, "amount:", 1}, {nullptr, "Amount", 0},
      {nullptr, "amount::", 0}, {"total", "total:", 1},  {"total", "amount", 0},
      {nullptr, nullptr, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AttColumnNameMatches(a, t, c.given, DBMS_ORACLE, c.target), c.matches)
        << (c.given ? c.given : "-") << " " << (c.target ? c.target : "-");
  // The comparison returns 0 for equal names, the opposite sense of the match above, which returns
  // 1. Both tell upper from lower case.
  EXPECT_EQ(AttCompareColumnName(a, t, DBMS_ORACLE, "amount"), 0);
  EXPECT_NE(AttCompareColumnName(a, t, DBMS_ORACLE, "AMOUNT"), 0);
}

// The child table holds three attributes, two of them named "id" because their foreign-key columns
// are unified, so three attributes make two distinct columns. They come back in table order.
TEST_F(ColumnAccess, DistinctAttributesNameUnifiedColumnsOnce) {
  EntityRecord* c = UnifiedChild();
  EXPECT_EQ(EntCountAtts(c), 3);
  int count = 0;
  AttributeRecord** atts = EntGetDistinctAtts(&count, c);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Name(atts[0]), "id");
  EXPECT_EQ(Name(atts[1]), "note");
  // The caller frees the array; the attributes it points to stay with the model.
  mem_free(atts);
  // The count still holds 2 from the call before, so the 0 below shows that it is written even
  // when no array is returned.
  EXPECT_EQ(EntGetDistinctAtts(&count, Entity("Empty")), nullptr);
  EXPECT_EQ(count, 0);
}

// Without a property list the namesake takes over the attribute's whole set: values are copied and
// those the attribute lacks are removed. An attribute of another name is left alone.
TEST_F(ColumnAccess, SyncGivesNamesakesTheSameOverrides) {
  EntityRecord* c = UnifiedChild();
  AttributeRecord* first = EntFirstAtt(c);
  AttributeRecord* second = first->next;
  ASSERT_EQ(Name(second), "id");
  AttributeRecord* note = second->next;
  SetProp(c, second, 25, "stale");  // the namesake's own value the first lacks
  SetProp(c, first, CDT_DATATYPE, "NUMBER(9)");
  // The holder is passed by address, so the sync could change it. It starts at an attribute that
  // is no namesake and must still point there afterwards.
  AttributeRecord* holder = note;
  AttSyncSameNameColDoms(first, c, nullptr, &holder, nullptr);
  EXPECT_EQ(holder, note);
  EXPECT_STREQ(ColDomStringRef(AttGetColDom(second), CDT_DATATYPE), "NUMBER(9)");
  // Looks in the namesake's own set, because the stale value has to be gone from there and not
  // merely hidden.
  EXPECT_EQ(ColDomFindLocalValue(AttGetOwnColDom(second), 25, nullptr), nullptr);
  EXPECT_EQ(ColDomStringRef(AttGetColDom(note), CDT_DATATYPE), nullptr);

  // With a property list only the listed properties travel.
  SetProp(c, first, CDT_DATATYPE, "NUMBER(12)");
  SetProp(c, first, 25, "the key");
  // The property list is a table with one integer column and one row per property id. It names
  // only 25 here, so the NUMBER(12) set above must not travel and the namesake keeps NUMBER(9)
  // from the first sync.
  UdsTable* list = uds_create();
  ASSERT_GE(uds_add_col(list, UDS_INT, nullptr, 0, nullptr, 0), 0);
  uds_add_new_row(list)[0] = 25;
  AttSyncSameNameColDoms(first, c, nullptr, &holder, list);
  uds_delete(list);
  EXPECT_STREQ(ColDomStringRef(AttGetColDom(second), 25), "the key");
  EXPECT_STREQ(ColDomStringRef(AttGetColDom(second), CDT_DATATYPE), "NUMBER(9)");
}

// A namesake ends with exactly the attribute's own values, whether it held them already
// (then nothing of its set changes: its values, their order and its name's text stay) or not.
// Values are written as {id, number} (0 for the name, whose text is "id").
TEST_F(ColumnAccess, SyncLeavesANamesakeHoldingTheSameValuesAsItIs) {
  constexpr int32_t kNull = CDT_NULL_OPTION;
  constexpr int32_t kName = CDT_ATT_NAME;
  constexpr int32_t kComment = 25;  // a text, given as "v" and the number
  using Values = std::vector<std::pair<int32_t, int32_t>>;
  // The order within each list counts: it is the order in which values are stored, and the result
  // is compared with it. A replaced number keeps its place, as in the second row, where 2 becomes
  // 1 behind the name.
  struct Case {
    const char* label;
    Values attribute, namesake_before, namesake_after;
  } cases[] = {
      {"the same values in another order stay",
       {{kNull, 1}, {kName, 0}},
       {{kName, 0}, {kNull, 1}},
       {{kName, 0}, {kNull, 1}}},
      {"another number is replaced in its place",
       {{kNull, 1}, {kName, 0}},
       {{kName, 0}, {kNull, 2}},
       {{kName, 0}, {kNull, 1}}},
      {"a value only the namesake holds goes",
       {{kNull, 1}, {kName, 0}},
       {{kNull, 1}, {kName, 0}, {kComment, 1}},
       {{kNull, 1}, {kName, 0}}},
      {"a value only the attribute holds comes",
       {{kNull, 1}, {kName, 0}, {kComment, 2}},
       {{kNull, 1}, {kName, 0}},
       {{kNull, 1}, {kName, 0}, {kComment, 2}}},
      {"as many values of other ids",
       {{kNull, 1}, {kName, 0}},
       {{kName, 0}, {kComment, 1}},
       {{kName, 0}, {kNull, 1}}},
  };
  EntityRecord* c = UnifiedChild();
  AttributeRecord* first = EntFirstAtt(c);
  AttributeRecord* second = first->next;
  ASSERT_EQ(Name(second), "id");
  // Empties the attribute's own set, the name included, before filling it. Otherwise a name left
  // from the row before would keep its old place and the set would not have the order the row asks
  // for.
  auto give = [&](AttributeRecord* att, const Values& values) {
    ColDom* own = AttGetOrCreateLocalColDom(att, c);
    for (int32_t id : ColDomOwnTypes(own))
      if (id != kName) ColDomValueDetach(own, id);
    ColDomValueDetach(own, kName);
    for (auto [id, number] : values) {
      if (id == kName)
        ColDomSetStringValue(own, kName, "id", true, false);
      else if (id == kComment)
        ColDomSetStringValue(own, kComment, ("v" + std::to_string(number)).c_str(), true, false);
      else
        ColDomSetIntValue(own, id, number, 1);
    }
  };
  // Reads the own set back in stored order and in the form of the case lists, so that one
  // comparison covers ids, values and order.
  auto held = [&](AttributeRecord* att) {
    ColDom* own = AttGetOwnColDom(att);
    Values values;
    for (int32_t id : ColDomOwnTypes(own)) {
      intptr_t value = 0;
      ColDomFindLocalValue(own, id, &value);
      if (id == kName) {
        EXPECT_STREQ(reinterpret_cast<const char*>(value), "id");
        value = 0;
      } else if (id == kComment) {
        // Skips the leading "v", so the stored text "v2" becomes 2 again.
        value = std::atoi(reinterpret_cast<const char*>(value) + 1);
      }
      values.emplace_back(id, static_cast<int32_t>(value));
    }
    return values;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    give(first, k.attribute);
    give(second, k.namesake_before);
    // Taken after both sets are filled, since filling sets the name anew. The check below compares
    // pointers, not characters: a sync that stored an equal copy would fail it.
    const char* name_before = AttNameRef(second);
    AttSyncSameNameColDoms(first, c, nullptr, nullptr, nullptr);
    EXPECT_EQ(held(second), k.namesake_after);
    EXPECT_EQ(AttNameRef(second), name_before);  // an equal name keeps its text
    // The check of all the table's column sets has to come back without any complaint after every
    // row.
    EXPECT_EQ(ColDomsCheck(TableGetColDoms(c)), "");
  }
}

// The allocation "100" is stored throughout, but it is reported only once the datatype is
// VARCHAR(10); with CHAR(10) the answer is null.
TEST_F(ColumnAccess, PropertyTextsAndAllocationOnlyForVariableTypes) {
  EntityRecord* t = Entity("T");
  AttributeRecord* a = Att(t, "c", KEY_NON_KEY);
  SetProp(t, a, 1004, "Heading");
  SetProp(t, a, 1002, "Label");
  SetProp(t, a, 13, "SYSNAME");
  SetProp(t, a, 17, "100");
  EXPECT_EQ(take(AttGetClientHeader(a, t, DBMS_AS400)), "Heading");
  EXPECT_EQ(take(AttGetClientLabel(a, t, DBMS_AS400)), "Label");
  EXPECT_EQ(take(AttGetForColumn(a, t, DBMS_AS400)), "SYSNAME");
  SetProp(t, a, CDT_DATATYPE, "CHAR(10)");
  EXPECT_EQ(AttGetAllocation(a, t, DBMS_AS400), nullptr);
  SetProp(t, a, CDT_DATATYPE, "VARCHAR(10)");
  EXPECT_EQ(take(AttGetAllocation(a, t, DBMS_AS400)), "100");
  // The three blanks behind the type are dropped when it is appended, so no gap is left in the
  // column text.
  SetProp(t, a, CDT_DATATYPE, "CHAR(10)   ");
  EXPECT_EQ(take(AttAppendDatatype(a, kvostr_dup("c "), DBMS_AS400, t)), "c CHAR(10)");
  EXPECT_EQ(AttGetDatatype(nullptr, DBMS_AS400, t), nullptr);
}

// A category symbol sits between the supertype and its subtypes, joined by one relationship on
// each side. For an entity that is no symbol the parent is null and the first subtype is the
// entity itself.
TEST_F(ColumnAccess, CategoryLinksLeadToParentAndFirstSubtype) {
  EntityRecord* super = Entity("Party");
  EntityRecord* symbol = Entity(nullptr, ENT_SUBTYPE_COMPLETE);
  EntityRecord* person = Entity("Person");
  EXPECT_EQ(CategoryGetGenericParentOrNull(super), nullptr);
  EXPECT_EQ(CategoryGetFirstSubtype(super), super);
  EXPECT_EQ(CategoryGetFirstSubtype(symbol), nullptr);  // no relationship yet
  // The first link gives the symbol its parent and the second its subtype; both lookups below
  // follow one of them.
  Rel(REL_SUBTYPE, super, symbol);
  Rel(REL_SUBTYPE, symbol, person);
  EXPECT_EQ(CategoryGetGenericParentOrNull(symbol), super);
  EXPECT_EQ(CategoryGetFirstSubtype(symbol), person);
}

}  // namespace
