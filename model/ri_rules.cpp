// Referential-integrity rules: codes, action texts, the diagram's default templates, the
// legality test and the stored forms of the templates.
#include "model/ri_rules.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "foundation/model_file_io.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model/relationship_access.h"
#include "model/relationship_record.h"
#include "state/current_window.h"

// Encodes the action taken on each of six referential events as one number, and converts these
// numbers to and from texts, file bytes and dialog boxes. A code is RI_CODE_FIRST + 4 * group +
// action, where the group is also the index into a record's ri array, and 0 means no rule. Four
// template relationships hang on window properties 12 to 15 and supply the defaults for their
// kind. Most functions that need them call ensure_templates first, which makes the missing ones
// from the factory rules. The file, string, snapshot and dialog functions all work on those same
// records in place.
const RefintegAction RefintegActions[] = {
    {RI_ACTION_RESTRICT, "Restrict", "RESTRICT"},
    {RI_ACTION_CASCADE, "Cascade", "CASCADE"},
    {RI_ACTION_SET_NULL, "Set Null", "SET NULL"},
    {RI_ACTION_SET_DEFAULT, "Set Default", "SET DEFAULT"},
    {RI_ACTION_NONE, "NONE", "NONE"},
};

namespace {

// Rule group of each event (child delete, child insert, child update, parent delete,
// parent insert, parent update).
const int kGroupOfEvent[6] = {RI_CHILD_DELETE,  RI_CHILD_INSERT,  RI_CHILD_UPDATE,
                              RI_PARENT_DELETE, RI_PARENT_INSERT, RI_PARENT_UPDATE};

// The templates in property order: kind and null option.
struct TemplateShape {
  // Number of the window property that holds the record. template_slot derives the same numbers
  // from kind and null option, so the two must change together.
  int slot;
  int32_t kind;
  int32_t null_option;
};
// The position in this array is the template index t of the snapshot, the defaults string and the
// dialog boxes. Reordering the rows would make stored strings land in the wrong templates.
const TemplateShape kTemplates[4] = {
    {12, REL_IDENTIFYING, NULLS_NOT_ALLOWED},
    {13, REL_NON_IDENTIFYING, NULLS_ALLOWED},
    {14, REL_NON_IDENTIFYING, NULLS_NOT_ALLOWED},
    {15, REL_SUBTYPE, NULLS_NOT_ALLOWED},
};

// Groups in the order of the defaults string: child insert, parent delete, parent update,
// parent insert, child delete, child update.
const int kStringOrder[6] = {RI_CHILD_INSERT,  RI_PARENT_DELETE, RI_PARENT_UPDATE,
                             RI_PARENT_INSERT, RI_CHILD_DELETE,  RI_CHILD_UPDATE};

// The null option matters only after the identifying and subtype kinds are ruled out; any other
// kind lands on 13 or 14.
int template_slot(int32_t kind, int32_t null_option) {
  if (kind == REL_IDENTIFYING) return 12;
  if (kind == REL_SUBTYPE) return 15;
  return null_option == NULLS_ALLOWED ? 13 : 14;
}

RelationshipRecord* template_at(HWND window, int slot) {
  return reinterpret_cast<RelationshipRecord*>(KelvoGetWindowProp(window, slot));
}

// A new template with the factory rules in its slot; false when the window cannot keep
// it (the record is then freed, not lost).
bool create_template(HWND window, const TemplateShape& shape) {
  // A record already in the slot is not freed here, so the slot must be empty first, as
  // ensure_templates checks and the reset button of the dialog arranges.
  RelationshipRecord* tmpl = RelationshipRecordNew();
  if (!tmpl) return false;
  tmpl->kind = shape.kind;
  tmpl->null_option = shape.null_option;
  // Rules are computed by event but stored by group, hence the mapping on the left side.
  for (int event = 0; event < 6; ++event)
    tmpl->ri[kGroupOfEvent[event]] = RefintegFactoryRule(shape.kind, shape.null_option, event);
  KelvoSetWindowProp(window, shape.slot, reinterpret_cast<intptr_t>(tmpl));
  if (template_at(window, shape.slot) == tmpl) return true;
  RelationshipFree(tmpl);
  return false;
}

// The templates of the window, given the factory ones when it has none yet: a diagram
// whose set-up did not make them still gives its relationships the factory rules.
bool ensure_templates(HWND window) {
  if (!window) return false;
  bool complete = true;
  // The &= still calls create_template after an earlier failure, so one slot that cannot be filled
  // does not keep the others from being tried.
  for (const TemplateShape& shape : kTemplates)
    if (!template_at(window, shape.slot)) complete &= create_template(window, shape);
  return complete;
}

// The static copies of the four templates (the dictionary image reads and writes them).
RelationshipRecord g_snapshot[4];

void reset_snapshot() { std::memset(g_snapshot, 0, sizeof g_snapshot); }
const KvoResetRegistrar kReset(&reset_snapshot);

}  // namespace

