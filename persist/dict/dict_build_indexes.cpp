// The index step of the dictionary model build: per table, the key groups are rebuilt from
// the stored alternate-key and inversion-entry members, the model derives its index and
// member rows from the keys, and the stored details (generation state, flags, descriptive
// texts, names, member positions and sort orders) are copied onto the derived rows. Stored
// rows for which the model derived no row are dropped.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbms/epp.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "indexes/index_tables.h"
#include "kelvo/foundation.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_read.h"

namespace {

enum : int { kIndexes = 6, kMembers = 7, kMemberProps = 16, kIndexProps = 17 };

// The index's descriptive texts by property keyword.
struct TextColumn {
  const char* keyword;
  int column;
};
constexpr TextColumn kTexts[] = {
    {"FOR_COND", IX_FOR},
    {"FILE_NAME", IX_FILE},
    {"SORT_ORDER", IX_SORT},
    {"KEY_EXPR", IX_KEY_EXPR},
    {"MDX", IX_MDX},
    {"UNIQUE", IX_UNIQUE},
    {"INDEX_NAME", IX_NAME},
    {"IDX_DEF", IX_DEFINITION},
    {"IDX_CMT", IX_COMMENT},
    {"IDX_NOTE", IX_NOTE},
    {"IDX_LOGNM", IX_LOGICAL_NAME},
};

// One stored row of the index tables, by table and entity.
struct Keyed {
  const DictStagingTable* table;
  const DictStagingRow* row;
  std::string kind;  // "PK", "AK1", "IF7"
};

UdsRow find_row(UdsTable* t, const std::string& kind, const AttributeRecord* att = nullptr) {
  int n = t ? kvoUdsGetNumRows(t) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow row = kvoUdsNthRow(t, i);
    const char* code = row ? reinterpret_cast<const char*>(row[0]) : nullptr;
    if (!code || kind != code) continue;
    if (att && reinterpret_cast<const AttributeRecord*>(row[IM_COLUMN]) != att) continue;
    return row;
  }
  return nullptr;
}

void set_text(UdsRow row, int column, const char* text) {
  kvostr_set_new_string(reinterpret_cast<hstring*>(&row[column]),
                        text && *text ? kvostr_dup(text) : nullptr);
}

AttributeRecord* att_with_set(EntityRecord* e, int32_t set_id) {
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
    if (a->property_set && a->property_set->domain_id == set_id) return a;
  return nullptr;
}

}  // namespace

std::string DictIndexKindPrefix(const std::string& type, int32_t number, bool* known) {
  const char* prefix = type == "IT_PK"   ? "PK"
                       : type == "IT_AK" ? "AK"
                       : type == "IT_IE" ? "IE"
                       : type == "IT_IF" ? "IF"
                                         : nullptr;
  *known = prefix != nullptr;
  if (!prefix) return "";
  std::string kind = prefix;
  if (number) kind += std::to_string(number);
  return kind;
}

void DictBuildIndexes(HWND, DictBuildReport* report,
                      const std::unordered_map<int32_t, EntityRecord*>& entities) {
  // The stored rows of each table, by entity id, their kind codes made once.
  std::unordered_map<int32_t, std::vector<Keyed>> by_entity[4];
  const int tables[4] = {kIndexes, kMembers, kMemberProps, kIndexProps};
  for (int k = 0; k < 4; ++k) {
    const DictStagingTable* t = DictStaging(tables[k]);
    if (!t) continue;
    for (size_t i = 0; i < t->rows.size(); ++i) {
      const DictStagingRow& row = t->rows[i];
      bool known = false;
      std::string kind = DictIndexKindPrefix(t->text(row, 1), t->number(row, 0), &known);
      if (!known) {
        char line[300];
        std::snprintf(line, sizeof line, "%s row %zu column 2 \"%s\": an unknown index kind",
                      kDictTables[tables[k]].name, i + 1, t->text(row, 1).c_str());
        report->problems.emplace_back(line);
        ++report->skipped;
        continue;
      }
      by_entity[k][t->number(row, 2)].push_back({t, &row, kind});
    }
  }
  for (const auto& entry : entities) {
    const int32_t id = entry.first;
    EntityRecord* e = entry.second;
    if (!EntIsRealEntity(e)) continue;
    auto rows = [&](int k) -> const std::vector<Keyed>& {
      static const std::vector<Keyed> none;
      auto it = by_entity[k].find(id);
      return it == by_entity[k].end() ? none : it->second;
    };
    // Key groups: the alternate keys and inversion entries (not PK, not IF).
    for (const Keyed& index : rows(0)) {
      if (index.kind[0] == 'P' || index.kind.rfind("IF", 0) == 0) continue;
      for (const Keyed& m : rows(1))
        if (m.kind == index.kind)
          if (AttributeRecord* a = att_with_set(e, m.table->number(*m.row, 4)))
            KeyGroupAddAttByName(e, a, index.kind.c_str());
    }
    KeyGroupsRebuildMembership(e, 0);
    TableHasIndexes(e);
    UdsTable* indexes = EntIndexTable(e);
    UdsTable* members = EntIndexMemberTable(e);
    for (const Keyed& index : rows(0))
      if (UdsRow row = find_row(indexes, index.kind)) {
        row[IX_GENERATE] = index.table->number(*index.row, 5);
        row[IX_FLAGS] = index.table->number(*index.row, 8);
      }
    for (const Keyed& p : rows(3)) {
      UdsRow row = find_row(indexes, p.kind);
      const char* keyword = PhysPropCodeToKeyword(p.table->text(*p.row, 6).c_str());
      if (!row || !keyword) continue;
      const char* text = DictBuildText(p.table->number(*p.row, 8));
      if (!std::strcmp(keyword, "CLUSTERED")) {
        row[IX_CLUSTERED] = 1;
        continue;
      }
      bool field = false;
      for (const TextColumn& t : kTexts)
        if (!std::strcmp(keyword, t.keyword)) {
          set_text(row, t.column, text);
          field = true;
        }
      // Any other keyword is one of the index's own physical properties.
      int32_t dbms = 0;
      if (field || !DictCodeValue(p.table->text(*p.row, 5).c_str(), &dbms)) continue;
      if (!row[IX_EPPS]) row[IX_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
      DictPutPhysProp(reinterpret_cast<UdsTable*>(row[IX_EPPS]), dbms, keyword,
                      p.table->number(*p.row, 8), text);
    }
    for (const Keyed& m : rows(1)) {
      AttributeRecord* a = att_with_set(e, m.table->number(*m.row, 4));
      UdsRow row = a ? find_row(members, m.kind, a) : nullptr;
      if (!row) continue;
      row[IM_POSITION] = m.table->number(*m.row, 7);
      for (const Keyed& p : rows(2)) {
        if (p.kind != m.kind || p.table->number(*p.row, 4) != m.table->number(*m.row, 4)) continue;
        const std::string& text = p.table->text(*p.row, 8);
        if (text == "ASC" || text == "DESC") set_text(row, IM_SORT, text.c_str());
      }
    }
  }
}
