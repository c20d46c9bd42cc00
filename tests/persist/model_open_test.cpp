// File types by extension and the read-only hold on a bound file.
#include <sys/stat.h>

#include "kelvo/dictionary.h"
#include "model/id_counters.h"
#include "persist_fixture.h"

namespace persist_test {
namespace {

// The extension decides the type whatever its letter case, so "s.Kvs" gives 2. A dot in a folder
// name does not count: "d.v1/noext" is type 0, the same as a name with no dot.
TEST(FileTypes, ExtensionsGiveTheirTypesAndTheCallersPathStaysAsItWas) {
  struct Case {
    const char* path;
    int type;
  } cases[] = {{"m.kv1", 0},  {"m.KVX", 1},  {"s.sql", 2},  {"s.Kvs", 2}, {"w.wts", 3},
               {"t.mps", 5},  {"t.p", 2},    {"x.X01", 14}, {"noext", 0}, {"d.v1/noext", 0},
               {"m.kvt", 12}, {"a.mdb", 13}, {"a.dqx", 10}};
  for (const Case& c : cases) {
    // The copy is compared with the table's literal after the call, which shows that the lookup
    // did not write through the pointer it was given.
    std::string path = c.path;
    EXPECT_EQ(FileTypeFromExtension(path.c_str()), c.type) << c.path;
    EXPECT_EQ(path, c.path);
  }
  EXPECT_EQ(FileTypeToRadio(0), 4012);
  EXPECT_EQ(FileTypeToRadio(1), 4013);
  EXPECT_EQ(FileTypeToRadio(12), 4016);
  // 4016 is the value the line above gets for type 12, so this follows the chain from type to
  // radio to filter index.
  EXPECT_EQ(SaveAsFilterIndex(4016), 3);
}

class FileLock : public PersistTest {};

TEST_F(FileLock, ReleasingTheHoldPutsTheFilesOwnModeBack) {
  ASSERT_EQ(Save(window, "held.KV1"), 1);
  std::string path = Path("held.KV1");
  // 0640 differs from the 0400 of the hold, so the last mode check can tell a restored mode from
  // one left as it was.
  chmod(path.c_str(), 0640);
  FileBeginLock(window, path.c_str(), 0);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask drops the file-type bits of st_mode, leaving the permissions: while held, the owner
  // may read and nobody may write.
  EXPECT_EQ(info.st_mode & 0777, 0400u);
  EXPECT_STREQ(FileGetLockedPath(window), path.c_str());
  // The release hands back the path it held, and the caller must free it with mem_free.
  char* released = FileReleaseLock(window);
  EXPECT_STREQ(released, path.c_str());
  mem_free(released);
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FileGetLockedPath(window), nullptr);
  // Types that are not held stay as they are.
  FileBeginLock(window, path.c_str(), 2);
  EXPECT_EQ(FileGetLockedPath(window), nullptr);
}

TEST_F(FileLock, OpeningBindsTheWindowAndHoldsTheFile) {
  Entity("BOUND");
  ASSERT_EQ(Save(window, "open.KV1"), 1);
  HWND other = MakeWindow();
  EXPECT_EQ(kvoOpenFile(other, Path("open").c_str(), 0, 1, 1), 1);  // ".KV1" is added
  // Property 24 carries a pointer to the bound path, hence the cast. It holds the completed name,
  // not the one passed in.
  EXPECT_STREQ(reinterpret_cast<const char*>(GetWindowProp(other, 24)), Path("open.KV1").c_str());
  // 4012 is what FileTypeToRadio gives for type 0, the type of ".KV1".
  EXPECT_EQ(GetWindowProp(other, 62), 4012);
  EXPECT_STREQ(FileGetLockedPath(other), Path("open.KV1").c_str());
  // The file is held at this point, yet the window that holds it still counts it as writable.
  EXPECT_EQ(FileIsWritableOrBlank(other), 1);
  // Clearing the record here makes the count below that of the failed open alone.
  kvoAutoClearRecord();
  EXPECT_EQ(kvoOpenFile(other, Path("missing.KV1").c_str(), 1, 1, 1), 0);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
}

class FileDrop : public PersistTest {};

TEST_F(FileDrop, DroppedFilesOpenInTurnAndALongerNameIsRefused) {
  Entity("FIRST");
  ASSERT_EQ(Save(window, "first.KV1"), 1);
  HWND second_model = MakeWindow();
  // The second model needs its own window, made current before its entity is created, so that each
  // saved file has one entity.
  kvoSetCurrentWindow(second_model);
  EntityRecord* e = EntCreate(second_model, ENT_INDEPENDENT, false, false);
  ASSERT_NE(e, nullptr);
  EntSetNameChecked(e, "SECOND", false);
  ASSERT_EQ(Save(second_model, "second.KV1"), 1);
  // A name of 257 characters whose first 256 name a file that exists: cutting it would
  // open that file instead.
  std::string cut = Path(std::string(256 - dir.size() - 1, 'c'));
  // The copy holds one entity, so opening the cut name by mistake would show as a count of 1 where
  // the case expects 0.
  std::filesystem::copy_file(Path("first.KV1"), cut);
  std::string longer = cut + "d";
  ASSERT_EQ(longer.size(), 257u);
  // One character goes to the separator and four to ".KV1". With a dir of 30 characters, 221
  // letters are left: 30 + 1 + 221 + 4 = 256.
  std::string at_limit = Path(std::string(256 - dir.size() - 1 - 4, 'e') + ".KV1");
  ASSERT_EQ(at_limit.size(), 256u);
  std::filesystem::copy_file(Path("second.KV1"), at_limit);
  struct Case {
    const char* label;
    std::vector<std::string> names;
    // The result tells whether the drop held a file, not whether one opened: the refused name
    // still gives 1, and the empty drop gives 0.
    int result;
    // Files dropped together add up in the one target, so two files of one entity each give 2.
    int entities;
    int messages;
  } cases[] = {
      {"two files", {Path("first.KV1"), Path("second.KV1")}, 1, 2, 0},
      {"a name of 257 characters", {longer}, 1, 0, 1},
      {"a name of 256 characters", {at_limit}, 1, 1, 0},
      {"no file", {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HWND target = MakeWindow();
    kvoSetCurrentWindow(target);
    kvoAutoClearRecord();
    // These pointers borrow from the strings in c.names, which outlive the drop call.
    std::vector<const char*> names;
    for (const std::string& n : c.names) names.push_back(n.c_str());
    HDROP drop = kvoDropCreate(names.data(), static_cast<UINT>(names.size()));
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(kvoDragDrop(target, drop), c.result);
    DragFinish(drop);
    EXPECT_EQ(EntityCount(target), c.entities);
    // The in-progress mark must be down again after a refusal and an empty drop too, not just
    // after a successful open.
    EXPECT_EQ(FileDropInProgress(), 0);
    // An assertion that stops the test, because the block below reads message 0 and needs it to
    // exist.
    ASSERT_EQ(kvoAutoMessageBoxCount(), c.messages);
    if (c.messages) {
      // The message must show the full 257 characters, not a cut form of the name.
      EXPECT_NE(std::string(kvoAutoMessageBoxAt(0)->text).find(longer), std::string::npos);
    }
    mem_free(FileReleaseLock(target));
  }
}

// The folder keeps its closing slash, so folder and name joined give the path back. The extension
// starts at the last dot of the name: "a.b.KVT" gives ".KVT" with its case kept, and "/m.d/orders"
// gives null.
TEST(PathOperations, NamesSplitAndExtensionsAsTheDialogsUseThem) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
    const char* ext;  // null: none
  } cases[] = {
      {"/m/orders.kv1", "orders.kv1", "/m/", ".kv1"},
      {"orders", "orders", "", nullptr},
      {"/m.d/orders", "orders", "/m.d/", nullptr},
      {"/m/", "", "/m/", nullptr},
      {"a.b.KVT", "a.b.KVT", "", ".KVT"},
  };
  for (const Case& c : cases) {
    std::string name, folder;
    PathSplitDirName(&name, &folder, c.path);
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
    const char* ext = FileExtOf(c.path);
    if (c.ext) {
      EXPECT_STREQ(ext, c.ext) << c.path;
    } else {
      EXPECT_EQ(ext, nullptr) << c.path;
    }
  }
  std::string path = "/m";
  EXPECT_EQ(PathAppendName(path, "x.kv1"), "/m/x.kv1");
  // With the slash already there, none is added, so both forms of the folder give the same path.
  path = "/m/";
  EXPECT_EQ(PathAppendName(path, "x.kv1"), "/m/x.kv1");
  EXPECT_EQ(ChangeDriveAndDir(""), 0);
  EXPECT_EQ(ChangeDriveAndDir(nullptr), 0);
}

class OpenByTypes : public PersistTest {};

TEST_F(OpenByTypes, EveryTypeGoesToItsReaderAndARefusalSaysWhichFile) {
  Entity("KEPT");
  ASSERT_EQ(Save(window, "model.KV1"), 1);
  char why[256] = {};
  ASSERT_EQ(kvoDictSaveTextFile(window, Path("saved.KVX").c_str(), why, sizeof why), 1) << why;
  // These files exist but hold a single byte, so their refusals come from unusable content, unlike
  // "missing.KV1", which is not there at all.
  for (const char* name : {"s.sql", "t.mps", "d.KVX", "x.X01", "q.dqx"})
    WriteAll(Path(name), Bytes{'x'});
  struct Case {
    const char* name;
    int opened;
    int entities;
    bool says_name;
  } cases[] = {
      {"model.KV1", 1, 1, false}, {"model", 1, 1, false}, {"saved.KVX", 1, 1, false},
      {"s.sql", 0, 0, true},      {"t.mps", 0, 0, true},  {"d.KVX", 0, 0, true},
      {"x.X01", 0, 0, true},      {"q.dqx", 0, 0, true},  {"missing.KV1", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = MakeWindow();
    kvoAutoClearRecord();
    EXPECT_EQ(kvoOpenFile(w, Path(c.name).c_str(), 0, 1, 1), c.opened);
    EXPECT_EQ(EntityCount(w), c.entities);
    if (c.says_name) {
      ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
      // Searching for the case's own name proves that the message speaks of this file and not
      // merely that some message came up.
      EXPECT_NE(std::string(kvoAutoMessageBoxAt(0)->text).find(c.name), std::string::npos);
    } else {
      EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
      EXPECT_EQ(GetWindowProp(w, 46), 0);
    }
    mem_free(FileReleaseLock(w));
  }
}

TEST_F(FileLock, FileNewStartsTheIdsAgainAndLeavesTheWindowUntitled) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  ASSERT_TRUE(a && b);
  ASSERT_NE(Rel(REL_NON_IDENTIFYING, a, b), nullptr);
  ASSERT_EQ(Save(window, "old.KV1"), 1);
  // Opening the saved file in the same window binds it to a path, which gives the reset a binding
  // to remove.
  ASSERT_EQ(kvoOpenFile(window, Path("old.KV1").c_str(), 0, 1, 1), 1);
  ASSERT_NE(GetWindowProp(window, 24), 0);
  mem_free(FileReleaseLock(window));
  // A value other than 0 is planted so that the check for 0 after the reset means something.
  SetWindowProp(window, 58, 3);
  DiagramResetForNewModel(window);
  EXPECT_EQ(EntityCount(window), 0);
  EXPECT_EQ(GetWindowProp(window, 24), 0);
  EXPECT_EQ(GetWindowProp(window, 58), 0);
  char name[64];
  ModelNamePiece(window, name, sizeof name);
  EXPECT_STREQ(name, "Untitled");
  EXPECT_EQ(ModelNameWithExtension(window, ".KV1"), "Untitled.KV1");
  ColDoms* sets = ColDomsGetIfAny(window);
  ASSERT_NE(sets, nullptr);
  ColDom* fallback = nullptr;
  EXPECT_TRUE(ColDomsFindByKind(sets, COLDOM_DEFAULT, &fallback));
  // The property-set ids start again: the new model's default domains hold 1 and up, and
  // the next set takes the id after them.
  int32_t lowest = 0, highest = 0;
  // Returning true keeps the walk going over the remaining sets. Ids of 0 or below are left out of
  // lowest, where 0 stands for none found yet. With ids 1, 2 and 3, lowest is 1, highest is 3 and
  // the next new id must be 4.
  ColDomsForEach(sets, [&](ColDom* set) {
    auto id = static_cast<int32_t>(set->domain_id);
    if (id > 0 && (!lowest || id < lowest)) lowest = id;
    if (id > highest) highest = id;
    return true;
  });
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(ModelNewColDomId(window), highest + 1);
  EntityRecord* first = Entity("FIRST");
  EntityRecord* second = Entity("SECOND");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->id, 1);
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, first, second);
  ASSERT_NE(r, nullptr);
  // Relationship ids start again at 0, while entity ids start at 1.
  EXPECT_EQ(r->id, 0);
  // The title names no file.
  char title[256] = {};
  GetWindowText(window, title, sizeof title);
  EXPECT_NE(std::string(title).find("Untitled"), std::string::npos) << title;
}

}  // namespace
}  // namespace persist_test
