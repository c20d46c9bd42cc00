// Stored-procedure and pre/post script templates: the procedure name a text declares for
// each DBMS with its own rules, the commands generation writes (DROP before CREATE per
// template, the SQLBase and CREATE TABLE cases, scripts in their places), deleting an
// attached template, what a new table receives, and the ids templates take.
#include "templates/procedure_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/procedures.h"
#include "kelvo/schemagen.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"
#include "support/odbc_env.h"
#include "support/read_file.h"
#include "templates/templates_fixture.h"

namespace {

using templates_test::take;

// One text and what SPTextGetProcName should find in it; name and keyword are both null when the
// text declares no procedure.
struct NameCase {
  const char* label;
  DbmsId dbms;
  const char* text;
  const char* name;  // null: none
  const char* keyword;
};

TEST(ProcedureNames, EachDbmsFindsTheNameAndKeywordItsTextsDeclare) {
  // The owner is cut off, so scott.raise_pay gives raise_pay, and the keyword comes back in the
  // letter case of the text. Where two keywords occur, as in the SQLBase STORE text, the first one
  // decides. TERADATA's REPLACE MACRO reports MACRO, not REPLACE.
  const NameCase cases[] = {
      {"ORACLE or replace, owner and parameters", DBMS_ORACLE,
       "CREATE OR REPLACE PROCEDURE scott.raise_pay(id NUMBER) IS BEGIN NULL; END;", "raise_pay",
       "PROCEDURE"},
      {"ORACLE OR without REPLACE", DBMS_ORACLE, "CREATE OR PROCEDURE p IS", nullptr, nullptr},
      {"SQL Server lower case, owner, line break", DBMS_SQLSERVER,
       "create procedure dbo.get_rows\nas select 1", "get_rows", "procedure"},
      {"SQL Server short keyword", DBMS_SQLSERVER, "CREATE PROC p2 AS select 1", "p2", "PROC"},
      {"comment lines and a block first", DBMS_SQLSERVER,
       "-- header\r\n-- more\n/* block\n */ CREATE PROCEDURE p1 AS select 1", "p1", "PROCEDURE"},
      {"a line comment that never ends", DBMS_SQLSERVER, "-- only a comment", nullptr, nullptr},
      {"an unterminated block", DBMS_SQLSERVER, "/* open CREATE PROCEDURE p AS", nullptr, nullptr},
      {"SQLBase without CREATE, colon after the keyword", DBMS_SQLBASE,
       "PROCEDURE: calc_total\nParameters\n", "calc_total", "PROCEDURE"},
      {"SQLBase STORE", DBMS_SQLBASE, "STORE saved_proc\nPROCEDURE: x", "saved_proc", "STORE"},
      {"TERADATA short form", DBMS_TERADATA, "CM monthly_sales AS (SELECT 1;);", "monthly_sales",
       "CM"},
      {"TERADATA replace macro", DBMS_TERADATA, "REPLACE MACRO sales_m AS (SELECT 1;);", "sales_m",
       "MACRO"},
      {"INFORMIX DBA procedure", DBMS_INFORMIX, "CREATE DBA PROCEDURE upd_stock(n INT)",
       "upd_stock", "PROCEDURE"},
      {"INFORMIX function", DBMS_INFORMIX, "CREATE FUNCTION t_count() RETURNS bigint", "t_count",
       "FUNCTION"},
      {"a CREATE TABLE text", DBMS_INFORMIX, "CREATE TABLE t (a int);", nullptr, nullptr},
      {"no CREATE at all", DBMS_ORACLE, "PROCEDURE p IS", nullptr, nullptr},
      {"the keyword at the very end", DBMS_ORACLE, "CREATE", nullptr, nullptr},
  };
  for (const NameCase& c : cases) {
    // The out parameter starts as a non-null junk value. The rows without a name pass only if the
    // function also writes the keyword when it finds nothing; otherwise take would be handed
    // address 1.
    hstring keyword = reinterpret_cast<hstring>(1);
    std::string name = take(SPTextGetProcName(c.text, c.dbms, &keyword));
    std::string word = take(keyword);
    EXPECT_EQ(name, c.name ? c.name : "") << c.label;
    EXPECT_EQ(word, c.keyword ? c.keyword : "") << c.label;
  }
  // A null text gives null, and the caller may pass null for the keyword when it does not want it.
  EXPECT_EQ(SPTextGetProcName(nullptr, DBMS_ORACLE, nullptr), nullptr);
}

// Fixture that adds templates to the model's lists, attaches them and reads the generated script
// back as normalized text. Level 1 selects the table templates and level 0 the schema templates in
// the Get calls.
class ProcedureTemplates : public templates_test::TemplatesTest {
 protected:
  // Script sets options by name and does not restore them, so each test begins from the defaults.
  void SetUp() override {
    TemplatesTest::SetUp();
    SchemaGenOptionsSetDefaults();
  }
  // The script of the model with only the sections the test asks for.
  std::string Script(int32_t procedures, int32_t scripts) {
    // The two arguments are bit masks for their sections. The other sections set below are
    // switched off, so that an expected string can hold procedure and script text alone.
    SchemaGenSetOptionByName("SGO_PROCEDURES", procedures);
    SchemaGenSetOptionByName("SGO_SCRIPTS", scripts);
    SchemaGenSetOptionByName("SGO_TRIGGERS", 0);
    SchemaGenSetOptionByName("SGO_DROP_TABLE", 0);
    SchemaGenSetOptionByName("SGO_CREATE_TABLE", 0);
    SchemaGenSetOptionByName("SGO_PK", 0);
    SchemaGenSetOptionByName("SGO_FK", 0);
    SchemaGenSetOptionByName("SGO_COMMENTS", 0);
    for (const char* index : {"SGO_PK_INDEX", "SGO_AK_INDEX", "SGO_FK_INDEX", "SGO_IE_INDEX"})
      SchemaGenSetOptionByName(index, 0);
    std::string path = dir.file("s.sql");
    EXPECT_EQ(SchemaGenToFile(path.c_str(), 6000, nullptr, nullptr), 1);
    std::string text = kvo_test::read_file(path), out;
    for (char c : text)
      if (c != '\r') out += c;
    // Blank lines say nothing here.
    std::string lines;
    // Splits at line feeds and keeps lines that have something besides blanks and tabs. Each kept
    // line ends in a line feed, even if the file's last one did not: "a\n \nb" becomes "a\nb\n".
    size_t at = 0;
    while (at < out.size()) {
      size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      std::string line = out.substr(at, end - at);
      if (line.find_first_not_of(" \t") != std::string::npos) lines += line + "\n";
      at = end + 1;
    }
    return lines;
  }
  // Adds a template to the table-level list without attaching it; a test attaches the returned row
  // itself. %TableName in the code is replaced by the table's name when the script is written.
  UdsRow TableProc(const char* name, const char* code, int32_t flags = 0) {
    return SPTmplsAdd(SPTmplsGet(window, 1, nullptr), name, code, flags);
  }
  kvo_test::TempDir dir{"kelvo-proc"};
};

TEST_F(ProcedureTemplates, DropAndCreateComeInPairsInAttachmentOrder) {
  Target(DBMS_INFORMIX);
  EntityRecord* t = Entity("T");
  Att(t, "T_ID");
  UdsRow a = TableProc("a", "CREATE PROCEDURE %TableName_a() END PROCEDURE;");
  UdsRow b = TableProc("b", "CREATE PROCEDURE %TableName_b() END PROCEDURE;");
  kvoSetTableStoredProcAttached(window, t, 1, a);
  kvoSetTableStoredProcAttached(window, t, 1, b);
  // 614 is 512 + 64 + 32 + 4 + 2. Bit 32 writes the table's CREATE, as the next check shows, and
  // 64 adds its DROP. The schema bits 2 and 4 add nothing yet, because no schema procedure is
  // attached.
  EXPECT_EQ(Script(614, 0),
            "DROP PROCEDURE T_a;\nCREATE PROCEDURE T_a() END PROCEDURE;\n"
            "DROP PROCEDURE T_b;\nCREATE PROCEDURE T_b() END PROCEDURE;\n");
  EXPECT_EQ(Script(32, 0),
            "CREATE PROCEDURE T_a() END PROCEDURE;\nCREATE PROCEDURE T_b() END PROCEDURE;\n");
  // The schema's bits are 2 and 4; the table's alone write nothing of the schema.
  UdsRow s = SPTmplsAdd(SPTmplsGet(window, 0, nullptr), "s", "CREATE PROCEDURE sp() END;", 0);
  kvoSetSchemaStoredProcAttached(window, 1, s);
  EXPECT_EQ(Script(6, 0), "DROP PROCEDURE sp;\nCREATE PROCEDURE sp() END;\n");
}

TEST_F(ProcedureTemplates, CreateTableTextsGetNoDropAndSqlbaseGetsOneSemicolon) {
  // A text that makes a table gets no DROP, in line with SPTextGetProcName finding no procedure
  // name in such a text. For SQLBase a semicolon is added on a line of its own unless the
  // expansion already ends with one, so "Actions;" stays as it is. An empty expansion writes
  // neither a DROP nor a lone semicolon.
  struct Case {
    const char* label;
    DbmsId dbms;
    const char* code;
    const char* script;
  } cases[] = {
      {"a template making a table", DBMS_INFORMIX, "CREATE TABLE %TableName_log (a int);",
       "CREATE TABLE T_log (a int);\n"},
      {"SQLBase without the semicolon", DBMS_SQLBASE, "PROCEDURE: %TableName_p\nActions\n",
       "DROP PROCEDURE T_p;\nPROCEDURE: T_p\nActions\n;\n"},
      {"SQLBase with it", DBMS_SQLBASE, "PROCEDURE: %TableName_q\nActions;\n",
       "DROP PROCEDURE T_q;\nPROCEDURE: T_q\nActions;\n"},
      {"an empty expansion", DBMS_SQLBASE, "", ""},
  };
  Target(DBMS_INFORMIX);
  EntityRecord* t = Entity("T");
  Att(t, "T_ID");
  for (const Case& c : cases) {
    Target(c.dbms);
    UdsRow row = TableProc(c.label, c.code);
    // Attaching with 0 leaves this row as the one the script shows, so an earlier case's template
    // does not appear again. The tests that pass 1 add to what is attached.
    kvoSetTableStoredProcAttached(window, t, 0, row);
    // 96 is 32 + 64, the table's CREATE and DROP without the schema's.
    EXPECT_EQ(Script(96, 0), c.script) << c.label;
  }
}

TEST_F(ProcedureTemplates, ScriptsGoBeforeAndAfterTheirObjectsUnderTheirBits) {
  Target(DBMS_INFORMIX);
  EntityRecord* t = Entity("T");
  Att(t, "T_ID");
  UdsTable* schema = TPPGet(window, 0, nullptr);
  UdsTable* tables = TPPGet(window, 1, nullptr);
  // The last argument of TPPAdd holds the flags: 2 makes a pre-script, and without it the template
  // is a post-script.
  kvoSetSchemaPrePostAttached(window, 1, TPPAdd(schema, "first", "-- schema pre", 2));
  kvoSetSchemaPrePostAttached(window, 1, TPPAdd(schema, "last", "-- schema post", 0));
  kvoSetTablePrePostAttached(window, t, 1, TPPAdd(tables, "before", "-- pre %TableName", 2));
  kvoSetTablePrePostAttached(window, t, 1, TPPAdd(tables, "after", "-- post %TableName", 0));
  // Each bit selects one place: 1 before the schema, 2 after it, 4 before a table and 8 after it.
  // 15 is their sum and shows the nesting, with the table's scripts inside the schema's.
  struct Case {
    int32_t bits;
    const char* script;
  } cases[] = {
      {15, "-- schema pre\n-- pre T\n-- post T\n-- schema post\n"},
      {1, "-- schema pre\n"},
      {2, "-- schema post\n"},
      {4, "-- pre T\n"},
      {8, "-- post T\n"},
      {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Script(0, c.bits), c.script) << c.bits;
}

// Access runs each table script as one statement: the text loses its trailing blanks and
// then its trailing semicolons, and a blank one is left out; other DBMSs keep the text
// with its line breaks as a pre- or post-script command.
TEST_F(ProcedureTemplates, AccessScriptsBecomeSingleStatementsWithoutTerminators) {
  // In the first case the trailing blanks and line breaks go, then the semicolon, and "\r\n\r\n"
  // is added to what is left. In " ;\n" removing the line break and the semicolon leaves one
  // blank, so no command is made. The semicolon in SELECT ';' is not at the end and stays.
  struct Case {
    const char* label;
    DbmsId dbms;
    const char* code;
    int32_t flags;
    uint32_t type;  // 0: no command
    const char* text;
  } cases[] = {
      {"post-script with a semicolon and blank lines", DBMS_ACCESS,
       "INSERT INTO log VALUES ('%TableName');  \r\n\r\n", 0, 20,
       "INSERT INTO log VALUES ('T')\r\n\r\n"},
      {"pre-script with two semicolons", DBMS_ACCESS, "DELETE FROM log;;", 2, 20,
       "DELETE FROM log\r\n\r\n"},
      {"a semicolon inside stays", DBMS_ACCESS, "SELECT ';' FROM log", 2, 20,
       "SELECT ';' FROM log\r\n\r\n"},
      {"only blanks and a semicolon", DBMS_ACCESS, " ;\n", 0, 0, ""},
      {"another DBMS keeps the text", DBMS_INFORMIX, "DELETE FROM log;", 0, 32,
       "DELETE FROM log;\r\n\r\n"},
  };
  EntityRecord* t = Entity("T");
  Att(t, "T_ID");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Target(c.dbms);
    UdsTable* tables = TPPGet(window, 1, nullptr);
    UdsRow row = TPPAdd(tables, c.label, c.code, c.flags);
    kvoSetTablePrePostAttached(window, t, 0, row);
    SchemaCommands list;
    SchemaCommandsInit(&list, c.dbms);
    // The first argument asks for pre-scripts with 1 and post-scripts with 0. The flags here are 2
    // or 0, so this call names the kind that was attached and the next one the opposite kind.
    TppAppendObjectScripts(c.flags ? 1 : 0, t, c.dbms, &list);
    TppAppendObjectScripts(c.flags ? 0 : 1, t, c.dbms, &list);  // the other kind: nothing
    // An assertion that stops the test, because the first cell is read next and exists only if a
    // command was added.
    ASSERT_EQ(list.count, c.type ? 1 : 0);
    if (c.type) {
      auto* command = static_cast<SchemaCommand*>(list.cells[0]);
      EXPECT_EQ(command->type, c.type);
      EXPECT_EQ(std::string(command->text), c.text);
    }
    // The command's text is compared before this point, since the list must not be used once
    // deleted.
    SchemaCommandsDelete(&list);
  }
}

TEST_F(ProcedureTemplates, DeletingAnAttachedTemplateLeavesNoAttachmentOnIt) {
  Target(DBMS_INFORMIX);
  EntityRecord* t = Entity("T");
  Att(t, "T_ID");
  UdsRow keep = TableProc("keep", "CREATE PROCEDURE k() END;");
  UdsRow gone = TableProc("gone", "CREATE PROCEDURE g() END;");
  // The template is attached both before and after keep, so deleting it must clear whatever
  // attachments result, not just the first, and must leave keep in place.
  kvoSetTableStoredProcAttached(window, t, 1, gone);
  kvoSetTableStoredProcAttached(window, t, 1, keep);
  kvoSetTableStoredProcAttached(window, t, 1, gone);
  SPTmplsDeleteTemplate(SPTmplsGet(window, 1, nullptr), gone);
  EXPECT_EQ(Script(32, 0), "CREATE PROCEDURE k() END;\n");

  UdsRow schema = SPTmplsAdd(SPTmplsGet(window, 0, nullptr), "s", "CREATE PROCEDURE s() END;", 0);
  kvoSetSchemaStoredProcAttached(window, 1, schema);
  // The schema level goes through a different delete function, which must drop the attachment as
  // well. Mask 2 would write the schema's CREATE if one were left.
  kvoDeleteSchemaStoredProc(SPTmplsGet(window, 0, nullptr), schema);
  EXPECT_EQ(Script(2, 0), "");

  UdsRow script = TPPAdd(TPPGet(window, 1, nullptr), "x", "-- x", 2);
  kvoSetTablePrePostAttached(window, t, 1, script);
  // Passing the address of a null pointer obtains a separate edit copy of the table's attachments,
  // while passing null returns the table's own list. The template is deleted with both alive, and
  // neither may keep a reference to it.
  UdsTable* copy = nullptr;
  TPPAttGetFromEntity(t, &copy);
  TPPDeleteTemplate(TPPGet(window, 1, nullptr), script);
  EXPECT_EQ(tppIsTmpltInAtt(script, TPPAttGetFromEntity(t, nullptr)), 0);
  EXPECT_EQ(kvoUdsGetNumRows(copy), 0) << "the edit copy lets go of it too";
  EXPECT_EQ(Script(0, 4), "");
  // The copy is held by the test, so the test deletes it; the list fetched with null is not
  // deleted here.
  uds_delete(copy);
}

TEST_F(ProcedureTemplates, NewTablesReceiveTheTemplatesMarkedForThem) {
  // For procedures the flags must equal 1, so the one with 3 is not handed out. For scripts bit 1
  // is tested by itself: 3 and 1 are handed out, and 2 is not.
  UdsRow every = TableProc("every", "x", 1);
  TableProc("other", "y", 3);  // stored procedures: only flags equal to 1
  UdsTable* scripts = TPPGet(window, 1, nullptr);
  UdsRow pre_auto = TPPAdd(scripts, "pre_auto", "a", 3);
  UdsRow post_auto = TPPAdd(scripts, "post_auto", "b", 1);
  TPPAdd(scripts, "plain", "c", 2);
  // The third argument decides whether the new table receives the marked templates. With false,
  // further down, both attachment lists stay null rather than empty.
  EntityRecord* t = EntCreate(window, ENT_INDEPENDENT, true, false);
  ASSERT_NE(t, nullptr);
  UdsTable* procs = SPTmplAttGetFromEntity(t, nullptr);
  EXPECT_EQ(kvoUdsGetNumRows(procs), 1);
  EXPECT_EQ(sptmplIsRowInInstance(every, procs), 1);
  UdsTable* atts = TPPAttGetFromEntity(t, nullptr);
  EXPECT_EQ(kvoUdsGetNumRows(atts), 2);
  // Each call yields 1 when the template is attached, so a sum of 2 needs both. Together with the
  // count of 2 this leaves no room for the plain script.
  EXPECT_EQ(tppIsTmpltInAtt(pre_auto, atts) + tppIsTmpltInAtt(post_auto, atts), 2);
  EntityRecord* bare = EntCreate(window, ENT_INDEPENDENT, false, false);
  EXPECT_EQ(bare->sp_templates, nullptr);
  EXPECT_EQ(bare->script_templates, nullptr);
}

TEST_F(ProcedureTemplates, EachKindTakesItsIdsFromItsOwnCounter) {
  // Procedures of both levels share one counter, so a gets 1 and the schema's b gets 2. Scripts
  // count separately and begin at 1 again. An id passed to SPTmplsAddWithId is kept as given, here
  // 40.
  UdsRow a = TableProc("a", "x");
  UdsRow b = SPTmplsAdd(SPTmplsGet(window, 0, nullptr), "b", "y", 0);
  UdsRow c = TPPAdd(TPPGet(window, 1, nullptr), "c", "z", 0);
  UdsRow d = SPTmplsAddWithId(SPTmplsGet(window, 1, nullptr), "d", "w", 0, 40);
  EXPECT_EQ(uds_GetInt(kProcId, a), 1);
  EXPECT_EQ(uds_GetInt(kProcId, b), 2);
  EXPECT_EQ(uds_GetInt(kProcId, c), 1);
  EXPECT_EQ(uds_GetInt(kProcId, d), 40);
  // A template without a name is refused with null, and no row is returned.
  EXPECT_EQ(SPTmplsAdd(SPTmplsGet(window, 1, nullptr), nullptr, "x", 0), nullptr);
  // This search ignores letter case, unlike SPTmplsLookupByName below. That one looks in the table
  // list and then the schema list for level 1, but in the schema list alone for level 0, so "a" is
  // not found there.
  EXPECT_EQ(SPTmplsFindByName(SPTmplsGet(window, 1, nullptr), "A"), a);
  EXPECT_EQ(SPTmplsLookupByName(window, "A", 1), nullptr) << "the include's lookup keeps case";
  EXPECT_EQ(SPTmplsLookupByName(window, "b", 1), b) << "the schema list after the table list";
  EXPECT_EQ(SPTmplsLookupByName(window, "a", 0), nullptr);
}

}  // namespace

