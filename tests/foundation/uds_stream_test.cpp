// The table stream format: golden bytes in model files and memory streams, the 2-byte
// integers of old files, the old index-table columns, and reads of damaged or truncated
// streams, which must fail cleanly with the messages the user is owed.
#include "foundation/uds_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_prepared.h"
#include "kelvo/automation.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kVersion = 230;
const char kEofMessage[] = "* Unexpected END OF FILE reached. *";

// Lowest byte first, as the casts keep the low 8 bits of each shift: 0x12345678 becomes 78 56 34
// 12.
Bytes le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
Bytes le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes str_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A model file on disk: written from bytes, read back, opened as a descriptor.
struct ModelFile {
  std::string path;
  int fd = -1;
  // mkstemp makes an empty file with a name of its own. Its descriptor is closed at once, since
  // open_write and open_read open the file again by path.
  ModelFile() {
    char name[] = "/tmp/kelvo_uds_XXXXXX";
    int made = mkstemp(name);
    EXPECT_GE(made, 0);
    close(made);
    path = name;
  }
  ~ModelFile() {
    close_fd();
    unlink(path.c_str());
  }
  // Resetting fd to -1 makes a second call do nothing. The open functions and the destructor rely
  // on this, since they close whatever is still open.
  void close_fd() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  intptr_t open_write() {
    close_fd();
    fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    return fd;
  }
  intptr_t open_read() {
    close_fd();
    fd = open(path.c_str(), O_RDONLY);
    return fd;
  }
  // Writes only the first n bytes, which is how the truncation tests cut a file.
  void put(const Bytes& bytes, size_t n) {
    open_write();
    EXPECT_EQ(write(fd, bytes.data(), n), static_cast<ssize_t>(n));
    close_fd();
  }
  Bytes get() {
    open_read();
    Bytes out;
    uint8_t b[4096];
    ssize_t r;
    while ((r = read(fd, b, sizeof b)) > 0) out.insert(out.end(), b, b + r);
    close_fd();
    return out;
  }
};

// Writes a table to a model file and returns the file's bytes.
Bytes file_bytes(UdsTable* t, UdsWriteFilterFn filter = nullptr) {
  ModelFile f;
  UdsStream s;
  udsio_init_file(&s, f.open_write(), kVersion);
  EXPECT_EQ(uds_write(t, &s, filter), 1);
  f.close_fd();
  return f.get();
}

// Reads a table from the first n bytes of a model file.
UdsTable* read_file(const Bytes& bytes, int32_t version, UdsInstallFn install = nullptr,
                    size_t n = SIZE_MAX) {
  ModelFile f;
  f.put(bytes, n == SIZE_MAX ? bytes.size() : n);
  UdsStream s;
  udsio_init_file(&s, f.open_read(), version);
  // The file is closed and unlinked when f goes out of scope, so the table returned must not
  // depend on the stream. The caller deletes the table; null means a failed read or a stored table
  // without columns.
  return uds_read(&s, install);
}

Bytes mem_bytes(UdsTable* t) {
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  udsio_init_mem(&s, ms, kVersion);
  EXPECT_EQ(uds_write(t, &s, nullptr), 1);
  Bytes out(ms->block, ms->block + ms->size);
  kvoMemStreamFree(ms);
  return out;
}

UdsTable* read_mem(const Bytes& bytes, size_t n = SIZE_MAX, UdsInstallFn install = nullptr) {
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, bytes.data(), n == SIZE_MAX ? bytes.size() : n);
  kvoMemStreamRewind(ms);
  UdsStream s;
  udsio_init_mem(&s, ms, kVersion);
  UdsTable* t = uds_read(&s, install);
  kvoMemStreamFree(ms);
  return t;
}

// {A, hole, B} in one integer column named "id".
UdsTable* table_with_hole() {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_INT, kvostr_dup("id"), 8, nullptr, 0);
  uds_add_new_row(t)[0] = 1;
  // This row exists only to be deleted below: slot 1 becomes a hole, but still counts as one of
  // the three slots.
  uds_add_new_row(t);
  uds_add_new_row(t)[0] = 2;
  uds_delete_row_at(t, 1);
  return t;
}

void delete_all_tables(const std::vector<UdsTable*>& tables) {
  for (UdsTable* t : tables) uds_delete(t);
}

