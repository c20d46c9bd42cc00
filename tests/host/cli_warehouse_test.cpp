// kelvo warehouse, kelvo notes and kelvo udp: table roles, data rules, lineage, notes and
// user-defined properties set from the command line, kept in the model file, refused with
// their messages, and the role icons drawn in the dimensional notation.
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

// Adds nothing but the suite name. Each test gets its own fixture object and so its own home_ for
// the files it saves.
class KelvoWarehouse : public kvo_test::KelvoCliTest {};

TEST_F(KelvoWarehouse, ComputedRolesAndRefusedRoles) {
  std::string out;
  ASSERT_EQ(kelvo({"warehouse", "gen:3"}, &out), 0) << out;
  // With no --role given, all three roles are computed and print as auto.
  EXPECT_EQ(out,
            "table T00001 outrigger auto type 0\n"
            "table T00002 dimension auto type 0\n"
            "table T00003 fact auto type 0\n");
  // Each role breaks the rule for the table's place: T00001 is a parent, so it cannot be fact, and
  // T00003 is a child, so it cannot be outrigger.
  struct Case {
    const char* role;
    const char* message;
  } refused[] = {
      {"T00001=fact", "A fact table cannot be the parent of another table."},
      {"T00003=outrigger", "An outrigger table cannot be the child of another table."},
  };
  for (const Case& c : refused) {
    std::string saved = file("refused.kv1");
    EXPECT_EQ(kelvo({"warehouse", "gen:3", "--role", c.role, "--save", saved}, &out), 1) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.role << "\n" << out;
    // The command names a file to save to, so this shows that a refused role stops the save as
    // well.
    EXPECT_EQ(kvo_test::read_file(saved), "") << "nothing saved for " << c.role;
  }
}

TEST_F(KelvoWarehouse, RolesRulesAndLineageSurviveSavingAndThePreviousFormKeepsOnlyRoles) {
  std::string out, w = file("w.kv1"), x = file("x.kv1"), svg = file("w.svg");
  ASSERT_EQ(kelvo({"warehouse", "gen:3", "--role", "T00001=outrigger", "--role", "T00003=fact",
                   "--show-roles", "--rule", "NIGHTLY=refresh:CALL r()", "--attach",
                   "T00002=NIGHTLY", "--dimension-type", "T00002=4", "--lineage",
                   "T00003.T00003_ID=CRM.CUSTOMER.ID", "--save", w},
                  &out),
            0)
      << out;
  // Only the tables named in --role turn explicit. T00002 gets a type and a rule, yet its role
  // stays auto.
  const std::string expected =
      "table T00001 outrigger explicit type 0\n"
      "table T00002 dimension auto type 4 refresh=NIGHTLY\n"
      "table T00003 fact explicit type 0\n"
      "rule NIGHTLY refresh\n"
      "lineage T00003.T00003_ID CRM.CUSTOMER.ID\n";
  EXPECT_EQ(out, expected);
  // A second run has nothing but the file to read from, so equal output means that all five lines
  // were stored.
  ASSERT_EQ(kelvo({"warehouse", w}, &out), 0) << out;
  EXPECT_EQ(out, expected);

  // The previous form drops the type (4 goes back to 0), the refresh rule and the lineage.
  // Comparing the whole output proves that no rule or lineage line is left.
  ASSERT_EQ(kelvo({"convert", w, x, "--previous"}, &out), 0) << out;
  ASSERT_EQ(kelvo({"warehouse", x}, &out), 0) << out;
  EXPECT_EQ(out,
            "table T00001 outrigger explicit type 0\n"
            "table T00002 dimension auto type 0\n"
            "table T00003 fact explicit type 0\n");

  // One 16 by 16 role icon per table (12 points at 96 dots an inch).
  ASSERT_EQ(kelvo({"draw", w, "--svg", svg, "--notation", "2"}, &out), 0) << out;
  std::string picture = kvo_test::read_file(svg);
  EXPECT_EQ(count(picture, "width=\"12\" height=\"12\""), 3) << "role icons";
  // Draws over the same svg file. The first picture was already read into memory, and the count of
  // 0 needs the file to be written anew.
  ASSERT_EQ(kelvo({"draw", w, "--svg", svg, "--notation", "0"}, &out), 0) << out;
  EXPECT_EQ(count(kvo_test::read_file(svg), "width=\"12\" height=\"12\""), 0)
      << "icons belong to the dimensional notation";
}

TEST_F(KelvoWarehouse, NotesAndTheirLinksSurviveSaving) {
  std::string out, n = file("n.kv1");
  // A link names a table, a column as table.column, or a relationship as parent>child. The number
  // after the equals sign is the note's place in the list, counted from 1.
  ASSERT_EQ(kelvo({"notes", "gen:2", "--note", "first", "--note", "second", "--link", "T00001=1",
                   "--link", "T00002.T00001_ID=2", "--link", "T00001>T00002=1", "--save", n},
                  &out),
            0)
      << out;
  const std::string expected =
      "1. first\n2. second\n"
      "link T00001 1\nlink T00002.T00001_ID 2\nlink T00001>T00002 1\n";
  EXPECT_EQ(out, expected);
  ASSERT_EQ(kelvo({"notes", n}, &out), 0) << out;
  EXPECT_EQ(out, expected);
  EXPECT_EQ(kelvo({"notes", "gen:2", "--link", "NOSUCH=1"}, &out), 2) << out;
}

TEST_F(KelvoWarehouse, PropertyKeysTakeIdsOnceAndRemovingOneRenumbersTheRest) {
  std::string out, u = file("u.kv1");
  // Owner is given twice but makes one key, so Status gets id 2 and not 3. A key without a
  // datatype becomes Text.
  ASSERT_EQ(kelvo({"udp", "gen:2", "--key", "Table:Owner", "--key", "Table:Status=List", "--key",
                   "Table:Owner", "--set", "Table:T00001:Owner=ops", "--save", u},
                  &out),
            0)
      << out;
  // In a key line the first number is the id and the last is the position.
  const std::string expected =
      "key Table 1 Owner Text 1\n"
      "key Table 2 Status List 2\n"
      "value Table T00001 Owner ops\n";
  EXPECT_EQ(out, expected);
  ASSERT_EQ(kelvo({"udp", u}, &out), 0) << out;
  EXPECT_EQ(out, expected);
  ASSERT_EQ(kelvo({"udp", u, "--remove", "Table:Owner"}, &out), 0) << out;
  // Status keeps id 2 while its position moves from 2 to 1, and the value set for Owner goes with
  // its key.
  EXPECT_EQ(out, "key Table 2 Status List 1\n");
  EXPECT_EQ(kelvo({"udp", "gen:2", "--key", "Bogus:X"}, &out), 2) << out;
}

}  // namespace
