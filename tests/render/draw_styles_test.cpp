// Drawing styles and GDI caches: fonts through the one-slot cache while the drawing fonts
// are not realized, both style families, the saved state of the font by index, indexes
// outside the table, brush and pen cache hits and misses across windows, inherited styles
// and font codes.
#include "render/draw_styles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "kelvo/host_protocol.h"
#include "render/font_table.h"
#include "render/gdi_caches.h"
#include "render/shared_objects.h"
#include "render_fixture.h"

namespace {

// Zeroing the structure first means two calls with the same height give equal fonts, so height
// alone tells the table entries apart.
LOGFONT Font(LONG height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = 400;
  std::strcpy(lf.lfFaceName, "Face");
  return lf;
}

// Each test gets a 400 by 300 recording DC at 96 dpi and a table whose four font entries are
// filled: the default at 0 and heights 8, 9 and 11 at 1, 2 and 3. Index 4 is therefore the first
// one outside the table.
class DrawStyles : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    dc_ = kvoCreateRecordingDC(400, 300, 96);
    DiagramFontTable* t = FontTableOf(w_);
    // The order of the adds fixes the indexes that the tests use, so a new font belongs after
    // these three.
    for (LONG h : {8, 9, 11}) FontTableAdd(t, Font(h), 0);
    ColorTableAdd(t, RGB(200, 0, 0), 0);  // entry 2
    EndCaching(w_);                       // the drawing fonts are released again
  }
  void TearDown() override {
    DeleteDC(dc_);
    RenderTest::TearDown();
  }
  // The colour is the index for text and the object value is the index for the outline or fill.
  // The string is null, so these parameters suit the style calls but not code that reads the text.
  TextParams Text(int16_t font, int16_t colour, uint16_t object = 0) {
    return TextParams{nullptr, font, colour, object, 0, 0, 0};
  }
  HDC dc_ = nullptr;
};

TEST_F(DrawStyles, FontsOfUnrealizedEntriesComeFromTheCache) {
  DiagramFontTable* t = FontTableOf(w_);
  ASSERT_EQ(t->fonts_realized, 0);
  ASSERT_EQ(t->fonts[3].font, nullptr);
  TextParams high = Text(3, 0);
  // Entry 3 has no font handle of its own here, so the selection has to go through the cache, yet
  // the table still records 3 as its current index.
  SelectTextStyle(dc_, &high);
  EXPECT_NE(GdiCachedFont(), nullptr);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), GdiCachedFont());
  EXPECT_EQ(t->current_font_index, 3);
  TextParams low = Text(1, 0);
  SelectTextStyle(dc_, &low);
  // For index 1 the selected handle is compared with the table entry instead of the cache slot.
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), t->fonts[1].font);
  EXPECT_EQ(t->current_font_index, 1);
  EXPECT_EQ(DrawStyleLastTextFont(), t->fonts[1].font);
}

TEST_F(DrawStyles, ColourFamilyUsesTheTextAndObjectColours) {
  TextParams red = Text(0, 2, 2);
  // The starting colour differs from both black and the expected red, so a call that set nothing
  // would be noticed.
  SetTextColor(dc_, RGB(1, 1, 1));
  SelectTextStyle(dc_, &red);
  EXPECT_EQ(GetTextColor(dc_), RGB(200, 0, 0));
  EXPECT_EQ(SelectTextFill(dc_, &red), RGB(200, 0, 0));
  SelectObjectBrush(dc_, &red);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), GdiCachedBrush());
  LOGBRUSH lb{};
  // The handle alone doesn't show the colour, so the brush is read back through its LOGBRUSH.
  GetObject(GdiCachedBrush(), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(200, 0, 0));

  // None of these indexes names a colour: -1 stands for inheritance, and a table of capacity 4
  // ends at index 3, so 4 is the nearest one outside. In each case the text colour and the pen
  // must stay as they were.
  struct Case {
    const char* label;
    int16_t colour;
  } nothing[] = {{"inherited", -1}, {"at the capacity", 4}, {"far beyond", 30000}};
  for (const Case& c : nothing) {
    SetTextColor(dc_, RGB(1, 2, 3));
    HGDIOBJ pen = GetCurrentObject(dc_, OBJ_PEN);
    TextParams t = Text(0, c.colour);
    SelectTextStyle(dc_, &t);
    EXPECT_EQ(GetTextColor(dc_), RGB(1, 2, 3)) << c.label;
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), pen) << c.label;
  }
  // Fonts follow the same rule: index 4 is one past the last entry, and the font selected before
  // stays in the DC.
  TextParams bad_font = Text(4, 0);
  HGDIOBJ font = GetCurrentObject(dc_, OBJ_FONT);
  SelectTextStyle(dc_, &bad_font);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), font);
}

