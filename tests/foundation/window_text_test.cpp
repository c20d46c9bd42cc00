// Texts between heap strings and controls: sending a text cut to a limit, fetching a
// control's or a list item's text, and the selected text of an edit control.
#include "foundation/window_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/win_controls.h"

namespace {

std::vector<std::pair<UINT, std::string>>* g_sent = nullptr;

LRESULT recording_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (g_sent && (m == WM_SETTEXT || m == WM_USER))
    g_sent->push_back({m, reinterpret_cast<const char*>(lp)});
  return DefWindowProc(w, m, wp, lp);
}

class WindowText : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = recording_proc;
    wc.lpszClassName = "TextTestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    parent = CreateWindowEx(0, "TextTestWindow", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                            nullptr, nullptr);
    edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 100, 20, parent,
                          reinterpret_cast<HMENU>(7), nullptr, nullptr);
    list = CreateWindowEx(0, "LISTBOX", "", WS_CHILD, 0, 30, 100, 60, parent,
                          reinterpret_cast<HMENU>(8), nullptr, nullptr);
    g_sent = &sent;
  }
  void TearDown() override {
    g_sent = nullptr;
    DestroyWindow(parent);
  }
  HWND parent = nullptr, edit = nullptr, list = nullptr;
  std::vector<std::pair<UINT, std::string>> sent;
};

TEST_F(WindowText, LimitCutsOnlyForTheCall) {
  char text[] = "0123456789";
  EXPECT_EQ(kvoSendTextLimited(parent, WM_SETTEXT, 5, text), 1);
  EXPECT_STREQ(text, "0123456789") << "the caller's text is restored";
  ASSERT_EQ(sent.size(), 2u) << "WM_SETTEXT goes twice";
  EXPECT_EQ(sent[0].second, "01234");
  sent.clear();
  EXPECT_EQ(kvoSendTextLimited(parent, WM_USER, -1, text), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, "0123456789");
  sent.clear();
  EXPECT_EQ(kvoSendTextLimited(parent, WM_SETTEXT, 3, nullptr), 1);
  EXPECT_EQ(sent.back().second, "");
  sent.clear();
  kvoSendTextMsg(parent, WM_USER, 9, nullptr);
  EXPECT_EQ(sent.back().second, "");
}

TEST_F(WindowText, FetchedTextsLoseTrailingBlanks) {
  struct Case {
    const char* text;
    const char* fetched;  // null: no string
  } cases[] = {{"", nullptr}, {"name", "name"}, {"name   ", "name"}, {"   ", ""}};
  for (const auto& c : cases) {
    SetWindowText(edit, c.text);
    char* got = kvostrGetWinText(edit, WM_GETTEXTLENGTH, WM_GETTEXT, -1);
    if (!c.fetched) {
      EXPECT_EQ(got, nullptr) << '"' << c.text << '"';
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.fetched);
      EXPECT_GE(mem_block_size(got), std::strlen(c.text) + 1);
    }
    mem_free(got);
    hstring item = kvostr_get_dlg_item_text(parent, 7, WM_GETTEXTLENGTH, WM_GETTEXT, 0);
    EXPECT_EQ(item == nullptr, c.fetched == nullptr);
    mem_free(item);
  }
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second  "));
  char* second = kvostrGetWinText(list, LB_GETTEXTLEN, LB_GETTEXT, 1);
  EXPECT_STREQ(second, "second");
  mem_free(second);
  EXPECT_EQ(kvostr_set_dlg_item_text(parent, 7, "set"), 1);
  char text[16] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "set");
}

TEST_F(WindowText, SelectedTextOfAnEdit) {
  SetWindowText(edit, "Customer Name");
  char* slot = nullptr;
  SendMessage(edit, EM_SETSEL, 3, 3);
  EXPECT_EQ(kvostr_get_edit_sel(edit, &slot), nullptr);
  EXPECT_EQ(slot, nullptr) << "nothing fetched for an empty selection";
  SendMessage(edit, EM_SETSEL, 9, 13);
  char* selected = kvostr_get_edit_sel(edit, &slot);
  EXPECT_STREQ(selected, "Name");
  ASSERT_NE(slot, nullptr);
  char* kept = slot;
  mem_free(selected);
  SendMessage(edit, EM_SETSEL, 0, 8);
  selected = kvostr_get_edit_sel(edit, &slot);
  EXPECT_STREQ(selected, "Customer");
  EXPECT_EQ(slot, kept) << "the text is fetched once";
  mem_free(selected);
  mem_free(slot);
}

}  // namespace
