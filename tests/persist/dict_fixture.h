// The dictionary suites' fixture: the two engines a dictionary lives in (SQLite and the
// private PostgreSQL cluster), the kelvo command run in a folder of the test's own, and a
// model read back through every medium.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The connection suite's fixture names its probe library, which these tests do not use.
#ifndef KELVO_PROBE_LIBRARY
#define KELVO_PROBE_LIBRARY ""
#endif
#include "connect/connect_fixture.h"
#include "kelvo/dictionary.h"
#include "support/model_window.h"

namespace kvo_test {

struct DictEngine {
  const char* label;
  const char* dsn;
};
inline const DictEngine kDictEngines[] = {{"SQLite", "kvo_sqlite"}, {"PostgreSQL", "kvo_pg"}};

class DictTest : public ConnectTest {
 protected:
  void SetUp() override {
    ConnectTest::SetUp();
    const char* asan = std::getenv("ASAN_OPTIONS");
    saved_asan_ = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved_asan_ + ":fast_unwind_on_malloc=0").c_str(), 1);
  }
  void TearDown() override {
    setenv("ASAN_OPTIONS", saved_asan_.c_str(), 1);
    ConnectTest::TearDown();
  }
  // Whether the engine can be had; counts the test as run on it.
  bool engine_ready(const DictEngine& e) {
    if (std::string(e.label) == "SQLite") return sqlite_driver_found();
    return with_postgres();
  }
  // Runs kelvo with the arguments in the test's folder.
  int run_kelvo(std::vector<std::string> args, std::string* output) {
    args.insert(args.begin(), std::string(KELVO_BINARY_DIR) + "/kelvo");
    std::string ignored;
    return run_program(args, output ? output : &ignored, work_.path().c_str());
  }
  // Runs kelvo with the arguments; the output without the leak checker's report.
  int kelvo(std::vector<std::string> args, std::string* output = nullptr) {
    std::string out;
    int rc = run_kelvo(args, &out);
    size_t report = out.find("-----------------------------------------------------");
    if (report != std::string::npos) out.erase(report);
    if (output) *output = out;
    return rc;
  }
  // Converts the model to a KVX text file and back, and saves it under name into a new
  // dictionary on each engine and opens it again, through the kelvo command; each model
  // file read back must show what expected holds.
  void kelvo_back_everywhere(const std::string& model, const char* name,
                             const std::function<std::string(const std::string&)>& shown,
                             const std::string& expected) {
    std::string out;
    {
      SCOPED_TRACE("KVX text file");
      std::string text = work_.file(std::string(name) + ".KVX"), back = work_.file("back.kv1");
      ASSERT_EQ(kelvo({"convert", model, text}, &out), 0) << out;
      ASSERT_EQ(kelvo({"convert", text, back}, &out), 0) << out;
      EXPECT_EQ(shown(back), expected);
    }
    for (const DictEngine& e : kDictEngines) {
      SCOPED_TRACE(e.label);
      KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
      std::string opened = work_.file("opened.kv1");
      ASSERT_EQ(kelvo({"dict", "create", "--connect", e.dsn}, &out), 0) << out;
      ASSERT_EQ(kelvo({"dict", "save", model, "--name", name, "--connect", e.dsn}, &out), 0) << out;
      ASSERT_EQ(kelvo({"dict", "open", name, "--connect", e.dsn, "--out", opened}, &out), 0) << out;
      EXPECT_EQ(shown(opened), expected);
    }
  }
  // Writes the window's model as a KVX text file and saves it under name into a new
  // dictionary on each engine; check sees each model read back.
  void read_back_everywhere(HWND w, const char* name, const std::function<void(HWND)>& check) {
    char why[1024] = "";
    std::string text = work_.file(std::string(name) + ".KVX");
    ASSERT_EQ(kvoDictSaveTextFile(w, text.c_str(), why, sizeof why), 1) << why;
    {
      SCOPED_TRACE("KVX text file");
      HWND r = fuzz::model_window_open();
      ASSERT_EQ(kvoDictOpenTextFile(r, text.c_str(), why, sizeof why), 1) << why;
      check(r);
      fuzz::model_window_close(r);
    }
    for (const DictEngine& e : kDictEngines) {
      SCOPED_TRACE(e.label);
      KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
      ServerRecord* c = connect(e.dsn);
      ASSERT_NE(c, nullptr);
      ASSERT_EQ(kvoDictCreate(c, why, sizeof why), 1) << why;
      KvoDictSave save{};
      save.name = name;
      ASSERT_EQ(kvoDictSave(c, w, &save), KVO_DICT_OK) << save.message;
      HWND r = fuzz::model_window_open();
      KvoDictOpen open{};
      open.name = name;
      ASSERT_EQ(kvoDictOpen(c, r, &open), KVO_DICT_OK) << open.message;
      check(r);
      fuzz::model_window_close(r);
    }
  }
  // The dump of a model (a model file, gen:N or demo).
  std::string dump(const std::string& model) {
    std::string out;
    EXPECT_EQ(kelvo({"dump", model}, &out), 0) << out;
    return out;
  }
  TempDir work_{"kelvo-dict"};
  std::string saved_asan_;
};

}  // namespace kvo_test
