// The change counters of a synchronisation block and their report line.
#include "reverse/sync_counts.h"

#include <string>

#include "companions/resources/resources.h"

// Resets, tests and prints a block of four counters, and accepts a null block: clearing does
// nothing, the test is false, and appending hands the text back unchanged.
void SyncCountsClear(SyncCounts* counts) {
  if (counts)
    for (int32_t& c : counts->count) c = 0;
}

bool SyncCountsAny(const SyncCounts* counts) {
  if (!counts) return false;
  for (int32_t c : counts->count)
    if (c) return true;
  return false;
}

hstring SyncCountsAppend(const SyncCounts* counts, hstring text, const char* label) {
  if (!counts) return text;
  std::string line = label ? label : "";
  // Counts 3, 0, 0, 1 under label X print as X, 3, 0, 0, 1, tab-separated.
  for (int32_t c : counts->count) line += "\t" + std::to_string(c);
  line += "\n";
  return kvostr_append(text, line.c_str());
}

hstring SyncCountsAppendRc(const SyncCounts* counts, hstring text, int resource_id) {
  return SyncCountsAppend(counts, text, res_string(resource_id));
}
