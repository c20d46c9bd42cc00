// Re-keying and renaming foreign keys.
#include "model/att_rekey.h"

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "model/att_column.h"
#include "model/att_copy_index.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "model/text_params.h"
#include "state/current_window.h"

// The attribute is placed before the first other non-key, or at the end when the others are all
// keys: with A (key), B, C non-key, moving C gives A, C, B.
void AttMoveToKeyEnd(EntityRecord* entity, AttributeRecord* att) {
  if (!entity || !att || !EntAttPrev(entity, att)) return;
  AttributeRecord* first_non_key = nullptr;
  for (AttributeRecord* a = EntFirstAtt(entity); a && !first_non_key; a = a->next)
    if (a != att && a->key_kind != KEY_PRIMARY) first_non_key = a;
  if (att->next == first_non_key) return;  // it already stands there
  EntUnlinkAtt(entity, att);               // the copies may lag from here
  // The walk starts at the list's header record, so there is a record to link after even when att
  // becomes the first attribute.
  AttributeRecord* before = entity->atts;
  while (before->next && before->next != first_non_key) before = before->next;
  att->next = before->next;
  before->next = att;
  // The links are set by hand above, so the copy index has to be told once they are complete.
  AttIndexLinked(entity, att);
}

void AttPromoteInPlace(EntityRecord* entity, AttributeRecord* att) {
  if (!entity || !att) return;
  // The relationship is found by the path's id when it is not cached yet.
  if (AttIsFromRecursiveRel(att, nullptr)) return;
  ModelCopiesLag(kvo_current_window());
  KeyMigrateAtt(entity, att, att, 0, nullptr);
  att->key_kind = KEY_PRIMARY;
  AttSetDefaultNullOption(att, att, entity, true);
}

// Moving first means the migration runs with att already in its final place in the list.
void AttPromoteToKey(EntityRecord* entity, AttributeRecord* att) {
  AttMoveToKeyEnd(entity, att);
  AttPromoteInPlace(entity, att);
}

void AttDemoteCascade(EntityRecord* entity, AttributeRecord* att, bool check) {
  if (!entity || !att || !att->name_item) return;
  if (check && att->migrating_rel && att->migrating_rel->kind != REL_NON_IDENTIFYING) return;
  att->name_item->mark = 1;
  ModelMarkNoted(att->name_item);
  ModelCopiesLag(kvo_current_window());
  // A copy's path is its parent's path plus the relationship id: below path "12", relationship 7
  // gives "12.7". The mark on the name item stays set until every child has been handled.
  std::string base = att->path ? att->path : "";
  // The relationships are gathered before anything is deleted, so the cascade never runs in the
  // middle of a walk of parent_rels.
  std::vector<RelationshipRecord*> rels;
  for (RelListNode* node = entity->parent_rels ? entity->parent_rels->first : nullptr; node;
       node = node->next)
    if (node->rel && node->rel->child) rels.push_back(node->rel);
  for (RelationshipRecord* rel : rels)
    AttDeleteMarkedCascade(rel->child, (base + "." + std::to_string(rel->id)).c_str());
  att->name_item->mark = 0;
  att->key_kind = KEY_NON_KEY;
  AttSetDefaultNullOption(att, att, entity, false);
}

void AttDemote(EntityRecord* entity, AttributeRecord* att) { AttDemoteCascade(entity, att, true); }

void AttRenameGroup(AttributeRecord* att, const char* new_name) {
  if (!att || text_equal(AttNameRef(att), new_name)) return;
  EntityRecord* entity = att->owner;
  // The old name is copied because it is still needed for comparing and migrating after AttSetName
  // has changed the attribute; this function frees it.
  hstring old_name = kvostr_dup(AttNameRef(att));
  if (owned_att(att)) {
    AttSetName(att, new_name);
    if (att->key_kind == KEY_PRIMARY)
      KeyMigrateAtt(entity, att, att, MIGRATE_REPLACE_OWNED, old_name);
  } else {
    // An owned attribute is renamed alone, while a copy takes along the entity's other copies of
    // the same name; an owned namesake keeps its name. The group is complete before the first
    // rename, so the comparisons all see the old names.
    std::vector<AttributeRecord*> group;
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
      if (a == att || (!owned_att(a) && text_equal(AttNameRef(a), old_name))) group.push_back(a);
    for (AttributeRecord* a : group) {
      AttSetName(a, new_name);
      if (a->key_kind == KEY_PRIMARY) KeyMigrateAtt(entity, a, a, MIGRATE_REPLACE_OWNED, old_name);
    }
  }
  mem_free(old_name);
}

int AttSetRoleName(EntityRecord* entity, AttributeRecord* att, const char* name, int flags,
                   bool propagate) {
  if (!att || text_equal(AttNameRef(att), name)) return 0;
  bool recursive = AttIsFromRecursiveRel(att, nullptr);
  if (recursive && name && !AttIsRoleNamed(att)) TextParamsInitForKind(att->display, 15);
  hstring old_name = kvostr_dup(AttNameRef(att));
  AttSetName(att, name);
  // A copy through a recursive relationship is migrated even when it is no key.
  if (propagate && (att->key_kind == KEY_PRIMARY || recursive))
    KeyMigrateAtt(entity, att, att, flags, old_name);
  mem_free(old_name);
  if (entity) entity->change |= ENTC_ATTS;
  return 1;
}
