// Window wrapper classes: binding an object to a window through the "CKvoWnd" property,
// messages routed to the virtual window procedure, the background painted with the
// parent's control brush, size conversions, and the object deleted with its window.
#include "foundation/window_classes.h"

#include <gtest/gtest.h>

#include <vector>

#include "kelvo/win_gdi.h"

namespace {

// Points at the running test's own vector, so it is set only while that fixture is alive.
std::vector<UINT>* g_class_messages = nullptr;
HBRUSH g_parent_brush = nullptr;

// Keeps only messages from WM_USER up, so the system's own traffic does not disturb exact
// comparisons of the list. The answer 55 is a marker that shows a result came from this procedure.
LRESULT recording_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (g_class_messages && m >= WM_USER) g_class_messages->push_back(m);
  if (m == WM_USER + 1) return 55;
  return DefWindowProc(w, m, wp, lp);
}

// Answers the brush query with whatever the test last put in the global; null there means the
// answer 0.
LRESULT parent_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(g_parent_brush);
  return DefWindowProc(w, m, wp, lp);
}

// A wrapper that shows what reaches it and when it goes.
class Probe : public CKvoWnd {
 public:
  // Attaching in the constructor means a bare new is enough to bind the object. From then on the
  // window decides its lifetime, so the tests never delete a probe.
  Probe(HWND hwnd, bool* deleted) : CKvoWnd(hwnd), deleted_(deleted) { Attach(); }
  using CKvoWnd::DSizeToLSize;
  using CKvoWnd::EraseBkgnd;
  using CKvoWnd::GetCtlBrush;
  using CKvoWnd::LSizeToDSize;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Recorded before passing on, so the list also holds messages the base class answers itself.
    seen.push_back(message);
    return CKvoWnd::WndProc(message, wParam, lParam);
  }
  std::vector<UINT> seen;

 protected:
  // Being protected, it rules out probes on the stack and a delete from a test.
  ~Probe() override {
    if (deleted_) *deleted_ = true;
  }

 private:
  // May be null. Otherwise it must outlive the object: a test that passes a local flag has to
  // destroy the window before returning, or the teardown would write through a dead pointer.
  bool* deleted_;
};

class WrapperClasses : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = recording_proc;
    wc.lpszClassName = "WrapTestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "WrapTestParent";
    ASSERT_NE(RegisterClass(&wc), 0);
    parent = CreateWindowEx(0, "WrapTestParent", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                            nullptr, nullptr);
    window = CreateWindowEx(0, "WrapTestWindow", "", WS_CHILD, 10, 10, 80, 40, parent, nullptr,
                            nullptr, nullptr);
    g_class_messages = &class_messages;
  }
  // The globals are cleared first because destroying the windows sends further messages.
  // Destroying the parent takes the child along, and with it a wrapper still attached.
  void TearDown() override {
    g_class_messages = nullptr;
    g_parent_brush = nullptr;
    DestroyWindow(parent);
  }
  HWND parent = nullptr, window = nullptr;
  std::vector<UINT> class_messages;
};

TEST_F(WrapperClasses, ObjectBelongsToItsWindow) {
  EXPECT_EQ(CKvoWnd::FromHandle(window), nullptr) << "never attached";
  EXPECT_EQ(CKvoWnd::FromHandle(nullptr), nullptr);
  bool deleted = false;
  auto* probe = new Probe(window, &deleted);
  EXPECT_EQ(CKvoWnd::FromHandle(window), probe);
  EXPECT_EQ(GetProp(window, "CKvoWnd"), probe);
  EXPECT_EQ(probe->m_hwnd, window);
  EXPECT_EQ(probe->m_oldProc, &recording_proc);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC)), &CKvoWndThunkProc);

  // Messages pass through the object to the previous procedure.
  EXPECT_EQ(SendMessage(window, WM_USER + 1, 0, 0), 55);
  EXPECT_EQ(probe->seen.back(), static_cast<UINT>(WM_USER + 1));
  // Exactly one entry shows that the message was passed on once.
  EXPECT_EQ(class_messages, std::vector<UINT>{WM_USER + 1});

  DestroyWindow(window);
  EXPECT_TRUE(deleted);
  // The handle is dead by now, and the lookup must answer null, not the deleted object.
  EXPECT_EQ(CKvoWnd::FromHandle(window), nullptr);
}

