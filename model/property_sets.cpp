// The model's narrow forms of the property-set interface.
#include "model/property_sets.h"

#include <algorithm>
#include <cstring>

#include "domains/coldom_read.h"
#include "domains/coldom_types.h"
#include "foundation/memory.h"
#include "foundation/prefetch.h"
#include "foundation/string_lib.h"
#include "kelvo/domains.h"
#include "kelvo/reset.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "state/current_window.h"

namespace {

// The readers below change nothing; the domains interface takes sets as they are kept.
ColDom* mut(const ColDom* set) { return const_cast<ColDom*>(set); }

}  // namespace

ColDom* ColDomNew(ColDoms* table, int32_t kind, ColDom* parent) {
  return ColDomNew(table, nullptr, nullptr, 0, kind, 0, parent);
}

namespace {

// Removals that the knowledge of heirs let pass without a look for sets inheriting from the
// set removed, where the look done anyway (debug builds) found one.
uint64_t g_heirs_missed = 0;

// Where the last removal found its set. Deleting a row leaves a hole and moves no other
// slot, and an entity's attributes go one after another, so that the next removal from the
// same table usually finds its set right after; a table whose rows moved meanwhile is still
// looked through whole, from there round to it.
struct SlotCursor {
  const ColDoms* table = nullptr;
  int32_t at = 0;  // slot ordinal over the table's blocks
} g_cursor;

void reset_removals() {
  g_heirs_missed = 0;
  g_cursor = SlotCursor{};
}
const KvoResetRegistrar kReset(&reset_removals);

// The slot holding row, and its block; null when the table holds none. Only the slot
// arrays are read, not the sets. A table of one block other than the cursor's is looked
// through from its end: the sets a deletion takes out are mostly the overrides of copies,
// made after the table's own attributes'.
UdsRow* find_slot(ColDoms* table, UdsRow row, UdsTable** holder) {
  bool one_block = !table->next || table->next->nslots <= 0;
  if (g_cursor.table != table && one_block) {
    for (int32_t i = table->nslots - 1; i >= 0; --i)
      if (table->slots[i] == row) {
        *holder = table;
        g_cursor = SlotCursor{table, i + 1};
        return &table->slots[i];
      }
    return nullptr;
  }
  int32_t start = g_cursor.table == table ? g_cursor.at : 0;
  // First the slots from start to the end, then those before start.
  for (int round = 0; round < 2; ++round) {
    int32_t base = 0;
    for (UdsTable* b = table; b && b->nslots > 0; base += b->nslots, b = b->next) {
      int32_t from = round == 0 ? start - base : 0;
      int32_t to = round == 0 ? b->nslots : start - base;
      if (from < 0) from = 0;
      if (to > b->nslots) to = b->nslots;
      for (int32_t i = from; i < to; ++i)
        if (b->slots[i] == row) {
          *holder = b;
          g_cursor = SlotCursor{table, base + i + 1};
          return &b->slots[i];
        }
      if (round == 1 && base + b->nslots >= start) break;
    }
  }
  return nullptr;
}

// Whether a set of the table inherits from set: one pass over its sets. Each set is a block
// of its own: they are asked for together first, so that the pass waits for memory about
// once instead of once a set; a removal right after one from the same table finds them at
// hand (the address is only compared, and a wrong guess costs only the time the asking
// saves).
bool has_heirs_in(ColDoms* table, const ColDom* set) {
  static const ColDoms* asked = nullptr;
  if (table != asked) {
    asked = table;
    for (UdsTable* b = table; b && b->nslots > 0; b = b->next)
      for (int32_t i = 0; i < b->nslots; ++i)
        if (UdsRow r = b->slots[i]) __builtin_prefetch(r);
  }
  for (UdsTable* b = table; b && b->nslots > 0; b = b->next)
    for (int32_t i = 0; i < b->nslots; ++i)
      if (UdsRow r = b->slots[i])
        if (ColDomOfRow(r)->parent == set) return true;
  return false;
}

}  // namespace

