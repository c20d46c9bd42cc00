// The macro tables: every target reads all 165 names in id order, none hidden by an
// earlier prefix; hand-made tables that run across two resources, that hide a name, or
// that are numbered out of order; the picker table.
#include "templates/macro_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbms/dbms_descriptor.h"
#include "kelvo/templates.h"
#include "kelvo/window_props.h"
#include "templates/templates_fixture.h"

namespace {

using templates_test::take;

// Records {name NUL id list NUL description NUL paste NUL} ended by an empty name.
std::vector<uint8_t> records(const std::vector<std::pair<int, std::string>>& rows,
                             bool with_list_text = true) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) {
    out.insert(out.end(), row.second.begin(), row.second.end());
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(row.first & 0xFF));
    out.push_back(static_cast<uint8_t>((row.first >> 8) & 0xFF));
    if (with_list_text) out.insert(out.end(), row.second.begin(), row.second.end());
    out.push_back(0);
    out.push_back('d');
    out.push_back(0);
    out.push_back(0);
  }
  out.push_back(0);
  return out;
}

// The shipped names with some replaced.
std::vector<std::pair<int, std::string>> names_with(
    const std::vector<std::pair<int, std::string>>& replaced) {
  std::vector<std::pair<int, std::string>> rows;
  for (const TmplMacroRow& row : kTmplMacroRows) rows.push_back({row.id, row.name});
  for (const auto& r : replaced) rows[r.first].second = r.second;
  return rows;
}

class MacroTables : public templates_test::TemplatesTest {
 protected:
  // Serves the records under the ORACLE root from resource 6200 on.
  void Serve(const std::vector<std::vector<uint8_t>>& resources) {
    uint8_t root[] = {0x38, 0x18};  // 6200
    tmpl_set_test_resource(dbms_macro_resource_id(DBMS_ORACLE), root, sizeof root);
    for (size_t i = 0; i < resources.size(); ++i)
      tmpl_set_test_resource(6200 + static_cast<uint32_t>(i), resources[i].data(),
                             resources[i].size());
    TmplMacroTablesLoad(window, DBMS_ORACLE);
  }
};

TEST_F(MacroTables, EveryTargetNamesEveryMacroInOrderAndNoneIsHidden) {
  for (DbmsId dbms = kDbmsFirst; dbms < kDbmsEnd; ++dbms) {
    Target(dbms);
    for (int id = 0; id < static_cast<int>(kTmplMacroCount); ++id) {
      char name[64];
      ASSERT_GT(kvoTmplMacroName(dbms, id, name, sizeof name), 0) << dbms << " " << id;
      EXPECT_STREQ(name, kTmplMacroRows[id].name);
      // The name, followed by anything, is matched as this macro and no other.
      EXPECT_EQ(TmplMatchMacro(window, (std::string(name) + "(x)").c_str()), id) << name;
    }
    EXPECT_EQ(kvoTmplMacroName(dbms, kTmplMacroCount, nullptr, 0), -1);
  }
}

TEST_F(MacroTables, NamesTheDefaultTextsUseCarryTheirIds) {
  struct Case {
    int id;
    const char* name;
  } cases[] = {{96, "EntityName"},   {23, "TableName"},  {147, "KeyType"},    {2, "AttName"},
               {52, "AttFieldName"}, {164, "ColName"},   {82, "AttDef"},      {123, "DomainName"},
               {128, "DomainDef"},   {129, "AttDomain"}, {162, "TriggerSeq"}, {0, "%"}};
  for (const Case& c : cases) EXPECT_STREQ(kTmplMacroRows[c.id].name, c.name) << c.id;
}

TEST_F(MacroTables, AnEarlierPrefixHidesALaterNameInAnyLetterCase) {
  Serve({records(names_with({{115, "Ab"}, {123, "Abc"}}))});
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"%Abc", "ORACLEc"}, {"%aBC", "ORACLEC"},
      {"%AB", "ORACLE"},   {"%A", "%A"},  // shorter than every name that begins so
      {"%Xbc", "%Xbc"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
}

TEST_F(MacroTables, AnIndexRunsAcrossTwoResources) {
  auto rows = names_with({});
  std::vector<std::pair<int, std::string>> first(rows.begin(), rows.begin() + 100);
  std::vector<std::pair<int, std::string>> second(rows.begin() + 100, rows.end());
  Serve({records(first), records(second)});
  EXPECT_EQ(Expand("%<115>/%<0>"), "ORACLE/%");
  EXPECT_EQ(TmplMacroNameLength(window, 164), std::string("ColName").size());
}

TEST_F(MacroTables, TablesNumberedOutOfOrderMatchNoName) {
  struct Case {
    const char* label;
    std::vector<std::pair<int, std::string>> rows;
  } cases[] = {
      {"a gap", {{0, "%"}, {2, "DBMS"}}},
      {"ids swapped", {{1, "DBMS"}, {0, "%"}}},
      {"an id beyond the end marker", {{0, "%"}, {1, "DBMS"}, {300, "Far"}}},
  };
  for (const Case& c : cases) {
    Serve({records(c.rows)});
    ASSERT_NE(TmplGetMacroIndex(window), nullptr) << c.label;
    EXPECT_EQ(Expand("%DBMS %Far"), "%DBMS %Far") << c.label;
  }
  // A record cut short by the end of its resource refuses the table too.
  std::vector<uint8_t> cut = records({{0, "%"}, {1, "DBMS"}});
  cut.resize(cut.size() - 4);
  Serve({cut});
  EXPECT_EQ(Expand("%DBMS"), "%DBMS");
}

TEST_F(MacroTables, PickerListsMacrosWithAListTextSortedByIt) {
  auto rows = names_with({});
  std::vector<uint8_t> listed = records({rows.begin(), rows.begin() + 116});
  std::vector<uint8_t> unlisted = records({rows.begin() + 116, rows.end()}, false);
  Serve({listed, unlisted});
  auto* picker = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kTmplSlotPicker));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(uds_get_nrows(picker), 116);
  std::string previous;
  for (int i = 0; i < uds_get_nslots(picker); ++i) {
    UdsRow row = uds_row_by_index(picker, i);
    std::string list = uds_GetText(0, row);
    EXPECT_LE(kvostr_cmp(previous.c_str(), list.c_str(), 0), 0) << list;
    previous = list;
  }
  // Unlisted macros still expand.
  EXPECT_EQ(Expand("%<128>"), "DomainDef");
  // The shipped tables give each row its scope and the texts of the scope bits.
  TmplMacroTablesLoad(window, DBMS_INFORMIX);
  picker = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kTmplSlotPicker));
  UdsRow row = nullptr;
  ASSERT_TRUE(uds_col_has_value(picker, 0, reinterpret_cast<UdsValue>("If"), nullptr, &row));
  EXPECT_EQ(uds_GetInt(3, row), kTmplMacroRows[74].scope);
  EXPECT_NE(std::string(uds_GetText(1, row)).find("Table triggers"), std::string::npos);
}

TEST_F(MacroTables, FreeingTheModelFreesTheTables) {
  EXPECT_EQ(Expand("%<115>"), "ORACLE");
  EXPECT_NE(TmplGetMacroIndex(window), nullptr);
  TmplMacroTablesFree(window);
  EXPECT_EQ(TmplGetMacroIndex(window), nullptr);
  // A DBMS change is followed at the next expansion.
  Target(DBMS_INFORMIX);
  EXPECT_EQ(Expand("%<115>"), "INFORMIX");
  Target(DBMS_ORACLE);
  EXPECT_EQ(Expand("%<115>"), "ORACLE");
}

}  // namespace