// Callers must test for -1 before they use the result as an index into ri.
int RefintegGroupOfEvent(int event) { return event >= 0 && event <= 5 ? kGroupOfEvent[event] : -1; }

// Group 2 with action 1 gives RI_CODE_FIRST + 9. An event or action out of range gives 0, the same
// value as no rule.
uint16_t RefintegCodeOfEvent(int event, int action) {
  int group = RefintegGroupOfEvent(event);
  if (group < 0 || action < 0 || action > 3) return 0;
  return static_cast<uint16_t>(RI_CODE_FIRST + 4 * group + action);
}

// The remainder drops the group, so the codes of all events share one set of action ids:
// RI_CODE_FIRST + 9 leaves 1 and gives RI_ACTION_RESTRICT + 1. This needs the action ids to be
// consecutive in the order of the actions. Code 0 lies outside the range and gives RI_ACTION_NONE.
int RefintegActionOfCode(int code) {
  if (code < RI_CODE_FIRST || code > RI_CODE_LAST) return RI_ACTION_NONE;
  return RI_ACTION_RESTRICT + (code - RI_CODE_FIRST) % 4;
}

uint16_t RefintegRuleOfEvent(int event, const RelationshipRecord* record) {
  int group = RefintegGroupOfEvent(event);
  if (group < 0 || !record) return 0;
  return record->ri[group];
}

int RelGetRIRule(const RelationshipRecord* rel, int event) {
  return RefintegRuleOfEvent(event, rel);
}

// Accepts 0 to clear the rule, or one of the four codes of the event's own group; for group 2
// these are RI_CODE_FIRST + 8 to + 11. A refused code leaves the record unchanged and returns 0.
// Whether the action suits the kind of relationship is not tested here but in RefintegLegalRule.
int RelSetRIRule(RelationshipRecord* rel, int event, int code) {
  int group = RefintegGroupOfEvent(event);
  if (!rel || group < 0) return 0;
  if (code != 0 && (code < RI_CODE_FIRST + 4 * group || code > RI_CODE_FIRST + 4 * group + 3))
    return 0;
  rel->ri[group] = static_cast<uint16_t>(code);
  return 1;
}

// Dividing by 4 recovers the group, which tells the end the rule belongs to. A code outside the
// range, 0 included, counts as the child end.
EntityRecord* RefintegButtonEntity(const RelationshipRecord* rel, int code) {
  if (!rel) return nullptr;
  int group = code >= RI_CODE_FIRST && code <= RI_CODE_LAST ? (code - RI_CODE_FIRST) / 4 : -1;
  bool on_parent =
      group == RI_PARENT_UPDATE || group == RI_PARENT_DELETE || group == RI_PARENT_INSERT;
  return on_parent ? RelGetParent(rel) : rel->child;
}

bool RefintegUsesKeywords(DbmsId dbms, int mode) {
  if (mode != RI_MODE_KEYWORDS) return false;
  if ((dbms >= 170 && dbms <= 176) || dbms == 178 || dbms == 179 || (dbms >= 183 && dbms <= 193))
    return true;
  // For 181 the answer also depends on the current version, so equal arguments can give different
  // results after the version changes.
  return dbms == 181 && dbms_current_version() > 2;
}

const char* refinteg_button_to_string(int code, DbmsId dbms, int mode) {
  int id = RefintegActionOfCode(code);
  // The RI_ACTION_NONE row ends the search, so it must stay last in the table. An id without a row
  // of its own gives "NONE", and the result is never null. It points to static text that must not
  // be freed.
  const RefintegAction* row = RefintegActions;
  while (row->id != id && row->id != RI_ACTION_NONE) ++row;
  return RefintegUsesKeywords(dbms, mode) ? row->keyword : row->display_name;
}

hstring RefintegAppendButtonString(hstring string, int code, DbmsId dbms, int mode) {
  return kvostr_append(string, refinteg_button_to_string(code, dbms, mode));
}

