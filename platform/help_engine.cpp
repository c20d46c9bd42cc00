// The help engine over plain files: a request for a readable help file is taken and
// recorded; the library's automation reads the record back.
#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <string>

#include "kelvo/reset.h"
#include "kelvo/win_help.h"

namespace {

struct Request {
  std::string file;
  KvoHelpRequest view;
};
std::deque<Request> g_requests;  // a deque keeps each entry's text in place

bool readable(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  close(fd);
  return true;
}

void reset_help(void) { g_requests.clear(); }
const KvoResetRegistrar kReset(&reset_help);

}  // namespace

BOOL WinHelp(HWND, LPCSTR help_file, UINT command, ULONG_PTR data) {
  bool needs_file = command != HELP_HELPONHELP && command != HELP_QUIT;
  if (needs_file) {
    if (!help_file) return FALSE;
    std::string path = help_file;
    size_t window = path.find(" >");
    if (window == std::string::npos) window = path.find('>');
    if (window != std::string::npos) path.resize(window);
    if (path.empty() || !readable(path)) return FALSE;
  }
  g_requests.push_back(Request{help_file ? help_file : "", {}});
  Request& r = g_requests.back();
  r.view = KvoHelpRequest{r.file.c_str(), command, data};
  return TRUE;
}

int kvoAutoHelpRequestCount(void) { return static_cast<int>(g_requests.size()); }

const KvoHelpRequest* kvoAutoHelpRequestAt(int index) {
  if (index < 0 || index >= static_cast<int>(g_requests.size())) return nullptr;
  return &g_requests[static_cast<size_t>(index)].view;
}

void kvoAutoClearHelpRequests(void) { g_requests.clear(); }
