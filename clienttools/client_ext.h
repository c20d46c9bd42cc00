// The client-tool record of a diagram window (Kelvo property 16): the window's edit-style
// list (word 0) and display-format list (word 1), each made on first use.
#pragma once

#include "foundation/uds.h"
#include "kelvo/win_types.h"

struct ClientExtRecord {
  UdsTable* styles;
  UdsTable* formats;
};

enum : int { kPropClientExt = 16 };  // K16

// The window's record, made empty with make when it has none.
ClientExtRecord* ClientExtGet(HWND window, bool make);
// Frees the window's record with both lists and stores the given one (null for none).
void ClientExtFree(HWND window, ClientExtRecord* record);
