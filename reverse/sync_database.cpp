// Database synchronisation: the run of menu command 49885 over the diagram's selected
// tables, their columns and (as the preferences ask) stored procedures, its summary, and
// the operations of the Table, Column and Stored Proc synch types: what they take into the
// model (stored names, imports of the database's tables, columns and procedures) and what
// they carry into the database (renames, new columns, new tables and procedures). Nothing
// is ever dropped: a table or column only in the database stays with its rows.
#include <strings.h>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "connect/catalog/catalog_dispatch.h"
#include "foundation/memory.h"
#include "foundation/objref_list.h"
#include "kelvo/connect.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/model.h"
#include "kelvo/procedures.h"
#include "kelvo/reverse.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_msgbox.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "render/geometry.h"
#include "reverse/import_builder.h"
#include "reverse/import_status.h"
#include "reverse/import_table.h"
#include "reverse/sync.h"
#include "reverse/sync_clients.h"
#include "reverse/sync_engine.h"
#include "reverse/sync_parser.h"
#include "reverse/sync_statements.h"
#include "reverse/sync_text.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "targets/case_exceptions.h"

namespace {

// Compares a diagram with a database and carries the chosen differences either way.
// SyncDatabaseRun opens the connection, prepares the context and gives SyncDatabaseStatusOp to the
// status window; that sets one synch type after another and runs its compare slot. Fill slots
// build the model and target lists, apply slots act on a pair at once or queue it as an action row
// or export handle, and the exec slots work off action rows. The slots share the SyncContext, so
// current_row, current_object or current_table must be set before a slot that reads it. Result 2
// ends the run.
enum : int { kTitleResource = 215 };

// The cell's number is itself the pointer. Nothing is copied, so the text must not be freed here
// or used once the row has given it up.
const char* text_at(UdsRow row, int col) {
  return row ? reinterpret_cast<const char*>(uds_row_val(col, row)) : nullptr;
}
// A null name equals nothing, not even another null, so two missing names do not pass for the same
// object.
bool equal_nocase(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }
// Empty text becomes null, which leaves one stored form for "no name" wherever this file writes
// one.
hstring copy_or_null(const char* text) { return text && *text ? kvostr_dup(text) : nullptr; }

void set_text(hstring* slot, const char* text) {
  // The copy is made before the old string is freed, so text may point into the very string that
  // the slot holds.
  hstring old = *slot;
  *slot = copy_or_null(text);
  mem_free(old);
}

// The counts of the last run, readable after its context is gone.
SyncCounts g_last[3];

}  // namespace

// ---- Stored names for the host ----

void kvoEntSetStoredName(EntityRecord* entity, const char* name, const char* owner) {
  if (!entity) return;
  set_text(&entity->db_name, name);
  set_text(&entity->owner, owner);
}
void kvoEntSetTableName(EntityRecord* entity, const char* name) {
  if (entity) TableSetName(entity, name);
}
const char* kvoEntGetStoredName(const EntityRecord* entity) {
  return entity ? entity->db_name : nullptr;
}
const char* kvoEntGetStoredOwner(const EntityRecord* entity) {
  return entity ? entity->owner : nullptr;
}
void kvoAttSetLastDBColName(AttributeRecord* attribute, const char* name) {
  // The attribute is handed a fresh copy rather than the caller's pointer, and null when the name
  // is empty.
  if (attribute) AttSetLastDBColName(attribute, copy_or_null(name));
}
const char* kvoAttGetLastDBColName(const AttributeRecord* attribute) {
  return attribute ? AttGetLastDBColName(attribute) : nullptr;
}

int32_t SyncLastRunCount(int block, int counter) {
  // Block 0 is tables, 1 columns and 2 procedures, the order in which SyncDatabaseRun fills
  // g_last. An index out of range reads as 0, and so does everything before the first run.
  if (block < 0 || block > 2 || counter < 0 || counter > 3) return 0;
  return g_last[block].count[counter];
}

// ---- Table operations ----

namespace {

const char* connection_user(const SyncContext* c) { return serverGetUser(c->connection); }

bool pb_catalogue(const SyncContext*) {
  // Both conditions count: the diagram's client must be number 1, and the preference bit must be
  // clear. With the bit set, the client's catalogue is left alone on renames.
  return KelvoGetClient(kvo_current_window()) == 1 &&
         !(SyncPrefs(kvo_current_window()) & SYNC_PREF_KEEP_PB_NAMES);
}

// The client tools' catalogue follows a table whose catalogue id changed under the same
// name (SQL Server and SYBASE only); then the entity takes the id when matching by id.
void table_catalogue_update(SyncContext* c, EntityRecord* entity, UdsRow target) {
  // In a target row, column 0 holds the name, column 1 the catalogue id and column 2 the owner.
  auto id = static_cast<int32_t>(uds_row_val(1, target));
  const char* name = text_at(target, 0);
  if ((c->dbms == 172 || c->dbms == 173) && id != entity->catalogue_id && pb_catalogue(c)) {
    hstring model_name = TableGetNameForDBMS(entity, static_cast<int>(c->dbms));
    if (equal_nocase(name, model_name)) {
      auto dbms = static_cast<int32_t>(c->dbms);
      // The second call, which differs only in its flag of 1, is made only if the first succeeds.
      // Both pass the same name twice, since just the id moves, from the entity's old one to the
      // database's.
      if (PbCatRenameTable(name, name, id, entity->catalogue_id, c->connection, dbms, 0,
                           text_at(target, 2)))
        PbCatRenameTable(name, name, id, entity->catalogue_id, c->connection, dbms, 1,
                         text_at(target, 2));
    }
    mem_free(model_name);
  }
  // The new id is stored last because the catalogue calls above still need the old one. Without
  // matching by id the entity keeps what it had.
  if (c->type == SYNC_TYPE_TABLE && c->match_by_id) entity->catalogue_id = id;
}

EntityRecord* model_entity(UdsRow model_row) {
  // The object is the entity pointer that table_add_model_row stored as an integer. The cast is
  // right only for rows of a table compare; column rows carry attributes and procedure rows carry
  // text.
  return model_row ? reinterpret_cast<EntityRecord*>(ObjRefGetObject(model_row)) : nullptr;
}

int32_t table_fill_model(SyncContext* c) {
  HWND window = kvo_current_window();
  // Views and entities outside the current display are passed over. For the others the add-row
  // slot finds its entity in current_object, which is why that field is set before the slot runs
  // and cleared after the loop.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e) || e->kind == ENT_VIEW || !e->display_membership) continue;
    c->current_object = e;
    SyncRunOp(c, SYNC_OP_ADD_MODEL_ROW);
    // Stopping here keeps the rows listed so far, and the result is still 1.
    if (import_allow_abort(nullptr)) break;
  }
  c->current_object = nullptr;
  return 1;
}

