// Deleting a box while a subject area is shown: in the main area it goes from the model; in
// another area the prompt offers, and chooses, taking it out of that area only, through the
// host's view manager (a small one here that keeps what it was asked).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "diagram/edit_commands.h"
#include "diagram/selection.h"
#include "diagram_window_fixture.h"
#include "kelvo/automation.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_records.h"

namespace {

// The dialog template the test's handler is registered for, then the two radio buttons it uses:
// kFromModel is clicked, kFromArea is asked whether it is enabled.
enum : int { kRadioTemplate = 23720, kFromModel = 23721, kFromArea = 23722 };
// The fakes below ignore their first argument, so kVm serves as a token to install and is not
// compared with anything here.
enum : intptr_t { kMainArea = 1, kOtherArea = 2, kVm = 77 };

// The view manager: the area shown, whether the main area's display holds a box, and the
// calls that add boxes to an area and take them out.
intptr_t g_shown = kMainArea;
// The slots take plain function pointers, which cannot capture, so each case reaches the fakes
// through these globals and sets or clears them before it runs.
bool g_display_holds = true;
std::vector<std::pair<intptr_t, EntityRecord*>> g_added, g_removed;

intptr_t CurrentArea(intptr_t) { return g_shown; }
intptr_t MainArea(intptr_t, int) { return kMainArea; }
int16_t FirstDisplay(intptr_t, intptr_t area) { return area == kMainArea ? 5 : 0; }
// The 5 has to match what FirstDisplay gives for the main area; display 0 holds no box.
intptr_t DisplayHasEntity(intptr_t, int display, const EntityRecord*) {
  return display == 5 && g_display_holds ? 1 : 0;
}
intptr_t AddEntity(intptr_t, intptr_t area, EntityRecord* e, const RECT*, int) {
  g_added.push_back({area, e});
  return 1;
}
// The record is left alone here, so the cleared display_membership checked later has to come from
// the deletion code.
intptr_t RemoveEntity(intptr_t, intptr_t area, EntityRecord* e) {
  g_removed.push_back({area, e});
  return 1;
}

class DeleteFromArea : public DiagramWindowFixture {
 protected:
  DeleteFromArea() : DiagramWindowFixture("delete_area", "DeleteAreaDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
    ASSERT_NE(w_, nullptr);
    ViewMgrApi table{};
    // Each fake is stored under a common slot type and must be called through its own signature,
    // so the parameter lists above have to agree with what the caller of each slot passes.
    table.slots[KVO_VM_CURRENT_AREA] = reinterpret_cast<KvoVmSlot>(&CurrentArea);
    table.slots[KVO_VM_MAIN_AREA] = reinterpret_cast<KvoVmSlot>(&MainArea);
    table.slots[KVO_VM_FIRST_DISPLAY] = reinterpret_cast<KvoVmSlot>(&FirstDisplay);
    table.slots[KVO_VM_DISPLAY_HAS_ENTITY] = reinterpret_cast<KvoVmSlot>(&DisplayHasEntity);
    table.slots[KVO_VM_ADD_ENTITY] = reinterpret_cast<KvoVmSlot>(&AddEntity);
    table.slots[KVO_VM_REMOVE_ENTITY] = reinterpret_cast<KvoVmSlot>(&RemoveEntity);
    kvoSetMultiViewAPI(&table);
    kvoSetViewMgr(w_, kVm);
  }
  void TearDown() override {
    // The handler refers to locals of a test body that has ended, so it goes before anything else
    // is taken down.
    ui::on_dialog(kRadioTemplate, nullptr);
    kvoSetViewMgr(w_, 0);
    kvoSetMultiViewAPI(nullptr);
    DiagramWindowFixture::TearDown();
  }
  // Compares addresses and never reads through e, so it can be asked about a record that was
  // already deleted.
  bool InModel(const EntityRecord* e) {
    for (EntityRecord* x = DiagramFirstEntity(w_); x; x = x->next)
      if (x == e) return true;
    return false;
  }
  HWND w_ = nullptr;
};

TEST_F(DeleteFromArea, AnotherAreaOffersAndChoosesTakingTheBoxOutOfIt) {
  struct Case {
    const char* label;
    intptr_t shown;
    bool display_holds;
    bool choose_model;
    bool area_offered;
    bool kept;
    std::vector<intptr_t> added_to, removed_from;
  } cases[] = {
      {"the main area: deleted from the model", kMainArea, true, false, false, false, {}, {}},
      {"another area: taken out of it", kOtherArea, true, false, true, true, {}, {kOtherArea}},
      {"another area, the box not in the main display: recorded there first",
       kOtherArea,
       false,
       false,
       true,
       true,
       {kMainArea},
       {kOtherArea}},
      {"another area, the model chosen: deleted", kOtherArea, true, true, true, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    g_shown = c.shown;
    g_display_holds = c.display_holds;
    g_added.clear();
    g_removed.clear();
    RECT box{100, 100, 300, 200};
    // Each case needs its own box, because some cases delete theirs.
    EntityRecord* e = EntityWithAtts(w_, "customer", box, {"customer_id"});
    ASSERT_NE(e, nullptr);
    e->display_membership = 1;
    DiagramSelectObject(w_, e, e->kind);
    bool offered = false;
    // Unless the case chooses the model, the handler presses Yes without touching a radio button,
    // so the result shows which choice was preselected.
    ui::on_dialog(kRadioTemplate, [&](HWND d) {
      offered = IsWindowEnabled(GetDlgItem(d, kFromArea)) != 0;
      if (c.choose_model) ui::click(d, kFromModel);
      ui::press(d, IDYES);
    });
    EXPECT_EQ(DeleteSelection(w_), 0);
    EXPECT_EQ(offered, c.area_offered);
    EXPECT_EQ(InModel(e), c.kept);
    std::vector<intptr_t> added, removed;
    for (const auto& [area, entity] : g_added) {
      added.push_back(area);
      EXPECT_EQ(entity, e);
    }
    for (const auto& [area, entity] : g_removed) {
      removed.push_back(area);
      EXPECT_EQ(entity, e);
    }
    // Whole lists are compared, so a missing, repeated or extra call fails too.
    EXPECT_EQ(added, c.added_to);
    EXPECT_EQ(removed, c.removed_from);
    // A box that stayed is removed here so that the next case starts without it; in the other
    // cases e is gone and must not be read.
    if (c.kept) {
      EXPECT_EQ(e->display_membership, 0);
      EntityDelete(w_, e, true);
    }
  }
}

}  // namespace
