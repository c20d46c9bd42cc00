/*
 * Checks the dictionary of attribute names, a circular list whose head is not an item, from the
 * making of items to their release, and its section in a model file. Section and put32 build the
 * bytes independently of the code under test, and TempFile carries them to AttNameDictRead or back
 * from AttNameDictWrite. A read appends to the list; AttNameDictBuildIndex may then set up a table
 * by id that AttNameDictFind uses, and without it lookups still work. The last test checks the
 * repair of attributes whose items do not belong to their entity.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "model/att_copy_index.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using NameDictionary = ModelTest;

using Bytes = std::vector<unsigned char>;

// Lowest byte first, whatever the byte order of the machine: 0x01020304 goes out as 4, 3, 2, 1.
void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A dictionary section of the current format: (name id, owner id, file word) per item.
Bytes Section(const std::vector<std::array<uint32_t, 3>>& items, bool terminated = true) {
  Bytes b;
  for (auto& it : items) {
    put32(b, it[0]);
    put32(b, it[1]);
    put32(b, it[2]);
  }
  // A name id of 0 ends the section, which is why real ids start at 1.
  if (terminated) put32(b, 0);
  return b;
}

// A temporary file holding bytes, open for reading at offset 0.
class TempFile {
 public:
  explicit TempFile(const Bytes& bytes) {
    char name[] = "/tmp/kelvo_dict_XXXXXX";
    fd_ = mkstemp(name);
    // The name is removed while the descriptor is open, so the file lives until close and nothing
    // stays in /tmp even when a test aborts.
    unlink(name);
    if (!bytes.empty() &&
        ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    // Writing left the offset at the end, where a read would find nothing.
    lseek(fd_, 0, SEEK_SET);
  }
  TempFile() : TempFile(Bytes{}) {}
  ~TempFile() { close(fd_); }
  intptr_t handle() const { return fd_; }
  Bytes contents() const {
    // Seeking to the end gives the size; the second seek goes back so that the read covers the
    // whole file.
    Bytes out(static_cast<size_t>(lseek(fd_, 0, SEEK_END)));
    lseek(fd_, 0, SEEK_SET);
    if (!out.empty() && ::read(fd_, out.data(), out.size()) < 0) std::abort();
    return out;
  }

 private:
  int fd_;
};

TEST_F(NameDictionary, NewDictionaryIsEmptyAndIdsAreConsecutive) {
  EXPECT_EQ(DictCount(), 0);
  EXPECT_EQ(AttNameDictLastId(window), 0);
  AttNameDictItem* first = AttNameDictItemNew(7, "x", 0);
  AttNameDictItem* second = AttNameDictItemNew(7, "y", 0);
  EXPECT_EQ(first->name_id, 1);
  EXPECT_EQ(second->name_id, 2);
  // The counter holds the last id given, not the next one.
  EXPECT_EQ(GetWindowProp(window, WP_NAME_ID_COUNTER), 2);
  EXPECT_EQ(AttNameDictFind(AttNameDictHead(window), 2), second);
  EXPECT_EQ(AttNameDictFind(AttNameDictHead(window), 3), nullptr);
}

TEST_F(NameDictionary, ReleaseCountsOnlyTheOwner) {
  AttNameDictItem* item = AttNameDictItemNew(7, "x", 0);
  item->use_count = 2;
  // Entity 8 does not own the item, so its release changes nothing. The owner's releases take the
  // count from 2 to 1 and then to 0, which removes the item.
  AttNameDictRelease(8, item);
  EXPECT_EQ(item->use_count, 2);
  AttNameDictRelease(7, item);
  EXPECT_EQ(item->use_count, 1);
  EXPECT_EQ(DictCount(), 1);
  // The item is made the selected object, because freeing it must also clear the selection, or the
  // window would keep a pointer to freed memory.
  SetWindowProp(window, WP_SELECTED_OBJECT, reinterpret_cast<intptr_t>(item));
  SetWindowProp(window, WP_SELECTED_KIND, 3);
  AttNameDictRelease(7, item);
  EXPECT_EQ(DictCount(), 0);
  EXPECT_EQ(GetWindowProp(window, WP_SELECTED_OBJECT), 0);
  EXPECT_EQ(GetWindowProp(window, WP_SELECTED_KIND), 0);
}

TEST_F(NameDictionary, ItemSharedWithARecursiveCopySurvivesOneDeletion) {
  EntityRecord* a = Entity("A");
  AttributeRecord* id = Att(a, "id");
  RelationshipRecord* self = Rel(REL_NON_IDENTIFYING, a, a);
  // The copy migrates into the entity that owns the item, so it counts as a second use. Deleting
  // the relationship gives back that one use and must leave the item to "id".
  EXPECT_EQ(id->name_item->use_count, 2);
  RelationshipDelete(window, self, true);
  EXPECT_EQ(AttCount(a), 1);
  EXPECT_EQ(id->name_item->use_count, 1);
  EXPECT_EQ(DictCount(), 1);
}

TEST_F(NameDictionary, SortByIdKeepsAnAscendingListAndOrdersAnotherOne) {
  AttNameDictItem* items[3] = {AttNameDictItemNew(1, "", 0), AttNameDictItemNew(1, "", 0),
                               AttNameDictItemNew(1, "", 0)};
  AttNameDictItem* head = AttNameDictHead(window);
  AttNameDictSortById(window);
  EXPECT_EQ(head->next, items[0]);
  EXPECT_EQ(head->prev, items[2]);
  // The ids now read 9, 2, 3 in list order. The sort must give 2, 3, 9 and also mend the backward
  // links and the link that closes the circle at the head.
  items[0]->name_id = 9;
  AttNameDictSortById(window);
  EXPECT_EQ(head->next, items[1]);
  EXPECT_EQ(head->next->next, items[2]);
  EXPECT_EQ(head->prev, items[0]);
  EXPECT_EQ(items[0]->next, head);
}

TEST_F(NameDictionary, SectionIsWrittenFieldByField) {
  AttNameDictItem* a = AttNameDictItemNew(3, "", 0);
  a->file_word = 0x01020304;
  AttNameDictItemNew(0x10, "", 0);
  TempFile out;
  ASSERT_EQ(AttNameDictWrite(AttNameDictHead(window), out.handle()), 1);
  EXPECT_EQ(out.contents(), Section({{1, 3, 0x01020304}, {2, 0x10, 0}}));
  // The previous format carries an empty counted string before the file word.
  SetWindowProp(window, WP_DISPLAY_BITS, 0x800000);
  TempFile previous;
  ASSERT_EQ(AttNameDictWrite(AttNameDictHead(window), previous.handle()), 1);
  // Each item takes 14 bytes: id, owner, a two-byte string length of 0 and the file word. Two
  // items and the four-byte end mark make 32.
  Bytes expected = {1, 0, 0,    0, 3, 0, 0, 0, 0, 0, 4, 3, 2, 1, 2, 0,
                    0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(previous.contents(), expected);
}

// The section holds the items in list order whatever their number (the list is walked
// from both ends, which meet in the middle), and by the forward links alone where a
// backward link disagrees with them.
TEST_F(NameDictionary, SectionKeepsTheListOrder) {
  struct Case {
    const char* label;
    int items;
    int damaged;  // the item whose backward link is wrong, or -1
  } cases[] = {
      {"none", 0, -1},
      {"one", 1, -1},
      {"two", 2, -1},
      {"three", 3, -1},
      {"four", 4, -1},
      {"seven", 7, -1},
      {"a wrong link at the end", 6, 5},
      {"a wrong link in the middle", 6, 4},
      {"a wrong link where the walks meet", 7, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AttNameDictItem* head = AttNameDictHead(window);
    std::vector<AttNameDictItem*> items;
    std::vector<std::array<uint32_t, 3>> expected;
    for (int i = 0; i < c.items; ++i) {
      items.push_back(AttNameDictItemNew(100 + i, "", 0));
      items.back()->file_word = 1000 + i;
      // The id is taken from the item because the counter runs on from row to row. Owners and file
      // words differ between items, so an item out of place shows in the bytes.
      expected.push_back({static_cast<uint32_t>(items.back()->name_id),
                          static_cast<uint32_t>(100 + i), static_cast<uint32_t>(1000 + i)});
    }
    AttNameDictItem* kept_prev = nullptr;
    if (c.damaged >= 0) {
      kept_prev = items[c.damaged]->prev;
      // The backward link now skips one item: with item 5 of 6 damaged, it points at item 3
      // instead of 4. The forward links stay whole, and the write must succeed by them.
      items[c.damaged]->prev = items[c.damaged]->prev->prev;
    }
    TempFile out;
    EXPECT_EQ(AttNameDictWrite(head, out.handle()), 1);
    EXPECT_EQ(out.contents(), Section(expected));
    // The link is restored before the releases, since unlinking an item relies on both of its
    // neighbours.
    if (kept_prev) items[c.damaged]->prev = kept_prev;
    for (AttNameDictItem* item : items) AttNameDictRelease(item->owner_id, item);
    ASSERT_EQ(DictCount(), 0);
  }
}

TEST_F(NameDictionary, ReadAppendsItemsAndRaisesTheCounter) {
  TempFile in(Section({{4, 1, 7}, {9, 2, 0}}));
  ASSERT_EQ(AttNameDictRead(window, AttNameDictHead(window), in.handle(), 239), 1);
  ASSERT_EQ(DictCount(), 2);
  AttNameDictItem* head = AttNameDictHead(window);
  EXPECT_EQ(head->next->name_id, 4);
  EXPECT_EQ(head->next->owner_id, 1);
  EXPECT_EQ(head->next->file_word, 7);
  EXPECT_EQ(head->prev->name_id, 9);
  EXPECT_EQ(GetWindowProp(window, WP_NAME_ID_COUNTER), 9);
  // The read raised the counter to 9, the highest id in the section, so a new item cannot take an
  // id that came from the file.
  EXPECT_EQ(AttNameDictItemNew(1, "", 0)->name_id, 10);
}

TEST_F(NameDictionary, OlderFormatsReadShortIdsAndTheDiscardedString) {
  struct Case {
    int version;
    // The owner bytes FF FF in the row for 170 come back as -1, so short ids are sign-extended.
    // The end mark is as wide as an id: two zero bytes in the first two rows, four in the last.
    Bytes bytes;
    int32_t name_id, owner_id, word;
  } cases[] = {
      // Before 161: no file word; before 178: 16-bit ids; before 239: a counted string.
      {160, {5, 0, 6, 0, 2, 0, 'a', 'b', 0, 0}, 5, 6, 0},
      {170, {5, 0, 0xFF, 0xFF, 0, 0, 9, 0, 0, 0, 0, 0}, 5, -1, 9},
      {200, {5, 0, 0, 0, 6, 0, 0, 0, 1, 0, 'z', 9, 0, 0, 0, 0, 0, 0, 0}, 5, 6, 9},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.version);
    TempFile in(c.bytes);
    ASSERT_EQ(AttNameDictRead(window, AttNameDictHead(window), in.handle(), c.version), 1);
    AttNameDictItem* item = AttNameDictHead(window)->prev;
    EXPECT_EQ(item->name_id, c.name_id);
    EXPECT_EQ(item->owner_id, c.owner_id);
    EXPECT_EQ(item->file_word, c.word);
    AttNameDictItem* head = AttNameDictHead(window);
    // The dictionary is emptied after each row because the rows share id 5, and a read refuses an
    // id already held. Setting the use count to 1 lets a single release remove the item.
    while (head->next != head) {
      AttNameDictItem* i = head->next;
      i->use_count = 1;
      AttNameDictRelease(i->owner_id, i);
    }
  }
}

TEST_F(NameDictionary, IndexIsBuiltFromTwentyFiveOn) {
  struct Case {
    uint32_t highest;
    // One slot for each id from 0 to the highest, so 25 gives 26; 0 means that no index was built
    // and lookups walk the list.
    int32_t index_size;
  } cases[] = {{24, 0}, {25, 26}, {300, 301}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.highest);
    TempFile in(Section({{3, 1, 0}, {c.highest, 1, 0}}));
    ASSERT_EQ(AttNameDictRead(window, AttNameDictHead(window), in.handle(), 239), 1);
    AttNameDictBuildIndex(AttNameDictHead(window));
    EXPECT_EQ(AttNameDictIndexSize(), c.index_size);
    AttNameDictItem* top =
        AttNameDictFind(AttNameDictHead(window), static_cast<int32_t>(c.highest));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->name_id, static_cast<int32_t>(c.highest));
    // Id 4 lies within the range but belongs to no item, so an empty slot must read as not found.
    EXPECT_EQ(AttNameDictFind(AttNameDictHead(window), 4), nullptr);
    AttNameDictSetMarks(window, 1);
    AttNameDictDropMarked(window);
    EXPECT_EQ(DictCount(), 0);
    EXPECT_EQ(AttNameDictIndexSize(), 0);
  }
}

TEST_F(NameDictionary, IndexFindsEveryItemHeldBeforeAndRead) {
  auto Run = [](uint32_t first, uint32_t n) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < n; ++i) ids.push_back(first + i);
    return ids;
  };
  struct Case {
    const char* title;
    // Run(4500, 31) gives 4500 to 4530. The first of these is far above the few items read by
    // then, but the whole section justifies an index of 4531 slots.
    std::vector<uint32_t> read;  // ids in file order
    bool change_between;         // an item made between the read and the index
  } cases[] = {
      {"rising ids", {30, 31, 40, 90}, false},
      {"ids out of order", {70, 33, 52, 34}, false},
      {"an id first read beyond what the items so far justify", Run(4500, 31), false},
      {"the list changed before the index", {30, 60, 61}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Held before the read, among them a duplicate id whose first item wins.
    std::vector<AttNameDictItem*> before;
    for (int i = 0; i < 4; ++i) before.push_back(AttNameDictItemNew(1, "", 0));
    // Items 1 and 3 of the vector now both have id 2, and lookups must go on giving the earlier
    // one, with the index as without it.
    before[3]->name_id = 2;
    std::vector<std::array<uint32_t, 3>> items;
    for (uint32_t id : c.read) items.push_back({id, 2, 0});
    TempFile in(Section(items));
    ASSERT_EQ(AttNameDictRead(window, AttNameDictHead(window), in.handle(), 239), 1);
    // In the row that uses this, the read raised the counter to 61, so the new item gets 62. The
    // index ends at slot 61, and the item must be found all the same.
    AttNameDictItem* made = c.change_between ? AttNameDictItemNew(3, "", 0) : nullptr;
    AttNameDictBuildIndex(AttNameDictHead(window));
    uint32_t highest = *std::max_element(c.read.begin(), c.read.end());
    EXPECT_EQ(AttNameDictIndexSize(), static_cast<int32_t>(highest + 1));
    AttNameDictItem* head = AttNameDictHead(window);
    EXPECT_EQ(AttNameDictFind(head, 2), before[1]);
    EXPECT_EQ(AttNameDictFind(head, 1), before[0]);
    EXPECT_EQ(AttNameDictFind(head, 3), before[2]);
    for (uint32_t id : c.read) {
      AttNameDictItem* found = AttNameDictFind(head, static_cast<int32_t>(id));
      ASSERT_NE(found, nullptr) << id;
      EXPECT_EQ(found->name_id, static_cast<int32_t>(id));
      EXPECT_EQ(found->owner_id, 2);
    }
    EXPECT_EQ(AttNameDictFind(head, 29), nullptr);
    if (made) {
      EXPECT_EQ(AttNameDictFind(head, made->name_id), made);
    }
    AttNameDictFreeIndex();
    AttNameDictSetMarks(window, 1);
    AttNameDictDropMarked(window);
    ASSERT_EQ(DictCount(), 0);
    // The next row counts on its four items getting the ids 1 to 4 again, which the lookups of 1,
    // 2 and 3 depend on.
    SetWindowProp(window, WP_NAME_ID_COUNTER, 0);
  }
}

TEST_F(NameDictionary, IdFarBeyondTheItemsReadBuildsNoIndex) {
  // One item claiming the highest id of a 32-bit counter must not size an allocation.
  TempFile in(Section({{0x7FFFFFF0u, 1, 0}}));
  ASSERT_EQ(AttNameDictRead(window, AttNameDictHead(window), in.handle(), 239), 1);
  AttNameDictBuildIndex(AttNameDictHead(window));
  EXPECT_EQ(AttNameDictIndexSize(), 0);
  // With no index the item is still found, by way of the list.
  ASSERT_NE(AttNameDictFind(AttNameDictHead(window), 0x7FFFFFF0), nullptr);
}

TEST_F(NameDictionary, TruncatedSectionFailsAtEveryByteAndLeavesTheDictionary) {
  AttNameDictItem* existing = AttNameDictItemNew(1, "", 0);
  Bytes whole = Section({{4, 1, 7}, {9, 2, 0}});
  // The section has 28 bytes, two items of 12 and the end mark. A cut at 24 leaves both items
  // complete and must still fail, because the end mark is missing.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    TempFile in(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    kvoAutoClearRecord();
    EXPECT_EQ(AttNameDictRead(window, AttNameDictHead(window), in.handle(), 239), 0);
    EXPECT_EQ(DictCount(), 1);
    EXPECT_EQ(AttNameDictHead(window)->next, existing);
    EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
  }
  // A failed read takes back the counter too: it stays at 1, although cuts late in the section
  // come after id 9 was read.
  EXPECT_EQ(GetWindowProp(window, WP_NAME_ID_COUNTER), 1);
}

TEST_F(NameDictionary, InconsistentSectionIsRefused) {
  struct Case {
    const char* title;
    Bytes bytes;
  } cases[] = {
      {"an id given twice", Section({{4, 1, 0}, {4, 2, 0}})},
      {"an id already in the dictionary", Section({{1, 1, 0}})},
      {"a negative id", Section({{0x80000001u, 1, 0}})},
  };
  // This item gets id 1, the id that the second row repeats.
  AttNameDictItemNew(1, "", 0);
  for (auto& c : cases) {
    SCOPED_TRACE(c.title);
    TempFile in(c.bytes);
    kvoAutoClearRecord();
    EXPECT_EQ(AttNameDictRead(window, AttNameDictHead(window), in.handle(), 239), 0);
    EXPECT_EQ(DictCount(), 1);
    auto shown = ui::shown_messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("damaged"), std::string::npos);
  }
}

TEST_F(NameDictionary, OwnershipCheckGivesAForeignOwnedAttributeItsOwnItem) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  AttributeRecord* mine = Att(b, "code");
  Rel(REL_IDENTIFYING, b, c);
  ASSERT_EQ(AttCount(c), 1);
  // As a damaged file may give it: B's owned key points at an item of A.
  AttNameDictItem* foreign = AttNameDictItemNew(a->id, "", 0);
  foreign->use_count = 1;
  AttNameDictItem* old_item = mine->name_item;
  mine->name_item = foreign;
  EntFirstAtt(c)->name_item = foreign;
  // Nothing points at the old item any more, so its count is set to match.
  old_item->use_count = 0;
  // As a file read leaves them: the copy indexes, which keep each record's item, are built
  // again from the lists.
  AttIndexForgetAll();
  // And an attribute without item.
  AttributeRecord* orphan = Att(a, "orphan", KEY_NON_KEY);
  AttNameDictItem* orphan_item = orphan->name_item;
  orphan->name_item = nullptr;
  kvoAutoClearRecord();
  ModelCheckAttOwnership(window);
  // An owned attribute without an item cannot be repaired and is deleted.
  EXPECT_EQ(AttCount(a), 0);
  ASSERT_NE(mine->name_item, foreign);
  EXPECT_EQ(mine->name_item->owner_id, b->id);
  // The copy in C must follow to the new item, since a copy shares the item of the attribute it
  // comes from.
  EXPECT_EQ(EntFirstAtt(c)->name_item, mine->name_item);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("B"), std::string::npos);
  EXPECT_NE(shown[0].text.find("code"), std::string::npos);
  // The stray items are not released by the check; the teardown frees them.
  (void)orphan_item;
}

}  // namespace
}  // namespace model_test
