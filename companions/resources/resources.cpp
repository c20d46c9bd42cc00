// The string table of the resource stand-in and the interface language.
#include "companions/resources/resources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "kelvo/reset.h"

namespace {

// Maps string ids to texts: the ResStringTable constructors fill the map, and res_string reads it,
// also on behalf of LoadString. The map is a static inside the function so that it exists before
// the first table registers, because C++ does not fix the order in which separate files construct
// their static objects.
std::unordered_map<int, const char*>& strings() {
  static std::unordered_map<int, const char*> table;
  return table;
}

// Distinct addresses serve as the two module handles.
char resource_module_tag;
char kelvo_module_tag;

int g_ui_codepage = 0;
void reset_language() { g_ui_codepage = 0; }
const KvoResetRegistrar kReset(&reset_language);

}  // namespace

ResStringTable::ResStringTable(const ResString* rows, size_t count) {
  auto& table = strings();
  for (size_t i = 0; i < count; ++i) {
    // emplace leaves an existing entry alone and reports false for a duplicate id. Only the text's
    // pointer is kept, so the text must outlive the map.
    if (!table.emplace(rows[i].id, rows[i].text).second) {
      std::fprintf(stderr, "resource string %d is defined twice\n", rows[i].id);
      std::abort();
    }
  }
}

const char* res_string(int id) {
  auto& table = strings();
  auto it = table.find(id);
  return it == table.end() ? nullptr : it->second;
}

HINSTANCE res_module(void) { return reinterpret_cast<HINSTANCE>(&resource_module_tag); }
HINSTANCE kvo_module(void) { return reinterpret_cast<HINSTANCE>(&kelvo_module_tag); }

int res_ui_codepage(void) { return g_ui_codepage; }
void res_set_ui_codepage(int codepage) { g_ui_codepage = codepage; }
bool res_is_dbcs_ui(void) { return g_ui_codepage == 932 || g_ui_codepage == 949; }

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  const char* text = res_string(static_cast<int>(id));
  if (!text) {
    buffer[0] = '\0';
    return 0;
  }
  size_t n = std::strlen(text);
  // max is at least 1 here. With max 5, "Import" is cut to "Impo" and 4 is returned; with max 1
  // only the terminator is written.
  if (n > static_cast<size_t>(max - 1)) n = static_cast<size_t>(max - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
