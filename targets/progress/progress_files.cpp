// Reading the procedure files of Progress definitions, confined to the definition file's
// folder.
#include "targets/progress/progress_files.h"

#include <cstdio>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/win_msgbox.h"

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// 1 to go on without the file, 0 to stop.
int tell_unreadable(HWND owner, int message, const char* name, int ask) {
  // With nobody to ask, the answer is to go on. Only Cancel gives 0; any other result of the
  // message box counts as OK.
  if (!ask) return 1;
  std::string text = res_string(message) ? res_string(message) : "";
  text += name;
  return MessageBox(owner, text.c_str(), "Torvane Kelvo", MB_OKCANCEL | MB_ICONINFORMATION) ==
                 IDCANCEL
             ? 0
             : 1;
}

}  // namespace

// Refuses a leading separator, a drive letter and any part that is exactly "..": "sub/../x.p" is
// refused, while "a..b/x.p" passes.
bool ProgFileNameStaysInFolder(const char* name) {
  if (!name || !*name || is_separator(name[0])) return false;
  if (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':')
    return false;
  std::string part;
  for (const char* p = name;; ++p) {
    // The closing NUL is handled like a separator, so the last part is checked too before the loop
    // ends.
    if (!*p || is_separator(*p)) {
      if (part == "..") return false;
      part.clear();
      if (!*p) break;
      continue;
    }
    part += *p;
  }
  return true;
}

hstring ProgReadProcFile(HWND owner, const char* folder, const char* name, int* go_on, int ask) {
  // Set first, so that a null name returns null without stopping the run.
  if (go_on) *go_on = 1;
  if (!name) return nullptr;
  FILE* file = nullptr;
  if (ProgFileNameStaysInFolder(name)) {
    std::string path = folder && *folder ? std::string(folder) + "/" + name : name;
    for (char& c : path)
      if (c == '\\') c = '/';
    file = std::fopen(path.c_str(), "rb");
  }
  long length = -1;
  if (file && std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  // A refused name arrives here with a null file and gets the same message as a file that cannot
  // be opened or measured.
  if (!file || length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    if (file) std::fclose(file);
    int answer = tell_unreadable(owner, 4302, name, ask);
    if (go_on) *go_on = answer;
    return nullptr;
  }
  auto* text = static_cast<char*>(mem_alloc_unfilled(static_cast<size_t>(length) + 1));
  if (!text) {
    std::fclose(file);
    int answer = tell_unreadable(owner, 4322, name, ask);
    if (go_on) *go_on = answer;
    return nullptr;
  }
  size_t read = std::fread(text, 1, static_cast<size_t>(length), file);
  std::fclose(file);
  // Ends the text at the bytes actually read, which may be fewer than the measured length.
  text[read] = '\0';
  return text;
}

hstring ProgFileBaseName(const char* path) {
  std::string name = path ? path : "";
  size_t cut = name.find_last_of("/\\");
  if (cut != std::string::npos) name.erase(0, cut + 1);
  // Only the last extension goes, and a leading dot is kept: "trig/cust.v1.p" gives "cust.v1" and
  // ".p" stays ".p".
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return kvostr_dup(name.c_str());
}
