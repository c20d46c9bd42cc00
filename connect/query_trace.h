// Query tracing: library-wide, switched by ToggleShowDBQuery. Statements that any
// connection parses go to "kvoquery.txt" with time stamps around parse and execution, or
// to a message box before they are parsed.
#pragma once

#include <cstdio>

enum : int { kTraceToFile = 101, kTraceToScreen = 102, kTraceNone = 2 };
enum : int { kTraceChoiceTemplate = 15020 };

extern int QueryTraceOn;
extern int QueryTraceMode;
extern FILE* QueryTraceFile;

// Writes the label and the local time in asctime form while the trace file is open.
void QueryTraceStamp(const char* label);
// Before a parse: the statement to the file (then "before command parse - "), or to the
// screen.
void QueryTraceBeforeParse(const char* text);
// Opens the trace file in the current directory: owner-only, never through a symbolic
// link; null when it cannot be opened.
FILE* QueryTraceOpenFile(void);
