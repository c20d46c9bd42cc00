// The automation interface: handlers that answer dialogs, menus and the common dialogs,
// the actions through which a test or host works controls as a user does (mouse clicks
// become the button and list messages, typing goes through the dialog keyboard
// interface), and the record of everything shown.
#include "kelvo/automation.h"

#include <deque>
#include <functional>
#include <map>

#include "kelvo/automation_print.h"
#include "kelvo/reset.h"
#include "platform/controls/internal.h"
#include "platform/window_hooks.h"

namespace kvo::ctl {
namespace {

// Stands in for the user: handlers stored in one shared state answer dialogs and menus, and the ui
// functions drive windows by sending the messages that real input would cause. Actions check first
// that a user could perform them, then send or route their messages and usually end in pump, so
// that posted messages are handled before they return. Dialogs and menu choices are also written
// to a record held in two parallel deques, one for C++ callers and one for C hosts. The kvoAuto
// functions wrap the ui ones, binding a handler and its context pointer into a closure.
struct AutoState {
  std::map<int, std::function<void(HWND)>> dialogs;
  std::function<void(HWND, int)> any_dialog;
  std::function<UINT(HMENU, HWND)> menu;
  std::deque<UINT> menu_answers;
  std::function<int(KvoFileDialogView&)> file;
  std::function<int(KvoFontDialogView&)> font;
  std::function<int(KvoColorDialogView&)> color;
  std::function<bool()> idle;
  // The record: entries keep their addresses (deques), and record numbers go on counting
  // across clears so that a dialog ending after a clear finds nothing to update.
  std::deque<::ui::ShownItem> shown;
  // Each view here points into the strings of the item at the same index in shown, so the two
  // deques must grow and be cleared together.
  std::deque<KvoShownItem> shown_c;
  // A record number is base plus the index: after three items and a clear, base is 3 and the next
  // item gets number 3 at index 0.
  int base = 0;
};

AutoState& state() {
  static AutoState s;
  return s;
}

// Unlike a clear of the record, this also drops the handlers and sets base to 0, so record numbers
// start again.
void reset_automation() { state() = AutoState{}; }
const KvoResetRegistrar kReset(&reset_automation);

// The queue's idle hook: the user acts while the program waits for input.
int play_idle() {
  // The hook stays installed once on_idle has been called, so finding no handler here is a normal
  // case.
  if (!state().idle) return 0;
  std::function<bool()> handler = state().idle;  // it may replace itself
  return handler() ? 1 : 0;
}

// The result borrows the caption and text of the item, so it must be made from an item that
// outlives it.
KvoShownItem c_view(const ::ui::ShownItem& item) {
  return {item.kind,         item.id,    item.owner,  item.caption.c_str(),
          item.text.c_str(), item.style, item.result, item.ended};
}

// Finds a control of a dialog, in child dialogs too.
HWND find_control(HWND dialog, int id) {
  // Direct children win over nested ones; below that the first match in depth-first window order
  // is taken.
  if (HWND c = GetDlgItem(dialog, id)) return c;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindow(c, GW_CHILD))
      if (HWND found = find_control(c, id)) return found;
  return nullptr;
}

// A user can work a control that is shown and enabled, in an enabled window.
bool workable(HWND ctl) {
  if (!ctl || !IsWindowVisible(ctl)) return false;
  // The climb ends at the first window that is not a child, after testing it. Going on would reach
  // its owner, which is disabled while a modal dialog is up, and no control of that dialog would
  // count as workable.
  for (HWND h = ctl; h; h = GetParent(h)) {
    if (!IsWindowEnabled(h)) return false;
    if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return true;
}

// Delivers a key message as the message loop would: through the dialog it belongs to.
void route(MSG msg) {
  HWND dialog = dialog_of(msg.hwnd);
  // The dialog gets the message first because Tab, Enter and Esc are handled there; a message it
  // has used must not be dispatched again.
  if (dialog && IsDialogMessage(dialog, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessage(&msg);
}

HWND focus_or(HWND fallback) {
  HWND f = GetFocus();
  return f ? f : fallback;
}

bool press_key(HWND dialog, UINT vk, bool shift, bool ctrl, bool alt) {
  HWND target = focus_or(dialog);
  // This test comes before any key state is set, so a refused key leaves no modifier held down.
  if (!target || !IsWindow(target)) return false;
  if (shift) kvoSetKeyState(VK_SHIFT, 1);
  if (ctrl) kvoSetKeyState(VK_CONTROL, 1);
  if (alt) kvoSetKeyState(VK_MENU, 1);
  // The low word is a repeat count of 1, and Alt adds bit 29: 0x20000001 with Alt, 1 without.
  LPARAM down = 1 | (alt ? static_cast<LPARAM>(KF_ALTDOWN) << 16 : 0);
  MSG m{target, alt ? static_cast<UINT>(WM_SYSKEYDOWN) : static_cast<UINT>(WM_KEYDOWN), vk, down, 0,
        {}};
  kvoSetKeyState(static_cast<int>(vk), 1);
  route(m);
  ::ui::pump();  // the character the key made
  // The key is released only after the pump, so that the character message is handled while the
  // key and its modifiers still read as down.
  kvoSetKeyState(static_cast<int>(vk), 0);
  // The focus is asked for again because the key may have moved it, as Tab does, or closed the
  // dialog.
  HWND up_target = focus_or(dialog);
  if (up_target && IsWindow(up_target)) {
    // The key-up adds the top two bits, previously down and now released: 1 becomes 0xC0000001.
    MSG u{up_target, alt ? static_cast<UINT>(WM_SYSKEYUP) : static_cast<UINT>(WM_KEYUP),
          vk,        down | (static_cast<LPARAM>(KF_UP | 0x4000) << 16),
          0,         {}};
    route(u);
  }
  if (alt) kvoSetKeyState(VK_MENU, 0);
  if (ctrl) kvoSetKeyState(VK_CONTROL, 0);
  if (shift) kvoSetKeyState(VK_SHIFT, 0);
  ::ui::pump();
  return true;
}

// Control characters go through press_key as whole key strokes, since a dialog acts on the key
// message; other bytes are sent as WM_CHAR alone. A false result may come after part of the text
// was typed. The result of press_key is not looked at, so a final newline that closes the dialog
// still gives true.
bool type_chars(HWND dialog, const std::string& text) {
  // The unsigned type keeps bytes above 0x7F from being sign-extended in wParam.
  for (unsigned char c : text) {
    switch (c) {
      case '\n':
        press_key(dialog, VK_RETURN, false, false, false);
        continue;
      case '\t':
        press_key(dialog, VK_TAB, false, false, false);
        continue;
      case '\b':
        press_key(dialog, VK_BACK, false, false, false);
        continue;
      case 0x1B:
        press_key(dialog, VK_ESCAPE, false, false, false);
        continue;
      default:
        break;
    }
    // Looked up for each character, as the one before may have moved the focus.
    HWND target = focus_or(dialog);
    if (!target || !IsWindow(target)) return false;
    route(MSG{target, WM_CHAR, c, 1, 0, {}});
  }
  ::ui::pump();
  return true;
}

// The items of the menu tree on the way to a command, top first.
bool path_to(HMENU menu, UINT command, std::vector<MenuItemRef>* path, int depth) {
  MenuRecord* m = menu_record(menu);
  // The depth limit ends the walk if a menu contains itself.
  if (!m || depth > 32) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuEntry& e = m->items[i];
    if (e.flags & MF_POPUP) {
      // Only popup items are put on the path, and one that does not lead to the command is taken
      // off again. A command directly on the top menu therefore gives true with an empty path.
      path->push_back({menu, static_cast<int>(i)});
      if (path_to(e.popup, command, path, depth + 1)) return true;
      path->pop_back();
    } else if (e.id == command) {
      return true;
    }
  }
  return false;
}

// A menu text as the user reads it: without the mnemonic marks and the key name.
std::string plain_text(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The key name follows a tab. "&Save && Exit\tCtrl+S" becomes "Save & Exit": a single mark is
    // dropped and a double one leaves one character.
    if (c == '\t') break;
    if (c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += c;
  }
  return out;
}

// Depth-first search for the first item whose plain text equals the given text exactly, case
// included. 0 means not found, so a popup that yields 0 lets the search go on with the next item.
UINT command_by_text(HMENU menu, const std::string& text, int depth) {
  MenuRecord* m = menu_record(menu);
  if (!m || depth > 32) return 0;
  for (const MenuEntry& e : m->items) {
    if (e.flags & MF_POPUP) {
      if (UINT id = command_by_text(e.popup, text, depth + 1)) return id;
    } else if (!(e.flags & MF_SEPARATOR) && plain_text(e.text) == text) {
      return e.id;
    }
  }
  return 0;
}

}  // namespace

int auto_record(const ::ui::ShownItem& item) {
  AutoState& s = state();
  s.shown.push_back(item);
  // The view is made from the stored copy, not from the argument, whose strings may be gone after
  // the call.
  s.shown_c.push_back(c_view(s.shown.back()));
  return s.base + static_cast<int>(s.shown.size()) - 1;
}

// Returns the record number that auto_dialog_ended needs to fill in the result later. A caption
// longer than 255 characters is cut.
int auto_dialog_shown(HWND dialog, int template_id, bool modal) {
  char caption[256];
  GetWindowText(dialog, caption, sizeof caption);
  ::ui::ShownItem item{modal ? KVO_SHOWN_DIALOG : KVO_SHOWN_MODELESS_DIALOG,
                       template_id,
                       GetWindow(dialog, GW_OWNER),
                       caption,
                       "",
                       static_cast<UINT>(GetWindowLong(dialog, GWL_STYLE)),
                       0,
                       0};
  return auto_record(item);
}

void auto_dialog_ended(int record, INT_PTR result, int ended) {
  AutoState& s = state();
  int at = record - s.base;
  // A number from before a clear gives a negative index: with base 5, record 3 gives -2 and is
  // ignored.
  if (record < 0 || at < 0 || at >= static_cast<int>(s.shown.size())) return;
  // Both deques are updated, because the C view holds its own copy of these two values.
  s.shown[static_cast<size_t>(at)].result = result;
  s.shown[static_cast<size_t>(at)].ended = ended;
  s.shown_c[static_cast<size_t>(at)].result = result;
  s.shown_c[static_cast<size_t>(at)].ended = ended;
}

bool auto_play_dialog(HWND dialog, int template_id) {
  AutoState& s = state();
  auto it = s.dialogs.find(template_id);
  // A handler for this template goes before the general one. False tells the caller that nobody
  // played the dialog.
  if (it != s.dialogs.end() && it->second) {
    auto handler = it->second;  // the handler may replace itself
    handler(dialog);
    return true;
  }
  if (s.any_dialog) {
    auto handler = s.any_dialog;
    handler(dialog, template_id);
    return true;
  }
  return false;
}

void auto_cancel_dialog(HWND dialog) {
  if (!IsWindow(dialog)) return;
  // Esc cancels unless the Cancel button is disabled; then the Close box is tried.
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  // A dialog without a Cancel button is sent the command too, with a null control handle.
  if (!cancel || IsWindowEnabled(cancel)) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(cancel));
    return;
  }
  SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

UINT auto_choose_menu(HMENU menu, HWND owner) {
  AutoState& s = state();
  // Queued answers are used up one at a time before the handler is asked; with neither, 0 means
  // that nothing was chosen.
  if (!s.menu_answers.empty()) {
    UINT id = s.menu_answers.front();
    s.menu_answers.pop_front();
    return id;
  }
  if (s.menu) {
    auto handler = s.menu;
    return handler(menu, owner);
  }
  return 0;
}

int auto_file_dialog(KvoFileDialogView* view) {
  // Without a handler the common dialog ends as cancelled. The handler is called through a copy,
  // so it may replace itself while it runs.
  auto handler = state().file;
  return handler ? handler(*view) : IDCANCEL;
}

int auto_font_dialog(KvoFontDialogView* view) {
  auto handler = state().font;
  return handler ? handler(*view) : IDCANCEL;
}

int auto_color_dialog(KvoColorDialogView* view) {
  auto handler = state().color;
  return handler ? handler(*view) : IDCANCEL;
}

}  // namespace kvo::ctl

