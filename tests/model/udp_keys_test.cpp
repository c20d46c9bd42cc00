// User-defined property keys and their holders: keys by name with ids that only grow and
// removed keys that revive, the display-order walk, copying values into another model by
// key name, the registry's stored form and its cut forms, the holders' get-with-create,
// the domain chain, the removal of a key from every object, and the values and keys a
// model file keeps.
#include "indexes/udp_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../persist/persist_fixture.h"
#include "domains/defaults.h"
#include "exchange/reports/model_services.h"
#include "foundation/mem_stream.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_list.h"
#include "kelvo/procedures.h"
#include "kelvo/udp_holders.h"
#include "templates/procedure_templates.h"
#include "templates/trigger_templates.h"

namespace persist_test {
namespace {

// Exercises a window's registry of user-defined property keys together with the value lists that
// hang on tables, domains, templates and other objects. A key list belongs to one numbered class
// and turns a name into an id; a value list holds texts under such ids and knows no names. The
// tests therefore add a key, store a text under its id in an object's list, and read it back by id
// or, through the key list, by name. All classes of one registry draw ids from a single counter.
// Later tests push the registry through a memory stream and through saved model files, whole and
// damaged.
class UdpKeysTest : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    // A new registry numbers its keys from 1. The stream and reopening tests depend on that: they
    // expect fixed ids such as 1 for the first key added.
    kvoUdpKeysSet(window, kvoUdpKeysCreate());
  }
  // Class 2 is the Table class, so a key added here applies to the lists that kvoTableGetUdpHandle
  // returns and not to the entity side of the same record.
  UdpKeyList* Tables() { return GetUdpKeyList(window, 2); }
};

TEST_F(UdpKeysTest, NamesTakeNewIdsOnceAndRemovedKeysReviveWithTheirId) {
  UdpKeyList* list = Tables();
  // The counter is read before anything is added, so the expected ids are relative to it and hold
  // wherever the counting starts.
  uint32_t n = kvoUdpCurrIDGet(window);
  struct Step {
    const char* name;
    uint32_t id;
    // The place in display order, counted from 1. Adding "Owner" a second time answers n and place
    // 1 again, and "Phase" then gets n + 2, so a repeated name uses up neither an id nor a place.
    int32_t seq;
  } steps[] = {{"Owner", n, 1}, {"Status", n + 1, 2}, {"Owner", n, 1}, {"Phase", n + 2, 3}};
  for (const Step& s : steps) {
    EXPECT_EQ(AddKeyToUdpKeyList(list, s.name), s.id) << s.name;
    EXPECT_EQ(GetUdpKeySeq(list, s.id), s.seq) << s.name;
    EXPECT_EQ(GetUdpKeyType(list, s.id), 2u) << s.name;
  }
  // The type is moved off the initial 2 first; otherwise the check after the revival could not
  // tell a reset type from one that was kept.
  SetUdpKeyType(list, n, 1);
  RemoveKeyFromUdpKeyList(list, n);
  // Removal closes the gap in the order: Status goes from 2 to 1 and Phase from 3 to 2. The
  // removed key keeps its record but has place 0, its live bit cleared, and no answer to a lookup
  // by name.
  EXPECT_EQ(GetUdpKeySeq(list, n + 1), 1);
  EXPECT_EQ(GetUdpKeySeq(list, n + 2), 2);
  EXPECT_EQ(GetUdpKeySeq(list, n), 0);
  EXPECT_EQ(GetUdpKeyFlag(list, n, 0), 0);
  EXPECT_EQ(UdpKeyListLookupID(list, "Owner"), 0u);
  EXPECT_EQ(AddKeyToUdpKeyList(list, "Owner"), n);
  // The revived key goes to the end, place 3, and does not return to its old first place.
  EXPECT_EQ(GetUdpKeySeq(list, n), 3);
  EXPECT_EQ(GetUdpKeyType(list, n), 2u);  // revived as Text
  // Three different names took three ids; the revival took none. Values still stored under n would
  // otherwise lose their key.
  EXPECT_EQ(kvoUdpCurrIDGet(window), n + 3);
}

