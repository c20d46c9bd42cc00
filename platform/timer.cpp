// Timers on the layer's clock. A due timer yields one WM_TIMER when the queue is pumped
// (however many periods went by) and is restarted from the time its message is taken.
#include <algorithm>

#include "kelvo/win_clock.h"
#include "platform/window_manager.h"

namespace kvo {
namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  DWORD due;
  uint64_t order;  // creation order: the tie-break between timers due at once
};

struct Timers {
  std::vector<Timer> list;
  UINT_PTR next_thread_id = 1;
  uint64_t next_order = 0;
};

Timers& timers() {
  static Timers t;
  return t;
}

bool is_due(const Timer& t, DWORD now) { return static_cast<int32_t>(now - t.due) >= 0; }

bool earlier(const Timer& a, const Timer& b) {
  int32_t d = static_cast<int32_t>(a.due - b.due);
  return d < 0 || (d == 0 && a.order < b.order);
}

Timer* find(HWND hwnd, UINT_PTR id) {
  for (auto& t : timers().list)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

}  // namespace

bool timer_take_due(HWND filter, MSG* msg, bool remove) {
  DWORD now = GetTickCount();
  Timer* best = nullptr;
  for (auto& t : timers().list) {
    if (!is_due(t, now) || !window_filter_matches(filter, t.hwnd)) continue;
    if (!best || earlier(t, *best)) best = &t;
  }
  if (!best) return false;
  msg->hwnd = best->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = best->id;
  msg->lParam = reinterpret_cast<LPARAM>(best->proc);
  msg->time = now;
  msg->pt = wm().cursor;
  if (remove) best->due = now + best->elapse;
  return true;
}

bool timer_next_due(HWND filter, DWORD* due) {
  const Timer* best = nullptr;
  for (const auto& t : timers().list)
    if (window_filter_matches(filter, t.hwnd) && (!best || earlier(t, *best))) best = &t;
  if (!best) return false;
  *due = best->due;
  return true;
}

bool timer_has_proc(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  Timer* t = find(hwnd, id);
  return t && t->proc == proc;
}

void timers_drop_window(HWND hwnd) {
  auto& list = timers().list;
  list.erase(
      std::remove_if(list.begin(), list.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
      list.end());
}

void timers_reset() { timers() = Timers{}; }

}  // namespace kvo

using namespace kvo;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !window_record(hwnd)) return 0;
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  Timers& all = timers();
  DWORD due = GetTickCount() + elapse;
  if (!hwnd) {
    // A thread timer keeps its id when it names one that exists; otherwise it gets a new one.
    if (Timer* t = id ? find(nullptr, id) : nullptr) {
      t->elapse = elapse;
      t->proc = proc;
      t->due = due;
      return id;
    }
    UINT_PTR fresh = all.next_thread_id;
    while (find(nullptr, fresh)) ++fresh;
    all.next_thread_id = fresh + 1;
    all.list.push_back({nullptr, fresh, elapse, proc, due, all.next_order++});
    return fresh;
  }
  if (Timer* t = find(hwnd, id)) {
    t->elapse = elapse;
    t->proc = proc;
    t->due = due;
  } else {
    all.list.push_back({hwnd, id, elapse, proc, due, all.next_order++});
  }
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& list = timers().list;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) {
      list.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}