namespace {

TEST_F(ProcedureTemplates, IncludesFindTemplatesOfTheirOwnKind) {
  Target(DBMS_INFORMIX);
  EntityRecord* t = Entity("T");
  Att(t, "T_ID");
  std::string include = templates_test::with_names("%<93>");
  UdsTable* procs = SPTmplsGet(window, 1, nullptr);
  UdsRow part = SPTmplsAdd(procs, "part", "-- part of %TableName", 0);
  // This template includes itself by name, so the expansion has to stop the recursion.
  UdsRow whole =
      SPTmplsAdd(procs, "whole", (include + "(part) and " + include + "(whole)").c_str(), 0);
  ASSERT_NE(part, nullptr);
  std::string text = take(sptmplGetTemplateExpansion(nullptr, whole, t, 0));
  // Included once more, the template then echoes the include instead of itself.
  EXPECT_EQ(text.rfind("-- part of T and -- part of T and ", 0), 0u) << text;
  // The two permitted copies of "part of T" start at offsets 3 and 20. Searching from 30 passes
  // both, so a hit would mean a third round of inclusion.
  EXPECT_EQ(text.find("part of T", 30), std::string::npos) << text;
  // A script template finds scripts only; the procedure of that name is not one.
  UdsRow script = TPPAdd(TPPGet(window, 1, nullptr), "s", (include + "(part)").c_str(), 0);
  // The script is at schema level while the including one is at table level: the search crosses
  // levels but not kinds, although a table procedure is also named part.
  TPPAdd(TPPGet(window, 0, nullptr), "part", "-- schema script part", 0);
  EXPECT_EQ(take(TPPGetTemplateExpansion(nullptr, script, t)), "-- schema script part");
}

}  // namespace

