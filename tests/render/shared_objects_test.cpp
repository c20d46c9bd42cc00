// The shared drawing objects: what start-up creates, that a second creation changes
// nothing, and that shut-down deletes exactly what was created.
#include "render/shared_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"

namespace {

// An 8 x 8 monochrome packed DIB: the pattern of the pattern brush and, in the test, the
// stand-in for each toolbox bitmap.
std::vector<BYTE> mono_dib() {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 8;
  h.biHeight = 8;
  h.biPlanes = 1;
  h.biBitCount = 1;
  // The size is the 40-byte header, two 4-byte palette entries and eight rows, 80 bytes in all. A
  // row of 8 one-bit pixels fills one byte but is padded to 4, as DIB rows are DWORD aligned. The
  // zero fill leaves palette entry 0 black.
  std::vector<BYTE> bytes(sizeof h + 2 * 4 + 8 * 4, 0);
  std::memcpy(bytes.data(), &h, sizeof h);
  BYTE* colours = bytes.data() + sizeof h;
  colours[4] = colours[5] = colours[6] = 0xFF;  // entry 1 white
  // Pixel bytes start after the header and the 8 palette bytes. Rows alternate 01010101 and
  // 10101010, which makes a one-pixel checkerboard.
  for (int row = 0; row < 8; ++row)
    bytes[sizeof h + 8 + static_cast<size_t>(row) * 4] = row % 2 ? 0xAA : 0x55;
  return bytes;
}

// Serves the same bytes for the pattern id and the eight consecutive toolbox ids; for other ids it
// returns null and leaves the size unwritten. The vector is static so that the returned pointer
// stays valid after the call.
const void* test_bitmaps(LPCSTR name, size_t* size) {
  static const std::vector<BYTE> dib = mono_dib();
  int id = res_name_id(name);
  if (id != kPatternBitmapId && (id < kToolboxBitmapFirst || id >= kToolboxBitmapFirst + 8))
    return nullptr;
  *size = dib.size();
  return dib.data();
}

// Serves the bitmaps from the test when the resource library has none of its own.
void ensure_bitmaps() {
  // The pattern bitmap alone is probed, and its absence puts the test's source in for the toolbox
  // ids as well.
  if (!FindResource(res_module(), MAKEINTRESOURCE(kPatternBitmapId), RT_BITMAP))
    res_register_resource_kind(2, &test_bitmaps);
}

// If GetObject fails, the zeroed result reads as a solid black pen of width 0, which matches none
// of the three expected pens.
LOGPEN pen_of(HPEN pen) {
  LOGPEN lp{};
  GetObject(pen, sizeof lp, &lp);
  return lp;
}

TEST(SharedObjects, StartUpCreatesTheSharedSet) {
  ensure_bitmaps();
  DrawingObjectsCreate();
  ASSERT_TRUE(diagram_shared_objects_exist());
  const DiagramSharedObjects& o = diagram_shared_objects();
  EXPECT_EQ(o.null_brush, GetStockObject(NULL_BRUSH));
  EXPECT_EQ(o.white_brush, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(o.black_brush, GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(o.gray_brush, GetStockObject(GRAY_BRUSH));
  EXPECT_EQ(o.white_pen, GetStockObject(WHITE_PEN));
  EXPECT_EQ(o.black_pen, GetStockObject(BLACK_PEN));

  LOGBRUSH window{};
  ASSERT_GT(GetObject(o.window_brush, sizeof window, &window), 0);
  EXPECT_EQ(window.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(window.lbColor, GetSysColor(COLOR_WINDOW));

  struct PenCase {
    HPEN pen;
    UINT style;
    COLORREF color;
  } pens[] = {{o.drag_pen, PS_SOLID, 0x808080}, {o.dash_pen, PS_DASH, 0}, {o.dot_pen, PS_DOT, 0}};
  for (const auto& p : pens) {
    LOGPEN lp = pen_of(p.pen);
    EXPECT_EQ(lp.lopnStyle, p.style);
    EXPECT_EQ(lp.lopnColor, p.color);
    // GDI draws dashes and dots only with pens at most one unit wide.
    EXPECT_LE(lp.lopnWidth.x, 1);
  }
  EXPECT_EQ(o.arrow_cursor, LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(o.cross_cursor, LoadCursor(nullptr, IDC_CROSS));
  EXPECT_EQ(o.wait_cursor, LoadCursor(nullptr, IDC_WAIT));
  EXPECT_EQ(KelvoArrowCursor(), o.arrow_cursor);
  EXPECT_EQ(KelvoCrossCursor(), o.cross_cursor);

  ASSERT_NE(o.pattern_bitmap, nullptr);
  EXPECT_EQ(GetObjectType(o.pattern_brush), static_cast<DWORD>(OBJ_BRUSH));
  // GetObjectType gives 0 for a null handle, so this also proves that each bitmap was loaded.
  for (HBITMAP b : o.toolbox) EXPECT_EQ(GetObjectType(b), static_cast<DWORD>(OBJ_BITMAP));
}

TEST(SharedObjects, SecondCreationKeepsTheFirstSet) {
  DrawingObjectsCreate();
  DiagramSharedObjects first = diagram_shared_objects();
  DrawingObjectsCreate();
  EXPECT_EQ(diagram_shared_objects().drag_pen, first.drag_pen);
  EXPECT_EQ(diagram_shared_objects().window_brush, first.window_brush);
  // Equal handle values alone would not show that the second call left the pen undeleted; its type
  // does.
  EXPECT_EQ(GetObjectType(first.drag_pen), static_cast<DWORD>(OBJ_PEN));
}

TEST(SharedObjects, ShutDownDeletesWhatWasCreated) {
  ensure_bitmaps();
  DrawingObjectsCreate();
  // Taken by value, because the handles are still needed once deletion has cleared the shared set.
  DiagramSharedObjects made = diagram_shared_objects();
  DrawingObjectsDelete();
  EXPECT_FALSE(diagram_shared_objects_exist());
  std::vector<HGDIOBJ> created = {made.window_brush, made.drag_pen,      made.dash_pen,
                                  made.dot_pen,      made.pattern_brush, made.pattern_bitmap};
  for (HBITMAP b : made.toolbox) created.push_back(b);
  for (HGDIOBJ h : created) EXPECT_EQ(GetObjectType(h), 0u);
  // Stock objects and shared cursors live on.
  EXPECT_EQ(GetObjectType(made.white_brush), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(made.black_pen), static_cast<DWORD>(OBJ_PEN));
  // Cursors are not GDI objects, so GetObjectType cannot tell whether they live; the name lookup
  // stands in for it.
  EXPECT_NE(kvoCursorName(made.arrow_cursor), nullptr);
  EXPECT_EQ(diagram_shared_objects().drag_pen, nullptr);
  EXPECT_EQ(KelvoArrowCursor(), nullptr);
  DrawingObjectsDelete();  // nothing left to delete
}

TEST(SharedObjects, MalformedBitmapIsNoBitmap) {
  EXPECT_EQ(render_load_resource_bitmap(59998), nullptr);
}

}  // namespace
