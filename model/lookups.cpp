// Lookups over the entity and relationship lists.
#include "model/lookups.h"

#include <algorithm>
#include <cstring>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "kelvo/diagram_state.h"
#include "kelvo/render.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/entity_lists.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "model/relationship_record.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

EntityRecord* DiagramFirstEntity(HWND window) {
  EntityRecord* root = DiagramEntityRoot(window);
  return root ? root->next : nullptr;
}

std::vector<EntityRecord*> DiagramNamedEntitiesByName(HWND window) {
  std::vector<EntityRecord*> tables;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (EntGetName(e)) tables.push_back(e);
  std::sort(tables.begin(), tables.end(), [](const EntityRecord* a, const EntityRecord* b) {
    return std::strcmp(EntGetName(a), EntGetName(b)) < 0;
  });
  return tables;
}

RelationshipRecord* DiagramFirstRel(HWND window) {
  RelationshipRecord* root = DiagramRelRoot(window);
  return root ? root->next : nullptr;
}

namespace {

// The tests of the lookups by name, asked by the name index of the entities it holds
// under the name.
bool named_not_auxiliary(const EntityRecord* e, const char* text, const void*) {
  return !(e->flags & ENTF_AUXILIARY) && text_equal_nocase(EntGetName(e), text);
}

bool named_exactly_but(const EntityRecord* e, const char* name, const void* except_id) {
  return e->name_text && e->id != *static_cast<const int*>(except_id) &&
         text_equal(EntGetName(e), name);
}

// The tests of the lookups by table name, asked by the table-name index of the entities
// it holds under the name: the name itself, and for modes 6 and 7 the owner too (an entity
// without an owner, or a lookup without one, takes any).
bool table_named(const EntityRecord* e, const char* text, const void*) {
  hstring name = TableGetName(e);
  bool match = text_equal_nocase(name, text);
  mem_free(name);
  return match;
}

bool table_named_with_owner(const EntityRecord* e, const char* text, const void* owner) {
  auto wanted = static_cast<const char*>(owner);
  return table_named(e, text, nullptr) &&
         !(wanted && e->owner && !text_equal_nocase(wanted, e->owner));
}

}  // namespace

EntityRecord* find_entity_by_id(HWND window, int id, int mode, const char* text,
                                const char* owner) {
  // Every other mode compares the id.
  if (mode < 1 || mode > 7) return ModelIndexEntityById(window, id);
  if (mode == 5) return ModelIndexFirstNamed(window, text, &named_not_auxiliary, nullptr);
  // The templates name tables by their table names, once for each object they expand.
  if (mode == 3) return ModelIndexFirstTableNamed(window, text, &table_named, nullptr);
  if (mode == 6 || mode == 7)
    return ModelIndexFirstTableNamed(window, text, &table_named_with_owner, owner);
  // The catalogue id, the database name and the repository id are written only as a model
  // file is read, and nothing in the library looks them up object by object: these modes
  // walk the list.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    switch (mode) {
      case 1:
        if (e->catalogue_id == id) return e;
        break;
      case 2:
        if (text_equal_nocase(e->db_name, text) && text_equal_nocase(e->owner, owner)) return e;
        break;
      default:  // 4
        if ((e->repository_id ? e->repository_id : e->repository_id2) == id) return e;
        break;
    }
  }
  return nullptr;
}

EntityRecord* EntFindByName(HWND window, const char* name, int except_id) {
  if (!name) return nullptr;
  return ModelIndexFirstNamed(window, name, &named_exactly_but, &except_id);
}

EntityRecord* EntFindPrev(HWND window, const EntityRecord* entity) {
  return ModelIndexEntityPrev(window, entity);
}

// The highest ids are found by walking: they are asked once a model is made, read or
// emptied, where a reader may have linked records by hand that no index knows yet.
int EntMaxId(HWND window) {
  int highest = 0;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (e->id > highest) highest = e->id;
  return highest;
}

RelationshipRecord* RelFindById(HWND window, int id) { return ModelIndexRelById(window, id); }

RelationshipRecord* RelFindPrev(HWND window, const RelationshipRecord* rel) {
  return ModelIndexRelPrev(window, rel);
}

RelationshipRecord* RelLast(HWND window) {
  RelationshipRecord* r = DiagramRelRoot(window);
  while (r && r->next) r = r->next;
  return r;
}

int RelMaxId(HWND window) {
  int highest = -1;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
    if (r->id > highest) highest = r->id;
  return highest;
}

