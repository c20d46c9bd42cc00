// The index of each entity's attributes by name answers what a walk of the list answers
// (the namesakes of each attribute, in list order) through every change of the names, sets
// and lists, and its check finds nothing out of step.
#include "model/att_namesakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_read.h"
#include "foundation/memory.h"
#include "kelvo/model.h"
#include "model/att_copy_index.h"
#include "model/att_name_check.h"
#include "model/key_migration.h"
#include "model/property_sets.h"
#include "model/table_physical.h"
#include "model_fixture.h"

namespace model_test {
namespace {

class Namesakes : public ModelTest {
 protected:
  // A child C of three parents whose keys are all named "id": two identifying
  // relationships and one non-identifying, so that C holds three copies named alike.
  void SetUp() override {
    ModelTest::SetUp();
    a = Entity("A");
    b = Entity("B");
    d = Entity("D");
    c = Entity("C");
    Att(a, "id");
    Att(b, "id");
    Att(d, "id");
    Att(c, "note", KEY_NON_KEY);
    Rel(REL_IDENTIFYING, a, c);
    via_b = Rel(REL_IDENTIFYING, b, c);
    Rel(REL_NON_IDENTIFYING, d, c);
  }

  // The namesakes as the walk of the list finds them: the other attributes that are no
  // view column and not owned and carry the same name.
  static std::vector<AttributeRecord*> Walked(EntityRecord* e, AttributeRecord* att) {
    std::vector<AttributeRecord*> out;
    const char* name = AttNameRef(att);
    if (!name || att->key_kind == KEY_VIEW_COLUMN || owned_att(att)) return out;
    for (AttributeRecord* o = EntFirstAtt(e); o; o = o->next)
      if (o != att && o->key_kind != KEY_VIEW_COLUMN && !owned_att(o) && AttNameEquals(o, name))
        out.push_back(o);
    return out;
  }
  static std::vector<AttributeRecord*> Indexed(EntityRecord* e, AttributeRecord* att) {
    std::vector<AttributeRecord*> out;
    const char* name = AttNameRef(att);
    if (!name || att->key_kind == KEY_VIEW_COLUMN || owned_att(att)) return out;
    EntNamesakes(e, att, name, AttNameHashOf(name), &out);
    return out;
  }
  // The attributes of the list that share their name with another, as a walk finds them
  // (unnamed ones aside), in list order.
  static std::vector<const AttributeRecord*> SharingNames(EntityRecord* e) {
    std::vector<const AttributeRecord*> out;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      for (AttributeRecord* o = EntFirstAtt(e); o; o = o->next)
        if (o != a && AttNameRef(a) && AttNamesEqual(a, o)) {
          out.push_back(a);
          break;
        }
    return out;
  }
  // The candidates the index tells (in address order), each attribute sharing a name among
  // them; false when it cannot tell.
  static bool ExpectCandidatesCover(EntityRecord* e, std::vector<const AttributeRecord*>* told) {
    told->clear();
    if (!EntNamesakeCandidates(e, told)) return false;
    EXPECT_TRUE(std::is_sorted(told->begin(), told->end()));
    for (const AttributeRecord* a : SharingNames(e))
      EXPECT_TRUE(std::binary_search(told->begin(), told->end(), a)) << Name(a);
    for (const AttributeRecord* a : *told) EXPECT_NE(AttNameRef(a), nullptr);
    return true;
  }
  void ExpectAsTheWalk(EntityRecord* e, const std::string& step) {
    SCOPED_TRACE(step);
    for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next)
      EXPECT_EQ(Indexed(e, att), Walked(e, att)) << Name(att);
    std::vector<const AttributeRecord*> told;
    ExpectCandidatesCover(e, &told);
    EXPECT_EQ(AttNamesakesCheck(window), "");
  }
  std::vector<AttributeRecord*> CopiesNamed(const char* name) {
    std::vector<AttributeRecord*> out;
    for (AttributeRecord* att = EntFirstAtt(c); att; att = att->next)
      if (!owned_att(att) && Name(att) == name) out.push_back(att);
    return out;
  }

