// Derivations left out when they would change nothing: a table whose keys, columns,
// relationships, target and index rows stay as a derivation left them is not derived again,
// and every kind of change reaches the next save and the next index statements.
#include <functional>

#include "domains/coldom_types.h"
#include "foundation/mem_stream.h"
#include "foundation/uds_stream.h"
#include "indexes/index_ddl.h"
#include "indexes/index_derive_state.h"
#include "indexes/index_fixture.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/property_sets.h"
#include "model/relationship_record.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"

namespace index_test {
namespace {

constexpr int32_t kFileVersion = 241;

// ORDERS: key ORDER_ID, column NOTE; CUSTOMER (key CUSTOMER_ID) is its parent through a
// non-identifying relationship.
class IndexDeriveSkipTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    SchemaGenOptionsSetDefaults();
    ms = kvoMemStreamNew();
    Build("");
  }
  // A fresh pair of tables, the names ending in suffix.
  void Build(const std::string& suffix) {
    customer = Entity(("CUSTOMER" + suffix).c_str());
    Att(customer, "CUSTOMER_ID");
    table = Entity(("ORDERS" + suffix).c_str());
    key = Att(table, "ORDER_ID");
    note = Att(table, "NOTE", KEY_NON_KEY);
    rel = Rel(REL_NON_IDENTIFYING, customer, table);
  }
  void TearDown() override {
    kvoMemStreamFree(ms);
    IndexTest::TearDown();
  }

  // Derives until the table's state is kept, so that the next ask leaves the derivation out.
  // A table that is no relationship's child and has no key groups is always derived.
  void Settle() {
    for (int i = 0; i < 3 && !Kept(); ++i) TableHasIndexes(table);
    if (table->key_groups || rel_child()) {
      ASSERT_TRUE(Kept()) << "the derivation never settled";
    }
  }
  bool rel_child() const {
    for (RelListHeader* list : {table->parent_rels, table->child_rels})
      for (RelListNode* n = list ? list->first : nullptr; n; n = n->next)
        if (n->rel && n->rel->child == table) return true;
    return false;
  }
  bool Kept() {
    IndexDeriveState now;
    return IndexDeriveStateOf(table, KelvoGetDBMS(window), now) &&
           IndexDeriveStateIsKept(table, now);
  }

  // The bytes the model file holds for the table's index tables.
  std::string Saved() {
    kvoMemStreamReset(ms);
    UdsStream out;
    udsio_init_mem(&out, ms, kFileVersion);
    EXPECT_EQ(TableIndexesWrite(table, &out), 1);
    kvoMemStreamRewind(ms);
    std::string bytes(kvoMemStreamRemaining(ms), '\0');
    kvoMemStreamRead(ms, bytes.data(), bytes.size());
    return bytes;
  }
  // The index statements of the table, each index standing alone.
  std::string Ddl() {
    SchemaCommands list;
    HandleListInit(&list);
    SchemaCommandsInit(&list, KelvoGetDBMS(window));
    IndexesAppendDDL(nullptr, table, KelvoGetDBMS(window), "", &list, nullptr, 0);
    std::string out;
    for (int i = 0; i < list.count; ++i)
      out += Str(SchemaCommandGetText(static_cast<SchemaCommand*>(list.cells[i]))) + "\n";
    SchemaCommandsDelete(&list);
    return out;
  }
  // The rows (code, unique text, member count) and the members (code, name) of the table
  // as the derivation leaves them.
  std::string Rows() {
    TableHasIndexes(table);
    std::string out;
    UdsTable* indexes = EntIndexTable(table);
    for (int i = 0; indexes && i < uds_get_nslots(indexes); ++i)
      if (UdsRow r = uds_row_by_index(indexes, i))
        out += Str(IndexCode(r)) + " " + Str(uds_GetText(IX_UNIQUE, r)) + " " +
               std::to_string(r[IX_NMEMBERS]) + "\n";
    UdsTable* members = EntIndexMemberTable(table);
    for (int i = 0; members && i < uds_get_nslots(members); ++i)
      if (UdsRow m = uds_row_by_index(members, i))
        out += Str(uds_GetText(IM_CODE, m)) + " " + Str(uds_GetText(IM_NAME, m)) + " " +
               std::to_string(m[IM_POSITION]) + "\n";
    return out;
  }
  std::string Fk() const { return "IF" + std::to_string(rel->id); }

