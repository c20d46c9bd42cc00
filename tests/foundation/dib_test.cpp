// Device-independent bitmaps: reading .bmp files (and refusing bad ones), the missing-file
// message and its quiet switch, writing, conversions to and from bitmaps, palettes.
#include "foundation/dib.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvo/automation.h"
#include "kelvo/win_msgbox.h"

namespace {

// A folder of its own for a test, removed with everything in it when the test ends.
struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/kvo_dib_XXXXXX";
    const char* made = mkdtemp(tmpl);
    path = made ? made : "/tmp";
  }
  ~TempDir() {
    if (path != "/tmp") std::filesystem::remove_all(path);
  }
  std::string path;
};

std::string fixture(const char* name) { return std::string(KELVO_TEST_DATA) + "/dib/" + name; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Locked {
  explicit Locked(HGLOBAL h) : h(h), p(static_cast<BYTE*>(GlobalLock(h))) {}
  ~Locked() { GlobalUnlock(h); }
  const BITMAPINFOHEADER& header() const { return *reinterpret_cast<const BITMAPINFOHEADER*>(p); }
  HGLOBAL h;
  BYTE* p;
};

// A .bmp file with the given header fields over a 4-byte 24-bit pixel.
std::string bmp_bytes(LONG width, LONG height, WORD bits, DWORD clr_used, DWORD size_image,
                      DWORD off_bits = 54, DWORD compression = BI_RGB) {
  std::string s;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  s += "BM";
  put(58, 4);
  put(0, 4);
  put(off_bits, 4);
  put(40, 4);
  put(static_cast<uint32_t>(width), 4);
  put(static_cast<uint32_t>(height), 4);
  put(1, 2);
  put(bits, 2);
  put(compression, 4);
  put(size_image, 4);
  put(0, 4);
  put(0, 4);
  put(clr_used, 4);
  put(0, 4);
  put(0x00FF0000, 4);
  return s;
}

TEST(Dib, FilesThatAreNotWindowsBitmapsAreRefused) {
  for (const char* name : {"core_header.bmp", "not_bitmap.bmp"}) {
    DWORD size = 99;
    EXPECT_EQ(LoadDIB(fixture(name).c_str(), &size), nullptr) << name;
    EXPECT_EQ(size, 0u);
  }
  EXPECT_TRUE(ui::shown_messages().empty());  // they could be opened: no message
}

TEST(Dib, HeaderFieldsThatWouldOverflowOrOverrunAreRefused) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"huge width", bmp_bytes(0x7FFFFFFF, 1, 24, 0, 0)},
      {"huge height", bmp_bytes(1, 0x40000000, 24, 0, 0)},
      {"negative width", bmp_bytes(-1, 1, 24, 0, 0)},
      {"zero height", bmp_bytes(1, 0, 24, 0, 0)},
      {"colour count beyond 256", bmp_bytes(1, 1, 8, 0x40000000, 0)},
      {"more colours than 4 bits hold", bmp_bytes(1, 1, 4, 17, 0)},
      {"image beyond the file", bmp_bytes(1, 1, 24, 0, 0x7FFFFFF0)},
      {"image smaller than its rows", bmp_bytes(3, 3, 24, 0, 4)},
      {"bits beyond the file", bmp_bytes(1, 1, 24, 0, 4, 0x10000)},
      {"odd bit count", bmp_bytes(1, 1, 7, 0, 0)},
      {"run-length with 24 bits", bmp_bytes(1, 1, 24, 0, 4, 54, BI_RLE8)},
      {"truncated header", bmp_bytes(1, 1, 24, 0, 0).substr(0, 30)},
  };
  for (const auto& c : cases) {
    std::string path = dir + "/bad.bmp";
    write_file(path, c.bytes);
    EXPECT_EQ(LoadDIB(path.c_str(), nullptr), nullptr) << c.what;
  }
  // The same file with sound fields loads.
  write_file(dir + "/good.bmp", bmp_bytes(1, 1, 24, 0, 0));
  HGLOBAL good = LoadDIB((dir + "/good.bmp").c_str(), nullptr);
  EXPECT_NE(good, nullptr);
  DestroyDIB(good);
}

TEST(Dib, EightBitFileWithoutAColourCountGetsAllColours) {
  DWORD size = 0;
  HGLOBAL dib = LoadDIB(fixture("eight_bit_3x2.bmp").c_str(), &size);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(size, 40u + 256 * 4 + 8);
  Locked l(dib);
  EXPECT_EQ(l.header().biClrUsed, 256u);
  EXPECT_EQ(DibNumColors(l.p), 256);
  EXPECT_EQ(DibPaletteSize(l.p), 1024);
  EXPECT_EQ(DibFindBits(l.p), l.p + 40 + 1024);
  EXPECT_EQ(DibFindBits(l.p)[4], 253);  // the second row's first index
  EXPECT_EQ(DibWidth(l.p), 3u);
  EXPECT_EQ(DibHeight(l.p), 2u);
  HPALETTE pal = DibCreatePalette(dib);
  PALETTEENTRY e;
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 256u);
  GetPaletteEntries(pal, 10, 1, &e);
  EXPECT_EQ(e.peRed, 10);
  EXPECT_EQ(e.peBlue, 245);
  DeleteObject(pal);
  DestroyDIB(dib);
}

