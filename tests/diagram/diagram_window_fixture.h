// A started library and diagram windows set up as a host sets them up: a temporary
// KELVO_HOME, kvoInitInstance, a window class filled by kvoWindowClass with the test's own
// window procedure, a frame window, and child windows made current and then set up with
// kvoNewDiagram. TearDown takes every window down again in the host's order and stops the
// library.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kelvo/diagram.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/startup.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_menu.h"
#include "model/model_records.h"

// One message a test window procedure kept.
struct SentMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// A logical point of the window in client coordinates, as a host passes mouse points.
inline POINT LogicalToClient(HWND window, int x, int y) {
  POINT p{x, y};
  HDC dc = GetDC(window);
  LPtoDP(dc, &p, 1);
  ReleaseDC(window, dc);
  return p;
}

// An independent entity at box with key attributes keys and non-key attributes others, in
// that order.
inline EntityRecord* EntityWithAtts(HWND window, const char* name, RECT box,
                                    const std::vector<const char*>& keys,
                                    const std::vector<const char*>& others = {}) {
  EntityRecord* e = kvoInsertEntity(window, name, 1, &box, 1);
  EXPECT_NE(e, nullptr);
  if (!e) return nullptr;
  int position = 0;
  for (const char* k : keys) kvoInsertEA(window, 0, k, e, position++, 0, 0, nullptr, nullptr, 1);
  for (const char* o : others)
    kvoInsertEA(window, 0, o, e, position++, 100, 0, nullptr, nullptr, 1);
  e->box = box;
  return e;
}

// The whole diagram's geometry computed again, as painting would.
inline void LayOutDiagram(HWND window) {
  HDC dc = GetDC(window);
  UpdateDiagram(window, dc, 3);
  ReleaseDC(window, dc);
}

class DiagramWindowFixture : public testing::Test {
 protected:
  static LRESULT PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
  }

  // tag names the temporary home, class_name the window class registered with proc.
  DiagramWindowFixture(const char* tag, const char* class_name, WNDPROC proc = &PlainProc)
      : tag_(tag), class_name_(class_name), proc_(proc) {}

  void SetUp() override {
    std::string tmpl = "/tmp/kelvo_" + tag_ + "_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
    ASSERT_NE(kvoInitInstance() & 0xFFFF, 0);
    WNDCLASS wc;
    kvoWindowClass(&wc);
    wc.lpfnWndProc = proc_;
    wc.lpszClassName = class_name_.c_str();
    ASSERT_NE(RegisterClass(&wc), 0);
    frame_ = CreateWindowEx(0, class_name_.c_str(), "frame", frame_style_, 0, 0, frame_width_,
                            frame_height_, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
  }

  void TearDown() override {
    for (HWND w : windows_) {
      kvoDeleteDiagram(w);
      kvoDestroy(w);
      DestroyWindow(w);
    }
    windows_.clear();
    DestroyWindow(frame_);
    if (bar_) DestroyMenu(bar_);
    kvoExit();
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Creates a child window of the frame, makes it current and sets it up with creation.
  HWND NewDiagram(const CREATESTRUCT& creation, uint32_t prefs = 0) {
    HWND w = CreateWindowEx(0, class_name_.c_str(), "", window_style_, 0, 0, window_width_,
                            window_height_, frame_, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    windows_.push_back(w);
    kvoSetCurrentWindow(w);
    kvoNewDiagram(frame_, w, &creation, prefs, 0);
    return w;
  }
  // The same with the command text as the creation parameter.
  HWND NewDiagram(const char* text = nullptr, uint32_t prefs = 0) {
    CREATESTRUCT creation{};
    creation.lpCreateParams = const_cast<char*>(text);
    return NewDiagram(creation, prefs);
  }
  // Takes one window down before the end of the test.
  void Destroy(HWND w) {
    kvoDeleteDiagram(w);
    kvoDestroy(w);
    DestroyWindow(w);
    std::erase(windows_, w);
  }

  // Window shapes; a fixture changes them in its constructor.
  DWORD frame_style_ = WS_OVERLAPPEDWINDOW;
  int frame_width_ = 800;
  int frame_height_ = 600;
  DWORD window_style_ = WS_CHILD;
  int window_width_ = 400;
  int window_height_ = 300;

  std::string dir_;
  HWND frame_ = nullptr;
  std::vector<HWND> windows_;
  // A menu bar the windows were set up with, destroyed after the frame.
  HMENU bar_ = nullptr;

 private:
  std::string tag_;
  std::string class_name_;
  WNDPROC proc_;
};
