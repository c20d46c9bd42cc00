// The plain message box of the library.
#include "foundation/message_box.h"

#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"

int KelvoMessageBox(HWND, const char* text, const char* caption, uint16_t style) {
  if (!text || !caption) return 0;
  return MessageBox(GetActiveWindow(), text, caption, static_cast<UINT>(style) | MB_TASKMODAL);
}
