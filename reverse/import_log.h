// The import log and the inference options of the import dialog, as the passes that run
// after an import use them; the log of a script import (its last three source lines), the
// progress texts of the status window, the list of script errors with its prompt, the
// offer to view the source and the end of a script or model-file run.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/win_types.h"

// Hands a line to slot 98 of the host's model-building table (the import log).
void sql_import_api98(const char* text);

// ---- The source line counter and the parser mode ----
// The number of the source line being read; counting a line feed also marks a new line
// for the log.
int32_t ImportSourceLine();
void ImportCountSourceLine();
void ImportSetSourceLine(int32_t line);
// The DDL parser's mode: 3 while a catalogue fragment is parsed (no log, no questions).
int ImportParserMode();
void ImportSetParserMode(int mode);

// ---- The log ----
// One log line per source line: kinds 1 to 4 plain, others prefixed "%5ld\t" with the line
// number and shown in the progress control; show puts the text in control 1001.
void ImportLogWriteLine(const char* text, int show, int kind);
// The three kept texts joined, oldest first (the caller frees it); the log is dropped.
hstring ImportLogTake();
void ImportLogDrop();

// ---- The status window's texts ----
void ImportStatusSetText(HWND window, const char* text);
// Resource 2619 (loaded once) formatted with the text and the item number.
std::string ImportProgressFormat(const char* text, int32_t item);
// That line with the running item number, in control 1003; the number advances.
void ImportProgressShow(HWND window, const char* text);
void ImportProgressReset();

// ---- Script errors ----
// Four columns: "Error Token" (text), "Error Line" (long), "Skipped Section" (text) and
// "Error Column" (long: where on its line the token starts, 0 when not known).
UdsTable* ImportErrorListNew();
void ImportErrorListAdd(UdsTable* list, const char* token, int32_t line, const char* skipped,
                        int32_t column = 0);
// The error list of the running script import (null when it has none); replaced by
// ImportErrorListSet, deleted by ImportErrorListSet(null).
UdsTable* ImportErrorList();
void ImportErrorListSet(UdsTable* list);
// Shows the list as a plain text report in a message box of the window.
void ImportErrorListReport(UdsTable* list, HWND window);
// Dialog 22040 with the text: 1 or 2 for its two answers, 0 for Cancel.
int ImportChoiceDlgRun(HWND owner, const char* text);

// ---- The end of a run ----
// Offers to show the source file in the text editor, started with the path as one
// argument of its own; 1 when it started.
int ImportOfferLogView(HWND dialog, int operation, const char* source_path);
// Marks the diagram's state when a run begins: whether it held entities.
void ImportRunBegins(HWND window);
// The end of a script or model-file run: the last progress items, or after a stop what the
// run made is taken back (a diagram empty when the run began is reset to an empty model).
void ImportFinish();
