// Scrolling of a diagram window: the page geometry and the scroll ranges, the scroll codes,
// centring, scrolling to fit a point, the drawing modes of a DC, and the font-caching timer
// on the manual clock.
#include "diagram/scrolling.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "diagram/font_caching.h"
#include "diagram/selection.h"
#include "diagram_window_fixture.h"
#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/startup.h"
#include "kelvo/win_clock.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "model/entity_record.h"
#include "model/model_records.h"
#include "render/shared_objects.h"
#include "state/window_props.h"

namespace {

int g_timer_messages = 0;

// The diagram window procedure of the tests: forwards the font-caching timer as a host does.
LRESULT diagram_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_TIMER && wp == kFontCachingTimer) {
    ++g_timer_messages;
    EndCaching(w);
    return 0;
  }
  if (m == WM_HSCROLL || m == WM_VSCROLL) {
    kvoScroll(w, m, LOWORD(wp), HIWORD(wp));
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

// A set-up diagram window whose own DC maps two logical units to one pixel.
class Scrolling : public DiagramWindowFixture {
 protected:
  Scrolling() : DiagramWindowFixture("scrolling", "ScrollDiagram", diagram_proc) {
    frame_style_ = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    frame_width_ = 1200;
    frame_height_ = 900;
    window_style_ = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
    window_width_ = 1000;
    window_height_ = 700;
  }
  void SetUp() override {
    g_timer_messages = 0;
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
    ASSERT_NE(w_, nullptr);
    HDC dc = GetDC(w_);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 2, 2, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    ReleaseDC(w_, dc);
  }
  int Pos(int bar) const { return GetScrollPos(w_, bar); }
  int Max(int bar) const {
    int low = 0, high = 0;
    GetScrollRange(w_, bar, &low, &high);
    return high;
  }
  // The client extent in logical units, now.
  SIZE ClientLogical() const {
    RECT r;
    GetClientRect(w_, &r);
    return SIZE{(r.right - r.left) * 2, (r.bottom - r.top) * 2};
  }
  POINT Origin() const {
    HDC dc = GetDC(w_);
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    ReleaseDC(w_, dc);
    return origin;
  }
  void ExpectViewAtPositions() const {
    POINT origin = Origin();
    EXPECT_EQ(origin.x, Pos(SB_HORZ));
    EXPECT_EQ(origin.y, Pos(SB_VERT));
  }
  void Thumb(UINT message, int position) {
    kvoScroll(w_, message, SB_THUMBPOSITION, static_cast<uint16_t>(position));
  }

  HWND w_ = nullptr;
};

TEST_F(Scrolling, PageExtentSetsTheRangesFromTheClientInLogicalUnits) {
  SIZE before = ClientLogical();
  DiagramSetPageExtent(w_, -6000, 5000);
  const DiagramPageGeometryState& g = diagram_page_geometry();
  EXPECT_EQ(g.page_x, 6000);
  EXPECT_EQ(g.page_y, 5000);
  EXPECT_EQ(g.extent_x, 6000);
  EXPECT_EQ(g.extent_y, 5000);
  EXPECT_EQ(GetMaxPageNumbers(w_), int64_t{1} | (int64_t{1} << 32));
  // The ranges come from the client area as it was when they were computed.
  EXPECT_EQ(Max(SB_HORZ), 6000 - before.cx);
  EXPECT_EQ(Max(SB_VERT), 5000 - before.cy);
  ExpectViewAtPositions();
}

TEST_F(Scrolling, ClientLargerThanTheSurfaceKeepsPositionZero) {
  DiagramSetPageExtent(w_, 6000, 5000);
  Thumb(WM_HSCROLL, 3000);
  Thumb(WM_VSCROLL, 2000);
  DiagramSetPageExtent(w_, 100, 100);
  EXPECT_EQ(Max(SB_HORZ), 0);
  EXPECT_EQ(Max(SB_VERT), 0);
  EXPECT_EQ(Pos(SB_HORZ), 0);
  EXPECT_EQ(Pos(SB_VERT), 0);
  ExpectViewAtPositions();
  kvoScroll(w_, WM_VSCROLL, SB_BOTTOM, 0);
  kvoScroll(w_, WM_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(Pos(SB_HORZ), 0);
  EXPECT_EQ(Pos(SB_VERT), 0);
}

TEST_F(Scrolling, ShrinkingTheSurfaceClampsThePositionAndMovesTheView) {
  DiagramSetPageExtent(w_, 8000, 8000);
  Thumb(WM_HSCROLL, 6000);
  ASSERT_EQ(Pos(SB_HORZ), 6000);
  DiagramSetPageExtent(w_, 4000, 8000);
  EXPECT_EQ(Pos(SB_HORZ), Max(SB_HORZ));
  EXPECT_LT(Max(SB_HORZ), 4000);
  ExpectViewAtPositions();
}

TEST_F(Scrolling, UnchangedRangesRepaintNothing) {
  DiagramSetPageExtent(w_, 6000, 5000);
  DiagramSetScrollRanges(w_);  // the bars that appeared took room from the client area
  ValidateRect(w_, nullptr);
  int hmax = Max(SB_HORZ), vmax = Max(SB_VERT);
  DiagramSetScrollRanges(w_);
  EXPECT_EQ(hmax, Max(SB_HORZ));
  EXPECT_EQ(vmax, Max(SB_VERT));
  EXPECT_FALSE(GetUpdateRect(w_, nullptr, FALSE));
  DiagramSetPageExtent(w_, 7000, 5000);
  EXPECT_TRUE(GetUpdateRect(w_, nullptr, FALSE));
}

TEST_F(Scrolling, ScrollCodesMoveThePositionWithinTheRange) {
  DiagramSetPageExtent(w_, 6000, 5000);
  enum : int { kMax = -1, kPage = -2, kPagePlus100 = -3 };
  struct Case {
    UINT message;
    int start;
    UINT code;
    int thumb;
    int expected;
  } cases[] = {
      {WM_HSCROLL, 100, SB_LINEDOWN, 0, 132},  // 16 pixels, two units each
      {WM_HSCROLL, 100, SB_LINEUP, 0, 68},
      {WM_HSCROLL, 10, SB_LINEUP, 0, 0},
      {WM_VSCROLL, 100, SB_LINEDOWN, 0, 132},
      {WM_VSCROLL, 0, SB_PAGEDOWN, 0, kPage},
      {WM_VSCROLL, 100, SB_PAGEDOWN, 0, kPagePlus100},
      {WM_VSCROLL, 100, SB_PAGEUP, 0, 0},
      {WM_HSCROLL, 0, SB_THUMBPOSITION, 1234, 1234},
      {WM_HSCROLL, 0, SB_THUMBPOSITION, 65535, kMax},
      {WM_VSCROLL, 500, SB_TOP, 0, 0},
      {WM_VSCROLL, 0, SB_BOTTOM, 0, kMax},
      {WM_HSCROLL, 0, SB_BOTTOM, 0, kMax},
      {WM_HSCROLL, 300, SB_THUMBTRACK, 999, 300},
      {WM_HSCROLL, 300, SB_ENDSCROLL, 999, 300},
      {WM_HSCROLL, 300, 99, 999, 300},
  };
  for (const Case& c : cases) {
    const int bar = c.message == WM_VSCROLL ? SB_VERT : SB_HORZ;
    Thumb(c.message, c.start);
    ASSERT_EQ(Pos(bar), c.start);
    const SIZE client = ClientLogical();
    const int page = bar == SB_VERT ? client.cy : client.cx;
    kvoScroll(w_, c.message, c.code, static_cast<uint16_t>(c.thumb));
    int expected = c.expected == kMax           ? Max(bar)
                   : c.expected == kPage        ? page
                   : c.expected == kPagePlus100 ? page + 100
                                                : c.expected;
    EXPECT_EQ(Pos(bar), expected) << "code " << c.code << " from " << c.start;
    ExpectViewAtPositions();
  }
}

TEST_F(Scrolling, OtherMessagesAndNullWindowsAreIgnored) {
  DiagramSetPageExtent(w_, 6000, 5000);
  kvoScroll(nullptr, WM_VSCROLL, SB_BOTTOM, 0);
  kvoScroll(w_, WM_COMMAND, SB_BOTTOM, 0);
  EXPECT_EQ(Pos(SB_VERT), 0);
  EXPECT_EQ(Pos(SB_HORZ), 0);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 0);
}

TEST_F(Scrolling, GoingToABoxCentresItsTopLeftCorner) {
  DiagramSetPageExtent(w_, 8000, 8000);
  EntityRecord far_box{};
  far_box.kind = 1;
  far_box.box = RECT{5000, 4000, 5400, 4300};
  EntityRecord near_box{};
  near_box.kind = 1;
  near_box.box = RECT{100, 50, 300, 200};
  struct Case {
    EntityRecord* record;
    int select;
  } cases[] = {{&far_box, 0}, {&near_box, 0}, {&far_box, 1}};
  for (const Case& c : cases) {
    DiagramGoToBox(c.record, c.select);
    SIZE client = ClientLogical();
    EXPECT_EQ(Pos(SB_HORZ), std::max(0, static_cast<int>(c.record->box.left - client.cx / 2)));
    EXPECT_EQ(Pos(SB_VERT), std::max(0, static_cast<int>(c.record->box.top - client.cy / 2)));
    ExpectViewAtPositions();
    if (c.select) {
      EXPECT_EQ(GetWindowProp(w_, 20), reinterpret_cast<intptr_t>(c.record));
    }
  }
  DiagramGoToBox(nullptr, 1);  // nothing to go to
  SelListClear(w_);
  SetWindowProp(w_, 20, 0);
}

TEST_F(Scrolling, CentringBeyondTheEndStopsAtTheRange) {
  DiagramSetPageExtent(w_, 8000, 8000);
  DiagramCentreOn(w_, WM_VSCROLL, 0, 100000);
  EXPECT_EQ(Pos(SB_VERT), Max(SB_VERT) - ClientLogical().cy / 2);
  DiagramCentreOn(w_, WM_HSCROLL, 0, -500);
  EXPECT_EQ(Pos(SB_HORZ), 0);
  ExpectViewAtPositions();
}

TEST_F(Scrolling, ComputeScrollToFitOnlyAsks) {
  DiagramSetPageExtent(w_, 6000, 5000);
  Thumb(WM_HSCROLL, 400);
  Thumb(WM_VSCROLL, 300);
  struct Case {
    int x, y, expected;
  } cases[] = {{400, 300, 0}, {401, 300, 1}, {400, 299, 1}, {100000, 300, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(ComputeScrollToFit(w_, c.x, c.y), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(Pos(SB_HORZ), 400);
  EXPECT_EQ(Pos(SB_VERT), 300);
  // Positions outside the range clamp to the position they already hold.
  Thumb(WM_HSCROLL, 0);
  Thumb(WM_VSCROLL, 0);
  EXPECT_EQ(ComputeScrollToFit(w_, -50, -7), 0);
}

TEST_F(Scrolling, ScrollToFitClampsThePointAndGivesItInDeviceUnits) {
  DiagramSetPageExtent(w_, 6000, 5000);
  Thumb(WM_HSCROLL, 200);
  POINT point{100000, 600};
  const int max_x = Max(SB_HORZ);
  ScrollToFit(w_, &point);
  EXPECT_EQ(Pos(SB_HORZ), max_x);
  EXPECT_EQ(Pos(SB_VERT), 600);
  // Converted with the view as it stood before the move.
  EXPECT_EQ(point.x, (max_x - 200) / 2);
  EXPECT_EQ(point.y, 300);
  ExpectViewAtPositions();
  ScrollToFit(w_, nullptr);
}

// ---- Drawing modes ----

struct DcState {
  int bk_mode, rop2, map_mode;
  COLORREF text, bk;
  HGDIOBJ pen, brush;
  SIZE window_ext, viewport_ext;
  bool operator==(const DcState& o) const {
    return bk_mode == o.bk_mode && rop2 == o.rop2 && map_mode == o.map_mode && text == o.text &&
           bk == o.bk && pen == o.pen && brush == o.brush && window_ext.cx == o.window_ext.cx &&
           window_ext.cy == o.window_ext.cy && viewport_ext.cx == o.viewport_ext.cx &&
           viewport_ext.cy == o.viewport_ext.cy;
  }
};
DcState read_dc(HDC dc) {
  DcState s{GetBkMode(dc),
            GetROP2(dc),
            GetMapMode(dc),
            GetTextColor(dc),
            GetBkColor(dc),
            GetCurrentObject(dc, OBJ_PEN),
            GetCurrentObject(dc, OBJ_BRUSH),
            {},
            {}};
  GetWindowExtEx(dc, &s.window_ext);
  GetViewportExtEx(dc, &s.viewport_ext);
  return s;
}
// A DC with nothing of the library's modes: opaque, XOR pen, isotropic 3:5, red on green.
HDC unusual_dc() {
  HDC dc = CreateCompatibleDC(nullptr);
  SetBkMode(dc, OPAQUE);
  SetROP2(dc, R2_XORPEN);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 3, 3, nullptr);
  SetViewportExtEx(dc, 5, 5, nullptr);
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkColor(dc, RGB(0, 255, 0));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  return dc;
}

TEST_F(Scrolling, DrawingModesSetUpTheContext) {
  const DiagramSharedObjects& shared = diagram_shared_objects();
  ASSERT_NE(shared.white_pen, nullptr);
  const HGDIOBJ keep = nullptr;
  const int same = -1;
  const COLORREF kSame = 0xFFFFFFFF;
  struct Case {
    int mode;
    int bk_mode, rop2, map_mode;
    COLORREF text, bk;
    HGDIOBJ pen, brush;
    int window_ext;  // both axes; the viewport extent is then the device's pixels per inch
                     // (the window's zoom is 0)
  } cases[] = {
      {1, same, same, same, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW),
       shared.white_pen, shared.null_brush, same},
      {5, OPAQUE, same, same, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW),
       shared.white_pen, shared.null_brush, same},
      {2, TRANSPARENT, R2_COPYPEN, MM_ANISOTROPIC, RGB(0, 0, 0), RGB(255, 255, 255),
       shared.black_pen, shared.null_brush, 2},
      {8, TRANSPARENT, R2_COPYPEN, MM_ANISOTROPIC, RGB(0, 0, 0), RGB(255, 255, 255),
       shared.black_pen, shared.null_brush, 2},
      {4, OPAQUE, R2_COPYPEN, same, kSame, kSame, keep, shared.null_brush, same},
      {6, TRANSPARENT, same, MM_TEXT, kSame, kSame, keep, keep, 1},
      {7, TRANSPARENT, same, MM_ANISOTROPIC, kSame, kSame, keep, keep, same},
  };
  for (const Case& c : cases) {
    HDC dc = unusual_dc();
    DcState before = read_dc(dc);
    DCSetMode(dc, c.mode);
    DcState after = read_dc(dc);
    EXPECT_EQ(after.bk_mode, c.bk_mode == same ? before.bk_mode : c.bk_mode) << c.mode;
    EXPECT_EQ(after.rop2, c.rop2 == same ? before.rop2 : c.rop2) << c.mode;
    EXPECT_EQ(after.map_mode, c.map_mode == same ? before.map_mode : c.map_mode) << c.mode;
    EXPECT_EQ(after.text, c.text == kSame ? before.text : c.text) << c.mode;
    EXPECT_EQ(after.bk, c.bk == kSame ? before.bk : c.bk) << c.mode;
    EXPECT_EQ(after.pen, c.pen ? c.pen : before.pen) << c.mode;
    EXPECT_EQ(after.brush, c.brush ? c.brush : before.brush) << c.mode;
    if (c.window_ext != same && c.map_mode != MM_TEXT) {
      EXPECT_EQ(after.window_ext.cx, c.window_ext) << c.mode;
      EXPECT_EQ(after.viewport_ext.cx, GetDeviceCaps(dc, LOGPIXELSX)) << c.mode;
    }
    DeleteDC(dc);
  }
}

TEST_F(Scrolling, UnknownDrawingModesChangeNothing) {
  for (int mode : {0, 3, 9, -1}) {
    HDC dc = unusual_dc();
    DcState before = read_dc(dc);
    EXPECT_EQ(DCSetMode(dc, mode), mode);
    EXPECT_TRUE(read_dc(dc) == before) << mode;
    DeleteDC(dc);
  }
}

// ---- Font caching ----

TEST_F(Scrolling, FontCachingEndsFiveSecondsAfterDrawingStops) {
  StartCaching(w_);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 1);
  PauseCaching(w_);
  kvoClockAdvance(4999);
  kvoPumpMessages();
  EXPECT_EQ(g_timer_messages, 0);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 1);
  // Drawing again within the delay kills the timer; caching goes on.
  StartCaching(w_);
  kvoClockAdvance(10000);
  kvoPumpMessages();
  EXPECT_EQ(g_timer_messages, 0);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 1);
  PauseCaching(w_);
  kvoClockAdvance(5000);
  kvoPumpMessages();
  EXPECT_EQ(g_timer_messages, 1);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 0);
  // The timer was killed when caching ended: it does not fire again.
  kvoClockAdvance(20000);
  kvoPumpMessages();
  EXPECT_EQ(g_timer_messages, 1);
}

