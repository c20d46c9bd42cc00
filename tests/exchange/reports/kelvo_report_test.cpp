// kelvo report as a user runs it: relationships with their column pairs as CSV in each row
// mode, Chinook reversed from SQLite as an HTML page that parses and holds the CSV's cells,
// the generation options kept in the model file through a previous-version save, and a
// damaged stored report refused with exit 1.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/reports/report_output.h"
#include "foundation/memory.h"
#include "host/cli_test_support.h"

namespace {

using kvo_test::run_program;

// Binary mode returns the bytes unchanged, which the CR LF comparisons and the offsets into model
// files need. A file that cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rows of the page's table: the head row first, each cell's text.
std::vector<std::vector<std::string>> html_rows(const std::string& page, bool* parsed) {
  // Walks the tree with an explicit stack and collects each tr element wherever it sits, so rows
  // inside thead or tbody are found without naming those elements.
  std::vector<std::vector<std::string>> rows;
  // The flags keep the parser's messages off the test output and forbid network access.
  htmlDocPtr doc = htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                                  HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  *parsed = doc != nullptr;
  if (!doc) return rows;
  std::vector<xmlNodePtr> stack{xmlDocGetRootElement(doc)};
  while (!stack.empty()) {
    xmlNodePtr node = stack.back();
    stack.pop_back();
    // Children are pushed last to first so that the first is popped first, which yields the rows
    // in document order.
    for (xmlNodePtr c = node ? node->last : nullptr; c; c = c->prev) stack.push_back(c);
    if (!node || node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, BAD_CAST "tr")) continue;
    std::vector<std::string> cells;
    // Each element child of the row counts as a cell, th and td alike; text nodes between the
    // cells are skipped.
    for (xmlNodePtr cell = node->children; cell; cell = cell->next) {
      if (cell->type != XML_ELEMENT_NODE) continue;
      std::string text;
      // Only the cell's direct text and br elements are read, a br becoming LF. Text nested in
      // other markup is left out, so a cell whose "<b>" was written as real markup would not
      // compare equal.
      for (xmlNodePtr part = cell->children; part; part = part->next) {
        if (part->type == XML_TEXT_NODE) text += reinterpret_cast<const char*>(part->content);
        if (part->type == XML_ELEMENT_NODE && !xmlStrcmp(part->name, BAD_CAST "br")) text += "\n";
      }
      cells.push_back(text);
    }
    rows.push_back(cells);
  }
  xmlFreeDoc(doc);
  return rows;
}

// The cells of CSV text (quoted cells as the writer quotes them), CR LF lines.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  // Starts with one open row, and each CR LF outside quotes closes the current row and opens
  // another. Text ending in CR LF therefore leaves one empty row at the end, which is dropped
  // before returning; "a,b\r\n" gives the single row a, b. An unterminated last line would be
  // dropped as well, so the input must end in CR LF.
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // A doubled quote inside a quoted cell stands for one quote: "q""s'" reads as q"s'. This
      // must be tested before the closing quote, or the cell would end at the first of the two.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Commas and line ends inside quotes are part of the cell.
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(cell);
      cell.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(cell);
      cell.clear();
      rows.emplace_back();
      ++i;
    } else {
      cell += c;
    }
  }
  rows.pop_back();
  return rows;
}

// The temporary directory belongs to the fixture object, which is made anew for each test, so the
// same file name in two tests does not clash.
class KelvoReport : public kvo_test::KelvoCliTest {
 protected:
  std::string file(const std::string& name) { return dir_.path() + "/" + name; }
  kvo_test::TempDir dir_{"kelvo-report"};
};

