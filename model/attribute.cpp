// Attribute records and attribute lists.
#include "model/attribute.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_read.h"
#include "foundation/memory.h"
#include "foundation/prefetch.h"
#include "model/att_column.h"
#include "model/att_copy_index.h"
#include "model/att_inherit.h"
#include "model/att_name_check.h"
#include "model/att_name_dict.h"
#include "model/att_namesakes.h"
#include "model/att_rekey.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "model/property_sets.h"
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "persist/dict/dict_build.h"
#include "state/current_window.h"

namespace {

// The attributes of the entity's direct children (through subtype symbols to the subtypes
// below them) after those of the entity itself, taken from their indexes, with the line of
// each record that holds its caches asked for ahead: own is set to the count of the
// entity's own. A pass over them reads those caches and, with items set, the name items.
void gather_family_atts(EntityRecord* entity, bool items, std::vector<AttributeRecord*>* atts,
                        size_t* own) {
  atts->clear();
  AttIndexAtts(entity, atts);
  *own = atts->size();
  if (entity->parent_rels)
    for (RelListNode* node = entity->parent_rels->first; node; node = node->next) {
      EntityRecord* child = node->rel ? node->rel->child : nullptr;
      if (!child) continue;
      if (EntTypeIsSubtypeSymbol(child->kind) && child->parent_rels) {
        for (RelListNode* below = child->parent_rels->first; below; below = below->next)
          if (below->rel && below->rel->child) AttIndexAtts(below->rel->child, atts);
      } else {
        AttIndexAtts(child, atts);
      }
    }
  for (size_t i = 0; i < atts->size(); ++i) {
    __builtin_prefetch(&(*atts)[i]->parent_att);
    if (items && i >= *own) __builtin_prefetch(&(*atts)[i]->name_item);
  }
}

// A row of a sort: the attribute under its group, position and place in the list, packed
// into one key whose order is the stable order of (group, position).
struct SortRow {
  uint64_t key;
  AttributeRecord* att;
};

uint64_t sort_key(int group, int position, uint32_t index) {
  return (static_cast<uint64_t>(group != 0) << 63) |
         (static_cast<uint64_t>(static_cast<uint32_t>(position) ^ 0x80000000u) << 31) |
         (index & 0x7fffffffu);
}

// Scratch rows and name slots kept from one sort to the next, so that a sort allocates
// nothing once the longest list has been sorted.
thread_local std::vector<SortRow> t_rows;
struct NumberSlot {
  uint32_t hash;
  uint32_t use;  // the numbering that filled the slot; any other leaves it empty
  int position;
  const char* name;
};
thread_local std::vector<NumberSlot> t_slots;
thread_local uint32_t t_slots_use = 0;

// Orders the rows by key, given the first row that stands before a smaller one. The rows
// are cut into runs, each in order or in reverse order (turned round), merged pairwise:
// after copies are placed the rows are a few runs (keys copied in, each placed in front of
// the one before it, make one reversed run), so that the sort costs about as much as a
// walk. The keys are distinct, so this is the one order of any sort.
void order_rows(std::vector<SortRow>& rows, size_t first) {
  thread_local std::vector<size_t> t_run_ends;
  thread_local std::vector<SortRow> t_merged;
  std::vector<size_t>& ends = t_run_ends;
  ends.clear();
  ends.push_back(first);
  size_t n = rows.size();
  for (size_t start = first; start < n;) {
    size_t end = start + 1;
    if (end < n && rows[end].key < rows[start].key) {
      while (end < n && rows[end].key < rows[end - 1].key) ++end;
      std::reverse(rows.begin() + static_cast<ptrdiff_t>(start),
                   rows.begin() + static_cast<ptrdiff_t>(end));
    } else {
      while (end < n && rows[end].key > rows[end - 1].key) ++end;
    }
    ends.push_back(end);
    start = end;
  }
  std::vector<SortRow>& other = t_merged;
  other.resize(n);
  auto less = [](const SortRow& a, const SortRow& b) { return a.key < b.key; };
  while (ends.size() > 1) {
    size_t begin = 0, kept = 0;
    for (size_t r = 0; r < ends.size(); r += 2) {
      size_t middle = ends[r];
      size_t end = r + 1 < ends.size() ? ends[r + 1] : middle;
      std::merge(rows.begin() + static_cast<ptrdiff_t>(begin),
                 rows.begin() + static_cast<ptrdiff_t>(middle),
                 rows.begin() + static_cast<ptrdiff_t>(middle),
                 rows.begin() + static_cast<ptrdiff_t>(end),
                 other.begin() + static_cast<ptrdiff_t>(begin), less);
      ends[kept++] = end;
      begin = end;
    }
    ends.resize(kept);
    rows.swap(other);
  }
}

// Links the list in the order of the rows, writing only the links that change.
void relink(EntityRecord* entity, const std::vector<SortRow>& rows) {
  AttributeRecord* tail = entity->atts;
  for (const SortRow& row : rows) {
    if (tail->next != row.att) tail->next = row.att;
    tail = row.att;
  }
  if (tail->next) tail->next = nullptr;
  AttIndexListReordered(entity);
}

// Numbers the distinct attributes 0, 1, 2 ... in list order; same-named copies share, as
// AttSetMark on each unmarked attribute in turn numbers them, with each name read once: a
// copy named like an attribute numbered before it (the latest such, as a later AttSetMark
// overwrites an earlier one) takes that number; any other attribute takes the next number
// and, unless it is a view column, lends it to the copies named like it. Each row and its
// number go to take, in list order. atts holds the list in order. An attribute for which
// named is false is known to share its name with none: it takes the next number, and its
// name is not read.
template <class Named, class Take>
void number_rows(const SortRow* atts, size_t count, Named named, Take take) {
  // Names lent so far, by the hashes kept with them; only equal hashes read the texts. A
  // later name equal to one held replaces its number (the latest is the one taken).
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  std::vector<NumberSlot>& slots = t_slots;
  uint32_t use = ++t_slots_use;
  if (slots.size() < size || use == 0) {
    slots.assign(std::max(size, slots.size()), NumberSlot{0, 0, 0, nullptr});
    use = t_slots_use = 1;
  }
  size_t mask = size - 1;
  auto slot_of = [&](uint32_t hash, const char* name) -> NumberSlot* {
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      NumberSlot& s = slots[i];
      if (s.use != use) return &s;
      if (s.hash == hash && (s.name == name || std::strcmp(s.name, name) == 0)) return &s;
    }
  };
  int n = 0;
  for (size_t i = 0; i < count; ++i) {
    AttributeRecord* a = atts[i].att;
    const char* name = named(a) ? AttNameRef(a) : nullptr;
    if (!name) {
      take(a, i, n++);
      continue;
    }
    uint32_t hash = AttNameKept(a) ? a->name_memo_hash : AttNameHashOf(name);
    NumberSlot* slot = slot_of(hash, name);
    if (slot->use == use && !owned_att(a)) {
      take(a, i, slot->position);
      continue;
    }
    take(a, i, n);
    if (a->key_kind != KEY_VIEW_COLUMN) *slot = NumberSlot{hash, use, n, name};
    ++n;
  }
}

