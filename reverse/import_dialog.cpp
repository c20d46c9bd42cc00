// The import status dialog: it opens with the options of its operation, runs the operation
// at Start (at once when unattended), reports the outcome or, after a failure, offers the
// details and a new start; OK and Cancel end it or ask before stopping a run.
#include "reverse/import_dialog.h"

#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/connect.h"
#include "kelvo/dialogs.h"
#include "kelvo/reset.h"
#include "kelvo/reverse.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "reverse/import_builder.h"
#include "reverse/import_log.h"
#include "reverse/import_status.h"
#include "reverse/sync.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

enum : int {
  kText = 1001,
  kDetailsText = 1002,
  kProgress = 1003,
  kDetails = 1005,
  kCheck1006 = 1006,
  kStart = 1007,
  kCheck1008 = 1008,
  kCheck1009 = 1009,
  kView = 1010,
  kCheck1017 = 1017,
  kInferGroup = 1019,
  kInferFirst = 1020,
  kInferSecond = 1021,
  kButton22044 = 22044,
};
const int kRadios[] = {1012, 1013, 1014, 1018};
const int kOptionControls[] = {1009, 1005, 1012, 1013, 1014, 1010, 1018};
const int kHiddenOptions[] = {1017, 1008, 1009, 1012, 1013, 1014, 1016, 1015, 1018};
enum : int32_t {
  kOpKvx = 4013,
  kOpScript = 4017,
  kOpMps = 4019,
  kOpDiagram = 4020,
  kOpDatabase = 4021,
  kOpSource = 4023
};
enum : int {
  kResTitleKvx = 66,
  kResTitleScript = 67,
  kResTitleMps = 68,
  kResTitleDatabase = 69,
  kResWordScript = 2599,
  kResStartKvx = 2603,
  kResStartScript = 2605,
  kResRestartFlags = 2623,
  kResRestart = 2624,
  kResOutcomeFlags = 2630,
  kResOutcome = 2631,
  kResOutcomeDiagram = 2632,
  kResOutcomeTail = 2633,
  kResOutcomeEnd = 2634,
  kResCaptionFlags = 2635,
  kResStartFlags = 2636,
  kResCheckFlags = 2637,
  kResTitleRepository = 8521,
  kResTitleFinish = 8523,
};
constexpr int32_t kRepositoryKind = 51;
constexpr char kProduct[] = "Torvane Kelvo/KVX";
constexpr char kCaption[] = "Kelvo";

// Kept between runs.
int g_check1006 = 0, g_check1008 = 1, g_check1009 = 1;
int g_radio = 1012;
bool g_details_shown = false;
bool g_first_run = true;
bool g_pending_start = false;
ImportOperation* g_op = nullptr;
int32_t g_operation = 0;
int32_t g_dbms = 0;
int g_result = -101;
ImportOperationFn g_function = nullptr;

void reset_kept() {
  g_check1006 = 0;
  g_check1008 = g_check1009 = 1;
  g_radio = 1012;
  g_details_shown = false;
  g_first_run = true;
  g_pending_start = false;
  g_op = nullptr;
  g_operation = g_dbms = 0;
  g_result = -101;
  g_function = nullptr;
}
KvoResetRegistrar g_reset(reset_kept);

int infer_option(bool first) {
  int a = 0, b = 0;
  GetInferOptions(&a, &b);
  return first ? a : b;
}
void set_infer_option(bool first, int value) {
  int a = 0, b = 0;
  GetInferOptions(&a, &b);
  SetInferOptions(first ? value : a, first ? b : value);
}

std::string res(int id) {
  const char* t = res_string(id);
  return t ? t : "";
}

const char* source_path(const ImportOperation* op) {
  return op ? reinterpret_cast<const char*>(op->values[1]) : nullptr;
}

std::string file_part(const char* path) {
  std::string p = path ? path : "";
  size_t cut = p.find_last_of("/\\");
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

std::string dbms_name(int32_t dbms) {
  const char* name =
      dbms_get_name(static_cast<DbmsId>(dbms), KelvoGetDBMSVersion(kvo_current_window()));
  return name ? name : "";
}

bool repository_connection(const ImportOperation* op) {
  (void)op;
  ServerRecord* c = KelvoGetSQLHandle(kvo_current_window());
  return c && serverGetConnectKind(c) == kRepositoryKind;
}

void show(HWND dialog, int id, bool on) {
  if (HWND c = GetDlgItem(dialog, id)) ShowWindow(c, on ? SW_SHOW : SW_HIDE);
}
void enable(HWND dialog, int id, bool on) {
  if (HWND c = GetDlgItem(dialog, id)) EnableWindow(c, on ? TRUE : FALSE);
}
void destroy(HWND dialog, int id) {
  if (HWND c = GetDlgItem(dialog, id)) DestroyWindow(c);
}

}  // namespace

