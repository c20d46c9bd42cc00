// The clipboard store: one process-wide store of deep copies of model objects, filled from
// the selected boxes of a window and pasted into any window with new ids. A stored entity
// owns copies of everything it carries (names, texts, attributes by name and key kind with
// their key-group memberships and their own column properties, each attribute's domain);
// the store keeps beside them copies of the domains those attributes use (with the domains
// above them) and of the validation rules and defaults their properties name. A stored
// relationship names its two ends by their place in the store. Nothing in the store points
// into a model, so a paste can follow a copy from a window closed since, and emptying the
// store never touches a model.
//
// A paste reuses a domain, rule or default of the target that has the stored one's name,
// and otherwise adds a copy that the target owns whole.
//
// A foreign key whose parent is not copied becomes an attribute of the copy that owns it;
// one whose parent is copied comes back on paste by the migration of the copied
// relationship. A many-to-many relationship between two copied entities brings its
// associative table back the same way.
#include "kelvo/clipboard.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "companions/resources/resources.h"
#include "dbms/epp.h"
#include "diagram/selection.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/hstring.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds_stream.h"
#include "indexes/index_tables.h"
#include "indexes/synonyms.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/foundation.h"
#include "kelvo/render.h"
#include "kelvo/synonyms.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "model/model_records.h"
#include "model/property_sets.h"
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "render/geometry.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

enum : int { kPropModified = 46, kPropSelectionList = 104 };
enum : int { kConvertMessage = 43 };
enum : int32_t { kDomainName = 33 };
// The form of the model file the store's sections are written in.
constexpr int32_t kClipStreamVersion = 241;

// One value of a property set: a number, a text, or a rule or default by name.
struct StoredValue {
  enum Kind { kNumber, kText, kRule, kDefault } kind;
  int32_t id;
  intptr_t number;
  std::string text;  // the text, or the name of the rule or default
};

// A domain the copied attributes use: its logical name, kind, the domain above it (a place
// in the stored domains, -1 for none) and its own values. The built-in domains are stored by
// kind only: every model has its own.
struct StoredDomain {
  std::string name;
  int32_t kind;
  int parent;
  std::vector<StoredValue> values;
};

struct StoredRule {
  std::string name, server, min, max, warning;
  int32_t flags;
  std::vector<std::string> values[3];  // the valid values: server, definition, client
};

struct StoredDefault {
  std::string name, server, client;
  int32_t flags;
};

struct StoredAtt {
  std::string name;
  int16_t key_kind;
  int domain;  // a place in the stored domains; -1 for the default one
  bool has_local;
  std::vector<StoredValue> local;  // the values of the attribute's own set
  std::string groups;              // its key-group memberships as text
};

struct StoredEntity {
  int32_t old_id;
  int32_t kind;
  uint32_t flags;
  RECT box;
  std::string name;
  bool has_table_name;
  std::string table_name;
  bool has_definition;
  std::string definition;
  std::string comment;
  std::string owner;
  std::vector<StoredAtt> atts;
  // The entity's synonyms and physical properties as a model file writes them.
  std::vector<unsigned char> sections;
};

struct StoredRel {
  int32_t old_id;
  int32_t kind;
  size_t parent;  // places in the stored entities
  size_t child;
  std::string phrase, inverse_phrase, phys_name;
  bool has_phrase, has_inverse, has_phys_name;
  int32_t cardinality;
  int32_t null_option;
  int rules[6];
  std::string parent_synonym;  // the name of the parent's synonym it goes through, if any
};

struct ClipStore {
  std::vector<StoredEntity> entities;
  std::vector<StoredRel> rels;
  std::vector<StoredDomain> domains;
  std::vector<StoredRule> rules;
  std::vector<StoredDefault> defaults;
  POINT offset{0, 0};
  DbmsId source_dbms = 0;
  bool filled = false;
  void clear() {
    entities.clear();
    rels.clear();
    domains.clear();
    rules.clear();
    defaults.clear();
    filled = false;
  }
};

ClipStore g_store;

bool is_symbol(int32_t kind) { return EntTypeIsSubtypeSymbol(kind); }

std::string text_of(const char* text) { return text ? text : ""; }

std::string take(hstring text) {
  std::string out = text ? text : "";
  mem_free(text);
  return out;
}

