// The exported menu-layout, shadow and preview preferences of the current diagram window:
// each sets or reads its own bit, the report items follow their bit, the shadow offsets are
// 16-bit values of the shadow settings.
#include <gtest/gtest.h>

#include <string>

#include "companions/resources/resources.h"
#include "diagram_window_fixture.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/win_menu.h"
#include "render/shadow_settings.h"
#include "state/window_props.h"

namespace {

// Each test gets a fresh diagram whose menu bar is resource 7100, calls the exported functions and
// checks the effect in the slots of w_, in the shadow record or in bar_. The bar comes from the
// base fixture and has to be loaded before NewDiagram, which receives it through CREATESTRUCT.
class MenuPreferences : public DiagramWindowFixture {
 protected:
  MenuPreferences() : DiagramWindowFixture("menuprefs", "MenuPrefsDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so this check keeps the
    // rest from building on a broken fixture.
    if (HasFatalFailure()) return;
    bar_ = LoadMenu(res_module(), MAKEINTRESOURCE(7100));
    ASSERT_NE(bar_, nullptr);
    CREATESTRUCT creation{};
    creation.hMenu = bar_;
    w_ = NewDiagram(creation);
  }
  uint32_t Word(int slot) { return static_cast<uint32_t>(GetWindowProp(w_, slot)); }
  HWND w_ = nullptr;
};

TEST_F(MenuPreferences, EachPreferenceSetsOnlyItsOwnBit) {
  struct Case {
    const char* label;
    void (*set)(int);
    int (*get)(void);
    int slot;
    uint32_t bit;
  } cases[] = {
      {"cascade radio box", &SetCascadeRadioBox, nullptr, 116, 0x4},
      {"report items", &ShowSMLMenu, &IsReportCheck, 116, 0x20},
      {"preview", &SetPreviewCheck, &IsPreviewCheck, 140, 0x2},
  };
  for (const Case& c : cases) {
    // The first two rows share slot 116, so the whole word is compared: from 0x20, setting 0x4
    // must give 0x24 and clearing it 0x20 again.
    const uint32_t before = Word(c.slot);
    c.set(1);
    EXPECT_EQ(Word(c.slot), before | c.bit) << c.label;
    if (c.get) {
      EXPECT_EQ(c.get(), 1) << c.label;
    }
    c.set(0);
    EXPECT_EQ(Word(c.slot), before & ~c.bit) << c.label;
    if (c.get) {
      EXPECT_EQ(c.get(), 0) << c.label;
    }
  }
  EXPECT_EQ(IsCascadeCheck(), 0);
  EXPECT_EQ(IsEditorCheck(), 0);
  EXPECT_EQ(IsDisplayCheck(), 0);
  SetWindowProp(w_, 56, 1);
  EXPECT_EQ(IsPageGridOn(w_), 1);
  SetWindowProp(w_, 56, 0);
  EXPECT_EQ(IsPageGridOn(w_), 0);
}

TEST_F(MenuPreferences, ReportItemsComeAndGoWithTheirPreference) {
  // Keep the Display and Editor popups in the bar: make their first commands differ.
  ModifyMenu(GetSubMenu(GetSubMenu(bar_, 3), 0), 0, MF_BYPOSITION | MF_STRING, 197, "x");
  ModifyMenu(GetSubMenu(bar_, 5), 0, MF_BYPOSITION | MF_STRING, 49841, "x");
  // Position 6 holds while both popups are in the bar; the handle is kept for the later counts.
  HMENU reports = GetSubMenu(bar_, 6);
  ASSERT_NE(reports, nullptr);
  const int standing = GetMenuItemCount(reports);
  ShowSMLMenu(1);
  EXPECT_EQ(GetMenuItemCount(reports), standing + 5);
  // The first new item sits at index standing, so 49805 is the second of the five.
  EXPECT_EQ(GetMenuItemID(reports, standing + 1), 49805u);
  ShowSMLMenu(1);
  EXPECT_EQ(GetMenuItemCount(reports), standing + 5);
  ShowSMLMenu(0);
  EXPECT_EQ(GetMenuItemCount(reports), standing);
}

TEST_F(MenuPreferences, ShadowOffsetsAreSixteenBitValuesOfTheShadowSettings) {
  auto* shadow = reinterpret_cast<ShadowSettings*>(KelvoGetWindowProp(w_, 28));
  ASSERT_NE(shadow, nullptr);
  // 70000 does not fit in 16 bits and wraps to 70000 - 65536 = 4464, while -5 keeps its sign.
  const POINT offsets{-5, 70000};
  SetShadowPos(&offsets);
  EXPECT_EQ(shadow->dx, -5);
  EXPECT_EQ(shadow->dy, static_cast<int16_t>(70000));
  POINT read{0, 0};
  EXPECT_EQ(GetShadowPos(&read), static_cast<int16_t>(70000));
  EXPECT_EQ(read.x, -5);
  EXPECT_EQ(read.y, static_cast<int16_t>(70000));
}

}  // namespace
