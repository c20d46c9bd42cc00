// Moving, copying and deleting the marked attributes of an entity box.
#include "diagram/attribute_moves.h"

#include "diagram/selection.h"
#include "model/key_migration.h"
#include "model/model_records.h"

namespace {

bool owned(const EntityRecord* entity, const AttributeRecord* att) {
  return att->name_item && att->name_item->owner_id == entity->id && (!att->path || !*att->path);
}

}  // namespace

int EntHasMarkedOwnedAtt(const EntityRecord* entity) {
  if (!entity || !entity->atts) return 0;
  for (const AttributeRecord* a = entity->atts->next; a; a = a->next)
    if ((a->flags & ATTF_MARKED) && owned(entity, a)) return 1;
  return 0;
}

void EntDeleteMarkedAtts(EntityRecord* entity) {
  if (!entity || !entity->atts) return;
  for (AttributeRecord* a = entity->atts->next; a; a = a->next) {
    if (!(a->flags & ATTF_MARKED)) continue;
    a->flags &= static_cast<uint16_t>(~ATTF_MARKED);
    if (owned(entity, a) && a->name_item) a->name_item->mark = 1;
  }
  AttDeleteMarkedCascade(entity, "");
  entity->change |= ENTC_ATTS;
}
