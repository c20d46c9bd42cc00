// Creating relationship records.
#include "model/relationship_record.h"

#include <algorithm>
#include <string>

#include "foundation/memory.h"
#include "kelvo/model.h"
#include "kelvo/win_gdi.h"
#include "kelvo/window_props.h"
#include "model/entity_record.h"
#include "model/id_counters.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "model/ri_rules.h"
#include "model/text_params.h"
#include "state/current_window.h"

namespace {

// Copies the font and the two colours only; the string of the target stays. Either record may be
// null.
void copy_fonts(TextParams* to, const TextParams* from) {
  if (!to || !from) return;
  to->font_index = from->font_index;
  to->text_color_index = from->text_color_index;
  to->object_color_index = from->object_color_index;
}

// The mirror lies directly behind the header in the same block, so this holds only for headers
// allocated by RelListHeaderNew.
RelListMirrorBlock* mirror_of(RelListHeader* list) {
  return reinterpret_cast<RelListMirrorBlock*>(list + 1);
}

// The mirror taken again from the nodes.
void mirror_rebuild(RelListHeader* list) {
  RelListMirrorBlock* m = mirror_of(list);
  int n = 0;
  for (const RelListNode* x = list->first; x; x = x->next, ++n) {
    // Reached with a node still in hand, so the list has a sixth entry and the mirror is given up.
    // A list of exactly five ends the loop and keeps count 5.
    if (n == kRelListMirrored) {
      m->count = -1;
      return;
    }
    m->rels[n] = x->rel;
  }
  m->count = n;
}

}  // namespace

RelListHeader* RelListHeaderNew(void) {
  // A fresh block is zero: an empty mirror.
  auto* header = static_cast<RelListHeader*>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(RelListHeader) + sizeof(RelListMirrorBlock)));
  if (!header) KelvoOutOfMemory(-1, "RelListHeaderNew");
  return header;
}

std::string RelListMirrorsCheck(HWND window) {
  size_t differ = 0;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    for (RelListHeader* l : {e->parent_rels, e->child_rels}) {
      if (!l) continue;
      // mirror_rebuild writes over the mirror in place. The kept copy is compared with the result
      // and then put back, so the check changes nothing.
      RelListMirrorBlock kept = *mirror_of(l);
      mirror_rebuild(l);
      const RelListMirrorBlock& fresh = *mirror_of(l);
      bool same = kept.count == fresh.count;
      // Slots beyond count may hold old pointers and are not compared; two counts of -1 agree
      // without looking at any slot.
      for (int i = 0; same && i < fresh.count; ++i) same = kept.rels[i] == fresh.rels[i];
      if (!same) ++differ;
      *mirror_of(l) = kept;
    }
  if (!differ) return "";
  return std::to_string(differ) + " relationship lists differ from their mirrors\n";
}

RelationshipRecord* RelationshipRecordNew(void) {
  // The record and its phrase lie among the other relationship records, so that the walks
  // over relationships read few pages.
  MemZoneScope zone(MEM_ZONE_RELATIONSHIPS);
  auto* rel = static_cast<RelationshipRecord*>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(RelationshipRecord)));
  if (rel) rel->phrase = TextParamsNew(2);
  // Covers the failure of either allocation; a record without its phrase is not handed out.
  if (!rel || !rel->phrase) {
    mem_free(rel);
    KelvoOutOfMemory(-1, "RelationshipRecordNew");
    return nullptr;
  }
  rel->cardinality = CARD_ZERO_ONE_MORE;
  rel->null_option = NULLS_ALLOWED;
  rel->route_words[0] = rel->route_words[1] = -1;
  rel->label_placement = 0;
  return rel;
}

// The root is a list head with id -1 and stands for no relationship: RelCreate links real ones in
// behind it, so the root must exist before they can be linked.
int DiagramRelRootCreate(HWND window) {
  RelationshipRecord* root = RelationshipRecordNew();
  if (!root) return -1;
  root->id = -1;
  SetWindowProp(window, WP_REL_ROOT, reinterpret_cast<intptr_t>(root));
  ModelSyncRelIdCounter(window);
  return 1;
}

