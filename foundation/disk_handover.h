// Handing a file's written bytes to the disk while it is still being written, so that the
// wait for the disk before a finished file replaces an old one covers only its last bytes.
#ifndef KELVO_FOUNDATION_DISK_HANDOVER_H
#define KELVO_FOUNDATION_DISK_HANDOVER_H

#include <cstddef>
#include <cstdint>

class DiskHandOver {
 public:
  // Starts counting for the file open on fd, whose next bytes go where it stands now.
  void begin(int fd);
  // Notes n more bytes written; once enough have gathered since the last hand-over they
  // are handed to the disk. The hand-over only starts the writing: it never waits, and a
  // file that refuses it (a pipe, say) is written as before.
  void wrote(size_t n);

 private:
  int fd_ = -1;
  uint64_t written_ = 0;  // the file's offset after the bytes written
  uint64_t handed_ = 0;   // the offset up to which they were handed over
};

#endif  // KELVO_FOUNDATION_DISK_HANDOVER_H
