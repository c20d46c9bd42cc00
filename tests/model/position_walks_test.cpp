// The walks that only take logical positions pass by the entities that hold none, with what
// they reach. Each case runs its steps twice: as they come, and with the copy index told to
// forget what it knows before every step (so that no walk passes anything by); both runs
// must leave the same model after every step. The step checks compare every entity a walk
// passes by with a fresh read, and walk what was passed by in a read-only form.
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/att_copy_index.h"
#include "model_fixture.h"

namespace model_test {
namespace {

class PositionWalks : public ModelTest {
 public:
  std::map<std::string, EntityRecord*> e;
  std::map<std::string, RelationshipRecord*> r;

  HWND Window() const { return window; }
  void Check() const { CheckIndexes(); }

  EntityRecord* E(const std::string& name, int32_t kind = ENT_INDEPENDENT) {
    return e[name] = Entity(kind == ENT_SUBTYPE_COMPLETE ? nullptr : name.c_str(), kind);
  }
  void K(const std::string& entity, const std::string& name) {
    Att(e[entity], name.c_str(), KEY_PRIMARY);
  }
  void N(const std::string& entity, const std::string& name) {
    Att(e[entity], name.c_str(), KEY_NON_KEY);
  }
  void R(const std::string& name, int32_t kind, const std::string& parent,
         const std::string& child) {
    r[name] = Rel(kind, e[parent], e[child]);
  }
  // A position other than -1 given by hand, as code that numbers attributes does.
  void Place(const std::string& entity, const std::string& att, int16_t position) {
    AttIndexSetPosition(Find(e[entity], att.c_str()), position);
    CheckIndexes();
  }
  void Remigrate(const std::string& entity) {
    EntMigrateKeys(e[entity], nullptr);
    CheckIndexes();
  }