// The logical name of a domain (borrowed), empty when it has none.
std::string set_name(ColDom* set) {
  hstring owned = nullptr;
  const char* name = ColDomPlainTextRef(set, kDomainName, &owned);
  std::string out = name ? name : "";
  mem_free(owned);
  return out;
}

// The domain of that logical name in the window's table, null when none.
ColDom* domain_named(HWND window, const std::string& name) {
  ColDoms* table = ColDomsGetIfAny(window);
  if (!table || name.empty()) return nullptr;
  ColDom* found = nullptr;
  ColDomsForEach(table, [&](ColDom* set) {
    if (found || !set) return !found;
    if (set->kind == COLDOM_USER && set_name(set) == name) found = set;
    return !found;
  });
  return found;
}

bool is_builtin_kind(int32_t kind) { return kind >= COLDOM_DEFAULT && kind <= COLDOM_BLOB; }

// Filling the store from one window: the domains, rules and defaults already stored, by the
// source object, so that each is stored once.
struct CopyContext {
  ClipStore* store;
  std::unordered_map<const ColDom*, int> domains;
  std::unordered_map<UdsRow, size_t> rules, defaults;
};

std::string text_cell(UdsRow row, int col) {
  const char* text = row ? reinterpret_cast<const char*>(row[col]) : nullptr;
  return text ? text : "";
}

std::string store_rule(CopyContext* cx, UdsRow rule) {
  std::string name = text_cell(rule, VR_NAME);
  if (cx->rules.count(rule)) return name;
  StoredRule r{name,
               text_cell(rule, VR_SERVER),
               text_cell(rule, VR_MIN),
               text_cell(rule, VR_MAX),
               text_cell(rule, VR_WARNING),
               ValidRuleFlags(rule),
               {}};
  UdsTable* values = ValidRuleValues(rule);
  int32_t n = values ? uds_get_nslots(values) : 0;
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow v = uds_row_by_index(values, i)) {
      r.values[0].push_back(text_cell(v, VV_SERVER));
      r.values[1].push_back(text_cell(v, VV_DEF));
      r.values[2].push_back(text_cell(v, VV_CLIENT));
    }
  cx->rules[rule] = cx->store->rules.size();
  cx->store->rules.push_back(std::move(r));
  return name;
}

std::string store_default(CopyContext* cx, UdsRow row) {
  std::string name = text_cell(row, DEF_NAME);
  if (cx->defaults.count(row)) return name;
  cx->defaults[row] = cx->store->defaults.size();
  cx->store->defaults.push_back(
      {name, text_cell(row, DEF_SERVER), text_cell(row, DEF_CLIENT), DefaultGetFlags(row)});
  return name;
}

// The set's own values as the store keeps them. Lists the set owns (user-defined
// properties) and references to other model-wide objects stay behind; the attribute name is
// the stored attribute's own.
std::vector<StoredValue> stored_values(CopyContext* cx, const ColDom* set) {
  std::vector<StoredValue> out;
  UdsTable* list = set ? set->values : nullptr;
  int32_t n = list ? uds_get_nslots(list) : 0;
  for (int32_t i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    auto id = static_cast<int32_t>(row[0]);
    intptr_t value = row[1];
    if (id == CDT_ATT_NAME || ColDomTypeIsOwnedList(id)) continue;
    int32_t type = ColDomTypeUdsType(id);
    if (id == CDT_VALIDATION || id == CDT_CLIENT_VALIDATION) {
      if (value)
        out.push_back({StoredValue::kRule, id, 0, store_rule(cx, reinterpret_cast<UdsRow>(value))});
    } else if (id == CDT_DEFAULT || id == CDT_CLIENT_INITIAL) {
      if (value)
        out.push_back(
            {StoredValue::kDefault, id, 0, store_default(cx, reinterpret_cast<UdsRow>(value))});
    } else if (ColDomTypeStoredInPlace(id)) {
      out.push_back({StoredValue::kNumber, id, value, std::string()});
    } else if (type == CDT_STRING || type == CDT_LONG_TEXT) {
      if (value) out.push_back({StoredValue::kText, id, 0, reinterpret_cast<const char*>(value)});
    }
  }
  return out;
}

