// Property sets of models before version 187: the old table, the attribute-domain table
// and the old user datatypes that become domains.
#include "domains/coldom_file_old.h"

#include <gtest/gtest.h>

#include <string>

#include "dbms/dbms_neighbours.h"
#include "dbms/dbms_test_support.h"
#include "domains/coldom.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_stream.h"
#include "model/property_sets.h"

namespace {

// Converts old property sets built in memory and checks the domains that result. SetUp gives the
// window a table with a default domain, and the tests fill two old tables beside it, udds for
// datatypes and att_domains for attribute domains, whose rows refer to each other and to sets by
// row index. AttDomainsConvertOld replaces the set index of a row by a pointer and relinks
// parents, so SetOf means something only after it has run. The stored form is tested apart, by
// writing an old table to a memory stream and reading it with ColDomsReadOld.
class ColDomFileOld : public dbms_test::DiagramWindowTest {
 protected:
  void SetUp() override {
    DiagramWindowTest::SetUp();
    target(174, 7);
    table = ColDomsGet(window);
    ColDomsCreateDefaultDomain(table, window);
    fallback = nullptr;
    ColDomsFindByKind(table, COLDOM_DEFAULT, &fallback);
    udds = uds_create();
    for (int c = 0; c < 8; ++c)
      uds_add_col(udds, c == 0 || c == 1 ? UDS_STRING : UDS_INT, nullptr, 0, nullptr, 0);
    att_domains = uds_create();
    uds_add_col(att_domains, UDS_STRING, nullptr, 0, nullptr, 0);
    for (int c = 1; c < ATTDOM_NCOLS; ++c)
      uds_add_col(att_domains, UDS_INT, nullptr, 0, nullptr, 0);
  }
  void TearDown() override {
    uds_delete(udds);
    uds_delete(att_domains);
    ColDomsSet(window, nullptr);
    DiagramWindowTest::TearDown();
  }
  // The old null flag runs opposite to CDT_NULL_OPTION: a datatype added with 1 ends up with
  // option 0, and one added with 0 ends up with option 1.
  void Udd(const char* name, const char* datatype, int null_flag) {
    UdsRow r = uds_append_new_row(udds);
    r[OLDUDD_NAME] = reinterpret_cast<UdsValue>(kvostr_dup(name));
    r[OLDUDD_DATATYPE] = reinterpret_cast<UdsValue>(kvostr_dup(datatype));
    r[OLDUDD_NULL_FLAG] = null_flag;
  }
  // Here udd is a row of udds and link a row of att_domains, with -1 for none. A null name makes a
  // row without a domain name of its own.
  UdsRow AttDomain(const char* name, int udd, ColDom* set, int link) {
    UdsRow r = uds_append_new_row(att_domains);
    r[ATTDOM_NAME] = reinterpret_cast<UdsValue>(name ? kvostr_dup(name) : nullptr);
    r[ATTDOM_UDD] = udd;
    // Before conversion the column holds the set's row number in table, not a pointer; -1 stands
    // for no set.
    r[ATTDOM_SET] = set ? uds_row_index(table, ColDomRow(set)) : -1;
    r[ATTDOM_LINK] = link;
    return r;
  }
  ColDom* Domain(const char* name) {
    ColDom* set = ColDomNew(table, COLDOM_USER, fallback);
    ColDomSetStringValue(set, CDT_DOMAIN_NAME, name, true, false);
    return set;
  }
  static std::string Own(ColDom* set, int32_t id) {
    intptr_t v = 0;
    if (!set || !ColDomFindLocalValue(set, id, &v)) return "<none>";
    return v ? reinterpret_cast<const char*>(v) : "<null>";
  }
  static intptr_t OwnInt(ColDom* set, int32_t id) {
    // Starts at -99 so that a look-up that finds and writes nothing is not mistaken for a stored 0
    // or 1.
    intptr_t v = -99;
    ColDomFindLocalValue(set, id, &v);
    return v;
  }
  static ColDom* SetOf(UdsRow row) { return reinterpret_cast<ColDom*>(row[ATTDOM_SET]); }

