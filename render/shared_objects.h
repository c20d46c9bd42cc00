// The drawing objects that every diagram window shares: stock and solid brushes, the
// pens of outlines and drag feedback, the system cursors, the pattern brush and the
// eight toolbox bitmaps. Start-up creates them once; shut-down deletes what was created
// (stock objects and shared cursors are never deleted).
#pragma once

#include "kelvo/win_gdi.h"

struct DiagramSharedObjects {
  HBRUSH null_brush;       // stock
  HBRUSH white_brush;      // stock
  HBRUSH black_brush;      // stock
  HBRUSH gray_brush;       // stock
  HBRUSH window_brush;     // solid, the system window colour
  HPEN white_pen;          // stock
  HPEN black_pen;          // stock
  HPEN drag_pen;           // solid grey 0x808080, for outlines drawn by inversion
  HPEN dash_pen;           // dashed black
  HPEN dot_pen;            // dotted black
  HCURSOR arrow_cursor;    // the shared arrow cursor (IDC_ARROW)
  HCURSOR cross_cursor;    // shown while a rubber band is drawn (IDC_CROSS)
  HCURSOR wait_cursor;     // IDC_WAIT
  HBITMAP pattern_bitmap;  // bitmap 4277 of the resource library
  HBRUSH pattern_brush;    // a pattern brush of that bitmap
  HBITMAP toolbox[8];      // bitmaps 4300 to 4307
};

enum : int { kPatternBitmapId = 4277, kPrintPatternBitmapId = 4278 };
enum : int { kToolboxBitmapFirst = 4300, kToolboxBitmapCount = 8 };

// Creates the objects and installs the colour drawing styles; nothing when they exist
// already.
void DrawingObjectsCreate(void);
// Deletes the pens, brushes, the pattern brush and the bitmaps that were created.
void DrawingObjectsDelete(void);
// The objects (all null before start-up and after shut-down).
const DiagramSharedObjects& diagram_shared_objects(void);
// True between creation and deletion.
bool diagram_shared_objects_exist(void);

// The shared arrow and cross cursors.
HCURSOR KelvoArrowCursor(void);
HCURSOR KelvoCrossCursor(void);

// A bitmap of the resource library (a packed device-independent bitmap of resource type
// RT_BITMAP) made into a screen bitmap; null when there is none or it is malformed.
HBITMAP render_load_resource_bitmap(int id);
// The same by resource name.
HBITMAP render_load_named_bitmap(LPCSTR name);

// Replaces the shadow brush by the screen pattern (screen non-zero, bitmap 4277) or the
// printing pattern (bitmap 4278).
void ShadowBrushLoad(int screen);