TEST_F(DrawStyles, BlackAndWhiteFamilyDrawsBlackOnWhite) {
  // The colour mode takes neither a window nor a DC, so it is not undone with them and is set back
  // to 1 at the end of the test.
  DrawStyleSetColorMode(0);
  const DiagramSharedObjects& o = diagram_shared_objects();
  // The same parameters give RGB(200, 0, 0) in the colour family; here the indexes are ignored in
  // favour of the shared black and white objects.
  TextParams red = Text(0, 2, 2);
  SelectTextStyle(dc_, &red);
  EXPECT_EQ(GetTextColor(dc_), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), o.black_pen);
  SelectObjectPen(dc_, &red);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), o.black_pen);
  SelectObjectBrush(dc_, &red);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), o.white_brush);
  // The fill for text returns 0, which is black, and selects the stock black brush, while the
  // object brush just before was white.
  EXPECT_EQ(SelectTextFill(dc_, &red), 0u);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), GetStockObject(BLACK_BRUSH));
  // The dashed line accepts null parameters in this family.
  SelectDashedLine(dc_, nullptr);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), o.dash_pen);
  SelectDottedLine(dc_, &red);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), o.dot_pen);
  DrawStyleSetColorMode(1);
  EXPECT_EQ(DrawStyleColorMode(), 1);
}

TEST_F(DrawStyles, FontByIndexRestoresWhatItChanged) {
  HGDIOBJ font = GetCurrentObject(dc_, OBJ_FONT);
  // The colours and the opaque mode are set to values that the selection replaces, so that the
  // restore has something visible to put back.
  SetTextColor(dc_, RGB(5, 5, 5));
  SetBkColor(dc_, RGB(6, 6, 6));
  SetBkMode(dc_, OPAQUE);
  // With 1 as its third argument the call saves the DC's state and then selects font 2 with colour
  // 2 on the system highlight colour.
  SIZE size = SelectFontByIndex(dc_, 2, 1, 2);
  EXPECT_GT(size.cy, 0);
  EXPECT_EQ(GetTextColor(dc_), RGB(200, 0, 0));
  EXPECT_EQ(GetBkColor(dc_), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
  // With 0 as the third argument the call restores: font index 1 is not selected, and the font,
  // both colours and the background mode from before the first call return.
  SelectFontByIndex(dc_, 1, 0, 0);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), font);
  EXPECT_EQ(GetTextColor(dc_), RGB(5, 5, 5));
  EXPECT_EQ(GetBkColor(dc_), RGB(6, 6, 6));
  EXPECT_EQ(GetBkMode(dc_), OPAQUE);
}

TEST_F(DrawStyles, BackgroundIsWhiteOnlyForBlackAndWhiteOutput) {
  DiagramFontTable* t = FontTableOf(w_);
  t->color_slots[kSlotBackground] = 2;
  EXPECT_EQ(DiagramGetBackgroundColor(w_, 1), RGB(200, 0, 0));
  // White needs both this switch and a 1 in the second argument: with 0 the slot's red is still
  // returned.
  FontTableBlackWhite(1);
  EXPECT_EQ(DiagramGetBackgroundColor(w_, 0), RGB(200, 0, 0));
  EXPECT_EQ(DiagramGetBackgroundColor(w_, 1), RGB(255, 255, 255));
  t->color_slots[kSlotBackground] = 9;  // outside the table
  EXPECT_EQ(DiagramGetBackgroundColor(w_, 0), RGB(255, 255, 255));
}

