// Window rectangles by part, repainting in the parent, menu-tree search and check marks,
// window texts as heap strings and format strings, and the group-box subclass.
#include "foundation/window_utils.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_kernel.h"
#include "state/current_window.h"

namespace {

// The window's rectangle in the parent's client coordinates (in_parent) or on the screen.
RECT rect_in(HWND window, bool in_parent) {
  RECT r{};
  if (in_parent) {
    WinGetRectInParent(window, &r);
  } else {
    GetWindowRect(window, &r);
  }
  return r;
}

// Places the window at r, given in the coordinates that in_parent selects.
void place(HWND window, bool in_parent, const RECT& r, BOOL repaint) {
  RECT now = rect_in(window, in_parent);
  RECT parent_now{};
  WinGetRectInParent(window, &parent_now);
  // MoveWindow wants the parent's coordinates: shift by the difference of the two views.
  int dx = parent_now.left - now.left;
  int dy = parent_now.top - now.top;
  MoveWindow(window, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, repaint);
}

}  // namespace

int32_t WinGetRectPart(HWND window, int32_t part, int16_t in_parent) {
  if (!window) return -1;
  RECT r = rect_in(window, in_parent != 0);
  switch (part) {
    case kRectLeft:
      return r.left;
    case kRectTop:
      return r.top;
    case kRectWidth:
      return r.right - r.left;
    case kRectHeight:
      return r.bottom - r.top;
    case kRectRight:
      return r.right;
    default:
      return -1;
  }
}

void WinSetRectPart(HWND window, int32_t part, int16_t in_parent, int32_t value, BOOL repaint) {
  if (!window) return;
  RECT r = rect_in(window, in_parent != 0);
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  switch (part) {
    case kRectLeft:
      r.left = value;
      r.right = value + width;
      break;
    case kRectTop:
      r.top = value;
      r.bottom = value + height;
      break;
    case kRectWidth:
      r.right = r.left + value;
      break;
    case kRectHeight:
      r.bottom = r.top + value;
      break;
    case kRectRight:
      r.right = value;
      break;
    default:
      return;
  }
  place(window, in_parent != 0, r, repaint);
}

void WinOffsetRectPart(HWND window, int32_t part, int16_t in_parent, int32_t delta, BOOL repaint) {
  if (!window || part < kRectLeft || part > kRectHeight) return;
  int32_t now = WinGetRectPart(window, part, in_parent);
  WinSetRectPart(window, part, in_parent, now + delta, repaint);
}

void WinGetRectInParent(HWND window, RECT* rect) {
  if (!rect) return;
  *rect = RECT{};
  if (!window) return;
  GetWindowRect(window, rect);
  HWND parent = GetParent(window);
  if (!parent) return;
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  ScreenToClient(parent, &corners[0]);
  ScreenToClient(parent, &corners[1]);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void DlgAlignItemTop(HWND dialog, int reference_id, int item_id) {
  HWND reference = GetDlgItem(dialog, reference_id);
  HWND item = GetDlgItem(dialog, item_id);
  if (!reference || !item) return;
  WinSetRectPart(item, kRectTop, 1, WinGetRectPart(reference, kRectTop, 1), TRUE);
}

void DlgMoveItemToItem(HWND dialog, int item_id, int reference_id) {
  HWND reference = GetDlgItem(dialog, reference_id);
  HWND item = GetDlgItem(dialog, item_id);
  if (!reference || !item) return;
  WinSetRectPart(item, kRectLeft, 1, WinGetRectPart(reference, kRectLeft, 1), FALSE);
  WinSetRectPart(item, kRectTop, 1, WinGetRectPart(reference, kRectTop, 1), TRUE);
}

void WinRepaintInParent(HWND window) {
  if (!window || !IsWindow(window)) return;
  HWND parent = GetParent(window);
  if (!parent) return;
  RECT r{};
  WinGetRectInParent(window, &r);
  InvalidateRect(parent, &r, TRUE);
  UpdateWindow(parent);
}

void DlgItemRepaintInParent(HWND dialog, int id) { WinRepaintInParent(GetDlgItem(dialog, id)); }

// ---- Menus ----

int MenuFirstIsBitmap(HMENU menu) {
  if (!menu || GetMenuItemCount(menu) <= 0) return 0;
  UINT state = GetMenuState(menu, 0, MF_BYPOSITION);
  return state != static_cast<UINT>(-1) && (state & MF_BITMAP) ? 1 : 0;
}

HMENU MenuFindItemMenu(HMENU menu, UINT command, HMENU* parent_out, int* position_out) {
  if (!menu) return nullptr;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (parent_out) *parent_out = menu;
      if (position_out) *position_out = i;
      if (HMENU found = MenuFindItemMenu(sub, command, parent_out, position_out)) return found;
    } else if (GetMenuItemID(menu, i) == command) {
      return menu;
    }
  }
  return nullptr;
}

