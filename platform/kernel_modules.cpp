// Dynamic libraries and module handles. A Windows library name goes through the name
// map to a shared object loaded with dlopen, or names a module built into the process
// (the companion stand-ins register theirs), whose entry points come from a table. A
// module handle is the address of its record, so a stale or foreign handle is refused.
// The name map and the built-in modules are configuration, not per-test state: they are
// set up when the library loads and are not dropped by a reset.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "platform/kernel_shared.h"

namespace {

struct Module {
  std::string name;    // Windows name (upper case, with extension) or shared-object name
  std::string target;  // shared object given to dlopen; empty for a built-in module
  void* dl = nullptr;
  const KvoModuleEntry* entries = nullptr;
  int count = 0;
  int refs = 0;
  bool builtin = false;
};

struct MapEntry {
  std::string windows_name;
  std::string target;
};

struct Registry {
  std::mutex mutex;
  std::vector<MapEntry> name_map{{"ODBC32.DLL", "libodbc.so.2"},
                                 {"ODBCCP32.DLL", "libodbcinst.so.2"}};
  std::vector<std::unique_ptr<Module>> modules;  // loaded shared objects and built-ins
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: modules may be used during exit
  return *r;
}

// The names the Kelvo library and its resource library answer to.
const char* const kSelfNames[] = {"KELVO.DLL", "KELVO32.DLL", "LIBKELVO.SO"};
const char* const kResourceNames[] = {"XKQBRC32.DLL"};

// The file part of a name, upper-cased, with ".DLL" added when it has no extension, as
// Windows does before it searches.
std::string windows_key(const char* name) {
  std::string s(name);
  size_t slash = s.find_last_of("/\\");
  if (slash != std::string::npos) s.erase(0, slash + 1);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (!s.empty() && s.find('.') == std::string::npos) s += ".DLL";
  return s;
}

bool in_list(const std::string& key, const char* const* names, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (key == names[i]) return true;
  return false;
}

// A shared-object name or path: contains "/" or has ".so" as an extension.
bool is_shared_object_name(const char* name) {
  if (std::strchr(name, '/')) return true;
  const char* so = std::strstr(name, ".so");
  if (!so) return false;
  for (const char* p = so + 3; *p; ++p)
    if (!(*p == '.' || (*p >= '0' && *p <= '9'))) return false;
  return true;
}

// The record of a live module: built in, or loaded and not freed as often as loaded.
Module* find_module(Registry& r, HMODULE h) {
  for (auto& m : r.modules)
    if (reinterpret_cast<HMODULE>(m.get()) == h && (m->builtin || m->refs > 0)) return m.get();
  return nullptr;
}

Module* find_by_name(Registry& r, const std::string& key, const char* raw) {
  for (auto& m : r.modules) {
    if (m->name == key || (raw && m->target == raw)) return m.get();
  }
  return nullptr;
}

bool is_self(HMODULE h) { return h == kvo_module() || h == res_module(); }

// The main program's handle: a record of its own, never freed.
HMODULE program_handle() {
  static char tag;
  return reinterpret_cast<HMODULE>(&tag);
}

std::string program_file() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = '\0';
  return buf;
}

// The file that holds the Kelvo library: the shared library, or the program when the
// library is linked in statically.
std::string library_file() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&GetModuleFileName), &info) && info.dli_fname &&
      info.dli_fname[0] == '/')
    return info.dli_fname;
  return program_file();
}

void* self_dl_handle() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&GetProcAddress), &info) && info.dli_fname) {
    if (void* h = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD)) return h;
  }
  return ::dlopen(nullptr, RTLD_LAZY);
}

}  // namespace

