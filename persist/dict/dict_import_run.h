// The import operation runner: a dictionary read (from the KVX text file or a database
// dictionary), a data-source import and the other imports run as one operation under the
// import status dialog, which starts the operation, shows its progress and lets the user
// stop it. A run whose model build did not complete gives the window back the target DBMS
// it had.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "kelvo/dbms.h"
#include "kelvo/win_types.h"
#include "reverse/import_dialog.h"

struct ImportParams;
// An operation: the opened source (or null), the block, the status dialog (null when the
// operation runs without it); 0 for success.
using ImportCallback = int32_t (*)(FILE* stream, ImportParams* params, HWND status);

// The block the status dialog and the operation get: the dialog's own record (owner = the
// diagram window, flags = the save mode, connection = arg, values = arg2, the import path,
// arg3) and what the operations read beside it.
struct ImportParams : ImportOperation {
  uint32_t context = 0;
  DbmsId saved_dbms = DbmsId{};
  ImportCallback callback = nullptr;
  std::string* why = nullptr;  // where an operation puts the reason of a failure
  void* data = nullptr;        // operation-specific
};

enum : uint16_t {
  kImportKvxText = 4013,
  kImportScript = 4017,
  kImportModelText = 4019,
  kImportDictionary = 4020,
  kImportDatabaseOptions = 4021,
  kImportDataSource = 4023,
};

// Runs the operation under the status dialog (withDialog) or directly: the dialog's end
// code (1 finished, 2 cancelled or failed), or 1 when it ran without the dialog.
uint32_t ImportOperationRun(HWND window, uint16_t save_mode, uint16_t operation, uint32_t arg,
                            DbmsId dbms, uint32_t arg2, uint32_t context, uint32_t arg3,
                            ImportCallback callback, int with_dialog, int32_t dbms_version,
                            int auto_start, int finish_mode, std::string* why = nullptr,
                            void* data = nullptr);
// The runner with the window's target DBMS and version, under the dialog.
uint32_t DictRunImport(HWND window, uint16_t operation, uint32_t context, ImportCallback callback,
                       int auto_start, int finish_mode, std::string* why = nullptr,
                       void* data = nullptr);
// The status dialog as an options dialog (template 1007 for the database options, else
// 1000): the word the dialog left in the block's result.
uint32_t ImportOptionsDialogRun(HWND window, uint16_t save_mode, uint16_t operation, uint32_t arg,
                                DbmsId dbms, uint32_t arg2, uint32_t context, uint32_t arg3);

// The file an operation reads; false (and nothing kept) for a path longer than its buffer.
bool DictSetImportPath(const char* path);
const char* DictImportPath(void);
// The operation running, 0 when none.
uint16_t DictCurrentOperation(void);
// Set by a model build that completed during the run.
void DictSetBuildDone(void);
bool DictBuildDone(void);
// The progress window of the running read (the status dialog), null when none.
HWND DictProgressWindow(void);
// Whether the user stopped the running read; a read outside the runner is never stopped.
bool DictReadAborted(void);
// Names the table being read in the progress window.
void DictShowReading(const char* table_name);
