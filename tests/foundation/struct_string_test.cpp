// Struct strings: records as hexadecimal text and back.
#include "foundation/struct_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Each full group of four bytes is written last byte first, and a shorter tail is reversed within
// itself: 1 to 4 give "04030201", then 5 gives "05".
TEST(StructString, GroupsOfFourAreLittleEndianWords) {
  struct Case {
    Bytes record;
    std::string text;
  } cases[] = {
      {{1, 2, 3, 4, 5}, "0403020105"},
      {{0xAB}, "ab"},
      {{1, 2}, "0201"},
      {{1, 2, 3}, "030201"},
      {{0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04}, "efbeadde04030201"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    char* text = StringizeStruct(c.record.data(), static_cast<uint16_t>(c.record.size()));
    EXPECT_EQ(std::string(text), c.text);
    // Filled with 0xCC so that a byte the decoder leaves unwritten shows up.
    Bytes back(c.record.size(), 0xCC);
    StructizeString(text, back.data(), static_cast<uint16_t>(back.size()));
    EXPECT_EQ(back, c.record) << c.text;
    FreeStructString(text);
  }
}

TEST(StructString, BadDigitsZeroTheirGroupOnly) {
  Bytes back(8, 0xCC);
  // The "g" spoils the first eight digits, so all four of their bytes become 0.
  StructizeString("0403020g08070605", back.data(), 8);
  EXPECT_EQ(back, (Bytes{0, 0, 0, 0, 5, 6, 7, 8}));
  StructizeString("04030201ABCDEF01", back.data(), 8);  // capitals decode too
  EXPECT_EQ(back, (Bytes{1, 2, 3, 4, 0x01, 0xEF, 0xCD, 0xAB}));
}

TEST(StructString, TextEndingEarlyDecodesTheRestAsZeros) {
  Bytes back(8, 0xCC);
  // Six digits do not complete a group, so even the bytes they spell are lost.
  StructizeString("040302", back.data(), 8);
  EXPECT_EQ(back, (Bytes(8, 0)));
}

TEST(StructString, NullRecordGivesTheSharedEmptyText) {
  char* text = StringizeStruct(nullptr, 8);
  EXPECT_STREQ(text, "");
  // The same pointer whatever the size, so freeing it must leave it usable for later calls.
  EXPECT_EQ(text, StringizeStruct(nullptr, 3));
  FreeStructString(text);  // left alone
  EXPECT_STREQ(StringizeStruct(nullptr, 1), "");
}

TEST(StructString, Sizes) {
  EXPECT_EQ(ComputeSizeToStringizeStruct(5), 11);
  // Two digits a byte and a terminator; the result passes 65535, so it needs more than 16 bits.
  EXPECT_EQ(ComputeSizeToStringizeStruct(40000), 80001);
  EXPECT_EQ(ComputeSizeToStructizeString(11), 5);
  EXPECT_EQ(ComputeSizeToStructizeString(1), 0);
}

}  // namespace
