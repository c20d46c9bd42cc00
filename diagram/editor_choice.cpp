// Opening the editor of the selected object: the diagram remembers per object class which
// editor the user last chose (entities at each level, views, relationships, subtype
// symbols, text blocks); Enter and a double click open that editor. Most editors are run
// by the host, asked for with a window message and a small record; the library relies only
// on the value the host returns (1, 412 or 2002 when something changed).
#include "diagram/editor_choice.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "companions/resources/resources.h"
#include "foundation/window_utils.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/triggers.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "state/current_window.h"
#include "templates/templates.h"

namespace {

enum : int { kPropSecondObject = 16, kPropEntityChoice = 52, kPropRelChoice = 54 };
enum : int { kPropSubtypeChoice = 128, kPropTextChoice = 130 };
// These two belong to KelvoGetWindowProp and KelvoSetWindowProp, a different pair of functions
// from the one used for the slots above. The numbers must not be swapped between the two.
enum : int { kKelvoTableChoice = 77, kKelvoViewChoice = 73 };
// Private messages, numbered from WM_USER (1024) upwards: 1043 is WM_USER + 19.
enum : UINT {
  kMsgViewEditor = 1043,
  kMsgViewRelEditor = 1044,
  kMsgEntityEditor = 1046,
  kMsgRelSheet = 1051,
  kMsgRelPhysicalSheet = 1052,
};

bool physical_shown(HWND w) { return KelvoIsDisplayingPhysicalLevel(w) != 0; }

// The records sent with the editor messages, one pointer-sized word per field.
struct ObjectRecord {
  // The receiver reads the fields by position, so their order and width must stay. In the calls
  // below, third carries the page for the entity editor, the choice for the view editor and 0 for
  // relationship sheets.
  intptr_t object, zero, third, window, fifth;
};

LRESULT send_record(HWND w, UINT message, intptr_t object, intptr_t third, intptr_t fifth) {
  // The record lives on the stack. That works because SendMessage does not return before the
  // message is handled, so a posted message could not replace it.
  ObjectRecord r{object, 0, third, reinterpret_cast<intptr_t>(w), fifth};
  LRESULT result = SendMessage(w, message, 0, reinterpret_cast<LPARAM>(&r));
  // The editor may have moved the keyboard focus, so it is brought back to the diagram window.
  SetFocus(w);
  return result;
}

LRESULT rel_sheet(HWND w, intptr_t object) {
  return send_record(w, physical_shown(w) ? kMsgRelPhysicalSheet : kMsgRelSheet, object, 0, 0);
}

// The host's index editor for the table, at the level the diagram shows.
LRESULT index_editor(HWND w, EntityRecord* table) {
  // The last argument gives the level: 0 for physical, 1 for logical.
  LRESULT result = IndexEditorRequest(w, table, physical_shown(w) ? 0 : 1);
  SetFocus(w);
  return result;
}

LRESULT entity_editor(HWND w, intptr_t object, intptr_t page) {
  return send_record(w, kMsgEntityEditor, object, page, 0);
}

// Looks at the choice first and falls back on the kind when no case claims it. Choice 0, from a
// slot not yet set, and 49806 both end in the entity editor at page 22380 for an entity. The
// result goes back to EditSelectedObject, which decides from it whether the model changed.
LRESULT dispatch(HWND w, uint32_t choice, int32_t kind, void* object, void* second) {
  auto obj = reinterpret_cast<intptr_t>(object);
  auto* entity = static_cast<EntityRecord*>(object);
  auto* att = static_cast<AttributeRecord*>(second);
  switch (choice) {
    case 49803:
      return index_editor(w, entity);
    case 49836:
    case 49838:
      return AttPropertyFunction(w, entity, att, 0);
    case 49837:
      return entity_editor(w, obj, 22380);
    case 49840:
    case 49967:
      return AttPropertyFunction(w, entity, att, 0);
    case 49894:
    case 49969:
      return AttPropertyFunction(w, entity, att, 2);
    case 49976:
    case 49968:
      return AttPropertyFunction(w, entity, att, 5);
    case 49841:
      return entity_editor(w, obj, 22390);
    case 49877:
      // The table's RI triggers; the viewer opens the trigger editor or the trigger
      // templates as its buttons ask.
      return RITriggerViewerRun(w, entity);
    case 49879:
      return RelTrgTmplsDialogRun(w);
    case 49844:
    case 49845:
    case 49846:
    case 49928:
      return rel_sheet(w, obj);
    case 49898:
      return 0;
    // This message takes the choice and the bare object pointer as its parameters, not an
    // ObjectRecord.
    case 49970: {
      LRESULT r = SendMessage(w, kMsgViewRelEditor, choice, obj);
      SetFocus(w);
      return r;
    }
    default:
      break;
  }
  if ((choice >= 49943 && choice <= 49946) || choice == 49950 || choice == 49951 ||
      choice == 49977 || choice == 49998 || choice == 50008 || choice == 50009 || choice == 50015) {
    // These choices go to the window as ordinary menu commands. The 0 returned tells
    // EditSelectedObject that no change was reported.
    SendMessage(w, WM_COMMAND, choice, -1);
    SetFocus(w);
    return 0;
  }
  // The range stops at 49966 because 49967 to 49969 are attribute functions already handled in the
  // switch above. The editor's own result is dropped and 0 returned.
  if (choice >= 49960 && choice <= 49966) {
    send_record(w, kMsgViewEditor, obj, choice, 0);
    return 0;
  }
  // Reached when the choice matched nothing above; the kind then gives the default editor.
  switch (kind) {
    case -1:
      return AttPropertyFunction(w, entity, att, 0);
    case 2:
    case 4:
    case 7:
    case 9:
      return rel_sheet(w, obj);
    case 16: {
      LRESULT r = SendMessage(w, kMsgViewRelEditor, choice, obj);
      SetFocus(w);
      return r;
    }
    default:
      return entity_editor(w, obj, 22380);
  }
}

}  // namespace

