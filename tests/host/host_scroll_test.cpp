// The host forwards a diagram window's scroll messages to the library and the firing of
// its font-caching timer to EndCaching, as a real host does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host.h"
#include "kelvo/win_clock.h"
#include "kelvo/window_props.h"

namespace {

using kvo_host::Host;

// The property slot that reads 1 while caching is on and 0 once the timer has ended it.
enum : int { kPropFontCaching = 142 };

class HostScroll : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_host_scroll_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
    ASSERT_TRUE(host_.start()) << host_.error();
    w_ = host_.open_diagram(nullptr);
    ASSERT_NE(w_, nullptr);
    host_.pump();
    // A surface taller and wider than the window: the host gives the bars their range.
    SetScrollRange(w_, SB_HORZ, 0, 4000, TRUE);
    SetScrollRange(w_, SB_VERT, 0, 3000, TRUE);
  }
  // The host shuts down while its directory and KELVO_HOME still exist. The removal takes an
  // error_code, so a failed clean-up does not throw out of the fixture.
  void TearDown() override {
    EXPECT_TRUE(host_.shutdown());
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Reads the origin back through a fresh DC, so it shows what the window itself keeps after a
  // scroll.
  POINT Origin() const {
    HDC dc = GetDC(w_);
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    ReleaseDC(w_, dc);
    return origin;
  }
  std::string dir_;
  Host host_;
  HWND w_ = nullptr;
};

// The rows build on each other, so their order matters: each starts where the one before left the
// bars. With a client area 100 high, the vertical positions run 100, 116, 100, 0. VK_LEFT at 0
// stays at 0.
TEST_F(HostScroll, KeysScrollTheView) {
  RECT client;
  GetClientRect(w_, &client);
  const int page_x = client.right - client.left;
  const int page_y = client.bottom - client.top;
  struct Case {
    int key;
    bool ctrl;
    int bar;
    int expected;
  } cases[] = {
      {VK_NEXT, false, SB_VERT, page_y},      {VK_DOWN, false, SB_VERT, page_y + 16},
      {VK_UP, false, SB_VERT, page_y},        {VK_HOME, true, SB_VERT, 0},
      {VK_LEFT, false, SB_HORZ, 0},           {VK_RIGHT, false, SB_HORZ, 16},
      {VK_RIGHT, true, SB_HORZ, 16 + page_x}, {VK_PRIOR, true, SB_HORZ, 16},
  };
  for (const Case& c : cases) {
    host_.key(w_, c.key, c.ctrl);
    EXPECT_EQ(GetScrollPos(w_, c.bar), c.expected) << c.key << " ctrl " << c.ctrl;
    POINT origin = Origin();
    EXPECT_EQ(origin.x, GetScrollPos(w_, SB_HORZ));
    EXPECT_EQ(origin.y, GetScrollPos(w_, SB_VERT));
  }
}

// 1234 lies inside the 0 to 4000 range set in SetUp, so the bar can take it unclamped.
TEST_F(HostScroll, ThumbPositionArrivesInTheHighWord) {
  host_.clear_logs();
  SendMessage(w_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1234), 0);
  EXPECT_EQ(GetScrollPos(w_, SB_HORZ), 1234);
  ASSERT_EQ(host_.scroll_requests().size(), 1u);
  EXPECT_EQ(host_.scroll_requests()[0].code, static_cast<UINT>(SB_THUMBPOSITION));
}

TEST_F(HostScroll, TheCachingTimerEndsCachingThroughTheHost) {
  SendMessage(w_, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 1);
  SendMessage(w_, WM_VSCROLL, SB_ENDSCROLL, 0);
  // The end of scrolling leaves caching on. At 4999 the property is still 1, and one more step,
  // 5000 in all, ends it. Advancing the clock is followed by a pump, which lets the host handle
  // the timer.
  kvoClockAdvance(4999);
  host_.pump();
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 1);
  kvoClockAdvance(1);
  host_.pump();
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 0);
  // Another timer id is not the library's: caching stays as it is.
  SendMessage(w_, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessage(w_, WM_TIMER, 277, 0);
  EXPECT_EQ(GetWindowProp(w_, kPropFontCaching), 1);
}

}  // namespace
