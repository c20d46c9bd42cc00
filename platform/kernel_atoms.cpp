// Atom tables: the global table (shared with other programs on Windows; here, the
// process) and the local one. A string atom is 0xC000 plus its slot, found ignoring case
// and counted per add; the slot is freed when its count drops to 0. Integer atoms
// (1 to 0xBFFF, written "#123" or MAKEINTATOM) are their own value and are not stored.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "kelvo/reset.h"
#include "platform/kernel_shared.h"

namespace {

constexpr size_t kMaxAtomName = 255;
constexpr size_t kMaxSlots = 0x10000 - MAXINTATOM;

struct Slot {
  std::string name;
  int refs = 0;
};

struct AtomTable {
  std::vector<Slot> slots;
};

std::mutex g_mutex;
AtomTable g_global;
AtomTable g_local;

void reset_atoms() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_global.slots.clear();
  g_local.slots.clear();
}
const KvoResetRegistrar kReset(&reset_atoms);

// The integer atom a name stands for: 1 to 0xBFFF; 0 when it is a string name; -1 when it
// is an integer form out of range.
long integer_atom(LPCSTR name) {
  if (IS_INTRESOURCE(name)) {
    WORD v = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    return v >= 1 && v < MAXINTATOM ? v : -1;
  }
  if (name[0] != '#' || !name[1]) return 0;
  unsigned long v = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    if (v < 0x10000) v = v * 10 + static_cast<unsigned long>(*p - '0');
  }
  return v >= 1 && v < MAXINTATOM ? static_cast<long>(v) : -1;
}

long find_slot(const AtomTable& t, LPCSTR name) {
  for (size_t i = 0; i < t.slots.size(); ++i)
    if (t.slots[i].refs > 0 && kernel::text_iequal(t.slots[i].name.c_str(), name))
      return static_cast<long>(i);
  return -1;
}

// Checks a name for add and find: the integer atom it stands for; or 0 with
// *string_name set for a string name; or 0 (error set) for a name that is not valid.
ATOM check_name(LPCSTR name, bool* string_name) {
  *string_name = false;
  if (!name) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  long i = integer_atom(name);
  if (i > 0) return static_cast<ATOM>(i);
  if (i < 0) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t len = std::strlen(name);
  if (len == 0 || len > kMaxAtomName) {
    kernel::set_error(len ? ERROR_INVALID_PARAMETER : ERROR_INVALID_NAME);
    return 0;
  }
  *string_name = true;
  return 0;
}

ATOM add_atom(AtomTable& t, LPCSTR name) {
  bool string_name;
  ATOM a = check_name(name, &string_name);
  if (!string_name) return a;
  std::lock_guard<std::mutex> lock(g_mutex);
  long i = find_slot(t, name);
  if (i >= 0) {
    ++t.slots[static_cast<size_t>(i)].refs;
    return static_cast<ATOM>(MAXINTATOM + i);
  }
  size_t free_slot = 0;
  while (free_slot < t.slots.size() && t.slots[free_slot].refs > 0) ++free_slot;
  if (free_slot >= kMaxSlots) {
    kernel::set_error(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (free_slot == t.slots.size()) t.slots.emplace_back();
  t.slots[free_slot].name = name;
  t.slots[free_slot].refs = 1;
  return static_cast<ATOM>(MAXINTATOM + free_slot);
}

ATOM find_atom(AtomTable& t, LPCSTR name) {
  bool string_name;
  ATOM a = check_name(name, &string_name);
  if (!string_name) return a;
  std::lock_guard<std::mutex> lock(g_mutex);
  long i = find_slot(t, name);
  if (i < 0) {
    kernel::set_error(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return static_cast<ATOM>(MAXINTATOM + i);
}

UINT atom_name(AtomTable& t, ATOM atom, LPSTR buffer, int size) {
  if (!buffer || size <= 0) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  buffer[0] = '\0';
  std::string name;
  if (atom == 0) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (atom < MAXINTATOM) {
    char num[8];
    std::snprintf(num, sizeof num, "#%u", static_cast<unsigned>(atom));
    name = num;
  } else {
    std::lock_guard<std::mutex> lock(g_mutex);
    size_t i = atom - MAXINTATOM;
    if (i >= t.slots.size() || t.slots[i].refs == 0) {
      kernel::set_error(ERROR_INVALID_HANDLE);
      return 0;
    }
    name = t.slots[i].name;
  }
  size_t n =
      name.size() < static_cast<size_t>(size - 1) ? name.size() : static_cast<size_t>(size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

ATOM delete_atom(AtomTable& t, ATOM atom) {
  if (atom != 0 && atom < MAXINTATOM) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  size_t i = atom - MAXINTATOM;
  if (atom == 0 || i >= t.slots.size() || t.slots[i].refs == 0) {
    kernel::set_error(ERROR_INVALID_HANDLE);
    return atom;
  }
  if (--t.slots[i].refs == 0) t.slots[i].name.clear();
  return 0;
}

}  // namespace

ATOM GlobalAddAtom(LPCSTR name) { return add_atom(g_global, name); }
ATOM GlobalFindAtom(LPCSTR name) { return find_atom(g_global, name); }
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
  return atom_name(g_global, atom, buffer, size);
}
ATOM GlobalDeleteAtom(ATOM atom) { return delete_atom(g_global, atom); }
ATOM AddAtom(LPCSTR name) { return add_atom(g_local, name); }
ATOM FindAtom(LPCSTR name) { return find_atom(g_local, name); }
UINT GetAtomName(ATOM atom, LPSTR buffer, int size) {
  return atom_name(g_local, atom, buffer, size);
}
ATOM DeleteAtom(ATOM atom) { return delete_atom(g_local, atom); }
