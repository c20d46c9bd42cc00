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

// The primary key from a key group's members at their own sequences, from a member at the
// running sequence (Oracle makes the column NOT NULL), and from names at the running
// sequence, which advances.
TEST_F(ImportTest, PrimaryKeyColumnsComeFromMembersAndNamesAtTheirSequences) {
  intptr_t t = sql_import_add_table("T", nullptr, 0);
  intptr_t unique = sql_import_add_key_group("U1", t, 0);
  sql_import_set_member_seq(sql_import_add_key_member(unique, "B"), 2);
  sql_import_set_member_seq(sql_import_add_key_member(unique, "A"), 1);
  sql_import_members_to_pk(unique, t);
  intptr_t pk = sql_import_get_pk(t, 0);
  ASSERT_NE(pk, 0);
  EXPECT_EQ(O(pk)->texts.at("Generated"), "1");
  struct Seq {
    const char* column;
    int sequence;
  } expected[] = {{"A", 1}, {"B", 2}};
  for (const Seq& e : expected) {
    intptr_t column = sql_import_find_child(t, e.column);
    intptr_t member = sql_import_find_member_by_column(pk, column);
    ASSERT_NE(member, 0) << e.column;
    EXPECT_EQ(O(member)->texts.at("Sequence Number"), std::to_string(e.sequence)) << e.column;
    EXPECT_EQ(sql_import_col_is_pk(column), 1) << e.column;
    EXPECT_EQ(sql_import_member_column(member), column);
  }

  intptr_t o = sql_import_add_table("O", nullptr, 0);
  intptr_t index = sql_import_add_key_group("I1", o, 0);
  intptr_t member = sql_import_add_key_member(index, "ID");
  for (DbmsId dbms : {DBMS_SMARTSTAR, DBMS_ORACLE}) {
    import_state().dbms = dbms;
    import_state().pkSequence = 7;
    sql_import_set_col_null_option(sql_import_member_column(member), 0);
    sql_import_add_member_to_pk(member, 0, o);
    EXPECT_EQ(import_state().pkSequence, 7) << "not advanced";
    EXPECT_EQ(O(O(sql_import_member_column(member))->domain)->null_option,
              dbms == DBMS_ORACLE ? 1 : 0)
        << dbms;
  }
  import_state().pkSequence = 3;
  sql_import_add_pk_column_next(kvostr_dup("NEXT"), o);
  EXPECT_EQ(import_state().pkSequence, 4);
  intptr_t next =
      sql_import_find_member_by_column(sql_import_get_pk(o, 0), sql_import_find_child(o, "NEXT"));
  ASSERT_NE(next, 0);
  EXPECT_EQ(O(next)->texts.at("Sequence Number"), "3");
}

// Properties by code go under the code's catalogue name, and a code the catalogue lacks
// sets nothing; a path finds or adds the table and the column.
TEST_F(ImportTest, ColumnPropertiesByCodeAndByPath) {
  intptr_t t = sql_import_add_table("T", "S", 0);
  intptr_t c = sql_import_add_column(t, "QTY", "INTEGER", 0, 0, 0);
  sql_import_set_coldom_num(c, 75, 3006);
  sql_import_set_coldom_str(c, "Quantity", 1002);
  sql_import_set_coldom_str(c, "ignored", 999999);
  const auto& texts = O(O(c)->domain)->texts;
  EXPECT_EQ(texts.at("Percent Null"), "75");
  EXPECT_EQ(texts.at("Domain Label"), "Quantity");
  EXPECT_EQ(texts.count("ignored"), 0u);
  for (const char* path : {"S.T.QTY", "S.NEW.PRICE"})
    sql_import_set_col_comment_by_path(kvostr_dup(path), "said");
  EXPECT_EQ(texts.at("ExpColCmnt"), "said");
  hstring heading = kvostr_dup("S.T.QTY");
  sql_import_set_col_prop_by_path(heading, "Qty", 1);
  mem_free(heading);
  EXPECT_EQ(texts.at("Domain Label"), "Qty");
  hstring name = kvostr_dup("NEW");
  hstring owner = kvostr_dup("S");
  intptr_t made = sql_import_find_table(name, owner, 0, 0, nullptr);
  mem_free(name);
  mem_free(owner);
  ASSERT_NE(made, 0) << "the path added the table";
  intptr_t price = sql_import_find_child(made, "PRICE");
  ASSERT_NE(price, 0);
  EXPECT_EQ(O(O(price)->domain)->texts.at("ExpColCmnt"), "said");
}

// A column's datatype comes back as a copy, cut to the buffer the host writes into; the
// rule a property object is bound to comes back as bound.
TEST_F(ImportTest, DatatypeTextAndBoundRuleComeBackFromTheHost) {
  intptr_t t = sql_import_add_table("T", nullptr, 0);
  const std::string long_type = "ENUM(" + std::string(400, 'x') + ")";
  struct Case {
    std::string datatype;
    std::string expected;
  } cases[] = {
      {"VARCHAR(20)", "VARCHAR(20)"},
      {long_type, long_type.substr(0, KVOO_DATATYPE_TEXT_SIZE - 1)},
  };
  for (const Case& c : cases) {
    intptr_t column = sql_import_add_column(t, "C", c.datatype.c_str(), 0, 1, 0);
    hstring text = sql_import_get_datatype_text(column);
    EXPECT_EQ(std::string(text), c.expected);
    mem_free(text);
  }
  intptr_t bound = sql_import_add_column(t, "B", "INTEGER", 0, 1, 0);
  intptr_t rule = sql_import_new_rule("R1");
  EXPECT_EQ(sql_import_get_domain_rule(O(bound)->domain), 0);
  sql_import_set_col_rule(bound, rule);
  EXPECT_EQ(sql_import_get_domain_rule(O(bound)->domain), rule);
  EXPECT_EQ(sql_import_get_domain_default(O(bound)->domain), 0);
  hstring none = sql_import_get_datatype_text(0);
  EXPECT_STREQ(none, "");
  mem_free(none);
}

}  // namespace
}  // namespace reverse_test
