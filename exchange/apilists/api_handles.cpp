// The table of live objects: a vector of slots with a free list, so that registering,
// forgetting and looking up cost the same however many objects live.
#include "exchange/apilists/api_handles.h"

#include <new>
#include <vector>

namespace {

struct Slot {
  void* object = nullptr;
  uint32_t generation = 1;  // 24 bits are used; never 0
  ApiObjKind kind = kApiKindNone;
  uint32_t next_free = 0;  // one more than the next free slot, 0 at the end
};

struct Table {
  std::vector<Slot> slots;
  uint32_t first_free = 0;  // one more than the first free slot, 0 when none
  uint32_t live = 0;
};

Table& table() {
  static Table* t = new Table;  // outlives every static object that frees a handle
  return *t;
}

constexpr uint64_t kGenerationMask = 0xFFFFFF;

bool decode(KvoApiObj handle, uint32_t* slot, ApiObjKind* kind, uint32_t* generation) {
  uint32_t low = static_cast<uint32_t>(handle & 0xFFFFFFFFu);
  if (low == 0) return false;
  *slot = low - 1;
  *kind = static_cast<ApiObjKind>((handle >> 32) & 0xFF);
  *generation = static_cast<uint32_t>((handle >> 40) & kGenerationMask);
  return *slot < table().slots.size();
}

}  // namespace

KvoApiObj ApiHandleRegister(void* object, ApiObjKind kind) {
  if (!object || kind == kApiKindNone) return 0;
  Table& t = table();
  uint32_t index;
  if (t.first_free) {
    index = t.first_free - 1;
    t.first_free = t.slots[index].next_free;
  } else {
    if (t.slots.size() >= 0xFFFFFFFEu) return 0;
    try {
      t.slots.emplace_back();
    } catch (const std::bad_alloc&) {
      return 0;
    }
    index = static_cast<uint32_t>(t.slots.size() - 1);
  }
  Slot& s = t.slots[index];
  s.object = object;
  s.kind = kind;
  s.next_free = 0;
  ++t.live;
  return (static_cast<uint64_t>(s.generation) << 40) | (static_cast<uint64_t>(kind) << 32) |
         (index + 1);
}

void ApiHandleForget(KvoApiObj handle) {
  uint32_t index, generation;
  ApiObjKind kind;
  if (!decode(handle, &index, &kind, &generation)) return;
  Table& t = table();
  Slot& s = t.slots[index];
  if (!s.object || s.generation != generation || s.kind != kind) return;
  s.object = nullptr;
  s.kind = kApiKindNone;
  s.generation = (s.generation + 1) & kGenerationMask;
  if (s.generation == 0) s.generation = 1;
  s.next_free = t.first_free;
  t.first_free = index + 1;
  --t.live;
}

void* ApiHandleLookup(KvoApiObj handle, ApiObjKind kind) {
  uint32_t index, generation;
  ApiObjKind handle_kind;
  if (!decode(handle, &index, &handle_kind, &generation) || handle_kind != kind) return nullptr;
  const Slot& s = table().slots[index];
  return s.object && s.kind == kind && s.generation == generation ? s.object : nullptr;
}

ApiObjKind ApiHandleKind(KvoApiObj handle) {
  uint32_t index, generation;
  ApiObjKind kind;
  if (!decode(handle, &index, &kind, &generation)) return kApiKindNone;
  const Slot& s = table().slots[index];
  return s.object && s.kind == kind && s.generation == generation ? kind : kApiKindNone;
}

uint32_t ApiHandleLiveCount(void) { return table().live; }