int32_t table_add_model_row(SyncContext* c) {
  EntityRecord* e = c->current_object;
  if (!e) return 0;
  const char* owner = e->owner && *e->owner ? e->owner : nullptr;
  // A table without owner is the connection's user's, unless the owners to read are named:
  // then it may be any of theirs (a PostgreSQL table's owner is its schema, which the
  // user's name need not be).
  bool named_owners = (SyncPrefs(kvo_current_window()) & SYNC_PREF_FILTER_2) != 0;
  if (!owner && !named_owners && serverSupportsOwners(c->connection)) owner = connection_user(c);
  // Either branch yields a string this function may give away: the logical name is duplicated, the
  // DBMS name comes as a new one.
  hstring name = c->logical_names ? kvostr_dup_opt(EntGetName(e))
                                  : TableGetNameForDBMS(e, static_cast<int>(c->dbms));
  // The name must not be null from here on, as the display text below is built by appending it.
  if (!name) name = kvostr_dup("");
  hstring display = nullptr;
  // Only a foreign owner is shown. With user SCOTT, table ORDERS of owner SALES gets the display
  // text SALES.ORDERS; the same table of owner scott gets none, because the comparison ignores
  // case.
  if (owner && !equal_nocase(owner, connection_user(c)))
    display = kvostr_dup((std::string(owner) + "." + name).c_str());
  // Name and display are passed on for good and not freed here, while the owner and db_name still
  // belong to the entity or the connection. The entity pointer travels as the row's object, for
  // model_entity to read back.
  SyncModelListAdd(c->model_list, name, e->catalogue_id, owner, e->db_name,
                   reinterpret_cast<intptr_t>(e), display);
  return 1;
}

int32_t table_fill_target(SyncContext* c) {
  uint32_t prefs = SyncPrefs(kvo_current_window());
  serverReadTableList(c->connection, c->match_by_id, (prefs & SYNC_PREF_FILTER_1) ? 1 : 0,
                      (prefs & SYNC_PREF_FILTER_2) ? 1 : 0, c->target_list);
  // The column compares that follow answer from one read-ahead of the catalogue's tables:
  // the placeholder, a row without owner, would widen it to every owner, so it stands
  // aside meanwhile.
  std::vector<std::pair<UdsRow, UdsValue>> aside;
  for (int i = 0; i < uds_get_nslots(c->target_list); ++i) {
    UdsRow row = uds_row_by_index(c->target_list, i);
    if (!SyncIsPlaceholderTargetRow(row)) continue;
    // The name value is kept beside its row, because the next line overwrites the only other place
    // that holds it.
    aside.emplace_back(row, uds_row_val(0, row));
    udsrow_set_val(row, 0, 0);
  }
  serverCatalogPrefetchColumns(c->connection, c->target_list);
  // The names return right after the read-ahead, since the matching that follows works on these
  // same rows.
  for (auto& [row, name] : aside) udsrow_set_val(row, 0, name);
  return 1;
}

enum : uint16_t { kChangedBySync = 0x20 };

// Status 1: the model's table takes the database's name and owner; a table only in the
// database is imported by the action pass.
int32_t table_apply_import(SyncContext* c) {
  UdsRow pair = c->current_row;
  UdsRow target = SyncPairGetDbRow(pair);
  if (!target || !text_at(target, 0)) return 0;
  // With a model row the pair is a rename inside the model and is done at once; without one there
  // is no entity yet, so the work is queued.
  if (EntityRecord* e = model_entity(SyncPairGetModelRow(pair))) {
    // This must run before TableSetName. It changes the client's catalogue only if model and
    // database names already agree, and after the renaming they would agree for a table that had a
    // different name until now.
    table_catalogue_update(c, e, target);
    TableSetName(e, text_at(target, 0));
    set_text(&e->db_name, text_at(target, 0));
    set_text(&e->owner, text_at(target, 2));
    e->change |= kChangedBySync;
    ++c->tables.count[0];
  } else {
    // The 4 is the action code that table_exec_import serves. A queued import raises no counter
    // here.
    SyncActionAddFromDbRow(c, target, 4, c->match_by_id, 1);
  }
  // Set for the queued case too, so that the diagram is refreshed once the run gets that far.
  c->model_changed = 1;
  return 1;
}

// Status 2: the database's table takes the model's name; a table only in the model joins
// the export list, which schema generation creates after the action pass.
int32_t table_apply_export(SyncContext* c) {
  UdsRow pair = c->current_row;
  EntityRecord* e = model_entity(SyncPairGetModelRow(pair));
  if (!e) return 0;
  UdsRow target = SyncPairGetDbRow(pair);
  if (!target) {
    // The export list holds the entity itself, not a copy or a name, so the entity must stay alive
    // until the list has been worked off.
    HandleListAddHandle(&c->export_list, reinterpret_cast<intptr_t>(e));
    return 1;
  }
  hstring model_name = TableGetNameForDBMS(e, static_cast<int>(c->dbms));
  const char* target_name = text_at(target, 0);
  const char* target_owner = text_at(target, 2);
  // Renamed says what happened in the database, done whether the client's catalogue followed as
  // well. If the table is renamed but the catalogue call fails, db_name still takes the new name
  // while the counter stays as it was.
  bool renamed = model_name && target_name &&
                 serverRenameTable(c->connection, target_name, model_name, target_owner) != 0;
  bool done = renamed;
  if (renamed && pb_catalogue(c)) {
    auto id = static_cast<int32_t>(uds_row_val(1, target));
    auto dbms = static_cast<int32_t>(c->dbms);
    done =
        PbCatRenameTable(model_name, target_name, id, id, c->connection, dbms, 0, target_owner) &&
        PbCatRenameTable(model_name, target_name, id, id, c->connection, dbms, 1, target_owner);
  }
  // The stored name is the one the table bears in the database now: the model's after a rename,
  // the old one if the server refused. Storing the model's name regardless would make the next
  // compare look for a table that does not exist.
  set_text(&e->db_name, renamed ? model_name : target_name);
  if (c->match_by_id) e->catalogue_id = static_cast<int32_t>(uds_row_val(1, target));
  set_text(&e->owner, target_owner);
  if (done) ++c->tables.count[0];
  mem_free(model_name);
  return 1;
}

