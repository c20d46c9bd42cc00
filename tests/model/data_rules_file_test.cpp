// The dimensional roles, the data rules and the tables' rule blocks in the model file:
// saved and reopened in the current form, left out of the previous form (the roles kept),
// and rule references that name no rule read back as none.
#include <gtest/gtest.h>

#include <string>

#include "../persist/persist_fixture.h"
#include "model/data_rules.h"
#include "foundation/mem_stream.h"
#include "model/vks_roles.h"

namespace persist_test {
namespace {

class DataRulesFile : public PersistTest {
 protected:
  // ORDERS (parent) -> LINES, the first an outrigger, the second a fact with its rules.
  void Build(HWND w) {
    kvoSetCurrentWindow(w);
    EntityRecord* orders = Entity("ORDERS");
    Att(orders, "ORDER_ID");
    EntityRecord* lines = Entity("LINES");
    Att(lines, "LINE_ID");
    Rel(REL_IDENTIFYING, orders, lines);
    SetTblVKSRole(orders, VKS_OUTRIGGER);
    SetTblVKSRole(lines, VKS_FACT);
    UdsRow gone = DataRuleAdd(w, "GONE", DR_BACKUP, "");
    UdsRow nightly = DataRuleAdd(w, "NIGHTLY", DR_REFRESH, "CALL refresh()");
    UdsRow yearly = DataRuleAdd(w, "YEARLY", DR_PURGE, "CALL purge()");
    TableSetDataRule(lines, nightly, DR_REFRESH);
    TableSetDataRule(lines, yearly, DR_PURGE);
    TableSetDataRule(lines, gone, DR_BACKUP);
    TableSetVKSTableType(lines, 4);
    kvoDeleteDataRule(w, gone);  // cleared from LINES before it is freed
  }
  // "NAME:role:type:rules" per table, then the rules.
  static std::string Describe(HWND w) {
    std::string out;
    for (EntityRecord* e = DiagramEntityRoot(w)->next; e; e = e->next) {
      out += std::string(EntGetName(e)) + ":" + std::to_string(GetTblVKSRole(e)) + ":" +
             std::to_string(TableGetVKSTableType(e)) + ":";
      for (int32_t type = 1; type <= 6; ++type)
        out +=
            DataRuleName(TableGetDataRule(e, type)) ? DataRuleName(TableGetDataRule(e, type)) : "-";
      out += e->data_rules ? " block\n" : "\n";
    }
    UdsTable* rules = DataRulesGet(w);
    for (int32_t i = 0, n = kvoUdsGetNRows(rules); i < n; ++i)
      if (UdsRow r = kvoUdsRowByIndex(rules, i))
        out += std::string("rule ") + DataRuleName(r) + " " + std::to_string(DataRuleTypeOf(r)) +
               " " + reinterpret_cast<const char*>(r[kDataRuleText]) + "\n";
    return out;
  }
};

TEST_F(DataRulesFile, RolesRulesAndBlocksReopenAsSaved) {
  Build(window);
  std::string saved = Describe(window);
  EXPECT_NE(saved.find("NIGHTLY----YEARLY block"), std::string::npos) << saved;
  ASSERT_EQ(Save(window, "w.KV1"), 1);
  HWND again = MakeWindow();
  kvoAutoClearRecord();
  ASSERT_EQ(Load(again, "w.KV1"), 1);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
  std::string read = Describe(again);
  // The reader reverses the list of tables; compare per table.
  for (const char* line : {"ORDERS:2:0:------\n", "LINES:0:4:NIGHTLY----YEARLY block\n",
                           "rule NIGHTLY 1 CALL refresh()\n", "rule YEARLY 6 CALL purge()\n"}) {
    EXPECT_NE(saved.find(line), std::string::npos) << line;
    EXPECT_NE(read.find(line), std::string::npos) << line << read;
  }
  EXPECT_EQ(read.find("GONE"), std::string::npos);
}

TEST_F(DataRulesFile, PreviousFormKeepsTheRolesAndNoRules) {
  Build(window);
  intptr_t flags = GetWindowProp(window, 140);
  SetWindowProp(window, 140, flags | 0x800000);
  ASSERT_EQ(Save(window, "p.KV1"), 1);
  HWND again = MakeWindow();
  ASSERT_EQ(Load(again, "p.KV1"), 1);
  std::string read = Describe(again);
  EXPECT_NE(read.find("ORDERS:2:0:------\n"), std::string::npos) << read;
  EXPECT_NE(read.find("LINES:0:0:------\n"), std::string::npos) << read;
  EXPECT_EQ(read.find("rule "), std::string::npos) << read;
}

// A stored reference is a signed slot: -1, a slot past the table or an empty one read as
// no rule; the slot of a rule gives that rule.
TEST_F(DataRulesFile, StoredReferencesThatNameNoRuleReadAsNone) {
  UdsTable* rules = DataRulesNew();
  UdsRow first = uds_add_new_row(rules);
  uds_add_new_row(rules);
  uds_delete_row_at(rules, 1);
  struct Case {
    uint16_t stored;
    UdsRow expected;
  } cases[] = {{0, first}, {0xFFFF, nullptr}, {1, nullptr}, {2, nullptr}, {0x8000, nullptr}};
  for (const Case& c : cases) {
    KvoMemStream* ms = kvoMemStreamNew();
    UdsStream s;
    udsio_init_mem(&s, ms, KV1_VERSION);
    ASSERT_EQ(udsio_write_u16(&s, c.stored), 1);
    kvoMemStreamRewind(ms);
    EXPECT_EQ(DataRuleRefRead(&s, rules), c.expected) << c.stored;
    kvoMemStreamFree(ms);
  }
  uds_delete(rules);
}

}  // namespace
}  // namespace persist_test
