// Prompts shared by the editors: confirming a changed value, the choice an editor offers
// when it closes, and the object-name dialog that names a new object or renames one with
// the DBMS's name rules and a duplicate check.
#include <cstdio>
#include <string>

#include "companions/resources/resources.h"
#include "dbms/choice_dialog.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "foundation/string_lib.h"
#include "foundation/window_utils.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"

namespace {

// A resource text used as a format with string arguments, cut to limit characters first.
// The texts are the library's own; each %s takes the next argument, a missing one the
// empty text, and no other conversion is read.
std::string format_message(int id, size_t limit, std::initializer_list<const char*> args) {
  // The cut applies to the format and not to the result, so long arguments can still make the text
  // longer than limit. A cut between '%' and its 's' leaves a lone '%' at the end, which is copied
  // as it stands. An id without a text gives an empty message.
  std::string format = res_string(id) ? res_string(id) : "";
  if (format.size() > limit) format.resize(limit);
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next != args.end()) {
        // A null argument adds nothing but still uses up its %s, so the later arguments keep their
        // places.
        if (*next) out += *next;
        ++next;
      }
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

int ConfirmValueChange(HWND window, const char* current, const char* value, const char* label1,
                       const char* label2) {
  // Without both values and label1, or when the values compare equal, the change goes ahead
  // unasked. label2 may be null: format_message then adds nothing for it.
  if (!current || !value || !label1 || kvostr_cmp(current, value, 1) == 0) return 1;
  std::string text = format_message(44, 100, {label1, value, label2, value, label1, current});
  int answer = KelvoMessageBox(window, text.c_str(), kKelvoAppName, MB_YESNO | MB_ICONQUESTION);
  // Only the answer No refuses the change; every other result counts as consent.
  return answer == IDNO ? 0 : 1;
}

// Fills options and values side by side and returns the value of the option chosen. With no_keep
// 0, third null and extra_option 0 the values are 0, 1 and -1. A missing second or an option that
// cannot be added also gives -1, the same result as the option with text 2869.
int EditorClosePrompt(HWND window, const char* object, const char* second, const char* third,
                      int16_t no_keep, int16_t extra_option) {
  if (!second) return -1;
  std::string caption = format_message(28, 255, {object});
  std::string text = format_message(2864, 255, {object});
  // Four places are enough, since each of the four steps below adds at most one option.
  std::string options[4];
  int32_t values[4];
  int count = 0;
  if (!no_keep) {
    options[count] = format_message(2865, 255, {object, third});
    values[count++] = 0;
  }
  if (third || no_keep) {
    options[count] = format_message(2866, 255, {object, second});
    values[count++] = no_keep;
  } else {
    options[count] = format_message(2867, 255, {object, third, second});
    values[count++] = 1;
  }
  options[count] = format_message(2869, 255, {object});
  values[count++] = -1;
  if (extra_option) {
    options[count] = format_message(2871, 255, {object});
    values[count++] = 2;
  }
  ChoiceDialogRecord record;
  ChoiceDialogInit(&record, 0, kKelvoAppName, caption.c_str(), text.c_str(), -1);
  // The strings in options live until the function returns, so the pointers handed over here stay
  // valid while the dialog runs.
  for (int i = 0; i < count; ++i) {
    if (!ChoiceDialogAdd(&record, options[i].c_str(), values[i])) return -1;
  }
  return static_cast<int16_t>(dpo_editor_run(window, &record, 0));
}

// ---- The object-name dialog ----

namespace {

ObjectNameEditParams* g_name_params = nullptr;  // the record of the running dialog
bool g_name_changed = false;                    // the field changed since it took the focus

// True when the record's name already belongs to another object.
bool is_duplicate(ObjectNameEditParams* p) {
  // on_ok relies on this test: it appends the name to its message, and a null name must not get
  // that far.
  if (!p->name) return false;
  // A callback takes the place of the table scan; the column number is then not looked at here.
  if (p->duplicate_test) return p->duplicate_test(p->duplicates, p->name, p) != 0;
  UdsTable* t = p->duplicates;
  int col = p->duplicate_column;
  if (!t || col < 0 || col >= t->ncols) return false;
  // The table is a chain of blocks; the walk ends after the last one or at the first block without
  // slots.
  for (UdsTable* b = t; b && b->nslots > 0; b = b->next) {
    const UdsColumn* d = &b->cols[col];
    for (int32_t i = 0; i < b->nslots; ++i) {
      UdsRow row = b->slots[i];
      // Empty slots are passed over, and so is the row being renamed, which would otherwise make
      // an unchanged name a duplicate of itself.
      if (!row || (p->own_row && row == p->own_row)) continue;
      if (uds_compare_values(d->type, row[col], reinterpret_cast<UdsValue>(p->name), d) == 0) {
        return true;
      }
    }
  }
  return false;
}

// Reads the field into the record, made legal for the DBMS when asked.
void take_field(HWND dialog, ObjectNameEditParams* p) {
  HWND edit = GetDlgItem(dialog, kObjectNameEdit);
  p->edited = 1;
  char* text = kvostrGetWinText(edit, WM_GETTEXTLENGTH, WM_GETTEXT, -1);
  if (p->validate && text) {
    // The legal form replaces the text that was read and goes back into the field, so the user
    // sees the name that will be stored.
    text = DBMSValidateName(p->dbms, text, p->object_type, 0, 0, nullptr);
    SetWindowText(edit, text ? text : "");
  }
  // The record owns its name, so the old text is released before the new one takes its place.
  mem_free(p->name);
  p->name = text;
  SetWindowText(edit, p->name ? p->name : "");
}

void on_ok(HWND dialog, ObjectNameEditParams* p) {
  // When Enter is pressed the field still has the focus. Moving it to OK sends EN_KILLFOCUS at
  // once, which runs take_field, so the duplicate test below sees the name as last typed.
  SetFocus(GetDlgItem(dialog, IDOK));
  if (is_duplicate(p)) {
    if (p->duplicate_handler) {
      // The handler decides alone: zero keeps the dialog open, anything else accepts the
      // duplicate.
      if (p->duplicate_handler(dialog, p->name) == 0) {
        SetFocus(GetDlgItem(dialog, kObjectNameEdit));
        return;
      }
    } else {
      std::string text = p->kind_text ? p->kind_text : "";
      text += " with name '";
      text += p->name;
      text += "' already exists.";
      // Without confirm_duplicate a duplicate is refused outright; with it the user may still go
      // on.
      if (!p->confirm_duplicate) {
        KelvoMessageBox(dialog, text.c_str(), kKelvoAppName, MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dialog, kObjectNameEdit));
        return;
      }
      text += p->rename ? "Rename" : "Create";
      text += " anyway?";
      if (KelvoMessageBox(dialog, text.c_str(), kKelvoAppName, MB_YESNO | MB_ICONEXCLAMATION) ==
          IDNO) {
        SetFocus(GetDlgItem(dialog, kObjectNameEdit));
        return;
      }
    }
  }
  EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR ObjectNameEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the record, unless an outer name dialog is running;
  // WM_COMMAND tests for it.
  ObjectNameEditParams* p = g_name_params;
  switch (message) {
    case WM_INITDIALOG: {
      p = g_name_params = reinterpret_cast<ObjectNameEditParams*>(lParam);
      if (!p) return TRUE;
      HWND edit = GetDlgItem(dialog, kObjectNameEdit);
      if (p->validate || p->length_limit) {
        // An explicit length_limit wins over the length the DBMS allows for the object type. A
        // result of zero or less leaves the field's own limit in place.
        int32_t limit =
            p->length_limit ? p->length_limit : dbms_type_length(p->dbms, p->object_type);
        if (limit > 0) SendMessage(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
      }
      SetWindowText(edit, p->name ? p->name : "");
      // OK stays disabled while the field is empty; EN_CHANGE repeats this test as the user types.
      EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLength(edit) > 0);
      bool standard = p->template_id == 0 || p->template_id == kObjectNameDialog;
      if (standard) SetDlgItemText(dialog, kObjectNameKind, p->kind_text ? p->kind_text : "");
      // A caller's own template keeps its title when naming a new object. In all other cases the
      // title is built: kind text "Table" gives "New Table" or "Rename Table".
      if (!(!p->rename && !standard)) {
        std::string title = p->rename ? "Rename " : "New ";
        title += p->kind_text ? p->kind_text : "";
        SetWindowText(dialog, title.c_str());
      }
      // Filling the field above can itself send EN_CHANGE, so the flag is cleared last; otherwise
      // leaving an untouched field would count as an edit.
      g_name_changed = false;
      return TRUE;
    }
    case WM_COMMAND: {
      if (!p) return FALSE;
      int id = LOWORD(wParam);
      int code = HIWORD(wParam);
      if (id == kObjectNameEdit) {
        if (code == EN_SETFOCUS) {
          g_name_changed = false;
        } else if (code == EN_CHANGE) {
          g_name_changed = true;
          EnableWindow(GetDlgItem(dialog, IDOK),
                       GetWindowTextLength(GetDlgItem(dialog, kObjectNameEdit)) > 0);
        } else if (code == EN_KILLFOCUS && g_name_changed) {
          // Cleared before take_field, whose SetWindowText calls can send EN_CHANGE and set the
          // flag again; the next EN_SETFOCUS clears it.
          g_name_changed = false;
          take_field(dialog, p);
        }
        return TRUE;
      }
      if (id == IDOK) {
        on_ok(dialog, p);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int ObjectNameEditFunction(HWND parent, hstring* name, const char* kind_text, int32_t validate,
                           int16_t object_type, int32_t dbms, int32_t template_id, int32_t rename,
                           UdsTable* duplicates, int32_t duplicate_column,
                           int32_t confirm_duplicate, int32_t length_limit,
                           int (*duplicate_test)(UdsTable*, const char*, void*),
                           int (*duplicate_handler)(HWND, const char*), DLGPROC proc,
                           intptr_t passed, UdsRow own_row) {
  if (!name) return 0;
  // The help context of the parent names this dialog while it runs.
  HANDLE help = parent ? GetProp(parent, "_KVODLGID") : nullptr;
  if (parent) {
    SetProp(parent, "_KVODLGID",
            reinterpret_cast<HANDLE>(
                static_cast<intptr_t>(rename ? kObjectNameRenameHelp : kObjectNameDialog)));
  }
  // For a new object the incoming pointer is not read, and *name is null after a cancelled dialog.
  if (!rename) *name = nullptr;
  ObjectNameEditParams record{};
  // The dialog works on its own copy, so that a cancelled dialog leaves the caller's name
  // as it was and an accepted one replaces it.
  record.name = *name ? kvostr_dup(*name) : nullptr;
  record.validate = validate;
  record.object_type = object_type;
  record.dbms = dbms;
  record.kind_text = kind_text;
  record.rename = rename;
  record.duplicates = duplicates;
  record.duplicate_column = duplicate_column;
  record.confirm_duplicate = confirm_duplicate;
  record.template_id = template_id;
  record.length_limit = length_limit;
  record.duplicate_test = duplicate_test;
  record.duplicate_handler = duplicate_handler;
  record.passed = passed;
  record.own_row = own_row;
  // WM_INITDIALOG overwrites the global record, so the outer one is kept and put back for a name
  // dialog opened while another is running.
  ObjectNameEditParams* outer = g_name_params;
  int result = KelvoRunDialogParam(parent, proc ? proc : &ObjectNameEditProc,
                                   template_id ? template_id : kObjectNameDialog, "ObjectName",
                                   reinterpret_cast<LPARAM>(&record));
  g_name_params = outer;
  if (parent) SetProp(parent, "_KVODLGID", help);
  // A negative result, a dialog that could not run, is treated like Cancel: the working copy is
  // released.
  if (result == IDCANCEL || result < 0) {
    mem_free(record.name);
    return 0;
  }
  // Ownership of the record's name passes to the caller, so it is not freed here.
  mem_free(*name);
  *name = record.name;
  return 1;
}
