// Scripts an outside caller builds of its own statements, sorted into 13 ordered sections
// and merged into one list: a flat interface over the script class, one function per
// member. A statement text may carry auxiliary payloads written "<AUX>(VALUE,PAYLOAD)".
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

struct SchemaCommands;
struct jx_script;

// Statement kinds of Add: 1 an INSERT, 2 a statement that follows one, 3 an ordinary
// statement, 4 and 5 comments; any other an ordinary statement.
enum { KVO_SCRIPT_SECTIONS = 13 };

KVO_EXTERN_C_BEGIN
KVO_API struct jx_script* kvoScriptNew(DbmsId dbms);
KVO_API void kvoScriptDelete(struct jx_script* script);
// Copying a script is refused: it would leave two owners of the same lists. 0.
KVO_API int kvoScriptAssign(struct jx_script* target, const struct jx_script* source);
KVO_API void kvoScriptAdd(struct jx_script* script, const char* text, int type, int section,
                          int wrap);
// Wraps the text (consumed) at width: a new heap string.
KVO_API hstring kvoScriptLineWrap(hstring text, int width);
KVO_API void kvoScriptMergeCommands(struct jx_script* script);
// Index 0 to 12: that section's list; any other: the merged list, merged first.
KVO_API struct SchemaCommands* kvoScriptGetSchemaCommands(struct jx_script* script, int index);
KVO_API struct SchemaCommands** kvoScriptGetSchemaCommandsArray(struct jx_script* script);
KVO_API int kvoScriptPreview(struct jx_script* script, HWND window, int mode, const char* title,
                             const char* prefix);
KVO_API void kvoScriptPreviewToWindow(struct jx_script* script, HWND control, HWND owner);
KVO_API int kvoScriptExecute(struct jx_script* script, HWND window, int flag);
KVO_API int kvoScriptSaveToFile(struct jx_script* script, const char* file_name);
KVO_EXTERN_C_END
