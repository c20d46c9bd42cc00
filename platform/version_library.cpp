// The file-version library over plain files: a version block is the fixed version record
// found in the file's bytes, located by its signature.
#include "platform/version_library.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "kelvo/win_kernel.h"

namespace {

constexpr uint8_t kSignature[4] = {0xBD, 0x04, 0xEF, 0xFE};  // 0xFEEF04BD, little-endian

// The fixed version record of the file, read into out; false when the file has none.
bool find_record(const char* path, uint8_t* out) {
  if (!path) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> data(1 << 16);
  std::vector<uint8_t> window;  // unread tail of the previous piece plus the new one
  uint64_t base = 0;            // file offset of window[0]
  while (in) {
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    std::streamsize got = in.gcount();
    if (got <= 0) break;
    window.insert(window.end(), data.begin(), data.begin() + got);
    size_t i = 0;
    for (; i + sizeof kSignature <= window.size(); ++i) {
      if (std::memcmp(&window[i], kSignature, sizeof kSignature) != 0) continue;
      uint64_t at = base + i;
      std::ifstream again(path, std::ios::binary);
      again.seekg(static_cast<std::streamoff>(at));
      again.read(reinterpret_cast<char*>(out), kFixedFileInfoSize);
      return again.gcount() == static_cast<std::streamsize>(kFixedFileInfoSize);
    }
    // Keep the last bytes that could start a signature split across two pieces.
    size_t keep = window.size() < 3 ? window.size() : 3;
    base += window.size() - keep;
    window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(keep));
  }
  return false;
}

DWORD GetFileVersionInfoSize(LPCSTR path, DWORD* handle) {
  if (handle) *handle = 0;
  uint8_t record[kFixedFileInfoSize];
  return find_record(path, record) ? kFixedFileInfoSize : 0;
}

BOOL GetFileVersionInfo(LPCSTR path, DWORD, DWORD length, void* data) {
  if (!data || length < kFixedFileInfoSize) return FALSE;
  return find_record(path, static_cast<uint8_t*>(data)) ? TRUE : FALSE;
}

// Only the root entry is known: it is the fixed record itself.
BOOL VerQueryValue(const void* block, LPCSTR sub_block, void** buffer, UINT* length) {
  if (!block || !sub_block || !buffer || std::strcmp(sub_block, "\\") != 0) return FALSE;
  *buffer = const_cast<void*>(block);
  if (length) *length = kFixedFileInfoSize;
  return TRUE;
}

const KvoModuleEntry kEntries[] = {
    {"GetFileVersionInfoSize", kvoProcAs<FARPROC>(&GetFileVersionInfoSize)},
    {"GetFileVersionInfo", kvoProcAs<FARPROC>(&GetFileVersionInfo)},
    {"VerQueryValue", kvoProcAs<FARPROC>(&VerQueryValue)},
};

}  // namespace

void kvoInstallVersionLibrary(void) {
  static const bool installed = kvoRegisterModule("VER.DLL", kEntries, 3) != 0;
  (void)installed;
}
