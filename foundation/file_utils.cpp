// File helpers: the directory of a path, the test that a path can be written as a file,
// and a file's product version read through the file-version library.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/message_box_ex.h"
#include "foundation/window_utils.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "platform/version_library.h"
#include "state/current_window.h"

int FileCheckNotDirectory(const char* path) {
  if (!path) return 1;
  struct stat info {};
  // stat follows links: a link to a regular file passes; a dangling link does not exist as
  // a file and cannot be written through, so it is refused like a directory.
  if (stat(path, &info) == 0) {
    if (S_ISREG(info.st_mode)) return 1;
  } else {
    struct stat link {};
    if (lstat(path, &link) != 0) return 1;  // nothing there at all
  }
  std::string text = res_string(46) ? res_string(46) : "";
  text += path;
  KelvoMessageBox(kvo_current_window(), text.c_str(), "Kelvo", MB_ICONEXCLAMATION);
  return 0;
}

void PathGetDir(const char* path, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  buffer[0] = '\0';
  if (!path) return;
  // Drive and directory: everything up to the last separator; a lone drive stays.
  size_t end = 0;
  for (size_t i = 0; path[i]; ++i) {
    if (path[i] == '\\' || path[i] == '/') end = i + 1;
  }
  if (end == 0 && path[0] && path[1] == ':') end = 2;
  size_t n = end < size - 1 ? end : size - 1;
  std::memcpy(buffer, path, n);
  buffer[n] = '\0';
}

namespace {
typedef DWORD (*VersionSizeFn)(LPCSTR, DWORD*);
typedef BOOL (*VersionInfoFn)(LPCSTR, DWORD, DWORD, void*);
typedef BOOL (*VersionQueryFn)(const void*, LPCSTR, void**, UINT*);
}  // namespace

int GetFileProductVersion(const char* path, uint16_t* major, uint16_t* minor) {
  if (major) *major = 0;
  if (minor) *minor = 0;
  kvoInstallVersionLibrary();
  HMODULE library = LoadLibrary("VER.DLL");
  if (!library) return 0;
  auto size_fn = kvoProcAs<VersionSizeFn>(GetProcAddress(library, "GetFileVersionInfoSize"));
  auto info_fn = kvoProcAs<VersionInfoFn>(GetProcAddress(library, "GetFileVersionInfo"));
  auto query_fn = kvoProcAs<VersionQueryFn>(GetProcAddress(library, "VerQueryValue"));
  int result = 0;
  DWORD handle = 0;
  DWORD size = size_fn && info_fn && query_fn && path ? size_fn(path, &handle) : 0;
  if (size >= kFixedFileInfoSize) {
    std::vector<uint8_t> block(size);
    void* root = nullptr;
    UINT length = 0;
    if (info_fn(path, handle, size, block.data()) && query_fn(block.data(), "\\", &root, &length) &&
        root && length >= 24) {
      // The product version's most significant 32 bits, little-endian, at offset 16.
      const uint8_t* p = static_cast<const uint8_t*>(root) + 16;
      uint32_t ms = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                    static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
      if (major) *major = static_cast<uint16_t>(ms >> 16);
      if (minor) *minor = static_cast<uint16_t>(ms & 0xFFFF);
      result = 1;
    }
  }
  FreeLibrary(library);
  return result;
}
