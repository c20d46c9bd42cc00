// Memory streams over the program allocator. The block grows geometrically underneath,
// while its size follows exactly what was written, so that writing many small values
// costs no reallocation each.
#include "foundation/mem_stream.h"

#include <cstring>

#include "foundation/memory.h"
#include "foundation/struct_string.h"

namespace {

// In bytes: a longer text is cut without an error, possibly inside a multi-byte character.
constexpr uint32_t kCountedStrCap = 32767;

bool write_u32(KvoMemStream* ms, uint32_t v) {
  // Low byte first whatever the machine's byte order: 0x01020304 is written as 04 03 02 01.
  // read_u32 relies on the same order.
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return kvoMemStreamWrite(ms, b, 4);
}

bool read_u32(KvoMemStream* ms, uint32_t* v) {
  unsigned char b[4];
  if (!kvoMemStreamRead(ms, b, 4)) return false;
  *v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
       static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return true;
}

int write_counted(KvoMemStream* ms, const char* text, bool capped) {
  // A null text is written like an empty one, as a zero length with no bytes after it. The
  // terminating NUL is not stored.
  size_t len = kvostr_len(text);
  if (capped && len > kCountedStrCap) len = kCountedStrCap;
  if (len > UINT32_MAX) return 0;
  if (!write_u32(ms, static_cast<uint32_t>(len))) return 0;
  return kvoMemStreamWrite(ms, text, len);
}

}  // namespace

KvoMemStream* kvoMemStreamNew(void) {
  auto* ms = static_cast<KvoMemStream*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(KvoMemStream)));
  if (!ms) return nullptr;
  ms->block = static_cast<unsigned char*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, 4));
  // mem_free returns null, so this frees the stream and reports the failure at once.
  if (!ms->block) return static_cast<KvoMemStream*>(mem_free(ms));
  ms->size = 4;
  ms->cursor = 0;
  return ms;
}

void kvoMemStreamFree(KvoMemStream* ms) {
  if (!ms) return;
  mem_free(ms->block);
  mem_free(ms);
}

void kvoMemStreamRewind(KvoMemStream* ms) {
  // The size stays, so what was written can now be read from the start up to its end.
  if (ms) ms->cursor = 0;
}

void kvoMemStreamReset(KvoMemStream* ms) {
  if (!ms) return;
  // The new block is taken before the old one is freed: when memory runs out, the stream keeps its
  // old block and size, with only the cursor reset.
  void* fresh = mem_alloc(MEM_MOVEABLE_ZEROINIT, 4);
  ms->cursor = 0;
  if (!fresh) return;
  mem_free(ms->block);
  ms->block = static_cast<unsigned char*>(fresh);
  ms->size = 4;
}

int kvoMemStreamWrite(KvoMemStream* ms, const void* buffer, size_t n) {
  if (!ms || (n && !buffer)) return 0;
  size_t cursor = static_cast<size_t>(ms->cursor);
  // Subtracting instead of adding keeps a huge n from wrapping around and passing the test.
  if (n > INT32_MAX - cursor) return 0;  // the cursor is 32-bit
  size_t need = cursor + n;
  // The capacity comes from the block's own header; size may be smaller.
  size_t capacity = mem_block_size(ms->block);
  if (need > capacity) {
    // At least doubles: from capacity 4, a need of 7 bytes takes 8, and a need of 104 takes 104.
    size_t grow = capacity * 2 > need ? capacity * 2 : need;
    void* grown = mem_realloc(ms->block, grow, MEM_MOVEABLE_ZEROINIT);
    if (!grown) return 0;
    ms->block = static_cast<unsigned char*>(grown);
  }
  if (n) std::memcpy(ms->block + cursor, buffer, n);
  ms->cursor = static_cast<int32_t>(need);
  // The stream ends where the last write ends: after a rewind, writing 4 bytes into a stream of 10
  // leaves a size of 4.
  ms->size = static_cast<uint32_t>(need);
  return 1;
}

size_t kvoMemStreamRemaining(const KvoMemStream* ms) {
  if (!ms || ms->cursor < 0 || static_cast<uint32_t>(ms->cursor) > ms->size) return 0;
  return ms->size - static_cast<uint32_t>(ms->cursor);
}

int kvoMemStreamRead(KvoMemStream* ms, void* buffer, size_t n) {
  if (!ms || (n && !buffer)) return 0;
  if (n > kvoMemStreamRemaining(ms)) {
    // The cursor does not move on a short read, and the caller finds zeros instead of stale bytes.
    std::memset(buffer, 0, n);
    return 0;
  }
  if (n) std::memcpy(buffer, ms->block + ms->cursor, n);
  ms->cursor += static_cast<int32_t>(n);
  return 1;
}

int kvoMemStreamWriteStr(KvoMemStream* ms, const char* text) {
  return write_counted(ms, text, true);
}

int kvoMemStreamWriteBuf(KvoMemStream* ms, const char* text) {
  return write_counted(ms, text, false);
}

bool mem_stream_read_counted(KvoMemStream* ms, hstring* out) {
  *out = nullptr;
  uint32_t len;
  if (!read_u32(ms, &len)) return false;
  if (len == 0) return true;
  if (len > kvoMemStreamRemaining(ms)) return false;  // never allocate what is not there
  // The zero-filled extra byte is the terminating NUL. The sum is made in size_t, so that the
  // largest 32-bit length does not wrap to 0.
  auto* h = static_cast<hstring>(mem_alloc(MEM_MOVEABLE_ZEROINIT, size_t{len} + 1));
  if (!h) return false;
  kvoMemStreamRead(ms, h, len);
  *out = h;
  return true;
}

hstring kvoMemStreamReadStr(KvoMemStream* ms) {
  hstring h;
  // Null stands for both an empty string and a failed read; mem_stream_read_counted tells them
  // apart.
  return mem_stream_read_counted(ms, &h) ? h : nullptr;
}

int kvoMemStreamReadBuf(KvoMemStream* ms, char* buffer, size_t size) {
  if (!ms || !buffer || size == 0) return 0;
  buffer[0] = '\0';
  uint32_t len;
  if (!read_u32(ms, &len)) return 0;
  // A length of 7 needs a buffer of 8. On refusal the buffer holds an empty string, and the cursor
  // stays after the length, which has been read.
  if (size_t{len} + 1 > size || len > kvoMemStreamRemaining(ms)) return 0;
  kvoMemStreamRead(ms, buffer, len);
  buffer[len] = '\0';
  return 1;
}

char* kvoMemStreamToText(const KvoMemStream* ms) {
  if (!ms) return StringizeStruct(nullptr, 0);
  // Only the bytes before the cursor are encoded, so a stream must be turned into text before it
  // is rewound.
  size_t n = ms->cursor > 0 ? static_cast<size_t>(ms->cursor) : 0;
  if (n > ms->size) n = ms->size;
  return struct_string_encode(ms->block, n);
}

KvoMemStream* kvoMemStreamFromText(const char* text) {
  auto* ms = static_cast<KvoMemStream*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(KvoMemStream)));
  if (!ms) return nullptr;
  // Two characters of text make one byte. An empty or null text gives size 0, for which mem_alloc
  // still returns a block.
  size_t n = kvostr_len(text) / 2;  // ComputeSizeToStructizeString of length + 1
  ms->block = static_cast<unsigned char*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, n));
  if (!ms->block) return static_cast<KvoMemStream*>(mem_free(ms));
  struct_string_decode(text, ms->block, n);
  ms->size = static_cast<uint32_t>(n);
  ms->cursor = 0;
  return ms;
}
