// The validation-rule editor's property sheet.
#include "rule_sheet.h"

#include <vector>

#include "page_sheet.h"

namespace kvo_host {
namespace {

// Runs the request's main dialog procedure in a modal dialog of the host, with a PageSheet for its
// pages. RunRuleSheet keeps the request and the pages in a Sheet on its stack, reached through
// g_sheet until the dialog ends. sheet_proc offers each message after initialisation to the page
// sheet first and passes on what that does not handle.
struct Sheet {
  const ValidRuleEditorRequest* request = nullptr;
  PageSheet pages;
};
Sheet* g_sheet = nullptr;

void create_pages(HWND dialog) {
  const ValidRuleEditorRequest& r = *g_sheet->request;
  std::vector<SheetPage> pages;
  // At most two pages are taken, whatever page_count says, and a null page array gives none.
  for (int i = 0; i < r.page_count && i < 2 && r.pages; ++i)
    pages.push_back({r.pages[i].title, r.pages[i].template_id, r.pages[i].proc,
                     reinterpret_cast<LPARAM>(r.parm)});
  g_sheet->pages.create(dialog, r.frame, pages, r.start_page, kRuleSheetFirstTab, 80);
}

INT_PTR sheet_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  DLGPROC main = g_sheet ? g_sheet->request->main_proc : nullptr;
  if (!main) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      INT_PTR result = main(dialog, message, wparam, lparam);
      // The pages are created after the main procedure has initialised its dialog, so their own
      // WM_INITDIALOG handlers run second.
      create_pages(dialog);
      return result;
    }
    default:
      if (g_sheet->pages.route(message, wparam, lparam)) return TRUE;
      break;
  }
  return main(dialog, message, wparam, lparam);
}

}  // namespace

LRESULT RunRuleSheet(HWND window, const ValidRuleEditorRequest* request) {
  if (g_sheet || !request || !request->main_proc) return 0;  // one rule editor at a time
  Sheet sheet;
  sheet.request = request;
  HWND owner = request->owner ? request->owner : window;
  // This must be set before the dialog starts, because WM_INITDIALOG arrives inside the call
  // below.
  g_sheet = &sheet;
  INT_PTR result = DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(request->main_template),
                                  owner, sheet_proc, reinterpret_cast<LPARAM>(request->parm));
  g_sheet = nullptr;
  return result < 0 ? 0 : result;
}

HWND RuleSheetPage(int tab) { return g_sheet ? g_sheet->pages.page(tab) : nullptr; }

int RuleSheetShownTab() { return g_sheet ? g_sheet->pages.shown() : -1; }

}  // namespace kvo_host
