// Editor system-menu items of dialogs: the context-help item, the popup of the selected
// object's other editors, the editor-command jump and the help-context property.
#pragma once

#include "kelvo/indexes.h"
#include "kelvo/win_types.h"

// 1 for the editor dialog ids and the editor command ids of the diagram's menus.
int IsEditorDialogId(UINT id);
