// What the import stages for later: procedures and macros as templates with their table
// attachments, comments of staged objects, and a partition's physical-property values.
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/keyword_tables.h"
#include "dbms/epp.h"
#include "foundation/memory.h"
#include "model/entity_record.h"
#include "persist/dict/dict_import_staging.h"
#include "reverse/import_fixture.h"
#include "templates/procedure_templates.h"

namespace reverse_test {
namespace {

// Column texts of a staged row; "-" for an absent value.
std::vector<std::string> texts(const DictStagingTable* t, const DictStagingRow& row,
                               std::initializer_list<int> columns) {
  std::vector<std::string> out;
  // Asking whether the value is present keeps an absent value apart from an empty text, which
  // would otherwise look the same.
  for (int c : columns) out.push_back(t->present(row, c) ? t->text(row, c) : "-");
  return out;
}

DictStagingTable* attachments() {
  // The staging call takes a table's index, so the index is found by the table's name; a name not
  // in the list gives null.
  for (int i = 0; i < kDictTableCount; ++i)
    if (!std::strcmp(kDictTables[i].name, "ESPTMPLT")) return DictStaging(i);
  return nullptr;
}

class StagingTest : public ImportTest {
 protected:
  void TearDown() override {
    // Staged rows live outside the fixture and would carry over into the next test, so they are
    // freed before the base class ends the import.
    DictStagingFreeAll();
    ImportTest::TearDown();
  }
};

// The macro is staged as its complete CREATE MACRO text. Parameters go in parentheses on a line of
// their own and the body in parentheses after AS; without a body the AS is left out as well.
TEST_F(StagingTest, AMacroIsStagedAsADatabaseProcedureWithItsParametersAndBody) {
  struct Case {
    const char* label;
    const char* parameters;
    const char* body;
    const char* text;
  } cases[] = {
      {"parameters and body", "p1 INTEGER", "SELECT 1;",
       "CREATE MACRO m\r\n(p1 INTEGER) AS\r\n(SELECT 1;);"},
      {"no parameters", nullptr, "SELECT 1;", "CREATE MACRO m AS\r\n(SELECT 1;);"},
      {"no body", "p1 INTEGER", nullptr, "CREATE MACRO m\r\n(p1 INTEGER)"},
  };
  for (const Case& c : cases) {
    // Each text is passed as a heap copy, and an absent one as null, because the staging call
    // takes the strings over.
    sql_import_stage_macro("m", c.parameters ? kvostr_dup(c.parameters) : nullptr,
                           c.body ? kvostr_dup(c.body) : nullptr);
    DictStagingTable* t = DictProcTemplateStaging(false);
    ASSERT_TRUE(t) << c.label;
    ASSERT_EQ(t->rows.size(), 1u) << c.label;
    // The columns read are the id, the type, the name and the text. A macro is staged with id -1
    // and type 2, where a table template further down gets a real id and type 3.
    EXPECT_EQ(texts(t, t->rows[0], {0, 1, 4, 5}),
              (std::vector<std::string>{"-1", "2", "m", c.text}))
        << c.label;
    // Clears the staged row so that the next case again finds exactly one.
    DictStagingFreeAll();
  }
}

TEST_F(StagingTest, ATableTemplateIsStagedOnlyWhenTheDiagramLacksItsName) {
  UdsTable* list = SPTmplsGet(window, 1, nullptr);
  ASSERT_TRUE(list);
  // Puts a template into the diagram's own list, so that the first case meets a name that exists
  // and can compare with its id.
  UdsRow known = SPTmplsAdd(list, "sp_audit", "audit code", 0);
  int32_t known_id = static_cast<int32_t>(uds_GetInt(kProcId, known));
  // A bare record with just an id is enough, since the attachment refers to the table by that id,
  // here 42.
  EntityRecord table{};
  table.id = 42;
  struct Case {
    const char* label;
    const char* name;
    int staged;   // the result, and a template row made
    bool new_id;  // the attachment names a new id, not the known one
  } cases[] = {
      {"a name the diagram has: only the attachment", "sp_audit", 0, false},
      {"a new name: a template with a new id", "sp_log", 1, true},
  };
  int32_t last_new = 0;
  // The order of the cases matters: the first expects no template table at all, which holds only
  // as long as no new template has been staged.
  for (const Case& c : cases) {
    EXPECT_EQ(sql_import_stage_sp_template(c.name, "code", &table), c.staged) << c.label;
    // With false the lookup does not create the table, so null here means that nothing has been
    // staged.
    DictStagingTable* t = DictProcTemplateStaging(false);
    DictStagingTable* a = attachments();
    ASSERT_TRUE(a) << c.label;
    ASSERT_FALSE(a->rows.empty()) << c.label;
    // Attachments add up over the cases, one for each, so the newest row is the one the current
    // case made.
    const DictStagingRow& att = a->rows.back();
    EXPECT_EQ(a->text(att, 0), "42") << c.label;
    EXPECT_EQ(a->text(att, 3), "3") << c.label;
    // Column 2 of the attachment names the template: the id of the known one, or that of the row
    // staged along with it.
    int32_t id = a->number(att, 2);
    if (c.new_id) {
      ASSERT_TRUE(t) << c.label;
      ASSERT_EQ(t->rows.size(), 1u) << c.label;
      EXPECT_NE(id, known_id) << c.label;
      EXPECT_EQ(texts(t, t->rows[0], {0, 1, 4, 5}),
                (std::vector<std::string>{std::to_string(id), "3", c.name, "code"}))
          << c.label;
      last_new = id;
    } else {
      EXPECT_EQ(id, known_id) << c.label;
      EXPECT_FALSE(t) << c.label;
    }
  }
  EXPECT_NE(last_new, 0);
  EXPECT_EQ(sql_import_stage_sp_template("sp_x", "code", nullptr), 0) << "no object";
  // Without an object to attach to, the call stages nothing: the two attachments from the cases
  // are still the only ones.
  EXPECT_EQ(attachments()->rows.size(), 2u);
}

TEST_F(StagingTest, AStagedObjectsCommentLosesItsDoubledQuotes) {
  DictStagingTable* t = DictImportStagedRows(true);
  for (const char* name : {"TS_A", "TS_B"}) {
    t->rows.emplace_back();
    // Eight values give the row a column 7, where the comment is stored; all but the name start
    // out absent.
    t->rows.back().values.resize(8);
    t->rows.back().values[0] = std::string(name);
  }
  struct Case {
    const char* label;
    const char* name;
    const char* text;
    const char* stored_a;  // column 7 of TS_A afterwards, "-" for none
  } cases[] = {
      {"another name leaves TS_A alone", "TS_B", "b", "-"},
      {"no such row", "TS_C", "c", "-"},
      {"doubled quotes made single", "TS_A", "it''s ''x''", "it's 'x'"},
  };
  for (const Case& c : cases) {
    // Both strings are heap copies because the call takes them over and frees them, even when no
    // row has the name.
    sql_import_set_staged_row_text(kvostr_dup(c.name), kvostr_dup(c.text));
    // TS_A is checked after every case, so a comment that landed on the wrong row would show. In
    // the last case each pair of quotes becomes one: it''s ''x'' is stored as it's 'x'.
    EXPECT_EQ(texts(t, t->rows[0], {7})[0], c.stored_a) << c.label;
  }
  EXPECT_EQ(t->text(t->rows[1], 7), "b");
  sql_import_set_staged_row_text(nullptr, kvostr_dup("x"));  // freed, nothing set
  sql_import_set_staged_row_text(kvostr_dup("TS_A"), nullptr);
  // A null text leaves the earlier comment standing instead of clearing it.
  EXPECT_EQ(t->text(t->rows[0], 7), "it's 'x'");
}

// A definition of three text properties, ids 0 to 2.
const EppPropName kNames[] = {{1, "PCTFREE"}, {2, "TABLESPACE"}, {3, "DEFAULT"}, {0, ""}};
// Each property has its own value list, which holds the property's id and is closed by an entry of
// -1.
const EppValueEntry kE0[] = {{0, nullptr}, {-1, nullptr}};
const EppValueEntry kE1[] = {{1, nullptr}, {-1, nullptr}};
const EppValueEntry kE2[] = {{2, nullptr}, {-1, nullptr}};
// Fills in what the three text properties share. Ids count from 0 and the order from 1, so id 2
// gets order 3.
EppPropDesc text_prop(int32_t id, const EppValueEntry* entries) {
  EppPropDesc d{};
  d.id = id;
  d.order = id + 1;
  d.kind = EPP_TEXT;
  d.entries = entries;
  d.dpo_class = -1;
  return d;
}
// The closing entry needs an explicit id of -1, because a zeroed descriptor would have id 0, which
// is a real property here.
const EppPropDesc kProps[] = {text_prop(0, kE0), text_prop(1, kE1), text_prop(2, kE2), [] {
                                EppPropDesc end{};
                                end.id = -1;
                                return end;
                              }()};
const EppDefinition kDefinition = {kNames, kProps, nullptr};

TEST_F(StagingTest, StagedPropertyValuesGoToThePartitionsTableTyped) {
  import_state().dbms = DBMS_ORACLE;
  // The definition is installed for one DBMS, and the import's current DBMS is set to the same one
  // so that staging finds it.
  dbms_epps_install(DBMS_ORACLE, &kDefinition);
  UdsTable* epps = epp_uds_create();
  struct Case {
    const char* label;
    void (*stage)();
    const char* keyword;  // the row looked for
    const char* value;    // its value, null when no row is made
    bool typed;
  } cases[] = {
      {"a number by property id", [] { sql_import_stage_epp_num(0, 10); }, "PCTFREE", "10", true},
      {"a text by keyword", [] { sql_import_stage_epp_str("TABLESPACE", "TS_A"); }, "TABLESPACE",
       "TS_A", true},
      {"a text by a token code's keyword", [] { sql_import_stage_epp_by_keyword(SK_DEFAULT, "d"); },
       "DEFAULT", "d", true},
      {"a keyword the definition lacks stays untyped",
       [] { sql_import_stage_epp_str("NOSUCH", "x"); }, "NOSUCH", "x", false},
      {"a property id the definition lacks makes no row", [] { sql_import_stage_epp_num(7, 1); },
       "OPTION 7", nullptr, false},
  };
  sql_import_stage_epp_str("TABLESPACE", "lost");  // no staged block: nowhere to go
  EXPECT_FALSE(epp_find_prop_by_name(epps, DBMS_ORACLE, "TABLESPACE"));
  sql_import_set_staged_epps(epps);
  // All cases write into the same table, so each looks for a different keyword and a row left by
  // an earlier case cannot pass for its own.
  for (const Case& c : cases) {
    c.stage();
    UdsRow row = epp_find_prop_by_name(epps, DBMS_ORACLE, c.keyword);
    ASSERT_EQ(row != nullptr, c.value != nullptr) << c.label;
    if (!row) continue;
    // The value comes back as a new string that the test frees; the number 10 is stored in a form
    // that reads as "10".
    hstring value = uds_col_to_string(epps, EPP_COL_VALUE, row[EPP_COL_VALUE], row);
    EXPECT_STREQ(value, c.value) << c.label;
    mem_free(value);
    // A keyword the definition knows gets the property's kind, here text. NOSUCH keeps its value,
    // but its row is not marked as a text property.
    EXPECT_EQ(row[EPP_COL_KIND] == EPP_TEXT, c.typed) << c.label;
  }
  // The import lets go of the table before it is deleted, so its state does not keep a pointer to
  // freed memory.
  sql_import_set_staged_epps(nullptr);
  uds_delete(epps);
  dbms_epps_install(DBMS_ORACLE, nullptr);
}

TEST_F(StagingTest, InsideAStagedBlockPropertiesByKeywordSkipTheTable) {
  import_state().dbms = DBMS_ORACLE;
  dbms_epps_install(DBMS_ORACLE, &kDefinition);
  intptr_t orders = sql_import_add_table("ORDERS", nullptr, 0);
  // Makes ORDERS the table that takes properties set outside a staged block.
  sql_import_set_current_table(orders);
  UdsTable* epps = epp_uds_create();
  sql_import_set_staged_epps(epps);
  struct Case {
    const char* label;
    int staged_block;
    const char* keyword;
    bool on_table;  // else staged
  } cases[] = {
      {"a text inside the block is staged", 1, "TABLESPACE", false},
      {"a number inside the block is staged", 1, "PCTFREE", false},
      {"outside the block the table takes it", 0, "DEFAULT", true},
  };
  for (const Case& c : cases) {
    // The third argument tells whether the parser is inside a staged block; that alone decides
    // where the next property goes, as the staged table is set during the whole loop.
    sql_import_set_parser_place(0, 0, c.staged_block);
    // PCTFREE goes through the call for numbers by name and the others through the one for texts
    // by keyword, so both ways in are checked against the same rule.
    if (std::strcmp(c.keyword, "PCTFREE") == 0)
      sql_import_set_phys_num_by_name(c.keyword, 5);
    else
      sql_import_set_phys_str_by_keyword(c.keyword, "v");
    // Together with the next check this shows that a property lands in exactly one place, on the
    // table or among the staged values.
    EXPECT_EQ(O(orders)->texts.count(c.keyword) == 1, c.on_table) << c.label;
    EXPECT_EQ(epp_find_prop_by_name(epps, DBMS_ORACLE, c.keyword) != nullptr, !c.on_table)
        << c.label;
  }
  // The parser place is put back along with the staged table and the definition, so that the next
  // test starts outside any block.
  sql_import_set_parser_place(0, 0, 0);
  sql_import_set_staged_epps(nullptr);
  uds_delete(epps);
  dbms_epps_install(DBMS_ORACLE, nullptr);
}

}  // namespace
}  // namespace reverse_test
