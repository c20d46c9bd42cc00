// The drawing primitives of the notation drawers, drag outlines, the zoom menu and the
// display information of a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "kelvo/win_menu.h"
#include "model/entity_record.h"
#include "model/model_records.h"
#include "model/text_params.h"
#include "render/font_table.h"
#include "render/paint.h"
#include "render/units.h"
#include "render_fixture.h"
#include "state/window_props.h"

namespace {

// Draws single symbols and outlines into a recording device context and checks the calls and the
// returned end points, then checks the zoom menu, the display information and a coloured box on a
// real diagram window. Names lists the recorded calls in order without their values. The plain
// drawing tests create and delete their own context and need no window.
std::vector<std::string> Names(HDC dc) {
  std::vector<std::string> out;
  for (const gdi::RecordedCall& c : gdi::recorded_calls(dc)) out.push_back(c.name);
  return out;
}

TEST(Primitives, SymbolSquareLiesAwayFromTheBox) {
  struct Case {
    int side;
    RECT rect;
    POINT far;
  } cases[] = {
      {0, {95, 50, 105, 60}, {100, 60}},  {1, {90, 45, 100, 55}, {90, 50}},
      {2, {95, 40, 105, 50}, {100, 40}},  {3, {100, 45, 110, 55}, {110, 50}},
      {4, {100, 50, 100, 50}, {100, 50}},
  };
  for (const Case& c : cases) {
    RECT r;
    // The symbol is 11 units counting both ends, so it spans 10: on side 0 it runs from 95 to 105
    // across and from 50 to 60 away from the box. The returned point is the middle of the far
    // edge, 100,60. Side 4 gives an empty rectangle at the point itself.
    POINT far = SymbolRect(100, 50, 11, c.side, &r);
    EXPECT_EQ(r.left, c.rect.left) << c.side;
    EXPECT_EQ(r.top, c.rect.top) << c.side;
    EXPECT_EQ(r.right, c.rect.right) << c.side;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.side;
    EXPECT_EQ(far.x, c.far.x) << c.side;
    EXPECT_EQ(far.y, c.far.y) << c.side;
  }
}

TEST(Primitives, RoundBoxOutlineIsRedrawnOnlyWithAVisiblePen) {
  HDC dc = kvoCreateRecordingDC(200, 200, 96);
  ASSERT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  SelectObject(dc, GetStockObject(NULL_PEN));
  DrawRoundBoxSafe(dc, 10, 10, 90, 60, 10);
  EXPECT_EQ(Names(dc), (std::vector<std::string>{"RoundRect"}));
  // The single RoundRect of the first call is dropped, so the counts below belong to the black pen
  // alone.
  kvoGdiClearRecord(dc);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DrawRoundBoxSafe(dc, 10, 10, 90, 60, 10);
  std::vector<std::string> names = Names(dc);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Arc"), 4);
  EXPECT_EQ(std::count(names.begin(), names.end(), "LineTo"), 4);
  for (const gdi::RecordedCall& c : gdi::recorded_calls(dc)) {
    if (c.name != "Arc") continue;
    // The corner is passed as the even number 10, so it must have been adjusted. The remainder is
    // 1 only if right is greater than left, as a negative width would give -1.
    EXPECT_EQ((c.logical[2] - c.logical[0]) % 2, 1);  // an odd corner
  }
  DeleteDC(dc);
}

TEST(Primitives, DiamondAndDotsReturnTheirFarEnd) {
  HDC dc = kvoCreateRecordingDC(200, 200, 96);
  POINT far = DrawDiamond(dc, 50, 50, 3, 11);
  // The same geometry as SymbolRect: size 11 ends 10 units away, at x 60 on side 3, y 60 on side 0
  // and x 40 on side 1.
  EXPECT_EQ(far.x, 60);
  EXPECT_EQ(far.y, 50);
  far = DrawHollowDot(dc, 50, 50, 0, 11);
  EXPECT_EQ(far.y, 60);
  far = DrawRingDot(dc, 50, 50, 1, 11);
  EXPECT_EQ(far.x, 40);
  std::vector<std::string> names = Names(dc);
  EXPECT_NE(std::find(names.begin(), names.end(), "Polygon"), names.end());
  EXPECT_EQ(std::count(names.begin(), names.end(), "Ellipse"), 2);
  DeleteDC(dc);
}

TEST(Primitives, DragOutlineOfALoopFoldsItsLastPoint) {
  HDC dc = kvoCreateRecordingDC(200, 200, 96);
  RelationshipRecord loop{};
  loop.kind = REL_NON_IDENTIFYING;
  loop.route_style = 5;
  const POINT points[5] = {{10, 10}, {10, 30}, {40, 30}, {40, 20}, {50, 20}};
  for (int i = 0; i < 5; ++i) loop.route_points[i] = points[i];
  DrawRelDragOutline(dc, &loop);
  std::vector<gdi::RecordedCall> calls = gdi::recorded_calls(dc);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rop2, R2_XORPEN);
  // The last point 50,20 is replaced by the fourth, 40,20, so the outline stops there. Being drawn
  // with XOR, a second drawing of the same outline removes it.
  EXPECT_EQ(calls[0].logical, (std::vector<long>{10, 10, 10, 30, 40, 30, 40, 20, 40, 20}));
  EXPECT_EQ(loop.route_points[4].x, 50);  // the stored path is kept
  DeleteDC(dc);
}

