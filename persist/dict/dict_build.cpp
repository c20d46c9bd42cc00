// The model build of a read dictionary image. Rows refer to each other by ids, so the
// order is fixed: texts, property sets, entities and text blocks, subtype symbols, the
// entities' own attributes, then the relationships (each relationship whose parent is a
// child of another after that other) with their migrated attributes, and the id counters
// last, raised to the highest ids built. A row holding a value the build cannot take (an
// unknown code, an id that is not positive, a reference to no object) is skipped and
// named; it never becomes a broken object.
#include "persist/dict/dict_build.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>

#include "diagram/selection.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/model.h"
#include "kelvo/window_props.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/data_sources.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/id_counters.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_records.h"
#include "model/property_sets.h"
#include "model/text_params.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_import_run.h"
#include "persist/dict/dict_read.h"

namespace {

int g_building = 0;
const std::unordered_map<int32_t, std::string>* g_texts = nullptr;

enum : int {
  kText = 0,
  kEnt = 1,
  kRel = 2,
  kAtt = 3,
  kSubtype = 4,
  kPlacement = 5,
  kTextBlock = 9,
  kDomain = 20,
  kDomainValue = 21,
  kRelPhysical = 23,
};
constexpr int kKelvoColDomCounter = 45;

// The rows of a table in ascending order of the id in column, ties in row order: the
// model lists run newest first, and building in id order gives every object the place
// and the name ids it had when it was made.
std::vector<size_t> id_order(const DictStagingTable* t, int column) {
  std::vector<size_t> order(t ? t->rows.size() : 0);
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (t)
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return t->number(t->rows[a], column) < t->number(t->rows[b], column);
    });
  return order;
}

struct Build {
  HWND window = nullptr;
  DictBuildReport* report = nullptr;
  std::unordered_map<int32_t, std::string> texts;
  std::unordered_map<int32_t, EntityRecord*> entities;
  std::unordered_map<int32_t, ColDom*> sets;  // the built sets by stored id
  // The stored sets' rows: parent id and kind, and their value rows.
  std::unordered_map<int32_t, std::pair<int32_t, int32_t>> set_rows;
  std::unordered_map<int32_t, std::vector<const DictStagingRow*>> set_values;
  int32_t highest_set = 0;
  // Each attribute built with its row: the stored positions and flags are given once every
  // relationship has migrated its keys, since a migration renumbers the child's list.
  std::vector<std::pair<AttributeRecord*, const DictStagingRow*>> placed;

  const DictStagingTable* table(int index) const { return DictStaging(index); }

  void skip(int index, const DictStagingTable* t, const DictStagingRow& row, size_t ordinal,
            int column, const char* why) {
    char line[512];
    std::snprintf(line, sizeof line, "%s row %zu%s column %d \"%s\": %s", kDictTables[index].name,
                  ordinal + 1, row.line ? (" (line " + std::to_string(row.line) + ")").c_str() : "",
                  column + 1, t->text(row, column).c_str(), why);
    report->problems.emplace_back(line);
    ++report->skipped;
  }

  const char* text_of(int32_t id) const {
    if (id == 0) return nullptr;
    auto it = texts.find(id);
    return it == texts.end() ? nullptr : it->second.c_str();
  }
};

// A code through the code table; false when the table has no such code.
bool code_value(const std::string& code, int32_t* value) {
  return !code.empty() && DictCodeValue(code.c_str(), value);
}

void collect_texts(Build* b) {
  const DictStagingTable* t = b->table(kText);
  if (!t) return;
  for (const DictStagingRow& row : t->rows) b->texts[t->number(row, 0)] = t->text(row, 2);
}

void collect_sets(Build* b) {
  if (const DictStagingTable* t = b->table(kDomain))
    for (const DictStagingRow& row : t->rows) {
      int32_t id = t->number(row, 0);
      b->set_rows[id] = {t->number(row, 3), t->number(row, 4)};
      b->highest_set = std::max(b->highest_set, id);
    }
  if (const DictStagingTable* t = b->table(kDomainValue))
    for (const DictStagingRow& row : t->rows) b->set_values[t->number(row, 0)].push_back(&row);
}

