// Key groups: names, members and links, the rebuild, deletion, marker texts and the text
// export.
#include "model/key_groups.h"

#include <cstring>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace model_test {
namespace {

using KeyGroups = ModelTest;

// Takes over the string handle: the text is copied first, then the handle is freed, so a caller
// must own what it passes and not use it again. A null handle reads as "<null>", which keeps "no
// text" apart from an empty text in the comparisons.
std::string Str(hstring h) {
  std::string s = h ? h : "<null>";
  mem_free(h);
  return s;
}

// Names come in list order from the head, and since new groups go in at the head, the newest group
// is first.
std::vector<std::string> GroupNames(const EntityRecord* e) {
  std::vector<std::string> out;
  for (KeyGroupNode* g = e->key_groups; g; g = g->next) out.push_back(g->name);
  return out;
}

// The first node of a member list is a head that stands for no member, so counting starts at its
// next. An empty group gives 0, but `members` itself must not be null.
int MemberCount(const KeyGroupNode* g) {
  int n = 0;
  for (KeyGroupMember* m = g->members->next; m; m = m->next) ++n;
  return n;
}

// An attribute that is in no group gives "<null>", not "()" or an empty string.
std::string Marker(const AttributeRecord* a) {
  return Str(KeyGroupMarkerText(a, nullptr, 0, 0, 0));
}

// A valid name is AK or IE in capitals, followed by digits alone or by nothing. Blanks, other
// letters and a null pointer make it invalid.
TEST(KeyGroupNames, ValidNames) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"AK", true},    {"IE", true},   {"AK1", true},  {"IE12", true},
               {"AK1x", false}, {"ak1", false}, {"XY2", false}, {" AK1", false},
               {"A", false},    {"", false},    {"AK 1", false}};
  for (const auto& c : cases) EXPECT_EQ(KeyGroupIsValidName(c.text), c.valid) << c.text;
  EXPECT_FALSE(KeyGroupIsValidName(nullptr));
}

// The split works in place: the text is ended before the "(" and the blanks in front of it, and
// the result points behind the "(" in the same buffer. With "name (AK1)" the buffer reads "name"
// and the result "AK1)", the closing parenthesis still there.
TEST(KeyGroupNames, SplitAtParen) {
  struct Case {
    const char* text;
    const char* before;
    const char* after;  // null: no "("
  } cases[] = {{"name (AK1)", "name", "AK1)"},
               {"name  (", "name", ""},
               {"name", "name", nullptr},
               {"(IE1)", "", "IE1)"}};
  for (const auto& c : cases) {
    // A literal can't be written to, hence the copy. It is compared through c_str() because the
    // string object keeps its old size when a terminator is put inside it.
    std::string buffer = c.text;
    char* after = KeyColumnsSplitAtParen(buffer.data());
    EXPECT_STREQ(buffer.c_str(), c.before) << c.text;
    if (c.after)
      EXPECT_STREQ(after, c.after) << c.text;
    else
      EXPECT_EQ(after, nullptr) << c.text;
  }
}

// Each prefix is numbered on its own, at one above its largest number: gaps stay open (AK1 and AK3
// give AK4), a bare "AK" counts as 0, and digits count even in a name that isn't valid (AK7x gives
// AK8). Numbers compare as numbers, so AK10 leads to AK11.
TEST_F(KeyGroups, NextNamesFollowTheLargestNumber) {
  struct Case {
    std::vector<const char*> groups;
    const char* ak;
    const char* ie;
  } cases[] = {
      {{}, "AK1", "IE1"},
      {{"AK1", "AK3", "IE2"}, "AK4", "IE3"},
      {{"AK"}, "AK1", "IE1"},
      {{"AK7x", "AK2"}, "AK8", "IE1"},
      {{"IE9", "AK10"}, "AK11", "IE10"},
  };
  for (const auto& c : cases) {
    // A new entity for each case keeps the groups of one case out of the next one's numbering.
    EntityRecord* e = Entity(nullptr);
    for (const char* g : c.groups) KeyGroupFindOrCreate(e, g);
    EXPECT_EQ(Str(KeyGroupNextName(e, true)), c.ak);
    EXPECT_EQ(Str(KeyGroupNextName(e, false)), c.ie);
  }
}

