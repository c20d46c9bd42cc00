// Creating entity records.
#include "model/entity_record.h"

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/att_name_check.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_lists.h"
#include "model/id_counters.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "model/relationship_record.h"
#include "model/text_params.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

struct RequestedPosition {
  LONG x;
  LONG y;
  bool set;
};
RequestedPosition g_requested = {0, 0, false};

void reset_requested() { g_requested = {0, 0, false}; }
const KvoResetRegistrar kReset(&reset_requested);

void move_box_to(EntityRecord* entity, LONG x, LONG y) {
  LONG width = entity->box.right - entity->box.left;
  LONG height = entity->box.bottom - entity->box.top;
  entity->box.left = x;
  entity->box.top = y;
  entity->box.right = x + width;
  entity->box.bottom = y + height;
  ModelIndexEntityBoxChanged(entity);
}

// The name a new entity is given, written into text, which has room for any name the
// format makes: the tables' and views' names are their prefix and id, written without a
// formatted print (which costs more than the rest of the naming), as "%ld" writes the id.
constexpr size_t kDefaultNameRoom = 512;
const char* default_name(const EntityRecord* entity, char (&text)[kDefaultNameRoom]) {
  auto numbered = [&](const char* prefix) -> const char* {
    if (!text_with_number_in(text, kDefaultNameRoom, prefix, static_cast<long>(entity->id)))
      text[0] = '\0';
    return text;
  };
  switch (entity->kind) {
    case ENT_INDEPENDENT:
    case ENT_DEPENDENT:
      return numbered("E/");
    case ENT_VIEW:
      return numbered("V/");
    case ENT_TEXT_BLOCK:
      return "*";
    default:
      if (EntTypeIsSubtypeSymbol(entity->kind)) return "";
      break;
  }
  const char* format = res_string(8193);
  if (!format) return numbered("");
  std::snprintf(text, kDefaultNameRoom, format, static_cast<long>(entity->id));
  return text;
}

void free_entity_shell(EntityRecord* entity) {
  if (!entity) return;
  mem_free(entity->parent_rels);
  mem_free(entity->child_rels);
  EntFreeAttList(entity);
  mem_free(entity);
}

}  // namespace

bool EntTypeIsSubtypeSymbol(int32_t kind) {
  return kind == ENT_SUBTYPE_COMPLETE || kind == ENT_SUBTYPE_INCOMPLETE ||
         kind == ENT_SUBTYPE_COMPLETE_2 || kind == ENT_SUBTYPE_INCOMPLETE_2;
}

int32_t EntIsRealEntity(const EntityRecord* entity) {
  if (!entity || EntTypeIsSubtypeSymbol(entity->kind) || entity->kind == ENT_TEXT_BLOCK) return 0;
  if (entity->flags & ENTF_AUXILIARY) return 0;
  return entity->kind;
}

int32_t EntIsReal(const EntityRecord* entity) { return EntIsRealEntity(entity); }

EntityRecord* EntityRecordNew(void) {
  // The record and the blocks made with it (its relationship-list and attribute-list
  // headers, its text parameters) lie among the other entity records, so that the walks
  // that step from entity to entity read few pages.
  MemZoneScope zone(MEM_ZONE_ENTITIES);
  auto* entity = static_cast<EntityRecord*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(EntityRecord)));
  if (entity) {
    entity->parent_rels = RelListHeaderNew();
    entity->child_rels = RelListHeaderNew();
    if (entity->parent_rels && entity->child_rels && EntCreateAttList(entity, true)) return entity;
  }
  free_entity_shell(entity);
  KelvoOutOfMemory(-1, "EntityRecordNew");
  return nullptr;
}

int DiagramEntityRootCreate(HWND window) {
  auto* root = static_cast<EntityRecord*>(mem_alloc_zone(MEM_ZONE_ENTITIES, sizeof(EntityRecord)));
  if (!root) return -1;
  root->id = 0;
  SetWindowProp(window, WP_ENTITY_ROOT, reinterpret_cast<intptr_t>(root));
  ModelSyncEntityIdCounter(window);
  return 1;
}

// The default grid: columns of ten slots, 400 units apart downwards and 800 apart to the
// right, the first at (200, 100). Boxes placed together keep at least the gap between them.
constexpr LONG kSlotWidth = 800, kSlotHeight = 400, kSlotLeft = 200, kSlotTop = 100;
constexpr LONG kPlacementGap = 60;

void EntSetRequestedPosition(LONG x, LONG y) { g_requested = {x, y, true}; }

void EntClearRequestedPosition(void) { g_requested.set = false; }

void EntPlaceAtDefaultPosition(HWND window, EntityRecord* entity) {
  if (!entity) return;
  LONG x, y;
  if (g_requested.set) {
    x = g_requested.x < 0 ? 200 : g_requested.x;
    y = g_requested.y < 0 ? 100 : g_requested.y;
    SIZE extent;
    if (DiagramLogicalExtent(window, &extent)) {
      if (x >= extent.cx) x = extent.cx - 200;
      if (y >= extent.cy) y = extent.cy - 100;
    }
  } else {
    auto n = static_cast<LONG>(GetWindowProp(window, WP_DEFAULT_PLACED));
    x = (n / 10) * kSlotWidth + kSlotLeft;
    y = (n % 10) * kSlotHeight + kSlotTop;
    SetWindowProp(window, WP_DEFAULT_PLACED, n + 1);
  }
  move_box_to(entity, x, y);
}

