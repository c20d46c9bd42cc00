// Dialog boxes: creating a dialog and its controls from a template in the Windows binary
// layout (dialog units turned into pixels with the base units of the dialog font), the
// standard dialog class and the default dialog procedure (DWLP_ window data, the default
// button, WM_NEXTDLGCTL, WM_CLOSE as IDCANCEL, saving and restoring the focus), EndDialog
// and the modal loop, which dispatches every window's messages and lets the automation
// layer play the user once the queue runs dry.
#include <algorithm>
#include <climits>

#include "companions/resources/dialogs.h"
#include "kelvo/reset.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "platform/controls/internal.h"
#include "platform/window_hooks.h"

namespace kvo::ctl {
namespace {

// Builds dialogs in create_dialog, which both the modal and the modeless entry points reach, and
// hangs a DialogInfo on each window under the address of this key. Messages enter through
// DefDlgProc, which asks the dialog procedure first and falls back to default_dialog or
// DefWindowProc. A modal call disables the owner, creates the dialog and stays in run_modal until
// EndDialog sets the ended flag; the window is destroyed only after that loop. Sent messages can
// run handlers that destroy the dialog, so the code tests IsWindow after them and holds the
// DialogInfo by shared pointer, which outlives the window.
const char kDialogKey = 0;

struct DialogInfo {
  int template_id = 0;
  HFONT font = nullptr;           // WM_GETFONT
  HFONT template_font = nullptr;  // made from the template, deleted with the dialog
  int base_x = 7;
  int base_y = 17;
  // Zero means that no default button is recorded; DM_GETDEFID then searches the controls.
  WORD def_id = 0;
  HWND focus = nullptr;  // the control to give the focus back to
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  // The number auto_dialog_shown returned, handed back to auto_dialog_ended when a modal dialog
  // closes; -1 until the dialog has been reported.
  int record = -1;
  DLGPROC proc = nullptr;  // for a dialog class without room for DWLP_DLGPROC
  DWORD style = 0;
  HWND disabled_owner = nullptr;  // the owner a modal dialog disabled
};

// A function-local static is constructed at first use, so it does not depend on the order in which
// the static initialisers of the program run. New dialogs go to the end.
std::vector<HWND>& open_dialogs() {
  static std::vector<HWND> list;
  return list;
}

void reset_dialogs() { open_dialogs().clear(); }
const KvoResetRegistrar kReset(&reset_dialogs);

std::shared_ptr<DialogInfo> info_of(HWND hwnd) { return state_of<DialogInfo>(hwnd, &kDialogKey); }

// Called for every destroyed window (after its WM_NCDESTROY, whatever its procedure did).
void forget_dialog(HWND hwnd) {
  auto& list = open_dialogs();
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
  // Only the template font is deleted; a font that came in with WM_SETFONT belongs to its sender.
  // Both handles are cleared because run_modal may still hold this DialogInfo after the window has
  // gone.
  if (auto info = info_of(hwnd)) {
    if (info->template_font) DeleteObject(info->template_font);
    info->template_font = info->font = nullptr;
  }
}

// Tells whether the window class reserved enough extra bytes for a DWLP_ slot. The sign is tested
// before the cast, since a negative offset would turn into a huge size_t.
bool has_extra(HWND hwnd, int offset, size_t size) {
  WindowRecord* w = window_record(hwnd);
  return w && offset >= 0 && static_cast<size_t>(offset) + size <= w->extra.size();
}

DLGPROC dialog_proc_of(HWND hwnd) {
  if (has_extra(hwnd, DWLP_DLGPROC, sizeof(DLGPROC)))
    return reinterpret_cast<DLGPROC>(GetWindowLongPtr(hwnd, DWLP_DLGPROC));
  auto info = info_of(hwnd);
  return info ? info->proc : nullptr;
}

void set_msg_result(HWND hwnd, LRESULT value) {
  if (has_extra(hwnd, DWLP_MSGRESULT, sizeof(LRESULT)))
    SetWindowLongPtr(hwnd, DWLP_MSGRESULT, value);
}

LRESULT msg_result(HWND hwnd) {
  return has_extra(hwnd, DWLP_MSGRESULT, sizeof(LRESULT)) ? GetWindowLongPtr(hwnd, DWLP_MSGRESULT)
                                                          : 0;
}

// Asks the control itself instead of looking at its class name, so a custom control that reports
// one of these codes takes part in the default-button handling.
bool is_push_button(HWND ctl) {
  LRESULT code = SendMessage(ctl, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The push button that shows the default style: the focused push button, else the
// dialog's default button.
void follow_default_button(HWND dlg, DialogInfo& info, HWND focus) {
  HWND want = nullptr;
  if (focus && IsChild(dlg, focus) && is_push_button(focus))
    want = focus;
  else if (info.def_id)
    want = GetDlgItem(dlg, info.def_id);
  // The default id may name a control that is not a push button; then no button gets the default
  // style.
  if (want && !is_push_button(want)) want = nullptr;
  // Other buttons lose the style before the wanted one gains it, so at most one direct child shows
  // it. Buttons that already look right get no message and so no needless redraw.
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == want) continue;
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
      SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  if (want && !(SendMessage(want, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
    SendMessage(want, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// A focus outside the dialog leaves the remembered control as it was.
void save_focus(HWND dlg, DialogInfo& info) {
  HWND f = GetFocus();
  if (f && IsChild(dlg, f)) info.focus = f;
}

void restore_focus(HWND dlg, DialogInfo& info) {
  // EndDialog moves the focus to the dialog itself, which sends WM_SETFOCUS; without the ended
  // test the focus would jump straight back into a control.
  if (info.ended || IsIconic(dlg)) return;
  HWND f = info.focus;
  // The remembered control may have been destroyed or disabled since it was saved; the first tab
  // stop then takes its place.
  if (f && IsWindow(f) && IsChild(dlg, f) && IsWindowEnabled(f)) {
    SetFocus(f);
    return;
  }
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (first) dialog_set_focus(dlg, first);
}

// The messages the default dialog procedure handles itself.
LRESULT default_dialog(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto info = info_of(hwnd);
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (!dc) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_SHOWWINDOW:
      if (!wParam && info) save_focus(hwnd, *info);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ACTIVATE:
      if (!info) return DefWindowProc(hwnd, msg, wParam, lParam);
      // The low word holds the activation state; the high word tells whether the window is
      // minimised and must not take part in the comparison.
      if (LOWORD(wParam) != WA_INACTIVE)
        restore_focus(hwnd, *info);
      else
        save_focus(hwnd, *info);
      return 0;
    case WM_SETFOCUS:
      if (info) restore_focus(hwnd, *info);
      return 0;
    case DM_SETDEFID:
      if (!info || info->ended) return FALSE;
      info->def_id = static_cast<WORD>(wParam);
      follow_default_button(hwnd, *info, GetFocus());
      return TRUE;
    case DM_GETDEFID: {
      if (!info || info->ended) return 0;
      if (info->def_id) return MAKELRESULT(info->def_id, DC_HASDEFID);
      // Without a recorded id, the first child that shows the default style answers.
      for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
          return MAKELRESULT(GetDlgCtrlID(c), DC_HASDEFID);
      return 0;
    }
    case DM_REPOSITION: {
      RECT rc;
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD || !GetWindowRect(hwnd, &rc)) return 0;
      int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
      // Moves the dialog back onto the screen: on a width of 800, a 300 wide dialog at 600 goes to
      // 500. One wider than the screen ends at 0, so its left edge stays visible.
      int x = std::max(0, std::min<int>(rc.left, sw - (rc.right - rc.left)));
      int y = std::max(0, std::min<int>(rc.top, sh - (rc.bottom - rc.top)));
      SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      // The low word of lParam decides what wParam means: a control handle if it is nonzero,
      // otherwise a direction, where nonzero goes to the previous tab stop.
      if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
      } else {
        HWND focus = GetFocus();
        // With the focus outside the dialog there is no control to count from, so the search
        // starts at the beginning.
        if (focus && !IsChild(hwnd, focus)) focus = nullptr;
        target = GetNextDlgTabItem(hwnd, focus, wParam != 0);
      }
      if (target) dialog_set_focus(hwnd, target);
      return 0;
    }
    case WM_GETFONT:
      return info ? reinterpret_cast<LRESULT>(info->font) : 0;
    case WM_SETFONT:
      if (info) info->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_CLOSE: {
      // Closing is cancelling, unless the Cancel button is there and disabled.
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      // Posted, not sent, so the procedure sees an ordinary Cancel click later. The dialog is not
      // destroyed here; the lParam is null if the template has no Cancel button.
      PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// For these messages the dialog procedure's return value is itself the answer, such as the brush
// for a WM_CTLCOLOR message, so DefDlgProc does not look in DWLP_MSGRESULT.
bool returns_directly(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM ||
         msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON ||
         msg == WM_INITDIALOG;
}

// Must list the same messages as the switch in default_dialog: a case added only there would not
// be reached, because DefDlgProc tests this first.
bool handled_by_default_dialog(UINT msg) {
  switch (msg) {
    case WM_ERASEBKGND:
    case WM_SHOWWINDOW:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case DM_SETDEFID:
    case DM_GETDEFID:
    case DM_REPOSITION:
    case WM_NEXTDLGCTL:
    case WM_GETFONT:
    case WM_SETFONT:
    case WM_CLOSE:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// Creation

struct Units {
  int x;
  int y;
};

// A horizontal unit is a quarter of the average character width, a vertical one an eighth of the
// height. With base units 7 and 17, 50 units across are 87.5, rounded by MulDiv to 88 pixels, and
// 14 units down are 29.75, rounded to 30.
int to_pixels_x(int v, const Units& u) { return MulDiv(v, u.x, 4); }
int to_pixels_y(int v, const Units& u) { return MulDiv(v, u.y, 8); }

// Returns null for a template without a font, yet fills in the units, then from an em of 13. The
// caller owns the font until create_dialog puts it into the DialogInfo.
HFONT make_font(const ResDialogView& v, Units* units) {
  int em = 13;
  HFONT font = nullptr;
  if (v.has_font) {
    int points = v.point_size == 0x7FFF ? 8 : v.point_size;
    // Points become pixels at 96 per inch: 8 points give 10.67, rounded to 11. The negative height
    // below asks for the character height without internal leading.
    em = std::max(1, MulDiv(points, 96, 72));
    LOGFONT lf{};
    lf.lfHeight = -em;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    size_t n = std::min(v.font.size(), static_cast<size_t>(LF_FACESIZE - 1));
    v.font.copy(lf.lfFaceName, n);
    lf.lfFaceName[n] = '\0';
    font = CreateFontIndirect(&lf);
  }
  TEXTMETRIC tm{};
  kvoGdiFixedMetrics(em, &tm);
  units->x = std::max<int>(1, tm.tmAveCharWidth);
  units->y = std::max<int>(1, tm.tmHeight);
  return font;
}

HWND create_dialog(HINSTANCE inst, const void* bytes, size_t size, HWND parent, DLGPROC proc,
                   LPARAM param, int template_id, bool modal) {
  ResDialogView v;
  if (!res_parse_dialog(bytes, size, &v)) return nullptr;
  Units units{};
  HFONT font = make_font(v, &units);

  DWORD style = v.style;
  DWORD ex = v.ex_style;
  if (style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    // An embedded dialog is a part of its host's surface, so it loses its title bar, and
    // WS_EX_CONTROLPARENT lets tabbing go into its controls.
    style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
    ex |= WS_EX_CONTROLPARENT;
  }
  if (style & DS_SYSMODAL) ex |= WS_EX_TOPMOST;
  bool child = (style & (WS_CHILD | WS_POPUP)) == WS_CHILD;

  HMENU menu = nullptr;
  if (!child && !v.menu.empty())
    menu = LoadMenu(inst, v.menu_ordinal ? MAKEINTRESOURCE(v.menu_ordinal) : v.menu.c_str());

  RECT rc{0, 0, to_pixels_x(v.cx, units), to_pixels_y(v.cy, units)};
  // The template gives the size of the client area. This grows it by the frame, so rc.left and
  // rc.top become zero or negative and serve below as the offset from client to window origin.
  AdjustWindowRectEx(&rc, style, menu != nullptr, ex);
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  POINT pos{to_pixels_x(v.x, units), to_pixels_y(v.y, units)};
  if (style & DS_CENTER) {
    // rc.left is taken off here because it is added again below: on a width of 800, with w 306 and
    // rc.left -3, pos.x is 250 and x becomes 247, the true centre.
    pos.x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2 - rc.left;
    pos.y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2 - rc.top;
  } else if (!child && parent && !(style & DS_ABSALIGN)) {
    ClientToScreen(parent, &pos);
  }
  int x = pos.x + rc.left, y = pos.y + rc.top;
  if (!child) {
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - w));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - h));
  }

  std::string cls = v.cls.empty() ? std::string(WC_DIALOG) : v.cls;
  HWND owner = parent;
  // An owner has to be a top-level window, so a control passed as parent is replaced by its root.
  // A child dialog keeps the parent it was given.
  if (!child && parent) owner = GetAncestor(parent, GA_ROOT);
  // WS_VISIBLE is held back so that the dialog appears only after its controls exist and
  // WM_INITDIALOG has run. Messages sent during this call find no DialogInfo and no dialog
  // procedure yet, one of the cases the null checks in default_dialog cover.
  HWND dlg = CreateWindowEx(ex, cls.c_str(), v.caption.c_str(), style & ~WS_VISIBLE, x, y, w, h,
                            owner, menu, inst, nullptr);
  if (!dlg) {
    // No window took over the menu and the font, so they are released here.
    if (menu) DestroyMenu(menu);
    if (font) DeleteObject(font);
    return nullptr;
  }
  auto info = std::make_shared<DialogInfo>();
  info->template_id = template_id;
  info->base_x = units.x;
  info->base_y = units.y;
  info->modal = modal;
  info->style = style;
  attach(dlg, &kDialogKey, info);
  open_dialogs().push_back(dlg);
  // A template may name a class of its own that reserves no dialog extra bytes; dialog_proc_of
  // then finds the procedure in the DialogInfo.
  if (has_extra(dlg, DWLP_DLGPROC, sizeof(DLGPROC)))
    SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  else
    info->proc = proc;

  if (font) {
    // The dialog owns the font of its template and deletes it when it goes.
    info->template_font = font;
    info->font = font;
    SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    if (!IsWindow(dlg)) return nullptr;
  }
  HFONT dialog_font = font;

  HWND previous_default = nullptr;
  for (const ResDlgItemView& item : v.items) {
    std::vector<BYTE> data;
    if (!item.data.empty()) {
      // The creation data is preceded by a little-endian WORD that counts itself as well: three
      // bytes of data give 05 00 and then the three bytes.
      WORD n = static_cast<WORD>(item.data.size() + 2);
      data.push_back(static_cast<BYTE>(n & 0xFF));
      data.push_back(static_cast<BYTE>(n >> 8));
      data.insert(data.end(), item.data.begin(), item.data.end());
    }
    HWND ctl = CreateWindowEx(item.ex_style | WS_EX_NOPARENTNOTIFY, item.cls.c_str(),
                              item.text.c_str(), item.style | WS_CHILD, to_pixels_x(item.x, units),
                              to_pixels_y(item.y, units), to_pixels_x(item.cx, units),
                              to_pixels_y(item.cy, units), dlg,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), inst,
                              data.empty() ? nullptr : data.data());
    // Creating a control runs its window procedure, which can end in the destruction of the
    // dialog. This is tested first because destroying the dialog takes the control along.
    if (!IsWindow(dlg)) return nullptr;
    if (!ctl) {
      if (style & DS_NOFAILCREATE) continue;
      DestroyWindow(dlg);
      return nullptr;
    }
    if (dialog_font) SendMessage(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(dialog_font), FALSE);
    if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
      // The last default push button of the template is the default button.
      if (previous_default && IsWindow(previous_default))
        SendMessage(previous_default, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
      previous_default = ctl;
      // Keeps the recorded id in step with the one button that still shows the default style.
      info->def_id = item.id;
    }
  }

  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  info->focus = first;
  LRESULT r = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return nullptr;
  // A nonzero answer to WM_INITDIALOG leaves the focus to the dialog code; zero means that the
  // procedure has set it. A hidden DS_CONTROL dialog does not take the focus from its host. The
  // first tab stop is looked up again, since the procedure may have disabled or hidden controls.
  if (r && (!(style & DS_CONTROL) || (style & WS_VISIBLE))) {
    HWND focus = GetNextDlgTabItem(dlg, nullptr, FALSE);
    if (focus) dialog_set_focus(dlg, focus);
    if (!IsWindow(dlg)) return nullptr;
  }
  // Picks up a control the procedure focused itself; if the focus is elsewhere, the first tab stop
  // noted above remains.
  save_focus(dlg, *info);
  // A modal dialog is shown even without WS_VISIBLE in its template, since its caller waits for
  // it. One that WM_INITDIALOG has already ended stays hidden.
  if (((style & WS_VISIBLE) || modal) && !info->ended &&
      !(GetWindowLong(dlg, GWL_STYLE) & WS_VISIBLE))
    ShowWindow(dlg, SW_SHOWNORMAL);
  if (!IsWindow(dlg)) return nullptr;
  info->record = auto_dialog_shown(dlg, template_id, modal);
  return dlg;
}

const void* template_bytes(LPCSTR name, size_t* size, int* id) {
  *id = res_name_id(name);
  return *id >= 0 ? res_dialog_template(*id, size) : nullptr;
}

// Returns the caller's pointer unchanged. An id of 0 marks a template that was not recognised, and
// the size is then only an upper bound for the parser.
const void* indirect_bytes(LPCDLGTEMPLATE tmpl, size_t* size, int* id) {
  *size = 0;
  *id = res_dialog_id_of(tmpl, size);
  // A template of the caller's own: a dialog template never exceeds 64 KB.
  if (!*id) *size = 0x10000;
  return tmpl;
}

// Each pass does one thing and then goes back to the queue, so its consequences are handled before
// the next step. When the queue is dry the owner hears WM_ENTERIDLE, then the automation plays the
// dialog once, then it is cancelled once, and at last EndDialog is forced. A dialog that ignores
// all of this therefore still ends, with KVO_DIALOG_FORCED.
INT_PTR run_modal(HWND dlg, std::shared_ptr<DialogInfo> info, HWND disabled_owner) {
  bool played = false, cancelled = false;
  int ended = KVO_DIALOG_BY_HANDLER;
  int idle_notes = 0;
  bool idle_sent = false;
  HWND owner = GetWindow(dlg, GW_OWNER);
  // A queue that never runs dry (a window that keeps posting to itself) must not keep the
  // user away for ever: after this many messages in a row the user acts anyway.
  const int kBusyLimit = 100000;
  int busy = 0;
  while (IsWindow(dlg) && !info->ended) {
    MSG msg;
    if (busy < kBusyLimit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ++busy;
      if (msg.message == WM_QUIT) {
        // WM_QUIT is meant for the outer message loop, so it is posted again. The dialog has not
        // ended at this point and the result is 0.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (!IsDialogMessage(dlg, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      idle_sent = false;
      continue;
    }
    busy = 0;
    // A message from the queue clears idle_sent, so an owner that posts something on each
    // WM_ENTERIDLE would be notified without end; the limit of 16 lets the loop move on to the
    // automation.
    if (!idle_sent && owner && !(info->style & DS_NOIDLEMSG) && idle_notes < 16) {
      idle_sent = true;
      ++idle_notes;
      SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dlg));
      continue;
    }
    if (!played) {
      played = true;
      if (!auto_play_dialog(dlg, info->template_id)) {
        cancelled = true;
        ended = KVO_DIALOG_CANCELLED;
        auto_cancel_dialog(dlg);
      }
      continue;
    }
    if (!cancelled) {
      // The handler left the dialog open and nothing more happens: the user walks away.
      cancelled = true;
      ended = KVO_DIALOG_CANCELLED;
      auto_cancel_dialog(dlg);
      continue;
    }
    ended = KVO_DIALOG_FORCED;
    EndDialog(dlg, IDCANCEL);
  }
  INT_PTR result = info->ended ? info->result : 0;
  // EndDialog clears the field once it has enabled the owner. This covers the other ways out,
  // WM_QUIT and a dialog destroyed directly, and comes before DestroyWindow so that the owner can
  // be activated again.
  if (info->disabled_owner && IsWindow(disabled_owner)) EnableWindow(disabled_owner, TRUE);
  info->disabled_owner = nullptr;
  auto_dialog_ended(info->record, result, ended);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

INT_PTR dialog_box(HINSTANCE inst, const void* bytes, size_t size, HWND parent, DLGPROC proc,
                   LPARAM param, int id) {
  if (!bytes) return -1;
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  HWND disabled_owner = nullptr;
  // An owner that is already disabled, for instance by another modal dialog, is left alone and so
  // is not enabled too early when this one closes.
  if (owner && IsWindowEnabled(owner)) {
    disabled_owner = owner;
    EnableWindow(owner, FALSE);
  }
  HWND dlg = create_dialog(inst, bytes, size, parent, proc, param, id, true);
  if (!dlg) {
    if (disabled_owner && IsWindow(disabled_owner)) EnableWindow(disabled_owner, TRUE);
    return -1;
  }
  auto info = info_of(dlg);
  // Set only after creation. If WM_INITDIALOG already called EndDialog, the loop in run_modal does
  // not start and the owner is enabled behind it.
  info->disabled_owner = disabled_owner;
  return run_modal(dlg, info, disabled_owner);
}

const bool kRegistered = [] {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
  wc.lpfnWndProc = &DefDlgProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = WC_DIALOG;
  // The hook cleans up for dialogs of other classes too, whose window procedures need not know
  // about DialogInfo.
  kvo_on_window_destroyed(&forget_dialog);
  return register_system_class(wc) != 0;
}();

}  // namespace

bool is_dialog(HWND hwnd) { return info_of(hwnd) != nullptr; }

HWND dialog_of(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetParent(h)) {
    if (is_dialog(h)) {
      // A child dialog (DS_CONTROL) belongs to the dialog that holds it.
      HWND outer = h;
      // Climbs as long as the dialog found so far is itself an embedded child: for a control on a
      // page inside a larger dialog, the larger dialog is returned.
      for (HWND p = GetParent(h); p && (GetWindowLong(outer, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) &&
                                  (GetWindowLong(outer, GWL_STYLE) & WS_CHILD);
           p = GetParent(p))
        if (is_dialog(p)) outer = p;
      return outer;
    }
    // For an owned popup GetParent returns the owner, so the climb stops here; otherwise a popup
    // would count as part of its owner's dialog.
    if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

int dialog_template_id(HWND dialog) {
  auto info = info_of(dialog);
  return info ? info->template_id : 0;
}

void dialog_set_focus(HWND dialog, HWND control) {
  if (!control || !IsWindow(control)) return;
  // A control that reports DLGC_HASSETSEL, such as an edit, gets its whole text selected, so
  // typing replaces it.
  if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessage(control, EM_SETSEL, 0, -1);
  if (auto info = info_of(dialog)) follow_default_button(dialog, *info, control);
  SetFocus(control);
}

HWND newest_dialog(int template_id) {
  auto& list = open_dialogs();
  // Goes from the newest to the oldest and skips handles that are no longer windows. An id of 0
  // accepts whatever dialog comes first.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!IsWindow(*it)) continue;
    if (template_id == 0 || dialog_template_id(*it) == template_id) return *it;
  }
  return nullptr;
}

}  // namespace kvo::ctl

using namespace kvo::ctl;

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = dialog_proc_of(hwnd);
  INT_PTR result = 0;
  if (proc) {
    // Cleared before the call, so that a value left by an earlier message is not returned for this
    // one.
    set_msg_result(hwnd, 0);
    result = proc(hwnd, msg, wParam, lParam);
  }
  // The procedure may have destroyed the dialog, and then its extra bytes can no longer be read.
  if (!IsWindow(hwnd)) return result;
  if (!result) {
    if (handled_by_default_dialog(msg)) return default_dialog(hwnd, msg, wParam, lParam);
    // For these four a zero is an answer in itself and goes back through returns_directly instead
    // of being replaced by the default handling.
    if (msg != WM_INITDIALOG && msg != WM_VKEYTOITEM && msg != WM_COMPAREITEM &&
        msg != WM_CHARTOITEM)
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (returns_directly(msg)) return result;
  return msg_result(hwnd);
}

// Marks and hides the dialog but does not destroy it, so a handler can go on using the window
// after the call; run_modal destroys a modal one. Returns FALSE for a window without a DialogInfo.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto info = info_of(dialog);
  if (!info) return FALSE;
  info->result = result;
  info->ended = true;
  // The owner is enabled before the dialog is hidden, because a disabled window could not be
  // activated in its place.
  if (info->disabled_owner && IsWindow(info->disabled_owner)) {
    EnableWindow(info->disabled_owner, TRUE);
    info->disabled_owner = nullptr;
  }
  // The focus leaves the controls for the dialog itself, as in Windows.
  HWND focus = GetFocus();
  if (focus && IsChild(dialog, focus)) SetFocus(dialog);
  if (IsWindow(dialog))
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  // An empty message wakes a loop that is waiting for input, so that it notices the end of the
  // dialog.
  if (IsWindow(dialog)) PostMessage(dialog, WM_NULL, 0, 0);
  return TRUE;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  size_t size = 0;
  int id = 0;
  const void* bytes = template_bytes(tmpl, &size, &id);
  return dialog_box(instance, bytes, size, parent, proc, param, id);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc,
                               LPARAM param) {
  if (!tmpl) return -1;
  size_t size = 0;
  int id = 0;
  const void* bytes = indirect_bytes(tmpl, &size, &id);
  return dialog_box(instance, bytes, size, parent, proc, param, id);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  size_t size = 0;
  int id = 0;
  const void* bytes = template_bytes(tmpl, &size, &id);
  if (!bytes) return nullptr;
  return create_dialog(instance, bytes, size, parent, proc, param, id, false);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc,
                               LPARAM param) {
  if (!tmpl) return nullptr;
  size_t size = 0;
  int id = 0;
  const void* bytes = indirect_bytes(tmpl, &size, &id);
  return create_dialog(instance, bytes, size, parent, proc, param, id, false);
}

// Uses the base units stored at creation, so a rectangle comes out at the same scale as the
// controls: with 7 and 17, the unit point (4, 8) becomes (7, 17).
BOOL MapDialogRect(HWND dialog, RECT* rect) {
  auto info = info_of(dialog);
  if (!info || !rect) return FALSE;
  rect->left = MulDiv(rect->left, info->base_x, 4);
  rect->right = MulDiv(rect->right, info->base_x, 4);
  rect->top = MulDiv(rect->top, info->base_y, 8);
  rect->bottom = MulDiv(rect->bottom, info->base_y, 8);
  return TRUE;
}

// Width in the low word, height in the high word, for the em of 13 that make_font uses without a
// template font. A dialog with its own font can have other units, for which MapDialogRect is the
// right call.
LONG GetDialogBaseUnits(void) {
  TEXTMETRIC tm{};
  kvoGdiFixedMetrics(13, &tm);
  return MAKELONG(tm.tmAveCharWidth, tm.tmHeight);
}
