// kelvo sync as a user runs it on live SQLite and PostgreSQL databases that hold rows: a
// deployed model is linked to its database, then an edited model and a changed database
// are carried into each other, and no row is lost on the way; and the compare report of an
// edited model.
#include <gtest/gtest.h>
#include <strings.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/procedures.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "support/save_as_dialog.h"

// The kelvo command these tests run.
#ifndef KELVO_CLI
#define KELVO_CLI KELVO_BINARY_DIR "/kelvo"
#endif
#include "reverse/live_databases.h"

namespace reverse_test {
namespace {

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

bool has(const std::string& text, const std::string& what) {
  return lower(text).find(lower(what)) != std::string::npos;
}

// The statements of a sync log: each statement's text before its outcome line.
std::vector<std::string> statements(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream lines(log);
  std::string line, current;
  while (std::getline(lines, line)) {
    if (line == "-- succeeded" || line == "-- failed") {
      out.push_back(current);
      current.clear();
    } else {
      current += (current.empty() ? "" : "\n") + line;
    }
  }
  return out;
}

const char* kTables[] = {"T00001", "T00002", "T00003", "T00004", "T00005", "T00006", "T00007",
                         "T00008", "T00009", "T00010", "T00011", "T00012", "T00013", "T00014",
                         "T00015", "T00016", "T00017", "T00018", "T00019", "T00020"};

constexpr UINT kSaveAsCommand = 49814;
constexpr int kPropModified = 46;

int AnswerYes(HWND, LPCSTR, LPCSTR, UINT style, void*) {
  return (style & 0xF) == MB_YESNO ? IDYES : 0;
}

class KelvoSync : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_sync_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
    // The command's leaks inside the ODBC drivers are matched by library name, which needs
    // the full allocation stacks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    saved_asan_ = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved_asan_ + ":fast_unwind_on_malloc=0").c_str(), 1);
  }
  void TearDown() override {
    setenv("ASAN_OPTIONS", saved_asan_.c_str(), 1);
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static EntityRecord* Find(HWND w, const char* name) {
    int32_t count = 0;
    EntityRecord** entities = kvoGetEntityList(w, &count, 0, 0, 0, 1, 0, 0);
    EntityRecord* found = nullptr;
    for (int32_t i = 0; i < count && !found; ++i)
      if (EntGetName(entities[i]) && strcasecmp(EntGetName(entities[i]), name) == 0)
        found = entities[i];
    kvoFreeMem(entities);
    return found;
  }
  static AttributeRecord* FindColumn(HWND w, EntityRecord* e, const char* name, int* count) {
    int32_t n = 0;
    AttributeRecord** atts = kvoGetEAList(w, e, &n, 0);
    AttributeRecord* found = nullptr;
    for (int32_t i = 0; i < n && !found; ++i) {
      hstring column = reinterpret_cast<hstring>(kvoGetEAProperty(w, e, atts[i], 3, nullptr));
      if (column && strcasecmp(column, name) == 0) found = atts[i];
      kvoFreeMem(column);
    }
    kvoFreeMem(atts);
    if (count) *count = n;
    return found;
  }

  // The model's edits: table NEW with a foreign key to T00001, column C9 in T00003,
  // T00005 renamed INVOICE, T00002's C2 renamed LABEL, T00020 left out. What went wrong,
  // or an empty text.
  std::string EditModel(const std::string& in, std::string out) {
    return Edit(in, out, [this](HWND w) { return EditTables(w); });
  }
  // Two schema-level procedures of the same name: the second one's statement fails on the
  // procedure the first one made.
  std::string AddProcedures(const std::string& in, std::string out) {
    return Edit(in, out, [](HWND w) -> std::string {
      UdsTable* templates = SPTmplsGet(w, 0, nullptr);
      const char* kCodes[][2] = {
          {"first", "CREATE PROCEDURE p_twice() LANGUAGE sql AS 'SELECT 1'"},
          {"second", "CREATE PROCEDURE p_twice() LANGUAGE sql AS 'SELECT 2'"}};
      for (auto& [name, code] : kCodes) {
        UdsRow tmpl = SPTmplsAdd(templates, name, code, 0);
        if (!tmpl) return "no template";
        kvoSetSchemaStoredProcAttached(w, 1, tmpl);
      }
      return "";
    });
  }
  std::string EditTables(HWND w) {
    std::string why;
    EntityRecord* t1 = Find(w, "T00001");
    EntityRecord* t2 = Find(w, "T00002");
    EntityRecord* t3 = Find(w, "T00003");
    EntityRecord* t5 = Find(w, "T00005");
    EntityRecord* t20 = Find(w, "T00020");
    int columns = 0;
    AttributeRecord* c2 = t2 ? FindColumn(w, t2, "C2", nullptr) : nullptr;
    if (t3) FindColumn(w, t3, "", &columns);
    EntityRecord* added = kvoInsertEntity(w, "NEW", 1, nullptr, 1);
    if (!t1 || !t3 || !t5 || !t20 || !c2 || !added) return "a table or column to edit is missing";
    if (!kvoInsertEA(w, 0, "NEW_ID", added, 0, 0, 0, nullptr, nullptr, 0) ||
        !kvoInsertRelationship(w, 7, t1, added, 0, 0) || !kvoMigrateKeys(7, t1, added))
      return "table NEW cannot be made";
    if (!kvoInsertEA(w, 0, "C9", t3, columns, 100, 0, nullptr, nullptr, 0))
      return "C9 cannot be made";
    if (!kvoNameEntity(w, t5, "INVOICE")) return "T00005 cannot be renamed";
    kvoEntSetTableName(t5, "INVOICE");
    kvoSetEAProperty(w, t2, c2, 3, reinterpret_cast<intptr_t>("LABEL"));
    kvoDeleteEntity(w, t20);
    return why;
  }
  // The model file opened, edited and saved as out; what went wrong, or an empty text.
  template <typename F>
  std::string Edit(const std::string& in, std::string out, F edit) {
    kvo_host::Host host;
    if (!host.start()) return host.error();
    std::string why;
    HWND w = host.open_diagram(in.c_str());
    if (!w) {
      why = "cannot open " + in;
    } else {
      why = edit(w);
      if (why.empty()) {
        std::signal(SIGXFSZ, SIG_IGN);
        kvoSetCurrentWindow(w);
        SetWindowProp(w, kPropModified, 1);
        kvoAutoOnDialog(4010, &kvo_test::AnswerSaveAsDialog, &out);
        kvoAutoOnMessageBox(&AnswerYes, nullptr);
        host.command(w, kSaveAsCommand);
        kvoAutoOnDialog(4010, nullptr, nullptr);
        kvoAutoOnMessageBox(nullptr, nullptr);
        if (GetWindowProp(w, kPropModified) != 0) why = "cannot save " + out;
      }
      SetWindowProp(w, kPropModified, 0);
      host.request_close(w);
    }
    host.shutdown();
    return why;
  }

  std::string dir_, saved_asan_;
};

int rows_of(Engine& engine, const std::string& table) {
  std::string out = engine.query("SELECT count(*) FROM " + table);
  return out.empty() ? -1 : std::atoi(out.c_str());
}

// The kelvo command with the engine's login (and the SQLite key options where asked).
std::vector<std::string> kelvo(Engine& engine, std::vector<std::string> args, bool options) {
  args.insert(args.begin(), KELVO_CLI);
  for (const std::string& o : engine.run_options())
    if (options || o.rfind("SGO_", 0) != 0)
      if (options || o != "--option") args.push_back(o);
  return args;
}

// gen:20 deployed and linked to its database, saved as model; the DSN, empty on failure
// (with what the command printed in *out).
std::string deploy_linked(Engine& engine, const std::string& name, const std::string& model,
                          std::string* out) {
  std::string dsn = deploy(engine, name);
  if (dsn.empty()) return dsn;
  int rc = run_program(
      kelvo(engine, {"sync", "gen:20", dsn, "--target", "171", "--to-model", "--out", model},
            false),
      out);
  return rc == 0 ? dsn : std::string();
}

struct Variant {
  const char* label;
  bool drop_option;
};

TEST_F(KelvoSync, ChangesGoBothWaysAndNoRowIsLost) {
  for (const EngineCase& e : kEngines) {
    for (Variant variant : {Variant{"plain", false}, Variant{"with SGO_DROP_TABLE=1", true}}) {
      SCOPED_TRACE(std::string(e.label) + ", " + variant.label);
      std::unique_ptr<Engine> engine(e.make());
      std::string why;
      bool available = engine->available(&why);
      KVO_LIVE_ENGINE(e.label, available, why);
      bool pg = e.label[0] == 'P';
      std::string name = std::string("sync_") + (pg ? "p" : "s") + (variant.drop_option ? "d" : "");
      std::string dsn = deploy(*engine, name);
      ASSERT_FALSE(dsn.empty());
      for (const char* t : kTables)
        ASSERT_TRUE(engine->exec(std::string("INSERT INTO ") + t + " (" + t + "_ID) VALUES (1)"));
      // A table of another schema named like the new one, outside the owners synchronised.
      if (pg && variant.drop_option) {
        ASSERT_TRUE(
            engine->exec("CREATE SCHEMA s2; CREATE TABLE s2.new (a int); "
                         "INSERT INTO s2.new VALUES (1), (2)"));
      }
      std::vector<std::string> owners;
      if (pg && variant.drop_option) owners = {"--owner", "public"};
      auto with_owners = [&](std::vector<std::string> args) {
        args.insert(args.end(), owners.begin(), owners.end());
        return args;
      };
      std::string m = Path(name + "_m.kv1"), m_edit = Path(name + "_e.kv1");
      std::string m2 = Path(name + "_m2.kv1"), m3 = Path(name + "_m3.kv1");
      std::string log = Path(name + "_s.log"), out;

      // 1. The deployed model linked to its database; the model and the database changed.
      ASSERT_EQ(run_program(kelvo(*engine,
                                  with_owners({"sync", "gen:20", dsn, "--target", "171",
                                               "--to-model", "--out", m}),
                                  false),
                            &out),
                0)
          << out;
      EXPECT_TRUE(has(out, "\ndifferences: 0\n")) << out;
      ASSERT_EQ(EditModel(m, m_edit), "");
      ASSERT_EQ(run_program(
                    kelvo(*engine,
                          {"sql", dsn, "CREATE TABLE EXTRA (E1 INTEGER)",
                           "INSERT INTO EXTRA (E1) VALUES (7)", "ALTER TABLE T00004 ADD X INTEGER"},
                          false),
                    &out),
                0)
          << out;
      EXPECT_EQ(run_program(
                    kelvo(*engine, with_owners({"compare", m_edit, dsn, "--target", "171"}), false),
                    &out),
                1)
          << out;
      EXPECT_TRUE(has(out, "\ndifferences: 7\n")) << out;
      for (const char* shown :
           {"only in the model: NEW\n", "only in the model: C9\n", "only in the database: T00020\n",
            "only in the database: EXTRA\n", "only in the database: X\n", "INVOICE\n", "LABEL\n"})
        EXPECT_TRUE(has(out, shown)) << shown << "\n" << out;

      // 2. Into the database: the new table, the new column and the two renames, nothing
      // else; every row stays.
      std::vector<std::string> args = {"sync",          m_edit,  dsn, "--target", "171",
                                       "--to-database", "--log", log, "--out",    m2};
      if (variant.drop_option) args.insert(args.end(), {"--option", "SGO_DROP_TABLE=1"});
      ASSERT_EQ(run_program(kelvo(*engine, with_owners(args), true), &out), 0) << out;
      // The new column counts among the objects added to the database.
      EXPECT_TRUE(has(out, "\nColumns\t") && has(out, "\t0\t1\t0\n")) << out;
      std::vector<std::string> sent = statements(file_text(log));
      int creates = 0, adds = 0, renames = 0;
      for (const std::string& s : sent) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(has(s, "DROP"));
        if (has(s, "ADD \"C9\"")) {
          ++adds;
        } else if (has(s, "RENAME TO \"INVOICE\"") || has(s, "TO \"LABEL\"")) {
          ++renames;
        } else {
          // Schema generation's statements of the new table only.
          EXPECT_TRUE(has(s, "NEW")) << "not a statement of NEW";
          if (has(s, "CREATE TABLE")) ++creates;
        }
      }
      EXPECT_EQ(creates, 1) << file_text(log);
      EXPECT_EQ(adds, 1) << file_text(log);
      EXPECT_EQ(renames, 2) << file_text(log);
      // The renamed table's name was written quoted: PostgreSQL keeps its case.
      const std::string invoice = pg ? "\"INVOICE\"" : "INVOICE";
      for (const char* t : kTables)
        EXPECT_EQ(rows_of(*engine, std::string(t) == "T00005" ? invoice : t), 1) << t;
      EXPECT_EQ(rows_of(*engine, "EXTRA"), 1);
      if (pg && variant.drop_option) {
        EXPECT_EQ(rows_of(*engine, "s2.new"), 2);
      }

      // 3. Into the model: T00020, EXTRA and X; then nothing differs.
      ASSERT_EQ(
          run_program(
              kelvo(*engine,
                    with_owners({"sync", m2, dsn, "--target", "171", "--to-model", "--out", m3}),
                    false),
              &out),
          0)
          << out;
      EXPECT_EQ(
          run_program(kelvo(*engine, with_owners({"compare", m3, dsn, "--target", "171"}), false),
                      &out),
          0)
          << out;
      EXPECT_TRUE(has(out, "\ndifferences: 0\n")) << out;
    }
  }
}

