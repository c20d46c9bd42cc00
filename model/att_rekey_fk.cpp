// Re-keying the copies that came through a relationship whose type or null option changed.
#include <vector>

#include "model/att_column.h"
#include "model/att_copy_index.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/property_sets.h"
#include "state/current_window.h"

namespace {

// Stands in key_kind only while att_change_fk_type runs; its loop turns each mark back into
// KEY_PRIMARY before anything is demoted.
constexpr int16_t kMarked = -1;

// The result is a snapshot in list order, so callers can relink the entity's list while going
// through it.
std::vector<AttributeRecord*> copies_through(EntityRecord* entity, int rel_id) {
  std::vector<AttributeRecord*> out;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
    if (a->path && *a->path && AttGetMigratingRelId(a->path) == rel_id) out.push_back(a);
  return out;
}

}  // namespace

void att_change_fk_type(EntityRecord* entity, int rel_id, int16_t new_kind) {
  if (!entity) return;
  ModelCopiesLag(kvo_current_window());
  if (new_kind == KEY_NON_KEY) {
    // The keys move, in their order, to the end of the key part; demoted there they stand
    // as the first non-key attributes.
    for (AttributeRecord* a : copies_through(entity, rel_id))
      if (a->key_kind != KEY_NON_KEY) a->key_kind = kMarked;
    // Each pass starts again from the head because the move relinks the list. It clears one mark,
    // so the loop ends; marked keys A, B go to the end as A, then B, and keep their order.
    for (;;) {
      AttributeRecord* first = nullptr;
      for (AttributeRecord* a = EntFirstAtt(entity); a && !first; a = a->next)
        if (a->key_kind == kMarked) first = a;
      if (!first) break;
      first->key_kind = KEY_PRIMARY;
      AttMoveToKeyEnd(entity, first);
    }
  }
  int16_t position = 0;
  bool promoted = false;
  for (AttributeRecord* a : copies_through(entity, rel_id)) {
    if (new_kind == KEY_NON_KEY && a->key_kind == KEY_PRIMARY) {
      AttDemote(entity, a);
    } else if (new_kind == KEY_PRIMARY && a->key_kind == KEY_NON_KEY) {
      // Promoted copies are numbered 0, 1, 2 in list order, each before its promotion; copies
      // already in the key use up no number.
      AttIndexSetPosition(a, position++);
      AttPromoteToKey(entity, a);
      promoted = true;
    }
  }
  if (promoted) EntResortChanged(entity);
}

void att_change_fk_nonull(EntityRecord* entity, int rel_id) {
  if (!entity) return;
  int dbms = ModelCurrentDbms();
  for (AttributeRecord* a : copies_through(entity, rel_id)) {
    AttSetDefaultNullOption(a, a, entity, true);
    if (AttGetNullOption(a, dbms) & 1) continue;
    // Attributes unified with this one can still supply the bit: options 1 and 2 combine to 3,
    // which is stored whole in the column's own override, while 2 alone stores nothing.
    int combined = 0;
    for (AttributeRecord* b = EntFirstAtt(entity); b; b = b->next)
      if (b != a && b->name_item == a->name_item && AttsAreUnified(a, b))
        combined |= AttGetNullOption(b, dbms);
    if (combined & 1)
      ColDomSetIntValue(AttGetOrCreateLocalColDom(a, entity), CDT_NULL_OPTION, combined, true);
  }
}
