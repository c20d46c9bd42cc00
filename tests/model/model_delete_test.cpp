#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define KVO_HAVE_LSAN 1
#endif

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "diagram/selection.h"
#include "foundation/memory.h"
#include "generated_model.h"
#include "model/att_copy_index.h"
#include "model/att_list_text.h"
#include "model/att_name_dict.h"
#include "model/att_rekey.h"
#include "model/key_migration.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model/relationship_access.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using Deletion = ModelTest;

TEST_F(Deletion, ManyToManyGetsAnAssociativeTable) {
  EntityRecord* a = Entity("Student");
  EntityRecord* b = Entity("Course");
  Att(a, "student_id");
  Att(b, "course_id");
  RelationshipRecord* m2m = Rel(REL_MANY_TO_MANY, a, b);
  EntityRecord* assoc = m2m->assoc_entity;
  ASSERT_NE(assoc, nullptr);
  EXPECT_EQ(assoc->kind, ENT_DEPENDENT);
  EXPECT_TRUE(assoc->flags & ENTF_HIDDEN);
  EXPECT_STREQ(assoc->table_name, "Student_Course");
  EXPECT_EQ(TableGetManyToMany(assoc), m2m);
  EXPECT_EQ(assoc->child_rel_count, 2);
  for (RelListNode* n = assoc->child_rels->first; n; n = n->next) {
    EXPECT_EQ(n->rel->kind, REL_IDENTIFYING);
    EXPECT_EQ(n->rel->assoc_entity, assoc);
  }
  EXPECT_EQ(AttCount(assoc), 2);
  EXPECT_FALSE(EntityIsLogical(assoc));
  EXPECT_EQ(RelCount(), 3);
  // A second transform does nothing.
  RelMToMCreateAssocTable(m2m, m2m);
  EXPECT_EQ(EntityCount(), 3);
}

TEST_F(Deletion, ManyToManyWithItsAssociationTakesTheTableAndItsKeys) {
  EntityRecord* a = Entity("Student");
  EntityRecord* b = Entity("Course");
  Att(a, "student_id");
  Att(b, "course_id");
  RelationshipRecord* m2m = Rel(REL_MANY_TO_MANY, a, b);
  ASSERT_NE(m2m->assoc_entity, nullptr);
  int items = DictCount();
  RelationshipDelete(window, m2m, true);
  EXPECT_EQ(EntityCount(), 2);
  EXPECT_EQ(RelCount(), 0);
  EXPECT_EQ(a->parent_rel_count, 0);
  EXPECT_EQ(b->parent_rel_count, 0);
  EXPECT_EQ(DictCount(), items);
  EXPECT_EQ(AttCount(a), 1);
  EXPECT_EQ(AttCount(b), 1);
}

TEST_F(Deletion, ManyToManyWithoutItsAssociationLeavesTheTableUnlinked) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  RelationshipRecord* m2m = Rel(REL_MANY_TO_MANY, a, b);
  EntityRecord* assoc = m2m->assoc_entity;
  RelationshipDelete(window, m2m, false);
  EXPECT_EQ(EntityCount(), 3);
  EXPECT_EQ(TableGetManyToMany(assoc), nullptr);
  EXPECT_EQ(RelCount(), 2);
}

TEST_F(Deletion, DeletingOneEndOfAManyToManyTakesTheRest) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "a_id");
  Att(b, "b_id");
  Rel(REL_MANY_TO_MANY, a, b);
  EntityDelete(window, a, true);
  EXPECT_EQ(EntityCount(), 1);
  EXPECT_EQ(DiagramFirstEntity(window), b);
  EXPECT_EQ(RelCount(), 0);
  EXPECT_EQ(b->parent_rel_count, 0);
  EXPECT_EQ(DictCount(), 1);
}

TEST_F(Deletion, DeletingTheAssociativeTableWithoutItsRelationshipKeepsTheRelationship) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  RelationshipRecord* m2m = Rel(REL_MANY_TO_MANY, a, b);
  EntityDelete(window, m2m->assoc_entity, false);
  EXPECT_EQ(m2m->assoc_entity, nullptr);
  EXPECT_EQ(RelCount(), 1);
  EXPECT_EQ(EntityCount(), 2);
}

// A table's deletion takes its many-to-many relationship with the associative table, the
// subtype symbol below it with its links, and its other relationships, whichever the
// nested deletions reach first.
TEST_F(Deletion, DeletingATableTakesItsSymbolAndItsAssociativeTable) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "a_id");
  Att(b, "b_id");
  Rel(REL_IDENTIFYING, a, c);
  Rel(REL_MANY_TO_MANY, a, b);
  EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
  Rel(REL_SUBTYPE, a, symbol);
  EntityRecord* subs[] = {Entity("T0"), Entity("T1")};
  for (EntityRecord* sub : subs) Rel(REL_SUBTYPE, symbol, sub);
  Rel(REL_NON_IDENTIFYING, b, c);
  EntityDelete(window, a, true);
  EXPECT_EQ(EntFindPrev(window, symbol), nullptr);
  EXPECT_EQ(EntityCount(), 4);  // B, C and the two subtypes
  EXPECT_EQ(RelCount(), 1);     // B to C
  EXPECT_EQ(c->kind, ENT_INDEPENDENT);
  EXPECT_EQ(Describe(c),
            std::vector<std::string>({"b_id " + Rid(c->child_rels->first->rel) + " 100"}));
  for (EntityRecord* sub : subs) {
    EXPECT_EQ(sub->kind, ENT_INDEPENDENT);
    EXPECT_EQ(AttCount(sub), 0);
  }
  EXPECT_EQ(b->parent_rel_count, 1);
}

