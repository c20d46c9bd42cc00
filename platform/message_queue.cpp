// The message queue of the user-interface thread: SendMessage calls the window procedure
// directly; PostMessage queues; PeekMessage and GetMessage take, in this order, posted
// messages, WM_QUIT, WM_PAINT for windows with an update region, then due timers;
// TranslateMessage turns key presses into WM_CHAR; DispatchMessage hands a message to
// its window procedure or to the timer procedure it names.
#include <algorithm>
#include <deque>

#include "kelvo/win_clock.h"
#include "platform/window_manager.h"

namespace kvo {
namespace {

struct Queue {
  std::deque<MSG> posted;
  bool quit = false;
  int quit_code = 0;
};

Queue& queue() {
  static Queue q;
  return q;
}

std::vector<int (*)(void)>& idle_hooks() {
  static std::vector<int (*)(void)> hooks;
  return hooks;
}

const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
const UINT kSysTimer = 0x0118;

bool range_matches(UINT msg, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  if (first > last) return true;
  return msg >= first && msg <= last;
}

MSG make_msg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = wm().cursor;
  return m;
}

bool filter_ok(HWND hwnd) { return !hwnd || hwnd == kThreadOnly || window_record(hwnd); }

// Waits for something to arrive: the idle hooks act, or the clock moves to the next due
// timer. False when nothing can arrive any more.
bool wait_for_more(HWND filter, UINT first, UINT last) {
  if (call_idle_hooks()) return true;
  DWORD due;
  if (range_matches(WM_TIMER, first, last) && timer_next_due(filter, &due)) {
    DWORD now = GetTickCount();
    if (static_cast<int32_t>(due - now) > 0) kvoClockAdvance(due - now);
    return true;
  }
  return false;
}

// The character a key press types with the current Shift, Caps Lock and Ctrl state.
int char_for_key(WPARAM vk, bool alt) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0 && !alt;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<int>(vk - 'A' + 1);
    return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
  }
  if (ctrl) {
    switch (vk) {
      case VK_RETURN:
        return '\n';
      case VK_BACK:
        return 0x7F;
      case VK_ESCAPE:
        return 0x1B;
      case VK_SPACE:
        return ' ';
      case VK_OEM_4:
        return 0x1B;
      case VK_OEM_5:
        return 0x1C;
      case VK_OEM_6:
        return 0x1D;
      default:
        return 0;
    }
  }
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + (vk - VK_NUMPAD0));
  struct Key {
    WPARAM vk;
    char plain, shifted;
  };
  static const Key kKeys[] = {
      {VK_SPACE, ' ', ' '},     {VK_RETURN, '\r', '\r'},  {VK_BACK, '\b', '\b'},
      {VK_TAB, '\t', '\t'},     {VK_ESCAPE, 0x1B, 0x1B},  {VK_MULTIPLY, '*', '*'},
      {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},
      {VK_DIVIDE, '/', '/'},    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},
      {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'},
      {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
      {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
  };
  for (const auto& k : kKeys)
    if (k.vk == vk) return static_cast<unsigned char>(shift ? k.shifted : k.plain);
  return 0;
}

}  // namespace

bool window_filter_matches(HWND filter, HWND target) {
  if (!filter) return true;
  if (filter == kThreadOnly) return target == nullptr;
  for (WindowRecord* w = window_record(target); w; w = window_record(w->parent))
    if (w->handle == filter) return true;
  return false;
}

void queue_drop_window(HWND hwnd) {
  auto& posted = queue().posted;
  posted.erase(
      std::remove_if(posted.begin(), posted.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
      posted.end());
}

void queue_reset() { queue() = Queue{}; }

bool call_idle_hooks() {
  bool acted = false;
  for (auto fn : idle_hooks())
    if (fn()) acted = true;
  return acted;
}

}  // namespace kvo

using namespace kvo;