// Gives the attributes of the entity their numbers (number_rows) as logical (which 1) or
// physical (which 2) positions and marks each (every mark is cleared first,
// EntClearAttMarks, which here is done attribute by attribute in the same walk: nothing the
// walk reads depends on a mark). Nothing is stored where it is there already, so that the
// lines of records and name items that keep their values are read, never written. Where
// the entity's name index knows which attributes may share a name, only their names are
// read. The caller has told the copy index that positions are written by hand
// (AttIndexPositionsPlaced, in note_numbered).
void renumber(EntityRecord* entity, int which, const SortRow* atts, size_t count,
              bool items_asked = false) {
  int bits = which == 2 ? 2 : 1;
  // The name items, spread over the model, are asked for side by side, unless the caller
  // has asked for them already.
  if (!items_asked)
    for (size_t i = 0; i < count; ++i) PrefetchLine(atts[i].att->name_item);
  auto take = [bits](AttributeRecord* a, size_t, int value) {
    if (a->mark != 1) a->mark = 1;
    if (AttNameDictItem* item = a->name_item)
      if (item->display_mark != 0) item->display_mark = 0;
    auto position = static_cast<int16_t>(value);
    if (bits == 1) {
      if (a->logical_pos != position) a->logical_pos = position;
    } else if (a->key_kind != KEY_VIEW_COLUMN && a->physical_pos != position) {
      a->physical_pos = position;
    }
  };
  auto every = [](const AttributeRecord*) { return true; };
  thread_local std::vector<const AttributeRecord*> t_candidates;
  std::vector<const AttributeRecord*>& candidates = t_candidates;
  candidates.clear();
  if (!EntNamesakeCandidates(entity, &candidates)) {
    number_rows(atts, count, every, take);
    return;
  }
#ifndef NDEBUG
  thread_local std::vector<int> t_given;
  std::vector<int>& given = t_given;
  given.assign(count, 0);
  auto give = [&](AttributeRecord* a, size_t i, int value) {
    given[i] = value;
    take(a, i, value);
  };
#else
  auto& give = take;
#endif
  if (candidates.empty()) {
    // No two share a name: each takes its place in the list.
    for (size_t i = 0; i < count; ++i) give(atts[i].att, i, static_cast<int>(i));
  } else {
    // A bit of the record's address for each candidate, so that most others are told
    // apart without a search.
    auto bit_of = [](const AttributeRecord* a) {
      return (reinterpret_cast<uintptr_t>(a) * 0x9E3779B97F4A7C15ull) >> 58;
    };
    uint64_t bits = 0;
    for (const AttributeRecord* c : candidates) bits |= uint64_t{1} << bit_of(c);
    number_rows(
        atts, count,
        [&](const AttributeRecord* a) {
          return ((bits >> bit_of(a)) & 1) &&
                 std::binary_search(candidates.begin(), candidates.end(), a);
        },
        give);
  }
#ifndef NDEBUG
  // The full numbering as well, read only, with the numbers given compared.
  number_rows(atts, count, every, [&](AttributeRecord*, size_t i, int value) {
    if (given[i] != value) AttNamesakesNoteDifference();
  });
#endif
}

// The entity's attributes in list order, as rows without keys.
std::vector<SortRow>& list_rows(EntityRecord* entity) {
  std::vector<SortRow>& rows = t_rows;
  rows.clear();
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) rows.push_back({0, a});
  return rows;
}

// The end of a sort: rows in list order with their sort keys, of which first_unordered is
// the first that stands before a smaller one (0: none); the list takes their order where
// it changes, and the attributes their numbers (renumber's which).
void order_and_number(EntityRecord* entity, std::vector<SortRow>& rows, size_t first_unordered,
                      int which, bool items_asked = false) {
  if (first_unordered) {
    order_rows(rows, first_unordered);
    relink(entity, rows);
  }
  renumber(entity, which, rows.data(), rows.size(), items_asked);
}

// Asks the processor early for every line a sort or placement reads of the entity's
// attributes: the lines of each record that hold its kind, positions, link and mark, and
// its name item, all taken from the copy index's list order (records and items side by
// side), so that their loads overlap instead of following the list's links one by one.
// It only hints. True when the items were asked for; without an index nothing is asked
// (finding the records would mean following the links).
bool ask_for_list(EntityRecord* entity) {
  uint32_t size = 0;
  const AttListSlot* order = AttIndexListOrder(entity, &size);
  if (!order) return false;
  for (uint32_t i = 0; i < size; ++i) {
    const AttributeRecord* a = order[i].att;
    if (!a) continue;
    PrefetchLine(&a->key_kind);
    PrefetchLine(&a->logical_pos);
    PrefetchLine(order[i].item);
  }
  return true;
}

}  // namespace

