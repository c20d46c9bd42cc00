// The paint driver on the recording backend: the order of the passes, the objects a paint
// skips, page images, the page grid and font keeping of kvoPaint, selection marks that a
// second call erases, the display of view points, and drawing another window than the
// current one.
#include "render/paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagram/scrolling.h"
#include "foundation/memory.h"
#include "kelvo/diagram_state.h"
#include "kelvo/host_protocol.h"
#include "model/entity_record.h"
#include "model/relationship_record.h"
#include "model/text_params.h"
#include "render/display_flags.h"
#include "render/font_table.h"
#include "render_fixture.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/window_props.h"

namespace {

// Paints a small fixed diagram, two boxes joined by one line, into a recording device context and
// compares the recorded calls, in order and with their raster operations, with the expected ones.
// SetUp builds the model again for each test, so a test may change flags, colours or text
// rectangles freely. Drawn reduces a record to its drawing calls, while CallList keeps the values
// of each call. A record grows until it is cleared, so a test clears dc_ before it compares a
// second list. Other tests look at pixels, window properties, flags, hit codes or the update
// rectangle instead.
class Paint : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    a_ = Box(10, 10, 110, 60);
    b_ = Box(200, 100, 300, 160);
    rel_ = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, a_, b_, false, true);
    ASSERT_NE(rel_, nullptr);
    const POINT path[4] = {{60, 60}, {60, 80}, {250, 80}, {250, 100}};
    for (int i = 0; i < 4; ++i) rel_->route_points[i] = path[i];
    rel_->route_style = 4;
    // One unit past the path on the right and below: the path ends at 250,100 and the box at
    // 251,101, because the right and bottom edges of a RECT are exclusive.
    rel_->line_box = RECT{60, 60, 251, 101};
    rel_->flags = 0;
    dc_ = kvoCreateRecordingDC(800, 600, 96);
  }
  void TearDown() override {
    DeleteDC(dc_);
    RenderTest::TearDown();
  }
  EntityRecord* Box(LONG l, LONG t, LONG r, LONG b) {
    EntityRecord* e = EntCreate(w_, ENT_INDEPENDENT, false, false);
    e->box = RECT{l, t, r, b};
    // Text rectangles are relative to the corner of the box, hence r - l and b - t instead of r
    // and b. For box a the body is 0,20 to 100,50, which starts at y 30 in the diagram.
    e->text_rects[0] = RECT{0, 20, r - l, b - t};  // the body below the name
    e->text_rects[1] = RECT{2, 2, r - l - 2, 18};  // the name
    e->flags = 0;
    return e;
  }
  // The recorded calls as "name/rop" words, skipping the selections and state calls.
  std::vector<std::string> Drawn(HDC dc) {
    std::vector<std::string> out;
    for (const gdi::RecordedCall& c : gdi::recorded_calls(dc))
      if (c.name == "Rectangle" || c.name == "Polyline" || c.name == "RoundRect" ||
          c.name == "FillRect" || c.name == "InvertRect" ||
          c.name.find("Text") != std::string::npos)
        out.push_back(c.name + "/" + std::to_string(c.rop2));
    return out;
  }
  EntityRecord* a_ = nullptr;
  EntityRecord* b_ = nullptr;
  RelationshipRecord* rel_ = nullptr;
  HDC dc_ = nullptr;
};

// Shadows and boxes are both Rectangle calls, and only the raster operation tells them apart: 9
// for R2_MASKPEN, 13 for R2_COPYPEN.
const std::string kShadow = "Rectangle/" + std::to_string(R2_MASKPEN);
const std::string kBox = "Rectangle/" + std::to_string(R2_COPYPEN);
const std::string kLine = "Polyline/" + std::to_string(R2_COPYPEN);