TEST(Dib, FourBitImageOf100By10HasRowsOf52Bytes) {
  DWORD size = 0;
  HGLOBAL dib = LoadDIB(fixture("four_bit_100x10.bmp").c_str(), &size);
  ASSERT_NE(dib, nullptr);
  Locked l(dib);
  EXPECT_EQ(l.header().biSizeImage, 520u);
  EXPECT_EQ(size, 40u + 16 * 4 + 520);
  HGLOBAL empty = DibCreateEmpty(100, 10, 4);
  Locked e(empty);
  EXPECT_EQ(e.header().biSizeImage, 520u);
  EXPECT_EQ(GlobalSize(empty), 40u + 64 + 520);
  DestroyDIB(empty);
  DestroyDIB(dib);
}

TEST(Dib, EmptyDibsRoundTheirBitCount) {
  struct Case {
    int asked;
    WORD kept;
  } cases[] = {{0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 8}, {8, 8}, {16, 24}, {24, 24}, {32, 4}};
  for (const auto& c : cases) {
    HGLOBAL d = DibCreateEmpty(3, 3, c.asked);
    ASSERT_NE(d, nullptr);
    Locked l(d);
    EXPECT_EQ(l.header().biBitCount, c.kept) << c.asked;
    DestroyDIB(d);
  }
  EXPECT_EQ(DibCreateEmpty(0, 3, 8), nullptr);
  EXPECT_EQ(DibCreateEmpty(3, 100000, 8), nullptr);
}

TEST(Dib, MissingFileShowsMessage94UntilTheUserSaysNo) {
  std::string path = "/nonexistent-folder/missing.bmp";
  ui::answer_message_boxes({IDYES, IDNO});
  EXPECT_EQ(LoadDIB(path.c_str(), nullptr), nullptr);
  EXPECT_EQ(DibGetQuiet(), 0);
  EXPECT_EQ(LoadDIB(path.c_str(), nullptr), nullptr);
  EXPECT_EQ(DibGetQuiet(), 1);
  EXPECT_EQ(LoadDIB(path.c_str(), nullptr), nullptr);  // quiet now: no third box
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].text.find(path), std::string::npos);
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[0].style & 0xFFF, 52u);  // Yes and No, exclamation icon
  EXPECT_STREQ(kvoCursorName(GetCursor()), "IDC_ARROW");
  DibSetQuiet(0);
  kvoAutoClearRecord();
  DibSetQuiet(1);
  EXPECT_EQ(LoadDIB(path.c_str(), nullptr), nullptr);
  EXPECT_TRUE(ui::shown_messages().empty());
}

TEST(Dib, WriteDibResults) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  EXPECT_EQ(WriteDIB(nullptr, (dir + "/a.bmp").c_str()), 20);
  EXPECT_EQ(WriteDIB(reinterpret_cast<HGLOBAL>(0x1234), (dir + "/a.bmp").c_str()), 3);
  // A block whose header is not 40 bytes writes nothing and reports 0.
  HGLOBAL core = GlobalAlloc(GHND, 64);
  *static_cast<DWORD*>(GlobalLock(core)) = 12;
  GlobalUnlock(core);
  EXPECT_EQ(WriteDIB(core, (dir + "/core.bmp").c_str()), 0);
  struct stat st;
  EXPECT_NE(stat((dir + "/core.bmp").c_str(), &st), 0);
  GlobalFree(core);
  HGLOBAL dib = LoadDIB(fixture("four_bit_100x10.bmp").c_str(), nullptr);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(WriteDIB(dib, "/nonexistent-folder/a.bmp"), 4);
  std::string out = dir + "/copy.bmp";
  write_file(out, "old contents");
  ASSERT_EQ(WriteDIB(dib, out.c_str()), 0);
  std::string bytes = read_file(out);
  ASSERT_EQ(bytes.size(), 14u + 40 + 64 + 520);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]) | (static_cast<unsigned char>(bytes[3]) << 8),
            14 + 40 + 64 + 520);
  EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 14 + 40 + 64);
  HGLOBAL again = LoadDIB(out.c_str(), nullptr);
  ASSERT_NE(again, nullptr);
  Locked a(dib), b(again);
  EXPECT_EQ(std::memcmp(a.p, b.p, 40 + 64 + 520), 0);
  DestroyDIB(again);
  DestroyDIB(dib);
}

