// The edit commands of a diagram window: deleting the selection with its prompts, creating
// the object of the current tool, redrawing, dissolving a many-to-many relationship, and
// merging or splitting the sibling subtype symbols of the supertypes.
#include "diagram/edit_commands.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "companions/resources/resources.h"
#include "diagram/attribute_moves.h"
#include "diagram/selection.h"
#include "diagram/tools.h"
#include "diagram/view_manager_state.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/clipboard.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/reset.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model/model_records.h"
#include "model/rel_rules.h"
#include "model/relationship_record.h"
#include "model/text_params.h"
#include "render/display_flags.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

// Window property slots read here by number. The two box slots hold EntityRecord pointers stored
// as integers, so they must be cleared when their record is deleted. The other two are flags that
// the code below tests or clears but does not set.
enum : int {
  kPropParentBox = 16,
  kPropChildBox = 18,
  kPropButtonDown = 44,
  kPropFirstClickMade = 34,
};

// With 0, relationship and attribute deletes go ahead unasked, while a box delete still opens its
// dialog, with an empty text, because the check box and the radio choice are read from there.
int g_confirm_deletes = 1;
// 16 bits wide because a local copy of it is handed to the extended prompt as its check_state.
int16_t g_copy_before_delete = 0;
int g_insert_command = 0;
struct Placement {
  LONG x, y;
  bool set;
};
// x and y count only while set is true. Otherwise create_box leaves a new box at the corner
// EntCreate gave it.
Placement g_placement{0, 0, false};

// Puts the file-level state back to the values of its initialisers, so a change to one of those
// has to be made here as well.
void reset_edit_state() {
  g_confirm_deletes = 1;
  g_copy_before_delete = 0;
  g_insert_command = 0;
  g_placement = Placement{0, 0, false};
}
// Nothing refers to this object by name. Its constructor does the registering during static
// initialisation, so it has to stay at namespace scope.
const KvoResetRegistrar kEditStateReset(&reset_edit_state);

// A missing string becomes "" because the callers build std::string values from the result, which
// must not be done from a null pointer.
const char* text_of(int id) {
  const char* t = res_string(id);
  return t ? t : "";
}

bool is_box_kind(int32_t kind) { return SelKindIsBox(kind); }
// The four subtype symbol kinds, the same ones CreateToolObject passes to create_subtype.
bool is_symbol_kind(int32_t kind) { return kind == 3 || kind == 8 || kind == 18 || kind == 19; }
// The relationship kinds, the same five that CreateToolObject passes to create_relationship.
bool is_rel_kind(int32_t kind) {
  return kind == 2 || kind == 4 || kind == 7 || kind == 9 || kind == 16;
}

bool physical_shown(HWND window) { return KelvoIsDisplayingPhysicalLevel(window) != 0; }

// Takes over ownership: the text is copied first and h is then freed, so the caller must not use h
// again. Null gives an empty string.
std::string take(hstring h) {
  std::string s = h ? h : "";
  kvoFreeMem(h);
  return s;
}

// The name a prompt shows: the table name at the physical level, else the entity name.
std::string shown_name(HWND window, const EntityRecord* e) {
  // A relationship end may be missing; the prompt is then built with an empty name in its place.
  if (!e) return "";
  if (physical_shown(window)) return take(TableGetNameForDBMS(e, KelvoGetDBMS(window)));
  return EntGetName(e) ? EntGetName(e) : "";
}

int ask(HWND window, const std::string& text, UINT style) {
  return KelvoMessageBox(window, text.c_str(), "Kelvo", static_cast<uint16_t>(style));
}

// The extended prompt; check_state non-null adds the copy-before-delete box. With
// from_model non-null it also offers the choice between deleting from the model (*from_model
// 1 after the answer) and removing from the subject area shown (0); offer_remove makes the
// second available and chosen.
int ask_ex(HWND window, const std::string& text, int16_t* check_state,
           int32_t* from_model = nullptr, bool offer_remove = false) {
  MsgBoxExParams params;
  KelvoMessageBoxExInit(&params);
  params.text = text.c_str();
  params.check_state = check_state;
  params.style = MB_YESNO | MB_ICONQUESTION;
  params.caption = "Kelvo";
  params.radio_result = from_model;
  // The two radio values run in opposite senses: 1 here preselects removal from the area, while 1
  // in *from_model after the answer means deletion from the model.
  params.radio_initial = offer_remove ? 1 : 0;
  return KelvoMessageBoxEx(window, &params);
}

