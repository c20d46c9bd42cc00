// The database side of the dictionary reader: each table's rows of one stored diagram,
// selected by its id as a bound parameter, into the table's staging table; and the
// bookkeeping a read does on the diagram's row (finding it, taking its lock).
#include "persist/dict/dict_read.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "companions/resources/dict_layouts.h"
#include "connect/server.h"
#include "foundation/memory.h"
#include "kelvo/connect.h"
#include "kelvo/connect_services.h"
#include "kelvo/foundation.h"
#include "persist/dict/dict_import_run.h"
#include "persist/dict/dict_import_staging.h"
#include "persist/dict/dict_save.h"

namespace {

std::array<std::unique_ptr<DictStagingTable>, kDictTableCount> g_holders;
const std::string kEmpty;

// Runs the prepared statement with its bound parameters and reads every result row into
// a new table of `columns` text columns; null when it fails.
UdsTable* fetch_prepared(ServerRecord* c, int columns) {
  if (serverExecute(c) != 0 || serverResults(c, nullptr) != 0) return nullptr;
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  for (int i = 0; i < columns; ++i) uds_add_col(t, UDS_TEXT, nullptr, 0, nullptr, ' ');
  if (serverFetchIntoUds(c, t, nullptr, nullptr, nullptr) != 0) {
    uds_delete(t);
    return nullptr;
  }
  return t;
}

// The table's rows of the diagram; false when the select fails.
bool read_table(ServerRecord* c, int index, int32_t diagram_id, DictStagingTable* out) {
  const DictTableDescriptor& d = kDictTables[index];
  int count = 0;
  DictColumnLayout* layout = serverLoadTableLayout(static_cast<int>(d.database_layout), &count);
  if (!layout) return false;
  std::string query = "SELECT ";
  bool filtered = false;
  for (int i = 0; i < count; ++i) {
    if (i) query += ", ";
    query += layout[i].name;
    if (!std::strcmp(layout[i].name, "DIAG_ID")) filtered = true;
  }
  mem_free(layout);
  query += std::string(" FROM ") + d.name;
  if (filtered) query += " WHERE DIAG_ID = ?";
  serverReleaseEntries(c);
  bool ok = false;
  UdsTable* t = nullptr;
  int32_t id = diagram_id;
  if (serverPrepare(c, query.c_str()) == 0 &&
      (!filtered || serverBindParamLong(c, &id, 1, nullptr) == 0))
    t = fetch_prepared(c, count);
  serverCloseResults(c);
  serverReleaseEntries(c);
  if (t) {
    ok = true;
    out->index = index;
    out->columns = count;
    int rows = kvoUdsGetNumRows(t);
    out->rows.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      UdsRow row = kvoUdsNthRow(t, r);
      if (!row) continue;
      DictStagingRow staged;
      staged.values.resize(static_cast<size_t>(count));
      for (int col = 0; col < count; ++col)
        if (const char* v = reinterpret_cast<const char*>(uds_row_val(col, row)))
          staged.values[static_cast<size_t>(col)] = std::string(v);
      out->rows.push_back(std::move(staged));
    }
    uds_delete(t);
  }
  return ok;
}

}  // namespace

const std::string& DictStagingTable::text(const DictStagingRow& row, int column) const {
  if (column < 0 || static_cast<size_t>(column) >= row.values.size()) return kEmpty;
  const std::optional<std::string>& v = row.values[static_cast<size_t>(column)];
  return v ? *v : kEmpty;
}

bool DictStagingTable::present(const DictStagingRow& row, int column) const {
  return column >= 0 && static_cast<size_t>(column) < row.values.size() &&
         row.values[static_cast<size_t>(column)].has_value();
}

int32_t DictStagingTable::number(const DictStagingRow& row, int column) const {
  return static_cast<int32_t>(std::strtol(text(row, column).c_str(), nullptr, 10));
}

DictStagingTable* DictStaging(int index) {
  if (index < 0 || index >= kDictTableCount) return nullptr;
  return g_holders[static_cast<size_t>(index)].get();
}

int DictTableByNumber(uint32_t number) {
  for (int i = 0; i < kDictTableCount; ++i)
    if (kDictTables[i].number == number) return i;
  return -1;
}

void DictStagingClearHolders(void) { DictStagingFreeAll(); }

void DictStagingFreeAll(void) {
  for (auto& holder : g_holders) holder.reset();
  DictImportStagingFree();
}

void DictStagingHold(std::unique_ptr<DictStagingTable> table) {
  if (!table || table->index < 0 || table->index >= kDictTableCount) return;
  g_holders[static_cast<size_t>(table->index)] = std::move(table);
}

void DictYield(HWND) { KelvoYieldProc(); }

int DictReadTables(ServerRecord* c, std::string* why) {
  res_dict_layouts_registered();
  int32_t diagram_id = static_cast<int32_t>(serverGetDiagId(c));
  for (int i = 0; i < kDictTableCount; ++i) {
    const DictTableDescriptor& d = kDictTables[i];
    if (d.xbase_only) continue;
    DictYield(nullptr);
    if (DictReadAborted()) {
      if (why) *why = "the read was stopped";
      return 2;
    }
    DictShowReading(d.name);
    auto table = std::make_unique<DictStagingTable>();
    if (!read_table(c, i, diagram_id, table.get())) {
      if (d.optional) continue;
      if (why) *why = std::string("the table ") + d.name + " cannot be read";
      return 2;
    }
    DictStagingHold(std::move(table));
  }
  return 0;
}

int32_t DictFindStored(ServerRecord* c, const std::string& name, int32_t version,
                       int32_t* version_found) {
  std::vector<DictStoredDiagram> stored;
  if (!DictListDiagrams(c, &stored)) return -2;
  // The listing runs newest first within a name.
  for (const DictStoredDiagram& d : stored)
    if (d.name == name && (!version || d.version == version)) {
      if (version_found) *version_found = d.version;
      return d.id;
    }
  return -1;
}

bool DictExecForDiagram(ServerRecord* c, const char* statement, const char* text,
                        int32_t diagram_id) {
  serverReleaseEntries(c);
  if (serverPrepare(c, statement) != 0) return false;
  bool ok = (!text || serverDeclareParam(c, UDS_STRING, 255)) && serverDeclareParam(c, UDS_LONG, 4);
  if (ok) {
    serverResetRow(c);
    if (text) serverAddStringValue(c, text, 1);
    serverAddLongValue(c, diagram_id);
    ok = serverFlushRow(c) == 0;
  }
  serverCloseResults(c);
  serverReleaseEntries(c);
  return ok;
}

bool DictTakeLock(ServerRecord* c, int32_t diagram_id, const std::string& user) {
  return DictExecForDiagram(c, "UPDATE KVO_DIAG SET LOCK_USER = ? WHERE DIAG_ID = ?", user.c_str(),
                            diagram_id);
}

bool DictReleaseLock(ServerRecord* c, int32_t diagram_id) {
  return DictExecForDiagram(c, "UPDATE KVO_DIAG SET LOCK_USER = NULL WHERE DIAG_ID = ?", nullptr,
                            diagram_id);
}

bool DictStoreDescription(ServerRecord* c, int32_t diagram_id, const std::string& description) {
  return DictExecForDiagram(c, "UPDATE KVO_DIAG SET DIAG_DESC = ? WHERE DIAG_ID = ?",
                            description.c_str(), diagram_id);
}
