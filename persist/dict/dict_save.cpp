// The database save of the dictionary image: each table's old rows of the diagram go, a
// prepared insert with one bound parameter per layout column takes the new ones, and the
// whole save, with the bookkeeping row, is one transaction.
#include "persist/dict/dict_save.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "companions/resources/dict_layouts.h"
#include "connect/server.h"
#include "foundation/memory.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"

namespace {

// DictDeleteDiagram and DictWriteDiagRow do nothing and report success when this is false.
// DictWriteTable also accepts kinds 1 to 4, so a connection of kind 3 gets table rows but no
// KVO_DIAG row.
bool sql_kind(const ServerRecord* c) {
  int kind = serverGetConnectKind(c);
  return kind >= 9 && kind <= 27;
}

// Decides whether a save writes the tables marked xbase_only. It is asked about the model's target
// DBMS, not about the connection that holds the dictionary.
bool xbase_dbms(int32_t dbms) { return dbms == 177 || dbms == 180 || dbms == 181 || dbms == 182; }

// serverExecStatement reports success as 1, whereas the prepare, flush and commit calls here
// report it as 0; the bool hides that difference from callers.
bool exec(ServerRecord* c, const char* text) {
  return serverExecStatement(c, kvostr_copy(text), 1, nullptr, 0) == 1;
}

// Declares one bound parameter per layout column; the number of columns, or -1.
int declare_layout(ServerRecord* c, const DictColumnLayout* layout, int count) {
  // Parameters are declared in layout order and row writers add their values by position, so a
  // writer must add one value per column in that same order.
  for (int i = 0; i < count; ++i) {
    int type = serverLayoutTypeToUds(layout[i].type);
    if (type < 0) return -1;
    if (!serverDeclareParam(c, static_cast<uint16_t>(type), layout[i].width)) return -1;
  }
  return count;
}

// The entities a stored diagram counts: every real entity, views and generated-or-not alike.
int32_t entity_count(HWND window) {
  // The root is only the head of the list: counting starts at the entity after it, and a window
  // without a root counts 0.
  int32_t n = 0;
  EntityRecord* root = DiagramEntityRoot(window);
  for (EntityRecord* e = root ? root->next : nullptr; e; e = e->next)
    if (EntIsRealEntity(e)) ++n;
  return n;
}

// The row of the diagram being written, for the bookkeeping table's writer.
struct DiagRow {
  // A row writer receives nothing but the connection, so DictWriteDiagRow hands the row's values
  // to write_diag_row through g_diag_row. The context is borrowed, not owned, and must be set
  // before the writer runs.
  int32_t id;
  const DictSaveContext* context;
  int32_t entities;
};
DiagRow g_diag_row{};

int write_diag_row(ServerRecord* c) {
  const DictSaveContext* x = g_diag_row.context;
  serverResetRow(c);
  serverAddLongValue(c, g_diag_row.id);
  serverAddStringValue(c, x->name.c_str(), 1);
  serverAddLongValue(c, x->version);
  serverAddLongValue(c, x->created);
  serverAddLongValue(c, g_diag_row.entities);
  serverAddStringValue(c, "", 1);
  serverAddStringValue(c, x->user.c_str(), 1);
  serverAddStringValue(c, x->description.c_str(), 1);
  return serverFlushRow(c);
}

// The single row written here is also what a save updates to take the dictionary's lock; without
// it that UPDATE would touch no row.
int write_version(ServerRecord* c) {
  serverResetRow(c);
  serverAddStringValue(c, kDictVersion, 1);
  return serverFlushRow(c);
}

// The number the query's single value gives, or fallback.
int32_t select_number(ServerRecord* c, const std::string& query, int32_t fallback) {
  // The fallback covers a failed query, an empty result and a null or empty value. Text that is
  // not a number gives 0 instead, as strtol does. A caller that must tell failure from a true 0
  // passes a negative fallback.
  UdsTable* table = nullptr;
  int columns = 0;
  int32_t value = fallback;
  if (serverQueryToTextTable(c, query.c_str(), &table, &columns) == SERVER_OK && table &&
      kvoUdsGetNumRows(table) > 0 && columns > 0) {
    const char* text = reinterpret_cast<const char*>(uds_row_val(0, kvoUdsNthRow(table, 0)));
    if (text && *text) value = static_cast<int32_t>(std::strtol(text, nullptr, 10));
  }
  if (table) kvoUdsDelete(table);
  return value;
}

// Records the save's time, entity count and description on the diagram's row.
int record_save(ServerRecord* c, const DictSaveContext* x, int32_t entities) {
  // For a replaced diagram this is the only write to its KVO_DIAG row, since DictWriteDiagRow runs
  // just for new ones.
  serverReleaseEntries(c);
  if (serverPrepare(c,
                    "UPDATE KVO_DIAG SET CREATED = ?, ENT_COUNT = ?, DIAG_DESC = ? "
                    "WHERE DIAG_ID = ?") != 0)
    return kDictFailed;
  int rc = kDictFailed;
  // The declarations, and the values added after them, follow the order of the question marks:
  // created, entity count, description, then the id of the WHERE clause.
  if (serverDeclareParam(c, UDS_LONG, 4) && serverDeclareParam(c, UDS_LONG, 4) &&
      serverDeclareParam(c, UDS_STRING, 255) && serverDeclareParam(c, UDS_LONG, 4)) {
    serverResetRow(c);
    serverAddLongValue(c, x->created);
    serverAddLongValue(c, entities);
    serverAddStringValue(c, x->description.c_str(), 1);
    serverAddLongValue(c, x->diagram_id);
    rc = serverFlushRow(c) == 0 ? kDictOk : kDictFailed;
  }
  serverCloseResults(c);
  serverReleaseEntries(c);
  return rc;
}

}  // namespace

