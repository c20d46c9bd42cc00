// The status dialog of a schema run and its statement loop. The host runs the dialog
// modally with the run's record; its first paint starts the loop, which takes each
// statement from the command list or cuts it from the script, logs it, executes it,
// counts successes and failures, waits for Continue or Abort after a failure when asked,
// and skips the statements that would destroy data after a failed copy. The loop keeps
// the dialog alive by pumping the message queue itself, so Pause, Continue and Abort run
// nested inside it and act through the run state and the abort flag.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "companions/resources/resources.h"
#include "connect/connection.h"
#include "connect/server.h"
#include "exchange/reports.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/connect_services.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "render/printer_dc.h"
#include "reverse/sync.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"
#include "schemagen/schema_run.h"
#include "state/current_window.h"
#include "targets/schema_run_targets.h"

namespace {

enum : int {
  kMsgFinished = 61,
  kMsgNothingRan = 73,
  kMsgFilter = 59,
  kMsgSummaryOk = 2812,
  kWordSeveral = 2813,
  kWordOne = 2814,
  kMsgSummaryFailed = 2815,
  kCaptionClose = 2816,
  kMsgFailed = 2817,
  kMsgSucceeded = 2818,
  kCaptionContinue = 2819,
  kCaptionCancel = 2820,
  kCaptionPause = 2821,
  kSaveTitle = 2822,
  kMsgAborted = 2823,
  kMsgSkipped = 3140,
};
enum : int32_t { kRepositoryCase = 51 };
enum : int { kLogControlLimit = 65400, kFirstLogLimit = 30000, kTrimStep = 1000 };

SchemaGenParam* g_current = nullptr;
bool g_first_paint = false;
bool g_paused = false;
bool g_err_space = false;
int g_log_limit = kFirstLogLimit;
uint16_t g_abort = 0;
SchemaRunObserver g_observer{};
int g_statement_number = 0;  // the statements of the run that held text, so far

void reset_state() {
  g_observer = SchemaRunObserver{};
  g_statement_number = 0;
  g_current = nullptr;
  g_first_paint = g_paused = g_err_space = false;
  g_log_limit = kFirstLogLimit;
  g_abort = 0;
}
const KvoResetRegistrar kReset(&reset_state);

const char* text_of(int id) {
  const char* t = res_string(id);
  return t ? t : "";
}

void log_text(SchemaGenParam* r, const char* text) {
  if (r && text && g_observer.log) g_observer.log(g_observer.context, text);
  if (r && r->status_window && text) KelvoAppendText(r->status_window, KVO_STATUS_LOG, text);
}

// The first line of a statement that holds text, without its line break.
std::string first_line(const char* statement) {
  const char* p = statement;
  while (p && *p) {
    const char* end = p + std::strcspn(p, "\r\n");
    const char* q = p;
    while (q < end && (*q == ' ' || *q == '\t')) ++q;
    if (q < end) return std::string(p, end);
    p = *end == '\r' && end[1] == '\n' ? end + 2 : (*end ? end + 1 : end);
  }
  return std::string();
}

void set_icon(SchemaGenParam* r, LPCSTR icon) {
  if (!r || !r->status_window) return;
  SendDlgItemMessage(r->status_window, KVO_STATUS_ICON, STM_SETICON,
                     reinterpret_cast<WPARAM>(LoadIcon(nullptr, icon)), 0);
}

// Dispatches messages (dialog keys through the dialog) while the condition holds. False
// when nothing can arrive any more (the user has gone) or the program is quitting.
bool pump_while(HWND dialog, const std::function<bool()>& condition) {
  while (condition()) {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      if (!dialog || !IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      continue;
    }
    if (!WaitMessage()) return false;
  }
  return true;
}

bool is_white(char c) {
  return c == '\n' || c == ' ' || c == '\r' || c == '\t' || c == '\b' || c == '\a' || c == '\f' ||
         c == '\v';
}

// Where the statements of a run come from: the script text, or the command list with the
// current command's text being cut.
struct StatementSource {
  SchemaGenParam* record;
  SchemaCommands* list;
  int index = 0;
  SchemaCommand* command = nullptr;
  hstring source = nullptr;  // the script, or a copy of the current command's text
  bool whole = false;        // the current command runs as one statement
  int32_t dbms = 0;

