// Sections whose owners are not built yet (the client tool's display-format and edit-style
// lists, the data rules and a table's data-rule block, a column's client block with its
// display-format and edit-style references, the report lists) open, save and reopen with
// their bytes as they were, and a file whose such bytes break their form is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/uds.h"
#include "kelvo/automation.h"
#include "kelvo/reports.h"
#include "kelvo/window_props.h"
#include "model/data_rules.h"
#include "model/vks_roles.h"
#include "old_file_builder.h"
#include "persist/kv1_kept.h"
#include "persist_fixture.h"

namespace persist_test {
namespace {

// The sections, built byte by byte in the current form.
struct Sections {
  Bytes formats, styles, data_rules, schema_reports, sync_reports, client, data_rule_block;
};

Bytes TableOf(const std::vector<std::pair<std::string, uint32_t>>& rows) {
  OldFile f(KV1_VERSION);
  f.table_head({UDS_STRING, UDS_INT}, static_cast<uint32_t>(rows.size()));
  for (const auto& [text, number] : rows) {
    f.id(2);
    f.str(text);
    f.id(number);
  }
  return f.bytes;
}

Bytes ReportList(const std::string& name) {
  OldFile f(KV1_VERSION);
  f.u32(1);                                                          // one report
  const uint32_t record[8] = {0, 2, 0, 1, 2 | (2u << 16), 0, 0, 0};  // 2 options, 1 group
  for (uint32_t word : record) f.u32(word);
  f.str(name);
  f.str("the report's definition");
  for (int option = 0; option < 2; ++option)
    for (int word = 0; word < 6; ++word) f.u16(static_cast<uint32_t>(option * 10 + word));
  f.u32(7);  // the group
  return f.bytes;
}

// A client block: the catalogue image with a display format and an edit style, no model
// image.
Bytes ClientBlock() {
  OldFile f(KV1_VERSION);
  f.u16(1);
  f.u16(1);
  f.str("Order date");
  f.u32(23);
  f.str("Date");
  f.u32(24);
  f.u32(25);
  f.str("dd/mm/yyyy");  // display format
  f.u32(27);
  f.u32(80);
  f.u32(300);
  f.str("date_rule");
  f.bytes.push_back('Y');
  f.str("today");
  f.str("when the order came");
  f.str("date_style");  // edit style
  f.u16(0);
  return f.bytes;
}

Sections Make() {
  Sections s;
  s.formats = TableOf({{"dd/mm/yyyy", 82}, {"#,##0.00", 81}});
  s.styles = TableOf({{"date_style", 3}});
  s.data_rules = TableOf({{"refresh nightly", 1}, {"purge yearly", 6}});
  s.schema_reports = ReportList("Schema");
  s.sync_reports = ReportList("Synchronise");
  s.client = ClientBlock();
  OldFile block(KV1_VERSION);
  block.u16(1);
  for (uint32_t ref : {0u, 0xFFFFu, 0xFFFFu, 0xFFFFu, 0xFFFFu, 1u}) block.u16(ref);
  block.u32(5);  // the dimension type
  s.data_rule_block = block.bytes;
  return s;
}

bool Holds(const Bytes& file, const Bytes& piece) {
  return std::search(file.begin(), file.end(), piece.begin(), piece.end()) != file.end();
}

class KeptSections : public PersistTest {
 protected:
  // A model of two tables whose sections are given as a file of the current form would.
  void Build(HWND w, const Sections& s) {
    kvoSetCurrentWindow(w);
    EntityRecord* orders = Entity("ORDERS");
    Att(orders, "ORDER_ID");
    AttributeRecord* date = Att(orders, "ORDER_DATE", KEY_NON_KEY);
    EntityRecord* lines = Entity("LINES");
    Att(lines, "LINE_ID");
    Kv1KeptSetSection(w, KV1_KEPT_DISPLAY_FORMATS, s.formats);
    Kv1KeptSetSection(w, KV1_KEPT_EDIT_STYLES, s.styles);
    // The report lists as ReportList lays them out.
    for (auto [property, name] : {std::pair{38, "Schema"}, std::pair{63, "Synchronise"}}) {
      UdsTable* list = nullptr;
      ReportRecord* r = kvoBuildReportFromText(&list, name, "2 1 2 2 0 0",
                                               "65536 2 262147 5; 720906 12 917517 15", "7");
      ReportSetDef(r, kvostr_dup("the report's definition"));
      KelvoSetWindowProp(w, property, reinterpret_cast<intptr_t>(list));
    }
    Kv1KeptSetColumn(w, date, s.client);
    // The data rules have their owner: the table of two columns that TableOf makes, its
    // rules set on ORDERS.
    UdsTable* rules = uds_create();
    uds_add_col(rules, UDS_STRING, nullptr, 0, nullptr, 0);
    uds_add_col(rules, UDS_INT, nullptr, 0, nullptr, 0);
    for (auto [text, type] :
         {std::pair<const char*, int>{"refresh nightly", 1}, {"purge yearly", 6}}) {
      UdsRow row = uds_add_new_row(rules);
      udsrow_set_hstring_col(row, 0, reinterpret_cast<UdsValue>(kvostr_dup(text)));
      udsrow_set_int_col(row, 1, type);
    }
    DataRulesSet(w, rules);
    TableSetDataRule(orders, kvoUdsRowByIndex(rules, 0), DR_REFRESH);
    TableSetDataRule(orders, kvoUdsRowByIndex(rules, 1), DR_PURGE);
    TableSetVKSTableType(orders, 5);
  }
  void ExpectSections(const Bytes& file, const Sections& s) {
    struct Piece {
      const char* label;
      const Bytes& bytes;
    } pieces[] = {
        {"display formats", s.formats},
        {"edit styles", s.styles},
        {"data rules", s.data_rules},
        {"schema reports", s.schema_reports},
        {"synchronisation reports", s.sync_reports},
        {"client block", s.client},
        {"data-rule block", s.data_rule_block},
    };
    for (const Piece& p : pieces) EXPECT_TRUE(Holds(file, p.bytes)) << p.label;
  }
};

TEST_F(KeptSections, SectionsWithoutOwnersOpenSaveAndReopenByteEqual) {
  Sections s = Make();
  Build(window, s);
  ASSERT_EQ(Save(window, "first.KV1"), 1);
  Bytes first = ReadAll(Path("first.KV1"));
  ExpectSections(first, s);

  // Opened and saved again, and again: a reload reverses the order of the tables, so every
  // second save of a model read back repeats its bytes.
  HWND once = MakeWindow();
  kvoAutoClearRecord();
  ASSERT_EQ(Load(once, "first.KV1"), 1);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 0);  // not called damaged
  ASSERT_EQ(Save(once, "second.KV1"), 1);
  ExpectSections(ReadAll(Path("second.KV1")), s);
  HWND twice = MakeWindow();
  ASSERT_EQ(Load(twice, "second.KV1"), 1);
  ASSERT_EQ(Save(twice, "third.KV1"), 1);
  HWND thrice = MakeWindow();
  ASSERT_EQ(Load(thrice, "third.KV1"), 1);
  ASSERT_EQ(Save(thrice, "fourth.KV1"), 1);
  // Saves of a model read back repeat their bytes, every second one in the same order.
  EXPECT_EQ(ReadAll(Path("fourth.KV1")), ReadAll(Path("second.KV1")));
}

TEST_F(KeptSections, TheFixtureOpensAndSavesWithItsSectionsAsTheyWere) {
  std::string fixture = std::string(KELVO_TEST_DATA) + "/model/kept_sections.KV1";
  Bytes stored = ReadAll(fixture);
  ASSERT_FALSE(stored.empty()) << fixture;
  WriteAll(Path("fixture.KV1"), stored);
  Sections s = Make();
  ExpectSections(stored, s);
  HWND opened = MakeWindow();
  kvoAutoClearRecord();
  ASSERT_EQ(Load(opened, "fixture.KV1"), 1);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
  ASSERT_EQ(Save(opened, "saved.KV1"), 1);
  ExpectSections(ReadAll(Path("saved.KV1")), s);
}

// A presence word other than 0 or 1, or a report list whose counts pass the end of the
// file, breaks the form: the file is refused, the window keeps nothing of it.
TEST_F(KeptSections, BytesThatBreakASectionsFormAreRefused) {
  Sections s = Make();
  Build(window, s);
  ASSERT_EQ(Save(window, "good.KV1"), 1);
  Bytes good = ReadAll(Path("good.KV1"));
  struct Case {
    const char* label;
    Bytes piece;
    size_t at;  // offset in the piece of the word changed
    uint16_t value;
  } cases[] = {
      {"client presence 2", s.client, 0, 2},
      {"data-rule block presence 3", s.data_rule_block, 0, 3},
      {"a report with more options than the file holds", s.sync_reports, 8, 0x7FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes bad = good;
    auto where = std::search(bad.begin(), bad.end(), c.piece.begin(), c.piece.end());
    ASSERT_NE(where, bad.end());
    where[static_cast<long>(c.at)] = static_cast<unsigned char>(c.value);
    where[static_cast<long>(c.at) + 1] = static_cast<unsigned char>(c.value >> 8);
    WriteAll(Path("bad.KV1"), bad);
    HWND w = MakeWindow();
    kvoAutoClearRecord();
    EXPECT_EQ(Load(w, "bad.KV1"), 0);
    EXPECT_GE(kvoAutoMessageBoxCount(), 1);
  }
}

}  // namespace
}  // namespace persist_test
