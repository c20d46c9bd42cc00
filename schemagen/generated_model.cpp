// The generated model of the ddl command and the generation benchmarks: a chain of tables
// of one key and eight columns each, every table after the first the child of the one
// before through a non-identifying relationship whose key admits nulls, and each table's
// first column its alternate key.
#include <cstdio>

#include "domains/coldom_types.h"
#include "kelvo/domains.h"
#include "kelvo/schemagen.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/property_sets.h"
#include "model/relationship_record.h"
#include "model/ri_rules.h"
#include "state/current_window.h"

namespace {

enum : int32_t { kMaxTables = 100000 };
enum : int { kNullAllowed = 0, kNotNull = 1 };

struct ColumnShape {
  const char* name;
  const char* datatype;
  bool alternate_key;
};
const ColumnShape kColumns[] = {
    {"C1", "CHAR(18)", true}, {"C2", "VARCHAR(20)", false}, {"C3", "INTEGER", false},
    {"C4", "DATE", false},    {"C5", "CHAR(18)", false},    {"C6", "VARCHAR(20)", false},
    {"C7", "INTEGER", false}, {"C8", "DATE", false},
};

// The column's own datatype and null option, stored whatever its domain says.
bool set_column(AttributeRecord* att, EntityRecord* table, const char* datatype, int null_option) {
  if (!att) return false;
  ColDom* own = AttGetOrCreateLocalColDom(att, table);
  if (!own) return false;
  if (datatype) ColDomSetStringValue(own, CDT_DATATYPE, datatype, true, false);
  ColDomSetIntValue(own, CDT_NULL_OPTION, null_option, 1);
  return true;
}

EntityRecord* build_table(HWND window, int32_t number) {
  char name[16], key[24], comment[48];
  std::snprintf(name, sizeof name, "T%05d", static_cast<int>(number));
  std::snprintf(key, sizeof key, "%s_ID", name);
  std::snprintf(comment, sizeof comment, "table %d's comment", static_cast<int>(number));
  EntityRecord* table = EntCreate(window, ENT_INDEPENDENT, false, false);
  if (!table) return nullptr;
  if (!EntSetNameChecked(table, name, false)) return nullptr;
  TableSetName(table, name);
  TableSetComment(table, comment);
  int position = 0;
  AttributeRecord* id = AttInsertByName(table, key, KEY_PRIMARY, position++, nullptr, false);
  if (!set_column(id, table, "INTEGER", kNotNull)) return nullptr;
  for (const ColumnShape& column : kColumns) {
    AttributeRecord* att =
        AttInsertByName(table, column.name, KEY_NON_KEY, position++, nullptr, false);
    if (!set_column(att, table, column.datatype, kNullAllowed)) return nullptr;
    if (column.alternate_key && !KeyGroupAddAttByName(table, att, "AK1")) return nullptr;
  }
  KeyGroupsEnsureLinks(table);  // the members' columns name their group, as a file keeps it
  EntSortAttributes(table, 1, true);
  return table;
}

}  // namespace

int KelvoBuildGeneratedModel(HWND window, int32_t tables) {
  if (tables < 1 || tables > kMaxTables || !window || window != kvo_current_window()) return 0;
  if (DiagramFirstEntity(window)) return 0;
  EntityRecord* previous = nullptr;
  for (int32_t number = 1; number <= tables; ++number) {
    EntityRecord* table = build_table(window, number);
    if (!table) return 0;
    if (previous) {
      RelationshipRecord* rel =
          RelCreate(window, nullptr, REL_NON_IDENTIFYING, previous, table, true, true);
      if (!rel) return 0;
      rel->null_option = NULLS_ALLOWED;
      RelSetDefaultRules(rel, REL_NON_IDENTIFYING);
      auto_key_migrate(previous, table, REL_NON_IDENTIFYING, rel);
      // The migrated key admits nulls in its new table.
      for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next)
        if (att->path && *att->path) set_column(att, table, nullptr, kNullAllowed);
    }
    previous = table;
  }
  return 1;
}
