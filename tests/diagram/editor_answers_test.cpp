// Opening the editor of the selection through Enter, a double click and the editor menu: the
// host's editor answers, and only an answer that reports a change (or a menu choice that
// changes the editor kept with the model) marks the diagram modified.
#include <gtest/gtest.h>

#include <vector>

#include "diagram/editor_choice.h"
#include "diagram/selection.h"
#include "diagram_window_fixture.h"
#include "kelvo/automation.h"
#include "kelvo/commands.h"
#include "kelvo/model.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/model_records.h"
#include "model/relationship_record.h"

namespace {

// The host's editors: every request is kept, and answered with g_answer.
LRESULT g_answer = 0;
std::vector<SentMessage> g_requests;

LRESULT EditorHostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m >= 1043 && m <= 1052) {
    g_requests.push_back({w, m, wp, lp});
    return g_answer;
  }
  return DefWindowProc(w, m, wp, lp);
}

enum : UINT { kEntityEditor = 1046, kAttributeSheet = 1047, kRelSheet = 1051 };
enum : int { kRelEndDialog = 3000, kChildEnd = 3002, kRelEndOk = 2002 };

class EditorAnswers : public DiagramWindowFixture {
 protected:
  EditorAnswers()
      : DiagramWindowFixture("editor_answers", "EditorAnswersDiagram", &EditorHostProc) {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
    ASSERT_NE(w_, nullptr);
    RECT a{100, 100, 200, 160}, b{400, 100, 500, 160};
    parent_ = kvoInsertEntity(w_, "alpha", ENT_INDEPENDENT, &a, 1);
    child_ = kvoInsertEntity(w_, "beta", ENT_INDEPENDENT, &b, 1);
    ASSERT_TRUE(parent_ && child_);
    rel_ = kvoInsertRelationship(w_, REL_IDENTIFYING, parent_, child_, 0, 0);
    ASSERT_NE(rel_, nullptr);
    g_requests.clear();
    g_answer = 0;
  }
  void TearDown() override {
    ui::on_dialog(kRelEndDialog, nullptr);
    DiagramWindowFixture::TearDown();
  }
  void SelectRelationship() { DiagramSelectObject(w_, rel_, rel_->kind); }
  // The relationship selected, the diagram unmodified, no request yet; the host's editors
  // will answer with answer.
  void Unmodified(LRESULT answer) {
    SelectRelationship();
    SetWindowProp(w_, WP_MODIFIED, 0);
    g_requests.clear();
    g_answer = answer;
  }
  intptr_t Modified() { return GetWindowProp(w_, WP_MODIFIED); }

  HWND w_ = nullptr;
  EntityRecord* parent_ = nullptr;
  EntityRecord* child_ = nullptr;
  RelationshipRecord* rel_ = nullptr;
};

void PressEnter(HWND w) { kvoKey(w, VK_RETURN); }
void DoubleClick(HWND w) { kvoTrackMouse(w, WM_LBUTTONDBLCLK, MK_LBUTTON, 0, 0, nullptr); }

TEST_F(EditorAnswers, EnterAndDoubleClickMarkTheDiagramModifiedOnlyWhenTheEditorChangedIt) {
  struct Case {
    const char* label;
    void (*open)(HWND);
    LRESULT answer;
    intptr_t modified;
  } cases[] = {
      {"Enter, nothing changed (no host editor)", &PressEnter, 0, 0},
      {"Enter, the editor cancelled", &PressEnter, IDCANCEL, 0},
      {"Enter, the editor changed the relationship", &PressEnter, 1, 1},
      {"Enter, the editor closed with its Close after a change", &PressEnter, 2002, 1},
      {"Enter, the editor applied a change", &PressEnter, 412, 1},
      {"double click, the editor cancelled", &DoubleClick, IDCANCEL, 0},
      {"double click, the editor changed the relationship", &DoubleClick, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Unmodified(c.answer);
    c.open(w_);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].message, kRelSheet);
    EXPECT_EQ(Modified(), c.modified);
  }
}

// The relationship editors are kept with the model: choosing another one changes the model
// whatever its editor answers; choosing the one kept already changes nothing by itself.
TEST_F(EditorAnswers, AMenuChoiceMarksTheDiagramModifiedWhenItChangesTheKeptEditor) {
  struct Case {
    const char* label;
    uint32_t choice;
    LRESULT answer;
    intptr_t modified;
  } cases[] = {
      {"the editor kept already, cancelled", 49844, IDCANCEL, 0},
      {"the editor kept already, changed", 49844, 1, 1},
      {"another editor, cancelled", 49845, IDCANCEL, 1},
      {"the one kept now, cancelled", 49845, 0, 0},
      {"the view relationship editor is never kept", 49970, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Unmodified(c.answer);
    kvoCommand(w_, c.choice);
    EXPECT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(Modified(), c.modified);
  }
  EXPECT_EQ(GetWindowProp(w_, 54), 49845);
}

// A Shift double click on a selected relationship asks which end to edit and opens that
// entity's editor; Cancel opens nothing.
TEST_F(EditorAnswers, ShiftDoubleClickOnARelationshipEditsTheChosenEnd) {
  struct Case {
    const char* label;
    bool cancel;
    size_t requests;
    void* selected;
  } cases[] = {
      {"the child end chosen", false, 1, child_},
      {"cancelled", true, 0, rel_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SelectRelationship();
    int asked = 0;
    ui::on_dialog(kRelEndDialog, [&](HWND d) {
      ++asked;
      if (c.cancel) {
        ui::press(d, IDCANCEL);
        return;
      }
      ui::click(d, kChildEnd);
      ui::press(d, kRelEndOk);
    });
    g_requests.clear();
    kvoTrackMouse(w_, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, 0, 0, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(g_requests.size(), c.requests);
    EXPECT_EQ(GetWindowProp(w_, WP_SELECTED_OBJECT), reinterpret_cast<intptr_t>(c.selected));
    if (!g_requests.empty()) {
      const UINT m = g_requests[0].message;
      EXPECT_TRUE(m == kEntityEditor || m == kAttributeSheet) << m;
    }
  }
}

}  // namespace
