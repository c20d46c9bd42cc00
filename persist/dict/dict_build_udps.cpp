// The build steps of the tables' synonyms and of the user-defined properties: the keys
// (KVO_UDP, by ascending id) go into the model's key registry, made when the model has
// none, with every stored field; each value (KVO_UDPU) goes into the list of the object
// its row names, by class. A row without a key id or with a class the registry does not
// have is skipped and named.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbms/epp.h"
#include "domains/coldom.h"
#include "indexes/index_tables.h"
#include "indexes/udp_keys.h"
#include "kelvo/dbms.h"
#include "kelvo/synonyms.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "kelvo/view_manager.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_read.h"
#include "reverse/import_log.h"

namespace {

constexpr uint32_t kSynonymTable = 35, kSynonymPropTable = 36, kUdpKeyTable = 42,
                   kUdpValueTable = 43;
constexpr uint32_t kLastUdpClass = 26;

const DictStagingTable* staging(uint32_t number) {
  int index = DictTableByNumber(number);
  return index < 0 ? nullptr : DictStaging(index);
}

void skip(DictBuildReport* report, const DictStagingTable* t, const DictStagingRow& row,
          size_t ordinal, int column, const char* why) {
  DictBuildSkip(report, t, row, ordinal, column, why);
}

// The class of a row's decimal class text, 0 when it is none.
uint32_t class_of(const DictStagingTable* t, const DictStagingRow& row, int column) {
  const std::string& text = t->text(row, column);
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || value < 1 || value > static_cast<long>(kLastUdpClass)) return 0;
  return static_cast<uint32_t>(value);
}

// The synonym's physical properties: the SYN_PROP rows of its table and exact name, each
// stored for its DBMS and resolved against what that DBMS defines; a property the DBMS
// does not define, or of a DBMS or keyword code not known, is dropped.
void synonym_props(UdsRow synonym, int32_t entity, const std::string& name) {
  const DictStagingTable* t = staging(kSynonymPropTable);
  if (!t) return;
  for (const DictStagingRow& row : t->rows) {
    if (t->number(row, 1) != entity || t->text(row, 0) != name) continue;
    int32_t dbms = 0;
    const char* keyword = PhysPropCodeToKeyword(t->text(row, 5).c_str());
    if (!keyword || !DictCodeValue(t->text(row, 4).c_str(), &dbms)) continue;
    // A reference holds the id of the object it names as its value.
    DictPutPhysProp(SynonymGetEpps(synonym, 1), dbms, keyword, std::atoi(t->text(row, 6).c_str()),
                    t->text(row, 6).c_str());
  }
}

// Stores a row's value under its key in list (the value's text through the text ids).
void set_value(const DictStagingTable* t, const DictStagingRow& row, UdpList* list) {
  int32_t key = t->number(row, 2);
  if (list && key > 0)
    SetUdpListVal(list, static_cast<uint32_t>(key), DictBuildText(t->number(row, 5)));
}

// The value rows of the subject areas (class 11) and stored displays (10) by class and
// stored id, and those of the indexes and key groups (6, 7) with their ordinals, kept from
// the value step for the steps that build their objects.
int64_t view_key(uint32_t udp_class, int32_t id) {
  return (static_cast<int64_t>(udp_class) << 32) | static_cast<uint32_t>(id);
}
std::unordered_map<int64_t, std::vector<const DictStagingRow*>> g_view_rows;
std::vector<std::pair<const DictStagingRow*, size_t>> g_index_rows;

// The kept rows of a subject area or stored display into the list list() gives (made on
// the first value).
template <typename F>
void view_values(uint32_t udp_class, int32_t stored_id, F list) {
  auto it = g_view_rows.find(view_key(udp_class, stored_id));
  if (it == g_view_rows.end()) return;
  const DictStagingTable* t = staging(kUdpValueTable);
  for (const DictStagingRow* row : it->second)
    if (t->text(*row, 1) == "DIAG_T") set_value(t, *row, list());
}

}  // namespace

