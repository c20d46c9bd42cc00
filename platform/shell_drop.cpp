// The dropped-files object: a list of names made by whoever drops the files and read by
// the window that takes them.
#include <cstring>
#include <string>
#include <vector>

#include "kelvo/win_shell.h"

struct HDROP__ {
  std::vector<std::string> names;
};

HDROP kvoDropCreate(const char* const* names, UINT count) {
  auto* drop = new (std::nothrow) HDROP__;
  if (!drop) return nullptr;
  for (UINT i = 0; i < count; ++i) drop->names.emplace_back(names && names[i] ? names[i] : "");
  return drop;
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
  if (!drop) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->names.size());
  if (index >= drop->names.size()) return 0;
  const std::string& name = drop->names[index];
  if (buffer && size) {
    size_t n = name.size() < size - 1 ? name.size() : size - 1;
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
  }
  return static_cast<UINT>(name.size());
}

void DragFinish(HDROP drop) { delete drop; }
