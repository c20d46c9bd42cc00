// The extended message box: icons, buttons and the default button by style, the caption,
// the check box whose state the caller keeps, the two radio buttons, and the layout of
// tabbed multi-line text.
#include "foundation/message_box_ex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kelvo/automation.h"
#include "kelvo/startup.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"

namespace {

RECT child_rect(HWND dlg, int id) {
  RECT rc{};
  GetWindowRect(GetDlgItem(dlg, id), &rc);
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

std::string window_text(HWND w) {
  char text[256] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

class MessageBoxEx : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(kvoInitInstance(), 1); }
};

TEST_F(MessageBoxEx, StyleChoosesIconButtonsAndDefault) {
  struct Case {
    uint32_t style;
    LPCSTR icon;  // null: no icon control
    std::vector<int> buttons;
    int default_button;
  } cases[] = {
      {MB_YESNOCANCEL | MB_ICONQUESTION, IDI_QUESTION, {IDYES, IDNO, IDCANCEL}, IDYES},
      {MB_OK, nullptr, {IDOK}, IDOK},
      {MB_OKCANCEL | MB_ICONHAND, IDI_HAND, {IDOK, IDCANCEL}, IDOK},
      {MB_YESNO | MB_ICONEXCLAMATION, IDI_EXCLAMATION, {IDYES, IDNO}, IDYES},
      {MB_YESNOCANCEL | MB_ICONASTERISK, IDI_ASTERISK, {IDYES, IDNO, IDCANCEL}, IDYES},
      {MB_RETRYCANCEL | 0x50, nullptr, {IDOK}, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, nullptr, {IDYES, IDNO}, IDNO},
  };
  for (const auto& c : cases) {
    HICON icon = reinterpret_cast<HICON>(1);
    std::vector<int> present;
    std::vector<LONG> lefts;
    LRESULT def = 0;
    bool def_looks_default = false;
    int focus = 0;
    LONG row_centre = 0, client_centre = 0;
    ui::on_dialog(kMsgBoxExTemplate, [&](HWND dlg) {
      HWND icon_ctl = GetDlgItem(dlg, kMsgBoxExIcon);
      icon = icon_ctl ? reinterpret_cast<HICON>(SendMessage(icon_ctl, STM_GETICON, 0, 0)) : nullptr;
      for (int id : {IDOK, IDCANCEL, IDYES, IDNO})
        if (GetDlgItem(dlg, id)) present.push_back(id);
      std::vector<std::pair<LONG, int>> by_x;
      for (int id : present) by_x.push_back({child_rect(dlg, id).left, id});
      std::sort(by_x.begin(), by_x.end());
      present.clear();
      for (auto& p : by_x) present.push_back(p.second);
      def = LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0));
      def_looks_default = (SendDlgItemMessage(dlg, static_cast<int>(def), WM_GETDLGCODE, 0, 0) &
                           DLGC_DEFPUSHBUTTON) != 0;
      focus = GetDlgCtrlID(GetFocus());
      RECT client;
      GetClientRect(dlg, &client);
      client_centre = client.right / 2;
      row_centre =
          (child_rect(dlg, present.front()).left + child_rect(dlg, present.back()).right) / 2;
      ui::press(dlg, present.back());
    });
    MsgBoxExParams p;
    KelvoMessageBoxExInit(&p);
    p.text = "Save the changes?";
    p.style = c.style;
    int result = KelvoMessageBoxEx(nullptr, &p);
    EXPECT_EQ(icon, c.icon ? LoadIcon(nullptr, c.icon) : nullptr) << c.style;
    EXPECT_EQ(present, c.buttons) << c.style;
    EXPECT_EQ(def, c.default_button) << c.style;
    EXPECT_TRUE(def_looks_default) << c.style;
    EXPECT_EQ(focus, c.default_button) << c.style;
    EXPECT_LE(std::abs(row_centre - client_centre), 1) << c.style;
    EXPECT_EQ(result, c.buttons.back()) << c.style;
  }
}

