// Print information, page setup and the diagram print job. A window's print information
// is made from the default printer on first use; the printable size of a page loses the
// 12-point footer band, the margins, and a 12-point band for a header or footer that a
// smaller margin cannot hold. A print job draws each page of the diagram into the
// printable area, scaled so that one page of the diagram's page size fills it, with the
// header and footer centred in their bands.
#include "render/printing.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/print.h"
#include "kelvo/render.h"
#include "kelvo/reset.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "render/base_font.h"
#include "render/draw_styles.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "render/shared_objects.h"
#include "render/units.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/file_record.h"
#include "state/window_props.h"

namespace {

enum : int {
  kMsgPageFailed = 2977,
  kMsgDocFailed = 2978,
  kMsgNoPrinter = 2981,
  kMsgSetUpPrinter = 2982,
  kMsgDefaultHeader = 3065,
  kMsgDefaultFooter = 3066,
  kPropModified = 46,
};
constexpr int kBandPoints = 12;
constexpr int kNoPrinterWidth = 3072, kNoPrinterHeight = 4032, kNoPrinterDpi = 300;
// The largest stored record and device-mode block read back; anything past is skipped.
constexpr uint32_t kMaxStoredBlock = 1u << 16;

struct PrinterCache {
  bool filled = false;
  HGLOBAL dev_names = nullptr;
  HGLOBAL dev_mode = nullptr;
  int32_t width = kNoPrinterWidth, height = kNoPrinterHeight;
  int32_t dpi_x = kNoPrinterDpi, dpi_y = kNoPrinterDpi;
};
PrinterCache g_cache;
// Never destroyed: a host may free its models from its own static destructors.
std::unordered_map<HWND, PrintInfo>& g_window_info = *new std::unordered_map<HWND, PrintInfo>;
PrintJob g_job{};
int g_border_flag = 1;
int g_printing = 0;
int g_text_printing = 0;  // a text print is running

void reset_printing() {
  for (auto& entry : g_window_info) ClearPrintInfo(&entry.second);
  g_window_info.clear();
  if (g_cache.dev_names) GlobalFree(g_cache.dev_names);
  if (g_cache.dev_mode) GlobalFree(g_cache.dev_mode);
  g_cache = PrinterCache{};
  g_job = PrintJob{};
  g_border_flag = 1;
  g_printing = 0;
  g_text_printing = 0;
}
const KvoResetRegistrar kPrintingReset(&reset_printing);

void show_message(HWND owner, int id) {
  const char* text = res_string(id);
  MessageBox(owner, text ? text : "", "Kelvo", MB_OK | MB_ICONSTOP);
}

HGLOBAL copy_block(HGLOBAL block) {
  if (!block) return nullptr;
  SIZE_T n = GlobalSize(block);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, n);
  if (!copy) return nullptr;
  void* to = GlobalLock(copy);
  void* from = GlobalLock(block);
  if (to && from) std::memcpy(to, from, n);
  GlobalUnlock(block);
  GlobalUnlock(copy);
  return copy;
}

