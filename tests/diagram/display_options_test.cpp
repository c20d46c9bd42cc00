// Display levels and option toggles driven through kvoCommand on a diagram window set up
// as a host sets it up: the slot or bit each command flips, its check mark in the menu it
// belongs to, the items greyed along, and the modified flag.
#include "diagram/display_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "companions/resources/resources.h"
#include "diagram/host_accessors.h"
#include "state/window_props.h"
#include "diagram_window_fixture.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/host_protocol.h"
#include "kelvo/startup.h"
#include "kelvo/win_menu.h"

namespace {

// Sets a diagram up with the library's own menu 7100, so commands can be sent through kvoCommand
// and their effect read both from the window's slots and from the menus.
class DisplayOptions : public DiagramWindowFixture {
 protected:
  DisplayOptions() : DiagramWindowFixture("display", "DisplayDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    // A failed ASSERT in the base SetUp ends just that function, so the failure has to be asked
    // for here before any window is made.
    if (HasFatalFailure()) return;
    bar_ = LoadMenu(res_module(), MAKEINTRESOURCE(7100));
    ASSERT_NE(bar_, nullptr);
    CREATESTRUCT creation{};
    creation.hMenu = bar_;
    w_ = NewDiagram(creation);
    // The diagram is a child window, which cannot carry a menu bar itself, so the library must
    // have kept the one passed in the creation data.
    ASSERT_EQ(kvoGetMenu(w_), bar_);
    display_ = KelvoGetDisplayMenu();
    ASSERT_NE(display_, nullptr);
  }
  // GetMenuState returns -1 for an id the menu does not have, with all bits set, so a missing item
  // would read as checked here and as greyed below.
  bool Checked(HMENU menu, UINT id) {
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  bool Greyed(HMENU menu, UINT id) {
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }

  HWND w_ = nullptr;
  HMENU display_ = nullptr;
};

TEST_F(DisplayOptions, EachToggleFlipsItsStateAndCheckMark) {
  // kelvo picks which of the two property stores holds the slot; the numbers overlap, as slot 90
  // appears in both. checked_when_set is false where the item carries its mark while the bit is
  // clear.
  struct Case {
    UINT id;
    bool kelvo;
    int slot;
    uint32_t mask;  // 0: the whole slot
    bool checked_when_set;
    bool window_menu;
  } cases[] = {
      {49808, false, 40, 0, true, false},
      {49832, false, 0, 0, true, false},
      {49833, false, 2, 0, true, false},
      {49834, false, 68, 0, true, false},
      {49835, false, 70, 0, true, false},
      {49857, false, 56, 0, true, true},
      {49929, false, 42, 0x1, true, false},
      {49930, false, 42, 0x2, true, false},
      {49931, false, 10, 0, true, false},
      {49932, false, 90, 0, true, false},
      {49938, false, 116, 0x40000, true, false},
      {49939, true, 32, 0, true, false},
      {49940, false, 116, 0x20000, true, false},
      {49971, false, 140, 0x400, false, false},
      {49972, false, 140, 0x800, false, false},
      {49973, false, 140, 0x1000, true, false},
      {49974, false, 140, 0x2000, true, false},
      {49975, false, 140, 0x4000, false, false},
      {49978, false, 140, 0x8000, false, false},
      {49987, true, 80, 0, true, false},
      {49988, true, 81, 0, true, false},
      {49989, true, 83, 0, true, false},
      {49990, true, 82, 0, true, false},
      {49991, false, 140, 0x20000, true, false},
      {49995, false, 140, 0x200000, false, false},
      {49996, false, 140, 0x10000, false, false},
      {50004, false, 140, 0x10000000, true, false},
      {50005, false, 140, 0x20000000, true, false},
      {50006, false, 140, 0x40000000, true, false},
      {50007, false, 140, 0x80000000, true, false},
      {50013, true, 90, 0x2, true, false},
  };
  for (const Case& c : cases) {
    // Narrowed to 32 unsigned bits so that the mask 0x80000000 compares without sign extension.
    auto read = [&] {
      return static_cast<uint32_t>(c.kelvo ? KelvoGetWindowProp(w_, c.slot)
                                           : GetWindowProp(w_, c.slot));
    };
    HMENU menu = c.window_menu ? bar_ : display_;
    // Two rounds cover both directions whatever the starting state, and the second one undoes the
    // first for the cases that follow.
    for (int round = 0; round < 2; ++round) {
      uint32_t before = read();
      // Slot 46 is the modified flag; clearing it before the command shows that this command set
      // it.
      SetWindowProp(w_, 46, 0);
      kvoCommand(w_, c.id);
      uint32_t after = read();
      bool set;
      if (c.mask == 0) {
        EXPECT_EQ(after, before == 0 ? 1u : 0u) << c.id;
        set = after == 1;
      } else {
        // Comparing the whole slot also proves that the neighbouring bits, which belong to other
        // commands, were left alone.
        EXPECT_EQ(after, before ^ c.mask) << c.id;
        set = (after & c.mask) != 0;
      }
      if (c.id != 50013) {  // the dimensional icon item is in no menu without the notation
        EXPECT_EQ(Checked(menu, c.id), set == c.checked_when_set) << c.id << " round " << round;
      }
      EXPECT_EQ(GetWindowProp(w_, 46), 1) << c.id;
    }
  }
}

TEST_F(DisplayOptions, IdsThatAreNoToggleChangeNothing) {
  // 49807 and 50014 lie just outside the lowest and highest ids of the toggle table, and 49850
  // falls in a gap within it.
  for (uint32_t id : {49807u, 49850u, 50014u, 100u, 60000u}) {
    SetWindowProp(w_, 46, 0);
    EXPECT_EQ(ToggleDisplayOption(id), 0) << id;
    EXPECT_EQ(GetWindowProp(w_, 46), 0) << id;
  }
}

TEST_F(DisplayOptions, HidingViewsGreysTheViewItemsAndTwiceRestoresThem) {
  uint32_t before = static_cast<uint32_t>(GetWindowProp(w_, 140));
  kvoCommand(w_, 49971);
  for (UINT id : {49972u, 49973u, 49974u, 49975u}) EXPECT_TRUE(Greyed(display_, id)) << id;
  kvoCommand(w_, 49971);
  // The entire slot must be back, so greying the four items may not have altered the bits behind
  // them.
  EXPECT_EQ(static_cast<uint32_t>(GetWindowProp(w_, 140)), before);
  for (UINT id : {49972u, 49973u, 49974u, 49975u}) EXPECT_FALSE(Greyed(display_, id)) << id;
}

TEST_F(DisplayOptions, OwnerNamesWithoutAConnectionLeaveTheConnectedOwnerItemGreyed) {
  // The bit is cleared first so that the toggle is certain to turn owner names on.
  SetWindowProp(w_, 116, GetWindowProp(w_, 116) & ~0x20000);
  kvoCommand(w_, 49940);
  ASSERT_TRUE(GetWindowProp(w_, 116) & 0x20000);
  EXPECT_TRUE(Greyed(display_, 49938));
}

TEST_F(DisplayOptions, StraightLinesEnableOrthogonalLines) {
  // From zero, the first command sets bit 0x1 and makes 49930 available; the second clears it and
  // greys the item again.
  SetWindowProp(w_, 42, 0);
  kvoCommand(w_, 49929);
  EXPECT_FALSE(Greyed(display_, 49930));
  kvoCommand(w_, 49929);
  EXPECT_TRUE(Greyed(display_, 49930));
}

TEST_F(DisplayOptions, EntityIconsGreyAttributeIcons) {
  SetWindowProp(w_, 140, 0);
  kvoCommand(w_, 50004);
  EXPECT_TRUE(Greyed(display_, 50006));
  kvoCommand(w_, 50004);
  EXPECT_FALSE(Greyed(display_, 50006));
}

TEST_F(DisplayOptions, MenuPreferenceChecksFlipInTheWindowMenu) {
  for (UINT id : {49941u, 49942u}) {
    bool before = Checked(bar_, id);
    kvoCommand(w_, id);
    EXPECT_NE(Checked(bar_, id), before) << id;
    kvoCommand(w_, id);
    EXPECT_EQ(Checked(bar_, id), before) << id;
  }
}

TEST_F(DisplayOptions, SettingALevelUnchecksEveryCommandOfItsGroup) {
  // All eight are checked by hand beforehand, so a mark the call failed to remove would show.
  for (UINT id : {49986u, 49985u, 49984u, 49993u, 49863u, 49992u, 49999u, 50000u})
    CheckMenuItem(display_, id, MF_BYCOMMAND | MF_CHECKED);
  CheckMenuItem(display_, 49828, MF_BYCOMMAND | MF_CHECKED);
  SetPhysicalDisplayLevel(w_, display_, 6);
  EXPECT_EQ(KelvoGetWindowProp(w_, 79), 6);
  for (UINT id : {49986u, 49985u, 49984u, 49993u, 49863u, 49992u, 49999u, 50000u})
    EXPECT_FALSE(Checked(display_, id)) << id;
  EXPECT_TRUE(Checked(display_, 49828));  // the logical group is left alone
  SetLogicalDisplayLevel(w_, display_, 3);
  EXPECT_EQ(GetWindowProp(w_, 76), 3);
  EXPECT_FALSE(Checked(display_, 49828));
}

TEST_F(DisplayOptions, DisplaySchemaShowsThePhysicalLevelOnceAndLevelOne) {
  // Unlike command 49808, which flips slot 40, this call must leave it at 1 from either start.
  // Level 7 is put in first so that the change to 1 is visible.
  for (intptr_t start : {0, 1}) {
    SetWindowProp(w_, 40, start);
    SetWindowProp(w_, 76, 7);
    display_schema();
    EXPECT_EQ(GetWindowProp(w_, 40), 1) << start;
    EXPECT_EQ(GetWindowProp(w_, 76), 1) << start;
    EXPECT_TRUE(Checked(display_, 49828));
  }
}

TEST_F(DisplayOptions, ShadowToggleFlipsTheFlagAndItsCheckMark) {
  ShadowSettings shadow{3, 4, 0};
  intptr_t old = KelvoGetWindowProp(w_, 28);
  // The slot holds a pointer to the settings, so the toggle writes straight into this local and
  // the test can read the flag there.
  KelvoSetWindowProp(w_, 28, reinterpret_cast<intptr_t>(&shadow));
  SetWindowProp(w_, 46, 0);
  kvoCommand(w_, 49925);
  EXPECT_EQ(shadow.on, 1);
  EXPECT_TRUE(Checked(display_, 49925));
  EXPECT_EQ(GetWindowProp(w_, 46), 1);
  kvoCommand(w_, 49925);
  EXPECT_EQ(shadow.on, 0);
  EXPECT_FALSE(Checked(display_, 49925));
  // The old pointer must go back before the local goes out of scope, because TearDown still has to
  // delete the diagram.
  KelvoSetWindowProp(w_, 28, old);
}

}  // namespace
