// A report held in an edit control written to the file the user picks: written with CR LF
// line ends, and a file that cannot be written reported by name instead of looking saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "exchange/reports.h"
#include "kelvo/automation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh dialog with one edit control as its child, and ReportFromEditToFile is
// given the dialog and the control's id rather than the control's own window.
class ReportFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    // Tests within one process reuse the name, which works because TearDown removes the folder.
    dir_ = fs::temp_directory_path() / ("kelvo_report_file_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    dialog_ = CreateWindowEx(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
    // For a child window the menu argument carries the control id, so kEdit here must be the id
    // that Save passes on.
    HWND edit =
        CreateWindowEx(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 90, 90, dialog_,
                       reinterpret_cast<HMENU>(static_cast<intptr_t>(kEdit)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // The text has a bare LF and two trailing blanks, so the file can match its expected bytes
    // only if the line end was converted and the blanks were cut.
    SetWindowText(edit, "line one\nline two  ");
  }
  void TearDown() override {
    // Destroying the dialog destroys its child edit control too.
    DestroyWindow(dialog_);
    fs::remove_all(dir_);
  }
  // Answers the file dialog as a user who picks the given path and presses OK, then runs the save.
  // The path is captured by copy, so the handler does not depend on the argument's lifetime.
  int Save(const fs::path& chosen) {
    ui::on_file_dialog([chosen](KvoFileDialogView& v) {
      std::snprintf(v.file, sizeof v.file, "%s", chosen.string().c_str());
      return IDOK;
    });
    return ReportFromEditToFile(dialog_, kEdit, ".txt", "Save Report", 0, 1);
  }
  // Binary mode keeps the CR bytes visible to the comparison.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  static constexpr int kEdit = 300;
  fs::path dir_;
  HWND dialog_ = nullptr;
};

TEST_F(ReportFile, WrittenWithCrLfLineEndsAndTrailingBlanksCut) {
  fs::path out = dir_ / "report.txt";
  EXPECT_EQ(Save(out), 1);
  EXPECT_EQ(Read(out), "line one\r\nline two");
}

TEST_F(ReportFile, AFileThatCannotBeWrittenFailsAndNamesTheFile) {
  // A folder that exists but takes no files, even from the superuser.
  fs::path refused = "/proc/self/kelvo_report.txt";
  EXPECT_EQ(Save(refused), 0);
  std::vector<ui::ShownMessage> shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_THAT(shown[0].text, testing::HasSubstr(refused.string()));
  EXPECT_FALSE(fs::exists(refused));
}

TEST_F(ReportFile, CancellingWritesNothing) {
  ui::on_file_dialog([](KvoFileDialogView&) { return IDCANCEL; });
  EXPECT_EQ(ReportFromEditToFile(dialog_, kEdit, ".txt", "Save Report", 0, 1), 0);
  // SetUp made the folder empty, so anything in it now would have come from the cancelled save.
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
