// The model file: its version table, the exact bytes of the current and previous forms,
// round trips of built models, the gates of older versions read from hand-built files,
// and the failures a load or a save must survive without damage.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "domains/coldom_types.h"
#include "foundation/uds_stream.h"
#include "kelvo/dbms.h"
#include "model/property_sets.h"
#include "old_file_builder.h"
#include "persist/kv1_io.h"
#include "persist_fixture.h"
#include "schemagen/view_ddl.h"

namespace persist_test {
namespace {

Bytes Header(const char* text) {
  Bytes h(10, 'x');
  std::memcpy(h.data(), text, std::strlen(text) < 10 ? std::strlen(text) : 10);
  if (std::strlen(text) < 5) h[std::strlen(text)] = '\0';
  return h;
}

TEST(VersionTable, AcceptsTheRowsOfTheTableAndRefusesTheRest) {
  struct Case {
    const char* header;
    int32_t version;
  } cases[] = {
      {"V2.41", 241}, {"V2.27", 227}, {"V2.25", 225}, {"V2.10", 210}, {"V1.97", 197},
      {"V1.57", 157}, {"V1.2", 156},  {"V1.55", 155}, {"V1.50", 150}, {"V1.40", 140},
      {"V1.00", 100}, {"V0.82", 82},  {"V0.81", 81},  {"V0.76", 76},  {"V2.26", -1},
      {"V1.56", -1},  {"V1.98", -1},  {"V2.42", -1},  {"V1.49", -1},  {"V2.09", -1},
      {"X2.41", -1},
  };
  for (const Case& c : cases) {
    Bytes h = Header(c.header);
    EXPECT_EQ(KV1VersionFromHeader(h.data()), c.version) << c.header;
  }
  // Bytes 6 to 10 are not looked at.
  Bytes h = Header("V2.41");
  std::memcpy(h.data() + 5, "?????", 5);
  EXPECT_EQ(KV1VersionFromHeader(h.data()), 241);
}

TEST(VersionTable, OldMenuIdsOfFilesBelow82AreMapped) {
  EXPECT_EQ(KV1MapOldCommandId(39, 81), 49806);
  EXPECT_EQ(KV1MapOldCommandId(47, 81), 49847);
  EXPECT_EQ(KV1MapOldCommandId(54, 76), 49854);
  EXPECT_EQ(KV1MapOldCommandId(41, 81), 41);
  EXPECT_EQ(KV1MapOldCommandId(39, 82), 39);
}

class ModelFile : public PersistTest {};

uint32_t U32At(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16At(const Bytes& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

bool Contains(const Bytes& b, const Bytes& part) {
  return std::search(b.begin(), b.end(), part.begin(), part.end()) != b.end();
}

TEST_F(ModelFile, NewModelIsWrittenInTheCurrentForm) {
  SetWindowProp(window, 54, 49999);
  SetWindowProp(window, 10, 7);
  kvoAutoClearRecord();
  int rc = Save(window, "new.KV1");
  for (int i = 0; i < kvoAutoMessageBoxCount(); ++i) ADD_FAILURE() << kvoAutoMessageBoxAt(i)->text;
  ASSERT_EQ(rc, 1);
  Bytes b = ReadAll(Path("new.KV1"));
  ASSERT_GT(b.size(), 200u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 10), "V2.41 Kelv");
  EXPECT_EQ(U32At(b, 10 + 2 * 4), 49999u);  // block position 2: window property 54
  EXPECT_EQ(U16At(b, 74), 21);              // numeric count after the 64-byte block
  EXPECT_EQ(U32At(b, 76), 7u);              // id 10 first
  EXPECT_EQ(U16At(b, 76 + 21 * 4), 11);     // string count
  EXPECT_TRUE(Contains(b, Bytes{1, 4, 9, 16, 0, 0, 0, 0}));
}

TEST_F(ModelFile, PreviousVersionIsWrittenAsTheOldFormAndReadsBackAs235) {
  SetWindowProp(window, 140, 0x800000 | 0x200);
  KelvoSetWindowProp(window, 75, 2);
  ASSERT_EQ(Save(window, "prev.KV1"), 1);
  Bytes b = ReadAll(Path("prev.KV1"));
  EXPECT_EQ(std::string(b.begin(), b.begin() + 10), "V2.35 Kelv");
  EXPECT_EQ(U16At(b, 74), 19);
  uint32_t bits = U32At(b, 76 + 14 * 4);  // id 140
  EXPECT_EQ(bits & 0x400000u, 0x400000u);
  EXPECT_EQ(bits & 0x800000u, 0u);
  EXPECT_EQ(bits & 0x200u, 0x200u);
  EXPECT_EQ(U16At(b, 76 + 19 * 4), 9);
  // The window keeps its own request.
  EXPECT_EQ(GetWindowProp(window, 140) & 0x800000, 0x800000);
  HWND other = MakeWindow();
  ASSERT_EQ(Load(other, "prev.KV1"), 1);
  EXPECT_EQ(kvoGetModelFileVersion(other), 235);
  EXPECT_EQ(KelvoGetWindowProp(other, 75), 0);
  EXPECT_EQ(GetWindowProp(other, 140) & 0x400000, 0x400000);
}

TEST_F(ModelFile, SavesAndLoadsRestoreTheModelWithEntityOrderAlternating) {
  EntityRecord* a = Entity("CUSTOMER");
  EntityRecord* b = Entity("ORDER_HEADER");
  EntityRecord* c = Entity("ORDER_LINE");
  Att(a, "customer_id");
  Att(b, "order_id");
  Att(c, "line_no");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_NON_IDENTIFYING, b, c);
  std::vector<std::string> names = EntityNames(window);
  std::vector<int> rels = RelIds(window);
  int32_t atts = 0;
  kvoGetModelCounts(window, nullptr, &atts, nullptr);
  ASSERT_EQ(Save(window, "1.KV1"), 1);

  HWND second = MakeWindow();
  ASSERT_EQ(Load(second, "1.KV1"), 1);
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  EXPECT_EQ(EntityNames(second), reversed);
  EXPECT_EQ(RelIds(second), rels);
  int32_t atts2 = 0;
  kvoGetModelCounts(second, nullptr, &atts2, nullptr);
  EXPECT_EQ(atts2, atts);
  for (RelationshipRecord* r = DiagramRelRoot(second)->next; r; r = r->next) {
    ASSERT_NE(r->parent, nullptr);
    ASSERT_NE(r->child, nullptr);
  }
  EXPECT_EQ(ModelIndexesCheck(second), "");
  EXPECT_GE(GetWindowProp(second, 6), c->id);
  ASSERT_EQ(Save(second, "2.KV1"), 1);

  HWND third = MakeWindow();
  ASSERT_EQ(Load(third, "2.KV1"), 1);
  EXPECT_EQ(EntityNames(third), names);
  ASSERT_EQ(Save(third, "3.KV1"), 1);
  HWND fourth = MakeWindow();
  ASSERT_EQ(Load(fourth, "3.KV1"), 1);
  ASSERT_EQ(Save(fourth, "4.KV1"), 1);
  EXPECT_EQ(ReadAll(Path("2.KV1")), ReadAll(Path("4.KV1")));
}

// Each column of a table names its own property set by slot; a table of many columns,
// whose slots are looked up another way, gives every column its own set back, as a table
// of few does.
TEST_F(ModelFile, EveryColumnGetsItsOwnPropertySetBack) {
  for (int columns : {3, 40}) {
    SCOPED_TRACE(columns);
    std::string table = "T" + std::to_string(columns);
    EntityRecord* e = Entity(table.c_str());
    for (int c = 0; c < columns; ++c) {
      std::string name = table + "_c" + std::to_string(c);
      AttributeRecord* a = Att(e, name.c_str(), c == 0 ? KEY_PRIMARY : KEY_NON_KEY);
      ASSERT_NE(a, nullptr);
      ColDomSetStringValue(AttGetOrCreateLocalColDom(a, e), CDT_DEFINITION,
                           ("about " + name).c_str(), true, false);
    }
  }
  ASSERT_EQ(Save(window, "sets.KV1"), 1);
  HWND other = MakeWindow();
  ASSERT_EQ(Load(other, "sets.KV1"), 1);
  int checked = 0;
  for (EntityRecord* e = DiagramEntityRoot(other)->next; e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next, ++checked) {
      intptr_t value = 0;
      ColDom* own = AttGetOwnColDom(a);
      ASSERT_NE(own, nullptr);
      ASSERT_NE(ColDomFindLocalValue(own, CDT_DEFINITION, &value), nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(value)),
                "about " + std::string(AttNameRef(a)));
    }
  EXPECT_EQ(checked, 43);
}

// A table's local property set is one column's own; bytes that name one slot for two columns
// (no save writes them: here the second is pointed at the first's set only while it is saved)
// give the second none, so that deleting the table frees each set once.
// A file whose second column names the first column's own set (no save writes one, a
// damaged or foreign file may): the second gets a copy, so that deleting either column
// frees only its own set and leaves the other's intact.
TEST_F(ModelFile, ALocalSetNamedByTwoColumnsIsCopiedForTheSecond) {
  EntityRecord* e = Entity("T");
  AttributeRecord* a = Att(e, "T_a", KEY_PRIMARY);
  AttributeRecord* b = Att(e, "T_b", KEY_NON_KEY);
  ASSERT_TRUE(a && b);
  ColDom* own = AttGetOrCreateLocalColDom(a, e);
  ColDomSetStringValue(own, CDT_DEFINITION, "about T_a", true, false);
  ColDom* kept = b->property_set;
  b->property_set = own;
  ASSERT_EQ(Save(window, "shared.KV1"), 1);
  b->property_set = kept;

  auto definition = [](const AttributeRecord* att) {
    ColDom* set = AttGetOwnColDom(att);
    intptr_t value = 0;
    return set && ColDomFindLocalValue(set, CDT_DEFINITION, &value)
               ? std::string(reinterpret_cast<const char*>(value))
               : std::string("(none)");
  };
  for (int deleted : {0, 1}) {
    SCOPED_TRACE(deleted == 0 ? "first deleted" : "second deleted");
    HWND other = MakeWindow();
    ASSERT_EQ(Load(other, "shared.KV1"), 1);
    EntityRecord* read = DiagramEntityRoot(other)->next;
    ASSERT_NE(read, nullptr);
    AttributeRecord* first = EntFirstAtt(read);
    ASSERT_TRUE(first && first->next);
    AttributeRecord* second = first->next;
    ColDom* first_set = AttGetOwnColDom(first);
    ColDom* second_set = AttGetOwnColDom(second);
    ASSERT_TRUE(first_set && second_set);
    EXPECT_NE(first_set, second_set);
    EXPECT_EQ(first_set->owner, first);
    EXPECT_EQ(second_set->owner, second);
    EXPECT_EQ(definition(first), "about T_a");
    EXPECT_EQ(definition(second), "about T_a");
    // The repair after the load finds nothing more to mend.
    EXPECT_EQ(ColDomsRepair(other), 1);
    AttributeRecord* stays = deleted == 0 ? second : first;
    kvoDeleteEA(other, read, deleted == 0 ? first : second);
    ASSERT_EQ(EntFirstAtt(read), stays);
    EXPECT_EQ(definition(stays), "about T_a");
    EXPECT_EQ(AttGetOwnColDom(stays)->owner, stays);
    EntityDelete(other, read, true);
    EXPECT_EQ(DiagramEntityRoot(other)->next, nullptr);
  }
}

// The repair after a load gives two columns that name one local set a set each, and keeps
// the set of the one that owns it.
TEST_F(ModelFile, RepairGivesEachColumnItsOwnSet) {
  EntityRecord* e = Entity("T");
  AttributeRecord* a = Att(e, "T_a", KEY_PRIMARY);
  AttributeRecord* b = Att(e, "T_b", KEY_NON_KEY);
  AttributeRecord* c = Att(e, "T_c", KEY_NON_KEY);
  ASSERT_TRUE(a && b && c);
  ColDom* own = AttGetOrCreateLocalColDom(b, e);
  ColDomSetStringValue(own, CDT_DATATYPE, "CHAR(3)", true, false);
  ColDom* kept_a = a->property_set;
  ColDom* kept_c = c->property_set;
  a->property_set = own;
  c->property_set = own;
  EXPECT_EQ(ColDomsRepair(window), 0);
  EXPECT_EQ(b->property_set, own);
  EXPECT_EQ(own->owner, b);
  for (AttributeRecord* other : {a, c}) {
    ColDom* set = AttGetOwnColDom(other);
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set, own);
    EXPECT_EQ(set->owner, other);
    EXPECT_STREQ(ColDomStringRef(set, CDT_DATATYPE), "CHAR(3)");
  }
  EXPECT_EQ(ColDomsRepair(window), 1);
  (void)kept_a;
  (void)kept_c;
}

