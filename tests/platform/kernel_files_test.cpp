/*
 * Runs the Win32 file calls against real files in the fixture's directory and checks the results
 * both through the calls and by reading the files back. The low level calls and the handle calls
 * work on the same open files, so position, access rights, sharing and locks are tested across
 * both. Some tests use POSIX calls directly, to change permissions, to act as a second process or
 * to hold a descriptor the layer does not know.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "kelvo/win_kernel.h"
#include "kernel_test_support.h"

namespace {

using Files = kernel_test::TempHome;

TEST_F(Files, LowLevelFileCallsReadWriteSeekAndTruncate) {
  std::string p = path("model.kv1");
  HFILE f = _lcreat(p.c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  // Descriptors 0 to 2 are normally the standard streams, so a new file lands above them.
  EXPECT_GE(f, 3);
  EXPECT_EQ(_lwrite(f, "0123456789", 10), 10u);
  EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 10);
  EXPECT_EQ(_llseek(f, -4, FILE_END), 6);
  char buf[16] = {};
  // Only four bytes remain after offset 6, so the read is short rather than failed. The zeroed
  // buffer supplies the terminator that the string comparison needs.
  EXPECT_EQ(_lread(f, buf, 16), 4u);
  EXPECT_STREQ(buf, "6789");
  // A seek to before the start is refused.
  EXPECT_EQ(_llseek(f, -1, FILE_BEGIN), HFILE_ERROR);
  // Writing 0 bytes cuts the file at the position.
  EXPECT_EQ(_llseek(f, 3, FILE_BEGIN), 3);
  EXPECT_EQ(_lwrite(f, "", 0), 0u);
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(read("model.kv1"), "012");
  EXPECT_EQ(_lclose(f), HFILE_ERROR);  // closed already
}

TEST_F(Files, HandlesOfLowLevelCallsServeReadFileAndWriteFile) {
  write("a.txt", "abcdef");
  HFILE f = _lopen(path("a.txt").c_str(), OF_READWRITE);
  ASSERT_NE(f, HFILE_ERROR);
  // The two handle types carry the same number, so a cast is enough to pass a file from one family
  // of calls to the other.
  HANDLE h = reinterpret_cast<HANDLE>(static_cast<intptr_t>(f));
  char buf[4] = {};
  DWORD n = 0;
  ASSERT_TRUE(ReadFile(h, buf, 3, &n, nullptr));
  EXPECT_EQ(n, 3u);
  EXPECT_STREQ(buf, "abc");
  ASSERT_TRUE(WriteFile(h, "XY", 2, &n, nullptr));
  DWORD high = 0;
  EXPECT_EQ(GetFileSize(h, &high), 6u);
  // Reading and writing share one position: three bytes read and two written leave it at 5. The
  // write replaced "de" in place, so the size stays 6.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 5u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(read("a.txt"), "abcXYf");
}

TEST_F(Files, AccessModesAreEnforced) {
  write("r.txt", "data");
  HFILE r = _lopen(path("r.txt").c_str(), OF_READ);
  // The low level calls return an unsigned count, so HFILE_ERROR has to be cast before it is
  // compared.
  EXPECT_EQ(_lwrite(r, "x", 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  _lclose(r);
  HFILE w = _lopen(path("r.txt").c_str(), OF_WRITE);
  char c;
  EXPECT_EQ(_lread(w, &c, 1), static_cast<UINT>(HFILE_ERROR));
  _lclose(w);
  EXPECT_EQ(_lopen(path("missing.txt").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A missing folder on the way gives a different error from a missing file in an existing folder.
  EXPECT_EQ(_lopen(path("no/such/folder.txt").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A directory cannot be opened as a file.
  EXPECT_EQ(_lopen(dir_.c_str(), OF_READ), HFILE_ERROR);
}

TEST_F(Files, ShareModesBetweenHandles) {
  write("s.txt", "x");
  std::string p = path("s.txt");
  // Sharing is checked both ways: the first handle must permit the access the second asks for, and
  // the second must permit the access the first already has. That is why a reader denying writes
  // is refused after OF_READWRITE but admitted after OF_READ.
  struct Case {
    int first;
    int second;
    bool second_opens;
  } cases[] = {
      {OF_READ | OF_SHARE_EXCLUSIVE, OF_READ, false},
      {OF_READ | OF_SHARE_DENY_WRITE, OF_READ, true},
      {OF_READ | OF_SHARE_DENY_WRITE, OF_WRITE, false},
      {OF_READ | OF_SHARE_DENY_NONE, OF_READWRITE, true},
      {OF_READWRITE, OF_READ | OF_SHARE_DENY_WRITE, false},  // the first already writes
      {OF_READ, OF_READ | OF_SHARE_DENY_WRITE, true},
  };
  for (const auto& c : cases) {
    HFILE a = _lopen(p.c_str(), c.first);
    ASSERT_NE(a, HFILE_ERROR);
    HFILE b = _lopen(p.c_str(), c.second);
    EXPECT_EQ(b != HFILE_ERROR, c.second_opens) << c.first << " then " << c.second;
    if (b == HFILE_ERROR) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    } else {
      _lclose(b);
    }
    // Both handles are closed before the next row, as one left open would take part in its sharing
    // check.
    _lclose(a);
  }
  // A share mode of 0 admits no other handle. The sharing check has to come before the truncation
  // of CREATE_ALWAYS, or a refused call would still destroy the contents.
  HANDLE exclusive = CreateFile(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(
      CreateFile(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr),
      INVALID_HANDLE_VALUE);
  CloseHandle(exclusive);
  EXPECT_EQ(read("s.txt"), "x");  // the refused CREATE_ALWAYS did not empty the file
}

TEST_F(Files, LocksHeldByOneHandleStopAnother) {
  write("locked.kv1", "0123456789");
  std::string p = path("locked.kv1");
  // Both handles live in one process and share reading and writing, so any refusal below comes
  // from the locks. Plain POSIX record locks belong to a process and could not tell the two apart
  // by themselves.
  HANDLE a = CreateFile(p.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE b = CreateFile(p.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(LockFile(a, 2, 0, 4, 0));  // bytes 2..5
  // Bytes 0..1 and 6..9 only touch the locked range and are granted. The others overlap it: at its
  // last byte, at its first byte, around all of it, and exactly.
  struct Case {
    DWORD offset;
    DWORD length;
    bool locks;
  } cases[] = {{0, 2, true},  {6, 4, true},   {5, 1, false},
               {0, 3, false}, {1, 10, false}, {2, 4, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(LockFile(b, c.offset, 0, c.length, 0) != 0, c.locks) << c.offset << "+" << c.length;
    if (c.locks) {
      // A granted lock is released at once, so later rows meet only the lock of the first handle.
      EXPECT_TRUE(UnlockFile(b, c.offset, 0, c.length, 0));
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    }
  }
  // The same handle cannot lock the range twice either.
  EXPECT_FALSE(LockFile(a, 3, 0, 1, 0));

  // Reading or writing the locked bytes through the other handle fails; outside is free.
  char buf[4] = {};
  DWORD n = 0;
  EXPECT_TRUE(ReadFile(b, buf, 2, &n, nullptr));
  // The read before this one moved the position to 2, the first locked byte.
  EXPECT_FALSE(ReadFile(b, buf, 2, &n, nullptr));  // bytes 2..3
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  SetFilePointer(b, 4, nullptr, FILE_BEGIN);
  // This write would cover bytes 4..5, the end of the locked range; at 6 the same write succeeds.
  EXPECT_FALSE(WriteFile(b, "zz", 2, &n, nullptr));
  SetFilePointer(b, 6, nullptr, FILE_BEGIN);
  EXPECT_TRUE(WriteFile(b, "zz", 2, &n, nullptr));
  // The owner may use its locked bytes.
  SetFilePointer(a, 2, nullptr, FILE_BEGIN);
  EXPECT_TRUE(ReadFile(a, buf, 2, &n, nullptr));
  EXPECT_EQ(std::string(buf, 2), "23");

  // Unlocking needs the exact range that was locked.
  EXPECT_FALSE(UnlockFile(a, 2, 0, 2, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_TRUE(UnlockFile(a, 2, 0, 4, 0));
  SetFilePointer(b, 2, nullptr, FILE_BEGIN);
  EXPECT_TRUE(ReadFile(b, buf, 2, &n, nullptr));

  // Closing a handle releases its locks.
  ASSERT_TRUE(LockFile(a, 0, 0, 10, 0));
  CloseHandle(a);
  // The whole file can be locked only if the close gave up the lock over the same ten bytes.
  EXPECT_TRUE(LockFile(b, 0, 0, 10, 0));
  CloseHandle(b);
}

TEST_F(Files, LocksAreSeenByOtherProcesses) {
  write("shared.kv1", "0123456789");
  std::string p = path("shared.kv1");
  HFILE f = _lopen(p.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_TRUE(LockFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(f)), 0, 0, 5, 0));
  // Record locks are not inherited across fork, so the child competes for the file as a separate
  // owner.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another process with its own descriptor and a plain record lock.
    int fd = open(p.c_str(), O_RDWR);
    struct flock inside {
    }, outside{};
    inside.l_type = outside.l_type = F_WRLCK;
    inside.l_whence = outside.l_whence = SEEK_SET;
    // Bytes 1..2 lie within the parent's locked 0..4, while 6..7 lie beyond it.
    inside.l_start = 1;
    inside.l_len = 2;
    outside.l_start = 6;
    outside.l_len = 2;
    // F_SETLK returns at once when the range is taken. A waiting request would hang, since the
    // parent keeps its lock until the child has ended.
    bool refused = fcntl(fd, F_SETLK, &inside) != 0;
    bool granted = fcntl(fd, F_SETLK, &outside) == 0;
    // _exit leaves without running the exit handlers or flushing buffers copied from the parent,
    // and the exit code carries the outcome back.
    _exit(refused && granted ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  _lclose(f);
}

TEST_F(Files, CreateFileDispositions) {
  std::string p = path("d.txt");
  struct Case {
    DWORD disposition;
    bool exists_before;
    bool opens;
    // An empty string means the file exists with no contents; a null pointer means it must not
    // exist at all.
    const char* after;
  } cases[] = {
      {CREATE_NEW, false, true, ""},       {CREATE_NEW, true, false, "old"},
      {CREATE_ALWAYS, true, true, ""},     {OPEN_EXISTING, false, false, nullptr},
      {OPEN_EXISTING, true, true, "old"},  {OPEN_ALWAYS, false, true, ""},
      {TRUNCATE_EXISTING, true, true, ""}, {TRUNCATE_EXISTING, false, false, nullptr},
  };
  for (const auto& c : cases) {
    // Each row starts without the file, whatever the previous row left; removing a missing file is
    // not an error.
    std::filesystem::remove(p);
    if (c.exists_before) write("d.txt", "old");
    HANDLE h =
        CreateFile(p.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.disposition << " " << c.exists_before;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (c.after) {
      EXPECT_EQ(read("d.txt"), c.after) << c.disposition << " " << c.exists_before;
    } else {
      EXPECT_FALSE(exists("d.txt")) << c.disposition;
    }
  }
}

TEST_F(Files, OpenFileStylesAndBackslashPaths) {
  write("Sub/Data.TXT", "hello");
  OFSTRUCT of{};
  std::string windows_style = dir_ + "\\sub\\data.txt";  // other case, Windows separators
  HFILE f = OpenFile(windows_style.c_str(), &of, OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  // The path reported is the one found on disk, with its real case and separators, not the
  // spelling passed in.
  EXPECT_EQ(std::string(of.szPathName), path("Sub/Data.TXT"));
  char buf[8] = {};
  EXPECT_EQ(_lread(f, buf, 5), 5u);
  EXPECT_STREQ(buf, "hello");
  _lclose(f);
  // OF_EXIST only tests for the file: the 1 reports success and is not a handle to close.
  EXPECT_EQ(OpenFile(windows_style.c_str(), &of, OF_EXIST), 1);
  EXPECT_EQ(OpenFile(path("none").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenFile(windows_style.c_str(), &of, OF_DELETE), 1);
  EXPECT_FALSE(exists("Sub/Data.TXT"));
  // With the drive mapped to the test directory, a path on D: creates its file there.
  ASSERT_TRUE(kvoMapDrive('D', dir_.c_str()));
  HFILE c = OpenFile("D:\\created.txt", &of, OF_CREATE | OF_WRITE);
  ASSERT_NE(c, HFILE_ERROR);
  _lwrite(c, "new", 3);
  _lclose(c);
  EXPECT_EQ(read("created.txt"), "new");
}

TEST_F(Files, TemporaryFileNames) {
  char name[MAX_PATH];
  // Only the first three characters of the prefix are used, so "KVOQ" yields a name starting with
  // KVO.
  UINT n = GetTempFileName(dir_.c_str(), "KVOQ", 0, name);
  ASSERT_NE(n, 0u);
  char expected[MAX_PATH];
  std::snprintf(expected, sizeof expected, "%s/KVO%04X.TMP", dir_.c_str(), n);
  EXPECT_STREQ(name, expected);
  EXPECT_TRUE(std::filesystem::exists(name));  // created, so no one else takes it
  UINT m = GetTempFileName(dir_.c_str(), "KVO", 0, name);
  EXPECT_NE(m, n);
  // A number given by the caller is cut to 16 bits, 0x1abcd to 0xabcd, and the name is built from
  // that.
  EXPECT_EQ(GetTempFileName(dir_.c_str(), "x", 0x1abcd, name), 0xabcdu);
  EXPECT_EQ(std::string(name), dir_ + "/xABCD.TMP");
  EXPECT_FALSE(std::filesystem::exists(name));  // a given number creates nothing
  EXPECT_EQ(GetTempFileName(path("absent").c_str(), "x", 0, name), 0u);
  char folder[MAX_PATH];
  DWORD len = GetTempPath(sizeof folder, folder);
  ASSERT_GT(len, 0u);
  EXPECT_EQ(folder[len - 1], '/');
  // When the buffer is too small the result is the size needed, with the closing zero counted; on
  // success the zero is left out.
  EXPECT_EQ(GetTempPath(1, folder), len + 1);
}

TEST_F(Files, MoveCopyDeleteAndAttributes) {
  write("a.txt", "A");
  write("b.txt", "B");
  EXPECT_FALSE(MoveFile(path("a.txt").c_str(), path("b.txt").c_str()));  // target exists
  EXPECT_TRUE(MoveFile(path("a.txt").c_str(), path("c.txt").c_str()));
  // The last argument decides about an existing target: TRUE refuses the copy and keeps the
  // contents, FALSE overwrites them.
  EXPECT_FALSE(CopyFile(path("c.txt").c_str(), path("b.txt").c_str(), TRUE));
  EXPECT_EQ(read("b.txt"), "B");
  EXPECT_TRUE(CopyFile(path("c.txt").c_str(), path("b.txt").c_str(), FALSE));
  EXPECT_EQ(read("b.txt"), "A");
  EXPECT_EQ(GetFileAttributes(path("b.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  // Taking away the write permission is what makes the file report as read-only.
  chmod(path("b.txt").c_str(), 0400);
  EXPECT_EQ(GetFileAttributes(path("b.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributes(dir_.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributes(path("gone").c_str()), INVALID_FILE_ATTRIBUTES);
  // The file is still read-only here, and deleting it succeeds all the same.
  EXPECT_TRUE(DeleteFile(path("b.txt").c_str()));
  EXPECT_FALSE(DeleteFile(path("b.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(CreateDirectory(path("new").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectory(path("new").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

TEST(FileHandles, ForeignDescriptorsAreNotOurs) {
  // A descriptor the layer did not open is refused, not closed.
  int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_lclose(fd), HFILE_ERROR);
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd))));
  // F_GETFD fails on a closed descriptor, so success proves that neither refused call closed it.
  // The test then closes it itself.
  EXPECT_NE(fcntl(fd, F_GETFD), -1);  // still open
  EXPECT_EQ(close(fd), 0);
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

}  // namespace
