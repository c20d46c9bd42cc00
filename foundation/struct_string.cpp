// The struct-string codec.
#include "foundation/struct_string.h"

#include <cstring>

#include "foundation/memory.h"

namespace {

char g_empty_struct_string[1] = {'\0'};

const char kHex[] = "0123456789abcdef";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses up to 8 digits taken from text (stopping at its end) padded on the right with
// "0" to 8 digits; false when a digit is invalid or the text ends first. Never reads past
// the text's terminator.
bool parse_group(const char*& text, size_t digits, uint32_t* value) {
  uint32_t v = 0;
  bool ok = true;
  for (size_t i = 0; i < 8; ++i) {
    int d = 0;
    if (i < digits) {
      if (!*text) {
        ok = false;
      } else {
        d = hex_value(*text++);
        if (d < 0) ok = false;
      }
    }
    v = v << 4 | static_cast<uint32_t>(d < 0 ? 0 : d);
  }
  *value = ok ? v : 0;
  return ok;
}

}  // namespace

int ComputeSizeToStringizeStruct(uint16_t n) { return 2 * static_cast<int>(n) + 1; }

int ComputeSizeToStructizeString(int length) { return (length - 1) / 2; }

char* struct_string_encode(const void* record, size_t n) {
  auto* text = static_cast<char*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, 2 * n + 1));
  if (!text) return nullptr;
  const auto* bytes = static_cast<const unsigned char*>(record);
  char* out = text;
  for (size_t i = 0; i < n; i += 4) {
    size_t k = n - i < 4 ? n - i : 4;
    for (size_t j = k; j-- > 0;) {  // last byte of the group first
      *out++ = kHex[bytes[i + j] >> 4];
      *out++ = kHex[bytes[i + j] & 15];
    }
  }
  *out = '\0';
  return text;
}

void struct_string_decode(const char* text, void* record, size_t n) {
  if (!record) return;
  auto* bytes = static_cast<unsigned char*>(record);
  if (!text) text = "";
  for (size_t i = 0; i < n; i += 4) {
    size_t k = n - i < 4 ? n - i : 4;
    uint32_t v;
    parse_group(text, 2 * k, &v);
    if (k == 4) {
      for (size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<unsigned char>(v >> (8 * j));
    } else {
      // The digits stand in the top k bytes, the group's last byte most significant.
      for (size_t j = 0; j < k; ++j)
        bytes[i + j] = static_cast<unsigned char>(v >> (8 * (4 - k + j)));
    }
  }
}

char* StringizeStruct(const void* record, uint16_t n) {
  if (!record) return g_empty_struct_string;
  return struct_string_encode(record, n);
}

void StructizeString(const char* text, void* record, uint16_t n) {
  struct_string_decode(text, record, n);
}

void FreeStructString(char* text) {
  if (text != g_empty_struct_string) mem_free(text);
}
