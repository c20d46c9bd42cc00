// The indexes beside the model's lists answer as walks of the lists do, through creation,
// deletion, ids given twice and lists re-linked by hand; the consistency check notices an
// index out of step.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "kelvo/model.h"
#include "model/att_copy_index.h"
#include "model/entity_lists.h"
#include "model/id_counters.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_text.h"
#include "model_fixture.h"

namespace model_test {
namespace {

class ModelIndexes : public ModelTest {
 protected:
  // A record of a new item linked at the end of e's list, as a copy is made, with no path yet.
  static AttributeRecord* Linked(EntityRecord* e, const char* name) {
    AttributeRecord* last = e->atts;
    while (last->next) last = last->next;
    return AttCreate(e, KEY_NON_KEY, AttNameDictItemNew(e->id, name, KEY_NON_KEY), last, name,
                     nullptr);
  }
  // The path written as the model code writes one.
  static void SetPath(AttributeRecord* x, const char* path) {
    mem_free(x->path);
    x->path = kvostr_dup(path);
    AttIndexPathChanged(x);
  }
  // The answers of fresh walks, compared with the indexed lookups.
  void ExpectLookupsAsWalks() {
    int highest = 0;
    EntityRecord* prev = DiagramEntityRoot(window);
    for (EntityRecord* e = DiagramFirstEntity(window); e; prev = e, e = e->next) {
      EXPECT_EQ(EntFindPrev(window, e), prev) << e->id;
      highest = std::max(highest, e->id);
    }
    EXPECT_EQ(EntMaxId(window), highest);
    int highest_rel = -1;
    RelationshipRecord* rel_prev = DiagramRelRoot(window);
    for (RelationshipRecord* r = DiagramFirstRel(window); r; rel_prev = r, r = r->next) {
      EXPECT_EQ(RelFindPrev(window, r), rel_prev) << r->id;
      RelationshipRecord* first = DiagramFirstRel(window);
      while (first->id != r->id) first = first->next;
      EXPECT_EQ(RelFindById(window, r->id), first) << r->id;
      highest_rel = std::max(highest_rel, r->id);
    }
    EXPECT_EQ(RelMaxId(window), highest_rel);
  }
};

TEST_F(ModelIndexes, LookupsFollowCreationAndDeletion) {
  std::vector<EntityRecord*> e;
  for (const char* name : {"A", "B", "C", "D", "E"}) e.push_back(Entity(name));
  for (EntityRecord* x : e) Att(x, (std::string(EntGetName(x)) + "_id").c_str());
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, e[0], e[1]);
  Rel(REL_NON_IDENTIFYING, e[1], e[2]);
  RelationshipRecord* cd = Rel(REL_IDENTIFYING, e[2], e[3]);
  Rel(REL_NON_IDENTIFYING, e[3], e[3]);  // recursive
  Rel(REL_MANY_TO_MANY, e[0], e[4]);     // with its associative table
  ExpectLookupsAsWalks();
  EXPECT_EQ(RelFindById(window, 999), nullptr);
  EXPECT_EQ(EntFindPrev(window, nullptr), nullptr);

  // The highest records go first, so the highest ids are found again by a walk.
  int highest_rel = RelMaxId(window);
  RelationshipRecord* last = RelFindById(window, highest_rel);
  RelationshipDelete(window, last, true);
  ExpectLookupsAsWalks();
  EXPECT_LT(RelMaxId(window), highest_rel);
  EXPECT_EQ(ModelNextRelId(window), highest_rel + 1);  // the counter never goes down

  RelationshipDelete(window, ab, true);
  RelationshipDelete(window, cd, true);
  ExpectLookupsAsWalks();
  int highest = EntMaxId(window);
  EntityDelete(window, DiagramFirstEntity(window), true);  // the newest entity
  EntityDelete(window, e[2], true);
  ExpectLookupsAsWalks();
  EXPECT_LT(EntMaxId(window), highest);
  EXPECT_EQ(EntFindPrev(window, e[2]), nullptr);  // gone: a pointer compare only
}

TEST_F(ModelIndexes, ListsReLinkedByHandAreNoticedAndFoundByWalking) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  // The list is C B A; link it A B C by hand, as a file reader would, without telling the
  // indexes.
  ModelIndexesSetStepCheck(nullptr, 0);
  EntityRecord* root = DiagramEntityRoot(window);
  root->next = a;
  a->next = b;
  b->next = c;
  c->next = nullptr;
  EXPECT_NE(ModelIndexesCheck(window), "");
  // Lookups answer from the list all the same, and the walk that finds a record the
  // index missed rebuilds the index.
  EXPECT_EQ(EntFindPrev(window, a), root);
  EXPECT_EQ(EntFindPrev(window, c), b);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  ExpectLookupsAsWalks();
  // Sorting by id re-links the list and keeps the indexes in step.
  EntListSortById(window, nullptr);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  ExpectLookupsAsWalks();
  ModelIndexesSetStepCheck(&report_index_problem, kStepCheckEntities);
}

// A reader links records with ids of their own and raises the counters; creation goes on
// above them.
TEST_F(ModelIndexes, RecordsLinkedByAReaderKeepTheirIdsTaken) {
  Entity("A");
  ModelIndexesSetStepCheck(nullptr, 0);
  EntityRecord* read = EntityRecordNew();
  ASSERT_NE(read, nullptr);
  read->id = 50;
  read->kind = ENT_INDEPENDENT;
  EntityRecord* root = DiagramEntityRoot(window);
  read->next = root->next;
  root->next = read;
  ModelSyncEntityIdCounter(window);
  EntityRecord* created = EntCreate(window, ENT_INDEPENDENT, false, false);
  EXPECT_EQ(created->id, 51);
  EXPECT_EQ(EntFindPrev(window, read), created);
  EXPECT_EQ(find_entity_by_id(window, 50, 0, nullptr, nullptr), read);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  ModelIndexesSetStepCheck(&report_index_problem, kStepCheckEntities);
}

