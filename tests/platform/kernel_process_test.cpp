/*
 * Checks how programs are started, waited for and named in the manner of Windows. One path passes
 * a ready argument list to kvoStartProgram and waits on the handle it gives; the other passes a
 * command line to WinExec, which splits it, finds the program and answers with 33 or a Windows
 * error code. A start handler can take the place of the real start, and the arguments are then
 * read back from the record of started programs. No shell is involved on either path, so shell
 * characters must arrive unchanged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kelvo/win_kernel.h"
#include "kernel_test_support.h"

namespace {

using Programs = kernel_test::TempHome;

// Runs argv with its output captured; returns the output.
std::string run_captured(const std::vector<const char*>& args, DWORD* exit_code) {
  // Copies only the pointers, so the strings must outlive the call. The null added next marks the
  // end of the list.
  std::vector<const char*> argv(args);
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  HANDLE process = nullptr;
  UINT started = kvoStartProgram(argv.data(), SW_HIDE, &process);
  // Waits only if the start succeeded. The wait also makes sure the program has written everything
  // before the capture is closed.
  BOOL waited = started >= 32 && kvoWaitProgram(process, INFINITE, exit_code);
  // Ends the capture before the checks below, so that their failure messages do not land in the
  // captured text.
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(started, 33u);
  EXPECT_TRUE(waited);
  if (process) {
    EXPECT_TRUE(CloseHandle(process));
  }
  return out;
}

TEST_F(Programs, ArgumentsReachTheProgramAsGivenWithoutAShell) {
  // Starts at a value the program does not return, so the 0 checked below must have been stored by
  // the wait.
  DWORD code = 99;
  std::string out = run_captured(
      {"/bin/echo", "two words", "it's \"quoted\"", "$HOME;", "*", "`id`", "a|b>c"}, &code);
  EXPECT_EQ(out, "two words it's \"quoted\" $HOME; * `id` a|b>c\n");
  EXPECT_EQ(code, 0u);
  // No file was made by a redirection, and a bare name is found in PATH.
  EXPECT_FALSE(std::filesystem::exists("c"));
  out = run_captured({"echo", "found in PATH"}, &code);
  EXPECT_EQ(out, "found in PATH\n");
  run_captured({"false"}, &code);
  EXPECT_EQ(code, 1u);
}

TEST_F(Programs, WinExecSplitsByTheWindowsRules) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog   \"two words\"  x", {"prog", "two words", "x"}},
      {"prog say\\\"hi\\\"", {"prog", "say\"hi\""}},
      {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},
      {"prog C:\\data\\x.jxd", {"prog", "C:\\data\\x.jxd"}},
      {"prog \"\"", {"prog", ""}},
      {"prog \"in \"\"quotes\"\"\"", {"prog", "in \"quotes\""}},
      {"\"C:\\Program Files\\tess.exe\" file", {"C:\\Program Files\\tess.exe", "file"}},
      {"prog $HOME;rm -rf x", {"prog", "$HOME;rm", "-rf", "x"}},
  };
  // Nothing is started for real. The handler answers 33 only if the show value arrives unchanged,
  // so the check in the loop covers that value too.
  kvoSetProgramStartHandler(
      [](const char* const*, UINT show) -> UINT { return show == SW_RESTORE ? 33 : 0; });
  int index = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(WinExec(c.line, SW_RESTORE), 33u) << c.line;
    std::vector<std::string> got;
    // A null argument marks the end of the recorded list. An empty argument is not null, so the
    // row with "" still yields two entries.
    for (int i = 0; kvoStartedProgramArg(index, i); ++i)
      got.push_back(kvoStartedProgramArg(index, i));
    EXPECT_EQ(got, c.args) << c.line;
    ++index;
  }
  EXPECT_EQ(kvoStartedProgramCount(), index);
}

TEST_F(Programs, UnquotedProgramPathsWithBlanksAreTriedAtEachBlank) {
  std::string folder = path("Program Files");
  std::filesystem::create_directories(folder);
  std::string program = folder + "/tess";
  write("Program Files/tess", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  kvoSetProgramStartHandler([](const char* const*, UINT) -> UINT { return 33; });
  // The name is tried up to each blank in turn. The part ending in "/Program" is no file, the part
  // ending in "/Program Files/tess" is, and what remains is split into arguments.
  std::string line = program + " data file.jxd";
  ASSERT_EQ(WinExec(line.c_str(), SW_SHOWMINIMIZED), 33u);
  EXPECT_STREQ(kvoStartedProgramArg(0, 0), program.c_str());
  EXPECT_STREQ(kvoStartedProgramArg(0, 1), "data");
  EXPECT_STREQ(kvoStartedProgramArg(0, 2), "file.jxd");
}

TEST_F(Programs, FailuresGiveTheWindowsCodes) {
  write("plain.txt", "not a program");
  // The literal is split because a hex escape takes all the hex digits that follow: written in one
  // piece, the E of ELF would become part of the \x7f.
  write("noexec",
        "\x7f"
        "ELF garbage");
  std::filesystem::permissions(path("noexec"), std::filesystem::perms::owner_all);
  // The Windows codes are 2 for file not found, 3 for path not found, 5 for access denied and 11
  // for a bad program format. A missing file in an existing folder gives 2, and a missing folder
  // gives 3.
  struct Case {
    std::string line;
    UINT code;
  } cases[] = {
      {"", 2},
      {"   ", 2},
      {"no-such-program-anywhere", 2},
      {"winword.exe", 2},
      {path("missing"), 2},
      {path("no/folder/prog"), 3},
      {path("plain.txt"), 5},
      {path("noexec"), 11},
  };
  for (const auto& c : cases) EXPECT_EQ(WinExec(c.line.c_str(), SW_SHOW), c.code) << c.line;
  EXPECT_EQ(WinExec(nullptr, SW_SHOW), 2u);
}

TEST_F(Programs, ProgramsNamedAsWindowsProgramsAreFound) {
  // "echo.exe" is found as "echo"; the start goes through for real.
  testing::internal::CaptureStdout();
  EXPECT_EQ(WinExec("echo.exe via WinExec", SW_SHOWMINIMIZED), 33u);
  // The program runs on its own; give it time to write before the capture ends.
  for (int i = 0; i < 200; ++i) {
    // Waits 10 ms at a time, at most about 2 seconds. The standard output is a file during the
    // capture, so its size shows when the text has arrived.
    usleep(10000);
    if (std::filesystem::file_size("/proc/self/fd/1") > 0) break;
  }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "via WinExec\n");
}

TEST(ProgramHandles, WaitWithTimeoutAndStaleHandles) {
  const char* argv[] = {"sleep", "1", nullptr};
  HANDLE p = nullptr;
  ASSERT_EQ(kvoStartProgram(argv, SW_HIDE, &p), 33u);
  DWORD code = 0;
  // 20 ms is far shorter than the one second of sleep. The timeout must leave the handle open, as
  // the close below still succeeds.
  EXPECT_FALSE(kvoWaitProgram(p, 20, &code));  // still running
  EXPECT_TRUE(CloseHandle(p));                 // the program is reaped when it ends
  // After the close the handle is stale, so both waiting on it and closing it again must fail.
  EXPECT_FALSE(kvoWaitProgram(p, 0, &code));
  EXPECT_FALSE(CloseHandle(p));
}

}  // namespace
