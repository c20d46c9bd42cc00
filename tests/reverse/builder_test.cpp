// The builder operations through the host's import model: names, keys, relationships,
// defaults, rules and the numbering of foreign keys to one table.
#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "reverse/catalog_lists.h"
#include "reverse/import_fixture.h"
#include "reverse/import_table.h"

namespace reverse_test {
namespace {

TEST_F(ImportTest, TableNamesFindTheirTablesThroughOwnersBracketsAndQuotes) {
  intptr_t orders = sql_import_add_table("ORDERS", "SALES", 0);
  intptr_t details = sql_import_add_table("Order Details", nullptr, 0);
  intptr_t plain = sql_import_add_table("ITEMS", nullptr, 0);
  struct Case {
    const char* label;
    DbmsId dbms;
    const char* text;
    intptr_t expected;
  } cases[] = {
      {"owner.table with no owner given", DBMS_SMARTSTAR, "SALES.ORDERS", orders},
      {"Access brackets", DBMS_ACCESS, "[Order Details]", details},
      {"single quotes lose one pair", DBMS_SMARTSTAR, "'ITEMS'", plain},
      {"double quotes lose one pair", DBMS_SMARTSTAR, "\"ITEMS\"", plain},
  };
  for (const Case& c : cases) {
    import_state().dbms = c.dbms;
    hstring text = kvostr_dup(c.text);
    EXPECT_EQ(sql_import_find_table(text, nullptr, 0, 0, nullptr), c.expected) << c.label;
    mem_free(text);
  }
}

TEST_F(ImportTest, UnnamedKeyGroupsAreNamedAfterKindNumberAndTable) {
  intptr_t orders = sql_import_add_table("ORDERS", nullptr, 0);
  sql_import_add_column(orders, "ORDNO", "INTEGER", 1, 0, 0);
  intptr_t pk = sql_import_add_key_group(nullptr, orders, 1);
  sql_import_set_key_kind(pk, orders, 1, 1);
  intptr_t ak1 = sql_import_add_key_group(nullptr, orders, 1);
  sql_import_set_key_kind(ak1, orders, 1, 0);
  intptr_t ak2 = sql_import_add_key_group(nullptr, orders, 1);
  sql_import_set_key_kind(ak2, orders, 1, 0);
  intptr_t named = sql_import_add_key_group("ORD_IDX", orders, 0);
  sql_import_set_key_kind(named, orders, 0, 0);
  EXPECT_EQ(name_of(pk), "XPKORDERS");
  EXPECT_EQ(name_of(ak1), "XAK1ORDERS");
  EXPECT_EQ(name_of(ak2), "XAK2ORDERS");
  EXPECT_EQ(name_of(named), "ORD_IDX");
  EXPECT_EQ(O(named)->code, "IE1");
  EXPECT_EQ(O(pk)->texts.at("Clustered"), "1");
}

TEST_F(ImportTest, UniqueOnAMemberTurnsAGeneratedInversionEntryIntoANewAlternateKey) {
  intptr_t orders = sql_import_add_table("ORDERS", nullptr, 0);
  intptr_t ie = sql_import_add_key_group(nullptr, orders, 1);
  sql_import_set_key_kind(ie, orders, 0, 0);
  ASSERT_EQ(name_of(ie), "XIE1ORDERS");
  intptr_t member = sql_import_add_key_member(ie, "CUSTNO");
  EXPECT_EQ(sql_import_add_key_member(ie, "CUSTNO"), member) << "a second add finds the member";
  sql_import_set_member_keyword(member, "UNIQUE");
  EXPECT_EQ(name_of(ie), "XAK1ORDERS");
  EXPECT_EQ(O(ie)->code, "AK1");
  intptr_t other = sql_import_add_key_member(ie, "ORDNO");
  sql_import_set_member_keyword(other, "DESCENDING");
  EXPECT_EQ(O(other)->texts.at("Sort Order"), "DESC");
  EXPECT_EQ(O(O(member)->column)->name, "CUSTNO") << "a missing column is made";
  EXPECT_EQ(O(O(O(member)->column)->domain)->datatype, "char(18)");
}

TEST_F(ImportTest, DefaultsAndChecksJoinTheirPartsWithByte6) {
  intptr_t t = sql_import_add_table("T", nullptr, 0);
  intptr_t c = sql_import_add_column(t, "QTY", "INTEGER", 0, 0, 0);
  sql_import_set_col_default(c, "0", "CHAR");
  sql_import_set_col_check(c, "QTY > 0", nullptr, nullptr);
  sql_import_set_col_check(c, "QTY < 9", nullptr, nullptr);
  EXPECT_EQ(O(O(c)->domain)->texts.at("Default"), std::string("0\x06"
                                                              "CHAR"));
  EXPECT_EQ(O(O(c)->domain)->texts.at("Check"), std::string("QTY > 0\x06QTY < 9"))
      << "a second check is added, not replacing the first";
}

TEST_F(ImportTest, ColumnPositionsFollowTheCounterAndTheTablesChildren) {
  intptr_t t = sql_import_add_table("T", nullptr, 0);
  sql_import_reset_position();
  intptr_t a = sql_import_add_column(t, "A", "INTEGER", 0, 0, 0);
  intptr_t b = sql_import_add_column(t, "B", "INTEGER", 0, 0, 0);
  sql_import_set_current_table(t);
  intptr_t c = sql_import_add_column(t, "C", "INTEGER", 0, 0, 0);
  EXPECT_EQ(O(a)->position, 0);
  EXPECT_EQ(O(b)->position, 1);
  EXPECT_EQ(O(c)->position, 2);
  // A found key column keeps its membership; a found plain column loses it again.
  sql_import_set_col_is_pk(a, 1);
  sql_import_add_column(t, "A", "INTEGER", 0, 0, 0);
  EXPECT_TRUE(O(O(a)->partner)->pk);
}

// A foreign-key row as the readers fill it.
UdsRow fk_row(UdsTable* list, const char* name, const char* other, const char* second_name) {
  UdsRow row = uds_append_new_row(list);
  udsrow_set_string_col(row, 0, kvostr_dup_opt(name));
  udsrow_set_string_col(row, 5, kvostr_dup(other));
  udsrow_set_string_col(row, 12, kvostr_dup_opt(second_name));
  return row;
}

TEST_F(ImportTest, AForeignKeyRowGivesNamesAndTheRestrictRulesByDefault) {
  intptr_t orders = sql_import_add_table("ORDERS", nullptr, 0);
  intptr_t lines = sql_import_add_table("LINES", nullptr, 0);
  UdsTable* list = ReForeignKeyListNew(nullptr);
  UdsRow row = fk_row(list, "FK1", "ORDERS", "ORDERS");
  intptr_t other = 0;
  intptr_t rel = ReImportRelationship(row, lines, nullptr, DBMS_SMARTSTAR, &other);
  ASSERT_NE(rel, 0);
  EXPECT_EQ(other, orders);
  EXPECT_EQ(O(rel)->texts.at("Physical Name"), "FK1 /\r\nORDERS");
  EXPECT_EQ(O(rel)->rare_view().rules.at("Parent Delete Rule"), 10004);
  EXPECT_EQ(O(rel)->rare_view().rules.at("Parent Update Rule"), 10000);
  EXPECT_EQ(O(rel)->rare_view().rules.at("Parent Insert Rule"), 10008);
  uds_delete(list);
}

TEST_F(ImportTest, KeysToTheSameTableAreNumberedInListOrder) {
  UdsTable* list = ReForeignKeyListNew(nullptr);
  fk_row(list, "F1", "ORDERS", nullptr);
  fk_row(list, "F2", "ITEMS", nullptr);
  fk_row(list, "F3", "ORDERS", nullptr);
  fk_row(list, "F4", "ORDERS", nullptr);
  ReNumberDuplicates(list, 0);
  std::vector<long> numbers;
  for (int i = 0; i < uds_get_nslots(list); ++i)
    numbers.push_back(static_cast<long>(uds_row_val(2, uds_row_by_index(list, i))));
  EXPECT_EQ(numbers, (std::vector<long>{0, 0, 1, 2}));
  uds_delete(list);
}

TEST_F(ImportTest, AKnownRuleNameIsReusedOnlyForTheSameExpression) {
  intptr_t first = sql_import_find_or_add_rule("R1", "QTY > 0", nullptr, 1, nullptr, nullptr, 0);
  EXPECT_EQ(sql_import_find_or_add_rule("R1", "QTY > 0", nullptr, 1, nullptr, nullptr, 0), first);
  intptr_t other = sql_import_find_or_add_rule("R1", "QTY < 5", nullptr, 1, nullptr, nullptr, 0);
  EXPECT_NE(other, first);
  EXPECT_EQ(O(other)->texts.at("Server Expression"), "QTY < 5");
  EXPECT_EQ(O(first)->texts.at("Server Expression"), "QTY > 0");
}

TEST_F(ImportTest, AColumnIsMigratedFromItsParentThroughTheRelationship) {
  intptr_t parent = sql_import_add_table("P", nullptr, 0);
  intptr_t child = sql_import_add_table("C", nullptr, 0);
  intptr_t pid = sql_import_add_column(parent, "ID", "INTEGER", 1, 0, 0);
  sql_import_reset_position();
  intptr_t cid = sql_import_add_column(child, "PID", "INTEGER", 0, 0, 0);
  intptr_t rel = sql_import_add_relationship(parent, child);
  sql_import_migrate_column(rel, pid, cid);
  EXPECT_EQ(O(O(cid)->partner)->migrated_from, O(pid)->partner);
  EXPECT_EQ(O(O(cid)->partner)->relationship, rel);
}

}  // namespace
}  // namespace reverse_test
