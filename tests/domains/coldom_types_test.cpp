// The property-type catalogue: record order and names, codes and value types, display
// names per DBMS, the iterators, controls and their inverse, the version-dependent DBMS
// and user-datatype tables, and the texts of numeric values.
#include "domains/coldom_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbms/dbms_test_support.h"

namespace {

using dbms_test::DiagramWindowTest;

// The records end with one whose id is -1 and whose name is empty. It sits at index 68, just past
// the 68 real ones, and loops over the catalogue depend on it to stop.
TEST(ColDomTypeCatalogue, HoldsSixtyEightRecordsInOrderAndEndsWithMinusOne) {
  const ColDomTypeRecord* r = ColDomTypeCatalogue();
  int n = 0;
  while (r[n].id != -1) ++n;
  EXPECT_EQ(n, 68);
  EXPECT_EQ(r[0].id, 3000);
  EXPECT_STREQ(r[0].name, "Att Name");
  EXPECT_EQ(r[5].id, 2006);
  EXPECT_EQ(r[67].id, 10);
  EXPECT_STREQ(r[67].name, "Domain Order Number");
  EXPECT_STREQ(r[68].name, "");
  EXPECT_EQ(sizeof r[0].name, 42u);
  // These ids have no record, yet other functions may still know them: id 1 has a code and a value
  // type in the next test, and 3004 has a control.
  for (int32_t id : {1, 2, 5, 32, 34, 35, 37, 38, 39, 40, 1500, 3004})
    EXPECT_EQ(ColDomTypeFindEntry(id), nullptr) << id;
}

TEST(ColDomTypeCatalogue, CodesAndValueTypes) {
  struct Case {
    int32_t id;
    const char* code;
    int32_t type;
  } cases[] = {
      {3000, "CD_ANM", CDT_STRING}, {3001, "CD_ADF", CDT_LONG_TEXT}, {2006, "CD_???", CDT_INTEGER},
      {3, "CD_VAL", CDT_HANDLE},    {1, "CD_NAM", CDT_STRING},       {5, "CD_NUL", CDT_INTEGER},
      {32, "CD_???", CDT_HANDLE},   {39, "CD_DAU", CDT_HANDLE},      {1500, "CD_???", CDT_STRING},
      {2003, "CD_RO", CDT_INTEGER}, {17, "CD_???", CDT_INTEGER},     {99, "CD_???", -1},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ColDomTypeGetCode(c.id), c.code) << c.id;
    EXPECT_EQ(kvoColDomTypeUdsType(c.id), c.type) << c.id;
  }
}

// The two functions differ. ColDomTypeGetName depends on the id alone, while kvoGetPropNameFromId
// also takes the DBMS: 1002 is "Caption" for 186 and "Label" for 174. For DBMS 0 the prefix is
// kept, so id 30 reads "Domain Physical Name" there and "Physical Name" for 172. Id 1 has a type
// name but no catalogue record, and its property name is empty.
TEST(ColDomTypeNames, DisplayNamesDropDomainAndServerPrefixes) {
  struct Case {
    int32_t id;
    DbmsId dbms;
    const char* type_name;  // ColDomTypeGetName, null: not checked
    const char* prop_name;  // kvoGetPropNameFromId
  } cases[] = {
      {3000, 174, "Att Name", "Att Name"},
      {1, 174, "Name", ""},
      {3, 174, "Validation", "Validation"},
      {1002, 186, "Label", "Caption"},
      {1002, 174, "Label", "Label"},
      {30, 172, "Physical Name", "Physical Name"},
      {30, 0, "Physical Name", "Domain Physical Name"},
      {1004, 190, "Header", "Title"},
      {7, 0, "Display Format", "Domain Server Display Format"},
      {16, 192, "Chartype", "Subtype"},
      {99, 174, "<unknown>", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ColDomTypeGetName(c.id), c.type_name) << c.id;
    EXPECT_STREQ(kvoGetPropNameFromId(c.id, c.dbms), c.prop_name) << c.id << "/" << c.dbms;
  }
  // The search by name respects case, and it wants the full catalogue name with its prefix.
  EXPECT_EQ(ColDomTypeIdFromName("domain default"), -1);
  EXPECT_EQ(ColDomTypeIdFromName("Domain Default"), 4);
}

