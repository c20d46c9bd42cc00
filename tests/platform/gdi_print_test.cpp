// Printing: the print dialog through automation, DEVMODE and DEVNAMES in their Windows
// layouts, printer contexts and print jobs written as PDF files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kelvo/automation_print.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"

namespace {

// A folder of its own for a test, removed with everything in it when the test ends.
struct TempDir {
  // mkdtemp overwrites the X characters in place, so the template has to be a writable array. It
  // returns null on failure, and path then falls back to the shared /tmp.
  TempDir() {
    char tmpl[] = "/tmp/kvo_print_XXXXXX";
    const char* made = mkdtemp(tmpl);
    path = made ? made : "/tmp";
  }
  // The fallback path is the system's own folder, so it is left alone; without this test
  // remove_all would try to empty /tmp.
  ~TempDir() {
    if (path != "/tmp") std::filesystem::remove_all(path);
  }
  std::string path;
};

// A file that can't be opened gives an empty string, not an error, so a missing PDF shows up as a
// failed comparison in the caller.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Value initialisation leaves hDevMode, hDevNames and hDC null. PD_RETURNDEFAULT depends on that,
// since it refuses a structure that already carries handles.
PRINTDLG dialog(DWORD flags) {
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = flags;
  pd.nCopies = 1;
  return pd;
}

// The offsets follow from the field sizes: 32 bytes of device name put dmSpecVersion at 32, and
// dmFormName at 70 plus another 32 bytes puts dmLogPixels at 102. Programs read these blocks as
// raw bytes, so a shifted field would silently change its meaning.
TEST(GdiPrint, DevmodeAndDevnamesKeepTheirWindowsFieldPositions) {
  EXPECT_EQ(offsetof(DEVMODE, dmSpecVersion), 32u);
  EXPECT_EQ(offsetof(DEVMODE, dmSize), 36u);
  EXPECT_EQ(offsetof(DEVMODE, dmFields), 40u);
  EXPECT_EQ(offsetof(DEVMODE, dmOrientation), 44u);
  EXPECT_EQ(offsetof(DEVMODE, dmPaperSize), 46u);
  EXPECT_EQ(offsetof(DEVMODE, dmCopies), 54u);
  EXPECT_EQ(offsetof(DEVMODE, dmColor), 60u);
  EXPECT_EQ(offsetof(DEVMODE, dmYResolution), 64u);
  EXPECT_EQ(offsetof(DEVMODE, dmFormName), 70u);
  EXPECT_EQ(offsetof(DEVMODE, dmLogPixels), 102u);
  EXPECT_EQ(offsetof(DEVMODE, dmBitsPerPel), 104u);
  EXPECT_EQ(offsetof(DEVMODE, dmICMMethod), 124u);
  EXPECT_EQ(sizeof(DEVMODE), 148u);
}

TEST(GdiPrint, DefaultPrinterComesBackWithoutADialog) {
  PRINTDLG pd = dialog(PD_RETURNDEFAULT | PD_RETURNDC | PD_PRINTSETUP);
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(kvoAutoPrintDialogCount(), 0);
  ASSERT_NE(pd.hDevNames, nullptr);
  ASSERT_NE(pd.hDevMode, nullptr);
  // DEVNAMES: four words of offsets and flag, then driver, device and port.
  const BYTE* dn = static_cast<const BYTE*>(GlobalLock(pd.hDevNames));
  // The offsets count from the start of the block: the driver name follows the 8 header bytes,
  // "kvopdf" and its null take 7 so the device is at 15, and "Kelvo PDF" takes 10 so the port is
  // at 25. Each word is stored low byte first.
  const BYTE expected[] = {8,   0,   15,  0,   25,  0,   1,   0,   'k', 'v', 'o', 'p', 'd', 'f', 0,
                           'K', 'e', 'l', 'v', 'o', ' ', 'P', 'D', 'F', 0,   'P', 'D', 'F', ':', 0};
  // The size must match before memcmp runs, or the comparison could read past the end of the
  // block: 8 + 7 + 10 + 5 = 30 bytes.
  ASSERT_EQ(GlobalSize(pd.hDevNames), sizeof expected);
  EXPECT_EQ(std::memcmp(dn, expected, sizeof expected), 0);
  GlobalUnlock(pd.hDevNames);
  // The device mode is read as bytes at fixed offsets, so this check holds even if the DEVMODE
  // declaration itself were to change.
  const BYTE* dm = static_cast<const BYTE*>(GlobalLock(pd.hDevMode));
  EXPECT_STREQ(reinterpret_cast<const char*>(dm), "Kelvo PDF");
  EXPECT_EQ(dm[36] | (dm[37] << 8), 148);         // dmSize
  EXPECT_EQ(dm[46] | (dm[47] << 8), DMPAPER_A4);  // dmPaperSize
  EXPECT_EQ(dm[44] | (dm[45] << 8), DMORIENT_PORTRAIT);
  EXPECT_EQ(dm[64] | (dm[65] << 8), 300);  // dmYResolution
  GlobalUnlock(pd.hDevMode);
  ASSERT_NE(pd.hDC, nullptr);
  // A4 is 210 mm wide: 210 / 25.4 * 300 dots per inch gives 2480 whole pixels.
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2480);
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  char line[64];
  // The result is the text length without the terminating null: 9 + 1 + 6 + 1 + 4 = 21.
  EXPECT_EQ(kvoPrinterDeviceLine(line, sizeof line), 21);
  EXPECT_STREQ(line, "Kelvo PDF,kvopdf,PDF:");
}

