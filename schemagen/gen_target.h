// Where a generation step's commands go: a list with its output file, the run's continue
// flag and the streaming callback. The trigger section hands a target of its own to the
// trigger writers; the procedure and script writers add to the current target, set for
// their section and cleared after it.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "schemagen/driver.h"

struct SchemaGenTarget {
  SchemaCommands* list;
  SchemaScriptFile* file;
  int16_t* go;  // the run's continue flag
  SchemaGenCallback callback;
  void* context;
  intptr_t spare;
};

void SchemaGenTargetInit(SchemaGenTarget* target);
// The current target of the procedure and script writers.
void SchemaGenTargetSet(SchemaScriptFile* file, SchemaGenCallback callback, void* context,
                        SchemaCommands* list, int16_t* go);
void SchemaGenTargetClear(void);
// Appends the text as a command of the type to the current list (nothing for a blank or
// null text, which is freed; nothing without a current list) and flushes the list at once.
void SchemaGenTargetAdd(hstring text, uint32_t type);
