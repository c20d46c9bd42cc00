/*
 * Pins down the results of the Windows string, formatting and arithmetic helpers with tables and
 * literal expectations. The comparison tests look only at the sign of a result, and one of them
 * switches the global code page and has to switch it back. The formatting tests go through a small
 * variadic wrapper to reach wvsprintf, then check the length limits on wsprintf and wnsprintf
 * directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "companions/resources/resources.h"
#include "kelvo/win_kernel.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, since only its sign is compared with the tables.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(StringCompare, WordSortOrder) {
  struct Case {
    const char* a;
    const char* b;
    // The expected signs: cmpi without regard to case, cmp with case as the last tie-breaker.
    int cmpi;
    int cmp;
  } cases[] = {
      {"customer", "CUSTOMER", 0, -1},  // lstrcmp puts lower case first
      {"Apple", "apple", 0, 1},
      {"a", "B", -1, -1},  // letters by alphabet, not by code
      {"B", "a", 1, 1},
      {"CUST_ID", "CUSTOMER", -1, -1},  // punctuation before letters
      {"A_1", "A1", -1, -1},            // and before digits
      {"A9", "AB", -1, -1},             // digits before letters
      {"coop", "co-op", -1, -1},        // a hyphen weighs only when all else ties
      {"co-op", "cop", -1, -1},
      {"it's", "its", 1, 1},
      {"\xE9t\xE9", "ete", 1, 1},  // e acute sorts beside e, after it
      {"\xE9t\xE9", "f", -1, -1},
      {"\xC9T\xC9", "\xE9t\xE9", 0, 1},
      {"", "a", -1, -1},
      {nullptr, "", 0, 0},
      {"abc", "ab", 1, 1},
  };
  for (const auto& c : cases) {
    // Only the first string may be null in the table, so only that one is guarded before it is
    // streamed.
    EXPECT_EQ(sign(lstrcmpi(c.a, c.b)), c.cmpi) << (c.a ? c.a : "(null)") << " / " << c.b;
    EXPECT_EQ(sign(lstrcmp(c.a, c.b)), c.cmp) << (c.a ? c.a : "(null)") << " / " << c.b;
    // Swapping the arguments must flip the sign, which catches an order that is not symmetric.
    EXPECT_EQ(sign(lstrcmpi(c.b, c.a)), -c.cmpi) << "reversed " << c.b;
  }
}

TEST(StringCompare, DoubleByteCharactersAreUnits) {
  // The code page is global state; setting it to 0 at the end brings back 1252 for the tests that
  // follow.
  res_set_ui_codepage(932);
  // 0x82 0x60 is a full-width letter: its trail byte 0x60 must not be read as "`".
  EXPECT_NE(lstrcmpi("\x82\x60", "\x82\x41"), 0);
  EXPECT_EQ(lstrcmpi("ab\x82\x60", "AB\x82\x60"), 0);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_EQ(GetACP(), 932u);
  res_set_ui_codepage(0);
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
  EXPECT_EQ(GetACP(), 1252u);
}

TEST(StringCopy, WindowsResults) {
  // The filler makes a missing terminator visible, because the text would run on into the x's.
  char buf[16] = "xxxxxxxxxxxxxxx";
  // The count includes the NUL, so 4 leaves room for three characters.
  EXPECT_EQ(lstrcpyn(buf, "abcdef", 4), buf);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(lstrcpyn(buf, "ab", 10), buf);
  EXPECT_STREQ(buf, "ab");
  EXPECT_STREQ(lstrcat(buf, "cd"), "abcd");
  EXPECT_STREQ(lstrcpy(buf, "new"), "new");
  EXPECT_EQ(lstrlen(buf), 3);
  EXPECT_EQ(lstrlen(nullptr), 0);
  // A null on either side gives null, and the destination keeps "new", as the last check shows.
  EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
  EXPECT_EQ(lstrcpy(buf, nullptr), nullptr);
  EXPECT_EQ(lstrcat(buf, nullptr), nullptr);
  EXPECT_STREQ(buf, "new");
}

std::string format(const char* fmt, ...) {
  // Larger than the 1023 characters and NUL to which the output is limited.
  char buf[1100];
  va_list args;
  va_start(args, fmt);
  wvsprintf(buf, fmt, args);
  va_end(args);
  return buf;
}

TEST(Wsprintf, FormatSubset) {
  EXPECT_EQ(format("GlobalAlloc returned %ld; size requested: %ld", 0, 4096),
            "GlobalAlloc returned 0; size requested: 4096");
  // The sign counts towards the width: -42 in %05d becomes -0042, five characters.
  EXPECT_EQ(format("%d|%5d|%-5d|%05d|%.3d", -42, 42, 42, -42, 7), "-42|   42|42   |-0042|007");
  EXPECT_EQ(format("%u|%lu|%x|%X|%#x|%08lX", -1, 3000000000u, 255, 255, 255, 0xBEEF),
            "4294967295|3000000000|ff|FF|0xff|0000BEEF");
  EXPECT_EQ(format("%s|%10s|%-6s|%.2s|%s", "abc", "right", "left", "cut", nullptr),
            "abc|     right|left  |cu|(null)");
  EXPECT_EQ(format("%c%c|%3c", 'o', 'k', 'x'), "ok|  x");
  // The h size keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(format("100%%|%hd|%hu", 70000, 70000), "100%|4464|4464");
  // A conversion wsprintf does not know prints its letter; %f takes no argument.
  EXPECT_EQ(format("%f|%d", 5), "f|5");
  EXPECT_EQ(format("[Activate(\"%s\")]", "Report1.doc"), "[Activate(\"Report1.doc\")]");
}

TEST(Wsprintf, OutputIsBounded) {
  std::string long_text(2000, 'a');
  char big[1100];
  EXPECT_EQ(wsprintf(big, "%s", long_text.c_str()), 1023);
  EXPECT_EQ(std::string(big), std::string(1023, 'a'));
  char small[8];
  // The full text "abcdef-12" has nine characters; eight bytes hold seven and the NUL, so the
  // result is -1 but the text is still terminated.
  EXPECT_EQ(wnsprintf(small, sizeof small, "%s-%d", "abcdef", 12), -1);
  EXPECT_STREQ(small, "abcdef-");
  EXPECT_EQ(wnsprintf(small, sizeof small, "%d", 1234), 4);
  EXPECT_STREQ(small, "1234");
}

TEST(KernelMisc, MulDivRoundsAndVersion) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {10, 3, 4, 8},    {10, 1, 4, 3}, {-10, 1, 4, -3},        {7, 1, 2, 4},
      {-7, 1, 2, -4},   {1, 1, 0, -1}, {0x7FFFFFFF, 2, 1, -1}, {0x40000000, 4, 4, 0x40000000},
      {100, -3, 7, -43}};
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
  DWORD v = GetVersion();
  // The low byte is the major version and the next the minor one, so 1024 = 4*256 asks for at
  // least 4.0.
  EXPECT_GE(LOBYTE(v) * 256 + HIBYTE(v), 1024);
}

}  // namespace
