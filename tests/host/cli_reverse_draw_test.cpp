// A reversed model draws as a readable diagram: Chinook reversed from SQLite and saved,
// then drawn from the file, shows its 11 tables in boxes of their own, none overlapping,
// as read back from the picture's rectangles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/odbc_env.h"
#include "support/read_file.h"

namespace {

using kvo_test::run_program;

struct Box {
  double left, top, right, bottom;
};

bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The bounds of the closed paths the picture draws (boxes with square or round corners),
// in picture pixels (scaled as each path's transform and the picture's view box say),
// larger than 20 pixels a side and around no others; the outlines of one entity (its box
// and its shadow) overlap one another and are taken as one box, their union.
std::vector<Box> entity_boxes(const std::string& svg, double width, double height) {
  std::vector<Box> rects;
  // Picture pixels per user unit: the user units are the picture's points.
  double unit = 1;
  std::smatch view;
  if (std::regex_search(svg, view, std::regex(R"re(viewBox="0 0 ([\d.]+) ([\d.]+)")re")))
    unit = width / std::stod(view[1].str());
  static const std::regex path(R"re(<path ([^>]*)/>)re");
  static const std::regex data(R"re(\bd="([^"]*Z[^"]*)")re");
  static const std::regex number(R"re(-?[\d.]+)re");
  static const std::regex scale(
      R"re(transform="matrix\(([-\d.]+),0,0,([-\d.]+),([-\d.]+),([-\d.]+)\)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator();
       ++it) {
    std::string attributes = (*it)[1];
    std::smatch m;
    if (!std::regex_search(attributes, m, data)) continue;
    std::string d = m[1];
    std::vector<double> v;
    for (auto n = std::sregex_iterator(d.begin(), d.end(), number); n != std::sregex_iterator();
         ++n)
      v.push_back(std::stod((*n)[0]));
    if (v.size() < 8) continue;
    double left = v[0], top = v[1], right = v[0], bottom = v[1];
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      left = std::min(left, v[i]), right = std::max(right, v[i]);
      top = std::min(top, v[i + 1]), bottom = std::max(bottom, v[i + 1]);
    }
    double sx = 1, sy = 1, dx = 0, dy = 0;
    if (std::regex_search(attributes, m, scale)) {
      sx = std::stod(m[1]), sy = std::stod(m[2]), dx = std::stod(m[3]), dy = std::stod(m[4]);
    }
    Box b{(left * sx + dx) * unit, (top * sy + dy) * unit, (right * sx + dx) * unit,
          (bottom * sy + dy) * unit};
    if (b.right - b.left < 20 || b.bottom - b.top < 20) continue;
    if (b.right - b.left >= width * 0.9 && b.bottom - b.top >= height * 0.9) continue;
    rects.push_back(b);
  }
  // A rectangle around several others is the picture's or a clip's, no entity's.
  auto inside = [](const Box& in, const Box& out) {
    return in.left >= out.left && in.top >= out.top && in.right <= out.right &&
           in.bottom <= out.bottom;
  };
  std::vector<Box> kept;
  for (const Box& r : rects) {
    int held = 0;
    for (const Box& other : rects) held += &other != &r && inside(other, r) ? 1 : 0;
    if (held < 2) kept.push_back(r);
  }
  std::vector<Box> boxes;
  for (const Box& r : kept) {
    bool merged = false;
    for (Box& b : boxes)
      if (overlap(b, r)) {
        b = Box{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                std::max(b.bottom, r.bottom)};
        merged = true;
        break;
      }
    if (!merged) boxes.push_back(r);
  }
  return boxes;
}

TEST(KelvoReverseDraw, ReversedChinookDrawsElevenBoxesNoneOverlapping) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string saved_asan = asan ? asan : "";
  setenv("ASAN_OPTIONS", (saved_asan + ":fast_unwind_on_malloc=0").c_str(), 1);
  kvo_test::TempDir home("kelvo-reverse-draw");
  setenv("KELVO_HOME", home.path().c_str(), 1);
  auto& odbc = kvo_test::shared_odbc();
  std::string db = odbc.dir().file("chinook_draw.db");
  std::string script = std::string(KELVO_FIXTURES) + "/chinook/chinook_sqlite.sql";
  std::string out;
  ASSERT_EQ(run_program({"sqlite3", db, ".read " + script}, &out), 0) << out;
  odbc.add_sqlite_dsn("chinook_draw", db);
  std::string kelvo = std::string(KELVO_BINARY_DIR) + "/kelvo";
  std::string model = home.file("chinook.kv1"), svg = home.file("chinook.svg");
  ASSERT_EQ(
      run_program({kelvo, "reverse", "chinook_draw", "--target", "171", "--out", model}, &out), 0)
      << out.substr(0, 2000);
  ASSERT_EQ(run_program({kelvo, "draw", model, "--svg", svg}, &out), 0) << out;
  std::smatch size;
  ASSERT_TRUE(std::regex_search(out, size, std::regex(R"re(\((\d+) x (\d+)\))re"))) << out;
  std::vector<Box> boxes =
      entity_boxes(kvo_test::read_file(svg), std::stod(size[1].str()), std::stod(size[2].str()));
  EXPECT_EQ(boxes.size(), 11u);
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(overlap(boxes[i], boxes[j])) << i << " and " << j;
  setenv("ASAN_OPTIONS", saved_asan.c_str(), 1);
}

}  // namespace
