#include "foundation/disk_handover.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Large enough that the system calls cost nothing beside the writes, small enough that
// the disk is kept busy while the rest is produced.
constexpr uint64_t kHandOverSize = uint64_t{1} << 18;

}  // namespace

void DiskHandOver::begin(int fd) {
  fd_ = fd;
  off_t start = fd >= 0 ? ::lseek(fd, 0, SEEK_CUR) : -1;
  written_ = handed_ = start > 0 ? static_cast<uint64_t>(start) : 0;
}

void DiskHandOver::wrote(size_t n) {
  written_ += n;
  if (fd_ < 0 || written_ - handed_ < kHandOverSize) return;
  ::sync_file_range(fd_, static_cast<off64_t>(handed_), static_cast<off64_t>(written_ - handed_),
                    SYNC_FILE_RANGE_WRITE);
  handed_ = written_;
}
