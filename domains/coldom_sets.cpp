// Property-set tables and the lookup and store rules of one set: inherited reads up the
// domain tree, and stores that keep a value locally only when it differs from what the
// parents yield.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_lookup_cache.h"
#include "domains/coldom_read.h"
#include "domains/coldom_value_index.h"
#include "domains/coldom_walk.h"
#include "foundation/memory.h"
#include "foundation/prefetch.h"
#include "foundation/string_lib.h"
#include "kelvo/reset.h"
#include "model/model_indexes.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// A set leaving its table takes its list along; what the run's memo knew of it goes too.
void free_values_cell(UdsValue value, UdsRow row) {
  ModelIndexSetGone(ColDomOfRow(row));  // a set made later at its place is another
  coldom_lookup_cache_drop();
  ColDomNamesChanged();
  ColDomValuesFree(reinterpret_cast<UdsTable*>(value));
}

UdsValue copy_values_cell(int col, UdsRow source) {
  return reinterpret_cast<UdsValue>(ColDomValuesCopy(reinterpret_cast<UdsTable*>(source[col])));
}

hstring datatype_cell_text(UdsTable*, UdsValue, int, UdsRow row) {
  hstring text = ColDomDatatypeText(ColDomOfRow(row), nullptr);
  return text ? text : kvostr_empty();
}

static_assert(int{kPropColDomCounter} < int{kKelvoPropCount},
              "the counter lies in the Kelvo array");

// The window's counter of sets, counted up in its property array in place (as a read and a
// write through KelvoGetWindowProp and KelvoSetWindowProp would): every new set takes a
// number. A window without arrays keeps no count, and each set is then number 1.
int32_t next_domain_id() {
  intptr_t* kelvo = DiagramPropsOf(kvo_current_window()).kelvo;
  if (!kelvo) return 1;
  return static_cast<int32_t>(++kelvo[kPropColDomCounter]);
}

const char* stored_text(ColDom* set, int32_t id) {
  intptr_t value = 0;
  return ColDomFindLocalValue(set, id, &value) ? reinterpret_cast<const char*>(value) : nullptr;
}

}  // namespace

// ---- Tables ----

namespace {

constexpr int kSetCols = 7;
const uint16_t kSetTypes[kSetCols] = {UDS_HANDLE, UDS_HANDLE, UDS_HANDLE, UDS_INT,
                                      UDS_INT,    UDS_LONG,   UDS_INT};
const int16_t kSetWidths[kSetCols] = {40, 0, 0, 0, 0, 0, 0};
constexpr int32_t kSetGrowth = 8;

// The operations a property-set table's columns carry beside their types.
void set_table_operations(UdsTable* t) {
  for (int c = 0; c < kSetCols; ++c)
    uds_set_col_to_string(t, c, c == 0 ? datatype_cell_text : uds_tostring_empty);
  uds_set_col_free(t, 1, free_values_cell);
  uds_set_col_copy(t, 1, copy_values_cell);
}

}  // namespace

ColDoms* ColDomsNew(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  // The columns come straight from the pool of shared descriptors (the array every table
  // of sets and every one read from a file points at), without an array of their own first.
  if (!uds_make_plain_layout(t, kSetCols, kSetTypes, kSetWidths, set_table_operations)) {
    uds_delete(t);
    return nullptr;
  }
  // An entity's table gains a set per attribute with a value of its own: slots grow several
  // at a time instead of one reallocation per set.
  uds_set_grow_by(t, kSetGrowth);
  return static_cast<ColDoms*>(t);
}

ColDoms* ColDomsAdopt(UdsTable* t) {
  if (!t || t->next || t->ncols != kSetCols) return nullptr;
  if (!uds_set_plain_layout(t, kSetCols, kSetTypes, kSetWidths, set_table_operations))
    return nullptr;
  return static_cast<ColDoms*>(t);
}

void ColDomsDelete(ColDoms* table) {
  coldom_lookup_cache_drop();
  ColDomNamesChanged();
  uds_delete(table);
}

ColDoms* ColDomsGet(HWND window) {
  if (!window) return nullptr;
  auto* table = reinterpret_cast<ColDoms*>(KelvoGetWindowProp(window, kPropColDoms));
  if (table) return table;
  table = ColDomsNew();
  KelvoSetWindowProp(window, kPropColDoms, reinterpret_cast<intptr_t>(table));
  if (KelvoGetWindowProp(window, kPropColDoms) != reinterpret_cast<intptr_t>(table)) {
    ColDomsDelete(table);  // a window without property arrays cannot keep one
    return nullptr;
  }
  return table;
}

