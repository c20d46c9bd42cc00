// Physical storage objects: the model's table of named tablespaces, storage groups,
// databases, segments and dbspaces (`Dpo` rows, Kelvo property 33), their ids (counter in
// Kelvo property 44, only ever raised), lookup, creation, references from property rows,
// deletion with every reference, and the merge of objects pasted from another model.
#pragma once

#include <cstdint>

#include "dbms/epp_types.h"
#include "foundation/uds.h"
#include "kelvo/physical.h"

struct UdsStream;

enum : int {
  DPO_COL_DBMS = 0,
  DPO_COL_CLASS = 1,
  DPO_COL_ID = 2,
  DPO_COL_NAME = 3,
  DPO_COL_LAST_NAME = 4,
  DPO_COL_EPPS = 5,
  DPO_COL_JTR_ID = 6,
  DPO_COL_UDPS = 7,
  DPO_COL_COUNT = 8,
};
enum : int { kPropDpoTable = 33, kPropDpoCounter = 44 };

// The window's table, or null when it has none yet (nothing is created).
UdsTable* dpo_table_of(HWND window);
// The current diagram's table, created on first use (the counter is synchronised then).
UdsTable* dpo_model_table(void);
UdsTable* dpo_window_table(HWND window);
UdsTable* dpo_uds_create(void);
void dpo_uds_set_layout(UdsTable* t);
// A new table, or null when the stream failed or holds no valid table.
UdsTable* dpo_uds_read(UdsStream* s);
// Reads the table and makes it the window's (the previous one is deleted); 1 on success.
int dpo_uds_read_into_model(HWND window, UdsStream* s);
// Writes the current diagram's table (an empty one when it has none); 1 on success.
int dpo_uds_write(intptr_t ignored, UdsStream* s);

int32_t ModelNextDpoId(HWND window);
void ModelSyncDpoIdCounter(HWND window);
int32_t dpo_max_id(UdsTable* t);

UdsRow epp_dpo_find(UdsTable* t, int32_t dbms, int32_t dpoClass, int32_t id);
UdsRow epp_dpo_find_by_name(UdsTable* t, int32_t dbms, int32_t dpoClass, const char* name);
// A new row whose id is the counter plus one; the counter becomes that id.
UdsRow dpo_add_row(UdsTable* t);
UdsRow dpo_add_row_in(HWND window, UdsTable* t);
void dpo_set_fields(HWND dialog, UdsTable* t, UdsRow row, const char* name, int32_t dpoClass,
                    DbmsId dbms, bool readPage);
UdsRow dpo_new_for_dbms(HWND dialog, UdsTable* t, const char* name, int classIndex, DbmsId dbms,
                        bool readPage);
// The class table of dbms and its rows; null (or -1) when there is none or the index or
// id lies outside it.
const DpoClassRow* dpo_classes(DbmsId dbms);
const DpoClassRow* dpo_class_at(DbmsId dbms, int classIndex);
const DpoClassRow* dpo_class_by_id(DbmsId dbms, int32_t dpoClass);
const DpoClassRow* dpo_class_by_name(DbmsId dbms, const char* name);
int32_t dpo_class_id_by_name(DbmsId dbms, const char* name);
const char* dbms_epp_name_by_index(int classIndex, DbmsId dbms);

// References: a kind-5 row of the object's DBMS and class whose value is its id.
void epp_redirect_dpo_refs(UdsTable* epps, UdsRow from, UdsRow to);
void model_redirect_dpo_refs(HWND window, UdsTable* t, UdsRow from, UdsRow to);
void epp_delete_dpo_refs(UdsTable* epps, UdsRow object);
// The first row of epps of the object's DBMS and class whose value is its id (the row's
// kind is not looked at); null for no table or none.
UdsRow epp_find_dpo_ref(UdsTable* epps, UdsRow object);
// A new handle list of the window's real physical tables whose own properties refer to the
// object, sorted by table name without case.
UdsTable* DPOGetTableReferences(UdsRow object, HWND window);
// A new reference list of the (table, index row) pairs of the window's physical tables
// (views left out) whose physical indexes refer to the object, by table, then index name.
UdsTable* DPOGetIndexReferences(UdsRow object, HWND window);
// The property id of the first storage-object property of the DBMS's definition; -1 when
// it has none or no definition.
int32_t epp_first_dpo_prop(DbmsId dbms);
// Deletes every reference to the object in the model, then the object's row.
void dpo_delete_with_refs(HWND window, UdsTable* t, UdsRow object);
// Renumbers the kind-5 rows of epps: the counter plus one plus the old id's index in
// oldIds (ended by a negative entry).
void epp_remap_dpo_ids(HWND window, UdsTable* epps, const int32_t* oldIds);
// Merges a pasted table (consumed: its rows move into the model's table or are freed).
void dpo_merge_pasted(HWND window, UdsTable* pasted, const int32_t* oldIds);
// Asks once per merge whether pasted objects replace the model's namesakes; *answer
// keeps IDYES or IDNO for the rest of the merge.
int dpo_ask_replace(HWND window, int* answer);

// The physical-property table of a table (entity), created when asked and missing.
UdsTable* epp_table_epps(EntityRecord* table, bool create);
