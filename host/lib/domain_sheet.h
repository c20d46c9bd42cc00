// The host's property sheet of the domain editor (message 1048): the library's main dialog
// with the pages the library names as child dialogs in its page frame, one tab button per
// page above the frame. A tab button shows its page; the main dialog's page commit goes to
// the page shown.
#pragma once

#include "kelvo/domain_editor.h"
#include "kelvo/platform.h"

namespace kvo_host {

// The tab buttons: the first page's id, then one more per page in tab order.
enum : int { kDomainSheetFirstTab = 19100 };

// Runs the sheet for the request; the main dialog's result.
LRESULT RunDomainSheet(HWND window, const ColDomEditorRequest* request);
// The page window of a tab while the sheet runs (null otherwise), and the tab shown.
HWND DomainSheetPage(int tab);
int DomainSheetShownTab();

}  // namespace kvo_host
