// Files: the _lopen family, OpenFile, CreateFile and its companions, byte-range locks,
// and temporary file names. A handle is the descriptor number (at least 3, so that it is
// never null), recorded in a table so that a foreign or closed handle is refused. The
// table also carries the share mode and the locks of each handle: Windows locks are
// exclusive and per handle, so a second handle of the same file cannot lock or touch a
// locked range. Locks are also taken as open-file-description locks, which other
// processes see.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

#include "platform/kernel_shared.h"

namespace {

struct Range {
  uint64_t offset;
  uint64_t length;
  bool overlaps(uint64_t o, uint64_t n) const {
    if (length == 0 || n == 0) return false;
    uint64_t end = offset + length < offset ? UINT64_MAX : offset + length;
    uint64_t other_end = o + n < o ? UINT64_MAX : o + n;
    return o < end && offset < other_end;
  }
};

struct OpenEntry {
  int fd;
  dev_t dev;
  ino_t ino;
  bool can_read;
  bool can_write;
  bool deny_read;
  bool deny_write;
  std::vector<Range> locks;
};

std::mutex g_mutex;
std::map<int, OpenEntry> g_files;

HANDLE to_handle(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }

int to_fd(HANDLE h) {
  intptr_t v = reinterpret_cast<intptr_t>(h);
  return v >= 0 && v <= INT_MAX ? static_cast<int>(v) : -1;
}

OpenEntry* find_entry(int fd) {
  auto it = g_files.find(fd);
  if (it == g_files.end()) {
    kernel::set_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &it->second;
}

struct OpenRequest {
  bool read = false;
  bool write = false;
  bool deny_read = false;
  bool deny_write = false;
  bool create = false;
  bool exclusive = false;  // fail when the file exists
  bool truncate = false;
  mode_t mode = 0666;
};

// Opens a mapped path by the request; the handle, or -1 with the error set. *existed
// tells whether the file was there before.
int open_file(const std::string& path, const OpenRequest& r, bool* existed = nullptr) {
  if (path.empty()) {
    kernel::set_error(ERROR_PATH_NOT_FOUND);
    return -1;
  }
  struct stat before;
  bool was_there = ::stat(path.c_str(), &before) == 0;
  if (existed) *existed = was_there;
  if (was_there && S_ISDIR(before.st_mode)) {
    kernel::set_error(ERROR_ACCESS_DENIED);
    return -1;
  }
  // Truncation needs a writable descriptor even when the caller asked only to read.
  bool write_fd = r.write || r.truncate;
  int flags = O_CLOEXEC | (write_fd ? (r.read ? O_RDWR : O_WRONLY) : O_RDONLY);
  if (r.create) flags |= O_CREAT;
  if (r.exclusive) flags |= O_CREAT | O_EXCL;
  int fd = ::open(path.c_str(), flags, r.mode);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT && !was_there) {
      // A missing folder is "path not found", a missing file "file not found".
      size_t slash = path.find_last_of('/');
      struct stat st;
      if (slash != std::string::npos && slash > 0 &&
          ::stat(path.substr(0, slash).c_str(), &st) != 0) {
        kernel::set_error(ERROR_PATH_NOT_FOUND);
        return -1;
      }
    }
    kernel::set_error_from_errno(err);
    return -1;
  }
  if (fd < 3) {
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    if (moved < 0) {
      kernel::set_error(ERROR_TOO_MANY_OPEN_FILES);
      return -1;
    }
    fd = moved;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    kernel::set_error(ERROR_ACCESS_DENIED);
    return -1;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const auto& [other_fd, e] : g_files) {
    if (e.dev != st.st_dev || e.ino != st.st_ino) continue;
    if ((r.read && e.deny_read) || (r.write && e.deny_write) || (e.can_read && r.deny_read) ||
        (e.can_write && r.deny_write)) {
      ::close(fd);
      if (!was_there) ::unlink(path.c_str());
      kernel::set_error(ERROR_SHARING_VIOLATION);
      return -1;
    }
  }
  if (r.truncate && st.st_size != 0 && ::ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    kernel::set_error_from_errno(err);
    return -1;
  }
  g_files[fd] = OpenEntry{fd, st.st_dev, st.st_ino, r.read, r.write, r.deny_read, r.deny_write, {}};
  kernel::set_error(NO_ERROR);
  return fd;
}

