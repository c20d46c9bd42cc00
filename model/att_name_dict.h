// The attribute-name dictionary: the identity that an attribute shares with every copy
// migrated from it. Items hold no names; each records the owning entity, a numeric name
// id that the model file uses to tie copies together, how many records of the owning
// entity use it, and the deletion mark of the cascades. The items form a circular list
// whose head is kept in W60; new items are appended at the tail, so ids ascend along it.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"
#include "model/model_records.h"

AttNameDictItem* AttNameDictHead(HWND window);
// Makes an empty dictionary in W60 and raises the name-id counter to its tail's id.
void AttNameDictCreate(HWND window);
// A new item owned by owner_id in the current diagram's dictionary, with the next name id;
// name and key kind are not stored. Null when the allocation fails.
AttNameDictItem* AttNameDictItemNew(int32_t owner_id, const char* name, int16_t key_kind);
// Links item at the tail with name id = counter + 1 and raises the counter.
void AttNameDictInsert(HWND window, AttNameDictItem* item, AttNameDictItem* head);
void AttNameDictUnlink(AttNameDictItem* item);
// An attribute lets go of its item: the owner's use count drops, and the item is freed
// when it falls below 1. Clears the current diagram's selection when it names the item.
void AttNameDictRelease(int32_t entity_id, AttNameDictItem* item);
int32_t AttNameDictLastId(HWND window);
void AttNameDictSetMarks(HWND window, int16_t value);
void AttNameDictClearMarks(HWND window);
// Every marked item is freed.
void AttNameDictDropMarked(HWND window);
// Rebuilds the list in ascending name-id order.
void AttNameDictSortById(HWND window);
// The item with the name id, or null; the load index answers while it exists.
AttNameDictItem* AttNameDictFind(AttNameDictItem* head, int32_t name_id);
// Frees every item and the head, and clears W60.
void AttNameDictFree(HWND window);

// The dictionary's section of the model file: per item u32 name id, u32 owner id, in the
// previous format an empty counted string, u32 file word; then a u32 0.
int AttNameDictWrite(AttNameDictItem* head, intptr_t file);
// Reads items until a name id of 0 and appends them. A truncated or inconsistent section
// (an id below 0 or an id given twice) fails: the items read so far are dropped, the
// dictionary is left as it was and 0 is returned. 1 on success.
int AttNameDictRead(HWND window, AttNameDictItem* head, intptr_t file, int version);
// After a section is read: an index of (highest id + 1) entries when the highest id read
// is at least 25 and within what the section's item count can justify; otherwise none.
void AttNameDictBuildIndex(AttNameDictItem* head);
void AttNameDictFreeIndex(void);
// The size of the load index (0 when there is none), for tests.
int32_t AttNameDictIndexSize(void);

// The check run after a model file is loaded: attributes without item are deleted, and an
// owned attribute pointing at another entity's item gets an item of its own.
void ModelCheckAttOwnership(HWND window);
// True when the check above has something to mend in att of entity (it has no item, or it
// is owned and its item is another entity's). A load that finds none among the records it
// read calls ModelAttOwnershipHolds in place of the check.
bool AttOwnershipNeedsMending(const EntityRecord* entity, const AttributeRecord* att);
// What the check does when nothing needs mending: the copy indexes are built again.
void ModelAttOwnershipHolds(HWND window);
