// A schema run: generated DDL or a script executed statement by statement on the model's
// database under the status dialog. SchemaGenRun fills the parameter record and sends
// message 1041 with it to the current diagram window; the host runs the status dialog
// (template KVO_STATUS_DIALOG) modally with GenerateStatusDlgWndProc and the record as its
// creation parameter, and the dialog's first paint starts the statement loop.
#pragma once

#include <stdint.h>

#include "kelvo/connect.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

#ifdef __cplusplus
struct SchemaCommands;
struct SchemaGenParam;
#else
typedef struct SchemaCommands SchemaCommands;
typedef struct SchemaGenParam SchemaGenParam;
#endif

// The status dialog and its controls.
#define KVO_STATUS_DIALOG 6100
#define KVO_STATUS_LOG 6101
#define KVO_STATUS_ICON 6102
#define KVO_STATUS_START 6103
#define KVO_STATUS_STOP_ON_ERROR 6104
#define KVO_STATUS_PRINT 6105
#define KVO_STATUS_SAVE 6106
#define KVO_STATUS_ABORT 6107
#define KVO_STATUS_PAUSE 6108
// The message that asks the host to run the status dialog.
#define KVO_MSG_SCHEMA_RUN 1041

// Run states of the record.
enum { SCHEMA_RUN_RUNNING = 0, SCHEMA_RUN_CONTINUE = 1, SCHEMA_RUN_ABORT = 2 };

// The statement loop as the generator callback receives it.
typedef int (*SchemaGenLoopFn)(hstring text, SchemaGenParam* record, SchemaCommands* commands);
// The generator of a streaming run: (context, loop, record, 0); it hands every object's
// batch to the loop and stops as soon as the loop returns 0.
typedef int (*SchemaGenGenerator)(void* context, SchemaGenLoopFn loop, SchemaGenParam* record,
                                  intptr_t zero);

// The record that carries a run to the host and into the status dialog: nineteen words
// in this order, pointer-sized where they hold a pointer; zero-filled when created.
struct SchemaGenParam {
  hstring text;       // the script of a text-mode run, owned by the run
  hstring delimiter;  // the splitter's terminator, owned by the record
  int32_t reserved8;
  int32_t word12;
  int32_t run_state;  // SCHEMA_RUN_...
  int32_t dbms;
  int32_t error_seen;
  ServerMsgCallback previous_callback;
  HWND status_window;
  int32_t failures;
  int32_t successes;
  SchemaGenGenerator generator;
  int32_t reserved48;
  void* context;
  ServerRecord* connection;
  SchemaCommands* commands;  // the caller's
  int32_t free_texts;
  int32_t rename_abort;
  int32_t reserved72;
};

KVO_EXTERN_C_BEGIN
// The library-wide stop flag: an operation clears it when it starts, its Cancel or Abort
// sets it, its loops stop when they see it set.
KVO_API uint16_t kvoGetAbortFlag(void);
KVO_API void kvoSetAbortFlag(uint16_t flag);

KVO_API SchemaGenParam* SchemaGenParamNew(void);
KVO_API void SchemaGenParamInit(SchemaGenParam* record);
KVO_API void SchemaGenParamDelete(SchemaGenParam* record);
KVO_API SchemaCommands* SchemaGenParamSetCommands(SchemaGenParam* record, SchemaCommands* commands);
KVO_API hstring SchemaGenParamSetExecString(SchemaGenParam* record, hstring text);
// 1, or 0 when no connection could be had (text and delimiter are then freed).
KVO_API int SchemaGenParamFill(SchemaGenParam* record, hstring text, hstring delimiter,
                               SchemaGenGenerator callback, void* context, SchemaCommands* commands,
                               int16_t free_texts, ServerRecord* connection, int16_t* kind_out,
                               HWND window, int32_t dbms, HWND status_window, int32_t rename_flag);
// Runs the script text (taken over), the command list or the generator on the connection
// (null: the model's, through the connect dialog when it has none). 0 when refused or
// nothing could run, 1 after a Progress file, else the host's answer to message 1041.
KVO_API uint16_t SchemaGenRun(HWND window, hstring text, hstring delimiter,
                              SchemaGenGenerator callback, void* context, SchemaCommands* commands,
                              int16_t free_texts, ServerRecord* connection);

// The generator of a streaming run of the current diagram's model: the generation driver
// hands each object's statements to the loop as they are made, and stops when the loop
// does. The context is the entity list to generate (cells holding entity records), or
// null for the whole model.
KVO_API int SchemaGenModelGenerator(void* entities, SchemaGenLoopFn loop, SchemaGenParam* record,
                                    intptr_t zero);

// What a host learns of a run as it goes: every text the status log gets, in order (the
// log control itself keeps only its last part), and each failed statement with its number
// among the statements run (from 1) and its first line. Null members are not called; a
// null observer (the start) is none.
typedef struct SchemaRunObserver {
  void (*log)(void* context, const char* text);
  void (*failed)(void* context, int number, const char* first_line);
  void* context;
} SchemaRunObserver;
KVO_API void SchemaGenSetRunObserver(const SchemaRunObserver* observer);
// The observer set now (all members null when there is none), so that a caller can chain
// one of its own in front of it and put it back.
KVO_API void SchemaGenGetRunObserver(SchemaRunObserver* out);
// The statements of the current (or last) run that held text, so far; read as one word,
// so a progress line may read it while the run goes on.
KVO_API int SchemaGenStatementsRun(void);

// The status dialog procedure and its handlers.
KVO_API INT_PTR GenerateStatusDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVO_API void SchemaGenOnInit(SchemaGenParam* record, HWND dialog);
KVO_API void SchemaGenOnStartGen(SchemaGenParam* record, HWND dialog);
KVO_API void SchemaGenOnPauseContinue(SchemaGenParam* record, HWND dialog);
// 1 when the dialog may now be closed, else 0 (the run is asked to stop).
KVO_API int SchemaGenOnAbortCancel(SchemaGenParam* record, HWND dialog);
KVO_API void SchemaGenOnErrSpace(SchemaGenParam* record, HWND dialog);
KVO_API void SchemaGenOnReport(SchemaGenParam* record, HWND dialog);
KVO_API void SchemaGenOnPrint(SchemaGenParam* record, HWND dialog);
KVO_API void SchemaGenOnDestroy(SchemaGenParam* record, HWND dialog);
// Appends text to the log control, dropping the oldest text (all but the first character)
// when the log would pass its limit.
KVO_API void KelvoAppendText(HWND dialog, int control_id, const char* text);
// The statement loop: 1 unless the run was stopped.
KVO_API int SchemaGenExecLoop(hstring text, SchemaGenParam* record, SchemaCommands* commands);
KVO_EXTERN_C_END
