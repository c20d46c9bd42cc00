/*
 * Checks that MessageBox returns at once with an answer chosen by a handler, by a queue of
 * prepared answers or, failing both, by the default button in the style bits.
 */
#include <gtest/gtest.h>

#include "kelvo/automation.h"
#include "kelvo/win_msgbox.h"

namespace {

TEST(MessageBox, UnansweredBoxReturnsItsDefaultButton) {
  struct Case {
    UINT style;
    int expected;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_RETRYCANCEL, IDRETRY},
      // A default-button bit beyond the buttons the box has falls back to the first.
      {MB_OK | MB_DEFBUTTON3, IDOK},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MessageBox(nullptr, "t", "c", c.style), c.expected) << c.style;
}

TEST(MessageBox, HandlerAnswersAndEveryBoxIsRecorded) {
  // Returning 0 means the handler has no answer, so "Other" falls through to the default button of
  // MB_YESNOCANCEL, IDYES.
  ui::on_message_box([](const ui::ShownMessage& m) { return m.text == "Save?" ? IDNO : 0; });
  EXPECT_EQ(MessageBox(nullptr, "Save?", "Kelvo", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Other", "Kelvo", MB_YESNOCANCEL), IDYES);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Save?");
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[0].answer, IDNO);
  // The C interface reads the same record by index: with two boxes, 0 and 1 are valid and 2 gives
  // null.
  ASSERT_EQ(kvoAutoMessageBoxCount(), 2);
  EXPECT_STREQ(kvoAutoMessageBoxAt(1)->text, "Other");
  EXPECT_EQ(kvoAutoMessageBoxAt(2), nullptr);
}

TEST(MessageBox, AnswerThatIsNotAButtonOfTheBoxIsReplacedByTheDefault) {
  // A refused answer is still used up: IDYES goes to the first box, which is why the second gets
  // IDCANCEL.
  ui::answer_message_boxes({IDYES, IDCANCEL});
  EXPECT_EQ(MessageBox(nullptr, "a", "b", MB_OKCANCEL), IDOK);      // Yes is not on the box
  EXPECT_EQ(MessageBox(nullptr, "a", "b", MB_OKCANCEL), IDCANCEL);  // queued answer taken
  EXPECT_EQ(MessageBox(nullptr, "a", "b", MB_OKCANCEL), IDOK);      // queue used up
}

}  // namespace