// Action code 4: the database's table imported into the model.
int32_t table_exec_import(SyncContext* c) {
  // In an exec slot current_row is an action row, not a pair, and must be read with the SyncAction
  // functions.
  UdsRow action = c->current_row;
  const char* name = SyncActionGetName(action);
  if (!name) return 0;
  // Whatever non-zero value the import gives is reduced to 1, so its result cannot be taken for
  // the 2 that means cancel.
  return ReImportTable(name, SyncActionGetId(action), SyncActionGetOwner(action), c->connection,
                       static_cast<int32_t>(c->dbms), 0, 1) != 0
             ? 1
             : 0;
}

int32_t table_apply_link(SyncContext* c) {
  UdsRow pair = c->current_row;
  EntityRecord* e = model_entity(SyncPairGetModelRow(pair));
  UdsRow target = SyncPairGetDbRow(pair);
  if (!e || !target) return 0;
  // Linking ties the two tables together without renaming either: only the stored name, owner and
  // perhaps the id change. The entity therefore gets no change flag and the model is not marked
  // for a refresh.
  table_catalogue_update(c, e, target);
  set_text(&e->db_name, text_at(target, 0));
  set_text(&e->owner, text_at(target, 2));
  ++c->tables.count[0];
  return 1;
}

int32_t table_unlink(SyncContext* c) {
  // Here current_row is a model row itself, not a pair as in the apply functions, so it goes to
  // model_entity directly.
  EntityRecord* e = model_entity(c->current_row);
  if (!e) return 0;
  set_text(&e->db_name, nullptr);
  if (c->match_by_id) e->catalogue_id = 0;
  set_text(&e->owner, nullptr);
  // An unlink counts twice, in its own counter 3 and in the total at 0. One link and one unlink
  // together leave 2, 0, 0, 1.
  ++c->tables.count[3];
  ++c->tables.count[0];
  return 1;
}

int32_t table_rename_gate(SyncContext* c) {
  // A 0 closes the rename for the listed DBMS codes. The column gate has its own list: 191 appears
  // only here and 174 only there, so a change to one list does not carry over to the other.
  switch (c->dbms) {
    case 187:
    case 180:
    case 181:
    case 182:
    case 186:
    case 189:
    case 175:
    case 191:
      return 0;
    default:
      return 1;
  }
}

// ---- Column operations ----

AttributeRecord* model_attribute(UdsRow model_row) {
  return model_row ? reinterpret_cast<AttributeRecord*>(ObjRefGetObject(model_row)) : nullptr;
}

int32_t column_fill_model(SyncContext* c) {
  EntityRecord* table = c->current_table;
  if (!table) return 0;
  std::unordered_set<std::string> listed;  // each column name once
  // Counts listed columns only. If the second of three attributes repeats the first one's name,
  // the positions given are 1 and 2, without a gap.
  long position = 0;
  // The walk starts behind the first record of atts, and a table without the list gives an empty
  // model side.
  for (AttributeRecord* a = table->atts ? table->atts->next : nullptr; a; a = a->next) {
    if (!AttIsOfLevel(a, table, true)) continue;
    hstring name = nullptr;
    if (c->logical_names) {
      // AttGetName reports whether its result belongs to the caller. A borrowed name is
      // duplicated, so that below this point name is owned in either case and can be freed or
      // handed over.
      int must_free = 0;
      hstring own = AttGetName(a, &must_free);
      name = must_free ? own : kvostr_dup_opt(own);
    } else {
      name = kvoAttGetFieldName(a, static_cast<int>(c->dbms), table);
    }
    if (!name) continue;
    std::string key = name;
    // Names are compared without case: CustId and CUSTID give the same key, and the first in the
    // list wins. The cast to unsigned char is needed because tolower is undefined for negative
    // values, which plain char can hold for accented letters.
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (!listed.insert(key).second) {
      // A repeated name does not reach the list, so it has to be freed here.
      mem_free(name);
      continue;
    }
    SyncModelListAdd(c->model_list, name, ++position, nullptr, AttGetLastDBColName(a),
                     reinterpret_cast<intptr_t>(a), nullptr);
  }
  return 1;
}

int32_t column_fill_target(SyncContext* c) {
  EntityRecord* table = c->current_table;
  if (!table) return 0;
  // The database is asked by stored name and owner, not by the model's name. The table must
  // therefore have been linked or imported first; table_columns lets no table without db_name
  // through.
  serverReadViewColumns(c->connection, table->db_name, table->catalogue_id, c->target_list,
                        table->owner);
  return 1;
}

// The client tools' catalogue follows a column whose id changed under the same name (SQL
// Server and SYBASE only); then the attribute takes the id.
void column_catalogue_update(SyncContext* c, UdsRow model_row, AttributeRecord* a, UdsRow target) {
  auto id = static_cast<int32_t>(uds_row_val(1, target));
  EntityRecord* table = c->current_table;
  const char* name = text_at(target, 0);
  // The old id is read from the attribute both in this test and in the call, so AttSetColId has to
  // come after them.
  if ((c->dbms == 172 || c->dbms == 173) && table && id != AttGetColId(a) && pb_catalogue(c) &&
      equal_nocase(name, ObjRefGetName(model_row)))
    PbCatRenameColumn(name, name, id, AttGetColId(a), table->db_name, table->catalogue_id,
                      c->connection, static_cast<int32_t>(c->dbms), table->owner);
  // Unlike the table version, this does not look at match_by_id itself; the callers test it before
  // they call.
  if (c->type == SYNC_TYPE_COLUMN) AttSetColId(a, id);
}