TEST_F(KeyGroups, GroupsGoToTheHeadAndMembersToTheEnd) {
  EntityRecord* e = Entity("E");
  AttributeRecord* a = Att(e, "a", KEY_NON_KEY);
  AttributeRecord* b = Att(e, "b", KEY_NON_KEY);
  // Adding the attributes may have set change bits, so they are cleared to show that creating the
  // group sets ENTC_KEYS.
  e->change = 0;
  KeyGroupNode* ak1 = KeyGroupFindOrCreate(e, "AK1");
  EXPECT_EQ(e->change & ENTC_KEYS, ENTC_KEYS);
  KeyGroupFindOrCreate(e, "IE1");
  EXPECT_EQ(KeyGroupFindOrCreate(e, "AK1"), ak1);
  EXPECT_EQ(GroupNames(e), (std::vector<std::string>{"IE1", "AK1"}));
  EXPECT_EQ(KeyGroupFirstAlternateKey(e->key_groups), ak1);
  KeyGroupAddMember(e, b, ak1);
  KeyGroupAddMember(e, a, ak1);
  // Adding b a second time returns the member it already has, and the order stays b, a.
  KeyGroupMember* again = KeyGroupAddMember(e, b, ak1);
  EXPECT_EQ(MemberCount(ak1), 2);
  EXPECT_EQ(ak1->members->next, again);
  EXPECT_EQ(ak1->members->next->att, b);
  EXPECT_EQ(ak1->members->next->next->att, a);
  EXPECT_EQ(ak1->members->next->next->prev, ak1->members->next);
  // The links come with the rebuild.
  EXPECT_EQ(a->key_groups, nullptr);
  KeyGroupsRebuildMembership(e, 0);
  ASSERT_NE(a->key_groups, nullptr);
  // The attribute's link points at the member node itself. Since a was added after b, that is the
  // second node.
  EXPECT_EQ(a->key_groups->member, ak1->members->next->next);
}

// kvoAltKeyEA with a last argument of 1 creates the group if needed and links the attribute at
// once, so no separate rebuild is called here, unlike after KeyGroupAddMember.
TEST_F(KeyGroups, MarkerTextsListTheLinksNewestFirst) {
  EntityRecord* e = Entity("E");
  AttributeRecord* a = Att(e, "a", KEY_NON_KEY);
  EXPECT_EQ(Marker(a), "<null>");
  kvoAltKeyEA(window, "AK1", e, a, 1);
  EXPECT_EQ(Marker(a), "(AK1)");
  kvoAltKeyEA(window, "IE1", e, a, 1);
  EXPECT_EQ(Marker(a), "(IE1,AK1)");
}

// Names are separated by commas, the parentheses are optional, and entries that are no valid group
// name are skipped. Blanks before a name are dropped but one after it spoils it: "(AK1 ,IE1)"
// gives only IE1.
TEST_F(KeyGroups, MarkerTextsAreRead) {
  struct Case {
    const char* text;
    std::vector<std::string> groups;  // in list order (newest first)
  } cases[] = {
      {"(AK1,XY2, IE3)", {"IE3", "AK1"}},
      {"AK1, IE2", {"IE2", "AK1"}},
      {"(AK1)", {"AK1"}},
      {"", {}},
      {"(AK1 ,IE1)", {"IE1"}},
      {"(,,AK2)", {"AK2"}},
  };
  for (const auto& c : cases) {
    EntityRecord* e = Entity(nullptr);
    AttributeRecord* a = Att(e, "a", KEY_NON_KEY);
    std::string buffer = c.text;
    KeyGroupsAddAttFromText(e, a, buffer.data());
    EXPECT_EQ(GroupNames(e), c.groups) << c.text;
    for (KeyGroupNode* g = e->key_groups; g; g = g->next) EXPECT_EQ(g->members->next->att, a);
  }
}

