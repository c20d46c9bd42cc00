// The property sets of a table record as they are saved.
#include "model/entity_coldoms.h"

#include "domains/coldom_file.h"
#include "kelvo/foundation.h"
#include "model/attribute.h"
#include "model/entity_access.h"

void EntPrepareColDomsForSave(EntityRecord* entity, ColDoms* diagram) {
  ColDoms* own = entity ? TableGetColDomsIfAny(entity) : nullptr;
  if (!own) return;
  ColDomsStoreParentIndexes(own, diagram);
  if (entity->kind != ENT_VIEW) return;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    ColDom* set = a->property_set;
    if (!set || set->kind != COLDOM_LOCAL || set->owner != a || !a->source_table) continue;
    if (!set->parent || set->parent->kind != COLDOM_LOCAL) continue;
    ColDoms* source = TableGetColDomsIfAny(a->source_table);
    if (!source) continue;
    // The source table's sets are written compacted: the slot is the one they will have.
    uds_compact(source);
    ColDomStoreParentIndex(set, source, diagram);
  }
}
