// The row writers of the index tables: ENT_INDX (one row per index of a table), INDX_MEM
// (its members), INDX_MPP (the members' sort orders and properties) and INDXPROP (the
// index's descriptive texts, its clustered mark and its stored name). Every row starts with
// the index reference made from the index's kind code ("PK", "AK1", "IE2", "IF7").
#include <cstring>

#include "connect/server.h"
#include "dbms/epp_types.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "indexes/index_tables.h"
#include "kelvo/foundation.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

// The descriptive texts of an index, in the order their rows are written.
struct TextColumn {
  int column;
  const char* keyword;
};
constexpr TextColumn kIndexTexts[] = {
    {IX_KEY_EXPR, "KEY_EXPR"},      {IX_SORT, "SORT_ORDER"}, {IX_MDX, "MDX"},
    {IX_FILE, "FILE_NAME"},         {IX_FOR, "FOR_COND"},    {IX_UNIQUE, "UNIQUE"},
    {IX_DEFINITION, "IDX_DEF"},     {IX_COMMENT, "IDX_CMT"}, {IX_NOTE, "IDX_NOTE"},
    {IX_LOGICAL_NAME, "IDX_LOGNM"},
};

const char* text_cell(UdsRow row, int column) {
  const char* t = reinterpret_cast<const char*>(row[column]);
  return t && *t ? t : nullptr;
}

template <typename F>
int for_rows(UdsTable* t, F f) {
  int n = t ? kvoUdsGetNumRows(t) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow row = kvoUdsNthRow(t, i))
      if (int rc = f(row)) return rc;
  return 0;
}

template <typename F>
int for_tables(F f) {
  DictSaveState& s = DictCurrentSave();
  for (EntityRecord* e : DictEntityOrder(s.window)) {
    if (!EntIsRealEntity(e)) continue;
    TableHasIndexes(e);  // the index rows derived from the keys, when not yet
    if (int rc = f(e)) return rc;
  }
  return 0;
}

int32_t diag_id(ServerRecord* c) { return DictDiagId(c); }

// The index reference; an index without a kind code writes 0 and an empty code, so that
// the row keeps its columns.
void add_index_reference(ServerRecord* c, const char* kind) {
  int32_t number = 0;
  const char* code = "";
  DictIndexReference(kind, &number, &code);
  DictAddLong(c, number);
  DictAddString(c, code);
}

void add_entity_reference(ServerRecord* c, const EntityRecord* e) {
  DictAddLong(c, e->id);
  const char* code = DictEntityTypeCode(e->kind);
  DictAddString(c, code ? code : "");
}

int32_t member_set_id(UdsRow member) {
  auto* att = reinterpret_cast<const AttributeRecord*>(member[IM_COLUMN]);
  return att && att->property_set ? static_cast<int32_t>(att->property_set->domain_id) : 0;
}

// The values every member row starts with: the index, entity and domain references and
// DIAG_ID.
void begin_member_row(ServerRecord* c, const EntityRecord* e, UdsRow member) {
  DictRowReset(c);
  add_index_reference(c, reinterpret_cast<const char*>(member[IM_CODE]));
  add_entity_reference(c, e);
  DictAddLong(c, member_set_id(member));
  DictAddString(c, "DOMAIN");
  DictAddLong(c, diag_id(c));
}

// One INDXPROP row: the index and entity references, the DBMS, the property's code and
// its value word (a text id, or the id of the physical object a property names).
int write_property_row(ServerRecord* c, const EntityRecord* e, UdsRow index, int32_t dbms,
                       const char* code, int32_t word) {
  DictRowReset(c);
  add_index_reference(c, IndexCode(index));
  add_entity_reference(c, e);
  DictAddLong(c, diag_id(c));
  DictAddString(c, DictDbmsCode(dbms));
  DictAddString(c, code ? code : "");
  DictAddLong(c, -1);
  DictAddLong(c, word);
  return DictFlushCounted(c);
}

int write_property(ServerRecord* c, const EntityRecord* e, UdsRow index, const char* keyword,
                   const char* text) {
  DictSaveState& s = DictCurrentSave();
  return write_property_row(c, e, index, s.dbms, PhysPropCodeFor(keyword), s.texts.id(text));
}