HGLOBAL block_of(const void* bytes, size_t n) {
  if (n == 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
  if (!block) return nullptr;
  if (void* to = GlobalLock(block)) std::memcpy(to, bytes, n);
  GlobalUnlock(block);
  return block;
}

void settings_measure(PrinterSettings* s, HDC ic) {
  s->page_width = GetDeviceCaps(ic, HORZRES);
  s->page_height = GetDeviceCaps(ic, VERTRES);
  s->dpi_x = GetDeviceCaps(ic, LOGPIXELSX);
  s->dpi_y = GetDeviceCaps(ic, LOGPIXELSY);
}

// The default printer, asked once; without one the page stays 3072 by 4032 at 300 dpi.
void fill_cache() {
  if (g_cache.filled) return;
  g_cache.filled = true;
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNIC;
  if (!PrintDlg(&pd)) return;
  g_cache.dev_names = pd.hDevNames;
  g_cache.dev_mode = pd.hDevMode;
  if (pd.hDC) {
    PrinterSettings s{};
    settings_measure(&s, pd.hDC);
    g_cache.width = s.page_width;
    g_cache.height = s.page_height;
    g_cache.dpi_x = s.dpi_x;
    g_cache.dpi_y = s.dpi_y;
    DeleteDC(pd.hDC);
  }
}

void settings_default(PrinterSettings* s) {
  fill_cache();
  s->dev_names = copy_block(g_cache.dev_names);
  s->dev_mode = copy_block(g_cache.dev_mode);
  s->page_width = g_cache.width;
  s->page_height = g_cache.height;
  s->dpi_x = g_cache.dpi_x;
  s->dpi_y = g_cache.dpi_y;
}

void settings_free_handles(PrinterSettings* s) {
  if (s->dev_names) GlobalFree(s->dev_names);
  if (s->dev_mode) GlobalFree(s->dev_mode);
  s->dev_names = s->dev_mode = nullptr;
}

PrinterSettings* settings_of(const PrintInfo* info) {
  return reinterpret_cast<PrinterSettings*>(info->settings);
}

PrinterSettings* settings_new_default() {
  auto* s = static_cast<PrinterSettings*>(mem_alloc(MEM_ZEROINIT, sizeof(PrinterSettings)));
  if (s) settings_default(s);
  return s;
}

// The three names of a device-names block; false when it has none or they run outside it.
bool names_of(HGLOBAL block, std::string* driver, std::string* device, std::string* port) {
  if (!block) return false;
  SIZE_T n = GlobalSize(block);
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  bool ok = false;
  if (bytes && n >= sizeof(DEVNAMES)) {
    DEVNAMES header;
    std::memcpy(&header, bytes, sizeof header);
    auto name = [&](WORD at, std::string* out) {
      if (at < sizeof(DEVNAMES) || at >= n) return false;
      const char* end = static_cast<const char*>(std::memchr(bytes + at, 0, n - at));
      if (!end) return false;
      out->assign(bytes + at, end);
      return true;
    };
    ok = name(header.wDriverOffset, driver) && name(header.wDeviceOffset, device) &&
         name(header.wOutputOffset, port);
  }
  GlobalUnlock(block);
  return ok;
}

// A device context (create) or information context of the settings' printer, else of the
// default printer; null when there is no printer.
HDC settings_dc(const PrinterSettings* s, bool create) {
  std::string driver, device, port;
  if (s && names_of(s->dev_names, &driver, &device, &port)) {
    const auto* mode = s->dev_mode ? static_cast<const DEVMODE*>(GlobalLock(s->dev_mode)) : nullptr;
    if (mode && GlobalSize(s->dev_mode) < sizeof(DEVMODE)) mode = nullptr;
    HDC dc = create ? CreateDC(driver.c_str(), device.c_str(), port.c_str(), mode)
                    : CreateIC(driver.c_str(), device.c_str(), port.c_str(), mode);
    if (s->dev_mode) GlobalUnlock(s->dev_mode);
    if (dc) return dc;
  }
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT | (create ? PD_RETURNDC : PD_RETURNIC);
  if (!PrintDlg(&pd)) return nullptr;
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  return pd.hDC;
}

// Copies text into a 64-byte field: at most 63 bytes, never half a double-byte character.
void copy_text_field(char* field, const char* text) {
  size_t n = 0;
  if (text) {
    while (text[n] && n < kPrintInfoTextSize - 1) {
      if (IsDBCSLeadByte(static_cast<BYTE>(text[n]))) {
        if (!text[n + 1] || n + 2 > kPrintInfoTextSize - 1) break;
        n += 2;
      } else {
        n += 1;
      }
    }
    std::memcpy(field, text, n);
  }
  std::memset(field + n, 0, kPrintInfoTextSize - n);
}

// The printable size in device pixels, and its offset on the page when asked.
POINT printable_size(const PrintInfo* info, const PrinterSettings* s, POINT* offset) {
  int w = s ? s->page_width : kNoPrinterWidth, h = s ? s->page_height : kNoPrinterHeight;
  int dx = s && s->dpi_x > 0 ? s->dpi_x : kNoPrinterDpi;
  int dy = s && s->dpi_y > 0 ? s->dpi_y : kNoPrinterDpi;
  int band = MulDiv(kBandPoints, dy, 72);
  DWORD version = GetVersion();
  if (((version & 0xFF) << 8 | ((version >> 8) & 0xFF)) >= 1024) h -= band;
  int w0 = w, h0 = h;
  int top = MulDiv(info->margin_top, dy, 72), bottom = MulDiv(info->margin_bottom, dy, 72);
  int left = MulDiv(info->margin_left, dx, 72), right = MulDiv(info->margin_right, dx, 72);
  int top_space = std::max(top, info->header[0] ? band : 0);
  int bottom_space = std::max(bottom, info->footer[0] ? band : 0);
  h -= top_space + bottom_space;
  w -= left + right;
  if (offset) {
    if (!info->margin_left && !info->margin_top && !info->margin_right && !info->margin_bottom)
      *offset = POINT{(w0 - w) / 2, (h0 - h) / 2};
    else
      *offset = POINT{left, top_space};
  }
  return POINT{w, h};
}

POINT printable_logical(const PrintInfo* info) {
  const PrinterSettings* s = settings_of(info);
  POINT p = printable_size(info, s, nullptr);
  UnitPairs l = DeviceToLogicalPair(p.x, p.y, s && s->dpi_x > 0 ? s->dpi_x : kNoPrinterDpi,
                                    s && s->dpi_y > 0 ? s->dpi_y : kNoPrinterDpi);
  return POINT{l.x, l.y};
}

// The window's print information, made on first use.
PrintInfo* window_info(HWND window) {
  auto found = g_window_info.find(window);
  if (found != g_window_info.end()) return &found->second;
  PrintInfo info;
  DefaultPrintInfo(&info);
  return &g_window_info.emplace(window, info).first->second;
}

void apply_page_extent(HWND window, const PrintInfo* info) {
  if (window && IsWindow(window)) DiagramSetPageExtent(window, info->page_width, info->page_height);
}

// ---- Stream form ----

bool write_block(KvoMemStream* ms, HGLOBAL block) {
  uint32_t n = block ? static_cast<uint32_t>(GlobalSize(block)) : 0;
  if (!kvoMemStreamWrite(ms, &n, sizeof n)) return false;
  if (!n) return true;
  const void* bytes = GlobalLock(block);
  bool ok = bytes && kvoMemStreamWrite(ms, bytes, n);
  GlobalUnlock(block);
  return ok;
}

// A block of at most limit bytes kept (the rest stepped over); false when the stream ends.
bool read_block(KvoMemStream* ms, std::string* out, bool* cut) {
  uint32_t n = 0;
  if (!kvoMemStreamRead(ms, &n, sizeof n)) return false;
  if (n > kvoMemStreamRemaining(ms)) return false;
  uint32_t kept = std::min(n, kMaxStoredBlock);
  out->resize(kept);
  if (kept && !kvoMemStreamRead(ms, out->data(), kept)) return false;
  ms->cursor += static_cast<int32_t>(n - kept);
  *cut = kept < n;
  return true;
}

// A device mode is whole when the block holds the fixed part and what dmSize and
// dmDriverExtra claim.
bool dev_mode_whole(const std::string& block) {
  if (block.size() < sizeof(DEVMODE)) return false;
  DEVMODE mode;
  std::memcpy(&mode, block.data(), sizeof mode);
  size_t claimed = static_cast<size_t>(mode.dmSize) + mode.dmDriverExtra;
  return mode.dmSize >= sizeof(DEVMODE) && claimed <= block.size();
}

bool read_print_info(KvoMemStream* ms, PrintInfo* out) {
  unsigned char record[kPrintInfoSize] = {};
  uint32_t size = 0;
  if (!kvoMemStreamRead(ms, &size, sizeof size)) return false;
  if (size < 8 || size - 4 > kvoMemStreamRemaining(ms)) return false;
  uint32_t kept = std::min<uint32_t>(size, kPrintInfoSize) - 4;
  if (!kvoMemStreamRead(ms, record + 4, kept)) return false;
  ms->cursor += static_cast<int32_t>(size - 4 - kept);
  // Fields the record holds replace the defaults; a shorter, older record keeps the rest.
  auto field = [&](size_t at, int32_t* value) {
    if (at + 4 <= kept + 4) std::memcpy(value, record + at, 4);
  };
  field(4, &out->page_width);
  field(8, &out->page_height);
  field(12, &out->margin_left);
  field(16, &out->margin_right);
  field(20, &out->margin_top);
  field(24, &out->margin_bottom);
  if (kept + 4 >= 92) {
    record[91] = 0;
    copy_text_field(out->header, reinterpret_cast<const char*>(record + 28));
  }
  if (kept + 4 >= 156) {
    record[155] = 0;
    copy_text_field(out->footer, reinterpret_cast<const char*>(record + 92));
  }
  std::string names, mode;
  bool names_cut = false, mode_cut = false;
  if (!read_block(ms, &names, &names_cut) || !read_block(ms, &mode, &mode_cut)) return false;
  PrinterSettings* s = settings_of(out);
  std::string driver, device, port;
  HGLOBAL names_block = block_of(names.data(), names.size());
  bool named = !names_cut && names_of(names_block, &driver, &device, &port);
  bool whole = !mode_cut && (mode.empty() || dev_mode_whole(mode));
  if (named && whole) {
    const DEVMODE* m = mode.empty() ? nullptr : reinterpret_cast<const DEVMODE*>(mode.data());
    if (HDC ic = CreateIC(driver.c_str(), device.c_str(), port.c_str(), m)) {
      settings_free_handles(s);
      s->dev_names = names_block;
      names_block = nullptr;
      s->dev_mode = block_of(mode.data(), mode.size());
      settings_measure(s, ic);
      DeleteDC(ic);
    }
  }
  if (names_block) GlobalFree(names_block);
  return true;
}

}  // namespace