using namespace kvo::ctl;

namespace ui {

// An empty handler removes the entry, after which the general handler answers this template again.
void on_dialog(int template_id, std::function<void(HWND)> handler) {
  if (handler)
    state().dialogs[template_id] = std::move(handler);
  else
    state().dialogs.erase(template_id);
}

void on_any_dialog(std::function<void(HWND, int)> handler) {
  state().any_dialog = std::move(handler);
}

// True says that the click was delivered, not that the dialog accepted it; false means the button
// is absent, hidden or disabled.
bool press(HWND dialog, int control_id) {
  HWND button = find_control(dialog, control_id);
  if (!workable(button)) return false;
  SendMessage(button, BM_CLICK, 0, 0);
  pump();
  return true;
}

bool click(HWND dialog, int control_id) { return press(dialog, control_id); }

bool type_text(HWND dialog, int control_id, const std::string& text) {
  HWND ctl = find_control(dialog, control_id);
  if (!workable(ctl)) return false;
  // The control may sit in a child dialog, so its own dialog is asked to move the focus.
  // WM_NEXTDLGCTL also lets that dialog keep its default button in step, which a bare SetFocus
  // would not.
  HWND owner = dialog_of(ctl);
  if (owner)
    SendMessage(owner, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ctl), TRUE);
  else
    SetFocus(ctl);
  return type_chars(dialog, text);
}

