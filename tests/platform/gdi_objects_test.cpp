// GDI objects as handles: selection, descriptions, stock objects, deletion, regions,
// palettes, device capabilities, fonts, cursors and icons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "kelvo/win_gdi.h"

namespace {

TEST(GdiObjects, SelectObjectReturnsThePreviousObjectOfItsKind) {
  HDC dc = kvoCreateImageDC(4, 4, 96);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  // A fresh context already holds stock objects, so the first selection of each kind returns the
  // stock pen or brush and not null.
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  // A value that names no object is refused with null, and the selections of the context stay
  // usable.
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
  // The pen was already replaced by NULL_PEN above; putting a stock brush back as well leaves
  // neither object selected, so both deletions below take effect at once.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteDC(dc);
}

TEST(GdiObjects, GetObjectDescribesEachKind) {
  HPEN pen = CreatePen(PS_DOT, 3, RGB(9, 8, 7));
  LOGPEN lp;
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
  // With no buffer the call answers the number of bytes a description needs, which lets a caller
  // size its buffer first.
  EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(1, 1, 1));
  LOGBRUSH lb;
  GetObject(hatch, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  LOGFONT lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  LOGFONT back;
  EXPECT_EQ(GetObject(font, sizeof back, &back), 60);
  // Comparing raw bytes works because lf was zeroed as a whole: the bytes of the face name after
  // its terminator are defined and must come back unchanged too.
  EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
  HBITMAP bm = CreateBitmap(13, 5, 1, 8, nullptr);
  BITMAP b;
  GetObject(bm, sizeof b, &b);
  EXPECT_EQ(b.bmWidth, 13);
  EXPECT_EQ(b.bmHeight, 5);
  EXPECT_EQ(b.bmBitsPixel, 8);
  EXPECT_EQ(b.bmWidthBytes, 14);  // rows of bitmaps are rounded up to 16 bits
  WORD entries = 0;
  // For a palette the description is a single WORD holding the number of entries, not a structure.
  GetObject(GetStockObject(DEFAULT_PALETTE), sizeof entries, &entries);
  EXPECT_EQ(entries, 20);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(hatch),
                    static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(bm)})
    EXPECT_TRUE(DeleteObject(o));
  // A deleted handle has type 0, and deleting it a second time fails instead of touching another
  // object.
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_FALSE(DeleteObject(pen));
}

TEST(GdiObjects, EachHandleNamesItsOwnObjectUntilDeleted) {
  // More pens than lookups keep, asked in turns that put several in one kept slot, with
  // deletions between the turns (also of an object deleted while selected): each handle
  // answers its own colour while it lives, and nothing once it is gone.
  std::vector<HPEN> pens;
  // The red part carries the index, so a lookup that answers with a different pen shows up as a
  // wrong colour.
  for (int i = 0; i < 40; ++i) pens.push_back(CreatePen(PS_SOLID, 1, RGB(i, 0, 0)));
  std::vector<bool> live(pens.size(), true);
  HDC dc = kvoCreateImageDC(4, 4, 96);
  // The turns step through the pens by 1, 2 and 3, which changes the order in which handles follow
  // each other. The live flags decide what is expected: a full description and OBJ_PEN, or size 0
  // and type 0.
  auto check_all = [&](const char* when) {
    for (int turn = 0; turn < 3; ++turn)
      for (size_t i = 0; i < pens.size(); i += 1 + turn) {
        LOGPEN lp{};
        int size = GetObject(pens[i], sizeof lp, &lp);
        if (live[i]) {
          EXPECT_EQ(size, static_cast<int>(sizeof lp)) << when << " pen " << i;
          EXPECT_EQ(lp.lopnColor, RGB(i, 0, 0)) << when << " pen " << i;
          EXPECT_EQ(GetObjectType(pens[i]), static_cast<DWORD>(OBJ_PEN)) << when << " pen " << i;
        } else {
          EXPECT_EQ(size, 0) << when << " pen " << i;
          EXPECT_EQ(GetObjectType(pens[i]), 0u) << when << " pen " << i;
        }
      }
  };
  check_all("created");
  // This removes pens 0, 3, 6 and so on up to 39. Pen 1 is not among them and stays available for
  // the deletion while selected.
  for (size_t i = 0; i < pens.size(); i += 3) {
    EXPECT_TRUE(DeleteObject(pens[i]));
    live[i] = false;
  }
  check_all("every third deleted");
  SelectObject(dc, pens[1]);
  // live[1] stays true on purpose: the deletion succeeds, but the context still holds the pen, so
  // its handle must go on answering in the next check.
  EXPECT_TRUE(DeleteObject(pens[1]));
  check_all("deleted while selected");
  // Selecting another pen ends the last use of pen 1, and the postponed deletion happens here. The
  // flag may therefore change only after this line.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  live[1] = false;
  check_all("deselected");
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
  // Pens already gone are skipped, since deleting a dead handle returns FALSE and would fail the
  // expectation.
  for (size_t i = 0; i < pens.size(); ++i) {
    if (live[i]) {
      EXPECT_TRUE(DeleteObject(pens[i]));
    }
  }
  DeleteDC(dc);
}

