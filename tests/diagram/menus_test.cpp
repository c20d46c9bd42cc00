// Check marks and menu preferences on a diagram window set up as a host sets it up, with
// the library's own window menu, "DisplayMenu" and "EditorMenu".
#include "diagram/menus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "companions/resources/resources.h"
#include "diagram/command_table.h"
#include "diagram/display_options.h"
#include "diagram/host_accessors.h"
#include "diagram/selection.h"
#include "diagram_window_fixture.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/host_protocol.h"
#include "kelvo/startup.h"
#include "kelvo/win_menu.h"
#include "render/shadow_settings.h"
#include "state/file_record.h"
#include "state/window_props.h"

namespace {

// Each test writes window slots, which hold the diagram's state, runs one of the menu functions
// and reads the result back from the menu items. Three menus are involved: bar_, loaded here and
// handed to NewDiagram, and the display and editor menus, fetched once the diagram exists. Slot 40
// chooses between the logical (0) and physical (1) level, slot 116 holds the preference bits and
// slot 140 the view bits, so a test that depends on one of them sets it first.
class Menus : public DiagramWindowFixture {
 protected:
  Menus() : DiagramWindowFixture("menus", "MenusDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    bar_ = LoadMenu(res_module(), MAKEINTRESOURCE(7100));
    ASSERT_NE(bar_, nullptr);
    CREATESTRUCT creation{};
    creation.hMenu = bar_;
    w_ = NewDiagram(creation);
    display_ = KelvoGetDisplayMenu();
    editor_ = KelvoGetEditorMenu();
    ASSERT_NE(display_, nullptr);
    ASSERT_NE(editor_, nullptr);
  }
  // By the Win32 contract GetMenuState returns all bits set for an id the menu lacks, so a missing
  // item reads as both checked and greyed, and an EXPECT_FALSE on it fails. A lookup by command
  // also searches nested popups, which is why bar_ can be passed for items deep in the window
  // menu.
  bool Checked(HMENU menu, UINT id) {
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  bool Greyed(HMENU menu, UINT id) {
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
  uint32_t Prefs() { return static_cast<uint32_t>(GetWindowProp(w_, 116)); }

  HWND w_ = nullptr;
  HMENU display_ = nullptr;
  HMENU editor_ = nullptr;
};

TEST_F(Menus, CheckMarksFollowTheViewBits) {
  // Some bits mark their item when set and others when clear: 0x1000 checks 49973, but 0x8000
  // unchecks 49978. The first two rows also show that marks are taken away: 49971 is checked by
  // the 0 row and must be unchecked again by 0x400.
  struct Case {
    uint32_t bits;
    UINT id;
    bool checked;
    bool greyed;
  } cases[] = {
      {0, 49971, true, false},          {0x400, 49971, false, false},
      {0x400, 49972, true, true},       {0x800, 49972, false, false},
      {0x1000, 49973, true, false},     {0, 49973, false, false},
      {0x2000, 49974, true, false},     {0x4000, 49975, false, false},
      {0x8000, 49978, false, false},    {0, 49978, true, false},
      {0x10000000, 50004, true, false}, {0x10000000, 50006, false, true},
      {0x40000000, 50006, true, false}, {0x80000000, 50007, true, false},
      {0x20000000, 50005, true, false},
  };
  for (const Case& c : cases) {
    // The whole word is replaced, so no bit carries over from the previous row. Going through
    // int32_t sign-extends 0x80000000 into a negative slot value.
    SetWindowProp(w_, 140, static_cast<intptr_t>(static_cast<int32_t>(c.bits)));
    KelvoCheckMenus(w_, MF_CHECKED);
    EXPECT_EQ(Checked(display_, c.id), c.checked) << c.id << " bits " << std::hex << c.bits;
    EXPECT_EQ(Greyed(display_, c.id), c.greyed) << c.id << " bits " << std::hex << c.bits;
  }
}

TEST_F(Menus, LevelItemFollowsTheLevelShown) {
  struct Case {
    bool physical;
    int level;
    UINT id;
  } cases[] = {
      {false, 0, 49829}, {false, 1, 49828}, {false, 3, 49827},  {false, 5, 49810},
      {false, 7, 49934}, {false, 9, 50001}, {false, 11, 50002}, {true, 6, 49863},
  };
  for (const Case& c : cases) {
    SetWindowProp(w_, 40, c.physical);
    // The physical row keeps its level in slot 79, the logical rows in slot 76; slot 40 decides
    // which of the two is used. Logical level 3 leads to 49827, physical level 6 to 49863.
    if (c.physical)
      KelvoSetWindowProp(w_, 79, c.level);
    else
      SetWindowProp(w_, 76, c.level);
    // Clearing the mark first proves that the one found afterwards was made by this call.
    CheckMenuItem(display_, c.id, MF_BYCOMMAND | MF_UNCHECKED);
    KelvoCheckMenus(w_, MF_CHECKED);
    EXPECT_TRUE(Checked(display_, c.id)) << c.level;
    // The second argument is the state given to the current item, so 0 takes the mark off although
    // the level has not changed.
    KelvoCheckMenus(w_, 0);
    EXPECT_FALSE(Checked(display_, c.id)) << c.level;
  }
}

TEST_F(Menus, SetSlotsCarryTheCheckFlag) {
  struct Case {
    bool kelvo;
    int slot;
    UINT id;
    bool window_menu;
  } cases[] = {
      {false, 0, 49832, false}, {false, 2, 49833, false},  {true, 32, 49939, false},
      {true, 80, 49987, false}, {true, 81, 49988, false},  {true, 82, 49990, false},
      {false, 56, 49857, true}, {false, 70, 49835, false}, {true, 83, 49989, false},
  };
  for (const Case& c : cases) {
    // Item 49857 is looked up in the window menu, the other rows in the display menu.
    HMENU menu = c.window_menu ? bar_ : display_;
    // The item starts unchecked, so the first call, made with the slot at 0, has to leave it that
    // way.
    CheckMenuItem(menu, c.id, MF_BYCOMMAND | MF_UNCHECKED);
    if (c.kelvo)
      KelvoSetWindowProp(w_, c.slot, 0);
    else
      SetWindowProp(w_, c.slot, 0);
    KelvoCheckMenus(w_, MF_CHECKED);
    EXPECT_FALSE(Checked(menu, c.id)) << c.id << ": a clear slot leaves the item alone";
    if (c.kelvo)
      KelvoSetWindowProp(w_, c.slot, 1);
    else
      SetWindowProp(w_, c.slot, 1);
    KelvoCheckMenus(w_, MF_CHECKED);
    EXPECT_TRUE(Checked(menu, c.id)) << c.id;
    // The slot is still 1 here: it selects the item, and the flag of 0 removes the mark.
    KelvoCheckMenus(w_, 0);
    EXPECT_FALSE(Checked(menu, c.id)) << c.id;
  }
}

TEST_F(Menus, OrthogonalLinesAreEnabledOnlyWithStraightLines) {
  SetWindowProp(w_, 42, 0);
  KelvoCheckMenus(w_, MF_CHECKED);
  EXPECT_TRUE(Greyed(bar_, 49930));
  EXPECT_FALSE(Checked(display_, 49929));
  // With 3 in slot 42 both 49929 and 49930 get their mark, and 49930 is enabled in the window menu
  // as well.
  SetWindowProp(w_, 42, 3);
  KelvoCheckMenus(w_, MF_CHECKED);
  EXPECT_FALSE(Greyed(bar_, 49930));
  EXPECT_TRUE(Checked(display_, 49929));
  EXPECT_TRUE(Checked(display_, 49930));
  KelvoCheckMenus(w_, 0);  // the flag only checks; the enabling stays
  EXPECT_FALSE(Greyed(bar_, 49930));
}

TEST_F(Menus, ConnectedOwnerNeedsOwnerNamesAndAConnection) {
  // The two bits make 0x60000. Item 49938 ends up checked and greyed at once: the mark follows the
  // preference, the greying follows the connection.
  SetWindowProp(w_, 116, 0x20000 | 0x40000);
  KelvoCheckMenus(w_, MF_CHECKED);
  EXPECT_TRUE(Checked(display_, 49940));
  EXPECT_TRUE(Checked(display_, 49938));
  EXPECT_TRUE(Greyed(display_, 49938));  // no database connection
}

// Both bits tried here work in reverse, a set bit meaning no mark. With slot 40 at 0, 0x10000
// unchecks 49996; with slot 40 at 1, 0x8000 unchecks 49978. Writing 0 brings the mark back in both
// cases.
TEST_F(Menus, DisplayMenuCheckOptionsFollowTheLevel) {
  SetWindowProp(w_, 40, 0);
  SetWindowProp(w_, 68, 1);
  SetWindowProp(w_, 140, 0x10000);
  DisplayMenuCheckOptions(w_, display_);
  EXPECT_FALSE(Checked(display_, 49996));
  SetWindowProp(w_, 140, 0);
  DisplayMenuCheckOptions(w_, display_);
  EXPECT_TRUE(Checked(display_, 49996));
  SetWindowProp(w_, 40, 1);
  SetWindowProp(w_, 140, 0x8000);
  DisplayMenuCheckOptions(w_, display_);
  EXPECT_FALSE(Checked(display_, 49978));
  SetWindowProp(w_, 140, 0);
  DisplayMenuCheckOptions(w_, display_);
  EXPECT_TRUE(Checked(display_, 49978));
}

TEST_F(Menus, DisplayMenuFixupsCheckOnlyTheCurrentLevelAndGreyByLevel) {
  struct Case {
    int level;
    UINT checked;
    bool alt_keys_greyed;
  } cases[] = {{0, 49829, false}, {1, 49828, false}, {5, 49810, false}, {11, 50002, false}};
  SetWindowProp(w_, 40, 0);
  for (const Case& c : cases) {
    SetWindowProp(w_, 76, c.level);
    DisplayMenuFixups(w_, display_, 1);
    // The same menu serves all rows, so the seven level items are checked each time: after level 0
    // has marked 49829, level 1 must mark 49828 and also clear 49829.
    for (UINT id : {49829u, 49828u, 49827u, 49810u, 49934u, 50001u, 50002u})
      EXPECT_EQ(Checked(display_, id), id == c.checked) << c.level << " " << id;
  }
  // The level stays at 11 for these calls, so the change in 49923 comes from the last argument
  // alone: 0 greys it, 1 enables it.
  DisplayMenuFixups(w_, display_, 0);
  EXPECT_TRUE(Greyed(display_, 49923));
  DisplayMenuFixups(w_, display_, 1);
  EXPECT_FALSE(Greyed(display_, 49923));
}

TEST_F(Menus, PreferencesRemoveTheDisplayAndEditorPopupsOnce) {
  // A popup is recognised by its first command, so the test relies on 195 being there before the
  // removal.
  ASSERT_EQ(MenuFirstCommand(GetSubMenu(bar_, 3)), 195u);
  int count = GetMenuItemCount(bar_);
  MenusApplyPrefs(w_, 0);
  EXPECT_EQ(GetMenuItemCount(bar_), count - 2);
  // The removal is recorded in slot 116 as 0x8 and 0x10. The second run below finds these bits and
  // leaves the count at two less, although the popups behind the removed ones have moved to lower
  // positions.
  EXPECT_TRUE(Prefs() & 0x8);
  EXPECT_TRUE(Prefs() & 0x10);
  EXPECT_FALSE(Checked(bar_, 49941));
  EXPECT_FALSE(Checked(bar_, 49942));
  MenusApplyPrefs(w_, Prefs());
  EXPECT_EQ(GetMenuItemCount(bar_), count - 2);
  EXPECT_TRUE(Prefs() & 0x8);
}

TEST_F(Menus, ReportItemsFollowThePreferenceBit) {
  // With both popups in place the report popup is the one at position 6.
  HMENU reports = GetSubMenu(bar_, 6);
  ASSERT_NE(reports, nullptr);
  int standing = GetMenuItemCount(reports);
  // Keep the Display and Editor popups in the bar: make their first commands differ.
  ModifyMenu(GetSubMenu(GetSubMenu(bar_, 3), 0), 0, MF_BYPOSITION | MF_STRING, 197, "x");
  ModifyMenu(GetSubMenu(bar_, 5), 0, MF_BYPOSITION | MF_STRING, 49841, "x");
  // MenusApplyPrefs takes the new preferences from slot 116 and the previous ones as its argument.
  // Here 0x20 is new against 0, so the report items are added.
  SetWindowProp(w_, 116, 0x20);
  MenusApplyPrefs(w_, 0);
  ASSERT_EQ(GetMenuItemCount(reports), standing + 5);
  // New items go after the standing ones: the five take indexes standing to standing + 4, which
  // makes 49805 the second and 49882 the last.
  EXPECT_EQ(GetMenuItemID(reports, standing + 1), 49805u);
  EXPECT_EQ(GetMenuItemID(reports, standing + 4), 49882u);
  char text[64];
  GetMenuString(reports, 49880, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, res_string(2897));
  MenusApplyPrefs(w_, 0);  // already there: nothing added
  EXPECT_EQ(GetMenuItemCount(reports), standing + 5);
  SetWindowProp(w_, 116, 0);
  // Now the slot is 0 and the previous value 0x20, the reverse difference, and the five items are
  // removed.
  MenusApplyPrefs(w_, 0x20);
  EXPECT_EQ(GetMenuItemCount(reports), standing);
}

TEST_F(Menus, WindowWithoutAMenuIsLeftAlone) {
  kvoSetMenu(w_, nullptr);
  SetWindowProp(w_, 116, 0);
  MenusApplyPrefs(w_, 0);
  // 0x18 combines the two removal bits, 0x8 and 0x10. With no menu nothing was removed, so neither
  // may be recorded.
  EXPECT_EQ(Prefs() & 0x18, 0u);
  // The bar goes back on the window so that the fixture tears down what SetUp built.
  kvoSetMenu(w_, bar_);
}

// An edit popup as the host holds it: the logical items, the domain editor and 1171.
HMENU EditPopup() {
  // The caller owns the popup and has to destroy it. The order matters to the tests: physical
  // items are placed relative to 49899 and to the item in front of 1171. The plain captions let a
  // test tell a relabelled item from an untouched one.
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 49824, "Delete");
  AppendMenu(menu, MF_STRING, 49826, "Paste");
  AppendMenu(menu, MF_STRING, 49822, "Create");
  AppendMenu(menu, MF_STRING, 455, "&Entity...");
  AppendMenu(menu, MF_STRING, 456, "&Attribute...");
  AppendMenu(menu, MF_STRING, 457, "&Key Group...");
  AppendMenu(menu, MF_STRING, 49899, "&Domains...");
  AppendMenu(menu, MF_STRING, 1170, "Other...");
  AppendMenu(menu, MF_STRING, 1171, "Last...");
  return menu;
}
std::string ItemText(HMENU menu, UINT id) {
  // The buffer starts empty, so an id the menu lacks gives an empty string. Captions are cut at 79
  // characters.
  char text[80] = "";
  GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

TEST_F(Menus, TriggerItemFollowsTheTargetDbmsVersion) {
  // Triggers depend on the pair of target and version: 174 has them at 7 but not at 6, 185 at 4
  // but not at 3.
  struct Case {
    int32_t dbms;
    int32_t version;
    bool trigger;
  } cases[] = {{174, 6, false}, {174, 7, true},  {172, 1, true}, {185, 3, false},
               {185, 4, true},  {176, 5, false}, {189, 3, true}, {181, 2, false}};
  for (const Case& c : cases) EXPECT_EQ(DbmsHasTriggers(c.dbms, c.version), c.trigger) << c.dbms;

  SetWindowProp(w_, 40, 1);
  for (int32_t version : {6, 7}) {
    KelvoSetDBMSVersion(w_, version);
    // The loop versions 6 and 7 lie on either side of the limit for 174, so the test means
    // something only with that target.
    ASSERT_EQ(KelvoGetDBMS(w_), 174);
    HMENU menu = EditPopup();
    MenuFixLevelItems(w_, menu);
    // At the physical level the logical ids are gone, not merely renamed: 455 is absent and 49979
    // carries the table caption.
    EXPECT_EQ(MenuPositionOfId(menu, 455), -1);
    EXPECT_EQ(ItemText(menu, 49979), "&Table...");
    EXPECT_EQ(ItemText(menu, 49980), "&Column...");
    EXPECT_EQ(ItemText(menu, 49982), "&Index...");
    // For version 7 the end of the popup reads 49899, 1168, 49997, 49983, 1170, 1171; for version
    // 6 the same without 49997.
    EXPECT_EQ(MenuPositionOfId(menu, 1168), MenuPositionOfId(menu, 49899) + 1);
    int trigger = MenuPositionOfId(menu, 49997);
    if (version == 6) {
      EXPECT_EQ(trigger, -1);
    } else {
      // Placed before the item that preceded 1171; the view item then goes in between.
      EXPECT_EQ(GetMenuItemID(menu, trigger + 1), 49983u);
      EXPECT_EQ(GetMenuItemID(menu, trigger + 2), 1170u);
      EXPECT_EQ(ItemText(menu, 49997), "Tri&gger...");
    }
    EXPECT_GE(MenuPositionOfId(menu, 49983), 0);
    MenuFixLevelItems(w_, menu);  // a second run adds nothing
    int count = GetMenuItemCount(menu);
    MenuFixLevelItems(w_, menu);
    EXPECT_EQ(GetMenuItemCount(menu), count);

    // Going back to the logical level must undo everything: 455 to 457 return with their captions,
    // and the added physical items disappear.
    SetWindowProp(w_, 40, 0);
    MenuFixLevelItems(w_, menu);
    EXPECT_EQ(ItemText(menu, 455), "&Entity...");
    EXPECT_EQ(ItemText(menu, 456), "&Attribute...");
    EXPECT_EQ(ItemText(menu, 457), "&Key Group...");
    for (UINT id : {49997u, 49983u, 1168u, 49979u}) EXPECT_EQ(MenuPositionOfId(menu, id), -1);
    // The next version starts with a new popup and expects the physical level again.
    SetWindowProp(w_, 40, 1);
    DestroyMenu(menu);
  }
}

TEST_F(Menus, DeleteItemFollowsTheSelectedKind) {
  struct Case {
    int32_t kind;
    bool physical;
    int string_id;
    bool greyed;
  } cases[] = {{-1, false, 2526, false}, {0, false, 2524, true},   {1, false, 2528, false},
               {6, true, 3104, false},   {2, false, 2539, false},  {7, false, 2539, false},
               {3, false, 2547, false},  {19, false, 2547, false}, {5, false, 2552, false},
               {9, false, 2550, false},  {17, true, 2528, false}};
  for (const Case& c : cases) {
    // A new popup for each row keeps a caption set by the previous kind from passing for this one.
    HMENU menu = EditPopup();
    SetWindowProp(w_, 40, c.physical);
    // Slot 22 holds the kind of the selected object. Kind 0 is the row that greys the delete item;
    // -1 leaves it enabled with a caption of its own.
    SetWindowProp(w_, 22, c.kind);
    // The last argument is the position of the popup in the bar, and 2 is the one whose items are
    // rewritten.
    EXPECT_EQ(kvoUpdateMenu(w_, menu, 2), 0);
    EXPECT_EQ(ItemText(menu, 49824), res_string(c.string_id)) << c.kind;
    EXPECT_EQ(Greyed(menu, 49824), c.greyed) << c.kind;
    EXPECT_EQ(ItemText(menu, 49826), res_string(2523));
    EXPECT_TRUE(Greyed(menu, 49826));  // nothing to paste
    DestroyMenu(menu);
  }
}

TEST_F(Menus, OtherPopupsOfTheWindowMenuAreLeftAsTheyAre) {
  for (int index : {0, 1, 3}) {
    HMENU menu = EditPopup();
    // At the physical level MenuFixLevelItems would take 455 out, so finding it afterwards shows
    // that the popup was not converted.
    SetWindowProp(w_, 40, 1);
    kvoUpdateMenu(w_, menu, index);
    EXPECT_EQ(ItemText(menu, 49824), "Delete") << index;
    EXPECT_GE(MenuPositionOfId(menu, 455), 0) << index;
    DestroyMenu(menu);
  }
}

TEST_F(Menus, TwoSelectedObjectsReadAsASelection) {
  // Two zero-filled records stand in for the selected boxes.
  alignas(16) static unsigned char a[1024], b[1024];
  // Two entries in the selection list are enough for the caption to change to string 2554; slot 22
  // is not set in this test.
  SelListPush(w_, a);
  SelListPush(w_, b);
  HMENU menu = EditPopup();
  kvoUpdateMenu(w_, menu, 2);
  EXPECT_EQ(ItemText(menu, 49824), res_string(2554));
  DestroyMenu(menu);
  // The list is emptied so that the teardown does not find these raw buffers in it.
  SelListClear(w_);
}

TEST_F(Menus, CreateItemFollowsTheTool) {
  struct Case {
    int32_t tool;
    int string_id;  // 0: unchanged
    bool greyed;
  } cases[] = {{50017, 0, true},  {50018, 2555, false}, {50020, 2555, false}, {50021, 2549, false},
               {50023, 0, false}, {50025, 2556, false}, {50028, 2557, false}};
  for (const Case& c : cases) {
    // The tool is written straight into the window's file record, where kvoUpdateMenu picks it up.
    DiagramGetFileRecord(w_)->current_tool = c.tool;
    HMENU menu = EditPopup();
    kvoUpdateMenu(w_, menu, 2);
    // Caption and greying vary separately: 50017 and 50023 both keep "Create", but only 50017
    // greys the item.
    EXPECT_EQ(ItemText(menu, 49822), c.string_id ? res_string(c.string_id) : "Create") << c.tool;
    EXPECT_EQ(Greyed(menu, 49822), c.greyed) << c.tool;
    DestroyMenu(menu);
  }
  DiagramGetFileRecord(w_)->current_tool = 50017;
}

TEST_F(Menus, KeyGroupEditorItemNamesTheTargetAtThePhysicalLevel) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 49803, "x");
  SetWindowProp(w_, 40, 0);
  EditorMenuFixups(w_, menu);
  EXPECT_EQ(ItemText(menu, 49803), "&Key Group Editor...");
  SetWindowProp(w_, 40, 1);
  EditorMenuFixups(w_, menu);
  // The caption is built from a name and string 2520, so the test looks for the string inside it
  // and then makes sure that something was added.
  EXPECT_NE(ItemText(menu, 49803).find(res_string(2520)), std::string::npos);
  EXPECT_NE(ItemText(menu, 49803), res_string(2520));  // the DBMS name comes first
  DestroyMenu(menu);
}

// The exported menu-layout, shadow and preview preferences of the current diagram window.
TEST_F(Menus, EachPreferenceSetsOnlyItsOwnBit) {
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
    // The word is read again for each row because two rows share slot 116. Comparing all 32 bits
    // catches a setter that disturbs a neighbour: 0x4 set on top of 0x18 must give 0x1c.
    const uint32_t before = static_cast<uint32_t>(GetWindowProp(w_, c.slot));
    c.set(1);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowProp(w_, c.slot)), before | c.bit) << c.label;
    // The cascade row has no getter in the table, so its bit is checked through the slot alone.
    if (c.get) {
      EXPECT_EQ(c.get(), 1) << c.label;
    }
    c.set(0);
    // The expected value masks the bit out instead of reusing before, so the row also holds if the
    // bit was set at the start.
    EXPECT_EQ(static_cast<uint32_t>(GetWindowProp(w_, c.slot)), before & ~c.bit) << c.label;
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

