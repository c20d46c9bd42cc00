// Report lists: sorted by name without regard to case, found by exact name, emptied slots,
// reports made from text replacing their namesakes, the default reports seeded once, the
// lists of old model-file forms, the report writer started with an argument vector, and a
// runtime table handed to a report whatever its handle's bits.
#include "exchange/reports/report_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "exchange/reports/report_output.h"
#include "exchange/reports/report_record.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/automation_print.h"
#include "kelvo/table_runtime.h"
#include "kelvo/win_gdi_print.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"

namespace {

// Collects the names in index order. Emptied slots are left out, so the result can be shorter than
// kvoGetNReports, whereas a report without a name appears as an empty string.
std::vector<std::string> names(UdsTable* list) {
  std::vector<std::string> out;
  for (int i = 0; i < kvoGetNReports(list); ++i)
    if (ReportRecord* r = kvoGetReportByIndex(list, i)) out.push_back(r->name ? r->name : "");
  return out;
}

// Owns a report list for the length of a test. Reports made by add belong to the list and go with
// it, so the returned pointer is only borrowed and must not be passed to ReportDelete.
struct List {
  UdsTable* list = ReportListNew();
  ~List() { kvoReportListDelete(list); }
  ReportRecord* add(const char* name) {
    ReportRecord* r = ReportNew(nullptr);
    // The name is duplicated because the record frees its own string; a literal stored here would
    // be freed as heap memory.
    r->name = name ? kvostr_dup(name) : nullptr;
    ReportListAddReport(list, r, nullptr);
    return r;
  }
};

// Two lookups with different rules: ReportListFindReportName wants the exact spelling and gives -1
// for "alpha", while ReportsGetReportRow uses the list's caseless order and finds "Alpha" in row
// 0.
TEST(ReportList, SortedWithoutCaseFoundByExactName) {
  List l;
  l.add("beta");
  l.add(nullptr);
  l.add("Alpha");
  EXPECT_EQ(names(l.list), (std::vector<std::string>{"Alpha", "beta", ""}))
      << "a report without a name sorts after the named ones";
  EXPECT_EQ(ReportListFindReportName(l.list, "alpha"), -1);
  EXPECT_EQ(ReportListFindReportName(l.list, "beta"), 1);
  // The probe only lends its name to the comparison. It lives on the stack and borrows a literal,
  // so it must never be added to a list or deleted as a report.
  ReportRecord probe{};
  probe.name = const_cast<char*>("alpha");
  EXPECT_EQ(ReportsGetReportRow(l.list, &probe), uds_row_by_index(l.list, 0));
  EXPECT_EQ(ReportListHasName(l.list, "beta"), 1);
}

// Deleting empties the row but keeps the slot, so the count stays 3 and index 0 yields null.
// Callers that walk a list by index have to expect such nulls.
TEST(ReportList, AnEmptiedSlotStaysUntilTheNextAddition) {
  List l;
  ReportRecord* a = l.add("a");
  l.add("b");
  l.add("c");
  ReportListDeleteReport(l.list, a);
  EXPECT_EQ(kvoGetNReports(l.list), 3);
  EXPECT_EQ(kvoGetReportByIndex(l.list, 0), nullptr);
  // "c" sits in slot 2, yet the result is 1, because the hole at slot 0 is not counted. While a
  // list has holes, this result is therefore no slot index.
  EXPECT_EQ(ReportListFindReportName(l.list, "c"), 1) << "only non-empty rows count";
  // The addition sorts the list again, and the order becomes b, c, d, hole. That is why index 3 is
  // null below.
  l.add("d");
  EXPECT_EQ(names(l.list), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(kvoGetReportByIndex(l.list, 3), nullptr) << "the hole went to the end";
}

// The first call is given a null list and creates it; the later ones add to it. The third replaces
// the first "Beta" completely, so its single option does not survive beside the two new ones.
TEST(ReportList, AReportFromTextReplacesItsNamesake) {
  UdsTable* list = nullptr;
  kvoBuildReportFromText(&list, "Beta", "1 0 0 2 1 1", "5 1 100 0", "");
  kvoBuildReportFromText(&list, "alpha", "0 0 1 2 1 1", "", "");
  // In "2 1 3 0 0 0" the third number is the format, 3. The options are separated by semicolons,
  // which makes two, and the text "100" makes one group.
  ReportRecord* again =
      kvoBuildReportFromText(&list, "Beta", "2 1 3 0 0 0", "6 1 100 0; 7 1 101 0", "100");
  EXPECT_EQ(names(list), (std::vector<std::string>{"alpha", "Beta"}));
  EXPECT_EQ(again->option_count, 2);
  EXPECT_EQ(again->group_count, 1);
  EXPECT_EQ(again->format, 3);
  ReportRecord* copy = ReportCopy(again);
  EXPECT_EQ(copy->options[1].id, 7u);
  ReportDelete(copy);
  kvoReportListDelete(list);
}

// Adding a default that is already there still returns 1, so the result tells whether the template
// exists, not whether a report was added. The names after two passes show that none was doubled.
TEST(ReportList, DefaultReportsAreSeededOnce) {
  List l;
  for (int pass = 0; pass < 2; ++pass)
    for (int id : {16680, 16720, 16730, 16740, 16750})
      EXPECT_EQ(ReportListAddDefault(l.list, id), 1);
  EXPECT_EQ(names(l.list),
            (std::vector<std::string>{"Columns", "Domains", "Indexes", "Relationships", "Tables"}));
  EXPECT_EQ(ReportListAddDefault(l.list, 16681), 0) << "no such template";
  ReportRecord* relationships = kvoGetReportByIndex(l.list, 3);
  EXPECT_EQ(relationships->format, REPORT_FORMAT_DATAFILE);
  EXPECT_EQ(relationships->row_mode, 2);
  EXPECT_EQ(ReportHasColumnOptions(relationships), 1);
  char name[8];
  // The buffer has 8 bytes, so 7 letters and the terminator fit. The call still returns 1, so a
  // caller cannot learn from the result that the name was cut.
  EXPECT_EQ(ReportTemplateName(name, sizeof name, 16730), 1);
  EXPECT_STREQ(name, "Relatio") << "cut to the buffer";
}

// The list form of a file version: the record size and whether definitions are there.
TEST(ReportList, EachFormReadsItsOwnRecordSizeAndDefinitions) {
  // Version 218 has records of 28 bytes, which end before the diagram id, so the id reads as 0.
  // From 219 the record has 32 bytes with the id at offset 28, and from 236 a definition string
  // follows the name.
  struct Case {
    int32_t version;
    size_t record;
    bool definition;
    uint32_t diagram_id;
  } cases[] = {
      {218, 28, false, 0}, {219, 32, false, 77}, {235, 32, false, 77}, {236, 32, true, 77}};
  for (const Case& c : cases) {
    KvoMemStream* ms = kvoMemStreamNew();
    UdsStream s{};
    udsio_init_mem(&s, ms, c.version);
    udsio_write_int32(&s, 1);
    unsigned char head[32] = {};
    // Little-endian fields of the fixed record: the option count at offset 4, the format at 16 and
    // the diagram id at 28.
    kvo_put_le32(head + 4, 1);
    kvo_put_le16(head + 16, 1);
    kvo_put_le32(head + 28, 77);
    // Only the first c.record bytes are written. For 28 the id 77 is cut off, and the name starts
    // four bytes earlier than in the longer form.
    udsio_write(&s, head, c.record);
    udsio_write_string(&s, "R");
    if (c.definition) udsio_write_string(&s, "def");
    // One option takes twelve bytes: 9 at the start, 1 at offset 4 and the group, 100, at offset
    // 6, low byte first.
    unsigned char option[12] = {9, 0, 0, 0, 1, 0, 100, 0, 0, 0, 0, 0};
    udsio_write(&s, option, 12);
    kvoMemStreamRewind(ms);
    UdsTable* list = nullptr;
    ASSERT_EQ(ReportListReadChecked(&s, c.version, &list), 0) << c.version;
    ReportRecord* r = ReportListGetReport(list, 0);
    EXPECT_EQ(r->diagram_id, c.diagram_id) << c.version;
    EXPECT_EQ(r->format, 1) << c.version;
    EXPECT_EQ(r->option_count, 1) << c.version;
    EXPECT_EQ(uint32_t{r->options[0].group}, 100u) << c.version;
    EXPECT_EQ(r->definition != nullptr, c.definition) << c.version;
    // Nothing left over proves that the reader used the right record size. A size off by four
    // would shift the strings and the option after it.
    EXPECT_EQ(udsio_remaining(&s), 0) << c.version;
    kvoReportListDelete(list);
    kvoMemStreamFree(ms);
  }
}

// The script stands for the associated program and writes one line per argument it receives. A
// path split at its spaces would therefore show up as several lines.
TEST(ReportWriter, StartsTheAssociatedProgramWithTheFileAsOneArgument) {
  char folder[] = "/tmp/kelvo_launch_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string dir = folder, script = dir + "/writer.sh", record = dir + "/args.txt";
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " << record
                        << "; done\n";
  chmod(script.c_str(), 0755);
  // The environment is shared by the whole process, so the old value is kept and put back at the
  // end, or the variable removed if there was none. It is copied because setenv may invalidate the
  // pointer from getenv.
  const char* home = std::getenv("KELVO_HOME");
  std::string saved = home ? home : "";
  setenv("KELVO_HOME", dir.c_str(), 1);
  // The caret marks where the path goes: "^.jxd" in the entry becomes the full path of the data
  // file, which already has that extension.
  std::string entry = script + " ^.jxd";
  WriteProfileString("Extensions", "JXD", entry.c_str());
  std::string data = dir + "/my report; rm -rf x.jxd";
  EXPECT_EQ(ReportWriterLaunch(nullptr, data.c_str()), 1);
  std::string args;
  // The launch does not wait for the program, so the record file is polled, at most 500 times 10
  // ms or about five seconds, until something is in it.
  for (int i = 0; i < 500 && args.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::stringstream s;
    s << in.rdbuf();
    args = s.str();
  }
  EXPECT_EQ(args, data + "\n") << "the path reaches the program whole, read by no shell";
  // Without an association: one message per run, then silence.
  WriteProfileString("Extensions", "JXD", nullptr);
  kvoAutoClearRecord();
  EXPECT_EQ(ReportWriterLaunch(nullptr, data.c_str()), 0);
  EXPECT_EQ(ReportWriterLaunch(nullptr, data.c_str()), 0);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
  if (home)
    setenv("KELVO_HOME", saved.c_str(), 1);
  else
    unsetenv("KELVO_HOME");
  std::string cleanup = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

// Only a null handle or a table without rows is refused.
TEST(ReportFromRuntime, OnlyANullHandleOrAnEmptyTableIsRefused) {
  // The return value tells whether the table was taken for a report, not whether it was printed:
  // with no printer the call shows a message and still returns 1. The runtime tables remain the
  // caller's to delete.
  KvoRtTable* t = kvoRtCreate("People");
  int name = kvoRtAddColumn(t, "Name", KVO_RT_TEXT);
  int age = kvoRtAddColumn(t, "Age", KVO_RT_NUMBER);
  int row = kvoRtAddRow(t);
  // Cell values pass through an intptr_t: a text column takes a pointer to its string, a number
  // column the number itself.
  kvoRtSetValue(t, row, name, reinterpret_cast<intptr_t>("Ann\rLee"));
  kvoRtSetValue(t, row, age, 41);
  kvoAutoClearRecord();
  EXPECT_EQ(kvoReportFromRtm(0, 1, 2, 0, ".txt", "Save", nullptr), 0);
  // Printing without a printer: handed over, the message shown.
  kvoAutoClearPrinters();
  EXPECT_EQ(kvoReportFromRtm(reinterpret_cast<intptr_t>(t), 1, 2, 0, ".txt", "Save", nullptr), 1);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
  KvoRtTable* empty = kvoRtCreate("None");
  EXPECT_EQ(kvoReportFromRtm(reinterpret_cast<intptr_t>(empty), 1, 2, 0, ".txt", "Save", nullptr),
            0);
  kvoRtDelete(empty);
  kvoRtDelete(t);
}

}  // namespace

namespace {

// Reads in binary mode so that line ends reach the comparison as written. A file that cannot be
// opened gives an empty string.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The code chooses the format: 4 commas, 3 tabs, 1 a line per value, 6 the data file. The carriage
// return inside "Ann\rLee" becomes a space, or it would break the row.
TEST(ReportFromRuntime, EachCodeWritesItsFormatToTheChosenFile) {
  char folder[] = "/tmp/kelvo_rtm_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  KvoRtTable* t = kvoRtCreate("People");
  int name = kvoRtAddColumn(t, "Name", KVO_RT_TEXT);
  int age = kvoRtAddColumn(t, "Age", KVO_RT_NUMBER);
  int row = kvoRtAddRow(t);
  kvoRtSetValue(t, row, name, reinterpret_cast<intptr_t>("Ann\rLee"));
  kvoRtSetValue(t, row, age, 41);
  struct Case {
    int code;
    int result;
    std::string expected;
  } cases[] = {
      {4, 1, "Name,Age\r\nAnn Lee,41\r\n"},
      {3, 1, "Name\tAge\r\nAnn Lee\t41\r\n"},
      {1, 1, "\r\nName: Ann Lee\r\nAge: 41\r\n"},
      {6, 0, "TQSD"},  // the data file written, the result 0 all the same
  };
  for (const Case& c : cases) {
    std::string path = std::string(folder) + "/out" + std::to_string(c.code) + ".jxd";
    // The handler answers the save dialog in the user's place. It captures the path by value
    // because it stays installed after this pass's variables are gone.
    ui::on_file_dialog([path](KvoFileDialogView& v) {
      std::snprintf(v.file, sizeof v.file, "%s", path.c_str());
      return IDOK;
    });
    EXPECT_EQ(
        kvoReportFromRtm(reinterpret_cast<intptr_t>(t), 0, c.code, 0, ".txt", "Save", nullptr),
        c.result)
        << c.code;
    // Only as many bytes as expected are compared, so for code 6 the check covers the four-letter
    // mark and not the binary rest.
    EXPECT_EQ(read_all(path).substr(0, c.expected.size()), c.expected) << c.code;
  }
  ui::on_file_dialog([](KvoFileDialogView&) { return IDCANCEL; });
  EXPECT_EQ(kvoReportFromRtm(reinterpret_cast<intptr_t>(t), 0, 4, 0, ".txt", "Save", nullptr), 0)
      << "cancelled";
  // The handler is global, so it is taken out again; otherwise later tests would have their file
  // dialogs cancelled.
  kvoAutoOnFileDialog(nullptr, nullptr);
  kvoRtDelete(t);
  EXPECT_EQ(std::system(("rm -rf '" + std::string(folder) + "'").c_str()), 0);
}

}  // namespace

namespace {

// A printed report reaches the printer as pages; without a printer nothing is written.
TEST(ReportFromRuntime, PrintingWritesTheRowsAsPagesOnThePrinter) {
  char folder[] = "/tmp/kelvo-report-print-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  kvoSetPrintFolder(folder);
  const std::string pdf = std::string(folder) + "/Kelvo.pdf";
  struct Case {
    const char* label;
    bool printer;
    int code;  // 2 column text with stops, 4 comma-separated
    bool file;
    int messages;
  } cases[] = {
      {"column text", true, 2, true, 0},
      {"comma-separated", true, 4, true, 0},
      {"no printer", false, 2, false, 1},
  };
  for (const Case& c : cases) {
    kvoAutoClearRecord();
    if (!c.printer) kvoAutoClearPrinters();
    // The file from the case before is removed, so that its presence afterwards says what this
    // case printed.
    std::remove(pdf.c_str());
    KvoRtTable* t = kvoRtCreate("People");
    int name = kvoRtAddColumn(t, "Name", KVO_RT_TEXT);
    for (const char* who : {"Ann", "Lee", "Kim"})
      kvoRtSetValue(t, kvoRtAddRow(t), name, reinterpret_cast<intptr_t>(who));
    EXPECT_EQ(
        kvoReportFromRtm(reinterpret_cast<intptr_t>(t), 1, c.code, 0, ".txt", "Save", nullptr), 1)
        << c.label;
    EXPECT_EQ(access(pdf.c_str(), F_OK) == 0, c.file) << c.label;
    EXPECT_EQ(kvoAutoMessageBoxCount(), c.messages) << c.label;
    kvoRtDelete(t);
  }
  // The print folder is a global setting and is reset for later tests. The file then has to go
  // before the folder, as rmdir removes only an empty one.
  kvoSetPrintFolder(nullptr);
  std::remove(pdf.c_str());
  rmdir(folder);
}

}  // namespace
