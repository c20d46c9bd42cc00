// Loading, indexing and freeing the macro tables of a diagram: the records of every macro
// resource of the DBMS copied end to end, an index entry per record, and the picker table.
// The expander steps over a matched name by the length of index entry number id, so a
// table whose records are not numbered 0, 1, 2... in order would let it read beyond the
// index: such tables are refused and match no name.
#include "templates/macro_tables.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "companions/resources/resources.h"
#include "companions/templates/templates.h"
#include "dbms/dbms_descriptor.h"
#include "foundation/char_class.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/reset.h"
#include "kelvo/window_props.h"
#include "templates/expander.h"

namespace {

enum : int { kScopeHelpText = 2853 };

// The bytes of one locked resource, released when it goes out of scope.
struct LockedResource {
  explicit LockedResource(uint32_t id) : handle(tmpl_find_resource(id)) {
    bytes = tmpl_lock_resource(handle, &size);
  }
  ~LockedResource() {
    if (bytes) tmpl_release_resource(handle);
  }
  HTMPLRES handle;
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

// The end of the NUL-terminated text at offset, or size when it runs past the resource.
size_t text_end(const uint8_t* bytes, size_t size, size_t offset) {
  const void* nul = offset < size ? std::memchr(bytes + offset, 0, size - offset) : nullptr;
  return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes) : size;
}

// The byte length of the records of one macro resource up to its empty name and their
// count; false when a record runs past the resource.
bool walk_records(const uint8_t* bytes, size_t size, size_t* length, int* count) {
  size_t at = 0;
  *count = 0;
  while (at < size && bytes[at] != 0) {
    size_t end = text_end(bytes, size, at);
    if (end + 2 >= size) return false;
    at = end + 3;  // the name's NUL and the 16-bit id
    for (int text = 0; text < 3; ++text) {
      end = text_end(bytes, size, at);
      if (end >= size) return false;
      at = end + 1;
    }
    ++*count;
  }
  if (at >= size) return false;  // no empty name ends the list
  *length = at;
  return true;
}

const char* kEmptyText = "";

// One entry of a first-byte list: its position in the index and its name in upper case.
struct AsciiName {
  int position;
  std::string upper;
};

bool is_ascii_name(const char* name) {
  for (const char* p = name; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

TmplMacroEntry end_entry() {
  return {kEmptyText, kTmplEndMacro, kEmptyText, kEmptyText, kEmptyText};
}

// The tables each diagram holds and the DBMS they were read for. The blocks are owned
// here, so that tables of a window that goes away without its model being freed are
// released with the library state, and a DBMS change made by any path is followed at
// the next expansion.
struct LoadedTables {
  DbmsId dbms;
  void* index;
  void* raw;
  UdsTable* picker;
  // The first character of each entry's name in upper case, in index order, so that a
  // match compares whole names only with the entries that begin as the text does.
  std::vector<KvoChar> firsts;
  // When every name is plain ASCII (as the shipped tables are), the entries by the upper
  // case of their first byte, each list in index order, with their names in upper case:
  // a match then compares bytes with the few names that can begin the text.
  bool ascii = false;
  std::vector<AsciiName> by_first[128];
  std::vector<size_t> lengths;  // of each entry's name, in index order
};

// Outlives every static object, so that a window freed at exit (a model a static object
// holds) still finds it.
std::map<HWND, LoadedTables>& loaded_tables() {
  static auto* tables = new std::map<HWND, LoadedTables>;
  return *tables;
}

void free_loaded(LoadedTables& tables) {
  mem_free(tables.raw);
  mem_free(tables.index);
  uds_delete(tables.picker);
}

void reset_loaded() {
  for (auto& entry : loaded_tables()) free_loaded(entry.second);
  loaded_tables().clear();
}
const KvoResetRegistrar kReset(&reset_loaded);

}  // namespace

namespace {
uint64_t g_tables_generation = 1;
}  // namespace

uint64_t TmplMacroTablesGeneration(void) { return g_tables_generation; }

void TmplMacroTablesClear(HWND window) {
  ++g_tables_generation;
  for (int slot : {kTmplSlotIndex, kTmplSlotRaw, kTmplSlotPicker})
    KelvoSetWindowProp(window, slot, 0);
}

void TmplMacroTablesFree(HWND window) {
  auto loaded = loaded_tables().find(window);
  if (loaded != loaded_tables().end()) {
    free_loaded(loaded->second);
    loaded_tables().erase(loaded);
  }
  TmplMacroTablesClear(window);
}

void TmplMacroTablesLoad(HWND window, DbmsId dbms) {
  TmplMacroTablesFree(window);
  if (!window) return;
  uint32_t first = 0;
  {
    LockedResource root(dbms_macro_resource_id(dbms));
    if (root.bytes && root.size >= 2) first = root.bytes[0] | (root.bytes[1] << 8);
  }
  if (first == 0) return;
  std::vector<uint8_t> raw;
  int count = 0;
  bool any = false, usable = true;
  for (uint32_t id = first;; ++id) {
    LockedResource resource(id);
    if (!resource.bytes) break;
    any = true;
    size_t length = 0;
    int records = 0;
    if (!walk_records(resource.bytes, resource.size, &length, &records)) {
      usable = false;
      break;
    }
    raw.insert(raw.end(), resource.bytes, resource.bytes + length);
    count += records;
  }
  if (!any) return;
  raw.push_back(0);
  auto* text = static_cast<char*>(mem_alloc(MEM_ZEROINIT, raw.size()));
  auto* index = static_cast<TmplMacroEntry*>(
      mem_alloc(MEM_ZEROINIT, sizeof(TmplMacroEntry) * (static_cast<size_t>(count) + 1)));
  if (!text || !index) {
    mem_free(text);
    mem_free(index);
    return;
  }
  std::memcpy(text, raw.data(), raw.size());
  int n = 0;
  const char* at = text;
  for (int i = 0; usable && i < count; ++i) {
    TmplMacroEntry& entry = index[n];
    entry.name = at;
    at += std::strlen(at) + 1;
    auto lo = static_cast<uint8_t>(at[0]), hi = static_cast<uint8_t>(at[1]);
    entry.id = static_cast<int16_t>(lo | (hi << 8));
    at += 2;
    entry.list_text = at;
    at += std::strlen(at) + 1;
    entry.description = at;
    at += std::strlen(at) + 1;
    entry.paste_text = at;
    at += std::strlen(at) + 1;
    // Entry n must hold macro n, and there are 165 macros at most.
    if (entry.id != i || i >= kTmplEndMacro) usable = false;
    ++n;
  }
  if (!usable) n = 0;
  index[n] = end_entry();
  KelvoSetWindowProp(window, kTmplSlotIndex, reinterpret_cast<intptr_t>(index));
  KelvoSetWindowProp(window, kTmplSlotRaw, reinterpret_cast<intptr_t>(text));
  KelvoSetWindowProp(window, kTmplSlotPicker,
                     reinterpret_cast<intptr_t>(TmplMacroPickerTable(index)));
  LoadedTables& tables = loaded_tables()[window];
  tables.dbms = dbms;
  tables.index = index;
  tables.raw = text;
  tables.picker = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kTmplSlotPicker));
  tables.ascii = true;
  for (int i = 0; i < n; ++i) {
    tables.firsts.push_back(kvostr_char_upper(kvostr_getchar(index[i].name)));
    tables.lengths.push_back(std::strlen(index[i].name));
    if (!is_ascii_name(index[i].name)) tables.ascii = false;
  }
  for (int i = 0; tables.ascii && i < n; ++i) {
    if (!*index[i].name) continue;  // an empty name matches nothing
    std::string upper(index[i].name);
    for (char& c : upper) c = ascii_upper(c);
    tables.by_first[static_cast<unsigned char>(upper[0])].push_back({i, std::move(upper)});
  }
}

