// Loading datatype tables from the template library, matching datatype texts against
// their entries, and converting a datatype text from one table to another by position.
#include "dbms/datatype_table.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "foundation/memory.h"

namespace {

char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t read_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

enum : size_t { kRecordTail = 8 };  // unit width, default width, flags

// Walks the records of a resource: counts them and the bytes their names need. False
// when a name has no terminator, a record is cut short or the end record is missing.
bool measure_records(const uint8_t* bytes, size_t size, size_t* count, size_t* name_bytes) {
  size_t pos = 0;
  *count = 0;
  *name_bytes = 0;
  while (pos < size) {
    const void* nul = std::memchr(bytes + pos, 0, size - pos);
    if (!nul) return false;
    size_t len = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (bytes + pos));
    if (len == 0) return true;  // the empty name ends the table
    if (size - pos - len - 1 < kRecordTail) return false;
    *name_bytes += len + 1;
    ++*count;
    pos += len + 1 + kRecordTail;
  }
  return false;
}

// Case-insensitive search for needle in text; null when absent.
const char* find_nocase(const char* text, const char* needle) {
  size_t n = std::strlen(needle);
  if (n == 0) return text;
  for (const char* p = text; *p; ++p) {
    if (dbms_prefix_equal_nocase(p, needle, n)) return p;
  }
  return nullptr;
}

const char* default_arguments(uint32_t flags) {
  switch (flags & DT_DEFAULT_ARG_CODE) {
    case 0x00:
      return "(8,0)";
    case 0x04:
      return "(15,5)";
    case 0x08:
      return "(18)";
    case 0x0C:
      return "(6,2)";
    case 0x10:
      return res_string(2950);
    case 0x14:
      return "(1)";
    case 0x18:
      return "(2000)";
    default:
      return nullptr;
  }
}

// Applies steps 3 to 7 of a conversion to the target name; returns 1 or 0 and leaves the
// converted text in *result (freed and nulled on 0).
int finish_conversion(hstring* result, const DatatypeTableEntry& target, const char* args,
                      DbmsId source_dbms) {
  hstring text = *result;
  if (target.flags & DT_PER_DBMS) {
    // The name lists a variant per source DBMS: take the one after the source's name.
    const char* dbms_name = get_dbms_name(source_dbms);
    const char* at = find_nocase(text, dbms_name);
    if (at) {
      const char* rest = at + std::strlen(dbms_name);
      if (*rest) ++rest;
      hstring variant = kvostr_dup(rest);
      mem_free(text);
      text = variant ? variant : kvostr_dup("");
    }
    if (char* comma = text ? std::strchr(text, ',') : nullptr) *comma = '\0';
  }
  if ((target.flags & DT_ZERO_SCALE) && text && args) {
    const char* zero = std::strstr(text, "(0)");
    const char* comma = std::strchr(args, ',');
    if (zero && comma) {
      // The source's scale, with its ')', takes the place of the "0)".
      hstring merged = kvostr_assign_n(nullptr, text, static_cast<size_t>(zero - text) + 1);
      if (!merged) merged = kvostr_dup("(");
      merged = kvostr_append(merged, comma + 1);
      const char* close = std::strchr(merged + (zero - text) + 1, ')');
      if (close) {
        size_t keep = static_cast<size_t>(close - merged) + 1;
        merged[keep] = '\0';
      }
      merged = kvostr_append(merged, zero + 3);
      mem_free(text);
      text = merged;
    }
  }
  *result = text;
  if (!(target.flags & DT_TAKES_ARGS)) return 1;
  if (!args) {
    if (target.flags & DT_APPEND_DEFAULT)
      *result = kvostr_append_opt(*result, default_arguments(target.flags));
    return 1;
  }
  const char* last_close = std::strrchr(args, ')');
  size_t arg_len = last_close ? static_cast<size_t>(last_close - args) + 1 : std::strlen(args);
  hstring carried = kvostr_assign_n(nullptr, args, arg_len);
  if (carried && !(target.flags & DT_KEEP_SCALE)) {
    if (char* comma = std::strchr(carried, ',')) {
      comma[0] = ')';
      comma[1] = '\0';
    }
  }
  *result = kvostr_append_free(*result, carried);
  if (last_close) return 1;
  mem_free(*result);
  *result = nullptr;
  return 0;
}

// One pass of a conversion in the given mode; -1 when no source entry matches.
int map_pass(const char* text, hstring* out, const DatatypeTableEntry* source,
             const DatatypeTableEntry* target, DbmsId source_dbms, bool exact) {
  int target_count = DataTypeTableCount(target);
  int taken = -1;
  int first_word = -1;
  const char* args = nullptr;
  for (int i = 0; source[i].name; ++i) {
    if (source[i].flags & DT_NEVER_FOUND) continue;
    if (i >= target_count) continue;  // the target has no entry at this position
    const char* found_args = nullptr;
    int match = DataTypeMatch(text, source[i].name, &found_args, exact);
    if (match == 0) {
      taken = i;
      args = found_args;
      break;
    }
    if (match == 1) first_word = i;
  }
  if (taken < 0) taken = first_word;
  if (taken < 0) return -1;
  hstring result = kvostr_dup(target[taken].name);
  if (!result) return 0;
  int converted = finish_conversion(&result, target[taken], args, source_dbms);
  *out = result;
  return converted;
}

}  // namespace

