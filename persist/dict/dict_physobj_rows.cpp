// The model's physical storage objects in the dictionary image: PHYS_OBJ holds one row per
// object of the physical-object table (its id, its class as the code of the class name its
// DBMS defines, the DBMS and the name), POBJPV one row per property of an object (the
// keyword's code and the value word: the text id of a text, or the id of the object a
// reference names). Tables, indexes and synonyms name an object by its id in the same way.
// A read builds the objects before anything that refers to them, each under its stored id,
// so that every reference finds its object again. The client tool's display formats and
// edit styles share the two tables (class codes "CP_DFM" and "CP_EST", each numbered by its
// position in its list); a style's properties are stored under their tags, and its rule and
// format by the position they are written at.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "clienttools/client_ext.h"
#include "clienttools/display_formats.h"
#include "clienttools/edit_styles.h"
#include "connect/server.h"
#include "dbms/epp.h"
#include "dbms/physical_object_ddl.h"
#include "dbms/physical_objects.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

constexpr uint32_t kObjectTable = 11, kObjectPropTable = 12;

// The objects built by stored id, while a build runs.
std::unordered_map<int32_t, UdsRow> g_built;

const char* text_of(UdsValue v) { return reinterpret_cast<const char*>(v); }

// The code of the object's class name, null when its DBMS defines no class of that id or
// the name has no code (such an object cannot be read back, so it is not written).
const char* class_code(UdsRow object) {
  const DpoClassRow* cls = dpo_class_by_id(static_cast<DbmsId>(object[DPO_COL_DBMS]),
                                           static_cast<int32_t>(object[DPO_COL_CLASS]));
  return cls ? PhysPropCodeFor(cls->name) : nullptr;
}

// Calls f(object, class code) for each object of the window's table that the image holds,
// in row order; f returns non-zero to stop.
template <typename F>
int for_objects(HWND window, F f) {
  UdsTable* objects = window ? dpo_table_of(window) : nullptr;
  for (int i = 0, n = objects ? uds_get_nslots(objects) : 0; i < n; ++i)
    if (UdsRow object = uds_row_by_index(objects, i))
      if (const char* code = class_code(object))
        if (int rc = f(object, code)) return rc;
  return 0;
}

// The ids of the objects a save writes, made once per save (a reference of any table,
// index or synonym is checked against it without a walk of the objects).
struct WrittenIds {
  HWND window = nullptr;
  std::unordered_set<int32_t> ids;
} g_written;

void index_written(HWND window) {
  g_written.window = window;
  g_written.ids.clear();
  for_objects(window, [&](UdsRow object, const char*) {
    g_written.ids.insert(static_cast<int32_t>(object[DPO_COL_ID]));
    return 0;
  });
}

bool is_written(HWND window, int32_t id) {
  if (g_written.window != window) index_written(window);
  return g_written.ids.count(id) != 0;
}

// Calls f(property, code) for each property of an object's own DBMS that the image holds.
template <typename F>
int for_object_props(HWND window, UdsRow object, F f) {
  auto* props = reinterpret_cast<UdsTable*>(object[DPO_COL_EPPS]);
  for (int i = 0, n = props ? uds_get_nslots(props) : 0; i < n; ++i) {
    UdsRow p = uds_row_by_index(props, i);
    const char* code = nullptr;
    if (!p || !epp_system_equal(static_cast<int32_t>(p[EPP_COL_SYSTEM]),
                                static_cast<int32_t>(object[DPO_COL_DBMS])))
      continue;
    if (DictPhysPropHeld(window, p, &code))
      if (int rc = f(p, code)) return rc;
  }
  return 0;
}

const DictStagingTable* staging(uint32_t number) {
  int index = DictTableByNumber(number);
  return index < 0 ? nullptr : DictStaging(index);
}

// Client display formats and edit styles share the tables with the DBMS objects.
constexpr const char kFormatClass[] = "CP_DFM";
constexpr const char kStyleClass[] = "CP_EST";
bool client_kind(const std::string& code) {
  return code == kFormatClass || code == kStyleClass || code == "CP_OCX";
}

