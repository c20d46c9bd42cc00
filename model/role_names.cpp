// Role-name editing.
#include "model/role_names.h"

#include <vector>

#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "model/att_name_check.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/model_text.h"
#include "model/property_sets.h"
#include "model/relationship_access.h"

namespace {

// The path must be present and not empty before AttGetMigratingRelId reads it, so an attribute
// without a path counts as not migrated. The match is by relationship id, not by record address.
bool migrated_through(const AttributeRecord* a, const RelationshipRecord* rel) {
  return a->path && *a->path && AttGetMigratingRelId(a->path) == rel->id;
}

}  // namespace

// Builds the table that RoleEditFKSelect and RoleEditUpdateRolename edit and reled_fk_update_child
// later applies. A null relationship or one without a child still gives a table with its columns
// but no rows; null means that the table itself could not be created.
UdsTable* SetupRolename(RelationshipRecord* rel) {
  UdsTable* table = uds_create();
  if (!table) return nullptr;
  // The order of these three calls fixes the column numbers, so it must agree with ROLE_COL_NAME
  // 0, ROLE_COL_BASE 1 and ROLE_COL_ATT 2.
  uds_add_col(table, UDS_STRING, nullptr, 510, nullptr, 0);
  uds_add_col(table, UDS_STRING, nullptr, 30, nullptr, 0);
  uds_add_col(table, UDS_HANDLE, nullptr, 0, nullptr, 0);
  // Both the role name and the attribute are shown as empty where they have no text.
  uds_set_col_to_string(table, ROLE_COL_NAME, uds_tostring_string);
  uds_set_col_to_string(table, ROLE_COL_ATT, uds_tostring_empty);
  EntityRecord* child = rel ? rel->child : nullptr;
  if (!child) return table;
  // Marks left from earlier work would make the loop skip attributes, so they are cleared first,
  // and again at the end, which a failed row append also reaches.
  EntClearAttMarks(child);
  for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next) {
    if (a->mark) continue;
    AttSetMark(a, 1, -1, 0);
    if (!migrated_through(a, rel)) continue;
    UdsRow row = uds_append_new_row(table);
    if (!row) break;
    // The name stays unset for an attribute without a role name, which keeps an inherited name
    // from being shown and later applied as a role name.
    if (AttIsRoleNamed(a)) udsrow_set_string_col_str(row, ROLE_COL_NAME, AttNameRef(a));
    udsrow_set_string_col_str(row, ROLE_COL_BASE, AttGetBaseName(a));
    // The row holds the attribute's address, not a copy, so the table may be used only while the
    // child's attributes exist.
    udsrow_set_handle_col(row, ROLE_COL_ATT, reinterpret_cast<UdsValue>(a));
  }
  EntClearAttMarks(child);
  return table;
}

int RelApplyRoleNames(EntityRecord* child, RelationshipRecord* rel, UdsRow row) {
  if (!child || !rel || !row) return 0;
  const char* name = reinterpret_cast<const char*>(uds_row_val(ROLE_COL_NAME, row));
  // An emptied edit box leaves an empty string in the row; it is treated like no name, which takes
  // the role name away.
  if (name && !*name) name = nullptr;
  auto* source = reinterpret_cast<AttributeRecord*>(uds_row_val(ROLE_COL_ATT, row));
  if (!source) return 0;
  bool recursive = RelIsRecursive(rel);
  std::vector<AttributeRecord*> collected;
  for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next) {
    if (!migrated_through(a, rel) || a->name_item != source->name_item ||
        !AttsHaveSameBaseName(a, source))
      continue;
    // A copy in its own entity would keep the column name of its parent: a role name
    // gives it one of its own.
    if (recursive && !AttIsRoleNamed(a) && name)
      ColDomValueDetach(AttGetOwnColDom(a), CDT_FIELD_NAME);
    collected.push_back(a);
  }
  int result = 0;
  // Renaming starts only after the matches are gathered, because source is normally among them and
  // the comparisons above need its name item and base name unchanged.
  for (AttributeRecord* a : collected) {
    if (name) {
      result = AttSetRoleName(child, a, name, 0, true);
    } else {
      // Whether there was a role name to remove must be read before AttSetName clears it.
      result = AttIsRoleNamed(a) ? 1 : 0;
      AttSetName(a, nullptr);
    }
  }
  return result;
}

// Each row is applied even after one has reported a change; the result is 1 when at least one did.
// Slots without a row are passed over.
int reled_fk_update_child(RelationshipRecord* rel, UdsTable* table) {
  if (!rel || !table) return 0;
  int changed = 0;
  int32_t slots = uds_get_nslots(table);
  for (int i = 0; i < slots; ++i)
    if (UdsRow row = uds_row_by_index(table, i))
      if (RelApplyRoleNames(rel->child, rel, row)) changed = 1;
  return changed;
}

// Here index is the list box position. When it has no row, as with -1, the edit box is emptied so
// that it doesn't keep showing the name of an earlier selection.
UdsRow RoleEditFKSelect(HWND dialog, int list_id, int edit_id, UdsTable* table, int index) {
  UdsRow row = index >= 0 && table ? kvoUdsNthRow(table, index) : nullptr;
  if (!row) {
    SetDlgItemText(dialog, edit_id, "");
    return nullptr;
  }
  SendDlgItemMessage(dialog, list_id, LB_SETCURSEL, index, 0);
  const char* name = reinterpret_cast<const char*>(uds_row_val(ROLE_COL_NAME, row));
  SetDlgItemText(dialog, edit_id, name ? name : "");
  return row;
}

// Returns the list index when the row took a new name, -1 when there was nothing to store and -2
// when the name was refused.
int RoleEditUpdateRolename(HWND dialog, int list_id, int edit_id, UdsTable* table) {
  HWND edit = GetDlgItem(dialog, edit_id);
  char* text = kvostrGetWinText(edit, WM_GETTEXTLENGTH, WM_GETTEXT, -1);
  if (!AttValName(text, true, 0)) {
    mem_free(text);
    SendMessage(edit, EM_SETSEL, 0, -1);
    MessageBeep(0);
    // The focus change is posted, so it takes place after the current message is handled; the 1
    // tells the dialog that the first parameter is a window handle.
    PostMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), 1);
    return -2;
  }
  // Without a selected row there is nothing to give the name to.
  auto index = static_cast<int>(SendDlgItemMessage(dialog, list_id, LB_GETCURSEL, 0, 0));
  UdsRow row = index >= 0 && table ? kvoUdsNthRow(table, index) : nullptr;
  const char* old = row ? reinterpret_cast<const char*>(uds_row_val(ROLE_COL_NAME, row)) : nullptr;
  // A row whose name is still null doesn't count as the same, so even an empty text is stored in
  // it and the index returned.
  bool same = old && text && text_equal(old, text);
  if (!row || same) {
    mem_free(text);
    return -1;
  }
  udsrow_set_string_col(row, ROLE_COL_NAME, text);  // the row takes the text
  return index;
}