TEST(GdiObjects, StockObjectsAreFixedAndSurviveDeletion) {
  struct Case {
    int index;
    DWORD type;
  } cases[] = {{WHITE_BRUSH, OBJ_BRUSH},    {NULL_BRUSH, OBJ_BRUSH},   {BLACK_PEN, OBJ_PEN},
               {NULL_PEN, OBJ_PEN},         {SYSTEM_FONT, OBJ_FONT},   {DEFAULT_GUI_FONT, OBJ_FONT},
               {ANSI_FIXED_FONT, OBJ_FONT}, {DEFAULT_PALETTE, OBJ_PAL}};
  for (const auto& c : cases) {
    HGDIOBJ h = GetStockObject(c.index);
    EXPECT_EQ(GetObjectType(h), c.type) << c.index;
    // Deleting a stock object reports success but does nothing: the next line gets the same handle
    // for the same index.
    EXPECT_TRUE(DeleteObject(h));
    EXPECT_EQ(GetStockObject(c.index), h);
  }
  // An index without a stock object answers null.
  EXPECT_EQ(GetStockObject(9), nullptr);
  LOGBRUSH lb;
  GetObject(GetStockObject(GRAY_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  // A system colour brush can be described like any other brush, and its colour must agree with
  // the colour table.
  GetObject(GetSysColorBrush(COLOR_HIGHLIGHT), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_HIGHLIGHT));
}

TEST(GdiObjects, ObjectsDeletedWhileSelectedLiveUntilDeselected) {
  HDC dc = kvoCreateImageDC(4, 4, 96);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(dc, brush);
  // The result is TRUE although the brush is still in use; the object itself goes away when the
  // context lets go of it.
  EXPECT_TRUE(DeleteObject(brush));
  RECT r{0, 0, 4, 4};
  PatBlt(dc, 0, 0, 4, 4, PATCOPY);  // still usable while selected
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
  // This selection releases the brush, so from here on its handle names nothing.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetObjectType(brush), 0u);
  (void)r;
  DeleteDC(dc);
}

TEST(GdiObjects, RegionsCombine) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  // Each row gives the region type, the bounding box, one point inside and one outside. Squares a
  // and b overlap from 5 to 10, so for RGN_XOR the point (2, 2), in a alone, is inside and (7, 7),
  // in both, is outside. Right and bottom edges do not belong to a region, hence (10, 10) is
  // outside the copy of a.
  struct Case {
    int mode;
    int type;
    RECT box;
    POINT in, out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 8}, {7, 7}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {0, 0}, {10, 10}},
  };
  for (const auto& c : cases) {
    // The destination has to exist before the call, which is why d was created empty; each mode
    // then replaces its former contents.
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
    RECT box;
    GetRgnBox(d, &box);
    EXPECT_EQ(box.left, c.box.left) << c.mode;
    EXPECT_EQ(box.bottom, c.box.bottom) << c.mode;
    EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y)) << c.mode;
  }
  // The same area built two ways compares equal.
  HRGN e = CreateRectRgn(0, 0, 10, 10);
  HRGN f = CreateRectRgn(0, 0, 10, 5);
  HRGN g = CreateRectRgn(0, 5, 10, 10);
  // The destination may also be a source. The two halves, rows 0 to 5 and 5 to 10, join into the
  // one rectangle that e was created as.
  CombineRgn(f, f, g, RGN_OR);
  EXPECT_TRUE(EqualRgn(e, f));
  // After the move e covers 3 to 13 on both axes, so it overlaps the probe from 12 to 13. At its
  // first place, 0 to 10, it would miss the probe.
  EXPECT_EQ(OffsetRgn(e, 3, 3), SIMPLEREGION);
  RECT probe{12, 12, 20, 20};
  EXPECT_TRUE(RectInRegion(e, &probe));
  for (HRGN r : {a, b, d, e, f, g}) DeleteObject(r);
}

