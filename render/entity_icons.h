// The pictures of an entity box: its icon as the body of the icon display level, and the
// small icon in front of its name when entity icons are shown at the logical level.
#pragma once

#include "kelvo/win_gdi.h"
#include "model/model_records.h"

// The entity's icon (or the first built-in default icon, flag 64) painted 32 x 32 at the
// top-left corner of the key area of copy (a record copy in device coordinates); nothing
// without a row or DIB.
void EntDrawIcon(const EntityRecord* copy, HDC dc);
// At the logical level with small entity icons shown: the entity's icon (or the first
// built-in row of flag 128) painted 16 x 16 at the name's left, and the copy's name
// rectangle moved right past it.
void EntDrawNameIcon(EntityRecord* copy, HDC dc, bool physical, int w, int h);
