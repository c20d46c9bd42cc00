// The status log and the statement text changes of the loop: the log keeps its first
// character and drops old text in steps of at least 1000 characters once it would pass
// its limit; leading comments are trimmed, and Rdb statements are joined onto one line.
#include <gtest/gtest.h>

#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/schema_run.h"
#include "kelvo/win_dialog.h"
#include "schemagen/schema_run.h"

namespace {

// Returning 0 leaves each message to the dialog manager's default handling, so the status template
// can be opened for its log control alone.
INT_PTR quiet_proc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// GetWindowTextLength leaves out the terminating null but GetWindowText writes one, so the buffer
// is one character longer for the call and is cut back afterwards.
std::string log_of(HWND dialog) {
  HWND edit = GetDlgItem(dialog, KVO_STATUS_LOG);
  std::string text(static_cast<size_t>(GetWindowTextLength(edit)) + 1, '\0');
  GetWindowText(edit, text.data(), static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

TEST(StatusLog, PassingTheLimitDropsOldTextButKeepsTheFirstCharacter) {
  HWND dialog =
      CreateDialogParam(res_module(), MAKEINTRESOURCE(KVO_STATUS_DIALOG), nullptr, &quiet_proc, 0);
  ASSERT_NE(dialog, nullptr);
  // The edit control's own limit lies far above the 30000 checked below, so it is not what keeps
  // the text short.
  SendDlgItemMessage(dialog, KVO_STATUS_LOG, EM_LIMITTEXT, 65400, 0);
  KelvoAppendText(dialog, KVO_STATUS_LOG, "X");
  std::string chunk(99, 'a');
  chunk += '\n';
  // With the chunks stored as sent, the log grows as 1 + 100n and the loop ends at 29901
  // characters: one more piece of 100 would make 30001, so the next append has to drop old text.
  while (log_of(dialog).size() + chunk.size() <= 30000)
    KelvoAppendText(dialog, KVO_STATUS_LOG, chunk.c_str());
  size_t before = log_of(dialog).size();
  std::string last(100, 'z');
  KelvoAppendText(dialog, KVO_STATUS_LOG, last.c_str());
  std::string after = log_of(dialog);
  EXPECT_EQ(after[0], 'X');
  EXPECT_LE(after.size(), 30000u);
  // Length before plus length added minus length now is the number of characters dropped.
  EXPECT_GE(before + last.size() - after.size(), 1000u);
  EXPECT_EQ(after.substr(after.size() - last.size()), last);
  DestroyWindow(dialog);
}

TEST(StatusLog, TrimRemovesLeadingBlanksAndBlockComments) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"  \r\n\tSELECT 1", "SELECT 1"},
      {"/* a */ /* b */\r\nDROP TABLE t", "DROP TABLE t"},
      {"/* never closed SELECT", "/* never closed SELECT"},
      {"-- a line comment stays\nSELECT 1", "-- a line comment stays\nSELECT 1"},
  };
  for (const Case& c : cases) {
    hstring h = kvostr_copy(c.text);
    // The statement is changed in place, so it needs a heap copy of the literal, which the test
    // still has to free.
    SchemaGenTrimStatement(h);
    EXPECT_STREQ(h, c.trimmed);
    mem_free(h);
  }
}

TEST(StatusLog, FlattenJoinsLinesAndDropsLineComments) {
  struct Case {
    const char* text;
    const char* flat;
  } cases[] = {
      {"CREATE TABLE t\r\n   (a int,\r\n    b int)", "CREATE TABLE t (a int, b int)"},
      {"SELECT 1 -- note\r\nFROM t", "SELECT 1  FROM t"},
      {"SELECT '--not a comment'\nFROM t", "SELECT '--not a comment' FROM t"},
      {"SELECT \"a--b\" FROM t", "SELECT \"a--b\" FROM t"},
  };
  for (const Case& c : cases) {
    hstring h = kvostr_copy(c.text);
    // A line break and the indentation after it become one blank. In the second case the blank
    // before the comment stays and the line break adds another, hence two blanks before FROM. Two
    // dashes inside single or double quotes start no comment.
    SchemaGenFlattenStatement(h);
    EXPECT_STREQ(h, c.flat) << c.text;
    mem_free(h);
  }
}

}  // namespace