// One entry of the set's column-source list: the source column built from the stored id,
// at its stored position (the list kept in position order). An id of no source column
// gives no entry: a list never holds an entry that names nothing.
void add_source_entry(ColDom* set, int32_t column_id, int32_t position) {
  UdsRow column = DictBuiltVksColumn(column_id);
  UdsTable* list = column ? VksColSourcesOf(set) : nullptr;
  if (!list) return;
  UdsRow entry = uds_add_new_row(list);
  if (!entry) return;
  entry[VKS_CS_COLUMN] = reinterpret_cast<UdsValue>(column);
  entry[1] = position;
  static const int kByPosition[] = {1, UDS_COLS_END};
  uds_sort(list, kByPosition);
}

// Stores the set's values as the image holds them; the name of an attribute's own set
// goes through the attribute, so that its name item follows.
void apply_values(Build* b, ColDom* set, int32_t stored_id, AttributeRecord* att) {
  auto it = b->set_values.find(stored_id);
  if (it == b->set_values.end()) return;
  const DictStagingTable* t = b->table(kDomainValue);
  for (const DictStagingRow* row : it->second) {
    int32_t id = 0;
    if (!code_value(t->text(*row, 5), &id)) continue;
    if (id == CDT_DATA_SOURCES) {
      add_source_entry(set, t->number(*row, 8), t->number(*row, 4));
      continue;
    }
    switch (ColDomTypeUdsType(id)) {
      case CDT_STRING: {
        const std::string& text = t->text(*row, 9);
        if (att && id == 3000) {
          const char* now = AttNameRead(att);
          if (!now || text != now) AttSetName(att, text.c_str());
        } else {
          ColDomSetStringValue(set, id, text.c_str(), true, true);
        }
        break;
      }
      case CDT_LONG_TEXT: {
        const char* text = b->text_of(t->number(*row, 6));
        ColDomSetStringValue(set, id, text ? text : "", true, true);
        break;
      }
      case CDT_HANDLE: {
        // A rule, a default or a picture by its stored position; other references are not
        // stored.
        int32_t position = t->number(*row, 8);
        UdsRow target = nullptr;
        if (id == 3 || id == 1011) target = DictBuiltRule(position);
        if (id == 4 || id == 1013) target = DictBuiltDefault(position);
        if (id == 31 || id == 3005) target = DictBuiltBitmap(position);
        if (target) ColDomPutValue(set, id, reinterpret_cast<intptr_t>(target));
        break;
      }
      default:
        ColDomPutValue(set, id, t->number(*row, 7));
        break;
    }
  }
}

// A set the new model has already (the default domain, the built-in ones) keeps only the
// values the image holds of it.
void drop_unstored_values(Build* b, ColDom* set, int32_t stored_id) {
  if (!set->values) return;
  std::vector<int32_t> stored;
  auto it = b->set_values.find(stored_id);
  if (it != b->set_values.end())
    for (const DictStagingRow* row : it->second) {
      int32_t id = 0;
      if (code_value(b->table(kDomainValue)->text(*row, 5), &id)) stored.push_back(id);
    }
  for (int32_t id : ColDomOwnTypes(set))
    if (std::find(stored.begin(), stored.end(), id) == stored.end() &&
        ColDomTypeUdsType(id) != CDT_HANDLE)
      ColDomValuesRemove(set->values, id, set);
}

void build_domains(Build* b) {
  const DictStagingTable* t = b->table(kDomain);
  ColDoms* table = ColDomsGetIfAny(b->window);
  if (!t || !table) return;
  for (const DictStagingRow& row : t->rows) {
    int32_t id = t->number(row, 0), kind = t->number(row, 4);
    if (kind == COLDOM_LOCAL) continue;
    ColDom* set = nullptr;
    if (kind != COLDOM_USER) ColDomsFindByKind(table, kind, &set);
    if (!set) set = ColDomNew(table, kind, nullptr);
    if (!set) continue;
    set->domain_id = id;
    b->sets[id] = set;
    drop_unstored_values(b, set, id);
    apply_values(b, set, id, nullptr);
  }
  for (const DictStagingRow& row : t->rows) {
    int32_t id = t->number(row, 0), parent = t->number(row, 3);
    auto set = b->sets.find(id);
    auto up = b->sets.find(parent);
    if (set != b->sets.end() && up != b->sets.end() && set->second != up->second)
      ColDomLinkParent(set->second, up->second);
  }
}