// Status 1: the model's column takes the database's name; a column only in the database
// is imported by the action pass into the current table.
int32_t column_apply_import(SyncContext* c) {
  UdsRow pair = c->current_row;
  UdsRow target = SyncPairGetDbRow(pair);
  EntityRecord* table = c->current_table;
  // A pair without a database row has nothing to import, and a column needs a table to go into.
  if (!target || !text_at(target, 0) || !table) return 0;
  if (AttributeRecord* a = model_attribute(SyncPairGetModelRow(pair))) {
    if (c->match_by_id) column_catalogue_update(c, SyncPairGetModelRow(pair), a, target);
    AttSetLastDBColName(a, copy_or_null(text_at(target, 0)));
    AttGetOrCreateLocalColDom(a, table);
    AttSetColumnNameGroup(a, text_at(target, 0), table);
    table->change |= kChangedBySync;
    ++c->columns.count[0];
  } else {
    // The action code comes from the current type instead of being fixed, as it is for tables and
    // procedures.
    UdsRow action = SyncActionAddFromDbRow(c, target, static_cast<int32_t>(c->action_code), 0, 0);
    // The action runs later, when current_table may be another one, so the row carries its own
    // table. column_exec_import reads it from there and does nothing without it.
    SyncActionSetTable(action, c->action_table);
  }
  c->model_changed = 1;
  return 1;
}

// Status 2: the database's column takes the model's name; a column only in the model is
// added to the database's table at once.
int32_t column_apply_export(SyncContext* c) {
  UdsRow pair = c->current_row;
  UdsRow model_row = SyncPairGetModelRow(pair);
  AttributeRecord* a = model_attribute(model_row);
  EntityRecord* table = c->current_table;
  if (!a || !table) return 0;
  UdsRow target = SyncPairGetDbRow(pair);
  const char* model_name = ObjRefGetName(model_row);
  if (target) {
    // The stored name is preferred because that is what the database knows. The model's name
    // serves only if there is none, and both branches give a string that is freed below.
    hstring table_name = table->db_name && *table->db_name
                             ? kvostr_dup(table->db_name)
                             : TableGetNameForDBMS(table, static_cast<int>(c->dbms));
    const char* target_name = text_at(target, 0);
    // A missing name on any side leaves done false, and the server is then not called.
    bool done =
        table_name && target_name && model_name &&
        serverRenameColumn(c->connection, table_name, table->owner, target_name, model_name) != 0;
    if (done && pb_catalogue(c)) {
      auto id = static_cast<int32_t>(uds_row_val(1, target));
      PbCatRenameColumn(model_name, target_name, id, id, table_name, table->catalogue_id,
                        c->connection, static_cast<int32_t>(c->dbms), table->owner);
    }
    mem_free(table_name);
    // As with tables, the attribute records the name in force in the database, which is the old
    // one if the rename did not go through.
    AttSetLastDBColName(a, copy_or_null(done ? model_name : target_name));
    if (c->match_by_id) AttSetColId(a, static_cast<int32_t>(uds_row_val(1, target)));
    ++c->columns.count[0];
    return 1;
  }
  // A new column is not queued as a new table is. If the server refuses it, the function leaves
  // before touching the attribute, which so stays unlinked and shows up again in the next compare.
  if (!serverAddColumn(c->connection, a, a, table, static_cast<int32_t>(c->dbms))) return 0;
  AttSetLastDBColName(a, copy_or_null(model_name));
  AttSetColId(a, static_cast<int32_t>(ObjRefGetKind(model_row)));
  // Counter 2 takes columns added to the database and counter 0 the total, so one added column
  // gives 1, 0, 1, 0.
  ++c->columns.count[2];
  ++c->columns.count[0];
  return 1;
}

// Action code 5: one column of the database's table imported into the current table.
int32_t column_exec_import(SyncContext* c) {
  UdsRow action = c->current_row;
  const char* name = SyncActionGetName(action);
  EntityRecord* table = SyncActionGetTable(action);
  // Without a stored name there is no database table to read the column from.
  if (!name || !table || !(table->db_name && *table->db_name)) return 0;
  table->change |= kChangedBySync;
  std::string progress = sync_format(res_string(2378), {res_string(2374), table->db_name, name});
  // The call shows the progress line and asks about an abort in one step. An abort returns 1 like
  // a finished import, before anything is read.
  if (import_allow_abort(progress.c_str())) return 1;
  UdsTable* rows = nullptr;
  // The name as last argument narrows the reading to this one column. The call creates the table
  // of rows, which is deleted below even if it came back empty.
  serverReadColumns(c->connection, table->db_name, table->catalogue_id, table->owner, &rows, name);
  if (rows && uds_get_nrows(rows) > 0) {
    intptr_t imported = sql_import_find_or_add_table(
        table->db_name, table->owner, table->catalogue_id, static_cast<int32_t>(c->dbms), nullptr);
    // The import works on a current table, so the table is found or added and made current before
    // the column goes in.
    sql_import_set_current_table(imported);
    // Slots can be empty, so the loop looks for the first filled one, imports it and stops.
    // Further rows would be the same column again.
    for (int i = 0; i < uds_get_nslots(rows); ++i)
      if (UdsRow row = uds_row_by_index(rows, i)) {
        serverImportColumn(c->connection, row, imported, table->db_name, table->catalogue_id,
                           table->owner, nullptr);
        break;
      }
    sql_import_reset_counter();
  }
  if (rows) uds_delete(rows);
  return 1;
}

