// Pieces of file names. Stored names may come from Windows ("C:\models\sales.kv1") or from
// this system ("/home/ann/sales.kv1"): "/", "\" and ":" all end a directory part.
#include <cstring>

#include "foundation/string_lib.h"

int kvostr_name_piece(char* dst, int size, const char* path, int withDir, int withExt,
                      int withName) {
  if (!dst || size < 1) return 0;
  dst[0] = '\0';
  if (!path || !*path) return 0;
  size_t len = std::strlen(path);
  size_t name = static_cast<size_t>(kvostr_file_name_part(path) - path);
  const char* dot = kvostr_find_ext(path);
  size_t ext = dot ? static_cast<size_t>(dot - path) : len;
  size_t start = withDir ? 0 : name;
  size_t end = !withName ? name : !withExt ? ext : len;
  if (end < start) end = start;
  size_t n = end - start;
  if (n < static_cast<size_t>(size)) {
    std::memcpy(dst, path + start, n);
    dst[n] = '\0';
    // The name and extension are upper-cased; a directory keeps its case, since the
    // file systems this runs on tell the cases apart.
    size_t dir_part = start < name ? name - start : 0;
    if (dir_part > n) dir_part = n;
    kvostr_upper_inplace(dst + dir_part);
    return 1;
  }
  size_t keep = kvostr_char_boundary(path + start, static_cast<size_t>(size - 1));
  std::memcpy(dst, path + start, keep);
  dst[keep] = '\0';
  return 0;
}
