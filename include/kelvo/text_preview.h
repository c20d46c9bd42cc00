// The text preview: a generated script, a report text or a table of rows shown as text in
// an editor control, where the user prints it, saves it to a file and, for a script, runs
// it (whole or only its selected part) against the database. The library does not run the
// dialog itself: a caller fills a PreviewRecord and calls PreviewReportFunction, which
// sends message KVO_MSG_PREVIEW with the record to the current diagram window; the host
// runs the dialog (template KVO_PREVIEW_DIALOG) modally with the record as its creation
// parameter and routes its messages to the handlers below (PreviewDlgWndProc does that
// routing for a host that wants it done).
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

#ifdef __cplusplus
struct SchemaCommands;
struct ReportRecord;
#else
typedef struct SchemaCommands SchemaCommands;
typedef struct ReportRecord ReportRecord;
#endif

// The message that asks the host to run the preview.
#define KVO_MSG_PREVIEW 1040
// The dialog and its controls.
#define KVO_PREVIEW_DIALOG 15140
#define KVO_PREVIEW_EDITOR 15141
#define KVO_PREVIEW_COUNT 15142
#define KVO_PREVIEW_LABEL 15143
#define KVO_PREVIEW_PRINT 15144
#define KVO_PREVIEW_SAVE 15145
#define KVO_PREVIEW_GENERATE 15146

// What the preview shows and how: its fields in this order, pointer-sized where they hold
// a pointer; PreviewInit zero-fills it. The first source present is shown: the text, the
// command list, the table, the report built from the report definition.
typedef struct PreviewRecord {
  const char* title;                // the caption, and the save dialog's title when that has none
  const char* label;                // the text above the editor (hidden when null)
  hstring text;                     // the preview takes it over and frees it once shown
  struct ReportRecord* report;      // the report built when nothing else is given; its format
                                    // 8 keeps the blank cells of the table below
  UdsTable* report_table;           // the rows of that report (taken over by the report)
  int16_t report_sort;              // the report's sort flag
  const char* file_pattern;         // the save dialog's pattern: ".txt" when null
  const char* save_title;           // the save dialog's title: the title when null
  int16_t generate;                 // 0 removes Generate
  int16_t hide_count;               // non-zero removes the selection count
  struct SchemaCommands* commands;  // the script shown and run (the caller's)
  int32_t filter_id;                // the save dialog's filter list: 189 when 0
  int32_t convert;                  // handed to the file writer
  UdsTable* table;                  // rows shown as a column text of all columns
  int32_t save_dots;                // non-zero: the save button reads "Save..."
  HWND owner;                       // set by PreviewReportFunction
  int32_t keep_font;  // non-zero: the editor keeps its font and an empty preview still opens
  uint8_t spare[16];
} PreviewRecord;

KVO_EXTERN_C_BEGIN
KVO_API void PreviewInit(PreviewRecord* record);
// Stores the owner in the record and asks the host to run the preview; the host's answer
// (0 when nobody ran it). A text the preview did not take over is freed all the same.
KVO_API intptr_t PreviewReportFunction(HWND owner, PreviewRecord* record);

// The handlers of the dialog's messages.
KVO_API void PreviewOnInitDialog(PreviewRecord* record, HWND dialog);
KVO_API void PreviewOnPrint(PreviewRecord* record, HWND dialog, int flag);
KVO_API void PreviewOnReport(PreviewRecord* record, HWND dialog);
KVO_API void PreviewOnGenerate(PreviewRecord* record, HWND dialog);
KVO_API void PreviewOnErrSpace(PreviewRecord* record, HWND dialog);
KVO_API void PreviewOnOk(PreviewRecord* record, HWND dialog);
// The dialog procedure that routes the messages to the handlers: WM_INITDIALOG (lParam the
// record), Print, Save, Generate, the editor's out-of-space notification, and OK and
// Cancel, which end the dialog with 1.
KVO_API INT_PTR PreviewDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVO_EXTERN_C_END
