// The model's id counters in the window properties: entities (W6), relationships (W8) and
// attribute names (W112). A counter never goes down while the model lives, so ids are not
// reused until the counters are reset with the model. The model-file subsystem keeps its
// further object counters beside these.
#pragma once

#include <cstdint>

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
// The name-id counter plus one; nothing is stored.
int ModelNextNameId(HWND window);
// Name ids 0, entities 0, relationships -1, physical objects and property sets 0, and the
// two template rows their reset values.
void ModelResetIdCounters(HWND window);

// Counters that count up as they hand an id out: physical-object formats and styles (K44),
// property sets (K45) and the template rows (0 stored-procedure templates, K27; 1 pre/post
// script templates, K51). Each returns the new id, stored.
int32_t ModelNewExtAttrId(HWND window);
int32_t ModelNewColDomId(HWND window);
int32_t ModelNextTemplateId(HWND window, int row);
// The first file version that stores a template row's counter.
int32_t ModelIdRowFirstVersion(int row);
// 1 when a repository session has given the model's objects persistent ids.
int JtrIdsAssigned(HWND window);

// The save and restore around a dictionary load: the name-item, entity and relationship
// counters, K44, K45, the next user-defined-property key id and the template rows are saved
// in module-wide words (the restore leaves the key id to the dictionary builder); the restore
// installs whatever the words hold then (the dictionary builder may have written them,
// through ModelIdCountersSavedWord: 0 names, 1 entities, 2 relationships, 3 K44, 4 K45,
// 5 the user-defined-property key id, 6 and 7 the rows). RestoreRows gives back the rows
// only.
void ModelIdCountersSave(HWND window);
void ModelIdCountersRestore(HWND window);
void ModelIdCountersRestoreRows(HWND window);
int32_t* ModelIdCountersSavedWord(int which);
