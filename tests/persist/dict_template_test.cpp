// The model's templates in the dictionary image: user trigger templates with the purposes
// they serve for the diagram and for a relationship, the built-in copies' assignments,
// stored-procedure and pre/post script templates of both levels with the schema's and the
// tables' attachments, through the KVX text file, SQLite and the private PostgreSQL
// cluster; rows of unknown kinds named and refused; a relationship's choice renumbered
// once; and the templates a database import staged attached to its table.
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "connect/server.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/dictionary.h"
#include "kelvo/model.h"
#include "kelvo/procedures.h"
#include "kelvo/schemagen.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_import_staging.h"
#include "persist/dict/dict_read.h"
#include "persist/dict_fixture.h"
#include "reverse/import_builder.h"
#include "reverse/sync_parser.h"
#include "support/model_window.h"
#include "templates/procedure_templates.h"
#include "templates/trigger_templates.h"

namespace kvo_test {
namespace {

template <typename F>
void each(UdsTable* t, F f) {
  for (int32_t i = 0, n = t ? uds_get_nslots(t) : 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i)) f(row);
}

std::string text_or(const char* text) { return text ? text : "(null)"; }

std::string trigger_name(UdsRow tmpl) {
  return tmpl ? text_or(uds_GetText(kTmplName, tmpl)) : "none";
}

// Every template the model holds and every choice of one: the user trigger templates
// with their codes, the built-in copies by name, the diagram's and each relationship's
// purposes, the procedure and script lists, the schema's and each table's attachments.
std::string templates_text(HWND w) {
  // The user templates in list order, then the built-in copies: where the copies stand
  // depends on when the DBMS's were loaded.
  std::string text, builtins;
  each(TrgTmplsGet(w), [&](UdsRow t) {
    if (uds_GetInt(kTmplType, t) != 0)
      builtins += "built-in " + trigger_name(t) + "\n";
    else
      text += "user " + trigger_name(t) + " code " + text_or(uds_GetText(kTmplCode, t)) + "\n";
  });
  text += builtins;
  each(TrgTmplPurposesGet(w), [&](UdsRow p) {
    text += "purpose " + std::to_string(uds_GetInt(kPurposeCode, p)) + " " +
            trigger_name(TrgPurposeRowTemplate(p)) + "\n";
  });
  for (RelationshipRecord* r = DiagramFirstRel(w); r; r = r->next)
    each(static_cast<UdsTable*>(r->trigger_data), [&](UdsRow p) {
      if (UdsRow t = TrgPurposeRowTemplate(p))
        text += "relationship " + std::to_string(r->id) + " purpose " +
                std::to_string(uds_GetInt(kPurposeCode, p)) + " " + trigger_name(t) + "\n";
    });
  auto list = [&](const char* label, UdsTable* l) {
    each(l, [&](UdsRow t) {
      text += std::string(label) + " " + std::to_string(uds_GetInt(kProcId, t)) + " " +
              text_or(uds_GetText(kProcName, t)) + " flags " +
              std::to_string(uds_GetInt(kProcFlags, t)) + " code " +
              text_or(uds_GetText(kProcCode, t)) + "\n";
    });
  };
  list("schema procedure", SPTmplsGet(w, 0, nullptr));
  list("table procedure", SPTmplsGet(w, 1, nullptr));
  list("schema script", TPPGet(w, 0, nullptr));
  list("table script", TPPGet(w, 1, nullptr));
  auto atts = [&](const std::string& label, UdsTable* l) {
    each(l, [&](UdsRow a) {
      auto t = reinterpret_cast<UdsRow>(a[0]);
      text += label + " " + (t ? text_or(uds_GetText(kProcName, t)) : "none") + "\n";
    });
  };
  atts("schema attaches procedure", SPTmplSchemaAttGet(w, nullptr));
  atts("schema attaches script", TPPSchemaAttGet(w, nullptr));
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next) {
    atts("table " + std::to_string(e->id) + " attaches procedure",
         static_cast<UdsTable*>(e->sp_templates));
    atts("table " + std::to_string(e->id) + " attaches script",
         static_cast<UdsTable*>(e->script_templates));
  }
  return text;
}

// The first purpose row of a purpose table.
int32_t first_purpose(UdsTable* purposes) {
  int32_t code = 0;
  each(purposes, [&](UdsRow p) {
    if (!code) code = static_cast<int32_t>(uds_GetInt(kPurposeCode, p));
  });
  return code;
}

