// Entity lists and the exported list functions.
#include "model/entity_lists.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/string_lib.h"
#include "kelvo/diagram_state.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "model/relationship_access.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

// Gathers the entities of a diagram into one-column tables or plain arrays, filters and orders
// them, and fills list and combo boxes from them. EntListCreateOrdered either filters and sorts
// the entity chain through EntListCreate or walks the relationships through EntListCollectOrdered;
// EntityListFillDlgWindow turns its result into box lines. Rows hold bare pointers to the model's
// own records, so a list must not be used after one of its entities is deleted. The ordered walk
// keeps its marks in the records' ENTF_VISITED flag, and several functions work on the current
// window instead of taking one.
constexpr int kOutOfSpace = -2;

// The user of the diagram's connection; no connection module answers yet, so none.
// stand-in: connect
const char* connection_user(HWND) { return nullptr; }

// For these values the owner prefix is switched off before names are put into a box, whatever the
// caller asked for.
bool is_xbase(int dbms) { return dbms == 177 || dbms == 180 || dbms == 181 || dbms == 182; }

// Whether the record is listed at all: the option that hides boxes from lists belongs to the
// file record, which keeps it off, so every record is shown.
bool shown_in_lists(const EntityRecord*) { return true; }

// An auxiliary record that is not a real entity passes only on request, and even then text blocks
// and subtype symbols stay out.
bool real_or_auxiliary(const EntityRecord* e, bool include_auxiliary) {
  if (EntIsRealEntity(e)) return true;
  return include_auxiliary && (e->flags & ENTF_AUXILIARY) && e->kind != ENT_TEXT_BLOCK &&
         !EntTypeIsSubtypeSymbol(e->kind);
}

// only_views outranks include_views: with both set, tables are refused, and with neither set,
// views are.
bool view_rules(const EntityRecord* e, bool include_views, bool only_views) {
  bool view = e->kind == ENT_VIEW;
  if (only_views) return view;
  return include_views || !view;
}

// Whether a relationship of kind from parent to child could be made without questions: the
// relationship tool is not built, so the structural rules stand in — a view relationship
// runs from a table or view to a view, an identifying one from a table to another table
// that is not already its ancestor.
bool is_ancestor(const EntityRecord* candidate, const EntityRecord* of, int guard) {
  // The depth limit ends the recursion when the existing relationships already form a cycle; past
  // 256 levels the answer is false.
  if (!of || guard > 256) return false;
  if (!of->child_rels) return false;
  for (RelListNode* n = of->child_rels->first; n; n = n->next) {
    // Many-to-many relationships count for no ancestry here, so two tables joined only by one can
    // still be offered to each other.
    if (!n->rel || n->rel->kind == REL_MANY_TO_MANY) continue;
    EntityRecord* p = n->rel->parent;
    if (!p || p == of) continue;
    if (p == candidate || is_ancestor(candidate, p, guard + 1)) return true;
  }
  return false;
}

// Kinds other than REL_VIEW all fall under the table rules. The last test keeps the model free of
// cycles: if B is already above A, then A as parent of B is refused, because is_ancestor(B, A)
// finds B among A's parents.
bool rel_can_create(int kind, const EntityRecord* parent, const EntityRecord* child) {
  if (!parent || !child || parent == child) return false;
  if (kind == REL_VIEW) return child->kind == ENT_VIEW && EntIsRealEntity(parent);
  if (!EntIsRealEntity(parent) || !EntIsRealEntity(child)) return false;
  if (parent->kind == ENT_VIEW || child->kind == ENT_VIEW) return false;
  return !is_ancestor(child, parent, 0);
}

// The roles swap with the kind of related_to. For a view, the record is tried as its parent; for
// anything else, related_to is the parent and the record the child. A null related_to sets no
// restriction, and related_to itself never passes, since parent and child would be the same.
bool may_relate(const EntityRecord* record, const EntityRecord* related_to) {
  if (!related_to) return true;
  if (related_to->kind == ENT_VIEW) return rel_can_create(REL_VIEW, record, related_to);
  return rel_can_create(REL_IDENTIFYING, related_to, record);
}

EntityRecord* first_entity() { return DiagramFirstEntity(kvo_current_window()); }

// A missing name sorts before any present one and two missing names are equal, which keeps the
// order consistent for the sort.
int compare_names(const char* a, const char* b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  return kvostr_cmp_opt(a, b, 1);
}