  KvoMemStream* ms = nullptr;
  EntityRecord* customer = nullptr;
  EntityRecord* table = nullptr;
  AttributeRecord* key = nullptr;
  AttributeRecord* note = nullptr;
  RelationshipRecord* rel = nullptr;
};

TEST_F(IndexDeriveSkipTest, ASettledTableKeepsItsRowsAndTheDerivationIsLeftOut) {
  Settle();
  std::string rows = Rows(), saved = Saved(), ddl = Ddl();
  UdsRow pk = Row(table, "PK");
  EXPECT_EQ(rows, "PK YES 1\n" + Fk() + " NO 1\n" + Fk() + " CUSTOMER_ID 1\nPK ORDER_ID 1\n");
  // Left out: the same rows, not rebuilt, and the same bytes and statements.
  EXPECT_TRUE(Kept());
  EXPECT_EQ(Row(table, "PK"), pk);
  EXPECT_EQ(Saved(), saved);
  EXPECT_EQ(Ddl(), ddl);
  EXPECT_NE(ddl.find("ORDER_ID"), std::string::npos);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// The first derivation of a table makes its index tables from none; its result is kept at
// once, and a derivation from it (the check runs one on copies) changes nothing.
TEST_F(IndexDeriveSkipTest, AFirstDerivationIsKeptAtOnceAndADerivationFromItChangesNothing) {
  // A parent of two key columns, the relationship of the kind to the table.
  auto parent = [&](const std::string& name, auto kind) {
    EntityRecord* p = Entity(name.c_str());
    Att(p, (name + "_ID").c_str());
    Att(p, (name + "_NO").c_str());
    Rel(kind, p, table);
  };
  struct Case {
    const char* label;
    std::function<void()> shape;  // more of the table, before it is first derived
  } cases[] = {
      {"a key and a migrated column", [] {}},
      {"an alternate key of two columns",
       [&] {
         kvoAltKeyEA(window, "AK1", table, note, 1);
         kvoAltKeyEA(window, "AK1", table, key, 1);
       }},
      {"two alternate keys on one column",
       [&] {
         kvoAltKeyEA(window, "AK1", table, note, 1);
         kvoAltKeyEA(window, "AK2", table, note, 1);
       }},
      {"a second parent", [&] { parent("REGION", REL_NON_IDENTIFYING); }},
      {"an identifying parent of two key columns", [&] { parent("SHOP", REL_IDENTIFYING); }},
      {"two relationships from one parent", [&] { Rel(REL_NON_IDENTIFYING, customer, table); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Build("_" + std::to_string(++n));
    c.shape();
    ASSERT_EQ(EntIndexTable(table), nullptr);
    std::string rows = Rows();  // the first derivation
    EXPECT_TRUE(Kept());
    UdsRow pk = Row(table, "PK");
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Row(table, "PK"), pk);  // left out: not rebuilt
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
}

TEST_F(IndexDeriveSkipTest, ATableWithoutKeyGroupsOrParentsIsAlwaysDerived) {
  table = customer;
  for (int i = 0; i < 3; ++i) TableHasIndexes(table);
  EXPECT_FALSE(IndexDeriveStateHasKept(table));
  EXPECT_EQ(Rows(), "PK YES 1\nPK CUSTOMER_ID 1\n");
}

TEST_F(IndexDeriveSkipTest, TheDerivationLeftOutClearsMarksAndTheKeyBitAsItWould) {
  Settle();
  key->mark = 1;
  note->mark = 3;
  table->change |= ENTC_KEYS;
  TableHasIndexes(table);
  EXPECT_EQ(key->mark, 0);
  EXPECT_EQ(note->mark, 0);
  EXPECT_EQ(table->change & ENTC_KEYS, 0);
}

// Each change of something the derivation reads shows in the next save and statements.
TEST_F(IndexDeriveSkipTest, EveryKindOfChangeReachesTheNextSaveAndStatements) {
  struct Case {
    const char* label;
    std::function<void()> change;
    const char* shown;      // a text the rows, save or statements must now hold
    const char* not_shown;  // one they must no longer hold
  };
  Case cases[] = {
      {"a key column renamed", [&] { AttSetName(key, "ORDER_NO"); }, "ORDER_NO", "ORDER_ID"},
      {"its column name for the target", [&] { AttSetColumnNameGroup(key, "ORDER_COLUMN", table); },
       "ORDER_COLUMN", "PK ORDER_ID 1"},
      {"a key column's name inherited from its set",
       [&] {
         ColDom* set = AttGetColDom(key);
         ColDomSetStringValue(set, CDT_FIELD_NAME, "FROM_THE_SET", false, false);
       },
       "FROM_THE_SET", "PK ORDER_ID 1"},
      {"a key group edited", [&] { kvoAltKeyEA(window, "AK1", table, note, 1); }, "AK1 NOTE 1",
       nullptr},
      {"a key column no longer a key", [&] { key->key_kind = KEY_NON_KEY; }, nullptr,
       "PK ORDER_ID"},
      {"the relationship deleted", [&] { kvoDeleteRelationship(window, rel); }, nullptr,
       "CUSTOMER_ID"},
      {"a second relationship",
       [&] {
         EntityRecord* region = Entity("REGION");
         Att(region, "REGION_ID");
         Rel(REL_NON_IDENTIFYING, region, table);
       },
       "REGION_ID", nullptr},
      {"a member row deleted by hand",
       [&] {
         UdsTable* members = EntIndexMemberTable(table);
         for (int i = 0; i < uds_get_nslots(members); ++i)
           if (UdsRow m = uds_row_by_index(members, i); m && Str(uds_GetText(IM_CODE, m)) == "PK")
             uds_delete_row_at(members, i);
       },
       "PK ORDER_ID 1", nullptr},
      {"an index row's derived cells edited by hand",
       [&] {
         udsrow_set_string_col_str(Row(table, "PK"), IX_UNIQUE, "NO");
         Row(table, "PK")[IX_NMEMBERS] = 7;
       },
       "PK YES 1", "PK NO"},
      {"the index tables replaced",
       [&] {
         UdsTable* old = EntIndexTable(table);
         table->index_table = IndexUdsCreate();
         uds_delete(old);
       },
       "PK YES 1", nullptr},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Build(std::to_string(++n));
    Settle();
    k.change();
    std::string shown = Rows() + Saved() + Ddl();
    if (k.shown) {
      EXPECT_NE(shown.find(k.shown), std::string::npos) << shown;
    }
    if (k.not_shown) {
      EXPECT_EQ(shown.find(k.not_shown), std::string::npos) << shown;
    }
    EXPECT_EQ(ModelIndexesCheck(window), "");
    // Once settled again the derivation is left out with the new rows.
    Settle();
    EXPECT_EQ(Rows() + Saved() + Ddl(), shown);
  }
}

// The state of a table differs from the kept one when any word of it differs: a byte of a
// name in a whole word or in the word the name ends in, and the last word of the state
// whether the words before it are even or odd in number.
TEST_F(IndexDeriveSkipTest, AStateDiffersFromTheKeptOneInAnyOfItsWords) {
  auto last_member_marked = [&] {
    UdsTable* members = EntIndexMemberTable(table);
    while (members->next) members = members->next;
    for (int i = members->nslots - 1; i >= 0; --i)
      if (UdsRow m = members->slots[i]) {
        m[IM_MARK] = 5;
        return;
      }
  };
  struct Case {
    const char* label;
    const char* column;  // the key column's name before the change
    std::function<void()> change;
  } cases[] = {
      {"the last byte of a name of one whole word", "ORDER_NO",
       [&] { AttSetColumnNameGroup(key, "ORDER_NP", table); }},
      {"the last byte of a name ending inside a word", "ORDER_NUMBER",
       [&] { AttSetColumnNameGroup(key, "ORDER_NUMBES", table); }},
      {"the ninth byte of a long name", "ORDER_NUMBER_OF_THE_DAY",
       [&] { AttSetColumnNameGroup(key, "ORDER_NUXBER_OF_THE_DAY", table); }},
      {"the last word, the name one word long", "ORDER_NO", last_member_marked},
      {"the last word, the name two words long", "ORDER_NUMBER", last_member_marked},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Build("_" + std::to_string(++n));
    AttSetColumnNameGroup(key, c.column, table);
    Settle();
    IndexDeriveState before, after;
    ASSERT_TRUE(IndexDeriveStateOf(table, KelvoGetDBMS(window), before));
    c.change();
    ASSERT_TRUE(IndexDeriveStateOf(table, KelvoGetDBMS(window), after));
    EXPECT_FALSE(after == before);
    EXPECT_FALSE(Kept());
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
}

// A target whose names are shorter cuts the member names; switching back restores them.
TEST_F(IndexDeriveSkipTest, SwitchingTheTargetRenamesTheMembers) {
  const std::string name = "AN_ORDER_NUMBER_LONGER_THAN_EIGHTEEN";
  AttSetColumnNameGroup(key, name.c_str(), table);
  std::vector<size_t> lengths;
  for (DbmsId dbms : {DBMS_ORACLE, DBMS_DB2, DBMS_ORACLE}) {
    SCOPED_TRACE(dbms);
    KelvoSetDBMS(window, dbms);
    Settle();
    size_t length = 0;
    AttColumnNameRef(key, dbms, &length);
    lengths.push_back(length);
    EXPECT_NE(Rows().find("PK " + name.substr(0, length) + " 1\n"), std::string::npos);
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
  EXPECT_LT(lengths[1], lengths[0]);  // the second target cuts the name
  EXPECT_EQ(lengths[2], lengths[0]);
}

// Index tables read from a file replace the table's: what was read is saved, not what the
// table held before.
TEST_F(IndexDeriveSkipTest, IndexTablesReadFromAFileAreWhatTheNextSaveWrites) {
  Settle();
  udsrow_set_string_col_str(Row(table, "PK"), IX_NAME, "XPK_FROM_FILE");
  Settle();
  std::string from_file = Saved();
  udsrow_set_string_col_str(Row(table, "PK"), IX_NAME, "XPK_IN_MEMORY");
  Settle();
  EXPECT_EQ(Saved().find("XPK_FROM_FILE"), std::string::npos);

  kvoMemStreamReset(ms);
  kvoMemStreamWrite(ms, from_file.data(), from_file.size());
  kvoMemStreamRewind(ms);
  UdsStream in;
  udsio_init_mem(&in, ms, kFileVersion);
  ASSERT_EQ(TableIndexesRead(table, &in), 1);
  std::string saved = Saved();
  EXPECT_NE(saved.find("XPK_FROM_FILE"), std::string::npos);
  EXPECT_EQ(saved.find("XPK_IN_MEMORY"), std::string::npos);
  EXPECT_EQ(saved, from_file);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// The check finds a kept state that no longer gives what a derivation gives: here a row
// edited behind the kept state's back by restoring the state after the edit.
TEST_F(IndexDeriveSkipTest, TheCheckReportsATableThatADerivationWouldChange) {
  Settle();
  EXPECT_EQ(ModelIndexesCheck(window), "");
  ModelIndexesSetStepCheck(nullptr, 0);
  // A kept state that claims the edited rows are settled.
  UdsRow pk = Row(table, "PK");
  pk[IX_NMEMBERS] = 5;
  IndexDeriveState wrong;
  ASSERT_TRUE(IndexDeriveStateOf(table, KelvoGetDBMS(window), wrong));
  IndexDeriveStateKeep(table, wrong);
  EXPECT_NE(ModelIndexesCheck(window).find("column 2 kept 5, derived 1"), std::string::npos);
  // The check changed nothing.
  EXPECT_EQ(pk[IX_NMEMBERS], 5);
  IndexDeriveStateForget(table);
  TableHasIndexes(table);
  EXPECT_EQ(Row(table, "PK")[IX_NMEMBERS], 1);
}

}  // namespace
}  // namespace index_test
