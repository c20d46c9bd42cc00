// The notes dialog (template 9000): the objects of one kind (entities, the attributes of
// the selected entity, or relationships), every note with the text of the current one, and
// the notes linked to the selected object, with buttons to add and delete notes and to
// link and unlink them. Every change goes into the diagram's tables at once; any closing
// button keeps them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/notes.h"
#include "model/text_params.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Control ids of the template, with the template's own number last. Each id is looked up through
// GetDlgItem or arrives in WM_COMMAND, so a value changed here must change in the template too.
// kNoteNumberText is a control; kNoteNumber, from notes.h, is a column of the notes list.
enum : int {
  kObjects = 601,
  kObjectText = 380,
  kNotes = 1401,
  kNoteEdit = 399,
  kNoteNumberText = 1407,
  kLinked = 1402,
  kNew = 1403,
  kDelete = 1404,
  kLink = 1405,
  kUnlink = 1406,
  kModeText = 1409,
  kSpareText = 1410,
  kClose = 412,
  kTemplate = 9000,
};

// The state the dialog's functions share while it runs. objects runs parallel to list box 601:
// item i shows objects[i], so the vector and the box must keep the same order. The pointers belong
// to the model and are not freed here. note and link are list box positions, not note numbers;
// item_number turns one into the other.
struct DialogState {
  int mode = 0;  // 0 entities, 1 attributes, 2 relationships
  std::vector<void*> objects;
  EntityRecord* entity = nullptr;  // mode 1
  int note = 0;                    // index in 1401
  int link = 0;                    // index in 1402
};
// One instance for all three modes, since no parameter is passed to the dialog procedure.
// NotesDialogRun fills it before the dialog opens and empties it afterwards.
DialogState g_state;

HWND item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
const char* or_empty(const char* text) { return text ? text : ""; }

// Brings an index past the end back to the last item and gives -1 for an empty box. With 3 items,
// 5 becomes 2. A negative index comes back unchanged, which select_index then ignores.
int clamp_index(HWND box, int index) {
  int count = static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0));
  if (count <= 0) return -1;
  return index >= count ? count - 1 : index;
}
void select_index(HWND box, int index) {
  index = clamp_index(box, index);
  if (index >= 0) SendMessage(box, LB_SETCURSEL, index, 0);
}
// The selected index when valid, else the last index.
int current_index(HWND box) {
  int sel = static_cast<int>(SendMessage(box, LB_GETCURSEL, 0, 0));
  // 0x7FFFFFFF lies above any count, so the clamp yields the last item, or -1 when the box is
  // empty.
  return sel >= 0 ? sel : clamp_index(box, 0x7FFFFFFF);
}
// The 0-based note number of an item: its decimal text less 1; -1 without text.
int32_t item_number(HWND box, int index) {
  if (index < 0) return -1;
  char text[32] = {};
  // LB_GETTEXT returns the text's length, or a negative value for a bad index. The boxes read here
  // hold only short decimal numbers, so 32 bytes are enough.
  if (SendMessage(box, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text)) <= 0) return -1;
  return static_cast<int32_t>(kvostr_atol(text)) - 1;
}

// Null when the box is empty or the position has no entry in objects, so callers must test the
// result.
void* selected_object(HWND dialog) {
  int index = current_index(item(dialog, kObjects));
  return index >= 0 && static_cast<size_t>(index) < g_state.objects.size()
             ? g_state.objects[static_cast<size_t>(index)]
             : nullptr;
}

std::string object_text(void* object) {
  if (g_state.mode == 0) return or_empty(EntGetName(static_cast<EntityRecord*>(object)));
  if (g_state.mode == 1) return or_empty(AttNameRef(static_cast<AttributeRecord*>(object)));
  // NotesDialogRun lists only relationships with both a parent and a child, so neither end is null
  // here. The phrase may be missing and then shows as empty quotes: phrase "places" between
  // CUSTOMER and ORDER gives ' "places" CUSTOMER ORDER'.
  auto* r = static_cast<RelationshipRecord*>(object);
  const char* phrase = r->phrase && r->phrase->string ? r->phrase->string : "";
  return std::string(" \"") + phrase + "\" " + (or_empty(EntGetName(r->parent))) + " " +
         (or_empty(EntGetName(r->child)));
}

