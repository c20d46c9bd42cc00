// The fixed entity and relationship records: the bytes packed from an object, and what a
// record gives the object it is applied to.
#include <cstring>

#include "domains/coldom_types.h"
#include "foundation/model_file_io.h"
#include "kelvo/dbms.h"
#include "model/property_sets.h"
#include "persist_fixture.h"

namespace persist_test {
namespace {

class Kv1Records : public PersistTest {};

TEST_F(Kv1Records, AnEntityRecordHoldsNameLengthIdBoxAndKind) {
  EntityRecord* e = Entity("CUSTOMER", ENT_VIEW);  // eight characters
  ASSERT_NE(e, nullptr);
  e->id = 70001;
  e->box = RECT{-5, 20, 110, 80};
  unsigned char record[KV1_ENTITY_RECORD_SIZE];
  std::memset(record, 0xAA, sizeof record);
  KV1PackEntity(e, record);
  EXPECT_EQ(kvo_get_le16(record), 9);  // the name and its NUL
  EXPECT_EQ(kvo_get_le32(record + 2), 70001u);
  EXPECT_EQ(static_cast<int32_t>(kvo_get_le32(record + 6)), -5);
  EXPECT_EQ(kvo_get_le32(record + 18), 80u);
  for (size_t i = 22; i < 30; ++i) EXPECT_EQ(record[i], 0) << i;  // reserved
  EXPECT_EQ(kvo_get_le16(record + 30), ENT_VIEW);
  // Applied to the entity (changed meanwhile), the record gives its kind, id and box back.
  e->kind = ENT_INDEPENDENT;
  e->id = 1;
  e->box = RECT{};
  KV1ApplyEntityRecord(window, record, e);
  EXPECT_EQ(e->id, 70001);
  EXPECT_EQ(e->kind, ENT_VIEW);
  EXPECT_EQ(e->box.left, -5);
  EXPECT_EQ(e->box.bottom, 80);
}

TEST_F(Kv1Records, ARelationshipRecordComesBackWithItsKindRulesAndEnds) {
  EntityRecord* parent = Entity("P");
  EntityRecord* child = Entity("C");
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, parent, child);
  ASSERT_NE(r, nullptr);
  r->cardinality = -2;
  r->null_option = NULLS_ALLOWED;
  for (int i = 0; i < 6; ++i) r->ri[i] = static_cast<uint16_t>(10001 + i);
  r->rule_word = 7;
  r->drag_offsets[0] = -12;
  unsigned char record[KV1_REL_RECORD_SIZE];
  KV1PackRel(r, record);
  // A phrase's length counts its NUL; none stores 0.
  auto length = [](const TextParams* p) {
    return p && p->string && *p->string ? std::strlen(p->string) + 1 : 0;
  };
  EXPECT_EQ(kvo_get_le16(record), length(r->phrase));
  EXPECT_EQ(kvo_get_le16(record + 100), length(r->inverse_phrase));
  EXPECT_EQ(static_cast<int32_t>(kvo_get_le32(record + 36)), parent->id);
  EXPECT_EQ(static_cast<int32_t>(kvo_get_le32(record + 40)), child->id);
  struct Case {
    const char* label;
    int32_t version;
    uint16_t stored_kind;
    int32_t kind;
    bool default_third_rule;
  } cases[] = {
      {"current", 241, REL_NON_IDENTIFYING, REL_NON_IDENTIFYING, false},
      {"kind 0 reads as identifying", 241, 0, REL_IDENTIFYING, false},
      {"below 156 the third rule is the default", 155, REL_NON_IDENTIFYING, REL_NON_IDENTIFYING,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvo_put_le16(record + 6, c.stored_kind);
    RelationshipRecord* read = RelationshipRecordNew();
    KV1UnpackRel(window, record, read, c.version);
    EXPECT_EQ(read->id, r->id);
    EXPECT_EQ(read->kind, c.kind);
    EXPECT_EQ(read->cardinality, -2);
    EXPECT_EQ(read->null_option, NULLS_ALLOWED);
    EXPECT_EQ(read->drag_offsets[0], -12);
    EXPECT_EQ(read->ri[0], 10001);
    EXPECT_EQ(read->ri[2],
              c.default_third_rule ? RefintegGetDefaultRule(c.kind, NULLS_ALLOWED, 1) : 10003);
    EXPECT_EQ(read->rule_word, 7);
    RelationshipFree(read);
  }
}

}  // namespace
}  // namespace persist_test

namespace persist_test {
namespace {

// After a load whose stored DBMS was replaced, the columns' datatypes go from the stored
// DBMS's table to the current one's, the stored DBMS is forgotten and the mapping's flag
// cleared; without a stored DBMS nothing is mapped and only the flag goes.
TEST_F(Kv1Records, DatatypesFollowASubstitutedDbmsAfterTheLoad) {
  struct Case {
    const char* label;
    DbmsId stored;
    bool mapped;
  } cases[] = {{"stored Oracle, now DB2", DBMS_ORACLE, true}, {"nothing stored", DbmsId{}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetDBMS(window, DBMS_DB2);
    EntityRecord* e = Entity("T");
    AttributeRecord* a = Att(e, "T_name", KEY_NON_KEY);
    ColDom* own = AttGetOrCreateLocalColDom(a, e);
    ColDomSetStringValue(own, CDT_DATATYPE, "VARCHAR2(20)", true, false);
    KelvoSetWindowProp(window, 18, c.stored);
    KelvoSetWindowProp(window, 19, 2 | 4);
    DbmsMapDatatypesAfterLoad(window);
    EXPECT_EQ(KelvoGetWindowProp(window, 19), 4);
    EXPECT_EQ(KelvoGetWindowProp(window, 18), 0);
    const char* datatype = ColDomStringRef(own, CDT_DATATYPE);
    ASSERT_NE(datatype, nullptr);
    EXPECT_EQ(std::string(datatype) != "VARCHAR2(20)", c.mapped) << datatype;
  }
}

}  // namespace
}  // namespace persist_test
