// The host's property sheet of the validation-rule editor (message 1028): the library's main
// dialog with the pages of the request as child dialogs over its page frame, one tab button
// per page above the frame. A tab button shows its page; the main dialog's page commit
// goes to the page shown.
#pragma once

#include "kelvo/platform.h"
#include "kelvo/rule_editor.h"

namespace kvo_host {

// The tab buttons: the first page's id, then one more per page.
enum : int { kRuleSheetFirstTab = 19120 };

// Runs the sheet for the request; the main dialog's result (1 for OK), 0 when none ran.
LRESULT RunRuleSheet(HWND window, const ValidRuleEditorRequest* request);
// The page window of a tab while the sheet runs (null otherwise), and the tab shown.
HWND RuleSheetPage(int tab);
int RuleSheetShownTab();

}  // namespace kvo_host
