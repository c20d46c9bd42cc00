// Texts between heap strings and window controls: texts sent as message parameters
// (cut to a limit for the call without splitting a double-byte pair), a control's or list
// item's text fetched into a new heap string, the selected text of an edit control, and
// window and control texts set from resource strings.
#include "foundation/window_text.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "foundation/char_class.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

// A heap block sized as a heap string of length bytes.
hstring text_block(size_t length) {
  return static_cast<hstring>(mem_alloc(MEM_MOVEABLE_ZEROINIT, ((length + 9) / 8) * 8 + 1));
}

void cut_trailing_blanks(hstring text, size_t length) {
  text[length] = '\0';
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

}  // namespace

LRESULT kvoSendTextMsg(HWND window, UINT message, WPARAM wParam, const char* text) {
  if (!text) return SendMessage(window, message, 0, reinterpret_cast<LPARAM>(""));
  return SendMessage(window, message, wParam, reinterpret_cast<LPARAM>(text));
}

int kvoSendTextLimited(HWND window, UINT message, int limit, char* text) {
  if (!text) {
    SendMessage(window, message, 0, reinterpret_cast<LPARAM>(""));
    return 1;
  }
  size_t length = std::strlen(text);
  char saved = 0;
  size_t at = length;
  if (limit >= 0 && static_cast<size_t>(limit) < length) {
    // A pair that the limit would cut in two is left out whole: the control must never
    // receive a lone lead byte.
    at = kvostr_char_boundary(text, static_cast<size_t>(limit));
    saved = text[at];
    text[at] = '\0';
  }
  int sends = message == WM_SETTEXT ? 2 : 1;
  LRESULT result = 0;
  for (int i = 0; i < sends; ++i)
    result = SendMessage(window, message, 0, reinterpret_cast<LPARAM>(text));
  if (at < length) text[at] = saved;
  return message == WM_SETTEXT && length >= 30001 && result == 0 ? 0 : 1;
}

int kvostr_set_dlg_item_text(HWND dialog, int id, const char* text) {
  HWND item = GetDlgItem(dialog, id);
  if (!text) return kvoSendTextLimited(item, WM_SETTEXT, -1, nullptr);
  // The limit is -1, so the text is never written to.
  return kvoSendTextLimited(item, WM_SETTEXT, -1, const_cast<char*>(text));
}

char* kvostrGetWinText(HWND window, UINT length_message, UINT get_message, int index) {
  LRESULT length = SendMessage(window, length_message, static_cast<WPARAM>(index), 0);
  if (length < 1) return nullptr;
  hstring text = text_block(static_cast<size_t>(length));
  if (!text) return nullptr;
  WPARAM wParam = index < 0 ? static_cast<WPARAM>(length + 1) : static_cast<WPARAM>(index);
  SendMessage(window, get_message, wParam, reinterpret_cast<LPARAM>(text));
  cut_trailing_blanks(text, static_cast<size_t>(length));
  return text;
}

hstring kvostr_get_dlg_item_text(HWND dialog, int id, UINT lengthMessage, UINT getMessage,
                                 WPARAM lengthWParam) {
  LRESULT length = SendDlgItemMessage(dialog, id, lengthMessage, lengthWParam, 0);
  if (length < 1) return nullptr;
  hstring text = text_block(static_cast<size_t>(length));
  if (!text) return nullptr;
  SendDlgItemMessage(dialog, id, getMessage, static_cast<WPARAM>(length + 1),
                     reinterpret_cast<LPARAM>(text));
  cut_trailing_blanks(text, static_cast<size_t>(length));
  return text;
}

char* kvostr_get_edit_sel(HWND edit, char** text_slot) {
  DWORD start = 0, end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (end <= start) return nullptr;
  // Without a slot of the caller's the whole text is fetched for this call only.
  char* own = nullptr;
  if (!text_slot) text_slot = &own;
  if (!*text_slot) *text_slot = kvostrGetWinText(edit, WM_GETTEXTLENGTH, WM_GETTEXT, -1);
  const char* text = *text_slot;
  hstring out = nullptr;
  size_t length = text ? std::strlen(text) : 0;
  if (start < length) {
    // The fetched text has its trailing blanks cut, so the selection may reach past it.
    if (end > length) end = static_cast<DWORD>(length);
    size_t n = end - start;
    out = text_block(n);
    if (out) {
      std::memcpy(out, text + start, n);
      out[n] = '\0';
    }
  }
  mem_free(own);
  return out;
}

int kvostr_set_window_text_rc(HWND window, int id) {
  char text[256];
  if (LoadString(res_module(), static_cast<UINT>(id), text, sizeof text) <= 0) return 0;
  return SetWindowText(window, text) ? 1 : 0;
}

int kvostr_set_dlg_item_text_rc(HWND dialog, int item, int id) {
  char text[256];
  if (LoadString(res_module(), static_cast<UINT>(id), text, sizeof text) <= 0) return 0;
  return SetDlgItemText(dialog, item, text) ? 1 : 0;
}