  ColDoms* table = nullptr;
  ColDom* fallback = nullptr;
  UdsTable* udds = nullptr;
  UdsTable* att_domains = nullptr;
};

TEST_F(ColDomFileOld, DomainNamedUnlikeItsDatatypeGainsTheDatatypesDomainInBetween) {
  ColDom* money = Domain("Money");
  ColDom* column = ColDomNew(table, COLDOM_LOCAL, money);
  Udd("CURRENCY", "NUMBER(12,2)", 1);
  // Row 0 joins datatype CURRENCY to the set Money. The names differ, so a new set CURRENCY is put
  // under Money and the row points at it. Row 1 links to row 0, so its local set moves from Money
  // to CURRENCY, giving the chain column, CURRENCY, Money.
  UdsRow price = AttDomain("Price", 0, money, -1);
  UdsRow user = AttDomain(nullptr, -1, column, 0);
  AttDomainsConvertOld(att_domains, table, udds);
  ColDom* currency = SetOf(price);
  ASSERT_NE(currency, money);
  EXPECT_EQ(Own(currency, CDT_DOMAIN_NAME), "CURRENCY");
  EXPECT_EQ(currency->kind, COLDOM_USER);
  EXPECT_EQ(currency->parent, money);
  EXPECT_EQ(Own(currency, CDT_DATATYPE), "NUMBER(12,2)");
  EXPECT_EQ(OwnInt(currency, CDT_NULL_OPTION), 0);
  EXPECT_EQ(OwnInt(currency, CDT_DOMAIN_FLAGS) & 1, 1);
  EXPECT_EQ(SetOf(user), column);
  EXPECT_EQ(column->parent, currency);
}

TEST_F(ColDomFileOld, DomainNamedLikeItsDatatypeTakesItsProperties) {
  ColDom* money = Domain("Money");
  Udd("Money", "NUMBER(9)", 0);
  // With equal names no set is put in between: Money itself receives the datatype and the null
  // option.
  UdsRow row = AttDomain("Money", 0, money, -1);
  AttDomainsConvertOld(att_domains, table, udds);
  EXPECT_EQ(SetOf(row), money);
  EXPECT_EQ(Own(money, CDT_DATATYPE), "NUMBER(9)");
  EXPECT_EQ(OwnInt(money, CDT_NULL_OPTION), 1);
}

TEST_F(ColDomFileOld, RowLinksThatWouldCloseACycleAreRefused) {
  ColDom* a = Domain("A");
  ColDom* b = Domain("B");
  // Row 0 links to row 1 and row 1 back to row 0. The first link puts A under B; the second would
  // put B under A, so it is refused and B stays under the default domain.
  AttDomain(nullptr, -1, a, 1);
  AttDomain(nullptr, -1, b, 0);
  AttDomainsConvertOld(att_domains, table, udds);
  EXPECT_EQ(a->parent, b);
  EXPECT_EQ(b->parent, fallback);
  // Out-of-range indexes are no sets and no links.
  UdsRow odd = AttDomain("X", 7, nullptr, 99);
  // AttDomain stores -1 for a null set; 5000 lies past the last row instead, so the upper bound is
  // tested too.
  odd[ATTDOM_SET] = 5000;
  AttDomainsConvertOld(att_domains, table, udds);
  EXPECT_EQ(SetOf(odd), nullptr);
}

TEST_F(ColDomFileOld, UnusedDatatypesBecomeDomainsUnderTheDefault) {
  Udd("USED", "CHAR(1)", 0);
  Udd("SPARE", "DATE", 1);
  // Only datatype 0 is referred to, so exactly one set, for SPARE, may be added.
  AttDomain("USED", 0, Domain("USED"), -1);
  int before = uds_get_nrows(table);
  ColDomsAddUnusedOldUdds(att_domains, table, udds);
  ASSERT_EQ(uds_get_nrows(table), before + 1);
  ColDom* spare = ColDomsFindByAttName(table, "SPARE");
  // Falls back to a walk by domain name when the look-up by attribute name finds nothing; the
  // callback returns false to stop at the first match.
  if (!spare)
    ColDomsForEach(table, [&](ColDom* s) {
      if (Own(s, CDT_DOMAIN_NAME) == "SPARE") spare = s;
      return !spare;
    });
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(spare->parent, fallback);
  EXPECT_EQ(Own(spare, CDT_DATATYPE), "DATE");
}

TEST_F(ColDomFileOld, OldestModelsGetADomainPerDatatype) {
  Udd("CODE", "CHAR(4)", 0);
  ColDomsFromOldUdds(window, udds);
  ColDoms* installed = ColDomsGetIfAny(window);
  ASSERT_NE(installed, nullptr);
  // The conversion installs a table in the window, so the fixture's pointer has to follow it.
  table = installed;
  auto* set = reinterpret_cast<ColDom*>(uds_row_by_index(udds, 0)[OLDUDD_SET]);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(Own(set, CDT_DOMAIN_NAME), "CODE");
  EXPECT_EQ(uds_row_by_index(udds, 0)[OLDUDD_NAME], 0);  // the name moved
  EXPECT_EQ(Own(set, CDT_DATATYPE), "CHAR(4)");
}

// The bytes of an old property-set table: {name, parent index, old value list, word}.
std::string OldTableBytes(std::initializer_list<std::tuple<const char*, int, const char*>> rows) {
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  // 186 is the last version before the form changed at 187.
  udsio_init_mem(&s, ms, 186);
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  // The third column holds a bare text pointer in memory; this callback expands it into a nested
  // one-row list as the table is written, which is the shape the old reader expects.
  uds_set_col_write(t, 2, [](UdsValue v, UdsStream* s, UdsRow) {
    // One value: stored id 6 (the client label 1002) and its text.
    UdsTable* list = uds_create();
    uds_add_col(list, UDS_INT, nullptr, 0, nullptr, 0);
    uds_add_col(list, UDS_STRING, nullptr, 0, nullptr, 0);
    UdsRow r = uds_append_new_row(list);
    r[0] = 6;
    r[1] = reinterpret_cast<UdsValue>(kvostr_dup(reinterpret_cast<const char*>(v)));
    uds_write(list, s, nullptr);
    uds_delete(list);
  });
  for (const auto& [name, parent, label] : rows) {
    UdsRow r = uds_append_new_row(t);
    r[0] = reinterpret_cast<UdsValue>(name ? kvostr_dup(name) : nullptr);
    r[1] = parent;
    r[2] = reinterpret_cast<UdsValue>(label);
  }
  uds_write(t, &s, nullptr);
  // These pointers are borrowed from the caller, so they are cleared before the table is deleted.
  for (int i = 0; i < uds_get_nslots(t); ++i) uds_row_by_index(t, i)[2] = 0;
  uds_delete(t);
  kvoMemStreamRewind(ms);
  std::string bytes;
  char c;
  while (kvoMemStreamRead(ms, &c, 1)) bytes.push_back(c);
  kvoMemStreamFree(ms);
  return bytes;
}

TEST_F(ColDomFileOld, OldTableConvertsKindsNamesParentsAndIds) {
  // Parents are row numbers: Money is under row 0, the unnamed row under row 1, while Loop names
  // row 4 and Back names row 3. The unnamed row must read as a local set.
  std::string bytes = OldTableBytes({{"(default)", -1, "d"},
                                     {"Money", 0, "m"},
                                     {nullptr, 1, "l"},
                                     {"Loop", 4, "x"},
                                     {"Back", 3, "y"}});
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, bytes.data(), bytes.size());
  kvoMemStreamRewind(ms);
  UdsStream in;
  udsio_init_mem(&in, ms, 186);
  ColDoms* read = ColDomsReadOld(&in, window);
  // The stream goes before the sets are checked, so nothing in them may point into it.
  kvoMemStreamFree(ms);
  ASSERT_NE(read, nullptr);
  table = read;
  EXPECT_EQ(ColDomsCheck(read), "");
  ASSERT_EQ(uds_get_nrows(read), 5);
  ColDom* sets[5];
  for (int i = 0; i < 5; ++i) sets[i] = ColDomOfRow(uds_row_by_index(read, i));
  EXPECT_EQ(sets[0]->kind, COLDOM_DEFAULT);
  EXPECT_EQ(Own(sets[0], CDT_DOMAIN_NAME), "<default>");
  EXPECT_EQ(sets[1]->kind, COLDOM_USER);
  EXPECT_EQ(Own(sets[1], CDT_DOMAIN_NAME), "Money");
  EXPECT_EQ(sets[1]->parent, sets[0]);
  EXPECT_EQ(Own(sets[1], 1002), "m");
  EXPECT_EQ(sets[2]->kind, COLDOM_LOCAL);
  EXPECT_EQ(sets[2]->parent, sets[1]);
  EXPECT_NE(sets[1]->domain_id, sets[2]->domain_id);
  // Loop and Back name each other: the second link is refused.
  EXPECT_EQ(sets[3]->parent, sets[4]);
  // A refused parent does not leave the set without one: it goes under the default domain.
  EXPECT_EQ(sets[4]->parent, sets[0]);
}

}  // namespace

