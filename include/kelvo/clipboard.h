// Model objects copied between diagram windows: one process-wide store of deep copies,
// never the system clipboard. A copy fills it from a window's selected boxes (with the
// relationships between them, the subtype symbols under copied supertypes and the base
// tables of copied views); a paste puts new objects with new ids into a window, as many
// times as asked. Pictures of the diagram go to the platform clipboard instead.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/model.h"
#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN

// Fills the store from the window's selection (emptied first with clear_first).
KVO_API void ClipCopySelection(HWND window, int clear_first);
// Pastes the store into the window, the boxes moved by (dx, dy). When the window aims at
// another DBMS than the copy's, message 43 asks whether to convert the datatypes. Nothing
// while the store is empty.
KVO_API void ClipPaste(HWND window, int dx, int dy);
// Empties the store.
KVO_API void ClearClipBoard(void);
// The offset added to the copied relationships' routing points (a copy drag sets it).
KVO_API void ClipSetCopyOffset(int dx, int dy);
// The number of entities and relationships the store holds.
KVO_API int ClipStoreCount(int32_t* entities, int32_t* relationships);
// Makes the boxes given the window's selection, as Ctrl-clicks on each would.
KVO_API void kvoSelectBoxes(HWND window, EntityRecord* const* boxes, int count);

// The copy dialog's choice: 14001 model objects, 14003 a metafile picture, 14004 a bitmap
// picture; the last one made in this process (model objects the first time).
KVO_API int ClipCopyDialogChoice(void);
KVO_EXTERN_C_END
