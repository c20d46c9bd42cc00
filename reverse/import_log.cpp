// The import log line and the two inference options the import dialog keeps between runs
// (check boxes 1020 and 1021: keys from unique indexes, relationships from indexes); the
// log of a script import, which keeps the lines of the last three source lines that wrote
// one; the progress texts; the list of script errors; viewing the source; the end of a run.
#include "reverse/import_log.h"

#include <charconv>
#include <cstdio>
#include <set>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/reset.h"
#include "kelvo/reverse.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "persist/model_file.h"
#include "reverse/import_state.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

int g_infer_first = 0;
int g_infer_second = 0;

// The log: the oldest, middle and newest texts, and the line the last log line was of.
hstring g_log[3] = {nullptr, nullptr, nullptr};
int32_t g_log_line = -1;
int32_t g_source_line = 0;
bool g_new_line = false;
int g_parser_mode = 0;
int32_t g_progress_item = 0;
UdsTable* g_errors = nullptr;
// The entities of the diagram when the run began; whether there were any.
std::set<EntityRecord*> g_before;
bool g_began_empty = true;

void reset_options() {
  g_infer_first = g_infer_second = 0;
  ImportLogDrop();
  g_source_line = 0;
  g_new_line = false;
  g_parser_mode = 0;
  g_progress_item = 0;
  ImportErrorListSet(nullptr);
  g_before.clear();
  g_began_empty = true;
}
KvoResetRegistrar g_reset(reset_options);

const char kCaption[] = "Torvane Kelvo";
// The program the system names its text editor by (searched in PATH).
const char kTextEditor[] = "editor";

std::string res(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

void yield_messages(HWND window) {
  MSG message;
  while (window && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessage(window, &message)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
  }
}

HWND status_window() { return ImportGetStatusWindow(); }

std::set<EntityRecord*> diagram_entities(HWND window) {
  std::set<EntityRecord*> out;
  for (EntityRecord* e = window ? DiagramFirstEntity(window) : nullptr; e; e = e->next)
    out.insert(e);
  return out;
}

}  // namespace

void sql_import_api98(const char* text) { kvoo(98, kvoo_text(text)); }

int32_t ImportSourceLine() { return g_source_line; }
void ImportCountSourceLine() {
  ++g_source_line;
  g_new_line = true;
}
void ImportSetSourceLine(int32_t line) {
  g_source_line = line;
  g_new_line = true;
}
int ImportParserMode() { return g_parser_mode; }
void ImportSetParserMode(int mode) { g_parser_mode = mode; }

void ImportLogWriteLine(const char* text, int show, int kind) {
  HWND window = status_window();
  if (g_parser_mode != 3) {
    if (g_source_line == g_log_line) return;
    g_log_line = g_source_line;
    if (g_new_line) {
      mem_free(g_log[0]);
      g_log[0] = g_log[1];
      g_log[1] = g_log[2];
      g_log[2] = nullptr;
      g_new_line = false;
    }
    bool plain = kind >= 1 && kind <= 4;
    // The entry is made whole first and added at once: a script logs every line it reads.
    thread_local std::string entry;
    entry.clear();
    if (!plain) {
      // The line number right-aligned in five places, then a tab.
      char number[24];
      auto made = std::to_chars(number, number + sizeof number, static_cast<long>(g_source_line));
      size_t digits = static_cast<size_t>(made.ptr - number);
      if (digits < 5) entry.append(5 - digits, ' ');
      entry.append(number, digits);
      entry += '\t';
    }
    entry += text ? text : "";
    entry += "\r\n";
    g_log[2] = g_log[2] ? kvostr_append(g_log[2], entry.c_str()) : kvostr_dup(entry.c_str());
    if (show && window) SetDlgItemText(window, 1001, text ? text : "");
    if (!plain && window) {
      char line[128];
      std::snprintf(line, sizeof line, res(2642).c_str(), static_cast<long>(g_source_line));
      SetDlgItemText(window, 1003, line);
    }
  }
  yield_messages(window);
}

hstring ImportLogTake() {
  hstring out = kvostr_dup("");
  for (hstring& text : g_log) {
    if (text) out = kvostr_append(out, text);
    mem_free(text);
    text = nullptr;
  }
  g_log_line = -1;
  return out;
}

void ImportLogDrop() { mem_free(ImportLogTake()); }

void ImportStatusSetText(HWND window, const char* text) {
  yield_messages(window);
  if (window) SetDlgItemText(window, 1003, text ? text : "");
}

std::string ImportProgressFormat(const char* text, int32_t item) {
  static const std::string format = res(2619);
  char line[512];
  std::snprintf(line, sizeof line, format.c_str(), text ? text : "", static_cast<long>(item));
  return line;
}

void ImportProgressShow(HWND window, const char* text) {
  yield_messages(window);
  std::string line = ImportProgressFormat(text, g_progress_item);
  if (window) SetDlgItemText(window, 1003, line.c_str());
  ++g_progress_item;
}

void ImportProgressReset() { g_progress_item = 0; }