void EntListPlaceAtDefaultPositions(HWND window, UdsTable* list, int32_t kept_flags) {
  if (!window || !list) return;
  std::vector<EntityRecord*> placed;
  std::unordered_set<EntityRecord*> seen;
  for (int i = 0; i < EntListNumEnts(list); ++i) {
    EntityRecord* e = EntListGetEnt(list, i);
    if (e && !(kept_flags && EntGetFlag(e, kept_flags)) && seen.insert(e).second)
      placed.push_back(e);
  }
  if (placed.empty()) return;
  // The entities took their slots when they were created, one each and in turn; they take
  // them again now that their boxes have their sizes.
  auto taken = static_cast<LONG>(GetWindowProp(window, WP_DEFAULT_PLACED));
  auto count = static_cast<LONG>(placed.size());
  LONG first = taken >= count ? taken - count : 0;
  if (first + count > taken) SetWindowProp(window, WP_DEFAULT_PLACED, first + count);
  HDC dc = GetDC(window);
  LONG column = -1, column_left = 0, column_right = 0, next_top = 0, previous_right = 0;
  for (LONG i = 0; i < count; ++i) {
    EntityRecord* e = placed[static_cast<size_t>(i)];
    EntRecalcSizeWithDC(e, window, dc);
    LONG slot = first + i;
    LONG x = (slot / 10) * kSlotWidth + kSlotLeft, y = (slot % 10) * kSlotHeight + kSlotTop;
    if (slot / 10 != column) {
      // A column starts at its slot, or clear of the widest box of the column before it.
      column = slot / 10;
      previous_right = column_right;
      column_left =
          i > 0 && previous_right + kPlacementGap > x ? previous_right + kPlacementGap : x;
      column_right = column_left;
      next_top = 0;
    }
    if (next_top > y) y = next_top;  // below a box too tall for the slot above
    move_box_to(e, column_left, y);
    next_top = e->box.bottom + kPlacementGap;
    if (e->box.right > column_right) column_right = e->box.right;
  }
  // The relationships are laid out once both their ends stand where they will stay.
  for (EntityRecord* e : placed) EntRecalcSizeWithDC(e, window, dc);
  if (dc) ReleaseDC(window, dc);
}

EntityRecord* EntCreate(HWND window, int32_t kind, bool with_templates, bool set_physical_name,
                        bool size_box) {
  EntityRecord* entity = EntityRecordNew();
  if (!entity) return nullptr;
  EntityRecord* root = DiagramEntityRoot(window);
  EntPlaceAtDefaultPosition(window, entity);
  entity->display_membership = 1;
  // Asked for, the table receives the diagram's templates marked for every new table.
  if (with_templates) EntAttachDefaultTemplates(entity);
  entity->id = ModelNextEntityId(window);
  entity->kind = kind;
  if (kind == ENT_TEXT_BLOCK) {
    TextParamsInitForKind(entity->def_text, ENT_TEXT_BLOCK);
    if (entity->def_text) {
      mem_free(entity->def_text->string);
      entity->def_text->string = nullptr;
    }
  }
  TextParamsInitForKind(entity->name_text, kind);
  if (root) {
    entity->next = root->next;
    root->next = entity;
    ModelIndexEntityLinked(window, root, entity);
  }
  ModelSyncEntityIdCounterAfterCreate(window);
  char name[kDefaultNameRoom];
  EntSetNameChecked(entity, default_name(entity, name), set_physical_name);
  entity->change |= ENTC_KEYS | ENTC_ATTS;
  if (!EntTypeIsSubtypeSymbol(kind)) {
    if (size_box)
      EntRecalcBox(window, nullptr, entity);
    else
      entity->flags |= ENTF_GEOMETRY;  // as sized: the caller's box stands
  }
  ModelIndexesStepCheck(window);
  return entity;
}

EntityRecord* EntCreateBetween(HWND window, int32_t kind, const RECT& a, const RECT& b) {
  EntityRecord* entity = EntCreate(window, kind, false, false);
  if (!entity) return nullptr;
  POINT corner = RectCenterBetween(a, b);
  move_box_to(entity, corner.x, corner.y);
  return entity;
}

hstring EntSetNameChecked(EntityRecord* entity, const char* name, bool always_set_physical) {
  if (!entity) return nullptr;
  hstring checked = AttMakeUniqueName(name, entity->id, entity->kind, false, nullptr);
  if (!checked) {
    std::string text = res_string(2201) ? res_string(2201) : "";
    text += name ? name : "";
    KelvoMessageBox(kvo_current_window(), text.c_str(), "Kelvo", MB_ICONEXCLAMATION);
    return nullptr;
  }
  EntSetName(entity, checked);
  HWND current = kvo_current_window();
  bool physical = GetWindowProp(current, WP_PHYSICAL_LEVEL) != 0;
  if (always_set_physical || !physical) {
    hstring shown =
        physical ? TableGetNameForDBMS(entity, ModelCurrentDbms()) : kvostr_dup(checked);
    kvostr_set_new_string(&entity->display_name, shown);
  }
  ModelIndexesStepCheck(current);
  return EntGetName(entity) ? entity->name_text->string : nullptr;
}