// Deletions nest three deep here: the table's many-to-many takes the associative table,
// whose subtype link takes the symbol below it, whose links go with it. Each level's list of
// relationships is its own: one level's taking must not disturb the one above it.
TEST_F(Deletion, NestedDeletionsEachFinishTheirOwnList) {
  struct Case {
    const char* title;
    bool delete_left;  // the left end of the many-to-many, else the right one
    int subtypes;
  } cases[] = {
      {"left end, one subtype", true, 1},
      {"left end, three subtypes", true, 3},
      {"right end, two subtypes", false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EntityRecord* left = Entity("L");
    EntityRecord* right = Entity("R");
    EntityRecord* other = Entity("O");
    Att(left, "l_id");
    Att(right, "r_id");
    RelationshipRecord* m2m = Rel(REL_MANY_TO_MANY, left, right);
    EntityRecord* assoc = m2m->assoc_entity;
    ASSERT_NE(assoc, nullptr);
    EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
    Rel(REL_SUBTYPE, assoc, symbol);
    std::vector<EntityRecord*> subs;
    for (int i = 0; i < c.subtypes; ++i) {
      subs.push_back(Entity(("T" + std::to_string(i)).c_str()));
      Rel(REL_SUBTYPE, symbol, subs.back());
      EXPECT_EQ(AttCount(subs.back()), 2);  // the associative table's key
    }
    EntityRecord* kept = c.delete_left ? right : left;
    Rel(REL_NON_IDENTIFYING, kept, other);
    EntityDelete(window, c.delete_left ? left : right, true);
    EXPECT_EQ(EntFindPrev(window, assoc), nullptr);
    EXPECT_EQ(EntFindPrev(window, symbol), nullptr);
    EXPECT_EQ(EntityCount(), 2 + c.subtypes);  // the kept end, O and the subtypes
    EXPECT_EQ(RelCount(), 1);                  // the kept end to O
    EXPECT_EQ(kept->parent_rel_count, 1);
    EXPECT_EQ(AttCount(other), 1);
    for (EntityRecord* sub : subs) {
      EXPECT_EQ(sub->kind, ENT_INDEPENDENT);
      EXPECT_EQ(AttCount(sub), 0);
    }
    EXPECT_EQ(GetWindowProp(window, WP_DELETION_GUARD), 0);
    EXPECT_EQ(ModelIndexesCheck(window), "");
    ModelDeleteAllEntities(window);
  }
}

// A relationship made where a deleted one stood is a relationship like any other to the
// deletions after it.
TEST_F(Deletion, RelationshipMadeAfterADeletionIsDeletedWithItsTable) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "a_id");
  for (int round = 0; round < 3; ++round) {
    RelationshipRecord* first = Rel(REL_IDENTIFYING, a, b);
    RelationshipDelete(window, first, true);
    Rel(REL_IDENTIFYING, a, b);
    Rel(REL_NON_IDENTIFYING, b, a);
  }
  EXPECT_EQ(RelCount(), 6);
  EntityDelete(window, b, true);
  EXPECT_EQ(RelCount(), 0);
  EXPECT_EQ(a->parent_rel_count, 0);
  EXPECT_EQ(a->child_rel_count, 0);
  EXPECT_EQ(Describe(a), std::vector<std::string>({"a_id - 0"}));
}

// A key's deletion follows its copies down, through a foreign key where that is a key of
// its table (only keys migrate on), to every level below it.
TEST_F(Deletion, KeyDeletionFollowsForeignKeysThatAreKeys) {
  for (bool promote : {false, true}) {
    SCOPED_TRACE(promote ? "a foreign key promoted to the key" : "a non-key foreign key");
    EntityRecord* a = Entity("A");
    EntityRecord* b = Entity("B");
    EntityRecord* d = Entity("D");
    EntityRecord* f = Entity("F");
    Att(a, "id");
    Att(a, "a_no");
    Rel(REL_IDENTIFYING, b, d);
    Rel(REL_IDENTIFYING, d, f);
    Rel(REL_NON_IDENTIFYING, a, b);
    if (promote) AttPromoteToKey(b, Find(b, "id"));
    for (EntityRecord* below : {d, f}) EXPECT_EQ(Find(below, "id") != nullptr, promote);
    EntUpdateAttsFromText(a, "a_no", "");
    for (EntityRecord* e : {b, d, f}) EXPECT_EQ(Find(e, "id"), nullptr);
    EXPECT_NE(Find(b, "a_no"), nullptr);
    EXPECT_EQ(Describe(a), std::vector<std::string>({"a_no - 0"}));
    ModelDeleteAllEntities(window);
  }
}

// A relationship's deletion takes the copies that came along it, in its child and below,
// and leaves every other record; a child holding no copy along it (its parent has no key,
// or the keys went before) keeps its list and the tables below keep theirs.
TEST_F(Deletion, RelationshipDeletionTakesOnlyTheCopiesAlongIt) {
  struct Case {
    const char* name;
    const char* deleted;  // "AB", "XB" or "BC"
    bool clear_a_first;   // A's keys deleted before the relationship
    bool promote;         // B's foreign key from X made one of its keys
    std::vector<std::string> b;
    std::vector<std::string> c;
  };
  const Case cases[] = {
      {"identifying parent with keys", "AB", false, false, {"b_no", "x_id"}, {"b_no"}},
      {"identifying parent whose keys went before", "AB", true, false, {"b_no", "x_id"}, {"b_no"}},
      {"non-identifying parent", "XB", false, false, {"a_id", "b_no"}, {"a_id", "b_no"}},
      {"non-identifying parent of a promoted key",
       "XB",
       false,
       true,
       {"a_id", "b_no"},
       {"a_id", "b_no"}},
      {"child below the tree", "BC", false, false, {"a_id", "b_no", "x_id"}, {}},
      {"child below a parent whose keys went", "BC", true, false, {"b_no", "x_id"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord* a = Entity("A");
    EntityRecord* x = Entity("X");
    EntityRecord* b = Entity("B");
    EntityRecord* below = Entity("C");
    Att(a, "a_id");
    Att(x, "x_id");
    Att(b, "b_no");
    Att(below, "c_name", KEY_NON_KEY);
    RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
    RelationshipRecord* xb = Rel(REL_NON_IDENTIFYING, x, b);
    RelationshipRecord* bc = Rel(REL_IDENTIFYING, b, below);
    ASSERT_NE(Find(below, "a_id"), nullptr);
    if (c.promote) {
      AttPromoteToKey(b, Find(b, "x_id"));
      ASSERT_NE(Find(below, "x_id"), nullptr);
    }
    if (c.clear_a_first) {
      EntUpdateAttsFromText(a, "", "");
      CheckIndexes();
    }
    std::string which = c.deleted;
    RelationshipDelete(window, which == "AB" ? ab : which == "XB" ? xb : bc, true);
    CheckIndexes();
    auto names = [](const EntityRecord* e) {
      std::vector<std::string> out;
      for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next)
        if (Name(att) != "c_name") out.push_back(Name(att));
      std::sort(out.begin(), out.end());
      return out;
    };
    EXPECT_EQ(names(b), c.b);
    EXPECT_EQ(names(below), c.c);
    EXPECT_NE(Find(below, "c_name"), nullptr);
    EXPECT_NE(Find(x, "x_id"), nullptr);
    ModelDeleteAllEntities(window);
  }
}

// An entity's attributes as their names and paths in list order: all of them, or only those
// whose paths take none of the relationships through.
std::vector<std::string> NamesAndPaths(const EntityRecord* e, const std::vector<int32_t>& through,
                                       bool all) {
  auto steps_through = [&](const AttributeRecord* att) {
    std::string path = std::string(att->path ? att->path : "") + ".";
    for (int32_t id : through)
      if (path.find("." + std::to_string(id) + ".") != std::string::npos) return true;
    return false;
  };
  std::vector<std::string> out;
  for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next)
    if (all || !steps_through(att)) {
      const char* name = AttNameRef(att);
      out.push_back(std::string(name ? name : "") + " " + (att->path ? att->path : ""));
    }
  return out;
}

