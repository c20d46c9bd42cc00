// Message recording for the window-manager tests: a window procedure that logs every
// message it receives before passing it to DefWindowProc, labels for windows, and the
// log as readable "label:WM_NAME" lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "kelvo/win_window.h"

namespace wintest {

struct Entry {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Entry>& log() {
  static std::vector<Entry> entries;
  return entries;
}

inline std::map<HWND, std::string>& labels() {
  static std::map<HWND, std::string> names;
  return names;
}

inline std::string msg_name(UINT m) {
  static const std::map<UINT, const char*> kNames = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"},
      {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
      {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_STYLECHANGING, "WM_STYLECHANGING"},
      {WM_STYLECHANGED, "WM_STYLECHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_CHAR, "WM_CHAR"},
      {WM_COMMAND, "WM_COMMAND"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
  };
  auto it = kNames.find(m);
  if (it != kNames.end()) return it->second;
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", m);
  return buf;
}

inline LRESULT log_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  log().push_back({h, m, w, l});
  return DefWindowProc(h, m, w, l);
}

// The log as "label:WM_NAME" lines, optionally only the listed messages.
inline std::vector<std::string> trace(std::initializer_list<UINT> only = {}) {
  std::vector<std::string> out;
  for (const auto& e : log()) {
    if (only.size()) {
      bool keep = false;
      for (UINT m : only) keep = keep || m == e.msg;
      if (!keep) continue;
    }
    auto it = labels().find(e.hwnd);
    out.push_back((it == labels().end() ? std::string("?") : it->second) + ":" + msg_name(e.msg));
  }
  return out;
}

inline ATOM register_class(const char* name, WNDPROC proc = log_proc, int wnd_extra = 0,
                           UINT style = 0, HINSTANCE inst = nullptr) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = wnd_extra;
  wc.hInstance = inst;
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

// Starts every test with an empty log and no labels (windows and classes are reset by
// the test main).
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log().clear();
    labels().clear();
    // Global, so that windows of any instance can be made of it.
    ASSERT_NE(
        register_class("LogWnd", log_proc, 2 * static_cast<int>(sizeof(LONG_PTR)), CS_GLOBALCLASS),
        0);
  }
  HWND make(const char* label, DWORD style, HWND parent = nullptr, int x = 0, int y = 0,
            int w = 100, int h = 80, UINT_PTR id = 0) {
    HWND hwnd = CreateWindowEx(0, "LogWnd", label, style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(id), nullptr, nullptr);
    labels()[hwnd] = label;
    return hwnd;
  }
};

}  // namespace wintest
