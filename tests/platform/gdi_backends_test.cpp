// The cairo backends: the same drawing as a PNG, an SVG and a PDF file, repeatable byte
// for byte, and the vector approximation of raster operations.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvo/win_gdi.h"

namespace {

// A folder of its own for a test, removed with everything in it when the test ends.
struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/kvo_gdi_XXXXXX";
    const char* made = mkdtemp(tmpl);
    path = made ? made : "/tmp";
  }
  ~TempDir() {
    if (path != "/tmp") std::filesystem::remove_all(path);
  }
  std::string path;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A box with the text "Customer", a line and an ellipse, in logical units on the diagram's
// mapping (96 per inch) for a device of dpi pixels per inch.
void draw_diagram(HDC dc) {
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 96, 96, nullptr);
  SetViewportExtEx(dc, dpi, dpi, nullptr);
  LOGFONT lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_NORMAL;
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old_font = SelectObject(dc, font);
  HBRUSH fill = CreateSolidBrush(RGB(255, 255, 200));
  HGDIOBJ old_brush = SelectObject(dc, fill);
  Rectangle(dc, 20, 20, 140, 80);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 30, 30, "Customer", 8);
  MoveToEx(dc, 140, 50, nullptr);
  LineTo(dc, 220, 50);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, 220, 30, 280, 70);
  // A shadow drawn as the paint driver draws it: mask pen, no outline.
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  SetROP2(dc, R2_MASKPEN);
  Rectangle(dc, 24, 84, 144, 90);
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, old_brush);
  SelectObject(dc, old_font);
  DeleteObject(fill);
  DeleteObject(font);
}

// Tags of an XML text nest and close; a small check that the SVG is well formed.
bool xml_well_formed(const std::string& s) {
  std::vector<std::string> open;
  size_t i = 0;
  bool root_seen = false;
  while ((i = s.find('<', i)) != std::string::npos) {
    if (s.compare(i, 4, "<!--") == 0) {
      i = s.find("-->", i);
      if (i == std::string::npos) return false;
      continue;
    }
    size_t end = s.find('>', i);
    if (end == std::string::npos) return false;
    std::string tag = s.substr(i + 1, end - i - 1);
    i = end + 1;
    if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
    if (tag[0] == '/') {
      std::string name = tag.substr(1);
      if (open.empty() || open.back() != name) return false;
      open.pop_back();
      continue;
    }
    if (tag.back() == '/') continue;
    std::string name = tag.substr(0, tag.find_first_of(" \t\r\n"));
    if (open.empty()) {
      if (root_seen) return false;
      root_seen = true;
    }
    open.push_back(name);
  }
  return root_seen && open.empty();
}

// A PDF starts with its version, ends with %%EOF, and its startxref points at "xref".
bool pdf_well_formed(const std::string& s) {
  if (s.compare(0, 5, "%PDF-") != 0) return false;
  size_t eof = s.rfind("%%EOF");
  size_t sx = s.rfind("startxref");
  if (eof == std::string::npos || sx == std::string::npos || sx > eof) return false;
  long offset = std::strtol(s.c_str() + sx + 9, nullptr, 10);
  return offset > 0 && static_cast<size_t>(offset) < s.size() && s.compare(offset, 4, "xref") == 0;
}

