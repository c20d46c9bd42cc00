// Relationship accessors and the many-to-many association.
#include "model/relationship_access.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/string_lib.h"
#include "kelvo/win_dialog.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "model/relationship_record.h"
#include "model/text_params.h"
#include "state/current_window.h"

namespace {

// Replaces the text held in *slot, making the TextParams record first when there is none. An empty
// name still makes the record and leaves its string null, so a non-null slot does not prove that
// there is a phrase text. name must not point at the slot's current string, which is freed before
// the copy is taken.
void store_phrase(TextParams** slot, const char* name) {
  if (!*slot) *slot = TextParamsNewForString(2, nullptr);
  if (!*slot) return;
  mem_free((*slot)->string);
  (*slot)->string = name && *name ? kvostr_dup(name) : nullptr;
}

}  // namespace

// With as_verb_phrase zero the name goes to phys_name and parent_to_child is ignored; otherwise
// parent_to_child chooses between phrase and inverse_phrase. A null or empty name is stored as
// null, the state RelPreviewConstraintName takes as having no physical name.
void RelSetName(RelationshipRecord* rel, const char* name, int as_verb_phrase,
                int parent_to_child) {
  if (!rel) return;
  if (!as_verb_phrase) {
    kvostr_set_new_string(&rel->phys_name, name && *name ? kvostr_dup(name) : nullptr);
    return;
  }
  // This must run before store_phrase, which fills rel->phrase and would make the test false.
  // Later texts reuse the record, so they do not come through here again.
  if (parent_to_child && !rel->phrase) RelLayoutUnfix(rel);  // a phrase record made
  store_phrase(parent_to_child ? &rel->phrase : &rel->inverse_phrase, name);
}

// A subtype hierarchy is held as two links, supertype to symbol and symbol to subtype. With P over
// symbol S over C, the link S to C gives P, and the link P to S gives P as its stored parent. The
// result can be null for a valid relationship too, when the symbol has no link above it.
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

// Reads the stored parent of the first link and goes no further, so if that parent is itself a
// symbol, the symbol is what comes back.
EntityRecord* CategoryGetGenericParent(EntityRecord* entity) {
  if (!entity || !EntTypeIsSubtypeSymbol(entity->kind)) return entity;
  RelListNode* first = entity->child_rels ? entity->child_rels->first : nullptr;
  return first && first->rel ? first->rel->parent : nullptr;
}

// A symbol with an empty child list also gives -1. Test for that before using the result as an id:
// migrates_through matches -1 to attributes whose path names no relationship.
int CategoryGetParentRelId(const EntityRecord* entity) {
  if (!entity || !EntTypeIsSubtypeSymbol(entity->kind)) return -1;
  RelListNode* first = entity->child_rels ? entity->child_rels->first : nullptr;
  return first && first->rel ? first->rel->id : -1;
}

// Goes by the two ends alone and does not look at kind. It covers the lower link of a hierarchy,
// symbol to entity, where RelIsSupertypeLink covers the upper one.
int rel_is_subcat_child(const RelationshipRecord* rel) {
  return rel && rel->parent && EntTypeIsSubtypeSymbol(rel->parent->kind) &&
         EntIsRealEntity(rel->child);
}

bool RelIsSupertypeLink(const RelationshipRecord* rel) {
  return rel && rel->kind == REL_SUBTYPE && rel->child && EntTypeIsSubtypeSymbol(rel->child->kind);
}

EntityRecord* kvoGetRelParent(const RelationshipRecord* rel) { return RelGetParent(rel); }

EntityRecord* kvoGetRelChild(const RelationshipRecord* rel) { return rel ? rel->child : nullptr; }

// Every bit asked for must be set: flags 0x5 tested with 0x6 gives 0x4, which is not 0x6, so the
// answer is 0. With bits 0 any non-null relationship answers 1.
int RelGetFlag(const RelationshipRecord* rel, uint32_t bits) {
  return rel && (rel->flags & bits) == bits;
}

void RelSetFlag(RelationshipRecord* rel, uint32_t bits, int on) {
  if (!rel) return;
  // The layout is released whenever the hidden bit is among those written, even if the flag
  // already has the wanted value.
  if (bits & RELF_HIDDEN) RelLayoutUnfix(rel);  // hidden or shown
  if (on)
    rel->flags |= bits;
  else
    rel->flags &= ~bits;
}

