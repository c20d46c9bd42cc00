// The page frame of the host's property sheets: the pages of an editor as child dialogs of
// its main dialog placed over the main dialog's frame control, one tab button per page
// above the frame. A tab button shows its page (message 2024 with wParam 0 to the page it
// hides, 1 to the page it shows); the main dialog's page commit (2025) goes to the page
// shown.
#pragma once

#include <vector>

#include "kelvo/domain_editor.h"
#include "kelvo/platform.h"

namespace kvo_host {

struct SheetPage {
  const char* title;
  int template_id;
  DLGPROC proc;
  LPARAM param;  // the page's WM_INITDIALOG parameter
};

class PageSheet {
 public:
  // Creates the pages over the dialog's frame control, with tab buttons of ids first_tab_id,
  // first_tab_id + 1, ... of the given width, and shows the first tab (the first page when
  // that one is missing).
  void create(HWND dialog, int frame_id, const std::vector<SheetPage>& pages, int first_tab,
              int first_tab_id, int tab_width);
  // Shows the page of a tab button's command; false for other commands.
  bool command(int control);
  // Hands the main dialog's page commit to the page shown.
  void commit(UINT message, WPARAM wparam, LPARAM lparam);
  // The sheet's own messages of the main dialog: the page commit and the tab buttons'
  // commands; true when the message was one of them and has been handled.
  bool route(UINT message, WPARAM wparam, LPARAM lparam);
  HWND page(int tab) const;
  int shown() const { return shown_; }

 private:
  void show(int tab);
  std::vector<HWND> windows_;
  int shown_ = -1;
  int first_tab_id_ = 0;
};

}  // namespace kvo_host
