// Reading a KVX text file for the commands that take one: the question about a file of
// another version is printed and answered by the command's --yes.
#pragma once

#include <string>

#include "kelvo/win_types.h"

namespace kvo_cli {

// Reads the text file into window (a window holding a new, empty model). A file of another
// version is read when yes is set and refused otherwise; the question goes to stderr either
// way. False with the reason in *why.
bool open_dict_text(HWND window, const std::string& path, bool yes, std::string* why);

}  // namespace kvo_cli
