// Exported diagram-window services of the library: the current diagram window.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

struct EntityRecord;
struct RelationshipRecord;

KVO_EXTERN_C_BEGIN
// Makes window the current diagram window, on which model operations act.
KVO_API void kvoSetCurrentWindow(HWND window);
KVO_EXTERN_C_END

// Tools and selection of a diagram window.
KVO_EXTERN_C_BEGIN
// Stores the current tool in the window's file record; nothing without one.
KVO_API void kvoSetCurrentTool(HWND window, uint32_t tool);
// The window's current tool; 50017 (the selection pointer) without a file record.
KVO_API uint32_t kvoGetCurrentTool(HWND window);
// The host reports the current diagram window activated (1): the last chosen tool again.
KVO_API void kvoActivate(HWND window, int active);
// Selects every box shown.
KVO_API void SelectAll(HWND window);
// 1 when object is in the window's list of selected boxes, else 0.
KVO_API int EntIsSelected(HWND window, const void* object);
// The kind of the selection; count (may be null) receives how many objects it holds.
KVO_API int32_t QuerySelObjType(HWND window, int32_t* count);
KVO_EXTERN_C_END

// Edit commands exported for hosts.
KVO_EXTERN_C_BEGIN
// Merges the one-subtype sibling symbols of every supertype into one symbol (kinds 18, 19)
// placed at the average of their corners.
KVO_API void MergeSibling(HWND window);
// Splits every merged symbol into one symbol per subtype, each centred over its subtype.
KVO_API void ExpandSibling(HWND window);
// The display popup of the current diagram window, built and not shown (the caller owns it).
KVO_API HMENU kvoCreateEditorMenu(void);
// The selected relationship of the current diagram window, or null.
KVO_API RelationshipRecord* get_current_rel(void);
// Selects the parent (for a subtype link the generic parent) or the child of the selected
// relationship and scrolls to it; nothing without one.
KVO_API void kvoGotoParent(void);
KVO_API void kvoGotoChild(void);
// The dialog template of the index editor for the current DBMS (and version) of the window.
KVO_API uint16_t select_index_editor(HWND window);
KVO_EXTERN_C_END

KVO_EXTERN_C_BEGIN
// The id of the resource text that the text begins with, matching the most characters (a
// message as shown may go on with names and other texts, and a %s or %d of the resource text
// stands for what was put in its place); 0 when none does.
KVO_API int32_t kvoResourceTextId(const char* text);
// The boxes of the diagram in list order (newest first): the first for a null entity, then
// the one after entity; null at the end.
KVO_API EntityRecord* kvoNextEntity(HWND window, const EntityRecord* entity);
// The kind of a box (1 independent, 6 dependent, 17 view, 5 text block, 3, 8, 18, 19 subtype
// symbols); 0 for null.
KVO_API int32_t kvoEntityKind(const EntityRecord* entity);
// The many-to-many relationship whose associative table the entity is, or null.
KVO_API RelationshipRecord* kvoEntityManyToMany(const EntityRecord* entity);
// Runs the dictionary manager for the current window, with the open dictionary connection
// of the previous window when it has one (else a new one); 1 when the manager did its work.
KVO_API int kvoDictManager(HWND previous, HWND current);
KVO_EXTERN_C_END