  hstring cut() {
    if (!source) return nullptr;
    return serverScriptNextStatement(source, record->delimiter, dbms);
  }

  // The first statement of the current command.
  hstring start_command() {
    mem_free(source);
    source = nullptr;
    // Under the CASE repository every command is one statement: it runs whole, so that no
    // text after a first terminator is dropped.
    whole = !SchemaCommandIsSplittable(command, static_cast<DbmsId>(dbms)) ||
            KelvoGetRepos(kvo_current_window()) == kRepositoryCase;
    if (whole) return kvostr_dup(command->text);
    source = kvostr_dup(command->text);
    return cut();
  }

  void finish_command() {
    if (command && record->free_texts) {
      mem_free(command->text);
      command->text = nullptr;
    }
    mem_free(source);
    source = nullptr;
    command = nullptr;
  }

  // The next command that runs: remarks go to the log, separators and commands without
  // text are passed over; after a failed copy the commands that follow it (type 46) are
  // logged as skipped. Null at the end of the list.
  SchemaCommand* next_command(bool skip_after_copy) {
    while (index < list->count) {
      auto* c = static_cast<SchemaCommand*>(HandleListGetCell(list, index++));
      if (c->type == SCT_SCRIPT_REMARK) {
        if (c->text) log_text(record, c->text);
        continue;
      }
      if (c->type == SCT_SEPARATOR || !c->text) continue;
      if (skip_after_copy && c->type == SCT_SCRIPT_AFTER_INSERT) {
        log_text(record, text_of(kMsgSkipped));
        log_text(record, c->text);
        log_text(record, "\r\n");
        if (record->free_texts) {
          mem_free(c->text);
          c->text = nullptr;
        }
        continue;
      }
      return c;
    }
    return nullptr;
  }

  // The next statement after one has run (or was blank).
  hstring next(bool failed_copy) {
    hstring statement = nullptr;
    if (!(KelvoGetRepos(kvo_current_window()) == kRepositoryCase || whole)) {
      statement = cut();
      if (statement && failed_copy) {
        hstring trimmed = kvostr_dup(statement);
        SchemaGenTrimStatement(trimmed);
        bool drop = SchemaTextIsDropTable(trimmed, static_cast<DbmsId>(dbms));
        mem_free(trimmed);
        if (drop) {
          log_text(record, text_of(kMsgSkipped));
          log_text(record, statement);
          log_text(record, "\r\n");
          mem_free(statement);
          statement = cut();
        }
      }
    }
    if (statement || !list) return statement;
    return from_next_command(failed_copy);
  }

  // The first statement of the next command that has one; a command whose text holds only
  // white space runs nothing and the one after it is taken.
  hstring from_next_command(bool failed_copy) {
    for (;;) {
      finish_command();
      command = next_command(failed_copy);
      if (!command) return nullptr;
      if (hstring statement = start_command()) return statement;
    }
  }
};

}  // namespace

uint16_t kvoGetAbortFlag(void) { return g_abort; }
void kvoSetAbortFlag(uint16_t flag) { g_abort = flag; }
SchemaGenParam* SchemaGenCurrentRecord(void) { return g_current; }
void SchemaGenSetCurrentRecord(SchemaGenParam* record) { g_current = record; }

void SchemaGenTrimStatement(char* text) {
  if (!text) return;
  char* p = text;
  for (;;) {
    while (*p && is_white(*p)) ++p;
    if (p[0] != '/' || p[1] != '*') break;
    char* end = std::strstr(p + 2, "*/");
    if (!end) break;
    p = end + 2;
  }
  if (p != text) std::memmove(text, p, std::strlen(p) + 1);
}

