// The settings folder, the mapping of Windows-style paths (drive letters, "\" between
// folders, names that differ only in case) onto this file system, and the replacement
// of a file through a temporary file so that a failed write never damages it.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "kelvo/reset.h"
#include "platform/kernel_shared.h"

namespace {

// Guards the override and the drive table below. It is not recursive, and drive_folder and
// settings_folder take it themselves, so they must not be called with it held.
std::mutex g_mutex;
std::optional<std::string> g_settings_override;
// Indexed by letter minus 'A', so D: is entry 3. An empty text means the drive is not mapped.
std::string g_drive_folders[26];

void reset_paths() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_settings_override.reset();
  for (auto& f : g_drive_folders) f.clear();
}
const KvoResetRegistrar kReset(&reset_paths);

// A lone "/" is kept, since an empty text would no longer name the root: "/a//" gives "/a", "/"
// stays "/".
std::string strip_trailing_slashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string env_or_empty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string home_folder() {
  std::string home = env_or_empty("HOME");
  if (!home.empty()) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // The fields of pw point into buf, so the folder is copied into the returned string before buf
  // goes away.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir)
    return pw.pw_dir;
  return std::string();
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name ignoring case, or empty.
std::string find_ignoring_case(const std::string& folder, const std::string& name) {
  // resolve_case passes an empty folder for the first component of a relative path, which means
  // the current folder.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::string();
  std::string match;
  while (dirent* e = readdir(dir)) {
    // The first match in directory order wins. When two entries differ only in case, which one is
    // found depends on the file system.
    if (kernel::text_iequal(e->d_name, name.c_str())) {
      match = e->d_name;
      break;
    }
  }
  closedir(dir);
  return match;
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Resolves each component of a "/"-separated path: the spelling on disk when it differs
// only in case; components after the first missing one are kept as given.
std::string resolve_case(const std::string& path) {
  if (path.empty()) return path;
  bool absolute = path[0] == '/';
  std::string out = absolute ? "/" : "";
  bool resolving = true;
  size_t i = absolute ? 1 : 0;
  // Empty components are dropped, so "a//b" comes out as "a/b". With only "/data" on disk,
  // "/Data/New/F.txt" gives "/data/New/F.txt": "New" has no match, which ends the lookups, and
  // "F.txt" is kept as given.
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string comp = path.substr(i, j - i);
    if (!comp.empty()) {
      if (resolving && comp != "." && comp != "..") {
        std::string candidate = join(out, comp);
        // An exact spelling wins over one that differs in case, and saves reading the folder.
        if (!exists(candidate)) {
          std::string m = find_ignoring_case(out, comp);
          if (!m.empty())
            comp = m;
          else
            resolving = false;
        }
      }
      out = join(out, comp);
    }
    if (j == path.size()) break;
    i = j + 1;
  }
  // Keep a trailing separator the caller gave (a folder).
  if (path.size() > 1 && path.back() == '/' && out.back() != '/') out += '/';
  return out;
}

// The letter must be 'A' to 'Z', as it is not checked here. The text is returned as a copy, so it
// stays valid if the drive is mapped again.
std::string drive_folder(char letter) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_drive_folders[letter - 'A'];
}

// Returns the length without the NUL when the text fits, otherwise the size needed with the NUL,
// leaving the buffer untouched. For "/etc", size 5 returns 4 and size 4 returns 5. An empty text
// returns 0 and writes nothing.
UINT copy_out(const std::string& text, LPSTR buffer, UINT size) {
  if (text.empty()) return 0;
  if (!buffer || size < text.size() + 1) return static_cast<UINT>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<UINT>(text.size());
}

}  // namespace

namespace kernel {

std::string settings_folder() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_settings_override) return *g_settings_override;
  }
  std::string home = env_or_empty("KELVO_HOME");
  if (!home.empty()) return strip_trailing_slashes(home);
  std::string xdg = env_or_empty("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over, because the result would change with the current
  // folder.
  if (!xdg.empty() && xdg[0] == '/') return strip_trailing_slashes(xdg) + "/kelvo";
  std::string user = home_folder();
  if (user.empty()) return std::string();
  return strip_trailing_slashes(user) + "/.config/kelvo";
}

