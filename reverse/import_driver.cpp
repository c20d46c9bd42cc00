// The import entry points a host calls: opening an import, loading tables and views with
// their details, the list of diagram entities made from the import, finishing, ending
// and cancelling; the stop flag and its test.
#include <cstdio>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "connect/catalog/catalog_dispatch.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/import_infer.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/platform.h"
#include "kelvo/reset.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_msgbox.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_lists.h"
#include "model/entity_record.h"
#include "model/model_delete.h"
#include "model/model_records.h"
#include "model/relationship_access.h"
#include "render/paint.h"
#include "reverse/catalog_lists.h"
#include "reverse/import_builder.h"
#include "reverse/import_status.h"
#include "reverse/import_table.h"
#include "reverse/sync.h"
#include "schemagen/view_model.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

UdsTable* g_import_list = nullptr;
int16_t g_stop = 1;
void reset_stop() { g_stop = 1; }
KvoResetRegistrar g_reset_stop(reset_stop);
HWND g_status_window = nullptr;

ServerRecord* diagram_connection() { return KelvoGetSQLHandle(kvo_current_window()); }

const char* text_of(UdsRow row, int col) {
  return reinterpret_cast<const char*>(uds_row_val(col, row));
}

// Relationships that make an entity a parent or child of tables: neither view sources nor
// subtype links.
bool is_table_link(const RelationshipRecord* rel) {
  return rel && rel->kind != REL_VIEW && rel->kind != REL_SUBTYPE;
}

// Every entity of the import list: the new ones take their grid slots, apart, an updated
// one keeps its box; each loses flag 64, and an associative table gets the many-to-many
// relationship of its two parents.
void sql_import_place_tables(HWND window) {
  if (!g_import_list) return;
  EntListPlaceAtDefaultPositions(window, g_import_list, 64);
  for (int i = 0; i < EntListNumEnts(g_import_list); ++i) {
    EntityRecord* e = EntListGetEnt(g_import_list, i);
    if (!e) continue;
    EntSetFlag(e, 64, false);
    if (sql_import_is_associative(e) && !TableGetManyToMany(e)) RelMToMFromAssocTable(e);
  }
}

// Reads the text of every object of the list (name, owner, id) and, for each one read,
// marks what it made; the list is freed.
template <typename Mark>
void load_named_objects(ServerRecord* c, UdsTable* list,
                        int (*read)(ServerRecord*, const char*, const char*, int32_t), Mark mark) {
  for (int i = 0; list && i < uds_get_nslots(list); ++i)
    if (UdsRow row = uds_row_by_index(list, i))
      if (read(c, text_of(row, 0), text_of(row, 2), static_cast<int32_t>(uds_row_val(1, row))))
        mark();
  if (list) uds_delete(list);
}

}  // namespace

// The problems of the import, when there are any, shown in a report box titled with the
// DBMS; the text is forgotten either way.
void SyncReportPreview(HWND owner, int32_t dbms) {
  ImportState& s = import_state();
  if (s.problems && !kvostr_is_blank(s.problems)) {
    const char* format = res_string(2970);
    const char* name = dbms_get_name(static_cast<DbmsId>(dbms), KelvoGetDBMSVersion(owner));
    char title[256];
    std::snprintf(title, sizeof title, format ? format : "%s", name ? name : "");
    std::string text = std::string(res_string(2971) ? res_string(2971) : "") + s.problems;
    MessageBox(owner, text.c_str(), title, MB_OK);
  }
  mem_free(s.problems);
  s.problems = nullptr;
}

// The physical storage objects of one kind (its option number): the readers that list them
// are the target modules'.
// stand-in: targets
void sql_import_load_physobj_kind(int) {}

// An entity that only joins two parents: no subtype links, a parent of no table, the child
// of exactly two, and every attribute a key attribute migrated from them.
bool sql_import_is_associative(const EntityRecord* entity) {
  if (!entity) return false;
  for (RelListHeader* list : {entity->parent_rels, entity->child_rels})
    for (RelListNode* n = list ? list->first : nullptr; n; n = n->next)
      if (n->rel && n->rel->kind == REL_SUBTYPE) return false;
  for (RelListNode* n = entity->parent_rels ? entity->parent_rels->first : nullptr; n; n = n->next)
    if (is_table_link(n->rel)) return false;
  int parents = 0;
  for (RelListNode* n = entity->child_rels ? entity->child_rels->first : nullptr; n; n = n->next)
    if (is_table_link(n->rel)) ++parents;
  if (parents != 2) return false;
  for (AttributeRecord* att = EntFirstAtt(entity); att; att = att->next)
    if (owned_att(att) || !AttGetIsPK(att, entity)) return false;
  return true;
}

