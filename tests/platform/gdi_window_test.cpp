// Window contexts: GetDC/ReleaseDC, CS_OWNDC contexts whose state persists, BeginPaint and
// EndPaint with the update region, erasing with the class brush, pixels of a window.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "kelvo/win_gdi.h"
#include "kelvo/win_gdi_backend.h"
#include "kelvo/win_window.h"

namespace {

struct Painted {
  RECT rc{0, 0, 0, 0};
  BOOL erase = FALSE;
  int count = 0;
};
Painted g_painted;

LRESULT paint_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    g_painted.rc = ps.rcPaint;
    g_painted.erase = ps.fErase;
    ++g_painted.count;
    // Fills the whole client area; only the update rectangle takes the paint.
    RECT all{0, 0, 1000, 1000};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND make_window(const char* cls, UINT style, HBRUSH background) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = paint_proc;
  wc.hbrBackground = background;
  wc.lpszClassName = cls;
  RegisterClass(&wc);
  return CreateWindowEx(0, cls, "w", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, nullptr,
                        nullptr);
}

TEST(GdiWindow, OwnContextKeepsItsStateBetweenUses) {
  HWND w = make_window("OwnDcWindow", CS_OWNDC, nullptr);
  ASSERT_NE(w, nullptr);
  HDC a = GetDC(w);
  SetMapMode(a, MM_ANISOTROPIC);
  SetTextColor(a, RGB(1, 2, 3));
  EXPECT_EQ(ReleaseDC(w, a), 1);
  HDC b = GetDC(w);
  EXPECT_EQ(b, a);
  EXPECT_EQ(GetMapMode(b), MM_ANISOTROPIC);
  EXPECT_EQ(GetTextColor(b), RGB(1, 2, 3));
  EXPECT_EQ(WindowFromDC(b), w);
  EXPECT_FALSE(DeleteDC(b));  // a window's context is not deleted, only released
  DestroyWindow(w);
  EXPECT_EQ(GetMapMode(b), 0) << "the context went with its window";
}

TEST(GdiWindow, CommonContextsStartFreshEveryTime) {
  HWND w = make_window("CommonDcWindow", 0, nullptr);
  HDC a = GetDC(w);
  SetTextColor(a, RGB(1, 2, 3));
  ReleaseDC(w, a);
  EXPECT_EQ(GetTextColor(a), CLR_INVALID);
  HDC b = GetDC(w);
  EXPECT_EQ(GetTextColor(b), RGB(0, 0, 0));
  // The context draws on the window's pixels, which outlive the context.
  SetPixel(b, 5, 5, RGB(9, 8, 7));
  ReleaseDC(w, b);
  HDC c = GetDC(w);
  EXPECT_EQ(GetPixel(c, 5, 5), RGB(9, 8, 7));
  EXPECT_EQ(GetPixel(c, 60, 5), CLR_INVALID);  // outside the client area
  ReleaseDC(w, c);
  DestroyWindow(w);
}