bool type_keys(HWND dialog, const std::string& text) { return type_chars(dialog, text); }

bool key(HWND dialog, UINT vk, bool shift, bool ctrl, bool alt) {
  return press_key(dialog, vk, shift, ctrl, alt);
}

bool click_list_item(HWND dialog, int control_id, int index, bool double_click) {
  HWND list = find_control(dialog, control_id);
  if (!workable(list)) return false;
  // The count is asked from the list itself, so an index equal to the count is already refused.
  if (index < 0 || index >= SendMessage(list, LB_GETCOUNT, 0, 0)) return false;
  RECT client, rc;
  GetClientRect(list, &client);
  if (SendMessage(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc)) == LB_ERR)
    return false;
  if (rc.top < 0 || rc.bottom > client.bottom) {
    // The user scrolls the item into view first.
    SendMessage(list, LB_SETTOPINDEX, index, 0);
    // Scrolling moved the item, so its old rectangle would put the click on another one.
    SendMessage(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
  }
  // The click lands in the middle: a rectangle from (0, 16) to (100, 32) is hit at (50, 24).
  LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  // The list may be destroyed by a notification handler during any of these messages, so it is
  // tested before the next one.
  if (IsWindow(list)) SendMessage(list, WM_LBUTTONUP, 0, at);
  // A double click is a full single click followed by the double-click message and a second
  // release, the order in which Windows delivers it.
  if (double_click && IsWindow(list)) {
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    if (IsWindow(list)) SendMessage(list, WM_LBUTTONUP, 0, at);
  }
  pump();
  return true;
}

