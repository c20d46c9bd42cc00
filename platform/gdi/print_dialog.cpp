// The print common dialog over the stand-in printer list, answered through automation,
// and the record of every print dialog shown. The device-mode and device-names blocks it
// hands out are moveable global blocks in the Windows layouts.
#include <cstring>
#include <deque>
#include <functional>

#include "kelvo/automation_print.h"
#include "kelvo/reset.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "platform/gdi/print_internal.h"

namespace kgdi {
namespace {

// Everything the dialog depends on, in one structure, so that reset_print_dialog can restore it by
// assigning a fresh one: a single printer, no handlers, no pending error and an empty record.
struct PrintDialogState {
  std::vector<std::string> printers{"Kelvo PDF"};
  std::string chosen_default;  // set through automation; else WIN.INI, else the first
  std::function<int(KvoPrintDialogView&)> handler;
  KvoPrintDialogHandler c_handler = nullptr;
  void* c_context = nullptr;
  DWORD fail_next = 0;
  DWORD last_error = 0;
  std::deque<ui::ShownPrintDialog> shown;
};
PrintDialogState& state() {
  static PrintDialogState s;
  return s;
}
void reset_print_dialog() { state() = PrintDialogState{}; }
const KvoResetRegistrar kReset(&reset_print_dialog);

bool same_name(const std::string& a, const char* b) {
  if (!b || a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// Lets a caller set the error and return in one step. A cancelled dialog returns FALSE without
// coming here, so its error code stays 0.
BOOL fail(DWORD code) {
  state().last_error = code;
  return FALSE;
}

// The device named by a DEVNAMES block, checked against the block's size.
bool devnames_device(HGLOBAL block, std::string* device) {
  SIZE_T size = GlobalSize(block);
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
  if (!p || size < sizeof(DEVNAMES)) {
    if (p) GlobalUnlock(block);
    return false;
  }
  DEVNAMES dn;
  // Copied out, so the header is read without relying on the block's alignment.
  std::memcpy(&dn, p, sizeof dn);
  // The name must start after the header and inside the block.
  bool ok = dn.wDeviceOffset >= sizeof(DEVNAMES) && dn.wDeviceOffset < size;
  if (ok) {
    const char* s = reinterpret_cast<const char*>(p + dn.wDeviceOffset);
    // The search stops at the end of the block, and reaching it means there is no terminator. In a
    // 40-byte block with offset 30, 10 bytes remain, so the name may have at most 9 characters.
    size_t n = strnlen(s, size - dn.wDeviceOffset);
    ok = n < size - dn.wDeviceOffset;
    if (ok) device->assign(s, n);
  }
  GlobalUnlock(block);
  return ok;
}

// An unusable block gives the default page rather than an error, unlike a bad DEVNAMES block,
// which fails the dialog.
PageSetup devmode_block(HGLOBAL block) {
  PageSetup page;
  SIZE_T size = GlobalSize(block);
  const DEVMODE* m = static_cast<const DEVMODE*>(GlobalLock(block));
  if (!m) return page;
  // The block must hold dmSize and dmFields before they are read. Then dmSize may not claim more
  // than the block has, because page_from_devmode trusts it as the limit for its reads.
  if (size >= offsetof(DEVMODE, dmFields) + sizeof(DWORD) && m->dmSize <= size)
    page = page_from_devmode(m);
  GlobalUnlock(block);
  return page;
}

HGLOBAL new_devmode(const std::string& device, const PageSetup& page) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
  if (!h) return nullptr;
  auto* m = static_cast<DEVMODE*>(GlobalLock(h));
  devmode_fill(m, device, page);
  GlobalUnlock(h);
  return h;
}

// Lays out the header and then driver, device and port, each with its terminator. The header is 8
// bytes, so a driver name of n characters puts the device at 9 + n; "Kelvo PDF" takes 10 bytes, so
// the port starts 10 further on.
HGLOBAL new_devnames(const std::string& device, bool is_default) {
  std::string driver = kPrinterDriver, port = kPrinterPort;
  size_t size = sizeof(DEVNAMES) + driver.size() + 1 + device.size() + 1 + port.size() + 1;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!h) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  DEVNAMES dn;
  dn.wDriverOffset = sizeof(DEVNAMES);
  dn.wDeviceOffset = static_cast<WORD>(dn.wDriverOffset + driver.size() + 1);
  dn.wOutputOffset = static_cast<WORD>(dn.wDeviceOffset + device.size() + 1);
  dn.wDefault = is_default ? DN_DEFAULTPRN : 0;
  std::memcpy(p, &dn, sizeof dn);
  std::memcpy(p + dn.wDriverOffset, driver.c_str(), driver.size() + 1);
  std::memcpy(p + dn.wDeviceOffset, device.c_str(), device.size() + 1);
  std::memcpy(p + dn.wOutputOffset, port.c_str(), port.size() + 1);
  GlobalUnlock(h);
  return h;
}

// Answers the dialog through the C++ handler if one is set, else through the C one. With neither,
// or with an answer other than IDOK, the dialog counts as cancelled.
int ask(KvoPrintDialogView& view) {
  PrintDialogState& s = state();
  int answer = IDCANCEL;
  if (s.handler) {
    answer = s.handler(view);
  } else if (s.c_handler) {
    answer = s.c_handler(&view, s.c_context);
  }
  if (answer != IDOK) answer = IDCANCEL;
  // Recorded after the handler ran, so the record shows the view with the handler's changes.
  s.shown.push_back(ui::ShownPrintDialog{view, answer});
  return answer;
}

}  // namespace

bool printer_known(const char* device, std::string* name) {
  for (const std::string& p : state().printers)
    if (same_name(p, device)) {
      // Gives back the spelling in the list, which may differ from the caller's in case.
      if (name) *name = p;
      return true;
    }
  return false;
}

// Tries the printer set through automation, then the WIN.INI line, then the first in the list. An
// empty result means that there are no printers.
std::string default_printer() {
  PrintDialogState& s = state();
  if (s.printers.empty()) return "";
  if (!s.chosen_default.empty()) return s.chosen_default;
  // The WIN.INI [windows] device line names the default when it names a known printer.
  char line[256] = "";
  GetProfileString("windows", "device", "", line, sizeof line);
  // The line has the form name,driver,port; only the part before the first comma is compared.
  if (char* comma = std::strchr(line, ',')) *comma = '\0';
  std::string name;
  if (line[0] && printer_known(line, &name)) return name;
  return s.printers.front();
}

}  // namespace kgdi