void SchemaGenFlattenStatement(char* text) {
  if (!text) return;
  bool copying = true, in_double = false, in_single = false;
  char* out = text;
  const char* p = text;
  for (; *p; ++p) {
    char c = *p;
    if (c == '\r') {
      copying = false;
    } else if (c == '\n') {
      *out++ = ' ';
      copying = true;
      in_double = in_single = false;
      while (p[1] == ' ' || p[1] == '\t') ++p;
    } else if (c == '"' || c == '\'') {
      if (c == '"') in_double = !in_double;
      if (c == '\'') in_single = !in_single;
      if (copying) *out++ = c;
    } else if (c == '-' && p[1] == '-' && !in_double && !in_single) {
      copying = false;
    } else if (copying) {
      *out++ = c;
    }
  }
  *out = '\0';
}

void SchemaGenServerMessage(ServerRecord* connection, const char* text, intptr_t, intptr_t) {
  auto* r = static_cast<SchemaGenParam*>(serverGetSchemaGenParam(connection));
  if (!r || !text) return;
  log_text(r, "\r\n");
  log_text(r, text);
}

int SchemaGenStatementsRun(void) { return __atomic_load_n(&g_statement_number, __ATOMIC_RELAXED); }

void SchemaGenSetRunObserver(const SchemaRunObserver* observer) {
  g_observer = observer ? *observer : SchemaRunObserver{};
}

void SchemaGenGetRunObserver(SchemaRunObserver* out) {
  if (out) *out = g_observer;
}

void KelvoAppendText(HWND dialog, int control_id, const char* text) {
  HWND edit = GetDlgItem(dialog, control_id);
  if (!edit || !text) return;
  auto length = [&] {
    return static_cast<long>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0) & 0xFFFF);
  };
  long before = length();
  // An out-of-space report lowers the limit and the append is tried once more per report.
  for (int attempt = 0; attempt < 8; ++attempt) {
    long n = static_cast<long>(std::strlen(text));
    long current = length();
    if (n + current > g_log_limit) {
      SendMessage(edit, WM_SETREDRAW, FALSE, 0);
      long end = n + current - g_log_limit + kTrimStep;
      if (end > current) end = current;
      if (end > 1) {
        SendMessage(edit, EM_SETSEL, 1, end);
        SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
      }
      SendMessage(edit, WM_SETREDRAW, TRUE, 0);
      current = length();
    }
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(current), -1);
    g_err_space = false;
    SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
    if (!g_err_space) return;
    g_err_space = false;
    if (before < g_log_limit)
      g_log_limit = static_cast<int>(before > long{kTrimStep} ? before : long{kTrimStep});
  }
}

int SchemaGenExecLoop(hstring text, SchemaGenParam* r, SchemaCommands* list) {
  if (!r) {
    mem_free(text);
    return 0;
  }
  g_paused = false;
  StatementSource from{r, list};
  from.dbms = r->dbms;
  hstring statement = nullptr;
  if (list) {
    statement = from.from_next_command(false);
  } else {
    from.source = text;
    statement = from.cut();
  }
  HWND dialog = r->status_window;
  DbmsId dbms = static_cast<DbmsId>(r->dbms);
  while (!g_abort && statement) {
    KelvoYieldProc();
    if (g_abort) {
      mem_free(statement);
      break;
    }
    // A blank statement runs nothing and is not logged; the ones after it still run.
    if (kvostr_is_blank(statement)) {
      mem_free(statement);
      statement = from.next(false);
      continue;
    }
    log_text(r, statement);
    log_text(r, "\r\n");
    int number = __atomic_add_fetch(&g_statement_number, 1, __ATOMIC_RELAXED);
    std::string first = g_observer.failed ? first_line(statement) : std::string();
    SchemaGenTrimStatement(statement);
    if (ScriptStatementIsBlock() && (dbms == DBMS_ORACLE || dbms == DBMS_INFORMIX))
      statement = kvostr_replace_all(statement, "\n", "\r\n", 0, 0);
    else if (dbms == DBMS_RDB && SchemaGenOptionOn(SGO_RDB_ONE_LINE))
      SchemaGenFlattenStatement(statement);
    uint32_t type = from.command
                        ? from.command->type
                        : (SchemaTextIsInsert(statement, dbms) ? uint32_t{SCT_SCRIPT_INSERT} : 0u);
    bool ok = SchemaCommandExecute(from.command, r->connection, statement, dbms) == 1;
    statement = nullptr;
    if (ok) {
      log_text(r, text_of(kMsgSucceeded));
      ++r->successes;
    } else {
      log_text(r, text_of(kMsgFailed));
      if (g_observer.failed) g_observer.failed(g_observer.context, number, first.c_str());
      ++r->failures;
      r->error_seen = 1;
      set_icon(r, IDI_HAND);
      r->run_state = SCHEMA_RUN_RUNNING;
      g_abort = 1;
      if (dialog && IsDlgButtonChecked(dialog, KVO_STATUS_STOP_ON_ERROR) == BST_CHECKED) {
        SetDlgItemText(dialog, KVO_STATUS_PAUSE, text_of(kCaptionContinue));
        g_paused = true;
        if (!pump_while(dialog, [&] { return r->run_state == SCHEMA_RUN_RUNNING; }))
          SchemaGenOnAbortCancel(r, dialog);  // nobody can answer any more: stop the run
        if (r->run_state == SCHEMA_RUN_ABORT) break;
      }
      g_abort = 0;
      set_icon(r, IDI_ASTERISK);
    }
    ScriptStatementSetBlock(0);
    ScriptProcedureClear();
    statement = from.next(!ok && type == SCT_SCRIPT_INSERT);
  }
  mem_free(statement);
  if (from.list)
    from.finish_command();
  else
    mem_free(from.source);
  KelvoYieldProc();
  return g_abort ? 0 : 1;
}