TEST(GdiObjects, DeviceCapabilitiesOfEachKindOfContext) {
  HDC screen = GetDC(nullptr);
  HDC printer = CreateIC("kvopdf", "Kelvo PDF", "PDF:", nullptr);
  HDC meta = CreateMetaFile(nullptr);
  ASSERT_NE(printer, nullptr);
  // The printer's values belong together: 2480 pixels at 300 per inch are 8.27 inches, which is
  // the 210 millimetres of HORZSIZE. NUMCOLORS is -1 for the screen because its depth is above 8
  // bits per pixel.
  struct Case {
    HDC dc;
    int index, expected;
  } cases[] = {
      {screen, LOGPIXELSX, 96},
      {screen, LOGPIXELSY, 96},
      {screen, HORZRES, 1280},
      {screen, VERTRES, 1024},
      {screen, BITSPIXEL, 32},
      {screen, PLANES, 1},
      {screen, NUMCOLORS, -1},
      {screen, TECHNOLOGY, DT_RASDISPLAY},
      {screen, SIZEPALETTE, 0},
      {printer, LOGPIXELSY, 300},
      {printer, HORZRES, 2480},
      {printer, VERTRES, 3508},
      {printer, TECHNOLOGY, DT_RASPRINTER},
      {printer, PHYSICALWIDTH, 2480},
      {printer, HORZSIZE, 210},
      {meta, TECHNOLOGY, DT_METAFILE},
  };
  for (const auto& c : cases) EXPECT_EQ(GetDeviceCaps(c.dc, c.index), c.expected) << c.index;
  EXPECT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_BITBLT);
  EXPECT_FALSE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
  EXPECT_EQ(RealizePalette(screen), 0u);
  PALETTEENTRY e[256];
  // The system palette can be read although the screen is not a palette device and realizing a
  // palette changes no entries.
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, e), 256u);
  EXPECT_EQ(e[255].peRed, 255);
  EXPECT_EQ(e[1].peRed, 128);
  HPALETTE old =
      SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
  // Closing turns the metafile context into a metafile handle, which has its own delete call; the
  // context must not go to DeleteDC afterwards.
  DeleteMetaFile(CloseMetaFile(meta));
  DeleteDC(printer);
  // A context from GetDC is released, while one made by CreateIC is deleted.
  ReleaseDC(nullptr, screen);
}