bool ColDomsRemove(ColDoms* table, ColDom* set) {
  if (!table || !set || set->kind == COLDOM_DEFAULT) return false;  // "<default>" stays
  UdsTable* holder = nullptr;
  UdsRow* slot = find_slot(table, ColDomRow(set), &holder);
  if (!slot) return false;
  // A local override has no heirs while no local override may have any (the usual case):
  // its table is not looked through for them.
  bool known_none = set->kind == COLDOM_LOCAL && !ColDomLocalsMayHaveHeirs();
  bool inherited = false;
#ifndef NDEBUG
  inherited = has_heirs_in(table, set);
  if (known_none && inherited) ++g_heirs_missed;
#else
  inherited = !known_none && has_heirs_in(table, set);
#endif
  if (inherited) {
    ColDom* parent = set->parent == set ? nullptr : set->parent;
    ColDomsForEach(table, [&](ColDom* other) {
      if (other->parent == set) {
        ColDomLinkParent(other, parent);
      }
      return true;
    });
  }
  ColDomLookupCacheDrop();
  uds_row_delete(holder, slot);
  return true;
}

bool ColDomsRemove(ColDoms* table, ColDom* set, int compact, int move_references) {
  if (!table || !set || set->kind == COLDOM_DEFAULT) return false;
  ColDom* parent = set->parent == set ? nullptr : set->parent;
  if (move_references && set->kind != COLDOM_LOCAL) {
    // The sets and columns of every table that inherit from the domain take its parent.
    HWND window = kvo_current_window();
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
      if (!EntIsRealEntity(e)) continue;
      if (ColDoms* own = TableGetColDomsIfAny(e); own && own != table)
        ColDomsForEach(own, [&](ColDom* other) {
          if (other->parent == set) ColDomLinkParent(other, parent);
          return true;
        });
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if (a->property_set == set) a->property_set = parent;
    }
  }
  if (!ColDomsRemove(table, set)) return false;
  if (compact) uds_compact(table);
  return true;
}

void ColDomsFetchRemove(const ColDoms* table, const ColDom* const* sets, size_t n, int step) {
  if (!table || !sets) return;
  if (step == 0) {
    PrefetchBytes(table, sizeof(UdsTable));
    // Each set's row, with the pool header before it, which its free reads.
    for (size_t k = 0; k < n; ++k)
      if (sets[k])
        PrefetchBytes(reinterpret_cast<const char*>(sets[k]) - sizeof(void*),
                      sizeof(void*) + sizeof(ColDom));
    return;
  }
  if (step == 1) {
    // The slots find_slot reads first: from the cursor's on, or the last of a table of one
    // block (two lines of them, where the sets of copies mostly stand).
    const int32_t slots = table->nslots;
    if (table->slots && slots > 0 && g_cursor.table == table && g_cursor.at < slots)
      PrefetchLine(table->slots + g_cursor.at);
    else if (table->slots && slots > 0 && !table->next)
      PrefetchBytes(table->slots + std::max(0, slots - 16), sizeof(UdsRow) * std::min(slots, 16));
  }
  for (size_t k = 0; k < n; ++k) {
    const UdsTable* list = sets[k] ? sets[k]->values : nullptr;
    if (!list) continue;
    if (step == 1) {
      PrefetchBytes(reinterpret_cast<const char*>(list) - sizeof(void*), sizeof(void*) + 64);
    } else if (list->inlineSlots) {
      // The list's block holds its slots and the rows handed out after its header, whose
      // first line the step before asked for.
      const size_t used =
          sizeof(UdsTable) +
          sizeof(UdsValue) *
              (list->inlineSlots + static_cast<size_t>(list->inlineUsed) * list->inlineStride);
      if (used > 64)
        PrefetchBytes(reinterpret_cast<const char*>(list) + 64, std::min<size_t>(used, 512) - 64);
    }
  }
}

std::string ColDomHeirsCheck(void) {
  if (!g_heirs_missed) return {};
  return "property sets: a local override removed as without heirs had some\n";
}

void ColDomFree(ColDom* set) {
  if (!set) return;
  ModelIndexSetGone(set);  // a set made later at its place is another
  ColDomLookupCacheDrop();
  ColDomNamesChanged();
  ColDomValuesFree(set->values);
  mem_free(set);
}

std::vector<int32_t> ColDomOwnTypes(const ColDom* set) {
  std::vector<int32_t> ids;
  UdsTable* list = set ? set->values : nullptr;
  int32_t n = list ? uds_get_nslots(list) : 0;
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(list, i)) ids.push_back(static_cast<int32_t>(row[0]));
  return ids;
}

const char* ColDomStringRef(const ColDom* set, int32_t id) { return ColDomTextRef(set, id); }

bool ColDomHoldsText(const ColDom* set, int32_t id, const char* text) {
  intptr_t held = 0;
  return set && text && *text && coldom_index::value_row(set->values, id, &held) && held &&
         std::strcmp(reinterpret_cast<const char*>(held), text) == 0;
}

hstring ColDomGetStringValue(const ColDom* set, int32_t id) {
  return kvostr_dup(ColDomStringRef(set, id));
}