void show_note(HWND dialog) {
  HWND notes = item(dialog, kNotes);
  int32_t number = item_number(notes, g_state.note);
  UdsRow note = number >= 0 ? NotesFind(number) : nullptr;
  char text[16] = "";
  // The number shown is the stored one plus 1, as in the list box. Without a current note both
  // fields are emptied.
  if (number >= 0) std::snprintf(text, sizeof text, "%d", number + 1);
  SetDlgItemText(dialog, kNoteNumberText, text);
  SetDlgItemText(dialog, kNoteEdit, note ? reinterpret_cast<const char*>(note[kNoteText]) : "");
}

void fill_notes(HWND dialog) {
  HWND notes = item(dialog, kNotes);
  SendMessage(notes, LB_RESETCONTENT, 0, 0);
  UdsTable* list = NotesListGet(kvo_current_window());
  for (int i = 0, n = list ? uds_get_nslots(list) : 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    // Deleted notes leave empty slots, so a list box position can be lower than the slot. Numbers
    // 0, 1 and 3 stand at positions 0, 1 and 2 and read 1, 2 and 4.
    if (!row) continue;
    std::string number = std::to_string(row[kNoteNumber] + 1);
    SendMessage(notes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.c_str()));
  }
  // After a deletion the old position may lie past the end. The selection is clamped and then read
  // back, so that g_state.note agrees with the box before show_note uses it. An empty list leaves
  // 0, where a first note will appear.
  select_index(notes, g_state.note);
  g_state.note = current_index(notes) < 0 ? 0 : current_index(notes);
  show_note(dialog);
}

// The ordinal among the notes of the note of a number; -1 when none.
int note_ordinal(int32_t number) {
  UdsTable* list = NotesListGet(kvo_current_window());
  for (int i = 0, n = list ? uds_get_nslots(list) : 0, seen = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    // Skips empty slots just as fill_notes does, so the ordinal can serve as a position in list
    // box 1401. With numbers 0, 1 and 3, number 3 gives 2.
    if (!row) continue;
    if (row[kNoteNumber] == number) return seen;
    ++seen;
  }
  return -1;
}

void fill_links(HWND dialog) {
  HWND linked = item(dialog, kLinked);
  SendMessage(linked, LB_RESETCONTENT, 0, 0);
  HWND window = kvo_current_window();
  void* object = selected_object(dialog);
  UdsTable* links = NoteLinksGet(window);
  UdsTable* notes = NotesListGet(window);
  // Without a selected object or a link table n is 0 and the box stays empty.
  for (int i = 0, n = links && object ? uds_get_nslots(links) : 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(links, i);
    // Links of another owner are not notes of this list. A link read from a file whose number no
    // note had carries a null note, which must be skipped before its number is read below.
    if (!row || reinterpret_cast<void*>(row[kLinkObject]) != object ||
        reinterpret_cast<UdsTable*>(row[kLinkOwner]) != notes || !row[kLinkNote])
      continue;
    std::string number = std::to_string(reinterpret_cast<UdsRow>(row[kLinkNote])[kNoteNumber] + 1);
    SendMessage(linked, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.c_str()));
  }
  select_index(linked, g_state.link);
}

// The current link's note made the current note.
void follow_link(HWND dialog) {
  HWND linked = item(dialog, kLinked);
  int32_t number = item_number(linked, current_index(linked));
  int ordinal = number >= 0 ? note_ordinal(number) : -1;
  // With no link to follow, the note shown before stays current.
  if (ordinal < 0) return;
  g_state.note = ordinal;
  select_index(item(dialog, kNotes), ordinal);
  show_note(dialog);
}

// The attribute and every later attribute of its entity with the same base name.
std::vector<AttributeRecord*> same_named_from(AttributeRecord* att) {
  // Starts with the attribute itself and walks forward only. The dialog lists the first attribute
  // of each name, so earlier ones need no look. Without a base name the result is the attribute
  // alone.
  std::vector<AttributeRecord*> out{att};
  const char* base = AttGetBaseName(att);
  for (AttributeRecord* a = att->next; a && base; a = a->next) {
    const char* other = AttGetBaseName(a);
    if (other && std::strcmp(other, base) == 0) out.push_back(a);
  }
  return out;
}