TEST(GdiObjects, FontsMapToDejaVuFacesWithUnhintedMetrics) {
  HDC dc = kvoCreateImageDC(10, 10, 96);
  // A known face name decides the family. With an empty name the pitch and family bits decide, and
  // a name that is not known, with no such bits, ends at DejaVu Sans.
  struct Case {
    const char* face;
    BYTE pitch;
    const char* family;
  } cases[] = {{"Arial", 0, "DejaVu Sans"},
               {"Times New Roman", 0, "DejaVu Serif"},
               {"Courier New", 0, "DejaVu Sans Mono"},
               {"", FIXED_PITCH, "DejaVu Sans Mono"},
               {"", FF_ROMAN, "DejaVu Serif"},
               {"Unknown Face", 0, "DejaVu Sans"}};
  for (const auto& c : cases) {
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfPitchAndFamily = c.pitch;
    std::strcpy(lf.lfFaceName, c.face);
    HFONT f = CreateFontIndirect(&lf);
    SelectObject(dc, f);
    char face[64];
    GetTextFace(dc, sizeof face, face);
    EXPECT_STREQ(face, c.family) << c.face;
    // The font is deselected before its deletion, so that no context keeps it alive into the next
    // row.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
  // DejaVu Sans at a character height of 13 pixels: Windows ascent 1901 and descent 483
  // of 2048 units give 12 + 3.
  LOGFONT lf{};
  // A negative height asks for the character height without internal leading, a positive one for
  // the cell height. The cell here is 12 + 3 = 15 pixels, and 15 - 13 leaves the internal leading
  // of 2.
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT f = CreateFontIndirect(&lf);
  SelectObject(dc, f);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmAscent, 12);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmHeight, 15);
  EXPECT_EQ(tm.tmInternalLeading, 2);
  EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  SIZE one, two;
  GetTextExtentPoint32(dc, "W", 1, &one);
  GetTextExtentPoint32(dc, "WW", 2, &two);
  EXPECT_EQ(two.cx, 2 * one.cx);  // whole pixels per character
  // Code page 1252: the euro sign (0x80) and e acute (0xE9) are real glyphs.
  SIZE euro, space;
  GetTextExtentPoint32(dc, "\x80", 1, &euro);
  GetTextExtentPoint32(dc, " ", 1, &space);
  EXPECT_GT(euro.cx, space.cx);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteDC(dc);
}

// Extents of single-byte texts are summed from advances kept per face and size; measuring
// one face at more sizes in turn than it keeps must give every size's own advances, as
// the widths of the characters one by one say.
TEST(GdiObjects, ExtentsAtManySizesOfOneFaceAddUpTheirCharacterWidths) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  const char text[] = "Az \x80\xe9Wm";
  // The array size includes the terminator, which must not be measured; seven characters remain.
  const int length = static_cast<int>(sizeof text) - 1;
  for (int round = 0; round < 2; ++round) {
    // Six different sizes are used, and -13 returns at the end of the list after three others have
    // been measured since. The second round then asks for all of them again, when earlier entries
    // may have been replaced.
    for (LONG height : {-9, -11, -13, -17, -23, -31, -13}) {
      LOGFONT lf{};
      lf.lfHeight = height;
      std::strcpy(lf.lfFaceName, "Arial");
      HFONT f = CreateFontIndirect(&lf);
      HGDIOBJ old = SelectObject(dc, f);
      LONG sum = 0;
      for (int i = 0; i < length; ++i) {
        // Without the cast, bytes such as 0x80 would be negative where char is signed and would
        // turn into huge character codes.
        UINT c = static_cast<unsigned char>(text[i]);
        INT width = 0;
        // Giving the same first and last character asks for one width, so a single INT is room
        // enough.
        ASSERT_TRUE(GetCharWidth(dc, c, c, &width));
        sum += width;
      }
      SIZE extent{0, 0};
      ASSERT_TRUE(GetTextExtentPoint32(dc, text, length, &extent));
      EXPECT_EQ(extent.cx, sum) << "height " << height << ", round " << round;
      SelectObject(dc, old);
      DeleteObject(f);
    }
  }
  DeleteDC(dc);
}