  // The model by names, with each path's relationship ids given as their place in the
  // relationship list, so that two runs compare.
  std::string Describe() const {
    std::map<int, int> place;
    int n = 0;
    for (RelationshipRecord* x = DiagramFirstRel(window); x; x = x->next) place[x->id] = n++;
    std::ostringstream out;
    for (EntityRecord* x = DiagramFirstEntity(window); x; x = x->next) {
      out << "E " << (x->display_name ? x->display_name : "-") << "\n";
      for (AttributeRecord* a = EntFirstAtt(x); a; a = a->next) {
        std::string path;
        for (const char* p = a->path; p && *p;) {
          char* end = nullptr;
          long id = std::strtol(p + 1, &end, 10);
          auto at = place.find(static_cast<int>(id));
          path += "." + std::to_string(at == place.end() ? -1 : at->second);
          p = end;
        }
        out << " " << Name(a) << " " << a->key_kind << " " << path << " "
            << (a->parent_att ? Name(a->parent_att) : "-") << " " << a->logical_pos << "\n";
      }
    }
    return out.str();
  }
};

using Step = std::function<void(PositionWalks*)>;

struct Case {
  const char* label;
  std::vector<Step> steps;
  // Entities a walk passes by before the last step (the last step is where one could go
  // wrong), in the run that does not forget; one written "!name" must not be passed by.
  std::vector<std::string> passed_before_last;
  // An attribute ("entity.name") and the position the last step leaves it.
  std::string watched;
  int16_t watched_position;
};

// A tree A -> B -> C -> D and A -> Y of identifying relationships under A's key.
const Step kTree = [](PositionWalks* t) {
  for (const char* n : {"A", "B", "C", "D", "X", "Y"}) t->E(n);
  t->K("A", "a_id");
  t->N("D", "d_note");
  t->R("ab", REL_IDENTIFYING, "A", "B");
  t->R("bc", REL_IDENTIFYING, "B", "C");
  t->R("cd", REL_IDENTIFYING, "C", "D");
  t->R("ay", REL_IDENTIFYING, "A", "Y");
};
const Step kWalkFromA = [](PositionWalks* t) { t->Remigrate("A"); };
const Step kRelFromA = [](PositionWalks* t) { t->R("ax", REL_IDENTIFYING, "A", "X"); };

// A position given by hand to the attribute ("entity.name").
Step PlaceAt(const char* att, int16_t position) {
  return [att, position](PositionWalks* t) {
    std::string at(att);
    size_t dot = at.find('.');
    t->Place(at.substr(0, dot), at.substr(dot + 1), position);
  };
}

// The model built, every position below A taken by a walk from A, a position placed by hand
// in att, and a new relationship from A (whose walk must take that position again).
std::vector<Step> PlacedThenWalked(const Step& build, const char* att) {
  return {build, kWalkFromA, PlaceAt(att, 5), kRelFromA};
}

std::vector<Step> Join(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Case kCases[] = {
    {"a position placed deep in a subtree, then a relationship from an ancestor",
     PlacedThenWalked(kTree, "D.d_note"),
     {"Y"},
     "D.d_note",
     -1},
    {"the deep entity made clear again, then the position placed in its parent",
     {kTree, kWalkFromA, [](PositionWalks* t) { t->Remigrate("B"); }, PlaceAt("C.a_id", 3),
      [](PositionWalks* t) { t->R("ax", REL_NON_IDENTIFYING, "A", "X"); }},
     {"D", "Y"},
     "C.a_id",
     -1},
    {"a cycle through non-identifying relationships",
     PlacedThenWalked(
         [](PositionWalks* t) {
           for (const char* n : {"A", "B", "C", "X"}) t->E(n);
           t->K("A", "a_id");
           t->K("B", "b_id");
           t->N("C", "c_note");
           t->R("ab", REL_IDENTIFYING, "A", "B");
           t->R("bc", REL_NON_IDENTIFYING, "B", "C");
           t->R("ca", REL_NON_IDENTIFYING, "C", "A");
           t->R("cb", REL_NON_IDENTIFYING, "C", "B");
         },
         "C.c_note"),
     {},
     "C.c_note",
     -1},
    {"a recursive relationship",
     PlacedThenWalked(
         [](PositionWalks* t) {
           for (const char* n : {"A", "B", "X"}) t->E(n);
           t->K("A", "a_id");
           t->N("B", "b_note");
           t->R("ab", REL_IDENTIFYING, "A", "B");
           t->R("bb", REL_NON_IDENTIFYING, "B", "B");
         },
         "B.b_note"),
     {},
     "B.b_note",
     -1},
    {"a non-identifying child whose copy was unified into a key",
     PlacedThenWalked(
         [](PositionWalks* t) {
           for (const char* n : {"A", "B", "C", "X"}) t->E(n);
           t->K("A", "a_id");
           t->K("B", "a_id");
           t->R("ab", REL_NON_IDENTIFYING, "A", "B");
           t->R("bc", REL_IDENTIFYING, "B", "C");
         },
         "C.a_id"),
     {},
     "C.a_id",
     -1},
    {"a subtype structure below the key",
     PlacedThenWalked(
         [](PositionWalks* t) {
           for (const char* n : {"A", "S", "T1", "T2", "X"}) t->E(n);
           t->E("sym", ENT_SUBTYPE_COMPLETE);
           t->K("A", "a_id");
           t->N("T2", "t_note");
           t->R("as", REL_IDENTIFYING, "A", "S");
           t->R("ss", REL_SUBTYPE, "S", "sym");
           t->R("s1", REL_SUBTYPE, "sym", "T1");
           t->R("s2", REL_SUBTYPE, "sym", "T2");
         },
         "T2.t_note"),
     {"T1"},
     "T2.t_note",
     -1},
    {"deletion, then re-creation",
     Join({kTree, kWalkFromA,
           [](PositionWalks* t) {
             EntityDelete(t->Window(), t->e["B"], false);
             t->Check();
             t->E("B2");
             t->R("ab2", REL_IDENTIFYING, "A", "B2");
             t->R("b2c", REL_IDENTIFYING, "B2", "C");
           }},
          {kWalkFromA, PlaceAt("C.a_id", 2), kRelFromA}),
     {"Y"},
     "C.a_id",
     -1},
    {"a relationship left without its keys, then another",
     {kTree, kWalkFromA,
      [](PositionWalks* t) {
        t->r["ax"] =
            RelCreate(t->Window(), nullptr, REL_IDENTIFYING, t->e["A"], t->e["X"], false, true);
      },
      PlaceAt("D.d_note", 5), [](PositionWalks* t) { t->R("bx", REL_IDENTIFYING, "B", "X"); }},
     {},
     "D.d_note",
     -1},
    {"a position placed in a non-identifying child, read by its parents standing clear",
     PlacedThenWalked(
         [](PositionWalks* t) {
           kTree(t);
           t->E("Z");
           t->N("Z", "z_note");
           t->R("cz", REL_NON_IDENTIFYING, "C", "Z");
           t->R("yz", REL_NON_IDENTIFYING, "Y", "Z");
         },
         "Z.z_note"),
     {"D", "!B", "!C", "!Y", "!Z"},
     "Z.z_note",
     -1},
    {"a subtype added below a symbol standing clear, to a table standing clear alone",
     {[](PositionWalks* t) {
        for (const char* n : {"A", "S", "T1", "T2", "X"}) t->E(n);
        t->E("sym", ENT_SUBTYPE_COMPLETE);
        t->K("A", "a_id");
        t->R("as", REL_IDENTIFYING, "A", "S");
        t->R("ss", REL_SUBTYPE, "S", "sym");
        t->R("s1", REL_SUBTYPE, "sym", "T1");
      },
      kWalkFromA, [](PositionWalks* t) { t->Remigrate("T2"); },
      [](PositionWalks* t) { t->R("s2", REL_SUBTYPE, "sym", "T2"); }, kRelFromA},
     {"T1", "!sym", "!T2"},
     "T2.a_id",
     -1},
    {"a position placed in an entity whose parents were dropped before",
     {kTree, kWalkFromA, PlaceAt("C.a_id", 4), PlaceAt("D.d_note", 2),
      [](PositionWalks* t) { t->Remigrate("B"); }, PlaceAt("D.d_note", 3), kRelFromA},
     {"Y", "!B", "!C", "!D"},
     "D.d_note",
     -1},
    {"keys whose roots take their positions for a walk in entities standing clear",
     {[](PositionWalks* t) {
        for (const char* n : {"A", "B", "C", "D", "X", "Y"}) t->E(n);
        t->K("A", "a_id");
        t->K("B", "b_id");
        t->N("D", "d_note");
        t->R("ab", REL_IDENTIFYING, "A", "B");
        t->R("bc", REL_IDENTIFYING, "B", "C");
        t->R("cd", REL_IDENTIFYING, "C", "D");
        t->R("ay", REL_IDENTIFYING, "A", "Y");
      },
      kWalkFromA, [](PositionWalks* t) { t->Remigrate("C"); }, kRelFromA},
     {"B", "C", "D", "Y"},
     "D.d_note",
     -1},
    {"a relationship of a table standing clear to itself, then every key migrated again",
     {kTree, kWalkFromA, [](PositionWalks*) { ModelRemigrateAllKeys(); },
      [](PositionWalks* t) { t->R("dd", REL_NON_IDENTIFYING, "D", "D"); },
      [](PositionWalks* t) { t->R("cc", REL_IDENTIFYING, "C", "C"); },
      [](PositionWalks*) { ModelRemigrateAllKeys(); }},
     {"Y"},
     "D.d_note",
     -1},
    {"every key migrated again",
     {kTree, kWalkFromA,
      [](PositionWalks* t) {
        t->K("B", "b_id");
        t->K("C", "c_id");
        t->R("bx", REL_NON_IDENTIFYING, "B", "X");
      },
      [](PositionWalks*) { ModelRemigrateAllKeys(); }, PlaceAt("D.d_note", 9),
      [](PositionWalks*) { ModelRemigrateAllKeys(); }},
     {},
     "D.d_note",
     -1},
};

TEST_F(PositionWalks, PassingByLeavesTheModelAsWalkingEverything) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> kept;
    for (bool forget : {false, true}) {
      e.clear();
      r.clear();
      for (size_t i = 0; i < c.steps.size(); ++i) {
        if (forget) AttIndexForgetAll();
        if (!forget && i + 1 == c.steps.size()) {
          for (const std::string& name : c.passed_before_last) {
            if (name[0] == '!')
              EXPECT_FALSE(KeyWalksPassBy(e[name.substr(1)])) << name;
            else
              EXPECT_TRUE(KeyWalksPassBy(e[name])) << name;
          }
        }
        c.steps[i](this);
        CheckIndexes();
        if (forget) {
          EXPECT_EQ(Describe(), kept[i]) << "after step " << i;
        } else {
          kept.push_back(Describe());
        }
      }
      size_t dot = c.watched.find('.');
      AttributeRecord* watched =
          Find(e[c.watched.substr(0, dot)], c.watched.substr(dot + 1).c_str());
      ASSERT_NE(watched, nullptr);
      EXPECT_EQ(watched->logical_pos, c.watched_position);
      ModelDeleteAllEntities(window);
    }
  }
}

// What is passed by stops being so where anything below it may hold a position again, and
// where the copy index forgets what it knew.
TEST_F(PositionWalks, PlacingBelowStopsThePassingByAbove) {
  kTree(this);
  kWalkFromA(this);
  for (const char* name : {"B", "C", "D", "Y"}) EXPECT_TRUE(KeyWalksPassBy(e[name])) << name;
  EXPECT_FALSE(KeyWalksPassBy(e["A"]));  // the walk's start keeps its key's position
  Place("D", "d_note", 1);
  for (const char* name : {"B", "C", "D"}) EXPECT_FALSE(KeyWalksPassBy(e[name])) << name;
  EXPECT_TRUE(KeyWalksPassBy(e["Y"]));  // not above D
  Remigrate("A");
  for (const char* name : {"B", "C", "D"}) EXPECT_TRUE(KeyWalksPassBy(e[name])) << name;
  AttIndexForgetAll();
  for (const char* name : {"B", "C", "D"}) EXPECT_FALSE(KeyWalksPassBy(e[name])) << name;
}

}  // namespace
}  // namespace model_test
