// The model-file reader over outside bytes: each input is read as a whole model file into
// a fresh diagram window; a model that loads is saved again and the saved file read back,
// which must succeed; every window is freed, so that nothing read is leaked.
#include <cstdlib>
#include <string>

#include "persist/kv1_format.h"
#include "support.h"
#include "tests/support/model_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  std::string path = fuzz::write_file("model.KV1", data, size);
  if (path.empty()) return 0;
  HWND window = fuzz::model_window_open();
  if (!window) return 0;
  int changed = 0;
  if (KV1ReadModel(window, path.c_str(), &changed)) {
    std::string again = fuzz::work_folder() + "/again.KV1";
    KelvoSetFileName(window, again.c_str());
    if (KV1SaveFile(window)) {
      HWND second = fuzz::model_window_open();
      if (second && !KV1ReadModel(second, again.c_str(), &changed)) std::abort();
      fuzz::model_window_close(second);
    }
  }
  fuzz::model_window_close(window);
  return 0;
}
