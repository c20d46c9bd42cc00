// Synonyms as a host or outside caller reaches them through the shared library: the table
// and row functions, the editing copy, the property setter and the runtime-table queries
// are all exported and work on a model built through the library.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/synonyms.h"
#include "kelvo/table_runtime.h"

namespace {

using kvo_host::Host;

// Each test gets a started host with its own temporary KELVO_HOME and a generated model in one
// open diagram; table_ is the entity with id 1, whose synonym list the test fills, reads through a
// runtime table, edits through a copy and empties again.
class HostSynonyms : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp replaces the XXXXXX in place.
    char tmpl[] = "/tmp/kelvo_hostsyn_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
    ASSERT_TRUE(host_.start()) << host_.error();
    window_ = host_.open_diagram(nullptr);
    ASSERT_NE(window_, nullptr) << host_.error();
    ASSERT_EQ(KelvoBuildGeneratedModel(window_, 2), 1);
    table_ = find_entity_by_id(window_, 1, 0, nullptr, nullptr);
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override {
    // Still null when a test stops before kvoRtCreate.
    kvoRtDelete(rt_);
    EXPECT_TRUE(host_.shutdown());
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
  Host host_;
  HWND window_ = nullptr;
  EntityRecord* table_ = nullptr;
  KvoRtTable* rt_ = nullptr;
};

TEST_F(HostSynonyms, ACallerListsEditsAndCommitsSynonyms) {
  // With 0 the call only looks; the 1 on the next line creates the list.
  EXPECT_EQ(TableGetSynonyms(table_, 0), nullptr);
  UdsTable* synonyms = TableGetSynonyms(table_, 1);
  UdsRow b = SynonymsNewSynonym(synonyms, "b");
  SynonymsNewSynonym(synonyms, "A");
  SynonymSetQBId(b, 9);
  EXPECT_EQ(kvoSetSynonymPhysProp(SynonymGetEpps(b, 1), "Not a DBMS", "SYN CMT", "c"), 0);

  rt_ = kvoRtCreate("Synonyms");
  kvoRtAddColumn(rt_, "Name", KVO_RT_TEXT);
  kvoRtAddColumn(rt_, "QB Id", KVO_RT_NUMBER);
  ASSERT_EQ(kvoGetTableSynonyms(window_, table_, rt_, 0), 2);
  // Rows come back ordered by name: b was added first, yet A is row 0 and b, with its id 9, is row
  // 1.
  EXPECT_STREQ(reinterpret_cast<const char*>(kvoRtGetValue(rt_, 0, 0)), "A");
  EXPECT_EQ(kvoRtGetValue(rt_, 1, 1), 9);

  UdsTable* copy = SynonymsCopy(synonyms, 1);
  // This row must be A: renaming b instead would leave A and A2, and the sort would put A first.
  SynonymSetName(kvoUdsRowByIndex(copy, 0), "A2");
  SynonymsCommit(copy, synonyms);
  kvoUdsDelete(copy);
  SynonymsSort(synonyms);
  EXPECT_STREQ(SynonymGetName(kvoUdsRowByIndex(synonyms, 0)), "A2");
  SynonymsDeleteSynonymByName(synonyms, "A2");
  // The handle b predates the commit, so the final count of 0 relies on that row surviving it.
  SynonymsDeleteSynonym(synonyms, b);
  EXPECT_EQ(kvoUdsGetNumRows(synonyms), 0);
  EXPECT_EQ(kvoRelationshipAttachParentSynonym(window_, nullptr, nullptr), 0);
  TableSetSynonyms(table_, nullptr);
  EXPECT_EQ(TableGetSynonyms(table_, 0), nullptr);
}

}  // namespace
