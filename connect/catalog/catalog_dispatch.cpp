// The catalogue dispatch: each step looks at the repository kind, then at the connection
// kind, and calls the reader that serves it. The readers of the target modules and of the
// design repository are not present yet; their steps read nothing.
#include "connect/catalog/catalog_dispatch.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "connect/odbc/odbc_catalog.h"
#include "connect/odbc/odbc_driver.h"
#include "dbms/dbms_naming.h"
#include "foundation/memory.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/reverse.h"
#include "reverse/catalog_lists.h"
#include "state/current_window.h"

namespace {

// One row per step, one letter per kind 9 to 27: E the ODBC readers, M a target module's
// reader, V the ODBC readers below Teradata version 2 (else the module), F the ODBC
// readers when the data source has SQLForeignKeys (else the Access module), - none.
const char* const kReaders[CAT_STEP_COUNT] = {
    "MMEMMEEMMMEMEEEEEEM",  // find a table
    "MMMMMEEMMMEMMMEMMMM",  // table list
    "MMMMMEEMMMEMMMEMMMM",  // view list
    "MMV-MEEMMMEEMMEMMMM",  // primary key
    "MMMMMEEMMMEMMMMMMMM",  // columns
    "MMMMMEEMMMEMEMEMMMM",  // index list and index info
    "MMMMMEEMMMEEEMEEMMM",  // index columns and column order
    "MMVMMFEMMMEEMMEMMMM",  // foreign keys and their columns
    "MMEMMEEMMMEMMEEEEEE",  // view columns
    "MMMMMEEMMMEMMMMMMMM",  // view text (the remarks)
    "MMMMMEEMMMEMMMMMMMM",  // applying the table's physical properties (the remarks)
};

char reader_of(ServerRecord* c, CatalogStep step) {
  int kind = static_cast<int>(c->connectKind);
  if (kind < 9 || kind > 27) kind = 19;
  return kReaders[step][kind - 9];
}

// The catalogue readers of the target modules and the design repository.
// stand-in: targets
int module_reader_absent() { return 0; }

}  // namespace

bool serverIsRepos(ServerRecord* c) { return c && c->reposKind == 51; }

bool serverHasCatalogRE(ServerRecord* c) {
  if (!c) return false;
  int32_t dbms = static_cast<int32_t>(c->dbms);
  return serverIsRepos(c) || dbms == 172 || dbms == 173 || dbms == 185 || dbms == 179;
}

bool serverCatalogUsesOdbc(ServerRecord* c, CatalogStep step) {
  if (!c) return false;
  if (serverIsRepos(c) && step != CAT_VIEW_LIST && step != CAT_VIEW_TEXT) return false;
  switch (reader_of(c, step)) {
    case 'E':
      return true;
    case 'V':
      return KelvoGetDBMSVersion(kvo_current_window()) < 2;
    case 'F':
      return OdbcHasForeignKeys(c);
    default:
      return false;
  }
}

int serverFindTableWithName(ServerRecord* c, int32_t*, const char* table, int, const char* owner,
                            int use_owner, int views, int no_tables) {
  if (!serverCatalogUsesOdbc(c, CAT_FIND_TABLE)) return module_reader_absent();
  return OdbcFindTable(c, table, use_owner ? owner : nullptr, views, no_tables);
}

hstring serverFindTableById(ServerRecord* c, int32_t id, hstring* owner) {
  if (owner) *owner = nullptr;
  if (!c || id < 1) return nullptr;
  // Only these catalogues name a table by its id: DB-Library, Client-Library, the Informix
  // kinds and the design repository. Their readers belong to the target modules.
  int kind = static_cast<int>(c->connectKind);
  if (serverIsRepos(c) || kind == 9 || kind == 10 || kind == 17 || kind == 18)
    module_reader_absent();
  return nullptr;
}

int serverCanReadCatalog(ServerRecord* c) {
  return serverCatalogUsesOdbc(c, CAT_TABLE_LIST) ? 1 : 0;
}

void serverCatalogListDone(UdsTable*) {}

UdsTable* serverReadTableList(ServerRecord* c, int, int system_tables, int use_owner,
                              UdsTable* list) {
  if (serverCatalogUsesOdbc(c, CAT_TABLE_LIST))
    OdbcReadTableList(c, system_tables, use_owner, list, 0, 0);
  else
    module_reader_absent();
  serverCatalogListDone(list);
  return list;
}

