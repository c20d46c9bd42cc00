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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "clienttools/display_formats.h"
#include "clienttools/edit_styles.h"
#include "companions/resources/resources.h"
#include "dbms/epp.h"
#include "dbms/epp_types.h"
#include "dbms/physical_objects.h"
#include "diagram/clip_carriers.h"
#include "diagram/selection.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/coldom_walk.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/bitmap_library.h"
#include "foundation/hstring.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds_stream.h"
#include "indexes/index_tables.h"
#include "indexes/synonyms.h"
#include "indexes/udp_keys.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/foundation.h"
#include "kelvo/procedures.h"
#include "kelvo/render.h"
#include "kelvo/synonyms.h"
#include "kelvo/udp.h"
#include "kelvo/warehouse.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/attribute.h"
#include "model/data_rules.h"
#include "model/data_sources.h"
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
#include "templates/procedure_templates.h"
#include "templates/triggers.h"

namespace {

enum : int { kPropModified = 46, kPropSelectionList = 104 };
enum : int { kConvertMessage = 43 };
// The form of the model file the store's sections are written in.
constexpr int32_t kClipStreamVersion = 241;

struct ColDomsFree {
  void operator()(ColDoms* t) const { ColDomsDelete(t); }
};
struct UdsFree {
  void operator()(UdsTable* t) const { uds_delete(t); }
};
struct UdpListFree {
  void operator()(UdpList* l) const { DestroyUdpList(l); }
};
struct MemFree {
  void operator()(void* p) const { mem_free(p); }
};
struct UdpKeysFree {
  void operator()(UdpKeys* k) const { UdpKeysDelete(k); }
};
using OwnedTable = std::unique_ptr<UdsTable, UdsFree>;
using OwnedUdps = std::unique_ptr<UdpList, UdpListFree>;

// The fonts and colours of one text, by index into the store's font snapshot.
struct TextLook {
  bool present = false;
  TextParams look{};
};

TextLook look_of(const TextParams* text) {
  TextLook out;
  if (!text) return out;
  out.present = true;
  out.look = *text;
  out.look.string = nullptr;
  return out;
}

void apply_look(TextParams* text, const TextLook& look) {
  if (!text || !look.present) return;
  text->font_index = look.look.font_index;
  text->text_color_index = look.look.text_color_index;
  text->object_color_index = look.look.object_color_index;
  text->font_mark = look.look.font_mark;
  text->color_mark = look.look.color_mark;
  TextParamsNoteChange();
}

// The values of the columns' own sets that hold numbers and texts alone, under no domain
// of their own: each as its set holds it (a text as a copy the pool owns), a column's in the
// order of the type catalogue and side by side. Kept so rather than as sets of the store's
// domain table, as most columns' sets are: a paste puts each into the pasted column's own
// set as a set of the store would carry it. One pool serves every column of the store.
class OwnValuePool {
 public:
  // A column's values: the place of its first and their number.
  struct Span {
    uint32_t begin = 0, count = 0;
  };
  OwnValuePool() = default;
  OwnValuePool(OwnValuePool&& other) noexcept : values_(std::move(other.values_)) {
    other.values_.clear();
  }
  OwnValuePool& operator=(OwnValuePool&& other) noexcept {
    if (this != &other) {
      truncate(0);
      values_ = std::move(other.values_);
      other.values_.clear();
    }
    return *this;
  }
  ~OwnValuePool() { truncate(0); }
  size_t size() const { return values_.size(); }
  void add_number(int32_t type, int32_t value) { values_.push_back({type, value, nullptr}); }
  void add_text(int32_t type, const char* text) { values_.push_back({type, 0, kvostr_dup(text)}); }
  // The values from size on dropped, their texts freed.
  void truncate(size_t size) {
    for (size_t i = size; i < values_.size(); ++i) mem_free(values_[i].text);
    values_.resize(std::min(size, values_.size()));
  }
  // A column's values put into its own set, as forced values of its own.
  void put_into(ColDom* set, Span span) const {
    for (uint32_t i = span.begin; i < span.begin + span.count; ++i) {
      const Value& v = values_[i];
      if (v.text)
        ColDomSetStringValue(set, v.type, v.text, true, true);
      else
        ColDomSetIntValue(set, v.type, v.number, 1);
    }
  }