int count_messages_starting(const char* prefix) {
  int n = 0;
  for (const auto& m : ui::shown_messages())
    if (m.text.rfind(prefix, 0) == 0) ++n;
  return n;
}

TEST(UdsStream, NullTableAndTableWithoutColumnsWriteFourZeroBytes) {
  UdsTable* empty = uds_create();
  EXPECT_EQ(file_bytes(nullptr), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(file_bytes(empty), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(mem_bytes(nullptr), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(mem_bytes(empty), (Bytes{0, 0, 0, 0}));
  uds_delete(empty);
  // Null is the proper result for these bytes and not a failure, so no message may appear.
  EXPECT_EQ(read_file(Bytes{0, 0, 0, 0}, kVersion), nullptr);
  EXPECT_TRUE(ui::shown_messages().empty());
}

TEST(UdsStream, TableWithAHoleGoldenBytesInAModelFile) {
  UdsTable* t = table_with_hole();
  // A slot starts with its number of values: 1 and the value for A and B, a lone 0 for the hole.
  // Integers and counts take 4 bytes, types, lengths and widths 2, which makes 39 bytes in all.
  Bytes expected = le32(1) +                                              // columns
                   le16(UDS_INT) + le16(2) + str_bytes("id") + le16(8) +  // type, name, width
                   le16(0) + Bytes{0} +                                   // format, pad
                   le32(3) +                                              // slots
                   le32(1) + le32(1) + le32(0) + le32(1) + le32(2);       // A, hole, B
  EXPECT_EQ(file_bytes(t), expected);
  uds_delete(t);

  // Reads the hand-built bytes rather than the written ones, so the reader is checked against the
  // format and not just against the writer.
  UdsTable* back = read_file(expected, kVersion);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->nslots, 3);
  EXPECT_EQ(uds_row_val(0, uds_row_by_index(back, 0)), 1);
  EXPECT_EQ(uds_row_by_index(back, 1), nullptr);
  EXPECT_EQ(uds_row_val(0, uds_row_by_index(back, 2)), 2);
  EXPECT_STREQ(back->cols[0].name, "id");
  EXPECT_EQ(back->cols[0].width, 8);
  uds_delete(back);
}

TEST(UdsStream, MemoryStreamsUseThirtyTwoBitLengths) {
  UdsTable* t = table_with_hole();
  // The name and format lengths take 4 bytes instead of 2, and the rest is the same as in a model
  // file: 43 bytes instead of 39.
  Bytes expected = le32(1) + le16(UDS_INT) + le32(2) + str_bytes("id") + le16(8) + le32(0) +
                   Bytes{0} + le32(3) + le32(1) + le32(1) + le32(0) + le32(1) + le32(2);
  EXPECT_EQ(mem_bytes(t), expected);
  uds_delete(t);
  UdsTable* back = read_mem(expected);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->nslots, 3);
  EXPECT_EQ(uds_row_by_index(back, 1), nullptr);
  uds_delete(back);
}

TEST(UdsStream, ChainedBlocksWriteOneSlotCountAndReadBackAsOneBlock) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  // One row more than this is added, so the last one goes into a chained block. The file shows
  // nothing of the split: one count of 2031, then the rows in order.
  uds_set_block_limit(t, 2030);
  for (int i = 0; i < 2031; ++i) uds_add_new_row(t)[0] = i + 1;
  ASSERT_NE(t->next, nullptr);
  Bytes expected = le32(1) + le16(UDS_INT) + le16(0) + le16(0) + le16(0) + Bytes{0} + le32(2031);
  for (int i = 0; i < 2031; ++i) expected = expected + le32(1) + le32(static_cast<uint32_t>(i + 1));
  Bytes written = file_bytes(t);
  EXPECT_EQ(written, expected);
  uds_delete(t);

  UdsTable* back = read_file(written, kVersion);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->next, nullptr);
  EXPECT_EQ(back->nslots, 2031);
  EXPECT_EQ(uds_row_val(0, uds_row_by_index(back, 2030)), 2031);
  uds_delete(back);
}

TEST(UdsStream, FilterDecidesWhichSlotsAreWritten) {
  UdsTable* t = table_with_hole();
  // The filter is called for holes too, with a null row, so the null test must come before row[0]
  // is read. It keeps the hole and A and drops B, and the slot count written is 2, not 3.
  auto not_b = [](UdsTable*, UdsRow row) { return !row || row[0] != 2 ? 1 : 0; };
  Bytes bytes = file_bytes(t, not_b);
  uds_delete(t);
  UdsTable* back = read_file(bytes, kVersion);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->nslots, 2);  // A and the hole
  EXPECT_EQ(uds_row_val(0, uds_row_by_index(back, 0)), 1);
  EXPECT_EQ(uds_row_by_index(back, 1), nullptr);
  uds_delete(back);
}