// Each relationship here has one column pair, so the default and row mode 1 give the same lines.
// Mode 0 splits each relationship into an owner line with the last two cells blank and a detail
// line with the first four blank.
TEST_F(KelvoReport, RelationshipsListTheirColumnPairsInEachRowMode) {
  struct Case {
    const char* label;
    std::vector<std::string> extra;
    std::vector<std::string> expected_lines;
  } cases[] = {
      {"shared rows",
       {},
       {"Parent,Child,Constraint,Type,Parent Column,Child Column",
        "T00002,T00003,R_2,non-identifying,T00002_ID,T00002_ID",
        "T00001,T00002,R_1,non-identifying,T00001_ID,T00001_ID"}},
      {"detail rows repeat their owner",
       {"--row-mode", "1"},
       {"Parent,Child,Constraint,Type,Parent Column,Child Column",
        "T00002,T00003,R_2,non-identifying,T00002_ID,T00002_ID",
        "T00001,T00002,R_1,non-identifying,T00001_ID,T00001_ID"}},
      {"detail rows alone",
       {"--row-mode", "0"},
       {"Parent,Child,Constraint,Type,Parent Column,Child Column",
        "T00002,T00003,R_2,non-identifying,,", ",,,,T00002_ID,T00002_ID",
        "T00001,T00002,R_1,non-identifying,,", ",,,,T00001_ID,T00001_ID"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"report",        "gen:3",    "--kind",
                                     "relationships", "--format", "csv"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    std::string out;
    ASSERT_EQ(kelvo(args, &out), 0) << c.label << out;
    std::string expected;
    // The whole output is compared, so the last line must end in CR LF too and nothing may follow
    // it.
    for (const std::string& line : c.expected_lines) expected += line + "\r\n";
    EXPECT_EQ(out, expected) << c.label;
  }
}

TEST_F(KelvoReport, LevelsFormatsAndRowLayoutsOfTheOtherKinds) {
  struct Case {
    std::vector<std::string> args;
    std::string expected_start;
  } cases[] = {
      {{"--kind", "columns", "--level", "logical", "--format", "tab"},
       "Entity\tAttribute\tDatatype\tNull\tKey\tDefinition\tKey Group\r\n"},
      {{"--kind", "indexes", "--no-share-rows"},
       "Table,Index,Unique,Member\r\nT00002,XPKT00002,YES,\r\n,,,T00002_ID\r\n"},
      {{"--kind", "tables", "--format", "lines", "--sort"},
       "\r\nTable: T00001\r\nColumns: 9\r\nPrimary Key: T00001_ID\r\n"},
      {{"--kind", "tables", "--format", "text"}, "Table  "},
      {{"--kind", "options", "--format", "csv"}, "Slot,Option,Value\r\n0,SGO_PK_IN_CREATE,"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"report", "gen:2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out;
    ASSERT_EQ(kelvo(args, &out), 0) << out;
    // Only the start of the output is compared, which leaves the remaining rows free to vary. The
    // second argument, the kind, labels a failure.
    EXPECT_EQ(out.substr(0, c.expected_start.size()), c.expected_start) << c.args[1] << out;
  }
}

// Status 2 means the arguments themselves were refused, status 1 that an acceptable command failed
// on a file. The datafile format appears here without --out and is refused; with --out it is
// accepted, as the data file test shows.
TEST_F(KelvoReport, BadArgumentsExitTwoAndAMissingModelOne) {
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"report", "gen:2"}, 2},
      {{"report", "gen:2", "--kind", "views"}, 2},
      {{"report", "gen:2", "--kind", "tables", "--format", "pdf"}, 2},
      {{"report", "gen:2", "--kind", "tables", "--format", "datafile"}, 2},
      {{"report", "gen:2", "--kind", "tables", "--row-mode", "3"}, 2},
      {{"report", file("missing.kv1"), "--kind", "tables"}, 1},
      {{"report", "gen:2", "--kind", "tables", "--out", file("no/such/dir/r.csv")}, 1},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(kelvo(c.args, &out), c.status) << c.args.back() << out;
  }
}

