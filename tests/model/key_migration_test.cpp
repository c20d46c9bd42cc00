#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "model/att_copy_index.h"
#include "model/att_rekey.h"
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "render/font_table.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using KeyMigration = ModelTest;

// Each scenario builds a small model and states what the entities hold afterwards, as
// "name path key-kind" per attribute in list order; "$n" in a path stands for the id of
// the scenario's n-th relationship.
struct Scenario {
  const char* title;
  void (*build)(KeyMigration* t, std::vector<EntityRecord*>& e,
                std::vector<RelationshipRecord*>& r);
  std::vector<std::vector<std::string>> expected;  // per entity, in creation order
};

std::string Expand(const std::string& text, const std::vector<RelationshipRecord*>& rels) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && isdigit(static_cast<unsigned char>(text[i + 1]))) {
      out += std::to_string(rels[text[i + 1] - '1']->id);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

class Scenarios : public KeyMigration {
 public:
  EntityRecord* E(const char* n, int32_t kind = ENT_INDEPENDENT) { return Entity(n, kind); }
  AttributeRecord* K(EntityRecord* e, const char* n) { return Att(e, n, KEY_PRIMARY); }
  AttributeRecord* N(EntityRecord* e, const char* n) { return Att(e, n, KEY_NON_KEY); }
  RelationshipRecord* R(int32_t kind, EntityRecord* p, EntityRecord* c,
                        int32_t nulls = NULLS_ALLOWED) {
    return Rel(kind, p, c, nulls);
  }
};

TEST_F(Scenarios, CopiesFollowTheRelationshipKinds) {
  Scenario scenarios[] = {
      {"identifying chain shares one item down the chain",
       [](KeyMigration* tt, auto& e, auto& r) {
         auto* t = static_cast<Scenarios*>(tt);
         e = {t->E("A"), t->E("B"), t->E("C")};
         t->K(e[0], "id");
         r = {t->R(REL_IDENTIFYING, e[0], e[1]), t->R(REL_IDENTIFYING, e[1], e[2])};
       },
       {{"id - 0"}, {"id .$1 0"}, {"id .$1.$2 0"}}},
      {"non-identifying gives a non-key copy that goes no further",
       [](KeyMigration* tt, auto& e, auto& r) {
         auto* t = static_cast<Scenarios*>(tt);
         e = {t->E("A"), t->E("B"), t->E("C")};
         t->K(e[0], "id");
         r = {t->R(REL_IDENTIFYING, e[1], e[2]), t->R(REL_NON_IDENTIFYING, e[0], e[1])};
       },
       {{"id - 0"}, {"id .$2 100"}, {}}},
      {"recursive non-identifying gives a one-component copy",
       [](KeyMigration* tt, auto& e, auto& r) {
         auto* t = static_cast<Scenarios*>(tt);
         e = {t->E("A")};
         t->K(e[0], "id");
         r = {t->R(REL_NON_IDENTIFYING, e[0], e[0])};
       },
       {{"id - 0", "id .$1 100"}}},
      {"recursive identifying gives nothing",
       [](KeyMigration* tt, auto& e, auto& r) {
         auto* t = static_cast<Scenarios*>(tt);
         e = {t->E("A")};
         t->K(e[0], "id");
         r = {t->R(REL_IDENTIFYING, e[0], e[0])};
       },
       {{"id - 0"}}},
      {"subtypes get the key with two components",
       [](KeyMigration* tt, auto& e, auto& r) {
         auto* t = static_cast<Scenarios*>(tt);
         e = {t->E("S"), t->E(nullptr, ENT_SUBTYPE_COMPLETE), t->E("T1"), t->E("T2")};
         t->K(e[0], "id");
         r = {t->R(REL_SUBTYPE, e[0], e[1]), t->R(REL_SUBTYPE, e[1], e[2]),
              t->R(REL_SUBTYPE, e[1], e[3])};
       },
       {{"id - 0"}, {}, {"id .$1.$2 0"}, {"id .$1.$3 0"}}},
      {"keys added after the relationships migrate at once, composite keys keep order",
       [](KeyMigration* tt, auto& e, auto& r) {
         auto* t = static_cast<Scenarios*>(tt);
         e = {t->E("A"), t->E("B")};
         r = {t->R(REL_IDENTIFYING, e[0], e[1])};
         t->K(e[0], "k1");
         t->K(e[0], "k2");
         t->N(e[0], "note");
       },
       {{"k1 - 0", "k2 - 0", "note - 100"}, {"k1 .$1 0", "k2 .$1 0"}}},
      {"an owned attribute named like the key becomes the copy",
       [](KeyMigration* tt, auto& e, auto& r) {
         auto* t = static_cast<Scenarios*>(tt);
         e = {t->E("A"), t->E("B")};
         t->K(e[0], "id");
         t->N(e[1], "id");
         r = {t->R(REL_IDENTIFYING, e[0], e[1])};
       },
       {{"id - 0"}, {"id .$1 0"}}},
      {"an owned key named like the key becomes the copy and takes its copies along",
       [](KeyMigration* tt, auto& e, auto& r) {
         auto* t = static_cast<Scenarios*>(tt);
         e = {t->E("A"), t->E("B"), t->E("C")};
         t->K(e[0], "id");
         t->K(e[1], "id");
         r = {t->R(REL_IDENTIFYING, e[1], e[2]), t->R(REL_IDENTIFYING, e[0], e[1])};
       },
       {{"id - 0"}, {"id .$2 0"}, {"id .$2.$1 0"}}},
      {"two paths into one entity give two unified copies",
       [](KeyMigration* tt, auto& e, auto& r) {
         auto* t = static_cast<Scenarios*>(tt);
         e = {t->E("A"), t->E("B"), t->E("C"), t->E("D")};
         t->K(e[0], "id");
         r = {t->R(REL_IDENTIFYING, e[0], e[1]), t->R(REL_IDENTIFYING, e[0], e[2]),
              t->R(REL_IDENTIFYING, e[1], e[3]), t->R(REL_IDENTIFYING, e[2], e[3])};
       },
       {{"id - 0"}, {"id .$1 0"}, {"id .$2 0"}, {"id .$1.$3 0", "id .$2.$4 0"}}},
  };
  for (auto& s : scenarios) {
    SCOPED_TRACE(s.title);
    std::vector<EntityRecord*> e;
    std::vector<RelationshipRecord*> r;
    s.build(this, e, r);
    ASSERT_EQ(e.size(), s.expected.size());
    for (size_t i = 0; i < e.size(); ++i) {
      std::vector<std::string> want;
      for (auto& line : s.expected[i]) want.push_back(Expand(line, r));
      EXPECT_EQ(Describe(e[i]), want) << "entity " << i;
    }
    // Every copy shares the item of the attribute it came from.
    for (EntityRecord* x : e)
      for (AttributeRecord* a = EntFirstAtt(x); a; a = a->next)
        if (!owned_att(a)) {
          ASSERT_NE(a->name_item, nullptr);
          EntityRecord* owner =
              find_entity_by_id(window, a->name_item->owner_id, 0, nullptr, nullptr);
          ASSERT_NE(owner, nullptr);
          EXPECT_TRUE(owned_att(Find(owner, Name(a).c_str())));
        }
    ModelDeleteAllEntities(window);
  }
}

TEST_F(KeyMigration, ChainSharesOneNameItem) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  AttributeRecord* id = Att(a, "id");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  EXPECT_EQ(Find(b, "id")->name_item, id->name_item);
  EXPECT_EQ(Find(c, "id")->name_item, id->name_item);
  EXPECT_EQ(id->name_item->use_count, 1);
  EXPECT_EQ(AttGetFKParentAtt(Find(c, "id"), nullptr), Find(b, "id"));
  EntityRecord* root_entity = nullptr;
  EXPECT_EQ(AttFindRootAncestor(c, Find(c, "id"), &root_entity), id);
  EXPECT_EQ(root_entity, a);
}

