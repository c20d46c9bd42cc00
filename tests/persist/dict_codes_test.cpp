// The dictionary value codes at their edges: the DBMS codes around the ids without one,
// cardinalities each side of the named ones, the referential-integrity range, the null
// options of the relationships that have none, and the xBase rule codes.
#include "persist/dict/dict_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The ids sit on both sides of each gap. 169 is just below the first TD_ row at 170, and 186 and
// 187 lie between 185 and 188, so a lookup that clamped or took the nearest row would fail here.
TEST(DictCodes, DbmsIdsGiveTheirCodesAndTheUnknownCodeOutsideTheList) {
  struct Case {
    int32_t id;
    const char* code;
  } cases[] = {{169, "TD_UN"}, {170, "TD_DB"}, {185, "TD_WC"}, {186, "TD_UN"}, {187, "TD_UN"},
               {188, "TD_PG"}, {192, "TB_D2"}, {193, "TD_UN"}, {194, "TD_UN"}, {0, "TD_UN"},
               {1, "TC_PB"},   {3, "TC_VB"},   {4, "TD_UN"},   {-1, "TD_UN"}};
  for (const Case& c : cases) EXPECT_STREQ(DictDbmsCode(c.id), c.code) << c.id;
  int32_t value = 0;
  ASSERT_TRUE(DictCodeValue("TB_D2", &value));
  EXPECT_EQ(value, 192);
  // The way back from code to value needs the exact prefix: TB_D2 is found, TD_D2 is not.
  EXPECT_FALSE(DictCodeValue("TD_D2", &value));
}

TEST(DictCodes, CardinalitiesAndRuleValuesKeepTheirFallbacks) {
  char buffer[16];
  // Only -3 to -1 have a name. Other values come back as decimal text written into the caller's
  // buffer, so -4 gives "-4" and 0 gives "0".
  struct Card {
    int32_t value;
    const char* code;
  } cards[] = {{-4, "-4"}, {-3, "CT_ZM"}, {-2, "CT_PR"}, {-1, "CT_ZR"}, {0, "0"}, {3, "3"}};
  for (const Card& c : cards)
    EXPECT_STREQ(DictCardinalityCode(c.value, buffer, sizeof buffer), c.code) << c.value;
  // 9999 and 10033 lie one step outside the named range 10000 to 10032, and both fall back to
  // RI_NO, as 0 does.
  struct Ri {
    int32_t value;
    const char* code;
  } rules[] = {{9999, "RI_NO"},   {10000, "UR_RE"}, {10005, "DR_CA"}, {10008, "IR_RE"},
               {10023, "IR_PSD"}, {10032, "TR_CB"}, {10033, "RI_NO"}, {0, "RI_NO"}};
  for (const Ri& r : rules) EXPECT_STREQ(DictRiCode(r.value), r.code) << r.value;
}

TEST(DictCodes, OpenCasesWriteAValueInsteadOfNothing) {
  // NR_NA needs both the type 7 and the option 100. Changing either one, as in (7, 101) or (2,
  // 100), gives NR_NN.
  EXPECT_STREQ(DictNullOptionCode(7, 100), "NR_NA");
  EXPECT_STREQ(DictNullOptionCode(7, 101), "NR_NN");
  EXPECT_STREQ(DictNullOptionCode(7, 0), "NR_NN");
  EXPECT_STREQ(DictNullOptionCode(2, 100), "NR_NN");
  EXPECT_STREQ(DictAttRelCode(-1, 2), "RT_OA");
  EXPECT_STREQ(DictAttRelCode(4, 99), "RT_OA");
  EXPECT_STREQ(DictAttRelCode(4, 7), "RT_NI");
  EXPECT_EQ(DictEntityTypeCode(5), std::string("TT_TB"));
  EXPECT_EQ(DictEntityTypeCode(19), std::string("ST_CS"));
  EXPECT_EQ(DictEntityTypeCode(2), nullptr);
  EXPECT_STREQ(DictKeyKindCode(20), "AT_DR");
  EXPECT_STREQ(DictKeyKindCode(50), "AT_UN");
}

