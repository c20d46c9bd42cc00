// The host's view manager. Each diagram window has subject areas (the main one holds every
// entity), each with its stored displays; a display keeps each member's box and membership,
// each relationship's line and the display options. The window shows one display at a time:
// switching takes the window's arrangement into the display shown and puts the next one's
// into the window.
//
// Stored form, written through the library's stream services:
//   u32 tag "KVSA", u32 length of what follows;
//   u16 form (1), u32 area count, i32 index of the current area (-1 none), i16 current
//   display; per area: owner information, u32 option word, i32 activity, u8 main, u32
//   member count and the members' ids, u32 display count; per display: i16 number, owner
//   information, display options, u32 entity count, then per entity: id, box (4 x i32),
//   membership (i32); u32 relationship count, then per relationship: id, label point
//   (2 x i32), shown and routing (2 x u16), five routing points (10 x i32), two route
//   words, the geometry fields (8 x i32).
// Files written before subject areas carry "KVSD" and one display:
//   u32 tag, u32 length, u32 entity count, entity views, u32 relationship count, relationship
//   views (as above); they read as the main subject area with that display.
// Every value is little-endian. Ids that match no object on reading are stepped over. A
// section whose counts or lengths run past it reads as damaged: the window gets its main
// subject area afresh and the user is told.
#include "view_manager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/udp.h"
#include "kelvo/win_msgbox.h"

