// The value macros: comparison, logic, 32-bit arithmetic, substrings, datatype parts, the
// choice; the relationship and trigger macros over a small order model; the trigger
// sequence form of the table name; the file macros and their refusal of unsafe names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "connect/server.h"
#include "domains/coldom_types.h"
#include "kelvo/automation.h"
#include "kelvo/connect.h"
#include "kelvo/templates.h"
#include "model/attribute.h"
#include "model/property_sets.h"
#include "schemagen/column_ddl.h"
#include "schemagen/statement_text.h"
#include "schemagen/udd_ddl.h"
#include "templates/template_files.h"
#include "templates/templates_fixture.h"
#include "templates/trigger_ddl.h"
#include "templates/triggers.h"

namespace {

using templates_test::take;
using templates_test::with_names;

// The model and the trigger table are made on demand, since the text and arithmetic tests need
// neither. A test that passes a relationship or a table calls BuildOrders first; until then those
// pointers are null.
class Macros : public templates_test::TemplatesTest {
 protected:
  // CUSTOMER owns ORDERS (identifying), ORDERS holds ORDER_LINE_ITEMS (non-identifying).
  void BuildOrders() {
    customer = Entity("CUSTOMER");
    Att(customer, "CUSTOMER_ID");
    orders = Entity("ORDERS");
    Att(orders, "ORDER_ID");
    items = Entity("ORDER_LINE_ITEMS");
    Att(items, "LINE_NO");
    placed = Rel(2, customer, orders);
    holds = Rel(7, orders, items);
  }
  // The defaults depend on the DBMS of the window at the time of the call, so a test calls Target
  // before Trigger. The row belongs to the shared table and goes with it in TearDown.
  UdsRow Trigger(int32_t events, int32_t fire = 0) {
    if (!triggers) triggers = TriggersNew();
    UdsRow row = uds_add_new_row(triggers);
    TriggerSetDefaults(row, KelvoGetDBMS(window));
    udsrow_set_string_col(row, kTrgName, kvostr_dup("trg"));
    udsrow_set_int_col(row, kTrgEvents, events);
    udsrow_set_int_col(row, kTrgFire, fire);
    return row;
  }
  // The trigger sequence is not tied to a window, so it is set back to 0 here; otherwise a number
  // left by one test would turn up in the table names of the next.
  void TearDown() override {
    if (triggers) TriggersDelete(triggers);
    TrgSequenceSet(0);
    TemplatesTest::TearDown();
  }
  static AttributeRecord* Find(const EntityRecord* e, const char* name) {
    return model_test::ModelTest::Find(e, name);
  }
  // Expands with a relationship, a table, a trigger row and a column all open to choice, so a test
  // can leave out exactly one of them and see whether the macro echoes its name or gives nothing.
  std::string ExpandAll(const std::string& text, RelationshipRecord* rel, EntityRecord* table,
                        UdsRow trigger = nullptr, AttributeRecord* att = nullptr) {
    std::string source = with_names(text);
    return take(tmpl_expand_objects(kvostr_dup(""), source.c_str(), rel, 0, table, trigger,
                                    KelvoGetDBMS(window), att, nullptr, nullptr));
  }
  EntityRecord *customer = nullptr, *orders = nullptr, *items = nullptr;
  RelationshipRecord *placed = nullptr, *holds = nullptr;
  UdsTable* triggers = nullptr;
};

// A true test gives 1 and a false one gives nothing, so a row of tests joined together shows how
// many hold. The variable u is not declared and reads as empty text: its length is 0. In the
// choice, Yes matches YES, no match without a default gives nothing, and stray text between the
// branches makes the whole macro echo its name.
TEST_F(Macros, ComparisonsLogicAndText) {
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"%<59>(3,3)%<60>(3,3)[%<61>(3,3)%<62>(3,3)]", "11[]"},
      {"%<61>(4,3)%<62>(-4,3)", "11"},
      {"%<56>(a,a)%<56>(a,A)%<57>(a,A)%<58>(a,a)", "11"},
      {"%<56>(a,)", ""},
      {"%<63>(a,b)%<63>(a,%<67>u)%<64>(a,%<67>u)%<64>(%<67>u,%<67>u)", "11"},
      {"%<65>(%<67>u)%<65>(x)", "1"},
      {"%<73>(ab,cd)", "abcd"},
      {"%<88>(abc)%<88>(%<67>u)", "30"},
      {"%<111>(aBc)%<112>(aBc)", "ABCabc"},
      {"%<91>(a-B-b, b, x)", "a-x-x"},
      {"%<131>(VARCHAR(20))%<132>(DECIMAL(10,2))%<133>(DECIMAL(10,2))", "VARCHAR102"},
      {"%<132>(DATE)%<133>(VARCHAR(20))", ""},
      {"%<130>(Yes){%choose(YES){a}%default{b}}", "a"},
      {"%<130>(No){%choose(YES){a}%default{b}}", "b"},
      {"%<130>(No){%choose(YES){a}}!", "!"},
      {"%<130>(Yes){%choose(YES){a} stray %default{b}}", with_names("<130>")},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.text), c.expected) << with_names(c.text);
}

