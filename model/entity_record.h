// Entity records: creation of a new box with its default placement, id, name and size,
// the root record of the entity list, and the kind tests.
#pragma once

#include "kelvo/win_types.h"
#include "model/model_records.h"

struct UdsTable;

// A new record with both relationship-list headers and the attribute-list header with
// its full set of text parameters; null (after the out-of-memory hook) on failure.
EntityRecord* EntityRecordNew(void);
// Makes the root record in W12; 1, or -1 when the allocation fails.
int DiagramEntityRootCreate(HWND window);
// Creates an entity of kind, links it at the head of the list and returns it; null when
// the allocation fails.
// size_box: the box is sized for its default name; a caller that gives the box its size
// itself leaves that out.
EntityRecord* EntCreate(HWND window, int32_t kind, bool with_templates, bool set_physical_name,
                        bool size_box = true);
// Creates a record whose box is centred midway between the two boxes.
EntityRecord* EntCreateBetween(HWND window, int32_t kind, const RECT& a, const RECT& b);
// Validates and stores a name; returns the stored name string, or null when it is refused
// (after message 2201 with the name; the entity keeps its old name).
hstring EntSetNameChecked(EntityRecord* entity, const char* name, bool always_set_physical);

bool EntTypeIsSubtypeSymbol(int32_t kind);
// The kind for a real entity (none of the symbol kinds, not a text block, no auxiliary
// bit), else 0.
int32_t EntIsRealEntity(const EntityRecord* entity);
int32_t EntIsReal(const EntityRecord* entity);

// The requested position of the next new box, set by callers that place a box at a chosen
// point and cleared after the creation.
void EntSetRequestedPosition(LONG x, LONG y);
void EntClearRequestedPosition(void);
// Moves the box (keeping its size) to the requested or the next default position.
void EntPlaceAtDefaultPosition(HWND window, EntityRecord* entity);
// Places the entities of an entity list that have none of kept_flags (each once) at the
// default grid slots they took when they were created, in list order, after sizing their
// boxes: a box too tall for its slot moves the next boxes of its column down and a column
// too wide moves the next column right, so that no two of them overlap; then their
// relationships are laid out at the new places.
void EntListPlaceAtDefaultPositions(HWND window, UdsTable* list, int32_t kept_flags);