TEST(GdiBackends, OneDrawingOnImageSvgAndPdfRepeatsByteForByte) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  std::string runs[2][3];
  for (int run = 0; run < 2; ++run) {
    std::string png = dir + "/d" + std::to_string(run) + ".png";
    std::string svg = dir + "/d" + std::to_string(run) + ".svg";
    std::string pdf = dir + "/d" + std::to_string(run) + ".pdf";
    HDC image = kvoCreateImageDC(300, 100, 96);
    ASSERT_EQ(kvoGdiBackendOf(image), KVO_GDI_IMAGE);
    draw_diagram(image);
    ASSERT_TRUE(kvoSaveDCPng(image, png.c_str()));
    DeleteDC(image);
    HDC vs = kvoCreateSvgDC(svg.c_str(), 300, 100, 96);
    ASSERT_EQ(kvoGdiBackendOf(vs), KVO_GDI_SVG);
    draw_diagram(vs);
    ASSERT_TRUE(DeleteDC(vs));
    HDC vp = kvoCreatePdfDC(pdf.c_str(), 900, 300, 288);
    ASSERT_EQ(kvoGdiBackendOf(vp), KVO_GDI_PDF);
    draw_diagram(vp);
    ASSERT_TRUE(kvoFinishDC(vp));
    DeleteDC(vp);
    runs[run][0] = read_file(png);
    runs[run][1] = read_file(svg);
    runs[run][2] = read_file(pdf);
  }
  // The PNG decodes to the drawn size, with ink inside the box.
  cairo_surface_t* s = cairo_image_surface_create_from_png((dir + "/d0.png").c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 300);
  EXPECT_EQ(cairo_image_surface_get_height(s), 100);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int ink = 0, fill = 0;
  for (int y = 22; y < 78; ++y)
    for (int x = 22; x < 138; ++x) {
      uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
      if (p == 0xFFFFC8)
        ++fill;  // the box's fill colour
      else if (p != 0xFFFFFF)
        ++ink;  // the text
    }
  EXPECT_GT(fill, 1000);
  EXPECT_GT(ink, 50);
  uint32_t outside = reinterpret_cast<const uint32_t*>(data + 5 * stride)[5] & 0xFFFFFF;
  EXPECT_EQ(outside, 0xFFFFFFu);
  cairo_surface_destroy(s);
  EXPECT_TRUE(xml_well_formed(runs[0][1]));
  EXPECT_NE(runs[0][1].find("<svg"), std::string::npos);
  EXPECT_TRUE(pdf_well_formed(runs[0][2]));
  EXPECT_NE(runs[0][2].find("20000101000000"), std::string::npos) << "the pinned creation date";
  for (int k = 0; k < 3; ++k) EXPECT_EQ(runs[0][k], runs[1][k]) << "backend " << k;
}

TEST(GdiBackends, TextExtentsDoNotDependOnTheSurface) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  HDC image = kvoCreateImageDC(100, 100, 96);
  HDC svg = kvoCreateSvgDC((dir + "/t.svg").c_str(), 100, 100, 96);
  HDC pdf = kvoCreatePdfDC((dir + "/t.pdf").c_str(), 100, 100, 96);
  LOGFONT lf{};
  lf.lfHeight = -16;
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "Times New Roman");
  HFONT font = CreateFontIndirect(&lf);
  SIZE sizes[3];
  TEXTMETRIC tms[3];
  HDC dcs[3] = {image, svg, pdf};
  for (int i = 0; i < 3; ++i) {
    SelectObject(dcs[i], font);
    GetTextExtentPoint32(dcs[i], "Customer Order", 14, &sizes[i]);
    GetTextMetrics(dcs[i], &tms[i]);
  }
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(sizes[i].cx, sizes[0].cx);
    EXPECT_EQ(sizes[i].cy, sizes[0].cy);
    EXPECT_EQ(tms[i].tmAveCharWidth, tms[0].tmAveCharWidth);
  }
  EXPECT_GT(sizes[0].cx, 80);
  for (HDC dc : dcs) {
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteDC(dc);
  }
  DeleteObject(font);
}

TEST(GdiBackends, VectorSurfacesApproximateRasterOperationsThatReadTheDestination) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  std::string path = dir + "/rop.svg";
  HDC svg = kvoCreateSvgDC(path.c_str(), 50, 50, 96);
  SelectObject(svg, GetStockObject(NULL_PEN));
  SelectObject(svg, GetStockObject(BLACK_BRUSH));
  SetROP2(svg, R2_MASKPEN);
  Rectangle(svg, 5, 5, 40, 40);
  SetROP2(svg, R2_NOP);
  Rectangle(svg, 10, 10, 20, 20);
  ASSERT_TRUE(kvoFinishDC(svg));
  DeleteDC(svg);
  std::string text = read_file(path);
  EXPECT_NE(text.find("opacity"), std::string::npos) << "the mask shadow is translucent";
  EXPECT_TRUE(xml_well_formed(text));
}

