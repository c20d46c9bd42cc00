// Trigger tables over outside bytes: the input is read as a trigger table from a memory
// stream and from model files of a version with two-byte integers and of the current one;
// a table that reads is copied, and both are freed.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "foundation/mem_stream.h"
#include "foundation/uds_stream.h"
#include "support.h"
#include "templates/triggers.h"

namespace {

void use(UdsTable* table) {
  if (!table) return;
  TriggersDelete(TriggersCopy(table));
  TriggersDelete(table);
}

void read_memory(const uint8_t* data, size_t size) {
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return;
  if (size == 0 || kvoMemStreamWrite(ms, data, size)) {
    kvoMemStreamRewind(ms);
    UdsStream s;
    udsio_init_mem(&s, ms, kTriggersCopyVersion);
    use(TriggersRead(&s));
  }
  kvoMemStreamFree(ms);
}

void read_file(const std::string& path, int32_t version) {
  int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  UdsStream s;
  udsio_init_file(&s, fd, version);
  use(TriggersRead(&s));
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  read_memory(data, size);
  std::string path = fuzz::write_file("triggers.bin", data, size);
  read_file(path, 170);
  read_file(path, kTriggersCopyVersion);
  return 0;
}