UdsTable* ImportErrorListNew() {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, kvostr_dup("Error Token"), 30, nullptr, 0);
  uds_add_col(t, UDS_LONG, kvostr_dup("Error Line"), 6, nullptr, 0);
  uds_add_col(t, UDS_STRING, kvostr_dup("Skipped Section"), 50, nullptr, 0);
  uds_add_col(t, UDS_LONG, kvostr_dup("Error Column"), 6, nullptr, 0);
  return t;
}

void ImportErrorListAdd(UdsTable* list, const char* token, int32_t line, const char* skipped,
                        int32_t column) {
  if (!list) return;
  UdsRow row = uds_append_new_row(list);
  udsrow_set_string_col(row, 0, kvostr_dup_opt(token));
  udsrow_set_int_col(row, 1, line);
  udsrow_set_string_col(row, 2, kvostr_dup_opt(skipped));
  udsrow_set_int_col(row, 3, column);
}

UdsTable* ImportErrorList() { return g_errors; }
void ImportErrorListSet(UdsTable* list) {
  if (g_errors && g_errors != list) uds_delete(g_errors);
  g_errors = list;
}

void ImportErrorListReport(UdsTable* list, HWND window) {
  if (!list) return;
  std::string text = res(155) + "\r\n";
  for (int i = 0; i < uds_get_nslots(list); ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    auto token = reinterpret_cast<const char*>(uds_row_val(0, row));
    auto skipped = reinterpret_cast<const char*>(uds_row_val(2, row));
    char line[32];
    std::snprintf(line, sizeof line, "%ld", static_cast<long>(uds_row_val(1, row)));
    text +=
        std::string(token ? token : "") + "\t" + line + "\t" + (skipped ? skipped : "") + "\r\n";
  }
  std::string title = res(8231);
  MessageBox(window, text.c_str(), title.empty() ? kCaption : title.c_str(), MB_OK);
}

namespace {

const char* g_choice_text = nullptr;

INT_PTR ImportChoiceDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetDlgItemText(dialog, 22043, g_choice_text ? g_choice_text : "");
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case 22041:
      EndDialog(dialog, 1);
      return TRUE;
    case 22042:
      EndDialog(dialog, 2);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int ImportChoiceDlgRun(HWND owner, const char* text) {
  g_choice_text = text;
  INT_PTR answer =
      DialogBoxParam(res_module(), MAKEINTRESOURCE(22040), owner, ImportChoiceDlgProc, 0);
  g_choice_text = nullptr;
  return answer == 1 || answer == 2 ? static_cast<int>(answer) : 0;
}

int ImportOfferLogView(HWND dialog, int operation, const char* source_path) {
  std::string question = res(2598) + " ";
  if (operation == 4013)
    question += "KVX ";
  else if (operation == 4023)
    question += "Data Source ";
  else
    question += "SQL " + res(2599) + " ";
  const char* file = KelvoGetFileName(kvo_current_window());
  question += res(2600) + " - " + (file ? file : "") + " - " + res(2601);
  if (MessageBox(dialog, question.c_str(), kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  // The system's text editor, with the path as one argument of its own: blanks in it never
  // split it, and nothing in it reaches a shell.
  const char* argv[] = {kTextEditor, source_path ? source_path : "", nullptr};
  if (kvoStartProgram(argv, SW_SHOW, nullptr) <= 31) {
    MessageBox(dialog, res(2602).c_str(), kCaption, MB_OK | MB_ICONSTOP);
    return 0;
  }
  if (HWND focus = GetFocus()) {
    LRESULT start = SendMessage(focus, EM_LINEINDEX, static_cast<WPARAM>(g_source_line), 0);
    if (start >= 0) SendMessage(focus, EM_SETSEL, static_cast<WPARAM>(start), start);
  }
  return 1;
}

void ImportRunBegins(HWND window) {
  g_before = diagram_entities(window);
  g_began_empty = g_before.empty();
}

void ImportFinish() {
  HWND window = status_window();
  if (!HasUserAborted()) ImportProgressShow(window, "Fixing PK index order");
  if (!HasUserAborted()) ImportProgressShow(window, "Finished importing");
  if (!HasUserAborted()) return;
  if (import_state().diagramImport) return;
  HWND diagram = kvo_current_window();
  if (g_began_empty) {
    DiagramResetForNewModel(diagram);
  } else {
    // Only what the run made goes: the entities the diagram held before it stay.
    // Deleting one may take others with it: the list is read again after each.
    for (bool more = true; more;) {
      more = false;
      for (EntityRecord* e : diagram_entities(diagram))
        if (!g_before.count(e)) {
          EntityDelete(diagram, e, true);
          more = true;
          break;
        }
    }
  }
  g_before.clear();
}

extern "C" {
KVO_API void GetInferOptions(int* first, int* second) {
  if (first) *first = g_infer_first;
  if (second) *second = g_infer_second;
}
KVO_API void SetInferOptions(int first, int second) {
  g_infer_first = first ? 1 : 0;
  g_infer_second = second ? 1 : 0;
}
}