RelationshipRecord* RelListFindById(const RelListHeader* list, int id) {
  if (!list) return nullptr;
  for (RelListNode* node = list->first; node; node = node->next)
    if (node->rel && node->rel->id == id) return node->rel;
  return nullptr;
}

EntityRecord* EntFindAtPoint(HWND window, int x, int y) {
  return ModelIndexEntityAtPoint(window, x, y);
}

bool RelHitTestSegment(int x, int y, int x1, int y1, int x2, int y2, HWND, int width) {
  int half = width / 2;
  int left = (x1 < x2 ? x1 : x2) - half;
  int right = (x1 < x2 ? x2 : x1) + half;
  int top = (y1 < y2 ? y1 : y2) - half;
  int bottom = (y1 < y2 ? y2 : y1) + half;
  return x >= left && x <= right && y >= top && y <= bottom;
}

void DiagramSelectEntitiesInRect(HWND window, HDC, const RECT* rect) {
  if (!rect) return;
  // The handles are drawn by the drawing module; the selection list itself is kept here.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (e->flags & ENTF_HIDDEN) continue;
    if (e->box.left >= rect->left && e->box.top >= rect->top && e->box.right <= rect->right &&
        e->box.bottom <= rect->bottom)
      SelListToggle(window, e, e->kind, 0, 0, 1);
  }
}

namespace {

void unite(RECT* into, const RECT& r) {
  if (r.left < into->left) into->left = r.left;
  if (r.top < into->top) into->top = r.top;
  if (r.right > into->right) into->right = r.right;
  if (r.bottom > into->bottom) into->bottom = r.bottom;
}

bool is_empty_rect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A text rectangle counts only when it has an area, as rectangle union ignores empty ones.
void unite_text(RECT* into, const RECT& text, const RECT& box) {
  if (is_empty_rect(text)) return;
  RECT moved{text.left + box.left, text.top + box.top, text.right + box.left,
             text.bottom + box.top};
  unite(into, moved);
}

bool proper_rect(const RECT& r) {
  return r.left >= 0 && r.top >= 0 && r.right >= r.left && r.bottom >= r.top;
}

bool rect_inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void unite_label(RECT* into, const RECT& label) {
  if (!is_empty_rect(label)) unite(into, label);
}

}  // namespace

int FindDiagramExtent(HWND window, HDC dc, RECT* out) {
  if (!out) return 0;
  // The extent is that of the boxes and labels as they are drawn now: a box renamed or
  // given attributes since the last update has not been sized yet.
  HDC use = dc ? dc : (window ? GetDC(window) : nullptr);
  if (use) {
    UpdateDiagram(window, use, 1);
    if (!dc) ReleaseDC(window, use);
  }
  return DiagramExtentAsComputed(window, out);
}

int DiagramExtentAsComputed(HWND window, RECT* out) {
  if (!out) return 0;
  RECT result{0, 0, 1, 1};
  bool first = true;
  bool detailed = KelvoGetDisplayLevel(window) != 0;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (e->flags & ENTF_HIDDEN) continue;
    RECT r = e->box;
    for (int i = 0; i < 4; ++i)
      if (i < 2 || detailed) unite_text(&r, e->text_rects[i], e->box);
    if (first) {
      result = r;
      first = false;
    } else {
      unite(&result, r);
    }
  }
  bool show_ri = KelvoIsShowingRefIntegrity(window) != 0;
  bool show_phrases = KelvoIsShowingRelationshipName(window) != 0;
  bool show_card = KelvoIsShowingCardinality(window) != 0;
  for (RelationshipRecord* rel = DiagramFirstRel(window); rel; rel = rel->next) {
    if (rel->flags & RELF_HIDDEN) continue;
    if (!proper_rect(rel->line_box)) {
      // The line geometry lives with the drawing module; the stored route points stand in.
      RECT line{rel->route_points[0].x, rel->route_points[0].y, rel->route_points[0].x,
                rel->route_points[0].y};
      for (int i = 1; i < 5; ++i) {
        const POINT& p = rel->route_points[i];
        if (p.x == 0 && p.y == 0) continue;
        unite(&line, RECT{p.x, p.y, p.x, p.y});
      }
      line.bottom += 4;
      unite_label(&line, rel->card_label);
      unite_label(&line, rel->ri_labels[0]);
      unite_label(&line, rel->ri_labels[1]);
      RelLayoutUnfix(rel);  // the line box the layout computes
      rel->line_box = line;
    }
    RECT r = rel->line_box;
    if (show_ri) {
      unite_label(&r, rel->ri_labels[0]);
      unite_label(&r, rel->ri_labels[1]);
    }
    if (show_phrases) {
      if (!rect_inside(rel->phrase_label, rel->line_box)) {
        RelLayoutUnfix(rel);  // a label the layout places
        rel->phrase_label = rel->second_label;
      }
      POINT& anchor = rel->label_points[0];
      const POINT& a = rel->label_points[1];
      const POINT& b = rel->label_points[2];
      bool in_x = anchor.x >= (a.x < b.x ? a.x : b.x) && anchor.x <= (a.x < b.x ? b.x : a.x);
      bool in_y = anchor.y >= (a.y < b.y ? a.y : b.y) && anchor.y <= (a.y < b.y ? b.y : a.y);
      if (!in_x || !in_y) anchor = POINT{0, 0};
      unite_label(&r, rel->phrase_label);
    }
    if (show_card) unite_label(&r, rel->card_label);
    unite(&result, r);
  }
  *out = result;
  return 1;
}