// The place of a domain in the store, storing it (with the domains above it) the first
// time; -1 for none.
int store_domain(CopyContext* cx, const ColDom* set) {
  if (!set) return -1;
  auto found = cx->domains.find(set);
  if (found != cx->domains.end()) return found->second;
  std::vector<StoredDomain>& domains = cx->store->domains;
  int place = static_cast<int>(domains.size());
  cx->domains[set] = place;
  domains.push_back({set_name(const_cast<ColDom*>(set)), static_cast<int32_t>(set->kind), -1, {}});
  if (is_builtin_kind(set->kind) || set->kind == COLDOM_TEMPLATE) return place;
  // A chain that turns back on itself ends where it does.
  int parent = set->parent && !cx->domains.count(set->parent) ? store_domain(cx, set->parent) : -1;
  std::vector<StoredValue> values = stored_values(cx, set);
  domains[static_cast<size_t>(place)].parent = parent;
  domains[static_cast<size_t>(place)].values = std::move(values);
  return place;
}

// Pasting into one window: the stored domains, rules and defaults as the target has them.
struct PasteContext {
  HWND window;
  std::vector<ColDom*> domains;  // by place in the store; null until mapped
  std::vector<bool> domain_done;
  std::unordered_map<std::string, UdsRow> rules, defaults;
};

UdsRow target_rule(PasteContext* px, const std::string& name) {
  auto found = px->rules.find(name);
  if (found != px->rules.end()) return found->second;
  UdsTable* table = ValidRulesGetOrMake(px->window);
  UdsRow row = nullptr;
  if (table && !name.empty() && !ValidRulesFindByName(table, name.c_str(), nullptr, &row))
    row = nullptr;
  if (!row && table) {
    for (const StoredRule& r : g_store.rules) {
      if (r.name != name) continue;
      row = ValidRulesAdd(table, kvostr_dup(name.c_str()), nullptr, 1, 0);
      if (!row) break;
      auto put = [&](int col, const std::string& text) {
        if (!text.empty()) ValidRuleSetText(row, col, kvostr_dup(text.c_str()));
      };
      put(VR_SERVER, r.server);
      put(VR_MIN, r.min);
      put(VR_MAX, r.max);
      put(VR_WARNING, r.warning);
      row[VR_FLAGS] = r.flags & ~VRF_PLACEHOLDER;
      if (!r.values[0].empty()) {
        UdsTable* values = ValidRuleGetValidValues(row);
        for (size_t i = 0; i < r.values[0].size(); ++i) {
          UdsRow v = ValidValuesAdd(values, r.values[0][i].c_str());
          if (!v) continue;
          if (!r.values[1][i].empty())
            v[VV_DEF] = reinterpret_cast<UdsValue>(kvostr_dup(r.values[1][i].c_str()));
          if (!r.values[2][i].empty())
            v[VV_CLIENT] = reinterpret_cast<UdsValue>(kvostr_dup(r.values[2][i].c_str()));
        }
      }
      break;
    }
  }
  px->rules[name] = row;
  return row;
}

UdsRow target_default(PasteContext* px, const std::string& name) {
  auto found = px->defaults.find(name);
  if (found != px->defaults.end()) return found->second;
  UdsTable* table = DefaultsGetOrMake(px->window);
  UdsRow row = nullptr;
  if (table && !name.empty() && !DefaultsFindByName(table, name.c_str(), nullptr, &row))
    row = nullptr;
  if (!row && table) {
    for (const StoredDefault& d : g_store.defaults) {
      if (d.name != name) continue;
      row = DefaultsAdd(table, kvostr_dup(name.c_str()),
                        d.server.empty() ? nullptr : kvostr_dup(d.server.c_str()), nullptr, 1, 0);
      if (!row) break;
      if (!d.client.empty()) DefaultSetClientValue(row, kvostr_dup(d.client.c_str()));
      int32_t flags = d.flags & ~DEF_PLACEHOLDER;
      if (flags) DefaultSetFlag(row, 0, flags);
      break;
    }
  }
  px->defaults[name] = row;
  return row;
}

