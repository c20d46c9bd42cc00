// The default editor: a modal dialog (template 15120) in which the user makes, renames and
// deletes the diagram's named defaults and edits their values, their binding (SQL Server,
// SYBASE) and the next constraint-name number (SQL Server from version 5). It works on an
// edit copy of the default table that only OK writes back.
#pragma once

#include <cstdint>

#include "foundation/uds.h"
#include "kelvo/win_types.h"

// Controls of template 15120.
enum : int {
  kDefaultEditor = 15120,
  kDefServerEdit = 15130,
  kDefNew = 15131,
  kDefRename = 15132,
  kDefDelete = 15133,
  kDefList = 15134,
  kDefServerLabel = 15136,
  kDefClientEdit = 15137,
  kDefSortByType = 15138,
  kDefBottomMark = 15139,
  kDefBindGroup = 15140,
  kDefBound = 15141,
  kDefClause = 15142,
  kDefClientLabel = 15143,
  kDefCounterLabel = 15144,
  kDefCounter = 15145,
  kDefResetCounters = 15146,
};

// Runs the dialog with the default to select first (may be null); on OK *chosen (may be
// null) is the model default selected when it closed. The dialog's result (1 for OK).
int DefaultEditorRun(HWND parent, UdsRow initial, UdsRow* chosen);
INT_PTR DefaultEditorDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The edit copy of a model table: every row copied in slot order with its counterpart
// (column 4) set to the model row; repository id and user-defined properties stay behind.
UdsTable* DefaultsEditCopy(UdsTable* model);
int DefaultsFindByCounterpart(UdsTable* table, UdsRow model_row, int* ordinal, UdsRow* row);
// Writes the copy back: rows of the copy update their model rows (a new one takes the first
// free slot), model rows no copy names are detached from every set and deleted. *selected
// turns from the selected copy into its model row.
void DefaultsCommitEdit(UdsTable* copy, UdsTable* model, UdsRow* selected);
void DefaultsResetNameCounters(UdsTable* table);
