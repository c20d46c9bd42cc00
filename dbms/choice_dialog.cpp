// The choice dialog: lays the options out as radio buttons, list items or check boxes
// sized to their texts, and answers the chosen value.
#include "dbms/choice_dialog.h"

#include <algorithm>
#include <cstring>

#include "kelvo/dialogs.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

namespace {

constexpr int kMargin = 15;

int32_t g_help_context = 0;
ChoiceDialogRecord* g_record = nullptr;
void reset_state() {
  g_help_context = 0;
  g_record = nullptr;
}
const KvoResetRegistrar kReset(&reset_state);

SIZE text_size(HDC dc, const char* text) {
  SIZE size{0, 0};
  if (text) GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size;
}

void layout(HWND dialog, ChoiceDialogRecord* r) {
  SetWindowText(dialog, r->caption ? r->caption : "");
  HWND message = GetDlgItem(dialog, kChoiceMessage);
  HWND group = GetDlgItem(dialog, kChoiceGroupBox);
  HWND list = GetDlgItem(dialog, kChoiceList);
  HWND label = GetDlgItem(dialog, kChoiceListLabel);
  HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
  if (r->mode == kChoiceListBox) {
    if (group) DestroyWindow(group);
    group = nullptr;
    SetWindowText(label, r->prompt ? r->prompt : "");
  } else {
    if (label) DestroyWindow(label);
    if (list) DestroyWindow(list);
    label = list = nullptr;
    if (r->mode == kChoiceRadio) SetWindowText(group, r->prompt ? r->prompt : "");
  }
  if (message && font) SendMessage(message, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);

  HDC dc = GetDC(message ? message : dialog);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  int widest = 0, tallest = 0;
  for (int i = 0; i < r->count; ++i) {
    SIZE s = text_size(dc, r->options[i].text);
    widest = std::max<int>(widest, s.cx);
    tallest = std::max<int>(tallest, s.cy);
  }
  RECT msg_rect{0, 0, 0, 0};
  if (r->message) {
    msg_rect.right = 400;
    DrawText(dc, r->message, -1, &msg_rect, DT_CALCRECT | DT_WORDBREAK);
  }
  SIZE prompt = text_size(dc, r->mode == kChoiceCheckBoxes ? nullptr : r->prompt);
  if (old) SelectObject(dc, old);
  ReleaseDC(message ? message : dialog, dc);

  int top = kMargin;
  if (r->message) {
    MoveWindow(message, kMargin, kMargin, msg_rect.right, msg_rect.bottom, FALSE);
    SetWindowText(message, r->message);
    top += msg_rect.bottom + kMargin;
  } else if (message) {
    DestroyWindow(message);
  }
  int content_width = static_cast<int>(msg_rect.right);
  int bottom = top;
  if (r->mode == kChoiceListBox) {
    MoveWindow(label, kMargin, top, std::max<int>(prompt.cx, 10), prompt.cy, FALSE);
    RECT lr;
    GetWindowRect(list, &lr);
    int width = std::max<int>(lr.right - lr.left, widest + GetSystemMetrics(SM_CXVSCROLL));
    int list_top = top + prompt.cy + 2;
    MoveWindow(list, kMargin, list_top, width, lr.bottom - lr.top, FALSE);
    for (int i = 0; i < r->count; ++i)
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r->options[i].text));
    content_width = std::max(content_width, width);
    bottom = list_top + (lr.bottom - lr.top);
  } else {
    int step = tallest + 5;
    int width = std::max<int>(prompt.cx + 14, widest + 34);
    int height = prompt.cy + 10 + step * r->count;
    MoveWindow(group, kMargin, top, width, height, FALSE);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                  (r->mode == kChoiceRadio ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX);
    for (int i = 0; i < r->count; ++i) {
      HWND button = CreateWindowEx(
          0, "BUTTON", r->options[i].text, style | (i == 0 ? WS_GROUP : 0), kMargin + 7,
          top + prompt.cy + 5 + i * step, widest + 20, tallest + 5, dialog,
          reinterpret_cast<HMENU>(static_cast<intptr_t>(kChoiceFirstOption + i)), nullptr, nullptr);
      if (font) SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
      if (r->mode == kChoiceCheckBoxes)
        SendMessage(button, BM_SETCHECK, static_cast<WPARAM>(r->options[i].state), 0);
    }
    if (r->mode == kChoiceCheckBoxes) DestroyWindow(group);
    content_width = std::max(content_width, width);
    bottom = top + height + (r->mode == kChoiceCheckBoxes ? 15 : 0);
  }

  HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
  RECT br{0, 0, 50, 14};
  if (ok) GetWindowRect(ok, &br);
  int bw = br.right - br.left, bh = br.bottom - br.top;
  int client_w = content_width + 2 * kMargin;
  int client_h = bottom + kMargin + bh + kMargin;
  int frame = GetSystemMetrics(SM_CXDLGFRAME);
  SetWindowPos(dialog, nullptr, 0, 0, client_w + 2 * frame,
               client_h + GetSystemMetrics(SM_CYCAPTION) + 2 * frame, SWP_NOMOVE | SWP_NOZORDER);
  int by = client_h - kMargin - bh;
  if (r->noCancel) {
    if (cancel) DestroyWindow(cancel);
    MoveWindow(ok, (client_w - bw) / 2, by, bw, bh, FALSE);
  } else {
    int left = (client_w - (2 * bw + 15)) / 2;
    MoveWindow(ok, left, by, bw, bh, FALSE);
    MoveWindow(cancel, left + bw + 15, by, bw, bh, FALSE);
  }
  if (r->count > 0) {
    int first = std::clamp<int>(r->preselected, 0, r->count - 1);
    if (r->mode == kChoiceListBox)
      SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(first), 0);
    else if (r->mode == kChoiceRadio)
      SendDlgItemMessage(dialog, kChoiceFirstOption + first, BM_SETCHECK, BST_CHECKED, 0);
  }
  KelvoDlgCenter(dialog);
}

