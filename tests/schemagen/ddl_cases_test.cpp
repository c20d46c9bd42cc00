// The statement writers case by case: referential actions and constraint names per DBMS,
// the SQL Server registrations, the TERADATA column split, the FoxPro flag column, the
// width and decimals of datatypes, foreign keys into subtypes, null-option texts, user
// datatypes, the script file and the repository run.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ddl_fixture.h"
#include "foundation/mem_stream.h"
#include "foundation/uds_stream.h"
#include "indexes/synonyms.h"
#include "kelvo/automation.h"
#include "model/attribute.h"
#include "model/key_groups.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "schemagen/column_ddl.h"
#include "schemagen/command_list.h"
#include "schemagen/key_ddl.h"

namespace schemagen_test {
namespace {

// Rule codes: 10000 + 4 x event + action.
constexpr uint16_t Rule(int event, int action) {
  // The codes start at 10000, so a stored 0 can never be a rule and stands for none. Update with
  // restrict gives 10000 + 0 + 0 = 10000, and delete with set null gives 10000 + 4 + 2 = 10006.
  return static_cast<uint16_t>(10000 + 4 * event + action);
}
// Two separate numberings share this enum, so kUpdate equals kRestrict and kDelete equals
// kCascade. Only the argument position in Rule tells them apart; swapping the arguments compiles
// and gives another valid code.
enum { kUpdate = 0, kDelete = 1, kRestrict = 0, kCascade = 1, kSetNull = 2, kSetDefault = 3 };

// Adds to the fixture the lookups and the single-table run that the cases share. Create takes no
// version and reads the options in force, so a test calls Target and Option before it. The texts
// it hands out belong to the fixture and stay readable until TearDown.
class DdlCases : public DdlTest {
 protected:
  RelationshipRecord* FirstRel() { return DiagramFirstRel(window); }
  EntityRecord* Named(const char* name) {
    // Entities may have no name, as the category symbol in the subtype case below has none, and
    // building a std::string from null is undefined. The name is therefore tested first. The first
    // match wins, and null means that no entity has the name.
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (EntGetName(e) && std::string(EntGetName(e)) == name) return e;
    return nullptr;
  }
  // The texts of the commands of one table's CREATE TABLE statement.
  std::vector<SchemaCommand> Create(EntityRecord* table, DbmsId dbms) {
    // The list goes through HandleListInit before SchemaCommandsInit gives it the DBMS, the same
    // order that the user datatype case uses.
    SchemaCommands list;
    HandleListInit(&list);
    SchemaCommandsInit(&list, dbms);
    SchemaGenFlags flags{};
    // The flags are loaded on each call, not once per fixture, so that a change of target or
    // options between two calls takes effect.
    SchemaGenFlagsLoad(&flags, dbms);
    SchemaCreateTable(table, reinterpret_cast<intptr_t>(table), dbms, &flags, &list);
    std::vector<SchemaCommand> out;
    for (int i = 0; i < list.count; ++i) {
      auto* c = static_cast<SchemaCommand*>(list.cells[i]);
      // The command and its text go away with the list, so the text is duplicated before
      // SchemaCommandsDelete. Only text and type are carried over; the other two fields are set to
      // 0 and tell a test nothing.
      out.push_back({kvostr_dup_opt(c->text), c->type, 0, 0});
      // The vector returned holds plain pointers that free nothing, so each copy is also noted
      // here for TearDown to release.
      texts_.push_back(out.back().text);
    }
    SchemaCommandsDelete(&list);
    return out;
  }
  // The copies are freed first, and then the base teardown is called by hand, since an override
  // replaces it and the fixture's own cleanup would otherwise not run.
  void TearDown() override {
    for (hstring t : texts_) mem_free(t);
    DdlTest::TearDown();
  }
  AttributeRecord* Column(EntityRecord* table, const char* name, const char* datatype) {
    int n = 0;
    // Counting the columns present gives the position after the last one: a table with three
    // columns passes 3. Tests can so add columns in the order they expect to read them. The order
    // is settled by the EntSortAttributes call that most of them make afterwards.
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) ++n;
    AttributeRecord* a = AttInsertByName(table, name, KEY_NON_KEY, n, nullptr, false);
    SetProp(table, a, CDT_DATATYPE, datatype);
    return a;
  }
  std::vector<hstring> texts_;
};

// The search moves on by one character after a hit, so overlapping hits count too: "aa" is found
// twice in "aaa". A piece that begins a longer name also counts there, as "C1" would in "C10",
// which is why callers choose pieces with a blank or bracket at the end.
size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Each case sets both rules and expects only the clauses that its DBMS accepts; a rule it can't
// express leaves no text at all. DB2/CS with cascade on both events writes the delete clause
// alone. In the SMARTSTAR case the delete clause comes before the update clause, although the
// update rule is held first.
TEST_F(DdlCases, ReferentialActionsFollowTheDbms) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    uint16_t update, del;
    std::string expected;
  } cases[] = {
      {"DB2/CS writes no cascade update", DBMS_DB2CS, 2, Rule(kUpdate, kCascade),
       Rule(kDelete, kCascade), "\n              ON DELETE CASCADE"},
      {"DB2/CS writes no set-null update", DBMS_DB2CS, 2, Rule(kUpdate, kSetNull),
       Rule(kDelete, kRestrict), "\n              ON DELETE RESTRICT"},
      {"DB2/CS restricts updates", DBMS_DB2CS, 2, Rule(kUpdate, kRestrict),
       Rule(kDelete, kSetDefault), "\n              ON UPDATE RESTRICT"},
      {"ORACLE deletes only by cascade", DBMS_ORACLE, 7, Rule(kUpdate, kCascade),
       Rule(kDelete, kSetNull), ""},
      {"ORACLE cascade", DBMS_ORACLE, 7, 0, Rule(kDelete, kCascade),
       "\n              ON DELETE CASCADE"},
      {"SMARTSTAR both", DBMS_SMARTSTAR, 1, Rule(kUpdate, kSetDefault), Rule(kDelete, kSetNull),
       "\n              ON DELETE SET NULL\n              ON UPDATE SET DEFAULT"},
  };
  Generated(2);
  RelationshipRecord* rel = FirstRel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Target(c.dbms, c.version);
    // Slot 0 holds the update rule and slot 1 the delete rule, matching kUpdate and kDelete. Both
    // are written for every case because the relationship is shared, and a rule left from the case
    // before would add a clause.
    rel->ri[0] = c.update;
    rel->ri[1] = c.del;
    EXPECT_EQ(take(SchemaAppendRIActions(nullptr, rel, c.dbms, kSchemaContextDdl)),
              Crlf(c.expected));
  }
}