namespace {

void summary(HWND dialog, SchemaGenParam* r) {
  if (KelvoGetRepos(kvo_current_window()) == kRepositoryCase) CaseFinishRun(r);
  if (r->successes || r->failures) {
    if (r->run_state != SCHEMA_RUN_ABORT) log_text(r, text_of(kMsgFinished));
    const char* word = text_of(r->failures >= 2 ? kWordSeveral : kWordOne);
    char line[512];
    if (r->successes) {
      std::snprintf(line, sizeof line, text_of(kMsgSummaryOk), static_cast<int>(r->successes),
                    word);
      log_text(r, line);
    }
    if (r->failures) {
      std::snprintf(line, sizeof line, text_of(kMsgSummaryFailed), static_cast<int>(r->failures),
                    word);
      log_text(r, line);
    }
  } else {
    log_text(r, text_of(kMsgNothingRan));
  }
  log_text(r, "\r\n");
  if (r->rename_abort) {
    char caption[11] = {};
    std::snprintf(caption, sizeof caption, "%.10s", text_of(kCaptionClose));
    SetDlgItemText(dialog, KVO_STATUS_ABORT, caption);
  }
  EnableWindow(GetDlgItem(dialog, KVO_STATUS_PAUSE), FALSE);
}

void detach(SchemaGenParam* r) {
  if (!r) return;
  mem_free(r->delimiter);
  r->delimiter = nullptr;
  if (r->connection) {
    serverSetMsgCallback(r->connection, r->previous_callback);
    serverSetSchemaGenParam(r->connection, nullptr);
  }
}

}  // namespace

void SchemaGenOnInit(SchemaGenParam* r, HWND dialog) {
  if (!r) {
    EndDialog(dialog, 0);
    return;
  }
  serverSetMsgWindow(dialog);
  r->status_window = dialog;
  CheckDlgButton(dialog, KVO_STATUS_STOP_ON_ERROR, BST_CHECKED);
}

void SchemaGenOnStartGen(SchemaGenParam* r, HWND dialog) {
  if (!r) return;
  // A streaming run hands its statements over in many loops; they are numbered through.
  g_statement_number = 0;
  SendDlgItemMessage(dialog, KVO_STATUS_LOG, EM_LIMITTEXT, kLogControlLimit, 0);
  if (r->commands) {
    SchemaGenExecLoop(nullptr, r, r->commands);
  } else if (r->generator) {
    r->generator(r->context, &SchemaGenExecLoop, r, 0);
  } else {
    hstring text = r->text;
    r->text = nullptr;
    SchemaGenExecLoop(text, r, nullptr);
  }
  summary(dialog, r);
  g_abort = 1;
  r->run_state = SCHEMA_RUN_CONTINUE;
}