int32_t column_apply_link(SyncContext* c) {
  UdsRow pair = c->current_row;
  AttributeRecord* a = model_attribute(SyncPairGetModelRow(pair));
  UdsRow target = SyncPairGetDbRow(pair);
  if (!a || !target) return 0;
  if (c->match_by_id) column_catalogue_update(c, SyncPairGetModelRow(pair), a, target);
  // Only the stored name changes. The column keeps its own name in the model even where the two
  // differ.
  AttSetLastDBColName(a, copy_or_null(text_at(target, 0)));
  ++c->columns.count[0];
  return 1;
}

int32_t column_unlink(SyncContext* c) {
  AttributeRecord* a = model_attribute(c->current_row);
  if (!a) return 0;
  AttSetLastDBColName(a, nullptr);
  // The id is cleared only when ids take part in matching; otherwise it stays, as unlinking then
  // rests on the name alone.
  if (c->match_by_id) AttSetColId(a, 0);
  ++c->columns.count[3];
  ++c->columns.count[0];
  return 1;
}

int32_t column_rename_gate(SyncContext* c) {
  switch (c->dbms) {
    case 187:
    case 180:
    case 181:
    case 182:
    case 174:
    case 186:
    case 189:
    case 175:
      return 0;
    default:
      return 1;
  }
}

// ---- Stored-procedure operations ----

int32_t proc_add_model_row(SyncContext* c) {
  auto attachment = c->current_row;
  // Column 0 of an attachment row holds the pointer to its template row. The text is expanded for
  // current_table, so that must be set together with current_row; null stands for the schema.
  auto tmpl = attachment ? reinterpret_cast<UdsRow>(uds_row_val(0, attachment)) : nullptr;
  if (!tmpl) return 0;
  hstring text = sptmplGetTemplateExpansion(nullptr, tmpl, c->current_table, 0);
  // The procedure's name is taken from the expanded text, not from the template, as an expansion
  // may differ from table to table. A template that yields no name cannot be compared and is left
  // out.
  hstring name = SPTextGetProcName(text, static_cast<DbmsId>(c->dbms), nullptr);
  if (!name) {
    mem_free(text);
    return 0;
  }
  // The expanded text stays with the row as its object until the compare frees its lists.
  SyncModelListAdd(c->model_list, name, 0, nullptr, nullptr, reinterpret_cast<intptr_t>(text),
                   kvostr_dup(name));
  return 1;
}

void add_attachments(SyncContext* c, UdsTable* list, EntityRecord* table) {
  if (!list) return;
  for (int i = 0; i < uds_get_nslots(list); ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    // Both fields are overwritten as arguments for proc_add_model_row, and not put back here;
    // proc_fill_model saves and restores them. The result is ignored, so a template without a name
    // does not stop the others.
    c->current_row = row;
    c->current_table = table;
    proc_add_model_row(c);
    if (import_allow_abort(nullptr)) return;
  }
}

int32_t proc_fill_model(SyncContext* c) {
  UdsRow saved = c->current_row;
  EntityRecord* saved_table = c->current_table;
  // A template list means a compare for one table, whose expansion uses the table that was current
  // on entry. Otherwise the schema's attachments come first, without a table, followed by those of
  // the displayed entities.
  if (c->template_list) {
    add_attachments(c, c->template_list, saved_table);
  } else {
    HWND window = kvo_current_window();
    add_attachments(c, SPTmplSchemaAttGet(window, nullptr), nullptr);
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (EntIsRealEntity(e) && e->display_membership)
        add_attachments(c, SPTmplAttGetFromEntity(e, nullptr), e);
  }
  // The compare that called this slot still needs its own row and table, which the expansions
  // above have replaced.
  c->current_row = saved;
  c->current_table = saved_table;
  return 1;
}

int32_t proc_fill_target(SyncContext* c) {
  serverReadProcedureList(c->connection, c->target_list);
  return 1;
}

// Status 1: the database's procedure is brought into the model by the action pass.
int32_t proc_apply_import(SyncContext* c) {
  UdsRow target = SyncPairGetDbRow(c->current_row);
  if (!target || !text_at(target, 0)) return 0;
  // Code 6 leads to proc_exec_import. The action is queued whether or not the model has a
  // procedure of that name, and nothing is counted here.
  SyncActionAddFromDbRow(c, target, 6, 0, 0);
  c->model_changed = 1;
  return 1;
}

// Status 2: the model's procedure text joins the export list (which now owns it).
int32_t proc_apply_export(SyncContext* c) {
  UdsRow model_row = SyncPairGetModelRow(c->current_row);
  if (!model_row) return 0;
  intptr_t text = ObjRefGetObject(model_row);
  if (!text) return 0;
  HandleListAddHandle(&c->export_list, text);
  // The text has just changed hands. If the row kept the pointer, freeing the compare's lists
  // would free the text as well, and the export list would be left with a dangling pointer.
  ObjRefSetObject(model_row, 0);
  return 1;
}

// Action code 6: the database's procedure staged as a schema-level template of the model,
// attached to the schema, its code the procedure's text.
int32_t proc_exec_import(SyncContext* c) {
  const char* name = SyncActionGetName(c->current_row);
  if (!name) return 0;
  hstring text = serverReadProcedureText(c->connection, name);
  if (!text) return 0;
  HWND window = kvo_current_window();
  UdsRow tmpl = SPTmplsAdd(SPTmplsGet(window, 0, nullptr), name, text, 0);
  // The text is freed whether or not the template was added, so SPTmplsAdd has to take a copy and
  // must not keep this pointer.
  mem_free(text);
  if (!tmpl) return 0;
  kvoSetSchemaStoredProcAttached(window, 1, tmpl);
  return 1;
}

int32_t proc_apply_link(SyncContext* c) {
  // Procedures are matched by name alone and the model stores no link for them, so linking and
  // unlinking do nothing but count.
  ++c->procs.count[0];
  return 1;
}

int32_t proc_unlink(SyncContext* c) {
  ++c->procs.count[3];
  ++c->procs.count[0];
  return 1;
}

// The stored-procedure type offers no rename: a procedure is replaced, not renamed.
int32_t proc_rename_gate(SyncContext*) { return 0; }