// Deletes the diagram's old rows if asked, prepares the insert, declares its parameters and lets
// the writer fill the rows. Each step runs only while rc is 0, but the layout is freed and the
// statement closed whichever step failed. No transaction is begun here; that is left to the
// caller.
int DictWriteTable(ServerRecord* c, const char* name, const char* extension,
                   uint32_t database_layout, uint32_t text_layout, uint32_t number,
                   DictRowWriter writer, int delete_rows) {
  (void)extension;
  (void)number;
  if (!c || !name) return kDictFailed;
  res_dict_layouts_registered();
  int kind = serverGetConnectKind(c);
  bool database = (kind >= 1 && kind <= 4) || sql_kind(c);
  if (!database) return kDictFailed;  // the text media are written by the text-table layer
  (void)text_layout;
  serverReleaseEntries(c);
  int count = 0;
  DictColumnLayout* layout = serverLoadTableLayout(static_cast<int>(database_layout), &count);
  if (!layout) return kDictFailed;
  int rc = 0;
  // The filter uses the connection's current diagram id, so serverSetDiagId must have been called
  // for the right diagram first, or another diagram's rows go. The id is printed as a signed
  // 32-bit number, at most 11 characters after the 16 of the prefix, which fits the buffer.
  if (delete_rows) {
    char filter[48];
    std::snprintf(filter, sizeof filter, "WHERE DIAG_ID = %ld",
                  static_cast<long>(static_cast<int32_t>(serverGetDiagId(c))));
    rc = serverDeleteRows(c, name, filter);
  }
  if (rc == 0) rc = serverPrepareInsert(c, name, count);
  if (rc == 0 && declare_layout(c, layout, count) != count) rc = kDictFailed;
  mem_free(layout);
  if (rc == 0 && writer) {
    // The result can be ignored because the writer makes the same calls whether or not rows are
    // gathered.
    DictBatchBegin(c, name);
    rc = writer(c);
    // After a writer's failure the gathered rows are dropped rather than written, and the writer's
    // own code is kept over the one from ending the batch.
    int end = DictBatchEnd(c, rc == 0);
    if (rc == 0) rc = end;
  }
  serverCloseResults(c);
  serverReleaseEntries(c);
  return rc;
}