void apply_of_share(int mode, OpenRequest* r) {
  switch (mode & 0x70) {
    case OF_SHARE_EXCLUSIVE:
      r->deny_read = r->deny_write = true;
      break;
    case OF_SHARE_DENY_WRITE:
      r->deny_write = true;
      break;
    case OF_SHARE_DENY_READ:
      r->deny_read = true;
      break;
    default:
      break;  // compatibility mode and deny-none share the file
  }
}

void apply_of_access(int mode, OpenRequest* r) {
  switch (mode & 3) {
    case OF_WRITE:
      r->write = true;
      break;
    case OF_READWRITE:
      r->read = r->write = true;
      break;
    default:
      r->read = true;
      break;
  }
}

// True when [pos, pos + count) of e's file may be read (or written): no other handle of
// this process holds a lock there, nor does another process.
bool range_free(const OpenEntry& e, uint64_t pos, uint64_t count, bool write) {
  if (count == 0) return true;
  for (const auto& [fd, other] : g_files) {
    if (fd == e.fd || other.dev != e.dev || other.ino != e.ino) continue;
    for (const Range& r : other.locks)
      if (r.overlaps(pos, count)) return false;
  }
  if (pos > static_cast<uint64_t>(LLONG_MAX)) return true;
  struct flock fl {};
  fl.l_type = write ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(pos);
  fl.l_len = static_cast<off_t>(count > static_cast<uint64_t>(LLONG_MAX) - pos ? 0 : count);
  if (::fcntl(e.fd, F_OFD_GETLK, &fl) != 0) return true;
  return fl.l_type == F_UNLCK;
}

uint64_t current_position(int fd) {
  off_t p = ::lseek(fd, 0, SEEK_CUR);
  return p < 0 ? 0 : static_cast<uint64_t>(p);
}

// Reads up to count bytes; -1 with the error set on failure.
long long do_read(int fd, void* buffer, size_t count) {
  std::lock_guard<std::mutex> lock(g_mutex);
  OpenEntry* e = find_entry(fd);
  if (!e) return -1;
  if (!e->can_read) {
    kernel::set_error(ERROR_ACCESS_DENIED);
    return -1;
  }
  if (!range_free(*e, current_position(fd), count, false)) {
    kernel::set_error(ERROR_LOCK_VIOLATION);
    return -1;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      kernel::set_error_from_errno(errno);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long long>(done);
}

long long do_write(int fd, const void* buffer, size_t count) {
  std::lock_guard<std::mutex> lock(g_mutex);
  OpenEntry* e = find_entry(fd);
  if (!e) return -1;
  if (!e->can_write) {
    kernel::set_error(ERROR_ACCESS_DENIED);
    return -1;
  }
  if (!range_free(*e, current_position(fd), count, true)) {
    kernel::set_error(ERROR_LOCK_VIOLATION);
    return -1;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      kernel::set_error_from_errno(n < 0 ? errno : ENOSPC);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<long long>(done);
}

// A write of 0 bytes through _lwrite / _hwrite sets the end of the file at the position.
bool truncate_here(int fd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  OpenEntry* e = find_entry(fd);
  if (!e) return false;
  if (!e->can_write) {
    kernel::set_error(ERROR_ACCESS_DENIED);
    return false;
  }
  if (::ftruncate(fd, static_cast<off_t>(current_position(fd))) != 0) {
    kernel::set_error_from_errno(errno);
    return false;
  }
  return true;
}

bool close_fd(int fd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!find_entry(fd)) return false;
  g_files.erase(fd);
  return ::close(fd) == 0;
}

long long seek(int fd, long long offset, int origin) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!find_entry(fd)) return -1;
  int whence = origin == FILE_CURRENT ? SEEK_CUR : origin == FILE_END ? SEEK_END : SEEK_SET;
  if (origin < 0 || origin > 2) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return -1;
  }
  off_t p = ::lseek(fd, static_cast<off_t>(offset), whence);
  if (p < 0) {
    kernel::set_error(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
    return -1;
  }
  return static_cast<long long>(p);
}

std::string absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

void fill_ofstruct(LPOFSTRUCT info, const std::string& full, DWORD error) {
  if (!info) return;
  info->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
  info->fFixedDisk = 1;
  info->nErrCode = static_cast<WORD>(error);
  size_t n = full.size() < OFS_MAXPATHNAME - 1 ? full.size() : OFS_MAXPATHNAME - 1;
  std::memcpy(info->szPathName, full.data(), n);
  info->szPathName[n] = '\0';
}