  EntityRecord *a, *b, *c, *d;
  RelationshipRecord* via_b;
};

TEST_F(Namesakes, ThreeCopiesNamedAlikeAreEachOthersNamesakesInListOrder) {
  std::vector<AttributeRecord*> copies = CopiesNamed("id");
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(Indexed(c, copies[1]), (std::vector<AttributeRecord*>{copies[0], copies[2]}));
  ExpectAsTheWalk(c, "built");
}

// Namesakes come in list order wherever the list holds them: at its head, at its end,
// spread among other records, next to each other, in the reverse of their first order.
// Each row re-links C's list by hand in the order its letters give (i: the next copy named
// "id", n: the next other record).
TEST_F(Namesakes, NamesakesComeInListOrderWhereverTheListHoldsThem) {
  for (const char* name : {"n1", "n2", "n3", "n4"}) Att(c, name, KEY_NON_KEY);
  std::vector<AttributeRecord*> copies = CopiesNamed("id");
  std::vector<AttributeRecord*> others;
  for (AttributeRecord* att = EntFirstAtt(c); att; att = att->next)
    if (std::find(copies.begin(), copies.end(), att) == copies.end()) others.push_back(att);
  ASSERT_EQ(copies.size(), 3u);
  ASSERT_EQ(others.size(), 5u);
  std::vector<AttributeRecord*> listed;
  for (AttributeRecord* att = EntFirstAtt(c); att; att = att->next) listed.push_back(att);
  auto link = [this](const std::vector<AttributeRecord*>& order) {
    AttributeRecord* prev = c->atts;
    for (AttributeRecord* att : order) prev = prev->next = att;
    prev->next = nullptr;
  };
  struct Case {
    const char* label;
    const char* order;
    bool reversed;  // the copies taken last to first
  } cases[] = {
      {"all at the head", "iiinnnnn", false},
      {"all at the end", "nnnnniii", false},
      {"spread", "ninninni", false},
      {"first at the head, the others at the end", "innnnnii", false},
      {"reversed at the end", "nnnnniii", true},
      {"reversed and spread", "innininn", true},
  };
  for (const Case& k : cases) {
    std::vector<AttributeRecord*> ids(copies), order;
    if (k.reversed) std::reverse(ids.begin(), ids.end());
    size_t next_id = 0, next_other = 0;
    for (const char* at = k.order; *at; ++at)
      order.push_back(*at == 'i' ? ids[next_id++] : others[next_other++]);
    link(order);
    ExpectAsTheWalk(c, k.label);
  }
  link(listed);
}

// The index tells that no attribute but one bears its name only where the lookup finds none:
// wherever a namesake is there, or what the index holds is not of the names now, the name is
// looked up.
TEST_F(Namesakes, NoOtherAttributeIsToldNamedAlikeOnlyWhereNoneIs) {
  struct Case {
    const char* label;
    std::function<AttributeRecord*()> prepare;  // the attribute asked about
    bool may_hold;                              // what the index tells
    bool named;  // whether the lookup finds another attribute of the name
  } cases[] = {
      {"a key alone with its name", [this] { return EntFirstAtt(a); }, false, false},
      {"a copy named like two others", [this] { return CopiesNamed("id")[1]; }, true, true},
      {"an attribute named like one added after it",
       [this] {
         AttributeRecord* first = Att(d, "twin", KEY_NON_KEY);
         Att(d, "twin", KEY_NON_KEY);
         return first;
       },
       true, true},
      {"an attribute named like one the index held before it",
       [this] {
         Att(d, "twin", KEY_NON_KEY);
         std::vector<AttributeRecord*> named;
         EntAttsNamed(d, "twin", AttNameHashOf("twin"), &named);
         return Att(d, "twin", KEY_NON_KEY);
       },
       true, true},
      {"a key alone with its name once every kept name has ended",
       [this] {
         std::vector<AttributeRecord*> named;
         EntAttsNamed(a, "id", AttNameHashOf("id"), &named);
         ColDomNamesChanged();
         return EntFirstAtt(a);
       },
       true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    TearDown();
    SetUp();
    AttributeRecord* att = k.prepare();
    EXPECT_EQ(EntMayHoldOtherNamed(att->owner, att), k.may_hold);
    const char* name = AttNameRef(att);
    std::vector<AttributeRecord*> named;
    EntAttsNamed(att->owner, name, AttNameHashOf(name), &named);
    EXPECT_EQ(std::count_if(named.begin(), named.end(), [att](auto* o) { return o != att; }) > 0,
              k.named);
    ExpectAsTheWalk(att->owner, "asked");
  }
}

// A table holding more names borne twice than the index names one by one: every
// attribute sharing a name is still a candidate, as it is with fewer.
TEST_F(Namesakes, EveryNameBorneTwiceIsToldHoweverManyThereAre) {
  std::vector<const AttributeRecord*> told;
  for (int k = 1; k <= 8; ++k) {
    std::string key = "k" + std::to_string(k);
    Att(a, key.c_str());
    Att(b, key.c_str());
    SCOPED_TRACE(key);
    ASSERT_TRUE(ExpectCandidatesCover(c, &told));
    EXPECT_EQ(AttNamesakesCheck(window), "");
  }
  ExpectAsTheWalk(c, "eight keys from two parents");
}

TEST_F(Namesakes, RenamesAndNewSetsMoveACopyBetweenNames) {
  ExpectAsTheWalk(c, "built");
  std::vector<AttributeRecord*> copies = CopiesNamed("id");
  ASSERT_EQ(copies.size(), 3u);
  AttributeRecord* second = copies[1];

  AttSetName(second, "renamed");
  ExpectAsTheWalk(c, "a copy renamed");
  EXPECT_EQ(Indexed(c, copies[0]), (std::vector<AttributeRecord*>{copies[2]}));

  // A set of its own with the old name installed in place of the one it had: the name
  // changes with the set, which no count of stored names sees.
  ColDom* set = ColDomNewOverride(TableGetColDoms(c));
  ASSERT_NE(set, nullptr);
  ColDomSetStringValue(set, CDT_ATT_NAME, "id", true, false);
  kvoSetEAProperty(window, c, second, 4, reinterpret_cast<intptr_t>(set));
  ASSERT_EQ(Name(second), "id");
  ExpectAsTheWalk(c, "a set installed");
  EXPECT_EQ(Indexed(c, copies[0]), (std::vector<AttributeRecord*>{second, copies[2]}));

  // Domains given to a copy without a set of its own, then a set of its own and a name
  // stored there, then a set installed over a domain: each changes the name without a
  // replaced or removed name, which the index is told of by the set's change alone.
  auto domain_named = [&](const char* name) {
    ColDom* domain = ColDomNew(TableGetColDoms(c), COLDOM_USER, nullptr);
    ColDomSetStringValue(domain, CDT_ATT_NAME, name, true, false);
    return domain;
  };
  ColDom* elsewhere = domain_named("from domain");
  ColDom* named_id = domain_named("id");
  kvoSetEAProperty(window, c, copies[2], 4, 0);
  ExpectAsTheWalk(c, "a set removed");
  AttSetDomainColDom(copies[2], elsewhere);
  ASSERT_EQ(Name(copies[2]), "from domain");
  ExpectAsTheWalk(c, "a domain given");
  AttSetDomainColDom(copies[2], named_id);
  ASSERT_EQ(Name(copies[2]), "id");
  ExpectAsTheWalk(c, "another domain given");
  AttSetName(copies[2], "own");
  ASSERT_EQ(Name(copies[2]), "own");
  ExpectAsTheWalk(c, "a name in a set of its own");

  kvoSetEAProperty(window, c, copies[0], 4, 0);
  AttSetDomainColDom(copies[0], elsewhere);
  ExpectAsTheWalk(c, "the first copy on a domain");
  ColDom* installed = ColDomNewOverride(TableGetColDoms(c));
  ColDomSetStringValue(installed, CDT_ATT_NAME, "id", true, false);
  kvoSetEAProperty(window, c, copies[0], 4, reinterpret_cast<intptr_t>(installed));
  ASSERT_EQ(Name(copies[0]), "id");
  ExpectAsTheWalk(c, "a set installed over a domain");
  EXPECT_EQ(Indexed(c, copies[1]), (std::vector<AttributeRecord*>{copies[0]}));
}

TEST_F(Namesakes, CandidatesSharingANameAreToldOnlyFromAnIndexOfTheCurrentNames) {
  EntityRecord* e = Entity("E");
  AttributeRecord* x = Att(e, "x", KEY_NON_KEY);
  AttributeRecord* y = Att(e, "y", KEY_NON_KEY);
  Att(e, "z", KEY_NON_KEY);
  AttributeRecord* again = nullptr;
  auto look_up = [](EntityRecord* entity) {
    std::vector<AttributeRecord*> out;
    EntAttsNamed(entity, "x", AttNameHashOf("x"), &out);
  };
  struct Step {
    const char* title;
    std::function<void()> change;
    bool looked_up;  // a lookup since, so that the index holds the current names
    bool told;
    std::function<std::vector<const AttributeRecord*>()> candidates;
  };
  using Atts = std::vector<const AttributeRecord*>;
  // The candidates expected, in address order.
  auto in_order = [](Atts atts) {
    std::sort(atts.begin(), atts.end());
    return atts;
  };
  auto none = [] { return Atts{}; };
  // The names here differ in their tags: the candidates are exactly those sharing a name.
  const std::vector<Step> steps = {
      {"no index built", [&] { AttNamesakesForget(e); }, false, false, none},
      {"built by a lookup", [] {}, true, true, none},
      // A rename is told to the index: the renamed attribute alone is read again.
      {"a rename, not looked up since", [&] { AttSetName(y, "x"); }, false, true,
       [&] {
         return in_order({x, y});
       }},
      {"names changed elsewhere, not read since", [] { ColDomNamesChanged(); }, false, false, none},
      {"read again: two share a name", [] {}, true, true,
       [&] {
         return in_order({x, y});
       }},
      {"renamed apart again", [&] { AttSetName(y, "w"); }, true, true, none},
      {"a new attribute named like one there", [&] { again = Att(e, "x", KEY_NON_KEY); }, true,
       true,
       [&] {
         return in_order({x, again});
       }},
      {"that one deleted",
       [&] {
         ASSERT_TRUE(EntUnlinkAtt(e, again));
         AttDelete(e, again);
       },
       true, true, none},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.title);
    step.change();
    if (step.looked_up) look_up(e);
    Atts told;
    ASSERT_EQ(ExpectCandidatesCover(e, &told), step.told);
    EXPECT_EQ(told, step.candidates());
  }
  // The three copies named alike in C, then two of them renamed apart.
  std::vector<AttributeRecord*> copies = CopiesNamed("id");
  ASSERT_EQ(copies.size(), 3u);
  look_up(c);
  Atts told;
  ASSERT_TRUE(ExpectCandidatesCover(c, &told));
  EXPECT_EQ(told, in_order({copies[0], copies[1], copies[2]}));
  AttSetName(copies[1], "second");
  AttSetName(copies[2], "third");
  ExpectAsTheWalk(c, "copies renamed apart");
  ASSERT_TRUE(ExpectCandidatesCover(c, &told));
  EXPECT_EQ(told, Atts{});
}

TEST_F(Namesakes, DeletionsAndNewAttributesKeepTheIndexInStep) {
  ExpectAsTheWalk(c, "built");
  // Enough attributes to grow the table more than once, then every other one deleted.
  std::vector<AttributeRecord*> made;
  for (int i = 0; i < 110; ++i)
    made.push_back(Att(c, ("extra" + std::to_string(i % 7)).c_str(), KEY_NON_KEY));
  ExpectAsTheWalk(c, "attributes added");
  for (size_t i = 0; i < made.size(); i += 2) {
    ASSERT_TRUE(EntUnlinkAtt(c, made[i]));
    AttDelete(c, made[i]);
  }
  ExpectAsTheWalk(c, "attributes deleted");
  RelationshipDelete(window, via_b, true);
  EXPECT_EQ(CopiesNamed("id").size(), 2u);
  ExpectAsTheWalk(c, "a relationship deleted");
  Rel(REL_NON_IDENTIFYING, b, c);
  ExpectAsTheWalk(c, "a relationship made again");
  ModelIndexesRebuild(window);
  ExpectAsTheWalk(c, "the indexes dropped");
  EntityDelete(window, d, true);
  ExpectAsTheWalk(c, "a parent deleted");
}

// A record linked into the list is looked for in the index only where it may be there: a
// record the list's copy index does not hold is new to the list, one it holds has moved
// within it (linked again without leaving it). Either way the index holds each record once.
TEST_F(Namesakes, RecordsLinkedNewOrMovedAreHeldOnce) {
  struct Case {
    const char* label;
    std::function<void(EntityRecord*)> link;
  } cases[] = {
      {"a new record at the end",
       [](EntityRecord* e) {
         AttCreate(e, KEY_NON_KEY, AttNameDictItemNew(e->id, "id", KEY_NON_KEY), EntLastAtt(e),
                   "id", nullptr);
       }},
      {"a new record at the head",
       [](EntityRecord* e) {
         AttCreate(e, KEY_NON_KEY, AttNameDictItemNew(e->id, "id", KEY_NON_KEY), e->atts, "id",
                   nullptr);
       }},
      {"a copy moved to the end without leaving the list",
       [](EntityRecord* e) {
         AttributeRecord* x = EntFirstAtt(e);
         e->atts->next = x->next;
         AttributeRecord* last = EntLastAtt(e);
         x->next = nullptr;
         last->next = x;
         AttIndexLinked(e, x);
       }},
      {"a copy that left the list linked again at its head",
       [](EntityRecord* e) {
         AttributeRecord* x = EntLastAtt(e);
         EntUnlinkAtt(e, x);
         x->next = e->atts->next;
         e->atts->next = x;
         AttIndexLinked(e, x);
       }},
  };
  for (const Case& step : cases) {
    ExpectAsTheWalk(c, std::string("before: ") + step.label);  // settled by the lookups
    ASSERT_TRUE(AttIndexHolds(c, EntFirstAtt(c)));             // the copy index built
    step.link(c);
    ExpectAsTheWalk(c, step.label);
  }
}

// Records leave the index however it holds them: settled by a lookup, still unsettled
// (added since the last lookup), or settled by names that went stale since (the sets' names
// changed elsewhere, so that no kept name holds), in any order among their namesakes.
TEST_F(Namesakes, AttributesLeaveTheIndexHoweverItHoldsThem) {
  struct Case {
    const char* label;
    bool looked_up_after_adding;  // the new attributes are settled
    bool names_stale;             // every kept name went stale before the deletions
    std::vector<size_t> order;    // of the new attributes deleted
  } cases[] = {
      {"unsettled, first to last", false, false, {0, 1, 2, 3, 4, 5}},
      {"unsettled, last to first", false, false, {5, 4, 3, 2, 1, 0}},
      {"unsettled, from the middle", false, false, {2, 3, 1, 4, 0, 5}},
      {"settled", true, false, {1, 3, 5, 0, 2, 4}},
      {"settled by names gone stale", true, true, {4, 0, 5, 1, 3, 2}},
      {"unsettled with names gone stale", false, true, {0, 5, 1, 4}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    ExpectAsTheWalk(c, "before");
    std::vector<AttributeRecord*> made;
    for (int i = 0; i < 6; ++i)
      made.push_back(Att(c, ("more" + std::to_string(i % 3)).c_str(), KEY_NON_KEY));
    if (k.looked_up_after_adding) ExpectAsTheWalk(c, "added and looked up");
    if (k.names_stale) ColDomNamesChanged();
    for (size_t i : k.order) {
      ASSERT_TRUE(EntUnlinkAtt(c, made[i]));
      AttDelete(c, made[i]);
      made[i] = nullptr;
      EXPECT_EQ(AttNamesakesCheck(window), "");
    }
    ExpectAsTheWalk(c, "deleted");
    for (AttributeRecord* left : made)
      if (left) {
        ASSERT_TRUE(EntUnlinkAtt(c, left));
        AttDelete(c, left);
      }
    ExpectAsTheWalk(c, "the rest deleted");
  }
}

// Every way a name changes reaches what keeps it: after each change, every attribute of the
// model reads the name its set gives now, and every entity's index answers as a walk of its
// list, each kept name and index having been read before the change.
class NameChanges : public Namesakes {
 protected:
  // Every name read and every entity's index built, so that each keeps what it read.
  void ReadEverything() {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
      for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next) AttNameRef(att);
      ExpectAsTheWalk(e, "read before");
    }
  }
  void ExpectNamesFresh() {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
      for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next)
        EXPECT_EQ(AttNameRef(att), ColDomTextRef(att->property_set, CDT_ATT_NAME)) << Name(att);
      ExpectAsTheWalk(e, "after the change");
    }
    CheckIndexes();
  }
  ColDom* DomainNamed(const char* name) {
    ColDom* domain = ColDomNew(TableGetColDoms(c), COLDOM_USER, nullptr);
    ColDomSetStringValue(domain, CDT_ATT_NAME, name, true, false);
    return domain;
  }
  AttributeRecord* KeyOf(EntityRecord* e) { return EntFirstAtt(e); }
};

