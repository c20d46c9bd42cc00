// The status dialog of a reverse engineering or synchronisation (template 16260): it takes
// the connection layer's messages and the progress texts while its operation runs, starts
// the operation at its first paint, and asks before Cancel stops it.
#include "reverse/import_status.h"

#include <string>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"

namespace {

enum : int {
  kTemplate = 16260,
  kProgress = 1003,
  kStart = 16263,
  kAskStop = 62,
  kAskDatabase = 2627,
  kAskStarted = 2628,
  kAskNotStarted = 2629,
};
enum : int32_t { kOpDatabase = 4021, kOpScript = 4017, kOpClientTool = 4022 };
constexpr char kCaption[] = "Kelvo";

// What the dialog keeps as its window data.
struct StatusBlock {
  // True until the first WM_PAINT has posted the start command.
  bool first_paint;
  // Borrowed from the caller of StatusOpRun. It must live until the modal dialog ends.
  StatusOp* op;
};

// Null before WM_INITDIALOG has stored the block and again after WM_DESTROY, so handlers test the
// result before using it.
StatusBlock* block_of(HWND dialog) {
  return reinterpret_cast<StatusBlock*>(GetWindowLongPtr(dialog, DWLP_USER));
}

std::string text(int id) {
  const char* t = res_string(id);
  return t ? t : "";
}

INT_PTR StatusOpDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* op = reinterpret_cast<StatusOp*>(lparam);
      // Without a record the dialog ends at once with code 2, before it registers itself as a
      // message window or allocates its block.
      if (!op) {
        EndDialog(dialog, 2);
        return TRUE;
      }
      serverSetMsgWindow(dialog);
      SetStatusWindow(dialog);
      ImportSetStopFlag(0);
      SetDlgItemText(dialog, kProgress, "");
      if (op->title) SetWindowText(dialog, op->title);
      // The dialog owns this block, which WM_DESTROY deletes. The record inside it stays the
      // caller's.
      SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(new StatusBlock{true, op}));
      return TRUE;
    }
    case WM_PAINT:
      // The command is posted, not sent, so the paint handler returns before the operation begins.
      // Clearing the flag first keeps later paints from starting the operation a second time.
      if (StatusBlock* b = block_of(dialog); b && b->first_paint) {
        b->first_paint = false;
        PostMessage(dialog, WM_COMMAND, kStart, 0);
      }
      return FALSE;
    case WM_COMMAND: {
      StatusBlock* b = block_of(dialog);
      if (!b) return FALSE;
      if (LOWORD(wparam) == kStart) {
        StatusOp* op = b->op;
        // Cleared again because Cancel may have been answered with Yes between WM_INITDIALOG and
        // this command.
        ImportSetStopFlag(0);
        if (op->hide && op->hide_window) ShowWindow(op->hide_window, SW_HIDE);
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        // The whole operation runs inside this handler. The Cancel branch below can run meanwhile
        // only when the callback lets window messages be dispatched. Without a callback the result
        // is 0.
        int result = op->callback ? op->callback(op->argument, dialog) : 0;
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        // EndDialog closes the dialog only after this handler returns, so the dialog handle still
        // serves GetParent below, where the messages go back to the owner.
        EndDialog(dialog, result);
        SetStatusWindow(nullptr);
        serverSetMsgWindow(GetParent(dialog));
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        // Cancel does not close the dialog. It only stores the answer, 1 for Yes and 0 for No, and
        // the running callback has to notice the flag and return.
        ImportSetStopFlag(ImportAskAbort(dialog, b->op->operation, 0));
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      // The pointer is cleared after the delete so that later messages find null instead of freed
      // memory.
      delete block_of(dialog);
      SetWindowLongPtr(dialog, DWLP_USER, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// The question is joined from parts. Operation 4021 gives text 62, text 2627, the DBMS name and
// "?". Operation 4017 falls to the default and gives text 62, "SQL" and then text 2628 or 2629,
// depending on started.
int ImportAskAbort(HWND dialog, int operation, int started) {
  std::string question = text(kAskStop);
  switch (operation) {
    case 4013:
      question += "KVX";
      break;
    case 4019:
      question += "MPS";
      break;
    case kOpDatabase:
    case kOpClientTool: {
      HWND window = kvo_current_window();
      question += text(kAskDatabase);
      if (operation == kOpClientTool && KelvoGetClient(window) == 1) {
        question += "PowerBuilder";
      } else {
        const char* name = dbms_get_name(KelvoGetDBMS(window), KelvoGetDBMSVersion(window));
        question += name ? name : "";
      }
      question += "?";
      break;
    }
    case 4023:
      question += "Data Warehouse Source";
      break;
    default:
      question += "SQL";
      break;
  }
  // The database and client tool questions already ended with "?" above, so only the other
  // operations get a closing text.
  if (operation != kOpDatabase && operation != kOpClientTool)
    question += text(started ? kAskStarted : kAskNotStarted);
  return MessageBox(dialog, question.c_str(), kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1
                                                                                             : 0;
}

void StatusOpClear(StatusOp* op) {
  if (op) *op = StatusOp{};
}

int StatusOpRun(HWND owner, StatusOp* op) {
  INT_PTR result = KelvoDialogBoxParam(GetModuleHandle(nullptr), kTemplate, owner, StatusOpDlgProc,
                                       reinterpret_cast<LPARAM>(op), 0);
  return static_cast<int>(result);
}

extern "C" KVO_API int16_t InvokeStatusDialog(HWND owner, intptr_t argument,
                                              StatusOpCallback callback, int synchronisation,
                                              int hide, const char* title) {
  serverSetMsgWindow(owner);
  // A local record is enough because StatusOpRun returns only when the dialog has ended.
  StatusOp op;
  StatusOpClear(&op);
  op.callback = callback;
  op.argument = argument;
  op.title = title;
  // This choice affects the Cancel question: a synchronisation names the DBMS, anything else asks
  // about "SQL".
  op.operation = synchronisation ? kOpDatabase : kOpScript;
  op.hide_window = owner;
  op.hide = hide ? 1u : 0u;
  // The end code is cut to 16 bits, so a callback should return values between -32768 and 32767.
  return static_cast<int16_t>(StatusOpRun(owner, &op));
}
