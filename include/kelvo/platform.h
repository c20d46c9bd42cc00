// The Windows-service layer as a host sees it: the basic types, the clock, windows and
// messages, message boxes, the automation interface and library resets. A host includes
// this one header; every function it declares is exported from libkelvo.
#pragma once

#include "kelvo/automation.h"
#include "kelvo/reset.h"
#include "kelvo/win_clipboard.h"
#include "kelvo/win_clock.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_types.h"
#include "kelvo/win_window.h"
