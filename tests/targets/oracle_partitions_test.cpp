// ORACLE range partitions: the list's text form, a table's "PARTITION" property written
// from a list and read back into one through the DDL parser.
#include "kelvo/oracle_partitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbms/dbms_neighbours.h"
#include "dbms/epp.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "model/model_fixture.h"

namespace targets_test {
namespace {

// Builds partition lists from plain structs, turns them into clause text, and sends them through a
// property table and back. A list has one row whose first slot holds the table of columns and
// whose second holds the table of partitions; a partition row holds its name, its table of bounds
// and its table of attributes. A bound of kind 1 carries its text and one of kind -1 stands for
// MAXVALUE. The tests release a list with one uds_delete on the outer table, and texts through
// take.
struct Bound {
  int kind;
  const char* text;
};
struct Partition {
  const char* name;
  std::vector<Bound> bounds;
  std::vector<std::pair<const char*, const char*>> attributes;
};

// The slot holds the nested table's pointer as an integer value; the result still belongs to the
// list and is not deleted by callers.
UdsTable* columns_of(UdsTable* list) {
  return reinterpret_cast<UdsTable*>(uds_row_by_index(list, 0)[0]);
}
UdsTable* partitions_of(UdsTable* list) {
  return reinterpret_cast<UdsTable*>(uds_row_by_index(list, 0)[1]);
}

// Order matters in both tables: bounds are matched to columns by position, and partitions appear
// in the text in row order.
UdsTable* make_list(const std::vector<const char*>& columns,
                    const std::vector<Partition>& partitions) {
  UdsTable* list = PartnListNew();
  for (const char* c : columns)
    uds_add_new_row(columns_of(list))[0] = reinterpret_cast<UdsValue>(kvostr_dup(c));
  for (const Partition& p : partitions) {
    UdsRow row = uds_add_new_row(partitions_of(list));
    row[0] = reinterpret_cast<UdsValue>(kvostr_dup(p.name));
    UdsTable* values = LTValNew(0);
    for (const Bound& b : p.bounds) {
      UdsRow v = uds_add_new_row(values);
      v[0] = b.kind;
      // The text is null for MAXVALUE and for a blank bound, unlike the column and partition
      // names, which every case gives.
      v[1] = reinterpret_cast<UdsValue>(kvostr_dup_opt(b.text));
    }
    UdsTable* attributes = SegAttrNew();
    for (const auto& [keyword, value] : p.attributes)
      epp_set_prop_by_name(attributes, DBMS_ORACLE, keyword, value);
    // From here the row holds both nested tables, so they are not deleted separately.
    row[1] = reinterpret_cast<UdsValue>(values);
    row[2] = reinterpret_cast<UdsValue>(attributes);
  }
  return list;
}

std::string take(hstring text) {
  std::string out = text ? text : "<none>";
  mem_free(text);
  return out;
}

class OraclePartitions : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    KelvoSetDBMS(window, DBMS_ORACLE);
  }
  void TearDown() override {
    // Runs before the base TearDown, while the window is still there to be used.
    dbms_load_window_datatype_table(window, 0, 0);  // the DBMS's datatype table
    ModelTest::TearDown();
  }
};

