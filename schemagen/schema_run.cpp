// The entry of a schema run and the record that carries it: SchemaGenRun asks before a run
// that drops tables, refuses a blank script, writes a Progress data-definition file where
// no database is involved, and otherwise fills the record, connects and sends message
// 1041 with it to the current diagram window, whose host runs the status dialog.
#include "schemagen/schema_run.h"

#include <cstdio>
#include <cstring>

#include "companions/resources/resources.h"
#include "connect/connection.h"
#include "connect/server.h"
#include "dbms/dbms_sql_words.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dialogs.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "reverse/sync.h"
#include "schemagen/command_list.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"
#include "targets/schema_run_targets.h"

namespace {

enum : int { kAskDropTables = 224, kAskDropTablesRepository = 1670, kAskAgainCheck = 225 };
enum : int32_t { kRepositoryCase = 51 };

// Cleared for the rest of the library's life by Yes with "do not ask again" ticked.
bool g_ask = true;
void reset_state() { g_ask = true; }
const KvoResetRegistrar kReset(&reset_state);

bool ask_before_dropping(HWND window) {
  if (!SchemaGenOptionOn(SGO_DROP_TABLE) || !g_ask) return true;
  MsgBoxExParams box;
  KelvoMessageBoxExInit(&box);
  int id = KelvoGetRepos(kvo_current_window()) == kRepositoryCase ? kAskDropTablesRepository
                                                                  : kAskDropTables;
  box.text = res_string(id);
  box.check_text = res_string(kAskAgainCheck);
  int16_t ticked = 0;
  box.check_state = &ticked;
  box.style = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
  if (KelvoMessageBoxEx(window, &box) != IDYES) return false;
  if (ticked) g_ask = false;
  return true;
}

// The record is no longer the connection's: the callback before the run comes back, and
// what the record still owns is freed (a host that ran no dialog leaves both behind).
void release(SchemaGenParam* r) {
  if (r->connection && serverGetSchemaGenParam(r->connection) == r) {
    serverSetMsgCallback(r->connection, r->previous_callback);
    serverSetSchemaGenParam(r->connection, nullptr);
  }
  mem_free(r->delimiter);
  r->delimiter = nullptr;
  mem_free(r->text);
  r->text = nullptr;
  if (SchemaGenCurrentRecord() == r) SchemaGenSetCurrentRecord(nullptr);
}

int progress_file(HWND window, SchemaCommands* commands, void* context) {
  FILE* file = Prog4GLOpenOutputFile(window);
  // No file was opened: nothing was written, so the run did not happen.
  if (!file) return 0;
  SchemaCommands own;
  SchemaCommandsInit(&own, DBMS_PROGRESS);
  if (!commands) {
    mem_free(SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr,
                            static_cast<HandleList*>(context), nullptr, nullptr, &own, nullptr,
                            nullptr, nullptr));
    commands = &own;
  }
  Prog4GLGenerate(window, commands, file);
  std::fclose(file);
  if (commands == &own) SchemaCommandsDelete(&own);
  return 1;
}

// One object's batch of the generation driver through the loop; 0 stops the generation.
int16_t run_batch(int, void* record, SchemaCommands* batch) {
  return static_cast<int16_t>(
      SchemaGenExecLoop(nullptr, static_cast<SchemaGenParam*>(record), batch));
}

}  // namespace

int SchemaGenModelGenerator(void* entities, SchemaGenLoopFn, SchemaGenParam* record, intptr_t) {
  return SchemaGenEntityListRun(static_cast<HandleList*>(entities), &run_batch, record);
}

SchemaGenParam* SchemaGenParamNew(void) {
  return static_cast<SchemaGenParam*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(SchemaGenParam)));
}

void SchemaGenParamInit(SchemaGenParam* r) {
  if (r) std::memset(r, 0, sizeof *r);
}

void SchemaGenParamDelete(SchemaGenParam* r) {
  mem_free(r);
  SchemaGenSetCurrentRecord(nullptr);
}

