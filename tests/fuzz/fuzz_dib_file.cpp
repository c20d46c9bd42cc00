// The .bmp file loader over outside bytes, and what the library does with a DIB it loaded:
// paint it unscaled and stretched, turn it into a bitmap and back, convert it to each
// format, make its palette and write it to a file.
#include <cstdlib>
#include <string>

#include "foundation/dialog_utils.h"
#include "foundation/dib.h"
#include "kelvo/win_kernel.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  std::string path = fuzz::write_file("picture.bmp", data, size);
  if (path.empty()) return 0;
  DibSetQuiet(1);
  DWORD loaded_size = 0;
  HGLOBAL dib = LoadDIB(path.c_str(), &loaded_size);
  if (!dib) return 0;
  // What the loader hands back is a sound packed DIB of the size it reports.
  const void* bytes = GlobalLock(dib);
  bool sound = bytes && loaded_size <= GlobalSize(dib) &&
               dlg_check_packed_dib(bytes, loaded_size, nullptr, nullptr);
  GlobalUnlock(dib);
  if (!sound) std::abort();
  fuzz::use_dib(dib);
  DestroyDIB(dib);
  return 0;
}
