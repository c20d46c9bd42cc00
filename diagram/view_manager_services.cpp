// The small services the host's view manager calls: heap strings and blocks of the
// library's allocator, the per-object view handles, the modified mark, the dangling-line
// display switch, and the model walks and look-ups it works with.
#include <cstring>

#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/view_manager.h"
#include "kelvo/window_props.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "state/current_window.h"

namespace {

enum : int { kPropModified = 46, kPropDisplayFilter = 118 };
enum : uint32_t { kDanglingShown = 4 };
}  // namespace

// Blocks and strings come from the same allocator, so whatever the view manager gets here must
// come back through kvoFree or kvoFreeString, not the host's own heap.
void* kvoAlloc(size_t size) { return mem_alloc(MEM_MOVEABLE_ZEROINIT, size); }
void* kvoReAlloc(void* block, size_t size) {
  return mem_realloc(block, size, MEM_MOVEABLE_ZEROINIT);
}
void kvoFree(void* block) { mem_free(block); }

hstring kvoNewString(const char* text) { return kvostr_dup(text); }
// A string handle is the text pointer itself, so locking returns it unchanged and unlocking has
// nothing to do. The pointer stays good until the string is freed.
char* kvoLockString(hstring string) { return string; }
void kvoUnlockString(hstring) {}
void kvoFreeString(hstring string) { mem_free(string); }
// Returns 1 for a null or blank text and 0 for one with content.
int kvoValidateString(const char* text) { return !text || kvostr_is_white(text) ? 1 : 0; }

void kvoSetSaveFlag(void) { SetWindowProp(kvo_current_window(), kPropModified, 1); }

intptr_t kvoGetEntHViews(const EntityRecord* entity) { return entity ? entity->view_handle : 0; }
void kvoSetEntHViews(EntityRecord* entity, intptr_t value) {
  if (entity) entity->view_handle = value;
}
intptr_t kvoGetRelHViews(const RelationshipRecord* rel) { return rel ? rel->view_handle : 0; }
void kvoSetRelHViews(RelationshipRecord* rel, intptr_t value) {
  if (rel) rel->view_handle = value;
}

// Changes one bit of the current window's filter word and keeps the rest: 3 becomes 7 when set.
void kvoESEL_set_dangl_rel_flag(int value) {
  HWND window = kvo_current_window();
  auto word = static_cast<uint32_t>(GetWindowProp(window, kPropDisplayFilter));
  word = value ? word | kDanglingShown : word & ~static_cast<uint32_t>(kDanglingShown);
  SetWindowProp(window, kPropDisplayFilter, static_cast<intptr_t>(word));
}

// Compares addresses without reading through the one given, so it can tell whether a pointer the
// view manager kept still belongs to the window.
EntityRecord* kvoFindEnt(HWND window, const EntityRecord* entity) {
  if (!entity) return nullptr;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (e == entity) return e;
  return nullptr;
}

RelationshipRecord* kvoFindRel(HWND window, const RelationshipRecord* rel) {
  if (!rel) return nullptr;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
    if (r == rel) return r;
  return nullptr;
}

int kvoRelIterate(HWND window, intptr_t a, intptr_t b, intptr_t c, KvoRelIterateProc callback) {
  if (!callback) return 0;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    // The label point is live and can be changed in place; the shown value is a copy, so a change
    // to it is lost.
    KvoRelIterateView view{&r->label_points[0], (r->flags & RELF_HIDDEN) ? 0 : 1};
    callback(a, b, c, r, &view);
  }
  return 0;
}
