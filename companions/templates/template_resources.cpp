// The resource registry of the template library layer. It encodes each registered
// datatype table into its packed record form once, and hands the bytes out by id with
// lock and release bookkeeping.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "companions/templates/templates.h"
#include "kelvo/reset.h"

struct TmplResource {
  std::vector<uint8_t> bytes;
};

namespace {

std::map<uint32_t, TmplResource>& registered() {
  static std::map<uint32_t, TmplResource> resources;
  return resources;
}

// The other resources of the library (macro tables, scope tables).
std::map<uint32_t, TmplResource>& raw() {
  static std::map<uint32_t, TmplResource> resources;
  return resources;
}

// Resources a test put in place of the registered ones.
std::map<uint32_t, TmplResource>& overrides() {
  static std::map<uint32_t, TmplResource> resources;
  return resources;
}

int g_locks = 0;

void reset_templates() {
  overrides().clear();
  g_locks = 0;
}
const KvoResetRegistrar kReset(&reset_templates);

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

TmplDatatypeTable::TmplDatatypeTable(uint32_t id, const TmplDatatypeRow* rows, size_t count) {
  TmplResource resource;
  for (size_t i = 0; i < count; ++i) {
    const char* name = rows[i].name;
    size_t len = std::strlen(name);
    if (len == 0) {
      // An empty name would end the table early: a fault in the authored rows.
      std::fprintf(stderr, "datatype table %u has an empty name at %zu\n", id, i);
      std::abort();
    }
    resource.bytes.insert(resource.bytes.end(), name, name + len + 1);
    put_u16(resource.bytes, rows[i].unit_width);
    put_u16(resource.bytes, rows[i].default_width);
    put_u32(resource.bytes, rows[i].flags);
  }
  resource.bytes.push_back(0);  // the empty name that ends the table
  if (raw().count(id) || !registered().emplace(id, std::move(resource)).second) {
    std::fprintf(stderr, "datatype table %u is defined twice\n", id);
    std::abort();
  }
}

void tmpl_register_resource(uint32_t id, const uint8_t* bytes, size_t size) {
  TmplResource resource;
  if (bytes && size) resource.bytes.assign(bytes, bytes + size);
  if (registered().count(id) || !raw().emplace(id, std::move(resource)).second) {
    std::fprintf(stderr, "template resource %u is defined twice\n", id);
    std::abort();
  }
}

HTMPLRES tmpl_find_resource(uint32_t id) {
  auto over = overrides().find(id);
  if (over != overrides().end()) return &over->second;
  auto it = registered().find(id);
  if (it != registered().end()) return &it->second;
  auto other = raw().find(id);
  return other == raw().end() ? nullptr : &other->second;
}

const uint8_t* tmpl_lock_resource(HTMPLRES resource, size_t* size) {
  if (!resource) {
    if (size) *size = 0;
    return nullptr;
  }
  ++g_locks;
  if (size) *size = resource->bytes.size();
  return resource->bytes.data();
}

void tmpl_release_resource(HTMPLRES resource) {
  if (resource && g_locks > 0) --g_locks;
}

int tmpl_outstanding_locks(void) { return g_locks; }

size_t tmpl_datatype_table_ids(uint32_t* ids, size_t max) {
  size_t n = 0;
  for (const auto& entry : registered()) {
    if (ids && n < max) ids[n] = entry.first;
    ++n;
  }
  return n;
}

void tmpl_set_test_resource(uint32_t id, const uint8_t* bytes, size_t size) {
  TmplResource resource;
  if (bytes && size) resource.bytes.assign(bytes, bytes + size);
  overrides()[id] = std::move(resource);
}