void DictBuildSynonyms(const std::unordered_map<int32_t, EntityRecord*>& entities) {
  const DictStagingTable* t = staging(kSynonymTable);
  if (!t) return;
  for (const DictStagingRow& row : t->rows) {
    auto e = entities.find(t->number(row, 1));
    if (e == entities.end() || t->text(row, 0).empty()) continue;
    UdsRow synonym = SynonymsNewSynonym(TableGetSynonyms(e->second, 1), t->text(row, 0).c_str());
    if (synonym) synonym_props(synonym, t->number(row, 1), t->text(row, 0));
  }
}

void DictBuildUdpKeys(HWND window, DictBuildReport* report) {
  const DictStagingTable* t = staging(kUdpKeyTable);
  if (!t || t->rows.empty()) return;
  UdpKeys* keys = kvoUdpKeysGet(window);
  if (!keys) {
    keys = kvoUdpKeysCreate();
    if (!keys) return;
    kvoUdpKeysSet(window, keys);
  }
  std::vector<size_t> order(t->rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return t->number(t->rows[a], 0) < t->number(t->rows[b], 0);
  });
  for (size_t i : order) {
    const DictStagingRow& row = t->rows[i];
    int32_t id = t->number(row, 0);
    uint32_t udp_class = class_of(t, row, 1);
    if (id <= 0) {
      skip(report, t, row, i, 0, "no key id");
      continue;
    }
    if (!udp_class) {
      skip(report, t, row, i, 1, "no property class of that number");
      continue;
    }
    UdpKeyList* list = UdpKeysGetClassList(keys, udp_class);
    uint32_t key = static_cast<uint32_t>(id);
    UdpKeyListEnsureId(list, key);
    SetUdpKeyName(list, key, t->text(row, 3).c_str());
    SetUdpKeyDef(list, key, DictBuildText(t->number(row, 4)));
    SetUdpKeyType(list, key, static_cast<uint32_t>(t->number(row, 5)));
    SetUdpKeyDefault(list, key, DictBuildText(t->number(row, 6)));
    SetUdpKeyFlags(list, key, static_cast<uint32_t>(t->number(row, 7)));
    SetUdpKeySeq(list, key, t->number(row, 8));
    SetUdpKeyChoiceList(list, key, DictBuildText(t->number(row, 9)));
    SetUdpKeyQBId(list, key, t->number(row, 10));
    // New keys are numbered after every stored one.
    if (keys->next_id <= key) keys->next_id = key + 1;
  }
}

void DictBuildUdpValues(HWND window, DictBuildReport* report,
                        const std::unordered_map<int32_t, EntityRecord*>& entities,
                        const std::unordered_map<int32_t, ColDom*>& sets) {
  g_view_rows.clear();
  g_index_rows.clear();
  const DictStagingTable* t = staging(kUdpValueTable);
  if (!t) return;
  DictDiagramUdps(window);
  for (size_t i = 0; i < t->rows.size(); ++i) {
    const DictStagingRow& row = t->rows[i];
    int32_t id = t->number(row, 0);
    int32_t key = t->number(row, 2);
    uint32_t udp_class = class_of(t, row, 3);
    if (key <= 0) {
      skip(report, t, row, i, 2, "no key id");
      continue;
    }
    if (!udp_class) {
      skip(report, t, row, i, 3, "no property class of that number");
      continue;
    }
    UdpList* list = nullptr;
    switch (udp_class) {
      case 5:
        continue;  // the diagram's own, above
      case 10:
      case 11:
        // Built with the subject areas and stored displays.
        g_view_rows[view_key(udp_class, id)].push_back(&row);
        continue;
      case 6:
      case 7:
        g_index_rows.emplace_back(&row, i);
        continue;
      case 1:
      case 2: {
        auto e = entities.find(id);
        if (e == entities.end()) continue;  // an entity the image does not hold
        list = udp_class == 1 ? kvoEntityGetUdpHandle(e->second, window, 1)
                              : kvoTableGetUdpHandle(e->second, window, 1);
        break;
      }
      case 9:
      case 12: {
        RelationshipRecord* r = RelFindById(window, id);
        if (!r) continue;
        list = udp_class == 9 ? kvoRelGetUdpHandle(r, window, 1)
                              : kvoRelPhysGetUdpHandle(r, window, 1);
        break;
      }
      case 8:
      case 13:
      case 3:
      case 4: {
        auto s = sets.find(id);
        if (s == sets.end()) continue;
        int level = udp_class == 8 ? 1 : udp_class == 13 ? 0 : udp_class == 3 ? 2 : 3;
        list = kvoDomainGetUdpHandle(s->second, window, 1, level);
        break;
      }
      default:
        continue;
    }
    SetUdpListVal(list, static_cast<uint32_t>(key), DictBuildText(t->number(row, 5)));
  }
  DictIndexUdps(window, report, entities);
}

