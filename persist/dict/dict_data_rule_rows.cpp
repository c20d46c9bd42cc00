// The diagram's data rules in the dictionary image: KVO_DR holds one row per rule of the
// data-rule table (its position, kind code, name and text), and a table's rule slots are
// ENT_PROP rows that name a rule by that position. A read builds the rules before the
// tables, so that each slot finds its rule.
#include <string>
#include <unordered_map>

#include "connect/server.h"
#include "foundation/uds.h"
#include "kelvo/warehouse.h"
#include "model/data_rules.h"
#include "model/entity_record.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

constexpr uint32_t kDataRuleTable = 37;

// The built rule of each stored position, while a build runs.
std::unordered_map<int32_t, UdsRow> g_built;

template <typename F>
int for_rules(HWND window, F f) {
  UdsTable* rules = window ? DataRulesGet(window) : nullptr;
  for (int32_t i = 0, n = rules ? kvoUdsGetNRows(rules) : 0; i < n; ++i)
    if (UdsRow row = kvoUdsRowByIndex(rules, i))
      if (int rc = f(i, row)) return rc;
  return 0;
}

const char* rule_text(UdsRow rule) { return reinterpret_cast<const char*>(rule[kDataRuleText]); }

}  // namespace

int DictWriteDataRules(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_rules(s.window, [&](int32_t position, UdsRow rule) {
    DictRowReset(c);
    DictAddLong(c, position);
    DictAddString(c, DictDataRuleCode(DataRuleTypeOf(rule)));
    DictAddLong(c, DictDiagId(c));
    DictAddString(c, DataRuleName(rule));
    DictAddLong(c, s.texts.id(rule_text(rule)));
    return DictFlushCounted(c);
  });
}

void DictCollectDataRuleTexts(DictSaveState* s) {
  for_rules(s->window, [&](int32_t, UdsRow rule) {
    s->texts.id(rule_text(rule));
    return 0;
  });
}

int32_t DictDataRulePosition(HWND window, UdsRow rule) {
  UdsTable* rules = rule && window ? DataRulesGet(window) : nullptr;
  return rules ? uds_row_index(rules, rule) : -1;
}

int32_t DictDataRuleKind(const std::string& code) {
  static const char* const kCodes[] = {"DR_RFR", "DR_APP", "DR_BCK", "DR_REC", "DR_ARC", "DR_PRG"};
  for (int32_t k = 0; k < 6; ++k)
    if (code == kCodes[k]) return k + 1;
  return 0;
}

void DictBuildDataRules(HWND window) {
  g_built.clear();
  int index = DictTableByNumber(kDataRuleTable);
  const DictStagingTable* t = index < 0 ? nullptr : DictStaging(index);
  if (!t) return;
  for (const DictStagingRow& row : t->rows) {
    const std::string& name = t->text(row, 3);
    UdsRow rule = DataRuleAdd(window, name.empty() ? nullptr : name.c_str(),
                              DictDataRuleKind(t->text(row, 1)), DictBuildText(t->number(row, 4)));
    if (rule) g_built[t->number(row, 0)] = rule;
  }
}

UdsRow DictBuiltDataRule(int32_t position) {
  auto it = g_built.find(position);
  return it == g_built.end() ? nullptr : it->second;
}

void DictBuildDataRulesDone(void) { g_built.clear(); }
