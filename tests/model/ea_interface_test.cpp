/*
 * Drives the interface through which attributes and property sets are edited, and checks both what
 * a call returns and what it does to the model's records. Properties are chosen by number and
 * their values travel as intptr_t, which may hold a number, a text or a pointer. An identifying
 * relationship carries a parent's keys to the child, so several tests edit one entity and look for
 * the result in the next.
 */
#include <functional>

#include "domains/coldoms.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "model/property_sets.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using EntityAttributes = ModelTest;

struct Texts {
  std::string key, non_key;
  bool operator==(const Texts&) const = default;
};

// Both texts belong to the caller and are freed once copied. Null becomes a marker so that it
// differs from the empty text of an entity without attributes.
Texts GetTexts(HWND window, EntityRecord* e) {
  hstring key = nullptr, non_key = nullptr;
  EXPECT_EQ(kvoGetEntityAttributes(window, e, &key, &non_key), 1);
  Texts t{key ? key : "<null>", non_key ? non_key : "<null>"};
  mem_free(key);
  mem_free(non_key);
  return t;
}

std::ostream& operator<<(std::ostream& os, const Texts& t) {
  return os << "{" << t.key << " | " << t.non_key << "}";
}

TEST_F(EntityAttributes, InsertWithValidationPlacesANameOncePerPass) {
  EntityRecord* a = Entity("A");
  AttributeRecord* first = kvoInsertEA(window, 7, "id", a, 0, KEY_PRIMARY, 0, nullptr, nullptr, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->persistent_id, 7);
  // The refused call leaves nothing behind: this id and the two attributes named x make the count
  // of 3 below.
  EXPECT_EQ(kvoInsertEA(window, 8, "id", a, 1, KEY_PRIMARY, 0, nullptr, nullptr, 1), nullptr);
  // Without validation every call makes an attribute.
  EXPECT_NE(kvoInsertEA(window, 9, "x", a, 1, KEY_NON_KEY, 0, nullptr, nullptr, 0), nullptr);
  EXPECT_NE(kvoInsertEA(window, 9, "x", a, 2, KEY_NON_KEY, 0, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(AttCount(a), 3);
}

TEST_F(EntityAttributes, InsertWithoutEntityShowsTheMessage) {
  EXPECT_EQ(kvoInsertEA(window, 0, "id", nullptr, 0, KEY_PRIMARY, 0, nullptr, nullptr, 1), nullptr);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The attribute \"id\" cannot be added: no entity was given.");
  EXPECT_EQ(shown[0].caption, "Kelvo");
}

// The relationship is there before the key, so the copy in B must come from the insertion itself
// and not from making the relationship.
TEST_F(EntityAttributes, InsertedKeyMigratesAtOnce) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  RelationshipRecord* r = Rel(REL_IDENTIFYING, a, b);
  kvoInsertEA(window, 0, "id", a, 0, KEY_PRIMARY, 0, nullptr, nullptr, 1);
  EXPECT_EQ(Describe(b), (std::vector<std::string>{"id " + Rid(r) + " 0"}));
}

// Keys pass from A through B to C, so an edit of A has to reach two levels down, while non-key
// attributes stay in A. Names in a text are separated by a carriage return and a line feed.
TEST_F(EntityAttributes, TextsRoundTripAndDropOrMoveKeysWithTheirCopies) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  EXPECT_EQ(GetTexts(window, a), (Texts{"", ""}));
  ASSERT_EQ(kvoUpdateEntityAttributes(window, a, "A\r\nB", "C"), 1);
  EXPECT_EQ(GetTexts(window, a), (Texts{"A\r\nB", "C"}));
  EXPECT_EQ(GetTexts(window, c), (Texts{"A\r\nB", ""}));

  // The steps run on one model, so their order matters: the second starts with B as a non-key,
  // which has no copies, and the last drops B as a key, whose copies must go with it.
  struct Step {
    const char* label;
    const char* key;
    const char* non_key;
    Texts a, b;
  } steps[] = {
      {"moving B to the non-key text keeps it and drops its copies",
       "A",
       "B\r\nC",
       {"A", "B\r\nC"},
       {"A", ""}},
      {"dropping B deletes it", "A", "C", {"A", "C"}, {"A", ""}},
      {"adding B back as a key migrates it again", "A\r\nB", "C", {"A\r\nB", "C"}, {"A\r\nB", ""}},
      {"dropping the key B deletes it and its copies below", "A", "C", {"A", "C"}, {"A", ""}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    kvoUpdateEntityAttributes(window, a, s.key, s.non_key);
    EXPECT_EQ(GetTexts(window, a), s.a);
    EXPECT_EQ(GetTexts(window, b), s.b);
    // C has the keys of B and no attributes of its own, so B's expected texts serve for it as
    // well.
    EXPECT_EQ(GetTexts(window, c), s.b);
  }
}

