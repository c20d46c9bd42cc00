// Relationship accessors and the many-to-many association.
#include "model/relationship_access.h"

#include <string>

#include "companions/resources/resources.h"
#include "diagram/current_window.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "model/relationship_record.h"
#include "model/text_params.h"

namespace {

void store_phrase(TextParams** slot, const char* name) {
  if (!*slot) *slot = TextParamsNewForString(2);
  if (!*slot) return;
  mem_free((*slot)->string);
  (*slot)->string = name && *name ? kvostr_dup(name) : nullptr;
}

// Cuts text to at most len bytes.
void cut_to(hstring text, long len) {
  if (text && len >= 0 && static_cast<long>(kvostr_len(text)) > len) text[len] = '\0';
}

}  // namespace

void RelSetName(RelationshipRecord* rel, const char* name, int as_verb_phrase,
                int parent_to_child) {
  if (!rel) return;
  if (!as_verb_phrase) {
    kvostr_set_new_string(&rel->phys_name, name && *name ? kvostr_dup(name) : nullptr);
    return;
  }
  store_phrase(parent_to_child ? &rel->phrase : &rel->inverse_phrase, name);
}

EntityRecord* RelGetParent(const RelationshipRecord* rel) {
  if (!rel) {
    const char* caption = res_string(3004);
    KelvoMessageBox(kvo_current_window(), res_string(159), caption ? caption : "Kelvo", 0);
    return nullptr;
  }
  if (rel->kind == REL_SUBTYPE && rel->parent && EntTypeIsSubtypeSymbol(rel->parent->kind))
    return CategoryGetGenericParent(rel->parent);
  return rel->parent;
}

EntityRecord* CategoryGetGenericParent(EntityRecord* entity) {
  if (!entity || !EntTypeIsSubtypeSymbol(entity->kind)) return entity;
  RelListNode* first = entity->child_rels ? entity->child_rels->first : nullptr;
  return first && first->rel ? first->rel->parent : nullptr;
}

int CategoryGetParentRelId(const EntityRecord* entity) {
  if (!entity || !EntTypeIsSubtypeSymbol(entity->kind)) return -1;
  RelListNode* first = entity->child_rels ? entity->child_rels->first : nullptr;
  return first && first->rel ? first->rel->id : -1;
}

bool rel_is_subcat_child(const RelationshipRecord* rel) {
  return rel && rel->parent && EntTypeIsSubtypeSymbol(rel->parent->kind) &&
         EntIsRealEntity(rel->child);
}

bool RelIsRecursive(const RelationshipRecord* rel) { return rel && rel->parent == rel->child; }

void RelAutoTransform(RelationshipRecord* rel, RelationshipRecord* many_to_many) {
  if (rel && rel->kind == REL_MANY_TO_MANY) RelMToMCreateAssocTable(many_to_many, rel);
}

void RelMToMCreateAssocTable(RelationshipRecord* back, RelationshipRecord* rel) {
  if (!rel || rel->kind != REL_MANY_TO_MANY || rel->assoc_entity) return;
  EntityRecord* parent = RelGetParent(rel);
  EntityRecord* child = rel->child;
  if (!parent || !child) return;
  HWND window = kvo_current_window();

  int limit = ModelDbmsNameLength(ModelCurrentDbms(), 5);
  long m = limit > 0 ? limit - 1 : -1;
  LONG x = (parent->box.right + child->box.right) / 2;
  LONG y = (parent->box.bottom + child->box.bottom) / 2;
  hstring first = TableGetName(parent);
  hstring second = TableGetName(child);
  long l1 = static_cast<long>(kvostr_len(first)), l2 = static_cast<long>(kvostr_len(second));
  if (m >= 0 && l1 + l2 > m) {
    long e = (l1 + l2 - m) / 2;
    cut_to(first, l1 - 1 - e);
    cut_to(second, l2 - 1 - e);
  }
  std::string name = std::string(first ? first : "") + "_" + (second ? second : "");
  mem_free(first);
  mem_free(second);

  EntSetRequestedPosition(x, y);
  EntityRecord* assoc = EntCreate(window, ENT_DEPENDENT, false, true);
  EntClearRequestedPosition();
  if (!assoc) return;
  RelationshipRecord* from_parent =
      RelCreateAndDraw(window, nullptr, REL_IDENTIFYING, parent, assoc, false);
  if (from_parent) auto_key_migrate(parent, assoc, REL_IDENTIFYING, from_parent);
  RelationshipRecord* from_child =
      RelCreateAndDraw(window, nullptr, REL_IDENTIFYING, child, assoc, false);
  if (from_child) auto_key_migrate(child, assoc, REL_IDENTIFYING, from_child);

  EntSetDisplayFlag(window, assoc, ENTF_HIDDEN, true, true);
  TableSetName(assoc, name.c_str());
  TableSetManyToMany(assoc, back);
  rel->assoc_entity = assoc;
  if (from_parent) from_parent->assoc_entity = assoc;
  if (from_child) from_child->assoc_entity = assoc;
  SetWindowProp(window, WP_MODIFIED, 1);
}