// A table deleted in the middle of the tree takes every copy that came down through it (of
// its own keys, of its parents' keys and of a foreign key promoted to its key) from every
// table below it, and only those: the tables below keep the copies that reached them along
// other relationships, the same parent's key among them.
TEST_F(Deletion, DeletedTableTakesTheCopiesThatCameThroughItAlone) {
  struct Case {
    const char* name;
    bool promote;      // X's foreign key from Q made one of its keys
    bool second_path;  // C a child of A as well as of X
  };
  const Case cases[] = {
      {"one way down", false, false},
      {"a promoted foreign key", true, false},
      {"the parent's key reached another way too", false, true},
      {"both", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord* a = Entity("A");
    EntityRecord* q = Entity("Q");
    EntityRecord* x = Entity("X");
    EntityRecord* child = Entity("C");
    EntityRecord* below = Entity("D");
    Att(a, "a_id");
    Att(q, "q_id");
    Att(x, "x_no");
    Att(child, "c_no");
    Att(below, "d_no");
    std::vector<int32_t> through = {Rel(REL_IDENTIFYING, a, x)->id,
                                    Rel(REL_NON_IDENTIFYING, q, x)->id};
    if (c.promote) AttPromoteToKey(x, Find(x, "q_id"));
    through.push_back(Rel(REL_IDENTIFYING, x, child)->id);
    if (c.second_path) Rel(REL_IDENTIFYING, a, child);
    Rel(REL_IDENTIFYING, child, below);
    through.push_back(Rel(REL_NON_IDENTIFYING, x, below)->id);
    CheckIndexes();
    // Each attribute as its name and path, and the ones whose path takes none of X's
    // relationships.
    auto list = [&](const EntityRecord* e, bool all) { return NamesAndPaths(e, through, all); };
    std::vector<std::string> child_kept = list(child, false);
    std::vector<std::string> below_kept = list(below, false);
    ASSERT_NE(list(child, true), child_kept);  // some copies came through X
    ASSERT_NE(list(below, true), below_kept);
    EntityDelete(window, x, true);
    CheckIndexes();
    EXPECT_EQ(list(child, true), child_kept);
    EXPECT_EQ(list(below, true), below_kept);
    EXPECT_EQ(Describe(a), std::vector<std::string>({"a_id - 0"}));
    EXPECT_EQ(Describe(q), std::vector<std::string>({"q_id - 0"}));
    ModelDeleteAllEntities(window);
  }
}

// The copies a deleted table's cascade finds in a table on its way down go after everything
// below that table, also where the walk comes back to it (or to the deleted table) through a
// relationship from below and takes other copies of its list first, and where the deleted
// table's keys went round a cycle of identifying relationships below it more than once: each
// table keeps exactly the copies whose paths take none of the deleted table's relationships.
TEST_F(Deletion, CopiesFoundOnTheWayDownGoAfterTheWalkComesBack) {
  struct Case {
    const char* label;
    bool back_to_a;    // a non-identifying relationship from B back to A
    bool back_to_top;  // one from C back to the deleted table
    // Top reaches A through a non-identifying relationship made last, whose copy of Top's
    // second key unifies with a key A owns, so that the walk goes on below A from it.
    bool unified;
    bool cycle;  // an identifying relationship from C back to A
  } cases[] = {
      {"back to a table on the way", true, false, false, false},
      {"back to the deleted table", false, true, false, false},
      {"back to a table on the way, a unified key", true, false, true, false},
      {"a cycle of identifying relationships below", false, false, false, true},
      {"a cycle below, and back to a table on the way", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* top = Entity("Top");
    EntityRecord* a = Entity("A");
    EntityRecord* b = Entity("B");
    EntityRecord* d = Entity("C");
    Att(top, "top_id");
    if (c.unified) Att(top, "top_no");
    Att(a, "a_id");
    if (c.unified) Att(a, "top_no");
    Att(b, "b_id");
    Att(d, "c_id");
    std::vector<int32_t> through;
    if (!c.unified) through.push_back(Rel(REL_IDENTIFYING, top, a)->id);
    Rel(REL_IDENTIFYING, a, b);
    if (c.back_to_a) Rel(REL_NON_IDENTIFYING, b, a);
    Rel(REL_IDENTIFYING, b, d);
    if (c.back_to_top) through.push_back(Rel(REL_NON_IDENTIFYING, d, top)->id);
    if (c.cycle) Rel(REL_IDENTIFYING, d, a);
    if (c.unified) through.push_back(Rel(REL_NON_IDENTIFYING, top, a)->id);
    auto list = [&](const EntityRecord* e, bool all) { return NamesAndPaths(e, through, all); };
    std::vector<std::vector<std::string>> kept;
    for (EntityRecord* e : {a, b, d}) {
      kept.push_back(list(e, false));
      EXPECT_NE(list(e, true), kept.back());  // some copies came through Top
    }
    EntityDelete(window, top, true);
    CheckIndexes();
    EXPECT_EQ(list(a, true), kept[0]);
    EXPECT_EQ(list(b, true), kept[1]);
    EXPECT_EQ(list(d, true), kept[2]);
    ModelDeleteAllEntities(window);
  }
}

// The walk of a table's first key alone leaves the tables below with the logical positions
// that the walks of all its keys leave them (it is the walk that takes them), whether the
// tables held positions before or not.
TEST_F(Deletion, FirstKeyAloneTakesThePositionsEveryKeyTakes) {
  for (bool placed : {false, true}) {
    SCOPED_TRACE(placed ? "positions given below" : "no positions below");
    auto migrate = [&](bool first_only) {
      EntityRecord* a = Entity("A");
      EntityRecord* b = Entity("B");
      EntityRecord* c = Entity("C");
      EntityRecord* d = Entity("D");
      Att(a, "a_id");
      Att(a, "a_no");
      Att(b, "b_no");
      Att(c, "c_no");
      Att(d, "d_no");
      Rel(REL_IDENTIFYING, a, b);
      Rel(REL_IDENTIFYING, b, c);
      Rel(REL_NON_IDENTIFYING, a, d);
      int16_t position = 0;
      if (placed)
        for (EntityRecord* e : {b, c, d})
          for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next)
            AttIndexSetPosition(att, position++);
      if (first_only)
        EntMigrateFirstKey(a);
      else
        EntMigrateKeys(a, nullptr);
      CheckIndexes();
      std::vector<std::string> out;
      for (EntityRecord* e : {a, b, c, d})
        for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next)
          out.push_back(Name(att) + " " + std::to_string(att->logical_pos));
      ModelDeleteAllEntities(window);
      return out;
    };
    EXPECT_EQ(migrate(true), migrate(false));
  }
}