// The walk up to the root ancestor reads the copy's path once when its steps are plain
// and cuts it step by step otherwise (a chain longer than the parsed steps, a subtype
// link's extra step): every form finds the same root.
TEST_F(KeyMigration, RootAncestorIsFoundThroughEveryFormOfPath) {
  struct Case {
    const char* label;
    int chain;     // entities in the identifying chain below the root's entity
    bool subtype;  // the chain starts below a subtype symbol
  } cases[] = {
      {"one step", 1, false},
      {"a few steps", 6, false},
      {"more steps than are parsed at once", 60, false},
      {"through a subtype link", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* top = Entity(nullptr);
    AttributeRecord* id = Att(top, (std::string("root_id_") + c.label).c_str());
    EntityRecord* above = top;
    if (c.subtype) {
      EntityRecord* symbol = Entity(nullptr, ENT_SUBTYPE_COMPLETE);
      Rel(REL_SUBTYPE, top, symbol);
      above = symbol;
    }
    std::vector<EntityRecord*> chain;
    for (int i = 0; i < c.chain; ++i) {
      EntityRecord* e = Entity(nullptr);
      Rel(c.subtype && i == 0 ? REL_SUBTYPE : REL_IDENTIFYING, above, e);
      chain.push_back(e);
      above = e;
    }
    for (EntityRecord* e : chain) {
      AttributeRecord* copy = nullptr;
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if (a->name_item == id->name_item) copy = a;
      ASSERT_NE(copy, nullptr);
      EntityRecord* root_entity = nullptr;
      EXPECT_EQ(AttFindRootAncestor(e, copy, &root_entity), id);
      EXPECT_EQ(root_entity, top);
    }
    // A copy whose path was given a step that is no relationship id has no ancestor.
    AttributeRecord* last = nullptr;
    for (AttributeRecord* a = EntFirstAtt(chain.back()); a; a = a->next)
      if (a->name_item == id->name_item) last = a;
    ASSERT_NE(last, nullptr);
    hstring kept = last->path;
    last->path = kvostr_dup((std::string(kept) + ".x").c_str());
    EXPECT_EQ(AttFindRootAncestor(chain.back(), last, nullptr), nullptr);
    mem_free(last->path);
    last->path = kept;
    ModelIndexesRebuild(window);
  }
}

// Owned attributes show in the text parameters of their own group, every copy in those of
// the migrated ones, whichever relationship made it: the two groups are given different fonts
// and colours here, so that a copy left with its owned group's parameters shows.
TEST_F(KeyMigration, CopiesShowInTheMigratedGroupsTextParameters) {
  DiagramFontTable* table = FontTableOf(window);
  ASSERT_NE(table, nullptr);
  const int owned = TextParamsGroupOfKind(14), migrated = TextParamsGroupOfKind(15);
  ASSERT_NE(owned, migrated);
  table->group_fonts[owned] = 0;
  table->group_fonts[migrated] = 1;
  table->color_slots[owned] = 2;
  table->color_slots[migrated] = 3;
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "a_id");
  Att(b, "b_note", KEY_NON_KEY);
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_NON_IDENTIFYING, b, c);
  Rel(REL_NON_IDENTIFYING, a, a);  // a copy into its own table
  int copies = 0;
  for (EntityRecord* e : {a, b, c})
    for (AttributeRecord* x = EntFirstAtt(e); x; x = x->next) {
      bool copy = x->path && *x->path;
      copies += copy;
      ASSERT_NE(x->display, nullptr);
      EXPECT_EQ(x->display->font_index, copy ? 1 : 0) << AttNameRef(x);
      EXPECT_EQ(x->display->text_color_index, copy ? 3 : 2) << AttNameRef(x);
    }
  EXPECT_GE(copies, 3);
}

