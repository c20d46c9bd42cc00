// The lists outside callers read: the model's storage objects, the catalogue of every
// known property (per system, per class, reduced without the client rows) and the value
// rows of one object or table.
#include "dbms/physical_lists.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "epp_fixtures.h"
#include "kelvo/physical.h"
#include "kelvo/table_runtime.h"
#include "model/entity_record.h"

namespace {

using epp_test::EppTest;
using epp_test::kOracle;

// Tables returned by the calls under test belong to the caller. Passing each one through keep()
// leaves its release to TearDown, which also runs when an ASSERT ends a test early.
class PhysicalLists : public EppTest {
 protected:
  // The lists are deleted before the base class cleans up, so they are gone by the time the
  // fixture they were built from is taken down.
  void TearDown() override {
    for (KvoRtTable* t : rts) kvoRtDelete(t);
    EppTest::TearDown();
  }
  KvoRtTable* keep(KvoRtTable* t) {
    rts.push_back(t);
    return t;
  }
  // Text cells come back as an integer that holds a char pointer, so this may be used on text
  // columns only; a number would be read as an address. A null cell and an empty one both give "".
  static std::string cell(KvoRtTable* t, int row, const char* col) {
    auto v = reinterpret_cast<const char*>(kvoRtGetValue(t, row, kvoRtFindColumn(t, col)));
    return v ? v : "";
  }
  static intptr_t number(KvoRtTable* t, int row, const char* col) {
    return kvoRtGetValue(t, row, kvoRtFindColumn(t, col));
  }
  // The catalogue rows of that name (and system, when given).
  static std::vector<int> rows_named(KvoRtTable* t, const char* name, const char* system = "") {
    // An empty `system` matches rows of every system, so it cannot be used to ask for rows that
    // have none; a test that needs those must read the System cell itself.
    std::vector<int> out;
    for (int r = 0; r < kvoRtRowCount(t); ++r)
      if (cell(t, r, "Name") == name && (!*system || cell(t, r, "System") == system))
        out.push_back(r);
    return out;
  }
  // kvoGetPhysObjPhysicalProps and kvoGetTablePhysicalProps do not create a table but append to
  // the one passed in, so the columns they fill must exist beforehand.
  KvoRtTable* value_table() {
    KvoRtTable* rt = keep(kvoRtCreate("Values"));
    kvoRtAddColumn(rt, "Name", KVO_RT_TEXT);
    kvoRtAddColumn(rt, "System Name", KVO_RT_TEXT);
    kvoRtAddColumn(rt, "String", KVO_RT_TEXT);
    kvoRtAddColumn(rt, "Number", KVO_RT_NUMBER);
    kvoRtAddColumn(rt, "Value Object", KVO_RT_OBJECT);
    return rt;
  }
  std::vector<KvoRtTable*> rts;
};

TEST_F(PhysicalLists, AModelWithoutObjectsGivesTheSixColumnsAndNoRow) {
  KvoRtTable* list = keep(kvoGetPhysicalObjList(window));
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(kvoRtTableName(list), "Physical Object List");
  const char* columns[] = {"Name", "Type", "System", "Kelvo Id", "JTR Id", "Kelvo Handle"};
  // The count is an ASSERT so that the loop below does not ask for names of columns that are
  // missing.
  ASSERT_EQ(kvoRtColumnCount(list), 6);
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(kvoRtColumnName(list, i), columns[i]);
  EXPECT_EQ(kvoRtRowCount(list), 0);
  ASSERT_NE(kvoGetDpoUds(), nullptr);
  EXPECT_EQ(uds_get_nrows(kvoGetDpoUds()), 0);
}

TEST_F(PhysicalLists, ObjectRowsCarryClassSystemIdsAndHandle) {
  // The fourth argument is the object class: 0 shows up as TABLESPACE and 1 as ROLLBACK SEGMENT.
  UdsRow ts = kvoEppNewDpo(nullptr, objects(), "USERS", 0, 0);
  UdsRow rbs = kvoEppNewDpo(nullptr, objects(), "RBS", 1, 0);
  kvoSetPhysicalObjId(window, rbs, 77);
  KvoRtTable* list = keep(kvoGetPhysicalObjList(window));
  ASSERT_EQ(kvoRtRowCount(list), 2);
  EXPECT_EQ(cell(list, 0, "Name"), "USERS");
  EXPECT_EQ(cell(list, 0, "Type"), "TABLESPACE");
  EXPECT_EQ(cell(list, 0, "System"), dbms_get_internal_name(DBMS_ORACLE));
  EXPECT_EQ(number(list, 0, "Kelvo Id"), ts[DPO_COL_ID]);
  // The handle is the address of the object's own row, not a copy, so it can be compared directly
  // with what kvoEppNewDpo returned.
  EXPECT_EQ(number(list, 0, "Kelvo Handle"), reinterpret_cast<intptr_t>(ts));
  EXPECT_EQ(cell(list, 1, "Type"), "ROLLBACK SEGMENT");
  EXPECT_EQ(number(list, 1, "JTR Id"), 77);
}

TEST_F(PhysicalLists, CatalogueRowsPerSystemAndClass) {
  KvoRtTable* full = keep(kvoGetPhysPropList(0));
  EXPECT_STREQ(kvoRtTableName(full), "Physical Properties");
  EXPECT_EQ(rows_named(full, "COMPACT").size(), 25u);  // system 0 and every DBMS
  // This property appears once in the whole catalogue with an empty System cell, unlike COMPACT,
  // which is repeated for each DBMS.
  std::vector<int> bind = rows_named(full, "Generate as sp_bind");
  ASSERT_EQ(bind.size(), 1u);
  EXPECT_EQ(number(full, bind[0], "Is Number"), 1);
  EXPECT_EQ(cell(full, bind[0], "System"), "");
  const std::string oracle = dbms_get_internal_name(DBMS_ORACLE);
  struct Case {
    const char* name;
    const char* is;  // the column set to 1, or "Value Obj Class"
  } cases[] = {
      {"TABLESPACE", "Value Obj Class"}, {"PCTFREE", "Is String"}, {"NOSORT", "Is Number"}};
  for (const Case& c : cases) {
    // One Oracle property yields four rows, one for each class it can be attached to, in the order
    // compared below. A property that refers to an object names the class of its value as text;
    // the others set a flag column to 1.
    std::vector<int> rows = rows_named(full, c.name, oracle.c_str());
    ASSERT_EQ(rows.size(), 4u) << c.name;
    std::vector<std::string> classes;
    for (int r : rows) {
      classes.push_back(cell(full, r, "Class"));
      if (std::string(c.is) == "Value Obj Class")
        EXPECT_EQ(cell(full, r, c.is), "Physical Object");
      else
        EXPECT_EQ(number(full, r, c.is), 1) << c.name;
    }
    EXPECT_EQ(classes, (std::vector<std::string>{"Table", "Index", "Physical Object", "Synonym"}));
  }
  // Pieces of syntax that only open or close a clause are not properties, so the catalogue must
  // not list them under any system.
  EXPECT_TRUE(rows_named(full, "STORAGE (").empty());
  EXPECT_TRUE(rows_named(full, ")").empty());
  // Rows added by name are not added twice.
  EXPECT_EQ(rows_named(full, "Udp Key Description").size(), 1u);
  EXPECT_EQ(rows_named(full, "PB Table Comment").size(), 1u);
}

TEST_F(PhysicalLists, TheReducedCatalogueLeavesOutTheClientRows) {
  KvoRtTable* full = keep(kvoGetPhysPropList(0));
  KvoRtTable* reduced = keep(kvoGetPhysPropList(1));
  for (const char* name : {"Pre/Post Script", "Client Expression", "Client Warning", "Client Value",
                           "PBL File", "Client Version", "Target Repository"}) {
    EXPECT_FALSE(rows_named(full, name).empty()) << name;
    EXPECT_TRUE(rows_named(reduced, name).empty()) << name;
  }
  // Comparing row counts, and not just presence, shows that the reduction drops no system or class
  // row of these names.
  for (const char* name : {"Stored Procedure", "Server Expression", "Parent Synonym"})
    EXPECT_EQ(rows_named(full, name).size(), rows_named(reduced, name).size()) << name;
}

TEST_F(PhysicalLists, ValueRowsOfAnObjectOrTable) {
  UdsRow gone = kvoEppNewDpo(nullptr, objects(), "GONE", 0, 0);
  UdsRow kept = kvoEppNewDpo(nullptr, objects(), "KEPT", 1, 0);
  UdsRow holder = kvoEppNewDpo(nullptr, objects(), "HOLDER", 0, 0);
  UdsTable* epps = kvoGetEppUds(holder);
  ASSERT_TRUE(epp_row_resolve(epps, untyped(epps, "TABLESPACE", "GONE"), DBMS_ORACLE, &kOracle));
  ASSERT_TRUE(
      epp_row_resolve(epps, untyped(epps, "ROLLBACK SEGMENT", "KEPT"), DBMS_ORACLE, &kOracle));
  // An empty string counts as no value, so PCTFREE must not produce a row even though the property
  // resolves. NOSORT, given no string at all, does produce one, with Number 1.
  ASSERT_TRUE(epp_row_resolve(epps, untyped(epps, "PCTFREE", ""), DBMS_ORACLE, &kOracle));
  ASSERT_TRUE(epp_row_resolve(epps, untyped(epps, "PCTUSED", "40"), DBMS_ORACLE, &kOracle));
  ASSERT_TRUE(epp_row_resolve(epps, untyped(epps, "NOSORT", nullptr), DBMS_ORACLE, &kOracle));
  untyped(epps, "CLIENT ONLY", "x", 1);  // a client tool's row adds nothing
  kvoDeletePhysicalObj(window, gone);
  // Deleting the object deleted the reference too; put a dangling one back by hand.
  UdsRow dangling =
      epp_put_prop(epps, DBMS_ORACLE, "TABLESPACE", nullptr, EPP_OBJECT, nullptr, true, 4);
  ASSERT_NE(dangling, nullptr);
  // The reference is made to point at id 999 of class 0, for which no object exists. The row must
  // still be listed, with 0 as its Value Object.
  dangling[EPP_COL_KIND] = EPP_OBJECT;
  dangling[EPP_COL_CLASS] = 0;
  dangling[EPP_COL_VALUE] = 999;
  KvoRtTable* rt = value_table();
  int n = kvoGetPhysObjPhysicalProps(window, holder, 0, 0, rt);
  EXPECT_EQ(n, kvoRtRowCount(rt));
  // Rows are looked up by name so that the test does not depend on their order. The checks on
  // absent names and on the count come first, because at[] would quietly insert a missing name as
  // row 0.
  std::map<std::string, int> at;
  for (int r = 0; r < n; ++r) at[cell(rt, r, "Name")] = r;
  ASSERT_EQ(at.count("PCTFREE"), 0u);
  ASSERT_EQ(at.count("CLIENT ONLY"), 0u);
  ASSERT_EQ(n, 4) << "rows: ROLLBACK SEGMENT, PCTUSED, NOSORT, TABLESPACE";
  EXPECT_EQ(cell(rt, at["PCTUSED"], "String"), "40");
  EXPECT_EQ(cell(rt, at["PCTUSED"], "System Name"), dbms_get_internal_name(DBMS_ORACLE));
  EXPECT_EQ(number(rt, at["NOSORT"], "Number"), 1);
  EXPECT_EQ(number(rt, at["ROLLBACK SEGMENT"], "Value Object"), reinterpret_cast<intptr_t>(kept));
  // For a reference the String column repeats the property name; the object called KEPT is reached
  // only through Value Object.
  EXPECT_EQ(cell(rt, at["ROLLBACK SEGMENT"], "String"), "ROLLBACK SEGMENT");
  EXPECT_EQ(number(rt, at["TABLESPACE"], "Value Object"), 0);
  // A table without properties appends nothing; the count is the table's rows.
  EntityRecord* table = EntCreate(window, ENT_INDEPENDENT, false, false);
  // `rt` still holds the four rows from before, so the result is the total in the table, not the
  // number of rows this call added.
  EXPECT_EQ(kvoGetTablePhysicalProps(window, table, rt, 0), n);
  EXPECT_EQ(kvoGetPhysObjPhysPropsHandle(window, nullptr, 0, 0), nullptr);
  // The handle is the object's own property table, the same pointer that kvoGetEppUds gave, so a
  // caller must not free it and any change made through it alters the object.
  EXPECT_EQ(kvoGetPhysObjPhysPropsHandle(window, holder, 0, 0), epps);
}

}  // namespace
