// Exported drawing services of the library: units and zoom, the paint entry points for
// hosts that draw pages or show withheld objects, the display of view points, the string
// of a text's display parameters, the default font, the font table's condensing and the
// report font.
#pragma once

#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_types.h"

// A pair of 32-bit values {x, y}: units per inch, sizes and page counts.
typedef struct UnitPairs {
  int32_t x;
  int32_t y;
} UnitPairs;

// The display parameters of a displayed name or text (its fields are the library's own).
struct TextParams;

KVO_EXTERN_C_BEGIN
// ---- Units and zoom ----
// The logical units per inch (96, 96).
KVO_API UnitPairs GetLogicalDpi(void);
// Converts a coordinate of the old unit of 384 per inch: MulDiv(v, 96, 384).
KVO_API int ConvertUnits(int v);
// Stores the zoom value (window property 78); nothing else.
KVO_API void kvoSetZoom(HWND window, int zoom);
KVO_API int kvoGetZoom(HWND window);
// Device extent of the DC scaled by the zoom step (zoom 0: the device's own extent).
KVO_API void ScaleDeviceUnits(HDC dc, int ignored, int zoom);
// Both coordinates scaled by the zoom step, in place.
KVO_API void ConvertZoomUnits(int* x, int* y, int zoom);
// which 0: the smallest zoom; 1: 100 %; 2: the largest; any other: 0.
KVO_API int IsZoomAt(int zoom, int which);
// The next zoom value up (up non-zero) or down; the ends saturate.
KVO_API int NextZoom(int zoom, int up);
// Applies a zoom to the window: scales its DC, stores the value and, with redraw,
// recomputes and repaints; with a counter, marks the diagram modified.
KVO_API void ApplyZoom(HWND window, int zoom, int redraw, int* counter);
// The fit zoom of the diagram extent in the window's screen rectangle; rect receives the
// extent.
KVO_API int GetModelToWindowRatio(HWND window, RECT* rect);
// The fit zoom of a logical rectangle in the window's client rectangle.
KVO_API int GetRectToWindowRatio(HWND window, const RECT* rect);
// The file's name part (at most 128 bytes, buffer of file_size), the subject area and the
// stored display shown (buffers of name_size); non-zero.
KVO_API int GetDisplayInfo(HWND window, char* file_name, int file_size, char* area_name,
                           char* display_name, int name_size);

// ---- Painting ----
// Draws page (row, column) of the diagram as a page image: white page, no texts or
// shadows.
KVO_API void DrawDiagramPage(HWND window, HDC dc, int row, int column);
// Choice 0, 1, 2 of the view points shown (bits 0x80 and 0x100 of window property 140);
// other values change nothing.
KVO_API void SetDisplayVPs(HWND window, int choice);
KVO_API int GetDisplayVPs(HWND window);
// Returns every withheld object to the screen.
KVO_API void ShowUpdated(HWND window);

// ---- Texts and fonts ----
// The string of a text's display parameters; null for a null record or no string.
KVO_API hstring GetTextParamsStringHandle(const struct TextParams* params);
// The library's default font description (10 points).
KVO_API LOGFONT* DefaultLogfont(LOGFONT* out);
// Non-zero makes the default font the fixed-pitch face.
KVO_API void kvoSetUseFixedDefaultFont(int flag);
KVO_API int kvoGetUseFixedDefaultFont(void);
// Frees the unused entries of the current diagram's font and colour table.
KVO_API void kvoCondenseFontTable(void);
// The font the next printed text report uses (deleted after it).
KVO_API void SetReportFont(HFONT font);
// Fonts and colours of the selection (the selected objects, or the marked attributes while
// the attribute tool is on). mask: a set bit keeps that part of each text's font (1 face,
// 2 weight and italic, 4 height, 8 strike-out, 16 underline, 32 weight, 64 italic); 127
// changes no font, -1 and -2 make the fonts inherited.
KVO_API void UpdateSelAttEntFont(HWND window, const LOGFONT* logfont, int mask);
// forText: the text colour; objectColour: the outline; else the fill, or the background
// with nothing selected. choice 1 changes nothing, -1 and -2 make text colours inherited.
KVO_API void UpdateSelAttEntColor(HWND window, COLORREF colour, int forText, int choice,
                                  int objectColour);
