// Small queries a host makes while it replays or records what a user did on the diagram:
// the resource id of a shown message, and the walk of the boxes with their kinds.
#include <cstring>

#include "companions/resources/resources.h"
#include "kelvo/diagram.h"
#include "model/lookups.h"
#include "model/model_records.h"

int32_t kvoResourceTextId(const char* text) {
  if (!text || !*text) return 0;
  int32_t best = 0;
  size_t best_length = 0;
  for (int id = 1; id <= 65535; ++id) {
    const char* candidate = res_string(id);
    if (!candidate) continue;
    size_t n = std::strlen(candidate);
    if (n > best_length && std::strncmp(text, candidate, n) == 0) {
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
