// The model file's write bookkeeping and its checked reader.
#include "persist/kv1_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/disk_handover.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/model_file_io.h"
#include "kelvo/win_msgbox.h"
#include "state/current_window.h"
#include "state/file_record.h"
#include "state/window_props.h"

namespace {

constexpr int kShortWriteMessage = 2567;
constexpr int kDamagedFileMessage = 2706, kRefusedLoadMessage = 2721;
constexpr size_t kMessageSize = 256;

// The descriptor access of the table streams, under the save bookkeeping.
int fd_write_all(intptr_t file, const void* buffer, size_t n) {
  return kvo_model_file_direct_io()->write(file, buffer, n);
}
int fd_read_all(intptr_t file, void* buffer, size_t n) {
  return kvo_model_file_direct_io()->read(file, buffer, n);
}
long fd_tell(intptr_t file) { return kvo_model_file_direct_io()->tell(file); }
long fd_size(intptr_t file) { return kvo_model_file_direct_io()->size(file); }

// The save being written: its bytes are gathered in the model-file sink, in memory, and
// written out a block at a time, so that fields of a few bytes each cost no system call.
// The block is small enough to stay in the cache while the records are read, so that
// gathering a byte never waits for memory. The failure flag of the save (the file
// record's, or this one's for a save without a record) stops the gathering; a failed block
// write sets it, and so does any writer of the save that fails.
struct SaveBuffer {
  intptr_t fd = -1;
  DiagramFileRecord* record = nullptr;    // the current window's record when the save began
  std::unique_ptr<unsigned char[]> data;  // kept from one save to the next
  int16_t failed = 0;                     // the failure flag of a save without a record
  DiskHandOver handover;                  // the written blocks handed to the disk
} g_out;
constexpr size_t kFlushSize = 1 << 16;

// The load being read, through a window of the file that is refilled as the reader moves
// on: the bytes parsed are the bytes just read, still in the cache, however large the
// file. The file's size is taken when the load begins. Where the reader stands is the
// shared window (kvo_model_file_in), from which the small-field readers take bytes
// directly; this keeps the buffer under it and refills it.
struct LoadBuffer {
  std::unique_ptr<unsigned char[]> window;
  size_t capacity = 0;
  // While a section is kept as read, the file offset of its first byte: the window keeps
  // every byte from there on when it is refilled (npos: nothing is being kept).
  size_t kept_from = static_cast<size_t>(-1);

  static KvoModelFileWindow& at() { return kvo_model_file_in; }
  // Makes n bytes at the reader's place available; false when the file ends before them.
  bool ensure(size_t n) {
    KvoModelFileWindow& w = at();
    size_t left = w.filled - w.pos;
    if (n <= left) return true;
    size_t rest = w.size - w.base - w.filled;  // bytes of the file not read yet
    if (n > left + rest) return false;
    // The window moves to the reader's place, or to the first byte being kept.
    size_t from = w.pos;
    if (kept_from != static_cast<size_t>(-1) && kept_from >= w.base && kept_from - w.base < from)
      from = kept_from - w.base;
    size_t behind = w.pos - from;  // kept bytes before the reader's place
    std::memmove(window.get(), window.get() + from, w.filled - from);
    w.base += from;
    w.filled -= from;
    w.pos = behind;
    if (behind + n > capacity) {
      size_t grown_size = std::max(behind + n, 2 * capacity);
      auto grown = std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[grown_size]);
      if (!grown) return false;
      std::memcpy(grown.get(), window.get(), w.filled);
      window = std::move(grown);
      capacity = grown_size;
      w.bytes = window.get();
    }
    size_t more = std::min(capacity - w.filled, rest);
    if (!fd_read_all(w.file, window.get() + w.filled, more)) {
      w.size = w.base + w.filled;  // the file changed under the reader: it ends here
      return false;
    }
    w.filled += more;
    return true;
  }
} g_in;
// Small enough that a window is still in the cache when the reader reaches its end, with
// the records made from it written in between.
constexpr size_t kLoadWindow = 1 << 16;

// Copies n bytes; the fields of a model file are mostly one to four bytes long, for which a
// plain loop beats the library call.
inline void copy_bytes(unsigned char* to, const unsigned char* from, size_t n) {
  if (n > 8) {
    std::memcpy(to, from, n);
    return;
  }
  for (size_t i = 0; i < n; ++i) to[i] = from[i];
}

int io_write(intptr_t file, const void* buffer, size_t n) {
  return kvoFileWrite(file, buffer, static_cast<uint32_t>(n));
}