// A generated model with templates of every kind: two user trigger templates made before
// the built-in copies were loaded (so that they stand elsewhere in the list built), one
// serving the diagram's trigger header and a relationship's first purpose; procedure and
// script templates of both levels (a pre- and a post-script at each), attached to the
// schema and to two tables; one template attached nowhere.
HWND templated_model() {
  HWND w = fuzz::model_window_open();
  if (!w || KelvoBuildGeneratedModel(w, 3) != 1) return w;
  KelvoSetDBMS(w, DBMS_SQLSERVER);
  UdsTable* names = TrgTmplNamesGet(w);
  UdsRow audit = TrgTmplUserAdd(names, kvostr_dup("audit'trail"),
                                kvostr_dup("BEGIN\r\n\tINSERT INTO log;\r\nEND"), 0);
  TrgTmplUserAdd(names, kvostr_dup("unused"), kvostr_dup("-- nothing"), 0);
  auto audit_tmpl = reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, audit));
  TrgTmplBuiltinsGet(w);
  TrgPurposeLink(audit_tmpl, kPurposeTriggerHeader, TrgTmplPurposesGet(w), false);
  RelationshipRecord* rel = DiagramFirstRel(w);
  if (rel) {
    UdsTable* own = RelTrgPurposesGet(w, rel);
    TrgPurposeLink(audit_tmpl, first_purpose(own), own, false);
    // A built-in copy chosen for the relationship's last purpose.
    UdsRow builtin = nullptr;
    each(TrgTmplsGet(w), [&](UdsRow t) {
      if (uds_GetInt(kTmplType, t) != 0 && uds_GetText(kTmplCode, t)) builtin = t;
    });
    int32_t last = 0;
    each(own, [&](UdsRow p) { last = static_cast<int32_t>(uds_GetInt(kPurposeCode, p)); });
    if (builtin && last != first_purpose(own)) TrgPurposeLink(builtin, last, own, false);
  }
  UdsRow schema_sp = SPTmplsAdd(SPTmplsGet(w, 0, nullptr), "sp_schema", "CREATE PROC a AS 1", 0);
  SPTmplsAdd(SPTmplsGet(w, 0, nullptr), "sp_loose", "CREATE PROC b AS 2", 0);
  UdsRow table_sp = SPTmplsAdd(SPTmplsGet(w, 1, nullptr), "sp_table", "CREATE PROC %TableName", 0);
  UdsRow pre = TPPAdd(TPPGet(w, 0, nullptr), "before", "-- before all", kScriptPre);
  UdsRow post = TPPAdd(TPPGet(w, 0, nullptr), "after", "-- after all", 0);
  UdsRow table_pre = TPPAdd(TPPGet(w, 1, nullptr), "grant", "GRANT ON %TableName", kScriptPre);
  UdsRow table_post = TPPAdd(TPPGet(w, 1, nullptr), "stats", "ANALYZE %TableName", 0);
  kvoSetSchemaStoredProcAttached(w, 1, schema_sp);
  kvoSetSchemaPrePostAttached(w, 1, pre);
  kvoSetSchemaPrePostAttached(w, 1, post);
  EntityRecord* first = DiagramFirstEntity(w);
  EntityRecord* second = first ? first->next : nullptr;
  if (first && second) {
    kvoSetTableStoredProcAttached(w, first, 1, table_sp);
    kvoSetTablePrePostAttached(w, first, 1, table_pre);
    kvoSetTablePrePostAttached(w, first, 1, table_post);
    kvoSetTableStoredProcAttached(w, second, 1, table_sp);
  }
  return w;
}

class DictTemplateTest : public DictTest {};

TEST_F(DictTemplateTest, TemplatesComeBackWithTheirPurposesAttachmentsAndIdsEverywhere) {
  HWND w = templated_model();
  ASSERT_NE(w, nullptr);
  std::string expected = templates_text(w);
  // The model holds what the cases need: the user template serves both purposes, and a
  // script of each kind is attached at each level.
  ASSERT_NE(expected.find("purpose 10030 audit'trail"), std::string::npos) << expected;
  // The relationship's choices: the user template and a built-in copy.
  size_t chosen = expected.find("relationship ");
  ASSERT_NE(chosen, std::string::npos) << expected;
  ASSERT_NE(expected.find("relationship ", chosen + 1), std::string::npos) << expected;
  // Built-in copies stand before the user templates in the list read back.
  ASSERT_NE(expected.find("built-in "), std::string::npos) << expected;
  ASSERT_NE(expected.find("attaches script stats"), std::string::npos) << expected;
  read_back_everywhere(w, "Templated", [&](HWND r) { EXPECT_EQ(templates_text(r), expected); });
  fuzz::model_window_close(w);
}