TEST_F(KeyMigration, NullOptionFollowsTheRelationship) {
  struct Case {
    int32_t nulls;
    int expected;  // general part of the copy's null option
  } cases[] = {{NULLS_NOT_ALLOWED, 1}, {NULLS_ALLOWED, 0}};
  for (const auto& c : cases) {
    EntityRecord* a = Entity(nullptr);
    EntityRecord* b = Entity(nullptr);
    Att(a, "id");
    Rel(REL_NON_IDENTIFYING, a, b, c.nulls);
    AttributeRecord* copy = EntFirstAtt(b);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(AttGetNullOption(copy, 170), c.expected) << c.nulls;
    EXPECT_EQ(AttGetNullOption(EntFirstAtt(a), 170), 1);  // a key is NOT NULL
  }
}

TEST_F(KeyMigration, SameNamedNotNullCopyMakesANewCopyNotNull) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "id");
  RelationshipRecord* strict = Rel(REL_NON_IDENTIFYING, a, b, NULLS_NOT_ALLOWED);
  RelationshipRecord* loose = Rel(REL_NON_IDENTIFYING, a, b, NULLS_ALLOWED);
  ASSERT_EQ(AttCount(b), 2);
  for (AttributeRecord* x = EntFirstAtt(b); x; x = x->next) {
    EXPECT_EQ(AttGetNullOption(x, 170), 1) << Path(x);
    EXPECT_TRUE(Path(x) == Rid(strict) || Path(x) == Rid(loose));
  }
}

TEST_F(KeyMigration, RenameCascadesButSkipsRoleNamedCopies) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  EntityRecord* d = Entity("D");
  EntityRecord* e = Entity("E");
  AttributeRecord* id = Att(a, "id");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  Rel(REL_IDENTIFYING, a, d);
  Rel(REL_IDENTIFYING, d, e);
  AttributeRecord* role = Find(d, "id");
  ASSERT_EQ(AttSetRoleName(d, role, "d_id", 0, true), 1);
  EXPECT_TRUE(AttIsRoleNamed(role));
  EXPECT_EQ(Name(EntFirstAtt(e)), "d_id");

  AttRenameGroup(id, "key");
  EXPECT_EQ(Name(id), "key");
  EXPECT_EQ(Name(EntFirstAtt(b)), "key");
  EXPECT_EQ(Name(EntFirstAtt(c)), "key");
  EXPECT_EQ(Name(EntFirstAtt(d)), "d_id");
  EXPECT_EQ(Name(EntFirstAtt(e)), "d_id");
  EXPECT_EQ(AttCount(c), 1);
  EXPECT_EQ(AttSetRoleName(d, role, "d_id", 0, true), 0);  // the same name changes nothing
}

TEST_F(KeyMigration, PromotedCopyIsCarriedOnToIdentifyingChildren) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "id");
  Rel(REL_IDENTIFYING, b, c);
  RelationshipRecord* ab = Rel(REL_NON_IDENTIFYING, a, b);
  AttributeRecord* copy = EntFirstAtt(b);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(AttCount(c), 0);
  AttPromoteToKey(b, copy);
  EXPECT_EQ(copy->key_kind, KEY_PRIMARY);
  ASSERT_EQ(AttCount(c), 1);
  EXPECT_EQ(Path(EntFirstAtt(c)), Rid(ab) + "." + std::to_string(b->parent_rels->first->rel->id));
  // A later migration from A carries the promoted copy on as well.
  Att(a, "id2");
  EXPECT_EQ(AttCount(c), 1);
  EXPECT_NE(Find(b, "id2"), nullptr);
}

TEST_F(KeyMigration, DemotionRemovesTheCopiesBelow) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "id");
  Rel(REL_IDENTIFYING, b, c);
  Rel(REL_NON_IDENTIFYING, a, b);
  AttributeRecord* copy = EntFirstAtt(b);
  AttPromoteToKey(b, copy);
  ASSERT_EQ(AttCount(c), 1);
  AttDemote(b, copy);
  EXPECT_EQ(copy->key_kind, KEY_NON_KEY);
  EXPECT_EQ(AttCount(c), 0);
}

TEST_F(KeyMigration, PathHelpers) {
  struct Case {
    const char* path;
    int id;
    const char* cut;
  } cases[] = {{nullptr, -1, ""}, {"", -1, ""}, {".12", 12, ""}, {".12.15", 15, ".12"}};
  for (const auto& c : cases) {
    EXPECT_EQ(AttGetMigratingRelId(c.path), c.id);
    hstring copy = kvostr_dup(c.path);
    AttPathCutLast(copy);
    EXPECT_EQ(std::string(copy ? copy : ""), c.cut);
    mem_free(copy);
  }
  EXPECT_TRUE(AttPathEndsWith(".1.15", ".15"));
  EXPECT_FALSE(AttPathEndsWith(".115", ".15"));
  EXPECT_TRUE(AttPathEndsWith(".115", ""));
  EXPECT_FALSE(AttPathEndsWith(".5", ".1.5"));
}

