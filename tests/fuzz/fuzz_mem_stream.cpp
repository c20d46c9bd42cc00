// Counted strings and memory streams over outside bytes: the input is read as a memory
// stream and as a model file through each counted-string reader until the stream fails
// or ends, and as the text form of a memory stream.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "foundation/counted_str.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/struct_string.h"
#include "support.h"

namespace {

// Caller buffers of these sizes take the counted texts in turn: too small, small, large.
constexpr size_t kBufferSizes[] = {1, 8, 4096};
constexpr int kMaxReads = 64;

KvoMemStream* stream_of(const uint8_t* data, size_t size) {
  KvoMemStream* ms = kvoMemStreamNew();
  if (ms && size > 0 && !kvoMemStreamWrite(ms, data, size)) {
    kvoMemStreamFree(ms);
    return nullptr;
  }
  if (ms) kvoMemStreamRewind(ms);
  return ms;
}

void read_memory(const uint8_t* data, size_t size) {
  if (KvoMemStream* ms = stream_of(data, size)) {
    for (int i = 0; i < kMaxReads && kvoMemStreamRemaining(ms) > 0; ++i) {
      size_t before = kvoMemStreamRemaining(ms);
      mem_free(kvoMemStreamReadStr(ms));
      if (kvoMemStreamRemaining(ms) == before) break;
    }
    kvoMemStreamFree(ms);
  }
  if (KvoMemStream* ms = stream_of(data, size)) {
    char buffer[4096];
    for (int i = 0; i < kMaxReads && kvoMemStreamRemaining(ms) > 0; ++i)
      if (!kvoMemStreamReadBuf(ms, buffer, kBufferSizes[i % 3])) break;
    // The text form of what the stream holds, and a stream made back from it.
    if (char* text = kvoMemStreamToText(ms)) {
      if (KvoMemStream* back = kvoMemStreamFromText(text)) kvoMemStreamFree(back);
      FreeStructString(text);
    }
    kvoMemStreamFree(ms);
  }
  // The input itself as such a text.
  std::string text(reinterpret_cast<const char*>(data), size);
  if (KvoMemStream* back = kvoMemStreamFromText(text.c_str())) kvoMemStreamFree(back);
}

void read_file(const std::string& path, bool into_buffer) {
  int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buffer[4096];
  for (int i = 0; i < kMaxReads; ++i) {
    if (into_buffer) {
      if (!kvoFileReadCountedBuf(fd, buffer, kBufferSizes[i % 3])) break;
    } else {
      hstring s = nullptr;
      if (!file_read_counted(fd, &s)) break;
      mem_free(s);
    }
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  read_memory(data, size);
  std::string path = fuzz::write_file("strings.bin", data, size);
  read_file(path, false);
  read_file(path, true);
  return 0;
}