TEST_F(WrapperClasses, ThunkWithoutObjectAnswersZero) {
  // Installs the thunk without the property that leads to an object. The answer is 0, not the 55
  // that the class procedure would give.
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CKvoWndThunkProc));
  EXPECT_EQ(SendMessage(window, WM_USER + 1, 0, 0), 0);
  EXPECT_TRUE(class_messages.empty()) << "the message is not passed on";
  // Put back so that the teardown's messages reach the class procedure again.
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recording_proc));
}

TEST_F(WrapperClasses, SecondObjectTakesOverTheWindow) {
  bool first_deleted = false, second_deleted = false;
  new Probe(window, &first_deleted);
  auto* second = new Probe(window, &second_deleted);
  EXPECT_TRUE(first_deleted);
  EXPECT_EQ(CKvoWnd::FromHandle(window), second);
  // The first object must have put the old procedure back before the second saved it. Had the
  // second saved the thunk, each message it passed on would come straight back to it.
  EXPECT_EQ(second->m_oldProc, &recording_proc);
  EXPECT_EQ(SendMessage(window, WM_USER + 1, 0, 0), 55);
  DestroyWindow(window);
  EXPECT_TRUE(second_deleted);
}

// The background takes the parent's control brush, or stays as it was (the null brush).
TEST_F(WrapperClasses, BackgroundUsesTheParentsBrush) {
  auto* probe = new Probe(window, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  struct Case {
    HBRUSH answer;
    UINT style;
    COLORREF color;
  } cases[] = {{nullptr, BS_NULL, 0}, {red, BS_SOLID, RGB(255, 0, 0)}};
  for (const auto& c : cases) {
    g_parent_brush = c.answer;
    HDC dc = kvoCreateRecordingDC(100, 100, 96);
    // Moving the origin by 5 separates the two coordinate systems: the client area 0,0,80,40 in
    // device units is -5,-5,75,35 in logical units, and filling the latter covers exactly the
    // window.
    SetViewportOrgEx(dc, 5, 5, nullptr);
    EXPECT_EQ(SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    auto calls = gdi::recorded_calls(dc);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "FillRect");
    EXPECT_EQ(calls[0].brush_style, c.style);
    if (c.style == BS_SOLID) {
      EXPECT_EQ(calls[0].brush_color, c.color);
    }
    // The client rectangle in device units, converted to logical units first.
    EXPECT_EQ(calls[0].logical, (std::vector<long>{-5, -5, 75, 35}));
    EXPECT_EQ(calls[0].device, (std::vector<long>{0, 0, 80, 40}));
    DeleteDC(dc);
  }
  // The parent still answers with the red brush of the last case, so the brush may be deleted only
  // after this call.
  EXPECT_EQ(probe->GetCtlBrush(nullptr), red);
  DeleteObject(red);
}

TEST_F(WrapperClasses, SizesConvertWithoutTheOrigin) {
  auto* probe = new Probe(window, nullptr);
  // A size has no position, so the viewport origin must drop out. With window extent 2, viewport
  // extent 1 and origin 30, a width of 10 becomes 5, whereas converting it as a point would give
  // 35.
  struct Case {
    int wx, wy, vx, vy;  // extents
    int ox, oy;          // viewport origin
    POINT size;
    POINT device;
  } cases[] = {
      {1, 1, 1, 1, 0, 0, {10, 20}, {10, 20}},
      {1, 1, 1, 1, 100, 50, {10, 20}, {10, 20}},
      {2, 2, 1, 1, 30, 40, {10, 20}, {5, 10}},
      {1, 1, 3, 3, -7, 9, {4, 6}, {12, 18}},
  };
  for (const auto& c : cases) {
    HDC dc = kvoCreateRecordingDC(200, 200, 96);
    // Must come before the extents, since the fixed mapping modes ignore them.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, c.wx, c.wy, nullptr);
    SetViewportExtEx(dc, c.vx, c.vy, nullptr);
    SetViewportOrgEx(dc, c.ox, c.oy, nullptr);
    POINT p[1] = {c.size};
    probe->LSizeToDSize(dc, p, 1);
    EXPECT_EQ(p[0].x, c.device.x) << c.wx << "/" << c.vx << " at " << c.ox;
    EXPECT_EQ(p[0].y, c.device.y);
    // Converts the same array in place, so this starts from the device size just checked.
    probe->DSizeToLSize(dc, p, 1);
    EXPECT_EQ(p[0].x, c.size.x) << "back again";
    EXPECT_EQ(p[0].y, c.size.y);
    DeleteDC(dc);
  }
}

}  // namespace