// Results keep the low 32 bits: 65536 * 65536 is 2^32 and gives 0, and 4294967297 is 2^32 + 1 and
// reads as 1. Division cuts toward zero, so 7 / -2 is -3, and division by zero gives nothing.
// Substring positions count from 1, and a start before the text uses up length: start -1 with
// length 4 covers positions -1, 0, 1 and 2, of which only 1 and 2 hold text, giving ab.
TEST_F(Macros, ThirtyTwoBitArithmeticWrapsAndSubstringsStayInTheText) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"%<69>(2147483647,1)", "-2147483648"},
      {"%<70>(-2147483648,1)", "2147483647"},
      {"%<71>(65536,65536)", "0"},
      {"%<71>(-3,4)", "-12"},
      {"%<69>(4294967297,0)", "1"},  // the reading is cut to 32 bits
      {"%<72>(7,-2)", "-3"},
      {"%<72>(1,0)", ""},
      {"%<72>(-2147483648,-1)", "-2147483648"},
      {"%<89>(3,-4)%<90>(3,-4)", "3-4"},
      {"%<78>(abcdef,2,3)", "bcd"},
      {"%<78>(abc,4)", ""},
      {"%<78>(abcdef,0,3)", "ab"},
      {"%<78>(abcdef,-5)", "abcdef"},
      {"%<78>(abcdef,2,-1)", ""},
      {"%<78>(abcdef,1,0)", ""},
      {"%<78>(abcdef,5,10)", "ef"},
      {"%<78>(abcdef,-2147483648,2147483647)", ""},
      {"%<78>(abcdef,-1,4)", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.text), c.expected) << with_names(c.text);
  // Too few arguments echo the macro, but in two forms: the substring keeps its opening
  // parenthesis, while the addition has already read past it.
  EXPECT_EQ(Expand("%<78>(abc)"), with_names("<78>(abc)"));
  EXPECT_EQ(Expand("%<69>(x)"), with_names("<69>x)"));
}