 private:
  struct Value {
    int32_t type;
    int32_t number;
    hstring text;  // null for a number
  };
  std::vector<Value> values_;
};

// A stored attribute: its name and key kind, its domain and its own set as rows of the
// store's domain table (or its own values alone), its key-group memberships as text and
// the look of its text.
struct StoredAtt {
  std::string name;
  int16_t key_kind;
  ColDom* domain;  // a domain of the store's table; null for the default one
  ColDom* local;   // the attribute's own set in the store's table; null when none
  // Its own values instead, in the store's pool, for a set of plain values under no domain.
  OwnValuePool::Span own;
  std::string groups;
  TextLook look;
  // A view column: its type, and the table and column it shows as the store's entity place
  // and the column's name, and the view relationship it comes through as the store's place
  // of that relationship (-1 for none, also for a table or relationship left behind).
  // A foreign key that comes back by the migration of a copied relationship: the part of its
  // migration path inside the copy, as old relationship ids and then as places of the
  // stored relationships (the part that leads outside is dropped), and whether its name is a
  // role name. The paste finds the copy the migration made by that path and gives it the
  // name, its own column properties and its key groups.
  bool migrated = false;
  bool role_named = false;
  std::vector<int32_t> inside_ids;
  std::vector<int> inside_places;
  int16_t view_col_type = 0;
  int source_place = -1;
  std::string source_column;
  int view_rel_place = -1;
  // While the copy runs: the source objects the places are found for.
  const EntityRecord* source_table = nullptr;
  const RelationshipRecord* view_rel = nullptr;
};

// A stored entity owns copies of what it carries; the rules its check constraints name are
// rows of the store's rule table.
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
  OwnedTable check_constraints;
  OwnedTable triggers;
  OwnedUdps entity_udps, table_udps;
  // The user-property lists of its indexes by key-group code, in the store's keys.
  std::vector<std::pair<std::string, std::pair<OwnedUdps, OwnedUdps>>> index_udps;
  TextLook name_look, def_look;
  UdsRow icons[2];  // the logical and physical icons: rows of the store's pictures
  // The stored-procedure (0) and script (1) templates attached to the table, by name with
  // their texts (none when the table has no list of its own).
  struct Template {
    std::string name, code;
    int32_t flags;
  };
  bool has_templates[2] = {false, false};
  std::vector<Template> templates[2];
  std::unique_ptr<DataRuleBlock, MemFree> data_rules;  // rules of the store's table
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
  OwnedUdps rel_udps, constraint_udps;
  TextLook phrase_look, inverse_look;
};

// The store. Its model-wide tables hold the copies of what the stored records name; the
// records are declared after them, so that they go first.
struct ClipStore {
  std::unique_ptr<ColDoms, ColDomsFree> coldoms;
  OwnedTable rules, defaults, sources, data_rules, bitmaps;
  // The client display formats and edit styles the copied properties name; the styles go
  // first, as they name formats and rules.
  OwnedTable formats, styles;
  std::unique_ptr<UdpKeys, UdpKeysFree> keys;
  ClipFontSnapshot fonts;
  // The source model's physical storage objects as a model file writes them.
  std::vector<unsigned char> physical_objects;
  OwnValuePool own_values;
  std::vector<StoredEntity> entities;
  std::vector<StoredRel> rels;
  POINT offset{0, 0};
  DbmsId source_dbms = 0;
  bool filled = false;
  void clear() {
    entities.clear();
    rels.clear();
    own_values.truncate(0);
    coldoms.reset();
    rules.reset();
    defaults.reset();
    sources.reset();
    data_rules.reset();
    bitmaps.reset();
    styles.reset();
    formats.reset();
    keys.reset();
    fonts = ClipFontSnapshot{};
    physical_objects.clear();
    filled = false;
  }
  // The tables a copy from window carries into.
  ClipCarrierTables into(HWND window) const {
    return {nullptr,    defaults.get(), rules.get(),   sources.get(), kvoUdpKeysGet(window),
            keys.get(), bitmaps.get(),  formats.get(), styles.get()};
  }
};

ClipStore g_store;

bool is_symbol(int32_t kind) { return EntTypeIsSubtypeSymbol(kind); }

std::string text_of(const char* text) { return text ? text : ""; }
std::string_view text_view(const char* text) { return text ? text : ""; }

std::string take(hstring text) {
  std::string out = text ? text : "";
  mem_free(text);
  return out;
}

std::string text_cell(UdsRow row, int col) {
  const char* text = row ? reinterpret_cast<const char*>(row[col]) : nullptr;
  return text ? text : "";
}

UdpList* carry_udps(void* list, UdpKeys* from, UdpKeys* to, uint32_t udp_class) {
  return list ? ClipCopyUDPList(from, to, static_cast<const UdpList*>(list), udp_class) : nullptr;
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

// The relationship ids at the end of a migration path that lead from copied parents: the
// part of the path the paste makes again, in path order.
std::vector<int32_t> inside_path(HWND window, const char* path,
                                 const std::unordered_set<const EntityRecord*>& copied) {
  std::vector<int32_t> ids;
  for (const char* at = path ? std::strchr(path, '.') : nullptr; at; at = std::strchr(at + 1, '.'))
    ids.push_back(static_cast<int32_t>(std::strtol(at + 1, nullptr, 10)));
  size_t first = ids.size();
  while (first > 0) {
    RelationshipRecord* rel = RelFindById(window, ids[first - 1]);
    if (!rel || !copied.count(rel->parent) || !copied.count(rel->child)) break;
    --first;
  }
  ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(first));
  return ids;
}

