// Where the physical-property code finds a system's definition: the DBMS modules install
// theirs (SQL Server and SYBASE share one), dbms_epps answers an installed definition
// before the descriptor's getter, and client tools come from the client-tool module.
// Also the small walks over the definition tables that every part of the code shares.
#include <cstring>

#include "dbms/dbms_descriptor.h"
#include "dbms/epp.h"
#include "dbms/epp_neighbours.h"
#include "kelvo/reset.h"

namespace {

const EppDefinition* g_installed[kDbmsCount] = {};

void reset_installed() {
  for (auto& d : g_installed) d = nullptr;
}
const KvoResetRegistrar kReset(&reset_installed);

}  // namespace

void dbms_epps_install(DbmsId dbms, const EppDefinition* definition) {
  if (dbms_id_is_valid(dbms)) g_installed[dbms - kDbmsFirst] = definition;
}

const EppDefinition* dbms_epps_installed(DbmsId dbms) {
  return dbms_id_is_valid(dbms) ? g_installed[dbms - kDbmsFirst] : nullptr;
}

const EppDefinition* epp_definition_of(int32_t system) {
  if (dbms_id_is_valid(system)) return dbms_epps(system);
  if (system >= 0 && system <= 3) return ClientGetEpps(system);
  return nullptr;
}

int epp_name_count(const EppPropName* names) {
  int n = 0;
  if (names)
    while (names[n].control_id != 0 || names[n].keyword[0] != '\0') ++n;
  return n;
}

const char* epp_name_keyword(const EppPropName* names, int32_t index) {
  if (!names || index < 0 || index >= epp_name_count(names)) return nullptr;
  return names[index].keyword;
}

const EppPropDesc* epp_desc_by_id(const EppPropDesc* descs, int32_t propId) {
  if (!descs || propId < 0) return nullptr;
  for (const EppPropDesc* d = descs; d->id >= 0; ++d)
    if (d->id == propId) return d;
  return nullptr;
}

const EppPropDesc* epp_dlgprops_get_epps(const EppDefinition* definition, int index) {
  if (!definition || !definition->props) return nullptr;
  if (index == -1) index = 0;
  if (index < 0) return nullptr;
  for (int i = 0; definition->props[i].id >= 0; ++i)
    if (i == index) return &definition->props[i];
  return nullptr;
}

const EppPropName* epp_dlgprops_get_lookups(const EppDefinition* definition, int index) {
  if (!definition || !definition->names) return nullptr;
  if (index == -1) return definition->names;
  if (index < 0 || index >= epp_name_count(definition->names)) return nullptr;
  return &definition->names[index];
}