TEST_F(DdlCases, InformixAddsNamedConstraintsWithTheNameAfterTheClause) {
  Generated(2);
  Target(DBMS_INFORMIX, 7);
  Option("SGO_CONSTRAINT_NAMES", 1);
  RelSetPhysNameRaw(FirstRel(), "R_1");
  std::string script = Script();
  size_t add = script.find("ADD CONSTRAINT FOREIGN KEY (T00001_ID)");
  ASSERT_NE(add, std::string::npos) << script;
  size_t references = script.find("REFERENCES T00001", add);
  // The search starts at the REFERENCES found above, so a name written before the clause doesn't
  // pass. If REFERENCES is absent, the start is npos and this search fails as well.
  EXPECT_NE(script.find("CONSTRAINT R_1", references), std::string::npos) << script;
}

TEST_F(DdlCases, RelationshipsWithoutRulesGiveNoForeignKeyButStillRegister) {
  Generated(2);
  RelationshipRecord* rel = FirstRel();
  // Zero means no rule, which differs from restrict, whose codes are 10000 and 10004. All slots
  // are cleared, not just the two that the referential action case uses.
  for (uint16_t& rule : rel->ri) rule = 0;
  Target(DBMS_ORACLE, 7);
  EXPECT_EQ(Script().find("FOREIGN KEY"), std::string::npos);
  Target(DBMS_SQLSERVER, 6);
  std::string script = Script();
  EXPECT_EQ(script.find("FOREIGN KEY"), std::string::npos);
  // The registration doesn't depend on the rules. It names the child table, then the parent, then
  // the key column on a line of its own.
  EXPECT_NE(script.find(Crlf("exec sp_foreignkey T00002, T00001,\n       T00001_ID\ngo\n")),
            std::string::npos)
      << script;
  // INGRES differs from the two targets above: it writes the foreign key clause even when the
  // relationship has no rules.
  Target(DBMS_INGRES, 1);
  EXPECT_NE(Script().find("FOREIGN KEY (T00001_ID)"), std::string::npos);
}

TEST_F(DdlCases, RegistrationsSeparateNamesWithABreakAndSevenBlanks) {
  EXPECT_EQ(take(SchemaSpSeparator()), Crlf(",\n       "));
  // With the flag at 1 the expected text is the bare literal, without the Crlf conversion that the
  // line above needs.
  SchemaGenSetLfFlag(1);
  EXPECT_EQ(take(SchemaSpSeparator()), ",\n       ");
}

TEST_F(DdlCases, TeradataOneSplitsLongColumnListsIntoAlterTable) {
  Target(DBMS_TERADATA, 1);
  EntityRecord* wide = Table("W");
  // Every column has the datatype INTEGER, so counting that word counts columns. The 120 columns
  // must be split 50 + 50 + 20 over one CREATE TABLE and two ALTER TABLE statements.
  for (int i = 1; i <= 120; ++i) Column(wide, ("C" + std::to_string(i)).c_str(), "INTEGER");
  EntSortAttributes(wide, 1, true);
  std::vector<SchemaCommand> commands = Create(wide, DBMS_TERADATA);
  ASSERT_EQ(commands.size(), 3u);
  std::string create = commands[0].text, first = commands[1].text, second = commands[2].text;
  // The ALTER TABLE that carries the overflow keeps the type of the statement it continues, so
  // code that picks commands by type treats the parts alike.
  EXPECT_EQ(commands[1].type, SCT_CREATE_TABLE);
  EXPECT_EQ(Count(create, "INTEGER"), 50u);
  EXPECT_EQ(create.find("C51 "), std::string::npos);
  // Searching backwards from position 0 can match only at position 0, so this checks that the text
  // begins with the ALTER TABLE, including its leading line break.
  EXPECT_EQ(first.rfind(Crlf("\nALTER TABLE W"), 0), 0u) << first;
  EXPECT_EQ(Count(first, "ADD "), 50u);
  EXPECT_NE(first.find("ADD C51 "), std::string::npos);
  EXPECT_EQ(Count(second, "ADD "), 20u);
  EXPECT_NE(second.find("ADD C120 "), std::string::npos) << second;
}

