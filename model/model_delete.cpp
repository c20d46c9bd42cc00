// Deletion of model records.
#include "model/model_delete.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "domains/coldoms.h"
#include "foundation/memory.h"
#include "kelvo/reset.h"
#include "kelvo/window_props.h"
#include "model/att_copy_index.h"
#include "model/att_list_text.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/id_counters.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/property_sets.h"
#include "model/relationship_record.h"
#include "model/resets.h"
#include "model/ri_rules.h"
#include "model/text_params.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

// Set while ModelDeleteAllEntities takes the whole model: every record goes, so no key is
// re-migrated, no copy cascades through the entities below and no record forgets its
// pointers to another (both go in the same teardown); only what each record owns is freed.
bool g_teardown = false;
void reset_teardown() { g_teardown = false; }
const KvoResetRegistrar kResetTeardown(&reset_teardown);

// The attributes of every entity, gathered by the pass before a teardown: with each
// entity's attributes known by address, the next entity's records are asked for while one
// goes, instead of being reached one by one along its list. The entities go in list
// order (a nested deletion only takes some out of it), so a cursor finds each one's span.
struct TeardownPlan {
  struct Span {
    const EntityRecord* entity;
    size_t begin, end;
  };
  std::vector<AttributeRecord*> atts;
  std::vector<Span> spans;
  size_t cursor = 0;

  void prefetch(const EntityRecord* entity) {
    if (!entity) return;
    __builtin_prefetch(entity);
    size_t at = cursor;
    while (at < spans.size() && spans[at].entity != entity) ++at;
    if (at == spans.size()) return;  // not ahead of the cursor: nothing to ask for
    cursor = at;
    for (size_t i = spans[at].begin; i < spans[at].end; ++i) __builtin_prefetch(atts[i]);
  }
};

// Before a teardown, every attribute whose name item another entity owns gives up its
// claim on the item: the owner's records may free the item before this one goes. Such a
// claim holds no count; giving it up only takes the item out of the selection, so the
// selection is read once here instead of once an attribute.
TeardownPlan plan_teardown(HWND window) {
  TeardownPlan plan;
  intptr_t selected = GetWindowProp(kvo_current_window(), WP_SELECTED_OBJECT);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    size_t begin = plan.atts.size();
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) plan.atts.push_back(a);
    size_t end = plan.atts.size();
    for (size_t i = begin; i < end; ++i) __builtin_prefetch(plan.atts[i]->name_item);
    for (size_t i = begin; i < end; ++i) {
      AttributeRecord* a = plan.atts[i];
      if (a->name_item && a->name_item->owner_id != e->id) {
        if (selected == reinterpret_cast<intptr_t>(a->name_item)) {
          AttNameDictRelease(e->id, a->name_item);
          selected = 0;
        }
        a->name_item = nullptr;
      }
    }
    plan.spans.push_back({e, begin, end});
  }
  return plan;
}

// In a teardown the entity's table of property sets goes whole, with the local sets of
// its attributes in it: those attributes leave their sets to the table instead of taking
// each out of it alone. The attributes' blocks and the sets are asked for together first:
// each is a block of its own somewhere in the heap, and the memory system fetches them
// side by side instead of one miss after another as the frees reach them.
void leave_local_sets_to_table(EntityRecord* entity) {
  // Kept between calls (nothing here deletes an entity), so that each entity of a teardown
  // does not allocate them again.
  static std::vector<AttributeRecord*> atts;
  static std::vector<ColDom*> rows;
  atts.clear();
  rows.clear();
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) atts.push_back(a);
  for (AttributeRecord* a : atts) {
    __builtin_prefetch(a->path);
    __builtin_prefetch(a->property_set);
    __builtin_prefetch(a->display);
    __builtin_prefetch(a->name_item);
  }
  ColDoms* table = TableGetColDomsIfAny(entity);
  if (!table) return;
  ColDomsForEach(table, [&](ColDom* set) {
    rows.push_back(set);
    return true;
  });
  ColDomsPrefetch(rows.data(), static_cast<int>(rows.size()));
  std::sort(rows.begin(), rows.end());
  for (AttributeRecord* a : atts) {
    ColDom* local = AttGetOwnColDom(a);
    if (local && local->owner == a && std::binary_search(rows.begin(), rows.end(), local))
      a->property_set = nullptr;
  }
}