HMODULE LoadLibrary(LPCSTR name) {
  if (!name || !*name) {
    kernel::set_error(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::string key = windows_key(name);
  if (in_list(key, kSelfNames, std::size(kSelfNames))) return kvo_module();
  if (in_list(key, kResourceNames, std::size(kResourceNames))) return res_module();
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::string target;
  for (const MapEntry& e : r.name_map)
    if (e.windows_name == key) target = e.target;
  // A built-in module answers to its name; a shared object is found again by its file.
  if (Module* m = find_by_name(r, key, nullptr); m && m->builtin) {
    ++m->refs;
    return reinterpret_cast<HMODULE>(m);
  }
  if (target.empty()) {
    if (!is_shared_object_name(name)) {
      kernel::set_error(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    target = std::strchr(name, '/') || std::strchr(name, '\\') ? kernel::map_path(name) : name;
    key = target;
  }
  for (auto& m : r.modules) {
    if (m->dl && m->target == target) {
      ++m->refs;
      return reinterpret_cast<HMODULE>(m.get());
    }
  }
  void* dl = ::dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    kernel::set_error(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto m = std::make_unique<Module>();
  m->name = key;
  m->target = target;
  m->dl = dl;
  m->refs = 1;
  HMODULE h = reinterpret_cast<HMODULE>(m.get());
  r.modules.push_back(std::move(m));
  return h;
}

BOOL FreeLibrary(HMODULE module) {
  if (is_self(module)) return TRUE;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  Module* m = find_module(r, module);
  if (!m || m->refs <= 0) {
    kernel::set_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The shared object stays mapped when the count reaches 0: an entry point or a
  // handler the library registered may still be reached (at exit, from another
  // thread), and unmapping it would turn that call into a crash. A later LoadLibrary
  // takes it up again.
  --m->refs;
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) {
    // Entry points are found by name only; ordinals name nothing here.
    kernel::set_error(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* sym = nullptr;
  if (is_self(module) || module == program_handle()) {
    static void* self = self_dl_handle();
    sym = self ? ::dlsym(self, name) : nullptr;
  } else {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    Module* m = find_module(r, module);
    if (!m) {
      kernel::set_error(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (m->builtin) {
      for (int i = 0; i < m->count; ++i)
        if (std::strcmp(m->entries[i].name, name) == 0) return m->entries[i].proc;
    } else if (m->dl) {
      sym = ::dlsym(m->dl, name);
    }
  }
  if (!sym) {
    kernel::set_error(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

HMODULE GetModuleHandle(LPCSTR name) {
  if (!name) return program_handle();
  std::string key = windows_key(name);
  if (in_list(key, kSelfNames, std::size(kSelfNames))) return kvo_module();
  if (in_list(key, kResourceNames, std::size(kResourceNames))) return res_module();
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::string mapped;
  for (const MapEntry& e : r.name_map)
    if (e.windows_name == key) mapped = e.target;
  for (auto& m : r.modules) {
    // Built-in modules are part of the process; loaded ones count while referenced.
    bool live = m->builtin || m->refs > 0;
    if (live && (m->name == key || m->target == name || (!mapped.empty() && m->target == mapped)))
      return reinterpret_cast<HMODULE>(m.get());
  }
  kernel::set_error(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
  std::string file;
  if (!module || module == program_handle()) {
    file = program_file();
  } else if (is_self(module)) {
    file = library_file();
  } else {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    Module* m = find_module(r, module);
    if (!m) {
      kernel::set_error(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    if (m->dl) {
      link_map* lm = nullptr;
      if (::dlinfo(m->dl, RTLD_DI_LINKMAP, &lm) == 0 && lm && lm->l_name && *lm->l_name)
        file = lm->l_name;
      else
        file = m->target;
    }
  }
  if (file.empty() && module && !is_self(module) && module != program_handle())
    file = library_file();
  if (file.empty() || !buffer || size == 0) {
    kernel::set_error(file.empty() ? ERROR_MOD_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (file.size() + 1 > size) {
    std::memcpy(buffer, file.data(), size - 1);
    buffer[size - 1] = '\0';
    kernel::set_error(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, file.c_str(), file.size() + 1);
  return static_cast<DWORD>(file.size());
}

BOOL kvoMapLibraryName(LPCSTR windows_name, LPCSTR shared_object) {
  if (!windows_name || !*windows_name) return FALSE;
  std::string key = windows_key(windows_name);
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto it = r.name_map.begin(); it != r.name_map.end(); ++it) {
    if (it->windows_name != key) continue;
    if (shared_object && *shared_object)
      it->target = shared_object;
    else
      r.name_map.erase(it);
    return TRUE;
  }
  if (!shared_object || !*shared_object) return TRUE;
  r.name_map.push_back({key, shared_object});
  return TRUE;
}

BOOL kvoRegisterModule(LPCSTR name, const KvoModuleEntry* entries, int count) {
  if (!name || !*name || count < 0 || (count > 0 && !entries)) return FALSE;
  std::string key = windows_key(name);
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto& m : r.modules) {
    if (m->name == key && m->builtin) {
      m->entries = entries;
      m->count = count;
      return TRUE;
    }
  }
  auto m = std::make_unique<Module>();
  m->name = key;
  m->entries = entries;
  m->count = count;
  m->builtin = true;
  r.modules.push_back(std::move(m));
  return TRUE;
}