// Reverses refinteg_button_to_string, provided the same DBMS and mode are passed. The comparison
// is exact: "Set Null" matches only when keywords are not in use, "SET NULL" only when they are.
// "NONE" and unknown texts both give 0.
uint16_t RefintegRuleFromText(const char* text, int event, DbmsId dbms, int mode) {
  if (!text) return 0;
  bool keywords = RefintegUsesKeywords(dbms, mode);
  const RefintegAction* row = RefintegActions;
  for (; row->id != RI_ACTION_NONE; ++row)
    if (std::strcmp(keywords ? row->keyword : row->display_name, text) == 0) break;
  if (row->id == RI_ACTION_NONE) return 0;
  return RefintegCodeOfEvent(event, row->id - RI_ACTION_RESTRICT);
}

// DBMS 0 never uses keywords, so this function and kvoGetRIRule work with the display names.
const char* kvoGetRIRuleName(int code) { return refinteg_button_to_string(code, 0, 0); }

int kvoGetRIRule(const char* text, int event) { return RefintegRuleFromText(text, event, 0, 0); }

// Looks at the current window, whichever diagram the caller has in hand. The record belongs to
// that window, so writing to it changes the defaults. Null comes back if any of the four templates
// could not be made, even when the wanted one exists.
RelationshipRecord* RefintegDefaultTemplate(int32_t kind, int32_t null_option) {
  HWND window = kvo_current_window();
  if (!ensure_templates(window)) return nullptr;
  return template_at(window, template_slot(kind, null_option));
}

// Only a non-identifying relationship that allows nulls gets Set Null, on the parent's update and
// delete and the child's insert and update. A subtype cascades on the two parent events and
// restricts on the two child ones; the rest restrict on all four. Child delete and parent insert
// get 0, as does an event out of range.
uint16_t RefintegFactoryRule(int32_t kind, int32_t null_option, int event) {
  bool nullable = kind == REL_NON_IDENTIFYING && null_option == NULLS_ALLOWED;
  int action;
  switch (event) {
    case RI_EVENT_PARENT_UPDATE:
    case RI_EVENT_PARENT_DELETE:
      action = nullable ? RI_SET_NULL : kind == REL_SUBTYPE ? RI_CASCADE : RI_RESTRICT;
      break;
    case RI_EVENT_CHILD_INSERT:
    case RI_EVENT_CHILD_UPDATE:
      action = nullable ? RI_SET_NULL : RI_RESTRICT;
      break;
    default:
      return 0;
  }
  return RefintegCodeOfEvent(event, action);
}

uint16_t RefintegGetDefaultRule(int32_t kind, int32_t null_option, int event) {
  const RelationshipRecord* tmpl = RefintegDefaultTemplate(kind, null_option);
  // Without templates the factory rule stands in, so a caller still gets a usable default.
  if (!tmpl) return event >= 0 && event <= 5 ? RefintegFactoryRule(kind, null_option, event) : 0;
  return RefintegRuleOfEvent(event, tmpl);
}

void RefintegSetDefaultRules(RelationshipRecord* rel) {
  if (!rel) return;
  RelLayoutUnfix(rel);  // the rule texts at both ends
  if (const RelationshipRecord* tmpl = RefintegDefaultTemplate(rel->kind, rel->null_option)) {
    // Both arrays are in group order, so they are copied index by index. The factory path below
    // counts events and needs the mapping.
    for (int i = 0; i < 6; ++i) rel->ri[i] = tmpl->ri[i];
    return;
  }
  for (int event = 0; event < 6; ++event)
    rel->ri[kGroupOfEvent[event]] = RefintegFactoryRule(rel->kind, rel->null_option, event);
}

void RelSetDefaultRules(RelationshipRecord* rel, int32_t kind) {
  if (!rel) return;
  // The kind is set first because the defaults are chosen by rel->kind. The null option is read at
  // the same point, so it must already be right when this is called.
  rel->kind = kind;
  ModelIndexRelListsChanged();
  RefintegSetDefaultRules(rel);
}

// Codes outside the range, 0 included, pass through unchanged. Set Null is refused for identifying
// and subtype relationships and where nulls are not allowed; Set Default is refused only for those
// two kinds. For a non-identifying relationship without nulls, Set Null therefore turns into the
// default rule of template 14, while Set Default stays.
uint16_t RefintegLegalRule(int32_t kind, int32_t null_option, int code, int event) {
  if (code < RI_CODE_FIRST || code > RI_CODE_LAST) return static_cast<uint16_t>(code);
  int action = (code - RI_CODE_FIRST) % 4;
  bool fixed_kind = kind == REL_IDENTIFYING || kind == REL_SUBTYPE;
  bool legal = true;
  if (action == RI_SET_NULL) legal = !fixed_kind && null_option != NULLS_NOT_ALLOWED;
  if (action == RI_SET_DEFAULT) legal = !fixed_kind;
  return legal ? static_cast<uint16_t>(code) : RefintegGetDefaultRule(kind, null_option, event);
}