TEST_F(Menus, ReportItemsComeAndGoWithTheirPreference) {
  // Keep the Display and Editor popups in the bar: make their first commands differ.
  ModifyMenu(GetSubMenu(GetSubMenu(bar_, 3), 0), 0, MF_BYPOSITION | MF_STRING, 197, "x");
  ModifyMenu(GetSubMenu(bar_, 5), 0, MF_BYPOSITION | MF_STRING, 49841, "x");
  // The popup is fetched by position before any preference is applied; its handle stays usable if
  // the bar changes later.
  HMENU reports = GetSubMenu(bar_, 6);
  ASSERT_NE(reports, nullptr);
  const int standing = GetMenuItemCount(reports);
  ShowSMLMenu(1);
  EXPECT_EQ(GetMenuItemCount(reports), standing + 5);
  EXPECT_EQ(GetMenuItemID(reports, standing + 1), 49805u);
  // Repeating the same value must not add the five items again.
  ShowSMLMenu(1);
  EXPECT_EQ(GetMenuItemCount(reports), standing + 5);
  ShowSMLMenu(0);
  EXPECT_EQ(GetMenuItemCount(reports), standing);
}

TEST_F(Menus, ShadowOffsetsAreSixteenBitValuesOfTheShadowSettings) {
  // Slot 28 holds the address of the settings record, so the fields read below show what
  // SetShadowPos wrote without a second lookup.
  auto* shadow = reinterpret_cast<ShadowSettings*>(KelvoGetWindowProp(w_, 28));
  ASSERT_NE(shadow, nullptr);
  // The pair covers a negative offset that fits and a value beyond 16 bits: 70000 is stored as
  // 4464, its remainder modulo 65536.
  const POINT offsets{-5, 70000};
  SetShadowPos(&offsets);
  EXPECT_EQ(shadow->dx, -5);
  EXPECT_EQ(shadow->dy, static_cast<int16_t>(70000));
  POINT read{0, 0};
  // The return value repeats the y offset. Both offsets are widened again on the way out, so x
  // comes back as -5 and not 65531.
  EXPECT_EQ(GetShadowPos(&read), static_cast<int16_t>(70000));
  EXPECT_EQ(read.x, -5);
  EXPECT_EQ(read.y, static_cast<int16_t>(70000));
}

}  // namespace