// A context released with every kind of state changed, then another one made: the new one
// reads as the first context of the process did, whatever kind it is, under a handle of its
// own; an object deleted while selected in the released one is freed with it.
TEST(GdiWindow, AContextMadeAfterOneIsReleasedStartsInANewOnesState) {
  HWND w = make_window("ReusedDcWindow", 0, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(4, 5, 6));
  HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
  struct Case {
    const char* label;
    void (*change)(HDC, HPEN, HBRUSH);
    long (*read)(HDC);
  } cases[] = {
      {"mapping mode", [](HDC dc, HPEN, HBRUSH) { SetMapMode(dc, MM_ANISOTROPIC); },
       [](HDC dc) { return static_cast<long>(GetMapMode(dc)); }},
      {"window extent",
       [](HDC dc, HPEN, HBRUSH) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 7, 9, nullptr);
       },
       [](HDC dc) {
         SIZE s{0, 0};
         GetWindowExtEx(dc, &s);
         return static_cast<long>(s.cx * 1000 + s.cy);
       }},
      {"viewport origin", [](HDC dc, HPEN, HBRUSH) { SetViewportOrgEx(dc, 11, 13, nullptr); },
       [](HDC dc) {
         POINT p{0, 0};
         GetViewportOrgEx(dc, &p);
         return static_cast<long>(p.x * 1000 + p.y);
       }},
      {"selected pen", [](HDC dc, HPEN p, HBRUSH) { SelectObject(dc, p); },
       [](HDC dc) {
         return static_cast<long>(GetCurrentObject(dc, OBJ_PEN) == GetStockObject(BLACK_PEN));
       }},
      {"selected brush", [](HDC dc, HPEN, HBRUSH b) { SelectObject(dc, b); },
       [](HDC dc) {
         return static_cast<long>(GetCurrentObject(dc, OBJ_BRUSH) == GetStockObject(WHITE_BRUSH));
       }},
      {"text colour", [](HDC dc, HPEN, HBRUSH) { SetTextColor(dc, RGB(1, 2, 3)); },
       [](HDC dc) { return static_cast<long>(GetTextColor(dc)); }},
      {"background mode", [](HDC dc, HPEN, HBRUSH) { SetBkMode(dc, TRANSPARENT); },
       [](HDC dc) { return static_cast<long>(GetBkMode(dc)); }},
      {"raster operation", [](HDC dc, HPEN, HBRUSH) { SetROP2(dc, R2_XORPEN); },
       [](HDC dc) { return static_cast<long>(GetROP2(dc)); }},
      {"saved states",
       [](HDC dc, HPEN, HBRUSH) {
         SaveDC(dc);
         SaveDC(dc);
       },
       [](HDC dc) { return static_cast<long>(RestoreDC(dc, -1)); }},
  };
  // What the first context of the process reads, before any was released.
  std::vector<long> fresh;
  HDC first = GetDC(w);
  for (const Case& c : cases) fresh.push_back(c.read(first));
  ReleaseDC(w, first);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    HDC used = GetDC(w);
    cases[i].change(used, pen, brush);
    ReleaseDC(w, used);
    HDC next = GetDC(w);
    EXPECT_NE(next, used);
    EXPECT_EQ(cases[i].read(next), fresh[i]);
    ReleaseDC(w, next);
    // A memory context made from the record is a memory context: it holds a bitmap.
    used = GetDC(w);
    cases[i].change(used, pen, brush);
    ReleaseDC(w, used);
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_NE(GetCurrentObject(memory, OBJ_BITMAP), nullptr);
    EXPECT_EQ(WindowFromDC(memory), nullptr);
    DeleteDC(memory);
  }
  // A pen deleted while selected goes when the context that holds it is released.
  HDC holder = GetDC(w);
  SelectObject(holder, pen);
  DeleteObject(pen);
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  ReleaseDC(w, holder);
  EXPECT_EQ(GetObjectType(pen), 0u);
  DeleteObject(brush);
  DestroyWindow(w);
}

// A window's context names the backend it draws with before it has drawn anything, and
// asking leaves it drawing on the window's pixels.
TEST(GdiWindow, WindowContextsNameTheirBackendBeforeDrawing) {
  HWND w = make_window("BackendDcWindow", 0, nullptr);
  struct Case {
    int screen, expected;
    bool pixels;  // whether the context draws pixels that a later context reads back
  } cases[] = {{KVO_GDI_IMAGE, KVO_GDI_IMAGE, true}, {KVO_GDI_RECORDING, KVO_GDI_RECORDING, false}};
  for (const Case& c : cases) {
    kvoGdiSetScreenBackend(c.screen);
    HDC dc = GetDC(w);
    EXPECT_EQ(kvoGdiBackendOf(dc), c.expected) << c.screen;
    SetPixel(dc, 3, 4, RGB(7, 8, 9));
    EXPECT_EQ(kvoGdiBackendOf(dc), c.expected) << c.screen;
    ReleaseDC(w, dc);
    HDC later = GetDC(w);
    EXPECT_EQ(GetPixel(later, 3, 4) == RGB(7, 8, 9), c.pixels) << c.screen;
    ReleaseDC(w, later);
  }
  kvoGdiSetScreenBackend(KVO_GDI_IMAGE);
  DestroyWindow(w);
}

TEST(GdiWindow, BeginPaintClipsToTheUpdateRegionAndValidatesIt) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HWND w = make_window("PaintWindow", CS_OWNDC, red);
  kvoPumpMessages();
  g_painted = Painted{};
  RECT part{10, 10, 20, 15};
  InvalidateRect(w, &part, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(g_painted.count, 1);
  EXPECT_EQ(g_painted.rc.left, 10);
  EXPECT_EQ(g_painted.rc.bottom, 15);
  EXPECT_FALSE(g_painted.erase);  // the class brush erased it
  RECT r;
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
  HDC dc = GetDC(w);
  EXPECT_EQ(GetPixel(dc, 12, 12), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 30, 30), RGB(0, 0, 0)) << "the first paint covered everything";
  // After the paint the own context draws everywhere again.
  SetPixel(dc, 30, 30, RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 30, 30), RGB(0, 255, 0));
  InvalidateRect(w, &part, TRUE);
  // Erasing fills with the class brush before the paint.
  PAINTSTRUCT ps;
  HDC pdc = BeginPaint(w, &ps);
  EXPECT_EQ(pdc, dc);
  EXPECT_EQ(GetPixel(pdc, 12, 12), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(pdc, 30, 30), CLR_INVALID);  // outside the paint region
  EndPaint(w, &ps);
  EXPECT_EQ(GetPixel(dc, 30, 30), RGB(0, 255, 0));
  ReleaseDC(w, dc);
  DestroyWindow(w);
  DeleteObject(red);
}

}  // namespace
