// Handle lists: a count and an array of separately allocated, zero-filled cells. The list
// record belongs to the caller (usually a field of a larger record); the list owns its
// cells and the array. Handle cells are pointer-sized and hold one handle each. Removing a
// cell moves the last cell into the hole, so the order is not kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelvo/api.h"

struct HandleList {
  int32_t count;
  void** cells;
};

KVO_EXTERN_C_BEGIN
KVO_API void HandleListInit(HandleList* list);
// Appends a pointer-sized cell holding handle; returns the cell, null when out of memory.
KVO_API void* HandleListAddHandle(HandleList* list, intptr_t handle);
// The handle in cell i; 0 when there is no such cell.
KVO_API intptr_t HandleListGetHandle(const HandleList* list, int i);
// Stores handle in cell i and returns it; 0 and no change when there is no such cell.
KVO_API intptr_t HandleListSetHandle(HandleList* list, int i, intptr_t handle);
// Frees every cell and the array; count 0; the record stays. Null is ignored.
KVO_API void HandleListDelete(HandleList* list);
KVO_EXTERN_C_END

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