// Turns a function into the plain number a slot holds. Its signature is lost on the way, so the
// caller must cast back to the right one: SyncDialogOp for slots 0, 4 and 5, the dialog procedure
// type for 17, SyncOp elsewhere. A function put into the wrong slot still compiles.
template <typename F>
intptr_t op(F f) {
  return reinterpret_cast<intptr_t>(f);
}

// The slots of the three database types.
SynchTypeOps table_ops() {
  // The braces set the slots to 0, and a slot not assigned below stays so, which SyncRunOp answers
  // with 0. A new operation may thus be left out of a table without harm to the ones that do not
  // use it.
  SynchTypeOps t{};
  t.slot[SYNC_OP_LABELS] = op(&SyncDlgSetLabels);
  t.slot[SYNC_OP_FILL_MODEL] = op(&table_fill_model);
  t.slot[SYNC_OP_ADD_MODEL_ROW] = op(&table_add_model_row);
  t.slot[SYNC_OP_FILL_TARGET] = op(&table_fill_target);
  t.slot[SYNC_OP_SHOW_MODEL] = op(&SyncShowEntity);
  t.slot[SYNC_OP_SHOW_TARGET] = op(&SyncShowTargetDisplay);
  t.slot[SYNC_OP_APPLY_IMPORT] = op(&table_apply_import);
  t.slot[SYNC_OP_APPLY_EXPORT] = op(&table_apply_export);
  t.slot[SYNC_OP_APPLY_LINK] = op(&table_apply_link);
  t.slot[SYNC_OP_UNLINK] = op(&table_unlink);
  t.slot[SYNC_OP_MATCH] = op(&SyncMatchTable);
  t.slot[SYNC_OP_DISPLAY_NAME] = op(&SyncTableDisplayName);
  t.slot[SYNC_OP_COMPARE_OBJECT] = op(&SyncCompareObject);
  t.slot[SYNC_OP_COMPARE_TYPE] = op(&SyncCompareType);
  t.slot[SYNC_OP_EXEC_ACTION] = op(&table_exec_import);
  t.slot[SYNC_OP_EXPORT] = op(&SyncTablesCreateExported);
  t.slot[SYNC_OP_DIALOG] = op(&SyncCompareDlgProc);
  t.slot[SYNC_OP_RENAME_GATE] = op(&table_rename_gate);
  return t;
}
SynchTypeOps column_ops() {
  // Columns have no whole-type compare, because they are compared table by table through the
  // object slot. They have no export slot either, since column_apply_export adds a column at once,
  // and no add-row slot, since the fill function adds its rows itself.
  SynchTypeOps t{};
  t.slot[SYNC_OP_LABELS] = op(&SyncDlgSetTableLabels);
  t.slot[SYNC_OP_FILL_MODEL] = op(&column_fill_model);
  t.slot[SYNC_OP_FILL_TARGET] = op(&column_fill_target);
  t.slot[SYNC_OP_SHOW_MODEL] = op(&SyncShowAttribute);
  t.slot[SYNC_OP_SHOW_TARGET] = op(&SyncShowTargetName);
  t.slot[SYNC_OP_APPLY_IMPORT] = op(&column_apply_import);
  t.slot[SYNC_OP_APPLY_EXPORT] = op(&column_apply_export);
  t.slot[SYNC_OP_APPLY_LINK] = op(&column_apply_link);
  t.slot[SYNC_OP_UNLINK] = op(&column_unlink);
  t.slot[SYNC_OP_MATCH] = op(&SyncMatchByNameOrPrevious);
  t.slot[SYNC_OP_COMPARE_OBJECT] = op(&SyncCompareTableColumns);
  t.slot[SYNC_OP_EXEC_ACTION] = op(&column_exec_import);
  t.slot[SYNC_OP_DIALOG] = op(&SyncCompareDlgProc);
  t.slot[SYNC_OP_RENAME_GATE] = op(&column_rename_gate);
  return t;
}
SynchTypeOps proc_ops() {
  SynchTypeOps t{};
  t.slot[SYNC_OP_LABELS] = op(&SyncDlgSetLabels);
  t.slot[SYNC_OP_FILL_MODEL] = op(&proc_fill_model);
  t.slot[SYNC_OP_ADD_MODEL_ROW] = op(&proc_add_model_row);
  t.slot[SYNC_OP_FILL_TARGET] = op(&proc_fill_target);
  t.slot[SYNC_OP_SHOW_MODEL] = op(&SyncShowObjRef);
  t.slot[SYNC_OP_SHOW_TARGET] = op(&SyncShowTargetDisplay);
  t.slot[SYNC_OP_APPLY_IMPORT] = op(&proc_apply_import);
  t.slot[SYNC_OP_APPLY_EXPORT] = op(&proc_apply_export);
  t.slot[SYNC_OP_APPLY_LINK] = op(&proc_apply_link);
  t.slot[SYNC_OP_UNLINK] = op(&proc_unlink);
  t.slot[SYNC_OP_MATCH] = op(&SyncMatchByName);
  t.slot[SYNC_OP_COMPARE_OBJECT] = op(&SyncCompareTableProcs);
  t.slot[SYNC_OP_COMPARE_TYPE] = op(&SyncCompareType);
  t.slot[SYNC_OP_EXEC_ACTION] = op(&proc_exec_import);
  // The export list of this type holds procedure texts, where that of the table type holds
  // entities. The function in this slot has to fit what proc_apply_export put there.
  t.slot[SYNC_OP_EXPORT] = op(&ReRunProcedureStatements);
  t.slot[SYNC_OP_DIALOG] = op(&SyncCompareDlgProc);
  t.slot[SYNC_OP_RENAME_GATE] = op(&proc_rename_gate);
  return t;
}

// These tables are filled by function calls at program start, not at compile time, so the static
// initialisers of other source files must not rely on them. Afterwards they last as long as the
// program, and callers may keep pointers to them.
const SynchTypeOps kTableOps = table_ops();
const SynchTypeOps kColumnOps = column_ops();
const SynchTypeOps kProcOps = proc_ops();

}  // namespace

// The operation tables of the exchange types (-7 to -4), which the exchange with the
// process-modelling tool supplies; none until it does, so those types are not set.
// stand-in: exchange
const SynchTypeOps* SyncExchangeOps(int32_t) { return nullptr; }

