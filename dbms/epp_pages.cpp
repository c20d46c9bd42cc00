// The page engine over a definition: per kind operations (read, show, has value, reset,
// enable) that a property row may override, showing and reading a whole page, clicks on
// the property check boxes, and the storage-object combo boxes with the host's editor.
#include "dbms/epp_pages.h"

#include <cstring>
#include <string>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "dbms/epp.h"
#include "dbms/physical_objects.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/physical.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"

namespace {

// An index outside the names table, such as the -1 of a property without entries, gives control 0.
int control_of(const EppPropName* names, int32_t index) {
  if (!names || index < 0 || index >= epp_name_count(names)) return 0;
  return names[index].control_id;
}
// A property's id is also the index of its name, and that name carries the control of the
// property's own check box.
int own_control(const EppPropDesc* prop, const EppPropName* names) {
  return control_of(names, prop->id);
}
int32_t first_entry(const EppPropDesc* prop) {
  return prop->entries ? prop->entries[0].keyword_index : -1;
}
// The control that holds the value belongs to the first entry, as opposed to the check box from
// own_control.
int value_control(const EppPropDesc* prop, const EppPropName* names) {
  return control_of(names, first_entry(prop));
}

bool is_combo(HWND control) {
  char name[100] = "";
  if (!control || !GetClassName(control, name, sizeof name)) return false;
  return std::strcmp(name, "ComboBox") == 0;
}

// A control's text: a combo box's selected item (empty when nothing or the first item is
// selected), another control's window text.
std::string control_text(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return {};
  if (is_combo(control)) {
    LRESULT sel = SendMessage(control, CB_GETCURSEL, 0, 0);
    // Covers both the -1 for no selection and item 0, which epp_fill_dpo_ctrl uses for its
    // placeholder.
    if (sel <= 0) return {};
    LRESULT len = SendMessage(control, CB_GETLBTEXTLEN, sel, 0);
    if (len <= 0) return {};
    // One extra byte holds the terminator. The resize below cuts the string at the real end of the
    // text, as the length reported beforehand may be larger than what is copied.
    std::string text(static_cast<size_t>(len) + 1, '\0');
    SendMessage(control, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
  }
  int len = GetWindowTextLength(control);
  if (len <= 0) return {};
  std::string text(static_cast<size_t>(len) + 1, '\0');
  GetWindowText(control, text.data(), len + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// A list control of 0 means the property has no list; a failed count is negative and so also
// answers false.
bool has_items(HWND dialog, int list_control) {
  return list_control && SendDlgItemMessage(dialog, list_control, LB_GETCOUNT, 0, 0) > 0;
}

// The old value goes by the row's old kind (a text, a nested table, or an id).
void clear_value(UdsRow row) {
  // Must run while the row still has its old kind, since that decides between deleting a table and
  // freeing a text. An object id owns nothing and is simply zeroed.
  if (!epp_value_is_number(row)) {
    if (epp_kind_is_nested(static_cast<int32_t>(row[EPP_COL_KIND])))
      uds_delete_checked(reinterpret_cast<UdsTable*>(row[EPP_COL_VALUE]));
    else
      mem_free(reinterpret_cast<void*>(row[EPP_COL_VALUE]));
  }
  row[EPP_COL_VALUE] = 0;
}
// Takes ownership of text. The old value is freed as a text, so a table or an object id has to be
// removed with clear_value first.
void set_text(UdsRow row, hstring text) {
  mem_free(reinterpret_cast<void*>(row[EPP_COL_VALUE]));
  row[EPP_COL_VALUE] = reinterpret_cast<UdsValue>(text);
}

DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }

// The id of the object selected in the combo box; -1 when nothing or the first item.
int32_t selected_object_id(HWND dialog, int control) {
  LRESULT sel = SendDlgItemMessage(dialog, control, CB_GETCURSEL, 0, 0);
  if (sel <= 0) return -1;
  // Each real item carries the address of its object row, put there by epp_fill_dpo_ctrl.
  auto object =
      reinterpret_cast<UdsRow>(SendDlgItemMessage(dialog, control, CB_GETITEMDATA, sel, 0));
  return object ? static_cast<int32_t>(object[DPO_COL_ID]) : -1;
}
// Selects the item whose object has the id; none: no item. True when found.
bool select_object_id(HWND dialog, int control, int32_t id) {
  LRESULT n = SendDlgItemMessage(dialog, control, CB_GETCOUNT, 0, 0);
  // Starts at 1 to pass over the placeholder. A negative id skips the search and ends in the
  // clearing of the selection below.
  for (LRESULT i = 1; id >= 0 && i < n; ++i) {
    auto object =
        reinterpret_cast<UdsRow>(SendDlgItemMessage(dialog, control, CB_GETITEMDATA, i, 0));
    if (object && object[DPO_COL_ID] == id) {
      SendDlgItemMessage(dialog, control, CB_SETCURSEL, i, 0);
      return true;
    }
  }
  SendDlgItemMessage(dialog, control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return false;
}

// ---- The kinds' operations ----

int read_row(UdsTable* epps, UdsRow row, HWND dialog, int32_t system, const EppPropDesc* prop,
             const EppPropName* names) {
  switch (prop->kind) {
    case EPP_FLAG: {
      // An entry of -1 records a flag that is set without any choice. Otherwise the first checked
      // choice wins, and its keyword becomes the value.
      row[EPP_COL_ENTRY] = -1;
      for (const EppValueEntry* e = prop->entries; e && e->keyword_index >= 0; ++e)
        if (IsDlgButtonChecked(dialog, control_of(names, e->keyword_index))) {
          row[EPP_COL_ENTRY] = e->keyword_index;
          set_text(row, kvostr_dup_opt(epp_name_keyword(names, e->keyword_index)));
          break;
        }
      return 1;
    }
    case EPP_TEXT:
    case EPP_QUOTED: {
      row[EPP_COL_ENTRY] = first_entry(prop);
      std::string text = control_text(dialog, value_control(prop, names));
      // Quotes are added only when the text doesn't start with one: abc becomes "abc", while "abc"
      // stays as it is.
      if (prop->kind == EPP_QUOTED && (text.empty() || text[0] != '"')) text = '"' + text + '"';
      set_text(row, kvostr_dup(text.c_str()));
      return 1;
    }
    case EPP_OBJECT:
      row[EPP_COL_CLASS] = prop->dpo_class;
      // The value is the object's id, not a pointer, and is -1 when nothing or the placeholder is
      // selected. The class is stored beside it because the id is looked up within a class.
      row[EPP_COL_VALUE] = selected_object_id(dialog, value_control(prop, names));
      row[EPP_COL_ENTRY] = first_entry(prop);
      return 1;
    case EPP_NESTED_PAGE:
      if (prop->entries && prop->entries[0].keyword_index >= 0 && prop->entries[0].nested) {
        clear_value(row);
        UdsTable* nested = nullptr;
        // The nested descriptors are wrapped in a temporary definition that borrows the outer
        // names, so epp_read_ctrls can read them like a page of their own. The table it creates
        // becomes the row's value.
        EppDefinition inner{names, prop->entries[0].nested, nullptr};
        epp_read_ctrls(dialog, &nested, system, &inner);
        row[EPP_COL_VALUE] = reinterpret_cast<UdsValue>(nested);
      }
      return 1;
    // The other kinds need no more than the columns that epp_do_read_ctrl has already filled.
    default:
      (void)epps;
      return 1;
  }
}

void show_row(const EppPropDesc* prop, const EppPropName* names, HWND dialog, int control,
              UdsValue value, UdsRow row) {
  if (prop->show) {
    prop->show(prop, dialog, control, value, row);
    return;
  }
  switch (prop->kind) {
    case EPP_FLAG:
      // Checks the chosen option and the property's own box, since a stored choice implies that
      // the property is on.
      CheckDlgButton(dialog, control, BST_CHECKED);
      CheckDlgButton(dialog, own_control(prop, names), BST_CHECKED);
      break;
    case EPP_TEXT:
    case EPP_QUOTED: {
      const char* text = reinterpret_cast<const char*>(value);
      if (!text) break;
      HWND ctl = GetDlgItem(dialog, control);
      // The search covers the whole list for an exact match. Text that isn't in the list, or a
      // control that isn't a combo box, falls through to setting the window text.
      LRESULT at = is_combo(ctl) ? SendMessage(ctl, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(text))
                                 : CB_ERR;
      if (at >= 0)
        SendMessage(ctl, CB_SETCURSEL, at, 0);
      else
        SetWindowText(ctl, text);
      break;
    }
    case EPP_OBJECT:
      // The list has to be filled before an id can be selected in it. If no object has the id any
      // more, the row's value is zeroed, so showing a page can change the table.
      epp_fill_dpo_ctrl(dialog, control, static_cast<int32_t>(row[EPP_COL_CLASS]));
      if (value == 0) break;
      if (!select_object_id(dialog, control, static_cast<int32_t>(value))) row[EPP_COL_VALUE] = 0;
      break;
    case EPP_READ_ONLY:
      if (value) SetWindowText(GetDlgItem(dialog, control), reinterpret_cast<const char*>(value));
      break;
    case EPP_NESTED_PAGE: {
      auto* nested = reinterpret_cast<UdsTable*>(value);
      const EppPropDesc* inner = prop->entries ? prop->entries[0].nested : nullptr;
      int n = uds_get_nslots(nested);
      for (int i = 0; inner && nested && i < n; ++i) {
        UdsRow r = uds_row_by_index(nested, i);
        const EppPropDesc* p =
            r ? epp_desc_by_id(inner, static_cast<int32_t>(r[EPP_COL_PROP_ID])) : nullptr;
        if (!p) continue;
        // A nested row with an entry is shown in that entry's control; one without is just a
        // checked box. Rows whose id the nested descriptors don't know are skipped.
        if (r[EPP_COL_ENTRY] >= 0)
          show_row(p, names, dialog, control_of(names, static_cast<int32_t>(r[EPP_COL_ENTRY])),
                   r[EPP_COL_VALUE], r);
        else
          CheckDlgButton(dialog, own_control(p, names), BST_CHECKED);
      }
      break;
    }
    default:
      break;
  }
}

// Visits the nested descriptors of every entry, one level down; deeper levels are reached when fn
// calls back into the operation that started the walk.
template <class Fn>
void each_nested(const EppPropDesc* prop, Fn fn) {
  for (const EppValueEntry* e = prop->entries; e && e->keyword_index >= 0; ++e)
    for (const EppPropDesc* p = e->nested; p && p->id >= 0; ++p) fn(p);
}

}  // namespace

// Decides whether epp_do_read_ctrl stores a row at all, so a false answer leaves an old row
// unmarked and lets epp_read_ctrls delete it.
int epp_prop_has_value(HWND dialog, const EppPropDesc* prop, const EppPropName* names) {
  if (prop->has_value) return prop->has_value(dialog, prop, names);
  switch (prop->kind) {
    case EPP_FLAG:
    case EPP_FREE_KEYWORD:
      return IsDlgButtonChecked(dialog, own_control(prop, names)) != 0;
    case EPP_TEXT:
    case EPP_QUOTED:
      return !kvostr_is_blank(control_text(dialog, value_control(prop, names)).c_str());
    case EPP_GROUP_OPEN:
    case EPP_GROUP_CLOSE:
    case EPP_READ_ONLY:
      return has_items(dialog, prop->list_control);
    case EPP_OBJECT:
      return SendDlgItemMessage(dialog, own_control(prop, names), CB_GETCURSEL, 0, 0) > 0;
    case EPP_NESTED_PAGE: {
      // A nested page has a value only when all its parts do: with three parts and one left blank
      // the answer is false. Without any parts it stays true.
      bool all = true;
      each_nested(prop,
                  [&](const EppPropDesc* p) { all = all && epp_prop_has_value(dialog, p, names); });
      return all;
    }
    default:
      return 0;
  }
}

// Brings the property's controls back to the empty state. A nested page resets its parts one by
// one, each with its own override if it has one.
void epp_prop_reset(HWND dialog, const EppPropDesc* prop, const EppPropName* names) {
  if (prop->reset) {
    prop->reset(dialog, prop, names);
    return;
  }
  switch (prop->kind) {
    case EPP_FLAG:
      CheckDlgButton(dialog, own_control(prop, names), BST_UNCHECKED);
      // Choices are disabled as well as cleared; epp_prop_enable turns them on again when the
      // property is checked.
      for (const EppValueEntry* e = prop->entries; e && e->keyword_index >= 0; ++e) {
        int id = control_of(names, e->keyword_index);
        CheckDlgButton(dialog, id, BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, id), FALSE);
      }
      break;
    case EPP_TEXT:
    case EPP_QUOTED: {
      HWND ctl = GetDlgItem(dialog, value_control(prop, names));
      // Clearing the selection and clearing the text are separate steps, because an editable combo
      // box can hold text that matches no item.
      if (is_combo(ctl)) SendMessage(ctl, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      SetWindowText(ctl, "");
      break;
    }
    case EPP_OBJECT:
      // Selects the placeholder instead of emptying the box, so the object list stays in place.
      SendDlgItemMessage(dialog, value_control(prop, names), CB_SETCURSEL, 0, 0);
      break;
    case EPP_READ_ONLY: {
      HWND ctl = GetDlgItem(dialog, value_control(prop, names));
      EnableWindow(ctl, FALSE);
      SetWindowText(ctl, "");
      break;
    }
    case EPP_NESTED_PAGE:
      each_nested(prop, [&](const EppPropDesc* p) { epp_prop_reset(dialog, p, names); });
      break;
    default:
      break;
  }
}

// Undoes the disabling done by epp_prop_reset. Kinds without a case here have nothing to enable.
void epp_prop_enable(HWND dialog, const EppPropDesc* prop, const EppPropName* names) {
  if (prop->enable) {
    prop->enable(dialog, prop, names);
    return;
  }
  switch (prop->kind) {
    case EPP_FLAG:
      for (const EppValueEntry* e = prop->entries; e && e->keyword_index >= 0; ++e)
        EnableWindow(GetDlgItem(dialog, control_of(names, e->keyword_index)), TRUE);
      break;
    case EPP_OBJECT:
      // For an object, enabling means refilling the list from the model, which picks up objects
      // defined since the last fill.
      epp_fill_dpo_ctrl(dialog, value_control(prop, names), prop->dpo_class);
      break;
    case EPP_READ_ONLY:
      EnableWindow(GetDlgItem(dialog, value_control(prop, names)), TRUE);
      break;
    case EPP_NESTED_PAGE:
      each_nested(prop, [&](const EppPropDesc* p) { epp_prop_enable(dialog, p, names); });
      break;
    default:
      break;
  }
}

void epp_init_ctrls(HWND dialog, UdsTable* epps, int32_t system, const EppDefinition* definition) {
  if (!definition || !definition->props) return;
  const EppPropName* names = definition->names;
  // All controls are reset before any row is shown, so properties without a row appear empty and
  // nothing remains from an earlier table.
  for (const EppPropDesc* p = definition->props; p->id >= 0; ++p) epp_prop_reset(dialog, p, names);
  int n = uds_get_nslots(epps);
  for (int i = 0; epps && i < n; ++i) {
    UdsRow row = uds_row_by_index(epps, i);
    if (!row || !epp_system_equal(static_cast<int32_t>(row[EPP_COL_SYSTEM]), system)) continue;
    row[EPP_COL_MARK] = 0;
    // Rows that don't resolve against the definition stay in the table but are not shown.
    if (!epp_row_resolve(epps, row, system, definition)) continue;
    const EppPropDesc* prop =
        epp_desc_by_id(definition->props, static_cast<int32_t>(row[EPP_COL_PROP_ID]));
    if (!prop) continue;
    if (row[EPP_COL_ENTRY] >= 0)
      show_row(prop, names, dialog, control_of(names, static_cast<int32_t>(row[EPP_COL_ENTRY])),
               row[EPP_COL_VALUE], row);
    else
      CheckDlgButton(dialog, own_control(prop, names), BST_CHECKED);
  }
  // Runs after the rows are shown because epp_prop_has_value reads the controls. Objects are
  // enabled regardless, so their lists are filled even without a row; the refill keeps the
  // position that showing selected.
  for (const EppPropDesc* p = definition->props; p->id >= 0; ++p)
    if (p->kind == EPP_OBJECT || p->kind == EPP_READ_ONLY || epp_prop_has_value(dialog, p, names))
      epp_prop_enable(dialog, p, names);
}

// Stores one property from its controls, reusing the system's existing row or adding one. With no
// value on the page it returns early and leaves any old row unmarked for the caller to clean up.
void epp_do_read_ctrl(HWND dialog, UdsTable* epps, int32_t system, const EppPropDesc* prop,
                      const EppPropName* names) {
  if (!epps || !prop || !epp_prop_has_value(dialog, prop, names)) return;
  UdsRow row = epp_uds_has_epp_prop_row(epps, system, prop->id);
  if (!row && (row = uds_add_new_row(epps)) == nullptr) return;
  // Has to come before the new kind is written below: clear_value needs the old kind to release
  // the old value correctly.
  clear_value(row);
  const char* keyword = epp_name_keyword(names, prop->id);
  hstring name = prop->kind == EPP_FREE_KEYWORD
                     ? DBMSValidateName(static_cast<DbmsId>(system), kvostr_dup_opt(keyword),
                                        DBMS_NAME_TABLE, 0, 0, nullptr)
                     : kvostr_dup_opt(keyword);
  mem_free(reinterpret_cast<void*>(row[EPP_COL_KEYWORD]));
  row[EPP_COL_KEYWORD] = reinterpret_cast<UdsValue>(name);
  row[EPP_COL_SYSTEM] = system;
  row[EPP_COL_PROP_ID] = prop->id;
  row[EPP_COL_KIND] = prop->kind;
  row[EPP_COL_ORDER] = prop->order;
  // The mark tells epp_read_ctrls that the page still holds this property.
  row[EPP_COL_MARK] = 1;
  row[EPP_COL_CLASS] = -1;
  if (prop->read)
    prop->read(epps, row, dialog, system, prop, names);
  else
    read_row(epps, row, dialog, system, prop, names);
}

// Works by mark and sweep: unmark the system's rows, let each property mark its own, then delete
// what remained unmarked. Rows of other systems are left alone.
void epp_read_ctrls(HWND dialog, UdsTable** epps, int32_t system, const EppDefinition* definition) {
  if (!definition || !definition->props || !epps) return;
  if (!*epps && (*epps = epp_uds_create()) == nullptr) return;
  UdsTable* t = *epps;
  // Every row of the system starts unmarked, so that a page read twice deletes what its
  // controls no longer hold the second time too.
  int n = uds_get_nslots(t);
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i);
        row && epp_system_equal(static_cast<int32_t>(row[EPP_COL_SYSTEM]), system))
      row[EPP_COL_MARK] = 0;
  for (const EppPropDesc* p = definition->props; p->id >= 0; ++p)
    epp_do_read_ctrl(dialog, t, system, p, definition->names);
  // Counted again because reading the controls may have added rows.
  n = uds_get_nslots(t);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(t, i);
    if (!row || row[EPP_COL_MARK] != 0 ||
        !epp_system_equal(static_cast<int32_t>(row[EPP_COL_SYSTEM]), system))
      continue;
    auto kind = static_cast<int32_t>(row[EPP_COL_KIND]);
    // Free keywords and read-only rows survive without a control that holds them, and so does
    // property 72; other unmarked rows are deleted.
    if (kind == EPP_FREE_KEYWORD || kind == EPP_READ_ONLY)
      row[EPP_COL_MARK] = 1;
    else if (row[EPP_COL_PROP_ID] != 72)
      uds_delete_row_at(t, i);
  }
}

