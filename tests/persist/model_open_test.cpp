// File types by extension and the read-only hold on a bound file.
#include <sys/stat.h>

#include "persist_fixture.h"

namespace persist_test {
namespace {

TEST(FileTypes, ExtensionsGiveTheirTypesAndTheCallersPathStaysAsItWas) {
  struct Case {
    const char* path;
    int type;
  } cases[] = {{"m.kv1", 0},  {"m.KVX", 1},  {"s.sql", 2},  {"s.Kvs", 2}, {"w.wts", 3},
               {"t.mps", 5},  {"t.p", 2},    {"x.X01", 14}, {"noext", 0}, {"d.v1/noext", 0},
               {"m.kvt", 12}, {"a.mdb", 13}, {"a.dqx", 10}};
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(FileTypeFromExtension(path.c_str()), c.type) << c.path;
    EXPECT_EQ(path, c.path);
  }
  EXPECT_EQ(FileTypeToRadio(0), 4012);
  EXPECT_EQ(FileTypeToRadio(1), 4013);
  EXPECT_EQ(FileTypeToRadio(12), 4016);
  EXPECT_EQ(SaveAsFilterIndex(4016), 3);
}

class FileLock : public PersistTest {};

TEST_F(FileLock, ReleasingTheHoldPutsTheFilesOwnModeBack) {
  ASSERT_EQ(Save(window, "held.KV1"), 1);
  std::string path = Path("held.KV1");
  chmod(path.c_str(), 0640);
  FileBeginLock(window, path.c_str(), 0);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0400u);
  EXPECT_STREQ(FileGetLockedPath(window), path.c_str());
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
  EXPECT_STREQ(reinterpret_cast<const char*>(GetWindowProp(other, 24)), Path("open.KV1").c_str());
  EXPECT_EQ(GetWindowProp(other, 62), 4012);
  EXPECT_STREQ(FileGetLockedPath(other), Path("open.KV1").c_str());
  EXPECT_EQ(FileIsWritableOrBlank(other), 1);
  kvoAutoClearRecord();
  EXPECT_EQ(kvoOpenFile(other, Path("missing.KV1").c_str(), 1, 1, 1), 0);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
}

}  // namespace
}  // namespace persist_test
