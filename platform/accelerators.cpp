// Accelerator tables: loaded from the resource stand-in's table layout or made from
// ACCEL entries, and TranslateAccelerator, which turns a matching key message into the
// command (WM_COMMAND with 1 in the high word, WM_SYSCOMMAND for a system-menu command)
// after letting the window update its menu (WM_INITMENU, WM_INITMENUPOPUP) and checking
// that the command is not greyed there.
#include <memory>
#include <unordered_map>
#include <vector>

#include "companions/resources/menus.h"
#include "kelvo/reset.h"
#include "platform/controls/internal.h"

namespace kvo::ctl {
namespace {

// Tables live in one map from generated handles to entry lists, whether they came from packed
// resource bytes or from an array of the caller. TranslateAccelerator looks a handle up, tests the
// entries in order against the message and the key state, and passes the first match to execute.
// That sends the menu its opening messages first and reads the command's state afterwards, so a
// handler that greys the item at that moment still stops the command.
struct AccelTable {
  std::vector<ACCEL> entries;
};

struct AccelTables {
  std::unordered_map<HACCEL, std::unique_ptr<AccelTable>> tables;
  // The counter goes up by 4 per table (0x50010, then 0x50014) and a reset leaves it alone, so a
  // handle kept from before a reset finds no table.
  uintptr_t next = 0x50010;
};

AccelTables& tables() {
  static AccelTables t;
  return t;
}

void reset_accelerators() { tables().tables.clear(); }
const KvoResetRegistrar kReset(&reset_accelerators);

AccelTable* table_of(HACCEL h) {
  auto& t = tables().tables;
  auto it = t.find(h);
  return it == t.end() ? nullptr : it->second.get();
}

HACCEL add_table(std::vector<ACCEL> entries) {
  AccelTables& t = tables();
  HACCEL h = reinterpret_cast<HACCEL>(t.next);
  t.next += 4;
  auto table = std::make_unique<AccelTable>();
  table->entries = std::move(entries);
  t.tables.emplace(h, std::move(table));
  return h;
}

// GetMenuState answers -1 for a command it does not find; with all bits set that would look
// greyed, so it is ruled out first.
bool disabled(UINT state) {
  return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED));
}

// Sends the command of a matched entry as the menu would.
void execute(HWND hwnd, WORD cmd) {
  HMENU sys = existing_system_menu(hwnd);
  if (sys && menu_find_command(sys, cmd).menu) {
    SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(sys), 0);
    // The handler of WM_INITMENU may have destroyed the window, so this is tested before the state
    // is read.
    if (!IsWindow(hwnd) || disabled(GetMenuState(sys, cmd, MF_BYCOMMAND)) || GetCapture()) return;
    SendMessage(hwnd, WM_SYSCOMMAND, cmd, 0x00010000L);
    return;
  }
  // For a child window the menu slot holds the control id, not a menu.
  HMENU bar = (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? nullptr : GetMenu(hwnd);
  if (bar && IsMenu(bar)) {
    MenuItemRef ref = menu_find_command(bar, cmd);
    if (ref.menu) {
      SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
      MenuItemRef up;
      if (IsWindow(hwnd) && ref.menu != bar && menu_parent_of(bar, ref.menu, &up))
        SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(ref.menu),
                    MAKELPARAM(up.position, FALSE));
      if (!IsWindow(hwnd) || !IsMenu(bar) || disabled(GetMenuState(bar, cmd, MF_BYCOMMAND))) return;
    }
  }
  if (GetCapture()) return;
  SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
}

}  // namespace
}  // namespace kvo::ctl

using namespace kvo::ctl;

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
  size_t size = 0;
  const BYTE* p = static_cast<const BYTE*>(res_accel_template(name, &size));
  if (!p) return nullptr;
  std::vector<ACCEL> entries;
  // Entries take eight bytes each and a partial one at the end is ignored. Bit 0x80 marks the
  // last: flags 0x89 give fVirt 0x09 and end the loop.
  for (size_t at = 0; at + 8 <= size; at += 8) {
    WORD flags = static_cast<WORD>(p[at] | (p[at + 1] << 8));
    ACCEL a;
    a.fVirt = static_cast<BYTE>(flags & 0x7F);
    a.key = static_cast<WORD>(p[at + 2] | (p[at + 3] << 8));
    a.cmd = static_cast<WORD>(p[at + 4] | (p[at + 5] << 8));
    entries.push_back(a);
    if (flags & 0x80) break;
  }
  if (entries.empty()) return nullptr;
  return add_table(std::move(entries));
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  return add_table(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) { return tables().tables.erase(table) ? TRUE : FALSE; }

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
  AccelTable* t = table_of(table);
  if (!t) return 0;
  int n = static_cast<int>(t->entries.size());
  if (!entries) return n;
  // A null buffer has already returned the full count; a negative count copies nothing.
  if (count < n) n = count < 0 ? 0 : count;
  for (int i = 0; i < n; ++i) entries[i] = t->entries[static_cast<size_t>(i)];
  return n;
}

int TranslateAccelerator(HWND window, HACCEL table, MSG* msg) {
  AccelTable* t = table_of(table);
  if (!t || !msg || !IsWindow(window)) return 0;
  UINT m = msg->message;
  bool key = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  bool character = m == WM_CHAR || m == WM_SYSCHAR;
  if (!key && !character) return 0;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool alt = GetKeyState(VK_MENU) < 0 ||
             ((m == WM_SYSKEYDOWN || m == WM_SYSCHAR) && (HIWORD(msg->lParam) & KF_ALTDOWN));
  for (const ACCEL& a : t->entries) {
    if (a.key != static_cast<WORD>(msg->wParam)) continue;
    if (a.fVirt & FVIRTKEY) {
      if (!key) continue;
      // Modifiers must match exactly: an entry for Ctrl+S does not take Ctrl+Shift+S.
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
          ((a.fVirt & FALT) != 0) != alt)
        continue;
    } else {
      if (!character) continue;
      if (((a.fVirt & FALT) != 0) != (m == WM_SYSCHAR)) continue;
    }
    execute(window, a.cmd);
    // The key counts as used even when execute held the command back. The table is not touched
    // after execute, so a handler may destroy it.
    return 1;
  }
  return 0;
}