std::string map_path(const char* path) {
  if (!path || !*path) return std::string();
  std::string p(path);
  // "\folder\file" is rooted on the current drive, which is C: here.
  bool drive_rooted = p[0] == '\\' && p.size() > 1 && p[1] != '\\';
  // The drive-rooted test has to come before this loop: afterwards "\tmp\a" and the native path
  // "/tmp/a" look the same, and only the first belongs on C:.
  for (char& c : p)
    if (c == '\\') c = '/';
  if (drive_rooted) {
    std::string folder = drive_folder('C');
    if (!folder.empty()) p = join(folder, p.substr(1));
  } else if (p.size() >= 2 && p[1] == ':' &&
             ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    // Clearing bit 0x20 turns an ASCII lower-case letter into upper case: 'c' (0x63) becomes 'C'
    // (0x43).
    char letter = static_cast<char>(p[0] & ~0x20);
    std::string rest = p.substr(2);
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    std::string folder = drive_folder(letter);
    if (folder.empty()) folder = "/";
    // With D: mapped to "/mnt/d", "d:\Docs\a.txt" becomes "/mnt/d/Docs/a.txt"; unmapped, it
    // becomes "/Docs/a.txt". "D:a.txt" is treated like "D:\a.txt", as no current folder is kept
    // per drive.
    p = join(folder, rest);
    if (p.empty()) p = "/";
  }
  return resolve_case(p);
}

std::string profile_path(const char* name) {
  if (!name) name = "win.ini";
  if (!*name) return std::string();
  bool has_folder =
      std::strchr(name, '/') || std::strchr(name, '\\') || (name[0] && name[1] == ':');
  if (has_folder) return map_path(name);
  std::string folder = settings_folder();
  if (folder.empty()) return std::string();
  std::string file = name;
  std::string candidate = join(folder, file);
  if (!exists(candidate)) {
    // When no spelling matches, the candidate keeps the caller's name, which is then the name a
    // new file gets.
    std::string m = find_ignoring_case(folder, file);
    if (!m.empty()) candidate = join(folder, m);
  }
  return candidate;
}

bool make_folders(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = folder.find_last_of('/');
  // Parents are made first. The recursion stops at a folder that exists, at the root, or at a
  // relative name without a slash.
  if (slash != std::string::npos && slash > 0 && !make_folders(folder.substr(0, slash)))
    return false;
  // EEXIST counts as success because another process may create the folder between the stat above
  // and this call.
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  return false;
}

bool replace_file(const std::string& path_in, const std::string& data) {
  if (path_in.empty()) {
    set_error(ERROR_INVALID_NAME);
    return false;
  }
  // Write through a symbolic link to the file it names, so the link stays.
  std::string path = path_in;
  struct stat lst;
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  size_t slash = path.find_last_of('/');
  std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!make_folders(folder)) {
    set_error(ERROR_PATH_NOT_FOUND);
    return false;
  }
  struct stat old;
  bool had_old = ::stat(path.c_str(), &old) == 0;
  if (had_old && !S_ISREG(old.st_mode)) {
    set_error(ERROR_ACCESS_DENIED);
    return false;
  }
  // The temporary file sits in the target's own folder because rename cannot move a file across
  // file systems.
  std::string tmpl = join(folder, "." + base + ".XXXXXX");
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    set_error_from_errno(errno);
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // errno is saved at once, since the close and unlink below may change it.
  int err = ok ? 0 : errno;
  // mkostemp creates the file with mode 0600. A replaced file gets its old permission bits back,
  // while a new one stays private to the user.
  if (ok && had_old && ::fchmod(fd, old.st_mode & 07777) != 0) ok = false, err = errno;
  // The data must reach the disk before the rename; otherwise a crash could leave the target name
  // on an incomplete file.
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  // The descriptor is closed on failure too, but an earlier error is the one reported.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(name.data(), path.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(name.data());
    set_error_from_errno(err ? err : EIO);
    return false;
  }
  // Syncing the folder makes the rename itself durable. A failure here is ignored, since the new
  // file is already in place.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace kernel

UINT kvoGetSettingsFolder(LPSTR buffer, UINT size) {
  return copy_out(kernel::settings_folder(), buffer, size);
}

// A null or empty folder drops the override, so the environment decides again.
void kvoSetSettingsFolder(LPCSTR folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (folder && *folder)
    g_settings_override = strip_trailing_slashes(folder);
  else
    g_settings_override.reset();
}

// Accepts the letter in either case and returns FALSE for anything else. A null or empty folder
// removes the mapping.
BOOL kvoMapDrive(char letter, LPCSTR folder) {
  char up = static_cast<char>(letter & ~0x20);
  if (up < 'A' || up > 'Z') return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_drive_folders[up - 'A'] = folder ? strip_trailing_slashes(folder) : std::string();
  return TRUE;
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  return copy_out(kernel::settings_folder(), buffer, size);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  return copy_out(kernel::settings_folder(), buffer, size);
}