TEST_F(Paint, ShadowsThenLinesThenBoxes) {
  DiagramDrawModel(w_, dc_, nullptr);
  // The whole list is compared, so the order of the passes counts as much as the calls: both
  // shadows are down before the line and the boxes are drawn over them.
  EXPECT_EQ(Drawn(dc_), (std::vector<std::string>{kShadow, kShadow, kLine, kBox, kBox}));
  std::vector<gdi::RecordedCall> calls = gdi::recorded_calls(dc_);
  for (const gdi::RecordedCall& c : calls)
    if (c.name == "Rectangle" && c.rop2 == R2_MASKPEN) {
      EXPECT_EQ(c.pen_style, static_cast<unsigned>(PS_NULL));
      // The body of a starts at 10 + 20 = 30 and its shadow at 35; for b it is 100 + 20 = 120 and
      // 125. Both leave 5, which an unmoved body would not.
      EXPECT_EQ(c.logical[1] % 10, 5);  // the body moved by the 5-unit offset
    }
}

// Every recorded value of every call, one line a call.
std::string CallList(HDC dc) {
  std::string out;
  for (const gdi::RecordedCall& c : gdi::recorded_calls(dc)) {
    out += c.name;
    for (long v : c.logical) out += " " + std::to_string(v);
    out += " pen " + std::to_string(c.pen_style) + "/" + std::to_string(c.pen_color) + " brush " +
           std::to_string(c.brush_style) + "/" + std::to_string(c.brush_color) + " text " +
           std::to_string(c.text_color) + " rop " + std::to_string(c.rop2) + " font " +
           std::to_string(c.font_em) + "\n";
  }
  return out;
}

TEST_F(Paint, ARecordedPaintIsTheSameOnEveryRun) {
  DiagramDrawModel(w_, dc_, nullptr);
  std::string first = CallList(dc_);
  EXPECT_FALSE(first.empty());
  // Without this the second list would hold both paints and could not equal the first.
  kvoGdiClearRecord(dc_);
  DiagramDrawModel(w_, dc_, nullptr);
  EXPECT_EQ(CallList(dc_), first);
}

TEST_F(Paint, WithheldAndHiddenObjectsAreSkipped) {
  // Flags are read for each object by itself: bit 1 or 4 on a box takes away its shadow and
  // outline but not the line that ends at it, and bit 2 on a box takes nothing away.
  struct Case {
    const char* label;
    uint32_t box_flags, rel_flags;
    std::vector<std::string> drawn;
  } cases[] = {
      {"a withheld box", 1, 0, {kShadow, kLine, kBox}},
      {"a hidden box", 4, 0, {kShadow, kLine, kBox}},
      {"a withheld line", 0, 1, {kShadow, kShadow, kBox, kBox}},
      {"a box with geometry only", 2, 4, {kShadow, kShadow, kBox, kBox}},
  };
  for (const Case& c : cases) {
    // Each row sets the flags of both objects, so nothing carries over from the row before.
    a_->flags = c.box_flags;
    rel_->flags = c.rel_flags;
    kvoGdiClearRecord(dc_);
    DiagramDrawModel(w_, dc_, nullptr);
    EXPECT_EQ(Drawn(dc_), c.drawn) << c.label;
  }
}

TEST_F(Paint, ClipRectangleLimitsTheObjectsDrawn) {
  RECT clip{0, 0, 150, 75};
  ShadowSettingsOf(w_)->on = 0;
  DiagramDrawModel(w_, dc_, &clip);
  // Box b starts at x 200, right of the clip's 150, and is left out. The line stays because its
  // line_box starts at 60,60, inside the clip, although most of the path lies outside.
  EXPECT_EQ(Drawn(dc_), (std::vector<std::string>{kLine, kBox}));
  // A shadow reaching into the clip draws its box.
  ShadowSettingsOf(w_)->on = 1;
  // The clip starts at y 62, under the bottom of a at 60, but the shadow moved by 5 reaches 65.
  // The line_box starts at x 60, right of the clip's 55, so the line is not drawn.
  RECT below{0, 62, 55, 70};
  kvoGdiClearRecord(dc_);
  a_->box.bottom = 60;
  DiagramDrawModel(w_, dc_, &below);
  EXPECT_EQ(Drawn(dc_), (std::vector<std::string>{kShadow, kBox}));
}

