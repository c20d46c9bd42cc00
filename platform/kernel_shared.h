// What the kernel services share inside the platform layer: the last-error word, text
// comparison by the Windows rules, and the mapping of Windows-style paths and profile
// names onto this file system.
#pragma once

#include <string>

#include "kelvo/win_kernel.h"

namespace kernel {

// Sets the calling thread's last-error word.
void set_error(DWORD code);
// Sets the last-error word from an errno value.
void set_error_from_errno(int err);

// True when c starts a double-byte character in the interface's code page.
bool is_lead_byte(unsigned char c);
// The lower-case form of a single-byte character (ASCII, and code page 1252 letters
// when the interface is single-byte).
unsigned char fold_case(unsigned char c);
// Equality ignoring case, aware of double-byte characters.
bool text_iequal(const char* a, const char* b);
bool text_iequal(const std::string& a, const std::string& b);
// Windows word-sort order: <0, 0 or >0.
int text_compare(const char* a, const char* b, bool ignore_case);

// The settings folder, without a trailing "/"; empty when no home can be found.
std::string settings_folder();
// Turns a path as the library passes it ("\" or "/" separators, an optional drive
// letter) into a path of this file system. When an existing file or folder matches a
// component only when case is ignored, that spelling is used.
std::string map_path(const char* path);
// The file of a profile: a name without a folder lives in the settings folder; null is
// WIN.INI.
std::string profile_path(const char* name);
// Creates folder and its missing parents (mode 0700). True when it exists afterwards.
bool make_folders(const std::string& folder);
// Replaces path with data through a temporary file in the same folder, renamed over the
// old file (whose permission bits are kept). The old file is untouched on failure.
bool replace_file(const std::string& path, const std::string& data);

// Closes a handle from kvoStartProgram; false when h is not one.
bool close_process(HANDLE h);

}  // namespace kernel