// A path read in one pass gets the hash and short form the copy index reads from it, for
// plain paths and for every shape that has no short form (the walks look copies up by them).
TEST_F(KeyMigration, PathReadInOnePassHashesAndFormsAsTheIndex) {
  std::string long_plain;
  for (int i = 0; i < 16; ++i) long_plain += ".1000000";
  const std::string cases[] = {"",
                               ".0",
                               ".7",
                               ".12.15",
                               ".123456789",
                               ".128.2097151.2097152",
                               ".00",
                               ".012",
                               ".1234567890",
                               ".12345678901",
                               ".1.12345678901",
                               ".-5",
                               "12",
                               ".",
                               ".1.",
                               ".1..2",
                               ".a",
                               ".1a",
                               ".5.x.7",
                               long_plain,
                               long_plain + ".x"};
  for (const std::string& path : cases) {
    uint64_t hash = 0;
    PathKey key;
    AttPathHashAndKey(path, &hash, &key);
    EXPECT_EQ(hash, AttPathHash(path)) << path;
    PathKey indexed = PathKey::of(path);
    EXPECT_EQ(key.known(), indexed.known()) << path;
    if (key.known() && indexed.known()) {
      EXPECT_TRUE(key.same(indexed)) << path;
    }
  }
}

// Every copy a walk from a copy places below holds the start's path and the steps taken, and
// the copy index finds it there: a start whose path has a short form in the index, one whose
// path has none (a step with a leading zero), a chain whose paths outgrow the short form below
// the start and one whose start's path is longer than the form holds already. Re-migrating
// every key leaves each path as it is.
TEST_F(KeyMigration, CopiesBelowAWalksStartHoldItsPathAndTheSteps) {
  struct Case {
    const char* title;
    int chain;       // identifying relationships down to the start of the last walk
    bool zero_step;  // the start's copy gets a step with a leading zero
    int below;       // identifying relationships from the start made before its walk
  } cases[] = {
      {"a plain path", 3, false, 0},
      {"a plain path, more entities below", 3, false, 4},
      {"a path without a short form", 3, true, 2},
      {"a path that outgrows its short form below the start", 40, false, 8},
      {"a path longer than its short form holds", 50, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EntityRecord* top = Entity(nullptr);
    AttributeRecord* id = Att(top, (std::string("path_id_") + c.title).c_str());
    EntityRecord* start = top;
    for (int i = 0; i < c.chain; ++i) {
      EntityRecord* e = Entity(nullptr);
      Rel(REL_IDENTIFYING, start, e);
      start = e;
    }
    auto copy_in = [&](EntityRecord* e) -> AttributeRecord* {
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if (a->name_item == id->name_item) return a;
      return nullptr;
    };
    AttributeRecord* start_copy = copy_in(start);
    ASSERT_NE(start_copy, nullptr);
    if (c.zero_step) {
      std::string path = Path(start_copy);
      size_t dot = path.rfind('.');
      path.insert(dot + 1, "0");
      mem_free(start_copy->path);
      start_copy->path = kvostr_dup(path.c_str());
      AttIndexPathChanged(start_copy);
    }
    std::string start_path = Path(start_copy);
    // A chain below the start, its copies placed by the walks of the relationships made; then
    // one more relationship from the start, whose walk visits those and places one copy.
    std::vector<std::pair<EntityRecord*, std::string>> expected;
    EntityRecord* above = start;
    std::string path = start_path;
    for (int i = 0; i <= c.below; ++i) {
      EntityRecord* e = Entity(nullptr);
      RelationshipRecord* r = Rel(REL_IDENTIFYING, i == c.below ? start : above, e);
      ASSERT_NE(r, nullptr);
      std::string at = (i == c.below ? start_path : path) + Rid(r);
      expected.push_back({e, at});
      if (i < c.below) {
        path = at;
        above = e;
      }
    }
    for (auto& [e, want] : expected) {
      AttributeRecord* copy = copy_in(e);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(Path(copy), want);
      AttributeRecord* found = nullptr;
      EXPECT_EQ(EntFindCopyIndexed(e, id->name_item, want, &found), CopyLookup::One);
      EXPECT_EQ(found, copy);
    }
    // Every key migrated again walks from each copy down the whole tree (a start path edited
    // by hand is no longer the one its walk from above gives).
    if (c.zero_step) continue;
    std::map<AttributeRecord*, std::string> before;
    for (auto& [e, want] : expected) before[copy_in(e)] = want;
    ModelRemigrateAllKeys();
    for (auto& [copy, want] : before) EXPECT_EQ(Path(copy), want);
    CheckIndexes();
  }
}

// A migration from an entity whose attributes all hold no position tells the copy index they
// do again afterwards, but not when the walk came back through a cycle and placed copies
// there, which keep the position they were given; a table of starts with fewer keys than
// the index notes one by one (twelve) and with more, all positions cleared before their
// keys migrate.
TEST_F(KeyMigration, StartEntityStandsUnplacedAgainOnlyWithoutCopiesPlacedInIt) {
  struct Case {
    const char* title;
    int keys;
    bool cycle;  // a non-identifying relationship back from the child to the start
  } cases[] = {{"no way back", 6, false},
               {"a way back places copies in the start", 6, true},
               {"more keys than noted one by one, no way back", 14, false},
               {"more keys than noted one by one, a way back", 14, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EntityRecord* a = Entity("A");
    for (int k = 1; k <= c.keys; ++k) Att(a, ("k" + std::to_string(k)).c_str());
    EntityRecord* b = Entity("B");
    Rel(REL_IDENTIFYING, a, b);
    RelationshipRecord* back =
        c.cycle ? RelCreate(window, nullptr, REL_NON_IDENTIFYING, b, a, false, true) : nullptr;
    AttIndexSetAllLogicalPositions(a, -1);
    EntMigrateKeyAtts(a, 0, nullptr);
    // Before any re-sort: the index's view of the start against its records.
    CheckIndexes();
    int placed = 0;
    for (AttributeRecord* att = EntFirstAtt(a); att; att = att->next)
      placed += att->logical_pos != -1 ? 1 : 0;
    EXPECT_EQ(placed > 0, c.cycle);
    EXPECT_EQ(AttCount(a), c.cycle ? 2 * c.keys : c.keys);
    if (back) RelationshipDelete(window, back, true);
    EntityDelete(window, b, true);
    EntityDelete(window, a, true);
  }
}

// The keys of a start that holds no position walk at their places in its list, the first at
// 0: every copy the walk of a key after the first places takes its key's place, also where a
// way back (from the child, or from the start to itself, both non-identifying) brings the walk
// into the start again to place copies there; afterwards the start's keys hold -1 again, and
// it is known to hold none where no copy was placed in it.
TEST_F(KeyMigration, KeysWalkAtTheirPlacesAndHoldNoneAfter) {
  enum Back { kNone, kFromChild, kToItself };
  struct Case {
    const char* title;
    Back back;
  } cases[] = {{"no way back", kNone},
               {"back from the child", kFromChild},
               {"back from the start to itself", kToItself}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EntityRecord* a = Entity("A");
    std::vector<AttributeRecord*> keys = {Att(a, "k1"), Att(a, "k2"), Att(a, "k3")};
    EntityRecord* b = Entity("B");
    // Made as the tool makes them, but not migrated through yet: the migration below is the
    // first walk through each.
    RelationshipRecord* ab = RelCreate(window, nullptr, REL_IDENTIFYING, a, b, false, true);
    RelationshipRecord* back =
        c.back == kNone ? nullptr
                        : RelCreate(window, nullptr, REL_NON_IDENTIFYING, c.back == kToItself ? a : b,
                                    a, false, true);
    AttIndexSetAllLogicalPositions(a, -1);
    EntMigrateKeyAtts(a, 0, nullptr);
    // Before any re-sort: each copy holds the place of the key it is a copy of.
    for (EntityRecord* e : {b, a}) {
      for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next) {
        if (att->owner == a && Path(att).empty()) continue;  // a key of the start
        int16_t place = -1;
        for (size_t k = 0; k < keys.size(); ++k)
          if (att->name_item == keys[k]->name_item) place = static_cast<int16_t>(k);
        EXPECT_NE(place, -1) << Name(att) << " " << Path(att);
        // (The copies of the first key may be left at -1 by the walks after it where a way
        // back leads into the start: only the later keys' copies are looked at.)
        if (place > 0) {
          EXPECT_EQ(att->logical_pos, place) << Name(att) << " " << Path(att);
        }
      }
    }
    for (AttributeRecord* key : keys) EXPECT_EQ(key->logical_pos, -1) << Name(key);
    EXPECT_EQ(AttCount(b), 3);
    EXPECT_EQ(AttCount(a), c.back == kNone ? 3 : 6);
    EXPECT_EQ(AttIndexKnownUnplaced(a), c.back == kNone);
    CheckIndexes();
    EXPECT_EQ(KeyMigrationCheck(), "");
    if (back) RelationshipDelete(window, back, true);
    RelationshipDelete(window, ab, true);
    EntityDelete(window, b, true);
    EntityDelete(window, a, true);
  }
}

// A migration from a start whose every attribute holds no position leaves them so, and the
// copy index knows it afterwards whether it knew before (positions cleared through it) or
// not (cleared by hand and reported); a start with a position given, through the index or by
// hand and reported, keeps it, and is not known to hold none.
TEST_F(KeyMigration, StartKeepsAGivenPositionAndIsKnownUnplacedOtherwise) {
  struct Case {
    const char* title;
    bool by_hand;    // positions written to the records, then reported to the index
    int16_t placed;  // the position the non-key holds before (-1: none)
  } cases[] = {{"cleared through the index", false, -1},
               {"cleared by hand", true, -1},
               {"a position given through the index", false, 4},
               {"a position given by hand", true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EntityRecord* a = Entity("A");
    Att(a, "k1");
    Att(a, "k2");
    AttributeRecord* n = Att(a, "n", KEY_NON_KEY);
    EntityRecord* b = Entity("B");
    Rel(REL_IDENTIFYING, a, b);
    if (c.by_hand) {
      for (AttributeRecord* att = EntFirstAtt(a); att; att = att->next) att->logical_pos = -1;
      n->logical_pos = c.placed;
      AttIndexPositionsPlaced(a);
    } else {
      AttIndexSetAllLogicalPositions(a, -1);
      AttIndexSetPosition(n, c.placed);
    }
    EXPECT_EQ(AttIndexKnownUnplaced(a), !c.by_hand && c.placed == -1);
    EntMigrateKeyAtts(a, 0, nullptr);
    CheckIndexes();
    EXPECT_EQ(n->logical_pos, c.placed);
    for (AttributeRecord* att = EntFirstAtt(a); att; att = att->next) {
      if (att != n) {
        EXPECT_EQ(att->logical_pos, -1) << Name(att);
      }
    }
    EXPECT_EQ(AttIndexKnownUnplaced(a), c.placed == -1);
    EXPECT_EQ(Describe(b).size(), 2u);
    EntityDelete(window, b, true);
    EntityDelete(window, a, true);
  }
}

// Through a non-identifying relationship only tables take copies: a view, a text block or a
// subtype symbol below the parent holds none, whether the walk places through that
// relationship, visits past it on the way to another child, or re-migrates every key.
TEST_F(KeyMigration, NoCopiesGoToAChildThatIsNoTable) {
  const std::pair<const char*, int32_t> kinds[] = {{"a view", ENT_VIEW},
                                                   {"a text block", ENT_TEXT_BLOCK},
                                                   {"a subtype symbol", ENT_SUBTYPE_COMPLETE}};
  for (const auto& [title, kind] : kinds) {
    SCOPED_TRACE(title);
    EntityRecord* a = Entity(nullptr);
    Att(a, "k1");
    Att(a, "k2");
    EntityRecord* other = Entity(nullptr, kind);
    Rel(REL_NON_IDENTIFYING, a, other);
    EXPECT_EQ(AttCount(other), 0);
    EntityRecord* b = Entity(nullptr);
    Rel(REL_IDENTIFYING, a, b);
    EntityRecord* c = Entity(nullptr);
    Rel(REL_NON_IDENTIFYING, a, c);
    EXPECT_EQ(AttCount(other), 0);
    EXPECT_EQ(AttCount(b), 2);
    EXPECT_EQ(AttCount(c), 2);
    ModelRemigrateAllKeys();
    CheckIndexes();
    EXPECT_EQ(AttCount(other), 0);
    EXPECT_EQ(AttCount(b), 2);
    EXPECT_EQ(AttCount(c), 2);
  }
}

// Re-migrating every key keeps what the walks up have found only while nothing changes:
// a copy deleted by hand in the middle of a chain is placed again, and the copies below it
// take it as their parent and find the same root through it.
TEST_F(KeyMigration, RemigrationPutsBackACopyAndEveryCopyFindsItsRoot) {
  struct Case {
    const char* label;
    int deleted;  // index in the chain of the entity whose copy goes by hand; -1 none
  } cases[] = {
      {"copies in step", -1}, {"a copy gone in the middle", 2}, {"the first copy gone", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* top = Entity(nullptr);
    AttributeRecord* id = Att(top, (std::string("id_") + c.label).c_str());
    std::vector<EntityRecord*> chain;
    EntityRecord* above = top;
    for (int i = 0; i < 5; ++i) {
      EntityRecord* e = Entity(nullptr);
      Att(e, (std::string("own_") + std::to_string(i) + c.label).c_str());
      Rel(REL_IDENTIFYING, above, e);
      chain.push_back(e);
      above = e;
    }
    auto copy_in = [&](EntityRecord* e) {
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if (a->name_item == id->name_item) return a;
      return static_cast<AttributeRecord*>(nullptr);
    };
    if (c.deleted >= 0) {
      AttributeRecord* gone = copy_in(chain[c.deleted]);
      ASSERT_NE(gone, nullptr);
      EntUnlinkAtt(chain[c.deleted], gone);
      AttDelete(chain[c.deleted], gone);
    }
    ModelRemigrateAllKeys();
    AttributeRecord* parent = id;
    for (EntityRecord* e : chain) {
      AttributeRecord* copy = copy_in(e);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->parent_att, parent);
      EntityRecord* root_entity = nullptr;
      EXPECT_EQ(AttFindRootAncestor(e, copy, &root_entity), id);
      EXPECT_EQ(root_entity, top);
      parent = copy;
    }
  }
}

// Re-migrating every key leaves a model exactly as migrating the keys of each entity in
// diagram order does, also where its walks leave what they visited before unwalked: on
// a tree with a second path into an entity, role names, a subtype, a recursive relationship
// and a cycle, in a first run and in a second over what the first left.
TEST_F(KeyMigration, RemigratingAllKeysLeavesTheModelAsEntityByEntityMigration) {
  auto build = [&] {
    std::map<std::string, EntityRecord*> e;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "S", "T1", "T2", "X", "Y", "Z"})
      e[name] = Entity(name);
    for (const char* name : {"A", "B", "C", "D", "S", "X", "Y"})
      Att(e[name], (std::string(name) + "_id").c_str());
    Rel(REL_IDENTIFYING, e["A"], e["B"]);
    Rel(REL_IDENTIFYING, e["A"], e["C"]);
    Rel(REL_IDENTIFYING, e["B"], e["D"]);
    Rel(REL_NON_IDENTIFYING, e["C"], e["D"], NULLS_NOT_ALLOWED);
    Rel(REL_IDENTIFYING, e["D"], e["E"]);
    Rel(REL_IDENTIFYING, e["E"], e["F"]);
    Rel(REL_NON_IDENTIFYING, e["F"], e["F"]);
    Rel(REL_IDENTIFYING, e["C"], e["G"]);
    AttributeRecord* role = nullptr;
    for (AttributeRecord* a = EntFirstAtt(e["E"]); a; a = a->next)
      if (Name(a) == "A_id") role = a;
    if (role) AttSetRoleName(e["E"], role, "E_role", 0, true);
    EntityRecord* symbol = Entity(nullptr, ENT_SUBTYPE_COMPLETE);
    Rel(REL_SUBTYPE, e["S"], symbol);
    Rel(REL_SUBTYPE, symbol, e["T1"]);
    Rel(REL_SUBTYPE, symbol, e["T2"]);
    Rel(REL_IDENTIFYING, e["T1"], e["G"]);
    Rel(REL_IDENTIFYING, e["X"], e["Y"]);
    Rel(REL_IDENTIFYING, e["Y"], e["Z"]);
    Rel(REL_IDENTIFYING, e["Z"], e["X"]);
    Rel(REL_NON_IDENTIFYING, e["Z"], e["Y"]);
  };
  // The model by names, with the paths' relationship ids given as their place in the
  // relationship list, so that two builds compare.
  auto describe = [&] {
    std::map<int, int> place;
    int n = 0;
    for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) place[r->id] = n++;
    std::ostringstream out;
    for (EntityRecord* x = DiagramFirstEntity(window); x; x = x->next) {
      out << "E " << (x->display_name ? x->display_name : "-") << " " << x->change << "\n";
      for (AttributeRecord* a = EntFirstAtt(x); a; a = a->next) {
        std::string path;
        for (const char* p = a->path; p && *p;) {
          char* end = nullptr;
          long id = std::strtol(p + 1, &end, 10);
          path += "." + std::to_string(
                            place.count(static_cast<int>(id)) ? place[static_cast<int>(id)] : -1);
          p = end;
        }
        const AttributeRecord* parent = a->parent_att;
        out << " " << Name(a) << " " << a->key_kind << " " << path << " "
            << (parent ? Name(parent) : "-") << " " << a->logical_pos << " "
            << (AttIsRoleNamed(a) ? "role" : "-") << "\n";
      }
    }
    return out.str();
  };
  auto entity_by_entity = [&] {
    intptr_t saved = GetWindowProp(window, WP_MIGRATE_DEFINITION);
    SetWindowProp(window, WP_MIGRATE_DEFINITION, 7003);
    for (EntityRecord* x = DiagramFirstEntity(window); x; x = x->next)
      if (x->kind == ENT_INDEPENDENT || x->kind == ENT_DEPENDENT) EntMigrateKeys(x, nullptr);
    SetWindowProp(window, WP_MIGRATE_DEFINITION, saved);
  };
  build();
  entity_by_entity();
  std::string once = describe();
  entity_by_entity();
  std::string twice = describe();
  ModelDeleteAllEntities(window);

  build();
  ModelRemigrateAllKeys();
  EXPECT_EQ(describe(), once);
  ModelRemigrateAllKeys();
  EXPECT_EQ(describe(), twice);
  CheckIndexes();
}

