// The column fields of attribute records older than version 187, read from hand-built
// files: the column name, datatype text and null option become the values of the column's
// own set; before 168 the null option and a user datatype are read out of the datatype
// text. A converted file keeps them, and kelvo ddl writes them.
#include <string>
#include <vector>

#include "dbms/choice_dialog.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "kelvo/domains.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "model/property_sets.h"
#include "old_file_builder.h"
#include "old_tables.h"
#include "persist_fixture.h"
#include "support/run_command.h"

namespace persist_test {
namespace {

struct ColumnCase {
  std::string column, datatype;  // as stored
  int16_t null_option;           // as stored
  const char* want_datatype;     // the column's own datatype after reading (null: none)
  int32_t want_null;
  const char* want_domain;  // the logical name of the domain it is based on, or null
};

// The columns of one file; files before 168 carry the null option and user datatype in the
// datatype text.
std::vector<ColumnCase> Columns(int version) {
  if (version < 168)
    return {
        {"cust_no", "INTEGER NOT NULL", 0, "INTEGER", 1, nullptr},
        {"cust_name", "VARCHAR(40)", 0, "VARCHAR(40)", 0, nullptr},
        {"region", "CHAR(2) not null with_default", 0, "CHAR(2)", 2, nullptr},
        {"zip", "ZIPCODE:CHAR(5)", 3, nullptr, 0, "ZIPCODE"},
        {"", "", 1, nullptr, 1, nullptr},
    };
  return {
      {"cust_no", "INTEGER", 1, "INTEGER", 1, nullptr},
      {"cust_name", "VARCHAR(40)", 0, "VARCHAR(40)", 0, nullptr},
      {"region", "CHAR(2)", 2, "CHAR(2)", 2, nullptr},
      {"zip", "CHAR(5)", 3, "CHAR(5)", 0, nullptr},
      {"", "", 1, nullptr, 1, nullptr},
  };
}

std::string OldColumnsFile(int version, uint32_t dbms = 0) {
  OldFile f(version);
  std::vector<OldAttribute> atts;
  uint16_t name = 1;
  for (const ColumnCase& c : Columns(version)) {
    OldAttribute a{name, static_cast<int16_t>(name == 1 ? KEY_PRIMARY : KEY_NON_KEY)};
    a.column = c.column;
    a.datatype = c.datatype;
    a.null_option = c.null_option;
    atts.push_back(a);
    ++name;
  }
  // The fourth numeric value of the header is the target DBMS.
  f.header(("V1." + std::to_string(version - 100)).c_str(), std::vector<uint32_t>(16, 0),
           {0, 0, 0, dbms});
  f.fonts_and_colours();
  f.model({{1, "CUSTOMER", ENT_INDEPENDENT, {10, 20, 110, 80}, atts}}, {},
          static_cast<uint16_t>(name - 1));
  return std::string(f.bytes.begin(), f.bytes.end());
}

class OldColumns : public PersistTest {};

// Whether the set's own server default is the diagram's "with default" keyword row.
bool with_default_of(ColDom* set) {
  auto row = reinterpret_cast<UdsRow>(ColDomGetDefaultValue(set, nullptr, nullptr, 1, nullptr));
  return row && (DefaultGetFlags(row) & DEF_WITH) != 0;
}

// Null option 2 (NOT NULL WITH DEFAULT) of a file before 228 becomes 1 (NOT NULL); for the
// DB2 family and Ingres the column takes the diagram's built-in "with default" as its default.
TEST_F(OldColumns, ColumnFieldsBecomeTheValuesOfTheColumnsOwnSet) {
  struct Target {
    DbmsId dbms;
    bool keeps_with_default;
  } targets[] = {{DBMS_ORACLE, false}, {DBMS_DB2, true}, {DBMS_INGRES, true}};
  for (const Target& t : targets)
    for (int version : {155, 167, 168, 176, 177, 178, 181, 185}) {
      SCOPED_TRACE(std::to_string(version) + " for " + std::to_string(t.dbms));
      std::string name = "cols" + std::to_string(version) + ".KV1";
      std::string bytes = OldColumnsFile(version, t.dbms);
      WriteAll(Path(name), Bytes(bytes.begin(), bytes.end()));
      HWND old = MakeWindow();
      ASSERT_EQ(Load(old, name), 1);
      EntityRecord* e = DiagramEntityRoot(old)->next;
      ASSERT_NE(e, nullptr);
      std::vector<ColumnCase> cases = Columns(version);
      AttributeRecord* att = EntFirstAtt(e);
      for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.column + " / " + c.datatype);
        ASSERT_NE(att, nullptr);
        ColDom* own = AttGetOwnColDom(att);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->owner, att);
        const char* field = ColDomStringRef(own, CDT_FIELD_NAME);
        EXPECT_EQ(field ? std::string(field) : std::string(), c.column);
        intptr_t value = 0;
        const char* datatype = ColDomFindLocalValue(own, CDT_DATATYPE, &value)
                                   ? reinterpret_cast<const char*>(value)
                                   : nullptr;
        if (c.want_datatype)
          EXPECT_STREQ(datatype, c.want_datatype);
        else
          EXPECT_EQ(datatype, nullptr);
        int32_t want_null = c.want_null == 2 ? 1 : c.want_null;
        EXPECT_EQ(ColDomGetIntValue(own, CDT_NULL_OPTION, -1), want_null);
        EXPECT_EQ(with_default_of(own), c.want_null == 2 && t.keeps_with_default);
        if (c.want_domain) {
          ASSERT_NE(own->parent, nullptr);
          EXPECT_STREQ(ColDomStringRef(own->parent, CDT_DOMAIN_NAME), c.want_domain);
          EXPECT_STREQ(ColDomStringRef(own->parent, CDT_DATATYPE), "CHAR(5)");
        }
        att = att->next;
      }
      EXPECT_EQ(att, nullptr);
      // Saved in the current form and read again, the columns are the same.
      ASSERT_EQ(Save(old, "again.KV1"), 1);
      HWND again = MakeWindow();
      ASSERT_EQ(Load(again, "again.KV1"), 1);
      att = EntFirstAtt(DiagramEntityRoot(again)->next);
      for (const ColumnCase& c : cases) {
        ASSERT_NE(att, nullptr);
        ColDom* own = AttGetOwnColDom(att);
        ASSERT_NE(own, nullptr);
        const char* field = ColDomStringRef(own, CDT_FIELD_NAME);
        EXPECT_EQ(field ? std::string(field) : std::string(), c.column);
        EXPECT_EQ(ColDomGetIntValue(own, CDT_NULL_OPTION, -1), c.want_null == 2 ? 1 : c.want_null);
        EXPECT_EQ(with_default_of(own), c.want_null == 2 && t.keeps_with_default);
        att = att->next;
      }
    }
}