TEST_F(DdlCases, FoxProGetsOneFlagColumn) {
  Target(DBMS_FOXPRO, 3);
  Option("SGO_FOXPRO_RI_FLAG", 1);
  Option("SGO_XBASE_INDEX_TAGS", 1);
  EntityRecord* plain = Table("P");
  // The datatype here is Numeric(4) so that the Numeric(8) looked for below can come only from the
  // added flag column.
  Column(plain, "A", "Numeric(4)");
  std::vector<SchemaCommand> commands = Create(plain, DBMS_FOXPRO);
  // With the index tags option on, the run gives a second command of the index type after the
  // table. The flag column itself must be in the first one.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_NE(
      std::string(commands[0].text).find(Crlf(",\n       R_i_f_l_ag               Numeric(8)")),
      std::string::npos)
      << commands[0].text;
  EXPECT_EQ(commands[1].type, SCT_CREATE_INDEX);
  EntityRecord* flagged = Table("F");
  // The table already has the flag column, spelled in other letter case. The names must be
  // compared without regard to case, or a second Numeric(8) column would appear and the count
  // below would be 2.
  Column(flagged, "r_I_f_l_AG", "Numeric(8)");
  std::string create = Create(flagged, DBMS_FOXPRO)[0].text;
  EXPECT_EQ(Count(create, "Numeric(8)"), 1u) << create;
}

TEST_F(DdlCases, ColumnClausesTrimDatatypesWithoutTouchingTheColumnsAndMixNullOptions) {
  Target(DBMS_ORACLE, 7);
  EntityRecord* table = Table("M");
  // Null options alternate, so that a text kept for one code is never given to another.
  struct Case {
    const char* name;
    const char* datatype;
    int null_option;
    const char* clause;
  } cases[] = {
      {"A", "CHAR(18)   ", 0, "A                    CHAR(18) NULL"},
      {"B", "INTEGER", 1, "B                    INTEGER NOT NULL"},
      {"C", "DATE ", 0, "C                    DATE NULL"},
      {"D", "VARCHAR(20)", 1, "D                    VARCHAR(20) NOT NULL"},
      {"E", "   ", 0, "E                    CHAR(18) NULL"},  // blank: the text for none
  };
  for (const Case& c : cases) {
    AttributeRecord* att = Column(table, c.name, c.datatype);
    // The null option goes into the column's local set, which is made here if the column has none
    // yet.
    ColDomSetIntValue(AttGetOrCreateLocalColDom(att, table), CDT_NULL_OPTION, c.null_option, 1);
  }
  EntSortAttributes(table, 1, true);
  std::string create = Create(table, DBMS_ORACLE)[0].text;
  for (const Case& c : cases) EXPECT_NE(create.find(c.clause), std::string::npos) << create;
  // The columns keep their own texts as they were stored.
  AttributeRecord* att = EntFirstAtt(table);
  // After the sort the first attribute is A, stored with three trailing blanks. They must still be
  // there although its clause reads CHAR(18) NULL, so the trimming can't be done in the stored
  // text.
  EXPECT_STREQ(ColDomStringRef(AttGetColDom(att), CDT_DATATYPE), "CHAR(18)   ");
}

// A column's datatype is its own set's text, else its domain's (trailing blanks trimmed),
// else the text for none; a run over the model writes the same clauses as the table alone.
TEST_F(DdlCases, ColumnDatatypesComeFromTheColumnOrItsDomain) {
  Target(DBMS_ORACLE, 7);
  EntityRecord* table = Table("M");
  // The domain's text ends in two blanks and its null option is 1. Column B takes the trimmed
  // datatype from it, yet its expected clause still reads NULL: the domain's null option doesn't
  // reach the clause.
  ColDom* money = Udd("Money", "NUMBER(9,2)  ", 1);
  ASSERT_NE(money, nullptr);
  struct Case {
    const char* name;
    const char* own;  // null: none of its own
    bool domain;
    const char* clause;
  } cases[] = {
      {"A", "CHAR(10)", false, "A                    CHAR(10) NULL"},
      {"B", nullptr, true, "B                    NUMBER(9,2) NULL"},
      {"C", "DATE", true, "C                    DATE NULL"},
      {"D", " INTEGER", false, "D                     INTEGER NULL"},  // a leading blank stays
      {"E", "\t", false, "E                    CHAR(18) NULL"},        // white: the text for none
  };
  for (const Case& c : cases) {
    // The insertion is written out here because Column always stores a datatype, and B must have
    // none of its own for the domain's text to be used.
    int n = 0;
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) ++n;
    AttributeRecord* att = AttInsertByName(table, c.name, KEY_NON_KEY, n, nullptr, false);
    // Column C gets both the domain and a text of its own, and its expected clause is DATE: the
    // column's text wins over NUMBER(9,2).
    if (c.domain) AttSetDomainColDom(att, money);
    if (c.own) SetProp(table, att, CDT_DATATYPE, c.own);
  }
  EntSortAttributes(table, 1, true);
  std::string alone = Create(table, DBMS_ORACLE)[0].text;
  std::string script = Script();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(alone.find(c.clause), std::string::npos) << alone;
    EXPECT_NE(script.find(c.clause), std::string::npos) << script;
  }
  CheckIndexes();  // the answers the clauses kept agree with fresh reads
}

// The null-option texts a run keeps are the DBMS's of that run, whatever ran before it.
TEST_F(DdlCases, EachRunWritesTheNullOptionsOfItsOwnDbms) {
  EntityRecord* table = Table("M");
  // The code serves as null option and as position at once: 0 makes A the first column, which
  // allows nulls, and 1 makes B the second, which doesn't.
  for (int code : {0, 1}) {
    AttributeRecord* att =
        AttInsertByName(table, code ? "B" : "A", KEY_NON_KEY, code, nullptr, false);
    SetProp(table, att, CDT_DATATYPE, "INTEGER");
    ColDomSetIntValue(AttGetOrCreateLocalColDom(att, table), CDT_NULL_OPTION, code, 1);
  }
  EntSortAttributes(table, 1, true);
  struct Case {
    DbmsId dbms;
    int32_t version;
    const char* null_clause;
    const char* not_null_clause;
  } cases[] = {
      {DBMS_ORACLE, 7, "INTEGER NULL", "INTEGER NOT NULL"},
      {DBMS_INGRES, 6, "INTEGER with null", "INTEGER not null"},
      {DBMS_ORACLE, 7, "INTEGER NULL", "INTEGER NOT NULL"},
  };
  // ORACLE runs before and after INGRES. The second run would expose texts left from the first,
  // and the third shows that ORACLE's own come back. The column name is part of each search, so
  // that one column's clause can't stand in for the other's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    Target(c.dbms, c.version);
    std::string script = Script();
    EXPECT_NE(script.find(std::string("A                    ") + c.null_clause), std::string::npos)
        << script;
    EXPECT_NE(script.find(std::string("B                    ") + c.not_null_clause),
              std::string::npos)
        << script;
  }
}

