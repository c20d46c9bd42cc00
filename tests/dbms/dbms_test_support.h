// A diagram window for the DBMS tests: a window of a class with the pointer-sized extra
// word, with both property arrays, made the current diagram window.
#pragma once

#include <gtest/gtest.h>

#include "dbms/datatype_table.h"
#include "foundation/bitmap_library.h"
#include "kelvo/diagram.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace dbms_test {

inline LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProc(w, m, wp, lp);
}

inline HWND make_diagram_window(const char* class_name) {
  WNDCLASS wc{};
  wc.lpfnWndProc = plain_proc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = class_name;
  RegisterClass(&wc);
  HWND window =
      CreateWindowEx(0, class_name, "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  DiagramPropsCreate(window);
  return window;
}

// Frees what the DBMS code keeps in the window (the datatype table, the default owner)
// and the window itself.
inline void free_diagram_window(HWND window) {
  DataTypeTableFree(reinterpret_cast<DatatypeTableEntry*>(KelvoGetWindowProp(window, 76)));
  KelvoSetWindowProp(window, 76, 0);
  KelvoSetPropString(window, 92, nullptr);
  BitmapsReplace(window, nullptr);  // the picture library that built-in domains made
  DiagramPropsFree(window);
  DestroyWindow(window);
}

class DiagramWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window = make_diagram_window("DbmsTestDiagram");
    ASSERT_NE(window, nullptr);
    kvoSetCurrentWindow(window);
  }
  void TearDown() override {
    kvoSetCurrentWindow(nullptr);
    free_diagram_window(window);
  }
  // Sets the diagram's target DBMS and version directly in its properties.
  void target(DbmsId dbms, int32_t version) {
    SetWindowProp(window, 98, dbms);
    KelvoSetWindowProp(window, 55, version);
  }
  HWND window = nullptr;
};

}  // namespace dbms_test
