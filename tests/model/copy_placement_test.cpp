// Placing a migrated copy takes from the entity's indexes what a pass over its list would
// find: the owned attribute named like the copy that unification takes (the first in list
// order, or each in turn), the copy already there for the item and path, the null options
// of the namesakes before it and the list's last record, where a copy that is no key goes.
// Each step of these models is followed by the index check, which also reports any answer
// of those lookups that differs from the pass's.
#include <string>
#include <vector>

#include "model/att_column.h"
#include "model/att_namesakes.h"
#include "model/att_rekey.h"
#include "model/model_hooks.h"
#include "model_fixture.h"

namespace model_test {
namespace {

class CopyPlacement : public ModelTest {
 public:
  EntityRecord* E(const char* n) { return Entity(n); }
  AttributeRecord* K(EntityRecord* e, const char* n) { return Att(e, n, KEY_PRIMARY); }
  AttributeRecord* N(EntityRecord* e, const char* n) { return Att(e, n, KEY_NON_KEY); }
  RelationshipRecord* R(int32_t kind, EntityRecord* p, EntityRecord* c,
                        int32_t nulls = NULLS_ALLOWED) {
    return Rel(kind, p, c, nulls);
  }
  // An owned attribute linked at the list's end, even where a copy of its name stands, as
  // a model file's reader links its records.
  AttributeRecord* Appended(EntityRecord* e, const char* n, int16_t key_kind = KEY_NON_KEY) {
    AttNameDictItem* item = AttNameDictItemNew(e->id, n, key_kind);
    AttributeRecord* a = AttCreate(e, key_kind, item, EntLastAtt(e), n, nullptr);
    CheckIndexes();
    return a;
  }
  // The attributes as "name path key-kind null-option" in list order.
  static std::vector<std::string> Lines(const EntityRecord* e) {
    std::vector<std::string> out;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      out.push_back(Name(a) + " " + (Path(a).empty() ? "-" : Path(a)) + " " +
                    std::to_string(a->key_kind) + " " + std::to_string(AttGetNullOption(a, 170)));
    return out;
  }
};

struct Case {
  const char* title;
  void (*build)(CopyPlacement* t, std::vector<EntityRecord*>& e,
                std::vector<RelationshipRecord*>& r);
  std::vector<std::vector<std::string>> expected;  // per entity; "$n": the n-th relationship
};

std::string Expand(const std::string& text, const std::vector<RelationshipRecord*>& rels) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      out += std::to_string(rels[static_cast<size_t>(text[i + 1] - '1')]->id);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A copy of A's key in B, an owned attribute of its name linked after it, then a second
// relationship of the kind from A to B.
template <int32_t kind>
void OwnedAfterCopy(CopyPlacement* t, std::vector<EntityRecord*>& e,
                    std::vector<RelationshipRecord*>& r) {
  e = {t->E("A"), t->E("B")};
  t->K(e[0], "id");
  t->N(e[1], "note");
  r = {t->R(REL_NON_IDENTIFYING, e[0], e[1])};
  t->Appended(e[1], "id");
  r.push_back(t->R(kind, e[0], e[1]));
}

TEST_F(CopyPlacement, CopiesArePlacedAsAPassOverTheListPlacesThem) {
  Case cases[] = {
      {"an owned namesake after a copy of its name is unified with the next copy",
       &OwnedAfterCopy<REL_NON_IDENTIFYING>,
       {{"id - 0 1"}, {"id .$1 100 0", "note - 100 0", "id .$2 100 0"}}},
      {"an owned namesake after the copies becomes the identifying copy and a key",
       &OwnedAfterCopy<REL_IDENTIFYING>,
       {{"id - 0 1"}, {"id .$1 100 0", "note - 100 0", "id .$2 0 0"}}},
      {"two copies of one item by different paths: each found by its own path",
       [](CopyPlacement* t, auto& e, auto& r) {
         e = {t->E("A"), t->E("B"), t->E("C")};
         t->K(e[0], "id");
         t->N(e[1], "note");
         r = {t->R(REL_NON_IDENTIFYING, e[0], e[1], NULLS_NOT_ALLOWED),
              t->R(REL_NON_IDENTIFYING, e[0], e[1]), t->R(REL_IDENTIFYING, e[2], e[1])};
         t->K(e[2], "c_id");
       },
       {{"id - 0 1"},
        {"c_id .$3 0 1", "id .$1 100 1", "note - 100 0", "id .$2 100 1"},
        {"c_id - 0 1"}}},
      {"a copy named like a copy of another item shares its null option, not its place",
       [](CopyPlacement* t, auto& e, auto& r) {
         e = {t->E("A"), t->E("B"), t->E("C")};
         t->K(e[0], "id");
         t->K(e[1], "id");
         r = {t->R(REL_NON_IDENTIFYING, e[0], e[2], NULLS_NOT_ALLOWED),
              t->R(REL_NON_IDENTIFYING, e[1], e[2])};
       },
       {{"id - 0 1"}, {"id - 0 1"}, {"id .$2 100 0", "id .$1 100 0"}}},
      {"a copy of a recursive relationship goes after the last record, the key unified with none",
       [](CopyPlacement* t, auto& e, auto& r) {
         e = {t->E("A")};
         t->K(e[0], "id");
         t->N(e[0], "note");
         r = {t->R(REL_NON_IDENTIFYING, e[0], e[0]), t->R(REL_NON_IDENTIFYING, e[0], e[0])};
       },
       {{"id - 0 1", "note - 100 0", "id .$1 100 1", "id .$2 100 1"}}},
      {"a role-named copy keeps its name when its key is renamed and migrated further",
       [](CopyPlacement* t, auto& e, auto& r) {
         e = {t->E("A"), t->E("B"), t->E("C")};
         AttributeRecord* id = t->K(e[0], "id");
         r = {t->R(REL_IDENTIFYING, e[0], e[1])};
         AttSetRoleName(e[1], EntFirstAtt(e[1]), "b_id", 0, true);
         r.push_back(t->R(REL_IDENTIFYING, e[1], e[2]));
         AttRenameGroup(id, "key");
         r.push_back(t->R(REL_NON_IDENTIFYING, e[0], e[1]));
       },
       {{"key - 0 1"}, {"b_id .$1 0 1", "key .$3 100 0"}, {"b_id .$1.$2 0 1"}}},
      {"a renamed key renames the copies that carry its name on both paths",
       [](CopyPlacement* t, auto& e, auto& r) {
         e = {t->E("A"), t->E("B"), t->E("C"), t->E("D")};
         AttributeRecord* id = t->K(e[0], "id");
         r = {t->R(REL_IDENTIFYING, e[0], e[1]), t->R(REL_IDENTIFYING, e[0], e[2]),
              t->R(REL_IDENTIFYING, e[1], e[3]), t->R(REL_IDENTIFYING, e[2], e[3])};
         AttRenameGroup(id, "key");
       },
       {{"key - 0 1"}, {"key .$1 0 1"}, {"key .$2 0 1"}, {"key .$1.$3 0 1", "key .$2.$4 0 1"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<EntityRecord*> e;
    std::vector<RelationshipRecord*> r;
    c.build(this, e, r);
    ASSERT_EQ(e.size(), c.expected.size());
    // Migrating every key again finds each copy where it stands and changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "built" : "every key migrated again");
      for (size_t i = 0; i < e.size(); ++i) {
        std::vector<std::string> want;
        for (auto& line : c.expected[i]) want.push_back(Expand(line, r));
        EXPECT_EQ(Lines(e[i]), want) << "entity " << i;
      }
      CheckIndexes();
      ModelRemigrateAllKeys();
    }
    ModelDeleteAllEntities(window);
  }
}

// Two owned attributes named like a key: the migration unifies both with the copy, while an
// import unifies only the first in list order.
TEST_F(CopyPlacement, ImportUnifiesOnlyTheFirstOwnedNamesake) {
  struct ImportCase {
    bool import;
    std::vector<std::string> expected;
  } cases[] = {
      {false, {"note - 100 0", "id .$1 100 0", "id .$1 100 0"}},
      {true, {"note - 100 0", "id .$1 100 0", "id - 100 0"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.import ? "import" : "editing");
    EntityRecord* a = E("A");
    EntityRecord* b = E("B");
    K(a, "id");
    N(b, "note");
    Appended(b, "id");
    Appended(b, "id");
    bool was = ModelImportSetActive(c.import);
    RelationshipRecord* rel = R(REL_NON_IDENTIFYING, a, b);
    ModelImportSetActive(was);
    std::vector<std::string> want;
    for (auto& line : c.expected) want.push_back(Expand(line, {rel}));
    EXPECT_EQ(Lines(b), want);
    ModelDeleteAllEntities(window);
  }
}

// A recursive relationship whose key unifies with an owned namesake in the same entity (a
// damaged image can hold two attributes of one name): the namesake then shares the key's
// item, which counts both of its entity's records, so deleting the model frees it once.
TEST_F(CopyPlacement, ARecursiveKeyUnifiedWithAnOwnedNamesakeCountsBothUses) {
  for (bool import : {false, true}) {
    SCOPED_TRACE(import ? "import" : "editing");
    EntityRecord* a = E("A");
    AttributeRecord* key = K(a, "id");
    Appended(a, "id");
    bool was = ModelImportSetActive(import);
    R(REL_NON_IDENTIFYING, a, a);
    ModelImportSetActive(was);
    int uses = 0;
    for (AttributeRecord* x = EntFirstAtt(a); x; x = x->next)
      if (x->name_item == key->name_item) ++uses;
    EXPECT_EQ(key->name_item->use_count, uses);
    ModelDeleteAllEntities(window);
  }
}

// The list's last record as the name index keeps it, through the changes that move the end:
// records placed at the end or in front, a re-sort, records unlinked and deleted.
TEST_F(CopyPlacement, LastRecordFollowsTheList) {
  EntityRecord* a = E("A");
  auto last_by_walk = [](EntityRecord* e) {
    AttributeRecord* last = e->atts;
    while (last->next) last = last->next;
    return last;
  };
  EXPECT_EQ(EntLastAtt(a), a->atts);  // an empty list ends at its header
  AttributeRecord* note = N(a, "note");
  EXPECT_EQ(EntLastAtt(a), note);
  AttributeRecord* id = K(a, "id");  // made in front, then sorted
  EXPECT_EQ(EntLastAtt(a), note);
  AttributeRecord* tail = AttCreate(a, KEY_NON_KEY, nullptr, note, "tail", nullptr);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(EntLastAtt(a), tail);
  AttCreate(a, KEY_NON_KEY, nullptr, a->atts, "front", nullptr);
  EXPECT_EQ(EntLastAtt(a), tail);
  EntSortAttributes(a, 1, true);
  EXPECT_EQ(EntLastAtt(a), last_by_walk(a));
  EntUnlinkAtt(a, tail);
  AttDelete(a, tail);
  EXPECT_EQ(EntLastAtt(a), last_by_walk(a));
  EntUnlinkAtt(a, note);
  AttDelete(a, note);
  EXPECT_EQ(EntLastAtt(a), last_by_walk(a));
  EXPECT_NE(EntLastAtt(a), note);
  EXPECT_NE(id, nullptr);
  EXPECT_EQ(AttNamesakesCheck(window), "");
}

}  // namespace
}  // namespace model_test