TEST(GdiPrint, DialogWithoutAHandlerIsCancelled) {
  PRINTDLG pd = dialog(PD_PRINTSETUP);
  EXPECT_FALSE(PrintDlg(&pd));
  // PrintDlg returns FALSE both for a cancel and for a failure; an error code of 0 is what marks
  // the cancel.
  EXPECT_EQ(kvoPrintDlgLastError(), 0u);
  ASSERT_EQ(kvoAutoPrintDialogCount(), 1);
  int answer = 0;
  EXPECT_STREQ(kvoAutoPrintDialogAt(0, &answer)->printer, "Kelvo PDF");
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(pd.hDevMode, nullptr);
}

TEST(GdiPrint, TheUserChoosesLetterLandscapeOnAnotherPrinter) {
  // Printer names are compared without regard to case, so the second spelling counts as a
  // duplicate and is refused.
  ASSERT_TRUE(kvoAutoAddPrinter("Office PDF"));
  EXPECT_FALSE(kvoAutoAddPrinter("office pdf"));
  // The handler plays the user: what it writes into the view becomes the chosen settings, and its
  // return value is the button pressed.
  ui::on_print_dialog([](KvoPrintDialogView& v) {
    std::strcpy(v.printer, "Office PDF");
    v.paper = DMPAPER_LETTER;
    v.orientation = DMORIENT_LANDSCAPE;
    v.copies = 3;
    return IDOK;
  });
  PRINTDLG pd = dialog(PD_PRINTSETUP | PD_RETURNDC);
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(pd.nCopies, 3);
  // Letter is 8.5 x 11 inches, and landscape swaps the sides: 11 * 300 = 3300 across and 8.5 * 300
  // = 2550 down.
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 3300);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), 2550);
  const auto* dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(dm->dmCopies, 3);
  // A context made from the stored device mode gets the same page.
  HDC again = CreateDC("kvopdf", "office pdf", nullptr, dm);
  EXPECT_EQ(GetDeviceCaps(again, HORZRES), 3300);
  DeleteDC(again);
  // dm points into this block, so it stays locked until CreateDC has read it.
  GlobalUnlock(pd.hDevMode);
  // The next dialog starts from the chosen printer and its settings.
  ui::on_print_dialog([](KvoPrintDialogView& v) {
    EXPECT_STREQ(v.printer, "Office PDF");
    EXPECT_EQ(v.paper, DMPAPER_LETTER);
    return IDOK;
  });
  DeleteDC(pd.hDC);
  // pd keeps the handles from the first call, which is how the second dialog learns the earlier
  // choice. Only the context is released beforehand, because the caller owns it and PD_RETURNDC is
  // not asked for again.
  pd.Flags = PD_PRINTSETUP;
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(ui::shown_print_dialogs().size(), 2u);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST(GdiPrint, PrintDialogFailuresReportTheirCodes) {
  PRINTDLG bad = dialog(PD_RETURNDEFAULT);
  bad.lStructSize = 10;
  EXPECT_FALSE(PrintDlg(&bad));
  EXPECT_EQ(kvoPrintDlgLastError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  // The forced failure is used up by one call: the next PrintDlg fails with this code, and the one
  // after it succeeds with the same structure.
  kvoAutoFailNextPrintDialog(PDERR_PRINTERNOTFOUND);
  PRINTDLG pd = dialog(PD_RETURNDEFAULT);
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(kvoPrintDlgLastError(), static_cast<DWORD>(PDERR_PRINTERNOTFOUND));
  EXPECT_TRUE(PrintDlg(&pd));
  // Handles may not be passed with PD_RETURNDEFAULT.
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(kvoPrintDlgLastError(), static_cast<DWORD>(PDERR_RETDEFFAILURE));
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  // With no printer left, asking for the default fails, and so does opening a context by a name
  // that worked before.
  kvoAutoClearPrinters();
  PRINTDLG none = dialog(PD_RETURNDEFAULT);
  EXPECT_FALSE(PrintDlg(&none));
  EXPECT_EQ(kvoPrintDlgLastError(), static_cast<DWORD>(PDERR_NODEVICES));
  EXPECT_EQ(CreateDC("kvopdf", "Kelvo PDF", "PDF:", nullptr), nullptr);
}

TEST(GdiPrint, WinIniDeviceLineNamesTheDefaultPrinter) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  // The profile is redirected before anything is written, so the WIN.INI entry lands in the
  // temporary folder. It is reset at the end, before tmp deletes that folder.
  kvoSetSettingsFolder(dir.c_str());
  kvoAutoAddPrinter("Office PDF");
  ASSERT_TRUE(WriteProfileString("windows", "device", "Office PDF,kvopdf,PDF:"));
  char line[64];
  kvoPrinterDeviceLine(line, sizeof line);
  EXPECT_STREQ(line, "Office PDF,kvopdf,PDF:");
  // The name matches without regard to case, and the device line then shows the registered
  // spelling rather than the one passed in.
  EXPECT_TRUE(kvoAutoSetDefaultPrinter("kelvo pdf"));
  kvoPrinterDeviceLine(line, sizeof line);
  EXPECT_STREQ(line, "Kelvo PDF,kvopdf,PDF:");
  kvoSetSettingsFolder(nullptr);
}

