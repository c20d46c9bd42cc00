// The staging rows an import writes for the dictionary build, beside the rows the reader
// stages: stored-procedure templates (the second template table: 0 id, -1 for none, 1 kind,
// 4 name, 5 code), their attachments to tables (ESPTMPLT rows: 0 table id, 2 template id,
// 3 kind) and the named objects the import stages (0 name, 7 comment). Values are kept as
// text, numbers in decimal, as in every staging table. All of them go with
// DictStagingFreeAll.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/uds.h"
#include "kelvo/win_types.h"
#include "persist/dict/dict_read.h"

struct EntityRecord;
struct RelationshipRecord;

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

// ---- Turning template rows into the diagram's templates ----

// A GBL_TMPL row as the template conversion reads it: the template's id, its kind and the
// trigger purpose it serves (0 for an attachment).
struct DictGlobalTemplateRef {
  int32_t id;
  int32_t kind;
  int32_t purpose;
};
// Adds a user trigger template of a TEMPLATE row (none when the diagram has one of that
// name), gives it the purposes GBL_TMPL assigns it and, when its position in the list is
// not its stored one, renumbers the relationship choices that name it.
void DictTriggerTemplateFromRow(HWND window, const DictStagingTable* t, const DictStagingRow& row,
                                const std::vector<DictGlobalTemplateRef>& globals,
                                DictStagingTable* rel);
// Every purpose GBL_TMPL names no template for loses its template; one naming a built-in
// copy (kind) gets the copy of that name the diagram's DBMS gives, when it has a code.
void DictTriggerPurposeDefaults(HWND window, UdsTable* purposes, int32_t kind,
                                const DictStagingTable* t,
                                const std::vector<DictGlobalTemplateRef>& globals);
// The REL_TMPL rows of the kind naming the stored id name position instead; a row changes
// once.
void DictRenumberTemplateRefs(DictStagingTable* rel, int32_t position, int32_t id, int32_t kind);
// Adds the procedure or script template of a procedure-template row (0 id, 1 kind, 4 name,
// 5 code) to its list with its id; a schema-level one is attached to the schema when
// globals name it, and one of id -1 always is.
void DictProcTemplateFromRow(HWND window, const DictStagingTable* t, const DictStagingRow& row,
                             const std::vector<DictGlobalTemplateRef>& globals);
// Attaches to the table the table-level templates the ESPTMPLT rows of its id name (ids
// the lists do not hold are passed over); with once, a template it holds already is not
// attached again.
void DictEntityTemplateRefs(HWND window, EntityRecord* entity, const DictStagingTable* t,
                            bool once);
// Gives the relationship's purposes the user templates its REL_TMPL rows name.
void DictRelTemplates(HWND window, RelationshipRecord* rel, const DictStagingTable* t);