using namespace kgdi;

BOOL PrintDlg(PRINTDLG* pd) {
  PrintDialogState& s = state();
  // Cleared first, so that after a FALSE result 0 means cancelled and any other code means an
  // error.
  s.last_error = 0;
  if (!pd) return fail(CDERR_INITIALIZATION);
  if (pd->lStructSize != sizeof(PRINTDLG)) return fail(CDERR_STRUCTSIZE);
  // Used up by one call. The structure checks come earlier, so a call that fails there leaves the
  // forced error waiting for the next one.
  if (s.fail_next) {
    DWORD code = s.fail_next;
    s.fail_next = 0;
    return fail(code);
  }
  if (s.printers.empty()) return fail(PDERR_NODEVICES);
  std::string device = default_printer();
  PageSetup page;
  bool returns_default = (pd->Flags & PD_RETURNDEFAULT) != 0;
  if (returns_default) {
    // PD_RETURNDEFAULT wants both handles null on entry. No handler is asked and nothing is
    // recorded in this case.
    if (pd->hDevMode || pd->hDevNames) return fail(PDERR_RETDEFFAILURE);
  } else {
    if (pd->hDevNames) {
      std::string named;
      if (!devnames_device(pd->hDevNames, &named)) return fail(PDERR_DNDMMISMATCH);
      if (!printer_known(named.c_str(), &device)) return fail(PDERR_PRINTERNOTFOUND);
    }
    if (pd->hDevMode) page = devmode_block(pd->hDevMode);
    // The caller's nCopies wins over the device mode unless PD_USEDEVMODECOPIES says that the
    // copies are kept there.
    if (pd->nCopies > 0 && !(pd->Flags & PD_USEDEVMODECOPIES)) page.copies = pd->nCopies;
    KvoPrintDialogView view{};
    std::strncpy(view.printer, device.c_str(), sizeof view.printer - 1);
    view.paper = page.paper;
    view.orientation = page.orientation;
    view.color = page.color;
    view.copies = static_cast<WORD>(page.copies);
    view.from_page = pd->nFromPage;
    view.to_page = pd->nToPage;
    view.flags = pd->Flags;
    if (ask(view) != IDOK) return FALSE;
    // The handler could write to the whole array, so the terminator is put back before the name is
    // read as a string.
    view.printer[sizeof view.printer - 1] = '\0';
    // The handler may have picked another printer; device then takes the name as the list spells
    // it.
    if (!printer_known(view.printer, &device)) return fail(PDERR_PRINTERNOTFOUND);
    // Values the printer doesn't know fall back to A4, portrait and colour, and zero copies become
    // 1. The caller's structure is written only from here on, so a cancelled dialog leaves it
    // unchanged.
    page.paper = view.paper == DMPAPER_LETTER ? DMPAPER_LETTER : DMPAPER_A4;
    page.orientation =
        view.orientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    page.color = view.color == DMCOLOR_MONOCHROME ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    page.copies = view.copies ? static_cast<short>(view.copies) : 1;
    pd->nFromPage = view.from_page;
    pd->nToPage = view.to_page;
    pd->nCopies = static_cast<WORD>(page.copies);
  }
  // Both new blocks are made before the caller's old ones are freed, so when memory runs out the
  // caller still owns valid handles.
  HGLOBAL mode = new_devmode(device, page);
  HGLOBAL names = new_devnames(device, device == default_printer());
  if (!mode || !names) {
    if (mode) GlobalFree(mode);
    if (names) GlobalFree(names);
    return fail(CDERR_MEMALLOCFAILURE);
  }
  if (pd->hDevMode) GlobalFree(pd->hDevMode);
  if (pd->hDevNames) GlobalFree(pd->hDevNames);
  pd->hDevMode = mode;
  pd->hDevNames = names;
  pd->hDC = nullptr;
  // PD_RETURNDC wins if both flags are set. The block stays locked while the context is made from
  // it.
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    auto* m = static_cast<const DEVMODE*>(GlobalLock(mode));
    pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDC(kPrinterDriver, device.c_str(), kPrinterPort, m)
                                        : CreateIC(kPrinterDriver, device.c_str(), kPrinterPort, m);
    GlobalUnlock(mode);
  }
  return TRUE;
}

