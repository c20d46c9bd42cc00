// The trigger template dialogs: the diagram-level one (15180), in which user templates are
// added, edited and deleted, built-in templates browsed and each purpose of the diagram
// given a template, and the relationship-level one (16000), in which a relationship's own
// purposes are overridden and the expansion of each for the relationship is shown. One
// procedure serves both; control 15188 exists only in the first, 16002 only in the second.
// Every change acts on the model at once.
#include <string>
#include <vector>

#include "companions/editor/editor_library.h"
#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/dbms.h"
#include "kelvo/triggers.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/entity_record.h"
#include "model/model_records.h"
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "state/current_window.h"
#include "templates/dialog_text.h"
#include "templates/template_picker.h"
#include "templates/templates.h"
#include "templates/trigger_templates.h"

namespace {

// Runs the modal dialogs that edit trigger templates and assign them to purposes. run fills the
// shared state g and opens the dialog; dialog_proc passes messages to init and command, which act
// on the model through the template functions. The list boxes carry table row pointers as item
// data, so a list has to be refilled once rows it shows are deleted. Text typed in the name and
// code fields stays pending until save_pending writes it to the user template at g.user_index;
// that has to happen before the fields show something else. command records the user list's
// selection again after each handled control, except when it closes the dialog.
enum : int {
  kName = 15182,
  kCode = 15183,
  kAdd = 15184,
  kDelete = 15186,
  kBuiltins = 15187,
  kPurposes = 15188,
  kUsers = 15189,
  kReset = 15192,
  kAssignUser = 15193,
  kAssignBuiltin = 15194,
  kRemove = 15195,
  kPicker = 15196,
  kExpansion = 16001,
  kRelPurposes = 16002,
  kParentName = 16003,
  kPhrase = 16004,
  kChildName = 16005,
  kDiagramTemplate = 15180,
  kRelationshipTemplate = 16000,
  kPropSelected = 20,
  kPropModified = 46,
};

// The dialog state: whether the fields show a built-in template (never saved), and the
// user template whose edits are pending.
struct State {
  HWND window = nullptr;
  // Null in the diagram-level dialog, so code that reads it must first know that the dialog is the
  // relationship-level one.
  RelationshipRecord* rel = nullptr;
  // While true, save_pending returns at once; starting with true keeps the still empty fields from
  // being written to a template.
  bool builtin = true;
  // A position in the user list box, not a slot of the template table. With -1 item_row gives null
  // and there is nothing to save.
  int user_index = -1;
};
State g;

// With nothing selected the list box answers LB_ERR, which is -1; item_row turns that into a null
// row.
int selection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0));
}
UdsRow item_row(HWND dialog, int id, int index) {
  if (index < 0) return nullptr;
  // The item data is the row pointer stored when the list was filled. LB_ERR here means that the
  // index lies past the end of the list.
  LRESULT data = SendDlgItemMessage(dialog, id, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<UdsRow>(data);
}
UdsRow selected_row(HWND dialog, int id) { return item_row(dialog, id, selection(dialog, id)); }
// Goes from a row of a name table to the template row it points at. Null passes through, so
// lookups can be chained without a test between them.
UdsRow template_of_name_row(UdsRow row) {
  return row ? reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, row)) : nullptr;
}

bool relationship_level(HWND dialog) { return GetDlgItem(dialog, kRelPurposes) != nullptr; }
int purpose_list(HWND dialog) { return relationship_level(dialog) ? kRelPurposes : kPurposes; }
UdsTable* purposes(HWND dialog) {
  return relationship_level(dialog) ? RelTrgPurposesGet(g.window, g.rel)
                                    : TrgTmplPurposesGet(g.window);
}