// The subject areas of the view manager as a delete sees them: the main one, the one shown
// and the stored display of the main one. Without a view manager all are 0.
struct AreaChoice {
  intptr_t vm = 0, main = 0, shown = 0;
  int display = 0;
};

// Each view manager entry point is looked up and tested before it is called, so one that is absent
// leaves its field at 0.
AreaChoice area_choice(HWND window) {
  AreaChoice c;
  c.vm = kvoGetViewMgr(window);
  // main and shown then are both 0 and compare equal, so DeleteSelection does not take the window
  // for one that shows a secondary area.
  if (!c.vm) return c;
  if (auto main_area = vm_slot<KvoVmMainArea>(KVO_VM_MAIN_AREA)) c.main = main_area(c.vm, 1);
  if (auto current = vm_slot<KvoVmCurrentArea>(KVO_VM_CURRENT_AREA)) c.shown = current(c.vm);
  // Depends on c.main, so the main area has to be fetched before this.
  if (auto first = vm_slot<KvoVmFirstDisplay>(KVO_VM_FIRST_DISPLAY))
    c.display = first(c.vm, c.main);
  return c;
}

// Declared ahead because the area removal below uses it before its definition.
int collect_box(SelListNode* node, void* arg);

// Takes the boxes of the selection out of the subject area shown, leaving the model as it
// is; a box the main area's display does not hold is recorded there first, with its place.
void remove_selected_from_area(HWND window, const AreaChoice& c) {
  // The boxes are gathered before any is taken out, so the selection list is not being walked
  // while the view manager changes.
  std::vector<EntityRecord*> boxes;
  SelListForEach(window, &collect_box, &boxes);
  auto has = vm_slot<KvoVmDisplayHasEntity>(KVO_VM_DISPLAY_HAS_ENTITY);
  auto add = vm_slot<KvoVmAddEntity>(KVO_VM_ADD_ENTITY);
  auto remove = vm_slot<KvoVmRemoveEntity>(KVO_VM_REMOVE_ENTITY);
  for (EntityRecord* e : boxes) {
    // The add goes to the main area and the removal below to the area shown. Adding comes first,
    // while e->box still holds the place to be recorded.
    if (c.vm && has && add && has(c.vm, c.display, e) == 0) add(c.vm, c.main, e, &e->box, 1);
    // Cleared for each selected box, even when there is no view manager to call.
    e->display_membership = 0;
    if (c.vm && remove) remove(c.vm, c.shown, e);
  }
  kvoRefreshCurrentView(window);
}

// arg is the int counter. Boxes that EntIsRealEntity rejects are not counted, so they do not push
// DeleteConfirmText into its plural wording.
int count_real(SelListNode* node, void* arg) {
  auto* e = static_cast<EntityRecord*>(node->object);
  if (e && EntIsRealEntity(e)) ++*static_cast<int*>(arg);
  return 1;
}

// arg must point to a std::vector<EntityRecord*>. Each node object is taken as an entity without a
// check, so this suits a selection list that holds boxes.
int collect_box(SelListNode* node, void* arg) {
  if (node->object)
    static_cast<std::vector<EntityRecord*>*>(arg)->push_back(
        static_cast<EntityRecord*>(node->object));
  return 1;
}

// UpdateDiagram works on a borrowed DC, which must be released again. The invalidation comes after
// it and also runs when no DC could be had, so the window is still repainted, background included.
void redraw_all(HWND window, int flags) {
  HDC dc = GetDC(window);
  if (dc) {
    UpdateDiagram(window, dc, flags);
    ReleaseDC(window, dc);
  }
  InvalidateRect(window, nullptr, TRUE);
}

// Deletes the boxes of the selection list. An entity takes its relationships with it, and
// with them it may take another selected box (a subtype symbol left without links, the
// table of a many-to-many relationship): each box is looked up by the id it had before
// anything was deleted, and one that is gone is passed by.
void delete_selected_boxes(HWND window) {
  std::vector<EntityRecord*> boxes;
  SelListForEach(window, &collect_box, &boxes);
  // The ids are copied out now because a record may be gone by the time its turn comes, and
  // reading its id then would touch freed memory.
  std::vector<int32_t> ids;
  ids.reserve(boxes.size());
  for (EntityRecord* e : boxes) ids.push_back(e->id);
  // Emptied before the first delete so that the list does not keep pointers to records that are
  // about to go.
  SelListClear(window);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EntityRecord* still = ModelIndexEntityById(window, ids[i]);
    // Compares addresses without reading through boxes[i]. With boxes A (id 5) and B (id 9)
    // selected, if deleting A also removes B, the lookup of 9 no longer gives B and the entry is
    // skipped. A null lookup is skipped too, since collect_box stores no null pointers.
    if (still != boxes[i]) continue;
    EntityDelete(window, still, true);
  }
}

}  // namespace

