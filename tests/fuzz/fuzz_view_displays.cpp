// The host view manager's stored displays over outside bytes: a generated model of three
// tables is made in a diagram window of the headless host, then the input (after its first
// byte, which picks the file version) is loaded as the stored displays of that model from
// a memory stream, as the model-file reader hands them over; what loads is saved again and
// the saved displays loaded back, which must succeed.
#include <cstdlib>

#include "foundation/mem_stream.h"
#include "host_window.h"
#include "kelvo/schemagen.h"
#include "kelvo/view_manager.h"
#include "support.h"

namespace {

constexpr int32_t kTables = 3;

int32_t version_of(uint8_t byte) { return 182 + byte % (241 - 182 + 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  if (size < 1) return 0;
  fuzz::HostWindow host;
  HWND window = host.window();
  if (!window || !KelvoBuildGeneratedModel(window, kTables)) return 0;
  KvoMemStream* in = kvoMemStreamNew();
  if (!in) return 0;
  if (size > 1) kvoMemStreamWrite(in, data + 1, size - 1);
  kvoMemStreamRewind(in);
  ViewMgrStream load{reinterpret_cast<intptr_t>(in), version_of(data[0]), 1, 0, 0};
  LRESULT loaded = SendMessage(window, KVO_VM_LOAD_MESSAGE, 0, reinterpret_cast<LPARAM>(&load));
  kvoMemStreamFree(in);
  if (!loaded || load.kind < 0) return 0;
  KvoMemStream* out = kvoMemStreamNew();
  if (!out) return 0;
  ViewMgrStream save{reinterpret_cast<intptr_t>(out), 241, 1, 0, 0};
  SendMessage(window, KVO_VM_SAVE_MESSAGE, 0, reinterpret_cast<LPARAM>(&save));
  kvoMemStreamRewind(out);
  ViewMgrStream again{reinterpret_cast<intptr_t>(out), 241, 1, 0, 0};
  LRESULT reloaded = SendMessage(window, KVO_VM_LOAD_MESSAGE, 0, reinterpret_cast<LPARAM>(&again));
  kvoMemStreamFree(out);
  if (!reloaded || again.kind < 0) std::abort();
  return 0;
}