bool RelHasRIRules(const RelationshipRecord* rel) {
  if (!rel) return false;
  for (uint16_t rule : rel->ri)
    if (rule) return true;
  return false;
}

void RefintegCreateFactoryTemplates(HWND window) {
  for (const TemplateShape& shape : kTemplates) create_template(window, shape);
}

// The window properties still hold the freed pointers afterwards. A caller that goes on using the
// window must zero them, as the dialog's reset button does.
void RefintegFreeTemplates(HWND window) {
  for (int slot = KP_RI_TEMPLATES_FIRST; slot <= KP_RI_TEMPLATES_LAST; ++slot)
    RelationshipFree(template_at(window, slot));
}

// Writes 14 bytes: the six rules in group order, then rule_word. Each goes low byte first whatever
// the machine's own order, so 0x1234 becomes 34 12.
int KV1WriteRIDefaults(intptr_t file, int property) {
  const RelationshipRecord* tmpl = template_at(kvo_current_window(), property);
  if (!tmpl || property < KP_RI_TEMPLATES_FIRST || property > KP_RI_TEMPLATES_LAST) return 0;
  unsigned char bytes[14];
  for (int i = 0; i < 7; ++i) {
    uint16_t v = i < 6 ? tmpl->ri[i] : tmpl->rule_word;
    bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
  }
  return kvo_model_file_write(file, bytes, sizeof bytes) ? 1 : 0;
}

int KV1ReadRIDefaults(intptr_t file, int property) {
  HWND window = kvo_current_window();
  if (property < KP_RI_TEMPLATES_FIRST || property > KP_RI_TEMPLATES_LAST ||
      !ensure_templates(window))
    return 0;
  RelationshipRecord* tmpl = template_at(window, property);
  unsigned char bytes[14];
  // All bytes are read into the buffer before the template is touched, so a failed read leaves its
  // rules as they were.
  if (!tmpl || !kvo_model_file_read(file, bytes, sizeof bytes)) return 0;
  for (int i = 0; i < 7; ++i) {
    // The shift binds tighter than the |, so bytes 34 12 give 0x1234 again.
    uint16_t v = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    if (i < 6)
      tmpl->ri[i] = v;
    else
      tmpl->rule_word = v;
  }
  return 1;
}

// Whole records are copied, pointers included, and not just the rules.
void RefintegSnapshotDefaults(HWND window) {
  if (!ensure_templates(window)) return;
  for (int t = 0; t < 4; ++t)
    if (const RelationshipRecord* tmpl = template_at(window, kTemplates[t].slot))
      g_snapshot[t] = *tmpl;
}

// A snapshot must have been taken first: until then the copies are zeroed, and the kind and null
// option are copied back along with the rules.
void RefintegRestoreDefaults(HWND window) {
  if (!ensure_templates(window)) return;
  for (int t = 0; t < 4; ++t)
    if (RelationshipRecord* tmpl = template_at(window, kTemplates[t].slot)) *tmpl = g_snapshot[t];
}

// The 24 words are six per template in kStringOrder, so word 8 (t = 1, i = 2) is the parent update
// rule of template 13. A missing template leaves its six words at 0. The cast to int16_t writes a
// rule of 0xFFFF as -1. The returned string is a separate copy, which lets the text of
// StringizeStruct be freed here.
hstring RefintegDefaultsToString(HWND window) {
  ensure_templates(window);
  int32_t words[24] = {};
  for (int t = 0; t < 4; ++t) {
    const RelationshipRecord* tmpl = template_at(window, kTemplates[t].slot);
    for (int i = 0; i < 6 && tmpl; ++i)
      words[6 * t + i] = static_cast<int16_t>(tmpl->ri[kStringOrder[i]]);
  }
  char* text = StringizeStruct(words, sizeof words);
  hstring out = kvostr_dup(text);
  FreeStructString(text);
  return out;
}