const TmplMacroEntry* TmplGetMacroIndex(HWND window) {
  return reinterpret_cast<const TmplMacroEntry*>(KelvoGetWindowProp(window, kTmplSlotIndex));
}

namespace {

// The index, loaded for the diagram's DBMS first when there is none; *tables: what was
// loaded here with it (null when the window's index is not one loaded here).
const TmplMacroEntry* index_loaded(HWND window, const LoadedTables** tables) {
  const TmplMacroEntry* index = TmplGetMacroIndex(window);
  auto loaded = loaded_tables().find(window);
  DbmsId dbms = KelvoGetDBMS(window);
  bool stale = index && (loaded == loaded_tables().end() || loaded->second.dbms != dbms ||
                         loaded->second.index != index);
  if ((!index || stale) && window) {
    TmplMacroTablesLoad(window, dbms);
    index = TmplGetMacroIndex(window);
    loaded = loaded_tables().find(window);
  }
  *tables =
      loaded != loaded_tables().end() && loaded->second.index == index ? &loaded->second : nullptr;
  return index;
}

// Whether the entry's name, which is not empty, begins the text (any letter case).
bool begins(const TmplMacroEntry& e, const char* text) {
  size_t n = std::strlen(e.name);
  return n && kvostr_nicmp(e.name, text, n) == 0;
}

}  // namespace

const TmplMacroEntry* TmplMacroIndexLoaded(HWND window) {
  const LoadedTables* tables = nullptr;
  return index_loaded(window, &tables);
}

