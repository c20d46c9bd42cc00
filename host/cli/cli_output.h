// What the kelvo commands print: every message starts with "kelvo COMMAND: ", one policy
// of exit codes for every command, the library's message boxes and the nearest names of
// an unknown one.
#pragma once

#include <string>
#include <vector>

#include "kelvo/win_types.h"

namespace kvo_cli {

// The exit codes of every command.
enum Exit : int {
  kExitDone = 0,    // the job was done (compare and check: nothing found)
  kExitFailed = 1,  // the job failed, found what it looks for, was refused, or an input
                    // file or connection could not be read
  kExitUsage = 2,   // bad or unknown arguments, targets, options, tables or names
};

// The command running (its messages' prefix); "kelvo" alone before one is chosen.
void set_command(const char* name);
const char* command();

// "kelvo COMMAND: text" on standard error (a progress line is cleared first).
void message(const std::string& text);
// The message, then kExitFailed.
int failure(const std::string& text);
// The message, the command's usage line and where its help is; kExitUsage.
int usage_error(const std::string& text);

// The text without its carriage returns, for a terminal.
std::string without_cr(const char* text);

// A message box the library shows while a command runs, answered by printing its text to
// standard error as a message of the command (the box's default answer is taken).
int report_box(HWND, LPCSTR text, LPCSTR, UINT, void*);

// Up to three of the names nearest to the text given (letter case ignored), nearest
// first: those it starts or is contained in, then those few edits away.
std::vector<std::string> nearest_names(const std::string& given,
                                       const std::vector<std::string>& names);
// " (did you mean A, B or C?)" for those names, or "" when there are none.
std::string did_you_mean(const std::vector<std::string>& names);

}  // namespace kvo_cli