TEST(GdiBackends, FilesAreWrittenWholeOrNotAtAll) {
  HDC svg = kvoCreateSvgDC("/nonexistent-folder/x.svg", 10, 10, 96);
  ASSERT_NE(svg, nullptr);
  Rectangle(svg, 1, 1, 5, 5);
  EXPECT_FALSE(kvoFinishDC(svg));
  EXPECT_FALSE(kvoFinishDC(svg));  // finished once
  DeleteDC(svg);
  EXPECT_EQ(kvoCreateImageDC(0, 10, 96), nullptr);
  EXPECT_EQ(kvoCreateImageDC(100000, 100000, 96), nullptr);
}

}  // namespace

namespace {

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The SVG picture writes its own elements: texts as escaped text elements in points, one
// clip path for a run of calls under the same clip and none for the whole picture, one
// pattern for a brush painted twice.
TEST(GdiBackends, SvgPictureWritesTextsClipsAndPatternsOnce) {
  TempDir tmp;
  std::string path = tmp.path + "/own.svg";
  HDC dc = kvoCreateSvgDC(path.c_str(), 400, 200, 96);
  ASSERT_NE(dc, nullptr);
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
  RECT first{10, 10, 50, 50}, second{60, 10, 100, 50};
  FillRect(dc, &first, hatch);
  FillRect(dc, &second, hatch);
  TextOut(dc, 20, 100, "a<b & \"c\"", 9);
  HRGN region = CreateRectRgn(0, 0, 200, 150);
  SelectClipRgn(dc, region);
  Rectangle(dc, 5, 5, 300, 300);
  TextOut(dc, 20, 120, "cut", 3);
  SelectClipRgn(dc, nullptr);
  ASSERT_TRUE(kvoFinishDC(dc));
  DeleteDC(dc);
  DeleteObject(region);
  DeleteObject(hatch);
  std::string svg = read_file(path);
  EXPECT_TRUE(xml_well_formed(svg)) << svg;
  EXPECT_NE(svg.find("viewBox=\"0 0 300 150\""), std::string::npos) << "points, at 96 dpi";
  EXPECT_NE(svg.find(">a&lt;b &amp; &quot;c&quot;</text>"), std::string::npos);
  EXPECT_NE(svg.find("<text x=\"15\" "), std::string::npos) << "20 pixels are 15 points";
  EXPECT_EQ(count_of(svg, "<pattern "), 1u);
  EXPECT_EQ(count_of(svg, "<clipPath "), 1u) << "the box and the text share the clip";
  EXPECT_EQ(count_of(svg, "<text "), 2u);
}

// A PDF holds a brush's tile once however often the brush fills, also under an operation
// that reads the destination (drawn translucent), as the diagram's shadows are.
TEST(GdiBackends, PdfWritesABrushTileOnceForManyFills) {
  TempDir tmp;
  auto images_after = [&](int fills, int rop2) {
    std::string path = tmp.path + "/fills.pdf";
    HDC dc = kvoCreatePdfDC(path.c_str(), 2000, 200, 96);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    HGDIOBJ old_brush = SelectObject(dc, hatch);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetROP2(dc, rop2);
    for (int i = 0; i < fills; ++i) Rectangle(dc, 10 + 30 * i, 10, 35 + 30 * i, 60);
    SelectObject(dc, old_brush);
    EXPECT_TRUE(kvoFinishDC(dc));
    DeleteDC(dc);
    DeleteObject(hatch);
    std::string pdf = read_file(path);
    EXPECT_TRUE(pdf_well_formed(pdf));
    return count_of(pdf, "/Subtype /Image");
  };
  for (int rop2 : {R2_COPYPEN, R2_MASKPEN}) {
    size_t one = images_after(1, rop2);
    EXPECT_GT(one, 0u) << rop2;
    EXPECT_EQ(images_after(50, rop2), one) << rop2;
  }
}

}  // namespace