// Gives an attribute's own set the stored id, parent and values.
void adopt_att_set(Build* b, EntityRecord* e, AttributeRecord* a, int32_t stored_id) {
  if (stored_id <= 0) return;
  ColDom* set = AttGetOrCreateLocalColDom(a, e);
  if (!set) return;
  set->domain_id = stored_id;
  b->sets[stored_id] = set;
  auto row = b->set_rows.find(stored_id);
  if (row != b->set_rows.end() && row->second.first) {
    auto up = b->sets.find(row->second.first);
    if (up != b->sets.end() && up->second != set) ColDomLinkParent(set, up->second);
  }
  apply_values(b, set, stored_id, a);
}

void att_fields(const DictStagingTable* t, const DictStagingRow& row, AttributeRecord* a) {
  a->logical_pos = static_cast<int16_t>(t->number(row, 9));
  a->physical_pos = static_cast<int16_t>(t->number(row, 10));
  a->flags = static_cast<uint16_t>(t->number(row, 13));
}

EntityRecord* make_entity(Build* b, int32_t id, int32_t kind, const char* name) {
  SetWindowProp(b->window, WP_ENTITY_ID_COUNTER, id - 1);
  EntityRecord* e = kvoInsertEntity(b->window, name, kind, nullptr, 1);
  if (!e) return nullptr;
  e->id = id;
  b->entities[id] = e;
  return e;
}

void build_entities(Build* b) {
  const DictStagingTable* t = b->table(kEnt);
  if (t) {
    for (size_t i : id_order(t, 0)) {
      const DictStagingRow& row = t->rows[i];
      int32_t id = t->number(row, 0), kind = 0;
      if (id <= 0) {
        b->skip(kEnt, t, row, i, 0, "the id is not positive");
        continue;
      }
      // Only tables, dependent tables and views are rows of this table: text blocks and
      // subtypes have their own, and any other code names no kind of entity.
      if (!code_value(t->text(row, 1), &kind) ||
          (kind != ENT_INDEPENDENT && kind != ENT_DEPENDENT && kind != ENT_VIEW)) {
        b->skip(kEnt, t, row, i, 1, "an unknown entity type");
        continue;
      }
      if (b->entities.count(id)) {
        b->skip(kEnt, t, row, i, 0, "a second entity of this id");
        continue;
      }
      EntityRecord* e = make_entity(b, id, kind, t->text(row, 3).c_str());
      if (!e) continue;
      // The table name of the row is the one the save expanded: a name of the table's own
      // comes with the table's texts.
      if (const char* first = b->text_of(t->number(row, 5)))
        kvostr_set_new_string(&e->first_text, kvostr_dup(first));
      if (const char* def = b->text_of(t->number(row, 6))) EntSetDef(e, kvostr_dup(def));
      e->view_options = static_cast<uint16_t>(t->number(row, 7));
      e->flags = static_cast<uint32_t>(t->number(row, 8));
      ++b->report->entities;
    }
  }
  if (const DictStagingTable* blocks = b->table(kTextBlock))
    for (size_t i = 0; i < blocks->rows.size(); ++i) {
      const DictStagingRow& row = blocks->rows[i];
      int32_t id = blocks->number(row, 0);
      if (id <= 0 || b->entities.count(id)) {
        b->skip(kTextBlock, blocks, row, i, 0, "the id is not positive or taken");
        continue;
      }
      EntityRecord* e = make_entity(b, id, ENT_TEXT_BLOCK, nullptr);
      const char* text = b->text_of(blocks->number(row, 3));
      if (e && e->def_text && text) TextParamsSetString(e->def_text, kvostr_dup(text));
    }
  if (const DictStagingTable* subtypes = b->table(kSubtype))
    for (size_t i = 0; i < subtypes->rows.size(); ++i) {
      const DictStagingRow& row = subtypes->rows[i];
      int32_t id = subtypes->number(row, 0), kind = 0;
      if (id <= 0 || b->entities.count(id)) {
        b->skip(kSubtype, subtypes, row, i, 0, "the id is not positive or taken");
        continue;
      }
      if (!code_value(subtypes->text(row, 1), &kind) || !EntTypeIsSubtypeSymbol(kind)) {
        b->skip(kSubtype, subtypes, row, i, 1, "an unknown subtype kind");
        continue;
      }
      EntityRecord* e = make_entity(b, id, kind, nullptr);
      if (e && e->name_text && subtypes->present(row, 3))
        TextParamsSetString(e->name_text, kvostr_dup(subtypes->text(row, 3).c_str()));
    }
}

