// What the host's index editor asks of the library: opening the editor for a table, showing
// the selected index (name, unique, generate, clustered, SQLBase row count) with its buttons
// in step, and editing an index's uniqueness (an index that changes kind gets the next code
// of its new kind, and the numbers of its old kind close up), name, properties and the sort
// order of its members. The editor dialog itself is the host's.
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/window_utils.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/indexes.h"
#include "kelvo/physical.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "state/current_window.h"

namespace {

enum : int {
  kCtlIndexList = 562,
  kCtlName = 564,
  kCtlShowForeign = 569,
  kCtlUnique = 659,
  kCtlClustered = 660,
  kCtlGenerate = 661,
  kCtlDescending = 664,
  kCtlSizeRows = 675,
  kCtlNetWareSort = 682,
  kBtnNamed = 10006,
  kBtnUnnamed = 10021,
  kBtnDefault = 10035,
  kBtnNamedNotKey = 10037,
};
enum : UINT { kMsgIndexEditor = 0x41A, kMsgDpoEditor = 1030, kMsgSetDefId = 0x401 };
const char kDefaultSizeRows[] = "100";

void check(HWND dialog, int id, bool on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void enable(HWND dialog, int id, bool on) {
  if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on ? TRUE : FALSE);
}

std::string control_text(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return {};
  int length = GetWindowTextLength(control);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  int got = GetWindowText(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }

bool is_key_index(UdsRow row) { return !row || IsPrimaryIndex(row) || IsForeignIndex(row); }

// The index the list box's selection names: the n-th index not hidden by the foreign-key
// box, the first such one when nothing is selected.
UdsRow selected_index(HWND dialog, EntityRecord* table) {
  UdsTable* indexes = EntIndexTable(table);
  if (!indexes) return nullptr;
  auto selection = static_cast<int>(SendDlgItemMessage(dialog, kCtlIndexList, LB_GETCURSEL, 0, 0));
  if (selection < 0) selection = 0;
  bool foreign_shown = IsDlgButtonChecked(dialog, kCtlShowForeign) == BST_CHECKED;
  int n = 0;
  for (int i = 0, count = uds_get_nslots(indexes); i < count; ++i) {
    UdsRow row = uds_row_by_index(indexes, i);
    if (!row || (!foreign_shown && IsForeignIndex(row))) continue;
    if (n++ == selection) return row;
  }
  return nullptr;
}

void update_buttons(HWND dialog, EntityRecord* table) {
  std::string name = control_text(dialog, kCtlName);
  bool named = !kvostr_is_blank(name.c_str());
  bool key = is_key_index(selected_index(dialog, table));
  enable(dialog, kBtnDefault, true);
  SendMessage(dialog, kMsgSetDefId, kBtnDefault, 0);
  enable(dialog, kBtnNamed, named);
  enable(dialog, kBtnUnnamed, !named);
  enable(dialog, kBtnNamedNotKey, named && !key);
  enable(dialog, kCtlUnique, !key);
}

// The default physical name of an index of the code on the table for the DBMS (new).
hstring default_index_name(EntityRecord* table, const char* code, DbmsId dbms) {
  hstring table_name = TableGetName(table);
  hstring name = XbaseDefaultIndexName(table_name ? table_name : "", code, dbms);
  mem_free(table_name);
  return name;
}

// Gives the index and its members in the member table new_code (a copy each).
void recode(UdsRow index, UdsTable* members, const char* old_code, const char* new_code) {
  for (int i = 0, n = members ? uds_get_nslots(members) : 0; i < n; ++i) {
    UdsRow member = uds_row_by_index(members, i);
    const char* code = member ? uds_GetText(IM_CODE, member) : nullptr;
    if (code && std::strcmp(code, old_code) == 0)
      udsrow_set_string_col(member, IM_CODE, kvostr_dup(new_code));
  }
  udsrow_set_string_col(index, IX_CODE, kvostr_dup(new_code));
  udsrow_set_string_col(index, IX_UNIQUE, index_unique(new_code));
}

// What the index list shows while it is filled: foreign-key indexes only with their box
// checked, and at each level not the indexes of the other level only.
struct ListFilter {
  bool foreign_shown;
  bool logical;
};
ListFilter g_filter{};

int shown_in_list(UdsTable*, UdsRow* slot) {
  UdsRow row = slot ? *slot : nullptr;
  if (!row) return 0;
  if (IsForeignIndex(row) && !g_filter.foreign_shown) return 0;
  intptr_t other_level_only = g_filter.logical ? IXF_PHYSICAL_ONLY : IXF_LOGICAL_ONLY;
  return (row[IX_FLAGS] & other_level_only) ? 0 : 1;
}

// Whether a Red Brick table is a major one (its own referencing tables make it so).
// stand-in: targets
bool redbrick_table_is_major(EntityRecord* table) {
  (void)table;
  return false;
}

void show_enabled(HWND dialog, int id, bool on) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  EnableWindow(control, on ? TRUE : FALSE);
  ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

}  // namespace

void index_dlg_redraw_indexes(HWND dialog, UdsTable* indexes, int selection, DbmsId, int fill,
                              int logical) {
  static const int kLogicalColumns[] = {IX_LOGICAL_NAME, IX_CODE, IX_DEFINITION, UDS_COLS_END};
  static const int kPhysicalColumns[] = {IX_NAME, IX_CODE, IX_UNIQUE, IX_COMMENT, UDS_COLS_END};
  g_filter = {IsDlgButtonChecked(dialog, kCtlShowForeign) == BST_CHECKED, logical != 0};
  DlgUdsRedraw(dialog, indexes, logical ? kLogicalColumns : kPhysicalColumns, kCtlIndexList,
               selection, fill, &shown_in_list, 0, nullptr, nullptr);
}

void indexdlg_display_redbrick_ctrls(HWND dialog, EntityRecord* table) {
  int32_t version = KelvoGetDBMSVersion(kvo_current_window());
  if (version >= 5) return;
  bool major = redbrick_table_is_major(table);
  for (int id : {22291, 22293, 22294, 22297, 22338, 22339, 22340, 22341, 22342})
    show_enabled(dialog, id, !major);
  for (int id : {22299, 22300, 22301, 22302}) show_enabled(dialog, id, !major && version >= 4);
  for (int id : {22292, 22305, 22344, 22345, 22346, 22347}) show_enabled(dialog, id, major);
  show_enabled(dialog, 674, false);
  DlgMoveItemToItem(dialog, 22298, major ? 22348 : 22343);
}

int IndexEditorRequest(HWND window, EntityRecord* table, int logical) {
  // {table, 0, 0, a word that carries nothing, diagram window, logical}, pointer-sized.
  intptr_t block[6] = {reinterpret_cast<intptr_t>(table),
                       0,
                       0,
                       0,
                       reinterpret_cast<intptr_t>(window),
                       logical ? 1 : 0};
  return static_cast<int16_t>(
      SendMessage(kvo_current_window(), kMsgIndexEditor, 0, reinterpret_cast<LPARAM>(block)));
}

LRESULT entindex_invoke_dpo_db2(HWND dialog, int, WPARAM wparam) {
  KvoDpoEditorRequest request{};
  request.dialog = dialog;
  request.mode = 0;
  return SendMessage(kvo_current_window(), kMsgDpoEditor, wparam,
                     reinterpret_cast<LPARAM>(&request));
}

void entindex_display_index_name(HWND dialog, UdsRow index, EntityRecord* table) {
  // Without expansion the stored text itself comes back, not a copy.
  const char* name = index && table ? IndexGetName(index, 0, table, current_dbms(), 0) : nullptr;
  SetDlgItemText(dialog, kCtlName, name ? name : "");
  update_buttons(dialog, table);
}

void entindex_display_unique(HWND dialog, UdsRow index) {
  check(dialog, kCtlUnique, index && IndexIsUnique(index));
}

void entindex_display_generate(HWND dialog, UdsRow index) {
  check(dialog, kCtlGenerate, index && IndexCanBeGenerated(index));
}

int entindex_draw_clustered(HWND dialog, UdsRow index, DbmsId dbms) {
  if (!dbms_has_cluster(dbms)) return 0;
  check(dialog, kCtlClustered, index && index[IX_CLUSTERED] == 1);
  return 1;
}

void entindex_display_size_rows(HWND dialog, UdsRow index, DbmsId dbms) {
  if (dbms != DBMS_SQLBASE) return;
  hstring rows =
      index && IndexIsClustered(index) ? IndexPPGetSizeRows(IndexGetPhysProps(index)) : nullptr;
  SetDlgItemText(dialog, kCtlSizeRows, rows ? rows : "");
  mem_free(rows);
}

UdsTable* index_prop_get_index_mems(UdsRow index, UdsTable* previous, UdsTable* members) {
  if (previous) uds_free_shell(previous);
  return index ? IndexMembersSelect(members, IndexCode(index)) : nullptr;
}

void entindex_set_editstr(HWND dialog, int control, int column, int, int, UdsRow index, int) {
  if (!index) return;
  std::string text = control_text(dialog, control);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty() && column == IX_NAME) return;
  udsrow_set_string_col(index, column, text.empty() ? nullptr : kvostr_dup(text.c_str()));
}