bool choose_combo_item(HWND dialog, int control_id, int index) {
  HWND combo = find_control(dialog, control_id);
  if (!workable(combo)) return false;
  // A selection that the combo box refuses is passed on as false, without pumping.
  if (!combo_user_select(combo, index)) return false;
  pump();
  return true;
}

bool system_command(HWND window, UINT command) {
  if (!IsWindow(window) || !IsWindowEnabled(window)) return false;
  HMENU sys = GetSystemMenu(window, FALSE);
  if (!sys) return false;
  // Close is sent without opening the menu and leaves no menu entry in the record; it is refused
  // only by its state in the menu.
  if (command != SC_CLOSE) {
    // Any other command is chosen from the opened system menu.
    SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(sys), 0);
    if (IsWindow(window) && IsMenu(sys))
      SendMessage(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sys), MAKELPARAM(0, TRUE));
    if (!IsWindow(window)) return false;
    // The texts and the item's flags are read after the opening messages, so they show what the
    // window's handlers made of the menu.
    std::string items = menu_item_texts(sys);
    MenuEntry* e = menu_entry(menu_find_command(sys, command));
    bool ok = e && !(e->flags & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
    // A refused choice is recorded too, with 0 as id and result.
    auto_record(ShownItem{KVO_SHOWN_MENU, ok ? static_cast<int>(command) : 0, window, "", items, 0,
                          ok ? static_cast<INT_PTR>(command) : 0, 0});
    if (!ok) return false;
  } else {
    UINT st = GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND);
    if (st == static_cast<UINT>(-1) || (st & (MF_GRAYED | MF_DISABLED))) return false;
  }
  SendMessage(window, WM_SYSCOMMAND, command, 0);
  pump();
  return true;
}

