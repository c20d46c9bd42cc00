// Keys and relationships inferred at the end of an import, on diagrams built as the host
// builds them: which unique index becomes the key, which relationships are made, kept,
// pruned and logged, what the questions do and what the report counts.
#include "indexes/import_infer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "indexes/index_tables.h"
#include "kelvo/indexes.h"
#include "kelvo/win_msgbox.h"
#include "model/key_groups.h"
#include "model/relationship_access.h"
#include "reverse/import_fixture.h"

namespace reverse_test {
namespace {

// Builds small diagrams of tables, keys, indexes and relationships, ends an import over them and
// checks what key and relationship inference did to the model. A test sets up tables first, then
// queues answers to the questions or sets the stop flag, and calls Finish last, because Finish
// runs the whole inference. The results are read back from the diagram with Keys, Row and
// Relationships, and from the host's log, the shown message boxes and the report counts. Tables
// not passed to Finish stay in the diagram and can still influence the result.
class InferTest : public ImportTest {
 protected:
  // A table with its key columns, then its other columns.
  EntityRecord* Table(const char* name, std::vector<const char*> keys,
                      std::vector<const char*> others = {}) {
    EntityRecord* e = Entity(name);
    for (const char* k : keys) Att(e, k);
    for (const char* o : others) Att(e, o, KEY_NON_KEY);
    return e;
  }
  // An alternate key ("AK...") or inversion entry ("IE...") over the named columns.
  void Group(EntityRecord* e, const char* code, std::vector<const char*> columns) {
    // One call per column under the same code gathers the columns into one index. Find needs the
    // column to be on the table already, so an index over a migrated column can only be made after
    // the relationship that brings it.
    for (const char* c : columns) kvoAltKeyEA(window, code, e, Find(e, c), 1);
  }
  // The tables reported to the import, in order, then the end of the import.
  void Finish(std::vector<EntityRecord*> imported, int keys, int relationships,
              int by_indexes = 1) {
    // Listing decides which tables count as imported, so it has to come before the post-import
    // call that works on that list.
    for (EntityRecord* e : imported) sql_import_add_table_to_import_list(e, 1);
    sql_import_post_import(window, keys, relationships, by_indexes);
  }
  // Gives the key columns in the order of the table's attribute chain, so comparing the result
  // checks column order as well as membership.
  static std::vector<std::string> Keys(const EntityRecord* e) {
    std::vector<std::string> out;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->key_kind == KEY_PRIMARY) out.push_back(Name(a));
    return out;
  }
  // "parent -> child kind" for every relationship of the diagram, sorted.
  std::vector<std::string> Relationships() const {
    std::vector<std::string> out;
    for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
      out.push_back(std::string(EntGetName(RelGetParent(r))) + " -> " + EntGetName(r->child) +
                    (r->kind == REL_IDENTIFYING ? " identifying" : " non-identifying"));
    // Sorting frees the expected lists from the order in which inference happened to make the
    // relationships; tests that care about that order compare the log instead.
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string KeyLine(const char* table) {
    return std::string(res_string(3087)) + table + " \r\n";
  }
  static std::string RelationshipLine(const std::string& parent, const std::string& child) {
    // Fills the resource's two "%s" places by hand. With "a %s b %s c", first is 2 and second is
    // 7; the middle piece starts at 4, past the first marker, and is 3 characters long. The format
    // must hold both markers.
    std::string format = res_string(3088), out;
    size_t first = format.find("%s"), second = format.find("%s", first + 2);
    return format.substr(0, first) + parent + format.substr(first + 2, second - first - 2) + child +
           format.substr(second + 2);
  }
  static std::string Counts() {
    // The text belongs to the caller and is freed here; a null result, as when there is nothing to
    // count, reads as an empty string.
    hstring text = ImportInferAppendCounts(nullptr);
    std::string out = text ? text : "";
    mem_free(text);
    return out;
  }
  const std::vector<std::string>& Log() const { return host_->log; }
  static UdsRow Row(EntityRecord* t, const char* code) {
    return IndexesFindByKindCode(EntIndexTable(t), code);
  }
};

// X is contained in both of D's indexes but equals none, while Y equals B's key and is contained
// in C's index. One equal match outweighs two containing ones, so AK2 over Y wins although AK1
// comes first.
TEST_F(InferTest, OfTwoAlternateKeysTheOneOtherTablesRepeatBecomesThePrimaryKey) {
  EntityRecord* a = Table("A", {}, {"X", "Y"});
  Group(a, "AK1", {"X"});
  Group(a, "AK2", {"Y"});
  Table("B", {"Y"});  // in the model before the import, not imported
  EntityRecord* c = Table("C", {}, {"Z", "Y"});
  Group(c, "IE1", {"Z", "Y"});  // contains Y: counts less than B's equal key
  EntityRecord* d = Table("D", {}, {"X", "W"});
  Group(d, "IE1", {"X", "W"});
  Group(d, "IE2", {"W", "X"});  // two containing indexes do not outweigh one equal
  Finish({a}, 1, 0);
  EXPECT_EQ(Keys(a), (std::vector<std::string>{"Y"}));
  // The winning index turns into the primary key, so its alternate key row is gone; the losing AK1
  // stays as it was.
  EXPECT_EQ(Row(a, "AK2"), nullptr);
  EXPECT_NE(Row(a, "AK1"), nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{KeyLine("A")}));
  EXPECT_TRUE(ui::shown_messages().empty());  // no imported table had a key
}

TEST_F(InferTest, ATableWithOneAlternateKeyGetsItAsKeyAndOneWithoutUniqueIndexNone) {
  EntityRecord* a = Table("A", {}, {"X", "Y"});
  Group(a, "AK1", {"X", "Y"});
  EntityRecord* b = Table("B", {}, {"Z"});
  Group(b, "IE1", {"Z"});
  Finish({a, b}, 1, 0);
  EXPECT_EQ(Keys(a), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(KeyGroupFind(a, "AK1"), nullptr);  // the key group went with the index
  EXPECT_TRUE(Keys(b).empty());
  // The key counter has its own label, and its number stands in the second of the four
  // tab-separated places. B adds nothing because an inversion entry is not unique.
  EXPECT_EQ(Counts(), std::string(res_string(151)) + "\t0\t1\t0\t0\n");
  EXPECT_TRUE(ImportInferKeysDone());
}

TEST_F(InferTest, NoToTheKeyQuestionLeavesTheTablesAndClearsTheFirstOption) {
  // An imported table that already has a key is what makes the import ask before inferring keys
  // for the rest; without it no question appears.
  EntityRecord* keyed = Table("HASKEY", {"K"});
  EntityRecord* t = Table("T", {}, {"X"});
  Group(t, "AK1", {"X"});
  SetInferOptions(1, 1);
  ui::answer_message_boxes({IDNO});
  Finish({keyed, t}, 1, 0);
  EXPECT_TRUE(Keys(t).empty());
  EXPECT_NE(Row(t, "AK1"), nullptr);
  EXPECT_TRUE(Log().empty());
  // Declining leaves the key step marked as not done, unlike a stopped import, which still ends
  // it.
  EXPECT_FALSE(ImportInferKeysDone());
  int first = -1, second = -1;
  GetInferOptions(&first, &second);
  // Only the option belonging to the declined question is cleared; the second one, for the other
  // kind of inference, keeps its 1.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, res_string(149));
  EXPECT_EQ(shown[0].caption, "Torvane Kelvo/KVX");
  // The mask keeps the low byte, which holds the button set and the icon, so other style flags
  // such as the default button cannot fail the comparison.
  EXPECT_EQ(shown[0].style & 0xFF, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
}

TEST_F(InferTest, NoToTheRelationshipQuestionMakesNothing) {
  EntityRecord* p = Table("P", {"X"});
  EntityRecord* q = Table("Q", {"Y"});
  EntityRecord* c = Table("C", {"C1"}, {"Y"});
  // IE1 over Y repeats Q's key, which gives the inference a possible Q to C relationship for the
  // No to hold back.
  Group(c, "IE1", {"Y"});
  Rel(REL_NON_IDENTIFYING, p, c);  // C has a foreign key
  ui::answer_message_boxes({IDNO});
  Finish({p, q, c}, 0, 1);
  EXPECT_EQ(Relationships(), (std::vector<std::string>{"P -> C non-identifying"}));
  EXPECT_TRUE(Log().empty());
  ASSERT_EQ(ui::shown_messages().size(), 1u);
  EXPECT_EQ(ui::shown_messages()[0].text, res_string(148));
}

// The keys nest: CK is within B's key, and CK and BK are within A's. C could therefore be a direct
// parent of A as well, but C to B to A already says so, and the direct relationship must not
// remain.
TEST_F(InferTest, AChainOfIdentifyingRelationshipsPrunesTheDirectOne) {
  EntityRecord* c = Table("C", {"CK"});
  EntityRecord* b = Table("B", {"CK", "BK"});
  EntityRecord* a = Table("A", {"CK", "BK", "AK"});
  Finish({c, b, a}, 0, 1);
  EXPECT_EQ(Relationships(),
            (std::vector<std::string>{"B -> A identifying", "C -> B identifying"}));
  // The log names just the two surviving relationships, parent before child, and the report below
  // counts the same two.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{RelationshipLine("C", "B"), RelationshipLine("B", "A")}));
  EXPECT_EQ(Counts(), std::string(res_string(150)) + "\t0\t2\t0\t0\n");
  EXPECT_EQ(a->kind, ENT_DEPENDENT);
  EXPECT_EQ(b->kind, ENT_DEPENDENT);
  EXPECT_EQ(c->kind, ENT_INDEPENDENT);
}

TEST_F(InferTest, ASelfReferencingChildKeepsItsNewIdentifyingRelationship) {
  EntityRecord* p = Table("P", {"X"});
  EntityRecord* a = Table("A", {"X", "Y"});
  // The self-reference gives A another relationship in which it is the child. It must not be taken
  // for a longer path from P that would make the new direct relationship redundant.
  RelationshipRecord* self = Rel(REL_NON_IDENTIFYING, a, a);
  ASSERT_NE(self, nullptr);
  Finish({p, a}, 0, 1);
  EXPECT_EQ(TableHasRelationToParentTable(a, p) != nullptr, true);
  EXPECT_EQ(Log(), (std::vector<std::string>{RelationshipLine("P", "A")}));
  EXPECT_EQ(self->kind, REL_NON_IDENTIFYING);
  EXPECT_EQ(a->kind, ENT_DEPENDENT);
}

// The self-reference touches the table whose key is being made, yet it must not turn identifying:
// a table cannot take its identity from itself. A accordingly stays independent.
TEST_F(InferTest, ASelfReferenceStaysNonIdentifyingWhenTheTableGetsItsKey) {
  EntityRecord* a = Table("A", {}, {"X"});
  Group(a, "AK1", {"X"});
  RelationshipRecord* self = Rel(REL_NON_IDENTIFYING, a, a);
  ASSERT_NE(self, nullptr);
  Finish({a}, 1, 0);
  EXPECT_EQ(Keys(a), (std::vector<std::string>{"X"}));
  EXPECT_EQ(self->kind, REL_NON_IDENTIFYING);
  EXPECT_EQ(a->kind, ENT_INDEPENDENT);
}

TEST_F(InferTest, AnAlreadyRelatedPairGetsNoSecondRelationship) {
  EntityRecord* p = Table("P", {"X"});
  EntityRecord* c = Table("C", {}, {"Y"});
  Group(c, "AK1", {"Y"});
  Rel(REL_NON_IDENTIFYING, p, c);
  Group(c, "IE1", {"X"});  // the migrated column's own index repeats P's key
  Finish({p, c}, 1, 1);
  EXPECT_EQ(Relationships(), (std::vector<std::string>{"P -> C non-identifying"}));
  // Just the key made for C is logged. The matching index on X finds a pair that is already
  // related and so leaves neither a relationship nor a log line.
  EXPECT_EQ(Log(), (std::vector<std::string>{KeyLine("C")}));
}

TEST_F(InferTest, ARelationshipBringingOnlyNewKeyColumnsTurnsIdentifyingAndTheChildDependent) {
  EntityRecord* p = Table("P", {"X"});
  EntityRecord* c = Table("C", {}, {"Q"});
  // The relationship brings X into C as a non-key column, so it must exist before the index over X
  // can be made.
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, p, c);
  Group(c, "AK1", {"X"});
  Finish({c}, 1, 0);
  EXPECT_EQ(Keys(c), (std::vector<std::string>{"X"}));
  // Once AK1 becomes the key, the column migrated from P is wholly inside C's primary key. The
  // kind changes in the key step itself, since relationship inference is switched off in this run.
  EXPECT_EQ(r->kind, REL_IDENTIFYING);
  EXPECT_EQ(c->kind, ENT_DEPENDENT);
}

TEST_F(InferTest, ATableThatExistedBeforeIsNoChildButCanBeAParent) {
  EntityRecord* old_parent = Table("OLDP", {"O"});
  EntityRecord* old_child = Table("OLDC", {}, {"O", "Q"});
  Group(old_child, "AK1", {"Q"});
  Group(old_child, "IE1", {"O"});
  EntityRecord* fresh = Table("NEW", {}, {"O", "N"});
  Group(fresh, "AK1", {"O", "N"});
  // Flag 64 marks a table as having been in the diagram before the import. OLDC has an alternate
  // key and an index on O, so without the flag it would be a candidate for both a key and a
  // parent.
  EntSetFlag(old_parent, 64, true);
  EntSetFlag(old_child, 64, true);
  Finish({old_parent, old_child, fresh}, 1, 1);
  EXPECT_TRUE(Keys(old_child).empty());
  EXPECT_EQ(Keys(fresh), (std::vector<std::string>{"O", "N"}));
  EXPECT_EQ(Relationships(), (std::vector<std::string>{"OLDP -> NEW identifying"}));
}

TEST_F(InferTest, ByColumnNamesARelationshipIsIdentifyingOnlyOverKeyColumns) {
  EntityRecord* b = Table("B", {"P"});
  EntityRecord* a = Table("A", {"K"}, {"P"});
  EntityRecord* c = Table("C", {"P", "Q"});
  EntityRecord* d = Table("D", {"R"});
  // The last argument of 0 matches parents by column names instead of indexes. B's key P is found
  // in A and in C; C's key needs Q too, which A lacks, and D shares no column.
  Finish({b, a, c, d}, 0, 1, 0);
  EXPECT_EQ(Relationships(),
            (std::vector<std::string>{"B -> A non-identifying", "B -> C identifying"}));
  // The non-identifying relationship to A is made but not logged when matching goes by names.
  EXPECT_EQ(Log(), (std::vector<std::string>{RelationshipLine("B", "C")}));
  EXPECT_EQ(c->kind, ENT_DEPENDENT);
  EXPECT_EQ(a->kind, ENT_INDEPENDENT);
}

// Key names in other case than the child's column and index names.
class InferCaseTest : public InferTest, public testing::WithParamInterface<int> {};

TEST_P(InferCaseTest, IndexAndColumnNamesMatchWithoutRegardToCase) {
  EntityRecord* b = Table("B", {"Cust_No"});
  EntityRecord* a = Table("A", {"K"}, {"CUST_NO"});
  Group(a, "IE1", {"CUST_NO"});
  // The parameter is by_indexes: with 1 the match goes through IE1, with 0 through the column name
  // alone, and both must ignore case.
  Finish({b, a}, 0, 1, GetParam());
  EXPECT_EQ(Relationships(), (std::vector<std::string>{"B -> A non-identifying"}));
}
INSTANTIATE_TEST_SUITE_P(ByIndexesAndByNames, InferCaseTest, testing::Values(1, 0));

TEST_F(InferTest, AStoppedImportKeepsWhatWasDoneAndStillEndsTheKeyStep) {
  EntityRecord* a = Table("A", {}, {"X"});
  Group(a, "AK1", {"X"});
  // The stop flag is set before the import ends, so the inference meets it before AK1 can become
  // the key.
  SetUserAborted();
  Finish({a}, 1, 0);
  EXPECT_TRUE(Keys(a).empty());
  EXPECT_TRUE(ImportInferKeysDone());
  EXPECT_TRUE(Log().empty());
}

TEST_F(InferTest, TheCountsLeaveOutAZeroCounterAndNothingWhenBothAreZero) {
  EXPECT_EQ(Counts(), "");
  EntityRecord* a = Table("A", {}, {"X"});
  Group(a, "AK1", {"X"});
  EntityRecord* b = Table("B", {}, {"Y"});
  Group(b, "AK1", {"Y"});
  // Neither table holds the other's key column, so the relationship counter stays at zero and its
  // line is left out of the report.
  Finish({a, b}, 1, 1);
  EXPECT_EQ(Counts(), std::string(res_string(151)) + "\t0\t2\t0\t0\n");
}

TEST_F(InferTest, TheLongestPathCountsStepsUpToTwentyOneAndSkipsSelfReferences) {
  // Levels of three tables, each the child of every table of the level above: the number
  // of paths grows as a power of three with the depth.
  std::vector<std::vector<EntityRecord*>> levels;
  // From level 21 to one table of level 0 there are 20 levels between with three choices each, 3
  // to the power of 20 or about 3.5 billion paths, so a search that walked each path separately
  // would hardly finish.
  for (int level = 0; level <= 22; ++level) {
    levels.emplace_back();
    for (int i = 0; i < 3; ++i) {
      EntityRecord* e = Entity(("L" + std::to_string(level) + "_" + std::to_string(i)).c_str());
      levels.back().push_back(e);
      if (level > 0)
        for (EntityRecord* parent : levels[level - 1]) Rel(REL_NON_IDENTIFYING, parent, e);
      // Every table also refers to itself; following such a loop would lengthen a path without
      // getting nearer to the target.
      Rel(REL_NON_IDENTIFYING, e, e);
    }
  }
  struct Case {
    const char* label;
    int from_level;
    int to_level;
    int found;
    int length;
  } cases[] = {
      {"the table itself", 5, 5, 1, 0},
      {"one level up", 5, 4, 1, 1},
      {"twenty-one levels up", 21, 0, 1, 21},
      {"twenty-two levels up is beyond the search", 22, 0, 0, 0},
      {"down is no path", 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    int found = -1;
    // The search runs from child up to parent. A length of 0 is returned both for the table itself
    // and for no path, so found is what tells the two apart; it starts at -1 to show that the call
    // really sets it.
    int length = RelLongestPathTo(levels[c.from_level][0], levels[c.to_level][0], &found, 0);
    EXPECT_EQ(found, c.found) << c.label;
    EXPECT_EQ(length, c.length) << c.label;
  }
}

TEST_F(InferTest, ColumnsCoverAnIndexWhenEveryMemberHasANamesake) {
  EntityRecord* b = Table("B", {"P", "Q"});
  TableHasIndexes(b);
  UdsRow pk = TableGetPKIndex(b, false);
  struct Case {
    const char* label;
    std::vector<const char*> keys, others;
    int covers, all_key;
  } cases[] = {
      {"all as key columns", {"P", "Q"}, {}, 1, 1},
      {"one not a key column", {"P"}, {"Q"}, 1, 0},
      {"one missing", {"P"}, {"R"}, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The tables of earlier cases stay in the diagram, so the counter gives each one its own name:
    // A0, A1, A2.
    EntityRecord* a = Table(("A" + std::to_string(n++)).c_str(), c.keys, c.others);
    int all_key = -1;
    EXPECT_EQ(TableColumnsCoverIndex(a, pk, EntIndexMemberTable(b), &all_key), c.covers) << c.label;
    // The flag is expected to be 0, not the initial -1, when the columns do not cover the index,
    // so it must be written in that case too.
    EXPECT_EQ(all_key, c.all_key) << c.label;
  }
}

}  // namespace
}  // namespace reverse_test
