// The companion libraries' named entry points: strings cut to the caller's length, dialog
// templates found and turned into modeless dialogs, and the version every library reports.
#include "companions/companion_libraries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_window.h"

namespace {

// Returning FALSE for each message leaves it to the default dialog handling, so the tests see only
// what the template itself sets up.
INT_PTR quiet_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A template of the standard dialog class, as the macro picker's is.
const ResDlgItem kPickerItems[] = {
    {"STATIC", "Macros", -1, SS_LEFT, 7, 7, 60, 8},
};
const ResDialog kPicker[] = {
    {29901, WS_POPUP | WS_CAPTION, 0, 0, 120, 40, "Picker", kPickerItems, std::size(kPickerItems)},
};
// No test passes this table on. Constructing it before main is what lets ResLibCreateDialog find
// 29901 by its id alone.
const ResDialogTable kPickerTable(kPicker, std::size(kPicker));

TEST(CompanionLibraries, StringsAreCutToTheCallersLength) {
  const char* full = res_string(3064);  // "REFERENCES "
  ASSERT_NE(full, nullptr);
  struct Case {
    int length;
    // The length counts the terminator: 4 leaves room for "REF", and 1 for nothing but the
    // terminator, so the returned count is 0.
    std::string expected;
  } cases[] = {{64, full}, {4, std::string(full, 3)}, {1, ""}};
  for (const Case& c : cases) {
    char buffer[64];
    // The filler makes a missing terminator show up as stray z's after the text.
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(ResLibLoadString(res_module(), 3064, buffer, c.length),
              static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::string(buffer), c.expected);
  }
  // The old contents prove that an unknown id empties the buffer as well as returning 0.
  char buffer[8] = "zzz";
  EXPECT_EQ(ResLibLoadString(res_module(), 999999, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(CompanionLibraries, ResourcesAndModelessDialogsByTemplateId) {
  EXPECT_NE(ResLibLoadResource(16070, RT_DIALOG), nullptr);
  EXPECT_EQ(ResLibLoadResource(16071, RT_DIALOG), nullptr);
  EXPECT_EQ(ResLibLoadResource(-5, RT_DIALOG), nullptr);
  EXPECT_EQ(ResLibCreateDialog(res_module(), 16071, nullptr, quiet_proc, 0), nullptr);
  // 70000 does not fit in 16 bits and would wrap to 4464, so it has to fail rather than find
  // another template.
  EXPECT_EQ(ResLibCreateDialog(res_module(), 70000, nullptr, quiet_proc, 0), nullptr);
  HWND dialog = ResLibCreateDialog(res_module(), 29901, nullptr, quiet_proc, 0);
  ASSERT_NE(dialog, nullptr);
  char caption[16] = "";
  GetWindowText(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Picker");
  DestroyWindow(dialog);
}

TEST(CompanionLibraries, EveryLibraryReportsTheVersionOfThisBuild) {
  for (uint16_t version : {ResLibVersion(), TmplLibVersion(), EditorLibVersion(),
                           TextTableLibVersion(), SqlLibVersion()})
    EXPECT_EQ(version, 241);
}

}  // namespace