TEST_F(DdlCases, WidthAndDecimalsOfDatatypes) {
  // Failure gives 0 for the result, the width and the decimals together. NUMBER(9,99999999999)
  // reports width 0 although its 9 is readable, because the decimals don't fit. 4294967296 is 2 to
  // the power 32 and would wrap to 0 in 32 bits, while 2147483647 is the largest value that a
  // signed 32-bit width holds.
  struct Case {
    const char* label;
    const char* datatype;
    DbmsId dbms;
    int result;
    int32_t width, decimals;
    const char* cut;
  } cases[] = {
      {"one number", "CHAR(18)", DBMS_ORACLE, 1, 18, 0, "CHAR"},
      {"two numbers", "DECIMAL(9,2)", DBMS_ORACLE, 1, 9, 2, "DECIMAL"},
      {"xBase date", "Date", DBMS_DBASE4, 1, 8, 0, "Date"},
      {"xBase logical", "Logical", DBMS_FOXPRO, 1, 1, 0, "Logical"},
      {"xBase memo", "Memo", DBMS_CLIPPER, 1, 10, 0, "Memo"},
      {"xBase other letter", "Character", DBMS_DBASE3, 0, 0, 0, "Character"},
      {"no parentheses", "INTEGER", DBMS_ORACLE, 0, 0, 0, "INTEGER"},
      {"no closing parenthesis", "CHAR(18", DBMS_ORACLE, 0, 0, 0, "CHAR"},
      {"other character after the digits", "CHAR(18 BYTE)", DBMS_ORACLE, 0, 0, 0, "CHAR"},
      {"beyond 32 bits", "CHAR(4294967296)", DBMS_ORACLE, 0, 0, 0, "CHAR"},
      {"largest 32-bit width", "CHAR(2147483647)", DBMS_ORACLE, 1, 2147483647, 0, "CHAR"},
      {"decimals beyond 32 bits", "NUMBER(9,99999999999)", DBMS_ORACLE, 0, 0, 0, "NUMBER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = c.datatype;
    // Both start at -1, so that a failing call has to write the zeros itself; values left
    // untouched would show.
    int32_t width = -1, decimals = -1;
    EXPECT_EQ(datatype_get_width_dec(text.data(), &width, &decimals, c.dbms, 0), c.result);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(decimals, c.decimals);
    EXPECT_EQ(text, c.datatype);
    // With 1 as the last argument the text is cut at the opening parenthesis in place, whether or
    // not the numbers could be read: "CHAR(18" fails and still becomes "CHAR". The cut moves only
    // the terminator, while the std::string keeps its old length, hence the comparison as a C
    // string.
    datatype_get_width_dec(text.data(), &width, &decimals, c.dbms, 1);
    EXPECT_STREQ(text.c_str(), c.cut);
  }
}

TEST_F(DdlCases, KeysIntoSubtypesMatchThroughTheCategorySymbol) {
  Target(DBMS_SMARTSTAR, 1);
  EntityRecord* super = Table("S");
  Att(super, "S_ID");
  // The category symbol is an entity without a name that stands between supertype and subtype: S
  // is linked to the symbol and the symbol to U.
  EntityRecord* symbol = Entity(nullptr, ENT_SUBTYPE_COMPLETE);
  Rel(REL_SUBTYPE, super, symbol);
  EntityRecord* sub = Table("U");
  RelationshipRecord* link = Rel(REL_SUBTYPE, symbol, sub);
  ASSERT_NE(link, nullptr);
  // The parent end of this link is the nameless symbol, so the key column has to be found one step
  // further up, in S. The script below must likewise name S after REFERENCES, not the symbol.
  EXPECT_EQ(take(SchemaAppendFKColumns(link, sub, nullptr, DBMS_SMARTSTAR, true, ", ")), "S_ID");
  EXPECT_EQ(RelHasPhysicalFKColumns(link, sub, DBMS_SMARTSTAR), 1);
  std::string script = Script();
  EXPECT_NE(script.find(Crlf("ALTER TABLE U\n       ADD FOREIGN KEY (S_ID)\n              "
                             "REFERENCES S")),
            std::string::npos)
      << script;
}

TEST_F(DdlCases, NullOptionTextsByTheDbmsStyle) {
  // The same code can read differently by DBMS and by version: 8 is IDENTITY on SQL Server 6 and
  // empty on 4, and 4 is NULL on SQL Server but NOT NULL WITH DEFAULT on INGRES. An empty text
  // means that nothing is written for that code, not that the code is refused.
  struct Case {
    DbmsId dbms;
    int32_t version;
    int code;
    const char* text;
  } cases[] = {
      {DBMS_ORACLE, 7, 0, "NULL"},
      {DBMS_ORACLE, 7, 1, "NOT NULL"},
      {DBMS_ORACLE, 7, 3, ""},
      {DBMS_SMARTSTAR, 1, 0, ""},
      {DBMS_SMARTSTAR, 1, 1, "NOT NULL"},
      {DBMS_SMARTSTAR, 1, 2, ""},
      {DBMS_SQLSERVER, 6, 4, "NULL"},
      {DBMS_SQLSERVER, 6, 8, "IDENTITY"},
      {DBMS_SQLSERVER, 4, 8, ""},
      {DBMS_NETWARESQL, 3, 4, "NOT NULL WITH DEFAULT"},
      {DBMS_NETWARESQL, 3, 1, ""},
      {DBMS_INGRES, 6, 0, "with null"},
      {DBMS_INGRES, 6, 1, "not null"},
      {DBMS_INGRES, 6, 4, "NOT NULL WITH DEFAULT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dbms) + " " + std::to_string(c.code));
    Target(c.dbms, c.version);
    char buffer[kNullOptionTextSize];
    EXPECT_STREQ(get_null_option_str(c.code, c.dbms, buffer, nullptr), c.text);
  }
  Target(DBMS_SQLSERVER, 6);
  // With the last argument at 1 the low part changes from 1 to 8, the code written as IDENTITY
  // above, and the bit 0x20000 stays. With 0 the code 1 is kept.
  EXPECT_EQ(NullOptionToFlags(DBMS_SQLSERVER, 0x20001, 0, 1), 0x20008u);
  EXPECT_EQ(NullOptionToFlags(DBMS_SQLSERVER, 1, 0, 0), 1u);
  // NETWARESQL has no text for code 1 but has one for 4, so a column marked not null is turned
  // into 4 here.
  EXPECT_EQ(NullOptionToFlags(DBMS_NETWARESQL, 1, 0, 0), 4u);
  EXPECT_EQ(NullOptionToFlags(DBMS_ORACLE, 0, 0, 1), 0u);
  // Code 4 doesn't count as not null on ORACLE, but 2 does, so a test for any code other than 0
  // would be wrong.
  EXPECT_EQ(NullOptionIsNotNull(4, DBMS_ORACLE), 0);
  EXPECT_EQ(NullOptionIsNotNull(2, DBMS_ORACLE), 1);
}

TEST_F(DdlCases, UserDatatypesPerDbms) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    const char* datatype;
    int null_option;
    std::string expected;  // empty: no statement
  } cases[] = {
      {"SQL Server", DBMS_SQLSERVER, 6, "int", 1,
       "\nexec sp_addtype N, \"int\", \"NOT NULL\"\ngo\n"},
      {"SQL Server 6 skips identity", DBMS_SQLSERVER, 6, "int", 8, ""},
      {"SQL Server 4 writes identity as not null", DBMS_SQLSERVER, 4, "int", 8,
       "\nexec sp_addtype N, \"int\", \"NOT NULL\"\ngo\n"},
      {"DB2/CS", DBMS_DB2CS, 2, "DECIMAL(9,2)", 0,
       "\nCREATE DISTINCT TYPE N AS DECIMAL(9,2) WITH COMPARISONS;\n"},
      {"DB2/CS over LONG VARCHAR", DBMS_DB2CS, 2, "LONG VARCHAR", 0,
       "\nCREATE DISTINCT TYPE N AS LONG VARCHAR;\n"},
      {"InterBase", DBMS_INTERBASE, 4, "INTEGER", 1, "\nCREATE DOMAIN N INTEGER NOT NULL;\n"},
      {"ORACLE has none", DBMS_ORACLE, 7, "INTEGER", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The domains of the case before are dropped first, so that the list holds one datatype named
    // N and its statement is the whole text.
    ColDomsSet(window, nullptr);
    ColDom* udd = Udd("N", c.datatype, c.null_option);
    ASSERT_NE(udd, nullptr);
    Target(c.dbms, c.version);
    SchemaCommands list;
    HandleListInit(&list);
    SchemaCommandsInit(&list, c.dbms);
    SchemaCreateUdds(ColDomsGetIfAny(window), c.dbms, &list);
    // A DBMS without user datatypes, or a datatype that is skipped, leaves the list empty. That is
    // read as an empty text without asking for a string.
    std::string text = list.count ? take(SchemaCommands2String(&list, 0, nullptr)) : "";
    SchemaCommandsDelete(&list);
    EXPECT_EQ(text, Crlf(c.expected));
  }
}

TEST_F(DdlCases, UserDatatypeReferencesOutsideThePropertySetsReadAsNone) {
  ColDom* udd = Udd("N", "int", 0);
  ASSERT_NE(udd, nullptr);
  int32_t slots = uds_get_nslots(Sets());
  int index = -1;
  // The stored reference is the index of a row among the slots, so the index of the new datatype
  // is found by comparing rows. It stays -1 if no slot matches, and the check below stops the
  // test.
  for (int32_t i = 0; i < slots; ++i)
    if (uds_row_by_index(Sets(), i) == ColDomRow(udd)) index = i;
  ASSERT_GE(index, 0);
  // A reference is two bytes, low byte first: index 5 is 05 00, and 00 7F is 0x7F00, or 32512. The
  // slot count itself is the first index past the end. These, FF FF and a stream that ends after
  // one byte must all give null instead of reading a row that isn't there.
  struct Case {
    std::vector<uint8_t> bytes;
    ColDom* expected;
  } cases[] = {
      {{static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)}, udd},
      {{0xFF, 0xFF}, nullptr},
      {{static_cast<uint8_t>(slots), static_cast<uint8_t>(slots >> 8)}, nullptr},
      {{0x00, 0x7F}, nullptr},
      {{0x01}, nullptr},
  };
  for (const Case& c : cases) {
    KvoMemStream* ms = kvoMemStreamNew();
    kvoMemStreamWrite(ms, c.bytes.data(), c.bytes.size());
    // The stream stands at its end after the write; without the rewind there would be nothing left
    // to read and every case would look cut short.
    kvoMemStreamRewind(ms);
    UdsStream s;
    udsio_init_mem(&s, ms, UDS_VERSION_LONG_INTS);
    EXPECT_EQ(UddReadRef(&s), c.expected);
    kvoMemStreamFree(ms);
  }
}