bool owned_att_by_owner(const AttributeRecord* att) {
  if (!att || !att->owner || !att->name_item) return true;
  // A copy's path begins with a dot, so it is not blank: its entity and item are not read.
  if (att->path && att->path[0] == '.') return false;
  return att->owner->id == att->name_item->owner_id && text_blank(att->path);
}

bool AttNameEquals(const AttributeRecord* att, const char* name) {
  return att && name && text_equal(AttNameRef(att), name);
}

bool AttIsSameNamed(const AttributeRecord* att, const char* name) {
  return !owned_att(att) && AttNameEquals(att, name);
}

bool AttsAreUnified(const AttributeRecord* a, const AttributeRecord* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  if (a->key_kind == KEY_VIEW_COLUMN || b->key_kind == KEY_VIEW_COLUMN) return false;
  bool a_owned = owned_att(a), b_owned = owned_att(b);
  if (!a_owned && !b_owned) return AttNamesEqual(a, b);
  if (a_owned == b_owned) return false;
  const AttributeRecord* owned = a_owned ? a : b;
  const AttributeRecord* copy = a_owned ? b : a;
  return copy->name_item == owned->name_item && AttIsFromRecursiveRel(copy, nullptr) &&
         AttNamesEqual(copy, owned);
}

namespace {
bool g_without_default_null = false;

// An attribute made by AttCreate and its display parameters, in one block: one allocation
// instead of two, and the parameters beside the record that draws and saves them. The
// block goes with the record in AttDelete.
struct AttBlock {
  AttributeRecord att;
  TextParams display;
};
// Every copy a migration makes is one such block: 208 bytes lie in one step of the pool's
// classes (with the block's 8-byte header, 224 bytes of fresh memory), which holds up to
// 216; more take a step of 240.
static_assert(sizeof(AttBlock) <= 216, "an attribute block outgrows its pool step");

TextParams* block_display(AttributeRecord* att) {
  return &reinterpret_cast<AttBlock*>(att)->display;
}

// Whether AttCreate gives a new record of the entity its default null option: outside a view
// and the building of a dictionary image, unless told not to.
bool gives_default_null(const EntityRecord* entity) {
  return !DictIsBuilding() && entity->kind != ENT_VIEW && !g_without_default_null;
}
}  // namespace

bool AttCreateWithoutDefaultNull(bool on) {
  bool kept = g_without_default_null;
  g_without_default_null = on;
  return kept;
}

AttributeRecord* AttCreate(EntityRecord* entity, int16_t key_kind, AttNameDictItem* item,
                           AttributeRecord* after, const char* name, ColDom* domain) {
  return AttCreateShownAs(entity, key_kind, item, after, name, domain, 0);
}

AttributeRecord* AttCreateShownAs(EntityRecord* entity, int16_t key_kind, AttNameDictItem* item,
                                  AttributeRecord* after, const char* name, ColDom* domain,
                                  int display_kind, NullOptionOfNew* null_option) {
  if (!entity) return nullptr;
  auto* block = static_cast<AttBlock*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(AttBlock)));
  if (!block) return nullptr;
  AttributeRecord* att = &block->att;
  AttListsChanged();
  entity->change |= ENTC_ATTS;
  if (key_kind == KEY_PRIMARY) entity->change |= ENTC_KEYS;
  att->owner = entity;
  if (domain) {
    if (ColDom* local = AttGetOrCreateLocalColDom(att, entity)) {
      ColDomLinkParent(local, domain);
    }
  }
  att->key_kind = key_kind;
  att->path = kvostr_empty();
  if (gives_default_null(entity))
    AttSetDefaultNullOptionOfNew(att, entity, false, null_option);
  else if (!DictIsBuilding() && entity->kind != ENT_VIEW)
    TableGetColDoms(entity);  // the table the default's set would have gone to
  att->name_item = item;
  if (item && entity->id == item->owner_id) ++item->use_count;
  if (name) {
    if (ColDom* local = AttGetOrCreateLocalColDom(att, entity))
      ColDomSetStringValue(local, CDT_ATT_NAME, name, true, true);
  }
  att->key_groups = nullptr;
  TextParamsNoteChange();  // a record made, as TextParamsNew counts it
  if (!display_kind) display_kind = owned_att(att) ? 14 : 15;
  TextParamsInitForKind(&block->display, display_kind);
  att->display = &block->display;
  att->logical_pos = -1;
  att->physical_pos = -1;
  if (!after) after = entity->atts;
  if (after) {
    att->next = after->next;
    after->next = att;
    AttIndexLinked(entity, att);
  }
  return att;
}