bool loading(intptr_t file) { return file >= 0 && file == LoadBuffer::at().file; }

int io_read(intptr_t file, void* buffer, size_t n) {
  if (!loading(file)) return fd_read_all(file, buffer, n);
  KvoModelFileWindow& w = LoadBuffer::at();
  if (!g_in.ensure(n)) {
    // A short read consumes what is left, as the file would.
    w.base = w.size;
    w.pos = w.filled = 0;
    return 0;
  }
  copy_bytes(static_cast<unsigned char*>(buffer), w.bytes + w.pos, n);
  w.pos += n;
  return 1;
}

long io_tell(intptr_t file) {
  const KvoModelFileWindow& w = LoadBuffer::at();
  return loading(file) ? static_cast<long>(w.base + w.pos) : fd_tell(file);
}

long io_size(intptr_t file) {
  return loading(file) ? static_cast<long>(LoadBuffer::at().size) : fd_size(file);
}

const KvoModelFileIo kIo = {io_write, io_read, io_tell, io_size};

// Installed when the library is loaded, so that every section writer goes through the
// save bookkeeping.
struct Installer {
  Installer() { kvo_model_file_set_io(&kIo); }
} const kInstaller;

DiagramFileRecord* current_record() { return DiagramGetFileRecord(kvo_current_window()); }

int32_t& saved_count(DiagramFileRecord* r) { return r->save_words[0]; }
int32_t& saved_handle(DiagramFileRecord* r) { return r->save_words[1]; }

void show_short_write(DiagramFileRecord* r) {
  const char* format = res_string(kShortWriteMessage);
  char text[kMessageSize * 2];
  std::snprintf(text, sizeof text, format ? format : "%s %lu", r->output_path,
                static_cast<unsigned long>(static_cast<uint32_t>(saved_count(r))));
  KelvoMessageBox(nullptr, text, "Kelvo", MB_OK | MB_ICONSTOP);
}

// Fails the save being written: its flag is set, and a save with a record shows its one
// message.
void fail_save() {
  DiagramFileRecord* r = g_out.record;
  if (!r) {
    g_out.failed = 1;
    return;
  }
  if (r->save_flag) return;
  r->save_flag = 1;
  show_short_write(r);
}

// Writes the bytes gathered so far; false when that failed (and so did the save).
bool flush_save() {
  KvoModelFileSink& k = kvo_model_file_sink;
  unsigned char* first = g_out.data.get();
  size_t used = static_cast<size_t>(k.at - first);
  k.at = first;
  if (used == 0) return true;
  if (!fd_write_all(g_out.fd, first, used)) {
    fail_save();
    return false;
  }
  if (g_out.record) saved_count(g_out.record) += static_cast<int32_t>(used);
  g_out.handover.wrote(used);
  return true;
}

// A write of the save that the sink did not take: the save has failed, or the room left
// is too small. The bytes gathered go first; then these are gathered, or written at once
// when they would not fit in an empty buffer.
int write_save(const void* buffer, size_t n) {
  KvoModelFileSink& k = kvo_model_file_sink;
  if (*k.stop || !flush_save()) return 0;
  if (kvo_model_file_gather(g_out.fd, buffer, n)) return 1;
  if (!fd_write_all(g_out.fd, buffer, n)) {
    fail_save();
    return 0;
  }
  if (g_out.record) saved_count(g_out.record) += static_cast<int32_t>(n);
  g_out.handover.wrote(n);
  return 1;
}

}  // namespace

bool Kv1LoadBegin(intptr_t file) {
  Kv1LoadEnd();
  long size = fd_size(file);
  if (size < 0) return false;
  g_in.capacity = std::min(static_cast<size_t>(size), kLoadWindow);
  g_in.window.reset(new (std::nothrow) unsigned char[g_in.capacity]);
  if (!g_in.window) return false;
  KvoModelFileWindow& w = LoadBuffer::at();
  w.file = file;
  w.bytes = g_in.window.get();
  w.size = static_cast<size_t>(size);
  // The first window is read at once: a file that cannot be read fails here.
  if (!g_in.ensure(g_in.capacity)) {
    Kv1LoadEnd();
    return false;
  }
  return true;
}

void Kv1LoadEnd(void) {
  g_in = LoadBuffer{};
  LoadBuffer::at() = KvoModelFileWindow{};
}

void Kv1InstallFileIo(void) { kvo_model_file_set_io(&kIo); }

bool kv1_keep_begin(Kv1In* in) {
  if (in->failed || !loading(in->file)) return false;
  const KvoModelFileWindow& w = LoadBuffer::at();
  g_in.kept_from = w.base + w.pos;
  return true;
}