TEST_F(Paint, PageImageHasNoShadowsOnAWhitePage) {
  DiagramFontTable* t = FontTableOf(w_);
  ColorTableAdd(t, RGB(0, 0, 200), 0);
  // The background slot points at the blue just added, so a page filled with the diagram's own
  // background would show in the FillRect check below.
  t->color_slots[kSlotBackground] = 2;
  DrawDiagramPage(w_, dc_, 0, 0);
  std::vector<std::string> drawn = Drawn(dc_);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), "FillRect/" + std::to_string(R2_COPYPEN));
  EXPECT_EQ(gdi::recorded_calls(dc_).size() > 0, true);
  for (const gdi::RecordedCall& c : gdi::recorded_calls(dc_)) {
    if (c.name == "FillRect") {
      EXPECT_EQ(c.brush_color, RGB(255, 255, 255));
    }
    EXPECT_NE(c.rop2, R2_MASKPEN) << c.name;
    // Box gives its entities no names, and the plain paint of the same model records no text calls
    // either.
    EXPECT_EQ(c.name.find("Text"), std::string::npos) << c.name;
  }
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), kBox), 2);
  EXPECT_EQ(FontTableBlackWhite(-1), 0);  // restored
  EXPECT_EQ(DiagramDrawingPage(), 0);
}

TEST_F(Paint, SecondSelectionDrawingErasesTheFirst) {
  HDC image = kvoCreateImageDC(320, 200, 96);
  DiagramDrawModel(w_, image, nullptr);
  // Reads every second pixel both ways, 160 by 100 samples, which is enough for the selection
  // marks to show.
  auto pixels = [&] {
    std::vector<COLORREF> p;
    for (int y = 0; y < 200; y += 2)
      for (int x = 0; x < 320; x += 2) p.push_back(GetPixel(image, x, y));
    return p;
  };
  std::vector<COLORREF> before = pixels();
  DiagramSelectObject(w_, a_, ENT_INDEPENDENT);
  ASSERT_EQ(GetWindowProp(w_, 20), reinterpret_cast<intptr_t>(a_));
  DiagramDrawSelection(w_, image);
  EXPECT_NE(pixels(), before);
  DiagramDrawSelection(w_, image);
  // The marks must restore the pixels exactly, since a selection is removed by drawing it again
  // and not by repainting the diagram.
  EXPECT_EQ(pixels(), before);
  // A withheld selected object has no marks.
  a_->flags = 1;
  // The picture is free of marks at this point, so a mark drawn for the withheld box would change
  // it.
  DiagramDrawSelection(w_, image);
  EXPECT_EQ(pixels(), before);
  DeleteDC(image);
}

TEST_F(Paint, ViewPointChoices) {
  SetWindowProp(w_, 140, 0x80 | 0x100 | 0x4);
  // 3 is no valid choice and leaves the property alone, even though both view point bits are set.
  // Read back in that state, bit 0x80 wins and the choice is 1.
  SetDisplayVPs(w_, 3);
  EXPECT_EQ(GetWindowProp(w_, 140), 0x80 | 0x100 | 0x4);
  EXPECT_EQ(GetDisplayVPs(w_), 1);
  struct Case {
    int choice;
    intptr_t bits;
    int read_back;
  } cases[] = {{0, 0x4, 0}, {1, 0x84, 1}, {2, 0x104, 2}, {-1, 0x104, 2}};
  // The rows build on each other: -1 changes nothing, so it reads back the 2 of the row before.
  // Bit 0x4 belongs to another option and has to survive each call.
  for (const Case& c : cases) {
    SetDisplayVPs(w_, c.choice);
    EXPECT_EQ(GetWindowProp(w_, 140), c.bits) << c.choice;
    EXPECT_EQ(GetDisplayVPs(w_), c.read_back) << c.choice;
  }
}

