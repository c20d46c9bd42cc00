// Column accessors: datatype categories, column-name matches, distinct attributes of a
// table with unified foreign-key columns, namesake syncing and the category links.
#include "schemagen/column_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/uds.h"
#include "schemagen/schemagen_fixture.h"

namespace {

using schemagen_test::take;

class ColumnAccess : public schemagen_test::SchemaGenTest {};

TEST_F(ColumnAccess, DatatypeCategorySearchIsCaseSensitive) {
  struct Case {
    const char* datatype;
    const char* category;
  } cases[] = {
      {"smallint", "String"},     {"SMALLINT", "Number"}, {"TIMESTAMP", "Date/Time"},
      {"DECIMAL(9,2)", "Number"}, {"DATE", "Date/Time"},  {"DOUBLE PRECISION", "Number"},
      {"VARCHAR(20)", "String"},  {nullptr, "String"},
  };
  EntityRecord* t = Entity("T");
  AttributeRecord* a = Att(t, "c", KEY_NON_KEY);
  for (const Case& c : cases) {
    ColDomSetStringValue(AttGetOrCreateLocalColDom(a, t), CDT_DATATYPE, c.datatype, true, false);
    EXPECT_EQ(take(AttGetDatatypeCategory(a, kvostr_dup("is "), DBMS_ORACLE, t)),
              std::string("is ") + c.category)
        << (c.datatype ? c.datatype : "none");
  }
}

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
  EXPECT_EQ(AttCompareColumnName(a, t, DBMS_ORACLE, "amount"), 0);
  EXPECT_NE(AttCompareColumnName(a, t, DBMS_ORACLE, "AMOUNT"), 0);
}

TEST_F(ColumnAccess, DistinctAttributesNameUnifiedColumnsOnce) {
  EntityRecord* c = UnifiedChild();
  EXPECT_EQ(EntCountAtts(c), 3);
  int count = 0;
  AttributeRecord** atts = EntGetDistinctAtts(&count, c);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Name(atts[0]), "id");
  EXPECT_EQ(Name(atts[1]), "note");
  mem_free(atts);
  EXPECT_EQ(EntGetDistinctAtts(&count, Entity("Empty")), nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(ColumnAccess, SyncGivesNamesakesTheSameOverrides) {
  EntityRecord* c = UnifiedChild();
  AttributeRecord* first = EntFirstAtt(c);
  AttributeRecord* second = first->next;
  ASSERT_EQ(Name(second), "id");
  AttributeRecord* note = second->next;
  SetProp(c, second, 25, "stale");  // the namesake's own value the first lacks
  SetProp(c, first, CDT_DATATYPE, "NUMBER(9)");
  AttributeRecord* holder = note;
  AttSyncSameNameColDoms(first, c, nullptr, &holder, nullptr);
  EXPECT_EQ(holder, note);
  EXPECT_STREQ(ColDomStringRef(AttGetColDom(second), CDT_DATATYPE), "NUMBER(9)");
  EXPECT_EQ(ColDomFindLocalValue(AttGetOwnColDom(second), 25, nullptr), nullptr);
  EXPECT_EQ(ColDomStringRef(AttGetColDom(note), CDT_DATATYPE), nullptr);

  // With a property list only the listed properties travel.
  SetProp(c, first, CDT_DATATYPE, "NUMBER(12)");
  SetProp(c, first, 25, "the key");
  UdsTable* list = uds_create();
  ASSERT_GE(uds_add_col(list, UDS_INT, nullptr, 0, nullptr, 0), 0);
  uds_add_new_row(list)[0] = 25;
  AttSyncSameNameColDoms(first, c, nullptr, &holder, list);
  uds_delete(list);
  EXPECT_STREQ(ColDomStringRef(AttGetColDom(second), 25), "the key");
  EXPECT_STREQ(ColDomStringRef(AttGetColDom(second), CDT_DATATYPE), "NUMBER(9)");
}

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
  SetProp(t, a, CDT_DATATYPE, "CHAR(10)   ");
  EXPECT_EQ(take(AttAppendDatatype(a, kvostr_dup("c "), DBMS_AS400, t)), "c CHAR(10)");
  EXPECT_EQ(AttGetDatatype(nullptr, DBMS_AS400, t), nullptr);
}

TEST_F(ColumnAccess, CategoryLinksLeadToParentAndFirstSubtype) {
  EntityRecord* super = Entity("Party");
  EntityRecord* symbol = Entity(nullptr, ENT_SUBTYPE_COMPLETE);
  EntityRecord* person = Entity("Person");
  EXPECT_EQ(CategoryGetGenericParentOrNull(super), nullptr);
  EXPECT_EQ(CategoryGetFirstSubtype(super), super);
  EXPECT_EQ(CategoryGetFirstSubtype(symbol), nullptr);  // no relationship yet
  Rel(REL_SUBTYPE, super, symbol);
  Rel(REL_SUBTYPE, symbol, person);
  EXPECT_EQ(CategoryGetGenericParentOrNull(symbol), super);
  EXPECT_EQ(CategoryGetFirstSubtype(symbol), person);
}

}  // namespace
