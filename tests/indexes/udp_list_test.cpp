// User-defined property value lists: order and replacement, growth, type normalisation,
// the cursor walk, the exact bytes of the file and memory forms, damaged file forms, and
// the deep copy that table copies make of a list column.
#include "indexes/udp_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/automation.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file holding given bytes (or receiving them), read through a descriptor.
struct TempFile {
  std::string path;
  int fd = -1;
  // mkstemp makes the file and leaves it empty, so the later opens with O_TRUNC need no O_CREAT.
  // Its descriptor is closed at once because open_as opens a new one with the flags each step
  // needs.
  TempFile() {
    char name[] = "/tmp/kelvo_udp_XXXXXX";
    int made = mkstemp(name);
    close(made);
    path = name;
  }
  ~TempFile() {
    if (fd >= 0) close(fd);
    unlink(path.c_str());
  }
  // Holds one descriptor at a time: the former one is closed before the next open, and the last
  // one by the destructor. The result is widened to intptr_t to be passed as the handle of the
  // list functions; callers do not close it.
  intptr_t open_as(int flags) {
    if (fd >= 0) close(fd);
    fd = open(path.c_str(), flags);
    return fd;
  }
  void put(const Bytes& bytes) {
    open_as(O_WRONLY | O_TRUNC);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  Bytes get() {
    // Opening anew starts the read at offset 0, wherever the writing descriptor had stopped.
    open_as(O_RDONLY);
    Bytes out;
    uint8_t b[256];
    ssize_t r;
    while ((r = read(fd, b, sizeof b)) > 0) out.insert(out.end(), b, b + r);
    return out;
  }
};

// Writes the list through the stream writer and returns the whole file. The check on the result
// does not stop the test, so a failed write also shows up as wrong bytes in the caller's
// comparison.
Bytes file_form(const UdpList* list) {
  TempFile f;
  EXPECT_EQ(kvoUdpListWrite(f.open_as(O_WRONLY | O_TRUNC), list, 0), 1);
  return f.get();
}

// Returns a list the caller must destroy, or null where the reader refuses the bytes. The file is
// already gone when the caller sees the list.
UdpList* read_file_form(const Bytes& bytes) {
  TempFile f;
  f.put(bytes);
  return kvoUdpListRead(f.open_as(O_RDONLY), 0);
}

Bytes memory_form(const UdpList* list) {
  KvoMemStream* ms = kvoMemStreamNew();
  // The stream pointer travels as an integer in the first slot. read_memory_form builds the same
  // four values, so the two helpers must be changed together.
  intptr_t record[4] = {reinterpret_cast<intptr_t>(ms), 0, 1, 0};
  EXPECT_EQ(kvoUdpListWriteEx(record, list), 1);
  // The stream was new, so its cursor now equals the number of bytes written. They are copied out
  // before the stream and its block are freed.
  Bytes out(ms->block, ms->block + ms->cursor);
  kvoMemStreamFree(ms);
  return out;
}

UdpList* read_memory_form(const Bytes& bytes) {
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, bytes.data(), bytes.size());
  // Writing left the cursor behind the last byte; without the rewind the reader would start at the
  // end.
  kvoMemStreamRewind(ms);
  intptr_t record[4] = {reinterpret_cast<intptr_t>(ms), 0, 1, 0};
  UdpList* list = kvoUdpListReadEx(record);
  kvoMemStreamFree(ms);
  return list;
}

// Positions count from 0 here, while the cursor functions count from 1. The values are copied into
// strings, so a snapshot stays valid after the list changes or is destroyed.
std::vector<std::pair<uint32_t, std::string>> entries(const UdpList* list) {
  std::vector<std::pair<uint32_t, std::string>> out;
  for (int32_t p = 0; p < list->count(); ++p) out.emplace_back(list->key_at(p), list->value_at(p));
  return out;
}

using Entries = std::vector<std::pair<uint32_t, std::string>>;

