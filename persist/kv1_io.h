// The byte paths of the model file. Writing goes through kvoFileWrite, which counts the
// bytes of the save that FileSaveBegin started and turns the first short write into one
// message and a failed save. Reading goes through a checked reader: every field and every
// count or length is checked against what is left in the file before it is read or
// allocated, and the first read that fails fails the whole load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/model_file_io.h"
#include "kelvo/persist.h"

// Starts the bookkeeping of a save to handle (the path is kept for the message); 1.
int FileSaveBegin(const char* path, intptr_t handle);
// Ends it and closes the handle; 1 when no write of this save failed.
int FileSaveEnd(intptr_t handle);
// Installs the write and read paths under the table and counted-string streams.
void Kv1InstallFileIo(void);
// Holds the whole open file in memory for the load that reads it (every reader of the
// handle then reads from there); false when it cannot be read. Kv1LoadEnd lets it go.
bool Kv1LoadBegin(intptr_t file);
void Kv1LoadEnd(void);

// Writers of one field; the result of kvoFileWrite. The save's own fields are gathered
// in place; any other write takes the long way.
inline int kv1_put_bytes(intptr_t file, const void* bytes, size_t n) {
  return kvo_model_file_gather(file, bytes, n)
             ? 1
             : kvoFileWrite(file, bytes, static_cast<uint32_t>(n));
}
inline int kv1_put_u16(intptr_t file, uint16_t v) {
  unsigned char b[2];
  kvo_put_le16(b, v);
  return kv1_put_bytes(file, b, 2);
}
inline int kv1_put_u32(intptr_t file, uint32_t v) {
  unsigned char b[4];
  kvo_put_le32(b, v);
  return kv1_put_bytes(file, b, 4);
}

// A file being read.
struct Kv1In {
  intptr_t file;
  int32_t version;
  bool failed;
  const char* path = nullptr;  // named in the message about damaged data
};

// Each returns true when the field was read whole; after the first failure every read
// fails. The truncated-file message is shown once, by the read that failed.
bool kv1_bytes(Kv1In* in, void* out, size_t n);
bool kv1_skip(Kv1In* in, size_t n);
bool kv1_u16(Kv1In* in, uint16_t* out);
bool kv1_i16(Kv1In* in, int32_t* out);  // widened with sign
bool kv1_u32(Kv1In* in, uint32_t* out);
bool kv1_i32(Kv1In* in, int32_t* out);
// An object id: 2 bytes (widened without sign) below 178, else 4.
bool kv1_id(Kv1In* in, int32_t* out);
// A count: an id read that must fit in what is left, at min_size bytes per item.
bool kv1_count(Kv1In* in, int32_t* out, size_t min_size);
// A counted string (null for length 0).
bool kv1_counted(Kv1In* in, hstring* out);
// Marks the load failed after a reader that has shown its own message; false.
bool kv1_fail(Kv1In* in);
// Marks the load failed for data that cannot be used, with the damaged-file message
// (once per load); false.
bool kv1_damaged(Kv1In* in);
// Bytes left; -1 when unknown.
long kv1_left(const Kv1In* in);
