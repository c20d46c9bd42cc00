// Page setup and print jobs on the stand-in PDF printer (A4 at 300 dpi by default): the
// printable size with its 12-point bands, fitting the diagram in a page, the text form of
// the print information (also when it is damaged), and the job's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/mem_stream.h"
#include "kelvo/automation.h"
#include "kelvo/automation_print.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/print.h"
#include "kelvo/win_kernel.h"
#include "model/entity_record.h"
#include "render/paint.h"
#include "render_fixture.h"
#include "state/current_window.h"

namespace {

// Checks page sizes, the text form of the print information and the life of a print job, with
// output going to files in the test's own folder. The helpers build print records byte by byte, so
// that lengths can be made to disagree with the data, and text_of turns them into the text that
// kvoSetPrintInfo reads. A job runs from BeginPrinting through PrintPage to EndPrinting, and only
// one may be open at a time. Refusals are read from the recorded message boxes.
class PrintingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    kvoSetPrintFolder(dir_.c_str());
  }
  void TearDown() override {
    // The folder is a setting outside the window, so it is reset here and does not reach the next
    // test.
    kvoSetPrintFolder(nullptr);
    RenderTest::TearDown();
  }
  std::string file(const char* name) const { return dir_ + "/" + name; }
};

// The device name a record's printer carries.
std::string printer_of(const PrintInfo& info) {
  auto* s = reinterpret_cast<PrinterSettings*>(info.settings);
  // A record without settings or without device names yields an empty string, so a missing printer
  // shows up as a failed comparison and not as a crash.
  if (!s || !s->dev_names) return "";
  const char* block = static_cast<const char*>(GlobalLock(s->dev_names));
  DEVNAMES header;
  // The block starts with a DEVNAMES header whose offsets count from the start of the block. The
  // name is copied into a string before the block is unlocked.
  std::memcpy(&header, block, sizeof header);
  std::string device = block + header.wDeviceOffset;
  GlobalUnlock(s->dev_names);
  return device;
}

// The text form of a record's bytes followed by a device-names and a device-mode block.
std::string text_of(const Bytes& record, const Bytes& names, const Bytes& mode) {
  Bytes all = record;
  for (const Bytes* block : {&names, &mode}) {
    // Each block is preceded by its length as four little-endian bytes. The record has no such
    // prefix, because its own first field holds its size.
    Bytes n = Le32(static_cast<uint32_t>(block->size()));
    all.insert(all.end(), n.begin(), n.end());
    all.insert(all.end(), block->begin(), block->end());
  }
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, all.data(), all.size());
  char* text = kvoMemStreamToText(ms);
  // The text is copied first, as the stream's string has to be released with FreeStructString.
  std::string out = text;
  FreeStructString(text);
  kvoMemStreamFree(ms);
  return out;
}

// Builds a record with its size at byte 0, the left margin at 12 and the top margin at 20. The
// last margin byte is byte 23, so size must be at least 24. The header text at 28 is written only
// from 92 bytes on, where its 64-byte field fits whole.
Bytes record_bytes(uint32_t size, int32_t left, int32_t top) {
  Bytes r(size, 0);
  Bytes s = Le32(size), l = Le32(static_cast<uint32_t>(left)), t = Le32(static_cast<uint32_t>(top));
  std::copy(s.begin(), s.end(), r.begin());
  std::copy(l.begin(), l.end(), r.begin() + 12);
  std::copy(t.begin(), t.end(), r.begin() + 20);
  if (size >= 92) std::strcpy(reinterpret_cast<char*>(r.data()) + 28, "Head");
  return r;
}

Bytes names_bytes(const char* device) {
  Bytes b(8, 0);
  auto put = [&](size_t at, const char* text) {
    // The offset is taken before the text is appended, so it points at the text's first byte. With
    // the device "Second PDF" the offsets are 8, 15 and 26. Only the low byte is written, so the
    // texts must start below 256.
    b[at] = static_cast<uint8_t>(b.size());
    b.insert(b.end(), text, text + std::strlen(text) + 1);
  };
  put(0, "kvopdf");
  put(2, device);
  put(4, "PDF:");
  return b;
}

// size and extra are what the block claims, held is how many bytes it really has. Letting them
// differ gives the damaged device modes below, such as a claim of 148 bytes in a block of 60.
Bytes mode_bytes(uint16_t size, uint16_t extra, size_t held) {
  DEVMODE mode{};
  mode.dmSize = size;
  mode.dmDriverExtra = extra;
  mode.dmSpecVersion = DM_SPECVERSION;
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  mode.dmPaperSize = DMPAPER_A4;
  Bytes b(held, 0);
  std::memcpy(b.data(), &mode, std::min(held, sizeof mode));
  return b;
}