TEST_F(UdpKeysTest, WalkGivesLiveKeysInDisplayOrderAndEndsAtCursorZero) {
  UdpKeyList* list = Tables();
  uint32_t a = AddKeyToUdpKeyList(list, "A"), b = AddKeyToUdpKeyList(list, "B"),
           c = AddKeyToUdpKeyList(list, "C");
  // Swapping exchanges only the places: A had 1 and C had 3, so the walk must give C, B, A while
  // the ids stay as they were handed out.
  SwapUdpKeySeq(list, a, c);
  std::vector<uint32_t> walked;
  // The cursor is both input and output. It starts at place 1, each call moves it on, and the call
  // that finds no further key returns 0, which ends the loop, and leaves the cursor at 0.
  int32_t cursor = 1;
  while (uint32_t key = GetNextUdpKey(list, &cursor)) walked.push_back(key);
  EXPECT_EQ(walked, (std::vector<uint32_t>{c, b, a}));
  EXPECT_EQ(cursor, 0);
  // The answer is a starting cursor and not a key id: the first key shown is now c, whose id is 3
  // in this fresh registry. An empty list answers 0, the same value that marks the end of a walk.
  EXPECT_EQ(GetHeadUdpKey(list), 1);
  EXPECT_EQ(GetHeadUdpKey(GetUdpKeyList(window, 3)), 0);
}

TEST_F(UdpKeysTest, KeyColumnsAndFlagsOfAbsentKeysAnswerNothing) {
  UdpKeyList* list = Tables();
  // Type 6 is List, which is why a choice text goes with it; the last argument, 1, marks the key
  // as a system key.
  uint32_t key = AddUdpKeyRecord(window, list, "Status", 6, "the state", "new", "new,old", 1);
  EXPECT_STREQ(GetUdpKeyDef(list, key), "the state");
  EXPECT_STREQ(GetUdpKeyDefault(list, key), "new");
  EXPECT_STREQ(GetUdpKeyChoiceList(list, key), "new,old");
  // Bit 0 is worth 1 and bit 1 is worth 2, so a live system key reads 3. Clearing bit 1 below must
  // leave bit 0 alone, or the key would count as removed.
  EXPECT_EQ(GetUdpKeyFlags(list, key), 3u);  // live and system
  SetUdpKeyFlag(list, key, 1, 0);
  EXPECT_EQ(GetUdpKeyFlag(list, key, 1), 0);
  EXPECT_EQ(GetUdpKeyFlag(list, key, 0), 1);
  // Adding a record under a name already present answers the existing id instead of making a
  // second key.
  EXPECT_EQ(AddUdpKeyRecord(window, list, "Status", 2, nullptr, nullptr, nullptr, 0), key);
  EXPECT_STREQ(GetUdpKeyDef(list, key), "the state");  // null texts leave the old ones
  UdpList* values = CreateUdpList();
  // The lookup by name falls back on the key's default while the value list holds nothing for it;
  // a stored value then wins. A name the key list lacks gives null, not a default.
  EXPECT_STREQ(UdpKeyListLookupVal(list, values, "Status"), "new");
  SetUdpListVal(values, key, "old");
  EXPECT_STREQ(UdpKeyListLookupVal(list, values, "Status"), "old");
  EXPECT_EQ(UdpKeyListLookupVal(list, values, "Nothing"), nullptr);
  DestroyUdpList(values);
  // No key has id 999. Setting a name on it must not bring one into being, which the null name
  // read back on the next line shows.
  SetUdpKeyName(list, 999, "x");
  EXPECT_EQ(GetUdpKeyName(list, 999), nullptr);
  EXPECT_EQ(GetUdpKeyFlag(list, 999, 0), 0);
  // A null key list is accepted too and reads as place 0.
  EXPECT_EQ(GetUdpKeySeq(nullptr, key), 0);
}

