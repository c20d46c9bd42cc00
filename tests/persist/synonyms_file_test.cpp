// Synonyms in the model file: each table's synonym table and the synonyms that
// relationships name come back through a save and a load in both file forms (a subtype
// link's parent side from its supertype's table), a model without synonyms is stored as
// before, and a damaged synonym table fails the load with one message and nothing kept.
#include <gtest/gtest.h>

#include <string>

#include "dbms/epp.h"
#include "indexes/synonyms.h"
#include "kelvo/automation.h"
#include "persist_fixture.h"

namespace persist_test {
namespace {

// Saves a model with synonyms, loads it into another window and looks the tables and relationships
// up again by name. SetUp builds the model without synonyms, and AddSynonyms is a separate step
// because one test needs the file from before as well. The relationships point at rows inside the
// tables' synonym tables, so the checks compare row pointers as well as names. The last two tests
// feed the load a malformed table and cut files and expect an empty window.
class SynonymsFile : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    SetWindowProp(window, 98, DBMS_ORACLE);
    parent = Entity("P");
    Att(parent, "ID");
    child = Entity("C");
    Att(child, "CID");
    rel = Rel(REL_NON_IDENTIFYING, parent, child);
    super = Entity("PARTY");
    Att(super, "PARTY_ID");
    symbol = Entity(nullptr, ENT_SUBTYPE_COMPLETE);
    person = Entity("PERSON");
    Rel(REL_SUBTYPE, super, symbol);
    sub_link = Rel(REL_SUBTYPE, symbol, person);
  }
  // TableGetSynonyms with 1 makes the table when there is none; with 0, as the checks use it, it
  // only looks. PB goes in before PA, yet PA is expected at row 0 after the load, so the order of
  // adding does not decide the row.
  void AddSynonyms() {
    UdsTable* own = TableGetSynonyms(parent, 1);
    SynonymsNewSynonym(own, "PB");
    UdsRow pa = SynonymsNewSynonym(own, "PA");
    SynonymSetQBId(pa, 41);
    epp_put_prop(SynonymGetEpps(pa, 1), DBMS_ORACLE, "SYNDBLINK", "L", 0, nullptr, true, 67);
    rel->parent_synonym = SynonymsFindByName(own, "PB");
    rel->child_synonym = SynonymsNewSynonym(TableGetSynonyms(child, 1), "CS");
    // The link's parent is the subtype symbol, which has no synonyms here; the row comes from the
    // table of the supertype above it.
    sub_link->parent_synonym = SynonymsNewSynonym(TableGetSynonyms(super, 1), "PARTIES");
  }
  // Bit 0x800000 of window property 140 selects the previous form. The other bits are kept and the
  // old value is put back after the save, so one call does not affect the next. The load is not
  // told which form the file has.
  HWND SaveAndLoad(const std::string& name, bool previous) {
    intptr_t flags = GetWindowProp(window, 140);
    SetWindowProp(window, 140, previous ? (flags | 0x800000) : (flags & ~intptr_t{0x800000}));
    EXPECT_NE(Save(window, name), 0);
    SetWindowProp(window, 140, flags);
    HWND to = MakeWindow();
    EXPECT_EQ(Load(to, name), 1);
    return to;
  }
  // Entities without a name, such as the subtype symbol, are passed over before the comparison.
  static EntityRecord* Find(HWND w, const char* name) {
    for (EntityRecord* e = DiagramEntityRoot(w)->next; e; e = e->next)
      if (e->name_text && e->name_text->string && std::string(e->name_text->string) == name)
        return e;
    return nullptr;
  }
  // Returns the first match, which is enough because C and PERSON are each the child end of one
  // relationship in this model.
  static RelationshipRecord* RelOf(HWND w, const EntityRecord* child_end) {
    for (RelationshipRecord* r = DiagramRelRoot(w)->next; r; r = r->next)
      if (r->child == child_end) return r;
    return nullptr;
  }
  static std::string Name(void* synonym) {
    const char* name = SynonymGetName(static_cast<UdsRow>(synonym));
    return name ? name : "(none)";
  }

  EntityRecord *parent = nullptr, *child = nullptr, *super = nullptr, *symbol = nullptr,
               *person = nullptr;
  RelationshipRecord *rel = nullptr, *sub_link = nullptr;
};