// Rewrites the rows in place: the entities are read out, sorted and put back into the same slots.
// Names are fetched once per entity, not once per comparison. Entities with equal names keep their
// earlier order, and empty slots come first.
void sort_list(UdsTable* list, int level) {
  int n = EntListNumEnts(list);
  std::vector<EntityRecord*> ents;
  std::vector<hstring> keys;
  for (int i = 0; i < n; ++i) ents.push_back(EntListGetEnt(list, i));
  int dbms = ModelCurrentDbms();
  std::vector<std::pair<const char*, EntityRecord*>> rows;
  for (EntityRecord* e : ents) {
    const char* key = nullptr;
    if (e && level == ENTLIST_PHYSICAL) {
      // TableGetNameForDBMS hands back a string to be freed. The rows point at that text, so the
      // strings are kept in keys and freed only after the sort has finished.
      keys.push_back(TableGetNameForDBMS(e, dbms));
      key = keys.back();
    } else if (e) {
      key = EntGetName(e);
    }
    rows.emplace_back(key, e);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    if (!a.second || !b.second) return !a.second && b.second;
    return compare_names(a.first, b.first) < 0;
  });
  for (int i = 0; i < n; ++i) EntListSetEnt(list, i, rows[static_cast<size_t>(i)].second);
  for (hstring k : keys) mem_free(k);
}

// Settings of one ordered walk, passed unchanged through the recursion; list is borrowed from the
// caller.
struct Walk {
  std::vector<EntityRecord*>* list;
  bool include_views, only_views, include_not_generated, physical;
  bool parents_first;
};

// Depth-first, with the entity added after its relatives. With A parent of B and B parent of C, a
// parents-first walk that starts at C goes up to A and then adds A, B, C. An entity that fails the
// filter is neither added nor walked through, so its relatives are reached by other relationships
// or by the caller's loop.
void visit(const Walk& w, EntityRecord* e) {
  if (!EntIsRealEntity(e) || !e->display_membership || (e->flags & ENTF_VISITED)) return;
  if (!EntIsSelectableForList(e, w.include_views, w.only_views, w.include_not_generated, w.physical,
                              false))
    return;
  // Marked before the relatives so that a cycle of relationships ends here.
  e->flags |= ENTF_VISITED;
  // child_rels holds the relationships in which the entity is the child, so it leads to parents;
  // parent_rels leads to children.
  RelListHeader* rels = w.parents_first ? e->child_rels : e->parent_rels;
  for (RelListNode* n = rels ? rels->first : nullptr; n; n = n->next) {
    RelationshipRecord* r = n->rel;
    if (!r || r->kind == REL_MANY_TO_MANY) continue;
    EntityRecord* other = w.parents_first ? RelGetParent(r) : r->child;
    if (other && other != e) visit(w, other);
  }
  // In a cycle the order can't hold for everyone: if A and B are each other's parent and the walk
  // starts at A, B is added first and A last.
  w.list->push_back(e);
}

// State of one neighbourhood walk. path is the stack of entities now being walked, not a record of
// all those seen. An entity reached by two routes is therefore walked and appended once for each:
// if A has children B and C, and both have child D, D appears twice among A's descendants.
struct Neighbourhood {
  UdsTable* list;
  bool include_views, only_views, include_not_generated, physical, limited;
  bool ancestors;
  std::vector<const EntityRecord*> path;
};