TEST_F(KeyGroups, SameNamedTwinsShareOneMember) {
  // C gets "id" from both A and B: two same-named copies that are one column.
  EntityRecord* pa = Entity("A");
  EntityRecord* pb = Entity("B");
  EntityRecord* c = Entity("C");
  Att(pa, "id");
  Att(pb, "id");
  Rel(REL_NON_IDENTIFYING, pa, c);
  Rel(REL_NON_IDENTIFYING, pb, c);
  std::vector<AttributeRecord*> copies;
  for (AttributeRecord* a = EntFirstAtt(c); a; a = a->next)
    if (Name(a) == "id") copies.push_back(a);
  ASSERT_EQ(copies.size(), 2u);
  // Only one copy is put in the group, yet both must end up with a link to the same single member.
  kvoAltKeyEA(window, "IE1", c, copies[0], 1);
  KeyGroupNode* ie1 = KeyGroupFind(c, "IE1");
  ASSERT_NE(ie1, nullptr);
  EXPECT_EQ(MemberCount(ie1), 1);
  for (AttributeRecord* a : copies) {
    ASSERT_NE(a->key_groups, nullptr);
    EXPECT_STREQ(a->key_groups->group_name, "IE1");
    EXPECT_EQ(a->key_groups->member, ie1->members->next);
    EXPECT_EQ(a->key_groups->next, nullptr);
  }
  // Deleting the member's own attribute leaves the twin in the group, with a live member.
  AttributeRecord* holder = ie1->members->next->att;
  // The member may hold either copy, so the test asks which one it is before deleting it.
  AttributeRecord* twin = holder == copies[0] ? copies[1] : copies[0];
  EntUnlinkAtt(c, holder);
  AttDelete(c, holder);
  ASSERT_EQ(KeyGroupFind(c, "IE1"), ie1);
  EXPECT_EQ(ie1->members->next->att, twin);
  // The twin's link must lead to the member now in the list; a link to a freed member would
  // dangle.
  EXPECT_EQ(twin->key_groups->member, ie1->members->next);
}

// AK2 is made last and so stands first. Taking a out of it leaves AK2 in the list with 0 members,
// while deleting a leaves only AK1.
TEST_F(KeyGroups, RemovingTheLastMemberKeepsTheGroupButDeletingTheAttributeDropsIt) {
  for (bool delete_att : {false, true}) {
    EntityRecord* e = Entity(nullptr);
    AttributeRecord* a = Att(e, "a", KEY_NON_KEY);
    AttributeRecord* b = Att(e, "b", KEY_NON_KEY);
    kvoAltKeyEA(window, "AK1", e, b, 1);
    kvoAltKeyEA(window, "AK2", e, a, 1);
    if (delete_att) {
      EntUnlinkAtt(e, a);
      AttDelete(e, a);
    } else
      kvoAltKeyEA(window, "AK2", e, a, 0);
    std::vector<std::string> left = {"AK2", "AK1"};
    if (delete_att) left = {"AK1"};
    EXPECT_EQ(GroupNames(e), left);
    if (!delete_att) {
      EXPECT_EQ(MemberCount(KeyGroupFind(e, "AK2")), 0);
      EXPECT_EQ(a->key_groups, nullptr);
    }
    EXPECT_EQ(Marker(b), "(AK1)");
  }
}

TEST_F(KeyGroups, DeletingAGroupUnlinksItsAttributes) {
  EntityRecord* e = Entity("E");
  AttributeRecord* a = Att(e, "a", KEY_NON_KEY);
  AttributeRecord* b = Att(e, "b", KEY_NON_KEY);
  kvoAltKeyEA(window, "AK1", e, a, 1);
  kvoAltKeyEA(window, "AK1", e, b, 1);
  kvoAltKeyEA(window, "IE1", e, a, 1);
  e->change = 0;
  // a keeps its link to IE1, while b was in AK1 alone and is left with no links.
  kvoDeleteAttGroup(e, "AK1");
  EXPECT_EQ(e->change & ENTC_KEYS, ENTC_KEYS);
  EXPECT_EQ(GroupNames(e), std::vector<std::string>{"IE1"});
  EXPECT_EQ(Marker(a), "(IE1)");
  EXPECT_EQ(Marker(b), "<null>");
  kvoDeleteAttGroup(e, "AK9");  // no such group: nothing changes
  EXPECT_EQ(GroupNames(e), std::vector<std::string>{"IE1"});
}

