// The domain editor's property sheet.
#include "domain_sheet.h"

#include <vector>

#include "page_sheet.h"

namespace kvo_host {
namespace {

// Runs the library's domain editor as a modal dialog and adds its pages as tabs. RunDomainSheet
// puts the sheet's state on its stack and publishes it through g_sheet, which sheet_proc and the
// page queries read while the dialog is open. Messages go to the tab pages first and reach the
// library's procedure only if the pages do not take them.
const char* const kTabTexts[] = {"DBMS", "DBMS 2", "Comment", "Client", "Client 2"};

struct Sheet {
  HWND window = nullptr;
  int first_tab = 0;
  PageSheet pages;
};
Sheet* g_sheet = nullptr;

// Takes the library's page code, not a tab position: page 5 is "Comment" and page 2 is "Client".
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

void create_pages(HWND dialog) {
  Sheet& s = *g_sheet;
  ColDomSheetPage pages[8];
  int n = ColDomSheetPages(s.window, pages, 8);
  std::vector<SheetPage> sheet_pages;
  for (int i = 0; i < n && i < 8; ++i)
    sheet_pages.push_back({tab_text(pages[i].page), pages[i].template_id, pages[i].proc, 0});
  s.pages.create(dialog, KVO_DOMAIN_PAGE_FRAME, sheet_pages, s.first_tab, kDomainSheetFirstTab, 64);
}

INT_PTR sheet_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!g_sheet) return ColDomDlgWndProc(dialog, message, wparam, lparam);
  switch (message) {
    case WM_INITDIALOG: {
      // The library initialises the main dialog before the pages are created in it, and its answer
      // is returned unchanged.
      INT_PTR result = ColDomDlgWndProc(dialog, message, wparam, lparam);
      create_pages(dialog);
      return result;
    }
    default:
      if (g_sheet->pages.route(message, wparam, lparam)) return TRUE;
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
  // Must be set before DialogBoxParam, which sends WM_INITDIALOG before it returns.
  g_sheet = &sheet;
  INT_PTR result =
      DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(KVO_DOMAIN_EDITOR_DIALOG), window,
                     sheet_proc, reinterpret_cast<LPARAM>(&parm));
  g_sheet = nullptr;
  return result < 0 ? 0 : result;
}

HWND DomainSheetPage(int tab) { return g_sheet ? g_sheet->pages.page(tab) : nullptr; }

int DomainSheetShownTab() { return g_sheet ? g_sheet->pages.shown() : -1; }

}  // namespace kvo_host