// Cycles of relationships, as a damaged or unusual file may hold them: migration, the
// deletion cascades and the teardown all end, and nothing leaks.
TEST_F(KeyMigration, CyclesOfIdentifyingRelationshipsEnd) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "a_id");
  Att(b, "b_id");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  RelationshipRecord* back = Rel(REL_IDENTIFYING, c, a);
  Rel(REL_NON_IDENTIFYING, c, b);
  ModelRemigrateAllKeys();
  EXPECT_GT(AttCount(c), 0);
  // Deleting a key cascades around the cycle and ends.
  kvoDeleteEA(window, a, Find(a, "a_id"));
  EXPECT_EQ(Find(a, "a_id"), nullptr);
  for (EntityRecord* x : {a, b, c})
    for (AttributeRecord* at = EntFirstAtt(x); at; at = at->next) EXPECT_NE(Name(at), "a_id");
  RelationshipDelete(window, back, true);
  EXPECT_EQ(RelCount(), 3);
}

TEST_F(KeyMigration, CycleWithNonIdentifyingBackEdgePlacesOneCopy) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "id");
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  RelationshipRecord* ba = Rel(REL_NON_IDENTIFYING, b, a);
  std::vector<std::string> want_a = {"id - 0", "id " + Rid(ab) + Rid(ba) + " 100"};
  EXPECT_EQ(Describe(a), want_a);
  EntMigrateKeys(a, nullptr);  // again: nothing new
  EXPECT_EQ(Describe(a), want_a);
  EXPECT_EQ(Find(a, "id")->name_item->use_count, 2);
  RelationshipDelete(window, ba, true);
  EXPECT_EQ(Describe(a), std::vector<std::string>{"id - 0"});
  EXPECT_EQ(Find(a, "id")->name_item->use_count, 1);
}