TEST(UdpList, KeepsInsertionOrderAndReplacesInPlace) {
  UdpList* list = CreateUdpList();
  SetUdpListVal(list, 7, "a");
  SetUdpListVal(list, 3, "b");
  // Key 7 already stands first, so its new value takes that place and 3 stays second.
  SetUdpListVal(list, 7, "c");
  EXPECT_EQ(entries(list), (Entries{{7, "c"}, {3, "b"}}));
  // An empty value removes the entry, and so does a null one below. Once the list is empty, its
  // head cursor is 0.
  SetUdpListVal(list, 7, "");
  EXPECT_EQ(entries(list), (Entries{{3, "b"}}));
  SetUdpListVal(list, 3, nullptr);
  EXPECT_EQ(GetHeadUdpListVal(list), 0);
  DestroyUdpList(list);
}

TEST(UdpList, GrowsByFourAndReadListsHoldExactlyTheirCount) {
  UdpList list;
  for (uint32_t k = 1; k <= 4; ++k) list.set(k, "v");
  EXPECT_EQ(list.capacity(), 4);
  // The fifth key finds all four places taken, and the capacity goes from 4 to 8.
  list.set(5, "v");
  EXPECT_EQ(list.capacity(), 8);
  list.set(6, "v");
  UdpList* read = read_file_form(file_form(&list));
  ASSERT_NE(read, nullptr);
  // The written list had room for 8 but held 6 entries; the reader makes room for just those 6.
  // The next new key therefore has to grow the list at once, from 6 to 10.
  EXPECT_EQ(read->capacity(), 6);
  read->set(9, "w");
  EXPECT_EQ(read->capacity(), 10);
  DestroyUdpList(read);
}

TEST(UdpList, TypeValidationNormalisesByKeyType) {
  struct Case {
    const char* label;
    int32_t type;
    const char* text;
    // Null means that the key must be absent afterwards.
    const char* stored;
  } cases[] = {
      {"integer after a blank, digits cut at letters", 1, " 12abc", "12"},
      {"integer without digits", 1, "abc", "0"},
      {"real written back short", 5, "2.50", "2.5"},
      {"text as given", 2, " x ", " x "},
      {"list as given", 6, "a,b", "a,b"},
      {"unknown type removes", 7, "1", nullptr},
  };
  for (const Case& c : cases) {
    UdpList* list = CreateUdpList();
    // The earlier value tells a removal from a call that does nothing: with the unknown type "old"
    // has to disappear, not merely stay unreplaced.
    SetUdpListVal(list, 4, "old");
    SetUdpListValWithTypeValidation(list, 4, c.text, c.type);
    const char* got = GetUdpListVal(list, 4);
    if (c.stored)
      EXPECT_STREQ(got, c.stored) << c.label;
    else
      EXPECT_EQ(got, nullptr) << c.label;
    DestroyUdpList(list);
  }
}