TEST_F(KeyGroups, ResolvingMembersFindsOrCreatesTheirAttributes) {
  EntityRecord* e = Entity("E");
  AttributeRecord* a = Att(e, "a", KEY_NON_KEY);
  KeyGroupNode* g = KeyGroupFindOrCreate(e, "AK1");
  for (const char* name : {"a", "new"}) {
    // Both members are added without an attribute and stay two separate members; the name set
    // below is all that tells them apart until they are resolved.
    KeyGroupMember* m = KeyGroupAddMember(e, nullptr, g);
    ASSERT_NE(m, nullptr);
    m->att_name = kvostr_dup(name);
  }
  // "a" is matched to the existing attribute and "new" is created as a non-key at the end of the
  // list. The member's own name is null once it has an attribute, and the attributes' links are in
  // place too.
  KeyGroupsResolveAll(e);
  EXPECT_EQ(Describe(e), (std::vector<std::string>{"a - 100", "new - 100"}));
  EXPECT_EQ(g->members->next->att, a);
  EXPECT_EQ(g->members->next->att_name, nullptr);
  AttributeRecord* created = Find(e, "new");
  EXPECT_EQ(g->members->next->next->att, created);
  EXPECT_EQ(Marker(a), "(AK1)");
  EXPECT_EQ(Marker(created), "(AK1)");
}

// Groups are written in list order, here AK1, IE1, with the empty AK2 left out, and members in the
// order they were added. Outer blanks of a name are trimmed and inner ones become hyphens: " first
// name " gives "first-name".
TEST_F(KeyGroups, TextExportWritesGroupsWithMembers) {
  EntityRecord* e = Entity("E");
  AttributeRecord* a = Att(e, " first name ", KEY_NON_KEY);
  AttributeRecord* b = Att(e, "b", KEY_NON_KEY);
  KeyGroupFindOrCreate(e, "AK2");  // empty: nothing written
  kvoAltKeyEA(window, "IE1", e, b, 1);
  kvoAltKeyEA(window, "IE1", e, a, 1);
  kvoAltKeyEA(window, "AK1", e, a, 1);
  std::string text = Str(KeyGroupsAppendText(kvostr_dup(">"), e->key_groups, e));
  std::string expected =
      ">\r\n  ALTERNATE KEY 1\r\n    first-name\r\n  ENDALTERNATE"
      "\r\n  INVERSION ENTRY 1\r\n    b\r\n    first-name\r\n  ENDINVERSION";
  EXPECT_EQ(text, expected);
}

TEST_F(KeyGroups, DistinctWalkVisitsEachColumnOnce) {
  EntityRecord* e = Entity("E");
  AttributeRecord* a = Att(e, "a", KEY_NON_KEY);
  AttributeRecord* b = Att(e, "b", KEY_NON_KEY);
  KeyGroupNode* g = KeyGroupFindOrCreate(e, "AK1");
  KeyGroupAddMember(e, a, g);
  KeyGroupAddMember(e, b, g);
  std::vector<AttributeRecord*> seen;
  // The callback captures nothing, so the vector reaches it through the untyped argument.
  KeyGroupMembersForEachDistinct(
      g,
      [](KeyGroupMember* m, EntityRecord*, void* arg) {
        static_cast<std::vector<AttributeRecord*>*>(arg)->push_back(m->att);
      },
      e, &seen);
  EXPECT_EQ(seen, (std::vector<AttributeRecord*>{a, b}));
}

// The attributes' links point at member nodes, so they have to go together with the groups.
TEST_F(KeyGroups, FreeingAllGroupsClearsBothSides) {
  EntityRecord* e = Entity("E");
  AttributeRecord* a = Att(e, "a", KEY_NON_KEY);
  kvoAltKeyEA(window, "AK1", e, a, 1);
  kvoAltKeyEA(window, "IE1", e, a, 1);
  EntFreeKeyGroups(e);
  EXPECT_EQ(e->key_groups, nullptr);
  EXPECT_EQ(a->key_groups, nullptr);
}

// The full name is "X", the group name and the table name joined, 28 characters here.
TEST_F(KeyGroups, IndexNamesJoinTheGroupAndTheTableName) {
  EntityRecord* e = Entity("CUSTOMER_ADDRESS_HISTORY");
  EXPECT_EQ(Str(KeyGroupIndexName(e, "AK1", 174)), "XAK1CUSTOMER_ADDRESS_HISTORY");
  // dBASE III keeps short index names.
  std::string short_name = Str(KeyGroupIndexName(e, "AK1", 180));
  EXPECT_LT(short_name.size(), std::string("XAK1CUSTOMER_ADDRESS_HISTORY").size());
  // rfind from position 0 can match only at the start, so this checks that the short name is a
  // leading part of the full one, without fixing its length.
  EXPECT_EQ(std::string("XAK1CUSTOMER_ADDRESS_HISTORY").rfind(short_name, 0), 0u);
}

}  // namespace
}  // namespace model_test
