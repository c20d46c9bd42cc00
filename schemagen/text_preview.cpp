// The text preview: what a caller put into its record (a text, a command list, a table of
// rows, a report) shown in the dialog's editor, printed, saved to a file, or, for a
// command list, run on the database. The host runs the dialog for message 1040 and routes
// its messages to the handlers here.
#include "kelvo/text_preview.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "companions/editor/editor_library.h"
#include "companions/resources/resources.h"
#include "diagram/entity_selection.h"
#include "exchange/reports.h"
#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds.h"
#include "foundation/uds_sort.h"
#include "kelvo/connect.h"
#include "kelvo/diagram_state.h"
#include "kelvo/print.h"
#include "kelvo/render.h"
#include "kelvo/reports.h"
#include "kelvo/schema_run.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "render/printer_dc.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/options.h"
#include "state/current_window.h"

namespace {

enum : int {
  kMsgSelectionRunsAll = 219,  // the commands run whole although text is selected
  kNameRepository = 1671,
  kNameAccess = 2707,
  kMsgNoRoom = 56,
  kMsgNoRoomScript = 99,
  kMsgNoRoomText = 131,
  kDefaultFilter = 189,
};
enum : int32_t { kRepositoryCase = 51 };
const char kDefaultPattern[] = ".txt";

HWND editor(HWND dialog) { return EditorLibWindow(dialog, KVO_PREVIEW_EDITOR); }

std::string text_of(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

// The editor's text, or its selected characters when the selection is not empty.
std::string editor_text(HWND edit, DWORD start, DWORD end) {
  int n = edit ? GetWindowTextLength(edit) : 0;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  if (n > 0) GetWindowText(edit, text.data(), n + 1);
  text.resize(std::strlen(text.c_str()));
  if (end > start && start < text.size()) text = text.substr(start, end - start);
  return text;
}

// The rows of the table as a column text of all its columns, measured in the device
// context's font; blank cells kept when the report's format says so.
hstring table_text(UdsTable* table, ReportRecord* report, HDC dc) {
  int* cols = uds_all_cols(table);
  int keep_blanks = report && ReportGetFormat(report) == REPORT_FORMAT_COLUMNS_BLANKS ? 1 : 0;
  hstring text = uds_report_text(table, cols, nullptr, kvostr_dup(""), dc, keep_blanks);
  mem_free(cols);
  return text;
}

// The first source the record holds, as a new text; null when there is none.
hstring preview_text(PreviewRecord* r, HWND dialog) {
  if (r->text) {
    hstring text = r->text;
    r->text = nullptr;
    return text;
  }
  if (r->commands) return SchemaCommands2String(r->commands, 0, nullptr);
  HWND edit = EditorLibInnerEdit(editor(dialog));
  if (r->table) {
    HDC dc = edit ? GetDC(edit) : nullptr;
    hstring text = table_text(r->table, r->report, dc);
    if (dc) ReleaseDC(edit, dc);
    return text;
  }
  if (r->keep_font) return nullptr;
  // The report takes its table over.
  UdsTable* rows = r->report_table;
  r->report_table = nullptr;
  return ReportUdsPreview(r->report, rows, edit, r->report_sort);
}

void count_text(PreviewRecord* r, HWND dialog) {
  if (r->hide_count || !GetDlgItem(dialog, KVO_PREVIEW_COUNT)) return;
  int physical = KelvoIsDisplayingPhysicalLevel(kvo_current_window()) ? 1 : 0;
  update_eselcnt_static(dialog, KVO_PREVIEW_COUNT, physical, 1, 0, 0, 0);
}

void remove_control(HWND dialog, int id) {
  if (HWND control = GetDlgItem(dialog, id)) DestroyWindow(control);
}

// Whether the target runs the script as SQL text, which the user may have edited; the
// others (xBase, Access and Progress outside SQL mode, the CASE repository) run the
// commands themselves.
bool runs_sql_text(DbmsId dbms) {
  if (schemagen::is_xbase(dbms)) return false;
  if ((dbms == DBMS_ACCESS || dbms == DBMS_PROGRESS) && !SchemaGenOptionOn(SGO_SQL_MODE))
    return false;
  return KelvoGetRepos(kvo_current_window()) != kRepositoryCase;
}

}  // namespace

void PreviewInit(PreviewRecord* record) {
  if (record) std::memset(record, 0, sizeof *record);
}

intptr_t PreviewReportFunction(HWND owner, PreviewRecord* record) {
  if (!record) return 0;
  record->owner = owner;
  // The dialog's editor control needs its classes, which a library reset forgets.
  EditorLibRegisterClasses();
  HWND window = kvo_current_window();
  intptr_t answer =
      window ? SendMessage(window, KVO_MSG_PREVIEW, 0, reinterpret_cast<LPARAM>(record)) : 0;
  // A text nobody showed is the preview's all the same.
  mem_free(record->text);
  record->text = nullptr;
  return answer;
}

void PreviewOnInitDialog(PreviewRecord* r, HWND dialog) {
  if (!r) {
    EndDialog(dialog, 0);
    return;
  }
  if (r->title) SetWindowText(dialog, r->title);
  if (r->label)
    SetDlgItemText(dialog, KVO_PREVIEW_LABEL, r->label);
  else if (HWND label = GetDlgItem(dialog, KVO_PREVIEW_LABEL))
    ShowWindow(label, SW_HIDE);
  HWND edit = editor(dialog);
  if (!r->keep_font && edit)
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)), 0);
  if (r->hide_count) remove_control(dialog, KVO_PREVIEW_COUNT);
  count_text(r, dialog);
  hstring text = preview_text(r, dialog);
  if (!text && !r->keep_font) {
    EndDialog(dialog, 0);
    return;
  }
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  if (edit) SetWindowText(edit, text ? text : "");
  SetCursor(old);
  mem_free(text);
  if (!r->file_pattern) r->file_pattern = kDefaultPattern;
  if (!r->save_title) r->save_title = r->title;
  if (!r->generate) remove_control(dialog, KVO_PREVIEW_GENERATE);
  // A list with a statement that must run whole cannot be run from edited text.
  if (r->commands && edit &&
      !SchemaCommandsAllSplittable(r->commands, KelvoGetDBMS(kvo_current_window()))) {
    EditorLibSetLabel(edit, r->label);
    SendMessage(edit, EM_SETREADONLY, 1, 0);
  }
  if (r->save_dots) SetDlgItemText(dialog, KVO_PREVIEW_SAVE, "Save...");
  count_text(r, dialog);
}

