// Tools of a diagram window: the tool table, choosing a tool through its command, the
// window without a file record, activation, and the two clicks of a connection tool with
// each refusal and its answers.
#include "diagram/tools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "diagram/lifecycle.h"
#include "diagram/selection.h"
#include "diagram_window_fixture.h"
#include "kelvo/automation.h"
#include "kelvo/commands.h"
#include "kelvo/host_protocol.h"
#include "kelvo/startup.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/entity_record.h"
#include "model/model_delete.h"
#include "model/model_records.h"
#include "state/current_window.h"

namespace {

// A started library with one diagram window set up as a host does.
class Tools : public DiagramWindowFixture {
 protected:
  Tools() : DiagramWindowFixture("tools", "ToolsDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
    ASSERT_NE(w_, nullptr);
    kvoAutoClearRecord();
  }

  // A box of kind at (x, x) to (x + 50, x + 40).
  EntityRecord* Box(int32_t kind, int x) {
    EntityRecord* e = EntCreate(w_, kind, false, false);
    EXPECT_NE(e, nullptr);
    e->box = RECT{x, x, x + 50, x + 40};
    return e;
  }
  intptr_t W(int slot) { return GetWindowProp(w_, slot); }
  std::string CursorName() {
    const char* name = kvoCursorName(KelvoGetCurrentCursor());
    return name ? name : "";
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& m : ui::shown_messages()) texts.push_back(m.text);
    return texts;
  }

  HWND w_ = nullptr;
};

struct ToolRow {
  uint32_t tool;
  int32_t kind;
  int mode_slot;  // 0: none of W28, W30, W32
  const char* first_cursor;
  const char* second_cursor;
};
const ToolRow kTools[] = {
    {TOOL_SELECT, 0, 0, "select", "select"},
    {TOOL_INDEP_ENTITY, 1, 28, "indepent", "indepent"},
    {TOOL_DEP_ENTITY, 6, 28, "depent", "depent"},
    {TOOL_VIEW, 17, 28, "DECursor", "DECursor"},
    {TOOL_COMPLETE_SUBTYPE, 3, 32, "comp", "iesubex"},
    {TOOL_INCOMPLETE_SUBTYPE, 8, 32, "incomp", "iesubin"},
    {TOOL_ATTRIBUTE, -1, 0, "move", "move"},
    {TOOL_IDENT_REL, 2, 30, "rel1", "ierel1"},
    {TOOL_NONIDENT_REL, 7, 30, "rel2", "ierel2"},
    {TOOL_VIEW_REL, 16, 30, "DRCursor", "DRCursor"},
    {TOOL_MANY_TO_MANY_REL, 4, 30, "mm", "iemm"},
    {TOOL_TEXT_BLOCK, 5, 28, "tn", "tn"},
};

TEST_F(Tools, EachToolCommandSetsItsModeToolAndCursor) {
  for (int notation : {0, 1}) {
    KelvoSetWindowProp(w_, 58, notation);
    for (const ToolRow& row : kTools) {
      // Start from the other modes set, so that clearing them is seen.
      for (int slot : {28, 30, 32}) SetWindowProp(w_, slot, 1);
      kvoCommand(w_, row.tool);
      for (int slot : {28, 30, 32})
        EXPECT_EQ(W(slot), slot == row.mode_slot ? 1 : 0) << row.tool << " W" << slot;
      EXPECT_EQ(kvoGetCurrentTool(w_), row.tool);
      EXPECT_EQ(ToolLastChosen(), row.tool);
      EXPECT_EQ(CursorName(), notation == 1 ? row.second_cursor : row.first_cursor) << row.tool;
      int32_t kind = row.kind;
      if (row.tool == TOOL_INCOMPLETE_SUBTYPE && notation == 1) kind = 18;
      EXPECT_EQ(ObjectKindForTool(row.tool), kind) << row.tool << " notation " << notation;
    }
  }
}

TEST_F(Tools, PhysicalLevelReadsItsOwnNotation) {
  KelvoSetWindowProp(w_, 58, 0);
  KelvoSetWindowProp(w_, 75, 1);
  EXPECT_EQ(ObjectKindForTool(TOOL_INCOMPLETE_SUBTYPE), 8);
  SetWindowProp(w_, 40, 1);
  EXPECT_EQ(ObjectKindForTool(TOOL_INCOMPLETE_SUBTYPE), 18);
  kvoCommand(w_, TOOL_IDENT_REL);
  EXPECT_EQ(CursorName(), "ierel1");
}