TEST_F(PrintingTest, PrintableSizeLosesTheFooterBandMarginsAndTheBandsTheTextsNeed) {
  struct Case {
    const char* label;
    int32_t margins[4];  // left, top, right, bottom in points
    const char* header;
    const char* footer;
    LONG width, height;  // logical units of A4 at 300 dpi
  };
  const Case cases[] = {
      {"no margins, no texts: only the footer band", {0, 0, 0, 0}, "", "", 794, 1107},
      {"a header reserves 12 points", {0, 0, 0, 0}, "H", "", 794, 1091},
      {"a top margin under 12 points still reserves 12", {0, 6, 0, 0}, "H", "", 794, 1091},
      {"a larger top margin reserves itself alone", {0, 36, 0, 0}, "H", "", 794, 1059},
      {"half-inch margins with both texts", {36, 36, 36, 36}, "H", "F", 698, 1011},
  };
  for (const Case& c : cases) {
    // A logical unit is 1/96 inch, so 12 points are 16 units and A4 is about 794 by 1123. The
    // footer band leaves 1107 and a header 1091. A top margin of 36 points is 48 units and
    // replaces the header's 16: 1107 - 48 = 1059. The last row loses 48 on each side, and the
    // footer band on top of that: 1123 - 16 - 96 = 1011.
    SetPageSetupInfo(w_, c.margins, c.header, c.footer);
    POINT printable{};
    GetPageSize(w_, &printable);
    EXPECT_EQ(printable.x, c.width) << c.label;
    EXPECT_EQ(printable.y, c.height) << c.label;
  }
}

TEST_F(PrintingTest, TextsLongerThanTheirFieldAreCutAt63Bytes) {
  std::string long_text(100, 'x');
  SetPageSetupInfo(w_, nullptr, long_text.c_str(), long_text.c_str());
  // The fields hold 64 bytes with the terminator, which leaves 63 for the text. Null margins are
  // accepted by both calls.
  char header[kPrintInfoTextSize], footer[kPrintInfoTextSize];
  GetPageSetupInfo(w_, nullptr, header, footer);
  EXPECT_EQ(std::string(header), long_text.substr(0, 63));
  EXPECT_EQ(std::string(footer), long_text.substr(0, 63));
}

TEST_F(PrintingTest, FittingMakesOnePageHoldTheWholeDiagram) {
  const int32_t none[4] = {0, 0, 0, 0};
  SetPageSetupInfo(w_, none, "", "");
  ResetPageSize(w_);
  POINT printable{};
  POINT page = GetPageSize(w_, &printable);
  ASSERT_EQ(page.x, printable.x);
  // An empty diagram lies within half the printable size: half of it plus 10.
  FitDiagramInPage(w_);
  POINT half = GetPageSize(w_, nullptr);
  // With a printable size of 794 by 1107 this is 397 + 10 = 407. The height is scaled by the same
  // factor of 0.5 and then cut: 553.5 + 10 gives 563.
  EXPECT_EQ(half.x, printable.x / 2 + 10);
  EXPECT_EQ(half.y, static_cast<LONG>(
                        printable.y * (static_cast<double>(printable.x / 2) / printable.x) + 10.0));
  // A diagram four pages wide: a page four times as wide and high, plus 10.
  ResetPageSize(w_);
  EntityRecord* e = EntCreate(w_, ENT_INDEPENDENT, false, false);
  e->box = RECT{4 * printable.x - 100, 10, 4 * printable.x, 60};
  e->flags = 0;
  RECT extent{};
  FindDiagramExtent(w_, nullptr, &extent);
  // The extent may reach further right than the box itself. Both edges are moved by the same
  // difference, taken from one measurement, so the box keeps its width of 100 and the extent ends
  // exactly at four pages.
  e->box.left += 4 * printable.x - extent.right;
  e->box.right += 4 * printable.x - extent.right;
  FindDiagramExtent(w_, nullptr, &extent);
  ASSERT_EQ(extent.right, 4 * printable.x);
  FitDiagramInPage(w_);
  POINT four = GetPageSize(w_, nullptr);
  // 4 * 794 + 10 = 3186 across and 4 * 1107 + 10 = 4438 down: the height grows with the width to
  // keep the shape of the page, although the diagram is only 60 high.
  EXPECT_EQ(four.x, 4 * printable.x + 10);
  EXPECT_EQ(four.y, 4 * printable.y + 10);
  POINT counts{};
  GetPrintInfo(w_, &counts, nullptr, nullptr);
  EXPECT_EQ(counts.x, 1);
  EXPECT_EQ(counts.y, 1);
  ResetPageSize(w_);
  GetPrintInfo(w_, &counts, nullptr, nullptr);
  // Back at the printable size the same diagram needs four pages across again.
  EXPECT_EQ(counts.x, 4);
}

