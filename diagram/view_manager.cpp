// The library's side of the host's view manager: the table of entry points, the window's
// handle, the exchange of box and line positions with a display, and the stream services
// with which the view manager writes and reads its part of the model file.
#include "kelvo/view_manager.h"

#include <cstring>

#include "diagram/view_manager_state.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/model_file_io.h"
#include "kelvo/persist.h"
#include "kelvo/render.h"
#include "kelvo/reset.h"
#include "kelvo/window_props.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "model/model_records.h"
#include "model/relationship_record.h"
#include "state/current_window.h"
#include "state/file_record.h"

namespace {

constexpr int kViewMgrProp = 136;

// One table serves the whole library, while the view manager's handle is kept per window. An entry
// is null until the host sets it, so callers test the entry before the call.
ViewMgrApi g_api{};
void reset_api() { g_api = ViewMgrApi{}; }
const KvoResetRegistrar kResetApi(&reset_api);

// The cast is unchecked: F has to match the function the host put at that number, and the number
// has to lie inside the table.
template <typename F>
F slot(int number) {
  return reinterpret_cast<F>(g_api.slots[number]);
}

bool is_subtype_symbol(int32_t kind) { return kind == 3 || kind == 8 || kind == 18 || kind == 19; }

// The root is a list head and no entity itself. Without a window or a root the result is null, so
// the loops built on it simply do not run.
EntityRecord* first_entity(HWND window) {
  EntityRecord* root = window ? DiagramEntityRoot(window) : nullptr;
  return root ? root->next : nullptr;
}

RelationshipRecord* rel_root(HWND window) { return window ? DiagramRelRoot(window) : nullptr; }

// Whether the file being saved is the one this stream writes; its record then carries the
// save's failure flag.
DiagramFileRecord* save_record() { return DiagramGetFileRecord(kvo_current_window()); }

// Slot 6 takes the view manager's handle, but 41 and 43 take the subject area that slot 6 returns;
// the two handles are both plain integers, so the compiler will not catch a mix-up.
enum { kSlotCurrentArea = 6, kSlotAreaFlags = 41, kSlotSetAreaFlags = 43 };
enum : uint32_t { kAreaDisplayOnly = 2 };
typedef intptr_t (*CurrentAreaSlot)(intptr_t vm);
typedef uint32_t (*AreaFlagsSlot)(intptr_t area);
typedef intptr_t (*SetAreaFlagsSlot)(intptr_t area, uint32_t word);

// The current subject area of the window's view manager, 0 without one.
intptr_t current_area(HWND window) {
  intptr_t vm = kvoGetViewMgr(window);
  auto current = slot<CurrentAreaSlot>(kSlotCurrentArea);
  return vm && current ? current(vm) : 0;
}

}  // namespace

int ViewMgrGetViewFlag(HWND window) {
  intptr_t area = current_area(window);
  auto flags = slot<AreaFlagsSlot>(kSlotAreaFlags);
  if (!area || !flags) return 0;
  return (flags(area) & kAreaDisplayOnly) ? 1 : 0;
}

// Reads the whole flag word and writes it back with one bit changed, so the area's other flags
// survive: 5 becomes 7 when set, and 7 becomes 5 when cleared. A nonzero value of whatever size
// sets the bit.
void ViewMgrSetViewFlag(HWND window, int value) {
  intptr_t area = current_area(window);
  auto flags = slot<AreaFlagsSlot>(kSlotAreaFlags);
  auto set = slot<SetAreaFlagsSlot>(kSlotSetAreaFlags);
  if (!area || !flags || !set) return;
  uint32_t word = flags(area);
  set(area, value ? word | kAreaDisplayOnly : word & ~static_cast<uint32_t>(kAreaDisplayOnly));
}

// Points at the live table, so it is not null and a later kvoSetMultiViewAPI shows through it.
const ViewMgrApi* ViewMgrTable() { return &g_api; }

