// Mouse tracking of a diagram window: the host forwards every mouse message to
// kvoTrackMouse, which places and connects objects through the current tool, selects,
// drags boxes (moving them, or copying them with Ctrl), stretches the rubber band, drags
// relationship lines, marks attributes, opens an editor on a double click and the popup
// menu on a right click. The drag state is library-wide: one drag runs at a time across
// all diagram windows.
#pragma once

#include <cstdint>

#include "kelvo/reset.h"
#include "kelvo/win_types.h"

struct EntityRecord;

// The flag that mouse tracking clears while it inserts an object; the window lifecycle
// sets it.
inline int g_mouse_insert_flag = 0;
inline void mouse_insert_flag_reset() { g_mouse_insert_flag = 0; }
inline const KvoResetRegistrar kMouseInsertFlagReset(&mouse_insert_flag_reset);
inline void MouseTrackSetInsertFlag(int value) { g_mouse_insert_flag = value; }
inline int MouseTrackInsertFlag(void) { return g_mouse_insert_flag; }

// The unit to which click points and dragged rectangles snap: the logical units per
// device pixel, each rounded down to whole pixels of the grid step while snap to grid is on.
POINT DragStepFor(HWND window, HDC dc);

// Moves rect by the mouse movement from (last_x, last_y) to (x, y), keeping it inside the
// diagram (no negative place, at most the extent less its size) and snapped to the step;
// the new drag point. 64-bit arithmetic: no diagram size makes it wrap.
POINT DragRectClampSnap(HWND window, int x, int y, int last_x, int last_y, int step_x, int step_y,
                        RECT* rect);
// Scrolls the window by a line towards the cursor while a drag holds it outside the client
// area (not over another diagram window), and posts a mouse move so that dragging and
// scrolling go on while the mouse rests; with delayed, only once the cursor has been
// outside for the double-click time. Nothing inside the window or at the scroll range's end.
void DragAutoScroll(HWND window, int delayed);
// Offsets every box of the selection list by (dx, dy), in 32-bit coordinates.
void SelOffsetBoxes(HWND window, int32_t dx, int32_t dy);
// Moves one box as a drag would and, unless no_layout, lays its relationships out again;
// the new drag point.
POINT EntMoveBoxSnapped(HWND window, EntityRecord* entity, int x, int y, int last_x, int last_y,
                        int step_x, int step_y, int char_width, int char_height, int no_layout);

// The pressed attribute of the last left press (for the in-place editor), or null.
struct AttributeRecord;
AttributeRecord* MouseTrackPressedAttribute(void);

// The relationship label under a logical point, while relationship names are shown: at the
// logical level with the verb-phrase labels apart (Kelvo property 61) the parent-to-child
// label (kind 1) or the child-to-parent one (kind 2), otherwise the name label (kind 3).
// The last relationship hit in list order; null with kind 0 when none.
struct RelationshipRecord;
RelationshipRecord* RelLabelAtPoint(HWND window, int x, int y, int* kind);
// One move of a label drag: the label's offset takes the movement and the labels are placed
// again, their old and new places repainted. Returns the point.
POINT RelLabelDragStep(HWND window, HDC dc, RelationshipRecord* rel, int kind, int x, int y,
                       POINT last);
