// The row writers of the tables' synonyms (ENT_SYN) with their physical properties
// (SYN_PROP), and of the user-defined properties:
// KVO_UDP holds every key of every class's key list, KVO_UDPU one row per value an object
// holds, the object named by its id and kind code, the class as decimal text and the value
// as a text id. The objects are visited in one order: the diagram, each subject area, each
// stored display, each real entity (entity and table lists), each relationship (logical and
// physical lists), each index of each real entity (index and key-group lists), then each
// property set in image order (its physical domain, logical domain, attribute and column
// lists).
#include <cstdint>
#include <string>

#include "connect/server.h"
#include "dbms/epp.h"
#include "domains/coldom.h"
#include "indexes/index_tables.h"
#include "indexes/udp_keys.h"
#include "kelvo/synonyms.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "kelvo/view_manager.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

const char* code_or_empty(const char* code) { return code ? code : ""; }

// The four lists of a property set by class, with the level kvoDomainGetUdpHandle takes.
struct SetList {
  uint32_t udp_class;
  int level;
};
constexpr SetList kSetLists[] = {{8, 1}, {13, 0}, {3, 2}, {4, 3}};

// Calls f(object id, kind code, class, list) for every value list of the diagram's objects,
// in write order; f returns non-zero to stop.
template <typename F>
int for_lists(HWND window, int32_t diagram_id, F f) {
  if (int rc = f(diagram_id, "DIAG_T", 5u, kvoDiagramGetUdpHandle(window, 0))) return rc;
  // The subject areas and their stored displays as the save found them.
  const std::vector<DictSavedArea>& areas = DictSavedAreas();
  for (const DictSavedArea& a : areas)
    if (int rc = f(a.id, "DIAG_T", 11u, kvoSAGetUdpHandle(a.handle, window, 0))) return rc;
  for (const DictSavedArea& a : areas)
    for (const DictSavedDisplay& d : a.displays)
      if (int rc = f(d.number, "DIAG_T", 10u, kvoSDGetUdpHandle(d.number, window, 0))) return rc;
  for (EntityRecord* e : DictEntityOrder(window)) {
    if (!EntIsRealEntity(e)) continue;
    const char* code = code_or_empty(DictEntityTypeCode(e->kind));
    if (int rc = f(e->id, code, 1u, kvoEntityGetUdpHandle(e, window, 0))) return rc;
    if (int rc = f(e->id, code, 2u, kvoTableGetUdpHandle(e, window, 0))) return rc;
  }
  RelationshipRecord* root = DiagramRelRoot(window);
  for (RelationshipRecord* r = root ? root->next : nullptr; r; r = r->next) {
    const char* code = code_or_empty(DictRelKindCode(r->kind));
    if (int rc = f(r->id, code, 9u, kvoRelGetUdpHandle(r, window, 0))) return rc;
    if (int rc = f(r->id, code, 12u, kvoRelPhysGetUdpHandle(r, window, 0))) return rc;
  }
  // Each index of each real entity under its index reference, which names no table.
  for (EntityRecord* e : DictEntityOrder(window)) {
    if (!EntIsRealEntity(e)) continue;
    TableHasIndexes(e);
    UdsTable* indexes = EntIndexTable(e);
    for (int i = 0, n = indexes ? kvoUdsGetNumRows(indexes) : 0; i < n; ++i) {
      UdsRow index = kvoUdsNthRow(indexes, i);
      if (!index) continue;
      int32_t number = 0;
      const char* code = "";
      DictIndexReference(IndexCode(index), &number, &code);
      if (int rc = f(number, code, 6u, kvoIndexGetUdpHandle(index, window, 0))) return rc;
      if (int rc = f(number, code, 7u, kvoKeyGroupGetUdpHandle(index, window, 0))) return rc;
    }
  }
  return DictForEachSet(window, [&](ColDom* set) {
    for (const SetList& l : kSetLists)
      if (int rc = f(static_cast<int32_t>(set->domain_id), "DOMAIN", l.udp_class,
                     kvoDomainGetUdpHandle(set, window, 0, l.level)))
        return rc;
    return 0;
  });
}

// Calls f(class, key list, row) for every key row of every class the registry holds.
template <typename F>
int for_keys(HWND window, F f) {
  UdpKeys* keys = kvoUdpKeysGet(window);
  if (!keys || !keys->table) return 0;
  for (int r = 0; r < kvoRtRowCount(keys->table); ++r) {
    uint32_t udp_class = static_cast<uint32_t>(kvoRtGetValue(keys->table, r, 0));
    auto* list = reinterpret_cast<UdpKeyList*>(kvoRtGetValue(keys->table, r, 1));
    if (!list) continue;
    for (int k = 0; k < kvoRtRowCount(list); ++k)
      if (int rc = f(udp_class, list, static_cast<uint32_t>(kvoRtGetValue(list, k, UDPK_ID))))
        return rc;
  }
  return 0;
}

}  // namespace

