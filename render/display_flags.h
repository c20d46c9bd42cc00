// The flag bits by which diagram objects are withheld from the screen (bit 1, while they
// change) or hidden by the display filter (bit 4), with the invalidation of what they
// cover, and the invalidation of logical rectangles.
#pragma once

#include <cstdint>

#include "kelvo/win_gdi.h"
#include "model/model_records.h"

// The bit of the display-options word (window property 140) that draws relationships in
// the free-angle style: paths of one to three straight segments at any angle. Every part
// of the drawing, routing and layout reads this one constant.
constexpr uint32_t kDisplayFreeAngle = 0x1000000;

// Converts a logical rectangle on dc (the window's own DC when null) and invalidates it.
void DiagramInvalidateLogicalRect(HWND window, HDC dc, const RECT* rect, BOOL erase);
// The object's box, with its shadow when shadows are on, in device units.
RECT DiagramObjectDeviceRect(HDC dc, const EntityRecord* object);
void DiagramInvalidateObjectRect(HWND window, HDC dc, const EntityRecord* object);
// The name rectangle made absolute; 1 when it is not wholly inside the box.
int EntNameOverhang(const EntityRecord* object, RECT* out);

// Sets or clears bit in the object's flag word and invalidates it; with apply (or for bit
// 4) also its relationships (see the display module for the rules of rel_set, adjust and
// end_set).
void EntSetDisplayFlag(HWND window, EntityRecord* object, uint32_t bit, int set, int apply,
                       int rel_set, int adjust, int end_set, HDC dc);
void EntSetDisplayFlag1(HWND window, EntityRecord* object, HDC dc);
void EntClearDisplayFlag1(HWND window, EntityRecord* object, HDC dc);
// Withholds a relationship and invalidates its line and labels.
void RelSetWithheld(HWND window, RelationshipRecord* rel);
// Invalidates a relationship's line bounds and labels on dc.
void RelInvalidate(HWND window, HDC dc, const RelationshipRecord* rel);
