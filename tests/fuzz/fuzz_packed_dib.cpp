// Packed DIBs over outside bytes, as a host, the clipboard or a model hands them to the
// library in a global block: checked, painted unscaled and stretched, turned into a
// bitmap, converted, given a palette and written to a file.
#include <cstring>

#include "foundation/dib.h"
#include "kelvo/win_kernel.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  if (size == 0) return 0;
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!dib) return 0;
  void* p = GlobalLock(dib);
  if (p) std::memcpy(p, data, size);
  GlobalUnlock(dib);
  if (p) fuzz::use_dib(dib);
  GlobalFree(dib);
  return 0;
}
