// Report records and their text forms: the defaults of a new record, option entries added
// and removed in order, counts that never run past the entries held, and caller buffers
// written only as far as their size.
#include "exchange/reports/report_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "kelvo/reports.h"

namespace {

// Exercises a report record through its text forms: options go in by ReportSetOption or by
// property text, and come back out as strings that are compared with literals. Report owns one
// record and releases it when the test scope ends, so the tests need no cleanup of their own. The
// helpers body and options turn a record into std::string, which keeps the comparisons short. The
// hex tests at the end need no record and work on plain byte buffers.
struct Report {
  ReportRecord* r = ReportNew(nullptr);
  ~Report() { ReportDelete(r); }
};

std::string body(const ReportRecord* r) {
  char buffer[128];
  GetReportBodyString(r, buffer, sizeof buffer);
  return buffer;
}
std::string options(const ReportRecord* r) {
  char buffer[512];
  GetReportOptionString(r, buffer, sizeof buffer);
  return buffer;
}

TEST(ReportRecord, NewRecordHasTheDefaultFormatRowModeAndFlags) {
  Report report;
  EXPECT_EQ(body(report.r), "0 0 2 2 1 1");
  EXPECT_EQ(options(report.r), "");
  EXPECT_EQ(GetReportOptionString(report.r, nullptr, 0), 0);
  // A null record reads as format 3, which differs from the 2 that a new record shows as the third
  // number of its body.
  EXPECT_EQ(ReportGetFormat(nullptr), 3);
}

TEST(ReportRecord, OptionsAreAddedOnceAndRemovedInOrder) {
  Report report;
  for (uint32_t id : {15121u, 15122u, 15123u}) ReportSetOption(report.r, id, 1, 101, 0);
  ReportSetOption(report.r, 15122, 1, 7, 3);  // present: unchanged
  EXPECT_EQ(options(report.r), "15121 1 101 0; 15122 1 101 0; 15123 1 101 0");
  ReportSetOption(report.r, 15122, 0, 0, 0);
  ReportSetOption(report.r, 99, 0, 0, 0);  // absent: nothing
  EXPECT_EQ(options(report.r), "15121 1 101 0; 15123 1 101 0");
  ReportSetOption(report.r, 5, 1, kReportNoGroup, 0);
  // The groups are rebuilt after the option changes and before the type string is read. Options
  // 15121 and 15123 share group 101, yet it is listed once.
  ReportRebuildGroups(report.r);
  char types[64];
  GetReportTypeString(report.r, types, sizeof types);
  EXPECT_STREQ(types, "101") << "a setting (group -1) makes no column and no group";
}

TEST(ReportRecord, BodyCountsAreCutToTheEntriesTheTextsGive) {
  struct Case {
    const char* label;
    const char* body;
    const char* options;
    int32_t expected;
  } cases[] = {
      {"body counts more than the text gives", "5 0 0 2 1 1", "1 1 100 0; 2 1 100 0", 2},
      {"body counts fewer", "1 0 0 2 1 1", "1 1 100 0; 2 1 100 0", 1},
      {"negative count", "-4 0 0 2 1 1", "1 1 100 0", 0},
      {"huge count", "2147483647 0 0 2 1 1", "1 1 100 0", 1},
  };
  for (const Case& c : cases) {
    Report report;
    // The body text goes in first, while the record holds no entries, so the count must already be
    // within bounds here. The count it asked for still matters later: "1" gives 1 although two
    // entries arrive, "5" gives 2 and "-4" gives 0.
    kvoReportSetProperty(nullptr, report.r, "Report", c.body);
    EXPECT_LE(report.r->option_count, report.r->options_held) << c.label;
    kvoReportSetProperty(nullptr, report.r, "Report Options", c.options);
    EXPECT_EQ(report.r->option_count, c.expected) << c.label;
    // Every text form reads only entries that are there (the sanitizers see any overrun).
    std::string text = options(report.r);
    EXPECT_EQ(text.empty(), c.expected == 0) << c.label;
    ReportRecord* copy = ReportCopy(report.r);
    EXPECT_EQ(copy->option_count, c.expected) << c.label;
    ReportDelete(copy);
  }
}

TEST(ReportRecord, FormatBeyondSixteenBitsKeepsItsLowBitsAndTheName) {
  Report report;
  ReportSetName(report.r, kvostr_dup("Mine"));
  // 65537 is 0x10001, so its low sixteen bits leave 1. The name was set beforehand to show that
  // parsing the body does not drop it.
  kvoReportSetProperty(nullptr, report.r, "Report", "0 0 65537 2 1 1");
  EXPECT_EQ(report.r->format, 1);
  EXPECT_STREQ(ReportGetName(report.r), "Mine");
  EXPECT_EQ(kvoReportSetProperty(nullptr, report.r, "Unknown", "x"), 0);
}

TEST(ReportRecord, TextFormsWriteAtMostTheBufferAndReturnTheFullLength) {
  Report report;
  for (uint32_t id : {15121u, 15122u}) ReportSetOption(report.r, id, 1, 101, 0);
  const std::string full = "15121 1 101 0; 15122 1 101 0";
  // The full text has 13 + 2 + 13 = 28 characters. Size 6 holds five and the terminator, size 28
  // loses the last "0", and 29 is the first size that holds the whole text.
  struct Case {
    size_t size;
    const char* expected;
  } cases[] = {{1, ""},
               {6, "15121"},
               {full.size(), "15121 1 101 0; 15122 1 101 "},
               {full.size() + 1, full.c_str()}};
  for (const Case& c : cases) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetReportOptionString(report.r, buffer, c.size), static_cast<int>(full.size()));
    EXPECT_STREQ(buffer, c.expected) << c.size;
    // The largest size is 29, so this index stays inside the 64-byte buffer, where the '#' fill is
    // still expected.
    EXPECT_EQ(buffer[c.size], '#') << "nothing past the buffer, size " << c.size;
  }
}

TEST(HexText, DecodesOnlyTheTextsOwnCharacters) {
  struct Case {
    const char* text;
    int count;
    std::vector<unsigned char> expected;
  } cases[] = {
      {"00AB5F", 3, {0x00, 0xAB, 0x5F}},
      {"0a", 1, {0xFF}},  // a lower-case letter counts as -1
      {"A0", 1, {0xA0}},
      {"AB", 3, {0xAB, 0x11, 0x11}},  // the text ends: the rest stays as it was
      {"A", 2, {0x11, 0x11}},
  };
  for (const Case& c : cases) {
    // The filler 0x11 shows which bytes were left alone. In "0a" the sum 0 * 16 - 1 is stored as
    // 0xFF; a lone "A" is no complete pair, so not even the first byte changes.
    std::vector<unsigned char> out(c.expected.size(), 0x11);
    HexToBytes(out.data(), c.count, c.text);
    EXPECT_EQ(out, c.expected) << c.text;
  }
  char text[8];
  const unsigned char bytes[] = {0x00, 0xAB, 0x5F};
  BytesToHex(bytes, 3, text);
  EXPECT_STREQ(text, "00AB5F");
  BytesToHex(bytes, 0, text);
  EXPECT_STREQ(text, "");
}

}  // namespace