TEST_F(Scrolling, CachingOffArmsNoTimerAndEndsNothing) {
  ASSERT_EQ(GetWindowProp(w_, kPropFontCaching), 0);
  PauseCaching(w_);
  EndCaching(w_);
  EndCaching(nullptr);
  kvoClockAdvance(6000);
  kvoPumpMessages();
  EXPECT_EQ(g_timer_messages, 0);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 0);
}

TEST_F(Scrolling, ScrollingCachesFontsUntilTheTimerAfterEndScroll) {
  DiagramSetPageExtent(w_, 6000, 5000);
  kvoScroll(w_, WM_VSCROLL, SB_THUMBTRACK, 700);
  EXPECT_EQ(Pos(SB_VERT), 0);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 1);
  kvoScroll(w_, WM_VSCROLL, SB_LINEDOWN, 0);
  kvoScroll(w_, WM_VSCROLL, SB_ENDSCROLL, 0);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 1);
  kvoClockAdvance(5000);
  kvoPumpMessages();
  EXPECT_EQ(g_timer_messages, 1);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 0);
}

}  // namespace

// A box asked for at or past the end of the drawing surface is put back inside it: 200
// units before its width, 100 before its height; inside it stays where it was asked for.
// The new box is sized around that point.
TEST_F(Scrolling, RequestedBoxBeyondTheLogicalExtentMovesBackInside) {
  DiagramSetPageExtent(w_, 6000, 5000);
  struct Case {
    LONG x, y, left, top;
  } cases[] = {
      {5999, 4999, 5999, 4999},
      {6000, 100, 5800, 100},
      {9000, 5000, 5800, 4900},
      {300, 7000, 300, 4900},
  };
  for (const auto& c : cases) {
    EntSetRequestedPosition(c.x, c.y);
    EntityRecord* e = EntCreate(w_, ENT_INDEPENDENT, false, false);
    EntClearRequestedPosition();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->box.left + (e->box.right - e->box.left) / 2, c.left) << c.x << "," << c.y;
    EXPECT_EQ(e->box.top + (e->box.bottom - e->box.top) / 2, c.top) << c.x << "," << c.y;
  }
}