TEST_F(ModelIndexes, AnIdGivenTwiceFindsTheFirstInListOrder) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  RelationshipRecord* older = Rel(REL_NON_IDENTIFYING, a, b);
  RelationshipRecord* newer = Rel(REL_NON_IDENTIFYING, b, a);
  ModelIndexesSetStepCheck(nullptr, 0);
  older->id = newer->id;  // as a damaged file could give them
  ModelIndexesRebuild(window);
  EXPECT_EQ(RelFindById(window, newer->id), newer);  // the newer is first in the list
  RelationshipDelete(window, newer, true);
  EXPECT_EQ(RelFindById(window, older->id), older);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  ModelIndexesSetStepCheck(&report_index_problem, kStepCheckEntities);
}

TEST_F(ModelIndexes, EveryMarkIsClearedWhateverSetIt) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "a_id");
  Att(b, "b_id");
  Att(b, "b_note", KEY_NON_KEY);
  Rel(REL_IDENTIFYING, a, b);
  auto marked = [&] {
    int n = 0;
    AttNameDictItem* head = AttNameDictHead(window);
    for (AttNameDictItem* i = head->next; i != head; i = i->next) n += i->mark != 0;
    return n;
  };
  EntMarkAttsForDeletion(b, KEY_PRIMARY, true, false);
  EntMarkAttsForDeletion(a, KEY_PRIMARY, false, false);
  EXPECT_GT(marked(), 0);
  AttNameDictClearMarks(window);
  EXPECT_EQ(marked(), 0);
  AttNameDictSetMarks(window, 1);
  EXPECT_EQ(marked(), DictCount());
  AttNameDictClearMarks(window);
  EXPECT_EQ(marked(), 0);
  // A mark stored past the model's own functions is what the check reports.
  ModelIndexesSetStepCheck(nullptr, 0);
  AttNameDictHead(window)->next->mark = 1;
  EXPECT_NE(ModelIndexesCheck(window), "");
  AttNameDictHead(window)->next->mark = 0;
  ModelIndexesSetStepCheck(&report_index_problem, kStepCheckEntities);
}

TEST_F(ModelIndexes, ResortReachesOnlyTheDescendantsOfItsStart) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "a_id");
  Att(b, "b_id");
  RelationshipRecord* ab = RelCreate(window, nullptr, REL_IDENTIFYING, a, b, false, true);
  AttributeRecord* key = Find(a, "a_id");
  // The copy in B waits for its re-sort.
  KeyMigrateAtt(a, key, key, 0, nullptr);
  EXPECT_TRUE(b->change & ENTC_RESORT);
  EntResortChanged(c);  // B is not below C
  EXPECT_TRUE(b->change & ENTC_RESORT);
  // A relationship added meanwhile (no keys migrated through it): the re-sort from A walks
  // the lists again.
  RelCreate(window, nullptr, REL_NON_IDENTIFYING, c, a, false, true);
  EntResortChanged(a);
  EXPECT_FALSE(b->change & ENTC_RESORT);
  for (AttributeRecord* x = EntFirstAtt(b); x; x = x->next) EXPECT_GE(x->logical_pos, 0);
  EXPECT_EQ(Find(b, "a_id")->path, Rid(ab));
}