// A many-to-many relationship has no physical form of its own; its associative table and the links
// to that table stand for it at this level.
int RelIsPhysical(const RelationshipRecord* rel) {
  if (!rel || (rel->flags & (RELF_LOGICAL_ONLY | RELF_NOT_PHYSICAL))) return 0;
  if (rel->kind == REL_MANY_TO_MANY) return 0;
  // The parent is resolved past a subtype symbol, so a link from symbol to subtype is judged by
  // the supertype's table. RelIsLogical tests the stored parent instead, the symbol itself.
  return TableIsPhysical(rel->child) && TableIsPhysical(kvoGetRelParent(rel));
}

int RelIsLogical(const RelationshipRecord* rel) {
  if (!rel || (rel->flags & (RELF_PHYSICAL_ONLY | RELF_NOT_LOGICAL))) return 0;
  if (rel->kind == REL_VIEW) return 0;
  if (!EntityIsLogical(rel->parent) || !EntityIsLogical(rel->child)) return 0;
  // An association that exists only at the physical level takes every relationship pointing at it
  // out of the logical level. RelMToMCreateAssocTable sets this pointer on the two links it makes,
  // so they follow the table's flag.
  return !(rel->assoc_entity && (rel->assoc_entity->flags & ENTF_PHYSICAL_ONLY));
}

// A null relationship counts as hidden at both levels. A many-to-many is hidden at the physical
// level and a view relationship at the logical one, whatever their flags.
bool RelIsHiddenAtLevel(const RelationshipRecord* rel, bool physical) {
  return physical ? !RelIsPhysical(rel) : !RelIsLogical(rel);
}

// Only two cases answer false: an identifying relationship, and a non-identifying one whose null
// option forbids nulls. Subtype, view and many-to-many kinds answer true, unlike
// RelFKHasNotNullColumn, which counts subtype and view as not null.
bool RelFKIsNullable(const RelationshipRecord* rel) {
  if (!rel) return true;
  if (rel->kind == REL_IDENTIFYING) return false;
  return !(rel->kind == REL_NON_IDENTIFYING && rel->null_option == NULLS_NOT_ALLOWED);
}

// The relationship's own comment is the override: while it is blank the physical side has nothing
// of its own to show.
int RelPhysicalInheritsFromLogical(const RelationshipRecord* rel) {
  return !rel || kvostr_is_blank(rel->comment);
}

int32_t RelChildInDisplay(const RelationshipRecord* rel) {
  if (!rel || RelIsSupertypeLink(rel)) return 0;
  return EntGetDisplayMembership(rel->child);
}

// Goes through RelGetParent, so a link below a subtype symbol reports the supertype's membership
// and not the symbol's. The null test comes first because RelGetParent would put up a message box.
int32_t RelParentInDisplay(const RelationshipRecord* rel) {
  return rel ? EntGetDisplayMembership(RelGetParent(rel)) : 0;
}

EntityRecord* RelGetAssociationHandle(const RelationshipRecord* rel) {
  return rel ? rel->assoc_entity : nullptr;
}

// Sets the forward pointer only and leaves the entity's many_to_many alone. Use
// kvoRelSetAssociationHandle where both directions must agree.
void RelSetAssociationHandle(RelationshipRecord* rel, EntityRecord* entity) {
  if (rel) rel->assoc_entity = entity;
}

// For a many-to-many, keeps assoc_entity and the table's many_to_many pointing at each other; a
// null entity detaches the present table. Other kinds get the forward pointer alone, since a link
// to an associative table is not the relationship the table stands for.
void kvoRelSetAssociationHandle(RelationshipRecord* rel, EntityRecord* entity) {
  if (!rel) return;
  if (rel->kind == REL_MANY_TO_MANY) {
    // The old table is released only if it still points back here; it may have been given to
    // another many-to-many in the meantime, and that pointer must survive.
    if (rel->assoc_entity && rel->assoc_entity->many_to_many == rel)
      rel->assoc_entity->many_to_many = nullptr;
    rel->assoc_entity = entity;
    if (entity) entity->many_to_many = rel;
    return;
  }
  rel->assoc_entity = entity;
}

