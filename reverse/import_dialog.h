// The import status dialog (templates 1000 and 1007): the options of a script or database
// import, Start, the outcome, the details of a failed run and the stop question; its kept
// settings outlive it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "kelvo/dbms.h"
#include "kelvo/win_types.h"

// The record the dialog is opened with.
struct ImportOperation {
  HWND owner;
  uint16_t flags;
  int32_t operation;    // 4017 script import, 4021 reverse engineering, ...
  intptr_t connection;  // the connection kind or value
  int32_t dbms;
  intptr_t values[3];  // the second is the source path
  int32_t dbms2;
  int32_t dbms_version;
  int unattended;  // start at once, ask nothing
  int finish;      // OK reads "Fi&nish" and closing asks to stop
  int* result;     // receives the operation's result, when given
};

// The operation the dialog runs at Start: the opened source file (or null), the record and
// the dialog; 0 for success.
using ImportOperationFn = int (*)(FILE* source, ImportOperation* op, HWND dialog);
void ImportSetOperationFunction(ImportOperationFn fn);

// The parts of the status dialog: its caption and Start text for the operation; the option
// controls enabled or not (1008 only where the DBMS has the options); the options hidden;
// the check boxes kept; the controls after a failed run (Start relabelled as a restart);
// the outcome of a successful run, with the offer of a script's error list.
void ImportDlgSetTitles(HWND dialog);
void ImportDlgEnableOptions(HWND dialog, int operation, int enable, int32_t dbms);
void ImportDlgHideOptions(HWND dialog);
void ImportDlgSaveChecks(HWND dialog);
void ImportDlgEnableAfterRun(HWND dialog, int flags, int operation, int32_t dbms);
void ImportShowResult(HWND dialog, int operation, int32_t dbms, int flags, ImportOperation* record);

// True when the DBMS has the import options of check box 1008.
bool ImportOptionAvailable(DbmsId dbms);
// The chosen name-case option button: 1012 names as they are, 1013 upper case, 1014 lower
// case, 1018 each word capitalised.
int ImportNameCaseOption();
INT_PTR ImportStatusDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