// A deleted table whose keys were never migrated along a relationship: every key walks
// and places its copies before the cascade takes them, so that a child's own attribute of
// a second key's name, turned into a copy, goes with them, as it always did.
TEST_F(Deletion, KeysNeverMigratedAlongARelationshipAllWalkBeforeTheyGo) {
  EntityRecord* p = Entity("P");
  EntityRecord* c = Entity("C");
  Att(p, "p1");
  Att(p, "p2");
  Att(c, "c1");
  Att(c, "p2", KEY_NON_KEY);
  ASSERT_NE(RelCreate(window, nullptr, REL_NON_IDENTIFYING, p, c, false, true), nullptr);
  EntityDelete(window, p, true);
  std::vector<std::string> left;
  for (AttributeRecord* att = EntFirstAtt(c); att; att = att->next) left.push_back(Name(att));
  EXPECT_EQ(left, std::vector<std::string>{"c1"});
  CheckIndexes();
}

// Numbers the ids of a model's records in the order they were made, so that the same model
// made again (with ids counted on from the last) reads the same.
struct Ordinals {
  std::map<int32_t, int> entities, rels, names;
  explicit Ordinals(HWND window) {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) entities[e->id];
    for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) rels[r->id];
    AttNameDictItem* head = AttNameDictHead(window);
    for (AttNameDictItem* i = head->next; i != head; i = i->next) names[i->name_id];
    for (auto* ids : {&entities, &rels, &names}) {
      int n = 0;
      for (auto& [id, ordinal] : *ids) ordinal = n++;
    }
  }
  static std::string of(const std::map<int32_t, int>& ids, int32_t id) {
    auto it = ids.find(id);
    return it == ids.end() ? "?" + std::to_string(id) : std::to_string(it->second);
  }
  // A path with each step's relationship numbered.
  std::string path(const char* text) const {
    std::string out;
    std::string step;
    for (const char* p = text ? text : "";; ++p) {
      if (*p == '.' || !*p) {
        if (!step.empty()) out += "." + of(rels, std::stoi(step));
        step.clear();
        if (!*p) break;
      } else {
        step += *p;
      }
    }
    return out;
  }
};

// The whole model as text, one line per record: each entity's attributes in list order with
// their names, key kinds, paths, name items, parent copies (as entity and list position),
// role names and positions; the relationships; the dictionary.
std::vector<std::string> ModelLines(HWND window, const Ordinals& ids) {
  std::vector<std::string> out;
  auto where = [&](const AttributeRecord* parent) -> std::string {
    if (!parent) return "-";
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
      int position = 0;
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next, ++position)
        if (a == parent) return Ordinals::of(ids.entities, e->id) + ":" + std::to_string(position);
    }
    return "gone";
  };
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    out.push_back("E " + Ordinals::of(ids.entities, e->id) + " " + std::to_string(e->kind));
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      const char* name = AttNameRef(a);
      const AttNameDictItem* item = a->name_item;
      out.push_back(" " + std::string(name ? name : "") + " " + std::to_string(a->key_kind) + " " +
                    ids.path(a->path) + " " +
                    (item ? Ordinals::of(ids.names, item->name_id) + "/" +
                                Ordinals::of(ids.entities, item->owner_id)
                          : "-") +
                    " " + where(a->parent_att) + (AttIsRoleNamed(a) ? " role " : " - ") +
                    std::to_string(a->logical_pos) + " " + std::to_string(a->physical_pos));
    }
  }
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
    out.push_back("R " + Ordinals::of(ids.rels, r->id) + " " + std::to_string(r->kind) + " " +
                  (r->parent ? Ordinals::of(ids.entities, r->parent->id) : "-") + " " +
                  (r->child ? Ordinals::of(ids.entities, r->child->id) : "-"));
  AttNameDictItem* head = AttNameDictHead(window);
  for (AttNameDictItem* i = head->next; i != head; i = i->next)
    out.push_back("D " + Ordinals::of(ids.names, i->name_id) + " " + std::to_string(i->use_count));
  return out;
}

