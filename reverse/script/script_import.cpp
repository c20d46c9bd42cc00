// Importing a DDL script file: its type checked by extension, its path kept for the log and
// the prompt, the parser run under the status dialog as the script operation; and the
// parse of the texts that catalogue readers keep whole.
#include "reverse/script/script_import.h"

#include <cstdio>
#include <string>

#include "dbms/dbms_sql_words.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/reverse.h"
#include "persist/model_file.h"
#include "reverse/import_builder.h"
#include "reverse/import_log.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_script.h"
#include "state/current_window.h"

namespace {

// Runs a script import and reports on it afterwards. sql_import_load_from_file records the path
// and folder before the parser starts, so that they can be asked for during the run, and passes a
// ScriptRun through the status dialog to run_script, which opens the file and calls the parser.
// sql_import_parse_body is a separate way in for single texts and falls back to storing the text.
// The remaining functions set the error mode or read the error list and outcome.
std::string g_source_path;
std::string g_script_folder;

// Lives on the caller's stack while the dialog runs. The result starts at 1, so a run whose
// callback never got to work does not look imported; -1 means the file could not be opened.
struct ScriptRun {
  const char* path;
  int result;  // the parser's: 0 imported
};

int run_script(intptr_t argument, HWND dialog) {
  auto* run = reinterpret_cast<ScriptRun*>(argument);
  FILE* stream = std::fopen(run->path, "rb");
  if (!stream) {
    run->result = -1;
    return 0;
  }
  // The parser closes the stream in every case, so it must not be closed here. Its 0 for success
  // is turned into the 1 that the dialog callback returns.
  run->result = sqlimpor_import_file(stream, 0, dialog);
  return run->result == 0 ? 1 : 0;
}

// Accepts both separators: "C:\work\a.sql" gives "C:\work", and a bare "a.sql" gives an empty
// folder.
std::string folder_of(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

const char* sql_import_source_path() { return g_source_path.c_str(); }
const char* sql_import_script_folder() { return g_script_folder.c_str(); }

extern "C" KVO_API int sql_import_load_from_file(const char* path, intptr_t* library_out,
                                                 intptr_t* model_out, HWND status_window,
                                                 int finish) {
  (void)finish;
  if (!path) return 2;
  int type = FileTypeFromExtension(path);
  // Refused before anything is recorded, so the last path, the import state and the out parameters
  // stay as they were.
  if (type != 2 && type != 3 && type != 4 && type != 9 && type != 11 && type != 13) return 2;
  g_source_path = path;
  g_script_folder = folder_of(path);
  ImportState& s = import_state();
  s.statusOperation = 4017;
  ScriptRun run{path, 1};
  int16_t ended = InvokeStatusDialog(status_window, reinterpret_cast<intptr_t>(&run), &run_script,
                                     0, 0, "Reverse Engineering");
  // A file that could not be opened keeps its own result -1; otherwise the dialog's result counts.
  int result = run.result == -1 ? -1 : ended;
  if (result == 1 && (s.dbms == DBMS_SQLSERVER || s.dbms == DBMS_SYBASE) &&
      KelvoGetDBMSVersion(kvo_current_window()) > 4)
    kvoo(0, s.model);
  if (library_out) *library_out = s.library;
  if (model_out) *model_out = s.model;
  SetStatusWindow(status_window);
  s.statusOperation = 4021;
  return result;
}

int sql_import_parse_body(const char* text) {
  if (!text) return 0;
  std::string body;
  for (const char* p = text; *p; ++p) {
    // Brings line ends to CR LF: "a\nb" gains a CR before the LF, and "\r\r\n" loses its first CR.
    // A lone CR stays.
    if (*p == '\n' && (body.empty() || body.back() != '\r')) body += '\r';
    if (*p == '\r' && p[1] == '\r') continue;
    body += *p;
  }
  size_t length = body.size();
  int32_t dbms = import_state().dbms;
  // The terminator is added to a second string, so the body stored after a failed parse does not
  // contain it.
  std::string parsed = body;
  if (dbms != DBMS_ACCESS) {
    if (dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) parsed += "\r\n";
    const char* terminator = dbms_statement_terminator(static_cast<DbmsId>(dbms));
    if (terminator) parsed += terminator;
  }
  // Cancelling is turned off for this parse only, and the permission found before is put back
  // whatever the result.
  int allowed = sqlimpor_canwecancel();
  sqlimpor_allowcancel(0);
  int ok = DdlScriptParse(parsed.c_str());
  sqlimpor_allowcancel(allowed);
  if (!ok) {
    body.resize(length);
    sql_import_set_body(import_state().current[IC_TABLE], body.c_str());
  }
  return ok;
}

extern "C" KVO_API void sql_import_script_unattended(int flag) {
  sqlimpor_set_start_error_mode(flag ? 2 : -1);
}

extern "C" KVO_API int sql_import_script_error_count(void) {
  UdsTable* list = ImportErrorList();
  return list ? uds_get_nslots(list) : 0;
}

extern "C" KVO_API int sql_import_script_error(int index, const char** token, int32_t* line,
                                               int32_t* column, const char** skipped) {
  UdsTable* list = ImportErrorList();
  // A missing list or an index out of range gives no row, and the function then returns 0 without
  // touching the outputs.
  UdsRow row =
      list && index >= 0 && index < uds_get_nslots(list) ? uds_row_by_index(list, index) : nullptr;
  if (!row) return 0;
  if (token) *token = reinterpret_cast<const char*>(uds_row_val(0, row));
  if (line) *line = static_cast<int32_t>(uds_row_val(1, row));
  if (skipped) *skipped = reinterpret_cast<const char*>(uds_row_val(2, row));
  if (column) *column = static_cast<int32_t>(uds_row_val(3, row));
  return 1;
}

extern "C" KVO_API int sql_import_script_outcome(int* open, int32_t* line, int32_t* column) {
  SqlScriptOutcome o = sqlimpor_outcome();
  if (open) *open = o.open;
  if (line) *line = o.openLine;
  if (column) *column = o.openColumn;
  // The outputs are filled in either case; 1 needs both the end of the input reached and no stop.
  return o.readToEnd && !o.stopped ? 1 : 0;
}