// The name of an attribute row: its own set's stored name.
std::string stored_att_name(Build* b, int32_t set_id) {
  auto it = b->set_values.find(set_id);
  if (it == b->set_values.end()) return "";
  const DictStagingTable* t = b->table(kDomainValue);
  for (const DictStagingRow* row : it->second)
    if (t->text(*row, 5) == "CD_ANM") return t->text(*row, 9);
  return "";
}

void build_own_attributes(Build* b) {
  const DictStagingTable* t = b->table(kAtt);
  if (!t) return;
  // The attributes in the order their own sets were made, which is the order in which
  // they were made: their name ids then follow as they were.
  std::unordered_map<EntityRecord*, int> positions;
  for (size_t i : id_order(t, 0)) {
    const DictStagingRow& row = t->rows[i];
    if (t->number(row, 6) != -1) continue;  // migrated: built with its relationship
    int32_t key = 0;
    if (!code_value(t->text(row, 3), &key)) {
      b->skip(kAtt, t, row, i, 3, "an unknown key kind");
      continue;
    }
    auto e = b->entities.find(t->number(row, 4));
    if (e == b->entities.end()) {
      b->skip(kAtt, t, row, i, 4, "no entity has this id");
      continue;
    }
    std::string name = stored_att_name(b, t->number(row, 0));
    AttributeRecord* a = kvoInsertEA(b->window, 0, name.c_str(), e->second, positions[e->second]++,
                                     static_cast<int16_t>(key), 0, nullptr, nullptr, 0);
    if (!a) {
      b->skip(kAtt, t, row, i, 0, "the attribute cannot be made");
      continue;
    }
    adopt_att_set(b, e->second, a, t->number(row, 0));
    b->placed.emplace_back(a, &row);
    ++b->report->attributes;
  }
}

// The record keeps the rules as parent update, parent delete, child insert, child update,
// child delete, parent insert; the row holds parent delete, parent update, child insert,
// child delete, child update, parent insert.
constexpr int kRuleOrder[6] = {1, 0, 2, 4, 3, 5};

struct RelBuild {
  Build* b;
  const DictStagingTable* t;
  const DictStagingTable* atts;
  std::unordered_multimap<int32_t, size_t> by_child;  // relationship rows by child id
  std::unordered_multimap<int32_t, size_t> migrated;  // attribute rows by relationship id
  std::vector<char> state;                            // 0 not yet, 1 building, 2 done

  void migrated_atts(RelationshipRecord* r) {
    if (!atts) return;
    auto range = migrated.equal_range(r->id);
    for (auto it = range.first; it != range.second; ++it) {
      const DictStagingRow& row = atts->rows[it->second];
      int32_t parent_set = atts->number(row, 8);
      for (AttributeRecord* a = EntFirstAtt(r->child); a; a = a->next) {
        const AttributeRecord* p = a->parent_att;
        if (!p || !p->property_set || p->property_set->domain_id != parent_set) continue;
        if (a->property_set && b->sets.count(static_cast<int32_t>(a->property_set->domain_id)) &&
            b->sets[static_cast<int32_t>(a->property_set->domain_id)] == a->property_set)
          continue;  // taken by another row already
        adopt_att_set(b, r->child, a, atts->number(row, 0));
        b->placed.emplace_back(a, &row);
        ++b->report->attributes;
        break;
      }
    }
  }

