// The headless host.
#include "host.h"

#include <algorithm>

#include "domain_sheet.h"
#include "index_editor.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/schema_run.h"
#include "kelvo/schemagen.h"
#include "kelvo/startup.h"
#include "kelvo/text_preview.h"
#include "kelvo/window_props.h"
#include "rule_sheet.h"
#include "view_manager.h"

namespace kvo_host {

const char kFrameClass[] = "KelvoHostFrame";
const char kDiagramClass[] = "KelvoDiagram";

namespace {

Host* g_host = nullptr;

enum : UINT { kHostCommandMenuLayout = 209, kHostCommand200 = 200 };
// Messages the library sends the diagram window to have the host run something.
enum : UINT {
  kHostPreview = 1040,          // the text preview
  kHostSchemaRun = 1041,        // the status dialog of a schema run
  kHostAccessCallbacks = 1055,  // the callback table of the Access connection kind
  kHostGenOptions = 1058,       // the schema generation options dialog
  kHostViewEditor = 1043,       // the view editors
  kHostViewRelEditor = 1044,    // the view relationship editor
  kHostEntityEditor = 1046,     // the entity editor
  kHostAttributeSheet = 1047,   // the attribute property sheet
  kHostIndexEditor = 1050,      // the index editor
  kHostRelSheet = 1051,         // the relationship sheet, logical level
  kHostRelPhysicalSheet = 1052  // the relationship sheet, physical level
};
enum : int { kPropFileRecord = 22 };
enum : UINT {
  kOptionsClose = 2002
};  // the options dialog's Close        // set by the library once a window is set up
enum : WPARAM { kFontCachingTimer = 276 };  // the diagram window's font-caching timer

// The status dialog of a schema run: the library's procedure does the work; the host's
// frame closes the dialog once Abort (or Close) finds the run over, and answers 1 for a
// run without failures, 2 for one with failures.
SchemaGenParam* g_status_record = nullptr;

INT_PTR status_frame_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) g_status_record = reinterpret_cast<SchemaGenParam*>(lparam);
  if (message == WM_COMMAND && (LOWORD(wparam) == KVO_STATUS_ABORT || LOWORD(wparam) == IDCANCEL)) {
    if (SchemaGenOnAbortCancel(g_status_record, dialog))
      EndDialog(dialog, g_status_record && g_status_record->failures ? 2 : 1);
    return TRUE;
  }
  return GenerateStatusDlgWndProc(dialog, message, wparam, lparam);
}

LRESULT run_status_dialog(HWND window, LPARAM record) {
  SchemaGenParam* outer = g_status_record;
  INT_PTR result = DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(KVO_STATUS_DIALOG),
                                  window, status_frame_proc, record);
  g_status_record = outer;
  return result < 0 ? 0 : result;
}

// The schema-generation options dialog over the DBMS's template: the library's procedure
// gets the request with every message; OK, Cancel and Close end the dialog once it has
// answered 1 for them.
LPARAM g_options_request = 0;

INT_PTR options_frame_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) g_options_request = lparam;
  INT_PTR result = SCHEMAREPORTEDITORDlgWndProc(dialog, message, wparam, g_options_request);
  if (message == WM_COMMAND && result == 1) {
    UINT id = LOWORD(wparam);
    if (id == IDOK || id == IDCANCEL || id == kOptionsClose) EndDialog(dialog, id);
  }
  return message == WM_INITDIALOG ? TRUE : result;
}

LRESULT run_options_dialog(HWND window, WPARAM owner, LPARAM request) {
  if (!request) return 0;
  LPARAM outer = g_options_request;
  int template_id = dbms_schema_gen_dlg_template(KelvoGetDBMS(window), KelvoGetDBMSVersion(window));
  HWND parent = owner ? reinterpret_cast<HWND>(owner) : window;
  INT_PTR result = DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(template_id), parent,
                                  options_frame_proc, request);
  g_options_request = outer;
  return result < 0 ? 0 : result;
}

// The text preview, owned by the window the caller named; the library's procedure routes
// the dialog's messages to their handlers.
LRESULT run_preview(HWND window, LPARAM lparam) {
  auto* record = reinterpret_cast<PreviewRecord*>(lparam);
  if (!record) return 0;
  HWND parent = record->owner ? record->owner : window;
  INT_PTR result = DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(KVO_PREVIEW_DIALOG),
                                  parent, PreviewDlgWndProc, lparam);
  return result < 0 ? 0 : result;
}

}  // namespace

Host::~Host() { shutdown(); }