bool kv1_keep_end(Kv1In* in, std::vector<unsigned char>* out) {
  size_t from = g_in.kept_from;
  g_in.kept_from = static_cast<size_t>(-1);
  if (in->failed || !loading(in->file) || from == static_cast<size_t>(-1)) return false;
  const KvoModelFileWindow& w = LoadBuffer::at();
  size_t at = w.base + w.pos;
  if (from < w.base || from > at) return kv1_fail(in);
  out->assign(w.bytes + (from - w.base), w.bytes + w.pos);
  return true;
}

int kvoFileWrite(intptr_t file, const void* buffer, uint32_t count) {
  if (count == 0) return 1;
  if (!buffer) return 0;
  if (kvo_model_file_gather(file, buffer, count)) return 1;
  if (file == g_out.fd && g_out.fd >= 0) return write_save(buffer, count);
  DiagramFileRecord* r = current_record();
  // Without a record there is no save to account to; the write's own result stands.
  if (!r) return fd_write_all(file, buffer, count);
  // A handle other than the one being saved writes nothing, and so does a failed save.
  if (saved_handle(r) != static_cast<int32_t>(file) || r->save_flag) return 0;
  if (fd_write_all(file, buffer, count)) {
    saved_count(r) += static_cast<int32_t>(count);
    return 1;
  }
  r->save_flag = 1;
  show_short_write(r);
  return 0;
}

int KvoReadFile(intptr_t file, void* buffer, uint32_t count) {
  if (count == 0) return 1;
  if (!buffer) return 0;
  return io_read(file, buffer, count);
}

int KvoPeekFile(intptr_t file, void* buffer, uint32_t count) {
  if (count == 0) return 1;
  if (!buffer) return 0;
  if (loading(file)) {
    if (!g_in.ensure(count)) return 0;
    const KvoModelFileWindow& w = LoadBuffer::at();
    std::memcpy(buffer, w.bytes + w.pos, count);
    return 1;
  }
  // A file read directly: read, then put the offset back.
  long at = fd_tell(file);
  if (at < 0) return 0;
  int ok = fd_read_all(file, buffer, count);
  if (::lseek(static_cast<int>(file), at, SEEK_SET) != at) return 0;
  return ok;
}

int FileSaveBegin(const char* path, intptr_t handle) {
  Kv1InstallFileIo();
  g_out.fd = handle;
  g_out.record = current_record();
  g_out.failed = 0;
  g_out.handover.begin(static_cast<int>(handle));
  if (!g_out.data) g_out.data.reset(new (std::nothrow) unsigned char[kFlushSize]);
  if (DiagramFileRecord* r = g_out.record) {
    std::snprintf(r->output_path, sizeof r->output_path, "%s", path ? path : "");
    saved_count(r) = 0;
    saved_handle(r) = static_cast<int32_t>(handle);
    r->save_flag = 0;
  }
  // Without a buffer every write of the save goes straight to the file.
  unsigned char* first = g_out.data.get();
  kvo_model_file_sink = KvoModelFileSink{handle, first, first ? first + kFlushSize : first,
                                         g_out.record ? &g_out.record->save_flag : &g_out.failed};
  return 1;
}

int FileSaveSync(intptr_t handle) {
  if (handle == g_out.fd && g_out.fd >= 0 && (*kvo_model_file_sink.stop || !flush_save())) return 0;
  return ::fsync(static_cast<int>(handle)) == 0 ? 1 : 0;
}

int FileSaveEnd(intptr_t handle) {
  int result = 1;
  if (handle == g_out.fd && g_out.fd >= 0) {
    if (*kvo_model_file_sink.stop || !flush_save()) result = 0;
    kvo_model_file_sink = KvoModelFileSink{};
    g_out.fd = -1;
    g_out.record = nullptr;
  }
  if (DiagramFileRecord* r = current_record()) {
    if (saved_handle(r) == static_cast<int32_t>(handle) && r->save_flag) result = 0;
    r->output_path[0] = '\0';
    saved_count(r) = 0;
    saved_handle(r) = -1;
    r->save_flag = 0;
  }
  if (::close(static_cast<int>(handle)) != 0) result = 0;
  return result;
}

long kv1_left(const Kv1In* in) { return kvo_model_file_remaining(in->file); }

bool kv1_fail(Kv1In* in) {
  in->failed = true;
  return false;
}

