// The load reads a model file through a window of it that is refilled as the reader moves
// on; fields, column definitions and rows that lie wholly in the window are taken from it
// directly, the rest through the checked reader. A table, counted string or record read
// across the window's edge, at every byte of it, must read exactly as one read whole, and a
// file that ends part way must fail once with the truncation message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dbms/epp.h"
#include "domains/coldom.h"
#include "domains/coldom_file.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "indexes/index_tables.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "model/attribute.h"
#include "persist/kv1_io.h"
#include "tests/support/model_window.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int32_t kVersion = 241;
constexpr size_t kWindow = 1 << 16;  // the load window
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

// The bytes write puts in a model file of kVersion.
template <class Write>
Bytes written_bytes(Write write) {
  TempFile file;
  int fd = open(file.path.c_str(), O_WRONLY | O_TRUNC);
  UdsStream s;
  udsio_init_file(&s, fd, kVersion);
  FileSaveBegin(file.path.c_str(), fd);
  EXPECT_EQ(write(&s), 1);
  EXPECT_EQ(FileSaveEnd(fd), 1);
  close(fd);
  Bytes bytes;
  int in = open(file.path.c_str(), O_RDONLY);
  unsigned char buffer[4096];
  for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  close(in);
  return bytes;
}

// The bytes a table takes in a model file of kVersion.
Bytes table_bytes(UdsTable* t) {
  return written_bytes([t](UdsStream* s) { return uds_write(t, s, nullptr); });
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
  const unsigned char tail[] = {5, 0, 'h', 'e', 'l', 'l', 'o', 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
  Bytes bytes;
  bytes.reserve(offset + table.size() + sizeof tail);
  bytes.resize(offset, 0xAB);
  bytes.insert(bytes.end(), table.begin(), table.end());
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

// Value lists, property-set tables and index tables that lie wholly in the window are read
// straight into tables of their layout; across the edge they are read the general way.
// Both must give the same tables, and a file cut inside one must fail once.

// The bytes of the tables read, written again, and whether each has the layout every
// table of its kind shares.
std::string mem_bytes(const std::function<int(UdsStream*)>& write) {
  KvoMemStream* m = kvoMemStreamNew();
  UdsStream w;
  udsio_init_mem(&w, m, kVersion);
  std::string out = write(&w) ? "" : "<write failed>";
  kvoMemStreamRewind(m);
  for (char c; kvoMemStreamRead(m, &c, 1);) out += c;
  kvoMemStreamFree(m);
  return out;
}

std::string describe_list(UdsTable* list) {
  if (!list) return "null";
  UdsTable* fresh = ColDomValuesNew();
  std::string out = list->cols == fresh->cols ? "shared;" : "own;";
  uds_delete(fresh);
  out += ColDomValuesCheck(list) + ";";
  for (int i = 0; i < uds_get_nslots(list); ++i)
    if (UdsRow row = uds_row_by_index(list, i))
      out += std::to_string(row[0]) + "=" + reinterpret_cast<const char*>(row[1]) + ",";
  return out + mem_bytes([list](UdsStream* s) { return ColDomValuesWrite(list, s); });
}

UdsTable* stored_list(const std::vector<std::pair<int32_t, const char*>>& rows) {
  UdsTable* list = ColDomValuesNew();
  for (const auto& [id, text] : rows) {
    UdsRow row = uds_append_new_row(list);
    row[0] = id;
    row[1] = reinterpret_cast<UdsValue>(text ? kvostr_dup(text) : nullptr);
    if (!text) uds_delete_row_at(list, uds_get_nslots(list) - 1);  // a hole
  }
  return list;
}

// One reader of the window's tables: the bytes it reads and what it reads from them.
struct TableCase {
  std::string what;
  Bytes bytes;
  std::function<std::string(UdsStream*)> read;
};

// What read gives for the table at offset of a file of the bytes whole.
std::string read_from(TempFile& file, const Bytes& whole, size_t offset,
                      const std::function<std::string(UdsStream*)>& read, bool* failed = nullptr) {
  file.write(whole);
  int fd = open(file.path.c_str(), O_RDONLY);
  EXPECT_TRUE(Kv1LoadBegin(fd));
  Kv1In in{fd, kVersion, false, file.path.c_str()};
  EXPECT_TRUE(kv1_skip(&in, offset));
  UdsStream s;
  udsio_init_file(&s, fd, kVersion);
  std::string got = read(&s);
  if (failed) *failed = udsio_failed(&s) != 0;
  Kv1LoadEnd();
  close(fd);
  return got;
}

void expect_alike_at_every_edge(TempFile& file, const TableCase& c) {
  SCOPED_TRACE(c.what);
  auto read_at = [&](size_t offset, const Bytes& whole, bool* failed) {
    return read_from(file, whole, offset, c.read, failed);
  };
  bool failed = false;
  // Read twice inside the window: the first read may be what later reads take their
  // layout from.
  std::string inside = read_at(64, file_with_table_at(64, c.bytes), &failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(read_at(64, file_with_table_at(64, c.bytes), &failed), inside);
  for (size_t before = 1; before <= c.bytes.size(); ++before) {
    SCOPED_TRACE("starts " + std::to_string(before) + " bytes before the edge");
    EXPECT_EQ(read_at(kWindow - before, file_with_table_at(kWindow - before, c.bytes), &failed),
              inside);
    EXPECT_FALSE(failed);
  }
  // Cut inside the window, and after the edge.
  int shown = truncation_messages();
  for (size_t start : {size_t{64}, kWindow - 8}) {
    Bytes whole = file_with_table_at(start, c.bytes);
    for (size_t cut = start + 1; cut < start + c.bytes.size(); cut += 5) {
      SCOPED_TRACE("cut " + std::to_string(cut - start) + " bytes in");
      read_at(start, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), &failed);
      EXPECT_TRUE(failed);
      EXPECT_EQ(truncation_messages(), ++shown);
    }
  }
  EXPECT_TRUE(ui::shown_messages().size() == static_cast<size_t>(shown));
}

TEST_F(LoadWindow, ValueListsReadAlikeInsideAndAcrossTheEdge) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, const char*>> rows;  // a null text stands for a hole
  } cases[] = {
      {"proper", {{CDT_DATATYPE, "INT"}, {CDT_DOMAIN_NOTE, "n"}}},
      {"empty", {}},
      {"empty text", {{CDT_DOMAIN_NOTE, ""}}},
      {"hole", {{CDT_DATATYPE, "INT"}, {0, nullptr}, {CDT_DOMAIN_NOTE, "n"}}},
      {"id twice", {{CDT_DATATYPE, "INT"}, {CDT_DOMAIN_NOTE, "n"}, {CDT_DATATYPE, "C"}}},
  };
  std::vector<TableCase> tables;
  for (const Case& c : cases) {
    UdsTable* stored = stored_list(c.rows);
    Bytes bytes = written_bytes([stored](UdsStream* s) { return ColDomValuesWrite(stored, s); });
    uds_delete(stored);
    tables.push_back({c.what, bytes, [](UdsStream* s) {
                        UdsTable* list = ColDomValuesRead(s);
                        std::string got = describe_list(list);
                        uds_delete(list);
                        return got;
                      }});
  }
  // A long list with repeated ids.
  std::vector<std::pair<int32_t, const char*>> many;
  for (int i = 0; i < 70; ++i) many.push_back({i % 2 ? CDT_DATATYPE : CDT_DOMAIN_NOTE, "v"});
  UdsTable* stored = stored_list(many);
  tables.push_back({"long",
                    written_bytes([stored](UdsStream* s) { return ColDomValuesWrite(stored, s); }),
                    tables[0].read});
  uds_delete(stored);
  for (const TableCase& c : tables) expect_alike_at_every_edge(file, c);
  EXPECT_EQ(ColDomFileCheck(), "");  // the value kinds the reads kept
}