TEST(Dib, BitmapsGoBothWays) {
  HGLOBAL dib = LoadDIB(fixture("rgb_2x2.bmp").c_str(), nullptr);
  ASSERT_NE(dib, nullptr);
  {
    Locked l(dib);
    EXPECT_EQ(DibNumColors(l.p), 0);
  }
  EXPECT_EQ(DibCreatePalette(dib), nullptr);
  HBITMAP bm = DIBToBitmap(dib, nullptr);
  ASSERT_NE(bm, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  EXPECT_EQ(GetPixel(mem, 0, 1), RGB(255, 0, 0));  // bottom-up: the first row is the lowest
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 255));
  SelectObject(mem, old);
  DWORD size = 0;
  HGLOBAL back = DibFromBitmap(bm, nullptr, &size);
  ASSERT_NE(back, nullptr);
  {
    Locked a(dib), b(back);
    EXPECT_EQ(b.header().biBitCount, 24);
    EXPECT_EQ(size, 40u + 16);
    EXPECT_EQ(std::memcmp(DibFindBits(a.p), DibFindBits(b.p), 16), 0);
  }
  // A monochrome bitmap becomes a 1-bit DIB with two colours.
  HBITMAP mono = CreateBitmap(8, 2, 1, 1, nullptr);
  HGLOBAL one = DibFromBitmap(mono, nullptr, &size);
  ASSERT_NE(one, nullptr);
  {
    Locked l(one);
    EXPECT_EQ(l.header().biBitCount, 1);
    EXPECT_EQ(DibNumColors(l.p), 2);
    EXPECT_EQ(size, 40u + 8 + 8);
  }
  DestroyDIB(one);
  DeleteObject(mono);
  DestroyDIB(back);
  DeleteObject(bm);
  DeleteDC(mem);
  EXPECT_EQ(DIBToBitmap(nullptr, nullptr), nullptr);
  DestroyDIB(dib);
}

TEST(Dib, ConversionsKeepThePictureAndRefuseOtherFormats) {
  HGLOBAL dib = LoadDIB(fixture("eight_bit_3x2.bmp").c_str(), nullptr);
  ASSERT_NE(dib, nullptr);
  struct Case {
    int bits;
    DWORD compression;
    bool ok;
  } cases[] = {{0, BI_RGB, true},   {8, BI_RLE8, true},  {4, BI_RLE4, true},  {24, BI_RGB, true},
               {1, BI_RGB, true},   {4, BI_RLE8, false}, {8, BI_RLE4, false}, {24, BI_RLE8, false},
               {16, BI_RGB, false}, {1, BI_RLE4, false}};
  for (const auto& c : cases) {
    HGLOBAL out = DibConvert(dib, c.bits, c.compression);
    EXPECT_EQ(out != nullptr, c.ok) << c.bits << "/" << c.compression;
    if (!out) continue;
    Locked l(out);
    EXPECT_EQ(l.header().biCompression, c.compression);
    EXPECT_EQ(l.header().biBitCount, c.bits ? c.bits : 8);
    DestroyDIB(out);
  }
  // Run-length 8 bits read back gives the same colours as the original.
  HGLOBAL rle = DibConvert(dib, 8, BI_RLE8);
  HBITMAP a = DIBToBitmap(dib, nullptr), b = DIBToBitmap(rle, nullptr);
  HDC da = CreateCompatibleDC(nullptr), db = CreateCompatibleDC(nullptr);
  SelectObject(da, a);
  SelectObject(db, b);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(da, x, y), GetPixel(db, x, y)) << x << "," << y;
  DeleteDC(da);
  DeleteDC(db);
  DeleteObject(a);
  DeleteObject(b);
  DestroyDIB(rle);
  DestroyDIB(dib);
}

TEST(Dib, ChunkedFileIoAndPalettesOfTheScreen) {
  TempDir tmp;
  std::string path = tmp.path + "/chunks.bin";
  std::vector<char> data(70000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  HFILE f = _lcreat(path.c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(DibWriteChunks(f, data.data(), 70000), 70000u);
  _lclose(f);
  std::vector<char> back(70001);
  f = _lopen(path.c_str(), OF_READ);
  EXPECT_TRUE(DibReadChunks(f, back.data(), 70000));
  EXPECT_FALSE(DibReadChunks(f, back.data(), 1));  // nothing left
  _lclose(f);
  back.resize(70000);
  EXPECT_EQ(back, data);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(DcPaletteSize(screen), -1);  // a true-colour screen has no palette
  ReleaseDC(nullptr, screen);
  HPALETTE sys = CreateSystemPalette();
  EXPECT_EQ(GetPaletteEntries(sys, 0, 0, nullptr), 256u);
  DeleteObject(sys);
}

}  // namespace