AttributeRecord* AttInsertByName(EntityRecord* entity, const char* name, int16_t key_kind,
                                 int position, ColDom* domain, bool validate) {
  if (!entity || !name) return nullptr;
  bool view_column = key_kind == KEY_VIEW_COLUMN;
  // The name is copied only where the check may rewrite it (and cut the key-group text
  // from it); otherwise the caller's text is what the records take copies of.
  hstring checked = nullptr;
  const char* text = name;
  char* membership = nullptr;
  AttributeRecord* att = nullptr;
  if (!view_column && validate) {
    checked = kvostr_dup(name);
    text = checked;
    if (!AttValidateName(checked, &membership, kvo_current_window())) {
      mem_free(checked);
      return nullptr;
    }
    att = EntHasNamedAtt(entity, text, nullptr, true, ModelCurrentDbms(), false);
  }
  if (att && (att->flags & ATTF_PLACED)) {
    mem_free(checked);
    return nullptr;
  }
  // A record made here with its default null option holds it already under the same key
  // kind: it is not set again.
  bool defaulted_on_create = gives_default_null(entity);
  bool created = false;
  int16_t kind_before = att ? att->key_kind : key_kind;
  // A record changed in place, or a key the entity's children do not hold yet.
  if (att || (key_kind == KEY_PRIMARY && entity->parent_rels && entity->parent_rels->first))
    ModelCopiesLag(kvo_current_window());
  if (!att) {
    AttNameDictItem* item = AttNameDictItemNew(entity->id, text, key_kind);
    att = AttCreate(entity, key_kind, item, entity->atts, text, domain);
    if (!att) {
      if (item) AttNameDictRelease(entity->id, item);
      mem_free(checked);
      return nullptr;
    }
    if (view_column) att->view_col_type = 2;
    created = true;
  }
  att->flags |= ATTF_PLACED;
  AttSetMark(att, 1, position, 1);
  if (att->name_item) att->name_item->mark = 0;

  if (!view_column) {
    KeyGroupsAddAttFromText(entity, att, membership);
    bool foreign = att->name_item && att->name_item->owner_id != entity->id;
    if (foreign && key_kind != att->key_kind) {
      RelationshipRecord* via = nullptr;
      AttGetFKParentAttAndRel(att, &via);
      if (via && via->kind == REL_NON_IDENTIFYING) {
        if (key_kind == KEY_NON_KEY)
          AttDemote(entity, att);
        else if (key_kind == KEY_PRIMARY)
          AttPromoteInPlace(entity, att);
      }
    } else {
      att->key_kind = key_kind;
    }
    if (created && !(defaulted_on_create && att->key_kind == key_kind)) {
      AttSetDefaultNullOption(att, att, entity, key_kind == KEY_PRIMARY);
    } else if (created) {
#ifndef NDEBUG
      // The default set again, as it would be without the shortcut: it must change nothing.
      ColDom* set = AttGetColDom(att);
      int before[2] = {ColDomGetNullOptionForDBMS(set, 170), ColDomGetNullOptionForDBMS(set, 178)};
      AttSetDefaultNullOption(att, att, entity, key_kind == KEY_PRIMARY);
      set = AttGetColDom(att);
      if (before[0] != ColDomGetNullOptionForDBMS(set, 170) ||
          before[1] != ColDomGetNullOptionForDBMS(set, 178))
        AttCopyPropsNoteDifference();
#endif
    } else if (att->key_kind == KEY_PRIMARY && key_kind != kind_before) {
      AttSetDefaultNullOption(att, att, entity, true);
    }
  }
  mem_free(checked);
  return att;
}

bool EntCreateAttList(EntityRecord* entity, bool full) {
  if (!entity) return false;
  auto* header =
      static_cast<AttributeRecord*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(AttributeRecord)));
  if (!header) return false;
  header->display = TextParamsNew(14);
  entity->atts = header;
  if (!header->display) return false;
  if (full) {
    entity->name_text = TextParamsNew(1);
    entity->label_defaults = TextParamsNew(10);
    entity->second_label_defaults = TextParamsNew(11);
    entity->def_text = TextParamsNew(12);
    if (!entity->name_text || !entity->label_defaults || !entity->second_label_defaults ||
        !entity->def_text)
      return false;
  }
  return true;
}

void EntFreeAttList(EntityRecord* entity) {
  if (!entity || !entity->atts) return;
  TextParamsFree(entity->atts->display);
  mem_free(entity->atts);
  entity->atts = nullptr;
}

AttributeRecord* EntFirstAtt(const EntityRecord* entity) {
  return entity && entity->atts ? entity->atts->next : nullptr;
}

bool EntHasAtts(const EntityRecord* entity) { return EntFirstAtt(entity) != nullptr; }

AttributeRecord* EntGetNthAtt(const EntityRecord* entity, int n) {
  if (n < 0) return nullptr;
  AttributeRecord* a = EntFirstAtt(entity);
  while (a && n-- > 0) a = a->next;
  return a;
}

AttributeRecord* EntGetNthDistinctAtt(EntityRecord* entity, int n) {
  if (n < 0) return nullptr;
  EntClearAttMarks(entity);
  int count = 0;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a->mark) continue;
    if (count++ == n) return a;
    AttSetMark(a, 1, -1, 0);
  }
  return nullptr;
}

bool EntHasKeyAtts(const EntityRecord* entity, int16_t key_kind, bool owned, bool migrated,
                   bool physical_only) {
  if (!owned && !migrated) return false;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a->key_kind != key_kind) continue;
    if (physical_only && !ColumnIsPhysical(a, entity)) continue;
    if (owned && (owned_att(a) || AttIsKeyFromNonIdentRel(a))) return true;
    if (migrated && !owned_att(a)) return true;
  }
  return false;
}

bool EntHasChildRelOfKind(const EntityRecord* entity, int32_t kind) {
  if (!entity || !entity->child_rels) return false;
  for (RelListNode* node = entity->child_rels->first; node; node = node->next)
    if (node->rel && node->rel->kind == kind) return true;
  return false;
}

AttributeRecord* EntHasNamedAtt(const EntityRecord* entity, const char* name,
                                const AttributeRecord* except, bool logical, int dbms,
                                bool level_filter) {
  if (!name) return nullptr;
  uint32_t hash = logical ? AttNameHashOf(name) : 0;
  auto* target = const_cast<EntityRecord*>(entity);
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (level_filter && !(logical ? AttributeIsLogical(a, target) : ColumnIsPhysical(a, target)))
      continue;
    if (except && AttsAreUnified(a, except)) continue;
    if (logical) {
      if (AttNameIs(a, name, hash)) return a;
    } else {
      hstring column = kvoAttGetFieldName(a, dbms, target);
      bool match = text_equal_nocase(column, name);
      mem_free(column);
      if (match) return a;
    }
  }
  return nullptr;
}