// A cache slot belongs to one window at a time. A repeated request from that window returns the
// same handle, while an equal request from another window replaces the object.
TEST_F(DrawStyles, CachesHitPerWindowAndFreeTheOldObjectElsewhere) {
  HWND other = NewDiagram();
  HDC own = GetDC(w_);
  HBRUSH first = SelectCachedBrush(own, w_, RGB(10, 20, 30));
  EXPECT_EQ(SelectCachedBrush(own, w_, RGB(10, 20, 30)), first);
  HDC other_dc = GetDC(other);
  HBRUSH second = SelectCachedBrush(other_dc, other, RGB(10, 20, 30));
  EXPECT_NE(second, first);
  EXPECT_EQ(GetObjectType(first), 0u);  // deleted
  // A GDI object must not be deleted while it is selected in a DC, so the stock white brush takes
  // its place in the first window's DC before the old brush goes.
  EXPECT_EQ(GetCurrentObject(own, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(other_dc, OBJ_BRUSH), second);

  HPEN solid = SelectCachedPen(own, w_, PS_SOLID, RGB(1, 1, 1));
  EXPECT_EQ(SelectCachedPen(own, w_, PS_SOLID, RGB(1, 1, 1)), solid);
  // The pen's style is part of the match: the colour is the same, but PS_DASH instead of PS_SOLID
  // gives a new pen.
  HPEN dashed = SelectCachedPen(own, w_, PS_DASH, RGB(1, 1, 1));
  EXPECT_NE(dashed, solid);

  GdiCachesRelease(w_);  // owns the pen only
  EXPECT_EQ(GdiCachedPen(), nullptr);
  // The brush slot passed to the other window above, so releasing the first window leaves it
  // alone.
  EXPECT_EQ(GdiCachedBrush(), second);
  GdiCachesRelease(other);
  EXPECT_EQ(GdiCachedBrush(), nullptr);
  ReleaseDC(w_, own);
  ReleaseDC(other, other_dc);
}

TEST_F(DrawStyles, FontCodes) {
  // Kind 1 with highlighting is written as 17, that is 1 + 16. The case with bitmap 5 ends in an
  // extra field, 0000, and the negative indexes -4 and -1 are written as 0.
  struct Case {
    const char* label;
    int kind, font, colour, highlight;
    long bitmap;
    std::string expected;
  } cases[] = {
      {"short form, highlighted", 1, 2, 0, 1, -2,
       "\x1b"
       "17,2,0,-2\x1b"},
      {"long form", 3, 1, 1, 0, 5,
       "\x1b"
       "3,1,1,5,0000\x1b"},
      {"negative indexes", 2, -4, -1, 0, -2,
       "\x1b"
       "2,0,0,-2\x1b"},
  };
  for (const Case& c : cases) {
    // The copied string is handed over to the call, and just the returned string is freed.
    hstring text = FontCodeFormat(kvostr_dup("a"), c.kind, c.font, c.colour, c.highlight, c.bitmap);
    EXPECT_EQ(std::string(text), "a" + c.expected) << c.label;
    mem_free(text);
  }
  // The middle line is empty and must still get its code, so three codes are expected for two line
  // breaks.
  TextParams def{kvostr_dup("one\n\nthree"), 2, 0, 0, 0, 0, 0};
  hstring coded = TextAddLineFontCodes(nullptr, &def);
  const std::string code =
      "\x1b"
      "17,2,0,-2\x1b";
  EXPECT_EQ(std::string(coded), code + "one\n" + code + "\n" + code + "three");
  // The parameters now hold the returned string itself, so it is freed once, through them.
  EXPECT_EQ(def.string, coded);
  mem_free(def.string);
}

TEST_F(DrawStyles, MigratedAttributesInheritUpTheirChain) {
  // Mark 0 gives a text a font of its own, and mark 1 makes it look to its parent attribute.
  auto text = [](int16_t font, uint8_t mark) {
    TextParams* p = TextParamsAlloc();
    p->font_index = font;
    p->font_mark = mark;
    return p;
  };
  AttributeRecord grand{}, parent{}, child{};
  grand.display = text(4, 0);
  parent.display = text(-1, 1);
  child.display = text(-1, 1);
  parent.parent_att = &grand;
  child.parent_att = &parent;
  AttResolveInheritedStyle(nullptr, &child);
  // The child finds index 4 two levels up, past a parent that has none. Its mark stays 1, so the
  // font still counts as inherited.
  EXPECT_EQ(child.display->font_index, 4);
  EXPECT_EQ(child.display->font_mark, 1);

  // A migration cycle read from a file ends instead of looping.
  grand.parent_att = &child;
  // With this mark no record in the ring owns a font: child, parent, grand and child again. The
  // search has to stop by itself and report a negative index.
  grand.display->font_mark = 1;
  int font = -1, colour = 0;
  EXPECT_EQ(ResolveInheritedIndexes(&child, &font, &colour), 1);
  EXPECT_LT(font, 0);

  // A colour from a relationship that cannot be found is the first colour in use.
  AttributeRecord orphan{};
  orphan.display = text(0, 0);
  orphan.display->text_color_index = -2;
  orphan.display->color_mark = 2;
  orphan.path = kvostr_dup(".99");
  AttResolveInheritedStyle(nullptr, &orphan);
  EXPECT_EQ(orphan.display->text_color_index, 0);
  EXPECT_EQ(orphan.display->color_mark, 0);
  // The records live on the stack, so their text parameters and the copied path are what needs
  // freeing.
  for (AttributeRecord* a : {&grand, &parent, &child, &orphan}) TextParamsFree(a->display);
  mem_free(orphan.path);
}

}  // namespace
