// Fetching the records of the tables a generation run writes next while it writes the
// current one. A large model is not in cache, and a table's statements read its records
// one pointer after another, each waiting for memory in turn; asked for a few tables
// ahead, the same lines arrive side by side while other work goes on. Only hints: nothing
// is changed, and a run writes the same bytes with or without them.
#pragma once

#include <cstddef>
#include <vector>

struct EntityRecord;

// Before the table at position at of the run's objects is written: the records of the
// tables one to five places after it, each a level further down the sooner it comes (the
// entity; its attributes with what they point at; the value lists, index slots and
// relationship nodes; the value slots, index rows and relationships; the value rows, the
// index rows' texts and the relationships' parents).
void SchemaPrefetchAhead(const std::vector<EntityRecord*>& objects, size_t at);
