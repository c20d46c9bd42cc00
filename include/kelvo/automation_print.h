// Automation of printing: how a test or the command-line host answers the print dialog
// and changes the stand-in printer list. Without a handler the print dialog is cancelled;
// PD_RETURNDEFAULT asks no handler. Every dialog shown is recorded with its answer.
#pragma once

#include "kelvo/win_types.h"

// What the user sees and may change in the print dialog.
typedef struct KvoPrintDialogView {
  char printer[32];   // device name of the chosen printer
  short paper;        // DMPAPER_A4 or DMPAPER_LETTER
  short orientation;  // DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE
  short color;        // DMCOLOR_COLOR or DMCOLOR_MONOCHROME
  WORD copies;
  WORD from_page;
  WORD to_page;
  DWORD flags;  // the PD_ flags of the dialog (PD_PRINTSETUP for the setup box)
} KvoPrintDialogView;

// Returns IDOK (with the view as the user left it) or IDCANCEL; any other value cancels.
typedef int (*KvoPrintDialogHandler)(KvoPrintDialogView* view, void* context);

KVO_EXTERN_C_BEGIN
// Installs the handler for every following print dialog (null removes it).
KVO_API void kvoAutoOnPrintDialog(KvoPrintDialogHandler handler, void* context);
// Makes the next print dialog (or default query) fail with a common-dialog error code,
// as a broken printer setup would.
KVO_API void kvoAutoFailNextPrintDialog(DWORD error);
// The printer list: removes every printer (PrintDlg then fails with PDERR_NODEVICES),
// or adds one more like "Kelvo PDF" under another name; 1 or 0.
KVO_API void kvoAutoClearPrinters(void);
KVO_API BOOL kvoAutoAddPrinter(LPCSTR device);
// Makes a printer of the list the default one; 1 or 0 when it is not in the list.
KVO_API BOOL kvoAutoSetDefaultPrinter(LPCSTR device);
// Recorded dialogs: their number, and the view of one as it was answered.
KVO_API int kvoAutoPrintDialogCount(void);
KVO_API const KvoPrintDialogView* kvoAutoPrintDialogAt(int index, int* answer);
KVO_API void kvoAutoClearPrintRecord(void);
KVO_EXTERN_C_END

#ifdef __cplusplus
#include <functional>
#include <vector>

namespace ui {
struct ShownPrintDialog {
  KvoPrintDialogView view;  // as answered
  int answer;               // IDOK or IDCANCEL
};
// Answers every following print dialog with the handler's result.
void on_print_dialog(std::function<int(KvoPrintDialogView&)> handler);
std::vector<ShownPrintDialog> shown_print_dialogs();
}  // namespace ui
#endif
