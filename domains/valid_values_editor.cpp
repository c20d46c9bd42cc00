// The valid-value dialog (template 15090): the value list of one rule at a time, edited on
// a copy that is stored into the rule when the user switches to another rule or presses
// OK. Values are added, inserted, renamed, deleted and sorted, and reordered by dragging
// them in the list; a combo switches between the rules that hold no bounds.
#include <cstdio>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "domains/rule_editor.h"
#include "domains/rules.h"
#include "foundation/drag_list.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "foundation/window_utils.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int { kResNoRules = 23, kResDuplicateValue = 35 };
enum : int { kPropModified = 46 };

// The list box: a drag moves the picked value to where it was dropped.
class CValidValuesListBox : public CDragDropListBox {
 public:
  explicit CValidValuesListBox(HWND list) : CDragDropListBox(list) {}
  // Called by open_rule for each copy it makes, because by then the previous table has been stored
  // or dropped and must not be used by a later drag.
  void SetTable(UdsTable* table, HWND dialog) {
    m_table = table;
    m_dialog = dialog;
  }
  // Points the list box at the shared selection index, so that mouse handling and the dialog's
  // handlers work on the same value.
  void SetSelectionRef(int* selection) { m_selection = selection; }

 protected:
  // Protected, so outside code cannot delete the object; its life is tied to that of the list
  // window.
  ~CValidValuesListBox() override = default;
  void OnLButtonDown(WPARAM keys, POINT point) override;
  int OnLButtonUp(WPARAM keys, POINT point) override;

 private:
  UdsTable* m_table = nullptr;
  HWND m_dialog = nullptr;
  int* m_selection = nullptr;
};

// The one dialog's state while it runs.
struct ValuesState {
  // The caller's entries: [0] is the rule to open, [1] the value row to select or null, [2] the
  // table of rules.
  intptr_t* block = nullptr;
  UdsRow rule = nullptr;
  CValidValuesListBox* list = nullptr;
  // Held by the dialog until it is stored or dropped. Both paths set it to null, which is how
  // WM_DESTROY knows whether anything is left to clean up.
  UdsTable* copy = nullptr;
  // A list position that counts rows, not slots; -1 when nothing is selected.
  int selection = -1;
};
ValuesState g_values;
void reset_values() { g_values = ValuesState{}; }
const KvoResetRegistrar kReset(&reset_values);

UdsTable* rule_table() {
  return g_values.block ? reinterpret_cast<UdsTable*>(g_values.block[2]) : nullptr;
}

// A column keeps its text as a pointer cast to an integer. Null means either no row or no text in
// that column, so callers test the result before using it.
const char* text_at(UdsRow value, int col) {
  return value ? reinterpret_cast<const char*>(value[col]) : nullptr;
}

// The value row at a list position (the copy's rows in slot order).
UdsRow value_at(int index) {
  if (index < 0 || !g_values.copy) return nullptr;
  return uds_nth_row(g_values.copy, index);
}

UdsRow selected_value() { return value_at(g_values.selection); }

void show_value(HWND dialog) {
  UdsRow value = selected_value();
  SetDlgItemText(dialog, KVO_VV_DEFINITION,
                 value && text_at(value, VV_DEF) ? text_at(value, VV_DEF) : "");
  SetDlgItemText(dialog, KVO_VV_CLIENT,
                 value && text_at(value, VV_CLIENT) ? text_at(value, VV_CLIENT) : "");
}

void show_count(HWND dialog) {
  char number[24];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(uds_get_nrows(g_values.copy)));
  SetDlgItemText(dialog, KVO_VV_COUNT, number);
}

void enable_buttons(HWND dialog) {
  bool any = uds_get_nrows(g_values.copy) > 0;
  EnableWindow(GetDlgItem(dialog, KVO_VV_RENAME), any);
  EnableWindow(GetDlgItem(dialog, KVO_VV_DELETE), any);
}

