// Templates expanded from their compiled form give, byte for byte, the scripts that reading
// each template's text again gives: the generated model, a family with a two-column key, a
// recursive relationship and every referential action, for every target that writes
// triggers under several trigger option words. Also the cases where a compiled form must
// not be reused as it is: a template that reaches itself, and a changed target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/diagram_state.h"
#include "kelvo/schemagen.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"
#include "templates/templates_fixture.h"

namespace {

using templates_test::take;
using templates_test::with_names;

const DbmsId kTriggerTargets[] = {DBMS_SQLSERVER, DBMS_SYBASE,   DBMS_ORACLE, DBMS_INGRES,
                                  DBMS_SQLBASE,   DBMS_INFORMIX, DBMS_RDB,    DBMS_WATCOM,
                                  DBMS_PROGRESS,  DBMS_AS400,    DBMS_DB2CS,  DBMS_INTERBASE};
// Built-in and own templates, table triggers and RI triggers, the prelude, none.
const int32_t kWords[] = {63, 59, 47, 3};

class CompiledTemplates : public templates_test::TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    SchemaGenOptionsSetDefaults();
  }
  void TearDown() override {
    TmplSetCompiledTemplates(true);
    TemplatesTest::TearDown();
  }
  std::string Script(DbmsId dbms, int32_t word) {
    Target(dbms);
    SchemaGenSetOption(SGO_TRIGGERS, word);
    return take(SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr));
  }
  // Every target's script under every word, read both ways; the INFORMIX script under the
  // full word must hold RI triggers, so that the comparison covers them.
  void ExpectSameScriptsBothWays() {
    for (DbmsId dbms : kTriggerTargets) {
      for (int32_t word : kWords) {
        SCOPED_TRACE(testing::Message() << "target " << dbms << " word " << word);
        TmplSetCompiledTemplates(false);
        std::string read = Script(dbms, word);
        TmplSetCompiledTemplates(true);
        std::string compiled = Script(dbms, word);
        std::string again = Script(dbms, word);  // from the forms the first run compiled
        EXPECT_EQ(compiled, read);
        EXPECT_EQ(again, read);
        if (dbms == DBMS_INFORMIX && word == 63) {
          EXPECT_NE(read.find("create trigger"), std::string::npos);
        }
      }
    }
  }
};

TEST_F(CompiledTemplates, GeneratedModelGivesTheSameScripts) {
  ASSERT_EQ(KelvoBuildGeneratedModel(window, 12), 1);
  ExpectSameScriptsBothWays();
}

TEST_F(CompiledTemplates, FamilyWithEveryActionGivesTheSameScripts) {
  EntityRecord* parent = Entity("P");
  Att(parent, "P_ID");
  Att(parent, "P_NO");
  // Each child takes one rule of every event: restrict, cascade, set null, set default.
  for (int i = 0; i < 3; ++i) {
    std::string name = "C" + std::to_string(i + 1);
    EntityRecord* child = Entity(name.c_str());
    Att(child, (name + "_ID").c_str());
    RelationshipRecord* rel = Rel(i == 1 ? REL_IDENTIFYING : REL_NON_IDENTIFYING, parent, child);
    ASSERT_NE(rel, nullptr);
    for (int r = 0; r < 6; ++r) rel->ri[r] = static_cast<uint16_t>(10000 + 4 * r + i);
  }
  RelationshipRecord* self = Rel(REL_NON_IDENTIFYING, parent, parent);
  ASSERT_NE(self, nullptr);
  for (int r = 0; r < 6; ++r) self->ri[r] = static_cast<uint16_t>(10000 + 4 * r + 3);
  ExpectSameScriptsBothWays();
}

// A template that reaches itself (here the table-name template, whose table-name macro
// derives the name through the same template) is read from a copy while its compiled form
// is in use: the inner expansion sees the whole text, not the outer one's held blocks.
TEST_F(CompiledTemplates, SameTextInsideItsOwnExpansionExpandsWhole) {
  EntityRecord* t = Entity("T");
  Att(t, "T_ID");
  Att(t, "T_NO");
  // The name asked for inside a body of the template, while the outer expansion holds it.
  const std::string templates[] = {"N_%EntityName()", with_names("%<47>(T){<%<23>>}")};
  for (const std::string& name_template : templates) {
    SCOPED_TRACE(name_template);
    KelvoSetTableNameMacro(window, name_template.c_str());
    const std::string text = KelvoGetTableNameMacro(window);
    const std::string each = text + with_names(":%<47>(T){[%<2>]}");
    std::vector<std::string> read, compiled;
    for (bool on : {false, true}) {
      TmplSetCompiledTemplates(on);
      for (const std::string& source : {text, each, text, each})
        (on ? compiled : read).push_back(Expand(source, t));
    }
    EXPECT_EQ(compiled, read);
  }
}

// A compiled form is matched against the macro index it was compiled for: after the
// target changes, the same text is compiled again for the new index.
TEST_F(CompiledTemplates, ChangedTargetCompilesTheTextAgain) {
  EntityRecord* t = Entity("T");
  Att(t, "T_ID");
  const std::string text = with_names("[%<23>] 100%% %Unknown");
  std::vector<std::string> read, compiled;
  for (bool on : {false, true}) {
    TmplSetCompiledTemplates(on);
    for (DbmsId dbms : {DBMS_ORACLE, DBMS_INFORMIX, DBMS_ORACLE}) {
      Target(dbms);
      (on ? compiled : read).push_back(Expand(text, t));
    }
  }
  EXPECT_EQ(compiled, read);
}

}  // namespace
