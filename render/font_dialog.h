// The font and colour dialog: the common font dialog with the system's own templates (4028
// for the texts of one object, 4029 for the defaults of a text category) and a hook that
// applies every change at once to the model, so that the diagram behind shows it; OK keeps
// the changes, Cancel puts back the styles saved when the dialog opened.
#pragma once

#include <string>

#include "kelvo/win_gdi.h"

struct DiagramFontTable;

enum : int { kFontDlgObject = 4028, kFontDlgGroup = 4029, kColorDlg = 4100 };
// Messages the hook posts to itself: apply the controls, remember the size field.
enum : UINT { kFontDlgApply = 666, kFontDlgRemember = 667 };
// The part or category choice that comes back to the dialog as a command.
enum : int { kFontDlgPartCommand = 4069 };

int FontTableEditKindDefaults(int category);
int FontDlgEditSelected(int category);
INT_PTR FontDlgRun(HWND window, DiagramFontTable* table, int font, int colour);
UINT_PTR FontDlgHookProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp);

// 1 to 17 for a predefined colour (17: the custom colour of the dialog), else -1.
int ColorListIndex(COLORREF colour);
// 1 when the size field is empty or holds 4 to 127; otherwise the message and the field put
// back, 0.
int FontDlgCheckSize(HWND dialog);
// Keeps digits (and a leading minus when allowed) of the control's text; 1 when it changed.
int EditFilterDigits(HWND dialog, WPARAM wp, LPARAM lp, int allow_minus, int combo_box);
// The style code of a style name (bit 0 bold, bit 1 italic), 0 for none.
int FontStyleCodeByName(const char* name);
// Reads the controls: the font mask and the colour choice.
int FontDlgReadFont(HWND dialog, LOGFONT* out);
int FontDlgReadColor(HWND dialog, COLORREF* out);

// The object colour dialog's pieces.
UINT_PTR ColorDlgHookProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp);
// The stored-colour description: the prefix text, then the colour's name or its values.
void ColorDescribe(COLORREF colour, std::string* text);
int ColorDlgFillPartList(HWND dialog, int first, int end, int selected);
void ColorDlgApplyObject(DiagramFontTable* table, const COLORREF* colours);
void ColorTableSetDiagramColors(DiagramFontTable* table, const COLORREF* colours);
// The object colour of a category (9 outline, 10 fill, 11 symbol) on every selected object,
// or on every object of the diagram.
void SelApplyStyle(int category, int index);
void DiagramSetPartStyle(HWND window, int category, int index);
