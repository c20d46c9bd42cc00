// The options dialog's preview: the script of a run shown in a text control with the
// fixed-pitch font, nothing shown for a run that gives nothing.
#include "schemagen/preview_text.h"

#include <string>

#include "ddl_fixture.h"
#include "foundation/memory.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

namespace schemagen_test {
namespace {

// The edit control starts disabled with a known text, so a test can tell a control that was filled
// and enabled from one that was never touched.
class PreviewTextTest : public DdlTest {
 protected:
  void SetUp() override {
    DdlTest::SetUp();
    edit_ = CreateWindowEx(0, "EDIT", "untouched", WS_CHILD | WS_DISABLED, 0, 0, 50, 50, window,
                           nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit_);
  }
  void TearDown() override {
    // The control is a child of the fixture's window, so it goes before the base class tears down.
    DestroyWindow(edit_);
    DdlTest::TearDown();
  }
  std::string Text() const {
    // GetWindowText also writes a terminator, which needs the extra byte; resizing to the returned
    // count takes it off again.
    std::string text(static_cast<size_t>(GetWindowTextLength(edit_)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowText(edit_, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  HWND edit_ = nullptr;
};

TEST_F(PreviewTextTest, TheControlShowsTheTextEnabledInTheFixedFont) {
  struct Case {
    const char* text;
    std::string shown;
  } cases[] = {{"CREATE TABLE T (A INTEGER)\r\n", "CREATE TABLE T (A INTEGER)\r\n"}, {nullptr, ""}};
  // The null case runs second, so an empty result means that the earlier text was really cleared.
  for (const Case& c : cases) {
    SchemaShowTextInControl(edit_, c.text ? kvostr_dup(c.text) : nullptr);
    EXPECT_EQ(Text(), c.shown);
    EXPECT_TRUE(IsWindowEnabled(edit_));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessage(edit_, WM_GETFONT, 0, 0)),
              GetStockObject(SYSTEM_FIXED_FONT));
  }
  // The text is handed over even without a control, so the test does not release it.
  SchemaShowTextInControl(nullptr, kvostr_dup("freed, shown nowhere"));
}

TEST_F(PreviewTextTest, AGenerationRunShowsTheWholeScript) {
  Generated(3);
  std::string script = Script();
  // Without this check, two empty scripts would compare equal below.
  ASSERT_NE(script.find("CREATE TABLE"), std::string::npos);
  EXPECT_EQ(SchemaGenPreviewText(edit_, kSchemaModeGenerate, nullptr, nullptr), 1);
  EXPECT_EQ(Text(), script);
  EXPECT_TRUE(IsWindowEnabled(edit_));
}

TEST_F(PreviewTextTest, ARunThatGivesNothingLeavesTheControlAlone) {
  // Any mode but generation and report writes no statements.
  EXPECT_EQ(SchemaGenPreviewText(edit_, 1, nullptr, nullptr), 0);
  EXPECT_EQ(Text(), "untouched");
  EXPECT_FALSE(IsWindowEnabled(edit_));
}

}  // namespace
}  // namespace schemagen_test