TEST_F(DdlCases, ScriptFilesReportSuccessAndKeepTheOldFileOnFailure) {
  Generated(2);
  Target(DBMS_ORACLE, 7);
  // The process number in the folder name keeps test processes running at the same time out of
  // each other's files.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kelvo-ddl-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "out.sql").string();
  ASSERT_EQ(SchemaGenToFile(path.c_str(), kSchemaModeGenerate, nullptr, nullptr), 1);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The file is read in binary mode, so its line ends are compared exactly as written.
  EXPECT_EQ(bytes.str(), Script());
  EXPECT_EQ(kvoAutoMessageBoxCount(), 0);

  std::string missing = (dir / "no-folder" / "out.sql").string();
  // The folder doesn't exist, so the file can't be made. The call must return 0 and show one
  // message that contains the path.
  EXPECT_EQ(SchemaGenToFile(missing.c_str(), kSchemaModeGenerate, nullptr, nullptr), 0);
  ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_NE(std::string(kvoAutoMessageBoxAt(0)->text).find(missing), std::string::npos);
  // A text passed in is written as it is, in place of a generated script. The four bytes also
  // replace the longer script, so the file now has a content that the failing run below must leave
  // alone.
  EXPECT_EQ(SchemaGenToFile(path.c_str(), kSchemaModeGenerate, "text", nullptr), 1);
  std::ifstream again(path, std::ios::binary);
  std::stringstream text;
  text << again.rdbuf();
  EXPECT_EQ(text.str(), "text");

  // A file-size limit makes a write fail, as a full disk would: the old file stays.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // Passing the file-size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write returns an error instead, and the writer can report it.
  auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered to 1024 bytes. The hard limit stays, since an ordinary process
  // could not raise it again afterwards.
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  int cut_short = SchemaGenToFile(path.c_str(), kSchemaModeGenerate, nullptr, nullptr);
  // The limit holds for the whole process, so it is lifted right after the call, before the checks
  // or the test's own output write to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);
  EXPECT_EQ(cut_short, 0);
  // The count runs on from the missing folder above: one message from there and one from this
  // failure.
  EXPECT_EQ(kvoAutoMessageBoxCount(), 2);
  std::ifstream kept(path, std::ios::binary);
  std::stringstream old;
  old << kept.rdbuf();
  EXPECT_EQ(old.str(), "text");
  // One entry in the folder means that only out.sql is left, and that the failed run leaves no
  // partly written file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(dir);
}