TEST_F(SynonymsFile, SynonymsAndTheRelationshipsNamingThemComeBack) {
  AddSynonyms();
  for (bool previous : {false, true}) {
    SCOPED_TRACE(previous ? "previous form" : "current form");
    HWND to = SaveAndLoad(previous ? "p.KV1" : "c.KV1", previous);
    // The loaded window is current while its synonyms are read; the source window is made current
    // again before the next form is saved.
    kvoSetCurrentWindow(to);
    EntityRecord* p = Find(to, "P");
    ASSERT_NE(p, nullptr);
    UdsTable* own = TableGetSynonyms(p, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(uds_get_nrows(own), 2);
    UdsRow pa = uds_row_by_index(own, 0);
    EXPECT_EQ(Name(pa), "PA");
    EXPECT_EQ(SynonymGetQBId(pa), 41);
    EXPECT_STREQ(
        reinterpret_cast<const char*>(epp_get_prop_by_id(SynonymGetEpps(pa, 0), DBMS_ORACLE, 67)),
        "L");
    RelationshipRecord* r = RelOf(to, Find(to, "C"));
    ASSERT_NE(r, nullptr);
    // Comparing pointers shows that the relationship refers to the row in P's loaded table and not
    // to a copy with the same name.
    EXPECT_EQ(r->parent_synonym, SynonymsFindByName(own, "PB"));
    EXPECT_EQ(Name(r->child_synonym), "CS");
    // The name alone would not show where the row lives; index 0 places it in C's own table.
    EXPECT_EQ(
        uds_row_index(TableGetSynonyms(Find(to, "C"), 0), static_cast<UdsRow>(r->child_synonym)),
        0);
    // Below a subtype symbol the parent side is a synonym of the supertype.
    RelationshipRecord* link = RelOf(to, Find(to, "PERSON"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->parent_synonym,
              SynonymsFindByName(TableGetSynonyms(Find(to, "PARTY"), 0), "PARTIES"));
    kvoSetCurrentWindow(window);
  }
}

TEST_F(SynonymsFile, AModelWithoutSynonymsIsStoredAsBefore) {
  ASSERT_NE(Save(window, "plain.KV1"), 0);
  Bytes plain = ReadAll(Path("plain.KV1"));
  AddSynonyms();
  ASSERT_NE(Save(window, "with.KV1"), 0);
  // Shows that synonyms do change the file, without which the equality with the third save would
  // prove nothing.
  EXPECT_NE(ReadAll(Path("with.KV1")), plain);
  // Removing a table must also clear the relationships' pointers into its rows, or they would
  // refer to rows that are gone.
  for (EntityRecord* e : {parent, child, super}) TableSetSynonyms(e, nullptr);
  EXPECT_EQ(rel->parent_synonym, nullptr);
  EXPECT_EQ(sub_link->parent_synonym, nullptr);
  ASSERT_NE(Save(window, "again.KV1"), 0);
  EXPECT_EQ(ReadAll(Path("again.KV1")), plain);
  HWND to = MakeWindow();
  ASSERT_EQ(Load(to, "again.KV1"), 1);
  EXPECT_EQ(TableGetSynonyms(Find(to, "P"), 0), nullptr);
  EXPECT_EQ(RelOf(to, Find(to, "C"))->parent_synonym, nullptr);
}

TEST_F(SynonymsFile, ASynonymTableOfAnotherShapeFailsTheLoad) {
  // Four text columns where five are due: well-formed bytes, but no synonym table.
  UdsTable* odd = uds_create();
  for (int c = 0; c < 4; ++c) uds_add_col(odd, UDS_STRING, nullptr, 0, nullptr, 0);
  udsrow_set_string_col_str(uds_add_new_row(odd), 0, "X");
  // Set directly in the field and not through TableSetSynonyms, so the save meets the table with
  // its four columns.
  parent->synonyms = odd;
  ASSERT_NE(Save(window, "odd.KV1"), 0);
  HWND to = MakeWindow();
  kvoAutoClearRecord();
  EXPECT_EQ(Load(to, "odd.KV1"), 0);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_EQ(EntityCount(to), 0);
}

// The cuts start at the empty file and stop short of the full length. The step grows with the
// position: one byte below 256, two from there, 40 at 10000, which keeps long files affordable.
// All cuts are loaded into the same window, so an entity left by one would be seen at once.
TEST_F(SynonymsFile, EveryTruncationFailsCleanly) {
  AddSynonyms();
  ASSERT_NE(Save(window, "full.KV1"), 0);
  Bytes full = ReadAll(Path("full.KV1"));
  HWND other = MakeWindow();
  for (size_t n = 0; n < full.size(); n += 1 + n / 256) {
    WriteAll(Path("cut.KV1"), Bytes(full.begin(), full.begin() + static_cast<long>(n)));
    kvoAutoClearRecord();
    ASSERT_EQ(Load(other, "cut.KV1"), 0) << n;
    EXPECT_LE(kvoAutoMessageBoxCount(), 1) << n;
    ASSERT_EQ(EntityCount(other), 0) << n;
  }
}

}  // namespace
}  // namespace persist_test
