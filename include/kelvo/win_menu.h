// Menus and accelerators of the Windows-service layer: menu bars and popups with items by
// command and by position, texts, check marks and greyed states, menu templates from the
// resource stand-in, system menus, popup tracking (answered by the automation layer,
// kelvo/automation.h) and accelerator tables.
//
// Searching by command (MF_BYCOMMAND) descends into popups depth first, in item order,
// and takes the first item with the id. A popup belongs to the menu it is inserted in:
// DestroyMenu and DeleteMenu destroy it with that menu, RemoveMenu hands it back. A
// top-level window's menu and its system menu are destroyed with the window.
#pragma once

#include "kelvo/win_types.h"
#include "kelvo/win_window.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MF_END 0x00000080L  // last item of a level in a menu template
#define MFT_RADIOCHECK 0x00000200L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L
#define TPM_RECURSE 0x0001L

// Menu template layout (version 0): a header of two 16-bit words (0, 0), then per item a
// 16-bit flag word (MF_POPUP, MF_END, MF_GRAYED, ...), the 16-bit command id unless the
// item is a popup, and the zero-terminated UTF-16 text; a popup's items follow it. An
// item with id 0 and an empty text is a separator.
struct MENUITEMTEMPLATEHEADER {
  WORD versionNumber;
  WORD offset;
};
typedef void MENUTEMPLATE;
typedef const MENUTEMPLATE* LPCMENUTEMPLATE;

// Accelerators. In a table resource each entry is four 16-bit words {flags, key, command,
// padding}; the last entry has 0x80 in its flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

KVO_EXTERN_C_BEGIN
KVO_API HMENU CreateMenu(void);
KVO_API HMENU CreatePopupMenu(void);
KVO_API BOOL DestroyMenu(HMENU menu);
KVO_API BOOL IsMenu(HMENU menu);
// From the resource stand-in by name or MAKEINTRESOURCE id; null when there is none.
KVO_API HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
// Null for a malformed template (the bytes are read only as far as the layout goes). The
// template carries no size: give it only well-formed templates (the library's own come
// from the resource tables), never bytes from outside.
KVO_API HMENU LoadMenuIndirect(LPCMENUTEMPLATE tmpl);
// With MF_POPUP, id is the popup's HMENU. item is the text (MF_STRING), the bitmap
// (MF_BITMAP) or the item data (MF_OWNERDRAW).
KVO_API BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item);
// Inserts before the item at the position (-1 or past the end: appended) or before the
// item with the command (appended to the menu when no item has it).
KVO_API BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item);
KVO_API BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item);
KVO_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
KVO_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// The previous MF_CHECKED state, or -1 (as DWORD) when the item does not exist.
KVO_API DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags);
KVO_API BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// The previous MF_GRAYED | MF_DISABLED state, or -1 when the item does not exist.
KVO_API BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);
KVO_API BOOL HiliteMenuItem(HWND window, HMENU menu, UINT id, UINT flags);
KVO_API int GetMenuItemCount(HMENU menu);
// The command of the item at the position; -1 for a popup or a bad position, 0 for a
// separator.
KVO_API UINT GetMenuItemID(HMENU menu, int position);
KVO_API HMENU GetSubMenu(HMENU menu, int position);
// The item's MF_ flags; for a popup the low byte of its flags and its item count in the
// high byte; -1 when the item does not exist.
KVO_API UINT GetMenuState(HMENU menu, UINT id, UINT flags);
// Copies at most max-1 characters and a terminator; the length of the copy (of the whole
// text when text is null), 0 when the item does not exist.
KVO_API int GetMenuString(HMENU menu, UINT id, LPSTR text, int max, UINT flags);
KVO_API UINT GetMenuDefaultItem(HMENU menu, UINT by_position, UINT flags);
KVO_API BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT by_position);
// The window's copy of the system menu (created on first use, for windows with
// WS_SYSMENU: Move and Close for dialogs, Restore, Move, Size, Minimize, Maximize and
// Close for other windows); revert destroys the copy and returns null.
KVO_API HMENU GetSystemMenu(HWND window, BOOL revert);
KVO_API BOOL DrawMenuBar(HWND window);
// Sends WM_ENTERMENULOOP, WM_INITMENU and WM_INITMENUPOPUP to the owner (not with
// TPM_NONOTIFY), asks the automation layer which item the user chooses, then WM_MENUSELECT
// and WM_EXITMENULOOP. With TPM_RETURNCMD the chosen command (0 for none) is returned;
// otherwise the command is posted to the owner (WM_SYSCOMMAND for a system menu) and the
// result is TRUE.
KVO_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                            const RECT* rect);

KVO_API HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
KVO_API HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
KVO_API BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to count entries; with entries null, the number of entries of the table.
KVO_API int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// For a key message matching an entry (virtual keys with exactly the Shift, Ctrl and Alt
// state of the entry; character entries by character, Alt from WM_SYSCHAR): the window
// gets WM_COMMAND MAKEWPARAM(command, 1) unless the command is a greyed or disabled item
// of its menu (WM_INITMENU and WM_INITMENUPOPUP are sent first) or the mouse is captured;
// a command of the system menu comes as WM_SYSCOMMAND. TRUE when an entry matched.
KVO_API int TranslateAccelerator(HWND window, HACCEL table, MSG* msg);
#define LoadMenuA LoadMenu
#define LoadAcceleratorsA LoadAccelerators
#define AppendMenuA AppendMenu
#define InsertMenuA InsertMenu
#define ModifyMenuA ModifyMenu
#define GetMenuStringA GetMenuString
#define TranslateAcceleratorA TranslateAccelerator
KVO_EXTERN_C_END
