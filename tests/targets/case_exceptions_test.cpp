// The repository bridge's exception lines: each kind's texts cut to 15 characters, and the
// offer that asks once, names the operation and forgets the lines whatever the answer.
#include "targets/case_exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/automation.h"
#include "kelvo/win_msgbox.h"

namespace {

// Checks the exception lines through a fixture that answers message boxes itself: its hook appends
// each question to an Asked and returns the answer the running test has set there. Tests add lines
// with OraCaseAddException, then read them back by index or let OraCaseShowExceptions ask about
// them. Lines stay from one call to the next, so the fixture empties them after each test while
// its hook is still installed.
struct Asked {
  std::vector<std::string> questions;
  int answer = IDNO;
};

int answer(HWND, LPCSTR text, LPCSTR, UINT style, void* context) {
  auto* asked = static_cast<Asked*>(context);
  // The low four bits of a style select the buttons, so an icon or default-button flag does not
  // disturb the check.
  EXPECT_EQ(style & 0xF, static_cast<UINT>(MB_YESNO));
  asked->questions.push_back(text ? text : "");
  return asked->answer;
}

class CaseExceptions : public testing::Test {
 protected:
  void SetUp() override { kvoAutoOnMessageBox(&answer, &asked_); }
  void TearDown() override {
    // Must come before the hook is removed: a test that left lines behind still has its question
    // answered by the hook.
    OraCaseShowExceptions(nullptr, 0);
    kvoAutoOnMessageBox(nullptr, nullptr);
  }
  Asked asked_;
};

TEST_F(CaseExceptions, EachKindFillsItsLineWithItsOwnTextsCut) {
  struct Case {
    int kind;
    const char *a, *b, *c, *d;
    std::string line;  // empty: nothing noted
  } cases[] = {
      {0, "PARENT", "x", "y", "z",
       "The subtype relationship of PARENT is not written to the repository."},
      {1, "ROLE", "unused", "ENTITY", nullptr,
       "The role name ROLE of an attribute of ENTITY is not written to the repository."},
      {3, "A_VERY_LONG_ENTITY_NAME", nullptr, nullptr, nullptr,
       "A relationship between A_VERY_LONG_ENT and  is refused in a repository model."},
      {5, "A", "B", "C", "D", ""},
      {-1, "A", "B", "C", "D", ""},
  };
  for (const Case& c : cases) {
    // Lines of earlier rows remain, so the new line's index is the count before the call. In the
    // third row the name is cut to A_VERY_LONG_ENT and the null second text leaves two spaces.
    int before = OraCaseExceptionCount();
    OraCaseAddException(c.kind, c.a, c.b, c.c, c.d);
    if (c.line.empty()) {
      EXPECT_EQ(OraCaseExceptionCount(), before) << c.kind;
      continue;
    }
    ASSERT_EQ(OraCaseExceptionCount(), before + 1) << c.kind;
    EXPECT_EQ(OraCaseExceptionLine(before), c.line) << c.kind;
  }
  // The count is one past the last index and gives null.
  EXPECT_EQ(OraCaseExceptionLine(OraCaseExceptionCount()), nullptr);
}

TEST_F(CaseExceptions, TheOfferAsksOnceNamingTheOperationAndForgetsTheLines) {
  struct Case {
    int mode, answer, result;
    const char* operation;
  } cases[] = {{1, IDYES, 1, "The synchronisation"}, {0, IDNO, 0, "The schema generation"}};
  for (const Case& c : cases) {
    asked_.questions.clear();
    asked_.answer = c.answer;
    OraCaseAddException(3, "A", "B", nullptr, nullptr);
    EXPECT_EQ(OraCaseShowExceptions(nullptr, c.mode), c.result);
    ASSERT_EQ(asked_.questions.size(), 1u);
    // rfind from position 0 matches only at the start, so the question must begin with the
    // operation.
    EXPECT_EQ(asked_.questions[0].rfind(c.operation, 0), 0u) << asked_.questions[0];
    EXPECT_NE(asked_.questions[0].find("%Application"), std::string::npos);
    EXPECT_EQ(OraCaseExceptionCount(), 0);
    // Nothing noted: nothing asked.
    EXPECT_EQ(OraCaseShowExceptions(nullptr, c.mode), 0);
    EXPECT_EQ(asked_.questions.size(), 1u);
  }
}

}  // namespace
