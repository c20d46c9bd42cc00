// The client edit styles of a diagram: one list per window, each row owning a style record.
// Property sets refer to rows of the list through their edit-style and foreign-key
// edit-style properties; a style refers to a validation rule of the diagram and, for the
// kinds that show a format, to a row of the display-format list. A copy between two models
// brings a style by its name, with its rule and format.
#pragma once

#include <cstdint>

#include "foundation/uds.h"
#include "kelvo/win_types.h"

struct EditStyleRecord {
  hstring name;
  int32_t kind;
  int32_t counter;
  uint32_t flags;
  // The format the kind shows (the edit and edit-mask kinds' format, the drop-down list's
  // mask): a row of the diagram's display-format list, borrowed; null for none.
  UdsRow format;
  UdsRow rule;       // a row of the diagram's rule table, borrowed; null for none
  UdsTable* values;  // the style's own code table while it has no rule; owned
  EditStyleRecord* model_image;
  EditStyleRecord* catalogue_image;
  hstring kept_format;  // a format held as text in place of the reference
  int32_t id;
  hstring width, height;
  int32_t pointer;
};

enum : int { kStyleRecord = 0, kStyleKind = 1, kStyleJtrId = 2, kStyleUdps = 3 };

EditStyleRecord* EditStyleNew(void);
// Frees what the record owns (texts, code table, images); the fields become null or 0.
void EditStyleClear(EditStyleRecord* record);
void EditStyleDelete(EditStyleRecord* record);
// The destination takes copies of the source's name, kept format text, width and height,
// its pointer, kind, flag word, format and rule. Counter, id, code table and images stay.
void EditStyleCopy(EditStyleRecord* destination, const EditStyleRecord* source);

UdsTable* PBStylesNew(void);
void PBStylesDelete(UdsTable* list);
// The window's list, made empty on first use; PBStylesSet deletes the list held so far.
UdsTable* PBStylesGet(HWND window);
void PBStylesSet(HWND window, UdsTable* list);
// By name, letter case ignored; a row without a record first.
void PBStylesSort(UdsTable* list);
// The first row whose record has the name, letter case ignored; ordinal (optional) counts
// the rows with a record before it, -1 when none is found.
UdsRow PBStylesFind(UdsTable* list, const char* name, int* ordinal);
// With find, the row of the name (the name is then freed; added 0); otherwise, or when none
// is found, a new row whose record takes the name, the kind and a new id of the current
// window (added 1), the list sorted with sort. Null for a null name.
UdsRow PBStylesFindOrAdd(UdsTable* list, hstring name, int32_t kind, int* added, int sort,
                         int find);
// The style of the other row's name in the list, unchanged; else a copy of it whose rule is
// the rule table's rule of equal valid values (or a copy of the other's rule added) and whose
// format is the format list's format of its name (imported when missing).
UdsRow PBStylesImportRow(UdsTable* list, UdsRow other, UdsTable* rules, UdsTable* formats);
// The same, as the clipboard calls it for a style a pasted property names.
UdsRow PBStylesCopyPasted(UdsTable* styles, UdsRow style, UdsTable* rules, UdsTable* formats);

EditStyleRecord* StyleRowGetRecord(UdsRow row);
const char* StyleRowGetStyleName(UdsRow row);
