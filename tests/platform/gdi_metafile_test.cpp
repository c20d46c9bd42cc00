// Metafiles: calls recorded on a metafile context replay on another context, objects by
// value, and a metafile written as SVG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kelvo/win_gdi.h"

namespace {

// A folder of its own for a test, removed with everything in it when the test ends.
struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/kvo_mf_XXXXXX";
    const char* made = mkdtemp(tmpl);
    path = made ? made : "/tmp";
  }
  ~TempDir() {
    if (path != "/tmp") std::filesystem::remove_all(path);
  }
  std::string path;
};

HMETAFILE sample_metafile(const char* file) {
  HDC mf = CreateMetaFile(file);
  EXPECT_EQ(GetDeviceCaps(mf, TECHNOLOGY), DT_METAFILE);
  TEXTMETRIC tm;
  EXPECT_FALSE(GetTextMetrics(mf, &tm));  // metrics come from a reference context
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
  HGDIOBJ old = SelectObject(mf, pen);
  DeleteObject(pen);  // the metafile keeps the pen by value
  SetROP2(mf, R2_XORPEN);
  Rectangle(mf, 10, 10, 50, 30);
  SetROP2(mf, R2_COPYPEN);
  SetTextColor(mf, RGB(0, 0, 255));
  TextOut(mf, 12, 12, "Customer", 8);
  POINT pts[] = {{0, 0}, {20, 40}, {60, 40}};
  Polyline(mf, pts, 3);
  SelectObject(mf, old);
  return CloseMetaFile(mf);
}

TEST(GdiMetafile, PlaybackRepeatsTheCallsWithTheirObjects) {
  HMETAFILE mf = sample_metafile(nullptr);
  ASSERT_NE(mf, nullptr);
  EXPECT_EQ(GetObjectType(mf), static_cast<DWORD>(OBJ_METAFILE));
  EXPECT_EQ(kvoMetaFileRecordCount(mf), 8);
  HDC target = kvoCreateRecordingDC(200, 200, 96);
  SetViewportOrgEx(target, 100, 0, nullptr);
  ASSERT_TRUE(PlayMetaFile(target, mf));
  auto calls = gdi::recorded_calls(target);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "Rectangle");
  EXPECT_EQ(calls[0].pen_color, RGB(200, 0, 0));
  EXPECT_EQ(calls[0].pen_width, 2);
  EXPECT_EQ(calls[0].rop2, R2_XORPEN);
  EXPECT_EQ(calls[0].device, (std::vector<long>{110, 10, 150, 30}));
  EXPECT_EQ(calls[1].name, "TextOut");
  EXPECT_EQ(calls[1].text, "Customer");
  EXPECT_EQ(calls[1].text_color, RGB(0, 0, 255));
  EXPECT_EQ(calls[2].name, "Polyline");
  // The target's state is as it was before playing.
  EXPECT_EQ(GetROP2(target), R2_COPYPEN);
  EXPECT_EQ(GetTextColor(target), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentObject(target, OBJ_PEN), GetStockObject(BLACK_PEN));
  RECT b;
  ASSERT_TRUE(kvoMetaFileBounds(mf, &b));
  EXPECT_LE(b.left, -1);  // the 2-pixel pen reaches past the first point
  EXPECT_GE(b.left, -3);
  EXPECT_GE(b.right, 61);
  EXPECT_GE(b.bottom, 41);
  DeleteDC(target);
  EXPECT_TRUE(DeleteMetaFile(mf));
  EXPECT_FALSE(PlayMetaFile(target, mf));
}

TEST(GdiMetafile, PlaybackDrawsPixelsAndBlitsKeepTheirSource) {
  HDC mf = CreateMetaFile(nullptr);
  HDC src = kvoCreateImageDC(2, 2, 96);
  SetPixel(src, 0, 0, RGB(1, 2, 3));
  BitBlt(mf, 5, 5, 2, 2, src, 0, 0, SRCCOPY);
  SetPixel(src, 0, 0, RGB(9, 9, 9));  // a later change of the source does not matter
  DeleteDC(src);
  RECT r{0, 0, 3, 3};
  FillRect(mf, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HMETAFILE m = CloseMetaFile(mf);
  HDC image = kvoCreateImageDC(10, 10, 96);
  PlayMetaFile(image, m);
  EXPECT_EQ(GetPixel(image, 5, 5), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(image, 1, 1), 0u);
  EXPECT_EQ(GetPixel(image, 8, 8), RGB(255, 255, 255));
  DeleteDC(image);
  DeleteMetaFile(m);
}

TEST(GdiMetafile, WrittenAsSvg) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  std::string path = dir + "/picture.svg";
  HMETAFILE mf = sample_metafile(path.c_str());
  ASSERT_NE(mf, nullptr);
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  std::string svg = s.str();
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  std::string again = dir + "/again.svg";
  ASSERT_TRUE(kvoWriteMetaFileSvg(mf, again.c_str()));
  std::ifstream in2(again);
  std::stringstream s2;
  s2 << in2.rdbuf();
  EXPECT_EQ(s2.str(), svg);
  EXPECT_FALSE(kvoWriteMetaFileSvg(mf, "/nonexistent-folder/p.svg"));
  DeleteMetaFile(mf);
}

}  // namespace
