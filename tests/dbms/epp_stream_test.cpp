// The stream form of physical-property tables: golden bytes of the empty table and of
// tagged rows, round trips of every value form, the untagged form of old model files,
// and malformed streams, which must fail cleanly (no value taken for another kind, no
// leak, nothing half-read returned).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "epp_fixtures.h"
#include "foundation/mem_stream.h"
#include "foundation/uds_internal.h"
#include "foundation/uds_stream.h"
#include "kelvo/physical.h"

namespace {

using Bytes = std::vector<uint8_t>;
using epp_test::EppTest;
using epp_test::kOracle;

// Builds the bytes by shifting, so the expected streams do not depend on the byte order of the
// machine: 174 becomes AE 00 00 00.
Bytes le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
Bytes le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// Joins pieces so that a stream can be written as one sum in field order. The left side is taken
// by value and extended, so neither operand changes.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Counted strings: 32-bit lengths in memory streams, 16-bit in model files.
Bytes mem_str(const std::string& s) { return le32(s.size()) + Bytes(s.begin(), s.end()); }
Bytes file_str(const std::string& s) { return le16(s.size()) + Bytes(s.begin(), s.end()); }

// One number for each of the nine columns in row order. Only the keyword, first, and the value,
// third, differ from 0 in type and width.
const uint16_t kTypes[9] = {1, 0, 2, 0, 0, 0, 0, 0, 0};
const uint16_t kWidths[9] = {15, 0, 30, 0, 0, 0, 0, 0, 0};

// Writes the column count, then for each column its type, an empty string, its width, another
// empty string and a zero byte. In a memory stream nine columns take 4 + 9 * 13 = 121 bytes, in a
// file 4 + 9 * 9 = 85. Another count gives a header the reader has to reject.
Bytes header(bool file, int ncols = 9) {
  Bytes b = le32(ncols);
  for (int c = 0; c < ncols; ++c) {
    Bytes empty = file ? le16(0) : le32(0);
    // The braces matter: Bytes{0} is one zero byte, while Bytes(0) would be an empty vector.
    b = b + le16(kTypes[c % 9]) + empty + le16(kWidths[c % 9]) + empty + Bytes{0};
  }
  return b;
}

// One row: keyword, system, value bytes, id, entry, kind, order, mark, class.
Bytes row(bool file, const std::string& keyword, int32_t system, const Bytes& value, int32_t id,
          int32_t kind, int32_t dpo_class = -1) {
  // The row starts with its own cell count, 9. The value comes in ready-made, so a caller can give
  // it a tag, leave the tag out or contradict the kind, which follows only after the value and the
  // id.
  return le32(9) + (file ? file_str(keyword) : mem_str(keyword)) + le32(system) + value + le32(id) +
         le32(static_cast<uint32_t>(-1)) + le32(kind) + le32(10) + le32(0) +
         le32(static_cast<uint32_t>(dpo_class));
}

// The tag is 16 bits and precedes the counted text: kind 42 with "x" gives 2A 00, then 01 00 00
// 00, then 78.
Bytes tagged_text(int16_t kind, const std::string& text) {
  return le16(static_cast<uint16_t>(kind)) + mem_str(text);
}

// A memory stream over bytes, read as a table.
struct MemReader {
  // Declared before the stream that reads from it and freed by the destructor, so the reader has
  // to stay alive while a table is being read.
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s{};
  explicit MemReader(const Bytes& bytes) {
    kvoMemStreamWrite(ms, bytes.data(), bytes.size());
    // Writing leaves the position at the end; without the rewind the reader would find nothing.
    kvoMemStreamRewind(ms);
    udsio_init_mem(&s, ms, 240);
  }
  ~MemReader() { kvoMemStreamFree(ms); }
};

// Returns the bytes a table is written as, using the same version number as MemReader so that the
// result can be read back. A null table is allowed.
Bytes written(UdsTable* t) {
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  udsio_init_mem(&s, ms, 240);
  EXPECT_EQ(kvoEppUdsWrite(t, &s), 1);
  kvoMemStreamRewind(ms);
  // After the rewind everything written is still to be read, so the remaining count is the full
  // size.
  Bytes out(kvoMemStreamRemaining(ms));
  kvoMemStreamRead(ms, out.data(), out.size());
  kvoMemStreamFree(ms);
  return out;
}

// The caller has to delete the table that comes back. The pointer starts as null, so a failed read
// shows as null unless the reader stored something.
UdsTable* read_back(const Bytes& bytes, int* ok = nullptr) {
  MemReader r(bytes);
  UdsTable* t = nullptr;
  int result = kvoEppUdsRead(&t, &r.s);
  if (ok) *ok = result;
  return t;
}

// A model file on disk holding bytes, read as a table of the given format version.
UdsTable* read_file(const Bytes& bytes, int32_t version, int* ok = nullptr) {
  // Has to be a writable array, because mkstemp puts the real name in place of the six X
  // characters.
  char name[] = "/tmp/kelvo_epp_XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // Reading goes through the same descriptor, whose position is at the end after the write.
  lseek(fd, 0, SEEK_SET);
  UdsStream s;
  udsio_init_file(&s, fd, version);
  UdsTable* t = nullptr;
  int result = kvoEppUdsRead(&t, &s);
  if (ok) *ok = result;
  close(fd);
  unlink(name);
  return t;
}

TEST_F(EppTest, NullTableWritesAnEmptyOneOfNineColumns) {
  // The expected stream is the 121-byte header and a row count of 0, 125 bytes in all. A missing
  // table and an empty one cannot be told apart once written.
  EXPECT_EQ(written(nullptr), header(false) + le32(0));
  UdsTable* empty = table();
  EXPECT_EQ(written(empty), header(false) + le32(0));
}

TEST_F(EppTest, NewTablesShareOneLayoutThatAChangeCopiesAndThatWritesTheSameBytes) {
  UdsTable* a = table();
  UdsTable* b = table();
  UdsTable* own = table();
  ASSERT_TRUE(a && b && own);
  EXPECT_EQ(a->cols, b->cols);  // the pooled descriptors of the layout
  EXPECT_EQ(a->colsShared, UDS_COLS_SHARED);
  // A change to one table's column gives it descriptors of its own; the others keep theirs.
  UdsToStringFn before = a->cols[EPP_COL_VALUE].toString;
  // The shared descriptors may not be changed in place, or every table using them would change as
  // well; b has to get a copy first.
  uds_set_col_to_string(b, EPP_COL_VALUE, nullptr);
  EXPECT_NE(b->cols, a->cols);
  EXPECT_EQ(a->cols[EPP_COL_VALUE].toString, before);
  // Descriptors of its own, as a table made column by column has, write the same bytes.
  ASSERT_EQ(uds_own_cols(own), 1);
  EXPECT_NE(own->cols, a->cols);
  // Both tables get the same row, one with shared and one with its own descriptors, so a
  // difference in the bytes could come only from the descriptors.
  for (UdsTable* t : {a, own})
    epp_put_prop(t, DBMS_ORACLE, "PCTFREE", "10", EPP_TEXT, nullptr, false, 0);
  EXPECT_EQ(written(own), written(a));
}

TEST_F(EppTest, EveryValueFormRoundTripsThroughAMemoryStream) {
  UdsTable* t = table();
  UdsRow ts = untyped(t, "TABLESPACE", "TS1");
  ASSERT_TRUE(epp_row_resolve(t, ts, DBMS_ORACLE, &kOracle));
  epp_put_prop(t, DBMS_ORACLE, "COMMENT", "\"it\"\"s\"", EPP_QUOTED, nullptr, false, 0);
  epp_put_prop(t, DBMS_ORACLE, "PCTFREE", "10", EPP_TEXT, nullptr, false, 0);
  // Stored with a null text, so there is no string to lose when the value is replaced below. The
  // kind has to change together with the value, as it says whether the value is a text, an id or a
  // table.
  UdsRow params = epp_put_prop(t, DBMS_ORACLE, "PARAMETERS", nullptr, EPP_TEXT, nullptr, false, 0);
  UdsTable* nested = epp_uds_create();
  epp_put_prop(nested, DBMS_ORACLE, "MODE", "FAST", EPP_TEXT, nullptr, false, 0);
  params[EPP_COL_KIND] = EPP_NESTED_PAGE;
  // From here the nested table is reached through its row, so it is not added to the owned tables.
  params[EPP_COL_VALUE] = reinterpret_cast<UdsValue>(nested);

  Bytes bytes = written(t);
  int ok = 0;
  UdsTable* back = read_back(bytes, &ok);
  // Added before the assertions, so the table is still in the fixture's list when one of them ends
  // the test early.
  owned.push_back(back);
  ASSERT_EQ(ok, 1);
  ASSERT_NE(back, nullptr);
  UdsRow ref = epp_find_prop_by_name(back, DBMS_ORACLE, "TABLESPACE");
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref[EPP_COL_KIND], EPP_OBJECT);
  // The id is compared and not the name: the stream holds the number, and the name below is found
  // through the object it refers to.
  EXPECT_EQ(ref[EPP_COL_VALUE], ts[EPP_COL_VALUE]);  // the object id as a number
  EXPECT_EQ(ref[EPP_COL_CLASS], 0);
  EXPECT_EQ(text_of(back, ref), "TS1");
  UdsRow comment = epp_find_prop_by_name(back, DBMS_ORACLE, "COMMENT");
  EXPECT_STREQ(reinterpret_cast<const char*>(comment[EPP_COL_VALUE]), "\"it\"\"s\"");
  UdsRow back_params = epp_find_prop_by_name(back, DBMS_ORACLE, "PARAMETERS");
  auto* back_nested = reinterpret_cast<UdsTable*>(back_params[EPP_COL_VALUE]);
  ASSERT_NE(back_nested, nullptr);
  EXPECT_EQ(text_of(back_nested, epp_find_prop_by_name(back_nested, DBMS_ORACLE, "MODE")), "FAST");
  // Comparing the bytes also covers the columns not checked one by one above, such as the order
  // and the mark.
  EXPECT_EQ(written(back), bytes);  // and writes the same bytes again
}

