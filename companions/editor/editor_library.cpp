// The editor library: the editor control's frame over its inner edit, and the library's
// operations.
#include "companions/editor/editor_library.h"

#include <map>

#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

namespace {

// One editor control: its inner edit and, while it has a label, the label's static.
struct Frame {
  HWND inner = nullptr;
  HWND label = nullptr;
};

// Never destroyed: a host may free its models from its own static destructors.
std::map<HWND, Frame>& frames() {
  static auto& map = *new std::map<HWND, Frame>;
  return map;
}
// The editor last reported for each window (its dialog).
std::map<HWND, HWND>& editors() {
  static auto& map = *new std::map<HWND, HWND>;
  return map;
}
HINSTANCE g_instance = nullptr;
UINT g_current_message = 0;
const KvoResetRegistrar kReset([] {
  frames().clear();
  editors().clear();
  g_current_message = 0;
});

enum : int { kLabelId = 2, kLabelHeight = 16 };
// The edit messages: they go to the inner edit.
constexpr UINT kFirstEditMessage = EM_GETSEL, kLastEditMessage = 0x00FF;

Frame* frame_of(HWND window) {
  auto found = frames().find(window);
  return found == frames().end() ? nullptr : &found->second;
}

// The label on its line at the top, the edit in the rest of the frame.
void layout(HWND window) {
  Frame* f = frame_of(window);
  if (!f || !f->inner) return;
  RECT client{};
  GetClientRect(window, &client);
  int top = 0;
  if (f->label) {
    top = kLabelHeight < client.bottom ? kLabelHeight : client.bottom;
    MoveWindow(f->label, 0, 0, client.right, top, TRUE);
  }
  MoveWindow(f->inner, 0, top, client.right, client.bottom - top, TRUE);
}

// Creates the inner edit with the frame's edit styles and text.
LRESULT create(HWND window, const CREATESTRUCT* cs) {
  DWORD kept = static_cast<DWORD>(cs->style) & (ES_READONLY | ES_NOHIDESEL | WS_HSCROLL);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                ES_AUTOHSCROLL | ES_WANTRETURN | kept;
  HWND inner = CreateWindowEx(0, "EDIT", cs->lpszName ? cs->lpszName : "", style, 0, 0, cs->cx,
                              cs->cy, window, reinterpret_cast<HMENU>(INT_PTR{kEditorInnerId}),
                              cs->hInstance, nullptr);
  if (!inner) return -1;
  frames()[window] = Frame{inner, nullptr};
  layout(window);
  return 0;
}

// A notification of the inner edit, passed to the dialog as the frame's own; the edit that
// gets the focus becomes the current edit control.
void notify(HWND window, HWND inner, WPARAM wparam) {
  UINT code = HIWORD(wparam);
  if (code == EN_SETFOCUS)
    SendMessage(inner, EditorLibCurrentMessage(), 0, reinterpret_cast<LPARAM>(window));
  if (HWND parent = GetParent(window))
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code),
                reinterpret_cast<LPARAM>(window));
}

LRESULT frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return create(window, reinterpret_cast<CREATESTRUCT*>(lparam));
  Frame* f = frame_of(window);
  HWND inner = f ? f->inner : nullptr;
  if (!inner) return DefWindowProc(window, message, wparam, lparam);
  switch (message) {
    case WM_SIZE:
      layout(window);
      return 0;
    case WM_SETFOCUS:
      SetFocus(inner);
      return 0;
    case WM_ENABLE:
      EnableWindow(inner, static_cast<BOOL>(wparam));
      return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lparam) == inner) notify(window, inner, wparam);
      return 0;
    case WM_SETFONT:
      if (f->label) SendMessage(f->label, WM_SETFONT, wparam, FALSE);
      return SendMessage(inner, message, wparam, lparam);
    case WM_GETDLGCODE:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
      return SendMessage(inner, message, wparam, lparam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // The dialog colours the editor's parts as it colours its own controls.
      if (HWND parent = GetParent(window))
        return SendMessage(parent, message, wparam, reinterpret_cast<LPARAM>(window));
      break;
    case WM_NCDESTROY:
      frames().erase(window);
      break;
    default:
      if (message >= kFirstEditMessage && message <= kLastEditMessage)
        return SendMessage(inner, message, wparam, lparam);
      break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

bool registered(const char* name) {
  WNDCLASSEX info{};
  return GetClassInfoEx(g_instance, name, &info) && info.lpfnWndProc == &frame_proc;
}

}  // namespace

void EditorLibInit(HINSTANCE resources) {
  g_instance = resources;
  EditorLibRegisterClasses();
}

bool EditorLibRegisterClasses(void) {
  bool ok = true;
  for (const char* name : {kEditorClass, kEditorDialogClass}) {
    if (registered(name)) continue;
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = &frame_proc;
    wc.hInstance = g_instance;
    wc.lpszClassName = name;
    ok = RegisterClass(&wc) != 0 && ok;
  }
  return ok;
}

bool EditorLibIsEditor(HWND window) { return window && frame_of(window) && IsWindow(window); }

HWND EditorLibInnerEdit(HWND window) {
  Frame* f = window ? frame_of(window) : nullptr;
  return f ? f->inner : window;
}

BOOL EditorLibChildMoved(HWND child, LPARAM) {
  if (EditorLibIsEditor(child)) layout(child);
  return TRUE;
}

UINT EditorLibCurrentMessage(void) {
  if (!g_current_message) g_current_message = RegisterWindowMessage("KelvoEditCtrlCurrent");
  return g_current_message;
}

void EditorLibSetLabel(HWND editor, const char* text) {
  Frame* f = frame_of(editor);
  if (!f) return;
  bool wanted = text && *text;
  if (wanted && !f->label) {
    f->label =
        CreateWindowEx(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0, editor,
                       reinterpret_cast<HMENU>(INT_PTR{kLabelId}), g_instance, nullptr);
    if (f->label) SendMessage(f->label, WM_SETFONT, SendMessage(f->inner, WM_GETFONT, 0, 0), 0);
  } else if (wanted) {
    SetWindowText(f->label, text);
  } else if (f->label) {
    DestroyWindow(f->label);
    f->label = nullptr;
  }
  layout(editor);
}

HWND EditorLibWindow(HWND dialog, int control_id) {
  HWND control = dialog ? GetDlgItem(dialog, control_id) : nullptr;
  if (control) editors()[dialog] = control;
  return control;
}

HWND EditorLibEditorOf(HWND window) {
  if (!window) return nullptr;
  if (EditorLibIsEditor(window)) return EditorLibInnerEdit(window);
  auto found = editors().find(window);
  if (found == editors().end()) return nullptr;
  if (!IsWindow(found->second)) {
    editors().erase(found);
    return nullptr;
  }
  return EditorLibInnerEdit(found->second);
}