// A table's deletion from a model whose copies stand as migrated leaves them so, and the
// deletions after it take the walk of each table's first key alone: the model comes out of
// every deletion as it does where every key walks (the copies noted lagging before each). The
// models hold keys that reach a table two ways, foreign keys back up the tree, subtypes,
// associative tables and recursive relationships, with positions given below or not.
TEST_F(Deletion, DeletionsAfterOneLeftInStepEndAsWhereEveryKeyWalks) {
  struct Case {
    const char* label;
    // Builds the model; the tables to delete, in order.
    std::function<std::vector<EntityRecord*>()> build;
    bool placed;         // every attribute given a logical position before the deletions
    bool cycle = false;  // an identifying cycle: copies round it never stand as migrated
  };
  auto tree = [this]() {
    EntityRecord* a = Entity("A");
    EntityRecord* b = Entity("B");
    EntityRecord* c = Entity("C");
    EntityRecord* d = Entity("D");
    EntityRecord* e = Entity("E");
    EntityRecord* f = Entity("F");
    Att(a, "a_id");
    Att(a, "a_no");
    Att(b, "b_id");
    Att(c, "c_id");
    Att(d, "d_id");
    Att(e, "e_id");
    Att(f, "f_id");
    Att(f, "f_note", KEY_NON_KEY);
    Rel(REL_IDENTIFYING, a, b);
    Rel(REL_IDENTIFYING, a, c);
    Rel(REL_IDENTIFYING, b, d);
    Rel(REL_IDENTIFYING, c, d);  // a's keys reach d two ways
    Rel(REL_NON_IDENTIFYING, d, e, NULLS_NOT_ALLOWED);
    Rel(REL_NON_IDENTIFYING, b, f);
    Rel(REL_IDENTIFYING, f, e);
    Rel(REL_NON_IDENTIFYING, e, b);  // back up the tree
    return std::vector<EntityRecord*>{b, f, c, a};
  };
  auto kinds = [this]() {
    EntityRecord* s = Entity("S");
    EntityRecord* a = Entity("A");
    EntityRecord* b = Entity("B");
    EntityRecord* x = Entity("X");
    Att(s, "s_id");
    Att(a, "a_id");
    Att(b, "b_id");
    Att(x, "x_id");
    EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
    Rel(REL_SUBTYPE, s, symbol);
    EntityRecord* subs[] = {Entity("T0"), Entity("T1")};
    for (EntityRecord* sub : subs) Rel(REL_SUBTYPE, symbol, sub);
    Rel(REL_IDENTIFYING, subs[0], x);
    Rel(REL_MANY_TO_MANY, a, b);
    Rel(REL_NON_IDENTIFYING, a, a);  // recursive
    Rel(REL_IDENTIFYING, a, x);
    Rel(REL_NON_IDENTIFYING, x, s);
    return std::vector<EntityRecord*>{subs[0], b, s, a};
  };
  auto back_up = [this]() {
    EntityRecord* top = Entity("Top");
    EntityRecord* a = Entity("A");
    EntityRecord* b = Entity("B");
    EntityRecord* c = Entity("C");
    Att(top, "top_id");
    Att(a, "a_id");
    Att(b, "b_id");
    Att(c, "c_id");
    Rel(REL_IDENTIFYING, top, a);
    Rel(REL_IDENTIFYING, a, b);
    Rel(REL_NON_IDENTIFYING, b, a);  // back to a table on the way down
    Rel(REL_IDENTIFYING, b, c);
    Rel(REL_NON_IDENTIFYING, c, top);  // back to the top
    return std::vector<EntityRecord*>{top, c, a};
  };
  // Top above a cycle of identifying relationships A, B, C; with_z adds a table Z above B
  // whose key comes back round from C.
  auto cycle = [this](bool with_z, bool top_first) {
    return [this, with_z, top_first]() {
      EntityRecord* top = Entity("Top");
      EntityRecord* a = Entity("A");
      EntityRecord* b = Entity("B");
      EntityRecord* c = Entity("C");
      Att(top, "top_id");
      Att(a, "a_id");
      Att(b, "b_id");
      Att(c, "c_id");
      Rel(REL_IDENTIFYING, top, a);
      Rel(REL_IDENTIFYING, a, b);
      Rel(REL_IDENTIFYING, b, c);
      Rel(REL_IDENTIFYING, c, a);
      if (!with_z) return top_first ? std::vector<EntityRecord*>{top, b} : std::vector{b, top};
      EntityRecord* z = Entity("Z");
      Att(z, "z_id");
      Rel(REL_IDENTIFYING, z, b);
      Rel(REL_NON_IDENTIFYING, c, z);
      return std::vector<EntityRecord*>{top, z, a};
    };
  };
  auto generated = [this]() {
    GeneratedModel m = BuildGeneratedModel(window, 150, 300);
    std::vector<EntityRecord*> gone;
    for (size_t i = 0; i < m.tables.size(); i += 10) gone.push_back(m.tables[i]);
    return gone;
  };
  const Case cases[] = {
      {"a tree with foreign keys", tree, false},
      {"a tree with foreign keys, positions given", tree, true},
      {"subtypes, an associative table and a recursive relationship", kinds, false},
      {"subtypes, an associative table and a recursive relationship, positions given", kinds, true},
      {"relationships back up the tree", back_up, false},
      {"a generated model", generated, false},
      {"a generated model, positions given", generated, true},
      {"a table above an identifying cycle, then one on it", cycle(false, true), false, true},
      {"a table on an identifying cycle, then one above it", cycle(false, false), false, true},
      {"a cycle with a key coming back round", cycle(true, true), false, true},
      {"a cycle with a key coming back round, positions given", cycle(true, true), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto run = [&](bool every_key) {
      std::vector<EntityRecord*> gone = c.build();
      Ordinals ids(window);
      if (c.placed) {
        int16_t position = 0;
        for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
          for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next)
            AttIndexSetPosition(att, position++);
      }
      EXPECT_TRUE(KeyCopiesInStep(window, nullptr));  // as a model is built
      std::vector<std::vector<std::string>> states;
      for (EntityRecord* e : gone) {
        if (every_key) ModelCopiesLag(window);
        EntityDelete(window, e, true);
        if (!every_key && !c.cycle) {
          EXPECT_TRUE(KeyCopiesInStep(window, nullptr));
        }
        CheckIndexes();
        states.push_back(ModelLines(window, ids));
      }
      ModelDeleteAllEntities(window);
      return states;
    };
    std::vector<std::vector<std::string>> first_keys = run(false);
    std::vector<std::vector<std::string>> every_key = run(true);
    ASSERT_EQ(first_keys.size(), every_key.size());
    for (size_t i = 0; i < first_keys.size(); ++i)
      EXPECT_EQ(first_keys[i], every_key[i]) << "after deletion " << i;
  }
}