// A table and a column renamed with --rename are carried into the database as renames; the
// model written pairs with the database again, and every row stays.
TEST_F(KelvoSync, RenamesGivenOnTheCommandLineAreCarriedIntoTheDatabase) {
  for (const EngineCase& e : kEngines) {
    SCOPED_TRACE(e.label);
    std::unique_ptr<Engine> engine(e.make());
    std::string why;
    bool available = engine->available(&why);
    KVO_LIVE_ENGINE(e.label, available, why);
    bool pg = e.label[0] == 'P';
    std::string name = std::string("renames_") + (pg ? "p" : "s");
    std::string m = Path(name + "_m.kv1"), m2 = Path(name + "_m2.kv1"), log = Path(name + ".log");
    std::string out, dsn = deploy_linked(*engine, name, m, &out);
    ASSERT_FALSE(dsn.empty()) << out;
    ASSERT_TRUE(engine->exec("INSERT INTO T00005 (T00005_ID) VALUES (1)"));
    ASSERT_EQ(run_program(kelvo(*engine,
                                {"sync", m, dsn, "--target", "171", "--to-database", "--rename",
                                 "T00005=INVOICE", "--rename", "T00002.C2=LABEL", "--log", log,
                                 "--out", m2},
                                false),
                          &out),
              0)
        << out;
    std::vector<std::string> sent = statements(file_text(log));
    ASSERT_EQ(sent.size(), 2u) << file_text(log);
    EXPECT_TRUE(has(sent[0], "RENAME TO \"INVOICE\"")) << sent[0];
    EXPECT_TRUE(has(sent[1], "RENAME") && has(sent[1], "TO \"LABEL\"")) << sent[1];
    EXPECT_EQ(rows_of(*engine, pg ? "\"INVOICE\"" : "INVOICE"), 1);
    EXPECT_EQ(run_program(kelvo(*engine, {"compare", m2, dsn, "--target", "171"}, false), &out), 0)
        << out;
    EXPECT_TRUE(has(out, "\ndifferences: 0\n")) << out;
  }
}