TEST_F(DdlCases, OldUserDatatypeTablesAreReadOnlyInTheirShape) {
  struct Case {
    const char* label;
    int columns;
    bool cut;
    bool read;
  } cases[] = {
      {"eight columns", 8, false, true},
      {"another shape", 3, false, false},
      {"cut short", 8, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UdsTable* table = uds_create();
    // The shape tested is eight integer columns. The table with three is written just as correctly
    // and is still refused, so a valid stream alone isn't enough.
    for (int i = 0; i < c.columns; ++i) uds_add_col(table, UDS_INT, nullptr, 0, nullptr, 0);
    for (int r = 0; r < 3; ++r) uds_append_new_row(table)[0] = r;
    KvoMemStream* ms = kvoMemStreamNew();
    UdsStream s;
    udsio_init_mem(&s, ms, UDS_VERSION_LONG_INTS);
    ASSERT_EQ(uds_write(table, &s, nullptr), 1);
    uds_delete(table);
    // Dropping the last six bytes ends the data before the table is complete. The reader must
    // notice this and return null, not a table with fewer rows.
    if (c.cut) ms->size -= 6;
    kvoMemStreamRewind(ms);
    udsio_init_mem(&s, ms, UDS_VERSION_LONG_INTS);
    UdsTable* back = UddReadOldTable(&s);
    EXPECT_EQ(back != nullptr, c.read);
    if (back) {
      EXPECT_EQ(uds_get_nrows(back), 3);
      uds_delete(back);
    }
    kvoMemStreamFree(ms);
  }
}

// A run callback that notes the trigger option as it stands during the run, in the int32_t that
// the context points to, and then returns 0 to stop the run.
int16_t stop_run(int, void* context, SchemaCommands*) {
  *static_cast<int32_t*>(context) = SchemaGenOption(SGO_TRIGGERS);
  return 0;
}

TEST_F(DdlCases, AStoppedRepositoryRunPutsTheTriggerWordBack) {
  Generated(3);
  Target(DBMS_ORACLE, 7);
  KelvoSetWindowProp(window, 31, 51);
  // The three values tell the stages apart: 63 before the run, 0 while it runs and 63 again after
  // it. During starts at -1, so a callback that was never called can't pass for a cleared option.
  SchemaGenSetOption(SGO_TRIGGERS, 63);
  int32_t during = -1;
  mem_free(SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, &stop_run, &during,
                          nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(during, 0);
  EXPECT_EQ(SchemaGenOption(SGO_TRIGGERS), 63);
  KelvoSetWindowProp(window, 31, 0);
}

}  // namespace
}  // namespace schemagen_test

