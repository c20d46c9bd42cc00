// The services the view manager calls: strings and blocks, the per-object view words, the
// look-ups of records of one window, the relationship walk, and the subject area's
// display-only bit through the view manager's slots.
#include <gtest/gtest.h>

#include <vector>

#include "diagram_window_fixture.h"
#include "kelvo/diagram.h"
#include "kelvo/model.h"
#include "kelvo/view_manager.h"
#include "kelvo/window_props.h"
#include "model/entity_record.h"
#include "model/relationship_record.h"

namespace {

// Runs the kvo calls against real windows from the fixture: records are made in one window and
// looked up by window and pointer, so a record of another window must come back as null. For the
// display-only bit the test installs a ViewMgrApi table whose slots lead to three small functions
// sharing g_area_word, so a write through the view manager can be read straight from that word.
class ViewManagerServices : public DiagramWindowFixture {
 protected:
  ViewManagerServices() : DiagramWindowFixture("vmservices", "VmServicesDiagram") {}
  void TearDown() override {
    // An installed table is a local of its test, so the pointer is dropped before the base class
    // tears down; otherwise a later call could reach a dead object.
    kvoSetMultiViewAPI(nullptr);
    DiagramWindowFixture::TearDown();
  }
};

TEST_F(ViewManagerServices, StringsAndBlocksComeFromTheLibrarysAllocator) {
  hstring s = kvoNewString("area");
  EXPECT_STREQ(kvoLockString(s), "area");
  kvoUnlockString(s);
  kvoFreeString(s);
  struct Case {
    const char* text;
    int blank;
  } cases[] = {{nullptr, 1}, {"", 1}, {" \t\r\n", 1}, {" x ", 0}};
  for (const Case& c : cases) EXPECT_EQ(kvoValidateString(c.text), c.blank) << c.text;
  auto* block = static_cast<unsigned char*>(kvoAlloc(10));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[9], 0);
  block[0] = 7;
  // Growing from 10 to 100 bytes must keep byte 0 and also zero the added tail, which plain
  // realloc does not promise.
  block = static_cast<unsigned char*>(kvoReAlloc(block, 100));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], 7);
  EXPECT_EQ(block[99], 0);
  kvoFree(block);
}

TEST_F(ViewManagerServices, RecordsAreFoundOnlyInTheirOwnWindow) {
  HWND first = NewDiagram();
  EntityRecord* a = EntCreate(first, ENT_INDEPENDENT, false, false);
  EntityRecord* b = EntCreate(first, ENT_INDEPENDENT, false, false);
  RelationshipRecord* r = RelCreate(first, nullptr, REL_NON_IDENTIFYING, a, b, true, false);
  HWND second = NewDiagram();
  EntityRecord* other = EntCreate(second, ENT_INDEPENDENT, false, false);
  EXPECT_EQ(kvoFindEnt(first, a), a);
  EXPECT_EQ(kvoFindEnt(first, other), nullptr);
  EXPECT_EQ(kvoFindEnt(second, other), other);
  EXPECT_EQ(kvoFindRel(first, r), r);
  EXPECT_EQ(kvoFindRel(second, r), nullptr);
  EXPECT_EQ(kvoGetEntHViews(nullptr), 0);
  kvoSetEntHViews(nullptr, 5);
  kvoSetEntHViews(a, 41);
  EXPECT_EQ(kvoGetEntHViews(a), 41);
  kvoSetRelHViews(r, 42);
  EXPECT_EQ(kvoGetRelHViews(r), 42);
  EXPECT_EQ(kvoGetRelHViews(nullptr), 0);
  // A hidden relationship is still visited by the walk; it is reported with shown 0 instead of
  // being skipped, hence the list of exactly one 0.
  r->flags |= RELF_HIDDEN;
  std::vector<int32_t> shown;
  kvoRelIterate(
      first, reinterpret_cast<intptr_t>(&shown), 0, 0,
      [](intptr_t list, intptr_t, intptr_t, RelationshipRecord* rel, KvoRelIterateView* view) {
        EXPECT_EQ(view->label_point, &rel->label_points[0]);
        reinterpret_cast<std::vector<int32_t>*>(list)->push_back(view->shown);
      });
  EXPECT_EQ(shown, std::vector<int32_t>{0});
}

// A view manager with one subject area whose option word the slots keep.
uint32_t g_area_word = 0;
intptr_t CurrentArea(intptr_t) { return 77; }
// 77 is the one area these functions know; another handle reads 0 and its writes are dropped, so
// passing the wrong area fails the test.
uint32_t AreaFlags(intptr_t area) { return area == 77 ? g_area_word : 0; }
intptr_t SetAreaFlags(intptr_t area, uint32_t word) {
  if (area == 77) g_area_word = word;
  return 1;
}

TEST_F(ViewManagerServices, DisplayOnlyBitIsBit2OfTheCurrentAreasWord) {
  HWND w = NewDiagram();
  EXPECT_EQ(ViewMgrGetViewFlag(w), 0);
  ViewMgrSetViewFlag(w, 1);  // no view manager: nothing to set
  ViewMgrApi table{};
  table.slots[6] = reinterpret_cast<KvoVmSlot>(&CurrentArea);
  table.slots[41] = reinterpret_cast<KvoVmSlot>(&AreaFlags);
  table.slots[43] = reinterpret_cast<KvoVmSlot>(&SetAreaFlags);
  kvoSetMultiViewAPI(&table);
  kvoSetViewMgr(w, 1);
  // Bit 0 starts set as a neighbour that must survive: 0x1 becomes 0x3 when the flag is set and
  // 0x1 again when cleared, so the flag's mask is 0x2.
  g_area_word = 0x1;
  EXPECT_EQ(ViewMgrGetViewFlag(w), 0);
  ViewMgrSetViewFlag(w, 1);
  EXPECT_EQ(g_area_word, 0x3u);
  EXPECT_EQ(ViewMgrGetViewFlag(w), 1);
  ViewMgrSetViewFlag(w, 0);
  EXPECT_EQ(g_area_word, 0x1u);
  kvoSetViewMgr(w, 0);
}

TEST_F(ViewManagerServices, SaveFlagAndDanglingSwitchActOnTheCurrentWindow) {
  HWND w = NewDiagram();
  // Cleared first, so that the 1 read below can only come from kvoSetSaveFlag, which takes no
  // window.
  SetWindowProp(w, 46, 0);
  kvoSetSaveFlag();
  EXPECT_EQ(GetWindowProp(w, 46), 1);
  const intptr_t filter = GetWindowProp(w, 118);
  kvoESEL_set_dangl_rel_flag(1);
  EXPECT_EQ(GetWindowProp(w, 118), filter | 4);
  kvoESEL_set_dangl_rel_flag(0);
  EXPECT_EQ(GetWindowProp(w, 118), filter & ~intptr_t{4});
}

}  // namespace