TEST_F(Macros, RelationshipRulesAndCardinality) {
  BuildOrders();
  // Negative values are codes with a letter or an empty text of their own; a positive value such
  // as 3 is printed as the exact number.
  struct Card {
    int32_t value;
    const char* expected;
  } cards[] = {{-3, ""}, {-1, "Z"}, {-2, "P"}, {3, "3"}};
  for (const Card& c : cards) {
    holds->cardinality = c.value;
    EXPECT_EQ(ExpandAll("%<77>", holds, items), c.expected) << c.value;
  }
  holds->ri[1] = 10005;  // parent delete: cascade
  holds->ri[2] = 10008;  // child insert: restrict
  holds->ri[3] = 0;
  EXPECT_EQ(ExpandAll("%<141>(D,P)", holds, orders), "CASCADE");
  EXPECT_EQ(ExpandAll("%<141>(I, child)", holds, items), "RESTRICT");
  // A rule that is not set reads as the word NONE, not as empty text, so a template can compare
  // against it.
  EXPECT_EQ(ExpandAll("%<141>(U,C)", holds, items), "NONE");
  EXPECT_EQ(ExpandAll("%<141>(D)", nullptr, items), with_names("<141>") + "(D)");

  holds->ri[1] = 10007;  // parent delete: set default
  // A trigger that fires on delete only: the tests that ask for D go on to compare the rule, while
  // one that asks for U fails on the event alone.
  UdsRow del = Trigger(kTrgDelete);
  struct Test {
    const char* text;
    const char* expected;
  } tests[] = {
      {"%<75>(D,P,SetDefault)", "1"}, {"%<75>(D,P,setdefault)", ""},  // read as set null
      {"%<75>(D,P,SetDefault )", ""}, {"%<75>(U,P,C)", ""},           // not an event of the trigger
      {"%<75>(%D, %P, S)", ""},
  };
  for (const Test& t : tests)
    EXPECT_EQ(ExpandAll(t.text, holds, orders, del), t.expected) << t.text;
  // 10006 is set null, which S stands for. The same text gave nothing above while the rule was
  // 10007, so the result follows the rule and not just the event and side.
  holds->ri[1] = 10006;
  EXPECT_EQ(ExpandAll("%<75>(%D, %P, S)", holds, orders, del), "1");
  EXPECT_EQ(RelRuleForEvent(holds, kTrgDelete, true), 10006);
  EXPECT_EQ(RelRuleForEvent(holds, kTrgInsert, false), 10008);
  // An event outside insert, update and delete has no rule and gives 0.
  EXPECT_EQ(RelRuleForEvent(holds, 8, false), 0);
  // The two results are joined, so a single 1 means that exactly one of the identifying and the
  // non-identifying relationship answers the macro.
  EXPECT_EQ(ExpandAll("%<100>", placed, orders) + ExpandAll("%<100>", holds, items), "1");
}

TEST_F(Macros, AttributeAndRelationshipValues) {
  BuildOrders();
  AttributeRecord* own = Find(items, "LINE_NO");
  AttributeRecord* migrated = Find(items, "ORDER_ID");
  ASSERT_NE(migrated, nullptr);
  // LINE_NO is the table's own key column and ORDER_ID a column migrated through a non-identifying
  // relationship, so for each of them just one of the two macros gives 1.
  EXPECT_EQ(ExpandAll("%<49>%<50>", nullptr, items, nullptr, own), "1");
  EXPECT_EQ(ExpandAll("[%<49>%<50>]", holds, items, nullptr, migrated), "[1]");
  EXPECT_EQ(ExpandAll("[%<49>%<50>%<98>]", nullptr, items), "[]");
  EXPECT_EQ(ExpandAll("%<97>", holds, items), std::to_string(holds->id));
  // CUSTOMER is no end of this relationship, so the three ids differ and a mix-up of parent, child
  // and table would show. The side letter is read with or without a percent sign.
  EXPECT_EQ(ExpandAll("%<94>(P)/%<94>(%C)/%<94>(T)", holds, customer),
            std::to_string(orders->id) + "/" + std::to_string(items->id) + "/" +
                std::to_string(customer->id));
  // The second > is plain text between the two names.
  EXPECT_EQ(ExpandAll("%<53>>%<18>", holds, customer), "ORDERS>ORDER_LINE_ITEMS");
  EXPECT_EQ(ExpandAll("[%<87>]", nullptr, items), "[" + with_names("<87>") + "]");

  // The datatype goes into the column's own property set, which is created if it is missing, so no
  // named domain is needed.
  ColDomSetStringValue(AttGetOrCreateLocalColDom(own, items), CDT_DATATYPE, "DECIMAL(10,2)", true,
                       false);
  EXPECT_EQ(ExpandAll("%<79>|%<54>", nullptr, items, nullptr, own), "DECIMAL(10,2)|10");
  EXPECT_EQ(ExpandAll("[%<79>%<54>%<55>%<51>]", nullptr, items), "[]");
  // The expected text comes from the function that writes column datatypes for the schema, which
  // ties the macro to the DDL without repeating its format here.
  EXPECT_EQ(ExpandAll("%<55>", nullptr, items, nullptr, own),
            take(SchemaAppendColumnDatatype(kvostr_dup(""), own, DBMS_ORACLE, false, 5, items)));
  EXPECT_EQ(ExpandAll("%<113>", nullptr, items),
            take(SchemaAppendTerminator(kvostr_dup(""), DBMS_ORACLE)));
}