bool close(HWND window) { return system_command(window, SC_CLOSE); }

bool scroll(HWND window, int bar, int code, int pos) {
  // The codes accepted run from SB_LINEUP (0) to SB_ENDSCROLL (8).
  if (!IsWindow(window) || code < SB_LINEUP || code > SB_ENDSCROLL) return false;
  HWND target = window;
  LPARAM control = 0;
  bool vertical;
  if (bar == SB_CTL) {
    // A scroll bar control reports to its parent and names itself in lParam; a window's own bars
    // report to the window with lParam 0.
    target = GetParent(window);
    control = reinterpret_cast<LPARAM>(window);
    vertical = (GetWindowLong(window, GWL_STYLE) & SBS_VERT) != 0;
  } else if (bar == SB_HORZ || bar == SB_VERT) {
    // The window must have the bar in its style, or there is nothing a user could drag.
    if (!(GetWindowLong(window, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)))
      return false;
    vertical = bar == SB_VERT;
  } else {
    return false;
  }
  if (!target || !workable(window)) return false;
  UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  // Dropping the thumb is preceded by a tracking message at the same position, as in a drag, for
  // windows that scroll while tracking.
  if (code == SB_THUMBPOSITION) SendMessage(target, msg, MAKEWPARAM(SB_THUMBTRACK, pos), control);
  if (IsWindow(target)) SendMessage(target, msg, MAKEWPARAM(code, pos), control);
  // The gesture closes with SB_ENDSCROLL, unless that was the code asked for.
  if (IsWindow(target) && code != SB_ENDSCROLL)
    SendMessage(target, msg, MAKEWPARAM(SB_ENDSCROLL, 0), control);
  pump();
  return true;
}

HWND find_dialog(int template_id) { return newest_dialog(template_id); }

int pump() {
  int count = 0;
  MSG msg;
  // Bounded: a message that posts itself again must not keep a test here forever.
  while (count < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit message is posted again so that the program's own loop still receives it; it is
      // not counted.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    ++count;
    route(msg);
  }
  return count;
}

void on_idle(std::function<bool()> handler) {
  // The hook is installed on each call, even when the handler is being removed; play_idle then
  // does nothing.
  kvo_on_queue_idle(&kvo::ctl::play_idle);
  kvo::ctl::state().idle = std::move(handler);
}