TEST_F(DictTemplateTest, AModelWithoutTemplatesKeepsTheBuiltInAssignmentsOfItsDbms) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 2), 1);
  KelvoSetDBMS(w, DBMS_SQLSERVER);
  // The built-in copies are loaded only when asked for: the save loads them, so that
  // the purposes they serve are stored with the model.
  HWND loaded = fuzz::model_window_open();
  ASSERT_EQ(KelvoBuildGeneratedModel(loaded, 2), 1);
  KelvoSetDBMS(loaded, DBMS_SQLSERVER);
  TrgTmplBuiltinsGet(loaded);
  std::string expected = templates_text(loaded);
  ASSERT_NE(expected.find("built-in "), std::string::npos) << expected;
  fuzz::model_window_close(loaded);
  kvoSetCurrentWindow(w);
  read_back_everywhere(w, "Plain", [&](HWND r) {
    TrgTmplBuiltinsGet(r);
    EXPECT_EQ(templates_text(r), expected);
  });
  fuzz::model_window_close(w);
}

TEST_F(DictTemplateTest, TheCommandsShowTheSameTemplatesAfterEveryMedium) {
  // Procedure and script templates of both levels attached to the schema and to tables,
  // and user trigger templates for a purpose and a referential action, by the commands.
  std::ofstream(work_.file("procedures.txt"))
      << "@@ procedure schema sp_all\nCREATE PROCEDURE sp_all AS SELECT 1\n"
         "@@ procedure schema sp_spare\nCREATE PROCEDURE sp_spare AS SELECT 2\n"
         "@@ procedure table sp_count\nCREATE PROCEDURE count_%TableName AS SELECT 1\n"
         "@@ script schema before pre\n-- before everything\n"
         "@@ script schema after\n-- after everything\n"
         "@@ script table grant pre\nGRANT SELECT ON %TableName TO PUBLIC\n"
         "@@ script table stats\nUPDATE STATISTICS %TableName\n";
  std::ofstream(work_.file("triggers.txt"))
      << "@@ audit_header 10030\n/* audit */\n\tSET NOCOUNT ON\n@@ my_restrict PD:R\nRAISERROR 1\n";
  std::string out, procedures = work_.file("procedures.kv1"), model = work_.file("model.kv1");
  ASSERT_EQ(kelvo({"procedures", "gen:3", "--target", "179", "--templates",
                   work_.file("procedures.txt"), "--attach", "*=sp_count", "--attach",
                   "T00001=grant", "--attach", "T00002=stats", "--save", procedures},
                  &out),
            0)
      << out;
  ASSERT_EQ(kelvo({"triggers", procedures, "--target", "179", "--templates",
                   work_.file("triggers.txt"), "--save", model},
                  &out),
            0)
      << out;
  auto shown = [&](const std::string& file) {
    std::string procs, triggers;
    EXPECT_EQ(kelvo({"procedures", file, "--target", "179"}, &procs), 0) << procs;
    EXPECT_EQ(kelvo({"triggers", file, "--target", "179"}, &triggers), 0) << triggers;
    return procs + triggers + dump(file);
  };
  std::string expected = shown(model);
  ASSERT_NE(expected.find("my_restrict"), std::string::npos) << expected;
  ASSERT_NE(expected.find("attached T00002 stats"), std::string::npos) << expected;
  kelvo_back_everywhere(model, "Templated", shown, expected);
}

