// The attribute lines of an entity box and what the attribute pointer does with them: the
// shown lines (key lines first, a name shared by several attributes counted once), the hit
// tests, moving or copying the marked attributes to another place, area or entity, and
// deleting them.
#pragma once

#include <cstdint>
#include <vector>

#include "kelvo/win_types.h"

struct EntityRecord;
struct AttributeRecord;

enum : int { kAttKeyArea = 2, kAttNonKeyArea = 3, kAttAllAreas = 0 };

// Attribute lines are shown (and so can be hit) at display levels 1, 5 and 6, at 9 for
// tables that are not fact tables and at 11 for fact tables.
bool AttLinesShown(HWND window, const EntityRecord* entity);
// The shown lines of one area (kAttKeyArea, kAttNonKeyArea) or of both, keys first.
std::vector<AttributeRecord*> EntShownAtts(HWND window, const EntityRecord* entity, int area);
// The rectangle of line (0-based) of an area holding lines lines, relative to the box.
RECT AttLineRect(const EntityRecord* entity, int area, int line, int lines);
// The attribute of the line under the logical point, or null.
AttributeRecord* AttAtPoint(HWND window, EntityRecord* entity, int x, int y);
// The row before which a drop at the point goes: 1 to n + 1 over the n shown lines (keys
// first; the lower half of a line gives the row after it), 0 in an empty key area, -1
// outside the two areas.
int AttInsertIndexAtPoint(HWND window, EntityRecord* entity, int x, int y);
// 1 when the point lies in the key area of the box.
int EntPointInKeyArea(const EntityRecord* entity, int x, int y);

// Moves (or with copy, copies) the marked attributes of src to the drop row of dst with the
// key kind (0 key, 100 non-key, 20 view column). Every marked attribute is taken, however
// many there are. Within one entity a key attribute that goes to the non-key area takes
// its migrated copies away from the children; migrated attributes never leave their
// entity; between entities a name the destination already has stays behind.
void EntMoveMarkedAtts(HWND window, EntityRecord* src, EntityRecord* dst, int row, int16_t key_kind,
                       int copy);

// 1 when some marked attribute of the entity is owned (not a migrated copy).
int EntHasMarkedOwnedAtt(const EntityRecord* entity);
// Unmarks the marked attributes and deletes the owned ones with their migrated copies.
void EntDeleteMarkedAtts(EntityRecord* entity);