  void build(size_t i) {
    if (state[i]) return;
    state[i] = 1;
    const DictStagingRow& row = t->rows[i];
    int32_t parent_id = t->number(row, 3);
    auto range = by_child.equal_range(parent_id);
    std::vector<size_t> first;
    for (auto it = range.first; it != range.second; ++it) first.push_back(it->second);
    std::sort(first.begin(), first.end());
    for (size_t j : first) build(j);
    state[i] = 2;
    int32_t id = t->number(row, 0), kind = 0;
    if (id <= 0) return b->skip(kRel, t, row, i, 0, "the id is not positive");
    if (!code_value(t->text(row, 1), &kind))
      return b->skip(kRel, t, row, i, 1, "an unknown relationship kind");
    auto parent = b->entities.find(parent_id);
    if (parent == b->entities.end()) return b->skip(kRel, t, row, i, 3, "no entity has this id");
    auto child = b->entities.find(t->number(row, 5));
    if (child == b->entities.end()) return b->skip(kRel, t, row, i, 5, "no entity has this id");
    int32_t card = 0;
    const std::string& card_text = t->text(row, 8);
    if (!code_value(card_text, &card)) {
      char* end = nullptr;
      card = static_cast<int32_t>(std::strtol(card_text.c_str(), &end, 10));
      if (card_text.empty() || *end) return b->skip(kRel, t, row, i, 8, "an unknown cardinality");
    }
    int32_t rules[6] = {};
    for (int k = 0; k < 6; ++k)
      if (!code_value(t->text(row, 9 + k), &rules[k]))
        return b->skip(kRel, t, row, i, 9 + k, "an unknown referential-integrity rule");
    SetWindowProp(b->window, WP_REL_ID_COUNTER, id - 1);
    RelationshipRecord* r =
        kvoInsertRelationship(b->window, kind, parent->second, child->second, 0, 0);
    if (!r) return b->skip(kRel, t, row, i, 0, "the relationship is refused");
    r->id = id;
    if (kind != REL_MANY_TO_MANY) kvoMigrateKeys(kind, parent->second, child->second);
    RelSetName(r, t->text(row, 7).c_str(), 1, 1);
    if (t->present(row, 17) && !t->text(row, 17).empty())
      RelSetName(r, t->text(row, 17).c_str(), 1, 0);
    r->cardinality = card;
    for (int k = 0; k < 6; ++k) r->ri[kRuleOrder[k]] = static_cast<uint16_t>(rules[k]);
    int32_t null_option = 0;
    if (kind == REL_NON_IDENTIFYING && code_value(t->text(row, 15), &null_option))
      r->null_option = null_option;
    if (const char* def = b->text_of(t->number(row, 16)))
      kvostr_set_new_string(&r->definition, kvostr_dup(def));
    r->sequence = static_cast<int16_t>(t->number(row, 19));
    r->second_word = static_cast<uint16_t>(t->number(row, 20));
    int32_t assoc = t->number(row, 21);
    if (assoc) {
      auto e = b->entities.find(assoc);
      if (e != b->entities.end()) {
        r->assoc_entity = e->second;
        if (kind == REL_MANY_TO_MANY) e->second->many_to_many = r;
      }
    }
    r->flags = static_cast<uint32_t>(t->number(row, 22));
    migrated_atts(r);
    ++b->report->relationships;
  }
};

void build_relationships(Build* b) {
  const DictStagingTable* t = b->table(kRel);
  if (!t) return;
  RelBuild rb{b, t, b->table(kAtt), {}, {}, std::vector<char>(t->rows.size(), 0)};
  for (size_t i = 0; i < t->rows.size(); ++i) rb.by_child.emplace(t->number(t->rows[i], 5), i);
  if (rb.atts)
    for (size_t i = 0; i < rb.atts->rows.size(); ++i) {
      int32_t rel = rb.atts->number(rb.atts->rows[i], 6);
      if (rel != -1) rb.migrated.emplace(rel, i);
    }
  for (size_t i : id_order(t, 0)) rb.build(i);
  if (const DictStagingTable* phys = b->table(kRelPhysical))
    for (const DictStagingRow& row : phys->rows) {
      RelationshipRecord* r = RelFindById(b->window, phys->number(row, 0));
      if (!r) continue;
      if (!phys->text(row, 4).empty()) RelSetName(r, phys->text(row, 4).c_str(), 0, 1);
      if (const char* comment = b->text_of(phys->number(row, 5)))
        kvostr_set_new_string(&r->comment, kvostr_dup(comment));
    }
}