// The set of entities waiting for a re-sort holds each flagged entity once, however often
// and in whatever order it is flagged, through growth, one forgotten, a re-sort from the start
// that flagged them (which takes every one), one from elsewhere (which takes none of those
// it does not reach) and a clearing; the check finds it in step after each step.
TEST_F(ModelIndexes, EntitiesWaitingForAResortAreHeldOnceThroughEveryChange) {
  EntityRecord* start = Entity("S");
  EntityRecord* other = Entity("O");
  std::vector<EntityRecord*> ents;
  for (int i = 0; i < 40; ++i) ents.push_back(Entity(("E" + std::to_string(i)).c_str()));
  auto flag = [&](EntityRecord* e, EntityRecord* from) {
    e->change |= ENTC_RESORT;
    ModelResortFlagged(window, e, from);
  };
  auto waiting = [&] {
    int n = 0;
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      n += (e->change & ENTC_RESORT) != 0;
    return n;
  };
  struct Step {
    const char* label;
    std::function<void()> run;
    int waiting;
  } steps[] = {
      {"each flagged three times, interleaved",
       [&] {
         for (int round = 0; round < 3; ++round)
           for (size_t i = round; i < ents.size(); i += 2) flag(ents[i], start);
         for (size_t i = 1; i < ents.size(); i += 2) flag(ents[i], start);
       },
       40},
      {"one forgotten as its record goes away",
       [&] {
         ents[7]->change &= static_cast<uint16_t>(~ENTC_RESORT);
         ModelResortForget(ents[7]);
       },
       39},
      {"a re-sort from elsewhere reaches none", [&] { EntResortChanged(other); }, 39},
      {"a re-sort from their start takes all", [&] { EntResortChanged(start); }, 0},
      {"flagged again from two starts",
       [&] {
         for (size_t i = 10; i < 30; ++i) flag(ents[i], i % 2 ? start : other);
       },
       20},
      {"cleared", [&] { ModelResortClearAll(window); }, 0},
      {"flagged after the clearing", [&] { flag(ents[3], start), flag(ents[3], other); }, 1},
      {"re-sorted from the start flagged last", [&] { EntResortChanged(other); }, 0},
      // A repeated flag under relationship lists changed since is no repeat: it takes the new
      // state, so that a re-sort from its start takes the entities it does not reach.
      {"flagged again once the relationship lists have changed",
       [&] {
         for (size_t i = 0; i < 5; ++i) flag(ents[i], start);
         ModelIndexRelListsChanged();
         for (size_t i = 5; i-- > 0;) flag(ents[i], start);  // the last flagged first
       },
       5},
      {"re-sorted from that start", [&] { EntResortChanged(start); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    step.run();
    EXPECT_EQ(waiting(), step.waiting);
    CheckIndexes();
  }
}

// The copy index answers as the walk for the first attribute of an item and path does,
// through migration, re-targeting, deletion of copies and a re-sort; an attribute whose
// path changes behind its back is reported by the check.
TEST_F(ModelIndexes, CopyIndexFollowsCopiesThroughTheirChanges) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "a_id");
  Att(b, "b_id");
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  RelationshipRecord* bc = Rel(REL_IDENTIFYING, b, c);
  auto expect_as_walk = [&](EntityRecord* e) {
    for (AttributeRecord* x = EntFirstAtt(e); x; x = x->next) {
      AttributeRecord* first = EntFirstAtt(e);
      while (first->name_item != x->name_item || !text_equal(first->path, x->path))
        first = first->next;
      AttributeRecord* found = nullptr;
      CopyLookup answer = EntFindCopyIndexed(e, x->name_item, x->path, &found);
      if (answer == CopyLookup::One) {
        EXPECT_EQ(found, first) << AttNameRef(x);
      }
      EXPECT_NE(answer, CopyLookup::None) << AttNameRef(x);
    }
    AttributeRecord* none = nullptr;
    EXPECT_EQ(EntFindCopyIndexed(e, Find(a, "a_id")->name_item, ".999", &none), CopyLookup::None);
    EXPECT_EQ(ModelIndexesCheck(window), "");
  };
  for (EntityRecord* e : {a, b, c}) expect_as_walk(e);
  AttributeRecord* copy = Find(c, "a_id");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(AttFindParentAtt(copy, bc), Find(b, "a_id"));
  EXPECT_EQ(AttFindParentAtt(Find(b, "a_id"), ab), Find(a, "a_id"));

  EntSortAttributes(c, 1, true);
  expect_as_walk(c);
  RelationshipDelete(window, ab, true);  // the copies of a_id go from B and C
  EXPECT_EQ(Find(c, "a_id"), nullptr);
  for (EntityRecord* e : {a, b, c}) expect_as_walk(e);

  // A path changed in place, not through the model code, puts the index out of step.
  AttributeRecord* b_copy = Find(c, "b_id");
  ASSERT_NE(b_copy, nullptr);
  AttPathCutLast(b_copy->path);
  EXPECT_NE(ModelIndexesCheck(window), "");
  ModelIndexesRebuild(window);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// An entity of more attributes than the index holds in itself, many of one path (its own
// attributes), answers as the walk of its list does, while attributes come and go.
TEST_F(ModelIndexes, CopyIndexOfALargeEntityAnswersAsTheWalk) {
  EntityRecord* e = Entity("E");
  std::vector<AttributeRecord*> atts;
  for (int i = 0; i < 70; ++i) atts.push_back(Att(e, ("c" + std::to_string(i)).c_str()));
  auto expect_found = [&] {
    for (AttributeRecord* x = EntFirstAtt(e); x; x = x->next) {
      AttributeRecord* found = nullptr;
      EXPECT_EQ(EntFindCopyIndexed(e, x->name_item, "", &found), CopyLookup::One) << AttNameRef(x);
      EXPECT_EQ(found, x) << AttNameRef(x);
    }
    EXPECT_EQ(ModelIndexesCheck(window), "");
  };
  expect_found();
  for (int i = 0; i < 70; i += 3) {
    EntUnlinkAtt(e, atts[i]);
    AttDelete(e, atts[i]);
  }
  expect_found();
}

// Each record knows its place in its entity's index; places change where an entry leaves
// (the last takes its place) and where a record moves to another list. Lookups answer as
// the walks after every step, and a place written behind the index's back is reported.
TEST_F(ModelIndexes, CopyIndexFollowsRecordsMovedAmongPlacesAndLists) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  std::vector<AttributeRecord*> atts;
  for (int i = 0; i < 10; ++i) atts.push_back(Att(a, ("a" + std::to_string(i)).c_str()));
  Att(b, "b0");
  auto expect_found = [&](EntityRecord* e) {
    for (AttributeRecord* x = EntFirstAtt(e); x; x = x->next) {
      AttributeRecord* found = nullptr;
      EXPECT_EQ(EntFindCopyIndexed(e, x->name_item, x->path, &found), CopyLookup::One)
          << AttNameRef(x);
      EXPECT_EQ(found, x) << AttNameRef(x);
      EXPECT_TRUE(AttIndexHolds(e, x)) << AttNameRef(x);
    }
    EXPECT_EQ(ModelIndexesCheck(window), "");
  };
  auto set_path = [](AttributeRecord* x, const char* path) {
    mem_free(x->path);
    x->path = kvostr_dup(path);
    AttIndexPathChanged(x);
  };
  auto move = [&](AttributeRecord* x, EntityRecord* from, EntityRecord* to) {
    EntUnlinkAtt(from, x);
    AttributeRecord* last = to->atts;
    while (last->next) last = last->next;
    x->next = nullptr;
    last->next = x;
    x->owner = to;
    AttIndexLinked(to, x);
  };
  expect_found(a);
  expect_found(b);
  struct Step {
    const char* what;
    std::function<void()> apply;
  } steps[] = {
      {"the first leaves: the last takes its place", [&] { EntUnlinkAtt(a, atts[0]); }},
      {"the one moved there changes its path", [&] { set_path(atts[9], ".7"); }},
      {"a record moves to another list", [&] { move(atts[4], a, b); }},
      {"the moved record changes its path there", [&] { set_path(atts[4], ".7.8"); }},
      {"it comes back", [&] { move(atts[4], b, a); }},
      {"and changes its path back", [&] { set_path(atts[4], ""); }},
      {"the one gone comes back at the end",
       [&] {
         atts[0]->next = nullptr;
         AttributeRecord* last = a->atts;
         while (last->next) last = last->next;
         last->next = atts[0];
         AttIndexLinked(a, atts[0]);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    expect_found(a);
    expect_found(b);
    EXPECT_FALSE(AttIndexHolds(b, atts[1]));
  }
  // A place written by hand.
  std::swap(atts[2]->copy_index_place, atts[3]->copy_index_place);
  EXPECT_NE(ModelIndexesCheck(window), "");
  ModelIndexesRebuild(window);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  expect_found(a);
}

// A record just linked waits for its path before the index files it by its hash (a new copy
// is given its path right after): whatever comes first, a lookup, another change of the
// list, a path or an item, or the path itself, every record is found as the walk finds it.
TEST_F(ModelIndexes, ARecordJustLinkedIsFoundWhateverComesBeforeItsPath) {
  struct Case {
    const char* label;
    std::function<void(EntityRecord*, AttributeRecord*)> next;
  } cases[] = {
      {"looked up by the empty path", [](EntityRecord*, AttributeRecord*) {}},
      {"given its path", [](EntityRecord*, AttributeRecord* x) { SetPath(x, ".7"); }},
      {"given a path of no short form",
       [](EntityRecord*, AttributeRecord* x) { SetPath(x, "x7"); }},
      {"another record given a path",
       [](EntityRecord* e, AttributeRecord*) { SetPath(EntFirstAtt(e), ".8"); }},
      {"another record linked, then the first given its path",
       [](EntityRecord* e, AttributeRecord* x) {
         Linked(e, "n2");
         SetPath(x, ".7");
       }},
      {"another record linked and given its path",
       [](EntityRecord* e, AttributeRecord*) { SetPath(Linked(e, "n2"), ".7"); }},
      {"unlinked", [](EntityRecord* e, AttributeRecord* x) { EntUnlinkAtt(e, x); }},
      {"another record deleted",
       [](EntityRecord* e, AttributeRecord*) {
         AttributeRecord* first = EntFirstAtt(e);
         EntUnlinkAtt(e, first);
         AttDelete(e, first);
       }},
      {"given another name item",
       [](EntityRecord* e, AttributeRecord* x) {
         AttNameDictItem* item = AttNameDictItemNew(e->id, "n1b", KEY_NON_KEY);
         AttNameDictRelease(e->id, x->name_item);
         x->name_item = item;
         ++item->use_count;
         AttIndexItemChanged(e, x);
       }},
      {"the list sorted", [](EntityRecord* e, AttributeRecord*) { EntSortAttributes(e, 1, true); }},
      {"the index grown by more records",
       [](EntityRecord* e, AttributeRecord* x) {
         for (int i = 0; i < 60; ++i) Linked(e, ("g" + std::to_string(i)).c_str());
         SetPath(x, ".7");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* e = Entity(c.label);
    for (const char* name : {"k1", "k2", "k3"}) Att(e, name, KEY_NON_KEY);
    AttributeRecord* found = nullptr;
    ASSERT_EQ(EntFindCopyIndexed(e, EntFirstAtt(e)->name_item, "", &found), CopyLookup::One);
    AttributeRecord* x = Linked(e, "n1");
    c.next(e, x);
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      AttributeRecord* first = EntFirstAtt(e);
      while (first->name_item != a->name_item || Path(first) != Path(a)) first = first->next;
      CopyLookup answer = EntFindCopyIndexed(e, a->name_item, Path(a), &found);
      EXPECT_NE(answer, CopyLookup::None) << Name(a);
      if (answer == CopyLookup::One) {
        EXPECT_EQ(found, first) << Name(a);
      }
      EXPECT_TRUE(AttIndexHolds(e, a)) << Name(a);
    }
    if (!AttIndexHolds(e, x)) {
      EXPECT_EQ(EntFindCopyIndexed(e, x->name_item, Path(x), &found), CopyLookup::None);
      AttDelete(e, x);
    }
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
}

// A migration step takes the logical position of every attribute of each entity it passes;
// once all of an entity's stand at -1 they are not written again until one is given a
// position, and a position given behind the model code's back is reported by the check.
TEST_F(ModelIndexes, PositionsTakenByAMigrationStayTakenUntilOneIsGiven) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "a_id");
  Att(b, "b_id");
  Att(c, "c_id");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  auto expect_unplaced = [&](EntityRecord* e) {
    for (AttributeRecord* x = EntFirstAtt(e); x; x = x->next)
      EXPECT_EQ(x->logical_pos, -1) << AttNameRef(x);
    EXPECT_EQ(ModelIndexesCheck(window), "");
  };
  EntMigrateKeys(a, nullptr);
  expect_unplaced(b);
  expect_unplaced(c);

  // A position given through the model code, by each of its ways, is taken again.
  AttributeRecord* x = Find(c, "a_id");
  ASSERT_NE(x, nullptr);
  std::function<void()> give[] = {
      [&] { AttSetPosition(x, 1, 3); },
      [&] { EntSortAttributes(c, 1, true); },
      [&] { kvoSetEAProperty(window, c, x, 5, 2); },
      [&] { AttIndexSetPosition(x, 1); },
  };
  for (auto& one : give) {
    one();
    EXPECT_NE(x->logical_pos, -1);
    EXPECT_EQ(ModelIndexesCheck(window), "");
    EntMigrateKeys(a, nullptr);
    expect_unplaced(c);
  }

  x->logical_pos = 5;  // behind the model code's back
  EXPECT_NE(ModelIndexesCheck(window), "");
  ModelIndexesRebuild(window);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  EntMigrateKeys(a, nullptr);
  expect_unplaced(c);
}

// A reset of every position writes only the attributes given one since the last, while
// they are few, and all of them once more are: either way every attribute stands at -1.
TEST_F(ModelIndexes, EveryPlacedAttributeIsTakenAgainHoweverMany) {
  EntityRecord* e = Entity("E");
  std::vector<AttributeRecord*> atts;
  for (int i = 0; i < 16; ++i) atts.push_back(Att(e, ("c" + std::to_string(i)).c_str()));
  for (size_t placed : {0u, 1u, 4u, 5u, 8u, 12u, 13u, 16u}) {
    SCOPED_TRACE(placed);
    AttIndexSetAllLogicalPositions(e, -1);
    for (size_t i = 0; i < placed; ++i) AttIndexSetPosition(atts[i], static_cast<int16_t>(i + 1));
    EXPECT_EQ(ModelIndexesCheck(window), "");
    AttIndexSetAllLogicalPositions(e, -1);
    for (AttributeRecord* a : atts) EXPECT_EQ(a->logical_pos, -1) << AttNameRef(a);
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
}

// The index keeps each record's name item, so that a lookup reads no record: an item
// changed through the model code is followed, one changed behind its back is reported.
TEST_F(ModelIndexes, CopyIndexKeepsTheNameItemOfEachRecord) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "a_id");
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  AttributeRecord* copy = Find(b, "a_id");
  ASSERT_NE(copy, nullptr);
  AttNameDictItem* old_item = copy->name_item;
  AttributeRecord* found = nullptr;
  ASSERT_EQ(EntFindCopyIndexed(b, old_item, copy->path, &found), CopyLookup::One);
  EXPECT_EQ(found, copy);

  AttNameDictItem* fresh = AttNameDictItemNew(b->id, "", 0);
  copy->name_item = fresh;
  EXPECT_NE(ModelIndexesCheck(window), "");
  AttIndexItemChanged(b, copy);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  EXPECT_EQ(EntFindCopyIndexed(b, old_item, Rid(ab), &found), CopyLookup::None);
  EXPECT_EQ(EntFindCopyIndexed(b, fresh, Rid(ab), &found), CopyLookup::One);
  EXPECT_EQ(found, copy);
  copy->name_item = old_item;  // the stray item goes with the dictionary
  AttIndexItemChanged(b, copy);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// A path's hash grows with its steps, so that a walk hashes each step once: every path
// hashes alike whether hashed whole or step by step.
TEST_F(ModelIndexes, PathsHashAlikeWholeOrStepByStep) {
  struct Case {
    const char* shorter;
    const char* step;
  } cases[] = {{"", ".12"}, {".12", ".15"}, {".12.15", ".2000"}, {"", ""}, {".1.2.3", ".4"}};
  for (const Case& c : cases) {
    std::string whole = std::string(c.shorter) + c.step;
    EXPECT_EQ(AttPathHashExtend(AttPathHash(c.shorter), c.step), AttPathHash(whole)) << whole;
  }
  EXPECT_NE(AttPathHash(".12.15"), AttPathHash(".15.12"));
  EXPECT_NE(AttPathHash(".1"), AttPathHash(""));
}

// The short form the copy index keeps of a path tells two paths apart exactly as their
// texts do: a leading zero, a missing dot, an id of ten digits or a path too long for the
// form leaves it without one, and a form grown step by step is the form of the whole text.
TEST_F(ModelIndexes, PathFormsAreEqualExactlyWhenTheirTextsAre) {
  std::string long_plain;
  for (int i = 0; i < 16; ++i) long_plain += ".1000000";
  struct Case {
    std::string text;
    bool has_form;
  } cases[] = {
      {"", true},
      {".0", true},
      {".1", true},
      {".12", true},
      {".12.15", true},
      {".15.12", true},
      {".1.215", true},
      {".12.1.5", true},
      {".123456789", true},
      {".128", true},
      {".00", false},
      {".012", false},
      {".1234567890", false},
      {".-5", false},
      {"12", false},
      {".", false},
      {".1.", false},
      {".1..2", false},
      {".a", false},
      {long_plain, false},
      // Steps with eight characters or more after them, read a word at a time.
      {".1.2.3.4.5.6.7.8.9", true},
      {".12345678.1", true},
      {".1234567.12345678", true},
      {".123456789.123456", true},
      {".12.15.2000.7.123456789.1", true},
      {".012.12345678", false},
      {".1234567890.12345", false},
      {".12x45678.1", false},
      {".1.2345678901234", false},
      {"..12345678", false},
  };
  for (const Case& a : cases) {
    PathKey form = PathKey::of(a.text);
    EXPECT_EQ(form.known(), a.has_form) << a.text;
    for (const Case& b : cases) {
      PathKey other = PathKey::of(b.text);
      bool equal = a.text == b.text;
      if (form.known() && other.known()) {
        EXPECT_EQ(form.same(other), equal) << a.text << " " << b.text;
      }
      if (form.known() != other.known()) {
        EXPECT_FALSE(equal) << a.text << " " << b.text;
      }
    }
  }
  // Step by step: the walks' ids.
  struct Steps {
    std::vector<int64_t> ids;
    std::string text;
  } steps[] = {{{12, 15}, ".12.15"},
               {{0, 128, 20000}, ".0.128.20000"},
               {{-5}, ".-5"},
               {{1234567890}, ".1234567890"},
               {{12, 15, 2000, 7, 123456789, 1}, ".12.15.2000.7.123456789.1"},
               {{12345678, 1}, ".12345678.1"},
               {{0, 99999999, 5, 0}, ".0.99999999.5.0"},
               {std::vector<int64_t>(16, 1000000), long_plain}};
  for (const Steps& st : steps) {
    PathKey grown;
    for (int64_t id : st.ids) grown.push(id);
    PathKey whole = PathKey::of(st.text);
    EXPECT_EQ(grown.known(), whole.known()) << st.text;
    if (whole.known()) {
      EXPECT_TRUE(grown.same(whole)) << st.text;
    }
  }

  // Through the index: an attribute of each path is found by its own path only, whichever
  // way the two paths are compared.
  EntityRecord* e = Entity("E");
  std::vector<AttributeRecord*> atts;
  for (const Case& c : cases) {
    AttributeRecord* a = Att(e, ("p" + std::to_string(atts.size())).c_str());
    mem_free(a->path);
    a->path = kvostr_dup(c.text.c_str());
    AttIndexPathChanged(a);
    atts.push_back(a);
  }
  EXPECT_EQ(ModelIndexesCheck(window), "");
  for (size_t i = 0; i < atts.size(); ++i)
    for (const Case& c : cases) {
      AttributeRecord* found = nullptr;
      CopyLookup answer = EntFindCopyIndexed(e, atts[i]->name_item, c.text, &found);
      bool own = c.text == cases[i].text;
      EXPECT_EQ(answer, own ? CopyLookup::One : CopyLookup::None) << cases[i].text << " " << c.text;
      if (own) {
        EXPECT_EQ(found, atts[i]);
      }
    }
  for (AttributeRecord* a : atts) {
    mem_free(a->path);
    a->path = kvostr_dup("");
    AttIndexPathChanged(a);
  }
}

// Asked of the entity the caller names, the index gives a record's forms only where that
// entity's index holds the record: another entity's index, whose entry at the same place holds
// a record of its own with another path, gives none (a walk then reads the path's text).
TEST_F(ModelIndexes, AnEntitysIndexGivesFormsOnlyForItsOwnRecords) {
  EntityRecord* e = Entity("E");
  EntityRecord* f = Entity("F");
  AttributeRecord* in_e = Att(e, "a");
  AttributeRecord* in_f = Att(f, "b");
  const struct {
    AttributeRecord* att;
    const char* path;
  } paths[] = {{in_e, ".12.15"}, {in_f, ".300"}};
  for (const auto& p : paths) {
    mem_free(p.att->path);
    p.att->path = kvostr_dup(p.path);
    AttIndexPathChanged(p.att);
  }
  AttIndexHolds(e, in_e);  // both indexes built, each record at the first place of its own
  AttIndexHolds(f, in_f);
  ASSERT_EQ(in_e->copy_index_place, in_f->copy_index_place);
  struct Case {
    const char* label;
    EntityRecord* entity;
    AttributeRecord* att;
    const char* forms_of;  // null: no forms
  } cases[] = {
      {"its own entity", e, in_e, ".12.15"},
      {"the other's own entity", f, in_f, ".300"},
      {"an entity whose index holds another record at its place", f, in_e, nullptr},
      {"the same, the other way", e, in_f, nullptr},
      {"no entity", nullptr, in_e, nullptr},
  };
  for (const Case& c : cases) {
    uint64_t hash = 0;
    PathKey key;
    bool given = AttIndexPathForms(c.entity, c.att, &hash, &key);
    EXPECT_EQ(given, c.forms_of != nullptr) << c.label;
    if (!given || !c.forms_of) continue;
    EXPECT_EQ(hash, AttPathHash(c.forms_of)) << c.label;
    EXPECT_TRUE(key.same(PathKey::of(c.forms_of))) << c.label;
  }
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// The hash and short form the index filed for a record are those of its path, for every
// shape of path (a walk starting from the record takes them from there); a record no
// built index holds has none to give.
TEST_F(ModelIndexes, IndexGivesEachRecordTheFormsOfItsPath) {
  std::string fourteen;
  for (int i = 0; i < 14; ++i) fourteen += ".2097151";
  const std::string cases[] = {"",
                               ".0",
                               ".7",
                               ".12.15",
                               ".300.20000",
                               ".123456789",
                               ".012",
                               ".1234567890",
                               ".5.x.7",
                               fourteen,
                               fourteen + ".1",
                               fourteen + ".1.1",
                               fourteen + ".300"};
  EntityRecord* e = Entity("E");
  std::vector<AttributeRecord*> atts;
  for (const std::string& path : cases) {
    AttributeRecord* a = Att(e, ("p" + std::to_string(atts.size())).c_str());
    mem_free(a->path);
    a->path = kvostr_dup(path.c_str());
    AttIndexPathChanged(a);
    atts.push_back(a);
  }
  AttIndexHolds(e, atts[0]);  // the index is built
  EXPECT_EQ(ModelIndexesCheck(window), "");
  for (size_t i = 0; i < atts.size(); ++i) {
    uint64_t hash = 0;
    PathKey key;
    ASSERT_TRUE(AttIndexPathForms(atts[i], &hash, &key)) << cases[i];
    EXPECT_EQ(hash, AttPathHash(cases[i])) << cases[i];
    PathKey fresh = PathKey::of(cases[i]);
    EXPECT_EQ(key.known(), fresh.known()) << cases[i];
    if (key.known() && fresh.known()) {
      EXPECT_TRUE(key.same(fresh)) << cases[i];
    }
  }
  // Taken out of the list, a record is in no index; without a built index no record is.
  EntUnlinkAtt(e, atts[3]);
  uint64_t hash = 0;
  PathKey key;
  EXPECT_FALSE(AttIndexPathForms(atts[3], &hash, &key));
  AttDelete(e, atts[3]);
  AttIndexForget(e);
  EXPECT_FALSE(AttIndexPathForms(atts[0], &hash, &key));
  EXPECT_FALSE(AttIndexPathForms(nullptr, &hash, &key));
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    mem_free(a->path);
    a->path = kvostr_dup("");
    AttIndexPathChanged(a);
  }
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// A copy's parent key is found at the copy's path cut by the relationship's step, whatever
// the shape of the path: short ids and ids of several bytes in the short form, a path whose
// form is full or overflows only with the cut step, and paths without a form.
TEST_F(ModelIndexes, ParentKeyFoundAtTheCopysPathCutByItsStep) {
  std::string fourteen;
  for (int i = 0; i < 14; ++i) fourteen += ".2097151";
  const std::string cases[] = {"",       ".5",     ".300.20000",    ".123456789",     ".012",
                               ".5.x.7", fourteen, fourteen + ".1", fourteen + ".300"};
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "a_id");
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  AttributeRecord* key = Find(a, "a_id");
  AttributeRecord* copy = Find(b, "a_id");
  ASSERT_NE(copy, nullptr);
  auto set_path = [](AttributeRecord* x, const std::string& path) {
    mem_free(x->path);
    x->path = kvostr_dup(path.c_str());
    AttIndexPathChanged(x);
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    set_path(key, path);
    set_path(copy, path + Rid(ab));
    AttIndexHolds(b, copy);  // the copy's index is built, and gives its forms
    EXPECT_EQ(AttFindParentAtt(copy, ab), key);
    set_path(copy, path + ".9" + Rid(ab));
    EXPECT_EQ(AttFindParentAtt(copy, ab), nullptr);
    set_path(copy, path + "9" + Rid(ab).substr(1));
    EXPECT_EQ(AttFindParentAtt(copy, ab), nullptr);
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
  set_path(key, "");
  set_path(copy, Rid(ab));
  EXPECT_EQ(AttFindParentAtt(copy, ab), key);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// Every change that may end the copies' standing as migrated moves the count a walk
// compares before it trusts its last answer.
TEST_F(ModelIndexes, EveryChangeOfTheCopiesStateIsCounted) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "a_id");
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  struct Case {
    const char* label;
    std::function<void()> change;
  } cases[] = {
      {"copies lag", [&] { ModelCopiesLag(window); }},
      {"a relationship awaits its keys", [&] { ModelRelAwaitsMigration(window, ab); }},
      {"its keys migrated", [&] { ModelRelMigrated(window, ab); }},
      {"indexes rebuilt", [&] { ModelIndexesRebuild(window); }},
  };
  for (const Case& c : cases) {
    uint64_t before = ModelCopiesStateChanges();
    c.change();
    EXPECT_NE(ModelCopiesStateChanges(), before) << c.label;
  }
  uint64_t before = ModelCopiesStateChanges();
  EXPECT_FALSE(ModelCopiesInStep(window, nullptr));
  EXPECT_EQ(ModelCopiesStateChanges(), before);  // asking changes nothing
}

// A migration takes a list's keys once and trusts them to be there while no record has
// left a list since: every way out of a list moves the count, and making records does not.
TEST_F(ModelIndexes, EveryRecordLeavingAListIsCounted) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "a_id");
  Att(b, "b_id");
  AttributeRecord* note = Att(b, "b_note", KEY_NON_KEY);
  AttributeRecord* spare = Att(b, "b_spare", KEY_NON_KEY);
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  Rel(REL_NON_IDENTIFYING, b, c);
  struct Case {
    const char* label;
    bool counted;
    std::function<void()> change;
  } cases[] = {
      {"an attribute made", false, [&] { Att(c, "c_id"); }},
      {"copies migrated", false, [&] { Rel(REL_IDENTIFYING, c, Entity("D")); }},
      {"a rename", false, [&] { AttSetName(spare, "b_extra"); }},
      {"an unlink", true, [&] { EntUnlinkAtt(b, note); }},
      {"an unlink and a deletion", true,
       [&] {
         EntUnlinkAtt(b, spare);
         AttDelete(b, spare);
       }},
      {"a relationship's copies deleted with it", true,
       [&] { RelationshipDelete(window, ab, false); }},
      {"an entity deleted", true, [&] { EntityDelete(window, c, true); }},
      {"indexes forgotten", true, [&] { AttIndexForgetAll(); }},
  };
  for (const Case& k : cases) {
    uint64_t before = AttIndexRemovals();
    k.change();
    EXPECT_EQ(AttIndexRemovals() != before, k.counted) << k.label;
    EXPECT_EQ(ModelIndexesCheck(window), "") << k.label;
  }
  AttDeleteUnlinked(b, note);
}

