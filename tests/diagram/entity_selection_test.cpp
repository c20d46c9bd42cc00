// The subject-area entity selection dialog played through automation: the question that
// takes the area from the diagram's selection, moves that flip display membership, the
// texts of the lists, the count, and the host's request.
#include "diagram/entity_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "diagram/selection.h"
#include "diagram_window_fixture.h"
#include "kelvo/automation.h"
#include "kelvo/dialogs.h"
#include "kelvo/model.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/model_records.h"

namespace {

// Drives the subject-area dialog procedure through scripted dialogs and checks the entity records
// it changes. Each test places entities in w_ with Entity and starts the dialog with Run, whose
// handler plays the user, reads the lists through Items and presses buttons; the records are
// checked while it is open or afterwards. Handlers stay registered after the dialog ends, so
// TearDown removes them before the base fixture takes its windows down.
class EntitySelection : public DiagramWindowFixture {
 protected:
  EntitySelection() : DiagramWindowFixture("esel", "EselDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
    ASSERT_NE(w_, nullptr);
    kvoAutoClearRecord();
  }
  void TearDown() override {
    ui::on_dialog(kEselTemplate, nullptr);
    ui::on_message_box(nullptr);
    kvo_reset_ent_array();
    DiagramWindowFixture::TearDown();
  }
  EntityRecord* Entity(const char* name, int x) {
    RECT box{x, 100, x + 100, 160};
    EntityRecord* e = kvoInsertEntity(w_, name, ENT_INDEPENDENT, &box, 1);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_NE(e, nullptr);
    return e;
  }
  // Runs the dialog with the handler; its result.
  INT_PTR Run(std::function<void(HWND)> handler) {
    // The handler has to be registered before the call below, which returns only when the dialog
    // has ended; that is also why params can live on the stack.
    ui::on_dialog(kEselTemplate, std::move(handler));
    EselParams params{};
    return KelvoDialogBoxParam(res_module(), kEselTemplate, w_, &OPTIONESELDlgWndProc,
                               reinterpret_cast<LPARAM>(&params), kEselTemplate);
  }
  static std::vector<std::string> Items(HWND dialog, int list) {
    std::vector<std::string> out;
    LRESULT n = SendDlgItemMessage(dialog, list, LB_GETCOUNT, 0, 0);
    // LB_GETCOUNT gives LB_ERR (-1) on failure, so the loop is skipped and the result is empty.
    for (int i = 0; i < n; ++i) {
      char text[128] = "";
      // LB_GETTEXT takes no buffer size, so names in these tests must stay below 128 bytes.
      SendDlgItemMessage(dialog, list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  HWND w_ = nullptr;
};

TEST_F(EntitySelection, ThreeSelectedAskWhetherTheyBecomeTheArea) {
  EntityRecord* e[4] = {Entity("a", 100), Entity("b", 300), Entity("c", 500), Entity("d", 700)};
  // Three toggled entities give the 3 expected in the question; d stays outside the selection.
  for (int i = 0; i < 3; ++i) SelListToggle(w_, e[i], e[i]->kind, 0, 1, 1);
  struct Case {
    int answer;
    INT_PTR result;
    int32_t d_member;  // the unselected entity's membership afterwards
  } cases[] = {{IDNO, IDOK, 1}, {IDCANCEL, 0, 1}, {IDYES, IDOK, 0}};
  for (const Case& c : cases) {
    // IDYES takes d out of the area, so every case has to start with all four as members again.
    for (EntityRecord* x : e) x->display_membership = 1;
    std::vector<std::string> asked;
    ui::on_message_box([&](const ui::ShownMessage& m) {
      asked.push_back(m.text);
      return c.answer;
    });
    INT_PTR result = Run([](HWND d) { ui::press(d, IDOK); });
    // Fatal, since asked[0] is read next.
    ASSERT_EQ(asked.size(), 1u) << c.answer;
    EXPECT_EQ(asked[0], std::string(res_string(2512)) + " 3 " + res_string(2514)) << c.answer;
    EXPECT_EQ(result, c.result) << c.answer;
    EXPECT_EQ(e[3]->display_membership, c.d_member) << c.answer;
  }
}

TEST_F(EntitySelection, MovesFlipMembershipAndTheListsShowEveryName) {
  EntityRecord* member = Entity("member", 100);
  EntityRecord* tabbed = Entity("tabbed", 300);
  EntityRecord* nameless = Entity("nameless", 500);
  EntSetName(tabbed, kvostr_dup("two\twords"));
  EntSetName(nameless, nullptr);
  tabbed->display_membership = 0;
  nameless->display_membership = 0;
  std::vector<std::string> pool, area, pool_after, area_after;
  // -1 is neither expected value, so a handler that never ran fails both checks.
  int32_t moved_member = -1, moved_back = -1;
  std::string count;
  Run([&](HWND d) {
    pool = Items(d, 302);
    area = Items(d, 305);
    char text[128] = "";
    GetDlgItemText(d, 309, text, sizeof text);
    count = text;
    // "two words" to the area, then back.
    for (size_t i = 0; i < pool.size(); ++i)
      if (pool[i] == "two words")
        SendDlgItemMessage(d, 302, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
    ui::press(d, 1029);
    // Read while the dialog is still open: the move writes the record at once, without waiting for
    // OK.
    moved_member = tabbed->display_membership;
    for (const std::string& s : Items(d, 305))
      if (s == "two words") {
        // Index -1 with FALSE clears the whole selection, so only the row found below moves back.
        SendDlgItemMessage(d, 305, LB_SETSEL, FALSE, -1);
        LRESULT at = SendDlgItemMessage(d, 305, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(s.c_str()));
        SendDlgItemMessage(d, 305, LB_SETSEL, TRUE, at);
      }
    ui::press(d, 1031);
    moved_back = tabbed->display_membership;
    ui::press(d, 1030);  // everything to the area
    pool_after = Items(d, 302);
    area_after = Items(d, 305);
    ui::press(d, IDOK);
  });
  EXPECT_EQ(area, std::vector<std::string>{"member"});
  EXPECT_EQ(pool.size(), 2u);
  EXPECT_NE(std::find(pool.begin(), pool.end(), "two words"), pool.end()) << "a tab as a blank";
  EXPECT_NE(std::find(pool.begin(), pool.end(), "*"), pool.end()) << "no name as *";
  EXPECT_EQ(moved_member, 1);
  EXPECT_EQ(moved_back, 0);
  EXPECT_TRUE(pool_after.empty());
  EXPECT_EQ(area_after.size(), 3u);
  EXPECT_EQ(member->display_membership, 1);
  EXPECT_EQ(nameless->display_membership, 1);
  // The text was read before any move, with one member among three entities, hence 1/3.
  EXPECT_EQ(count, std::string(res_string(2511)) + " 1/3");
}

TEST_F(EntitySelection, TheHostIsAskedWithTheRecordAndWithoutItTheDialogEnds) {
  // A zero lParam means no params record; the dialog then ends with 2, which is neither IDOK nor
  // the 0 of a cancelled question.
  EXPECT_EQ(
      KelvoDialogBoxParam(res_module(), kEselTemplate, w_, &OPTIONESELDlgWndProc, 0, kEselTemplate),
      2);
  // Without a host answering 1035 the request changes nothing.
  EXPECT_EQ(ButtonToESelDlg(nullptr, 0, 1, 0, 0, 0, 0), 0);
}

}  // namespace