int DictWriteSynonyms(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  for (EntityRecord* e : DictEntityOrder(s.window)) {
    if (!EntIsRealEntity(e)) continue;
    UdsTable* synonyms = TableGetSynonyms(e, 0);
    int n = synonyms ? kvoUdsGetNumRows(synonyms) : 0;
    for (int i = 0; i < n; ++i) {
      UdsRow row = kvoUdsNthRow(synonyms, i);
      if (!row) continue;
      DictRowReset(c);
      DictAddString(c, SynonymGetName(row));
      DictAddLong(c, e->id);
      DictAddString(c, code_or_empty(DictEntityTypeCode(e->kind)));
      DictAddLong(c, DictDiagId(c));
      if (int rc = DictFlushCounted(c)) return rc;
    }
  }
  return 0;
}

// One row per property of each synonym of each real entity: the synonym's name and table,
// the property's DBMS and keyword as codes, its value as text.
int DictWriteSynonymProps(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  for (EntityRecord* e : DictEntityOrder(s.window)) {
    if (!EntIsRealEntity(e)) continue;
    UdsTable* synonyms = TableGetSynonyms(e, 0);
    for (int i = 0, n = synonyms ? kvoUdsGetNumRows(synonyms) : 0; i < n; ++i) {
      UdsRow synonym = kvoUdsNthRow(synonyms, i);
      UdsTable* props = synonym ? SynonymGetEpps(synonym, 0) : nullptr;
      for (int p = 0, m = props ? kvoUdsGetNumRows(props) : 0; p < m; ++p) {
        UdsRow prop = kvoUdsNthRow(props, p);
        const char* keyword = prop ? reinterpret_cast<const char*>(prop[0]) : nullptr;
        const char* code = keyword ? PhysPropCodeFor(keyword) : nullptr;
        if (!code) continue;  // a keyword without a code cannot be read back
        std::string number;
        if (epp_value_is_number(prop)) number = std::to_string(static_cast<int64_t>(prop[2]));
        DictRowReset(c);
        DictAddString(c, SynonymGetName(synonym));
        DictAddLong(c, e->id);
        DictAddString(c, code_or_empty(DictEntityTypeCode(e->kind)));
        DictAddLong(c, DictDiagId(c));
        DictAddString(c, DictDbmsCode(static_cast<int32_t>(prop[1])));
        DictAddString(c, code);
        DictAddString(
            c, epp_value_is_number(prop) ? number.c_str() : reinterpret_cast<const char*>(prop[2]));
        if (int rc = DictFlushCounted(c)) return rc;
      }
    }
  }
  return 0;
}

// A failing key or value row fails the table (and so the save, which then leaves nothing):
// a row passed over would be a property lost without a word.
int DictWriteUdpKeys(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_keys(s.window, [&](uint32_t udp_class, UdpKeyList* list, uint32_t key) {
    DictRowReset(c);
    DictAddLong(c, static_cast<int32_t>(key));
    DictAddString(c, std::to_string(udp_class).c_str());
    DictAddLong(c, DictDiagId(c));
    DictAddString(c, GetUdpKeyName(list, key));
    DictAddLong(c, s.texts.id(GetUdpKeyDef(list, key)));
    DictAddLong(c, static_cast<int32_t>(GetUdpKeyType(list, key)));
    DictAddLong(c, s.texts.id(GetUdpKeyDefault(list, key)));
    DictAddLong(c, static_cast<int32_t>(GetUdpKeyFlags(list, key)));
    DictAddLong(c, GetUdpKeySeq(list, key));
    DictAddLong(c, s.texts.id(GetUdpKeyChoiceList(list, key)));
    DictAddLong(c, GetUdpKeyQBId(list, key));
    return DictFlushCounted(c);
  });
}

int DictWriteUdpValues(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_lists(s.window, DictDiagId(c),
                   [&](int32_t id, const char* code, uint32_t udp_class, const UdpList* list) {
                     int32_t cursor = GetHeadUdpListVal(list);
                     while (uint32_t key = GetNextUdpListVal(list, &cursor)) {
                       DictRowReset(c);
                       DictAddLong(c, id);
                       DictAddString(c, code);
                       DictAddLong(c, static_cast<int32_t>(key));
                       DictAddString(c, std::to_string(udp_class).c_str());
                       DictAddLong(c, DictDiagId(c));
                       DictAddLong(c, s.texts.id(GetUdpListVal(list, key)));
                       DictAddLong(c, 0);
                       if (int rc = DictFlushCounted(c)) return rc;
                       if (!cursor) break;
                     }
                     return 0;
                   });
}

void DictCollectUdpTexts(DictSaveState* s) {
  for_keys(s->window, [&](uint32_t, UdpKeyList* list, uint32_t key) {
    s->texts.id(GetUdpKeyDef(list, key));
    s->texts.id(GetUdpKeyDefault(list, key));
    s->texts.id(GetUdpKeyChoiceList(list, key));
    return 0;
  });
  for_lists(s->window, 0, [&](int32_t, const char*, uint32_t, const UdpList* list) {
    int32_t cursor = GetHeadUdpListVal(list);
    while (uint32_t key = GetNextUdpListVal(list, &cursor)) {
      s->texts.id(GetUdpListVal(list, key));
      if (!cursor) break;
    }
    return 0;
  });
}