AttributeRecord* EntFindAttNamedLike(const AttributeRecord* att, const EntityRecord* entity,
                                     bool skip_same_item) {
  if (!att) return nullptr;
  const char* name = AttNameRef(att);
  if (!name) return nullptr;
  uint32_t hash = AttNameKept(att) ? att->name_memo_hash : AttNameHashOf(name);
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (skip_same_item && a->name_item == att->name_item) continue;
    if (AttNameIs(a, name, hash)) return a;
  }
  return nullptr;
}

AttributeRecord* EntAttPrev(const EntityRecord* entity, const AttributeRecord* att) {
  if (!entity || !att) return nullptr;
  for (AttributeRecord* a = entity->atts; a; a = a->next)
    if (a->next == att) return a;
  return nullptr;
}

bool EntUnlinkAtt(EntityRecord* entity, AttributeRecord* att) {
  AttributeRecord* prev = EntAttPrev(entity, att);
  if (!prev) return false;
  prev->next = att->next;
  att->next = nullptr;
  AttIndexUnlinked(entity, att);
  ModelCopiesLag(kvo_current_window());
  return true;
}

void EntClearAttMarks(EntityRecord* entity) {
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    a->mark = 0;
    if (a->name_item) a->name_item->display_mark = 0;
  }
}

void AttSetMark(AttributeRecord* att, uint16_t mark, int position, int which) {
  if (!att) return;
  auto apply = [&](AttributeRecord* a) {
    a->mark = mark;
    if (position >= 0) AttSetPosition(a, which == 2 ? 2 : 1, position);
  };
  apply(att);
  if (att->key_kind == KEY_VIEW_COLUMN) return;
  // Only attributes of other owners can be namesakes: the name is read once one is met.
  const char* name = nullptr;
  uint32_t hash = 0;
  bool named = false;
  for (AttributeRecord* a = att->next; a; a = a->next) {
    if (owned_att(a)) continue;
    if (!named) {
      name = AttNameRef(att), named = true;
      if (!name) return;
      hash = AttNameKept(att) ? att->name_memo_hash : AttNameHashOf(name);
    }
    if (AttNameIs(a, name, hash)) apply(a);
  }
}

bool AttHasEarlierNamesake(const EntityRecord* entity, const AttributeRecord* att) {
  if (!att || owned_att(att)) return false;
  const char* name = nullptr;
  uint32_t hash = 0;
  bool named = false;
  for (const AttributeRecord* b = EntFirstAtt(entity); b && b != att; b = b->next) {
    if (b->key_kind == KEY_VIEW_COLUMN) continue;
    if (!named) {
      name = AttNameRef(att), named = true;
      hash = AttNameKept(att) ? att->name_memo_hash : AttNameHashOf(name);
    }
    if (!name) return false;
    if (AttNameIs(b, name, hash)) return true;
  }
  return false;
}

int AttGetPosition(const AttributeRecord* att, int which) {
  if (!att) return -1;
  if (which == 2 && att->key_kind != KEY_VIEW_COLUMN) return att->physical_pos;
  return att->logical_pos;
}

void AttSetPosition(AttributeRecord* att, int which_bits, int value) {
  if (!att) return;
  if (which_bits & 1) AttIndexSetPosition(att, static_cast<int16_t>(value));
  if ((which_bits & 2) && att->key_kind != KEY_VIEW_COLUMN)
    att->physical_pos = static_cast<int16_t>(value);
}

namespace {
// What every numbering of an entity's attributes tells the caches beside the lists.
void note_numbered(EntityRecord* entity) {
  AttListsChanged();
  AttIndexPositionsPlaced(entity);
}
}  // namespace

void EntSortAttributes(EntityRecord* entity, int mode, bool fill_physical) {
  if (!entity || !entity->atts) return;
  note_numbered(entity);
  if (entity->kind == ENT_VIEW) mode = 1;
  bool items_asked = ask_for_list(entity);
  if (mode == 2 && fill_physical) {
    std::vector<SortRow>& rows = list_rows(entity);
    renumber(entity, 1, rows.data(), rows.size(), items_asked);
  }
  std::vector<SortRow>& rows = t_rows;
  rows.clear();
  // The rows in list order, and the first that stands before a smaller one.
  size_t first_unordered = 0;
  uint64_t previous = 0;
  auto add = [&](uint64_t key, AttributeRecord* a) {
    if (key < previous && !first_unordered) first_unordered = rows.size();
    previous = key;
    rows.push_back({key, a});
  };
  uint32_t index = 0;
  if (mode == 2) {
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next, ++index) {
      if (a->physical_pos == -1) a->physical_pos = a->logical_pos;
      add(sort_key(0, a->physical_pos, index), a);
    }
  } else {
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next, ++index) {
      int position = a->logical_pos == -1 ? static_cast<int>(index) : a->logical_pos;
      add(sort_key(a->key_kind == KEY_PRIMARY ? 0 : 1, position, index), a);
    }
  }
  if (rows.empty()) return;
  order_and_number(entity, rows, first_unordered, mode == 2 ? 2 : 1, items_asked);
}

bool EntNumberPhysicalAsLogical(EntityRecord* entity) {
  if (!entity || !entity->atts || entity->kind == ENT_VIEW) return false;
  int index = 0;
  bool keys = true;
  EarlierNames earlier;
  for (AttributeRecord* att = EntFirstAtt(entity); att; att = att->next, ++index) {
    if (att->key_kind == KEY_VIEW_COLUMN || att->logical_pos != index) return false;
    if (att->physical_pos != -1 && att->physical_pos != index) return false;
    if (att->key_kind == KEY_PRIMARY && !keys) return false;
    if (att->key_kind != KEY_PRIMARY) keys = false;
    // A namesake of an attribute before it would share that one's number.
    if (earlier.has_earlier(entity, att)) return false;
  }
  // The sorts would keep the list and every logical number.
  note_numbered(entity);
  EntClearAttMarks(entity);
  for (AttributeRecord* att = EntFirstAtt(entity); att; att = att->next) {
    att->mark = 1;
    att->physical_pos = att->logical_pos;
  }
  return true;
}