TEST_F(EppTest, TaggedRowsCarryTheKindBeforeTheValue) {
  UdsTable* t = table();
  epp_put_prop(t, DBMS_ORACLE, "PCTFREE", "10", EPP_TEXT, nullptr, true, 0);
  Bytes text_row = le32(9) + mem_str("PCTFREE") + le32(174) + le16(1) + mem_str("10") + le32(0) +
                   le32(0) + le32(1) + le32(0) + le32(0) + le32(static_cast<uint32_t>(-1));
  // The row takes 51 bytes: 4 for the cell count, 11 for the keyword, 4 for the system, 2 for the
  // tag, 6 for the text and 24 for the six numbers after it.
  EXPECT_EQ(written(t), header(false) + le32(1) + text_row);

  UdsTable* refs = table();
  UdsRow ref = epp_put_prop(refs, DBMS_ORACLE, "TABLESPACE", nullptr, EPP_TEXT, nullptr, false, 0);
  ref[EPP_COL_KIND] = EPP_OBJECT;
  // The id is set by hand, without resolving a name, because only the number goes into the stream:
  // tag 5 and then 07 00 00 00, with no string.
  ref[EPP_COL_VALUE] = 7;
  ref[EPP_COL_CLASS] = 0;
  Bytes ref_row = le32(9) + mem_str("TABLESPACE") + le32(174) + le16(5) + le32(7) + le32(0) +
                  le32(0) + le32(5) + le32(0) + le32(0) + le32(0);
  EXPECT_EQ(written(refs), header(false) + le32(1) + ref_row);
}