TEST(ToolTable, KindsMapBackToTheirTools) {
  struct Case {
    int32_t kind;
    uint32_t tool;
  } cases[] = {
      {0, 50017},  {1, 50018},  {6, 50018}, {2, 50024}, {3, 50021},  {9, 50021},
      {4, 50027},  {5, 50028},  {7, 50025}, {8, 50022}, {18, 50022}, {19, 50022},
      {16, 50026}, {17, 50020}, {10, 0},    {-1, 0},    {11, 0},     {20, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ToolForObjectKind(c.kind), c.tool) << c.kind;
  for (uint32_t outside : {0u, 50016u, 50029u}) EXPECT_EQ(ObjectKindForTool(outside), -1);
}

TEST_F(Tools, WindowWithoutFileRecordReportsTheSelectionTool) {
  HWND plain = CreateWindowEx(0, "ToolsDiagram", "", WS_CHILD, 0, 0, 10, 10, frame_, nullptr,
                              nullptr, nullptr);
  kvoSetCurrentTool(plain, TOOL_VIEW);
  EXPECT_EQ(kvoGetCurrentTool(plain), static_cast<uint32_t>(TOOL_SELECT));
  DestroyWindow(plain);
  // The stored id is not checked.
  kvoSetCurrentTool(w_, 12345);
  EXPECT_EQ(kvoGetCurrentTool(w_), 12345u);
}

TEST_F(Tools, OnlyAChangeOfToolDropsAPendingFirstClick) {
  EntityRecord* parent = Box(ENT_INDEPENDENT, 10);
  kvoCommand(w_, TOOL_IDENT_REL);
  ToolConnectClick(20, 20, w_);
  ASSERT_EQ(W(34), 1);
  ASSERT_EQ(W(16), reinterpret_cast<intptr_t>(parent));
  kvoCommand(w_, TOOL_IDENT_REL);
  EXPECT_EQ(W(34), 1);
  EXPECT_EQ(W(16), reinterpret_cast<intptr_t>(parent));
  kvoCommand(w_, TOOL_NONIDENT_REL);
  EXPECT_EQ(W(34), 0);
  EXPECT_EQ(W(16), 0);
}

TEST_F(Tools, ConnectionClicksAreRefusedOrConnect) {
  struct Case {
    uint32_t tool;
    int32_t first;   // kind of the box under the first click, 0 for none
    int32_t second;  // the same for the second click, -1 when there is none
    int refusal;     // the text id shown, 0 when none
    bool connected;
  } cases[] = {
      {TOOL_IDENT_REL, 0, -1, 33, false},
      {TOOL_IDENT_REL, ENT_VIEW, -1, 142, false},
      {TOOL_MANY_TO_MANY_REL, ENT_VIEW, -1, 142, false},
      {TOOL_IDENT_REL, ENT_TEXT_BLOCK, -1, 31, false},
      {TOOL_IDENT_REL, ENT_INDEPENDENT, 0, 34, false},
      {TOOL_IDENT_REL, ENT_INDEPENDENT, ENT_TEXT_BLOCK, 30, false},
      {TOOL_NONIDENT_REL, ENT_DEPENDENT, ENT_SUBTYPE_COMPLETE, 30, false},
      {TOOL_NONIDENT_REL, ENT_DEPENDENT, ENT_SUBTYPE_INCOMPLETE_2, 30, false},
      {TOOL_VIEW_REL, ENT_VIEW, ENT_INDEPENDENT, 141, false},
      {TOOL_VIEW_REL, ENT_INDEPENDENT, ENT_VIEW, 0, true},
      {TOOL_VIEW_REL, ENT_VIEW, ENT_VIEW, 0, true},
      {TOOL_IDENT_REL, ENT_INDEPENDENT, ENT_DEPENDENT, 0, true},
      {TOOL_MANY_TO_MANY_REL, ENT_DEPENDENT, ENT_INDEPENDENT, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tool << " " << c.first << " -> " << c.second);
    kvoCommand(w_, TOOL_SELECT);
    kvoCommand(w_, c.tool);
    kvoAutoClearRecord();
    EntityRecord* first = c.first ? Box(c.first, 10) : nullptr;
    EntityRecord* second = c.second > 0 ? Box(c.second, 100) : nullptr;
    SetWindowProp(w_, 44, 1);
    ToolConnectClick(20, 20, w_);
    if (c.second >= 0) {
      ASSERT_EQ(W(34), 1);
      EXPECT_EQ(W(16), reinterpret_cast<intptr_t>(first));
      EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(first));
      SetWindowProp(w_, 18, 0);
      ToolConnectClick(110, 110, w_);
    }
    std::vector<std::string> expected;
    if (c.refusal) expected.push_back(res_string(c.refusal));
    EXPECT_EQ(Messages(), expected);
    // A refusal answered OK keeps the tool armed and the pending first click; W44 is
    // cleared after every refusal.
    EXPECT_EQ(kvoGetCurrentTool(w_), c.tool);
    EXPECT_EQ(W(30), 1);
    EXPECT_EQ(W(44), c.refusal ? 0 : 1);
    if (c.connected) {
      // The second box is picked and the relationship made between the two is selected.
      EXPECT_EQ(W(18), reinterpret_cast<intptr_t>(second));
      auto* made = reinterpret_cast<RelationshipRecord*>(W(20));
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->parent, first);
      EXPECT_EQ(made->child, second);
      EXPECT_EQ(W(34), 0);
    } else {
      EXPECT_EQ(W(18), 0);
      EXPECT_EQ(W(34), c.second >= 0 ? 1 : 0);
    }
    if (first) EntityDelete(w_, first, false);
    if (second) EntityDelete(w_, second, false);
  }
}

