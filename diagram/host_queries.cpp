// Small queries a host makes while it replays or records what a user did on the diagram:
// the resource id of a shown message, and the walk of the boxes with their kinds.
#include <cstring>

#include "companions/resources/resources.h"
#include "kelvo/diagram.h"
#include "model/lookups.h"
#include "model/model_records.h"

namespace {

// The end of a printf conversion that starts at p (after the '%'), or null when it is none.
const char* conversion_end(const char* p) {
  while (*p && std::strchr("-+ #0123456789.l", *p)) ++p;
  return *p && std::strchr("sdiuxXcf", *p) ? p + 1 : nullptr;
}

// The number of literal characters of the resource text matched when the shown text begins
// with it, each conversion (%s, %d, ...) standing for any run of characters; -1 when it
// does not.
long literal_match(const char* pattern, const char* text) {
  if (!*pattern) return 0;
  if (*pattern == '%') {
    if (pattern[1] == '%') {
      if (*text != '%') return -1;
      long rest = literal_match(pattern + 2, text + 1);
      return rest < 0 ? -1 : rest + 1;
    }
    if (const char* after = conversion_end(pattern + 1)) {
      for (const char* t = text;; ++t) {
        long rest = literal_match(after, t);
        if (rest >= 0) return rest;
        if (!*t) return -1;
      }
    }
  }
  if (*pattern != *text) return -1;
  long rest = literal_match(pattern + 1, text + 1);
  return rest < 0 ? -1 : rest + 1;
}

}  // namespace

int32_t kvoResourceTextId(const char* text) {
  if (!text || !*text) return 0;
  int32_t best = 0;
  long best_length = 0;
  for (int id = 1; id <= 65535; ++id) {
    const char* candidate = res_string(id);
    if (!candidate || !*candidate) continue;
    long n = literal_match(candidate, text);
    if (n > best_length) {
      best = id;
      best_length = n;
    }
  }
  return best;
}

EntityRecord* kvoNextEntity(HWND window, const EntityRecord* entity) {
  if (!window) return nullptr;
  return entity ? entity->next : DiagramFirstEntity(window);
}

int32_t kvoEntityKind(const EntityRecord* entity) { return entity ? entity->kind : 0; }

RelationshipRecord* kvoEntityManyToMany(const EntityRecord* entity) {
  return entity ? entity->many_to_many : nullptr;
}
