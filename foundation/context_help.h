// Context help: a request names a context kind and an id (a menu command, a tool, a dialog
// or one of its controls), which the topic table turns into a topic of the help file the
// host named; the help engine opens it.
#pragma once

#include <cstdint>

#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

// The topic for (id, kind) in the current diagram's state; 0 for no help. Kind 3 with id 0
// reads the dialog id from window (a dialog or one of its controls).
int32_t KelvoHelpTopic(HWND window, int32_t id, int kind);
