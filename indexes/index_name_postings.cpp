// Postings of index member names over a model's tables.
#include "indexes/index_name_postings.h"

#include <algorithm>

#include "indexes/index_tables.h"
#include "model/entity_record.h"
#include "model/lookups.h"

// Keeps a map from coarse member names to index entries, so that a lookup touches only entries
// sharing a name with the query. Build clears everything and adds the indexes of the real
// entities; Update marks a table's old entries dead and appends fresh ones, so ids, which are
// positions in entries_, stay valid until the next Build. Lookups skip dead entries, expect a name
// set as CoarseSet makes it, and return pointers into entries_, which a later Update or Build can
// invalidate. Folding works byte by byte: 'a', 0xE9 becomes 'A', 0x80.
std::string IndexNamePostings::Coarse(const char* name) {
  std::string out = name ? name : "";
  for (char& ch : out) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 'a' && byte <= 'z')
      ch = static_cast<char>(byte - 'a' + 'A');
    else if (byte >= 0x80)
      ch = '\x80';
  }
  return out;
}

// Containing needs the sorted order for std::includes, and CoveredBy needs distinct names for its
// count. {"id", "Name", "ID"} gives {"ID", "NAME"}.
std::vector<std::string> IndexNamePostings::CoarseSet(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& n : names) out.push_back(Coarse(n.c_str()));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::string> IndexCoarseNames(EntityRecord* table, UdsRow index) {
  std::vector<std::string> names;
  UdsTable* members = EntIndexMemberTable(table);
  const char* code = IndexCode(index);
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; code && i < n; ++i)
    if (UdsRow m = uds_row_by_index(members, i);
        m && kvostr_cmp(uds_GetText(IM_CODE, m), code, 0) == 0)
      if (const char* name = uds_GetText(IM_NAME, m)) names.push_back(name);
  return IndexNamePostings::CoarseSet(names);
}

void IndexNamePostings::Add(EntityRecord* table, UdsRow index, int order) {
  size_t id = entries_.size();
  entries_.push_back({table, index, order, IndexCoarseNames(table, index), true});
  for (const std::string& n : entries_.back().names) postings_[n].push_back(id);
  of_table_[table].push_back(id);
}

void IndexNamePostings::AddTable(EntityRecord* table, int order) {
  if (keys_only_) {
    if (UdsRow pk = TableGetPKIndex(table, false)) Add(table, pk, order);
    return;
  }
  UdsTable* t = EntIndexTable(table);
  int n = t ? uds_get_nslots(t) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(t, i)) Add(table, r, order);
}

void IndexNamePostings::Build(HWND window, bool keys_only) {
  keys_only_ = keys_only;
  entries_.clear();
  postings_.clear();
  of_table_.clear();
  order_.clear();
  int order = 0;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next, ++order)
    if (EntIsRealEntity(e)) {
      // Recorded even when the table has no index yet, so that Update can add its first one later.
      order_[e] = order;
      AddTable(e, order);
    }
}

void IndexNamePostings::Update(EntityRecord* table) {
  auto place = order_.find(table);
  if (place == order_.end()) return;
  for (size_t id : of_table_[table]) entries_[id].live = false;
  of_table_[table].clear();
  AddTable(table, place->second);
}

namespace {

void sort_by_table(std::vector<const IndexNamePostings::Entry*>& out) {
  std::stable_sort(out.begin(), out.end(),
                   [](const auto* x, const auto* y) { return x->order < y->order; });
}

}  // namespace

// An entry is covered when its hits reach its own name count: for the query {A, B, C}, an index on
// {A, B} gets 2 of 2, while one on {A, D} gets 1 of 2. An index without member names has no
// postings and is not returned.
std::vector<const IndexNamePostings::Entry*> IndexNamePostings::CoveredBy(
    const std::vector<std::string>& names) const {
  std::unordered_map<size_t, size_t> hits;
  for (const std::string& n : names)
    if (auto p = postings_.find(n); p != postings_.end())
      for (size_t id : p->second)
        if (entries_[id].live) ++hits[id];
  std::vector<const Entry*> out;
  for (auto& [id, count] : hits)
    if (count == entries_[id].names.size()) out.push_back(&entries_[id]);
  std::sort(out.begin(), out.end());  // entry order first, so that ties keep index order
  sort_by_table(out);
  return out;
}

std::vector<const IndexNamePostings::Entry*> IndexNamePostings::Containing(
    const std::vector<std::string>& names) const {
  std::vector<const Entry*> out;
  if (names.empty()) return out;
  const std::vector<size_t>* shortest = nullptr;
  for (const std::string& n : names) {
    auto p = postings_.find(n);
    // No entry has this name, so none can have them all.
    if (p == postings_.end()) return out;
    if (!shortest || p->second.size() < shortest->size()) shortest = &p->second;
  }
  // A match must stand in the postings of every name, so walking the shortest list is enough.
  for (size_t id : *shortest) {
    const Entry& e = entries_[id];
    if (e.live && std::includes(e.names.begin(), e.names.end(), names.begin(), names.end()))
      out.push_back(&e);
  }
  sort_by_table(out);
  return out;
}
