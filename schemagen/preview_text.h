// The generated script shown in the options dialog's text control, or handed to the text
// preview of a report.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/foundation.h"
#include "kelvo/text_preview.h"
#include "kelvo/win_types.h"

// Enables the control, gives it the fixed-pitch system font and the text, then frees the
// text (null shows an empty text).
void SchemaShowTextInControl(HWND control, hstring text);

// Generates the script (or report, by mode) of the entity list (null: the objects the run
// chooses) with the wait cursor up. Nothing is shown when the run gives a blank text and no
// commands. With a preview record the text and commands go to the text preview, owned by
// the control's window; otherwise they are shown in the control. 1 when something was
// shown (or the host ran the preview), else 0.
int SchemaGenPreviewText(HWND control, int mode, PreviewRecord* report, HandleList* entities);
