// Preferences kept for the whole library: the object manager's two sort settings, read
// from "kelvo.ini" on first use and written back at shut-down. The per-window display and
// synchronisation preferences are exported from kelvo/diagram_state.h.
#pragma once

#include "kelvo/startup.h"

// Writes both sort settings to section "object manager" of "kelvo.ini"; the result of
// the last profile write.
BOOL KelvoWriteSortSettings(void);
