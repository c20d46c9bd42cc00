// The whole text of a dialog control, as the template editors read their fields (blanks
// kept: they can be part of a template's code).
#pragma once

#include <string>

#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

inline std::string TmplDialogText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  int n = control ? GetWindowTextLength(control) : 0;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  if (n) GetDlgItemText(dialog, id, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}