// The check covers the property sets too: a value list changed in place behind its id
// summary is reported, and names read right again once the summary is renewed.
TEST_F(ModelIndexes, AValueListChangedBehindItsSummaryIsNoticed) {
  EntityRecord* a = Entity("A");
  AttributeRecord* id = Att(a, "a_id");
  AttributeRecord* note = Att(a, "a_note", KEY_NON_KEY);
  ColDom* set = AttGetOwnColDom(note);
  ASSERT_NE(set, nullptr);
  ASSERT_NE(set->values, nullptr);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  // The list's rows turned round in place, as code that sorts a table would.
  ModelIndexesSetStepCheck(nullptr, 0);
  int32_t n = uds_get_nslots(set->values);
  ASSERT_GE(n, 2);
  std::swap(set->values->slots[0], set->values->slots[n - 1]);
  EXPECT_NE(ModelIndexesCheck(window).find("id summary out of step"), std::string::npos);
  ColDomValuesIndex(set->values);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  EXPECT_STREQ(AttNameRef(note), "a_note");
  EXPECT_STREQ(AttNameRef(id), "a_id");
  ModelIndexesSetStepCheck(&report_index_problem, kStepCheckEntities);
}

// A new relationship's migration walks the copies the parent's other relationships hold
// only while they may lag behind: after a relationship left without its keys, or records
// linked by hand as a reader links them, every key walks them again and puts them right.
TEST_F(ModelIndexes, CopiesThatMayLagAreWalkedByEveryKey) {
  struct Case {
    const char* label;
    bool unmigrated;  // A->B made without migrating; else its copies lose their caches
  } cases[] = {{"a relationship left without its keys", true}, {"records linked by hand", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* a = Entity("A");
    EntityRecord* b = Entity("B");
    EntityRecord* d = Entity("D");
    AttributeRecord* id = Att(a, (std::string("a_id_") + c.label).c_str());
    AttributeRecord* no = Att(a, (std::string("a_no_") + c.label).c_str());
    RelationshipRecord* ab = c.unmigrated
                                 ? RelCreate(window, nullptr, REL_IDENTIFYING, a, b, false, true)
                                 : Rel(REL_IDENTIFYING, a, b);
    if (!c.unmigrated) {
      for (AttributeRecord* x = EntFirstAtt(b); x; x = x->next) {
        x->parent_att = nullptr;
        x->migrating_rel = nullptr;
      }
      ModelIndexesRebuild(window);
    }
    Rel(REL_NON_IDENTIFYING, a, d);
    for (AttributeRecord* key : {id, no}) {
      AttributeRecord* copy = nullptr;
      for (AttributeRecord* x = EntFirstAtt(b); x; x = x->next)
        if (x->name_item == key->name_item) copy = x;
      ASSERT_NE(copy, nullptr) << AttNameRef(key);
      EXPECT_EQ(copy->parent_att, key);
      EXPECT_EQ(copy->migrating_rel, ab);
      EXPECT_EQ(copy->path, Rid(ab));
    }
  }
}

TEST_F(ModelIndexes, AModelBuiltFromItsFirstEntityStandsAsMigrated) {
  // The first entity of a new model is linked before its window's indexes are first asked
  // for: a bare entity holds no copy, so the model still stands as migrated, and stays so
  // while relationships are made and their keys migrated.
  EntityRecord* a = Entity("A");
  EXPECT_TRUE(ModelCopiesInStep(window, nullptr));
  EntityRecord* b = Entity("B");
  Att(a, "a_id");
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  EXPECT_TRUE(ModelCopiesInStep(window, nullptr));
  EXPECT_TRUE(ModelCopiesInStep(window, ab));
  // A model whose records were linked by hand may hold copies of any state.
  ModelIndexesRebuild(window);
  EXPECT_FALSE(ModelCopiesInStep(window, nullptr));
}

// Whether any entity's box overlaps r, by a walk of the list.
bool BoxesOverlapByWalk(HWND window, const RECT& r) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (e->box.left < r.right && r.left < e->box.right && e->box.top < r.bottom &&
        r.top < e->box.bottom)
      return true;
  return false;
}