namespace {
// The entry a row holds while the placement reads the list: the position and whether the
// attribute is a key.
uint64_t entry_of(int16_t position, bool key) {
  return uint64_t{key} << 16 | static_cast<uint16_t>(position);
}
int16_t entry_position(uint64_t entry) {
  return static_cast<int16_t>(static_cast<uint16_t>(entry));
}
bool entry_key(uint64_t entry) { return (entry >> 16) & 1; }

}  // namespace

void EntPlaceUnpositioned(EntityRecord* entity) {
  if (!entity) return;
  AttIndexPositionsPlaced(entity);
  if (!entity->atts) return;
  // One walk of the list reads each attribute's position and kind into its row; the
  // positions the placement gives and the order of the sort are worked out on the rows,
  // and each record is written once, by the numbering, only where its number changes.
  // The records and the name items the numbering reads are asked for side by side, ahead
  // of the walk, from the copy index's list order; the walk itself follows the list.
  bool items_asked = ask_for_list(entity);
  std::vector<SortRow>& rows = t_rows;
  rows.clear();
  int unplaced_keys = 0;
  bool unplaced = false;
  // The highest position of a placed non-key as read (-1: none).
  int highest_placed_non_key = -1;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    bool key = a->key_kind == KEY_PRIMARY;
    int16_t position = a->logical_pos;
    if (position == -1) {
      unplaced = true;
      if (key) ++unplaced_keys;
    } else if (!key && position > highest_placed_non_key) {
      highest_placed_non_key = position;
    }
    rows.push_back({entry_of(position, key), a});
  }
  note_numbered(entity);
  if (rows.empty()) return;
  // The placed attributes move up past the unplaced keys, which take the first places in
  // list order; the other unplaced attributes follow the highest placed non-key. A position
  // moved is kept in 16 bits: only where that wraps is the highest one found again from the
  // moved positions (otherwise it is the highest read, moved).
  int highest_non_key = -1;
  if (unplaced) {
    if (highest_placed_non_key + unplaced_keys <= INT16_MAX) {
      if (highest_placed_non_key >= 0) highest_non_key = highest_placed_non_key + unplaced_keys;
    } else {
      for (const SortRow& row : rows) {
        int16_t position = entry_position(row.key);
        if (position >= 0 && !entry_key(row.key))
          highest_non_key =
              std::max<int>(highest_non_key, static_cast<int16_t>(position + unplaced_keys));
      }
    }
  }
  // The rows under the keys of the logical sort, and the first that stands before a
  // smaller one.
  int next_key = 0;
  size_t first_unordered = 0;
  uint64_t previous = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    int position = entry_position(rows[i].key);
    bool key = entry_key(rows[i].key);
    if (position == -1)
      position = key ? next_key++ : ++highest_non_key;
    else if (position >= 0)
      position = static_cast<int16_t>(position + unplaced_keys);
    uint64_t sorted =
        sort_key(key ? 0 : 1, static_cast<int16_t>(position), static_cast<uint32_t>(i));
    if (sorted < previous && !first_unordered) first_unordered = i;
    previous = sorted;
    rows[i].key = sorted;
  }
  order_and_number(entity, rows, first_unordered, 1, items_asked);
}

void EntResortChanged(EntityRecord* entity) {
  // The walk from entity over its descendants, through the index of the waiting ones.
  ModelResortBelow(kvo_current_window(), entity);
}

ColDom* AttGetColDom(const AttributeRecord* att) { return att ? att->property_set : nullptr; }

ColDom* AttGetOwnColDom(const AttributeRecord* att) {
  ColDom* set = AttGetColDom(att);
  return set && set->kind == COLDOM_LOCAL ? set : nullptr;
}

ColDom* AttGetDomainColDom(const AttributeRecord* att, bool) {
  if (ColDom* local = AttGetOwnColDom(att)) return local->parent;
  return AttGetColDom(att);
}

void AttSetDomainColDom(AttributeRecord* att, ColDom* domain) {
  if (!att) return;
  if (ColDom* local = AttGetOwnColDom(att)) {
    ColDomLinkParent(local, domain);
  } else if (att->property_set != domain) {
    const ColDom* previous = att->property_set;
    att->property_set = domain;
    AttNamesakesSetReplaced(att, previous);
  }
}

ColDom* AttGetOrCreateLocalColDom(AttributeRecord* att, EntityRecord* entity) {
  if (!att || !entity) return nullptr;
  if (ColDom* local = AttGetOwnColDom(att)) return local;
  ColDom* local = ColDomNewOverride(TableGetColDoms(entity));
  if (!local) return nullptr;
  ColDomLinkParent(local, att->property_set);
  local->owner = att;
  ModelIndexSetOfEntity(entity, local);  // the set is in entity's table
  att->property_set = local;
  AttNamesakesSetReplaced(att, local->parent);
  return local;
}

const char* AttNameRead(const AttributeRecord* att) {
  const ColDom* set = att ? att->property_set : nullptr;
  if (!set) return nullptr;
  intptr_t value = 0;
  if (!coldom_index::value_row(set->values, CDT_ATT_NAME, &value))
    return ColDomTextRefAbove(set, CDT_ATT_NAME);
  if (set->kind == COLDOM_TEMPLATE) return nullptr;
  // Only a name the set holds itself is kept: one inherited would change with the sets above.
  // A change of a column's own override is told to its owner alone: another attribute
  // having the set does not keep its name.
  if (set->kind == COLDOM_LOCAL && set->owner != att) return reinterpret_cast<const char*>(value);
  auto* kept = const_cast<AttributeRecord*>(att);
  kept->name_memo = reinterpret_cast<const char*>(value);
  kept->name_memo_set = set;
  kept->name_memo_hash = AttNameHashOf(kept->name_memo);
  kept->name_same_text = nullptr;
  kept->name_memo_stamp = ColDomNameStamp();
  return kept->name_memo;
}