TEST_F(PrintingTest, TextFormReadsBackTheSameRecord) {
  PrintInfo info;
  DefaultPrintInfo(&info);
  info.margin_left = 10;
  info.margin_top = 20;
  info.margin_right = 30;
  info.margin_bottom = 40;
  std::strcpy(info.header, "Top text");
  std::strcpy(info.footer, "Bottom text");
  info.page_width = 500;
  info.page_height = 600;
  char* text = kvoGetPrintInfoString(&info);
  ASSERT_NE(text, nullptr);
  PrintInfo back;
  // back is not initialised, so the call has to fill the whole record without reading what was
  // there.
  kvoSetPrintInfo(&back, text);
  FreeStructString(text);
  EXPECT_EQ(back.size, 160u);
  EXPECT_EQ(back.margin_left, 10);
  EXPECT_EQ(back.margin_top, 20);
  EXPECT_EQ(back.margin_right, 30);
  EXPECT_EQ(back.margin_bottom, 40);
  EXPECT_STREQ(back.header, "Top text");
  EXPECT_STREQ(back.footer, "Bottom text");
  EXPECT_EQ(back.page_width, 500);
  EXPECT_EQ(back.page_height, 600);
  EXPECT_EQ(printer_of(back), "Kelvo PDF");
  // A filled record holds printer settings of its own, so each one is cleared before it goes out
  // of scope.
  ClearPrintInfo(&back);
  // No text: the default record.
  PrintInfo fresh;
  kvoSetPrintInfo(&fresh, nullptr);
  EXPECT_STREQ(fresh.header, res_string(3065));
  EXPECT_STREQ(fresh.footer, res_string(3066));
  EXPECT_EQ(fresh.margin_left, 0);
  ClearPrintInfo(&fresh);
  ClearPrintInfo(&info);
}

TEST_F(PrintingTest, DamagedTextFormsKeepWhatTheyHoldAndFallBackToTheDefaultPrinter) {
  // The good rows name this second printer, so a fallback to the default one can be told from a
  // successful read.
  ASSERT_TRUE(kvoAutoAddPrinter("Second PDF"));
  struct Case {
    const char* label;
    Bytes record, names, mode;
    int32_t left;         // the margin read back (0: the default record)
    const char* printer;  // the printer the record ends with
  };
  const Case cases[] = {
      {"whole record and device mode", record_bytes(160, 7, 9), names_bytes("Second PDF"),
       mode_bytes(148, 0, 148), 7, "Second PDF"},
      {"a record stored longer than 160 bytes: the rest is stepped over", record_bytes(200, 7, 9),
       names_bytes("Second PDF"), mode_bytes(148, 0, 148), 7, "Second PDF"},
      {"a device mode claiming more than its block", record_bytes(160, 7, 9),
       names_bytes("Second PDF"), mode_bytes(148, 1000, 148), 7, "Kelvo PDF"},
      {"a device mode shorter than its fixed part", record_bytes(160, 7, 9),
       names_bytes("Second PDF"), mode_bytes(148, 0, 60), 7, "Kelvo PDF"},
      {"an older, shorter record keeps the later defaults", record_bytes(24, 7, 9),
       names_bytes("Second PDF"), mode_bytes(148, 0, 148), 7, "Second PDF"},
  };
  for (const Case& c : cases) {
    std::string text = text_of(c.record, c.names, c.mode);
    PrintInfo back;
    kvoSetPrintInfo(&back, text.c_str());
    // A damaged device mode costs only the printer: the margin of 7 is still read. In the row with
    // 200 bytes the reader must step over all of them to find the names block.
    EXPECT_EQ(back.margin_left, c.left) << c.label;
    // The record always ends up at the current size, also when 24 or 200 bytes were stored.
    EXPECT_EQ(back.size, 160u) << c.label;
    EXPECT_EQ(printer_of(back), c.printer) << c.label;
    ClearPrintInfo(&back);
  }
  // A record claiming more bytes than the text holds: the default record.
  Bytes cut = record_bytes(160, 7, 9);
  // The size field still says 160 while only 100 bytes follow. The margin of 7 is among them, yet
  // nothing is taken over and the default record results.
  cut.resize(100);
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, cut.data(), cut.size());
  char* text = kvoMemStreamToText(ms);
  kvoMemStreamFree(ms);
  PrintInfo back;
  kvoSetPrintInfo(&back, text);
  FreeStructString(text);
  EXPECT_EQ(back.margin_left, 0);
  EXPECT_STREQ(back.header, res_string(3065));
  ClearPrintInfo(&back);
}

