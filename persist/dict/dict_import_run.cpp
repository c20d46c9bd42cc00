// The import operation runner and the module state of a running read: the operation, its
// import path, whether its model build completed, the status dialog it reports to.
#include "persist/dict/dict_import_run.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "kelvo/dialogs.h"
#include "kelvo/reverse.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_kernel.h"
#include "kelvo/window_props.h"

namespace {

constexpr size_t kPathRoom = 300;  // the import path with its terminator
constexpr int kPropTargetDbms = 98;
constexpr int kReadingControl = 16521;
constexpr int kResReading = 2641;
enum : uint16_t {
  kTemplateStatus = 1000,
  kTemplateOptions = 1007,
  kTemplateDictionary = 1018,
  kTemplateAutoStart = 22180,
  kTemplateDataSource = 24420,
};

char g_path[kPathRoom] = "";
uint16_t g_operation = 0;
uint32_t g_context = 0;
ImportCallback g_callback = nullptr;
bool g_build_done = false;
HWND g_progress = nullptr;
int g_runs_under_dialog = 0;

uint16_t template_for(uint16_t operation, int auto_start) {
  switch (operation) {
    case kImportScript:
    case kImportModelText:
      return auto_start ? kTemplateAutoStart : kTemplateStatus;
    case kImportDataSource:
      return kTemplateDataSource;
    default:
      return kTemplateDictionary;
  }
}

// The status dialog's operation: the block's own callback, with the dialog as its
// progress window.
int run_from_dialog(FILE* source, ImportOperation* op, HWND dialog) {
  auto* params = static_cast<ImportParams*>(op);
  if (!params || !params->callback) return 1;
  HWND kept = g_progress;
  g_progress = dialog;
  ++g_runs_under_dialog;
  int32_t rc = params->callback(source, params, dialog);
  --g_runs_under_dialog;
  g_progress = kept;
  return rc;
}

// The block's fields that come from the runner's arguments.
void fill_block(ImportParams* p, HWND window, uint16_t save_mode, uint16_t operation, uint32_t arg,
                DbmsId dbms, uint32_t arg2, uint32_t context, uint32_t arg3) {
  p->owner = window;
  p->flags = save_mode;
  p->operation = operation;
  p->connection = static_cast<intptr_t>(arg);
  p->dbms = static_cast<int32_t>(dbms);
  p->values[0] = static_cast<intptr_t>(arg2);
  p->values[2] = static_cast<intptr_t>(arg3);
  p->context = context;
}

}  // namespace

uint32_t ImportOperationRun(HWND window, uint16_t save_mode, uint16_t operation, uint32_t arg,
                            DbmsId dbms, uint32_t arg2, uint32_t context, uint32_t arg3,
                            ImportCallback callback, int with_dialog, int32_t dbms_version,
                            int auto_start, int finish_mode, std::string* why, void* data) {
  if (save_mode) kvoRefreshCurrentView(window);
  g_build_done = false;
  g_context = context;
  g_callback = callback;
  uint16_t kept_operation = g_operation;
  g_operation = operation;
  uint32_t result_word = 0;
  int result_int = 0;
  ImportParams p{};
  fill_block(&p, window, save_mode, operation, arg, dbms, arg2, context, arg3);
  p.values[1] = reinterpret_cast<intptr_t>(g_path[0] ? g_path : nullptr);
  p.dbms_version = dbms_version;
  p.unattended = auto_start;
  p.finish = finish_mode;
  p.result = &result_int;
  p.saved_dbms = window ? KelvoGetDBMS(window) : DbmsId{};
  p.callback = callback;
  p.why = why;
  p.data = data;
  if (with_dialog) {
    ImportSetOperationFunction(&run_from_dialog);
    INT_PTR ended = KelvoDialogBoxParam(
        GetModuleHandle(nullptr), template_for(operation, auto_start), window, ImportStatusDlgProc,
        reinterpret_cast<LPARAM>(&p), template_for(operation, auto_start));
    ImportSetOperationFunction(nullptr);
    result_word = ended < 0 ? 2u : static_cast<uint32_t>(static_cast<uint16_t>(ended));
    if (ended < 0 && why && why->empty()) *why = "the import status dialog cannot be shown";
  } else {
    FILE* stream = g_path[0] ? std::fopen(g_path, "r") : nullptr;
    if (callback) callback(stream, &p, nullptr);
    if (stream) std::fclose(stream);
    g_build_done = true;
    result_word = 1;
  }
  g_operation = kept_operation;
  // A completed build keeps the DBMS of the model it read; any other end gives the window
  // back the DBMS and version it had.
  if (result_int == 0 && g_build_done) return result_word;
  if (window) {
    SetWindowProp(window, kPropTargetDbms, static_cast<intptr_t>(p.saved_dbms));
    KelvoSetDBMSVersion(window, dbms_version);
  }
  return result_word;
}

uint32_t DictRunImport(HWND window, uint16_t operation, uint32_t context, ImportCallback callback,
                       int auto_start, int finish_mode, std::string* why, void* data) {
  return ImportOperationRun(window, 0, operation, 0, KelvoGetDBMS(window), 0, context, 0, callback,
                            1, KelvoGetDBMSVersion(window), auto_start, finish_mode, why, data);
}

uint32_t ImportOptionsDialogRun(HWND window, uint16_t save_mode, uint16_t operation, uint32_t arg,
                                DbmsId dbms, uint32_t arg2, uint32_t context, uint32_t arg3) {
  ImportParams p{};
  fill_block(&p, window, save_mode, operation, arg, dbms, arg2, context, arg3);
  int result = 0;
  p.result = &result;
  uint16_t tmpl = operation == kImportDatabaseOptions ? kTemplateOptions : kTemplateStatus;
  KelvoDialogBoxParam(GetModuleHandle(nullptr), tmpl, window, ImportStatusDlgProc,
                      reinterpret_cast<LPARAM>(&p), tmpl);
  return static_cast<uint32_t>(result);
}

bool DictSetImportPath(const char* path) {
  if (!path) {
    g_path[0] = 0;
    return true;
  }
  size_t n = std::strlen(path);
  // A cut path would name another file: such a path is refused whole.
  if (n >= kPathRoom) return false;
  std::memcpy(g_path, path, n + 1);
  return true;
}

const char* DictImportPath(void) { return g_path; }
uint16_t DictCurrentOperation(void) { return g_operation; }
void DictSetBuildDone(void) { g_build_done = true; }
bool DictBuildDone(void) { return g_build_done; }
HWND DictProgressWindow(void) { return g_progress; }
bool DictReadAborted(void) { return g_runs_under_dialog > 0 && HasUserAborted(); }

void DictShowReading(const char* table_name) {
  if (!g_progress || !table_name) return;
  const char* form = res_string(kResReading);
  char text[160];
  std::snprintf(text, sizeof text, form ? form : "%s", table_name);
  SetDlgItemText(g_progress, kReadingControl, text);
}
