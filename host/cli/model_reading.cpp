/*
 * Checks that an argument names a regular file, then loads it and turns the boxes the library
 * raised into one error line. The path resolved by model_file_argument goes to read_model_file,
 * which opens it while a ReaderMessages object is alive to receive the boxes through collect. The
 * joined reason is printed only when the open fails.
 */
#include "model_reading.h"

#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli_output.h"
#include "kelvo/automation.h"
#include "kelvo/persist.h"
#include "kelvo/win_msgbox.h"
#include "progress.h"

namespace kvo_cli {

namespace {

int collect(HWND, LPCSTR text, LPCSTR, UINT style, void* context) {
  static_cast<ReaderMessages*>(context)->add(text);
  return (style & 0xF) == MB_YESNO ? IDNO : 0;
}

}  // namespace

bool model_file_argument(const char* arg, std::string* full_path) {
  if (!arg || !*arg) {
    message("no model file named (an empty argument)");
    return false;
  }
  std::string head = std::string("cannot read the model file ") + arg + ": ";
  struct stat info;
  if (stat(arg, &info) != 0) {
    // ENOTDIR arises when a part of the path before the last is a file, as in a.KV1/b, so it also
    // counts as a missing file.
    if (errno == ENOENT || errno == ENOTDIR)
      message(head + "no such file (check its name)");
    else
      message(head + std::strerror(errno));
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    message(head + "it is a directory, not a model file");
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    message(head + "it is not a regular file");
    return false;
  }
  char resolved[PATH_MAX];
  if (!realpath(arg, resolved)) {
    message(head + std::strerror(errno));
    return false;
  }
  *full_path = resolved;
  return true;
}

// The handler keeps this pointer, so the object must stay where it was built. Its destructor
// clears the handler, so do not nest two of them.
ReaderMessages::ReaderMessages() { kvoAutoOnMessageBox(&collect, this); }

ReaderMessages::~ReaderMessages() { kvoAutoOnMessageBox(nullptr, nullptr); }

// Each line of the box trimmed of blanks and stars, the lines joined by "; ".
void ReaderMessages::add(const char* text) {
  texts_.push_back(without_cr(text));
  std::string line;
  auto flush = [&] {
    size_t begin = line.find_first_not_of(" \t*");
    size_t end = line.find_last_not_of(" \t*");
    // Lines of nothing but blanks and stars are dropped: "** Bad file **\r\n\r\nOffset 12" becomes
    // "Bad file; Offset 12".
    if (begin != std::string::npos) {
      if (!reason_.empty()) reason_ += "; ";
      reason_ += line.substr(begin, end - begin + 1);
    }
    line.clear();
  };
  for (const char* p = text; p && *p; ++p) {
    if (*p == '\n' || *p == '\r')
      flush();
    else
      line += *p;
  }
  // The last line may have no line break after it.
  flush();
}

std::string ReaderMessages::reason() const { return reason_; }

void report_unreadable_model(const char* shown_name, const std::string& reason) {
  message(std::string("cannot read the model file ") + shown_name + ": " +
          (reason.empty() ? "not a model file, or a version this program does not read" : reason));
}

bool read_model_file(HWND window, const std::string& full_path, const char* shown_name) {
  struct stat info;
  bool big = stat(full_path.c_str(), &info) == 0 && info.st_size > kLongModelFileBytes;
  std::string reason;
  int read;
  {
    Progress progress(std::string("reading the model file ") + shown_name, nullptr, 0, big);
    ReaderMessages messages;
    read = kvoOpenFile(window, full_path.c_str(), 0, 1, 1);
    // Copied out before the block ends, which removes the handler and ends the progress before the
    // error is printed.
    reason = messages.reason();
  }
  if (read) return true;
  report_unreadable_model(shown_name, reason);
  return false;
}

}  // namespace kvo_cli