// Whether the column's own set holds numbers and texts alone with nothing above it that a
// carry brings along (no domain of the model's own): then its values are kept in own, the
// values a carry of the set would give a set of the store, in the same order. Otherwise own
// stays empty and false is answered.
bool plain_own_values(ColDom* set, OwnValuePool* pool, OwnValuePool::Span* own) {
  // The ids on the stack; a chain holding more than that takes the set's way.
  int32_t ids[64];
  size_t count = 0;
  for (ColDomChainWalk walk(set); walk.current(); walk.up()) {
    ColDom* at = walk.current();
    if (at != set && (at->kind == COLDOM_USER || at->kind == COLDOM_LOCAL)) return false;
    for (const UdsTable* b = at->values; b && b->nslots > 0; b = b->next)
      for (int32_t i = 0; i < b->nslots; ++i)
        if (UdsRow row = b->slots[i]) {
          auto id = static_cast<int32_t>(row[0]);
          if (id == CDT_DOMAIN_ICON) return false;  // pictures take the carry's own way
          if (count == std::size(ids)) return false;
          ids[count++] = id;
        }
  }
  std::sort(ids, ids + count);
  int32_t* end = std::unique(ids, ids + count);
  const size_t begin = pool->size();
  for (const int32_t* at = ids; at != end; ++at) {
    int32_t type = *at;
    if (type == CDT_DOMAIN_NAME || type == CDT_ATT_NAME || !coldom_type_visited(type)) continue;
    intptr_t value = 0;
    if (!ColDomFindLocalValue(set, type, &value)) continue;  // nothing is inherited here
    switch (ColDomTypeUdsType(type)) {
      case CDT_INTEGER:
        pool->add_number(type, static_cast<int32_t>(value));
        break;
      case CDT_STRING:
      case CDT_LONG_TEXT:
        if (value) pool->add_text(type, reinterpret_cast<const char*>(value));
        break;
      default:
        pool->truncate(begin);
        return false;  // an object: carried into the store's tables by the set's carry
    }
  }
  own->begin = static_cast<uint32_t>(begin);
  own->count = static_cast<uint32_t>(pool->size() - begin);
  return true;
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

// The stored copy of an attribute of e: its domain carried into the store's table, and a
// set of its own under that domain holding the values of the source's own set.
StoredAtt AttCopyForClipboard(ClipStore* store, const ClipCarrierTables& tables,
                              const EntityRecord* e, const AttributeRecord* a, std::string name) {
  StoredAtt s;
  s.name = std::move(name);
  s.key_kind = a->key_kind;
  s.domain = s.local = nullptr;
  s.look = look_of(a->display);
  ColDom* own = AttGetOwnColDom(a);
  ColDom* domain = AttGetDomainColDom(a, false);
  if (domain && domain->kind != COLDOM_DEFAULT)
    s.domain = ClipCopyColDom(domain, store->coldoms.get(), &tables, 0);
  if (own && own->kind == COLDOM_LOCAL && !s.domain &&
      plain_own_values(own, &store->own_values, &s.own)) {
    // its values are kept as they are
  } else if (own && own->kind == COLDOM_LOCAL) {
    s.local = ColDomNewOverride(store->coldoms.get());
    if (s.local) {
      if (s.domain) ColDomLinkParent(s.local, s.domain);
      ClipCopyColDomValues(own, s.local, &tables);
    }
  }
  s.groups = take(KeyGroupMarkerText(a, e, false, false, false));
  if (a->key_kind == KEY_VIEW_COLUMN) {
    s.view_col_type = a->view_col_type;
    s.source_table = a->source_table;
    s.view_rel = a->view_rel;
    int must_free = 0;
    hstring column = a->source_column ? AttGetName(a->source_column, &must_free) : nullptr;
    s.source_column = text_of(column);
    if (must_free) mem_free(column);
  }
  return s;
}

// groups: the pasted attributes with their stored key-group texts.
void AttsRemapAfterPaste(
    EntityRecord* e, const std::vector<std::pair<AttributeRecord*, const std::string*>>& groups) {
  bool any = false;
  std::string copy;  // the reader writes into the text it reads: one buffer serves them all
  for (const auto& [att, text] : groups) {
    if (!att || text->empty()) continue;
    copy = *text;
    KeyGroupsAddAttFromText(e, att, copy.data());
    any = true;
  }
  if (!any) return;
  KeyGroupsRebuildMembership(e, 0);
  KeyGroupsEnsureLinks(e);
}

// The foreign keys of a pasted entity that the migrations of the pasted relationships made:
// each stored copy takes the one whose migration path is its inside path with the pasted
// relationships' ids (the n-th copy of a path the n-th of the entity's list), which gets its
// role name, its own column properties, its look and its key groups.
void AttsRemapAfterPaste(HWND window, EntityRecord* e, const std::vector<StoredAtt>& stored,
                         const std::vector<RelationshipRecord*>& rels,
                         const ClipCarrierTables* tables, const ClipFontSnapshot& fonts,
                         ClipFontMemo* memo) {
  // The stored copies with their paths as the pasted relationships' ids.
  std::vector<std::pair<const StoredAtt*, std::string>> wanted;
  for (const StoredAtt& a : stored) {
    if (!a.migrated || a.inside_places.empty()) continue;
    std::string path;
    for (int place : a.inside_places) {
      RelationshipRecord* r =
          place >= 0 && static_cast<size_t>(place) < rels.size() ? rels[place] : nullptr;
      if (!r) {
        path.clear();
        break;
      }
      path += "." + std::to_string(r->id);
    }
    if (!path.empty()) wanted.emplace_back(&a, std::move(path));
  }
  // The columns of one path are told apart by name first (the migration may list them in
  // another order than the source did); a copy whose name the target's column does not have
  // (a role name, given below) takes the first of its path still free.
  std::unordered_set<const AttributeRecord*> taken;
  std::vector<std::pair<AttributeRecord*, const StoredAtt*>> found;
  auto take_first = [&](const StoredAtt& a, const std::string& path, bool by_name) {
    for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next)
      if (att->path && path == att->path && !taken.count(att) &&
          (!by_name || (AttNameRef(att) && a.name == AttNameRef(att)))) {
        taken.insert(att);
        found.emplace_back(att, &a);
        return true;
      }
    return false;
  };
  std::vector<bool> matched(wanted.size(), false);
  for (size_t i = 0; i < wanted.size(); ++i)
    matched[i] =
        !wanted[i].first->role_named && take_first(*wanted[i].first, wanted[i].second, true);
  for (size_t i = 0; i < wanted.size(); ++i)
    if (!matched[i]) take_first(*wanted[i].first, wanted[i].second, false);
  std::vector<std::pair<AttributeRecord*, const std::string*>> groups;
  for (auto [att, a] : found) {
    if (a->role_named && !a->name.empty()) kvoRoleNameEA(window, a->name.c_str(), e, att, 0);
    if (a->local && a->local->values && uds_get_nrows(a->local->values) > 0)
      if (ColDom* own = AttGetOrCreateLocalColDom(att, e))
        ClipCopyColDomValues(a->local, own, tables);
    if (a->own.count)
      if (ColDom* own = AttGetOrCreateLocalColDom(att, e)) g_store.own_values.put_into(own, a->own);
    // The look names the source's fonts and colours: they are found in the target's table.
    apply_look(att->display, a->look);
    if (a->look.present) ClipRemapTextFonts(att->display, fonts, window, true, memo);
    if (!a->groups.empty()) groups.emplace_back(att, &a->groups);
  }
  AttsRemapAfterPaste(e, groups);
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

// old_ids: the ids of the pasted physical objects, ended by -1. A property naming one of them
// is renumbered as the objects are; one naming an object that did not come is dropped.
void paste_sections(HWND window, EntityRecord* e, const std::vector<unsigned char>& bytes,
                    const std::vector<int32_t>& old_ids) {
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
      for (int32_t i = uds_get_nslots(epps); i-- > 0;) {
        UdsRow row = uds_row_by_index(epps, i);
        if (!row || !epp_value_is_number(row)) continue;
        bool pasted = row[EPP_COL_KIND] == EPP_OBJECT &&
                      std::find(old_ids.begin(), old_ids.end(),
                                static_cast<int32_t>(row[EPP_COL_VALUE])) != old_ids.end() &&
                      row[EPP_COL_VALUE] >= 0;
        if (!pasted) uds_delete_row_at(epps, i);
      }
      epp_remap_dpo_ids(window, epps, old_ids.data());
      uds_delete(static_cast<UdsTable*>(e->epps));
      e->epps = epps;
    } else {
      uds_delete(epps);
    }
  }
  kvoMemStreamFree(ms);
}