// Calls f(position, record) for each row of a client list whose record has a name; f
// returns non-zero to stop.
template <typename Record, typename F>
int for_named(UdsTable* list, Record* (*record_of)(UdsRow), F f) {
  for (int i = 0, n = list ? uds_get_nslots(list) : 0; i < n; ++i) {
    const Record* r = record_of(uds_row_by_index(list, i));
    if (r && r->name && *r->name)
      if (int rc = f(i, r)) return rc;
  }
  return 0;
}

// The window's display-format and edit-style lists, null where the model has none (they
// are not made for a save).
UdsTable* formats_of(HWND window) {
  ClientExtRecord* ext = window ? ClientExtGet(window, false) : nullptr;
  return ext ? ext->formats : nullptr;
}
UdsTable* styles_of(HWND window) {
  ClientExtRecord* ext = window ? ClientExtGet(window, false) : nullptr;
  return ext ? ext->styles : nullptr;
}

template <typename F>
int for_formats(HWND window, F f) {
  return for_named(formats_of(window), FormatRowGetRecord, f);
}
template <typename F>
int for_styles(HWND window, F f) {
  return for_named(styles_of(window), StyleRowGetRecord, f);
}

// The position each named display format is written at, for the styles that refer to one.
std::unordered_map<UdsRow, int32_t> format_positions(HWND window) {
  std::unordered_map<UdsRow, int32_t> positions;
  UdsTable* formats = formats_of(window);
  for_formats(window, [&](int32_t position, const DisplayFormatRecord*) {
    positions[uds_row_by_index(formats, position)] = position;
    return 0;
  });
  return positions;
}

// Calls f(tag, A, B, text) for each property a style holds, in property order from -7 (the
// width) to the last of its kind; -4 and -3 are no properties. A number goes in B, a text in
// the text, the rule and a format in A as the position they are written at; a rule or
// format the save does not write is left out.
template <typename F>
int for_style_props(const EditStyleRecord* r, const std::unordered_map<UdsRow, int32_t>& formats,
                    F f) {
  for (int32_t property = -7, n = StyleTypeGetPropCount(r->kind); property < n; ++property) {
    if (property == -4 || property == -3) continue;
    intptr_t value = 0;
    if (!StyleGetPropValue(r, r->kind, property, &value)) continue;
    const char* tag = StyleTypeGetPropCode(r->kind, property);
    int rc = 0;
    switch (StyleTypeGetPropKind(r->kind, property)) {
      case 1:
        rc = f(tag, 0, 0, reinterpret_cast<const char*>(value));
        break;
      case 2: {
        int32_t position = -1;
        if (property == -1) {
          position = DictRulePosition(reinterpret_cast<UdsRow>(value));
        } else {
          auto found = formats.find(reinterpret_cast<UdsRow>(value));
          if (found != formats.end()) position = found->second;
        }
        if (position >= 0) rc = f(tag, position, 0, nullptr);
        break;
      }
      default:
        rc = f(tag, 0, static_cast<int32_t>(value), nullptr);
    }
    if (rc) return rc;
  }
  return 0;
}

// The display formats of the staging rows: each format found by name or added, then its
// client and server format texts, type and change counter from its property rows. Gives
// the format row of each stored number.
std::unordered_map<int32_t, UdsRow> build_formats(HWND window, const DictStagingTable* t,
                                                  const DictStagingTable* p) {
  std::unordered_map<int32_t, UdsRow> by_number;
  for (const DictStagingRow& row : t->rows) {
    if (t->text(row, 1) != kFormatClass || t->text(row, 4).empty()) continue;
    UdsRow format =
        PBFormatsFindOrAdd(PBFormatsGet(window), kvostr_dup(t->text(row, 4).c_str()), nullptr, 0);
    if (FormatRowGetRecord(format)) by_number[t->number(row, 0)] = format;
  }
  for (size_t i = 0, n = p && !by_number.empty() ? p->rows.size() : 0; i < n; ++i) {
    const DictStagingRow& row = p->rows[i];
    auto found =
        p->text(row, 1) == kFormatClass ? by_number.find(p->number(row, 0)) : by_number.end();
    if (found == by_number.end()) continue;
    DisplayFormatRecord* r = FormatRowGetRecord(found->second);
    const std::string& code = p->text(row, 3);
    const std::string& text = p->text(row, 6);
    if (code == "DF_FOR")
      kvostr_set_new_string(&r->format, text.empty() ? nullptr : kvostr_dup(text.c_str()));
    else if (code == "DF_SVR")
      kvostr_set_new_string(&r->server_format, text.empty() ? nullptr : kvostr_dup(text.c_str()));
    else if (code == "DF_TYP")
      r->type = p->number(row, 5);
    else if (code == "DF_CTR")
      r->counter = p->number(row, 5);
  }
  return by_number;
}

