// kelvo print as a reader of its PDF files sees them (pdfinfo and pdftotext): the page
// count and size, the entity names on their pages, the header and footer on every page,
// page lists printing the same pages as the whole print, and bad arguments leaving the
// output file as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

// Runs the kelvo program for each case, takes its exit status and printed text, and then examines
// the PDF it wrote with separate tools. The fixture's info() and pages() turn a PDF into page
// sizes and page texts, while printed() reads the grid that kelvo itself reports, so one can be
// held against the other. Files live under the fixture's home_ folder. A size or count is asserted
// before the page texts and sizes are indexed by a fixed number, because a tool that fails leaves
// those lists empty.
class KelvoPrintTest : public kvo_test::KelvoCliTest {
 protected:
  struct Info {
    int pages = 0;
    std::vector<std::pair<double, double>> sizes;  // points, per page
  };
  // pdfinfo gives a size line for each page only when a page range is asked for, and it cuts a
  // range that is too long down to the real last page. Without a match the result keeps 0 pages
  // and no sizes.
  Info info(const std::string& pdf) {
    std::string out;
    EXPECT_EQ(kvo_test::run_program({"pdfinfo", "-f", "1", "-l", "100000", pdf}, &out), 0) << out;
    Info i;
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))"))) i.pages = std::stoi(m[1]);
    // The page number is part of the pattern: "Page    1 size: 595.28 x 841.89 pts" yields the
    // pair 595.28, 841.89.
    static const std::regex size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), size); it != std::sregex_iterator();
         ++it)
      i.sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return i;
  }
  // The text of each page.
  std::vector<std::string> pages(const std::string& pdf) {
    std::string out;
    EXPECT_EQ(kvo_test::run_program({"pdftotext", "-layout", pdf, "-"}, &out), 0);
    std::vector<std::string> texts;
    size_t start = 0, feed;
    // pdftotext ends each page with a form feed, so "A\fB\f" gives two texts and nothing after the
    // last feed is kept. A page without text still adds an empty string, which keeps index k on
    // page k + 1.
    while ((feed = out.find('\f', start)) != std::string::npos) {
      texts.push_back(out.substr(start, feed - start));
      start = feed + 1;
    }
    return texts;
  }
  std::string file(const char* name) { return home_.file(name); }
};

// The page grid of "printed FILE: N pages of C x R".
bool printed(const std::string& out, int* pages, int* across, int* down) {
  // "printed g.pdf: 6 pages of 2 x 3" sets 6, 2 and 3. Without a match the three results are left
  // untouched, so callers must check the return value first.
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(printed .*: (\d+) pages of (\d+) x (\d+))")))
    return false;
  *pages = std::stoi(m[1]);
  *across = std::stoi(m[2]);
  *down = std::stoi(m[3]);
  return true;
}

TEST_F(KelvoPrintTest, TheDemonstrationModelPrintsOnOneA4PageWithItsFooter) {
  std::string pdf = file("d.pdf"), out;
  ASSERT_EQ(kelvo({"print", "demo", "--paper", "a4", "--out", pdf}, &out), 0) << out;
  Info i = info(pdf);
  EXPECT_EQ(i.pages, 1);
  ASSERT_EQ(i.sizes.size(), 1u);
  // A4 is 210 x 297 mm, which is 595.28 x 841.89 points; the tolerance of 1 absorbs the rounding.
  EXPECT_NEAR(i.sizes[0].first, 595, 1);
  EXPECT_NEAR(i.sizes[0].second, 842, 1);
  std::vector<std::string> texts = pages(pdf);
  ASSERT_EQ(texts.size(), 1u);
  for (const char* name : {"customer", "order", "order line", "product", "Printed by Kelvo"})
    EXPECT_NE(texts[0].find(name), std::string::npos) << name;
}