// Links rel into one end's list and keeps the mirror, the layout mark and the count in step with
// it. A null entity or a missing list gives false and changes nothing.
bool EntAddRelRef(int end, EntityRecord* entity, RelationshipRecord* rel) {
  if (!entity) return false;
  RelListHeader* list = end == 0 ? entity->parent_rels : entity->child_rels;
  if (!list) return false;
  // The relationship goes to the head of the list: standing anchors stay known, with the
  // head to lay out; a second addition before a layout forgets them.
  const uint32_t mark = entity->anchors_fixed;
  constexpr uint32_t kAdded = kAnchorsAddedAsParent | kAnchorsAddedAsChild;
  // A mark of zero stays zero, since nothing was known. The first addition sets one bit on a
  // standing mark; the next finds that bit and clears the whole mark.
  entity->anchors_fixed = mark && !(mark & kAdded)
                              ? mark | (end == 0 ? kAnchorsAddedAsParent : kAnchorsAddedAsChild)
                              : 0;
  // Beside the relationship records, which a walk over the list reads next.
  auto* node =
      static_cast<RelListNode*>(mem_alloc_zone(MEM_ZONE_RELATIONSHIPS, sizeof(RelListNode)));
  if (!node) return false;
  node->rel = rel;
  node->next = list->first;
  list->first = node;
  // A count of -1 stays: the list is already longer than the mirror and has just grown.
  if (RelListMirrorBlock* m = mirror_of(list); m->count >= 0) {
    if (m->count == kRelListMirrored) {
      m->count = -1;
    } else {
      // The slots move one to the right over themselves, so they are copied from the end; a
      // forward copy would repeat the first one. Adding C to [A, B] gives [C, A, B].
      std::copy_backward(m->rels, m->rels + m->count, m->rels + m->count + 1);
      m->rels[0] = rel;
      ++m->count;
    }
  }
  ModelIndexRelListsChanged();
  if (end == 0) KeyWalksRelAdded(entity, rel);
  // Done at the parent end only, so that a relationship added to both its ends is reported once.
  // Many-to-many and view relationships are not reported.
  if (end == 0 && (rel->kind == REL_IDENTIFYING || rel->kind == REL_NON_IDENTIFYING ||
                   rel->kind == REL_SUBTYPE))
    ModelRelAwaitsMigration(kvo_current_window(), rel);
  if (end == 0)
    ++entity->parent_rel_count;
  else
    ++entity->child_rel_count;
  return true;
}

// Removes the first node that holds rel and stops. The node is freed, the relationship record is
// not.
void EntRemoveRelRef(EntityRecord* entity, RelationshipRecord* rel, bool as_parent) {
  if (!entity) return;
  RelListHeader* list = as_parent ? entity->parent_rels : entity->child_rels;
  if (!list) return;
  int at = 0;
  // link is the address of the pointer that leads to the node, so the head needs no case of its
  // own. at counts along to give the node's slot in the mirror.
  for (RelListNode** link = &list->first; *link; link = &(*link)->next, ++at) {
    if ((*link)->rel != rel) continue;
    RelListNode* node = *link;
    *link = node->next;
    mem_free(node);
    EntLayoutUnfix(entity);
    RelListMirrorBlock* m = mirror_of(list);
    // A list that was too long may fit again: going from six entries to five, the rebuild fills
    // the mirror. At six or more it stays at -1.
    if (m->count < 0) {
      mirror_rebuild(list);
    } else {
      // Closes the gap: removing slot 1 of [A, B, C] leaves [A, C] with count 2. Moving left, a
      // forward copy is right for the overlap.
      std::copy(m->rels + at + 1, m->rels + m->count, m->rels + at);
      --m->count;
    }
    ModelIndexRelListsChanged();
    ModelCopiesLag(kvo_current_window());
    if (as_parent)
      --entity->parent_rel_count;
    else
      --entity->child_rel_count;
    return;
  }
}

void RelInitRouteStyle(const EntityRecord* parent, const EntityRecord* child,
                       RelationshipRecord* rel) {
  if (rel) rel->route_style = parent == child ? 5 : 4;
}

