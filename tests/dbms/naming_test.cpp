// Name lengths, name validation, quotes and the names a DBMS generates itself.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "dbms/dbms_neighbours.h"
#include "dbms_test_support.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"

namespace {

using dbms_test::DiagramWindowTest;

// The length table as the naming rules state it: a value for every other kind and the
// kinds that differ from it.
struct LengthRule {
  // Kinds missing from `exceptions` get `other`. For 170 that means kind 1 allows 8, kind 11
  // allows 254 and kind 5 falls back to 18.
  DbmsId id;
  int32_t other;
  std::map<int, int32_t> exceptions;
};

// A length of -1 means that names of that kind are not cut. An empty map, as for 193, applies
// `other` to every kind, 11 included.
const LengthRule kLengthRules[] = {
    {170, 18, {{1, 8}, {11, 254}}},
    {171, 18, {{11, -1}}},
    {172, 30, {{11, -1}}},
    {173, 30, {{11, -1}}},
    {174, 30, {{11, 2000}}},
    {175, 32, {{11, -1}}},
    {176, 18, {{11, 254}}},
    {177, 65, {{1, 25}, {3, 8}, {5, 8}, {4, 10}, {6, 10}, {7, 100}, {8, 220}, {9, 220}, {11, -1}}},
    {178, 20, {{10, -1}, {11, -1}}},
    {179, 18, {{11, -1}}},
    {180, 65, {{1, 25}, {3, 8}, {5, 8}, {4, 10}, {6, 10}, {7, 10}, {8, 220}, {9, 220}, {11, -1}}},
    {181, 65, {{1, 25}, {3, 8}, {5, 8}, {4, 10}, {6, 10}, {7, 100}, {8, 220}, {9, 220}, {11, -1}}},
    {182, 65, {{1, 25}, {3, 8}, {5, 8}, {4, 10}, {6, 10}, {7, 10}, {8, 220}, {9, 250}, {11, -1}}},
    {183, 31, {{11, -1}}},
    {184, 18, {{10, -1}, {11, -1}}},
    {185, 128, {{11, -1}}},
    {186, 64, {{11, -1}}},
    {187, 25, {{5, 8}, {7, 66}, {11, -1}}},
    {188, 30, {{10, 128}, {11, -1}}},
    {189, 128, {{11, 2000}}},  // from version 2 on
    {190, 30, {{11, 255}}},
    {191, 128, {{10, -1}, {11, 256}}},
    {192, 18, {{11, 254}}},
    {193, 31, {}},
};

class NameLengths : public DiagramWindowTest {};

// The kinds run from -1 to 13, past both ends of the keys used in the table, so kinds nobody lists
// must also answer with the DBMS's general length instead of failing.
TEST_F(NameLengths, EveryDbmsAndKind) {
  // The row of 189 holds its lengths for version 2 and later. With a lower version current, kind 5
  // would give 30 and not 128, and the loop would fail on that row.
  target(189, 2);  // AS/400 from version 2
  for (const auto& rule : kLengthRules) {
    for (int kind = -1; kind <= 13; ++kind) {
      auto it = rule.exceptions.find(kind);
      int32_t expected = it == rule.exceptions.end() ? rule.other : it->second;
      EXPECT_EQ(dbms_type_length(rule.id, kind), expected) << rule.id << " kind " << kind;
    }
  }
  // 169 and 194 sit directly outside the range of ids in the table. An unknown DBMS gives -1 for
  // every kind, the same answer as a kind without a limit.
  for (int kind = -1; kind <= 13; ++kind) {
    EXPECT_EQ(dbms_type_length(169, kind), -1);
    EXPECT_EQ(dbms_type_length(194, kind), -1);
    EXPECT_EQ(dbms_type_length(0, kind), -1);
  }
}

TEST_F(NameLengths, As400Below2Allows30) {
  target(189, 3);
  EXPECT_EQ(dbms_type_length(189, 5), 128);
  // The current version belongs to the current diagram: Ingres 1 means version 1.
  target(175, 1);
  // The length asked for is still that of 189, but the version now comes from a diagram of another
  // DBMS. Version 1 is below 2, so 30 applies, also to the unlisted kind 99, while kind 11 keeps
  // its 2000.
  EXPECT_EQ(dbms_type_length(189, 5), 30);
  EXPECT_EQ(dbms_type_length(189, 99), 30);
  EXPECT_EQ(dbms_type_length(189, 11), 2000);
  kvoSetCurrentWindow(nullptr);  // no diagram: version 0
  EXPECT_EQ(dbms_type_length(189, 6), 30);
}

// Two characters are set aside for the quotes when three things hold: the version is 10 or 11
// rather than 4, option 26 is on, and either generation is active or the cm switch is set. 30 then
// becomes 28, and the unlimited -1 becomes -3, so callers must treat any negative length as no
// limit.
TEST_F(NameLengths, SybaseLeavesRoomForQuotesWhileGenerating) {
  struct Case {
    int32_t version;
    uint16_t quote_names;
    int active, cm;
    int32_t other, comment;
  } cases[] = {
      {10, 1, 1, 0, 28, -3}, {11, 1, 0, 1, 28, -3}, {10, 1, 0, 0, 30, -1},
      {10, 0, 1, 1, 30, -1}, {4, 1, 1, 1, 30, -1},
  };
  for (const auto& c : cases) {
    target(173, c.version);
    // All three settings are written for every case because they are not arguments of
    // dbms_type_length; a value left from the previous case would change the answer of the next.
    dbms_set_schema_option(26, c.quote_names);
    dbms_set_schema_generation_active(c.active);
    dbms_set_generate_cm(c.cm);
    SCOPED_TRACE(c.version);
    EXPECT_EQ(dbms_type_length(173, 5), c.other);
    EXPECT_EQ(dbms_type_length(173, 11), c.comment);
    EXPECT_EQ(dbms_type_length(172, 5), 30);  // SQL Server never
  }
}

// A name as bytes; "\x83\x5C" is one double-byte character whose second byte is '\'.
struct ValidateCase {
  const char* label;
  DbmsId dbms;
  std::string name;
  int kind;
  // `pad` set to 1 keeps trailing blanks and fills the name up with blanks; `quote` set to 1 wraps
  // it in the identifier quotes of the DBMS.
  uint16_t pad, quote;
  std::string expected;
};

// "order_total__" has 13 characters, and 17 blanks bring it to 30. With quotes the blanks follow
// the closing quote and the two quote characters are not counted, so that result is 32 long.
const std::string kBlanks17(17, ' ');

// Cutting counts a double-byte pair as one character, padding counts it as two columns. For 170
// and kind 1 the limit is 8, so seven letters and a pair stay whole at 9 bytes and the H goes,
// whereas a lone pair padded to 30 gets only 28 blanks.
const ValidateCase kValidateCases[] = {
    {"trailing blanks cut", 174, "order total  ", 5, 0, 0, "order_total"},
    {"quoted", 174, "order total  ", 5, 0, 1, "\"order_total\""},
    {"padded keeps blanks", 174, "order total  ", 5, 1, 0, "order_total__" + kBlanks17},
    {"padded after the quote", 174, "order total  ", 5, 1, 1, "\"order_total__\"" + kBlanks17},
    {"SQL Server column of 40", 172, std::string(40, 'c'), 6, 0, 0, std::string(30, 'c')},
    {"WATCOM column of 40", 185, std::string(40, 'c'), 6, 0, 0, std::string(40, 'c')},
    {"DB2 relationship", 170, "customer_orders", 1, 0, 0, "customer"},
    {"Access keeps blanks", 186, "my table[1]", 5, 0, 0, "my table_1_"},
    {"Access trailing blanks", 186, "name  ", 5, 0, 0, "name"},
    {"illegal characters", 174, "a-b(c)d/e", 6, 0, 0, "a_b_c_d_e"},
    {"control characters", 174, "a\tb\nc", 6, 0, 0, "a_b_c"},
    {"no cut without a limit", 186, std::string(64, 'x') + "y", 11, 0, 0,
     std::string(64, 'x') + "y"},
    {"pair with a backslash byte", 172, "A\x83\x5C", 6, 0, 0, "A\x83\x5C"},
    {"pairs count as one", 170, std::string("ABCDEFG\x83\x5CH"), 1, 0, 0, "ABCDEFG\x83\x5C"},
    {"pairs cut whole", 170, std::string(9 * 2, '\x88'), 1, 0, 0, std::string(8 * 2, '\x88')},
    {"Paradox back-quote doubled", 187, "a`b", 5, 0, 1, "`a``b`"},
    {"Paradox pair with a back-quote byte", 187, "\x83`", 5, 0, 1, "`\x83``"},
    {"padding counts columns", 174, "\x88\x9F", 6, 1, 0, "\x88\x9F" + std::string(28, ' ')},
    {"empty name", 174, "", 5, 0, 0, ""},
};

class ValidateName : public DiagramWindowTest {};

TEST_F(ValidateName, CaseTable) {
  // Each case passes its own DBMS id, so the current diagram stays on 174 even while names for
  // 170, 172, 185, 186 and 187 are validated.
  target(174, 7);
  for (const auto& c : kValidateCases) {
    SCOPED_TRACE(c.label);
    // The call takes over the copy made by kvostr_dup, and the caller frees only the string it
    // gets back.
    char* result =
        DBMSValidateName(c.dbms, kvostr_dup(c.name.c_str()), c.kind, c.pad, c.quote, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string(result), c.expected);
    mem_free(result);
  }
  EXPECT_EQ(DBMSValidateName(174, nullptr, 5, 0, 1, nullptr), nullptr);
}

// A connection quote of nullptr and one of "" are different inputs for 187: the first falls back
// to the back-quote, the second to the double quote. Whatever quote is in force is also the one
// doubled inside the name, so with "#" the name a#b turns into #a##b#.
TEST_F(ValidateName, QuotesFollowTheOptionsAndTheConnection) {
  struct Case {
    const char* label;
    DbmsId dbms;
    uint16_t sql_output;
    const char* connection_quote;
    std::string name, expected;
  } cases[] = {
      {"Paradox without a connection", 187, 0, nullptr, "t", "`t`"},
      {"Paradox with the connection's quote", 187, 0, "#", "a#b", "#a##b#"},
      {"connection reports none", 187, 0, "", "t", "\"t\""},
      {"Access SQL output", 186, 1, nullptr, "t", "`t`"},
      {"Access own script form", 186, 0, "#", "t", "\"t\""},
      {"ORACLE", 174, 1, "#", "t", "\"t\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    dbms_set_schema_option(54, c.sql_output);
    dbms_set_connection_identifier_quote(c.connection_quote);
    char* result = DBMSValidateName(c.dbms, kvostr_dup(c.name.c_str()), 5, 0, 1, nullptr);
    EXPECT_EQ(std::string(result), c.expected);
    mem_free(result);
  }
  // The Access module's own quotes, opening and closing.
  dbms_set_schema_option(54, 0);
  // With option 54 off, 186 uses this pair, whose opening and closing strings differ. The blank in
  // "order details" survives because 186 allows blanks in names.
  dbms_set_access_quotes("[", "]");
  EXPECT_STREQ(dbms_identifier_quote_open(186), "[");
  EXPECT_STREQ(dbms_identifier_quote_close(186), "]");
  char* result = DBMSValidateName(186, kvostr_dup("order details"), 5, 0, 1, nullptr);
  EXPECT_STREQ(result, "[order details]");
  mem_free(result);
  // Turning option 54 on makes 186 ignore the brackets set above; without a connection quote the
  // back-quote closes the name.
  dbms_set_schema_option(54, 1);
  dbms_set_connection_identifier_quote(nullptr);
  EXPECT_STREQ(dbms_identifier_quote_close(186), "`");
}

// The callback is a plain function without a context argument, so it reports the id it was given
// through this global.
DbmsId g_callback_dbms = 0;
// The callback owns the name it receives and must return a string the caller can release with
// mem_free. The copy is built before the old name is freed, because append still reads it.
char* replace_name(char* name, DbmsId dbms) {
  g_callback_dbms = dbms;
  char* replaced = kvostr_dup(std::string("<").append(name).append(">").c_str());
  mem_free(name);
  return replaced;
}

TEST_F(ValidateName, CallbackHasTheLastWordAndAppendFreesTheResult) {
  // Blanks are replaced before the callback runs, so it sees a_b. The angle brackets it adds come
  // back untouched, as nothing cleans the name afterwards.
  char* result = DBMSValidateName(172, kvostr_dup("a b"), 6, 0, 0, &replace_name);
  EXPECT_STREQ(result, "<a_b>");
  EXPECT_EQ(g_callback_dbms, 172);
  mem_free(result);

  // Both strings are handed over as fresh copies, and the test frees only the joined text.
  // Validation and quoting touch the second string; the first is put in front as it is.
  hstring text = DBMSValidateNameAppend(kvostr_dup("ALTER TABLE "), kvostr_dup("my table"), 174, 0,
                                        5, 1, nullptr);
  EXPECT_STREQ(text, "ALTER TABLE \"my_table\"");
  mem_free(text);
}

// kvoValidatePhysName gets nothing but a buffer, so the DBMS comes from the current diagram and
// target must be called first. It adds no quotes or padding, so an array sized exactly for its
// name, like `spaced`, is large enough.
TEST_F(ValidateName, PhysNameValidatesInPlaceNeverLonger) {
  target(187, 5);  // Paradox tables: 8 characters
  char buffer[32] = "ABCDEFG\x83\x5CH";
  kvoValidatePhysName(buffer);
  EXPECT_STREQ(buffer, "ABCDEFG\x83\x5C");
  target(174, 7);
  char spaced[] = "order total";
  kvoValidatePhysName(spaced);
  EXPECT_STREQ(spaced, "order_total");
  char empty[4] = "";
  kvoValidatePhysName(empty);
  EXPECT_STREQ(empty, "");
  kvoValidatePhysName(nullptr);
  char* truncated = kvostr_dup("abcdefghij");
  EXPECT_STREQ(DBMSTruncateName(187, 5, truncated), "abcdefgh");
  // The same buffer goes in again, and kind 11 of 185 has no limit. Finding eight characters shows
  // that the previous call shortened the buffer itself.
  EXPECT_STREQ(dbms_truncate_name(185, 11, truncated), "abcdefgh");
  mem_free(truncated);
}

// Names of single bytes take one pass instead of the character-by-character steps; both
// must give the same name for every target (and an id outside the table), every byte of
// the illegal sets, trailing blanks kept or cut, and names beyond each kind's length.
TEST_F(ValidateName, SingleByteNamesFollowTheCharacterRules) {
  target(174, 7);
  std::string every_byte;
  // Byte 0 would end the string, and bytes from 0x80 up could start a double-byte pair, so 1 to
  // 127 is the range that single-byte handling has to cover.
  for (int b = 1; b < 0x80; ++b) every_byte += static_cast<char>(b);
  // 300 characters go beyond each positive length in kLengthRules except the 2000 that kind 11 has
  // for 174 and 189. The name of blanks alone becomes empty when trailing blanks are cut.
  const std::string names[] = {"order total  ",
                               every_byte,
                               every_byte + "  ",
                               "  a b  ",
                               std::string(300, 'n') + " ",
                               "",
                               "   "};
  std::vector<DbmsId> targets = {0, 1000};
  for (DbmsId id = kDbmsFirst; id < kDbmsEnd; ++id) targets.push_back(id);
  for (DbmsId dbms : targets)
    for (const std::string& name : names)
      for (int kind : {1, 5, 6, 11, 40})
        for (uint16_t pad : {0, 1}) {
          SCOPED_TRACE(testing::Message() << dbms << " kind " << kind << " pad " << pad << " \""
                                          << name.substr(0, 20) << "\"");
          char* expected = kvostr_dup(name.c_str());
          // Trimming has to come before the replacement. Where a blank is illegal, "order total  "
          // would otherwise become "order_total__", with nothing left to trim.
          if (!pad) kvostr_trim_right_blanks(expected);
          kvostr_replace_chars(expected, '_', dbms_illegal_chars(dbms));
          dbms_truncate_name(dbms, kind, expected);
          std::string want = expected;
          // Padding goes to a fixed 30, whatever length the kind allows: for 170 and kind 1 the
          // name is cut to 8 and then filled to 30. The size test matters because resize would
          // shorten a longer name.
          if (pad && want.size() < 30) want.resize(30, ' ');
          mem_free(expected);
          char* result = DBMSValidateName(dbms, kvostr_dup(name.c_str()), kind, pad, 0, nullptr);
          ASSERT_NE(result, nullptr);
          EXPECT_EQ(std::string(result), want);
          mem_free(result);
        }
}

enum Which { kCheck, kIndex, kForeignKey };

// `which` selects the function under test. `table` is the owning table's name and may be null; the
// check for kCheck does not take it at all.
struct GeneratedCase {
  DbmsId dbms;
  int32_t version;  // of the current diagram (its DBMS is the one tested)
  Which which;
  const char* name;
  const char* table;
  bool generated;
};

// For 173 the name must start like the table, end in digits and be longer than the table name.
// "verylongta_123456" has 17 characters, as many as "verylongtablename", and is refused; one more
// digit makes it 18 and it passes.
const GeneratedCase kGeneratedCases[] = {
    {172, 6, kCheck, "CK__orders__1", "orders", true},
    {172, 4, kCheck, "CK__orders__1", "orders", false},
    {172, 6, kIndex, "PK__orders__1", "orders", true},
    {172, 6, kIndex, "pk__orders__1", "orders", false},  // case counts
    {172, 4, kForeignKey, "FK__orders__1", "orders", true},
    {173, 11, kCheck, "orders_123456", "orders", false},
    {173, 11, kIndex, "orders_123456", "orders", true},
    {173, 11, kIndex, "ORDERS_1234567", "orders", true},
    {173, 11, kIndex, "orders_12345x", "orders", false},
    {173, 11, kForeignKey, "orders_123456", "orders", true},
    {173, 11, kForeignKey, "orders_123456", nullptr, false},
    {173, 11, kIndex, "verylongta_123456", "verylongtablename", false},  // not longer
    {173, 11, kIndex, "verylongta_1234567", "verylongtablename", true},
    {174, 7, kCheck, "SYS_C0012", nullptr, true},
    {174, 7, kIndex, "SYS_C0012", nullptr, true},
    {174, 7, kForeignKey, "SYS_C0012", nullptr, true},
    {174, 7, kIndex, "SYS_C12", nullptr, false},  // seven characters
    {174, 7, kIndex, "SYS_CA123", nullptr, false},
    {175, 1, kCheck, "$chk", nullptr, true},
    {175, 1, kIndex, "$idx", nullptr, true},
    {175, 1, kForeignKey, "fk$", nullptr, false},
    {179, 7, kIndex, " 1234_5678", nullptr, true},
    {179, 7, kIndex, "x1234_5678", nullptr, false},
    {179, 7, kIndex, " 1234_56789", nullptr, false},
    {179, 7, kForeignKey, "r1234_5678", nullptr, true},
    {179, 7, kForeignKey, " 1234_5678", nullptr, false},
    {179, 7, kCheck, " 1234_5678", nullptr, false},
    {183, 6, kCheck, "rdb$check", nullptr, true},
    {183, 6, kIndex, "RDB$IDX", nullptr, true},
    {183, 6, kForeignKey, "integ_fk", nullptr, true},
    {193, 0, kForeignKey, "INTEG_12", nullptr, true},
    {193, 0, kIndex, "RDB$PRIMARY1", nullptr, true},
    {186, 8, kIndex, "PrimaryKey", nullptr, true},
    {186, 8, kIndex, "r/orders", nullptr, true},
    {186, 8, kForeignKey, "R/orders", nullptr, true},
    {186, 8, kCheck, "R/orders", nullptr, false},
    {191, 5, kForeignKey, "Orders_FKEY1_CONSTRAINT", "orders", true},
    {191, 4, kForeignKey, "Orders_FKEY1_CONSTRAINT", "orders", false},
    {191, 5, kForeignKey, "Orders_KEY1_CONSTRAINT", "orders", false},
    {191, 5, kIndex, "Orders_FKEY1_CONSTRAINT", "orders", false},
    {192, 10, kCheck, "", nullptr, true},
    {192, 10, kForeignKey, "SQL980101120000000", nullptr, true},
    {192, 10, kIndex, "sql98010112000000x", nullptr, true},
    {192, 10, kIndex, "SQL9801011200000", nullptr, false},
    {192, 10, kIndex, "SQLAB01011200000000", nullptr, false},
    {170, 4, kIndex, "SYS_C0012", nullptr, false},
    {170, 4, kIndex, "", nullptr, true},  // an empty index name is always the system's
    {170, 4, kCheck, "", nullptr, false},
};

class GeneratedNames : public DiagramWindowTest {};

TEST_F(GeneratedNames, CaseTable) {
  for (const auto& c : kGeneratedCases) {
    // The version has to be set for each case, since it can decide the result: "CK__orders__1"
    // counts as generated for 172 at version 6 but not at version 4.
    target(c.dbms, c.version);
    int result = 0;
    switch (c.which) {
      case kCheck:
        result = dbms_check_name_is_system_generated(c.dbms, c.name);
        break;
      case kIndex:
        result = dbms_index_name_is_generated_by_system(c.dbms, c.name, c.table);
        break;
      case kForeignKey:
        result = kvoDBMSFKNameIsSystemGenerated(c.dbms, c.name, c.table);
        break;
    }
    // The functions return an int in which any nonzero value means yes, so the result is reduced
    // to a bool before the comparison.
    EXPECT_EQ(result != 0, c.generated) << c.dbms << " " << c.which << " '" << c.name << "'";
  }
  // A null name is not a generated one for any DBMS, unlike an empty one, which the table above
  // accepts as a generated index name for 170.
  for (DbmsId id = 169; id <= 194; ++id) {
    EXPECT_FALSE(dbms_check_name_is_system_generated(id, nullptr));
    EXPECT_EQ(dbms_index_name_is_generated_by_system(id, nullptr, "t"), 0);
    EXPECT_EQ(kvoDBMSFKNameIsSystemGenerated(id, nullptr, "t"), 0);
  }
}

TEST(DbmsQuotes, CommentAndLiteralQuotes) {
  for (DbmsId id = 169; id <= 194; ++id) {
    // These nine ids take the apostrophe around strings and the others the double quote.
    // dbms_literal_quote_char ignores that split and gives the apostrophe for all.
    bool apostrophe = id == 170 || id == 174 || id == 175 || id == 176 || id == 183 || id == 189 ||
                      id == 190 || id == 191 || id == 192;
    EXPECT_EQ(dbms_string_quote_char(id), apostrophe ? '\'' : '"') << id;
    EXPECT_EQ(dbms_literal_quote_char(id), '\'');
    EXPECT_STREQ(dbms_identifier_quote(id),
                 id == 186 || id == 187 ? (id == 186 ? "\"" : "`") : "\"");
  }
  // 186 and 187 have string ids of their own, while 174 gets its own DBMS id back.
  EXPECT_EQ(dbms_pk_index_name_string_id(186), 2932);
  EXPECT_EQ(dbms_pk_index_name_string_id(187), 2650);
  EXPECT_EQ(dbms_pk_index_name_string_id(174), 174);
}

}  // namespace