// Returns a mem_alloc array the caller owns, in list order. The window property holds a head
// record that is not itself a relationship of the diagram, so the walk starts at its next. An
// empty diagram and a failed allocation both give null with a count of 0.
RelationshipRecord** kvoGetRelationshipList(HWND window, int32_t* out_count) {
  if (out_count) *out_count = 0;
  auto* root = reinterpret_cast<RelationshipRecord*>(GetWindowProp(window, WP_REL_ROOT));
  int32_t n = 0;
  for (RelationshipRecord* r = root ? root->next : nullptr; r; r = r->next) ++n;
  if (n == 0) return nullptr;
  auto** list = static_cast<RelationshipRecord**>(mem_alloc(0, sizeof(RelationshipRecord*) * n));
  if (!list) return nullptr;
  int32_t i = 0;
  for (RelationshipRecord* r = root->next; r && i < n; r = r->next) list[i++] = r;
  if (out_count) *out_count = n;
  return list;
}

// Counts first itself, so callers with the list's head record must pass its next. The choice of
// kinds is repeated in chosen, used by RelListCreateSorted; change the two together.
int RelListCountFiltered(const RelationshipRecord* first, bool with_subtype_child_links, bool all) {
  int n = 0;
  for (const RelationshipRecord* r = first; r; r = r->next) {
    bool ordinary =
        r->kind == REL_IDENTIFYING || r->kind == REL_NON_IDENTIFYING || r->kind == REL_MANY_TO_MANY;
    if (ordinary || all || (with_subtype_child_links && rel_is_subcat_child(r))) ++n;
  }
  return n;
}

// Moves rel to a new place and shifts the siblings in between by one, so that distinct numbers
// stay distinct. With siblings at 0, 1, 2, 3, moving 3 to 1 turns 1 and 2 into 2 and 3; moving 1
// to 3 turns 2 and 3 into 1 and 2. The number is stored as given, without a range check.
int RelSetSeq(RelationshipRecord* rel, int sequence) {
  if (!rel) return sequence;
  int old = rel->sequence;
  if (sequence != old && rel->child && rel->child->child_rels) {
    for (RelListNode* n = rel->child->child_rels->first; n; n = n->next) {
      RelationshipRecord* other = n->rel;
      if (!other || other == rel) continue;
      // The old value is read once, so a sibling shifted by the first test is not judged again by
      // its new number in the second.
      int s = other->sequence;
      if (sequence < old && s >= sequence && s < old) other->sequence = static_cast<int16_t>(s + 1);
      if (sequence > old && s > old && s <= sequence) other->sequence = static_cast<int16_t>(s - 1);
    }
  }
  rel->sequence = static_cast<int16_t>(sequence);
  return sequence;
}

namespace {

// Whether AttGetMigratingRelId(path) is id. A path whose last component is the id's own
// digits is answered by comparing them; any other form is read as that function reads it.
bool migrates_through(const char* path, int id) {
  if (!path || !*path) return id == -1;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return id == -1;
  const char* tail = dot + 1;
  char digits[16];
  // to_chars writes no terminator, hence the length n and the separate test of tail[n]. For id 12,
  // path "7.12" matches here, while "7.123" fails because tail[2] is '3'. A negative id leaves n
  // at 0 and skips the comparison.
  char* end = id >= 0 ? std::to_chars(digits, digits + sizeof digits, id).ptr : digits;
  size_t n = static_cast<size_t>(end - digits);
  if (n > 0 && std::strncmp(tail, digits, n) == 0 && tail[n] == '\0') return true;
  // Another plain run of digits without a leading zero is another id.
  bool plain = tail[0] >= '1' && tail[0] <= '9';
  size_t length = 0;
  for (; plain && tail[length]; ++length)
    if (tail[length] < '0' || tail[length] > '9') plain = false;
  // Under ten digits the number fits an int and cannot wrap round to id, so "7.13" is refused for
  // id 12 without a call. "7.012", or a run of ten digits or more, still goes to
  // AttGetMigratingRelId.
  if (plain && length < 10) return false;
  return AttGetMigratingRelId(path) == id;
}

// Calls take(a) for each column the relationship migrates into its child, namesakes once.
template <class Take>
void for_each_migrated(const RelationshipRecord* rel, bool physical, Take take) {
  EntityRecord* child = rel ? rel->child : nullptr;
  if (!child) return;
  // View columns are tied to their relationship by view_rel, not by path. This branch ignores the
  // level, does not drop namesakes and leaves the marks untouched.
  if (rel->kind == REL_VIEW) {
    for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next)
      if (a->key_kind == KEY_VIEW_COLUMN && a->view_rel == rel) take(a);
    return;
  }
  // The marks are rewritten on every attribute, taken or not, so even a count changes the child's
  // records. a->next is read after take returns, so take must not unlink or free the attribute.
  for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next) {
    a->mark = 1;  // as the marking walk leaves it
    if (a->name_item) a->name_item->display_mark = 0;
    // The tests read and change nothing; the cheap ones go first, and the namesake walk
    // only runs for a column that would be taken.
    if (migrates_through(a->path, rel->id) && AttIsOfLevel(a, child, physical) &&
        !AttHasEarlierNamesake(child, a))
      take(a);
  }
}

