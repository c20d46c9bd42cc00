// Report tables written out: delimited text whose values keep their cells, the report-
// writer data file byte for byte, and report lists through the stream form of the model
// file, a damaged count refused before anything is allocated.
#include "exchange/reports/report_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/reports/report_lists.h"
#include "exchange/reports/report_record.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/automation.h"
#include "schemagen/options.h"

namespace {

// A table of string columns (name, width) and rows.
UdsTable* table_of(std::vector<std::pair<const char*, int>> cols,
                   std::vector<std::vector<const char*>> rows) {
  // Names and values are duplicated because the table frees its strings when it is deleted. A null
  // value stays a null cell. The caller owns the finished table.
  UdsTable* t = uds_create();
  for (auto& [name, width] : cols)
    uds_add_col(t, UDS_STRING, kvostr_dup(name), width, nullptr, ' ');
  for (auto& values : rows) {
    UdsRow row = uds_add_new_row(t);
    for (size_t c = 0; c < values.size(); ++c)
      row[c] = reinterpret_cast<UdsValue>(values[c] ? kvostr_dup(values[c]) : nullptr);
  }
  return t;
}

// Uses up its table: the column array and the table are freed before the text is returned, so a
// table can be passed only once.
std::string delimited(UdsTable* t, uint16_t format) {
  int* cols = uds_all_cols(t);
  std::string text = ReportDelimitedText(t, cols, format);
  mem_free(cols);
  uds_delete(t);
  return text;
}

// Whether a value is quoted depends on the separator in use: a comma needs quotes in format 0 but
// not in tab text. Inner quotes are doubled, so say "hi" becomes "say ""hi""" with the outer pair.
// Format 2 writes no quotes and drops blank values with their labels.
TEST(ReportText, ValuesThatWouldBreakTheirCellAreQuotedOthersStayAsTheyAre) {
  struct Case {
    const char* label;
    uint16_t format;
    const char* value;
    std::string expected;
  } cases[] = {
      {"plain", 0, "x", "A,B\r\n1,x\r\n"},
      {"comma in CSV", 0, "a,b", "A,B\r\n1,\"a,b\"\r\n"},
      {"quote doubled", 0, "say \"hi\"", "A,B\r\n1,\"say \"\"hi\"\"\"\r\n"},
      {"line break", 0, "l1\r\nl2", "A,B\r\n1,\"l1\r\nl2\"\r\n"},
      {"comma in tab text stays", 1, "a,b", "A\tB\r\n1\ta,b\r\n"},
      {"tab in tab text", 1, "a\tb", "A\tB\r\n1\t\"a\tb\"\r\n"},
      {"markup stays byte for byte", 0, "<b>&", "A,B\r\n1,<b>&\r\n"},
      {"one value per line", 2, "a,b", "\r\nA: 1\r\nB: a,b\r\n"},
      {"blank value left out", 2, "  ", "\r\nA: 1\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(delimited(table_of({{"A", 5}, {"B", 5}}, {{"1", c.value}}), c.format), c.expected)
        << c.label;
}

TEST(ReportText, EmptyRowSlotsAreSkipped) {
  UdsTable* t = table_of({{"A", 5}}, {{"1"}, {"2"}, {"3"}});
  // Deleting by index leaves an empty slot between the rows. The writer must step over it without
  // adding a blank line.
  uds_delete_row_at(t, 1);
  EXPECT_EQ(delimited(t, 0), "A\r\n1\r\n3\r\n");
}

TEST(ReportDataFile, TwoColumnsAndOneRowGiveTheirExactBytes) {
  // Numbers are stored low byte first. A description is the width in two bytes, a 9, the name's
  // length and the name, so A gives 10, 0, 9, 1, 'A'. A value is a two-byte length and its bytes:
  // "x" gives 1, 0, 'x' and the empty string 0, 0.
  UdsTable* t = table_of({{"A", 10}, {"B", 20}}, {{"x", ""}});
  std::vector<unsigned char> expected = {
      'T', 'Q', 'S', 'D', 0x00, 0x02, 2, 0, 1, 0,   0, 0, 0,  // header
      2,   0,   0,   0,   0,    1,    0, 0,                   // column order
      10,  0,   9,   1,   'A',  20,   0, 9, 1, 'B',           // descriptions
      0,   0,   0,   0,                                       // row offsets
      1,   0,   'x', 0,   0};                                 // values
  EXPECT_EQ(ReportDataFileBytes(t), expected);
  uds_delete(t);
}

TEST(ReportDataFile, HolesAndLongNamesKeepTheirPlaces) {
  std::string long_name(300, 'n');
  UdsTable* t = table_of({{long_name.c_str(), 4}}, {{"ab"}, {"c"}, {"d"}});
  uds_delete_row_at(t, 1);
  std::vector<unsigned char> bytes = ReportDataFileBytes(t);
  uds_delete(t);
  // Guards the fixed positions read below, which would otherwise run past the end of a shorter
  // result.
  ASSERT_GT(bytes.size(), 13u + 5 + 4 + 255 + 12);
  EXPECT_EQ(bytes[8], 3) << "the row count counts the hole";
  // The header takes 13 bytes and the column order 5 for a single column, so the description
  // starts at 18. The name's length has one byte there, which is why 255 is the limit.
  size_t desc = 13 + 5;
  EXPECT_EQ(bytes[desc + 3], 255) << "a name cut to 255 bytes";
  size_t offsets = desc + 4 + 255;
  std::vector<unsigned char> table(bytes.begin() + offsets, bytes.begin() + offsets + 12);
  // Three entries of four bytes, since the deleted row still counts. "ab" takes 2 + 2 bytes, so
  // "d" starts at offset 4 of the values.
  EXPECT_EQ(table, (std::vector<unsigned char>{0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
  // The values end the file: 4 bytes for "ab" and 3 for "d". Nothing is written for the deleted
  // row.
  EXPECT_EQ(bytes.size(), offsets + 12 + 4 + 3);
}

// A memory stream at version 241 for one test. The memory must exist before udsio_init_mem ties
// the stream to it, which the member initializers ensure by running before the constructor's body.
struct Stream {
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s{};
  Stream() { udsio_init_mem(&s, ms, 241); }
  ~Stream() { kvoMemStreamFree(ms); }
};

// Two lists are written one after the other, the second of them null, and must be read in the same
// order. "Alpha" comes first although it was added second, because the list is sorted when it is
// written.
TEST(ReportListStream, ListsReadBackAsWrittenAndNoneGivesNoList) {
  UdsTable* list = ReportListNew();
  for (const char* name : {"beta", "Alpha"}) {
    ReportRecord* r = ReportNew(nullptr);
    r->name = kvostr_dup(name);
    r->definition = kvostr_dup("about it");
    ReportSetOption(r, 7, 1, 100, 2);
    ReportListAddReport(list, r, nullptr);
  }
  EXPECT_EQ(ReportListFindReportName(list, "alpha"), -1) << "exact names";
  EXPECT_EQ(ReportListFindReportName(list, "Alpha"), 0);
  Stream out;
  ASSERT_EQ(ReportListWrite(list, &out.s, false), 1);
  ASSERT_EQ(ReportListWrite(nullptr, &out.s, false), 1);
  // Writing leaves the position at the end, so without the rewind the reader would find no bytes.
  kvoMemStreamRewind(out.ms);
  UdsTable* read = nullptr;
  ASSERT_EQ(ReportListReadChecked(&out.s, 241, &read), 0);
  ASSERT_NE(read, nullptr);
  ReportRecord* first = ReportListGetReport(read, 0);
  EXPECT_STREQ(first->name, "Alpha");
  EXPECT_STREQ(first->definition, "about it");
  ASSERT_EQ(first->option_count, 1);
  EXPECT_EQ(first->options[0].extra, 2);
  // The pointer starts as a value that is not null, so that the null below must have been set by
  // the reader.
  UdsTable* none = reinterpret_cast<UdsTable*>(1);
  EXPECT_EQ(ReportListReadChecked(&out.s, 241, &none), 0);
  EXPECT_EQ(none, nullptr);
  kvoReportListDelete(read);
  kvoReportListDelete(list);
}

// Result 2 means damaged data, and the list pointer stays null. A count has to be checked against
// the bytes that remain before memory is reserved for it: 0x7FFFFFFF reports cannot fit in a
// stream of some forty bytes.
TEST(ReportListStream, CountsBeyondTheBytesLeftAreDamagedData) {
  struct Case {
    const char* label;
    int32_t reports, options, groups;
  } cases[] = {
      {"report count", 0x7FFFFFFF, 0, 0}, {"negative report count", -1, 0, 0},
      {"option count", 1, 0x7FFFFFFF, 0}, {"negative option count", 1, -3, 0},
      {"group count", 1, 0, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    Stream out;
    udsio_write_int32(&out.s, c.reports);
    unsigned char head[32] = {};
    // The option count lies at offset 4 of the record and the group count at 12. The rest stays
    // zero, so the count under test is the only thing wrong.
    kvo_put_le32(head + 4, static_cast<uint32_t>(c.options));
    kvo_put_le32(head + 12, static_cast<uint32_t>(c.groups));
    udsio_write(&out.s, head, 32);
    udsio_write_string(&out.s, "r");
    udsio_write_string(&out.s, nullptr);
    kvoMemStreamRewind(out.ms);
    UdsTable* read = nullptr;
    EXPECT_EQ(ReportListReadChecked(&out.s, 241, &read), 2) << c.label;
    EXPECT_EQ(read, nullptr) << c.label;
  }
}

TEST(ReportListStream, PreviousFormCapsTheSchemaOptionsAndDropsDefinitions) {
  UdsTable* list = ReportListNew();
  ReportRecord* r = ReportNew(nullptr);
  r->name = kvostr_dup("S");
  r->definition = kvostr_dup("gone in the previous form");
  // Each slot gets its own number as its value, so a slot that moved would be noticed. Of the 59,
  // slots 0 to 54 are kept, and the last must still hold 54.
  for (int slot = 0; slot < 59; ++slot) ReportOptionsSetSlot(r, slot, static_cast<uint16_t>(slot));
  ReportListAddReport(list, r, nullptr);
  Stream out;
  // The version is lowered before writing, because the reader is told 235 and expects no
  // definition strings in that form.
  out.s.version = 235;
  ASSERT_EQ(ReportListWrite(list, &out.s, true, kPreviousSchemaOptions), 1);
  kvoMemStreamRewind(out.ms);
  UdsTable* read = nullptr;
  ASSERT_EQ(ReportListReadChecked(&out.s, 235, &read), 0);
  ReportRecord* back = ReportListGetReport(read, 0);
  EXPECT_EQ(back->option_count, 55);
  EXPECT_EQ(back->definition, nullptr);
  EXPECT_EQ(back->options[54].on, 54);
  EXPECT_EQ(udsio_remaining(&out.s), 0);
  kvoReportListDelete(read);
  kvoReportListDelete(list);
}

// With shared rows, a second column group reuses the rows the first one made for the same owner
// and adds rows only when it needs more.
TEST(ReportCursor, SharedRowsFillSideBySide) {
  ReportRecord* r = ReportNew(nullptr);  // row mode 2, share rows
  ReportSetOption(r, 1, 1, 1, 0);
  UdsTable* t = ReportTableBegin(r);
  ASSERT_NE(t, nullptr);
  uds_add_col(t, UDS_INT, nullptr, 4, nullptr, ' ');
  std::vector<void*> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(ReportTableNextRow(t, r));
  // The cursor returns to the owner's first row. The next four calls give back rows 0 to 2 and
  // then append one, so there are 4 slots instead of 7.
  ReportTableRewind();
  std::vector<void*> second;
  for (int i = 0; i < 4; ++i) second.push_back(ReportTableNextRow(t, r));
  EXPECT_EQ(second[0], rows[0]);
  EXPECT_EQ(second[2], rows[2]);
  EXPECT_EQ(uds_get_nslots(t), 4);
  // Closes the owner's block, so that later rows start below the longest group and do not
  // overwrite it.
  ReportTableNewRecord();
  ReportTableNextRow(t, r);
  EXPECT_EQ(uds_get_nslots(t), 5) << "the next owner starts at row 4";
  uds_delete(t);
  ReportDelete(r);
  ReportRecord* empty = ReportNew(nullptr);
  EXPECT_EQ(ReportTableBegin(empty), nullptr) << "no column option, no table";
  ReportDelete(empty);
}

}  // namespace

namespace {

// The bytes follow Windows-1252: E9 is é and becomes C3 A9, while 80 is the euro sign and becomes
// E2 82 AC. Copied unchanged, they would be invalid in a page that declares utf-8.
TEST(ReportHtml, ModelTextIsConvertedFromItsCodePageToUtf8) {
  UdsTable* t = table_of({{"Name", 8}}, {{"caf\xE9 \x80"}});
  int* cols = uds_all_cols(t);
  std::string page = ReportHtmlText(t, cols, "R", "M");
  mem_free(cols);
  uds_delete(t);
  EXPECT_NE(page.find("<td>caf\xC3\xA9 \xE2\x82\xAC</td>"), std::string::npos) << page;
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
}

// On Linux /dev/full can be opened but refuses the data with "no space left". So short a text may
// stay in a buffer until the file is flushed or closed, so an error at that point has to count as
// well.
TEST(ReportFileWrite, AWriteThatFailsIsReportedAndTheTableStillGoes) {
  struct Case {
    uint16_t format;
  } cases[] = {{0}, {2}, {3}, {7}};
  for (const Case& c : cases) {
    ReportRecord* r = ReportNew(nullptr);
    ReportSetFormat(r, c.format);
    // The table is not deleted here, because ReportUdsReport takes it over even when the write
    // fails; deleting it again would free it twice.
    UdsTable* t = table_of({{"A", 4}}, {{"1"}});
    kvoAutoClearRecord();
    EXPECT_EQ(ReportUdsReport(r, t, "/dev/full", 0), 0) << c.format;
    EXPECT_EQ(kvoAutoMessageBoxCount(), 1) << c.format;
    ReportDelete(r);
  }
}

// The result starts with the format's own separator, if it has one. The report's flag then adds
// "\n\r", and the line-feed setting alone adds "\r". Format 2 has no separator, so with both at 0
// nothing is left and the result is null, not an empty string.
TEST(ReportRecord, CellSeparatorsFollowTheFormatAndFlags) {
  struct Case {
    uint16_t format;
    uint16_t flag;
    int lf;
    const char* expected;
  } cases[] = {
      {0, 1, 0, ",\n\r"}, {0, 0, 1, ",\r"},    {0, 0, 0, ","},  {1, 1, 0, "\t\n\r"},
      {1, 0, 0, "\t"},    {3, 1, 0, "\n\t\r"}, {6, 0, 0, "\r"}, {2, 1, 0, "\n\r"},
      {2, 0, 1, "\r"},    {2, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    ReportRecord* r = ReportNew(nullptr);
    ReportSetFormat(r, c.format);
    ReportSetSeparatorFlag(r, c.flag);
    SchemaGenSetLfFlag(c.lf);
    const char* got = ReportGetCellSeparators(r);
    if (c.expected)
      EXPECT_STREQ(got, c.expected) << c.format << " " << c.flag << " " << c.lf;
    else
      EXPECT_EQ(got, nullptr) << c.format;
    // The line-feed setting is global and not part of the report, so it is cleared before anything
    // else reads it.
    SchemaGenSetLfFlag(0);
    ReportDelete(r);
  }
}

}  // namespace
