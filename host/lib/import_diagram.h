// Diagram entities from the host's import model, made through the library's exported
// model-building functions and reported to the import as the entities it made.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "import_model.h"
#include "kelvo/win_types.h"

namespace kvo_host {

struct DiagramBuilt {
  int entities = 0;
  int relationships = 0;
  int views = 0;
  // One line for each name cut to the target's length, with the name it was given.
  std::vector<std::string> cut_names;
};

// One entity per table, its own columns as attributes, then each relationship with its keys
// migrated (identifying when every migrated column is a child key column) and role names where the
// child's column name differs; one view entity per view with its columns as expressions.
// Tables of the import that existing maps to one of the diagram's entities make none:
// that entity stands for them (as the parent or child of a relationship) and keeps its
// place and columns.
DiagramBuilt build_diagram(HWND window, const ImportModel& model,
                           const std::map<intptr_t, EntityRecord*>* existing = nullptr);
// The imported table's columns that the entity has no column of (names compared without
// case) added to it as non-key attributes with their datatypes and catalogue names; how
// many were added.
int merge_columns(HWND window, const ImportModel& model, intptr_t table, EntityRecord* entity);
// The diagram's entities with their columns ("key" marks key columns, "fk" foreign keys),
// one line each, in the diagram's order.
std::string diagram_dump(HWND window);

}  // namespace kvo_host
