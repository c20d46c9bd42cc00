// A diagram window for the model checks: builders of tables, keys, relationships and
// domains made through the model's headers (and, where the model's own calls refuse a
// damage, through its records), and the names of what a check returns.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "foundation/string_lib.h"
#include "kelvo/checks.h"
#include "kelvo/dbms.h"
#include "kelvo/indexes.h"
#include "model/property_sets.h"
#include "model/relationship_access.h"
#include "persist/persist_fixture.h"
#include "schemagen/column_access.h"

namespace checks_test {

// Folder of the saved fixtures.
inline std::string FixturePath(const std::string& name) {
  return std::string(KELVO_TEST_DATA) + "/checks/" + name;
}

class ChecksTest : public persist_test::PersistTest {
 protected:
  // A table with its key columns (PK) and further columns, each with a datatype of its own.
  EntityRecord* Table(const char* name, std::vector<const char*> keys,
                      std::vector<const char*> others = {}, const char* datatype = "INTEGER") {
    EntityRecord* e = Entity(name);
    TableSetName(e, name);
    for (const char* k : keys) Column(e, k, KEY_PRIMARY, datatype, 1);
    for (const char* o : others) Column(e, o, KEY_NON_KEY, datatype, 0);
    return e;
  }
  AttributeRecord* Column(EntityRecord* e, const char* name, int16_t kind, const char* datatype,
                          int null_option) {
    AttributeRecord* a = Att(e, name, kind);
    ColDom* own = AttGetOrCreateLocalColDom(a, e);
    if (datatype) ColDomSetStringValue(own, CDT_DATATYPE, datatype, true, false);
    ColDomSetIntValue(own, CDT_NULL_OPTION, null_option, 1);
    return a;
  }
  // A relationship with its key migrated; name is its constraint name when given.
  RelationshipRecord* Link(int32_t kind, EntityRecord* parent, EntityRecord* child,
                           const char* name = nullptr) {
    RelationshipRecord* r = RelCreate(window, nullptr, kind, parent, child, true, true);
    if (kind == REL_NON_IDENTIFYING) r->null_option = NULLS_NOT_ALLOWED;
    auto_key_migrate(parent, child, kind, r);
    if (name) kvostr_set_new_string(&r->phys_name, kvostr_dup(name));
    return r;
  }
  // A user domain of the diagram's table under parent (the default domain when null).
  ColDom* Domain(const char* name, ColDom* parent = nullptr) {
    ColDoms* table = ColDomsGet(window);
    if (!parent) parent = ColDomsDefault(table);
    return ColDomNew(table, kvostr_dup(name), nullptr, 0, COLDOM_USER, 0, parent);
  }
  AttributeRecord* FindAtt(EntityRecord* e, const char* name) {
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (kvostr_cmp(AttNameRef(a), name, 0) == 0) return a;
    return nullptr;
  }

  // The names in a check's result: entities and relationships by the level's names,
  // "OWNER.OBJECT" for reference lists; "(null)" for a null result.
  static std::string EntityText(const EntityRecord* e, bool logical) {
    if (logical) return EntGetName(e) ? EntGetName(e) : "";
    hstring n = TableGetName(e);
    std::string s = n ? n : "";
    mem_free(n);
    return s;
  }
  std::vector<std::string> Entities(UdsTable* t, bool logical) {
    return Rows(
        t, [&](UdsRow r) { return EntityText(reinterpret_cast<EntityRecord*>(r[0]), logical); });
  }
  std::vector<std::string> Rels(UdsTable* t) {
    return Rows(t, [&](UdsRow r) {
      auto* rel = reinterpret_cast<RelationshipRecord*>(r[0]);
      hstring n = RelGetPhysNameCopy(rel, KelvoGetDBMS(window), 0);
      std::string s = EntityText(kvoGetRelParent(rel), true) + ">" + EntityText(rel->child, true) +
                      (n ? " " + std::string(n) : "");
      mem_free(n);
      return s;
    });
  }
  std::vector<std::string> Atts(UdsTable* t) {
    return Rows(t, [&](UdsRow r) {
      auto* a = reinterpret_cast<AttributeRecord*>(r[0]);
      return EntityText(reinterpret_cast<EntityRecord*>(r[1]), true) + "." +
             (AttNameRef(a) ? AttNameRef(a) : "");
    });
  }
  std::vector<std::string> Indexes(UdsTable* t) {
    return Rows(t, [&](UdsRow r) {
      auto* e = reinterpret_cast<EntityRecord*>(r[1]);
      const char* code = uds_GetText(0, reinterpret_cast<UdsRow>(r[0]));
      return EntityText(e, true) + "." + (code ? code : "");
    });
  }
  std::vector<std::string> Domains(UdsTable* t) {
    return Rows(t, [&](UdsRow r) {
      const char* n = ColDomStringRef(reinterpret_cast<ColDom*>(r[0]), CDT_DOMAIN_NAME);
      return std::string(n ? n : "");
    });
  }
  template <class Text>
  static std::vector<std::string> Rows(UdsTable* t, Text text) {
    if (!t) return {"(null)"};
    std::vector<std::string> names;
    int32_t n = uds_get_nslots(t);
    for (int32_t i = 0; i < n; ++i)
      if (UdsRow r = uds_row_by_index(t, i)) names.push_back(text(r));
    kvoUdsDelete(t);
    return names;
  }
  void ClearMarks() {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) EntClearAttMarks(e);
  }
  // Whether any attribute of the model keeps a mark.
  bool AnyMarkSet() {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if (a->mark) return true;
    return false;
  }
};

using Names = std::vector<std::string>;

}  // namespace checks_test