// Works out the object and the kind to edit, reads the remembered choice for that kind and lets
// dispatch open the editor. Returns 1 when a change was reported, else the editor's result; 0 when
// nothing is selected.
int EditSelectedObject(HWND w) {
  auto kind = static_cast<int32_t>(GetWindowProp(w, WP_SELECTED_KIND));
  void* object = reinterpret_cast<void*>(GetWindowProp(w, WP_SELECTED_OBJECT));
  if (!kind || !object) {
    const char* text = res_string(2681);
    KelvoMessageBox(w, text ? text : "", "Kelvo", MB_OK);
    return 0;
  }
  // A subtype link that does not start at a subtype symbol is edited through its child entity, and
  // the selection is moved to that child. A missing parent counts as kind 0, so it takes this way
  // too.
  if (kind == REL_SUBTYPE) {
    auto* rel = static_cast<RelationshipRecord*>(object);
    int32_t parent_kind = rel->parent ? rel->parent->kind : 0;
    bool symbol_parent =
        parent_kind == 3 || parent_kind == 8 || parent_kind == 18 || parent_kind == 19;
    if (!symbol_parent && rel->child) {
      object = rel->child;
      kind = rel->child->kind;
      SetWindowProp(w, WP_SELECTED_OBJECT, reinterpret_cast<intptr_t>(object));
      SetWindowProp(w, WP_SELECTED_KIND, kind);
    }
  }
  // For kind -1 the object is the entity holding the attribute. Attributes of a view use the
  // view's choice; just the local kind changes, not the selected kind of the window.
  if (kind == -1 && static_cast<EntityRecord*>(object)->kind == ENT_VIEW) kind = ENT_VIEW;
  uint32_t choice = 0;
  switch (kind) {
    case 2:
    case 4:
    case 7:
    case 9:
      choice = static_cast<uint32_t>(GetWindowProp(w, kPropRelChoice));
      break;
    case 3:
    case 8:
    case 18:
    case 19:
      // Subtype symbols have no editor at the physical level.
      if (physical_shown(w)) return 0;
      choice = static_cast<uint32_t>(GetWindowProp(w, kPropSubtypeChoice));
      break;
    case 5:
      choice = static_cast<uint32_t>(GetWindowProp(w, kPropTextChoice));
      break;
    case 16:
      // View relationships have one fixed choice, which is why ChooseEditorOrLevel does not store
      // 49970 in the relationship slot.
      choice = 49970;
      break;
    case 17:
      choice = static_cast<uint32_t>(KelvoGetWindowProp(w, kKelvoViewChoice));
      break;
    default:
      // Entities and attributes of tables come here. The two levels remember their choices
      // separately, and in different property stores.
      choice = static_cast<uint32_t>(physical_shown(w) ? KelvoGetWindowProp(w, kKelvoTableChoice)
                                                       : GetWindowProp(w, kPropEntityChoice));
      break;
  }
  void* second = reinterpret_cast<void*>(GetWindowProp(w, kPropSecondObject));
  LRESULT result = dispatch(w, choice, kind, object, second);
  // The three values that report a change are folded into 1, and the diagram is marked modified.
  // Other results are passed on unchanged apart from the cast.
  if (result == 1 || result == 412 || result == 2002) {
    SetWindowProp(w, WP_MODIFIED, 1);
    return 1;
  }
  return static_cast<int>(result);
}

