// Handle lists: a count and an array of separately allocated, zero-filled cells. The list
// record belongs to the caller (usually a field of a larger record); the list owns its
// cells and the array. Handle cells are pointer-sized and hold one handle each. Removing a
// cell moves the last cell into the hole, so the order is not kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelvo/api.h"
#include "kelvo/foundation.h"

void HandleListSet(HandleList* list, void** cells, int32_t count);
// Appends a new zero-filled cell of size bytes and returns it (null when out of memory).
void* HandleListAddCell(HandleList* list, size_t size);
// Moves all cells of src behind those of dst; src ends empty.
void HandleListAppendList(HandleList* dst, HandleList* src);
void* HandleListGetCell(const HandleList* list, int i);
// 1 when a cell holds handle; the scan stops at the first cell holding 0.
int HandleListHasHandle(const HandleList* list, intptr_t handle);
int HandleListIndexOf(const HandleList* list, const void* cell);
void* HandleListLastCell(const HandleList* list);
// Frees cell i and moves the last cell into its place; the array goes with the last cell.
void HandleListRemoveAt(HandleList* list, int i);