// The rule and default a column of a file from 168 to 186 names become its own server rule
// and server default, rows of the diagram's tables read with the file: a slot (175, 177 on)
// or the rule chosen from a list of candidates (168 to 174, 176: one is taken, more are
// offered, Cancel gives none). A save in the current form and a reload keep them.
TEST_F(OldColumns, OldRuleAndDefaultReferencesBecomeTheColumnsServerRuleAndDefault) {
  struct RefCase {
    const char* label;
    int version;
    int16_t rule, default_value;
    std::vector<int> candidates;  // rule slots of the candidates' list (168 to 174, 176)
    int pick;                     // the list row chosen when offered; -1 Cancel
    const char* want_rule;
    const char* want_default;
  } cases[] = {
      {"one candidate is taken", 176, -1, 3, {1}, 0, "R1", "D3"},
      {"no candidate, no default", 176, -1, -1, {}, 0, nullptr, nullptr},
      {"the candidate chosen", 176, -1, -1, {0, 2}, 1, "R2", nullptr},
      {"Cancel gives no rule", 168, -1, 0, {0, 2}, -1, nullptr, "D0"},
      {"slots of 177", 177, 2, 4, {}, 0, "R2", "D4"},
      {"rule slot 0", 177, 0, -1, {}, 0, "R0", nullptr},
      {"slots of 175", 175, 1, 0, {}, 0, "R1", "D0"},
      {"slots of 185", 185, 3, 1, {}, 0, "R3", "D1"},
      {"slots past the tables", 186, 9, 7, {}, 0, nullptr, nullptr},
  };
  for (const RefCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Rules R0 to R3 and defaults D0 to D4.
    OldFile f(c.version);
    f.rules = OldRuleTable(c.version, 4);
    f.defaults = OldDefaultTable(c.version, 5);
    OldAttribute a{1, static_cast<int16_t>(KEY_PRIMARY)};
    a.column = "cust_no";
    a.datatype = "INTEGER";
    a.rule = c.rule;
    a.default_value = c.default_value;
    if (!c.candidates.empty()) a.candidate_rules = OldCandidateRules(c.version, c.candidates);
    OldAttribute plain{2, static_cast<int16_t>(KEY_NON_KEY)};
    plain.column = "cust_name";
    f.header(("V1." + std::to_string(c.version - 100)).c_str(), std::vector<uint32_t>(16, 0),
             {0, 0, 0, 0});
    f.fonts_and_colours();
    f.model({{1, "CUSTOMER", ENT_INDEPENDENT, {10, 20, 110, 80}, {a, plain}}}, {}, 2);
    WriteAll(Path("refs.KV1"), f.bytes);
    int offered = 0;
    std::vector<std::string> options;
    ui::on_dialog(15020, [&](HWND dialog) {
      ++offered;
      for (int i = 0;; ++i) {
        char text[64] = {};
        if (SendDlgItemMessage(dialog, kChoiceList, LB_GETTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(text)) == LB_ERR)
          break;
        options.push_back(text);
      }
      if (c.pick < 0)
        kvoAutoPress(dialog, IDCANCEL);
      else
        kvoAutoClickListItem(dialog, kChoiceList, c.pick, TRUE);
    });
    HWND window = MakeWindow();
    ASSERT_EQ(Load(window, "refs.KV1"), 1);
    ui::on_dialog(15020, nullptr);
    EXPECT_EQ(offered, c.candidates.size() > 1 ? 1 : 0);
    if (c.candidates.size() > 1) {
      std::vector<std::string> want;
      for (int slot : c.candidates) want.push_back("R" + std::to_string(slot));
      EXPECT_EQ(options, want);
    }
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "as read" : "saved and read again");
      AttributeRecord* att = EntFirstAtt(DiagramEntityRoot(window)->next);
      ASSERT_NE(att, nullptr);
      ASSERT_NE(att->next, nullptr);
      ColDom* own = AttGetOwnColDom(att);
      ASSERT_NE(own, nullptr);
      const char* rule = OwnRefName(own, CDT_VALIDATION);
      const char* def = OwnRefName(own, CDT_DEFAULT);
      EXPECT_EQ(rule ? std::string(rule) : "", c.want_rule ? c.want_rule : "");
      EXPECT_EQ(def ? std::string(def) : "", c.want_default ? c.want_default : "");
      EXPECT_EQ(OwnRefName(AttGetOwnColDom(att->next), CDT_VALIDATION), nullptr);
      EXPECT_EQ(OwnRefName(AttGetOwnColDom(att->next), CDT_DEFAULT), nullptr);
      // Every rule and default of the file is the diagram's, used or not.
      EXPECT_EQ(uds_get_nrows(ValidRulesGet(window)), 4);
      ASSERT_EQ(Save(window, "saved.KV1"), 1);
      window = MakeWindow();
      ASSERT_EQ(Load(window, "saved.KV1"), 1);
    }
  }
}

