// A generated model of tables, keys and relationships of every kind, built as the editors
// build one (relationships created, then the parent's keys migrated), for the leak test
// and the benchmark. The identifying relationships form a binary tree (or several, see
// BuildGeneratedModel), so copies stay a few levels deep, and subtypes are leaves of it;
// the other relationships join random pairs, including recursive ones and cycles.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/relationship_record.h"

namespace model_test {

struct GeneratedModel {
  std::vector<EntityRecord*> tables;
  int relationships = 0;
};

class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  uint32_t next(uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % bound;
  }

 private:
  uint32_t state_;
};

inline RelationshipRecord* GeneratedRel(HWND window, GeneratedModel& m, int32_t kind,
                                        EntityRecord* parent, EntityRecord* child,
                                        int32_t null_option = NULLS_ALLOWED) {
  RelationshipRecord* r = RelCreate(window, nullptr, kind, parent, child, false, true);
  if (!r) return nullptr;
  r->null_option = null_option;
  auto_key_migrate(parent, child, kind, r);
  m.relationships += kind == REL_MANY_TO_MANY ? 3 : 1;
  return r;
}

// tree: where not 0, the identifying relationships form binary trees of that many tables
// each (the last one smaller) instead of one tree of all, so that a table holds as many key
// copies in a model of any size; the other relationships still join any pair of the model.
inline GeneratedModel BuildGeneratedModel(HWND window, int tables, int relationships,
                                          uint32_t seed = 7, int tree = 0) {
  GeneratedModel m;
  Lcg rng(seed);
  for (int i = 0; i < tables; ++i) {
    EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
    std::string base = "T" + std::to_string(i);
    EntSetNameChecked(e, base.c_str(), false);
    int position = 0;
    AttInsertByName(e, (base + "_id").c_str(), KEY_PRIMARY, position++, nullptr, false);
    if (i % 3 == 0)
      AttInsertByName(e, (base + "_no").c_str(), KEY_PRIMARY, position++, nullptr, false);
    AttInsertByName(e, (base + "_name").c_str(), KEY_NON_KEY, position++, nullptr, false);
    AttInsertByName(e, (base + "_note").c_str(), KEY_NON_KEY, position++, nullptr, false);
    EntSortAttributes(e, 1, true);
    m.tables.push_back(e);
  }
  for (int i = 1; i < tables && m.relationships < relationships; ++i) {
    const int root = tree ? i - i % tree : 0;  // the first table of i's tree
    if (i == root) continue;
    GeneratedRel(window, m, REL_IDENTIFYING, m.tables[root + (i - root - 1) / 2], m.tables[i]);
  }
  // A few subtype structures and many-to-many relationships.
  for (int s = 0; s < tables / 100 && m.relationships + 3 <= relationships; ++s) {
    EntityRecord* super = m.tables[rng.next(tables)];
    EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
    GeneratedRel(window, m, REL_SUBTYPE, super, symbol);
    // The subtypes are leaves of the identifying trees, as subtypes usually are: the second
    // half of a tree's tables.
    for (int k = 0; k < 2; ++k) {
      EntityRecord* sub = nullptr;
      if (!tree) {
        sub = m.tables[tables / 2 + static_cast<int>(rng.next(tables - tables / 2))];
      } else {
        const int any = static_cast<int>(rng.next(tables));
        const int root = any - any % tree;
        const int size = std::min(tree, tables - root);
        sub = m.tables[root + size / 2 + (any - root) % (size - size / 2)];
      }
      if (sub != super) GeneratedRel(window, m, REL_SUBTYPE, symbol, sub);
    }
  }
  for (int s = 0; s < tables / 100 && m.relationships + 3 <= relationships; ++s) {
    EntityRecord* a = m.tables[rng.next(tables)];
    EntityRecord* b = m.tables[rng.next(tables)];
    if (a != b) GeneratedRel(window, m, REL_MANY_TO_MANY, a, b);
  }
  while (m.relationships < relationships) {
    EntityRecord* parent = m.tables[rng.next(tables)];
    EntityRecord* child = m.tables[rng.next(tables)];
    GeneratedRel(window, m, REL_NON_IDENTIFYING, parent, child,
                 rng.next(2) ? NULLS_ALLOWED : NULLS_NOT_ALLOWED);
  }
  return m;
}

}  // namespace model_test
