// Small services over windows that dialogs and editors share: one edge or size of a
// window's rectangle, repainting a control's area in its parent, command search and check
// marks in menu trees, window texts as heap strings and as format strings, the group-box
// subclass that repaints its neighbour, the confirmation and choice prompts, the
// object-name dialog, and the file helpers (directory of a path, directory test, product
// version of a file).
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_window.h"

// Rectangle part selectors.
enum : int32_t {
  kRectLeft = 0,
  kRectTop = 1,
  kRectWidth = 2,
  kRectHeight = 3,
  kRectRight = 4,
};

// That part of the window's rectangle, in the parent's client coordinates when in_parent
// is set, else in screen coordinates; -1 for a null window or an unknown part.
int32_t WinGetRectPart(HWND window, int32_t part, int16_t in_parent);
// Moves or sizes the window so that the part equals value: left or top move it keeping
// its size, width or height size it keeping its place, right sizes it keeping the left
// edge (a value left of the left edge gives a negative width).
void WinSetRectPart(HWND window, int32_t part, int16_t in_parent, int32_t value, BOOL repaint);
// Adds delta to left or top (moving) or to width or height (sizing); right does nothing.
void WinOffsetRectPart(HWND window, int32_t part, int16_t in_parent, int32_t delta, BOOL repaint);
// The window rectangle in the parent's client coordinates (screen ones without a parent).
void WinGetRectInParent(HWND window, RECT* rect);
// Moves the item so that its top is the reference's top, keeping left edge and size.
void DlgAlignItemTop(HWND dialog, int reference_id, int item_id);
// Moves the item to the reference's left edge, then to its top edge.
void DlgMoveItemToItem(HWND dialog, int item_id, int reference_id);
// Invalidates (erasing) the window's area in its parent and updates the parent; a window
// that no longer exists is ignored.
void WinRepaintInParent(HWND window);
void DlgItemRepaintInParent(HWND dialog, int id);

// Nonzero when item 0 of the menu is a bitmap item.
int MenuFirstIsBitmap(HMENU menu);
// The menu or popup that holds the command directly, 0 when none; parent_out and
// position_out receive the last popup descended into and its position.
HMENU MenuFindItemMenu(HMENU menu, UINT command, HMENU* parent_out, int* position_out);
// 1 when, descending from the popup at position through first items that are popups,
// the first command is the id.
int MenuSubFirstItemIs(HMENU menu, int position, UINT command);
// 1 when the popup at position holds the command directly.
int MenuSubHasItem(HMENU menu, int position, UINT command);
// 1 when the command is in the tree: every popup item on the path to it is checked (or
// unchecked) by position, the command's own item is left alone; 0 when absent.
int MenuCheckItemRecursive(HMENU menu, UINT command, int16_t check);

// The window's text (up to 100 characters) used as a format with the DBMS's display name
// before it: the name, a blank and the old text.
void WinPrefixDBMSName(HWND window, DbmsId dbms);

// Grouped-box subclass procedure and the number of controls it holds.
LRESULT GroupBoxSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int GroupBoxSubclassCount(void);

// 0 when the user answers No to message 44, else 1; no prompt when a value or label 1 is
// null or the two values are equal ignoring case.
int ConfirmValueChange(HWND window, const char* current, const char* value, const char* label1,
                       const char* label2);

// The record the object-name dialog works on.
typedef int (*ObjectNameDuplicateTest)(UdsTable* table, const char* name, void* record);
typedef int (*ObjectNameDuplicateHandler)(HWND dialog, const char* name);
struct ObjectNameEditParams {
  hstring name;
  int32_t edited;
  int32_t validate;
  int16_t object_type;
  DbmsId dbms;
  const char* kind_text;
  int32_t rename;
  UdsTable* duplicates;
  int32_t duplicate_column;
  int32_t confirm_duplicate;
  int32_t template_id;
  int32_t length_limit;
  ObjectNameDuplicateTest duplicate_test;
  ObjectNameDuplicateHandler duplicate_handler;
  intptr_t reserved;
  intptr_t passed;
  UdsRow own_row;
};
// The standard procedure of the object-name dialog.
INT_PTR ObjectNameEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog, controls and help contexts of the object-name dialog.
enum : int32_t {
  kObjectNameDialog = 22790,
  kObjectNameRenameHelp = 22791,
  kObjectNameEdit = 621,
  kObjectNameKind = 620,
};

// Writes the drive and directory part of path into buffer (size bytes): a longer directory
// is cut at size - 1 bytes, and the buffer always ends with a NUL. Nothing is written to a
// null buffer or a size of 0.
void PathGetDir(const char* path, char* buffer, size_t size);
// A query that always answers 0.
int16_t ModuleQueryStub(const char* module, int number);
