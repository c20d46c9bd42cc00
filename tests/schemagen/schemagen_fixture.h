// A diagram window with an empty model for the schema-generation tests, with the target
// DBMS set directly, property values set on a column's own override, and a table whose
// key columns migrated from two parents are unified.
#pragma once

#include <string>

#include "foundation/memory.h"
#include "model/model_fixture.h"
#include "model/property_sets.h"
#include "state/window_props.h"

namespace schemagen_test {

// The text of a heap string, which is freed.
inline std::string take(hstring h) {
  std::string s = h ? h : "";
  mem_free(h);
  return s;
}

class SchemaGenTest : public model_test::ModelTest {
 protected:
  // The current diagram's target DBMS and version.
  void Target(DbmsId dbms, int32_t version) {
    SetWindowProp(window, 98, dbms);
    KelvoSetWindowProp(window, 55, version);
  }
  // A table whose physical name is its name.
  EntityRecord* Table(const char* name, const char* owner = nullptr) {
    EntityRecord* e = Entity(name);
    e->table_name = kvostr_dup(name);
    if (owner) e->owner = kvostr_dup(owner);
    return e;
  }
  void SetProp(EntityRecord* e, AttributeRecord* a, int32_t type, const char* text) {
    ColDomSetStringValue(AttGetOrCreateLocalColDom(a, e), type, text, true, false);
  }
  // C with the key "id" of both A and B (two unified copies) and a column "note".
  EntityRecord* UnifiedChild() {
    EntityRecord* a = Table("A");
    EntityRecord* b = Table("B");
    EntityRecord* c = Table("C");
    Att(a, "id");
    Att(b, "id");
    Rel(REL_IDENTIFYING, a, c);
    Rel(REL_IDENTIFYING, b, c);
    Att(c, "note", KEY_NON_KEY);
    return c;
  }
};

}  // namespace schemagen_test