ColDoms* ColDomsGetIfAny(HWND window) {
  return reinterpret_cast<ColDoms*>(KelvoGetWindowProp(window, kPropColDoms));
}

void ColDomsSet(HWND window, ColDoms* table) {
  coldom_lookup_cache_drop();
  auto* old = reinterpret_cast<ColDoms*>(KelvoGetWindowProp(window, kPropColDoms));
  KelvoSetWindowProp(window, kPropColDoms, reinterpret_cast<intptr_t>(table));
  if (KelvoGetWindowProp(window, kPropColDoms) != reinterpret_cast<intptr_t>(table))
    ColDomsDelete(table);
  if (old != table) ColDomsDelete(old);
}

namespace {

// The set of a logical name that is taken (the name freed, existing true), else a new
// row with its domain id and the name stored; null when out of memory.
ColDom* existing_or_new(ColDoms* table, hstring name, bool* existing, size_t row_bytes = 0) {
  *existing = false;
  ColDom* found = nullptr;
  if (name && ColDomsHasNamedColDom(table, name, nullptr, &found, 1, nullptr)) {
    mem_free(name);
    *existing = true;
    return found;
  }
  UdsRow row = row_bytes ? uds_add_new_row_sized(table, row_bytes) : uds_add_new_row(table);
  if (!row) {
    mem_free(name);
    return nullptr;
  }
  coldom_lookup_cache_drop();
  ColDom* set = ColDomOfRow(row);
  set->domain_id = next_domain_id();
  if (name) ColDomSetStringValue(set, name, CDT_DOMAIN_NAME, nullptr, 1, 0);
  return set;
}

}  // namespace

ColDom* ColDomNew(ColDoms* table, hstring name, uint8_t* created, int sort, int32_t kind, intptr_t,
                  ColDom* parent) {
  if (created) created[0] = created[1] = 0;
  if (!table) {
    mem_free(name);
    return nullptr;
  }
  bool sorted = name && sort;
  bool existing = false;
  ColDom* set = existing_or_new(table, name, &existing);
  if (!set || existing) return set;
  if (parent) ColDomLinkParent(set, parent);
  set->kind = kind;
  coldom_lookup_cache_drop();
  if (sorted) ColDomsSortLater(table);
  if (created) created[0] = 1;
  return set;
}

ColDom* ColDomNewOverride(ColDoms* table) {
  if (!table) return nullptr;
  bool existing = false;
  // The memo was dropped as the row was made, and nothing has read it since.
  ColDom* set = existing_or_new(table, nullptr, &existing, sizeof(ColDom) + ColDomValuesRoomSize());
  if (!set) return nullptr;
  set->kind = COLDOM_LOCAL;
  return set;
}

ColDom* ColDomsAddNamedColDom(ColDoms* table, hstring name, uint16_t* created) {
  if (created) *created = 0;
  if (!table) {
    mem_free(name);
    return nullptr;
  }
  bool existing = false;
  ColDom* set = existing_or_new(table, name, &existing);
  if (!set || existing) return set;
  ColDom* fallback = ColDomsDefault(table);
  if (fallback != set) set->parent = fallback;
  ColDomParentLinked(set->parent);
  coldom_lookup_cache_drop();
  ColDomsSortLater(table);
  if (created) *created = 1;
  return set;
}

int ColDomsHasNamedColDom(ColDoms* table, const char* name, int32_t* index, ColDom** found,
                          int logical, const ColDom* skip) {
  if (index) *index = -1;
  if (found) *found = nullptr;
  if (!table) return 0;
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  int32_t counted = 0;
  bool hit = false;
  ColDomsForEach(table, [&](ColDom* set) {
    if (set != skip) {
      if (logical) {
        hit = kvostr_cmp(stored_text(set, CDT_DOMAIN_NAME), name, 0) == 0;
      } else {
        int is_copy = 0;
        hstring physical = ColDomGetDomainPhysicalName(set, dbms, nullptr, &is_copy);
        hit = kvostr_cmp(physical, name, 0) == 0;
        if (is_copy) mem_free(physical);
      }
      if (hit) {
        if (index) *index = counted;
        if (found) *found = set;
        return false;
      }
    }
    ++counted;
    return true;
  });
  return hit ? 1 : 0;
}