void PrintInfoWindowClosed(HWND window) {
  auto found = g_window_info.find(window);
  if (found == g_window_info.end()) return;
  ClearPrintInfo(&found->second);
  g_window_info.erase(found);
}

// ---- Records ----

PrintInfo* DefaultPrintInfo(PrintInfo* out) {
  if (!out) return nullptr;
  std::memset(out, 0, sizeof *out);
  out->size = kPrintInfoSize;
  copy_text_field(out->header, res_string(kMsgDefaultHeader));
  copy_text_field(out->footer, res_string(kMsgDefaultFooter));
  out->settings = reinterpret_cast<intptr_t>(settings_new_default());
  POINT page = printable_logical(out);
  out->page_width = page.x;
  out->page_height = page.y;
  return out;
}

void ClearPrintInfo(PrintInfo* info) {
  if (!info) return;
  if (PrinterSettings* s = settings_of(info)) {
    settings_free_handles(s);
    mem_free(s);
  }
  info->settings = 0;
}

void FreePrintInfo(PrintInfo* info) { ClearPrintInfo(info); }

char* kvoGetPrintInfoString(const PrintInfo* info) {
  if (!info) return nullptr;
  unsigned char record[kPrintInfoSize] = {};
  uint32_t size = kPrintInfoSize;
  std::memcpy(record, &size, 4);
  const int32_t fields[] = {info->page_width,   info->page_height, info->margin_left,
                            info->margin_right, info->margin_top,  info->margin_bottom};
  std::memcpy(record + 4, fields, sizeof fields);
  std::memcpy(record + 28, info->header, kPrintInfoTextSize);
  std::memcpy(record + 92, info->footer, kPrintInfoTextSize);
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return nullptr;
  const PrinterSettings* s = settings_of(info);
  char* text = nullptr;
  if (kvoMemStreamWrite(ms, record, sizeof record) && write_block(ms, s ? s->dev_names : nullptr) &&
      write_block(ms, s ? s->dev_mode : nullptr))
    text = kvoMemStreamToText(ms);
  kvoMemStreamFree(ms);
  return text;
}

