// The status dialog that a reverse engineering or a synchronisation runs under: the status
// operation record, its dialog, and the question asked when the user stops.
#pragma once

#include <cstdint>

#include "kelvo/reverse.h"

// Asks whether to stop the running operation (Yes/No); 1 for Yes. started tells the
// question whether the operation had begun reading (script and model imports).
int ImportAskAbort(HWND dialog, int operation, int started);
// Zero-fills the record.
void StatusOpClear(StatusOp* op);
// Runs the status dialog modally with the record: its first paint starts the callback,
// whose result ends it. The dialog's end code (2 without a record).
int StatusOpRun(HWND owner, StatusOp* op);
// Sets the stop flag that import_allow_abort returns (1 stopped, 0 running).
void ImportSetStopFlag(int stop);
