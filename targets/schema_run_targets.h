// What a schema run needs of the target DBMS modules: the CASE repository's step after a
// run and the Progress data-definition output, which needs no database. Until the target
// modules are present the repository step does nothing and no Progress file is opened.
#pragma once

#include <cstdio>

#include "kelvo/win_types.h"

struct SchemaCommands;
struct SchemaGenParam;

// The repository kind 51 step after a run; it may pass a further list through the loop.
// stand-in: targets
inline void CaseFinishRun(SchemaGenParam* record) { (void)record; }
// Asks for the Progress output file and opens it; null (after its message) when none is.
// stand-in: targets
inline FILE* Prog4GLOpenOutputFile(HWND window) {
  (void)window;
  return nullptr;
}
// Asks for the name of a Progress data-definition file; null when the user cancels.
// stand-in: targets
inline const char* GetProg4GLFileName(HWND window) {
  (void)window;
  return nullptr;
}
// Writes the Progress data definitions of the list into the file.
// stand-in: targets
inline int Prog4GLGenerate(HWND window, SchemaCommands* list, FILE* file) {
  (void)window;
  (void)list;
  (void)file;
  return 0;
}