void kvo_on_queue_idle(int (*fn)(void)) {
  if (!fn) return;
  auto& hooks = idle_hooks();
  if (std::find(hooks.begin(), hooks.end(), fn) == hooks.end()) hooks.push_back(fn);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : children_of(wm().desktop))
      if (window_record(h)) send(h, msg, wParam, lParam);
    return 0;
  }
  return send(hwnd, msg, wParam, lParam);
}

BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd != HWND_BROADCAST && !window_record(hwnd)) return FALSE;
  SendMessage(hwnd, msg, wParam, lParam);
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& posted = queue().posted;
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : children_of(wm().desktop)) posted.push_back(make_msg(h, msg, wParam, lParam));
    return TRUE;
  }
  if (hwnd && !window_record(hwnd)) return FALSE;
  posted.push_back(make_msg(hwnd, msg, wParam, lParam));
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  queue().quit = true;
  queue().quit_code = exitCode;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg || !filter_ok(hwnd)) return FALSE;
  WindowManager& m = wm();
  Queue& q = queue();
  bool take = (remove & PM_REMOVE) != 0;
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!range_matches(it->message, filterMin, filterMax)) continue;
    if (!window_filter_matches(hwnd, it->hwnd)) continue;
    *msg = *it;
    if (take) {
      q.posted.erase(it);
      note_input_message(*msg);
    }
    m.last_message = *msg;
    return TRUE;
  }
  // WM_QUIT is returned whatever the filter.
  if (q.quit) {
    *msg = make_msg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0);
    if (take) q.quit = false;
    m.last_message = *msg;
    return TRUE;
  }
  if (range_matches(WM_PAINT, filterMin, filterMax)) {
    if (HWND h = window_to_paint(hwnd)) {
      *msg = make_msg(h, WM_PAINT, 0, 0);
      // An internal paint request is answered once; an update region stays until validated.
      if (WindowRecord* w = window_record(h); take && w && !w->update) w->internal_paint = false;
      m.last_message = *msg;
      return TRUE;
    }
  }
  if (range_matches(WM_TIMER, filterMin, filterMax) && timer_take_due(hwnd, msg, take)) {
    m.last_message = *msg;
    return TRUE;
  }
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  if (!filter_ok(hwnd)) return -1;
  for (int idle_rounds = 0;;) {
    if (PeekMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message != WM_QUIT;
    // An idle hook that keeps claiming work without producing a message must not spin.
    if (++idle_rounds > 100000 || !wait_for_more(hwnd, filterMin, filterMax)) break;
  }
  *msg = make_msg(nullptr, WM_QUIT, 0, 0);
  return FALSE;
}

BOOL WaitMessage(void) {
  MSG m;
  if (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  return wait_for_more(nullptr, 0, 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      bool sys = msg->message == WM_SYSKEYDOWN;
      int ch = char_for_key(msg->wParam, sys);
      if (ch) {
        // The character is read before any later input, as Windows posts it.
        MSG c =
            make_msg(msg->hwnd, sys ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), msg->lParam);
        queue().posted.push_front(c);
      }
      return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if ((msg->message == WM_TIMER || msg->message == kSysTimer) && msg->lParam) {
    // Only a procedure a live timer was set with is called: a posted WM_TIMER cannot
    // make the layer jump to an arbitrary address.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (!timer_has_proc(msg->hwnd, msg->wParam, proc)) return 0;
    proc(msg->hwnd, msg->message, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd || !window_record(msg->hwnd)) return 0;
  return send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL InSendMessage(void) { return FALSE; }

LONG GetMessageTime(void) { return static_cast<LONG>(wm().last_message.time); }

DWORD GetMessagePos(void) {
  const POINT& pt = wm().last_message.pt;
  return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

int kvoPumpMessages(void) {
  int count = 0;
  // A window that never validates its update region would be painted forever; the cap
  // ends such a pump instead of hanging the host.
  for (int guard = 0; guard < 1000000; ++guard) {
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) break;
    if (m.message == WM_QUIT) {
      queue().quit = true;  // stays pending for the host's own loop
      queue().quit_code = static_cast<int>(m.wParam);
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
    ++count;
  }
  return count;
}