std::string AttNameMemoCheck(HWND window) {
  std::string problems;
  // The kept texts, each with the records keeping it, for the texts remembered as equal.
  std::unordered_multimap<const char*, const AttributeRecord*> keepers;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (AttNameKept(a)) keepers.emplace(a->name_memo, a);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      if (!AttNameKept(a)) continue;
      std::string at = "attribute of entity " + std::to_string(e->id);
      const ColDom* set = a->property_set;
      const char* fresh = ColDomTextRef(set, CDT_ATT_NAME);
      if (a->name_memo != fresh || a->name_memo_hash != AttNameHashOf(fresh))
        problems += at + ": kept name out of step\n";
      // A change of a column's own override is told to its owner only.
      if (set->kind == COLDOM_LOCAL && set->owner != a)
        problems += at + ": keeps the name of an override it does not own\n";
      if (!a->name_same_text) continue;
      // A text remembered as equal is trusted while a record keeps it since before it was
      // remembered (AttNamesEqual); that record's name is then the same.
      auto [from, to] = keepers.equal_range(a->name_same_text);
      for (auto k = from; k != to; ++k)
        if (k->second->name_memo_stamp < a->name_memo_stamp && fresh &&
            std::strcmp(k->second->name_memo, fresh) != 0)
          problems += at + ": equal name out of step\n";
    }
  return problems;
}

namespace {
hstring get_string(const AttributeRecord* att, int32_t type, int* must_free) {
  if (must_free) *must_free = 1;
  return ColDomGetStringValue(AttGetColDom(att), type);
}
}  // namespace

hstring AttGetName(const AttributeRecord* att, int* must_free) {
  return get_string(att, CDT_ATT_NAME, must_free);
}
hstring AttGetDef(const AttributeRecord* att, int* must_free) {
  return get_string(att, CDT_DEFINITION, must_free);
}
hstring AttGetNote(const AttributeRecord* att, int* must_free) {
  return get_string(att, CDT_NOTE, must_free);
}
hstring AttGetRoleName(const AttributeRecord* att, int* must_free) {
  return AttGetName(att, must_free);
}

void AttSetName(AttributeRecord* att, const char* name) {
  if (!att) return;
  AttListsChanged();
  if (!name && !owned_att(att) && AttGetFKParentAttAndRel(att, nullptr)) {
    AttResetInheritedName(att);
    return;
  }
  ColDom* local = AttGetOrCreateLocalColDom(att, att->owner);
  if (name == AttNameRef(att)) return;  // storing its own name must not free it first
  // The name it holds already stays, and what was read of it with it.
  if (ColDomHoldsText(local, CDT_ATT_NAME, name)) return;
  ColDomSetStringValue(local, CDT_ATT_NAME, name, true, false);
}

void AttSetDef(AttributeRecord* att, const char* text) {
  if (att)
    ColDomSetStringValue(AttGetOrCreateLocalColDom(att, att->owner), CDT_DEFINITION, text, true,
                         true);
}

void AttSetNote(AttributeRecord* att, const char* text) {
  if (att)
    ColDomSetStringValue(AttGetOrCreateLocalColDom(att, att->owner), CDT_NOTE, text, true, true);
}

void AttSetLogicalOnly(AttributeRecord* att, bool on) {
  if (att) ColDomSetBool(AttGetOrCreateLocalColDom(att, att->owner), CDT_LOGICAL_ONLY, on);
}

bool AttGetLogicalOnly(const AttributeRecord* att) {
  return ColDomGetBool(AttGetColDom(att), CDT_LOGICAL_ONLY, false);
}

int32_t AttGetColId(const AttributeRecord* att) { return att ? att->column_id : 0; }
void AttSetColId(AttributeRecord* att, int32_t id) {
  if (att) att->column_id = id;
}

const char* AttGetLastDBColName(const AttributeRecord* att) {
  return att ? att->last_db_col_name : nullptr;
}

void AttSetLastDBColName(AttributeRecord* att, hstring name) {
  if (att)
    kvostr_set_new_string(&att->last_db_col_name, name);
  else
    mem_free(name);
}

AttributeRecord* AttSetFlag(AttributeRecord* att, uint16_t bits, bool on) {
  if (!att) return nullptr;
  att->flags =
      on ? static_cast<uint16_t>(att->flags | bits) : static_cast<uint16_t>(att->flags & ~bits);
  return att;
}

uint16_t SetShowDatatype(uint16_t* word, bool on) {
  if (!word) return 0;
  *word = on ? static_cast<uint16_t>(*word | 1) : static_cast<uint16_t>(*word & ~1);
  return *word;
}

uint16_t SetShowUDD(uint16_t* word, bool on) {
  if (!word) return 0;
  *word = on ? static_cast<uint16_t>(*word | 2) : static_cast<uint16_t>(*word & ~2);
  return *word;
}

bool GetShowDatatype(uint16_t word) { return word & 1; }
bool GetShowUDD(uint16_t word) { return word & 2; }

void AttSetParentAtt(AttributeRecord* copy, AttributeRecord* parent) {
  if (!copy || copy->parent_att == parent) return;
  if (AttributeRecord* old = copy->parent_att; old && old->heirs > 0) --old->heirs;
  copy->parent_att = parent;
  if (parent) ++parent->heirs;
}

