/*
 * Checks the three stages a typed attribute name passes. AttValidateName edits the text in place
 * and splits off the key-group list, AttValName looks for forbidden characters without editing,
 * and AttMakeUniqueName, get_unique_att_name and AttRenameChecked settle clashes with other names
 * as WP_UNIQUE_NAME_OPTION says. Messages are recorded rather than answered by a user, so a test
 * clears the record with kvoAutoClearRecord before the call and reads ui::shown_messages after it.
 */
#include "model/att_name_check.h"

#include "model/att_rekey.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using NameChecks = ModelTest;

TEST_F(NameChecks, ValidationEditsOrRefusesTheName) {
  // A bracketed part is blanked, not cut: "a[bc]d" becomes "a", four spaces and "d". Blanks at the
  // end are then dropped, and an unclosed bracket runs to the end, so "ab[cd" gives "ab". "[bc]"
  // leaves nothing and is refused without a message, as are the empty name and one with a leading
  // blank. Messages quote the name as it was typed, before the edits.
  struct Case {
    const char* typed;
    int result;
    const char* stored;      // the name after the call, when accepted
    // The closing parenthesis stays in this text, and it is handed back even when the name is
    // refused, as for "(AK1)".
    const char* membership;  // the text after "(", or null
    const char* message;     // the text shown, or null when nothing is shown
  } cases[] = {
      {"Customer", 1, "Customer", nullptr, nullptr},
      {"Customer.", 1, "Customer", nullptr,
       "The periods and colons at the end of the attribute name have been removed:\n  Customer."},
      {"Customer.:.", 1, "Customer", nullptr,
       "The periods and colons at the end of the attribute name have been removed:\n  Customer.:."},
      {".", 0, nullptr, nullptr, "An attribute name cannot begin with a period or a colon:\n  ."},
      {":x", 0, nullptr, nullptr, "An attribute name cannot begin with a period or a colon:\n  :x"},
      {"", 0, nullptr, nullptr, nullptr},
      {"a[bc]d", 1, "a    d", nullptr, nullptr},
      {"[bc]", 0, nullptr, nullptr, nullptr},
      {"ab[cd", 1, "ab", nullptr, nullptr},
      {" lead", 0, nullptr, nullptr, nullptr},
      {"code (AK1,IE2)", 1, "code", "AK1,IE2)", nullptr},
      {"trail   ", 1, "trail", nullptr, nullptr},
      {"(AK1)", 0, nullptr, "AK1)",
       "The attribute name \"(AK1)\" has no name in front of its key-group list."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string buffer = c.typed;
    // The name is edited in place, so the call needs a writable buffer with its own terminator,
    // not the literal of the row.
    std::vector<char> name(buffer.begin(), buffer.end());
    name.push_back('\0');
    char* membership = nullptr;
    kvoAutoClearRecord();
    EXPECT_EQ(AttValidateName(name.data(), &membership, window), c.result);
    // What a refused name leaves in the buffer is not part of the contract tested here.
    if (c.result) {
      EXPECT_STREQ(name.data(), c.stored);
    }
    if (c.membership) {
      EXPECT_STREQ(membership, c.membership);
    } else {
      EXPECT_EQ(membership, nullptr);
    }
    auto shown = ui::shown_messages();
    if (c.message) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, c.message);
      EXPECT_EQ(shown[0].caption, "Kelvo");
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
  // A null name counts as accepted, unlike the empty one, which gives 0.
  EXPECT_EQ(AttValidateName(nullptr, nullptr, window), 1);
}

TEST_F(NameChecks, LongTypedNamesAreLeftOutOfTheMessage) {
  // The 301 characters typed do not fit the message, which then ends after its fixed text instead
  // of showing a shortened name.
  std::string typed = "." + std::string(300, 'x');
  std::vector<char> name(typed.begin(), typed.end());
  name.push_back('\0');
  kvoAutoClearRecord();
  EXPECT_EQ(AttValidateName(name.data(), nullptr, window), 0);
  EXPECT_EQ(ui::shown_messages().at(0).text,
            "An attribute name cannot begin with a period or a colon:\n  ");
}

TEST_F(NameChecks, CharacterCheckRefusesDotsBracketsAndParentheses) {
  struct Case {
    const char* name;
    // Changes only the wording of the message, "column name" or "attribute name"; the same
    // characters are refused in both.
    bool column;
    int result;
    const char* message;
  } cases[] = {
      {"under_score", false, 1, nullptr},
      {nullptr, false, 1, nullptr},
      {"a.b", false, 0, "The attribute name \"a.b\" cannot contain the character '.'."},
      {"a[b", true, 0, "The column name \"a[b\" cannot contain the character '['."},
      {"f(x)", false, 0, "The attribute name \"f(x)\" cannot contain the character '('."},
      {"x]", true, 0, "The column name \"x]\" cannot contain the character ']'."},
  };
  for (const auto& c : cases) {
    kvoAutoClearRecord();
    EXPECT_EQ(AttValName(c.name, c.column, 0), c.result);
    auto shown = ui::shown_messages();
    if (c.message) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, c.message);
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
}

// The uniqueness rule: each case sets the option, gives an attribute of a small model a
// name and states what it gets.
TEST_F(NameChecks, UniqueNameRule) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  AttributeRecord* a_id = Att(a, "id");
  AttributeRecord* a_code = Att(a, "code", KEY_NON_KEY);
  // Two relationships between the same entities bring "id" into B twice, which gives the two
  // copies that the unification row needs.
  RelationshipRecord* ab1 = Rel(REL_NON_IDENTIFYING, a, b);
  RelationshipRecord* ab2 = Rel(REL_NON_IDENTIFYING, a, b);
  ASSERT_EQ(AttCount(b), 2);
  (void)ab1;
  (void)ab2;
  AttributeRecord* b_copy = EntFirstAtt(b);
  AttSetName(b_copy, "role");  // a role-named copy beside the other copy "id"
  AttributeRecord* c_own = Att(c, "c_own", KEY_NON_KEY);
  struct Case {
    const char* title;
    // Governs clashes across the model: 0 ignores them, 1 adds a number, 2 asks and 3 refuses. A
    // clash inside the entity is judged apart from it, so "id" for a second owned attribute of A
    // is refused even under 0.
    int option;
    EntityRecord* entity;
    int16_t key_kind;
    // The attribute that is to bear the name, left out of the search for conflicts so that it does
    // not clash with itself; null when there is none.
    AttributeRecord* att;
    const char* name;
    const char* result;  // null: refused
  } cases[] = {
      {"empty name", 3, c, KEY_NON_KEY, c_own, "", ""},
      {"option 0 lets a model-wide duplicate pass", 0, c, KEY_NON_KEY, c_own, "code", "code"},
      {"option 1 numbers a name in use elsewhere", 1, c, KEY_NON_KEY, c_own, "code", "code/2"},
      {"option 1 numbers an entity name", 1, c, KEY_NON_KEY, c_own, "A", "A/2"},
      {"option 3 refuses a name in use elsewhere", 3, c, KEY_NON_KEY, c_own, "code", nullptr},
      {"option 2 asks, and a cancelled question refuses", 2, c, KEY_NON_KEY, c_own, "code",
       nullptr},
      {"a free name passes every option", 3, c, KEY_NON_KEY, c_own, "fresh", "fresh"},
      {"an owned attribute beside a same-named one is refused", 0, a, KEY_NON_KEY, a_code, "id",
       nullptr},
      {"a copy named like another copy unifies with it", 3, b, KEY_NON_KEY, b_copy, "id", "id"},
      {"an owned name beside a copy is refused", 0, b, KEY_NON_KEY, nullptr, "id", nullptr},
      {"the attribute's own name is not a conflict in its entity", 0, a, KEY_PRIMARY, a_id, "id",
       "id"},
      {"subtype-symbol kinds skip the model rule", 3, c, 3, nullptr, "code", "code"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.title);
    SetWindowProp(window, WP_UNIQUE_NAME_OPTION, t.option);
    hstring got = AttMakeUniqueName(t.name, t.entity->id, t.key_kind, false, t.att);
    if (t.result) {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, t.result);
    } else {
      EXPECT_EQ(got, nullptr);
    }
    // The caller owns the returned string. Refused rows pass null here.
    mem_free(got);
  }
}

