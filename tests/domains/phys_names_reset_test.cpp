// After a target change the explicit physical names go as the host's reset dialog answers:
// each answer drops its kind of name alone, and a host that answers 1 with every answer off
// changes no name but still marks the diagram modified; any other answer changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "domains/coldom.h"
#include "indexes/index_tables.h"
#include "kelvo/domain_editor.h"
#include "kelvo/host_protocol.h"
#include "kelvo/schemagen.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/lookups.h"
#include "model/property_sets.h"
#include "model/relationship_access.h"
#include "support/model_window.h"

namespace {

// The host's answers: the dialog's result and the four words it writes.
struct Answers {
  // The member order matters, because the cases fill this struct by position: {1, 2, 0, 0, 0} is
  // result 1 and a column answer of 2, with asked left at its default of 0.
  LRESULT result = 1;
  intptr_t columns = 0, tables = 0, relationships = 0, indexes = 0;
  int asked = 0;
} g_answers;

// The window's own procedure, kept in a global because a window procedure is a plain function;
// host_proc forwards to it and the test puts it back before closing the window.
WNDPROC g_previous = nullptr;
// Stands in for the host by subclassing the model window: it answers the reset request from
// g_answers and passes other messages on, so the diagram keeps working normally.
LRESULT host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == KVO_MSG_RESET_PROPERTIES) {
    // The request carries addresses in extra[0] to extra[3], in the order columns, tables,
    // relationships, indexes, and the answers are written through them.
    auto* block = reinterpret_cast<KvoResetRequest*>(lparam);
    ++g_answers.asked;
    EXPECT_EQ(block->mode, 3);
    *reinterpret_cast<intptr_t*>(block->extra[0]) = g_answers.columns;
    *reinterpret_cast<intptr_t*>(block->extra[1]) = g_answers.tables;
    *reinterpret_cast<intptr_t*>(block->extra[2]) = g_answers.relationships;
    *reinterpret_cast<intptr_t*>(block->extra[3]) = g_answers.indexes;
    return g_answers.result;
  }
  return CallWindowProc(g_previous, window, message, wparam, lparam);
}

// Null becomes an empty string, so a name that was dropped compares as different from the explicit
// one.
std::string text(const char* h) {
  std::string out = h ? h : "";
  return out;
}

struct Case {
  const char* label;
  Answers answers;
  // True means the explicit name must be gone after the call. In the "column answer other than 1"
  // case the answer 2 keeps the name, yet modified is still expected since the result is 1.
  bool columns, tables, relationships, indexes, modified;  // which names go
};

TEST(PhysNamesReset, EachAnswerDropsItsKindOfName) {
  const Case cases[] = {
      {"column names", {1, 1, 0, 0, 0}, true, false, false, false, true},
      {"column answer other than 1", {1, 2, 0, 0, 0}, false, false, false, false, true},
      {"table names", {1, 0, 1, 0, 0}, false, true, false, false, true},
      {"relationship names", {1, 0, 0, 1, 0}, false, false, true, false, true},
      {"index names", {1, 0, 0, 0, 1}, false, false, false, true, true},
      {"every answer off", {1, 0, 0, 0, 0}, false, false, false, false, true},
      {"the dialog cancelled", {2, 1, 1, 1, 1}, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HWND w = fuzz::model_window_open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(KelvoBuildGeneratedModel(w, 2), 1);
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&host_proc)));
    // One object of each kind gets an explicit name, so an answer that dropped the wrong kind
    // would show up in the checks below.
    EntityRecord* table = DiagramFirstEntity(w);
    ASSERT_NE(table, nullptr);
    AttributeRecord* column = EntFirstAtt(table);
    ASSERT_NE(column, nullptr);
    RelationshipRecord* rel = DiagramFirstRel(w);
    ASSERT_NE(rel, nullptr);
    TableSetName(table, "EXPLICIT_T");
    ColDomSetStringValue(AttGetOrCreateLocalColDom(column, table), CDT_FIELD_NAME, "EXPLICIT_C",
                         true, false);
    RelSetPhysNameRaw(rel, "EXPLICIT_R");
    TableHasIndexes(table);  // derives the key indexes
    UdsTable* indexes = EntIndexTable(table);
    UdsRow index = indexes ? uds_row_by_index(indexes, 0) : nullptr;
    ASSERT_NE(index, nullptr);
    udsrow_set_string_col(index, IX_NAME, kvostr_dup("EXPLICIT_X"));
    // Property 46 is the modified mark checked below; it is zeroed after the setup edits so that a
    // 1 can come only from the reset.
    SetWindowProp(w, 46, 0);

    // Copying the whole struct also sets asked back to 0, which lets the check below prove that
    // the dialog was requested exactly once in this case.
    g_answers = c.answers;
    PhysNamesResetAfterTarget(w, 174);
    EXPECT_EQ(g_answers.asked, 1);
    EXPECT_EQ(text(table->table_name) == "EXPLICIT_T", !c.tables);
    EXPECT_EQ(ColDomHoldsText(AttGetOwnColDom(column), CDT_FIELD_NAME, "EXPLICIT_C"), !c.columns);
    EXPECT_EQ(text(rel->phys_name) == "EXPLICIT_R", !c.relationships);
    EXPECT_EQ(text(reinterpret_cast<const char*>(index[IX_NAME])) == "EXPLICIT_X", !c.indexes);
    EXPECT_EQ(GetWindowProp(w, 46), c.modified ? 1 : 0);
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
    fuzz::model_window_close(w);
  }
}

}  // namespace