void put_values(PasteContext* px, ColDom* set, const std::vector<StoredValue>& values) {
  for (const StoredValue& v : values) {
    switch (v.kind) {
      case StoredValue::kNumber:
        ColDomSetIntValue(set, v.id, static_cast<int32_t>(v.number), 1);
        break;
      case StoredValue::kText:
        ColDomSetStringValue(set, v.id, v.text.c_str(), true, true);
        break;
      case StoredValue::kRule:
        if (UdsRow row = target_rule(px, v.text))
          ColDomPutValue(set, v.id, reinterpret_cast<intptr_t>(row));
        break;
      case StoredValue::kDefault:
        if (UdsRow row = target_default(px, v.text))
          ColDomPutValue(set, v.id, reinterpret_cast<intptr_t>(row));
        break;
    }
  }
}

// The target's domain for a stored one: a built-in domain of the target of its kind, the
// target's domain of its name, or a new domain made from it.
ColDom* target_domain(PasteContext* px, int place) {
  if (place < 0 || static_cast<size_t>(place) >= g_store.domains.size()) return nullptr;
  auto at = static_cast<size_t>(place);
  if (px->domain_done[at]) return px->domains[at];
  px->domain_done[at] = true;
  const StoredDomain& d = g_store.domains[at];
  ColDoms* table = ColDomsGetIfAny(px->window);
  ColDom* found = nullptr;
  if (d.kind == COLDOM_DEFAULT || d.kind == COLDOM_TEMPLATE) {
    if (table) ColDomsFindByKind(table, d.kind, &found);
  } else if (is_builtin_kind(d.kind)) {
    found = table ? ColDomsGetBuiltin(table, d.kind) : nullptr;
  } else {
    found = domain_named(px->window, d.name);
    if (!found && !d.name.empty()) {
      found = kvoInsertDomain(px->window, 0, d.name.c_str(), COLDOM_USER, nullptr);
      if (found) {
        px->domains[at] = found;  // a chain through itself finds it made
        if (ColDom* parent = target_domain(px, d.parent)) ColDomLinkParent(found, parent);
        put_values(px, found, d.values);
      }
    }
  }
  px->domains[at] = found;
  return found;
}

// Whether the attribute comes back on paste by the migration of a copied relationship: the
// relationship it last migrated through has a copied parent.
bool migrates_inside(HWND window, const AttributeRecord* att,
                     const std::unordered_set<const EntityRecord*>& copied) {
  if (!att->path || !*att->path) return false;
  RelationshipRecord* rel = RelFindById(window, AttGetMigratingRelId(att->path));
  EntityRecord* parent = rel ? RelGetParent(rel) : nullptr;
  return parent && copied.count(parent);
}

// The selected boxes of the window, in selection order.
std::vector<EntityRecord*> selected_boxes(HWND window) {
  std::vector<EntityRecord*> out;
  SelListForEach(
      window,
      [](SelListNode* node, void* arg) {
        auto* list = static_cast<std::vector<EntityRecord*>*>(arg);
        list->push_back(static_cast<EntityRecord*>(node->object));
        return 1;
      },
      &out);
  std::unordered_set<EntityRecord*> in_list;
  std::vector<EntityRecord*> boxes;
  for (EntityRecord* e : out)
    if (e && in_list.insert(e).second && find_entity_by_id(window, e->id, 0, nullptr, nullptr) == e)
      boxes.push_back(e);
  return boxes;
}

template <typename F>
void each_rel(RelListHeader* list, F&& f) {
  for (RelListNode* n = list ? list->first : nullptr; n; n = n->next)
    if (n->rel) f(n->rel);
}

}  // namespace

StoredAtt AttCopyForClipboard(CopyContext* cx, const EntityRecord* e, const AttributeRecord* a,
                              const std::string& name) {
  StoredAtt s{name, a->key_kind, -1, false, {}, {}};
  ColDom* own = AttGetOwnColDom(a);
  if (own && own->kind == COLDOM_LOCAL) {
    s.has_local = true;
    s.local = stored_values(cx, own);
  }
  ColDom* domain = AttGetDomainColDom(a, false);
  if (domain && domain->kind != COLDOM_DEFAULT) s.domain = store_domain(cx, domain);
  s.groups = take(KeyGroupMarkerText(a, e, false, false, false));
  return s;
}

void AttsRemapAfterPaste(EntityRecord* e,
                         const std::vector<std::pair<AttributeRecord*, std::string>>& groups) {
  bool any = false;
  for (const auto& [att, text] : groups) {
    if (!att || text.empty()) continue;
    std::string copy = text;
    KeyGroupsAddAttFromText(e, att, copy.data());
    any = true;
  }
  if (!any) return;
  KeyGroupsRebuildMembership(e, 0);
  KeyGroupsEnsureLinks(e);
}

