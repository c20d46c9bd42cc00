// The lookup memo of a generation run: what a walk up from a shared set (a domain, a
// built-in set, the default or the template) finds for a property id. A script reads the
// same few properties of every column, and each read that the column's own override does
// not answer walks the same domain chain through the same value lists; while a run is open
// the answer of that rest of the chain is kept here. Any change of a value list, a parent
// link or the set table drops every kept answer.
#pragma once

#include <cstdint>

struct ColDom;

// The answer kept for the chain from set (a set that is no column override): the set that
// holds the id and its value, or no holder when the chain does not hold it.
struct ColDomLookupHit {
  const ColDom* set;
  int32_t id;
  uint32_t epoch;
  ColDom* holder;  // null: the chain does not hold the id
  intptr_t value;
};

// The runs open (a run may start another through its callbacks).
extern int g_coldom_lookup_runs;
// True while a run keeps answers.
inline bool coldom_lookup_cache_on() { return g_coldom_lookup_runs > 0; }
// The kept answer of (set, id), or null.
const ColDomLookupHit* coldom_lookup_cache_find(const ColDom* set, int32_t id);
// Keeps an answer while the run is open.
void coldom_lookup_cache_keep(const ColDom* set, int32_t id, ColDom* holder, intptr_t value);
// Drops every kept answer: a value list, a parent or the set table changed.
void coldom_lookup_cache_drop();
// Calls check with every answer kept now.
void coldom_lookup_cache_each(void (*check)(const ColDomLookupHit& hit, void* context),
                              void* context);