void on_menu(std::function<UINT(HMENU, HWND)> handler) { state().menu = std::move(handler); }

void choose_menu_items(std::vector<UINT> commands) {
  // Replaces answers still waiting from an earlier call instead of adding to them.
  state().menu_answers.assign(commands.begin(), commands.end());
}

bool choose_menu_command(HWND window, UINT command) {
  // A window disabled by a modal dialog refuses menu commands, as it would for a user.
  if (!IsWindow(window) || !IsWindowEnabled(window)) return false;
  HMENU bar = GetMenu(window);
  std::vector<MenuItemRef> path;
  if (!IsMenu(bar) || !path_to(bar, command, &path, 0)) return false;
  SendMessage(window, WM_ENTERMENULOOP, FALSE, 0);
  SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  for (const MenuItemRef& step : path) {
    // The popup is fetched by position at each step, because handlers of the messages before may
    // have changed the menu.
    HMENU popup = GetSubMenu(step.menu, step.position);
    if (popup && IsWindow(window))
      SendMessage(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                  MAKELPARAM(step.position, FALSE));
  }
  if (!IsWindow(window)) return false;
  // Read only now, since windows commonly grey or enable items while the menu opens; a state taken
  // earlier could be out of date.
  UINT st = IsMenu(bar) ? GetMenuState(bar, command, MF_BYCOMMAND) : static_cast<UINT>(-1);
  bool ok = st != static_cast<UINT>(-1) && !(st & (MF_GRAYED | MF_DISABLED | MF_POPUP));
  auto_record(ShownItem{KVO_SHOWN_MENU, ok ? static_cast<int>(command) : 0, window, "",
                        menu_item_texts(bar), 0, ok ? static_cast<INT_PTR>(command) : 0, 0});
  // Flags 0xFFFF with no menu tell the window that the menu has closed, so it can clear its help
  // text.
  SendMessage(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  if (IsWindow(window)) SendMessage(window, WM_EXITMENULOOP, FALSE, 0);
  if (!ok || !IsWindow(window)) return false;
  // Posted, not sent, so the command runs from the queue after the menu loop has ended; pump then
  // delivers it before returning.
  PostMessage(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  pump();
  return true;
}

UINT menu_command_by_text(HMENU menu, const std::string& text) {
  return command_by_text(menu, text, 0);
}

void on_file_dialog(std::function<int(KvoFileDialogView&)> handler) {
  state().file = std::move(handler);
}
void on_font_dialog(std::function<int(KvoFontDialogView&)> handler) {
  state().font = std::move(handler);
}
void on_color_dialog(std::function<int(KvoColorDialogView&)> handler) {
  state().color = std::move(handler);
}

// The caller gets copies: they survive a clear, but do not receive the result of a dialog that
// ends later.
std::vector<ShownItem> shown() { return {state().shown.begin(), state().shown.end()}; }

std::vector<ShownItem> shown_dialogs() {
  std::vector<ShownItem> out;
  for (const auto& item : state().shown)
    if (item.kind == KVO_SHOWN_DIALOG || item.kind == KVO_SHOWN_MODELESS_DIALOG)
      out.push_back(item);
  return out;
}

std::vector<ShownItem> shown_menus() {
  std::vector<ShownItem> out;
  for (const auto& item : state().shown)
    if (item.kind == KVO_SHOWN_MENU) out.push_back(item);
  return out;
}

}  // namespace ui

// ---------------------------------------------------------------------------------------
// The C interface for hosts.

void kvoAutoOnDialog(int template_id, KvoDialogHandler handler, void* context) {
  // Template id 0 stands for the handler of any dialog, both when setting and when removing.
  if (!handler) {
    if (template_id)
      ui::on_dialog(template_id, nullptr);
    else
      ui::on_any_dialog(nullptr);
    return;
  }
  // The context pointer is captured as it is, so what it points to must stay alive until the
  // handler is replaced or removed.
  if (template_id)
    ui::on_dialog(template_id, [=](HWND dlg) { handler(dlg, template_id, context); });
  else
    ui::on_any_dialog([=](HWND dlg, int id) { handler(dlg, id, context); });
}

void kvoAutoOnIdle(KvoIdleHandler handler, void* context) {
  if (!handler)
    ui::on_idle(nullptr);
  else
    ui::on_idle([=] { return handler(context) != 0; });
}

void kvoAutoOnMenu(KvoMenuHandler handler, void* context) {
  if (!handler)
    ui::on_menu(nullptr);
  else
    ui::on_menu([=](HMENU menu, HWND owner) { return handler(menu, owner, context); });
}

void kvoAutoOnFileDialog(KvoFileDialogHandler handler, void* context) {
  if (!handler)
    ui::on_file_dialog(nullptr);
  else
    ui::on_file_dialog([=](KvoFileDialogView& v) { return handler(&v, context); });
}

void kvoAutoOnFontDialog(KvoFontDialogHandler handler, void* context) {
  if (!handler)
    ui::on_font_dialog(nullptr);
  else
    ui::on_font_dialog([=](KvoFontDialogView& v) { return handler(&v, context); });
}

void kvoAutoOnColorDialog(KvoColorDialogHandler handler, void* context) {
  if (!handler)
    ui::on_color_dialog(nullptr);
  else
    ui::on_color_dialog([=](KvoColorDialogView& v) { return handler(&v, context); });
}

BOOL kvoAutoPress(HWND dialog, int control_id) { return ui::press(dialog, control_id); }
BOOL kvoAutoTypeText(HWND dialog, int control_id, LPCSTR text) {
  // A null text counts as empty: the control still gets the focus, but nothing is typed.
  return ui::type_text(dialog, control_id, text ? text : "");
}
BOOL kvoAutoTypeKeys(HWND dialog, LPCSTR text) { return ui::type_keys(dialog, text ? text : ""); }
BOOL kvoAutoKey(HWND dialog, UINT vk, BOOL shift, BOOL ctrl, BOOL alt) {
  return ui::key(dialog, vk, shift != 0, ctrl != 0, alt != 0);
}
BOOL kvoAutoClickListItem(HWND dialog, int control_id, int index, BOOL double_click) {
  return ui::click_list_item(dialog, control_id, index, double_click != 0);
}
BOOL kvoAutoChooseComboItem(HWND dialog, int control_id, int index) {
  return ui::choose_combo_item(dialog, control_id, index);
}
BOOL kvoAutoSystemCommand(HWND window, UINT command) { return ui::system_command(window, command); }
BOOL kvoAutoScroll(HWND window, int bar, int code, int pos) {
  return ui::scroll(window, bar, code, pos);
}
BOOL kvoAutoChooseMenuCommand(HWND window, UINT command) {
  return ui::choose_menu_command(window, command);
}
HWND kvoAutoFindDialog(int template_id) { return ui::find_dialog(template_id); }
int kvoAutoPump(void) { return ui::pump(); }

int kvoAutoShownCount(void) { return static_cast<int>(state().shown_c.size()); }

// The pointer stays good while more items are recorded, and a dialog's result appears in it when
// the dialog ends. Clearing the record or a reset makes it invalid.
const KvoShownItem* kvoAutoShownAt(int index) {
  auto& shown = state().shown_c;
  if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
  return &shown[static_cast<size_t>(index)];
}

void kvoAutoClearRecord(void) {
  AutoState& s = state();
  // The size is added before the deques are emptied; the other way round, old record numbers would
  // be given out again.
  s.base += static_cast<int>(s.shown.size());
  s.shown.clear();
  s.shown_c.clear();
  message_box_clear_record();
  kvoAutoClearPrintRecord();
}
