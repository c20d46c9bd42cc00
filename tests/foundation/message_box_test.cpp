#include "foundation/message_box.h"

#include <gtest/gtest.h>

#include "kelvo/automation.h"
#include "kelvo/win_msgbox.h"

namespace {

TEST(KelvoMessageBox, NullTextOrCaptionShowsNothing) {
  EXPECT_EQ(KelvoMessageBox(nullptr, nullptr, "Kelvo", MB_OK), 0);
  EXPECT_EQ(KelvoMessageBox(nullptr, "text", nullptr, MB_OK), 0);
  EXPECT_TRUE(ui::shown_messages().empty());
}

TEST(KelvoMessageBox, BoxIsTaskModalAndStyleIsSixteenBits) {
  ui::answer_message_boxes({IDNO});
  EXPECT_EQ(KelvoMessageBox(nullptr, "Save changes?", "Kelvo", MB_YESNOCANCEL | MB_ICONQUESTION),
            IDNO);
  // A style with bits above 16 is cut to its low word before MB_TASKMODAL is added.
  EXPECT_EQ(KelvoMessageBox(nullptr, "x", "Kelvo", static_cast<uint16_t>(0x10000 | MB_OKCANCEL)),
            IDOK);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].style, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL));
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[1].style, static_cast<UINT>(MB_OKCANCEL | MB_TASKMODAL));
}

}  // namespace