// Reads a text file whole.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(DictTemplateTest, ATemplateRowOfAnUnknownKindIsNamedAndTheReadRefused) {
  HWND w = templated_model();
  ASSERT_NE(w, nullptr);
  char why[1024] = "";
  std::string good = work_.file("good.KVX");
  ASSERT_EQ(kvoDictSaveTextFile(w, good.c_str(), why, sizeof why), 1) << why;
  fuzz::model_window_close(w);
  std::string text = file_text(good);
  struct Case {
    const char* table;  // the table whose first row is damaged
    const char* code;   // a code its rows hold, and what it becomes
    const char* bad;
    const char* named;  // what the message says
  } cases[] = {
      {"TEMPLATE", "SP_SCH", "SP_ZZ", "TEMPLATE row"},
      {"GBL_TMPL", "TR_CH", "TR_ZZ", "GBL_TMPL row"},
      {"ESPTMPLT", "SP_ENT", "XX_ENT", "ESPTMPLT"},
      {"REL_TMPL", "TR_US", "TR_XX", "REL_TMPL row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The table's section starts at its name; its first row holding the code is changed.
    size_t section = text.find(std::string(" ") + c.table);
    ASSERT_NE(section, std::string::npos);
    size_t at = text.find(c.code, section);
    ASSERT_NE(at, std::string::npos);
    std::string damaged = text;
    damaged.replace(at, std::strlen(c.code), c.bad);
    std::string path = work_.file(std::string(c.table) + ".KVX");
    std::ofstream(path, std::ios::binary) << damaged;
    HWND r = fuzz::model_window_open();
    EXPECT_EQ(kvoDictOpenTextFile(r, path.c_str(), why, sizeof why), 0);
    EXPECT_NE(std::string(why).find(c.named), std::string::npos) << why;
    EXPECT_NE(std::string(why).find(c.bad), std::string::npos) << why;
    fuzz::model_window_close(r);
  }
}

TEST_F(DictTemplateTest, AnImageWithoutTemplateRowsKeepsThePurposesItsDbmsGives) {
  // An image stored before the templates were written holds the template tables empty:
  // the diagram read from it keeps the built-in assignments instead of losing them all.
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 2), 1);
  KelvoSetDBMS(w, DBMS_SQLSERVER);
  TrgTmplBuiltinsGet(w);
  std::string expected = templates_text(w);
  char why[1024] = "";
  std::string path = work_.file("old.KVX");
  ASSERT_EQ(kvoDictSaveTextFile(w, path.c_str(), why, sizeof why), 1) << why;
  fuzz::model_window_close(w);
  std::string text = file_text(path);
  for (const char* table : {"TEMPLATE", "GBL_TMPL"}) {
    size_t from = text.find(std::string("/* ") + table + " */");
    ASSERT_NE(from, std::string::npos) << table;
    from = text.find('\n', from) + 1;
    size_t to = text.find("/*", from);
    ASSERT_NE(to, std::string::npos) << table;
    ASSERT_LT(from, to) << table << " holds rows";
    text.erase(from, to - from);
  }
  std::ofstream(path, std::ios::binary) << text;
  HWND r = fuzz::model_window_open();
  ASSERT_EQ(kvoDictOpenTextFile(r, path.c_str(), why, sizeof why), 1) << why;
  TrgTmplBuiltinsGet(r);
  EXPECT_EQ(templates_text(r), expected);
  fuzz::model_window_close(r);
}

TEST_F(DictTemplateTest, AChoiceOfAUserTemplateNamedLikeABuiltInCopyGetsThatCopy) {
  // The name of a built-in copy with a code that is not the first of the list.
  HWND probe = fuzz::model_window_open();
  ASSERT_EQ(KelvoBuildGeneratedModel(probe, 2), 1);
  KelvoSetDBMS(probe, DBMS_SQLSERVER);
  TrgTmplBuiltinsGet(probe);
  std::vector<std::string> names;
  each(TrgTmplsGet(probe), [&](UdsRow t) {
    const char* code = uds_GetText(kTmplCode, t);
    if (code && *code) names.push_back(trigger_name(t));
  });
  fuzz::model_window_close(probe);
  ASSERT_GE(names.size(), 2u);
  // A user template of that name made before the copies were loaded stands first in the
  // list saved; the list read back has the copies first and refuses the second name.
  HWND w = fuzz::model_window_open();
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 2), 1);
  KelvoSetDBMS(w, DBMS_SQLSERVER);
  UdsRow named =
      TrgTmplUserAdd(TrgTmplNamesGet(w), kvostr_dup(names[1].c_str()), kvostr_dup("-- my own"), 0);
  ASSERT_NE(named, nullptr);
  auto mine = reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, named));
  TrgTmplBuiltinsGet(w);
  RelationshipRecord* rel = DiagramFirstRel(w);
  ASSERT_NE(rel, nullptr);
  UdsTable* own = RelTrgPurposesGet(w, rel);
  int32_t purpose = first_purpose(own);
  TrgPurposeLink(mine, purpose, own, false);
  int32_t rel_id = rel->id;
  char why[1024] = "";
  std::string path = work_.file("named.KVX");
  ASSERT_EQ(kvoDictSaveTextFile(w, path.c_str(), why, sizeof why), 1) << why;
  fuzz::model_window_close(w);
  HWND r = fuzz::model_window_open();
  ASSERT_EQ(kvoDictOpenTextFile(r, path.c_str(), why, sizeof why), 1) << why;
  std::string chosen = "relationship " + std::to_string(rel_id) + " purpose " +
                       std::to_string(purpose) + " " + names[1] + "\n";
  std::string text = templates_text(r);
  EXPECT_NE(text.find(chosen), std::string::npos) << chosen << text;
  fuzz::model_window_close(r);
}