void DictDiagramUdps(HWND window) {
  const DictStagingTable* t = staging(kUdpValueTable);
  if (!t) return;
  for (const DictStagingRow& row : t->rows)
    if (class_of(t, row, 3) == 5 && t->text(row, 1) == "DIAG_T")
      set_value(t, row, kvoDiagramGetUdpHandle(window, 1));
}

void DictSubjectAreaUdps(HWND window, intptr_t area, int32_t stored_id) {
  view_values(11, stored_id, [&] { return kvoSAGetUdpHandle(area, window, 1); });
}

void DictDisplayUdps(HWND window, int display, int32_t stored_id) {
  view_values(10, stored_id, [&] { return kvoSDGetUdpHandle(display, window, 1); });
}

void DictIndexUdps(HWND window, DictBuildReport* report,
                   const std::unordered_map<int32_t, EntityRecord*>& entities) {
  const DictStagingTable* t = staging(kUdpValueTable);
  if (!t || g_index_rows.empty()) return;
  // Every index of every table built, by its kind code ("PK", "AK1").
  std::unordered_map<std::string, std::vector<UdsRow>> by_kind;
  for (const auto& [id, e] : entities) {
    if (!EntIsRealEntity(e)) continue;
    UdsTable* indexes = EntIndexTable(e);
    for (int i = 0, n = indexes ? kvoUdsGetNumRows(indexes) : 0; i < n; ++i)
      if (UdsRow index = kvoUdsNthRow(indexes, i))
        if (const char* code = IndexCode(index)) by_kind[code].push_back(index);
  }
  // The references several tables share: their tables and the values not applied.
  std::map<std::string, std::pair<size_t, int>> shared;
  for (const auto& [row, ordinal] : g_index_rows) {
    bool known = false;
    std::string kind = DictIndexKindPrefix(t->text(*row, 1), t->number(*row, 0), &known);
    if (!known) {
      skip(report, t, *row, ordinal, 1, "an unknown index kind");
      continue;
    }
    auto found = by_kind.find(kind);
    if (found == by_kind.end()) continue;  // an index no table built has
    if (found->second.size() > 1) {
      auto& entry = shared[kind];
      entry.first = found->second.size();
      ++entry.second;
      continue;
    }
    UdsRow index = found->second.front();
    set_value(t, *row,
              class_of(t, *row, 3) == 6 ? kvoIndexGetUdpHandle(index, window, 1)
                                        : kvoKeyGroupGetUdpHandle(index, window, 1));
  }
  for (const auto& [kind, entry] : shared) {
    std::string line = "KVO_UDPU: index reference " + kind + " names an index of " +
                       std::to_string(entry.first) + " tables; its " +
                       std::to_string(entry.second) +
                       (entry.second == 1 ? " value is" : " values are") + " not applied";
    report->notes.push_back(line);
    ImportLogWriteLine(line.c_str(), 0, 1);
  }
}