// The go-to-entity command runs its dialog: the chosen entity becomes the selection and the
// view centres on it; Cancel changes nothing.
TEST_F(Scrolling, GoToEntityCommandSelectsTheChosenEntity) {
  DiagramSetPageExtent(w_, 8000, 8000);
  EntSetRequestedPosition(3000, 2000);
  EntityRecord* far_box = EntCreate(w_, ENT_INDEPENDENT, false, false);
  EntClearRequestedPosition();
  ASSERT_TRUE(far_box);
  EntSetNameChecked(far_box, "Customer", true);
  struct Case {
    int button;
    intptr_t selected;
  } cases[] = {{IDCANCEL, 0}, {412, reinterpret_cast<intptr_t>(far_box)}};
  for (const auto& c : cases) {
    SetWindowProp(w_, 20, 0);
    ui::on_dialog(1500, [&](HWND dlg) {
      SendDlgItemMessage(dlg, 1503, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>("Customer"));
      ui::press(dlg, c.button);
    });
    kvoCommand(w_, 49802);
    EXPECT_EQ(GetWindowProp(w_, 20), c.selected) << c.button;
  }
  SIZE client = ClientLogical();
  EXPECT_EQ(Pos(SB_HORZ), far_box->box.left - client.cx / 2);
  SelListClear(w_);
  SetWindowProp(w_, 20, 0);
}

// Writing the scroll-position states scrolls as the thumb does: clamped to the range, the
// view following.
TEST_F(Scrolling, ScrollPositionStatesMoveTheView) {
  DiagramSetPageExtent(w_, 6000, 5000);
  struct Case {
    int32_t id;
    intptr_t value;
    int bar, expected;  // -1: the end of the range
  } cases[] = {
      {65, 700, SB_HORZ, 700},
      {66, 300, SB_VERT, 300},
      {65, 30000, SB_HORZ, -1},
  };
  for (auto c : cases) {
    if (c.expected < 0) c.expected = Max(c.bar);
    kvoSetDiagramState(w_, c.id, c.value, 0);
    EXPECT_EQ(Pos(c.bar), c.expected) << c.id << " " << c.value;
    EXPECT_EQ(kvoGetDiagramState(w_, c.id, 0), c.expected);
    ExpectViewAtPositions();
  }
}