// Sets one property of a style from its row: the rule by its stored position, a format by
// its stored number. A tag the style's kind has not changes nothing. The list style is
// left to the two flags it is made of, which have rows of their own.
void style_property(EditStyleRecord* style, const DictStagingTable* p, const DictStagingRow& row,
                    const std::unordered_map<int32_t, UdsRow>& formats) {
  const std::string& tag = p->text(row, 3);
  int32_t a = p->number(row, 4);
  UdsRow reference = nullptr;
  if (tag == "ES_VLD") {
    if (!(reference = DictBuiltRule(a))) return;
  } else if (tag.rfind("ES_", 0) != 0) {
    int32_t property = EditStyleFindPropInKind(style->kind, tag.c_str());
    const EditStylePropDef* def = EditStylePropRowGet(style->kind, property);
    if (!def || def->value_kind == kStyleValueListStyle) return;
    if (def->value_kind == kStyleValueFormat) {
      auto found = formats.find(a);
      if (found == formats.end()) return;
      reference = found->second;
    }
  }
  EditStyleSetProperty(style, tag.c_str(), p->number(row, 5), reference, p->text(row, 6).c_str());
}

// The edit styles of the staging rows: each style found by name or added (of no kind until
// its kind row sets one), then its properties, the kind first, since the kind says which
// tags the style has.
void build_styles(HWND window, const DictStagingTable* t, const DictStagingTable* p,
                  const std::unordered_map<int32_t, UdsRow>& formats) {
  std::unordered_map<int32_t, EditStyleRecord*> by_number;
  for (const DictStagingRow& row : t->rows) {
    if (t->text(row, 1) != kStyleClass || t->text(row, 4).empty()) continue;
    UdsRow style = PBStylesFindOrAdd(PBStylesGet(window), kvostr_dup(t->text(row, 4).c_str()), -1,
                                     nullptr, 0, 1);
    if (EditStyleRecord* r = StyleRowGetRecord(style)) by_number[t->number(row, 0)] = r;
  }
  for (bool kinds : {true, false})
    for (size_t i = 0, n = p && !by_number.empty() ? p->rows.size() : 0; i < n; ++i) {
      const DictStagingRow& row = p->rows[i];
      if ((p->text(row, 3) == "ES_TYP") != kinds) continue;
      auto found =
          p->text(row, 1) == kStyleClass ? by_number.find(p->number(row, 0)) : by_number.end();
      if (found != by_number.end()) style_property(found->second, p, row, formats);
    }
}

}  // namespace

bool DictPhysPropHeld(HWND window, UdsRow p, const char** code) {
  const char* keyword = p ? text_of(p[EPP_COL_KEYWORD]) : nullptr;
  if (!keyword || !*keyword) return false;
  int32_t kind = static_cast<int32_t>(p[EPP_COL_KIND]);
  if (epp_kind_is_nested(kind) || kind == EPP_GROUP_OPEN || kind == EPP_GROUP_CLOSE) return false;
  // A reference is held only when the object it names is written too.
  if (epp_value_is_number(p) && !is_written(window, static_cast<int32_t>(p[EPP_COL_VALUE])))
    return false;
  *code = PhysPropCodeFor(keyword);
  return *code != nullptr;
}

int32_t DictPhysPropWord(DictSaveState* s, UdsRow p) {
  if (epp_value_is_number(p)) return static_cast<int32_t>(p[EPP_COL_VALUE]);
  const char* text = text_of(p[EPP_COL_VALUE]);
  return s->texts.id(text && *text ? text : nullptr);
}