void ImportDlgSetTitles(HWND dialog) {
  const ImportOperation* op = g_op;
  std::string caption, start;
  bool set_start = true;
  switch (g_operation) {
    case kOpKvx:
      start = res(kResStartKvx) + " KVX";
      caption = res(kResTitleKvx);
      break;
    case kOpScript:
      if (op && op->finish) {
        caption = res(kResTitleFinish) + (source_path(op) ? source_path(op) : "");
        set_start = false;
      } else {
        start = res(kResStartScript);
        caption = std::string(kProduct) + res(kResTitleScript) + dbms_name(g_dbms) + " " +
                  res(kResWordScript) + " - " + file_part(source_path(op));
      }
      break;
    case kOpMps:
      start = res(kResStartKvx);
      caption = res(kResTitleMps) + " MPS";
      break;
    case kOpDatabase:
      caption = std::string(kProduct) + dbms_name(g_dbms) +
                res(repository_connection(op) ? kResTitleRepository : kResTitleDatabase);
      break;
    case kOpSource:
      start = "Import Source";
      caption = "Import Data Source - " + file_part(source_path(op));
      break;
    default:
      break;
  }
  if (g_operation != kOpScript && g_operation != 4018 && g_operation != kOpDiagram &&
      g_operation != kOpDatabase)
    caption += std::string(KelvoGetFileName(kvo_current_window())) + "...";
  SetWindowText(dialog, caption.c_str());
  if (set_start && g_operation != kOpDatabase && !(op && op->unattended))
    SetDlgItemText(dialog, kStart, start.c_str());
}

void ImportDlgEnableOptions(HWND dialog, int operation, int on, int32_t dbms) {
  if (operation != kOpDiagram)
    enable(dialog, kCheck1008, on && ImportOptionAvailable(static_cast<DbmsId>(dbms)));
  for (int id : kOptionControls) enable(dialog, id, on);
  if (operation == kOpScript || operation == kOpDatabase) {
    enable(dialog, kInferSecond, on);
    enable(dialog, kInferFirst, on);
  }
  enable(dialog, kCheck1006, true);
  enable(dialog, kStart, true);
  SetFocus(GetDlgItem(dialog, IDOK));
}

void ImportDlgHideOptions(HWND dialog) {
  for (int id : kHiddenOptions) show(dialog, id, false);
}

void ImportDlgSaveChecks(HWND dialog) {
  g_check1008 = IsDlgButtonChecked(dialog, kCheck1008) == BST_CHECKED;
  g_check1009 = IsDlgButtonChecked(dialog, kCheck1009) == BST_CHECKED;
}

void ImportDlgEnableAfterRun(HWND dialog, int flags, int operation, int32_t dbms) {
  enable(dialog, kStart, true);
  enable(dialog, kCheck1006, true);
  SetDlgItemText(dialog, kStart, res(flags ? kResRestartFlags : kResRestart).c_str());
  ImportDlgEnableOptions(dialog, operation, 1, dbms);
}