TEST_F(OraclePartitions, ListsTurnIntoTheirClauseText) {
  const std::string seg = "       ";  // one indentation unit
  // In the second case P1 has one bound for two columns, so the place of B stays blank after the
  // separator: ('x', ). P2 reaches the same form with a bound of kind 0 and no text: (MAXVALUE, ).
  struct Case {
    const char* what;
    std::vector<const char*> columns;
    std::vector<Partition> partitions;
    std::string expected;
  } cases[] = {
      {"two columns, a value and MAXVALUE",
       {"A", "B"},
       {{"P1", {{1, "10"}, {-1, nullptr}}, {{"TABLESPACE", "TS1"}}}},
       "PARTITION BY RANGE (A, B)\r\n(PARTITION P1\r\n VALUES LESS THAN (10, MAXVALUE)\r\n" + seg +
           "TABLESPACE TS1\r\n)"},
      {"fewer values than columns keep the separator",
       {"A", "B"},
       {{"P1", {{1, "'x'"}}, {}}, {"P2", {{-1, nullptr}, {0, nullptr}}, {}}},
       "PARTITION BY RANGE (A, B)\r\n(PARTITION P1\r\n VALUES LESS THAN ('x', )\r\n, \r\n"
       "PARTITION P2\r\n VALUES LESS THAN (MAXVALUE, )\r\n)"},
      {"columns without partitions", {"A"}, {}, "<none>"},
      {"partitions without columns", {}, {{"P1", {{1, "1"}}, {}}}, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UdsTable* list = make_list(c.columns, c.partitions);
    EXPECT_EQ(take(ConvertPartnListUdsToString(list, 0)), c.expected);
    uds_delete(list);
  }
  // A null list is accepted and gives no text, like a list that lacks columns or partitions.
  EXPECT_EQ(take(ConvertPartnListUdsToString(nullptr, 0)), "<none>");
}

TEST_F(OraclePartitions, WrittenTextReadsBackIntoTheSameList) {
  UdsTable* list =
      make_list({"D", "R"}, {{"P1",
                              {{1, "TO_DATE('2020-01-01','YYYY-MM-DD')"}, {1, "5"}},
                              {{"TABLESPACE", "TS1"}, {"PCTFREE", "10"}}},
                             {"P2", {{-1, nullptr}, {-1, nullptr}}, {{"TABLESPACE", "TS2"}}}});
  UdsTable* epps = epp_uds_create();
  WritePartitions(list, epps, 0);
  // The result is the name of the property that holds the clause, not the clause itself, and null
  // when the table has none.
  ASSERT_TRUE(GetTablePartitions(epps));
  EXPECT_STREQ(GetTablePartitions(epps), "PARTITION");
  // Kept as the reference for the list read back and, further down, for the property after the
  // index write.
  std::string written = take(ConvertPartnListUdsToString(list, 0));

  UdsTable* read = ReadPartitions(epps, 0);
  ASSERT_TRUE(read);
  // Asserted rather than expected, because row 1 is fetched next.
  ASSERT_EQ(GetUdsRowCount(columns_of(read)), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(uds_row_by_index(columns_of(read), 1)[0]), "R");
  UdsTable* partitions = partitions_of(read);
  ASSERT_EQ(GetUdsRowCount(partitions), 2);
  UdsRow first = uds_row_by_index(partitions, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(first[0]), "P1");
  UdsTable* values = reinterpret_cast<UdsTable*>(first[1]);
  ASSERT_EQ(GetUdsRowCount(values), 2);
  // A quoted bound keeps its apostrophes.
  EXPECT_STREQ(reinterpret_cast<const char*>(uds_row_by_index(values, 0)[1]),
               "TO_DATE('2020-01-01','YYYY-MM-DD')");
  UdsTable* second_values = reinterpret_cast<UdsTable*>(uds_row_by_index(partitions, 1)[1]);
  // MAXVALUE comes back as kind -1, not as a value whose text is the word.
  EXPECT_EQ(uds_row_by_index(second_values, 0)[0], -1);
  // Each partition's storage values are in its segment attributes.
  UdsTable* attributes = reinterpret_cast<UdsTable*>(first[2]);
  EXPECT_EQ(take(epp_get_prop_value_by_name(attributes, DBMS_ORACLE, "TABLESPACE")), "TS1");
  EXPECT_EQ(take(epp_get_prop_value_by_name(attributes, DBMS_ORACLE, "PCTFREE")), "10");
  // Comparing the whole text also covers what is not checked singly above, such as the first
  // column and the second partition's attributes.
  EXPECT_EQ(take(ConvertPartnListUdsToString(read, 0)), written);
  uds_delete(read);

  // Swapping the partitions reorders the text; an index stores nothing.
  SwapUdsRows(partitions_of(list), 0, 1);
  std::string swapped = take(ConvertPartnListUdsToString(list, 0));
  EXPECT_LT(swapped.find("PARTITION P2"), swapped.find("PARTITION P1"));
  // The list now gives a different text from the stored one, so the unchanged property shows that
  // nothing was written; without the swap, a write would go unnoticed.
  WritePartitions(list, epps, 1);
  EXPECT_EQ(take(epp_get_prop_value_by_name(epps, DBMS_ORACLE, "PARTITION")), written);
  // The property is still present, so null here comes from the index argument and not from a
  // missing clause.
  EXPECT_EQ(ReadPartitions(epps, 1), nullptr);

  // A list that gives no text removes the property.
  UdsTable* empty = PartnListNew();
  // A new list has neither columns nor partitions and so converts to no text.
  WritePartitions(empty, epps, 0);
  EXPECT_EQ(GetTablePartitions(epps), nullptr);
  uds_delete(empty);
  uds_delete(list);
  uds_delete(epps);
}

TEST_F(OraclePartitions, ATableWithoutOrWithAnUnreadableClauseReadsAsAnEmptyList) {
  // The cast gives the null the same type as the literals; a bare nullptr would leave the loop's
  // list without a common type.
  for (const char* text : {static_cast<const char*>(nullptr), "PARTITION BY RANGE (A) (oops",
                           "not a partition clause"}) {
    SCOPED_TRACE(text ? text : "no property");
    UdsTable* epps = epp_uds_create();
    if (text) epp_set_prop_by_name(epps, DBMS_ORACLE, "PARTITION", text);
    UdsTable* read = ReadPartitions(epps, 0);
    // For a table even an unreadable clause gives a list, which the caller deletes.
    ASSERT_TRUE(read);
    // The "(oops" text names column A before it breaks off, yet no column is kept: a clause that
    // fails part way leaves nothing behind.
    EXPECT_EQ(GetUdsRowCount(columns_of(read)), 0);
    EXPECT_EQ(GetUdsRowCount(partitions_of(read)), 0);
    uds_delete(read);
    uds_delete(epps);
  }
}

}  // namespace
}  // namespace targets_test