// Appends relatives before the entity itself, so the starting entity comes last if it passes the
// filter. For C with parent B and grandparent A, a limited ancestor walk of depth 1 gives B, C;
// depth 2 gives A, B, C; depth 0 gives C alone. Unlike visit(), it goes on through entities that
// the filter rejects.
void collect(Neighbourhood& nb, EntityRecord* e, int depth) {
  if (std::find(nb.path.begin(), nb.path.end(), e) != nb.path.end()) return;
  nb.path.push_back(e);
  if (!nb.limited || depth >= 1) {
    int next_depth = nb.limited ? depth - 1 : depth;
    RelListHeader* rels = nb.ancestors ? e->child_rels : e->parent_rels;
    for (RelListNode* n = rels ? rels->first : nullptr; n; n = n->next) {
      RelationshipRecord* r = n->rel;
      if (!r || r->kind == REL_MANY_TO_MANY) continue;
      EntityRecord* other = nb.ancestors ? RelGetParent(r) : r->child;
      if (!other || other == e) continue;
      if (!nb.ancestors && EntTypeIsSubtypeSymbol(other->kind)) {
        // The symbol itself is passed over; its children count at this depth.
        if (std::find(nb.path.begin(), nb.path.end(), other) != nb.path.end()) continue;
        // The symbol goes on the path while its children are walked, so a chain that leads back to
        // it stops. With depth 1, the children under the symbol are entered at depth 0, just like
        // direct children.
        nb.path.push_back(other);
        RelListHeader* below = other->parent_rels;
        for (RelListNode* m = below ? below->first : nullptr; m; m = m->next)
          if (m->rel && m->rel->child && m->rel->child != other)
            collect(nb, m->rel->child, next_depth);
        nb.path.pop_back();
        continue;
      }
      collect(nb, other, next_depth);
    }
  }
  nb.path.pop_back();
  // The filter is applied after the relatives have been walked, so a rejected entity still leads
  // on to those beyond it.
  if (EntIsRealEntity(e) && EntIsSelectableForList(e, nb.include_views, nb.only_views,
                                                   nb.include_not_generated, nb.physical, false))
    EntListAppend(nb.list, e);
}

}  // namespace

// The single handle column holds the EntityRecord pointer; the row accessors below all rely on it
// being column 0.
UdsTable* EntListNew(void) {
  UdsTable* list = uds_create();
  if (!list) return nullptr;
  uds_add_col(list, UDS_HANDLE, nullptr, 0, nullptr, 0);
  return list;
}

// The view switches count only when physical is true. In the logical case they are ignored and
// EntityIsLogical alone decides about a view.
bool EntIsSelectableForList(const EntityRecord* e, bool include_views, bool only_views,
                            bool include_not_generated, bool physical, bool include_auxiliary) {
  if (!e || !shown_in_lists(e)) return false;
  if ((e->flags & ENTF_AUXILIARY) && !include_auxiliary) return false;
  if (physical && !view_rules(e, include_views, only_views)) return false;
  if ((e->flags & ENTF_NOT_GENERATED) && !include_not_generated) return false;
  return physical ? TableIsPhysical(e) : EntityIsLogical(e);
}

// Mode 1 counts displayed entities, mode 2 those not displayed, and mode 0 both. Auxiliary records
// that are not real entities can be counted only in mode 0. display_only adds its own test, so
// mode 2 together with display_only gives 0.
int EntCountMatching(HWND window, int mode, bool physical, bool include_views, bool only_views,
                     bool include_not_generated, bool display_only, bool include_auxiliary) {
  int count = 0;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!real_or_auxiliary(e, mode == 0 && include_auxiliary)) continue;
    if (mode == 1 && !e->display_membership) continue;
    if (mode == 2 && e->display_membership) continue;
    if (display_only && !e->display_membership) continue;
    if (EntIsSelectableForList(e, include_views, only_views, include_not_generated, physical,
                               include_auxiliary))
      ++count;
  }
  return count;
}

// Returns an empty list, not null, when nothing passes; null means the list couldn't be created.
// except is compared by pointer, so a null one excludes nothing.
UdsTable* EntListCreate(bool display_only, bool include_views, bool only_views,
                        const EntityRecord* except, EntityRecord* related_to,
                        bool include_not_generated, int level, bool include_auxiliary) {
  UdsTable* list = EntListNew();
  if (!list) return nullptr;
  // The count serves only as the table's growth step. It uses the logical filter and knows nothing
  // of except, related_to or level, so it can differ from the number of rows appended.
  int grow = EntCountMatching(kvo_current_window(), display_only ? 1 : 0, false, include_views,
                              only_views, include_not_generated, display_only, include_auxiliary);
  if (grow > 0) uds_set_grow_by(list, grow);
  for (EntityRecord* e = first_entity(); e; e = e->next) {
    if (!real_or_auxiliary(e, include_auxiliary) || !shown_in_lists(e)) continue;
    if (display_only && !e->display_membership) continue;
    // real_or_auxiliary lets a record through on EntIsRealEntity alone, so the auxiliary flag
    // needs its own test here.
    if ((e->flags & ENTF_AUXILIARY) && !include_auxiliary) continue;
    if (!view_rules(e, include_views, only_views)) continue;
    if (e == except || !may_relate(e, related_to)) continue;
    if ((e->flags & ENTF_NOT_GENERATED) && !include_not_generated) continue;
    if (level == ENTLIST_PHYSICAL && !TableIsPhysical(e)) continue;
    if (level == ENTLIST_LOGICAL && !EntityIsLogical(e)) continue;
    EntListAppend(list, e);
  }
  // Level 0 keeps the order of the entity chain; ENTLIST_PHYSICAL sorts by table name and other
  // levels by entity name.
  if (level != 0) sort_list(list, level);
  return list;
}

