// Repair of a model's property sets after it is read: a column's own set that two columns
// name is copied for the second, a table's own set that no column uses is removed, and a
// domain without parent, or under the hidden template set, is put under "<default>".
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_file.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "model/property_sets.h"

ColDom* ColDomCopyForOwner(ColDoms* table, const ColDom* from, void* owner) {
  if (!table || !from) return nullptr;
  ColDom* copy = ColDomNewOverride(table);
  if (!copy) return nullptr;
  ColDomLinkParent(copy, from->parent);
  ColDomCopyOwnValues(from, copy, nullptr);
  copy->owner = owner;
  return copy;
}

namespace {

// Gives every column of the table a set of its own: of the columns that name one local
// set, the set's owner keeps it (the first of them when the owner is none of them) and
// each other gets a copy. False when something was mended.
bool give_own_sets(EntityRecord* e, ColDoms* own) {
  // The usual table: every column's local set names that column as its owner, which two
  // columns of one set cannot both be.
  bool usual = true;
  for (AttributeRecord* a = EntFirstAtt(e); a && usual; a = a->next)
    usual =
        !a->property_set || a->property_set->kind != COLDOM_LOCAL || a->property_set->owner == a;
  if (usual) return true;
  std::unordered_map<ColDom*, std::vector<AttributeRecord*>> namers;
  std::vector<ColDom*> order;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    ColDom* set = a->property_set;
    if (!set || set->kind != COLDOM_LOCAL) continue;
    auto [at, fresh] = namers.try_emplace(set);
    if (fresh) order.push_back(set);
    at->second.push_back(a);
  }
  bool intact = true;
  for (ColDom* set : order) {
    std::vector<AttributeRecord*>& atts = namers[set];
    AttributeRecord* keeper = atts.front();
    for (AttributeRecord* a : atts)
      if (set->owner == a) keeper = a;
    if (set->owner != keeper) {
      set->owner = keeper;
      intact = false;
    }
    for (AttributeRecord* a : atts) {
      if (a == keeper) continue;
      intact = false;
      ColDom* copy = ColDomCopyForOwner(own, set, a);
      a->property_set = copy ? copy : set->parent;
      if (copy) ModelIndexSetOfEntity(e, copy);
    }
  }
  return intact;
}

// Removes the sets of a table's own table that no column of it uses.
bool remove_unused(EntityRecord* e, ColDoms* own) {
  // The columns' sets, gathered once: a walk of the columns per set would grow with the
  // square of a table's columns.
  std::unordered_set<const ColDom*> used;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) used.insert(a->property_set);
  std::vector<ColDom*> unused;
  ColDomsForEach(own, [&](ColDom* set) {
    if (!used.count(set)) unused.push_back(set);
    return true;
  });
  for (ColDom* set : unused) {
    ModelIndexSetGone(set);
    ColDomsRemove(own, set);
  }
  return unused.empty();
}

// A domain without parent, or one under the template set, goes under "<default>".
bool mend_parent(ColDom* set, ColDom* templ, ColDom* fallback, ColDoms* diagram) {
  if (!fallback || set == templ || set == fallback || set->kind == COLDOM_LOCAL) return true;
  if (set->parent && set->parent != templ) return true;
  if (ColDomParentClosesCycle(set, fallback, diagram)) return true;
  ColDomLinkParent(set, fallback);
  return false;
}

}  // namespace

int ColDomsRepair(HWND window) {
  ColDoms* diagram = ColDomsGetIfAny(window);
  ColDom* templ = ColDomsFindTemplate(diagram);
  ColDom* fallback = nullptr;
  ColDomsFindByKind(diagram, COLDOM_DEFAULT, &fallback);
  bool intact = true;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e)) continue;
    ColDoms* own = TableGetColDomsIfAny(e);
    if (!own) continue;
    // A view's column sets are linked to their source columns' sets by the view module:
    // they are kept as read.
    if (e->kind != ENT_VIEW) {
      intact = give_own_sets(e, own) && intact;
      intact = remove_unused(e, own) && intact;
    }
    ColDomsForEach(own, [&](ColDom* set) {
      intact = mend_parent(set, templ, fallback, diagram) && intact;
      return true;
    });
  }
  ColDomsForEach(diagram, [&](ColDom* set) {
    intact = mend_parent(set, templ, fallback, diagram) && intact;
    return true;
  });
  return intact ? 1 : 0;
}
