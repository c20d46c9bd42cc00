// The extended message box: a dialog of the library's own (templates 15040 and 23720)
// that looks like a system message box and can add a check box whose state the caller
// keeps between questions, two radio buttons, a caption of the caller's choice and text
// laid out with tab stops. The exported calls are declared in kelvo/dialogs.h.
#pragma once

#include "kelvo/dialogs.h"
#include "kelvo/win_window.h"

// Template and control ids.
enum : int {
  kMsgBoxExTemplate = 15040,
  kMsgBoxExRadioTemplate = 23720,
  kMsgBoxExIcon = 15041,
  kMsgBoxExText = 15042,
  kMsgBoxExCheck = 15043,
  kMsgBoxExRadioFirst = 23721,
  kMsgBoxExRadioSecond = 23722,
};

// The caption shown when the record gives none.
extern const char kKelvoAppName[];  // "Torvane Kelvo/KVX"

// The dialog procedure of both templates; the record is the WM_INITDIALOG parameter and
// is kept with the dialog.
INT_PTR KelvoMessageBoxExProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Lays the box out for the record: icon, text, buttons and check box; nothing without a
// record or text.
void KelvoMessageBoxExLayout(HWND dialog, const MsgBoxExParams* params);
