// The row writers of the property sets: KVO_DMN holds one row per set (the diagram's
// domains in table order, then each attribute's own set, entities and attributes in list
// order), DOMAINPV one row per value a set holds itself, in the column its value type
// uses. A property without a dictionary code, and the list property 3008, give no row.
#include <cstring>
#include <functional>

#include "connect/server.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "kelvo/foundation.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

constexpr int32_t kListProperty = 3008;

int for_sets(HWND window, const std::function<int(ColDom*)>& f) {
  return DictForEachSet(window, f);
}

int32_t diag_id(ServerRecord* c) { return DictDiagId(c); }

int32_t reference_position(int32_t id, intptr_t value) {
  if (!value) return -1;
  if (id == 3 || id == 1011) return DictRulePosition(reinterpret_cast<UdsRow>(value));
  if (id == 4 || id == 1013) return DictDefaultPosition(reinterpret_cast<UdsRow>(value));
  if (id == 31 || id == 3005)
    return DictBitmapPosition(DictCurrentSave().window, reinterpret_cast<UdsRow>(value));
  return -1;
}

// The set's column-source list: one row per entry, at the entry's position, naming the
// source column by the id the save writes it under.
int write_sources(ServerRecord* c, const ColDom* set, UdsTable* list) {
  DictSaveState& s = DictCurrentSave();
  for (int32_t i = 0, n = list ? uds_get_nslots(list) : 0, position = 0; i < n; ++i) {
    UdsRow entry = uds_row_by_index(list, i);
    if (!entry) continue;
    DictRowReset(c);
    DictAddLong(c, static_cast<int32_t>(set->domain_id));
    DictAddString(c, "DOMAIN");
    DictAddLong(c, diag_id(c));
    DictAddString(c, DictDbmsCode(s.dbms));
    DictAddLong(c, position++);
    DictAddString(c, ColDomTypeGetCode(kListProperty));
    DictAddLong(c, 0);
    DictAddLong(c, 0);
    DictAddLong(c, DictVksColumnId(reinterpret_cast<UdsRow>(entry[0])));
    DictAddString(c, nullptr);
    DictAddLong(c, 0);
    if (int rc = DictFlushCounted(c)) return rc;
  }
  return 0;
}

int write_value(ServerRecord* c, const ColDom* set, int32_t id, intptr_t value) {
  const char* code = ColDomTypeGetCode(id);
  if (!code || !std::strcmp(code, "CD_???") || id == kListProperty) return 0;
  int32_t type = ColDomTypeUdsType(id);
  DictSaveState& s = DictCurrentSave();
  const char* text = nullptr;
  const char* string = nullptr;
  int32_t number = 0;
  if (type == CDT_STRING)
    string = reinterpret_cast<const char*>(value);
  else if (type == CDT_LONG_TEXT)
    text = reinterpret_cast<const char*>(value);
  else if (type != CDT_HANDLE)
    number = static_cast<int32_t>(value);
  DictRowReset(c);
  DictAddLong(c, static_cast<int32_t>(set->domain_id));
  DictAddString(c, "DOMAIN");
  DictAddLong(c, diag_id(c));
  DictAddString(c, DictDbmsCode(s.dbms));
  DictAddLong(c, 0);
  DictAddString(c, code);
  DictAddLong(c, s.texts.id(text));
  DictAddLong(c, number);
  // A reference names a rule, a default or a picture by the position the save writes it
  // at; any other reference is written as none.
  DictAddLong(c, type == CDT_HANDLE ? reference_position(id, value) : -1);
  DictAddString(c, string);
  DictAddLong(c, 0);
  return DictFlushCounted(c);
}

}  // namespace

int DictForEachSet(HWND window, const std::function<int(ColDom*)>& f) {
  int rc = 0;
  ColDomsForEach(ColDomsGetIfAny(window), [&](ColDom* set) {
    if (set->kind != COLDOM_LOCAL) rc = f(set);
    return rc == 0;
  });
  if (rc) return rc;
  for (EntityRecord* e : DictEntityOrder(window)) {
    if (rc) break;
    if (!EntIsRealEntity(e)) continue;
    for (AttributeRecord* a = EntFirstAtt(e); a && !rc; a = a->next)
      if (a->property_set) rc = f(a->property_set);
  }
  return rc;
}

int DictWriteDomains(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_sets(s.window, [&](ColDom* set) {
    DictRowReset(c);
    DictAddLong(c, static_cast<int32_t>(set->domain_id));
    DictAddString(c, "DOMAIN");
    DictAddLong(c, diag_id(c));
    DictAddLong(c, set->parent ? static_cast<int32_t>(set->parent->domain_id) : 0);
    DictAddLong(c, static_cast<int32_t>(set->kind));
    return DictFlushCounted(c);
  });
}

int DictWriteDomainValues(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_sets(s.window, [&](ColDom* set) {
    int n = set->values ? kvoUdsGetNumRows(set->values) : 0;
    for (int i = 0; i < n; ++i) {
      UdsRow row = kvoUdsNthRow(set->values, i);
      if (!row) continue;
      int32_t id = static_cast<int32_t>(uds_row_val(0, row));
      auto value = static_cast<intptr_t>(uds_row_val(1, row));
      int rc = id == kListProperty ? write_sources(c, set, reinterpret_cast<UdsTable*>(value))
                                   : write_value(c, set, id, value);
      if (rc) return rc;
    }
    return 0;
  });
}

void DictCollectDomainTexts(DictSaveState* s) {
  for_sets(s->window, [&](ColDom* set) {
    int n = set->values ? kvoUdsGetNumRows(set->values) : 0;
    for (int i = 0; i < n; ++i) {
      UdsRow row = kvoUdsNthRow(set->values, i);
      if (!row) continue;
      int32_t id = static_cast<int32_t>(uds_row_val(0, row));
      if (ColDomTypeUdsType(id) == CDT_LONG_TEXT && id != kListProperty)
        s->texts.id(reinterpret_cast<const char*>(uds_row_val(1, row)));
    }
    return 0;
  });
}