// A context that measured in one state measures as a fresh context does after its font,
// its mapping or the font folder changes, and after its font is deleted and another made.
TEST(GdiObjects, MeasuringFollowsFontMappingAndFolderChanges) {
  auto make_font = [](const char* face, LONG height) {
    LOGFONT lf{};
    lf.lfHeight = height;
    std::strcpy(lf.lfFaceName, face);
    return CreateFontIndirect(&lf);
  };
  HFONT sans = make_font("Arial", -13), serif = make_font("Times New Roman", -20);
  // Extent and average width are joined into one string, so one comparison covers both the text
  // measurement and the font metrics.
  auto extent = [](HDC dc) {
    SIZE s{0, 0};
    GetTextExtentPoint32(dc, "Customer Order", 14, &s);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return std::to_string(s.cx) + "x" + std::to_string(s.cy) + "/" +
           std::to_string(tm.tmAveCharWidth);
  };
  struct Step {
    const char* label;
    HFONT font;
    int scale;  // window extent per viewport extent of 100, 0 for MM_TEXT
    const char* folder;
  } steps[] = {
      {"sans", sans, 0, nullptr},
      {"serif", serif, 0, nullptr},
      {"sans again", sans, 0, nullptr},
      {"sans at half size", sans, 200, nullptr},
      {"serif at half size", serif, 200, nullptr},
      {"sans, no font folder", sans, 0, "/nonexistent-font-folder"},
      {"sans, folder back", sans, 0, nullptr},
  };
  // The kept context carries its mapping from step to step, so a step with scale 0 must set
  // MM_TEXT explicitly; otherwise the steps after the half sizes would still measure scaled.
  auto set_state = [](HDC dc, const Step& step) {
    SelectObject(dc, step.font);
    if (step.scale) {
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, step.scale, step.scale, nullptr);
      SetViewportExtEx(dc, 100, 100, nullptr);
    } else {
      SetMapMode(dc, MM_TEXT);
    }
  };
  HDC kept = kvoCreateImageDC(100, 100, 96);
  std::vector<std::string> seen;
  for (const Step& step : steps) {
    // The folder is not tied to a context, so it is set before either context measures. Null
    // selects the usual folder again, as the last step shows by matching the first.
    kvoGdiSetFontFolder(step.folder);
    set_state(kept, step);
    // The fresh context has measured nothing before, which makes it the reference for what the
    // kept one should answer in this state.
    HDC fresh = kvoCreateImageDC(100, 100, 96);
    set_state(fresh, step);
    EXPECT_EQ(extent(kept), extent(fresh)) << step.label;
    seen.push_back(extent(kept));
    SelectObject(fresh, GetStockObject(SYSTEM_FONT));
    DeleteDC(fresh);
  }
  kvoGdiSetFontFolder(nullptr);
  EXPECT_NE(seen[0], seen[1]) << "the two fonts measure apart";
  EXPECT_EQ(seen[0], seen[2]);
  EXPECT_NE(seen[0], seen[3]) << "the mapping halves the extent";
  EXPECT_NE(seen[0], seen[5]) << "without the folder the fixed metrics measure";
  EXPECT_EQ(seen[0], seen[6]);
  // The selected font deleted and another made: the new handle measures as its own font.
  SelectObject(kept, GetStockObject(SYSTEM_FONT));
  // The context measured this font last, and it is deselected first so that the deletion is not
  // postponed. Anything remembered about it must not answer for the font created next.
  DeleteObject(sans);
  HFONT other = make_font("Courier New", -13);
  SelectObject(kept, other);
  HDC fresh = kvoCreateImageDC(100, 100, 96);
  SelectObject(fresh, other);
  EXPECT_EQ(extent(kept), extent(fresh));
  SelectObject(fresh, GetStockObject(SYSTEM_FONT));
  DeleteDC(fresh);
  SelectObject(kept, GetStockObject(SYSTEM_FONT));
  DeleteDC(kept);
  DeleteObject(other);
  DeleteObject(serif);
}