// Both writers get the same table and column list, and each result is parsed back to cells.
// Comparing cells instead of bytes checks the escaping of each format: the value "<b>&" must
// survive as text, and the quote, comma and line break must survive the CSV quoting.
TEST_F(KelvoReport, HtmlCellsAreTheCsvCellsAndMarkupShowsAsText) {
  UdsTable* t = uds_create();
  for (const char* name : {"Name", "Definition"})
    uds_add_col(t, UDS_STRING, kvostr_dup(name), 10, nullptr, ' ');
  const char* values[][2] = {{"a", "<b>&"}, {"q\"s'", "line one\r\nline two"}, {"c,d", ""}};
  for (auto& v : values) {
    UdsRow row = uds_add_new_row(t);
    row[0] = reinterpret_cast<UdsValue>(kvostr_dup(v[0]));
    row[1] = reinterpret_cast<UdsValue>(kvostr_dup(v[1]));
  }
  int* cols = uds_all_cols(t);
  std::string page = ReportHtmlText(t, cols, "Mine & yours", "<model>");
  std::string csv = ReportDelimitedText(t, cols, 0);
  mem_free(cols);
  uds_delete(t);
  EXPECT_EQ(page.find("<b>&"), std::string::npos);
  EXPECT_NE(page.find("<title>Mine &amp; yours - &lt;model&gt;</title>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  bool parsed = false;
  auto rows = html_rows(page, &parsed);
  ASSERT_TRUE(parsed);
  auto expected = csv_rows(csv);
  // The page's line breaks come back from html_rows as LF, while the CSV cell still holds CR LF,
  // so the CSV side is folded before comparing: "line one\r\nline two" becomes "line one\nline
  // two". Each replacement shortens the cell, so the loop ends.
  for (auto& row : expected)
    for (auto& cell : row)
      for (size_t at; (at = cell.find("\r\n")) != std::string::npos;) cell.replace(at, 2, "\n");
  EXPECT_EQ(rows, expected);
}

TEST_F(KelvoReport, ChinookColumnsAsHtmlListTracksNineColumnsWithDatatypes) {
  std::string db = file("chinook.db");
  // Needs the sqlite3 command-line program. The steps depend on each other: the script fills the
  // database, the data source name points to it, reverse writes the model from that source, and
  // the reports read the model.
  ASSERT_EQ(run_program({"sqlite3", db,
                         ".read " + std::string(KELVO_FIXTURES) + "/chinook/chinook_sqlite.sql"}),
            0);
  kvo_test::shared_odbc().add_sqlite_dsn("chinook_report", db);
  std::string model = file("chinook.kv1"), out;
  ASSERT_EQ(kelvo({"reverse", "chinook_report", "--target", "171", "--out", model}, &out), 0)
      << out;
  std::string page = file("c.html");
  ASSERT_EQ(kelvo({"report", model, "--kind", "columns", "--format", "html", "--out", page}, &out),
            0)
      << out;
  bool parsed = false;
  auto rows = html_rows(read_file(page), &parsed);
  ASSERT_TRUE(parsed);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0][0], "Table");
  EXPECT_EQ(rows[0][2], "Datatype");
  std::vector<std::string> track;
  for (auto& row : rows)
    if (row.size() > 3 && row[0] == "Track") {
      track.push_back(row[1]);
      EXPECT_FALSE(row[2].empty()) << row[1];
      // Datatype and null option are joined so that one comparison covers both, as in
      // "NVARCHAR(220) NULL".
      std::string shape = row[2] + " " + row[3];
      if (row[1] == "Composer") {
        EXPECT_EQ(shape, "NVARCHAR(220) NULL");
      } else if (row[1] == "Name") {
        EXPECT_EQ(shape, "NVARCHAR(200) NOT NULL");
      }
    }
  EXPECT_EQ(track.size(), 9u);
  ASSERT_EQ(kelvo({"report", model, "--kind", "columns", "--format", "csv"}, &out), 0);
  auto csv = csv_rows(out);
  // Both counts include the head row.
  EXPECT_EQ(csv.size(), rows.size()) << "a row of the page per line of the text";
}

