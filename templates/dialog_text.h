// The whole text of a dialog control, as the template editors read their fields (blanks
// kept: they can be part of a template's code), and the font of their code controls.
#pragma once

#include <initializer_list>
#include <string>

#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

inline std::string TmplDialogText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  int n = control ? GetWindowTextLength(control) : 0;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  if (n) GetDlgItemText(dialog, id, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}

// Gives the dialog's code and text controls the fixed system font, as the template
// editors show code.
inline void TmplSetFixedFont(HWND dialog, std::initializer_list<int> ids) {
  auto font = reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT));
  for (int id : ids) SendDlgItemMessage(dialog, id, WM_SETFONT, font, FALSE);
}
