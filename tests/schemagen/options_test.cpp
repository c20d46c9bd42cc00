// The option words as the host reaches them (record words and numbered options), the
// bit-set helper, the key-clause and unique-option tests at the version borders, the
// options dialog choice and its captions.
#include "schemagen/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "schemagen/schemagen_fixture.h"

namespace {

class Options : public schemagen_test::SchemaGenTest {
 protected:
  static std::vector<int32_t> Record() {
    // Filling with -7 makes a word that the getter skips stand out, where a zero could pass for a
    // real value.
    std::vector<int32_t> record(KVO_GLOBAL_FLAG_WORDS, -7);
    KelvoGetGlobalFlags(record.data());
    return record;
  }
};

// The table is read against the options as the fixture leaves them, so it must come before the
// setter calls below. Indexes such as -1 and 99 read 0.
TEST_F(Options, NumberedOptionsReadTheWordsAndTheirBits) {
  struct Case {
    int32_t index;
    int32_t value;
  } cases[] = {
      {16, 1}, {29, 1}, {30, 2}, {17, 546}, {18, 546}, {31, 546}, {26, 0}, {27, 0}, {99, 0},
      {-1, 0}, {0, 1},  {1, 1},  {2, 0},    {5, 0},    {14, 0},   {28, 1}, {32, 0}, {33, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KVO_GetGlobalFlag(c.index), c.value) << c.index;
  // Only trigger bits 1 and 2 switch triggers on.
  SchemaGenSetOption(SGO_TRIGGERS, 4 | 8);
  // 4 | 8 is 12, which holds neither bit 1 nor bit 2, so index 16 drops from the 1 seen in the
  // table to 0.
  EXPECT_EQ(KVO_GetGlobalFlag(16), 0);
  SchemaGenSetOption(SGO_CREATE_STOGROUP, 1);
  EXPECT_EQ(KVO_GetGlobalFlag(14), 1);
  // A 16-bit option reads sign-extended.
  SchemaGenSetOption(SGO_COMMENTS, 0xFFFF);
  // 0xFFFF is 65535 unsigned but -1 as a signed 16-bit number.
  EXPECT_EQ(KVO_GetGlobalFlag(6), -1);
}

TEST_F(Options, SingleSettersSwitchTheViewOptionsAndTheSqlMode) {
  KelvoSetGblFlags(27, 1);
  EXPECT_EQ(SchemaGenOption(SGO_SQL_MODE), 1);
  EXPECT_EQ(SchemaGenOption(SGO_CREATE_VIEW), 1);
  // Drop view is switched on by hand so that the next call has something to clear: index 26 with 0
  // turns off the SQL mode and both view options.
  SchemaGenSetOption(SGO_DROP_VIEW, 1);
  KelvoSetGblFlags(26, 0);
  EXPECT_EQ(SchemaGenOption(SGO_SQL_MODE), 0);
  EXPECT_EQ(SchemaGenOption(SGO_CREATE_VIEW), 0);
  EXPECT_EQ(SchemaGenOption(SGO_DROP_VIEW), 0);
  KelvoSetGblFlags(5, 1);
  EXPECT_EQ(SchemaGenOption(SGO_SQL_MODE), 1);
  KelvoSetGblFlags(13, 0);  // no option at that index
  // The mode is still 1 from the call with index 5; had index 13 been taken for a mode switch, its
  // 0 would show here.
  EXPECT_EQ(SchemaGenOption(SGO_SQL_MODE), 1);
}

// Clearing bit 4 in 0x00030006 leaves 2 in the low half and also loses the 0x0003 above it.
// Setting bit 8 keeps the high half and gives 0x0003000E. The result is the value passed in, not
// the bit: 5 comes back as 5 while the word becomes 1.
TEST_F(Options, SetBitFlagClearsTheHighHalfWithTheBit) {
  struct Case {
    int32_t value;
    uint32_t bit, word, expected;
  } cases[] = {
      {0, 4, 0x00030006, 0x00000002},
      {1, 8, 0x00030006, 0x0003000E},
      {5, 1, 0, 1},
      {0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    uint32_t word = c.word;
    EXPECT_EQ(SetBitFlag(c.value, c.bit, &word), c.value);
    EXPECT_EQ(word, c.expected) << std::hex << c.word;
  }
  // A null word is accepted, and the value still comes back.
  EXPECT_EQ(SetBitFlag(1, 1, nullptr), 1);
}

TEST_F(Options, RecordRoundTripKeepsEveryOption) {
  struct Case {
    DbmsId dbms;
    int32_t version;
    int32_t constraint_names_after;
  } cases[] = {{DBMS_INGRES, 0, 0}, {DBMS_INGRES, 1, 1}, {DBMS_ORACLE, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dbms) + " " + std::to_string(c.version));
    // Each case changes options and writes a record back, so the defaults are restored first to
    // keep one case from leaking into the next.
    SchemaGenOptionsSetDefaults();
    Target(c.dbms, c.version);
    // Non-default values in every kind of word.
    SchemaGenSetOption(SGO_CONSTRAINT_NAMES, 1);
    SchemaGenSetOption(SGO_SCRIPTS, 1 | 8);
    SchemaGenSetOption(SGO_VIEW_SCRIPTS, 4);
    SchemaGenSetOption(SGO_PK_IN_CREATE, 1);
    SchemaGenSetOption(SGO_AS400_TABLE_LABEL, 1);
    int32_t before[kSchemaGenOptionCount];
    for (int i = 0; i < kSchemaGenOptionCount; ++i) before[i] = SchemaGenOption(i);
    std::vector<int32_t> record = Record();
    EXPECT_EQ(record[83], 1);
    KelvoSetGlobalFlags(record.data());
    for (int i = 0; i < kSchemaGenOptionCount; ++i)
      if (i != SGO_CONSTRAINT_NAMES) {
        EXPECT_EQ(SchemaGenOption(i), before[i]) << i;
      }
    EXPECT_EQ(SchemaGenOption(SGO_CONSTRAINT_NAMES), c.constraint_names_after);
  }
}

TEST_F(Options, RecordWordsCarryBitsNegationsAndTheIndexSummary) {
  SchemaGenSetOption(SGO_SCRIPTS, 2 | 4);
  SchemaGenSetOption(SGO_PK_IN_CREATE, 1);
  std::vector<int32_t> record = Record();
  EXPECT_EQ(record[4], 0);
  // The script bits are spread over separate words, and each word carries the bit's own value
  // rather than 1: from 2 | 4, word 5 gets 2 and word 27 gets 4, while word 4 stays 0.
  EXPECT_EQ(record[5], 2);
  EXPECT_EQ(record[27], 4);
  EXPECT_EQ(record[71], 1);
  // Word 71 holds the option and word 72 its negation, so 1 in the first goes with 0 in the
  // second.
  EXPECT_EQ(record[72], 0);
  for (int unused : {0, 1, 14, 21, 33, 40, 49, 52, 60, 70, 82}) EXPECT_EQ(record[unused], 0);
  for (int option : {SGO_PK_INDEX, SGO_AK_INDEX, SGO_FK_INDEX, SGO_IE_INDEX})
    SchemaGenSetOption(option, 0);
  // The summary word is 0 when all four index options are off, and a single one, here the foreign
  // key index, is enough to raise it to 1.
  EXPECT_EQ(Record()[41], 0);
  SchemaGenSetOption(SGO_FK_INDEX, 1);
  EXPECT_EQ(Record()[41], 1);
  // The negation words and word 41 are not read back.
  record = Record();
  // Both words now contradict the options they derive from; the options checked below must keep
  // their values.
  record[72] = 1;
  record[41] = 0;
  KelvoSetGlobalFlags(record.data());
  EXPECT_EQ(SchemaGenOption(SGO_PK_IN_CREATE), 1);
  EXPECT_EQ(SchemaGenOption(SGO_FK_INDEX), 1);
}

TEST_F(Options, WithoutAConnectionTheDialogDropsSqlModeAndScripts) {
  SchemaGenSetOption(SGO_SQL_MODE, 1);
  SchemaGenSetOption(SGO_SCRIPTS, 0x1F);
  SchemaGenSetOption(SGO_VIEW_SCRIPTS, 0x1C);
  EXPECT_EQ(schemrep_enable_xbase_ctrls(), 0);
  EXPECT_EQ(SchemaGenOption(SGO_SQL_MODE), 0);
  // 0x1F is 1 + 2 + 4 + 8 + 16 and 0x1C is 4 + 8 + 16. Both shrink to 0x10, so bit 16 alone
  // outlives the missing connection.
  EXPECT_EQ(SchemaGenOption(SGO_SCRIPTS), 0x10);
  EXPECT_EQ(SchemaGenOption(SGO_VIEW_SCRIPTS), 0x10);
  // With the model's connection (Kelvo property 29) everything stays.
  static int connection_tag;
  // The address of the static merely serves as a non-zero property value.
  KelvoSetWindowProp(window, 29, reinterpret_cast<intptr_t>(&connection_tag));
  // The first call cleared the mode, so it has to be set again before the second call can be seen
  // to keep it.
  SchemaGenSetOption(SGO_SQL_MODE, 1);
  EXPECT_EQ(schemrep_enable_xbase_ctrls(), 1);
  EXPECT_EQ(SchemaGenOption(SGO_SQL_MODE), 1);
  KelvoSetWindowProp(window, 29, 0);
}

// Most rows come in pairs around a version border, such as SQL Server 4 and 5. Access at version 2
// depends on the SQL mode instead, and at version 3 it has the key clauses without the unique
// option. Progress is the reverse: the unique option without key clauses.
TEST_F(Options, KeyClauseAndUniqueOptionFollowTheVersion) {
  struct Case {
    DbmsId dbms;
    int32_t version;
    int sql_mode;
    int key_clause, unique;
  } cases[] = {
      {DBMS_SQLSERVER, 4, 0, 0, 0}, {DBMS_SQLSERVER, 5, 0, 1, 1}, {DBMS_AS400, 2, 0, 0, 0},
      {DBMS_AS400, 3, 0, 1, 1},     {DBMS_INGRES, 0, 0, 0, 0},    {DBMS_INGRES, 1, 0, 1, 1},
      {DBMS_TERADATA, 1, 0, 0, 0},  {DBMS_TERADATA, 2, 0, 1, 1},  {DBMS_ACCESS, 2, 0, 0, 0},
      {DBMS_ACCESS, 2, 1, 1, 1},    {DBMS_ACCESS, 3, 0, 1, 0},    {DBMS_SMARTSTAR, 0, 0, 1, 0},
      {DBMS_DB2CS, 0, 0, 1, 0},     {DBMS_DBASE4, 9, 0, 0, 0},    {DBMS_ORACLE, 6, 0, 1, 0},
      {DBMS_ORACLE, 7, 0, 1, 1},    {DBMS_DB2, 3, 0, 1, 0},       {DBMS_DB2, 4, 0, 1, 1},
      {DBMS_PROGRESS, 0, 0, 0, 1},  {DBMS_REDBRICK, 0, 0, 1, 1},  {DBMS_WATCOM, 3, 0, 1, 0},
  };
  for (const Case& c : cases) {
    Target(c.dbms, c.version);
    // Set in every round, because the one Access row that needs mode 1 would otherwise affect the
    // rows after it.
    SchemaGenSetOption(SGO_SQL_MODE, c.sql_mode);
    std::string label = std::to_string(c.dbms) + " at " + std::to_string(c.version);
    EXPECT_EQ(DBMS_Has_Primary_Key_Clause(c.dbms), c.key_clause) << label;
    EXPECT_EQ(DBMS_Has_Foreign_Key_Clause(c.dbms), c.key_clause) << label;
    EXPECT_EQ(DBMS_Has_Unique_Option(c.dbms), c.unique) << label;
  }
}

// Repository kind 51 overrides the choice by DBMS: Interbase gives 6000 under kind 50 but 16670
// under 51.
TEST_F(Options, OptionsDialogTemplateByDbmsAndRepository) {
  struct Case {
    DbmsId dbms;
    int32_t version;
    int32_t repository;
    int32_t template_id;
    int custom;
  } cases[] = {
      {DBMS_DB2, 0, 50, 5998, 1},       {DBMS_FOXPRO, 2, 50, 5999, 0},
      {DBMS_FOXPRO, 3, 50, 6000, 0},    {DBMS_TERADATA, 1, 50, 21990, 1},
      {DBMS_TERADATA, 2, 50, 23820, 1}, {DBMS_REDBRICK, 4, 50, 22200, 1},
      {DBMS_REDBRICK, 5, 50, 23710, 1}, {DBMS_DB2CS, 0, 50, 6000, 0},
      {DBMS_INTERBASE, 0, 50, 6000, 0}, {DBMS_SYBASE, 0, 50, 16540, 1},
      {DBMS_DBASE3, 0, 51, 16670, 1},   {DBMS_INTERBASE, 0, 51, 16670, 1},
  };
  for (const Case& c : cases) {
    // The repository kind travels as window property 31, since neither function takes it as an
    // argument.
    KelvoSetWindowProp(window, 31, c.repository);
    std::string label = std::to_string(c.dbms) + " at " + std::to_string(c.version);
    EXPECT_EQ(dbms_schema_gen_dlg_template(c.dbms, c.version), c.template_id) << label;
    EXPECT_EQ(dbms_has_custom_schema_gen_dlg(c.dbms, c.version), c.custom) << label;
  }
}

TEST_F(Options, CaptionsStopBeforeTheBufferEndsAndNeverSplitACharacter) {
  Target(DBMS_ORACLE, 7);
  char buffer[KVO_SCHEMA_CAPTION_SIZE + 8];
  // Filling with 'z' means that a missing terminator would show up as extra characters in the
  // comparisons.
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(KelvoSetSchemaReportCaption(DBMS_ORACLE, buffer), buffer);
  EXPECT_EQ(std::string(buffer), std::string("ORACLE") + res_string(55));
  KelvoSetWindowProp(window, 31, 51);
  KelvoSchemRepGroupName(DBMS_ORACLE, buffer);
  EXPECT_EQ(std::string(buffer), std::string("Designer/2000") + res_string(54));
  KelvoSetWindowProp(window, 31, 50);

  // The capped writer under a Japanese interface: a pair that would pass byte 255 stays out.
  res_set_ui_codepage(932);
  // In code page 932, 0x82 opens a two-byte character. At 253 the pair ends exactly at 255 and
  // fits; at 254 it would reach 256 and is left out whole. With "a" in front, the "a" fills byte
  // 255 and the pair is dropped. A lead byte without its second half adds nothing, hence length 0.
  struct Case {
    size_t filled;
    const char* text;
    size_t expected_length;
  } cases[] = {
      {253, "\x82\xa0", 255}, {254, "\x82\xa0", 254}, {254, "a\x82\xa0", 255},
      {255, "a", 255},        {0, "\x82", 0},
  };
  for (const Case& c : cases) {
    char out[KVO_SCHEMA_CAPTION_SIZE + 8];
    std::memset(out, 'z', sizeof out);
    std::memset(out, 'a', c.filled);
    out[c.filled] = '\0';
    SchemaCaptionAppend(out, c.text);
    EXPECT_EQ(std::strlen(out), c.expected_length) << c.filled << " " << c.text;
  }
  res_set_ui_codepage(0);
  char out[KVO_SCHEMA_CAPTION_SIZE];
  std::memset(out, 'a', 254);
  out[254] = '\0';
  SchemaCaptionAppend(out, "\x82\xa0");  // single bytes in code page 1252
  // The same two bytes are now two characters, so the first one fits at 254 and only the second is
  // cut.
  EXPECT_EQ(std::strlen(out), 255u);
  res_set_ui_codepage(0);
}

}  // namespace
