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

// True when the DBMS has the import options of check box 1008.
bool ImportOptionAvailable(DbmsId dbms);
INT_PTR ImportStatusDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
