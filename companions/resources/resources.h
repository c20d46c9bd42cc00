// The resource library layer. It holds every user-visible text the library fetches by id, and
// the interface language it reports. Texts live in C++ tables grouped by subsystem
// (strings_<group>.cpp); each table registers itself when the library loads.
#pragma once

#include "kelvo/win_types.h"

struct ResString {
  int id;
  const char* text;
};

// Registers a table of strings; ids must be unique across every table (a duplicate id
// aborts the program at load time, since two texts for one id is a build fault).
struct ResStringTable {
  ResStringTable(const ResString* rows, size_t count);
};

// The text of string id, or null when the library has none.
const char* res_string(int id);

// The module handle of the resource library and of the Kelvo library itself.
HINSTANCE res_module(void);
HINSTANCE kvo_module(void);

// Interface language that the resource library reports: 0 for a single-byte interface
// (code page 1252), 932 for Japanese, 949 for Korean. Tests may change it.
int res_ui_codepage(void);
void res_set_ui_codepage(int codepage);
// True when the interface uses a double-byte code page.
bool res_is_dbcs_ui(void);

KVO_EXTERN_C_BEGIN
// Windows semantics: copies at most max-1 bytes and a terminator; returns the number of
// bytes copied, 0 when the id is unknown (the buffer then holds an empty string).
KVO_API int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int max);
KVO_EXTERN_C_END

// The two calls of the product window once it is set up: its font (null when none was
// made) and then the window itself. The library relies on no result; the last window
// handed over (and its font, when the same window had one) can be read back.
void res_product_window_font(HWND dialog, HFONT font);
void res_product_window_ready(HWND dialog);
HWND res_product_window_last(HFONT* font);