void ImportSetStopFlag(int stop) { g_stop = static_cast<int16_t>(stop ? 1 : 0); }

void sql_import_reset() {
  ImportState& s = import_state();
  s.diagramImport = 0;
  s.recordProblems = 0;
  s.useReOptions = 1;
  if (g_import_list) uds_delete(g_import_list);
  g_import_list = nullptr;
  mem_free(s.problems);
  s.problems = nullptr;
  for (intptr_t& d : s.defaultDomain) d = 0;
}

extern "C" {

KVO_API int import_allow_abort(const char* text) {
  if (!g_stop) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (text && g_status_window) SetDlgItemText(g_status_window, 1003, text);
  }
  return g_stop;
}
KVO_API int HasUserAborted(void) { return g_stop; }
KVO_API void SetUserAborted(void) { g_stop = 1; }
KVO_API void SetStatusWindow(HWND window) { g_status_window = window; }
}  // extern "C"

HWND ImportGetStatusWindow() { return g_status_window; }

extern "C" {

KVO_API int sql_import_init(intptr_t* library_out, intptr_t* model_out, int model_import,
                            const char* dbms_name, int diagram_import) {
  ImportState& s = import_state();
  HWND window = kvo_current_window();
  if (g_status_window) SetDlgItemText(g_status_window, 1003, res_string(8472));
  kvoo(100);
  sql_import_open_model(dbms_name);
  if (library_out) *library_out = s.library;
  if (model_out) *model_out = s.model;
  s.dbms = KelvoGetDBMS(window);
  s.dbmsName = dbms_get_internal_name(s.dbms);
  if (diagram_import) {
    s.defaultDomain[0] = kvoo(54, 0, s.library, 3, 0);
    for (int kind = 5; kind <= 8; ++kind)
      s.defaultDomain[kind - 4] = kvoo(54, 0, s.library, kind, s.defaultDomain[0]);
  }
  s.statusOperation = 4021;
  s.domainsEnabled = diagram_import ? 1 : 0;
  s.diagramImport = diagram_import ? 1 : 0;
  if (g_import_list) uds_delete(g_import_list);
  g_import_list = EntListNew();
  s.modelImport = model_import;
  ReResetCheckRules();
  g_stop = 0;  // an import runs
  return 1;
}

KVO_API int sql_import_load_tables(int system_objects, int owner_filter, int tables_only,
                                   ServerRecord* connection, int32_t dbms) {
  if (!connection) connection = diagram_connection();
  if (!dbms) dbms = KelvoGetDBMS(kvo_current_window());
  if (!connection) return 0;
  UdsTable* list = CatalogListNew(-2, dbms);
  serverReadTableList(connection, serverHasCatalogRE(connection), system_objects, owner_filter,
                      list);
  for (int i = 0; i < uds_get_nslots(list); ++i)
    if (UdsRow row = uds_row_by_index(list, i))
      sql_import_add_table(text_of(row, 0), text_of(row, 2),
                           static_cast<int32_t>(uds_row_val(1, row)));
  int result = 1;
  if (!tables_only) {
    serverCatalogPrefetch(connection, list);
    for (int i = 0; i < uds_get_nslots(list); ++i) {
      UdsRow row = uds_row_by_index(list, i);
      if (!row) continue;
      hstring name = kvostr_dup_opt(text_of(row, 0));
      hstring owner = kvostr_dup_opt(text_of(row, 2));
      auto id = static_cast<int32_t>(uds_row_val(1, row));
      intptr_t table = sql_import_find_table(name, owner, id, 1, nullptr);
      mem_free(name);
      mem_free(owner);
      ReImportTable(text_of(row, 0), id, text_of(row, 2), connection, dbms, table, 1);
      if (import_allow_abort(nullptr)) {
        result = 0;
        break;
      }
    }
    serverCatalogDone(connection);
  }
  uds_delete(list);
  return result;
}

KVO_API int sql_import_load_table_info(intptr_t table, const char* name, const char* owner,
                                       int32_t table_id, int foreign_keys, ServerRecord* connection,
                                       int32_t dbms) {
  if (!connection) connection = diagram_connection();
  if (!dbms) dbms = KelvoGetDBMS(kvo_current_window());
  ReImportTable(name, table_id, owner, connection, dbms, table, foreign_keys);
  return 1;
}

KVO_API int sql_import_load_views(int system_objects, int owner_filter, int views_only) {
  ServerRecord* connection = diagram_connection();
  if (!connection) return 0;
  UdsTable* list =
      serverReadViewList(connection, serverHasCatalogRE(connection), system_objects, owner_filter);
  int result = 1;
  for (int pass = 0; pass < (views_only ? 1 : 2) && result; ++pass) {
    for (int i = 0; i < uds_get_nslots(list); ++i) {
      UdsRow row = uds_row_by_index(list, i);
      if (!row) continue;
      auto id = static_cast<int32_t>(uds_row_val(1, row));
      if (pass == 0) {
        intptr_t view = sql_import_add_table(text_of(row, 0), text_of(row, 2), id);
        sql_import_api116(view, 1);
      } else {
        hstring name = kvostr_dup_opt(text_of(row, 0));
        hstring owner = kvostr_dup_opt(text_of(row, 2));
        intptr_t view =
            sql_import_find_table(name, owner, id, serverHasCatalogRE(connection), nullptr);
        mem_free(name);
        mem_free(owner);
        if (!sql_import_load_view_info(view, text_of(row, 0), text_of(row, 2), id)) result = 0;
      }
      if (import_allow_abort(nullptr)) result = 0;
      if (!result) break;
    }
  }
  uds_delete(list);
  return result;
}

KVO_API int sql_import_load_view_info(intptr_t view, const char* name, const char* owner,
                                      int32_t view_id) {
  hstring text = kvostr_dup("Loading View ");
  text = kvostr_append(text, name);
  text = kvostr_append(text, " Info");
  int stop = import_allow_abort(text);
  mem_free(text);
  if (stop) return 0;
  ServerRecord* connection = diagram_connection();
  intptr_t before = import_state().current[IC_TABLE];
  // The view's columns come with its text once views are finished after the import; the
  // catalogue gives their names here.
  if (connection) {
    UdsTable* names = ReCatalogNameList(connection);
    uds_add_col(names, UDS_INT, nullptr, 0, nullptr, 0);
    if (serverReadViewColumns(connection, name, view_id, names, owner) == 0) {
      sql_import_set_current_table(view);
      for (int i = 0; i < uds_get_nslots(names); ++i)
        if (UdsRow row = uds_row_by_index(names, i))
          sql_import_add_column(view, text_of(row, 0), nullptr, 0, 0, 0);
    }
    uds_delete(names);
    serverReadViewText(connection, view, name, owner, view_id);
  }
  import_state().current[IC_TABLE] = before;
  sql_import_set_loaded(view, 1);
  return 1;
}

// User datatypes, rules and defaults of the database, each list read by its reader (none
// where the connection's kind has no reader).
KVO_API int sql_import_load_all_udds(int owner_filter) {
  ServerRecord* c = diagram_connection();
  if (!c) return 0;
  UdsTable* list = serverReadUddList(c, owner_filter);
  int result = 1;
  for (int i = 0; list && i < uds_get_nslots(list); ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    if (import_allow_abort(nullptr)) {
      result = 0;
      break;
    }
    serverReadUddInfo(c, text_of(row, 0), text_of(row, 2),
                      static_cast<int32_t>(uds_row_val(1, row)));
  }
  if (list) uds_delete(list);
  return result;
}

KVO_API int sql_import_load_all_rules(int owner_filter) {
  ServerRecord* c = diagram_connection();
  if (!c) return 0;
  load_named_objects(c, serverReadRuleList(c, owner_filter), serverReadRuleText,
                     [] { sql_import_set_rule_sp_bind(import_state().current[IC_RULE], 1); });
  return 1;
}

KVO_API int sql_import_load_all_defaults(int owner_filter) {
  ServerRecord* c = diagram_connection();
  if (!c) return 0;
  load_named_objects(c, serverReadDefaultList(c, owner_filter), serverReadDefaultText,
                     [] { sql_import_set_default_sp_bind(import_state().current[IC_DEFAULT], 1); });
  return 1;
}

KVO_API int sql_import_load_sp_body(intptr_t procedure, const char* name) {
  ServerRecord* c = diagram_connection();
  if (!c || !procedure || !name) return 0;
  hstring text = serverReadProcedureText(c, name);
  if (text && ReOption(20)) sql_import_set_template_code(procedure, text);
  int read = text ? 1 : 0;
  mem_free(text);
  return read;
}

// The stored procedures, each with its text unless only names are asked for.
KVO_API int sql_import_load_all_sps(int names_only) {
  ServerRecord* c = diagram_connection();
  if (!c) return 0;
  ImportState& s = import_state();
  UdsTable* list = serverReadProcedureList(c, CatalogListNew(-1, s.dbms));
  const char* format = res_string(3139);
  const char* word = dbms_sp_name(static_cast<DbmsId>(s.dbms));
  int result = 1;
  for (int i = 0; i < uds_get_nslots(list); ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row || !text_of(row, 0)) continue;
    intptr_t procedure = sql_import_new_procedure(text_of(row, 0));
    if (names_only) continue;
    char line[512];
    std::snprintf(line, sizeof line, format ? format : "%s %s", word ? word : "", text_of(row, 0));
    if (import_allow_abort(line)) {
      result = 0;
      break;
    }
    sql_import_load_sp_body(procedure, text_of(row, 0));
  }
  uds_delete(list);
  return result;
}