int MenuSubFirstItemIs(HMENU menu, int position, UINT command) {
  HMENU sub = menu ? GetSubMenu(menu, position) : nullptr;
  while (sub) {
    if (GetMenuItemCount(sub) <= 0) return 0;
    if (HMENU next = GetSubMenu(sub, 0)) {
      sub = next;
      continue;
    }
    return GetMenuItemID(sub, 0) == command ? 1 : 0;
  }
  return 0;
}

int MenuSubHasItem(HMENU menu, int position, UINT command) {
  HMENU sub = menu ? GetSubMenu(menu, position) : nullptr;
  if (!sub) return 0;
  int count = GetMenuItemCount(sub);
  for (int i = 0; i < count; ++i) {
    if (!GetSubMenu(sub, i) && GetMenuItemID(sub, i) == command) return 1;
  }
  return 0;
}

int MenuCheckItemRecursive(HMENU menu, UINT command, int16_t check) {
  if (!menu) return 0;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (MenuCheckItemRecursive(sub, command, check)) {
        CheckMenuItem(menu, static_cast<UINT>(i),
                      MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
        return 1;
      }
    } else if (GetMenuItemID(menu, i) == command) {
      return 1;
    }
  }
  return 0;
}

// ---- Window texts ----

hstring GetWindowString(HWND window) {
  int length = window ? GetWindowTextLength(window) : 0;
  if (length <= 0) return nullptr;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(window, text.data(), length + 1);
  kvostr_trim_right_blanks_opt(text.data());
  return text[0] ? kvostr_dup(text.c_str()) : nullptr;
}

void SetWindowString(HWND window, const char* text) { SetWindowText(window, text ? text : ""); }

namespace {

// The window's text, at most limit characters, formatted with one string argument. The
// text comes from the library's own templates and holds one %s placeholder; any other
// conversion is taken literally so that a stray one cannot read past the argument.
void format_own_text(HWND window, int limit, const char* argument) {
  char format[160] = {};
  GetWindowText(window, format, limit + 1);
  std::string out;
  bool used = false;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && !used) {
      out += argument ? argument : "";
      used = true;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  SetWindowText(window, out.c_str());
}

}  // namespace

void WinSetTextName(HWND window, const char* name) {
  if (window) format_own_text(window, 150, name);
}

void WinSetTextDBMSName(HWND window, intptr_t) {
  if (window) format_own_text(window, 100, get_dbms_name(KelvoGetDBMS(kvo_current_window())));
}

void WinPrefixDBMSName(HWND window, DbmsId dbms) {
  if (!window) return;
  char old[101] = {};
  GetWindowText(window, old, sizeof old);
  std::string text = get_dbms_name(dbms) ? get_dbms_name(dbms) : "";
  text += ' ';
  text += old;
  SetWindowText(window, text.c_str());
}

// ---- Group boxes ----

namespace {
WNDPROC g_group_box_previous = nullptr;  // the last subclassed control's procedure
int g_group_box_count = 0;
}  // namespace

LRESULT GroupBoxSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = g_group_box_previous;
  if (message == WM_PAINT) {
    LRESULT result = CallWindowProc(previous, window, message, wParam, lParam);
    if (HWND next = GetWindow(window, GW_HWNDNEXT)) {
      InvalidateRect(next, nullptr, TRUE);
      UpdateWindow(next);
    }
    return result;
  }
  if (message == WM_DESTROY) {
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    LRESULT result = CallWindowProc(previous, window, message, wParam, lParam);
    --g_group_box_count;
    return result;
  }
  return CallWindowProc(previous, window, message, wParam, lParam);
}

void subclass_check_gbx(HWND control) {
  if (!control) return;
  g_group_box_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GroupBoxSubclassProc)));
  ++g_group_box_count;
}

int GroupBoxSubclassCount(void) { return g_group_box_count; }

int isWindowsMBCS(void) {
  int page = res_ui_codepage();
  return page == 932 || page == 949 ? 1 : 0;
}

int16_t ModuleQueryStub(const char*, int) { return 0; }
