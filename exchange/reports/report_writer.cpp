// The report-writer hand-off: a report table written as the binary data file of the
// report-writer program, and that program started on it (or, when it runs already, told
// to open it). The file is built whole in memory and written beside the name, then
// renamed over it: a failed write leaves what stood there.
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "exchange/reports.h"
#include "exchange/reports/report_output.h"
#include "foundation/memory.h"
#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"

namespace {

// Low byte first: 512 is written as 00 02.
void put16(std::vector<unsigned char>* out, uint32_t v) {
  out->push_back(static_cast<unsigned char>(v));
  out->push_back(static_cast<unsigned char>(v >> 8));
}
// The low half goes first, so all four bytes run from lowest to highest.
void put32(std::vector<unsigned char>* out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The most that the 16-bit length before each value can state. kLongestName is the same limit for
// the one-byte length of a name.
constexpr size_t kLongestValue = 65535;
constexpr size_t kLongestName = 255;

char g_program[260] = {};
// Keeps the message about a missing program to one showing until the next reset.
bool g_missing_shown = false;
void writer_reset() {
  g_program[0] = '\0';
  g_missing_shown = false;
}
const KvoResetRegistrar kWriterReset(&writer_reset);

}  // namespace

// Lays out the file in order: a fixed header with the column and row counts, a list of column
// numbers, the column descriptions, one offset per row slot, then the row values. The result is
// empty when there is no table or a column has no name.
std::vector<unsigned char> ReportDataFileBytes(UdsTable* table) {
  std::vector<unsigned char> out;
  if (!table) return out;
  int32_t n = uds_get_ncols(table);
  int32_t r = uds_get_nslots(table);
  out.insert(out.end(), {'T', 'Q', 'S', 'D'});
  put16(&out, 512);
  put16(&out, static_cast<uint32_t>(n));
  put32(&out, static_cast<uint32_t>(r));
  out.push_back(0);
  put16(&out, static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    put16(&out, static_cast<uint32_t>(i));
    out.push_back(0);
  }
  for (int32_t i = 0; i < n; ++i) {
    const char* name = uds_get_col_name(table, i);
    if (!name) return {};
    size_t len = std::strlen(name);
    if (len > kLongestName) len = kLongestName;
    // Only the low 16 bits of the width are kept.
    put16(&out, static_cast<uint16_t>(uds_get_col_width(table, i)));
    out.push_back(9);
    out.push_back(static_cast<unsigned char>(len));
    out.insert(out.end(), name, name + len);
  }
  // The values of each occupied row, their offsets from the start of the row area.
  std::vector<unsigned char> rows;
  std::vector<uint32_t> offsets;
  for (int32_t i = 0; i < r; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (!row) continue;
    // Taken before the row's values are added, so it marks where the row starts. A row of "ab" and
    // an empty value takes 2+2+2 bytes, so the row after it starts 6 further on.
    offsets.push_back(static_cast<uint32_t>(rows.size()));
    for (int32_t c = 0; c < n; ++c) {
      hstring text = uds_col_to_string(table, c, row[c], row);
      size_t len = text ? std::strlen(text) : 0;
      // The length is cut before it is written, so that it matches the number of bytes that
      // follow.
      if (len > kLongestValue) len = kLongestValue;
      put16(&rows, static_cast<uint32_t>(len));
      if (len) rows.insert(rows.end(), text, text + len);
      mem_free(text);
    }
  }
  // The header announced r rows, so the list must have r entries. Empty slots added none, and
  // zeros fill the end: of three slots with the middle one empty, the offsets might be 0, 6, 0.
  offsets.resize(static_cast<size_t>(r), 0);
  for (uint32_t offset : offsets) put32(&out, offset);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// Returns 0 without a message when there are no bytes to write. A failed write has been reported
// by ReportWriteFile.
int ReportWriterWriteDataFileTo(UdsTable* table, const char* path) {
  if (!table || !path) return 0;
  std::vector<unsigned char> bytes = ReportDataFileBytes(table);
  if (bytes.empty()) return 0;
  return ReportWriteFile(path, bytes.data(), bytes.size());
}

// Asks for the file, offering file_name with the extension added. The chosen path replaces
// file_name, whose buffer must hold 256 bytes. Cancelling leaves it unchanged.
int ReportWriterSaveDialog(char* file_name, HWND owner) {
  if (!file_name) return 0;
  std::string filter = res_string(111) ? res_string(111) : "";
  if (!filter.empty()) {
    // The filter resource names its own separator by ending in it: "a|b|" turns into a, zero, b,
    // zero. It is copied first because the loop overwrites that last character too.
    char separator = filter.back();
    for (char& c : filter)
      if (c == separator) c = '\0';
  }
  // Windows expects the filter list to end in two zeros.
  filter.push_back('\0');
  char path[256] = {};
  std::snprintf(path, sizeof path, "%s.jxd", file_name);
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.nMaxFileTitle = 256;
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;
  ofn.lpstrDefExt = "JXD";
  if (!GetSaveFileName(&ofn)) return 0;
  std::snprintf(file_name, 256, "%s", path);
  return 1;
}

// Works on a copy of the name, so the caller's name changes only after the file has been written.
int ReportWriterWriteDataFile(UdsTable* table, HWND owner, char* file_name) {
  if (!table || !file_name) return 0;
  char chosen[256];
  std::snprintf(chosen, sizeof chosen, "%s", file_name);
  if (!ReportWriterSaveDialog(chosen, owner)) return 0;
  if (!ReportWriterWriteDataFileTo(table, chosen)) return 0;
  std::snprintf(file_name, 256, "%s", chosen);
  return 1;
}

// Looks up the program for the extension in the user's profile and keeps the value up to the first
// blank or control character, which drops any arguments after it. Returns 0 when nothing is left.
int ReportWriterGetProgram(void) {
  char value[260] = {};
  GetProfileString("Extensions", "JXD", "", value, sizeof value);
  size_t n = std::strcspn(value, "\n \r\t\b\a\f\v");
  value[n] = '\0';
  std::snprintf(g_program, sizeof g_program, "%s", value);
  return g_program[0] ? 1 : 0;
}

const char* ReportWriterProgramPath(void) { return g_program; }

// Called by EnumWindows for each top-level window. TRUE goes on to the next and FALSE stops, so
// only the first window whose title starts with the 15 characters gets the message.
BOOL ClrepExamineAllActiveWindows(HWND window, LPARAM parameter) {
  if (!parameter) return TRUE;
  char title[25] = {};
  GetWindowText(window, title, sizeof title);
  if (std::strncmp(title, "Torvane Tessaly", 15) != 0) return TRUE;
  // Windows gives every program that registers this name the same message number, which lets two
  // separate programs agree on it.
  UINT message = RegisterWindowMessage("KelvoClearFileOpen");
  if (!message) return TRUE;
  BringWindowToTop(window);
  PostMessage(window, message, 0, parameter);
  return FALSE;
}

// Looks the program up anew on each call. It returns 1 when the program was started, or when it
// was already running and the search for its window was made, whether or not one was found.
int ReportWriterLaunch(HWND owner, const char* data_file) {
  if (!data_file) return 0;
  if (!ReportWriterGetProgram()) {
    if (!g_missing_shown) {
      g_missing_shown = true;
      KelvoMessageBox(owner, res_string(134) ? res_string(134) : "", "Kelvo",
                      MB_OK | MB_ICONEXCLAMATION);
    }
    return 0;
  }
  // The program and the file as two arguments: no shell or command line reads the path.
  const char* argv[] = {g_program, data_file, nullptr};
  UINT code = kvoStartProgram(argv, SW_RESTORE, nullptr);
  if (code >= 32) return 1;
  // Here 16 is taken to mean that the program already runs, so the file is passed to its window
  // instead.
  if (code == 16) {
    // A pointer to the path would mean nothing in another process, so a global atom carries the
    // text. It travels in the high word: atom 0xC001 is sent as 0xC0010000.
    ATOM atom = GlobalAddAtom(data_file);
    if (!atom) return 0;
    EnumWindows(&ClrepExamineAllActiveWindows, static_cast<LPARAM>(atom) << 16);
    return 1;
  }
  // Codes 0, 2, 3 and 8 have messages of their own, and any other failure shares 116: code 5, for
  // example, shows 116 with 5 in place of "%d".
  int id = code == 0 ? 112 : code == 2 ? 113 : code == 3 ? 114 : code == 8 ? 115 : 116;
  std::string text = res_string(id) ? res_string(id) : "";
  size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(code));
  MessageBox(owner, text.c_str(), res_string(2975) ? res_string(2975) : "Kelvo",
             MB_OK | MB_ICONEXCLAMATION);
  return 0;
}