const SynchTypeOps* SyncBuiltInOps(int32_t type) {
  switch (type) {
    case SYNC_TYPE_TABLE:
      return &kTableOps;
    case SYNC_TYPE_COLUMN:
      return &kColumnOps;
    case SYNC_TYPE_PROC:
      return &kProcOps;
    default:
      return SyncExchangeOps(type);
  }
}

int SyncTableRenameGate(SyncContext* c) { return table_rename_gate(c); }
int SyncColumnRenameGate(SyncContext* c) { return column_rename_gate(c); }

void SyncMigrateTableKeys(EntityRecord* table) {
  if (!table) return;
  HWND window = kvo_current_window();
  // The preference bit works in reverse: when it is set, keys still migrate, but without
  // MIGRATE_FEATURES.
  int flags = (SyncPrefs(window) & SYNC_PREF_NO_MIGRATE_FLAG) ? 0 : 1;
  // The marks are cleared in a pass of their own before the first migration, so a mark found set
  // afterwards stems from this call and not from an earlier one.
  for (AttributeRecord* a = table->atts ? table->atts->next : nullptr; a; a = a->next) a->mark = 0;
  for (AttributeRecord* a = table->atts ? table->atts->next : nullptr; a; a = a->next) {
    if (AttGetIsPK(a, table) && AttIsOfLevel(a, table, true)) {
      KeyMigrateAtt(table, a, a, flags ? MIGRATE_FEATURES : 0, nullptr);
      a->mark = 1;
    }
  }
}

// ---- The run ----

namespace {

bool refresh_when_changed(SyncContext* c) {
  if (!c->model_changed) return false;
  DiagramRefresh(kvo_current_window());
  // Reset so that the same changes do not cause a second refresh later in the run.
  c->model_changed = 0;
  return true;
}

int32_t tables_whole(SyncContext* c) {
  if (!c->connection) return 2;
  c->single_object = 0;
  if (serverGetReposKind(c->connection) == 51) c->repository_labels = 1;
  if (!SyncContextSetType(c, SYNC_TYPE_TABLE)) return 2;
  // A null object asks for the whole type; table_single names one entity instead.
  c->current_object = nullptr;
  int32_t rc = SyncRunOp(c, SYNC_OP_COMPARE_TYPE);
  SyncContextReleaseType(c, SYNC_TYPE_TABLE);
  return rc;
}

int32_t table_columns(SyncContext* c, EntityRecord* e) {
  // The 3 means skipped and is kept apart from 2, so the loops over tables go on to the next one.
  // A table gets here without db_name if it was neither linked nor imported.
  if (!e || !e->display_membership || !(e->db_name && *e->db_name)) return 3;
  if (!SyncContextSetType(c, SYNC_TYPE_COLUMN)) return 3;
  c->current_object = e;
  int32_t rc = SyncRunOp(c, SYNC_OP_COMPARE_OBJECT);
  // The type is released whatever the compare returned, as the next table sets it anew.
  SyncContextReleaseType(c, SYNC_TYPE_COLUMN);
  c->current_object = nullptr;
  return rc;
}

int32_t columns_per_table(SyncContext* c) {
  for (EntityRecord* e = DiagramFirstEntity(kvo_current_window()); e; e = e->next) {
    if (!EntIsRealEntity(e)) continue;
    // Only 2 breaks off; 1 and 3 both lead on to the next entity.
    if (table_columns(c, e) == 2) return 2;
  }
  return 1;
}

int32_t table_single(SyncContext* c, EntityRecord* e) {
  c->single_object = 1;
  if (!SyncContextSetType(c, SYNC_TYPE_TABLE)) return 2;
  c->current_object = e;
  int32_t rc = SyncRunOp(c, SYNC_OP_COMPARE_OBJECT);
  SyncContextReleaseType(c, SYNC_TYPE_TABLE);
  c->single_object = 0;
  return rc;
}

int32_t table_with_columns(SyncContext* c, EntityRecord* e) {
  int32_t rc = table_single(c, e);
  // The table comes first because its compare may set the db_name that the column compare needs.
  // After a cancel the columns are not asked about any more.
  if (rc != 2) rc = table_columns(c, e);
  return rc;
}

}  // namespace

int SyncDbmsSpecificTypes(SyncContext* c) {
  UdsTable* types = c->synch_types;
  for (int i = 0; types && i < uds_get_nslots(types); ++i) {
    UdsRow row = uds_row_by_index(types, i);
    // Column 1 of a row is the type's number and column 2 a switch: rows with 0 there take no
    // part.
    if (!row || !uds_row_val(2, row)) continue;
    auto type = static_cast<int32_t>(uds_row_val(1, row));
    // A type without descriptor or operations is passed over and does not end the run.
    if (!SyncContextSetType(c, type)) continue;
    c->current_object = nullptr;
    if (SyncRunOp(c, SYNC_OP_COMPARE_TYPE) == 2) return 0;
    // The label is copied while the type is still set, since it is taken from the context's
    // current type.
    std::string label =
        std::string("DB ") + (c->repository_labels ? c->logical_label : c->model_label);
    c->report_text =
        SyncCountsAppend(c->dbms_type_counts[type < 4 ? type : 0], c->report_text, label.c_str());
    SyncContextReleaseType(c, type);
  }
  return 1;
}

int SyncStoredProcedures(SyncContext* c) {
  // Not being asked for procedures is no failure: 1 lets the run go on to the tables, where 0
  // would end it.
  if (!(SyncPrefs(kvo_current_window()) & SYNC_PREF_PROCEDURES)) return 1;
  if (!SyncContextSetType(c, SYNC_TYPE_PROC)) return 1;
  // Set after the type, so that creating in the model is open whatever the type itself brought
  // along.
  c->gates[SYNC_GATE_CREATE_IN_MODEL] = 1;
  c->current_object = nullptr;
  int32_t rc = SyncRunOp(c, SYNC_OP_COMPARE_TYPE);
  SyncContextReleaseType(c, SYNC_TYPE_PROC);
  if (rc == 2) return 0;
  c->report_text = SyncCountsAppendRc(&c->procs, c->report_text, 2383);
  return 1;
}