TEST_F(UdpKeysTest, VocabularyNamesClassesAndTypesAndInternalErrorBeyond) {
  struct Case {
    uint32_t udp_class;
    const char* plain;
    // The text when the second argument is 1. It folds related classes under one heading, so
    // Default and Trigger both read "Physical Object", while Entity and Relationship read the same
    // either way.
    const char* grouped;
    // The side has three values where the logical flag has two: class 12 has side 2 and classes 16
    // and 26 have side 0, yet all three have logical flag 0. Numbers 0 and 27 lie just outside the
    // valid range of 1 to 26 and get 0 for both.
    int side, logical;
  } cases[] = {{1, "Entity", "Entity", 1, 1},
               {7, "Key Group", "Attribute Group", 1, 1},
               {12, "Relationship", "Relationship", 2, 0},
               {16, "Default", "Physical Object", 0, 0},
               {26, "Trigger", "Physical Object", 0, 0},
               {0, "<Internal Error>", "<Internal Error>", 0, 0},
               {27, "<Internal Error>", "<Internal Error>", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_STREQ(kvoUdpKeysGetClassText(c.udp_class, 0), c.plain) << c.udp_class;
    EXPECT_STREQ(kvoUdpKeysGetClassText(c.udp_class, 1), c.grouped) << c.udp_class;
    EXPECT_EQ(kvoUdpKeysGetLogicalPhysical(c.udp_class), c.side) << c.udp_class;
    EXPECT_EQ(kvoUdpKeysGetClassIsLogical(c.udp_class), c.logical) << c.udp_class;
  }
  EXPECT_STREQ(kvoUdpKeysGetTypeText(6), "List");
  EXPECT_STREQ(kvoUdpKeysGetTypeText(7), "<Internal Error>");
  // The round trip works only if all 26 names differ. That is why class 12 is named "Relationship
  // (physical)" here although its display text is plain "Relationship". An unknown name answers 0,
  // which is no class.
  for (uint32_t c = 1; c <= 26; ++c) EXPECT_EQ(UdpClassFromName(UdpClassName(c)), c);
  EXPECT_EQ(UdpClassFromName("Relationship (physical)"), 12u);
  EXPECT_EQ(UdpClassFromName("Nothing"), 0u);
}

TEST_F(UdpKeysTest, CopiedValuesFindTheirKeysByNameInTheOtherModel) {
  UdpKeys* from = kvoUdpKeysCreate();
  UdpKeys* to = kvoUdpKeysCreate();
  // Pushes the target's ids away from the source's: Owner is 1 there and 50 here, Status 2 and 51.
  // With equal ids, a copy that carried ids over unchanged would pass as well.
  to->next_id = 50;
  UdpKeyList* source = UdpKeysGetClassList(from, 2);
  uint32_t owner = UdpKeyListAddKey(from, source, "Owner");
  uint32_t status = UdpKeyListAddKey(from, source, "Status");
  SetUdpKeyType(source, status, 6);
  SetUdpKeyDef(source, status, "the state");
  SetUdpKeyDefault(source, status, "new");
  SetUdpKeyChoiceList(source, status, "new,old");
  SetUdpKeyFlags(source, status, 3);
  UdpKeyList* target = UdpKeysGetClassList(to, 2);
  uint32_t target_owner = UdpKeyListAddKey(to, target, "Owner");
  // The target's Owner gets type 1 while the source's has the initial 2, so overwriting a key that
  // already exists would show.
  SetUdpKeyType(target, target_owner, 1);
  UdpList* values = CreateUdpList();
  SetUdpListVal(values, owner, "ops");
  SetUdpListVal(values, status, "old");

  // Owner is matched by name and its value moves from id 1 to id 50. Status has no match in the
  // target, so the copy defines it there under the next id, 51, taking type, texts and flags from
  // the source key.
  UdpList* copy = ClipCopyUDPList(from, to, values, 2);
  ASSERT_NE(copy, nullptr);
  uint32_t target_status = UdpKeyListLookupID(target, "Status");
  EXPECT_EQ(target_status, 51u);
  EXPECT_STREQ(GetUdpListVal(copy, target_owner), "ops");
  EXPECT_STREQ(GetUdpListVal(copy, target_status), "old");
  EXPECT_EQ(GetUdpKeyType(target, target_owner), 1u);  // the target's own key unchanged
  EXPECT_EQ(GetUdpKeyType(target, target_status), 6u);
  EXPECT_STREQ(GetUdpKeyDef(target, target_status), "the state");
  EXPECT_STREQ(GetUdpKeyDefault(target, target_status), "new");
  EXPECT_STREQ(GetUdpKeyChoiceList(target, target_status), "new,old");
  EXPECT_EQ(GetUdpKeyFlags(target, target_status), 3u);
  UdpList* empty = CreateUdpList();
  // With nothing to copy, from an empty list or from none, the result is null and not an empty
  // list, so a caller has to test it before use.
  EXPECT_EQ(ClipCopyUDPList(from, to, empty, 2), nullptr);
  EXPECT_EQ(ClipCopyUDPList(from, to, nullptr, 2), nullptr);
  // The copy is a separate list from the values it was made from, so the test destroys both, apart
  // from the registries.
  DestroyUdpList(empty);
  DestroyUdpList(copy);
  DestroyUdpList(values);
  UdpKeysDelete(from);
  UdpKeysDelete(to);
}

TEST_F(UdpKeysTest, ACopyOfNoKeyListSaysSo) {
  // Clears the recorded message boxes so that the count of exactly 1 below belongs to this call
  // alone.
  kvoAutoClearRecord();
  EXPECT_EQ(CopyUdpKeyList(nullptr), nullptr);
  ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_STREQ(kvoAutoMessageBoxAt(0)->text, "Copied NULL KeyList");
  EXPECT_STREQ(kvoAutoMessageBoxAt(0)->caption, "UDP");
  UdpKeyList* list = Tables();
  uint32_t key = AddKeyToUdpKeyList(list, "Owner");
  // A copy keeps the ids: the id given by the original list finds "Owner" in the copy. The copy
  // belongs to the caller, who destroys it.
  UdpKeyList* copy = CopyUdpKeyList(list);
  EXPECT_STREQ(GetUdpKeyName(copy, key), "Owner");
  DestroyUdpKeyList(copy);
}

// The stored registry of two classes, and its cuts.
class UdpKeysStream : public UdpKeysTest {
 protected:
  // Ids come out as Owner 1, Status 2 and, in class 5, DiagDef 3, which leaves the counter at 4.
  // The tests below rely on these numbers and on this order of calls.
  std::vector<unsigned char> Stored() {
    UdpKeys* keys = kvoUdpKeysGet(window);
    UdpKeyList* tables = UdpKeysGetClassList(keys, 2);
    UdpKeyListAddKey(keys, tables, "Owner");
    uint32_t status = UdpKeyListAddKey(keys, tables, "Status");
    SetUdpKeyDefault(tables, status, "new");
    // Removed before writing, so that the stored form has to carry a dead key as well; Status
    // moves up to place 1.
    RemoveKeyFromUdpKeyList(tables, UdpKeyListLookupID(tables, "Owner"));
    UdpKeyListAddKey(keys, UdpKeysGetClassList(keys, 5), "DiagDef");
    KvoMemStream* ms = kvoMemStreamNew();
    UdsStream s;
    udsio_init_mem(&s, ms, 241);
    EXPECT_EQ(UdpKeysStreamWrite(keys, &s), 1);
    // The bytes are copied out before the stream that owns the block is freed.
    std::vector<unsigned char> bytes(ms->block, ms->block + ms->size);
    kvoMemStreamFree(ms);
    return bytes;
  }
  UdpKeys* Read(const std::vector<unsigned char>& bytes, bool* failed) {
    KvoMemStream* ms = kvoMemStreamNew();
    kvoMemStreamWrite(ms, bytes.data(), bytes.size());
    // Writing leaves the position at the end; without the rewind the reader would find no bytes at
    // all, whatever was put in.
    kvoMemStreamRewind(ms);
    UdsStream s;
    udsio_init_mem(&s, ms, 241);
    // The caller owns the registry returned. The stream's failure state is taken before the memory
    // stream beneath it goes.
    UdpKeys* keys = UdpKeysStreamRead(&s);
    *failed = udsio_failed(&s) != 0;
    kvoMemStreamFree(ms);
    return keys;
  }
};

TEST_F(UdpKeysStream, RegistryReadsBackWithItsRemovedKeysAndNextId) {
  std::vector<unsigned char> bytes = Stored();
  // Starts as the wrong answer, so the later check passes only if Read really set it.
  bool failed = true;
  UdpKeys* keys = Read(bytes, &failed);
  ASSERT_NE(keys, nullptr);
  EXPECT_FALSE(failed);
  EXPECT_EQ(keys->next_id, 4u);
  UdpKeyList* tables = UdpKeysGetClassList(keys, 2);
  // The dead key no longer answers to its name but still has its record under id 1. That record is
  // what lets a later "Owner" revive with the same id after reopening.
  EXPECT_EQ(UdpKeyListLookupID(tables, "Owner"), 0u);
  EXPECT_EQ(GetUdpKeyName(tables, 1), std::string("Owner"));
  EXPECT_EQ(GetUdpKeySeq(tables, 2), 1);
  EXPECT_STREQ(GetUdpKeyDefault(tables, 2), "new");
  EXPECT_EQ(UdpKeyListLookupID(UdpKeysGetClassList(keys, 5), "DiagDef"), 3u);
  UdpKeysDelete(keys);
}

TEST_F(UdpKeysStream, CutRegistryShowsItsMessageAndGivesNone) {
  std::vector<unsigned char> bytes = Stored();
  size_t first_list_end = 0;
  {
    // The end of the first class's key list: where the second class id begins.
    for (size_t cut = 9; cut < bytes.size(); ++cut) {
      kvoAutoClearRecord();
      bool failed = false;
      UdpKeys* keys = Read(std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut), &failed);
      UdpKeysDelete(keys);
      if (kvoAutoMessageBoxCount() &&
          std::string(kvoAutoMessageBoxAt(0)->text) == "UDPKeys Read Error(4)") {
        // A cut inside the list gives message 3. The first cut to give message 4 is therefore the
        // one where the list was read whole and only what follows it is missing.
        first_list_end = cut;
        break;
      }
    }
  }
  // The value stays 0 if no cut gave message 4. The test must stop then, because first_list_end -
  // 3 below would wrap round to a huge unsigned size.
  ASSERT_GT(first_list_end, 8u);
  struct Case {
    const char* label;
    // How many leading bytes the reader gets. 0 bytes lack the next id, 4 lack the class id after
    // it, 8 lack the key list. The last two cases share message 4, since in both a list was
    // complete and the class id or end mark after it is gone.
    size_t size;
    const char* message;
  } cases[] = {{"nothing", 0, "UDPKeys Read Error(1)"},
               {"next id only", 4, "UDPKeys Read Error(2)"},
               {"first class id only", 8, "UDPKeys Read Error(3)"},
               {"inside the first key list", first_list_end - 3, "UDPKeys Read Error(3)"},
               {"first list whole", first_list_end, "UDPKeys Read Error(4)"},
               {"before the end mark", bytes.size() - 4, "UDPKeys Read Error(4)"}};
  for (const Case& c : cases) {
    kvoAutoClearRecord();
    bool failed = false;
    UdpKeys* keys =
        Read(std::vector<unsigned char>(bytes.begin(), bytes.begin() + c.size), &failed);
    EXPECT_EQ(keys, nullptr) << c.label;
    EXPECT_TRUE(failed) << c.label;
    // One message for each failure: an error deep in a key list must not be reported again by the
    // levels above it.
    ASSERT_EQ(kvoAutoMessageBoxCount(), 1) << c.label;
    EXPECT_STREQ(kvoAutoMessageBoxAt(0)->text, c.message) << c.label;
    EXPECT_STREQ(kvoAutoMessageBoxAt(0)->caption, "Kelvo UDP") << c.label;
    UdpKeysDelete(keys);
  }
}