TEST_F(MessageBoxEx, DefaultButtonStartsWithTheFocus) {
  for (uint32_t style : {static_cast<uint32_t>(MB_YESNOCANCEL), static_cast<uint32_t>(MB_OKCANCEL),
                         static_cast<uint32_t>(MB_YESNO | MB_DEFBUTTON2)}) {
    int focused = 0;
    ui::on_dialog(kMsgBoxExTemplate, [&](HWND dlg) {
      focused = GetDlgCtrlID(GetFocus());
      ui::key(dlg, VK_RETURN);
    });
    MsgBoxExParams p;
    KelvoMessageBoxExInit(&p);
    p.text = "Go on?";
    p.style = style;
    int result = KelvoMessageBoxEx(nullptr, &p);
    int expected = style == MB_OKCANCEL ? IDOK : (style & MB_DEFBUTTON2) ? IDNO : IDYES;
    EXPECT_EQ(focused, expected) << style;
    EXPECT_EQ(result, expected) << "Enter presses the default button";
  }
}

TEST_F(MessageBoxEx, CaptionIsTheCallersOrTheApplicationName) {
  struct Case {
    const char* caption;
    const char* shown;
  } cases[] = {{nullptr, "Torvane Kelvo/KVX"}, {"Schema generation", "Schema generation"}};
  for (const auto& c : cases) {
    std::string shown;
    ui::on_dialog(kMsgBoxExTemplate, [&](HWND dlg) {
      shown = window_text(dlg);
      ui::press(dlg, IDOK);
    });
    MsgBoxExParams p;
    KelvoMessageBoxExInit(&p);
    p.text = "Done.";
    p.caption = c.caption;
    EXPECT_EQ(KelvoMessageBoxEx(nullptr, &p), IDOK);
    EXPECT_EQ(shown, c.shown);
  }
}

// The check box's state comes back only through OK or Yes; KelvoMessageBoxCheck writes
// its local copy back whatever closed the box.
TEST_F(MessageBoxEx, CheckStateComesBackThroughOkAndYes) {
  struct Case {
    uint32_t style;
    int16_t initial;
    bool toggle;
    int button;
    int16_t after;
  } cases[] = {
      {MB_YESNO, 0, true, IDYES, 1},          {MB_YESNO, 0, true, IDNO, 0},
      {MB_YESNOCANCEL, 1, true, IDCANCEL, 1}, {MB_OKCANCEL, 1, true, IDOK, 0},
      {MB_OKCANCEL, 1, false, IDOK, 1},       {MB_YESNOCANCEL, 0, false, IDNO, 0},
  };
  for (bool through_check : {false, true}) {
    for (const auto& c : cases) {
      bool shown_checked = false;
      std::string check_text;
      bool check_below_buttons = false;
      ui::on_dialog(kMsgBoxExTemplate, [&](HWND dlg) {
        shown_checked = IsDlgButtonChecked(dlg, kMsgBoxExCheck) == BST_CHECKED;
        check_text = window_text(GetDlgItem(dlg, kMsgBoxExCheck));
        int first = GetDlgItem(dlg, IDYES) ? IDYES : IDOK;
        check_below_buttons = child_rect(dlg, kMsgBoxExCheck).top > child_rect(dlg, first).bottom &&
                              child_rect(dlg, kMsgBoxExCheck).left == child_rect(dlg, first).left;
        if (c.toggle) ui::click(dlg, kMsgBoxExCheck);
        ui::press(dlg, c.button);
      });
      int16_t state = c.initial;
      int result;
      if (through_check) {
        result = KelvoMessageBoxCheck(nullptr, "Delete it?", c.style, "&Ask me every time", &state);
      } else {
        MsgBoxExParams p;
        KelvoMessageBoxExInit(&p);
        p.text = "Delete it?";
        p.style = c.style;
        p.check_text = "&Ask me every time";
        p.check_state = &state;
        result = KelvoMessageBoxEx(nullptr, &p);
      }
      std::string where = std::string(through_check ? "Check " : "Ex ") + std::to_string(c.button);
      EXPECT_EQ(result, c.button) << where;
      EXPECT_EQ(shown_checked, c.initial != 0) << where;
      EXPECT_EQ(check_text, "&Ask me every time") << where;
      EXPECT_TRUE(check_below_buttons) << where;
      EXPECT_EQ(state, c.after) << where;
    }
  }
}