TEST(UdsStream, Version177ReadsTwoByteIntegersButFourByteLongs) {
  // Hand-built as an old model file: column, slot and value counts and the integer are
  // 2 bytes; the long keeps 4.
  Bytes old_file = le16(2) +                                                  // columns
                   le16(UDS_INT) + le16(0) + le16(0) + le16(0) + Bytes{0} +   // int column
                   le16(UDS_LONG) + le16(0) + le16(0) + le16(0) + Bytes{0} +  // long column
                   le16(1) +                                                  // one slot
                   le16(2) + Bytes{0xFF, 0xFF} + le32(0x12345678);            // -1, long
  // Version 177 makes FF FF a complete integer, which must be sign-extended to -1 and not read as
  // 65535. The long behind it only comes out right if exactly 2 bytes were taken.
  UdsTable* t = read_file(old_file, 177);
  ASSERT_NE(t, nullptr);
  UdsRow row = uds_row_by_index(t, 0);
  EXPECT_EQ(uds_row_val(0, row), -1);
  EXPECT_EQ(uds_row_val(1, row), 0x12345678);
  uds_delete(t);

  Bytes new_file = le32(2) + le16(UDS_INT) + le16(0) + le16(0) + le16(0) + Bytes{0} +
                   le16(UDS_LONG) + le16(0) + le16(0) + le16(0) + Bytes{0} + le32(1) + le32(2) +
                   le32(0xFFFFFFFF) + le32(0x12345678);
  // From version 178 the integer takes 4 bytes, like the long, and the column, slot and value
  // counts widen to 4 as well.
  t = read_file(new_file, 178);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(uds_row_val(0, uds_row_by_index(t, 0)), -1);
  EXPECT_EQ(uds_row_val(1, uds_row_by_index(t, 0)), 0x12345678);
  uds_delete(t);
  // The old bytes read as a version-178 file are too short: the read fails.
  EXPECT_EQ(read_file(old_file, 178), nullptr);
}

// An index table of 22 integer columns holding 1 to 22, whose reader installs for
// columns 14 and 15 a read that would misread the old form.
Bytes index_table_bytes() {
  UdsTable* t = uds_create();
  for (int c = 0; c < 22; ++c) uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  UdsRow row = uds_add_new_row(t);
  // Column c holds c + 1, so a value also tells which place in the stream it came from.
  for (int c = 0; c < 22; ++c) row[c] = c + 1;
  Bytes bytes = file_bytes(t);
  uds_delete(t);
  return bytes;
}

// Where these reads are used, the 8 bytes of columns 14 and 15 stay in the stream, and column 16
// receives 15 instead of 17.
void misreading_install(UdsTable* t) {
  auto wrong = [](UdsValue* out, UdsStream*, UdsRow) { *out = -99; };  // consumes nothing
  uds_set_col_read(t, 14, wrong);
  uds_set_col_read(t, 15, wrong);
}

TEST(UdsStream, OldIndexTablesReadColumns14And15AsZero) {
  struct Case {
    bool on;
    int32_t version;
    UdsValue col14, col15;
  } cases[] = {
      {true, 229, 0, 0},      // the old form: read as integers, then zeroed
      {true, 230, -99, -99},  // current files keep what the install reads
      {false, 229, -99, -99},
  };
  Bytes bytes = index_table_bytes();
  for (const auto& c : cases) {
    // The switch outlives the read, so each case sets it anew, and the last one leaves it off.
    uds_set_index_switch(c.on);
    // The same bytes serve for both versions; only the version number and the switch decide
    // whether the installed reads are put aside for columns 14 and 15.
    UdsTable* t = read_file(bytes, c.version, misreading_install);
    ASSERT_NE(t, nullptr) << c.version;
    UdsRow row = uds_row_by_index(t, 0);
    EXPECT_EQ(row[14], c.col14) << c.on << " " << c.version;
    EXPECT_EQ(row[15], c.col15) << c.on << " " << c.version;
    EXPECT_EQ(row[13], 14);
    if (c.col14 == 0) {
      EXPECT_EQ(row[16], 17);  // the stream stayed aligned
    }
    EXPECT_NE(t->cols[14].read, nullptr);  // the install's read is back
    uds_delete(t);
  }
}

