// Accelerator tables of the resource library layer. It holds the registry, the builder of the
// Windows table layout, and the library's table "KelvoJTR", which the host translates for its
// diagram windows. Its commands are those of the diagram command table; Enter, Delete and
// the scrolling keys are not here because the key handler of a diagram window acts on
// them itself.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "companions/resources/dialogs.h"
#include "companions/resources/menus.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_window.h"

namespace {

struct AccelEntry {
  std::string name;
  int id = -1;
  std::vector<BYTE> bytes;
};

std::vector<std::unique_ptr<AccelEntry>>& tables() {
  static std::vector<std::unique_ptr<AccelEntry>> t;
  return t;
}

const void* lookup_accel(LPCSTR name, size_t* size) { return res_accel_template(name, size); }
const bool kAccelKind = [] {
  res_register_resource_kind(9, &lookup_accel);
  return true;
}();

// Ctrl+N new, Ctrl+O open, Ctrl+S save, Ctrl+C / Ctrl+Insert copy, Ctrl+V / Shift+Insert
// paste, Ctrl+G go to entity, F5 redraw, Ctrl+F4 close the window, F1 help contents.
const ResAccel kKelvoJTR[] = {
    {FVIRTKEY | FCONTROL, 'N', 49811},
    {FVIRTKEY | FCONTROL, 'O', 49812},
    {FVIRTKEY | FCONTROL, 'S', 49813},
    {FVIRTKEY | FCONTROL, 'C', 49825},
    {FVIRTKEY | FCONTROL, VK_INSERT, 49825},
    {FVIRTKEY | FCONTROL, 'V', 49826},
    {FVIRTKEY | FSHIFT, VK_INSERT, 49826},
    {FVIRTKEY | FCONTROL, 'G', 49802},
    {FVIRTKEY, VK_F5, 49823},
    {FVIRTKEY | FCONTROL, VK_F4, 49818},
    {FVIRTKEY, VK_F1, 49865},
};
const ResAccelTable kKelvoTable("KelvoJTR", 0, kKelvoJTR, std::size(kKelvoJTR));

}  // namespace

std::vector<BYTE> res_build_accelerators(const ResAccel* rows, size_t count) {
  std::vector<BYTE> out;
  if (!rows || !count) return out;
  auto put16 = [&](WORD v) {
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>(v >> 8));
  };
  for (size_t i = 0; i < count; ++i) {
    BYTE flags = static_cast<BYTE>(rows[i].virt & 0x7F);
    if (i + 1 == count) flags |= 0x80;
    put16(flags);
    put16(rows[i].key);
    put16(rows[i].cmd);
    put16(0);
  }
  return out;
}

ResAccelTable::ResAccelTable(const char* name, int id, const ResAccel* rows, size_t count) {
  auto e = std::make_unique<AccelEntry>();
  if (name) e->name = name;
  e->id = name ? -1 : id;
  e->bytes = res_build_accelerators(rows, count);
  for (auto& other : tables()) {
    if (other->name == e->name && other->id == e->id) {
      std::fprintf(stderr, "accelerator table %s (%d) is defined twice\n", e->name.c_str(), e->id);
      std::abort();
    }
  }
  tables().push_back(std::move(e));
}

const void* res_accel_template(LPCSTR name, size_t* size) {
  if (!name) return nullptr;
  int id = res_name_id(name);
  for (auto& e : tables()) {
    bool match = id >= 0 ? (e->name.empty() && e->id == id)
                         : (!e->name.empty() && res_names_equal(e->name.c_str(), name));
    if (!match || e->bytes.empty()) continue;
    if (size) *size = e->bytes.size();
    return e->bytes.data();
  }
  return nullptr;
}
