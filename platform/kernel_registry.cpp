// The registry stand-in. Keys and values set through RegCreateKeyEx / RegSetValueEx (or
// kvoRegistrySetString) are held in memory and dropped when the library state is reset;
// beneath them, "registry.ini" in the settings folder supplies string values, one
// section per key path, so that a user can tell the library where another product is
// installed. Key paths and value names are matched ignoring case.
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kelvo/reset.h"
#include "platform/kernel_profile.h"
#include "platform/kernel_shared.h"

namespace {

const char* const kRegistryFile = "registry.ini";

struct Value {
  std::string name;
  DWORD type;
  std::vector<BYTE> data;
};

struct Key {
  std::string path;
  std::vector<Value> values;
};

struct OpenKey {
  std::string path;
};

std::mutex g_mutex;
std::vector<Key> g_keys;
std::vector<std::unique_ptr<OpenKey>> g_open;

void reset_registry() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_keys.clear();
  g_open.clear();
}
const KvoResetRegistrar kReset(&reset_registry);

const char* root_name(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (key == HKEY_USERS) return "HKEY_USERS";
  return nullptr;
}

// The path of an open key or root; false for a handle that is neither.
bool key_path(HKEY key, std::string* path) {
  if (const char* root = root_name(key)) {
    *path = root;
    return true;
  }
  for (const auto& k : g_open) {
    if (reinterpret_cast<HKEY>(k.get()) == key) {
      *path = k->path;
      return true;
    }
  }
  return false;
}

// base + "\" + subkey with empty components dropped.
std::string child_path(const std::string& base, LPCSTR subkey) {
  std::string out = base;
  if (!subkey) return out;
  std::string part;
  for (const char* p = subkey;; ++p) {
    if (*p == '\\' || !*p) {
      if (!part.empty()) out += "\\" + part;
      part.clear();
      if (!*p) break;
    } else {
      part += *p;
    }
  }
  return out;
}

bool is_root(const std::string& path) { return path.find('\\') == std::string::npos; }

Key* find_key(const std::string& path) {
  for (auto& k : g_keys)
    if (kernel::text_iequal(k.path, path)) return &k;
  return nullptr;
}

bool key_exists(const std::string& path) {
  if (is_root(path)) return true;
  for (const auto& k : g_keys) {
    if (kernel::text_iequal(k.path, path)) return true;
    if (k.path.size() > path.size() && k.path[path.size()] == '\\' &&
        kernel::text_iequal(k.path.substr(0, path.size()), path))
      return true;
  }
  return kernel::profile_has_section(kernel::profile_path(kRegistryFile), path, true);
}

HKEY open_handle(const std::string& path) {
  auto k = std::make_unique<OpenKey>();
  k->path = path;
  HKEY h = reinterpret_cast<HKEY>(k.get());
  g_open.push_back(std::move(k));
  return h;
}

LONG store_value(const std::string& path, LPCSTR name, DWORD type, const BYTE* data, DWORD size) {
  Key* k = find_key(path);
  if (!k) {
    g_keys.push_back(Key{path, {}});
    k = &g_keys.back();
  }
  std::string n = name ? name : "";
  std::vector<BYTE> bytes(data, data + size);
  // A string value always ends in a NUL, so a reader never runs past it.
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && (bytes.empty() || bytes.back() != 0))
    bytes.push_back(0);
  for (auto& v : k->values) {
    if (kernel::text_iequal(v.name, n)) {
      v.type = type;
      v.data = std::move(bytes);
      return ERROR_SUCCESS;
    }
  }
  k->values.push_back(Value{n, type, std::move(bytes)});
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, LPCSTR subkey, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string base;
  if (!key_path(key, &base)) return ERROR_INVALID_HANDLE;
  std::string path = child_path(base, subkey);
  if (!key_exists(path)) return ERROR_FILE_NOT_FOUND;
  *result = open_handle(path);
  return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, LPCSTR subkey, HKEY* result) {
  return RegOpenKeyEx(key, subkey, 0, KEY_ALL_ACCESS, result);
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subkey, DWORD, LPSTR, DWORD, REGSAM, LPVOID, HKEY* result,
                    DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string base;
  if (!key_path(key, &base)) return ERROR_INVALID_HANDLE;
  std::string path = child_path(base, subkey);
  bool existed = key_exists(path);
  if (!is_root(path) && !find_key(path)) g_keys.push_back(Key{path, {}});
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = open_handle(path);
  return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  std::string path;
  DWORD value_type = REG_NONE;
  std::vector<BYTE> bytes;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!key_path(key, &path)) return ERROR_INVALID_HANDLE;
    bool found = false;
    if (Key* k = find_key(path)) {
      for (const auto& v : k->values) {
        if (kernel::text_iequal(v.name.c_str(), name ? name : "")) {
          value_type = v.type;
          bytes = v.data;
          found = true;
          break;
        }
      }
    }
    if (!found) {
      auto text = kernel::profile_lookup(kernel::profile_path(kRegistryFile), path,
                                         name && *name ? name : "@");
      if (!text) return ERROR_FILE_NOT_FOUND;
      value_type = REG_SZ;
      bytes.assign(text->begin(), text->end());
      bytes.push_back(0);
    }
  }
  if (type) *type = value_type;
  DWORD needed = static_cast<DWORD>(bytes.size());
  if (!size) return ERROR_SUCCESS;
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string path;
  if (!key_path(key, &path)) return ERROR_INVALID_HANDLE;
  if (is_root(path)) return ERROR_ACCESS_DENIED;
  return store_value(path, name, type, data, size);
}

LONG RegDeleteValue(HKEY key, LPCSTR name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string path;
  if (!key_path(key, &path)) return ERROR_INVALID_HANDLE;
  if (Key* k = find_key(path)) {
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
      if (kernel::text_iequal(it->name.c_str(), name ? name : "")) {
        k->values.erase(it);
        return ERROR_SUCCESS;
      }
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

LONG RegCloseKey(HKEY key) {
  if (root_name(key)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto it = g_open.begin(); it != g_open.end(); ++it) {
    if (reinterpret_cast<HKEY>(it->get()) == key) {
      g_open.erase(it);
      return ERROR_SUCCESS;
    }
  }
  return ERROR_INVALID_HANDLE;
}

LONG kvoRegistrySetString(HKEY root, LPCSTR subkey, LPCSTR name, LPCSTR value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string base;
  if (!key_path(root, &base)) return ERROR_INVALID_HANDLE;
  std::string path = child_path(base, subkey);
  if (is_root(path)) return ERROR_ACCESS_DENIED;
  if (!value) {
    if (Key* k = find_key(path)) {
      for (auto it = k->values.begin(); it != k->values.end(); ++it) {
        if (kernel::text_iequal(it->name.c_str(), name ? name : "")) {
          k->values.erase(it);
          break;
        }
      }
    }
    return ERROR_SUCCESS;
  }
  return store_value(path, name, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>(std::strlen(value) + 1));
}
