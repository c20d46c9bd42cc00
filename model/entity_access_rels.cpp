// The relationships of one entity (counts, tests, level lists, reachability) and the walks
// over its distinct attributes (same-named copies counted once, through the mark words).
#include <vector>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "model/relationship_access.h"

namespace {

// A null header counts as an empty list, so the walks below need no test of their own for an
// entity without relationships.
RelListNode* first_node(const RelListHeader* header) { return header ? header->first : nullptr; }

// Null when the allocation fails; callers test the list before they add to it.
HandleList* new_list() {
  auto* list = static_cast<HandleList*>(mem_alloc(0, sizeof(HandleList)));
  if (list) HandleListInit(list);
  return list;
}

// Depth-first walk down the relationships, from parent to child. path holds just the branch being
// walked, so an entity that two branches share may be walked twice, while a cycle ends at the
// first entity already on the branch. *out_rel gets the last link, not the first: with A over B
// over C, a search from A for C gives the relationship from B to C.
bool reaches(const EntityRecord* from, const EntityRecord* target,
             std::vector<const EntityRecord*>* path, RelationshipRecord** out_rel) {
  path->push_back(from);
  for (RelListNode* n = first_node(from->parent_rels); n; n = n->next) {
    RelationshipRecord* rel = n->rel;
    // Links back to the start are dropped before the target test, so an entity does not reach
    // itself, even through a cycle.
    if (!rel || !rel->child || rel->child == path->front()) continue;
    if (rel->child == target) {
      if (out_rel) *out_rel = rel;
      return true;
    }
    bool on_path = false;
    for (const EntityRecord* e : *path) on_path = on_path || e == rel->child;
    if (on_path) continue;  // a cycle that does not pass through the start
    if (reaches(rel->child, target, path, out_rel)) return true;
  }
  // A dead end leaves the branch again, so that path still matches the callers' position. On
  // success nothing is popped, since EntReaches throws the path away.
  path->pop_back();
  return false;
}

// Counts the distinct attributes that pass.
template <typename Pass>
int count_distinct(EntityRecord* entity, Pass pass) {
  // The marks end as the marking walk leaves them; only a copy of another owner's
  // attribute can be a namesake, so only those are compared with the ones before them.
  EntClearAttMarks(entity);
  int count = 0;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    a->mark = 1;
    if (AttHasEarlierNamesake(entity, a)) continue;
    // pass is asked after the namesake test, so a skipped copy does not count even if it would
    // pass.
    if (pass(a)) ++count;
  }
  return count;
}

}  // namespace

// parent_rels holds the relationships in which this entity is the parent, and following rel->child
// from them leads downwards. True therefore means that something depends on this entity;
// child_rels is the opposite side.
bool EntHasParentRelations(const EntityRecord* entity) {
  return entity && first_node(entity->parent_rels);
}

bool EntHasChildRelations(const EntityRecord* entity) {
  return entity && first_node(entity->child_rels);
}

// Counts list nodes, including one whose rel is null, which the walks that use the relationship
// skip.
int EntParentRelCount(const EntityRecord* entity) {
  int n = 0;
  for (RelListNode* p = entity ? first_node(entity->parent_rels) : nullptr; p; p = p->next) ++n;
  return n;
}

int16_t EntChildRelCount(const EntityRecord* entity) {
  int16_t n = 0;
  for (RelListNode* p = entity ? first_node(entity->child_rels) : nullptr; p; p = p->next) ++n;
  return n;
}

// Searches upwards from the child's side. When several relationships join the same two entities,
// the first in list order is returned.
RelationshipRecord* TableHasRelationToParentTable(const EntityRecord* entity,
                                                  const EntityRecord* parent) {
  if (!entity || !parent) return nullptr;
  for (RelListNode* n = first_node(entity->child_rels); n; n = n->next)
    if (n->rel && RelGetParent(n->rel) == parent) return n->rel;
  return nullptr;
}

// True when a link leads down to a subtype symbol, which makes the entity the supertype above that
// symbol. EntIsSubCatChild looks for a symbol above the entity instead.
bool EntIsSubCatParent(const EntityRecord* entity) {
  for (RelListNode* n = entity ? first_node(entity->parent_rels) : nullptr; n; n = n->next)
    if (n->rel && n->rel->child && EntTypeIsSubtypeSymbol(n->rel->child->kind)) return true;
  return false;
}

