// Digests of model texts recorded as fixtures: a text's FNV-1a hash with its line count,
// and the fixture files of "label hash lines" lines that hold them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace test_digest {

// FNV-1a, 64 bits, as 16 hex digits.
inline std::string Fnv64(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

// "hash lines" of a text.
inline std::string DigestOf(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return Fnv64(text) + " " + std::to_string(lines);
}

// The "label hash lines" lines of a fixture file, by label.
inline std::map<std::string, std::string> ReadDigests(const std::string& path) {
  std::map<std::string, std::string> out;
  std::ifstream in(path);
  std::string label, hash, lines;
  while (in >> label >> hash >> lines) out[label] = hash + " " + lines;
  return out;
}

}  // namespace test_digest