bool Host::start() {
  if (started_) return true;
  if (g_host) {
    error_ = "another host is running";
    return false;
  }
  instance_ = GetModuleHandle(nullptr);
  if ((kvoInitInstance() & 0xFFFF) == 0) {
    error_ = "the library could not start (its dialog classes could not be registered)";
    return false;
  }
  WNDCLASS frame{};
  frame.lpfnWndProc = &Host::frame_proc;
  frame.hInstance = instance_;
  frame.lpszClassName = kFrameClass;
  WNDCLASS diagram;
  kvoWindowClass(&diagram);
  diagram.lpfnWndProc = &Host::diagram_proc;
  diagram.hInstance = instance_;
  diagram.hCursor = LoadCursor(nullptr, IDC_ARROW);
  diagram.lpszClassName = kDiagramClass;
  if (!RegisterClass(&frame) || !RegisterClass(&diagram)) {
    error_ = "the host window classes could not be registered";
    UnregisterClass(kFrameClass, instance_);
    kvoExit();
    return false;
  }
  ViewManagerInstall();
  g_host = this;
  started_ = true;
  return true;
}

bool Host::shutdown() {
  if (!started_) return true;
  while (!open_.empty()) {
    HWND frame = open_.back().frame;
    DestroyWindow(frame);  // the diagram window's WM_DESTROY tears its diagram down
    forget(open_.empty() ? nullptr : open_.back().window);
  }
  UnregisterClass(kDiagramClass, instance_);
  UnregisterClass(kFrameClass, instance_);
  ViewManagerDestroyAll();
  kvoSetMultiViewAPI(nullptr);
  bool ok = kvoExit() != 0;
  g_host = nullptr;
  started_ = false;
  return ok;
}

HWND Host::open_diagram(const char* command_text, uint32_t prefs) {
  if (!started_) {
    error_ = "the host is not started";
    return nullptr;
  }
  HWND frame = CreateWindowEx(0, kFrameClass, "Kelvo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024,
                              768, nullptr, nullptr, instance_, nullptr);
  if (!frame) {
    error_ = "the frame window could not be created";
    return nullptr;
  }
  HWND window =
      CreateWindowEx(0, kDiagramClass, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0,
                     1000, 700, frame, nullptr, instance_, nullptr);
  if (!window) {
    DestroyWindow(frame);
    error_ = "the diagram window could not be created";
    return nullptr;
  }
  open_.push_back({frame, window, command_text ? command_text : ""});
  kvoSetCurrentWindow(window);
  // The creation record: the command text, the instance and the window menu (none).
  CREATESTRUCT creation{};
  creation.lpCreateParams = const_cast<char*>(open_.back().command_text.c_str());
  creation.hInstance = instance_;
  creation.hwndParent = frame;
  // The view manager is there before the library sets the window up, which may read a
  // model file and its stored displays.
  intptr_t vm = ViewManagerCreate(window);
  kvoNewDiagram(frame, window, &creation, prefs, 0);
  if (!KelvoGetWindowProp(window, kPropFileRecord)) {
    error_ = "the library did not set up the diagram window";
    DestroyWindow(frame);
    forget(window);
    return nullptr;
  }
  kvoSetViewMgr(window, vm);
  // The new window is activated as a frame activates its newest child: its menus (none
  // here) and the page extent that scrolling and dragging keep within.
  kvoActivateMenu(window, nullptr);
  return window;
}

bool Host::request_close(HWND diagram) {
  auto it = std::find_if(open_.begin(), open_.end(),
                         [&](const OpenDiagram& d) { return d.window == diagram; });
  if (it == open_.end()) return false;
  if ((kvoCloseQuery(diagram, nullptr) & 0xFFFF) == 0) return false;
  HWND frame = it->frame;
  DestroyWindow(frame);
  forget(diagram);
  return true;
}

LRESULT Host::key(HWND diagram, int virtual_key, bool ctrl) {
  if (ctrl) kvoSetKeyState(VK_CONTROL, 1);
  LRESULT result = SendMessage(diagram, WM_KEYDOWN, static_cast<WPARAM>(virtual_key), 0);
  if (ctrl) kvoSetKeyState(VK_CONTROL, 0);
  return result;
}

void Host::command(HWND diagram, UINT id) { SendMessage(diagram, WM_COMMAND, id, 0); }

void Host::repaint(HWND diagram, bool erase) {
  InvalidateRect(diagram, nullptr, erase ? TRUE : FALSE);
  UpdateWindow(diagram);
}

int Host::pump() { return kvoPumpMessages(); }

HWND Host::frame_of(HWND diagram) const {
  for (const OpenDiagram& d : open_)
    if (d.window == diagram) return d.frame;
  return nullptr;
}