void SchemaGenOnPauseContinue(SchemaGenParam* r, HWND dialog) {
  if (g_paused) {
    SetDlgItemText(dialog, KVO_STATUS_PAUSE, text_of(kCaptionPause));
    g_paused = false;
    if (r) r->run_state = SCHEMA_RUN_CONTINUE;
    return;
  }
  SetDlgItemText(dialog, KVO_STATUS_PAUSE, text_of(kCaptionContinue));
  g_paused = true;
  if (!pump_while(dialog, [] { return g_paused && !g_abort; }) && g_paused)
    SchemaGenOnAbortCancel(r, dialog);  // nobody can press Continue any more
}

int SchemaGenOnAbortCancel(SchemaGenParam* r, HWND dialog) {
  int32_t state = r ? r->run_state : SCHEMA_RUN_CONTINUE;
  if (!g_abort || state == SCHEMA_RUN_RUNNING) {
    log_text(r, text_of(kMsgAborted));
    g_abort = 1;
    if (r) r->run_state = SCHEMA_RUN_ABORT;
    return 0;
  }
  if (state == SCHEMA_RUN_CONTINUE) g_abort = 0;
  serverSetMsgWindow(GetParent(dialog));
  return 1;
}

void SchemaGenOnErrSpace(SchemaGenParam*, HWND) { g_err_space = true; }

void SchemaGenOnReport(SchemaGenParam*, HWND dialog) {
  ReportFromEditToFile(dialog, KVO_STATUS_LOG, ".kve", text_of(kSaveTitle), kMsgFilter, 0);
}

void SchemaGenOnPrint(SchemaGenParam*, HWND dialog) {
  PrintReportStr(GetDlgItem(dialog, KVO_STATUS_LOG), nullptr, dialog, nullptr);
}

void SchemaGenOnDestroy(SchemaGenParam* r, HWND) { detach(r); }

INT_PTR GenerateStatusDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* r = reinterpret_cast<SchemaGenParam*>(lparam);
      g_current = r;
      if (!r) {
        EndDialog(dialog, 0);
        return 1;
      }
      serverSetMsgWindow(dialog);
      g_abort = 0;
      r->run_state = SCHEMA_RUN_RUNNING;
      r->word12 = 0;
      r->error_seen = 0;
      SetDlgItemText(dialog, IDCANCEL, text_of(kCaptionCancel));
      ServerMsgCallback old = serverSetMsgCallback(r->connection, &SchemaGenServerMessage);
      if (old != &SchemaGenServerMessage) r->previous_callback = old;
      serverSetSchemaGenParam(r->connection, r);
      r->status_window = dialog;
      g_first_paint = true;
      CheckDlgButton(dialog, KVO_STATUS_STOP_ON_ERROR, BST_CHECKED);
      return 0;
    }
    case WM_PAINT:
      if (g_first_paint) {
        g_first_paint = false;
        PostMessage(dialog, WM_COMMAND, KVO_STATUS_START, 0);
      }
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case KVO_STATUS_LOG:
          if (HIWORD(wparam) == EN_ERRSPACE) SchemaGenOnErrSpace(g_current, dialog);
          return 1;
        case KVO_STATUS_START:
          SchemaGenOnStartGen(g_current, dialog);
          return 1;
        case KVO_STATUS_PRINT:
          SchemaGenOnPrint(g_current, dialog);
          return 1;
        case KVO_STATUS_SAVE:
          SchemaGenOnReport(g_current, dialog);
          return 1;
        case KVO_STATUS_ABORT:
          SchemaGenOnAbortCancel(g_current, dialog);
          return 1;
        case KVO_STATUS_PAUSE:
          SchemaGenOnPauseContinue(g_current, dialog);
          return 1;
        default:
          return 0;
      }
    case WM_DESTROY:
      if (g_current) {
        detach(g_current);
        g_current = nullptr;  // the record lives only as long as the dialog
      }
      return 0;
    default:
      return 0;
  }
}
