// Printer and information contexts of the stand-in printers, and print jobs that draw
// their pages into a PDF file. The file is written whole at EndDoc through a temporary
// file, so an aborted or failed job leaves nothing behind.
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "kelvo/reset.h"
#include "platform/gdi/print_internal.h"

namespace kgdi {
namespace {

// Empty means that no folder was set, and print_folder then falls back on the environment.
std::string g_print_folder;
int g_next_job = 1;

void reset_print() {
  g_print_folder.clear();
  g_next_job = 1;
}
const KvoResetRegistrar kReset(&reset_print);

// Folds only the ASCII letters, so the result doesn't depend on the locale. A null name matches
// nothing, not even another null.
bool same_name(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
    char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
  }
  // The loop stops at the end of the shorter name; both must end there, or "PDF" would match
  // "PDF2".
  return *a == *b;
}

std::string print_folder() {
  if (!g_print_folder.empty()) return g_print_folder;
  const char* tmp = getenv("TMPDIR");
  // An empty TMPDIR counts as unset, since it would put the file in the root folder.
  return tmp && *tmp ? tmp : "/tmp";
}

// A document name made safe as a file name: only letters, digits, blank, "-", "_", ".".
std::string file_name_of(const char* doc) {
  std::string out;
  for (const char* p = doc && *doc ? doc : "Kelvo"; *p; ++p) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == ' ' || c == '-' || c == '_' || c == '.';
    // Works byte by byte, so "a/b" becomes "a_b.pdf" and a letter of two UTF-8 bytes becomes two
    // underscores.
    out += ok ? c : '_';
  }
  if (out.empty() || out == "." || out == "..") out = "Kelvo";
  return out + ".pdf";
}

// Asks about the folder and not the file, since a new entry has to be made in it. "out.pdf" checks
// ".", "/out.pdf" checks "/", and "/a/out.pdf" checks "/a".
bool folder_writable(const std::string& path) {
  std::string dir = ".";
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) dir = slash == 0 ? "/" : path.substr(0, slash);
  return access(dir.c_str(), W_OK | X_OK) == 0;
}

HDC printer_dc(LPCSTR driver, LPCSTR device, const DEVMODE* mode, DcKind kind) {
  // The device name decides; the driver name counts only when no device is given.
  if (same_name(device, "DISPLAY") || (!device && same_name(driver, "DISPLAY"))) {
    auto dc = new_screen_like(DcKind::kScreen);
    if (kind == DcKind::kInfo) dc->kind = DcKind::kInfo;
    Dc* raw = dc.get();
    HDC h = dc_add(std::move(dc));
    dc_init_objects(raw);
    return h;
  }
  std::string name;
  if (!printer_known(device, &name)) return nullptr;
  PageSetup page = page_from_devmode(mode);
  auto dc = std::make_unique<Dc>();
  dc->kind = kind;
  dc->printer = name;
  Caps& c = dc->caps;
  c.dpi_x = c.dpi_y = 300;
  bool letter = page.paper == DMPAPER_LETTER;
  // Pages at 300 dots per inch: Letter is 8.5 x 11 inches, so 2550 x 3300, and A4 is 210 x 297 mm,
  // so 2480 x 3508. Landscape swaps the two. The printable and physical sizes are equal, so there
  // are no margins.
  int w = letter ? 2550 : 2480, h = letter ? 3300 : 3508;
  if (page.orientation == DMORIENT_LANDSCAPE) std::swap(w, h);
  c.width = c.phys_width = w;
  c.height = c.phys_height = h;
  c.technology = DT_RASPRINTER;
  c.bits = page.color == DMCOLOR_MONOCHROME ? 1 : 24;
  // -1 is what Windows reports for a device with more than 8 bits per pixel.
  c.numcolors = page.color == DMCOLOR_MONOCHROME ? 2 : -1;
  c.rastercaps = RC_BITBLT | RC_BANDING | RC_SCALING | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV |
                 RC_STRETCHBLT | RC_STRETCHDIB;
  devmode_fill(&dc->devmode, name, page);
  dc->has_devmode = true;
  // Taken before the move, which empties dc; the default objects are set up once the context has
  // its handle.
  Dc* raw = dc.get();
  HDC handle = dc_add(std::move(dc));
  dc_init_objects(raw);
  return handle;
}

// Sets *out even when there is no job. A non-null result means that the context is there too, so
// callers check only the job.
PrintJob* job_of(HDC h, Dc** out) {
  Dc* dc = dc_of(h);
  if (out) *out = dc;
  return dc && dc->job ? dc->job.get() : nullptr;
}

}  // namespace

void print_job_drop(Dc* dc) {
  // The canvas was given the address of the job's byte buffer, so it has to go before the job that
  // owns the buffer.
  dc->canvas.reset();
  dc->job.reset();
}

// Takes over only the values this printer knows and keeps the PageSetup defaults for the rest. A
// null or too short structure gives the defaults alone.
PageSetup page_from_devmode(const DEVMODE* mode) {
  PageSetup p;
  if (!mode || mode->dmSize < offsetof(DEVMODE, dmFields) + sizeof(DWORD)) return p;
  // A field counts only if its flag is set and dmSize reaches past it; each call passes the offset
  // of the member that follows. Callers with a shorter, older structure are thus not read beyond
  // its end.
  auto has = [&](DWORD field, size_t end) {
    return (mode->dmFields & field) && mode->dmSize >= end;
  };
  if (has(DM_PAPERSIZE, offsetof(DEVMODE, dmPaperLength)) && mode->dmPaperSize == DMPAPER_LETTER)
    p.paper = DMPAPER_LETTER;
  if (has(DM_ORIENTATION, offsetof(DEVMODE, dmPaperSize)) &&
      mode->dmOrientation == DMORIENT_LANDSCAPE)
    p.orientation = DMORIENT_LANDSCAPE;
  if (has(DM_COLOR, offsetof(DEVMODE, dmDuplex)) && mode->dmColor == DMCOLOR_MONOCHROME)
    p.color = DMCOLOR_MONOCHROME;
  if (has(DM_COPIES, offsetof(DEVMODE, dmDefaultSource)) && mode->dmCopies > 0)
    p.copies = mode->dmCopies;
  return p;
}

