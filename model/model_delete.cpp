// Deletion of model records.
#include "model/model_delete.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "domains/coldoms.h"
#include "foundation/bitmap_library.h"
#include "foundation/memory.h"
#include "foundation/prefetch.h"
#include "indexes/udp_keys.h"
#include "kelvo/reset.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "kelvo/win_gdi.h"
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

// The entity after the one a teardown is taking, whose records are asked for step by step
// while this one's attributes go: its record first, then its lists, their relationships
// level by level down to the other ends' lists, and its attributes one further along its
// list for each attribute that goes here, so that each load has had an attribute's time to
// arrive; beside them, level by level, the table of property sets that it frees with its
// attributes. Only a table's attributes are walked ahead: nothing but the table's own
// deletion frees them (a view's columns go with their sources), and an entity that goes
// early, with another's deletion, stops the walk before that.
struct Ahead {
  EntityRecord* entity = nullptr;     // null: nothing is walked
  AttributeRecord* cursor = nullptr;  // the last record asked for; null: the entity only
  bool atts_walked = false;           // the walk has passed the last attribute
  int set_step = -1;                  // the next step over its sets; -1: none
  int rel_level = 0;                  // the levels of its relationships asked for
};
Ahead g_ahead;
void reset_ahead() { g_ahead = {}; }
const KvoResetRegistrar kResetAhead(&reset_ahead);

void ahead_begin(EntityRecord* entity) {
  g_ahead = {entity, nullptr};
  PrefetchBytes(entity, sizeof(EntityRecord));
}

// Level `level` (1 to kRelLevels) of what the deletion of the entity's relationships reads:
// their records, then their phrases and the other ends' list pointers, then those lists'
// headers and their first nodes, each address read from a line asked for a step before.
// The relationships are read from the lists' mirrors as they are now: one that another
// entity's deletion took meanwhile has left them (a list of more than the mirror holds is
// not walked).
constexpr int kRelLevels = 4;
void fetch_rels_ahead(const EntityRecord* e, int level) {
  for (bool child_side : {true, false}) {
    const RelListHeader* list = child_side ? e->child_rels : e->parent_rels;
    int count = 0;
    RelationshipRecord* const* rels = RelListMirror(list, &count);
    if (!rels) {
      if (level == 1 && list) PrefetchLine(list->first);
      continue;
    }
    for (int i = 0; i < count; ++i) {
      const RelationshipRecord* rel = rels[i];
      if (level == 1) {
        PrefetchBytes(rel, sizeof(RelationshipRecord));
        continue;
      }
      // The list of the other end, from which the relationship's deletion takes it.
      const EntityRecord* other = child_side ? rel->parent : rel->child;
      RelListHeader* const* other_list =
          other ? (child_side ? &other->parent_rels : &other->child_rels) : nullptr;
      if (level == 2) {
        PrefetchLine(rel->phrase);
        PrefetchLine(rel->inverse_phrase);
        PrefetchLine(other_list);
      } else if (other_list && *other_list) {
        if (level == 3)
          PrefetchLine(*other_list);
        else
          PrefetchLine((*other_list)->first);
      }
    }
  }
}

void ahead_step() {
  EntityRecord* e = g_ahead.entity;
  if (!e) return;
  AttributeRecord* at = g_ahead.cursor;
  if (!at) {
    if ((e->kind != ENT_INDEPENDENT && e->kind != ENT_DEPENDENT) || !e->atts) {
      g_ahead = {};
      return;
    }
    __builtin_prefetch(e->property_sets);
    __builtin_prefetch(e->child_rels);
    __builtin_prefetch(e->parent_rels);
    __builtin_prefetch(e->key_groups);
    __builtin_prefetch(e->atts);
    g_ahead.cursor = e->atts;  // the list header, whose next is the first attribute
    g_ahead.set_step = 0;      // the table's header has been asked for
    return;
  }
  if (g_ahead.set_step >= 0 && !ColDomsFetchAhead(e->property_sets, g_ahead.set_step++))
    g_ahead.set_step = -1;
  if (g_ahead.atts_walked) {
    if (g_ahead.set_step < 0) g_ahead = {};
    return;
  }
  // The list headers asked for in the first step have come: their relationships next.
  if (g_ahead.rel_level < kRelLevels) fetch_rels_ahead(e, ++g_ahead.rel_level);
  if (at != e->atts) {
    __builtin_prefetch(at->property_set);
    __builtin_prefetch(at->display);
    __builtin_prefetch(at->name_item);
    __builtin_prefetch(at->key_groups);
  }
  if (AttributeRecord* next = at->next) {
    AttFetchBlock(next);
    g_ahead.cursor = next;
  } else {
    g_ahead.atts_walked = true;
  }
}

// The window's device context through a teardown, made for the first child whose kind a
// relationship's deletion changes and released at the end: each such child's box is
// invalidated through it, instead of through a context made and released per child.
struct TeardownDC {
  HWND window = nullptr;
  HDC dc = nullptr;
};
TeardownDC g_teardown_dc;
void reset_teardown_dc() { g_teardown_dc = {}; }
const KvoResetRegistrar kResetTeardownDC(&reset_teardown_dc);

HDC teardown_dc(HWND window) {
  if (!window) return nullptr;
  if (g_teardown_dc.window != window) {
    if (g_teardown_dc.dc) ReleaseDC(g_teardown_dc.window, g_teardown_dc.dc);
    g_teardown_dc = {window, GetDC(window)};
  }
  return g_teardown_dc.dc;
}

void release_teardown_dc() {
  if (g_teardown_dc.dc) ReleaseDC(g_teardown_dc.window, g_teardown_dc.dc);
  g_teardown_dc = {};
}

