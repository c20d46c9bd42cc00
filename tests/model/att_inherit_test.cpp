#include "model/att_inherit.h"

#include <algorithm>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "indexes/udp_list.h"
#include "kelvo/dbms.h"
#include "kelvo/domains.h"
#include "kelvo/model.h"
#include "model/property_sets.h"
#include "model/resets.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using Inheritance = ModelTest;

constexpr int32_t kEditStyleType = 1015;
constexpr int kRepositoryKindSlot = 31;  // K31

TEST_F(Inheritance, AutoNumberDatatypesLoseTheirAutoNumbering) {
  struct Case {
    const char* text;
    int dbms;
    const char* expected;  // null: no result
  } cases[] = {
      {"numeric(10) identity", 173, "numeric(10) "},
      {"int IDENTITY(1,1)", 173, "int "},
      {"int", 173, nullptr},
      {"serial", 179, "integer"},
      {"SERIAL8", 179, "integer"},
      {"integer serial", 179, nullptr},
      {"Counter", 186, "Long Integer"},
      {"autoincrement", 187, "Long Integer"},
      {"int identity", 172, nullptr},
      {"serial", 174, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.dbms));
    hstring result = AttDatatypeWithoutAutoNumber(c.text, c.dbms);
    if (c.expected) {
      EXPECT_STREQ(result, c.expected);
    } else {
      EXPECT_EQ(result, nullptr);
    }
    mem_free(result);
  }
}

TEST_F(Inheritance, DefaultNullOptionIsNotNullForKeysAndCopiesThroughNoNulls) {
  SetWindowProp(window, WP_DEFAULT_NULL_OPTION, 2);
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  AttributeRecord* id = Att(a, "id");
  AttributeRecord* other = Att(a, "other", KEY_NON_KEY);
  Rel(REL_NON_IDENTIFYING, a, b, NULLS_NOT_ALLOWED);
  Rel(REL_NON_IDENTIFYING, a, c, NULLS_ALLOWED);
  struct Case {
    const char* label;
    AttributeRecord* att;
    EntityRecord* entity;
    int expected;
  } cases[] = {
      {"a key", id, a, 1},
      {"a non-key attribute takes the model's default", other, a, 2},
      {"a copy through a relationship without nulls", EntFirstAtt(b), b, 1},
      {"a copy through one with nulls", EntFirstAtt(c), c, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    ColDomSetIntValue(AttGetOrCreateLocalColDom(k.att, k.entity), CDT_NULL_OPTION, 0, true);
    AttSetDefaultNullOption(k.att, k.att, k.entity, true);
    EXPECT_EQ(AttGetNullOption(k.att, 170), k.expected);
  }
}

// A new key's own null option is NOT NULL over the word of its domain: the general bits
// become 1, those of DBMS 178 are cleared and the bits above both stay.
TEST_F(Inheritance, NewKeyIsNotNullOverItsDomainsNullOptionWord) {
  struct Case {
    const char* label;
    bool domain;
    int32_t domain_word;
    intptr_t stored;
  } cases[] = {
      {"without a domain", false, 0, 1},
      {"a domain allowing nulls keeps its upper bits", true, 0x102, 0x101},
      {"the identity code", true, 0x108, 0x101},
      {"the bits of DBMS 178 are cleared", true, 0x1F2, 0x101},
  };
  EntityRecord* e = Entity("E");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ColDom* domain = nullptr;
    if (c.domain) {
      domain = ColDomNew(TableGetColDoms(e), COLDOM_USER, nullptr);
      ColDomSetIntValue(domain, CDT_NULL_OPTION, c.domain_word, 1);
    }
    AttributeRecord* key = AttInsertByName(e, c.label, KEY_PRIMARY, AttCount(e), domain, false);
    ASSERT_NE(key, nullptr);
    intptr_t stored = 0;
    ASSERT_TRUE(ColDomFindLocalValue(AttGetOwnColDom(key), CDT_NULL_OPTION, &stored));
    EXPECT_EQ(stored, c.stored);
  }
}