SchemaCommands* SchemaGenParamSetCommands(SchemaGenParam* r, SchemaCommands* commands) {
  if (!r) return reinterpret_cast<SchemaCommands*>(r);
  r->commands = commands;
  return commands;
}

hstring SchemaGenParamSetExecString(SchemaGenParam* r, hstring text) {
  if (!r) return reinterpret_cast<hstring>(r);
  r->text = text;
  return text;
}

int SchemaGenParamFill(SchemaGenParam* r, hstring text, hstring delimiter,
                       SchemaGenGenerator callback, void* context, SchemaCommands* commands,
                       int16_t free_texts, ServerRecord* connection, int16_t* kind_out, HWND window,
                       int32_t dbms, HWND status_window, int32_t rename_flag) {
  if (!r) {
    mem_free(text);
    mem_free(delimiter);
    return 0;
  }
  int kind;
  if (connection) {
    kind = serverGetConnectKind(connection);
  } else {
    kind = dbms_server_type(static_cast<DbmsId>(dbms));
    HWND current = kvo_current_window();
    if (!KelvoGetSQLHandle(current) && !ServerSetupConnection(window ? window : current, nullptr,
                                                              dbms, nullptr, nullptr, nullptr, 0)) {
      mem_free(text);
      mem_free(delimiter);
      return 0;
    }
    connection = KelvoGetSQLHandle(current);
    if (!connection) {
      mem_free(text);
      mem_free(delimiter);
      return 0;
    }
  }
  if (kind_out) *kind_out = static_cast<int16_t>(kind);
  SchemaGenParamInit(r);
  r->commands = commands;
  r->connection = connection;
  serverSetSchemaGenParam(connection, r);
  r->dbms = serverGetDBMS(connection);
  r->text = text;
  r->generator = callback;
  r->context = context;
  if (!delimiter) {
    int lf = SchemaGenLfFlag();
    SchemaGenSetLfFlag(0);
    delimiter = SchemaAppendTerminator(kvostr_dup(""), static_cast<DbmsId>(r->dbms));
    SchemaGenSetLfFlag(lf);
  }
  r->delimiter = delimiter;
  r->free_texts = free_texts;
  r->status_window = status_window;
  r->rename_abort = rename_flag;
  r->previous_callback = serverSetMsgCallback(connection, &SchemaGenServerMessage);
  kvoSetAbortFlag(0);
  r->word12 = 0;
  r->run_state = SCHEMA_RUN_RUNNING;
  r->error_seen = 0;
  return 1;
}

uint16_t SchemaGenRun(HWND window, hstring text, hstring delimiter, SchemaGenGenerator callback,
                      void* context, SchemaCommands* commands, int16_t free_texts,
                      ServerRecord* connection) {
  auto refuse = [&] {
    mem_free(text);
    mem_free(delimiter);
    return static_cast<uint16_t>(0);
  };
  if (!ask_before_dropping(window)) return refuse();
  if (!commands && !callback && (!text || kvostr_is_blank(text))) return refuse();
  HWND current = kvo_current_window();
  DbmsId dbms = KelvoGetDBMS(current);
  if (dbms == DBMS_PROGRESS && SchemaGenOption(SGO_SQL_MODE) == 0) {
    mem_free(text);
    mem_free(delimiter);
    return static_cast<uint16_t>(progress_file(window, commands, context));
  }
  SchemaGenParam record;
  int16_t kind = 0;
  if (!SchemaGenParamFill(&record, text, delimiter, callback, context, commands, free_texts,
                          connection, &kind, window, dbms, nullptr, 1))
    return 0;
  serverSetMsgWindow(window);
  LRESULT result = SendMessage(current, KVO_MSG_SCHEMA_RUN, 0, reinterpret_cast<LPARAM>(&record));
  serverSetMsgWindow(window);
  release(&record);
  if (!connection && kind >= 1 && kind <= 4) serverDisconnectModel();
  return static_cast<uint16_t>(result);
}