// Storage groups, segments, databases, tablespaces, rollback segments and dbspaces, each
// when its option is on; the ODBC data sources have none to list.
KVO_API int sql_import_load_all_physobjs(void) {
  static const int kOptions[] = {26, 21, 23, 22, 24, 25};
  for (int option : kOptions)
    if (sql_import_option(option)) sql_import_load_physobj_kind(option);
  return 1;
}

KVO_API const char* GetCurrentFileName(void) { return KelvoGetFileName(kvo_current_window()); }

KVO_API void sql_import_add_table_to_import_list(EntityRecord* entity, int no_duplicates) {
  if (!g_import_list || !entity) return;
  if (no_duplicates && EntListContainsEnt(g_import_list, entity, nullptr, nullptr)) return;
  EntListAppend(g_import_list, entity);
}

KVO_API void sql_import_post_import(HWND window, int first, int second, intptr_t value) {
  ImportInferKeysAndRelationships(window, g_import_list, first, second, value ? 1 : 0);
  if (import_state().domainsEnabled && g_import_list)
    for (int i = 0; i < EntListNumEnts(g_import_list); ++i)
      if (EntityRecord* e = EntListGetEnt(g_import_list, i))
        if (!EntGetFlag(e, 64)) TableReconcileIndexes(e);
  ImportState& s = import_state();
  ViewsFinishImport(g_import_list, static_cast<DbmsId>(s.dbms));
  SyncReportPreview(window, s.dbms);
}