namespace {

// Checks this level's own boxes before descending, so an outer property wins over a nested one
// with the same control. Only check boxes match, not the controls of their entries.
const EppPropDesc* find_by_control(const EppPropDesc* props, const EppPropName* names, int id) {
  for (const EppPropDesc* p = props; p && p->id >= 0; ++p)
    if (own_control(p, names) == id) return p;
  for (const EppPropDesc* p = props; p && p->id >= 0; ++p)
    for (const EppValueEntry* e = p->entries; e && e->keyword_index >= 0; ++e)
      if (const EppPropDesc* found = find_by_control(e->nested, names, id)) return found;
  return nullptr;
}

}  // namespace

bool epp_handle_control(HWND dialog, int control, const EppDefinition* definition) {
  if (!definition) return false;
  // Keeps the low word, so a command value with a notification code in its high word also works:
  // 0x00010064 gives control 100.
  int id = control & 0xFFFF;
  const EppPropDesc* prop = find_by_control(definition->props, definition->names, id);
  if (!prop) return false;
  // These kinds have no box to toggle, so the click counts as handled and nothing changes.
  if (prop->kind == EPP_TEXT || prop->kind == EPP_QUOTED || prop->kind == EPP_OBJECT) return true;
  // Read before the reset below, which may uncheck this very box; the next state is worked out
  // from this value.
  UINT state = IsDlgButtonChecked(dialog, id);
  if (state)
    epp_prop_reset(dialog, prop, definition->names);
  else
    epp_prop_enable(dialog, prop, definition->names);
  HWND ctl = GetDlgItem(dialog, id);
  bool three_state =
      (static_cast<uint32_t>(GetWindowLong(ctl, GWL_STYLE)) & 0xFFFFu) == BS_AUTO3STATE;
  // Three-state boxes go 0, 1, 2 and back to 0; others swap 0 and 1. Leaving state 0 enables the
  // property, and leaving any other state resets it.
  CheckDlgButton(dialog, id, three_state ? (state + 1) % 3 : (state ? 0 : 1));
  return true;
}

