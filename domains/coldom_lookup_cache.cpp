// The lookup memo of a generation run (see coldom_lookup_cache.h): a flat open-addressing
// table of (set, id) answers, each stamped with the epoch it was found in. Dropping every
// answer is one step of the epoch, so that the stores of an editing session cost nothing
// beyond a counter; outside a run nothing is kept or read.
#include "domains/coldom_lookup_cache.h"

#include <vector>

#include "domains/coldom.h"
#include "kelvo/reset.h"

namespace {

constexpr size_t kSlots = 1u << 12;  // far more than the shared sets times the ids read
constexpr int kProbes = 8;

struct Memo {
  uint32_t epoch = 1;  // answers of another epoch are no answers
  std::vector<ColDomLookupHit> slots;
};

// Constant-initialised, so that it is there before any code that stores a value runs.
constinit Memo g_memo;

Memo& memo() { return g_memo; }

void reset_memo() {
  Memo& m = memo();
  g_coldom_lookup_runs = 0;
  ++m.epoch;
  m.slots.clear();
  m.slots.shrink_to_fit();
}
const KvoResetRegistrar kReset(&reset_memo);

size_t slot_of(const ColDom* set, int32_t id) {
  auto key = reinterpret_cast<uintptr_t>(set) ^ (static_cast<uintptr_t>(id) * 0x9E3779B97F4A7C15u);
  key ^= key >> 29;
  return static_cast<size_t>(key * 0xBF58476D1CE4E5B9u >> 40) & (kSlots - 1);
}

}  // namespace

int g_coldom_lookup_runs = 0;

void ColDomLookupCacheBegin(void) {
  Memo& m = memo();
  if (g_coldom_lookup_runs++ == 0) {
    coldom_lookup_cache_drop();
    if (m.slots.empty()) m.slots.assign(kSlots, ColDomLookupHit{});
  }
}

void ColDomLookupCacheEnd(void) {
  if (g_coldom_lookup_runs > 0 && --g_coldom_lookup_runs == 0) coldom_lookup_cache_drop();
}

const ColDomLookupHit* coldom_lookup_cache_find(const ColDom* set, int32_t id) {
  Memo& m = memo();
  if (g_coldom_lookup_runs <= 0 || m.slots.empty()) return nullptr;
  size_t at = slot_of(set, id);
  for (int probe = 0; probe < kProbes; ++probe, at = (at + 1) & (kSlots - 1)) {
    const ColDomLookupHit& hit = m.slots[at];
    if (hit.epoch != m.epoch) return nullptr;
    if (hit.set == set && hit.id == id) return &hit;
  }
  return nullptr;
}

void coldom_lookup_cache_keep(const ColDom* set, int32_t id, ColDom* holder, intptr_t value) {
  Memo& m = memo();
  if (g_coldom_lookup_runs <= 0 || m.slots.empty()) return;
  size_t at = slot_of(set, id);
  for (int probe = 0; probe < kProbes; ++probe, at = (at + 1) & (kSlots - 1)) {
    ColDomLookupHit& hit = m.slots[at];
    if (hit.epoch != m.epoch || (hit.set == set && hit.id == id)) {
      hit = ColDomLookupHit{set, id, m.epoch, holder, value};
      return;
    }
  }
  // A crowded neighbourhood keeps what it has; the walk answers the rest.
}

void ColDomLookupCacheDrop(void) { coldom_lookup_cache_drop(); }

void coldom_lookup_cache_drop() {
  Memo& m = memo();
  if (++m.epoch != 0) return;
  // After a wrap an answer of long ago could carry the new stamp: start from clean slots.
  m.epoch = 1;
  if (!m.slots.empty()) m.slots.assign(kSlots, ColDomLookupHit{});
}

void coldom_lookup_cache_each(void (*check)(const ColDomLookupHit& hit, void* context),
                              void* context) {
  Memo& m = memo();
  if (g_coldom_lookup_runs <= 0) return;
  for (const ColDomLookupHit& hit : m.slots)
    if (hit.epoch == m.epoch && hit.set) check(hit, context);
}
