// The tables' triggers in the dictionary image: ENT_TRIG one row per trigger (its name,
// events, disabled word, fire time, scope, row aliases and body), TRIGCOLS one row per
// update column of a trigger; read back into each table's trigger table, a trigger's update
// columns gathered by its name.
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "connect/server.h"
#include "foundation/hstring.h"
#include "kelvo/foundation.h"
#include "kelvo/templates.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"
#include "templates/triggers.h"

namespace {

enum : int { kTriggers = 18, kTriggerColumns = 19 };

const char* text_of(UdsValue v) { return reinterpret_cast<const char*>(v); }

template <typename F>
int for_triggers(HWND window, F f) {
  for (EntityRecord* e : DictEntityOrder(window)) {
    if (!EntIsRealEntity(e)) continue;
    auto* triggers = static_cast<UdsTable*>(e->triggers);
    for (int i = 0, n = triggers ? kvoUdsGetNumRows(triggers) : 0; i < n; ++i)
      if (UdsRow row = kvoUdsNthRow(triggers, i))
        if (int rc = f(e, row)) return rc;
  }
  return 0;
}

// The row's first four values: the table, its type, the diagram and the target.
void begin_row(ServerRecord* c, const EntityRecord* e) {
  const char* type = DictEntityTypeCode(e->kind);
  DictRowReset(c);
  DictAddLong(c, e->id);
  DictAddString(c, type ? type : "");
  DictAddLong(c, DictDiagId(c));
  DictAddString(c, DictDbmsCode(DictCurrentSave().dbms));
}

int32_t code_or_zero(const std::string& code) {
  int32_t value = 0;
  return !code.empty() && DictCodeValue(code.c_str(), &value) ? value : 0;
}

hstring copy(const std::string& text) { return text.empty() ? nullptr : kvostr_dup(text.c_str()); }

}  // namespace

int DictWriteTriggers(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_triggers(s.window, [&](EntityRecord* e, UdsRow row) {
    char events[8];
    begin_row(c, e);
    DictAddString(c, text_of(row[kTrgName]));
    DictAddString(
        c, DictTriggerEventCode(static_cast<uint32_t>(row[kTrgEvents]), events, sizeof events));
    DictAddLong(c, static_cast<int32_t>(row[kTrgDisabled]));
    DictAddString(c, DictTriggerTimeCode(static_cast<int32_t>(row[kTrgFire])));
    DictAddString(c, DictTriggerScopeCode(static_cast<int32_t>(row[kTrgScope])));
    DictAddString(c, text_of(row[kTrgOldAlias]));
    DictAddString(c, text_of(row[kTrgNewAlias]));
    DictAddLong(c, s.texts.id(text_of(row[kTrgBody])));
    return DictFlushCounted(c);
  });
}

int DictWriteTriggerColumns(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_triggers(s.window, [&](EntityRecord* e, UdsRow row) {
    auto* columns = reinterpret_cast<UdsTable*>(row[kTrgUpdateColumns]);
    for (int i = 0, n = columns ? kvoUdsGetNumRows(columns) : 0; i < n; ++i) {
      UdsRow column = kvoUdsNthRow(columns, i);
      if (!column) continue;
      begin_row(c, e);
      DictAddString(c, text_of(row[kTrgName]));
      DictAddString(c, text_of(column[kTrgUpdUnifier]));
      DictAddLong(c, static_cast<int32_t>(column[kTrgUpdOrder]));
      DictAddString(c, text_of(column[kTrgUpdName]));
      if (int rc = DictFlushCounted(c)) return rc;
    }
    return 0;
  });
}

void DictCollectTriggerTexts(DictSaveState* s) {
  for_triggers(s->window, [&](EntityRecord*, UdsRow row) {
    s->texts.id(text_of(row[kTrgBody]));
    return 0;
  });
}

void DictBuildTriggers(const std::unordered_map<int32_t, EntityRecord*>& entities) {
  const DictStagingTable* t = DictStaging(kTriggers);
  if (!t) return;
  // The update-column rows by table and trigger name, in row order.
  std::map<std::pair<int32_t, std::string>, std::vector<const DictStagingRow*>> columns;
  const DictStagingTable* u = DictStaging(kTriggerColumns);
  if (u)
    for (const DictStagingRow& row : u->rows)
      columns[{u->number(row, 0), u->text(row, 4)}].push_back(&row);
  for (const DictStagingRow& row : t->rows) {
    auto e = entities.find(t->number(row, 0));
    if (e == entities.end()) continue;
    EntityRecord* table = e->second;
    if (!table->triggers) table->triggers = TriggersNew();
    UdsRow trigger = uds_append_new_row(static_cast<UdsTable*>(table->triggers));
    if (!trigger) continue;
    const std::string& name = t->text(row, 4);
    udsrow_set_string_col(trigger, kTrgName, copy(name));
    trigger[kTrgEvents] = static_cast<UdsValue>(code_or_zero(t->text(row, 5)));
    trigger[kTrgDisabled] = static_cast<UdsValue>(t->number(row, 6));
    trigger[kTrgFire] = static_cast<UdsValue>(code_or_zero(t->text(row, 7)));
    trigger[kTrgScope] = static_cast<UdsValue>(code_or_zero(t->text(row, 8)));
    udsrow_set_string_col(trigger, kTrgOldAlias, copy(t->text(row, 9)));
    udsrow_set_string_col(trigger, kTrgNewAlias, copy(t->text(row, 10)));
    const char* body = DictBuildText(t->number(row, 11));
    udsrow_set_string_col(trigger, kTrgBody, body && *body ? kvostr_dup(body) : nullptr);
    auto own = columns.find({table->id, name});
    if (own == columns.end()) continue;
    UdsTable* list = TrgUpdColsNew();
    for (const DictStagingRow* column : own->second) {
      UdsRow entry = list ? uds_append_new_row(list) : nullptr;
      if (!entry) continue;
      entry[kTrgUpdOrder] = static_cast<UdsValue>(u->number(*column, 6));
      udsrow_set_string_col(entry, kTrgUpdName, copy(u->text(*column, 7)));
      udsrow_set_string_col(entry, kTrgUpdUnifier, copy(u->text(*column, 5)));
    }
    trigger[kTrgUpdateColumns] = reinterpret_cast<UdsValue>(list);
  }
}