// The first shown entity whose box holds a point, by a walk of the list.
EntityRecord* EntityAtPointByWalk(HWND window, int x, int y) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (!(e->flags & ENTF_HIDDEN) && x >= e->box.left && x < e->box.right && y >= e->box.top &&
        y < e->box.bottom)
      return e;
  return nullptr;
}

// The box index answers overlap queries as a walk of the list does while boxes are moved,
// sized, created between others and deleted; it is made only for models large enough.
TEST_F(ModelIndexes, BoxQueriesAnswerAsAWalkThroughMovesAndDeletions) {
  const RECT probes[] = {
      {0, 0, 100000, 5000},
      {150, 50, 260, 130},
      {900, 90, 910, 95},
      {-500, -500, -10, -10},
      {5000, 0, 5001, 1},
      {-100000, -100000, 100000, 100000},
      {300, 300, 300, 900},  // no area: free
      // Long rows of cells: a box met only past the first cells looked up, and none.
      {-20000, 105, 210, 110},
      {-20000, 150, 30000, 160},
      {-30000, 4090, -29000, 4100},
  };
  auto expect_as_walk = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const RECT& r : probes) {
      EXPECT_EQ(ModelIndexBoxesOverlap(window, r), BoxesOverlapByWalk(window, r));
      // The point queries at a probe's corners and inside it, edges included.
      for (POINT p : {POINT{r.left, r.top}, POINT{r.right, r.bottom}, POINT{r.right - 1, r.top},
                      POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}})
        EXPECT_EQ(EntFindAtPoint(window, p.x, p.y), EntityAtPointByWalk(window, p.x, p.y))
            << p.x << "," << p.y;
    }
    CheckIndexes();
  };
  std::vector<EntityRecord*> made;
  for (int i = 0; i < 300; ++i) made.push_back(Entity(("B" + std::to_string(i)).c_str()));
  expect_as_walk("created");
  kvoMoveEntity(window, made[5], 150, 60);
  kvoMoveEntity(window, made[6], -400, -400);
  kvoMoveEntity(window, made[7], 880, 80);
  expect_as_walk("moved");
  Att(made[7], "a_long_attribute_name_that_widens_its_box");
  EntRecalcBox(window, nullptr, made[7]);
  expect_as_walk("sized");
  EntityRecord* between = EntCreateBetween(window, ENT_INDEPENDENT, made[5]->box, made[7]->box);
  ASSERT_NE(between, nullptr);
  expect_as_walk("created between two");
  EntityDelete(window, made[5], true);
  EntityDelete(window, made[6], true);
  expect_as_walk("deleted");
  // A box moved by hand is noticed once it is reported.
  made[8]->box = RECT{-450, -450, -300, -300};
  ModelIndexEntityBoxChanged(made[8]);
  expect_as_walk("moved by hand and reported");
  made[9]->box = RECT{-460, -460, -440, -440};
  EXPECT_NE(ModelIndexesCheck(window), "") << "a box moved without a report";
  ModelIndexEntityBoxChanged(made[9]);
  expect_as_walk("reported late");
}

