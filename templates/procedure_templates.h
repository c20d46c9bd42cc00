// Stored-procedure and pre/post script templates inside the library: the lists of a
// diagram and of its tables, their stored forms, what a new table receives, the lookups
// of the include macro and the writers generation calls.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/procedures.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

struct UdsStream;
struct SchemaCommands;
typedef UdsTable TmplVars;

// The columns of a template list.
enum : int {
  kProcName = 0,
  kProcCode = 1,
  kProcFlags = 2,
  kProcId = 3,
  kProcJtrId = 4,
  kProcUdps = 5,
};
// Script template flags.
enum : int32_t { kScriptForNewTables = 1, kScriptPre = 2 };

UdsTable* SPTmplsNewList(void);
UdsTable* SPTmplAttsNewList(void);
void SPTmplAttsAdd(UdsTable* attachments, UdsRow tmpl);
void SPTmplAttsRemove(UdsTable* attachments, UdsRow tmpl);
UdsRow SPTmplsLookupByName(HWND window, const char* name, int table_first);
UdsRow SPTmplsFindById(UdsTable* list, int32_t id);
UdsRow SPTmplsFindByName(UdsTable* list, const char* name);
UdsTable* SPTmplAttsDefaultForNewTable(void);
hstring sptmplExpandCode(hstring text, const char* code, UdsRow tmpl, EntityRecord* object,
                         int two_breaks, TmplVars* vars);
hstring sptmplExpandAttachment(UdsRow attachment, EntityRecord* object, DbmsId dbms);
// Generation through the current target (schemagen/gen_target.h).
void SPTmplsGenSchema(int create, int drop, DbmsId dbms);
void SPTmplsGenObject(int create, int drop, EntityRecord* object, DbmsId dbms);
int SPTmplsWrite(HWND window, UdsStream* stream, int partial);
int SPTmplsRead(HWND window, UdsStream* stream, int partial);
int SPTmplAttsWrite(void* attachments, UdsStream* stream);
UdsTable* SPTmplAttsRead(UdsStream* stream);
void SPTmplsFree(HWND window);
// Merges a pasted table-level list (taken over) into the diagram's.
void SPTmplsMergePasted(HWND window, UdsTable* pasted);
void SPTmplsDetach(HWND window);

UdsTable* TppTmplsNewList(void);
UdsTable* TppAttsNewList(void);
UdsRow TppTmplsAddWithId(UdsTable* list, const char* name, const char* code, int32_t flags,
                         int32_t id);
void TppAttsAdd(UdsTable* attachments, UdsRow tmpl);
void TppAttsRemove(UdsTable* attachments, UdsRow tmpl);
UdsRow TppLookupByName(HWND window, const char* name, int table_first);
UdsTable* TppAttsDefaultForNewTable(void);
hstring tppExpandCode(hstring text, const char* code, UdsRow tmpl, EntityRecord* object,
                      DbmsId dbms, TmplVars* vars);
void TppAppendObjectScripts(int pre, EntityRecord* object, DbmsId dbms, SchemaCommands* list);
void TppAppendSchemaScripts(int pre, SchemaCommands* list, DbmsId dbms);
int TppTmplsWrite(HWND window, UdsStream* stream, int partial);
int TppTmplsRead(HWND window, UdsStream* stream, int partial);
int TppTmplAttsWrite(void* attachments, UdsStream* stream);
UdsTable* TppTmplAttsRead(UdsStream* stream);
void TppTmplsFree(HWND window);
void TppTmplsMergePasted(HWND window, UdsTable* pasted);
void TppTmplsDetach(HWND window);

// A table's two attachment lists go with it.
void EntFreeTemplateAttachments(EntityRecord* entity);
