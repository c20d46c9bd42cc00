// The product window (the splash screen the first time, the about box afterwards) and two
// small prompts: which end of the selected relationship to select, and a new name for a
// name that is in use. The procedures are exported in kelvo/dialogs.h.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

// 0 until the product window has been destroyed once (splash mode), 1 from then on.
int16_t ProductWindowMode(void);
// The splash window while it is shown, else null.
HWND ProductWindowSplash(void);