TEST_F(Macros, NamedDefaultsAndProcedureTemplatesFindNothingYetRelationshipsGiveTheirKindCode) {
  BuildOrders();
  AttributeRecord* own = Find(items, "LINE_NO");
  EXPECT_EQ(ExpandAll("[%<81>%<83>]", nullptr, items, nullptr, own), "[]");
  // Without a column these two echo their names, whereas with one they give nothing; the bar keeps
  // the two echoes apart.
  EXPECT_EQ(ExpandAll("[%<81>|%<83>]", nullptr, items), with_names("[<81>|<83>]"));
  EXPECT_EQ(ExpandAll("[%<99>]", holds, items), "[RT_NI]");
  EXPECT_EQ(ExpandAll("[%<99>]", nullptr, items), "[]");
  UdsTable* rows = TriggersNew();
  TmplContext context;
  TmplContextInit(&context);
  // The context only points at this row, so the table holding it is deleted after the last
  // expansion that uses the context.
  context.templateRow = uds_add_new_row(rows);
  EXPECT_EQ(Expand("[%<110>]", items, nullptr, &context), "[]");
  EXPECT_EQ(Expand("[%<110>]", items), "[]");
  uds_delete(rows);
}

// The connection record of the diagram, made without logging on.
class ConnectionMacros : public templates_test::TemplatesTest {
 protected:
  enum : int { kOdbcKind = 19, kConnectionSlot = 29 };
  void TearDown() override {
    // The slot is emptied before the record is freed, so the window is not left pointing at a
    // deleted connection.
    KelvoSetWindowProp(window, kConnectionSlot, 0);
    serverCleanup(&connection);
    TemplatesTest::TearDown();
  }
  // A null argument leaves that field as serverCreate made it, which is how the test of missing
  // fields gets them. The macros find the record through the window slot, so it is put there last,
  // once it is filled in.
  void Connect(const char* user, const char* database, const char* server) {
    ASSERT_EQ(serverCreate(&connection, 0, nullptr, kOdbcKind, DBMS_ORACLE, 0, nullptr), 0);
    if (user) serverSetUser(connection, kvostr_dup(user));
    if (database) connection->database = kvostr_dup(database);
    if (server) connection->server = kvostr_dup(server);
    KelvoSetWindowProp(window, kConnectionSlot, reinterpret_cast<intptr_t>(connection));
  }
  ServerRecord* connection = nullptr;
};

TEST_F(ConnectionMacros, NamesOfTheDiagramsConnectionRecord) {
  EXPECT_EQ(Expand("[%<143>|%<144>|%<145>]"), "[||]");
  Connect("ann", "sales", "db1");
  EXPECT_EQ(Expand("[%<143>|%<144>|%<145>]"), "[ann|sales|db1]");
}

TEST_F(ConnectionMacros, MissingFieldsGiveNothing) {
  Connect(nullptr, "sales", nullptr);
  // A missing user or server leaves its place empty and does not disturb the database name between
  // them.
  EXPECT_EQ(Expand("[%<143>|%<144>|%<145>]"), "[|sales|]");
}

TEST_F(Macros, TableNameTakesTheTriggerSequence) {
  BuildOrders();
  TrgSequenceSet(2);
  EXPECT_EQ(ExpandAll("%<23>%TriggerSeq", nullptr, orders), "ORDERS2");
  EXPECT_EQ(ExpandAll("[%<162>]", nullptr, orders), "[2]");
  TrgSequenceSet(1);
  // Sequence 1 adds no number, yet the macro text is still used up, as the ! directly after the
  // name shows.
  EXPECT_EQ(ExpandAll("%<23>%TriggerSeq!", nullptr, orders), "ORDERS!");
  TrgSequenceSet(0);
  EXPECT_EQ(ExpandAll("%<23>%TriggerSeq[%<162>]", nullptr, orders), "ORDERS[]");
  Target(DBMS_DB2CS);
  TrgSequenceSet(2);
  // For this target the table name gives way to the number: ORDER_LINE_ITEMS is cut to 14
  // characters so that the 2 fits as the 15th.
  EXPECT_EQ(ExpandAll("%<23>%TriggerSeq", nullptr, items), "ORDER_LINE_ITE2");
}

