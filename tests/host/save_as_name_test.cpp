// The host's answer when Save As asks whether a model may be saved under a name: not over
// the file another open diagram is bound to; its own file and new names are accepted.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/diagram.h"
#include "kelvo/persist.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "support/save_as_dialog.h"

namespace {

constexpr UINT kSaveAsCommand = 49814;
constexpr int kPropModified = 46;

int AnswerYes(HWND, LPCSTR, LPCSTR, UINT style, void*) {
  return (style & 0xF) == MB_YESNO ? IDYES : 0;
}

class SaveAsName : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_save_as_XXXXXX";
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
  bool SaveAs(HWND window, std::string path) {
    std::signal(SIGXFSZ, SIG_IGN);
    kvoSetCurrentWindow(window);  // the user works in this diagram
    SetWindowProp(window, kPropModified, 1);
    kvoAutoOnDialog(4010, &kvo_test::AnswerSaveAsDialog, &path);
    kvoAutoOnMessageBox(&AnswerYes, nullptr);
    host_.command(window, kSaveAsCommand);
    kvoAutoOnDialog(4010, nullptr, nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    return GetWindowProp(window, kPropModified) == 0;
  }
  std::string dir_;
  kvo_host::Host host_;
};

TEST_F(SaveAsName, AModelIsNotSavedOverTheFileOfAnotherOpenDiagram) {
  HWND first = host_.open_diagram(nullptr);
  HWND second = host_.open_diagram(nullptr);
  ASSERT_TRUE(first && second);
  std::string taken = dir_ + "/first.KV1";
  kvoAutoClearRecord();
  ASSERT_TRUE(SaveAs(first, taken))
      << (kvoAutoMessageBoxCount() ? kvoAutoMessageBoxAt(0)->text : "no message");
  kvoAutoClearRecord();
  EXPECT_FALSE(SaveAs(second, taken));
  ASSERT_GE(kvoAutoMessageBoxCount(), 1);
  EXPECT_NE(std::string(kvoAutoMessageBoxAt(kvoAutoMessageBoxCount() - 1)->text).find("first.KV1"),
            std::string::npos);
  EXPECT_TRUE(SaveAs(second, dir_ + "/second.KV1"));
  EXPECT_TRUE(SaveAs(first, taken));  // its own file again
}

}  // namespace