namespace kvo_host {

namespace {

// Keeps a Manager for each diagram window, holding its areas and their displays, and supplies the
// slot functions that act on them. Handles are the addresses of Manager and Area objects and are
// looked up among the live ones before use; displays go by a number unique within the window.
// take_window copies the window into the display shown and show_display does the reverse, and a
// switch needs them in that order or the latest arrangement is lost. Saving gathers the section in
// memory to learn its length, and loading copies it into memory before reading it.
constexpr uint32_t kEntitySize = 4 + 16 + 4;
// One stored relationship takes 96 bytes: id 4, label 8, shown and routing 4, points 40, route
// words 8, geometry 32. An entity takes 24. read_views divides by these sizes to refuse counts
// that the section could not hold.
constexpr uint32_t kRelSize = 4 + 8 + 4 + 40 + 8 + 32;
// Written at the start of the body and required on reading: a section with another form counts as
// damaged.
constexpr uint16_t kForm = 1;
// Bytes read at a time from a section, so that a length past the file fails at its end
// instead of being allocated.
constexpr uint32_t kReadStep = 1u << 16;

struct EntView {
  RECT box;
  // The slot functions store 1 here, while a file's value is kept as read. get_entity_view answers
  // from the area's members and the display's entries, not from this word.
  int32_t membership;
};

struct RelView {
  // The label is held by value because the library's record has only a pointer to the caller's
  // point.
  POINT label;
  RelViewRec rec;  // label_point not used
};

// Replaces one record by another with its own copy of the definition. The target must be zeroed or
// filled already, since its old string is freed. That string goes last, so copying a record onto
// itself still works.
void copy_owner(OwnerInfo* to, const OwnerInfo& from) {
  hstring old = to->definition;
  *to = from;
  // The assignment above copied the pointer only; without a new string both records would free the
  // same one.
  to->definition = from.definition ? kvoNewString(from.definition) : nullptr;
  if (old) kvoFreeString(old);
}

// The arrangement of one display. Each order vector lists exactly the keys of its map, and saving
// walks the vector while looking up with at(), which throws on a missing key. Change both
// together, as the put and drop methods do. The display owns its definition string and its udps
// list.
struct Display {
  int16_t number = 0;
  OwnerInfo owner{};
  DisplayOptions options{};
  // While this is false the window's own options stand in for this display.
  bool has_options = false;
  std::vector<EntityRecord*> entity_order;
  std::unordered_map<EntityRecord*, EntView> entities;
  std::vector<RelationshipRecord*> rel_order;
  std::unordered_map<RelationshipRecord*, RelView> rels;
  intptr_t udps = 0;
  ~Display() {
    if (owner.definition) kvoFreeString(owner.definition);
    DestroyUdpList(reinterpret_cast<UdpList*>(udps));
  }
  void put_entity(EntityRecord* e, const EntView& v) {
    // Only a new key joins the order; a known one keeps its place and gets the new view. Putting
    // A, B and A again leaves the order A, B with A's latest box.
    if (entities.emplace(e, v).second)
      entity_order.push_back(e);
    else
      entities[e] = v;
  }
  void drop_entity(EntityRecord* e) {
    if (entities.erase(e))
      entity_order.erase(std::find(entity_order.begin(), entity_order.end(), e));
  }
  void put_rel(RelationshipRecord* r, const RelView& v) {
    if (rels.emplace(r, v).second)
      rel_order.push_back(r);
    else
      rels[r] = v;
  }
};

// One subject area, which owns its displays. The main area counts every entity as a member and
// keeps its member list empty, so the size of member_order tells nothing about it.
struct Area {
  OwnerInfo owner{};
  uint32_t flags = 0;
  int32_t activity = 0;
  bool main = false;
  std::vector<EntityRecord*> member_order;
  std::unordered_set<EntityRecord*> members;
  std::vector<std::unique_ptr<Display>> displays;
  intptr_t udps = 0;
  ~Area() {
    if (owner.definition) kvoFreeString(owner.definition);
    DestroyUdpList(reinterpret_cast<UdpList*>(udps));
  }
  bool has(EntityRecord* e) const { return main || members.count(e) != 0; }
  void add(EntityRecord* e) {
    // An entity added twice is listed once, because insert reports whether it was new.
    if (!main && members.insert(e).second) member_order.push_back(e);
  }
  void remove(EntityRecord* e) {
    if (members.erase(e))
      member_order.erase(std::find(member_order.begin(), member_order.end(), e));
  }
};

// The state of one window. Areas are held by pointer so that their addresses, which serve as
// handles, stay the same while the vector grows. current points into areas and must be moved
// elsewhere before that area is erased.
struct Manager {
  HWND window = nullptr;
  std::vector<std::unique_ptr<Area>> areas;
  Area* current = nullptr;
  // Zero means that no display is chosen; take_window then has nowhere to store the window's
  // arrangement.
  int16_t current_display = 0;
  // This only rises until clear, so the number of a display removed with its area is not given out
  // again.
  int16_t next_number = 1;
  // Set while the manager itself moves an arrangement between the window and a display.
  bool switching = false;
  void clear() {
    areas.clear();
    current = nullptr;
    current_display = 0;
    next_number = 1;
  }
  // Searches the displays of all areas, since a number is unique in the window. The area is
  // written only when a display is found.
  Display* display(int number, Area** area = nullptr) {
    for (auto& a : areas)
      for (auto& d : a->displays)
        if (d->number == number) {
          if (area) *area = a.get();
          return d.get();
        }
    return nullptr;
  }
  Area* main_area() {
    for (auto& a : areas)
      if (a->main) return a.get();
    return nullptr;
  }
  // Compares addresses without reading through the handle, so even the handle of an area that is
  // already gone can be tested.
  bool holds(intptr_t area) const {
    for (const auto& a : areas)
      if (reinterpret_cast<intptr_t>(a.get()) == area) return true;
    return false;
  }
};

// Never destroyed: a host may free its models from its own static destructors.
std::map<HWND, std::unique_ptr<Manager>>& g_managers =
    *new std::map<HWND, std::unique_ptr<Manager>>;

Manager* manager_of(intptr_t vm) {
  for (auto& [window, m] : g_managers)
    if (reinterpret_cast<intptr_t>(m.get()) == vm) return m.get();
  return nullptr;
}

// Accepts a null manager, so callers can pass the result of manager_of straight in.
Area* area_of(Manager* m, intptr_t area) {
  return m && m->holds(area) ? reinterpret_cast<Area*>(area) : nullptr;
}

// For the slots that receive an area but no view manager: the areas of every window are searched.
Area* area_any(intptr_t area) {
  for (auto& [window, m] : g_managers)
    if (m->holds(area)) return reinterpret_cast<Area*>(area);
  return nullptr;
}

// Every entity of the window with its box and membership word, in list order.
struct Placed {
  EntityRecord* entity;
  RECT* box;
  int32_t* membership;
};
// The box and membership pointers lead into the window's own view records. Writing through them
// changes the window, as ViewManagerAddMembers does, and they should not be kept after entities
// are deleted.
std::vector<Placed> placed(HWND window) {
  std::vector<Placed> out;
  kvoEntIterate(window, reinterpret_cast<intptr_t>(&out), 0, 0,
                [](intptr_t a, intptr_t, intptr_t, EntityRecord* e, EntViewRec* view) {
                  reinterpret_cast<std::vector<Placed>*>(a)->push_back(
                      Placed{e, view->box, view->membership});
                });
  return out;
}

// Appends a display to the area and returns its number without showing it. With null options
// has_options stays false.
int16_t add_display(Manager* m, Area* a, const OwnerInfo* info, const DisplayOptions* options) {
  auto d = std::make_unique<Display>();
  d->number = m->next_number++;
  if (info) copy_owner(&d->owner, *info);
  if (options) {
    d->options = *options;
    d->has_options = true;
  }
  int16_t number = d->number;
  a->displays.push_back(std::move(d));
  return number;
}

// The display options of the window now, with the default print information.
DisplayOptions window_options(HWND window) {
  DisplayOptions o{};
  kvoDefaultDisplayOptions(window, &o);
  return o;
}

OwnerInfo owner_named(const char* name) {
  OwnerInfo info{};
  // A name longer than the field is cut to fit, with its terminator. The definition stays null
  // from the initialiser.
  std::snprintf(info.name, sizeof info.name, "%s", name ? name : "");
  info.created = info.modified = static_cast<int32_t>(std::time(nullptr));
  return info;
}

// ---- The table's entries ----

intptr_t vm_create_area(intptr_t vm, const OwnerInfo* info, int flag) {
  Manager* m = manager_of(vm);
  if (!m || !info) return 0;
  auto a = std::make_unique<Area>();
  copy_owner(&a->owner, *info);
  // The default area of a model is its main one, to which every entity belongs, with one
  // display of the window as it is.
  a->main = flag == 1 || !m->main_area();
  // The raw pointer is taken before the move into the list; the object keeps its address, which
  // becomes the handle returned.
  Area* made = a.get();
  m->areas.push_back(std::move(a));
  // Another area starts without displays, and the caller adds them with vm_create_display.
  if (made->main) {
    OwnerInfo first = owner_named("Display 1");
    DisplayOptions o = window_options(m->window);
    add_display(m, made, &first, &o);
  }
  return reinterpret_cast<intptr_t>(made);
}

intptr_t vm_get_area_info(intptr_t vm, intptr_t area, OwnerInfo* info) {
  Area* a = area_of(manager_of(vm), area);
  if (!a || !info) return 0;
  *info = a->owner;
  // The caller gets its own string, so freeing it leaves the area's definition alone. What info
  // held before is overwritten without being freed.
  info->definition = a->owner.definition ? kvoNewString(a->owner.definition) : nullptr;
  return 1;
}

intptr_t vm_set_area_info(intptr_t vm, intptr_t area, const OwnerInfo* info) {
  Area* a = area_of(manager_of(vm), area);
  if (!a || !info) return 0;
  copy_owner(&a->owner, *info);
  return 1;
}

intptr_t vm_current_area(intptr_t vm) {
  Manager* m = manager_of(vm);
  return m ? reinterpret_cast<intptr_t>(m->current) : 0;
}

void take_window(Manager* m);
void show_display(Manager* m, Area* a, Display* d, bool switching = true);

intptr_t vm_set_current_area(intptr_t vm, intptr_t area, int) {
  Manager* m = manager_of(vm);
  Area* a = area_of(m, area);
  if (!a) return 0;
  if (a == m->current) return 1;
  if (!m->current) {
    // The first area made current is what the window shows already.
    m->current = a;
    m->current_display = a->displays.empty() ? 0 : a->displays.front()->number;
    return 1;
  }
  // This has to come before current_display is cleared, because that number tells take_window
  // which display receives the arrangement.
  take_window(m);
  m->current = a;
  m->current_display = 0;
  // An area without displays becomes current with display 0, and the window goes on showing what
  // it showed.
  if (!a->displays.empty()) show_display(m, a, a->displays.front().get());
  return 1;
}

intptr_t vm_main_area(intptr_t vm, int) {
  Manager* m = manager_of(vm);
  return m ? reinterpret_cast<intptr_t>(m->main_area()) : 0;
}

intptr_t vm_first_area(intptr_t vm) {
  Manager* m = manager_of(vm);
  return m && !m->areas.empty() ? reinterpret_cast<intptr_t>(m->areas.front().get()) : 0;
}

intptr_t vm_next_area(intptr_t vm, intptr_t area) {
  Manager* m = manager_of(vm);
  if (!m) return 0;
  // Writing i + 1 < size() keeps the loop from wrapping round on an empty list. The last area and
  // an unknown handle both give 0.
  for (size_t i = 0; i + 1 < m->areas.size(); ++i)
    if (reinterpret_cast<intptr_t>(m->areas[i].get()) == area)
      return reinterpret_cast<intptr_t>(m->areas[i + 1].get());
  return 0;
}

intptr_t vm_add_entity(intptr_t vm, intptr_t area, EntityRecord* entity, const RECT* box, int) {
  Area* a = area_of(manager_of(vm), area);
  if (!a || !entity) return 0;
  a->add(entity);
  // A display that already has the entity keeps its box, so adding a member again does not undo
  // its arrangement. Without a box the new entry gets an empty one.
  for (auto& d : a->displays)
    if (!d->entities.count(entity)) d->put_entity(entity, EntView{box ? *box : RECT{}, 1});
  return 1;
}

intptr_t vm_remove_entity(intptr_t vm, intptr_t area, EntityRecord* entity) {
  Area* a = area_of(manager_of(vm), area);
  // The main area refuses, since every entity belongs to it.
  if (!a || !entity || a->main) return 0;
  a->remove(entity);
  for (auto& d : a->displays) d->drop_entity(entity);
  return 1;
}

int16_t vm_create_display(intptr_t vm, intptr_t area, const OwnerInfo* info,
                          const DisplayOptions* options, int) {
  Manager* m = manager_of(vm);
  Area* a = area_of(m, area);
  if (!a) return 0;
  int16_t number = add_display(m, a, info, options);
  Display* d = m->display(number);
  // A new display starts from the members' boxes as the window holds them.
  std::unordered_map<EntityRecord*, RECT*> boxes;
  for (const Placed& p : placed(m->window)) boxes[p.entity] = p.box;
  // Members that are no longer in the window are left out. The main area has an empty member list,
  // so its new display starts without entries; get_entity_view then leaves the window's boxes as
  // they are.
  for (EntityRecord* e : a->member_order)
    if (boxes.count(e)) d->put_entity(e, EntView{*boxes[e], 1});
  return number;
}

intptr_t vm_get_display_info(intptr_t vm, int display, OwnerInfo* info, DisplayOptions* options) {
  Manager* m = manager_of(vm);
  Display* d = m ? m->display(display) : nullptr;
  if (!d) return 0;
  if (info) {
    *info = d->owner;
    info->definition = d->owner.definition ? kvoNewString(d->owner.definition) : nullptr;
  }
  // The window's options are given in place of missing ones but are not stored in the display.
  if (options) *options = d->has_options ? d->options : window_options(m->window);
  return 1;
}

intptr_t vm_set_display_info(intptr_t vm, int display, const OwnerInfo* info,
                             const DisplayOptions* options) {
  Manager* m = manager_of(vm);
  Display* d = m ? m->display(display) : nullptr;
  if (!d) return 0;
  if (info) copy_owner(&d->owner, *info);
  if (options) {
    d->options = *options;
    d->has_options = true;
  }
  return 1;
}

int16_t vm_current_display(intptr_t vm) {
  Manager* m = manager_of(vm);
  return m ? m->current_display : 0;
}

intptr_t vm_set_current_display(intptr_t vm, int display, int) {
  Manager* m = manager_of(vm);
  Area* a = nullptr;
  Display* d = m ? m->display(display, &a) : nullptr;
  if (!d) return 0;
  if (display == m->current_display) return 1;
  // The old display takes the window before current changes. The display found may belong to
  // another area, in which case the subject area changes with it.
  take_window(m);
  m->current = a;
  show_display(m, a, d);
  return 1;
}

intptr_t get_entity_view(intptr_t vm, intptr_t area, int display, EntityRecord* entity,
                         EntViewRec* view) {
  Manager* m = manager_of(vm);
  Area* a = nullptr;
  Display* d = m ? m->display(display, &a) : nullptr;
  if (!d || !view || !entity) return 0;
  (void)area;
  auto it = d->entities.find(entity);
  // An ordinary area needs both membership and an entry in this display. In the main area an
  // entity without an entry still counts as shown, and its box is left untouched.
  if (!a->has(entity) || (!a->main && it == d->entities.end())) {
    // The zero is written even though the call fails, so the caller's record shows the entity as
    // out of the display.
    if (view->membership) *view->membership = 0;
    return 0;
  }
  if (it != d->entities.end() && view->box) *view->box = it->second.box;
  if (view->membership) *view->membership = 1;
  return 1;
}

intptr_t put_entity_view(intptr_t vm, intptr_t, int display, EntityRecord* entity, EntViewRec* view,
                         int) {
  Manager* m = manager_of(vm);
  Area* a = nullptr;
  Display* d = m ? m->display(display, &a) : nullptr;
  if (!d || !entity || !view || !view->box) return 0;
  // While an arrangement is being moved, an ordinary area accepts its members only. At other times
  // an entity that the display already holds is accepted too, provided the view marks it as a
  // member.
  bool member =
      a->main || a->has(entity) ||
      (view->membership && *view->membership && !m->switching && d->entities.count(entity));
  if (!member) return 0;
  d->put_entity(entity, EntView{*view->box, 1});
  return 1;
}

intptr_t get_rel_view(intptr_t vm, intptr_t, int display, RelationshipRecord* rel,
                      RelViewRec* view) {
  Manager* m = manager_of(vm);
  Display* d = m ? m->display(display) : nullptr;
  if (!d || !view) return 0;
  auto it = d->rels.find(rel);
  if (it == d->rels.end()) return 0;
  // The assignment would replace the caller's pointer with the stored null one, so it is saved and
  // put back, and the point is then copied through it.
  POINT* label = view->label_point;
  *view = it->second.rec;
  view->label_point = label;
  if (label) *label = it->second.label;
  return 1;
}

intptr_t put_rel_view(intptr_t vm, intptr_t, int display, RelationshipRecord* rel, RelViewRec* view,
                      int) {
  Manager* m = manager_of(vm);
  Display* d = m ? m->display(display) : nullptr;
  if (!d || !rel || !view) return 0;
  RelView stored{view->label_point ? *view->label_point : POINT{0, 0}, *view};
  // The pointer leads to the caller's point, which may not outlive this call; the value is already
  // in label.
  stored.rec.label_point = nullptr;
  d->put_rel(rel, stored);
  return 1;
}

// The id is the area's position counted from 1, with 0 for an unknown area. It is not permanent:
// with areas A, B and C, C has id 3, and id 2 once B is removed.
intptr_t vm_area_id(intptr_t vm, intptr_t area) {
  Manager* m = manager_of(vm);
  if (!m) return 0;
  for (size_t i = 0; i < m->areas.size(); ++i)
    if (reinterpret_cast<intptr_t>(m->areas[i].get()) == area) return static_cast<intptr_t>(i + 1);
  return 0;
}

intptr_t vm_display_id(intptr_t, int display) { return display; }

int16_t vm_first_display(intptr_t vm, intptr_t area) {
  Area* a = area_of(manager_of(vm), area);
  return a && !a->displays.empty() ? a->displays.front()->number : 0;
}

int16_t vm_next_display(intptr_t vm, intptr_t area, int display) {
  Area* a = area_of(manager_of(vm), area);
  if (!a) return 0;
  for (size_t i = 0; i + 1 < a->displays.size(); ++i)
    if (a->displays[i]->number == display) return a->displays[i + 1]->number;
  return 0;
}

// Slot 37: the display takes the window's arrangement (0 and 1 ask nothing of a display).
intptr_t vm_update_view(intptr_t vm, int value) {
  Manager* m = manager_of(vm);
  if (m && value > 1 && value == m->current_display) take_window(m);
  return 0;
}

// Slot 38: the window shows the display again.
intptr_t vm_apply_view(intptr_t vm, int display, int) {
  // Nothing is taken from the window first, so the stored arrangement replaces what was moved
  // since the last take_window.
  Manager* m = manager_of(vm);
  Area* a = nullptr;
  Display* d = m ? m->display(display, &a) : nullptr;
  if (d) show_display(m, a, d);
  return 0;
}

intptr_t vm_display_has_entity(intptr_t vm, int display, const EntityRecord* entity) {
  Manager* m = manager_of(vm);
  Area* a = nullptr;
  Display* d = m ? m->display(display, &a) : nullptr;
  auto* e = const_cast<EntityRecord*>(entity);
  // In the main area membership alone is enough; elsewhere the display must have an entry for the
  // entity.
  return d && e && a->has(e) && (a->main || d->entities.count(e)) ? 1 : 0;
}

uint32_t vm_area_flags(intptr_t area) {
  Area* a = area_any(area);
  return a ? a->flags : 0;
}
intptr_t vm_set_area_flags(intptr_t area, uint32_t word) {
  Area* a = area_any(area);
  if (a) a->flags = word;
  return a ? 1 : 0;
}
intptr_t vm_area_activity(intptr_t area) {
  Area* a = area_any(area);
  return a ? a->activity : 0;
}
intptr_t vm_set_area_activity(intptr_t area, int32_t number) {
  Area* a = area_any(area);
  if (a) a->activity = number;
  return a ? 1 : 0;
}

// Slots 48 and 49: each display holding the object is repaired.
void vm_fixup_subtype(intptr_t vm, EntityRecord* symbol, EntityRecord* parent) {
  Manager* m = manager_of(vm);
  if (!m) return;
  // Displays of the main area are repaired even without an entry for the symbol, because there an
  // entity belongs without one.
  for (auto& a : m->areas)
    for (auto& d : a->displays)
      if (a->main || d->entities.count(symbol))
        kvoFixupDanglingSubtype(m->window, vm, reinterpret_cast<intptr_t>(a.get()), symbol, parent,
                                d->number);
}
void vm_fixup_rel(intptr_t vm, RelationshipRecord* rel, EntityRecord* parent, EntityRecord* child) {
  Manager* m = manager_of(vm);
  if (!m) return;
  // A relationship has no such exception: only displays that store a line for it are repaired.
  for (auto& a : m->areas)
    for (auto& d : a->displays)
      if (d->rels.count(rel))
        kvoFixupDanglingRel(m->window, vm, reinterpret_cast<intptr_t>(a.get()), rel, parent, child,
                            d->number);
}

intptr_t vm_area_udps(intptr_t area) {
  Area* a = area_any(area);
  return a ? a->udps : 0;
}
// The area's list, which the view manager owns from now on.
intptr_t vm_set_area_udps(intptr_t area, intptr_t list) {
  Area* a = area_any(area);
  if (!a) return 0;
  // Setting the list that is already held must not destroy it, or the area would keep a pointer to
  // a freed list.
  if (a->udps != list) DestroyUdpList(reinterpret_cast<UdpList*>(a->udps));
  a->udps = list;
  return 1;
}
intptr_t vm_display_udps(intptr_t vm, int display) {
  Manager* m = manager_of(vm);
  Display* d = m ? m->display(display) : nullptr;
  return d ? d->udps : 0;
}
intptr_t vm_set_display_udps(intptr_t vm, int display, intptr_t list) {
  Manager* m = manager_of(vm);
  Display* d = m ? m->display(display) : nullptr;
  if (!d) return 0;
  if (d->udps != list) DestroyUdpList(reinterpret_cast<UdpList*>(d->udps));
  d->udps = list;
  return 1;
}

// ---- Moving an arrangement between the window and a display ----

intptr_t vm_of(Manager* m) { return reinterpret_cast<intptr_t>(m); }

// Entities and relationships deleted from the model since they were put leave every area
// and display.
void prune(Manager* m) {
  // The keys are addresses of records that may be gone, so they are only compared with what the
  // window lists now and never read through.
  std::unordered_set<EntityRecord*> entities;
  for (const Placed& p : placed(m->window)) entities.insert(p.entity);
  std::unordered_set<RelationshipRecord*> rels;
  kvoRelIterate(m->window, reinterpret_cast<intptr_t>(&rels), 0, 0,
                [](intptr_t a, intptr_t, intptr_t, RelationshipRecord* r, KvoRelIterateView*) {
                  reinterpret_cast<std::unordered_set<RelationshipRecord*>*>(a)->insert(r);
                });
  for (auto& a : m->areas) {
    std::vector<EntityRecord*> kept;
    for (EntityRecord* e : a->member_order)
      if (entities.count(e)) kept.push_back(e);
    // Comparing sizes is enough, since kept holds a subset in the same order. The main area
    // compares 0 with 0 and is skipped.
    if (kept.size() != a->member_order.size()) {
      a->member_order = kept;
      a->members = std::unordered_set<EntityRecord*>(kept.begin(), kept.end());
    }
    for (auto& d : a->displays) {
      std::vector<EntityRecord*> views;
      // The survivors go into a new vector while the map loses its dead keys, so the vector being
      // walked is not altered.
      for (EntityRecord* e : d->entity_order) {
        if (entities.count(e))
          views.push_back(e);
        else
          d->entities.erase(e);
      }
      d->entity_order = views;
      std::vector<RelationshipRecord*> lines;
      for (RelationshipRecord* r : d->rel_order) {
        if (rels.count(r))
          lines.push_back(r);
        else
          d->rels.erase(r);
      }
      d->rel_order = lines;
    }
  }
}

// The display shown takes the window's boxes, lines and display options.
void take_window(Manager* m) {
  // Pruning comes first and runs even when no display is chosen, so that a later save meets no
  // deleted record.
  prune(m);
  Area* a = nullptr;
  Display* d = m->current_display ? m->display(m->current_display, &a) : nullptr;
  if (!d) return;
  // The flag makes put_entity_view keep strictly to the area's members during the two calls below.
  // It must be cleared afterwards.
  m->switching = true;
  kvoPutAllEntViews(m->window, vm_of(m), reinterpret_cast<intptr_t>(a), d->number, 0);
  kvoPutAllRelViews(m->window, vm_of(m), reinterpret_cast<intptr_t>(a), d->number, 0);
  m->switching = false;
  // The window's current options are read over the display's own, or over the defaults when it has
  // none, so whatever that call leaves alone is kept.
  DisplayOptions o = d->has_options ? d->options : window_options(m->window);
  kvoGetDisplayOptions(m->window, &o);
  d->options = o;
  d->has_options = true;
}

// The window shows the display: its members at their boxes, the rest out of the display and
// hidden. Switching from another display also applies the display options and recomputes the
// diagram; a model being read keeps the options it was read with.
void show_display(Manager* m, Area* a, Display* d, bool switching) {
  // Both are set before anything moves, so that a slot asking for the current area or display
  // during the calls below gets the new one.
  m->current = a;
  m->current_display = d->number;
  // This flag is not the parameter of the same name: it marks the transfer itself and is set on
  // loading too, when the parameter is false.
  m->switching = true;
  kvoGetAllEntViews(m->window, vm_of(m), reinterpret_cast<intptr_t>(a), d->number);
  kvoGetAllRelViews(m->window, vm_of(m), reinterpret_cast<intptr_t>(a), d->number);
  m->switching = false;
  if (switching && d->has_options) kvoSetDisplayOptions(m->window, &d->options);
  // A model read with its main area shown has nothing out of the display.
  if (switching || !a->main) kvoESEL_Update(m->window, switching ? 0 : 1);
}

// A window without subject areas gets its main one.
void ensure_main(Manager* m) {
  // Each step fills only what is still empty, so calling this again keeps the current area and
  // display.
  if (m->areas.empty()) ViewMgrCreateDefault(m->window);
  if (!m->current && !m->areas.empty()) m->current = m->areas.front().get();
  if (m->current && !m->current_display && !m->current->displays.empty())
    m->current_display = m->current->displays.front()->number;
}

// ---- Stored form ----

struct Out {
  // Gathers values with the low byte first, whatever the machine's own order: u16 of 0x1234
  // appends 0x34 and then 0x12.
  std::vector<unsigned char> bytes;
  void u8(uint32_t v) { bytes.push_back(static_cast<unsigned char>(v)); }
  void u16(uint32_t v) {
    bytes.push_back(static_cast<unsigned char>(v));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void raw(const unsigned char* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
};

struct In {
  ViewMgrStream* s;
  // Once a read has failed this stays false, and later reads give 0 without touching the stream.
  // Several fields can be read before one test, but the test must come before a count is used.
  bool ok = true;
  uint32_t u32() {
    unsigned char b[4] = {0, 0, 0, 0};
    if (ok && !kvo_lread(s, b, 4)) ok = false;
    // The casts come before the shifts, because a byte of 0x80 or more shifted by 24 would not fit
    // a signed int.
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  uint16_t u16() {
    unsigned char b[2] = {0, 0};
    if (ok && !kvo_lread(s, b, 2)) ok = false;
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  uint8_t u8() {
    unsigned char b = 0;
    if (ok && !kvo_lread(s, &b, 1)) ok = false;
    return b;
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
  // The groups go out in the order 1, 2, 5, 4, 3, and read_rel lists them the same way. Changing
  // one side alone would swap values in existing files.
  const int32_t geometry[8] = {v.rec.geometry1[0], v.rec.geometry1[1], v.rec.geometry2[0],
                               v.rec.geometry2[1], v.rec.geometry5,    v.rec.geometry4,
                               v.rec.geometry3[0], v.rec.geometry3[1]};
  for (int32_t g : geometry) out->i32(g);
}

RelView read_rel(In* in) {
  // Zeroed, so label_point is null in the record handed back.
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

// A memory stream record over bytes gathered for, or read from, a section; it takes the
// section's version and form.
struct Memory {
  ViewMgrStream* s;
  // The stream may come back null, so users test s before reading or writing.
  Memory(int32_t version, int32_t previous) : s(kvoVmMemoryStream(version, previous)) {}
  ~Memory() { kvoVmStreamFree(s); }
  bool add(Out* out) {
    // An empty buffer counts as written. The buffer is emptied on failure as well, ready for the
    // next values.
    bool ok = out->bytes.empty() ||
              kvo_lwrite(s, out->bytes.data(), static_cast<uint32_t>(out->bytes.size())) != 0;
    out->bytes.clear();
    return ok;
  }
};

bool write_views(Memory* mem, const Display& d) {
  Out out;
  out.u32(static_cast<uint32_t>(d.entity_order.size()));
  // The buffer must be flushed before each library save call, which writes straight to the stream;
  // otherwise an id would come ahead of the values gathered before it.
  bool ok = mem->add(&out);
  for (EntityRecord* e : d.entity_order) {
    if (!ok) break;
    const EntView& v = d.entities.at(e);
    // The id goes directly to the stream and the box and membership follow from the buffer, in the
    // order read_views expects.
    ok = kvoSaveEnt(mem->s, e) != 0;
    out.i32(v.box.left);
    out.i32(v.box.top);
    out.i32(v.box.right);
    out.i32(v.box.bottom);
    out.i32(v.membership);
    ok = ok && mem->add(&out);
  }
  out.u32(static_cast<uint32_t>(d.rel_order.size()));
  ok = ok && mem->add(&out);
  for (RelationshipRecord* r : d.rel_order) {
    if (!ok) break;
    ok = kvoSaveRel(mem->s, r) != 0;
    write_rel(&out, d.rels.at(r));
    ok = ok && mem->add(&out);
  }
  return ok;
}

// The body of the stored form, gathered in memory so that its length goes first.
bool write_body(Manager* m, Memory* mem) {
  Out out;
  out.u16(kForm);
  out.u32(static_cast<uint32_t>(m->areas.size()));
  // The current area is stored by its position, since an address means nothing when the file is
  // read again.
  int32_t current = -1;
  for (size_t i = 0; i < m->areas.size(); ++i)
    if (m->areas[i].get() == m->current) current = static_cast<int32_t>(i);
  out.i32(current);
  out.u16(static_cast<uint16_t>(m->current_display));
  bool ok = mem->add(&out);
  for (auto& a : m->areas) {
    if (!ok) break;
    ok = kvoSaveOwnerInfo(mem->s, &a->owner) != 0;
    out.u32(a->flags);
    out.i32(a->activity);
    out.u8(a->main ? 1 : 0);
    out.u32(static_cast<uint32_t>(a->member_order.size()));
    ok = ok && mem->add(&out);
    // Once a call has failed, the short circuit keeps the remaining members from being written.
    for (EntityRecord* e : a->member_order) ok = ok && kvoSaveEnt(mem->s, e);
    out.u32(static_cast<uint32_t>(a->displays.size()));
    ok = ok && mem->add(&out);
    for (auto& d : a->displays) {
      if (!ok) break;
      // The stored form has no mark for missing options, so the window's are written, and from
      // then on the display keeps them as its own.
      if (!d->has_options) {
        d->options = window_options(m->window);
        d->has_options = true;
      }
      out.u16(static_cast<uint16_t>(d->number));
      ok = mem->add(&out) && kvoSaveOwnerInfo(mem->s, &d->owner) &&
           kvoSaveDispInfo(mem->s, &d->options) && write_views(mem, *d);
    }
  }
  return ok;
}

// The definitions the stored form cannot hold whole: the names of their areas and displays.
std::vector<std::string> cut_definitions(Manager* m) {
  std::vector<std::string> names;
  auto too_long = [](const OwnerInfo& o) {
    // A definition of exactly 32,767 characters still fits; one of 32,768 is named.
    return o.definition && std::strlen(o.definition) > 32767;
  };
  for (auto& a : m->areas) {
    if (too_long(a->owner)) names.push_back(std::string("subject area \"") + a->owner.name + "\"");
    for (auto& d : a->displays)
      if (too_long(d->owner))
        names.push_back(std::string("stored display \"") + a->owner.name + "/" + d->owner.name +
                        "\"");
  }
  return names;
}

// The views of one display; false when a count runs past what is left.
bool read_views(In* in, HWND window, uint32_t left, Display* d) {
  uint32_t entities = in->u32();
  // The bound is coarse, as left is the length of the whole section and not what remains. With 240
  // bytes a count of 10 passes and 11 is refused. A count that passes but is still too high ends
  // at the first failed read.
  if (!in->ok || entities > left / kEntitySize) return false;
  for (uint32_t i = 0; i < entities && in->ok; ++i) {
    // An id without an object gives null, but its box and membership are still read so that the
    // next entry starts at the right place.
    EntityRecord* e = kvoLoadEnt(in->s, window);
    in->ok = in->ok && in->s->kind >= 0;
    EntView v{};
    v.box.left = in->i32();
    v.box.top = in->i32();
    v.box.right = in->i32();
    v.box.bottom = in->i32();
    v.membership = in->i32();
    if (e && in->ok) d->put_entity(e, v);
  }
  uint32_t rels = in->u32();
  if (!in->ok || rels > left / kRelSize) return false;
  for (uint32_t i = 0; i < rels && in->ok; ++i) {
    RelationshipRecord* r = kvoLoadRel(in->s, window);
    in->ok = in->ok && in->s->kind >= 0;
    RelView v = read_rel(in);
    if (r && in->ok) d->put_rel(r, v);
  }
  return in->ok;
}

bool read_owner(ViewMgrStream* s, OwnerInfo* into) {
  // Loading goes into a local record, so a failure leaves the target as it was. On success the
  // target takes over the loaded string.
  OwnerInfo info{};
  if (!kvoLoadOwnerInfo(s, &info)) return false;
  if (into->definition) kvoFreeString(into->definition);
  *into = info;
  return true;
}

// The body of a "KVSA" section, read into m; false when it is damaged.
bool read_areas(Manager* m, ViewMgrStream* s, uint32_t length) {
  // Areas join the manager as they are completed, so a false result can leave some behind; the
  // caller has to clear them.
  In in{s};
  if (in.u16() != kForm || !in.ok) return false;
  uint32_t areas = in.u32();
  int32_t current = in.i32();
  int16_t current_display = static_cast<int16_t>(in.u16());
  // A rough bound that keeps a wild count from starting the loop: a section of 160 bytes may claim
  // at most 10 areas.
  if (!in.ok || areas > length / 16) return false;
  for (uint32_t i = 0; i < areas && in.ok; ++i) {
    auto a = std::make_unique<Area>();
    if (!read_owner(s, &a->owner)) return false;
    a->flags = in.u32();
    a->activity = in.i32();
    a->main = in.u8() != 0;
    uint32_t members = in.u32();
    if (!in.ok || members > length / 4) return false;
    for (uint32_t k = 0; k < members && in.ok; ++k) {
      EntityRecord* e = kvoLoadEnt(s, m->window);
      in.ok = in.ok && s->kind >= 0;
      // For the main area add does nothing, so ids stored there are read and dropped.
      if (e && in.ok) a->add(e);
    }
    uint32_t displays = in.u32();
    if (!in.ok || displays > length / 16) return false;
    for (uint32_t k = 0; k < displays && in.ok; ++k) {
      auto d = std::make_unique<Display>();
      d->number = static_cast<int16_t>(in.u16());
      // Numbers start at 1, since 0 means none. This search sees only the areas already added to
      // the manager, so the loop below also checks the displays of the area still being read.
      if (!in.ok || d->number <= 0 || m->display(d->number)) return false;
      for (auto& other : a->displays)
        if (other->number == d->number) return false;
      if (!read_owner(s, &d->owner) || !kvoLoadDispInfo(s, &d->options)) return false;
      d->has_options = true;
      if (!read_views(&in, m->window, length, d.get())) return false;
      // New displays are numbered after the highest number read: a file with displays 3 and 7
      // continues at 8.
      m->next_number = std::max<int16_t>(m->next_number, static_cast<int16_t>(d->number + 1));
      a->displays.push_back(std::move(d));
    }
    if (!in.ok) return false;
    m->areas.push_back(std::move(a));
  }
  if (!in.ok || m->areas.empty()) return false;
  int mains = 0;
  for (auto& a : m->areas) mains += a->main ? 1 : 0;
  // There has to be exactly one main area: main_area returns the first it finds, and the entities
  // of the whole model belong to it.
  if (mains != 1) return false;
  // An index of -1 or past the end is no error; current stays null and ensure_main picks the first
  // area. The display number counts only when it belongs to the current area.
  if (current >= 0 && static_cast<uint32_t>(current) < m->areas.size()) {
    m->current = m->areas[static_cast<size_t>(current)].get();
    Area* owner = nullptr;
    if (m->display(current_display, &owner) && owner == m->current)
      m->current_display = current_display;
  }
  return true;
}

// The body of a "KVSD" section: the main subject area with that one display.
bool read_single(Manager* m, ViewMgrStream* s, uint32_t length) {
  In in{s};
  ViewMgrCreateDefault(m->window);
  Area* main = m->main_area();
  if (!main || main->displays.empty()) return false;
  Display* d = main->displays.front().get();
  // The older form holds no display options, so those made with the default area are set aside and
  // the window's are used instead.
  d->has_options = false;
  return read_views(&in, m->window, length, d);
}

// Reads the section's body whole into memory; false when the stream ends first.
bool read_section(ViewMgrStream* stream, uint32_t length, Memory* mem) {
  std::vector<unsigned char> chunk;
  for (uint32_t left = length; left > 0;) {
    // A length of 150,000 is copied in steps of 65,536, 65,536 and 18,928 bytes.
    uint32_t n = std::min(left, kReadStep);
    chunk.resize(n);
    if (!kvo_lread(stream, chunk.data(), n)) return false;
    if (!kvo_lwrite(mem->s, chunk.data(), n)) return false;
    left -= n;
  }
  // Writing left the position at the end, and the readers have to start at the first byte.
  kvoVmStreamRewind(mem->s);
  return true;
}

void tell(HWND window, const std::string& text) {
  MessageBox(window, text.c_str(), "Kelvo", MB_OK | MB_ICONEXCLAMATION);
}

uint32_t peek_tag(ViewMgrStream* stream) {
  unsigned char head[4];
  // Peeking leaves the bytes in the stream, so whatever reads next finds them if they are not a
  // section of this view manager. A stream too short for a tag gives 0, which matches neither tag.
  if (!kvo_lpeek(stream, head, 4)) return 0;
  return static_cast<uint32_t>(head[0]) | static_cast<uint32_t>(head[1]) << 8 |
         static_cast<uint32_t>(head[2]) << 16 | static_cast<uint32_t>(head[3]) << 24;
}

}  // namespace

void ViewManagerInstall() {
  ViewMgrApi api{};
  // The cast gives all functions one pointer type, so the compiler cannot check them against their
  // slots. Parameters and return type must be kept in step with what the library calls.
  auto set = [&](int slot, auto fn) { api.slots[slot] = reinterpret_cast<KvoVmSlot>(fn); };
  set(KVO_VM_CREATE_AREA, &vm_create_area);
  set(KVO_VM_GET_AREA_INFO, &vm_get_area_info);
  set(KVO_VM_SET_AREA_INFO, &vm_set_area_info);
  set(KVO_VM_CURRENT_AREA, &vm_current_area);
  set(KVO_VM_SET_CURRENT_AREA, &vm_set_current_area);
  set(KVO_VM_MAIN_AREA, &vm_main_area);
  set(KVO_VM_FIRST_AREA, &vm_first_area);
  set(KVO_VM_NEXT_AREA, &vm_next_area);
  set(KVO_VM_ADD_ENTITY, &vm_add_entity);
  set(KVO_VM_REMOVE_ENTITY, &vm_remove_entity);
  set(KVO_VM_CREATE_DISPLAY, &vm_create_display);
  set(KVO_VM_GET_DISPLAY_INFO, &vm_get_display_info);
  set(KVO_VM_SET_DISPLAY_INFO, &vm_set_display_info);
  set(KVO_VM_CURRENT_VIEW, &vm_current_display);
  set(KVO_VM_SET_CURRENT_DISPLAY, &vm_set_current_display);
  set(KVO_VM_GET_ENTITY_VIEW, &get_entity_view);
  set(KVO_VM_PUT_ENTITY_VIEW, &put_entity_view);
  set(KVO_VM_GET_REL_VIEW, &get_rel_view);
  set(KVO_VM_PUT_REL_VIEW, &put_rel_view);
  set(32, &vm_area_id);
  set(33, &vm_display_id);
  set(KVO_VM_FIRST_DISPLAY, &vm_first_display);
  set(KVO_VM_NEXT_DISPLAY, &vm_next_display);
  set(KVO_VM_STORE_VIEW, &vm_update_view);
  set(KVO_VM_SHOW_VIEW, &vm_apply_view);
  set(KVO_VM_DISPLAY_HAS_ENTITY, &vm_display_has_entity);
  set(KVO_VM_AREA_FLAGS, &vm_area_flags);
  set(42, &vm_area_activity);
  set(KVO_VM_SET_AREA_FLAGS, &vm_set_area_flags);
  set(44, &vm_set_area_activity);
  set(KVO_VM_FIXUP_SUBTYPE, &vm_fixup_subtype);
  set(KVO_VM_FIXUP_REL, &vm_fixup_rel);
  set(50, &vm_area_udps);
  set(51, &vm_set_area_udps);
  set(52, &vm_display_udps);
  set(53, &vm_set_display_udps);
  kvoSetMultiViewAPI(&api);
}

intptr_t ViewManagerCreate(HWND window) {
  // A second call for the same window returns the same manager with its areas intact.
  auto& slot = g_managers[window];
  if (!slot) slot = std::make_unique<Manager>();
  slot->window = window;
  return reinterpret_cast<intptr_t>(slot.get());
}

void ViewManagerDestroy(HWND window) { g_managers.erase(window); }

void ViewManagerDestroyAll() { g_managers.clear(); }

intptr_t ViewManagerOf(HWND window) {
  // find is used because operator[] would add an empty entry for a window that has no manager.
  auto it = g_managers.find(window);
  return it == g_managers.end() ? 0 : reinterpret_cast<intptr_t>(it->second.get());
}

LRESULT ViewManagerSave(HWND window, ViewMgrStream* stream) {
  Manager* m = manager_of(ViewManagerOf(window));
  if (!m || !stream) return 0;
  ensure_main(m);
  // The window may have changed since the last switch, so its arrangement goes into the display
  // shown before anything is written.
  take_window(m);
  Memory mem(stream->version, stream->save_previous);
  // The body is complete in memory before the stream gets its first byte, so a failure here leaves
  // the stream untouched.
  if (!mem.s || !write_body(m, &mem)) return 0;
  // A model file is told which definitions its stored form cuts.
  if (stream->kind == 0)
    for (const std::string& name : cut_definitions(m))
      tell(window, "The definition of the " + name +
                       " is longer than 32,767 characters; the model file keeps its first "
                       "32,767.");
  uint32_t size = 0;
  const void* body = kvoVmStreamData(mem.s, &size);
  Out head;
  head.u32(kSubjectAreaTag);
  head.u32(size);
  bool ok = kvo_lwrite(stream, head.bytes.data(), static_cast<uint32_t>(head.bytes.size())) != 0;
  ok = ok && (size == 0 || kvo_lwrite(stream, body, size) != 0);
  return ok ? 1 : 0;
}

LRESULT ViewManagerLoad(HWND window, ViewMgrStream* stream) {
  Manager* m = manager_of(ViewManagerOf(window));
  if (!m || !stream) return 0;
  uint32_t tag = peek_tag(stream);
  // The old areas go before the new ones are read; otherwise their display numbers would clash
  // with those in the file.
  m->clear();
  if (tag != kSubjectAreaTag && tag != kStoredDisplayTag) {
    // Nothing of the stream is this view manager's: the main area over the records' boxes.
    ensure_main(m);
    return 1;
  }
  In in{stream};
  // The tag was only peeked at, so it is read again here to step over it.
  in.u32();
  uint32_t length = in.u32();
  Memory mem(stream->version, 0);
  if (!in.ok || !mem.s || !read_section(stream, length, &mem)) {
    // The file ends inside the section: nothing after it can be read either.
    if (stream->kind != 1) stream->kind = -1;
    return 0;
  }
  // The whole section is already in memory, so the outer stream stands just after it even when the
  // body turns out damaged, and the reading of the model can go on.
  bool read = tag == kSubjectAreaTag ? read_areas(m, mem.s, length) : read_single(m, mem.s, length);
  if (!read) {
    // Areas read before the damage was found are dropped, so that ensure_main sees an empty
    // manager and makes a new main area.
    m->clear();
    ensure_main(m);
    tell(window,
         "The subject areas and stored displays of this model are damaged; the model opens "
         "with its main subject area only.");
    return 1;
  }
  ensure_main(m);
  Area* a = nullptr;
  if (Display* d = m->display(m->current_display, &a)) show_display(m, a, d, false);
  return 1;
}

// ---- Subject areas for the kelvo commands ----

std::vector<AreaSummary> ViewManagerAreas(HWND window) {
  std::vector<AreaSummary> out;
  Manager* m = manager_of(ViewManagerOf(window));
  if (!m) return out;
  ensure_main(m);
  // Listing has a side effect: the display shown takes the window's state, so its options in the
  // summary are the current ones.
  take_window(m);
  for (auto& a : m->areas) {
    AreaSummary s;
    s.handle = reinterpret_cast<intptr_t>(a.get());
    s.name = a->owner.name;
    s.main = a->main;
    s.current = a.get() == m->current;
    if (a->main) {
      int32_t count = 0;
      // The main area has no member list, so the library counts for it. Only the count is used,
      // but the list returned still has to be freed.
      EntityRecord** all = kvoGetEntityList(window, &count, 0, 1, 0, 1, 0, 1);
      s.entities = count;
      kvoFreeMem(all);
    } else {
      s.entities = static_cast<int>(a->member_order.size());
    }
    for (auto& d : a->displays) {
      const DisplayOptions& o = d->options;
      auto field = [&](int at) {
        // Options are raw bytes, and each field is a signed 16-bit value with its low byte first:
        // bytes 0x05, 0x00 give 5 and 0xFF, 0xFF give -1.
        return static_cast<int16_t>(o.bytes[at] | (o.bytes[at + 1] << 8));
      };
      // A nonzero field at 2 selects the field at 213 as the level, and otherwise the field at 0
      // is used. Without options the level is 0.
      int level = d->has_options ? (field(2) ? field(213) : field(0)) : 0;
      s.displays.push_back({d->number, d->owner.name, level, d->has_options ? field(12) : 0});
    }
    out.push_back(s);
  }
  return out;
}

intptr_t ViewManagerFindArea(HWND window, const std::string& name) {
  // Names need not be unique; the first area in list order wins.
  for (const AreaSummary& a : ViewManagerAreas(window))
    if (a.name == name) return a.handle;
  return 0;
}

int ViewManagerFindDisplay(HWND window, intptr_t area, const std::string& name) {
  for (const AreaSummary& a : ViewManagerAreas(window))
    if (a.handle == area)
      for (const auto& d : a.displays)
        if (d.name == name) return d.number;
  return 0;
}

intptr_t ViewManagerAddArea(HWND window, const std::string& name) {
  Manager* m = manager_of(ViewManagerOf(window));
  if (!m) return 0;
  // The first area created in a manager becomes the main one whatever its flag, so the main area
  // has to exist before the named one is made.
  ensure_main(m);
  OwnerInfo info = owner_named(name.c_str());
  return vm_create_area(vm_of(m), &info, 0);
}

bool ViewManagerSetDefinition(HWND window, intptr_t area, const std::string& text) {
  Area* a = area_of(manager_of(ViewManagerOf(window)), area);
  if (!a) return false;
  if (a->owner.definition) kvoFreeString(a->owner.definition);
  a->owner.definition = kvoNewString(text.c_str());
  return true;
}

bool ViewManagerAddMembers(HWND window, intptr_t area, const std::vector<EntityRecord*>& entities) {
  Manager* m = manager_of(ViewManagerOf(window));
  Area* a = area_of(m, area);
  if (!a) return false;
  std::unordered_map<EntityRecord*, Placed> where;
  for (const Placed& p : placed(window)) where.emplace(p.entity, p);
  for (EntityRecord* e : entities) {
    auto it = where.find(e);
    // An entity that is not in the window stops the work, and the ones before it stay added.
    if (it == where.end()) return false;
    vm_add_entity(vm_of(m), area, e, it->second.box, 1);
    // Writing through the pointer marks the entity as a member in the window at once. For another
    // area the change shows when the window switches to it.
    if (m->current == a) *it->second.membership = 1;
  }
  return true;
}

int ViewManagerAddDisplay(HWND window, intptr_t area, const std::string& name) {
  Manager* m = manager_of(ViewManagerOf(window));
  if (!area_of(m, area)) return 0;
  // Stores the window's arrangement in the display shown. The new display copies its boxes from
  // the window but is not switched to.
  take_window(m);
  OwnerInfo info = owner_named(name.c_str());
  DisplayOptions o = window_options(window);
  return vm_create_display(vm_of(m), area, &info, &o, 0);
}

bool ViewManagerShow(HWND window, int display) {
  Manager* m = manager_of(ViewManagerOf(window));
  return m && vm_set_current_display(vm_of(m), display, 1) != 0;
}

bool ViewManagerRemoveArea(HWND window, intptr_t area) {
  Manager* m = manager_of(ViewManagerOf(window));
  Area* a = area_of(m, area);
  if (!a || a->main) return false;
  // current must leave the area before it is erased, or it would point to freed memory.
  if (m->current == a) {
    take_window(m);
    Area* main = m->main_area();
    m->current_display = 0;
    if (main && !main->displays.empty()) show_display(m, main, main->displays.front().get());
    // show_display has set this already when the main area has a display; the line covers a main
    // area without one.
    m->current = main;
  }
  // Erasing frees the area with its displays, so a and the handles to it are invalid from here on.
  m->areas.erase(std::find_if(m->areas.begin(), m->areas.end(),
                              [&](const std::unique_ptr<Area>& x) { return x.get() == a; }));
  return true;
}

int ViewManagerCurrentDisplay(HWND window) {
  Manager* m = manager_of(ViewManagerOf(window));
  if (!m) return 0;
  ensure_main(m);
  return m->current_display;
}

}  // namespace kvo_host
