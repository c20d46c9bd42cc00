// Texts between heap strings and window controls: sending a text as a message parameter
// (optionally cut to a limit for the call), fetching a control's or list item's text as
// a new heap string, and the selected text of an edit control.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_window.h"

// Sends message with text as lParam; a null text is sent as the empty text with wParam 0.
LRESULT kvoSendTextMsg(HWND window, UINT message, WPARAM wParam, const char* text);
// Sends a text cut to limit bytes for the duration of the call (limit -1: no cut; a pair
// the limit falls into is left out whole; the caller's text must be writable and is
// restored). WM_SETTEXT is sent twice. 0 only when WM_SETTEXT of a text of 30001 bytes or
// more failed.
int kvoSendTextLimited(HWND window, UINT message, int limit, char* text);
// The text of a dialog item asked through the dialog: lengthWParam goes with the length
// message, length + 1 with the get message; null for an empty text.
hstring kvostr_get_dlg_item_text(HWND dialog, int id, UINT lengthMessage, UINT getMessage,
                                 WPARAM lengthWParam);