// Refills the list: server value, client value and definition per line; selects the index.
void refill(HWND dialog, int index) {
  HWND list = GetDlgItem(dialog, KVO_VV_LIST);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  int n = 0;
  for (int32_t i = 0, slots = uds_get_nslots(g_values.copy); i < slots; ++i) {
    UdsRow value = uds_row_by_index(g_values.copy, i);
    if (!value) continue;
    // Tabs separate the three parts to match the two tab stops set in init_dialog. A missing
    // server or client value shows as dashes, a missing definition as nothing.
    std::string line = text_at(value, VV_SERVER) ? text_at(value, VV_SERVER) : "--  --  --";
    line += "\t";
    line += text_at(value, VV_CLIENT) ? text_at(value, VV_CLIENT) : "--  --  --";
    line += "\t";
    line += text_at(value, VV_DEF) ? text_at(value, VV_DEF) : "";
    LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(value));
    ++n;
  }
  // Keeps the index within the list: index 2 with two rows left becomes 1, and index 0 with no
  // rows becomes -1. LB_SETCURSEL with -1 clears the selection, and show_value then empties both
  // fields.
  if (index >= n) index = n - 1;
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  g_values.selection = index;
  show_value(dialog);
}

// Finds a row again by its address after an edit has moved it. A miss gives -1, which refill turns
// into no selection.
int index_of(UdsRow value) {
  for (int i = 0, n = uds_get_nrows(g_values.copy); i < n; ++i)
    if (value_at(i) == value) return i;
  return -1;
}

// Stores the copy into the current rule (none left when it has no rows).
void store_copy() {
  UdsRow rule = g_values.rule;
  UdsTable* copy = g_values.copy;
  // Cleared before the table goes to the rule, so that the WM_DESTROY following OK does not drop a
  // table that the rule now holds.
  g_values.copy = nullptr;
  if (copy) {
    uds_set_col_width(copy, VV_SERVER, 15);
    uds_set_col_width(copy, VV_CLIENT, 15);
  }
  if (copy && uds_get_nrows(copy) == 0) {
    uds_delete(copy);
    copy = nullptr;
  }
  ValidRuleSetValidValues(rule, copy);
}

// The Cancel path: only the copy of the rule now open is discarded. Rules left earlier through the
// combo had their copies stored at the switch and keep them.
void drop_copy() {
  uds_delete(g_values.copy);
  g_values.copy = nullptr;
  UdsTable* held = ValidRuleValues(g_values.rule);
  // An empty table in the rule is cleared too, so a cancelled dialog leaves no empty value list
  // behind, just as store_copy passes null in place of one.
  if (held && uds_get_nrows(held) == 0) ValidRuleClearValidValues(g_values.rule);
}

// Makes a rule the current one and starts a fresh copy of its values. It overwrites both the rule
// and the copy pointer, so an earlier copy must be stored or dropped first.
void open_rule(HWND dialog, UdsRow rule, UdsRow select) {
  g_values.rule = rule;
  UdsTable* held = ValidRuleGetValidValues(rule);
  int index = 0;
  if (select) {
    // Closes the gaps first, because the slot number found for the row is then used as a list
    // position. If the row is not found, the first value is selected.
    uds_compact(held);
    int at = -1;
    if (uds_row_index_out(held, select, &at) && at >= 0) index = at;
  }
  g_values.copy = ValidValuesCopy(held);
  uds_set_col_width(g_values.copy, VV_SERVER, 15);
  uds_set_col_width(g_values.copy, VV_CLIENT, 16);
  if (g_values.list) g_values.list->SetTable(g_values.copy, dialog);
  refill(dialog, index);
  enable_buttons(dialog);
  show_count(dialog);
}

int bound_free(UdsRow rule) { return ValidRuleListFilter(rule, 0, 1, 1); }

// The rules without bounds in the combo, the current one selected.
void fill_rules(HWND dialog) {
  ValidRulesFillCombo(rule_table(), dialog, KVO_VV_RULE, g_values.rule, bound_free);
}