void entindex_update_unique(UdsRow index, HWND dialog, EntityRecord* table, int unique,
                            UdsTable* indexes, UdsTable* selection, UdsTable* members) {
  if (!index) {
    check(dialog, kCtlUnique, unique != 0);
    return;
  }
  if (is_key_index(index) || IndexIsUnique(index) == (unique != 0) || !indexes) return;
  std::string old_code = IndexCode(index) ? IndexCode(index) : "";
  hstring next = entindex_get_next_id(indexes, unique ? 1 : 0);
  if (!next) return;
  std::string new_code = next;
  mem_free(next);
  DbmsId dbms = current_dbms();
  bool prefix_changed = old_code.size() >= 2 && new_code.compare(0, 2, old_code, 0, 2) != 0;
  // A name that was the old code's default name follows the new code.
  if (const char* stored = uds_GetText(IX_NAME, index)) {
    hstring old_default = default_index_name(table, old_code.c_str(), dbms);
    if (old_default && std::strcmp(stored, old_default) == 0)
      udsrow_set_string_col(index, IX_NAME, default_index_name(table, new_code.c_str(), dbms));
    mem_free(old_default);
  }
  recode(index, selection, old_code.c_str(), new_code.c_str());
  if (!prefix_changed || (old_code.compare(0, 2, "AK") != 0 && old_code.compare(0, 2, "IE") != 0))
    return;
  // The numbers of the old kind close up: IE3 becomes IE2, IE4 IE3, up to the first gap.
  std::string prefix = old_code.substr(0, 2);
  long n = kvostr_atol(old_code.c_str() + 2);
  for (;;) {
    std::string higher = prefix + std::to_string(n + 1);
    UdsRow row = IndexesFindByKindCode(indexes, higher.c_str());
    if (!row) break;
    recode(row, members, IndexCode(row), (prefix + std::to_string(n)).c_str());
    ++n;
  }
}