bool is_folder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

HFILE _lopen(LPCSTR path, int mode) {
  OpenRequest r;
  apply_of_access(mode, &r);
  apply_of_share(mode, &r);
  return open_file(kernel::map_path(path), r);
}

HFILE _lcreat(LPCSTR path, int attribute) {
  OpenRequest r;
  r.read = r.write = true;
  r.create = r.truncate = true;
  if (attribute & FILE_ATTRIBUTE_READONLY) r.mode = 0444;
  return open_file(kernel::map_path(path), r);
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
  if (!buffer && count) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return static_cast<UINT>(HFILE_ERROR);
  }
  long long n = do_read(file, buffer, count);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT count) {
  if (count == 0) return truncate_here(file) ? 0 : static_cast<UINT>(HFILE_ERROR);
  if (!buffer) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return static_cast<UINT>(HFILE_ERROR);
  }
  long long n = do_write(file, buffer, count);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG _hread(HFILE file, LPVOID buffer, LONG count) {
  if (count < 0 || (!buffer && count)) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  long long n = do_read(file, buffer, static_cast<size_t>(count));
  return n < 0 ? HFILE_ERROR : static_cast<LONG>(n);
}

LONG _hwrite(HFILE file, LPCSTR buffer, LONG count) {
  if (count == 0) return truncate_here(file) ? 0 : HFILE_ERROR;
  if (count < 0 || !buffer) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  long long n = do_write(file, buffer, static_cast<size_t>(count));
  return n < 0 ? HFILE_ERROR : static_cast<LONG>(n);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  long long p = seek(file, offset, origin);
  return p < 0 ? HFILE_ERROR : static_cast<LONG>(p);
}

HFILE _lclose(HFILE file) { return close_fd(file) ? 0 : HFILE_ERROR; }

HFILE OpenFile(LPCSTR path, LPOFSTRUCT info, UINT style) {
  if ((style & OF_REOPEN) && info) path = info->szPathName;
  std::string mapped = kernel::map_path(path);
  std::string full = absolute(mapped);
  if (style & OF_PARSE) {
    fill_ofstruct(info, full, 0);
    return 0;
  }
  if (mapped.empty()) {
    fill_ofstruct(info, full, ERROR_PATH_NOT_FOUND);
    kernel::set_error(ERROR_PATH_NOT_FOUND);
    return HFILE_ERROR;
  }
  if (style & OF_DELETE) {
    bool ok = ::unlink(mapped.c_str()) == 0;
    if (!ok) kernel::set_error_from_errno(errno);
    fill_ofstruct(info, full, ok ? 0 : GetLastError());
    return ok ? 1 : HFILE_ERROR;
  }
  OpenRequest r;
  apply_of_access(static_cast<int>(style), &r);
  apply_of_share(static_cast<int>(style), &r);
  if (style & OF_CREATE) r.create = r.truncate = true;
  HFILE h = open_file(mapped, r);
  fill_ofstruct(info, full, h == HFILE_ERROR ? GetLastError() : 0);
  if (h != HFILE_ERROR && (style & OF_EXIST)) {
    // Only asks whether the file is there: the handle is closed again.
    close_fd(h);
    return 1;
  }
  return h;
}

