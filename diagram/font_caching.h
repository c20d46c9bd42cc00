// Font caching of a diagram window: while the user scrolls or redraws in quick succession
// the fonts created for painting are kept (window property 142 on). When drawing stops,
// timer 276 is armed for 5 s; drawing again within that time kills it, and when it fires
// the host calls EndCaching, which releases the fonts. The library handles no WM_TIMER of
// a diagram window itself.
#pragma once

#include "kelvo/host_protocol.h"
#include "kelvo/win_window.h"
#include "state/diagram_services.h"  // StartCaching, PauseCaching and window property 142

enum : UINT { kFontCachingTimer = 276, kFontCachingDelayMs = 5000 };