RelationshipRecord* RelCreate(HWND window, HDC dc, int32_t kind, EntityRecord* parent,
                              EntityRecord* child, bool no_draw, bool auto_transform) {
  // Until the record is in their lists, the layouts of its ends do not read it: the marks
  // its writers below clear stand again when it is added.
  const uint32_t marks[2] = {parent ? parent->anchors_fixed : 0u,
                             child ? child->anchors_fixed : 0u};
  RelationshipRecord* rel = RelationshipRecordNew();
  if (!rel) return nullptr;
  rel->id = ModelNextRelId(window);
  rel->parent = parent;
  rel->child = child;
  RelInitRouteStyle(parent, child, rel);
  rel->label_placement = 0;
  // Replaces the -1 values that RelationshipRecordNew put there.
  rel->route_words[0] = rel->route_words[1] = 0;
  rel->label_points[0] = rel->label_points[1] = POINT{0, 0};
  rel->label_offsets[0] = rel->label_offsets[1] = 0;
  RelSetDefaultRules(rel, kind);

  hstring name;
  // A subtype relationship has an empty name and takes its fonts from the symbol at one of its
  // ends, the parent being tried first.
  if (kind == REL_SUBTYPE) {
    name = kvostr_dup("");
    if (parent && EntTypeIsSubtypeSymbol(parent->kind))
      copy_fonts(rel->phrase, parent->name_text);
    else if (child && EntTypeIsSubtypeSymbol(child->kind))
      copy_fonts(rel->phrase, child->name_text);
  } else {
    // The id is already set here and goes into the default name: id 12 gives "R/12". A view
    // relationship gets a single blank.
    name = kind == REL_VIEW ? kvostr_dup(" ") : text_with_number("R/", rel->id);
    const TextParams* defaults = parent ? parent->label_defaults : nullptr;
    // An index of -1 counts as not set; only then does the parent's label default apply.
    if (defaults && rel->phrase->font_index == -1) rel->phrase->font_index = defaults->font_index;
    if (defaults && rel->phrase->text_color_index == -1)
      rel->phrase->text_color_index = defaults->text_color_index;
  }
  RelSetName(rel, name, 1, 1);
  // The second text equals the first only while the window property is set, otherwise it is empty.
  // name must live until this call is done.
  RelSetName(rel, KelvoGetWindowProp(kvo_current_window(), KP_INVERSE_PHRASE) ? name : "", 1, 0);
  mem_free(name);
  rel->definition = nullptr;
  rel->comment = nullptr;
  if (!no_draw) RelLayoutLabel(dc, rel, static_cast<int>(GetWindowProp(window, WP_PHYSICAL_LEVEL)));

  if (RelationshipRecord* root = DiagramRelRoot(window)) {
    // New records go in directly after the root, so the list runs from newest to oldest.
    rel->next = root->next;
    root->next = rel;
    ModelIndexRelLinked(window, root, rel);
  }
  ModelSyncRelIdCounterAfterCreate(window);
  // Taken before rel is added to the child, so it is the number of relationships already there:
  // the first gets 0, the third 2.
  rel->sequence = static_cast<int16_t>(child ? child->child_rel_count : 0);
  // The marks go back before EntAddRelRef, which derives the new mark from them. When parent and
  // child are the same entity, its second call finds the added bit and clears the mark.
  if (parent) parent->anchors_fixed = marks[0];
  if (child) child->anchors_fixed = marks[1];
  EntAddRelRef(0, parent, rel);
  EntAddRelRef(1, child, rel);
  if (auto_transform) RelAutoTransform(rel, rel);
  if (!no_draw) {
    // Without a context of the caller's, one context of the window serves the layout and
    // the invalidations after it, instead of one opened for each.
    HDC own = dc ? nullptr : GetDC(window);
    HDC used = dc ? dc : own;
    if (own)
      EntLayoutSubtypeTreesIn(window, own, rel);
    else
      EntLayoutSubtypeTrees(window, rel);
    // An identifying or subtype relationship makes an independent child dependent, and its box is
    // repainted for that. With no_draw the kind is left alone.
    if ((kind == REL_IDENTIFYING || kind == REL_SUBTYPE) && child &&
        child->kind == ENT_INDEPENDENT) {
      child->kind = ENT_DEPENDENT;
      DiagramInvalidateLogicalRect(window, used, &child->box, TRUE);
    }
    if (parent) EntClearDisplayFlag1(window, parent, used);
    // Only the context opened here is released; one passed in stays with the caller.
    if (own) ReleaseDC(window, own);
  }
  // The second pass comes after the layout and after the child's kind may have changed.
  if (auto_transform) RelAutoTransform(rel, rel);
  ModelIndexesStepCheck(window);
  return rel;
}

RelationshipRecord* RelCreateAndDraw(HWND window, HDC dc, int32_t kind, EntityRecord* parent,
                                     EntityRecord* child, bool auto_transform) {
  return RelCreate(window, dc, kind, parent, child, false, auto_transform);
}