// create_box reads the point but does not clear it, so the caller has to call again with set 0
// once the object is made. Otherwise the next box would land on the same spot.
void EditSetPlacementPoint(int32_t x, int32_t y, int set) {
  g_placement = Placement{x, y, set != 0};
}

int DeleteConfirmsGet(void) { return g_confirm_deletes; }
void DeleteConfirmsSet(int on) { g_confirm_deletes = on; }
int16_t DeleteCopyBeforeGet(void) { return g_copy_before_delete; }
void DeleteCopyBeforeSet(int16_t on) { g_copy_before_delete = on; }

// Works on the selection list of the current window as well as on object. The caller owns the
// result and frees it with kvoFreeMem, as DeleteSelection does.
char* DeleteConfirmText(int32_t kind, const void* object) {
  HWND window = kvo_current_window();
  std::string text;
  int real = 0;
  SelListForEach(window, &count_real, &real);
  const auto* e = static_cast<const EntityRecord*>(object);
  if (real >= 2) {
    // With several real entities selected, the kind and the name of the object are ignored and the
    // count is shown: three of them give text 2660, "3 " and text 2661.
    text = std::string(text_of(2660)) + std::to_string(real) + " " + text_of(2661);
  } else if (kind == 1 || kind == 6) {
    // A box can be an entity, a table or both. An entity Order with the table ORDERS gives "entity
    // Order", the joining text 3110 and then "table ORDERS"; a box with one side gets that half
    // without the joining text.
    text = text_of(2662);
    bool logical = EntityIsLogical(e), physical = TableIsPhysical(e);
    if (logical) {
      text += "entity ";
      text += EntGetName(e) ? EntGetName(e) : "";
      if (physical) text += text_of(3110);
    }
    if (physical) text += "table " + take(TableGetNameForDBMS(e, KelvoGetDBMS(window)));
  } else if (is_symbol_kind(kind)) {
    text = std::string(text_of(2658)) + " " + text_of(2663) + " " +
           (EntGetName(e) ? EntGetName(e) : "");
  } else if (kind == 5) {
    text = text_of(2664);
  } else if (kind == 17) {
    text = std::string(text_of(3109)) + take(TableGetNameForDBMS(e, KelvoGetDBMS(window)));
  }
  // Appended for every kind, so a kind without a branch above yields just "?".
  text += "?";
  return kvostr_dup(text.c_str());
}

int SubtypeDeletePrompt(const RelationshipRecord* rel) {
  HWND window = kvo_current_window();
  std::string text = text_of(2658);
  // The parent is named only when it is a subtype symbol. For a direct link from an ordinary box
  // the question mentions the child alone.
  if (rel->parent && is_symbol_kind(rel->parent->kind)) {
    text += EntGetName(rel->parent) ? EntGetName(rel->parent) : "";
    text += text_of(2659);
  }
  text += shown_name(window, rel->child) + "?";
  return ask(window, text, MB_YESNO | MB_ICONEXCLAMATION);
}