namespace {

// The choices kept in the entity or table slot. ChooseEditorOrLevel tests this list before its
// other groups, and an id missing from both is ignored there.
constexpr uint32_t kEntityGroup[] = {49803, 49806, 49836, 49837, 49838, 49840, 49841, 49877,
                                     49894, 49898, 49928, 49943, 49944, 49945, 49946, 49950,
                                     49951, 49976, 49977, 49998, 50008, 50009, 50015};

bool in(const uint32_t* first, const uint32_t* last, uint32_t id) {
  for (const uint32_t* p = first; p != last; ++p)
    if (*p == id) return true;
  return false;
}

void uncheck(HMENU menu, uint32_t id) {
  // Id 0 means that the slot has not been set, so no item carries its check mark.
  if (!menu || !id) return;
  CheckMenuItem(menu, id, MF_UNCHECKED);
  MenuCheckItemRecursive(menu, id, 0);
}

bool selected_kind_in(HWND w, std::initializer_list<int32_t> kinds) {
  auto kind = static_cast<int32_t>(GetWindowProp(w, WP_SELECTED_KIND));
  // The kind alone is not enough; without a selected object no editor is to be opened.
  if (!GetWindowProp(w, WP_SELECTED_OBJECT)) return false;
  for (int32_t k : kinds)
    if (k == kind) return true;
  return false;
}

}  // namespace

