#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "domains/coldom_read.h"
#include "model/att_copy_index.h"
#include "model/att_inherit.h"
#include "model/att_namesakes.h"
#include "model/entity_access.h"
#include "model/property_sets.h"
#include "model_fixture.h"

namespace model_test {
namespace {

class Attributes : public ModelTest {
 protected:
  // A diamond: D takes A's key "id" through B and through C, beside an owned non-key "own".
  EntityRecord* Diamond() {
    EntityRecord* a = Entity("A");
    EntityRecord* b = Entity("B");
    EntityRecord* c = Entity("C");
    Att(a, "id");
    Rel(REL_IDENTIFYING, a, b);
    Rel(REL_IDENTIFYING, a, c);
    EntityRecord* d = Entity("D");
    Att(d, "own", KEY_NON_KEY);
    Rel(REL_IDENTIFYING, b, d);
    Rel(REL_IDENTIFYING, c, d);
    return d;
  }
  // P's key "id" and its copy in C.
  std::tuple<EntityRecord*, AttributeRecord*, AttributeRecord*> KeyAndCopy() {
    EntityRecord* parent = Entity("P");
    EntityRecord* child = Entity("C");
    AttributeRecord* owned = Att(parent, "id");
    Rel(REL_IDENTIFYING, parent, child);
    return {parent, owned, EntFirstAtt(child)};
  }
};

// Builds an entity whose attributes are given as (name, key kind, logical position) in
// list order, bypassing the list-text pass.
EntityRecord* Listed(ModelTest* t, EntityRecord* e,
                     std::initializer_list<std::tuple<const char*, int16_t, int>> atts) {
  AttributeRecord* tail = e->atts;
  for (auto& [name, kind, pos] : atts) {
    AttNameDictItem* item = AttNameDictItemNew(e->id, name, kind);
    AttributeRecord* a = AttCreate(e, kind, item, tail, name, nullptr);
    a->logical_pos = static_cast<int16_t>(pos);
    tail = a;
  }
  (void)t;
  return e;
}

std::vector<std::string> Names(const EntityRecord* e) {
  std::vector<std::string> out;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) out.push_back(AttNameRef(a));
  return out;
}

TEST_F(Attributes, EntityWithoutAttributes) {
  EntityRecord* e = Entity("E");
  EXPECT_FALSE(EntHasAtts(e));
  for (int n : {-1, 0, 3}) {
    EXPECT_EQ(EntGetNthAtt(e, n), nullptr);
    EXPECT_EQ(EntGetNthDistinctAtt(e, n), nullptr);
  }
}

TEST_F(Attributes, LogicalSortPutsKeysFirstWhateverTheirPositions) {
  struct Case {
    const char* title;
    std::vector<std::tuple<const char*, int16_t, int>> atts;
    std::vector<std::string> sorted;
  } cases[] = {
      {"keys before non-keys",
       {{"n1", KEY_NON_KEY, 0},
        {"k1", KEY_PRIMARY, 5},
        {"n2", KEY_NON_KEY, 1},
        {"k2", KEY_PRIMARY, 2}},
       {"k2", "k1", "n1", "n2"}},
      {"unpositioned attributes sort by their index in the list",
       {{"n1", KEY_NON_KEY, -1}, {"k1", KEY_PRIMARY, -1}, {"k2", KEY_PRIMARY, 0}},
       {"k2", "k1", "n1"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.title);
    EntityRecord* e = Entity(nullptr);
    AttributeRecord* tail = e->atts;
    for (auto& [name, kind, pos] : c.atts) {
      AttributeRecord* a =
          AttCreate(e, kind, AttNameDictItemNew(e->id, name, kind), tail, name, nullptr);
      a->logical_pos = static_cast<int16_t>(pos);
      tail = a;
    }
    EntSortAttributes(e, 1, false);
    EXPECT_EQ(Names(e), c.sorted);
    int expected = 0;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) EXPECT_EQ(a->logical_pos, expected++);
  }
}

TEST_F(Attributes, PhysicalSortTakesTheLogicalPositionWhenThereIsNoPhysicalOne) {
  EntityRecord* e = Entity(nullptr);
  Listed(this, e, {{"a", KEY_PRIMARY, 2}, {"b", KEY_NON_KEY, 0}, {"c", KEY_NON_KEY, 1}});
  EntGetNthAtt(e, 2)->physical_pos = 5;
  EntSortAttributes(e, 2, false);
  EXPECT_EQ(Names(e), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(EntGetNthAtt(e, 0)->physical_pos, 0);
  EXPECT_EQ(EntGetNthAtt(e, 2)->physical_pos, 2);
}

TEST_F(Attributes, SameNamedCopiesCountOnceAndShareAPosition) {
  EntityRecord* d = Diamond();
  ASSERT_EQ(AttCount(d), 3);
  EXPECT_EQ(Name(EntGetNthDistinctAtt(d, 0)), "id");
  EXPECT_EQ(Name(EntGetNthDistinctAtt(d, 1)), "own");
  EXPECT_EQ(EntGetNthDistinctAtt(d, 2), nullptr);
  EntSortAttributes(d, 1, false);
  EXPECT_EQ(EntGetNthAtt(d, 0)->logical_pos, 0);
  EXPECT_EQ(EntGetNthAtt(d, 1)->logical_pos, 0);
  EXPECT_EQ(EntGetNthAtt(d, 2)->logical_pos, 1);
  EXPECT_TRUE(AttsAreUnified(EntGetNthAtt(d, 0), EntGetNthAtt(d, 1)));
}

TEST_F(Attributes, EarlierNamesakesAreWhatTheMarkingWalkSkips) {
  // In the diamond, the first copy of "id" then becomes a view column, which marks no
  // namesake, then the second copy is moved first.
  EntityRecord* d = Diamond();
  ASSERT_EQ(AttCount(d), 3);
  auto check = [&](const char* label) {
    SCOPED_TRACE(label);
    std::vector<AttributeRecord*> taken;
    EntClearAttMarks(d);
    for (AttributeRecord* x = EntFirstAtt(d); x; x = x->next)
      if (!x->mark) {
        taken.push_back(x);
        AttSetMark(x, 1, -1, 0);
      }
    int skipped = 0;
    for (AttributeRecord* x = EntFirstAtt(d); x; x = x->next) {
      bool walk_skips = std::find(taken.begin(), taken.end(), x) == taken.end();
      EXPECT_EQ(AttHasEarlierNamesake(d, x), walk_skips) << Name(x);
      skipped += walk_skips ? 1 : 0;
    }
    return skipped;
  };
  EXPECT_EQ(check("copies of one name"), 1);
  AttributeRecord* first = EntGetNthAtt(d, 0);
  int16_t kind = first->key_kind;
  first->key_kind = KEY_VIEW_COLUMN;
  check("the first copy a view column");
  first->key_kind = kind;
  AttributeRecord* second = EntGetNthAtt(d, 1);
  ASSERT_EQ(first->next, second);
  first->next = second->next;  // the list order alone changes
  second->next = first;
  d->atts->next = second;
  AttIndexListReordered(d);  // as a sort tells the index
  EXPECT_EQ(check("the second copy first"), 1);
}

TEST_F(Attributes, TheNameFilterOfAWalkAnswersAsTheEarlierNamesakeWalk) {
  // D holds two copies of "id" and its own "own"; each case adds owned attributes at the
  // end or changes a record, then every attribute is asked in list order. Two names whose
  // hashes choose one filter bit are found first, so that the filter meets a bit set by
  // another name.
  std::string first, second;
  std::vector<std::string> by_bit(512);
  for (int i = 0; first.empty(); ++i) {
    std::string name = "n" + std::to_string(i);
    std::string& holder = by_bit[AttNameHashOf(name.c_str()) >> 23];
    if (holder.empty())
      holder = name;
    else
      first = holder, second = name;
  }
  struct Case {
    const char* label;
    std::vector<std::string> added;
    void (*change)(EntityRecord* d);
  } cases[] = {
      {"the copies as they are", {}, [](EntityRecord*) {}},
      {"another name on the same filter bit", {first, second}, [](EntityRecord*) {}},
      {"a name no longer kept before the copies",
       {},
       [](EntityRecord* d) { EntFirstAtt(d)->name_memo_stamp = 0; }},
      {"the first copy a view column",
       {},
       [](EntityRecord* d) { EntFirstAtt(d)->key_kind = KEY_VIEW_COLUMN; }},
      {"every name changed since it was kept",
       {first},
       [](EntityRecord*) { ColDomNamesChanged(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* d = Diamond();
    for (const std::string& name : c.added) Att(d, name.c_str(), KEY_NON_KEY);
    for (AttributeRecord* x = EntFirstAtt(d); x; x = x->next) AttNameRef(x);  // kept names
    int16_t first_kind = EntFirstAtt(d)->key_kind;
    c.change(d);
    EarlierNames earlier;
    int repeats = 0;
    for (AttributeRecord* x = EntFirstAtt(d); x; x = x->next) {
      bool expected = x->key_kind != KEY_VIEW_COLUMN && AttHasEarlierNamesake(d, x);
      bool answered = x->key_kind != KEY_VIEW_COLUMN && earlier.has_earlier(d, x);
      EXPECT_EQ(answered, expected) << Name(x);
      repeats += expected ? 1 : 0;
    }
    EXPECT_EQ(repeats, EntFirstAtt(d)->key_kind == KEY_VIEW_COLUMN ? 0 : 1);
    EXPECT_EQ(AttEarlierNamesCheck(), "");
    EntFirstAtt(d)->key_kind = first_kind;
  }
}

TEST_F(Attributes, SortNumbersAsTheMarkingWalkOfEachUnmarkedAttribute) {
  // Each row is one attribute in list order: its name (null for none), whether it is a
  // copy (an item of another entity) and whether it is a view column. All are non-keys at
  // their list index, so the sort keeps the order and only numbers them; the numbers must
  // be those that AttSetMark gives when called on each attribute left unmarked in turn.
  struct Row {
    const char* name;
    bool copy;
    bool view_column;
  };
  struct Case {
    const char* title;
    std::vector<Row> rows;
  } cases[] = {
      {"copies named like an owned attribute share its number",
       {{"x", false, false}, {"x", true, false}, {"y", true, false}, {"y", true, false}}},
      {"a later owned namesake numbers the copies after it",
       {{"x", true, false}, {"x", false, false}, {"x", true, false}, {"x", false, false}}},
      {"owned attributes of one name are numbered apart",
       {{"x", false, false}, {"x", false, false}, {"z", true, false}}},
      {"a view column numbers only itself",
       {{"x", false, true}, {"x", true, false}, {"x", true, true}, {"x", true, false}}},
      {"attributes without a name are numbered apart",
       {{nullptr, true, false}, {nullptr, true, false}, {"x", true, false}}},
  };
  EntityRecord* other = Entity("Other");
  for (auto& c : cases) {
    SCOPED_TRACE(c.title);
    EntityRecord* e = Entity(nullptr);
    AttributeRecord* tail = e->atts;
    int index = 0;
    for (const Row& row : c.rows) {
      int16_t kind = row.view_column ? KEY_VIEW_COLUMN : KEY_NON_KEY;
      AttributeRecord* a =
          AttCreate(e, kind, AttNameDictItemNew((row.copy ? other : e)->id, "", kind), tail,
                    row.name, nullptr);
      a->logical_pos = static_cast<int16_t>(index++);
      tail = a;
    }
    std::vector<AttributeRecord*> order;
    std::vector<int> walked;
    EntClearAttMarks(e);
    int n = 0;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (!a->mark) AttSetMark(a, 1, n++, 1);
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      order.push_back(a);
      walked.push_back(a->logical_pos);
      a->logical_pos = static_cast<int16_t>(order.size() - 1);
    }
    EntSortAttributes(e, 1, false);
    std::vector<AttributeRecord*> sorted_order;
    std::vector<int> sorted;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      sorted_order.push_back(a);
      sorted.push_back(a->logical_pos);
      EXPECT_EQ(a->mark, 1);
    }
    EXPECT_EQ(sorted_order, order);
    EXPECT_EQ(sorted, walked);
  }
}

// The sorts against their plain definition, on twin entities built alike: the numbering of
// unplaced attributes (the re-sort after a copy is placed), a stable sort by key group and
// position (logical) or by position alone (physical), then AttSetMark on each attribute left
// unmarked in turn. Lists that are already in order, that need one insertion, that are far
// out of order, with namesakes, view columns and unnamed attributes.
TEST_F(Attributes, SortsGiveTheStableOrderAndTheMarkingWalkNumbers) {
  struct Row {
    const char* name;
    int16_t kind;
    bool copy;
    int logical;
    int physical;
  };
  enum Job { kLogical, kPhysical, kPhysicalFilled, kPlace };
  struct Case {
    const char* title;
    Job job;
    std::vector<Row> rows;
  };
  const int16_t K = KEY_PRIMARY, N = KEY_NON_KEY, V = KEY_VIEW_COLUMN;
  std::vector<Case> cases = {
      {"in order already", kLogical, {{"a", K, false, 0, -1}, {"b", N, false, 1, -1}}},
      {"a key copy placed first at the position of a key",
       kPlace,
       {{"p", K, true, 0, -1}, {"k", K, false, 0, -1}, {"n", N, false, 1, -1}}},
      {"a non-key copy appended at a low position goes before every non-key",
       kPlace,
       {{"k", K, false, 0, -1},
        {"n1", N, false, 1, -1},
        {"n2", N, false, 2, -1},
        {"n3", N, false, 3, -1},
        {"f", N, true, 0, -1}}},
      {"two copies of one name share the number of the first",
       kPlace,
       {{"k", K, false, 0, -1},
        {"n", N, false, 1, -1},
        {"f", N, true, 0, -1},
        {"f", N, true, 0, -1}}},
      {"unplaced keys and non-keys are numbered before the sort",
       kPlace,
       {{"k", K, false, 0, -1},
        {"u", N, true, -1, -1},
        {"n", N, false, 1, -1},
        {"q", K, true, -1, -1},
        {"r", K, true, -1, -1}}},
      {"a placed non-key moved past the top of 16 bits wraps, and leaves none higher",
       kPlace,
       {{"k", K, false, -1, -1},
        {"n", N, false, 32767, -1},
        {"m", N, false, 3, -1},
        {"u", N, false, -1, -1}}},
      {"a position below -1 is neither moved nor given one",
       kPlace,
       {{"k", K, false, -1, -1}, {"n", N, false, -3, -1}, {"m", N, false, 1, -1}}},
      {"ties keep the list order",
       kLogical,
       {{"x", N, false, 1, -1},
        {"y", N, false, 1, -1},
        {"z", K, false, 1, -1},
        {"w", K, false, 1, -1}}},
      {"a view column numbers only itself",
       kLogical,
       {{"v", V, false, 0, -1}, {"v", N, true, 1, -1}, {"v", N, true, 2, -1}}},
      {"owned namesakes are numbered apart, copies take the latest",
       kLogical,
       {{"x", N, false, 3, -1},
        {"x", N, true, 2, -1},
        {"x", N, false, 1, -1},
        {"x", N, true, 0, -1},
        {nullptr, N, true, 0, -1}}},
      {"physical positions, some missing",
       kPhysical,
       {{"a", K, false, 0, 2}, {"b", N, false, 1, -1}, {"c", N, false, 2, 0}}},
      {"physical after numbering the logical positions",
       kPhysicalFilled,
       {{"a", K, false, 0, -1},
        {"a", N, true, 4, -1},
        {"c", N, false, 2, 1},
        {"d", V, false, 1, 0}}},
  };
  // Long lists: far out of order (reversed, with a copy of every third name), and in order
  // but for the last attribute, which goes first.
  for (Job job : {kLogical, kPhysical}) {
    Case reversed{"a long list in reverse order", job, {}};
    Case last_first{"a long list whose last attribute goes first", job, {}};
    static const char* const kNames[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    for (int i = 0; i < 60; ++i) {
      const char* name = kNames[i % 10];
      int16_t kind = i % 7 == 0 ? K : N;
      reversed.rows.push_back({name, kind, i % 3 == 0, 60 - i, i % 5 == 0 ? -1 : 60 - i});
      last_first.rows.push_back({name, N, i % 3 == 0, i == 59 ? 0 : i + 1, i == 59 ? 0 : i + 1});
    }
    cases.push_back(reversed);
    cases.push_back(last_first);
  }
  // Long lists with a few attributes out of place among many in order: key copies linked
  // first, each in front of the one before, and non-key copies appended, each placed among
  // the others (a short run merged into a long one, before it and after it).
  {
    Case few{"a few copies placed among many attributes", kPlace, {}};
    for (int p : {5, 2, 0}) few.rows.push_back({"p", K, true, p, -1});
    for (int i = 0; i < 40; ++i)
      few.rows.push_back({i < 6 ? "k" : "n", i < 6 ? K : N, false, i, -1});
    for (int p : {30, 9, 17, 44}) few.rows.push_back({"f", N, true, p, -1});
    cases.push_back(few);
    Case late{"a long list with a few attributes moved from its end to its middle", kLogical, {}};
    for (int i = 0; i < 40; ++i) late.rows.push_back({"a", N, false, 2 * i, -1});
    for (int p : {1, 41, 79}) late.rows.push_back({"b", N, false, p, -1});
    cases.push_back(late);
  }
  EntityRecord* other = Entity("Other");
  auto build = [&](const Case& c) {
    EntityRecord* e = Entity(nullptr);
    AttributeRecord* tail = e->atts;
    for (const Row& row : c.rows) {
      AttNameDictItem* item = AttNameDictItemNew((row.copy ? other : e)->id, "", row.kind);
      AttributeRecord* a = AttCreate(e, row.kind, item, tail, row.name, nullptr);
      a->logical_pos = static_cast<int16_t>(row.logical);
      a->physical_pos = static_cast<int16_t>(row.physical);
      a->mark = 7;
      item->display_mark = 1;
      tail = a;
    }
    return e;
  };
  // The marking walk over the list as it stands.
  auto mark_walk = [](EntityRecord* e, int which) {
    EntClearAttMarks(e);
    int n = 0;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (!a->mark) AttSetMark(a, 1, n++, which);
  };
  // A stable sort of the list by key, linked by hand.
  auto stable_relink = [](EntityRecord* e, auto key) {
    std::vector<AttributeRecord*> atts;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) atts.push_back(a);
    std::vector<int> index(atts.size());
    for (size_t i = 0; i < atts.size(); ++i) index[i] = static_cast<int>(i);
    std::stable_sort(index.begin(), index.end(),
                     [&](int x, int y) { return key(atts[x], x) < key(atts[y], y); });
    AttributeRecord* tail = e->atts;
    for (int i : index) tail = tail->next = atts[i];
    tail->next = nullptr;
  };
  auto logical_key = [](const AttributeRecord* a, int index) {
    return std::pair<int, int>(a->key_kind == KEY_PRIMARY ? 0 : 1,
                               a->logical_pos == -1 ? index : a->logical_pos);
  };
  auto physical_key = [](const AttributeRecord* a, int) {
    return std::pair<int, int>(0, a->physical_pos);
  };
  auto state = [](const EntityRecord* e) {
    std::vector<std::tuple<int, int, int, int, int>> out;  // row, logical, physical, marks
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      out.emplace_back(a->column_id, a->logical_pos, a->physical_pos, a->mark,
                       a->name_item->display_mark);
    return out;
  };
  // Each case with the list's name index not built, and built (a lookup builds it), which
  // lets a list whose names are all distinct be numbered without reading them; and with the
  // copy index built, whose list order the placement reads ahead, in full or with the slot
  // of the first attribute left empty (that attribute taken out of both lists).
  enum Indexes { kNone, kNames, kCopies, kCopiesOneGone };
  for (Indexes indexes : {kNone, kNames, kCopies, kCopiesOneGone})
    for (const Case& c : cases) {
      static const char* const kIndexes[] = {"", ", name index built", ", copy index built",
                                             ", copy index built, first attribute gone"};
      SCOPED_TRACE(std::string(c.title) + kIndexes[indexes]);
      EntityRecord* fast = build(c);
      EntityRecord* plain = build(c);
      if (indexes == kNames) {
        std::vector<AttributeRecord*> named;
        EntAttsNamed(fast, "a", AttNameHashOf("a"), &named);
      }
      if (indexes >= kCopies) {
        ASSERT_FALSE(AttIndexHolds(fast, nullptr));
      }
      if (indexes == kCopiesOneGone)
        for (EntityRecord* e : {fast, plain}) {
          AttributeRecord* first = EntFirstAtt(e);
          ASSERT_TRUE(EntUnlinkAtt(e, first));
          AttDeleteUnlinked(e, first);
        }
      // The rows are told apart by their place in the case.
      int row = 0;
      for (AttributeRecord* a = EntFirstAtt(fast); a; a = a->next) a->column_id = row++;
      row = 0;
      for (AttributeRecord* a = EntFirstAtt(plain); a; a = a->next) a->column_id = row++;
      switch (c.job) {
        case kLogical:
          EntSortAttributes(fast, 1, false);
          break;
        case kPhysical:
          EntSortAttributes(fast, 2, false);
          break;
        case kPhysicalFilled:
          EntSortAttributes(fast, 2, true);
          break;
        case kPlace:
          EntPlaceUnpositioned(fast);
          break;
      }
      if (c.job == kPlace) {
        int unplaced_keys = 0, highest_non_key = -1, next_key = 0;
        for (AttributeRecord* a = EntFirstAtt(plain); a; a = a->next)
          if (a->key_kind == KEY_PRIMARY && a->logical_pos == -1) ++unplaced_keys;
        for (AttributeRecord* a = EntFirstAtt(plain); a; a = a->next)
          if (a->logical_pos >= 0) {
            a->logical_pos = static_cast<int16_t>(a->logical_pos + unplaced_keys);
            if (a->key_kind != KEY_PRIMARY)
              highest_non_key = std::max<int>(highest_non_key, a->logical_pos);
          }
        for (AttributeRecord* a = EntFirstAtt(plain); a; a = a->next)
          if (a->logical_pos == -1)
            a->logical_pos =
                static_cast<int16_t>(a->key_kind == KEY_PRIMARY ? next_key++ : ++highest_non_key);
      }
      if (c.job == kLogical || c.job == kPlace) {
        stable_relink(plain, logical_key);
        mark_walk(plain, 1);
      } else {
        if (c.job == kPhysicalFilled) mark_walk(plain, 1);
        for (AttributeRecord* a = EntFirstAtt(plain); a; a = a->next)
          if (a->physical_pos == -1) a->physical_pos = a->logical_pos;
        stable_relink(plain, physical_key);
        mark_walk(plain, 2);
      }
      EXPECT_EQ(state(fast), state(plain));
      EXPECT_EQ(ModelIndexesCheck(window), "");
    }
}

TEST_F(Attributes, InsertByNameWithValidationPlacesANameOncePerPass) {
  EntityRecord* e = Entity("E");
  AttributeRecord* first = AttInsertByName(e, "code", KEY_NON_KEY, 0, nullptr, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AttInsertByName(e, "code", KEY_NON_KEY, 1, nullptr, true), nullptr);
  EXPECT_EQ(AttCount(e), 1);
  AttributeRecord* again = AttInsertByName(e, "code", KEY_NON_KEY, 1, nullptr, false);
  EXPECT_NE(again, first);
  EXPECT_EQ(AttCount(e), 2);
}

TEST_F(Attributes, InsertByNameSplitsOffTheKeyGroupListAndRefusesBadNames) {
  EntityRecord* e = Entity("E");
  AttributeRecord* a = AttInsertByName(e, "code (AK1)", KEY_NON_KEY, 0, nullptr, true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Name(a), "code");
  kvoAutoClearRecord();
  EXPECT_EQ(AttInsertByName(e, ".bad", KEY_NON_KEY, 1, nullptr, true), nullptr);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
}

// A new record gets its default null option once, whether AttCreate gave it one (a table)
// or not (a view, or while told not to): a key is NOT NULL, any other takes the model's.
TEST_F(Attributes, InsertByNameGivesEveryNewAttributeItsDefaultNullOption) {
  SetWindowProp(window, WP_DEFAULT_NULL_OPTION, 2);
  struct Case {
    const char* label;
    int32_t entity_kind;
    int16_t key_kind;
    bool without_default_on_create;
    int expected;
  } cases[] = {
      {"a table's key", ENT_INDEPENDENT, KEY_PRIMARY, false, 1},
      {"a table's non-key", ENT_INDEPENDENT, KEY_NON_KEY, false, 2},
      {"a view's attribute", ENT_VIEW, KEY_NON_KEY, false, 2},
      {"a key made without the default", ENT_INDEPENDENT, KEY_PRIMARY, true, 1},
      {"a non-key made without the default", ENT_INDEPENDENT, KEY_NON_KEY, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* e = EntCreate(window, c.entity_kind, false, false);
    bool kept = AttCreateWithoutDefaultNull(c.without_default_on_create);
    AttributeRecord* a = AttInsertByName(e, "code", c.key_kind, 0, nullptr, false);
    AttCreateWithoutDefaultNull(kept);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(AttGetNullOption(a, 170), c.expected);
  }
  EXPECT_EQ(AttCopyPropsCheck(), "");
}

TEST_F(Attributes, KeyRequestOnANonKeyCopyThroughAnIdentifyingRelationshipChangesNothing) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "id");
  Rel(REL_IDENTIFYING, a, b);
  AttributeRecord* copy = EntFirstAtt(b);
  copy->key_kind = KEY_NON_KEY;
  EXPECT_EQ(AttInsertByName(b, "id", KEY_PRIMARY, 0, nullptr, true), copy);
  EXPECT_EQ(copy->key_kind, KEY_NON_KEY);
}

TEST_F(Attributes, ViewColumnsAreNeverMatchedByName) {
  EntityRecord* v = Entity("V", ENT_VIEW);
  AttributeRecord* c1 = AttInsertByName(v, "col", KEY_VIEW_COLUMN, 0, nullptr, true);
  AttributeRecord* c2 = AttInsertByName(v, "col", KEY_VIEW_COLUMN, 1, nullptr, true);
  ASSERT_NE(c1, nullptr);
  ASSERT_NE(c2, nullptr);
  EXPECT_NE(c1, c2);
  EXPECT_EQ(c1->view_col_type, 2);
  EXPECT_FALSE(AttsAreUnified(c1, c2));
}

TEST_F(Attributes, NamedLookupByLevel) {
  EntityRecord* e = Entity("E");
  AttributeRecord* a = Att(e, "CustomerId", KEY_NON_KEY);
  struct Case {
    const char* name;
    bool logical;
    bool found;
  } cases[] = {
      {"CustomerId", true, true},  {"customerid", true, false}, {"customerid", false, true},
      {"CUSTOMERID", false, true}, {"Customer", false, false},  {nullptr, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EntHasNamedAtt(e, c.name, nullptr, c.logical, 174, false) == a, c.found)
        << (c.name ? c.name : "null") << " " << c.logical;
  EXPECT_EQ(EntHasNamedAtt(e, "CustomerId", a, true, 174, false), nullptr);
  // A column name of its own is what the physical level matches.
  ColDomSetStringValue(AttGetOrCreateLocalColDom(a, e), CDT_FIELD_NAME, "CUST_ID", true, false);
  EXPECT_EQ(EntHasNamedAtt(e, "cust_id", nullptr, false, 174, false), a);
  EXPECT_EQ(EntHasNamedAtt(e, "customerid", nullptr, false, 174, false), nullptr);
}

TEST_F(Attributes, RecursiveCopyIsNotOwned) {
  EntityRecord* a = Entity("A");
  Att(a, "id");
  Rel(REL_NON_IDENTIFYING, a, a);
  ASSERT_EQ(AttCount(a), 2);
  EXPECT_TRUE(owned_att(EntGetNthAtt(a, 0)));
  AttributeRecord* copy = EntGetNthAtt(a, 1);
  EXPECT_FALSE(owned_att(copy));
  EXPECT_TRUE(HasDefaultsOf(copy->display, 15));
  EXPECT_EQ(copy->name_item->use_count, 2);
  EXPECT_TRUE(AttsAreUnified(copy, EntGetNthAtt(a, 0)));
  EXPECT_TRUE(owned_att(nullptr));
}

TEST_F(Attributes, KeyAttributeTests) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "id");
  Rel(REL_NON_IDENTIFYING, a, b);
  EXPECT_TRUE(EntHasKeyAtts(a, KEY_PRIMARY, true, false, false));
  EXPECT_FALSE(EntHasKeyAtts(a, KEY_PRIMARY, false, true, false));
  EXPECT_TRUE(EntHasKeyAtts(b, KEY_NON_KEY, false, true, false));
  EXPECT_FALSE(EntHasKeyAtts(b, KEY_NON_KEY, false, false, false));
  EXPECT_TRUE(EntHasChildRelOfKind(b, REL_NON_IDENTIFYING));
  EXPECT_FALSE(EntHasChildRelOfKind(b, REL_IDENTIFYING));
}

TEST_F(Attributes, PropertiesLiveInTheLocalSet) {
  EntityRecord* e = Entity("E");
  AttributeRecord* a = Att(e, "code", KEY_NON_KEY);
  AttSetDef(a, "The code.");
  AttSetNote(a, "");
  AttSetLogicalOnly(a, true);
  int must_free = 0;
  hstring def = AttGetDef(a, &must_free);
  EXPECT_STREQ(def, "The code.");
  EXPECT_EQ(must_free, 1);
  mem_free(def);
  EXPECT_TRUE(AttGetLogicalOnly(a));
  EXPECT_FALSE(ColumnIsPhysical(a, e));
  AttSetName(a, "");  // empty names are not stored
  EXPECT_EQ(Name(a), "");
  EXPECT_EQ(AttGetOwnColDom(a)->owner, a);
}

// A name read once is kept in the record; each change that can give an attribute another
// name, made after its name was read, shows in the next read, and no kept name is left out
// of step with a fresh read of its set.
TEST_F(Attributes, KeptNamesFollowEveryChangeOfTheirSets) {
  struct Scene {
    EntityRecord* parent;
    AttributeRecord* owned;
    AttributeRecord* copy;
    ColDom* domain;  // a shared set holding an attribute name of its own
  };
  struct Case {
    const char* title;
    void (*change)(Scene& s);
    const char* owned_name;
    const char* copy_name;
  } cases[] = {
      {"nothing changed", [](Scene&) {}, "id", "id"},
      {"owned attribute renamed", [](Scene& s) { AttSetName(s.owned, "code"); }, "code", "id"},
      {"copy given a role name", [](Scene& s) { AttSetName(s.copy, "boss_id"); }, "id", "boss_id"},
      {"role name taken back",
       [](Scene& s) {
         AttSetName(s.copy, "boss_id");
         AttNameRef(s.copy);
         AttSetName(s.copy, nullptr);
       },
       "id", "id"},
      {"own name removed: the domain's shows",
       [](Scene& s) {
         AttSetDomainColDom(s.owned, s.domain);
         ColDomValueDetach(AttGetOwnColDom(s.owned), CDT_ATT_NAME);
       },
       "dom", "id"},
      {"inherited name changed in its domain",
       [](Scene& s) {
         AttSetDomainColDom(s.owned, s.domain);
         ColDomValueDetach(AttGetOwnColDom(s.owned), CDT_ATT_NAME);
         AttNameRef(s.owned);
         ColDomSetStringValue(s.domain, CDT_ATT_NAME, "dom2", true, false);
       },
       "dom2", "id"},
      {"attribute whose set is the domain, domain renamed",
       [](Scene& s) {
         s.owned->property_set = s.domain;
         AttNameRef(s.owned);
         ColDomSetStringValue(s.domain, CDT_ATT_NAME, "dom2", true, false);
       },
       "dom2", "id"},
      {"attribute given another set",
       [](Scene& s) {
         s.owned->property_set = s.domain;
         AttNameRef(s.owned);
         AttSetDomainColDom(s.owned,
                            ColDomNew(ColDomsGet(kvo_current_window()), COLDOM_USER, nullptr));
       },
       nullptr, "id"},
      {"value list replaced",
       [](Scene& s) {
         ColDomReplaceValueObject(
             AttGetOwnColDom(s.owned),
             ColDomValuesNewWith(CDT_ATT_NAME, reinterpret_cast<intptr_t>(kvostr_dup("k"))));
       },
       "k", "id"},
      {"name row rewritten in place",
       [](Scene& s) {
         UdsTable* list = AttGetOwnColDom(s.owned)->values;
         UdsRow row = ColDomValuesFindRow(list, CDT_ATT_NAME, nullptr);
         mem_free(reinterpret_cast<void*>(row[1]));
         row[1] = reinterpret_cast<intptr_t>(kvostr_dup("k2"));
         ColDomValuesIndex(list);
       },
       "k2", "id"},
      {"local set taken out of its table",
       [](Scene& s) {
         ColDom* local = AttGetOwnColDom(s.owned);
         s.owned->property_set = s.domain;
         ColDomsRemove(TableGetColDoms(s.parent), local);
       },
       "dom", "id"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto [parent, owned, copy] = KeyAndCopy();
    ASSERT_NE(copy, nullptr);
    ColDom* domain = ColDomNew(ColDomsGet(window), COLDOM_USER, nullptr);
    ColDomSetStringValue(domain, CDT_ATT_NAME, "dom", true, false);
    Scene scene{parent, owned, copy, domain};
    ASSERT_EQ(Name(owned), "id");
    ASSERT_EQ(Name(copy), "id");
    EXPECT_TRUE(AttNameKept(owned));
    // Found equal now, and remembered so, both ways round.
    EXPECT_TRUE(AttNamesEqual(copy, owned));
    EXPECT_TRUE(AttNamesEqual(owned, copy));
    c.change(scene);
    EXPECT_EQ(AttNameMemoCheck(window), "");
    EXPECT_EQ(Name(owned), c.owned_name ? c.owned_name : "");
    EXPECT_EQ(Name(copy), c.copy_name);
    EXPECT_EQ(AttNameRef(owned), ColDomTextRef(owned->property_set, CDT_ATT_NAME));
    EXPECT_EQ(AttNameMemoCheck(window), "");
    // Names compared through their kept hashes agree with the texts.
    bool equal = Name(owned) == Name(copy) && AttNameRef(owned);
    EXPECT_EQ(AttNamesEqual(owned, copy), equal);
    EXPECT_EQ(AttNamesEqual(copy, owned), equal);
    EXPECT_TRUE(AttNameIs(copy, c.copy_name, AttNameHashOf(c.copy_name)));
    EXPECT_FALSE(AttNameIs(copy, "none", AttNameHashOf("none")));
    ModelFree(window);
    ASSERT_EQ(DiagramEntityRootCreate(window), 1);
    ASSERT_EQ(DiagramRelRootCreate(window), 1);
    AttNameDictCreate(window);
  }
}

// Storing the name a set holds already (a rename to the same text, a copy named after its
// parent again, a namesake's set copied over) leaves the text in place: what was read and
// kept of it still holds.
TEST_F(Attributes, StoringTheHeldNameAgainLeavesItInPlace) {
  auto [parent, owned, copy] = KeyAndCopy();
  ASSERT_NE(copy, nullptr);
  const char* owned_text = AttNameRef(owned);
  const char* copy_text = AttNameRef(copy);
  uint64_t changes = ColDomNameChanges();
  AttSetName(owned, "id");
  AttResetInheritedName(copy);
  ColDomCopyOwnValues(AttGetOwnColDom(owned), AttGetOwnColDom(copy), nullptr);
  EXPECT_EQ(ColDomNameChanges(), changes);
  EXPECT_EQ(AttNameRef(owned), owned_text);
  EXPECT_EQ(AttNameRef(copy), copy_text);
  EXPECT_TRUE(AttNameKept(owned));
  EXPECT_TRUE(AttNameKept(copy));
  // Another text is stored, and the keeps end.
  AttSetName(owned, "code");
  EXPECT_NE(ColDomNameChanges(), changes);
  EXPECT_EQ(Name(owned), "code");
  EXPECT_EQ(AttNameMemoCheck(window), "");
}

// A copy named after its parent again holds the parent's name as its own, except where its
// own domain gives that name already (an unforced store) or the parent's name is empty.
TEST_F(Attributes, CopyNamedAfterItsParentHoldsItsNameUnlessNothingDiffers) {
  struct Case {
    const char* label;
    const char* parent_name;
    const char* domain_name;  // null: the copy keeps the parent's domain
    const char* own;          // the copy's own name after, null for none
    const char* read;         // the name read through the copy's set
  } cases[] = {
      {"renamed parent, same domain", "code", nullptr, "code", "code"},
      {"emptied parent name", "", nullptr, nullptr, ""},
      {"another domain of another name", "code", "dom", "code", "code"},
      {"another domain giving the name", "code", "code", nullptr, "code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto [parent, owned, copy] = KeyAndCopy();
    ASSERT_NE(copy, nullptr);
    if (c.domain_name) {
      ColDom* domain = ColDomNew(ColDomsGet(window), COLDOM_USER, nullptr);
      ColDomSetStringValue(domain, CDT_ATT_NAME, c.domain_name, true, false);
      AttSetDomainColDom(copy, domain);
    }
    ColDomSetStringValue(AttGetOwnColDom(owned), CDT_ATT_NAME, c.parent_name, true, true);
    AttResetInheritedName(copy);
    intptr_t own = 0;
    bool held = ColDomFindLocalValue(AttGetOwnColDom(copy), CDT_ATT_NAME, &own);
    EXPECT_EQ(held, c.own != nullptr);
    if (held && c.own) {
      EXPECT_STREQ(reinterpret_cast<const char*>(own), c.own);
    }
    EXPECT_EQ(Name(copy), c.read);
    EXPECT_EQ(AttNameMemoCheck(window), "");
    ModelFree(window);
    ASSERT_EQ(DiagramEntityRootCreate(window), 1);
    ASSERT_EQ(DiagramRelRootCreate(window), 1);
    AttNameDictCreate(window);
  }
}

}  // namespace
}  // namespace model_test
