// The macro tables of a diagram: the macro names of its target DBMS read from the template
// library, indexed by macro id, with the picker table the macro picker lists. They live in
// three slots of the diagram's Kelvo properties and are loaded on first use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/win_types.h"

// One entry of the macro index; the texts point into the raw record text.
struct TmplMacroEntry {
  const char* name;
  intptr_t id;
  const char* list_text;
  const char* description;
  const char* paste_text;
};

enum : int { kTmplSlotIndex = 9, kTmplSlotRaw = 10, kTmplSlotPicker = 11 };

// Frees the diagram's tables and loads those of the DBMS. Tables whose records are not
// numbered 0, 1, 2... in order are refused: the index then holds only its end entry, so
// that no macro name matches.
void TmplMacroTablesLoad(HWND window, DbmsId dbms);
void TmplMacroTablesFree(HWND window);
void TmplMacroTablesClear(HWND window);
// A number that changes whenever any diagram's tables are cleared, freed or loaded: what was
// matched against an index is good while it stays the same.
uint64_t TmplMacroTablesGeneration(void);
// The index of the diagram (ended by the entry with id 165), or null.
const TmplMacroEntry* TmplGetMacroIndex(HWND window);
// The index, loaded for the diagram's DBMS first when there is none.
const TmplMacroEntry* TmplMacroIndexLoaded(HWND window);
// The id of the first entry whose name the text starts with (any letter case); 165 when
// none does.
int TmplMatchMacro(HWND window, const char* text);
size_t TmplMacroNameLength(HWND window, int id);
hstring TmplAppendMacroName(HWND window, hstring text, int id);
// A new picker table {"Lbx", "Edt", "Paste", "Scope"} of the index, sorted by list text.
UdsTable* TmplMacroPickerTable(const TmplMacroEntry* index);