TEST_F(KelvoPrintTest, AGeneratedModelPrintsItsWholeGridAndPageListsPrintTheSamePages) {
  std::string whole = file("g.pdf"), part = file("g23.pdf"), out;
  // Shared by the three prints below: the page texts can only be equal if paper, margins and
  // header are the same in each.
  const std::vector<std::string> setup = {"--paper",     "letter",   "--margins",
                                          "36,36,36,36", "--header", "Sales model"};
  std::vector<std::string> args = {"print", "gen:200", "--out", whole};
  args.insert(args.end(), setup.begin(), setup.end());
  ASSERT_EQ(kelvo(args, &out), 0) << out;
  int n = 0, across = 0, down = 0;
  ASSERT_TRUE(printed(out, &n, &across, &down)) << out;
  // The page list 2-3 further down needs a third page to exist.
  EXPECT_GT(n, 2);
  EXPECT_EQ(n, across * down);
  Info i = info(whole);
  EXPECT_EQ(i.pages, n);
  ASSERT_EQ(static_cast<int>(i.sizes.size()), n);
  for (const auto& size : i.sizes) {
    // Letter paper is 8.5 x 11 inches, at 72 points to the inch 612 x 792.
    EXPECT_NEAR(size.first, 612, 1);
    EXPECT_NEAR(size.second, 792, 1);
  }
  std::vector<std::string> texts = pages(whole);
  ASSERT_EQ(static_cast<int>(texts.size()), n);
  for (const std::string& t : texts) EXPECT_NE(t.find("Sales model"), std::string::npos);
  // Every generated table is on some page.
  std::string all;
  // A table may fall on any page of the grid, so the names are sought in all the texts joined.
  for (const std::string& t : texts) all += t;
  for (int k = 1; k <= 200; ++k) {
    char name[16];
    // The number is padded to five digits: 7 gives "T00007_ID", which with its ending null takes
    // 10 of the 16 characters.
    std::snprintf(name, sizeof name, "T%05d_ID", k);
    EXPECT_NE(all.find(name), std::string::npos) << name;
  }

  args = {"print", "gen:200", "--out", part, "--pages", "2-3"};
  args.insert(args.end(), setup.begin(), setup.end());
  ASSERT_EQ(kelvo(args, &out), 0) << out;
  std::vector<std::string> two = pages(part);
  ASSERT_EQ(two.size(), 2u);
  // Page lists count from 1 and the vector from 0, so page 2 is texts[1] and page 3 is texts[2].
  EXPECT_EQ(two[0], texts[1]);
  EXPECT_EQ(two[1], texts[2]);

  // The same model that filled several pages above must shrink to a single one with --fit.
  std::string fit = file("fit.pdf");
  args = {"print", "gen:200", "--out", fit, "--fit"};
  args.insert(args.end(), setup.begin(), setup.end());
  ASSERT_EQ(kelvo(args, &out), 0) << out;
  EXPECT_EQ(info(fit).pages, 1);
  EXPECT_NE(out.find("1 pages of 1 x 1"), std::string::npos) << out;
}

TEST_F(KelvoPrintTest, PaperAndOrientationGiveThePageSize) {
  struct Case {
    std::vector<std::string> args;
    // In points, as the page lies after turning: landscape swaps the two sides of the paper.
    double width, height;
  };
  const Case cases[] = {
      {{"--paper", "a4", "--landscape"}, 842, 595},
      {{"--paper", "letter", "--landscape"}, 792, 612},
      {{"--paper", "letter"}, 612, 792},
  };
  for (const Case& c : cases) {
    std::string pdf = file("p.pdf"), out;
    std::vector<std::string> args = {"print", "demo", "--out", pdf};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Each case writes to the same p.pdf, so a failed print must stop the test here, or the sizes
    // of the case before would be measured.
    ASSERT_EQ(kelvo(args, &out), 0) << out;
    Info i = info(pdf);
    ASSERT_FALSE(i.sizes.empty());
    EXPECT_NEAR(i.sizes[0].first, c.width, 1) << c.args[1];
    EXPECT_NEAR(i.sizes[0].second, c.height, 1) << c.args[1];
  }
}