ColDom* ColDomsFindByAttName(ColDoms* table, const char* name) {
  ColDom* match = nullptr;
  if (!name) return nullptr;
  ColDomsForEach(table, [&](ColDom* set) {
    const char* own = stored_text(set, CDT_ATT_NAME);
    if (own && std::strcmp(own, name) == 0) match = set;
    return match == nullptr;
  });
  return match;
}

int ColDomsFindByKind(ColDoms* table, int32_t kind, ColDom** found) {
  ColDom* match = nullptr;
  ColDomsForEach(table, [&](ColDom* set) {
    if (set->kind == kind) match = set;
    return match == nullptr;
  });
  if (found) *found = match;
  return match ? 1 : 0;
}

int ColDomsHasOrigColDom(ColDoms* table, intptr_t value, int32_t* index, ColDom** found) {
  int32_t counted = 0;
  ColDom* match = nullptr;
  ColDomsForEach(table, [&](ColDom* set) {
    if (set->scratch == value) {
      match = set;
      return false;
    }
    ++counted;
    return true;
  });
  if (index) *index = match ? counted : -1;
  if (found) *found = match;
  return match ? 1 : 0;
}

void ColDomsRemoveViewColRef(ColDoms* table) {
  int32_t n = table ? uds_get_nslots(table) : 0;
  for (int32_t i = 0; i < n; ++i) {
    ColDom* set = ColDomOfRow(uds_row_by_index(table, i));
    if (!set || set->kind != COLDOM_LOCAL) continue;
    ColDomValuesRemove(set->values, CDT_DOMAIN_NAME);
    coldom_lookup_cache_drop();
    uds_clear_slot(table, i);  // the owner keeps the set
    uds_compact(table);
    return;
  }
}

void coldom_add_view_col_parent(ColDoms* table, ColDom* set) {
  if (!table || !set) return;
  coldom_lookup_cache_drop();
  uds_insert_row(table, ColDomRow(set));
  ModelIndexSetPlaced(set);  // a set entering a table by other means than its making
}

namespace {

bool g_local_heirs_possible = false;
const KvoResetRegistrar kResetHeirs([] { g_local_heirs_possible = false; });

}  // namespace

bool ColDomLocalsMayHaveHeirs(void) { return g_local_heirs_possible; }

void ColDomLocalHeirsPossible(void) { g_local_heirs_possible = true; }

// ---- Lookup ----

UdsRow ColDomFindLocalValue(ColDom* set, int32_t id, intptr_t* value) {
  return set ? coldom_index::value_row(set->values, id, value) : nullptr;
}

void ColDomsPrefetch(ColDom* const* sets, int count) {
  // Level by level: the loads of one level do not wait for each other, so the memory
  // system fetches them side by side instead of one after another.
  constexpr int kBatch = 64;
  for (int start = 0; start < count; start += kBatch) {
    int n = count - start < kBatch ? count - start : kBatch;
    ColDom* const* batch = sets + start;
    for (int i = 0; i < n; ++i)
      if (batch[i]) __builtin_prefetch(batch[i]);
    UdsTable* lists[kBatch];
    for (int i = 0; i < n; ++i) {
      lists[i] = batch[i] ? batch[i]->values : nullptr;
      if (lists[i]) __builtin_prefetch(lists[i]);
    }
    UdsRow* slots[kBatch];
    for (int i = 0; i < n; ++i) {
      slots[i] = lists[i] && lists[i]->nslots > 0 ? lists[i]->slots : nullptr;
      if (slots[i]) __builtin_prefetch(slots[i]);
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; slots[i] && j < lists[i]->nslots && j < 8; ++j)
        if (slots[i][j]) __builtin_prefetch(slots[i][j]);
  }
}