class WindowServices : public RenderTest {};

TEST_F(WindowServices, ZoomItemsGreyAtTheirLimits) {
  HMENU bar = CreateMenu();
  HMENU zoom = CreatePopupMenu();
  for (UINT id : {170u, 171u, 172u}) AppendMenu(zoom, MF_STRING, id, "z");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(zoom), "Zoom");
  struct Case {
    int zoom;
    bool greyed[3];
  } cases[] = {{-15, {true, false, false}},
               {0, {false, true, false}},
               {15, {false, false, true}},
               {4, {false, false, false}}};
  for (const Case& c : cases) {
    kvoSetZoom(w_, c.zoom);
    // The menu is reused for all rows, so the call must enable items again as well as grey them:
    // item 170 is greyed at -15 and has to be enabled at 0.
    ZoomUpdateMenu(w_, bar);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ((GetMenuState(zoom, 170 + i, MF_BYCOMMAND) & MF_GRAYED) != 0, c.greyed[i])
          << c.zoom << " item " << 170 + i;
  }
  // Destroying the bar destroys the popup attached to it too.
  DestroyMenu(bar);
}

TEST_F(WindowServices, DisplayInfoNamesTheModelFile) {
  char file[16], area[8], display[8];
  // One size serves both area and display, so the two buffers must be equally long.
  EXPECT_NE(GetDisplayInfo(w_, file, sizeof file, area, display, sizeof area), 0);
  EXPECT_STREQ(file, res_string(2564));
  EXPECT_STREQ(area, "");
  EXPECT_STREQ(display, "");
  char* path = static_cast<char*>(std::malloc(64));
  std::strcpy(path, "/tmp/models/orders-and-invoices.kv1");
  intptr_t old = GetWindowProp(w_, 24);
  SetWindowProp(w_, 24, reinterpret_cast<intptr_t>(path));
  GetDisplayInfo(w_, file, sizeof file, nullptr, nullptr, 0);
  // The folder is dropped and the name cut to 15 characters plus the terminator in the 16-byte
  // buffer. Null buffers for the other two texts are accepted.
  EXPECT_STREQ(file, "orders-and-invo");  // cut to the buffer
  // The old pointer goes back before path is freed, so the window does not keep a pointer to freed
  // memory.
  SetWindowProp(w_, 24, old);
  std::free(path);
}

TEST_F(WindowServices, DottedRoundBoxUsesTheObjectsColours) {
  DiagramFontTable* t = FontTableOf(w_);
  ColorTableAdd(t, RGB(0, 120, 0), 0);  // entry 2
  EntityRecord* e = EntCreate(w_, ENT_DEPENDENT, false, false);
  e->name_text->object_color_index = 2;
  e->def_text->object_color_index = 1;
  HDC dc = kvoCreateRecordingDC(200, 200, 96);
  DrawDottedRoundBox(e, dc, 7, 17, 10, 10, 90, 60, 0);
  std::vector<gdi::RecordedCall> calls = gdi::recorded_calls(dc);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].name, "RoundRect");
  EXPECT_EQ(calls[0].pen_style, static_cast<unsigned>(PS_DOT));
  // The pen takes entry 2, set through name_text, and the brush is the window colour while
  // def_text holds entry 1.
  EXPECT_EQ(calls[0].pen_color, RGB(0, 120, 0));
  EXPECT_EQ(calls[0].brush_color, GetSysColor(COLOR_WINDOW));
  DeleteDC(dc);
}

}  // namespace