void RefintegDefaultsFromString(HWND window, const char* string) {
  if (!string || !ensure_templates(window)) return;
  // The words start at 0, so one that the parsing leaves untouched clears its rule.
  int32_t words[24] = {};
  StructizeString(string, words, sizeof words);
  for (int t = 0; t < 4; ++t) {
    RelationshipRecord* tmpl = template_at(window, kTemplates[t].slot);
    // The cast undoes the sign extension of the writer: -1 becomes 0xFFFF again.
    for (int i = 0; i < 6 && tmpl; ++i)
      tmpl->ri[kStringOrder[i]] = static_cast<uint16_t>(words[6 * t + i]);
  }
}

// ---- The defaults dialog ----
// Box 16071 + 6 * t + j shows, for template t, the events parent delete, child insert,
// parent update, child delete, parent insert, child update (j = 0 to 5).

namespace {

// The columns do not follow the numbering of the events. Filling and reading both go through this
// table, so a box is stored under the event it was shown for.
const int kEventOfColumn[6] = {RI_EVENT_PARENT_DELETE, RI_EVENT_CHILD_INSERT,
                               RI_EVENT_PARENT_UPDATE, RI_EVENT_CHILD_DELETE,
                               RI_EVENT_PARENT_INSERT, RI_EVENT_CHILD_UPDATE};

// Set on WM_INITDIALOG. RefintegDefaultsDialog takes a flag still false after a run as the sign
// that the dialog never came up.
bool g_dialog_initialised = false;
bool g_fallback_second = false;  // the next fallback template is 23860

void reset_dialog_state() {
  g_dialog_initialised = false;
  g_fallback_second = false;
}
const KvoResetRegistrar kResetDialog(&reset_dialog_state);

// With t = 2 and column 3 this is 16071 + 12 + 3 = 16086, the child delete box of template 14.
int combo_id(int t, int column) { return IDC_RI_FIRST_COMBO + 6 * t + column; }

DbmsId dialog_dbms() { return KelvoGetDBMS(kvo_current_window()); }

void fill_combo(HWND dialog, int t, int column) {
  HWND combo = GetDlgItem(dialog, combo_id(t, column));
  // A dialog template may lack some of the boxes; those are passed over here and in read_combo.
  if (!combo) return;
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  const TemplateShape& shape = kTemplates[t];
  DbmsId dbms = dialog_dbms();
  for (int action = RI_RESTRICT; action <= RI_SET_DEFAULT; ++action) {
    // The parent delete codes serve to probe every column, because legality depends on the action
    // and not on the event. An action is left out when RefintegLegalRule replaces it. With factory
    // rules, an identifying template thus offers Restrict, Cascade and NONE.
    int code = RI_CODE_FIRST + 4 * RI_PARENT_DELETE + action;
    if (RefintegLegalRule(shape.kind, shape.null_option, code, RI_EVENT_PARENT_DELETE) != code)
      continue;
    SendMessage(combo, CB_ADDSTRING, 0,
                reinterpret_cast<LPARAM>(refinteg_button_to_string(code, dbms, RI_MODE_KEYWORDS)));
  }
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("NONE"));
  const RelationshipRecord* tmpl = template_at(kvo_current_window(), shape.slot);
  int rule = tmpl ? RefintegRuleOfEvent(kEventOfColumn[column], tmpl) : 0;
  const char* text = refinteg_button_to_string(rule, dbms, RI_MODE_KEYWORDS);
  if (!*text) text = "NONE";
  // The search starts at the top and accepts a prefix. That picks the right entry because no
  // action text begins with another one.
  SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}

void fill_all(HWND dialog) {
  for (int t = 0; t < 4; ++t)
    for (int column = 0; column < 6; ++column) fill_combo(dialog, t, column);
}

void set_label(HWND dialog) {
  if (!GetDlgItem(dialog, IDC_RI_LABEL)) return;
  // Box 16087 is the parent insert box of template 14. Whether it exists decides the order in
  // which texts 3136 and 3137 are joined.
  bool has_16087 = GetDlgItem(dialog, 16087) != nullptr;
  const int ids[5] = {3133, has_16087 ? 3136 : 3137, 3134, has_16087 ? 3137 : 3136, 3135};
  hstring text = nullptr;
  for (int id : ids) text = kvostr_append_opt(text, res_string(id));
  SetDlgItemText(dialog, IDC_RI_LABEL, text ? text : "");
  mem_free(text);
}

