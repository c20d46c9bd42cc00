/*
 * Exercises queries over the attributes of an entity, and the stream sections and statement texts
 * that belong to its table. Most of the attribute tests rest on migration: a relationship copies
 * the parent's key into the child, and the queries must tell such copies from attributes the
 * entity owns. Results arrive as handle lists, row tables or text, and the test that asked for
 * them releases them.
 */
#include "model/entity_attribute_queries.h"

#include "foundation/mem_stream.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "model/property_sets.h"
#include "model/relationship_access.h"
#include "model/relationship_ddl.h"
#include "model/table_physical.h"
#include "model_fixture.h"
#include "schemagen/statement_text.h"

namespace model_test {
namespace {

using AttributeQueries = ModelTest;

// Reads the attribute handle from the first column of each row. A slot may have no row and is then
// skipped. List order is kept, so comparing the result also checks the sorting; the list itself
// stays with the caller to delete.
std::vector<std::string> Names(UdsTable* list) {
  std::vector<std::string> out;
  for (int i = 0; i < uds_get_nslots(list); ++i)
    if (UdsRow row = uds_row_by_index(list, i))
      out.push_back(AttNameRef(reinterpret_cast<AttributeRecord*>(uds_row_val(0, row))));
  return out;
}

// C receives one "id" from A and another from B, and both are found as separate attributes.
TEST_F(AttributeQueries, MigratedAttributesOfANameAreFound) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "id");
  Att(b, "id");
  Rel(REL_NON_IDENTIFYING, a, c);
  Rel(REL_NON_IDENTIFYING, b, c);
  HandleList found;
  HandleListInit(&found);
  EXPECT_TRUE(EntFindAttsByName(c, "id", &found, nullptr));
  EXPECT_EQ(found.count, 2);
  HandleListDelete(&found);
  // The last argument is an attribute to leave out. With the first "id" excluded the other still
  // matches, and without a list the call only answers whether there is one.
  EXPECT_TRUE(EntFindAttsByName(c, "id", nullptr, EntFirstAtt(c)));
  EXPECT_FALSE(EntFindAttsByName(a, "id", nullptr, nullptr));  // owned attributes do not count
}

TEST_F(AttributeQueries, AttributeOfADomainIdIsFound) {
  EntityRecord* a = Entity("A");
  Att(a, "x");
  AttributeRecord* y = Att(a, "y");
  // The id belongs to the domain the attribute has within this entity, so the domain is looked up
  // with both. Only "y" gets 77, and an id nobody carries gives null.
  kvoSetDomainId(window, kvoAttGetLocalDomain(y, a), 77);
  EXPECT_EQ(EntFindAttByDomainId(a, 77), y);
  EXPECT_EQ(EntFindAttByDomainId(a, 78), nullptr);
}

// Only the copy made by an identifying relationship is tied to the key: it is part of what
// identifies B, so it may not become a non-key. The owned key and the non-identifying copy are
// free to change. B and C own no attributes, so their first attribute is the migrated one.
TEST_F(AttributeQueries, CopiesThroughIdentifyingLinksMustStayKeys) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  AttributeRecord* id = Att(a, "id");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_NON_IDENTIFYING, a, c);
  struct Case {
    const char* label;
    AttributeRecord* att;
    EntityRecord* entity;
    bool may_be_non_key, must_be_pk;
  } cases[] = {
      {"an owned key", id, a, true, false},
      {"a copy through an identifying relationship", EntFirstAtt(b), b, false, true},
      {"a copy through a non-identifying relationship", EntFirstAtt(c), c, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    EXPECT_EQ(AttMayTakeKeyKind(k.att, KEY_NON_KEY), k.may_be_non_key);
    EXPECT_TRUE(AttMayTakeKeyKind(k.att, KEY_PRIMARY));
    EXPECT_EQ(AttGetMustBePK(k.att, k.entity), k.must_be_pk);
  }
}

