// The host's index editor (message 1050): the library's scratch copies of the table's
// indexes edited in a dialog through the library's index-editor operations; OK installs the
// copies into the table, Cancel drops them.
#pragma once

#include "kelvo/platform.h"

namespace kvo_host {

// The dialog template the host runs.
enum : int { kIndexEditorTemplate = 10001 };

// Runs the editor for the request block {table, 0, 0, unused, diagram window, logical}: 1
// when the indexes were changed (OK), 0 otherwise.
LRESULT RunIndexEditor(HWND window, const intptr_t* request);

}  // namespace kvo_host
