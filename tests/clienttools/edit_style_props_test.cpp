// The edit-style kinds' property tables and the typed get and set of a property: the tags
// at each end of a kind and beyond it, the kinds that share a table, the list style made of
// two flags, the properties held inverted, and copies that own their texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "clienttools/edit_styles.h"
#include "foundation/hstring.h"

namespace {

// Owns one record for the length of a test, so it is deleted even when an ASSERT leaves the test
// early. The kind is written straight into the record, which lets a test start from a kind that
// does not exist, such as -1.
struct StyleRecord {
  EditStyleRecord* r = EditStyleNew();
  explicit StyleRecord(int32_t kind) { r->kind = kind; }
  ~StyleRecord() { EditStyleDelete(r); }
  // The tag is looked up in the kind the record has now, so a test that changes the kind reads
  // through the new kind's table. The start value -99 is one that no test expects, so a get that
  // stores nothing shows up as a failure.
  intptr_t get(const char* tag) const {
    intptr_t value = -99;
    StyleGetPropValue(r, r->kind, EditStyleFindPropInKind(r->kind, tag), &value);
    return value;
  }
};

// Property numbers from 0 up belong to a kind, while the negative ones -1, -2, -5, -6 and -7 name
// general properties and -3, -4 and -8 name none. Kind 4 has 27 properties, so 26 is its last tag
// and 27 already gives the unknown tag.
TEST(EditStylePropsTest, TagsAtTheEdgesOfEachKindAndTheSpecialNumbers) {
  struct Case {
    int32_t kind, property;
    const char* tag;
  } cases[] = {
      {4, 26, "ESEPOS"}, {4, 27, "ES_???"}, {11, 0, "ES_???"}, {-1, 0, "ES_???"}, {0, -2, "ES_TYP"},
      {0, -1, "ES_VLD"}, {3, -7, "ES_WDT"}, {3, -6, "ES_HGT"}, {3, -5, "ES_PTR"}, {3, -4, "ES_???"},
      {3, -3, "ES_???"}, {3, -8, "ES_???"}, {0, 0, "ESCLFT"},  {0, 7, "ESCOTH"},  {1, 3, "ESRACC"},
      {2, 19, "ESLVAL"}, {3, 15, "ESDCAS"}, {5, 16, "ESMPIN"}, {8, 14, "ESPCLP"}, {9, 9, "ESGNDL"},
      {10, 0, "ESIBRD"}, {10, 1, "ES_???"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(StyleTypeGetPropCode(c.kind, c.property), c.tag)
        << "kind " << c.kind << " property " << c.property;
  // Indexed by kind, 0 to 10. Kinds 4 and 6 both have 27, and kinds 2 and 7 both have 20, as they
  // share tables.
  const int32_t counts[] = {8, 4, 20, 16, 27, 17, 27, 20, 15, 10, 1};
  for (int32_t kind = 0; kind < 11; ++kind) EXPECT_EQ(StyleTypeGetPropCount(kind), counts[kind]);
  EXPECT_EQ(StyleTypeGetPropCount(11), 0);
  EXPECT_EQ(StyleTypeGetPropCount(-1), 0);
}

TEST(EditStylePropsTest, TheMultiLineEditAndListBoxKindsShareTheEditAndListTables) {
  // Starting at -7 takes in the negative numbers with their gaps: for kind 6 the loop runs from -7
  // to 26, for kind 7 from -7 to 19.
  for (auto [kind, shares] : {std::pair{6, 4}, std::pair{7, 2}})
    for (int32_t p = -7; p < StyleTypeGetPropCount(shares); ++p) {
      EXPECT_STREQ(StyleTypeGetPropCode(kind, p), StyleTypeGetPropCode(shares, p)) << p;
      EXPECT_EQ(StyleTypeGetPropKind(kind, p), StyleTypeGetPropKind(shares, p)) << p;
      EXPECT_EQ(EditStylePropRowGet(kind, p), EditStylePropRowGet(shares, p)) << p;
    }
}

TEST(EditStylePropsTest, ValueClassesAsTheImageStoresThem) {
  struct Case {
    int32_t kind;
    const char* tag;
    int32_t value_class;
  } cases[] = {
      {4, "ESEFOR", 2}, {2, "ESLMSK", 2}, {5, "ESMFMT", 2}, {3, "ESDNAM", 1}, {5, "ESMMIN", 1},
      {4, "ESEACC", 0}, {2, "ESLSTY", 0}, {5, "ESMTYP", 0}, {0, "ESCTXT", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StyleTypeGetPropKind(c.kind, EditStyleFindPropInKind(c.kind, c.tag)), c.value_class)
        << c.tag;
  // Negative numbers have value classes too, and a kind out of range answers -1, which is none of
  // the classes 0, 1 and 2.
  EXPECT_EQ(StyleTypeGetPropKind(1, -7), 1);
  EXPECT_EQ(StyleTypeGetPropKind(1, -1), 2);
  EXPECT_EQ(StyleTypeGetPropKind(1, -5), 0);
  EXPECT_EQ(StyleTypeGetPropKind(11, 0), -1);
  // Find answers -1 for a tag of another kind and for the right tag in lower case, so the match is
  // case-sensitive. The same number stands for ES_VLD in the tag tests above, so a caller has to
  // check the result before using it as a property.
  EXPECT_EQ(EditStyleFindPropInKind(4, "ESLSRT"), -1);
  EXPECT_EQ(EditStyleFindPropInKind(4, "eselim"), -1);
}

// Style 0 is editable with the list not always shown, 1 is both flags, and 2 is not editable
// whatever the other flag says.
TEST(EditStylePropsTest, TheListStyleComesFromTheEditableAndAlwaysShowFlags) {
  StyleRecord list(2);
  struct Case {
    int32_t editable, always_shown, style;
  } cases[] = {{1, 0, 0}, {1, 1, 1}, {0, 0, 2}, {0, 1, 2}};
  // One record serves all four cases, so each pass sets both flags again; otherwise a flag from
  // the case before would carry over.
  for (const Case& c : cases) {
    EditStyleSetProperty(list.r, "ESLEDT", c.editable, nullptr, nullptr);
    EditStyleSetProperty(list.r, "ESLLST", c.always_shown, nullptr, nullptr);
    EXPECT_EQ(list.get("ESLSTY"), c.style) << c.editable << c.always_shown;
  }
  // Writing the style works backwards to the flags: 2 clears both, although reading gives 2 with
  // the always-show flag set as well.
  EditStyleSetProperty(list.r, "ESLSTY", 2, nullptr, nullptr);
  EXPECT_EQ(list.get("ESLEDT"), 0);
  EXPECT_EQ(list.get("ESLLST"), 0);
  EditStyleSetProperty(list.r, "ESLSTY", 1, nullptr, nullptr);
  // Style 1 sets both flags from the cleared state. Comparing the whole word, 0x48000000, also
  // shows that no other bit was touched.
  EXPECT_EQ(list.r->flags, (1u << 30) | (1u << 27));
}

TEST(EditStylePropsTest, BordersAreHeldInvertedAndReadAsSet) {
  for (auto [kind, tag] : {std::pair{4, "ESEBRD"}, std::pair{6, "ESEBRD"}, std::pair{8, "ESPBRD"},
                           std::pair{10, "ESIBRD"}}) {
    StyleRecord style(kind);
    int32_t property = EditStyleFindPropInKind(kind, tag);
    // The property is used as an index into numbers below, so a tag that was not found has to end
    // the test here.
    ASSERT_GE(property, 0) << tag;
    ASSERT_EQ(EditStyleSetProperty(style.r, tag, 1, nullptr, nullptr), 1);
    // Setting 1 is held as 0 and read back as 1, so code that looks at numbers directly sees the
    // opposite of what the getter reports.
    EXPECT_EQ(style.r->numbers[property], 0) << tag;
    EXPECT_EQ(style.get(tag), 1) << tag;
    // A yes/no value that is not inverted is held as given.
    StyleSetPropValue(style.r, 1, kind, property, 0);
    EXPECT_EQ(style.r->numbers[property], 1) << tag;
  }
}

// Values too wide for their property lose the high bits: 0x141 keeps its low byte 0x41, and
// 0x10018 keeps its low 16 bits, 0x18 or 24. The value -70000 would not fit in 16 bits, so its
// return unchanged shows the full width and the sign.
TEST(EditStylePropsTest, ValuesKeepTheWidthOfTheirKind) {
  StyleRecord edit(4);
  EditStyleSetProperty(edit.r, "ESEACC", 0x141, nullptr, nullptr);  // one byte
  EXPECT_EQ(edit.get("ESEACC"), 0x41);
  EditStyleSetProperty(edit.r, "ESEPOS", 0x10018, nullptr, nullptr);  // 16 bits
  EXPECT_EQ(edit.get("ESEPOS"), 24);
  EditStyleSetProperty(edit.r, "ESELIM", -70000, nullptr, nullptr);  // 32 bits
  EXPECT_EQ(edit.get("ESELIM"), -70000);
  // The check box's text and values are held in its code table and read as 0.
  StyleRecord check(0);
  EditStyleSetProperty(check.r, "ESCON", 1, nullptr, nullptr);
  EXPECT_EQ(check.get("ESCON"), 0);
  EXPECT_EQ(check.r->flags, 0u);
}

TEST(EditStylePropsTest, ATagOfAnotherKindOrNoKindChangesNothing) {
  StyleRecord edit(4);
  EXPECT_EQ(EditStyleSetProperty(edit.r, "ESLSRT", 1, nullptr, nullptr), 0);
  EXPECT_EQ(EditStyleSetProperty(edit.r, "ES_???", 1, nullptr, "x"), 0);
  StyleRecord none(-1);
  EXPECT_EQ(EditStyleSetProperty(none.r, "ESELIM", 5, nullptr, nullptr), 0);
  // A refused set returns 0 and must leave no trace, so every number is checked and not just one.
  for (int i = 0; i < kEditStylePropMax; ++i) {
    EXPECT_EQ(edit.r->numbers[i], 0);
    EXPECT_EQ(none.r->numbers[i], 0);
  }
  EXPECT_EQ(edit.r->flags, 0u);
  // The kind row sets only the kind: the values stay as they were.
  EditStyleSetProperty(edit.r, "ESELIM", 9, nullptr, nullptr);
  EXPECT_EQ(EditStyleSetProperty(edit.r, "ES_TYP", 6, nullptr, nullptr), 1);
  EXPECT_EQ(edit.r->kind, 6);
  // Still readable because kinds 4 and 6 share a table: ESELIM has the same property number in
  // both, and the value is held by number.
  EXPECT_EQ(edit.get("ESELIM"), 9);
}

TEST(EditStylePropsTest, ACopyOwnsItsTextsAndReplacesTheValuesItHeld) {
  // The target starts as another kind with a text of its own, so the copy has to clear old values
  // as well as bring in new ones.
  StyleRecord mask(5), copy(3);
  EditStyleSetProperty(mask.r, "ESMMIN", 0, nullptr, "1");
  EditStyleSetProperty(mask.r, "ESMSPN", 1, nullptr, nullptr);
  EditStyleSetProperty(copy.r, "ESDDAT", 0, nullptr, "old");
  EditStyleCopy(copy.r, mask.r);
  EXPECT_EQ(copy.r->kind, 5);
  EXPECT_EQ(copy.get("ESMSPN"), 1);
  int32_t low = EditStyleFindPropInKind(5, "ESMMIN");
  // The drop-down window's text held at another number is gone with the old kind.
  EXPECT_EQ(copy.r->texts[EditStyleFindPropInKind(3, "ESDDAT")], nullptr);
  // Changing the copy after the fact tells apart a duplicated text from a shared pointer: the
  // source must still hold 1 while the copy holds 5. Each record is also deleted on its own at the
  // end of the test.
  EditStyleSetProperty(copy.r, "ESMMIN", 0, nullptr, "5");
  EXPECT_STREQ(mask.r->texts[low], "1");
  EXPECT_STREQ(copy.r->texts[low], "5");
}

}  // namespace