// The fonts of the selection merged (a part that differs is 0, 2 for weight, italic and
// underline, an empty face); token identifies the selection. The number of items.
KVO_API int QuerySelAttEntFont(HWND window, LOGFONT* out, intptr_t* token, int* code);
// The mask for UpdateSelAttEntFont of a host that names the parts it changes.
KVO_API int GetFontFlags(int face, int size, int weight, int italic, int underline);

// ---- Diagram update ----
// Recomputes the geometry of the window's diagram on dc: flags 1 rebuilds the boxes'
// display texts, 2 sizes only the boxes marked changed.
KVO_API void UpdateDiagram(HWND window, HDC dc, int flags);
// The same on the current diagram window, which is then repainted.
KVO_API void kvoUpdateDiagram(int flags);

// ---- Relationship paths ----
// 1 when automatic routing (bit 0x200 of window property 140) is on, else 0.
KVO_API int GetAutoRelationFlag(HWND window);
// Sets (on non-zero) or clears that bit alone.
KVO_API void SetAutoRelationFlag(HWND window, int on);
// Toggles the user-path mark of the current window's selected relationship (dropping it
// resets the end-label offsets) and recomputes the diagram; nothing for another object.
KVO_API void ToggleRelFlag(void);
// Makes every shown path of the current window automatic; hidden ones keep their mark.
KVO_API void ClearAllUserDefRels(void);
// Marks the diagram modified (window property 46 becomes 1).
KVO_API void SetModify(HWND window);
// (a + b) / 2, truncating towards zero, without overflow.
KVO_API int Midpoint(int a, int b);
// 1 when the segment is vertical (x1 = x2).
KVO_API int SameX(int x1, int y1, int x2, int y2);
// Sides 0 and 2: the point takes the anchor's y; sides 1 and 3: its x; another side
// changes nothing.
KVO_API void SetAcrossSide(int side, POINT* point, const POINT* anchor);
// 1 when the entity is a subtype symbol, else 0.
KVO_API int IsSubtypeSymbolEnd(const EntityRecord* entity);
// The entity's box.
KVO_API void EntGetBox(const EntityRecord* entity, RECT* out);
// Drops the user-path mark of a relationship whose stored ends no longer lie on the
// edges of the sides they leave and enter by.
KVO_API void EnsureRelIsNotDangling(HWND window, RelationshipRecord* rel);

// ---- Dragging a relationship's path ----
// The segment of the path a press at (x, y) grabs within tolerance: 10 the first (P0-P1),
// 20 the middle (P1-P2), 30 the last (P2-P3), 40 a loop's fourth (P3-P4), 0 none; the
// segment entering a subtype symbol is never grabbed in the orthogonal style.
KVO_API int RelHitSegment(const RelationshipRecord* rel, int x, int y, int ignored, int tolerance);
// One mouse move of a path drag from (px, py) to (x, y) with the button held: the first
// move grabs the segment under (px, py) (window property 38; a press on no segment changes
// nothing and returns (px, py)) and marks the path user-defined; every move reshapes the
// path and redraws its outline by inversion on dc. Nothing moves while automatic routing
// is on. Returns the point to pass as the previous point of the next move: (x, y), or
// where the cursor was put back when a move was refused. char width and height are window
// properties 88 and 86; the step arguments are not used.
KVO_API POINT RelDragPath(HWND window, HDC dc, RelationshipRecord* rel, int x, int y, int px,
                          int py, int step_x, int step_y, int char_width, int char_height);
