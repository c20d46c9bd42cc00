// The common font and colour dialogs with a caller's template and hook: a real dialog of
// the template's controls, filled from the record, whose hook sees every message first
// and can keep the dialog open, read back into the record on OK, and played by automation
// as any dialog of its template id.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "controls_test_support.h"

namespace {

using namespace ctl_test;

const int IDD_FONT = 9611;
const int IDD_COLOUR = 9612;

const ResDlgItem kFontItems[] = {
    {"COMBOBOX", "", 1136, CBS_DROPDOWN | WS_TABSTOP, 5, 5, 80, 60},
    {"COMBOBOX", "", 1137, CBS_DROPDOWN | WS_TABSTOP, 90, 5, 60, 60},
    {"COMBOBOX", "", 1138, CBS_DROPDOWN | WS_TABSTOP, 155, 5, 30, 60},
    {"COMBOBOX", "", 1139, CBS_DROPDOWNLIST | WS_TABSTOP, 5, 30, 80, 60},
    {"BUTTON", "Strikeout", 1040, BS_AUTO3STATE | WS_TABSTOP, 90, 30, 60, 10},
    {"BUTTON", "Underline", 1041, BS_AUTO3STATE | WS_TABSTOP, 90, 42, 60, 10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 70, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 50, 70, 40, 14},
};

const ResDlgItem kColourItems[] = {
    {"EDIT", "", 706, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 5, 30, 12},
    {"EDIT", "", 707, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 5, 30, 12},
    {"EDIT", "", 708, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 75, 5, 30, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 70, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 50, 70, 40, 14},
};

struct HookLog {
  std::vector<UINT> messages;
  LPARAM init_param = 0;
  bool hold_ok = false;  // the hook answers OK itself once
};
HookLog g_log;

UINT_PTR hook(HWND, UINT message, WPARAM wp, LPARAM lp) {
  g_log.messages.push_back(message);
  if (message == WM_INITDIALOG) g_log.init_param = lp;
  if (message == WM_COMMAND && LOWORD(wp) == IDOK && g_log.hold_ok) {
    g_log.hold_ok = false;
    return 1;
  }
  return 0;
}

class CommonDialogHook : public testing::Test {
 protected:
  void SetUp() override {
    g_log = HookLog{};
    ASSERT_TRUE(res_add_dialog(
        {IDD_FONT, kDialogStyle, 0, 0, 200, 90, "Font", kFontItems, std::size(kFontItems)}));
    ASSERT_TRUE(res_add_dialog({IDD_COLOUR, kDialogStyle, 0, 0, 120, 90, "Colour", kColourItems,
                                std::size(kColourItems)}));
  }
  void TearDown() override {
    ui::on_dialog(IDD_FONT, nullptr);
    ui::on_dialog(IDD_COLOUR, nullptr);
  }
  CHOOSEFONT Font(LOGFONT* lf) {
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = lf;
    cf.Flags =
        CF_SCREENFONTS | CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    cf.lpfnHook = hook;
    cf.lpTemplateName = MAKEINTRESOURCE(IDD_FONT);
    return cf;
  }
};

std::string text_of(HWND dlg, int id) {
  char text[64] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

TEST_F(CommonDialogHook, TheHookSeesTheRecordAndOkReadsTheControlsBack) {
  LOGFONT lf{};
  lf.lfHeight = -16;  // 12 points at 96 dpi
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Sans Serif");
  CHOOSEFONT cf = Font(&lf);
  std::string shown_size;
  ui::on_dialog(IDD_FONT, [&](HWND dlg) {
    shown_size = text_of(dlg, 1138);
    SetDlgItemText(dlg, 1138, "14");
    SendDlgItemMessage(dlg, 1137, CB_SETCURSEL, 2, 0);  // Bold
    CheckDlgButton(dlg, 1041, BST_CHECKED);
    ui::press(dlg, IDOK);
  });
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_EQ(shown_size, "12");
  EXPECT_EQ(g_log.init_param, reinterpret_cast<LPARAM>(&cf));
  ASSERT_FALSE(g_log.messages.empty());
  EXPECT_EQ(g_log.messages.front(), static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(lf.lfHeight, -MulDiv(14, 96, 72));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(cf.iPointSize, 140);
}

TEST_F(CommonDialogHook, AHookThatAnswersOkKeepsTheDialogOpen) {
  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "Sans Serif");
  lf.lfHeight = -16;
  CHOOSEFONT cf = Font(&lf);
  g_log.hold_ok = true;
  bool open_after_ok = false;
  ui::on_dialog(IDD_FONT, [&](HWND dlg) {
    SetDlgItemText(dlg, 1138, "20");
    ui::press(dlg, IDOK);
    open_after_ok = IsWindow(dlg) != 0;
    ui::press(dlg, IDCANCEL);
  });
  EXPECT_FALSE(ChooseFont(&cf));
  EXPECT_TRUE(open_after_ok);
  EXPECT_EQ(lf.lfHeight, -16);  // Cancel writes nothing back
}

TEST_F(CommonDialogHook, TheColourDialogReadsItsRedGreenAndBlueFields) {
  COLORREF custom[16] = {};
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_ENABLEHOOK | CC_ENABLETEMPLATE;
  cc.lpfnHook = hook;
  cc.lpTemplateName = MAKEINTRESOURCE(IDD_COLOUR);
  std::string red;
  ui::on_dialog(IDD_COLOUR, [&](HWND dlg) {
    red = text_of(dlg, 706);
    SetDlgItemText(dlg, 706, "255");
    SetDlgItemText(dlg, 707, "300");  // beyond 255: the largest
    SetDlgItemText(dlg, 708, "0");
    ui::press(dlg, IDOK);
  });
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(red, "1");
  EXPECT_EQ(cc.rgbResult, RGB(255, 255, 0));
  EXPECT_EQ(g_log.init_param, reinterpret_cast<LPARAM>(&cc));
}

}  // namespace