bool ColDomsFetchAhead(const ColDoms* table, int step) {
  // Step s asks for the slot array (s = 0), the row of set s - 1, the value list of set
  // s - 2 (its header, and the slots and rows a list holds in its own block after it), the
  // list's slot array of set s - 3 and its rows outside its block of set s - 4: each
  // address is read from a line asked for a step before, which has had a record's deletion
  // to arrive. Everything is read through the table's slots as they are now, so that a set
  // taken out of the table meanwhile (by another entity's attribute) is never read. Only
  // the first block of a chained table is walked.
  constexpr int kLevels = 5;
  const int32_t n = table ? table->nslots : 0;
  UdsRow* const slots = n > 0 ? table->slots : nullptr;
  if (!slots || step < 0 || step >= n + kLevels) return false;
  if (step == 0) {
    PrefetchBytes(slots, static_cast<size_t>(n) * sizeof(UdsRow));
    return true;
  }
  auto list_of = [&](int k) -> const UdsTable* {
    if (k < 0 || k >= n || !slots[k]) return nullptr;
    return ColDomOfRow(slots[k])->values;
  };
  if (step - 1 < n)
    if (const char* row = reinterpret_cast<const char*>(slots[step - 1])) {
      __builtin_prefetch(row);
      __builtin_prefetch(row + sizeof(ColDom) - 1);
    }
  if (const auto* list = reinterpret_cast<const char*>(list_of(step - 2))) {
    constexpr size_t kListBlock = sizeof(UdsTable) + 2 * sizeof(UdsRow) + 4 * sizeof(UdsValue);
    __builtin_prefetch(list);
    __builtin_prefetch(list + 64);
    __builtin_prefetch(list + kListBlock - 1);
  }
  if (const UdsTable* list = list_of(step - 3); list && list->nslots > 0) PrefetchLine(list->slots);
  if (const UdsTable* list = list_of(step - 4))
    for (int32_t j = 0; j < list->nslots; ++j)
      if (UdsRow row = list->slots[j]; row && !uds_row_inline(list, row)) PrefetchLine(row);
  return true;
}

int ColDomIsGenAsUdd(const ColDom* set) {
  if (!set || (set->kind != COLDOM_USER && set->kind != COLDOM_DEFAULT)) return 0;
  intptr_t flags = 0;
  return coldom_index::value_row(set->values, CDT_DOMAIN_FLAGS, &flags) && (flags & 1) ? 1 : 0;
}

namespace {

// Walks up from a shared set for an inheritable id and keeps the answer in the run's memo.
// Only a chain without column overrides is kept: a walk that comes to it from overrides
// has then seen none of its sets before, and goes on exactly as this walk does.
const ColDomLookupHit* shared_chain_answer(ColDom* start, int32_t id) {
  ColDom* holder = nullptr;
  intptr_t value = 0;
  for (ColDomChainWalk walk(start); walk.current(); walk.up()) {
    ColDom* s = walk.current();
    if (s->kind == COLDOM_LOCAL) return nullptr;
    if (coldom_index::value_row(s->values, id, &value)) {
      holder = s;
      break;
    }
  }
  coldom_lookup_cache_keep(start, id, holder, holder ? value : 0);
  return coldom_lookup_cache_find(start, id);
}

// The rest of a plain read (outside a generation run) that the set itself did not answer:
// the sets above it, for an inherited id.
[[gnu::noinline]] int plain_lookup_above(ColDom* set, int32_t id, intptr_t* value,
                                         ColDom** holder) {
  ColDomChainWalk walk(set);
  for (ColDom* s = walk.up(); s; s = walk.up()) {
    if (coldom_index::value_row(s->values, id, value)) {
      if (holder) *holder = s;
      return 1;
    }
  }
  return 0;
}

[[gnu::noinline]] int full_lookup(ColDom* set, int32_t id, intptr_t* value, ColDom** holder,
                                  ColDom** udd, int32_t alternative);

// The memo's answer for the chain above a set whose own values did not hold an inheritable
// id: at most one column override over a shared chain is answered without a walk. False when
// the chain has another shape, which the caller walks.
bool memo_answer_above(ColDom* set, int32_t id, intptr_t* value, ColDom** found_in) {
  ColDom* shared = set->kind == COLDOM_LOCAL ? set->parent : set;
  if (!shared) {
    *found_in = nullptr;  // an override without a parent holds nothing more
    return true;
  }
  if (shared->kind == COLDOM_LOCAL) return false;
  const ColDomLookupHit* hit = coldom_lookup_cache_find(shared, id);
  if (!hit) hit = shared_chain_answer(shared, id);
  if (!hit) return false;
  *found_in = hit->holder;
  if (hit->holder && value) *value = hit->value;
  return true;
}

}  // namespace

namespace {

// The rest of a plain read whose set does not hold the id itself: the run's memo while a
// run is open, else the walk up (holder, when given, starts as none).
int plain_lookup_rest(ColDom* set, int32_t id, intptr_t* value, ColDom** holder) {
  if (coldom_lookup_cache_on()) {
    ColDom* found_in = nullptr;
    if (coldom_type_inheritable(id) && memo_answer_above(set, id, value, &found_in)) {
      if (holder) *holder = found_in;
      return found_in ? 1 : 0;
    }
    return full_lookup(set, id, value, holder, nullptr, 0);
  }
  if (!set->parent || !coldom_type_inheritable(id)) return 0;
  return plain_lookup_above(set, id, value, holder);
}

}  // namespace

