// The host's messages of a diagram window: the class template, painting and erasing, keys,
// the close question, emptying the window and tearing it down.
#include <cstdint>

#include "clienttools/client.h"
#include "clienttools/client_ext.h"
#include "connect/connection.h"
#include "dbms/dbms_neighbours.h"
#include "diagram/caption.h"
#include "diagram/command_table.h"
#include "diagram/edit_commands.h"
#include "diagram/editor_choice.h"
#include "diagram/file_commands.h"
#include "diagram/font_caching.h"
#include "diagram/host_accessors.h"
#include "diagram/lifecycle.h"
#include "diagram/menus.h"
#include "diagram/scrolling.h"
#include "diagram/tools.h"
#include "domains/coldoms.h"
#include "exchange/reports.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "model/model_delete.h"
#include "persist/model_file.h"
#include "render/draw.h"
#include "render/fonts.h"
#include "render/printer_dc.h"
#include "render/printing.h"
#include "reverse/sync.h"
#include "state/current_window.h"
#include "state/window_count.h"
#include "state/window_props.h"

namespace {

enum : int {
  kPropModified = 46,
  kPropPageGrid = 56,
  kPropBaseFont = 50,
  kPropPrefs = 116,
  kPropDatabase = 138,
};
enum : int { kPauseCount = 100000 };

int g_pause_count = 0;
void reset_paint_pauses() { g_pause_count = 0; }
const KvoResetRegistrar kReset(&reset_paint_pauses);

// The pause of the "/A" option: a count the compiler may not drop.
void pause_after_erase() {
  volatile int count = 0;
  while (count < kPauseCount) count = count + 1;
  ++g_pause_count;
}

void send_scroll(HWND window, UINT message, WPARAM code) {
  SendMessage(window, message, code, reinterpret_cast<LPARAM>(window));
}

bool control_down() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

int DiagramPaintPauseCount(void) { return g_pause_count; }

int32_t kvoGetDiagramWindowCount(void) { return kvo_diagram_window_count(); }

WNDCLASS* kvoWindowClass(WNDCLASS* wc) {
  if (!wc) return nullptr;
  *wc = WNDCLASS{};
  wc->style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_BYTEALIGNWINDOW;
  wc->cbWndExtra = static_cast<int>(sizeof(void*));
  return wc;
}

void kvoPaint(HWND window, HDC dc, const RECT* clip, uint16_t erase) {
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  if (erase) {
    kvoEraseBkGrnd(window, dc, clip);
    if (DiagramPauseOption()) pause_after_erase();
  }
  FontTableRealizeFonts(dc, window);
  DiagramDrawModel(window, dc, clip);
  if (GetWindowProp(window, kPropPageGrid)) {
    // The page breaks of the stored page geometry: its page size and page counts.
    const DiagramPageGeometryState& pages = diagram_page_geometry();
    DrawPageGrid(dc, pages.page_x, pages.page_y, -pages.neg_across, -pages.neg_down);
  }
  DiagramDrawSelection(window, dc);
  if (!GetWindowProp(window, kPropFontCaching)) FontTableReleaseFonts(dc, window);
}

LRESULT kvoEraseBkGrnd(HWND window, HDC dc, const RECT*) {
  int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  RECT box{};
  GetClipBox(dc, &box);
  HBRUSH brush = CreateSolidBrush(DiagramGetBackgroundColor(window, 0));
  FillRect(dc, &box, brush);
  DeleteObject(brush);
  RestoreDC(dc, saved);
  return 1;
}

int kvoKey(HWND window, int key) {
  switch (key) {
    case VK_RETURN:
      // The editor marks the diagram modified when it reports a change; Cancel leaves it.
      SetCurrentCommandId(CMD_EDITOR_ATTRIBUTES);
      CmdEditSelectedObject();
      return 1;
    case VK_PRIOR:
      send_scroll(window, control_down() ? WM_HSCROLL : WM_VSCROLL, SB_PAGEUP);
      return 1;
    case VK_NEXT:
      send_scroll(window, control_down() ? WM_HSCROLL : WM_VSCROLL, SB_PAGEDOWN);
      return 1;
    case VK_END:
      send_scroll(window, WM_VSCROLL, SB_BOTTOM);
      return 1;
    case VK_HOME:
      send_scroll(window, WM_VSCROLL, SB_TOP);
      return 1;
    case VK_LEFT:
      send_scroll(window, WM_HSCROLL, control_down() ? SB_PAGEUP : SB_LINEUP);
      return 1;
    case VK_UP:
      send_scroll(window, WM_VSCROLL, control_down() ? SB_PAGEUP : SB_LINEUP);
      return 1;
    case VK_RIGHT:
      send_scroll(window, WM_HSCROLL, control_down() ? SB_PAGEDOWN : SB_LINEDOWN);
      return 1;
    case VK_DOWN:
      send_scroll(window, WM_VSCROLL, control_down() ? SB_PAGEDOWN : SB_LINEDOWN);
      return 1;
    case VK_DELETE:
      CmdDelete();
      return 1;
    default:
      return 0;
  }
}

int kvoCloseQuery(HWND window, const char* proposed_name) {
  if (GetWindowProp(window, kPropModified) == 0) return 1;
  if (KelvoHasFile(kvo_current_window()) && !FileGetLockedPath(window)) {
    switch (KelvoMessageBoxRC(window, 101, KelvoGetFileName(window), "Kelvo",
                              MB_YESNOCANCEL | MB_ICONQUESTION)) {
      case IDYES:
        return CmdFileSaveAs();
      case IDNO:
        return 1;
      default:
        return 0;
    }
  }
  return AskSaveChangesEx(window, KelvoHasFile(window), proposed_name) == IDCANCEL ? 0 : 1;
}

int kvoDeleteDiagram(HWND window) {
  kvoActivate(window, 0);
  DiagramSetPrinterDC(nullptr, window);
  if (HDC dc = GetDC(window)) {
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ReleaseDC(window, dc);
  }
  if (auto font = reinterpret_cast<HGDIOBJ>(GetWindowProp(window, kPropBaseFont))) {
    DeleteObject(font);
    SetWindowProp(window, kPropBaseFont, 0);
    // The base font (W120) is that font too unless an old file replaced it.
    if (GetWindowProp(window, kPropBaseFontHandle) == reinterpret_cast<intptr_t>(font))
      SetWindowProp(window, kPropBaseFontHandle, 0);
  }
  serverDisconnectWindow(window);
  if (FileGetLockedPath(window)) mem_free(FileReleaseLock(window));
  ModelFree(window);
  return 1;
}

int kvoSetEmpty(HWND window, intptr_t) {
  KelvoCheckMenus(window, 0);
  kvoDeleteDiagram(window);
  kvoInitDiagram(window, nullptr, 1);
  KelvoSetWindowProp(window, kPropOptionsLoaded, 0);
  DiagramSetOptionDefaults(window, 0, reinterpret_cast<intptr_t>(window));
  return 1;
}

void kvoDestroy(HWND window) {
  // A window that was never set up (or is destroyed a second time) has no arrays and was
  // never counted; it must not change the count.
  if (!GetWindowProp(window, kPropKelvoArray)) return;
  if (kvo_diagram_window_count() == 1) {
    auto prefs = static_cast<uint32_t>(GetWindowProp(window, kPropPrefs)) & 0xFFFF;
    SetWindowProp(window, kPropPrefs, 0);
    MenusApplyPrefs(window, prefs);
  }
  ModelFreeFileRecordUdps(window);
  DiagramSetFileRecord(window, nullptr);
  if (auto* server = reinterpret_cast<ServerRecord*>(GetWindowProp(window, kPropDatabase))) {
    serverCloseDatabase(server);
    serverCleanup(&server);
    SetWindowProp(window, kPropDatabase, 0);
  }
  for (int slot : {66, 67, 68}) KelvoSetPropString(window, slot, nullptr);
  KelvoSetDBMSTriggerDelim(window, nullptr);
  FontTableFree(window);
  PrintInfoWindowClosed(window);
  // What the property arrays still own goes with them: the naming macros, the default
  // owner, the filter texts, the domain table, the client tool's lists and the datatype table.
  for (int slot : {int{kPropIndexNameMacro}, int{kPropTableNameMacro}, 92, 65, 84, 85})
    KelvoSetPropString(window, slot, nullptr);
  ColDomsSet(window, nullptr);
  ClientExtFree(window, nullptr);
  dbms_load_window_datatype_table(window, 0, 0);
  DiagramPropsFree(window);
  kvo_set_diagram_window_count(kvo_diagram_window_count() - 1);
  GdiCachesRelease(window);
}