std::string AttHeirsCheck(HWND window) {
  std::unordered_map<const AttributeRecord*, int32_t> heirs;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->parent_att) ++heirs[a->parent_att];
  std::string problems;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      auto it = heirs.find(a);
      if (it != heirs.end() && a->heirs < it->second)
        problems += "attribute of entity " + std::to_string(e->id) + ": heir count " +
                    std::to_string(a->heirs) + " below the " + std::to_string(it->second) +
                    " copies naming it\n";
    }
  return problems;
}

namespace {

// The records still naming att as their parent forget it. Its heirs are copies in its own
// entity and the entity's direct children (through subtype symbols to the subtypes below
// them), taken from their indexes and asked for together; a mark-2 pass (second_mark) also
// takes both caches from every copy of the item below. Should the count promise heirs
// beyond those, the model is walked for them, so that no record keeps a freed parent.
void forget_as_parent(EntityRecord* entity, AttributeRecord* att, bool second_mark) {
  AttNameDictItem* item = att->name_item;
  static std::vector<AttributeRecord*> family;
  size_t own = 0;
  gather_family_atts(entity, second_mark, &family, &own);
  for (size_t i = 0; i < family.size() && (second_mark || att->heirs > 0); ++i) {
    AttributeRecord* a = family[i];
    if (a == att) continue;
    if (second_mark && i >= own && a->name_item == item) {
      AttSetParentAtt(a, nullptr);
      a->migrating_rel = nullptr;
    }
    if (a->parent_att == att) AttSetParentAtt(a, nullptr);
  }
  if (att->heirs <= 0) return;
  for (EntityRecord* e = DiagramFirstEntity(kvo_current_window()); e && att->heirs > 0; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->parent_att == att && a != att) AttSetParentAtt(a, nullptr);
  att->heirs = 0;
}

}  // namespace

void AttDelete(EntityRecord* entity, AttributeRecord* att) {
  if (!att) return;
  if (!entity) entity = att->owner;
  AttIndexUnlinked(entity, att);
  // A teardown leaves no copy to lag: the emptied model's indexes are rebuilt at its end.
  if (!ModelTeardownActive()) ModelCopiesLag(kvo_current_window());
  AttDeleteUnlinked(entity, att);
}

void AttFetchBlock(const AttributeRecord* att) {
  if (att)
    PrefetchBytes(reinterpret_cast<const char*>(att) - sizeof(void*),
                  sizeof(void*) + sizeof(AttBlock));
}

void AttFetchForDeletion(EntityRecord* entity, AttributeRecord* const* atts, size_t n) {
  if (!entity || !atts) return;
  // What the entity record holds for the deletions, away from its list header.
  PrefetchLine(&entity->property_sets);
  PrefetchLine(&entity->index_member_table);
  PrefetchLine(&entity->change);
  ColDoms* table = TableGetColDomsIfAny(entity);
  // A few dozen at a time, so that what is asked for is still at hand when it is read.
  constexpr size_t kAtOnce = 32;
  const ColDom* sets[kAtOnce];
  for (size_t from = 0; from < n; from += kAtOnce) {
    AttributeRecord* const* some = atts + from;
    const size_t count = std::min(n - from, kAtOnce);
    for (size_t k = 0; k < count; ++k) AttFetchBlock(some[k]);
    // Each set is read (whether it is the record's own) from the step after its line was
    // asked for, and so are its path and name item, which the deletion frees and releases.
    for (size_t k = 0; k < count; ++k) {
      sets[k] = some[k]->property_set;
      PrefetchLine(some[k]->path);
      PrefetchLine(some[k]->name_item);
    }
    for (int step = 0; step < 3; ++step) {
      // Only a set the record owns leaves the table with it.
      for (size_t k = 0; k < count && step == 1; ++k)
        if (sets[k] && (sets[k]->kind != COLDOM_LOCAL || sets[k]->owner != some[k]))
          sets[k] = nullptr;
      AttIndexFetchUnlink(entity, some, count, step);
      AttNamesakesFetchUnlink(entity, some, count, step);
      ColDomsFetchRemove(table, sets, count, step);
    }
  }
}

void AttDeleteUnlinked(EntityRecord* entity, AttributeRecord* att) {
  if (!att) return;
  if (!entity) entity = att->owner;
  if (entity) entity->change |= ENTC_ATTS | ENTC_KEYS;
  if (att->owner != entity) AttIndexUnlinked(att->owner, att);
  ViewColsDeleteForSource(entity, att);
  AttNameDictItem* item = att->name_item;
  bool second_mark = item && item->mark == 2;
  // The copies below lose their caches of this record (and, for a mark-2 pass, every copy
  // of its item loses both caches), so that nothing keeps a pointer to the freed record;
  // a record that no copy names is not looked for. A teardown frees every record together:
  // none is left to read these caches, nor the counts of the parents.
  if (!ModelTeardownActive() && entity) {
    AttSetParentAtt(att, nullptr);
    if (second_mark || att->heirs > 0) forget_as_parent(entity, att, second_mark);
  }
  if (ColDom* local = AttGetOwnColDom(att)) {
    // The override belongs to this attribute alone: out of its entity's table, or freed
    // directly when it is in none.
    if (local->owner == att && !ColDomsRemove(TableGetColDomsIfAny(entity), local) &&
        !ColDomsRemove(TableGetColDomsIfAny(att->owner), local))
      ColDomFree(local);
  }
  att->property_set = nullptr;
  KeyGroupsDeleteAttLinks(entity, att->key_groups);
  att->key_groups = nullptr;
  if (item) AttNameDictRelease(entity ? entity->id : -1, item);
  att->name_item = nullptr;
  mem_free(att->last_db_col_name);
  mem_free(att->path);
  if (att->display == block_display(att)) {
    TextParamsNoteChange();
    mem_free(att->display->string);
  } else {
    TextParamsFree(att->display);
  }
  NoteLinksDeleteForObject(att);
  IndexMembersDeleteForColumn(entity, att);
  mem_free(att);
}