// Chinook's SQLite schema, as its authors wrote it, reversed and synchronised back with a
// table and a column renamed: exactly the two renames reach the database, its rows stay,
// and the model written pairs with it again.
TEST_F(KelvoSync, ChinookReversedAndRenamedComesBackToItsDatabase) {
  SqliteEngine engine;
  std::string dsn = engine.fresh("sync_chinook");
  ASSERT_TRUE(engine.exec(".read " + std::string(KELVO_FIXTURES) + "/chinook/chinook_sqlite.sql"));
  ASSERT_TRUE(engine.exec("INSERT INTO Genre (GenreId, Name) VALUES (1, 'Rock')"));
  std::string m = Path("chinook_m.kv1"), m2 = Path("chinook_m2.kv1"), log = Path("chinook.log");
  std::string out;
  ASSERT_EQ(
      run_program({KELVO_CLI, "reverse", dsn, "--target", "171", "--out", m, "--quiet"}, &out), 0)
      << out;
  ASSERT_EQ(
      run_program({KELVO_CLI, "sync", m, dsn, "--target", "171", "--to-database", "--rename",
                   "Genre=Kind", "--rename", "Track.Composer=Author", "--log", log, "--out", m2},
                  &out),
      0)
      << out;
  std::vector<std::string> sent = statements(file_text(log));
  ASSERT_EQ(sent.size(), 2u) << file_text(log);
  EXPECT_TRUE(has(sent[0], "RENAME TO \"Kind\"")) << sent[0];
  EXPECT_TRUE(has(sent[1], "RENAME \"Composer\" TO \"Author\"")) << sent[1];
  EXPECT_EQ(rows_of(engine, "Kind"), 1);
  EXPECT_EQ(run_program({KELVO_CLI, "compare", m2, dsn, "--target", "171"}, &out), 0) << out;
  EXPECT_TRUE(has(out, "\ndifferences: 0\n")) << out;
}