TEST_F(Paint, PaintDrawsTheStoredPageGridAndKeepsFontsWhileCaching) {
  DiagramSetPageExtent(w_, 300, 200);
  SetWindowProp(w_, 56, 1);
  ShadowSettingsOf(w_)->on = 0;
  RECT clip{0, 0, 800, 600};
  kvoPaint(w_, dc_, &clip, 0);
  std::vector<std::vector<long>> grid;
  // The relationship is a Polyline too, but drawn with R2_COPYPEN, so the XOR operation picks out
  // the grid lines.
  for (const gdi::RecordedCall& c : gdi::recorded_calls(dc_))
    if (c.name == "Polyline" && c.rop2 == R2_XORPEN) grid.push_back(c.logical);
  // One page of 300 by 200 holds the diagram, which ends at 300,160. The grid is thus one vertical
  // line at x 300 and one horizontal line at y 200, each as long as the page and not as the clip.
  EXPECT_EQ(grid, (std::vector<std::vector<long>>{{300, 0, 300, 200}, {0, 200, 300, 200}}));
  EXPECT_EQ(GetWindowProp(w_, 142), 1);
  // The paint leaves its fonts realized for the next one; EndCaching is what releases them.
  EXPECT_EQ(FontTableFontsRealized(w_), 1);
  EndCaching(w_);
  EXPECT_EQ(FontTableFontsRealized(w_), 0);
}

TEST_F(Paint, AnotherWindowIsDrawnWithItsOwnTable) {
  DiagramFontTable* t = FontTableOf(w_);
  ColorTableAdd(t, RGB(200, 0, 0), 0);
  // Entry 2 is the red just added to the table of w_. The new diagram is not given that colour, so
  // a lookup in the wrong window's table would not find it there.
  a_->name_text->text_color_index = 2;
  a_->name_text->color_mark = 0;
  DiagramSelectObject(w_, a_, ENT_INDEPENDENT);
  HWND other = NewDiagram();
  // Creating a diagram makes it the current window, so from here on w_ is drawn while another
  // window is current.
  ASSERT_EQ(kvo_current_window(), other);
  kvoGdiClearRecord(dc_);
  DiagramDrawSelection(w_, dc_);
  bool inverted = false;
  for (const gdi::RecordedCall& c : gdi::recorded_calls(dc_))
    if (c.name == "InvertRect") {
      inverted = true;
      EXPECT_EQ(c.text_color, RGB(200, 0, 0));
    }
  // Without this the colour check in the loop would pass even if no InvertRect had been recorded.
  EXPECT_TRUE(inverted);
  EXPECT_EQ(kvo_current_window(), other);
  DiagramDrawModel(w_, dc_, nullptr);
  EXPECT_EQ(kvo_current_window(), other);
}

