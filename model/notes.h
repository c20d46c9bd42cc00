// Object notes: the diagram's numbered list of free-text notes (window property 94) and
// the note-link table (window property 96) that links entities, attributes and
// relationships to any number of notes, with the links' stored form after each object's
// record in the model file and the text services of the structured export.
//
// A note's number is its slot in the list: a new note takes the first empty slot. The
// links of one object are found through an index beside the link table (rebuilt on the
// first question after a change, in flat arrays kept from one build to the next), so that
// a save writing every object's links costs one walk of the table, not one per object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/notes.h"
#include "kelvo/win_types.h"

enum : int {
  kNotesProp = 94,      // window property: the notes list
  kNoteLinksProp = 96,  // window property: the note-link table
  kNoteNumber = 0,
  kNoteText = 1,
  kLinkObject = 0,
  kLinkOwner = 1,
  kLinkNote = 2,
};

// The window's notes list and link table, made and stored (replacing and deleting any
// before).
UdsTable* NotesListCreate(HWND window);
UdsTable* NoteLinksCreate(HWND window);
UdsTable* NotesListGet(HWND window);
UdsTable* NoteLinksGet(HWND window);
// Delete the window's link table and notes list (the model's teardown).
void NoteLinksFree(HWND window);
void NotesListFree(HWND window);
// The list layout given to a list read without columns.
void NotesListDefine(UdsTable* notes);

// Link operations on the current window's table; a link is its three values.
int32_t NoteLinksFind(void* object, UdsTable* owner, UdsRow note);
int32_t NoteLinksAdd(void* object, UdsTable* owner, UdsRow note);
void NoteLinksDelete(void* object, UdsTable* owner, UdsRow note);
void NoteLinksDeleteForObject(void* object);
void NoteLinksDeleteForOwner(UdsTable* owner);
void NoteLinksDeleteForNote(UdsRow note);

// Notes of the current window: a note of the given number and text (text taken over) in
// the first empty slot (NotesAddNew in kelvo/notes.h numbers it by its slot); the note of a number
// (the last row with it), null when none.
UdsRow NotesAdd(int32_t number, hstring text);
UdsRow NotesFind(int32_t number);
// Deletes every note of the number and all links to it.
void NotesDelete(int32_t number);
// The text wrapped at 65 characters a line (taken over and freed); null for null or "".
hstring NoteTextWrap(hstring text);
// Rebuilds the slots so that each note sits in the slot of its number.
void NotesReindex(void);
// The notes dialog (template 9000) over the entities (mode 0), the attributes of the
// selected entity (1) or the relationships (2); the closing button's id, or 0 after the
// message that there is nothing to show.
int NotesDialogRun(HWND window, int mode);

// The stored links of one object: a count, then per link its row (3 values: the object
// as 0, two bytes of owner, the note's number).
int NoteLinksWriteForObject(UdsStream* s, const void* object);
// The same bytes in the current form put at `at` in one piece, for a writer that gathers a
// record's bytes: their size first, then the bytes put, giving the end.
constexpr size_t kNoteLinksCountSize = 4, kNoteLinkStoredSize = 4 + 4 + 2 + 4;
size_t NoteLinksStoredSize(const void* object);
unsigned char* NoteLinksStore(const void* object, unsigned char* at);
// Reads them into links (notes resolves the numbers: the last note of a number, a null
// note when none has it); false when the stream fails or a row is not a link row (the
// stream then not failed: the file is damaged). An empty stored slot is passed by.
bool NoteLinksReadForObject(UdsStream* s, void* object, UdsTable* links, UdsTable* notes);
// The same in two steps, for a record whose object is made after its fields are read; the
// numbers are appended to those already there (a reader keeps one buffer for every record).
bool NoteLinksReadNumbers(UdsStream* s, std::vector<int32_t>* numbers);
void NoteLinksAttachRead(void* object, const std::vector<int32_t>& numbers, UdsTable* links,
                         UdsTable* notes);
// Whether the object has links in the current window's table.
bool NoteLinksAny(const void* object);
// Whether the window's table holds a link at all (false: no object of it has one).
bool NoteLinksInModel(HWND window);
// The link table of a load in progress: filled as the records are read, the window's when
// the load succeeds.
UdsTable* NoteLinksLoading(void);
void NoteLinksLoadApply(HWND window);
void NoteLinksLoadDrop(void);