// The order matters: the objects are filled and selected first because fill_links asks for the
// selected one, and the notes come before follow_link, which selects among them.
void init_dialog(HWND dialog) {
  g_state.note = 0;
  g_state.link = 0;
  DlgSubclassEditPair(dialog, kNoteEdit, 0);
  HWND objects = item(dialog, kObjects);
  for (void* object : g_state.objects)
    SendMessage(objects, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(object_text(object).c_str()));
  select_index(objects, 0);
  fill_notes(dialog);
  fill_links(dialog);
  if (SendMessage(item(dialog, kLinked), LB_GETCOUNT, 0, 0) > 0) follow_link(dialog);
  // Each mode has a pair of strings, title then label: mode 1 takes 2692 and 2693.
  SetWindowText(dialog, or_empty(res_string(2690 + 2 * g_state.mode)));
  SetDlgItemText(dialog, kModeText, or_empty(res_string(2691 + 2 * g_state.mode)));
  if (g_state.mode == 0 && !g_state.objects.empty())
    SetDlgItemText(dialog, kObjectText, object_text(g_state.objects[0]).c_str());
  if (g_state.mode == 1) SetDlgItemText(dialog, kObjectText, or_empty(EntGetName(g_state.entity)));
  if (g_state.mode == 2) {
    ShowWindow(item(dialog, kObjectText), SW_HIDE);
    SetDlgItemText(dialog, kSpareText, "");
  }
}

// Runs when the edit field loses focus. It goes by g_state.note, not by the box's selection: a
// click on another note takes the focus before LBN_SELCHANGE arrives, so the text still goes to
// the note it was typed for.
void store_note_text(HWND dialog) {
  int32_t number = item_number(item(dialog, kNotes), g_state.note);
  if (number < 0) return;
  char text[4096] = {};
  GetDlgItemText(dialog, kNoteEdit, text, sizeof text);
  size_t len = std::strlen(text);
  while (len && text[len - 1] == ' ') text[--len] = '\0';
  UdsTable* list = NotesListGet(kvo_current_window());
  for (int i = 0, n = list ? uds_get_nslots(list) : 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row || row[kNoteNumber] != number) continue;
    // The row owns its text, so the old string is freed before a new heap copy replaces it.
    mem_free(reinterpret_cast<void*>(row[kNoteText]));
    row[kNoteText] = reinterpret_cast<UdsValue>(kvostr_dup(text));
  }
}

