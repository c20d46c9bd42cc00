// The KVX text file reader over outside bytes: each input is read as a dictionary text
// file into a fresh diagram window (a question about its version answered Yes) and, when
// its tables read, built into a model, which is written as a text file again and read
// back, which must succeed; every window is freed, so that nothing read is leaked.
#include <cstdlib>
#include <string>

#include "kelvo/automation.h"
#include "kelvo/dictionary.h"
#include "kelvo/win_msgbox.h"
#include "support.h"
#include "tests/support/model_window.h"

namespace {

int answer_yes(HWND, LPCSTR, LPCSTR, UINT, void*) { return IDYES; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  std::string path = fuzz::write_file("model.KVX", data, size);
  if (path.empty()) return 0;
  kvoAutoOnMessageBox(&answer_yes, nullptr);
  HWND window = fuzz::model_window_open();
  char why[1024] = "";
  if (window && kvoDictOpenTextFile(window, path.c_str(), why, sizeof why)) {
    std::string again = fuzz::work_folder() + "/again.KVX";
    if (kvoDictSaveTextFile(window, again.c_str(), why, sizeof why)) {
      HWND second = fuzz::model_window_open();
      if (second && !kvoDictOpenTextFile(second, again.c_str(), why, sizeof why)) std::abort();
      fuzz::model_window_close(second);
    }
  }
  fuzz::model_window_close(window);
  kvoAutoOnMessageBox(nullptr, nullptr);
  return 0;
}