bool kv1_damaged(Kv1In* in) {
  if (!in->failed) {
    std::string text = res_string(kDamagedFileMessage) ? res_string(kDamagedFileMessage) : "";
    text += in->path ? in->path : "";
    text += " (" + kv1_where(in);
    if (const char* what = kvo_model_file_noted()) text += std::string(": ") + what;
    text += ")";
    KelvoMessageBox(nullptr, text.c_str(), "Kelvo", MB_OK | MB_ICONSTOP);
    in->reported = true;
  }
  return kv1_fail(in);
}

std::string kv1_where(const Kv1In* in) {
  std::string where = in->section ? in->section : "file header";
  if (in->record > 0) return "record " + std::to_string(in->record) + " of the " + where;
  return "the " + where;
}

namespace {

Kv1In* g_watched = nullptr;

void name_watched_place(char* text, size_t size) {
  Kv1In* in = g_watched;
  if (!in) return;
  std::string where = kv1_where(in);
  std::snprintf(text, size, "\n File: %s\n Reading %s", in->path ? in->path : "", where.c_str());
  in->reported = true;
}

}  // namespace

Kv1LoadWatch::Kv1LoadWatch(Kv1In* in) : before_(g_watched) {
  g_watched = in;
  kvo_model_file_note(nullptr);
  kvo_model_file_set_where(&name_watched_place);
}

Kv1LoadWatch::~Kv1LoadWatch() {
  g_watched = before_;
  if (!g_watched) kvo_model_file_set_where(nullptr);
}

void kv1_refuse(Kv1In* in) {
  if (in->reported) return;
  in->reported = true;
  const char* what = kvo_model_file_noted();
  if (!what) what = "it holds data that cannot be used";
  const char* form = res_string(kRefusedLoadMessage);
  std::string where = kv1_where(in);
  char text[kMessageSize * 4];
  std::snprintf(text, sizeof text, form ? form : "%s %s %s", in->path ? in->path : "",
                where.c_str(), what);
  KelvoMessageBox(nullptr, text, "Kelvo", MB_OK | MB_ICONSTOP);
}

namespace {

// The reads of the load, past the bytes in the window: they check what is left, read
// through the file layer, and fail the load with the truncated-file message.
bool read_slow(Kv1In* in, void* out, size_t n) {
  long left = kv1_left(in);
  if ((left >= 0 && n > static_cast<size_t>(left)) || !KvoReadFile(in->file, out, n)) {
    kvo_model_file_report_eof(in->file);
    return kv1_fail(in);
  }
  return true;
}

inline bool read_bytes(Kv1In* in, void* out, size_t n) {
  if (in->failed) return false;
  return kvo_model_file_take(in->file, out, n) || n == 0 || read_slow(in, out, n);
}

}  // namespace

bool kv1_bytes(Kv1In* in, void* out, size_t n) { return read_bytes(in, out, n); }

bool kv1_skip(Kv1In* in, size_t n) {
  if (n == 0) return true;
  if (in->failed) return false;
  KvoModelFileWindow& w = kvo_model_file_in;
  if (in->file == w.file && n <= w.filled - w.pos) {
    w.pos += n;
    return true;
  }
  char buffer[256];
  while (n > 0) {
    size_t step = n < sizeof buffer ? n : sizeof buffer;
    if (!read_bytes(in, buffer, step)) return false;
    n -= step;
  }
  return true;
}

bool kv1_count_fits(Kv1In* in, int32_t count, size_t min_size) {
  long left = kv1_left(in);
  if (count < 0 ||
      (left >= 0 && static_cast<uint64_t>(count) * min_size > static_cast<uint64_t>(left))) {
    kvo_model_file_report_eof(in->file);
    return kv1_fail(in);
  }
  return true;
}

bool kv1_counted_text(Kv1In* in, uint16_t len, hstring* out) {
  long left = kv1_left(in);
  if (left >= 0 && len > left) {
    kvo_model_file_report_eof(in->file);
    return kv1_fail(in);
  }
  // A text with a NUL inside keeps what stands before it, as the stored form did.
  KvoModelFileWindow& w = kvo_model_file_in;
  if (in->file == w.file && len <= w.filled - w.pos) {
    const char* text = reinterpret_cast<const char*>(w.bytes + w.pos);
    size_t kept = strnlen(text, len);
    w.pos += len;
    *out = kept ? kvostr_assign_n(nullptr, text, kept) : kvostr_dup("");
    return *out != nullptr || kv1_fail(in);
  }
  char text[65536];
  if (!kv1_bytes(in, text, len)) return false;
  text[len] = '\0';
  *out = kvostr_dup(text);
  return *out != nullptr || kv1_fail(in);
}