// A walk of a key that is not the first finds its root only where it needs it: placing over
// copies already there (the copies lag, so they are placed, not visited) and unifying in the
// root's own entity, reached again through a back edge, where the root must not be taken
// for an owned record to unify with. Both run twice, the second time over what the first
// left; the step check compares every root found so with the walk up before the walk.
TEST_F(KeyMigration, KeysFindTheirRootWhereTheWalkNeedsIt) {
  struct Case {
    const char* label;
    bool back_edge;  // a non-identifying relationship from the grandchild back to the top
  } cases[] = {{"copies there already", false}, {"back into the root's entity", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string tag = c.back_edge ? "_back" : "_there";
    EntityRecord* top = Entity(("T" + tag).c_str());
    AttributeRecord* id = Att(top, ("id" + tag).c_str());
    AttributeRecord* no = Att(top, ("no" + tag).c_str());
    EntityRecord* mid = Entity(("M" + tag).c_str());
    EntityRecord* low = Entity(("L" + tag).c_str());
    Rel(REL_IDENTIFYING, top, mid);
    Rel(REL_IDENTIFYING, mid, low);
    if (c.back_edge) Rel(REL_NON_IDENTIFYING, low, top);
    std::vector<std::vector<std::string>> before = {Describe(top), Describe(mid), Describe(low)};
    for (int run = 0; run < 2; ++run) {
      ModelCopiesLag(window);
      EntMigrateKeys(mid, nullptr);
      EntMigrateKeys(low, nullptr);
      EXPECT_EQ(Describe(top), before[0]);
      EXPECT_EQ(Describe(mid), before[1]);
      EXPECT_EQ(Describe(low), before[2]);
    }
    // The top's keys stay its own, and every copy below finds them as its root.
    for (AttributeRecord* key : {id, no}) {
      EXPECT_EQ(Path(key), "");
      EXPECT_EQ(key->name_item->owner_id, top->id);
      for (EntityRecord* e : {mid, low}) {
        AttributeRecord* copy = Find(e, Name(key).c_str());
        ASSERT_NE(copy, nullptr);
        EntityRecord* root_entity = nullptr;
        EXPECT_EQ(AttFindRootAncestor(e, copy, &root_entity), key);
        EXPECT_EQ(root_entity, top);
      }
    }
    EXPECT_EQ(KeyMigrationCheck(), "");
  }
}

TEST_F(KeyMigration, DeletingARelationshipKeepsSameNamedCopiesFromOtherRelationships) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "id");
  RelationshipRecord* ac = Rel(REL_IDENTIFYING, a, c);
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  ASSERT_EQ(AttCount(c), 2);
  RelationshipDelete(window, ab, true);
  EXPECT_EQ(Describe(c), std::vector<std::string>{"id " + Rid(ac) + " 0"});
  EXPECT_EQ(AttCount(b), 0);
}