// The relationships unlinked by the deletion under way (with the deletions it nests). A
// relationship list is taken before its relationships go, and a nested deletion (a
// symbol's, an associative table's) may take some of them before their turn; an
// associative table deleted with its relationship still names it. Asking the relationship
// list for a relationship that is gone walks the whole list to find it missing; these are
// known gone at once. Unlinked records are compared, never read, and no deletion creates a
// relationship, so no address here names a linked one meanwhile.
struct GoneRels {
  int deletions = 0;  // EntityDelete and RelationshipDelete calls under way
  std::vector<const RelationshipRecord*> rels;  // a few: one entity's relationships
};
GoneRels g_gone;
void reset_gone() {
  g_gone.deletions = 0;
  g_gone.rels.clear();
}
const KvoResetRegistrar kResetGone(&reset_gone);

// Open for the length of one EntityDelete or RelationshipDelete; the outermost forgets the
// relationships it saw go.
struct DeletionScope {
  DeletionScope() { ++g_gone.deletions; }
  ~DeletionScope() {
    if (--g_gone.deletions == 0) g_gone.rels.clear();
  }
  DeletionScope(const DeletionScope&) = delete;
  DeletionScope& operator=(const DeletionScope&) = delete;
};

bool rel_gone(const RelationshipRecord* rel) {
  return std::find(g_gone.rels.begin(), g_gone.rels.end(), rel) != g_gone.rels.end();
}

// The debug consistency check after a step; a teardown is checked once, at its end.
void step_check(HWND window) {
  if (!g_teardown) ModelIndexesStepCheck(window);
}

EntityRecord* deletion_guard(HWND window) {
  return reinterpret_cast<EntityRecord*>(GetWindowProp(window, WP_DELETION_GUARD));
}

// Runs a nested entity deletion under the guard, and puts the previous guard back after
// it, so that the guard never names a freed record.
void delete_guarded(HWND window, EntityRecord* entity) {
  intptr_t previous = GetWindowProp(window, WP_DELETION_GUARD);
  SetWindowProp(window, WP_DELETION_GUARD, reinterpret_cast<intptr_t>(entity));
  EntityDelete(window, entity, true);
  SetWindowProp(window, WP_DELETION_GUARD, previous);
}

// The relationships one RelDeleteList call takes, in an array of its nesting depth (a
// deque: the arrays of the calls under way stay where they are as deeper ones are added).
struct RelBuffer {
  RelBuffer() : rels(claim()) {}
  ~RelBuffer() {
    rels.clear();
    --depth;
  }
  RelBuffer(const RelBuffer&) = delete;
  RelBuffer& operator=(const RelBuffer&) = delete;
  std::vector<RelationshipRecord*>& rels;

 private:
  static std::vector<RelationshipRecord*>& claim() {
    if (arrays.size() <= depth) arrays.emplace_back();
    return arrays[depth++];
  }
  static inline std::deque<std::vector<RelationshipRecord*>> arrays;
  static inline size_t depth = 0;
};

void free_string(hstring* slot) {
  mem_free(*slot);
  *slot = nullptr;
}

void free_params(TextParams** slot) {
  TextParamsFree(*slot);
  *slot = nullptr;
}

// The attributes of child (and of the subtypes below a symbol) whose cached migrating
// relationship is rel forget it.
void forget_rel(EntityRecord* child, const RelationshipRecord* rel) {
  ModelCopiesLag(kvo_current_window());
  auto forget_in = [rel](EntityRecord* e) {
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->migrating_rel == rel) a->migrating_rel = nullptr;
  };
  if (!child) return;
  forget_in(child);
  if (EntTypeIsSubtypeSymbol(child->kind) && child->parent_rels)
    for (RelListNode* node = child->parent_rels->first; node; node = node->next)
      if (node->rel) forget_in(node->rel->child);
}

}  // namespace

void DiagramClearSelectedObject(const void* record) {
  HWND window = kvo_current_window();
  if (!record) return;
  if (GetWindowProp(window, WP_SELECTED_OBJECT) == reinterpret_cast<intptr_t>(record)) {
    SetWindowProp(window, WP_SELECTED_OBJECT, 0);
    SetWindowProp(window, WP_SELECTED_KIND, 0);
  }
  SelListRemoveObject(window, record);
}

void UpdateChildType(EntityRecord* entity) {
  // Views keep their kind; so do symbols and text blocks, which no relationship makes
  // into tables.
  if (!entity || (entity->kind != ENT_INDEPENDENT && entity->kind != ENT_DEPENDENT)) return;
  bool dependent =
      EntHasChildRelOfKind(entity, REL_IDENTIFYING) || EntHasChildRelOfKind(entity, REL_SUBTYPE);
  int32_t kind = dependent ? ENT_DEPENDENT : ENT_INDEPENDENT;
  if (kind == entity->kind) return;
  entity->kind = kind;
  DiagramInvalidateLogicalRect(kvo_current_window(), nullptr, &entity->box, TRUE);
}