StoredEntity stored_entity(ClipStore* store, HWND window, EntityRecord* e,
                           const std::unordered_set<const EntityRecord*>& copied) {
  StoredEntity s{};
  UdpKeys* from = kvoUdpKeysGet(window);
  UdpKeys* to = store->keys.get();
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
  // The names of the attributes stored so far, as the stored copies hold them (the list has
  // its room from the start, so that they stay where they are).
  std::unordered_set<std::string_view> names;
  // Each attribute's memberships are read from its links.
  KeyGroupsEnsureLinks(e);
  size_t att_count = 0;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++att_count;
  s.atts.reserve(att_count);
  names.reserve(att_count);
  const ClipCarrierTables tables = store->into(window);
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    // The name read in place: the text its set holds, as a copy of it would read.
    std::string_view text = text_view(ColDomStringRef(AttGetColDom(a), CDT_ATT_NAME));
    if (migrates_inside(window, a, copied)) {
      StoredAtt m = AttCopyForClipboard(store, tables, e, a, std::string(text));
      m.migrated = true;
      m.role_named = AttIsRoleNamed(a);
      m.inside_ids = inside_path(window, a->path, copied);
      s.atts.push_back(std::move(m));
      continue;
    }
    // A foreign key cut from its parent that has the name of an owned attribute of the
    // entity would be a second attribute of that name: the owned one stays.
    if (names.count(text)) continue;
    s.atts.push_back(AttCopyForClipboard(store, tables, e, a, std::string(text)));
    names.insert(s.atts.back().name);
  }
  s.sections = entity_sections(e);
  s.check_constraints.reset(
      ClipCopyCheckConstraints(store->rules.get(), static_cast<UdsTable*>(e->check_constraints)));
  s.triggers.reset(ClipCopyTriggers(static_cast<UdsTable*>(e->triggers), from, to));
  s.entity_udps.reset(carry_udps(e->entity_udps, from, to, 1));
  s.table_udps.reset(carry_udps(e->table_udps, from, to, 2));
  auto* indexes = static_cast<UdsTable*>(e->index_table);
  for (int32_t i = 0, n = indexes ? uds_get_nslots(indexes) : 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(indexes, i);
    if (!row || (!row[IX_UDPS] && !row[IX_KEY_UDPS])) continue;
    s.index_udps.emplace_back(
        text_cell(row, IX_CODE),
        std::make_pair(
            OwnedUdps(carry_udps(reinterpret_cast<void*>(row[IX_UDPS]), from, to, 6)),
            OwnedUdps(carry_udps(reinterpret_cast<void*>(row[IX_KEY_UDPS]), from, to, 7))));
  }
  s.name_look = look_of(e->name_text);
  s.def_look = look_of(e->def_text);
  for (int f = 0; f < 2; ++f) {
    auto* attached = static_cast<UdsTable*>(f ? e->script_templates : e->sp_templates);
    if (!attached) continue;
    s.has_templates[f] = true;
    for (int32_t i = 0, n = uds_get_nslots(attached); i < n; ++i) {
      UdsRow row = uds_row_by_index(attached, i);
      const char *name = nullptr, *code = nullptr;
      int32_t flags = 0;
      if (!row || !row[0]) continue;
      (f ? TPPGetTmpl : SPTmplsGetTmpl)(reinterpret_cast<UdsRow>(row[0]), &name, &code, &flags);
      s.templates[f].push_back({text_of(name), text_of(code), flags});
    }
  }
  s.icons[0] = ClipCopyBitmapRow(store->bitmaps.get(), static_cast<UdsRow>(e->logical_icon));
  s.icons[1] = ClipCopyBitmapRow(store->bitmaps.get(), static_cast<UdsRow>(e->physical_icon));
  if (e->data_rules)
    s.data_rules.reset(ClipCopyDataRules(store->data_rules.get(),
                                         static_cast<const DataRuleBlock*>(e->data_rules)));
  return s;
}

