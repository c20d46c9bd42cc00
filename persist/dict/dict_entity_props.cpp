// The table properties of the dictionary image (ENT_PROP): the rule slots of each table
// (naming their data rules by position, with the table's dimensional type), its icons
// (naming their pictures by position), its own physical properties of text values and the
// physical name, owner, query, sample data, view clauses and comment, written when set and
// read back by their codes' keywords.
#include <cstring>
#include <string>
#include <unordered_map>

#include "connect/server.h"
#include "dbms/epp.h"
#include "dbms/physical_objects.h"
#include "foundation/hstring.h"
#include "kelvo/bitmaps.h"
#include "kelvo/foundation.h"
#include "kelvo/warehouse.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

enum : int { kEntityProps = 15 };

// A text field of the entity record, by code, in write order.
struct TextField {
  const char* code;
  hstring EntityRecord::*field;
  int view_text;  // the index into view_texts, or -1
};
const TextField kFields[] = {
    {"EP_TBN", &EntityRecord::table_name, -1},
    {"PP_OWN", &EntityRecord::owner, -1},
    {"EP_QRY", &EntityRecord::query_text, -1},
    {"EP_DAT", &EntityRecord::data_text, -1},
    {"EP_VWW", &EntityRecord::view_where, -1},
    {"EP_VGB", nullptr, 0},
    {"EP_VOB", nullptr, 2},
    {"EP_VSS", nullptr, 3},
    {"EP_CMT", &EntityRecord::comment, -1},
};

// The codes of a table's two icons.
const char* const kIconCodes[2] = {"L_ICON", "S_ICON"};

hstring* slot(EntityRecord* e, const TextField& f) {
  return f.field ? &(e->*f.field) : &e->view_texts[f.view_text];
}

const char* set_text(EntityRecord* e, const TextField& f) {
  const char* t = *slot(e, f);
  return t && *t ? t : nullptr;
}

// Calls f(row, code) for each physical property of the table the image holds: texts,
// flags and references to the physical objects written. Nested property tables are not
// held by the image's table rows.
template <typename F>
void for_flat_props(HWND window, EntityRecord* e, F f) {
  UdsTable* props = static_cast<UdsTable*>(e->epps);
  for (int i = 0, n = props ? kvoUdsGetNumRows(props) : 0; i < n; ++i) {
    UdsRow p = kvoUdsNthRow(props, i);
    const char* code = nullptr;
    if (DictPhysPropHeld(window, p, &code)) f(p, code);
  }
}

template <typename F>
void for_tables(HWND window, F f) {
  for (EntityRecord* e : DictEntityOrder(window))
    if (EntIsRealEntity(e)) f(e);
}

}  // namespace

int DictWriteEntityProps(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  int rc = 0;
  for_tables(s.window, [&](EntityRecord* e) {
    auto row = [&](const char* code, int32_t a, int32_t b, int32_t c_value, int32_t dbms = -1) {
      if (rc) return;
      const char* type = DictEntityTypeCode(e->kind);
      DictRowReset(c);
      DictAddLong(c, e->id);
      DictAddString(c, type ? type : "");
      DictAddLong(c, DictDiagId(c));
      DictAddString(c, DictDbmsCode(dbms < 0 ? s.dbms : dbms));
      DictAddString(c, code);
      DictAddLong(c, a);
      DictAddLong(c, b);
      DictAddLong(c, c_value);
      rc = DictFlushCounted(c);
    };
    // The rule slots first, each naming its rule by position.
    for (int32_t slot = 1; e->data_rules && slot <= 6; ++slot) {
      int32_t position = DictDataRulePosition(s.window, TableGetDataRule(e, slot));
      if (position >= 0)
        row(DictDataRuleCode(slot), 0, static_cast<int32_t>(TableGetVKSTableType(e)), position);
    }
    // The icons, large then small, where the model has a picture library.
    if (BitmapsGet(s.window, 0))
      for (int physical = 0; physical < 2; ++physical) {
        int32_t position = DictBitmapPosition(s.window, KelvoEntGetIcon(e, physical));
        if (position >= 0) row(kIconCodes[physical], 0, 0, position);
      }
    for (const TextField& f : kFields)
      if (const char* text = set_text(e, f)) row(f.code, s.texts.id(text), 0, 0);
    // The table's own physical properties, each for its own DBMS.
    for_flat_props(s.window, e, [&](UdsRow p, const char* code) {
      row(code, DictPhysPropWord(&s, p), 0, 0, static_cast<int32_t>(p[EPP_COL_SYSTEM]));
    });
  });
  return rc;
}

void DictCollectEntityPropTexts(DictSaveState* s) {
  for_tables(s->window, [&](EntityRecord* e) {
    for (const TextField& f : kFields) s->texts.id(set_text(e, f));
    for_flat_props(s->window, e, [&](UdsRow p, const char*) { DictPhysPropWord(s, p); });
  });
}

void DictBuildEntityProps(HWND window, const std::unordered_map<int32_t, EntityRecord*>& entities) {
  const DictStagingTable* t = DictStaging(kEntityProps);
  if (!t) return;
  for (const DictStagingRow& row : t->rows) {
    auto e = entities.find(t->number(row, 0));
    if (e == entities.end()) continue;
    if (int32_t slot = DictDataRuleKind(t->text(row, 4))) {
      // A slot whose rule the image does not hold is passed over.
      if (UdsRow rule = DictBuiltDataRule(t->number(row, 7))) {
        TableSetDataRule(e->second, rule, slot);
        TableSetVKSTableType(e->second, static_cast<uint32_t>(t->number(row, 6)));
      }
      continue;
    }
    const std::string& code = t->text(row, 4);
    if (code == kIconCodes[0] || code == kIconCodes[1]) {
      if (UdsRow picture = DictBuiltBitmap(t->number(row, 7)))
        KelvoEntSetIcon(window, e->second, code == kIconCodes[1] ? 1 : 0, picture);
      continue;
    }
    const char* keyword = PhysPropCodeToKeyword(t->text(row, 4).c_str());
    if (!keyword) continue;
    const char* text = DictBuildText(t->number(row, 5));
    bool field = false;
    for (const TextField& f : kFields) {
      const char* own = PhysPropCodeToKeyword(f.code);
      if (std::strcmp(own, keyword)) continue;
      kvostr_set_new_string(slot(e->second, f), text ? kvostr_dup(text) : nullptr);
      field = true;
    }
    int32_t dbms = 0;
    if (field || !DictCodeValue(t->text(row, 3).c_str(), &dbms)) continue;
    // A physical property, resolved against what its DBMS defines; one the DBMS does not
    // define, or a reference to an object the image does not hold, is dropped.
    DictPutPhysProp(epp_table_epps(e->second, true), dbms, keyword, t->number(row, 5), text);
  }
}
