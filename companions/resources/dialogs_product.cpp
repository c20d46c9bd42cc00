// Dialog templates of the product window and of two prompts: the product window (330),
// shown as the splash screen and later as the about box; the choice of a relationship's
// parent or child (3000); a new name for one that is in use (3100). The two calls of the
// resource library that the product window makes once it is set up.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

constexpr DWORD kBoxStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kText = SS_LEFT | SS_NOPREFIX;

// The product window: the texts stand under the picture, which the window paints itself;
// 331 to 333 stand in for the picture when it cannot be painted.
const ResDlgItem kProductItems[] = {
    {"STATIC", "", 331, kText, 8, 8, 200, 10},
    {"STATIC", "", 332, kText, 8, 20, 200, 10},
    {"STATIC", "", 333, kText, 8, 32, 200, 10},
    {"STATIC", "Torvane Kelvo/KVX", 337, kText, 8, 76, 200, 10},
    {"STATIC", "Version 3.5", 104, kText, 8, 90, 200, 8},
    {"STATIC", "Data modelling and database design", 105, kText, 8, 100, 200, 8},
    {"STATIC", "Copyright Torvane Software", 106, kText, 8, 110, 200, 8},
    {"STATIC", "Licensed to:", 107, kText, 8, 124, 200, 8},
    {"STATIC", "", 108, kText, 8, 134, 200, 8},
    {"STATIC", "", 109, kText, 8, 144, 200, 8},
    {"STATIC", "Serial number:", 163, kText, 8, 158, 200, 8},
    {"STATIC", "", 164, kText, 8, 168, 200, 8},
    {"STATIC", "", 338, kText, 8, 182, 200, 8},
    {"STATIC", "", 339, kText, 8, 192, 64, 8},
    {"STATIC", "", 340, kText, 76, 192, 64, 8},
    {"STATIC", "", 341, kText, 144, 192, 64, 8},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 158, 206, 50, 14},
};

// Parent or child of the selected relationship.
const ResDlgItem kRelEndItems[] = {
    {"STATIC", "Select which end of the relationship", -1, kText, 8, 8, 200, 8},
    {"STATIC", "", 3005, kText, 8, 20, 200, 8},
    {"BUTTON", "&Parent:", 3001, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 36, 50, 10},
    {"STATIC", "", 3003, kText, 62, 37, 146, 8},
    {"BUTTON", "&Child:", 3002, BS_AUTORADIOBUTTON, 8, 50, 50, 10},
    {"STATIC", "", 3004, kText, 62, 51, 146, 8},
    {"BUTTON", "OK", 2002, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 104, 68, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 158, 68, 50, 14},
};

// A new name for one in use: the message, the prompt and the name field.
const ResDlgItem kNameConflictItems[] = {
    {"STATIC", "", 3105, kText, 8, 8, 200, 24},
    {"STATIC", "", 3110, kText, 8, 36, 200, 8},
    {"EDIT", "", 3101, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 46, 200, 12},
    {"BUTTON", "OK", 3102, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 104, 64, 50, 14},
    {"BUTTON", "Cancel", 3103, kButton, 158, 64, 50, 14},
};

const ResDialog kDialogs[] = {
    {330, WS_POPUP | WS_BORDER, 0, 0, 216, 228, "", kProductItems, std::size(kProductItems)},
    {3000, kBoxStyle, 0, 0, 216, 90, "Select Relationship End", kRelEndItems,
     std::size(kRelEndItems)},
    {3100, kBoxStyle, 0, 0, 216, 86, "Name in Use", kNameConflictItems,
     std::size(kNameConflictItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

HWND g_font_window = nullptr;
HFONT g_font = nullptr;
HWND g_ready_window = nullptr;

}  // namespace

void res_product_window_font(HWND dialog, HFONT font) {
  g_font_window = dialog;
  g_font = font;
}

void res_product_window_ready(HWND dialog) { g_ready_window = dialog; }

HWND res_product_window_last(HFONT* font) {
  if (font) *font = g_font_window == g_ready_window ? g_font : nullptr;
  return g_ready_window;
}