// Finds the slot the id belongs to, moves the menu check mark, stores the id and opens the editor
// if the selected object is of a fitting kind. Returns 0 for an id that belongs to no slot, with
// nothing changed.
int ChooseEditorOrLevel(uint32_t id) {
  if (id < 49803 || id > 50015) return 0;
  HWND w = kvo_current_window();
  HMENU menu = KelvoGetEditorMenu();
  bool open = false;
  uint32_t stored = 0;  // what the slot held, to tell whether the choice changed it
  if (in(std::begin(kEntityGroup), std::end(kEntityGroup), id)) {
    bool physical = physical_shown(w);
    auto current = static_cast<uint32_t>(physical ? KelvoGetWindowProp(w, kKelvoTableChoice)
                                                  : GetWindowProp(w, kPropEntityChoice));
    auto other = static_cast<uint32_t>(physical ? GetWindowProp(w, kPropEntityChoice)
                                                : KelvoGetWindowProp(w, kKelvoTableChoice));
    stored = current;
    uncheck(menu, current);
    // One menu serves both levels, so the mark of the level not shown is taken off too, although
    // its stored choice is kept.
    uncheck(menu, other);
    if (physical)
      KelvoSetWindowProp(w, kKelvoTableChoice, id);
    else
      SetWindowProp(w, kPropEntityChoice, id);
    open = selected_kind_in(w, {1, 6});
  } else if (id >= 49960 && id <= 49969) {
    stored = static_cast<uint32_t>(KelvoGetWindowProp(w, kKelvoViewChoice));
    uncheck(menu, stored);
    KelvoSetWindowProp(w, kKelvoViewChoice, id);
    open = selected_kind_in(w, {17});
  } else if (id == 49844 || id == 49845 || id == 49846 || id == 49879 || id == 49970) {
    stored = static_cast<uint32_t>(GetWindowProp(w, kPropRelChoice));
    // 49970 opens the view relationship editor but is not remembered, so the choice for ordinary
    // relationships survives.
    if (id != 49970) {
      uncheck(menu, stored);
      SetWindowProp(w, kPropRelChoice, id);
    }
    open = selected_kind_in(w, {2, 4, 7, 9, 16});
  } else if (id == 49847) {
    stored = static_cast<uint32_t>(GetWindowProp(w, kPropSubtypeChoice));
    uncheck(menu, stored);
    SetWindowProp(w, kPropSubtypeChoice, id);
    open = selected_kind_in(w, {3, 8, 18, 19, 9});
  } else if (id == 49849) {
    stored = static_cast<uint32_t>(GetWindowProp(w, kPropTextChoice));
    uncheck(menu, stored);
    SetWindowProp(w, kPropTextChoice, id);
    open = selected_kind_in(w, {5});
  } else {
    return 0;
  }
  // The choices are kept with the model: one that changes a slot changes the model. The
  // editor opened marks the diagram modified itself when it reports a change; a cancelled
  // editor, or the choice already made, leaves the mark as it was.
  if (id != 49970 && id != stored) SetWindowProp(w, WP_MODIFIED, 1);
  // The slot must be written before this, because EditSelectedObject reads the choice from it.
  if (open) CmdEditSelectedObject();
  if (menu) {
    CheckMenuItem(menu, id, MF_CHECKED);
    MenuCheckItemRecursive(menu, id, 1);
  }
  return 1;
}

uint16_t CmdEditSelectedObject(void) {
  return static_cast<uint16_t>(EditSelectedObject(kvo_current_window()));
}

// Maps the target DBMS to the number of its index editor. The version matters for three of them:
// 173 gives 17100 up to version 10 and 22190 from 11, 185 changes after version 4, and 191 gives
// 22300 up to version 4 and 23680 from 5. An unlisted DBMS gets 10001.
uint16_t select_index_editor(HWND window) {
  auto dbms = static_cast<int16_t>(KelvoGetDBMS(window));
  int32_t version = KelvoGetDBMSVersion(window);
  switch (dbms) {
    case 170:
      return 17102;
    case 172:
      return 17100;
    case 173:
      return version > 10 ? 22190 : 17100;
    case 174:
      return 17090;
    case 176:
      return 22600;
    case 177:
    case 181:
      return 10003;
    case 178:
      return 10002;
    case 179:
      return 17105;
    case 180:
      return 15070;
    case 182:
      return 15080;
    case 185:
      return version > 4 ? 17106 : 10001;
    case 186:
      return 23790;
    case 188:
      return 17101;
    case 189:
      return 17103;
    case 191:
      return version < 5 ? 22300 : 23680;
    case 193:
      return 22230;
    default:
      return 10001;
  }
}