// Deleting a relationship takes every copy that came along it out of the tables below, in
// shapes where the walk finds a child's copies from its parent's: keys of two columns three
// levels down, a grandchild reached along two paths, one reached through a back edge, and
// foreign keys of a non-identifying relationship; the tables' own keys and the copies along
// other relationships stay.
TEST_F(KeyMigration, DeletingARelationshipTakesOutEveryCopyAlongIt) {
  struct Case {
    const char* label;
    bool two_paths;    // the grandchild is also the middle table's parent's child
    bool back_edge;    // a non-identifying relationship from the grandchild back to the top
    int32_t top_kind;  // of the relationship deleted
  } cases[] = {{"chain", false, false, REL_IDENTIFYING},
               {"two paths", true, false, REL_IDENTIFYING},
               {"back edge", false, true, REL_IDENTIFYING},
               {"foreign keys", false, false, REL_NON_IDENTIFYING}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string tag = std::string("_") + c.label;
    EntityRecord* top = Entity(("T" + tag).c_str());
    EntityRecord* mid = Entity(("M" + tag).c_str());
    EntityRecord* low = Entity(("L" + tag).c_str());
    EntityRecord* least = Entity(("X" + tag).c_str());
    Att(top, ("id" + tag).c_str());
    Att(top, ("no" + tag).c_str());
    Att(mid, ("m" + tag).c_str());
    Att(low, ("l" + tag).c_str());
    RelationshipRecord* deleted = Rel(c.top_kind, top, mid);
    Rel(REL_IDENTIFYING, mid, low);
    Rel(REL_IDENTIFYING, low, least);
    if (c.two_paths) Rel(REL_IDENTIFYING, top, low);
    if (c.back_edge) Rel(REL_NON_IDENTIFYING, low, top);
    const std::string step = Rid(deleted);
    auto along = [&](const AttributeRecord* a) {
      std::string path = Path(a) + ".";
      return path.find(step + ".") != std::string::npos;
    };
    int copies_along = 0;
    for (EntityRecord* e : {top, mid, low, least})
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) copies_along += along(a);
    ASSERT_GT(copies_along, 0);
    std::vector<std::string> kept;
    for (EntityRecord* e : {top, mid, low, least})
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if (!along(a)) kept.push_back(EntGetName(e) + std::string(" ") + Name(a) + " " + Path(a));
    RelationshipDelete(window, deleted, true);
    std::vector<std::string> left;
    for (EntityRecord* e : {top, mid, low, least})
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
        EXPECT_FALSE(along(a)) << EntGetName(e) << " " << Name(a) << " " << Path(a);
        left.push_back(EntGetName(e) + std::string(" ") + Name(a) + " " + Path(a));
      }
    EXPECT_EQ(left, kept);
    EXPECT_EQ(AttDeletionCheck(), "");
  }
}

