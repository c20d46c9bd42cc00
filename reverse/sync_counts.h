// The four change counters of a synchronisation block and their report line: the label,
// then each counter in decimal behind a tab, then a line feed.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"

struct SyncCounts {
  int32_t count[4];
};

void SyncCountsClear(SyncCounts* counts);
bool SyncCountsAny(const SyncCounts* counts);
// Appends the line to text and returns it (possibly moved); a null label appends none.
hstring SyncCountsAppend(const SyncCounts* counts, hstring text, const char* label);
// The same with the label read from the resource library.
hstring SyncCountsAppendRc(const SyncCounts* counts, hstring text, int resource_id);
