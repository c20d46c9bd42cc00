// The headless host over the shared library, as a real host drives it: set-up of a
// diagram window with its defaults, emptying, painting, keys, commands, the close
// request, tear-down, and the kelvo command's "new" job.
#include "host.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kelvo/automation.h"
#include "kelvo/window_props.h"
#include "support/run_command.h"

namespace {

using kvo_host::Host;

// Answers every message box with one button, as the user would.
int answer_with(HWND, LPCSTR, LPCSTR, UINT, void* context) { return *static_cast<int*>(context); }

class HostTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_host_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
    ASSERT_TRUE(host_.start()) << host_.error();
    // Starts the message box count afresh, so the counts read in a test belong to that test.
    kvoAutoClearRecord();
  }
  // A test may leave windows open: shutdown has to bring the diagram count back to 0 before the
  // next test starts.
  void TearDown() override {
    EXPECT_TRUE(host_.shutdown());
    EXPECT_EQ(kvoGetDiagramWindowCount(), 0);
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
  Host host_;
};

// One expected property value. The flag picks the reader, KelvoGetWindowProp when true and
// GetWindowProp when false, and a failure prints the slot as K or W plus its number.
struct Slot {
  bool kelvo;
  int slot;
  intptr_t value;
};
// What every new or emptied window shows: target DBMS 174, repository target 50, client
// tool 3, the editor choices and show options of a new diagram.
const Slot kNewWindowSlots[] = {
    {false, 98, 174},  {true, 31, 50},     {true, 30, 3},       {false, 52, 49836},
    {true, 77, 49840}, {false, 54, 49844}, {false, 128, 49847}, {false, 130, 49849},
    {true, 73, 49960}, {false, 102, 7003}, {true, 79, 1},       {false, 76, 1},
    {false, 42, 1},    {false, 0, 0},      {false, 2, 0},       {false, 40, 0},
    {false, 46, 0},    {false, 24, 0},     {false, 62, 4012},   {true, 74, 20},
    {true, 86, 40},
};

// Uses EXPECT throughout, so one run reports every slot that differs. It is called after opening,
// after emptying and after reinitialising, which holds all three to the same state.
void ExpectNewWindowState(HWND w) {
  for (const Slot& s : kNewWindowSlots) {
    intptr_t value = s.kelvo ? KelvoGetWindowProp(w, s.slot) : GetWindowProp(w, s.slot);
    EXPECT_EQ(value, s.value) << (s.kelvo ? "K" : "W") << s.slot;
  }
  EXPECT_STREQ(kvoGetFileName(w), "");
  EXPECT_NE(GetWindowProp(w, 12), 0);  // the entity list root of an empty model
}

TEST_F(HostTest, NewDiagramIsSetUpAndCountedOnce) {
  int before = kvoGetDiagramWindowCount();
  HWND w = host_.open_diagram(nullptr);
  ASSERT_NE(w, nullptr) << host_.error();
  ExpectNewWindowState(w);
  EXPECT_EQ(kvoGetDiagramWindowCount(), before + 1);

  // Emptying it keeps it counted once and brings the defaults back.
  kvoSetWindowProp(w, 52, 49837);
  // With slot 52 above, three slots now differ from the table (49837 for 49836, and 1 for 0
  // twice), so the second state check can pass only if emptying really restores them.
  kvoSetWindowProp(w, 0, 1);
  kvoSetWindowProp(w, 46, 1);
  // Only the low 16 bits of the result are compared.
  EXPECT_EQ(kvoSetEmpty(w, 0) & 0xFFFF, 1);
  ExpectNewWindowState(w);
  EXPECT_EQ(kvoGetDiagramWindowCount(), before + 1);

  // Closed, it is gone: every property reads 0 and the count is back.
  ASSERT_TRUE(host_.request_close(w));
  // The handle is read after its window has gone. The loops cover slots 0 to 143 of one reader and
  // 0 to 92 of the other, not just those in the table of defaults.
  for (int slot = 0; slot < 144; ++slot) EXPECT_EQ(GetWindowProp(w, slot), 0) << "W" << slot;
  for (int slot = 0; slot < 93; ++slot) EXPECT_EQ(KelvoGetWindowProp(w, slot), 0) << "K" << slot;
  EXPECT_EQ(kvoGetDiagramWindowCount(), before);
}

