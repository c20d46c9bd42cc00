// The client display formats of a diagram: one list per window, each row owning a format
// record (name, client format text, type, change counter, server format text, id). Property
// sets refer to rows of the list through their server and client display-format
// properties; a copy between two models brings a format by its name.
#pragma once

#include <cstdint>

#include "foundation/uds.h"
#include "kelvo/win_types.h"

struct DisplayFormatRecord {
  hstring name;
  hstring format;  // the client format text
  int32_t type;    // 80 to 84, 0 when unset
  int32_t counter;
  int32_t id;  // model-wide, from the extended-attribute counter
  DisplayFormatRecord* model_image;
  DisplayFormatRecord* catalogue_image;
  hstring server_format;
  UdsRow link;  // in a working copy: the row it was copied from; never dereferenced
};

// The columns of the list: the owned record, a display column, the repository id and the
// owned user-property list.
enum : int { kFormatRecord = 0, kFormatText = 1, kFormatJtrId = 2, kFormatUdps = 3 };

DisplayFormatRecord* DisplayFormatNew(void);
// Frees the three texts and both images; the fields become null.
void DisplayFormatClear(DisplayFormatRecord* record);
void DisplayFormatDelete(DisplayFormatRecord* record);
// Copies name, client format, type, counter, server format and id (texts as copies).
void DisplayFormatCopy(DisplayFormatRecord* destination, const DisplayFormatRecord* source);

// A new empty list; deleting it frees every record with its row.
UdsTable* PBFormatsNew(void);
void PBFormatsDelete(UdsTable* list);
// The window's list, made empty on first use; PBFormatsSet deletes the list held so far.
UdsTable* PBFormatsGet(HWND window);
void PBFormatsSet(HWND window, UdsTable* list);
// Sorts by name; a row without a record comes first.
void PBFormatsSort(UdsTable* list);
// A new row with a zero-filled record; with initialise the record gets type 80 and a new id
// of the current window.
UdsRow PBFormatsAddRow(UdsTable* list, int initialise);
// The first row with a record whose key equals text, case-insensitively: its name with
// by_name, else its client format with client, else its server format. ordinal (optional)
// counts the rows with a record before it, -1 when none is found.
UdsRow PBFormatsFind(UdsTable* list, const char* text, int* ordinal, int by_name, int client);
// The row of the name (which is then freed; added 0), else a new initialised row taking it
// (added 1), the list sorted with sort. Null for a null name.
UdsRow PBFormatsFindOrAdd(UdsTable* list, hstring name, int* added, int sort);
// The format of the other row's name in the list, else one added as a copy of it.
UdsRow PBFormatsImportRow(UdsTable* list, UdsRow other);
// The same, as the clipboard calls it for a format a pasted property names.
UdsRow PBFormatsCopyPasted(UdsTable* formats, UdsRow format);

DisplayFormatRecord* FormatRowGetRecord(UdsRow row);
// The client format (server 0) or the server format of the row's record, borrowed.
const char* PBFormatGetString(UdsRow row, int server);