void EntListCollectOrdered(std::vector<EntityRecord*>* out, bool parents_first, bool include_views,
                           bool only_views, bool include_not_generated, bool physical) {
  if (!out) return;
  out->clear();
  HWND window = kvo_current_window();
  // The marks live in the shared records, so leftovers from another walk would make visit() skip
  // entities. They are cleared again at the end, which also means two such walks must not be
  // nested.
  EntSetFlagAll(window, ENTF_VISITED, false);
  Walk w{out, include_views, only_views, include_not_generated, physical, parents_first};
  // visit() tests each entity before it marks it, so the walk of the list goes to it
  // without testing it a second time.
  for (EntityRecord* e = first_entity(); e; e = e->next) visit(w, e);
  EntSetFlagAll(window, ENTF_VISITED, false);
}

// The two relationship modes always demand display membership and ignore display_only, except,
// related_to and include_auxiliary. The other modes honour these but ignore physical, because mode
// itself is passed on as the level.
UdsTable* EntListCreateOrdered(int* out_count, int mode, bool display_only, bool include_views,
                               bool only_views, const EntityRecord* except,
                               EntityRecord* related_to, bool include_not_generated,
                               bool include_auxiliary, bool physical) {
  UdsTable* list = nullptr;
  if (mode == ENTLIST_PARENTS_FIRST || mode == ENTLIST_CHILDREN_FIRST) {
    std::vector<EntityRecord*> ordered;
    EntListCollectOrdered(&ordered, mode == ENTLIST_PARENTS_FIRST, include_views, only_views,
                          include_not_generated, physical);
    list = EntListNew();
    if (!list) return nullptr;
    if (!ordered.empty()) uds_set_grow_by(list, static_cast<int32_t>(ordered.size()));
    for (EntityRecord* e : ordered) EntListAppend(list, e);
  } else {
    list = EntListCreate(display_only, include_views, only_views, except, related_to,
                         include_not_generated, mode, include_auxiliary);
    if (!list) return nullptr;
  }
  int count = uds_get_nrows(list);
  if (count == 0) {
    uds_delete(list);
    if (out_count) *out_count = 0;
    return nullptr;
  }
  if (out_count) *out_count = count;
  return list;
}

// Adds to whatever the list already holds. The entity itself is included when it passes the
// filter, auxiliary records are left out, and depth matters only when limited is true.
void EntCollectAncestors(EntityRecord* entity, UdsTable* list, bool include_views, bool only_views,
                         bool include_not_generated, bool physical, bool limited, int depth) {
  if (!entity || !list) return;
  Neighbourhood nb{list,     include_views, only_views, include_not_generated,
                   physical, limited,       true,       {}};
  collect(nb, entity, depth);
}

// The same walk in the other direction; here subtype symbols between an entity and its children
// use up no depth.
void EntCollectDescendants(EntityRecord* entity, UdsTable* list, bool include_views,
                           bool only_views, bool include_not_generated, bool physical, bool limited,
                           int depth) {
  if (!entity || !list) return;
  Neighbourhood nb{list,     include_views, only_views, include_not_generated,
                   physical, limited,       false,      {}};
  collect(nb, entity, depth);
}

// Keeps the order of the selection chain and leaves hidden entities out. With nothing suitable
// selected, the result is an empty list, not null.
UdsTable* EntListCreateFromSelections(HWND window, bool logical) {
  UdsTable* list = EntListNew();
  if (!list) return nullptr;
  auto* node = reinterpret_cast<SelListNode*>(GetWindowProp(window, WP_SELECTION_LIST));
  for (; node; node = node->next) {
    auto* e = static_cast<EntityRecord*>(node->object);
    if (!e || !EntIsRealEntity(e) || (e->flags & ENTF_HIDDEN)) continue;
    if (logical ? EntityIsLogical(e) : TableIsPhysical(e)) EntListAppend(list, e);
  }
  return list;
}

