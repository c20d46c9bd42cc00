// The model build of a read dictionary image: the staging tables become the entities,
// property sets, attributes, relationships and text blocks of a diagram window. The build
// goes into a window of its own: the caller installs or writes the model only when the
// build completed, so a failed or damaged read never costs a model that was open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kelvo/win_types.h"

struct DictBuildReport {
  int32_t entities = 0, attributes = 0, relationships = 0;
  int32_t skipped = 0;                // rows skipped for a rejected value
  std::vector<std::string> problems;  // one line per skipped row: table, row, column, text
  std::vector<std::string> notes;     // values cut to fit the model, one line each
};

// Builds the model of the staging tables into window (a window holding a new, empty model)
// and frees the staging tables. True when the build completed without skipping a row.
bool DictBuild(HWND window, DictBuildReport* report);
// 1 while a build runs: attributes made then take no default null option, since the image
// gives each its own.
int DictIsBuilding(void);