void command(HWND dialog, int id, int notify) {
  HWND notes = item(dialog, kNotes), linked = item(dialog, kLinked);
  switch (id) {
    case kNotes:
      if (notify == LBN_SELCHANGE) {
        g_state.note = current_index(notes);
        show_note(dialog);
      }
      return;
    case kLinked:
      if (notify == LBN_SELCHANGE) {
        g_state.link = current_index(linked);
        follow_link(dialog);
      }
      return;
    case kNoteEdit:
      if (notify == EN_KILLFOCUS) store_note_text(dialog);
      return;
    case kObjects:
      if (notify == LBN_SELCHANGE) {
        // Another object has its own links, so the selection restarts at the first.
        g_state.link = 0;
        fill_links(dialog);
        // Only entities rename this field on selection: for attributes it keeps the entity's name,
        // and for relationships it is hidden.
        if (g_state.mode == 0)
          if (void* object = selected_object(dialog))
            SetDlgItemText(dialog, kObjectText, object_text(object).c_str());
      }
      return;
    case kNew: {
      UdsRow row = NotesAddNew("");
      int ordinal = row ? note_ordinal(static_cast<int32_t>(row[kNoteNumber])) : -1;
      // The new note takes the first empty slot and may land in the middle of the list, so its
      // position is looked up before fill_notes selects it.
      if (ordinal >= 0) g_state.note = ordinal;
      fill_notes(dialog);
      SetFocus(item(dialog, kNoteEdit));
      return;
    }
    case kDelete: {
      // The number is read before the box is refilled. NotesDelete also removes the links to the
      // note, so both boxes are filled again; the note that moves up into the position becomes
      // current.
      int32_t number = item_number(notes, g_state.note);
      if (number >= 0) NotesDelete(number);
      fill_links(dialog);
      fill_notes(dialog);
      return;
    }
    case kLink: {
      void* object = selected_object(dialog);
      int32_t number = item_number(notes, g_state.note);
      if (!object || number < 0) return;
      int ok = 0;
      if (g_state.mode == 1) {
        // Attributes of the same base name are linked together, since the dialog shows a name only
        // once. One success is enough for ok.
        for (AttributeRecord* a : same_named_from(static_cast<AttributeRecord*>(object)))
          ok = NoteAttach(a, number) || ok;
      } else {
        ok = NoteAttach(object, number);
      }
      if (!ok) return;
      int position = 0;
      // Searches from the end for the last number not above the attached one, while the box still
      // shows the links from before. With 1, 3 and 5 shown and note 4 attached, i = 1 gives 2 <= 3
      // and so position 2. No such number leaves 0.
      for (int i = static_cast<int>(SendMessage(linked, LB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
        int32_t there = item_number(linked, i);
        if (there <= number) {
          position = there == number ? i : i + 1;
          break;
        }
      }
      g_state.link = position;
      fill_links(dialog);
      return;
    }
    case kUnlink: {
      void* object = selected_object(dialog);
      int32_t number = item_number(linked, current_index(linked));
      UdsRow note = number >= 0 ? NotesFind(number) : nullptr;
      if (!object || !note) return;
      // A link is matched by all three of its values, and NoteAttach stores the notes list as
      // owner, so the same list must be named here.
      UdsTable* owner = NotesListGet(kvo_current_window());
      std::vector<void*> targets{object};
      if (g_state.mode == 1)
        for (AttributeRecord* a : same_named_from(static_cast<AttributeRecord*>(object)))
          if (a != object) targets.push_back(a);
      for (void* target : targets) NoteLinksDelete(target, owner, note);
      fill_links(dialog);
      return;
    }
    case IDOK:
    case IDCANCEL:
    case kClose:
      // With the objects gone, selected_object gives null for any command that still arrives while
      // the dialog closes.
      g_state.objects.clear();
      EndDialog(dialog, id);
      return;
    default:
      return;
  }
}

INT_PTR NotesDlgHandle(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_dialog(dialog);
    return 1;
  }
  if (message == WM_COMMAND) {
    command(dialog, LOWORD(wparam), HIWORD(wparam));
    return 1;
  }
  return 0;
}

// The three procedures do the same work; what differs between the modes comes from g_state.mode.
INT_PTR NotesDlgProcEntities(HWND d, UINT m, WPARAM w, LPARAM l) {
  return NotesDlgHandle(d, m, w, l);
}
INT_PTR NotesDlgProcAttributes(HWND d, UINT m, WPARAM w, LPARAM l) {
  return NotesDlgHandle(d, m, w, l);
}
INT_PTR NotesDlgProcRelationships(HWND d, UINT m, WPARAM w, LPARAM l) {
  return NotesDlgHandle(d, m, w, l);
}

// The selected object when it is an independent or dependent entity of the model.
EntityRecord* selected_entity(HWND window) {
  auto* selected = reinterpret_cast<void*>(GetWindowProp(window, WP_SELECTED_OBJECT));
  // The selection may be an object of another type, so its pointer is only compared with the
  // entities' until one matches; kind is read from the list's own record.
  for (EntityRecord* e = DiagramFirstEntity(window); selected && e; e = e->next)
    if (e == selected) return e->kind == ENT_INDEPENDENT || e->kind == ENT_DEPENDENT ? e : nullptr;
  return nullptr;
}

int refuse(HWND window, int message) {
  KelvoMessageBox(window, res_string(message), "Kelvo", MB_OK | MB_ICONINFORMATION);
  return 0;
}

}  // namespace

int NotesDialogRun(HWND window, int mode) {
  g_state = DialogState{};
  g_state.mode = mode;
  if (mode == 0) {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (EntIsRealEntity(e)) g_state.objects.push_back(e);
    if (g_state.objects.empty()) return refuse(window, 2683);
  } else if (mode == 1) {
    // Only a missing entity is refused: one without attributes opens the dialog with an empty
    // object list.
    g_state.entity = selected_entity(window);
    if (!g_state.entity) return refuse(window, 2684);
    // Same-named attributes once.
    std::vector<std::string> seen;
    for (AttributeRecord* a = EntFirstAtt(g_state.entity); a; a = a->next) {
      const char* name = AttNameRef(a);
      // Attributes without a name share the key "" and so appear as one item.
      std::string key = name ? name : "";
      bool again = false;
      for (const std::string& s : seen) again = again || s == key;
      if (again) continue;
      seen.push_back(key);
      g_state.objects.push_back(a);
    }
  } else {
    for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
      if (r->parent && r->child) g_state.objects.push_back(r);
    if (g_state.objects.empty()) return refuse(window, 2685);
  }
  DLGPROC procs[3] = {NotesDlgProcEntities, NotesDlgProcAttributes, NotesDlgProcRelationships};
  int result =
      KelvoRunDialogParam(window, procs[mode < 0 || mode > 2 ? 0 : mode], kTemplate, "Notes", 0);
  // Drops the pointers into the model, which could outlive their records once the dialog is
  // closed.
  g_state = DialogState{};
  return result;
}
