// Stored-procedure templates and pre/post script templates for hosts: the schema-level and
// table-level template lists of a diagram, the attachment lists of the schema and of each
// table or view, the template fields, the expansion of a template for an object and the
// procedure name a procedure text declares.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN
// ---- Stored-procedure templates ----
// The table-level list (which != 0) or the schema-level list, made on first use; with copy,
// a deep copy the caller owns goes there too.
KVO_API UdsTable* SPTmplsGet(HWND window, int which, UdsTable** copy);
KVO_API UdsTable* SPTmplSchemaAttGet(HWND window, UdsTable** copy);
KVO_API UdsTable* SPTmplSchemaAttSet(HWND window, UdsTable* list);
KVO_API UdsTable* SPTmplAttGetFromEntity(EntityRecord* entity, UdsTable** copy);
KVO_API int sptmplIsRowInInstance(UdsRow tmpl, UdsTable* attachments);
// Adds a template (copies of name and code); id -1 takes the next template id.
KVO_API UdsRow SPTmplsAddWithId(UdsTable* list, const char* name, const char* code, int32_t flags,
                                int32_t id);
KVO_API UdsRow SPTmplsAdd(UdsTable* list, const char* name, const char* code, int32_t flags);
KVO_API int32_t SPTmplsGetTmpl(UdsRow tmpl, const char** name, const char** code, int32_t* flags);
KVO_API const char* SPTmplsGetName(UdsRow tmpl);
KVO_API int32_t SPTmplsSetTmpl(UdsRow tmpl, const char* name, const char* code, int32_t flags);
// Delete the template; it leaves every attachment list of the diagram first.
KVO_API void SPTmplsDeleteTemplate(UdsTable* list, UdsRow tmpl);
KVO_API void kvoDeleteSchemaStoredProc(UdsTable* list, UdsRow tmpl);
// Whether the edited template may be deleted (1); asks first when it is attached.
KVO_API int SPTmplsCanDeleteTemplate(HWND window, UdsTable* list, UdsRow edited, int table_level);
KVO_API int TPPCanDeleteTemplate(HWND window, UdsTable* list, UdsRow edited, int table_level);
KVO_API UdsRow SPTmplFindTemplateById(UdsRow tmpl, UdsTable* list);
KVO_API hstring sptmplGetTemplateExpansion(hstring text, UdsRow tmpl, EntityRecord* object,
                                           int two_breaks);
KVO_API void kvoSetTableStoredProcAttached(HWND window, EntityRecord* entity, int append,
                                           UdsRow tmpl);
KVO_API EntityRecord* kvoClearTableStoredProcAttached(HWND window, EntityRecord* entity);
KVO_API void kvoSetSchemaStoredProcAttached(HWND window, int append, UdsRow tmpl);
KVO_API void kvoClearSchemaStoredProcAttached(HWND window);
// The name of the procedure or function a procedure text declares and the keyword that
// introduced it (as written): new heap strings; null (and a null keyword) when none.
KVO_API hstring SPTextGetProcName(const char* text, DbmsId dbms, hstring* keyword);

// ---- Pre/post script templates (flags: 1 every new table, 2 pre-script) ----
KVO_API UdsTable* TPPGet(HWND window, int which, UdsTable** copy);
KVO_API UdsTable* TPPSchemaAttGet(HWND window, UdsTable** copy);
KVO_API UdsTable* TPPAttGetFromEntity(EntityRecord* entity, UdsTable** copy);
KVO_API int tppIsTmpltInAtt(UdsRow tmpl, UdsTable* attachments);
KVO_API UdsRow TPPAdd(UdsTable* list, const char* name, const char* code, int32_t flags);
KVO_API int32_t TPPGetTmpl(UdsRow tmpl, const char** name, const char** code, int32_t* flags);
KVO_API const char* TPPGetName(UdsRow tmpl);
KVO_API int32_t TPPSetTmpl(UdsRow tmpl, const char* name, const char* code, int32_t flags);
KVO_API void TPPDeleteTemplate(UdsTable* list, UdsRow tmpl);
KVO_API void kvoDeleteTemplate(UdsTable* list, UdsRow tmpl);
KVO_API hstring TPPGetTemplateExpansion(hstring text, UdsRow tmpl, EntityRecord* object);
KVO_API void kvoSetTablePrePostAttached(HWND window, EntityRecord* entity, int append, UdsRow tmpl);
KVO_API EntityRecord* kvoClearTablePrePostAttached(HWND window, EntityRecord* entity);
KVO_API void kvoSetSchemaPrePostAttached(HWND window, int append, UdsRow tmpl);
KVO_API void kvoClearSchemaPrePostAttached(HWND window);

KVO_EXTERN_C_END