namespace {

// The entity's synonyms and physical properties written as a model file holds them. The
// physical properties that name a physical storage object of the source model stay behind.
std::vector<unsigned char> entity_sections(EntityRecord* e) {
  auto* synonyms = static_cast<UdsTable*>(e->synonyms);
  auto* epps = static_cast<UdsTable*>(e->epps);
  if (!synonyms && !epps) return {};
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return {};
  UdsStream s;
  udsio_init_mem(&s, ms, kClipStreamVersion);
  bool ok = SynonymsWrite(synonyms, &s) && epp_uds_write(epps, &s) && !udsio_failed(&s);
  std::vector<unsigned char> bytes;
  if (ok) bytes.assign(ms->block, ms->block + ms->size);
  kvoMemStreamFree(ms);
  return bytes;
}

void paste_sections(EntityRecord* e, const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return;
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return;
  if (kvoMemStreamWrite(ms, bytes.data(), bytes.size())) {
    kvoMemStreamRewind(ms);
    UdsStream s;
    udsio_init_mem(&s, ms, kClipStreamVersion);
    UdsTable* synonyms = SynonymsRead(&s);
    UdsTable* epps = nullptr;
    bool ok = !udsio_failed(&s) && epp_uds_read(&epps, &s) && !udsio_failed(&s);
    if (synonyms && uds_get_nrows(synonyms) > 0)
      TableSetSynonyms(e, synonyms);
    else
      SynonymsDestroy(synonyms);
    if (ok && epps) {
      for (int32_t i = uds_get_nslots(epps); i-- > 0;)
        if (UdsRow row = uds_row_by_index(epps, i); row && epp_value_is_number(row))
          uds_delete_row_at(epps, i);
      uds_delete(static_cast<UdsTable*>(e->epps));
      e->epps = epps;
    } else {
      uds_delete(epps);
    }
  }
  kvoMemStreamFree(ms);
}

StoredEntity stored_entity(CopyContext* cx, HWND window, EntityRecord* e,
                           const std::unordered_set<const EntityRecord*>& copied) {
  StoredEntity s{};
  s.old_id = e->id;
  s.kind = e->kind;
  s.flags = e->flags & (ENTF_LOGICAL_ONLY | ENTF_PHYSICAL_ONLY | ENTF_NOT_GENERATED);
  s.box = e->box;
  s.name = text_of(EntGetName(e));
  s.has_table_name = e->table_name && *e->table_name;
  s.table_name = text_of(e->table_name);
  s.has_definition = EntGetDef(e) != nullptr;
  s.definition = text_of(EntGetDef(e));
  s.comment = take(TableGetComment(e, false));
  s.owner = text_of(e->owner);
  std::unordered_set<std::string> names;
  // Each attribute's memberships are read from its links.
  KeyGroupsEnsureLinks(e);
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    if (migrates_inside(window, a, copied)) continue;
    int must_free = 0;
    hstring name = AttGetName(a, &must_free);
    std::string text = text_of(name);
    if (must_free) mem_free(name);
    // A foreign key cut from its parent that has the name of an owned attribute of the
    // entity would be a second attribute of that name: the owned one stays.
    if (!names.insert(text).second) continue;
    s.atts.push_back(AttCopyForClipboard(cx, e, a, text));
  }
  s.sections = entity_sections(e);
  return s;
}

StoredRel stored_rel(RelationshipRecord* r, size_t parent, size_t child) {
  StoredRel s{};
  if (r->parent_synonym)
    s.parent_synonym = text_cell(static_cast<UdsRow>(r->parent_synonym), SYN_NAME);
  s.old_id = r->id;
  s.kind = r->kind;
  s.parent = parent;
  s.child = child;
  s.has_phrase = r->phrase && r->phrase->string;
  s.phrase = s.has_phrase ? r->phrase->string : "";
  s.has_inverse = r->inverse_phrase && r->inverse_phrase->string;
  s.inverse_phrase = s.has_inverse ? r->inverse_phrase->string : "";
  s.has_phys_name = r->phys_name && *r->phys_name;
  s.phys_name = text_of(r->phys_name);
  s.cardinality = r->cardinality;
  s.null_option = r->null_option;
  for (int i = 0; i < 6; ++i) s.rules[i] = RelGetRIRule(r, i);
  return s;
}