bool EntIsSubCatChild(const EntityRecord* entity) {
  for (RelListNode* n = entity ? first_node(entity->child_rels) : nullptr; n; n = n->next)
    if (n->rel && n->rel->parent && EntTypeIsSubtypeSymbol(n->rel->parent->kind)) return true;
  return false;
}

// The caller frees the list with EntityRelListFree. It is null only when allocation fails; a null
// entity gives an empty list.
HandleList* EntityGetParentRels(const EntityRecord* entity, bool logical, bool subtype_only) {
  HandleList* list = new_list();
  if (!list || !entity) return list;
  auto add = [&](RelationshipRecord* rel) {
    // subtype_only narrows the logical list alone; for the physical one the flag has no effect.
    bool pass = logical ? RelIsLogical(rel) && (!subtype_only || rel->kind == REL_SUBTYPE)
                        : RelIsPhysical(rel);
    if (pass) HandleListAddHandle(list, reinterpret_cast<intptr_t>(rel));
  };
  for (RelListNode* n = first_node(entity->parent_rels); n; n = n->next) {
    RelationshipRecord* rel = n->rel;
    if (!rel) continue;
    // Example: an entity linked to a symbol with three subtypes offers the symbol's three links to
    // add, and not its own link to the symbol. Each of the three must still pass the level test.
    if (rel->child && EntTypeIsSubtypeSymbol(rel->child->kind)) {
      // The link to the symbol stands for the symbol's links to the subtypes.
      for (RelListNode* s = first_node(rel->child->parent_rels); s; s = s->next)
        if (s->rel) add(s->rel);
    } else {
      add(rel);
    }
  }
  return list;
}

// Unlike EntityGetParentRels this does not look through a symbol: a subtype's list holds the link
// from the symbol itself, if it passes.
HandleList* EntityGetChildRels(const EntityRecord* entity, bool logical, bool subtype_only) {
  HandleList* list = new_list();
  if (!list || !entity) return list;
  for (RelListNode* n = first_node(entity->child_rels); n; n = n->next) {
    RelationshipRecord* rel = n->rel;
    if (!rel) continue;
    bool pass = logical ? RelIsLogical(rel) && (!subtype_only || rel->kind == REL_SUBTYPE)
                        : RelIsPhysical(rel);
    if (pass) HandleListAddHandle(list, reinterpret_cast<intptr_t>(rel));
  }
  return list;
}

// The header goes back through mem_free because new_list took it from mem_alloc, so a HandleList
// that lives on the stack or inside a record must not be passed here.
void EntityRelListFree(HandleList* list) {
  if (!list) return;
  HandleListDelete(list);
  mem_free(list);
}

// *out_rel is written only on success; a caller that reads it after false sees its own earlier
// value.
bool EntReaches(const EntityRecord* entity, const EntityRecord* target,
                RelationshipRecord** out_rel) {
  if (!entity || !target) return false;
  std::vector<const EntityRecord*> path;
  return reaches(entity, target, &path, out_rel);
}

// The position counts same-named copies too, so it can be higher than a position among the
// distinct attributes.
int EntAttIndex(const EntityRecord* entity, const AttributeRecord* att) {
  int i = 0;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next, ++i)
    if (a == att) return i;
  return -1;
}

// An attribute counts as key through its own kind or through one unified with it: if X is non-key
// but unified with primary Y of the entity, X answers true. Code that changes a key kind must
// therefore look at the unified attributes as well.
bool AttGetIsPK(const AttributeRecord* att, const EntityRecord* entity) {
  if (!att) return false;
  if (att->key_kind == KEY_PRIMARY) return true;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
    if (a != att && a->key_kind == KEY_PRIMARY && AttsAreUnified(a, att)) return true;
  return false;
}

bool AttIsOfLevel(const AttributeRecord* att, const EntityRecord* entity, bool physical) {
  return physical ? ColumnIsPhysical(att, entity) : AttributeIsLogical(att, entity);
}