// Path and offsets are copied, but the label point stays a pointer, so the record must not outlive
// what label_point refers to. kvoGetAllRelViews and kvoFixupDanglingRel unpack the same fields in
// the opposite direction; a change to the mapping has to be made in all three.
RelViewRec ViewMgrRelView(RelationshipRecord* r, POINT* label_point) {
  RelViewRec v{};
  v.label_point = label_point;
  v.shown = (r->flags & RELF_HIDDEN) ? 0 : 1;
  // The display holds the path when the user shaped it (1); an automatic path is laid out
  // again. Displays written before kept the point count (4 or 5) here: their paths are
  // automatic.
  v.routing = r->label_placement ? 1 : 0;
  std::memcpy(v.points, r->route_points, sizeof v.points);
  std::memcpy(v.route_words, r->route_words, sizeof v.route_words);
  std::memcpy(v.geometry1, &r->drag_offsets[0], sizeof v.geometry1);
  std::memcpy(v.geometry2, &r->drag_offsets[2], sizeof v.geometry2);
  std::memcpy(v.geometry3, &r->drag_offsets[4], sizeof v.geometry3);
  v.geometry4 = r->label_offsets[0];
  v.geometry5 = r->label_offsets[1];
  return v;
}

// The table is copied, so the host may drop its own afterwards. Null clears the entries, and the
// exchanges with displays then do nothing.
void kvoSetMultiViewAPI(const ViewMgrApi* table) { g_api = table ? *table : ViewMgrApi{}; }

// Returns the property as read back, so the caller sees what the window really holds.
intptr_t kvoSetViewMgr(HWND window, intptr_t handle) {
  if (!window) return 0;
  SetWindowProp(window, kViewMgrProp, handle);
  return GetWindowProp(window, kViewMgrProp);
}

intptr_t kvoGetViewMgr(HWND window) { return window ? GetWindowProp(window, kViewMgrProp) : 0; }

// The three entries are needed together, so nothing is stored unless the view can also be shown
// again. The store comes before the show, so that the view has the window's present state when it
// is shown.
void kvoRefreshCurrentView(HWND window) {
  intptr_t vm = kvoGetViewMgr(window);
  auto current = slot<KvoVmCurrentView>(KVO_VM_CURRENT_VIEW);
  auto store = slot<KvoVmStoreView>(KVO_VM_STORE_VIEW);
  auto show = slot<KvoVmShowView>(KVO_VM_SHOW_VIEW);
  if (!vm || !current || !store || !show) return;
  int view = current(vm);
  store(vm, view);
  show(vm, view, 1);
}

// The view points into the entity itself, so the callback can change box and membership in place.
// The index is told after each call because a change cannot be seen from here. The link to the
// next entity is read after the callback, which therefore must not free the entity it is given.
int kvoEntIterate(HWND window, intptr_t a, intptr_t b, intptr_t c, KvoEntIterateProc callback) {
  if (!callback) return 0;
  for (EntityRecord* e = first_entity(window); e; e = e->next) {
    EntViewRec view{&e->box, &e->display_membership};
    callback(a, b, c, e, &view);
    ModelIndexEntityBoxChanged(e);
  }
  return 0;
}

int kvoPutAllEntViews(HWND window, intptr_t vm, intptr_t area, int display, int flag) {
  if (!window || !DiagramEntityRoot(window)) return 0;
  auto put = slot<KvoVmPutEntityView>(KVO_VM_PUT_ENTITY_VIEW);
  for (EntityRecord* e = first_entity(window); e; e = e->next) {
    // Symbols are made members in the live record, not just in what is sent, and this happens even
    // when the host has set no put entry. That is why the entry is tested inside the loop.
    if (is_subtype_symbol(e->kind)) e->display_membership = 1;
    EntViewRec view{&e->box, &e->display_membership};
    if (put) put(vm, area, display, e, &view, flag);
    ModelIndexEntityBoxChanged(e);
  }
  return 1;
}

// Load a display's boxes with this before calling kvoGetAllRelViews, whose check compares the ends
// of a path with the boxes. The result of get is not looked at.
int kvoGetAllEntViews(HWND window, intptr_t vm, intptr_t area, int display) {
  if (!window || !DiagramEntityRoot(window)) return 0;
  auto get = slot<KvoVmGetEntityView>(KVO_VM_GET_ENTITY_VIEW);
  if (!get) return 1;
  for (EntityRecord* e = first_entity(window); e; e = e->next) {
    EntViewRec view{&e->box, &e->display_membership};
    get(vm, area, display, e, &view);
    ModelIndexEntityBoxChanged(e);
  }
  return 1;
}

