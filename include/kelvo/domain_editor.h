// The domain editor for hosts: the library asks the host with message 1048 to build a
// property sheet over the main dialog and the property pages; the host runs the main
// dialog with ColDomDlgWndProc, creates the pages of ColDomSheetPages as child dialogs of
// it, tells a page that it is shown or hidden with message 2024 (wParam 1 or 0), and hands
// the main dialog's message 2025 on to the page it shows. Every page edits the set that the
// main dialog's domain list and name edit name.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/win_types.h"

typedef struct ColDom ColDom;

// The parameter block of every column and domain property page.
typedef struct ColDomParm {
  intptr_t words[8];
} ColDomParm;
#define KVO_CDP_SET 0      // the set to show first (0: none)
#define KVO_CDP_PAGE 1     // the page now drawn or committed (0-18)
#define KVO_CDP_VARIANT 2  // the page variant
#define KVO_CDP_EDITOR 3   // 1 while the domain editor's main dialog runs

// The request of message 1048, one pointer-sized word each: the initial set, 0, the first
// tab, the diagram window, 1 at the logical display level, 0, 0.
typedef struct ColDomEditorRequest {
  intptr_t words[7];
} ColDomEditorRequest;
#define KVO_CDR_SET 0
#define KVO_CDR_FIRST_TAB 2
#define KVO_CDR_WINDOW 3
#define KVO_CDR_LOGICAL 4

// The block of message 2025: the set, the edit table and the parameter block.
typedef struct ColDomPageCommit {
  intptr_t words[3];
} ColDomPageCommit;

#define KVO_DOMAIN_EDITOR_MESSAGE 1048
#define KVO_PAGE_SHOW_MESSAGE 2024
#define KVO_PAGE_COMMIT_MESSAGE 2025

// Templates of the main dialog and of the pages.
#define KVO_DOMAIN_EDITOR_DIALOG 19000
#define KVO_DOMAIN_DBMS_PAGE 19001
#define KVO_DOMAIN_DBMS2_PAGE 19002
#define KVO_DOMAIN_PB_PAGE 19003
#define KVO_DOMAIN_PB2_PAGE 19004
#define KVO_DOMAIN_VB_PAGE 19005
#define KVO_DOMAIN_CLIENT2_PAGE 19006
#define KVO_DOMAIN_COMMENT_PAGE 19007
#define KVO_DOMAIN_DEFINITION_PAGE 19008
#define KVO_DOMAIN_FONT_DIALOG 20201

// Controls of the main dialog.
#define KVO_DOMAIN_LIST 16521
#define KVO_DOMAIN_NEW 16522
#define KVO_DOMAIN_DELETE 16523
#define KVO_DOMAIN_NAME 16530
#define KVO_DOMAIN_PARENT 16615
#define KVO_DOMAIN_GEN_UDD 16617
#define KVO_DOMAIN_DEFINITION 16606
// The frame the font-and-colour child covers on the second client page.
#define KVO_DOMAIN_PAGE_FRAME 16528

// One page of the sheet: its page number, template and procedure.
typedef struct ColDomSheetPage {
  int page;
  int template_id;
  DLGPROC proc;
} ColDomSheetPage;

KVO_EXTERN_C_BEGIN
// Asks the host to open the domain editor (a null block opens it on the first tab); 0.
KVO_API int ColDomFunction(HWND window, ColDomParm* block);
KVO_API void ColDomParmInit(ColDomParm* block);
// The pages of the editor for the window's target and client tool, in tab order: page 0,
// page 1 (Access, Progress, TERADATA, AS/400 from version 3), page 5, page 2, page 3. The
// number of pages (at most max are written).
KVO_API int ColDomSheetPages(HWND window, ColDomSheetPage* pages, int max);

KVO_API INT_PTR ColDomDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVO_API INT_PTR ColDomDBDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVO_API INT_PTR ColDomDB2DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVO_API INT_PTR ColDomPBDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVO_API INT_PTR ColDomPB2DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVO_API INT_PTR ColDomVB1DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVO_API INT_PTR ColDomClient2DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVO_API INT_PTR VBColDomFontColorDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVO_API INT_PTR kvoColDomDefDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// After a target change, drops the explicit physical names that the host's reset dialog
// (message 1037, mode 3) chooses: column, table, relationship and index names. The diagram
// is marked modified whenever the host answers 1.
KVO_API void PhysNamesResetAfterTarget(HWND owner, int32_t dbms);

KVO_EXTERN_C_END
