// The save prompt and the duplicate-name option dialog as the window lifecycle and the
// command table reach them (the caption is set by DiagramSetCaption). Yes to the save
// prompt saves (a failed save counts as Cancel), so a modified model is never dropped
// without the user's answer.
#pragma once

#include "diagram/file_commands.h"
#include "exchange/reports.h"
#include "kelvo/win_msgbox.h"
#include "state/diagram_services.h"

// Asks whether to save the modified model named name (else alt_name without its "*", else
// "(Untitled)") under the product title; the button id: IDYES (the model was saved), IDNO,
// or IDCANCEL (also when the save fails).
int AskSaveChangesEx(HWND window, const char* name, const char* alt_name);
// The prompt for a model known by its name alone.
inline int AskSaveChanges(HWND window, const char* name) {
  return AskSaveChangesEx(window, name, nullptr);
}
// The duplicate-name option dialog 1300 over W92: 2002 after OK (the option stored, the
// model modified), IDCANCEL otherwise.
INT_PTR AttNameOptionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int AttNameOptionDialogRun(HWND window);
