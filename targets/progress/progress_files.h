// The procedure files a Progress data-definition file names for its table and field
// triggers: read whole from the definition file's folder, and named after their base name.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/win_types.h"

// The file's whole text as a new string, or null. The name is taken inside folder (the
// definition file's; the process's directory is never changed); a name that is absolute
// or climbs out of the folder through ".." is not read. When the file cannot be read the
// user is told (message 4302, 4322 when memory ran out) and chooses: OK goes on without it
// (*go_on 1), Cancel stops (*go_on 0). With ask 0 nobody is asked and the run goes on.
hstring ProgReadProcFile(HWND owner, const char* folder, const char* name, int* go_on, int ask);
// The file name without its folder and extension, as a new string.
hstring ProgFileBaseName(const char* path);
// Whether the name stays inside the folder it is resolved in: relative, no ".." part.
bool ProgFileNameStaysInFolder(const char* name);