int DictSaveTable(ServerRecord* c, int index, int delete_rows) {
  if (index < 0 || index >= kDictTableCount) return 2;
  const DictTableDescriptor& d = kDictTables[index];
  return DictWriteTable(c, d.name, d.extension, d.database_layout, d.text_layout, d.number,
                        d.writer, delete_rows);
}

// RIDD stands outside kDictTables, so the table loop of a save does not reach it; its old rows of
// the diagram are always deleted first.
int DictSaveRidd(ServerRecord* c) {
  const DictTableDescriptor& d = kDictRiddTable;
  return DictWriteTable(c, d.name, d.extension, d.database_layout, d.text_layout, d.number,
                        d.writer, 1);
}

// Stops at the first table that fails and neither begins nor commits a transaction, so undoing the
// earlier deletes is up to the caller.
int DictDeleteDiagram(ServerRecord* c, int32_t diagram_id) {
  if (!c || !sql_kind(c)) return 0;
  // The diagram id travels as a bound parameter, like every value of the bookkeeping.
  auto remove = [&](const char* table) {
    // SQL cannot bind a table name as a parameter, so only the id is bound and the name is joined
    // into the text.
    std::string statement = std::string("DELETE FROM ") + table + " WHERE DIAG_ID = ?";
    return DictExecForDiagram(c, statement.c_str(), nullptr, diagram_id) ? 0 : 2;
  };
  if (int rc = remove("KVO_DIAG")) return rc;
  for (int i = 0; i < kDictTableCount; ++i)
    if (!kDictTables[i].xbase_only)
      if (int rc = remove(kDictTables[i].name)) return rc;
  return 0;
}

int DictVerWriter(ServerRecord* c) { return write_version(c); }

int DictWriteDiagRow(ServerRecord* c, DictSaveContext* x, HWND window) {
  if (!sql_kind(c)) return 0;
  // The current time when no stored diagram has it, else the next free number. The save
  // holds the dictionary's lock (see DictSaveToDatabase), so no other save takes the same
  // number before this one commits; the key on DIAG_ID refuses it all the same.
  int32_t id = static_cast<int32_t>(std::time(nullptr));
  g_diag_row = DiagRow{0, x, entity_count(window)};
  // If 1700000000 and 1700000001 are both stored, the third probe finds 1700000002 free. A failed
  // query gives -1 and ends the search, so it is not mistaken for a free number.
  for (int probes = 0; probes < 1000000; ++probes) {
    std::string query = "SELECT COUNT(*) FROM KVO_DIAG WHERE DIAG_ID = " + std::to_string(id);
    int32_t found = select_number(c, query, -1);
    if (found < 0) return kDictFailed;
    if (found == 0) break;
    ++id;
  }
  g_diag_row.id = id;
  // Nothing is deleted first, as the id was just found unused. The connection takes the id only
  // once the row is written; the tables that follow delete and insert under it.
  if (DictWriteTable(c, "KVO_DIAG", nullptr, kDictDiagLayout, 0, 0, write_diag_row, 0) != 0) {
    x->diagram_id = -1;
    return kDictFailed;
  }
  x->diagram_id = id;
  serverSetDiagId(c, static_cast<uint32_t>(id));
  return 0;
}