// Appends the current window's real entities that are absent from list; a null list counts as
// empty. Only list is consulted, so entities already in a separate target can be added again. The
// set is complete before the first append, so target may be list itself.
UdsTable* EntListAddMissing(UdsTable* list, UdsTable* target) {
  if (!target) target = EntListNew();
  if (!target) return nullptr;
  // The list's entities, looked up by hash: one walk of the list instead of one per entity.
  std::unordered_set<const EntityRecord*> listed;
  for (int i = 0, n = EntListNumEnts(list); i < n; ++i) listed.insert(EntListGetEnt(list, i));
  for (EntityRecord* e = first_entity(); e; e = e->next)
    if (EntIsRealEntity(e) && !listed.count(e)) EntListAppend(target, e);
  return target;
}

int EntListSortById(HWND window, int* out_count) {
  EntityRecord* root = DiagramEntityRoot(window);
  std::vector<EntityRecord*> ents;
  // The pointers are gathered first because relinking overwrites the next fields this loop
  // follows.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) ents.push_back(e);
  std::stable_sort(ents.begin(), ents.end(),
                   [](const EntityRecord* a, const EntityRecord* b) { return a->id < b->id; });
  // Ids 7, 3, 5 become root, 3, 5, 7 and a null end. The last link must be cleared, since that
  // record may have pointed at one now placed before it. With no entities, root's link becomes
  // null.
  if (root) {
    EntityRecord* prev = root;
    for (EntityRecord* e : ents) {
      prev->next = e;
      prev = e;
    }
    prev->next = nullptr;
  }
  // Runs after the last link is set, so the indexes are built from the finished chain.
  ModelIndexesRebuild(window);
  int count = static_cast<int>(ents.size());
  if (out_count) *out_count = count;
  return count;
}

// Counts slots, the same bound the index accessors check. A slot can yield a null entity, so loops
// up to this count test what they get before using it.
int EntListNumEnts(const UdsTable* list) { return list ? uds_get_nslots(list) : 0; }

EntityRecord* EntListGetEnt(UdsTable* list, int index) {
  if (!list || index < 0 || index >= uds_get_nslots(list)) return nullptr;
  return EntListRowGetEnt(uds_row_by_index(list, index));
}

EntityRecord* EntListRowGetEnt(UdsRow row) {
  return row ? reinterpret_cast<EntityRecord*>(row[0]) : nullptr;
}

void EntListSetEnt(UdsTable* list, int index, EntityRecord* entity) {
  if (!list || index < 0 || index >= uds_get_nslots(list)) return;
  UdsRow row = uds_row_by_index(list, index);
  if (row) udsrow_set_val(row, 0, reinterpret_cast<UdsValue>(entity));
}

void EntListAppend(UdsTable* list, EntityRecord* entity) {
  if (!list) return;
  UdsRow row = uds_append_new_row(list);
  if (row) udsrow_set_val(row, 0, reinterpret_cast<UdsValue>(entity));
}

// Linear search that stops at the first match; the outputs are written only when one is found.
bool EntListContainsEnt(UdsTable* list, const EntityRecord* entity, int* out_index,
                        UdsRow* out_row) {
  int n = EntListNumEnts(list);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (row && EntListRowGetEnt(row) == entity) {
      if (out_index) *out_index = i;
      if (out_row) *out_row = row;
      return true;
    }
  }
  return false;
}

// Removes one row at most, so a list holding the entity twice still holds it once afterwards.
void EntListRemoveEnt(UdsTable* list, const EntityRecord* entity) {
  int index = 0;
  if (list && EntListContainsEnt(list, entity, &index, nullptr)) uds_delete_row_at(list, index);
}

// ---- Exported ----

void EntListUseToSetReportFlag(UdsTable* list) {
  if (!list) return;
  // Clearing comes first, so the listed entities end at 1 and the other real entities at 0. An
  // empty list thus clears them all, while a null list changes nothing.
  for (EntityRecord* e = first_entity(); e; e = e->next)
    if (EntIsRealEntity(e)) e->display_membership = 0;
  int n = EntListNumEnts(list);
  for (int i = 0; i < n; ++i)
    if (EntityRecord* e = EntListGetEnt(list, i)) e->display_membership = 1;
  // The view manager that redraws the stored display is not built; it has nothing to redo.
}

