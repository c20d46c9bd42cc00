// The stored print information of a display, read through the view manager's stream.
#include "diagram/print_info_stream.h"

#include <cstdint>
#include <string>

#include "foundation/mem_stream.h"
#include "kelvo/foundation.h"

namespace {

// Appends count bytes of the stream, read piece by piece so that a corrupt count costs no
// more memory than the stream holds.
bool read_bytes(ViewMgrStream* stream, uint32_t count, std::string* into) {
  unsigned char piece[512];
  while (count > 0) {
    uint32_t n = count < sizeof piece ? count : static_cast<uint32_t>(sizeof piece);
    if (!kvo_lread(stream, piece, n)) return false;
    into->append(reinterpret_cast<const char*>(piece), n);
    count -= n;
  }
  return true;
}

bool read_counted(ViewMgrStream* stream, bool record, std::string* into) {
  uint32_t n = 0;
  if (!kvo_lread(stream, &n, sizeof n)) return false;
  into->append(reinterpret_cast<const char*>(&n), sizeof n);
  // A record's count includes itself.
  if (record) {
    if (n < sizeof n) return false;
    n -= sizeof n;
  }
  return read_bytes(stream, n, into);
}

}  // namespace

int PrintInfoRead(ViewMgrStream* stream, PrintInfo* out) {
  if (!out) return 0;
  std::string form;
  bool whole = stream && read_counted(stream, true, &form) && read_counted(stream, false, &form) &&
               read_counted(stream, false, &form);
  if (!whole) {
    DefaultPrintInfo(out);
    return 0;
  }
  // The record's own reader takes the stored form from its text.
  KvoMemStream* ms = kvoMemStreamNew();
  char* text =
      ms && kvoMemStreamWrite(ms, form.data(), form.size()) ? kvoMemStreamToText(ms) : nullptr;
  if (ms) kvoMemStreamFree(ms);
  kvoSetPrintInfo(out, text);
  bool read = text != nullptr;
  FreeStructString(text);
  return read ? 1 : 0;
}