int message_yes_no(HWND window, DbmsId from, DbmsId to) {
  const char* format = res_string(kConvertMessage);
  char text[512];
  std::snprintf(text, sizeof text, format ? format : "%s %s", get_dbms_name(from),
                get_dbms_name(to));
  return KelvoMessageBox(window, text, "Kelvo", MB_YESNO | MB_ICONQUESTION);
}

}  // namespace

void ClearClipBoard(void) { g_store.clear(); }

void ClipSetCopyOffset(int dx, int dy) { g_store.offset = POINT{dx, dy}; }

int ClipStoreCount(int32_t* entities, int32_t* relationships) {
  if (entities) *entities = static_cast<int32_t>(g_store.entities.size());
  if (relationships) *relationships = static_cast<int32_t>(g_store.rels.size());
  return g_store.filled ? 1 : 0;
}

void kvoSelectBoxes(HWND window, EntityRecord* const* boxes, int count) {
  if (!window) return;
  SelListClear(window);
  for (int i = 0; boxes && i < count; ++i)
    if (boxes[i] && SelKindIsBox(boxes[i]->kind))
      SelListToggle(window, boxes[i], boxes[i]->kind, 0, 1, 1);
}

void ClipCopySelection(HWND window, int clear_first) {
  if (!window) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  if (clear_first) ClearClipBoard();
  ClipStore store;
  store.offset = g_store.offset;
  // The boxes copied: the selected ones but subtype symbols; the base tables of views; the
  // symbols under copied supertypes.
  std::vector<EntityRecord*> copied;
  std::unordered_set<const EntityRecord*> in_store;
  auto add = [&](EntityRecord* e) {
    if (e && in_store.insert(e).second) copied.push_back(e);
  };
  for (EntityRecord* e : selected_boxes(window)) {
    if (is_symbol(e->kind)) continue;
    if (e->kind == ENT_VIEW)
      each_rel(e->child_rels, [&](RelationshipRecord* r) { add(r->parent); });
    add(e);
  }
  // The associative table of a many-to-many relationship comes back with its relationship.
  std::unordered_set<const EntityRecord*> associative;
  for (EntityRecord* e : copied)
    each_rel(e->parent_rels, [&](RelationshipRecord* r) {
      if (r->kind == REL_MANY_TO_MANY && r->assoc_entity) associative.insert(r->assoc_entity);
    });
  for (size_t i = 0; i < copied.size(); ++i)
    each_rel(copied[i]->parent_rels, [&](RelationshipRecord* r) {
      if (r->child && is_symbol(r->child->kind)) add(r->child);
    });
  std::vector<EntityRecord*> kept;
  for (EntityRecord* e : copied)
    if (!associative.count(e) || !in_store.count(e)) kept.push_back(e);
  std::unordered_map<const EntityRecord*, size_t> place;
  CopyContext cx{&store, {}, {}, {}};
  for (EntityRecord* e : kept) {
    place[e] = store.entities.size();
    store.entities.push_back(stored_entity(&cx, window, e, in_store));
  }
  // Relationships that join two copied boxes, each once.
  std::unordered_set<const RelationshipRecord*> seen;
  for (EntityRecord* e : kept)
    each_rel(e->parent_rels, [&](RelationshipRecord* r) {
      if (!seen.insert(r).second || !place.count(r->parent) || !place.count(r->child)) return;
      store.rels.push_back(stored_rel(r, place[r->parent], place[r->child]));
    });
  store.source_dbms = KelvoGetDBMS(window);
  store.filled = true;
  g_store = std::move(store);
  kvoSetCurrentWindow(previous);
}