TEST_F(KeyMigration, ResortPutsMigratedKeysInFrontOfNonKeys) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(b, "b_note", KEY_NON_KEY);
  Att(b, "b_id");
  Att(a, "a_id");
  Rel(REL_IDENTIFYING, a, b);
  EntSortAttributes(b, 1, true);
  auto d = Describe(b);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[2], "b_note - 100");
}

// Migrating every key again over copies that stand as migrated leaves each table's change
// bit for its attributes set where the table has a key, however its keys' walks go (passed
// by, or visiting copies below), and clear on a table without one; the copies and the
// positions a first migration of every key left stay as they are, round after round.
TEST_F(KeyMigration, RemigratingKeysMarksEveryKeyedTableChanged) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  EntityRecord* d = Entity("D");
  Att(a, "a_id");
  Att(a, "a_no");
  Att(b, "b_id");
  Att(c, "c_id");
  Att(c, "c_note", KEY_NON_KEY);
  Att(d, "d_note", KEY_NON_KEY);
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_NON_IDENTIFYING, b, c);
  Rel(REL_NON_IDENTIFYING, c, c);
  struct Case {
    EntityRecord* table;
    bool changed;
  } cases[] = {{a, true}, {b, true}, {c, true}, {d, false}};
  // Each table's attributes with their logical positions.
  auto held = [](const EntityRecord* e) {
    std::vector<std::string> atts = Describe(e);
    int i = 0;
    for (const AttributeRecord* x = EntFirstAtt(e); x; x = x->next)
      atts[static_cast<size_t>(i++)] += " @" + std::to_string(x->logical_pos);
    return atts;
  };
  ModelRemigrateAllKeys();
  std::vector<std::vector<std::string>> before;
  for (const Case& k : cases) before.push_back(held(k.table));
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    for (const Case& k : cases) k.table->change &= static_cast<uint16_t>(~ENTC_ATTS);
    ModelRemigrateAllKeys();
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(EntGetName(cases[i].table));
      EXPECT_EQ((cases[i].table->change & ENTC_ATTS) != 0, cases[i].changed);
      EXPECT_EQ(held(cases[i].table), before[i]);
    }
    CheckIndexes();
  }
}

}  // namespace
}  // namespace model_test
