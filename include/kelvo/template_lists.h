// The tables and views that the stored-procedure and script template dialogs list, the
// template menu items of the host's menu, and which targets take stored-procedure
// templates and their synchronisation.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN
// 1 when the current diagram's DBMS (at its version) takes stored-procedure templates, or
// their synchronisation; else 0.
KVO_API int SPTmplIsSupported(void);
KVO_API int SPSynchIsSupported(void);
// The tables and views of the current diagram (physical level, parents first): columns
// name, table name, entity, entity handle; 0 when it has none.
KVO_API UdsTable* TVCreateEntityUDS(void);
KVO_API void TVFreeEntityUDS(UdsTable* list);
// Refills the list box (or the combo box) with each row's table name, item data the row.
KVO_API void TVShowEntity(HWND dialog, UdsTable* list, int control, int16_t combo);
KVO_API EntityRecord* TVGetEntityByRow(UdsRow row);
KVO_API intptr_t TVGetEntityHandleFromPointer(UdsTable* list, EntityRecord* entity);
KVO_API void TVSetEntityNameToWindow(HWND window, UINT message, EntityRecord* entity);
KVO_API void TVSetTableNameToWindow(HWND window, UINT message, EntityRecord* entity);
// Stores the name, made legal as a table name of the DBMS, as the table's name and the row's.
KVO_API int TVSetTableName(HWND window, UdsRow row, const char* name);
KVO_API void TVSetDBMSToDlgTitle(HWND dialog);
KVO_API EntityRecord* CurrentlySelectedEntity(void);
KVO_API int TVIsCommandValid(HWND window, int command);
// Sets the stored-procedure item's text and state and the script item's state for the DBMS.
KVO_API void TVUpdateTemplateMenus(HMENU menu);
KVO_EXTERN_C_END
