// The page frame of the host's property sheets.
#include "page_sheet.h"

namespace kvo_host {

// Keeps child dialogs stacked over a frame control and shows one at a time. create numbers the
// pages it manages to make, and the button of a page has the id first_tab_id_ plus that number;
// command reverses the sum to find the page. Commits go to the page shown. show ignores a tab that
// is out of range or already shown; otherwise it tells the old page before hiding it and the new
// one once it is visible.
void PageSheet::show(int tab) {
  if (tab < 0 || tab >= static_cast<int>(windows_.size()) || tab == shown_) return;
  if (shown_ >= 0) {
    SendMessage(windows_[shown_], KVO_PAGE_SHOW_MESSAGE, 0, 0);
    ShowWindow(windows_[shown_], SW_HIDE);
  }
  shown_ = tab;
  ShowWindow(windows_[tab], SW_SHOW);
  SendMessage(windows_[tab], KVO_PAGE_SHOW_MESSAGE, 1, 0);
}

void PageSheet::create(HWND dialog, int frame_id, const std::vector<SheetPage>& pages,
                       int first_tab, int first_tab_id, int tab_width) {
  first_tab_id_ = first_tab_id;
  HINSTANCE instance = GetModuleHandle(nullptr);
  RECT frame{0, 0, 0, 0};
  // The frame comes in screen coordinates and the pages need the dialog's client coordinates. A
  // frame at client (10, 20) of 300 by 200 gives pages at (14, 32) of 292 by 184.
  if (HWND box = GetDlgItem(dialog, frame_id)) {
    GetWindowRect(box, &frame);
    POINT corner{frame.left, frame.top};
    ScreenToClient(dialog, &corner);
    frame = RECT{corner.x, corner.y, corner.x + (frame.right - frame.left),
                 corner.y + (frame.bottom - frame.top)};
  }
  for (const SheetPage& page : pages) {
    HWND window = CreateDialogParam(instance, MAKEINTRESOURCE(page.template_id), dialog, page.proc,
                                    page.param);
    // A page that cannot be created gets no button and no number, so the pages after it move down
    // one tab.
    if (!window) continue;
    ShowWindow(window, SW_HIDE);
    MoveWindow(window, frame.left + 4, frame.top + 12, frame.right - frame.left - 8,
               frame.bottom - frame.top - 16, FALSE);
    int i = static_cast<int>(windows_.size());
    windows_.push_back(window);
    CreateWindowEx(0, "BUTTON", page.title ? page.title : "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                   frame.left + 4 + i * (tab_width + 2), frame.top - 2, tab_width, 14, dialog,
                   reinterpret_cast<HMENU>(static_cast<intptr_t>(first_tab_id + i)), instance,
                   nullptr);
  }
  // When no page could be made, show(0) finds nothing and shown_ stays -1.
  show(first_tab < static_cast<int>(windows_.size()) ? first_tab : 0);
}

bool PageSheet::command(int control) {
  int tab = control - first_tab_id_;
  if (tab < 0 || tab >= static_cast<int>(windows_.size())) return false;
  show(tab);
  return true;
}

void PageSheet::commit(UINT message, WPARAM wparam, LPARAM lparam) {
  if (shown_ >= 0) SendMessage(windows_[shown_], message, wparam, lparam);
}

bool PageSheet::route(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == KVO_PAGE_COMMIT_MESSAGE) {
    commit(message, wparam, lparam);
    return true;
  }
  return message == WM_COMMAND && command(LOWORD(wparam));
}

HWND PageSheet::page(int tab) const {
  return tab >= 0 && tab < static_cast<int>(windows_.size()) ? windows_[tab] : nullptr;
}

}  // namespace kvo_host
