// The compare engine: for one synch type at a time, the model list and the target list,
// the pairs found between them, the compare dialog unless nothing differs, the apply pass
// over the pairs and the action pass over what it recorded.
#pragma once

#include <string>

#include "reverse/sync_context.h"

// Pair statuses.
enum : int32_t {
  SYNC_SAME = 0,
  SYNC_TO_MODEL = 1,
  SYNC_TO_TARGET = 2,
  SYNC_LINK = 3,
  SYNC_LEAVE = 4,
};

// The placeholders in front of the lists: whole-type model and target lists, and the model
// list of a per-table compare.
extern const char kSyncPlaceholder[];       // "--  --  --"
extern const char kSyncTablePlaceholder[];  // "-- -- --"

// Pair list: 0 target row, 1 status, 2 model row, 3 excluded.
UdsTable* SyncPairListNew(void);
UdsRow SyncPairGetDbRow(UdsRow pair);
void SyncPairSetDbRow(UdsRow pair, UdsRow row);
int32_t SyncPairGetStatus(UdsRow pair);
void SyncPairSetStatus(UdsRow pair, int32_t status);
UdsRow SyncPairGetModelRow(UdsRow pair);
void SyncPairSetModelRow(UdsRow pair, UdsRow row);
bool SyncPairIsUnflagged(UdsRow pair);
void SyncPairSetUnflagged(UdsRow pair, bool flag);
UdsRow SyncPairAdd(UdsTable* pairs, UdsRow model_row, UdsRow target_row, int32_t status);
// The text shown for a pair's status.
std::string SyncPairStatusText(UdsRow pair);
// Sorts the pair list in the pair order of the context's type.
void SyncPairListSort(UdsTable* pairs, int32_t type);
// The pair holding the model row (column 2) or the target row (column 0), or null.
UdsRow SyncPairOfModelRow(const SyncContext* c, UdsRow model_row);
UdsRow SyncPairOfTargetRow(const SyncContext* c, UdsRow target_row);

// Action list: 0 code, 1 name, 2 owner, 3 catalogue id, 4 table, 5 reference.
UdsTable* SyncActionListNew(void);
int32_t SyncActionGetCode(UdsRow row);
const char* SyncActionGetName(UdsRow row);
const char* SyncActionGetOwner(UdsRow row);
int32_t SyncActionGetId(UdsRow row);
EntityRecord* SyncActionGetTable(UdsRow row);
intptr_t SyncActionGetRef(UdsRow row);
void SyncActionSetCode(UdsRow row, int32_t code);
void SyncActionSetName(UdsRow row, const char* name);
void SyncActionSetOwner(UdsRow row, const char* owner);
void SyncActionSetId(UdsRow row, int32_t id);
void SyncActionSetTable(UdsRow row, EntityRecord* table);
void SyncActionSetRef(UdsRow row, intptr_t ref);
UdsRow SyncActionAddFromDbRow(SyncContext* c, UdsRow target_row, int32_t code, int take_id,
                              int take_owner);

// Model list rows (an object-reference list whose names and display texts the list owns).
UdsTable* SyncModelListNew(int32_t type, const char* placeholder);
UdsRow SyncModelListAdd(UdsTable* list, hstring name, long kind, const char* owner,
                        const char* second_text, intptr_t object, hstring display);
void SyncModelListFree(UdsTable* list);
// Target list with its placeholder (or none for a null placeholder).
UdsTable* SyncTargetListNew(int32_t type, uint32_t dbms, const char* placeholder);
bool SyncIsPlaceholderModelRow(UdsRow row);
bool SyncIsPlaceholderTargetRow(UdsRow row);

int32_t SyncCompareType(SyncContext* c);
int32_t SyncCompareObject(SyncContext* c);
int32_t SyncCompareTableColumns(SyncContext* c);
int32_t SyncCompareTableProcs(SyncContext* c);
UdsTable* SyncMatchPairs(SyncContext* c);
int SyncNothingToChange(SyncContext* c);
int SyncApplyPairs(SyncContext* c);
int SyncRunActions(SyncContext* c);

int32_t SyncMatchByName(SyncContext* c);
int32_t SyncMatchByNameOrPrevious(SyncContext* c);
int32_t SyncMatchTable(SyncContext* c);
UdsRow SyncFindTargetById(SyncContext* c, int32_t id);
UdsRow SyncFindTargetByName(SyncContext* c, const char* name, int match_ids, const char* owner);
int32_t SyncTableDisplayName(SyncContext* c);
// The display name of the current object (a new string; slot 12's text).
hstring SyncObjectDisplayName(SyncContext* c);

// The dialogs and their slot entries.
INT_PTR SyncCompareDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR SyncPickDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int32_t SyncDlgSetLabels(HWND dialog, SyncContext* c);
int32_t SyncDlgSetTableLabels(HWND dialog, SyncContext* c);
int32_t SyncShowObjRef(HWND dialog, SyncContext* c);
int32_t SyncShowAttribute(HWND dialog, SyncContext* c);
int32_t SyncShowEntity(HWND dialog, SyncContext* c);
int32_t SyncShowTargetName(HWND dialog, SyncContext* c);
int32_t SyncShowTargetDisplay(HWND dialog, SyncContext* c);
int SyncDlgHelpTopic(void);
// The text a list box shows for a model row and a target row.
std::string SyncModelRowText(UdsRow row);
std::string SyncTargetRowText(UdsRow row);