// Of the ids used here, 1 is the name, 3 the column name, 4 the property set, and 5 and 6 the
// logical and physical positions. Id 4 gives the attribute's own set as a pointer, not a copy to
// free.
TEST_F(EntityAttributes, PropertiesByIdReadAndWriteTheAttribute) {
  EntityRecord* a = Entity("A");
  AttributeRecord* id = Att(a, "id");
  int must_free = -1;
  auto name = reinterpret_cast<hstring>(kvoGetEAProperty(window, a, id, 1, &must_free));
  EXPECT_STREQ(name, "id");
  if (must_free) mem_free(name);
  kvoSetEAProperty(window, a, id, 3, reinterpret_cast<intptr_t>("ID_COL"));
  auto column = reinterpret_cast<hstring>(kvoGetEAProperty(window, a, id, 3, nullptr));
  EXPECT_STREQ(column, "ID_COL");
  mem_free(column);
  EXPECT_EQ(kvoFindEAByPhysName(a, "ID_COL"), id);
  EXPECT_EQ(kvoFindEAByPhysName(a, "id_col"), nullptr);  // exact
  EXPECT_EQ(kvoFindEAByPhysName(nullptr, "ID_COL"), nullptr);
  kvoSetEAProperty(window, a, id, 5, 4);
  kvoSetEAProperty(window, a, id, 6, 9);
  EXPECT_EQ(id->logical_pos, 4);
  EXPECT_EQ(id->physical_pos, 9);
  EXPECT_EQ(kvoGetEAProperty(window, a, id, 4, nullptr),
            reinterpret_cast<intptr_t>(AttGetColDom(id)));
  EXPECT_EQ(kvoGetEAProperty(window, a, id, 2, nullptr), 0);
}

// If the old override were freed before the new one is stored, passing the same set would install
// freed memory. The definition is written first so that a lost or emptied set shows.
TEST_F(EntityAttributes, InstallingTheAttributesOwnOverrideAgainChangesNothing) {
  EntityRecord* a = Entity("A");
  AttributeRecord* id = Att(a, "id");
  ColDom* own = kvoAttGetLocalDomain(id, a);
  ColDomSetStringValue(own, CDT_DEFINITION, "kept", true, true);
  kvoSetEAProperty(window, a, id, 4, reinterpret_cast<intptr_t>(own));
  EXPECT_EQ(AttGetColDom(id), own);
  EXPECT_STREQ(ColDomStringRef(own, CDT_DEFINITION), "kept");
}

TEST_F(EntityAttributes, InstallingAnotherSetReplacesTheOverride) {
  EntityRecord* a = Entity("A");
  AttributeRecord* id = Att(a, "id");
  // Called for its effect: the attribute gets an override, so that the domain installed below has
  // one to replace.
  kvoAttGetLocalDomain(id, a);
  ColDom* domain = kvoInsertDomain(window, 41, "money", 0, nullptr);
  ASSERT_NE(domain, nullptr);
  kvoSetEAProperty(window, a, id, 4, reinterpret_cast<intptr_t>(domain));
  EXPECT_EQ(AttGetColDom(id), domain);
  EXPECT_EQ(kvoAttGetNonLocalColDom(id), domain);
  // A local override given is owned by the attribute from then on.
  ColDom* local = kvoInsertDomain(window, 0, nullptr, 0, a);
  kvoSetEAProperty(window, a, id, 4, reinterpret_cast<intptr_t>(local));
  EXPECT_EQ(local->owner, id);
}