// Boxes crowded into a few rows of cells and moved out again in a scrambled order: the
// cells come and go many times over, next to each other and in each other's place.
TEST_F(ModelIndexes, BoxQueriesAnswerAsAWalkWhileCellsComeAndGo) {
  std::vector<EntityRecord*> made;
  for (int i = 0; i < 300; ++i) made.push_back(Entity(("C" + std::to_string(i)).c_str()));
  uint32_t state = 12345;
  auto next = [&](uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return static_cast<LONG>((state >> 8) % bound);
  };
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    for (int k = 0; k < 150; ++k) {
      EntityRecord* e = made[static_cast<size_t>(next(300))];
      // Even rounds crowd boxes into a band of rows; odd ones scatter them far apart.
      LONG x = round % 2 ? next(400000) - 200000 : next(8000);
      LONG y = round % 2 ? next(400000) - 200000 : next(700);
      LONG w = 20 + next(600), h = 20 + next(300);
      e->box = RECT{x, y, x + w, y + h};
      ModelIndexEntityBoxChanged(e);
    }
    for (int k = 0; k < 200; ++k) {
      LONG x = next(10000) - 1000, y = next(1000) - 100;
      RECT r{x, y, x + 1 + next(3000), y + 1 + next(200)};
      ASSERT_EQ(ModelIndexBoxesOverlap(window, r), BoxesOverlapByWalk(window, r))
          << r.left << "," << r.top;
    }
    // Points where boxes crowd (several hold one: the list's first answers) and where they
    // lie apart, with some boxes hidden, which a point passes through.
    for (int k = 0; k < 40; ++k) made[static_cast<size_t>(next(300))]->flags ^= ENTF_HIDDEN;
    // A box over more cells than the index files it in, under every point asked, alone
    // under most of them in the rounds that scatter the others.
    made[0]->box = RECT{-1500, -150, 9500, 950};
    made[0]->flags &= ~ENTF_HIDDEN;
    ModelIndexEntityBoxChanged(made[0]);
    for (int k = 0; k < 400; ++k) {
      LONG x = next(10000) - 1000, y = next(1000) - 100;
      bool walked = true;
      EntityRecord* at = ModelIndexEntityAtPoint(window, x, y, &walked);
      ASSERT_EQ(at, EntityAtPointByWalk(window, x, y)) << x << "," << y;
      // A point that one box holds, or none, is answered without a walk.
      if (!walked) continue;
      int holding = 0;
      for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
        if (!(e->flags & ENTF_HIDDEN) && x >= e->box.left && x < e->box.right && y >= e->box.top &&
            y < e->box.bottom)
          ++holding;
      EXPECT_GE(holding, 2) << x << "," << y;
    }
    CheckIndexes();
  }
}

}  // namespace
}  // namespace model_test
