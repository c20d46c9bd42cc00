// The column layouts of the dictionary tables, read from raw-data resources of the
// resource library: a run of records {u16 first word (65535 ends the run), u16 type code,
// u16, u16 width, u16, NUL-terminated name}, read field by field and checked against the
// resource's size before anything is kept.
#include <cstring>

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "connect/server.h"
#include "foundation/memory.h"

namespace {

uint16_t read_u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The size of the record at offset, or 0 when it runs past the end.
size_t record_size(const unsigned char* bytes, size_t size, size_t offset, bool* last) {
  if (size - offset < 2) return 0;
  if (read_u16(bytes + offset) == 65535) {
    *last = true;
    return 2;
  }
  if (size - offset < 10) return 0;
  const void* end = std::memchr(bytes + offset + 10, 0, size - offset - 10);
  if (!end) return 0;
  return static_cast<size_t>(static_cast<const unsigned char*>(end) - (bytes + offset)) + 1;
}

}  // namespace

int serverLayoutTypeToUds(int code) {
  switch (code) {
    case 0:
      return UDS_LONG;
    case 1:
      return UDS_STRING;
    case 2:
      return UDS_TEXT;
    default:
      return -1;
  }
}

DictColumnLayout* serverLoadTableLayout(int resource_id, int* count) {
  if (count) *count = 0;
  HRSRC found = FindResource(res_module(), MAKEINTRESOURCE(resource_id), RT_RCDATA);
  if (!found) return nullptr;
  auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(res_module(), found)));
  size_t size = SizeofResource(res_module(), found);
  if (!bytes) return nullptr;
  // Count the records first: a run without its end, or a record cut short, gives nothing.
  size_t n = 0, offset = 0;
  bool last = false;
  while (!last) {
    size_t step = record_size(bytes, size, offset, &last);
    if (!step) return nullptr;
    if (!last) ++n;
    offset += step;
  }
  auto* layout =
      static_cast<DictColumnLayout*>(mem_alloc(MEM_ZEROINIT, sizeof(DictColumnLayout) * (n + 1)));
  if (!layout) return nullptr;
  offset = 0;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char* p = bytes + offset;
    DictColumnLayout& r = layout[i];
    r.first = read_u16(p);
    r.type = read_u16(p + 2);
    r.word3 = read_u16(p + 4);
    r.width = read_u16(p + 6);
    r.word5 = read_u16(p + 8);
    const char* name = reinterpret_cast<const char*>(p + 10);
    std::strncpy(r.name, name, sizeof r.name - 1);
    bool ignored = false;
    offset += record_size(bytes, size, offset, &ignored);
  }
  layout[n].first = 65535;
  if (count) *count = static_cast<int>(n);
  return layout;
}
