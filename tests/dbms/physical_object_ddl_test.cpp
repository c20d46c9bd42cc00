// The statements of the model's storage objects in a schema script: DB2's class order,
// the classes' generation switches, TERADATA's database comment with its quotes doubled,
// a stop asked by the flush, and the class lookup by property keyword.
#include "dbms/physical_object_ddl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/templates/templates.h"
#include "epp_fixtures.h"
#include "schemagen/command_list.h"

namespace {

using epp_test::dpo_class;
using epp_test::kEnd;
using epp_test::prop;

// The class rows below hold pointers to these two variables, not their values. Changing one
// therefore changes what the next write produces, with no need to install the definition again.
uint16_t g_on = 1;
uint16_t g_rollback = 0;

// Takes the row by value and returns the altered copy, so a switch can be added inside a constant
// table's initializer. Only the address is kept, so the variable must live as long as the table.
constexpr DpoClassRow with_switch(DpoClassRow row, const uint16_t* sw) {
  row.generate_switch = sw;
  return row;
}

// ---- DB2-shaped: storage groups, databases and tablespaces ----
const EppPropName kDb2Names[] = {
    {3000, "STOGROUP"}, {3001, "DATABASE"}, {3002, "IN"}, {3003, "PCTFREE"}, {0, ""},
};
const EppValueEntry kDb2E0[] = {{0, nullptr}, {-1, nullptr}};
const EppValueEntry kDb2E1[] = {{1, nullptr}, {-1, nullptr}};
const EppValueEntry kDb2E2[] = {{2, nullptr}, {-1, nullptr}};
const EppValueEntry kDb2E3[] = {{3, nullptr}, {-1, nullptr}};
// The rows with ids 20 and 50 share the keyword DATABASE but end in class 1 and class 2. That
// difference lets the lookup test tell the last match from the first, so keep their order.
const EppPropDesc kDb2Props[] = {
    prop(0, 10, EPP_OBJECT, kDb2E0, 0),
    prop(1, 20, EPP_OBJECT, kDb2E1, 1),
    prop(2, 30, EPP_OBJECT, kDb2E2, 2),
    prop(3, 40, EPP_TEXT, kDb2E3),
    // The same keyword again, for another class: the last one answers.
    prop(1, 50, EPP_OBJECT, kDb2E1, 2),
    kEnd,
};
// In the STOGROUP row, 6200 is the template resource that SetUp loads and 26 is the statement type
// the DB2 test expects on the command. The row with class -1 ends the table.
const DpoClassRow kDb2Classes[] = {
    with_switch(dpo_class(0, "STOGROUP", 1, 6200, 26), &g_on),
    with_switch(dpo_class(1, "DATABASE", 2, 6201, 28), &g_on),
    with_switch(dpo_class(2, "TABLESPACE", 3, 6202, 25), &g_on),
    dpo_class(-1, "", 0, 0, 0),
};
const EppDefinition kDb2 = {kDb2Names, kDb2Props, kDb2Classes};

// ---- ORACLE-shaped classes with switches ----
const DpoClassRow kOracleClasses[] = {
    with_switch(dpo_class(0, "TABLESPACE", 1, 6202, 25), &g_on),
    with_switch(dpo_class(1, "ROLLBACK SEGMENT", 2, 6203, 27), &g_rollback),
    dpo_class(-1, "", 0, 0, 0),
};
// Shares names and properties with epp_test::kOracle and replaces only the class table. The shared
// definition has no switches, which one test below uses to show that such classes write nothing.
const EppDefinition kOracle = {epp_test::kOracleNames, epp_test::kOracleProps, kOracleClasses};

// ---- TERADATA-shaped, its database commented from "DESCRIPTION" ----
const DpoClassRow kTeradataClasses[] = {
    with_switch(dpo_class(0, "Teradata Database", 1, 6201, 28, 7, "DATABASE"), &g_on),
    dpo_class(-1, "", 0, 0, 0),
};
// The 7 in the class row is the property id that the tests fill with a description, and "DATABASE"
// is the word that appears after COMMENT ON.
const EppDefinition kTeradata = {epp_test::kTeradataNames, epp_test::kTeradataProps,
                                 kTeradataClasses};

// Holds its own copy of the text, because the command list is deleted before a test looks at the
// result.
struct Written {
  uint32_t type;
  std::string text;
};

// With answer 1 the writer goes on after a flush; with 0 it stops. The flush count is kept apart
// from the statements, so a test can tell one flush per statement from one flush for the whole
// list.
struct Collector {
  std::vector<Written> written;
  int16_t answer = 1;
  int flushes = 0;
};

// Records what the list holds at this flush. It does not empty the list, yet the DB2 test expects
// four flushes and four statements in total, so the writer must clear the list between calls.
int16_t collect(int, void* context, SchemaCommands* list) {
  auto* c = static_cast<Collector*>(context);
  ++c->flushes;
  for (int i = 0; i < list->count; ++i) {
    auto* cmd = static_cast<SchemaCommand*>(list->cells[i]);
    c->written.push_back({cmd->type, cmd->text ? cmd->text : ""});
  }
  return c->answer;
}

class PhysicalObjectDdl : public epp_test::EppTest {
 protected:
  // Restores switches, definitions and templates before each test, since tests turn on g_rollback,
  // swap the ORACLE definition and blank out template 6202.
  void SetUp() override {
    EppTest::SetUp();
    g_on = 1;
    g_rollback = 0;
    dbms_epps_install(DBMS_DB2, &kDb2);
    dbms_epps_install(DBMS_ORACLE, &kOracle);
    dbms_epps_install(DBMS_TERADATA, &kTeradata);
    resource(6200, "CREATE STOGROUP %PhysName");
    resource(6201, "CREATE DATABASE %PhysName");
    // The trailing blank and line break are deliberate. The tests expect "CREATE TABLESPACE
    // TS_B\r\n", the same single line end that the templates without one produce.
    resource(6202, "CREATE TABLESPACE %PhysName \r\n");
    resource(6203, "CREATE ROLLBACK SEGMENT %PhysName");
  }
  static void resource(uint32_t id, const char* text) {
    // The zero bytes are added as characters because a "\0" literal would count as an empty
    // string. The explicit size then carries the bytes past the first zero.
    std::string bytes = std::string("N") + '\0' + text + '\0';
    tmpl_set_test_resource(id, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  UdsRow add(DbmsId dbms, int class_index, const char* name) {
    return dpo_new_for_dbms(nullptr, objects(), name, class_index, dbms, false);
  }
  // Uses a fresh list and collector on each call, so two writes within one test can be compared
  // without leftovers from the first.
  Collector write(DbmsId dbms, bool comments, int16_t answer = 1) {
    Collector c;
    c.answer = answer;
    SchemaCommands list;
    HandleListInit(&list);
    SchemaCommandsInit(&list, dbms);
    int16_t go = 1;
    dpo_ddl_write(dbms, &list, nullptr, &go, collect, &c, comments);
    SchemaCommandsDelete(&list);
    return c;
  }
  std::vector<std::string> names_in_table_order() {
    std::vector<std::string> out;
    // Walks slots rather than rows and skips those that give no row, so gaps in the table do no
    // harm.
    for (int i = 0; i < uds_get_nslots(objects()); ++i)
      if (UdsRow row = uds_row_by_index(objects(), i))
        out.push_back(reinterpret_cast<const char*>(row[DPO_COL_NAME]));
    return out;
  }
};

TEST_F(PhysicalObjectDdl, Db2WritesStorageGroupsThenDatabasesThenTablespacesInIdOrder) {
  add(DBMS_DB2, 2, "TS_B");
  add(DBMS_DB2, 1, "DB1");
  add(DBMS_DB2, 2, "TS_A");
  add(DBMS_DB2, 0, "SG1");
  add(DBMS_ORACLE, 0, "ORA_TS");  // another DBMS's object is left out
  Collector c = write(DBMS_DB2, false);
  ASSERT_EQ(c.written.size(), 4u);
  EXPECT_EQ(c.written[0].text, "CREATE STOGROUP SG1\r\n");
  EXPECT_EQ(c.written[0].type, 26u);
  EXPECT_EQ(c.written[1].text, "CREATE DATABASE DB1\r\n");
  EXPECT_EQ(c.written[2].text, "CREATE TABLESPACE TS_B\r\n");  // created first: lower id
  EXPECT_EQ(c.written[3].text, "CREATE TABLESPACE TS_A\r\n");
  EXPECT_EQ(c.written[3].type, 25u);
  EXPECT_EQ(c.flushes, 4);  // one flush per statement
  // The object table itself is left in that order (the other DBMS's object by its class).
  EXPECT_EQ(names_in_table_order(),
            (std::vector<std::string>{"SG1", "ORA_TS", "DB1", "TS_B", "TS_A"}));
}

TEST_F(PhysicalObjectDdl, ClassesWriteOnlyWhileTheirSwitchIsOn) {
  // RBS1 is added first although its class comes second. With both switches on it is also written
  // first, so here table order decides and not class order as for DB2.
  add(DBMS_ORACLE, 1, "RBS1");
  add(DBMS_ORACLE, 0, "USERS");
  Collector off = write(DBMS_ORACLE, true);
  ASSERT_EQ(off.written.size(), 1u);
  EXPECT_EQ(off.written[0].text, "CREATE TABLESPACE USERS\r\n");
  g_rollback = 1;
  Collector on = write(DBMS_ORACLE, true);
  ASSERT_EQ(on.written.size(), 2u);
  EXPECT_EQ(on.written[0].text, "CREATE ROLLBACK SEGMENT RBS1\r\n");
  EXPECT_EQ(on.written[0].type, 27u);
  // Outside DB2 the table keeps its order.
  EXPECT_EQ(names_in_table_order(), (std::vector<std::string>{"RBS1", "USERS"}));
}

TEST_F(PhysicalObjectDdl, ObjectsOfAClassWithoutSwitchOrTemplateTextWriteNothing) {
  dbms_epps_install(DBMS_ORACLE, &epp_test::kOracle);  // its classes have no switch
  add(DBMS_ORACLE, 0, "USERS");
  EXPECT_TRUE(write(DBMS_ORACLE, true).written.empty());
  // Puts the switched definition back first, so that only the blank template can explain the empty
  // result that follows.
  dbms_epps_install(DBMS_ORACLE, &kOracle);
  resource(6202, "  ");  // a blank expansion is dropped
  EXPECT_TRUE(write(DBMS_ORACLE, true).written.empty());
}

TEST_F(PhysicalObjectDdl, TeradataDatabaseCommentDoublesTheQuoteInsideQuotes) {
  UdsRow db = add(DBMS_TERADATA, 0, "SALES");
  add(DBMS_TERADATA, 0, "NOTES");  // no description: no comment
  ASSERT_NE(epp_set_prop_by_id(kvoGetEppUds(db), DBMS_TERADATA, 7, "O'Brien"), nullptr);
  Collector with = write(DBMS_TERADATA, true);
  ASSERT_EQ(with.written.size(), 3u);
  // Comments come in a second pass: both CREATE statements fill positions 0 and 1 before the
  // comment for SALES at position 2.
  EXPECT_EQ(with.written[2].type, static_cast<uint32_t>(SCT_COMMENT_PHYSICAL));
  EXPECT_NE(with.written[2].text.find("COMMENT ON DATABASE SALES IS 'O''Brien'"), std::string::npos)
      << with.written[2].text;
  EXPECT_EQ(with.written[2].text.substr(0, 2), "\r\n");
  EXPECT_EQ(write(DBMS_TERADATA, false).written.size(), 2u);
}

TEST_F(PhysicalObjectDdl, AFlushThatStopsEndsBothPasses) {
  UdsRow db = add(DBMS_TERADATA, 0, "SALES");
  add(DBMS_TERADATA, 0, "MORE");
  // The description gives the comment pass something to write, so a single flush shows that the
  // stop skipped both the second database and that pass.
  epp_set_prop_by_id(kvoGetEppUds(db), DBMS_TERADATA, 7, "text");
  Collector c = write(DBMS_TERADATA, true, 0);
  EXPECT_EQ(c.flushes, 1);
  ASSERT_EQ(c.written.size(), 1u);
  EXPECT_EQ(c.written[0].text, "CREATE DATABASE SALES\r\n");
}

TEST_F(PhysicalObjectDdl, ClassOfAPropertyKeywordByDbms) {
  struct Case {
    DbmsId dbms;
    const char* keyword;
    int32_t cls;
  } cases[] = {
      {DBMS_DB2, "STOGROUP", 0},    {DBMS_DB2, "DATABASE", 2},  // the last property of that keyword
      {DBMS_DB2, "PCTFREE", -1},                                // not an object property
      {DBMS_DB2, "TABLESPACE", -1}, {DBMS_ORACLE, "ROLLBACK SEGMENT", 1},  // a class name elsewhere
      {DBMS_ORACLE, "PCTFREE", -1}, {DBMS_INFORMIX, "DBSPACE", -1},        // no definition
  };
  for (const Case& c : cases)
    EXPECT_EQ(epp_dpo_class_by_prop_name(c.dbms, c.keyword), c.cls) << c.dbms << " " << c.keyword;
  EXPECT_EQ(epp_dpo_class_by_prop_name(DBMS_DB2, nullptr), -1);
}

}  // namespace