// A context measures in its own font, scale and flavour however the context before it
// measured: each row measures a first context, a second, fresh one in another state and a
// third in the first one's state again, each as the state measures after a context in a
// third font.
TEST(GdiObjects, FreshContextsMeasureTheirOwnFontAfterAnotherContext) {
  auto make_font = [](LONG height) {
    LOGFONT lf{};
    lf.lfHeight = height;
    std::strcpy(lf.lfFaceName, "Arial");
    return CreateFontIndirect(&lf);
  };
  HFONT small = make_font(-12), large = make_font(-20), third = make_font(-16);
  // A null font stands for SYSTEM_FONT. recording chooses between the two kinds of context that
  // measure compares.
  struct State {
    bool recording;
    HFONT font;
    int shrink;  // window extent per viewport extent of 1: device metrics are whole pixels
  };
  struct Case {
    const char* label;
    State first, second;
    bool same;  // whether the two states measure alike
  } cases[] = {
      {"the same state", {false, small, 1}, {false, small, 1}, true},
      {"another font", {false, small, 1}, {false, large, 1}, false},
      {"another scale", {false, small, 1}, {false, small, 3}, false},
      {"another flavour", {false, small, 1}, {true, small, 1}, false},
      {"a stock font", {false, small, 1}, {false, nullptr, 1}, false},
  };
  // Each call makes, uses and deletes a context of its own, so nothing can pass from one call to
  // the next through the context itself.
  auto measure = [](const State& s) {
    HDC dc = s.recording ? kvoCreateRecordingDC(100, 100, 96) : kvoCreateImageDC(100, 100, 96);
    HGDIOBJ old = SelectObject(dc, s.font ? s.font : GetStockObject(SYSTEM_FONT));
    SetMapMode(dc, MM_ANISOTROPIC);
    // With shrink 3, three logical units share one pixel, so a font of height 12 is realised at 4
    // pixels. Its whole-pixel metrics are scaled back to logical units, and that rounding makes
    // them differ from those at shrink 1.
    SetWindowExtEx(dc, s.shrink, s.shrink, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(dc, &tm));
    SelectObject(dc, old);
    DeleteDC(dc);
    return std::to_string(tm.tmHeight) + "/" + std::to_string(tm.tmAveCharWidth) + "/" +
           std::to_string(tm.tmAscent);
  };
  // What a state measures after a context in the third font.
  auto own = [&](const State& s) {
    // Measuring the third font first puts an unrelated state before the one of interest, so the
    // reference value cannot be left over from that same state.
    measure(State{false, third, 1});
    return measure(s);
  };
  for (const Case& c : cases) {
    // The references are taken before the sequence below, because taking them in between would
    // break up the order of first, second, first that is being tested.
    const std::string first_own = own(c.first), second_own = own(c.second);
    std::string first = measure(c.first);
    std::string second = measure(c.second);
    std::string again = measure(c.first);
    EXPECT_EQ(first, first_own) << c.label;
    EXPECT_EQ(second, second_own) << c.label;
    EXPECT_EQ(again, first_own) << c.label;
    // This guards the rows themselves: if two states that should differ measured alike, a context
    // answering with its predecessor's metrics would go unnoticed.
    EXPECT_EQ(first == second, c.same) << c.label << ": " << first << " and " << second;
  }
  DeleteObject(small);
  DeleteObject(large);
  DeleteObject(third);
}

TEST(GdiObjects, DoubleByteTextCountsPairsAsOneCharacter) {
  HDC dc = kvoCreateRecordingDC(100, 100, 96);
  LOGFONT lf{};
  lf.lfHeight = -13;
  HFONT f = CreateFontIndirect(&lf);
  SelectObject(dc, f);
  SIZE s;
  res_set_ui_codepage(932);
  // The text is split into two literals because A is a hexadecimal digit and would otherwise be
  // read as part of the escape before it. Under code page 932 the first two bytes form one
  // character, so two characters of 7 units make 14.
  GetTextExtentPoint32(dc,
                       "\x88\x9f"
                       "A",
                       3, &s);  // one kanji and one letter
  EXPECT_EQ(s.cx, 14);
  // The code page is set for the process and not for the context, so it has to be put back. The
  // same three bytes now count one by one: 3 * 7 = 21.
  res_set_ui_codepage(0);
  GetTextExtentPoint32(dc,
                       "\x88\x9f"
                       "A",
                       3, &s);  // three characters of code page 1252
  EXPECT_EQ(s.cx, 21);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteDC(dc);
}