TEST_F(NameChanges, EveryChangeOfANameReachesTheRecordsAndIndexesKeepingIt) {
  struct Case {
    const char* label;
    std::function<void()> change;
  } cases[] = {
      {"a key renamed, its copies following",
       [this] { EXPECT_EQ(AttRenameChecked(a, KeyOf(a), "code"), 1); }},
      {"a copy renamed in its own set", [this] { AttSetName(CopiesNamed("id")[1], "own"); }},
      {"a renamed copy given its parent's name again",
       [this] {
         AttributeRecord* copy = CopiesNamed("id")[0];
         AttSetName(copy, "apart");
         ReadEverything();
         AttResetInheritedName(copy);
       }},
      {"an own name removed, a domain above naming it",
       [this] {
         AttributeRecord* copy = CopiesNamed("id")[2];
         ColDom* own = AttGetOwnColDom(copy);
         ColDomLinkParent(own, DomainNamed("from above"));
         ReadEverything();
         ColDomValueDetach(own, CDT_ATT_NAME);
       }},
      {"the name of a domain that is an attribute's set",
       [this] {
         AttributeRecord* note = EntFirstAtt(c);
         while (note && Name(note) != "note") note = note->next;
         ASSERT_NE(note, nullptr);
         kvoSetEAProperty(window, c, note, 4, 0);
         ColDom* domain = DomainNamed("note");
         AttSetDomainColDom(note, domain);
         ReadEverything();
         ColDomSetStringValue(domain, CDT_ATT_NAME, "id", true, false);
       }},
      {"the name of a domain an override inherits",
       [this] {
         AttributeRecord* copy = CopiesNamed("id")[1];
         ColDom* domain = DomainNamed("inherited");
         ColDom* own = AttGetOwnColDom(copy);
         ColDomLinkParent(own, domain);
         ColDomValueDetach(own, CDT_ATT_NAME);
         ReadEverything();
         ColDomSetStringValue(domain, CDT_ATT_NAME, "id", true, false);
       }},
      {"an override linked to another parent",
       [this] {
         AttributeRecord* copy = CopiesNamed("id")[1];
         ColDom* own = AttGetOwnColDom(copy);
         ColDomLinkParent(own, DomainNamed("first"));
         ColDomValueDetach(own, CDT_ATT_NAME);
         ReadEverything();
         ColDomLinkParent(own, DomainNamed("id"));
         ColDomLookupCacheDrop();
       }},
      {"an override's list replaced by another's",
       [this] {
         std::vector<AttributeRecord*> copies = CopiesNamed("id");
         AttSetName(copies[0], "other");
         ReadEverything();
         ColDomReplaceValueObject(AttGetOwnColDom(copies[1]),
                                  ColDomValuesCopy(AttGetOwnColDom(copies[0])->values));
       }},
      // The override of one attribute installed as another's: the first still has it without
      // owning it, and a name stored through the second reaches both.
      {"an override shared, then renamed through its new owner",
       [this] {
         AttributeRecord* p = Att(c, "p", KEY_NON_KEY);
         AttributeRecord* q = Att(c, "q", KEY_NON_KEY);
         kvoSetEAProperty(window, c, q, 4, 0);  // no set of its own to free
         ReadEverything();
         kvoSetEAProperty(window, c, q, 4, reinterpret_cast<intptr_t>(AttGetOwnColDom(p)));
         EXPECT_EQ(Name(p), "p");
         EXPECT_EQ(Name(q), "p");
         ReadEverything();
         AttSetName(q, "shared");
         EXPECT_EQ(Name(p), "shared");
         ExpectNamesFresh();
         // The one that no longer owns the set leaves first, so that the set goes with q.
         ASSERT_TRUE(EntUnlinkAtt(c, p));
         AttDelete(c, p);
         AttSetName(q, "again");
       }},
      {"an entity renamed", [this] { kvoNameEntity(window, c, "Renamed"); }},
      {"names changed elsewhere", [] { ColDomNamesChanged(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    TearDown();
    SetUp();
    ReadEverything();
    k.change();
    ExpectNamesFresh();
  }
}

// A name stored in one attribute's own set ends what that attribute kept and leaves every
// other record's kept name and every other entity's index as they were.
TEST_F(NameChanges, ARenameLeavesWhatOthersKept) {
  ReadEverything();
  AttributeRecord* renamed = CopiesNamed("id")[0];
  AttSetName(renamed, "apart");
  EXPECT_FALSE(AttNameKept(renamed));
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next)
      if (att != renamed) {
        EXPECT_TRUE(AttNameKept(att)) << Name(att);
      }
    std::vector<const AttributeRecord*> told;
    if (e != c) {
      EXPECT_TRUE(EntNamesakeCandidates(e, &told)) << EntGetName(e);
    }
  }
  ExpectNamesFresh();
}

// A copy given its parent's name again keeps the text its own set now holds, as its first read
// would keep it, and keeps nothing of a set it does not own or of a copy of the name that
// could not be made: each name reads as its set gives it, and each index stays in step.
TEST_F(NameChanges, ACopyGivenItsParentsNameAgainKeepsOnlyWhatItsOwnSetHolds) {
  struct Case {
    const char* label;
    std::function<AttributeRecord*()> prepare;  // the copy whose name is reset
    int failing_allocations;
    bool kept;  // whether the copy keeps its name before it is read again
  } cases[] = {
      {"its own name replaced",
       [this] {
         AttributeRecord* copy = CopiesNamed("id")[0];
         AttSetName(copy, "apart");
         return copy;
       },
       0, true},
      {"its own set holding no name",
       [this] {
         AttributeRecord* copy = CopiesNamed("id")[1];
         ColDomValueDetach(AttGetOwnColDom(copy), CDT_ATT_NAME);
         return copy;
       },
       0, true},
      {"its own set holding other values after its name",
       [this] {
         AttributeRecord* copy = CopiesNamed("id")[2];
         AttSetName(copy, "apart");
         AttSetDef(copy, "a definition");
         AttSetNote(copy, "a note");
         return copy;
       },
       0, true},
      // The copy's own set installed as another attribute's: the copy still has it without
      // owning it.
      {"its set owned by another attribute",
       [this] {
         AttributeRecord* copy = CopiesNamed("id")[0];
         AttSetName(copy, "apart");
         AttributeRecord* other = Att(c, "other", KEY_NON_KEY);
         kvoSetEAProperty(window, c, other, 4, 0);  // no set of its own to free
         kvoSetEAProperty(window, c, other, 4, reinterpret_cast<intptr_t>(AttGetOwnColDom(copy)));
         return copy;
       },
       0, false},
      {"no memory for the copy of the name",
       [this] {
         AttributeRecord* copy = CopiesNamed("id")[0];
         AttSetName(copy, "apart");
         return copy;
       },
       1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    TearDown();
    SetUp();
    AttributeRecord* copy = k.prepare();
    ReadEverything();
    mem_fail_next(k.failing_allocations);
    AttResetInheritedName(copy);
    mem_fail_next(0);
    EXPECT_EQ(AttNameKept(copy), k.kept);
    EXPECT_EQ(AttNameMemoCheck(window), "");
    ExpectNamesFresh();
  }
}

// Two names found equal are remembered as equal only while neither has changed since: a
// rename frees the old text, and a later one may be given a block at the same address. The
// two names here differ but hash alike, so that only the remembered text could tell them
// equal.
TEST_F(NameChanges, NamesRememberedAsEqualPartWhenOneIsRenamed) {
  ASSERT_EQ(AttNameHashOf("kaadva"), AttNameHashOf("kcadqi"));
  AttributeRecord* x = Att(c, "kaadva", KEY_NON_KEY);
  AttributeRecord* y = Att(d, "kaadva", KEY_NON_KEY);
  struct Case {
    const char* first;
    const char* second;  // stored once the first one's text may have been freed
  } cases[] = {{"kaaaaa", "kcadqi"}, {"k", "kcadqi"}, {"kcadqi", "kaadva"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.first) + " then " + k.second);
    AttSetName(y, "kaadva");
    ASSERT_TRUE(AttNamesEqual(x, y));  // remembered by x
    AttSetName(y, k.first);
    EXPECT_EQ(AttNamesEqual(x, y), Name(y) == "kaadva");
    AttSetName(y, k.second);
    bool equal = Name(y) == "kaadva";
    EXPECT_EQ(AttNamesEqual(x, y), equal);
    EXPECT_EQ(AttNamesEqual(y, x), equal);
    CheckIndexes();
  }
}

}  // namespace
}  // namespace model_test
