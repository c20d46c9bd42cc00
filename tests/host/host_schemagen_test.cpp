// Schema-generation options as a host meets them through the shared library: the record
// of a new window, its round trip, the messages the host answers for the library and the
// options request that reaches the host.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host.h"
#include "kelvo/dbms.h"
#include "kelvo/schemagen.h"

namespace {

using kvo_host::Host;

class HostSchemaOptions : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_hostopt_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
    ASSERT_TRUE(host_.start()) << host_.error();
  }
  void TearDown() override {
    EXPECT_TRUE(host_.shutdown());
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static std::vector<int32_t> Record() {
    std::vector<int32_t> record(KVO_GLOBAL_FLAG_WORDS, -7);
    KelvoGetGlobalFlags(record.data());
    return record;
  }
  std::string dir_;
  Host host_;
};

TEST_F(HostSchemaOptions, NewWindowRecordHoldsTheDefaults) {
  // Another window's changes do not survive the set-up of a new one.
  HWND first = host_.open_diagram(nullptr);
  ASSERT_NE(first, nullptr) << host_.error();
  std::vector<int32_t> changed = Record();
  changed[22] = 0;
  changed[76] = 0;
  changed[84] = 1;
  KelvoSetGlobalFlags(changed.data());
  ASSERT_EQ(Record()[84], 1);
  ASSERT_NE(host_.open_diagram(nullptr), nullptr) << host_.error();

  std::vector<int32_t> record = Record();
  struct Word {
    int word;
    int32_t value;
  } words[] = {
      {75, 63}, {76, 1},   {79, 2}, {77, 4}, {78, 8}, {80, 16}, {81, 32}, {6, 2},
      {29, 32}, {17, 512}, {7, 0},  {30, 0}, {18, 0}, {72, 1},  {74, 1},  {51, 1},
      {41, 1},  {22, 1},   {23, 0}, {84, 0}, {85, 0}, {66, 1},  {12, 0},  {0, 0},
  };
  for (const Word& w : words) EXPECT_EQ(record[w.word], w.value) << "word " << w.word;

  // Get, Set, Get changes nothing.
  KelvoSetGlobalFlags(record.data());
  EXPECT_EQ(Record(), record);
}

TEST_F(HostSchemaOptions, ConstraintNamesNeedIngresVersionOne) {
  HWND w = host_.open_diagram(nullptr);
  ASSERT_NE(w, nullptr) << host_.error();
  KelvoSetDBMS(w, DBMS_INGRES);
  struct Case {
    int32_t version;
    int32_t kept;
  } cases[] = {{0, 0}, {1, 1}};
  for (const Case& c : cases) {
    KelvoSetDBMSVersion(w, c.version);
    std::vector<int32_t> record = Record();
    record[83] = 1;
    KelvoSetGlobalFlags(record.data());
    EXPECT_EQ(Record()[83], c.kept) << c.version;
    EXPECT_EQ(KVO_GetGlobalFlag(4), c.kept) << c.version;
  }
}

TEST_F(HostSchemaOptions, HostAnswersRequestsWithoutARecordWithNothingDone) {
  HWND w = host_.open_diagram(nullptr);
  ASSERT_NE(w, nullptr) << host_.error();
  for (UINT message : {1040u, 1041u, 1055u, 1058u})
    EXPECT_EQ(SendMessage(w, message, 0, 0), 0) << message;
  // The options request runs the dialog; nobody answers it, so it is cancelled.
  EXPECT_EQ(InvokeGenOptionsDialog(w), IDCANCEL);
}

}  // namespace
