// The domain editor: it edits every domain of a diagram at once on a copy of the diagram's
// property-set table, which only OK writes back, so that Cancel leaves the model as it
// was. The host builds the property sheet on message 1048; the main dialog here holds the
// domain list, the name, New and Delete, the parent choice and the generate-as-user-datatype
// box, and the pages commit into the set that the list and the name select.
#include "domains/domain_editor.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "dbms/choice_dialog.h"
#include "domains/coldom_users.h"
#include "domains/coldoms.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/startup.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/id_counters.h"
#include "model/property_sets.h"
#include "state/current_window.h"

namespace {

enum : int {
  kResNameTaken = 36,
  kResDeleteUsed = 37,
  kResKindLabel = 2209,
  kResKindWord = 2322,
  kResCaption = 2332,
  kResCaptionDbms = 2333,
  kResCaptionClient = 2334,
};
enum : int { kPropModified = 46, kSlotPhysicalLevel = 40 };

ColDomEditSession g_session;
// Assigning a fresh session just drops the raw pointers and frees nothing; the edit table is
// released separately, in WM_DESTROY, before the same assignment there.
void reset_session() { g_session = ColDomEditSession{}; }
const KvoResetRegistrar kReset(&reset_session);

HWND diagram() { return kvo_current_window(); }

DbmsId dbms() { return KelvoGetDBMS(diagram()); }
int32_t version() { return KelvoGetDBMSVersion(diagram()); }
// A zero in the slot means the diagram shows its logical level; ColDomFunction reads the slot the
// same way.
bool logical_level() { return GetWindowProp(diagram(), kSlotPhysicalLevel) == 0; }

// Callers walk the result or build a std::string from it, and neither can take a null pointer.
const char* res_or_empty(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

// Fills the %s marks from args in order. A null argument becomes empty text, and a %s beyond the
// last argument is dropped, so "%s: %s" with the single argument "a" gives "a: ". Any other
// percent sign is copied as it stands, and "%%s" is no escape: its second half is still replaced.
std::string format(int id, std::initializer_list<const char*> args) {
  std::string out;
  auto next = args.begin();
  for (const char* p = res_or_empty(id); *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next != args.end()) out += *next ? *next++ : (++next, "");
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Returns the control's text without trailing spaces; leading spaces stay. A missing control reads
// as empty, so callers can't tell it from an empty edit.
std::string control_text(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return "";
  int n = GetWindowTextLength(control);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(control, text.data(), n + 1);
  // GetWindowTextLength may report more than the real length, so the string is cut at the first
  // terminator.
  text.resize(std::strlen(text.c_str()));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Looks in the set's own values without walking to a parent. The returned pointer is borrowed from
// the set, so it must not be freed here.
const char* logical_name(const ColDom* set) {
  intptr_t value = 0;
  if (!set || !ColDomValuesFindRow(set->values, CDT_DOMAIN_NAME, &value)) return nullptr;
  return reinterpret_cast<const char*>(value);
}

// fill_lists and ordinal_of share this filter. If they filtered differently, an ordinal would no
// longer be the row of its set.
bool listed(const ColDom* set) { return logical_name(set) && !ColDomIsDetach(set); }

// Watcom counts from version 5 on, as version 4 fails the "> 4" test. The answer decides whether
// the generate box is shown and drawn.
bool udd_dbms(DbmsId d) {
  return d == DBMS_SQLSERVER || d == DBMS_SYBASE || d == DBMS_RDB ||
         (d == DBMS_WATCOM && version() > 4) || d == DBMS_DB2CS || d == DBMS_INTERBASE;
}

// Turns a list row back into the set pointer that fill_lists stored in it. A negative row, or one
// past the end, gives null. The pointer lasts as long as the set, so the lists must be refilled
// after a deletion before rows are read again.
ColDom* list_set(HWND dialog, LRESULT index) {
  if (index < 0) return nullptr;
  LRESULT data =
      SendDlgItemMessage(dialog, KVO_DOMAIN_LIST, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<ColDom*>(data);
}

ColDom* selected_set(HWND dialog) {
  return list_set(dialog, SendDlgItemMessage(dialog, KVO_DOMAIN_LIST, LB_GETCURSEL, 0, 0));
}

// Fills the domain list and the parent combo with the listed sets in table order.
void fill_lists(HWND dialog) {
  HWND list = GetDlgItem(dialog, KVO_DOMAIN_LIST);
  HWND combo = GetDlgItem(dialog, KVO_DOMAIN_PARENT);
  // Redrawing is off while the rows are replaced, so the list does not flicker. The reset also
  // loses the selection, which callers that go on showing the list must set again.
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  ColDomsForEach(g_session.table, [&](ColDom* set) {
    if (!listed(set)) return true;
    auto name = reinterpret_cast<LPARAM>(logical_name(set));
    LRESULT at = SendMessage(list, LB_ADDSTRING, 0, name);
    // The set is attached at the row the control reports, while selection elsewhere goes by
    // ordinal_of. The two agree as long as neither control sorts its rows itself.
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(set));
    at = SendMessage(combo, CB_ADDSTRING, 0, name);
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(set));
    return true;
  });
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
}

// Counts the listed sets ahead of the wanted one, which is its row in both the list and the combo.
// With a default set, a template and then A in the table, A gets 1, because the template is
// skipped. A null or unlisted set gives -1, which clears a selection when passed to LB_SETCURSEL
// or CB_SETCURSEL.
int ordinal_of(const ColDom* wanted) {
  int ordinal = 0, found = -1;
  ColDomsForEach(g_session.table, [&](ColDom* set) {
    if (!listed(set)) return true;
    if (set == wanted) {
      found = ordinal;
      return false;
    }
    ++ordinal;
    return true;
  });
  return found;
}

// These are the arguments coldoms_dlg_commit passes for the logical level with alphabetical order
// off. Rows follow table order, so the lists have to be refilled after each call.
void sort_edit_table() { ColDomsSort(g_session.table, 1, 0, 1); }

// Shows the set in the main dialog and, with with_page, in the last page as well. A null set
// empties the controls and disables Delete and the parent combo. It looks the row up with
// ordinal_of, so after a sort the lists must be refilled first.
void redraw(HWND dialog, ColDom* set, bool with_page) {
  SendDlgItemMessage(dialog, KVO_DOMAIN_LIST, LB_SETCURSEL,
                     static_cast<WPARAM>(set ? ordinal_of(set) : -1), 0);
  SetDlgItemText(dialog, KVO_DOMAIN_NAME, set && logical_name(set) ? logical_name(set) : "");
  coldom_draw_inherit(set, g_session.table, dialog, 0);
  intptr_t definition = 0;
  ColDomValuesFindRow(set ? set->values : nullptr, CDT_DOMAIN_DEFINITION, &definition);
  SetDlgItemText(dialog, KVO_DOMAIN_DEFINITION,
                 definition ? reinterpret_cast<const char*>(definition) : "");
  if (udd_dbms(dbms())) ColDomDrawGenerateUdd(dialog, set);
  // The remembered page may already have been destroyed, so the handle is tested before anything
  // is drawn into it.
  if (with_page && g_session.page && IsWindow(g_session.page))
    ColDomDlgDrawPage(set, g_session.page, 1, g_session.parm, nullptr);
  // The default set can be neither deleted nor given a parent; coldoms_delete_coldom and
  // take_parent hold to the same rule.
  bool builtin_default = set && set->kind == COLDOM_DEFAULT;
  EnableWindow(GetDlgItem(dialog, KVO_DOMAIN_DELETE), set && !builtin_default);
  EnableWindow(GetDlgItem(dialog, KVO_DOMAIN_PARENT), set && !builtin_default);
}

// Takes the parent from the combo; false when the choice was refused (a cycle).
bool take_parent(HWND dialog, ColDom* set) {
  if (!set) return false;
  if (set->kind == COLDOM_DEFAULT) {
    SendDlgItemMessage(dialog, KVO_DOMAIN_PARENT, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return true;
  }
  LRESULT i = SendDlgItemMessage(dialog, KVO_DOMAIN_PARENT, CB_GETCURSEL, 0, 0);
  // An empty combo stands for the default set, so a domain created while no parent is shown hangs
  // below the default.
  ColDom* chosen = i >= 0 ? reinterpret_cast<ColDom*>(
                                SendDlgItemMessage(dialog, KVO_DOMAIN_PARENT, CB_GETITEMDATA, i, 0))
                          : ColDomsDefault(g_session.table);
  if (chosen == set->parent) return true;
  // If B is a child of A and B is chosen as the parent of A, the walk up from B meets A and the
  // choice is refused. Choosing the set itself is refused too, since the walk starts at the chosen
  // set. The combo is then put back to the parent still linked.
  if (!chosen || coldom_is_descendent(chosen, set)) {
    coldom_draw_inherit(set, g_session.table, dialog, 0);
    return false;
  }
  ColDomLinkParent(set, chosen);
  // Lookups cached under the old parent chain would be stale after the new link.
  ColDomLookupCacheDrop();
  return true;
}

// Moves what the controls show into the given set, whichever row is selected now. The parent is
// linked first, so the definition and the pages are committed under the new chain. A refused
// parent does not stop the rest; the old link simply stays.
void commit_dialog_into(HWND dialog, ColDom* set) {
  if (!set) return;
  take_parent(dialog, set);
  coldom_dlg_update_definition(set, dialog);
  // The block holds the set, the table and the request block, in that order. It can live on the
  // stack because SendMessage returns only after the message has been handled.
  ColDomPageCommit block{{reinterpret_cast<intptr_t>(set),
                          reinterpret_cast<intptr_t>(g_session.table),
                          reinterpret_cast<intptr_t>(g_session.parm)}};
  SendMessage(dialog, KVO_PAGE_COMMIT_MESSAGE, 0, reinterpret_cast<LPARAM>(&block));
}

bool name_taken(const char* name, const ColDom* skip) {
  return ColDomsHasNamedColDom(g_session.table, name, nullptr, nullptr, 1, skip) != 0;
}

// Renames the set from the name edit; false when the name was refused.
bool rename(HWND dialog, ColDom* set, bool from_list) {
  if (!set || !logical_name(set)) return true;
  std::string name = control_text(dialog, KVO_DOMAIN_NAME);
  if (name.empty()) {
    SetDlgItemText(dialog, KVO_DOMAIN_NAME, logical_name(set));
    return true;
  }
  if (name == logical_name(set)) return true;
  // The set itself is left out of the clash test; otherwise its own name could block a small
  // change to it. The message appears only for a list change, while on closing the false result
  // alone keeps the editor open.
  if (name_taken(name.c_str(), set)) {
    if (from_list)
      KelvoMessageBox(dialog,
                      format(kResNameTaken, {res_or_empty(kResKindWord), name.c_str()}).c_str(),
                      kKelvoAppName, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The set gets a heap copy because the typed text is a local string that ends with this
  // function.
  ColDomSetStringValue(set, kvostr_dup(name.c_str()), CDT_DOMAIN_NAME, nullptr, 1, 0);
  commit_dialog_into(dialog, set);
  sort_edit_table();
  fill_lists(dialog);
  return true;
}

// Creates a domain of the typed name; null when there is no name or it exists.
ColDom* create(HWND dialog) {
  std::string name = control_text(dialog, KVO_DOMAIN_NAME);
  if (name.empty() || name_taken(name.c_str(), nullptr)) return nullptr;
  uint16_t created = 0;
  ColDom* set = ColDomsAddNamedColDom(g_session.table, kvostr_dup(name.c_str()), &created);
  if (!set || !created) return nullptr;
  // The kind has to be set before the commit, since take_parent treats a default set differently.
  set->kind = COLDOM_USER;
  commit_dialog_into(dialog, set);
  // The generate-as-user-datatype bit is switched on when page 0 is the requested page or the new
  // set has a datatype of its own. The test comes after the commit, because the pages may have
  // just stored that datatype.
  intptr_t own = 0;
  bool page0 = g_session.parm && g_session.parm->words[KVO_CDP_PAGE] == 0;
  if (page0 || ColDomValuesFindRow(set->values, CDT_DATATYPE, &own)) ColDomSetFlagBit(set, 1, 1);
  // The order matters: sorting fixes the table order, refilling turns it into rows, and only then
  // can redraw and list_index use the new ordinal.
  sort_edit_table();
  fill_lists(dialog);
  redraw(dialog, set, true);
  g_session.list_index = ordinal_of(set);
  return set;
}

// What to do with a typed name on closing: 0 create a domain of that name (offered when none
// exists), 1 use the existing one or rename the current one, 2 ignore the name, -1 stay. The
// choice is the editors' close prompt, each answer with a value of its own.
int close_choice(HWND dialog, const char* typed, const char* current, bool exists) {
  const char* kind = res_or_empty(kResKindLabel);
  std::string caption = format(28, {kind}), text = format(2864, {kind});
  std::string options[4];
  int32_t values[4];
  int count = 0;
  if (!exists) {
    options[count] = format(2865, {kind, typed});
    values[count++] = 0;
  }
  if (exists || !current) {
    options[count] = format(2866, {kind, typed});
  } else {
    options[count] = format(2867, {kind, current, typed});
  }
  values[count++] = 1;
  options[count] = format(2869, {kind});
  values[count++] = -1;
  options[count] = format(2871, {kind});
  values[count++] = 2;
  ChoiceDialogRecord record;
  ChoiceDialogInit(&record, kChoiceRadio, kKelvoAppName, caption.c_str(), text.c_str(), -1);
  for (int i = 0; i < count; ++i) ChoiceDialogAdd(&record, options[i].c_str(), values[i]);
  // Narrowing to 16 bits restores the sign: a result of 0xFFFF becomes -1, the answer for staying.
  return static_cast<int16_t>(dpo_editor_run(dialog, &record, 0));
}

// The close prompt for a typed name; true when the editor may close.
bool close_prompt(HWND dialog) {
  ColDom* current = selected_set(dialog);
  std::string typed = control_text(dialog, KVO_DOMAIN_NAME);
  const char* name = current ? logical_name(current) : nullptr;
  // A name that is empty or matches the selected one leaves nothing to ask.
  if (typed.empty() || (name && kvostr_cmp(typed.c_str(), name, 1) == 0)) return true;
  ColDom* existing = nullptr;
  ColDomsHasNamedColDom(g_session.table, typed.c_str(), nullptr, &existing, 1, nullptr);
  int answer = close_choice(dialog, typed.c_str(), name, existing != nullptr);
  switch (answer) {
    case 0:
      return create(dialog) != nullptr;
    case 1:
      // The dialog's present contents go into the existing domain of that name, not into the
      // selected one.
      if (existing) {
        commit_dialog_into(dialog, existing);
        return true;
      }
      return rename(dialog, current, false);
    case 2:
      return true;
    default:
      return false;
  }
}

void on_ok(HWND dialog) {
  if (HWND child = g_session.font_child) {
    // The child takes its OK first. Then the text of its control 1138 is checked: empty text or
    // "9.5" lets the editor go on, while "9pt" leaves it open.
    SendMessage(child, WM_COMMAND, IDOK, 0);
    std::string size = control_text(child, 1138);
    bool number = !size.empty();
    for (char c : size)
      if ((c < '0' || c > '9') && c != '.') number = false;
    if (!size.empty() && !number) return;
  }
  if (!close_prompt(dialog)) return;
  HWND window = diagram();
  SetWindowProp(window, kPropModified, 1);
  // The write-back has to run while the edit table is alive, as WM_DESTROY deletes it.
  coldoms_dlg_commit(g_session.table, ColDomsGet(window), nullptr);
  InvalidateRect(window, nullptr, TRUE);
  EndDialog(dialog, IDOK);
}

void on_command(HWND dialog, int control, int code) {
  switch (control) {
    case KVO_DOMAIN_LIST:
      if (code == LBN_SELCHANGE) {
        // The list box has already moved its selection when this notification arrives, so the set
        // being left is found through the remembered row. Both pointers are taken before rename,
        // which may sort and refill the list and so make row numbers useless.
        ColDom* previous = list_set(dialog, g_session.list_index);
        ColDom* chosen = selected_set(dialog);
        // Must come before redraw: the name edit, the parent combo and the pages still show the
        // previous set, and a rename commits them into it. If the name is refused, the redraw
        // replaces it with the chosen set's name.
        rename(dialog, previous, true);
        if (chosen) redraw(dialog, chosen, true);
        // The row is worked out afresh, since a rename may have moved the chosen set.
        g_session.list_index = ordinal_of(chosen);
        SendDlgItemMessage(dialog, KVO_DOMAIN_LIST, LB_SETCURSEL,
                           static_cast<WPARAM>(g_session.list_index), 0);
      }
      return;
    case KVO_DOMAIN_NEW:
      if (code == BN_CLICKED) create(dialog);
      return;
    case KVO_DOMAIN_DELETE:
      if (code == BN_CLICKED) {
        ColDom* set = selected_set(dialog);
        int index = g_session.list_index;
        if (coldoms_delete_coldom(g_session.table, set, dialog)) {
          // The rows still hold the deleted set's pointer until the refill.
          fill_lists(dialog);
          int count =
              static_cast<int>(SendDlgItemMessage(dialog, KVO_DOMAIN_LIST, LB_GETCOUNT, 0, 0));
          // Keeps the selection at the same place. Deleting row 3 of four leaves three rows and
          // selects row 2; with no rows left the index becomes -1 and redraw empties the controls.
          if (index >= count) index = count - 1;
          redraw(dialog, list_set(dialog, index), true);
          g_session.list_index = index;
        }
      }
      return;
    case KVO_DOMAIN_PARENT:
      if (code == CBN_SELCHANGE) {
        // Null while another name is typed. The choice then just stays in the combo, where create
        // picks it up for the new domain instead of changing the selected one.
        ColDom* set = ColDomCurrentSet(dialog);
        if (!set) return;
        ColDom* before = set->parent;
        take_parent(dialog, set);
        // Comparing the link shows whether the choice took effect; a refused or unchanged parent
        // needs no sorting or refilling.
        if (set->parent != before) {
          sort_edit_table();
          fill_lists(dialog);
          redraw(dialog, set, true);
          g_session.list_index = ordinal_of(set);
        }
      }
      return;
    case KVO_DOMAIN_GEN_UDD:
      if (code == BN_CLICKED)
        if (ColDom* set = ColDomCurrentSet(dialog))
          ColDomSetFlagBit(set, IsDlgButtonChecked(dialog, KVO_DOMAIN_GEN_UDD) == BST_CHECKED, 1);
      return;
    case KVO_DOMAIN_DEFINITION:
      // Drawing the definition from code can raise EN_CHANGE as well, so the flag is cleared on
      // focus. It then stands for changes made while the user is in the edit, and leaving the edit
      // commits only those.
      if (code == EN_SETFOCUS) g_session.pending[kPendDefinition] = false;
      if (code == EN_CHANGE) g_session.pending[kPendDefinition] = true;
      if (code == EN_KILLFOCUS && g_session.pending[kPendDefinition]) {
        g_session.pending[kPendDefinition] = false;
        coldom_dlg_update_definition(ColDomCurrentSet(dialog), dialog);
      }
      return;
    case IDOK:
      if (code == BN_CLICKED) on_ok(dialog);
      return;
    case IDCANCEL:
      if (g_session.font_child) SendMessage(g_session.font_child, WM_COMMAND, IDCANCEL, 0);
      EndDialog(dialog, IDCANCEL);
      return;
    default:
      // The main dialog hands controls it does not know to the handler of page 0's commands.
      coldom_dbms_page_command(dialog, control, code);
      return;
  }
}

}  // namespace

ColDomEditSession& coldom_session() { return g_session; }

const char* coldom_client_name(int32_t client) {
  static const char* const kNames[] = {"", "PowerBuilder", "SQLWindows", "Visual Basic"};
  return client >= 0 && client <= 3 ? kNames[client] : "";
}

int ColDomIsDetach(const ColDom* set) { return set && set->kind == COLDOM_TEMPLATE ? 1 : 0; }

// Climbs from the window itself through its parents to the first one that has both the domain list
// and the name edit. The main dialog therefore finds itself, and null means the page sits under no
// editor.
HWND ColDomMainDialog(HWND page) {
  for (HWND w = page; w; w = GetParent(w))
    if (GetDlgItem(w, KVO_DOMAIN_LIST) && GetDlgItem(w, KVO_DOMAIN_NAME)) return w;
  return nullptr;
}

// With "Cost" selected and "Cost2" typed the result is null, so a page edit does not land in Cost.
// The controls keep the edit until create or rename commits them into a set.
ColDom* ColDomCurrentSet(HWND page) {
  HWND main = ColDomMainDialog(page);
  if (!main) return nullptr;
  ColDom* set = selected_set(main);
  if (!set) return nullptr;
  std::string typed = control_text(main, KVO_DOMAIN_NAME);
  const char* name = logical_name(set);
  if (typed.empty() || (name && kvostr_cmp(typed.c_str(), name, 1) == 0)) return set;
  return nullptr;
}

// ---- Edit copy and write-back ----

ColDoms* ColDomsGetColDomsForEdit(void) {
  HWND window = diagram();
  ColDoms* source = ColDomsGet(window);
  // Called for its effect alone: the default set has to be in the source before the copying
  // starts.
  ColDomsDefault(source);
  ColDoms* copy = ColDomsNew();
  if (!copy) return nullptr;
  std::unordered_map<const ColDom*, ColDom*> copies;
  ColDomsForEach(source, [&](ColDom* set) {
    // Local and unset sets stay out of the copy. The write-back removes only user domains, so
    // their absence does not delete them.
    if (set->kind == COLDOM_LOCAL || set->kind == COLDOM_UNSET) return true;
    ColDom* c = ColDomNew(copy, static_cast<int32_t>(set->kind), nullptr);
    if (!c) return true;
    c->values = ColDomValuesCopy(set->values);
    c->domain_id = set->domain_id;
    // scratch ties each copy to its source until the commit. A zero there marks a domain created
    // in the editor.
    c->scratch = reinterpret_cast<intptr_t>(set);
    copies[set] = c;
    return true;
  });
  ColDomsForEach(copy, [&](ColDom* c) {
    auto* source_set = reinterpret_cast<ColDom*>(c->scratch);
    auto it = copies.find(source_set->parent);
    // A source parent that is null or was not copied gives a copy without a parent.
    ColDomLinkParent(c, it == copies.end() ? nullptr : it->second);
    return true;
  });
  ColDomLookupCacheDrop();
  return copy;
}

// Has to be called before the main dialog starts, which makes its own copy only when no table is
// set. The dialog then owns the table and deletes it on closing.
void ColDomsDlgSetColDomsToEdit(ColDoms* table) { g_session.table = table; }

// Works on the existing sets in place, so pointers to them stay valid. First values and ids are
// moved, then parents linked, then the user domains missing from the copy removed. The copy is
// used up by this: its values and source links are gone, so it can be committed only once.
void coldoms_dlg_commit(ColDoms* edit, ColDoms* target, ColDom** inout) {
  HWND window = diagram();
  std::unordered_set<const ColDom*> kept;
  ColDomsForEach(edit, [&](ColDom* c) {
    auto* source = reinterpret_cast<ColDom*>(c->scratch);
    if (source) {
      source->domain_id = c->domain_id;
    } else {
      source = ColDomNew(target, COLDOM_USER, nullptr);
      if (!source) return true;
      source->domain_id = ModelNewColDomId(window);
      // Recording the new set here lets the parent pass treat new and old domains alike.
      c->scratch = reinterpret_cast<intptr_t>(source);
    }
    ColDomReplaceValueObject(source, c->values);
    // The source now holds the value object; clearing the pointer keeps the later deletion of the
    // edit table from freeing it.
    c->values = nullptr;
    kept.insert(source);
    return true;
  });
  // A second pass, because a parent created in the editor may get its diagram set only after its
  // child.
  ColDomsForEach(edit, [&](ColDom* c) {
    auto* source = reinterpret_cast<ColDom*>(c->scratch);
    if (source)
      ColDomLinkParent(source, c->parent ? reinterpret_cast<ColDom*>(c->parent->scratch) : nullptr);
    return true;
  });
  if (inout && *inout && (*inout)->scratch) *inout = reinterpret_cast<ColDom*>((*inout)->scratch);
  std::vector<ColDom*> removed;
  ColDomsForEach(target, [&](ColDom* set) {
    // Removal is put off until the loop ends, so the table does not change while it is being
    // walked.
    if (set->kind == COLDOM_USER && !kept.count(set)) {
      removed.push_back(set);
      return true;
    }
    intptr_t flags = 0;
    // A flags row holding zero is taken out instead of being kept in the model.
    if (ColDomValuesFindRow(set->values, CDT_DOMAIN_FLAGS, &flags) && flags == 0)
      ColDomValueDetach(set, CDT_DOMAIN_FLAGS);
    return true;
  });
  // The table is compacted once, with the last removal.
  for (size_t i = 0; i < removed.size(); ++i)
    ColDomsRemove(target, removed[i], i + 1 == removed.size() ? 1 : 0, 1);
  ColDomsForEach(edit, [](ColDom* c) {
    c->scratch = 0;
    return true;
  });
  ColDomLookupCacheDrop();
  bool logical = logical_level();
  ColDomsSort(target, logical ? 1 : 0,
              logical ? KelvoGetSortLogicalDomainsAlpha() : KelvoGetSortPhysicalDomainsAlpha(), 1);
}

// Removes the set from the copy alone; the diagram's domain goes when the commit finds it has no
// copy. The default set and null are refused.
int coldoms_delete_coldom(ColDoms* edit, ColDom* set, HWND owner) {
  if (!set || set->kind == COLDOM_DEFAULT) return 0;
  auto* source = reinterpret_cast<ColDom*>(set->scratch);
  hstring usage = nullptr;
  // Columns can refer only to a domain already in the diagram, so one created in this session has
  // no source and is deleted without a question.
  if (source && ColDomIsUsedByAttribute(source, &usage)) {
    std::string text = format(kResDeleteUsed,
                              {res_or_empty(kResKindLabel), logical_name(set), usage ? usage : ""});
    // The usage text can go now, since format has copied it into the message.
    mem_free(usage);
    ChoiceDialogRecord record;
    ChoiceDialogInit(&record, kChoiceCheckBoxes, kKelvoAppName, text.c_str(), "", 2);
    // Answer 2 leaves the domain in place.
    if (dpo_editor_run(owner, &record, 0) == 2) return 0;
  }
  return ColDomsRemove(edit, set, 1, 0) ? 1 : 0;
}

// True when candidate is the set itself or one of its ancestors. The visited set ends the walk
// even if the parent links form a loop.
int coldom_is_descendent(ColDom* set, ColDom* candidate) {
  std::unordered_set<const ColDom*> seen;
  for (ColDom* s = set; s && seen.insert(s).second; s = s->parent)
    if (s == candidate) return 1;
  return 0;
}

// Starts at -1 so that the set does not count itself: one with a parent and a grandparent gives 2,
// and null gives -1. With skip_physical_only, sets marked 'Y' are passed over, the starting set
// included, so a marked set with one unmarked parent gives 0.
int coldom_num_ancestors(ColDom* set, int skip_physical_only) {
  int count = -1;
  std::unordered_set<const ColDom*> seen;
  for (ColDom* s = set; s && seen.insert(s).second; s = s->parent) {
    intptr_t value = 0;
    bool physical_only = skip_physical_only &&
                         ColDomValuesFindRow(s->values, CDT_PHYSICAL_ONLY, &value) &&
                         (value & 0xFF) == 'Y';
    if (!physical_only) ++count;
  }
  return count;
}

// Uses the parent's ordinal in the session's table as the combo row, so the combo must have been
// filled from the table's present order.
void coldom_draw_inherit(ColDom* set, ColDoms*, HWND dialog, int) {
  int index = set && set->parent ? ordinal_of(set->parent) : -1;
  SendDlgItemMessage(dialog, KVO_DOMAIN_PARENT, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int coldom_dlg_update_definition(ColDom* set, HWND dialog) {
  if (!set || !GetDlgItem(dialog, KVO_DOMAIN_DEFINITION)) return 0;
  std::string text = control_text(dialog, KVO_DOMAIN_DEFINITION);
  intptr_t own = 0;
  ColDomValuesFindRow(set->values, CDT_DOMAIN_DEFINITION, &own);
  const char* current = own ? reinterpret_cast<const char*>(own) : "";
  // Writes only on a difference from the set's own definition. Empty text on a set without one
  // therefore stores nothing.
  if (text == current) return 0;
  ColDomSetStringValue(set, kvostr_dup(text.c_str()), CDT_DOMAIN_DEFINITION, nullptr, 1, 1);
  return 1;
}

void ColDomDrawGenerateUdd(HWND dialog, ColDom* set) {
  HWND box = GetDlgItem(dialog, KVO_DOMAIN_GEN_UDD);
  if (!box) return;
  bool on = set && set->kind == COLDOM_USER;
  DbmsId d = dbms();
  // Drawing can change the set here: for this DBMS above version 4, null option 8 clears the
  // generate bit. That must happen before the box is checked, because the check mark is read back
  // from the set.
  if (on && d == DBMS_SQLSERVER && version() > 4 &&
      ColDomGetNullOption(set, nullptr, nullptr, d) == 8) {
    ColDomSetFlagBit(set, 0, 1);
    on = false;
  }
  EnableWindow(box, on);
  CheckDlgButton(dialog, KVO_DOMAIN_GEN_UDD, ColDomIsGenAsUdd(set) ? BST_CHECKED : 0);
}

void ColDomDrawSetAndDrawGenUdd(HWND dialog, ColDom* set, int value) {
  if (!set) return;
  // Any kind other than a user domain gets the bit cleared, whatever value says.
  ColDomSetFlagBit(set, set->kind == COLDOM_USER && value, 1);
  if (udd_dbms(dbms())) ColDomDrawGenerateUdd(dialog, set);
}

void ccdomain_set_caption(HWND page, int page_number) {
  std::string caption = res_or_empty(kResCaption);
  HWND window = diagram();
  if (page_number == 2 || page_number == 3) {
    const char* name = coldom_client_name(KelvoGetClient(window));
    caption += std::string(name ? name : "") + res_or_empty(kResCaptionClient);
  } else {
    const char* name = get_dbms_name(dbms());
    caption += std::string(name ? name : "") + res_or_empty(kResCaptionDbms);
  }
  SetWindowText(page, caption.c_str());
}

// These placeholders sit in the diagram's own rule and default tables, not in the edit copy, so
// they are removed after Cancel as well as after OK.
void ColDomDlgCleanupExternalLists(void) {
  HWND window = diagram();
  if (UdsTable* rules = ValidRulesGet(window)) ValidRulesRemovePlaceholder(rules);
  if (UdsTable* defaults = DefaultsGet(window)) DefaultsRemovePlaceholder(defaults);
}

// ---- The request and the main dialog ----

void ColDomParmInit(ColDomParm* block) {
  if (block) *block = ColDomParm{};
}

int ColDomFunction(HWND window, ColDomParm* block) {
  ColDomParm zero{};
  // Without a block the request is for page 0 and no particular set.
  if (!block) block = &zero;
  DbmsId d = KelvoGetDBMS(window);
  bool second = d == DBMS_ACCESS || d == DBMS_PROGRESS || d == DBMS_TERADATA ||
                (d == DBMS_AS400 && KelvoGetDBMSVersion(window) >= 3);
  int tab = 0;
  // Turns a page number into a tab position, following the order in ColDomSheetPages. A second
  // server page takes tab 1 and pushes the later ones back by one: page 2 is tab 3 for Access and
  // tab 2 where there is no second page.
  switch (block->words[KVO_CDP_PAGE]) {
    case 1:
      tab = 1;
      break;
    case 5:
      tab = second ? 2 : 1;
      break;
    case 2:
      tab = second ? 3 : 2;
      break;
    case 3:
      tab = second ? 4 : 3;
      break;
    default:
      break;
  }
  ColDomEditorRequest request{{block->words[KVO_CDP_SET], 0, tab,
                               reinterpret_cast<intptr_t>(window),
                               GetWindowProp(window, kSlotPhysicalLevel) ? 0 : 1, 0, 0}};
  SendMessage(window, KVO_DOMAIN_EDITOR_MESSAGE, 0, reinterpret_cast<LPARAM>(&request));
  return 0;
}

// Returns the full number of pages even when max is smaller or pages is null, so a caller can ask
// for the count first. Five entries are the most there can be: Access with PowerBuilder gives
// pages 0, 1, 5, 2 and 3.
int ColDomSheetPages(HWND window, ColDomSheetPage* pages, int max) {
  DbmsId d = KelvoGetDBMS(window);
  bool second = d == DBMS_ACCESS || d == DBMS_PROGRESS || d == DBMS_TERADATA ||
                (d == DBMS_AS400 && KelvoGetDBMSVersion(window) >= 3);
  int32_t client = KelvoGetClient(window);
  ColDomSheetPage all[5];
  int n = 0;
  all[n++] = {0, KVO_DOMAIN_DBMS_PAGE, &ColDomDBDlgWndProc};
  if (second) all[n++] = {1, KVO_DOMAIN_DBMS2_PAGE, &ColDomDB2DlgWndProc};
  all[n++] = {5, KVO_DOMAIN_COMMENT_PAGE, &ColDomCommentDlgWndProc};
  if (client == 1) {
    all[n++] = {2, KVO_DOMAIN_PB_PAGE, &ColDomPBDlgWndProc};
    all[n++] = {3, KVO_DOMAIN_PB2_PAGE, &ColDomPB2DlgWndProc};
  } else if (client == 3) {
    all[n++] = {2, KVO_DOMAIN_VB_PAGE, &ColDomVB1DlgWndProc};
    all[n++] = {3, KVO_DOMAIN_CLIENT2_PAGE, &ColDomClient2DlgWndProc};
  } else if (client == 2) {
    all[n++] = {3, KVO_DOMAIN_CLIENT2_PAGE, &ColDomClient2DlgWndProc};
  }
  for (int i = 0; i < n && i < max && pages; ++i) pages[i] = all[i];
  return n;
}

INT_PTR ColDomDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* parm = reinterpret_cast<ColDomParm*>(lparam);
      g_session.parm = parm;
      g_session.main = dialog;
      g_session.page = nullptr;
      g_session.font_child = nullptr;
      if (parm) parm->words[KVO_CDP_EDITOR] = 1;
      if (!g_session.table) g_session.table = ColDomsGetColDomsForEdit();
      ColDom* initial = nullptr;
      if (parm && parm->words[KVO_CDP_SET]) {
        // The host names a set of the diagram, and its copy is found through scratch. The block is
        // then changed to point at the copy, or to null when there is none, so that the pages do
        // not edit the diagram's set.
        auto* source = reinterpret_cast<ColDom*>(parm->words[KVO_CDP_SET]);
        ColDomsForEach(g_session.table, [&](ColDom* c) {
          if (reinterpret_cast<ColDom*>(c->scratch) != source) return true;
          initial = c;
          return false;
        });
        parm->words[KVO_CDP_SET] = reinterpret_cast<intptr_t>(initial);
      }
      sort_edit_table();
      DbmsId d = dbms();
      HWND box = GetDlgItem(dialog, KVO_DOMAIN_GEN_UDD);
      if (udd_dbms(d)) {
        const char* text = dbms_udd_str(d, logical_level() ? 0 : 1);
        SetWindowText(box, text ? text : "");
        ShowWindow(box, SW_SHOW);
      } else {
        ShowWindow(box, SW_HIDE);
        EnableWindow(box, FALSE);
      }
      fill_lists(dialog);
      if (!initial) initial = list_set(dialog, 0);
      // The page was reset to null above, so only the main dialog's own controls are drawn.
      redraw(dialog, initial, false);
      g_session.list_index = ordinal_of(initial);
      return 1;
    }
    case WM_COMMAND:
      on_command(dialog, LOWORD(wparam), HIWORD(wparam));
      return 1;
    case WM_DESTROY:
      ColDomDlgCleanupExternalLists();
      // Runs after OK and Cancel alike. The table is deleted before the session is reset, which
      // would otherwise lose the last pointer to it, and the empty session lets the next editor
      // make a new copy.
      ColDomsDelete(g_session.table);
      g_session = ColDomEditSession{};
      return 0;
    default:
      return 0;
  }
}
