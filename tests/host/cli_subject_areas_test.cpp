// kelvo subject-areas and kelvo draw --area: areas with their members and displays kept in
// the model file (current and previous version's form), and the display drawn.
#include <algorithm>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

// Adds a line filter to the shared fixture, so a test can compare the entity lines and pass over
// the area and display lines printed with them.
class KelvoSubjectAreas : public kvo_test::KelvoCliTest {
 protected:
  // The lines starting with prefix, in order.
  static std::vector<std::string> lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // When no newline is left, the count is npos and the rest of the text is taken, so an
      // unfinished last line is still tested.
      std::string line = text.substr(start, end == std::string::npos ? end : end - start);
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
      // Needed before the step below: npos + 1 wraps to 0, and the loop would start over without
      // end.
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return out;
  }
};

TEST_F(KelvoSubjectAreas, AreasAndDisplaysAreKeptInTheModelFileInBothForms) {
  std::string out;
  std::string s = file("s.kv1"), t = file("t.kv1");
  ASSERT_EQ(kelvo({"subject-areas", "demo", "--add", "Sales=customer,order", "--display",
                   "Sales/Overview", "--current", "Sales/Overview", "--save", s},
                  &out),
            0)
      << out;
  // Copies of the lines from the making run, kept as the reference for both files while out is
  // used again.
  std::vector<std::string> made = lines(out, "entity ");
  ASSERT_EQ(made.size(), 2u) << out;
  ASSERT_EQ(kelvo({"convert", s, t, "--previous"}, &out), 0) << out;
  for (const std::string& model : {s, t}) {
    ASSERT_EQ(kelvo({"subject-areas", model}, &out), 0) << out;
    // The five are the demo's four tables and the associative customer_product. The newline
    // straight after the count also shows that this area is not marked current.
    EXPECT_NE(out.find("area Main Subject Area entities 5 displays 1\n"), std::string::npos)
        << model << "\n"
        << out;
    EXPECT_NE(out.find("area Sales entities 2 displays 1 current\n"), std::string::npos) << out;
    EXPECT_NE(out.find("display Sales/Overview level "), std::string::npos) << out;
    std::vector<std::string> shown = lines(out, "entity ");
    ASSERT_EQ(shown.size(), 2u) << out;
    // Each box where it was when the display was made.
    for (const std::string& line : shown)
      EXPECT_NE(std::find(made.begin(), made.end(), line), made.end()) << line;
  }
}

TEST_F(KelvoSubjectAreas, TheDrawingOfADisplayHoldsItsMembersOnly) {
  std::string out;
  std::string s = file("s.kv1");
  ASSERT_EQ(kelvo({"subject-areas", "demo", "--add", "Sales=customer,order", "--display",
                   "Sales/Overview", "--save", s},
                  &out),
            0)
      << out;
  // Every box is drawn over its shadow, each filled with the shadow's pattern.
  auto patterns = [&](std::vector<std::string> args) {
    std::string svg = file("a.svg");
    // The caller's options end up in the middle: {"--area", "Sales"} becomes draw s --area Sales
    // --svg a.svg.
    args.insert(args.begin(), {"draw", s});
    args.insert(args.end(), {"--svg", svg});
    EXPECT_EQ(kelvo(args, &out), 0) << out;
    return count(kvo_test::read_file(svg), "fill=\"url(#p");
  };
  int whole = patterns({});
  // Without this the checks below could pass with the area ignored, since a whole model of two
  // boxes would also give 2.
  EXPECT_GT(whole, 2);
  EXPECT_EQ(patterns({"--area", "Sales"}), 2);
  EXPECT_EQ(patterns({"--area", "Sales", "--display", "Overview"}), 2);
  EXPECT_EQ(patterns({"--area", "Main Subject Area"}), whole);
}

TEST_F(KelvoSubjectAreas, UnknownAreasDisplaysAndEntitiesAreBadArguments) {
  std::string out;
  // These runs work on a fresh demo, so Sales exists only where the same command adds it. The
  // fourth case does add it, and --current Sales is still refused.
  const std::vector<std::vector<std::string>> cases = {
      {"subject-areas", "demo", "--add", "Sales=nobody"},
      {"subject-areas", "demo", "--display", "Nowhere/Overview"},
      {"subject-areas", "demo", "--current", "Nowhere"},
      {"subject-areas", "demo", "--add", "Sales=customer", "--current", "Sales"},
      {"subject-areas", "demo", "--remove", "Main Subject Area"},
      {"subject-areas", "demo", "--display", "Sales"},
      {"draw", "demo", "--area", "Nowhere", "--svg", file("x.svg")},
  };
  for (const auto& args : cases) EXPECT_EQ(kelvo(args, &out), 2) << args[2] << " " << out;
  // A file that cannot be opened exits 1, kept apart from the 2 of a bad argument.
  EXPECT_EQ(kelvo({"subject-areas", file("missing.kv1")}, &out), 1) << out;
}

}  // namespace