StoredRel stored_rel(ClipStore* store, HWND window, RelationshipRecord* r, size_t parent,
                     size_t child) {
  StoredRel s{};
  UdpKeys* from = kvoUdpKeysGet(window);
  s.rel_udps.reset(carry_udps(r->rel_udps, from, store->keys.get(), 9));
  s.constraint_udps.reset(carry_udps(r->constraint_udps, from, store->keys.get(), 12));
  s.phrase_look = look_of(r->phrase);
  s.inverse_look = look_of(r->inverse_phrase);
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

// The pasted table's stored-procedure (f 0) or script (f 1) templates: the target's
// table-level template of each name, or a copy of the stored one added to its list.
void paste_templates(HWND window, EntityRecord* e, const StoredEntity& s, int f) {
  UdsTable* templates = f ? TPPGet(window, 1, nullptr) : SPTmplsGet(window, 1, nullptr);
  UdsTable* attached = f ? TppAttsNewList() : SPTmplAttsNewList();
  if (!templates || !attached) {
    uds_delete(attached);
    return;
  }
  for (const StoredEntity::Template& t : s.templates[f]) {
    UdsRow row = nullptr;
    for (int32_t i = 0, n = uds_get_nslots(templates); i < n && !row && !t.name.empty(); ++i)
      if (UdsRow r = uds_row_by_index(templates, i); r && t.name == text_cell(r, kProcName))
        row = r;
    if (!row) row = (f ? TPPAdd : SPTmplsAdd)(templates, t.name.c_str(), t.code.c_str(), t.flags);
    if (row) (f ? TppAttsAdd : SPTmplAttsAdd)(attached, row);
  }
  void*& field = f ? e->script_templates : e->sp_templates;
  uds_delete(static_cast<UdsTable*>(field));
  field = attached;
}

// The current window's physical storage objects written as a model file holds them.
std::vector<unsigned char> physical_objects_written() {
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return {};
  UdsStream s;
  udsio_init_mem(&s, ms, kClipStreamVersion);
  std::vector<unsigned char> bytes;
  if (dpo_uds_write(0, &s) && !udsio_failed(&s)) bytes.assign(ms->block, ms->block + ms->size);
  kvoMemStreamFree(ms);
  return bytes;
}

// The stored physical objects read back (null when none), and their ids ended by -1.
UdsTable* physical_objects_read(const std::vector<unsigned char>& bytes,
                                std::vector<int32_t>* ids) {
  ids->assign(1, -1);
  if (bytes.empty()) return nullptr;
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return nullptr;
  UdsTable* t = nullptr;
  if (kvoMemStreamWrite(ms, bytes.data(), bytes.size())) {
    kvoMemStreamRewind(ms);
    UdsStream s;
    udsio_init_mem(&s, ms, kClipStreamVersion);
    t = dpo_uds_read(&s);
  }
  kvoMemStreamFree(ms);
  ids->clear();
  for (int32_t i = 0, n = t ? uds_get_nslots(t) : 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i)) ids->push_back(static_cast<int32_t>(row[DPO_COL_ID]));
  ids->push_back(-1);
  return t;
}