HANDLE CreateFile(LPCSTR path, DWORD access, DWORD share, LPVOID, DWORD disposition,
                  DWORD attributes, HANDLE) {
  OpenRequest r;
  r.read = (access & GENERIC_READ) != 0 || (access & 0x10000000UL) != 0;
  r.write = (access & GENERIC_WRITE) != 0 || (access & 0x10000000UL) != 0;
  r.deny_read = !(share & FILE_SHARE_READ);
  r.deny_write = !(share & FILE_SHARE_WRITE);
  if (attributes & FILE_ATTRIBUTE_READONLY) r.mode = 0444;
  switch (disposition) {
    case CREATE_NEW:
      r.exclusive = true;
      break;
    case CREATE_ALWAYS:
      r.create = r.truncate = true;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      r.create = true;
      break;
    case TRUNCATE_EXISTING:
      if (!r.write) {
        kernel::set_error(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      r.truncate = true;
      break;
    default:
      kernel::set_error(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  bool existed = false;
  int fd = open_file(kernel::map_path(path), r, &existed);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  if (existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS))
    kernel::set_error(ERROR_ALREADY_EXISTS);
  return to_handle(fd);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* read, LPVOID) {
  if (read) *read = 0;
  if (!buffer && count) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long n = do_read(to_fd(file), buffer, count);
  if (n < 0) return FALSE;
  if (read) *read = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, DWORD* written, LPVOID) {
  if (written) *written = 0;
  if (!buffer && count) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long n = do_write(to_fd(file), buffer, count);
  if (n < 0) return FALSE;
  if (written) *written = static_cast<DWORD>(n);
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method) {
  long long offset =
      distance_high ? static_cast<long long>(
                          (static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                          static_cast<uint32_t>(distance))
                    : static_cast<long long>(distance);
  long long p = seek(to_fd(file), offset, static_cast<int>(method));
  if (p < 0) return INVALID_SET_FILE_POINTER;
  if (distance_high) *distance_high = static_cast<LONG>(static_cast<uint64_t>(p) >> 32);
  kernel::set_error(NO_ERROR);
  return static_cast<DWORD>(static_cast<uint64_t>(p) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, DWORD* size_high) {
  int fd = to_fd(file);
  std::lock_guard<std::mutex> lock(g_mutex);
  struct stat st;
  if (!find_entry(fd) || ::fstat(fd, &st) != 0) return INVALID_FILE_SIZE;
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size_high) *size_high = static_cast<DWORD>(size >> 32);
  kernel::set_error(NO_ERROR);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL SetEndOfFile(HANDLE file) { return truncate_here(to_fd(file)) ? TRUE : FALSE; }

BOOL FlushFileBuffers(HANDLE file) {
  int fd = to_fd(file);
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!find_entry(fd)) return FALSE;
  return ::fsync(fd) == 0;
}

BOOL CloseHandle(HANDLE object) {
  int fd = to_fd(object);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (fd >= 0 && g_files.count(fd)) {
      g_files.erase(fd);
      return ::close(fd) == 0;
    }
  }
  if (kernel::close_process(object)) return TRUE;
  kernel::set_error(ERROR_INVALID_HANDLE);
  return FALSE;
}

BOOL LockFile(HANDLE file, DWORD offset_low, DWORD offset_high, DWORD bytes_low, DWORD bytes_high) {
  uint64_t offset = (static_cast<uint64_t>(offset_high) << 32) | offset_low;
  uint64_t length = (static_cast<uint64_t>(bytes_high) << 32) | bytes_low;
  int fd = to_fd(file);
  std::lock_guard<std::mutex> lock(g_mutex);
  OpenEntry* e = find_entry(fd);
  if (!e) return FALSE;
  for (const auto& [other_fd, other] : g_files) {
    if (other.dev != e->dev || other.ino != e->ino) continue;
    for (const Range& r : other.locks) {
      if (r.overlaps(offset, length)) {
        kernel::set_error(ERROR_LOCK_VIOLATION);
        return FALSE;
      }
    }
  }
  if (length > 0 && offset <= static_cast<uint64_t>(LLONG_MAX)) {
    struct flock fl {};
    fl.l_type = e->can_write ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    uint64_t room = static_cast<uint64_t>(LLONG_MAX) - offset;
    fl.l_len = static_cast<off_t>(length > room ? room : length);
    if (fl.l_len > 0 && ::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
      kernel::set_error(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION
                                                           : ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  e->locks.push_back(Range{offset, length});
  return TRUE;
}

BOOL UnlockFile(HANDLE file, DWORD offset_low, DWORD offset_high, DWORD bytes_low,
                DWORD bytes_high) {
  uint64_t offset = (static_cast<uint64_t>(offset_high) << 32) | offset_low;
  uint64_t length = (static_cast<uint64_t>(bytes_high) << 32) | bytes_low;
  int fd = to_fd(file);
  std::lock_guard<std::mutex> lock(g_mutex);
  OpenEntry* e = find_entry(fd);
  if (!e) return FALSE;
  for (auto it = e->locks.begin(); it != e->locks.end(); ++it) {
    if (it->offset != offset || it->length != length) continue;
    if (length > 0 && offset <= static_cast<uint64_t>(LLONG_MAX)) {
      struct flock fl {};
      fl.l_type = F_UNLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = static_cast<off_t>(offset);
      uint64_t room = static_cast<uint64_t>(LLONG_MAX) - offset;
      fl.l_len = static_cast<off_t>(length > room ? room : length);
      if (fl.l_len > 0) ::fcntl(fd, F_OFD_SETLK, &fl);
    }
    e->locks.erase(it);
    return TRUE;
  }
  kernel::set_error(ERROR_NOT_LOCKED);
  return FALSE;
}

BOOL DeleteFile(LPCSTR path) {
  std::string p = kernel::map_path(path);
  if (p.empty() || is_folder(p)) {
    kernel::set_error(p.empty() ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(p.c_str()) != 0) {
    kernel::set_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFile(LPCSTR from, LPCSTR to) {
  std::string a = kernel::map_path(from), b = kernel::map_path(to);
  struct stat st;
  if (a.empty() || b.empty()) {
    kernel::set_error(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (::lstat(b.c_str(), &st) == 0) {
    kernel::set_error(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (::rename(a.c_str(), b.c_str()) != 0) {
    kernel::set_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL fail_if_exists) {
  std::string a = kernel::map_path(from), b = kernel::map_path(to);
  struct stat st;
  if (a.empty() || b.empty()) {
    kernel::set_error(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (fail_if_exists && ::stat(b.c_str(), &st) == 0) {
    kernel::set_error(ERROR_FILE_EXISTS);
    return FALSE;
  }
  FILE* in = std::fopen(a.c_str(), "rbe");
  if (!in) {
    kernel::set_error_from_errno(errno);
    return FALSE;
  }
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) data.append(buf, n);
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    kernel::set_error(ERROR_READ_FAULT);
    return FALSE;
  }
  // The copy goes through a temporary file, so a failed copy leaves the target as it was.
  return kernel::replace_file(b, data) ? TRUE : FALSE;
}

DWORD GetFileAttributes(LPCSTR path) {
  std::string p = kernel::map_path(path);
  struct stat st;
  if (p.empty() || ::stat(p.c_str(), &st) != 0) {
    kernel::set_error_from_errno(p.empty() ? ENOENT : errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  size_t slash = p.find_last_of('/');
  std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
  if (base.size() > 1 && base[0] == '.' && base != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectory(LPCSTR path, LPVOID) {
  std::string p = kernel::map_path(path);
  if (p.empty()) {
    kernel::set_error(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (::mkdir(p.c_str(), 0777) != 0) {
    kernel::set_error(errno == EEXIST ? ERROR_ALREADY_EXISTS : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

DWORD GetTempPath(DWORD size, LPSTR buffer) {
  std::string folder;
  const char* env = std::getenv("TMPDIR");
  if (env && *env && is_folder(env)) folder = env;
  if (folder.empty()) folder = "/tmp";
  if (folder.back() != '/') folder += '/';
  if (!buffer || size < folder.size() + 1) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name) {
  if (!folder || !name) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string dir = kernel::map_path(folder);
  if (dir.empty() || !is_folder(dir)) {
    kernel::set_error(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  if (dir.back() != '/') dir += '/';
  std::string pre = prefix ? std::string(prefix).substr(0, 3) : std::string();
  if (pre.find('/') != std::string::npos || pre.find('\\') != std::string::npos) {
    kernel::set_error(ERROR_INVALID_NAME);
    return 0;
  }
  auto make_name = [&](UINT n) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", n & 0xFFFFu);
    return dir + pre + hex + ".TMP";
  };
  if (dir.size() + pre.size() + 8 >= MAX_PATH) {
    kernel::set_error(ERROR_INVALID_NAME);
    return 0;
  }
  if (unique != 0) {
    std::string n = make_name(unique);
    std::memcpy(name, n.c_str(), n.size() + 1);
    return unique & 0xFFFFu;
  }
  // Start from a number that differs between processes and take the first free one.
  UINT start =
      (static_cast<UINT>(::getpid()) * 2654435761u ^ static_cast<UINT>(::time(nullptr))) & 0xFFFFu;
  for (UINT i = 0; i < 0x10000u; ++i) {
    UINT n = (start + i) & 0xFFFFu;
    if (n == 0) continue;
    std::string candidate = make_name(n);
    int fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(name, candidate.c_str(), candidate.size() + 1);
      return n;
    }
    if (errno != EEXIST) {
      kernel::set_error_from_errno(errno);
      return 0;
    }
  }
  kernel::set_error(ERROR_FILE_EXISTS);
  return 0;
}