namespace schemagen_test {
namespace {

// A Red Brick foreign key through a parent's synonym references the synonym, made legal;
// without one, and on other targets, the parent table.
TEST_F(DdlCases, RedBrickReferencesTheParentSynonymARelationshipNames) {
  Generated(2);
  RelationshipRecord* rel = FirstRel();
  EntityRecord* parent = RelGetParent(rel);
  // The semicolon isn't legal in a name and is expected as an underscore, so ALIAS;X is referenced
  // as ALIAS_X.
  UdsRow synonym = SynonymsNewSynonym(TableGetSynonyms(parent, 1), "ALIAS;X");
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    bool attached;
    std::string referenced;
  } cases[] = {
      {"Red Brick through the synonym", DBMS_REDBRICK, 5, true, "ALIAS_X"},
      {"Red Brick without one", DBMS_REDBRICK, 5, false, EntGetName(parent)},
      {"ORACLE keeps the table", DBMS_ORACLE, 7, true, EntGetName(parent)},
  };
  Option("SGO_QUOTE_NAMES", 1);  // Red Brick never quotes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Target(c.dbms, c.version);
    // Null takes the synonym off again. Without it the second case would still see the synonym
    // attached by the first.
    ASSERT_EQ(RelAttachParentSynonym(rel, c.attached ? synonym : nullptr), 1);
    std::string text = take(SchemaAppendReferences(nullptr, rel, c.dbms, kSchemaContextDdl));
    std::string tail = c.dbms == DBMS_ORACLE ? "\"" + c.referenced + "\"" : c.referenced;
    // REFERENCES and its blank are 11 characters, so the piece compared is exactly the end of the
    // text: the keyword and then the name, with nothing after it.
    EXPECT_EQ(text.substr(text.size() - tail.size() - 11), "REFERENCES " + tail) << text;
  }
}

// A script as one text gets room for the whole at the rate of its first tables; tables after
// them with many more columns outgrow that room, and the text must still be the script
// the file receives, written piece by piece.
TEST_F(DdlCases, AScriptOutgrowingItsFirstTablesRateIsWhole) {
  Generated(40);
  // One wide table is in the middle of the forty and one is the last, so the room is outgrown both
  // with tables still to come and at the very end. Each gets 300 columns, which gives the 600
  // counted below.
  for (const char* name : {"T00020", "T00040"}) {
    EntityRecord* table = Named(name);
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < 300; ++i)
      Column(table, ("WIDE_COLUMN_" + std::to_string(i)).c_str(), "VARCHAR(200)");
  }
  Target(DBMS_ORACLE, 7);
  std::string text = Script();
  EXPECT_EQ(Count(text, "WIDE_COLUMN_"), 600u);
  EXPECT_NE(text.find("CREATE TABLE T00040"), std::string::npos);
  // mkdtemp replaces the six X characters in the string itself, so the path needs a buffer that
  // can be written to, and dir holds the real name afterwards.
  std::string dir = "/tmp/kelvo_ddl_room_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  std::string path = dir + "/script.sql";
  ASSERT_EQ(SchemaGenToFile(path.c_str(), kSchemaModeGenerate, nullptr, nullptr), 1);
  std::ifstream in(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, text);
  std::filesystem::remove_all(dir);
}

// The shortcut for a table already in logical order must leave exactly what the two sorts
// leave, and must refuse (touching nothing) every table the sorts would change otherwise.
TEST_F(DdlCases, PhysicalNumberingWithoutSortingMatchesTheSorts) {
  struct Att {
    // The address is compared along with the numbers, so two states are equal only if the same
    // records stand in the same list order.
    AttributeRecord* at;
    int16_t logical, physical;
    uint16_t mark, display;
    bool operator==(const Att&) const = default;
  };
  // The attributes and the table's own note of whether they are placed.
  struct State {
    uint32_t unplaced;
    std::vector<Att> atts;
    bool operator==(const State&) const = default;
  };
  auto state = [](EntityRecord* t) {
    State out{t->unplaced_generation, {}};
    for (AttributeRecord* a = EntFirstAtt(t); a; a = a->next)
      out.atts.push_back({a, a->logical_pos, a->physical_pos, a->mark,
                          static_cast<uint16_t>(a->name_item ? a->name_item->display_mark : 0)});
    return out;
  };
  // Puts back the numbers and marks but not the order of the list. It is called only where the
  // shortcut was taken, on a table that was already in logical order.
  auto restore = [](EntityRecord* t, const State& saved) {
    t->unplaced_generation = saved.unplaced;
    for (const Att& s : saved.atts) {
      s.at->logical_pos = s.logical;
      s.at->physical_pos = s.physical;
      s.at->mark = s.mark;
      if (s.at->name_item) s.at->name_item->display_mark = s.display;
    }
  };
  struct Case {
    const char* label;
    void (*change)(EntityRecord* table);
    bool shortcut;
  } cases[] = {
      {"as generated", [](EntityRecord*) {}, true},
      {"physical numbers already the logical ones",
       [](EntityRecord* t) {
         for (AttributeRecord* a = EntFirstAtt(t); a; a = a->next) a->physical_pos = a->logical_pos;
       },
       true},
      {"a physical number of its own", [](EntityRecord* t) { EntFirstAtt(t)->physical_pos = 7; },
       false},
      {"logical numbers out of list order",
       [](EntityRecord* t) {
         // The second and third attributes exchange their logical numbers while the list stays as
         // it is, so the sorts would have to move them.
         AttributeRecord* a = EntFirstAtt(t)->next;
         std::swap(a->logical_pos, a->next->logical_pos);
       },
       false},
      {"a copy after an attribute of its name",
       [](EntityRecord* t) {
         AttInsertByName(t, "T00001_ID", KEY_NON_KEY, 1, nullptr, false);
         EntSortAttributes(t, 1, true);
         // The sort has placed the copy and may have numbered the table; the physical numbers are
         // set back to -1, so that the repeated name alone is the reason for refusing.
         for (AttributeRecord* a = EntFirstAtt(t); a; a = a->next) a->physical_pos = -1;
       },
       false},
  };
  Generated(3);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases take turns on the two tables: the first, third and fifth use T00002, the others
    // T00003. The fourth leaves its logical numbers swapped in T00003, and the fifth doesn't see
    // them.
    EntityRecord* table = Named(++n % 2 ? "T00002" : "T00003");
    ASSERT_NE(table, nullptr);
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) a->physical_pos = -1;
    c.change(table);
    table->unplaced_generation = 5;  // the sorts reset it
    State before = state(table);
    ASSERT_EQ(EntNumberPhysicalAsLogical(table), c.shortcut);
    State after = state(table);
    if (!c.shortcut) {
      // A refusal must leave everything as it was, including the 5 set above, because the caller
      // then still has to run the sorts on the untouched table.
      EXPECT_EQ(after, before);
      continue;
    }
    // The sorts start from the same state as the shortcut did; run on its result, they would have
    // little left to change and the comparison would prove less.
    restore(table, before);
    EntSortAttributes(table, 2, true);
    EntSortAttributes(table, 1, true);
    EXPECT_EQ(state(table), after);
  }
}

}  // namespace
}  // namespace schemagen_test

