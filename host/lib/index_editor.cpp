// The host's index editor over the library's scratch index copies.
#include "index_editor.h"

#include "kelvo/dbms.h"
#include "kelvo/indexes.h"

namespace kvo_host {
namespace {

// Runs one modal dialog over scratch copies of a table's indexes and their members; the copies
// reach the table only through the merge after OK. RunIndexEditor fills an Editor on its own stack
// and points g_editor at it, which is how the dialog procedure finds it. Most controls act on the
// selected row, and a change of selection stores the typed name before the fields are drawn for
// the next row. The copies end in RunIndexEditor, either merged or deleted.
enum : int {
  kList = 562,
  kName = 564,
  kShowForeign = 569,
  kUnique = 659,
  kClustered = 660,
  kGenerate = 661,
  kNameColumn = 1,
};

struct Editor {
  EntityRecord* table = nullptr;
  bool logical = false;
  DbmsId dbms = 0;
  UdsTable* indexes = nullptr;
  UdsTable* members = nullptr;
  UdsTable* selection = nullptr;  // the members of the selected index
  UdsRow selected = nullptr;
};
Editor* g_editor = nullptr;

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The list's entries carry their index rows.
UdsRow list_row(HWND dialog) {
  // With no selection the list answers LB_ERR (-1), so entry 0 is tried. On an empty list the item
  // data is LB_ERR as well, and the row is null.
  LRESULT item = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
  if (item < 0) item = 0;
  LRESULT data = SendDlgItemMessage(dialog, kList, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<UdsRow>(data);
}

// The name typed for the index shown goes to it before another is shown or the editor ends.
void keep_name(HWND dialog, Editor& e) {
  if (e.selected) entindex_set_editstr(dialog, kName, kNameColumn, 0, 0, e.selected, 0);
}

void show(HWND dialog, Editor& e) {
  e.selected = list_row(dialog);
  // The old selection goes in and the result replaces it, so keep no other pointer to the
  // selection across this call.
  e.selection = index_prop_get_index_mems(e.selected, e.selection, e.members);
  entindex_display_index_name(dialog, e.selected, e.table);
  entindex_display_unique(dialog, e.selected);
  entindex_display_generate(dialog, e.selected);
  entindex_draw_clustered(dialog, e.selected, e.dbms);
  entindex_display_size_rows(dialog, e.selected, e.dbms);
}

void redraw(HWND dialog, Editor& e) {
  // The position is read before the list is rebuilt. show must come after the rebuild, because the
  // row at that position may be a different one.
  LRESULT item = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
  index_dlg_redraw_indexes(dialog, e.indexes, item < 0 ? 0 : static_cast<int>(item), e.dbms, 1,
                           e.logical ? 1 : 0);
  show(dialog, e);
}

INT_PTR proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  Editor* e = g_editor;
  if (!e) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      redraw(dialog, *e);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kList:
          if (HIWORD(wparam) == LBN_SELCHANGE) {
            keep_name(dialog, *e);
            show(dialog, *e);
          }
          return TRUE;
        case kShowForeign:
          keep_name(dialog, *e);
          redraw(dialog, *e);
          return TRUE;
        case kUnique:
          entindex_update_unique(e->selected, dialog, e->table, checked(dialog, kUnique) ? 1 : 0,
                                 e->indexes, e->selection, e->members);
          redraw(dialog, *e);
          return TRUE;
        case kGenerate:
          if (e->selected) IndexRowSetGenerate(e->selected, checked(dialog, kGenerate) ? 1 : 0);
          return TRUE;
        case kClustered:
          if (e->selected)
            index_uds_update_clustered(e->indexes, e->selected, 0, checked(dialog, kClustered));
          return TRUE;
        case IDOK:
          keep_name(dialog, *e);
          // The size fields are read for this one DBMS only, and before EndDialog, while the
          // controls still exist.
          if (e->dbms == DBMS_SQLBASE) entindex_set_size_rows(dialog, e->selected);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

LRESULT RunIndexEditor(HWND window, const intptr_t* request) {
  auto* table = request ? reinterpret_cast<EntityRecord*>(request[0]) : nullptr;
  if (!table || g_editor) return 0;  // one index editor at a time
  Editor editor;
  editor.table = table;
  // The request block is read up to its sixth entry, so it must hold at least six.
  editor.logical = request[5] != 0;
  editor.dbms = KelvoGetDBMS(window);
  editor.indexes = TableGetIndexesForEdit(table, &editor.members, nullptr, 0);
  if (!editor.indexes) return 0;
  g_editor = &editor;
  // The call returns only when the dialog has ended, so the Editor on the stack outlives its use
  // by proc. A dialog that cannot be created gives -1 and takes the same path as Cancel.
  INT_PTR result = DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(kIndexEditorTemplate),
                                  window, proc, 0);
  g_editor = nullptr;
  // The selection was drawn from the members, so this last call with no index comes before they
  // are merged or deleted.
  index_prop_get_index_mems(nullptr, editor.selection, editor.members);
  if (result == IDOK) {
    TableMergeIndexes(table, editor.indexes, editor.members, 0, 0);
    return 1;
  }
  kvoUdsDelete(editor.indexes);
  kvoUdsDelete(editor.members);
  return 0;
}

}  // namespace kvo_host
