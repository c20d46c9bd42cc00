// Font caching of a diagram window: while the user scrolls or redraws in quick succession
// the fonts created for painting are kept (window property 142 on). When drawing stops,
// timer 276 is armed for 5 s; drawing again within that time kills it, and when it fires
// the host calls EndCaching, which releases the fonts. The library handles no WM_TIMER of
// a diagram window itself.
#pragma once

#include "kelvo/host_protocol.h"
#include "kelvo/win_window.h"

enum : int { kPropFontCaching = 142 };
enum : UINT { kFontCachingTimer = 276, kFontCachingDelayMs = 5000 };

KVO_EXTERN_C_BEGIN
// Caching on: kills a waiting timer, or switches caching on.
KVO_API void StartCaching(HWND window);
// While caching is on, arms timer 276; when it cannot be armed, caching goes off at once.
KVO_API void PauseCaching(HWND window);
KVO_EXTERN_C_END