// The user-property lists of the pasted table's indexes, by key-group code: put in the
// store's keys, then carried into the target's.
void paste_index_udps(HWND window, EntityRecord* e, const StoredEntity& s, UdpKeys* from,
                      UdpKeys* to) {
  auto* indexes = static_cast<UdsTable*>(e->index_table);
  if (s.index_udps.empty() || !indexes) return;
  for (int32_t i = 0, n = uds_get_nslots(indexes); i < n; ++i) {
    UdsRow row = uds_row_by_index(indexes, i);
    if (!row) continue;
    for (const auto& [code, lists] : s.index_udps) {
      if (code != text_cell(row, IX_CODE)) continue;
      for (auto [col, list] :
           {std::pair{IX_UDPS, lists.first.get()}, std::pair{IX_KEY_UDPS, lists.second.get()}}) {
        if (!list) continue;
        DestroyUdpList(reinterpret_cast<UdpList*>(row[col]));
        row[col] = reinterpret_cast<UdsValue>(CopyUdpList(list));
      }
      break;
    }
  }
  ClipCopyIndexUdps(window, indexes, from, to);
}

// A pasted box, made as kvoInsertEntity makes one (at the box's place, with the diagram's
// templates for new tables, and named) but for sizing it, for its default name or its own:
// the paste gives it its attributes and its stored box after that, and the box is laid out
// when the window is next drawn. A subtype symbol, which the making leaves unsized, is sized.
EntityRecord* insert_box(HWND window, const StoredEntity& s, const RECT& box) {
  bool symbol = is_symbol(s.kind);
  if (symbol)
    EntSetRequestedPosition(box.left, box.top);
  else
    EntSetRequestedPosition((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  EntityRecord* e = EntCreate(window, s.kind, true, !s.has_table_name, false);
  EntClearRequestedPosition();
  if (!e) return nullptr;
  EntSetNameChecked(e, s.name.c_str(), !s.has_table_name);
  if (symbol) EntRecalcSizeWithDC(e, window, nullptr);
  return e;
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

ColDoms* ClipGetColDoms(void) { return g_store.coldoms.get(); }
UdsTable* ClipGetValidRules(void) { return g_store.rules.get(); }
UdsTable* ClipGetDefaults(void) { return g_store.defaults.get(); }
UdsTable* ClipGetPBFormats(void) { return g_store.formats.get(); }
UdsTable* ClipGetPBStyles(void) { return g_store.styles.get(); }
UdsTable* ClipGetVksSources(void) { return g_store.sources.get(); }

void ClipSetCopyOffset(int dx, int dy) { g_store.offset = POINT{dx, dy}; }

int ClipStoreCount(int32_t* entities, int32_t* relationships) {
  if (entities) *entities = static_cast<int32_t>(g_store.entities.size());
  if (relationships) *relationships = static_cast<int32_t>(g_store.rels.size());
  return g_store.filled ? 1 : 0;
}

void kvoSelectBoxes(HWND window, EntityRecord* const* boxes, int count) {
  if (!window) return;
  SelListClear(window);
  // A box not yet in the list is pushed as a toggle would push it, without the walk of the
  // list a toggle makes; only a box named again is toggled (taken out and put first).
  std::unordered_set<const EntityRecord*> listed;
  for (int i = 0; boxes && i < count; ++i) {
    if (!boxes[i] || !SelKindIsBox(boxes[i]->kind)) continue;
    if (listed.insert(boxes[i]).second)
      SelListPush(window, boxes[i]);
    else
      SelListToggle(window, boxes[i], boxes[i]->kind, 0, 1, 1);
  }
}

void ClipCopySelection(HWND window, int clear_first) {
  if (!window) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  if (clear_first) ClearClipBoard();
  ClipStore store;
  store.offset = g_store.offset;
  store.coldoms.reset(ColDomsNew());
  store.rules.reset(ValidRulesNew());
  store.defaults.reset(DefaultsNew());
  store.sources.reset(VksSourcesNew());
  store.data_rules.reset(DataRulesNew());
  store.bitmaps.reset(BitmapsNew());
  store.formats.reset(PBFormatsNew());
  store.styles.reset(PBStylesNew());
  store.keys.reset(kvoUdpKeysCreate());
  store.fonts = ClipTakeFontSnapshot(window);
  store.physical_objects = physical_objects_written();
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
  store.entities.reserve(kept.size());
  for (EntityRecord* e : kept) {
    place[e] = store.entities.size();
    store.entities.push_back(stored_entity(&store, window, e, in_store));
  }
  // Relationships that join two copied boxes, each once.
  std::unordered_set<const RelationshipRecord*> seen;
  std::unordered_map<const RelationshipRecord*, int> rel_place;
  for (EntityRecord* e : kept)
    each_rel(e->parent_rels, [&](RelationshipRecord* r) {
      if (!seen.insert(r).second || !place.count(r->parent) || !place.count(r->child)) return;
      rel_place[r] = static_cast<int>(store.rels.size());
      store.rels.push_back(stored_rel(&store, window, r, place[r->parent], place[r->child]));
    });
  // The tables and relationships the view columns name, and the relationships the foreign
  // keys come through, as places in the store.
  std::unordered_map<int32_t, int> rel_place_by_id;
  for (const auto& [rel, at] : rel_place) rel_place_by_id[rel->id] = at;
  for (StoredEntity& s : store.entities)
    for (StoredAtt& a : s.atts) {
      for (int32_t id : a.inside_ids) {
        auto found = rel_place_by_id.find(id);
        a.inside_places.push_back(found == rel_place_by_id.end() ? -1 : found->second);
      }
      auto table = place.find(a.source_table);
      if (table != place.end()) a.source_place = static_cast<int>(table->second);
      auto rel = rel_place.find(a.view_rel);
      if (rel != rel_place.end()) a.view_rel_place = rel->second;
      a.source_table = nullptr;
      a.view_rel = nullptr;
    }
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
  // The source's physical objects: the pasted properties are renumbered as they are, and
  // they are merged into the target's once the tables are in.
  std::vector<int32_t> dpo_ids;
  UdsTable* pasted_objects = physical_objects_read(g_store.physical_objects, &dpo_ids);
  std::vector<EntityRecord*> made(g_store.entities.size(), nullptr);
  std::vector<RelationshipRecord*> made_rels(g_store.rels.size(), nullptr);
  std::vector<std::pair<AttributeRecord*, const StoredAtt*>> view_columns;
  // The target's tables the store's entries are carried into.
  ColDoms* coldoms = ColDomsGet(window);
  if (coldoms) ColDomsDefault(coldoms);
  if (!kvoUdpKeysGet(window)) kvoUdpKeysSet(window, kvoUdpKeysCreate());
  UdpKeys* from = g_store.keys.get();
  UdpKeys* to = kvoUdpKeysGet(window);
  ClipCarrierTables tables{window,
                           DefaultsGetOrMake(window),
                           ValidRulesGetOrMake(window),
                           kvoVksSrcsGet(window),
                           from,
                           to,
                           nullptr,
                           PBFormatsGet(window),
                           PBStylesGet(window)};
  ClipFontMemo fonts;
  for (size_t i = 0; i < g_store.entities.size(); ++i) {
    const StoredEntity& s = g_store.entities[i];
    RECT box{s.box.left + dx, s.box.top + dy, s.box.right + dx, s.box.bottom + dy};
    EntityRecord* e = insert_box(window, s, box);
    if (!e) continue;
    made[i] = e;
    if (s.has_table_name) TableSetName(e, s.table_name.c_str());
    if (s.has_definition) EntSetDef(e, kvostr_dup(s.definition.c_str()));
    if (!s.comment.empty()) TableSetComment(e, s.comment.c_str());
    if (!s.owner.empty()) kvostr_set_new_string(&e->owner, kvostr_dup(s.owner.c_str()));
    e->flags |= s.flags;
    int position = 0;
    std::vector<std::pair<AttributeRecord*, const std::string*>> groups;
    for (const StoredAtt& a : s.atts) {
      if (a.migrated) continue;  // the migration of its relationship makes it
      AttributeRecord* att =
          kvoInsertEA(window, 0, a.name.c_str(), e, position++, a.key_kind, 0, nullptr, nullptr, 0);
      if (!att) continue;
      if (a.domain)
        if (ColDom* domain = ClipCopyColDom(a.domain, coldoms, &tables, 1))
          AttSetDomainColDom(att, domain);
      if (a.local && a.local->values && uds_get_nrows(a.local->values) > 0)
        if (ColDom* own = AttGetOrCreateLocalColDom(att, e))
          ClipCopyColDomValues(a.local, own, &tables);
      if (a.own.count)
        if (ColDom* own = AttGetOrCreateLocalColDom(att, e))
          g_store.own_values.put_into(own, a.own);
      apply_look(att->display, a.look);
      if (a.key_kind == KEY_VIEW_COLUMN && a.view_col_type) view_columns.emplace_back(att, &a);
      if (!a.groups.empty()) groups.emplace_back(att, &a.groups);
    }
    AttsRemapAfterPaste(e, groups);
    paste_sections(window, e, s.sections, dpo_ids);
    if (s.check_constraints) {
      uds_delete(static_cast<UdsTable*>(e->check_constraints));
      e->check_constraints = ClipCopyCheckConstraints(tables.rules, s.check_constraints.get());
    }
    if (s.triggers) {
      uds_delete(static_cast<UdsTable*>(e->triggers));
      e->triggers = ClipCopyTriggers(s.triggers.get(), from, to);
    }
    if (s.entity_udps) {
      DestroyUdpList(static_cast<UdpList*>(e->entity_udps));
      e->entity_udps = carry_udps(s.entity_udps.get(), from, to, 1);
    }
    if (s.table_udps) {
      DestroyUdpList(static_cast<UdpList*>(e->table_udps));
      e->table_udps = carry_udps(s.table_udps.get(), from, to, 2);
    }
    for (int physical = 0; physical < 2; ++physical)
      if (s.icons[physical]) {
        UdsRow icon = ClipCopyBitmapRow(BitmapsGet(window, 1), s.icons[physical]);
        (physical ? e->physical_icon : e->logical_icon) = icon;
      }
    for (int f = 0; f < 2; ++f)
      if (s.has_templates[f]) paste_templates(window, e, s, f);
    if (s.data_rules) {
      DataRuleBlockFree(e);
      e->data_rules = ClipCopyDataRules(DataRulesGet(window), s.data_rules.get());
    }
    apply_look(e->name_text, s.name_look);
    apply_look(e->def_text, s.def_look);
    ClipRemapEntityFonts(e, g_store.fonts, window, &fonts);
    // The box the copy had, moved by the offset.
    e->box = box;
    ModelIndexEntityBoxChanged(e);
  }
  if (pasted_objects) {
    dpo_merge_pasted(window, pasted_objects, dpo_ids.data());
    ModelSyncDpoIdCounter(window);
  }
  for (size_t k = 0; k < g_store.rels.size(); ++k) {
    const StoredRel& s = g_store.rels[k];
    EntityRecord* parent = made[s.parent];
    EntityRecord* child = made[s.child];
    if (!parent || !child) continue;
    RelationshipRecord* r =
        kvoInsertRelationship(window, s.kind, parent, child, 0, s.kind == REL_MANY_TO_MANY);
    if (!r) continue;
    made_rels[k] = r;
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
    if (s.rel_udps) r->rel_udps = carry_udps(s.rel_udps.get(), from, to, 9);
    if (s.constraint_udps) r->constraint_udps = carry_udps(s.constraint_udps.get(), from, to, 12);
    apply_look(r->phrase, s.phrase_look);
    apply_look(r->inverse_phrase, s.inverse_look);
    ClipRemapRelFonts(r, g_store.fonts, window, &fonts);
    if (s.kind != REL_MANY_TO_MANY) kvoMigrateKeys(s.kind, parent, child);
    if (s.kind == REL_IDENTIFYING || s.kind == REL_NON_IDENTIFYING) UpdateChildType(child);
  }
  // The foreign keys the migrations made take what their stored copies held.
  for (size_t i = 0; i < made.size(); ++i)
    if (made[i])
      AttsRemapAfterPaste(window, made[i], g_store.entities[i].atts, made_rels, &tables,
                          g_store.fonts, &fonts);
  ClipFontMemoFinish(fonts, g_store.fonts, window);
  // View columns show the pasted tables' columns of their names, through the pasted view
  // relationships; one whose table stayed behind keeps its name and shows nothing.
  for (auto [att, a] : view_columns) {
    att->view_col_type = a->view_col_type;
    EntityRecord* table =
        a->source_place >= 0 ? made[static_cast<size_t>(a->source_place)] : nullptr;
    att->source_table = table;
    att->source_column = nullptr;
    for (AttributeRecord* c = table ? EntFirstAtt(table) : nullptr; c && !a->source_column.empty();
         c = c->next)
      if (AttNameRef(c) && a->source_column == AttNameRef(c)) {
        att->source_column = c;
        break;
      }
    if (!att->source_column) att->source_table = nullptr;
    att->view_rel = a->view_rel_place >= 0 && att->source_table
                        ? made_rels[static_cast<size_t>(a->view_rel_place)]
                        : nullptr;
  }
  // A subtype symbol that came only with its supertype, without a subtype, goes again.
  for (EntityRecord*& e : made)
    if (e && is_symbol(e->kind) && !(e->parent_rels && e->parent_rels->first)) {
      kvoDeleteEntity(window, e);
      e = nullptr;
    }
  // Every attribute list in key order, as the migrations left them. A table's indexes are
  // made from its keys and key groups when they are first asked for, as for a table built
  // any other way; only a table whose copied indexes carry property values has them made
  // now, so that the values find their indexes.
  for (size_t i = 0; i < made.size(); ++i)
    if (EntityRecord* e = made[i]) {
      EntSortAttributes(e, 1, true);
      const StoredEntity& s = g_store.entities[i];
      if (s.index_udps.empty()) continue;
      if (EntIsRealEntity(e)) TableHasIndexes(e);
      paste_index_udps(window, e, s, from, to);
    }
  SetWindowProp(window, 92, unique);
  // The pasted boxes are laid out when the window is next drawn.
  InvalidateRect(window, nullptr, TRUE);
  SetWindowProp(window, kPropModified, 1);
  kvoSetCurrentWindow(previous);
}
