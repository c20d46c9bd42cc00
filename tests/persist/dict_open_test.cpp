// Opening stored diagrams of a database dictionary with the kelvo command, on SQLite and
// on the private PostgreSQL cluster: a saved model reads back as the same model, damaged
// rows are named and nothing is written, and an open takes the diagram's lock unless it
// only reads.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kelvo/connect.h"
#include "persist/dict_fixture.h"

namespace kvo_test {
namespace {

using Engine = DictEngine;
const auto& kEngines = kDictEngines;

class DictOpenTest : public DictTest {
 protected:
  // The dump of the model as the model file saves it.
  std::string file_dump(const std::string& model) {
    std::string file = work_.file("converted.kv1"), out;
    EXPECT_EQ(kelvo({"convert", model, file}, &out), 0) << out;
    return dump(file);
  }
  bool exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }
  // The dump less the names a table had in the database it was read from, which the
  // dictionary's tables do not hold.
  static std::string without_stored_names(const std::string& dump) {
    std::string kept;
    size_t at = 0;
    while (at < dump.size()) {
      size_t end = dump.find('\n', at);
      if (end == std::string::npos) end = dump.size();
      std::string line = dump.substr(at, end - at);
      if (line.find(" db-name ") == std::string::npos) kept += line + "\n";
      at = end + 1;
    }
    return kept;
  }
  static std::string stored_id(const std::string& saved) {
    size_t at = saved.find(" diagram ");
    if (at == std::string::npos) return "";
    return saved.substr(at + 9, saved.find(' ', at + 9) - at - 9);
  }
  // The lock column of the listing's line of the name.
  std::string lock_of(const char* dsn, const std::string& name) {
    std::string out;
    EXPECT_EQ(kelvo({"dict", "list", "--connect", dsn}, &out), 0) << out;
    size_t at = out.find(name + "\t");
    if (at == std::string::npos) return "?";
    std::string line = out.substr(at, out.find('\n', at) - at);
    size_t tab = line.rfind('\t');
    size_t before = line.rfind('\t', tab - 1);
    return line.substr(before + 1, tab - before - 1);
  }
  // A new dictionary holding the model saved under name; the diagram id, empty on failure.
  std::string create_and_save(const Engine& e, const char* model, const std::string& name) {
    std::string out;
    EXPECT_EQ(kelvo({"dict", "create", "--connect", e.dsn}, &out), 0) << out;
    EXPECT_EQ(kelvo({"dict", "save", model, "--name", name, "--connect", e.dsn}, &out), 0) << out;
    return stored_id(out);
  }
};

TEST_F(DictOpenTest, ASavedModelOpensAsTheModelTheFileRoundTripGives) {
  // Chinook reversed from SQLite: a model whose keys, indexes and names came from a catalogue.
  std::string chinook_db = work_.file("chinook.db"), chinook = work_.file("chinook.kv1"), out;
  ASSERT_EQ(run_program({"sqlite3", chinook_db,
                         ".read " + std::string(KELVO_FIXTURES) + "/chinook/chinook_sqlite.sql"},
                        &out),
            0)
      << out;
  ASSERT_EQ(kelvo({"reverse", "Driver=SQLite3;Database=" + chinook_db, "--quiet", "--out", chinook},
                  &out),
            0)
      << out;
  // Names holding what a database's own value syntax uses (quotes, a backslash, braces,
  // commas, the word NULL, accented letters): each reads back as itself.
  std::string odd_db = work_.file("odd.db"), odd = work_.file("odd.kv1");
  ASSERT_EQ(
      run_program({"sqlite3", odd_db,
                   "CREATE TABLE \"Odd \"\"quoted\"\" {braced}, name\" (\"back\\slash\" INTEGER "
                   "PRIMARY KEY, \"NULL\" TEXT, \"a,b}\" VARCHAR(20), \"\xC3\xA9t\xC3\xA9\" "
                   "INTEGER); CREATE TABLE \"NULL\" (id INTEGER PRIMARY KEY, \"ref{\" INTEGER "
                   "REFERENCES \"Odd \"\"quoted\"\" {braced}, name\"(\"back\\slash\"));"},
                  &out),
      0)
      << out;
  ASSERT_EQ(kelvo({"reverse", "Driver=SQLite3;Database=" + odd_db, "--quiet", "--out", odd}, &out),
            0)
      << out;
  struct Model {
    const char* label;
    std::string model;
  } models[] = {{"demonstration model", "demo"},
                {"generated model", "gen:12"},
                {"reversed Chinook", chinook},
                {"names in value syntax", odd}};
  for (const Engine& e : kEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    ASSERT_EQ(kelvo({"dict", "create", "--connect", e.dsn}, &out), 0) << out;
    for (const Model& m : models) {
      SCOPED_TRACE(m.label);
      ASSERT_EQ(kelvo({"dict", "save", m.model, "--name", m.label, "--connect", e.dsn}, &out), 0)
          << out;
      std::string file = work_.file("opened.kv1");
      ASSERT_EQ(kelvo({"dict", "open", m.label, "--connect", e.dsn, "--out", file}, &out), 0)
          << out;
      EXPECT_EQ(out.rfind(std::string("opened ") + m.label + " version 1 entities ", 0), 0u) << out;
      EXPECT_EQ(without_stored_names(dump(file)), without_stored_names(file_dump(m.model)));
    }
  }
}

TEST_F(DictOpenTest, DamagedRowsAreNamedAndNothingIsWritten) {
  struct Damage {
    const char* label;
    const char* update;
    const char* named;
  } damages[] = {
      {"an unknown relationship kind",
       "UPDATE KVO_REL SET REL_TYPE = 'RT_ZZ' WHERE REL_ID = 2 AND DIAG_ID = ", "KVO_REL row"},
      {"an attribute of no entity",
       "UPDATE KVO_ATT SET ENT_ID = 999 WHERE REL_ID = -1 AND DOM_ID = 8 AND DIAG_ID = ",
       "KVO_ATT row"},
      {"a domain's code as a table's kind",
       "UPDATE KVO_ENT SET ENT_TYPE = 'DOMAIN' WHERE ENT_ID = 1 AND DIAG_ID = ", "KVO_ENT row"},
      {"a letter-case variant of a key kind",
       "UPDATE KVO_ATT SET KEY_TYPE = 'at_pk' WHERE DOM_ID = 7 AND DIAG_ID = ", "\"at_pk\""},
  };
  for (const Engine& e : kEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    std::string out;
    ASSERT_EQ(kelvo({"dict", "create", "--connect", e.dsn}, &out), 0) << out;
    for (const Damage& d : damages) {
      SCOPED_TRACE(d.label);
      ASSERT_EQ(kelvo({"dict", "save", "demo", "--name", d.label, "--connect", e.dsn}, &out), 0)
          << out;
      std::string id = stored_id(out);
      ServerRecord* c = connect(e.dsn);
      ASSERT_NE(c, nullptr);
      ASSERT_EQ(serverExecStatement(c, kvostr_copy((d.update + id).c_str()), 1, nullptr, 0), 1);
      std::string file = work_.file("damaged.kv1");
      EXPECT_EQ(kelvo({"dict", "open", d.label, "--connect", e.dsn, "--out", file}, &out), 1)
          << out;
      EXPECT_NE(out.find(d.named), std::string::npos) << out;
      EXPECT_FALSE(exists(file));
    }
  }
}

TEST_F(DictOpenTest, UnknownNamesAndVersionsAreUsageErrors) {
  for (const Engine& e : kEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    ASSERT_NE(create_and_save(e, "demo", "Demo"), "");
    std::string out;
    EXPECT_EQ(kelvo({"dict", "open", "Nobody", "--connect", e.dsn}, &out), 2) << out;
    EXPECT_EQ(kelvo({"dict", "open", "Demo", "--version", "2", "--connect", e.dsn}, &out), 2)
        << out;
    EXPECT_EQ(kelvo({"dict", "open", "--connect", e.dsn}, &out), 2) << out;
  }
}

TEST_F(DictOpenTest, AnOpenTakesTheLockUnlessItOnlyReads) {
  for (const Engine& e : kEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    ASSERT_NE(create_and_save(e, "demo", "Demo"), "");
    std::string out;
    ASSERT_EQ(kelvo({"dict", "open", "Demo", "--read-only", "--connect", e.dsn}, &out), 0) << out;
    EXPECT_EQ(lock_of(e.dsn, "Demo"), "");
    // The user (of the environment, where no log-in is given) becomes the holder; another
    // user's open takes the lock over and says from whom.
    struct Step {
      const char* user;
      const char* said;  // on the error stream, "" for nothing about the lock
    } steps[] = {{"ann", ""}, {"bob", "the lock held by ann passes to bob"}, {"bob", ""}};
    const char* env_user = std::getenv("USER");
    std::string kept_user = env_user ? env_user : "";
    bool had_user = env_user != nullptr;
    for (const Step& s : steps) {
      SCOPED_TRACE(s.user);
      setenv("USER", s.user, 1);
      EXPECT_EQ(kelvo({"dict", "open", "Demo", "--connect", e.dsn}, &out), 0) << out;
      EXPECT_EQ(lock_of(e.dsn, "Demo"), s.user);
      if (*s.said)
        EXPECT_NE(out.find(s.said), std::string::npos) << out;
      else
        EXPECT_EQ(out.find("passes"), std::string::npos) << out;
    }
    if (had_user)
      setenv("USER", kept_user.c_str(), 1);
    else
      unsetenv("USER");
  }
}

}  // namespace
}  // namespace kvo_test