void RelationshipFree(RelationshipRecord* rel) {
  if (!rel) return;
  free_params(&rel->phrase);
  free_params(&rel->inverse_phrase);
  free_string(&rel->phys_name);
  free_string(&rel->definition);
  free_string(&rel->comment);
  free_string(&rel->texts[0]);
  free_string(&rel->texts[1]);
  RelFreeForeignData(rel);
  mem_free(rel);
}

void RelDeleteList(HWND window, RelListHeader* list) {
  if (!list) return;
  // The relationships are taken first: a deletion can take others of this list with it
  // (a symbol's or an associative table's), and a taken relationship that has gone
  // meanwhile is no longer in the diagram's list, so its deletion does nothing. The
  // ordinary ones come first, then the many-to-many ones; the array is one per nesting
  // depth (a deletion here deletes lists of other entities), kept from call to call.
  RelBuffer buffer;
  std::vector<RelationshipRecord*>& rels = buffer.rels;
  for (RelListNode* node = list->first; node; node = node->next)
    if (node->rel && node->rel->kind != REL_MANY_TO_MANY) rels.push_back(node->rel);
  for (RelListNode* node = list->first; node; node = node->next)
    if (node->rel && node->rel->kind == REL_MANY_TO_MANY) rels.push_back(node->rel);
  // One that a deletion before it has taken is passed over, as its deletion would do nothing.
  for (RelationshipRecord* rel : rels)
    if (!rel_gone(rel)) RelationshipDelete(window, rel, true);
  // Whatever nodes are left belong to relationships that are gone.
  for (RelListNode* node = list->first; node;) {
    RelListNode* next = node->next;
    mem_free(node);
    node = next;
  }
  mem_free(list);
}

void RelationshipDelete(HWND window, RelationshipRecord* rel, bool delete_association) {
  if (!rel) return;
  DeletionScope scope;
  DiagramClearSelectedObject(rel);
  RelationshipRecord* prev = RelFindPrev(window, rel);
  if (!prev) return;
  EntityRecord* parent = rel->parent;
  EntityRecord* child = rel->child;
  if (child && child->kind == ENT_VIEW) ViewRemoveRelColumns(child, rel);
  EntityRecord* assoc = rel->assoc_entity;
  EntRemoveRelRef(parent, rel, true);
  EntRemoveRelRef(child, rel, false);
  if (!g_teardown) {
    EntRemoveRelAtts(child, rel->id);
    forget_rel(child, rel);
  }
  prev->next = rel->next;
  ModelIndexRelUnlinked(window, prev, rel);
  g_gone.rels.push_back(rel);
  if (rel->kind == REL_MANY_TO_MANY && assoc) {
    if (delete_association)
      EntityDelete(window, assoc, false);
    else if (assoc->many_to_many == rel)
      assoc->many_to_many = nullptr;  // the table stays without its relationship
  }
  if (parent) parent->change |= ENTC_ATTS;
  NoteLinksDeleteForObject(rel);

  EntityRecord* guard = deletion_guard(window);
  if (parent && (EntTypeIsSubtypeSymbol(parent->kind) || (parent->flags & ENTF_AUXILIARY)) &&
      parent->parent_rel_count == 0 && parent != guard) {
    delete_guarded(window, parent);
    RelationshipFree(rel);
    UpdateChildType(child);
    step_check(window);
    return;
  }
  if (child && EntTypeIsSubtypeSymbol(child->kind) && child != guard) {
    delete_guarded(window, child);
    RelationshipFree(rel);
    step_check(window);
    return;
  }
  RelationshipFree(rel);
  UpdateChildType(child);
  step_check(window);
}