void ColDomSetStringValue(ColDom* set, int32_t id, const char* text, bool force, bool allow_empty) {
  if (!set) return;
  if (!text || (!*text && !allow_empty)) {
    ColDomValueDetach(set, id);
    return;
  }
  // A number-valued property keeps a number, never a text pointer in its cell.
  if (ColDomTypeUdsType(id) == CDT_INTEGER) {
    ColDomSetIntValue(set, id, static_cast<int32_t>(kvostr_atol_trim(text)), force ? 1 : 0);
    return;
  }
  ColDomSetStringValue(set, kvostr_dup(text), id, nullptr, force ? 1 : 0, allow_empty ? 1 : 0);
}

intptr_t ColDomGetIntValue(const ColDom* set, int32_t id, intptr_t fallback) {
  intptr_t value = 0;
  return ColDomRead(set, id, &value) ? static_cast<int32_t>(value) : fallback;
}

bool ColDomGetBool(const ColDom* set, int32_t id, bool fallback) {
  // One walk gives both answers: whether the value is there and what it says (as the
  // domains' yes/no reader reads it).
  intptr_t value = 0;
  if (!ColDomRead(set, id, &value)) return fallback;
  return (value & 0xDF) == 'Y';  // 'Y' or 'y' in the low byte
}

int ColDomGetNullOption(const ColDom* set, int dbms) {
  return ColDomGetNullOption(mut(set), nullptr, nullptr, dbms) & 0xFFFF;
}

void ColDomCopyValue(const ColDom* from, ColDom* to, int32_t id, bool local_only,
                     bool no_inheritance) {
  if (!to) return;
  // A name stored over an equal one of its own leaves the set as it was: the text it holds
  // stays, so that what was read of it (AttNameRef's kept names) still holds.
  if (id == CDT_ATT_NAME && local_only && no_inheritance && from && from != to) {
    intptr_t given = 0;
    if (coldom_index::value_row(from->values, id, &given) &&
        ColDomHoldsText(to, id, reinterpret_cast<const char*>(given)))
      return;
  }
  intptr_t value = 0;
  bool found = local_only ? from && ColDomValuesFindValueCopy(from->values, id, &value, nullptr)
                          : ColDomLookupValueCopy(mut(from), id, &value, nullptr);
  if (!found) {
    ColDomValueDetach(to, id);
    return;
  }
  int force = no_inheritance ? 1 : 0;
  switch (ColDomTypeUdsType(id)) {
    case CDT_STRING:
    case CDT_LONG_TEXT:
      ColDomSetStringValue(to, reinterpret_cast<hstring>(value), id, nullptr, force, 1);
      break;
    case CDT_HANDLE:
      if (ColDomTypeIsOwnedList(id))
        ColDomPutValue(to, id, value);  // the copy is the target's own list
      else
        ColDomSetHandleValue(to, id, value, force);
      break;
    default:
      ColDomSetIntValue(to, id, static_cast<int32_t>(value), force);
  }
}

bool ColDomTypeStoredInPlace(int32_t id) {
  switch (ColDomTypeUdsType(id)) {
    case CDT_STRING:
    case CDT_LONG_TEXT:
    case CDT_HANDLE:
      return false;
    default:
      return id != CDT_DATA_SOURCES && !ColDomTypeIsOwnedList(id);
  }
}

namespace {

// Whether to holds the number of the type that ColDomCopyValue would store from from's own
// value: the store would write it over itself in its place, which changes nothing (a
// namesake's set copied over mostly holds its null option already).
bool holds_number(const ColDom* from, const ColDom* to, int32_t id) {
  if (!ColDomTypeStoredInPlace(id)) return false;
  UdsRow given = coldom_index::find(from->values, id);
  UdsRow held = given ? coldom_index::find(to->values, id) : nullptr;
  return held && held[1] == static_cast<intptr_t>(static_cast<int32_t>(given[1]));
}

}  // namespace

void ColDomCopyOwnValues(const ColDom* from, ColDom* to, bool (*accept)(int32_t id)) {
  if (!from || !to || from == to) return;
  // The copy changes only the target's list: the source's rows are read where they are.
  UdsTable* list = from->values;
  int32_t n = list ? uds_get_nslots(list) : 0;
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(list, i)) {
      auto id = static_cast<int32_t>(row[0]);
      if (accept && !accept(id)) continue;
      if (holds_number(from, to, id)) continue;
      ColDomCopyValue(from, to, id, true, true);
    }
}