// Keeps the selected position, not the object: if position 3 was selected and only 3 items remain,
// item 0 is selected. Callers that care about the object select it by id afterwards.
int epp_fill_dpo_ctrl(HWND dialog, int control, int32_t dpoClass) {
  LRESULT before = SendDlgItemMessage(dialog, control, CB_GETCURSEL, 0, 0);
  SendDlgItemMessage(dialog, control, CB_RESETCONTENT, 0, 0);
  DbmsId dbms = current_dbms();
  UdsTable* objects = dpo_model_table();
  int n = uds_get_nslots(objects);
  for (int i = 0; objects && i < n; ++i) {
    UdsRow object = uds_row_by_index(objects, i);
    if (!object || !epp_system_equal(static_cast<int32_t>(object[DPO_COL_DBMS]), dbms) ||
        object[DPO_COL_CLASS] != dpoClass)
      continue;
    const char* name = reinterpret_cast<const char*>(object[DPO_COL_NAME]);
    LRESULT item = SendDlgItemMessage(dialog, control, CB_ADDSTRING, 0,
                                      reinterpret_cast<LPARAM>(name ? name : ""));
    // Items point at the object rows themselves, so the box has to be refilled after objects are
    // deleted or replaced.
    if (item >= 0)
      SendDlgItemMessage(dialog, control, CB_SETITEMDATA, item, reinterpret_cast<LPARAM>(object));
  }
  // Inserted last and at index 0, so that it comes first whatever order the names were added in;
  // the rest of the page code relies on item 0 not being an object.
  SendDlgItemMessage(dialog, control, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("-- -- --"));
  LRESULT count = SendDlgItemMessage(dialog, control, CB_GETCOUNT, 0, 0);
  int selection = before != -1 && before < count ? static_cast<int>(before) : 0;
  SendDlgItemMessage(dialog, control, CB_SETCURSEL, selection, 0);
  return selection;
}