TEST_F(Macros, TriggerClauses) {
  BuildOrders();
  Target(DBMS_DB2CS);
  UdsRow row = Trigger(kTrgDelete | kTrgUpdate, 1);
  EXPECT_EQ(ExpandAll("%<35> %<25>", nullptr, orders, row), "NO CASCADE BEFORE DELETE,UPDATE");
  // The quoted argument replaces the comma between events, and its blanks are kept.
  EXPECT_EQ(ExpandAll("%<24>(\" OR \")", nullptr, orders, row), "DELETE OR UPDATE");
  EXPECT_EQ(ExpandAll("%<101>/%<102>", nullptr, orders, row), "old/new");
  // Without a trigger row the aliases fall back to old and new.
  EXPECT_EQ(ExpandAll("%<101>/%<102>", nullptr, orders), "old/new");
  // An insert has no old row and a delete no new one, so the alias for the absent side is ignored
  // even when given, as with o in the first case. Where no usable alias is given, DB2CS fills in
  // OLD or NEW but ORACLE drops the clause, a blank alias counting as none. PROGRESS has its own
  // words, CREATE and WRITE, for insert and update.
  struct Case {
    DbmsId dbms;
    int32_t events, fire, scope;
    const char *old_alias, *new_alias;
    const char* expected;  // fire | events | refs | scope
  } cases[] = {
      {DBMS_DB2CS, kTrgInsert, 1, 1, "o", nullptr,
       "NO CASCADE BEFORE|INSERT|REFERENCING NEW AS NEW|FOR EACH ROW MODE DB2SQL"},
      {DBMS_DB2CS, kTrgDelete, 0, 0, nullptr, nullptr,
       "AFTER|DELETE|REFERENCING OLD AS OLD|FOR EACH STATEMENT MODE DB2SQL"},
      {DBMS_ORACLE, kTrgUpdate, 1, 1, "o", "n",
       "BEFORE|UPDATE|REFERENCING OLD AS o NEW AS n|for each row"},
      {DBMS_ORACLE, kTrgInsert, 2, 0, nullptr, " ", "AFTER|INSERT||"},
      {DBMS_INGRES, kTrgInsert, 1, 1, nullptr, "n", "AFTER|INSERT|REFERENCING NEW AS n|"},
      {DBMS_INFORMIX, kTrgDelete, 2, 1, "o", nullptr, "FOR EACH ROW|DELETE|REFERENCING OLD AS o|"},
      {DBMS_PROGRESS, kTrgDelete | kTrgInsert | kTrgUpdate, 0, 1, "o", "n",
       "AFTER|DELETE,CREATE,WRITE|OLD o NEW n|for each row"},
      {DBMS_RDB, kTrgInsert, 0, 1, "o", "n", "AFTER|INSERT||"},
  };
  for (const Case& c : cases) {
    // The target changes before the row is made, because the defaults of the row and the wording
    // of the clauses both depend on it.
    Target(c.dbms);
    UdsRow r = Trigger(c.events, c.fire);
    udsrow_set_int_col(r, kTrgScope, c.scope);
    // Null is stored as well, so that an alias the defaults may have set does not take part in the
    // case.
    udsrow_set_string_col(r, kTrgOldAlias, c.old_alias ? kvostr_dup(c.old_alias) : nullptr);
    udsrow_set_string_col(r, kTrgNewAlias, c.new_alias ? kvostr_dup(c.new_alias) : nullptr);
    EXPECT_EQ(ExpandAll("%<35>|%<25>|%<36>|%<37>", nullptr, orders, r), c.expected) << c.dbms;
  }
}

// Each case runs in a scratch current directory of its own.
class FileMacros : public templates_test::TemplatesTest {
 protected:
  // The current directory is saved before it is changed, since TearDown has to go back there.
  // Relative names in the tests then land in the scratch folder.
  void SetUp() override {
    TemplatesTest::SetUp();
    char pattern[] = "/tmp/kelvo_filemacros_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
  }
  void TearDown() override {
    // The process leaves the scratch folder before it is removed, so that later tests do not start
    // in a directory that no longer exists.
    EXPECT_EQ(chdir(saved), 0);
    std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    TemplatesTest::TearDown();
  }
  // Binary mode keeps line ends byte for byte, which the CR LF checks rely on.
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as empty text, so absence is checked with Exists.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // lstat looks at the name itself, so a symbolic link counts as present even when its target is
  // missing.
  static bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
  }
  std::string folder;
  char saved[4096] = {0};
};