// The boxes and lines of the diagram's own placement (subject area 0, display 0). A row of
// no known kind, or of a relationship the model does not hold, is skipped and told.
void place_objects(Build* b) {
  const DictStagingTable* t = b->table(kPlacement);
  if (!t) return;
  for (size_t i = 0; i < t->rows.size(); ++i) {
    const DictStagingRow& row = t->rows[i];
    if (t->number(row, 0) != 0 || t->number(row, 1) != 0) continue;
    // An entity of a kind without a code is written with an empty one: its box is kept.
    int32_t kind = 0;
    bool coded = !t->text(row, 3).empty();
    if (coded &&
        (!code_value(t->text(row, 3), &kind) || (!SelKindIsBox(kind) && !DictIsRelKind(kind)))) {
      b->skip(kPlacement, t, row, i, 3, "an object of no known kind");
      continue;
    }
    if (coded && DictIsRelKind(kind)) {
      RelationshipRecord* r = RelFindById(b->window, t->number(row, 2));
      if (!r) {
        b->skip(kPlacement, t, row, i, 2, "no relationship has this id");
        continue;
      }
      // A row of another kind is not this relationship's line: it keeps its own.
      if (r->kind == kind) DictRelGeometry(r, t, row);
      continue;
    }
    auto e = b->entities.find(t->number(row, 2));
    if (e == b->entities.end()) continue;
    e->second->box =
        RECT{t->number(row, 5), t->number(row, 6), t->number(row, 7), t->number(row, 8)};
  }
}

// A verb phrase's font and text colour as a placement row stores them: a negative value is
// an inherited code, kept as its default mark with index 0.
void set_phrase_style(TextParams* p, int32_t font, int32_t colour) {
  p->font_index = static_cast<int16_t>(font < 0 ? 0 : font);
  p->font_mark = static_cast<uint8_t>(font < 0 ? -font : 0);
  p->text_color_index = static_cast<int16_t>(colour < 0 ? 0 : colour);
  p->color_mark = static_cast<uint8_t>(colour < 0 ? -colour : 0);
}

// The attribute lists in their stored order: keys first, then by logical position.
void sort_attributes(Build* b) {
  if (const DictStagingTable* t = b->table(kAtt))
    for (const auto& [a, row] : b->placed) att_fields(t, *row, a);
  for (auto& [id, e] : b->entities)
    if (EntIsRealEntity(e)) EntSortAttributes(e, 1, false);
}

void raise_counters(Build* b) {
  SetWindowProp(b->window, WP_ENTITY_ID_COUNTER, 0);
  SetWindowProp(b->window, WP_REL_ID_COUNTER, 0);
  ModelSyncEntityIdCounter(b->window);
  ModelSyncRelIdCounter(b->window);
  ModelSyncNameIdCounter(b->window);
  int32_t highest = b->highest_set;
  ColDomsForEach(ColDomsGetIfAny(b->window), [&](ColDom* set) {
    highest = std::max(highest, static_cast<int32_t>(set->domain_id));
    return true;
  });
  if (highest > static_cast<int32_t>(KelvoGetWindowProp(b->window, kKelvoColDomCounter)))
    KelvoSetWindowProp(b->window, kKelvoColDomCounter, highest);
}

}  // namespace

int DictIsBuilding(void) { return g_building; }

void DictRelGeometry(RelationshipRecord* r, const DictStagingTable* t, const DictStagingRow& row) {
  POINT label{};
  RelViewRec v = DictRelViewFromRow(t, row, r->parent && r->parent == r->child, &label);
  r->label_points[0] = label;
  r->route_words[0] = r->route_words[1] = 0;
  // The parent-to-child phrase takes the stored style; the other phrase follows it.
  if (!r->phrase) r->phrase = TextParamsAlloc();
  if (!r->inverse_phrase) r->inverse_phrase = TextParamsAlloc();
  if (r->phrase) {
    set_phrase_style(r->phrase, t->number(row, 9), t->number(row, 10));
    if (r->inverse_phrase) {
      r->inverse_phrase->font_index = r->phrase->font_index;
      r->inverse_phrase->text_color_index = r->phrase->text_color_index;
      r->inverse_phrase->object_color_index = r->phrase->object_color_index;
      r->inverse_phrase->font_mark = r->phrase->font_mark;
      r->inverse_phrase->color_mark = r->phrase->color_mark;
      r->inverse_phrase->spare = r->phrase->spare;
    }
    TextParamsNoteChange();
  }
  r->label_placement = static_cast<uint16_t>(v.routing);
  if (r->label_placement) {
    std::memcpy(r->route_words, v.route_words, sizeof r->route_words);
    std::memcpy(r->route_points, v.points, sizeof r->route_points);
  }
  std::memcpy(&r->drag_offsets[0], v.geometry1, sizeof v.geometry1);
  std::memcpy(&r->drag_offsets[2], v.geometry2, sizeof v.geometry2);
  std::memcpy(&r->drag_offsets[4], v.geometry3, sizeof v.geometry3);
  r->label_offsets[0] = v.geometry4;
  r->label_offsets[1] = v.geometry5;
}