int EntCountPKAtts(EntityRecord* entity, bool physical) {
  return count_distinct(entity, [&](AttributeRecord* a) {
    return AttGetIsPK(a, entity) && AttIsOfLevel(a, entity, physical);
  });
}

int EntCountFKAtts(EntityRecord* entity, bool physical) {
  return count_distinct(entity, [&](AttributeRecord* a) {
    return !owned_att(a) && AttIsOfLevel(a, entity, physical);
  });
}

// The copies live in the child, so its attributes are walked and matched by the relationship id
// taken from their path.
int RelCountFKAtts(const RelationshipRecord* rel, bool physical) {
  EntityRecord* child = rel ? rel->child : nullptr;
  if (!child) return 0;
  return count_distinct(child, [&](AttributeRecord* a) {
    return !owned_att(a) && AttGetMigratingRelId(a->path) == rel->id &&
           AttIsOfLevel(a, child, physical);
  });
}

// A symbol is the parent in its links to the subtypes, so its parent-side count is the number of
// subtypes.
int CategoryCountSubtypes(const EntityRecord* symbol) { return EntParentRelCount(symbol); }

bool AttPassesListFilter(const EntityRecord* entity, const AttributeRecord* att, bool logical,
                         bool include_own, bool include_migrated, bool include_role_named) {
  if (!att) return false;
  bool own = owned_att(att);
  if (!logical)
    return ColumnIsPhysical(att, entity) && (include_own || !own) && (include_migrated || own);
  bool role_named = AttIsRoleNamed(att);
  // Own attributes depend on include_own alone, plain copies on include_migrated, and role-named
  // copies on include_role_named. A role-named copy thus passes with include_migrated false, and
  // fails when only include_migrated is true. The physical branch above makes no such difference.
  return AttributeIsLogical(att, entity) && (include_own || !own) &&
         (include_migrated || own || role_named) && (include_role_named || own || !role_named);
}

int EntCountOwnedAtts(EntityRecord* entity) {
  return count_distinct(entity, [](AttributeRecord* a) { return owned_att(a); });
}

AttributeRecord* TableFindColumn(EntityRecord* table, const char* name, int dbms) {
  if (!table || !name) return nullptr;
  // Marks left by an earlier walk would hide attributes. Since this search clears and sets them
  // itself, it must not be called from inside another walk that relies on the marks.
  EntClearAttMarks(table);
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
    if (a->mark) continue;
    AttSetMark(a, 1, -1, 0);
    hstring column = kvoAttGetFieldName(a, dbms, table);
    // The comparison ignores case and is kept in match, because the name must be freed before
    // either outcome leaves this pass.
    bool match = column && kvostr_icmp(column, name) == 0;
    mem_free(column);
    if (match) return a;
  }
  return nullptr;
}

HandleList* EntityGetPKAttributes(EntityRecord* entity, bool physical) {
  HandleList* list = new_list();
  if (!list || !entity) return list;
  EntClearAttMarks(entity);
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a->mark) continue;
    AttSetMark(a, 1, -1, 0);
    if (AttGetIsPK(a, entity) && AttIsOfLevel(a, entity, physical))
      HandleListAddHandle(list, reinterpret_cast<intptr_t>(a));
  }
  return list;
}

bool AttGetIsRequired(const AttributeRecord* att, const EntityRecord* entity) {
  if (AttGetIsPK(att, entity)) return true;
  // Not null is value 1 of the null option's general part.
  return att && (AttGetNullOption(att, ModelCurrentDbms()) & 0x0B) == 1;
}

// One relationship that is not nullable is enough, whether it brought this attribute or one
// unified with it. An attribute without a relationship of its own can therefore still be
// mandatory.
bool AttFKIsMandatory(AttributeRecord* att, const EntityRecord* entity) {
  if (!att) return false;
  RelationshipRecord* own = AttGetMigratingRel(att);
  if (own && !RelFKIsNullable(own)) return true;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a == att || !AttsAreUnified(a, att)) continue;
    RelationshipRecord* rel = AttGetMigratingRel(a);
    if (rel && !RelFKIsNullable(rel)) return true;
  }
  return false;
}