int kvoPutAllRelViews(HWND window, intptr_t vm, intptr_t area, int display, int flag) {
  RelationshipRecord* root = rel_root(window);
  if (!root) return 0;
  auto put = slot<KvoVmPutRelView>(KVO_VM_PUT_REL_VIEW);
  if (!put) return 1;
  for (RelationshipRecord* r = root->next; r; r = r->next) {
    RelViewRec view = ViewMgrRelView(r, &r->label_points[0]);
    put(vm, area, display, r, &view, flag);
  }
  return 1;
}

int kvoGetAllRelViews(HWND window, intptr_t vm, intptr_t area, int display) {
  RelationshipRecord* root = rel_root(window);
  if (!root) return 0;
  auto get = slot<KvoVmGetRelView>(KVO_VM_GET_REL_VIEW);
  if (!get) return 1;
  for (RelationshipRecord* r = root->next; r; r = r->next) {
    RelViewRec view{};
    // The label point goes in as a pointer into the record, so get can set it directly. The shown
    // value is passed in but not copied back into the flags.
    view.label_point = &r->label_points[0];
    view.shown = (r->flags & RELF_HIDDEN) ? 0 : 1;
    RelLayoutUnfix(r);  // the path, sides and offsets of the view
    // The point count follows from the ends: 5 for a loop, else 4.
    RelInitRouteStyle(r->parent, r->child, r);
    // A relationship the display does not hold gets an automatic path. The old layout was dropped
    // above, before this call, so nothing of the previous display's path remains.
    if (!get(vm, area, display, r, &view)) {
      r->label_placement = 0;
      r->route_words[0] = r->route_words[1] = 0;
      continue;
    }
    // Just 1 means a kept path; the older values 4 and 5 become 0 here. The points and route words
    // are then left as laid out, while the offsets below are taken in either case.
    r->label_placement = view.routing == 1 ? 1 : 0;
    if (r->label_placement) {
      std::memcpy(r->route_points, view.points, sizeof view.points);
      std::memcpy(r->route_words, view.route_words, sizeof view.route_words);
    }
    std::memcpy(&r->drag_offsets[0], view.geometry1, sizeof view.geometry1);
    std::memcpy(&r->drag_offsets[2], view.geometry2, sizeof view.geometry2);
    std::memcpy(&r->drag_offsets[4], view.geometry3, sizeof view.geometry3);
    r->label_offsets[0] = view.geometry4;
    r->label_offsets[1] = view.geometry5;
    // A stored path whose ends no longer touch their boxes is laid out again.
    EnsureRelIsNotDangling(window, r);
  }
  return 1;
}

// The kind decides what write_handle is: a KvoMemStream for 1, otherwise a file handle. A failed
// file write marks the file record of the current window, so the window being saved must be the
// current one. A failed memory write is reported through the result alone.
int kvo_lwrite(ViewMgrStream* stream, const void* buffer, uint32_t count) {
  if (!stream) return 0;
  if (stream->kind == 1) {
    auto* ms = reinterpret_cast<KvoMemStream*>(stream->write_handle);
    return ms && kvoMemStreamWrite(ms, buffer, count) ? 1 : 0;
  }
  if (kvoFileWrite(stream->write_handle, buffer, count)) return 1;
  // Whatever made the write fail, the save it belongs to fails with it.
  if (DiagramFileRecord* r = save_record()) r->save_flag = 1;
  return 0;
}

int kvo_lread(ViewMgrStream* stream, void* buffer, uint32_t count) {
  if (!stream) return 0;
  if (stream->kind == 1) {
    auto* ms = reinterpret_cast<KvoMemStream*>(stream->write_handle);
    return ms && kvoMemStreamRead(ms, buffer, count) ? 1 : 0;
  }
  // A failed file read turns the kind to -1, and this test then refuses later reads without
  // touching the file. One failure so ends the whole load, even if a caller overlooks the result.
  if (stream->kind >= 0 && KvoReadFile(stream->read_record, buffer, count)) return 1;
  stream->kind = -1;
  return 0;
}

