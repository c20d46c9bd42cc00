// The four orders of a property-set table that the editors show: logical or physical
// names, alphabetical or hierarchical (parents before their children, siblings by name).
// Local overrides come before every other set. The table's user word keeps the last order
// applied, so that asking again for the same order costs nothing.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/domains.h"
#include "state/current_window.h"

namespace {

int g_mode = 0;                // the order of the sort running
ColDom* g_fallback = nullptr;  // "<default>", the parent of a set that is its own

const char* logical_name(const ColDom* set) {
  intptr_t value = 0;
  return set->values && ColDomValuesFindRow(set->values, CDT_DOMAIN_NAME, &value)
             ? reinterpret_cast<const char*>(value)
             : nullptr;
}

int compare_texts(const char* a, const char* b) {
  if (!a || !b) return a == b ? 0 : (a ? -1 : 1);  // no name last
  return kvostr_cmp(a, b, 1);
}

int compare_names(ColDom* a, ColDom* b, bool logical) {
  if (logical) return compare_texts(logical_name(a), logical_name(b));
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  int copy_a = 0, copy_b = 0;
  hstring name_a = ColDomGetDomainPhysicalName(a, dbms, nullptr, &copy_a);
  hstring name_b = ColDomGetDomainPhysicalName(b, dbms, nullptr, &copy_b);
  int result = compare_texts(name_a, name_b);
  if (copy_a) mem_free(name_a);
  if (copy_b) mem_free(name_b);
  return result;
}

// The sets from the root of the tree down to the set (a cycle read from a damaged file
// ends the path where it closes).
std::vector<ColDom*> path_of(ColDom* set) {
  std::vector<ColDom*> path;
  for (ColDom* at = set; at; at = at->parent == at ? g_fallback : at->parent) {
    bool seen = false;
    for (ColDom* p : path) seen = seen || p == at;
    if (seen) break;
    path.push_back(at);
  }
  return std::vector<ColDom*>(path.rbegin(), path.rend());
}

int compare_sets(UdsValue, UdsValue, UdsRow* slot_a, UdsRow* slot_b) {
  if (!slot_a || !slot_b || !*slot_a || !*slot_b) return 0;
  ColDom* a = ColDomOfRow(*slot_a);
  ColDom* b = ColDomOfRow(*slot_b);
  if (a == b) return 0;
  if (b->kind == COLDOM_LOCAL) return 1;
  if (a->kind == COLDOM_LOCAL) return -1;
  bool logical = g_mode == 1 || g_mode == 2;
  if (g_mode == 1 || g_mode == 3) return compare_names(a, b, logical);
  std::vector<ColDom*> pa = path_of(a), pb = path_of(b);
  for (size_t level = 0;; ++level) {
    if (level >= pa.size()) return -1;
    if (level >= pb.size()) return 1;
    if (pa[level] != pb[level])
      if (int names = compare_names(pa[level], pb[level], logical)) return names;
  }
}

// The same order with each set's name and path worked out once: a table of thousands of
// domains sorts in n log n comparisons of ready keys, where the quicksort of the rows walks
// two paths and looks up their names at every comparison, and takes a quadratic number of
// comparisons on the nearly sorted tables the editors sort again and again. Holes are left
// to the row sort.
bool sort_by_keys(ColDoms* table) {
  for (int32_t i = 0; i < table->nslots; ++i)
    if (!table->slots[i]) return false;
  bool logical = g_mode == 1 || g_mode == 2;
  bool hierarchical = g_mode == 2 || g_mode == 4;
  struct Key {
    bool named = false;
    std::string name;
  };
  std::unordered_map<ColDom*, Key> keys;
  auto key_of = [&](ColDom* set) -> const Key& {
    auto found = keys.find(set);
    if (found != keys.end()) return found->second;
    Key key;
    if (logical) {
      if (const char* name = logical_name(set)) key = {true, name};
    } else {
      int copy = 0;
      hstring name =
          ColDomGetDomainPhysicalName(set, KelvoGetDBMS(kvo_current_window()), nullptr, &copy);
      if (name) key = {true, name};
      if (copy) mem_free(name);
    }
    return keys.emplace(set, std::move(key)).first->second;
  };
  auto names = [&](ColDom* a, ColDom* b) {
    const Key& ka = key_of(a);
    const Key& kb = key_of(b);
    return compare_texts(ka.named ? ka.name.c_str() : nullptr,
                         kb.named ? kb.name.c_str() : nullptr);
  };
  std::unordered_map<ColDom*, std::vector<ColDom*>> paths;
  if (hierarchical)
    for (int32_t i = 0; i < table->nslots; ++i) {
      ColDom* set = ColDomOfRow(table->slots[i]);
      paths.emplace(set, path_of(set));
    }
  std::vector<UdsRow> rows(table->slots, table->slots + table->nslots);
  std::stable_sort(rows.begin(), rows.end(), [&](UdsRow ra, UdsRow rb) {
    ColDom* a = ColDomOfRow(ra);
    ColDom* b = ColDomOfRow(rb);
    if (a == b) return false;
    if (a->kind == COLDOM_LOCAL || b->kind == COLDOM_LOCAL)
      return a->kind == COLDOM_LOCAL && b->kind != COLDOM_LOCAL;
    if (!hierarchical) return names(a, b) < 0;
    const std::vector<ColDom*>& pa = paths[a];
    const std::vector<ColDom*>& pb = paths[b];
    for (size_t level = 0;; ++level) {
      if (level >= pa.size()) return level < pb.size();
      if (level >= pb.size()) return false;
      if (pa[level] != pb[level])
        if (int order = names(pa[level], pb[level])) return order < 0;
    }
  });
  std::copy(rows.begin(), rows.end(), table->slots);
  table->holeHint = 0;
  return true;
}

}  // namespace

void ColDomsSort(ColDoms* table, int logical, int alphabetical, int force) {
  if (!table) return;
  int mode = logical ? (alphabetical ? 1 : 2) : (alphabetical ? 3 : 4);
  if (!force && static_cast<int>(uds_get_user(table)) == mode) return;
  g_mode = mode;
  g_fallback = nullptr;
  ColDomsFindByKind(table, COLDOM_DEFAULT, &g_fallback);
  if (!sort_by_keys(table)) {
    UdsCompareFn previous = uds_set_col_compare(table, 6, compare_sets);
    static const int kScratch[] = {6, UDS_COLS_END};
    uds_sort(table, kScratch);
    uds_set_col_compare(table, 6, previous);
  }
  uds_set_user(table, static_cast<uintptr_t>(mode));
  g_mode = 0;
  g_fallback = nullptr;
}

void ColDomsSortLater(ColDoms* table) {
  if (table) uds_set_user(table, 0);
}
