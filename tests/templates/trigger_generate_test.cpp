// Trigger statements: the RI triggers of each DBMS's built-in set over a parent with its
// children, table triggers beside RI triggers, the DB2/CS one-statement-per-relationship
// numbering, the option word, and the built-in actions between a user's header and footer.
#include "templates/trigger_generate.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/string_lib.h"
#include "kelvo/schemagen.h"
#include "kelvo/triggers.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"
#include "templates/templates_fixture.h"
#include "templates/trigger_ddl.h"
#include "templates/trigger_templates.h"
#include "templates/triggers.h"

namespace {

using templates_test::take;

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class TriggerGenerate : public templates_test::TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    SchemaGenOptionsSetDefaults();
  }
  // P with n children C1.. whose rules for the events are the purposes given (parent
  // update, parent delete, child insert, child update, child delete, parent insert).
  EntityRecord* Family(int n, const uint16_t (&rules)[6]) {
    parent = Entity("P");
    Att(parent, "P_ID");
    for (int i = 1; i <= n; ++i) {
      std::string name = "C" + std::to_string(i);
      EntityRecord* child = Entity(name.c_str());
      Att(child, (name + "_ID").c_str());
      RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, parent, child);
      for (int r = 0; r < 6; ++r) rel->ri[r] = rules[r];
      children.push_back(child);
    }
    return parent;
  }
  std::string Script() {
    return take(SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr));
  }
  EntityRecord* parent = nullptr;
  std::vector<EntityRecord*> children;
};

// The SQL Server DELETE trigger of a parent whose child is set to null.
const char kSqlServerDelete[] =
    "create trigger P_1_DEL on P for DELETE as\r\n"
    "/* DELETE trigger on P */\r\n"
    "begin\r\n"
    "  declare  @numrows  int,\r\n"
    "           @nullcnt  int,\r\n"
    "           @validcnt int,\r\n"
    "           @errno    int,\r\n"
    "           @errmsg   varchar(255)\r\n"
    "\r\n"
    "  select @numrows = @@rowcount\r\n"
    "    /* P R/1 C1 ON PARENT DELETE SET NULL */\r\n"
    "    update C1\r\n"
    "      set\r\n"
    "        C1.P_ID = NULL\r\n"
    "      from C1,deleted\r\n"
    "      where\r\n"
    "        C1.P_ID = deleted.P_ID\r\n"
    "\r\n"
    "  return\r\n"
    "error:\r\n"
    "    raiserror @errno @errmsg\r\n"
    "    rollback transaction\r\n"
    "end\r\n"
    "go\r\n";

// The INFORMIX DELETE trigger: the last action's comma becomes a blank.
const char kInformixDelete[] =
    "create trigger P_1_DEL delete on P\r\n"
    "  referencing old as deleted\r\n"
    "  for each row\r\n"
    "    (\r\n"
    "      /* P R/1 C1 ON PARENT DELETE SET NULL */\r\n"
    "      update C1\r\n"
    "        set P_ID = NULL\r\n"
    "        where\r\n"
    "          C1.P_ID = deleted.P_ID \r\n"
    "\r\n"
    "    );\r\n";

TEST_F(TriggerGenerate, DeleteTriggersMatchTheGoldenTextOfEachFamily) {
  const uint16_t rules[6] = {0, 10006, 0, 0, 0, 0};
  Family(1, rules);
  struct Case {
    DbmsId dbms;
    const char* golden;
  } cases[] = {{DBMS_SQLSERVER, kSqlServerDelete}, {DBMS_INFORMIX, kInformixDelete}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    Target(c.dbms);
    EXPECT_EQ(take(TriggerAppendDDL(kvostr_dup(""), parent, c.dbms, kTrgDelete, nullptr)),
              c.golden);
  }
}