PrintInfo* kvoSetPrintInfo(PrintInfo* out, const char* text) {
  if (!out) return nullptr;
  DefaultPrintInfo(out);
  if (!text) return out;
  KvoMemStream* ms = kvoMemStreamFromText(text);
  if (!ms) return out;
  PrintInfo read = *out;
  read.settings = reinterpret_cast<intptr_t>(settings_new_default());
  if (read_print_info(ms, &read)) {
    ClearPrintInfo(out);
    *out = read;
  } else {
    ClearPrintInfo(&read);
  }
  kvoMemStreamFree(ms);
  return out;
}

// ---- Page setup ----

void GetPageSetupInfo(HWND window, int32_t* margins, char* header, char* footer) {
  const PrintInfo* info = window_info(window);
  if (margins) {
    margins[0] = info->margin_left;
    margins[1] = info->margin_top;
    margins[2] = info->margin_right;
    margins[3] = info->margin_bottom;
  }
  if (header) std::memcpy(header, info->header, kPrintInfoTextSize);
  if (footer) std::memcpy(footer, info->footer, kPrintInfoTextSize);
}

void SetPageSetupInfo(HWND window, const int32_t* margins, const char* header, const char* footer) {
  PrintInfo* info = window_info(window);
  if (margins) {
    info->margin_left = margins[0];
    info->margin_top = margins[1];
    info->margin_right = margins[2];
    info->margin_bottom = margins[3];
  }
  if (header) copy_text_field(info->header, header);
  if (footer) copy_text_field(info->footer, footer);
}