// The code chosen in a box for its event; false when the box is not in the dialog.
bool read_combo(HWND dialog, int t, int column, uint16_t* code) {
  HWND combo = GetDlgItem(dialog, combo_id(t, column));
  if (!combo) return false;
  // An empty box, "NONE" or an unknown text all become code 0, which clears the rule. The DBMS and
  // mode must be those fill_combo used, or the texts would not match.
  char text[64] = "";
  GetWindowText(combo, text, sizeof text);
  *code = RefintegRuleFromText(text, kEventOfColumn[column], dialog_dbms(), RI_MODE_KEYWORDS);
  return true;
}

// Stores the boxes of template t into a relationship-shaped record.
bool store_boxes(HWND dialog, int t, RelationshipRecord* record) {
  bool changed = false;
  for (int column = 0; column < 6; ++column) {
    uint16_t code;
    // A box absent from the dialog leaves its rule as it is instead of clearing it.
    if (!read_combo(dialog, t, column, &code)) continue;
    uint16_t& field = record->ri[RefintegGroupOfEvent(kEventOfColumn[column])];
    changed |= field != code;
    field = code;
  }
  if (changed) RelLayoutUnfix(record);  // a relationship's rule texts (a template has no ends)
  return changed;
}

// The template whose boxes a relationship takes under apply to all; -1 for the kinds the
// button leaves alone.
int template_of_rel(const RelationshipRecord* rel) {
  // The results index kTemplates and must follow its order. Unlike template_slot, an unlisted kind
  // is not treated as non-identifying.
  switch (rel->kind) {
    case REL_IDENTIFYING:
      return 0;
    case REL_NON_IDENTIFYING:
      return rel->null_option == NULLS_ALLOWED ? 1 : 2;
    case REL_SUBTYPE:
      return 3;
    default:
      return -1;
  }
}

void apply_to_all(HWND dialog) {
  int answer = KelvoMessageBox(dialog, res_string(IDS_RI_APPLY_ALL), kKelvoAppName,
                               MB_YESNO | MB_ICONQUESTION);
  if (answer == IDNO) return;
  HWND window = kvo_current_window();
  bool changed = false;
  // The rules come from the boxes as they stand, not from the stored templates, so choices not yet
  // confirmed with OK are applied too. Cancel does not take them back.
  for (RelationshipRecord* rel = DiagramFirstRel(window); rel; rel = rel->next) {
    int t = template_of_rel(rel);
    if (t >= 0) changed |= store_boxes(dialog, t, rel);
  }
  // The relationships changed whatever button closes the dialog: the model must be saved.
  if (changed) SetWindowProp(window, WP_MODIFIED, 1);
}

}  // namespace

INT_PTR RefintegDefaultsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_dialog_initialised = true;
      ensure_templates(kvo_current_window());
      fill_all(dialog);
      set_label(dialog);
      return TRUE;
    case WM_COMMAND: {
      // A new selection in a box is ignored here; the boxes are read only when OK or apply to all
      // is pressed.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      int id = LOWORD(wParam);
      HWND window = kvo_current_window();
      switch (id) {
        case IDOK:
          for (int t = 0; t < 4; ++t)
            if (RelationshipRecord* tmpl = template_at(window, kTemplates[t].slot))
              store_boxes(dialog, t, tmpl);
          EndDialog(dialog, id);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case IDC_RI_RESET:
          // The slots are zeroed between freeing and creating, so a record that cannot be made
          // leaves an empty slot and not a freed pointer. The reset takes effect at once, and a
          // later Cancel does not bring the old rules back.
          RefintegFreeTemplates(window);
          for (int slot = KP_RI_TEMPLATES_FIRST; slot <= KP_RI_TEMPLATES_LAST; ++slot)
            KelvoSetWindowProp(window, slot, 0);
          RefintegCreateFactoryTemplates(window);
          fill_all(dialog);
          return TRUE;
        case IDC_RI_APPLY_ALL:
          apply_to_all(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

int RefintegDefaultsDialog(HWND window) {
  const char* name = res_string(IDS_RI_DIALOG_NAME);
  g_dialog_initialised = false;
  int result = KelvoRunDialog(window, RefintegDefaultsDlgProc, IDD_RI_DEFAULTS, name);
  // When the first dialog did not initialise, a fallback is run in its place. The choice is
  // remembered between calls: the first failure uses fallback 1, the next fallback 2, then 1
  // again.
  if (!g_dialog_initialised) {
    int fallback = g_fallback_second ? IDD_RI_DEFAULTS_FALLBACK_2 : IDD_RI_DEFAULTS_FALLBACK_1;
    g_fallback_second = !g_fallback_second;
    result = KelvoRunDialog(window, RefintegDefaultsDlgProc, fallback, name);
  }
  return result;
}