// False means the query failed; an empty dictionary gives true and an empty list. Within a name
// the highest version comes first.
bool DictListDiagrams(ServerRecord* c, std::vector<DictStoredDiagram>* out) {
  out->clear();
  UdsTable* table = nullptr;
  int columns = 0;
  const char* query =
      "SELECT DIAG_NAME, DIAG_VER, DIAG_ID, ENT_COUNT, LOCK_USER, CREATED, DIAG_DESC, USER_NAME "
      "FROM KVO_DIAG ORDER BY DIAG_NAME, DIAG_VER DESC, DIAG_ID DESC";
  if (serverQueryToTextTable(c, query, &table, &columns) != SERVER_OK || !table) {
    if (table) kvoUdsDelete(table);
    return false;
  }
  auto text = [&](UdsRow row, int col) -> std::string {
    // Cells arrive as text. A missing column or a null becomes an empty string, which the number
    // helper then reads as 0.
    const char* t = col < columns ? reinterpret_cast<const char*>(uds_row_val(col, row)) : nullptr;
    return t ? t : "";
  };
  auto number = [&](UdsRow row, int col) {
    return static_cast<int32_t>(std::strtol(text(row, col).c_str(), nullptr, 10));
  };
  int rows = kvoUdsGetNumRows(table);
  for (int i = 0; i < rows; ++i) {
    UdsRow row = kvoUdsNthRow(table, i);
    DictStoredDiagram d;
    d.name = text(row, 0);
    d.version = number(row, 1);
    d.id = number(row, 2);
    d.entities = number(row, 3);
    d.lock = text(row, 4);
    d.created = number(row, 5);
    d.description = text(row, 6);
    d.saved_by = text(row, 7);
    out->push_back(std::move(d));
  }
  kvoUdsDelete(table);
  return true;
}

// Settles the version before anything is written, then writes the diagram row, the tables and the
// bookkeeping in one transaction. Once that has begun, failures set rc instead of returning, so
// that the rollback and the clearing of the shared state at the end are reached.
int DictSaveToDatabase(ServerRecord* c, HWND window, DictSaveContext* x) {
  if (!c || !window) return kDictFailed;
  DictSaveState& state = DictCurrentSave();
  // The row writers get only the connection and find the window, the DBMS and the text ids through
  // this shared state.
  state.window = window;
  state.dbms = KelvoGetDBMS(window);
  serverSetTargetDBMS(c, static_cast<uint32_t>(state.dbms));
  std::vector<DictStoredDiagram> stored;
  if (!DictListDiagrams(c, &stored)) {
    x->message = "the dictionary cannot be read (is it created? kelvo dict create)";
    return kDictFailed;
  }
  int32_t latest = 0;
  const DictStoredDiagram* same = nullptr;
  for (const DictStoredDiagram& d : stored)
    if (d.name == x->name) {
      latest = std::max(latest, d.version);
      // The pointer leads into the stored vector, which must stay unchanged until its id is read
      // below.
      if (x->version && d.version == x->version && !same) same = &d;
    }
  // Version 0 means unspecified. With versions 1 and 3 stored, a new save becomes 4, while a
  // replace takes 3 and finds its row in the loop below. With none stored, a replace stays at 0
  // and is refused.
  if (!x->version) x->version = x->replace ? latest : latest + 1;
  if (x->replace && !same)
    for (const DictStoredDiagram& d : stored)
      if (d.name == x->name && d.version == x->version) same = &d;
  if (x->replace && !same) {
    x->message = "no stored version " + std::to_string(x->version) + " of " + x->name;
    return kDictFailed;
  }
  if (!x->replace && same) {
    x->message = "version " + std::to_string(x->version) + " of " + x->name +
                 " is stored already (--replace writes over it)";
    return kDictFailed;
  }
  if (!x->created) x->created = static_cast<int32_t>(std::time(nullptr));
  // The whole save is one transaction: where none can be begun, nothing is written.
  if (serverBeginTransaction(c) != 0) {
    x->message = "no transaction can be begun on the connection";
    return kDictFailed;
  }
  // The save's first statement takes the dictionary's lock: it writes the version row over
  // itself, which holds every other save at that statement until this one ends.
  int rc = 0;
  if (!exec(c, "UPDATE DICT_VER SET DICT_VER = DICT_VER")) {
    x->message = "the dictionary cannot be locked for the save";
    rc = kDictFailed;
  } else if (x->replace) {
    // A replace keeps the stored id, so each table's delete removes the old version's rows just
    // before the new ones go in.
    x->diagram_id = same->id;
    serverSetDiagId(c, static_cast<uint32_t>(same->id));
  } else if (DictWriteDiagRow(c, x, window) != 0) {
    x->message = "the diagram row cannot be written";
    rc = kDictFailed;
  }
  // Rows refer to long texts by id, so the texts are gathered before the first table is written.
  DictCollectTexts(&state);
  DictResetRowCount();
  for (int i = 0; rc == 0 && i < kDictTableCount; ++i) {
    if (kDictTables[i].xbase_only && !xbase_dbms(state.dbms)) continue;
    // Cancelling is checked between tables only: a table under way is finished first, then
    // everything is rolled back.
    if (x->cancel && *x->cancel) {
      rc = kDictCancelled;
      break;
    }
    if (DictSaveTable(c, i, 1) != 0) {
      x->message = std::string("the table ") + kDictTables[i].name + " cannot be written";
      rc = kDictFailed;
    }
  }
  if (rc == 0 && x->ridd && DictSaveRidd(c) != 0) {
    x->message = "the table RIDD cannot be written";
    rc = kDictFailed;
  }
  x->rows = DictRowsWritten();
  bool recorded = true;
  // The outcome is kept apart from rc, so a failure here changes only the message and not the
  // returned code.
  if (rc == 0) recorded = record_save(c, x, entity_count(window)) == kDictOk;
  if (rc == 0 && serverCommit(c) != 0) {
    x->message = "the save cannot be committed";
    rc = kDictFailed;
  }
  if (rc != 0) {
    serverRollback(c);
    // A new diagram's row goes with the rollback, so its id is no longer valid; a replaced diagram
    // still exists under its id.
    x->diagram_id = x->replace ? x->diagram_id : -1;
  } else if (!recorded) {
    x->message =
        "the rows are saved, but the diagram's time, entity count and description "
        "could not be recorded";
  }
  state.texts.clear();
  state.window = nullptr;
  return rc;
}

