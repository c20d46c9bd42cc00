// The model's id counters in the window properties: entities (W6), relationships (W8) and
// attribute names (W112). A counter never goes down while the model lives, so ids are not
// reused until the counters are reset with the model. The model-file subsystem keeps its
// further object counters beside these.
#pragma once

#include "kelvo/win_types.h"

// The entity counter plus one; nothing is stored.
int ModelNextEntityId(HWND window);
// Raises the entity counter to the largest entity id in use when that is larger.
void ModelSyncEntityIdCounter(HWND window);
// The same after a creation, through the maintained highest id instead of a walk.
void ModelSyncEntityIdCounterAfterCreate(HWND window);
// The relationship counter plus one; nothing is stored.
int ModelNextRelId(HWND window);
// Raises the relationship counter to the largest relationship id in use when larger.
void ModelSyncRelIdCounter(HWND window);
void ModelSyncRelIdCounterAfterCreate(HWND window);
// Raises the name-id counter to the name id of the dictionary's last item when larger.
void ModelSyncNameIdCounter(HWND window);
// Name ids 0 and entities 0; relationships -1.
void ModelResetIdCounters(HWND window);