TEST_F(KelvoReport, GenerationOptionsStayInTheModelFileThroughAPreviousVersionSave) {
  std::string model = file("m.kv1"), previous = file("p.kv1"), out;
  ASSERT_EQ(kelvo({"ddl", "gen:2", "--target", "171", "--option", "SGO_PK_IN_CREATE=1",
                   "--save-options", model},
                  &out),
            0)
      << out;
  // The order matters: the previous-version file is converted from the model, so the model is
  // checked first and a failure shows which of the two saves lost the options.
  for (const std::string& path : {model, previous}) {
    if (path == previous) {
      ASSERT_EQ(kelvo({"convert", model, previous, "--previous"}, &out), 0) << out;
    }
    ASSERT_EQ(kelvo({"report", path, "--kind", "options"}, &out), 0) << out;
    // The CR LF on both sides makes this match a whole line, so a value such as 10 would not pass
    // for 1.
    EXPECT_NE(out.find("\r\n0,SGO_PK_IN_CREATE,1\r\n"), std::string::npos) << path << out;
    // No --option is given here, so a primary key inside the CREATE statement can only come from
    // the options stored in the file.
    ASSERT_EQ(kelvo({"ddl", path, "--target", "171"}, &out), 0) << out;
    EXPECT_NE(out.find("       PRIMARY KEY (T00001_ID)\r\n)"), std::string::npos) << path << out;
  }
  // The counterpart without stored options: the same model and target must not give that text, or
  // the check above would prove nothing.
  ASSERT_EQ(kelvo({"ddl", "gen:2", "--target", "171"}, &out), 0);
  EXPECT_EQ(out.find("       PRIMARY KEY (T00001_ID)\r\n)"), std::string::npos)
      << "a model without a schema report keeps the defaults";
}

TEST_F(KelvoReport, AStoredReportCountingMoreOptionsThanTheFileHoldsIsDamaged) {
  std::string model = file("m.kv1"), damaged = file("d.kv1"), out;
  ASSERT_EQ(kelvo({"ddl", "gen:1", "--target", "171", "--save-options", model}, &out), 0) << out;
  std::string bytes = read_file(model);
  size_t name = bytes.find("Default Schema Report");
  ASSERT_NE(name, std::string::npos);
  // This comes to 30 bytes before the first byte of the name. The assertion on 59 that follows
  // makes a changed file layout fail here, before an unrelated byte is overwritten.
  size_t count = name - 2 - 32 + 4;
  ASSERT_EQ(static_cast<unsigned char>(bytes[count]), 59);
  // Read low byte first, these four bytes are 2147483647, far more options than the file holds.
  // Four bytes replace four, so everything after them keeps its offset.
  bytes.replace(count, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // program opens the file.
  std::ofstream(damaged, std::ios::binary) << bytes;
  EXPECT_EQ(kelvo({"report", damaged, "--kind", "options"}, &out), 1) << out;
  EXPECT_NE(out.find("damaged"), std::string::npos) << out;
  EXPECT_NE(out.find("d.kv1"), std::string::npos) << out;
}

TEST_F(KelvoReport, AFileCutInsideItsReportListsIsRefused) {
  std::string model = file("m.kv1"), cut = file("cut.kv1"), out;
  ASSERT_EQ(kelvo({"ddl", "gen:1", "--target", "171", "--save-options", model}, &out), 0) << out;
  std::string bytes = read_file(model);
  size_t name = bytes.find("Default Schema Report");
  ASSERT_NE(name, std::string::npos);
  // The first cut falls inside the name, after "Defau". The second keeps 21 + 2 + 360 = 383 bytes
  // from the start of the name, whose length is 21, and so ends well beyond it.
  for (size_t keep : {name + 5, name + 21 + 2 + 12 * 30}) {
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, keep);
    EXPECT_EQ(kelvo({"report", cut, "--kind", "options"}, &out), 1) << keep << out;
    EXPECT_NE(out.find("cut.kv1"), std::string::npos) << out;
  }
}

TEST_F(KelvoReport, DataFileStartsWithItsHeader) {
  std::string path = file("r.dat"), out;
  ASSERT_EQ(
      kelvo({"report", "gen:2", "--kind", "tables", "--format", "datafile", "--out", path}, &out),
      0)
      << out;
  std::string bytes = read_file(path);
  // Checked first so that a file that is too short is reported as such.
  ASSERT_GE(bytes.size(), 13u);
  // The length 13 must be given because the header contains zero bytes; without it the expected
  // string would end after "TQSD".
  EXPECT_EQ(bytes.substr(0, 13), std::string("TQSD\x00\x02\x04\x00\x02\x00\x00\x00\x00", 13));
}

}  // namespace