void entindex_update_propchk(int, int, int on, const char* keyword, UdsRow index) {
  if (index && index[IX_EPPS])
    IndexPPSetYesNo(reinterpret_cast<UdsTable*>(index[IX_EPPS]), keyword, on);
}

void entindex_set_size_rows(HWND dialog, UdsRow index) {
  if (!index) return;
  std::string value;
  bool has_value = false;
  if (IndexIsClustered(index)) {
    std::string text = control_text(dialog, kCtlSizeRows);
    char* end = nullptr;
    unsigned long n = text.empty() || text[0] == '-' ? 0 : std::strtoul(text.c_str(), &end, 10);
    if (end && *end == '\0' && n >= 1 && n <= 65535) {
      value = text;
    } else {
      value = kDefaultSizeRows;
      SetDlgItemText(dialog, kCtlSizeRows, kDefaultSizeRows);
      MessageBeep(0);
    }
    has_value = true;
  }
  IndexPPSetSizeRows(IndexGetPhysProps(index), has_value ? value.c_str() : nullptr);
}

void entindex_mem_update_asc_desc(HWND dialog, UdsRow member, UdsTable*, DbmsId dbms) {
  if (!member) return;
  IndexMemberNormaliseSortOrder(member, dbms);
  const char* sort = uds_GetText(IM_SORT, member);
  if (dbms == DBMS_NETWARESQL)
    SetDlgItemText(dialog, kCtlNetWareSort, sort ? sort : "");
  else
    check(dialog, kCtlDescending, sort && (sort[0] == 'D' || sort[0] == 'd'));
}

void index_mem_set_asc_desc(HWND dialog, int control_a, int control_b, UdsTable*, const char* text,
                            UdsRow member) {
  if (!member) return;
  IndexMemberNormaliseSortOrder(member, current_dbms());
  if (control_a == kCtlNetWareSort) {
    std::string typed = control_text(dialog, kCtlNetWareSort);
    udsrow_set_string_col(member, IM_SORT,
                          typed.empty()     ? kvostr_empty()
                          : typed[0] == '"' ? kvostr_dup(typed.c_str())
                                            : kvostr_dquote(kvostr_dup(typed.c_str())));
    return;
  }
  if (control_a) check(dialog, control_a, true);
  if (control_b) check(dialog, control_b, false);
  if (text && *text) udsrow_set_string_col(member, IM_SORT, kvostr_dup(text));
}

void entindex_set_asc_desc(int, const char* text, UdsRow member) {
  if (member && text && *text) udsrow_set_string_col(member, IM_SORT, kvostr_dup(text));
}