int DictWritePhysObjects(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  auto row = [&](int32_t number, const char* code, int32_t dbms, const char* name) {
    DictRowReset(c);
    DictAddLong(c, number);
    DictAddString(c, code);
    DictAddLong(c, DictDiagId(c));
    DictAddString(c, DictDbmsCode(dbms));
    DictAddString(c, name);
    return DictFlushCounted(c);
  };
  if (int rc = for_objects(s.window, [&](UdsRow object, const char* code) {
        return row(static_cast<int32_t>(object[DPO_COL_ID]), code,
                   static_cast<int32_t>(object[DPO_COL_DBMS]), text_of(object[DPO_COL_NAME]));
      }))
    return rc;
  if (int rc = for_formats(s.window, [&](int32_t position, const DisplayFormatRecord* r) {
        return row(position, kFormatClass, s.dbms, r->name);
      }))
    return rc;
  return for_styles(s.window, [&](int32_t position, const EditStyleRecord* r) {
    return row(position, kStyleClass, s.dbms, r->name);
  });
}

int DictWritePhysObjectProps(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  auto row = [&](int32_t number, const char* class_text, const char* code, int32_t a, int32_t b,
                 const char* text) {
    DictRowReset(c);
    DictAddLong(c, number);
    DictAddString(c, class_text);
    DictAddLong(c, DictDiagId(c));
    DictAddString(c, code);
    DictAddLong(c, a);
    DictAddLong(c, b);
    DictAddString(c, text ? text : "");
    return DictFlushCounted(c);
  };
  if (int rc = for_objects(s.window, [&](UdsRow object, const char* class_text) {
        return for_object_props(s.window, object, [&](UdsRow p, const char* code) {
          return row(static_cast<int32_t>(object[DPO_COL_ID]), class_text, code,
                     DictPhysPropWord(&s, p), 0, nullptr);
        });
      }))
    return rc;
  // A format's client format, type, change counter and server format.
  if (int rc = for_formats(s.window, [&](int32_t position, const DisplayFormatRecord* r) {
        int failed = row(position, kFormatClass, "DF_FOR", 0, 0, r->format);
        if (!failed) failed = row(position, kFormatClass, "DF_TYP", 0, r->type, nullptr);
        if (!failed) failed = row(position, kFormatClass, "DF_CTR", 0, r->counter, nullptr);
        if (!failed) failed = row(position, kFormatClass, "DF_SVR", 0, 0, r->server_format);
        return failed;
      }))
    return rc;
  // Each property a style holds, under its tag.
  std::unordered_map<UdsRow, int32_t> formats = format_positions(s.window);
  return for_styles(s.window, [&](int32_t position, const EditStyleRecord* r) {
    return for_style_props(r, formats,
                           [&](const char* tag, int32_t a, int32_t b, const char* text) {
                             return row(position, kStyleClass, tag, a, b, text);
                           });
  });
}

void DictCollectPhysObjectTexts(DictSaveState* s) {
  index_written(s->window);
  for_objects(s->window, [&](UdsRow object, const char*) {
    return for_object_props(s->window, object, [&](UdsRow p, const char*) {
      DictPhysPropWord(s, p);
      return 0;
    });
  });
}

DictPhysPropPut DictPutPhysProp(UdsTable* props, int32_t dbms, const char* keyword, int32_t word,
                                const char* text) {
  if (!props || !keyword || !*keyword) return DictPhysPropPut::kUndefined;
  int32_t object_class = epp_dpo_class_by_prop_name(static_cast<DbmsId>(dbms), keyword);
  UdsRow row = nullptr;
  if (object_class >= 0) {
    // The stored word is the id the referred object was stored under.
    UdsRow object = DictBuiltPhysObject(word);
    if (!object) return DictPhysPropPut::kNoObject;
    row = epp_put_prop(props, dbms, keyword, nullptr, EPP_UNTYPED, nullptr, false, 0);
    if (!row) return DictPhysPropPut::kUndefined;
    row[EPP_COL_VALUE] = object[DPO_COL_ID];
    row[EPP_COL_CLASS] = object_class;
  } else {
    row = epp_put_prop(props, dbms, keyword, text ? text : "", EPP_UNTYPED, nullptr, false, 0);
    if (!row) return DictPhysPropPut::kUndefined;
  }
  // A property the DBMS does not define is dropped.
  const EppDefinition* defined = dbms_epps(static_cast<DbmsId>(dbms));
  if (epp_row_resolve(props, row, dbms, defined)) return DictPhysPropPut::kStored;
  epp_uds_drop_undefined(props, dbms, defined);
  return epp_row_index(props, row) >= 0 ? DictPhysPropPut::kStored : DictPhysPropPut::kUndefined;
}