TEST_F(ModelFile, NamesLongerThan255BytesAreReadWhole) {
  std::string longname(300, 'N');
  EntityRecord* e = Entity("SHORT");
  EntSetName(e, kvostr_dup(longname.c_str()));
  ASSERT_EQ(Save(window, "long.KV1"), 1);
  HWND other = MakeWindow();
  ASSERT_EQ(Load(other, "long.KV1"), 1);
  EXPECT_EQ(EntityNames(other), std::vector<std::string>{longname});
}

TEST_F(ModelFile, RefusedVersionsLeaveTheWindowUnchanged) {
  Entity("KEPT");
  ASSERT_EQ(Save(window, "good.KV1"), 1);
  Bytes good = ReadAll(Path("good.KV1"));
  for (const char* text : {"V2.26", "V1.56", "V1.98", "V2.42"}) {
    Bytes b = good;
    std::memcpy(b.data(), text, 5);
    WriteAll(Path("bad.KV1"), b);
    HWND other = MakeWindow();
    SetWindowProp(other, 52, 1234);
    kvoAutoClearRecord();
    EXPECT_EQ(Load(other, "bad.KV1"), 0) << text;
    EXPECT_EQ(EntityCount(other), 0) << text;
    EXPECT_EQ(GetWindowProp(other, 52), 1234) << text;
    ASSERT_EQ(kvoAutoMessageBoxCount(), 1) << text;
    EXPECT_NE(std::string(kvoAutoMessageBoxAt(0)->text).find("cannot be read"), std::string::npos);
  }
}

