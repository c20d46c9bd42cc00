// The current diagram window.
#include "state/current_window.h"

#include "kelvo/reset.h"

HWND g_kvo_current_window = nullptr;

namespace {

void reset_current_window() { g_kvo_current_window = nullptr; }
const KvoResetRegistrar kReset(&reset_current_window);

}  // namespace

void kvoSetCurrentWindow(HWND window) { g_kvo_current_window = window; }