int ColDomLookupInherited(ColDom* set, int32_t id, intptr_t* value, ColDom** holder, ColDom** udd,
                          int32_t alternative) {
  if (holder) *holder = nullptr;
  if (udd) *udd = nullptr;
  if (!set) return 0;
  // Most reads are answered by the set itself (in a run as outside one), before any walk
  // is set up or the memo asked. A set holding the id decides the user-datatype ancestor
  // too: itself when it is generated as a user datatype, else none.
  if (!alternative && coldom_index::value_row(set->values, id, value)) {
    if (holder) *holder = set;
    if (udd && ColDomIsGenAsUdd(set)) *udd = set;
    return 1;
  }
  if (udd || alternative) return full_lookup(set, id, value, holder, udd, alternative);
  return plain_lookup_rest(set, id, value, holder);
}

int ColDomLookupAbove(const ColDom* set, int32_t id, intptr_t* value) {
  return set ? plain_lookup_rest(const_cast<ColDom*>(set), id, value, nullptr) : 0;
}

int ColDomLookupAboveKeeping(const ColDom* set, int32_t id, intptr_t* value, ColDom** holder,
                             ColDomAboveAnswer& kept) {
  *holder = nullptr;
  if (!set) return 0;
  auto* s = const_cast<ColDom*>(set);
  // The memo's answer for the parent, as plain_lookup_rest takes it.
  if (coldom_lookup_cache_on() && coldom_type_inheritable(id) && s->kind == COLDOM_LOCAL &&
      s->parent && s->parent->kind != COLDOM_LOCAL) {
    ColDom* found_in = nullptr;
    if (memo_answer_above(s, id, value, &found_in)) {
      kept.shared = s->parent;
      kept.found = found_in ? 1 : 0;
      kept.holder = found_in;
      kept.value = found_in ? *value : 0;
      *holder = found_in;
      return kept.found;
    }
  }
  return plain_lookup_rest(s, id, value, holder);
}

namespace {
// The kept answers a fresh read contradicted (debug builds), as "id: what differed".
std::vector<std::string> g_above_answers_differing;
void reset_above_answers() { g_above_answers_differing.clear(); }
const KvoResetRegistrar kResetAboveAnswers(&reset_above_answers);
}  // namespace

void ColDomAboveAnswerRecheck(const ColDom* set, int32_t id, const ColDomAboveAnswer& kept) {
  intptr_t value = 0;
  ColDom* holder = nullptr;
  int found = plain_lookup_rest(const_cast<ColDom*>(set), id, &value, &holder);
  if (found != kept.found || (found && (value != kept.value || holder != kept.holder)))
    g_above_answers_differing.push_back(std::to_string(id) +
                                        (found != kept.found ? ": found" : ": value"));
}

std::string ColDomAboveAnswerCheck(void) {
  std::string problems;
  for (const std::string& differing : g_above_answers_differing)
    problems += "kept answer above an override for id " + differing + " differs\n";
  return problems;
}

uint64_t g_coldom_name_changes = 1;
uint64_t g_coldom_name_sequence = 1;
uint64_t g_coldom_shared_name_changes = 1;

const char* ColDomTextRefAbove(const ColDom* set, int32_t id) {
  if (!set) return nullptr;
  intptr_t value = 0;
  ColDom* holder = nullptr;
  if (!plain_lookup_rest(const_cast<ColDom*>(set), id, &value, &holder)) return nullptr;
  // The template's texts are macros that only an expansion reads.
  if (holder && holder->kind == COLDOM_TEMPLATE) return nullptr;
  return reinterpret_cast<const char*>(value);
}