namespace schemagen_test {
namespace {

// Alternate keys as UNIQUE clauses inside CREATE TABLE: each member on its own line, the
// constraint name where names are written and the DBMS takes them, the DBMS's quotes, and
// none where the DBMS has no unique option.
TEST_F(DdlCases, AlternateKeysBecomeUniqueClausesInsideCreateTable) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    bool names, quotes;
    std::string expected;  // what follows the last column; empty: no UNIQUE at all
  } cases[] = {
      {"ORACLE 7, two members", DBMS_ORACLE, 7, false, false,
       ",\n       UNIQUE (\n              C1,\n              C2\n       )\n)"},
      {"ORACLE 7 with constraint names", DBMS_ORACLE, 7, true, false,
       ",\n       CONSTRAINT XAK1T00001\n       UNIQUE (\n              C1,\n              C2\n"
       "       )\n)"},
      {"SQL Server 6 quotes the members", DBMS_SQLSERVER, 6, false, true,
       ",\n       UNIQUE (\n              \"C1\",\n              \"C2\"\n       )\n)"},
      {"DB2 4 takes no constraint name before the clause", DBMS_DB2, 4, true, false,
       ",\n       UNIQUE (\n              C1,\n              C2\n       )\n)"},
      {"ORACLE 6 has no unique option", DBMS_ORACLE, 6, false, false, ""},
  };
  Generated(1);
  EntityRecord* table = Named("T00001");
  ASSERT_NE(table, nullptr);
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next)
    if (std::string(AttNameRef(a)) == "C2") {
      // C2 joins the key group AK1 beside C1, so that the clause has two members and the comma
      // between them is tested.
      ASSERT_NE(KeyGroupAddAttByName(table, a, "AK1"), nullptr);
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The defaults are restored before the target and the options are set; done later, this would
    // wipe them. It also keeps the names or quotes of one case out of the next.
    SchemaGenOptionsSetDefaults();
    Target(c.dbms, c.version);
    Option("SGO_AK_UNIQUE", 1);
    Option("SGO_CONSTRAINT_NAMES", c.names ? 1 : 0);
    Option("SGO_QUOTE_NAMES", c.quotes ? 1 : 0);
    std::vector<SchemaCommand> commands = Create(table, c.dbms);
    ASSERT_FALSE(commands.empty());
    std::string text = commands[0].text;
    // An empty text is found in every string, so the case that expects no clause needs a check of
    // its own.
    if (c.expected.empty()) {
      EXPECT_EQ(text.find("UNIQUE"), std::string::npos) << text;
    } else {
      // The expected text runs to the parenthesis that closes CREATE TABLE, so the clause must
      // follow the last column and be the last thing inside the statement.
      EXPECT_NE(text.find(Crlf(c.expected)), std::string::npos) << text;
    }
  }
}

// With the option on, the DBMSs that take the clause leave out the unique index of the key,
// so that each alternate key is written once, as a clause or as an index, never as neither.
TEST_F(DdlCases, EachAlternateKeyIsWrittenOnceAsClauseOrIndex) {
  struct Case {
    DbmsId dbms;
    int32_t version;
  } cases[] = {{DBMS_ORACLE, 7},   {DBMS_SQLSERVER, 6}, {DBMS_SYBASE, 11},
               {DBMS_TERADATA, 2}, {DBMS_DB2, 4},       {DBMS_WATCOM, 5}};
  Generated(3);
  for (const Case& c : cases) {
    for (int on : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.dbms) + (on ? " with UNIQUE clauses" : " with indexes"));
      SchemaGenOptionsSetDefaults();
      Target(c.dbms, c.version);
      Option("SGO_AK_UNIQUE", on);
      std::string script = Script();
      // The blank and parenthesis keep a CREATE UNIQUE INDEX out of this count, where the word is
      // followed by INDEX. Indexes are counted by the XAK1 that begins their names.
      size_t clauses = Count(script, "UNIQUE (");
      size_t indexes = Count(script, "XAK1");
      // Three tables with one alternate key each need at least three hits in all, whichever form
      // the DBMS uses. With the option off the clauses must be 0, so the indexes alone have to
      // make up the three.
      EXPECT_GE(clauses + indexes, 3u) << script;
      if (!on) {
        EXPECT_EQ(clauses, 0u) << script;
      }
    }
  }
}

}  // namespace
}  // namespace schemagen_test
