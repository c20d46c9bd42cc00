// The staging rows an import writes for the dictionary build, beside the rows the reader
// stages: stored-procedure templates (the second template table: 0 id, -1 for none, 1 kind,
// 4 name, 5 code), their attachments to tables (ESPTMPLT rows: 0 table id, 2 template id,
// 3 kind) and the named objects the import stages (0 name, 7 comment). Values are kept as
// text, numbers in decimal, as in every staging table. All of them go with
// DictStagingFreeAll.
#pragma once

#include <cstdint>

#include "persist/dict/dict_read.h"

// Template kinds of the second template table.
enum : int32_t { kDictProcFromDatabase = 2, kDictProcForTable = 3 };

// The table of stored-procedure and script templates, made when asked; null otherwise.
DictStagingTable* DictProcTemplateStaging(bool create);
// Appends a template row.
void DictStageProcTemplate(int32_t id, int32_t kind, const char* name, const char* code);
// Appends an ESPTMPLT row attaching template id of the kind to the table with that id.
void DictStageTemplateAttachment(int32_t table_id, int32_t template_id, int32_t kind);
// The table of named staged objects, made when asked; null otherwise.
DictStagingTable* DictImportStagedRows(bool create);
// Sets column 7 of the first staged object row whose column 0 is name; false when none.
bool DictStagedRowSetText(const char* name, const char* text);
// Frees the template and named-object tables (the ESPTMPLT holder is the reader's).
void DictImportStagingFree(void);
