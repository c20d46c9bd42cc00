// Output files: a regular file or a new name is replaced through a temporary file, a
// symbolic link writes its target and stays a link, a pipe or a device is written
// directly and stays what it is; a failed output keeps the old file and leaves no
// temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "kelvo/output_file.h"
#include "support/odbc_env.h"
#include "support/read_file.h"

namespace {

namespace fs = std::filesystem;

using kvo_test::read_file;

// The stream is a temporary, so the text is flushed and the file closed by the end of the
// statement. Binary mode keeps line ends as given, and an existing file is emptied first.
void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The names in the folder other than the ones the case made.
int stray_files(const std::string& folder, std::initializer_list<std::string> known) {
  // Compares only the last part of each path and does not go into subfolders. A known name that is
  // missing from the folder is not counted, so 0 means "nothing extra", not "everything there".
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    bool listed = false;
    for (const std::string& k : known) listed = listed || entry.path().filename() == k;
    if (!listed) ++n;
  }
  return n;
}

// All rows share one folder, so their file names must stay distinct. The check after the loop then
// looks for leftovers of the whole run at once.
TEST(OutputFile, EachKindOfNameIsWrittenAsItMustBe) {
  kvo_test::TempDir dir("kelvo-output");
  const std::string text = "CREATE TABLE t (a INTEGER);\r\n";
  struct Case {
    const char* label;
    const char* name;
    // Builds the starting state just before the output is opened; for a new name it does nothing.
    void (*make)(const kvo_test::TempDir&);
    // False in every row here. Pipes and devices, which are written directly, have their own tests
    // below.
    bool direct;
    const char* read_from;  // where the bytes must arrive
    bool stays_link;
  } cases[] = {
      {"a new name", "new.sql", [](const kvo_test::TempDir&) {}, false, "new.sql", false},
      {"a regular file", "old.sql",
       [](const kvo_test::TempDir& d) { write_text(d.file("old.sql"), "old text"); }, false,
       "old.sql", false},
      {"a link to a regular file", "link.sql",
       [](const kvo_test::TempDir& d) {
         write_text(d.file("target.sql"), "old text");
         fs::create_symlink("target.sql", d.file("link.sql"));
       },
       false, "target.sql", true},
      {"a link to a name not made yet", "dangling.sql",
       [](const kvo_test::TempDir& d) {
         // This link holds a full path, while the other links hold bare names. A bare name counts
         // from the folder of the link, not from the current folder, so both ways of resolving are
         // covered.
         fs::create_symlink(d.file("later.sql"), d.file("dangling.sql"));
       },
       false, "later.sql", true},
      {"a link to a link", "outer.sql",
       [](const kvo_test::TempDir& d) {
         write_text(d.file("inner-target.sql"), "old");
         fs::create_symlink("inner-target.sql", d.file("inner.sql"));
         // Two steps lead from outer.sql to the text: outer.sql, inner.sql, inner-target.sql. Both
         // links must survive and only the last file may change.
         fs::create_symlink("inner.sql", d.file("outer.sql"));
       },
       false, "inner-target.sql", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.make(dir);
    std::string path = dir.file(c.name);
    KvoOutputFile* out = kvoOutputFileOpen(path.c_str());
    ASSERT_NE(out, nullptr) << std::strerror(errno);
    EXPECT_EQ(kvoOutputFileIsDirect(out), c.direct ? 1 : 0);
    ASSERT_EQ(kvoOutputFileWrite(out, text.data(), text.size()), 1);
    // The second argument 1 asks to keep the output. Only after this may the bytes be looked for
    // under the final name, and out is not used again.
    ASSERT_EQ(kvoOutputFileFinish(out, 1), 1);
    EXPECT_EQ(read_file(dir.file(c.read_from)), text);
    // Looks at the name itself without following it, so a link replaced by a regular file is
    // caught even when the text is right.
    EXPECT_EQ(fs::is_symlink(path), c.stays_link);
  }
  EXPECT_EQ(stray_files(dir.path(), {"new.sql", "old.sql", "target.sql", "link.sql", "dangling.sql",
                                     "later.sql", "inner-target.sql", "inner.sql", "outer.sql"}),
            0);
}

TEST(OutputFile, AReplacedFileKeepsItsMode) {
  kvo_test::TempDir dir("kelvo-output");
  std::string path = dir.file("script.sql");
  write_text(path, "old");
  // The replacement is a new file that takes over the name, so the old mode has to be carried
  // across on purpose. Without that it would get the default mode of a new file.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(kvoWriteOutputFile(path.c_str(), "new", 3), 1);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds and keeps the permission and special
  // bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(path), "new");
}

TEST(OutputFile, APipeIsWrittenDirectlyAndStaysAPipe) {
  kvo_test::TempDir dir("kelvo-output");
  std::string fifo = dir.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Started before the open below, because opening a pipe for writing normally blocks until some
  // reader has it open.
  std::thread reader([&] { received = read_file(fifo); });
  KvoOutputFile* out = kvoOutputFileOpen(fifo.c_str());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(kvoOutputFileIsDirect(out), 1);
  EXPECT_EQ(kvoOutputFileWrite(out, "through the pipe", 16), 1);
  EXPECT_EQ(kvoOutputFileFinish(out, 1), 1);
  // The reader ends when the writing side is closed, which finishing the output does. Only after
  // the join may received be read without a race.
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  struct stat info;
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(stray_files(dir.path(), {"pipe"}), 0);
}

TEST(OutputFile, ADeviceIsWrittenDirectlyAndStaysADevice) {
  KvoOutputFile* out = kvoOutputFileOpen("/dev/null");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(kvoOutputFileIsDirect(out), 1);
  EXPECT_EQ(kvoOutputFileWrite(out, "gone", 4), 1);
  EXPECT_EQ(kvoOutputFileFinish(out, 1), 1);
  struct stat info;
  // Replacing the name through a temporary file would leave a regular file here. Finding a
  // character device shows that the bytes went into the device itself.
  ASSERT_EQ(lstat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(OutputFile, FailuresKeepTheOldFileAndLeaveNoTemporaryFile) {
  kvo_test::TempDir dir("kelvo-output");
  std::string path = dir.file("keep.sql");
  write_text(path, "good script");
  KvoOutputFile* out = kvoOutputFileOpen(path.c_str());
  ASSERT_NE(out, nullptr);
  kvoOutputFileWrite(out, "half", 4);
  EXPECT_EQ(read_file(path), "good script");  // nothing reaches the name before the end
  // A second argument of 0 gives the output up: the result is 0, the old text stays and the
  // temporary file goes.
  EXPECT_EQ(kvoOutputFileFinish(out, 0), 0);
  EXPECT_EQ(read_file(path), "good script");
  EXPECT_EQ(stray_files(dir.path(), {"keep.sql"}), 0);

  // Cleared so that EISDIR can only come from the open that follows.
  errno = 0;
  EXPECT_EQ(kvoOutputFileOpen(dir.path().c_str()), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(kvoOutputFileOpen(dir.file("no/such/folder/x.sql").c_str()), nullptr);
  EXPECT_EQ(kvoOutputFileOpen(""), nullptr);
  // Null is accepted and reported as a failure, so the result of a failed open can be passed on to
  // the finish call.
  EXPECT_EQ(kvoOutputFileFinish(nullptr, 1), 0);
  // Two links that point at each other never reach a file. Following them has to end with ELOOP
  // instead of running on.
  fs::create_symlink("loop-b", dir.file("loop-a"));
  fs::create_symlink("loop-a", dir.file("loop-b"));
  EXPECT_EQ(kvoOutputFileOpen(dir.file("loop-a").c_str()), nullptr);
  EXPECT_EQ(errno, ELOOP);
}

TEST(OutputFile, RemembersAsManyTemporaryFilesAsItsTableHolds) {
  std::vector<std::string> names;
  // Sums the results, 1 for a remembered name and 0 for a refused one. Of 100 names 64 fit, which
  // also needs the table to be empty when the test starts. The paths are only remembered; the test
  // makes no such files.
  int tracked = 0;
  for (int i = 0; i < 100; ++i) {
    names.push_back("/tmp/kelvo-track-" + std::to_string(i));
    tracked += kvoTempFileTrack(names.back().c_str());
  }
  EXPECT_EQ(tracked, 64);
  // Forgets all 100 names, including the 36 that were refused, which must do no harm. The next
  // call shows that a place is free again.
  for (const std::string& n : names) kvoTempFileForget(n.c_str());
  EXPECT_EQ(kvoTempFileTrack("/tmp/kelvo-track-again"), 1);
  kvoTempFileForget("/tmp/kelvo-track-again");
}

}  // namespace