// An iterator is given the current id and returns the next; 0 both starts an order and marks its
// end. The orders part at the same id: after 1016 the general one goes to 1500, the sw one to
// 1501, and the pb one ends. For an id it does not know, the general iterator adds one, as from
// 5000 to 5001, whereas the db iterator returns the id itself.
TEST(ColDomTypeIterators, StepThroughTheirOrders) {
  struct Case {
    int32_t (*next)(int32_t);
    int32_t from, to;
  } cases[] = {
      {coldom_type_iterator, 0, 1},          {coldom_type_iterator, 40, 1002},
      {coldom_type_iterator, 1016, 1500},    {coldom_type_iterator, 3009, 0},
      {coldom_type_iterator, 7, 8},          {coldom_type_iterator, 5000, 5001},
      {db_coldom_type_iterator, 0, 1},       {db_coldom_type_iterator, 5, 25},
      {db_coldom_type_iterator, 3009, 0},    {db_coldom_type_iterator, 20, 20},
      {vb_coldom_type_iterator, 1005, 1011}, {sw_coldom_type_iterator, 1016, 1501},
      {pb_coldom_type_iterator, 1016, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.next(c.from), c.to) << c.from;
  int count = 0;
  for (int32_t id = coldom_type_iterator(0); id; id = coldom_type_iterator(id)) ++count;
  // The sum has one term for each run of consecutive ids, 80 in all: 40 for the ids 1 to 40, 15
  // for 1002 to 1016, and so on up to the 10 that end at 3009.
  EXPECT_EQ(count, 40 + 15 + 8 + 7 + 10);
  // Whole orders, from the first id to the end; an id outside an order steps to itself.
  auto order = [](int32_t (*next)(int32_t)) {
    std::vector<int32_t> ids;
    // The limit of 100 stops the loop if an id steps to itself; the comparison then fails instead
    // of the test hanging.
    for (int32_t id = next(0); id && ids.size() < 100; id = next(id)) ids.push_back(id);
    return ids;
  };
  // This order is not numeric: 25 follows 5, and 1507 stands between 10 and 12. A new id therefore
  // needs a chosen place in it, not just a number.
  EXPECT_EQ(order(db_coldom_type_iterator),
            (std::vector<int32_t>{1,  2,    5,    25, 3,  4,    24,   27,   6,    7,   8,
                                  9,  1002, 1004, 11, 10, 1507, 12,   13,   14,   15,  16,
                                  17, 18,   19,   29, 30, 40,   3006, 3007, 3008, 3009}));
  EXPECT_EQ(order(pb_coldom_type_iterator),
            (std::vector<int32_t>{1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012,
                                  1013, 1014, 1015, 1016}));
  // Most of these lie just beyond the end of a run of ids, with a negative and a very large one
  // added.
  for (int32_t outside : {-5, 41, 999, 1001, 1499, 2007, 3010, 70000})
    EXPECT_EQ(db_coldom_type_iterator(outside), outside) << outside;
}

// The inverse gives 0 for a control it does not know, and also for 16607, although 3004 maps to
// that control, so the two directions do not always round-trip.
TEST(ColDomTypeControls, ControlIdsAndTheirInverse) {
  EXPECT_EQ(ColDomTypeWindowID(3004), 16607);
  EXPECT_EQ(ColDomWindowIdToType(16607), 0);
  EXPECT_EQ(ColDomWindowIdToType(16653), 3000);
  EXPECT_EQ(ColDomWindowIdToType(12345), 0);
  // Id 3000 has control 16653, and its override is the label numbered one lower.
  EXPECT_EQ(ColDomTypeOverrideID(3000), 16652);  // its label
  EXPECT_EQ(ColDomTypeOverrideID(27), 16618);    // a check box itself
  EXPECT_EQ(ColDomTypeOverrideID(1503), 1136 - 48);
  EXPECT_EQ(ColDomTypeOverrideID(18), 0);
  EXPECT_EQ(ColDomTypeOverrideID(33), 0);  // no control
}

// These tests need a diagram window because the answers depend on the version of the current
// diagram; the catalogue tests above run without one.
class ColDomTypeUse : public DiagramWindowTest {};

// Each case gives a property id, the DBMS asked about, and the diagram and version that are
// current during the question. Cases come in pairs around a limit: id 30 on 185 is unused in
// version 4 and used in version 5. In every case where user datatypes have the property, the DBMS
// uses it too.
TEST_F(ColDomTypeUse, DbmsAndUserDatatypeTablesFollowTheVersion) {
  // The version compared is the current diagram's; FoxPro has one version only, so its
  // cases run on a DB2 diagram of versions 2 and 3.
  struct Case {
    int32_t id;
    DbmsId dbms, diagram;
    int32_t version;
    int used, udd;
  } cases[] = {
      {3, 181, 170, 2, 0, 0},
      {3, 181, 170, 3, 1, 0},
      {3, 176, 176, 6, 0, 0},
      {4, 176, 176, 6, 1, 0},
      {18, 172, 172, 4, 0, 0},
      {18, 172, 172, 6, 1, 0},
      {25, 172, 172, 6, 0, 0},
      {25, 174, 174, 7, 1, 0},
      {30, 185, 185, 4, 0, 0},
      {30, 185, 185, 5, 1, 1},
      {3, 183, 183, 4, 1, 0},
      {3, 183, 183, 6, 1, 1},
      {5, 172, 172, 6, 1, 1},
      {5, 174, 174, 7, 1, 0},
      {3000, 174, 174, 7, 1, 0},
      {1002, 189, 189, 3, 1, 0},
      {1002, 189, 189, 2, 0, 0},
      // Targets no table lists: the ids of every-DBMS-but rows only.
      {25, 0, 174, 7, 1, 0},
      {3, 0, 174, 7, 0, 0},
      {25, 250, 174, 7, 1, 0},
      {30, -1, 174, 7, 0, 0},
      {3000, 250, 174, 7, 1, 0},
      {2, 999, 174, 7, 1, 0},
  };
  for (const Case& c : cases) {
    // The target has to be set before the questions, since neither function is given a version.
    // The assertion after it ends the test if the version did not take effect, as the answers
    // would then belong to another version.
    target(c.diagram, c.version);
    ASSERT_EQ(KelvoGetDBMSVersion(window), c.version);
    EXPECT_EQ(ColDomTypeIsUsedByDBMS(c.id, c.dbms), c.used)
        << c.id << " " << c.dbms << "/" << c.version;
    EXPECT_EQ(ColDomTypeIsUsedByUdds(c.id, c.dbms), c.udd)
        << c.id << " " << c.dbms << "/" << c.version;
  }
}

// The function returns whether the property is offered and writes the id it found for the name.
// "Att Name" is in the catalogue and is still refused, so a known name is not enough.
TEST_F(ColDomTypeUse, CompareDialogOffersUsedServerTypesOnly) {
  target(172, 6);
  int32_t id = 0;
  EXPECT_EQ(kvoUsePropInCompareDlg("Domain Default", &id), 1);
  EXPECT_EQ(id, 4);
  EXPECT_EQ(kvoUsePropInCompareDlg("Comment", &id), 0);   // SQL Server has no comments
  EXPECT_EQ(kvoUsePropInCompareDlg("Att Name", &id), 0);  // not a server type
  EXPECT_EQ(kvoUsePropInCompareDlg("nothing", &id), 0);
  // A name that is not found writes -1, so the 4 from the first call does not survive.
  EXPECT_EQ(id, -1);
}

// The id decides how the number is read: for 6 it is a letter in either case, for 9 a choice in
// which 7 gives NONE, for 10 a plain decimal. For 5 the value 1 gives NOT NULL, while 0 and 4 both
// give NULL. Id 3000 holds text and not a number, so its result is empty.
TEST(ColDomTypeText, NumbersBecomeTheirTexts) {
  struct Case {
    int32_t id;
    int32_t value;
    const char* text;
  } cases[] = {
      {6, 'N', "No"}, {6, 'y', "Yes"},    {9, 7, "NONE"}, {9, 1, "CASESPECIFIC"}, {10, -12, "-12"},
      {5, 0, "NULL"}, {5, 1, "NOT NULL"}, {5, 4, "NULL"}, {3000, 5, ""},
  };
  for (const Case& c : cases) {
    // Starts as "x" so that a buffer returned untouched cannot pass for the empty text expected
    // for id 3000.
    char buffer[32] = "x";
    EXPECT_STREQ(ColDomTranslateNumToString(c.id, 174, c.value, buffer, sizeof buffer), c.text)
        << c.id;
  }
  // Three bytes leave room for two characters and the terminating null.
  char small[3];
  EXPECT_STREQ(ColDomTranslateNumToString(9, 174, 2, small, sizeof small), "UP");
  // With size 0 not even the terminator fits, so the result is null and not an empty text.
  EXPECT_EQ(ColDomTranslateNumToString(9, 174, 2, small, 0), nullptr);
}

}  // namespace