EntityRecord* kvoFindEntityByID(HWND window, int id, const char* name, const char* owner) {
  return find_entity_by_id(window, id, 6, name, owner);
}

// ---- The go-to-entity dialog ----

namespace {

enum : int {
  kIdOk = 412,
  kIdCancel = 2,
  kIdClose = 2002,
  kIdCombo = 1503,
  kIdEditAfter = 1505,
  kIdLabel = 1506,
  kIdLevelSwitch = 1507,
};

// The level the dialog lists; one go-to dialog is open at a time.
bool g_goto_physical = false;

void reset_goto_state() { g_goto_physical = false; }
const KvoResetRegistrar kReset(&reset_goto_state);

void goto_fill(HWND dialog) {
  HWND diagram = kvo_current_window();
  int first = g_goto_physical ? 2574 : 2577;
  SetDlgItemText(dialog, kIdLabel, res_string(first));
  SetDlgItemText(dialog, kIdLevelSwitch, res_string(first + 1));
  SetWindowText(dialog, res_string(first + 2));
  intptr_t display = GetWindowProp(diagram, WP_DISPLAY_BITS);
  intptr_t prefs = GetWindowProp(diagram, WP_PREFS);
  bool physical_shown = GetWindowProp(diagram, WP_PHYSICAL_LEVEL) != 0;
  int include_not_generated = !(physical_shown && (display & 0x8000));
  int show_owner = physical_shown && (prefs & 0x20000);
  int compare_user = physical_shown && (prefs & 0x40000);
  EntityListFillDlgWindow(dialog, kIdCombo, nullptr, g_goto_physical ? 1 : 2, 1, 0, 1, 1, nullptr,
                          nullptr, include_not_generated, show_owner, compare_user, 0);
}

// The selected entry, else the entry whose text is exactly the typed text.
EntityRecord* goto_chosen(HWND dialog) {
  HWND combo = GetDlgItem(dialog, kIdCombo);
  LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) {
    char typed[512] = {};
    GetDlgItemText(dialog, kIdCombo, typed, static_cast<int>(sizeof typed));
    LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count && index < 0; ++i) {
      LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      if (length < 0 || length >= static_cast<LRESULT>(sizeof typed)) continue;
      char text[512] = {};
      SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      if (std::strcmp(text, typed) == 0) index = i;
    }
  }
  if (index < 0) return nullptr;
  return reinterpret_cast<EntityRecord*>(
      SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Returns false when the dialog stays open.
bool goto_accept(HWND dialog) {
  EntityRecord* entity = goto_chosen(dialog);
  bool edit = IsDlgButtonChecked(dialog, kIdEditAfter) != 0;
  if (!entity) return true;
  HWND diagram = kvo_current_window();
  if (entity->flags & ENTF_HIDDEN) {
    if (!edit) {
      const char* caption = res_string(3004);
      KelvoMessageBox(dialog, res_string(29), caption ? caption : "Kelvo", 0);
      return false;
    }
    DiagramSelectObject(diagram, entity, entity->kind);
  } else {
    DiagramGoToBox(entity, 1);
  }
  // The object editors are opened by the editor module, which is not built yet; the entity
  // stays selected for the user to open it.
  return true;
}

}  // namespace

INT_PTR GoToEntityDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_goto_physical = GetWindowProp(kvo_current_window(), WP_PHYSICAL_LEVEL) != 0;
      goto_fill(dialog);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      int code = HIWORD(wparam);
      if (id == kIdLevelSwitch) {
        g_goto_physical = !g_goto_physical;
        goto_fill(dialog);
        return TRUE;
      }
      if (id == kIdOk || (id == kIdCombo && code == CBN_DBLCLK)) {
        if (goto_accept(dialog)) EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == kIdCancel || id == kIdClose) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}
