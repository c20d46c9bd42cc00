// Saving models into a database dictionary with the kelvo command, on SQLite and on the
// private PostgreSQL cluster: the rows of a save, versions, names that hold SQL, saves
// running at the same moment, and saves that fail half-way.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kelvo/connect.h"
#include "kelvo/dictionary.h"
#include "kelvo/schemagen.h"
#include "model/entity_access.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_tables.h"
#include "persist/dict_fixture.h"
#include "support/model_window.h"

namespace kvo_test {
namespace {

using Engine = DictEngine;
const auto& kEngines = kDictEngines;

class DictSaveTest : public DictTest {
 protected:
  // Hides the fixture's own kelvo so that each argument list here starts at the job: {"list",
  // "--connect", dsn} runs as "dict list --connect dsn". The list is taken by value, so putting
  // "dict" in front leaves the caller's vector as it was.
  int kelvo(std::vector<std::string> args, std::string* output = nullptr) {
    args.insert(args.begin(), "dict");
    return run_kelvo(args, output);
  }
  // The first value of the query's first row as a number (-1 when it fails).
  static long number(ServerRecord* c, const std::string& query) {
    // The value stays -1 when the query fails, gives no row or gives a null. A COUNT(*) is never
    // negative, so a caller can tell an unreadable table (-1) from an empty one (0).
    UdsTable* table = nullptr;
    int columns = 0;
    long value = -1;
    // The row count is asked for only after SERVER_OK, because && stops at a failed query.
    if (serverQueryToTextTable(c, query.c_str(), &table, &columns) == SERVER_OK &&
        kvoUdsGetNumRows(table) > 0) {
      const char* text = reinterpret_cast<const char*>(uds_row_val(0, kvoUdsNthRow(table, 0)));
      value = text ? std::strtol(text, nullptr, 10) : -1;
    }
    // The text has been turned into a number by now, so nothing read from the table is needed
    // after it is deleted. A failed query that still handed back a table is covered too.
    if (table) kvoUdsDelete(table);
    return value;
  }
  // Rows per table of the diagram (or of every diagram with id 0 ... no: -1 for all).
  static std::map<std::string, long> rows_of(ServerRecord* c, long id) {
    std::map<std::string, long> rows;
    // A table whose count fails keeps its key with -1 instead of dropping out, so comparing two of
    // these maps also shows a table that became unreadable.
    for (int i = 0; i < kDictTableCount; ++i) {
      std::string q = std::string("SELECT COUNT(*) FROM ") + kDictTables[i].name;
      // A negative id leaves the WHERE off and counts the rows of all diagrams together.
      if (id >= 0) q += " WHERE DIAG_ID = " + std::to_string(id);
      rows[kDictTables[i].name] = number(c, q);
    }
    return rows;
  }
  // The diagram id of a "saved NAME version V diagram ID rows N" line.
  static long saved_id(const std::string& out) {
    // " diagram " is nine characters long, so at + 9 is the first digit of the id and strtol stops
    // at the space after it: "saved Demo version 1 diagram 12 rows 40" gives 12. The first match
    // counts, so a saved name must not hold that word between spaces. Output without it, such as
    // an error, gives -1.
    size_t at = out.find(" diagram ");
    return at == std::string::npos ? -1 : std::strtol(out.c_str() + at + 9, nullptr, 10);
  }
};

TEST_F(DictSaveTest, DemoSaveWritesItsRowsAndEachSaveIsOneMoreVersion) {
  for (const Engine& e : kEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    std::string out;
    ASSERT_EQ(kelvo({"create", "--connect", e.dsn}, &out), 0) << out;
    ASSERT_EQ(kelvo({"save", "demo", "--name", "Demo", "--connect", e.dsn}, &out), 0) << out;
    long id = saved_id(out);
    ASSERT_GT(id, 0) << out;
    ServerRecord* c = connect(e.dsn);
    ASSERT_NE(c, nullptr);
    // These counts are the reference for the rest of the test: the second save must repeat them,
    // and replacing version 2 must leave them unchanged for version 1.
    std::map<std::string, long> rows = rows_of(c, id);
    EXPECT_EQ(rows["KVO_ENT"], 5);
    EXPECT_EQ(rows["KVO_REL"], 6);
    EXPECT_EQ(rows["KVO_ATT"], 13);
    // Codes at their edges: an owned attribute has no relationship (-1, RT_OA) and no parent
    // column; an identifying relationship is never nullable; the demo's two non-identifying
    // relationships allow nulls.
    const std::string of = " AND DIAG_ID = " + std::to_string(id);
    struct Query {
      const char* label;
      std::string sql;
      long expected;
    } queries[] = {
        {"owned attributes",
         "SELECT COUNT(*) FROM KVO_ATT WHERE REL_ID = -1 AND REL_TYPE = 'RT_OA' AND "
         "PARENT_DOM = 0" +
             of,
         8},
        {"identifying not null",
         "SELECT COUNT(*) FROM KVO_REL WHERE REL_TYPE = 'RT_ID' AND NULL_OPT <> 'NR_NN'" + of, 0},
        {"non-identifying nullable",
         "SELECT COUNT(*) FROM KVO_REL WHERE REL_TYPE = 'RT_NI' AND NULL_OPT = 'NR_NA'" + of, 2},
        {"many-to-many kind", "SELECT COUNT(*) FROM KVO_REL WHERE REL_TYPE = 'RT_MM'" + of, 1},
    };
    // The query expecting 0 counts the rows that break the rule. A query that fails gives -1, so
    // it cannot pass for a clean 0.
    for (const Query& q : queries) EXPECT_EQ(number(c, q.sql), q.expected) << q.label;
    ASSERT_EQ(kelvo({"list", "--connect", e.dsn}, &out), 0) << out;
    // rfind with position 0 tries only the start of the text, so this checks how the output
    // begins: name, version, diagram id and the five entities, parted by tabs.
    EXPECT_EQ(out.rfind("Demo\t1\t" + std::to_string(id) + "\t5\t", 0), 0u) << out;
    ASSERT_EQ(kelvo({"save", "demo", "--name", "Demo", "--connect", e.dsn}, &out), 0) << out;
    long second = saved_id(out);
    EXPECT_NE(second, id);
    // The second save got an id of its own, so its rows can be counted apart from the first's, and
    // the same model must give the same count in each table.
    EXPECT_EQ(rows_of(c, second), rows);
    ASSERT_EQ(kelvo({"list", "--connect", e.dsn}, &out), 0) << out;
    // The newest version comes first. The eight characters after the empty field can differ from
    // run to run, so they are taken from the output itself: the search starts just past the first
    // "\t5\t", finds the tab that ends the empty field, and the text begins one further. Both
    // expected lines use the first line's characters. Whatever follows "-----" is not compared.
    EXPECT_EQ(out.substr(0, out.find("-----")),
              "Demo\t2\t" + std::to_string(second) + "\t5\t\t" +
                  out.substr(out.find('\t', out.find("\t5\t") + 3) + 1, 8) + "\nDemo\t1\t" +
                  std::to_string(id) + "\t5\t\t" +
                  out.substr(out.find('\t', out.find("\t5\t") + 3) + 1, 8) + "\n");
    // The same name and version again is refused; with --replace it is written over.
    EXPECT_EQ(kelvo({"save", "demo", "--name", "Demo", "--version", "2", "--connect", e.dsn}, &out),
              1)
        << out;
    EXPECT_EQ(kelvo({"save", "gen:3", "--name", "Demo", "--version", "2", "--replace", "--connect",
                     e.dsn},
                    &out),
              0)
        << out;
    // A replace keeps the diagram id of the version it writes over. Three entities in place of
    // five show that the old rows went and did not stay beside the new ones.
    EXPECT_EQ(saved_id(out), second);
    EXPECT_EQ(rows_of(c, second)["KVO_ENT"], 3);
    EXPECT_EQ(rows_of(c, id), rows);
    ASSERT_EQ(kelvo({"delete", "Demo", "--version", "1", "--connect", e.dsn}, &out), 0) << out;
    // The count must be 0 and not -1: the rows are gone but the table is still there. The one
    // diagram left is version 2.
    EXPECT_EQ(rows_of(c, id)["KVO_ENT"], 0);
    EXPECT_EQ(number(c, "SELECT COUNT(*) FROM KVO_DIAG"), 1);
  }
}

TEST_F(DictSaveTest, ANameHoldingSqlIsStoredAsItselfAndEveryTableStays) {
  // Pasted unescaped into a statement, the quote and bracket would close the value list, DROP
  // TABLE would run next and the dashes would comment out the rest.
  const std::string name = "O'Neil'); DROP TABLE kvo_ent; --";
  for (const Engine& e : kEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    std::string out;
    ASSERT_EQ(kelvo({"create", "--connect", e.dsn}, &out), 0) << out;
    ASSERT_EQ(
        kelvo({"save", "demo", "--name", name, "--description", "it's", "--connect", e.dsn}, &out),
        0)
        << out;
    ASSERT_EQ(kelvo({"list", "--connect", e.dsn}, &out), 0) << out;
    EXPECT_EQ(out.rfind(name + "\t1\t", 0), 0u) << out;
    ServerRecord* c = connect(e.dsn);
    ASSERT_NE(c, nullptr);
    // A dropped table would count as -1, so a count of 0 or more proves that the table can still
    // be queried.
    for (const auto& [table, count] : rows_of(c, -1)) EXPECT_GE(count, 0) << table;
    // Within an SQL literal a doubled quote stands for one, so this matches the stored text it's,
    // with a single quote.
    EXPECT_EQ(number(c, "SELECT COUNT(*) FROM KVO_DIAG WHERE DIAG_DESC = 'it''s'"), 1);
  }
}

TEST_F(DictSaveTest, SavesStartedTogetherTakeDistinctIdsAndKeepTheirRows) {
  for (const Engine& e : kEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    std::string out;
    ASSERT_EQ(kelvo({"create", "--connect", e.dsn}, &out), 0) << out;
    // The rows of a single save of each model, in a dictionary of their own name.
    ASSERT_EQ(kelvo({"save", "gen:20", "--name", "solo-a", "--connect", e.dsn}, &out), 0) << out;
    long solo_a = saved_id(out);
    ASSERT_EQ(kelvo({"save", "demo", "--name", "solo-b", "--connect", e.dsn}, &out), 0) << out;
    long solo_b = saved_id(out);
    ServerRecord* c = connect(e.dsn);
    ASSERT_NE(c, nullptr);
    std::map<std::string, long> rows_a = rows_of(c, solo_a), rows_b = rows_of(c, solo_b);
    // The set starts with the two solo ids and grows through all rounds, so an insert fails if a
    // save reuses any id seen so far and not only that of its partner.
    std::set<long> ids = {solo_a, solo_b};
    for (int round = 0; round < 3; ++round) {
      std::string out_a, out_b;
      int rc_a = -1, rc_b = -1;
      std::thread a([&] {
        rc_a = kelvo({"save", "gen:20", "--name", "A", "--connect", e.dsn}, &out_a);
      });
      std::thread b([&] {
        rc_b = kelvo({"save", "demo", "--name", "B", "--connect", e.dsn}, &out_b);
      });
      // Each thread writes only its own result and output, and these are read after both joins.
      // The assertions must also wait until then: one that returned early would destroy a joinable
      // std::thread, which ends the program.
      a.join();
      b.join();
      ASSERT_EQ(rc_a, 0) << out_a;
      ASSERT_EQ(rc_b, 0) << out_b;
      long id_a = saved_id(out_a), id_b = saved_id(out_b);
      EXPECT_TRUE(ids.insert(id_a).second) << id_a;
      EXPECT_TRUE(ids.insert(id_b).second) << id_b;
      // The row counts of a save that ran alone are the measure: rows lost, doubled or filed under
      // the other save's id would change them.
      EXPECT_EQ(rows_of(c, id_a), rows_a) << round;
      EXPECT_EQ(rows_of(c, id_b), rows_b) << round;
    }
  }
}

TEST_F(DictSaveTest, ASaveFailingHalfWayLeavesNothingAndAReplaceLeavesTheStoredVersion) {
  for (const Engine& e : kEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    std::string out;
    ASSERT_EQ(kelvo({"create", "--connect", e.dsn}, &out), 0) << out;
    ASSERT_EQ(kelvo({"save", "demo", "--name", "Kept", "--connect", e.dsn}, &out), 0) << out;
    long kept = saved_id(out);
    ServerRecord* c = connect(e.dsn);
    ASSERT_NE(c, nullptr);
    std::map<std::string, long> before = rows_of(c, -1);
    // KVO_ATT, written after the entities and relationships, takes no row any more.
    ASSERT_TRUE(exec(c, "DROP TABLE KVO_ATT"));
    ASSERT_TRUE(exec(c, "CREATE TABLE KVO_ATT (DIAG_ID INTEGER)"));
    EXPECT_EQ(kelvo({"save", "demo", "--name", "New", "--connect", e.dsn}, &out), 1) << out;
    EXPECT_NE(out.find("KVO_ATT"), std::string::npos) << out;
    EXPECT_EQ(kelvo({"save", "gen:4", "--name", "Kept", "--version", "1", "--replace", "--connect",
                     e.dsn},
                    &out),
              1)
        << out;
    std::map<std::string, long> after = rows_of(c, -1);
    // The test itself emptied KVO_ATT by making it anew, so its count differs whatever the saves
    // did and is left out on both sides.
    before.erase("KVO_ATT");
    after.erase("KVO_ATT");
    EXPECT_EQ(after, before);
    EXPECT_EQ(number(c, "SELECT COUNT(*) FROM KVO_DIAG"), 1);
    // The failed replace came from gen:4, which would have left four entities. Five means that the
    // stored demo is still in place.
    EXPECT_EQ(number(c, "SELECT COUNT(*) FROM KVO_ENT WHERE DIAG_ID = " + std::to_string(kept)), 5);
  }
}

// Every row of each table of the diagram as text, the diagram's id blanked, sorted.
std::map<std::string, std::multiset<std::string>> stored_rows(ServerRecord* c, long id) {
  // A multiset keeps equal rows apart, so a row written twice shows up as a difference, which a
  // plain set would hide.
  std::map<std::string, std::multiset<std::string>> stored;
  const std::string diagram = std::to_string(id);
  for (int i = 0; i < kDictTableCount; ++i) {
    std::string q =
        std::string("SELECT * FROM ") + kDictTables[i].name + " WHERE DIAG_ID = " + diagram;
    UdsTable* table = nullptr;
    int columns = 0;
    auto& rows = stored[kDictTables[i].name];
    if (serverQueryToTextTable(c, q.c_str(), &table, &columns) != SERVER_OK || !table) {
      // The marker keeps a table that could not be read from looking like one without rows.
      rows.insert("(unreadable)");
      if (table) kvoUdsDelete(table);
      continue;
    }
    for (int r = 0; r < kvoUdsGetNumRows(table); ++r) {
      std::string line;
      for (int col = 0; col < columns; ++col) {
        const char* v = reinterpret_cast<const char*>(uds_row_val(col, kvoUdsNthRow(table, r)));
        // Each save has its own diagram id, so a value that is exactly that id becomes "#" to let
        // the rows of two saves be compared. A null is spelled out to differ from an empty text.
        line += (v && diagram == v ? "#" : v ? v : "(null)") + std::string("\t");
      }
      rows.insert(line);
    }
    kvoUdsDelete(table);
  }
  return stored;
}

// However a table's rows are split into executions and statements (a row each, a few rows
// with some left over, the usual limits), every row is written once and as itself.
TEST_F(DictSaveTest, RowsSplitOverExecutionsAndStatementsAreEachWrittenOnce) {
  // A limit of 0 stands for the usual one. The uneven sizes are there for the leftovers: twelve
  // entity rows in executions of seven leave five, and neither seven nor five is a multiple of
  // three.
  struct Split {
    const char* label;
    size_t rows_per_execution, rows_per_statement;
  } splits[] = {{"usual limits", 0, 0},
                {"one row each", 1, 1},
                {"statements of three, executions of seven", 7, 3},
                {"executions of two", 2, 0}};
  for (const Engine& e : kEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    HWND w = fuzz::model_window_open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(KelvoBuildGeneratedModel(w, 12), 1);
    ServerRecord* c = connect(e.dsn);
    ASSERT_NE(c, nullptr);
    char why[256] = "";
    ASSERT_EQ(kvoDictCreate(c, why, sizeof why), 1) << why;
    // Declared inside the engine loop, so each engine is measured against its own first split and
    // never against the text another engine returns.
    std::map<std::string, std::multiset<std::string>> usual;
    for (const Split& split : splits) {
      SCOPED_TRACE(split.label);
      DictBatchLimits(split.rows_per_execution, split.rows_per_statement);
      KvoDictSave save{};
      save.name = split.label;
      int rc = kvoDictSave(c, w, &save);
      // The limits are set apart from any connection or save and stay until set again, so they are
      // put back before the assertion, which could leave the test early and pass odd limits on to
      // later saves.
      DictBatchLimits(0, 0);
      ASSERT_EQ(rc, KVO_DICT_OK) << save.message;
      auto stored = stored_rows(c, save.diagram_id);
      // Only the first split finds this empty, since stored_rows makes an entry for each table
      // even when it has no rows. The size check makes sure that there are rows enough to split.
      if (usual.empty()) {
        usual = stored;
        EXPECT_GT(usual["KVO_ATT"].size(), 12u);
      } else {
        EXPECT_EQ(stored, usual);
      }
    }
    fuzz::model_window_close(w);
  }
}

// Texts are stored once per save under numbers of the save: a text that two places name is
// one row, two equal texts of two places are two rows, an entity without one refers to 0.
TEST_F(DictSaveTest, TextsAreOneRowPerTextWithPerSaveIds) {
  // SQLite alone, as the last query builds its line break with char(10), which PostgreSQL does not
  // offer as a function of that kind.
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 3), 1);
  // The root is the head of the list and the entities follow it. Two of the three get a
  // definition, and the third is left without one for the check on 0.
  EntityRecord* first = DiagramEntityRoot(w)->next;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  // Two separate copies of equal words: they must become two rows, so the save may not merge texts
  // by what they say.
  EntSetDef(first, kvostr_dup("the same words"));
  EntSetDef(first->next, kvostr_dup("the same words"));
  first->first_text = kvostr_dup("line one\nline 'two'");
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  char why[256] = "";
  ASSERT_EQ(kvoDictCreate(c, why, sizeof why), 1) << why;
  KvoDictSave save{};
  save.name = "texts";
  ASSERT_EQ(kvoDictSave(c, w, &save), KVO_DICT_OK) << save.message;
  const std::string of = " WHERE DIAG_ID = " + std::to_string(save.diagram_id);
  // The entities' texts: the two definitions and the first text (the other tables name texts
  // of their own: table names, comments, index names).
  EXPECT_EQ(number(c, "SELECT COUNT(*) FROM KVO_TEXT" + of +
                          " AND (TEXT_ID IN (SELECT ENT_DEF FROM KVO_ENT" + of +
                          ") OR TEXT_ID IN (SELECT ENT_TEXT FROM KVO_ENT" + of + "))"),
            3);
  // Two different ids for equal words, and one entity at 0, account for all three entities.
  EXPECT_EQ(number(c, "SELECT COUNT(DISTINCT ENT_DEF) FROM KVO_ENT" + of + " AND ENT_DEF <> 0"), 2);
  EXPECT_EQ(number(c, "SELECT COUNT(*) FROM KVO_ENT" + of + " AND ENT_DEF = 0"), 1);
  EXPECT_EQ(number(c,
                   "SELECT COUNT(*) FROM KVO_TEXT t JOIN KVO_ENT e ON t.TEXT_ID = e.ENT_TEXT "
                   "AND t.DIAG_ID = e.DIAG_ID WHERE t.TEXT_BODY = 'line one' || char(10) || "
                   "'line ''two'''"),
            1);
  fuzz::model_window_close(w);
}

// Exit code 2 is for a command line that cannot be accepted, while a refused or failed save in the
// tests above exits with 1. Most cases give a connection so that the named mistake is the only
// thing missing or wrong in the arguments.
TEST_F(DictSaveTest, BadArgumentsExitTwo) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
  } cases[] = {
      {"no job", {}},
      {"unknown job", {"load", "--connect", "x"}},
      {"no connection", {"list"}},
      {"no model", {"save", "--connect", "x"}},
      {"blank name", {"save", "demo", "--name", "  ", "--connect", "x"}},
      {"version zero", {"save", "demo", "--version", "0", "--connect", "x"}},
      {"password on the line", {"list", "--password", "p", "--connect", "x"}},
      {"bad generated model", {"save", "gen:0", "--connect", "x"}},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(kelvo(c.args, &out), 2) << c.label << ": " << out;
  }
}

}  // namespace
}  // namespace kvo_test
