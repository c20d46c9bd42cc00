// The three-dimensional control calls: they succeed and answer the colours a dialog uses
// without them.
#include <gtest/gtest.h>

#include "controls_test_support.h"
#include "kelvo/win_gdi.h"

namespace {

using namespace ctl_test;

// Walks the calls from registration to release on the fixture's parent window: they report
// success, and a null dialog is refused. The colour messages are then run against a real device
// context and compared with the system's own brushes and colours.
class Ctl3d : public ControlTest {};

TEST_F(Ctl3d, CallsSucceedAndColoursAreTheSystemOnes) {
  EXPECT_TRUE(Ctl3dRegister(nullptr));
  EXPECT_TRUE(Ctl3dAutoSubclass(nullptr));
  EXPECT_TRUE(Ctl3dSubclassDlg(parent_, CTL3D_ALL));
  EXPECT_FALSE(Ctl3dSubclassDlg(nullptr, CTL3D_ALL));
  EXPECT_TRUE(Ctl3dEnabled());
  HDC dc = GetDC(parent_);
  struct Case {
    UINT msg;
    int colour;
  } cases[] = {{WM_CTLCOLORDLG, COLOR_BTNFACE}, {WM_CTLCOLORSTATIC, COLOR_BTNFACE},
               {WM_CTLCOLORBTN, COLOR_BTNFACE}, {WM_CTLCOLORMSGBOX, COLOR_BTNFACE},
               {WM_CTLCOLOREDIT, COLOR_WINDOW}, {WM_CTLCOLORLISTBOX, COLOR_WINDOW}};
  for (const auto& c : cases) {
    EXPECT_EQ(Ctl3dCtlColorEx(c.msg, reinterpret_cast<WPARAM>(dc), 0), GetSysColorBrush(c.colour))
        << c.msg;
    // Besides returning a brush, the call changes the device context: its background colour must
    // match the brush, or text would be drawn on boxes of another colour.
    EXPECT_EQ(GetBkColor(dc), GetSysColor(c.colour)) << c.msg;
  }
  ReleaseDC(parent_, dc);
  // Frame painting is the default window procedure's.
  EXPECT_EQ(Ctl3dDlgFramePaint(parent_, WM_NCACTIVATE, TRUE, 0),
            DefWindowProc(parent_, WM_NCACTIVATE, TRUE, 0));
  EXPECT_TRUE(Ctl3dUnregister(nullptr));
}

}  // namespace