int value_exists(UdsTable* table, const char* name, void* params) {
  // While renaming, the row being edited is skipped, so keeping its old name does not count as a
  // duplicate. The comparison is exact, so "a" and "A" are different values.
  UdsRow own = params ? static_cast<ObjectNameEditParams*>(params)->own_row : nullptr;
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (row && row != own && text_at(row, VV_SERVER) &&
        std::strcmp(text_at(row, VV_SERVER), name) == 0)
      return 1;
  }
  return 0;
}

// A value of that name exists: kept only when the user says so.
int confirm_duplicate(HWND dialog, const char* name) {
  const char* pattern = res_string(kResDuplicateValue);
  std::string text;
  for (const char* p = pattern ? pattern : ""; *p; ++p) {
    // The name is put in by hand at each %s rather than through a printf call, so a name such as
    // "5%d" appears unchanged and its length needs no fixed buffer.
    if (p[0] == '%' && p[1] == 's') {
      text += name ? name : "";
      ++p;
    } else {
      text += *p;
    }
  }
  return KelvoMessageBox(dialog, text.c_str(), kKelvoAppName, MB_YESNO) == IDYES ? 1 : 0;
}

// Shared by add and rename: a null row means a new value, otherwise the row being renamed. The
// caller owns the name afterwards and frees it unless it is stored in a row.
bool ask_value(HWND dialog, hstring* name, UdsRow own) {
  return ObjectNameEditFunction(dialog, name, "Valid Value", 0, 0, 0, 0, own ? 1 : 0, g_values.copy,
                                VV_SERVER, 0, 254, value_exists, confirm_duplicate, nullptr, 0,
                                own) == 1;
}

void on_add(HWND dialog) {
  hstring name = nullptr;
  if (!ask_value(dialog, &name, nullptr) || !name) {
    mem_free(name);
    return;
  }
  UdsRow anchor = selected_value();
  // Inserting needs both the checked box and a selected value to insert before; otherwise the new
  // row is added through uds_add_new_row.
  bool insert = IsDlgButtonChecked(dialog, KVO_VV_INSERT) == BST_CHECKED && anchor;
  UdsRow value =
      insert ? uds_insert_new_row_before(g_values.copy, anchor) : uds_add_new_row(g_values.copy);
  if (!value) {
    mem_free(name);
    return;
  }
  // The row takes over the name string here, so it must not be freed after this point.
  value[VV_SERVER] = reinterpret_cast<UdsValue>(name);
  show_count(dialog);
  refill(dialog, index_of(value));
  enable_buttons(dialog);
}

void on_rename(HWND dialog) {
  UdsRow value = selected_value();
  if (!value) return;
  // The dialog works on a duplicate, so the row still has its old text if the user cancels. The
  // old string is freed only once the new name is accepted.
  hstring name = kvostr_dup_opt(text_at(value, VV_SERVER));
  if (!ask_value(dialog, &name, value)) {
    mem_free(name);
    return;
  }
  mem_free(reinterpret_cast<void*>(value[VV_SERVER]));
  value[VV_SERVER] = reinterpret_cast<UdsValue>(name);
  refill(dialog, index_of(value));
}

void on_delete(HWND dialog) {
  UdsRow value = selected_value();
  if (!value) return;
  int index = g_values.selection;
  // The selection counts rows while the delete call wants a slot, so the row is looked up first
  // instead of passing the list position.
  int slot = -1;
  if (uds_row_index_out(g_values.copy, value, &slot) && slot >= 0)
    uds_delete_row_at(g_values.copy, slot);
  uds_compact(g_values.copy);
  int n = uds_get_nrows(g_values.copy);
  // The selection stays at the same position, which now shows the following value. Deleting the
  // last of three steps back from 2 to 1, and deleting the only one gives -1.
  if (index >= n) index = n - 1;
  show_count(dialog);
  refill(dialog, index);
  enable_buttons(dialog);
}

