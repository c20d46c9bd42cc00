// Templates for hosts and outside callers: template expansion, table triggers, the
// template utilities and the macro names of a target DBMS.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"

KVO_EXTERN_C_BEGIN
// ---- Expansion ----
// A new string: code expanded for the table, the trigger (or template row), the DBMS and
// the attribute. With is_stored_procedure set, the stored-procedure expansion, which is
// not part of the library yet: null. A null code gives null.
KVO_API hstring GetExpandedCode(DbmsId dbms, const char* code, EntityRecord* table,
                                AttributeRecord* att, UdsRow trigger_or_template,
                                int is_stored_procedure);
// Frees a string that GetExpandedCode or trigger_get_expanded_body returned.
KVO_API void kvoFreeExpandedCode(hstring text);
// The output limit of the expansions that follow, in bytes (0 or less: the default, 64 MB).
// An expansion whose output passes it, or whose macros nest too deep, stops with a message
// naming the template and gives no result; kvoTmplExpansionStopped then returns 1 until
// the next expansion.
KVO_API void kvoTmplSetOutputLimit(int64_t bytes);
KVO_API int kvoTmplExpansionStopped(void);
// The name of macro id (0 to 164) in the macro tables of the DBMS, copied into buffer
// (size bytes); the length copied, -1 when the DBMS has no macro of that id.
KVO_API int kvoTmplMacroName(DbmsId dbms, int id, char* buffer, size_t size);
// 1 when macro id expands as documented, 0 when it still stands in for a part of the
// library that is not built yet (it then yields nothing) or is out of range.
KVO_API int kvoTmplMacroIsBuilt(int id);

// ---- Table triggers ----
KVO_API UdsTable* TriggersNew(void);
KVO_API UdsTable* TrgUpdColsNew(void);
// Creates a one-row trigger table for the host, which owns and deletes it; 1, or 0 when
// either output is missing.
KVO_API int CreateTempTrigger(UdsTable** table_out, UdsRow* row_out, const char* name,
                              int32_t events, const char* old_alias, const char* new_alias,
                              const char* body, int32_t disabled, int32_t fire, int32_t scope);
// A new string: the trigger's body code expanded for the table and the DBMS; empty when
// the trigger has no body code.
KVO_API hstring trigger_get_expanded_body(EntityRecord* table, UdsRow trigger, DbmsId dbms);
// Deletes a trigger table with its rows, strings, update columns and property lists.
KVO_API void TriggersDelete(UdsTable* table);

// ---- Template utilities ----
// Adds (attach) or removes rows whose column holds the item data of the list box's items
// (all items, or only the selected ones).
KVO_API void TUAttachSel(UdsTable* table, HWND list, int16_t attach, int column, int16_t all);
// -1 when a comes first in column 0 of the order table, 1 when b does, 0 when they are at
// the same position or both absent; a present value sorts before an absent one.
KVO_API int TUCompareAttOrder(UdsTable* order, UdsValue a, UdsValue b);
// A new, empty undo list of text edits.
KVO_API UdsTable* TUGetUndo(void);
KVO_EXTERN_C_END
