// The option sets of the synchronisation report inside the library: the defaults of one
// option and the completion of a set to its 126 options.
#pragma once

#include <cstdint>

#include "kelvo/reports.h"

enum : int32_t { kSyncOptionCount = 126 };

// The default of an option: on, except 92 (off), 64 (on when the schema-generation option
// word 17 is 0) and 65 (that word's value).
uint16_t SyncOptionDefault(uint32_t id);
// Gives the set exactly 126 options, ids 0 to 125: with reset every one its default, else
// only those past the set's old count (a longer set keeps its first 126).
void SyncOptionsFill(ReportRecord* report, int reset);
