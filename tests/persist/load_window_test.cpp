// The load reads a model file through a window of it that is refilled as the reader moves
// on; fields, column definitions and rows that lie wholly in the window are taken from it
// directly, the rest through the checked reader. A table, counted string or record read
// across the window's edge, at every byte of it, must read exactly as one read whole, and a
// file that ends part way must fail once with the truncation message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/automation.h"
#include "persist/kv1_io.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int32_t kVersion = 241;
constexpr size_t kWindow = 1 << 18;  // the load window
const char kEofMessage[] = "* Unexpected END OF FILE reached. *";

struct TempFile {
  std::string path;
  TempFile() {
    char name[] = "/tmp/kelvo_window_XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    path = name;
  }
  ~TempFile() { unlink(path.c_str()); }
  void write(const Bytes& bytes) const {
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
};

// A table with named and formatted columns of every kind of value the default reader
// takes, two rows and a hole.
UdsTable* sample_table() {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_INT, kvostr_dup("Order"), 6, nullptr, 0);
  uds_add_col(t, UDS_STRING, kvostr_dup("Name"), 30, kvostr_dup("\n\r "), ' ');
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_BYTE, kvostr_dup("A rather longer column name than most"), 2, nullptr, 0);
  UdsRow first = uds_add_new_row(t);
  first[0] = -7;
  first[1] = reinterpret_cast<UdsValue>(kvostr_dup("first row"));
  first[2] = 70000;
  first[3] = 1;
  uds_add_new_row(t);  // the hole, once deleted below
  UdsRow second = uds_add_new_row(t);
  second[0] = 12;
  second[1] = reinterpret_cast<UdsValue>(kvostr_dup(std::string(300, 'x').c_str()));
  second[2] = -1;
  second[3] = 0;
  uds_delete_row_at(t, 1);
  return t;
}

// The bytes a table takes in a model file of kVersion.
Bytes table_bytes(UdsTable* t) {
  TempFile file;
  int fd = open(file.path.c_str(), O_WRONLY | O_TRUNC);
  UdsStream s;
  udsio_init_file(&s, fd, kVersion);
  EXPECT_EQ(uds_write(t, &s, nullptr), 1);
  close(fd);
  Bytes bytes;
  int in = open(file.path.c_str(), O_RDONLY);
  unsigned char buffer[4096];
  for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  close(in);
  return bytes;
}

std::string describe(UdsTable* t) {
  if (!t) return "null";
  std::string out;
  for (int c = 0; c < uds_get_ncols(t); ++c) {
    const UdsColumn& col = t->cols[c];
    out += std::to_string(col.type) + "/" + (col.name ? col.name : "-") + "/" +
           std::to_string(col.width) + "/" + (col.format ? col.format : "-") + "/" +
           std::to_string(col.pad) + ";";
  }
  for (int i = 0; i < uds_get_nslots(t); ++i) {
    UdsRow row = uds_row_by_index(t, i);
    out += "|";
    if (!row) continue;
    out += std::to_string(row[0]) + "," + reinterpret_cast<const char*>(row[1]) + "," +
           std::to_string(row[2]) + "," + std::to_string(row[3]);
  }
  return out;
}

// A file of filler bytes up to offset, then the table, a counted string and two fields.
Bytes file_with_table_at(size_t offset, const Bytes& table) {
  Bytes bytes(offset, 0xAB);
  bytes.insert(bytes.end(), table.begin(), table.end());
  const unsigned char tail[] = {5, 0, 'h', 'e', 'l', 'l', 'o', 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
  bytes.insert(bytes.end(), tail, tail + sizeof tail);
  return bytes;
}

int truncation_messages() {
  int n = 0;
  for (const auto& message : ui::shown_messages())
    if (message.text.find(kEofMessage) != std::string::npos) ++n;
  return n;
}

class LoadWindow : public testing::Test {
 protected:
  void SetUp() override {
    table = sample_table();
    bytes = table_bytes(table);
  }
  void TearDown() override {
    Kv1LoadEnd();
    uds_delete(table);
  }
  UdsTable* table = nullptr;
  Bytes bytes;
  TempFile file;
};

TEST_F(LoadWindow, TablesAndFieldsAcrossTheWindowEdgeReadAsWhole) {
  const std::string expected = describe(table);
  // The table starts before the edge by every amount up to its whole length.
  for (size_t before = 0; before <= bytes.size() + 13; ++before) {
    SCOPED_TRACE("table starts " + std::to_string(before) + " bytes before the edge");
    file.write(file_with_table_at(kWindow - before, bytes));
    int fd = open(file.path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(Kv1LoadBegin(fd));
    Kv1In in{fd, kVersion, false, file.path.c_str()};
    ASSERT_TRUE(kv1_skip(&in, kWindow - before));
    UdsStream s;
    udsio_init_file(&s, fd, kVersion);
    UdsTable* back = uds_read(&s, nullptr);
    EXPECT_EQ(describe(back), expected);
    uds_delete(back);
    hstring text = nullptr;
    uint16_t word = 0;
    int32_t value = 0;
    EXPECT_TRUE(kv1_counted(&in, &text));
    EXPECT_STREQ(text, "hello");
    mem_free(text);
    EXPECT_TRUE(kv1_u16(&in, &word));
    EXPECT_EQ(word, 0x1234);
    EXPECT_TRUE(kv1_i32(&in, &value));
    EXPECT_EQ(value, -2);
    EXPECT_EQ(kv1_left(&in), 0);
    EXPECT_FALSE(in.failed || udsio_failed(&s));
    Kv1LoadEnd();
    close(fd);
  }
  EXPECT_TRUE(ui::shown_messages().empty());
}

TEST_F(LoadWindow, FileEndingInsideATableAfterTheEdgeFailsOnceWithTheTruncationMessage) {
  Bytes whole = file_with_table_at(kWindow - 40, bytes);
  int shown = 0;
  for (size_t cut = kWindow - 40; cut < kWindow - 40 + bytes.size(); cut += 7) {
    SCOPED_TRACE("file cut at " + std::to_string(cut));
    file.write(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    int fd = open(file.path.c_str(), O_RDONLY);
    ASSERT_TRUE(Kv1LoadBegin(fd));
    Kv1In in{fd, kVersion, false, file.path.c_str()};
    ASSERT_TRUE(kv1_skip(&in, kWindow - 40));
    UdsStream s;
    udsio_init_file(&s, fd, kVersion);
    EXPECT_EQ(uds_read(&s, nullptr), nullptr);
    EXPECT_TRUE(udsio_failed(&s));
    EXPECT_EQ(truncation_messages(), ++shown);
    Kv1LoadEnd();
    close(fd);
  }
}

}  // namespace