POINT GetPageSize(HWND window, POINT* printable) {
  const PrintInfo* info = window_info(window);
  if (printable) *printable = printable_logical(info);
  return POINT{info->page_width, info->page_height};
}

POINT SetPageSize(HWND window, int32_t width, int32_t height) {
  PrintInfo* info = window_info(window);
  POINT previous{info->page_width, info->page_height};
  if (width <= 0 || height <= 0) return previous;
  info->page_width = width;
  info->page_height = height;
  apply_page_extent(window, info);
  return previous;
}

void ResetPageSize(HWND window) {
  PrintInfo* info = window_info(window);
  POINT page = printable_logical(info);
  info->page_width = page.x;
  info->page_height = page.y;
  apply_page_extent(window, info);
}

void FitDiagramInPage(HWND window) {
  PrintInfo* info = window_info(window);
  POINT printable = printable_logical(info);
  RECT extent{};
  HDC dc = GetDC(window);
  FindDiagramExtent(window, dc, &extent);
  if (dc) ReleaseDC(window, dc);
  double right = std::max<LONG>(extent.right, printable.x / 2);
  double bottom = std::max<LONG>(extent.bottom, printable.y / 2);
  double s = std::max(right / info->page_width, bottom / info->page_height);
  info->page_width = static_cast<int32_t>(info->page_width * s + 10.0);
  info->page_height = static_cast<int32_t>(info->page_height * s + 10.0);
  apply_page_extent(window, info);
}

void GetPrintInfo(HWND window, POINT* counts, POINT* page, POINT* printable) {
  POINT size = GetPageSize(window, printable);
  if (page) *page = size;
  if (!counts) return;
  RECT extent{};
  HDC dc = GetDC(window);
  FindDiagramExtent(window, dc, &extent);
  if (dc) ReleaseDC(window, dc);
  UnitPairs n = PageCountForExtent(extent, size.x, size.y);
  *counts = POINT{std::max(1, n.x), std::max(1, n.y)};
}

int PrinterSetup(HWND window) {
  PrintInfo* info = window_info(window);
  PrinterSettings* s = settings_of(info);
  if (!s) return 0;
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = window;
  pd.hDevMode = s->dev_mode;
  pd.hDevNames = s->dev_names;
  pd.Flags = PD_PRINTSETUP | PD_RETURNDC;
  s->dev_mode = s->dev_names = nullptr;  // the dialog frees or returns them
  if (!PrintDlg(&pd)) {
    settings_default(s);
    return 0;
  }
  s->dev_mode = pd.hDevMode;
  s->dev_names = pd.hDevNames;
  HDC dc = pd.hDC ? pd.hDC : settings_dc(s, true);
  if (dc) {
    settings_measure(s, dc);
    DeleteDC(dc);
  }
  if (window && IsWindow(window)) SetWindowProp(window, kPropModified, 1);
  POINT page = printable_logical(info);
  info->page_width = page.x;
  info->page_height = page.y;
  apply_page_extent(window, info);
  return 1;
}

HDC GetPrinterDC(HWND window) { return settings_dc(settings_of(window_info(window)), true); }

int IsColorPrinter(HWND window) {
  HDC dc = GetPrinterDC(window);
  if (!dc) return 0;
  int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  DeleteDC(dc);
  return bits > 1 ? 1 : 0;
}

// ---- Print jobs ----

const char* kvoSetPrinterOutputFile(HWND window, const char* name) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  if (!record) return nullptr;
  if (!name) {
    record->output_path[0] = '\0';
    return nullptr;
  }
  size_t n = std::min(std::strlen(name), sizeof record->output_path - 1);
  std::memcpy(record->output_path, name, n);
  record->output_path[n] = '\0';
  return record->output_path;
}

