// The default editor dialog over an edit copy of the diagram's default table: the list of
// defaults with their types, the server and client values, the binding choice and the
// constraint-name counter, New, Rename and Delete; OK writes the copy back, Cancel drops it.
#include "domains/default_editor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "domains/defaults.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "foundation/string_lib.h"
#include "foundation/window_utils.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/model_hooks.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int {
  kResNameTaken = 36,
  kResDeleteUsed = 37,
  kResKindWord = 2396,
  kResResetCounters = 3114,
};
// A bit of the window's property 20. The other bits there belong to other settings, so it is set
// and cleared by masking.
enum : uint32_t { kPrefSortByType = 0x8000 };

// The one editor's state while it runs.
struct EditorState {
  // Owned by the dialog while it is open and freed at WM_DESTROY; list items point straight at its
  // rows.
  UdsTable* copy = nullptr;
  UdsRow* variable = nullptr;  // in: the default to select first; out: the one chosen
  // The list index after the last refill or selection change; Delete uses it to stay near the same
  // place.
  int selection = -1;
};
EditorState g_editor;
void reset_editor() { g_editor = EditorState{}; }
const KvoResetRegistrar kReset(&reset_editor);

DbmsId dbms() { return KelvoGetDBMS(kvo_current_window()); }
int32_t version() { return KelvoGetDBMSVersion(kvo_current_window()); }

// SQL Server and SYBASE other than version 4 choose how a default is written.
bool binding_choice() {
  return (dbms() == DBMS_SQLSERVER || dbms() == DBMS_SYBASE) && version() != 4;
}
// Matches the condition under which DefaultAppendColumnDefault numbers constraint names; elsewhere
// the counter would have no effect.
bool counter_shown() { return dbms() == DBMS_SQLSERVER && version() >= 5; }

bool has_defaults(DbmsId d) {
  switch (d) {
    case DBMS_SMARTSTAR:
    case DBMS_DBASE4:
    case DBMS_NETWARESQL:
    case DBMS_DBASE3:
    case DBMS_CLIPPER:
    case DBMS_ADABAS:
      return false;
    case DBMS_FOXPRO:
      return version() >= 3;
    default:
      return true;
  }
}

const char* text_or_empty(const char* text) { return text ? text : ""; }
const char* kind_word() { return text_or_empty(res_string(kResKindWord)); }

