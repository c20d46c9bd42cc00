// The numbered default names: a prefix and a decimal number in one heap string.
#include "model/model_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "foundation/memory.h"

namespace {

TEST(NumberedText, APrefixAndTheDecimalNumberMakeOneString) {
  // With its terminator, near_full plus "5" takes 62 + 1 + 1 = 64 bytes and near_full plus "10"
  // takes 65, so the two cases fall on either side of the limit.
  const std::string long_prefix(70, 'p'), near_full(62, 'q');
  struct Case {
    const char* label;
    // Borrowed from a literal or from the strings above, which must outlive the table; null is a
    // case of its own.
    const char* prefix;
    long number;
    std::string expected;
  } cases[] = {
      {"a relationship's default name", "R/", 1, "R/1"},
      {"an entity's, several digits", "E/", 1234567, "E/1234567"},
      {"zero has one digit", "V/", 0, "V/0"},
      {"a round number keeps its zeros", "R/", 1000, "R/1000"},
      {"no prefix", nullptr, 42, "42"},
      {"an empty prefix", "", 7, "7"},
      {"a negative number", "N", -15, "N-15"},
      {"the largest number", "", LONG_MAX, std::to_string(LONG_MAX)},
      {"the most negative number", "x", LONG_MIN, "x" + std::to_string(LONG_MIN)},
      {"a prefix longer than the short buffer", long_prefix.c_str(), -98765,
       long_prefix + "-98765"},
      {"a text just short of the short buffer", near_full.c_str(), 5, near_full + "5"},
      {"a text one byte too long for it", near_full.c_str(), 10, near_full + "10"},
  };
  for (const Case& c : cases) {
    hstring text = text_with_number(c.prefix, c.number);
    // Fatal, because building a std::string from null below would be undefined.
    ASSERT_NE(text, nullptr) << c.label;
    // Not fatal, so a mismatch still reaches the mem_free and the remaining cases run.
    EXPECT_EQ(std::string(text), c.expected) << c.label;
    mem_free(text);
  }
}

}  // namespace