TEST(UdsStream, RowWithMoreValuesThanColumnsIsRefusedWithMessage165) {
  // There is one column, but the slot announces 2 values, 7 and 8. Both are present in the stream,
  // so the refusal comes from the count and not from running out of bytes.
  Bytes bytes = le32(1) + le16(UDS_INT) + le32(0) + le16(0) + le32(0) + Bytes{0} + le32(1) +
                le32(2) + le32(7) + le32(8);
  EXPECT_EQ(read_mem(bytes), nullptr);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("1 columns"), std::string::npos) << shown[0].text;
  EXPECT_NE(shown[0].text.find("2 values"), std::string::npos) << shown[0].text;
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[0].style & 0xFFu, 48u);
  EXPECT_EQ(shown[0].owner, nullptr);

  kvoAutoClearRecord();  // the same row in a model file: message 165 alone
  Bytes file = le32(1) + le16(UDS_INT) + le16(0) + le16(0) + le16(0) + Bytes{0} + le32(1) +
               le32(2) + le32(7) + le32(8);
  EXPECT_EQ(read_file(file, kVersion), nullptr);
  shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("2 values"), std::string::npos) << shown[0].text;
}

TEST(UdsStream, CountsBeyondTheStreamFailBeforeAnyAllocation) {
  // Placed in front of a bad slot count or string length, this valid column lets the read get that
  // far.
  Bytes col = le16(UDS_STRING) + le32(0) + le16(0) + le32(0) + Bytes{0};
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"column count", le32(0x7FFFFFFF) + col},
      {"negative column count", le32(0xFFFFFFFF) + col},
      {"slot count", le32(1) + col + le32(0x7FFFFFFF) + le32(0)},
      {"negative slot count", le32(1) + col + le32(0xFFFFFFF0)},
      {"string length", le32(1) + col + le32(1) + le32(1) + le32(0x7FFFFFF0) + str_bytes("abc")},
      {"name length", le32(1) + le16(UDS_INT) + le32(0x40000000) + str_bytes("id") + Bytes(20)},
      {"unknown type", le32(1) + le16(99) + le32(0) + le16(0) + le32(0) + Bytes{0} + le32(0)},
  };
  for (const auto& c : cases) {
    kvoAutoClearRecord();
    EXPECT_EQ(read_mem(c.bytes), nullptr) << c.what;
    // A size from the stream must be checked against the bytes left before memory is asked for. A
    // length of 0x7FFFFFF0 with 3 bytes behind it would otherwise reach the allocator, and a
    // message with this prefix would show it.
    EXPECT_EQ(count_messages_starting("GlobalAlloc"), 0) << c.what;
  }
}

// A table with every value form the stream knows: strings of several types, integers,
// longs, bytes, handles, a hole and a nested table.
UdsTable* rich_table() {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, kvostr_dup("name"), 20, kvostr_dup("-"), '_');
  uds_add_col(t, UDS_INT, kvostr_dup("n"), 4, nullptr, 0);
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_TEXT, kvostr_dup("text"), 0, nullptr, 0);
  uds_add_col(t, UDS_BYTE, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_HANDLE, kvostr_dup("nested"), 0, nullptr, 0);
  // The row stores only a pointer to a table, so column 6 needs functions of its own: one writes
  // the nested table into the stream, the other deletes it along with the outer table.
  uds_set_col_write(t, 6, uds_write_nested);
  uds_set_col_free(t, 6, uds_delete_checked);
  for (int i = 0; i < 3; ++i) {
    UdsRow row = uds_add_new_row(t);
    udsrow_set_string_col_str(row, 0, i == 1 ? "" : "alpha");
    row[1] = -i;
    row[2] = 100000 * i;
    udsrow_set_string_col_str(row, 3, "a longer text\r\nwith two lines");
    row[4] = i;
    row[5] = reinterpret_cast<UdsValue>(t);  // a handle: written as 0
    UdsTable* nested = uds_create();
    uds_add_col(nested, UDS_STRING, nullptr, 0, nullptr, 0);
    udsrow_set_string_col_str(uds_add_new_row(nested), 0, "inner");
    row[6] = reinterpret_cast<UdsValue>(nested);
  }
  uds_delete_row_at(t, 1);
  return t;
}