TEST_F(FileMacros, OutputFileTakesTheBodyWithCrLf) {
  // The body is expanded before it is written and a bare LF becomes CR LF, while the macro itself
  // leaves nothing in the text.
  EXPECT_EQ(Expand("%<142>(out.sql){a\nb %<115>}"), "");
  EXPECT_EQ(Read("out.sql"), "a\r\nb ORACLE");
  EXPECT_EQ(Expand("x%<142>(out.sql){c\r\nd}y"), "xy");
  EXPECT_EQ(Read("out.sql"), "c\r\nd");  // truncated, a CR LF not doubled
  mkdir("sub", 0700);
  // A backslash in the name separates folders just as a slash does.
  EXPECT_EQ(Expand("%<142>(sub\\o.txt){z}"), "");
  EXPECT_EQ(Read("sub/o.txt"), "z");
}

TEST_F(FileMacros, UnsafeOutputNamesAreRefused) {
  mkdir("inner", 0700);
  Write("target.txt", "keep");
  ASSERT_EQ(symlink("target.txt", "link.sql"), 0);
  ASSERT_EQ(symlink("/tmp", "inner/out"), 0);
  // Opening a pipe for writing normally waits for a reader, so a name let through here would hang
  // the test.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  struct Case {
    const char* name;
  } cases[] = {{"../kelvo_escape"},
               {"inner/../kelvo_escape"},
               {"/tmp/kelvo_escape"},
               {"..\\kelvo_escape"},
               {"link.sql"},
               {"inner/out/x"},
               {"pipe"},
               {"inner"},
               {""}};
  for (const Case& c : cases) {
    std::string text = std::string("%<142>(") + c.name + "){a}";
    // On refusal the macro and its name vanish but the body stays as text, which tells a refusal
    // from a file written, where the result is empty.
    EXPECT_EQ(Expand(text), "{a}") << c.name;
  }
  // The scratch folder lies directly in /tmp, so this path is also /tmp/kelvo_escape and one check
  // covers both spellings. The next one covers inner/../kelvo_escape.
  EXPECT_FALSE(Exists("../kelvo_escape"));
  EXPECT_FALSE(Exists("kelvo_escape"));
  // The text is unchanged, so nothing was written through link.sql.
  EXPECT_EQ(Read("target.txt"), "keep");
}

TEST_F(FileMacros, TranslationFiles) {
  Write("tr.txt", "old, new");
  // The search ignores letter case, and the blank after the comma in the file is not part of the
  // replacement.
  EXPECT_EQ(Expand("%<1>(tr.txt,an OLD text)"), "an new text");
  Write("two.txt", "a,1\r\nb,2\n");
  EXPECT_EQ(Expand("%<1>(two.txt,abc)"), "12c");
  int before = kvoAutoMessageBoxCount();
  // A missing file leaves the text as it was, and using the same name twice shows one message, not
  // two. The count runs on across tests, hence the difference from before.
  EXPECT_EQ(Expand("%<1>(none.txt,text)%<1>(none.txt,text)"), "texttext");
  EXPECT_EQ(kvoAutoMessageBoxCount(), before + 1);
  // A CR without an LF is not accepted as a line end, and the text then comes back untranslated,
  // the first pair included.
  Write("bad.txt", "a,1\rb,2\n");
  EXPECT_EQ(Expand("%<1>(bad.txt,ab)"), "ab");
  EXPECT_EQ(Expand("%<1>(../tr.txt,old)"), "old");
  EXPECT_EQ(Expand("%<1>(tr.txt)"), with_names("<1>") + "tr.txt)");
}

TEST_F(FileMacros, IncludesAreReadInsideTheFolderAndNeverRecurse) {
  Write("inc.txt", with_names("  %<115>"));
  // The included text loses its leading blanks and is itself expanded.
  EXPECT_EQ(Expand("%<93>(inc.txt)"), "ORACLE");
  EXPECT_EQ(Expand("%<93>(\"inc.txt\")!"), "ORACLE!");
  EXPECT_EQ(Expand("%<93>(/etc/hostname)"), with_names("<93>"));
  EXPECT_EQ(Expand("%<93>(missing.txt)"), with_names("<93>"));
  // The file is read once; the include inside it names a file already being read and echoes, so
  // the brackets appear a single time.
  Write("self.txt", with_names("[%<93>(self.txt)]"));
  EXPECT_EQ(Expand("%<93>(self.txt)"), "[" + with_names("<93>") + "]");
}