// Returns the index of the new line, or a negative value if none was added. Only ENTLIST_PHYSICAL
// shows the table name; every other level, the two relationship modes included, shows the entity
// name.
int EntityAddToCombo(EntityRecord* entity, HWND, HWND box, int level, int is_combo_box,
                     int show_owner, int compare_user, int dbms, int select, const char* user) {
  if (!entity || !box) return -1;
  // A call with select set stands alone, so the owner settings are worked out here.
  // EntityListFillDlgWindow passes 0 because it has settled them once for the whole fill.
  if (select) {
    if (is_xbase(dbms)) show_owner = 0;
    if (show_owner && compare_user && !user) user = connection_user(kvo_current_window());
  }
  hstring text = nullptr;
  if (level == ENTLIST_PHYSICAL) {
    hstring name = TableGetNameForDBMS(entity, dbms);
    // With compare_user set, the prefix is left out for the user's own tables. Owner "sales" and
    // table "orders" give "sales.orders" for another user and plain "orders" for the user "sales".
    bool with_owner = show_owner && !text_blank(entity->owner) &&
                      (!compare_user || !text_equal_nocase(entity->owner, user));
    if (with_owner) {
      text = kvostr_dup((std::string(entity->owner) + "." + (name ? name : "")).c_str());
      mem_free(name);
    } else {
      text = name;
    }
  } else {
    text = kvostr_dup(EntGetName(entity) ? EntGetName(entity) : "");
  }
  LRESULT index = SendMessage(box, is_combo_box ? CB_ADDSTRING : LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(text ? text : ""));
  mem_free(text);
  // This value is what both list and combo boxes return when they run out of memory for a string.
  // It is passed on unchanged so that a filling loop can tell it from other failures.
  if (index == kOutOfSpace) {
    MessageBeep(0);
    const char* caption = res_string(3004);
    KelvoMessageBox(kvo_current_window(), res_string(14), caption ? caption : "Kelvo",
                    MB_ICONEXCLAMATION);
    return kOutOfSpace;
  }
  if (index < 0) return static_cast<int>(index);
  SendMessage(box, is_combo_box ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(index),
              reinterpret_cast<LPARAM>(entity));
  if (select)
    SendMessage(box, is_combo_box ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  return static_cast<int>(index);
}

void EntityListFillDlgWindow(HWND dialog, int control, EntityRecord* selected, int mode,
                             int include_views, int only_views, int is_combo_box, int display_only,
                             EntityRecord* except, EntityRecord* related_to,
                             int include_not_generated, int show_owner, int compare_user,
                             int include_auxiliary) {
  HWND box = GetDlgItem(dialog, control);
  if (!box) return;
  UdsTable* list = EntListCreateOrdered(nullptr, mode, display_only, include_views, only_views,
                                        except, related_to, include_not_generated,
                                        include_auxiliary, mode != ENTLIST_LOGICAL);
  // The box is emptied before the list is checked, so a filter that nothing passes leaves an empty
  // box and not the old lines.
  SendMessage(box, is_combo_box ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  if (!list) return;
  int dbms = ModelCurrentDbms();
  if (is_xbase(dbms)) show_owner = 0;
  const char* user = nullptr;
  if (mode == ENTLIST_PHYSICAL && show_owner && compare_user)
    user = connection_user(kvo_current_window());
  int selected_index = -1;
  int n = EntListNumEnts(list);
  for (int i = 0; i < n; ++i) {
    EntityRecord* e = EntListGetEnt(list, i);
    if (!e) continue;
    int index = EntityAddToCombo(e, dialog, box, mode, is_combo_box, show_owner, compare_user, dbms,
                                 0, user);
    // The user has just been told about the lack of space; going on could bring up the message
    // again for each remaining entity. The lines already added stay.
    if (index == kOutOfSpace) break;
    if (e == selected && index >= 0) selected_index = index;
  }
  if (selected_index >= 0)
    SendMessage(box, is_combo_box ? CB_SETCURSEL : LB_SETCURSEL,
                static_cast<WPARAM>(selected_index), 0);
  uds_delete(list);
}

// Builds an array of record pointers in chain order. It tests flags and the view rules but not
// EntIsRealEntity, so other kinds of record can appear. The result is null with a count of 0 both
// when nothing passes and when the allocation fails.
EntityRecord** kvoGetEntityList(HWND window, int32_t* out_count, int display_only,
                                int include_views, int only_views, int include_not_generated,
                                int include_auxiliary, int include_logical_only) {
  if (out_count) *out_count = 0;
  std::vector<EntityRecord*> found;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if ((e->flags & ENTF_AUXILIARY) && !include_auxiliary) continue;
    if ((e->flags & ENTF_LOGICAL_ONLY) && !include_logical_only) continue;
    if (display_only && !e->display_membership) continue;
    if (!view_rules(e, include_views, only_views)) continue;
    if ((e->flags & ENTF_NOT_GENERATED) && !include_not_generated) continue;
    found.push_back(e);
  }
  if (found.empty()) return nullptr;
  auto* array = static_cast<EntityRecord**>(mem_alloc(0, found.size() * sizeof(EntityRecord*)));
  if (!array) return nullptr;
  std::copy(found.begin(), found.end(), array);
  if (out_count) *out_count = static_cast<int32_t>(found.size());
  return array;
}

// Only raises the flag, for the records in the array; the others keep theirs, unlike
// EntListUseToSetReportFlag, which clears first.
void kvoResetEntReportFlags(HWND, EntityRecord** array, int32_t count) {
  if (!array) return;
  for (int32_t i = 0; i < count; ++i)
    if (auto* e = static_cast<EntityRecord*>(kvoLockMem(array[i]))) e->display_membership = 1;
}

AttributeRecord** kvoGetEAList(HWND, EntityRecord* entity, int32_t* out_count, int physical_only) {
  if (out_count) *out_count = 0;
  if (!entity) return nullptr;
  std::vector<AttributeRecord*> found;
  if (physical_only) {
    // The sort acts on the entity's own attribute chain, so the second call below runs even when
    // no column passed. found holds pointers, and the array keeps the order of this first sort.
    EntSortAttributes(entity, 2, false);
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
      if (ColumnIsPhysical(a, entity)) found.push_back(a);
    EntSortAttributes(entity, 1, false);
  } else {
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) found.push_back(a);
  }
  if (found.empty()) return nullptr;
  auto* array =
      static_cast<AttributeRecord**>(mem_alloc(0, found.size() * sizeof(AttributeRecord*)));
  if (!array) return nullptr;
  std::copy(found.begin(), found.end(), array);
  if (out_count) *out_count = static_cast<int32_t>(found.size());
  return array;
}

