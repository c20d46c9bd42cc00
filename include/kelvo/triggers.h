// Triggers and trigger templates for hosts: the clause texts of a trigger, the statement of
// a table trigger, the lists of templates and triggers a host reads into runtime tables,
// the functions through which it builds user templates, assignments and table triggers,
// and the trigger dialogs.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/table_runtime.h"
#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN
// ---- Clauses and statements (new heap strings; the caller frees them) ----
KVO_API hstring TriggerFireStr(UdsRow trigger, DbmsId dbms);
// The event words run together, without update columns.
KVO_API hstring TriggerTypeStr(UdsRow trigger, EntityRecord* table, DbmsId dbms);
KVO_API hstring TriggerScopeStr(UdsRow trigger, DbmsId dbms);
// Appends the statement of one table trigger (its expanded body and an empty line) to text
// (null counts as empty), or emits it into the generation context when one is given.
KVO_API hstring trigger_append(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms,
                               void* context);

// ---- Templates ----
KVO_API int kvoGetUserTriggerTemplateList(HWND window, KvoRtTable* table, intptr_t type);
KVO_API int kvoGetBuiltinTriggerTemplateList(HWND window, KvoRtTable* table, intptr_t type);
// A new runtime table of the built-in template names of every DBMS that takes triggers,
// each name once; the current target's version condition is tested against its version,
// every other DBMS's against that DBMS's default version.
KVO_API KvoRtTable* kvoGetBuiltinTemplateList(void);
// The template handle, or 0 when a template has the name (or the name is empty).
KVO_API UdsRow kvoUserTriggerTemplateAdd(HWND window, const char* name, const char* code,
                                         int32_t repository_id);
KVO_API int kvoDeleteUserTriggerTemplate(HWND window, UdsRow tmpl);
// 1 when renamed; 0 when another template has the name (nothing changes) or for no
// template or no name.
KVO_API int kvoUserTriggerTmpltSetName(HWND window, UdsRow tmpl, const char* name);
KVO_API void kvoUserTriggerTmpltSetCode(HWND window, UdsRow tmpl, const char* code);
KVO_API void kvoSetUserTriggerTmpltId(HWND window, UdsRow tmpl, int32_t id);
KVO_API int kvoGetDiagramTemplates(HWND window, KvoRtTable* table);
KVO_API int kvoGetRelationshipTemplates(HWND window, RelationshipRecord* rel, KvoRtTable* table);
KVO_API int kvoDiagramAttachTemplate(HWND window, const char* purpose_text, UdsRow tmpl,
                                     const char* builtin_name, intptr_t unused);
KVO_API int kvoRelationshipAttachTemplate(HWND window, RelationshipRecord* rel,
                                          const char* purpose_text, UdsRow tmpl);
// The diagram's purpose rows for a host that lists them: count, and the text, code and
// assigned template's name (null for none) of row i in table order; 0 past the end.
KVO_API int kvoTriggerPurposeCount(HWND window);
KVO_API int kvoTriggerPurposeAt(HWND window, int i, const char** text, int32_t* code,
                                const char** tmpl_name);

// ---- Table triggers ----
KVO_API int kvoGetTableTriggers(HWND window, EntityRecord* table, KvoRtTable* triggers,
                                KvoRtTable* ri, int16_t with_ri, DbmsId dbms);
KVO_API int kvoGetTableTriggerList(HWND window, KvoRtTable* triggers, KvoRtTable* columns,
                                   intptr_t unused);
KVO_API UdsRow kvoAddTableTrigger(HWND window, EntityRecord* table, int16_t append,
                                  const char* name, const char* body, int32_t events,
                                  const char* old_alias, const char* new_alias, int32_t disabled,
                                  int32_t fire, int32_t scope);
KVO_API void kvoSetTriggerName(HWND window, UdsRow trigger, const char* text);
KVO_API void kvoSetTriggerOld(HWND window, UdsRow trigger, const char* text);
KVO_API void kvoSetTriggerNew(HWND window, UdsRow trigger, const char* text);
KVO_API void kvoSetTriggerBody(HWND window, UdsRow trigger, const char* text);
KVO_API void kvoSetTriggerType(HWND window, UdsRow trigger, int32_t value);
KVO_API void kvoSetTriggerFire(HWND window, UdsRow trigger, int32_t value);
KVO_API void kvoSetTriggerScope(HWND window, UdsRow trigger, int32_t value);
KVO_API void kvoAddTriggerUpdateColumn(HWND window, EntityRecord* table, int position,
                                       int32_t order, const char* unifier, const char* name);
KVO_API void kvoClearTriggerUpdateColumns(HWND window, EntityRecord* table, int position);
KVO_API void kvoClearTableTrigger(HWND window, EntityRecord* table, UdsRow trigger);
KVO_API void kvoClearTableTriggers(HWND window, EntityRecord* table);

// ---- Dialogs ----
// The trigger template dialog of the current diagram; its result.
KVO_API int TrgTmplDialogRun(void);
// The trigger editor for the table: 1 for OK (the edits kept), 2 for Cancel (the table
// shown last gets its triggers back; tables left through the table list keep their edits).
KVO_API int TriggerEditorRun(HWND window, EntityRecord* table);
// The RI trigger viewer for the table; its button runs the trigger editor (16052) or the
// template dialog (16053) afterwards. The button's id, or IDOK.
KVO_API int RITriggerViewerRun(HWND window, EntityRecord* table);
KVO_EXTERN_C_END
