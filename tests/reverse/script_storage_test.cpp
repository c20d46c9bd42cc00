// The storage clauses a script writes after a table's or an index's columns: kept as the
// table's or the index's physical properties named by their keywords, the storage objects
// they name found or made once; what the model keeps nothing of read over cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dbms/dbms_neighbours.h"
#include "import_model.h"
#include "kelvo/dbms.h"
#include "kelvo/reverse.h"
#include "model/model_fixture.h"
#include "reverse/import_builder.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_lexer.h"
#include "reverse/script/ddl_script.h"

namespace reverse_test {
namespace {

using Obj = kvo_host::ImportModel::Object;

// Gives each test an import from a script text into a host model it can inspect. Tests call import
// first and then look objects up with table, key_group and properties, all of which read host_.
// The pointers they get belong to that model and die with the next import or with TearDown.
class ScriptStorage : public model_test::ModelTest {
 protected:
  // Imports the script as the DBMS into a fresh host model, every statement in error skipped.
  void import(DbmsId dbms, const std::string& script, int version = 0) {
    // The DBMS is chosen before its version, and both before the import starts. Version 0 means
    // that no version is set explicitly.
    KelvoSetDBMS(window, dbms);
    if (version) KelvoSetDBMSVersion(window, version);
    // A new model for each import keeps the objects of one case from showing up in the next, where
    // the same table names come back.
    host_ = std::make_unique<kvo_host::ImportModel>();
    // The import reaches the model through this API, so it is registered before sql_import_init
    // and withdrawn only after sql_import_done.
    kvoSetKvooAPI(host_->api());
    sql_import_set_use_re_options(1);
    sql_import_init(nullptr, nullptr, 1, nullptr, 1);
    import_state().statusOperation = 4017;
    sqlimpor_set_start_error_mode(2);
    // fmemopen takes a writable buffer, while the script is const, so the stream reads from a
    // copy. The copy has to outlive the reading, as the stream does not own it. The size leaves
    // out the terminating null.
    std::string text = script;
    FILE* stream = fmemopen(text.data(), text.size(), "rb");
    ASSERT_TRUE(stream);
    sqlimpor_import_file(stream, 0, nullptr);
    // The error mode and the status operation outlive a single import, so both are set again once
    // the file has been read.
    sqlimpor_set_start_error_mode(-1);
    import_state().statusOperation = 4021;
    sql_import_done();
    // Only the registration ends here. The model itself stays in host_ for the checks.
    kvoSetKvooAPI(nullptr);
  }
  // The model goes first and the datatype table is loaded while the base class has not yet torn
  // down, since that call still uses its window.
  void TearDown() override {
    host_.reset();
    dbms_load_window_datatype_table(window, 0, 0);  // the DBMS's datatype table
    ModelTest::TearDown();
  }
  const Obj* table(const std::string& name) const { return host_->object(host_->find_table(name)); }
  // Searches only the children of the named table, so an index of the same name on another table
  // is not found. A missing table is treated like one without children and gives null as well.
  const Obj* key_group(const std::string& table_name, const std::string& name) const {
    const Obj* t = table(table_name);
    for (intptr_t k : t ? t->children : std::vector<intptr_t>())
      if (host_->object(k)->kind == kvo_host::ImportModel::OBJ_KEY_GROUP &&
          host_->object(k)->name == name)
        return host_->object(k);
    return nullptr;
  }
  // The object's physical properties: texts as written, numbers as "0", objects as "@name".
  std::map<std::string, std::string> properties(const Obj* o) const {
    // A null object gives an empty map, which equals an expectation of no properties. Callers
    // therefore have to check by other means that the object exists.
    std::map<std::string, std::string> out;
    if (!o) return out;
    // Texts whose names are in mixed or lower case are left out, so the result holds just what can
    // be compared with a script's clauses.
    for (const auto& [keyword, text] : o->texts)
      if (is_keyword(keyword)) out[keyword] = text;
    // The @ tells a reference to a storage object from a plain text. TABLESPACE is "@users" for
    // the Oracle table but "fast" for the SMARTSTAR one, where the name is kept as text.
    for (const auto& [keyword, object] : o->refs)
      if (is_keyword(keyword)) out[keyword] = "@" + host_->object(object)->name;
    return out;
  }
  // Physical properties are named by upper-case keywords or by a "<name>" of their own.
  static bool is_keyword(const std::string& name) {
    // A name passes when upper-casing leaves it unchanged, so digits, blanks and signs do no harm,
    // as in "FREESPACE =". Names like "<using>" are in lower case and pass only through the test
    // of the first character.
    return name == keyword_upper(name) || (!name.empty() && (name[0] == '<' || name[0] == ','));
  }
  // Changes the ASCII letters only and so does not depend on the locale.
  static std::string keyword_upper(std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
  }
  std::unique_ptr<kvo_host::ImportModel> host_;
};

// Each case imports one script and compares the full property map of its table. A missing property
// fails the case, and so does an extra one, which is how the cases with an empty map show that ON
// COMMIT DROP and a table without clauses leave nothing behind.
TEST_F(ScriptStorage, EachDialectsTableClausesBecomeTheTablesPhysicalProperties) {
  using Props = std::map<std::string, std::string>;
  // Some clauses change form on the way. PARALLEL (DEGREE 4 INSTANCES 2) loses its parentheses,
  // and IN db1.ts1 becomes two references, to a database and to a tablespace. NO FALLBACK leaves
  // no property while FALLBACK does. An Oracle range partition list becomes one text under
  // PARTITION, laid out again with CR LF line ends, whereas HASH (id) PARTITIONS 4 is split into
  // PARTITION BY and PARTITIONS.
  struct Case {
    DbmsId dbms;
    const char* script;
    const char* table;
    // Keywords that carry no value, such as CACHE or STRICT, are expected as the number 0. Here
    // that means the keyword is present, not that it is switched off.
    Props expected;
  } cases[] = {
      {DBMS_SMARTSTAR,
       "CREATE TABLE t (a int) WITH (fillfactor=70) TABLESPACE fast;",
       "t",
       {{"WITH", "(fillfactor=70)"}, {"TABLESPACE", "fast"}}},
      {DBMS_SMARTSTAR,
       "CREATE TABLE public.payment (d date, amount numeric(5,2))\nPARTITION BY RANGE (d);",
       "payment",
       {{"PARTITION BY", "RANGE (d)"}}},
      {DBMS_SMARTSTAR,
       "CREATE TABLE m (a int) ENGINE=InnoDB AUTO_INCREMENT=5 DEFAULT CHARSET=utf8mb4;",
       "m",
       {{"ENGINE", "InnoDB"}, {"AUTO_INCREMENT", "5"}, {"DEFAULT CHARSET", "utf8mb4"}}},
      {DBMS_SMARTSTAR,
       "CREATE TABLE s (a int) WITHOUT ROWID, STRICT;",
       "s",
       {{"WITHOUT ROWID", "0"}, {"STRICT", "0"}}},
      {DBMS_SMARTSTAR, "CREATE TEMPORARY TABLE tt (a int) ON COMMIT DROP;", "tt", {}},
      {DBMS_SMARTSTAR, "CREATE TABLE plain (a int);", "plain", {}},
      {DBMS_ORACLE,
       "CREATE TABLE o (a int) TABLESPACE users PCTFREE 10\n"
       "  STORAGE (INITIAL 64K NEXT 1M FREELIST GROUPS 2) NOLOGGING\n"
       "  PARALLEL (DEGREE 4 INSTANCES 2) CACHE;",
       "o",
       {{"TABLESPACE", "@users"},
        {"PCTFREE", "10"},
        {"INITIAL", "64K"},
        {"NEXT", "1M"},
        {"FREELIST GROUPS", "2"},
        {"LOGGING_GRP", "NOLOGGING"},
        {"PARALLEL", "DEGREE 4 INSTANCES 2"},
        {"CACHE", "0"}}},
      {DBMS_ORACLE,
       "CREATE TABLE p (a int) PARALLEL 8 LOGGING;",
       "p",
       {{"PARALLEL", "8"}, {"LOGGING_GRP", "LOGGING"}}},
      {DBMS_ORACLE,
       "CREATE TABLE sales (id int, d date) PARTITION BY RANGE (d)\n"
       " (PARTITION p1 VALUES LESS THAN (TO_DATE('2020-01-01', 'YYYY-MM-DD'))\n"
       "    TABLESPACE ts1 STORAGE (INITIAL 64K FREELIST GROUPS 2),\n"
       "  PARTITION p2 VALUES LESS THAN (MAXVALUE) NOLOGGING)\n"
       " TABLESPACE users;",
       "sales",
       {{"PARTITION",
         "PARTITION BY RANGE (d)\r\n(PARTITION p1\r\n"
         " VALUES LESS THAN (TO_DATE('2020-01-01', 'YYYY-MM-DD'))\r\n"
         "       TABLESPACE ts1\r\n       INITIAL 64K\r\n       FREELIST GROUPS 2\r\n, \r\n"
         "PARTITION p2\r\n VALUES LESS THAN (MAXVALUE)\r\n       NOLOGGING\r\n)"},
        {"TABLESPACE", "@users"}}},
      {DBMS_ORACLE,
       "CREATE TABLE h (id int) PARTITION BY HASH (id) PARTITIONS 4;",
       "h",
       {{"PARTITION BY", "HASH (id)"}, {"PARTITIONS", "4"}}},
      {DBMS_SQLSERVER, "CREATE TABLE q (a int) ON [PRIMARY]\ngo\n", "q", {{"SEGMENT", "@PRIMARY"}}},
      {DBMS_DB2,
       "CREATE TABLE d (a int) IN db1.ts1;",
       "d",
       {{"IN DATABASE", "@db1"}, {"IN TABLESPACE", "@ts1"}}},
      {DBMS_DB2, "CREATE TABLE e (a int) IN DATABASE db2;", "e", {{"IN DATABASE", "@db2"}}},
      {DBMS_TERADATA,
       "CREATE MULTISET TABLE sales.t, NO FALLBACK, NO BEFORE JOURNAL, DUAL AFTER JOURNAL,\n"
       "  WITH JOURNAL TABLE = sales.jt, FREESPACE = 10 PERCENT,\n"
       "  DATABLOCKSIZE = 16384 BYTES (a INTEGER) PRIMARY INDEX (a);",
       "t",
       {{"JOURNAL", "NO BEFORE JOURNAL DUAL AFTER JOURNAL"},
        {"WITH JOURNAL TABLE =", "sales.jt"},
        {"FREESPACE =", "10 PERCENT"},
        {"DATABLOCKSIZE =", "DATABLOCKSIZE = 16384 BYTES"}}},
      {DBMS_TERADATA,
       "CREATE SET TABLE m, FALLBACK, MINIMUM DATABLOCKSIZE (a INTEGER)\n"
       "  UNIQUE PRIMARY INDEX mi (a);",
       "m",
       {{"FALLBACK PROTECTION", ""}, {"DATABLOCKSIZE =", "MINIMUM DATABLOCKSIZE"}}},
      {DBMS_INFORMIX,
       "CREATE TABLE f (a int) IN dbs1 EXTENT SIZE 32 NEXT SIZE 16 LOCK MODE ROW;",
       "f",
       {{"<<STORAGE OPTION>>", "<<IN DBSPACE>>"},
        {"IN", "dbs1"},
        {"EXTENT SIZE", "32"},
        {"NEXT SIZE", "16"},
        {"LOCK MODE", "ROW"}}},
      {DBMS_INFORMIX,
       "CREATE TABLE g (a int) FRAGMENT BY ROUND ROBIN IN dbs1, dbs2 LOCK MODE PAGE;",
       "g",
       {{"<<STORAGE OPTION>>", "<<ROUND ROBIN>>"},
        {"FRAGMENT BY ROUND ROBIN IN", "dbs1,dbs2"},
        {"LOCK MODE", "PAGE"}}},
      {DBMS_INFORMIX,
       "CREATE TABLE x (a int) FRAGMENT BY EXPRESSION a < 10 IN dbs1,\n"
       "  a >= 10 AND a < 20 IN dbs2, REMAINDER IN dbs3;",
       "x",
       {{"<<STORAGE OPTION>>", "<<EXPRESSION>>"},
        {"FRAGMENT BY EXPRESSION", "a < 10 IN dbs1, a >= 10 AND a < 20 IN dbs2"},
        {", REMAINDER IN", "@dbs3"}}},
  };
  for (const Case& c : cases) {
    // Adds the script to every failure message, as the cases share the same checks.
    SCOPED_TRACE(c.script);
    import(c.dbms, c.script);
    const Obj* t = table(c.table);
    // The pointer is dereferenced below, so a missing table has to end the test here.
    ASSERT_TRUE(t);
    EXPECT_EQ(properties(t), c.expected);
    // The columns were read: the clauses ended the statement cleanly.
    EXPECT_FALSE(t->children.empty());
  }
}

// Both tables name the same database and tablespace, so the second statement has to find the
// objects the first one made.
TEST_F(ScriptStorage, AStorageObjectNamedTwiceIsMadeOnce) {
  import(DBMS_DB2, "CREATE TABLE d (a int) IN db1.ts1;\nCREATE TABLE e (a int) IN db1.ts1;");
  ASSERT_TRUE(table("d") && table("e"));
  // The references are compared as handles, not by name, because two separate copies of ts1 would
  // have equal names.
  EXPECT_EQ(table("d")->refs.at("IN TABLESPACE"), table("e")->refs.at("IN TABLESPACE"));
  EXPECT_EQ(table("d")->refs.at("IN DATABASE"), table("e")->refs.at("IN DATABASE"));
  EXPECT_NE(table("d")->refs.at("IN DATABASE"), table("d")->refs.at("IN TABLESPACE"));
  // One database and one tablespace make 2. Without sharing, the two tables would bring 4.
  EXPECT_EQ(host_->count(kvo_host::ImportModel::OBJ_PHYSOBJ), 2);
}

// Covers CREATE statements for databases, tablespaces, segments and storage groups. The object
// itself is looked up in the model, and its class keyword and its full property map are compared.
TEST_F(ScriptStorage, AStorageObjectStatementsClausesBecomeTheObjectsProperties) {
  struct Case {
    DbmsId dbms;
    const char* script;
    const char* name;
    const char* class_keyword;
    // Doubled quotes in a description are undone, so 'Dept''s ''own'' data' is kept as Dept's
    // 'own' data. A volume list that is empty or holds only a blank gives no "<using>" property.
    // In the ts8 case FREEPAGE and PCTFREE join the "<using>" text, and sg1 is also referenced as
    // an object, while sg2 inside the part list appears in text only.
    std::map<std::string, std::string> expected;
  } cases[] = {
      {DBMS_TERADATA,
       "CREATE DATABASE sales FROM dbc AS PERMANENT = 1000000, SPOOL = 500000, NO FALLBACK;",
       "sales",
       "DATABASE",
       {{"FROM", "dbc"}, {"AS PERMANENT =", "1000000"}, {"SPOOL =", "500000"}}},
      {DBMS_TERADATA,
       "CREATE DATABASE safe AS PERMANENT = 10, FALLBACK;",
       "safe",
       "DATABASE",
       {{"AS PERMANENT =", "10"}, {"FALLBACK PROTECTION", ""}}},
      {DBMS_ORACLE,
       "CREATE TABLESPACE data1 DATAFILE '/u01/data1.dbf' SIZE 10M REUSE\n"
       "  DEFAULT STORAGE (INITIAL 10K NEXT 20K MINEXTENTS 1 MAXEXTENTS 99 PCTINCREASE 0)\n"
       "  OFFLINE TEMPORARY;",
       "data1",
       "TABLESPACE",
       {{"DATAFILE", "'/u01/data1.dbf' SIZE 10M REUSE"},
        {"INITIAL", "10K"},
        {"NEXT", "20K"},
        {"MINEXTENTS", "1"},
        {"MAXEXTENTS", "99"},
        {"PCTINCREASE", "0"},
        {"OFFLINE", "0"},
        {"TEMPORARY", "0"}}},
      {DBMS_ORACLE,
       "CREATE ROLLBACK SEGMENT rbs1 TABLESPACE rbsts STORAGE (INITIAL 1M OPTIMAL 4M);",
       "rbs1",
       "ROLLBACK SEGMENT",
       {{"TABLESPACE", "@rbsts"}, {"INITIAL", "1M"}, {"OPTIMAL", "4M"}}},
      {DBMS_ORACLE,
       "CREATE DATABASE prod CONTROLFILE REUSE\n"
       "  LOGFILE 'log1.rdo' SIZE 1M, 'log2.rdo' SIZE 1M MAXLOGFILES 5\n"
       "  DATAFILE 'sys.dbf' SIZE 50M CHARACTER SET US7ASCII;",
       "prod",
       "DATABASE",
       {{"CONTROLFILE REUSE", "0"},
        {"LOGFILE", "'log1.rdo' SIZE 1M, 'log2.rdo' SIZE 1M"},
        {"MAXLOGFILES", "5"},
        {"DATAFILE", "'sys.dbf' SIZE 50M"},
        {"CHARACTER SET", "US7ASCII"}}},
      {DBMS_TERADATA,
       "CREATE DATABASE ledger FROM dbc AS PERMANENT = 2000, NO FALLBACK PROTECTION,\n"
       "  NO BEFORE JOURNAL, AFTER JOURNAL, DEFAULT JOURNAL TABLE = ledger.jrnl;",
       "ledger",
       "DATABASE",
       {{"FROM", "dbc"},
        {"AS PERMANENT =", "2000"},
        {"JOURNAL", "NO BEFORE JOURNAL AFTER JOURNAL"},
        {"DEFAULT JOURNAL TABLE =", "ledger.jrnl"}}},
      {DBMS_DB2,
       "CREATE TABLESPACE ts9 IN db9 BUFFERPOOL BP1 CLOSE NO;",
       "ts9",
       "TABLESPACE",
       {{"IN", "@db9"}, {"BUFFERPOOL", "BP1"}, {"CLOSE", "NO"}}},
      {DBMS_DB2,
       "CREATE TABLESPACE ts8 IN db8 USING STOGROUP sg1 PRIQTY 12 SECQTY 4 ERASE NO\n"
       "  FREEPAGE 0 PCTFREE 5 NUMPARTS 2\n"
       "  (PART 1 USING STOGROUP sg2 PRIQTY 8, PART 2 FREEPAGE 3 COMPRESS YES)\n"
       "  LOCKSIZE ANY COMPRESS YES;",
       "ts8",
       "TABLESPACE",
       {{"IN", "@db8"},
        {"<using>", "USING STOGROUP sg1 PRIQTY 12 SECQTY 4 ERASE NO FREEPAGE 0 PCTFREE 5"},
        {"STOGROUP", "@sg1"},
        {"NUMPARTS", "2"},
        {"<part>", "(PART 1 USING STOGROUP sg2 PRIQTY 8,\r\nPART 2 FREEPAGE 3 COMPRESS YES)"},
        {"LOCKSIZE", "ANY"},
        {"COMPRESS YES", "0"}}},
      {DBMS_DB2,
       "CREATE TABLESPACE ts7 IN db7 USING VCAT cat7;",
       "ts7",
       "TABLESPACE",
       {{"IN", "@db7"}, {"<using>", "USING VCAT cat7"}}},
      {DBMS_DB2,
       "CREATE STOGROUP sg5 VOLUMES (vol1, vol2, '*') VCAT cat5;",
       "sg5",
       "STOGROUP",
       {{"<using>", "vol1 vol2 *"}, {"VCAT", "cat5"}}},
      {DBMS_DB2,
       "CREATE STOGROUP sg6 VOLUMES (' ') VCAT cat6;",
       "sg6",
       "STOGROUP",
       {{"VCAT", "cat6"}}},
      {DBMS_DB2,
       "CREATE STOGROUP sg7 VOLUMES () VCAT cat7;",
       "sg7",
       "STOGROUP",
       {{"VCAT", "cat7"}}},
      {DBMS_DB2,
       "CREATE DATABASE db4 BUFFERPOOL BP2 DESCRIPTION 'Dept''s ''own'' data';",
       "db4",
       "DATABASE",
       {{"BUFFERPOOL", "BP2"}, {"DESCRIPTION", "Dept's 'own' data"}}},
      {DBMS_TERADATA,
       "CREATE DATABASE d5 AS PERMANENT = 10, DESCRIPTION = 'it''s';",
       "d5",
       "DATABASE",
       {{"AS PERMANENT =", "10"}, {"DESCRIPTION", "it's"}}},
      {DBMS_REDBRICK,
       "CREATE SEGMENT seg1 STORAGE 'f1' MAXSIZE 100 INITSIZE 10, STORAGE 'f2';",
       "seg1",
       "SEGMENT",
       {{"RB STORAGES", "STORAGE 'f1' MAXSIZE 100 INITSIZE 10, STORAGE 'f2'"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    import(c.dbms, c.script);
    const Obj* found = nullptr;
    // One script can make several storage objects, since those named in clauses count too: the ts8
    // case references db8 and sg1 besides ts8 itself. The name picks the one the statement
    // creates.
    for (intptr_t h : host_->all(kvo_host::ImportModel::OBJ_PHYSOBJ))
      if (host_->object(h)->name == c.name) found = host_->object(h);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->code, c.class_keyword);
    auto props = properties(found);
    // DBMS is in upper case and so gets through the keyword filter, but it stands for no clause of
    // the script. Erasing it does nothing if it is absent.
    props.erase("DBMS");
    EXPECT_EQ(props, c.expected);
  }
}

// Table and index can use the same keyword. In the first case both have a SEGMENT, and the table
// must keep @PRIMARY while the index gets @seg2.
TEST_F(ScriptStorage, AnIndexsClausesGoToItsKeyGroupNotToTheTable) {
  struct Case {
    DbmsId dbms;
    const char* script;
    const char* table;
    const char* index;
    // Parts that are not storage clauses leave no property: USING btree and the WHERE condition of
    // the last case are read over, while WITH and TABLESPACE around them are kept. Values are
    // stored without their equals sign, so FILLFACTOR = 80 gives "80".
    std::map<std::string, std::string> table_props, index_props;
  } cases[] = {
      {DBMS_SQLSERVER,
       "CREATE TABLE q (a int) ON [PRIMARY]\ngo\nCREATE INDEX qi ON q (a) ON seg2\ngo\n",
       "q",
       "qi",
       {{"SEGMENT", "@PRIMARY"}},
       {{"SEGMENT", "@seg2"}}},
      {DBMS_SYBASE,
       "CREATE TABLE s (a int)\ngo\n"
       "CREATE INDEX si ON s (a) WITH IGNORE_DUP_ROW, FILLFACTOR = 80 ON seg3\ngo\n",
       "s",
       "si",
       {},
       {{"DUP_ROW", "IGNORE_DUP_ROW"}, {"FILLFACTOR", "80"}, {"SEGMENT", "@seg3"}}},
      {DBMS_DB2,
       "CREATE TABLE d (a int) IN db1.ts1;\n"
       "CREATE INDEX di ON d (a) USING VCAT cat1\n"
       "  CLUSTER (PART 1 VALUES('M'), PART 2 VALUES('Z', 9)) DEFER YES;",
       "d",
       "di",
       {{"IN DATABASE", "@db1"}, {"IN TABLESPACE", "@ts1"}},
       {{"<using>", "USING VCAT cat1"},
        {"CLUSTER", "0"},
        {"<part>", "(PART 1 VALUES ( 'M' ),\r\nPART 2 VALUES ( 'Z',9 ))"},
        {"DEFER YES", "0"}}},
      {DBMS_SMARTSTAR,
       "CREATE TABLE t (a int);\n"
       "CREATE INDEX ti ON t USING btree (a) WITH (fillfactor=90) TABLESPACE idx\n"
       "  WHERE (a > 0);",
       "t",
       "ti",
       {},
       {{"WITH", "(fillfactor=90)"}, {"TABLESPACE", "idx"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    import(c.dbms, c.script);
    // A missing table would give an empty map and could match an empty expectation. The key group
    // check below catches that, as key_group gives null for a missing table.
    EXPECT_EQ(properties(table(c.table)), c.table_props);
    const Obj* key = key_group(c.table, c.index);
    ASSERT_TRUE(key);
    EXPECT_EQ(properties(key), c.index_props);
  }
}

// A property named by a row of the DBMS's keyword rows or by a parser keyword code takes that
// row's or code's keyword; a value-control row, a row past the end and an unknown code name
// nothing.
TEST_F(ScriptStorage, APropertyNamedByRowOrCodeTakesItsKeyword) {
  // The row numbers used below are positions in the keyword rows of the chosen DBMS, so Oracle has
  // to be set before anything else.
  KelvoSetDBMS(window, DBMS_ORACLE);
  host_ = std::make_unique<kvo_host::ImportModel>();
  kvoSetKvooAPI(host_->api());
  sql_import_init(nullptr, nullptr, 1, nullptr, 1);
  sqlimpor_init(nullptr);
  // No script is read here. The table is made directly and set as current, because the calls by
  // code take no object and rely on the current table.
  intptr_t t = sql_import_add_table("t", nullptr, 0);
  sql_import_set_current_table(t);
  sql_import_set_phys_str_by_index(t, 13, "2");     // FREELIST GROUPS
  sql_import_set_phys_num_by_index(t, 65, 0);       // CACHE
  sql_import_set_phys_str_by_index(t, 19, "lost");  // the value control of PCTFREE
  // Both ends of the range are tried, a row far past the end and a negative one.
  sql_import_set_phys_str_by_index(t, 500, "lost");
  sql_import_set_phys_str_by_index(t, -1, "lost");
  sql_import_set_phys_str_by_code(SK_PARTITION, "PARTITION BY RANGE (a)");
  sql_import_set_phys_str_by_code(TK_IDENT, "lost");
  sql_import_set_phys_obj_by_index(0, 4, t);  // no object: nothing
  sqlimpor_done();
  // The map has to hold exactly the three valid properties. A "lost" that had landed under some
  // keyword would show up here as an extra entry or a wrong value.
  EXPECT_EQ(
      properties(host_->object(t)),
      (std::map<std::string, std::string>{
          {"FREELIST GROUPS", "2"}, {"CACHE", "0"}, {"PARTITION", "PARTITION BY RANGE (a)"}}));
  sql_import_done();
  kvoSetKvooAPI(nullptr);
}

// Red Brick keeps a table's and an index's segments by name from version 5 on and for a
// MAJOR table; before, a minor table's segments are storage objects.
TEST_F(ScriptStorage, RedBrickSegmentsByNameOrAsObjectsByVersionAndTableKind) {
  using Props = std::map<std::string, std::string>;
  // The same clause ends up under different names. DATA IN seg1 is a reference under "DATA IN" for
  // the minor table of version 4, but the text seg1 under "DATA SEGS" for the major one. The index
  // follows its table, with "IN" in the first case and "INDEX_SEGS" in the second.
  struct Case {
    int version;
    const char* script;
    // SEGMENT BY is kept as one text with its spacing evened out, so MIN:100 becomes MIN : 100.
    // Words inside a range such as AND x y z stay in it. MAXROWS PER SEGMENT 100 is stored as
    // MAXROWS with 100.
    Props table_props, index_props;
  } cases[] = {
      {4,
       "CREATE MINOR TABLE r (a int) DATA IN seg1 PRIMARY INDEX IN seg2 MAXROWS 1000;\n"
       "CREATE TARGET INDEX ri ON r (a) IN seg4 DOMAIN SIZE SMALL;",
       {{"TABLE TYPE", "MINOR"},
        {"DATA IN", "@seg1"},
        {"PRIMARY INDEX IN", "@seg2"},
        {"MAXROWS", "1000"}},
       {{"INDEX TYPE", "TARGET"}, {"IN", "@seg4"}, {"DOMAIN SIZE", "SMALL"}}},
      {4,
       "CREATE MAJOR TABLE r (a int) DATA IN seg1 PRIMARY INDEX IN seg2 STAR INDEX IN seg3;\n"
       "CREATE STAR INDEX ri ON r (a) IN seg4 WITH FILLFACTOR 80;",
       {{"TABLE TYPE", "MAJOR"}, {"DATA SEGS", "seg1"}, {"PK SEGS", "seg2"}, {"STAR SEGS", "seg3"}},
       {{"INDEX TYPE", "STAR"}, {"INDEX_SEGS", "seg4"}, {"WITH FILLFACTOR", "80"}}},
      {5,
       "CREATE TABLE r (a int) DATA IN (s1, s2) SEGMENT BY HASH MAXSEGMENTS 2;\n"
       "CREATE INDEX ri ON r (a) IN seg4;",
       {{"DATA SEGS", "(s1, s2)"}, {"SEGMENT BY", "SEGMENT BY HASH"}, {"MAXSEGMENTS", "2"}},
       {{"INDEX_SEGS", "seg4"}}},
      {5,
       "CREATE TABLE r (a int, d date) DATA IN (s1, s2, s3)\n"
       "  SEGMENT BY VALUES OF (a) RANGES (MIN:100, 100:'2000-01-01', 200:MAX) OPTIMIZE OFF\n"
       "  MAXROWS 50;\n"
       "CREATE INDEX ri ON r (a) IN seg4;",
       {{"DATA SEGS", "(s1, s2, s3)"},
        {"SEGMENT BY",
         "SEGMENT BY VALUES OF (a) RANGES (MIN : 100, 100 : '2000-01-01', 200 : MAX) OPTIMIZE OFF"},
        {"MAXROWS", "50"}},
       {{"INDEX_SEGS", "seg4"}}},
      {5,
       "CREATE TABLE r (a int) SEGMENT BY a RANGES (MIN TO 10 IN s1 AND x y z, 10 TO MAX IN s2);\n"
       "CREATE INDEX ri ON r (a) IN seg4;",
       {{"SEGMENT BY", "SEGMENT BY a RANGES (MIN TO 10 IN s1 AND x y z, 10 TO MAX IN s2)"}},
       {{"INDEX_SEGS", "seg4"}}},
      {5,
       "CREATE TABLE r (a int) DATA IN (s1, s2) MAXROWS PER SEGMENT 100 MAXSEGMENTS 4;\n"
       "CREATE INDEX ri ON r (a) IN seg4;",
       {{"DATA SEGS", "(s1, s2)"}, {"MAXROWS", "100"}, {"MAXSEGMENTS", "4"}},
       {{"INDEX_SEGS", "seg4"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    import(DBMS_REDBRICK, c.script, c.version);
    // Table and index have the same names in all cases, which works because each import starts
    // from an empty model.
    ASSERT_TRUE(table("r"));
    EXPECT_EQ(properties(table("r")), c.table_props);
    const Obj* key = key_group("r", "ri");
    ASSERT_TRUE(key);
    EXPECT_EQ(properties(key), c.index_props);
  }
}

}  // namespace
}  // namespace reverse_test