// An attribute inheriting from itself gains an override of its own and nothing in it: the
// domain's values stay where they are, read through the override.
TEST_F(Inheritance, AttributeInheritingFromItselfTakesNothing) {
  EntityRecord* e = Entity("E");
  ColDom* domain = ColDomNew(TableGetColDoms(e), COLDOM_USER, nullptr);
  ColDomSetStringValue(domain, CDT_DEFINITION, "from the domain", true, true);
  AttributeRecord* att = Att(e, "att", KEY_NON_KEY);
  ColDom* own = AttGetOwnColDom(att);
  ASSERT_NE(own, nullptr);
  // The attribute's set becomes the domain itself, without an override.
  own->owner = nullptr;
  att->property_set = domain;
  AttInheritProps(e, att, att, MIGRATE_ALL_PROPS);
  ColDom* made = AttGetOwnColDom(att);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->parent, domain);
  EXPECT_EQ(ColDomOwnTypes(made), std::vector<int32_t>{});
  EXPECT_STREQ(ColDomStringRef(made, CDT_DEFINITION), "from the domain");
}

// A new copy's null option is stored once: in the first place of its set where its default
// is stored there, else after its name, as the default followed by the null option the
// migration gives the copy would leave it. Each case has the word the copy holds itself
// (0: none) and the order of its own values.
TEST_F(Inheritance, NewCopyNullOptionTakesTheDefaultsPlaceOrFollowsTheName) {
  constexpr int32_t kNull = CDT_NULL_OPTION;
  constexpr int32_t kName = CDT_ATT_NAME;
  // Through an identifying relationship, a non-identifying one, or a recursive one.
  enum Kind { kKey, kNonKey, kSelf };
  struct Case {
    const char* label;
    int32_t model_default;
    int32_t domain_word;  // the null option of the key's domain; -1: no domain
    Kind kind;
    bool no_nulls;  // the relationship allows no nulls
    intptr_t held;  // 0: the copy holds none
    std::vector<int32_t> order;
  } cases[] = {
      {"a key copy is NOT NULL", 2, -1, kKey, false, 1, {kNull, kName}},
      {"a key copy keeps upper bits", 2, 0x102, kKey, false, 0x101, {kNull, kName}},
      {"through nulls: the default", 2, -1, kNonKey, false, 2, {kNull, kName}},
      {"no nulls: NOT NULL in its place", 2, -1, kNonKey, true, 1, {kNull, kName}},
      {"a NOT NULL default stays", 3, -1, kNonKey, true, 3, {kNull, kName}},
      // The identity code reads as NOT NULL where the target has no identity columns.
      {"the identity code stays", 8, -1, kNonKey, true, 8, {kNull, kName}},
      // A domain giving the default leaves the default out.
      {"the domain's default: none", 2, 2, kNonKey, false, 0, {kName}},
      {"the domain's default: NOT NULL last", 2, 2, kNonKey, true, 1, {kName, kNull}},
      {"another domain word", 2, 0, kNonKey, true, 1, {kNull, kName}},
      // A recursive copy takes its parent attribute's word.
      {"recursive: the parent's word", 2, -1, kSelf, false, 1, {kNull, kName}},
      {"recursive: after the name", 2, 2, kSelf, false, 1, {kName, kNull}},
      {"recursive: over a NOT NULL default", 3, 0x102, kSelf, true, 0x101, {kNull, kName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetWindowProp(window, WP_DEFAULT_NULL_OPTION, c.model_default);
    EntityRecord* a = Entity("A");
    EntityRecord* b = c.kind == kSelf ? a : Entity("B");
    ColDom* domain = nullptr;
    if (c.domain_word >= 0) {
      domain = ColDomNew(TableGetColDoms(a), COLDOM_USER, nullptr);
      ColDomSetIntValue(domain, kNull, c.domain_word, 1);
    }
    ASSERT_NE(AttInsertByName(a, "id", KEY_PRIMARY, 0, domain, false), nullptr);
    RelationshipRecord* r = Rel(c.kind == kKey ? REL_IDENTIFYING : REL_NON_IDENTIFYING, a, b,
                                c.no_nulls ? NULLS_NOT_ALLOWED : NULLS_ALLOWED);
    ASSERT_NE(r, nullptr);
    AttributeRecord* copy = nullptr;
    for (AttributeRecord* x = EntFirstAtt(b); x; x = x->next)
      if (Path(x) == Rid(r)) copy = x;
    ASSERT_NE(copy, nullptr);
    ColDom* own = AttGetOwnColDom(copy);
    ASSERT_NE(own, nullptr);
    intptr_t held = 0;
    EXPECT_EQ(ColDomFindLocalValue(own, kNull, &held) != nullptr, c.held != 0);
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(ColDomOwnTypes(own), c.order);
    CheckIndexes();
    ModelDeleteAllEntities(window);
  }
}

class Features : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SetWindowProp(window, WP_DBMS, 174);  // the target alone, without its tables
    KelvoSetWindowProp(window, 30, 1);    // PowerBuilder, whose catalogue has edit styles
    a = Entity("A");
    b = Entity("B");
    id = Att(a, "id");
    Rel(REL_IDENTIFYING, a, b);
    copy = EntFirstAtt(b);
    source = AttGetOrCreateLocalColDom(id, a);
  }
  // Gives the key a value of every type, then migrates with flags.
  void ChangeAndMigrate(int flags) {
    for (int32_t type : {2, 3, 4, 6, 27}) Give(source, type);
    KeyMigrateAtt(a, id, id, flags, nullptr);
  }
  // A value of the property's own kind: a text, a number or an object handle (rules and
  // defaults are objects of the diagram's tables; any address stands for one here).
  static intptr_t Value(int32_t type) {
    static int objects[32];
    return reinterpret_cast<intptr_t>(&objects[type % 32]);
  }
  static void Give(ColDom* set, int32_t type) {
    switch (ColDomTypeUdsType(type)) {
      case CDT_HANDLE:
        ColDomSetHandleValue(set, type, Value(type), 1);
        break;
      case CDT_INTEGER:
        ColDomSetIntValue(set, type, 1, 1);
        break;
      default:
        ColDomSetStringValue(set, type, ("v" + std::to_string(type)).c_str(), true, true);
    }
  }
  static bool Has(const AttributeRecord* att, int32_t type) {
    ColDom* own = AttGetOwnColDom(att);
    return own && ColDomFindLocalValue(own, type, nullptr);
  }
  std::vector<int32_t> CopyTypes(std::initializer_list<int32_t> types) {
    std::vector<int32_t> found;
    for (int32_t type : types)
      if (Has(copy, type)) found.push_back(type);
    return found;
  }
  EntityRecord *a, *b;
  AttributeRecord *id, *copy;
  ColDom* source;
};