TEST_F(UdpKeysTest, HoldersMakeAListOnlyWhenAskedAndKeepIt) {
  EntityRecord* t = Entity("ORDERS");
  // The last argument asks for creation. With 0 the call only looks, and the record's own field
  // must still be null afterwards, so reading values never adds empty lists to a model.
  EXPECT_EQ(kvoTableGetUdpHandle(t, window, 0), nullptr);
  EXPECT_EQ(t->table_udps, nullptr);
  UdpList* made = kvoTableGetUdpHandle(t, window, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(kvoTableGetUdpHandle(t, window, 1), made);
  EXPECT_EQ(kvoEntityGetUdpHandle(t, window, 0), nullptr);  // the logical side is its own
  EXPECT_EQ(kvoDiagramGetUdpHandle(window, 0), nullptr);
  UdpList* diagram = kvoDiagramGetUdpHandle(window, 1);
  EXPECT_EQ(kvoDiagramGetUdpHandle(window, 0), diagram);
  // The library's list is separate from the diagram's: it is still missing although the diagram's
  // was made just before.
  EXPECT_EQ(kvoLibraryGetUdpHandle(window, 0), nullptr);
}

TEST_F(UdpKeysTest, DomainValuesFollowTheChainOnlyForAttributesAndColumns) {
  ColDoms* sets = ColDomsNew();
  ColDom* domain = ColDomNewOverride(sets);
  ColDom* local = ColDomNewOverride(sets);
  ColDomLinkParent(local, domain);
  // Only the parent gets values, one at each of the four levels. Key id 7 is never defined,
  // because these calls work on ids alone.
  for (int level = 0; level < 4; ++level)
    SetUdpListVal(kvoDomainGetUdpHandle(domain, window, 1, level), 7, "inherited");
  struct Case {
    int level;
    const char* expected;
  } cases[] = {{0, nullptr}, {1, nullptr}, {2, "inherited"}, {3, "inherited"}};
  for (const Case& c : cases) {
    // Checked first to show that the local domain has no list of its own, so a value found on the
    // next line can only come from the parent.
    EXPECT_EQ(kvoDomainGetUdpHandle(local, window, 0, c.level), nullptr) << c.level;
    const char* got = kvoDomainGetUdpValue(local, window, 7, c.level);
    // "-" stands in for null on both sides, since a std::string cannot be built from a null
    // pointer.
    EXPECT_EQ(got ? std::string(got) : "-", c.expected ? c.expected : "-") << c.level;
    // The parent answers at every level, so the nulls expected for the local domain at levels 0
    // and 1 come from not climbing the chain and not from a missing value.
    EXPECT_STREQ(kvoDomainGetUdpValue(domain, window, 7, c.level), "inherited") << c.level;
  }
  EXPECT_EQ(kvoDomainGetUdpValue(local, window, 0, 2), nullptr);
  // Levels run from 0 to 3. Level 4 gets null even though creation was asked for.
  EXPECT_EQ(kvoDomainGetUdpHandle(local, window, 1, 4), nullptr);
  // A list the setter replaces stays the caller's; the one stored is the set's.
  UdpList* first = kvoDomainGetUdpHandle(local, window, 1, 2);
  UdpList* second = CreateUdpList();
  kvoDomainSetUdpHandle(local, second, 2);
  EXPECT_EQ(kvoDomainGetUdpHandle(local, window, 0, 2), second);
  DestroyUdpList(first);
  // Detaches the second list before the test destroys it. Left in place it would belong to the
  // set, and ColDomsDelete would meet a list already freed.
  kvoDomainSetUdpHandle(local, nullptr, 2);
  EXPECT_EQ(kvoDomainGetUdpHandle(local, window, 0, 2), nullptr);
  DestroyUdpList(second);
  ColDomsDelete(sets);
}

TEST_F(UdpKeysTest, RemovingAKeyReachesEveryHolderOfItsClassAndNoOther) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  SetUdpListVal(kvoTableGetUdpHandle(a, window, 1), 5, "x");
  SetUdpListVal(kvoTableGetUdpHandle(b, window, 1), 5, "y");
  SetUdpListVal(kvoTableGetUdpHandle(b, window, 1), 6, "keep");
  // The same record and the same key id, but in the entity class. It catches a removal that goes
  // by id without regard to the class.
  SetUdpListVal(kvoEntityGetUdpHandle(a, window, 1), 5, "logical");
  UdsTable* defaults = DefaultsGetOrMake(window);
  UdsRow with = DefaultsAdd(defaults, kvostr_dup("D1"), kvostr_dup("0"), nullptr, 0, 0);
  UdsRow without = DefaultsAdd(defaults, kvostr_dup("D2"), kvostr_dup("1"), nullptr, 0, 0);
  SetUdpListVal(kvoDefaultGetUdpHandle(with, window, 1), 5, "d");

  // Takes id 5 out of every table's list. Key 6 beside it has to survive, and table C, which has
  // no list, must not be given one by the visit.
  UdpClassRemoveKey(window, 2, 5);
  EXPECT_EQ(GetUdpListVal(kvoTableGetUdpHandle(a, window, 0), 5), nullptr);
  EXPECT_EQ(GetUdpListVal(kvoTableGetUdpHandle(b, window, 0), 5), nullptr);
  EXPECT_STREQ(GetUdpListVal(kvoTableGetUdpHandle(b, window, 0), 6), "keep");
  EXPECT_EQ(kvoTableGetUdpHandle(c, window, 0), nullptr);  // none made
  EXPECT_STREQ(GetUdpListVal(kvoEntityGetUdpHandle(a, window, 0), 5), "logical");
  EXPECT_STREQ(GetUdpListVal(kvoDefaultGetUdpHandle(with, window, 0), 5), "d");

  UdpClassRemoveKey(window, 16, 5);
  EXPECT_EQ(GetUdpListVal(kvoDefaultGetUdpHandle(with, window, 0), 5), nullptr);
  EXPECT_EQ(kvoDefaultGetUdpHandle(without, window, 0), nullptr);
  // Removing from these class numbers must leave the remaining entity value alone; 99 also lies
  // beyond the last class, 26.
  for (uint32_t untouched : {15u, 23u, 24u, 25u, 99u}) UdpClassRemoveKey(window, untouched, 5);
  EXPECT_STREQ(GetUdpListVal(kvoEntityGetUdpHandle(a, window, 0), 5), "logical");
}