// Whether the entity's distinct physical key columns (those EntCountPKAtts counts) number
// exactly `wanted`; the attributes' marks end as that count's marking walk leaves them.
// The key attributes are gathered once, so that the test of each other attribute compares
// it with them alone, and the count stops once it passes `wanted`.
// entity_physical: the caller knows the entity to be physical (TableIsPhysical), so that
// ColumnIsPhysical need not ask again for each key.
bool key_column_count_is(EntityRecord* entity, int wanted, bool entity_physical = false) {
  constexpr int kKept = 8;
  const AttributeRecord* keys[kKept];
  bool owned_key[kKept];
  int nkeys = 0;
  bool all_kept = true;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    a->mark = 1;
    if (a->name_item) a->name_item->display_mark = 0;
    if (a->key_kind != KEY_PRIMARY) continue;
    // Beyond eight keys the array no longer describes the whole key, so is_key falls back to
    // AttGetIsPK for non-key attributes. The loop goes on all the same, because the remaining
    // attributes still need their marks reset.
    if (nkeys == kKept) {
      all_kept = false;
      continue;
    }
    owned_key[nkeys] = owned_att(a);
    keys[nkeys++] = a;
  }
  auto is_key = [&](const AttributeRecord* a) {
    if (a->key_kind == KEY_PRIMARY) return true;
    if (!all_kept) return AttGetIsPK(a, entity);
    for (int i = 0; i < nkeys; ++i) {
      // An attribute is unified with an owned key only as a copy of the key's own name.
      if (owned_key[i] && a->name_item != keys[i]->name_item) continue;
      if (AttsAreUnified(keys[i], a)) return true;
    }
    return false;
  };
  int count = 0;
  // Goes over all attributes again, not just the gathered keys, since an attribute unified with a
  // key counts as a key column too.
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (!is_key(a) || !ColumnIsPhysical(a, entity_physical ? nullptr : entity) ||
        AttHasEarlierNamesake(entity, a))
      continue;
    // Stopping one past wanted is enough to fail the comparison below: with wanted 2, the third
    // column leaves count at 3.
    if (++count > wanted) break;
  }
  return count == wanted;
}

}  // namespace

// Null means that the allocation failed; a null relationship or one without a child gives an empty
// list. The handles are the attribute records themselves, so the list is valid only as long as
// they are.
HandleList* RelGetMigratedAtts(const RelationshipRecord* rel, bool physical) {
  auto* list = static_cast<HandleList*>(mem_alloc(0, sizeof(HandleList)));
  if (!list) return nullptr;
  HandleListInit(list);
  for_each_migrated(rel, physical, [list](AttributeRecord* a) {
    HandleListAddHandle(list, reinterpret_cast<intptr_t>(a));
  });
  return list;
}

// Uses the same walk as RelGetMigratedAtts, so the number agrees with that list's length, and the
// attributes' marks are reset in the same way.
int RelCountMigratedAtts(const RelationshipRecord* rel, bool physical) {
  int n = 0;
  for_each_migrated(rel, physical, [&n](AttributeRecord*) { ++n; });
  return n;
}

// Entity kinds, relationship kinds and null options share one switch, so their constants must stay
// distinct. Several values share a control, and the way back is not exact: ENT_VIEW gives 450,
// which RelControlToValue reads as ENT_DEPENDENT. An unknown value gives 0.
int RelValueToControl(int value) {
  switch (value) {
    case ENT_INDEPENDENT:
      return 440;
    case ENT_SUBTYPE_COMPLETE:
      return 460;
    case ENT_DEPENDENT:
    case ENT_VIEW:
      return 450;
    case ENT_SUBTYPE_INCOMPLETE:
    case ENT_SUBTYPE_COMPLETE_2:
    case ENT_SUBTYPE_INCOMPLETE_2:
      return 470;
    case REL_IDENTIFYING:
    case REL_SUBTYPE:
    case REL_VIEW:
      return 1701;
    case REL_NON_IDENTIFYING:
      return 1702;
    case REL_MANY_TO_MANY:
      return 4;
    case NULLS_ALLOWED:
      return 1708;
    case NULLS_NOT_ALLOWED:
      return 1709;
    default:
      break;
  }
  // Three runs of four codes map onto controls 705 to 716, with the middle run first: 10005 gives
  // 706, 10000 gives 709 and 10011 gives 716. RelControlToValue holds the inverse and must change
  // with it.
  if (value >= 10004 && value <= 10007) return 705 + (value - 10004);
  if (value >= 10000 && value <= 10003) return 709 + (value - 10000);
  if (value >= 10008 && value <= 10011) return 713 + (value - 10008);
  return 0;
}