// Only a table's own deletion from a model whose copies stand as migrated leaves them so, and
// only until the next change: a deletion that began with the copies lagging or a relationship
// waiting for its keys, a relationship's deletion or a symbol's leave them lagging, and so does
// any change after.
TEST_F(Deletion, OnlyATablesDeletionFromAModelInStepLeavesItInStep) {
  struct Case {
    const char* label;
    std::function<void(EntityRecord* a, EntityRecord* b, EntityRecord* c)> before;
    std::function<void(EntityRecord* a, EntityRecord* b, EntityRecord* c)> step;
    bool in_step;
  };
  auto nothing = [](EntityRecord*, EntityRecord*, EntityRecord*) {};
  auto delete_b = [this](EntityRecord*, EntityRecord* b, EntityRecord*) {
    EntityDelete(window, b, true);
  };
  const Case cases[] = {
      {"a table deleted", nothing, delete_b, true},
      {"a table deleted from a model whose copies lag",
       [this](EntityRecord*, EntityRecord*, EntityRecord*) { ModelCopiesLag(window); }, delete_b,
       false},
      {"a table deleted while a relationship waits for its keys",
       [this](EntityRecord* a, EntityRecord*, EntityRecord* c) {
         RelCreate(window, nullptr, REL_NON_IDENTIFYING, a, c, false, true);
       },
       delete_b, false},
      {"a relationship deleted", nothing,
       [this](EntityRecord*, EntityRecord* b, EntityRecord*) {
         RelationshipDelete(window, b->child_rels->first->rel, true);
       },
       false},
      {"a key deleted after a table",
       [this](EntityRecord*, EntityRecord* b, EntityRecord*) { EntityDelete(window, b, true); },
       [this](EntityRecord* a, EntityRecord*, EntityRecord*) {
         kvoDeleteEA(window, a, Find(a, "a_no"));
       },
       false},
      {"a relationship made without its keys after a table",
       [this](EntityRecord*, EntityRecord* b, EntityRecord*) { EntityDelete(window, b, true); },
       [this](EntityRecord* a, EntityRecord*, EntityRecord* c) {
         RelCreate(window, nullptr, REL_NON_IDENTIFYING, a, c, false, true);
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    EntityRecord* a = Entity("A");
    EntityRecord* b = Entity("B");
    EntityRecord* c = Entity("C");
    Att(a, "a_id");
    Att(a, "a_no");
    Att(b, "b_id");
    Att(c, "c_id");
    Rel(REL_IDENTIFYING, a, b);
    Rel(REL_NON_IDENTIFYING, b, c);
    ASSERT_TRUE(KeyCopiesInStep(window, nullptr));
    k.before(a, b, c);
    k.step(a, b, c);
    EXPECT_EQ(KeyCopiesInStep(window, nullptr), k.in_step);
    CheckIndexes();
    ModelDeleteAllEntities(window);
  }
}

// After a deletion that left the copies in step, a relationship made without migrating its
// keys ends that: the next table's deletion walks every key, so that a child's own attribute
// of a second key's name, turned into a copy, goes with the others.
TEST_F(Deletion, RelationshipWaitingAfterADeletionMakesEveryKeyWalk) {
  EntityRecord* gone = Entity("Gone");
  EntityRecord* p = Entity("P");
  EntityRecord* c = Entity("C");
  Att(gone, "g1");
  Att(p, "p1");
  Att(p, "p2");
  Att(c, "c1");
  Att(c, "p2", KEY_NON_KEY);
  Rel(REL_IDENTIFYING, gone, p);
  EntityDelete(window, gone, true);
  ASSERT_TRUE(KeyCopiesInStep(window, nullptr));
  ASSERT_NE(RelCreate(window, nullptr, REL_NON_IDENTIFYING, p, c, false, true), nullptr);
  EntityDelete(window, p, true);
  std::vector<std::string> left;
  for (AttributeRecord* att = EntFirstAtt(c); att; att = att->next) left.push_back(Name(att));
  EXPECT_EQ(left, std::vector<std::string>{"c1"});
  CheckIndexes();
}

// While a deletion's copies stand in step, the indexes' check reads every key's copies a step
// below it: a copy missing its cache is reported.
TEST_F(Deletion, CopiesLeftInStepAreCheckedAgainstTheirKeys) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  EntityRecord* gone = Entity("Gone");
  Att(a, "a_id");
  Att(gone, "g_id");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_NON_IDENTIFYING, b, c);
  Rel(REL_IDENTIFYING, gone, b);
  ModelIndexesSetStepCheck(nullptr, 0);
  EntityDelete(window, gone, true);
  ASSERT_TRUE(KeyCopiesInStep(window, nullptr));
  EXPECT_EQ(ModelIndexesCheck(window), "");
  AttributeRecord* copy = Find(c, "a_id");
  ASSERT_NE(copy, nullptr);
  RelationshipRecord* rel = copy->migrating_rel;
  copy->migrating_rel = nullptr;
  EXPECT_NE(ModelIndexesCheck(window), "");
  copy->migrating_rel = rel;
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// Each key counts the copies that name it as their parent, and a deleted key leaves none
// of them naming it: copies below it (found through its entity and the entities below),
// and a record anywhere else that names it (found through the whole model when the count
// says such a record is left).
TEST_F(Deletion, DeletedKeysLeaveNoRecordNamingThem) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  EntityRecord* far = Entity("Far");
  AttributeRecord* id = Att(a, "id");
  AttributeRecord* other = Att(far, "far_id");
  AttributeRecord* c_no = Att(c, "c_no");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  AttributeRecord* in_b = Find(b, "id");
  AttributeRecord* in_c = Find(c, "id");
  ASSERT_NE(in_b, nullptr);
  ASSERT_NE(in_c, nullptr);
  AttGetFKParentAttAndRel(in_b, nullptr);
  AttGetFKParentAttAndRel(in_c, nullptr);
  ASSERT_EQ(in_b->parent_att, id);
  ASSERT_EQ(in_c->parent_att, in_b);
  EXPECT_EQ(id->heirs, 1);
  EXPECT_EQ(in_b->heirs, 1);
  EXPECT_EQ(AttHeirsCheck(window), "");

  struct Case {
    const char* label;
    EntityRecord* holder;
    AttributeRecord* key;  // deleted on its own, named by a record of Far first
  } cases[] = {{"a copy named by the copy below it and from outside", b, in_b},
               {"a key named only from outside", c, c_no}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    AttSetParentAtt(other, k.key);
    EXPECT_EQ(AttHeirsCheck(window), "");
    EntUnlinkAtt(k.holder, k.key);
    AttDelete(k.holder, k.key);
    EXPECT_EQ(other->parent_att, nullptr);
    for (EntityRecord* e : {a, b, c})
      for (AttributeRecord* x = EntFirstAtt(e); x; x = x->next)
        EXPECT_NE(x->parent_att, k.key) << AttNameRef(x);
    EXPECT_EQ(AttHeirsCheck(window), "");
  }
  EXPECT_EQ(id->heirs, 0);
  // A count below the records naming a key is what the check reports.
  other->parent_att = id;
  EXPECT_NE(AttHeirsCheck(window), "");
  other->parent_att = nullptr;
  EXPECT_EQ(AttHeirsCheck(window), "");
}

struct SubtypeModel {
  EntityRecord* super;
  EntityRecord* symbol;
  std::vector<EntityRecord*> subs;
  RelationshipRecord* up;
  std::vector<RelationshipRecord*> down;
};

TEST_F(Deletion, SubtypeSymbolGoesWithItsLastLink) {
  struct Case {
    const char* title;
    int subtypes;
    int delete_down;  // index of the link to delete; -1 deletes the supertype's link
    bool symbol_stays;
  } cases[] = {
      {"the only subtype link takes the symbol", 1, 0, false},
      {"one of two subtype links keeps the symbol", 2, 0, true},
      {"the supertype's link takes the symbol", 2, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    SubtypeModel m;
    m.super = Entity("S");
    Att(m.super, "s_id");
    m.symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
    m.up = Rel(REL_SUBTYPE, m.super, m.symbol);
    for (int i = 0; i < c.subtypes; ++i) {
      m.subs.push_back(Entity(("T" + std::to_string(i)).c_str()));
      m.down.push_back(Rel(REL_SUBTYPE, m.symbol, m.subs.back()));
      EXPECT_EQ(m.subs.back()->kind, ENT_DEPENDENT);
      EXPECT_EQ(AttCount(m.subs.back()), 1);
    }
    RelationshipDelete(window, c.delete_down < 0 ? m.up : m.down[c.delete_down], true);
    bool symbol_there = EntFindPrev(window, m.symbol) != nullptr;
    EXPECT_EQ(symbol_there, c.symbol_stays);
    int expected_rels = c.symbol_stays ? 1 + c.subtypes - 1 : 0;
    EXPECT_EQ(RelCount(), expected_rels);
    for (size_t i = 0; i < m.subs.size(); ++i) {
      bool linked = m.subs[i]->child_rel_count > 0;
      EXPECT_EQ(m.subs[i]->kind, linked ? ENT_DEPENDENT : ENT_INDEPENDENT);
      EXPECT_EQ(AttCount(m.subs[i]), linked ? 1 : 0);
    }
    EXPECT_EQ(GetWindowProp(window, WP_DELETION_GUARD), 0);
    ModelDeleteAllEntities(window);
  }
}

TEST_F(Deletion, IdentifyingRelationshipAloneFreesTheChild) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "id");
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  Rel(REL_NON_IDENTIFYING, a, c);
  EXPECT_EQ(b->kind, ENT_DEPENDENT);
  EntityDelete(window, b, true);
  EXPECT_EQ(c->kind, ENT_INDEPENDENT);
  EXPECT_EQ(a->parent_rel_count, 1);
  EntityRecord* d = Entity("D");
  ab = Rel(REL_IDENTIFYING, a, d);
  EXPECT_EQ(d->kind, ENT_DEPENDENT);
  RelationshipDelete(window, ab, true);
  EXPECT_EQ(d->kind, ENT_INDEPENDENT);
  EXPECT_EQ(AttCount(d), 0);
}

