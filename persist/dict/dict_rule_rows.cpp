// The validation rules, their valid values, the defaults and the tables' check constraints
// in the dictionary image (VLDRULE, VLDVAL, DEF_VAL, TBLCONST), written and read back.
// Rows name a rule or a default by its position among the written rows, and so do the
// property values of the sets that refer to one; the read builds the tables first, so that
// the sets and the tables find their rules and defaults by those positions.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "clienttools/client_rule.h"
#include "connect/server.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/hstring.h"
#include "kelvo/foundation.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

enum : int { kRules = 10, kRuleValues = 11, kTableChecks = 12, kDefaults = 22 };

const char* text_of(UdsValue v) { return reinterpret_cast<const char*>(v); }

// The rows a save writes: every rule or default but an editor's nameless placeholder.
std::vector<UdsRow> written_rows(UdsTable* table, int32_t flags_column) {
  std::vector<UdsRow> rows;
  for (int i = 0, n = table ? kvoUdsGetNumRows(table) : 0; i < n; ++i) {
    UdsRow row = kvoUdsNthRow(table, i);
    if (row && !(static_cast<int32_t>(row[flags_column]) & 0x8000)) rows.push_back(row);
  }
  return rows;
}

// The positions of the save under way, and the rows of the read under way by position.
std::unordered_map<UdsRow, int32_t> g_rule_positions, g_default_positions;
std::vector<UdsRow> g_built_rules, g_built_defaults;

const ClientRuleRecord* client_of(UdsRow rule) {
  return reinterpret_cast<const ClientRuleRecord*>(rule[VR_CLIENT]);
}

// Keeps a built row under its stored position (a position past any real table is dropped).
void keep_at(std::vector<UdsRow>* rows, int32_t position, UdsRow row) {
  if (position < 0 || position >= 1 << 20) return;
  if (rows->size() <= static_cast<size_t>(position))
    rows->resize(static_cast<size_t>(position) + 1);
  (*rows)[static_cast<size_t>(position)] = row;
}

hstring copy(const std::string& text) { return text.empty() ? nullptr : kvostr_dup(text.c_str()); }

}  // namespace

void DictCollectRuleTexts(DictSaveState* s) {
  g_rule_positions.clear();
  g_default_positions.clear();
  std::vector<UdsRow> rules = written_rows(ValidRulesGet(s->window), VR_FLAGS);
  for (size_t i = 0; i < rules.size(); ++i) {
    UdsRow rule = rules[i];
    g_rule_positions[rule] = static_cast<int32_t>(i);
    const ClientRuleRecord* client = client_of(rule);
    s->texts.id(client ? client->expression : nullptr);
    s->texts.id(text_of(rule[VR_SERVER]));
    UdsTable* values = ValidRuleValues(rule);
    for (int v = 0, n = values ? kvoUdsGetNumRows(values) : 0; v < n; ++v)
      if (UdsRow row = kvoUdsNthRow(values, v)) s->texts.id(text_of(row[VV_DEF]));
  }
  std::vector<UdsRow> defaults = written_rows(DefaultsGet(s->window), DEF_FLAGS);
  for (size_t i = 0; i < defaults.size(); ++i) {
    g_default_positions[defaults[i]] = static_cast<int32_t>(i);
    s->texts.id(text_of(defaults[i][DEF_CLIENT]));
    s->texts.id(text_of(defaults[i][DEF_SERVER]));
  }
}

int32_t DictRulePosition(UdsRow rule) {
  auto it = g_rule_positions.find(rule);
  return it == g_rule_positions.end() ? -1 : it->second;
}

int32_t DictDefaultPosition(UdsRow row) {
  auto it = g_default_positions.find(row);
  return it == g_default_positions.end() ? -1 : it->second;
}

int DictWriteRules(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  std::vector<UdsRow> rules = written_rows(ValidRulesGet(s.window), VR_FLAGS);
  for (size_t i = 0; i < rules.size(); ++i) {
    UdsRow rule = rules[i];
    const ClientRuleRecord* client = client_of(rule);
    DictRowReset(c);
    DictAddLong(c, static_cast<int32_t>(i));
    DictAddString(c, "VR_SVR");
    DictAddLong(c, DictDiagId(c));
    DictAddString(c, text_of(rule[VR_NAME]));
    DictAddLong(c, s.texts.id(client ? client->expression : nullptr));
    DictAddLong(c, s.texts.id(text_of(rule[VR_SERVER])));
    DictAddLong(c, static_cast<int32_t>(rule[VR_FLAGS]));
    DictAddLong(c, client ? client->type : 0);
    DictAddString(c, client ? client->message : nullptr);
    DictAddString(c, text_of(rule[VR_MIN]));
    DictAddString(c, text_of(rule[VR_MAX]));
    DictAddString(c, text_of(rule[VR_WARNING]));
    if (int rc = DictFlushCounted(c)) return rc;
  }
  return 0;
}