// Opens the host's editor for up to two object boxes, then rebuilds both lists and selections. A
// negative property id, or one the definition doesn't know, leaves that side out.
void epp_invoke_dpo_editor(HWND dialog, DbmsId dbms, int32_t class1, int32_t prop1, int32_t class2,
                           int32_t prop2, int16_t mode) {
  const EppDefinition* definition = dbms_epps(dbms);
  if (!definition) return;
  struct Side {
    int32_t cls;
    int control;
    int32_t remembered;
    bool slotted;
  } sides[2] = {{class1, 0, -1, false}, {class2, 0, -1, false}};
  int32_t props[2] = {prop1, prop2};
  KvoDpoEditorRequest request{};
  request.dialog = dialog;
  request.mode = mode;
  for (int k = 0; k < 2; ++k) {
    const EppPropDesc* prop = props[k] < 0 ? nullptr : epp_desc_by_id(definition->props, props[k]);
    if (!prop) continue;
    Side& s = sides[k];
    s.control = value_control(prop, definition->names);
    // The id is remembered, not the row address, because the editor may change the objects and the
    // refill discards the items.
    s.remembered = selected_object_id(dialog, s.control);
    // The record has a slot per class id 0 to 9; another class keeps its own selection.
    if (s.cls < 0 || s.cls >= KVO_DPO_EDITOR_SLOTS) continue;
    s.slotted = true;
    LRESULT sel = SendDlgItemMessage(dialog, s.control, CB_GETCURSEL, 0, 0);
    request.objects[s.cls] = sel > 0 ? reinterpret_cast<UdsRow>(SendDlgItemMessage(
                                           dialog, s.control, CB_GETITEMDATA, sel, 0))
                                     : nullptr;
  }
  // The request lives on this stack frame, which works because SendMessage returns only after the
  // window has handled it and filled in the answer.
  LRESULT answer = SendMessage(kvo_current_window(), 1030, 0, reinterpret_cast<LPARAM>(&request));
  for (const Side& s : sides) {
    if (!s.control) continue;
    epp_fill_dpo_ctrl(dialog, s.control, s.cls);
    int32_t id = s.remembered;
    // Only an answer of 1 takes over the editor's choice. Any other answer, or a class without a
    // slot, restores the remembered id; an empty choice gives -1 and clears the selection.
    if (answer == 1 && s.slotted) {
      UdsRow chosen = request.objects[s.cls];
      id = chosen ? static_cast<int32_t>(chosen[DPO_COL_ID]) : -1;
    }
    select_object_id(dialog, s.control, id);
  }
}