// Takes over the text of the definition or client field when it loses the focus, and writes it
// into the selected value of the copy.
void on_field_left(HWND dialog, int control) {
  UdsRow value = selected_value();
  if (!value) return;
  int col = control == KVO_VV_DEFINITION ? VV_DEF : VV_CLIENT;
  char* text = kvostrGetWinText(GetDlgItem(dialog, control), WM_GETTEXTLENGTH, WM_GETTEXT, -1);
  // Trailing blanks go before the empty test, so a field with only blanks counts as empty.
  if (text) kvostr_trim_right_blanks(text);
  if (text && !*text) text = static_cast<char*>(mem_free(text));
  const char* own = text_at(value, col);
  // Nothing is written when both texts are absent or equal, so merely passing through a field does
  // not rebuild the list.
  if ((!text && !own) || (text && own && std::strcmp(text, own) == 0)) {
    mem_free(text);
    return;
  }
  mem_free(reinterpret_cast<void*>(value[col]));
  value[col] = reinterpret_cast<UdsValue>(text);
  refill(dialog, index_of(value));
}

// Server values in byte order; a value without one last.
int compare_server(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  auto x = reinterpret_cast<const char*>(a), y = reinterpret_cast<const char*>(b);
  // With a missing and b present this gives 1 - 0 = 1, so a sorts after b; with both missing it
  // gives 0.
  if (!x || !y) return (x ? 0 : 1) - (y ? 0 : 1);
  return std::strcmp(x, y);
}

void on_sort(HWND dialog) {
  // The row is remembered rather than its index, because sorting changes positions; index_of then
  // finds the new one.
  UdsRow value = selected_value();
  // The comparison is installed for this one sort, and the column's previous one is put back
  // afterwards.
  UdsCompareFn kept = uds_set_col_compare(g_values.copy, VV_SERVER, compare_server);
  static const int kByServer[] = {VV_SERVER, UDS_COLS_END};
  uds_sort(g_values.copy, kByServer);
  uds_set_col_compare(g_values.copy, VV_SERVER, kept);
  refill(dialog, value ? index_of(value) : 0);
}

void on_rule_changed(HWND dialog) {
  HWND combo = GetDlgItem(dialog, KVO_VV_RULE);
  LRESULT i = SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (i < 0) return;
  auto rule =
      reinterpret_cast<UdsRow>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  // Picking the rule already open does nothing, so its copy keeps the unsaved edits.
  if (!rule || rule == g_values.rule) return;
  // Must come before open_rule, which replaces the rule and copy that store_copy reads.
  store_copy();
  open_rule(dialog, rule, nullptr);
}

void init_dialog(HWND dialog, LPARAM lparam) {
  g_values = ValuesState{};
  g_values.block = reinterpret_cast<intptr_t*>(lparam);
  if (!g_values.block || !g_values.block[0]) {
    // Ends like Cancel when there is no rule to open. No copy has been made yet, so WM_DESTROY has
    // nothing to drop.
    EndDialog(dialog, 2);
    return;
  }
  g_values.rule = reinterpret_cast<UdsRow>(g_values.block[0]);
  ValidRulesRemovePlaceholder(rule_table());
  fill_rules(dialog);
  g_values.list = new CValidValuesListBox(GetDlgItem(dialog, KVO_VV_LIST));
  static const int kTabs[] = {70, 140};
  SendDlgItemMessage(dialog, KVO_VV_LIST, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(kTabs));
  open_rule(dialog, g_values.rule, reinterpret_cast<UdsRow>(g_values.block[1]));
  g_values.list->SetSelectionRef(&g_values.selection);
}

}  // namespace