void ClipPaste(HWND window, int dx, int dy) {
  if (!window || !g_store.filled) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  DbmsId target = KelvoGetDBMS(window);
  bool convert = false;
  if (target != g_store.source_dbms)
    convert = message_yes_no(window, g_store.source_dbms, target) == IDYES;
  (void)convert;  // the stored datatypes are texts the target's DBMS reads as they are
  SetWindowProp(window, kPropModified, 1);
  intptr_t unique = GetWindowProp(window, 92);
  SetWindowProp(window, 92, 0);
  SelListClear(window);
  std::vector<EntityRecord*> made(g_store.entities.size(), nullptr);
  PasteContext px{window,
                  std::vector<ColDom*>(g_store.domains.size(), nullptr),
                  std::vector<bool>(g_store.domains.size(), false),
                  {},
                  {}};
  for (size_t i = 0; i < g_store.entities.size(); ++i) {
    const StoredEntity& s = g_store.entities[i];
    RECT box{s.box.left + dx, s.box.top + dy, s.box.right + dx, s.box.bottom + dy};
    EntityRecord* e = kvoInsertEntity(window, s.name.c_str(), s.kind, &box, !s.has_table_name);
    if (!e) continue;
    made[i] = e;
    if (s.has_table_name) TableSetName(e, s.table_name.c_str());
    if (s.has_definition) EntSetDef(e, kvostr_dup(s.definition.c_str()));
    if (!s.comment.empty()) TableSetComment(e, s.comment.c_str());
    if (!s.owner.empty()) kvostr_set_new_string(&e->owner, kvostr_dup(s.owner.c_str()));
    e->flags |= s.flags;
    int position = 0;
    std::vector<std::pair<AttributeRecord*, std::string>> groups;
    for (const StoredAtt& a : s.atts) {
      AttributeRecord* att =
          kvoInsertEA(window, 0, a.name.c_str(), e, position++, a.key_kind, 0, nullptr, nullptr, 0);
      if (!att) continue;
      if (ColDom* domain = target_domain(&px, a.domain)) AttSetDomainColDom(att, domain);
      if (a.has_local && !a.local.empty())
        if (ColDom* own = AttGetOrCreateLocalColDom(att, e)) put_values(&px, own, a.local);
      if (!a.groups.empty()) groups.emplace_back(att, a.groups);
    }
    AttsRemapAfterPaste(e, groups);
    paste_sections(e, s.sections);
    // The box the copy had, moved by the offset.
    e->box = box;
    ModelIndexEntityBoxChanged(e);
  }
  for (const StoredRel& s : g_store.rels) {
    EntityRecord* parent = made[s.parent];
    EntityRecord* child = made[s.child];
    if (!parent || !child) continue;
    RelationshipRecord* r =
        kvoInsertRelationship(window, s.kind, parent, child, 0, s.kind == REL_MANY_TO_MANY);
    if (!r) continue;
    if (s.has_phrase) RelSetName(r, s.phrase.c_str(), 1, 1);
    if (s.has_inverse) RelSetName(r, s.inverse_phrase.c_str(), 1, 0);
    if (s.has_phys_name) RelSetName(r, s.phys_name.c_str(), 0, 0);
    if (!s.parent_synonym.empty())
      if (UdsRow synonym =
              SynonymsFindByName(TableGetSynonyms(parent, 0), s.parent_synonym.c_str()))
        RelAttachParentSynonym(r, synonym);
    r->cardinality = s.cardinality;
    r->null_option = s.null_option;
    for (int i = 0; i < 6; ++i)
      if (s.rules[i]) RelSetRIRule(r, i, s.rules[i]);
    if (s.kind != REL_MANY_TO_MANY) kvoMigrateKeys(s.kind, parent, child);
    if (s.kind == REL_IDENTIFYING || s.kind == REL_NON_IDENTIFYING) UpdateChildType(child);
  }
  // A subtype symbol that came only with its supertype, without a subtype, goes again.
  for (EntityRecord*& e : made)
    if (e && is_symbol(e->kind) && !(e->parent_rels && e->parent_rels->first)) {
      kvoDeleteEntity(window, e);
      e = nullptr;
    }
  // Every attribute list in key order, as the migrations left them, and every table's
  // indexes made from its keys and key groups.
  for (EntityRecord* e : made)
    if (e) {
      EntSortAttributes(e, 1, true);
      if (EntIsRealEntity(e)) TableHasIndexes(e);
    }
  SetWindowProp(window, 92, unique);
  // The pasted boxes are laid out when the window is next drawn.
  InvalidateRect(window, nullptr, TRUE);
  SetWindowProp(window, kPropModified, 1);
  kvoSetCurrentWindow(previous);
}
