// The three-dimensional control library as no-ops: every call succeeds and nothing looks
// different. The colour call answers as a dialog does without the library: the window
// colours for list boxes and edits, the button face for everything else.
#include "kelvo/win_controls.h"
#include "kelvo/win_gdi.h"

BOOL Ctl3dRegister(HINSTANCE) { return TRUE; }
BOOL Ctl3dUnregister(HINSTANCE) { return TRUE; }
BOOL Ctl3dAutoSubclass(HINSTANCE) { return TRUE; }
BOOL Ctl3dEnabled(void) { return TRUE; }
BOOL Ctl3dColorChange(void) { return TRUE; }
WORD Ctl3dGetVer(void) { return 0x0231; }
BOOL Ctl3dSubclassDlg(HWND dialog, WORD) { return IsWindow(dialog); }
BOOL Ctl3dSubclassDlgEx(HWND dialog, DWORD) { return IsWindow(dialog); }
BOOL Ctl3dSubclassCtl(HWND control) { return IsWindow(control); }
void Ctl3dWinIniChange(void) {}

HBRUSH Ctl3dCtlColorEx(UINT msg, WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  bool window_colours = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  int background = window_colours ? COLOR_WINDOW : COLOR_BTNFACE;
  if (dc) {
    SetTextColor(dc, GetSysColor(window_colours ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(background));
  }
  return GetSysColorBrush(background);
}

HBRUSH Ctl3dCtlColor(HDC dc, LONG) {
  return Ctl3dCtlColorEx(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0);
}

LRESULT Ctl3dDlgFramePaint(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, msg, wParam, lParam);
}