DWORD kvoPrintDlgLastError(void) { return state().last_error; }

// Returns the full length without the terminator even when the text was cut, so a null buffer asks
// for the length. With size 5, four characters and a terminator are written.
int kvoPrinterDeviceLine(LPSTR buffer, int size) {
  std::string name = default_printer();
  std::string line = name.empty() ? "" : name + "," + kPrinterDriver + "," + kPrinterPort;
  if (buffer && size > 0) {
    size_t n = std::min(line.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, line.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(line.size());
}

// Used only while no C++ handler is set; a null handler removes it.
void kvoAutoOnPrintDialog(KvoPrintDialogHandler handler, void* context) {
  state().c_handler = handler;
  state().c_context = context;
}

// Passing 0 withdraws an error that hasn't been used yet.
void kvoAutoFailNextPrintDialog(DWORD error) { state().fail_next = error; }

void kvoAutoClearPrinters(void) {
  state().printers.clear();
  // The chosen default would otherwise name a printer no longer in the list.
  state().chosen_default.clear();
}

BOOL kvoAutoAddPrinter(LPCSTR device) {
  // The length limit lets the name fit dmDeviceName with its terminator. A name differing from a
  // known one only in ASCII case counts as a duplicate.
  if (!device || !*device || std::strlen(device) >= CCHDEVICENAME || printer_known(device, nullptr))
    return FALSE;
  state().printers.push_back(device);
  return TRUE;
}

BOOL kvoAutoSetDefaultPrinter(LPCSTR device) {
  std::string name;
  if (!printer_known(device, &name)) return FALSE;
  state().chosen_default = name;
  return TRUE;
}

int kvoAutoPrintDialogCount(void) { return static_cast<int>(state().shown.size()); }

const KvoPrintDialogView* kvoAutoPrintDialogAt(int index, int* answer) {
  auto& shown = state().shown;
  if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
  if (answer) *answer = shown[static_cast<size_t>(index)].answer;
  // Points into the record itself. Dialogs shown later are appended to a deque, which doesn't move
  // its elements, so the pointer holds until the record is cleared or reset.
  return &shown[static_cast<size_t>(index)].view;
}

void kvoAutoClearPrintRecord(void) { state().shown.clear(); }

namespace ui {
void on_print_dialog(std::function<int(KvoPrintDialogView&)> handler) {
  state().handler = std::move(handler);
}
std::vector<ShownPrintDialog> shown_print_dialogs() {
  // Returns copies, which stay good after the record is cleared.
  return {state().shown.begin(), state().shown.end()};
}
}  // namespace ui