namespace {

// Every other read: the user-datatype ancestor asked for, an alternative id, or the memo
// of a generation run open.
int full_lookup(ColDom* set, int32_t id, intptr_t* value, ColDom** holder, ColDom** udd,
                int32_t alternative) {
  // The nearest set of the path that decides gives the user-datatype ancestor: one
  // generated as a user datatype is it; the holder, or a set below it that holds its own
  // datatype, says there is none.
  ColDom* found_in = nullptr;
  ColDom* ancestor = nullptr;
  bool decided = udd == nullptr;  // without the ancestor asked for, only the value is sought
  bool inheritable = coldom_type_inheritable(id);
  // The plain read of an inherited value may take the rest of the chain from the run's
  // memo once it leaves the column overrides.
  bool memo = decided && !alternative && inheritable && coldom_lookup_cache_on();
  if (memo) {
    // The common shape: at most one column override over a shared chain that the memo
    // answers, read without a walk; any other shape is walked below.
    bool answered = false;
    if (set->kind == COLDOM_LOCAL && coldom_index::value_row(set->values, id, value)) {
      found_in = set;
      answered = true;
    }
    if (!answered) answered = memo_answer_above(set, id, value, &found_in);
    if (answered) {
      if (holder) *holder = found_in;
      return found_in ? 1 : 0;
    }
  }
  for (ColDomChainWalk walk(set); walk.current(); walk.up()) {
    ColDom* s = walk.current();
    if (memo && s->kind != COLDOM_LOCAL) {
      const ColDomLookupHit* hit = coldom_lookup_cache_find(s, id);
      if (!hit) hit = shared_chain_answer(s, id);
      if (hit) {
        found_in = hit->holder;
        if (found_in && value) *value = hit->value;
        break;
      }
      memo = false;  // a chain through overrides is walked as it is
    }
    bool found = coldom_index::value_row(s->values, id, value) ||
                 (alternative && coldom_index::value_row(s->values, alternative, value));
    if (!decided) {
      if (ColDomIsGenAsUdd(s))
        ancestor = s, decided = true;
      else if (found || coldom_index::value_row(s->values, CDT_DATATYPE, nullptr))
        decided = true;
    }
    if (found) {
      found_in = s;
      break;
    }
    if (!inheritable) break;
  }
  if (holder) *holder = found_in;
  if (udd) *udd = ancestor;
  return found_in ? 1 : 0;
}

}  // namespace

int ColDomLookupValueCopy(ColDom* set, int32_t id, intptr_t* value,
                          const ColDomExpandCtx* context) {
  bool inheritable = coldom_type_inheritable(id);
  for (ColDomChainWalk walk(set); walk.current(); walk.up()) {
    if (ColDomValuesFindValueCopy(walk.current()->values, id, value, context)) return 1;
    if (!inheritable) break;
  }
  return 0;
}

ColDom* ColDomFindHolder(ColDom* set, int32_t id, intptr_t* value) {
  bool inheritable = coldom_type_inheritable(id);
  for (ColDomChainWalk walk(set); walk.current(); walk.up()) {
    if (coldom_index::value_row(walk.current()->values, id, value)) return walk.current();
    if (!inheritable) break;
  }
  return nullptr;
}

// ---- Consistency ----

namespace {

// The room a set made by ColDomNewOverride keeps for its first list (null for any other
// set). Every set is a block of its own (a table row or a block of ColDomFree's), so that
// its block size tells; while the set's list is null, no list lies there.
void* values_room(ColDom* set) {
  return mem_block_size(set) >= sizeof(ColDom) + ColDomValuesRoomSize() ? set + 1 : nullptr;
}

// A kept answer against a walk of its chain as the memo makes it.
void check_kept_answer(const ColDomLookupHit& hit, void* context) {
  auto* problems = static_cast<std::string*>(context);
  auto* start = const_cast<ColDom*>(hit.set);
  ColDom* holder = nullptr;
  intptr_t value = 0;
  bool through_override = false;
  for (ColDomChainWalk walk(start); walk.current() && !holder; walk.up()) {
    ColDom* s = walk.current();
    if (s->kind == COLDOM_LOCAL) {
      through_override = true;
      break;
    }
    if (coldom_index::value_row(s->values, hit.id, &value)) holder = s;
  }
  if (through_override || holder != hit.holder || (holder && value != hit.value))
    *problems += "set " + std::to_string(start->domain_id) + ": kept answer of id " +
                 std::to_string(hit.id) + " differs from its chain\n";
}

}  // namespace

std::string ColDomsCheck(ColDoms* table) {
  std::string problems;
  ColDomsForEach(table, [&](ColDom* set) {
    std::istringstream lines(ColDomValuesCheck(set->values));
    for (std::string line; std::getline(lines, line);)
      problems += "set " + std::to_string(set->domain_id) + ": " + line + "\n";
    // A list made in a set's room stays that set's list.
    if (set->values && set->values->headerEmbedded && set->values != values_room(set))
      problems += "set " + std::to_string(set->domain_id) + ": list lies in another block\n";
    return true;
  });
  return problems;
}