int RelControlToValue(HWND dialog, int control) {
  switch (control) {
    case 440:
      return ENT_INDEPENDENT;
    case 450:
      return ENT_DEPENDENT;
    case 460:
      return ENT_SUBTYPE_COMPLETE;
    case 470: {
      // The notation of the level shown: K75 at the physical level, K58 at the logical.
      HWND window = kvo_current_window();
      int slot = GetWindowProp(window, WP_PHYSICAL_LEVEL) ? 75 : 58;
      return (KelvoGetWindowProp(window, slot) & 0xFFFF) == 1 ? ENT_SUBTYPE_COMPLETE_2
                                                              : ENT_SUBTYPE_INCOMPLETE;
    }
    case 4:
      return REL_MANY_TO_MANY;
    case 1701:
      return REL_IDENTIFYING;
    case 1702:
      return REL_NON_IDENTIFYING;
    case 1703:
      return CARD_ZERO_ONE_MORE;
    case 1704:
      return CARD_ONE_MORE;
    case 1705:
      return CARD_ZERO_ONE;
    case 1706: {
      // The number comes from the neighbouring control 1707, at most eight characters and the
      // terminator. Text that does not start with a number gives 0, the same result as an unknown
      // control.
      char text[9] = {};
      GetDlgItemText(dialog, 1707, text, sizeof text);
      return static_cast<int>(std::strtol(text, nullptr, 10));
    }
    case 1708:
      return NULLS_ALLOWED;
    case 1709:
      return NULLS_NOT_ALLOWED;
    default:
      break;
  }
  if (control >= 705 && control <= 708) return 10004 + (control - 705);
  if (control >= 709 && control <= 712) return 10000 + (control - 709);
  if (control >= 713 && control <= 716) return 10008 + (control - 713);
  return 0;
}

int RelCodeTableCount(void) { return 12; }

// Compares the stored ends and does not resolve a subtype symbol to its supertype.
bool RelIsRecursive(const RelationshipRecord* rel) { return rel && rel->parent == rel->child; }

void RelAutoTransform(RelationshipRecord* rel, RelationshipRecord* many_to_many) {
  if (rel && rel->kind == REL_MANY_TO_MANY) RelMToMCreateAssocTable(many_to_many, rel);
}

// Does nothing once rel has an associative table, so repeated calls do not make a second one. When
// the entity cannot be created, it returns before assoc_entity is set and a later call can try
// again.
void RelMToMCreateAssocTable(RelationshipRecord* back, RelationshipRecord* rel) {
  if (!rel || rel->kind != REL_MANY_TO_MANY || rel->assoc_entity) return;
  EntityRecord* parent = RelGetParent(rel);
  EntityRecord* child = rel->child;
  if (!parent || !child) return;
  HWND window = kvo_current_window();

  int limit = ModelDbmsNameLength(ModelCurrentDbms(), 5);
  // One character is kept back for the "_" between the names; without a positive limit, m is -1
  // and nothing is cut.
  long m = limit > 0 ? limit - 1 : -1;
  LONG x = (parent->box.right + child->box.right) / 2;
  LONG y = (parent->box.bottom + child->box.bottom) / 2;
  hstring first = TableGetName(parent);
  hstring second = TableGetName(child);
  long l1 = static_cast<long>(kvostr_len(first)), l2 = static_cast<long>(kvostr_len(second));
  if (m >= 0 && l1 + l2 > m) {
    // The excess is shared evenly. With a limit of 30, m is 29; two names of 20 exceed it by 11, e
    // is 5, and each is cut with 20 - 1 - 5 = 14.
    long e = (l1 + l2 - m) / 2;
    kvostr_cut(first, static_cast<int>(l1 - 1 - e));
    kvostr_cut(second, static_cast<int>(l2 - 1 - e));
  }
  std::string name = std::string(first ? first : "") + "_" + (second ? second : "");
  mem_free(first);
  mem_free(second);

  // The requested position is the midpoint of the two boxes' lower right corners: right edges 100
  // and 300 give x 200. It is cleared straight after EntCreate, before the failure test, so that
  // it cannot affect the next entity created.
  EntSetRequestedPosition(x, y);
  EntityRecord* assoc = EntCreate(window, ENT_DEPENDENT, false, true);
  EntClearRequestedPosition();
  if (!assoc) return;
  // Both links are identifying, and each key is migrated only after its link exists, because
  // auto_key_migrate is given that link. A link that could not be made is skipped and the rest
  // goes on.
  RelationshipRecord* from_parent =
      RelCreateAndDraw(window, nullptr, REL_IDENTIFYING, parent, assoc, false);
  if (from_parent) auto_key_migrate(parent, assoc, REL_IDENTIFYING, from_parent);
  RelationshipRecord* from_child =
      RelCreateAndDraw(window, nullptr, REL_IDENTIFYING, child, assoc, false);
  if (from_child) auto_key_migrate(child, assoc, REL_IDENTIFYING, from_child);

  EntSetDisplayFlag(window, assoc, ENTF_HIDDEN, 1, 1, 0, 0, 0, nullptr);
  TableSetName(assoc, name.c_str());
  TableSetManyToMany(assoc, back);
  rel->assoc_entity = assoc;
  if (from_parent) from_parent->assoc_entity = assoc;
  if (from_child) from_child->assoc_entity = assoc;
  SetWindowProp(window, WP_MODIFIED, 1);
}