bool DictCreateTables(ServerRecord* c, std::string* message) {
  res_dict_layouts_registered();
  struct Made {
    const char* name;
    uint32_t layout;
  };
  std::vector<Made> tables;
  // Unlike a save, this takes the xbase_only tables too, whatever the DBMS.
  for (int i = 0; i < kDictTableCount; ++i)
    tables.push_back({kDictTables[i].name, kDictTables[i].database_layout});
  tables.push_back({kDictRiddTable.name, kDictRiddTable.database_layout});
  tables.push_back({"KVO_DIAG", kDictDiagLayout});
  tables.push_back({"DICT_VER", kDictVersionLayout});
  for (const Made& t : tables) {
    int count = 0;
    DictColumnLayout* layout = serverLoadTableLayout(static_cast<int>(t.layout), &count);
    if (!layout) {
      *message = std::string("no column layout for ") + t.name;
      return false;
    }
    std::string sql = std::string("CREATE TABLE ") + t.name + " (";
    for (int i = 0; i < count; ++i) {
      if (i) sql += ", ";
      sql += layout[i].name;
      // Type 0 becomes INTEGER, type 1 with width 32 becomes VARCHAR(32), and other types become
      // TEXT, where the width is not used.
      if (layout[i].type == 0)
        sql += " INTEGER";
      else if (layout[i].type == 1)
        sql += " VARCHAR(" + std::to_string(layout[i].width) + ")";
      else
        sql += " TEXT";
      // This key is what refuses a second diagram row with the same id; it relies on the id being
      // the layout's first column.
      if (!std::strcmp(t.name, "KVO_DIAG") && i == 0) sql += " NOT NULL PRIMARY KEY";
    }
    sql += ")";
    mem_free(layout);
    if (!exec(c, sql.c_str())) {
      *message = std::string("the table ") + t.name + " cannot be created";
      return false;
    }
  }
  // The version row belongs to no diagram, so the connection's diagram id is set to 0 before it is
  // written.
  serverSetDiagId(c, 0);
  if (DictWriteTable(c, "DICT_VER", nullptr, kDictVersionLayout, 0, 0, DictVerWriter, 0) != 0) {
    *message = "the dictionary version cannot be written";
    return false;
  }
  return true;
}
