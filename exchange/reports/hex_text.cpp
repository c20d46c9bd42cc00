// A block of bytes as hexadecimal text and back, for bytes stored as text (the bitmaps of
// a model's picture library).
#include "kelvo/reports.h"

namespace {
const char kDigits[] = "0123456789ABCDEF";
}

void BytesToHex(const unsigned char* bytes, int count, char* out) {
  if (!out) return;
  int n = bytes && count > 0 ? count : 0;
  for (int i = 0; i < n; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  out[2 * n] = '\0';
}

int HexDigitValue(char character) {
  for (int i = 0; i < 16; ++i)
    if (kDigits[i] == character) return i;
  return -1;
}

// Only the text's own characters are read: a text shorter than 2 x count ends the
// decoding at its terminator and leaves the bytes past it as they were.
void HexToBytes(unsigned char* out, int count, const char* text) {
  if (!out || !text) return;
  for (int i = 0; i < count; ++i) {
    if (!text[2 * i] || !text[2 * i + 1]) return;
    int value = 16 * HexDigitValue(text[2 * i]) + HexDigitValue(text[2 * i + 1]);
    out[i] = static_cast<unsigned char>(value & 0xFF);
  }
}