TEST_F(Tools, RefusalShowsTheTextAsAWarningWithOkAndCancel) {
  kvoCommand(w_, TOOL_IDENT_REL);
  ToolConnectClick(5, 5, w_);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[0].style & 0xFFFu, static_cast<UINT>(MB_OKCANCEL | MB_ICONEXCLAMATION));
  EXPECT_FALSE(shown[0].text.empty());
}

TEST_F(Tools, CancelledRefusalReturnsToTheSelectionTool) {
  for (int refusal : {33, 34}) {
    kvoCommand(w_, TOOL_NONIDENT_REL);
    EntityRecord* parent = Box(ENT_INDEPENDENT, 10);
    if (refusal == 34) ToolConnectClick(20, 20, w_);
    ui::answer_message_boxes({IDCANCEL});
    SetWindowProp(w_, 44, 1);
    ToolConnectClick(300, 300, w_);
    EXPECT_EQ(kvoGetCurrentTool(w_), static_cast<uint32_t>(TOOL_SELECT)) << refusal;
    EXPECT_EQ(ToolLastChosen(), static_cast<uint32_t>(TOOL_SELECT));
    for (int slot : {28, 30, 32, 34, 16, 44}) EXPECT_EQ(W(slot), 0) << refusal << " W" << slot;
    EXPECT_EQ(CursorName(), "select");
    EntityDelete(w_, parent, false);
  }
}

TEST_F(Tools, FirstClickOnSubtypeSymbolSwitchesToItsSubtypeTool) {
  struct Case {
    int32_t symbol;
    uint32_t tool;
  } cases[] = {
      {ENT_SUBTYPE_COMPLETE, TOOL_COMPLETE_SUBTYPE},
      {ENT_SUBTYPE_INCOMPLETE, TOOL_INCOMPLETE_SUBTYPE},
      {ENT_SUBTYPE_COMPLETE_2, TOOL_INCOMPLETE_SUBTYPE},
      {ENT_SUBTYPE_INCOMPLETE_2, TOOL_INCOMPLETE_SUBTYPE},
  };
  for (const Case& c : cases) {
    kvoCommand(w_, TOOL_IDENT_REL);
    EntityRecord* symbol = Box(c.symbol, 10);
    EntityRecord* child = Box(ENT_INDEPENDENT, 100);
    SetWindowProp(w_, 32, 1);
    ToolConnectClick(20, 20, w_);
    EXPECT_EQ(kvoGetCurrentTool(w_), c.tool) << c.symbol;
    EXPECT_EQ(ToolLastChosen(), c.tool);
    EXPECT_EQ(CursorName(), "rel1");  // the cursor stays
    EXPECT_EQ(W(28), 0);
    EXPECT_EQ(W(32), 0);
    EXPECT_EQ(W(30), 1);
    EXPECT_EQ(W(16), reinterpret_cast<intptr_t>(symbol));
    EXPECT_EQ(W(34), 1);
    ToolConnectClick(110, 110, w_);
    EXPECT_EQ(W(18), reinterpret_cast<intptr_t>(child));
    EXPECT_EQ(W(34), 0);
    EXPECT_TRUE(ui::shown_messages().empty());
    EntityDelete(w_, symbol, false);
    EntityDelete(w_, child, false);
  }
}

TEST_F(Tools, ActivationReappliesTheLastToolWithoutConnectionMode) {
  kvoCommand(w_, TOOL_MANY_TO_MANY_REL);
  kvoSetCurrentTool(w_, TOOL_SELECT);
  KelvoSetCurrentCursor(nullptr);
  kvoActivate(w_, 0);
  EXPECT_EQ(kvoGetCurrentTool(w_), static_cast<uint32_t>(TOOL_SELECT));
  EXPECT_EQ(KelvoGetCurrentCursor(), nullptr);
  kvoActivate(w_, 1);
  EXPECT_EQ(kvoGetCurrentTool(w_), static_cast<uint32_t>(TOOL_MANY_TO_MANY_REL));
  EXPECT_EQ(CursorName(), "mm");
  EXPECT_EQ(W(30), 0);
  // A placing tool keeps its placing mode.
  kvoCommand(w_, TOOL_TEXT_BLOCK);
  kvoCommand(w_, TOOL_SELECT);
  kvoCommand(w_, TOOL_TEXT_BLOCK);
  kvoActivate(w_, 1);
  EXPECT_EQ(W(28), 1);
}

TEST(ToolState, LastChosenToolStartsAsTheSelectionTool) {
  EXPECT_EQ(ToolLastChosen(), static_cast<uint32_t>(TOOL_SELECT));
  EXPECT_EQ(KelvoGetCurrentCursor(), nullptr);
}

}  // namespace