std::string ColDomLookupCacheCheck(void) {
  std::string problems;
  coldom_lookup_cache_each(check_kept_answer, &problems);
  return problems;
}

// ---- Store ----

namespace {

// The set's first value: its list is made holding it, in the set's room when it has one.
void put_first_value(ColDom* set, int32_t id, intptr_t value) {
  coldom_lookup_cache_drop();
  void* room = values_room(set);
  set->values = room ? ColDomValuesNewWithIn(room, ColDomValuesRoomSize(), id, value)
                     : ColDomValuesNewWith(id, value);
}

}  // namespace

void ColDomPutValue(ColDom* set, int32_t id, intptr_t value) {
  if (!set) {
    ColDomValueFree(id, value);
    return;
  }
  if (id == CDT_ATT_NAME) ModelIndexSetNameStored(set, reinterpret_cast<const char*>(value));
  if (set->values) {
    ColDomValuesPut(set->values, id, value, set);
    return;
  }
  put_first_value(set, id, value);
}

bool ColDomPutNameUnlessHeld(ColDom* set, const char* name, hstring* stored) {
  if (!set || !name) return false;
  UdsTable* list = set->values;
  UdsRow row = list ? coldom_index::find(list, CDT_ATT_NAME) : nullptr;
  if (row && row[1] && std::strcmp(reinterpret_cast<const char*>(row[1]), name) == 0) return false;
  hstring text = kvostr_dup(name);
  *stored = text;
  auto value = reinterpret_cast<intptr_t>(text);
  ModelIndexSetNameStored(set, text);
  if (list)
    ColDomValuesPutFound(list, row, CDT_ATT_NAME, value, set);
  else
    put_first_value(set, CDT_ATT_NAME, value);
  return true;
}

int ColDomValueDetach(ColDom* set, int32_t id) {
  if (!set) return 0;
  if (id == CDT_DOMAIN_PHYS_NAME && set->kind == COLDOM_DEFAULT) return 0;
  return ColDomValuesRemove(set->values, id, set);
}

void ColDomReplaceValueObject(ColDom* set, UdsTable* list) {
  if (!set) return;
  coldom_lookup_cache_drop();
  ColDomNamesChanged();
  if (set->values != list) uds_delete(set->values);
  set->values = list;
  ColDomValuesIndex(list);
  ModelIndexSetNamed(set);  // the name the new list holds
}

hstring ColDomGetStringValue(ColDom* set, int32_t id, const ColDomExpandCtx* context,
                             ColDom** holder_out, ColDom** udd, int* is_copy);

void ColDomSetStringValue(ColDom* set, hstring text, int32_t id, const ColDomExpandCtx* context,
                          int force, int allow_empty) {
  if (!set) {
    mem_free(text);
    return;
  }
  if (force && (text || allow_empty)) {
    ColDomPutValue(set, id, reinterpret_cast<intptr_t>(text ? text : kvostr_dup("")));
    return;
  }
  bool inheritable = coldom_type_inheritable(id);
  // The inherited text is only compared: without an expansion it is read in place.
  hstring copy = nullptr;
  const char* inherited = nullptr;
  if (inheritable && context)
    inherited = copy = ColDomGetStringValue(set->parent, id, context, nullptr, nullptr, nullptr);
  else if (inheritable)
    inherited = ColDomPlainTextRef(set->parent, id, &copy);
  // A text that is not a copy belongs to its set and is only compared.
  if (!text && !allow_empty) {
    if (inherited || !inheritable) ColDomValueDetach(set, id);
  } else if (kvostr_cmp(text, inherited, 0) == 0) {
    ColDomValueDetach(set, id);
    mem_free(text);
  } else {
    ColDomPutValue(set, id, reinterpret_cast<intptr_t>(text ? text : kvostr_dup("")));
  }
  mem_free(copy);
}

void ColDomSetIntValue(ColDom* set, int32_t id, int32_t value, int force) {
  if (!set) return;
  if (!force && coldom_type_inheritable(id)) {
    intptr_t inherited = 0;
    if (ColDomLookupInherited(set->parent, id, &inherited, nullptr, nullptr, 0) &&
        static_cast<int32_t>(inherited) == value) {
      ColDomValueDetach(set, id);
      return;
    }
  }
  ColDomPutValue(set, id, value);
}