// uds_read calls this when the columns are known but before it reads the rows. The stream holds no
// functions, so without the read set here column 6 would be taken for a plain handle.
void nested_install(UdsTable* t) {
  uds_set_col_read(t, 6, uds_read_nested);
  uds_set_col_free(t, 6, uds_delete_checked);
}

TEST(UdsStream, RichTableRoundTripsThroughAModelFile) {
  UdsTable* t = rich_table();
  Bytes bytes = file_bytes(t);
  uds_delete(t);
  UdsTable* back = read_file(bytes, kVersion, nested_install);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->ncols, 7);
  EXPECT_EQ(back->nslots, 3);
  // This is the row made with i = 2, hence -2, 200000 and 2 below. It still has index 2, since the
  // hole in slot 1 was written as well.
  UdsRow row = uds_row_by_index(back, 2);
  EXPECT_STREQ(uds_GetText(0, row), "alpha");
  EXPECT_EQ(row[1], -2);
  EXPECT_EQ(row[2], 200000);
  EXPECT_STREQ(uds_GetText(3, row), "a longer text\r\nwith two lines");
  EXPECT_EQ(row[4], 2);
  EXPECT_EQ(row[5], 0);  // handles mean nothing in a file
  auto* nested = reinterpret_cast<UdsTable*>(row[6]);
  ASSERT_NE(nested, nullptr);
  EXPECT_STREQ(uds_GetText(0, uds_row_by_index(nested, 0)), "inner");
  EXPECT_STREQ(back->cols[0].format, "-");
  EXPECT_EQ(back->cols[0].pad, '_');
  uds_delete(back);
  EXPECT_TRUE(ui::shown_messages().empty());
}

TEST(UdsStream, HandleColumnsWriteZeroBytes) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  uds_add_new_row(t)[0] = reinterpret_cast<UdsValue>(t);
  Bytes bytes = mem_bytes(t);
  uds_delete(t);
  // Needed before stepping back 4 bytes from the end. The only value comes last in the stream, and
  // the pointer put into the row isn't null, so zeros show that it was replaced.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0, 0, 0, 0}));
}

TEST(UdsStream, ModelFileTruncatedAtAnyByteFailsCleanlyWithTheTruncationMessage) {
  UdsTable* t = rich_table();
  Bytes bytes = file_bytes(t);
  uds_delete(t);
  // Tries each length from 0 to one byte short, so cuts fall inside counts, texts and nested
  // tables alike.
  for (size_t n = 0; n < bytes.size(); ++n) {
    kvoAutoClearRecord();
    UdsTable* back = read_file(bytes, kVersion, nested_install, n);
    EXPECT_EQ(back, nullptr) << "cut at " << n;
    uds_delete(back);
    EXPECT_EQ(count_messages_starting(kEofMessage), 1) << "cut at " << n;
    // One message in all: a cut inside a nested table fails both the inner and the outer read, yet
    // the user is told once.
    EXPECT_EQ(ui::shown_messages().size(), 1u) << "cut at " << n;
  }
  kvoAutoClearRecord();
  UdsTable* whole = read_file(bytes, kVersion, nested_install);
  EXPECT_NE(whole, nullptr);
  uds_delete(whole);
  EXPECT_TRUE(ui::shown_messages().empty());
}

TEST(UdsStream, TruncationMessageNamesTheOffset) {
  // The name's length (20) runs past the end of the file at offset 8.
  Bytes bytes = le32(1) + le16(UDS_STRING) + le16(20) + str_bytes("abcdef");
  EXPECT_EQ(read_file(bytes, kVersion), nullptr);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("Truncated KV1 file!"), std::string::npos);
  EXPECT_NE(shown[0].text.find("File offset = 8"), std::string::npos) << shown[0].text;
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[0].style & 0xFFu, 48u);
}

TEST(UdsStream, MemoryStreamTruncatedAtAnyByteFailsSilently) {
  UdsTable* t = rich_table();
  Bytes bytes = mem_bytes(t);
  uds_delete(t);
  for (size_t n = 0; n < bytes.size(); ++n) {
    UdsTable* back = read_mem(bytes, n, nested_install);
    EXPECT_EQ(back, nullptr) << "cut at " << n;
    uds_delete(back);
  }
  EXPECT_TRUE(ui::shown_messages().empty());
  UdsTable* whole = read_mem(bytes, SIZE_MAX, nested_install);
  EXPECT_NE(whole, nullptr);
  uds_delete(whole);
}

