// Diagram entities from the host's import model, made through the library's exported
// model-building functions and reported to the import as the entities it made.
#pragma once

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
DiagramBuilt build_diagram(HWND window, const ImportModel& model);
// The diagram's entities with their columns ("key" marks key columns, "fk" foreign keys),
// one line each, in the diagram's order.
std::string diagram_dump(HWND window);

}  // namespace kvo_host
