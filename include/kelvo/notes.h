// Object notes as the host sees them: the diagram's numbered notes and the links of
// entities, attributes and relationships to them. Objects are named "TABLE",
// "TABLE.COLUMN" or "PARENT>CHILD" (the first relationship from PARENT to CHILD).
#pragma once

#include <stdint.h>

#include "kelvo/foundation.h"
#include "kelvo/model.h"

KVO_EXTERN_C_BEGIN
// A new note of the current window, numbered by the slot it takes (0-based; shown + 1).
KVO_API UdsRow NotesAddNew(const char* text);
// Links the note of that 0-based number to the object: 0 when there is no such note.
KVO_API int NoteAttach(void* object, int32_t number);
// The 1-based numbers of the object's notes, joined by ","; null when none (mem_free it).
KVO_API hstring NoteNumbersForObject(const void* object);
// Every note as "N. text", wrapped lines after "- "; null when there is none.
KVO_API hstring NotesToText(void);
// The object of a name as above; null when there is none.
KVO_API void* kvoNoteObjectFind(HWND window, const char* name);
// One line "link OBJECT NUMBERS" per linked object: tables by name, each followed by its
// columns in list order, then the relationships; null when no object is linked.
KVO_API hstring kvoNoteLinkLines(HWND window);
KVO_EXTERN_C_END
