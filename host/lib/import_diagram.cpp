// Diagram entities from the host's import model.
#include "import_diagram.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/reverse.h"
#include "kelvo/schemagen.h"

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

// A migrated column's null option as the catalogue gives it.
void carry_null_option(HWND window, EntityRecord* entity, AttributeRecord* att,
                       const std::string& column, const Obj* domain) {
  kvoSetEAProperty(window, entity, att, 3, reinterpret_cast<intptr_t>(column.c_str()));
  if (auto* set = reinterpret_cast<ColDom*>(kvoGetEAProperty(window, entity, att, 4, nullptr)))
    ColDomSetIntValue(set, kNullOption, domain->null_option == 1 ? 1 : 0, 1);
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

// The imported alternate keys and inversion entries become the entity's key groups of the
// same codes, members in key order; an index on exactly the primary-key columns is the
// primary key's own and is left out.
void add_key_groups(HWND window, const ImportModel& model, intptr_t table_handle,
                    EntityRecord* entity) {
  const Obj* table = model.object(table_handle);
  std::map<std::string, AttributeRecord*> columns = columns_of(window, entity);
  std::vector<std::string> pk;
  for (intptr_t c : table->children) {
    const Obj* column = model.object(c);
    const Obj* att =
        column->kind == ImportModel::OBJ_COLUMN ? model.object(column->partner) : nullptr;
    if (att && att->pk) pk.push_back(column->name);
  }
  for (intptr_t k : table->children) {
    const Obj* key = model.object(k);
    if (key->kind != ImportModel::OBJ_KEY_GROUP || key->released || key->code.empty()) continue;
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
      if (auto att = columns.find(name); att != columns.end())
        kvoAltKeyEA(window, key->code.c_str(), entity, att->second, 1);
  }
}

// The columns a relationship should have brought but did not (its parent had no key to
// migrate, as when a foreign key refers to a unique index) become the entity's own, at the
// end of the key or non-key part, so that no imported column is lost.
void add_unmigrated(HWND window, const ImportModel& model, intptr_t table_handle,
                    EntityRecord* entity) {
  std::map<std::string, AttributeRecord*> columns = columns_of(window, entity);
  int keys = 0, others = 0;
  for (auto& entry : columns) ++(kvoIsPrimaryEA(window, entity, entry.second) ? keys : others);
  for (intptr_t c : model.object(table_handle)->children) {
    const Obj* column = model.object(c);
    if (column->kind != ImportModel::OBJ_COLUMN || columns.count(column->name)) continue;
    const Obj* att = model.object(column->partner);
    if (!att || !att->migrated_from) continue;
    kvoInsertEA(window, 0, column->name.c_str(), entity, att->pk ? keys++ : others++,
                att->pk ? kKey : kNonKey, 0, nullptr, nullptr, 0);
  }
}

}  // namespace

DiagramBuilt build_diagram(HWND window, const ImportModel& model) {
  DiagramBuilt built;
  std::map<intptr_t, EntityRecord*> entity_of;  // import entity -> diagram entity
  for (intptr_t t : model.all(ImportModel::OBJ_TABLE)) {
    const Obj* table = model.object(t);
    if (table->is_view) continue;
    EntityRecord* e = kvoInsertEntity(window, table->name.c_str(), kIndependent, nullptr, 1);
    if (!e) continue;
    entity_of[table->partner] = e;
    ++built.entities;
  }
  // Each entity's own columns, keys or the others, in column order.
  auto add_own = [&](bool keys_wanted) {
    for (intptr_t t : model.all(ImportModel::OBJ_TABLE)) {
      const Obj* table = model.object(t);
      auto found = entity_of.find(table->partner);
      if (found == entity_of.end()) continue;
      int position = 0;  // positions count within the key or the non-key part
      for (intptr_t c : table->children) {
        const Obj* column = model.object(c);
        if (column->kind != ImportModel::OBJ_COLUMN) continue;
        const Obj* att = model.object(column->partner);
        if (att && att->migrated_from) continue;  // comes with its relationship
        bool key = att && att->pk;
        if (key != keys_wanted) continue;
        AttributeRecord* made =
            kvoInsertEA(window, 0, column->name.c_str(), found->second, position++,
                        key ? kKey : kNonKey, 0, nullptr, nullptr, 0);
        carry_datatype(window, found->second, made, column->name, model.object(column->domain),
                       key);
      }
    }
  };
  // Own keys first, so that the relationships migrate them; the other columns after.
  add_own(true);
  for (intptr_t r : model.all(ImportModel::OBJ_RELATIONSHIP)) {
    const Obj* rel = model.object(r);
    auto parent = entity_of.find(rel->parent);
    auto child = entity_of.find(rel->child);
    if (parent == entity_of.end() || child == entity_of.end()) continue;
    // The child's columns this relationship migrated, by the parent column they come from.
    std::map<std::string, std::string> role_of;
    std::map<std::string, const Obj*> null_of;  // the child column's domain, by its name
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
      null_of[column->name] = model.object(column->domain);
      identifying = role_of.size() == 1 ? att->pk : identifying && att->pk;
    }
    int32_t kind = identifying ? kIdentifying : kNonIdentifying;
    RelationshipRecord* made =
        kvoInsertRelationship(window, kind, parent->second, child->second, 0, 0);
    if (!made) continue;
    ++built.relationships;
    if (auto name = rel->texts.find("Physical Name"); name != rel->texts.end())
      RelSetName(made, name->second.c_str(), 0, 0);
    kvoMigrateKeys(kind, parent->second, child->second);
    int32_t count = 0;
    AttributeRecord** atts = kvoGetEAList(window, child->second, &count, 0);
    for (int32_t i = 0; i < count; ++i) {
      AttributeRecord* parent_att = nullptr;
      RelationshipRecord* via = nullptr;
      if (!kvoGetFKInfo(window, atts[i], &parent_att, &via, 0) || via != made || !parent_att)
        continue;
      hstring parent_name = kvoAttGetFieldName(parent_att, 0, parent->second);
      auto role = role_of.find(parent_name ? parent_name : "");
      if (role != role_of.end() && role->second != parent_name)
        kvoRoleNameEA(window, role->second.c_str(), child->second, atts[i], 0);
      if (role != role_of.end())
        if (const Obj* domain = null_of[role->second]; domain && !identifying)
          carry_null_option(window, child->second, atts[i], role->second, domain);
      kvoFreeMem(parent_name);
    }
    kvoFreeMem(atts);
    UpdateChildType(child->second);
  }
  add_own(false);
  for (intptr_t t : model.all(ImportModel::OBJ_TABLE))
    if (auto found = entity_of.find(model.object(t)->partner); found != entity_of.end()) {
      add_unmigrated(window, model, t, found->second);
      add_key_groups(window, model, t, found->second);
    }
  kvoShowDiagram(window, 1, 1);  // every attribute list in key order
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
  }
  for (auto& entry : entity_of) sql_import_add_table_to_import_list(entry.second, 1);
  for (auto& entry : view_of) sql_import_add_table_to_import_list(entry.second, 1);
  return built;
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