int SyncTablesThenColumns(SyncContext* c) {
  int32_t rc = tables_whole(c);
  // The columns rely on the links made in the table pass, so a cancel there ends the step.
  if (!c->connection || rc == 2) return 0;
  rc = columns_per_table(c);
  // The refresh also follows a cancelled column pass, because changes made up to then are already
  // in the model.
  refresh_when_changed(c);
  // The design repository's exception lines noted during the run are offered once.
  if (serverGetReposKind(c->connection) == 51) OraCaseShowExceptions(c->owner, 1);
  return rc != 2 ? 1 : 0;
}

int SyncTablesOneByOne(SyncContext* c, EntityRecord* object) {
  int32_t rc = 1;
  if (object) {
    rc = table_with_columns(c, object);
  } else {
    int handled = 0;
    for (EntityRecord* e = DiagramFirstEntity(kvo_current_window()); e; e = e->next) {
      if (!EntIsRealEntity(e) || !e->display_membership) continue;
      ++handled;
      rc = table_with_columns(c, e);
      if (rc == 2) break;
    }
    // If no entity is in the display, nothing was compared, and the user is told so instead of
    // seeing the run end in silence.
    if (!handled && rc != 2) {
      std::string text = sync_format(res_string(223), {c->target_name, c->target_name});
      KelvoMessageBox(c->owner, text.c_str(), res_string(3004), MB_OK | MB_ICONINFORMATION);
    }
  }
  // Placed after the loop to redraw once for all tables, including those done before a cancel.
  refresh_when_changed(c);
  return rc == 2 ? 0 : 1;
}

namespace {

// The status window passes a single number to its callback, so the two pointers travel in this
// struct. It lives on the stack of SyncDatabaseRun and is valid only while StatusOpRun is running.
struct StatusArgument {
  EntityRecord* object;
  SyncContext* context;
};

}  // namespace

int SyncDatabaseStatusOp(intptr_t argument, HWND) {
  auto* a = reinterpret_cast<StatusArgument*>(argument);
  SyncContext* c = a->context;
  int rc;
  // A named object limits the run to that table and its columns; the types of the DBMS and the
  // procedures are left out.
  if (a->object) {
    rc = SyncTablesOneByOne(c, a->object);
  } else if (!SyncDbmsSpecificTypes(c) || !SyncStoredProcedures(c)) {
    rc = 0;
  } else if ((SyncPrefs(kvo_current_window()) & SYNC_PREF_PER_TABLE) &&
             serverGetReposKind(c->connection) != 51) {
    rc = SyncTablesOneByOne(c, nullptr);
  } else {
    rc = SyncTablesThenColumns(c);
  }
  // Reached on all paths, also after a cancel, so the catalogue work is closed whatever the
  // outcome.
  serverCatalogDone(c->connection);
  return rc;
}

int SyncDatabaseRun(HWND window, EntityRecord* object) {
  if (!window) return 0;
  if (!ServerSetupConnection(window, nullptr, KelvoGetDBMS(window), nullptr, nullptr, nullptr, 0))
    return 0;
  serverSetMsgWindow(window);
  SyncContext context;
  // Clearing comes before anything else touches the context, as it is a plain local with undefined
  // contents until then.
  SyncContextClear(&context);
  SyncContextInit(&context, window);
  // The run needs the connection in the context, which SyncContextInit fills in; without it the
  // context is freed and no status window appears.
  if (!context.connection) {
    SyncContextFree(&context);
    return 0;
  }
  StatusArgument argument{object, &context};
  // The status block keeps only a pointer to this text, so the string must be a local that
  // outlives StatusOpRun.
  std::string title = sync_format(res_string(kTitleResource), {context.target_name});
  StatusOp status;
  StatusOpClear(&status);
  status.callback = &SyncDatabaseStatusOp;
  status.argument = reinterpret_cast<intptr_t>(&argument);
  status.title = title.c_str();
  status.operation = 4021;
  StatusOpRun(window, &status);
  bool dbms_types = false;
  // Looked up before the context is freed, while the counter blocks still exist. Even a block
  // whose counters are 0 makes the summary appear.
  for (SyncCounts* counts : context.dbms_type_counts) dbms_types = dbms_types || counts;
  SyncContextFree(&context);
  // The counters are plain values inside the context, so they can still be read after
  // SyncContextFree. That function must leave report_text alone too, since it is shown below and
  // freed at the end.
  g_last[0] = context.tables;
  g_last[1] = context.columns;
  g_last[2] = context.procs;
  // If nothing was counted and no type of the DBMS took part, the run ends without a message.
  // Procedures are tested here, but their line is already in report_text.
  if (SyncCountsAny(&context.tables) || SyncCountsAny(&context.columns) ||
      SyncCountsAny(&context.procs) || dbms_types) {
    hstring text = kvostr_dup(sync_format(res_string(204), {context.target_name}).c_str());
    text = kvostr_append(text, context.report_text);
    bool repos = serverGetReposKind(context.connection) == 51;
    text = SyncCountsAppendRc(&context.tables, text, repos ? 8199 : 2930);
    text = SyncCountsAppendRc(&context.columns, text, repos ? 8200 : 2931);
    // One tab stop for each of the counters that SyncCountsAppend sets behind a tab; tab_count has
    // to agree with the length of this array.
    static const int32_t kTabs[] = {160, 200, 240, 280};
    MsgBoxExParams box;
    KelvoMessageBoxExInit(&box);
    box.text = text;
    box.style = MB_OK | MB_ICONINFORMATION;
    box.tabbed = 1;
    box.tab_count = 4;
    box.tab_stops = kTabs;
    KelvoMessageBoxEx(window, &box);
    mem_free(text);
  }
  mem_free(context.report_text);
  context.report_text = nullptr;
  // The 1 says that the run took place, not that it was completed: a cancel in the status window
  // gives the same result.
  return 1;
}

int SyncDatabaseCommand(void) {
  SyncDatabaseRun(kvo_current_window(), nullptr);
  return 0;
}