TEST_F(ModelFile, EveryTruncationFailsCleanlyWithOneMessage) {
  EntityRecord* a = Entity("PARENT");
  EntityRecord* b = Entity("CHILD");
  Att(a, "parent_id");
  Att(b, "child_id", KEY_NON_KEY);
  Rel(REL_NON_IDENTIFYING, a, b);
  ASSERT_EQ(Save(window, "full.KV1"), 1);
  Bytes full = ReadAll(Path("full.KV1"));
  HWND other = MakeWindow();
  SetWindowProp(other, 6, 77);
  SetWindowProp(other, 10, 5);
  KelvoSetPropString(other, 66, kvostr_dup("kept"));
  for (size_t n = 0; n < full.size(); n += 1 + n / 64) {
    WriteAll(Path("cut.KV1"), Bytes(full.begin(), full.begin() + static_cast<long>(n)));
    kvoAutoClearRecord();
    ASSERT_EQ(Load(other, "cut.KV1"), 0) << n;
    EXPECT_LE(kvoAutoMessageBoxCount(), 1)
        << n
        << (kvoAutoMessageBoxCount() > 1
                ? std::string(kvoAutoMessageBoxAt(0)->text) + " / " + kvoAutoMessageBoxAt(1)->text
                : "");
    ASSERT_EQ(EntityCount(other), 0) << n;
    EXPECT_EQ(GetWindowProp(other, 6), 77) << n;
    EXPECT_EQ(GetWindowProp(other, 10), 5) << n;
    EXPECT_STREQ(reinterpret_cast<const char*>(KelvoGetWindowProp(other, 66)), "kept") << n;
  }
}

