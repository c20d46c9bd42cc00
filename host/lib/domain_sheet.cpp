// The domain editor's property sheet.
#include "domain_sheet.h"

#include <vector>

namespace kvo_host {
namespace {

const char* const kTabTexts[] = {"DBMS", "DBMS 2", "Comment", "Client", "Client 2"};

struct Sheet {
  HWND window = nullptr;
  HWND main = nullptr;
  int first_tab = 0;
  int shown = -1;
  std::vector<ColDomSheetPage> pages;
  std::vector<HWND> page_windows;
};
Sheet* g_sheet = nullptr;

const char* tab_text(int page) {
  switch (page) {
    case 0:
      return kTabTexts[0];
    case 1:
      return kTabTexts[1];
    case 5:
      return kTabTexts[2];
    case 2:
      return kTabTexts[3];
    default:
      return kTabTexts[4];
  }
}

void show_tab(int tab) {
  Sheet& s = *g_sheet;
  if (tab < 0 || tab >= static_cast<int>(s.page_windows.size()) || tab == s.shown) return;
  if (s.shown >= 0) {
    SendMessage(s.page_windows[s.shown], KVO_PAGE_SHOW_MESSAGE, 0, 0);
    ShowWindow(s.page_windows[s.shown], SW_HIDE);
  }
  s.shown = tab;
  ShowWindow(s.page_windows[tab], SW_SHOW);
  SendMessage(s.page_windows[tab], KVO_PAGE_SHOW_MESSAGE, 1, 0);
}

void create_pages(HWND dialog) {
  Sheet& s = *g_sheet;
  HINSTANCE instance = GetModuleHandle(nullptr);
  ColDomSheetPage pages[8];
  int n = ColDomSheetPages(s.window, pages, 8);
  RECT frame{0, 0, 0, 0};
  if (HWND box = GetDlgItem(dialog, KVO_DOMAIN_PAGE_FRAME)) {
    GetWindowRect(box, &frame);
    POINT corner{frame.left, frame.top};
    ScreenToClient(dialog, &corner);
    frame = RECT{corner.x, corner.y, corner.x + (frame.right - frame.left),
                 corner.y + (frame.bottom - frame.top)};
  }
  int tab_width = 64;
  for (int i = 0; i < n && i < 8; ++i) {
    HWND page = CreateDialogParam(instance, MAKEINTRESOURCE(pages[i].template_id), dialog,
                                  pages[i].proc, 0);
    if (!page) continue;
    ShowWindow(page, SW_HIDE);
    MoveWindow(page, frame.left + 4, frame.top + 12, frame.right - frame.left - 8,
               frame.bottom - frame.top - 16, FALSE);
    s.pages.push_back(pages[i]);
    s.page_windows.push_back(page);
    CreateWindowEx(0, "BUTTON", tab_text(pages[i].page), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                   frame.left + 4 + i * (tab_width + 2), frame.top - 2, tab_width, 14, dialog,
                   reinterpret_cast<HMENU>(static_cast<intptr_t>(kDomainSheetFirstTab + i)),
                   instance, nullptr);
  }
  int first = s.first_tab < static_cast<int>(s.page_windows.size()) ? s.first_tab : 0;
  show_tab(first);
}

INT_PTR sheet_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!g_sheet) return ColDomDlgWndProc(dialog, message, wparam, lparam);
  switch (message) {
    case WM_INITDIALOG: {
      g_sheet->main = dialog;
      INT_PTR result = ColDomDlgWndProc(dialog, message, wparam, lparam);
      create_pages(dialog);
      return result;
    }
    case KVO_PAGE_COMMIT_MESSAGE:
      if (g_sheet->shown >= 0)
        SendMessage(g_sheet->page_windows[g_sheet->shown], message, wparam, lparam);
      return TRUE;
    case WM_COMMAND: {
      int tab = LOWORD(wparam) - kDomainSheetFirstTab;
      if (tab >= 0 && tab < static_cast<int>(g_sheet->page_windows.size())) {
        show_tab(tab);
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return ColDomDlgWndProc(dialog, message, wparam, lparam);
}

}  // namespace

LRESULT RunDomainSheet(HWND window, const ColDomEditorRequest* request) {
  if (g_sheet || !request) return 0;  // one domain editor at a time
  Sheet sheet;
  sheet.window = window;
  sheet.first_tab = static_cast<int>(request->words[KVO_CDR_FIRST_TAB]);
  ColDomParm parm;
  ColDomParmInit(&parm);
  parm.words[KVO_CDP_SET] = request->words[KVO_CDR_SET];
  g_sheet = &sheet;
  INT_PTR result =
      DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(KVO_DOMAIN_EDITOR_DIALOG), window,
                     sheet_proc, reinterpret_cast<LPARAM>(&parm));
  g_sheet = nullptr;
  return result < 0 ? 0 : result;
}

HWND DomainSheetPage(int tab) {
  if (!g_sheet || tab < 0 || tab >= static_cast<int>(g_sheet->page_windows.size())) return nullptr;
  return g_sheet->page_windows[tab];
}

int DomainSheetShownTab() { return g_sheet ? g_sheet->shown : -1; }

}  // namespace kvo_host
