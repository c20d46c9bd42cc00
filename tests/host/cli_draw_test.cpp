// kelvo draw as a reader of its pictures sees them: the texts the display options show,
// every relationship line reaching both of its boxes (through its end symbols), the same
// margin on every side, display words checked, and the scale a picture is drawn at. The
// pictures are the command's own SVG files, read back for their paths and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

// Turns an SVG file back into geometry and checks it as a viewer would see it. read_picture sorts
// the paths into closed figures and open lines and gives each text a cell, all in pixels. margins
// and loose_ends work on that Picture alone and tell boxes from end symbols by size, not by any
// mark in the file. The first test applies both to several display options; the second reads the
// size and scale that the command prints.
struct Box {
  double left, top, right, bottom;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

struct Picture {
  double width = 0, height = 0;                               // pixels
  std::vector<Box> closed;                                    // bounds of closed figures
  std::vector<std::vector<std::pair<double, double>>> lines;  // open polylines
  // Filled together with texts: the cell at an index belongs to the text at the same index.
  std::vector<Box> text_cells;
  std::vector<std::string> texts;
};

// Reads the picture's figures in pixels (user units are points, 96 pixels to 72 points);
// symbol definitions and the page's background are left out.
Picture read_picture(const std::string& file) {
  // [\s\S] also matches line breaks, and the lazy *? stops at the first closing tag, so figures
  // between two symbols are kept.
  std::string svg = std::regex_replace(file, std::regex("<symbol[\\s\\S]*?</symbol>"), "");
  Picture pic;
  // 96/72 is 4/3, so a viewBox 720 points wide becomes 960 pixels.
  const double k = 96.0 / 72.0;
  std::smatch m;
  std::regex_search(svg, m, std::regex(R"re(viewBox="0 0 ([\d.]+) ([\d.]+)")re"));
  pic.width = std::stod(m[1]) * k;
  pic.height = std::stod(m[2]) * k;
  static const std::regex path(R"re(<path ([^>]*)/>)re");
  // The \b keeps the d at the end of an attribute such as id="..." from being taken for the path
  // data.
  static const std::regex data(R"re(\bd="([^"]*)")re");
  static const std::regex scale(
      R"re(transform="matrix\(([-\d.]+),0,0,([-\d.]+),([-\d.]+),([-\d.]+)\)")re");
  static const std::regex token(R"re([MLCZ]|-?[\d.]+)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator();
       ++it) {
    // Kept in a named string because the match results in m point into it.
    std::string attributes = (*it)[1];
    if (!std::regex_search(attributes, m, data)) continue;
    // Copied out now, as the next search overwrites m.
    std::string d = m[1];
    double sx = 1, sy = 1, dx = 0, dy = 0;
    if (std::regex_search(attributes, m, scale))
      sx = std::stod(m[1]), sy = std::stod(m[2]), dx = std::stod(m[3]), dy = std::stod(m[4]);
    std::vector<std::pair<double, double>> points;
    bool closed = false, curved = false;
    std::vector<double> numbers;
    for (auto t = std::sregex_iterator(d.begin(), d.end(), token); t != std::sregex_iterator();
         ++t) {
      std::string s = (*t)[0];
      if (s == "Z") closed = true;
      if (s == "C") curved = true;
      // Only number tokens end in a digit; the command letters set flags or are passed over.
      if (std::isdigit(static_cast<unsigned char>(s.back()))) numbers.push_back(std::stod(s));
    }
    // Numbers are taken in pairs, x then y, scaled and moved before the change to pixels: x = 10
    // with sx = 2 and dx = 5 gives 25 points, or 33.3 pixels. A curve's control points count too,
    // so its bounds can be somewhat larger than the curve.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
      points.emplace_back((numbers[i] * sx + dx) * k, (numbers[i + 1] * sy + dy) * k);
    if (points.empty()) continue;
    Box b{points[0].first, points[0].second, points[0].first, points[0].second};
    for (auto [x, y] : points)
      b = Box{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
    // A figure that covers the whole picture is the background; kept, it would make every margin
    // 0.
    if (b.left <= 0 && b.top <= 0 && b.right >= pic.width && b.bottom >= pic.height) continue;
    // A path with a curve goes with the closed figures even when it has no Z.
    if (closed || curved)
      pic.closed.push_back(b);
    else
      pic.lines.push_back(points);
  }
  static const std::regex text(
      R"re(<text x="([-\d.]+)" y="([-\d.]+)" font-size="([-\d.]+)" textLength="([-\d.]+)"[^>]*>([^<]*)</text>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
       ++it) {
    // y is the baseline, so the cell reaches up from it by the ascent and down by the descent. A
    // 12 point text is 16 pixels high and gets about 14.8 above and 3.8 below.
    double x = std::stod((*it)[1]) * k, y = std::stod((*it)[2]) * k;
    double size = std::stod((*it)[3]) * k, length = std::stod((*it)[4]) * k;
    // The cell of a DejaVu Sans line: its ascent and descent.
    pic.text_cells.push_back(Box{x, y - size * 0.928, x + length, y + size * 0.236});
    pic.texts.push_back((*it)[5]);
  }
  return pic;
}

// The margins left, top, right and bottom between the picture's edges and what it draws.
std::vector<double> margins(const Picture& pic) {
  // Starts inside out, so that the first box added replaces all four sides.
  Box all{1e9, 1e9, -1e9, -1e9};
  auto add = [&](const Box& b) {
    all = Box{std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
              std::max(all.bottom, b.bottom)};
  };
  for (const Box& b : pic.closed) add(b);
  for (const Box& b : pic.text_cells) add(b);
  for (const auto& line : pic.lines)
    for (auto [x, y] : line) add(Box{x, y, x, y});
  return {all.left, all.top, pic.width - all.right, pic.height - all.bottom};
}

// Measures to the outline, not to the area, so a line that ends deep inside a box does not count
// as meeting it. For a box from 0,0 to 100,50 the point 10,20 is 10 away from the left side, and
// the point 103,54 outside is 5 away, from 3 across and 4 down.
double border_distance(const Box& b, double x, double y) {
  bool in = x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
  if (in) return std::min({x - b.left, b.right - x, y - b.top, b.bottom - y});
  double dx = std::max({b.left - x, 0.0, x - b.right});
  double dy = std::max({b.top - y, 0.0, y - b.bottom});
  return std::sqrt(dx * dx + dy * dy);
}

// Only a is grown, by grow on each side; boxes that just touch count as meeting.
bool meets(const Box& a, const Box& b, double grow) {
  return a.left - grow <= b.right && b.left <= a.right + grow && a.top - grow <= b.bottom &&
         b.top <= a.bottom + grow;
}

double length(const std::vector<std::pair<double, double>>& line) {
  double total = 0;
  for (size_t i = 1; i < line.size(); ++i)
    total += std::hypot(line[i].first - line[i - 1].first, line[i].second - line[i - 1].second);
  return total;
}

// The ends of relationship lines that reach no box edge, neither themselves nor through an
// end symbol (a small figure at the end that touches a box); each as "x,y".
std::vector<std::string> loose_ends(const Picture& pic) {
  std::vector<Box> boxes, symbols;
  // A box is at least 20 pixels both ways, so a figure of 30 by 10 counts as a symbol.
  for (const Box& b : pic.closed)
    (b.width() >= 20 && b.height() >= 20 ? boxes : symbols).push_back(b);
  // Open strokes shorter than 20 pixels are parts of end symbols, such as short bars, and are kept
  // by their bounds.
  for (const auto& line : pic.lines)
    if (length(line) < 20) {
      Box b{line[0].first, line[0].second, line[0].first, line[0].second};
      for (auto [x, y] : line)
        b = Box{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x),
                std::max(b.bottom, y)};
      symbols.push_back(b);
    }
  std::vector<std::string> loose;
  for (const auto& line : pic.lines) {
    // The same limit as above, so a line is either a symbol or a relationship line and never both.
    if (length(line) < 20) continue;
    for (auto [x, y] : {line.front(), line.back()}) {
      bool on_edge = false;
      for (const Box& b : boxes) on_edge = on_edge || border_distance(b, x, y) <= 1.5;
      for (const Box& s : symbols) {
        // The symbol must lie within 1 pixel of the line's end and itself within 1.5 pixels of a
        // box. Only one symbol may stand between: a line that reaches a box through two in a row
        // counts as loose.
        if (on_edge || !meets(s, Box{x, y, x, y}, 1.0)) continue;
        for (const Box& b : boxes) on_edge = on_edge || meets(s, b, 1.5);
      }
      if (!on_edge) loose.push_back(std::to_string(x) + "," + std::to_string(y));
    }
  }
  return loose;
}

class KelvoDraw : public kvo_test::KelvoCliTest {
 protected:
  Picture Draw(const std::vector<std::string>& args, std::string* out) {
    // Each call writes over the same file, so the picture is read back before the next one is
    // drawn.
    std::string svg = home_.file("picture.svg");
    std::vector<std::string> all{"draw"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--svg", svg});
    EXPECT_EQ(kelvo(all, out), 0) << *out;
    return read_picture(kvo_test::read_file(svg));
  }
};

TEST_F(KelvoDraw, PicturesShowTheirTextsLinesMeetTheirBoxesAndMarginsAreEqual) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::string> shown, not_shown;
  } cases[] = {
      {"verb phrases at the logical level",
       {"demo", "--show", "verb-phrases,cardinality"},
       {"places", "contains", "is ordered on", "prefers"},
       {}},
      {"verb phrases hidden", {"demo", "--hide", "verb-phrases"}, {"customer"}, {"places"}},
      {"constraint names at the physical level",
       {"demo", "--level", "6", "--show", "names"},
       {"is_ordered_on", "places"},
       {"is ordered on"}},
      {"information engineering symbols",
       {"demo", "--notation", "ie", "--show", "verb-phrases"},
       {"contains"},
       {}},
      {"the generated model, placed", {"gen:6", "--show", "cardinality"}, {"T00006"}, {}},
  };
  for (const Case& c : cases) {
    std::string out;
    Picture pic = Draw(c.args, &out);
    // The search compares whole texts, so "contains" must stand alone as one text of the picture
    // and not within a longer one.
    for (const std::string& t : c.shown)
      EXPECT_NE(std::find(pic.texts.begin(), pic.texts.end(), t), pic.texts.end())
          << c.label << ": " << t;
    for (const std::string& t : c.not_shown)
      EXPECT_EQ(std::find(pic.texts.begin(), pic.texts.end(), t), pic.texts.end())
          << c.label << ": " << t;
    // Comparing with an empty list, rather than testing for empty, prints the positions of the
    // loose ends when it fails.
    EXPECT_EQ(loose_ends(pic), std::vector<std::string>{}) << c.label;
    std::vector<double> m = margins(pic);
    auto [low, high] = std::minmax_element(m.begin(), m.end());
    // Together with the next check this holds all four margins between 15 and 18 pixels: the
    // smallest is 15 to 17 and the largest at most 1 more.
    EXPECT_LE(*high - *low, 1.0) << c.label << ": " << m[0] << " " << m[1] << " " << m[2] << " "
                                 << m[3];
    EXPECT_NEAR(*low, 16.0, 1.0) << c.label;
  }
}

TEST_F(KelvoDraw, DisplayWordsAreCheckedAndTheScaleSizesThePicture) {
  std::string out;
  EXPECT_EQ(kelvo({"draw", "demo", "--svg", home_.file("x.svg"), "--show", "phrases"}, &out), 2);
  EXPECT_NE(out.find("verb-phrases, names, cardinality, rules, role-names, datatypes, "
                     "null-options, keys, alternate-keys"),
            std::string::npos)
      << out;
  // The comma at the end leaves an empty word after it, which is refused like an unknown one.
  EXPECT_EQ(kelvo({"draw", "demo", "--svg", home_.file("x.svg"), "--hide", "names,"}, &out), 2);
  EXPECT_EQ(kelvo({"draw", "demo", "--png", home_.file("x.png"), "--scale", "0"}, &out), 2);

  std::smatch size;
  ASSERT_EQ(kelvo({"draw", "demo", "--png", home_.file("full.png")}, &out), 0) << out;
  ASSERT_TRUE(std::regex_search(out, size, std::regex(R"re(\((\d+) x (\d+)\))re"))) << out;
  // Turned into numbers at once, because size points into out and the next run replaces that text.
  int width = std::stoi(size[1]), height = std::stoi(size[2]);
  ASSERT_EQ(kelvo({"draw", "demo", "--png", home_.file("half.png"), "--scale", "0.5"}, &out), 0)
      << out;
  ASSERT_TRUE(std::regex_search(out, size, std::regex(R"re(\((\d+) x (\d+)\))re"))) << out;
  // One pixel is allowed for rounding: half of 1001 is 500.5, which no whole width can match.
  EXPECT_NEAR(std::stoi(size[1]), width / 2.0, 1.0);
  EXPECT_NEAR(std::stoi(size[2]), height / 2.0, 1.0);
  EXPECT_NE(out.find("scale 0.5"), std::string::npos) << out;

  // A picture wider than a device takes is drawn at the largest scale that fits, and the
  // command says so with the limits; a scale asked for that does not fit is refused.
  ASSERT_EQ(kelvo({"draw", "gen:450", "--svg", home_.file("wide.svg")}, &out), 0) << out;
  ASSERT_TRUE(std::regex_search(out, size, std::regex(R"re(\((\d+) x (\d+)\))re"))) << out;
  EXPECT_EQ(std::stoi(size[1]), 32767) << out;
  EXPECT_NE(out.find("at most 32767 pixels a side"), std::string::npos) << out;
  // This matches any scale that begins with 0.9, such as 0.93, so the full picture would be at
  // most about 36,400 pixels wide.
  EXPECT_NE(out.find("drawn at scale 0.9"), std::string::npos) << out;
  // The scale is a valid word, unlike the 0 above, and fails only against the size of this
  // picture, hence 1 and not 2.
  EXPECT_EQ(kelvo({"draw", "gen:450", "--svg", home_.file("wide.svg"), "--scale", "1"}, &out), 1)
      << out;
  EXPECT_NE(out.find("fits"), std::string::npos) << out;
}

}  // namespace
