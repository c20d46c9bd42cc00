// Bitmaps of the resource stand-in, served as packed monochrome device-independent bitmaps
// (resource type RT_BITMAP): the screen and printing shadow patterns (4277, 4278) and the
// eight toolbox pictures (4300 to 4307) and the three table-role icons by name ("factbmp",
// "dimbmp", "outgbmp"), drawn from small tables of line segments, and the product window's
// pictures by name ("jxSplash", "jx4", "jxmono").
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "companions/resources/dialogs.h"
#include "kelvo/win_gdi.h"

namespace {

// An 8 x 8 pattern: one byte per row from the top, a set bit is a white pixel.
struct Pattern {
  int id;
  BYTE rows[8];
};
const Pattern kPatterns[] = {
    {4277, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},  // half-tone shadow
    {4278, {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},  // lighter shadow for paper
};

// A toolbox picture of 16 x 16 pixels: black line segments on white.
struct Segment {
  signed char x0, y0, x1, y1;
};
struct Picture {
  int id;
  std::vector<Segment> lines;
};
const Picture kPictures[] = {
    // selection pointer
    {4300, {{3, 1, 3, 13}, {3, 1, 11, 9}, {11, 9, 7, 9}, {7, 9, 10, 14}, {3, 13, 6, 10}}},
    // independent entity: a square box with a name line
    {4301, {{1, 2, 14, 2}, {14, 2, 14, 13}, {14, 13, 1, 13}, {1, 13, 1, 2}, {1, 5, 14, 5}}},
    // dependent entity: a box with cut corners
    {4302,
     {{3, 2, 12, 2},
      {12, 2, 14, 4},
      {14, 4, 14, 11},
      {14, 11, 12, 13},
      {12, 13, 3, 13},
      {3, 13, 1, 11},
      {1, 11, 1, 4},
      {1, 4, 3, 2},
      {1, 5, 14, 5}}},
    // subtype symbol: a circle-like diamond over two bars
    {4303,
     {{7, 1, 11, 5}, {11, 5, 7, 9}, {7, 9, 3, 5}, {3, 5, 7, 1}, {2, 11, 12, 11}, {2, 13, 12, 13}}},
    // identifying relationship: a solid line ending in a dot
    {4304, {{1, 8, 12, 8}, {12, 7, 14, 7}, {12, 8, 14, 8}, {12, 9, 14, 9}}},
    // non-identifying relationship: a dashed line ending in a dot
    {4305,
     {{1, 8, 3, 8}, {5, 8, 7, 8}, {9, 8, 11, 8}, {12, 7, 14, 7}, {12, 8, 14, 8}, {12, 9, 14, 9}}},
    // many-to-many relationship: dots at both ends
    {4306,
     {{1, 7, 3, 7},
      {1, 8, 3, 8},
      {1, 9, 3, 9},
      {3, 8, 12, 8},
      {12, 7, 14, 7},
      {12, 8, 14, 8},
      {12, 9, 14, 9}}},
    // text block: lines of text
    {4307, {{2, 3, 13, 3}, {2, 6, 11, 6}, {2, 9, 13, 9}, {2, 12, 9, 12}}},
};

// A packed monochrome DIB of width x height whose pixels come from black(x, y).
template <typename Black>
std::vector<BYTE> packed_dib(int width, int height, Black black) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 1;
  const size_t stride = static_cast<size_t>((width + 31) / 32 * 4);
  std::vector<BYTE> bytes(sizeof h + 2 * sizeof(RGBQUAD) + stride * static_cast<size_t>(height), 0);
  std::memcpy(bytes.data(), &h, sizeof h);
  BYTE* colours = bytes.data() + sizeof h;
  colours[4] = colours[5] = colours[6] = 0xFF;  // entry 1 white
  BYTE* bits = colours + 2 * sizeof(RGBQUAD);
  for (int y = 0; y < height; ++y) {
    BYTE* row = bits + stride * static_cast<size_t>(height - 1 - y);  // bottom-up
    for (int x = 0; x < width; ++x)
      if (!black(x, y)) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  }
  return bytes;
}

std::vector<BYTE> picture_dib(const Picture& p) {
  bool grid[16][16] = {};
  for (const Segment& s : p.lines) {
    // Bresenham between the end points.
    int x = s.x0, y = s.y0, dx = std::abs(s.x1 - s.x0), dy = -std::abs(s.y1 - s.y0);
    int sx = s.x0 < s.x1 ? 1 : -1, sy = s.y0 < s.y1 ? 1 : -1, err = dx + dy;
    for (;;) {
      if (x >= 0 && x < 16 && y >= 0 && y < 16) grid[y][x] = true;
      if (x == s.x1 && y == s.y1) break;
      int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  return packed_dib(16, 16, [&](int x, int y) { return grid[y][x]; });
}

// The bytes of every bitmap, built once; they stay at one address while the program runs.
const std::map<int, std::vector<BYTE>>& bitmaps() {
  static const std::map<int, std::vector<BYTE>> all = [] {
    std::map<int, std::vector<BYTE>> m;
    for (const Pattern& p : kPatterns)
      m[p.id] = packed_dib(8, 8, [&](int x, int y) { return !(p.rows[y] & (0x80 >> x)); });
    for (const Picture& p : kPictures) m[p.id] = picture_dib(p);
    return m;
  }();
  return all;
}

// The product window's pictures by name: a framed box with two entity boxes joined by a
// line, large for the splash screen and the one-colour device, small for the about box.
std::vector<BYTE> product_picture(int width, int height) {
  return packed_dib(width, height, [=](int x, int y) {
    bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
    int bw = width / 4, bh = height / 4, top = height / 3;
    auto box = [&](int left) {
      bool in_x = x >= left && x < left + bw, in_y = y >= top && y < top + bh;
      bool edge_x = x == left || x == left + bw - 1, edge_y = y == top || y == top + bh - 1;
      return (in_x && edge_y) || (in_y && edge_x) || (in_x && y == top + bh / 3);
    };
    bool link = y == top + bh / 2 && x >= width / 8 + bw && x < width - width / 8 - bw;
    return frame || box(width / 8) || box(width - width / 8 - bw) || link;
  });
}

// The table-role icons of the dimensional notation, 16 x 16 like the toolbox pictures.
struct NamedIcon {
  const char* name;
  Picture picture;
};
const NamedIcon kNamedIcons[] = {
    // fact: a table of rows and columns
    {"factbmp",
     {0,
      {{1, 1, 14, 1},
       {14, 1, 14, 14},
       {14, 14, 1, 14},
       {1, 14, 1, 1},
       {1, 5, 14, 5},
       {1, 9, 14, 9},
       {7, 1, 7, 14}}}},
    // dimension: a cube
    {"dimbmp",
     {0,
      {{1, 5, 10, 5},
       {10, 5, 10, 14},
       {10, 14, 1, 14},
       {1, 14, 1, 5},
       {1, 5, 5, 1},
       {5, 1, 14, 1},
       {14, 1, 14, 10},
       {14, 10, 10, 14},
       {10, 5, 14, 1}}}},
    // outrigger: a small box hanging off a larger one
    {"outgbmp",
     {0,
      {{1, 1, 8, 1},
       {8, 1, 8, 8},
       {8, 8, 1, 8},
       {1, 8, 1, 1},
       {8, 4, 11, 4},
       {11, 4, 11, 10},
       {9, 10, 14, 10},
       {14, 10, 14, 14},
       {14, 14, 9, 14},
       {9, 14, 9, 10}}}},
};

struct NamedPicture {
  const char* name;
  int width;
  int height;
};
const NamedPicture kNamedPictures[] = {
    {"jxSplash", 320, 200},
    {"jx4", 96, 64},
    {"jxmono", 320, 200},
};

const std::vector<BYTE>* named_bitmap(LPCSTR name) {
  static const std::vector<std::vector<BYTE>> all = [] {
    std::vector<std::vector<BYTE>> v;
    for (const NamedPicture& p : kNamedPictures) v.push_back(product_picture(p.width, p.height));
    for (const NamedIcon& icon : kNamedIcons) v.push_back(picture_dib(icon.picture));
    return v;
  }();
  for (size_t i = 0; i < std::size(kNamedPictures); ++i)
    if (res_names_equal(name, kNamedPictures[i].name)) return &all[i];
  for (size_t i = 0; i < std::size(kNamedIcons); ++i)
    if (res_names_equal(name, kNamedIcons[i].name)) return &all[std::size(kNamedPictures) + i];
  return nullptr;
}

const void* lookup_bitmap(LPCSTR name, size_t* size) {
  const std::vector<BYTE>* bytes = nullptr;
  if (res_name_id(name) < 0) {
    bytes = named_bitmap(name);
  } else {
    auto found = bitmaps().find(res_name_id(name));
    if (found != bitmaps().end()) bytes = &found->second;
  }
  if (!bytes) return nullptr;
  *size = bytes->size();
  return bytes->data();
}

const bool kBitmapKind = [] {
  res_register_resource_kind(2, &lookup_bitmap);
  return true;
}();

}  // namespace
