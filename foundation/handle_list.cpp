// Handle lists over the program allocator.
#include "foundation/handle_list.h"

#include <cstring>

#include "foundation/memory.h"

namespace {

// Keeps a growable array of pointers to separately allocated cells, with the array and the cells
// all coming from the program allocator. Additions allocate the cell first, then the array slot,
// and raise the count last, so a failed allocation leaves the list as it was. Index access goes
// through one bounds check, which turns a null list or a bad index into a null or zero result.
// Appending moves ownership of cells from one list to another, and removal and deletion free them.
bool has_cell(const HandleList* list, int i) {
  return list && list->cells && i >= 0 && i < list->count;
}

// Grows the array by one entry; false (list unchanged) when out of memory.
bool grow_by_one(HandleList* list) {
  // Only the array grows; the count is left to the caller, which raises it once the new slot is
  // filled.
  size_t size = (static_cast<size_t>(list->count) + 1) * sizeof(void*);
  void* grown = list->cells ? mem_realloc(list->cells, size, MEM_MOVEABLE_ZEROINIT)
                            : mem_alloc(MEM_MOVEABLE_ZEROINIT, size);
  if (!grown) return false;
  list->cells = static_cast<void**>(grown);
  return true;
}

// A cell read as a handle. Cells made by HandleListAddCell may be smaller than a handle:
// only the bytes the cell has are read or written.
intptr_t cell_handle(const void* cell) {
  // Starting from zero defines the bytes that a short cell lacks: on a little-endian machine a
  // 4-byte cell supplies the low 32 bits and the rest read as 0.
  intptr_t h = 0;
  size_t n = mem_block_size(cell);
  std::memcpy(&h, cell, n < sizeof h ? n : sizeof h);
  return h;
}

void set_cell_handle(void* cell, intptr_t h) {
  size_t n = mem_block_size(cell);
  std::memcpy(cell, &h, n < sizeof h ? n : sizeof h);
}

}  // namespace

void HandleListInit(HandleList* list) {
  if (!list) return;
  list->count = 0;
  list->cells = nullptr;
}

void HandleListSet(HandleList* list, void** cells, int32_t count) {
  if (!list) return;
  // Takes over the array without freeing the one held before. The cells and the array must come
  // from the program allocator, since later calls hand them to mem_free.
  list->cells = cells;
  list->count = count;
}

void* HandleListAddCell(HandleList* list, size_t size) {
  if (!list) return nullptr;
  void* cell = mem_alloc(MEM_MOVEABLE_ZEROINIT, size);
  if (!cell) return nullptr;
  if (!grow_by_one(list)) {
    mem_free(cell);
    return nullptr;
  }
  list->cells[list->count++] = cell;
  return cell;
}

void* HandleListAddHandle(HandleList* list, intptr_t handle) {
  auto* cell = static_cast<intptr_t*>(HandleListAddCell(list, sizeof(intptr_t)));
  if (cell) *cell = handle;
  return cell;
}

void HandleListAppendList(HandleList* dst, HandleList* src) {
  if (!dst || !src || src->count <= 0 || !src->cells) return;
  if (!dst->cells || dst->count == 0) {
    // An empty destination may still hold an array; it is freed, and the source's array is adopted
    // without copying.
    mem_free(dst->cells);
    *dst = *src;
  } else {
    size_t size = static_cast<size_t>(dst->count + src->count) * sizeof(void*);
    auto* grown = static_cast<void**>(mem_realloc(dst->cells, size, MEM_MOVEABLE_ZEROINIT));
    if (!grown) return;  // both lists stay as they were
    // Only pointers are copied, so cell addresses held elsewhere stay valid. With 3 and 2 cells,
    // the array grows to 5 and the new ones take indexes 3 and 4.
    std::memcpy(grown + dst->count, src->cells, static_cast<size_t>(src->count) * sizeof(void*));
    dst->cells = grown;
    dst->count += src->count;
    mem_free(src->cells);
  }
  // The source must forget the cells, which now belong to dst, or deleting both lists would free
  // them twice.
  src->cells = nullptr;
  src->count = 0;
}

void* HandleListGetCell(const HandleList* list, int i) {
  return has_cell(list, i) ? list->cells[i] : nullptr;
}

intptr_t HandleListGetHandle(const HandleList* list, int i) {
  void* cell = HandleListGetCell(list, i);
  // A result of 0 can mean either no such cell or a cell that holds 0.
  return cell ? cell_handle(cell) : 0;
}

intptr_t HandleListSetHandle(HandleList* list, int i, intptr_t handle) {
  void* cell = HandleListGetCell(list, i);
  if (!cell) return 0;
  set_cell_handle(cell, handle);
  return handle;
}

int HandleListHasHandle(const HandleList* list, intptr_t handle) {
  if (!list || !list->cells) return 0;
  for (int i = 0; i < list->count; ++i) {
    intptr_t h = cell_handle(list->cells[i]);
    if (h == 0) return 0;
    if (h == handle) return 1;
  }
  return 0;
}

int HandleListIndexOf(const HandleList* list, const void* cell) {
  if (!list || !list->cells) return -1;
  // Compares cell addresses, not contents.
  for (int i = 0; i < list->count; ++i)
    if (list->cells[i] == cell) return i;
  return -1;
}

void* HandleListLastCell(const HandleList* list) {
  return list && list->count > 0 ? HandleListGetCell(list, list->count - 1) : nullptr;
}

void HandleListRemoveAt(HandleList* list, int i) {
  if (!has_cell(list, i)) return;
  mem_free(list->cells[i]);
  // Removing index 1 of 4 moves cell 3 to index 1, so a loop that goes upwards must look at the
  // same index again. When i is the last index, the slot is simply cleared by the next line.
  list->cells[i] = list->cells[list->count - 1];
  list->cells[--list->count] = nullptr;
  if (list->count == 0) list->cells = static_cast<void**>(mem_free(list->cells));
}

void HandleListDelete(HandleList* list) {
  if (!list) return;
  if (list->cells)
    for (int i = 0; i < list->count; ++i) mem_free(list->cells[i]);
  // The record itself is not freed, as it belongs to the caller; with the count at 0 it can take
  // new cells.
  list->cells = static_cast<void**>(mem_free(list->cells));
  list->count = 0;
}