TEST(GdiObjects, EnumFontsListsFacesAndStyles) {
  HDC dc = kvoCreateImageDC(10, 10, 96);
  std::vector<std::string> seen;
  // The lambda captures nothing, so it converts to a plain callback, and the list travels through
  // the LPARAM. Returning 0 ends the enumeration, so an entry with no height or of another type
  // also shows in the result of EnumFonts.
  auto proc = [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM data) -> int {
    auto* out = reinterpret_cast<std::vector<std::string>*>(data);
    out->push_back(std::string(lf->lfFaceName) + (lf->lfWeight >= FW_BOLD ? " bold" : "") +
                   (lf->lfItalic ? " italic" : ""));
    return tm->tmHeight > 0 && type == TRUETYPE_FONTTYPE;
  };
  // Without a face name each family is listed once. With a name, matched ignoring case below, the
  // styles of that family are listed: four, with bold italic last.
  EXPECT_EQ(EnumFonts(dc, nullptr, proc, reinterpret_cast<LPARAM>(&seen)), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}));
  seen.clear();
  EnumFonts(dc, "dejavu serif", proc, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[3], "DejaVu Serif bold italic");
  DeleteDC(dc);
}

TEST(GdiObjects, CursorsAndIcons) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  // Loading the same cursor again gives the same shared handle, so handles can be compared to tell
  // cursors apart.
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
  EXPECT_STREQ(kvoCursorName(wait), "IDC_WAIT");
  EXPECT_STREQ(kvoCursorName(LoadCursor(nullptr, IDC_CROSS)), "IDC_CROSS");
  EXPECT_EQ(GetCursor(), arrow);
  // The call returns the cursor it replaces, which here is the arrow that was current from the
  // start.
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  // The library's named cursors, from the resource library, found ignoring case.
  const char* names[] = {"select",
                         "indepent",
                         "depent",
                         "DECursor",
                         "comp",
                         "iesubex",
                         "incomp",
                         "iesubin",
                         "move",
                         "rel1",
                         "ierel1",
                         "rel2",
                         "ierel2",
                         "DRCursor",
                         "mm",
                         "iemm",
                         "tn",
                         "copyAttributes",
                         "moveAttributes",
                         "copyEntity",
                         "moveEntity",
                         "CDragDropListBoxCursor"};
  for (const char* n : names) {
    HCURSOR c = LoadCursor(res_module(), n);
    ASSERT_NE(c, nullptr) << n;
    EXPECT_STREQ(kvoCursorName(c), n);
  }
  EXPECT_EQ(LoadCursor(res_module(), "ieSubIn"), LoadCursor(res_module(), "iesubin"));
  EXPECT_EQ(LoadCursor(res_module(), "nosuchcursor"), nullptr);
  // Without a module the system cursors alone are searched, so a name from the resource library is
  // not found.
  EXPECT_EQ(LoadCursor(nullptr, "select"), nullptr);
  HICON question = LoadIcon(nullptr, IDI_QUESTION);
  EXPECT_STREQ(kvoCursorName(question), "IDI_QUESTION");
  EXPECT_TRUE(DestroyIcon(question));  // shared: nothing happens
  EXPECT_STREQ(kvoCursorName(question), "IDI_QUESTION");
  // A copy is a separate object that its creator owns: destroying it really ends it, and its name
  // is null afterwards, unlike the shared icon above.
  HICON copy = CopyIcon(question);
  EXPECT_NE(copy, question);
  EXPECT_TRUE(DestroyIcon(copy));
  EXPECT_EQ(kvoCursorName(copy), nullptr);
  HDC dc = kvoCreateImageDC(40, 40, 96);
  // Cursor and icon handles are interchangeable for drawing. The arrow is placed at (4, 4), so its
  // own top left pixel is the one read back there.
  EXPECT_TRUE(DrawIcon(dc, 4, 4, LoadCursor(nullptr, IDC_ARROW)));
  EXPECT_EQ(GetPixel(dc, 4, 4), 0u);  // the arrow's black tip
  DeleteDC(dc);
  // The calls move a display counter and return its new value: hiding takes it from 0 to -1, and
  // showing brings it back to 0, so the test leaves the counter as it found it.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

}  // namespace
