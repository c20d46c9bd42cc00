// The drawing benchmark's model, built through the exported model functions only: n tables
// T1 .. Tn in a square grid, each with a key, eight columns and the foreign key of a
// non-identifying relationship to the next table. The drawing benchmark and
// `kelvo draw demo:N` build the same model.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "kelvo/model.h"

namespace kvo_grid {

// The grid pitch in logical units: room for a box at the attribute level and its lines.
constexpr long kPitchX = 200;
constexpr long kPitchY = 280;

// Builds the model in window; false when a step failed.
inline bool BuildGridModel(HWND window, int n) {
  if (n < 1) return false;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::vector<EntityRecord*> tables;
  tables.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string name = "T" + std::to_string(i + 1);
    EntityRecord* e = kvoInsertEntity(window, name.c_str(), 1, nullptr, 1);
    if (!e) return false;
    std::string key = "t" + std::to_string(i + 1) + "_id";
    if (!kvoInsertEA(window, 0, key.c_str(), e, 0, 0, 0, nullptr, nullptr, 0)) return false;
    for (int c = 1; c <= 8; ++c) {
      std::string column = "column_" + std::to_string(c);
      if (!kvoInsertEA(window, 0, column.c_str(), e, c, 100, 0, nullptr, nullptr, 0)) return false;
    }
    tables.push_back(e);
  }
  for (int i = 0; i + 1 < n; ++i) {
    // The next table is the parent: its key migrates into this one as a foreign key.
    if (!kvoInsertRelationship(window, 7, tables[i + 1], tables[i], 0, 0)) return false;
    kvoMigrateKeys(7, tables[i + 1], tables[i]);
  }
  kvoShowDiagram(window, 1, 1);  // every attribute list in key order
  for (int i = 0; i < n; ++i)
    kvoMoveEntity(window, tables[i], 40 + (i % side) * kPitchX, 40 + (i / side) * kPitchY);
  return true;
}

}  // namespace kvo_grid