TEST_F(EppTest, OldModelFilesCarryPlainStrings) {
  // Version 183: the value is a counted string whatever the kind says; a text under an
  // object kind becomes an untyped row that resolution types by its keyword.
  Bytes bytes = header(true) + le32(2) + row(true, "PCTFREE", 174, file_str("10"), 0, EPP_TEXT) +
                row(true, "TABLESPACE", 174, file_str("TS9"), 4, EPP_OBJECT, 0);
  int ok = 0;
  // Version 183 is the last one without a tag, so the length of the string follows the system
  // directly. With 184 the same two bytes would be taken for a tag.
  UdsTable* t = read_file(bytes, 183, &ok);
  owned.push_back(t);
  ASSERT_EQ(ok, 1);
  ASSERT_NE(t, nullptr);
  UdsRow pct = epp_find_prop_by_name(t, DBMS_ORACLE, "PCTFREE");
  EXPECT_EQ(pct[EPP_COL_KIND], EPP_TEXT);
  EXPECT_EQ(text_of(t, pct), "10");
  UdsRow ts = epp_find_prop_by_name(t, DBMS_ORACLE, "TABLESPACE");
  EXPECT_EQ(ts[EPP_COL_KIND], EPP_UNTYPED);
  // The stream says class 0, but the row is no reference yet, so the class goes back to -1 until
  // the row is resolved.
  EXPECT_EQ(ts[EPP_COL_CLASS], -1);
  EXPECT_STREQ(reinterpret_cast<const char*>(ts[EPP_COL_VALUE]), "TS9");
  ASSERT_TRUE(epp_row_resolve(t, ts, DBMS_ORACLE, &kOracle));
  EXPECT_EQ(text_of(t, ts), "TS9");

  // From 184 the same file form is tagged.
  Bytes tagged =
      header(true) + le32(1) + row(true, "PCTFREE", 174, le16(1) + file_str("12"), 0, EPP_TEXT);
  // Only the tag is new: the strings still have 16-bit lengths, as the file form and not the
  // version decides that.
  UdsTable* t184 = read_file(tagged, 184, &ok);
  owned.push_back(t184);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(text_of(t184, epp_find_prop_by_name(t184, DBMS_ORACLE, "PCTFREE")), "12");
}

