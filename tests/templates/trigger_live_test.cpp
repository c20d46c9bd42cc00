// Referential-integrity triggers on real engines: a parent P with the children R (delete
// restricted), C (deletes cascade) and N (set to null), generated for INFORMIX with the
// keys inside CREATE TABLE and no foreign keys, so that the triggers alone keep the rules;
// the user templates of each engine's file (tests/data/triggers) run unchanged on
// PostgreSQL through psql and on SQLite through sqlite3.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvo/schemagen.h"
#include "kelvo/triggers.h"
#include "model/model_records.h"
#include "schemagen/options.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"
#include "templates/templates_fixture.h"

namespace {

class TriggerLive : public templates_test::TemplatesTest {
 protected:
  // The sections of a template file as user templates assigned to their purposes; every
  // other purpose gets no template.
  void UseTemplates(const std::string& file) {
    std::ifstream in(std::string(KELVO_TEST_DATA) + "/triggers/" + file);
    ASSERT_TRUE(in) << file;
    struct Section {
      std::string name;
      std::vector<int> purposes;
      std::string code;
    };
    std::vector<Section> sections;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("@@", 0) == 0) {
        std::istringstream words(line.substr(2));
        Section s;
        words >> s.name;
        for (std::string w; words >> w;) {
          const char* const shorts[] = {"PD:R", "PD:C", "PD:SN"};
          int code = 0;
          for (int i = 0; i < 3; ++i)
            if (w == shorts[i]) code = 10004 + i;
          s.purposes.push_back(code ? code : std::stoi(w));
        }
        sections.push_back(s);
      } else if (!sections.empty()) {
        sections.back().code += line + "\n";
      }
    }
    std::vector<int> used;
    for (const Section& s : sections) {
      UdsRow tmpl = kvoUserTriggerTemplateAdd(window, s.name.c_str(), s.code.c_str(), 0);
      ASSERT_NE(tmpl, nullptr) << s.name;
      for (int code : s.purposes) {
        ASSERT_EQ(kvoDiagramAttachTemplate(window, Text(code).c_str(), tmpl, nullptr, 0), 1);
        used.push_back(code);
      }
    }
    for (int i = 0; i < kvoTriggerPurposeCount(window); ++i) {
      const char* text = nullptr;
      int32_t code = 0;
      kvoTriggerPurposeAt(window, i, &text, &code, nullptr);
      if (std::find(used.begin(), used.end(), code) == used.end())
        kvoDiagramAttachTemplate(window, text, nullptr, nullptr, 0);
    }
  }
  std::string Text(int32_t code) {
    for (int i = 0; i < kvoTriggerPurposeCount(window); ++i) {
      const char* text = nullptr;
      int32_t own = 0;
      kvoTriggerPurposeAt(window, i, &text, &own, nullptr);
      if (own == code) return text;
    }
    return "";
  }
  // P with R, C and N, each child's parent-delete rule its action.
  void BuildModel() {
    Target(DBMS_INFORMIX);
    EntityRecord* p = Entity("P");
    Att(p, "P_ID");
    struct Child {
      const char* name;
      const char* key;
      uint16_t rule;
    } children[] = {{"R", "R_ID", 10004}, {"C", "C_ID", 10005}, {"N", "N_ID", 10006}};
    for (const Child& c : children) {
      EntityRecord* child = Entity(c.name);
      Att(child, c.key);
      RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, p, child);
      ASSERT_NE(rel, nullptr);
      for (uint16_t& rule : rel->ri) rule = 0;
      rel->ri[1] = c.rule;
    }
  }
  // The INFORMIX script with the keys inside CREATE TABLE and no foreign keys.
  std::string Script(const kvo_test::TempDir& dir) {
    SchemaGenOptionsSetDefaults();
    SchemaGenSetOptionByName("SGO_PK_IN_CREATE", 1);
    SchemaGenSetOptionByName("SGO_FK", 0);
    std::string path = dir.file("s.sql");
    EXPECT_EQ(SchemaGenToFile(path.c_str(), 6000, nullptr, nullptr), 1);
    return path;
  }
};

const char kRows[] =
    "INSERT INTO P VALUES ('1'); INSERT INTO P VALUES ('2');"
    "INSERT INTO R VALUES ('10', '1'); INSERT INTO C VALUES ('20', '1');"
    "INSERT INTO N VALUES ('30', '1');";
const char kCounts[] =
    "SELECT (SELECT COUNT(*) FROM P) || ' ' || (SELECT COUNT(*) FROM C) || ' ' || "
    "(SELECT COUNT(*) FROM N) || ' ' || (SELECT COUNT(*) FROM N WHERE P_ID IS NULL);";

TEST_F(TriggerLive, PostgresTriggersAloneKeepTheRules) {
  kvo_test::PostgresCluster& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  BuildModel();
  UseTemplates("postgres.tmpl");
  kvo_test::TempDir dir("kelvo-trg");
  std::string script = Script(dir);
  ASSERT_TRUE(pg.create_database("triggers_live"));
  std::string out;
  ASSERT_EQ(kvo_test::run_program(
                {"psql", "-X", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U", "postgres",
                 "-d", "triggers_live", "-v", "ON_ERROR_STOP=1", "-f", script},
                &out),
            0)
      << out;
  ASSERT_EQ(pg.psql("triggers_live", kRows, &out), 0) << out;
  // Refused while R holds a row: P keeps both.
  EXPECT_NE(pg.psql("triggers_live", "DELETE FROM P WHERE P_ID = '1'", &out), 0);
  ASSERT_EQ(pg.psql("triggers_live", kCounts, &out), 0) << out;
  EXPECT_EQ(out, "2 1 1 0\n");
  ASSERT_EQ(pg.psql("triggers_live", "DELETE FROM R; DELETE FROM P WHERE P_ID = '1'", &out), 0)
      << out;
  ASSERT_EQ(pg.psql("triggers_live", kCounts, &out), 0) << out;
  EXPECT_EQ(out, "1 0 1 1\n");
}

TEST_F(TriggerLive, SqliteTriggersAloneKeepTheRules) {
  kvo_test::TempDir dir("kelvo-trg");
  std::string probe;
  bool have = kvo_test::run_program({"sqlite3", "-version"}, &probe) == 0;
  KVO_LIVE_ENGINE("SQLite", have, "sqlite3 is not on PATH");
  BuildModel();
  UseTemplates("sqlite.tmpl");
  std::string script = Script(dir), db = dir.file("t.db"), out;
  auto sql = [&](const std::string& text) {
    out.clear();
    return kvo_test::run_program({"sqlite3", "-bail", db, text}, &out);
  };
  ASSERT_EQ(sql(".read " + script), 0) << out;
  ASSERT_EQ(sql(kRows), 0) << out;
  EXPECT_NE(sql("DELETE FROM P WHERE P_ID = '1';"), 0);
  ASSERT_EQ(sql(kCounts), 0) << out;
  EXPECT_EQ(out, "2 1 1 0\n");
  ASSERT_EQ(sql("DELETE FROM R; DELETE FROM P WHERE P_ID = '1';"), 0) << out;
  ASSERT_EQ(sql(kCounts), 0) << out;
  EXPECT_EQ(out, "1 0 1 1\n");
}

}  // namespace