// Reads the page count from the PDF's page tree: the first "/Count " after "/Type /Pages",
// skipping its 7 characters before atoi. Returns -1 if either is missing. The search for "/Pages"
// with its s keeps single page objects from matching.
int pages_of(const std::string& pdf) {
  size_t at = pdf.find("/Type /Pages");
  if (at == std::string::npos) return -1;
  size_t count = pdf.find("/Count ", at);
  return count == std::string::npos ? -1 : std::atoi(pdf.c_str() + count + 7);
}

TEST(GdiPrint, JobsDrawTheirPagesIntoAPdfFile) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  std::string out = dir + "/model.pdf";
  HDC dc = CreateDC("kvopdf", "Kelvo PDF", "PDF:", nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(kvoGdiBackendOf(dc), KVO_GDI_NONE);
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document yet
  // di keeps only a pointer to the text of out, so out must live and stay unchanged through both
  // jobs.
  DOCINFO di{sizeof(DOCINFO), "Kelvo", out.c_str(), nullptr, 0};
  EXPECT_GT(StartDoc(dc, &di), 0);
  EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
  EXPECT_EQ(kvoGdiBackendOf(dc), KVO_GDI_PDF);
  for (int page = 0; page < 3; ++page) {
    EXPECT_GT(StartPage(dc), 0);
    // Coordinates are device pixels; at 300 per inch the frame is 3 inches wide and 2 inches high.
    Rectangle(dc, 300, 300, 1200, 900);
    TextOut(dc, 320, 320, "Customer", 8);
    EXPECT_GT(EndPage(dc), 0);
  }
  EXPECT_FALSE(exists(out)) << "the file appears only when the document ends";
  EXPECT_GT(EndDoc(dc), 0);
  std::string pdf = read_file(out);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(pages_of(pdf), 3);
  // A second job of the same pages gives the same bytes.
  EXPECT_GT(StartDoc(dc, &di), 0);
  for (int page = 0; page < 3; ++page) {
    StartPage(dc);
    Rectangle(dc, 300, 300, 1200, 900);
    TextOut(dc, 320, 320, "Customer", 8);
    EndPage(dc);
  }
  EndDoc(dc);
  // Byte equality means that nothing that varies between runs, such as a creation time, may enter
  // the file. It also shows that a context can start a new job after EndDoc.
  EXPECT_EQ(read_file(out), pdf);
  DeleteDC(dc);
}

TEST(GdiPrint, AbortedJobsLeaveNoFile) {
  TempDir tmp;
  const std::string& dir = tmp.path;
  kvoSetPrintFolder(dir.c_str());
  HDC dc = CreateDC(nullptr, "Kelvo PDF", nullptr, nullptr);
  // The document name holds characters that would change the path. The slashes and the colon each
  // become an underscore, so "../Report: 1/2" is stored as ".._Report_ 1_2.pdf" inside the print
  // folder.
  DOCINFO di{sizeof(DOCINFO), "../Report: 1/2", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EXPECT_EQ(AbortDoc(dc), 1);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  // The abort procedure is asked at the end of every page.
  static int asked = 0;
  // The lambda must convert to a plain function pointer and so can't capture, hence the static
  // counter. It is reset here because a repeated run in the same process would keep the old value.
  asked = 0;
  // The first page gives 1 < 2 and goes on; the second gives 2 < 2, which is false, and cancels
  // the job.
  SetAbortProc(dc, [](HDC, int) -> BOOL { return ++asked < 2; });
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EXPECT_GT(EndPage(dc), 0);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(exists(dir + "/.._Report_ 1_2.pdf"));
  // Without an output file the document goes to the print folder under a safe name.
  SetAbortProc(dc, nullptr);
  // The procedure was removed first; otherwise the next EndPage would make asked 3 and cancel this
  // job too.
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(exists(dir + "/.._Report_ 1_2.pdf"));
  DOCINFO nowhere{sizeof(DOCINFO), "x", "/nonexistent-folder/x.pdf", nullptr, 0};
  // An output path that can't be written is reported when the job starts, before any page is
  // drawn.
  EXPECT_EQ(StartDoc(dc, &nowhere), SP_ERROR);
  DeleteDC(dc);
  HDC ic = CreateIC("kvopdf", "Kelvo PDF", "PDF:", nullptr);
  // An information context answers questions about the device, such as text metrics, but refuses
  // to print.
  EXPECT_EQ(StartDoc(ic, &di), SP_ERROR);
  TEXTMETRIC tm;
  EXPECT_TRUE(GetTextMetrics(ic, &tm));
  DeleteDC(ic);
}

}  // namespace