namespace {

// Sets the two selection properties and nothing else; the selection list is left as it is.
void select(HWND w, void* object, int32_t kind) {
  SetWindowProp(w, WP_SELECTED_OBJECT, reinterpret_cast<intptr_t>(object));
  SetWindowProp(w, WP_SELECTED_KIND, kind);
}

// The selected entity, else the first real entity of the list that is no view and not
// hidden, which becomes the selection; null when there is none.
EntityRecord* SelectFirstRealEntity(HWND w) {
  auto kind = static_cast<int32_t>(GetWindowProp(w, WP_SELECTED_KIND));
  auto* selected = reinterpret_cast<EntityRecord*>(GetWindowProp(w, WP_SELECTED_OBJECT));
  // A selected attribute (kind -1) also has an entity as its object, but it does not pass this
  // test, so the search below runs and may move the selection.
  if (selected && (kind == 1 || kind == 6)) return selected;
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next)
    if (EntIsRealEntity(e) && e->kind != ENT_VIEW && !(e->flags & ENTF_HIDDEN)) {
      select(w, e, e->kind);
      return e;
    }
  return nullptr;
}

}  // namespace

// Of the two choices, the one for the level shown is written to its slot, where EditSelectedObject
// picks it up. It stays there as the remembered choice. Returns 0 when the diagram has no suitable
// entity.
uint16_t EditFirstEntity(uint32_t logical_choice, uint32_t physical_choice) {
  HWND w = kvo_current_window();
  if (!SelectFirstRealEntity(w)) return 0;
  if (physical_shown(w))
    KelvoSetWindowProp(w, kKelvoTableChoice, physical_choice);
  else
    SetWindowProp(w, kPropEntityChoice, logical_choice);
  return static_cast<uint16_t>(EditSelectedObject(w));
}

uint16_t EditFirstEntityIndexes(void) {
  HWND w = kvo_current_window();
  EntityRecord* e = SelectFirstRealEntity(w);
  if (!e) return 0;
  // Calls the index editor directly, so the remembered entity choice is neither used nor changed.
  return static_cast<uint16_t>(index_editor(w, e));
}

uint16_t EditFirstEntityTriggers(void) {
  HWND w = kvo_current_window();
  EntityRecord* e = SelectFirstRealEntity(w);
  return e ? static_cast<uint16_t>(RITriggerViewerRun(w, e)) : 0;
}

uint16_t EditFirstRelationship(void) {
  HWND w = kvo_current_window();
  auto kind = static_cast<int32_t>(GetWindowProp(w, WP_SELECTED_KIND));
  void* selected = reinterpret_cast<void*>(GetWindowProp(w, WP_SELECTED_OBJECT));
  // A selected relationship of one of the four ordinary kinds is kept. Anything else is replaced
  // by the first relationship that is not a view relationship.
  if (!selected || (kind != 2 && kind != 4 && kind != 7 && kind != 9)) {
    selected = nullptr;
    for (RelationshipRecord* r = DiagramFirstRel(w); r && !selected; r = r->next)
      if (r->kind != REL_VIEW) {
        select(w, r, r->kind);
        selected = r;
      }
  }
  if (!selected) return 0;
  // Written after the check above, so the remembered choice is untouched when there is no
  // relationship. EditSelectedObject reads it to open the relationship sheet.
  SetWindowProp(w, kPropRelChoice, 49846);
  return static_cast<uint16_t>(EditSelectedObject(w));
}

uint16_t EditFirstView(void) {
  HWND w = kvo_current_window();
  auto kind = static_cast<int32_t>(GetWindowProp(w, WP_SELECTED_KIND));
  // A view already selected is kept; otherwise the first one in the entity list becomes the
  // selection. The remembered view choice then decides which editor opens.
  if (!GetWindowProp(w, WP_SELECTED_OBJECT) || kind != ENT_VIEW) {
    EntityRecord* view = nullptr;
    for (EntityRecord* e = DiagramFirstEntity(w); e && !view; e = e->next)
      if (e->kind == ENT_VIEW) view = e;
    if (!view) return 0;
    select(w, view, ENT_VIEW);
  }
  return static_cast<uint16_t>(EditSelectedObject(w));
}