KVO_API int sql_import_done(void) {
  sql_import_place_tables(kvo_current_window());
  kvoRefreshCurrentView(kvo_current_window());
  import_state().modelImport = 1;
  sql_import_reset();
  g_stop = 1;
  return 1;
}

// Every listed entity that existed before keeps its place and loses flag 64; every other
// is deleted, once, however often it was listed.
KVO_API int sql_cancel_import(void) {
  if (g_import_list) {
    std::vector<EntityRecord*> created;
    for (int i = 0; i < EntListNumEnts(g_import_list); ++i) {
      EntityRecord* e = EntListGetEnt(g_import_list, i);
      if (!e) continue;
      if (EntGetFlag(e, 64)) {
        EntSetFlag(e, 64, false);
      } else {
        bool seen = false;
        for (EntityRecord* d : created) seen = seen || d == e;
        if (!seen) created.push_back(e);
      }
    }
    for (EntityRecord* e : created) EntityDelete(kvo_current_window(), e, true);
  }
  sql_import_reset();
  g_stop = 1;
  return 1;
}

KVO_API int GetCurrentUser(char* buffer, int size) {
  ServerRecord* c = diagram_connection();
  if (!c || !buffer || size <= 0) return 0;
  serverCopyUser(c, buffer, static_cast<size_t>(size));
  return 1;
}

}  // extern "C"
