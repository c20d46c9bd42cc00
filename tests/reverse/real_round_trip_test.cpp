// Real schemas through the whole round trip: reversed with `kelvo reverse`, saved, written
// as DDL for target 171 with the options the README names for the engine, run into a fresh
// database with `kelvo run --script` and reversed again; the two dumps hold the same tables,
// columns in order with their types and null options, keys in key order, alternate keys and
// indexes with their names, and foreign keys with their columns, rules and kind. Small case
// tables show each fault the import had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "reverse/cli_fixture.h"
#include "support/odbc_env.h"

namespace reverse_test {
namespace {

using kvo_test::run_program;

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The options of the DDL for each engine (the README's): SQLite takes keys only inside
// CREATE TABLE.
const std::vector<std::string> kPostgresOptions = {"--option", "SGO_PHYSICAL_ORDER=1"};
const std::vector<std::string> kSqliteOptions = {"--option", "SGO_PHYSICAL_ORDER=1",
                                                 "--option", "SGO_PK_IN_CREATE=1",
                                                 "--option", "SGO_FK_IN_CREATE=1"};

// What a reverse dump says of the tables, comparable across the two runs: names as the
// target holds them (the reverse's "name cut" lines map the first run's names), relationship
// names and key numbers left out (the database and the model make them up).
struct Shape {
  std::map<std::string, std::vector<std::string>> columns;  // table -> "name type NULL key"
  std::map<std::string, std::string> keys;                  // table -> "primary key: a b"
  std::map<std::string, std::set<std::string>> indexes;     // table -> "name AK unique: a"
  std::set<std::string> relationships;                      // "parent -> child kind rules (pairs)"
  std::set<std::string> views;
  std::set<std::string> tables() const {
    std::set<std::string> out;
    for (const auto& entry : columns) out.insert(entry.first);
    return out;
  }
};

Shape shape_of(const std::string& dump) {
  // The names the reverse cut: columns by "table.column", tables and indexes by name.
  std::map<std::string, std::string> cut_table, cut_column, cut_index;
  std::regex cut(R"(name cut to \d+ characters: (index )?(\S+) -> (\S+))");
  std::istringstream lines(dump);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  for (const std::string& line : all) {
    std::smatch m;
    if (!std::regex_search(line, m, cut)) continue;
    std::string from = m[2], to = m[3];
    if (m[1].matched) {
      cut_index[from] = to;
    } else if (from.find('.') != std::string::npos) {
      cut_column[from] = to;
    } else {
      cut_table[from] = to;
    }
  }
  auto table_name = [&](const std::string& n) {
    auto it = cut_table.find(n);
    return it == cut_table.end() ? n : it->second;
  };
  std::string full_table;
  auto column_name = [&](const std::string& n) {
    auto it = cut_column.find(full_table + "." + n);
    return it == cut_column.end() ? n : it->second;
  };
  auto column_list = [&](const std::string& text) {
    std::istringstream words(text);
    std::string out;
    for (std::string w; words >> w;) out += " " + (w == "DESC" ? w : column_name(w));
    return out;
  };
  Shape s;
  std::string table;
  bool in_table = false;
  std::regex column(R"(  column (\S+) (.+?) (NOT NULL|NULL)( key)?( migrated)?( domain=\S+)?)");
  std::regex key(R"(  key (\S+) ([A-Z]+)\d* ?(unique)?:(.*))");
  std::regex rel(
      R"(relationship [^:]*: (\S+) -> (\S+) (identifying|non-identifying)(.*) \((.*)\))");
  for (const std::string& line : all) {
    if (line.rfind("diagram: ", 0) == 0) break;
    std::smatch m;
    if (line.rfind("table ", 0) == 0) {
      full_table = line.substr(6, line.find(' ', 6) - 6);
      table = table_name(full_table);
      s.columns[table];
      in_table = true;
    } else if (line.rfind("view ", 0) == 0) {
      s.views.insert(table_name(line.substr(5, line.find(' ', 5) - 5)));
      in_table = false;
    } else if (in_table && std::regex_match(line, m, column)) {
      s.columns[table].push_back(column_name(m[1]) + " " + m[2].str() + " " + m[3].str() +
                                 (m[4].matched ? " key" : ""));
    } else if (in_table && line.rfind("  primary key:", 0) == 0) {
      s.keys[table] = "primary key:" + column_list(line.substr(14));
    } else if (in_table && std::regex_match(line, m, key) && m[2] != "PK") {
      auto it = cut_index.find(m[1]);
      std::string name = it == cut_index.end() ? m[1].str() : it->second;
      s.indexes[table].insert(name + " " + m[2].str() + (m[3].matched ? " unique" : "") + ":" +
                              column_list(m[4]));
    } else if (std::regex_match(line, m, rel)) {
      // The pairs "child=parent" with both names as the target holds them.
      std::string child = m[2], parent = m[1], pairs;
      std::regex pair(R"((\w+)=(\w+))");
      std::string text = m[5];
      for (auto it = std::sregex_iterator(text.begin(), text.end(), pair);
           it != std::sregex_iterator(); ++it) {
        full_table = child;
        std::string c = column_name((*it)[1]);
        full_table = parent;
        std::string p = column_name((*it)[2]);
        pairs += (pairs.empty() ? "" : ", ") + c + "=" + p;
      }
      s.relationships.insert(table_name(parent) + " -> " + table_name(child) + " " + m[3].str() +
                             m[4].str() + " (" + pairs + ")");
    }
  }
  return s;
}

// The two shapes agree on the tables and views both hold; what the second lacks is what
// failed to run (a view that failed takes the relationships to its sources with it).
void expect_same(const Shape& first, const Shape& second, std::set<std::string> missing) {
  for (const std::string& v : first.views)
    if (!second.views.count(v)) missing.insert(v);
  for (const auto& [table, columns] : first.columns) {
    if (missing.count(table)) continue;
    auto found = second.columns.find(table);
    ASSERT_NE(found, second.columns.end()) << table;
    // A column that came through a foreign key to a table that failed is the child's own
    // in the second run; its key mark is the same.
    EXPECT_EQ(found->second, columns) << table;
    auto key = first.keys.find(table);
    auto key2 = second.keys.find(table);
    EXPECT_EQ(key2 == second.keys.end() ? "" : key2->second,
              key == first.keys.end() ? "" : key->second)
        << table;
    auto ix = first.indexes.find(table);
    auto ix2 = second.indexes.find(table);
    EXPECT_EQ(ix2 == second.indexes.end() ? std::set<std::string>() : ix2->second,
              ix == first.indexes.end() ? std::set<std::string>() : ix->second)
        << table;
  }
  std::set<std::string> expected;
  for (const std::string& r : first.relationships) {
    bool touches = false;
    for (const std::string& t : missing)
      if (r.rfind(t + " -> ", 0) == 0 || r.find(" -> " + t + " ") != std::string::npos)
        touches = true;
    if (!touches) expected.insert(r);
  }
  EXPECT_EQ(second.relationships, expected);
}

// The statements of a `kelvo run` log that failed, each as its first line.
std::vector<std::string> failed_statements(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::vector<std::string> block;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "Statement failed.") {
      for (const std::string& l : block)
        if (!l.empty() && l.rfind("ERROR", 0) != 0) {
          out.push_back(l);
          break;
        }
      block.clear();
    } else if (line == "Statement executed.") {
      block.clear();
    } else {
      block.push_back(line);
    }
  }
  return out;
}

class RealRoundTrip : public CliTest {
 protected:
  // kelvo reverse into a model file: the whole output (dump, cut-name lines).
  std::string reverse(const std::string& dsn, const std::string& model) {
    std::string out;
    std::vector<std::string> args = {KELVO_CLI, "reverse", dsn, "--target", "171"};
    if (!model.empty()) args.insert(args.end(), {"--out", model});
    EXPECT_EQ(run_program(args, &out), 0) << out;
    return out;
  }
  std::string ddl(const std::string& model, const std::vector<std::string>& options,
                  const std::string& script) {
    std::string out;
    std::vector<std::string> args = {KELVO_CLI, "ddl", model, "--target", "171"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--out", script});
    EXPECT_EQ(run_program(args, &out), 0) << out;
    return read_file(script);
  }
  // Runs the script into the data source; the failed statements' first lines.
  std::vector<std::string> run(const std::string& script, const std::string& dsn,
                               const std::string& login) {
    std::string out, log = work_.file("run.log");
    std::remove(log.c_str());
    run_program({KELVO_CLI, "run", "--script", script, "--target", "171", "--connect", dsn,
                 "--login", login, "--log", log},
                &out);
    std::string text = read_file(log);
    std::smatch m;
    failed_count_ =
        std::regex_search(text, m, std::regex(R"(Statements failed: (\d+))")) ? std::stoi(m[1]) : 0;
    return failed_statements(text);
  }
  std::string sqlite_dsn(const std::string& name, const std::string& sql) {
    std::string db = work_.file(name + ".db");
    std::remove(db.c_str());
    std::string out;
    if (!sql.empty()) {
      EXPECT_EQ(run_program({"sqlite3", db, sql}, &out), 0) << out;
    }
    kvo_test::shared_odbc().add_sqlite_dsn(name, db);
    return name;
  }
  std::string postgres_dsn(const std::string& name, const std::string& sql) {
    auto& pg = kvo_test::shared_postgres();
    if (!pg.started()) return "";
    pg.psql("postgres", "DROP DATABASE IF EXISTS " + name);
    if (!pg.create_database(name)) return "";
    std::string out;
    if (!sql.empty()) {
      EXPECT_EQ(pg.psql(name, sql, &out), 0) << out;
    }
    kvo_test::shared_odbc().add_postgres_dsn(name, pg.port(), name, "postgres");
    return name;
  }
  // The whole trip; the statements that failed.
  std::vector<std::string> trip(const std::string& from, const std::string& to,
                                const std::vector<std::string>& options, const std::string& login,
                                std::string* first, std::string* second) {
    std::string model = work_.file(from + ".KV1"), script = work_.file(from + ".sql");
    *first = reverse(from, model);
    ddl(model, options, script);
    std::vector<std::string> failed = run(script, to, login);
    *second = reverse(to, "");
    return failed;
  }

  kvo_test::TempDir work_{"kelvo-real-trip"};
  int failed_count_ = 0;  // the last run's count of failed statements
};

// ---- The faults, one small schema each --------------------------------------------------

TEST_F(RealRoundTrip, AForeignKeyNamedApartFromTheParentKeyLeavesTheChildItsOwnKey) {
  std::string dsn = sqlite_dsn(
      "role_names",
      "CREATE TABLE parent (id INTEGER NOT NULL PRIMARY KEY, name TEXT);"
      "CREATE TABLE child (id INTEGER NOT NULL PRIMARY KEY, parent_id INTEGER REFERENCES "
      "parent(id), note TEXT);"
      "CREATE TABLE grandchild (a INTEGER NOT NULL, b INTEGER NOT NULL, child_ref INTEGER NOT "
      "NULL REFERENCES child(id), PRIMARY KEY (a, b));"
      "CREATE TABLE pair (x INTEGER NOT NULL, y INTEGER NOT NULL, ga INTEGER NOT NULL, gb "
      "INTEGER NOT NULL, PRIMARY KEY (x, y), FOREIGN KEY (ga, gb) REFERENCES grandchild(a, b));");
  std::string model = work_.file("role_names.KV1");
  std::string out = reverse(dsn, model);
  EXPECT_NE(out.find("entity child: id(key) parent_id(fk) note\n"), std::string::npos) << out;
  EXPECT_NE(out.find("entity grandchild: a(key) b(key) child_ref(fk)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("entity pair: x(key) y(key) ga(fk) gb(fk)\n"), std::string::npos) << out;
  std::string script = ddl(model, kSqliteOptions, work_.file("role_names.sql"));
  std::regex child(R"(CREATE TABLE child \(\s*id\s+INTEGER NOT NULL,\s*parent_id\s+INTEGER,\s*)"
                   R"(note\s+TEXT,\s*PRIMARY KEY \(id\))");
  EXPECT_TRUE(std::regex_search(script, child)) << script;
  std::regex pair(R"(CREATE TABLE pair \(\s*x\s+INTEGER NOT NULL,\s*y\s+INTEGER NOT NULL,\s*)"
                  R"(ga\s+INTEGER NOT NULL,\s*gb\s+INTEGER NOT NULL,\s*PRIMARY KEY \(x, y\))");
  EXPECT_TRUE(std::regex_search(script, pair)) << script;
  EXPECT_EQ(script.find("CHAR(18)"), std::string::npos) << "no phantom column: " << script;
}

// The chain of the benchmark: every table its own key `id` and a non-key `parent_id` to the
// table before it.
TEST_F(RealRoundTrip, AThousandTableChainKeepsEveryTablesOwnKey) {
  std::string sql = "CREATE TABLE t0 (id INTEGER NOT NULL PRIMARY KEY, parent_id INTEGER);";
  for (int i = 1; i < 1000; ++i)
    sql += "CREATE TABLE t" + std::to_string(i) +
           " (id INTEGER NOT NULL PRIMARY KEY, parent_id INTEGER REFERENCES t" +
           std::to_string(i - 1) + "(id));";
  std::string dsn = sqlite_dsn("chain", sql);
  std::string model = work_.file("chain.KV1");
  std::string out = reverse(dsn, model);
  std::string script = ddl(model, kSqliteOptions, work_.file("chain.sql"));
  int whole = 0;
  for (int i = 1; i < 1000; ++i) {
    std::string t = "t" + std::to_string(i);
    whole += out.find("entity " + t + ": id(key) parent_id(fk)\n") != std::string::npos;
  }
  EXPECT_EQ(whole, 999) << out.substr(0, 4000);
  std::regex table(R"(CREATE TABLE t\d+ \(\s*id\s+INTEGER NOT NULL,\s*parent_id\s+INTEGER,\s*)"
                   R"(PRIMARY KEY \(id\))");
  EXPECT_EQ(std::distance(std::sregex_iterator(script.begin(), script.end(), table),
                          std::sregex_iterator()),
            1000);
  EXPECT_EQ(script.find("CHAR(18)"), std::string::npos);
}

TEST_F(RealRoundTrip, ForeignKeyRulesAreTheCatalogues) {
  std::string dsn =
      sqlite_dsn("rules",
                 "CREATE TABLE p (id INTEGER NOT NULL PRIMARY KEY);"
                 "CREATE TABLE c (id INTEGER NOT NULL PRIMARY KEY,"
                 " a INTEGER REFERENCES p(id) ON DELETE CASCADE ON UPDATE CASCADE,"
                 " b INTEGER REFERENCES p(id) ON DELETE SET NULL ON UPDATE SET NULL,"
                 " d INTEGER REFERENCES p(id) ON DELETE SET DEFAULT ON UPDATE SET DEFAULT,"
                 " e INTEGER REFERENCES p(id) ON DELETE RESTRICT ON UPDATE RESTRICT,"
                 " f INTEGER REFERENCES p(id) ON DELETE NO ACTION ON UPDATE NO ACTION);");
  std::string model = work_.file("rules.KV1");
  std::string out = reverse(dsn, model);
  struct Case {
    const char* column;
    const char* codes;   // delete, update, insert as the dump shows them
    const char* clause;  // what DDL writes
  } cases[] = {
      {"a", "10005 10001", "ON DELETE CASCADE\\s+ON UPDATE CASCADE"},
      {"b", "10006 10002", "ON DELETE SET NULL\\s+ON UPDATE SET NULL"},
      {"d", "10007 10003", "ON DELETE SET DEFAULT\\s+ON UPDATE SET DEFAULT"},
      {"e", "10004 10000", "ON DELETE RESTRICT\\s+ON UPDATE RESTRICT"},
      // No action is read as restrict, and never as set null on a nullable column.
      {"f", "10004 10000", "ON DELETE RESTRICT\\s+ON UPDATE RESTRICT"},
  };
  std::string script = ddl(model, kSqliteOptions, work_.file("rules.sql"));
  for (const Case& c : cases) {
    std::regex line("relationship [^:]*: p -> c non-identifying nulls allowed " +
                    std::string(c.codes) + " 10008 \\(" + c.column + "=id\\)");
    EXPECT_TRUE(std::regex_search(out, line)) << c.column << "\n" << out;
    std::regex clause("FOREIGN KEY \\(" + std::string(c.column) + "\\)\\s+REFERENCES p\\s+" +
                      c.clause);
    EXPECT_TRUE(std::regex_search(script, clause)) << c.column << "\n" << script;
  }
}

TEST_F(RealRoundTrip, ASqliteReferenceWithoutColumnsIsToTheParentsKey) {
  std::string dsn =
      sqlite_dsn("bare_references",
                 "CREATE TABLE product (code TEXT NOT NULL, variant INTEGER NOT NULL, name TEXT,"
                 " PRIMARY KEY (code, variant));"
                 "CREATE TABLE stock (product_code TEXT NOT NULL, product_variant INTEGER NOT NULL,"
                 " depot INTEGER NOT NULL, PRIMARY KEY (product_code, product_variant, depot),"
                 " FOREIGN KEY (product_code, product_variant) REFERENCES product);"
                 "CREATE TABLE note (id INTEGER NOT NULL PRIMARY KEY, pc TEXT, pv INTEGER,"
                 " FOREIGN KEY (pc, pv) REFERENCES product);");
  std::string out = reverse(dsn, "");
  EXPECT_NE(out.find("product -> stock identifying 10004 10000 10008 (product_code=code, "
                     "product_variant=variant)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("product -> note non-identifying nulls allowed 10004 10000 10008 (pc=code, "
                     "pv=variant)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("entity stock: product_code(key,fk) product_variant(key,fk) depot(key)\n"),
            std::string::npos)
      << "no column twice: " << out;
  EXPECT_NE(out.find("entity note: id(key) pc(fk) pv(fk)\n"), std::string::npos) << out;
}

TEST_F(RealRoundTrip, TypesKeepTheLengthsTheDatabaseHasAndNoOthers) {
  std::string sqlite = sqlite_dsn("types",
                                  "CREATE TABLE t (a INTEGER NOT NULL PRIMARY KEY,"
                                  " b VARCHAR, c VARCHAR(20), d NUMERIC, e NUMERIC(8,2),"
                                  " f TEXT, g BOOLEAN);");
  std::string out = reverse(sqlite, "");
  for (const char* line :
       {"  column b VARCHAR NULL\n", "  column c VARCHAR(20) NULL\n", "  column d NUMERIC NULL\n",
        "  column e NUMERIC(8,2) NULL\n", "  column f TEXT NULL\n", "  column g BOOLEAN NULL\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  std::string pg = postgres_dsn(
      "types_pg",
      "CREATE DOMAIN name50 AS varchar(50); CREATE TABLE t (a integer PRIMARY KEY, b numeric,"
      " c numeric(8,2), d varchar, e varchar(20), f uuid, g xml, h text, i boolean,"
      " j timestamp(3) with time zone, k name50, l int[], m bit varying(5));");
  if (pg.empty()) GTEST_SKIP() << kvo_test::shared_postgres().error();
  std::string model = work_.file("types_pg.KV1");
  out = reverse(pg, model);
  for (const char* line :
       {"  column b numeric NULL\n", "  column c numeric(8,2) NULL\n",
        "  column d character varying NULL\n", "  column e character varying(20) NULL\n",
        "  column f uuid NULL\n", "  column g xml NULL\n", "  column h text NULL\n",
        "  column i boolean NULL\n", "  column j timestamp(3) with time zone NULL\n",
        "  column k character varying(50) NULL domain=name50\n", "  column l integer[] NULL\n",
        "  column m bit varying(5) NULL\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  // The script runs: no length the database never had, no modifier on a domain.
  std::string script = ddl(model, kPostgresOptions, work_.file("types_pg.sql"));
  std::string to = postgres_dsn("types_pg2", "");
  EXPECT_EQ(run(work_.file("types_pg.sql"), to, "postgres"), std::vector<std::string>()) << script;
  EXPECT_EQ(shape_of(reverse(to, "")).columns["t"].size(), 13u);
}

TEST_F(RealRoundTrip, KeysAndColumnsStandInTheCataloguesOrder) {
  std::string dsn = postgres_dsn(
      "order_pg",
      "CREATE TABLE p (id integer PRIMARY KEY);"
      "CREATE TABLE c (z integer NOT NULL, y integer NOT NULL, small_ref smallint REFERENCES p,"
      " x text, w integer NOT NULL, PRIMARY KEY (w, z, y));");
  if (dsn.empty()) GTEST_SKIP() << kvo_test::shared_postgres().error();
  std::string model = work_.file("order_pg.KV1");
  std::string out = reverse(dsn, model);
  EXPECT_NE(out.find("  primary key: w z y\n"), std::string::npos) << out;
  std::string script = ddl(model, kPostgresOptions, work_.file("order_pg.sql"));
  std::regex table(R"(CREATE TABLE c \(\s*z\s+integer NOT NULL,\s*y\s+integer NOT NULL,\s*)"
                   R"(small_ref\s+smallint,\s*x\s+text,\s*w\s+integer NOT NULL\s*\))");
  EXPECT_TRUE(std::regex_search(script, table)) << script;
  EXPECT_TRUE(std::regex_search(script, std::regex(R"(PRIMARY KEY \(w, z, y\))"))) << script;
}

TEST_F(RealRoundTrip, ThePrimaryKeysOwnIndexIsNoAlternateKeyAndIndexNamesReachTheDdl) {
  struct Engine {
    std::string dsn;
    std::vector<std::string> options;
  };
  std::string sql =
      "CREATE TABLE t (a integer NOT NULL, b integer NOT NULL, c integer, PRIMARY KEY (a, b));"
      "CREATE INDEX by_c ON t (c); CREATE UNIQUE INDEX unique_c_a ON t (c, a);";
  std::vector<Engine> engines = {{sqlite_dsn("pk_index", sql), kSqliteOptions}};
  std::string pg = postgres_dsn("pk_index_pg", sql);
  if (!pg.empty()) engines.push_back({pg, kPostgresOptions});
  for (const Engine& e : engines) {
    std::string model = work_.file(e.dsn + ".KV1");
    std::string out = reverse(e.dsn, model);
    std::string script = ddl(model, e.options, work_.file(e.dsn + ".sql"));
    EXPECT_NE(out.find("  key by_c IE1: c\n"), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("  key unique_c_a AK\\d unique: c a\n"))) << out;
    std::regex alternate("\n  key \\S+ AK\\d");
    EXPECT_EQ(std::distance(std::sregex_iterator(out.begin(), out.end(), alternate),
                            std::sregex_iterator()),
              1)
        << "the key's own index is no alternate key: " << out;
    EXPECT_NE(script.find("CREATE INDEX by_c ON t"), std::string::npos) << script;
    EXPECT_NE(script.find("CREATE UNIQUE INDEX unique_c_a ON t"), std::string::npos) << script;
    std::string unique = "CREATE UNIQUE INDEX";
    EXPECT_EQ(script.find(unique), script.rfind(unique)) << "one unique index: " << script;
  }
}

TEST_F(RealRoundTrip, CutNamesAreMadeUniqueAndListed) {
  std::string dsn =
      sqlite_dsn("cut_names",
                 "CREATE TABLE transactionhistoryarchive (id INTEGER NOT NULL PRIMARY KEY,"
                 " quantity_on_hand_first INTEGER, quantity_on_hand_second INTEGER);"
                 "CREATE TABLE transactionhistory (id INTEGER NOT NULL PRIMARY KEY);"
                 "CREATE INDEX transactionhistoryarchive_first ON transactionhistoryarchive"
                 " (quantity_on_hand_first);"
                 "CREATE INDEX transactionhistoryarchive_second ON transactionhistoryarchive"
                 " (quantity_on_hand_second);");
  std::string model = work_.file("cut_names.KV1");
  std::string out = reverse(dsn, model);
  for (const char* line :
       {// Cut to 18 it would be the other table's name.
        "kelvo reverse: name cut to 18 characters: transactionhistoryarchive -> "
        "transactionhistor1\n",
        "kelvo reverse: name cut to 18 characters: "
        "transactionhistoryarchive.quantity_on_hand_first "
        "-> quantity_on_hand_f\n",
        "kelvo reverse: name cut to 18 characters: "
        "transactionhistoryarchive.quantity_on_hand_second "
        "-> quantity_on_hand_s\n",
        // Indexes and tables share one scope.
        "kelvo reverse: name cut to 18 characters: index transactionhistoryarchive_second -> "
        "transactionhistor2\n",
        "kelvo reverse: name cut to 18 characters: index transactionhistoryarchive_first -> "
        "transactionhistor3\n",
        "log: name cut to 18 characters: transactionhistoryarchive -> transactionhistor1\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  std::string script = ddl(model, kSqliteOptions, work_.file("cut_names.sql"));
  std::string to = sqlite_dsn("cut_names_run", "");
  EXPECT_EQ(run(work_.file("cut_names.sql"), to, "x"), std::vector<std::string>()) << script;
  Shape back = shape_of(reverse(to, ""));
  EXPECT_EQ(back.tables(), (std::set<std::string>{"transactionhistory", "transactionhistor1"}));
  EXPECT_EQ(back.indexes["transactionhistor1"],
            (std::set<std::string>{"transactionhistor2 IE: quantity_on_hand_s",
                                   "transactionhistor3 IE: quantity_on_hand_f"}));
}

// Names that are reserved words are quoted in the DDL although quoting is off, in every
// place a name stands: the table, its columns, the key, the foreign key and its parent, an
// index's columns. The script then runs, and the names come back.
TEST_F(RealRoundTrip, ReservedWordsAsNamesAreQuotedWithQuotingOff) {
  std::string dsn =
      sqlite_dsn("reserved",
                 "CREATE TABLE \"order\" (\"group\" INTEGER NOT NULL PRIMARY KEY, \"primary\" TEXT,"
                 " name TEXT); CREATE INDEX by_primary ON \"order\" (\"primary\");"
                 "CREATE TABLE \"user\" (id INTEGER NOT NULL PRIMARY KEY,"
                 " \"order\" INTEGER REFERENCES \"order\"(\"group\"));");
  std::string model = work_.file("reserved.KV1");
  std::string first = reverse(dsn, model);
  std::string script = ddl(model, kSqliteOptions, work_.file("reserved.sql"));
  for (const char* quoted : {"CREATE TABLE \"order\" (", "\"group\" ", "\"primary\" ",
                             "PRIMARY KEY (\"group\")", "CREATE TABLE \"user\" (",
                             "FOREIGN KEY (\"order\")", "REFERENCES \"order\"", "ON \"order\""})
    EXPECT_NE(script.find(quoted), std::string::npos) << quoted << "\n" << script;
  EXPECT_NE(script.find(" name "), std::string::npos) << "other names stay bare: " << script;
  std::string to = sqlite_dsn("reserved_back", "");
  EXPECT_EQ(run(work_.file("reserved.sql"), to, "x"), std::vector<std::string>()) << script;
  expect_same(shape_of(first), shape_of(reverse(to, "")), {});
}

// ---- The round trips of real schemas ------------------------------------------------------

TEST_F(RealRoundTrip, ChinookOnSqliteComesBackTheSame) {
  std::string from = sqlite_dsn(
      "chinook_trip", ".read " + std::string(KELVO_FIXTURES) + "/chinook/chinook_sqlite.sql");
  std::string to = sqlite_dsn("chinook_trip_back", "");
  std::string first, second;
  EXPECT_EQ(trip(from, to, kSqliteOptions, "x", &first, &second), std::vector<std::string>());
  expect_same(shape_of(first), shape_of(second), {});
  EXPECT_EQ(shape_of(second).relationships.size(), 11u) << second;
}

TEST_F(RealRoundTrip, ChinookOnPostgresComesBackTheSame) {
  auto& pg = kvo_test::shared_postgres();
  if (!pg.started()) GTEST_SKIP() << pg.error();
  // The script makes its own database, chinook (which another suite may have made already).
  std::string out;
  run_program(
      {"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U", "postgres",
       "-d", "postgres", "-f", std::string(KELVO_FIXTURES) + "/chinook/chinook_postgresql.sql"},
      &out);
  std::string from = "chinook_trip_pg";
  kvo_test::shared_odbc().add_postgres_dsn(from, pg.port(), "chinook", "postgres");
  std::string to = postgres_dsn("chinook_trip_pg_back", "");
  std::string first, second;
  EXPECT_EQ(trip(from, to, kPostgresOptions, "postgres", &first, &second),
            std::vector<std::string>());
  expect_same(shape_of(first), shape_of(second), {});
  EXPECT_EQ(shape_of(second).relationships.size(), 11u) << second;
}

// A generated model of 200 tables, its DDL run on each engine, then the round trip.
TEST_F(RealRoundTrip, AGeneratedModelComesBackTheSameOnBothEngines) {
  struct Engine {
    std::string from, to;
    std::vector<std::string> options;
    std::string login;
  };
  std::vector<Engine> engines = {
      {sqlite_dsn("gen_trip", ""), sqlite_dsn("gen_trip_back", ""), kSqliteOptions, "x"}};
  std::string pg = postgres_dsn("gen_trip_pg", "");
  if (!pg.empty())
    engines.push_back({pg, postgres_dsn("gen_trip_pg_back", ""), kPostgresOptions, "postgres"});
  for (const Engine& e : engines) {
    std::string script = work_.file(e.from + "_gen.sql");
    ddl("gen:200", e.options, script);
    ASSERT_EQ(run(script, e.from, e.login), std::vector<std::string>()) << e.from;
    std::string first, second;
    EXPECT_EQ(trip(e.from, e.to, e.options, e.login, &first, &second), std::vector<std::string>())
        << e.from;
    Shape back = shape_of(second);
    expect_same(shape_of(first), back, {});
    EXPECT_EQ(back.columns.size(), 200u) << e.from;
    EXPECT_EQ(back.relationships.size(), 199u) << e.from;
  }
}

// Pagila is written for a newer PostgreSQL than the one installed here: the two things this
// one lacks (uuidv7() and virtual generated columns) are given their older forms, and the
// vector extension's table is left to fail; everything else is the fixture's.
TEST_F(RealRoundTrip, PagilaComesBackTheSameExceptWhatNeedsTheEnginesOwnTypes) {
  std::string from = postgres_dsn("pagila_trip", "");
  if (from.empty()) GTEST_SKIP() << kvo_test::shared_postgres().error();
  std::string schema = read_file(std::string(KELVO_FIXTURES) + "/pagila/pagila-schema.sql");
  schema = std::regex_replace(schema, std::regex(" VIRTUAL\n"), " STORED\n");
  schema = std::regex_replace(schema, std::regex("uuidv7\\(\\)"), "gen_random_uuid()");
  std::string loaded = work_.file("pagila.sql");
  std::ofstream(loaded) << schema;
  auto& pg = kvo_test::shared_postgres();
  std::string out;
  run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U",
               "postgres", "-d", from, "-f", loaded},
              &out);
  std::string to = postgres_dsn("pagila_trip_back", "");
  std::string first, second;
  std::vector<std::string> failed = trip(from, to, kPostgresOptions, "postgres", &first, &second);
  // The one table of an enum type (film's rating) and what refers to it: its four indexes,
  // its key, the five foreign keys to or from it, and six of the seven views, written as the
  // catalogue gives them (sales_by_store runs on its own). (The run's log keeps only its last
  // lines, so the statements are checked by kind and counted by the run.)
  EXPECT_EQ(failed_count_, 17) << ::testing::PrintToString(failed);
  for (const std::string& statement : failed)
    EXPECT_TRUE(statement.rfind("CREATE VIEW ", 0) == 0 || statement == "CREATE TABLE film (" ||
                statement.rfind("CREATE INDEX ", 0) == 0 || statement.rfind("ALTER TABLE ", 0) == 0)
        << statement;
  std::set<std::string> missing;
  Shape back = shape_of(second);
  for (const std::string& t : shape_of(first).tables())
    if (!back.columns.count(t)) missing.insert(t);
  EXPECT_EQ(missing, std::set<std::string>{"film"});
  expect_same(shape_of(first), shape_of(second), {"film"});
  EXPECT_GT(shape_of(second).relationships.size(), 20u) << second;
}

}  // namespace
}  // namespace reverse_test