// A relationship whose child names no entity is left out, and so is the key copy that
// migrated through it; the model that remains is consistent enough to be deleted.
TEST_F(ModelFile, RelationshipsWithAMissingEndAreDroppedWithTheirCopies) {
  OldFile f(177);
  f.header("V1.77", std::vector<uint32_t>(16, 0), {});
  std::vector<OldEntity> entities = {
      {1, "PARENT", ENT_INDEPENDENT, {0, 0, 10, 10}, {{1, KEY_PRIMARY}}},
      {2, "CHILD", ENT_DEPENDENT, {20, 0, 30, 10}, {{1, KEY_PRIMARY, ".5"}, {2, KEY_NON_KEY}}},
  };
  std::vector<OldRel> rels = {{5, REL_IDENTIFYING, -3, NULLS_NOT_ALLOWED, 1, 7, {}, ""},
                              {6, REL_NON_IDENTIFYING, -3, NULLS_ALLOWED, 3, 7, {}, ""}};
  f.model(entities, rels, 2);
  WriteAll(Path("dropped.KV1"), f.bytes);
  kvoAutoClearRecord();
  ASSERT_EQ(Load(window, "dropped.KV1"), 1);
  EXPECT_TRUE(RelIds(window).empty());
  ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_NE(std::string(kvoAutoMessageBoxAt(0)->text).find(": 2"), std::string::npos);
  int32_t atts = 0;
  kvoGetModelCounts(window, nullptr, &atts, nullptr);
  EXPECT_EQ(atts, 2);  // the copy through relationship 5 is gone
  ModelDeleteAllEntities(window);
  EXPECT_EQ(EntityCount(window), 0);
}

TEST_F(ModelFile, AFailedSaveLeavesTheOldFileByteIdentical) {
  Entity("FIRST");
  ASSERT_EQ(Save(window, "model.KV1"), 1);
  Bytes before = ReadAll(Path("model.KV1"));
  for (int i = 0; i < 40; ++i) Entity(("MORE_" + std::to_string(i)).c_str());
  kvoAutoClearRecord();
  EXPECT_EQ(SaveWithSizeLimit(window, "model.KV1", before.size() + 10), 0);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_EQ(ReadAll(Path("model.KV1")), before);
  EXPECT_EQ(FileCount(), 1);  // no temporary file is left behind
  // The next save starts with a clear failure flag.
  EXPECT_EQ(Save(window, "model.KV1"), 1);
}

TEST_F(ModelFile, WritesOutsideTheSaveFail) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With a file record, a handle that is not the one being saved writes nothing.
  EXPECT_EQ(kvoFileWrite(fds[1], "abc", 3), 0);
  // Without one, the write's own result stands: a closed handle fails.
  HWND bare = CreateWindowEx(0, "PersistTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
  DiagramPropsCreate(bare);
  kvoSetCurrentWindow(bare);
  EXPECT_EQ(kvoFileWrite(fds[1], "abc", 3), 1);
  close(fds[1]);
  close(fds[0]);
  EXPECT_EQ(kvoFileWrite(fds[1], "abc", 3), 0);
  DiagramPropsFree(bare);
  DestroyWindow(bare);
  kvoSetCurrentWindow(window);
}