TEST(UdsStream, LongStringsAreCutTo32767Bytes) {
  std::string long_text(40000, 'x');
  // Index 32766 is the last of the 32767 bytes kept, so a 'y' at the end shows that the cut is
  // neither a byte early nor a byte late.
  long_text[32766] = 'y';
  for (bool file : {true, false}) {
    UdsTable* t = uds_create();
    uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
    udsrow_set_string_col_str(uds_add_new_row(t), 0, long_text.c_str());
    Bytes bytes = file ? file_bytes(t) : mem_bytes(t);
    uds_delete(t);
    UdsTable* back = file ? read_file(bytes, kVersion) : read_mem(bytes);
    ASSERT_NE(back, nullptr);
    std::string read_back = uds_GetText(0, uds_row_by_index(back, 0));
    EXPECT_EQ(read_back.size(), 32767u);
    EXPECT_EQ(read_back.back(), 'y');
    uds_delete(back);
  }
}

TEST(UdsStream, ColumnsNotStoredReadAsZeroWithoutConsumingInput) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  // Only column 1's value goes into the stream, so the reader has to install uds_read_nothing for
  // column 0; a plain integer read would take the 6 for it.
  uds_set_col_write(t, 0, uds_write_nothing);
  UdsRow row = uds_add_new_row(t);
  row[0] = 5;
  row[1] = 6;
  Bytes bytes = mem_bytes(t);
  uds_delete(t);
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, bytes.data(), bytes.size());
  kvoMemStreamRewind(ms);
  UdsStream s;
  udsio_init_mem(&s, ms, kVersion);
  UdsTable* back =
      uds_read(&s, [](UdsTable* table) { uds_set_col_read(table, 0, uds_read_nothing); });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(uds_row_val(0, uds_row_by_index(back, 0)), 0);
  EXPECT_EQ(uds_row_val(1, uds_row_by_index(back, 0)), 6);
  // Nothing left over shows that column 0 took no bytes and that column 1 took its own 4.
  EXPECT_EQ(kvoMemStreamRemaining(ms), 0u);
  uds_delete(back);
  kvoMemStreamFree(ms);
}

TEST(UdsStream, PreviousFormatWritesOnlyTheLeadingColumns) {
  UdsTable* t = uds_create();
  for (int c = 0; c < 3; ++c) uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  UdsRow row = uds_add_new_row(t);
  row[0] = 1, row[1] = 2, row[2] = 3;
  // Returns the former count, which is put back before uds_delete so that the table is deleted
  // with all three columns.
  int32_t old = uds_set_ncols(t, 2);
  Bytes bytes = mem_bytes(t);
  uds_set_ncols(t, old);
  uds_delete(t);
  UdsTable* back = read_mem(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ncols, 2);
  EXPECT_EQ(uds_row_val(1, uds_row_by_index(back, 0)), 2);
  uds_delete(back);
}

TEST(UdsStream, FailedStreamStaysFailed) {
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamRewind(ms);
  UdsStream s;
  udsio_init_mem(&s, ms, kVersion);
  int32_t v;
  EXPECT_EQ(udsio_read_int(&s, &v), 1);  // the 4 zero bytes of a new stream
  EXPECT_EQ(udsio_read_int(&s, &v), 0);
  EXPECT_EQ(udsio_failed(&s), 1);
  // The failed read sticks to the stream: even a write is refused afterwards, so a later call
  // can't cover up the failure.
  EXPECT_EQ(udsio_write_int32(&s, 1), 0);
  kvoMemStreamFree(ms);
}

}  // namespace

