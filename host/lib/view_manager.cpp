// The host's view manager. Its stored form, written through the library's stream:
//   u32 tag, u32 length of what follows;
//   u32 entity count, then per entity: id, box (4 x i32), membership (i32);
//   u32 relationship count, then per relationship: id, label point (2 x i32), shown and
//   routing (2 x u16), five routing points (10 x i32), two route words, the geometry
//   fields (8 x i32).
// Every value is little-endian. Ids that match no object on reading are stepped over.
#include "view_manager.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kvo_host {

namespace {

constexpr int kArea = 1;     // the one subject area
constexpr int kDisplay = 1;  // its one stored display
constexpr uint32_t kEntitySize = 4 + 16 + 4;
constexpr uint32_t kRelSize = 4 + 8 + 4 + 40 + 8 + 32;

struct EntView {
  RECT box;
  int32_t membership;
};

struct RelView {
  POINT label;
  RelViewRec rec;  // label_point not used
};

// One display; objects are kept in the order they were put.
struct Display {
  HWND window;
  std::vector<EntityRecord*> entity_order;
  std::unordered_map<EntityRecord*, EntView> entities;
  std::vector<RelationshipRecord*> rel_order;
  std::unordered_map<RelationshipRecord*, RelView> rels;
  void clear() {
    entity_order.clear();
    entities.clear();
    rel_order.clear();
    rels.clear();
  }
};

std::map<HWND, std::unique_ptr<Display>> g_displays;

Display* display_of(intptr_t vm) { return reinterpret_cast<Display*>(vm); }

intptr_t get_entity_view(intptr_t vm, intptr_t, int, EntityRecord* entity, EntViewRec* view) {
  Display* d = display_of(vm);
  if (!d || !view) return 0;
  auto it = d->entities.find(entity);
  if (it == d->entities.end()) return 0;
  if (view->box) *view->box = it->second.box;
  if (view->membership) *view->membership = it->second.membership;
  return 1;
}

intptr_t put_entity_view(intptr_t vm, intptr_t, int, EntityRecord* entity, EntViewRec* view, int) {
  Display* d = display_of(vm);
  if (!d || !entity || !view || !view->box || !view->membership) return 0;
  if (d->entities.emplace(entity, EntView{*view->box, *view->membership}).second)
    d->entity_order.push_back(entity);
  else
    d->entities[entity] = EntView{*view->box, *view->membership};
  return 1;
}

intptr_t get_rel_view(intptr_t vm, intptr_t, int, RelationshipRecord* rel, RelViewRec* view) {
  Display* d = display_of(vm);
  if (!d || !view) return 0;
  auto it = d->rels.find(rel);
  if (it == d->rels.end()) return 0;
  POINT* label = view->label_point;
  *view = it->second.rec;
  view->label_point = label;
  if (label) *label = it->second.label;
  return 1;
}

intptr_t put_rel_view(intptr_t vm, intptr_t, int, RelationshipRecord* rel, RelViewRec* view, int) {
  Display* d = display_of(vm);
  if (!d || !rel || !view) return 0;
  RelView stored{view->label_point ? *view->label_point : POINT{0, 0}, *view};
  stored.rec.label_point = nullptr;
  if (d->rels.emplace(rel, stored).second)
    d->rel_order.push_back(rel);
  else
    d->rels[rel] = stored;
  return 1;
}

// The fields of the stored form, gathered before writing so that a whole entry goes in
// one write.
struct Out {
  std::vector<unsigned char> bytes;
  void u16(uint32_t v) {
    bytes.push_back(static_cast<unsigned char>(v));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  bool flush(ViewMgrStream* s) {
    bool ok =
        bytes.empty() || kvo_lwrite(s, bytes.data(), static_cast<uint32_t>(bytes.size())) != 0;
    bytes.clear();
    return ok;
  }
};

struct In {
  ViewMgrStream* s;
  bool ok = true;
  uint32_t u32() {
    unsigned char b[4] = {0, 0, 0, 0};
    if (ok && !kvo_lread(s, b, 4)) ok = false;
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  uint16_t u16() {
    unsigned char b[2] = {0, 0};
    if (ok && !kvo_lread(s, b, 2)) ok = false;
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
};

void write_rel(Out* out, const RelView& v) {
  out->i32(v.label.x);
  out->i32(v.label.y);
  out->u16(static_cast<uint16_t>(v.rec.shown));
  out->u16(static_cast<uint16_t>(v.rec.routing));
  for (const POINT& p : v.rec.points) {
    out->i32(p.x);
    out->i32(p.y);
  }
  for (int32_t w : v.rec.route_words) out->i32(w);
  const int32_t geometry[8] = {v.rec.geometry1[0], v.rec.geometry1[1], v.rec.geometry2[0],
                               v.rec.geometry2[1], v.rec.geometry5,    v.rec.geometry4,
                               v.rec.geometry3[0], v.rec.geometry3[1]};
  for (int32_t g : geometry) out->i32(g);
}

RelView read_rel(In* in) {
  RelView v{};
  v.label.x = in->i32();
  v.label.y = in->i32();
  v.rec.shown = static_cast<int16_t>(in->u16());
  v.rec.routing = static_cast<int16_t>(in->u16());
  for (POINT& p : v.rec.points) {
    p.x = in->i32();
    p.y = in->i32();
  }
  for (int32_t& w : v.rec.route_words) w = in->i32();
  int32_t* geometry[8] = {&v.rec.geometry1[0], &v.rec.geometry1[1], &v.rec.geometry2[0],
                          &v.rec.geometry2[1], &v.rec.geometry5,    &v.rec.geometry4,
                          &v.rec.geometry3[0], &v.rec.geometry3[1]};
  for (int32_t* g : geometry) *g = in->i32();
  return v;
}

}  // namespace

void ViewManagerInstall() {
  ViewMgrApi api{};
  api.slots[KVO_VM_GET_ENTITY_VIEW] = reinterpret_cast<KvoVmSlot>(&get_entity_view);
  api.slots[KVO_VM_PUT_ENTITY_VIEW] = reinterpret_cast<KvoVmSlot>(&put_entity_view);
  api.slots[KVO_VM_GET_REL_VIEW] = reinterpret_cast<KvoVmSlot>(&get_rel_view);
  api.slots[KVO_VM_PUT_REL_VIEW] = reinterpret_cast<KvoVmSlot>(&put_rel_view);
  kvoSetMultiViewAPI(&api);
}

intptr_t ViewManagerCreate(HWND window) {
  auto& slot = g_displays[window];
  if (!slot) slot = std::make_unique<Display>();
  slot->window = window;
  return reinterpret_cast<intptr_t>(slot.get());
}

void ViewManagerDestroy(HWND window) { g_displays.erase(window); }

void ViewManagerDestroyAll() { g_displays.clear(); }

intptr_t ViewManagerOf(HWND window) {
  auto it = g_displays.find(window);
  return it == g_displays.end() ? 0 : reinterpret_cast<intptr_t>(it->second.get());
}

LRESULT ViewManagerSave(HWND window, ViewMgrStream* stream) {
  Display* d = display_of(ViewManagerOf(window));
  if (!d || !stream) return 0;
  intptr_t vm = reinterpret_cast<intptr_t>(d);
  // The display takes the window's arrangement as it is now.
  d->clear();
  kvoPutAllEntViews(window, vm, kArea, kDisplay, 0);
  kvoPutAllRelViews(window, vm, kArea, kDisplay, 0);
  auto entities = static_cast<uint32_t>(d->entity_order.size());
  auto rels = static_cast<uint32_t>(d->rel_order.size());
  Out out;
  out.u32(kStoredDisplayTag);
  out.u32(4 + entities * kEntitySize + 4 + rels * kRelSize);
  out.u32(entities);
  bool ok = out.flush(stream);
  for (EntityRecord* e : d->entity_order) {
    if (!ok) break;
    const EntView& v = d->entities[e];
    ok = kvoSaveEnt(stream, e) != 0;
    out.i32(v.box.left);
    out.i32(v.box.top);
    out.i32(v.box.right);
    out.i32(v.box.bottom);
    out.i32(v.membership);
    ok = ok && out.flush(stream);
  }
  out.u32(rels);
  ok = ok && out.flush(stream);
  for (RelationshipRecord* r : d->rel_order) {
    if (!ok) break;
    ok = kvoSaveRel(stream, r) != 0;
    write_rel(&out, d->rels[r]);
    ok = ok && out.flush(stream);
  }
  return ok ? 1 : 0;
}

LRESULT ViewManagerLoad(HWND window, ViewMgrStream* stream) {
  Display* d = display_of(ViewManagerOf(window));
  if (!d || !stream) return 0;
  In in{stream};
  auto fail = [&]() -> LRESULT {
    if (stream->kind != 1) stream->kind = -1;
    d->clear();
    return 0;
  };
  // A model written while no view manager of this kind was installed holds no stored
  // display: nothing of the file is this host's, the records' boxes stand.
  unsigned char head[4];
  uint32_t peeked = 0;
  if (kvo_lpeek(stream, head, 4))
    peeked = static_cast<uint32_t>(head[0]) | static_cast<uint32_t>(head[1]) << 8 |
             static_cast<uint32_t>(head[2]) << 16 | static_cast<uint32_t>(head[3]) << 24;
  if (peeked != kStoredDisplayTag) {
    d->clear();
    return 1;
  }
  uint32_t tag = in.u32();
  uint32_t length = in.u32();
  if (!in.ok || tag != kStoredDisplayTag || length < 8) return fail();
  uint32_t entities = in.u32();
  if (!in.ok || entities > (length - 8) / kEntitySize) return fail();
  d->clear();
  for (uint32_t i = 0; i < entities && in.ok; ++i) {
    EntityRecord* e = kvoLoadEnt(stream, window);
    EntView v{};
    v.box.left = in.i32();
    v.box.top = in.i32();
    v.box.right = in.i32();
    v.box.bottom = in.i32();
    v.membership = in.i32();
    if (e && in.ok && d->entities.emplace(e, v).second) d->entity_order.push_back(e);
  }
  if (stream->kind < 0) in.ok = false;
  uint32_t rels = in.u32();
  if (!in.ok || rels > (length - 8) / kRelSize ||
      length != 8 + entities * kEntitySize + rels * kRelSize)
    return fail();
  for (uint32_t i = 0; i < rels && in.ok; ++i) {
    RelationshipRecord* r = kvoLoadRel(stream, window);
    RelView v = read_rel(&in);
    if (r && in.ok && d->rels.emplace(r, v).second) d->rel_order.push_back(r);
  }
  if (!in.ok || stream->kind < 0) return fail();
  intptr_t vm = reinterpret_cast<intptr_t>(d);
  kvoGetAllEntViews(window, vm, kArea, kDisplay);
  kvoGetAllRelViews(window, vm, kArea, kDisplay);
  return 1;
}

}  // namespace kvo_host