std::vector<HWND> Host::diagrams() const {
  std::vector<HWND> windows;
  for (const OpenDiagram& d : open_) windows.push_back(d.window);
  return windows;
}

void Host::clear_logs() {
  scroll_requests_.clear();
  host_commands_.clear();
  paints_ = 0;
}

void Host::forget(HWND window) {
  open_.erase(std::remove_if(open_.begin(), open_.end(),
                             [&](const OpenDiagram& d) { return d.window == window; }),
              open_.end());
  // Another open diagram becomes current, as when the user activates it.
  kvoSetCurrentWindow(open_.empty() ? nullptr : open_.back().window);
}

LRESULT Host::frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (g_host) {
    if (message == WM_COMMAND) {
      g_host->host_commands_.push_back({window, LOWORD(wparam), lparam});
      return 0;
    }
    if (message == KVO_MSG_SAVE_AS_NAME) {
      // A model may not be saved over the file another open diagram is bound to.
      const char* path = reinterpret_cast<const char*>(lparam);
      for (const OpenDiagram& d : g_host->open_) {
        auto bound = reinterpret_cast<const char*>(GetWindowProp(d.window, 24));
        if (d.frame != window && path && bound && std::string(bound) == path) return 0;
      }
      return 1;
    }
    if (message == WM_CLOSE) {
      for (const OpenDiagram& d : g_host->open_)
        if (d.frame == window) {
          g_host->request_close(d.window);
          return 0;
        }
    }
  }
  return DefWindowProc(window, message, wparam, lparam);
}

LRESULT Host::diagram_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!g_host) return DefWindowProc(window, message, wparam, lparam);
  return g_host->on_diagram_message(window, message, wparam, lparam);
}

LRESULT Host::on_diagram_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      kvoPaint(window, dc, &paint.rcPaint, paint.fErase ? 1 : 0);
      EndPaint(window, &paint);
      ++paints_;
      return 0;
    }
    case WM_ERASEBKGND:
      return kvoEraseBkGrnd(window, reinterpret_cast<HDC>(wparam), nullptr);
    case WM_KEYDOWN:
      if (kvoKey(window, static_cast<int>(wparam)) & 0xFFFF) return 0;
      break;
    case WM_COMMAND: {
      UINT id = LOWORD(wparam);
      // The host runs its own commands and the editors asked for with lParam -1.
      if (lparam == -1 || id == kHostCommand200 || id == kHostCommandMenuLayout) {
        host_commands_.push_back({window, id, lparam});
        return 0;
      }
      kvoCommand(window, id);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      scroll_requests_.push_back({window, message, LOWORD(wparam)});
      kvoScroll(window, message, LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_TIMER:
      // The library arms the font-caching timer but handles no WM_TIMER itself.
      if (wparam == kFontCachingTimer) {
        EndCaching(window);
        return 0;
      }
      break;
    case WM_CLOSE:
      request_close(window);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      kvoTrackMouse(window, message, wparam, static_cast<int16_t>(LOWORD(lparam)),
                    static_cast<int16_t>(HIWORD(lparam)), nullptr);
      return 0;
    case kHostViewEditor:
    case kHostViewRelEditor:
    case kHostEntityEditor:
    case kHostAttributeSheet:
    case kHostRelSheet:
    case kHostRelPhysicalSheet:
      // This host runs no view, relationship, entity or attribute editor: nothing changed.
      return 0;
    case kHostIndexEditor:
      return RunIndexEditor(window, reinterpret_cast<const intptr_t*>(lparam));
    case kHostAccessCallbacks:
      // No callback table for the Access connection kind: the host has none.
      return 0;
    case kHostSchemaRun:
      return run_status_dialog(window, lparam);
    case KVO_DOMAIN_EDITOR_MESSAGE:
      return RunDomainSheet(window, reinterpret_cast<const ColDomEditorRequest*>(lparam));
    case KVO_RULE_EDITOR_MESSAGE:
      return RunRuleSheet(window, reinterpret_cast<const ValidRuleEditorRequest*>(lparam));
    case kHostGenOptions:
      return run_options_dialog(window, wparam, lparam);
    case kHostPreview:
      return run_preview(window, lparam);
    case KVO_VM_SAVE_MESSAGE:
      return ViewManagerSave(window, reinterpret_cast<ViewMgrStream*>(lparam));
    case KVO_VM_LOAD_MESSAGE:
      return ViewManagerLoad(window, reinterpret_cast<ViewMgrStream*>(lparam));
    case WM_DESTROY:
      kvoDeleteDiagram(window);
      kvoDestroy(window);
      ViewManagerDestroy(window);
      return 0;
    default:
      break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace kvo_host