TEST_F(FileMacros, NamesAreTakenFromTheScriptFolderWhileAScriptIsWritten) {
  mkdir("scripts", 0700);
  // Two files of the same name with different texts show which folder an include was taken from.
  Write("scripts/inc.txt", "in scripts");
  Write("inc.txt", "in the current directory");
  // The path given is that of the script, and the folder holding it becomes the base for names
  // both read and written. Null brings back the current directory, and without that call later
  // file tests would look in a folder that has been removed.
  TmplSetScriptFolder((folder + "/scripts/schema.sql").c_str());
  EXPECT_EQ(Expand("%<142>(out.sql){a}%<93>(inc.txt)"), "in scripts");
  TmplSetScriptFolder(nullptr);
  EXPECT_EQ(Read("scripts/out.sql"), "a");
  EXPECT_FALSE(Exists("out.sql"));
  EXPECT_EQ(Expand("%<93>(inc.txt)"), "in the current directory");
}

}  // namespace

namespace templates_test {
namespace {

// The datatype and null option of a domain: the column's own domain, the one named in
// parentheses, or the context's; a name no domain has echoes the macro.
TEST_F(Macros, DomainDatatypeAndNullExpandOverAColumnOfADomain) {
  SetWindowProp(window, 98, DBMS_ORACLE);
  ColDoms* sets = ColDomsNew();
  ColDomsSet(window, sets);
  ColDomsCreateDefaultDomain(sets, window);
  // The last argument decides the null option: 1 gives NOT NULL for Money and 0 gives NULL for
  // Note.
  ColDom* money = UddCreateDomain(sets, "Money", "DECIMAL(10,2)", 1);
  ColDom* note = UddCreateDomain(sets, "Note", "VARCHAR(200)", 0);
  ASSERT_NE(money, nullptr);
  ASSERT_NE(note, nullptr);
  EntityRecord* table = Entity("ORDERS");
  AttributeRecord* total = Att(table, "TOTAL", KEY_NON_KEY);
  AttSetDomainColDom(total, money);
  TmplContext in_note;
  TmplContextInit(&in_note);
  in_note.domain = note;
  struct Case {
    const char* label;
    const char* text;
    TmplContext* context;
    std::string expected;
  } cases[] = {
      {"the column's domain", "%<124> %<125>", nullptr, "DECIMAL(10,2) NOT NULL"},
      {"a domain named", "%<124>(Note)|%<125>(Note)", nullptr, "VARCHAR(200)|NULL"},
      {"the context's domain", "%<124> %<125>", &in_note, "VARCHAR(200) NULL"},
      {"an unknown name echoes", "%<124>(Nothing)", nullptr, with_names("<124>")},
  };
  // The column is left out when a context is given, so the VARCHAR(200) NULL expected there can
  // come only from the context's domain.
  for (const Case& c : cases)
    EXPECT_EQ(Expand(c.text, table, c.context ? nullptr : total, c.context), c.expected) << c.label;
}

// A macro whose owner is not built yet reads over its arguments, yields nothing and says
// so on standard error, once.
TEST_F(Macros, NotYetMacrosYieldNothingAndSaySo) {
  struct Case {
    const char* text;
    std::string expected;
    const char* told;
  } cases[] = {
      {"[%<148>(Owner)]", "[]", "%EntityUdp is not built yet"},
      {"[%<152>(Owner)]", "[]", "%IndexUdp is not built yet"},
  };
  for (const Case& c : cases) {
    // Both expansions run inside one capture; the first and the last place of the notice being the
    // same shows that the second expansion stayed silent.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Expand(c.text), c.expected) << with_names(c.text);
    Expand(c.text);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.told), std::string::npos) << said;
    EXPECT_EQ(said.find("not built yet"), said.rfind("not built yet")) << said;
  }
  EXPECT_EQ(kvoTmplMacroIsBuilt(148), 0);
  EXPECT_EQ(kvoTmplMacroIsBuilt(124), 1);
  EXPECT_EQ(kvoTmplMacroIsBuilt(23), 1);
}

}  // namespace
}  // namespace templates_test
