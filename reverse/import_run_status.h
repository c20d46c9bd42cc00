// Running an import operation under the import status dialog, and the current directory a
// script import reads its named files from.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

// Runs the import status dialog for the operation (template 1007 for a database import,
// 4021, otherwise 1000) with a record of the arguments; the low word of the dialog's end
// code (-1 when it cannot be shown).
int ImportRunWithStatus(HWND window, uint16_t flags, int32_t operation, intptr_t connection,
                        int32_t dbms, intptr_t value0, intptr_t value1, intptr_t value2);

// Makes the directory of the script path current, so that the files a script names beside
// itself are found: the path is cut before its last '/' or '\'. A path without one, or one
// too long for the directory buffer (256 characters), changes nothing. 1 when changed.
int ProgSetScriptDirectory(const char* path);