// Ends a path drag: the relationship's geometry and labels computed from its path (one_bend
// set when the path has one elbow).
KVO_API void RelFinishDrag(RelationshipRecord* rel, int char_width, int char_height, int one_bend);
// The relationship's label rectangles again from its path and stored label offsets.
KVO_API void RelLabelsRecalc(RelationshipRecord* rel, int keep_sides);
// 1 when (x, y) lies within a quarter of tolerance of the first bend in both directions.
KVO_API int NearFirstBend(const RelationshipRecord* rel, int x, int y, int ignored, int tolerance);
// 0 when the point is nearer the first bend (P1) than the second (P2) by the larger of
// the two distances' differences, else 1.
KVO_API int CloserToFirstBend(const RelationshipRecord* rel, int x, int y);
// 1 when the point lies outside the span of that side of the box and the move goes
// further out (delta below 0 past the left or top, at least 1 past the right or bottom).
KVO_API int EndLeavesSide(const EntityRecord* entity, int side, int x, int y, int delta);
// 1 when the child end lies ahead of the parent end in the direction of the move (x for
// horizontal, else y).
KVO_API int ChildAhead(int dx, int dy, const RelationshipRecord* rel, int horizontal);

// ---- User-defined path upkeep ----
// 0 when the segment from the inner point p to the end point q stays out of the box, 1
// when p lies inside it, 2 when the segment crosses the whole box.
KVO_API int SegmentMeetsBox(const RECT* box, POINT p, POINT q);
// Moves ends whose end segment runs into their own box back onto its edge; interactive
// (during a drag) may set the grab of window property 38.
KVO_API void RelRepairPath(HWND window, RelationshipRecord* rel, int char_width, int char_height,
                           int interactive);
// Puts the ends of every user-defined path of the window back onto their box edges; a
// straight path's bends go back to its middle.
KVO_API void RelRerouteUserPaths(HWND window);
// After an entity's box was recomputed: its user-defined ends are scaled along their sides
// with the box, pulled back onto its edges and, when the box grew, repaired.
KVO_API void EntBoxChangedUpdatePaths(EntityRecord* entity, const RECT* old_box,
                                      const RECT* new_box, HWND window);
// Pulls the user-defined ends on an entity back onto its edges.
KVO_API void EntSnapUserEnds(EntityRecord* entity);
// Moves the user-defined ends on an entity along its sides in proportion to a resize.
KVO_API void RelScaleUserEnds(EntityRecord* entity, const RECT* old_box, const RECT* new_box,
                              HWND window);
// Rebuilds a straight user path after one end was scaled (parent_end: the parent's end
// moved; vertical_move: it moved in y).
KVO_API void RelRealignStraight(RelationshipRecord* rel, EntityRecord* entity, int parent_end,
                                int vertical_move);
// truncate((value - old origin) * ratio + new origin + 0.5), in double precision.
KVO_API int ScaleCoordinate(int value, int old_origin, int new_origin, float ratio);
// Keeps the outer leg of a U path at non-negative coordinates.
KVO_API void RelClampBends(RelationshipRecord* rel);
// Turns a two-elbow path with two collinear neighbouring segments into an L.
KVO_API void RelSimplifyZ(RelationshipRecord* rel);

// The move of the boxes being dragged (the new minus the old top-left corner), which the
// user-defined ends of their relationships follow.
KVO_API void DragMoveDelta(int dx, int dy);
// A user-defined path after one end's box moved by the move delta (child_end: the child's
// end; else the parent's); reset clears the delta first and afterwards simplifies and
// repairs the path.
KVO_API void RelFollowEndMove(RelationshipRecord* rel, int child_end, int char_width,
                              int char_height, int reset);
// The moved end point (and, when both boxes move together, the middle of a two-elbow path).
KVO_API void RelMovedEnd(RelationshipRecord* rel, int parent_end, POINT* out);
// Turns the moved end's side towards its bend; nothing for a subtype symbol's end.
KVO_API void RelFaceEndToBend(RelationshipRecord* rel, int parent_end);

// ---- Pictures of a whole diagram ----
// The union of what the paint passes draw in the window with its display options (boxes,
// their texts and shadows, relationship lines with their end symbols, and the labels
// shown), in logical units; 0 with an empty rectangle when nothing is drawn.
KVO_API int kvoGetPictureExtent(HWND window, RECT* out);
// Places every entity of the current window at the default grid slots, as an import places
// the tables it reads, and lays out their relationships there; 0 for another window.
KVO_API int kvoPlaceAtDefaultPositions(HWND window);
KVO_EXTERN_C_END