namespace {

TEST_F(ProcedureTemplates, PastedTemplatesKeepEveryNameUnique) {
  EntityRecord* t = Entity("T");
  UdsTable* list = SPTmplsGet(window, 1, nullptr);
  UdsRow same = TableProc("same", "one");
  TableProc("taken", "model code");
  TableProc("taken/2", "an earlier paste");
  // The pasted list stands apart from the model's, with ids 100 to 102. Its rows are attached to
  // the table before the merge, so the merge must move those attachments to the model's rows as
  // well as add templates.
  UdsTable* pasted = SPTmplsNewList();
  UdsRow p_same = SPTmplsAddWithId(pasted, "same", "one", 0, 100);
  UdsRow p_taken = SPTmplsAddWithId(pasted, "taken", "pasted code", 0, 101);
  UdsRow p_new = SPTmplsAddWithId(pasted, "new", "fresh", 0, 102);
  for (UdsRow row : {p_same, p_taken, p_new}) kvoSetTableStoredProcAttached(window, t, 1, row);
  SPTmplsMergePasted(window, pasted);
  UdsTable* atts = SPTmplAttGetFromEntity(t, nullptr);
  std::vector<std::string> names;
  // An index may have no row, so a null is skipped. Cell 0 of an attachment row holds the pointer
  // to its template row, from which the name is read.
  for (int i = 0; i < kvoUdsGetNRows(atts); ++i)
    if (UdsRow row = kvoUdsRowByIndex(atts, i))
      names.push_back(SPTmplsGetName(reinterpret_cast<UdsRow>(row[0])));
  // "same" has equal code and is reused. "taken" has other code and "taken/2" is in use, so the
  // pasted one becomes "taken/3". The order of attachment is kept.
  EXPECT_EQ(names, (std::vector<std::string>{"same", "taken/3", "new"}));
  EXPECT_EQ(sptmplIsRowInInstance(same, atts), 1) << "the equal template took the attachment";
  // Three templates were there, and two of the three pasted ones were added: 3 + 2 = 5.
  EXPECT_EQ(kvoUdsGetNumRows(list), 5);
  UdsRow renamed = SPTmplsFindByName(list, "taken/3");
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(std::string(uds_GetText(kProcCode, renamed)), "pasted code");
  EXPECT_GT(uds_GetInt(kProcId, renamed), 3) << "a new id of the diagram's counter";
}

}  // namespace