void EntityDelete(HWND window, EntityRecord* entity, bool delete_associated) {
  if (!entity) return;
  DeletionScope scope;
  DiagramClearSelectedObject(entity);
  EntityRecord* prev = EntFindPrev(window, entity);
  if (!prev) return;

  free_params(&entity->name_text);
  free_params(&entity->def_text);
  free_string(&entity->display_name);
  free_string(&entity->first_text);
  free_string(&entity->query_text);
  free_string(&entity->data_text);
  free_string(&entity->table_name);
  EntFreeForeignTables(entity);
  if (!g_teardown && (entity->kind == ENT_INDEPENDENT || entity->kind == ENT_DEPENDENT))
    EntClearAttsBeforeFree(entity);

  prev->next = entity->next;
  ModelIndexEntityUnlinked(window, prev, entity);
  ModelResortForget(entity);
  entity->next = nullptr;
  RelListHeader* child_rels = entity->child_rels;
  RelListHeader* parent_rels = entity->parent_rels;
  RelDeleteList(window, child_rels);
  entity->child_rels = nullptr;
  RelDeleteList(window, parent_rels);
  entity->parent_rels = nullptr;

  if (RelationshipRecord* m2m = entity->many_to_many) {
    entity->many_to_many = nullptr;
    // An associative table deleted by its relationship's deletion still names it, which is
    // gone then; otherwise the check only guards against a stale link.
    if (!rel_gone(m2m) && RelFindPrev(window, m2m)) {
      if (m2m->assoc_entity == entity) m2m->assoc_entity = nullptr;
      if (delete_associated) RelationshipDelete(window, m2m, false);
    }
  }

  free_params(&entity->label_defaults);
  free_params(&entity->second_label_defaults);
  // Attributes the passes above could not reach (view columns, or copies whose paths no
  // longer name a relationship of this entity) go with the list.
  EntFreeKeyGroups(entity);
  if (g_teardown) leave_local_sets_to_table(entity);
  AttIndexForget(entity);
  while (AttributeRecord* att = EntFirstAtt(entity)) {
    entity->atts->next = att->next;
    AttDelete(entity, att);
  }
  EntFreeAttList(entity);

  free_string(&entity->db_name);
  free_string(&entity->owner);
  ColDomsDelete(entity->property_sets);
  entity->property_sets = nullptr;
  NoteLinksDeleteForObject(entity);
  free_string(&entity->view_where);
  for (hstring& text : entity->view_texts) free_string(&text);
  free_string(&entity->comment);
  ModelResortForget(entity);
  mem_free(entity);
  SetWindowProp(kvo_current_window(), WP_MODIFIED, 1);
  step_check(window);
}

bool ModelTeardownActive(void) { return g_teardown; }

void ModelDeleteAllEntities(HWND window) {
  EntityRecord* root = DiagramEntityRoot(window);
  TeardownPlan plan = plan_teardown(window);
  g_teardown = true;
  if (root) plan.prefetch(root->next);
  while (EntityRecord* first = root ? root->next : nullptr) {
    plan.prefetch(first->next);
    SetWindowProp(window, WP_DELETION_GUARD, reinterpret_cast<intptr_t>(first));
    EntityDelete(window, first, true);
    if (root->next == first) break;  // cannot happen: the first record is always in the list
  }
  g_teardown = false;
  SetWindowProp(window, WP_DELETION_GUARD, 0);
  if (root) root->next = nullptr;
  ModelIndexesRebuild(window);
  ModelSyncNameIdCounter(window);
  ModelSyncEntityIdCounter(window);
  ModelSyncRelIdCounter(window);
  ModelIndexesStepCheck(window);
}

void ModelFree(HWND window) {
  ModelDeleteAllEntities(window);

  mem_free(DiagramEntityRoot(window));
  SetWindowProp(window, WP_ENTITY_ROOT, 0);
  SelListClear(window);
  RelationshipFree(DiagramRelRoot(window));
  SetWindowProp(window, WP_REL_ROOT, 0);
  AttNameDictFree(window);

  mem_free(reinterpret_cast<void*>(GetWindowProp(window, WP_DEFAULT_DATATYPE)));
  SetWindowProp(window, WP_DEFAULT_DATATYPE, 0);
  mem_free(reinterpret_cast<void*>(GetWindowProp(window, WP_DEFAULT_DATATYPE_BLOCK)));
  SetWindowProp(window, WP_DEFAULT_DATATYPE_BLOCK, 0);
  mem_free(reinterpret_cast<void*>(GetWindowProp(window, WP_FILE_NAME)));
  SetWindowProp(window, WP_FILE_NAME, 0);
  mem_free(reinterpret_cast<void*>(KelvoGetWindowProp(window, KP_SHADOW)));
  KelvoSetWindowProp(window, KP_SHADOW, 0);

  ModelFreeForeignTables(window);
  ResetsFreeAll(window);
  ColDomsSet(window, nullptr);
  RefintegFreeTemplates(window);
  for (int slot = KP_RI_TEMPLATES_FIRST; slot <= KP_RI_TEMPLATES_LAST; ++slot)
    KelvoSetWindowProp(window, slot, 0);

  ModelResetIdCounters(window);
  ModelIndexesFree(window);
}
