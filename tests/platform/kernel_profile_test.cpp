/*
 * Checks reading and writing of Windows profile files, the INI files behind the GetProfile and
 * WriteProfile calls. Tests write a file into a temporary settings folder, call the API with a
 * bare file name, and compare the returned text and length, or the whole file after a write. Reads
 * must follow the Windows rules for case, blanks, quotes, duplicates and cut buffers. Writes must
 * change only the lines concerned, go through a temporary copy and leave the old file whole on
 * failure. The settings folder comes from the environment or from the host and is looked up anew
 * on each call, so tests that change it must do so before the call it should affect.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "kelvo/win_kernel.h"
#include "kernel_test_support.h"
#include "support/found_inputs.h"

namespace {

using kernel_test::TempHome;

// Each odd line serves a row in the tests below: blanks around names and values, quotes that match
// or do not, an empty value, a line without "=", a key given twice and a section given twice in
// different case.
const char kSettings[] =
    "; settings of the object manager\n"
    "[Object Manager]\n"
    "SortLogicalDomainsAlpha = 0\n"
    "  Quoted = \"  padded  \"\n"
    "single='x'\n"
    "mismatch=\"abc'\n"
    "Empty=\n"
    "NoEquals line\n"
    "dup=first\n"
    "DUP=second\n"
    "\n"
    "[ Dictionary Manager ]\n"
    "concurrency=1\n"
    "\n"
    "[object manager]\n"
    "later=hidden\n";

// A list result (NUL-separated strings) as one string with "|" for each NUL.
std::string as_list(const char* buf, DWORD n) {
  // Takes the length from the caller because the text holds NULs; building the string from the
  // pointer alone would stop at the first one.
  std::string s(buf, n);
  for (char& c : s)
    if (c == '\0') c = '|';
  return s;
}

using ProfileString = TempHome;

TEST_F(ProfileString, LookupsFollowTheWindowsRules) {
  write("kelvo.ini", kSettings);
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    const char* fallback;
    // The size told to the call, which may be smaller than the real buffer but never larger than
    // its 64 bytes.
    DWORD size;
    const char* expected;
    DWORD result;
  } cases[] = {
      {"none.ini", "Object Manager", "SortLogicalDomainsAlpha", "dflt", 64, "dflt", 4},
      {"kelvo.ini", "No Such Section", "SortLogicalDomainsAlpha", "dflt", 64, "dflt", 4},
      {"kelvo.ini", "Object Manager", "NoSuchKey", "dflt", 64, "dflt", 4},
      {"kelvo.ini", "Object Manager", "NoSuchKey", nullptr, 64, "", 0},
      // Trailing blanks of the default are dropped.
      {"kelvo.ini", "Object Manager", "NoSuchKey", "dflt   ", 64, "dflt", 4},
      {"kelvo.ini", "OBJECT MANAGER", "sortlogicaldomainsalpha", "dflt", 64, "0", 1},
      {"KELVO.INI", "object manager", "SORTLOGICALDOMAINSALPHA", "dflt", 64, "0", 1},
      // Blanks around names and values go; matching quotes go, keeping what they held.
      {"kelvo.ini", "Object Manager", "Quoted", "", 64, "  padded  ", 10},
      {"kelvo.ini", "Object Manager", "single", "", 64, "x", 1},
      {"kelvo.ini", "Object Manager", "mismatch", "", 64, "\"abc'", 5},
      // A key with an empty value is found: the default does not apply.
      {"kelvo.ini", "Object Manager", "Empty", "dflt", 64, "", 0},
      {"kelvo.ini", "Object Manager", "NoEquals line", "dflt", 64, "dflt", 4},
      {"kelvo.ini", "Object Manager", "", "dflt", 64, "dflt", 4},
      // The first key and the first section of a name win.
      {"kelvo.ini", "Object Manager", "dup", "", 64, "first", 5},
      {"kelvo.ini", "Object Manager", "later", "dflt", 64, "dflt", 4},
      {"kelvo.ini", "dictionary manager", "concurrency", "", 64, "1", 1},
      // A value cut to the buffer returns size - 1.
      {"kelvo.ini", "Object Manager", "Quoted", "", 5, "  pa", 4},
      {"kelvo.ini", "Object Manager", "NoSuchKey", "default", 4, "def", 3},
      {"kelvo.ini", "Object Manager", "Quoted", "", 1, "", 0},
  };
  for (const auto& c : cases) {
    char buf[64];
    // Filled with "#" so that a missing NUL shows up as extra characters in the comparison.
    std::memset(buf, '#', sizeof buf);
    // The result counts characters without the NUL. For Quoted the value is "  padded  ", 10
    // characters; with size 5 only "  pa" fits before the NUL, so the result is 4. With size 1
    // there is room for the NUL alone, and the result is 0.
    DWORD n = GetPrivateProfileString(c.section, c.key, c.fallback, buf, c.size, c.file);
    EXPECT_EQ(n, c.result) << c.file << " [" << c.section << "] " << c.key << " size " << c.size;
    EXPECT_STREQ(buf, c.expected) << c.file << " [" << c.section << "] " << c.key;
  }
}

// The length counts the NUL after each name but not the one that closes the list: 14 + 1 + 18 + 1
// = 34 for the two sections. With size 17 the first name and its NUL take 15 bytes and the closing
// pair takes the last two, hence three NULs in a row. The key list shows dup once, leaves out the
// line without "=", and has no "later", because that key stands in the second section of the same
// name.
TEST_F(ProfileString, NullSectionOrKeyListsNamesEndedByTwoNuls) {
  write("kelvo.ini", kSettings);
  struct Case {
    const char* file;
    const char* section;  // null: the section names
    const char* fallback;
    DWORD size;
    const char* expected;  // "|" stands for a NUL
    DWORD result;
  } cases[] = {
      {"kelvo.ini", nullptr, nullptr, 100, "Object Manager|Dictionary Manager||", 34},
      // Cut lists end in two NULs and return size - 2.
      {"kelvo.ini", nullptr, nullptr, 10, "Object M||", 8},
      {"kelvo.ini", nullptr, nullptr, 18, "Object Manager|D||", 16},
      {"kelvo.ini", nullptr, nullptr, 17, "Object Manager|||", 15},
      {"kelvo.ini", nullptr, nullptr, 2, "||", 0},
      {"kelvo.ini", "object manager", nullptr, 100,
       "SortLogicalDomainsAlpha|Quoted|single|mismatch|Empty|dup||", 57},
      {"kelvo.ini", "object manager", nullptr, 30, "SortLogicalDomainsAlpha|Quot||", 28},
      // A section without keys, or none at all, gives the default.
      {"kelvo.ini", "No Such Section", "dflt", 100, "dflt||", 4},
      {"kelvo.ini", "No Such Section", nullptr, 100, "||", 0},
      {"none.ini", nullptr, "dflt", 100, "||", 0},
  };
  for (const auto& c : cases) {
    char buf[100];
    std::memset(buf, '#', sizeof buf);
    DWORD n = GetPrivateProfileString(c.section, nullptr, c.fallback, buf, c.size, c.file);
    EXPECT_EQ(n, c.result) << (c.section ? c.section : "(sections)") << " size " << c.size;
    // Compares as many bytes as expected has, not as many as the call reported, so the closing
    // NULs are checked too.
    size_t shown = std::strlen(c.expected);
    EXPECT_EQ(as_list(buf, static_cast<DWORD>(shown)), c.expected)
        << (c.section ? c.section : "(sections)") << " size " << c.size;
  }
}

TEST_F(ProfileString, SectionNamesAndSectionLines) {
  write("kelvo.ini", kSettings);
  char buf[200];
  DWORD n = GetPrivateProfileSectionNames(buf, sizeof buf, "kelvo.ini");
  // One more than the result takes in the NUL that closes the list.
  EXPECT_EQ(as_list(buf, n + 1), "Object Manager|Dictionary Manager||");
  // The section lines come back rawer than single values: blanks around "=" go, but quotes stay,
  // and the line without "=" and the second dup are listed as well.
  n = GetPrivateProfileSection("OBJECT manager", buf, sizeof buf, "kelvo.ini");
  EXPECT_EQ(as_list(buf, n + 1),
            "SortLogicalDomainsAlpha=0|Quoted=\"  padded  \"|single='x'|mismatch=\"abc'|Empty=|"
            "NoEquals line|dup=first|DUP=second||");
  n = GetPrivateProfileSection("absent", buf, sizeof buf, "kelvo.ini");
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(as_list(buf, 2), "||");
}

TEST_F(ProfileString, MarkedFilesAndWindowsLineEndsRead) {
  // The three bytes before [A] are the UTF-8 byte order mark. If they were taken as text, the
  // first line would not start with a bracket and section A would be lost. The last line has no
  // line end and must still be read.
  write("kelvo.ini", "\xEF\xBB\xBF[A]\r\nx = 1 \r\n[B]\r\ny=2");
  char buf[8];
  EXPECT_EQ(GetPrivateProfileString("a", "x", "", buf, sizeof buf, "kelvo.ini"), 1u);
  EXPECT_STREQ(buf, "1");
  EXPECT_EQ(GetPrivateProfileString("b", "y", "", buf, sizeof buf, "kelvo.ini"), 1u);
  EXPECT_STREQ(buf, "2");
}

// Text that does not start with a number gives 0, while an empty value or a missing key gives the
// fallback. Numbers wrap at 32 bits: 4294967297 is 2 to the power 32 plus 1, so 1 comes back, and
// -7 returns as its unsigned equivalent.
TEST_F(ProfileString, IntegerReadsTheLeadingDecimalNumber) {
  write("kelvo.ini",
        "[n]\nplain=42\nlead= 17abc\nneg=-7\nplus=+5\nword=abc\nempty=\nquoted=\"12\"\n"
        "wrap=4294967297\n");
  struct Case {
    const char* key;
    int fallback;
    UINT expected;
  } cases[] = {
      {"plain", 9, 42},  {"lead", 9, 17}, {"neg", 9, static_cast<UINT>(-7)},
      {"plus", 9, 5},    {"word", 9, 0},  {"empty", 9, 9},
      {"quoted", 9, 12}, {"wrap", 9, 1},  {"missing", -3, static_cast<UINT>(-3)},
      {"PLAIN", 9, 42},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetPrivateProfileInt("N", c.key, c.fallback, "kelvo.ini"), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileInt("n", "plain", 9, "none.ini"), 9u);
}

using ProfileWrite = TempHome;

TEST_F(ProfileWrite, WritesChangeOnlyTheirLines) {
  // Uses Windows line ends, so that rows which add a line show whether the new line takes the
  // style of the file.
  const char* kBase = "; top\r\n[A]\r\nx=1\r\n; note of A\r\n\r\n[B]\r\ny=2\r\n";
  // A new key goes straight after the last key of its section, ahead of the comment and blank line
  // that follow it. Deleting section A takes its comment and blank line along but leaves "; top",
  // which stands before the section. Where the last line has no line end, one is added before the
  // new key.
  struct Case {
    const char* name;
    const char* initial;
    const char* section;
    const char* key;
    const char* value;
    // The whole file after the write, so that a change to any other line fails the row.
    const char* expected;
  } cases[] = {
      {"new file", nullptr, "object manager", "SortLogicalDomainsAlpha", "1",
       "[object manager]\nSortLogicalDomainsAlpha=1\n"},
      {"replace value, keep spelling and line ends", kBase, "a", "X", "5",
       "; top\r\n[A]\r\nx=5\r\n; note of A\r\n\r\n[B]\r\ny=2\r\n"},
      {"new key after the last key", kBase, "A", "z", "3",
       "; top\r\n[A]\r\nx=1\r\nz=3\r\n; note of A\r\n\r\n[B]\r\ny=2\r\n"},
      {"new key in the last section", kBase, "B", "w", "4",
       "; top\r\n[A]\r\nx=1\r\n; note of A\r\n\r\n[B]\r\ny=2\r\nw=4\r\n"},
      {"new section at the end", kBase, "C", "k", "v",
       "; top\r\n[A]\r\nx=1\r\n; note of A\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nk=v\r\n"},
      {"null value deletes the key", kBase, "A", "x", nullptr,
       "; top\r\n[A]\r\n; note of A\r\n\r\n[B]\r\ny=2\r\n"},
      {"null key deletes the section", kBase, "a", nullptr, nullptr, "; top\r\n[B]\r\ny=2\r\n"},
      {"deleting what is absent changes nothing", kBase, "Q", "x", nullptr, kBase},
      {"no final line end", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
      {"key and value trimmed on write", "[A]\n", "A", "  k  ", "v", "[A]\nk=v\n"},
  };
  for (const auto& c : cases) {
    // Names each file after the index of its row, w0.ini to w9.ini, which the listing after the
    // loop relies on. Adding a row means extending that listing.
    std::string name = std::string("w") + std::to_string(&c - cases) + ".ini";
    // A null initial text leaves the file out, so the write has to create it.
    if (c.initial) write(name, c.initial);
    // Deleting a key that does not exist counts as success too.
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, name.c_str())) << c.name;
    EXPECT_EQ(read(name), c.expected) << c.name;
  }
  // Only the profiles are left: every temporary file was renamed or removed.
  EXPECT_EQ(listing(), "w0.ini w1.ini w2.ini w3.ini w4.ini w5.ini w6.ini w7.ini w8.ini w9.ini");
}

TEST_F(ProfileWrite, WrittenValuesReadBack) {
  ASSERT_TRUE(WritePrivateProfileString("object manager", "default DW prefix", "dw_", "kelvo.ini"));
  // The second write finds the same key in spite of the different case. It replaces the value and
  // keeps the spelling first written, so no second line or section appears.
  ASSERT_TRUE(WritePrivateProfileString("Object Manager", "Default DW Prefix", "d_", "kelvo.ini"));
  char buf[20];
  EXPECT_EQ(
      GetPrivateProfileString("OBJECT MANAGER", "default dw prefix", "", buf, 20, "kelvo.ini"), 2u);
  EXPECT_STREQ(buf, "d_");
  EXPECT_EQ(read("kelvo.ini"), "[object manager]\ndefault DW prefix=d_\n");
}

// Each row holds a name or value that would read back as something else. A line end in the value
// would open section B, "x=y" would be cut at its "=", and a key starting with ";" or "[" would
// turn into a comment or a section line. A blank section name and a missing one are refused as
// well.
TEST_F(ProfileWrite, StructureChangingNamesAreRefusedAndTheFileIsKept) {
  write("kelvo.ini", "[A]\nx=1\n");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {nullptr, "x", "1"}, {"A", "x", "1\n[B]\ny=2"}, {"A", "x=y", "1"},
      {"A]", "x", "1"},    {"A", "x\r", "1"},         {"   ", "x", "1"},
      {"A", ";x", "1"},    {"A", "[x", "1"},          {nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "kelvo.ini"))
        << (c.section ? c.section : "(null)") << " " << (c.key ? c.key : "(null)");
  }
  EXPECT_EQ(read("kelvo.ini"), "[A]\nx=1\n");
}

TEST_F(ProfileWrite, CreatesTheSettingsFolderAndKeepsPermissions) {
  std::string nested = path("deeper/kelvo");
  // Neither "deeper" nor the folder inside it exists yet, so the write below has to create both
  // levels.
  setenv("KELVO_HOME", nested.c_str(), 1);
  ASSERT_TRUE(WriteProfileString("windows", "device", "PDF,pdf,FILE:"));
  EXPECT_EQ(read("deeper/kelvo/win.ini"), "[windows]\ndevice=PDF,pdf,FILE:\n");
  struct stat st;
  ASSERT_EQ(stat(nested.c_str(), &st), 0);
  // The new settings folder is open to its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The next write puts a new copy in place of the file, so this mode stays only if it is carried
  // over.
  ASSERT_EQ(chmod(path("deeper/kelvo/win.ini").c_str(), 0640), 0);
  ASSERT_TRUE(WriteProfileString("windows", "device", "Other,drv,LPT1:"));
  ASSERT_EQ(stat(path("deeper/kelvo/win.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  char buf[64];
  EXPECT_EQ(GetProfileString("WINDOWS", "Device", "", buf, sizeof buf), 15u);
  EXPECT_STREQ(buf, "Other,drv,LPT1:");
  EXPECT_EQ(GetProfileInt("windows", "missing", 3), 3u);
}

TEST_F(ProfileWrite, FailedWriteLeavesTheOldFileWhole) {
  // More than 200 characters, so any full copy of the file goes well past the limit of 64 bytes
  // set below.
  std::string old = "[A]\nx=1\n; " + std::string(200, 'c') + "\n";
  write("kelvo.ini", old);
  // Files may not grow past 64 bytes: writing the new copy fails part-way.
  struct sigaction ignore {
  }, saved{};
  // By default this signal ends the process when a write passes the limit. Ignored, the write
  // fails with an error instead, which is the case under test.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved);
  rlimit lim{}, saved_lim{};
  getrlimit(RLIMIT_FSIZE, &saved_lim);
  lim.rlim_cur = 64;
  // The hard limit stays as it was. An ordinary process cannot raise it again, so lowering it
  // would make the restore below fail.
  lim.rlim_max = saved_lim.rlim_max;
  setrlimit(RLIMIT_FSIZE, &lim);
  BOOL ok = WritePrivateProfileString("A", "y", "2", "kelvo.ini");
  // The limit and the signal are put back before any check runs, since failure messages may
  // themselves go to a file that the limit would cut.
  setrlimit(RLIMIT_FSIZE, &saved_lim);
  sigaction(SIGXFSZ, &saved, nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(read("kelvo.ini"), old);
  EXPECT_EQ(listing(), "kelvo.ini");
}

TEST_F(ProfileWrite, UnreadableProfileIsNotOverwritten) {
  // A folder where the profile should be cannot be read as one, nor replaced.
  std::filesystem::create_directories(path("kelvo.ini"));
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", "kelvo.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(path("kelvo.ini")));
}

TEST_F(ProfileWrite, WriteThroughALinkKeepsTheLink) {
  write("real.ini", "[A]\nx=1\n");
  // The link and its target are both in the settings folder. Renaming the new copy onto the name
  // kvo uses would replace the link, so the write has to find real.ini first and replace that.
  ASSERT_EQ(symlink(path("real.ini").c_str(), path("kelvo.ini").c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", "kelvo.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(path("kelvo.ini")));
  EXPECT_EQ(read("real.ini"), "[A]\nx=2\n");
}

TEST_F(ProfileWrite, SectionWriteReplacesTheSectionOnly) {
  write("kelvo.ini", "[A]\nx=1\n; gone\ny=2\n\n[B]\nz=3\n");
  // Pairs are separated by NULs and the list ends with two. They replace all lines of the section,
  // its comment included, while the blank line before [B] stays. The blanks in "q = 2" are written
  // as given, unlike the names passed for a single key.
  ASSERT_TRUE(WritePrivateProfileSection("a", "p=1\0q = 2\0\0", "kelvo.ini"));
  EXPECT_EQ(read("kelvo.ini"), "[A]\np=1\nq = 2\n\n[B]\nz=3\n");
  ASSERT_TRUE(WritePrivateProfileSection("C", "k=v\0\0", "kelvo.ini"));
  EXPECT_EQ(read("kelvo.ini"), "[A]\np=1\nq = 2\n\n[B]\nz=3\n\n[C]\nk=v\n");
  // A line with a line end inside, or one that starts with "[", would change the structure of the
  // file, so the whole write is refused.
  EXPECT_FALSE(WritePrivateProfileSection("A", "bad\nline\0\0", "kelvo.ini"));
  EXPECT_FALSE(WritePrivateProfileSection("A", "[D]\0\0", "kelvo.ini"));
  // Null instead of a list removes the section, its heading and the blank line after it.
  ASSERT_TRUE(WritePrivateProfileSection("B", nullptr, "kelvo.ini"));
  EXPECT_EQ(read("kelvo.ini"), "[A]\np=1\nq = 2\n\n[C]\nk=v\n");
}

using ProfilePaths = TempHome;

TEST_F(ProfilePaths, NamesResolveInTheSettingsFolderReadAgainEachCall) {
  write("kelvo.ini", "[A]\nx=first\n");
  write("other/kelvo.ini", "[A]\nx=second\n");
  char buf[20];
  GetPrivateProfileString("A", "x", "", buf, 20, "kelvo.ini");
  EXPECT_STREQ(buf, "first");
  // The same bare name must now lead to the other file, which shows that neither the folder nor
  // the earlier contents are held over between calls.
  setenv("KELVO_HOME", path("other").c_str(), 1);
  GetPrivateProfileString("A", "x", "", buf, 20, "kelvo.ini");
  EXPECT_STREQ(buf, "second");
  // A folder set by the host wins over the environment until it is cleared.
  kvoSetSettingsFolder(dir_.c_str());
  GetPrivateProfileString("A", "x", "", buf, 20, "kelvo.ini");
  EXPECT_STREQ(buf, "first");
  // Null clears the folder set by the host, and KELVO_HOME counts again.
  kvoSetSettingsFolder(nullptr);
  GetPrivateProfileString("A", "x", "", buf, 20, "kelvo.ini");
  EXPECT_STREQ(buf, "second");
}

TEST_F(ProfilePaths, WindowsPathsAndUpperCaseNamesMapOntoFiles) {
  // Stored in upper case, while the lookups below use other spellings. The native file system
  // normally tells case apart, so the name has to be matched to the file that is there.
  write("WIN.INI", "[Extensions]\njxd=tessaly.exe ^.jxd\n");
  write("pb3/PB.INI", "[Database]\nLogId=dba\n");
  char buf[64];
  EXPECT_EQ(GetProfileString("extensions", "JXD", "", buf, sizeof buf), 17u);
  EXPECT_STREQ(buf, "tessaly.exe ^.jxd");
  // Mixes a native folder with backslashes, which must be taken as folder separators.
  std::string backslashed = dir_ + "\\pb3\\pb.ini";
  GetPrivateProfileString("database", "logid", "", buf, sizeof buf, backslashed.c_str());
  EXPECT_STREQ(buf, "dba");
  // With drive C mapped to the test folder, C:\PB3\pb.ini leads to pb3/PB.INI: the folder and the
  // file name are each matched without regard to case. The lookup without a drive further down
  // needs this mapping as well.
  ASSERT_TRUE(kvoMapDrive('c', dir_.c_str()));
  GetPrivateProfileString("database", "logid", "", buf, sizeof buf, "C:\\PB3\\pb.ini");
  EXPECT_STREQ(buf, "dba");
  // Rooted without a drive: on drive C.
  GetPrivateProfileString("database", "logid", "", buf, sizeof buf, "\\pb3\\pb.ini");
  EXPECT_STREQ(buf, "dba");
}

TEST(SettingsFolder, FallsBackToTheUserConfigFolder) {
  std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
  const char* xdg = getenv("XDG_CONFIG_HOME");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv. The
  // pointer xdg itself is used later only to tell whether the variable was set at all.
  std::string saved_xdg = xdg ? xdg : "";
  // KELVO_HOME comes first when it is set, so it has to go before the fallbacks can show.
  unsetenv("KELVO_HOME");
  char buf[256];
  setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  // The slash at the end of "/cfg/" is not doubled: "/cfg/kelvo" has 10 characters.
  EXPECT_EQ(kvoGetSettingsFolder(buf, sizeof buf), 10u);
  EXPECT_STREQ(buf, "/cfg/kelvo");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/someone", 1);
  // This path has 27 characters, so the size asked for in the short case below is 28 with the NUL.
  kvoGetSettingsFolder(buf, sizeof buf);
  EXPECT_STREQ(buf, "/home/someone/.config/kelvo");
  // A buffer too small gets nothing and learns the size it needs.
  EXPECT_EQ(kvoGetSettingsFolder(buf, 5), 28u);
  setenv("KELVO_HOME", "/settings//", 1);
  // The Windows directory is the settings folder itself, with the slashes at its end removed.
  GetWindowsDirectory(buf, sizeof buf);
  EXPECT_STREQ(buf, "/settings");
  unsetenv("KELVO_HOME");
  // Puts the variables back by hand for the tests that follow in the same process.
  setenv("HOME", saved_home.c_str(), 1);
  if (xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
}

}  // namespace

namespace {

TEST_F(ProfileWrite, BlanksAroundNamesAreDroppedOnReadingAsOnWriting) {
  ASSERT_TRUE(WritePrivateProfileString("Sec ", " Key ", "Val", "kelvo.ini"));
  EXPECT_EQ(read("kelvo.ini"), "[Sec]\nKey=Val\n");
  struct Case {
    const char* section;
    const char* key;
  } cases[] = {{"Sec ", " Key "}, {"Sec", "Key"}, {"  sec", "key\t"}};
  // Every spelling must find the one line written above, whether the blanks are at the front or
  // the back and whether they are spaces or tabs.
  for (const auto& c : cases) {
    char buf[16] = "?";
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "none", buf, sizeof buf, "kelvo.ini"), 3u)
        << "[" << c.section << "] " << c.key;
    EXPECT_STREQ(buf, "Val");
    // "Val" holds no number, so 0 shows that the key was found. The fallback 7 would mean that it
    // was not.
    EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, 7, "kelvo.ini"), 0u);
  }
  char keys[32];
  // The same buffer is filled by the inner call and read by as_list, which runs only after its
  // arguments are ready. The result 4 covers "Key" and its NUL.
  EXPECT_EQ(as_list(keys, GetPrivateProfileString(" Sec ", nullptr, "", keys, 32, "kelvo.ini")),
            "Key|");
  EXPECT_EQ(as_list(keys, GetPrivateProfileSection("Sec ", keys, 32, "kelvo.ini")), "Key=Val|");
}

// A NUL byte ends the text of its line: the value and the section list agree with what a
// C string can say, and a write finds what the reads list.
TEST_F(ProfileWrite, NulBytesEndTheirLinesTextInReadingListingAndWriting) {
  std::string bytes = found_inputs::bytes("profile-with-nul-bytes.ini");
  // The length 18 is given because the text holds NULs and would otherwise end at the first one.
  // It also pins the stored input, on which the offsets below depend.
  ASSERT_EQ(bytes, std::string("[s]\nk=ab\0cd\n[x\0y]\n", 18));
  write("nul.ini", bytes);
  char buf[64];
  // The value line holds "ab", a NUL and "cd"; only the part before the NUL counts, so the length
  // is 2.
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buf, sizeof buf, "nul.ini"), 2u);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(as_list(buf, GetPrivateProfileSectionNames(buf, sizeof buf, "nul.ini")), "s|");
  // "[x" has no closing bracket: no section x, so writing to x makes one, once.
  ASSERT_TRUE(WritePrivateProfileString("x", "k", "v", "nul.ini"));
  // The second write must find the section made by the first. If reading and writing disagreed
  // about the broken line, x would be listed twice.
  ASSERT_TRUE(WritePrivateProfileString("x", "k", "w", "nul.ini"));
  EXPECT_EQ(as_list(buf, GetPrivateProfileSectionNames(buf, sizeof buf, "nul.ini")), "s|x|");
  EXPECT_EQ(GetPrivateProfileString("x", "k", "", buf, sizeof buf, "nul.ini"), 1u);
  EXPECT_STREQ(buf, "w");
  // Writing the value the line holds changes nothing; a new value replaces the line.
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "ab", "nul.ini"));
  // The first 18 bytes are the original text. "ab" equals the value as it is read, so the line
  // stays as it was, with the bytes behind its NUL.
  EXPECT_EQ(read("nul.ini").substr(0, 18), bytes);
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "abcd", "nul.ini"));
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buf, sizeof buf, "nul.ini"), 4u);
  // The first line takes 4 bytes and "k=abcd" with its line end takes 7, so the next line starts
  // at 11 and its NUL, after "[x", is at 13.
  EXPECT_EQ(read("nul.ini").find('\0'), 13u);  // only the line "[x\0y]" keeps its NUL
}

}  // namespace