int DictWriteRuleValues(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  std::vector<UdsRow> rules = written_rows(ValidRulesGet(s.window), VR_FLAGS);
  for (size_t i = 0; i < rules.size(); ++i) {
    UdsTable* values = ValidRuleValues(rules[i]);
    int32_t sequence = 0;
    for (int v = 0, n = values ? kvoUdsGetNumRows(values) : 0; v < n; ++v) {
      UdsRow row = kvoUdsNthRow(values, v);
      if (!row) continue;
      DictRowReset(c);
      DictAddLong(c, static_cast<int32_t>(i));
      DictAddString(c, "VR_SVR");
      DictAddLong(c, DictDiagId(c));
      DictAddString(c, text_of(row[VV_SERVER]));
      DictAddLong(c, s.texts.id(text_of(row[VV_DEF])));
      DictAddString(c, text_of(row[VV_CLIENT]));
      DictAddLong(c, sequence++);
      if (int rc = DictFlushCounted(c)) return rc;
    }
  }
  return 0;
}

int DictWriteDefaults(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  std::vector<UdsRow> defaults = written_rows(DefaultsGet(s.window), DEF_FLAGS);
  for (size_t i = 0; i < defaults.size(); ++i) {
    UdsRow row = defaults[i];
    DictRowReset(c);
    DictAddLong(c, static_cast<int32_t>(i));
    DictAddString(c, "DEFVAL");
    DictAddLong(c, DictDiagId(c));
    DictAddString(c, text_of(row[DEF_NAME]));
    DictAddLong(c, s.texts.id(text_of(row[DEF_CLIENT])));
    DictAddLong(c, s.texts.id(text_of(row[DEF_SERVER])));
    DictAddLong(c, static_cast<int32_t>(row[DEF_FLAGS]));
    if (int rc = DictFlushCounted(c)) return rc;
  }
  return 0;
}

int DictWriteTableChecks(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  for (EntityRecord* e : DictEntityOrder(s.window)) {
    if (!EntIsRealEntity(e)) continue;
    auto* list = static_cast<UdsTable*>(e->check_constraints);
    for (int i = 0, n = list ? kvoUdsGetNumRows(list) : 0; i < n; ++i) {
      UdsRow row = kvoUdsNthRow(list, i);
      int32_t position = row ? DictRulePosition(reinterpret_cast<UdsRow>(row[0])) : -1;
      if (position < 0) continue;  // a constraint naming no written rule
      const char* type = DictEntityTypeCode(e->kind);
      DictRowReset(c);
      DictAddLong(c, e->id);
      DictAddString(c, type ? type : "");
      DictAddLong(c, DictDiagId(c));
      DictAddLong(c, position);
      DictAddString(c, "VR_SVR");
      DictAddString(c, DictDbmsCode(s.dbms));
      DictAddString(c, "TD_UN");
      if (int rc = DictFlushCounted(c)) return rc;
    }
  }
  return 0;
}

