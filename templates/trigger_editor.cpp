// The trigger editor, in which the user lists, creates, renames and deletes a table's
// triggers and sets their events, fire time, scope, disabled flag, aliases, update columns
// and body; and the RI trigger viewer in front of it, which shows the RI triggers
// generation writes for the table. The editor works on a copy of the table's trigger table
// that stands in the table's slot while the dialog runs; OK or leaving the table through
// the combo box commits it, Cancel puts the saved table back.
#include "templates/trigger_editor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "companions/editor/editor_library.h"
#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/triggers.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "templates/dialog_text.h"
#include "templates/template_picker.h"
#include "templates/templates.h"
#include "templates/trigger_ddl.h"
#include "templates/trigger_generate.h"
#include "templates/trigger_templates.h"
#include "templates/triggers.h"

namespace {

enum : int {
  kTable = 15031,
  kRelations = 15032,
  kDelete = 15033,
  kInsert = 15034,
  kUpdate = 15035,
  kTriggers = 15036,
  kNewTrigger = 15037,
  kRemove = 15038,
  kRename = 15039,
  kDisabled = 15040,
  kBefore = 15041,
  kAfter = 15042,
  kStatement = 15043,
  kRow = 15044,
  kUpdateCols = 15045,
  kExpanded = 15046,
  kOldEdit = 15047,
  kNewEdit = 15048,
  kFireFrame = 15050,
  kScopeFrame = 15051,
  kBody = 15052,
  kColumns = 15057,
  kAddCol = 15058,
  kRemoveCol = 15059,
  kPicker = 16054,
  kViewer = 16050,
  kViewerText = 16051,
  kViewerEditor = 16052,
  kViewerTemplates = 16053,
  kNameDialog = 0,  // the standard object-name dialog
  kResNoTable = 9,
  kResEditorTitle = 2873,
  kResViewerTitle = 2874,
  kResEditorCaption = 2875,
  kResViewerCaption = 2876,
  kResEditorButton = 2877,
  kResTemplatesButton = 2878,
};

struct Editor {
  HWND window = nullptr;
  DbmsId dbms = 0;
  EntityRecord* table = nullptr;
  UdsTable* saved = nullptr;  // the table's trigger table when it was selected
  int index = 0;              // the current trigger among the rows
  bool all_tables = false;
};
Editor g;

UdsTable* working() { return g.table ? static_cast<UdsTable*>(g.table->triggers) : nullptr; }

std::vector<UdsRow> rows() {
  std::vector<UdsRow> out;
  UdsTable* t = working();
  int32_t slots = t ? uds_get_nslots(t) : 0;
  for (int32_t i = 0; i < slots; ++i)
    if (UdsRow row = uds_row_by_index(t, i)) out.push_back(row);
  return out;
}
UdsRow current() {
  std::vector<UdsRow> all = rows();
  return g.index >= 0 && g.index < static_cast<int>(all.size()) ? all[g.index] : nullptr;
}

void check(HWND dialog, int id, bool on) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
bool checked(HWND dialog, int id) {
  return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string title(int id, DbmsId dbms) {
  const char* base = res_string(id);
  std::string text = base ? base : "";
  if (dbms != DBMS_WATCOM && dbms != DBMS_DB2CS) text += std::string(" ") + get_dbms_name(dbms);
  const char* version = dbms_get_name(dbms, KelvoGetDBMSVersion(g.window));
  if (version && *version) text += std::string(" ") + version;
  return text;
}

// Commits the shown table's working copy: the saved table goes.
void commit() {
  if (!g.table) return;
  TriggersDelete(g.saved);
  g.saved = nullptr;
}

void select_table(HWND dialog, EntityRecord* table);

// Shows the trigger at the current index (or an empty temporary row when there is none),
// with the option word at all bits while it runs.
void show(HWND dialog) {
  int32_t word = SchemaGenOption(SGO_TRIGGERS);
  SchemaGenSetOption(SGO_TRIGGERS, 65535);
  UdsRow row = current();
  UdsTable* temp = nullptr;
  if (!row) {
    temp = TriggersNew();
    row = temp ? uds_add_new_row(temp) : nullptr;
    if (row) TriggerSetDefaults(row, g.dbms);
  }
  auto events = static_cast<int32_t>(row ? uds_GetInt(kTrgEvents, row) : 0);
  check(dialog, kDelete, events & kTrgDelete);
  check(dialog, kInsert, events & kTrgInsert);
  check(dialog, kUpdate, events & kTrgUpdate);
  check(dialog, kDisabled, row && (uds_GetInt(kTrgDisabled, row) & 1));
  intptr_t fire = row ? uds_GetInt(kTrgFire, row) : 0, scope = row ? uds_GetInt(kTrgScope, row) : 0;
  check(dialog, kBefore, fire == 1);
  check(dialog, kAfter, fire == 0);
  bool informix = g.dbms == DBMS_INFORMIX;
  check(dialog, kStatement, informix ? fire != 2 : scope == 0);
  check(dialog, kRow, informix ? fire == 2 : scope == 1);
  const char* old_alias = row ? uds_GetText(kTrgOldAlias, row) : nullptr;
  const char* new_alias = row ? uds_GetText(kTrgNewAlias, row) : nullptr;
  SetDlgItemText(dialog, kOldEdit, old_alias ? old_alias : "");
  SetDlgItemText(dialog, kNewEdit, new_alias ? new_alias : "");
  std::string body, expanded;
  if (events) {
    const char* code = trigger_get_body_code(row);
    body = std::string(code ? code : "") + "\r\n";
    hstring text = trigger_get_expanded_body(g.table, row, g.dbms);
    expanded = std::string(text ? text : "") + "\r\n";
    mem_free(text);
  }
  SetDlgItemText(dialog, kBody, body.c_str());
  SetDlgItemText(dialog, kExpanded, expanded.c_str());
  SendDlgItemMessage(dialog, kUpdateCols, LB_RESETCONTENT, 0, 0);
  auto* columns = row ? reinterpret_cast<UdsTable*>(uds_row_val(kTrgUpdateColumns, row)) : nullptr;
  if (columns) {
    TrgUpdColsResolve(columns, g.table, g.dbms);
    if (events & kTrgUpdate) {
      int32_t slots = uds_get_nslots(columns);
      for (int32_t i = 0; i < slots; ++i)
        if (UdsRow c = uds_row_by_index(columns, i))
          SendDlgItemMessage(dialog, kUpdateCols, LB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(uds_GetText(kTrgUpdName, c)));
    }
  }
  // The relationships whose rules the trigger's events read, those the table is the child
  // of first: parent, verb phrase, child, and the table's rules for delete, insert and update.
  SendDlgItemMessage(dialog, kRelations, LB_RESETCONTENT, 0, 0);
  if (events) {
    RelationshipRecord* rels[256];
    int n = std::min(TrgTableRelationships(g.table, rels, 256), 256);
    std::vector<RelationshipRecord*> shown;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < n; ++i)
        if ((rels[i]->child == g.table) == (pass == 0)) shown.push_back(rels[i]);
    for (RelationshipRecord* rel : shown) {
      bool parent_side = rel->child != g.table;
      EntityRecord* parent = RelGetParent(rel);
      const char* parent_name = parent ? EntGetName(parent) : nullptr;
      const char* child_name = rel->child ? EntGetName(rel->child) : nullptr;
      const char* phrase = rel->phrase ? rel->phrase->string : nullptr;
      std::string rules;
      for (int32_t event : {kTrgDelete, kTrgInsert, kTrgUpdate})
        if (const char* rule = TrgPurposeShortName(RelRuleForEvent(rel, event, parent_side)))
          rules += (rules.empty() ? "" : ",") + std::string(rule);
      std::string line = std::string(parent_name ? parent_name : "") + "\t" +
                         (phrase ? phrase : "") + "\t" + (child_name ? child_name : "") + "\t" +
                         rules;
      for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
      LRESULT at = SendDlgItemMessage(dialog, kRelations, LB_ADDSTRING, 0,
                                      reinterpret_cast<LPARAM>(line.c_str()));
      SendDlgItemMessage(dialog, kRelations, LB_SETITEMDATA, static_cast<WPARAM>(at),
                         reinterpret_cast<LPARAM>(rel));
    }
  }
  TriggersDelete(temp);
  SchemaGenSetOption(SGO_TRIGGERS, word);
}

void refill(HWND dialog) {
  std::vector<UdsRow> all = rows();
  if (g.index >= static_cast<int>(all.size())) g.index = static_cast<int>(all.size()) - 1;
  if (g.index < 0) g.index = 0;
  SendDlgItemMessage(dialog, kTriggers, LB_RESETCONTENT, 0, 0);
  for (UdsRow row : all) {
    const char* name = uds_GetText(kTrgName, row);
    SendDlgItemMessage(dialog, kTriggers, LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(name ? name : ""));
  }
  SendDlgItemMessage(dialog, kColumns, LB_RESETCONTENT, 0, 0);
  for (AttributeRecord* att = EntFirstAtt(g.table); att; att = att->next) {
    hstring name = kvoAttGetFieldName(att, g.dbms, g.table);
    if (name && SendDlgItemMessage(dialog, kColumns, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(name)) == LB_ERR) {
      LRESULT at =
          SendDlgItemMessage(dialog, kColumns, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      SendDlgItemMessage(dialog, kColumns, LB_SETITEMDATA, static_cast<WPARAM>(at),
                         reinterpret_cast<LPARAM>(att));
    }
    mem_free(name);
  }
  SendDlgItemMessage(dialog, kTriggers, LB_SETCURSEL,
                     static_cast<WPARAM>(all.empty() ? -1 : g.index), 0);
  for (int id : {kDelete, kInsert, kUpdate}) EnableWindow(GetDlgItem(dialog, id), !all.empty());
  show(dialog);
}

void select_table(HWND dialog, EntityRecord* table) {
  g.table = table;
  if (!table->triggers) table->triggers = TriggersNew();
  g.saved = static_cast<UdsTable*>(table->triggers);
  table->triggers = TriggersCopy(g.saved);
  g.index = 0;
  refill(dialog);
}

void fill_tables(HWND dialog, bool all) {
  SendDlgItemMessage(dialog, kTable, CB_RESETCONTENT, 0, 0);
  std::vector<EntityRecord*> tables;
  if (all) {
    for (EntityRecord* e = DiagramFirstEntity(g.window); e; e = e->next)
      if (EntIsRealEntity(e)) tables.insert(tables.begin(), e);
  } else {
    tables.push_back(g.table);
  }
  for (EntityRecord* e : tables) {
    hstring name = TableGetNameForDBMS(e, g.dbms);
    LRESULT at = SendDlgItemMessage(dialog, kTable, CB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(name ? name : ""));
    mem_free(name);
    SendDlgItemMessage(dialog, kTable, CB_SETITEMDATA, static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(e));
    if (e == g.table) SendDlgItemMessage(dialog, kTable, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
}

bool init_editor(HWND dialog, EntityRecord* table) {
  SetWindowText(dialog, title(kResEditorTitle, g.dbms).c_str());
  TmplSetFixedFont(dialog, {kExpanded, kBody});
  SendDlgItemMessage(dialog, kExpanded, EM_SETREADONLY, TRUE, 0);
  if (g.dbms == DBMS_INGRES)
    for (int id : {kFireFrame, kBefore, kAfter}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  if (g.dbms == DBMS_RDB || g.dbms == DBMS_INTERBASE || g.dbms == DBMS_INGRES)
    for (int id : {kScopeFrame, kStatement, kRow, kDisabled})
      ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  if (!table) {
    MessageBox(dialog, res_string(kResNoTable), "Kelvo", MB_OK | MB_ICONQUESTION);
    EndDialog(dialog, IDCANCEL);
    return false;
  }
  g.table = table;
  fill_tables(dialog, false);
  select_table(dialog, table);
  TmplAddPickerMenuItem(dialog, kPicker);
  return true;
}

// The object-name dialog for a trigger name; the name typed, or "" on Cancel.
std::string ask_name(HWND dialog, const char* old_name) {
  hstring name = old_name ? kvostr_dup(old_name) : nullptr;
  int ok = ObjectNameEditFunction(dialog, &name, "Trigger", 1, DBMS_NAME_TRIGGER, g.dbms,
                                  kNameDialog, old_name ? 1 : 0, nullptr, 0, 0, 0, nullptr, nullptr,
                                  nullptr, 0, nullptr);
  std::string out = ok && name ? name : "";
  mem_free(name);
  return out;
}

int position_of(const char* name) {
  std::vector<UdsRow> all = rows();
  for (size_t i = 0; i < all.size(); ++i) {
    const char* own = uds_GetText(kTrgName, all[i]);
    if (own && !std::strcmp(own, name)) return static_cast<int>(i);
  }
  return -1;
}

void events_clicked(HWND dialog, int id) {
  UdsRow row = current();
  if (!row) return;
  if (g.dbms == DBMS_SQLBASE)  // one event per trigger
    for (int other : {kDelete, kInsert, kUpdate})
      if (other != id) check(dialog, other, false);
  int32_t events = (checked(dialog, kDelete) ? kTrgDelete : 0) |
                   (checked(dialog, kInsert) ? kTrgInsert : 0) |
                   (checked(dialog, kUpdate) ? kTrgUpdate : 0);
  udsrow_set_int_col(row, kTrgEvents, events);
  refill(dialog);
}

void editor_command(HWND dialog, int id, int code) {
  UdsRow row = current();
  switch (id) {
    case kTable:
      if (code == CBN_DROPDOWN && !g.all_tables) {
        g.all_tables = true;
        fill_tables(dialog, true);
      } else if (code == CBN_SELCHANGE) {
        LRESULT at = SendDlgItemMessage(dialog, kTable, CB_GETCURSEL, 0, 0);
        auto* table = reinterpret_cast<EntityRecord*>(
            SendDlgItemMessage(dialog, kTable, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
        if (table && table != g.table && at != CB_ERR) {
          commit();
          select_table(dialog, table);
        }
      }
      break;
    case kTriggers:
      if (code == LBN_SELCHANGE) {
        g.index = static_cast<int>(SendDlgItemMessage(dialog, kTriggers, LB_GETCURSEL, 0, 0));
        show(dialog);
      }
      break;
    case kDelete:
    case kInsert:
    case kUpdate:
      if (code == BN_CLICKED) events_clicked(dialog, id);
      break;
    case kNewTrigger: {
      std::string name = ask_name(dialog, nullptr);
      if (name.empty()) break;
      int at = position_of(name.c_str());
      if (at < 0) {
        UdsRow added = uds_add_new_row(working());
        if (!added) break;
        udsrow_set_string_col(added, kTrgName, kvostr_dup(name.c_str()));
        TriggerSetDefaults(added, g.dbms);
        udsrow_set_int_col(added, kTrgEvents, 0);
        uds_sort_by_col0(working());
        at = position_of(name.c_str());
      }
      g.index = at;
      refill(dialog);
      break;
    }
    case kRemove:
      if (row) uds_delete_row_handle(working(), row);
      refill(dialog);
      break;
    case kRename:
      if (row) {
        std::string name = ask_name(dialog, uds_GetText(kTrgName, row));
        int at = name.empty() ? -1 : position_of(name.c_str());
        if (!name.empty() && (at < 0 || rows()[at] == row)) {
          udsrow_set_string_col(row, kTrgName, kvostr_dup(name.c_str()));
          uds_sort_by_col0(working());
          g.index = position_of(name.c_str());
        }
        refill(dialog);
      }
      break;
    case kDisabled:
      if (row) udsrow_set_int_col(row, kTrgDisabled, uds_GetInt(kTrgDisabled, row) ^ 1);
      break;
    case kBefore:
    case kAfter:
      if (row) udsrow_set_int_col(row, kTrgFire, id == kBefore ? 1 : 0);
      refill(dialog);
      break;
    case kStatement:
    case kRow:
      if (row && g.dbms == DBMS_INFORMIX)
        udsrow_set_int_col(row, kTrgFire, id == kRow ? 2 : 0);
      else if (row)
        udsrow_set_int_col(row, kTrgScope, id == kRow ? 1 : 0);
      refill(dialog);
      break;
    case kOldEdit:
    case kNewEdit:
    case kBody:
      if (code != EN_KILLFOCUS || !row) break;
      {
        std::string text = TmplDialogText(dialog, id);
        if (id != kBody)
          while (!text.empty() && text.back() == ' ') text.pop_back();
        if (id == kBody) {
          // The editor shows the code with a line break after it: leaving the editor
          // unchanged keeps the code as it is, and an edited text gives that line break
          // back, so that the code does not grow by a line at every pass of the focus.
          const char* code = trigger_get_body_code(row);
          std::string shown = std::string(code ? code : "") + "\r\n";
          if (uds_GetInt(kTrgEvents, row) && text == shown) break;
          if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
            text.resize(text.size() - 2);
        }
        int col = id == kOldEdit ? kTrgOldAlias : id == kNewEdit ? kTrgNewAlias : kTrgBody;
        udsrow_set_string_col(row, col, text.empty() ? nullptr : kvostr_dup(text.c_str()));
        refill(dialog);
      }
      break;
    case kAddCol: {
      LRESULT at = SendDlgItemMessage(dialog, kColumns, LB_GETCURSEL, 0, 0);
      auto* att = at == LB_ERR ? nullptr
                               : reinterpret_cast<AttributeRecord*>(SendDlgItemMessage(
                                     dialog, kColumns, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
      if (!row || !att || !(uds_GetInt(kTrgEvents, row) & kTrgUpdate)) break;
      auto* columns = reinterpret_cast<UdsTable*>(uds_row_val(kTrgUpdateColumns, row));
      if (g.dbms == DBMS_INGRES && columns && uds_get_nrows(columns) >= 1) break;
      if (columns && TrgUpdColFind(columns, att)) break;
      if (!columns) {
        columns = TrgUpdColsNew();
        udsrow_set_handle_col(row, kTrgUpdateColumns, reinterpret_cast<UdsValue>(columns));
      }
      TrgUpdColSet(columns, uds_add_new_row(columns), att, g.dbms);
      refill(dialog);
      break;
    }
    case kRemoveCol: {
      LRESULT at = SendDlgItemMessage(dialog, kUpdateCols, LB_GETCURSEL, 0, 0);
      auto* columns =
          row ? reinterpret_cast<UdsTable*>(uds_row_val(kTrgUpdateColumns, row)) : nullptr;
      if (columns && at != LB_ERR)
        uds_delete_row_handle(columns, uds_nth_row(columns, static_cast<int>(at)));
      refill(dialog);
      SendDlgItemMessage(dialog, kUpdateCols, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
      break;
    }
    case kPicker:
      TmplMacroPickerOpen(TUEditorWindow(dialog, kBody));
      break;
    case IDOK:
      commit();
      TmplMacroPickerClose(dialog);
      EndDialog(dialog, 1);
      break;
    case IDCANCEL:
      TmplMacroPickerClose(dialog);
      if (g.table) {
        TriggersDelete(static_cast<UdsTable*>(g.table->triggers));
        g.table->triggers = g.saved;
        g.saved = nullptr;
      }
      EndDialog(dialog, 2);
      break;
    default:
      break;
  }
}

INT_PTR editor_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      init_editor(dialog, reinterpret_cast<EntityRecord*>(lparam));
      return TRUE;
    case WM_COMMAND:
      editor_command(dialog, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_SYSCOMMAND:
      if (LOWORD(wparam) != kPicker) return FALSE;
      editor_command(dialog, kPicker, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR viewer_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* table = reinterpret_cast<EntityRecord*>(lparam);
    if (!table) {
      MessageBox(dialog, res_string(kResNoTable), "Kelvo", MB_OK | MB_ICONQUESTION);
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    int32_t word = SchemaGenOption(SGO_TRIGGERS);
    int lf = SchemaGenLfFlag();
    SchemaGenSetOption(SGO_TRIGGERS, 65535);
    SchemaGenSetLfFlag(0);
    hstring text = TrgAppendRIAll(kvostr_dup(""), table, g.dbms, nullptr);
    SchemaGenSetOption(SGO_TRIGGERS, word);
    SchemaGenSetLfFlag(lf);
    TmplSetFixedFont(dialog, {kViewerText});
    SendDlgItemMessage(dialog, kViewerText, EM_SETREADONLY, TRUE, 0);
    SetDlgItemText(dialog, kViewerText, text ? text : "");
    mem_free(text);
    SetWindowText(dialog, title(kResViewerTitle, g.dbms).c_str());
    std::string editor = get_dbms_name(g.dbms);
    if (g.dbms == DBMS_ORACLE)
      editor += std::string(" ") + dbms_get_name(g.dbms, dbms_default_version(g.dbms));
    const char* more = res_string(kResEditorButton);
    editor += std::string(" ") + (more ? more : "");
    SetDlgItemText(dialog, kViewerEditor, editor.c_str());
    const char* templates = res_string(kResTemplatesButton);
    SetDlgItemText(dialog, kViewerTemplates, templates ? templates : "");
    return TRUE;
  }
  if (message == WM_COMMAND) {
    int id = LOWORD(wparam);
    if (id == IDOK || id == kViewerEditor || id == kViewerTemplates || id == IDCANCEL)
      EndDialog(dialog, id);
    return TRUE;
  }
  return FALSE;
}

int editor_template(DbmsId dbms) {
  switch (dbms) {
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      return 15061;
    case DBMS_INFORMIX:
      return 15062;
    case DBMS_PROGRESS:
      return 15063;
    case DBMS_INTERBASE:
      return 22250;
    default:
      return 15030;
  }
}

}  // namespace

int TriggerEditorRun(HWND window, EntityRecord* table) {
  if (!window) return 0;
  g = Editor{};
  g.window = window;
  g.dbms = KelvoGetDBMS(window);
  HWND saved = g_kvo_current_window;
  g_kvo_current_window = window;
  EditorLibRegisterClasses();
  auto result =
      static_cast<int>(DialogBoxParam(res_module(), MAKEINTRESOURCE(editor_template(g.dbms)),
                                      window, editor_proc, reinterpret_cast<LPARAM>(table)));
  g_kvo_current_window = saved;
  g = Editor{};
  return result;
}

int RITriggerViewerRun(HWND window, EntityRecord* table) {
  if (!window) return 0;
  g = Editor{};
  g.window = window;
  g.dbms = KelvoGetDBMS(window);
  HWND saved = g_kvo_current_window;
  g_kvo_current_window = window;
  auto result = static_cast<int>(DialogBoxParam(res_module(), MAKEINTRESOURCE(kViewer), window,
                                                viewer_proc, reinterpret_cast<LPARAM>(table)));
  g_kvo_current_window = saved;
  if (result == kViewerEditor) result = TriggerEditorRun(window, table) ? kViewerEditor : 0;
  if (result == kViewerTemplates) TrgTmplsDialogRun(window);
  return result;
}
