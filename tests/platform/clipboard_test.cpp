// The in-process clipboard: opening, owners, data by format, the text formats standing
// in for each other, registered formats, promised data and the freeing of replaced data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "controls_test_support.h"
#include "kelvo/win_clipboard.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;

HGLOBAL text_block(const char* s) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
  std::memcpy(GlobalLock(h), s, std::strlen(s) + 1);
  GlobalUnlock(h);
  return h;
}

std::string read_text(HANDLE h) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s = p ? p : "";
  GlobalUnlock(h);
  return s;
}

class Clipboard : public ControlTest {};

TEST_F(Clipboard, OneOpenerAtATimeAndCallsNeedItOpen) {
  HWND other = make("STATIC", 0, "", 2);
  EXPECT_FALSE(EmptyClipboard());
  HGLOBAL refused = text_block("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, refused), nullptr);  // not open: the caller keeps it
  GlobalFree(refused);
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(parent_));
  EXPECT_TRUE(OpenClipboard(parent_));  // the same window again
  EXPECT_FALSE(OpenClipboard(other));
  EXPECT_EQ(GetOpenClipboardWindow(), parent_);
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), parent_);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  EXPECT_TRUE(OpenClipboard(other));
  CloseClipboard();
}

TEST_F(Clipboard, DataByFormatInTheOrderSet) {
  UINT mine = RegisterClipboardFormat("Kelvo Objects");
  EXPECT_GE(mine, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("kelvo objects"), mine);
  char name[32];
  EXPECT_EQ(GetClipboardFormatName(mine, name, sizeof name), 13);
  EXPECT_STREQ(name, "Kelvo Objects");
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
  ASSERT_TRUE(OpenClipboard(parent_));
  EmptyClipboard();
  DWORD before = GetClipboardSequenceNumber();
  HGLOBAL first = text_block("one");
  HGLOBAL own = text_block("private");
  EXPECT_EQ(SetClipboardData(mine, own), own);
  EXPECT_EQ(GetClipboardData(mine), own);
  EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
  EXPECT_GT(GetClipboardSequenceNumber(), before);
  EXPECT_EQ(read_text(GetClipboardData(CF_TEXT)), "one");
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(EnumClipboardFormats(0), mine);
  EXPECT_EQ(EnumClipboardFormats(mine), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
  UINT wanted[] = {CF_BITMAP, CF_TEXT};
  EXPECT_EQ(GetPriorityClipboardFormat(wanted, 2), CF_TEXT);
  UINT none[] = {CF_BITMAP};
  EXPECT_EQ(GetPriorityClipboardFormat(none, 1), -1);
  // Replacing a format frees the old data (the sanitizer would report a leak otherwise).
  SetClipboardData(CF_TEXT, text_block("two"));
  EXPECT_EQ(read_text(GetClipboardData(CF_TEXT)), "two");
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
}

TEST_F(Clipboard, TextFormatsStandInForEachOther) {
  ASSERT_TRUE(OpenClipboard(parent_));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, text_block("\x80 5"));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  ASSERT_TRUE(wide);
  const char16_t* w = static_cast<const char16_t*>(GlobalLock(wide));
  EXPECT_EQ(std::u16string(w), std::u16string(u"\u20ac 5"));
  GlobalUnlock(wide);
  CloseClipboard();
}

TEST_F(Clipboard, EmptyingFreesDataAndTellsThePreviousOwner) {
  static int destroyed;
  destroyed = 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_DESTROYCLIPBOARD) ++destroyed;
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "KvoClipOwner";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND owner = CreateWindowEx(0, "KvoClipOwner", "", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, text_block("kept until emptied"));
  HDC dc = CreateCompatibleDC(nullptr);
  SetClipboardData(CF_BITMAP, CreateCompatibleBitmap(dc, 4, 4));
  DeleteDC(dc);
  HDC meta = CreateMetaFile(nullptr);
  HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  auto* mfp = static_cast<METAFILEPICT*>(GlobalLock(pict));
  *mfp = {MM_ANISOTROPIC, 100, 100, CloseMetaFile(meta)};
  GlobalUnlock(pict);
  SetClipboardData(CF_METAFILEPICT, pict);
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(parent_));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(GetClipboardOwner(), parent_);
}

TEST_F(Clipboard, PromisedDataIsRenderedByTheOwnerOnDemand) {
  static HWND the_owner;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_RENDERFORMAT) SetClipboardData(static_cast<UINT>(w), text_block("rendered"));
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "KvoRenderer";
  ASSERT_TRUE(RegisterClass(&wc));
  the_owner = CreateWindowEx(0, "KvoRenderer", "", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_TRUE(OpenClipboard(the_owner));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(read_text(GetClipboardData(CF_TEXT)), "rendered");
  CloseClipboard();
}

}  // namespace