const char* kvoGetPrinterOutputFile(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record && record->output_path[0] ? record->output_path : nullptr;
}

int SetBorderFlag(int flag) {
  g_border_flag = flag ? 1 : 0;
  return g_border_flag;
}
int GetBorderFlag(void) { return g_border_flag; }

int DiagramPrintJobRunning(void) { return g_printing; }

namespace {

void undo_job_setup(PrintJob* job) {
  SetWindowOrgEx(job->dc, 0, 0, nullptr);
  if (job->window) EnableWindow(job->window, TRUE);
  if (job->top) EnableWindow(job->top, TRUE);
  DrawStyleSetColorMode(1);
  FontTableBlackWhite(0);
  ShadowBrushLoad(1);
  if (job->window) SendMessage(job->window, WM_SETREDRAW, 1, 0);
  if (job->window) {
    HDC dc = GetDC(job->window);
    if (dc) {
      DiagramStoreTextMetrics(job->window, dc);
      ReleaseDC(job->window, dc);
    }
  }
  g_printing = 0;
  if (job->window) DiagramRefresh(job->window);
}

}  // namespace

PrintJob* BeginPrinting(HWND window, int colour) {
  if (g_job.active) return nullptr;
  HDC dc = GetPrinterDC(window);
  if (!dc) {
    show_message(window, kMsgNoPrinter);
    show_message(window, kMsgSetUpPrinter);
    return nullptr;
  }
  PrintJob* job = &g_job;
  ClearPrintInfo(&job->info);
  *job = PrintJob{};
  job->dc = dc;
  job->window = window;
  job->top = KelvoGetTopWindow(window);
  FontTableBlackWhite(colour ? 0 : 1);
  // The job's copy of the print information owns no printer: the window's record keeps it.
  job->info = *window_info(window);
  job->info.settings = 0;
  ShadowBrushLoad(0);
  if (!colour) DrawStyleSetColorMode(0);
  g_printing = 1;
  if (job->top) EnableWindow(job->top, FALSE);
  EnableWindow(window, FALSE);
  SendMessage(window, WM_SETREDRAW, 0, 0);
  DCSetMode(dc, 2);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  UpdateDiagram(window, dc, 1);
  DOCINFO doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "Kelvo";
  doc.lpszOutput = kvoGetPrinterOutputFile(window);
  if (StartDoc(dc, &doc) <= 0) {
    show_message(window, kMsgDocFailed);
    undo_job_setup(job);
    DeleteDC(dc);
    *job = PrintJob{};
    return nullptr;
  }
  job->active = 1;
  job->header_font = PrintFontCreate();
  return job;
}