RelationshipRecord* RelMToMFromAssocTable(EntityRecord* assoc) {
  if (!assoc || !assoc->child_rels) return nullptr;
  RelListNode* a = assoc->child_rels->first;
  RelListNode* b = a ? a->next : nullptr;
  if (!a || !b || !a->rel || !b->rel) return nullptr;
  EntityRecord* first = kvoGetRelParent(a->rel);
  EntityRecord* second = kvoGetRelParent(b->rel);
  // Both links are tied to the table before the parents are tested, so they stay tied even when no
  // many-to-many comes of it.
  a->rel->assoc_entity = assoc;
  b->rel->assoc_entity = assoc;
  if (!first || !second) return nullptr;
  RelationshipRecord* mm =
      RelCreateAndDraw(kvo_current_window(), nullptr, REL_MANY_TO_MANY, first, second, false);
  if (!mm) return nullptr;
  // Both directions are set by hand, as kvoRelSetAssociationHandle would for a many-to-many.
  mm->assoc_entity = assoc;
  assoc->many_to_many = mm;
  return mm;
}

// Refuses by kind, flags and level first, and compares columns last, since that needs a walk over
// both tables' attributes. For a link below a subtype symbol the table compared is the supertype.
bool RelGeneratesFKConstraint(const RelationshipRecord* rel) {
  if (!rel || rel->kind == REL_MANY_TO_MANY || rel->kind == REL_VIEW) return false;
  if (RelIsSupertypeLink(rel)) return false;
  EntityRecord* parent = RelGetParent(rel);
  EntityRecord* child = rel->child;
  if (!parent || !child) return false;
  // The view manager's display-only option and the DDL generator's test of the child
  // belong to subsystems that are not part of the library yet: the option reads as off and
  // every child is accepted, as for a diagram without stored displays or DDL settings.
  const uint32_t kNoConstraint = ENTF_LOGICAL_ONLY | ENTF_NOT_GENERATED;
  if ((parent->flags & kNoConstraint) || (child->flags & kNoConstraint)) return false;
  // RelIsPhysical, with the parent found above.
  if (rel->flags & (RELF_LOGICAL_ONLY | RELF_NOT_PHYSICAL)) return false;
  if (!TableIsPhysical(child) || !TableIsPhysical(parent)) return false;
  // RelCountMigratedAtts(rel, true) for a physical child: the columns the relationship
  // migrates, namesakes once; an attribute without a path migrates through none.
  int migrated = 0;
  for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next) {
    a->mark = 1;  // as the marking walk leaves it
    if (a->name_item) a->name_item->display_mark = 0;
    if (migrates_through(a->path, rel->id) && ColumnIsPhysical(a, nullptr) &&
        !AttHasEarlierNamesake(child, a))
      ++migrated;
  }
  // The constraint needs the whole key: a parent with two key columns passes with two migrated
  // columns and fails with one. The last argument holds because TableIsPhysical(parent) was tested
  // above.
  return key_column_count_is(parent, migrated, true);
}