// Once the save's failure flag is set (as the view manager's writer sets it when its own
// write fails), nothing more of the save is written, whichever way the bytes go, and the
// save fails.
TEST_F(ModelFile, TheFailureFlagStopsEveryLaterWriteOfTheSave) {
  int fd = open(Path("flagged.KV1").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  FileSaveBegin(Path("flagged.KV1").c_str(), fd);
  EXPECT_EQ(kvoFileWrite(fd, "abcd", 4), 1);
  EXPECT_EQ(kvo_model_file_write(fd, "ef", 2), 1);
  DiagramGetFileRecord(window)->save_flag = 1;
  EXPECT_EQ(kvoFileWrite(fd, "abcd", 4), 0);
  EXPECT_EQ(kvo_model_file_write(fd, "ef", 2), 0);
  EXPECT_EQ(kv1_put_u32(fd, 7), 0);
  UdsStream s;
  udsio_init_file(&s, fd, KV1_VERSION);
  EXPECT_EQ(udsio_write_int32(&s, 7), 0);
  EXPECT_EQ(FileSaveEnd(fd), 0);
  EXPECT_TRUE(ReadAll(Path("flagged.KV1")).empty());
  // The next save starts with a clear flag.
  fd = open(Path("next.KV1").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  FileSaveBegin(Path("next.KV1").c_str(), fd);
  EXPECT_EQ(kv1_put_u32(fd, 0x04030201), 1);
  EXPECT_EQ(FileSaveEnd(fd), 1);
  EXPECT_EQ(ReadAll(Path("next.KV1")), (Bytes{1, 2, 3, 4}));
}

// The wait for the disk covers every byte of the save: the bytes still gathered in memory
// are written before it, not after it when the save ends. A failed save does not wait.
TEST_F(ModelFile, TheSyncWritesTheGatheredBytesBeforeItWaits) {
  int fd = open(Path("synced.KV1").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  FileSaveBegin(Path("synced.KV1").c_str(), fd);
  EXPECT_EQ(kv1_put_u32(fd, 0x04030201), 1);
  EXPECT_EQ(FileSaveSync(fd), 1);
  EXPECT_EQ(ReadAll(Path("synced.KV1")), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(FileSaveEnd(fd), 1);
  EXPECT_EQ(ReadAll(Path("synced.KV1")), (Bytes{1, 2, 3, 4}));

  fd = open(Path("unsynced.KV1").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  FileSaveBegin(Path("unsynced.KV1").c_str(), fd);
  EXPECT_EQ(kv1_put_u32(fd, 0x04030201), 1);
  DiagramGetFileRecord(window)->save_flag = 1;
  EXPECT_EQ(FileSaveSync(fd), 0);
  EXPECT_EQ(FileSaveEnd(fd), 0);
  EXPECT_TRUE(ReadAll(Path("unsynced.KV1")).empty());
}

// Without a file record the bytes are gathered all the same, and a block that cannot be
// written fails the save.
TEST_F(ModelFile, ASaveWithoutARecordFailsWhenItsBytesCannotBeWritten) {
  HWND bare = CreateWindowEx(0, "PersistTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
  DiagramPropsCreate(bare);
  kvoSetCurrentWindow(bare);
  struct Case {
    const char* label;
    int flags;
    int result;
  } cases[] = {{"a file open for writing", O_WRONLY, 1}, {"a file open for reading", O_RDONLY, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteAll(Path("bare.KV1"), {});
    int fd = open(Path("bare.KV1").c_str(), c.flags);
    ASSERT_GE(fd, 0);
    FileSaveBegin(Path("bare.KV1").c_str(), fd);
    EXPECT_EQ(kv1_put_u16(fd, 0x0201), 1);
    EXPECT_EQ(FileSaveEnd(fd), c.result);
    EXPECT_EQ(ReadAll(Path("bare.KV1")), c.result ? (Bytes{1, 2}) : Bytes{});
  }
  DiagramPropsFree(bare);
  DestroyWindow(bare);
  kvoSetCurrentWindow(window);
}

// ---- older versions ----------------------------------------------------------------

TEST_F(ModelFile, OldBlocksAndNumericWidthsFollowTheirGates) {
  struct Case {
    int version;
    const char* header;
  } cases[] = {{176, "V1.76"}, {175, "V1.75"}, {194, "V1.94"},
               {212, "V2.12"}, {241, "V2.41"}, {240, "V2.40"}};
  for (const Case& c : cases) {
    OldFile f(c.version);
    std::vector<uint32_t> block(16, 0);
    block[1] = 49900;
    block[2] = 49910;
    block[15] = 3;  // position 15: window property 92
    f.header(c.header, block, {11, 12, 13});
    WriteAll(Path("h.KV1"), f.bytes);
    HWND w = MakeWindow();
    int fd = open(Path("h.KV1").c_str(), O_RDONLY);
    Kv1In in{fd, 0, false};
    UdsStream s;
    udsio_init_file(&s, fd, 0);
    EXPECT_EQ(KV1ReadHeader(w, &in, &s), c.version) << c.version;
    EXPECT_EQ(kv1_left(&in), 0) << c.version;
    close(fd);
    KV1PendingDrop();
    EXPECT_EQ(GetWindowProp(w, 52), c.version == 241 ? 49900 : 49836) << c.version;
    EXPECT_EQ(GetWindowProp(w, 54), 49910) << c.version;
    EXPECT_EQ(GetWindowProp(w, 92), 3) << c.version;
    EXPECT_EQ(GetWindowProp(w, 10), 11) << c.version;
    EXPECT_EQ(GetWindowProp(w, 42), 12) << c.version;
  }
}

// A numeric section of ten values or fewer predates the DBMS version: the DBMS's default
// version is taken for the DBMSs that have versions. Files before 232 get preference bits 8
// and 16 set and bit 4 cleared.
TEST_F(ModelFile, ShortNumericSectionsTakeTheDefaultDbmsVersionAndOldFilesTheirPreferences) {
  struct Case {
    const char* label;
    int version;
    uint32_t dbms;
    int values;            // numeric values in the file; the eleventh is the DBMS version 8
    int32_t want_version;  // -1: the default of the DBMS; the window held 6
    uint32_t want_prefs;   // from the stored 4 | 1
  } cases[] = {
      {"ten values for a DBMS with versions", 241, 174, 10, -1, 5},
      {"eleven values", 241, 174, 11, 8, 5},
      {"ten values for a DBMS without versions", 241, 171, 10, 6, 5},
      {"a file of 231", 231, 174, 11, 8, 1 | 8 | 16},
      {"a file of 232", 232, 174, 11, 8, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<uint32_t> numeric = {0, 0, 0, c.dbms, 0, 0, 5, 0, 0, 0, 8};
    numeric.resize(static_cast<size_t>(c.values));
    OldFile f(c.version);
    f.header(("V2." + std::to_string(c.version - 200)).c_str(), std::vector<uint32_t>(16, 0),
             numeric);
    WriteAll(Path("n.KV1"), f.bytes);
    HWND w = MakeWindow();
    KelvoSetWindowProp(w, 55, 6);
    int fd = open(Path("n.KV1").c_str(), O_RDONLY);
    Kv1In in{fd, 0, false};
    UdsStream s;
    udsio_init_file(&s, fd, 0);
    EXPECT_EQ(KV1ReadHeader(w, &in, &s), c.version);
    close(fd);
    KV1PendingDrop();
    EXPECT_EQ(KelvoGetWindowProp(w, 55), c.want_version < 0
                                             ? dbms_default_version(static_cast<DbmsId>(c.dbms))
                                             : c.want_version);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowProp(w, 116)), c.want_prefs);
  }
}

TEST_F(ModelFile, IdCounterBlocksHoldTheValuesOfTheirVersion) {
  struct Case {
    int version, values;
  } cases[] = {{176, 3}, {180, 4}, {185, 5}, {187, 6}, {188, 7}};
  for (const Case& c : cases) {
    OldFile f(c.version);
    for (int i = 0; i < c.values; ++i) f.u32(static_cast<uint32_t>(10 + i));
    WriteAll(Path("c.bin"), f.bytes);
    int fd = open(Path("c.bin").c_str(), O_RDONLY);
    Kv1In in{fd, c.version, false};
    EXPECT_TRUE(ModelIdCountersRead(&in, window)) << c.version;
    EXPECT_EQ(kv1_left(&in), 0) << c.version;
    close(fd);
    EXPECT_EQ(GetWindowProp(window, 112), 10);
    EXPECT_EQ(GetWindowProp(window, 6), 11);
    EXPECT_EQ(GetWindowProp(window, 8), 12);
  }
  EXPECT_EQ(KelvoGetWindowProp(window, 44), 13);  // from the last case, 188
  EXPECT_EQ(KelvoGetWindowProp(window, 45), 14);
  EXPECT_EQ(KelvoGetWindowProp(window, 27), 15);
  EXPECT_EQ(KelvoGetWindowProp(window, 51), 16);
}

TEST_F(ModelFile, HandBuiltOldFilesLoad) {
  struct Case {
    int version;
    const char* header;
  } cases[] = {{140, "V1.40"}, {155, "V1.55"}, {177, "V1.77"},
               {178, "V1.78"}, {181, "V1.81"}, {185, "V1.85"}};
  for (const Case& c : cases) {
    OldFile f(c.version);
    f.header(c.header, std::vector<uint32_t>(16, 0), {});
    f.fonts_and_colours();
    std::vector<OldEntity> entities = {
        {1, "PARENT", ENT_INDEPENDENT, {10, 20, 110, 80}, {{1, KEY_PRIMARY}}},
        {2, "CHILD", ENT_DEPENDENT, {200, 20, 300, 80}, {{2, KEY_PRIMARY}, {3, KEY_NON_KEY}}},
    };
    std::vector<OldRel> rels = {
        {0, 0, -3, NULLS_NOT_ALLOWED, 1, 2, {10001, 10002, 0, 0, 0, 0}, "has"},
        {1, REL_NON_IDENTIFYING, -1, NULLS_ALLOWED, 2, 9, {0, 0, 0, 0, 0, 0}, ""},
    };
    f.model(entities, rels, 3);
    WriteAll(Path("old.KV1"), f.bytes);
    HWND w = MakeWindow();
    kvoAutoClearRecord();
    ASSERT_EQ(Load(w, "old.KV1"), 1)
        << c.version << ": " << (kvoAutoMessageBoxCount() ? kvoAutoMessageBoxAt(0)->text : "");
    EXPECT_EQ(kvoGetModelFileVersion(w), c.version);
    EXPECT_EQ(EntityNames(w), (std::vector<std::string>{"CHILD", "PARENT"})) << c.version;
    int32_t atts = 0;
    kvoGetModelCounts(w, nullptr, &atts, nullptr);
    EXPECT_EQ(atts, 3) << c.version;
    // The relationship to entity 9 is dropped with one message.
    ASSERT_EQ(RelIds(w), std::vector<int>{0}) << c.version;
    EXPECT_EQ(kvoAutoMessageBoxCount(), 1) << c.version;
    RelationshipRecord* r = DiagramRelRoot(w)->next;
    EXPECT_EQ(r->kind, REL_IDENTIFYING) << c.version;  // kind 0 reads as 2
    EXPECT_STREQ(r->phrase->string, "has");
    EXPECT_EQ(r->ri[0], 10001);
    if (c.version < 156) {
      EXPECT_EQ(r->ri[2], RefintegGetDefaultRule(REL_IDENTIFYING, NULLS_NOT_ALLOWED, 1));
    }
    // Files without stored displays keep the boxes of their records.
    EntityRecord* parent = DiagramEntityRoot(w)->next->next;
    EXPECT_EQ(parent->box.left, c.version >= 178 ? 10 : ConvertUnits(10)) << c.version;
  }
}

// Form 178 widens the records: entity and relationship ids, counts and name-item owners of
// 32 bits, the 32-byte entity record whose box is kept as stored, and the 74-byte relationship
// record; form 177 holds them in 16 bits and converts the box. A save in the current form and
// a reload keep the ids and ends.
// Entities carry a repository id after the alternate id from 225 (none in 220); a file of
// either form reads whole, its second entity and the relationship between them too. The
// header "V2.26" names no form that is read: such a file is refused.
TEST_F(ModelFile, TheRepositoryIdOfEntitiesStandsFrom225) {
  for (int version : {220, 225, 226}) {
    SCOPED_TRACE(version);
    OldFile f(version);
    f.header(("V2." + std::to_string(version - 200)).c_str(), std::vector<uint32_t>(16, 0), {});
    f.fonts_and_colours();
    std::vector<OldEntity> entities = {
        {1, "PARENT", ENT_INDEPENDENT, {10, 20, 110, 80}, {{1, KEY_PRIMARY}}},
        {2, "CHILD", ENT_DEPENDENT, {200, 20, 300, 80}, {{2, KEY_PRIMARY}, {3, KEY_NON_KEY}}},
    };
    std::vector<OldRel> rels = {
        {0, REL_IDENTIFYING, -3, NULLS_NOT_ALLOWED, 1, 2, {10001, 10002, 0, 0, 0, 0}, "has"},
    };
    f.model(entities, rels, 3);
    WriteAll(Path("repos.KV1"), f.bytes);
    HWND w = MakeWindow();
    kvoAutoClearRecord();
    if (version == 226) {
      EXPECT_EQ(Load(w, "repos.KV1"), 0);
      ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
      EXPECT_NE(std::string(kvoAutoMessageBoxAt(0)->text).find(Path("repos.KV1")),
                std::string::npos);
      EXPECT_EQ(DiagramEntityRoot(w)->next, nullptr);
      continue;
    }
    ASSERT_EQ(Load(w, "repos.KV1"), 1)
        << (kvoAutoMessageBoxCount() ? kvoAutoMessageBoxAt(0)->text : "");
    EXPECT_EQ(EntityNames(w), (std::vector<std::string>{"CHILD", "PARENT"}));
    int32_t atts = 0;
    kvoGetModelCounts(w, nullptr, &atts, nullptr);
    EXPECT_EQ(atts, 3);
    RelationshipRecord* r = DiagramRelRoot(w)->next;
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->parent, nullptr);
    EXPECT_STREQ(EntGetName(r->parent), "PARENT");
    EXPECT_STREQ(r->phrase->string, "has");
  }
}

TEST_F(ModelFile, AForm178FileReadsItsWideIdsAndRecords) {
  struct Case {
    int version;
    const char* header;
    int32_t parent_id, child_id, rel_id;
  } cases[] = {
      {177, "V1.77", 301, 302, 303},
      {178, "V1.78", 70001, 70002, 70003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version);
    f.header(c.header, std::vector<uint32_t>(16, 0), {});
    f.fonts_and_colours();
    OldAttribute copy{2, KEY_PRIMARY};
    copy.path = "." + std::to_string(c.rel_id);
    std::vector<OldEntity> entities = {
        {c.parent_id, "PARENT", ENT_INDEPENDENT, {10, 20, 110, 80}, {{1, KEY_PRIMARY}}},
        {c.child_id, "CHILD", ENT_DEPENDENT, {200, 20, 300, 80}, {copy, {3, KEY_NON_KEY}}},
    };
    std::vector<OldRel> rels = {{c.rel_id,
                                 REL_IDENTIFYING,
                                 -3,
                                 NULLS_NOT_ALLOWED,
                                 c.parent_id,
                                 c.child_id,
                                 {10001, 10002, 10003, 0, 0, 0},
                                 "owns"}};
    f.model(entities, rels, 3);
    WriteAll(Path("form.KV1"), f.bytes);
    HWND w = MakeWindow();
    kvoAutoClearRecord();
    ASSERT_EQ(Load(w, "form.KV1"), 1)
        << (kvoAutoMessageBoxCount() ? kvoAutoMessageBoxAt(0)->text : "");
    EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "as read" : "saved and read again");
      EntityRecord* parent = nullptr;
      EntityRecord* child = nullptr;
      for (EntityRecord* e = DiagramEntityRoot(w)->next; e; e = e->next)
        (std::string(EntGetName(e)) == "PARENT" ? parent : child) = e;
      ASSERT_TRUE(parent && child);
      EXPECT_EQ(parent->id, c.parent_id);
      EXPECT_EQ(child->id, c.child_id);
      if (round == 0) {
        // The boxes of a file without stored displays, as its record holds them.
        EXPECT_EQ(child->box.left, c.version >= 178 ? 200 : ConvertUnits(200));
        EXPECT_EQ(child->box.bottom, c.version >= 178 ? 80 : ConvertUnits(80));
      }
      ASSERT_EQ(RelIds(w), std::vector<int>{c.rel_id});
      RelationshipRecord* r = DiagramRelRoot(w)->next;
      EXPECT_EQ(r->parent, parent);
      EXPECT_EQ(r->child, child);
      EXPECT_EQ(r->cardinality, -3);
      EXPECT_EQ(r->null_option, NULLS_NOT_ALLOWED);
      EXPECT_EQ(r->ri[0], 10001);
      EXPECT_EQ(r->ri[2], 10003);
      EXPECT_STREQ(r->phrase->string, "owns");
      // The copy's path names the relationship by its wide id.
      AttributeRecord* first = EntFirstAtt(child);
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(std::string(first->path), "." + std::to_string(c.rel_id));
      EXPECT_GE(GetWindowProp(w, 6), c.child_id);
      ASSERT_EQ(Save(w, "form-again.KV1"), 1);
      w = MakeWindow();
      ASSERT_EQ(Load(w, "form-again.KV1"), 1);
    }
  }
}

// An old record's role name (cut at its dot) names the attribute and its base name goes;
// without a role name the base name does.
TEST_F(ModelFile, OldRoleNamesNameTheirAttributes) {
  struct Case {
    int version;
    const char* header;
    std::string role, base, name;
  } cases[] = {
      {155, "V1.55", "buyer.0", "customer", "buyer"},
      {155, "V1.55", "", "customer", "customer"},
      {177, "V1.77", "seller.1", "", "seller"},
      {177, "V1.77", "", "item", "item"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + c.role + "/" + c.base);
    OldFile f(c.version);
    f.header(c.header, std::vector<uint32_t>(16, 0), {});
    OldAttribute a{1, KEY_PRIMARY};
    a.role = c.role;
    a.base = c.base;
    f.model({{1, "E", ENT_INDEPENDENT, {10, 20, 110, 80}, {a}}}, {}, 1);
    WriteAll(Path("role.KV1"), f.bytes);
    HWND w = MakeWindow();
    ASSERT_EQ(Load(w, "role.KV1"), 1);
    AttributeRecord* att = EntFirstAtt(DiagramEntityRoot(w)->next);
    ASSERT_NE(att, nullptr);
    EXPECT_STREQ(AttNameRef(att), c.name.c_str());
  }
}

}  // namespace
}  // namespace persist_test

namespace persist_test {
namespace {

// A view column showing a table's column keeps, through a save and a reopen, its source
// table and column and its own set's parent, the source column's own set (which lives in
// the table's sets, not the view's); the table's sets keep theirs in the diagram's table.
TEST_F(ModelFile, ViewColumnSetsKeepTheirParentsThroughSaveAndReopen) {
  EntityRecord* table = Entity("T");
  AttributeRecord* a = Att(table, "T_a", KEY_PRIMARY);
  AttributeRecord* b = Att(table, "T_b", KEY_NON_KEY);
  ASSERT_TRUE(a && b);
  ColDom* source_set = AttGetOrCreateLocalColDom(b, table);
  ColDomSetStringValue(source_set, CDT_DATATYPE, "CHAR(7)", true, false);
  EntityRecord* view = Entity("V", ENT_VIEW);
  ASSERT_NE(view, nullptr);
  AttributeRecord* shown = ViewAddColRef(view, table, b, nullptr, false, 0);
  ASSERT_NE(shown, nullptr);
  ColDom* shown_set = AttGetOrCreateLocalColDom(shown, view);
  ASSERT_NE(shown_set, nullptr);
  ColDomLinkParent(shown_set, source_set);
  ColDomSetStringValue(shown_set, CDT_DEFINITION, "as shown", true, false);
  ASSERT_EQ(Save(window, "view.KV1"), 1);

  HWND other = MakeWindow();
  ASSERT_EQ(Load(other, "view.KV1"), 1);
  EntityRecord* t = nullptr;
  EntityRecord* v = nullptr;
  for (EntityRecord* e = DiagramFirstEntity(other); e; e = e->next)
    (e->kind == ENT_VIEW ? v : t) = e;
  ASSERT_TRUE(t && v);
  AttributeRecord* tb = nullptr;
  for (AttributeRecord* x = EntFirstAtt(t); x; x = x->next)
    if (std::string(AttNameRef(x) ? AttNameRef(x) : "") == "T_b") tb = x;
  AttributeRecord* vc = EntFirstAtt(v);
  ASSERT_TRUE(tb && vc);
  EXPECT_EQ(vc->source_table, t);
  EXPECT_EQ(vc->source_column, tb);
  ColDom* vc_set = AttGetOwnColDom(vc);
  ColDom* tb_set = AttGetOwnColDom(tb);
  ASSERT_TRUE(vc_set && tb_set);
  EXPECT_EQ(vc_set->parent, tb_set);
  EXPECT_STREQ(ColDomStringRef(vc_set, CDT_DATATYPE), "CHAR(7)");
  // Saved again, the same links come back.
  ASSERT_EQ(Save(other, "view2.KV1"), 1);
  HWND third = MakeWindow();
  ASSERT_EQ(Load(third, "view2.KV1"), 1);
  for (EntityRecord* e = DiagramFirstEntity(third); e; e = e->next)
    if (e->kind == ENT_VIEW) {
      AttributeRecord* again = EntFirstAtt(e);
      ASSERT_NE(again, nullptr);
      ASSERT_NE(again->source_column, nullptr);
      EXPECT_EQ(AttGetOwnColDom(again)->parent, AttGetOwnColDom(again->source_column));
    }
}

TEST_F(ModelFile, AViewColumnGetsItsViewRelationshipBackOnReopen) {
  EntityRecord* table = Entity("T");
  AttributeRecord* a = Att(table, "T_a", KEY_PRIMARY);
  EntityRecord* view = Entity("V", ENT_VIEW);
  ASSERT_TRUE(a && view);
  RelationshipRecord* through = Rel(REL_VIEW, table, view);
  ASSERT_NE(through, nullptr);
  AttributeRecord* with_rel = ViewAddColRef(view, table, a, nullptr, false, 0);
  AttributeRecord* without = ViewAddColRef(view, table, a, nullptr, false, 0);
  ASSERT_TRUE(with_rel && without);
  with_rel->view_rel = through;
  without->view_rel = nullptr;
  ASSERT_EQ(Save(window, "viewrel.KV1"), 1);
  HWND other = MakeWindow();
  ASSERT_EQ(Load(other, "viewrel.KV1"), 1);
  EntityRecord* v = nullptr;
  for (EntityRecord* e = DiagramFirstEntity(other); e; e = e->next)
    if (e->kind == ENT_VIEW) v = e;
  ASSERT_NE(v, nullptr);
  int with = 0, none = 0;
  for (AttributeRecord* c = EntFirstAtt(v); c; c = c->next) {
    ASSERT_NE(c->source_table, nullptr);
    if (!c->view_rel) {
      ++none;
      continue;
    }
    ++with;
    EXPECT_EQ(c->view_rel->kind, REL_VIEW);
    EXPECT_EQ(c->view_rel->child, v);
    EXPECT_EQ(c->view_rel->parent, c->source_table);
  }
  EXPECT_EQ(with, 1);
  EXPECT_EQ(none, 1);
}

}  // namespace
}  // namespace persist_test