TEST_F(DictTemplateTest, ARelationshipChoiceIsRenumberedOnce) {
  // Rows naming stored ids 0, 2 and 5 of user templates, and one of a built-in copy.
  DictStagingTable rel;
  rel.columns = 7;
  for (const char* row : {"0 TR_US", "2 TR_US", "5 TR_US", "0 TR_BI"}) {
    DictStagingRow r;
    r.values.resize(7);
    std::string s = row;
    r.values[2] = s.substr(0, s.find(' '));
    r.values[3] = s.substr(s.find(' ') + 1);
    rel.rows.push_back(r);
  }
  // The template stored at 0 now stands at 2; the one stored at 2 now at 4. The first
  // reference is changed by the first template only.
  DictRenumberTemplateRefs(&rel, 2, 0, 0);
  DictRenumberTemplateRefs(&rel, 4, 2, 0);
  std::vector<std::string> positions;
  for (const DictStagingRow& r : rel.rows) positions.push_back(rel.text(r, 2));
  EXPECT_EQ(positions, (std::vector<std::string>{"2", "4", "5", "0"}));
  DictStagingFreeAll();
}

TEST_F(DictTemplateTest, AnImportsStagedTemplatesAreAttachedToTheirTableOnce) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 2), 1);
  EntityRecord* first = DiagramFirstEntity(w);
  ASSERT_NE(first, nullptr);
  EntityRecord* second = first->next;
  ASSERT_NE(second, nullptr);
  // A database procedure (schema level), a table procedure for each table, the second
  // table's named again for the first.
  sql_import_stage_sp("db_proc", "CREATE PROCEDURE db_proc AS 1");
  sql_import_stage_sp_template("sp_first", "CREATE PROC f", first);
  sql_import_stage_sp_template("sp_second", "CREATE PROC s", second);
  ImportAttachStagedTemplates(first);
  std::string after_first = templates_text(w);
  EXPECT_EQ(after_first.find("schema procedure -1 "), std::string::npos) << "an id of its own";
  for (const char* line : {"schema attaches procedure db_proc", "attaches procedure sp_first"})
    EXPECT_NE(after_first.find(line), std::string::npos) << line << "\n" << after_first;
  EXPECT_EQ(after_first.find("attaches procedure sp_second"), std::string::npos) << after_first;
  // The second table's rows are still staged; the first's are used, and a template the
  // diagram holds already is attached by its id.
  sql_import_stage_sp_template("sp_second", "CREATE PROC s", first);
  ImportAttachStagedTemplates(second);
  ImportAttachStagedTemplates(first);
  ImportAttachStagedTemplates(first);
  std::string text = templates_text(w);
  std::string table = "table " + std::to_string(first->id) + " attaches procedure ";
  std::string other = "table " + std::to_string(second->id) + " attaches procedure ";
  for (const std::string& line :
       {table + "sp_first\n" + table + "sp_second\n", other + "sp_second\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  size_t listed = text.find(" db_proc flags");
  ASSERT_NE(listed, std::string::npos) << text;
  EXPECT_EQ(text.find(" db_proc flags", listed + 1), std::string::npos) << "added once\n" << text;
  DictStagingFreeAll();
  fuzz::model_window_close(w);
}

}  // namespace
}  // namespace kvo_test