// Returns 1 for a column that comes from another one. The outputs are set before the physical
// check, so they can be filled even when the result is 0.
int kvoGetFKInfo(HWND window, AttributeRecord* att, AttributeRecord** out_parent,
                 RelationshipRecord** out_rel, int physical_check) {
  if (out_parent) *out_parent = nullptr;
  if (out_rel) *out_rel = nullptr;
  if (!att) return 0;
  // View columns carry their source directly, so no relationship has to be looked up from the
  // path.
  if (att->key_kind == KEY_VIEW_COLUMN) {
    if (att->view_col_type != 1) return 0;
    if (out_rel) *out_rel = att->view_rel;
    if (out_parent) *out_parent = att->source_column;
    if (physical_check &&
        (!att->source_column || !ColumnIsPhysical(att->source_column, att->source_table)))
      return 0;
    return 1;
  }
  // A negative id means that the attribute's path names no migrating relationship, so it is not a
  // foreign key. If the id is valid but the relationship isn't found, the result without
  // physical_check is still 1, with both outputs null.
  int rel_id = AttGetMigratingRelId(att->path);
  if (rel_id < 0) return 0;
  RelationshipRecord* rel = RelFindById(window, rel_id);
  AttributeRecord* parent = rel ? AttGetFKParentAtt(att, rel) : nullptr;
  if (out_rel) *out_rel = rel;
  if (out_parent) *out_parent = parent;
  // Both ends must be physical, each tested against its own table: the column against the
  // relationship's child, the parent column against its parent. A missing parent column fails the
  // check.
  if (physical_check) {
    if (!ColumnIsPhysical(att, rel ? rel->child : att->owner)) return 0;
    if (!parent || !ColumnIsPhysical(parent, rel ? RelGetParent(rel) : nullptr)) return 0;
  }
  return 1;
}
