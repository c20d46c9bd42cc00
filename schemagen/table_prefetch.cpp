// See table_prefetch.h.
#include "schemagen/table_prefetch.h"

#include <cstdint>

#include "domains/coldom.h"
#include "foundation/prefetch.h"
#include "foundation/uds.h"
#include "indexes/index_tables.h"
#include "model/model_records.h"

namespace {

// The rows of a value list or an index table asked for ahead; longer lists are rare
// and take their later rows as they come.
constexpr int32_t kRows = 8;

const UdsTable* uds(void* table) { return static_cast<const UdsTable*>(table); }

// The attribute list; its header and the records were asked for a step before.
template <typename Fn>
void for_each_att(const EntityRecord* table, Fn fn) {
  for (AttributeRecord* a = table->atts ? table->atts->next : nullptr; a; a = a->next) fn(a);
}

template <typename Fn>
void for_each_rel_list(const EntityRecord* table, Fn fn) {
  for (const RelListHeader* list : {table->parent_rels, table->child_rels})
    if (list) fn(list);
}

// Level 1: the attributes (each waited for in turn: the list is linked) and what the
// entity and each attribute point at.
void fetch_records(const EntityRecord* table) {
  PrefetchLine(table->index_table);
  PrefetchLine(table->index_member_table);
  PrefetchLine(table->table_name);
  for_each_rel_list(table, [](const RelListHeader* list) { PrefetchLine(list); });
  for_each_att(table, [](const AttributeRecord* a) {
    PrefetchBytes(a, sizeof *a);
    PrefetchLine(a->property_set);
    PrefetchLine(a->name_item);
    PrefetchLine(a->name_memo);
    PrefetchLine(a->path);
  });
}

// Level 2: the value lists of the sets, the slot arrays of the index tables, the first
// nodes of the relationship lists.
void fetch_lists(const EntityRecord* table) {
  for (void* index : {table->index_table, table->index_member_table})
    if (const UdsTable* t = uds(index)) PrefetchLine(t->slots);
  for_each_rel_list(table, [](const RelListHeader* list) { PrefetchLine(list->first); });
  for_each_att(table, [](const AttributeRecord* a) {
    if (const ColDom* set = a->property_set) PrefetchLine(set->values);
  });
}

// The rows, whole.
void fetch_slots(const UdsTable* t) {
  if (!t || !t->slots || t->ncols <= 0) return;
  size_t row_size = static_cast<size_t>(t->ncols) * sizeof(UdsValue);
  for (int32_t i = 0; i < t->nslots && i < kRows; ++i) PrefetchBytes(t->slots[i], row_size);
}

// Level 3: the slot arrays of the value lists, the index rows, the relationships.
void fetch_rows_and_rels(const EntityRecord* table) {
  fetch_slots(uds(table->index_table));
  fetch_slots(uds(table->index_member_table));
  for_each_rel_list(table, [](const RelListHeader* list) {
    for (const RelListNode* n = list->first; n; n = n->next) PrefetchLine(n->rel);
  });
  for_each_att(table, [](const AttributeRecord* a) {
    const ColDom* set = a->property_set;
    if (set && set->values) PrefetchLine(set->values->slots);
  });
}

// The texts of the rows' text cells that the statements and the index derivation read.
template <size_t N>
void fetch_cells(const UdsTable* t, const int (&cells)[N]) {
  for (int32_t i = 0; t && t->slots && i < t->nslots && i < kRows; ++i)
    if (const UdsValue* row = t->slots[i])
      for (int c : cells)
        if (c < t->ncols) PrefetchLine(reinterpret_cast<const void*>(row[c]));
}
const int kIndexTexts[] = {IX_CODE, IX_NAME, IX_UNIQUE, IX_SORT};
const int kMemberTexts[] = {IM_CODE, IM_NAME, IM_SORT};

// Level 4: the rows of the value lists, the texts of the index rows, the relationships'
// parents and names.
void fetch_values_and_parents(const EntityRecord* table) {
  fetch_cells(uds(table->index_table), kIndexTexts);
  fetch_cells(uds(table->index_member_table), kMemberTexts);
  for_each_rel_list(table, [](const RelListHeader* list) {
    for (const RelListNode* n = list->first; n; n = n->next)
      if (const RelationshipRecord* rel = n->rel) {
        PrefetchLine(rel->parent);
        PrefetchLine(rel->phys_name);
      }
  });
  for_each_att(table, [](const AttributeRecord* a) {
    const ColDom* set = a->property_set;
    if (set && set->values) fetch_slots(set->values);
  });
}

}  // namespace

void SchemaPrefetchAhead(const std::vector<EntityRecord*>& objects, size_t at) {
  size_t n = objects.size();
  if (at + 5 < n) PrefetchBytes(objects[at + 5], sizeof(EntityRecord));
  if (at + 4 < n) fetch_records(objects[at + 4]);
  if (at + 3 < n) fetch_lists(objects[at + 3]);
  if (at + 2 < n) fetch_rows_and_rels(objects[at + 2]);
  if (at + 1 < n) fetch_values_and_parents(objects[at + 1]);
}