// The kind picks one of three branches: boxes, relationships, or -1 for the marked attributes of
// the selected entity. A refused prompt clears the deletion guard, leaves the selection as it was
// and returns -1. All other paths, a kind without a branch included, run on to the shared steps at
// the end.
int DeleteSelection(HWND window) {
  auto kind = static_cast<int32_t>(GetWindowProp(window, WP_SELECTED_KIND));
  void* object = reinterpret_cast<void*>(GetWindowProp(window, WP_SELECTED_OBJECT));
  if (!kind || !object) return -1;
  // The object may be the box a connection tool took with its first click. That half-made
  // connection is forgotten, since the slot would otherwise point at a deleted record.
  if (GetWindowProp(window, kPropFirstClickMade) &&
      reinterpret_cast<void*>(GetWindowProp(window, kPropParentBox)) == object) {
    SetWindowProp(window, kPropFirstClickMade, 0);
    SetWindowProp(window, kPropParentBox, 0);
  }
  // The guard names the object for as long as the deletion runs. Each return below this line has
  // to set it back to 0 first.
  SetWindowProp(window, WP_DELETION_GUARD, reinterpret_cast<intptr_t>(object));
  if (is_box_kind(kind)) {
    char* made = g_confirm_deletes ? DeleteConfirmText(kind, object) : nullptr;
    // Copied so that the heap string can be freed before the prompt opens.
    std::string text = made ? made : "";
    kvoFreeMem(made);
    // In the main subject area (and without a filtered list) a box is deleted from the
    // model; in another area it is taken out of that area unless the user asks otherwise.
    const bool symbol = is_symbol_kind(kind);
    AreaChoice areas = area_choice(window);
    // Without a view manager both areas are 0, and state 93 alone decides.
    const bool offer_remove = areas.main != areas.shown || kvoGetDiagramState(window, 93, 0) != 0;
    // The prompt writes to this local. A symbol's prompt has no check box, so the stored switch is
    // left alone for symbols.
    int16_t copy = g_copy_before_delete;
    int32_t from_model = 1;
    int answer = symbol ? ask_ex(window, text, nullptr)
                        : ask_ex(window, text, &copy, &from_model, offer_remove);
    // Stored before the answer is looked at, so the check box is remembered even when the user
    // declines.
    if (!symbol) g_copy_before_delete = copy;
    if (answer != IDYES) {
      SetWindowProp(window, WP_DELETION_GUARD, 0);
      return -1;
    }
    if (symbol || from_model) {
      // The copy reads the selection, which delete_selected_boxes clears at its start, so it has
      // to come first.
      if (!symbol && g_copy_before_delete) ClipCopySelection(window, 1);
      HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
      delete_selected_boxes(window);
      SetCursor(old);
    } else {
      HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
      remove_selected_from_area(window, areas);
      SetCursor(old);
    }
  } else if (is_rel_kind(kind)) {
    auto* rel = static_cast<RelationshipRecord*>(object);
    if (g_confirm_deletes) {
      int answer;
      // Three prompts: a subtype link names its ends through SubtypeDeletePrompt, a logical
      // relationship shows its phrase with parent and child, and one flagged RELF_NOT_LOGICAL gets
      // the fixed text 3141.
      if (kind == REL_SUBTYPE) {
        answer = SubtypeDeletePrompt(rel);
      } else if (!(rel->flags & RELF_NOT_LOGICAL)) {
        std::string text = text_of(2666);
        // Both the phrase record and its string may be null; the phrase is then left out of the
        // question.
        text += rel->phrase && rel->phrase->string ? rel->phrase->string : "";
        text += text_of(2667) + shown_name(window, rel->parent) + text_of(2668) +
                shown_name(window, rel->child) + "?";
        answer = ask_ex(window, text, nullptr);
      } else {
        answer = ask(window, text_of(3141), MB_YESNO | MB_ICONEXCLAMATION);
      }
      if (answer != IDYES) {
        SetWindowProp(window, WP_DELETION_GUARD, 0);
        return -1;
      }
    }
    RelationshipDelete(window, rel, true);
  } else if (kind == -1) {
    // For kind -1 the selected object is the entity that holds the attributes. Which attributes go
    // is decided by their marks.
    auto* e = static_cast<EntityRecord*>(object);
    // A view's columns are its own, though the table they show owns their names: marked
    // ones go as the owned attributes of a table do.
    std::vector<AttributeRecord*> view_columns;
    if (e->kind == ENT_VIEW)
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if (AttIsMarked(a) && a->key_kind == KEY_VIEW_COLUMN) view_columns.push_back(a);
    // With nothing marked there is no prompt and no deletion.
    if (EntHasMarkedOwnedAtt(e) || !view_columns.empty()) {
      if (g_confirm_deletes && ask(window, text_of(physical_shown(window) ? 3183 : 2665),
                                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
        SetWindowProp(window, WP_DELETION_GUARD, 0);
        return -1;
      }
      // The columns were collected beforehand, because unlinking and deleting while following
      // a->next would lose the way through the list.
      for (AttributeRecord* a : view_columns) {
        // The complement is computed as an int, hence the cast back to 16 bits. The mark comes off
        // before the column is unlinked.
        a->flags &= static_cast<uint16_t>(~ATTF_MARKED);
        // The column is deleted only after it has left the entity's list, so the list does not
        // keep a pointer to a freed record.
        if (EntUnlinkAtt(e, a)) AttDelete(e, a);
      }
      EntDeleteMarkedAtts(e);
    }
  }
  // Shared end of the branches that were not refused. The selection list and both selection
  // properties are emptied because they may still point at what was deleted.
  SetWindowProp(window, WP_DELETION_GUARD, 0);
  redraw_all(window, 3);
  SetWindowProp(window, WP_MODIFIED, 1);
  SelListClear(window);
  SetWindowProp(window, WP_SELECTED_OBJECT, 0);
  SetWindowProp(window, WP_SELECTED_KIND, 0);
  return 0;
}

// The cast makes the -1 of a refused or empty deletion 65535.
uint16_t CmdDelete(void) { return static_cast<uint16_t>(DeleteSelection(kvo_current_window())); }

namespace {

// Creates the box, sizes it, moves it to its corner and selects it. EntCreate may fail, in which
// case a message is shown and the selection stays as it was.
void create_box(HWND window, int32_t kind) {
  EntityRecord* e = EntCreate(window, kind, true, true);
  if (!e) {
    ask(window, text_of(11), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The box is sized for its name, with its corner at the placement point when a click
  // placed it.
  RECT placed = e->box;
  if (g_placement.set) placed.left = g_placement.x, placed.top = g_placement.y;
  HDC dc = GetDC(window);
  EntRecalcSizeWithDC(e, window, dc);
  // Only the size is taken from the recalculated box; the corner saved before it is put back. A
  // result 100 wide and 40 high, placed at (200, 300), becomes (200, 300, 300, 340).
  LONG w = e->box.right - e->box.left, h = e->box.bottom - e->box.top;
  e->box = RECT{placed.left, placed.top, placed.left + w, placed.top + h};
  // The box was written directly, so the entity index has to be told or it would go on using the
  // old rectangle.
  ModelIndexEntityBoxChanged(e);
  EntLayoutUnfix(e);
  EntClearDisplayFlag1(window, e, dc);
  if (dc) ReleaseDC(window, dc);
  DiagramSelectObject(window, e, e->kind);
}

// Connects the two boxes stored in the window properties. The kind may change on the way: a view
// as child, a link from a box to itself and a symbol as parent each replace the kind the tool
// asked for.
void create_relationship(HWND window, int32_t kind) {
  auto* parent = reinterpret_cast<EntityRecord*>(GetWindowProp(window, kPropParentBox));
  auto* child = reinterpret_cast<EntityRecord*>(GetWindowProp(window, kPropChildBox));
  // A view as child forces a view relationship, whichever tool was used.
  if (child && child->kind == ENT_VIEW) kind = REL_VIEW;
  // Both ends are the same box. A view is refused outright; for other boxes the user has to
  // confirm, and the link is then made non-identifying whatever was asked for.
  if (parent && parent == child && (kind == 2 || kind == 9 || kind == 16)) {
    SetWindowProp(window, kPropButtonDown, 0);
    if (parent->kind == ENT_VIEW) {
      ask(window, text_of(132), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    std::string text = std::string(text_of(132)) + text_of(3083);
    if (ask(window, text, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    kind = REL_NON_IDENTIFYING;
  }
  // The check sees the kind before a symbol parent turns it into REL_SUBTYPE on the next line.
  // Creation, key migration and the child type update work with the changed kind.
  if (!RelCanCreate(kind, parent, child, true, false)) return;
  if (parent && is_symbol_kind(parent->kind)) kind = REL_SUBTYPE;
  HDC dc = GetDC(window);
  RelationshipRecord* rel = RelCreateAndDraw(window, dc, kind, parent, child, true);
  if (dc) ReleaseDC(window, dc);
  if (!rel) {
    SetWindowProp(window, kPropButtonDown, 0);
    ask(window, text_of(13), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  DiagramSelectObject(window, rel, rel->kind);
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // Runs after creation because the keys are carried over for the new relationship record, which
  // is passed along.
  auto_key_migrate(parent, child, kind, rel);
  // The child's type is brought up to date for identifying and subtype links; the other kinds
  // leave it alone.
  if (kind == REL_IDENTIFYING || kind == REL_SUBTYPE) UpdateChildType(child);
  SetCursor(old);
  redraw_all(window, 3);
}

// A new symbol takes the supertype's relationship label fonts when its own are unset.
void default_symbol_fonts(EntityRecord* symbol, const EntityRecord* super) {
  if (!symbol->name_text || !super || !super->label_defaults) return;
  // A negative index means unset. If either index is unset, both are replaced: font 4 with colour
  // -1 gives up its font as well, so the pair comes from one source.
  if (symbol->name_text->font_index < 0 || symbol->name_text->text_color_index < 0) {
    symbol->name_text->font_index = super->label_defaults->font_index;
    symbol->name_text->text_color_index = super->label_defaults->text_color_index;
  }
}

// Two cases: when the parent is already a symbol of the kind asked for, the child is simply linked
// to it. Otherwise a new symbol is put between the two boxes and linked to each of them.
void create_subtype(HWND window, int32_t kind) {
  auto* parent = reinterpret_cast<EntityRecord*>(GetWindowProp(window, kPropParentBox));
  auto* child = reinterpret_cast<EntityRecord*>(GetWindowProp(window, kPropChildBox));
  if (!parent || !child || parent == child || !RelCanCreate(kind, parent, child, true, false))
    return;
  HDC dc = GetDC(window);
  if (parent->kind != kind) {
    // Notation preference 1 replaces the incomplete symbol by ENT_SUBTYPE_COMPLETE_2. This happens
    // after the parent's kind was compared, so the comparison uses the kind of the tool.
    if (kind == ENT_SUBTYPE_INCOMPLETE &&
        GetNotationPreference(window, physical_shown(window) ? 1 : 0) == 1)
      kind = ENT_SUBTYPE_COMPLETE_2;
    EntityRecord* symbol = EntCreateBetween(window, kind, parent->box, child->box);
    if (!symbol) {
      if (dc) ReleaseDC(window, dc);
      ask(window, text_of(12), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    default_symbol_fonts(symbol, parent);
    // The supertype is linked to the symbol first, then the symbol to the subtype, so the symbol
    // already has its parent when the lower link is created and drawn.
    RelCreate(window, dc, REL_SUBTYPE, parent, symbol, false, false);
    RelCreateAndDraw(window, dc, REL_SUBTYPE, symbol, child, true);
    DiagramSelectObject(window, symbol, symbol->kind);
  } else if (RelationshipRecord* link =
                 RelCreateAndDraw(window, dc, REL_SUBTYPE, parent, child, true)) {
    DiagramSelectObject(window, link, link->kind);
  }
  if (dc) ReleaseDC(window, dc);
  // When a symbol stands between the two boxes, no single link joins them, so null is passed in
  // place of a relationship record.
  auto_key_migrate(parent, child, REL_SUBTYPE, nullptr);
  UpdateChildType(child);
  redraw_all(window, 3);
}

}  // namespace

// Sends the kind of the current tool to one of three creators: free-standing boxes, relationships
// between two picked boxes, and subtype links. A tool whose kind is not listed creates nothing,
// and the result is 1 all the same.
uint16_t CreateToolObject(void) {
  HWND window = kvo_current_window();
  int32_t kind = ObjectKindForTool(kvoGetCurrentTool(window));
  switch (kind) {
    case 1:
    case 5:
    case 6:
    case 17:
      create_box(window, kind);
      break;
    case 2:
    case 4:
    case 7:
    case 9:
    case 16:
      create_relationship(window, kind);
      break;
    case 3:
    case 8:
    case 18:
    case 19:
      create_subtype(window, kind);
      break;
    default:
      break;
  }
  return 1;
}

uint16_t CmdRedraw(void) {
  redraw_all(kvo_current_window(), 0);
  return 1;
}

uint16_t CmdDissolveManyToMany(void) {
  HWND window = kvo_current_window();
  if (GetWindowProp(window, WP_SELECTED_KIND) != REL_MANY_TO_MANY) return 0;
  auto* rel = reinterpret_cast<RelationshipRecord*>(GetWindowProp(window, WP_SELECTED_OBJECT));
  if (!rel) return 0;
  // Read while the relationship still exists; after the delete below there would be no record to
  // ask.
  EntityRecord* table = RelGetAssociationHandle(rel);
  RelationshipDelete(window, rel, false);
  SetWindowProp(window, WP_SELECTED_OBJECT, 0);
  SetWindowProp(window, WP_SELECTED_KIND, 0);
  if (table) {
    // The table outlives the relationship, so its tie to the deleted record is cut before its
    // display flag is changed.
    TableSetManyToMany(table, nullptr);
    EntSetDisplayFlag(window, table, ENTF_HIDDEN, 0, 1, 0, 0, 0, nullptr);
  }
  DiagramRefresh(window);
  return 1;
}

void InsertCommandReset(void) { g_insert_command = 0; }

// ---- Sibling subtype symbols ----

namespace {

// The children of e's relationships as parent that are symbols of kind with exactly one
// subtype each.
std::vector<EntityRecord*> one_subtype_symbols(EntityRecord* e, int32_t kind) {
  // The result follows the order of e's relationship list, and its first entry is the symbol that
  // merge_pass keeps.
  std::vector<EntityRecord*> found;
  RelListEach(e->parent_rels, [&](RelationshipRecord* r) {
    EntityRecord* c = r->child;
    // The count of exactly one keeps symbols that already gather several subtypes out of the
    // merge. A relationship from e to itself is passed over.
    if (c && c != e && c->kind == kind && c->parent_rel_count == 1) found.push_back(c);
  });
  return found;
}

// Keeps the first link the walk meets. merge_into calls it for symbols with a single subtype,
// where the first is also the only one. Null when the list is empty.
RelationshipRecord* only_link_as_parent(EntityRecord* symbol) {
  RelationshipRecord* link = nullptr;
  RelListEach(symbol->parent_rels, [&](RelationshipRecord* r) {
    if (!link) link = r;
  });
  return link;
}

// The symbol's first link as child, which leads up to its supertype. ExpandSibling reads the
// supertype from it; null when there is none.
RelationshipRecord* link_as_child(EntityRecord* symbol) {
  RelationshipRecord* link = nullptr;
  RelListEach(symbol->child_rels, [&](RelationshipRecord* r) {
    if (!link) link = r;
  });
  return link;
}

// Changes the parent end of a link and leaves the child end alone. The reference lists of both
// entities and link->parent have to agree, so the three updates belong together.
void move_link(RelationshipRecord* link, EntityRecord* from, EntityRecord* to) {
  EntRemoveRelRef(from, link, true);
  link->parent = to;
  EntAddRelRef(0, to, link);
  RelLayoutUnfix(link);
}

void set_box_left(EntityRecord* e, int64_t left) {
  // Taken before left changes, so that the right edge can follow and the width is kept.
  int64_t width = static_cast<int64_t>(e->box.right) - e->box.left;
  e->box.left = static_cast<LONG>(left);
  e->box.right = static_cast<LONG>(left + width);
  ModelIndexEntityBoxChanged(e);
}

// The left edge that centres a box of width over another box, in 64-bit arithmetic so that
// no diagram width makes it wrap.
int64_t centred_left(const RECT& over, int64_t width) {
  // For a box from 100 to 300 and a width of 60 this gives 100 + 100 - 30 = 170, so the new box
  // runs from 170 to 230.
  return static_cast<int64_t>(over.left) + (static_cast<int64_t>(over.right) - over.left) / 2 -
         width / 2;
}

// Folds all the symbols into kept, which must be one of them. It ends up at the average position
// of the group, holds the subtype links of all of them and changes to the matching merged kind.
void merge_into(HWND window, HDC dc, EntityRecord* kept, const std::vector<EntityRecord*>& all) {
  int64_t sum_x = 0, sum_y = 0;
  // Summed before the loop below deletes the other symbols and their boxes with them.
  for (EntityRecord* s : all) sum_x += s->box.left, sum_y += s->box.top;
  EntSetName(kept, kvostr_dup(""));
  for (EntityRecord* s : all) {
    if (s == kept) continue;
    // The link has to move before the symbol is deleted, since an entity takes its relationships
    // with it and the subtype would lose its connection.
    if (RelationshipRecord* link = only_link_as_parent(s)) move_link(link, s, kept);
    EntityDelete(window, s, true);
  }
  // merge_pass calls with at least two symbols, so the divisions below cannot be by zero.
  auto n = static_cast<int64_t>(all.size());
  LONG width = kept->box.right - kept->box.left, height = kept->box.bottom - kept->box.top;
  // Left edges of 100, 200 and 330 give 630 / 3 = 210. The width and height were saved above and
  // are added back to the new corner.
  kept->box.left = static_cast<LONG>(sum_x / n);
  kept->box.top = static_cast<LONG>(sum_y / n);
  kept->box.right = kept->box.left + width;
  kept->box.bottom = kept->box.top + height;
  // The new kind differs from the one merge_pass searches for, so a merged symbol is not picked up
  // a second time.
  kept->kind =
      kept->kind == ENT_SUBTYPE_COMPLETE ? ENT_SUBTYPE_COMPLETE_2 : ENT_SUBTYPE_INCOMPLETE_2;
  ModelIndexEntityBoxChanged(kept);
  EntLayoutUnfix(kept);
  EntRecalcSizeWithDC(kept, window, dc);
}

void merge_pass(HWND window, HDC dc, int32_t kind) {
  std::vector<EntityRecord*> list;
  // A snapshot, because merging deletes entities and a walk along e->next could step onto a freed
  // record.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) list.push_back(e);
  std::unordered_set<EntityRecord*> gone;
  size_t i = 0;
  while (i < list.size()) {
    EntityRecord* e = list[i];
    if (!e || gone.count(e)) {
      ++i;
      continue;
    }
    std::vector<EntityRecord*> symbols = one_subtype_symbols(e, kind);
    // One symbol alone has nothing to merge with.
    if (symbols.size() < 2) {
      ++i;
      continue;
    }
    merge_into(window, dc, symbols.front(), symbols);
    // The kept symbol is put in the set along with the deleted ones, so none of the group is
    // looked at again as a possible supertype.
    for (EntityRecord* s : symbols) gone.insert(s);
    for (EntityRecord*& entry : list)
      if (gone.count(entry)) entry = nullptr;
    // Starts again from the front after each merge. This ends, because a merge turns two or more
    // symbols of the searched kind into one of another kind, so there are fewer to find each time.
    i = 0;
  }
}

}  // namespace

void MergeSibling(HWND window) {
  // The selection may be one of the symbols about to be deleted, so it is dropped first.
  DiagramSelectObject(window, nullptr, 0);
  HDC dc = GetDC(window);
  // One pass per kind, so complete and incomplete symbols under the same supertype are not merged
  // with each other.
  merge_pass(window, dc, ENT_SUBTYPE_COMPLETE);
  merge_pass(window, dc, ENT_SUBTYPE_INCOMPLETE);
  if (dc) ReleaseDC(window, dc);
  redraw_all(window, 3);
}

void ExpandSibling(HWND window) {
  // Collected first, because the loop below creates entities in the same diagram while it works.
  std::vector<EntityRecord*> merged;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (e->kind == ENT_SUBTYPE_COMPLETE_2 || e->kind == ENT_SUBTYPE_INCOMPLETE_2)
      merged.push_back(e);
  HDC dc = GetDC(window);
  for (EntityRecord* symbol : merged) {
    int32_t single =
        symbol->kind == ENT_SUBTYPE_COMPLETE_2 ? ENT_SUBTYPE_COMPLETE : ENT_SUBTYPE_INCOMPLETE;
    RelationshipRecord* up = link_as_child(symbol);
    EntityRecord* super = up ? up->parent : nullptr;
    std::vector<RelationshipRecord*> links;
    // Copied out because move_link takes entries off symbol->parent_rels during the loop.
    RelListEach(symbol->parent_rels, [&](RelationshipRecord* r) { links.push_back(r); });
    int64_t width = static_cast<int64_t>(symbol->box.right) - symbol->box.left;
    // Link 0 stays with the original symbol and each further link gets a symbol of its own: three
    // subtypes end up with the original and two new ones. Without a supertype there is nothing to
    // link new symbols to, so none are made.
    for (size_t i = 1; i < links.size() && super; ++i) {
      EntityRecord* sub = links[i]->child;
      EntityRecord* fresh = EntCreate(window, single, false, false);
      if (!fresh) break;
      fresh->box = symbol->box;
      // The copied box supplies the top, the height and the width; just the horizontal place
      // changes. Over a subtype from 400 to 600, a symbol 40 wide gets the left edge 480.
      set_box_left(fresh, centred_left(sub->box, width));
      default_symbol_fonts(fresh, super);
      // Hangs the subtype under the new symbol; the next call links that symbol to the supertype,
      // which completes the path between them.
      move_link(links[i], symbol, fresh);
      RelCreateAndDraw(window, dc, REL_SUBTYPE, super, fresh, false);
      EntRecalcSizeWithDC(fresh, window, dc);
    }
    symbol->kind = single;
    // The original symbol moves over the subtype it kept. With no links it stays where it is.
    if (!links.empty() && links[0]->child)
      set_box_left(symbol, centred_left(links[0]->child->box, width));
    EntLayoutUnfix(symbol);
    EntRecalcSizeWithDC(symbol, window, dc);
  }
  if (dc) ReleaseDC(window, dc);
  redraw_all(window, 3);
}

uint16_t CmdPaste(void) {
  ClipPaste(kvo_current_window(), 0, 0);
  return 1;
}