UdsTable* serverReadViewList(ServerRecord* c, int, int system_views, int use_owner) {
  UdsTable* list = CatalogListNew(3, KelvoGetDBMS(kvo_current_window()));
  if (serverCatalogUsesOdbc(c, CAT_VIEW_LIST))
    OdbcReadTableList(c, system_views, use_owner, list, 1, 1);
  else
    module_reader_absent();
  serverCatalogListDone(list);
  return list;
}

// The ODBC kinds read the checks of the engines whose catalogue holds them (PostgreSQL,
// SQLite); the other kinds' checks are the target modules'.
int serverReadCheckConstraints(ServerRecord* c, const char* table, int32_t, const char* owner,
                               UdsTable** out) {
  if (out) *out = nullptr;
  if (serverCatalogUsesOdbc(c, CAT_COLUMNS)) return OdbcReadCheckConstraints(c, table, owner, out);
  return module_reader_absent();
}

int serverReadTriggers(ServerRecord* c, intptr_t imported, const char* table, int32_t,
                       const char* owner) {
  if (!serverCatalogUsesOdbc(c, CAT_COLUMNS)) return module_reader_absent();
  return OdbcReadTriggers(c, imported, table, owner);
}

UdsTable* serverReadProcedureList(ServerRecord* c, UdsTable* list) {
  if (list && serverCatalogUsesOdbc(c, CAT_TABLE_LIST)) {
    OdbcReadProcedureList(c, list);
    CatalogListSort(list, -1);
  } else {
    module_reader_absent();
  }
  return list;
}

int serverProcedureExists(ServerRecord* c, const char* name) {
  hstring text =
      serverCatalogUsesOdbc(c, CAT_TABLE_LIST) ? OdbcReadProcedureText(c, name) : nullptr;
  mem_free(text);
  return text ? 1 : 0;
}

hstring serverReadProcedureText(ServerRecord* c, const char* name) {
  if (!serverCatalogUsesOdbc(c, CAT_TABLE_LIST)) return nullptr;
  return OdbcReadProcedureText(c, name);
}

// Named defaults and rules of their own are the SQL Server and Sybase modules'.
UdsTable* serverReadDefaultList(ServerRecord*, int) {
  module_reader_absent();
  return nullptr;
}
int serverReadDefaultText(ServerRecord*, const char*, const char*, int32_t) {
  return module_reader_absent();
}
UdsTable* serverReadRuleList(ServerRecord*, int) {
  module_reader_absent();
  return nullptr;
}
int serverReadRuleText(ServerRecord*, const char*, const char*, int32_t) {
  return module_reader_absent();
}

UdsTable* serverReadNamedObjectList(ServerRecord* c, hstring query, int type) {
  if (!c || !query) {
    mem_free(query);
    return nullptr;
  }
  int32_t dbms = static_cast<int32_t>(c->targetDbms);
  UdsTable* list = CatalogListNew(type, dbms);
  // Result column 1 into the owner, 2 into the name and, where tables go by id, 3 into the id.
  bool ids = dbms == 172 || dbms == 173 || dbms == 185 || dbms == 179;
  const int columns[] = {2, 0, ids ? 1 : -1, -1};
  const int positions[] = {1, 2, ids ? 3 : -1, -1};
  if (serverQueryToUds(c, list, query, columns, positions, nullptr, 0) != SERVER_OK) {
    uds_delete(list);
    return nullptr;
  }
  serverCatalogListDone(list);
  return list;
}

// The steps that only target modules serve; the ODBC kinds have no reader for them.
int serverReadTablePhysProps(ServerRecord*, const char*, int32_t, const char*, UdsTable** first,
                             UdsTable** second) {
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  return module_reader_absent();
}
int serverReadIndexPhysProps(ServerRecord*, UdsRow, intptr_t, UdsTable** out) {
  if (out) *out = nullptr;
  return module_reader_absent();
}
int serverReadColumnCatalogRows(ServerRecord*, const char*, int32_t, const char*, UdsTable** out,
                                const char*) {
  if (out) *out = nullptr;
  return module_reader_absent();
}
int serverReadInformixColumnRows(ServerRecord*, const char*, int32_t, const char*, UdsTable** out) {
  if (out) *out = nullptr;
  return module_reader_absent();
}
int serverReadOracleTableInfo(ServerRecord*, const char*, int32_t, const char*, UdsTable** out) {
  if (out) *out = nullptr;
  return module_reader_absent();
}
int serverReadSqlBaseTableStep(ServerRecord*, UdsRow) { return module_reader_absent(); }
void serverApplyRedBrickTableList(ServerRecord*, int, UdsTable* list) {
  module_reader_absent();
  if (list) uds_delete(list);  // other kinds delete the staging list
}