TEST_F(Deletion, EntityNotInTheWindowsListChangesNothing) {
  HWND other =
      CreateWindowEx(0, "ModelTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DiagramPropsCreate(other);
  kvoSetCurrentWindow(other);
  DiagramEntityRootCreate(other);
  DiagramRelRootCreate(other);
  AttNameDictCreate(other);
  EntityRecord* stranger = EntCreate(other, ENT_INDEPENDENT, false, false);
  AttInsertByName(stranger, "x", KEY_PRIMARY, 0, nullptr, false);
  kvoSetCurrentWindow(window);

  EntityRecord* mine = Entity("Mine");
  Att(mine, "id");
  EntityDelete(window, stranger, true);
  EXPECT_EQ(EntityCount(), 1);
  EXPECT_EQ(AttCount(stranger), 1);
  EXPECT_EQ(GetWindowProp(window, WP_MODIFIED), 0);
  RelationshipRecord* foreign_rel =
      RelCreate(other, nullptr, REL_NON_IDENTIFYING, stranger, stranger, true, false);
  RelationshipDelete(window, foreign_rel, true);
  EXPECT_EQ(stranger->parent_rel_count, 1);

  kvoSetCurrentWindow(other);
  ModelFree(other);
  DiagramPropsFree(other);
  DestroyWindow(other);
  kvoSetCurrentWindow(window);
}

TEST_F(Deletion, DeletedRecordsLeaveTheSelection) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, a, b);
  auto* node = static_cast<SelListNode*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(SelListNode)));
  node->object = a;
  SetWindowProp(window, WP_SELECTION_LIST, reinterpret_cast<intptr_t>(node));
  SetWindowProp(window, WP_SELECTED_OBJECT, reinterpret_cast<intptr_t>(r));
  SetWindowProp(window, WP_SELECTED_KIND, r->kind);
  RelationshipDelete(window, r, true);
  EXPECT_EQ(GetWindowProp(window, WP_SELECTED_OBJECT), 0);
  EXPECT_EQ(GetWindowProp(window, WP_SELECTED_KIND), 0);
  EntityDelete(window, a, true);
  EXPECT_EQ(GetWindowProp(window, WP_SELECTION_LIST), 0);
  EXPECT_EQ(GetWindowProp(window, WP_MODIFIED), 1);
}

TEST_F(Deletion, DeletingAllOfAnEmptyModelResetsOnlyCounters) {
  ModelDeleteAllEntities(window);
  EXPECT_EQ(EntityCount(), 0);
  EXPECT_NE(DiagramEntityRoot(window), nullptr);
  EXPECT_EQ(GetWindowProp(window, WP_MODIFIED), 0);
}

TEST_F(Deletion, ModelFreeClearsEverySlotItFrees) {
  EntityRecord* a = Entity("A");
  Att(a, "id");
  SetWindowProp(window, WP_FILE_NAME, reinterpret_cast<intptr_t>(kvostr_dup("/tmp/x.kv1")));
  SetWindowProp(window, WP_DEFAULT_DATATYPE, reinterpret_cast<intptr_t>(kvostr_dup("char(18)")));
  KelvoSetWindowProp(window, KP_SHADOW, reinterpret_cast<intptr_t>(mem_alloc(0, 5)));
  ModelFree(window);
  for (int slot : {WP_ENTITY_ROOT, WP_REL_ROOT, WP_NAME_DICT, WP_FILE_NAME, WP_DEFAULT_DATATYPE,
                   WP_NAME_ID_COUNTER, WP_ENTITY_ID_COUNTER})
    EXPECT_EQ(GetWindowProp(window, slot), 0) << slot;
  EXPECT_EQ(GetWindowProp(window, WP_REL_ID_COUNTER), -1);
  EXPECT_EQ(KelvoGetWindowProp(window, KP_SHADOW), 0);
  ModelFree(window);  // a second teardown finds nothing left to free
  // The fixture's teardown frees once more; give it a model again.
  DiagramEntityRootCreate(window);
  DiagramRelRootCreate(window);
  AttNameDictCreate(window);
}

// Deleting every entity at once frees each record without cascading through the others;
// the model is left as empty as one deletion after another leaves it: no record, no name
// item, no selection of a freed item, and indexes that agree with the (empty) lists.
TEST_F(Deletion, DeletingAllEntitiesTogetherLeavesAnEmptyModel) {
  GeneratedModel m = BuildGeneratedModel(window, 300, 600);
  AttributeRecord* copy = nullptr;
  for (AttributeRecord* a = EntFirstAtt(m.tables[299]); a && !copy; a = a->next)
    if (a->path && *a->path && a->name_item && a->name_item->owner_id != m.tables[299]->id)
      copy = a;
  ASSERT_NE(copy, nullptr);
  // The selected item is one the copy shares with its owner's record.
  SetWindowProp(window, WP_SELECTED_OBJECT, reinterpret_cast<intptr_t>(copy->name_item));
  SetWindowProp(window, WP_SELECTED_KIND, 1);
  ModelDeleteAllEntities(window);
  EXPECT_FALSE(ModelTeardownActive());
  EXPECT_EQ(EntityCount(), 0);
  EXPECT_EQ(RelCount(), 0);
  AttNameDictItem* head = AttNameDictHead(window);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->next, head);
  EXPECT_EQ(GetWindowProp(window, WP_SELECTED_OBJECT), 0);
  EXPECT_EQ(GetWindowProp(window, WP_MODIFIED), 1);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  // The emptied model takes a new one, keys migrated as in a fresh model.
  GeneratedModel again = BuildGeneratedModel(window, 100, 200);
  EXPECT_EQ(again.relationships, 200);
  EXPECT_GE(AttCount(again.tables[99]), 8);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// The lookups by name and by box that a deletion of every entity leaves to be made again
