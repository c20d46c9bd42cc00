// The plain message box of the library.
#include "foundation/message_box.h"

#include "kelvo/win_msgbox.h"
#if __has_include("kelvo/win_window.h")
#include "kelvo/win_window.h"
#define KVO_HAVE_ACTIVE_WINDOW 1
#endif

int KelvoMessageBox(HWND, const char* text, const char* caption, uint16_t style) {
  if (!text || !caption) return 0;
  HWND owner = nullptr;
#ifdef KVO_HAVE_ACTIVE_WINDOW
  owner = GetActiveWindow();
#endif
  return MessageBox(owner, text, caption, static_cast<UINT>(style) | MB_TASKMODAL);
}