DatatypeTableEntry* DataTypeTableLoad(uint32_t resource_id, HTMPLRES* handle) {
  if (handle) *handle = nullptr;
  HTMPLRES resource = tmpl_find_resource(resource_id);
  if (!resource) return nullptr;
  size_t size = 0;
  const uint8_t* bytes = tmpl_lock_resource(resource, &size);
  size_t count = 0, name_bytes = 0;
  if (!bytes || !measure_records(bytes, size, &count, &name_bytes)) {
    tmpl_release_resource(resource);
    return nullptr;
  }
  // One block: the entries with their end entry, then the names they point to.
  size_t entries_size = (count + 1) * sizeof(DatatypeTableEntry);
  auto* table =
      static_cast<DatatypeTableEntry*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, entries_size + name_bytes));
  if (!table) {
    tmpl_release_resource(resource);
    return nullptr;
  }
  char* names = reinterpret_cast<char*>(table) + entries_size;
  size_t pos = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t len = std::strlen(reinterpret_cast<const char*>(bytes + pos));
    std::memcpy(names, bytes + pos, len + 1);
    table[i].name = names;
    names += len + 1;
    pos += len + 1;
    table[i].unit_width = read_u16(bytes + pos);
    table[i].default_width = read_u16(bytes + pos + 2);
    table[i].flags = read_u32(bytes + pos + 4);
    pos += kRecordTail;
  }
  if (handle) {
    *handle = resource;
  } else {
    tmpl_release_resource(resource);
  }
  return table;
}

void DataTypeTableFree(DatatypeTableEntry* table) { mem_free(table); }

int DataTypeTableCount(const DatatypeTableEntry* table) {
  int n = 0;
  if (table) {
    while (table[n].name) ++n;
  }
  return n;
}

int DataTypeMatch(const char* text, const char* name, const char** arguments, bool exact) {
  if (!text || !name) return -1;
  const char* p = text;
  const char* q = name;
  while (*p && *q) {
    if (upper(*p) != upper(*q)) {
      if (exact || *p != '(') return -1;
      break;
    }
    ++p;
    ++q;
  }
  if (*p == '(' && (*q == '\0' || !exact)) {
    if (arguments) *arguments = p;
    return 0;
  }
  if (*p == '\0' && (*q == '\0' || !exact)) return 0;
  if (*p == ' ' && *q == '\0') return 1;
  return -1;
}

const DatatypeTableEntry* DataTypeTableFind(const char* text, const DatatypeTableEntry* table,
                                            bool exact_first) {
  if (!text || !table) return nullptr;
  for (int pass = exact_first ? 0 : 1; pass < 2; ++pass) {
    bool exact = pass == 0;
    for (const DatatypeTableEntry* e = table; e->name; ++e) {
      if (e->flags & DT_NEVER_FOUND) continue;
      if (DataTypeMatch(text, e->name, nullptr, exact) == 0) return e;
    }
  }
  return nullptr;
}

int DataTypeDomainKind(const DatatypeTableEntry* entry) {
  if (!entry) return 0;
  if (entry->flags & DT_STRING_DOMAIN) return 5;
  if (entry->flags & DT_NUMBER_DOMAIN) return 6;
  if (entry->flags & DT_DATETIME_DOMAIN) return 7;
  if (entry->flags & DT_BLOB_DOMAIN) return 8;
  return 0;
}

int DataTypeMapText(const char* text, hstring* out, const DatatypeTableEntry* source,
                    const DatatypeTableEntry* target, DbmsId source_dbms, bool exact_first) {
  if (!out) return 0;
  *out = nullptr;
  if (!text || !source || !target) return 0;
  int converted = map_pass(text, out, source, target, source_dbms, exact_first);
  if (converted < 0 && exact_first)
    converted = map_pass(text, out, source, target, source_dbms, false);
  return converted > 0 ? 1 : 0;
}

uint32_t DataTypeTableIdFor(int32_t system, int32_t version) {
  if (dbms_id_is_valid(system)) return dbms_datatype_table_id(system, version);
  if (system >= 0 && system <= 3) return dbms_client_tool_datatype_table_id(system, version);
  if (system >= 50 && system <= 53) return dbms_repository_datatype_table_id(system);
  return 0;
}

// --- The diagram's table ---------------------------------------------------------------

int DataTypeGetUnitWidth(const char* datatype) {
  const DatatypeTableEntry* e =
      DataTypeTableFind(datatype, dbms_window_datatype_table(dbms_current_window()), false);
  return e ? e->unit_width : 0;
}

int DataTypeGetDefaultWidth(const char* datatype) {
  const DatatypeTableEntry* e =
      DataTypeTableFind(datatype, dbms_window_datatype_table(dbms_current_window()), false);
  return e ? e->default_width : 0;
}

int DataTypeCheckFlag(const char* datatype, uint32_t mask) {
  const DatatypeTableEntry* e =
      DataTypeTableFind(datatype, dbms_window_datatype_table(dbms_current_window()), false);
  return e && (e->flags & mask) ? 1 : 0;
}