TEST_F(NameChecks, NumberingRisesUntilTheNameIsFree) {
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 1);
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "code", KEY_NON_KEY);
  AttributeRecord* second = Att(b, "other", KEY_NON_KEY);
  AttributeRecord* third = Att(c, "other2", KEY_NON_KEY);
  // Numbering starts at 2, so B gets "code/2". For C both "code" and "code/2" are taken, and the
  // search goes on to "code/3".
  EXPECT_EQ(AttRenameChecked(b, second, "code"), 1);
  EXPECT_EQ(Name(second), "code/2");
  EXPECT_EQ(AttRenameChecked(c, third, "code"), 1);
  EXPECT_EQ(Name(third), "code/3");
  EXPECT_EQ(AttRenameChecked(c, third, "code/3"), 0);  // already so named
}

TEST_F(NameChecks, RefusedUniqueNameShowsMessageAndKeepsTheAttribute) {
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 3);
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "code", KEY_NON_KEY);
  AttributeRecord* other = Att(b, "other", KEY_NON_KEY);
  kvoAutoClearRecord();
  std::string long_name = "code";
  EXPECT_EQ(get_unique_att_name("code", b, KEY_NON_KEY, 0, other), nullptr);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The name \"code\" is already in use in the model.");
  // The refusal reaches the caller as 0, the same result as for a name that did not change, so 0
  // alone does not tell the two apart.
  EXPECT_EQ(AttRenameChecked(b, other, "code"), 0);
  EXPECT_EQ(Name(other), "other");
  // The message shows at most 50 characters of the name.
  std::string wide(80, 'w');
  Att(a, wide.c_str(), KEY_NON_KEY);
  // The record is emptied again because at(0) reads the oldest message, which would otherwise be
  // the one about "code".
  kvoAutoClearRecord();
  EXPECT_EQ(get_unique_att_name(wide.c_str(), b, KEY_NON_KEY, 0, other), nullptr);
  EXPECT_EQ(ui::shown_messages().at(0).text,
            "The name \"" + std::string(50, 'w') + "\" is already in use in the model.");
}

TEST_F(NameChecks, RenamingACopyThatCarriesItsParentsNameRenamesTheRoot) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  AttributeRecord* id = Att(a, "id");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  AttributeRecord* deep = EntFirstAtt(c);
  // The copy in C still carries the name of its parent, so the rename climbs through B to the root
  // in A and comes back down to the copies. A role-named copy would not stand for its root in this
  // way.
  EXPECT_EQ(AttRenameChecked(c, deep, "key"), 1);
  EXPECT_EQ(Name(id), "key");
  EXPECT_EQ(Name(EntFirstAtt(b)), "key");
  EXPECT_EQ(Name(deep), "key");
}

TEST_F(NameChecks, DistinctIndexOfAName) {
  EntityRecord* e = Entity("E");
  Att(e, "k");
  Att(e, "n", KEY_NON_KEY);
  // Positions count from 0 in list order, and -1 means that no attribute has the name.
  EXPECT_EQ(EntFindDistinctAttIndex(e, "k"), 0);
  EXPECT_EQ(EntFindDistinctAttIndex(e, "n"), 1);
  EXPECT_EQ(EntFindDistinctAttIndex(e, "x"), -1);
}

}  // namespace
}  // namespace model_test