// kelvo ddl writes the physical columns of a form-176 file; kelvo convert then gives a file
// whose script is the same.
TEST(OldColumnsCommand, AForm176FileGivesItsColumnsToTheScriptBeforeAndAfterConversion) {
  char home[] = "/tmp/kelvo_oldcols_XXXXXX";
  ASSERT_NE(mkdtemp(home), nullptr);
  setenv("KELVO_HOME", home, 1);
  std::string dir = home;
  std::string bytes = OldColumnsFile(176);
  WriteAll(dir + "/old.kv1", Bytes(bytes.begin(), bytes.end()));
  auto kelvo = [](const std::string& args, std::string* out) {
    return kvo_test::RunCommandLine(kvo_test::KelvoCommandLine(args) + " 2>/dev/null", out);
  };
  std::string before, after, ignored;
  ASSERT_EQ(kelvo("ddl " + dir + "/old.kv1 --target 174", &before), 0);
  for (const char* line :
       {"cust_no", "INTEGER NOT NULL", "cust_name", "VARCHAR(40)", "region", "CHAR(2)"})
    EXPECT_NE(before.find(line), std::string::npos) << line << "\n" << before;
  ASSERT_EQ(kelvo("convert " + dir + "/old.kv1 " + dir + "/new.kv1", &ignored), 0);
  ASSERT_EQ(kelvo("ddl " + dir + "/new.kv1 --target 174", &after), 0);
  EXPECT_EQ(after, before);
  unsetenv("KELVO_HOME");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace persist_test

namespace persist_test {
namespace {

// An attribute's positions: two words from 164, one word for both in 163, none before
// (both -1); the attributes after them read on from the right place.
TEST_F(OldColumns, AttributePositionsFollowTheirFormsWords) {
  struct Case {
    int version;
    int16_t logical, physical;
  } cases[] = {{162, -1, -1}, {163, 4, 4}, {164, 4, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version);
    OldAttribute first{1, KEY_PRIMARY};
    first.logical_pos = 4;
    first.physical_pos = 9;
    OldAttribute second{2, KEY_NON_KEY};
    second.logical_pos = 6;
    second.physical_pos = 2;
    f.header(("V1." + std::to_string(c.version - 100)).c_str(), std::vector<uint32_t>(16, 0),
             {0, 0, 0, 0});
    f.fonts_and_colours();
    f.model({{1, "CUSTOMER", ENT_INDEPENDENT, {10, 20, 110, 80}, {first, second}}}, {}, 2);
    std::string name = "pos" + std::to_string(c.version) + ".KV1";
    WriteAll(Path(name), f.bytes);
    HWND old = MakeWindow();
    ASSERT_EQ(Load(old, name), 1);
    AttributeRecord* att = EntFirstAtt(DiagramEntityRoot(old)->next);
    ASSERT_NE(att, nullptr);
    EXPECT_EQ(att->logical_pos, c.logical);
    EXPECT_EQ(att->physical_pos, c.physical);
    ASSERT_NE(att->next, nullptr);
    EXPECT_EQ(att->next->logical_pos, c.version >= 163 ? 6 : -1);
    EXPECT_EQ(att->next->physical_pos, c.version >= 164 ? 2 : c.version == 163 ? 6 : -1);
  }
}

}  // namespace
}  // namespace persist_test