void ColDomSetHandleValue(ColDom* set, int32_t id, intptr_t handle, int force) {
  if (!set) return;
  if (!force) {
    intptr_t inherited = 0;
    if (coldom_type_inheritable(id))
      ColDomLookupInherited(set->parent, id, &inherited, nullptr, nullptr, 0);
    if (inherited == handle) {
      ColDomValueDetach(set, id);
      return;
    }
  }
  ColDomPutValue(set, id, handle);
}

void ColDomSetHandle(ColDom* set, int32_t id, intptr_t handle, int force) {
  ColDomSetHandleValue(set, id, handle, force);
}

void ColDomCopyValue(ColDom* from, ColDom* to, int32_t id, const ColDomExpandCtx* context,
                     int local_only, int no_inherit) {
  if (!to) return;
  intptr_t value = 0;
  if (local_only && from && ColDomValuesFindValueCopy(from->values, id, &value, context)) {
    ColDomPutValue(to, id, value);
    return;
  }
  if (no_inherit || !ColDomLookupValueCopy(from, id, &value, context)) {
    ColDomValueDetach(to, id);
    return;
  }
  ColDomPutValue(to, id, value);
}

void ColDomCopyDomainBasics(ColDom* to, ColDom* from) {
  if (!to || !from) return;
  auto copy_text = [&](int32_t id) {
    ColDomSetStringValue(to, kvostr_dup(stored_text(from, id)), id, nullptr, 1, 1);
  };
  copy_text(CDT_DOMAIN_NAME);
  to->kind = from->kind;
  if (to->kind == COLDOM_LOCAL) ColDomLocalHeirsPossible();  // it may be a parent already
  coldom_lookup_cache_drop();
  ColDomNamesChanged();
  copy_text(CDT_DOMAIN_DEFINITION);
  copy_text(CDT_DOMAIN_NOTE);
  intptr_t value = 0;
  ColDomFindLocalValue(from, CDT_DOMAIN_FLAGS, &value);
  ColDomSetIntValue(to, CDT_DOMAIN_FLAGS, static_cast<int32_t>(value), 1);
  value = 0;
  ColDomValuesFindValueCopy(from->values, CDT_UDP_DOMAIN_8, &value, nullptr);
  ColDomSetHandleValue(to, CDT_UDP_DOMAIN_8, value, 1);
}

// ---- Kinds and relatives ----

int ColDomIsDefault(const ColDom* set) { return set && set->kind == COLDOM_DEFAULT; }
int ColDomIsTemplate(const ColDom* set) { return set && set->kind == COLDOM_TEMPLATE; }

ColDom* ColDomGetNonLocalColDom(ColDom* set) {
  for (ColDomChainWalk walk(set); walk.current(); walk.up())
    if (walk.current()->kind != COLDOM_LOCAL) return walk.current();
  return nullptr;
}

ColDom* ColDomGetLogicalDomain(ColDom* set) {
  if (!set) return nullptr;
  ColDomChainWalk walk(set);
  for (ColDom* s = walk.up(); s; s = walk.up())
    if (s->kind != COLDOM_LOCAL && !ColDomGetBool(s, CDT_PHYSICAL_ONLY, nullptr)) return s;
  return nullptr;
}

void ColDomSetLogicalDomain(ColDom* set, ColDom* domain) {
  if (set && ColDomGetLogicalDomain(set) != domain) {
    ColDomLinkParent(set, domain);
    coldom_lookup_cache_drop();
  }
}

ColDom* ColDomGetBuiltinAncestor(ColDom* set) {
  for (ColDomChainWalk walk(set); walk.current(); walk.up()) {
    intptr_t kind = walk.current()->kind;
    if (kind == COLDOM_DEFAULT || (kind >= COLDOM_STRING && kind <= COLDOM_BLOB))
      return walk.current();
  }
  return nullptr;
}

// ---- Expansion ----

void ColDomExpandInit(ColDomExpandCtx* context) {
  if (context) *context = ColDomExpandCtx{};
}

void ColDomExpandCtxInit(ColDomExpandCtx* context, intptr_t attribute, intptr_t table, DbmsId dbms,
                         ColDom* set) {
  if (!context) return;
  *context = ColDomExpandCtx{};
  context->words[0] = attribute;
  context->words[1] = table;
  context->words[2] = dbms;
  context->words[3] = reinterpret_cast<intptr_t>(set);
}