// The script, procedure and trigger templates: both lists of a family are visited, and
// the other families keep their values.
TEST_F(UdpKeysTest, RemovingATemplateKeyReachesBothListsOfItsFamilyOnly) {
  // The second argument picks one of the family's two lists, 0 for schema and 1 for table. One row
  // goes into each, so a removal that visits a single list leaves a value behind.
  UdsRow schema_proc = SPTmplsAdd(SPTmplsGet(window, 0, nullptr), "s", "x", 0);
  UdsRow table_proc = SPTmplsAdd(SPTmplsGet(window, 1, nullptr), "t", "x", 0);
  UdsRow schema_script = TppTmplsAddWithId(TPPGet(window, 0, nullptr), "pre", "x", 0, 7);
  UdsRow table_script = TppTmplsAddWithId(TPPGet(window, 1, nullptr), "post", "x", 0, 8);
  UdsRow named = TrgTmplUserAdd(TrgTmplNamesGet(window), kvostr_dup("trg"), kvostr_dup("x"), 0);
  // A user trigger template is reached through its name row: the row that carries the values is
  // the one stored in that row's handle column.
  UdsRow trigger = named ? reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, named)) : nullptr;
  ASSERT_TRUE(schema_proc && table_proc && schema_script && table_script && trigger);
  struct Holder {
    uint32_t udp_class;
    // The three getters share this signature, so one loop can serve all families.
    UdpList* (*get)(UdsRow, HWND, int);
    UdsRow row;
  };
  const Holder holders[] = {
      {20, kvoStoredProcGetUdpHandle, schema_proc}, {20, kvoStoredProcGetUdpHandle, table_proc},
      {19, kvoPrePostGetUdpHandle, schema_script},  {19, kvoPrePostGetUdpHandle, table_script},
      {21, kvoTriggTmplGetUdpHandle, trigger},
  };
  for (const Holder& h : holders) SetUdpListVal(h.get(h.row, window, 1), 5, "v");
  std::vector<uint32_t> removed;
  for (uint32_t next : {20u, 19u, 21u}) {
    UdpClassRemoveKey(window, next, 5);
    removed.push_back(next);
    for (const Holder& h : holders) {
      // Removals add up over the loop. After class 20 the two procedure rows are empty and the
      // rest keep "v"; after 19 only the trigger row still has it; after 21 none does.
      bool gone = std::count(removed.begin(), removed.end(), h.udp_class) > 0;
      EXPECT_EQ(GetUdpListVal(h.get(h.row, window, 0), 5) == nullptr, gone)
          << "class " << h.udp_class << " after removing class " << next;
    }
  }
}