TEST_F(PrintingTest, OneJobAtATimeAndItsFileOnlyWhenWhole) {
  EXPECT_EQ(GetBorderFlag(), 1);
  std::string out = file("job.pdf");
  kvoSetPrinterOutputFile(w_, out.c_str());
  EXPECT_STREQ(kvoGetPrinterOutputFile(w_), out.c_str());
  PrintJob* job = BeginPrinting(w_, 1);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(DiagramPrintJobRunning(), 1);
  // The refused second start must not disturb the first job, which goes on to print its page
  // below.
  EXPECT_EQ(BeginPrinting(w_, 1), nullptr);
  EXPECT_EQ(PrintPage(job, 0, 0, "head", "foot"), 1);
  // The page is printed but the file appears only when the job ends, so a broken job leaves no
  // partial file.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(EndPrinting(job, 0), 1);
  EXPECT_EQ(DiagramPrintJobRunning(), 0);
  EXPECT_TRUE(std::filesystem::exists(out));
  // An aborted job writes nothing.
  std::string aborted = file("aborted.pdf");
  kvoSetPrinterOutputFile(w_, aborted.c_str());
  job = BeginPrinting(w_, 0);
  ASSERT_NE(job, nullptr);
  PrintPage(job, 0, 0, nullptr, nullptr);
  // Ending with a non-zero second argument aborts the job. The call still returns 1, so the
  // missing file is the only sign of it here.
  EXPECT_EQ(EndPrinting(job, 1), 1);
  EXPECT_FALSE(std::filesystem::exists(aborted));
  // A cleared name is no name.
  kvoSetPrinterOutputFile(w_, nullptr);
  EXPECT_EQ(kvoGetPrinterOutputFile(w_), nullptr);
}

TEST_F(PrintingTest, WithoutAPrinterNoJobStartsAndTheUserIsTold) {
  kvoAutoClearPrinters();
  // Drops messages recorded earlier, so the list below holds those of this start alone.
  kvoAutoClearRecord();
  kvoSetPrinterOutputFile(w_, file("none.pdf").c_str());
  EXPECT_EQ(BeginPrinting(w_, 1), nullptr);
  std::vector<std::string> shown;
  for (int i = 0; i < kvoAutoMessageBoxCount(); ++i) shown.push_back(kvoAutoMessageBoxAt(i)->text);
  // Both messages are expected, in this order.
  EXPECT_EQ(shown, (std::vector<std::string>{res_string(2981), res_string(2982)}));
  EXPECT_EQ(IsColorPrinter(w_), 0);
  EXPECT_FALSE(std::filesystem::exists(file("none.pdf")));
}

TEST_F(PrintingTest, AnUnwritableOutputFileStopsTheJobBeforeItStarts) {
  kvoAutoClearRecord();
  // The folder does not exist, so the file cannot be created, and the start itself fails with one
  // message instead of the end of the job.
  kvoSetPrinterOutputFile(w_, "/nonexistent-folder/x.pdf");
  EXPECT_EQ(BeginPrinting(w_, 1), nullptr);
  ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_STREQ(kvoAutoMessageBoxAt(0)->text, res_string(2978));
  EXPECT_EQ(DiagramPrintJobRunning(), 0);
  // The failed start leaves no job behind: the next one starts.
  kvoSetPrinterOutputFile(w_, file("next.pdf").c_str());
  PrintJob* job = BeginPrinting(w_, 1);
  ASSERT_NE(job, nullptr);
  // A job without a page still ends normally.
  EXPECT_EQ(EndPrinting(job, 0), 1);
}

TEST_F(PrintingTest, TextPrintsWriteTheirFileOnlyWhenThereIsAPrinter) {
  struct Case {
    const char* label;
    bool printer;
    const char* text;
    int result;
    bool file;
  };
  const Case cases[] = {
      {"nothing given", true, nullptr, 0, false},
      {"an empty text: nothing to print", true, "", 1, false},
      {"a text of three lines", true, "one\r\ntwo\n\rthree", 1, true},
      {"no printer", false, "one", 0, false},
  };
  for (const Case& c : cases) {
    // The printers are not added again within the loop, so the row without a printer has to come
    // last.
    if (!c.printer) kvoAutoClearPrinters();
    std::string out = file("text.pdf");
    // The rows share one file name, and the row with three lines leaves a file that the next row
    // must not find.
    std::filesystem::remove(out);
    kvoSetPrinterOutputFile(w_, out.c_str());
    // The print call is given no window, so w_, which holds the output name, is made the current
    // one first.
    kvoSetCurrentWindow(w_);
    EXPECT_EQ(PrintReportStr(nullptr, c.text, nullptr, nullptr), c.result) << c.label;
    EXPECT_EQ(std::filesystem::exists(out), c.file) << c.label;
    // Rows that fail or print nothing must not leave a job open either.
    EXPECT_EQ(DiagramPrintJobRunning(), 0) << c.label;
  }
}

}  // namespace