const char* DictBuildText(int32_t id) {
  if (!g_texts || id == 0) return nullptr;
  auto it = g_texts->find(id);
  return it == g_texts->end() ? nullptr : it->second.c_str();
}

const DictStagingTable* DictStagedTable(uint32_t number) {
  int index = DictTableByNumber(number);
  return index < 0 ? nullptr : DictStaging(index);
}

void DictNameDictFixIds(HWND window) {
  AttNameDictSortById(window);
  ModelSyncNameIdCounter(window);
  AttNameDictItem* head = AttNameDictHead(window);
  if (!head) return;
  // An item whose id repeats the one before it moves to the tail with the next free id; the
  // walk goes on from the item before it.
  for (AttNameDictItem* item = head->next; item != head && item->next != head;) {
    AttNameDictItem* next = item->next;
    if (next->name_id == item->name_id) {
      AttNameDictUnlink(next);
      AttNameDictInsert(window, next, head);
      continue;
    }
    item = next;
  }
}

void DictBuildSkip(DictBuildReport* report, const DictStagingTable* t, const DictStagingRow& row,
                   size_t ordinal, int column, const char* why) {
  std::string line = std::string(kDictTables[t->index].name) + " row " +
                     std::to_string(ordinal + 1) +
                     (row.line ? " (line " + std::to_string(row.line) + ")" : "") + " column " +
                     std::to_string(column + 1) + " \"" + t->text(row, column) + "\": " + why;
  report->problems.push_back(std::move(line));
  ++report->skipped;
}

bool DictBuild(HWND window, DictBuildReport* report) {
  DictBuildReport ignored;
  Build b;
  b.window = window;
  b.report = report ? report : &ignored;
  g_building = 1;
  collect_texts(&b);
  g_texts = &b.texts;
  collect_sets(&b);
  DictBuildOptions(window);
  DictBuildFonts(window, b.report);
  DictBuildRulesAndDefaults(window);
  DictBuildPhysObjects(window, b.report);
  DictBuildDataRules(window);
  DictBuildBitmaps(window, b.report);
  DictBuildVksSources(window, b.report);
  DictBuildUdpKeys(window, b.report);
  DictBuildTemplates(window, b.report);
  build_domains(&b);
  build_entities(&b);
  build_own_attributes(&b);
  build_relationships(&b);
  sort_attributes(&b);
  place_objects(&b);
  DictBuildEntityProps(window, b.entities);
  DictBuildTableChecks(b.entities);
  DictBuildTriggers(b.entities);
  DictBuildTemplateRefs(window, b.entities);
  DictBuildIndexes(window, b.report, b.entities);
  DictBuildSynonyms(b.entities);
  DictBuildUdpValues(window, b.report, b.entities, b.sets);
  DictBuildReports(window, b.report);
  DictBuildSubjectAreas(window, b.report, b.entities);
  DictNameDictFixIds(window);
  raise_counters(&b);
  DictApplyStoredCounters(window);
  DictBuildRulesDone();
  DictBuildPhysObjectsDone();
  DictBuildDataRulesDone();
  DictBuildBitmapsDone();
  DictBuildVksSourcesDone();
  g_texts = nullptr;
  g_building = 0;
  DictStagingFreeAll();
  if (b.report->skipped != 0) return false;
  DictSetBuildDone();
  return true;
}