void DictBuildPhysObjects(HWND window, DictBuildReport* report) {
  g_built.clear();
  const DictStagingTable* t = staging(kObjectTable);
  if (!t) return;
  build_styles(window, t, staging(kObjectPropTable),
               build_formats(window, t, staging(kObjectPropTable)));
  UdsTable* objects = nullptr;
  // The object made for each stored number and class code, for its properties (null for
  // one the model held already, which keeps its own).
  std::map<std::pair<int32_t, std::string>, UdsRow> by_key;
  for (size_t i = 0; i < t->rows.size(); ++i) {
    const DictStagingRow& row = t->rows[i];
    const std::string& code = t->text(row, 1);
    if (client_kind(code)) continue;
    int32_t id = t->number(row, 0), dbms = 0;
    if (id <= 0 || !t->present(row, 0)) {
      DictBuildSkip(report, t, row, i, 0, "no object number");
      continue;
    }
    if (!DictCodeValue(t->text(row, 3).c_str(), &dbms) || !dbms_epps(static_cast<DbmsId>(dbms))) {
      DictBuildSkip(report, t, row, i, 3, "no DBMS with physical objects of that code");
      continue;
    }
    const char* keyword = PhysPropCodeToKeyword(code.c_str());
    int32_t object_class = dpo_class_id_by_name(static_cast<DbmsId>(dbms), keyword);
    if (object_class < 0) {
      DictBuildSkip(report, t, row, i, 1, "no physical-object class of that code for the DBMS");
      continue;
    }
    if (g_built.count(id)) {
      DictBuildSkip(report, t, row, i, 0, "an object number given twice");
      continue;
    }
    const std::string& name = t->text(row, 4);
    if (!objects) objects = dpo_window_table(window);
    UdsRow object = objects ? epp_dpo_find_by_name(objects, dbms, object_class,
                                                   name.empty() ? nullptr : name.c_str())
                            : nullptr;
    UdsRow made = nullptr;
    if (!object && objects && (made = object = dpo_add_row_in(window, objects)) != nullptr) {
      object[DPO_COL_NAME] =
          reinterpret_cast<UdsValue>(name.empty() ? nullptr : kvostr_dup(name.c_str()));
      object[DPO_COL_DBMS] = dbms;
      object[DPO_COL_CLASS] = object_class;
      object[DPO_COL_ID] = id;
      object[DPO_COL_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
    }
    if (!object) continue;
    g_built[id] = object;
    by_key[{id, code}] = made;
  }
  if (objects) ModelSyncDpoIdCounter(window);
  // The properties, once every object is there: an object's property may name another.
  const DictStagingTable* p = staging(kObjectPropTable);
  for (size_t i = 0, n = p ? p->rows.size() : 0; i < n; ++i) {
    const DictStagingRow& row = p->rows[i];
    const std::string& code = p->text(row, 1);
    if (client_kind(code)) continue;
    auto found = by_key.find({p->number(row, 0), code});
    if (found == by_key.end()) {
      DictBuildSkip(report, p, row, i, 0, "no physical object of that number and class");
      continue;
    }
    UdsRow object = found->second;
    if (!object) continue;
    const char* keyword = PhysPropCodeToKeyword(p->text(row, 3).c_str());
    auto* props = reinterpret_cast<UdsTable*>(object[DPO_COL_EPPS]);
    if (!props) {
      props = epp_uds_create();
      object[DPO_COL_EPPS] = reinterpret_cast<UdsValue>(props);
    }
    int32_t word = p->number(row, 4);
    if (DictPutPhysProp(props, static_cast<int32_t>(object[DPO_COL_DBMS]), keyword, word,
                        DictBuildText(word)) == DictPhysPropPut::kNoObject)
      DictBuildSkip(report, p, row, i, 4, "no physical object of that number");
  }
}

UdsRow DictBuiltPhysObject(int32_t id) {
  auto it = g_built.find(id);
  return it == g_built.end() ? nullptr : it->second;
}

void DictBuildPhysObjectsDone(void) { g_built.clear(); }