// B ends up with its own "mid" and the copies "zeta" and "alpha", the latter under the role name
// "beta". In the logical lists a role-named copy is a group of its own, so asking for migrated
// ones alone gives just "zeta". The physical list counts it among the migrated ones and returns
// "beta" as well, although role_named is false.
TEST_F(AttributeQueries, ReportListsChooseAndSortTheAttributes) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "zeta");
  Att(a, "alpha");
  Att(b, "mid", KEY_NON_KEY);
  Rel(REL_NON_IDENTIFYING, a, b);
  kvoRoleNameEA(window, "beta", b, Find(b, "alpha"), 1);
  struct Case {
    const char* label;
    bool logical, owned, migrated, role_named;
    int sort;
    std::vector<std::string> expected;
  } cases[] = {
      {"owned only", true, true, false, false, 2, {"mid"}},
      {"migrated without role name", true, false, true, false, 2, {"zeta"}},
      {"role-named", true, false, false, true, 2, {"beta"}},
      {"all logical by name", true, true, true, true, 2, {"beta", "mid", "zeta"}},
      {"physical migrated by column name", false, false, true, false, 2, {"beta", "zeta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UdsTable* list = EntityGetReportAtts(b, c.logical, c.owned, c.migrated, c.role_named, c.sort);
    EXPECT_EQ(Names(list), c.expected);
    uds_delete(list);
  }
}

// Members of all indexes share one table of code and column name, and only rows whose code is that
// of the index count. The rows pile up through the test: "ID" matches the key column "id", "name"
// is a column but not a key and turns all_pk false, and "gone" is no column, which makes the whole
// index fail. An index without members fails too.
TEST_F(AttributeQueries, IndexColumnsMustNameColumnsOfTheTable) {
  EntityRecord* a = Entity("A");
  Att(a, "id");
  Att(a, "name", KEY_NON_KEY);
  UdsTable* indexes = uds_create();
  uds_add_col(indexes, UDS_STRING, nullptr, 0, nullptr, 0);
  UdsRow index = uds_append_new_row(indexes);
  udsrow_set_string_col_str(index, 0, "AK1");
  UdsTable* members = uds_create();
  uds_add_col(members, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_add_col(members, UDS_STRING, nullptr, 0, nullptr, 0);
  auto member = [&](const char* code, const char* column) {
    UdsRow row = uds_append_new_row(members);
    udsrow_set_string_col_str(row, 0, code);
    udsrow_set_string_col_str(row, 1, column);
  };
  bool all_pk = true;
  EXPECT_EQ(TableIndexColumnsExist(a, index, members, &all_pk), 0);  // no members
  member("AK1", "ID");
  member("IE1", "missing");  // another index's member
  EXPECT_EQ(TableIndexColumnsExist(a, index, members, &all_pk), 1);
  EXPECT_TRUE(all_pk);
  member("AK1", "name");
  EXPECT_EQ(TableIndexColumnsExist(a, index, members, &all_pk), 1);
  EXPECT_FALSE(all_pk);
  member("AK1", "gone");
  EXPECT_EQ(TableIndexColumnsExist(a, index, members, &all_pk), 0);
  uds_delete(indexes);
  uds_delete(members);
}

// Two sections lie one after the other in the same memory stream. The first, written for a table
// without objects, reads back well; the second cannot be read, so the call returns 0, the stream
// is marked as failed and the table gets no object in that slot.
TEST_F(AttributeQueries, TableWithoutClientObjectsReadsBackAndAnUnreadableObjectFails) {
  EntityRecord* a = Entity("A");
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream out;
  udsio_init_mem(&out, ms, 190);
  EXPECT_EQ(TableWriteClientExt(a, &out), 1);
  // A section that claims an object in slot 2.
  for (uint16_t word : {1, 1}) udsio_write_u16(&out, word);
  // Reading starts at the first section only after the rewind, since writing left the position at
  // the end.
  kvoMemStreamRewind(ms);
  UdsStream in;
  udsio_init_mem(&in, ms, 190);
  EXPECT_EQ(TableReadClientExt(a, &in), 1);
  EXPECT_EQ(TableReadClientExt(a, &in), 0);
  EXPECT_TRUE(udsio_failed(&in));
  kvoMemStreamFree(ms);
  EXPECT_EQ(TableGetClientExtIfAny(a, 2), nullptr);
}

TEST_F(AttributeQueries, TableWithoutPhysicalPropertiesHasNoClauses) {
  EntityRecord* a = Entity("A");
  EXPECT_EQ(TableGetStorageClause(a, 174), nullptr);
  hstring text = kvostr_dup("CREATE TABLE A ()");
  // The append calls take the text and return the one to go on with, so the result must be
  // assigned back even where nothing is added.
  text = TableAppendStorageClause(a, 174, text);
  text = TableAppendPartitionClause(a, 174, text);
  EXPECT_STREQ(text, "CREATE TABLE A ()");
  mem_free(text);
  EXPECT_EQ(EntGetLogicalIcon(a), KelvoGetIcon(1));
}

// A quote inside the comment would end the SQL literal, so "customer's" is written as
// "customer''s". The DBMS decides the wording, CONSTRAINT or FOREIGN KEY, and for 174 there is no
// statement at all.
TEST_F(AttributeQueries, ForeignKeyCommentDoublesItsQuotes) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, a, b);
  RelSetPhysNameRaw(r, "fk_a");
  EXPECT_EQ(RelCommentDDLText(r, 192, b, false), nullptr);  // no comment nor definition
  r->comment = kvostr_dup("the customer's order");
  struct Case {
    int dbms;
    const char* expected;  // null: none
  } cases[] = {
      {192, "COMMENT ON CONSTRAINT B.fk_a IS 'the customer''s order'"},
      {185, "COMMENT ON FOREIGN KEY B.fk_a IS 'the customer''s order'"},
      {174, nullptr},
  };
  for (const Case& c : cases) {
    hstring text = RelCommentDDLText(r, c.dbms, b, false);
    if (c.expected) {
      // The statement ends as every generated statement does.
      hstring expected = SchemaEndStatement(kvostr_dup(c.expected), c.dbms);
      EXPECT_STREQ(text, expected) << c.dbms;
      mem_free(expected);
    } else {
      EXPECT_EQ(text, nullptr) << c.dbms;
    }
    mem_free(text);
  }
}

}  // namespace
}  // namespace model_test