int32_t ok_result(HWND dialog, ChoiceDialogRecord* r) {
  if (r->mode == kChoiceListBox) {
    auto i = static_cast<int>(SendDlgItemMessage(dialog, kChoiceList, LB_GETCURSEL, 0, 0));
    return i >= 0 && i < r->count ? r->options[i].value : r->defaultResult;
  }
  if (r->mode == kChoiceCheckBoxes) {
    for (int i = 0; i < r->count; ++i)
      r->options[i].state = static_cast<int16_t>(
          SendDlgItemMessage(dialog, kChoiceFirstOption + i, BM_GETCHECK, 0, 0));
    return 1;
  }
  for (int i = 0; i < r->count; ++i)
    if (SendDlgItemMessage(dialog, kChoiceFirstOption + i, BM_GETCHECK, 0, 0) == BST_CHECKED)
      return r->options[i].value;
  return r->defaultResult;
}

INT_PTR choice_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      g_record = reinterpret_cast<ChoiceDialogRecord*>(lparam);
      layout(dialog, g_record);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id == IDOK) {
        EndDialog(dialog, ok_result(dialog, g_record));
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, g_record->mode == kChoiceCheckBoxes ? 2 : g_record->defaultResult);
        return TRUE;
      }
      if (id == kChoiceList && HIWORD(wparam) == LBN_DBLCLK) {
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

void ChoiceDialogInit(ChoiceDialogRecord* record, int32_t mode, const char* caption,
                      const char* message, const char* prompt, int32_t default_result) {
  *record = ChoiceDialogRecord{};
  record->mode = mode;
  record->caption = caption;
  record->message = message;
  record->prompt = prompt;
  record->defaultResult = default_result;
}

bool ChoiceDialogAdd(ChoiceDialogRecord* record, const char* text, int32_t value, int16_t state) {
  if (record->count >= kChoiceMaxOptions) return false;
  record->options[record->count++] = ChoiceOption{text, value, 0, state};
  return true;
}

int dpo_editor_run(HWND parent, ChoiceDialogRecord* record, int32_t help_context) {
  if (!record) return 0;
  int32_t saved_context = g_help_context;
  ChoiceDialogRecord* saved_record = g_record;
  g_help_context = help_context;
  int result = KelvoRunDialogParam(parent, choice_proc, kChoiceTemplate, "choice",
                                   reinterpret_cast<LPARAM>(record));
  g_help_context = saved_context;
  g_record = saved_record;
  return result;
}

int32_t dpo_editor_help_context(void) { return g_help_context; }