// Gives the next bytes without moving the cursor. Unlike kvo_lread, a failed peek leaves the
// stream usable.
int kvo_lpeek(ViewMgrStream* stream, void* buffer, uint32_t count) {
  if (!stream || stream->kind < 0) return 0;
  if (stream->kind == 1) {
    auto* ms = reinterpret_cast<KvoMemStream*>(stream->write_handle);
    // Comparing with the bytes left, not adding cursor and count, keeps a huge count from wrapping
    // round. With size 10 and cursor 8, a count of 2 passes and 3 fails.
    if (!ms || ms->cursor < 0 || count > ms->size - static_cast<uint32_t>(ms->cursor)) return 0;
    std::memcpy(buffer, ms->block + ms->cursor, count);
    return 1;
  }
  return KvoPeekFile(stream->read_record, buffer, count);
}

namespace {

int save_id(ViewMgrStream* stream, int32_t id) {
  unsigned char b[4];
  kvo_put_le32(b, static_cast<uint32_t>(id));
  return kvo_lwrite(stream, b, 4);
}

// On failure id is left untouched, so callers look at the result before using it.
bool load_id(ViewMgrStream* stream, int32_t* id) {
  unsigned char b[4];
  if (!kvo_lread(stream, b, 4)) return false;
  *id = static_cast<int32_t>(kvo_get_le32(b));
  return true;
}

}  // namespace

int32_t kvoGetEntId(const EntityRecord* entity) { return entity ? entity->id : 0; }

// A null entity writes nothing at all, so no four bytes stand in the stream for a later kvoLoadEnt
// to read.
int kvoSaveEnt(ViewMgrStream* stream, const EntityRecord* entity) {
  return entity ? save_id(stream, entity->id) : 0;
}

int kvoSaveRel(ViewMgrStream* stream, const RelationshipRecord* rel) {
  return rel ? save_id(stream, rel->id) : 0;
}

// The id is read before the window is tested, so the stream moves past it even without a window
// and the next item still starts in the right place.
EntityRecord* kvoLoadEnt(ViewMgrStream* stream, HWND window) {
  int32_t id;
  if (!load_id(stream, &id) || !window) return nullptr;
  return find_entity_by_id(window, id, 0, nullptr, nullptr);
}

RelationshipRecord* kvoLoadRel(ViewMgrStream* stream, HWND window) {
  int32_t id;
  if (!load_id(stream, &id) || !window) return nullptr;
  return RelFindById(window, id);
}

// The caller owns the result and gives it back with kvoVmStreamFree, which releases buffer and
// record together. If the record cannot be had, the buffer made first is released here.
ViewMgrStream* kvoVmMemoryStream(int32_t version, int32_t save_previous) {
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return nullptr;
  auto* stream =
      static_cast<ViewMgrStream*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(ViewMgrStream)));
  if (!stream) {
    kvoMemStreamFree(ms);
    return nullptr;
  }
  *stream = ViewMgrStream{reinterpret_cast<intptr_t>(ms), version, 1, 0, save_previous};
  return stream;
}

// The block stays the stream's property and goes with kvoVmStreamFree. For a stream that is not in
// memory the result is null and the size 0.
const void* kvoVmStreamData(const ViewMgrStream* stream, uint32_t* size) {
  auto* ms =
      stream && stream->kind == 1 ? reinterpret_cast<KvoMemStream*>(stream->write_handle) : nullptr;
  if (size) *size = ms ? ms->size : 0;
  return ms ? ms->block : nullptr;
}

void kvoVmStreamRewind(ViewMgrStream* stream) {
  if (stream && stream->kind == 1)
    if (auto* ms = reinterpret_cast<KvoMemStream*>(stream->write_handle)) kvoMemStreamRewind(ms);
}

void kvoVmStreamFree(ViewMgrStream* stream) {
  if (!stream) return;
  // The buffer goes first, because its address is held in the record. For other kinds the file
  // handle is left open for its owner.
  if (stream->kind == 1)
    if (auto* ms = reinterpret_cast<KvoMemStream*>(stream->write_handle)) kvoMemStreamFree(ms);
  mem_free(stream);
}
