// Relationship rules.
#include "model/rel_rules.h"

#include <string>
#include <unordered_set>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/neighbour_hooks.h"
#include "model/vks_roles.h"
#include "state/current_window.h"

namespace {

constexpr const char* kCaption = "Kelvo";
constexpr int kRepositoryKindProp = 31;  // K31
constexpr int kDimensionalOptionsProp = 90;

bool subtype_kind(int32_t kind) { return kind == REL_SUBTYPE || EntTypeIsSubtypeSymbol(kind); }

// Walks depth first from parent to child. An entity enters seen before its relationships are
// followed, so a second arrival returns false at once and cycles end.
bool reaches(const EntityRecord* from, const EntityRecord* entity,
             std::unordered_set<const EntityRecord*>& seen) {
  if (!from || !seen.insert(from).second) return false;
  for (RelListNode* n = from->parent_rels ? from->parent_rels->first : nullptr; n; n = n->next) {
    const RelationshipRecord* rel = n->rel;
    if (!rel || !rel->child) continue;
    // Compared before the self-relationship skip, so an entity related to itself counts as its own
    // descendant.
    if (rel->child == entity) return true;
    if (rel->child == rel->parent) continue;
    if (reaches(rel->child, entity, seen)) return true;
  }
  return false;
}

void show(const char* text, UINT style) {
  KelvoMessageBox(kvo_current_window(), text ? text : "", kCaption, static_cast<uint16_t>(style));
}

}  // namespace

// At least one relationship must lead to entity; being the same record as ancestor is not enough.
int EntIsDescendantOf(const EntityRecord* entity, const EntityRecord* ancestor) {
  // Relationship graphs read from a file may hold cycles: every entity is entered once.
  std::unordered_set<const EntityRecord*> seen;
  return reaches(ancestor, entity, seen) ? 1 : 0;
}

// The names are added only when both are given. The caller frees the result.
hstring RelCycleText(const char* parent_name, const char* child_name) {
  std::string text = res_string(2674) ? res_string(2674) : "";
  if (parent_name && child_name) {
    text += res_string(2675) ? res_string(2675) : "";
    text += parent_name;
    text += res_string(2676) ? res_string(2676) : "";
    text += child_name;
  }
  return kvostr_dup(text.c_str());
}

// Returns 1 to allow and 0 to refuse. The checks run in order, and passing one, or answering Yes
// to the category question, still leaves the later ones to pass.
int RelCanCreate(int32_t kind, EntityRecord* parent, EntityRecord* child, bool interactive,
                 bool building) {
  HWND window = kvo_current_window();
  if (!parent || !child) {
    if (interactive) show(res_string(2672), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // Must come before the cycle test, which would refuse a second self-relationship on an entity
  // that already has one.
  if (parent == child && (kind == REL_NON_IDENTIFYING || kind == REL_MANY_TO_MANY)) return 1;
  if (subtype_kind(kind) && interactive && EntIsSubCatChild(child)) {
    if (KelvoMessageBox(window, "Entity is already derived from a category.\nCreate anyway?",
                        kCaption, MB_YESNO | MB_ICONQUESTION) == IDNO)
      return 0;
  }
  // The new relationship closes a cycle when child already leads to parent. With A>B and B>C
  // present, C>A asks whether C descends from A, finds it through B, and is refused.
  if (EntIsDescendantOf(parent, child)) {
    hstring text = RelCycleText(EntGetName(parent), EntGetName(child));
    // The refusal text goes to one place only: the bridge log, else the import's list, else a
    // message box. The result is 0 even when none applies.
    if (KelvoGetWindowProp(window, kRepositoryKindProp) == 51 && building) {
      CaseBridgeLogRefusal(3, text);
    } else if (ImportRefusalsActive()) {
      ImportRefusalsAppend(text);
      ImportRefusalsAppend("\r\n");
    } else if (interactive) {
      show(text, MB_OK | MB_ICONEXCLAMATION);
    }
    mem_free(text);
    return 0;
  }
  // A child that already has a subtype relationship as child takes no identifying one, except
  // while building.
  if (kind == REL_IDENTIFYING && !building && EntHasChildRelOfKind(child, REL_SUBTYPE)) {
    if (interactive) show(res_string(10), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // Applies only between two entities that are not subtype symbols, with the low option bit set.
  // The check supplies the string id of its objection, and Yes lets the relationship through.
  if (IsVKSNotation(window) && kind == REL_IDENTIFYING && !EntTypeIsSubtypeSymbol(parent->kind) &&
      !EntTypeIsSubtypeSymbol(child->kind) &&
      (KelvoGetWindowProp(window, kDimensionalOptionsProp) & 0x1)) {
    uint16_t refusal = 0;
    if (!valid_VKS_rel(parent, child, &refusal))
      return KelvoMessageBox(window, res_string(refusal), kCaption, MB_YESNO | MB_ICONQUESTION) ==
                     IDYES
                 ? 1
                 : 0;
  }
  return 1;
}
