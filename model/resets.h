// Property resets and migrate features. A resets table is a one-column table of
// property-type ids; the diagram keeps two in its Kelvo properties: 46, the types a reset
// of local values applies to by default, and 48, the migrate features, the types that
// migration pushes down to existing foreign-key copies. Beside them: the host switches for
// migration, the migrate-definition preference with its dialog, the reading of the
// features from older model files and the request through which the host runs its
// property-reset dialog.
#pragma once

#include <cstdint>

#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "model/model_records.h"

struct UdsTable;
struct UdsStream;
struct ColDom;

enum : int {
  KP_RESET_DEFAULTS = 46,
  IDD_MIGRATE_DEFINITION = 7000,
};

UdsTable* ResetsNew(void);
// The table of the Kelvo property, created with its defaults when missing (46: the column
// name; 48: server validation rule, default, datatype, physical only); null without window.
UdsTable* ResetsGet(HWND window, int kelvo_prop);
// Id 0 does nothing; on adds a row unless one exists, off deletes it and compacts.
void ResetsSetType(UdsTable* table, int32_t id, bool on);
bool ResetsHasResetType(UdsTable* table, int32_t id, int* out_index, UdsRow* out_row);
// Reads a features table of a model file of the format into Kelvo property 48 (replacing
// the old one); files before format 187 carry the switch of column-property migration as
// a -1 row and store the other ids 996 lower. False when the table cannot be read (the
// property is left empty).
bool ResetsReadMigrateFeatures(HWND window, UdsStream* stream, int32_t format);
// Frees the two tables of the window.
void ResetsFreeAll(HWND window);

// Removes the attribute's local values of every id listed in the table.
void AttResetLocalValues(AttributeRecord* att, UdsTable* table, EntityRecord* entity);
// Fills the resets table of a request from a set (see ResetFunction).
void ResetsFillFromSet(ColDom* set, KvoResetRequest* block);

// The migrate-definition preference dialog (template 7000).
INT_PTR MigrateDefinitionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int MigrateDefinitionDialog(HWND window);
