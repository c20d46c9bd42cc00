/*
 * Exercises the message queue from posting through filtering, translation and dispatch to the
 * window procedure. The fixture makes two hidden windows and empties the shared log, so a trace
 * holds just what a test itself caused. Posted messages wait until PeekMessage, GetMessage or the
 * pump takes them, while SendMessage calls the procedure directly. Quit, paint and timer messages
 * rank behind posted ones. Time comes from a clock the tests move by hand, and GetMessage on an
 * empty queue ends rather than blocks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/win_clock.h"
#include "kelvo/win_window.h"
#include "platform/window_hooks.h"
#include "window_test_log.h"

namespace {

using wintest::trace;
using Lines = std::vector<std::string>;

class MessageQueue : public wintest::WindowTest {
 protected:
  // Windows are hidden pop-ups: nothing to paint, nothing activated.
  HWND a_ = nullptr, b_ = nullptr;
  void SetUp() override {
    // The base set-up runs before any window is made, and the log is cleared last because creating
    // windows sends messages that would otherwise show up in every trace.
    WindowTest::SetUp();
    a_ = make("a", WS_POPUP);
    b_ = make("b", WS_POPUP);
    wintest::log().clear();
  }
};

TEST_F(MessageQueue, PostedMessagesComeBackInOrder) {
  // The clock moves before posting, so the stamp of 1234 checked below shows both that messages
  // carry the time of this clock and that it stood at 0 when the test began.
  kvoClockAdvance(1234);
  PostMessage(a_, WM_USER, 1, 2);
  PostMessage(b_, WM_USER + 1, 3, 4);
  PostMessage(nullptr, WM_USER + 2, 5, 6);  // a thread message
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a_);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_EQ(m.lParam, 2);
  EXPECT_EQ(m.time, 1234u);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b_);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(wintest::log().empty());  // posting calls no window procedure
}

TEST_F(MessageQueue, PeekMessageTakesTheFirstMessageInTheRange) {
  struct Case {
    UINT first, last;
    UINT expected;  // 0: none
  } cases[] = {
      {0, 0, WM_USER + 7},
      {WM_KEYFIRST, WM_KEYLAST, WM_KEYDOWN},
      {WM_MOUSEFIRST, WM_MOUSELAST, WM_LBUTTONDOWN},
      {WM_COMMAND, WM_COMMAND, WM_COMMAND},
      {WM_USER, WM_USER + 10, WM_USER + 7},
      {WM_TIMER, WM_TIMER, 0},
      {WM_LBUTTONDOWN + 1, WM_MOUSELAST, 0},
      // A minimum above the maximum filters nothing: the first message queued comes.
      {WM_USER + 10, WM_USER, WM_USER + 7},
      {WM_MOUSELAST, WM_KEYFIRST, WM_USER + 7},
  };
  // Every case queues the same four messages in the same order, with WM_USER + 7 in front. A
  // result other than that one therefore proves that the filter skipped earlier messages: the key
  // range passes over it and takes WM_KEYDOWN.
  for (const auto& c : cases) {
    PostMessage(a_, WM_USER + 7, 0, 0);
    PostMessage(a_, WM_KEYDOWN, 'A', 0);
    PostMessage(a_, WM_LBUTTONDOWN, 0, 0);
    PostMessage(a_, WM_COMMAND, 0, 0);
    MSG m{};
    BOOL got = PeekMessage(&m, nullptr, c.first, c.last, PM_REMOVE);
    EXPECT_EQ(got != FALSE, c.expected != 0) << c.first << ".." << c.last;
    if (got) {
      EXPECT_EQ(m.message, c.expected);
    }
    // Three or four messages are still queued here, and they must go or the next case would find
    // them ahead of its own.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

TEST_F(MessageQueue, NoRemoveLeavesTheMessageQueued) {
  PostMessage(a_, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  // A second look without removal finds the message again, so the first one did not consume it.
  // After PM_REMOVE the queue is empty.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueue, WindowFilterIncludesChildrenAndMinusOneMeansThreadMessages) {
  HWND child = make("child", WS_CHILD, a_);
  // The message for b_ is queued first, so the filter on a_ has to step over it to reach the
  // child's message. It is still there at the end, when an unfiltered peek takes it.
  PostMessage(b_, WM_USER, 0, 0);
  PostMessage(child, WM_USER + 1, 0, 0);
  PostMessage(nullptr, WM_USER + 2, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, a_, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  EXPECT_FALSE(PeekMessage(&m, a_, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b_);
}

TEST_F(MessageQueue, QuitEndsGetMessageAfterThePostedMessages) {
  PostMessage(a_, WM_USER, 0, 0);
  // Quit is requested between the two posts, yet the loop receives 0x0400 and 0x0401 before
  // GetMessage returns FALSE. It is held back until no posted message is left, and its exit code 7
  // arrives in wParam.
  PostQuitMessage(7);
  PostMessage(b_, WM_USER + 1, 0, 0);
  MSG m;
  Lines got;
  BOOL r;
  // The test is for greater than zero because GetMessage returns -1 on an error, which a plain
  // truth test would take for another message.
  while ((r = GetMessage(&m, nullptr, 0, 0)) > 0) {
    got.push_back(wintest::msg_name(m.message));
    DispatchMessage(&m);
  }
  EXPECT_EQ(r, FALSE);
  EXPECT_EQ(got, (Lines{"0x0400", "0x0401"}));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(trace(), (Lines{"a:0x0400", "b:0x0401"}));
}

TEST_F(MessageQueue, QuitIsReturnedWhateverTheFilter) {
  PostQuitMessage(3);
  MSG m;
  // Neither the window nor the key range matches a quit message, but it comes through both.
  // PM_NOREMOVE leaves it pending for the GetMessage call that follows.
  ASSERT_TRUE(PeekMessage(&m, a_, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(GetMessage(&m, a_, WM_KEYFIRST, WM_KEYLAST), FALSE);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));  // taken
}

TEST_F(MessageQueue, GetMessageOnAnEmptyQueueEndsInsteadOfBlocking) {
  MSG m;
  // With nothing queued and no timer to wait for, GetMessage fills in WM_QUIT with exit code 0. An
  // unknown window handle or a null MSG pointer is an error instead and gives -1.
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), FALSE);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 0u);
  EXPECT_EQ(GetMessage(&m, reinterpret_cast<HWND>(0x777), 0, 0), -1);
  EXPECT_EQ(GetMessage(nullptr, nullptr, 0, 0), -1);
}

int g_idle_calls = 0;
HWND g_idle_target = nullptr;
// Idle hook that posts one message and returns 1 to say it produced work. It clears its target as
// it does so, which makes later calls return 0 and lets a waiting GetMessage end.
int post_once_when_idle() {
  if (!g_idle_target) return 0;
  ++g_idle_calls;
  PostMessage(g_idle_target, WM_USER + 9, 0, 0);
  g_idle_target = nullptr;
  return 1;
}

TEST_F(MessageQueue, IdleHooksMayPlayTheUser) {
  kvo_on_queue_idle(&post_once_when_idle);
  g_idle_calls = 0;
  // The target is set only after the hook is registered and the counter reset, so the single call
  // counted below belongs to the GetMessage in this test.
  g_idle_target = a_;
  MSG m;
  ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), TRUE);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 9));
  EXPECT_EQ(g_idle_calls, 1);
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), FALSE);  // the hook has nothing more to do
}

TEST_F(MessageQueue, SendMessageCallsTheProcedureAndReturnsItsResult) {
  SetWindowText(a_, "abc");
  // Setting the text sends messages of its own, so the log is cleared to leave WM_GETTEXTLENGTH
  // alone in the trace.
  wintest::log().clear();
  EXPECT_EQ(SendMessage(a_, WM_GETTEXTLENGTH, 0, 0), 3);
  EXPECT_EQ(trace(), (Lines{"a:WM_GETTEXTLENGTH"}));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // nothing was queued
  EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x999), WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(MessageQueue, BroadcastReachesEveryTopLevelWindow) {
  HWND child = make("child", WS_CHILD, a_);
  (void)child;
  wintest::log().clear();
  SendMessage(HWND_BROADCAST, WM_USER + 3, 0, 0);
  // The window made last is reached first, so b comes before a. The child is not in the trace,
  // because a broadcast goes to top-level windows only.
  EXPECT_EQ(trace({WM_USER + 3}), (Lines{"b:0x0403", "a:0x0403"}));
  wintest::log().clear();
  PostMessage(HWND_BROADCAST, WM_USER + 4, 0, 0);
  // Posted broadcasts wait in the queue like other posts, so the procedures run only once the pump
  // dispatches them.
  kvoPumpMessages();
  EXPECT_EQ(trace({WM_USER + 4}), (Lines{"b:0x0404", "a:0x0404"}));
}

TEST_F(MessageQueue, TranslateMessageTypesCharactersBeforeLaterInput) {
  // Each row gives a key, the modifiers held and the character expected. Shift and Caps Lock
  // cancel out for letters, so 'A' with both gives 'a', and Ctrl+C gives 3, the letter's place in
  // the alphabet.
  struct Case {
    WPARAM vk;
    int shift, ctrl, caps;
    WPARAM ch;  // 0: no character
  } cases[] = {
      {'A', 0, 0, 0, 'a'},          {'A', 1, 0, 0, 'A'},        {'A', 0, 0, 1, 'A'},
      {'A', 1, 0, 1, 'a'},          {'C', 0, 1, 0, 3},          {'2', 0, 0, 0, '2'},
      {'2', 1, 0, 0, '@'},          {VK_RETURN, 0, 0, 0, '\r'}, {VK_SPACE, 0, 0, 0, ' '},
      {VK_OEM_MINUS, 1, 0, 0, '_'}, {VK_LEFT, 0, 0, 0, 0},      {VK_F1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    kvoSetKeyState(VK_SHIFT, c.shift);
    kvoSetKeyState(VK_CONTROL, c.ctrl);
    // Caps Lock is a toggle kept in the low bit of the key state, so it can't be set directly. A
    // press and a release flip it, and only when it differs from what the row wants: row three
    // turns it on, row four leaves it, row five turns it off.
    if (((GetKeyState(VK_CAPITAL) & 1) != 0) != (c.caps != 0)) {
      kvoSetKeyState(VK_CAPITAL, 1);
      kvoSetKeyState(VK_CAPITAL, 0);
    }
    PostMessage(a_, WM_KEYDOWN, c.vk, 1);
    // This message is queued before the key is translated. WM_CHAR must still come out ahead of
    // it, or typed characters would arrive after later input.
    PostMessage(a_, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // The result is TRUE for any key message, even for VK_LEFT and VK_F1, which produce no
    // character. It does not tell whether a WM_CHAR was queued.
    EXPECT_TRUE(TranslateMessage(&m));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    if (c.ch) {
      EXPECT_EQ(m.message, static_cast<UINT>(WM_CHAR)) << c.vk;
      EXPECT_EQ(m.wParam, c.ch) << c.vk;
      ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    }
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER)) << c.vk;
  }
  MSG other{};
  other.message = WM_USER;
  EXPECT_FALSE(TranslateMessage(&other));
  other.message = WM_KEYUP;
  EXPECT_TRUE(TranslateMessage(&other));
}

TEST_F(MessageQueue, KeyStateFollowsTheKeysTakenFromTheQueue) {
  PostMessage(a_, WM_KEYDOWN, VK_CONTROL, 0);
  // A key that is down makes the result negative. Posting WM_KEYDOWN changes nothing yet; the
  // state follows when the message is removed from the queue.
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // not read yet
  MSG m;
  PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  PostMessage(a_, WM_KEYUP, VK_CONTROL, 0);
  PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(MessageQueue, DispatchUsesTheCurrentProcedure) {
  PostMessage(a_, WM_USER + 5, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(DispatchMessage(&m), 0);
  EXPECT_EQ(trace(), (Lines{"a:0x0405"}));
  // The same message is dispatched again without a window, which calls no procedure and returns 0.
  m.hwnd = nullptr;
  EXPECT_EQ(DispatchMessage(&m), 0);  // thread messages have no procedure
  EXPECT_EQ(DispatchMessage(nullptr), 0);
}

TEST_F(MessageQueue, MessagesOfADestroyedWindowAreDropped) {
  PostMessage(a_, WM_USER, 0, 0);
  PostMessage(b_, WM_USER + 1, 0, 0);
  // Destroying a_ also discards what was queued for it, so the first message found is the one for
  // b_, although it was posted second.
  DestroyWindow(a_);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b_);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, PumpDispatchesEverythingAndKeepsQuitPending) {
  PostMessage(a_, WM_USER, 0, 0);
  PostMessage(b_, WM_USER, 0, 0);
  PostQuitMessage(2);
  // The count covers the two dispatched messages and leaves out the quit, which stays pending for
  // a later GetMessage.
  EXPECT_EQ(kvoPumpMessages(), 2);
  EXPECT_EQ(kvoPumpMessages(), 0);
  MSG m;
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), FALSE);
  EXPECT_EQ(m.wParam, 2u);
}

TEST_F(MessageQueue, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
  HWND shown = make("shown", WS_POPUP);
  ShowWindow(shown, SW_SHOWNA);
  // The timer is due and the paint pending before WM_USER is posted, so the order found below
  // comes from priority and not from arrival.
  SetTimer(a_, 1, 10, nullptr);
  kvoClockAdvance(10);
  PostMessage(b_, WM_USER, 0, 0);
  Lines order;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(wintest::msg_name(m.message));
    // On Windows a paint message stays due until the window has been painted, so each message is
    // dispatched before the next one is looked for.
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (Lines{"0x0400", "WM_PAINT", "WM_TIMER"}));
}

}  // namespace
