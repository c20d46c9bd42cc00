// What the kelvo commands print of the library's messages.
#pragma once

#include <string>

#include "kelvo/win_types.h"

namespace kvo_cli {

// The text without its carriage returns, for a terminal.
std::string without_cr(const char* text);

// A message box the library shows while a command runs, answered by printing its text to
// standard error (the box's default answer is taken).
int report_box(HWND, LPCSTR text, LPCSTR, UINT, void*);

}  // namespace kvo_cli