TEST_F(KelvoPrintTest, BadArgumentsExitTwoAndLeaveTheFileAsItWas) {
  std::string pdf = file("kept.pdf");
  { std::ofstream(pdf) << "earlier contents"; }
  // Each row breaks one thing, such as a page past the end, a reversed range, a list that starts
  // well and ends in a letter, three margins instead of four, or two sizing options together. The
  // last row names no output at all.
  const std::vector<std::vector<std::string>> cases = {
      {"print", "demo", "--out", pdf, "--pages", "2"},  // the demo prints one page
      {"print", "demo", "--out", pdf, "--pages", "0"},
      {"print", "demo", "--out", pdf, "--pages", "3-2"},
      {"print", "demo", "--out", pdf, "--pages", "1,x"},
      {"print", "demo", "--out", pdf, "--paper", "b5"},
      {"print", "demo", "--out", pdf, "--margins", "1,2,3"},
      {"print", "demo", "--out", pdf, "--margins", "1,2,3,-4"},
      {"print", "demo", "--out", pdf, "--page-size", "0,100"},
      {"print", "demo", "--out", pdf, "--fit", "--page-size", "100,100"},
      {"print", "demo", "--out", pdf, "--colour"},
      {"print", "gen:0", "--out", pdf},
      {"print", "demo"},
  };
  for (const auto& args : cases) {
    std::string out;
    EXPECT_EQ(kelvo(args, &out), 2) << args[args.size() - 1] << ": " << out;
    // Looked at after every case, so a changed file is reported from the first row that touched
    // it.
    EXPECT_EQ(kvo_test::read_file(pdf), "earlier contents") << args[args.size() - 1];
  }
}

TEST_F(KelvoPrintTest, AnUnwritableOutputExitsOneWithNoFile) {
  std::string pdf = file("no-such-folder/x.pdf"), out;
  // The arguments are well formed and only the folder is absent, hence status 1 and not the 2 of a
  // bad argument.
  EXPECT_EQ(kelvo({"print", "demo", "--out", pdf}, &out), 1) << out;
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_NE(out.find("could not be started"), std::string::npos) << out;
}

TEST_F(KelvoPrintTest, TheDdlPrintsAsTextPagesHoldingEveryLineOfTheScript) {
  std::string pdf = file("ddl.pdf"), out, script;
  // The script printed to standard output is the reference; model and target must match those of
  // the print below.
  ASSERT_EQ(kelvo({"ddl", "gen:120", "--target", "171"}, &script), 0);
  ASSERT_EQ(kelvo({"print", "gen:120", "--ddl", "--target", "171", "--out", pdf}, &out), 0) << out;
  Info i = info(pdf);
  // More than one page is needed for the comparison to cover a page break.
  EXPECT_GT(i.pages, 1);
  // The lines without their blanks, in order, as the script has them and as the pages show.
  auto squeezed = [](const std::string& text) {
    // Spacing is dropped because pdftotext lays out blanks anew. "  C1 INT\r\n\n" becomes the
    // single line "C1INT", as empty lines are not kept, and a form feed ends a line just as a
    // newline does.
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
      if (c == '\n' || c == '\f') {
        if (!line.empty()) lines.push_back(line);
        line.clear();
      } else if (c != ' ' && c != '\t' && c != '\r') {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  };
  std::string shown;
  // pages() has removed the form feeds, so a newline is put back; otherwise the last line of one
  // page would run into the first of the next.
  for (const std::string& t : pages(pdf)) shown += t + "\n";
  EXPECT_EQ(squeezed(shown), squeezed(script));
  // Here --ddl comes without a --target, which counts as a bad argument.
  EXPECT_EQ(kelvo({"print", "gen:3", "--ddl", "--out", pdf}, &out), 2);
}

}  // namespace
