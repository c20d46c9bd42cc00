// Characters: the double-byte pair rule, reading and writing characters, the character
// classes and the pair-aware primitives.
#include "foundation/char_class.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "companions/resources/resources.h"

namespace {

// Fixes the rules for text that mixes single bytes with two-byte characters. Everything rests on
// the pair rule tested first: a lead byte counts as half of a character only if a fitting trail
// byte follows, and the interface code page does not change the answer. Reading, case changes,
// searching and copying build on it, so a trail byte that looks like a letter is never treated as
// one. A character travels as one number, lead byte high and trail byte low.
TEST(CharClass, PairRuleHoldsWhateverTheInterfaceLanguage) {
  struct Case {
    unsigned char lead, trail;
    int pair;
  } cases[] = {
      {0x82, 0x4F, 1}, {0x82, 0x20, 0}, {0x81, 0x40, 1}, {0x9F, 0xFC, 1}, {0xE0, 0x7E, 1},
      {0xFC, 0x80, 1}, {0xFD, 0x80, 0}, {0x82, 0x7F, 0}, {0xB0, 0xA1, 1}, {0xB0, 0x41, 0},
      {0xA1, 0xFE, 1}, {0xFE, 0xFE, 1}, {0x80, 0x50, 0}, {0x41, 0x42, 0},
  };
  for (int codepage : {0, 932, 949}) {
    res_set_ui_codepage(codepage);
    for (const auto& c : cases)
      EXPECT_EQ(kvostr_is_dbcs_pair(c.lead, c.trail), c.pair)
          << std::hex << int(c.lead) << " " << int(c.trail) << " page " << std::dec << codepage;
  }
}

TEST(CharClass, GetcharReadsPairsAsOneCharacter) {
  EXPECT_EQ(kvostr_getchar("\x82\x4F"), 0x824F);
  EXPECT_EQ(kvostr_is_digit(kvostr_getchar("\x82\x4F")), 1);
  // A space is no valid trail byte, so the lead byte is returned alone and the space remains to be
  // read as the next character.
  EXPECT_EQ(kvostr_getchar("\x82 "), 0x82);
  EXPECT_EQ(kvostr_getchar("\x82"), 0x82);  // a lead byte before the terminator
  EXPECT_EQ(kvostr_getchar(""), 0);
  EXPECT_EQ(kvostr_getchar(nullptr), 0);
  char out[4] = {};
  char* end = kvostr_put_char(out, 0x824F);
  // The returned pointer is where the next character goes: two bytes on after a pair, one after a
  // single byte.
  EXPECT_EQ(end, out + 2);
  EXPECT_EQ(std::string(out), "\x82\x4F");
  end = kvostr_put_char(out, 'a');
  EXPECT_EQ(end, out + 1);
}

TEST(CharClass, Classes) {
  // The rows sit on the edges of the ranges: 0xA1 and 0xDF are letters while 0xE0 is not, and
  // 0x8259 comes just after 0x8258, the full-width nine.
  struct Case {
    KvoChar ch;
    int alpha, digit, space, cntrl;
  } cases[] = {
      {'a', 1, 0, 0, 0},
      {'Z', 1, 0, 0, 0},
      {'5', 0, 1, 0, 0},
      {0xA1, 1, 0, 0, 0},
      {0xDF, 1, 0, 0, 0},
      {0xE0, 0, 0, 0, 0},
      {0x8250, 1, 1, 0, 0},  // a full-width digit is a
                             // pair
      {0x8259, 1, 0, 0, 0},
      {' ', 0, 0, 1, 0},
      {'\t', 0, 0, 1, 1},
      {13, 0, 0, 1, 1},
      {127, 0, 0, 0, 1},
      {0x8220, 0, 0, 0, 0},  // not a valid pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kvostr_is_alpha(c.ch), c.alpha) << std::hex << c.ch;
    EXPECT_EQ(kvostr_is_digit(c.ch), c.digit) << std::hex << c.ch;
    EXPECT_EQ(kvostr_is_alnum(c.ch), c.alpha || c.digit ? 1 : 0) << std::hex << c.ch;
    EXPECT_EQ(kvostr_is_space(c.ch), c.space) << std::hex << c.ch;
    EXPECT_EQ(kvostr_is_cntrl(c.ch), c.cntrl) << std::hex << c.ch;
  }
  EXPECT_EQ(kvostr_char_upper('q'), 'Q');
  EXPECT_EQ(kvostr_char_upper(0xE9), 0xE9);
  EXPECT_EQ(kvostr_char_lower('Q'), 'q');
  // The trail byte 0x41 equals 'A', yet the pair must come back unchanged.
  EXPECT_EQ(kvostr_char_lower(0x8241), 0x8241);
}

TEST(CharClass, UpperCasingChangesOnlySingleByteLetters) {
  // 0x82 0x61 is a pair whose trail byte lies in the letter range.
  char text[] =
      "ab\x82"
      "acd";
  // The literal is split because a hex escape takes in every hex digit that follows, and a, c and
  // d are such digits.
  EXPECT_STREQ(kvostr_upper_inplace(text),
               "AB\x82"
               "aCD");
  EXPECT_STREQ(kvostr_lower_inplace(text),
               "ab\x82"
               "acd");
}

TEST(CharClass, PairAwarePrimitives) {
  // The bytes are x at 0, the pair at 1 and 2, y at 3 and the terminator at 4. The 0x61 at 2 is
  // also 'a', but it is only a trail byte, so searching for 'a' runs to the end.
  const char* text = "x\x82\x61y";
  EXPECT_EQ(kvostr_char_count(text), 3);
  EXPECT_EQ(kvostr_find_char(text, 'a'), text + 4);  // not found: the terminator
  EXPECT_EQ(kvostr_find_char(text, 'y'), text + 3);
  EXPECT_EQ(kvostr_find_char(nullptr, 'y'), nullptr);
  EXPECT_EQ(kvostr_rchr("a.b.c", '.'), kvostr_find_char("a.b.c", 'c') - 1);
  // Offset 2 falls inside the pair and moves back to its lead byte at 1; offset 99 is held to the
  // length, 4.
  EXPECT_EQ(kvostr_char_boundary(text, 2), 1u);
  EXPECT_EQ(kvostr_char_boundary(text, 3), 3u);
  EXPECT_EQ(kvostr_char_boundary(text, 99), 4u);

  char dst[8] = "zzzzzzz";
  // The limit counts bytes, but a pair begun within it is finished: x and the pair make three
  // bytes plus the terminator, so a buffer needs room beyond n.
  kvostr_copy_chars(dst, 2, text);  // the pair is copied whole, one byte past n
  EXPECT_STREQ(dst, "x\x82\x61");
  char untouched[4] = "abc";
  kvostr_copy_chars(untouched, 2, "");
  EXPECT_STREQ(untouched, "abc");
}

TEST(CharClass, FputcharWritesBothBytes) {
  char buffer[8] = {};
  FILE* f = fmemopen(buffer, sizeof buffer, "w");
  kvostr_fput_char(0x824F, f);
  kvostr_fput_char('z', f);
  // The stream is buffered, so the bytes are sure to be in the buffer only after it is closed.
  std::fclose(f);
  EXPECT_STREQ(buffer, "\x82\x4Fz");
}

}  // namespace