TEST_F(Features, ExistingCopyTakesWhatTheFlagsAskFor) {
  struct Case {
    const char* label;
    int flags;
    std::vector<int32_t> taken;
  } cases[] = {
      {"flags 0 leave the copy as it is", 0, {}},
      {"the migrate features give rule, default, datatype and physical only",
       MIGRATE_FEATURES,
       {2, 3, 4, 27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ChangeAndMigrate(c.flags);
    EXPECT_EQ(CopyTypes({2, 3, 4, 6, 27}), c.taken);
  }
}

TEST_F(Features, CopyOfAllPropertiesTakesTheSourcesValuesInCatalogueOrder) {
  // The copy holds values the source lacks (they go) beside one the source holds too (it
  // is replaced in its place); what only the source holds is appended in catalogue order.
  ColDom* own = AttGetOrCreateLocalColDom(copy, b);
  for (int32_t type : {27, 6, 3}) Give(own, type);
  ColDomSetHandleValue(own, 3, Value(5), 1);
  for (int32_t type : {4, 3, 2}) Give(source, type);
  std::vector<int32_t> before = ColDomOwnTypes(own);
  KeyMigrateAtt(a, id, id, MIGRATE_ALL_PROPS, nullptr);
  // Type 6 is none that the target uses: a copy of all properties leaves it alone.
  EXPECT_EQ(CopyTypes({2, 3, 4, 6, 27}), (std::vector<int32_t>{2, 3, 4, 6}));
  intptr_t rule = 0;
  ColDomFindLocalValue(own, 3, &rule);
  EXPECT_EQ(rule, Value(3));
  // The kept value stays where it was, ahead of the appended ones.
  std::vector<int32_t> after = ColDomOwnTypes(own);
  auto at = [&](int32_t type) {
    return std::find(after.begin(), after.end(), type) - after.begin();
  };
  EXPECT_LT(at(3), at(2));
  EXPECT_LT(at(3), at(4));
  EXPECT_LT(at(2), at(4));  // the catalogue's order, not the source's
  EXPECT_NE(before, after);
}

TEST_F(Features, CopyOfAllPropertiesDropsWhatOnlyTheCopyHolds) {
  // A source with an override gives its own values only: a value the copy holds alone goes,
  // whether or not its type shares an id-filter bit with a value either set holds (the
  // datatype and the edit style are copied outside the catalogue walk).
  struct Case {
    const char* label;
    int32_t type;
    bool in_source;
    bool in_copy;
    bool kept;
  } cases[] = {
      {"a datatype of the copy's own goes", CDT_DATATYPE, false, true, false},
      {"the source's datatype comes", CDT_DATATYPE, true, false, true},
      {"an edit style of the copy's own goes", 1015, false, true, false},
      {"the source's edit style comes", 1015, true, false, true},
      {"a rule of the copy's own goes", 3, false, true, false},
      {"a rule held by neither stays away", 3, false, false, false},
      // The texts are copied after the catalogue's types, the property values on the
      // filter bit of the names both sets hold.
      {"a definition of the copy's own goes", CDT_DEFINITION, false, true, false},
      {"the source's definition comes", CDT_DEFINITION, true, false, true},
      {"a note of the copy's own goes", CDT_NOTE, false, true, false},
      {"property values of the copy's own go", CDT_UDP_LIST, false, true, false},
      {"the source's property values come", CDT_UDP_LIST, true, false, true},
  };
  ColDom* own = AttGetOrCreateLocalColDom(copy, b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (ColDom* set : {source, own}) ColDomValueDetach(set, c.type);
    auto give = [&](ColDom* set) {
      if (c.type == CDT_UDP_LIST)
        ColDomSetHandleValue(set, c.type, reinterpret_cast<intptr_t>(new UdpList()), 1);
      else
        Give(set, c.type);
    };
    if (c.in_source) give(source);
    if (c.in_copy) give(own);
    KeyMigrateAtt(a, id, id, MIGRATE_ALL_PROPS, nullptr);
    EXPECT_EQ(Has(copy, c.type), c.kept);
    EXPECT_EQ(ColDomsCheck(TableGetColDoms(b)), "");
  }
}

TEST_F(Features, RemovedFeatureIsNoLongerPushedDown) {
  kvoSetMigrateFeature(window, 2, 0);
  ChangeAndMigrate(MIGRATE_FEATURES);
  EXPECT_EQ(CopyTypes({2, 3, 4, 27}), (std::vector<int32_t>{3, 4, 27}));
}

TEST_F(Features, NewCopyTakesEverythingButTheNullOption) {
  for (int32_t type : {2, 3, 4, 27}) Give(source, type);
  ColDomSetIntValue(source, CDT_NULL_OPTION, 0, true);
  EntityRecord* c = Entity("C");
  Rel(REL_IDENTIFYING, a, c);
  AttributeRecord* fresh = EntFirstAtt(c);
  for (int32_t type : {2, 3, 4, 27}) EXPECT_TRUE(Has(fresh, type)) << type;
  // The copy is a key: its null option is its own NOT NULL, not the source's 0.
  EXPECT_EQ(AttGetNullOption(fresh, 170), 1);
}

// The texts a new copy takes after the catalogue's types, each on its own: whatever other
// values the two sets hold, a text of the source reaches the new copy.
TEST_F(Features, NewCopyTakesEachTextOfItsSource) {
  struct Case {
    const char* label;
    int32_t type;
  } cases[] = {
      {"the definition", CDT_DEFINITION},          {"the note", CDT_NOTE},
      {"the logical-only mark", CDT_LOGICAL_ONLY}, {"the icon", CDT_ATT_ICON},
      {"the property values", CDT_UDP_LIST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const Case& other : cases) ColDomValueDetach(source, other.type);
    if (c.type == CDT_UDP_LIST)
      ColDomSetHandleValue(source, c.type, reinterpret_cast<intptr_t>(new UdpList()), 1);
    else
      Give(source, c.type);
    EntityRecord* child = Entity("C");
    Rel(REL_IDENTIFYING, a, child);
    AttributeRecord* fresh = EntFirstAtt(child);
    ASSERT_NE(fresh, nullptr);
    for (const Case& other : cases) EXPECT_EQ(Has(fresh, other.type), other.type == c.type);
  }
}

TEST_F(Features, AutoNumberKeyReachesItsCopiesAsAPlainType) {
  SetWindowProp(window, WP_DBMS, 179);  // the target alone, without its tables
  ColDomSetStringValue(source, CDT_DATATYPE, "serial", true, true);
  KeyMigrateAtt(a, id, id, MIGRATE_FEATURES, nullptr);
  EXPECT_STREQ(ColDomStringRef(AttGetColDom(copy), CDT_DATATYPE), "integer");
}

TEST_F(Features, ForeignKeyEditStyleBecomesTheCopysStyle) {
  ColDomSetHandleValue(source, 1016, Value(16), 1);
  ColDomSetHandleValue(source, 1015, Value(15), 1);
  EntityRecord* c = Entity("C");
  Rel(REL_IDENTIFYING, a, c);
  intptr_t style = 0;
  ASSERT_TRUE(ColDomFindLocalValue(AttGetOwnColDom(EntFirstAtt(c)), 1015, &style));
  EXPECT_EQ(style, Value(16));
}

// A new copy reads the window's target, repository and client tool as they are when it is
// made: each case changes them and makes a copy after the copies of the cases above it.
TEST_F(Features, NewCopyReadsTheTargetAndClientToolOfTheMomentItIsMade) {
  struct Case {
    const char* label;
    int dbms;
    intptr_t repository_kind;  // 51 reads as Oracle whatever the DBMS slot holds
    intptr_t client_tool;      // 1: PowerBuilder, whose catalogue has the edit style
    const char* key_datatype;
    const char* copy_datatype;
    bool copy_has_edit_style;
  } cases[] = {
      {"Sybase drops the identity", 173, 0, 1, "int identity", "int ", true},
      {"a repository reads as Oracle, which keeps it", 173, 51, 1, "int identity", "int identity",
       true},
      {"without the repository Sybase again", 173, 0, 1, "int identity", "int ", true},
      {"Informix makes serial an integer", 179, 0, 1, "serial", "integer", true},
      {"without a client tool no edit style", 179, 0, 0, "serial", "integer", false},
      {"PowerBuilder's again", 174, 0, 1, "serial", "serial", true},
  };
  ColDomSetHandleValue(source, kEditStyleType, Value(15), 1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    SetWindowProp(window, WP_DBMS, k.dbms);  // the target alone, without its tables
    KelvoSetWindowProp(window, kRepositoryKindSlot, k.repository_kind);
    KelvoSetWindowProp(window, 30, k.client_tool);
    ColDomSetStringValue(source, CDT_DATATYPE, k.key_datatype, true, true);
    EntityRecord* child = Entity("C");
    Rel(REL_IDENTIFYING, a, child);
    AttributeRecord* fresh = EntFirstAtt(child);
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(ColDomStringRef(AttGetColDom(fresh), CDT_DATATYPE), k.copy_datatype);
    EXPECT_EQ(Has(fresh, kEditStyleType), k.copy_has_edit_style);
  }
  KelvoSetWindowProp(window, kRepositoryKindSlot, 0);
}

TEST_F(Features, WithoutColumnMigrationACopyKeepsItsOwnDomain) {
  SetWindowProp(window, WP_PHYSICAL_LEVEL, 1);  // the switch is the physical level's
  kvoSetMigrateColdom(window, 0);
  ColDoms* table = TableGetColDoms(b);
  ColDom* own_domain = ColDomNew(table, COLDOM_USER, nullptr);
  AttSetDomainColDom(copy, own_domain);
  KeyMigrateAtt(a, id, id, MIGRATE_FEATURES, nullptr);
  EXPECT_EQ(AttGetDomainColDom(copy, true), own_domain);
  kvoSetMigrateColdom(window, 1);
  KeyMigrateAtt(a, id, id, MIGRATE_FEATURES, nullptr);
  EXPECT_EQ(AttGetDomainColDom(copy, true), AttGetDomainColDom(id, true));
}

TEST_F(Features, PropagatedFeatureOfAKeyReachesItsCopies) {
  ColDomSetHandleValue(source, 4, Value(4), 1);
  AttPropagateFeature(id, a, 4);
  intptr_t value = 0;
  ASSERT_TRUE(ColDomFindLocalValue(AttGetOwnColDom(copy), 4, &value));
  EXPECT_EQ(value, Value(4));
}

// A copy of a set's own values gives the target each of them, a number it holds already
// with the same value included; what the target holds already stays in its place and the
// others follow in the source's order.
TEST_F(Inheritance, CopyOfOwnValuesGivesTheTargetEachValueOfTheSource) {
  constexpr int32_t kRule = 3;  // a handle, copied through its own store
  struct Case {
    const char* label;
    int32_t source_null_option;
    bool target_holds;
    int32_t target_null_option;
    std::vector<int32_t> order;  // the target's types after the copy
  } cases[] = {
      {"the same number stays where it is", 2, true, 2, {CDT_NULL_OPTION, kRule}},
      {"another number is replaced in its place", 2, true, 1, {CDT_NULL_OPTION, kRule}},
      {"a number the target lacks follows", 2, false, 0, {kRule, CDT_NULL_OPTION}},
      {"the same negative number", -2, true, -2, {CDT_NULL_OPTION, kRule}},
      {"a number of the same low bits", 0x10002, true, 2, {CDT_NULL_OPTION, kRule}},
  };
  static int rule;
  EntityRecord* e = Entity("E");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ColDom* from = AttGetOrCreateLocalColDom(Att(e, "from", KEY_NON_KEY), e);
    ColDom* to = AttGetOrCreateLocalColDom(Att(e, "to", KEY_NON_KEY), e);
    for (ColDom* set : {from, to}) {
      ColDomValueDetach(set, CDT_NULL_OPTION);
      ColDomValueDetach(set, CDT_ATT_NAME);
    }
    ColDomSetHandleValue(from, kRule, reinterpret_cast<intptr_t>(&rule), 1);
    ColDomSetIntValue(from, CDT_NULL_OPTION, c.source_null_option, 1);
    if (c.target_holds) ColDomSetIntValue(to, CDT_NULL_OPTION, c.target_null_option, 1);
    ColDomCopyOwnValues(from, to, nullptr);
    intptr_t value = 0;
    ASSERT_TRUE(ColDomFindLocalValue(to, CDT_NULL_OPTION, &value));
    EXPECT_EQ(value, c.source_null_option);
    ASSERT_TRUE(ColDomFindLocalValue(to, kRule, &value));
    EXPECT_EQ(value, reinterpret_cast<intptr_t>(&rule));
    EXPECT_EQ(ColDomOwnTypes(to), c.order);
    EXPECT_EQ(ColDomsCheck(TableGetColDoms(e)), "");
  }
}

// A new copy's set is handed to the attributes of its entity named like it that are copies
// too (its namesakes): the copy placed last decides what all of them hold. An owned
// attribute of the name is no namesake, and a copy of another name is left alone.
TEST_F(Inheritance, NewCopyHandsItsSetToItsNamesakes) {
  struct Case {
    const char* title;
    const char* second_key;      // the name of B's key, migrated into C after A's "id"
    const char* owned_in_c;      // an owned non-key attribute of C made first, or null
    const char* expected_first;  // the datatype C's copy of A's key holds in the end
  } cases[] = {
      {"a copy of the same name takes the new copy's datatype", "id", nullptr, "integer"},
      {"a copy of another name keeps its own", "code", nullptr, "char(9)"},
      {"an owned attribute of another name keeps its own beside the copies that follow", "id",
       "note", "integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EntityRecord* a = Entity("A");
    EntityRecord* b = Entity("B");
    EntityRecord* child = Entity("C");
    auto keyed = [&](EntityRecord* e, const char* name, const char* datatype) {
      AttributeRecord* key = Att(e, name);
      ColDomSetStringValue(AttGetOrCreateLocalColDom(key, e), CDT_DATATYPE, datatype, true, false);
      CheckIndexes();
    };
    keyed(a, "id", "char(9)");
    keyed(b, c.second_key, "integer");
    AttributeRecord* owned = c.owned_in_c ? Att(child, c.owned_in_c, KEY_NON_KEY) : nullptr;
    if (owned) {
      ColDomSetStringValue(AttGetOrCreateLocalColDom(owned, child), CDT_DATATYPE, "date", true,
                           false);
    }
    RelationshipRecord* first = Rel(REL_NON_IDENTIFYING, a, child);
    Rel(REL_NON_IDENTIFYING, b, child);
    AttributeRecord* from_a = nullptr;
    AttributeRecord* from_b = nullptr;
    for (AttributeRecord* x = EntFirstAtt(child); x; x = x->next) {
      if (Path(x) == Rid(first))
        from_a = x;
      else if (!Path(x).empty())
        from_b = x;
    }
    ASSERT_NE(from_a, nullptr);
    ASSERT_NE(from_b, nullptr);
    EXPECT_STREQ(ColDomStringRef(AttGetColDom(from_a), CDT_DATATYPE), c.expected_first);
    EXPECT_STREQ(ColDomStringRef(AttGetColDom(from_b), CDT_DATATYPE), "integer");
    if (owned) {
      EXPECT_STREQ(ColDomStringRef(AttGetColDom(owned), CDT_DATATYPE), "date");
    }
    CheckIndexes();
    ModelDeleteAllEntities(window);
  }
}

}  // namespace
}  // namespace model_test
