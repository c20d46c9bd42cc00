// The paint driver: draws a diagram window's model into a device context (the screen, a
// page image, a print page, a clipboard picture) in three passes, shadows, relationship
// lines, boxes; the selection marks by inversion; the page grid; the drag outlines and
// the small drawing primitives of the notation drawers.
#pragma once

#include "kelvo/render.h"
#include "kelvo/win_gdi.h"
#include "model/model_records.h"

// Object drawer of a notation: (dc, object, scratch, scratch, display level, box size
// fixed).
typedef void (*ObjectDrawer)(HDC dc, EntityRecord* object, int a, int b, int level, int fixed);

void DiagramDrawModel(HWND window, HDC dc, const RECT* clip);
void DrawPageGrid(HDC dc, int page_width, int page_height, int across, int down);
void DiagramDrawSelection(HWND window, HDC dc);
void DiagramDrawObject(HDC dc, EntityRecord* object, int a, int b, int level, int fixed);
// The attribute of the text line of an entity box at (x, y), relative to the box's
// top-left corner; code -2 for the name, -3 for a shown definition, -1 for nothing, else
// the line's distinct-attribute number. line (may be null) receives the line's rectangle.
AttributeRecord* EntHitTestText(HDC dc, EntityRecord* entity, int x, int y, RECT* line, int* code);
// 1 while DrawDiagramPage draws: no shadows and no texts.
int DiagramDrawingPage(void);

// Notation of a level (0 logical, non-zero physical): Kelvo property 75 or 58.
int GetNotationPreference(HWND window, int physical);
void SetNotationPreference(HWND window, int notation, int physical);

// Device-context services.
int DCIsMetafile(HDC dc);
int RectVisibleOrMetafile(HDC dc, const RECT* rect);
POINT DiagramGetScaleFactors(HDC dc);
// The reference DC of the clipboard metafile being drawn.
HDC ClipGetMetafileRefDC(void);
// Set by the clipboard copy while it records a metafile, null again after.
void ClipSetMetafileRefDC(HDC dc);
// 1 while a print job runs.
int DiagramPrintJobRunning(void);

// Drag outlines, drawn by XOR with the drag pen.
void DrawEntityDragOutline(HDC dc, EntityRecord* entity, int box_only);
void DrawRelDragOutline(HDC dc, const RelationshipRecord* rel);
void DrawXorPolyline(HDC dc, const POINT* points, int count);
void DrawXorRect(HDC dc, const RECT* rect);

// Primitives in logical units (sides: 0 bottom, 1 left, 2 top, 3 right).
POINT SymbolRect(int x, int y, int size, int side, RECT* out);
POINT DrawHollowDot(HDC dc, int x, int y, int side, int size);
POINT DrawRingDot(HDC dc, int x, int y, int side, int size);
POINT DrawDiamond(HDC dc, int x, int y, int side, int size);
void DrawSideMidLine(HDC dc, const RECT* rect);
void DrawEllipseSafe(HDC dc, const RECT* rect);
void DrawRoundBoxSafe(HDC dc, int left, int top, int right, int bottom, int diameter);
// A rounded box in the object's colours, outlined with a dotted copy of its pen, and its
// display name in its name rectangle.
void DrawDottedRoundBox(EntityRecord* object, HDC dc, int text_width, int text_height, int left,
                        int top, int right, int bottom, int clipped);