TEST_F(TriggerGenerate, EveryFamilyFramesItsActionsInItsOwnSyntax) {
  const uint16_t rules[6] = {0, 10005, 0, 0, 0, 0};
  Family(1, rules);
  struct Case {
    DbmsId dbms;
    const char* opens;
    const char* action;
    const char* closes;
  } cases[] = {
      {DBMS_SQLSERVER, "create trigger P_1_DEL on P for DELETE as", "delete C1", "go\r\n"},
      {DBMS_SYBASE, "create trigger P_1_DEL on P for DELETE as", "delete C1", "go\r\n"},
      {DBMS_ORACLE, "create trigger P_1_DEL\r\n  after delete on P", "delete from C1",
       "end;\r\n/\r\n"},
      {DBMS_INFORMIX, "create trigger P_1_DEL delete on P", "delete from C1", ");\r\n"},
      {DBMS_DB2CS, "create trigger P_1_DEL1\r\n  after delete on P", "delete from C1", "\r\n"},
      {DBMS_INTERBASE, "create trigger P_1_DEL for P", "delete from C1", "\r\n"},
      {DBMS_WATCOM, "create trigger P_1_DEL after delete on P", "delete from C1", "end;\r\n"},
      {DBMS_AS400, "create trigger P_1_DEL after delete on P", "delete from C1", "end;\r\n"},
      {DBMS_RDB, "create trigger P_1_DEL after delete on P", "delete from C1", "row;\r\n"},
      {DBMS_INGRES, "create rule P_1_DEL after delete from P", "delete from C1", "end;\r\n"},
      {DBMS_SQLBASE, "create trigger P_1_DEL after delete on P", "delete from C1", "row;\r\n"},
      {DBMS_PROGRESS, "TRIGGER PROCEDURE FOR DELETE OF P.", "DELETE C1.", "END.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    Target(c.dbms);
    std::string text = take(TriggerAppendDDL(kvostr_dup(""), parent, c.dbms, kTrgDelete, nullptr));
    EXPECT_EQ(text.rfind(c.opens, 0), 0u) << text;
    EXPECT_NE(text.find(c.action), std::string::npos) << text;
    ASSERT_GE(text.size(), std::strlen(c.closes)) << text;
    EXPECT_EQ(text.substr(text.size() - std::strlen(c.closes)), c.closes) << text;
  }
}

TEST_F(TriggerGenerate, TableTriggersLeaveRiTriggersTheEventsTheyDoNotCover) {
  Target(DBMS_SQLSERVER);
  // The child: insert and update restricted, its deletion cascading to the parent.
  const uint16_t rules[6] = {0, 0, 10008, 10012, 10017, 0};
  Family(1, rules);
  EntityRecord* child = children[0];
  ASSERT_NE(kvoAddTableTrigger(window, child, 1, "mine", "-- my update trigger", kTrgUpdate,
                               nullptr, nullptr, 0, 0, 0),
            nullptr);
  struct Case {
    int32_t word;
    size_t own, ri_delete, ri_insert, ri_update;
  } cases[] = {
      {63, 1, 1, 1, 0},  // bits 2 and 32: the own trigger, RI for DELETE and INSERT
      {31, 1, 0, 0, 0},  // bit 32 clear: the own trigger alone
      {61, 0, 1, 1, 1},  // bit 2 clear: RI triggers for all three
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    SchemaGenSetOption(SGO_TRIGGERS, c.word);
    TrgTmplsGeneratingBegin();
    hstring text = c.word & 2
                       ? TriggersGenerateTable(kvostr_dup(""), child, DBMS_SQLSERVER, nullptr)
                       : TrgAppendRIAll(kvostr_dup(""), child, DBMS_SQLSERVER, nullptr);
    TrgTmplsGeneratingEnd();
    std::string got = take(text);
    EXPECT_EQ(count(got, "-- my update trigger"), c.own) << got;
    EXPECT_EQ(count(got, "for DELETE as"), c.ri_delete);
    EXPECT_EQ(count(got, "for INSERT as"), c.ri_insert);
    EXPECT_EQ(count(got, "for UPDATE as"), c.ri_update);
  }
  // The temporary RI row is gone again.
  EXPECT_EQ(uds_get_nrows(static_cast<UdsTable*>(child->triggers)), 1);
}

TEST_F(TriggerGenerate, Db2csNumbersOneStatementPerRelationship) {
  Target(DBMS_DB2CS);
  const uint16_t rules[6] = {0, 10005, 0, 0, 0, 0};
  Family(3, rules);
  std::string text =
      take(TriggerAppendDDL(kvostr_dup(""), parent, DBMS_DB2CS, kTrgDelete, nullptr));
  EXPECT_EQ(count(text, "create trigger"), 3u) << text;
  for (const char* name : {"P_1_DEL1\r\n", "P_1_DEL2\r\n", "P_1_DEL3\r\n"})
    EXPECT_NE(text.find(std::string("create trigger ") + name), std::string::npos) << name;
  EXPECT_EQ(TrgSequenceGet(), 0);
}

TEST_F(TriggerGenerate, OptionWordDecidesWhatTheScriptGets) {
  Target(DBMS_INFORMIX);
  const uint16_t rules[6] = {0, 10005, 0, 0, 0, 0};
  Family(1, rules);
  UdsRow head = kvoUserTriggerTemplateAdd(window, "head", "-- my header", 0);
  UdsRow foot = kvoUserTriggerTemplateAdd(window, "foot", "-- my footer", 0);
  UdsRow cascade = kvoUserTriggerTemplateAdd(window, "cascade", "-- my cascade", 0);
  auto attach = [&](int32_t purpose, UdsRow tmpl) {
    UdsRow row = TrgPurposeRowFind(TrgTmplPurposesGet(window), purpose);
    ASSERT_EQ(kvoDiagramAttachTemplate(window, uds_GetText(kPurposeText, row), tmpl, nullptr, 0),
              1);
  };
  attach(10026, head);
  attach(10027, foot);
  attach(10005, cascade);
  struct Case {
    int32_t word;
    bool header, user_action, builtin_action;
  } cases[] = {
      {63, true, true, false},
      {59, true, false, true},  // bit 4 clear: the built-in actions, the user's frame
      {0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    SchemaGenOptionsSetDefaults();
    SchemaGenSetOption(SGO_TRIGGERS, c.word);
    std::string script = Script();
    EXPECT_EQ(script.find("-- my header") != std::string::npos, c.header) << script;
    EXPECT_EQ(script.find("-- my cascade") != std::string::npos, c.user_action);
    EXPECT_EQ(script.find("ON PARENT DELETE CASCADE") != std::string::npos, c.builtin_action);
    if (c.builtin_action) {
      EXPECT_LT(script.find("-- my header"), script.find("ON PARENT DELETE CASCADE"));
    }
    EXPECT_EQ(SchemaGenOption(SGO_TRIGGERS), c.word);
  }
  EXPECT_FALSE(TrgTmplsGenerating());
}

}  // namespace

namespace {

TEST_F(TriggerGenerate, FrameMacrosAndIncludesFindTheTemplates) {
  Target(DBMS_ORACLE);
  EntityRecord* orders = Entity("ORDERS");
  auto attach = [&](int32_t purpose, const char* name, const char* code) {
    UdsRow tmpl = kvoUserTriggerTemplateAdd(window, name, code, 0);
    UdsRow row = TrgPurposeRowFind(TrgTmplPurposesGet(window), purpose);
    ASSERT_EQ(kvoDiagramAttachTemplate(window, uds_GetText(kPurposeText, row), tmpl, nullptr, 0),
              1);
  };
  attach(10030, "head", "HEAD %TriggerName");
  attach(10031, "foot", "FOOT");
  ASSERT_NE(kvoUserTriggerTemplateAdd(window, "shared", "shared text", 0), nullptr);
  ASSERT_NE(kvoUserTriggerTemplateAdd(window, "loop", "[%Include(loop)]", 0), nullptr);
  struct Case {
    const char* body;
    std::string expected;
  } cases[] = {
      {"%TriggerPre|%TriggerPost", "HEAD mine|FOOT"},
      {"%Include(shared)", "shared text"},
      {"%Include(\"shared\")!", "shared text!"},
      {"%Include(loop)", "[Include]"},  // a template including itself echoes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    UdsRow row = kvoAddTableTrigger(window, orders, 0, "mine", c.body, kTrgUpdate, nullptr, nullptr,
                                    0, 0, 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(take(trigger_get_expanded_body(orders, row, DBMS_ORACLE)), c.expected);
  }
}

}  // namespace