// The rules with their valid values and the defaults of the image, into the window's
// tables, before any set or table refers to them.
void DictBuildRulesAndDefaults(HWND window) {
  g_built_rules.clear();
  g_built_defaults.clear();
  if (const DictStagingTable* t = DictStaging(kRules)) {
    UdsTable* table = ValidRulesGetOrMake(window);
    for (UdsRow rule : written_rows(table, VR_FLAGS)) ValidRuleDelete(table, rule);
    uds_compact(table);
    for (const DictStagingRow& row : t->rows) {
      const std::string& name = t->text(row, 3);
      // A rule row without a name is an editor's placeholder: never stored as a rule.
      UdsRow rule =
          name.empty() ? nullptr : ValidRulesAdd(table, kvostr_dup(name.c_str()), nullptr, 0, 0);
      if (!rule) continue;
      const char* server = DictBuildText(t->number(row, 5));
      ValidRuleSetText(rule, VR_SERVER, server ? kvostr_dup(server) : nullptr);
      rule[VR_FLAGS] = static_cast<UdsValue>(t->number(row, 6) & 0x7FFF);
      const char* expression = DictBuildText(t->number(row, 4));
      int32_t client_type = t->number(row, 7);
      const std::string& message = t->text(row, 8);
      if (expression || client_type || !message.empty()) {
        ClientRuleRecord* client = ClientRuleNew();
        if (client) {
          client->name = kvostr_dup(name.c_str());
          client->expression = expression ? kvostr_dup(expression) : nullptr;
          client->type = client_type;
          client->message = copy(message);
          rule[VR_CLIENT] = reinterpret_cast<UdsValue>(client);
        }
      }
      ValidRuleSetText(rule, VR_MIN, copy(t->text(row, 9)));
      ValidRuleSetText(rule, VR_MAX, copy(t->text(row, 10)));
      ValidRuleSetText(rule, VR_WARNING, copy(t->text(row, 11)));
      keep_at(&g_built_rules, t->number(row, 0), rule);
    }
    // The values in their stored sequence; values of a position that holds no rule are
    // dropped.
    if (const DictStagingTable* v = DictStaging(kRuleValues)) {
      std::vector<const DictStagingRow*> rows;
      for (const DictStagingRow& row : v->rows) rows.push_back(&row);
      std::stable_sort(rows.begin(), rows.end(),
                       [&](const DictStagingRow* a, const DictStagingRow* b) {
                         return v->number(*a, 6) < v->number(*b, 6);
                       });
      for (const DictStagingRow* row : rows) {
        UdsRow rule = DictBuiltRule(v->number(*row, 0));
        if (!rule) continue;
        UdsRow value = ValidValuesAdd(ValidRuleGetValidValues(rule), v->text(*row, 3).c_str());
        if (!value) continue;
        const char* def = DictBuildText(v->number(*row, 4));
        if (def && *def) value[VV_DEF] = reinterpret_cast<UdsValue>(kvostr_dup(def));
        value[VV_CLIENT] = reinterpret_cast<UdsValue>(copy(v->text(*row, 5)));
      }
    }
  }
  if (const DictStagingTable* t = DictStaging(kDefaults)) {
    UdsTable* table = DefaultsGetOrMake(window);
    // The image holds the whole table: the built-ins the new model made for its target go,
    // with every reference to them, and come back from the image where it holds them.
    for (UdsRow row : written_rows(table, DEF_FLAGS)) DefaultsDetachAndDelete(table, row);
    uds_compact(table);
    for (const DictStagingRow& row : t->rows) {
      const std::string& name = t->text(row, 3);
      if (name.empty()) continue;
      const char* server = DictBuildText(t->number(row, 5));
      UdsRow made = DefaultsAdd(table, kvostr_dup(name.c_str()),
                                server ? kvostr_dup(server) : nullptr, nullptr, 0, 0);
      if (!made) continue;
      const char* client = DictBuildText(t->number(row, 4));
      DefaultSetClientValue(made, client ? kvostr_dup(client) : nullptr);
      made[DEF_FLAGS] = static_cast<UdsValue>(t->number(row, 6) & 0x7FFF);
      keep_at(&g_built_defaults, t->number(row, 0), made);
    }
  }
}

UdsRow DictBuiltRule(int32_t position) {
  if (position < 0 || static_cast<size_t>(position) >= g_built_rules.size()) return nullptr;
  return g_built_rules[static_cast<size_t>(position)];
}

UdsRow DictBuiltDefault(int32_t position) {
  if (position < 0 || static_cast<size_t>(position) >= g_built_defaults.size()) return nullptr;
  return g_built_defaults[static_cast<size_t>(position)];
}

void DictBuildTableChecks(const std::unordered_map<int32_t, EntityRecord*>& entities) {
  const DictStagingTable* t = DictStaging(kTableChecks);
  if (!t) return;
  for (const DictStagingRow& row : t->rows) {
    auto e = entities.find(t->number(row, 0));
    UdsRow rule = DictBuiltRule(t->number(row, 3));
    if (e == entities.end() || !rule) continue;
    if (!e->second->check_constraints) e->second->check_constraints = TableConstraintsNew();
    TableConstraintsAdd(static_cast<UdsTable*>(e->second->check_constraints), rule);
  }
}

void DictBuildRulesDone(void) {
  g_built_rules.clear();
  g_built_defaults.clear();
}
