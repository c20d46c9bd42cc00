// Profile files over outside bytes: every section and key the file lists is read as a
// string, a number and a section, and written back; a value written to a listed key must
// read back as written, and the section list must not change by it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kelvo/win_kernel.h"
#include "support.h"

namespace {

constexpr DWORD kBig = 65536;
constexpr size_t kMaxSections = 4, kMaxKeys = 4;

// The NUL-separated list in buffer (n bytes used).
std::vector<std::string> split_list(const char* buffer, DWORD n) {
  std::vector<std::string> items;
  for (DWORD at = 0; at < n && buffer[at];) {
    items.emplace_back(buffer + at);
    at += static_cast<DWORD>(items.back().size()) + 1;
  }
  return items;
}

std::vector<std::string> section_names(const char* file, std::vector<char>& buffer) {
  DWORD n = GetPrivateProfileSectionNames(buffer.data(), kBig, file);
  return split_list(buffer.data(), n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  std::string path = fuzz::write_file("settings.ini", data, size);
  if (path.empty()) return 0;
  const char* file = path.c_str();
  std::vector<char> buffer(kBig);
  char small[5];
  std::vector<std::string> sections = section_names(file, buffer);
  for (size_t s = 0; s < sections.size() && s < kMaxSections; ++s) {
    const char* section = sections[s].c_str();
    GetPrivateProfileSection(section, buffer.data(), kBig, file);
    GetPrivateProfileSection(section, small, sizeof small, file);
    DWORD n = GetPrivateProfileString(section, nullptr, "", buffer.data(), kBig, file);
    std::vector<std::string> keys = split_list(buffer.data(), n);
    for (size_t k = 0; k < keys.size() && k < kMaxKeys; ++k) {
      const char* key = keys[k].c_str();
      n = GetPrivateProfileString(section, key, "", buffer.data(), kBig, file);
      // The length handed back is the length of the text in the buffer.
      if (n != std::strlen(buffer.data())) std::abort();
      GetPrivateProfileString(section, key, "", small, sizeof small, file);
      GetPrivateProfileInt(section, key, 7, file);
      if (!WritePrivateProfileString(section, key, "written", file)) continue;
      n = GetPrivateProfileString(section, key, "", buffer.data(), kBig, file);
      if (std::string(buffer.data(), n) != "written") std::abort();
      if (section_names(file, buffer).size() != sections.size()) std::abort();
    }
  }
  GetPrivateProfileSectionNames(small, sizeof small, file);
  WritePrivateProfileString("fuzz", "key", "value", file);
  WritePrivateProfileSection(sections.empty() ? "fuzz" : sections[0].c_str(), "a=1\0b=2\0", file);
  return 0;
}