TEST_F(UdpKeysTest, TheDiagramDefinitionIsTheValueOfItsSystemKey) {
  EXPECT_EQ(DiagramGetDefinitionUdp(window), nullptr);
  uint32_t key = UdpClassLookupID(window, 5, "DiagDef");
  ASSERT_NE(key, 0u);  // asking defined the key
  // Flag 1 is the system bit, so a key defined by the lookup is not an ordinary user key.
  EXPECT_EQ(GetUdpKeyFlag(GetUdpKeyList(window, 5), key, 1), 1);
  SetUdpListVal(kvoDiagramGetUdpHandle(window, 1), key, "the order model");
  EXPECT_STREQ(DiagramGetDefinitionUdp(window), "the order model");
}

TEST_F(UdpKeysTest, KeysAndValuesReopenAsSavedAndThePreviousFormHasNone) {
  EntityRecord* orders = Entity("ORDERS");
  AttributeRecord* id = Att(orders, "ORDER_ID");
  EntityRecord* lines = Entity("LINES");
  Att(lines, "LINE_ID");
  RelationshipRecord* rel = Rel(REL_IDENTIFYING, orders, lines);
  // The four keys take ids 1 to 4 in this order although they belong to four classes. The expected
  // lines further down name 1, 2 and 3 outright, so a key added earlier would break them.
  uint32_t owner = AddUdpKeyRecord(window, Tables(), "Owner", 2, nullptr, nullptr, nullptr, 0);
  uint32_t note =
      AddUdpKeyRecord(window, GetUdpKeyList(window, 4), "Note", 1, nullptr, "5", nullptr, 0);
  uint32_t kind =
      AddUdpKeyRecord(window, GetUdpKeyList(window, 9), "Kind", 2, nullptr, nullptr, nullptr, 0);
  uint32_t def =
      AddUdpKeyRecord(window, GetUdpKeyList(window, 5), "DiagDef", 2, nullptr, nullptr, nullptr, 1);
  SetUdpListVal(kvoTableGetUdpHandle(orders, window, 1), owner, "ops");
  // Owner is defined for tables only. Storing it on the entity side puts a value under an id its
  // class does not know, and such a value has to survive saving too.
  SetUdpListVal(kvoEntityGetUdpHandle(lines, window, 1), owner, "logical side");
  SetUdpListVal(kvoColumnGetUdpHandle(id, window, 1), note, "12");
  SetUdpListVal(kvoRelGetUdpHandle(rel, window, 1), kind, "owning");
  // The physical side of the relationship is a class of its own without a key "Kind", so this
  // value is listed as #3 while the one above keeps its name.
  SetUdpListVal(kvoRelPhysGetUdpHandle(rel, window, 1), kind, "constraint");
  SetUdpListVal(kvoDiagramGetUdpHandle(window, 1), def, "orders");
  hstring saved = kvoUdpLines(window);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(Save(window, "u.KV1"), 1);

  HWND again = MakeWindow();
  kvoAutoClearRecord();
  ASSERT_EQ(Load(again, "u.KV1"), 1);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
  hstring read = kvoUdpLines(again);
  ASSERT_NE(read, nullptr);
  // Equality alone would also hold if both windows listed the same wrong text, so single lines are
  // checked against literal text next.
  EXPECT_EQ(std::string(read), std::string(saved));
  for (const char* line :
       {"key Table 1 Owner Text 1\n", "key Column 2 Note Integer 1 5\n",
        "value Table ORDERS Owner ops\n",
        // a value under a key its class does not define shows the id
        "value Entity LINES #1 logical side\n", "value Column ORDERS.ORDER_ID Note 12\n",
        "value Relationship (physical) ORDERS>LINES #3 constraint\n",
        "value Diagram - DiagDef orders\n"})
    EXPECT_NE(std::string(read).find(line), std::string::npos) << line << read;
  // The counter has to come back as well; if it restarted, a new key could take the id of one that
  // already has values.
  EXPECT_EQ(kvoUdpCurrIDGet(again), kvoUdpCurrIDGet(window));
  mem_free(read);

  kvoSetCurrentWindow(window);
  // Adds one bit to the window's property and keeps the others. With it set, Save writes the
  // previous form, which carries no keys or values, so the listing after loading is null and not
  // an empty text.
  SetWindowProp(window, 140, GetWindowProp(window, 140) | 0x800000);
  ASSERT_EQ(Save(window, "p.KV1"), 1);
  HWND previous = MakeWindow();
  ASSERT_EQ(Load(previous, "p.KV1"), 1);
  EXPECT_EQ(kvoUdpLines(previous), nullptr);
  mem_free(saved);
}