int TmplMatchMacro(HWND window, const char* text) {
  const LoadedTables* tables = nullptr;
  const TmplMacroEntry* index = index_loaded(window, &tables);
  if (!index || !text) return kTmplEndMacro;
  if (tables && tables->ascii) {
    // An ASCII name can only match ASCII bytes, one character each: a text beginning
    // with any other byte matches none, and the comparison is byte for byte.
    auto first = static_cast<unsigned char>(ascii_upper(*text));
    if (first >= 0x80) return kTmplEndMacro;
    for (const AsciiName& name : tables->by_first[first]) {
      size_t k = 1;
      while (k < name.upper.size() && ascii_upper(text[k]) == name.upper[k]) ++k;
      if (k == name.upper.size()) return static_cast<int>(index[name.position].id);
    }
    return kTmplEndMacro;
  }
  if (tables) {
    // A name matches only where its first character does (the comparison's first step).
    const KvoChar first = kvostr_char_upper(kvostr_getchar(text));
    for (size_t i = 0; i < tables->firsts.size(); ++i)
      if (tables->firsts[i] == first && begins(index[i], text))
        return static_cast<int>(index[i].id);
    return kTmplEndMacro;
  }
  for (const TmplMacroEntry* e = index; e->id != kTmplEndMacro; ++e)
    if (begins(*e, text)) return static_cast<int>(e->id);
  return kTmplEndMacro;
}

// Entry id of the index, or null past its end.
static const TmplMacroEntry* entry_of(HWND window, int id) {
  const TmplMacroEntry* index = TmplGetMacroIndex(window);
  if (!index || id < 0) return nullptr;
  for (int i = 0; i <= id; ++i)
    if (index[i].id == kTmplEndMacro) return i == id ? &index[i] : nullptr;
  return &index[id];
}

size_t TmplMacroNameLength(HWND window, int id) {
  // Each matched macro asks: the lengths of a table loaded here are kept with it.
  auto loaded = loaded_tables().find(window);
  if (loaded != loaded_tables().end() && loaded->second.index == TmplGetMacroIndex(window) &&
      id >= 0 && static_cast<size_t>(id) < loaded->second.lengths.size())
    return loaded->second.lengths[static_cast<size_t>(id)];
  const TmplMacroEntry* entry = entry_of(window, id);
  return entry ? std::strlen(entry->name) : 0;
}

hstring TmplAppendMacroName(HWND window, hstring text, int id) {
  const TmplMacroEntry* entry = entry_of(window, id);
  return entry ? kvostr_append(text, entry->name) : text;
}

UdsTable* TmplMacroPickerTable(const TmplMacroEntry* index) {
  static const UdsColumnSpec kColumns[] = {
      {UDS_STRING, "Lbx", 120, nullptr, 0},
      {UDS_STRING, "Edt", 120, nullptr, 0},
      {UDS_STRING, "Paste", 120, nullptr, 0},
      {UDS_INT, "Scope", 0, nullptr, 0},
  };
  UdsTable* table = uds_create();
  if (!table) return nullptr;
  uds_define_cols(table, 4, kColumns, nullptr, nullptr, nullptr);
  LockedResource scopes(kTmplMacroScopesId);
  LockedResource texts(kTmplScopeTextsId);
  auto word = [](const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); };
  for (const TmplMacroEntry* e = index; e && e->id != kTmplEndMacro; ++e) {
    if (!*e->list_text) continue;
    uint16_t mask = 0;
    for (size_t at = 0; scopes.bytes && at + 4 <= scopes.size; at += 4) {
      if (word(scopes.bytes + at) == kTmplEndMacro) break;
      if (word(scopes.bytes + at) == e->id) {
        mask = word(scopes.bytes + at + 2);
        break;
      }
    }
    std::string help;
    for (size_t at = 0; texts.bytes && at + 2 <= texts.size;) {
      uint16_t bit = word(texts.bytes + at);
      if (bit == 0) break;
      size_t end = text_end(texts.bytes, texts.size, at + 2);
      if (end >= texts.size) break;
      if (mask & bit) {
        help.append(reinterpret_cast<const char*>(texts.bytes + at + 2), end - at - 2);
        help += "\r\n";
      }
      at = end + 1;
    }
    hstring description = kvostr_dup(e->description);
    if (!kvostr_is_blank(help.c_str())) {
      const char* heading = res_string(kScopeHelpText);
      description = kvostr_append(description, heading ? heading : "");
      description = kvostr_append(description, help.c_str());
    }
    UdsRow row = uds_add_new_row(table);
    if (!row) {
      mem_free(description);
      break;
    }
    udsrow_set_string_col(row, 0, kvostr_dup(e->list_text));
    udsrow_set_string_col(row, 1, description);
    udsrow_set_string_col(row, 2, kvostr_dup(e->paste_text));
    udsrow_set_int_col(row, 3, mask);
  }
  static const int kByList[] = {0, UDS_COLS_END};
  uds_sort(table, kByList);
  return table;
}
