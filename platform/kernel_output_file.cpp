// Output files (kelvo/output_file.h): a temporary file renamed over a regular file or a
// new name, the target of a symbolic link written the same way, anything else written
// directly; and the temporary files removed when the program is interrupted.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "kelvo/output_file.h"

namespace {

// ---- Temporary files removed on a signal ----
//
// A fixed table, so that the signal handler reads it without taking a lock or memory:
// a slot is 0 free, 2 being filled, 1 holding a path.
constexpr int kTempSlots = 64;
struct TempSlot {
  std::atomic<int> state{0};
  char path[PATH_MAX];
};
TempSlot g_temps[kTempSlots];

extern "C" void remove_temps_and_end(int signal_number) {
  for (TempSlot& slot : g_temps)
    if (slot.state.load(std::memory_order_acquire) == 1) ::unlink(slot.path);
  // The handler was installed to run once (SA_RESETHAND): the signal raised again ends
  // the program as it would have without the handler, once the handler returns.
  ::raise(signal_number);
}

void install_for(int signal_number) {
  struct sigaction old {};
  if (::sigaction(signal_number, nullptr, &old) != 0) return;
  // A signal the program was told to ignore (as under nohup) stays ignored, and a handler
  // of the host's own stays its own.
  if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler != SIG_DFL) return;
  if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction) return;
  struct sigaction action {};
  action.sa_handler = &remove_temps_and_end;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  ::sigaction(signal_number, &action, nullptr);
}

// ---- Where an output goes ----

std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name that is really written: symbolic links followed one by one, so that a link
// whose target does not exist yet gives the target's name. False (errno set) for a loop.
bool follow_links(const std::string& path, std::string* out) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *out = at;
      return true;
    }
    std::vector<char> target(PATH_MAX + 1, '\0');
    ssize_t n = ::readlink(at.c_str(), target.data(), PATH_MAX);
    if (n <= 0) return false;
    std::string next(target.data(), static_cast<size_t>(n));
    at = next[0] == '/' ? next : folder_of(at) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

struct KvoOutputFile {
  int fd = -1;
  bool direct = false;
  bool failed = false;
  mode_t mode = 0644;
  std::string target;  // the file renamed over (the link's target for a link)
  std::string temp;    // empty when written directly
};

extern "C" {

int kvoTempFileTrack(const char* path) {
  if (!path || std::strlen(path) >= PATH_MAX) return 0;
  for (TempSlot& slot : g_temps) {
    int expected = 0;
    if (!slot.state.compare_exchange_strong(expected, 2, std::memory_order_acq_rel)) continue;
    std::memcpy(slot.path, path, std::strlen(path) + 1);
    slot.state.store(1, std::memory_order_release);
    return 1;
  }
  return 0;
}

void kvoTempFileForget(const char* path) {
  if (!path) return;
  for (TempSlot& slot : g_temps) {
    if (slot.state.load(std::memory_order_acquire) != 1 || std::strcmp(slot.path, path) != 0)
      continue;
    slot.state.store(0, std::memory_order_release);
    return;
  }
}

void kvoRemoveTempFilesOnSignal(void) {
  install_for(SIGINT);
  install_for(SIGTERM);
}

KvoOutputFile* kvoOutputFileOpen(const char* path) {
  if (!path || !*path) {
    errno = EINVAL;
    return nullptr;
  }
  std::string target;
  if (!follow_links(path, &target)) return nullptr;
  auto* file = new KvoOutputFile;
  file->target = target;
  struct stat info;
  bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    delete file;
    errno = EISDIR;
    return nullptr;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    // A pipe, a device or a socket: what is written goes to it as it comes.
    file->direct = true;
    file->fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (file->fd < 0) {
      int error = errno;
      delete file;
      errno = error;
      return nullptr;
    }
    return file;
  }
  file->mode = exists ? (info.st_mode & 07777) : new_file_mode();
  std::string pattern = folder_of(target) + "/." + base_of(target) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  file->fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (file->fd < 0) {
    int error = errno;
    delete file;
    errno = error;
    return nullptr;
  }
  file->temp = name.data();
  // With the table full the file is not removed on an interrupt; the output is sound.
  (void)kvoTempFileTrack(file->temp.c_str());
  return file;
}

int kvoOutputFileDescriptor(const KvoOutputFile* file) { return file ? file->fd : -1; }

int kvoOutputFileIsDirect(const KvoOutputFile* file) { return file && file->direct ? 1 : 0; }

int kvoOutputFileWrite(KvoOutputFile* file, const void* bytes, size_t n) {
  if (!file || file->fd < 0 || file->failed) return 0;
  const auto* p = static_cast<const unsigned char*>(bytes);
  while (n > 0) {
    ssize_t written = ::write(file->fd, p, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      file->failed = true;
      return 0;
    }
    p += written;
    n -= static_cast<size_t>(written);
  }
  return 1;
}

int kvoOutputFileFinish(KvoOutputFile* file, int ok) {
  if (!file) return 0;
  bool good = ok && !file->failed && file->fd >= 0;
  if (file->direct) {
    if (file->fd >= 0 && ::close(file->fd) != 0) good = false;
    delete file;
    return good ? 1 : 0;
  }
  if (good && ::fchmod(file->fd, file->mode) != 0) good = false;
  if (good && ::fsync(file->fd) != 0) good = false;
  if (file->fd >= 0 && ::close(file->fd) != 0) good = false;
  if (good && ::rename(file->temp.c_str(), file->target.c_str()) != 0) good = false;
  if (!good) ::unlink(file->temp.c_str());
  kvoTempFileForget(file->temp.c_str());
  if (good) {
    int folder = ::open(folder_of(file->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
  }
  delete file;
  return good ? 1 : 0;
}

int kvoWriteOutputFile(const char* path, const void* bytes, size_t n) {
  KvoOutputFile* file = kvoOutputFileOpen(path);
  if (!file) return 0;
  int ok = kvoOutputFileWrite(file, bytes, n);
  return kvoOutputFileFinish(file, ok);
}

}  // extern "C"
