// The two small dialogs over entities: the definition of the selected entity (template
// 504) and the diagram's box-size limits (template 1100: the widest box in average
// character widths, window property 64, and the most text lines, window property 66; 0
// means no limit).
#pragma once

#include "kelvo/win_types.h"

enum : int {
  IDD_ENTITY_DEFINITION = 504,
  IDD_ENTITY_BOX_LIMITS = 1100,
  WP_BOX_WIDTH_LIMIT = 64,
  WP_BOX_LINES_LIMIT = 66,
};

INT_PTR EntDefinitionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR EntBoxLimitsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Run the dialogs on the window; the dialog's result.
int EntDefinitionDialog(HWND window);
int EntBoxLimitsDialog(HWND window);