namespace {

TEST_F(ColDomFileOld, OldNullOptionTwoBecomesOne) {
  ColDom* a = Domain("A");
  ColDom* b = Domain("B");
  ColDomSetIntValue(a, CDT_NULL_OPTION, 2, 1);
  ColDomSetIntValue(b, CDT_NULL_OPTION, 0, 1);
  ColDomsConvertOldNullOptions(window);
  EXPECT_EQ(OwnInt(a, CDT_NULL_OPTION), 1);
  EXPECT_EQ(OwnInt(b, CDT_NULL_OPTION), 0);
}

TEST_F(ColDomFileOld, UserDomainsUnderTheDefaultMoveUnderTheirDatatypesBuiltinDomain) {
  dbms_load_window_datatype_table(window, DBMS_ORACLE, 7);
  struct Case {
    const char* datatype;
    int32_t kind;  // of the new parent; 0 keeps "<default>"
  } cases[] = {
      {"VARCHAR2(20)", COLDOM_STRING},
      {"NUMBER(10,2)", COLDOM_NUMBER},
      {"DATE", COLDOM_DATETIME},
      {"NOSUCHTYPE", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.datatype);
    ColDom* set = Domain(k.datatype);
    ColDomSetStringValue(set, CDT_DATATYPE, k.datatype, true, false);
    // Runs once per case, so sets of earlier cases pass through it again; each set is checked
    // right after its own first run.
    ColDomsAssignBuiltinParents(window);
    ASSERT_NE(set->parent, nullptr);
    EXPECT_EQ(set->parent->kind, k.kind ? k.kind : COLDOM_DEFAULT);
  }
}

}  // namespace