// A table without rows written from prepared bytes must give exactly what uds_write gives,
// in a model file and (through uds_write) in memory; tables whose bytes cannot be prepared
// fall back to uds_write.
// The definitions of a pooled layout are kept as first written and copied out for every
// later table of the layout: the bytes must be those of the same table with descriptors of
// its own, through many layouts (more than are kept at once), a layout with a long name
// (not kept), and a table whose columns change after it was written.
TEST(UdsStream, PooledLayoutsWriteTheirDefinitionsAsTablesOfTheirOwn) {
  // The width also goes into the row's integer, so tables of different layouts differ in their
  // rows as well. The same arguments give tables that write the same bytes.
  auto make = [](int width, const std::string& name) {
    UdsTable* t = uds_create();
    uds_add_col(t, UDS_STRING, kvostr_dup(name.c_str()), width, kvostr_dup("fmt"), 1);
    uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
    uds_add_new_row(t)[1] = width;
    return t;
  };
  std::vector<UdsTable*> pooled;
  std::vector<Bytes> expected;
  for (int k = 0; k < 12; ++k) {
    std::string name = k == 5 ? std::string(200, 'n') : "COL" + std::to_string(k);
    // The reference bytes come from a twin that keeps its own descriptors and is deleted before
    // the pooled table is made.
    UdsTable* own = make(10 + k, name);
    expected.push_back(file_bytes(own));
    uds_delete(own);
    UdsTable* t = make(10 + k, name);
    ASSERT_EQ(uds_share_cols(t), 1);
    pooled.push_back(t);
  }
  // The first round writes the layouts for the first time; the second comes back to layouts after
  // others have been written in between. Both must give the same bytes.
  for (int round = 0; round < 2; ++round)
    for (size_t k = 0; k < pooled.size(); ++k) {
      SCOPED_TRACE("layout " + std::to_string(k) + ", round " + std::to_string(round));
      EXPECT_EQ(file_bytes(pooled[k]), expected[k]);
      EXPECT_EQ(uds_col_defs_memo_check(), "");
    }
  // A pooled table whose column changes takes descriptors of its own and writes them.
  uds_set_col_width(pooled[11], 1, 7);
  // Layout 11 was made with width 10 + 11 = 21, so this twin matches it once both have the new
  // width in column 1.
  UdsTable* changed = make(21, "COL11");
  uds_set_col_width(changed, 1, 7);
  EXPECT_EQ(file_bytes(pooled[11]), file_bytes(changed));
  uds_delete(changed);
  // The kept bytes outlive the tables of their layouts, which a new table takes again.
  delete_all_tables(pooled);
  UdsTable* again = make(10, "COL0");
  ASSERT_EQ(uds_share_cols(again), 1);
  EXPECT_EQ(file_bytes(again), expected[0]);
  EXPECT_EQ(uds_col_defs_memo_check(), "");
  uds_delete(again);
}

TEST(UdsStream, PreparedEmptyTableWritesWhatUdsWriteWrites) {
  auto write_prepared = [](UdsTable* t, bool file) {
    UdsPreparedEmpty prepared = uds_prepare_empty(t);
    UdsStream s;
    Bytes out;
    if (file) {
      ModelFile f;
      udsio_init_file(&s, f.open_write(), kVersion);
      // Returns 1 also when nothing was prepared, as the call then goes through uds_write by
      // itself.
      EXPECT_EQ(uds_write_prepared_empty(t, prepared, &s), 1);
      f.close_fd();
      out = f.get();
    } else {
      KvoMemStream* ms = kvoMemStreamNew();
      udsio_init_mem(&s, ms, kVersion);
      EXPECT_EQ(uds_write_prepared_empty(t, prepared, &s), 1);
      out.assign(ms->block, ms->block + ms->size);
      kvoMemStreamFree(ms);
    }
    return out;
  };
  struct Case {
    const char* what;
    std::string name;
    bool with_row;
    bool prepared;
  } cases[] = {
      {"short texts", "PROP", false, true},
      {"a row", "PROP", true, false},
      {"a long column name", std::string(200, 'n'), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UdsTable* t = uds_create();
    uds_add_col(t, UDS_STRING, kvostr_dup(c.name.c_str()), 10, kvostr_dup("fmt"), 1);
    uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
    if (c.with_row) uds_add_new_row(t);
    // A length of 0 means that nothing was prepared, which is the case with a row and with the
    // 200-character name. The bytes written must match those of uds_write either way.
    EXPECT_EQ(uds_prepare_empty(t).length > 0, c.prepared);
    EXPECT_EQ(write_prepared(t, true), file_bytes(t));
    EXPECT_EQ(write_prepared(t, false), mem_bytes(t));
    uds_delete(t);
  }
  UdsTable* no_columns = uds_create();
  // A table without columns isn't prepared either, and the fallback writes the four zero bytes of
  // an empty table.
  EXPECT_EQ(uds_prepare_empty(no_columns).length, 0u);
  EXPECT_EQ(write_prepared(no_columns, true), (Bytes{0, 0, 0, 0}));
  uds_delete(no_columns);
}