// The bytes of a value list of the usual head, its rows given as they stand in a file: an
// id with an integer or a text, or a hole (a row of no values).
struct StoredRow {
  int32_t id;
  const char* text;  // null: the integer below, or a hole when id is 0
  int32_t integer;
};
Bytes list_bytes(const std::vector<StoredRow>& rows) {
  Bytes b;
  auto u16 = [&b](uint32_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  u32(2);
  b.insert(b.end(), 18, 0);  // two unnamed integer columns
  u32(static_cast<uint32_t>(rows.size()));
  for (const StoredRow& r : rows) {
    if (r.id == 0 && !r.text) {
      u32(0);
      continue;
    }
    u32(2);
    u32(static_cast<uint32_t>(r.id));
    if (r.text) {
      u16(static_cast<uint32_t>(std::strlen(r.text)));
      b.insert(b.end(), r.text, r.text + std::strlen(r.text));
    } else {
      u32(static_cast<uint32_t>(r.integer));
    }
  }
  return b;
}

// Lists of integer and text rows, in the current form and in the old form that stores each
// id less 996, inside the window and across its edge: the ids and values read, and the
// bytes the list writes again.
TEST_F(LoadWindow, IntegerAndTextRowsOfValueListsReadAlikeInBothForms) {
  auto describe_values = [](UdsTable* list) {
    if (!list) return std::string("null");
    std::string out = ColDomValuesCheck(list) + ";";
    for (int i = 0; i < uds_get_nslots(list); ++i)
      if (UdsRow row = uds_row_by_index(list, i))
        out += std::to_string(row[0]) + "=" +
               (row[0] == CDT_NULL_OPTION ? std::to_string(row[1])
                                          : std::string(reinterpret_cast<const char*>(row[1]))) +
               ",";
    return out + mem_bytes([list](UdsStream* s) { return ColDomValuesWrite(list, s); });
  };
  struct Case {
    const char* what;
    bool old_form;
    std::vector<StoredRow> rows;
    std::string expected;  // the ids and values read
  } cases[] = {
      {"integer and text",
       false,
       {{CDT_NULL_OPTION, nullptr, 1}, {CDT_DATATYPE, "INT", 0}},
       "5=1,2=INT,"},
      {"negative integer", false, {{CDT_NULL_OPTION, nullptr, -2}}, "5=-2,"},
      {"empty text", false, {{CDT_DATATYPE, "", 0}, {CDT_NULL_OPTION, nullptr, 0}}, "2=,5=0,"},
      {"hole between",
       false,
       {{CDT_NULL_OPTION, nullptr, 2}, {0, nullptr, 0}, {CDT_DATATYPE, "C", 0}},
       "5=2,2=C,"},
      {"old form",
       true,
       {{CDT_NULL_OPTION - 996, nullptr, 1}, {CDT_DATATYPE - 996, "DATE", 0}},
       "5=1,2=DATE,"},
  };
  for (const Case& c : cases) {
    auto read = [&c, describe_values](UdsStream* s) {
      UdsTable* list = ColDomValuesReadForm(s, c.old_form);
      std::string got = describe_values(list);
      uds_delete(list);
      return got;
    };
    expect_alike_at_every_edge(file, {c.what, list_bytes(c.rows), read});
    std::string inside = read_from(file, file_with_table_at(64, list_bytes(c.rows)), 64, read);
    EXPECT_NE(inside.find(";" + c.expected), std::string::npos) << c.what << ": " << inside;
  }
  EXPECT_EQ(ColDomFileCheck(), "");
}

TEST_F(LoadWindow, PropertySetTablesReadAlikeInsideAndAcrossTheEdge) {
  ColDoms* table = ColDomsNew();
  ColDom* sets[3];
  for (int i = 0; i < 3; ++i) {
    sets[i] = ColDomOfRow(uds_append_new_row(table));
    sets[i]->values = stored_list({{CDT_DATATYPE, "INT"}, {CDT_DOMAIN_NOTE, i ? "b" : "a"}});
    sets[i]->domain_id = 10 + i;
    sets[i]->kind = i ? COLDOM_LOCAL : COLDOM_USER;
    sets[i]->jtr_id = 0;
    sets[i]->scratch = i ? 0 : -1;  // the stored parent index
    sets[i]->parent = i ? sets[0] : nullptr;
  }
  Bytes bytes = written_bytes([table](UdsStream* s) { return ColDomsWrite(table, s); });
  for (int i = 0; i < 3; ++i) sets[i]->parent = nullptr;
  ColDomsDelete(table);
  expect_alike_at_every_edge(
      file, {"sets", bytes, [](UdsStream* s) {
               ColDoms* read = ColDomsRead(s, nullptr, false, false);
               if (!read) return std::string("null");
               ColDoms* fresh = ColDomsNew();
               std::string out = read->cols == fresh->cols ? "shared;" : "own;";
               ColDomsDelete(fresh);
               ColDomsForEach(read, [&](ColDom* set) {
                 out += std::to_string(reinterpret_cast<intptr_t>(set->parent)) + "/" +
                        std::to_string(set->scratch) + "/" + std::to_string(set->domain_id) + "/" +
                        std::to_string(set->kind) + "/" + describe_list(set->values) + ";";
                 return true;
               });
               ColDomsResolveParents(read, read, read);
               ColDomsDelete(read);
               return out;
             }});
}

// Heads of tables in the window are taken by their bytes once taken before: each head
// must still be taken by its own length, a head like a kept one but for a byte parsed
// afresh, and one of another column count refused.
TEST_F(LoadWindow, TableHeadsTakenAgainByTheirBytesKeepTheirOwnLengths) {
  auto head = [](const char* name, int32_t ncols) {
    UdsTable* t = uds_create();
    for (int32_t c = 0; c < ncols; ++c)
      uds_add_col(t, UDS_INT, c == 0 && name ? kvostr_dup(name) : nullptr, 4, nullptr, 0);
    Bytes b = table_bytes(t);
    uds_delete(t);
    b.erase(b.end() - 4, b.end());  // without the slot count
    return b;
  };
  const Bytes plain = head(nullptr, 2), named = head("ID", 2), other = head("IE", 2);
  const Bytes three = head(nullptr, 3);
  Bytes all;
  for (const Bytes* b : {&plain, &named, &plain, &other, &named, &three})
    all.insert(all.end(), b->begin(), b->end());
  const Bytes whole = file_with_table_at(64, all);
  file.write(whole);
  auto left_after = [&whole](size_t at) { return static_cast<long>(whole.size() - at); };
  int fd = open(file.path.c_str(), O_RDONLY);
  ASSERT_TRUE(Kv1LoadBegin(fd));
  Kv1In in{fd, kVersion, false, file.path.c_str()};
  ASSERT_TRUE(kv1_skip(&in, 64));
  UdsStream s;
  udsio_init_file(&s, fd, kVersion);
  size_t at = 64;
  for (const Bytes* b : {&plain, &named, &plain, &other, &named}) {
    ASSERT_EQ(uds_take_file_head(&s, 2), 1);
    at += b->size();
    EXPECT_EQ(udsio_remaining(&s), left_after(at));
  }
  EXPECT_EQ(uds_take_file_head(&s, 2), 0);  // three columns
  EXPECT_EQ(udsio_remaining(&s), left_after(at));
  EXPECT_EQ(uds_take_file_head(&s, 3), 1);
  EXPECT_EQ(udsio_remaining(&s), left_after(at + three.size()));
  EXPECT_FALSE(udsio_failed(&s));
  Kv1LoadEnd();
  close(fd);
}

// A stored table may hold a hole and a set of fewer values than the seven written now:
// those rows are read the general way among the others.
TEST_F(LoadWindow, PropertySetTablesWithAHoleAndAShortRowReadAlike) {
  ColDoms* table = ColDomsNew();
  ColDom* set = ColDomOfRow(uds_append_new_row(table));
  set->values = stored_list({{CDT_DATATYPE, "INT"}});
  set->domain_id = 12;
  set->kind = COLDOM_USER;
  set->scratch = -1;
  Bytes whole = written_bytes([table](UdsStream* s) { return ColDomsWrite(table, s); });
  Bytes list = written_bytes([set](UdsStream* s) { return ColDomValuesWrite(set->values, s); });
  ColDomsDelete(table);
  size_t row_size = 8 + list.size() + 16;
  ASSERT_GT(whole.size(), 4 + row_size);
  size_t head = whole.size() - 4 - row_size;
  Bytes row(whole.end() - static_cast<long>(row_size), whole.end());
  Bytes bytes(whole.begin(), whole.begin() + static_cast<long>(head));
  auto u32 = [&bytes](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  u32(3);  // the set, a hole, a set of six values (no parent kind)
  bytes.insert(bytes.end(), row.begin(), row.end());
  u32(0);
  u32(6);
  bytes.insert(bytes.end(), row.begin() + 4, row.end() - 4);
  expect_alike_at_every_edge(file, {"hole and short row", bytes, [](UdsStream* s) {
                                      ColDoms* read = ColDomsRead(s, nullptr, false, false);
                                      if (!read) return std::string("null");
                                      std::string out = std::to_string(uds_get_nslots(read)) + ";";
                                      ColDomsForEach(read, [&](ColDom* set) {
                                        out += std::to_string(set->domain_id) + "/" +
                                               std::to_string(set->kind) + "/" +
                                               describe_list(set->values) + ";";
                                        return true;
                                      });
                                      ColDomsResolveParents(read, read, read);
                                      ColDomsDelete(read);
                                      return out;
                                    }});
  std::string got = read_from(file, file_with_table_at(64, bytes), 64, [](UdsStream* s) {
    ColDoms* read = ColDomsRead(s, nullptr, false, false);
    int sets = 0;
    ColDomsForEach(read, [&](ColDom* set) {
      sets += set->domain_id == 12 ? 1 : 100;
      return true;
    });
    std::string out = std::to_string(uds_get_nslots(read)) + " slots, " + std::to_string(sets);
    ColDomsResolveParents(read, read, read);
    ColDomsDelete(read);
    return out;
  });
  EXPECT_EQ(got, "3 slots, 2");
}

TEST_F(LoadWindow, IndexTablesReadAlikeInsideAndAcrossTheEdge) {
  HWND w = fuzz::model_window_open();
  auto table = [w](const char* name) {
    EntityRecord* e = EntCreate(w, ENT_INDEPENDENT, false, false);
    EntSetNameChecked(e, name, false);
    AttInsertByName(e, "ID", KEY_PRIMARY, 0, nullptr, false);
    AttInsertByName(e, "CODE", KEY_PRIMARY, 1, nullptr, false);
    AttInsertByName(e, "NOTE", KEY_NON_KEY, 2, nullptr, false);
    return e;
  };
  EntityRecord* source = table("T");
  EntityRecord* into = table("U");
  // The bytes of a table's index tables written again.
  auto written_again = [](EntityRecord* e) {
    return mem_bytes([e](UdsStream* m) { return uds_write(EntIndexTable(e), m, nullptr); }) +
           mem_bytes([e](UdsStream* m) { return IndexMembersWrite(e, EntIndexMemberTable(e), m); });
  };
  const UdsColumn* layouts[2] = {nullptr, nullptr};
  auto read = [&](UdsStream* s) {
    if (!TableIndexesRead(into, s)) return std::string("failed");
    UdsTable* tables[2] = {EntIndexTable(into), EntIndexMemberTable(into)};
    std::string out;
    for (int k = 0; k < 2; ++k) {
      if (!layouts[k]) layouts[k] = tables[k]->cols;
      out += tables[k]->cols == layouts[k] ? "same;" : "other;";
    }
    return out + written_again(into);
  };
  // Without physical properties, then (once the empty ones are known) with one.
  for (const char* value : {static_cast<const char*>(nullptr), "10"}) {
    if (value)
      epp_set_prop_by_name(IndexGetPhysProps(uds_row_by_index(EntIndexTable(source), 0)),
                           DBMS_ORACLE, "PCTFREE", value);
    Bytes bytes = written_bytes([source](UdsStream* s) { return TableIndexesWrite(source, s); });
    std::string expected = written_again(source);
    expect_alike_at_every_edge(file, {value ? "with a property" : "plain", bytes, read});
    EXPECT_EQ(read_from(file, file_with_table_at(64, bytes), 64, read), "same;same;" + expected);
  }
  fuzz::model_window_close(w);
}

}  // namespace
