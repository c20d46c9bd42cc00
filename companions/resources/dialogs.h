// Dialog templates of the resource stand-in. Templates are written as C++ tables, one
// registered table per group of dialogs (dialogs_<group>.cpp):
//
//   static const ResDlgItem kRenameItems[] = {
//       {"STATIC", "&Name:", -1, SS_LEFT, 7, 9, 30, 8},
//       {"EDIT", "", 621, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 7, 120, 12},
//       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 26, 50, 14},
//       {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 96, 26, 50, 14},
//   };
//   static const ResDialog kDialogs[] = {
//       {22790, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 170, 48, "Rename",
//        kRenameItems, std::size(kRenameItems), "KelvoDialog"},
//   };
//   static const ResDialogTable kTable(kDialogs, std::size(kDialogs));
//
// and are served in the Windows binary layout (kelvo/win_dialog.h), built once on first
// use; the bytes of a template stay at one address while the program runs. Texts are
// ANSI (code page 1252) in the tables and UTF-16 in the layout.
//
// The Windows resource calls (FindResource, LoadResource, LockResource, SizeofResource)
// serve every kind registered with the layer (dialogs, menus and accelerator tables
// here, other kinds through res_register_resource_kind).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kelvo/win_types.h"

// One control. The builder adds WS_CHILD, and WS_VISIBLE unless hidden is set. The class
// names BUTTON, EDIT, STATIC, LISTBOX, SCROLLBAR and COMBOBOX (any case) are stored as
// their atoms; text "#123" is stored as the ordinal 123 (an icon of a static).
struct ResDlgItem {
  const char* cls;
  const char* text;  // null: empty
  int id;            // -1 (IDC_STATIC) is stored as 0xFFFF
  DWORD style;
  short x;
  short y;
  short cx;
  short cy;
  DWORD ex_style = 0;
  bool hidden = false;
  const BYTE* data = nullptr;  // creation data handed to WM_CREATE
  WORD data_size = 0;
};

// One dialog. With a font, DS_SETFONT is added to the style.
struct ResDialog {
  int id;
  DWORD style;
  short x;
  short y;
  short cx;
  short cy;
  const char* caption;
  const ResDlgItem* items;
  size_t count;
  const char* cls = nullptr;           // the window class; null: the standard dialog class
  const char* font = "MS Sans Serif";  // null: no DS_SETFONT
  WORD point_size = 8;
  const char* menu = nullptr;  // menu name, or "#123" for a menu id
  DWORD ex_style = 0;
};

// Registers a table at load time; a template id defined twice aborts the program, since
// two templates for one id is a build fault. The rows must outlive the program.
struct ResDialogTable {
  ResDialogTable(const ResDialog* rows, size_t count);
};

// The layout of a dialog. A template that cannot be written (an item count above 65535)
// gives no bytes.
std::vector<BYTE> res_build_dialog(const ResDialog& dialog);

// A template read back from the layout.
struct ResDlgItemView {
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  WORD cls_atom = 0;      // 0x0080..0x0085 when the class was given as an atom
  std::string cls;        // the class name ("Button" ... for the atoms)
  WORD text_ordinal = 0;  // nonzero when the text was an ordinal
  std::string text;       // "#123" for an ordinal text
  std::vector<BYTE> data;
};
struct ResDialogView {
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD menu_ordinal = 0;
  std::string menu;
  WORD cls_atom = 0;
  std::string cls;  // empty: the standard dialog class
  std::string caption;
  WORD point_size = 0;
  std::string font;
  bool has_font = false;
  std::vector<ResDlgItemView> items;
};
// Reads a template of at most size bytes; false (and out untouched) for a malformed one:
// an extended template, a string or item running past the end, or creation data longer
// than what is left.
bool res_parse_dialog(const void* bytes, size_t size, ResDialogView* out);

// The bytes of a template by id, null when there is none. size may be null.
const void* res_dialog_template(int id, size_t* size);
// The same for a resource name: MAKEINTRESOURCE(id) or "#id".
const void* res_dialog_template_named(LPCSTR name, size_t* size);
// The id of the registered template whose bytes start at tmpl (0 when none) and their
// size.
int res_dialog_id_of(const void* tmpl, size_t* size);
// Adds or replaces a template while the program runs (a test's own dialog); such
// templates are dropped when the library state is reset. False for bytes that do not
// parse.
bool res_add_dialog(const ResDialog& dialog);
bool res_add_dialog_bytes(int id, std::vector<BYTE> bytes);

// Resource names: the id of MAKEINTRESOURCE(id) or "#id", else -1 (a string name).
int res_name_id(LPCSTR name);
// Equal resource names: ids equal, or strings equal ignoring ASCII case.
bool res_names_equal(LPCSTR a, LPCSTR b);

// Texts between the tables (code page 1252) and the layout (UTF-16). Characters that
// code page 1252 lacks become '?'.
std::u16string res_to_utf16(const char* text);
std::string res_from_utf16(const char16_t* text, size_t length);

// Other resource kinds for FindResource: the lookup returns the bytes of a resource of
// the kind by name (null when none).
typedef const void* (*ResLookupFn)(LPCSTR name, size_t* size);
void res_register_resource_kind(WORD type, ResLookupFn lookup);

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)

KVO_EXTERN_C_BEGIN
// The module argument is not needed: the stand-in serves one set of resources.
KVO_API HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
KVO_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
KVO_API LPVOID LockResource(HGLOBAL data);
KVO_API DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources stay loaded while the program runs; FALSE as in Win32.
KVO_API BOOL FreeResource(HGLOBAL data);
#define FindResourceA FindResource
KVO_EXTERN_C_END