// Calls f(row, code) for each physical property of the index the image holds.
template <typename F>
int for_index_epps(UdsRow index, F f) {
  DictSaveState& s = DictCurrentSave();
  return for_rows(reinterpret_cast<UdsTable*>(index[IX_EPPS]), [&](UdsRow p) {
    const char* code = nullptr;
    return DictPhysPropHeld(s.window, p, &code) ? f(p, code) : 0;
  });
}

}  // namespace

int DictWriteIndexes(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_tables([&](EntityRecord* e) {
    return for_rows(EntIndexTable(e), [&](UdsRow index) {
      hstring logical = IndexGetLogicalName(index, 1);
      hstring physical = IndexGetName(index, 1, e, s.dbms, 0);
      DictRowReset(c);
      add_index_reference(c, IndexCode(index));
      add_entity_reference(c, e);
      DictAddLong(c, diag_id(c));
      DictAddLong(c, static_cast<int32_t>(index[IX_GENERATE]));
      DictAddString(c, logical);
      DictAddString(c, physical);
      DictAddLong(c, static_cast<int32_t>(index[IX_FLAGS]));
      // The values are bound where they are: the names live until the row is written.
      int rc = DictFlushCounted(c);
      mem_free(logical);
      mem_free(physical);
      return rc;
    });
  });
}

int DictWriteIndexMembers(ServerRecord* c) {
  return for_tables([&](EntityRecord* e) {
    return for_rows(EntIndexMemberTable(e), [&](UdsRow member) {
      begin_member_row(c, e, member);
      DictAddLong(c, static_cast<int32_t>(member[IM_POSITION]));
      return DictFlushCounted(c);
    });
  });
}

int DictWriteIndexMemberProps(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_tables([&](EntityRecord* e) {
    return for_rows(EntIndexMemberTable(e), [&](UdsRow member) {
      auto row = [&](const char* text) {
        begin_member_row(c, e, member);
        DictAddString(c, DictDbmsCode(s.dbms));
        DictAddString(c, text);
        DictAddLong(c, 0);
        return DictFlushCounted(c);
      };
      if (int rc = for_rows(reinterpret_cast<UdsTable*>(member[IM_PROPS]),
                            [&](UdsRow p) { return row(reinterpret_cast<const char*>(p[0])); }))
        return rc;
      const char* sort = text_cell(member, IM_SORT);
      return sort ? row(sort) : 0;
    });
  });
}

int DictWriteIndexProps(ServerRecord* c) {
  return for_tables([&](EntityRecord* e) {
    return for_rows(EntIndexTable(e), [&](UdsRow index) {
      for (const TextColumn& t : kIndexTexts)
        if (const char* text = text_cell(index, t.column))
          if (int rc = write_property(c, e, index, t.keyword, text)) return rc;
      if (index[IX_CLUSTERED] == 1)
        if (int rc = write_property(c, e, index, "CLUSTERED", "Yes")) return rc;
      // The index's own physical properties, each for its own DBMS.
      if (int rc = for_index_epps(index, [&](UdsRow p, const char* code) {
            DictSaveState& s = DictCurrentSave();
            return write_property_row(c, e, index, static_cast<int32_t>(p[EPP_COL_SYSTEM]), code,
                                      DictPhysPropWord(&s, p));
          }))
        return rc;
      return write_property(c, e, index, "INDEX_NAME", text_cell(index, IX_NAME));
    });
  });
}

void DictCollectIndexTexts(DictSaveState* s) {
  for_tables([&](EntityRecord* e) {
    return for_rows(EntIndexTable(e), [&](UdsRow index) {
      for (const TextColumn& t : kIndexTexts) s->texts.id(text_cell(index, t.column));
      if (index[IX_CLUSTERED] == 1) s->texts.id("Yes");
      for_index_epps(index, [&](UdsRow p, const char*) {
        DictPhysPropWord(s, p);
        return 0;
      });
      s->texts.id(text_cell(index, IX_NAME));
      return 0;
    });
  });
}