namespace {

TEST_F(ProcedureTemplates, DeletingAnAttachedTemplateAsksFirstAtBothLevels) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Entity("C");
  UdsTable* tables = TPPGet(window, 1, nullptr);
  UdsTable* schema = TPPGet(window, 0, nullptr);
  UdsRow on_tables = TPPAdd(tables, "t", "-- t", 0);
  UdsRow loose = TPPAdd(tables, "loose", "-- l", 0);
  UdsRow on_schema = TPPAdd(schema, "s", "-- s", 0);
  UdsRow in_copy = TPPAdd(schema, "c", "-- c", 0);
  kvoSetTablePrePostAttached(window, a, 1, on_tables);
  kvoSetTablePrePostAttached(window, b, 1, on_tables);
  kvoSetSchemaPrePostAttached(window, 1, on_schema);
  // The schema attachments being edited hold a template the model's list does not.
  UdsTable* copy = nullptr;
  TPPSchemaAttGet(window, &copy);
  TppAttsAdd(copy, in_copy);
  // The messages name the tables holding the template as "B, A"; C has no attachment and serves as
  // the contrast. The last case is known through the edit copy alone, so the check must look
  // beyond the model's own list.
  struct Case {
    const char* label;
    UdsRow tmpl;
    int table_level;
    int answer;  // 0: no question expected
    int result;
    const char* said;
  } cases[] = {
      {"a template attached nowhere", loose, 1, 0, 1, nullptr},
      {"attached to two tables, cancelled", on_tables, 1, IDCANCEL, 0, "tables: B, A"},
      {"attached to two tables, confirmed", on_tables, 1, IDOK, 1, "tables: B, A"},
      {"attached to the schema", on_schema, 0, IDCANCEL, 0, "template s"},
      {"held only by the copy being edited", in_copy, 0, IDCANCEL, 0, "template c"},
  };
  for (const Case& c : cases) {
    // Shown messages pile up across the cases, so each case compares with the count taken before
    // its call.
    size_t before = ui::shown_messages().size();
    // The answer is queued before the call because the question is asked inside it.
    if (c.answer) ui::answer_message_boxes({c.answer});
    EXPECT_EQ(TPPCanDeleteTemplate(window, c.table_level ? tables : schema, c.tmpl, c.table_level),
              c.result)
        << c.label;
    std::vector<ui::ShownMessage> shown = ui::shown_messages();
    // Stops the test on a wrong count, so that back() below is not called on an empty list.
    ASSERT_EQ(shown.size(), before + (c.answer ? 1 : 0)) << c.label;
    if (c.said) {
      EXPECT_NE(shown.back().text.find(c.said), std::string::npos) << shown.back().text;
    }
  }
  // A null template counts as deletable, and no answer is queued for a question.
  EXPECT_EQ(SPTmplsCanDeleteTemplate(window, SPTmplsGet(window, 1, nullptr), nullptr, 1), 1);
  uds_delete(copy);
}

}  // namespace
