// The table of live objects behind the handles outside callers hold. A handle is 64 bits:
// the slot (plus one, so that 0 is never a handle) in the low 32 bits, the object's kind in
// the next 8 and the slot's generation in the top 24. Freeing an object moves its slot's
// generation on, so a handle kept past the object never names the object that takes the
// slot next: it simply finds nothing.
#pragma once

#include <cstdint>

typedef uint64_t KvoApiObj;

enum ApiObjKind : uint8_t {
  kApiKindNone = 0,
  kApiKindDiagramItem = 1,
  kApiKindEntityItem = 2,
  kApiKindAttributeItem = 3,
  kApiKindRelationItem = 4,
  kApiKindSharedItem = 5,
  kApiKindProperty = 6,
  kApiKindPtrArray = 7,
  kApiKindPropertySet = 8,
  kApiKindSection = 9,
  kApiKindOleProperty = 10,
};

// A new handle for the object; 0 when the table cannot grow.
KvoApiObj ApiHandleRegister(void* object, ApiObjKind kind);
// The handle no longer names anything (0 is ignored).
void ApiHandleForget(KvoApiObj handle);
// The live object the handle names when its kind is kind; null otherwise.
void* ApiHandleLookup(KvoApiObj handle, ApiObjKind kind);
// The kind of the live object the handle names, kApiKindNone when none.
ApiObjKind ApiHandleKind(KvoApiObj handle);
// Number of live handles (for tests and leak checks).
uint32_t ApiHandleLiveCount(void);