void devmode_fill(DEVMODE* m, const std::string& device, const PageSetup& page) {
  std::memset(m, 0, sizeof *m);
  std::strncpy(reinterpret_cast<char*>(m->dmDeviceName), device.c_str(), CCHDEVICENAME - 1);
  m->dmSpecVersion = DM_SPECVERSION;
  m->dmDriverVersion = 0x0100;
  m->dmSize = sizeof(DEVMODE);
  m->dmDriverExtra = 0;
  m->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE |
                DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX |
                DM_YRESOLUTION | DM_TTOPTION | DM_COLLATE | DM_FORMNAME;
  bool letter = page.paper == DMPAPER_LETTER;
  m->dmOrientation = page.orientation;
  m->dmPaperSize = page.paper;
  // Paper sizes are in tenths of a millimetre: 2794 is 279.4 mm, or 11 inches. They stay those of
  // the upright sheet in landscape too; dmOrientation alone tells the turn.
  m->dmPaperLength = letter ? 2794 : 2970;
  m->dmPaperWidth = letter ? 2159 : 2100;
  m->dmScale = 100;
  m->dmCopies = page.copies;
  m->dmDefaultSource = DMBIN_AUTO;
  m->dmPrintQuality = 300;
  m->dmColor = page.color;
  m->dmDuplex = DMDUP_SIMPLEX;
  m->dmYResolution = 300;
  m->dmTTOption = DMTT_BITMAP;
  m->dmCollate = DMCOLLATE_FALSE;
  std::strncpy(reinterpret_cast<char*>(m->dmFormName), letter ? "Letter" : "A4", CCHFORMNAME - 1);
}

}  // namespace kgdi

using namespace kgdi;

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODE* mode) {
  return printer_dc(driver, device, mode, DcKind::kPrinter);
}

// An information context has the same measures as a printer context, but StartDoc refuses it.
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODE* mode) {
  return printer_dc(driver, device, mode, DcKind::kInfo);
}

int StartDoc(HDC h, const DOCINFO* info) {
  Dc* dc = dc_of(h);
  // A context carries one job at a time; a second StartDoc fails until the first has ended or was
  // aborted.
  if (!dc || dc->kind != DcKind::kPrinter || dc->job || !info) return SP_ERROR;
  // A path given by the caller is used as it stands; only a name made from the document's title
  // goes through file_name_of.
  std::string output = info->lpszOutput && *info->lpszOutput
                           ? std::string(info->lpszOutput)
                           : print_folder() + "/" + file_name_of(info->lpszDocName);
  // EndDoc writes the file, so testing the folder here reports a bad path before any page is
  // drawn.
  if (!folder_writable(output)) return SP_ERROR;
  auto job = std::make_unique<PrintJob>();
  job->id = g_next_job++;
  job->output = output;
  job->name = info->lpszDocName ? info->lpszDocName : "Kelvo";
  // The canvas keeps writing to job->bytes. Moving the unique_ptr into the context below leaves
  // the job at the same address, so that pointer stays good.
  dc->canvas = make_vector_canvas(KVO_GDI_PDF, dc->caps.width, dc->caps.height, dc->caps.dpi_y,
                                  &job->bytes, job->name);
  if (!dc->canvas) return SP_ERROR;
  // Read before the move, after which job is null.
  int id = job->id;
  dc->job = std::move(job);
  return id;
}

int StartPage(HDC h) {
  PrintJob* job = job_of(h, nullptr);
  if (!job) return SP_ERROR;
  job->in_page = true;
  return 1;
}

int EndPage(HDC h) {
  Dc* dc;
  PrintJob* job = job_of(h, &dc);
  if (!job) return SP_ERROR;
  // The abort procedure is asked once at the end of each page. Zero drops the whole job, pages
  // already drawn included, and job must not be used after that.
  if (dc->abort_proc && !dc->abort_proc(h, 0)) {
    print_job_drop(dc);
    return SP_APPABORT;
  }
  dc->canvas->next_page();
  job->in_page = false;
  ++job->pages;
  return 1;
}

int EndDoc(HDC h) {
  Dc* dc;
  PrintJob* job = job_of(h, &dc);
  if (!job) return SP_ERROR;
  // A page that was started but not closed still counts, so a missing EndPage doesn't lose it.
  if (job->in_page) {
    dc->canvas->next_page();
    ++job->pages;
  }
  // The canvas must finish before the bytes are written. The job is dropped whether or not this
  // works, so the context can start another document.
  bool ok = dc->canvas->finish();
  dc->canvas.reset();
  if (ok) ok = write_file_atomic(job->output, job->bytes);
  print_job_drop(dc);
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC h) {
  Dc* dc;
  if (!job_of(h, &dc)) return SP_ERROR;
  print_job_drop(dc);
  return 1;
}

int SetAbortProc(HDC h, ABORTPROC proc) {
  Dc* dc = dc_of(h);
  if (!dc) return SP_ERROR;
  // Stays with the context across jobs; null removes it.
  dc->abort_proc = proc;
  return 1;
}

void kvoSetPrintFolder(LPCSTR folder) { g_print_folder = folder ? folder : ""; }
