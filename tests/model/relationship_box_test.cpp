/*
 * Creates a window that refuses each string added to it and checks that RelAddToCombo passes the
 * failure code back and shows exactly one message.
 */
#include "kelvo/win_controls.h"
#include "model/relationship_access.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using RelationshipBox = ModelTest;

// Answers for both list boxes and combo boxes, so the refusal works whichever message the code
// sends; -2 is the Windows code for lack of space in either.
LRESULT full_box_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == LB_ADDSTRING || m == CB_ADDSTRING) return -2;  // no room left
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(RelationshipBox, FullBoxTellsTheUserInPlainWords) {
  WNDCLASS wc{};
  wc.lpfnWndProc = full_box_proc;
  wc.lpszClassName = "FullBox";
  RegisterClass(&wc);
  HWND box = CreateWindowEx(0, "FullBox", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  RelationshipRecord* rel = Rel(REL_IDENTIFYING, Entity("A"), Entity("B"));
  EXPECT_EQ(RelAddToCombo(rel, window, box, 0, 0), -2);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text,
            "The relationship list is full: no more relationships can be shown in it.");
  DestroyWindow(box);
}

}  // namespace
}  // namespace model_test
