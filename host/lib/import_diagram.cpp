// Diagram entities from the host's import model.
#include "import_diagram.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kelvo/dbms.h"
#include "kelvo/defaults.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/indexes.h"
#include "kelvo/model.h"
#include "kelvo/reverse.h"
#include "kelvo/rules.h"
#include "kelvo/schemagen.h"
#include "kelvo/synchronise.h"

namespace kvo_host {

namespace {

enum : int32_t { kIndependent = 1, kIdentifying = 2, kNonIdentifying = 7, kView = 17 };
enum : int16_t { kKey = 0, kNonKey = 100 };
using Obj = ImportModel::Object;
enum : int32_t { kDatatype = 2, kNullOption = 5 };

// The column's catalogue datatype and null option (1 not null, 0 null; a key column is never
// null) in the attribute's own property set, made with its column name.
void carry_datatype(HWND window, EntityRecord* entity, AttributeRecord* att,
                    const std::string& column, const Obj* domain, bool key) {
  if (!att || !domain || domain->datatype.empty()) return;
  kvoSetEAProperty(window, entity, att, 3, reinterpret_cast<intptr_t>(column.c_str()));
  auto* set = reinterpret_cast<ColDom*>(kvoGetEAProperty(window, entity, att, 4, nullptr));
  if (!set) return;
  ColDomSetStringValue(set, kvostr_copy(domain->datatype.c_str()), kDatatype, nullptr, 1, 0);
  ColDomSetIntValue(set, kNullOption, key || domain->null_option == 1 ? 1 : 0, 1);
}

std::string lower_text(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// The entity's attributes by column name.
std::map<std::string, AttributeRecord*> columns_of(HWND window, EntityRecord* entity) {
  std::map<std::string, AttributeRecord*> out;
  int32_t n = 0;
  AttributeRecord** atts = kvoGetEAList(window, entity, &n, 0);
  for (int32_t i = 0; i < n; ++i) {
    hstring column =
        reinterpret_cast<hstring>(kvoGetEAProperty(window, entity, atts[i], 3, nullptr));
    if (column) out.emplace(column, atts[i]);
    kvoFreeMem(column);
  }
  kvoFreeMem(atts);
  return out;
}

// The names the diagram gives the imported objects: each as the catalogue gave it when the
// target takes it, else cut to the target's length and made unique within its scope (the
// columns of a table, the tables, the indexes) by a number at its end. Every cut name is
// listed.
class Naming {
 public:
  Naming(HWND window, const ImportModel& model, const std::vector<intptr_t>& tables,
         std::vector<std::string>* cut) {
    DbmsId dbms = KelvoGetDBMS(window);
    int32_t table_limit = dbms_type_length(dbms, DBMS_NAME_TABLE);
    int32_t column_limit = dbms_type_length(dbms, DBMS_NAME_COLUMN);
    int32_t index_limit = dbms_type_length(dbms, DBMS_NAME_INDEX);
    std::vector<std::pair<intptr_t, std::string>> table_names, index_names;
    for (intptr_t t : tables) {
      const Obj* table = model.object(t);
      table_names.emplace_back(t, table->name);
      std::vector<std::pair<std::string, std::string>> columns;
      for (intptr_t c : table->children) {
        const Obj* o = model.object(c);
        if (o->kind == ImportModel::OBJ_COLUMN) columns.emplace_back(o->name, o->name);
        if (o->kind == ImportModel::OBJ_KEY_GROUP && !o->released && !o->code.empty() &&
            !o->name.empty())
          index_names.emplace_back(c, o->name);
      }
      std::map<std::string, std::string>& own = columns_[t];
      for (auto& [from, to] : assign(columns, column_limit, table->name + ".", cut, {}))
        own[from] = to;
    }
    std::vector<std::pair<std::string, std::string>> texts;
    for (auto& [t, name] : table_names) texts.emplace_back(std::to_string(t), name);
    for (auto& [key, to] : assign(texts, table_limit, "", cut, {})) tables_[std::stol(key)] = to;
    // Indexes share their names' scope with the tables (as in PostgreSQL and SQLite).
    std::set<std::string> relations;
    for (auto& [t, name] : table_names) relations.insert(table(t, name));
    texts.clear();
    for (auto& [k, name] : index_names) texts.emplace_back(std::to_string(k), name);
    for (auto& [key, to] : assign(texts, index_limit, "index ", cut, relations))
      indexes_[std::stol(key)] = to;
  }
  const std::string& table(intptr_t t, const std::string& name) const {
    auto it = tables_.find(t);
    return it == tables_.end() ? name : it->second;
  }
  const std::string& column(intptr_t t, const std::string& name) const {
    auto own = columns_.find(t);
    if (own == columns_.end()) return name;
    auto it = own->second.find(name);
    return it == own->second.end() ? name : it->second;
  }
  const std::string& index(intptr_t key, const std::string& name) const {
    auto it = indexes_.find(key);
    return it == indexes_.end() ? name : it->second;
  }

 private:
  // The first bytes of text that make at most limit characters (UTF-8 sequences whole).
  static std::string prefix(const std::string& text, size_t limit) {
    size_t bytes = 0, chars = 0;
    while (bytes < text.size() && chars < limit) {
      ++bytes;
      while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        ++bytes;
      ++chars;
    }
    return text.substr(0, bytes);
  }
  static size_t length(const std::string& text) {
    size_t chars = 0;
    for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;
    return chars;
  }
  // (key, name) -> (key, the name to use); names within the limit keep theirs and are taken
  // first (after the names of the scope already taken), so that a cut name never takes one
  // of them.
  static std::vector<std::pair<std::string, std::string>> assign(
      const std::vector<std::pair<std::string, std::string>>& names, int32_t limit,
      const std::string& scope, std::vector<std::string>* cut, std::set<std::string> taken) {
    std::vector<std::pair<std::string, std::string>> out;
    if (limit <= 0) return out;
    for (const auto& entry : names)
      if (length(entry.second) <= static_cast<size_t>(limit)) taken.insert(entry.second);
    for (const auto& entry : names) {
      if (length(entry.second) <= static_cast<size_t>(limit)) continue;
      std::string name = prefix(entry.second, static_cast<size_t>(limit));
      for (int n = 1; taken.count(name); ++n) {
        std::string digits = std::to_string(n);
        name = prefix(entry.second, static_cast<size_t>(limit) - digits.size()) + digits;
      }
      taken.insert(name);
      out.emplace_back(entry.first, name);
      if (cut)
        cut->push_back("name cut to " + std::to_string(limit) + " characters: " + scope +
                       entry.second + " -> " + name);
    }
    return out;
  }

  std::map<intptr_t, std::string> tables_;
  std::map<intptr_t, std::map<std::string, std::string>> columns_;
  std::map<intptr_t, std::string> indexes_;
};

// The imported alternate keys and inversion entries become the entity's key groups of the
// same codes, members in key order; an index on exactly the primary-key columns is the
// primary key's own and is left out.
void add_key_groups(HWND window, const ImportModel& model, const Naming& naming,
                    intptr_t table_handle, EntityRecord* entity) {
  const Obj* table = model.object(table_handle);
  std::map<std::string, AttributeRecord*> columns = columns_of(window, entity);
  std::vector<std::string> pk;
  std::optional<std::string> own_pk_index;
  for (intptr_t c : table->children) {
    const Obj* column = model.object(c);
    const Obj* att =
        column->kind == ImportModel::OBJ_COLUMN ? model.object(column->partner) : nullptr;
    if (att && att->pk) pk.push_back(column->name);
  }
  for (intptr_t k : table->children) {
    const Obj* key = model.object(k);
    if (key->kind != ImportModel::OBJ_KEY_GROUP || key->released) continue;
    // A script's own index of the primary key is written again under its name, once the
    // other key groups are in.
    if (auto own = key->texts.find("Own Index"); own != key->texts.end() && own->second == "1")
      own_pk_index = naming.index(k, key->name);
    if (key->code.empty()) continue;
    std::vector<std::pair<int32_t, std::string>> members;
    for (intptr_t m : key->children) {
      const Obj* member = model.object(m);
      const Obj* column =
          member->kind == ImportModel::OBJ_MEMBER ? model.object(member->column) : nullptr;
      if (column) members.emplace_back(member->sequence, column->name);
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> names;
    for (auto& m : members) names.push_back(m.second);
    if (names.empty() || names == pk) continue;
    for (const std::string& name : names)
      if (auto att = columns.find(naming.column(table_handle, name)); att != columns.end())
        kvoAltKeyEA(window, key->code.c_str(), entity, att->second, 1);
    // The index keeps the name the database gave it (a name the import made up is not one).
    auto generated = key->texts.find("Generated");
    if (!key->name.empty() && (generated == key->texts.end() || generated->second != "1"))
      sql_import_set_index_name(entity, key->code.c_str(), naming.index(k, key->name).c_str());
  }
  if (own_pk_index) sql_import_keep_pk_index(entity, own_pk_index->c_str());
}

// The columns a relationship should have brought but did not (its parent had no key to
// migrate, as when a foreign key refers to a unique index) become the entity's own, at the
// end of the key or non-key part, so that no imported column is lost.
void add_unmigrated(HWND window, const ImportModel& model, const Naming& naming,
                    intptr_t table_handle, EntityRecord* entity) {
  std::map<std::string, AttributeRecord*> columns = columns_of(window, entity);
  int keys = 0, others = 0;
  for (auto& entry : columns) ++(kvoIsPrimaryEA(window, entity, entry.second) ? keys : others);
  for (intptr_t c : model.object(table_handle)->children) {
    const Obj* column = model.object(c);
    if (column->kind != ImportModel::OBJ_COLUMN) continue;
    const std::string& stored = naming.column(table_handle, column->name);
    if (columns.count(stored)) continue;
    const Obj* att = model.object(column->partner);
    if (!att || !att->migrated_from) continue;
    AttributeRecord* made =
        kvoInsertEA(window, 0, column->name.c_str(), entity, att->pk ? keys++ : others++,
                    att->pk ? kKey : kNonKey, 0, nullptr, nullptr, 0);
    carry_datatype(window, entity, made, stored, model.object(column->domain), att->pk);
  }
}

// The table's columns in catalogue order; with keys_first the primary-key columns come
// first, in key order.
std::vector<intptr_t> ordered_columns(const ImportModel& model, intptr_t table_handle,
                                      bool keys_first) {
  std::vector<intptr_t> columns;
  for (intptr_t c : model.object(table_handle)->children)
    if (model.object(c)->kind == ImportModel::OBJ_COLUMN) columns.push_back(c);
  std::stable_sort(columns.begin(), columns.end(), [&](intptr_t a, intptr_t b) {
    return model.object(a)->position < model.object(b)->position;
  });
  if (!keys_first) return columns;
  std::vector<std::string> key = model.primary_key_columns(table_handle);
  if (key.empty())
    for (intptr_t c : columns)
      if (const Obj* att = model.object(model.object(c)->partner); att && att->pk)
        key.push_back(model.object(c)->name);
  std::vector<intptr_t> out;
  for (const std::string& name : key)
    for (intptr_t c : columns)
      if (model.object(c)->name == name) {
        out.push_back(c);
        break;
      }
  for (intptr_t c : columns)
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

// The relationships with every parent's own relationships to its parents before it, so
// that a parent's key copies are named before they migrate on and no migration cascades
// below a child whose copies are not named yet; tables on a cycle follow in import order.
std::vector<intptr_t> relationships_parents_first(const ImportModel& model) {
  std::vector<intptr_t> rels = model.all(ImportModel::OBJ_RELATIONSHIP);
  std::map<intptr_t, int> waiting;  // entity -> relationships to it from other parents not placed
  std::map<intptr_t, std::vector<intptr_t>> as_parent;
  for (intptr_t r : rels) {
    const Obj* rel = model.object(r);
    if (rel->parent != rel->child) ++waiting[rel->child];
    as_parent[rel->parent].push_back(r);
  }
  std::vector<intptr_t> order;
  std::set<intptr_t> placed, done;
  std::deque<intptr_t> ready;
  for (intptr_t r : rels)
    if (intptr_t parent = model.object(r)->parent; waiting[parent] == 0) ready.push_back(parent);
  for (size_t next = 0;;) {
    while (!ready.empty()) {
      intptr_t entity = ready.front();
      ready.pop_front();
      if (!done.insert(entity).second) continue;
      for (intptr_t r : as_parent[entity]) {
        if (!placed.insert(r).second) continue;
        order.push_back(r);
        intptr_t child = model.object(r)->child;
        if (child != entity && --waiting[child] == 0) ready.push_back(child);
      }
    }
    // What is left lies on a cycle: the parent of the first relationship not placed goes on.
    while (next < rels.size() && placed.count(rels[next])) ++next;
    if (next == rels.size()) break;
    intptr_t parent = model.object(rels[next])->parent;
    if (done.count(parent)) {
      placed.insert(rels[next]);
      order.push_back(rels[next]);
    } else {
      ready.push_back(parent);
    }
  }
  return order;
}

// The events of the rule groups, as RelSetRIRule numbers them: group 0 parent update,
// 1 parent delete, 2 child insert, 3 child update, 4 child delete, 5 parent insert.
constexpr int kEventOfGroup[6] = {5, 3, 1, 2, 0, 4};

// The rules the catalogue gave the foreign key.
void carry_rules(RelationshipRecord* made, const Obj* rel) {
  for (const auto& entry : rel->rare_view().rules) {
    int code = entry.second;
    if (code < 10000 || code > 10023) continue;
    RelSetRIRule(made, kEventOfGroup[(code - 10000) / 4], code);
  }
}

// The attribute's name (the one unification compares).
std::string attribute_name(HWND window, EntityRecord* entity, AttributeRecord* att) {
  int must_free = 0;
  auto* name = reinterpret_cast<char*>(kvoGetEAProperty(window, entity, att, 1, &must_free));
  std::string out = name ? name : "";
  if (must_free) kvoFreeMem(name);
  return out;
}

// Renames, for the migration, the child's own attributes named like a parent key whose copy
// takes another name; the attributes and their names, to be given back after it.
std::vector<std::pair<AttributeRecord*, std::string>> stand_aside(
    HWND window, EntityRecord* parent, EntityRecord* child,
    const std::map<std::string, std::string>& role_of) {
  std::vector<std::pair<AttributeRecord*, std::string>> aside;
  std::set<std::string> keys;
  int32_t n = 0;
  AttributeRecord** atts = kvoGetEAList(window, parent, &n, 0);
  for (int32_t i = 0; i < n; ++i)
    if (kvoIsPrimaryEA(window, parent, atts[i])) {
      std::string name = attribute_name(window, parent, atts[i]);
      auto role = role_of.find(name);
      if (role != role_of.end() && role->second != name) keys.insert(name);
    }
  kvoFreeMem(atts);
  if (keys.empty()) return aside;
  atts = kvoGetEAList(window, child, &n, 0);
  for (int32_t i = 0; i < n; ++i) {
    AttributeRecord* from = nullptr;
    RelationshipRecord* via = nullptr;
    if (kvoGetFKInfo(window, atts[i], &from, &via, 0) && via) continue;  // a copy
    std::string name = attribute_name(window, child, atts[i]);
    if (!keys.count(name)) continue;
    std::string hidden = "\x01" + std::to_string(aside.size()) + "\x01" + name;
    kvoUpdateEAName(window, child, atts[i], hidden.c_str(), 0);
    aside.emplace_back(atts[i], name);
  }
  kvoFreeMem(atts);
  return aside;
}

// Whether the relationship's pairs name exactly the parent's key: only then do its keys
// migrate (a foreign key to a unique index brings no copy of the parent's key, whose
// columns the child does not hold; its columns stay the child's own).
bool pairs_are_parent_key(HWND window, EntityRecord* parent,
                          const std::map<std::string, std::string>& role_of) {
  std::set<std::string> keys;
  int32_t n = 0;
  AttributeRecord** atts = kvoGetEAList(window, parent, &n, 0);
  for (int32_t i = 0; i < n; ++i)
    if (kvoIsPrimaryEA(window, parent, atts[i]))
      keys.insert(attribute_name(window, parent, atts[i]));
  kvoFreeMem(atts);
  if (keys.empty() || keys.size() != role_of.size()) return false;
  for (const auto& entry : role_of)
    if (!keys.count(entry.first)) return false;
  return true;
}

// The catalogue's order: keys in key order first (logical positions), every column at its
// catalogue place (physical positions).
void place_in_catalogue_order(HWND window, const ImportModel& model, const Naming& naming,
                              intptr_t table_handle, EntityRecord* entity) {
  std::map<std::string, AttributeRecord*> columns = columns_of(window, entity);
  std::vector<intptr_t> catalogue = ordered_columns(model, table_handle, false);
  int16_t physical = 0;
  std::set<AttributeRecord*> placed;
  for (intptr_t c : catalogue)
    if (auto att = columns.find(naming.column(table_handle, model.object(c)->name));
        att != columns.end()) {
      kvoSetEAProperty(window, entity, att->second, 6, physical++);
      placed.insert(att->second);
    }
  int16_t logical = 0;
  auto place = [&](bool keys) {
    for (intptr_t c : ordered_columns(model, table_handle, true))
      if (auto att = columns.find(naming.column(table_handle, model.object(c)->name));
          att != columns.end())
        if ((kvoIsPrimaryEA(window, entity, att->second) != 0) == keys)
          kvoSetEAProperty(window, entity, att->second, 5, logical++);
  };
  place(true);
  place(false);
  for (auto& entry : columns)
    if (!placed.count(entry.second)) {
      kvoSetEAProperty(window, entity, entry.second, 6, physical++);
      kvoSetEAProperty(window, entity, entry.second, 5, logical++);
    }
}

// A text or number the import kept on the object; null when it kept none.
const std::string* kept_text(const Obj* o, const char* key) {
  if (!o) return nullptr;
  auto it = o->texts.find(key);
  return it == o->texts.end() ? nullptr : &it->second;
}
int32_t kept_number(const Obj* o, const char* key, int32_t none) {
  const std::string* text = kept_text(o, key);
  return text ? static_cast<int32_t>(std::strtol(text->c_str(), nullptr, 10)) : none;
}
intptr_t kept_ref(const Obj* o, const char* key) {
  if (!o) return 0;
  auto it = o->refs.find(key);
  return it == o->refs.end() ? 0 : it->second;
}

// The import's rules and defaults as rows of the diagram's own tables, each made once (a
// row of the same name the diagram already holds is taken as it is).
struct CatalogueRows {
  std::map<intptr_t, UdsRow> rules, defaults;
};

CatalogueRows carry_rules_and_defaults(HWND window, const ImportModel& model) {
  CatalogueRows rows;
  for (intptr_t r : model.all(ImportModel::OBJ_RULE)) {
    const Obj* rule = model.object(r);
    // A check the catalogue left unnamed gets a name of its own in the rule table.
    std::string name = rule->name;
    if (name.empty()) name = "CHECK" + std::to_string(kvoValidationRulesGetCount(window) + 1);
    UdsRow row = kvoFindValidRuleByName(window, name.c_str());
    if (!row) {
      row = kvoValidRuleAdd(window, name.c_str(), 0, 1);
      if (!row) continue;
      if (const std::string* text = kept_text(rule, "Server Expression"))
        kvoValidRuleSetServerExpr(window, row, text->c_str());
      if (const std::string* text = kept_text(rule, "Min Value"))
        kvoValidRuleSetMinValue(window, row, text->c_str());
      if (const std::string* text = kept_text(rule, "Max Value"))
        kvoValidRuleSetMaxValue(window, row, text->c_str());
      if (UdsTable* values = kvoValidRuleGetValidValuesHandle(window, row))
        for (intptr_t v : rule->rare_view().valid_values)
          if (const std::string* text = kept_text(model.object(v), "Server Value"))
            kvoValidValueSetServer(window, kvoAddValidValue(window, values, 0), text->c_str());
      if (kept_text(rule, "Quote"))
        kvoValidRuleSetQuote(window, row, kept_number(rule, "Quote", 0));
      if (kept_text(rule, "Generate as sp_bind"))
        kvoValidRuleSetGenAsSPBind(row, kept_number(rule, "Generate as sp_bind", 0));
    }
    rows.rules[r] = row;
  }
  for (intptr_t d : model.all(ImportModel::OBJ_DEFAULT)) {
    const Obj* def = model.object(d);
    if (def->name.empty()) continue;
    UdsRow row = kvoFindDefaultByName(window, def->name.c_str());
    if (!row) {
      row = kvoInsertDefault(window, def->name.c_str(), 0);
      if (!row) continue;
      if (const std::string* text = kept_text(def, "Server Value"))
        kvoDefaultSetServerVal(window, row, text->c_str());
      if (kept_text(def, "Generate as sp_bind"))
        kvoDefaultSetSPBind(window, row, kept_number(def, "Generate as sp_bind", 0));
    }
    rows.defaults[d] = row;
  }
  return rows;
}

// What the catalogue told of each column beside its datatype (its rule or check, its
// default, its comment), and the table's check constraints. Its triggers stay in the
// import: a table's own trigger is written as its code alone, and what the catalogue gives
// is only the trigger's action, so regenerating it would lose the statement around it.
void carry_table_catalogue(HWND window, const ImportModel& model, const Naming& naming,
                           const CatalogueRows& rows, intptr_t table_handle, EntityRecord* entity) {
  const Obj* table = model.object(table_handle);
  DbmsId dbms = KelvoGetDBMS(window);
  std::map<std::string, AttributeRecord*> columns = columns_of(window, entity);
  for (intptr_t c : table->children) {
    const Obj* column = model.object(c);
    if (column->kind != ImportModel::OBJ_COLUMN) continue;
    auto att = columns.find(naming.column(table_handle, column->name));
    const Obj* domain = model.object(column->domain);
    if (att == columns.end() || !domain) continue;
    auto* set =
        reinterpret_cast<ColDom*>(kvoGetEAProperty(window, entity, att->second, 4, nullptr));
    if (!set) continue;
    auto put = [&](const char* name, intptr_t value) {
      kvoSetDomainPV(window, set, name, value, att->second, entity, dbms);
    };
    if (auto rule = rows.rules.find(kept_ref(domain, "Domain Server Validation"));
        rule != rows.rules.end())
      put("Domain Server Validation", reinterpret_cast<intptr_t>(rule->second));
    else if (const std::string* check = kept_text(domain, "Check"))
      put("Check", reinterpret_cast<intptr_t>(check->c_str()));
    if (auto def = rows.defaults.find(kept_ref(domain, "Domain Default"));
        def != rows.defaults.end())
      put("Domain Default", reinterpret_cast<intptr_t>(def->second));
    else if (const std::string* value = kept_text(domain, "Default"))
      put("Default", reinterpret_cast<intptr_t>(value->c_str()));
    if (const std::string* comment = kept_text(domain, "ExpColCmnt"))
      put("ExpColCmnt", reinterpret_cast<intptr_t>(comment->c_str()));
  }
  for (intptr_t r : table->rare_view().constraints)
    if (auto rule = rows.rules.find(r); rule != rows.rules.end())
      kvoAddTableConstraint(window, entity, 1, rule->second);
}

}  // namespace

DiagramBuilt build_diagram(HWND window, const ImportModel& model,
                           const std::map<intptr_t, EntityRecord*>* existing) {
  // The catalogue's rows read for the import are freed by now; their memory goes back to
  // the system before the diagram's records are made, so the two are not held at once.
  malloc_trim(0);
  DiagramBuilt built;
  std::map<intptr_t, EntityRecord*> entity_of;  // import entity -> diagram entity
  std::vector<intptr_t> imported;               // the tables (not views) in import order
  for (intptr_t t : model.all(ImportModel::OBJ_TABLE))
    if (!model.object(t)->is_view) imported.push_back(t);
  const Naming naming(window, model, imported, &built.cut_names);
  std::vector<intptr_t> tables;  // those that became entities
  std::set<EntityRecord*> kept;  // the diagram's own entities the import stands for
  for (intptr_t t : imported) {
    const Obj* table = model.object(t);
    if (existing) {
      if (auto found = existing->find(t); found != existing->end() && found->second) {
        entity_of[table->partner] = found->second;
        kept.insert(found->second);
        continue;
      }
    }
    EntityRecord* e =
        kvoInsertEntity(window, naming.table(t, table->name).c_str(), kIndependent, nullptr, 1);
    if (!e) continue;
    // The catalogue's own name and owner, as a synchronisation's import stores them, so that
    // a compare pairs the entity with its table whatever name the model gives it.
    kvoEntSetStoredName(e, table->name.c_str(),
                        table->table_owner.empty() ? nullptr : table->table_owner.c_str());
    entity_of[table->partner] = e;
    tables.push_back(t);
    ++built.entities;
  }
  // Each entity's own columns, keys (in key order) or the others (in column order).
  auto add_own = [&](bool keys_wanted) {
    for (intptr_t t : tables) {
      const Obj* table = model.object(t);
      EntityRecord* entity = entity_of[table->partner];
      std::vector<intptr_t> own;
      for (intptr_t c : ordered_columns(model, t, keys_wanted)) {
        const Obj* att = model.object(model.object(c)->partner);
        if (att && att->migrated_from) continue;  // comes with its relationship
        if ((att && att->pk) == keys_wanted) own.push_back(c);
      }
      int position = 0;  // positions count within the key or the non-key part
      for (intptr_t c : own) {
        const Obj* column = model.object(c);
        AttributeRecord* made = kvoInsertEA(window, 0, column->name.c_str(), entity, position++,
                                            keys_wanted ? kKey : kNonKey, 0, nullptr, nullptr, 0);
        carry_datatype(window, entity, made, naming.column(t, column->name),
                       model.object(column->domain), keys_wanted);
        kvoAttSetLastDBColName(made, column->name.c_str());
      }
    }
  };
  // Own keys first, so that the relationships migrate them; the other columns after.
  add_own(true);
  for (intptr_t r : relationships_parents_first(model)) {
    const Obj* rel = model.object(r);
    auto parent = entity_of.find(rel->parent);
    auto child = entity_of.find(rel->child);
    if (parent == entity_of.end() || child == entity_of.end()) continue;
    // The child's columns this relationship migrated, by the parent column they come from.
    std::map<std::string, std::string> role_of;
    std::map<std::string, const Obj*> domain_of;  // the child column's domain, by its name
    bool identifying = false;
    const Obj* child_entity = model.object(rel->child);
    const Obj* child_table = child_entity ? model.object(child_entity->partner) : nullptr;
    for (intptr_t c : child_table ? child_table->children : std::vector<intptr_t>()) {
      const Obj* column = model.object(c);
      const Obj* att =
          column->kind == ImportModel::OBJ_COLUMN ? model.object(column->partner) : nullptr;
      if (!att || att->relationship != r) continue;
      const Obj* parent_att = model.object(att->migrated_from);
      const Obj* parent_col = parent_att ? model.object(parent_att->partner) : nullptr;
      if (parent_col) role_of[parent_col->name] = column->name;
      domain_of[column->name] = model.object(column->domain);
      identifying = role_of.size() == 1 ? att->pk : identifying && att->pk;
    }
    int32_t kind = identifying ? kIdentifying : kNonIdentifying;
    RelationshipRecord* made =
        kvoInsertRelationship(window, kind, parent->second, child->second, 0, 0);
    if (!made) continue;
    ++built.relationships;
    if (auto name = rel->texts.find("Physical Name"); name != rel->texts.end())
      RelSetName(made, name->second.c_str(), 0, 0);
    carry_rules(made, rel);
    // The copies take their role names as they migrate: the child's own attributes named
    // like a parent key stand aside meanwhile, so that no copy is unified with a column it
    // does not stand for (a child's own key `id` and the parent's `id` that becomes
    // `parent_id`).
    bool migrates = pairs_are_parent_key(window, parent->second, role_of);
    // Pairs that bring no copy now are noted for a key inferred for the parent later.
    if (!migrates && parent->second != child->second)
      for (const auto& [parent_column, child_column] : role_of)
        ImportNoteForeignKeyPair(made, parent_column.c_str(),
                                 naming.column(child_entity->partner, child_column).c_str());
    std::vector<std::pair<AttributeRecord*, std::string>> aside;
    if (migrates) {
      // (A copy through a recursive relationship is never unified with its own source.)
      if (parent->second != child->second)
        aside = stand_aside(window, parent->second, child->second, role_of);
      kvoMigrateKeys(kind, parent->second, child->second);
    }
    int32_t count = 0;
    AttributeRecord** atts = kvoGetEAList(window, child->second, &count, 0);
    for (int32_t i = 0; i < count; ++i) {
      AttributeRecord* parent_att = nullptr;
      RelationshipRecord* via = nullptr;
      if (!kvoGetFKInfo(window, atts[i], &parent_att, &via, 0) || via != made || !parent_att)
        continue;
      std::string parent_name = attribute_name(window, parent->second, parent_att);
      auto role = role_of.find(parent_name);
      if (role == role_of.end()) continue;
      if (role->second != parent_name)
        kvoRoleNameEA(window, role->second.c_str(), child->second, atts[i], 0);
      // The column keeps the catalogue's own type (a smallint copy of an integer key) and
      // null option.
      carry_datatype(window, child->second, atts[i],
                     naming.column(child_entity->partner, role->second), domain_of[role->second],
                     identifying);
    }
    kvoFreeMem(atts);
    for (auto& [att, name] : aside) kvoUpdateEAName(window, child->second, att, name.c_str(), 0);
    UpdateChildType(child->second);
  }
  add_own(false);
  for (intptr_t t : tables) {
    EntityRecord* entity = entity_of[model.object(t)->partner];
    add_unmigrated(window, model, naming, t, entity);
    place_in_catalogue_order(window, model, naming, t, entity);
  }
  const CatalogueRows rows = carry_rules_and_defaults(window, model);
  for (intptr_t t : tables)
    carry_table_catalogue(window, model, naming, rows, t, entity_of[model.object(t)->partner]);
  kvoShowDiagram(window, 1, 1);  // every attribute list in key order
  for (intptr_t t : tables)
    add_key_groups(window, model, naming, t, entity_of[model.object(t)->partner]);
  // Views: their catalogue columns as expressions without names of their own; the end of
  // the import names them, or makes them references where the view's sources are known.
  std::map<intptr_t, EntityRecord*> view_of;
  for (intptr_t t : model.all(ImportModel::OBJ_TABLE)) {
    const Obj* table = model.object(t);
    if (!table->is_view) continue;
    EntityRecord* v = kvoInsertEntity(window, table->name.c_str(), kView, nullptr, 1);
    if (!v) continue;
    view_of[t] = v;
    ++built.views;
    for (intptr_t c : table->children)
      if (const Obj* column = model.object(c); column->kind == ImportModel::OBJ_COLUMN)
        kvoViewAddExpression(v, nullptr, column->name.c_str());
    // The catalogue's text of the view is its statement: its DDL is what the database holds.
    if (auto body = table->texts.find("Body"); body != table->texts.end())
      kvoViewSetStatement(v, body->second.c_str());
  }
  for (auto& entry : entity_of)
    if (!kept.count(entry.second)) sql_import_add_table_to_import_list(entry.second, 1);
  for (auto& entry : view_of) sql_import_add_table_to_import_list(entry.second, 1);
  return built;
}

int merge_columns(HWND window, const ImportModel& model, intptr_t table, EntityRecord* entity) {
  const Obj* t = model.object(table);
  if (!t || !entity) return 0;
  std::set<std::string> have;
  for (auto& entry : columns_of(window, entity)) have.insert(lower_text(entry.first));
  int32_t count = 0;
  kvoFreeMem(kvoGetEAList(window, entity, &count, 0));
  int added = 0;
  for (intptr_t c : t->children) {
    const Obj* column = model.object(c);
    if (!column || column->kind != ImportModel::OBJ_COLUMN) continue;
    if (!have.insert(lower_text(column->name)).second) continue;
    AttributeRecord* made = kvoInsertEA(window, 0, column->name.c_str(), entity, count + added,
                                        kNonKey, 0, nullptr, nullptr, 0);
    if (!made) continue;
    carry_datatype(window, entity, made, column->name, model.object(column->domain), false);
    kvoAttSetLastDBColName(made, column->name.c_str());
    ++added;
  }
  return added;
}

std::string diagram_dump(HWND window) {
  std::string out;
  int32_t count = 0;
  EntityRecord** entities = kvoGetEntityList(window, &count, 0, 0, 0, 1, 0, 0);
  for (int32_t i = 0; i < count; ++i) {
    EntityRecord* e = entities[i];
    out += std::string("entity ") + (EntGetName(e) ? EntGetName(e) : "") + ":";
    int32_t n = 0;
    AttributeRecord** atts = kvoGetEAList(window, e, &n, 0);
    for (int32_t j = 0; j < n; ++j) {
      hstring column = reinterpret_cast<hstring>(kvoGetEAProperty(window, e, atts[j], 3, nullptr));
      out += std::string(" ") + (column ? column : "");
      kvoFreeMem(column);
      AttributeRecord* parent = nullptr;
      RelationshipRecord* via = nullptr;
      bool key = kvoIsPrimaryEA(window, e, atts[j]) != 0;
      bool foreign = kvoGetFKInfo(window, atts[j], &parent, &via, 0) && via;
      if (key || foreign)
        out += std::string("(") + (key ? "key" : "") + (key && foreign ? "," : "") +
               (foreign ? "fk" : "") + ")";
    }
    kvoFreeMem(atts);
    out += "\n";
  }
  kvoFreeMem(entities);
  EntityRecord** views = kvoGetEntityList(window, &count, 0, 1, 1, 1, 0, 0);
  for (int32_t i = 0; i < count; ++i) {
    out += std::string("view ") + (EntGetName(views[i]) ? EntGetName(views[i]) : "") + ":";
    int32_t n = 0;
    AttributeRecord** atts = kvoGetEAList(window, views[i], &n, 0);
    for (int32_t j = 0; j < n; ++j) {
      hstring column =
          reinterpret_cast<hstring>(kvoGetEAProperty(window, views[i], atts[j], 3, nullptr));
      out += std::string(" ") + (column ? column : "");
      kvoFreeMem(column);
    }
    kvoFreeMem(atts);
    out += "\n";
  }
  kvoFreeMem(views);
  // Many-to-many relationships: their associative table is neither end.
  RelationshipRecord** rels = kvoGetRelationshipList(window, &count);
  for (int32_t i = 0; i < count; ++i) {
    EntityRecord* table = RelGetAssociationHandle(rels[i]);
    EntityRecord* parent = kvoGetRelParent(rels[i]);
    EntityRecord* child = kvoGetRelChild(rels[i]);
    if (!table || table == child || table == parent) continue;
    auto name = [](EntityRecord* e) { return std::string(EntGetName(e) ? EntGetName(e) : ""); };
    out += "many-to-many " + name(parent) + " - " + name(child) + " through " + name(table) + "\n";
  }
  kvoFreeMem(rels);
  return out;
}

}  // namespace kvo_host