TEST_F(HostTest, ReinitialiseKeepsTheCountAtOnePerWindow) {
  HWND a = host_.open_diagram(nullptr);
  HWND b = host_.open_diagram(nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(kvoGetDiagramWindowCount(), 2);
  // Run twice on the same window: if each set-up counted the window again, the total would read 4
  // here instead of 2.
  host_.command(b, CMD_REINITIALISE);
  host_.command(b, CMD_REINITIALISE);
  EXPECT_EQ(kvoGetDiagramWindowCount(), 2);
  ExpectNewWindowState(b);
  // Window a stays open and accounts for the remaining 1; the shutdown in TearDown deals with it.
  ASSERT_TRUE(host_.request_close(b));
  EXPECT_EQ(kvoGetDiagramWindowCount(), 1);
}

TEST_F(HostTest, CreationTextOptionsAndFileName) {
  std::string file = dir_ + "/orders.kv1";
  // The temporary stream closes at the end of this statement, so the file exists before
  // canonical() runs, which throws for a missing path. The single byte is no model; these cases
  // look at the name alone.
  std::ofstream(file) << "x";
  std::string full = std::filesystem::canonical(file).string();
  struct Case {
    std::string text;
    std::string name;
  } cases[] = {
      {"/a  " + file, full},       {"/P " + file, full}, {file, full}, {"/A", ""},
      {dir_ + "/missing.kv1", ""},
  };
  // A missing file still gives a window with target 174, just without a name. Each window is
  // closed before the next case opens its own.
  for (const Case& c : cases) {
    HWND w = host_.open_diagram(c.text.c_str());
    ASSERT_NE(w, nullptr) << c.text;
    EXPECT_EQ(std::string(kvoGetFileName(w)), c.name) << c.text;
    EXPECT_EQ(GetWindowProp(w, 98), 174) << c.text;
    ASSERT_TRUE(host_.request_close(w));
  }
  // Called directly, the function skips an option and the blanks after it and returns the rest,
  // leaving text without an option as it is. This test creates no file at that path.
  EXPECT_STREQ(KelvoCommandOptions("/a  /home/user/model.kv1"), "/home/user/model.kv1");
  EXPECT_STREQ(KelvoCommandOptions("/home/user/model.kv1"), "/home/user/model.kv1");
  EXPECT_STREQ(KelvoCommandOptions("/A"), "");
}

TEST_F(HostTest, PaintAndEraseReachTheLibrary) {
  HWND w = host_.open_diagram("/A");
  ASSERT_NE(w, nullptr);
  // Lets the paint due from opening the window happen before the log is cleared; otherwise it
  // could be counted on top of the two repaints below.
  host_.pump();
  host_.clear_logs();
  host_.repaint(w, true);
  host_.repaint(w, false);
  EXPECT_EQ(host_.paints(), 2);
}

TEST_F(HostTest, KeysArriveAsScrollRequests) {
  HWND w = host_.open_diagram(nullptr);
  ASSERT_NE(w, nullptr);
  struct Case {
    int key;
    bool ctrl;
    UINT message;
    UINT code;
  } cases[] = {
      {VK_LEFT, true, WM_HSCROLL, SB_PAGEUP},    {VK_LEFT, false, WM_HSCROLL, SB_LINEUP},
      {VK_PRIOR, true, WM_HSCROLL, SB_PAGEUP},   {VK_HOME, true, WM_VSCROLL, SB_TOP},
      {VK_DOWN, false, WM_VSCROLL, SB_LINEDOWN},
  };
  // The log is cleared for each key, so a size of 1 means that this key sent exactly one request.
  // Ctrl changes the code: VK_LEFT pages with it and moves a line without it.
  for (const Case& c : cases) {
    host_.clear_logs();
    host_.key(w, c.key, c.ctrl);
    ASSERT_EQ(host_.scroll_requests().size(), 1u) << c.key;
    EXPECT_EQ(host_.scroll_requests()[0].message, c.message) << c.key << " ctrl " << c.ctrl;
    EXPECT_EQ(host_.scroll_requests()[0].code, c.code) << c.key << " ctrl " << c.ctrl;
  }
  host_.clear_logs();
  host_.key(w, 'Q');
  EXPECT_TRUE(host_.scroll_requests().empty());
}

TEST_F(HostTest, CommandsOutsideTheTableOrOnEmptyRowsOnlyRecordTheirId) {
  HWND w = host_.open_diagram(nullptr);
  ASSERT_NE(w, nullptr);
  // Besides recording the id, nothing may happen: no request to the host, slot 46 (the modified
  // mark) still 0, and after the loop still one diagram window.
  for (UINT id : {49800u, 50029u, 1u, 49804u, 49959u}) {
    host_.clear_logs();
    host_.command(w, id);
    EXPECT_EQ(kvoGetCurrentCommandId(), id);
    EXPECT_TRUE(host_.host_commands().empty()) << id;
    EXPECT_EQ(GetWindowProp(w, 46), 0) << id;
  }
  EXPECT_EQ(kvoGetDiagramWindowCount(), 1);
}

TEST_F(HostTest, CommandsThatAskTheHost) {
  HWND w = host_.open_diagram(nullptr);
  ASSERT_NE(w, nullptr);
  host_.command(w, CMD_HOST_COMMAND_200);
  ASSERT_EQ(host_.host_commands().size(), 1u);
  EXPECT_EQ(host_.host_commands()[0].window, w);
  EXPECT_EQ(host_.host_commands()[0].id, 200u);

  host_.clear_logs();
  // Read before the command because the check is relative: bit 0 must flip and the other bits
  // stay, so 4 would become 5 and 5 would become 4.
  intptr_t prefs = GetWindowProp(w, 116);
  host_.command(w, CMD_MENU_LAYOUT);
  EXPECT_EQ(GetWindowProp(w, 116), prefs ^ 0x1);
  ASSERT_EQ(host_.host_commands().size(), 1u);
  // This request names the frame of the diagram window, while command 200 above names the diagram
  // window itself.
  EXPECT_EQ(host_.host_commands()[0].window, host_.frame_of(w));
  EXPECT_EQ(host_.host_commands()[0].id, 209u);
}

TEST_F(HostTest, CloseCommandClosesAnUnmodifiedWindowWithoutAPrompt) {
  HWND w = host_.open_diagram(nullptr);
  ASSERT_NE(w, nullptr);
  // Asking whether the window may close must not close it or show a box; the command that follows
  // does the closing, and the box count at the end covers both.
  EXPECT_EQ(kvoCloseQuery(w, nullptr), 1);
  host_.command(w, CMD_CLOSE);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(host_.diagrams().empty());
  EXPECT_EQ(kvoGetDiagramWindowCount(), 0);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
}

TEST_F(HostTest, ModifiedWindowClosesOnlyOnTheUsersAnswer) {
  HWND w = host_.open_diagram(nullptr);
  ASSERT_NE(w, nullptr);
  kvoSetWindowProp(w, 46, 1);
  int answer = IDCANCEL;
  // The callback gets the address of the local and reads it at each box, so assigning IDNO later
  // changes the next reply without registering again.
  kvoAutoOnMessageBox(answer_with, &answer);
  EXPECT_FALSE(host_.request_close(w));
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(kvoGetDiagramWindowCount(), 1);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
  answer = IDNO;
  EXPECT_TRUE(host_.request_close(w));
  EXPECT_EQ(kvoGetDiagramWindowCount(), 0);
  // Unregistered before the test returns, since the callback holds a pointer to a local variable
  // and TearDown still runs the host.
  kvoAutoOnMessageBox(nullptr, nullptr);
}

// Runs a shell command line; its exit code and what it printed.
int RunShell(const std::string& line, std::string* out) {
  // The parentheses make the redirection cover the whole line. In "cd DIR && kelvo new" a bare
  // 2>&1 would apply to the last command alone.
  return kvo_test::RunCommandLine("(" + line + ") 2>&1", out);
}

// Runs the kelvo command with arguments; its exit code and what it printed.
int RunKelvo(const std::string& args, std::string* out) {
  return RunShell(kvo_test::KelvoCommandLine(args), out);
}

// Writes a small model file at path (the demonstration model, saved by the library).
bool WriteModelFile(const std::string& path) {
  // Kept for the life of the process: the first successful call runs the command, and later ones
  // just write the bytes again. After a failure it stays empty, so the next call tries anew.
  static std::string model;
  if (model.empty()) {
    char tmpl[] = "/tmp/kelvo_cli_model_XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    std::string out, saved = std::string(tmpl) + "/demo.KV1";
    if (RunKelvo("demo-model --save " + saved, &out) != 0) return false;
    std::ifstream in(saved, std::ios::binary);
    model.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
  }
  std::ofstream out(path, std::ios::binary);
  out << model;
  // False also when the path could not be opened, which lets a caller probe whether a file can be
  // made somewhere.
  return !model.empty() && static_cast<bool>(out);
}

TEST(KelvoCommand, NewReportsTheTargetDbmsAndClosesCleanly) {
  // These tests run the built command as a separate process, so a missing binary is reported here
  // rather than as a puzzling exit code later.
  ASSERT_TRUE(std::filesystem::exists(std::string(KELVO_BINARY_DIR) + "/kelvo"))
      << "build the kelvo_cli target first";
  char tmpl[] = "/tmp/kelvo_cli_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  // Set in this process so that the commands it starts inherit it.
  setenv("KELVO_HOME", tmpl, 1);
  std::string out;
  EXPECT_EQ(RunKelvo("new", &out), 0) << out;
  EXPECT_NE(out.find("target DBMS: 174"), std::string::npos) << out;
  EXPECT_NE(out.find("model file: (none)"), std::string::npos) << out;
  EXPECT_NE(out.find("closed"), std::string::npos) << out;

  std::string file = std::string(tmpl) + "/orders.kv1";
  ASSERT_TRUE(WriteModelFile(file));
  out.clear();
  EXPECT_EQ(RunKelvo("new " + file, &out), 0) << out;
  EXPECT_NE(out.find("model file: " + std::filesystem::canonical(file).string()), std::string::npos)
      << out;

  out.clear();
  EXPECT_NE(RunKelvo("new " + std::string(tmpl) + "/missing.kv1", &out), 0);
  EXPECT_NE(out.find("no such file"), std::string::npos) << out;
  unsetenv("KELVO_HOME");
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}

// A saved model converted three times: the second and fourth files are the same bytes
// (each load reverses the entity order); every truncation of a file is refused cleanly.
TEST(KelvoCommand, ConvertRoundTripsAndTruncatedFilesAreRefused) {
  char tmpl[] = "/tmp/kelvo_cli_convert_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  setenv("KELVO_HOME", tmpl, 1);
  std::string out;
  ASSERT_EQ(RunKelvo("demo-model --save " + dir + "/1.KV1", &out), 0) << out;
  // Writes 2.KV1 from 1, 3.KV1 from 2 and 4.KV1 from 3. A failed step stops the test, since the
  // next one reads its output.
  for (int i = 1; i <= 3; ++i) {
    out.clear();
    ASSERT_EQ(RunKelvo("convert " + dir + "/" + std::to_string(i) + ".KV1 " + dir + "/" +
                           std::to_string(i + 1) + ".KV1",
                       &out),
              0)
        << out;
    EXPECT_NE(out.find("file version: 241"), std::string::npos) << out;
  }
  auto bytes = [&](int n) {
    std::ifstream in(dir + "/" + std::to_string(n) + ".KV1", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // Two loads lie between these files, so the entity order has been reversed twice and is back
  // where it was. Files 2 and 3 are one load apart and are not compared.
  EXPECT_EQ(bytes(2), bytes(4));
  out.clear();
  // The same model written with --previous reads back as version 235 instead of 241.
  ASSERT_EQ(RunKelvo("convert " + dir + "/1.KV1 " + dir + "/p.KV1 --previous", &out), 0) << out;
  out.clear();
  EXPECT_EQ(RunKelvo("new " + dir + "/p.KV1", &out), 0) << out;
  EXPECT_NE(out.find("file version: 235"), std::string::npos) << out;
  // A .KVT name is saved under that name, not turned into a .KV1 file beside it.
  out.clear();
  ASSERT_EQ(RunKelvo("convert " + dir + "/1.KV1 " + dir + "/t.KVT", &out), 0) << out;
  EXPECT_TRUE(std::filesystem::exists(dir + "/t.KVT"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/t.KV1"));
  out.clear();
  EXPECT_EQ(RunKelvo("new " + dir + "/t.KVT", &out), 0) << out;
  EXPECT_NE(out.find("file version: 241"), std::string::npos) << out;
  out.clear();
  // The two choices exclude each other: a .KVT name with --previous is refused, and no file may be
  // left behind.
  EXPECT_NE(RunKelvo("convert " + dir + "/1.KV1 " + dir + "/q.KVT --previous", &out), 0);
  EXPECT_NE(out.find("previous version"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir + "/q.KVT"));
  std::string whole = bytes(1);
  // The cuts run from an empty file to one that lacks just its last byte. Exit code 1 is the
  // ordinary refusal, so a crash would show as another code, and "ERROR" is a word that sanitizer
  // reports print.
  for (size_t n : {size_t{0}, size_t{9}, size_t{200}, whole.size() / 2, whole.size() - 1}) {
    std::ofstream(dir + "/cut.KV1", std::ios::binary) << whole.substr(0, n);
    out.clear();
    EXPECT_EQ(RunKelvo("new " + dir + "/cut.KV1", &out), 1) << n << "\n" << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  }
  unsetenv("KELVO_HOME");
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}

TEST(KelvoCommand, DrawWritesEachPictureFormatTheSameTwiceAndRefusesBadArguments) {
  char tmpl[] = "/tmp/kelvo_cli_draw_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  setenv("KELVO_HOME", tmpl, 1);
  const std::string dir = tmpl;
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // The rest field holds options placed after the file name, so the last row also covers options
  // that follow the output path.
  struct Good {
    std::string args, file, rest;
  } good[] = {{"demo --png", "d.png", ""},
              {"demo --svg", "d.svg", ""},
              {"demo --pdf", "d.pdf", ""},
              {"demo:4 --svg", "g.svg", ""},
              {"demo --svg", "ie.svg", " --level 0 --notation 1"}};
  for (const Good& g : good) {
    std::string file = dir + "/" + g.file;
    const std::string& rest = g.rest;
    std::string out;
    ASSERT_EQ(RunKelvo("draw " + g.args + " " + file + rest, &out), 0) << out;
    EXPECT_NE(out.find("drawn: " + file), std::string::npos) << out;
    std::string first = bytes(file);
    // Without this, two empty files would pass the comparison below.
    EXPECT_GT(first.size(), 0u) << g.args;
    ASSERT_EQ(RunKelvo("draw " + g.args + " " + file + rest, &out), 0) << out;
    EXPECT_EQ(bytes(file), first) << "a second run writes the same bytes: " << g.args;
  }
  // Here args holds the whole command line including "draw", unlike the table above. An empty file
  // field means there is no output path to look for afterwards.
  struct Bad {
    std::string args, message, file;
  } bad[] = {
      {"draw", "usage", ""},
      {"draw demo", "--png, --svg or --pdf", ""},
      {"draw demo --bmp " + dir + "/x.bmp", "unknown option", "x.bmp"},
      {"draw demo --png " + dir + "/x.png --level 12", "--level", "x.png"},
      {"draw demo --png " + dir + "/x.png --notation 3", "--notation", "x.png"},
      {"draw demo:0 --png " + dir + "/x.png", "table count", "x.png"},
      {"draw " + dir + "/none.kv1 --png " + dir + "/x.png", "cannot read the model file", "x.png"},
      {"draw demo --png /nonexistent-folder/x.png", "cannot write", ""}};
  for (const Bad& b : bad) {
    std::string out;
    EXPECT_NE(RunKelvo(b.args, &out), 0) << b.args;
    EXPECT_NE(out.find(b.message), std::string::npos) << out;
    // Several rows share x.png, so a file left by one refused run would fail the later rows too.
    if (!b.file.empty()) {
      EXPECT_FALSE(std::filesystem::exists(dir + "/" + b.file)) << b.args;
    }
  }
  unsetenv("KELVO_HOME");
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}

// The file argument of kelvo new is a file name, never a command line: blanks and a
// leading "/x " stay part of it, a name too long to store and anything but a regular file
// are errors that say what is wrong.
TEST(KelvoCommand, NewTakesItsArgumentAsAFileNameAndSaysWhatIsWrong) {
  char tmpl[] = "/tmp/kelvo_cli_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  setenv("KELVO_HOME", tmpl, 1);
  ASSERT_TRUE(WriteModelFile(dir + "/  lead.kv1"));
  std::string deep = dir;
  while (deep.size() < 300) deep += "/a_long_folder_name_of_thirty_b";
  // The folders take the path to 300 characters or more: a 21-character start plus nine steps of
  // 31 makes exactly 300, and "/deep.kv1" brings it to 309, well past the limit of 259.
  std::filesystem::create_directories(deep);
  ASSERT_TRUE(WriteModelFile(deep + "/deep.kv1"));
  // An absolute name whose first word looks like an option, where one can be made.
  std::string option_like = "/k kelvo_cli_" + std::to_string(getpid()) + ".kv1";
  // The name lies in the root directory, where an ordinary user usually cannot write; the check
  // near the end is then skipped. The process id keeps runs at the same time apart.
  bool have_option_like = WriteModelFile(option_like);

  struct Case {
    std::string what, args;
    int exit_code;
    std::string shown;
  } cases[] = {
      {"leading blanks", "cd " + dir + " && " + KELVO_BINARY_DIR + "/kelvo new '  lead.kv1'", 0,
       "model file: " + dir + "/  lead.kv1\n"},
      {"a path of 260 bytes or more", "new " + deep + "/deep.kv1", 1, "at most 259"},
      {"a directory", "new " + dir, 1, "is a directory"},
      {"a missing file", "new " + dir + "/missing.kv1", 1, "no such file"},
      {"help", "new --help", 0, "usage: kelvo new [FILE]"},
      {"two files", "new a b", 2, "too many arguments"},
  };
  for (const auto& c : cases) {
    std::string out;
    // Rows starting with "cd " are complete shell lines, needed because a relative name with
    // leading blanks has to be given from inside its folder. The others are plain arguments. Exit
    // code 1 marks a file that cannot be used, 2 a wrong argument count.
    int code = c.args.rfind("cd ", 0) == 0 ? RunShell(c.args, &out) : RunKelvo(c.args, &out);
    EXPECT_EQ(code, c.exit_code) << c.what << "\n" << out;
    EXPECT_NE(out.find(c.shown), std::string::npos) << c.what << "\n" << out;
  }
  if (have_option_like) {
    std::string out;
    EXPECT_EQ(RunKelvo("new '" + option_like + "'", &out), 0) << out;
    EXPECT_NE(out.find("model file: " + option_like + "\n"), std::string::npos) << out;
    // Removed by name, as it lies outside the temporary directory deleted below.
    std::remove(option_like.c_str());
  }
  unsetenv("KELVO_HOME");
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}

TEST(KelvoCommand, OptionsShowTheDefaultsAndTheDbmsAnswers) {
  char tmpl[] = "/tmp/kelvo_cli_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  setenv("KELVO_HOME", tmpl, 1);
  // Rows 175 0 and 175 1 differ in the version alone, and the answer on key clauses turns from no
  // to yes. The blank after "SGO_TRIGGERS=63" keeps a longer number such as 630 from matching.
  struct Case {
    std::string args;
    int status;
    std::vector<std::string> shown;
  } cases[] = {
      {"options",
       0,
       {"target DBMS: 174", "SGO_TRIGGERS=63 ", "key clauses: yes", "options dialog: 16550"}},
      {"options 175 0", 0, {"target DBMS: 175", "key clauses: no", "unique option: no"}},
      {"options 175 1", 0, {"key clauses: yes", "unique option: yes"}},
      {"options NOSUCH", 2, {"unknown DBMS: NOSUCH"}},
      {"options 169", 2, {"unknown DBMS: 169"}},
      {"options ORACLE x", 2, {"bad version: x"}},
      {"options ORACLE 7 8", 2, {"too many arguments"}},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunKelvo(c.args, &out), c.status) << c.args << "\n" << out;
    for (const std::string& line : c.shown)
      EXPECT_NE(out.find(line), std::string::npos) << c.args << ": " << line << "\n" << out;
  }
  unsetenv("KELVO_HOME");
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}

}  // namespace
