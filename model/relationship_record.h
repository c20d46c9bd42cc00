// Relationship records: the per-entity relationship lists, the root record of the
// diagram's relationship list, and the creation of a relationship with its defaults.
#pragma once

#include <string>

#include "kelvo/win_types.h"
#include "model/model_records.h"

RelListHeader* RelListHeaderNew(void);
// Beside each list header, in the header's own block: the list's relationships in list
// order while there are at most kRelListMirrored of them (count -1: more, read the nodes).
// The layout reads the relationships of every box it touches: from here it does not follow
// the nodes, each a load of its own. Kept by EntAddRelRef and EntRemoveRelRef, the only
// writers of the nodes.
constexpr int kRelListMirrored = 5;
struct RelListMirrorBlock {
  int32_t count;
  RelationshipRecord* rels[kRelListMirrored];
};
static_assert(sizeof(RelListHeader) + sizeof(RelListMirrorBlock) <= 64, "one line");

// The relationships of list in list order, *count of them, when the header's block holds
// them all (a list of a few); else null, and the nodes are to be read.
inline RelationshipRecord* const* RelListMirror(const RelListHeader* list, int* count) {
  if (!list) {
    *count = 0;
    return nullptr;
  }
  const auto* m = reinterpret_cast<const RelListMirrorBlock*>(list + 1);
  if (m->count < 0) return nullptr;
  *count = m->count;
  return m->rels;
}
// The check of every entity's list mirrors against their nodes: problems one a line, or "".
std::string RelListMirrorsCheck(HWND window);
// Calls f with each relationship of list (null: none) in list order, from the mirror when
// it holds them.
template <typename F>
void RelListEach(const RelListHeader* list, F&& f) {
  int count = 0;
  if (RelationshipRecord* const* rels = RelListMirror(list, &count)) {
    for (int i = 0; i < count; ++i) f(rels[i]);
    return;
  }
  for (const RelListNode* x = list ? list->first : nullptr; x; x = x->next) f(x->rel);
}
// What the relationship layout knows of an entity whose anchors stand (laying them out again
// would change nothing) lasts from one layout step to the next: every writer of what that
// layout reads says so. EntLayoutUnfix: the entity's relationship lists changed.
// RelLayoutUnfix: a field of rel that the layout reads (its ends, kind, hidden flag, path,
// sides, rules, rule texts, labels or phrase record) is about to change or has changed.
// EntAddRelRef keeps what a mark without either bit says: the bit of the list it added to
// says that the head of that list is new, and every other record is as the mark says. The
// layout's marks use no other bits between them.
constexpr uint32_t kAnchorsAddedAsParent = 0x40000000u, kAnchorsAddedAsChild = 0x20000000u;
inline void EntLayoutUnfix(EntityRecord* entity) {
  if (entity && entity->anchors_fixed) entity->anchors_fixed = 0;
}
inline void RelLayoutUnfix(const RelationshipRecord* rel) {
  if (!rel) return;
  EntLayoutUnfix(rel->parent);
  EntLayoutUnfix(rel->child);
}
// A record with cardinality -3, null option 100, route words -1 and a parent-to-child
// phrase; null (after the out-of-memory hook) on failure.
RelationshipRecord* RelationshipRecordNew(void);
// Makes the root record in W14; 1, or -1 when the allocation fails.
int DiagramRelRootCreate(HWND window);
// Pushes rel at the head of the entity's parent list (end 0) or child list (end 1).
bool EntAddRelRef(int end, EntityRecord* entity, RelationshipRecord* rel);
// Removes rel from the entity's parent list (as_parent) or child list; nothing when absent.
void EntRemoveRelRef(EntityRecord* entity, RelationshipRecord* rel, bool as_parent);
// Route style 5 for a relationship whose parent is its child, else 4.
void RelInitRouteStyle(const EntityRecord* parent, const EntityRecord* child,
                       RelationshipRecord* rel);
// Creates a relationship of kind from parent to child; null when the allocation fails.
// Whether the kind may join the two entities is decided by the caller.
RelationshipRecord* RelCreate(HWND window, HDC dc, int32_t kind, EntityRecord* parent,
                              EntityRecord* child, bool no_draw, bool auto_transform);
RelationshipRecord* RelCreateAndDraw(HWND window, HDC dc, int32_t kind, EntityRecord* parent,
                                     EntityRecord* child, bool auto_transform);
