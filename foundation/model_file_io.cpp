// Direct descriptor access to model files and the truncated-file message.
#include "foundation/model_file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/message_box.h"
#include "kelvo/reset.h"

namespace {

// The kernel may accept fewer bytes than asked: for n = 10, a first write of 6 moves p on by 6 and
// leaves 4 for the next turn. An interrupted call is repeated; a result of 0 counts as failure,
// since looping on it might never end.
int fd_write(intptr_t file, const void* buffer, size_t n) {
  const char* p = static_cast<const char*>(buffer);
  while (n > 0) {
    ssize_t w = ::write(static_cast<int>(file), p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return 0;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return 1;
}

// A file that ends early returns 0, but the bytes read before the end are already in buffer and
// the offset has moved past them.
int fd_read(intptr_t file, void* buffer, size_t n) {
  char* p = static_cast<char*>(buffer);
  while (n > 0) {
    ssize_t r = ::read(static_cast<int>(file), p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return 0;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return 1;
}

long fd_tell(intptr_t file) {
  off_t at = ::lseek(static_cast<int>(file), 0, SEEK_CUR);
  return at < 0 ? -1 : static_cast<long>(at);
}

long fd_size(intptr_t file) {
  struct stat st;
  // Only a regular file has a size that bounds reading; a pipe or device gives -1, which
  // kvo_model_file_remaining passes on as unknown.
  if (::fstat(static_cast<int>(file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

const KvoModelFileIo kDirect = {fd_write, fd_read, fd_tell, fd_size};
KvoModelFileIo g_io = kDirect;

}  // namespace

KvoModelFileWindow kvo_model_file_in;

// The table is copied, so the caller's struct need not outlive the call.
void kvo_model_file_set_io(const KvoModelFileIo* io) { g_io = io ? *io : kDirect; }

const KvoModelFileIo* kvo_model_file_direct_io(void) { return &kDirect; }

KvoModelFileSink kvo_model_file_sink;

int kvo_model_file_write_through(intptr_t file, const void* buffer, size_t n) {
  if (n == 0) return 1;
  return g_io.write ? g_io.write(file, buffer, n) : 0;
}

int kvo_model_file_read(intptr_t file, void* buffer, size_t n) {
  if (n == 0) return 1;
  // Reaching the end of a file does not set errno, so without this the truncated-file message
  // could show a stale error.
  errno = 0;
  return g_io.read ? g_io.read(file, buffer, n) : 0;
}

long kvo_model_file_tell(intptr_t file) { return g_io.tell ? g_io.tell(file) : -1; }

long kvo_model_file_remaining(intptr_t file) {
  const KvoModelFileWindow& w = kvo_model_file_in;
  // The reader's place is base + pos: with base 4096, pos 100 and size 5000, 804 bytes are left.
  if (file == w.file)
    return w.base + w.pos < w.size ? static_cast<long>(w.size - w.base - w.pos) : 0;
  long size = g_io.size ? g_io.size(file) : -1;
  long at = kvo_model_file_tell(file);
  if (size < 0 || at < 0) return -1;
  // An offset past the end gives 0, keeping -1 for unknown.
  return size > at ? size - at : 0;
}

namespace {
KvoModelFileWhere g_where = nullptr;
std::string g_noted;
void reset_where() {
  g_where = nullptr;
  g_noted.clear();
}
const KvoResetRegistrar kResetWhere(&reset_where);
}  // namespace

void kvo_model_file_set_where(KvoModelFileWhere where) { g_where = where; }

void kvo_model_file_note(const char* what) { g_noted = what ? what : ""; }

// The pointer holds only until the next note or reset.
const char* kvo_model_file_noted(void) { return g_noted.empty() ? nullptr : g_noted.c_str(); }

void kvo_model_file_name_place(char* text, size_t size) {
  if (size) text[0] = '\0';
  if (g_where && size) g_where(text, size);
}

void kvo_model_file_report_eof(intptr_t file) {
  // Saved first, because asking for the offset below can change errno.
  int error = errno;
  char text[1024];
  int n = std::snprintf(text, sizeof text,
                        "* Unexpected END OF FILE reached. *\n Truncated KV1 file!\n File offset = "
                        "%ld\n Last System Error = %lu: %s",
                        kvo_model_file_tell(file), static_cast<unsigned long>(error),
                        std::strerror(error));
  // snprintf returns the full length even when it cuts the text, so the place is appended only if
  // room remains: n = 120 leaves 904 bytes, starting at the terminator.
  if (g_where && n > 0 && static_cast<size_t>(n) < sizeof text)
    g_where(text + n, sizeof text - static_cast<size_t>(n));
  KelvoMessageBox(nullptr, text, "Kelvo", 48);
}
