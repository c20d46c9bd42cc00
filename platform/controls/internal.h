// Internal interface between the modules of the control, dialog, menu and automation
// layer of the Windows-service layer: per-window state of the controls, notifications,
// font metrics, the dialog records the automation layer reads, and the automation hooks
// the modal loop, the menus and the common dialogs call. Nothing here is exported.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kelvo/automation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_menu.h"
#include "platform/window_internal.h"

namespace kvo::ctl {

// The state a module keeps for a window (kvo::attach), held by a shared pointer so that a
// window procedure keeps it alive while a message it sends destroys the window.
template <class T>
std::shared_ptr<T> state_of(HWND hwnd, const void* key) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return {};
  auto it = w->attached.find(key);
  if (it == w->attached.end()) return {};
  return std::static_pointer_cast<T>(it->second);
}

// WM_COMMAND (MAKEWPARAM(id, code), control) to the control's parent.
void notify(HWND control, int code);
// WM_GETTEXT semantics over a text: copies at most max-1 bytes and a terminator.
LRESULT copy_text(const std::string& text, WPARAM max, LPARAM buffer);
// True when the window's class has the name (ignoring case).
bool has_class(HWND hwnd, const char* name);

// Fixed metrics of a font (null: the system font).
struct FontMetrics {
  int height;   // tmHeight
  int average;  // tmAveCharWidth
};
FontMetrics font_metrics(HFONT font);

// Case folding of code page 1252 for the case-insensitive list searches.
char fold_case(char c);
bool equal_ignoring_case(const std::string& a, const std::string& b);
bool starts_ignoring_case(const std::string& text, const std::string& prefix);

// The tab stops a list box was given (LB_SETTABSTOPS, dialog units).
std::vector<int> listbox_tab_stops(HWND listbox);

// A combo box choosing an item as the user does from its list (the CBN_ order of a click);
// false when the index is not an item.
bool combo_user_select(HWND combo, int index);

// ---------------------------------------------------------------------------------------
// Dialogs
bool is_dialog(HWND hwnd);
// The dialog a control belongs to (its nearest dialog ancestor), or null.
HWND dialog_of(HWND hwnd);
int dialog_template_id(HWND dialog);
// Moves the focus to a control as the dialog manager does (an edit's text is selected,
// a push button becomes the default button while it has the focus).
void dialog_set_focus(HWND dialog, HWND control);
// The newest open dialog of a template id (0: the newest of all).
HWND newest_dialog(int template_id);

// ---------------------------------------------------------------------------------------
// Menus
struct MenuEntry {
  UINT flags = 0;  // MF_ type and state bits
  UINT id = 0;     // the command; a popup's handle as a number
  HMENU popup = nullptr;
  std::string text;
  ULONG_PTR data = 0;  // the bitmap or owner-draw data
};
struct MenuRecord {
  std::vector<MenuEntry> items;
  bool popup = false;
  bool system = false;
};
// The item flags kept: everything but MF_BYPOSITION and MF_MOUSESELECT.
const UINT kItemFlagsMask = 0x7BFF;

struct MenuItemRef {
  HMENU menu = nullptr;  // the menu that holds the item
  int position = -1;
};
MenuRecord* menu_record(HMENU menu);
HMENU new_menu(bool popup);
// The item with the command anywhere in the tree, depth first.
MenuItemRef menu_find_command(HMENU menu, UINT command);
// By position (MF_BYPOSITION) or by command.
MenuItemRef menu_locate(HMENU menu, UINT position, UINT flags);
MenuEntry* menu_entry(const MenuItemRef& ref);
// The item of the tree under root that opens sub.
bool menu_parent_of(HMENU root, HMENU sub, MenuItemRef* out, int depth = 0);
bool menu_is_system(HMENU menu);
// The window's system-menu copy when one was made, else null (nothing is created).
HMENU existing_system_menu(HWND hwnd);
// The texts of a menu's items, joined by '\n' ("-" for separators).
std::string menu_item_texts(HMENU menu);

// ---------------------------------------------------------------------------------------
// Automation hooks (automation.cpp)
// Records a dialog when it is shown; the index is given back when it ends.
int auto_dialog_shown(HWND dialog, int template_id, bool modal);
void auto_dialog_ended(int record, INT_PTR result, int ended);
// Plays the user on a modal dialog: runs its handler; false when there is none.
bool auto_play_dialog(HWND dialog, int template_id);
// Cancels a dialog as Esc does.
void auto_cancel_dialog(HWND dialog);
// Asks which command the user chooses from a popup (0: dismissed).
UINT auto_choose_menu(HMENU menu, HWND owner);
// Records an entry; the index of it.
int auto_record(const ::ui::ShownItem& item);
// Message boxes keep their own list besides the record.
void message_box_clear_record();

// Common-dialog errors and the view hand-over (automation.cpp keeps the handlers).
int auto_file_dialog(KvoFileDialogView* view);
int auto_font_dialog(KvoFontDialogView* view);
int auto_color_dialog(KvoColorDialogView* view);

}  // namespace kvo::ctl