// A text of a resource format with up to three strings put in for its %s.
std::string format(int id, const char* a, const char* b = "", const char* c = "") {
  // Replaces each "%s" in turn and copies everything else as it is. Text that is put in is not
  // scanned again, so a default's name containing a percent sign does no harm. A fourth "%s" or a
  // null argument gives nothing.
  std::string out;
  const char* args[] = {a, b, c};
  int next = 0;
  for (const char* p = text_or_empty(res_string(id)); *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += next < 3 ? text_or_empty(args[next++]) : "";
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Null means no selection or the placeholder row, and callers must expect it. The item's data is
// the row pointer itself, so the list has to be refilled after rows are removed.
UdsRow selected_row(HWND dialog) {
  LRESULT i = SendDlgItemMessage(dialog, kDefList, LB_GETCURSEL, 0, 0);
  if (i < 0) return nullptr;
  auto row = reinterpret_cast<UdsRow>(SendDlgItemMessage(dialog, kDefList, LB_GETITEMDATA, i, 0));
  return DefaultIsPlaceholder(row) ? nullptr : row;
}

// Fills the list from the copy, each item the name and the type; selects the row given, or
// the index.
void fill_list(HWND dialog, UdsRow select_row, int index) {
  HWND list = GetDlgItem(dialog, kDefList);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  int chosen = -1, n = 0;
  for (int32_t i = 0, slots = uds_get_nslots(g_editor.copy); i < slots; ++i) {
    UdsRow row = uds_row_by_index(g_editor.copy, i);
    // Slots can be empty, so n counts the rows really added, and chosen is compared with the list
    // in those terms, not with slot numbers.
    if (!row) continue;
    std::string item = DefaultGetName(row) ? DefaultGetName(row) : "--  --  --";
    hstring type = DefaultGetTypeText(row);
    item += "\t";
    item += type ? type : "--  --  --";
    mem_free(type);
    LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(row));
    if (row == select_row) chosen = n;
    ++n;
  }
  // After the last of three rows, index 2, is deleted, n is 2 and index 1 is selected. With no
  // rows left this gives -1, which clears the selection.
  if (chosen < 0) chosen = index < n ? index : n - 1;
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void show_counter(HWND dialog, UdsRow row) {
  if (!counter_shown()) return;
  bool builtin = row && (DefaultGetFlags(row) & DEF_BUILTIN);
  EnableWindow(GetDlgItem(dialog, kDefCounterLabel), row && !builtin);
  EnableWindow(GetDlgItem(dialog, kDefCounter), row && !builtin);
  char number[24] = "";
  // The field shows the number the next constraint name will get, one more than the stored count:
  // a stored 0 reads 1. A built-in default has no constraint name of this kind, so its field is
  // empty and disabled.
  if (row && !builtin)
    std::snprintf(number, sizeof number, "%lu",
                  static_cast<unsigned long>(row[DEF_NAME_COUNTER]) + 1);
  SetDlgItemText(dialog, kDefCounter, number);
}

void show_selection(HWND dialog) {
  UdsRow row = selected_row(dialog);
  // The event speaks of the model's row, not the copy, so a default just created here, with no
  // counterpart yet, raises none.
  if (row && row[DEF_COUNTERPART])
    JtrEventHandle(6, reinterpret_cast<void*>(row[DEF_COUNTERPART]), nullptr, nullptr);
  SetDlgItemText(dialog, kDefServerEdit, text_or_empty(DefaultGetServerValue(row)));
  // A built-in default keeps its server value, while its client value may still be edited.
  EnableWindow(GetDlgItem(dialog, kDefServerEdit), row && !(DefaultGetFlags(row) & DEF_BUILTIN));
  SetDlgItemText(dialog, kDefClientEdit, text_or_empty(DefaultGetClientValue(row)));
  if (binding_choice() && row) {
    // The two buttons are drawn from one flag: set means the clause, clear means a bound object.
    // For a built-in default they show the state but cannot be changed.
    bool clause = (DefaultGetFlags(row) & DEF_NOT_BOUND) != 0;
    CheckDlgButton(dialog, kDefBound, clause ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(dialog, kDefClause, clause ? BST_CHECKED : BST_UNCHECKED);
    bool editable = !(DefaultGetFlags(row) & DEF_BUILTIN);
    for (int id : {kDefBindGroup, kDefBound, kDefClause})
      EnableWindow(GetDlgItem(dialog, id), editable);
  }
  show_counter(dialog, row);
}

void update_buttons(HWND dialog) {
  bool rows = uds_get_nrows(g_editor.copy) > 0;
  EnableWindow(GetDlgItem(dialog, kDefRename), rows);
  EnableWindow(GetDlgItem(dialog, kDefDelete), rows);
}

// The order matters: the list sets the selection, show_selection reads it to fill the fields, and
// the index is noted last because fill_list may have moved it.
void refill(HWND dialog, UdsRow row, int index) {
  fill_list(dialog, row, index);
  show_selection(dialog);
  update_buttons(dialog);
  g_editor.selection = static_cast<int>(SendDlgItemMessage(dialog, kDefList, LB_GETCURSEL, 0, 0));
}

int name_exists(UdsTable* table, const char* name, void* params) {
  // On a rename the row's own entry is left out of the search; otherwise confirming a name
  // unchanged would report it as taken.
  UdsRow own = params ? static_cast<ObjectNameEditParams*>(params)->own_row : nullptr;
  for (int32_t i = 0, n = uds_get_nslots(table); i < n; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (row && row != own && DefaultGetName(row) && kvostr_cmp(DefaultGetName(row), name, 1) == 0)
      return 1;
  }
  return 0;
}

int name_taken(HWND dialog, const char* name) {
  KelvoMessageBox(dialog, format(kResNameTaken, kind_word(), name).c_str(), kKelvoAppName,
                  MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// Anything but a result of 1 counts as given up, and the caller then frees the name.
bool ask_name(HWND dialog, hstring* name, bool rename, UdsRow own) {
  return ObjectNameEditFunction(dialog, name, kind_word(), 1, 0, dbms(), 0, rename ? 1 : 0,
                                g_editor.copy, DEF_NAME, 0, 30, name_exists, name_taken, nullptr, 0,
                                own) == 1;
}

void on_new(HWND dialog) {
  hstring name = nullptr;
  if (!ask_name(dialog, &name, false, nullptr) || !name) {
    mem_free(name);
    return;
  }
  // The name passes to the new row and is not freed here. The values start empty, so the focus
  // moves to the server value as the next thing to enter.
  UdsRow row = DefaultsAdd(g_editor.copy, name, nullptr, nullptr, 1, 0);
  refill(dialog, row, 0);
  SetFocus(GetDlgItem(dialog, kDefServerEdit));
}

void on_rename(HWND dialog) {
  UdsRow row = selected_row(dialog);
  if (!row) return;
  // The dialog edits a duplicate, so giving up leaves the row's name as it was. After success the
  // row takes the duplicate over.
  hstring name = kvostr_dup_opt(DefaultGetName(row));
  if (!ask_name(dialog, &name, true, row)) {
    mem_free(name);
    return;
  }
  DefaultSetName(row, name);
  // A new name can change the row's place, so the table is sorted and the list rebuilt around the
  // same row. This relies on the sort leaving the row's pointer valid.
  DefaultsSort(g_editor.copy);
  refill(dialog, row, 0);
}

void on_delete(HWND dialog) {
  UdsRow row = selected_row(dialog);
  if (!row) return;
  // Columns refer to the model's rows, so use is looked up there and not in the copy. A default
  // created in this session has no counterpart and is deleted without a question.
  auto model = reinterpret_cast<UdsRow>(row[DEF_COUNTERPART]);
  hstring users = nullptr;
  if (model && DefaultIsUsed(model, &users)) {
    std::string text = format(kResDeleteUsed, kind_word(), DefaultGetName(row), users);
    // The message has taken its copy of the names, so the list can be freed before the box is
    // shown.
    mem_free(users);
    if (KelvoMessageBox(dialog, text.c_str(), kKelvoAppName, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
  }
  int index = g_editor.selection;
  DefaultsDeleteRow(g_editor.copy, row, 1);
  // The same index now holds the next row: after deleting index 1 of four, the former third row is
  // selected. With no index known, the first is taken.
  refill(dialog, nullptr, index < 0 ? 0 : index);
}

// The text of a value field: trailing blanks cut, an empty text none.
hstring field_text(HWND dialog, int id) {
  char* text = kvostrGetWinText(GetDlgItem(dialog, id), WM_GETTEXTLENGTH, WM_GETTEXT, -1);
  if (!text) return nullptr;
  // Blanks are cut from the end alone: "5  " becomes "5", leading blanks stay, and a field of
  // nothing but blanks becomes null, the same as no value.
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  if (n == 0) {
    mem_free(text);
    return nullptr;
  }
  return text;
}

void on_value_left(HWND dialog, bool client) {
  UdsRow row = selected_row(dialog);
  if (!row) return;
  hstring text = field_text(dialog, client ? kDefClientEdit : kDefServerEdit);
  const char* own = client ? DefaultGetClientValue(row) : DefaultGetServerValue(row);
  // When either text is missing, the pointers are compared, which is true just when both are null.
  // The comparison mode differs between the two fields, so the client flag has to be passed along
  // with the value.
  bool same = text && own ? kvostr_cmp(text, own, client ? 1 : 0) == 0 : text == own;
  if (same) {
    mem_free(text);
    return;
  }
  if (client) {
    // The setter takes the text over, so it is freed only on the unchanged path above.
    DefaultSetClientValue(row, text);
  } else {
    DefaultSetServerValue(row, text);
    if (row[DEF_COUNTERPART])
      JtrEventHandle(8, reinterpret_cast<void*>(row[DEF_COUNTERPART]), nullptr, nullptr);
  }
  // The type shown in the list follows from the value, so under sorting by type a new value can
  // move the row. With the other order the list is left alone.
  if (static_cast<uint32_t>(KelvoGetWindowProp(kvo_current_window(), 20)) & kPrefSortByType) {
    DefaultsSort(g_editor.copy);
    refill(dialog, row, 0);
  }
}

void on_counter_left(HWND dialog) {
  UdsRow row = selected_row(dialog);
  if (!row) return;
  char text[21] = "";
  GetDlgItemText(dialog, kDefCounter, text, sizeof text);
  long number = kvostr_atol(text);
  // Names count from 1, so a smaller number is refused with a beep and the count starts over,
  // which shows 1 again.
  if (number < 1) {
    MessageBeep(0);
    row[DEF_NAME_COUNTER] = 0;
    show_counter(dialog, row);
    return;
  }
  // The reverse of show_counter: typing 5 stores 4, and the next generated name takes 4 + 1 = 5.
  row[DEF_NAME_COUNTER] = number - 1;
}

void init_dialog(HWND dialog, LPARAM lparam) {
  g_editor.variable = reinterpret_cast<UdsRow*>(lparam);
  HWND window = kvo_current_window();
  // An answer of 1 to this event calls the editor off, before the model is touched or a copy made.
  if (JtrEventHandle(3, window, nullptr, nullptr) == 1) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  if (has_defaults(dbms())) WinPrefixDBMSName(dialog, dbms());
  UdsTable* model = DefaultsGet(window);
  if (!model) {
    // The built-in defaults are added just when the table is first made, and for the PowerBuilder
    // client. They go into the model itself, so Cancel does not take them away.
    model = DefaultsGetOrMake(window);
    if (KelvoGetClient(window) == 1) DefaultsAddBuiltins(model);
  }
  // Done before copying, so that the placeholder does not enter the edit copy.
  DefaultsRemovePlaceholder(model);
  g_editor.copy = DefaultsEditCopy(model);
  UdsRow first = nullptr;
  if (g_editor.variable && *g_editor.variable)
    DefaultsFindByCounterpart(g_editor.copy, *g_editor.variable, nullptr, &first);
  DlgSubclassEditPair(dialog, kDefServerEdit, 0);
  if (!binding_choice()) {
    // The controls are destroyed, not hidden, and the dialog is then shortened to the marker
    // control, which closes the gap they leave.
    for (int id : {kDefBindGroup, kDefBound, kDefClause})
      if (HWND control = GetDlgItem(dialog, id)) DestroyWindow(control);
    RECT mark{0, 0, 0, 0}, frame{0, 0, 0, 0};
    if (HWND bottom = GetDlgItem(dialog, kDefBottomMark)) {
      GetWindowRect(bottom, &mark);
      POINT top{mark.left, mark.top};
      ScreenToClient(dialog, &top);
      GetWindowRect(dialog, &frame);
      // The height is the marker's position in the client area plus a frame and the caption: a
      // marker at 200 with a frame of 3 and a caption of 19 gives 222. The width is kept.
      SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left,
                   top.y + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION),
                   SWP_NOMOVE | SWP_NOZORDER);
    }
    KelvoDlgCenter(dialog);
  }
  if (!counter_shown())
    for (int id : {kDefCounterLabel, kDefCounter, kDefResetCounters})
      if (HWND control = GetDlgItem(dialog, id)) DestroyWindow(control);
  refill(dialog, first, 0);
  char label[51] = "";
  GetDlgItemText(dialog, kDefServerLabel, label, sizeof label);
  std::string server_label = label;
  // The label carries a "%s" for the DBMS name; a label without one is written back unchanged.
  if (size_t at = server_label.find("%s"); at != std::string::npos)
    server_label.replace(at, 2, text_or_empty(get_dbms_name(dbms())));
  SetDlgItemText(dialog, kDefServerLabel, server_label.c_str());
  CheckDlgButton(dialog, kDefSortByType,
                 (static_cast<uint32_t>(KelvoGetWindowProp(window, 20)) & kPrefSortByType)
                     ? BST_CHECKED
                     : BST_UNCHECKED);
  static const char* const kClients[] = {"", "PowerBuilder", "SQLWindows", "Visual Basic"};
  int32_t client = KelvoGetClient(window);
  char client_label[51] = "";
  GetDlgItemText(dialog, kDefClientLabel, client_label, sizeof client_label);
  std::string client_text = client_label;
  // The index is checked before use, so a client number outside 0 to 3 gives an empty name instead
  // of reading past the table.
  if (size_t at = client_text.find("%s"); at != std::string::npos)
    client_text.replace(at, 2, kClients[client >= 0 && client <= 3 ? client : 0]);
  SetDlgItemText(dialog, kDefClientLabel, client_text.c_str());
  EnableWindow(GetDlgItem(dialog, kDefClientEdit), client != 0);
  EnableWindow(GetDlgItem(dialog, kDefClientLabel), client != 0);
}

void on_ok(HWND dialog) {
  // EndDialog just marks the dialog as finished; its window lasts until the message has been
  // handled, so the list can still be read and the copy still exists for the commit.
  EndDialog(dialog, IDOK);
  UdsRow selected = selected_row(dialog);
  // Goes in as a row of the copy and comes back as the matching row of the model, which stays
  // valid after the copy is freed.
  DefaultsCommitEdit(g_editor.copy, DefaultsGet(kvo_current_window()), &selected);
  if (g_editor.variable) *g_editor.variable = selected;
  SetWindowProp(kvo_current_window(), 46, 1);
}

}  // namespace

UdsTable* DefaultsEditCopy(UdsTable* model) {
  if (!model) return nullptr;
  UdsTable* copy = DefaultsNew();
  for (int32_t i = 0, n = uds_get_nslots(model); copy && i < n; ++i) {
    UdsRow from = uds_row_by_index(model, i);
    if (!from) continue;
    UdsRow row = uds_add_new_row(copy);
    if (!row) break;
    // The texts are duplicated, so editing or dropping the copy leaves the model's strings
    // untouched.
    for (int c : {DEF_NAME, DEF_SERVER, DEF_CLIENT})
      row[c] = reinterpret_cast<UdsValue>(kvostr_dup_opt(reinterpret_cast<const char*>(from[c])));
    row[DEF_FLAGS] = from[DEF_FLAGS];
    row[DEF_NAME_COUNTER] = from[DEF_NAME_COUNTER];
    // This link is what the commit works by: it tells changed rows from new and deleted ones. The
    // model's rows must therefore stay where they are while the editor is open.
    row[DEF_COUNTERPART] = reinterpret_cast<UdsValue>(from);
  }
  return copy;
}

int DefaultsFindByCounterpart(UdsTable* table, UdsRow model_row, int* ordinal, UdsRow* row) {
  if (ordinal) *ordinal = -1;
  if (row) *row = nullptr;
  // The ordinal counts rows, not slots: with a row, an empty slot and a second row, the second has
  // ordinal 1 although its slot is 2.
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0, seen = 0; i < n; ++i) {
    UdsRow r = uds_row_by_index(table, i);
    if (!r) continue;
    if (reinterpret_cast<UdsRow>(r[DEF_COUNTERPART]) == model_row) {
      if (ordinal) *ordinal = seen;
      if (row) *row = r;
      return 1;
    }
    ++seen;
  }
  return 0;
}

void DefaultsCommitEdit(UdsTable* copy, UdsTable* model, UdsRow* selected) {
  if (!copy || !model) return;
  UdsRow chosen = selected ? *selected : nullptr;
  // Cleared at once, so the caller gets null when nothing was selected, and not a pointer into the
  // copy.
  if (selected) *selected = nullptr;
  // The model rows that some copy names; the others were deleted in the editor.
  std::vector<UdsRow> kept;
  for (int32_t i = 0, n = uds_get_nslots(copy); i < n; ++i) {
    UdsRow row = uds_row_by_index(copy, i);
    if (!row) continue;
    auto target = reinterpret_cast<UdsRow>(row[DEF_COUNTERPART]);
    if (target) kept.push_back(target);
  }
  auto is_kept = [&](UdsRow r) {
    for (UdsRow k : kept)
      if (k == r) return true;
    return false;
  };
  int deleted = 0;
  // Deleting comes before adding: a row added first would not be in the kept list and would be
  // taken for a deleted one.
  for (int32_t i = 0, n = uds_get_nslots(model); i < n; ++i)
    if (UdsRow r = uds_row_by_index(model, i); r && !is_kept(r)) {
      DefaultsDetachAndDelete(model, r);
      ++deleted;
    }
  for (int32_t i = 0, n = uds_get_nslots(copy); i < n; ++i) {
    UdsRow row = uds_row_by_index(copy, i);
    if (!row) continue;
    auto target = reinterpret_cast<UdsRow>(row[DEF_COUNTERPART]);
    // A row without a counterpart was created in the editor and gets a new row in the model.
    if (!target) target = uds_add_new_row(model);
    if (!target) continue;
    for (int c : {DEF_NAME, DEF_SERVER, DEF_CLIENT}) {
      // The strings are moved, not copied: the model's old text is freed, the pointer handed over
      // and the copy's cell set to 0, so that each text has one owner when the copy is deleted.
      mem_free(reinterpret_cast<void*>(target[c]));
      target[c] = row[c];
      row[c] = 0;
    }
    target[DEF_FLAGS] = row[DEF_FLAGS];
    target[DEF_NAME_COUNTER] = row[DEF_NAME_COUNTER];
    // The link has no meaning in the model, while the copy's row now points at its model row, new
    // rows included.
    target[DEF_COUNTERPART] = 0;
    row[DEF_COUNTERPART] = reinterpret_cast<UdsValue>(target);
    if (row == chosen && selected) *selected = target;
  }
  // Compacting waits until both passes are over, as they go by slot index.
  if (deleted) uds_compact(model);
  JtrEventHandle(10, nullptr, nullptr, nullptr);
}

void DefaultsResetNameCounters(UdsTable* table) {
  // A count of 0 makes the next constraint name the plain one, without a number.
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(table, i)) row[DEF_NAME_COUNTER] = 0;
}

INT_PTR DefaultEditorDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      init_dialog(dialog, lparam);
      return TRUE;
    case WM_DESTROY:
      // Reached after OK as well as Cancel, so the copy is freed in one place. After OK its
      // strings have already moved to the model.
      uds_delete(g_editor.copy);
      g_editor.copy = nullptr;
      return FALSE;
    case WM_COMMAND: {
      int id = LOWORD(wparam), code = HIWORD(wparam);
      switch (id) {
        case kDefNew:
          on_new(dialog);
          return TRUE;
        case kDefRename:
          on_rename(dialog);
          return TRUE;
        case kDefDelete:
          on_delete(dialog);
          return TRUE;
        case kDefList:
          if (code == LBN_SELCHANGE) {
            show_selection(dialog);
            g_editor.selection =
                static_cast<int>(SendDlgItemMessage(dialog, kDefList, LB_GETCURSEL, 0, 0));
          }
          return TRUE;
        case kDefServerEdit:
        case kDefClientEdit:
          if (code == EN_KILLFOCUS) on_value_left(dialog, id == kDefClientEdit);
          return TRUE;
        case kDefSortByType: {
          HWND window = kvo_current_window();
          auto prefs = static_cast<uint32_t>(KelvoGetWindowProp(window, 20));
          bool on = IsDlgButtonChecked(dialog, kDefSortByType) == BST_CHECKED;
          // The preference goes straight to the window, so Cancel does not bring back the former
          // order.
          KelvoSetWindowProp(window, 20, on ? prefs | kPrefSortByType : prefs & ~kPrefSortByType);
          // The row is read before the sort, while the list still matches the table, and selected
          // again afterwards.
          UdsRow row = selected_row(dialog);
          DefaultsSort(g_editor.copy);
          refill(dialog, row, 0);
          return TRUE;
        }
        case kDefBound:
        case kDefClause:
          if (UdsRow row = selected_row(dialog)) DefaultSetSPBind(row, id == kDefBound);
          return TRUE;
        case kDefCounter:
          if (code == EN_KILLFOCUS) on_counter_left(dialog);
          return TRUE;
        case kDefResetCounters:
          if (KelvoMessageBox(dialog, text_or_empty(res_string(kResResetCounters)), kKelvoAppName,
                              MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Resets the copy's counters; the model's follow when OK writes the copy back, and
            // Cancel leaves them as they were.
            DefaultsResetNameCounters(g_editor.copy);
            show_counter(dialog, selected_row(dialog));
          }
          return TRUE;
        case IDOK:
          on_ok(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          JtrEventHandle(11, nullptr, nullptr, nullptr);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

int DefaultEditorRun(HWND parent, UdsRow initial, UdsRow* chosen) {
  // One variable serves both ways: the dialog reads the default to select first from it, and OK
  // puts the chosen model row into it.
  UdsRow variable = initial;
  if (chosen) *chosen = nullptr;
  // The state is saved and put back around the run, so an editor opened while another is running
  // does not disturb the first one's copy.
  EditorState outer = g_editor;
  int result = KelvoRunDialogParam(parent, DefaultEditorDlgProc, kDefaultEditor, "defaults",
                                   reinterpret_cast<LPARAM>(&variable));
  g_editor = outer;
  // Written for OK alone; after Cancel the caller finds null, not the default it passed in.
  if (result == IDOK && chosen) *chosen = variable;
  return result == IDOK ? 1 : result;
}
