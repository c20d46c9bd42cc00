// The index editor through the path a host takes: the diagram's index-editor command with a
// table selected asks the host (message 1050), whose dialog shows the library's scratch copy
// of the table's indexes through the library's operations. Making an inversion entry unique
// there and pressing OK installs the copy (the higher inversion entries closing up, the key
// groups following, the diagram marked modified); Cancel leaves the table as it was.
#include "index_editor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/commands.h"
#include "kelvo/dbms.h"
#include "kelvo/indexes.h"
#include "kelvo/model.h"
#include "kelvo/table_runtime.h"
#include "kelvo/window_props.h"

namespace {

using kvo_host::Host;

enum : int { kPropSelectedObject = 20, kPropSelectedKind = 22, kPropModified = 46 };
enum : int { kList = 562, kName = 564, kUnique = 659, kNamed = 10006, kUnnamed = 10021 };

std::function<void(HWND)> g_play;
void play(HWND dialog, int, void*) {
  if (g_play) g_play(dialog);
}

std::vector<std::string> listed(HWND dialog) {
  std::vector<std::string> lines;
  HWND list = GetDlgItem(dialog, kList);
  for (LRESULT i = 0, n = SendMessage(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
    char line[256] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    std::string text = line;
    lines.push_back(text.substr(0, text.find('\t', text.find('\t') + 1)));
  }
  return lines;
}

int item_of(HWND dialog, const std::string& code) {
  std::vector<std::string> lines = listed(dialog);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(code) != std::string::npos) return static_cast<int>(i);
  return -1;
}

class IndexEditorHost : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KELVO_HOME", home_.c_str(), 1);
    ASSERT_TRUE(host_.start()) << host_.error();
    window_ = host_.open_diagram(nullptr);
    ASSERT_NE(window_, nullptr) << host_.error();
    KelvoSetDBMS(window_, DBMS_ORACLE);
    // ORDERS: PK A; IE1 on C, IE2 on D, IE3 on E.
    table_ = kvoInsertEntity(window_, "ORDERS", 1, nullptr, 0);
    ASSERT_NE(table_, nullptr);
    kvoInsertEA(window_, 0, "A", table_, 0, 0, 0, nullptr, nullptr, 0);
    const char* codes[] = {"IE1", "IE2", "IE3"};
    const char* names[] = {"C", "D", "E"};
    for (int i = 0; i < 3; ++i)
      kvoAltKeyEA(window_, codes[i], table_,
                  kvoInsertEA(window_, 0, names[i], table_, i + 1, 100, 0, nullptr, nullptr, 0), 1);
    SetWindowProp(window_, kPropSelectedObject, reinterpret_cast<intptr_t>(table_));
    SetWindowProp(window_, kPropSelectedKind, 1);
    SetWindowProp(window_, kPropModified, 0);
    kvoAutoOnDialog(kvo_host::kIndexEditorTemplate, &play, nullptr);
  }
  void TearDown() override {
    kvoAutoOnDialog(kvo_host::kIndexEditorTemplate, nullptr, nullptr);
    g_play = nullptr;
    EXPECT_TRUE(host_.shutdown());
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  // "code name" of every index of the table, as the library lists them.
  std::vector<std::string> indexes() {
    KvoRtTable* list = kvoRtCreate("indexes");
    int code = kvoRtAddColumn(list, "AttGroup Name", KVO_RT_TEXT);
    int unique = kvoRtAddColumn(list, "Unique", KVO_RT_NUMBER);
    kvoGetIndexList(window_, table_, list, 0, 0);
    std::vector<std::string> rows;
    for (int i = 0, n = kvoRtRowCount(list); i < n; ++i) {
      auto text = reinterpret_cast<const char*>(kvoRtGetValue(list, i, code));
      rows.push_back(std::string(text ? text : "-") +
                     (kvoRtGetValue(list, i, unique) ? " unique" : ""));
    }
    kvoRtDelete(list);
    return rows;
  }
  std::string home_ =
      (std::filesystem::temp_directory_path() / ("kelvo-index-editor-" + std::to_string(getpid())))
          .string();
  Host host_;
  HWND window_ = nullptr;
  EntityRecord* table_ = nullptr;
};

TEST_F(IndexEditorHost, OkInstallsAnInversionEntryMadeUniqueAndTheOthersCloseUp) {
  std::vector<std::string> shown;
  bool named_enabled = true, unnamed_enabled = false;
  g_play = [&](HWND dialog) {
    shown = listed(dialog);
    int item = item_of(dialog, "IE2");
    ASSERT_GE(item, 0);
    ASSERT_TRUE(kvoAutoClickListItem(dialog, kList, item, FALSE));
    // No stored name: the buttons follow the empty name box.
    named_enabled = IsWindowEnabled(GetDlgItem(dialog, kNamed)) != 0;
    unnamed_enabled = IsWindowEnabled(GetDlgItem(dialog, kUnnamed)) != 0;
    ASSERT_TRUE(kvoAutoPress(dialog, kUnique));
    kvoAutoPress(dialog, IDOK);
  };
  host_.command(window_, CMD_EDITOR_INDEXES);
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_FALSE(named_enabled);
  EXPECT_TRUE(unnamed_enabled);
  EXPECT_EQ(indexes(), (std::vector<std::string>{"PK unique", "AK1 unique", "IE1", "IE2"}));
  EXPECT_EQ(GetWindowProp(window_, kPropModified), 1);
}

TEST_F(IndexEditorHost, CancelLeavesTheTableAsItWas) {
  int runs = 0;
  g_play = [&](HWND dialog) {
    ++runs;
    ASSERT_TRUE(kvoAutoClickListItem(dialog, kList, item_of(dialog, "IE1"), FALSE));
    kvoAutoTypeText(dialog, kName, "XIE_ORDERS");
    ASSERT_TRUE(kvoAutoPress(dialog, kUnique));
    kvoAutoPress(dialog, IDCANCEL);
  };
  std::vector<std::string> before = indexes();
  // The command makes the index editor the table's editor and runs it; Enter runs the
  // table's editor again. A cancelled editor changes nothing either way.
  host_.command(window_, CMD_EDITOR_INDEXES);
  EXPECT_EQ(indexes(), before);
  host_.key(window_, VK_RETURN);
  EXPECT_EQ(indexes(), before);
  EXPECT_EQ(runs, 2);
}

TEST_F(IndexEditorHost, ANameTypedInTheEditorIsStoredOnOk) {
  g_play = [&](HWND dialog) {
    ASSERT_TRUE(kvoAutoClickListItem(dialog, kList, item_of(dialog, "IE3"), FALSE));
    kvoAutoTypeText(dialog, kName, "XIE3_ORDERS  ");
    kvoAutoPress(dialog, IDOK);
  };
  host_.command(window_, CMD_EDITOR_INDEXES);
  KvoRtTable* list = kvoRtCreate("indexes");
  int code = kvoRtAddColumn(list, "AttGroup Name", KVO_RT_TEXT);
  int name = kvoRtAddColumn(list, "Name", KVO_RT_TEXT);
  kvoGetIndexList(window_, table_, list, 0, 0);
  std::string stored;
  for (int i = 0, n = kvoRtRowCount(list); i < n; ++i)
    if (std::string(reinterpret_cast<const char*>(kvoRtGetValue(list, i, code))) == "IE3")
      stored = reinterpret_cast<const char*>(kvoRtGetValue(list, i, name));
  kvoRtDelete(list);
  EXPECT_EQ(stored, "XIE3_ORDERS");
}

}  // namespace