TEST_F(EppTest, MalformedStreamsFailOrStayTextWithoutLeaks) {
  // The tag says how the value bytes were read, and the kind has to fit it. A text under a wrong
  // kind can be kept as untyped, but an id such as 3 under a text kind would later be used as a
  // pointer to a string, so the whole read fails.
  struct Case {
    const char* label;
    Bytes bytes;
    bool ok;
    int32_t kind;  // of the first row when read
  } cases[] = {
      {"tag and kind agree",
       header(false) + le32(1) + row(false, "A", 174, tagged_text(1, "x"), 0, 1), true, 1},
      {"text tag under another text kind",
       header(false) + le32(1) + row(false, "A", 174, tagged_text(1, "x"), 0, 2), true,
       EPP_UNTYPED},
      {"text tag under the object kind",
       header(false) + le32(1) + row(false, "A", 174, tagged_text(1, "x"), 0, 5), true,
       EPP_UNTYPED},
      {"unknown tag reads as untyped text",
       header(false) + le32(1) + row(false, "A", 174, tagged_text(42, "x"), 0, 42), true,
       EPP_UNTYPED},
      {"object id under a text kind",
       header(false) + le32(1) + row(false, "A", 174, le16(5) + le32(3), 0, 1), false, 0},
      {"nested table under a text kind",
       header(false) + le32(1) + row(false, "A", 174, le16(8) + header(false) + le32(0), 0, 1),
       false, 0},
      {"wrong column count", header(false, 8) + le32(0), false, 0},
      {"row longer than the table", header(false) + le32(1) + le32(10), false, 0},
      {"row count past the end", header(false) + le32(1000000), false, 0},
      {"string length past the end", header(false) + le32(1) + le32(9) + le32(5000), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts at -1, a value the reader is not expected to give, so a result that was never set
    // fails the check for 0 as well as the one for 1.
    int ok = -1;
    UdsTable* t = read_back(c.bytes, &ok);
    EXPECT_EQ(ok, c.ok ? 1 : 0);
    EXPECT_EQ(t != nullptr, c.ok);
    if (t) {
      UdsRow first = uds_row_by_index(t, 0);
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(first[EPP_COL_KIND], c.kind);
      // Deleted in the loop, as these tables are not added to the owned ones.
      uds_delete(t);
    }
  }
}

TEST_F(EppTest, EveryTruncationOfAGoodStreamFailsCleanly) {
  UdsTable* t = table();
  UdsRow ts = untyped(t, "TABLESPACE", "TS1");
  epp_row_resolve(t, ts, DBMS_ORACLE, &kOracle);
  epp_put_prop(t, DBMS_ORACLE, "PCTFREE", "10", EPP_TEXT, nullptr, false, 0);
  UdsRow params = epp_put_prop(t, DBMS_ORACLE, "PARAMETERS", nullptr, EPP_TEXT, nullptr, false, 0);
  UdsTable* nested = epp_uds_create();
  epp_put_prop(nested, DBMS_ORACLE, "MODE", "FAST", EPP_TEXT, nullptr, false, 0);
  // The round-trip test uses the other nested kind, EPP_NESTED_PAGE, so between them the two tests
  // write both.
  params[EPP_COL_KIND] = EPP_NESTED_TABLE;
  params[EPP_COL_VALUE] = reinterpret_cast<UdsValue>(nested);
  Bytes bytes = written(t);
  // Cuts the stream after every byte but the last, so the end falls inside the header, numbers,
  // strings and the nested table in turn. A stream of no bytes is left out.
  for (size_t n = 1; n < bytes.size(); ++n) {
    int ok = -1;
    UdsTable* back = read_back(Bytes(bytes.begin(), bytes.begin() + n), &ok);
    EXPECT_EQ(back, nullptr) << n;
    EXPECT_EQ(ok, 0) << n;
    // Has work to do only if the check above failed; otherwise the pointer is null.
    uds_delete(back);
  }
}

TEST_F(EppTest, DeeplyNestedTablesAreRefused) {
  Bytes inner = header(false) + le32(0);
  // Each pass puts the stream so far into the value of a single row, giving 21 tables one inside
  // the other. Tag and kind are both 9 and every level is complete, so the depth is the only
  // reason to refuse it.
  for (int i = 0; i < 20; ++i)
    inner = header(false) + le32(1) + row(false, "P", 174, le16(9) + inner, 0, 9);
  int ok = -1;
  UdsTable* t = read_back(inner, &ok);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(ok, 0);
  uds_delete(t);
}

}  // namespace