UdsTable* serverReadUddList(ServerRecord* c, int) {
  if (!serverCatalogUsesOdbc(c, CAT_TABLE_LIST)) return nullptr;
  UdsTable* list = CatalogListNew(0, static_cast<int32_t>(c->dbms));
  if (OdbcReadUddList(c, list) != 0) {
    uds_delete(list);
    return nullptr;
  }
  serverCatalogListDone(list);
  return list;
}

int serverReadUddInfo(ServerRecord* c, const char* name, const char*, int32_t) {
  if (!serverCatalogUsesOdbc(c, CAT_TABLE_LIST)) return module_reader_absent();
  return OdbcReadUddInfo(c, name) == 0 ? 1 : 0;
}

int serverReadSynonyms(ServerRecord*, const char*, int32_t, const char*, UdsTable** out) {
  if (out) *out = nullptr;
  return module_reader_absent();
}

void serverApplySynonyms(ServerRecord*, intptr_t, UdsTable*) { module_reader_absent(); }

int serverApplyTablePhysProps(ServerRecord* c, intptr_t imported, const char* table, int32_t,
                              const char* owner) {
  if (!c) return 0;
  if (serverCatalogUsesOdbc(c, CAT_APPLY_TABLE_PHYS)) {
    OdbcApplyTableRemarks(c, imported, table, owner, 0, 0);
    serverImportRowCount(c, imported, table, owner);
  } else {
    module_reader_absent();
  }
  return static_cast<int>(c->reposKind);
}

namespace {

// Access and Paradox data sources without SQLPrimaryKeys: the key is the index the DBMS
// names after its fixed primary-key name, else after a second name (Access's other spelling,
// Paradox's table name).
void pk_from_fixed_index(ServerRecord* c, const char* table, const char* owner, UdsTable* names) {
  auto dbms = static_cast<DbmsId>(c->dbms);
  if (dbms != DBMS_ACCESS && dbms != DBMS_PARADOX) return;
  if (OdbcReadPkFromIndex(c, table, owner, names, res_string(dbms_pk_index_name_string_id(dbms))) !=
          0 ||
      uds_get_nrows(names) > 0)
    return;
  OdbcReadPkFromIndex(c, table, owner, names, dbms == DBMS_ACCESS ? res_string(2490) : table);
}

}  // namespace

int serverReadPrimaryKey(ServerRecord* c, const char* table, int32_t, const char* owner,
                         UdsTable** out, const char* column) {
  if (out) *out = nullptr;
  if (!c) return 2;
  UdsTable* names = ReCatalogNameList(c);
  int kind = static_cast<int>(c->connectKind);
  int rc = 2;
  if (kind == 12 && !serverIsRepos(c)) {
    uds_delete(names);
    return 2;
  }
  if (serverCatalogUsesOdbc(c, CAT_PRIMARY_KEY)) {
    bool desktop = kind == kKindAccessOdbc || kind == 15;
    if (desktop && !OdbcHasPrimaryKeys(c))
      pk_from_fixed_index(c, table, owner, names);
    else
      rc = OdbcPrimaryKeys(c, table, owner, names);
    if (desktop) rc = 0;
  } else {
    rc = module_reader_absent();
  }
  if (rc == 0 && column)
    rc = uds_col_has_value(names, 0, reinterpret_cast<UdsValue>(column), nullptr, 0) ? 0 : 2;
  if (out)
    *out = names;
  else
    uds_delete(names);
  return rc;
}

int serverReadColumns(ServerRecord* c, const char* table, int32_t, const char* owner,
                      UdsTable** holder, const char* column_pattern) {
  if (holder) *holder = nullptr;
  if (!serverCatalogUsesOdbc(c, CAT_COLUMNS)) return module_reader_absent();
  return OdbcReadColumns(c, table, owner, holder, column_pattern);
}

