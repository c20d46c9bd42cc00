// Model and database synchronisation for outside callers: the diagram's table of
// DBMS-specific synch types, the model's connection, the repository target, the compare
// report, and the stored database names that pair a model's tables and columns with the
// catalogue's.
#pragma once

#include <stdint.h>

#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

#ifdef __cplusplus
struct ServerRecord;
struct UdsTable;
struct EntityRecord;
struct AttributeRecord;
#else
typedef struct ServerRecord ServerRecord;
typedef struct UdsTable UdsTable;
typedef struct EntityRecord EntityRecord;
typedef struct AttributeRecord AttributeRecord;
#endif

KVO_EXTERN_C_BEGIN
// The current diagram's synch-type table (0 name, 1 type number, 2 selected), made on
// first use, its selected column refreshed from the preference bits 0x1000000 << k.
KVO_API UdsTable* kvoGetSynchTypeUds(void);
// Stores the table without freeing the one held.
KVO_API void kvoSetSynchTypeUds(UdsTable* table);
// Deletes the table; with clear_bits also clears preference bits 0x1000000 to 0x8000000.
KVO_API void kvoResetSynchTypeUds(int clear_bits);
// Deletes the window's table, bits kept: the model teardown of a diagram.
KVO_API void SynchTypeUdsDeleteFor(HWND window);
// The model's connection (Kelvo property 29), null when there is none.
KVO_API ServerRecord* KelvoGetSQLHandle(HWND window);
KVO_API void KelvoSetSQLHandle(HWND window, ServerRecord* connection);

// The repository kind (50 the system catalogue, 51 the design repository) and the kind the
// model's datatypes were last mapped from.
KVO_API int32_t KelvoGetRepos(HWND window);
KVO_API void KelvoSetRepos(HWND window, int32_t kind);
KVO_API int32_t KelvoGetOldRepos(HWND window);
// Switches the current diagram's kind for a task; the kind it had, for switching back.
KVO_API int32_t ReposResetForTasks(int32_t kind, int keep_mapping);

// Synchronises the window's diagram with its database: the tables whose selection flag is
// set, their columns, and, as the preferences ask, stored procedures. 0 without a
// connection, else 1.
KVO_API int SyncDatabaseRun(HWND window, EntityRecord* object);
// The host's part in the action pass of a synchronisation, which imports the database's
// tables, columns and procedures through the host's model-building table: phase 0 comes
// before the pass's first action (an import must be open: the host opens one again when
// an earlier pass ended it), phase 1 after its last action and before the pass ends the
// import, so that the host makes the diagram entities and attributes of what was imported
// (reporting new entities with sql_import_add_table_to_import_list). A null hook is none.
typedef void (*SyncImportHook)(HWND window, int phase, void* context);
KVO_API void kvoSetSyncImportHook(SyncImportHook hook, void* context);
// The counts of the last run: block 0 tables, 1 columns, 2 stored procedures; counter 0
// handled, 1 imported, 2 added to the database, 3 unlinked. 0 for another block or counter.
KVO_API int32_t SyncLastRunCount(int block, int counter);

// The stored database name and owner of a table (as the catalogue knows it), and the last
// database column name of a column: what pairs them with the catalogue's on a compare.
KVO_API void kvoEntSetStoredName(EntityRecord* entity, const char* name, const char* owner);
KVO_API const char* kvoEntGetStoredName(const EntityRecord* entity);
KVO_API const char* kvoEntGetStoredOwner(const EntityRecord* entity);
// The table's own name for the database (its physical name), checked as the table editor
// checks it; what a synchronisation sends as a rename when it differs from the stored name.
KVO_API void kvoEntSetTableName(EntityRecord* entity, const char* name);
KVO_API void kvoAttSetLastDBColName(AttributeRecord* attribute, const char* name);
KVO_API const char* kvoAttGetLastDBColName(const AttributeRecord* attribute);

// ---- The compare report ----
struct ReportRecord;
// The three-column compare table of the report (first label, property, second label), or
// 0 when the report gives no table.
KVO_API UdsTable* comprep_uds_create(struct ReportRecord* report, const char* first_label,
                                     const char* second_label);
KVO_API void comprep_uds_add_row(UdsTable* table, const char* model_value, const char* label,
                                 const char* database_value);
KVO_API intptr_t comprep_preview(HWND owner, intptr_t value, UdsTable* table);
KVO_API const char* comprep_get_report_file(HWND owner);

// ---- The synchronisation report's option sets ----
// The current set of the current diagram (Kelvo properties 63 and 64): a new default set
// named by resource 8526 when there is none, an existing one completed to its 126 options;
// its position in the list (also in *index_out).
KVO_API int GetCurSyncOpt(HWND window, struct ReportRecord** report_out, int* index_out);
// The option's value, 0 when the set has no such option; the setter changes nothing then.
KVO_API uint16_t GetSyncOption(const struct ReportRecord* report, uint32_t id);
KVO_API void SetSyncOption(struct ReportRecord* report, uint32_t id, uint16_t value);
// The dialog's handlers over the set names in its combo box.
KVO_API void SyncRepSaveOptions(struct ReportRecord* report);
KVO_API void SyncRepDrawCombo(HWND dialog, struct ReportRecord* report, int control);
KVO_API void SyncRepNewBtn(HWND dialog, struct ReportRecord* report, int control, int* index_out);
KVO_API void SyncRepUpdateBtn(HWND dialog, struct ReportRecord* report, int control,
                              int* index_out);
KVO_API void SyncRepDeleteBtn(HWND dialog, struct ReportRecord** report, int control, int index);
KVO_API void SyncRepListKillFocus(HWND dialog, struct ReportRecord** report, int control,
                                  int index);
KVO_API void SyncRepListSelChange(HWND dialog, struct ReportRecord** report, int control,
                                  int* index);
KVO_EXTERN_C_END
