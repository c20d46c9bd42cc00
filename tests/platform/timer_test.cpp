/*
 * Checks window and thread timers against a clock that moves only when a test advances it or
 * GetMessage waits. A timer that has come due shows up as a WM_TIMER message when the queue is
 * read; nothing fires from the clock call itself. Timer procedures run later still, when that
 * message is dispatched. Most checks therefore set a timer, advance the clock and then collect the
 * ids that are ready.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/win_clock.h"
#include "kelvo/win_window.h"
#include "window_test_log.h"

namespace {

class Timers : public wintest::WindowTest {
 protected:
  HWND w_ = nullptr;
  void SetUp() override {
    WindowTest::SetUp();
    w_ = make("w", WS_POPUP);
  }
  // The ids of the WM_TIMER messages ready now, taking each.
  std::vector<UINT_PTR> take_timers() {
    // The filter admits WM_TIMER alone, so other waiting messages stay queued. Ids are returned in
    // the order the timers are delivered, and the list is empty if none is due.
    std::vector<UINT_PTR> ids;
    MSG m;
    while (PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ids.push_back(m.wParam);
    return ids;
  }
  using Ids = std::vector<UINT_PTR>;
};

TEST_F(Timers, TimerFiresWhenTheClockReachesIt) {
  EXPECT_EQ(SetTimer(w_, 5, 100, nullptr), 5u);
  // Counted from SetTimer, the steps end at 0, 99, 100, 100, 199, 200, 1200 and 1200 ms. The timer
  // is due exactly at 100 and 200, and reading it again at the same time gives nothing.
  struct Step {
    DWORD advance;
    Ids fired;
  } steps[] = {
      {0, {}},  {99, {}}, {1, {5}},    {0, {}},
      {99, {}}, {1, {5}}, {1000, {5}},  // ten periods gone by still make one message
      {0, {}},
  };
  for (const auto& s : steps) {
    kvoClockAdvance(s.advance);
    EXPECT_EQ(take_timers(), s.fired) << "at " << GetTickCount();
  }
}

TEST_F(Timers, TimerMessageNamesWindowIdAndTime) {
  SetTimer(w_, 276, 5000, nullptr);
  kvoClockAdvance(5000);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, w_);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(m.wParam, 276u);
  EXPECT_EQ(m.lParam, 0);
  EXPECT_EQ(m.time, 5000u);
  wintest::log().clear();
  DispatchMessage(&m);
  EXPECT_EQ(wintest::trace(), std::vector<std::string>{"w:WM_TIMER"});
}

TEST_F(Timers, EarlierTimersComeFirstAndNoRemoveKeepsThemDue) {
  SetTimer(w_, 1, 300, nullptr);
  SetTimer(w_, 2, 100, nullptr);
  SetTimer(w_, 3, 100, nullptr);
  // At 300 all three are due. Timers 2 and 3 were due at 100 and come before timer 1, and being
  // level they keep the order in which they were set.
  kvoClockAdvance(300);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_EQ(take_timers(), (Ids{2, 3, 1}));
}

TEST_F(Timers, KillAndReplace) {
  SetTimer(w_, 1, 100, nullptr);
  SetTimer(w_, 2, 100, nullptr);
  EXPECT_TRUE(KillTimer(w_, 1));
  EXPECT_FALSE(KillTimer(w_, 1));
  EXPECT_FALSE(KillTimer(nullptr, 2));  // a window timer is not a thread timer
  kvoClockAdvance(60);
  // Setting an id that exists replaces its timer. Restarted at 60, it is next due at 160, so
  // nothing is ready at 100 and it fires after the last advance of 60.
  SetTimer(w_, 2, 100, nullptr);  // restarts the period
  kvoClockAdvance(40);
  EXPECT_EQ(take_timers(), Ids{});
  kvoClockAdvance(60);
  EXPECT_EQ(take_timers(), (Ids{2}));
}

TEST_F(Timers, ShortPeriodsAreRaisedToTheMinimum) {
  SetTimer(w_, 1, 1, nullptr);
  // A period of 1 ms is raised to 10, so 9 ms is too early and one more makes it due.
  kvoClockAdvance(9);
  EXPECT_EQ(take_timers(), Ids{});
  kvoClockAdvance(1);
  EXPECT_EQ(take_timers(), (Ids{1}));
}

// Calls recorded by the timer procedures, as id and time. It outlives a test, so each test that
// reads it clears it first.
std::vector<std::pair<UINT_PTR, DWORD>> g_calls;
void on_timer(HWND, UINT msg, UINT_PTR id, DWORD time) {
  EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
  g_calls.push_back({id, time});
}
void not_a_timer(HWND, UINT, UINT_PTR, DWORD) { g_calls.push_back({999, 0}); }

TEST_F(Timers, TimerProceduresRunFromDispatchMessage) {
  g_calls.clear();
  // Without a window the id passed in is not used: SetTimer picks a new one, and the returned
  // value is what the procedure later receives.
  UINT_PTR id = SetTimer(nullptr, 0, 50, on_timer);
  EXPECT_NE(id, 0u);
  UINT_PTR id2 = SetTimer(nullptr, 0, 50, on_timer);
  EXPECT_NE(id2, id);
  SetTimer(w_, 8, 50, on_timer);
  kvoClockAdvance(50);
  wintest::log().clear();
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].first, id);
  EXPECT_EQ(g_calls[0].second, 50u);
  EXPECT_EQ(g_calls[2].first, 8u);
  EXPECT_TRUE(wintest::log().empty());  // the window procedure is not called
}

TEST_F(Timers, PostedTimerMessagesCannotCallArbitraryCode) {
  g_calls.clear();
  // The procedure address in lParam did not come from a SetTimer call, so dispatching the message
  // does not run it and returns 0.
  PostMessage(w_, WM_TIMER, 3, reinterpret_cast<LPARAM>(not_a_timer));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(DispatchMessage(&m), 0);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(Timers, DestroyedWindowsLoseTheirTimers) {
  SetTimer(w_, 1, 10, nullptr);
  // The timer goes with its window, so nothing is due at 10 ms, and setting a new one on the dead
  // handle fails with 0.
  DestroyWindow(w_);
  kvoClockAdvance(10);
  EXPECT_EQ(take_timers(), Ids{});
  EXPECT_EQ(SetTimer(w_, 1, 10, nullptr), 0u);
}

TEST_F(Timers, GetMessageWaitsForTheNextTimer) {
  SetTimer(w_, 4, 250, nullptr);
  MSG m;
  // With only a timer outstanding, GetMessage moves the clock forward to 250 and delivers it. Once
  // the timer is killed there is nothing to wait for, and the call ends with FALSE.
  ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), TRUE);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(GetTickCount(), 250u);  // the clock moved to the timer, not past it
  KillTimer(w_, 4);
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), FALSE);
}

}  // namespace