// Refills a list of templates (name table layout), sorted by name, selecting the row that
// points at tmpl, else the position given.
void fill_templates(HWND dialog, int id, UdsTable* names, UdsRow tmpl, int position) {
  uds_sort_by_col0(names);
  SendDlgItemMessage(dialog, id, LB_RESETCONTENT, 0, 0);
  int32_t slots = names ? uds_get_nslots(names) : 0, select = -1, n = 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(names, i);
    // Empty slots are skipped, so n counts listed rows and can be smaller than i.
    if (!row) continue;
    const char* name = uds_GetText(kTmplNameRef, row);
    LRESULT at =
        SendDlgItemMessage(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name ? name : ""));
    SendDlgItemMessage(dialog, id, LB_SETITEMDATA, static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(row));
    // n equals the list box position as long as the control keeps strings in the order they are
    // added, which is why the table is sorted beforehand.
    if (tmpl && template_of_name_row(row) == tmpl) select = n;
    ++n;
  }
  // Clamps the wanted position to the rows present: position 2 with two rows left selects row 1,
  // and -1 selects row 0. An empty list leaves select at -1, which clears the selection.
  if (select < 0 && n > 0) select = position < 0 ? 0 : position < n ? position : n - 1;
  SendDlgItemMessage(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

void fill_purposes(HWND dialog) {
  // The position has to be read before LB_RESETCONTENT, which drops the selection. At the first
  // filling it is -1, and the first purpose is selected instead.
  int id = purpose_list(dialog), keep = selection(dialog, id);
  UdsTable* table = purposes(dialog);
  SendDlgItemMessage(dialog, id, LB_RESETCONTENT, 0, 0);
  int32_t slots = table ? uds_get_nslots(table) : 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (!row) continue;
    UdsRow tmpl = TrgPurposeRowTemplate(row);
    std::string line =
        std::string(uds_GetText(kPurposeText, row) ? uds_GetText(kPurposeText, row) : "") + "\t" +
        (tmpl ? uds_GetText(kTmplName, tmpl) : "--  --  --");
    LRESULT at =
        SendDlgItemMessage(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendDlgItemMessage(dialog, id, LB_SETITEMDATA, static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(row));
  }
  SendDlgItemMessage(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(keep < 0 ? 0 : keep), 0);
}

// Expects a template row, not a name row; null empties both fields.
void show(HWND dialog, UdsRow tmpl) {
  const char* name = tmpl ? uds_GetText(kTmplName, tmpl) : nullptr;
  const char* code = tmpl ? uds_GetText(kTmplCode, tmpl) : nullptr;
  SetDlgItemText(dialog, kName, name ? name : "");
  SetDlgItemText(dialog, kCode, code ? code : "");
}

// The fields go to the user template whose edits are pending. A name that another template
// has is refused; the code typed is kept all the same.
void save_pending(HWND dialog) {
  if (g.builtin) return;
  // Looked up by the recorded position, since a list box has already moved its selection when
  // LBN_SELCHANGE arrives.
  UdsRow named = item_row(dialog, kUsers, g.user_index);
  UdsRow tmpl = template_of_name_row(named);
  std::string name = TmplDialogText(dialog, kName), code = TmplDialogText(dialog, kCode);
  // An empty name field leaves the stored template as it was, its code included.
  if (!tmpl || name.empty()) return;
  // Empty text is stored as null, not as an empty string.
  auto copy = [](const std::string& text) {
    return text.empty() ? nullptr : kvostr_dup(text.c_str());
  };
  // TrgTmplUserChange owns both strings from here on and frees them when it refuses the name, so
  // the fallback needs a new copy of the code.
  if (!TrgTmplUserChange(named, kvostr_dup(name.c_str()), copy(code)))
    udsrow_set_string_col(tmpl, kTmplCode, copy(code));
  // The purpose lines contain template names, so a rename has to reach them too.
  fill_purposes(dialog);
  fill_templates(dialog, kUsers, TrgTmplNamesGet(g.window), tmpl, -1);
}

// Selects tmpl in the built-in or the user list and shows it as a selection there would.
void select_template(HWND dialog, UdsRow tmpl) {
  if (!tmpl) return;
  // Has to come before show overwrites the fields and before g.builtin changes, since save_pending
  // depends on both.
  save_pending(dialog);
  // Type 0 marks a user template; a built-in one carries its purpose code there.
  bool builtin = uds_GetInt(kTmplType, tmpl) != 0;
  fill_templates(dialog, builtin ? kBuiltins : kUsers,
                 builtin ? TrgTmplBuiltinsGet(g.window) : TrgTmplNamesGet(g.window), tmpl, 0);
  show(dialog, tmpl);
  g.builtin = builtin;
}

void show_purpose(HWND dialog) {
  UdsRow row = selected_row(dialog, purpose_list(dialog));
  if (!row) return;
  UdsRow tmpl = TrgPurposeRowTemplate(row);
  if (!relationship_level(dialog)) {
    select_template(dialog, tmpl);
    return;
  }
  auto code = static_cast<int32_t>(uds_GetInt(kPurposeCode, row));
  // A relationship without a template of its own for this purpose shows the one the diagram
  // assigns.
  if (!tmpl) tmpl = TrgPurposeRowTemplate(TrgPurposeRowFind(TrgTmplPurposesGet(g.window), code));
  select_template(dialog, tmpl);
  // The parent rules (parent update, delete, insert) expand for the parent table.
  int event = (code - kPurposeFirstAction) / 4;
  // Four consecutive codes, one per action, make an event. An offset of 9 from the first action
  // gives event 2, a child rule; an offset of 22 gives event 5, a parent rule.
  bool parent_rule = event == 0 || event == 1 || event == 5;
  EntityRecord* table = parent_rule ? RelGetParent(g.rel) : g.rel->child;
  // The string passed in comes back unchanged when no template applies, which clears the expansion
  // field. Whatever comes back is freed here, after the control has copied it.
  hstring text =
      TrgTmplForPurpose(kvostr_dup(""), g.rel, code, table, nullptr, KelvoGetDBMS(g.window));
  SetDlgItemText(dialog, kExpansion, text ? text : "");
  mem_free(text);
}

void init(HWND dialog) {
  g.builtin = true;
  char title[256] = "";
  GetWindowText(dialog, title, sizeof title);
  std::string caption = std::string(get_dbms_name(KelvoGetDBMS(g.window))) + " " + title;
  SetWindowText(dialog, caption.c_str());
  TmplSetFixedFont(dialog, {kCode, kExpansion});
  fill_templates(dialog, kUsers, TrgTmplNamesGet(g.window), nullptr, 0);
  fill_templates(dialog, kBuiltins, TrgTmplBuiltinsGet(g.window), nullptr, 0);
  if (relationship_level(dialog)) {
    auto name = [](EntityRecord* e) {
      const char* text = e ? EntGetName(e) : nullptr;
      return text ? text : "";
    };
    SetDlgItemText(dialog, kParentName, name(RelGetParent(g.rel)));
    const char* phrase = g.rel->phrase ? g.rel->phrase->string : nullptr;
    SetDlgItemText(dialog, kPhrase, phrase ? phrase : "");
    SetDlgItemText(dialog, kChildName, name(g.rel->child));
    SendDlgItemMessage(dialog, kExpansion, EM_SETREADONLY, TRUE, 0);
  }
  // Filling selects the first purpose, show_purpose may then move the selection in the user list,
  // and only after that is the position worth recording in user_index.
  fill_purposes(dialog);
  show_purpose(dialog);
  g.user_index = selection(dialog, kUsers);
  TmplAddPickerMenuItem(dialog, kPicker);
}

// The macro picker pastes into the code editor.
void open_picker(HWND dialog) { TmplMacroPickerOpen(TUEditorWindow(dialog, kCode)); }

void command(HWND dialog, int id, int code) {
  bool rel_level = relationship_level(dialog);
  switch (id) {
    case kAdd: {
      // The typed text becomes a new template. The template being edited until now keeps its
      // stored text, as save_pending is not called here.
      std::string name = TmplDialogText(dialog, kName), text = TmplDialogText(dialog, kCode);
      if (name.empty()) break;
      // TrgTmplUserAdd finds the template list through the current window, so the dialog's window
      // is made current for the call.
      HWND saved = g_kvo_current_window;
      g_kvo_current_window = g.window;
      UdsRow named = TrgTmplUserAdd(TrgTmplNamesGet(g.window), kvostr_dup(name.c_str()),
                                    text.empty() ? nullptr : kvostr_dup(text.c_str()), 0);
      g_kvo_current_window = saved;
      fill_templates(dialog, kUsers, TrgTmplNamesGet(g.window), template_of_name_row(named), -1);
      // A name already in use gives null. The selection is cleared, so the fields empty and
      // user_index becomes -1.
      if (!named) SendDlgItemMessage(dialog, kUsers, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      g.builtin = false;
      show(dialog, template_of_name_row(selected_row(dialog, kUsers)));
      break;
    }
    case kDelete: {
      g.builtin = false;
      // Read before the row goes, so that the refill selects the template that moves up into its
      // place, or the last one.
      int at = selection(dialog, kUsers);
      UdsRow named = selected_row(dialog, kUsers);
      if (named) {
        HWND saved = g_kvo_current_window;
        g_kvo_current_window = g.window;
        TrgTmplUserDelete(TrgTmplNamesGet(g.window), named);
        g_kvo_current_window = saved;
      }
      // The deletion also cleared the assignments of the template, so the purpose lines change.
      fill_purposes(dialog);
      fill_templates(dialog, kUsers, TrgTmplNamesGet(g.window), nullptr, at);
      show(dialog, template_of_name_row(selected_row(dialog, kUsers)));
      break;
    }
    case kBuiltins:
    case kUsers:
      if (code != LBN_SELCHANGE) break;
      save_pending(dialog);
      show(dialog, template_of_name_row(selected_row(dialog, id)));
      g.builtin = id == kBuiltins;
      break;
    case kPurposes:
    case kRelPurposes:
      if (code == LBN_SELCHANGE) show_purpose(dialog);
      break;
    case kExpansion:
      // Entering the expansion field brings it up to date: show_purpose saves the pending code
      // through select_template before it expands the purpose.
      if (code == EN_SETFOCUS && rel_level) show_purpose(dialog);
      break;
    case kReset:
      if (rel_level) {
        RelTrgPurposesReset(g.window, g.rel);
      } else {
        TrgPurposesReset(g.window);
        // The diagram reset deletes the built-in rows and loads new ones. The list must get the
        // new pointers before show_purpose selects in it.
        fill_templates(dialog, kBuiltins, TrgTmplBuiltinsGet(g.window), nullptr, 0);
      }
      fill_purposes(dialog);
      show_purpose(dialog);
      break;
    case kAssignUser:
    case kAssignBuiltin: {
      UdsRow row = selected_row(dialog, purpose_list(dialog));
      UdsRow tmpl =
          template_of_name_row(selected_row(dialog, id == kAssignUser ? kUsers : kBuiltins));
      if (!row || !tmpl) break;
      udsrow_set_handle_col(row, kPurposeHandle, reinterpret_cast<UdsValue>(tmpl));
      fill_purposes(dialog);
      // Only the relationship dialog has an expansion that depends on the assignment.
      if (rel_level) show_purpose(dialog);
      break;
    }
    case kRemove:
      if (UdsRow row = selected_row(dialog, purpose_list(dialog))) {
        // At relationship level the purpose then falls back to the template the diagram assigns.
        udsrow_set_handle_col(row, kPurposeHandle, 0);
        fill_purposes(dialog);
      }
      break;
    case kPicker:
      open_picker(dialog);
      break;
    // Both buttons close alike, as the changes are already in the model and cannot be taken back.
    // The window is marked modified whether or not anything changed.
    case IDOK:
    case IDCANCEL:
      SetWindowProp(g.window, kPropModified, 1);
      save_pending(dialog);
      TmplMacroPickerClose(dialog);
      EndDialog(dialog, IDOK);
      return;
    default:
      return;
  }
  g.user_index = selection(dialog, kUsers);
}

INT_PTR dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      init(dialog);
      return TRUE;
    case WM_COMMAND:
      command(dialog, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_SYSCOMMAND:
      // FALSE leaves the other system commands to the default dialog handling, which turns closing
      // from the system menu into IDCANCEL.
      if (LOWORD(wparam) != kPicker) return FALSE;
      open_picker(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

int run(HWND window, int template_id, RelationshipRecord* rel) {
  if (!window) return 0;
  // One state serves both dialogs, so run must not be entered again while a dialog is open.
  g = State{};
  g.window = window;
  g.rel = rel;
  // Template functions such as TrgTmplUserChange and TrgTmplForPurpose work on the current window,
  // not on a window passed to them.
  HWND saved = g_kvo_current_window;
  g_kvo_current_window = window;
  TrgTmplBuiltinsGet(window);
  // The window classes must be registered before DialogBoxParam creates controls of those classes,
  // or the dialog is not created.
  EditorLibRegisterClasses();
  auto result = static_cast<int>(
      DialogBoxParam(res_module(), MAKEINTRESOURCE(template_id), window, dialog_proc, 0));
  g_kvo_current_window = saved;
  // Drops the pointers to the window and relationship, which may not outlive the dialog.
  g = State{};
  return result;
}

}  // namespace

int TrgTmplDialogRun(void) { return run(kvo_current_window(), kDiagramTemplate, nullptr); }

int TrgTmplsDialogRun(HWND window) { return run(window, kDiagramTemplate, nullptr); }

int RelTrgTmplsDialogRun(HWND window) {
  // Without a selected relationship the dialog is not opened and the result is 0.
  auto* rel = reinterpret_cast<RelationshipRecord*>(GetWindowProp(window, kPropSelected));
  return rel ? run(window, kRelationshipTemplate, rel) : 0;
}