void ValidRulesFillCombo(UdsTable* table, HWND dialog, int control, UdsRow current,
                         int (*filter)(UdsRow rule)) {
  HWND combo = GetDlgItem(dialog, control);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  int listed = 0;
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i) {
    UdsRow rule = uds_row_by_index(table, i);
    if (!rule || ValidRuleIsPlaceholder(rule) || (filter && !filter(rule))) continue;
    const char* name = ValidRuleText(rule, VR_NAME);
    // The returned position is used for the item data and the selection, because a sorted combo
    // may place the name elsewhere than last.
    LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name ? name : ""));
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(rule));
    if (rule == current) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    ++listed;
  }
  if (listed == 0) {
    MessageBeep(0);
    const char* text = res_string(kResNoRules);
    KelvoMessageBox(dialog, text ? text : "", kKelvoAppName, MB_OK | MB_ICONEXCLAMATION);
  }
}

void CValidValuesListBox::OnLButtonDown(WPARAM keys, POINT point) {
  // m_selection points at g_values.selection, so this write also decides which value show_value
  // puts into the fields.
  if (m_selection) *m_selection = static_cast<int>(SendMessage(m_hwnd, LB_GETCURSEL, 0, 0));
  if (m_dialog) show_value(m_dialog);
  CDragDropListBox::OnLButtonDown(keys, point);
}

int CValidValuesListBox::OnLButtonUp(WPARAM keys, POINT point) {
  // Read before the base class handles the release, since that member belongs to the drag and may
  // be reset there.
  int start = m_dragStart;
  if (!CDragDropListBox::OnLButtonUp(keys, point)) return 0;
  int now = static_cast<int>(SendMessage(m_hwnd, LB_GETCURSEL, 0, 0));
  if (m_table && m_dialog && start >= 0 && now >= 0 && now != start) {
    uds_compact(m_table);
    uds_move_row(m_table, start, now);
    refill(m_dialog, now);
  } else if (m_selection) {
    *m_selection = now;
    if (m_dialog) show_value(m_dialog);
  }
  return 0;
}

INT_PTR ValidValuesDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      init_dialog(dialog, lparam);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wparam), code = HIWORD(wparam);
      switch (id) {
        case KVO_VV_LIST:
          if (code == LBN_SELCHANGE) {
            g_values.selection =
                static_cast<int>(SendDlgItemMessage(dialog, KVO_VV_LIST, LB_GETCURSEL, 0, 0));
            show_value(dialog);
          }
          return TRUE;
        case KVO_VV_ADD:
          on_add(dialog);
          return TRUE;
        case KVO_VV_RENAME:
          on_rename(dialog);
          return TRUE;
        case KVO_VV_DELETE:
          on_delete(dialog);
          return TRUE;
        case KVO_VV_DEFINITION:
        case KVO_VV_CLIENT:
          if (code == EN_KILLFOCUS) on_field_left(dialog, id);
          return TRUE;
        case KVO_VV_SORT:
          on_sort(dialog);
          return TRUE;
        case KVO_VV_RULE:
          if (code == CBN_SELCHANGE) on_rule_changed(dialog);
          return TRUE;
        case IDOK:
          // The copy is stored while the dialog's state is still in place; the window property is
          // then set whether or not a value was edited.
          store_copy();
          EndDialog(dialog, 1);
          SetWindowProp(kvo_current_window(), kPropModified, 1);
          return TRUE;
        case IDCANCEL:
          drop_copy();
          EndDialog(dialog, 2);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DESTROY:
      // The list object ends with its window; a copy still held was neither stored nor
      // dropped (the dialog closed some other way) and goes as Cancel would.
      if (g_values.copy) drop_copy();
      g_values.list = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

int ValidValuesDlgRun(HWND owner, intptr_t* block) {
  // init_dialog overwrites the shared state, so the outer one is saved and put back, which lets
  // one run of the dialog be nested in another.
  ValuesState outer = g_values;
  int result = KelvoRunDialogParam(owner, ValidValuesDlgProc, KVO_VALID_VALUES_DIALOG,
                                   "validvalues", reinterpret_cast<LPARAM>(block));
  g_values = outer;
  // Anything but 1, including a dialog that could not be opened, is reported as 2, the same as
  // Cancel.
  return result == 1 ? 1 : 2;
}