// The key kind decides whether B has a copy: none while the attribute is a non-key, one after
// promotion, none again after demotion.
TEST_F(EntityAttributes, PromotionAndDemotionThroughTheInterfaceCascade) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Rel(REL_IDENTIFYING, a, b);
  AttributeRecord* no = kvoInsertEA(window, 0, "no", a, 0, KEY_NON_KEY, 0, nullptr, nullptr, 1);
  EXPECT_EQ(kvoIsPrimaryEA(window, a, no), 0);
  kvoPromoteEA(window, a, no);
  EXPECT_EQ(kvoIsPrimaryEA(window, a, no), 1);
  EXPECT_EQ(AttCount(b), 1);
  kvoDemoteEA(window, a, no);
  EXPECT_EQ(kvoIsPrimaryEA(window, a, no), 0);
  EXPECT_EQ(AttCount(b), 0);
}

TEST_F(EntityAttributes, RenamesGoThroughTheNameRuleOnlyWhenUnique) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Rel(REL_IDENTIFYING, a, b);
  AttributeRecord* id = Att(a, "id");
  AttributeRecord* copy = EntFirstAtt(b);
  // A unique rename of a copy that carries its parent's name renames the parent.
  EXPECT_EQ(kvoUpdateEAName(window, b, copy, "key", 1), 1);
  EXPECT_EQ(Name(id), "key");
  EXPECT_EQ(Name(copy), "key");
  EXPECT_EQ(kvoUpdateEAName(window, b, copy, "key", 1), 0);
  // A role name stays with the copy.
  EXPECT_EQ(kvoRoleNameEA(window, "owner_key", b, copy, 1), 1);
  EXPECT_EQ(kvoRoleNameEA(window, "owner_key", b, copy, 1), 0);
  EXPECT_EQ(Name(id), "key");
  EXPECT_EQ(Name(copy), "owner_key");
}

TEST_F(EntityAttributes, PropertyEditorRequestCarriesTheBlock) {
  EntityRecord* a = Entity("A");
  EntityRecord* empty = Entity("E");
  AttributeRecord* id = Att(a, "id");
  // A lambda used as a window procedure cannot capture, so the request is kept in a static. It is
  // copied by value, so the checks do not depend on the block outliving the message.
  static KvoAttPropertyRequest seen;
  SetWindowLongPtr(window, GWLP_WNDPROC,
                   reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                     if (m != KVO_MSG_ATTRIBUTE_PROPERTIES) return DefWindowProc(w, m, wp, lp);
                     seen = *reinterpret_cast<KvoAttPropertyRequest*>(lp);
                     return 2002;
                   }));
  void* pair[2] = {a, id};
  EXPECT_EQ(EntAttPropertyPage(window, pair), 2002);
  EXPECT_EQ(seen.entity, a);
  EXPECT_EQ(seen.attribute, id);
  EXPECT_EQ(seen.window, window);
  EXPECT_EQ(seen.one, 1);
  EXPECT_EQ(seen.logical, 1);
  // With no attribute to show, the result differs from the 2002 of the procedure above, so it does
  // not come from that handler.
  void* no_atts[2] = {empty, nullptr};
  EXPECT_EQ(EntAttPropertyPage(window, no_atts), 25000);
}

using DomainProperties = ModelTest;

// Name and entity choose the kind: a name makes a user set, an empty name with an entity a local
// one, and a null name with no entity gives the default set. That one is shared, so the second
// request returns the same set and its id goes from 7 to 8.
TEST_F(DomainProperties, KindsAndIdsOfNewSets) {
  EntityRecord* a = Entity("A");
  ColDom* named = kvoInsertDomain(window, 5, "money", 0, nullptr);
  ColDom* unnamed = kvoInsertDomain(window, 6, "", 9, a);
  ColDom* default_set = kvoInsertDomain(window, 7, nullptr, 3, nullptr);
  EXPECT_EQ(kvoInsertDomain(window, 8, nullptr, 3, nullptr), default_set);  // reused
  EXPECT_EQ(named->kind, COLDOM_USER);
  EXPECT_EQ(unnamed->kind, COLDOM_LOCAL);
  EXPECT_EQ(kvoGetDomainId(window, named), 5);
  EXPECT_EQ(kvoGetDomainId(window, default_set), 8);
  kvoSetDomainId(window, named, 12);
  EXPECT_EQ(kvoGetDomainId(window, named), 12);
  struct Case {
    ColDom* set;
    int id;
    intptr_t expected;
  } cases[] = {
      {unnamed, 6, 1},
      {named, 6, 0},
      {named, 8, COLDOM_USER},
      {nullptr, 8, 0},
  };
  for (const Case& c : cases) {
    // Both outputs start at -1, so the zeros show that they are written in each case, the null set
    // included.
    int flag = -1, must_free = -1;
    EXPECT_EQ(
        kvoGetDomainProperty(window, c.set, c.id, &flag, 0, &must_free, nullptr, nullptr, 174),
        c.expected)
        << c.id;
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(must_free, 0);
  }
}

