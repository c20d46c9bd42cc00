// Byte access to an open model file for the counted-string and table streams. A model
// file is named by a handle (a file descriptor unless the model-file layer installs its
// own access). The model-file layer installs its writer and reader here, so that writes
// from tables go through its failure tracking; until it does, the bytes go straight to
// the descriptor.
#pragma once

#include <bit>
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

// The integers of a model file, little-endian. On a little-endian machine the bytes are
// the integer's own, stored in one move; built byte by byte, the stores of neighbouring
// fields were merged into wider loads that had to wait for them.
inline void kvo_put_le16(unsigned char* at, uint16_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &v, 2);
  } else {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
  }
}
inline void kvo_put_le32(unsigned char* at, uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &v, 4);
  } else {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
    at[2] = static_cast<unsigned char>(v >> 16);
    at[3] = static_cast<unsigned char>(v >> 24);
  }
}
inline uint16_t kvo_get_le16(const unsigned char* b) {
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}
inline uint32_t kvo_get_le32(const unsigned char* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The output of the save being written, gathered in memory by its owner (the model-file
// layer): a write to that file that fits in the room left is copied there without a call,
// and every other write goes through the installed access, which flushes the gathered
// bytes first. `stop` is the save's failure flag: once it is set, nothing more is gathered
// and every write of the save goes the long way, which fails it.
inline const int16_t kvo_model_file_sink_closed = 1;
struct KvoModelFileSink {
  intptr_t file = -1;
  unsigned char* at = nullptr;
  unsigned char* end = nullptr;
  const int16_t* stop = &kvo_model_file_sink_closed;  // while no save is gathered
};
extern KvoModelFileSink kvo_model_file_sink;

// Room for n bytes to file in the sink, or null (then the bytes take the long way through
// kvo_model_file_write). The writer fills up to n bytes and hands the end of what it
// wrote to kvo_model_file_commit.
inline unsigned char* kvo_model_file_reserve(intptr_t file, size_t n) {
  KvoModelFileSink& k = kvo_model_file_sink;
  if (file != k.file || *k.stop || n > static_cast<size_t>(k.end - k.at)) return nullptr;
  return k.at;
}
inline void kvo_model_file_commit(unsigned char* end) { kvo_model_file_sink.at = end; }

// True when the n bytes to file were gathered in the sink.
inline bool kvo_model_file_gather(intptr_t file, const void* buffer, size_t n) {
  unsigned char* at = kvo_model_file_reserve(file, n);
  if (!at) return false;
  // The fields of a model file are mostly two or four bytes long: a copy of a fixed size
  // is a single move, where the library call would cost more than the bytes.
  if (n == 4)
    std::memcpy(at, buffer, 4);
  else if (n == 2)
    std::memcpy(at, buffer, 2);
  else if (n != 0)
    std::memcpy(at, buffer, n);
  kvo_model_file_commit(at + n);
  return true;
}

// A write through the installed access; 1 when all n bytes were written.
int kvo_model_file_write_through(intptr_t file, const void* buffer, size_t n);
// 1 when all n bytes were written, or gathered for the save of file.
inline int kvo_model_file_write(intptr_t file, const void* buffer, size_t n) {
  return kvo_model_file_gather(file, buffer, n) ? 1 : kvo_model_file_write_through(file, buffer, n);
}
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

// Shows the truncated-file message for file, with its offset and the last system error,
// and the file's name and the part being read when the reader of a load has said them.
void kvo_model_file_report_eof(intptr_t file);
// The reader of a load names the file and the part it is reading for that message (null:
// none); the function appends them to its text.
typedef void (*KvoModelFileWhere)(char* text, size_t size);
void kvo_model_file_set_where(KvoModelFileWhere where);
// Writes that text (the file and the part being read) for another reader's message about
// the load; an empty text when no load has said them.
void kvo_model_file_name_place(char* text, size_t size);
// What a reader found wrong with the data of the load, kept for the load's refusal when the
// reader shows no message of its own (null: nothing noted since the last clear).
void kvo_model_file_note(const char* what);
const char* kvo_model_file_noted(void);