namespace {

// Prepares the context for one page: the header and footer in their bands, the clip and
// viewport at the printable area, and the window extent scaled so that a page of the
// diagram's page size fills the area. The previous window extent goes to previous.
void PrinterPageSetUp(HWND window, HDC dc, const char* header, const char* footer, HFONT font,
                      int x_extent, int y_extent, SIZE* previous, const PrintInfo* info,
                      const PrinterSettings* settings) {
  // 96 units per inch whatever the window's zoom: the page size alone scales the page.
  (void)window;
  DCSetLogicalMapping(dc, nullptr);
  int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
  UnitPairs dpi = DevicePairsPerInch(dc);
  DWORD version = GetVersion();
  bool band_taken = ((version & 0xFF) << 8 | ((version >> 8) & 0xFF)) >= 863;
  if (band_taken) height -= MulDiv(kBandPoints, dpi.y, 72);
  PrinterSettings page{};
  if (settings) page = *settings;
  page.page_width = GetDeviceCaps(dc, HORZRES);
  page.page_height = GetDeviceCaps(dc, VERTRES);
  page.dpi_x = dpi.x;
  page.dpi_y = dpi.y;
  POINT offset{};
  POINT area = printable_size(info, &page, &offset);
  int logical_w = std::max(1, MulDiv(area.x, kLogicalPerInch, dpi.x));
  int logical_h = std::max(1, MulDiv(area.y, kLogicalPerInch, dpi.y));
  SelectClipRgn(dc, nullptr);
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  UINT old_align = SetTextAlign(dc, TA_CENTER | TA_TOP);
  if (header && *header) {
    POINT at{width / 2, 0};
    DPtoLP(dc, &at, 1);
    TextOut(dc, at.x, at.y, header, static_cast<int>(std::strlen(header)));
  }
  if (footer && *footer) {
    SetTextAlign(dc, TA_CENTER | (band_taken ? TA_TOP : TA_BOTTOM));
    POINT at{width / 2, height};
    DPtoLP(dc, &at, 1);
    TextOut(dc, at.x, at.y, footer, static_cast<int>(std::strlen(footer)));
  }
  SetTextAlign(dc, old_align);
  if (old_font) SelectObject(dc, old_font);
  HRGN clip = CreateRectRgn(offset.x, offset.y, offset.x + area.x, offset.y + area.y);
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
  SetViewportOrgEx(dc, offset.x, offset.y, nullptr);
  ScaleWindowExtEx(dc, x_extent + 5, logical_w, y_extent + 5, logical_h, previous);
}

void draw_page(HWND window, int column, int row, int width, int height, HDC dc) {
  RECT r{column * width, row * height, (column + 1) * width, (row + 1) * height};
  SetWindowOrgEx(dc, r.left, r.top, nullptr);
  if (GetDeviceCaps(dc, TECHNOLOGY) != DT_PLOTTER) {
    HBRUSH brush = CreateSolidBrush(DiagramGetBackgroundColor(window, 1));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  DiagramDrawModel(window, dc, &r);
  if (g_border_flag) {
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.left, r.bottom - 1);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top);
    LineTo(dc, r.left, r.top);
  }
}

}  // namespace

int PrintPage(PrintJob* job, int row, int column, const char* header, const char* footer) {
  if (!job || !job->active || row < 0 || column < 0) return 0;
  HDC dc = job->dc;
  if (StartPage(dc) <= 0) {
    job->failed = 1;
    show_message(job->window, kMsgPageFailed);
    return 0;
  }
  SIZE previous{};
  const PrintInfo* window_record = window_info(job->window);
  PrinterPageSetUp(job->window, dc, header, footer, job->header_font, job->info.page_width,
                   job->info.page_height, &previous, &job->info, settings_of(window_record));
  // Every page of a job has the same mapping but for its origin: the geometry measured on
  // the first page serves them all.
  if (!job->pages_printed) UpdateDiagram(job->window, dc, 1);
  draw_page(job->window, column, row, job->info.page_width, job->info.page_height, dc);
  bool ended = EndPage(dc) > 0;
  if (!ended) {
    job->failed = 1;
    show_message(job->window, kMsgPageFailed);
  }
  ++job->pages_printed;
  BOOL restored = SetWindowExtEx(dc, previous.cx, previous.cy, nullptr);
  return ended && restored ? 1 : 0;
}

int EndPrinting(PrintJob* job, int abort) {
  if (!job || !job->active) return 0;
  job->active = 0;
  // A document with a page that could not be ended is not whole: it is not written.
  if (job->failed) abort = 1;
  bool written = abort ? (AbortDoc(job->dc), false) : EndDoc(job->dc) > 0;
  undo_job_setup(job);
  if (job->header_font) PrintFontRelease(job->header_font);
  job->header_font = nullptr;
  BOOL deleted = DeleteDC(job->dc);
  job->dc = nullptr;
  if (!abort && !written) show_message(job->window, kMsgDocFailed);
  if (job->failed) return 0;
  return (abort || written) && deleted ? 1 : 0;
}

void kvoWinIniChange(intptr_t, intptr_t) {}

// ---- Text pages ----

namespace {

// The lines of a text: a line ends at LF, CR LF or LF CR.
std::vector<std::string_view> text_lines(const char* text) {
  std::vector<std::string_view> lines;
  std::string_view rest(text);
  while (!rest.empty()) {
    size_t end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(rest);
      break;
    }
    lines.push_back(rest.substr(0, end));
    size_t next = end + 1;
    if (next < rest.size() && rest[next] != rest[end] && (rest[next] == '\r' || rest[next] == '\n'))
      ++next;
    rest.remove_prefix(next);
  }
  return lines;
}

