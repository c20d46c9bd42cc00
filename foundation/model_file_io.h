// Byte access to an open model file for the counted-string and table streams. A model
// file is named by a handle (a file descriptor unless the model-file layer installs its
// own access). The model-file layer installs its writer and reader here, so that writes
// from tables go through its failure tracking; until it does, the bytes go straight to
// the descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct KvoModelFileIo {
  int (*write)(intptr_t file, const void* buffer, size_t n);  // 1 when all n were written
  int (*read)(intptr_t file, void* buffer, size_t n);         // 1 only when all n were read
  long (*tell)(intptr_t file);                                // current offset, -1 unknown
  long (*size)(intptr_t file);                                // file size, -1 unknown
};

// Installs the access (null restores direct descriptor access). Installing is wiring: a
// library reset keeps it.
void kvo_model_file_set_io(const KvoModelFileIo* io);
// The direct descriptor access, for a layer that installs its own on top of it.
const KvoModelFileIo* kvo_model_file_direct_io(void);

int kvo_model_file_write(intptr_t file, const void* buffer, size_t n);
int kvo_model_file_read(intptr_t file, void* buffer, size_t n);
long kvo_model_file_tell(intptr_t file);
// Bytes left between the current offset and the end; -1 when that cannot be told.
long kvo_model_file_remaining(intptr_t file);

// The bytes of the file being loaded that are already in memory. The read path installed
// over the descriptors keeps it (file -1: none); the readers of small fields take their
// bytes from here without a call and go through kvo_model_file_read for anything else, so
// that a short file is told there, once, as before.
struct KvoModelFileWindow {
  intptr_t file = -1;
  const unsigned char* bytes = nullptr;  // the window's first byte, at file offset base
  size_t pos = 0;                        // the reader's place in the window
  size_t filled = 0;                     // bytes of the window read in
  size_t base = 0;
  size_t size = 0;  // the file's size
};
extern KvoModelFileWindow kvo_model_file_in;

// Copies n bytes of file from the window and moves on; false (nothing taken) when they
// are not all in it.
inline bool kvo_model_file_take(intptr_t file, void* buffer, size_t n) {
  KvoModelFileWindow& w = kvo_model_file_in;
  if (file != w.file || n > w.filled - w.pos) return false;
  std::memcpy(buffer, w.bytes + w.pos, n);
  w.pos += n;
  return true;
}

// Shows the truncated-file message for file, with its offset and the last system error.
void kvo_model_file_report_eof(intptr_t file);
