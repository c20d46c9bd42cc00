// What the kelvo commands write their output into: a pipe, a device and a symbolic link
// named as the output keep what they are (the link's target takes the output), and
// kelvo ddl to standard output leaves no temporary file behind when it is interrupted.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cli_test_support.h"

namespace {

namespace fs = std::filesystem;

using kvo_test::read_file;

class KelvoOutputPaths : public kvo_test::KelvoCliTest {
 protected:
  void SetUp() override {
    KelvoCliTest::SetUp();
    std::string out;
    ASSERT_EQ(kelvo({"demo-model", "--save", model_}, &out), 0) << out;
  }
  std::string model_ = home_.file("demo.kv1");
};

// The start of what each command writes, to know the output arrived whole.
struct Command {
  const char* name;
  std::vector<std::string> args;  // the output's name goes at the end
  const char* extension;
  const char* starts_with;
};

std::vector<Command> commands(const std::string& model) {
  return {
      {"ddl", {"ddl", "gen:2", "--target", "171", "--out"}, ".sql", "\r\nCREATE TABLE"},
      {"draw", {"draw", "demo", "--svg"}, ".svg", "<?xml"},
      {"convert", {"convert", model}, ".kv1", ""},
  };
}

TEST_F(KelvoOutputPaths, APipeIsWrittenThroughAndStaysAPipe) {
  for (const Command& c : commands(model_)) {
    SCOPED_TRACE(c.name);
    std::string fifo = home_.file(std::string("pipe-") + c.name + c.extension);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read_file(fifo); });
    std::vector<std::string> args = c.args;
    args.push_back(fifo);
    std::string out;
    EXPECT_EQ(kelvo(args, &out), 0) << out;
    reader.join();
    EXPECT_GT(received.size(), 100u);
    EXPECT_EQ(received.rfind(c.starts_with, 0), 0u) << received.substr(0, 40);
    struct stat info;
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }
}

TEST_F(KelvoOutputPaths, ALinkWritesItsTargetAndStaysALink) {
  for (const Command& c : commands(model_)) {
    SCOPED_TRACE(c.name);
    std::string target = home_.file(std::string("target-") + c.name + c.extension);
    std::string link = home_.file(std::string("link-") + c.name + c.extension);
    std::ofstream(target) << "old";
    fs::create_symlink(target, link);
    std::vector<std::string> args = c.args;
    args.push_back(link);
    std::string out;
    EXPECT_EQ(kelvo(args, &out), 0) << out;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    std::string written = read_file(target);
    EXPECT_GT(written.size(), 100u);
    EXPECT_EQ(written.rfind(c.starts_with, 0), 0u);
  }
}

TEST_F(KelvoOutputPaths, ADeviceStaysADevice) {
  for (const Command& c : commands(model_)) {
    if (std::string(c.extension) == ".kv1") continue;  // a model file's name ends in .kv1
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.push_back("/dev/null");
    std::string out;
    EXPECT_EQ(kelvo(args, &out), 0) << out;
    struct stat info;
    ASSERT_EQ(lstat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
}

// Every name in the folder.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

// kelvo ddl of a large model onto standard output, stopped by a signal once its script is
// being written: the temporary files it wrote into TMPDIR are gone, and the command ended
// by the signal.
TEST_F(KelvoOutputPaths, AnInterruptedScriptOnStandardOutputLeavesNoTemporaryFile) {
  for (int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number == SIGINT ? "SIGINT" : "SIGTERM");
    kvo_test::TempDir temp("kelvo-ddl-temp");
    std::string kelvo = std::string(KELVO_BINARY_DIR) + "/kelvo";
    std::vector<std::string> args = {kelvo, "ddl", "gen:20000", "--target", "171"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = {"TMPDIR=" + temp.path(), "KELVO_HOME=" + home_.path()};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "TMPDIR=", 7) && std::strncmp(*e, "KELVO_HOME=", 11))
        env_text.push_back(*e);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The child takes the signals' default actions whatever this process was given.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, kelvo.c_str(), &actions, &attributes, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Both temporary files exist once the script is being written.
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (names_in(temp.path()).size() < 2 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(names_in(temp.path()).size(), 2u);
    kill(pid, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{});
  }
}

}  // namespace
