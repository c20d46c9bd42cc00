// The edit commands of a diagram window: delete the selection (with its prompts), create
// the object of the current tool once its points are picked, redraw, dissolve a
// many-to-many relationship, and merge or split the sibling subtype symbols of the
// supertypes. Copy and paste go through the clipboard store.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

struct EntityRecord;
struct RelationshipRecord;

// The program-wide delete prompt switches: ConfirmDeletes (1 at every diagram set-up; 0
// skips the prompt texts) and CopyBeforeDelete (bound to the check box of the entity
// prompt, kept from one delete to the next).
int DeleteConfirmsGet(void);
void DeleteConfirmsSet(int on);
int16_t DeleteCopyBeforeGet(void);
void DeleteCopyBeforeSet(int16_t on);

// Deletes the selection of the window: 0 after a deletion (or when the selected kind has
// nothing to delete), -1 when nothing is selected or the user did not answer Yes.
int DeleteSelection(HWND window);
// The prompt text for deleting the selected object of kind (a new heap string).
char* DeleteConfirmText(int32_t kind, const void* object);
// Asks whether a subtype link may go; the button that closed the box.
int SubtypeDeletePrompt(const RelationshipRecord* rel);

uint16_t CmdDelete(void);
// The placement point of the next object a placing tool makes (its box's top-left corner),
// set by the click that places it and cleared after.
void EditSetPlacementPoint(int32_t x, int32_t y, int set);
// Creates the object of the current tool at the placement point or between the boxes
// the connection tool picked (W16, W18); always 1.
uint16_t CreateToolObject(void);
// The copy dialog 14000: the selection into the clipboard store, or a picture of the
// diagram (metafile or bitmap) onto the platform clipboard.
uint16_t CmdCopySpecial(void);
// Its dialog procedure; the dialog ends with 14001, 14003 or 14004, or 0 on Cancel.
INT_PTR ClipCopyDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// A bitmap of the window's client area, or null.
HBITMAP ClipDiagramBitmap(HWND window);
// A METAFILEPICT block of the client area (extent in 0.01 mm), or null.
HGLOBAL ClipDiagramMetafile(HWND window);
// Pastes the clipboard store at offset (0, 0).
uint16_t CmdPaste(void);
// Recomputes the geometry of the whole diagram and repaints it.
uint16_t CmdRedraw(void);
// Deletes the selected many-to-many relationship and keeps its associative table.
uint16_t CmdDissolveManyToMany(void);
// The insert command's word, cleared by every set-up of option defaults.
void InsertCommandReset(void);
