// Where member column names occur in the indexes of a model's tables, so that the indexes
// whose names a set of names could match are found without walking every table. Names are
// kept in a coarse case-free form (ASCII letters folded, every other byte from 0x80 up
// alike), so a lookup finds every index that the exact comparison could match, and maybe
// a few more: callers confirm each with the index comparisons.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/uds.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

class IndexNamePostings {
 public:
  struct Entry {
    EntityRecord* table;
    UdsRow index;
    int order;                       // the table's place in the model's entity list
    std::vector<std::string> names;  // distinct coarse names
    bool live;
  };

  static std::string Coarse(const char* name);
  // Distinct coarse names.
  static std::vector<std::string> CoarseSet(const std::vector<std::string>& names);

  // The primary-key index of every real entity of the window's model (keys_only), or
  // every index of every real entity.
  void Build(HWND window, bool keys_only);
  // Reads the table's entries again after its indexes changed.
  void Update(EntityRecord* table);
  // Entries whose names are all among the given coarse names, in table order.
  std::vector<const Entry*> CoveredBy(const std::vector<std::string>& names) const;
  // Entries that have every one of the given coarse names, in table order.
  std::vector<const Entry*> Containing(const std::vector<std::string>& names) const;

 private:
  void Add(EntityRecord* table, UdsRow index, int order);
  void AddTable(EntityRecord* table, int order);

  bool keys_only_ = true;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::vector<size_t>> postings_;
  std::unordered_map<const EntityRecord*, std::vector<size_t>> of_table_;
  std::unordered_map<const EntityRecord*, int> order_;
};

// The coarse names of an index's members.
std::vector<std::string> IndexCoarseNames(EntityRecord* table, UdsRow index);
