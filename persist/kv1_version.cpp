// The version table of the model-file header: 85 rows of 8 bytes, NUL-padded header
// strings whose position gives the version. Rows are compared in order on 5 bytes with a
// comparison that stops at a NUL; the first match wins.
#include <cstring>

#include "kelvo/persist.h"
#include "persist/kv1_format.h"

namespace {

struct VersionRow {
  char text[8];
  int32_t version;
};

// "V2.41" .. "V2.27", "V2.26" (refused), "V2.25" .. "V2.10", "V1.97" .. "V1.57", "V1.2"
// and a NUL (156), "V1.55" .. "V1.50", "V1.40", "V1.00", "V0.82", "V0.81", "V0.76".
struct VersionTable {
  VersionRow rows[85];
  VersionTable() {
    int n = 0;
    auto add = [&](const char* text, int32_t version) {
      std::memset(rows[n].text, 0, sizeof rows[n].text);
      std::memcpy(rows[n].text, text, std::strlen(text));
      rows[n].version = version;
      ++n;
    };
    auto range = [&](int from, int to) {
      for (int v = from; v >= to; --v) {
        char text[8] = {'V', static_cast<char>('0' + v / 100), '.',
                        static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
        add(text, v);
      }
    };
    range(241, 227);
    add("V2.26", -1);
    range(225, 210);
    range(197, 157);
    add("V1.2", 156);
    range(155, 150);
    add("V1.40", 140);
    add("V1.00", 100);
    add("V0.82", 82);
    add("V0.81", 81);
    add("V0.76", 76);
  }
};

const VersionTable& table() {
  static const VersionTable t;
  return t;
}

}  // namespace

int32_t KV1VersionFromHeader(const unsigned char header[10]) {
  for (const VersionRow& row : table().rows) {
    if (std::strncmp(row.text, reinterpret_cast<const char*>(header), 5) == 0)
      return KV1VersionAccepted(row.version) ? row.version : -1;
  }
  return -1;
}

int KV1VersionAccepted(int32_t version) {
  return version == 76 || version == 81 || version == 82 || version == 100 || version == 140 ||
         (version >= 150 && version <= 241);
}

intptr_t KV1MapOldCommandId(intptr_t value, int32_t version) {
  if (version >= 82 || value < 39 || value > 59) return value;
  static const intptr_t kMap[21] = {49806, 49841, 41,    42,    49844, 49845, 49846,
                                    49847, 49847, 49849, 49850, 49851, 49852, 49853,
                                    49854, 49854, 49855, 49856, 49857, 49858, 49859};
  return kMap[value - 39];
}

int kvoModelFileVersionRead(int32_t version) {
  if (!KV1VersionAccepted(version)) return 0;
  for (const VersionRow& row : table().rows)
    if (row.version == version) return 1;
  return 0;
}

int32_t kvoModelFileVersionWritten(int previous) {
  return previous ? KV1_PREVIOUS_VERSION : KV1_VERSION;
}