// The holds a teardown's entities have on the name items they own, given up once every
// entity has gone: an attribute of another entity may name an item (a claim that holds no
// count) and reach it as it goes after the item's owner, so no item is freed before then.
struct NameHold {
  int32_t owner_id;
  AttNameDictItem* item;
};
std::vector<NameHold> g_name_holds;
void reset_name_holds() { g_name_holds.clear(); }
const KvoResetRegistrar kResetNameHolds(&reset_name_holds);

// In a teardown, the entity's attributes hand the holds on the items they own over to the
// teardown; their claims on items other entities own stay, and go with the attributes.
// The items were asked for as the entity's sets were gathered.
void hold_owned_names(EntityRecord* entity) {
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
    if (AttNameDictItem* item = a->name_item; item && item->owner_id == entity->id) {
      g_name_holds.push_back({entity->id, item});
      a->name_item = nullptr;
    }
}

// The holds of the teardown go, in the order they were taken: the items are freed as the
// attributes that held them would have freed them.
void release_name_holds() {
  std::vector<NameHold> holds;
  holds.swap(g_name_holds);
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < holds.size(); ++i) {
    if (i + kAhead < holds.size()) __builtin_prefetch(holds[i + kAhead].item, 1);
    AttNameDictRelease(holds[i].owner_id, holds[i].item);
  }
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
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    atts.push_back(a);
    AttFetchBlock(a);
  }
  for (AttributeRecord* a : atts) {
    __builtin_prefetch(a->property_set);
    __builtin_prefetch(a->display);
    __builtin_prefetch(a->name_item);
    __builtin_prefetch(a->key_groups);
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
  HWND window = kvo_current_window();
  DiagramInvalidateLogicalRect(window, g_teardown ? teardown_dc(window) : nullptr, &entity->box,
                               TRUE);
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
  DestroyUdpList(static_cast<UdpList*>(rel->rel_udps));
  DestroyUdpList(static_cast<UdpList*>(rel->constraint_udps));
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
  if (entity == g_ahead.entity) g_ahead = {};
  DeletionScope scope;
  DiagramClearSelectedObject(entity);
  EntityRecord* prev = EntFindPrev(window, entity);
  if (!prev) return;
  // A table's own deletion (not one nested in another's) from a model whose copies stand as
  // migrated leaves them so: its cascades take every copy that came down through the table
  // or along its relationships, with the copies below them, and nothing else of the copies.
  // A client listening to the walks' events may change anything; copies that went round a
  // cycle of identifying relationships below the table stand as no walk leaves them.
  std::optional<KeyCycleKept> cycle_kept(std::in_place, entity);
  const bool leaves_in_step = g_gone.deletions == 1 && !g_teardown &&
                              (entity->kind == ENT_INDEPENDENT || entity->kind == ENT_DEPENDENT) &&
                              !JtrEventsObserved() && KeyCopiesInStep(window, nullptr) &&
                              !KeyCycleBelow(entity);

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
  cycle_kept.reset();  // the relationships go next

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
  // The teardown's first walk of the attributes asks for their records while the sets
  // are gathered, before the key groups are freed.
  if (g_teardown) {
    leave_local_sets_to_table(entity);
    hold_owned_names(entity);
  }
  // Attributes the passes above could not reach (view columns, or copies whose paths no
  // longer name a relationship of this entity) go with the list.
  EntFreeKeyGroups(entity);
  // A teardown dropped every entity's copy and namesake indexes at its start.
  if (!g_teardown) AttIndexForget(entity);
  while (AttributeRecord* att = EntFirstAtt(entity)) {
    entity->atts->next = att->next;
    if (g_teardown) ahead_step();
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
  DestroyUdpList(static_cast<UdpList*>(entity->entity_udps));
  DestroyUdpList(static_cast<UdpList*>(entity->table_udps));
  ModelResortForget(entity);
  mem_free(entity);
  SetWindowProp(kvo_current_window(), WP_MODIFIED, 1);
  if (leaves_in_step && !JtrEventsObserved()) KeyCopiesStandAfterDeletion(window);
  step_check(window);
}

bool ModelTeardownActive(void) { return g_teardown; }

void ModelDeleteAllEntities(HWND window) {
  EntityRecord* root = DiagramEntityRoot(window);
  // The model's blocks are freed as one batch: the pool's segments that only the model
  // filled are carved again as they empty, without a walk over their freed blocks.
  mem_free_batch_begin();
  ModelIndexesTeardownBegin(window);
  g_teardown = true;
  while (EntityRecord* first = root ? root->next : nullptr) {
    ahead_begin(first->next);
    SetWindowProp(window, WP_DELETION_GUARD, reinterpret_cast<intptr_t>(first));
    EntityDelete(window, first, true);
    if (root->next == first) break;  // cannot happen: the first record is always in the list
  }
  g_teardown = false;
  g_ahead = {};
  release_teardown_dc();
  SetWindowProp(window, WP_DELETION_GUARD, 0);
  release_name_holds();
  mem_free_batch_end();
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
  BitmapsReplace(window, nullptr);  // after the sets and records that refer to its rows
  RefintegFreeTemplates(window);
  for (int slot = KP_RI_TEMPLATES_FIRST; slot <= KP_RI_TEMPLATES_LAST; ++slot)
    KelvoSetWindowProp(window, slot, 0);

  ModelResetIdCounters(window);
  ModelIndexesFree(window);
  ModelFreeFileRecordUdps(window);
}

void ModelFreeFileRecordUdps(HWND window) {
  kvoUdpKeysDestroy(window);
  DestroyUdpList(kvoDiagramGetUdpHandle(window, 0));
  kvoDiagramSetUdpHandle(window, nullptr);
  DestroyUdpList(kvoLibraryGetUdpHandle(window, 0));
  kvoLibrarySetUdpHandle(window, nullptr);
}