TEST_F(Paint, DisplayFlagsFollowTheBoxToItsRelationships) {
  EntSetDisplayFlag1(w_, a_, nullptr);
  EXPECT_EQ(a_->flags & 1, 1u);
  EXPECT_EQ(rel_->flags & 1, 1u);
  EntClearDisplayFlag1(w_, a_, nullptr);
  EXPECT_EQ(a_->flags & 1, 0u);
  EXPECT_EQ(rel_->flags & 1, 0u);
  EntSetDisplayFlag(w_, b_, 4, 1, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(rel_->flags & 4, 4u);  // bit 4 always reaches the relationships
  a_->flags |= 1;
  // Clears bit 1 and bit 4 on the objects of the window in one call, whether a flag came through
  // EntSetDisplayFlag or was set directly, as on a_ above.
  ShowUpdated(w_);
  EXPECT_EQ(a_->flags & 1, 0u);
  EXPECT_EQ(b_->flags & 4, 0u);
  EXPECT_EQ(rel_->flags & 4, 0u);
}

// Each row changes display flags in the window shown or hidden: the flags follow the same
// way in both, and only the shown window collects the box and the relationship's line.
TEST_F(Paint, OnlyAShownWindowCollectsTheDisplayFlagsUpdates) {
  auto holds = [](const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
  };
  struct Case {
    const char* label;
    bool shown;
    void (*change)(HWND, EntityRecord*);
    uint32_t rel_flags;  // the relationship's flags after the change
    bool box;            // whether the box is invalidated (an update passes unflagged boxes)
  } cases[] = {
      {"withheld, hidden", false,
       [](HWND w, EntityRecord* e) { EntSetDisplayFlag1(w, e, nullptr); }, 1, true},
      {"withheld, shown", true, [](HWND w, EntityRecord* e) { EntSetDisplayFlag1(w, e, nullptr); },
       1, true},
      {"cleared, hidden", false,
       [](HWND w, EntityRecord* e) { EntClearDisplayFlag1(w, e, nullptr); }, 0, true},
      {"cleared, shown", true, [](HWND w, EntityRecord* e) { EntClearDisplayFlag1(w, e, nullptr); },
       0, true},
      {"updated, hidden", false, [](HWND w, EntityRecord*) { ShowUpdated(w); }, 0, false},
      {"updated, shown", true, [](HWND w, EntityRecord*) { ShowUpdated(w); }, 0, false},
  };
  // Row order matters: the cleared rows leave bit 1 of a_ off, so the update rows meet an
  // unflagged box, which they do not invalidate.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ShowWindow(frame_, c.shown ? SW_SHOW : SW_HIDE);
    ShowWindow(w_, c.shown ? SW_SHOW : SW_HIDE);
    // Showing a window can invalidate it by itself, so the update region is emptied after
    // ShowWindow and before the change under test.
    ValidateRect(w_, nullptr);
    rel_->flags = 1;  // withheld, for the update to clear
    c.change(w_, a_);
    EXPECT_EQ(rel_->flags & 7, c.rel_flags);
    RECT updated{0, 0, 0, 0};
    EXPECT_EQ(GetUpdateRect(w_, &updated, FALSE) != FALSE, c.shown);
    if (c.shown) {
      // The update rectangle is only the bounds of the region, so it is tested for containing the
      // line and the box, not for being equal to them. Rows with box false leave the box
      // unchecked.
      EXPECT_TRUE(holds(updated, rel_->line_box));
      if (c.box) {
        EXPECT_TRUE(holds(updated, a_->box));
      }
    }
  }
}

TEST_F(Paint, TextHitTestFindsTheNameBeforeTheAreas) {
  a_->text_rects[2] = RECT{0, 0, 100, 40};  // the key area, overlapping the name
  a_->text_rects[3] = RECT{0, 40, 100, 50};
  // The text record owns its string, so the old one is freed before the pointer is replaced.
  mem_free(a_->def_text->string);
  a_->def_text->string = kvostr_dup("A definition");
  struct Case {
    const char* label;
    int level, x, y, code;
  } cases[] = {
      {"the name wins over the key area", 3, 5, 5, -2},
      {"a shown definition in the key area", 3, 5, 30, -3},
      {"the key area without definitions", 0, 5, 30, -1},
      {"outside every text", 0, 5, 55, -1},
  };
  for (const Case& c : cases) {
    KelvoSetDisplayLevel(w_, c.level);
    // 7 is none of the expected codes, so a call that leaves code unwritten fails the row.
    int code = 7;
    RECT line{};
    // Points are relative to the box, like the text rectangles. 5,5 lies in the name (2,2 to
    // 98,18) and in the key area, and the name wins; 5,30 lies in the key area alone, where the
    // display level decides between -3 and -1.
    EXPECT_EQ(EntHitTestText(dc_, a_, c.x, c.y, &line, &code), nullptr) << c.label;
    EXPECT_EQ(code, c.code) << c.label;
  }
}

}  // namespace
