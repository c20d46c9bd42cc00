// The subject areas and stored displays of the dictionary image. A save takes a picture of
// what the window's view manager holds (each area with its owner information, option word
// and activity, each display with its owner information and display options, the current
// display first taking the window's arrangement) and writes it as SUBJECT rows (one per
// area), DISPLAY rows (one per display), the displays' DIAG_OPT rows (their display
// options, page and print fields) and KVO_DVO rows (where each entity stands in each
// display). Areas are numbered from 1 in the view manager's order; a display keeps its
// number. A read rebuilds them through the view manager once every entity exists: the main
// area and its first display are updated in place, the others made, the members placed at
// their stored boxes, and the window shows the main area's first display.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "companions/resources/resources.h"
#include "connect/server.h"
#include "diagram/selection.h"
#include "diagram/view_manager_state.h"
#include "foundation/hstring.h"
#include "kelvo/print.h"
#include "kelvo/view_manager.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "render/units.h"

namespace {

constexpr uint32_t kPlacementTable = 7, kOptionTable = 4, kSubjectTable = 30, kDisplayTable = 31;
constexpr int kMainAreaName = 2687;
// The view manager's activity number of an area (read and set), beside its option word.
constexpr int kVmAreaActivitySlot = 42, kVmSetAreaActivitySlot = 44;
typedef intptr_t (*KvoVmAreaActivity)(intptr_t area);
typedef intptr_t (*KvoVmSetAreaActivity)(intptr_t area, int32_t number);

// A field of the display-options record as DIAG_OPT stores it: a 16-bit word (7), a byte
// (3), a 32-bit word of the print information (8) or a text buffer of it (4). Offset -1
// marks a field the record does not keep (the printer's names, default flag and device
// mode): it is written empty or 0 and passed over when read.
struct DisplayOptionField {
  char code[7];
  int offset;
  int kind;
  int size;  // the text buffer's bytes
};
constexpr int kPrintOffset = 39;
constexpr int kPrintText = kPrintInfoTextSize;
constexpr DisplayOptionField kDisplayOptionFields[] = {
    {"DO_DDL", 0, 7, 0},
    {"DO_DSS", 2, 7, 0},
    {"DO_DSD", 4, 7, 0},
    {"DO_DNN", 6, 7, 0},
    {"DO_DFK", 8, 7, 0},
    {"DO_DSN", 10, 7, 0},
    {"DO_DZL", 12, 7, 0},
    {"DO_DVP", 14, 7, 0},
    {"DO_DSC", 16, 7, 0},
    {"DO_DRI", 18, 7, 0},
    {"DO_DRN", 20, 7, 0},
    {"DO_DAK", 22, 7, 0},
    {"DO_DHR", 24, 7, 0},
    {"DO_DDR", 26, 7, 0},
    {"DO_DSX", 28, 7, 0},
    {"DO_DSY", 30, 7, 0},
    {"DO_DSO", 32, 3, 0},
    {"DO_HSP", 33, 7, 0},
    {"DO_VSP", 35, 7, 0},
    {"DO_SVS", 199, 7, 0},
    {"DO_SVR", 201, 7, 0},
    {"DO_SVD", 203, 7, 0},
    {"DO_SVN", 205, 7, 0},
    {"DO_SVM", 207, 7, 0},
    {"DO_SUN", 209, 7, 0},
    {"DO_SMA", 211, 7, 0},
    {"DO_PDL", 213, 7, 0},
    {"DO_SPR", 215, 7, 0},
    {"DO_SPG", 217, 7, 0},
    {"DO_SPC", 219, 7, 0},
    {"DO_SPA", 221, 7, 0},
    {"DO_LDT", 223, 7, 0},
    {"DO_LFK", 225, 7, 0},
    {"DO_DGL", 227, 7, 0},
    {"DO_SAI", 229, 7, 0},
    {"DO_SEI", 231, 7, 0},
    {"DO_SLD", 233, 7, 0},
    {"DO_PPD", 235, 7, 0},
    {"DO_SDI", 237, 7, 0},
    {"DO_P00", kPrintOffset + 4, 8, 0},
    {"DO_P01", kPrintOffset + 8, 8, 0},
    {"DO_P02", kPrintOffset + 12, 8, 0},
    {"DO_P03", kPrintOffset + 16, 8, 0},
    {"DO_P04", kPrintOffset + 20, 8, 0},
    {"DO_P05", kPrintOffset + 24, 8, 0},
    {"DO_P06", kPrintOffset + 28, 4, kPrintText},
    {"DO_P07", kPrintOffset + 28 + kPrintText, 4, kPrintText},
    {"DO_P08", -1, 4, 0},
    {"DO_P09", -1, 4, 0},
    {"DO_P10", -1, 4, 0},
    {"DO_P11", -1, 8, 0},
    {"DO_P12", -1, 4, 0},
    {"DO_P13", -1, 4, 0},
    {"DO_P14", -1, 4, 0},
    {"DO_P15", -1, 4, 0},
    {"DO_ARL", 37, 7, 0},
};

int32_t get16(const DisplayOptions& o, int at) {
  return static_cast<int16_t>(o.bytes[at] | (o.bytes[at + 1] << 8));
}
void put16(DisplayOptions* o, int at, int32_t v) {
  o->bytes[at] = static_cast<uint8_t>(v);
  o->bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}
int32_t get32(const DisplayOptions& o, int at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(o.bytes[at + i]) << (8 * i);
  return static_cast<int32_t>(v);
}
void put32(DisplayOptions* o, int at, int32_t v) {
  for (int i = 0; i < 4; ++i)
    o->bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

std::string field_value(const DisplayOptions& o, const DisplayOptionField& f) {
  if (f.offset < 0) return f.kind == 4 ? "" : "0";
  switch (f.kind) {
    case 3:
      return std::to_string(o.bytes[f.offset]);
    case 8:
      return std::to_string(get32(o, f.offset));
    case 4: {
      const char* text = reinterpret_cast<const char*>(&o.bytes[f.offset]);
      return std::string(text, strnlen(text, static_cast<size_t>(f.size)));
    }
    default:
      return std::to_string(get16(o, f.offset));
  }
}

// Stores a stored value into its field; false when a text had to be cut to the buffer.
bool set_field(DisplayOptions* o, const DisplayOptionField& f, const std::string& text) {
  if (f.offset < 0) return true;
  long number = std::strtol(text.c_str(), nullptr, 10);
  switch (f.kind) {
    case 3:
      o->bytes[f.offset] = static_cast<uint8_t>(number);
      return true;
    case 8:
      put32(o, f.offset, static_cast<int32_t>(number));
      return true;
    case 4: {
      size_t n = std::min(text.size(), static_cast<size_t>(f.size - 1));
      std::memset(&o->bytes[f.offset], 0, static_cast<size_t>(f.size));
      std::memcpy(&o->bytes[f.offset], text.data(), n);
      return n == text.size();
    }
    default:
      put16(o, f.offset, static_cast<int32_t>(number));
      return true;
  }
}

const DisplayOptionField* find_field(const std::string& code) {
  for (const DisplayOptionField& f : kDisplayOptionFields)
    if (code == f.code) return &f;
  return nullptr;
}

// The display options a stored display starts from before its stored fields: levels and
// page fields at 1, the zoom at its widest, the shadow offset of 4 points, the default print
// information, the rest 0.
DisplayOptions reset_options() {
  DisplayOptions o{};
  put16(&o, 0, 1);
  o.bytes[32] = 1;
  put16(&o, 199, 1);
  put16(&o, 201, 1);
  put16(&o, 12, 65535);
  POINT offset = UnitsDefaultOffset();
  put16(&o, 28, offset.x);
  put16(&o, 30, offset.y);
  PrintInfo info{};
  DefaultPrintInfo(&info);
  put32(&o, kPrintOffset, kPrintInfoSize);
  put32(&o, kPrintOffset + 4, info.page_width);
  put32(&o, kPrintOffset + 8, info.page_height);
  put32(&o, kPrintOffset + 12, info.margin_left);
  put32(&o, kPrintOffset + 16, info.margin_right);
  put32(&o, kPrintOffset + 20, info.margin_top);
  put32(&o, kPrintOffset + 24, info.margin_bottom);
  std::memcpy(&o.bytes[kPrintOffset + 28], info.header, kPrintText);
  std::memcpy(&o.bytes[kPrintOffset + 28 + kPrintText], info.footer, kPrintText);
  FreePrintInfo(&info);
  return o;
}

// The picture of the last save's view manager; its texts stay put until the next save,
// since the save's text ids are kept by address.
std::vector<DictSavedArea> g_areas;

void owner_to(DictSavedOwner* to, const OwnerInfo& from) {
  to->name.assign(from.name, strnlen(from.name, sizeof from.name));
  to->author.assign(from.author, strnlen(from.author, sizeof from.author));
  to->definition = from.definition ? from.definition : "";
  to->created = from.created;
  to->modified = from.modified;
}

// The current display takes the window's boxes, lines and display options, so that what
// the window shows is what is saved.
void store_current_display(HWND window, intptr_t vm) {
  auto current_area = vm_slot<KvoVmCurrentArea>(KVO_VM_CURRENT_AREA);
  auto current_display = vm_slot<KvoVmCurrentView>(KVO_VM_CURRENT_VIEW);
  auto get_info = vm_slot<KvoVmGetDisplayInfo>(KVO_VM_GET_DISPLAY_INFO);
  auto set_info = vm_slot<KvoVmSetDisplayInfo>(KVO_VM_SET_DISPLAY_INFO);
  if (!current_area || !current_display) return;
  intptr_t area = current_area(vm);
  int16_t display = current_display(vm);
  if (!area || !display) return;
  kvoPutAllEntViews(window, vm, area, display, 0);
  kvoPutAllRelViews(window, vm, area, display, 0);
  if (!get_info || !set_info) return;
  DisplayOptions o{};
  if (!get_info(vm, display, nullptr, &o)) return;
  kvoGetDisplayOptions(window, &o);
  set_info(vm, display, nullptr, &o);
}

void take_picture(HWND window) {
  g_areas.clear();
  intptr_t vm = kvoGetViewMgr(window);
  auto first = vm_slot<KvoVmFirstArea>(KVO_VM_FIRST_AREA);
  auto next = vm_slot<KvoVmNextArea>(KVO_VM_NEXT_AREA);
  auto area_info = vm_slot<KvoVmGetAreaInfo>(KVO_VM_GET_AREA_INFO);
  auto first_display = vm_slot<KvoVmFirstDisplay>(KVO_VM_FIRST_DISPLAY);
  auto next_display = vm_slot<KvoVmNextDisplay>(KVO_VM_NEXT_DISPLAY);
  auto display_info = vm_slot<KvoVmGetDisplayInfo>(KVO_VM_GET_DISPLAY_INFO);
  auto flags = vm_slot<KvoVmAreaFlags>(KVO_VM_AREA_FLAGS);
  auto activity = vm_slot<KvoVmAreaActivity>(kVmAreaActivitySlot);
  if (!vm || !first || !next || !area_info || !first_display || !next_display || !display_info)
    return;
  store_current_display(window, vm);
  int32_t id = 0;
  for (intptr_t a = first(vm); a; a = next(vm, a)) {
    OwnerInfo info{};
    if (!area_info(vm, a, &info)) continue;
    DictSavedArea area;
    area.handle = a;
    area.id = ++id;
    owner_to(&area.owner, info);
    kvoFreeOwnerInfo(&info);
    area.flags = flags ? flags(a) : 0;
    area.activity = activity ? static_cast<int32_t>(activity(a)) : 0;
    for (int16_t d = first_display(vm, a); d; d = next_display(vm, a, d)) {
      DictSavedDisplay display;
      display.number = d;
      if (!display_info(vm, d, &info, &display.options)) continue;
      owner_to(&display.owner, info);
      kvoFreeOwnerInfo(&info);
      area.displays.push_back(std::move(display));
    }
    g_areas.push_back(std::move(area));
  }
}

// Every display of every area, with the area, in write order; f returns non-zero to stop.
template <typename F>
int for_displays(F f) {
  for (const DictSavedArea& a : g_areas)
    for (const DictSavedDisplay& d : a.displays)
      if (int rc = f(a, d)) return rc;
  return 0;
}

// The owner columns of a SUBJECT or DISPLAY row: name, definition, author and the dates.
void add_owner(ServerRecord* c, DictSaveState* s, const DictSavedOwner& owner) {
  DictAddString(c, owner.name.c_str());
  DictAddLong(c, s->texts.id(owner.definition.c_str()));
  DictAddString(c, owner.author.c_str());
  DictAddLong(c, owner.created);
  DictAddLong(c, owner.modified);
}

}  // namespace

const std::vector<DictSavedArea>& DictSavedAreas() { return g_areas; }

void DictCollectSubjectTexts(DictSaveState* s) {
  take_picture(s->window);
  for (const DictSavedArea& a : g_areas) s->texts.id(a.owner.definition.c_str());
  for_displays([&](const DictSavedArea&, const DictSavedDisplay& d) {
    s->texts.id(d.owner.definition.c_str());
    return 0;
  });
}

int DictWriteSubjects(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  for (const DictSavedArea& a : g_areas) {
    DictRowReset(c);
    DictAddLong(c, DictDiagId(c));
    DictAddLong(c, a.id);
    add_owner(c, &s, a.owner);
    DictAddLong(c, static_cast<int32_t>(a.flags));
    DictAddLong(c, a.activity);
    if (int rc = DictFlushCounted(c)) return rc;
  }
  return 0;
}

int DictWriteDisplays(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  // The font table settings of the diagram, the same for every display.
  int32_t fonts[9] = {};
  if (const DiagramFontTable* t = FontTableOf(s.window)) {
    const int16_t* slot = t->color_slots;
    const int16_t* group = t->group_fonts;
    const int32_t values[9] = {
        slot[kSlotObject1], slot[kSlotBackground], group[2], group[0], group[0],
        slot[kSlotObject0], slot[kSlotObject0],    slot[2],  slot[0]};
    std::memcpy(fonts, values, sizeof fonts);
  }
  return for_displays([&](const DictSavedArea& a, const DictSavedDisplay& d) {
    DictRowReset(c);
    DictAddLong(c, DictDiagId(c));
    DictAddLong(c, a.id);
    DictAddLong(c, d.number);
    add_owner(c, &s, d.owner);
    for (int32_t v : fonts) DictAddLong(c, v);
    DictAddString(c, "TX_FNT");
    DictAddString(c, "TX_COL");
    return DictFlushCounted(c);
  });
}

int DictWriteDisplayOptions(ServerRecord* c) {
  return for_displays([&](const DictSavedArea& a, const DictSavedDisplay& d) {
    for (const DisplayOptionField& f : kDisplayOptionFields) {
      std::string value = field_value(d.options, f);
      DictRowReset(c);
      DictAddString(c, f.code);
      DictAddLong(c, DictDiagId(c));
      DictAddLong(c, a.id);
      DictAddLong(c, d.number);
      DictAddString(c, value.c_str());
      if (int rc = DictFlushCounted(c)) return rc;
    }
    return 0;
  });
}

int DictWriteDisplayPlacements(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  intptr_t vm = kvoGetViewMgr(s.window);
  auto get = vm_slot<KvoVmGetEntityView>(KVO_VM_GET_ENTITY_VIEW);
  if (!vm || !get) return 0;
  std::vector<EntityRecord*> order = DictEntityOrder(s.window);
  return for_displays([&](const DictSavedArea& a, const DictSavedDisplay& d) {
    for (EntityRecord* e : order) {
      // The view manager writes the box only where it keeps one: the box of the window
      // stands for the rest of a display that shows every entity.
      RECT box = e->box;
      int32_t member = 0;
      EntViewRec view{&box, &member};
      if (!get(vm, a.handle, d.number, e, &view)) continue;
      if (int rc = DictWritePlacementRow(c, e, a.id, d.number, box)) return rc;
    }
    return 0;
  });
}

int DictWriteDisplayRelPlacements(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  intptr_t vm = kvoGetViewMgr(s.window);
  auto get = vm_slot<KvoVmGetRelView>(KVO_VM_GET_REL_VIEW);
  RelationshipRecord* root = vm && get ? DiagramRelRoot(s.window) : nullptr;
  if (!root) return 0;
  return for_displays([&](const DictSavedArea& a, const DictSavedDisplay& d) {
    for (RelationshipRecord* r = root->next; r; r = r->next) {
      POINT label{0, 0};
      RelViewRec view{};
      view.label_point = &label;
      if (!get(vm, a.handle, d.number, r, &view)) continue;
      view.label_point = &label;
      if (int rc = DictWriteRelPlacementRow(c, r, a.id, d.number, view)) return rc;
    }
    return 0;
  });
}

// ---- Reading ----

bool DictIsRelKind(int32_t kind) {
  return kind == 2 || kind == 4 || kind == 7 || kind == 9 || kind == 16;
}

RelViewRec DictRelViewFromRow(const DictStagingTable* t, const DictStagingRow& row, bool loop,
                              POINT* label) {
  RelViewRec v{};
  *label = POINT{t->number(row, 5), t->number(row, 6)};
  v.label_point = label;
  v.shown = 1;
  v.route_words[0] = t->number(row, 7);
  v.route_words[1] = t->number(row, 8);
  v.routing = static_cast<int16_t>(t->number(row, 17));
  for (int i = 0; i < 5; ++i)
    v.points[i] = POINT{t->number(row, 18 + 2 * i), t->number(row, 19 + 2 * i)};
  v.geometry1[0] = t->number(row, 28);
  v.geometry1[1] = t->number(row, 29);
  v.geometry2[0] = t->number(row, 30);
  v.geometry2[1] = t->number(row, 31);
  v.geometry3[0] = t->number(row, 32);
  v.geometry3[1] = t->number(row, 33);
  // The row keeps no bend offsets; a shaped path's layout draws its bends from them, so
  // they are taken back from its points as dragging sets them: the middle segment's centre
  // less the centre of the ends (for a loop, the bend's height above its ends' span).
  if (v.routing) {
    const POINT* p = v.points;
    POINT m12 = RectCenter(RectFromPoints(p[1].x, p[1].y, p[2].x, p[2].y));
    POINT m03 = RectCenter(RectFromPoints(p[0].x, p[0].y, p[3].x, p[3].y));
    v.geometry4 = m12.x - m03.x;
    v.geometry5 = loop ? p[1].y - (p[0].y + p[3].x - p[0].x) : m12.y - m03.y;
  }
  return v;
}

namespace {

int64_t pair_key(int32_t area, int32_t display) {
  return (static_cast<int64_t>(area) << 32) | static_cast<uint32_t>(display);
}

struct SubjectBuild {
  HWND window = nullptr;
  intptr_t vm = 0;
  DictBuildReport* report = nullptr;
  const std::unordered_map<int32_t, EntityRecord*>* entities = nullptr;
  const DictStagingTable* displays = nullptr;
  const DictStagingTable* placements = nullptr;
  const DictStagingTable* options = nullptr;
  std::unordered_map<int64_t, std::vector<const DictStagingRow*>> placed_in, options_of;
  std::set<int16_t> with_lines;  // the displays given relationship lines
};

// The owner record of a row: name, author and definition from the columns given, the two
// dates after the author.
OwnerInfo owner_from(const DictStagingTable* t, const DictStagingRow& row, int name, int def,
                     int author) {
  OwnerInfo info{};
  std::snprintf(info.name, sizeof info.name, "%s", t->text(row, name).c_str());
  std::snprintf(info.author, sizeof info.author, "%s", t->text(row, author).c_str());
  const char* text = DictBuildText(t->number(row, def));
  info.definition = text ? kvostr_dup(text) : nullptr;
  info.created = t->number(row, author + 1);
  info.modified = t->number(row, author + 2);
  return info;
}

// One KVO_DVO row of a display: an entity goes to its stored box (a member of the area
// first, unless the area is the main one, which holds every entity), a relationship's line
// to the display's record of it. A row of no known kind, or of a relationship the model
// does not hold, is skipped and told.
void DictDisplayObjectFromRow(SubjectBuild* b, intptr_t area, bool main, int16_t display,
                              const DictStagingRow& row, size_t ordinal) {
  const DictStagingTable* t = b->placements;
  int32_t kind = 0;
  if (t->text(row, 3).empty()) {  // an entity of a kind without a code
    b->report->notes.push_back(std::string(kDictTables[t->index].name) + " row " +
                               std::to_string(ordinal + 1) +
                               ": an object without a kind is passed over");
    return;
  }
  if (!DictCodeValue(t->text(row, 3).c_str(), &kind) ||
      (!SelKindIsBox(kind) && !DictIsRelKind(kind))) {
    DictBuildSkip(b->report, t, row, ordinal, 3, "an object of no known kind");
    return;
  }
  if (DictIsRelKind(kind)) {
    RelationshipRecord* r = RelFindById(b->window, t->number(row, 2));
    if (!r) {
      DictBuildSkip(b->report, t, row, ordinal, 2, "no relationship has this id");
      return;
    }
    if (r->kind != kind) return;  // not this relationship's line
    POINT label{};
    RelViewRec view = DictRelViewFromRow(t, row, r->parent && r->parent == r->child, &label);
    if (auto put = vm_slot<KvoVmPutRelView>(KVO_VM_PUT_REL_VIEW))
      put(b->vm, area, display, r, &view, 0);
    b->with_lines.insert(display);
    return;
  }
  auto it = b->entities->find(t->number(row, 2));
  if (it == b->entities->end()) return;  // an entity the image does not hold
  EntityRecord* e = it->second;
  RECT box{t->number(row, 5), t->number(row, 6), t->number(row, 7), t->number(row, 8)};
  if (!main)
    if (auto add = vm_slot<KvoVmAddEntity>(KVO_VM_ADD_ENTITY)) add(b->vm, area, e, &box, 1);
  e->display_membership = 1;
  int32_t member = 1;
  EntViewRec view{&box, &member};
  if (auto put = vm_slot<KvoVmPutEntityView>(KVO_VM_PUT_ENTITY_VIEW))
    put(b->vm, area, display, e, &view, 0);
}

// A stored display of the area: its options from its DIAG_OPT rows, the main area's first
// display updated in place, any other made; then its objects. The display's number, or 0.
int16_t DictStoredDisplayFromRow(SubjectBuild* b, intptr_t area, int32_t area_id,
                                 const DictStagingRow& row, bool main, int ordinal) {
  const DictStagingTable* t = b->displays;
  int32_t stored = t->number(row, 2);
  OwnerInfo info = owner_from(t, row, 3, 4, 5);
  DisplayOptions options = reset_options();
  auto found = b->options_of.find(pair_key(area_id, stored));
  if (found != b->options_of.end())
    for (const DictStagingRow* o : found->second) {
      const DisplayOptionField* f = find_field(b->options->text(*o, 0));
      if (f && !set_field(&options, *f, b->options->text(*o, 4)))
        b->report->notes.push_back(std::string("DIAG_OPT ") + f->code + " of display " + info.name +
                                   ": the text is cut to " + std::to_string(f->size - 1) +
                                   " characters");
    }
  int16_t display = 0;
  auto first = vm_slot<KvoVmFirstDisplay>(KVO_VM_FIRST_DISPLAY);
  auto set_info = vm_slot<KvoVmSetDisplayInfo>(KVO_VM_SET_DISPLAY_INFO);
  auto create = vm_slot<KvoVmCreateDisplay>(KVO_VM_CREATE_DISPLAY);
  if (main && ordinal == 1 && first && set_info && (display = first(b->vm, area)) != 0)
    set_info(b->vm, display, &info, &options);
  else if (create)
    display = create(b->vm, area, &info, &options, 0);
  kvoFreeOwnerInfo(&info);
  if (!display) return 0;
  auto rows = b->placed_in.find(pair_key(area_id, stored));
  if (rows != b->placed_in.end())
    for (const DictStagingRow* r : rows->second)
      DictDisplayObjectFromRow(b, area, main, display, *r,
                               static_cast<size_t>(r - b->placements->rows.data()));
  DictDisplayUdps(b->window, display, stored);
  return display;
}

void DictSubjectAreaFromRow(SubjectBuild* b, const DictStagingTable* t, const DictStagingRow& row) {
  int32_t area_id = t->number(row, 1);
  OwnerInfo info = owner_from(t, row, 2, 3, 4);
  const char* main_name = res_string(kMainAreaName);
  bool main = main_name && t->text(row, 2) == main_name;
  auto main_area = vm_slot<KvoVmMainArea>(KVO_VM_MAIN_AREA);
  auto create = vm_slot<KvoVmCreateArea>(KVO_VM_CREATE_AREA);
  auto set_info = vm_slot<KvoVmSetAreaInfo>(KVO_VM_SET_AREA_INFO);
  intptr_t area = 0;
  if (main && main_area) {
    area = main_area(b->vm, 1);
    if (area && set_info) set_info(b->vm, area, &info);
  } else if (create) {
    area = create(b->vm, &info, 0);
  }
  kvoFreeOwnerInfo(&info);
  if (!area) return;
  if (auto flags = vm_slot<KvoVmSetAreaFlags>(KVO_VM_SET_AREA_FLAGS))
    flags(area, static_cast<uint32_t>(t->number(row, 7)));
  if (auto activity = vm_slot<KvoVmSetAreaActivity>(kVmSetAreaActivitySlot))
    activity(area, t->number(row, 8));
  int ordinal = 0;
  if (b->displays)
    for (const DictStagingRow& d : b->displays->rows)
      if (b->displays->number(d, 1) == area_id)
        DictStoredDisplayFromRow(b, area, area_id, d, main, ++ordinal);
  DictSubjectAreaUdps(b->window, area, area_id);
}

const DictStagingTable* staging(uint32_t number) {
  int index = DictTableByNumber(number);
  return index < 0 ? nullptr : DictStaging(index);
}

}  // namespace

void DictBuildSubjectAreas(HWND window, DictBuildReport* report,
                           const std::unordered_map<int32_t, EntityRecord*>& entities) {
  const DictStagingTable* subjects = staging(kSubjectTable);
  if (!subjects || subjects->rows.empty()) {
    // An image without subject areas shows every entity.
    for (const auto& [id, e] : entities) e->display_membership = 1;
    return;
  }
  SubjectBuild b;
  b.window = window;
  b.vm = kvoGetViewMgr(window);
  b.report = report;
  b.entities = &entities;
  if (!b.vm) {
    for (const auto& [id, e] : entities) e->display_membership = 1;
    return;
  }
  // The main area is there before any other is made, so that no stored area takes its
  // place.
  if (auto main_area = vm_slot<KvoVmMainArea>(KVO_VM_MAIN_AREA); main_area && !main_area(b.vm, 1))
    ViewMgrCreateDefault(window);
  b.displays = staging(kDisplayTable);
  b.placements = staging(kPlacementTable);
  b.options = staging(kOptionTable);
  if (b.placements)
    for (const DictStagingRow& row : b.placements->rows) {
      int32_t area = b.placements->number(row, 0);
      if (area != 0) b.placed_in[pair_key(area, b.placements->number(row, 1))].push_back(&row);
    }
  if (b.options)
    for (const DictStagingRow& row : b.options->rows) {
      int32_t area = b.options->number(row, 2);
      if (area != 0) b.options_of[pair_key(area, b.options->number(row, 3))].push_back(&row);
    }
  for (const DictStagingRow& row : subjects->rows) DictSubjectAreaFromRow(&b, subjects, row);
  // The window shows the main area's first display at its stored boxes and lines; the options are
  // the diagram's own, read with it, and the boxes are kept as stored.
  auto main_area = vm_slot<KvoVmMainArea>(KVO_VM_MAIN_AREA);
  auto set_current = vm_slot<KvoVmSetCurrentArea>(KVO_VM_SET_CURRENT_AREA);
  auto first = vm_slot<KvoVmFirstDisplay>(KVO_VM_FIRST_DISPLAY);
  intptr_t main = main_area ? main_area(b.vm, 1) : 0;
  if (!main || !first) return;
  if (set_current) set_current(b.vm, main, 0);
  if (int16_t display = first(b.vm, main)) {
    kvoGetAllEntViews(window, b.vm, main, display);
    // An image whose displays keep no lines leaves the diagram's own.
    if (b.with_lines.count(display)) kvoGetAllRelViews(window, b.vm, main, display);
  }
}
