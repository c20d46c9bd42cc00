// Test helpers of the control and dialog layer: a parent window that logs the
// notifications its controls send, a dialog procedure that logs what it receives, and
// small builders of dialog templates registered with the resource stand-in.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/resources/dialogs.h"
#include "kelvo/automation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace ctl_test {

// One message a window received: notifications keep their code and control id.
struct Note {
  UINT msg;
  int id;    // WM_COMMAND: the control id; otherwise wParam's low word
  int code;  // WM_COMMAND: the notification code; otherwise 0
  bool operator==(const Note& o) const { return msg == o.msg && id == o.id && code == o.code; }
};

inline std::vector<Note>& notes() {
  static std::vector<Note> log;
  return log;
}

inline std::string describe(const std::vector<Note>& log) {
  std::string s;
  for (const Note& n : log)
    s += "{" + std::to_string(n.msg) + "," + std::to_string(n.id) + "," + std::to_string(n.code) +
         "}";
  return s;
}

// The WM_COMMAND notifications logged since the last clear, as (id, code) notes.
inline std::vector<Note> commands() {
  std::vector<Note> out;
  for (const Note& n : notes())
    if (n.msg == WM_COMMAND) out.push_back(n);
  return out;
}

inline Note cmd(int id, int code) { return {WM_COMMAND, id, code}; }

inline LRESULT parent_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      notes().push_back({msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
      return 0;
    case WM_DELETEITEM:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      notes().push_back(
          {msg, LOWORD(wParam), msg == WM_HSCROLL || msg == WM_VSCROLL ? HIWORD(wParam) : 0});
      if (msg == WM_MEASUREITEM) reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
      return TRUE;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// A visible top-level window to hold controls; the log starts empty.
class ControlTest : public testing::Test {
 protected:
  void SetUp() override {
    notes().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = &parent_proc;
    wc.lpszClassName = "KvoControlTestParent";
    ASSERT_TRUE(RegisterClass(&wc));
    parent_ = CreateWindowEx(0, "KvoControlTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent_);
  }
  HWND make(const char* cls, DWORD style, const char* text = "", int id = 100, int w = 160,
            int h = 100) {
    HWND c = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent_,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    notes().clear();
    return c;
  }
  HWND parent_ = nullptr;
};

// A dialog procedure that logs every message it is given; WM_COMMAND with IDOK or
// IDCANCEL ends the dialog with the id (or with the value in ok_result for IDOK).
struct DialogLog {
  std::vector<Note> seen;
  INT_PTR ok_result = IDOK;
  std::string edit_text_at_ok;
  int edit_id = 0;
};
inline DialogLog*& dialog_log() {
  static DialogLog* log = nullptr;
  return log;
}

inline INT_PTR logging_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  DialogLog* log = dialog_log();
  if (!log) return FALSE;
  if (msg == WM_COMMAND) {
    log->seen.push_back({msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
    if (LOWORD(wParam) == IDOK) {
      if (log->edit_id) {
        char buffer[256];
        GetDlgItemText(dlg, log->edit_id, buffer, sizeof buffer);
        log->edit_text_at_ok = buffer;
      }
      EndDialog(dlg, log->ok_result);
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
    return TRUE;
  }
  if (msg == WM_INITDIALOG) {
    log->seen.push_back({msg, 0, 0});
    return TRUE;
  }
  return FALSE;
}

const DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

}  // namespace ctl_test