// The compare report of a model whose column was widened and which gained a foreign key:
// one datatype row, the model's type beside the database's, and the new foreign key.
TEST_F(KelvoSync, TheReportShowsAWidenedColumnAndANewForeignKey) {
  for (const EngineCase& e : kEngines) {
    SCOPED_TRACE(e.label);
    std::unique_ptr<Engine> engine(e.make());
    std::string why;
    bool available = engine->available(&why);
    KVO_LIVE_ENGINE(e.label, available, why);
    bool pg = e.label[0] == 'P';
    std::string name = std::string("report_") + (pg ? "p" : "s");
    std::string m = Path(name + "_m.kv1"), m_edit = Path(name + "_e.kv1");
    std::string report = Path(name + ".txt"), out, dsn = deploy_linked(*engine, name, m, &out);
    ASSERT_FALSE(dsn.empty()) << out;
    ASSERT_EQ(Edit(m, m_edit,
                   [](HWND w) -> std::string {
                     EntityRecord* t1 = Find(w, "T00001");
                     EntityRecord* t3 = Find(w, "T00003");
                     EntityRecord* t4 = Find(w, "T00004");
                     AttributeRecord* c2 = t3 ? FindColumn(w, t3, "C2", nullptr) : nullptr;
                     if (!t1 || !t4 || !c2) return "a table or column to edit is missing";
                     // The column's own settings, then its datatype widened.
                     kvoSetEAProperty(w, t3, c2, 3, reinterpret_cast<intptr_t>("C2"));
                     auto* set = reinterpret_cast<ColDom*>(kvoGetEAProperty(w, t3, c2, 4, nullptr));
                     if (!set) return "C2 has no settings";
                     ColDomSetStringValue(set, kvostr_copy("VARCHAR(40)"), 2, nullptr, 1, 0);
                     if (!kvoInsertRelationship(w, 7, t1, t4, 0, 0) || !kvoMigrateKeys(7, t1, t4))
                       return "the foreign key cannot be made";
                     return "";
                   }),
              "");
    EXPECT_EQ(
        run_program(
            kelvo(*engine, {"compare", m_edit, dsn, "--target", "171", "--report", report}, false),
            &out),
        1)
        << out;
    std::string text = file_text(report);
    EXPECT_NE(text.find("Model\tProperty\tDatabase"), std::string::npos) << text;
    int datatypes = 0;
    for (size_t at = text.find("\tDatatype\t"); at != std::string::npos;
         at = text.find("\tDatatype\t", at + 1))
      ++datatypes;
    EXPECT_EQ(datatypes, 1) << text;
    EXPECT_NE(text.find("T00003.C2 VARCHAR(40)\tDatatype\tT00003.C2 varchar(20)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("T00004 (t00001_id)\tForeign key\t"), std::string::npos) << text;
  }
}

// Two procedures exported, the second failing on the procedure the first made: one
// procedure counts as created, and the failed statement makes the run exit 1.
TEST_F(KelvoSync, OnlyAProcedureWhoseStatementRanCountsAsCreated) {
  PostgresEngine engine;
  std::string why;
  bool available = engine.available(&why);
  KVO_LIVE_ENGINE("PostgreSQL", available, why);
  std::string dsn = deploy(engine, "sync_procs");
  ASSERT_FALSE(dsn.empty());
  std::string m = Path("procs_m.kv1"), m_edit = Path("procs_e.kv1"), out;
  ASSERT_EQ(run_program(
                kelvo(engine, {"sync", "gen:20", dsn, "--target", "171", "--to-model", "--out", m},
                      false),
                &out),
            0)
      << out;
  ASSERT_EQ(AddProcedures(m, m_edit), "");
  EXPECT_EQ(
      run_program(
          kelvo(engine, {"sync", m_edit, dsn, "--target", "171", "--to-database", "--procedures"},
                false),
          &out),
      1)
      << out;
  EXPECT_TRUE(has(out, "only in the model: p_twice\n")) << out;
  EXPECT_TRUE(has(out, "\nStored Procedures\t1\t0\t1\t0\n")) << out;
  EXPECT_EQ(engine.query("SELECT count(*) FROM pg_proc WHERE proname = 'p_twice'").substr(0, 1),
            "1");
}

TEST_F(KelvoSync, UsageErrorsExitWithTwoAndADeadConnectionWithOne) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int exit;
  } cases[] = {
      {"no direction", {"gen:3", "x"}, 2},
      {"both directions", {"gen:3", "x", "--to-model", "--to-database"}, 2},
      {"no connection", {"gen:3", "--to-model"}, 2},
      {"an unknown generation option", {"gen:3", "x", "--to-database", "--option", "SGO_NO=1"}, 2},
      {"a password on the command line", {"gen:3", "x", "--to-model", "--password", "p"}, 2},
      {"a data source that does not exist", {"gen:3", "no_such_dsn_here", "--to-model"}, 1},
      {"a model file that does not exist", {"/nonexistent/m.KV1", "x", "--to-database"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {KELVO_CLI, "sync"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out;
    EXPECT_EQ(run_program(args, &out), c.exit) << out;
    EXPECT_EQ(out.find("differences:"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace reverse_test