intptr_t serverImportColumn(ServerRecord* c, UdsRow row, intptr_t imported, const char* table,
                            int32_t, const char* owner, UdsTable* pk_names) {
  if (!serverCatalogUsesOdbc(c, CAT_COLUMNS)) return module_reader_absent();
  return OdbcImportColumn(c, row, imported, pk_names, owner, table);
}

int serverReadIndexList(ServerRecord* c, const char* table, int32_t, const char* owner,
                        UdsTable** out) {
  if (out) *out = nullptr;
  if (!serverCatalogUsesOdbc(c, CAT_INDEX_LIST)) return module_reader_absent();
  UdsTable* list = OdbcReadIndexList(c, table, owner);
  if (!list) return 2;
  if (out)
    *out = list;
  else
    uds_delete(list);
  return 0;
}

intptr_t serverReadIndexInfo(ServerRecord* c, UdsRow index_row, intptr_t imported) {
  if (!serverCatalogUsesOdbc(c, CAT_INDEX_LIST)) return module_reader_absent();
  return OdbcImportIndex(c, index_row, imported);
}

int serverReadIndexColumns(ServerRecord* c, UdsRow index_row, const char* table, int32_t,
                           const char* owner, UdsTable** out) {
  if (out) *out = nullptr;
  if (!serverCatalogUsesOdbc(c, CAT_INDEX_COLUMNS)) return module_reader_absent();
  return OdbcReadIndexColumns(c, index_row, table, owner, out);
}

intptr_t serverGetIndexColumnOrder(ServerRecord* c, UdsRow column_row, intptr_t key_group, UdsRow) {
  if (!serverCatalogUsesOdbc(c, CAT_INDEX_COLUMNS)) return module_reader_absent();
  return OdbcImportIndexColumn(c, column_row, key_group);
}

int serverReadForeignKeys(ServerRecord* c, const char* table, int32_t, const char* owner,
                          UdsTable* fk_list, int reversed) {
  if (!serverCatalogUsesOdbc(c, CAT_FOREIGN_KEYS)) return module_reader_absent();
  return OdbcReadForeignKeys(c, table, owner, fk_list, reversed);
}

int serverReadForeignKeyColumns(ServerRecord* c, UdsRow fk_row, UdsTable* pairs, const char* table,
                                const char* owner, int reversed) {
  if (!serverCatalogUsesOdbc(c, CAT_FOREIGN_KEYS)) return module_reader_absent();
  return OdbcReadForeignKeyColumns(c, fk_row, pairs, table, owner, reversed);
}

int serverReadViewColumns(ServerRecord* c, const char* view, int32_t, UdsTable* names,
                          const char* owner) {
  if (!serverCatalogUsesOdbc(c, CAT_VIEW_COLUMNS)) return module_reader_absent();
  return OdbcReadViewColumns(c, view, names, owner);
}

int serverReadViewText(ServerRecord* c, intptr_t imported_view, const char* view, const char* owner,
                       int32_t) {
  if (!serverCatalogUsesOdbc(c, CAT_VIEW_TEXT) || c->dbms == DBMS_PROGRESS)
    return module_reader_absent();
  OdbcApplyTableRemarks(c, imported_view, view, owner, 1, 1);
  OdbcReadViewText(c, imported_view, view, owner);
  return 0;
}

void serverCatalogPrefetch(ServerRecord* c, UdsTable* table_list) {
  if (!c || !table_list || !serverCatalogUsesOdbc(c, CAT_COLUMNS)) return;
  OdbcCatalogPrefetch(c, table_list, serverGetCatalogConnections());
}

void serverCatalogPrefetchColumns(ServerRecord* c, UdsTable* table_list) {
  if (!c || !table_list || !serverCatalogUsesOdbc(c, CAT_COLUMNS)) return;
  OdbcCatalogPrefetch(c, table_list, 1, true);
}

void serverCatalogDone(ServerRecord* c) {
  if (c) OdbcCatalogForget(c);
}

int serverHasLiveCatalogReader(int32_t dbms) {
  ServerRecord probe{};
  probe.dbms = static_cast<uint32_t>(dbms);
  probe.connectKind = static_cast<uint32_t>(serverKindOfDbms(dbms));
  if (!server_kind_is_odbc(static_cast<int>(probe.connectKind))) return 0;
  return serverCatalogUsesOdbc(&probe, CAT_TABLE_LIST) && serverCatalogUsesOdbc(&probe, CAT_COLUMNS)
             ? 1
             : 0;
}