TEST(UdpList, CursorWalksOneBasedAndEndsAtZero) {
  UdpList* list = CreateUdpList();
  SetUdpListVal(list, 10, "x");
  SetUdpListVal(list, 20, "y");
  SetUdpListValNumber(list, 30, -4);
  std::vector<int32_t> cursors;
  std::vector<uint32_t> keys;
  ASSERT_EQ(GetHeadUdpListVal(list), 1);
  // GetNextUdpListVal returns the key at the cursor and then moves the cursor on, writing 0 after
  // the last entry. With three entries the cursor runs 1, 2, 3, 0, and that 0 ends the loop.
  for (int32_t cursor = 1; cursor != 0;) {
    cursors.push_back(cursor);
    keys.push_back(GetNextUdpListVal(list, &cursor));
  }
  EXPECT_EQ(cursors, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(keys, (std::vector<uint32_t>{10, 20, 30}));
  EXPECT_EQ(GetUdpListValNumber(list, 30), -4);
  EXPECT_STREQ(GetUdpListValFromPos(list, 2), "y");
  EXPECT_EQ(GetUdpListValFromPos(list, 4), nullptr);
  // Past the last of three entries the call returns key 0 and leaves the cursor at 4. A loop that
  // waits for 0 must therefore start from a valid position, such as the one GetHeadUdpListVal
  // gives.
  int32_t beyond = 4;
  EXPECT_EQ(GetNextUdpListVal(list, &beyond), 0u);
  EXPECT_EQ(beyond, 4);
  DestroyUdpList(list);
}

// On a null list, lookups give null or 0 and the setting, removing and destroying calls do
// nothing, so callers need not test for a list first.
TEST(UdpList, NullListsAreAcceptedEverywhere) {
  int32_t cursor = 1;
  EXPECT_EQ(CopyUdpList(nullptr), nullptr);
  EXPECT_EQ(GetUdpListVal(nullptr, 1), nullptr);
  EXPECT_EQ(GetUdpListValNumber(nullptr, 1), 0);
  EXPECT_EQ(GetNextUdpListVal(nullptr, &cursor), 0u);
  SetUdpListVal(nullptr, 1, "x");
  UdpListRemoveKey(nullptr, 1);
  DestroyUdpList(nullptr);
  EXPECT_EQ(kvoUdpListConvertOld(nullptr, nullptr, 3), nullptr);
}

// Numbers are 32-bit, low byte first: a first word that is 0 when no list follows, the entry
// count, then key, length and text for each entry. The text has no terminator, so the list {7,
// "ab"} takes 4 + 4 + 4 + 4 + 2 = 18 bytes.
TEST(UdpListForms, FileAndMemoryBytesAreExact) {
  UdpList empty;
  UdpList one;
  one.set(7, "ab");
  EXPECT_EQ(file_form(nullptr), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(file_form(&empty), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(file_form(&one), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));
  EXPECT_EQ(memory_form(nullptr), (Bytes{0, 0, 0, 0}));
  // The memory form keeps an empty list apart from a null one by writing a count of 0. The file
  // form writes a single zero word for both, which is why an empty list comes back from a file as
  // null but from memory as a list without entries.
  EXPECT_EQ(memory_form(&empty), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(memory_form(&one), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));

  EXPECT_EQ(read_file_form(file_form(&empty)), nullptr);
  UdpList* back = read_memory_form(memory_form(&empty));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->count(), 0);
  DestroyUdpList(back);
  back = read_file_form(file_form(&one));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(entries(back), (Entries{{7, "ab"}}));
  DestroyUdpList(back);
}

TEST(UdpListForms, DamagedFileFormsReadAsNull) {
  const Bytes good = {1, 0, 0,   0,   2, 0, 0, 0, 7, 0, 0, 0, 2,  0,
                      0, 0, 'a', 'b', 3, 0, 0, 0, 1, 0, 0, 0, 'c'};
  // Tries every proper prefix of the 27 bytes from one byte up. A cut at 18 leaves the first entry
  // whole, yet the result must be null and not a list of one entry.
  for (size_t cut = 1; cut < good.size(); ++cut) {
    Bytes part(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_EQ(read_file_form(part), nullptr) << "cut at " << cut;
  }
  // The numbers are read as signed: FF FF FF 7F is the largest positive count, FF FF FF FF is -1,
  // and the length F0 FF FF FF is -16. Each must be refused instead of being used as a size.
  struct Case {
    const char* label;
    Bytes bytes;
  } cases[] = {
      {"count beyond the file", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 7, 0, 0, 0, 1, 0, 0, 0, 'a'}},
      {"negative count", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"length beyond the file", {1, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 'a'}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_file_form(c.bytes), nullptr) << c.label;
  // The memory reader is held to the same rule: the count says 65535, but only one key follows.
  EXPECT_EQ(read_memory_form({1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 7, 0, 0, 0}), nullptr);
}

// Reading differs from setting when a key repeats: the first value stays and later ones are
// dropped, whereas SetUdpListVal would replace it. Of the three entries counted here only {3, "b"}
// remains.
TEST(UdpListForms, EmptyValuesAndRepeatedKeysAreDropped) {
  UdpList* list = read_file_form({1, 0, 0, 0, 3, 0, 0, 0,       //
                                  7, 0, 0, 0, 0, 0, 0, 0,       // empty value
                                  3, 0, 0, 0, 1, 0, 0, 0, 'b',  //
                                  3, 0, 0, 0, 1, 0, 0, 0, 'c'});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(entries(list), (Entries{{3, "b"}}));
  DestroyUdpList(list);
  list = read_memory_form({1, 0, 0, 0, 2, 0, 0, 0, 5,  0, 0, 0, 1, 0, 0, 0, 'x',  //
                           5, 0, 0, 0, 1, 0, 0, 0, 'y'});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(entries(list), (Entries{{5, "x"}}));
  DestroyUdpList(list);
}

// Texts of every length around the bytes a list keeps in its own block, and more entries
// than it keeps there: each value reads back as set after replacements, removals and a
// copy, whichever block holds it.
TEST(UdpList, ValuesOfAnyLengthSurviveReplaceRemoveAndCopy) {
  // The boundary cases are own - 1 and own characters, since the terminating zero needs a byte as
  // well.
  const size_t own = UdpList::kOwnText;
  struct Case {
    const char* label;
    std::vector<size_t> lengths;  // the values set, keys 1, 2, ... in order
  } cases[] = {
      {"one short value", {1}},
      {"a value that just fits", {own - 1}},
      {"a value one byte too long", {own}},
      {"short values filling the room, then one more", {20, 20, 20, 20}},
      {"more entries than the list keeps itself", {3, 3, 3, 3, 3, 3}},
      {"long values only", {own * 2, own * 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UdpList list;
    Entries expected;
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      // Each value repeats its own letter, so text taken from a neighbouring entry would show even
      // where the lengths are equal.
      std::string value(c.lengths[i], static_cast<char>('a' + i));
      list.set(static_cast<uint32_t>(i + 1), value.c_str());
      expected.emplace_back(static_cast<uint32_t>(i + 1), value);
    }
    EXPECT_EQ(entries(&list), expected);
    // The first value replaced by a longer one, the last removed, another added.
    std::string longer(c.lengths[0] + own / 2, 'z');
    list.set(1, longer.c_str());
    expected[0].second = longer;
    // The last key equals the number of values. In the cases with one value this is the entry just
    // replaced, so the list is empty before key 99 is added.
    list.remove(static_cast<uint32_t>(c.lengths.size()));
    expected.pop_back();
    list.set(99, "after");
    expected.emplace_back(99, "after");
    EXPECT_EQ(entries(&list), expected);
    UdpList* copy = CopyUdpList(&list);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(entries(copy), expected);
    DestroyUdpList(copy);
    // Emptied and filled again, the list holds only the new values.
    for (const auto& [key, value] : Entries(expected)) list.remove(key);
    EXPECT_EQ(list.count(), 0);
    // After the removals the longest value that fits is stored again, which would show text left
    // over from the removed entries.
    list.set(5, std::string(own - 1, 'q').c_str());
    EXPECT_EQ(entries(&list), (Entries{{5, std::string(own - 1, 'q')}}));
  }
}

// The file form put in one piece is the bytes of the stream writer, and taken in one piece
// it gives the list the stream reader gives; a list cut anywhere is not taken (the stream
// reader then says what is wrong), and nothing of it is kept.
TEST(UdpListForms, OnePieceFormsMatchTheStreamForms) {
  UdpList empty, one, many;
  one.set(7, "ab");
  // The six values are 20, 40 and so on up to 120 characters long.
  for (uint32_t k = 1; k <= 6; ++k) many.set(k, std::string(k * 20, 'm').c_str());
  const UdpList* lists[] = {nullptr, &empty, &one, &many};
  for (const UdpList* list : lists) {
    SCOPED_TRACE(list ? list->count() : -1);
    Bytes stream = file_form(list);
    // The test has to stop here on a difference: the buffer below is sized from the stream form,
    // and put_file would write past it if its own form were longer.
    ASSERT_EQ(UdpList::file_size(list), stream.size());
    Bytes put(stream.size() + 3, 0xEE);
    EXPECT_EQ(UdpList::put_file(list, put.data()), put.data() + stream.size());
    EXPECT_EQ(Bytes(put.begin(), put.begin() + static_cast<long>(stream.size())), stream);
    EXPECT_EQ(put.back(), 0xEE);  // nothing written past the form

    Bytes room = stream;
    room.push_back(0xEE);  // a record's next field follows
    UdpList* taken = nullptr;
    // The result is the number of bytes used, not the number offered; a caller steps by it to the
    // next field.
    EXPECT_EQ(UdpList::take_file(room.data(), room.size(), &taken), stream.size());
    UdpList* read = read_file_form(stream);
    // The null and the empty list both give null here while their 4 bytes count as taken. Success
    // is therefore told by the returned size and not by the pointer.
    ASSERT_EQ(taken != nullptr, read != nullptr);
    if (taken) {
      EXPECT_EQ(entries(taken), entries(read));
      EXPECT_EQ(taken->capacity(), taken->count());
    }
    DestroyUdpList(taken);
    DestroyUdpList(read);
    // Lists without entries skip the cuts. For the others each shorter length must return 0,
    // including lengths that end exactly between two entries.
    for (size_t cut = 0; list && list->count() && cut < stream.size(); ++cut) {
      taken = &empty;  // set to null when nothing is taken
      EXPECT_EQ(UdpList::take_file(stream.data(), cut, &taken), 0u) << "cut at " << cut;
      EXPECT_EQ(taken, nullptr);
    }
  }
  // Counts and lengths the bytes cannot hold, and the entries the reader drops.
  const Bytes drops = {1, 0, 0, 0, 3, 0, 0, 0,       //
                       7, 0, 0, 0, 0, 0, 0, 0,       // empty value
                       3, 0, 0, 0, 1, 0, 0, 0, 'b',  //
                       3, 0, 0, 0, 1, 0, 0, 0, 'c'};
  UdpList* taken = nullptr;
  // Dropped entries still count as read: all 34 bytes are used, although one entry is kept.
  EXPECT_EQ(UdpList::take_file(drops.data(), drops.size(), &taken), drops.size());
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(entries(taken), (Entries{{3, "b"}}));
  DestroyUdpList(taken);
  for (const Bytes& bad :
       {Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
        Bytes{1, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 'a'}}) {
    // The pointer still holds the address of the list destroyed above, so the null check below
    // proves that a refused form overwrites it.
    EXPECT_EQ(UdpList::take_file(bad.data(), bad.size(), &taken), 0u);
    EXPECT_EQ(taken, nullptr);
  }
}

// A table of one list column whose one row holds the list.
UdsTable* list_table(UdpList* list) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  // The column learns to handle lists before the row receives one; a plain UDS_HANDLE column is
  // just a value to the table.
  UdpListInstallColumn(t, 0);
  uds_add_new_row(t)[0] = reinterpret_cast<UdsValue>(list);
  return t;
}

TEST(UdpListColumn, CopiedTablesOwnTheirLists) {
  UdpList* list = CreateUdpList();
  UdsTable* t = list_table(list);
  UdsRow row = uds_row_by_index(t, 0);
  // The row holds the pointer itself, so a value set after the row was made is still part of what
  // is copied.
  SetUdpListVal(list, 1, "one");
  UdsTable* copy = uds_copy(t);
  UdsRow copied = uds_row_by_index(copy, 0);
  ASSERT_NE(copied, nullptr);
  // Different pointers show that the list was duplicated and not shared; sharing would have both
  // tables delete the same list.
  EXPECT_NE(copied[0], row[0]);
  uds_delete(t);  // the copy's list must outlive the original
  EXPECT_STREQ(GetUdpListVal(reinterpret_cast<UdpList*>(copied[0]), 1), "one");
  uds_delete(copy);
}

TEST(UdpListColumn, RoundTripsThroughATableInMemory) {
  UdpList* list = CreateUdpList();
  UdsTable* t = list_table(list);
  SetUdpListVal(list, 2, "two");
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  udsio_init_mem(&s, ms, UDP_VERSION_LISTS);
  ASSERT_EQ(uds_write(t, &s, nullptr), 1);
  kvoMemStreamRewind(ms);
  // The stream is set up again for reading with the version used for writing, after the rewind has
  // put the memory back at its start.
  udsio_init_mem(&s, ms, UDP_VERSION_LISTS);
  // The callback gives column 0 of the table being read the list handling that list_table gave the
  // written one.
  UdsTable* back = uds_read(&s, [](UdsTable* r) { UdpListInstallColumn(r, 0); });
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(GetUdpListVal(reinterpret_cast<UdpList*>(uds_row_by_index(back, 0)[0]), 2), "two");
  uds_delete(back);
  uds_delete(t);
  kvoMemStreamFree(ms);
}

}  // namespace