TEST_F(MessageBoxEx, NoCheckStateMeansNoCheckBox) {
  bool has_check = true;
  ui::on_dialog(kMsgBoxExTemplate, [&](HWND dlg) {
    has_check = GetDlgItem(dlg, kMsgBoxExCheck) != nullptr;
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(KelvoMessageBoxCheck(nullptr, "Note.", MB_OK, nullptr, nullptr), IDOK);
  EXPECT_FALSE(has_check);
}

TEST_F(MessageBoxEx, RadioButtonsRuleTheCheckBox) {
  struct Case {
    int32_t initial;
    std::vector<int> clicks;  // radio buttons clicked before Yes
    bool second_enabled;
    bool check_enabled_at_start;
    int16_t check_after;
    int32_t radio_after;
  } cases[] = {
      {0, {}, false, true, 1, 1},
      {1, {}, true, false, 0, 0},
      {1, {kMsgBoxExRadioFirst}, true, false, 1, 1},
      {1, {kMsgBoxExRadioFirst, kMsgBoxExRadioSecond}, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    bool second_enabled = false, first_checked = false, check_enabled = false;
    bool check_cleared_by_second = false;
    ui::on_dialog(kMsgBoxExRadioTemplate, [&](HWND dlg) {
      second_enabled = IsWindowEnabled(GetDlgItem(dlg, kMsgBoxExRadioSecond));
      first_checked = IsDlgButtonChecked(dlg, kMsgBoxExRadioFirst) == BST_CHECKED;
      check_enabled = IsWindowEnabled(GetDlgItem(dlg, kMsgBoxExCheck));
      for (int id : c.clicks) {
        if (id == kMsgBoxExRadioFirst && !IsDlgButtonChecked(dlg, kMsgBoxExCheck))
          ui::click(dlg, id), ui::click(dlg, kMsgBoxExCheck);
        else
          ui::click(dlg, id);
        if (id == kMsgBoxExRadioSecond)
          check_cleared_by_second = !IsWindowEnabled(GetDlgItem(dlg, kMsgBoxExCheck)) &&
                                    IsDlgButtonChecked(dlg, kMsgBoxExCheck) == BST_UNCHECKED;
      }
      ui::press(dlg, IDYES);
    });
    int16_t check = 1;
    int32_t radio = -1;
    MsgBoxExParams p;
    KelvoMessageBoxExInit(&p);
    p.text = "Delete the selected tables?";
    p.style = MB_YESNO | MB_ICONQUESTION;
    p.check_state = &check;
    p.radio_result = &radio;
    p.radio_initial = c.initial;
    EXPECT_EQ(KelvoMessageBoxEx(nullptr, &p), IDYES);
    EXPECT_EQ(second_enabled, c.second_enabled) << c.initial;
    EXPECT_EQ(first_checked, c.initial == 0) << c.initial;
    EXPECT_EQ(check_enabled, c.check_enabled_at_start) << c.initial;
    EXPECT_EQ(check, c.check_after) << c.initial << " " << c.clicks.size();
    EXPECT_EQ(radio, c.radio_after) << c.initial << " " << c.clicks.size();
    if (!c.clicks.empty() && c.clicks.back() == kMsgBoxExRadioSecond) {
      EXPECT_TRUE(check_cleared_by_second);
    }
  }
}

TEST_F(MessageBoxEx, TextIsMeasuredWithItsTabStops) {
  struct Shown {
    RECT text;
    RECT client;
    std::string content;
  };
  auto show = [](int16_t tabbed) {
    Shown s{};
    ui::on_dialog(kMsgBoxExTemplate, [&](HWND dlg) {
      s.text = child_rect(dlg, kMsgBoxExText);
      GetClientRect(dlg, &s.client);
      s.content = window_text(GetDlgItem(dlg, kMsgBoxExText));
      ui::press(dlg, IDOK);
    });
    const int32_t tabs[] = {300};
    MsgBoxExParams p;
    KelvoMessageBoxExInit(&p);
    p.text = "Tables:\t12\nA longer second line";
    p.style = MB_ICONASTERISK;
    p.tabbed = tabbed;
    p.tab_count = 1;
    p.tab_stops = tabs;
    KelvoMessageBoxEx(nullptr, &p);
    return s;
  };
  Shown plain = show(0), tabbed = show(1);
  EXPECT_EQ(tabbed.content, "Tables:\t12\nA longer second line");
  EXPECT_GT(tabbed.text.right - tabbed.text.left, plain.text.right - plain.text.left);
  EXPECT_GE(tabbed.text.right - tabbed.text.left, 300);
  // The box grows with its widest line and keeps a margin on the right.
  EXPECT_GT(tabbed.client.right, tabbed.text.right);
  EXPECT_GT(tabbed.client.right - plain.client.right, 0);
  // Two lines are twice as tall as one.
  EXPECT_EQ((tabbed.text.bottom - tabbed.text.top) % 2, 0);
  EXPECT_GT(tabbed.text.bottom - tabbed.text.top, 0);
}

// The icon and the text are centred on each other; the button row follows the taller.
TEST_F(MessageBoxEx, IconAndTextShareTheirMiddle) {
  struct Case {
    const char* text;
    bool icon_taller;
  } cases[] = {{"One line.", true}, {"One\nTwo\nThree\nFour\nFive", false}};
  for (const auto& c : cases) {
    RECT icon{}, text{}, yes{};
    ui::on_dialog(kMsgBoxExTemplate, [&](HWND dlg) {
      icon = child_rect(dlg, kMsgBoxExIcon);
      text = child_rect(dlg, kMsgBoxExText);
      yes = child_rect(dlg, IDYES);
      ui::press(dlg, IDYES);
    });
    MsgBoxExParams p;
    KelvoMessageBoxExInit(&p);
    p.text = c.text;
    p.style = MB_YESNO | MB_ICONQUESTION;
    KelvoMessageBoxEx(nullptr, &p);
    LONG icon_h = icon.bottom - icon.top, text_h = text.bottom - text.top;
    EXPECT_EQ(icon_h > text_h, c.icon_taller) << c.text;
    EXPECT_LE(std::abs((icon.top + icon.bottom) - (text.top + text.bottom)), 1) << c.text;
    EXPECT_EQ(text.left, icon.right + icon.left) << c.text;
    LONG margin = c.icon_taller ? icon.top : text.top;
    EXPECT_EQ(yes.top, (c.icon_taller ? icon.bottom : text.bottom) + margin) << c.text;
  }
}

TEST_F(MessageBoxEx, ShortTextStillShowsEveryButton) {
  RECT client{}, cancel{};
  ui::on_dialog(kMsgBoxExTemplate, [&](HWND dlg) {
    GetClientRect(dlg, &client);
    cancel = child_rect(dlg, IDCANCEL);
    ui::press(dlg, IDNO);
  });
  MsgBoxExParams p;
  KelvoMessageBoxExInit(&p);
  p.text = "?";
  p.style = MB_YESNOCANCEL;
  EXPECT_EQ(KelvoMessageBoxEx(nullptr, &p), IDNO);
  EXPECT_GT(cancel.left, 0);
  EXPECT_LT(cancel.right, client.right);
}

// A box opened while another one is shown keeps its own record.
TEST_F(MessageBoxEx, NestedBoxesKeepTheirOwnRecords) {
  int depth = 0;
  ui::on_dialog(kMsgBoxExTemplate, [&](HWND dlg) {
    if (depth++ == 0) {
      int16_t inner = 0;
      KelvoMessageBoxCheck(dlg, "Inner?", MB_YESNO, "inner", &inner);
      ui::click(dlg, kMsgBoxExCheck);
      ui::press(dlg, IDYES);
      return;
    }
    ui::press(dlg, IDNO);
  });
  int16_t outer = 0;
  EXPECT_EQ(KelvoMessageBoxCheck(nullptr, "Outer?", MB_YESNO, "outer", &outer), IDYES);
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(depth, 2);
}

TEST(MessageBoxExWithoutStart, FailedBoxGivesTheRunnersFailure) {
  MsgBoxExParams p;
  KelvoMessageBoxExInit(&p);
  p.text = "No dialog classes are registered yet.";
  EXPECT_EQ(KelvoMessageBoxEx(nullptr, &p), -1);
}

TEST(MessageBoxExInit, ClearsTheRecord) {
  MsgBoxExParams p;
  std::memset(&p, 0xAB, sizeof p);
  KelvoMessageBoxExInit(&p);
  EXPECT_EQ(p.text, nullptr);
  EXPECT_EQ(p.check_state, nullptr);
  EXPECT_EQ(p.style, 0u);
  EXPECT_EQ(p.radio_result, nullptr);
  EXPECT_EQ(p.radio_initial, 0);
  KelvoMessageBoxExInit(nullptr);
}

}  // namespace
