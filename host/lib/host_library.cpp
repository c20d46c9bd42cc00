// The headless host's calls for programs that load it as a shared library: one host,
// started once, with the diagram windows it opened for model files.
#include "kelvo/host_library.h"

#include <algorithm>
#include <vector>

#include "host.h"
#include "kelvo/persist.h"

namespace {

kvo_host::Host* g_library_host = nullptr;
std::vector<HWND>* g_opened = nullptr;

bool opened(HWND window) {
  return g_opened && std::find(g_opened->begin(), g_opened->end(), window) != g_opened->end();
}

void forget(HWND window) {
  if (g_opened)
    g_opened->erase(std::remove(g_opened->begin(), g_opened->end(), window), g_opened->end());
}

// While a model is read or closed the library's questions are answered No: a caller that
// reads a model never has it changed on disk (a close does not save what the caller did to
// the model in memory), and every other box takes its default button.
int answer_no(HWND, LPCSTR, LPCSTR, UINT style, void*) {
  UINT buttons = style & 0xF;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : 0;
}

struct QuietAnswers {
  QuietAnswers() { kvoAutoOnMessageBox(answer_no, nullptr); }
  ~QuietAnswers() { kvoAutoOnMessageBox(nullptr, nullptr); }
};

}  // namespace

int kvoHostStart(void) {
  if (g_library_host) return 1;
  auto* host = new kvo_host::Host;
  if (!host->start()) {
    delete host;
    return 0;
  }
  g_library_host = host;
  g_opened = new std::vector<HWND>;
  return 1;
}

HWND kvoHostOpenModel(const char* path) {
  if (!g_library_host || !path || !*path) return nullptr;
  QuietAnswers quiet;
  HWND window = g_library_host->open_diagram(nullptr);
  if (!window) return nullptr;
  if (!kvoOpenFile(window, path, 0, 1, 1)) {
    g_library_host->request_close(window);
    return nullptr;
  }
  g_opened->push_back(window);
  return window;
}

int kvoHostCloseModel(HWND window) {
  if (!g_library_host || !window || !opened(window)) return 0;
  forget(window);
  QuietAnswers quiet;
  return g_library_host->request_close(window) ? 1 : 0;
}

int kvoHostShutdown(void) {
  if (!g_library_host) return 1;
  QuietAnswers quiet;
  bool clean = g_library_host->shutdown();
  delete g_library_host;
  g_library_host = nullptr;
  delete g_opened;
  g_opened = nullptr;
  return clean ? 1 : 0;
}
