// The byte paths of the model file. Writing goes through kvoFileWrite, which counts the
// bytes of the save that FileSaveBegin started and turns the first short write into one
// message and a failed save. Reading goes through a checked reader: every field and every
// count or length is checked against what is left in the file before it is read or
// allocated, and the first read that fails fails the whole load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/counted_str.h"
#include "foundation/hstring.h"
#include "foundation/model_file_io.h"
#include "kelvo/persist.h"

// Starts the bookkeeping of a save to handle (the path is kept for the message); 1.
int FileSaveBegin(const char* path, intptr_t handle);
// Writes out the bytes gathered so far and waits until the file is on the disk; 1 when
// that succeeded and no write of this save failed.
int FileSaveSync(intptr_t handle);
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
// A counted string: its length in two bytes and its bytes, the length capped as
// kvoFileWriteCountedStr caps it; gathered in place when there is room.
inline int kv1_put_counted(intptr_t file, const char* text) {
  constexpr size_t kCap = 32767;
  size_t len = text ? std::strlen(text) : 0;
  if (len <= kCap)
    if (unsigned char* at = kvo_model_file_reserve(file, 2 + len)) {
      kvo_put_le16(at, static_cast<uint16_t>(len));
      if (len) std::memcpy(at + 2, text, len);
      kvo_model_file_commit(at + 2 + len);
      return 1;
    }
  return kvoFileWriteCountedStr(file, text);
}

// A file being read.
struct Kv1In {
  intptr_t file;
  int32_t version;
  bool failed;
  const char* path = nullptr;  // named in the message about damaged data
  // The part of the file being read and its record (counted from 1, 0 for none), named
  // when the load is refused; set by the readers as they go (kv1_at).
  const char* section = nullptr;
  int32_t record = 0;
  bool reported = false;  // a refusal naming the file and the part has been shown
};

// The part of the file the next reads are in, and its record (0 for none).
inline void kv1_at(Kv1In* in, const char* section, int32_t record = 0) {
  in->section = section;
  in->record = record;
}
// "the <section>" or "record <n> of the <section>", for a refusal.
std::string kv1_where(const Kv1In* in);
// Shows the refusal of a load that failed without one: the file, the part being read and
// what was wrong with it (the file ends before the part is whole, or its data cannot be
// used). Nothing when a refusal naming them has been shown already.
void kv1_refuse(Kv1In* in);

// While it lives, the truncated-file message of the load names in's file and the part
// being read (and counts as the load's refusal).
class Kv1LoadWatch {
 public:
  explicit Kv1LoadWatch(Kv1In* in);
  ~Kv1LoadWatch();
  Kv1LoadWatch(const Kv1LoadWatch&) = delete;
  Kv1LoadWatch& operator=(const Kv1LoadWatch&) = delete;

 private:
  Kv1In* before_;
};

// Each returns true when the field was read whole; after the first failure every read
// fails. The truncated-file message is shown once, by the read that failed.
bool kv1_bytes(Kv1In* in, void* out, size_t n);
// A section kept as the bytes read: kv1_keep_begin marks the reader's place (false when the
// file is not being loaded through the window), the section is read as usual, and
// kv1_keep_end copies every byte from the mark to the reader's place into out.
bool kv1_keep_begin(Kv1In* in);
bool kv1_keep_end(Kv1In* in, std::vector<unsigned char>* out);
bool kv1_skip(Kv1In* in, size_t n);

// The fixed-size fields, inline: the bytes of most fields are in the load window already.
inline bool kv1_field(Kv1In* in, unsigned char* b, size_t n) {
  return (!in->failed && kvo_model_file_take(in->file, b, n)) || kv1_bytes(in, b, n);
}
inline bool kv1_u16(Kv1In* in, uint16_t* out) {
  unsigned char b[2];
  if (!kv1_field(in, b, 2)) return false;
  *out = kvo_get_le16(b);
  return true;
}
inline bool kv1_u32(Kv1In* in, uint32_t* out) {
  unsigned char b[4];
  if (!kv1_field(in, b, 4)) return false;
  *out = kvo_get_le32(b);
  return true;
}
// Widened with sign.
inline bool kv1_i16(Kv1In* in, int32_t* out) {
  uint16_t v;
  if (!kv1_u16(in, &v)) return false;
  *out = static_cast<int16_t>(v);
  return true;
}
inline bool kv1_i32(Kv1In* in, int32_t* out) {
  uint32_t v;
  if (!kv1_u32(in, &v)) return false;
  *out = static_cast<int32_t>(v);
  return true;
}
// An object id: 2 bytes (widened without sign) below 178, else 4.
inline bool KV1ReadId(Kv1In* in, int32_t* out) {
  if (in->version >= 178) return kv1_i32(in, out);
  uint16_t v;
  if (!kv1_u16(in, &v)) return false;
  *out = v;
  return true;
}
// A count: an id read that must fit in what is left, at min_size bytes per item.
inline bool kv1_count(Kv1In* in, int32_t* out, size_t min_size);
// kv1_count's check of a count read: false (the load failed) when it cannot fit.
bool kv1_count_fits(Kv1In* in, int32_t count, size_t min_size);
// A counted string (null for length 0).
inline bool kv1_counted(Kv1In* in, hstring* out);
// kv1_counted past its length: the text of len bytes (len > 0).
bool kv1_counted_text(Kv1In* in, uint16_t len, hstring* out);
// Marks the load failed after a reader that has shown its own message; false.
bool kv1_fail(Kv1In* in);
// Marks the load failed for data that cannot be used, with the damaged-file message
// (once per load); false.
bool kv1_damaged(Kv1In* in);
// Bytes left; -1 when unknown.
long kv1_left(const Kv1In* in);

// Most counted strings of a model file are empty: their length is read inline.
inline bool kv1_counted(Kv1In* in, hstring* out) {
  *out = nullptr;
  uint16_t len;
  if (!kv1_u16(in, &len)) return false;
  return len == 0 || kv1_counted_text(in, len, out);
}

// Most counts of a model file are 0, which always fits.
inline bool kv1_count(Kv1In* in, int32_t* out, size_t min_size) {
  if (!KV1ReadId(in, out)) return false;
  return *out == 0 || kv1_count_fits(in, *out, min_size);
}