void PreviewOnGenerate(PreviewRecord* r, HWND dialog) {
  if (!r || !r->commands) return;
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  serverSetMsgWindow(dialog);
  HWND edit = editor(dialog);
  DWORD start = 0, end = 0;
  if (edit)
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  HWND window = kvo_current_window();
  DbmsId dbms = KelvoGetDBMS(window);
  if (runs_sql_text(dbms)) {
    std::string text = editor_text(edit, start, end);
    if (end > start && !text.empty()) {
      SchemaGenSetLfFlag(0);
      text += "\r\n";
    }
    if (text.empty())
      SchemaGenRun(dialog, nullptr, nullptr, nullptr, nullptr, r->commands, 0, nullptr);
    else
      SchemaGenRun(dialog, kvostr_dup(text.c_str()), nullptr, nullptr, nullptr, nullptr, 0,
                   nullptr);
  } else {
    bool run = true;
    if (end > start) {
      std::string name = KelvoGetRepos(window) == kRepositoryCase ? text_of(kNameRepository)
                         : dbms == DBMS_ACCESS                    ? text_of(kNameAccess)
                         : get_dbms_name(dbms)                    ? get_dbms_name(dbms)
                                                                  : "";
      char question[512];
      std::snprintf(question, sizeof question, text_of(kMsgSelectionRunsAll).c_str(), name.c_str());
      run = KelvoMessageBox(dialog, question, "Kelvo", MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    if (run) SchemaGenRun(dialog, nullptr, nullptr, nullptr, nullptr, r->commands, 0, nullptr);
  }
  SetCursor(old);
}

void PreviewOnPrint(PreviewRecord* r, HWND dialog, int flag) {
  int saved = kvoGetUseFixedDefaultFont();
  kvoSetUseFixedDefaultFont(1);
  HWND window = kvo_current_window();
  HDC printer = r && r->table && flag == 0 ? GetPrinterDC(window) : nullptr;
  if (printer) {
    hstring text = table_text(r->table, r->report, printer);
    DeleteDC(printer);
    PrintTextPages(window, text, 0, nullptr, dialog);
    mem_free(text);
  } else {
    PrintReportStr(EditorLibInnerEdit(editor(dialog)), nullptr, dialog, nullptr);
  }
  kvoSetUseFixedDefaultFont(saved);
}

void PreviewOnReport(PreviewRecord* r, HWND dialog) {
  if (!r) return;
  if (!r->filter_id) {
    r->filter_id = kDefaultFilter;
    r->file_pattern = kDefaultPattern;
  }
  ReportFromEditToFile(dialog, KVO_PREVIEW_EDITOR, r->file_pattern, r->save_title, r->filter_id,
                       r->convert);
}

void PreviewOnErrSpace(PreviewRecord* r, HWND dialog) {
  MessageBeep(0);
  int32_t filter = r ? r->filter_id : 0;
  bool script = filter == 118 || filter == 124 || filter == 125;
  std::string message = text_of(kMsgNoRoom) + text_of(script ? kMsgNoRoomScript : kMsgNoRoomText);
  KelvoMessageBox(kvo_current_window(), message.c_str(), "Kelvo", MB_OK | MB_ICONEXCLAMATION);
  EndDialog(dialog, 1);
}

void PreviewOnOk(PreviewRecord*, HWND) {}

INT_PTR PreviewDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* r = reinterpret_cast<PreviewRecord*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWLP_USER, lparam);
      PreviewOnInitDialog(reinterpret_cast<PreviewRecord*>(lparam), dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case KVO_PREVIEW_PRINT:
          PreviewOnPrint(r, dialog, 0);
          return TRUE;
        case KVO_PREVIEW_SAVE:
          PreviewOnReport(r, dialog);
          return TRUE;
        case KVO_PREVIEW_GENERATE:
          PreviewOnGenerate(r, dialog);
          return TRUE;
        case KVO_PREVIEW_EDITOR:
          if (HIWORD(wparam) == EN_ERRSPACE) PreviewOnErrSpace(r, dialog);
          return TRUE;
        case IDOK:
        case IDCANCEL:
          PreviewOnOk(r, dialog);
          EndDialog(dialog, 1);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}