// find nothing of the freed model, and find the next model's records (by index: both
// models are large enough for the box index).
TEST_F(Deletion, LookupsAfterDeletingAllEntitiesFindOnlyTheNextModel) {
  const RECT box = {100, 100, 180, 140};
  const RECT elsewhere = {5000, 5000, 5010, 5010};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first model" : "model built after the deletion");
    GeneratedModel m = BuildGeneratedModel(window, 300, 600);
    EntityRecord* t7 = m.tables[7];
    t7->box = box;
    ModelIndexEntityBoxChanged(t7);
    EXPECT_EQ(EntFindByName(window, "T7", 0), t7);
    bool walked = true;
    EXPECT_TRUE(ModelIndexBoxesOverlap(window, box, &walked));
    EXPECT_FALSE(walked);
    EXPECT_FALSE(ModelIndexBoxesOverlap(window, elsewhere));
    EXPECT_EQ(ModelIndexesCheck(window), "");
    ModelDeleteAllEntities(window);
    EXPECT_EQ(EntFindByName(window, "T7", 0), nullptr);
    EXPECT_FALSE(ModelIndexBoxesOverlap(window, box));
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
}

// Deleting every entity at once, where a table's deletion takes others with it (the
// associative table of its many-to-many, a subtype symbol and its links) and relationships
// of the table after it: the tables taken along, wherever they lie in the list, and the
// ones after them go without a record read after it is freed (the sanitizer build sees
// those reads), and the model is left empty.
TEST_F(Deletion, DeletingAllEntitiesTakesTheTablesThatGoWithOthers) {
  for (bool associative_next : {false, true}) {
    SCOPED_TRACE(associative_next ? "associative table right after its end"
                                  : "associative table after others");
    EntityRecord* a = Entity("A");
    EntityRecord* b = Entity("B");
    Att(a, "a_id");
    Att(b, "b_id");
    Att(b, "b_code");
    if (associative_next) Rel(REL_MANY_TO_MANY, a, b);  // its table comes right after B
    EntityRecord* c = Entity("C");
    Att(c, "c_id");
    Rel(REL_IDENTIFYING, a, c);
    Rel(REL_NON_IDENTIFYING, b, c);
    Rel(REL_IDENTIFYING, c, b);
    if (!associative_next) Rel(REL_MANY_TO_MANY, a, b);
    EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
    Rel(REL_SUBTYPE, a, symbol);
    for (const char* name : {"T0", "T1"}) Rel(REL_SUBTYPE, symbol, Entity(name));
    ModelDeleteAllEntities(window);
    EXPECT_EQ(EntityCount(), 0);
    EXPECT_EQ(RelCount(), 0);
    AttNameDictItem* head = AttNameDictHead(window);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->next, head);
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
}

// A table that loses its last identifying parent while every entity goes turns independent,
// and its box is invalidated as when the entities are deleted one after another: the
// window is left to repaint the boxes of exactly those tables.
TEST_F(Deletion, DeletingAllEntitiesInvalidatesTheTablesItTurnsIndependent) {
  struct Case {
    const char* label;
    int32_t a_to_b, b_to_c;  // the kinds of the relationships A-B and B-C
    bool all_at_once;        // ModelDeleteAllEntities, or EntityDelete of each in turn
  } cases[] = {
      {"identifying chain, one by one", REL_IDENTIFYING, REL_IDENTIFYING, false},
      {"identifying chain, all at once", REL_IDENTIFYING, REL_IDENTIFYING, true},
      {"first link non-identifying", REL_NON_IDENTIFYING, REL_IDENTIFYING, true},
      {"second link non-identifying", REL_IDENTIFYING, REL_NON_IDENTIFYING, true},
      {"no identifying link", REL_NON_IDENTIFYING, REL_NON_IDENTIFYING, true},
  };
  const RECT boxes[3] = {{5, 5, 15, 12}, {20, 30, 34, 40}, {60, 8, 75, 22}};
  ShowWindow(window, SW_SHOW);  // a hidden window keeps no region to repaint
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* tables[3] = {Entity("A"), Entity("B"), Entity("C")};
    Att(tables[0], "id");
    Rel(c.a_to_b, tables[0], tables[1]);
    Rel(c.b_to_c, tables[1], tables[2]);
    std::vector<LONG> expected;  // left, top, right, bottom of the dependent tables' boxes
    for (int i = 0; i < 3; ++i) {
      tables[i]->box = boxes[i];
      ModelIndexEntityBoxChanged(tables[i]);
      if (tables[i]->kind != ENT_DEPENDENT) continue;
      const RECT& b = boxes[i];
      if (expected.empty())
        expected = {b.left, b.top, b.right, b.bottom};
      else
        expected = {std::min(expected[0], b.left), std::min(expected[1], b.top),
                    std::max(expected[2], b.right), std::max(expected[3], b.bottom)};
    }
    if (expected.empty()) expected = {0, 0, 0, 0};
    ValidateRect(window, nullptr);
    if (c.all_at_once)
      ModelDeleteAllEntities(window);
    else
      while (EntityRecord* first = DiagramFirstEntity(window)) EntityDelete(window, first, true);
    EXPECT_EQ(EntityCount(), 0);
    RECT invalid = {0, 0, 0, 0};
    GetUpdateRect(window, &invalid, FALSE);
    EXPECT_EQ((std::vector<LONG>{invalid.left, invalid.top, invalid.right, invalid.bottom}),
              expected);
  }
}

TEST_F(Deletion, GeneratedModelIsFreedWithoutLeaks) {
  GeneratedModel m = BuildGeneratedModel(window, 1000, 2000);
  EXPECT_EQ(m.relationships, 2000);
  EXPECT_EQ(RelCount(), 2000);
  EXPECT_GE(EntityCount(), 1000);
  // Keys reached the bottom of the identifying tree.
  EXPECT_GE(AttCount(m.tables[999]), 10);
  ModelFree(window);
  // Re-migrating every key of a (smaller) generated model changes nothing and leaks nothing.
  DiagramEntityRootCreate(window);
  DiagramRelRootCreate(window);
  AttNameDictCreate(window);
  GeneratedModel small = BuildGeneratedModel(window, 100, 200, 11);
  std::vector<std::vector<std::string>> before;
  for (EntityRecord* e : small.tables) before.push_back(Describe(e));
  ModelRemigrateAllKeys();
  for (size_t i = 0; i < small.tables.size(); ++i)
    EXPECT_EQ(Describe(small.tables[i]), before[i]) << i;
  ModelFree(window);
  EXPECT_EQ(GetWindowProp(window, WP_ENTITY_ROOT), 0);
#ifdef KVO_HAVE_LSAN
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
  DiagramEntityRootCreate(window);
  DiagramRelRootCreate(window);
  AttNameDictCreate(window);
}

}  // namespace
}  // namespace model_test