TEST_F(UdpKeysTest, AKeyListThatIsNotOneFailsTheLoadAsDamaged) {
  AddKeyToUdpKeyList(Tables(), "Owner");
  ASSERT_EQ(Save(window, "k.KV1"), 1);
  Bytes bytes = ReadAll(Path("k.KV1"));
  // The key list's first column, the key id, stored as a handle column: the bytes still
  // read, but the table is no key list.
  static const char kFirst[] = "\x06\x00Key ID";
  // The name is stored behind a two-byte length, low byte first: 6, 0, then the six letters. That
  // makes 8 bytes, so the search leaves out the array's closing zero.
  auto at = std::search(bytes.begin(), bytes.end(), kFirst, kFirst + 8);
  ASSERT_NE(at, bytes.end());
  size_t type = static_cast<size_t>(at - bytes.begin()) - 2;
  // The column's type stands two bytes before the name's length. Checking that it is 0 first makes
  // sure the byte changed is the type and not a neighbour.
  ASSERT_EQ(bytes[type], 0);
  bytes[type] = 2;
  WriteAll(Path("bad.KV1"), bytes);
  HWND again = MakeWindow();
  kvoAutoClearRecord();
  EXPECT_EQ(Load(again, "bad.KV1"), 0);
  // Every message is collected because the failure is reported at more than one level, and the
  // checks below do not depend on their order.
  std::vector<std::string> shown;
  for (int i = 0; i < kvoAutoMessageBoxCount(); ++i) shown.push_back(kvoAutoMessageBoxAt(i)->text);
  // The registry's own message, and the load's naming where the file went wrong.
  auto has = [&](const char* text) {
    return std::any_of(shown.begin(), shown.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("UDPKeys Read Error(3)"));
  EXPECT_TRUE(has("user-defined property keys"));
  EXPECT_EQ(kvoUdpKeysGet(again), nullptr);  // nothing of it kept
}

}  // namespace
}  // namespace persist_test
