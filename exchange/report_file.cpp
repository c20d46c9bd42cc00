// A report kept in an edit control written to a file the user chooses: the save-as
// dialog with the caller's pattern, title and filter list, then the control's text through
// the script-file writer, which leaves CR LF line ends as they are and never puts a
// half-written file in place of a good one.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "exchange/reports.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "schemagen/command_list.h"

namespace {

// The filter pairs of a resource text whose pieces are separated by '|'.
std::string filter_pairs(int filter_id) {
  const char* text = res_string(filter_id);
  std::string pairs = text ? text : "";
  for (char& c : pairs)
    if (c == '|') c = '\0';
  pairs.append(2, '\0');
  return pairs;
}

}  // namespace

int ReportFromEditToFile(HWND dialog, int control_id, const char* pattern, const char* title,
                         int filter_id, int convert) {
  (void)convert;  // carriage returns are dropped by the writer either way
  std::string filter = filter_pairs(filter_id);
  char path[260] = {};
  if (pattern && *pattern == '.') std::snprintf(path, sizeof path, "*%s", pattern);
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dialog;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  ofn.lpstrDefExt = pattern && *pattern == '.' ? pattern + 1 : nullptr;
  if (!GetSaveFileName(&ofn)) return 0;
  HWND control = GetDlgItem(dialog, control_id);
  int length = control ? GetWindowTextLength(control) : 0;
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  if (control) GetWindowText(control, text.data(), length + 1);
  size_t n = std::strlen(text.data());
  while (n && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = '\0';
  if (!n) return 1;
  // The writer has shown the message naming the file when it could not be opened or
  // completed; the old file then stays as it was.
  SchemaScriptFile* file = SchemaScriptFileOpen(path);
  if (!file) return 0;
  SchemaScriptFileWrite(file, text.data());
  return SchemaScriptFileClose(file) ? 1 : 0;
}