TEST(DictCodes, TriggerAndIndexCodesFollowTheirBits) {
  char buffer[8];
  struct Ev {
    uint32_t bits;
    const char* code;
  } events[] = {{0, "TR_"}, {3, "TR_IU"}, {7, "TR_DIU"}, {5, "TR_DU"}, {4, "TR_D"}};
  for (const Ev& e : events)
    EXPECT_STREQ(DictTriggerEventCode(e.bits, buffer, sizeof buffer), e.code) << e.bits;
  EXPECT_STREQ(DictTriggerScopeCode(2), "TR_TB");
  EXPECT_STREQ(DictTriggerTimeCode(2), "TR_AF");
  struct Ix {
    const char* text;
    int32_t number;
    const char* code;
  } indexes[] = {{"PK", 0, "IT_PK"},
                 {"AK12", 12, "IT_AK"},
                 {"IF7", 7, "IT_IF"},
                 {"IE2", 2, "IT_IE"},
                 {"I", 0, "IT_IE"}};
  for (const Ix& x : indexes) {
    // Starting at -5 shows that the call writes the number even where the text has no digits and 0
    // is expected, as for "PK".
    int32_t number = -5;
    const char* code = nullptr;
    ASSERT_TRUE(DictIndexReference(x.text, &number, &code)) << x.text;
    EXPECT_EQ(number, x.number) << x.text;
    EXPECT_STREQ(code, x.code) << x.text;
  }
  int32_t number = 0;
  const char* code = nullptr;
  EXPECT_FALSE(DictIndexReference(nullptr, &number, &code));
}

TEST(DictCodes, TablesHoldTheirRowsAndLookUpExactly) {
  EXPECT_EQ(kPhysPropCodeCount, 175u);
  // The element just past the counted rows is an end marker with the value -100, so the array
  // holds one row more than kDictCodeCount.
  EXPECT_EQ(DictCodeTable[kDictCodeCount].value, -100);
  EXPECT_STREQ(PhysPropCodeFor("TABLESPACE"), "PP_TSP");
  EXPECT_STREQ(PhysPropCodeFor("KEY_EXPR"), "IP_EXP");
  EXPECT_STREQ(PhysPropCodeFor("DR_PRG"), "DR_PRG");
  EXPECT_EQ(PhysPropCodeFor("tablespace"), nullptr);
  EXPECT_EQ(PhysPropCodeFor("TABLESPACE "), nullptr);
  // Keywords are looked up whole; the first of two rows with one keyword wins.
  EXPECT_STREQ(PhysPropCodeFor("CLUSTER"), "PP_CLS");
  EXPECT_STREQ(DictCodeForValue(4), "RT_MM");
  EXPECT_STREQ(DictCodeForValue(7), "RT_NI");
  EXPECT_STREQ(DictReportListCode(34), "RE_ENT");
  EXPECT_STREQ(DictReportListCode(40), "RE_???");
  EXPECT_STREQ(DictDataRuleCode(6), "DR_PRG");
  EXPECT_STREQ(DictDataRuleCode(7), "DR_UNK");
}

TEST(DictCodes, XbaseRuleCodesTellSelfReferenceForChildInsert) {
  // The self flag changes the answer for 10008, N with it and R without, while 10011 stays R
  // although the flag is set.
  struct Case {
    int32_t value;
    int self;
    const char* code;
  } cases[] = {{10008, 1, "N"}, {10008, 0, "R"}, {10005, 0, "C"}, {10001, 0, "C"},
               {10006, 0, "R"}, {10011, 1, "R"}, {10012, 0, "N"}, {0, 0, "N"}};
  for (const Case& c : cases) EXPECT_STREQ(RiddCode(c.value, c.self), c.code) << c.value;
}

}  // namespace
