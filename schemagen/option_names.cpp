// The generation options by their SGO_ names, for the command line and scripts of hosts.
#include <cstring>

#include "kelvo/schemagen.h"
#include "schemagen/options.h"

namespace {

struct OptionName {
  const char* name;
  int option;
};

#define KVO_OPTION(name) \
  { #name, name }
const OptionName kNames[] = {
    KVO_OPTION(SGO_PK_IN_CREATE),
    KVO_OPTION(SGO_FK_IN_CREATE),
    KVO_OPTION(SGO_SP_FOREIGNKEY),
    KVO_OPTION(SGO_SP_PRIMARYKEY),
    KVO_OPTION(SGO_AK_UNIQUE),
    KVO_OPTION(SGO_FK_INDEX),
    KVO_OPTION(SGO_IE_INDEX),
    KVO_OPTION(SGO_FK),
    KVO_OPTION(SGO_PK),
    KVO_OPTION(SGO_PK_INDEX),
    KVO_OPTION(SGO_AK_INDEX),
    KVO_OPTION(SGO_XBASE_INDEX_FILES),
    KVO_OPTION(SGO_XBASE_INDEX_TAGS),
    KVO_OPTION(SGO_COMMENTS),
    KVO_OPTION(SGO_CREATE_TABLE),
    KVO_OPTION(SGO_DROP_TABLE),
    KVO_OPTION(SGO_DROP_INDEX),
    KVO_OPTION(SGO_PHYSICAL_ORDER),
    KVO_OPTION(SGO_CHECKS),
    KVO_OPTION(SGO_TABLE_CHECKS),
    KVO_OPTION(SGO_CONSTRAINT_NAMES),
    KVO_OPTION(SGO_DEFAULTS),
    KVO_OPTION(SGO_USE_UDD),
    KVO_OPTION(SGO_ON_DELETE),
    KVO_OPTION(SGO_FOXPRO_RI_FLAG),
    KVO_OPTION(SGO_CLUSTERED),
    KVO_OPTION(SGO_QUOTE_NAMES),
    KVO_OPTION(SGO_TRIGGERS),
    KVO_OPTION(SGO_PROCEDURES),
    KVO_OPTION(SGO_CREATE_UDD),
    KVO_OPTION(SGO_CREATE_RULE),
    KVO_OPTION(SGO_CREATE_DEFAULT),
    KVO_OPTION(SGO_INDEX_PHYSICAL),
    KVO_OPTION(SGO_TABLE_PHYSICAL),
    KVO_OPTION(SGO_CREATE_TABLESPACE),
    KVO_OPTION(SGO_CREATE_ROLLBACK_SEGMENT),
    KVO_OPTION(SGO_CREATE_DATABASE),
    KVO_OPTION(SGO_SCRIPTS),
    KVO_OPTION(SGO_ACCESS_RELATIONS),
    KVO_OPTION(SGO_RDB_SPLIT),
    KVO_OPTION(SGO_RDB_ONE_LINE),
    KVO_OPTION(SGO_AS400_COLUMN_TEXT),
    KVO_OPTION(SGO_AS400_COLUMN_HEADING),
    KVO_OPTION(SGO_SYSTEM_PK_INDEX_NAME),
    KVO_OPTION(SGO_CREATE_SYNONYM),
    KVO_OPTION(SGO_DROP_SYNONYM),
    KVO_OPTION(SGO_CREATE_SEGMENT),
    KVO_OPTION(SGO_CREATE_VIEW),
    KVO_OPTION(SGO_DROP_VIEW),
    KVO_OPTION(SGO_OWNER_PREFIX),
    KVO_OPTION(SGO_VIEW_SCRIPTS),
    KVO_OPTION(SGO_TRIGGER_PRELUDE),
    KVO_OPTION(SGO_SQL_MODE),
    KVO_OPTION(SGO_DROP_PK_INDEX),
    KVO_OPTION(SGO_DROP_AK_INDEX),
    KVO_OPTION(SGO_DROP_FK_INDEX),
    KVO_OPTION(SGO_DROP_IE_INDEX),
    KVO_OPTION(SGO_ON_UPDATE),
    KVO_OPTION(SGO_CREATE_STOGROUP),
    KVO_OPTION(SGO_ORACLE_PARTITIONS),
    KVO_OPTION(SGO_AS400_TABLE_LABEL),
    KVO_OPTION(SGO_SPARE_INDEX),
};
#undef KVO_OPTION

int option_of(const char* name) {
  if (!name) return -1;
  for (const OptionName& row : kNames)
    if (!std::strcmp(row.name, name)) return row.option;
  return -1;
}

}  // namespace

int SchemaGenSetOptionByName(const char* name, int32_t value) {
  int option = option_of(name);
  if (option < 0) return -1;
  SchemaGenSetOption(option, value);
  return 1;
}

int32_t SchemaGenGetOptionByName(const char* name, int* found) {
  int option = option_of(name);
  if (found) *found = option >= 0 ? 1 : 0;
  return option >= 0 ? SchemaGenOption(option) : 0;
}

const char* SchemaGenOptionNameAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= sizeof kNames / sizeof kNames[0]) return nullptr;
  return kNames[index].name;
}