TEST_F(DomainProperties, TextsAreInheritedWithTheFlagAndNamesFollowTheLevel) {
  ColDom* domain = kvoInsertDomain(window, 0, "money", 0, nullptr);
  EntityRecord* a = Entity("A");
  ColDom* local = kvoInsertDomain(window, 0, nullptr, 0, a);
  // The link is made before the domain has a datatype, so the text read through local must be
  // looked up in the domain when asked for, not copied when the link was made.
  kvoSetDomainProperty(window, local, 5, reinterpret_cast<intptr_t>(domain), 0);
  kvoSetDomainProperty(window, domain, 2, reinterpret_cast<intptr_t>("decimal(10,2)"), 0);
  int flag = 0, must_free = 0;
  auto datatype = reinterpret_cast<hstring>(
      kvoGetDomainProperty(window, local, 2, &flag, 0, &must_free, nullptr, nullptr, 174));
  EXPECT_STREQ(datatype, "decimal(10,2)");
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(must_free, 1);
  mem_free(datatype);
  EXPECT_EQ(kvoGetDomainProperty(window, local, 5, nullptr, 0, nullptr, nullptr, nullptr, 174),
            reinterpret_cast<intptr_t>(domain));
  // The parent was set at level 0; asked for at the physical level, it reads as 0.
  EXPECT_EQ(kvoGetDomainProperty(window, local, 5, nullptr, 1, nullptr, nullptr, nullptr, 174), 0);

  auto name = [&](int physical) {
    auto text = reinterpret_cast<hstring>(
        kvoGetDomainProperty(window, domain, 1, nullptr, physical, nullptr, nullptr, nullptr, 174));
    std::string out = text ? text : "<null>";
    mem_free(text);
    return out;
  };
  // At the physical level a name equal to the physical one but for case renames the
  // logical name; another name becomes the physical name.
  kvoSetDomainProperty(window, domain, 1, reinterpret_cast<intptr_t>("MONEY"), 1);
  // MONEY differs from money in case alone, so the logical name takes it; amount_t matches
  // neither, so the logical name then stays MONEY.
  EXPECT_EQ(name(0), "MONEY");
  kvoSetDomainProperty(window, domain, 1, reinterpret_cast<intptr_t>("amount_t"), 1);
  EXPECT_EQ(name(0), "MONEY");
  EXPECT_EQ(name(1), "amount_t");
}

// The two attributes refer to the domain in different ways, plain as its property set and
// overridden through AttSetDomainColDom, and the deletion has to clear both.
TEST_F(DomainProperties, DeletedDomainLeavesNoAttributePointingAtIt) {
  ColDom* domain = kvoInsertDomain(window, 0, "money", 0, nullptr);
  EntityRecord* a = Entity("A");
  AttributeRecord* plain = Att(a, "plain");
  AttributeRecord* overridden = Att(a, "overridden");
  kvoSetEAProperty(window, a, plain, 4, reinterpret_cast<intptr_t>(domain));
  AttSetDomainColDom(overridden, domain);
  // With an entity given, the search is in that entity's table, so the window's domain is not
  // found and is still there for the next call.
  EXPECT_EQ(kvoDomainDelete(window, domain, a), 0);  // not in the entity's table
  EXPECT_EQ(kvoDomainDelete(window, domain, nullptr), 1);
  EXPECT_EQ(AttGetColDom(plain), nullptr);
  EXPECT_EQ(AttGetDomainColDom(overridden, true), nullptr);
}

}  // namespace
}  // namespace model_test