void end_text_print(HWND window) {
  g_text_printing = 0;
  g_printing = 0;
  if (window && IsWindow(window)) {
    SendMessage(window, WM_SETREDRAW, 1, 0);
    if (HDC dc = GetDC(window)) {
      DiagramStoreTextMetrics(window, dc);
      ReleaseDC(window, dc);
    }
  }
}

}  // namespace

int PrintTextPages(HWND window, const char* text, int columns, const int* widths, HWND owner) {
  // A text print already running prints nothing more.
  if (g_text_printing) return 0;
  g_text_printing = 1;
  g_printing = 1;
  HDC dc = GetPrinterDC(window);
  if (!dc) {
    g_text_printing = 0;
    g_printing = 0;
    return 0;
  }
  std::vector<std::string_view> lines = text_lines(text ? text : "");
  if (lines.empty()) {
    DeleteDC(dc);
    g_text_printing = 0;
    g_printing = 0;
    return 1;
  }
  HFONT font = ReportFontGet();
  if (window && IsWindow(window)) SendMessage(window, WM_SETREDRAW, 0, 0);
  DCSetMode(dc, 2);
  DCSetLogicalMapping(dc, nullptr);  // 96 units per inch whatever the window's zoom
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  if (window && IsWindow(window)) DiagramStoreTextMetrics(window, dc);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  POINT page{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  DPtoLP(dc, &page, 1);
  int tab = std::max<int>(1, (2 * tm.tmAveCharWidth + tm.tmMaxCharWidth) / 3);
  std::vector<INT> stops;
  for (int i = 0; i < columns && widths; ++i) stops.push_back(widths[i] * tab);
  int line_height = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
  // A page too small for the four lines of margin still holds one line.
  int per_page = std::max(1, static_cast<int>(page.y / line_height) - 4);
  HWND top = window ? KelvoGetTopWindow(window) : nullptr;
  if (owner) EnableWindow(owner, FALSE);
  if (top) EnableWindow(top, FALSE);
  DOCINFO doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "Kelvo";
  doc.lpszOutput = window ? kvoGetPrinterOutputFile(window) : nullptr;
  bool printed = false;
  if (StartDoc(dc, &doc) <= 0) {
    show_message(owner ? owner : window, kMsgDocFailed);
  } else {
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    bool pages_ok = true;
    int margin = 2 * line_height;
    for (size_t first = 0; first < lines.size() && pages_ok; first += per_page) {
      if (StartPage(dc) <= 0) {
        pages_ok = false;
        break;
      }
      if (font) SelectObject(dc, font);
      size_t last = std::min(lines.size(), first + static_cast<size_t>(per_page));
      for (size_t i = first; i < last; ++i)
        TabbedTextOut(dc, margin, static_cast<int>(i - first + 2) * line_height, lines[i].data(),
                      static_cast<int>(lines[i].size()), static_cast<int>(stops.size()),
                      stops.empty() ? nullptr : stops.data(), margin);
      if (EndPage(dc) <= 0) pages_ok = false;
    }
    SetCursor(cursor);
    if (!pages_ok) {
      show_message(owner ? owner : window, kMsgPageFailed);
      AbortDoc(dc);
    } else if (EndDoc(dc) > 0) {
      printed = true;
    } else {
      show_message(owner ? owner : window, kMsgDocFailed);
    }
  }
  if (old_font) SelectObject(dc, old_font);
  if (font) ReportFontRelease(font);
  if (owner) EnableWindow(owner, TRUE);
  if (top) EnableWindow(top, TRUE);
  end_text_print(window);
  DeleteDC(dc);
  return printed ? 1 : 0;
}

int PrintReportStr(HWND edit, const char* text, HWND owner, const int* widths) {
  std::string shown;
  if (edit) {
    int n = GetWindowTextLength(edit);
    if (n > 0) {
      shown.resize(static_cast<size_t>(n) + 1);
      GetWindowText(edit, shown.data(), n + 1);
      shown.resize(static_cast<size_t>(n));
    }
  }
  if (shown.empty()) {
    if (!text) return 0;
    shown = text;
  }
  if (shown.empty()) return 1;
  int columns = 0;
  if (widths)
    while (widths[columns] > 0) ++columns;
  return PrintTextPages(kvo_current_window(), shown.c_str(), columns, widths, owner);
}