void ImportShowResult(HWND dialog, int operation, int32_t dbms, int flags,
                      ImportOperation* record) {
  std::string message;
  switch (operation) {
    case kOpKvx:
    case kOpMps:
    case kOpDiagram:
    case kOpSource: {
      const char* head = operation == kOpKvx      ? "KVX "
                         : operation == kOpMps    ? "MPS "
                         : operation == kOpSource ? "Data Warehouse Source "
                                                  : nullptr;
      message = (head ? std::string(head) : res(kResOutcomeDiagram)) +
                res(flags ? kResOutcomeFlags : kResOutcome);
      break;
    }
    default:
      message = dbms_name(dbms) + " " + res(kResWordScript) + " " +
                KelvoGetFileName(kvo_current_window()) + res(kResOutcomeTail);
      break;
  }
  message += " " + res(kResOutcomeEnd);
  bool unattended = record && record->unattended;
  if (unattended) {
    SetDlgItemText(dialog, kText, message.c_str());
    SetDlgItemText(dialog, kProgress, "");
  }
  // A script's syntax errors are offered as a list, also after an unattended run.
  UdsTable* errors = operation == kOpScript ? ImportErrorList() : nullptr;
  if (errors) message += res(157);
  if (unattended && !errors) return;
  if (errors) {
    if (MessageBox(dialog, message.c_str(), kCaption, MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
      ImportErrorListReport(errors, dialog);
    ImportErrorListSet(nullptr);
    return;
  }
  MessageBox(dialog, message.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
}

namespace {

void write_result(int value) {
  if (g_op && g_op->result) *g_op->result = value;
}

void on_init(HWND dialog, ImportOperation* op) {
  g_first_run = true;
  g_pending_start = true;
  g_op = op;
  if (op) {
    g_dbms = op->dbms;
    g_details_shown = false;
    if (op->unattended) enable(dialog, IDOK, false);
    if (op->finish) SetDlgItemText(dialog, IDOK, "Fi&nish");
  }
  g_operation = op ? op->operation : 0;
  if (!g_operation) return;
  if (g_operation != kOpDatabase) ImportSetStopFlag(1);
  if (op && op->flags) {
    SetWindowText(dialog, res(kResCaptionFlags).c_str());
    SetDlgItemText(dialog, kStart, res(kResStartFlags).c_str());
    SetDlgItemText(dialog, kCheck1006, res(kResCheckFlags).c_str());
  }
  g_result = -101;
  CheckDlgButton(dialog, kCheck1006, g_check1006 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kCheck1008, g_check1008 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kCheck1009, g_check1009 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kCheck1017, BST_CHECKED);
  for (int id : kRadios) CheckDlgButton(dialog, id, id == g_radio ? BST_CHECKED : BST_UNCHECKED);
  auto as_script = [&]() {
    CheckDlgButton(dialog, kInferSecond, infer_option(false) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kInferFirst, infer_option(true) ? BST_CHECKED : BST_UNCHECKED);
    ImportDlgSetTitles(dialog);
    enable(dialog, kCheck1017, false);
    if (!ImportOptionAvailable(static_cast<DbmsId>(g_dbms))) {
      CheckDlgButton(dialog, kCheck1008, BST_UNCHECKED);
      enable(dialog, kCheck1008, false);
    }
  };
  switch (g_operation) {
    case kOpKvx:
      ImportDlgSetTitles(dialog);
      ImportDlgHideOptions(dialog);
      show(dialog, kCheck1006, false);
      break;
    case kOpScript:
      as_script();
      break;
    case 4018:
    case kOpMps:
      ImportDlgSetTitles(dialog);
      ImportDlgHideOptions(dialog);
      break;
    case kOpDiagram:
      if (!(op && op->flags)) show(dialog, kCheck1006, false);
      break;
    case kOpDatabase:
      if (repository_connection(op)) destroy(dialog, kCheck1009);
      KelvoDlgCenter(dialog);
      as_script();
      break;
    case kOpSource:
      ImportDlgSetTitles(dialog);
      break;
    default:
      show(dialog, kCheck1006, false);
      break;
  }
  if (g_operation != kOpScript && g_operation != kOpDatabase) {
    destroy(dialog, kInferGroup);
    destroy(dialog, kInferFirst);
    destroy(dialog, kInferSecond);
    SetInferOptions(0, 0);
  }
}

void on_start(HWND dialog) {
  const char* path = source_path(g_op);
  if (!g_first_run && g_op && g_op->result &&
      (g_operation == kOpScript || g_operation == kOpDatabase))
    sql_import_reopen_model(path);
  g_first_run = false;
  ImportLogDrop();
  ImportSetStopFlag(0);
  ImportDlgSaveChecks(dialog);
  ImportDlgEnableOptions(dialog, g_operation, 0, g_dbms);
  enable(dialog, kStart, false);
  FILE* source = nullptr;
  if ((g_operation == kOpScript || g_operation == kOpKvx || g_operation == kOpSource ||
       g_operation == kOpMps) &&
      path)
    source = std::fopen(path, "r");
  bool unattended = g_op && g_op->unattended;
  if (unattended) enable(dialog, kButton22044, false);
  ImportRunBegins(kvo_current_window());
  g_result = g_function ? g_function(source, g_op, dialog) : 0;
  if (unattended) enable(dialog, kButton22044, true);
  if (source) std::fclose(source);
  hstring log = ImportLogTake();
  SetDlgItemText(dialog, kDetailsText, log);
  mem_free(log);
  if (g_operation != kOpDiagram) {
    enable(dialog, kView, true);
    show(dialog, kView, true);
  }
  if (!unattended) {
    enable(dialog, IDOK, true);
    show(dialog, IDOK, true);
    SetFocus(GetDlgItem(dialog, IDOK));
  }
  if (HasUserAborted()) {
    write_result(g_result);
    EndDialog(dialog, 2);
  } else if (g_result != 0) {
    ImportSetStopFlag(1);
    ImportDlgEnableAfterRun(dialog, g_op ? g_op->flags : 0, g_operation, g_dbms);
    if (g_operation != kOpDiagram && !g_details_shown) {
      enable(dialog, kDetails, true);
      show(dialog, kDetails, true);
    }
  } else {
    ImportShowResult(dialog, g_operation, g_dbms, g_op ? g_op->flags : 0, g_op);
    if (unattended) {
      enable(dialog, IDOK, true);
      EndDialog(dialog, 1);
    } else {
      write_result(0);
      EndDialog(dialog, 1);
    }
  }
}

void on_details(HWND dialog) {
  if (g_operation == kOpDiagram || g_details_shown) return;
  g_details_shown = true;
  RECT box{}, text{};
  GetWindowRect(dialog, &box);
  if (HWND c = GetDlgItem(dialog, kDetailsText)) GetWindowRect(c, &text);
  int grow = (text.bottom - text.top) + 15 + (g_op && g_op->unattended ? 16 : 0);
  SetWindowPos(dialog, nullptr, 0, 0, box.right - box.left, box.bottom - box.top + grow,
               SWP_NOMOVE | SWP_NOZORDER);
  enable(dialog, kDetailsText, true);
  enable(dialog, kView, true);
  enable(dialog, kDetails, false);
  InvalidateRect(dialog, nullptr, TRUE);
}

void on_close(HWND dialog, int id) {
  bool unattended = g_op && g_op->unattended;
  if (id == IDOK && unattended) {
    EndDialog(dialog, 1);
    return;
  }
  HWND ok = GetDlgItem(dialog, IDOK);
  if (unattended && !(g_op && g_op->finish) && ok && IsWindowEnabled(ok)) {
    EndDialog(dialog, 2);
    return;
  }
  if (g_op && g_op->finish) {
    if (!ImportAskAbort(dialog, g_operation, 0)) return;
    ImportSetStopFlag(1);
    EndDialog(dialog, 2);
    return;
  }
  if (g_operation == kOpDatabase) {
    ImportDlgSaveChecks(dialog);
    write_result(0);
    EndDialog(dialog, 1);
    return;
  }
  if (g_op && g_op->flags) g_check1006 = IsDlgButtonChecked(dialog, kCheck1006) == BST_CHECKED;
  if (HasUserAborted()) {
    write_result(g_result);
    EndDialog(dialog, 2);
    return;
  }
  ImportSetStopFlag(ImportAskAbort(dialog, g_operation, g_op ? g_op->flags : 0));
}

}  // namespace

void ImportSetOperationFunction(ImportOperationFn fn) { g_function = fn; }

bool ImportOptionAvailable(DbmsId dbms) {
  int32_t version = KelvoGetDBMSVersion(kvo_current_window());
  switch (static_cast<int32_t>(dbms)) {
    case 170:
    case 171:
    case 172:
    case 173:
    case 174:
    case 176:
    case 179:
    case 183:
    case 184:
    case 185:
    case 186:
    case 191:
    case 192:
    case 193:
      return true;
    case 189:
      return version > 2;
    case 175:
      return version > 0;
    case 190:
      return version > 1;
    default:
      return false;
  }
}

int ImportNameCaseOption() { return g_radio; }

INT_PTR ImportStatusDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      on_init(dialog, reinterpret_cast<ImportOperation*>(lparam));
      return g_operation ? TRUE : FALSE;
    case WM_PAINT:
      if (g_pending_start) {
        g_pending_start = false;
        if (g_op && g_op->unattended) PostMessage(dialog, WM_COMMAND, kStart, 0);
      }
      return FALSE;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      switch (id) {
        case kInferFirst:
          set_infer_option(true, IsDlgButtonChecked(dialog, kInferFirst) == BST_CHECKED);
          return TRUE;
        case kInferSecond:
          set_infer_option(false, IsDlgButtonChecked(dialog, kInferSecond) == BST_CHECKED);
          return TRUE;
        case kButton22044:
          EndDialog(dialog, kButton22044);
          return TRUE;
        case kStart:
          on_start(dialog);
          return TRUE;
        case kDetails:
          on_details(dialog);
          return TRUE;
        case kView:
          if (g_operation != kOpDiagram) ImportOfferLogView(dialog, g_operation, source_path(g_op));
          return TRUE;
        case IDOK:
        case IDCANCEL:
          on_close(dialog, id);
          return TRUE;
        default:
          for (int radio : kRadios)
            if (id == radio && g_operation != kOpDiagram) g_radio = radio;
          return FALSE;
      }
    }
    case WM_DESTROY:
      ImportErrorListSet(nullptr);
      return FALSE;
    default:
      return FALSE;
  }
}

// The options of a reverse engineering, asked in the import status dialog before it runs.
extern "C" KVO_API int InvokeREOptionsDialog(HWND window) {
  ServerRecord* c = KelvoGetSQLHandle(kvo_current_window());
  ImportOperation op{};
  op.owner = window;
  op.operation = kOpDatabase;
  op.connection = c ? serverGetConnectKind(c) : 0;
  op.dbms = KelvoGetDBMS(kvo_current_window());
  int result = 0;
  op.result = &result;
  INT_PTR ended = KelvoDialogBoxParam(GetModuleHandle(nullptr), 1007, window, ImportStatusDlgProc,
                                      reinterpret_cast<LPARAM>(&op), 0);
  return ended < 0 ? static_cast<int>(ended) : result;
}
