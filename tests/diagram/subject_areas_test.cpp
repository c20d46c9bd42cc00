// The stored forms a view manager writes with the library's services: owner information of
// subject areas and stored displays (current and previous version's form) and display
// options, read back by the version of the stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kelvo/view_manager.h"

namespace {

int16_t Field(const DisplayOptions& r, int offset) {
  return static_cast<int16_t>(r.bytes[offset] | (r.bytes[offset + 1] << 8));
}
void SetField(DisplayOptions* r, int offset, int v) {
  r->bytes[offset] = static_cast<uint8_t>(v);
  r->bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
}

// Writes the record into a stream of the form asked for, then reads it back as a stream of
// the version given.
OwnerInfo OwnerRoundTrip(const OwnerInfo& in, bool previous, int32_t version, uint32_t* size) {
  ViewMgrStream* out = kvoVmMemoryStream(241, previous ? 1 : 0);
  EXPECT_EQ(kvoSaveOwnerInfo(out, &in), 1);
  uint32_t n = 0;
  const void* bytes = kvoVmStreamData(out, &n);
  if (size) *size = n;
  ViewMgrStream* back = kvoVmMemoryStream(version, 0);
  kvo_lwrite(back, bytes, n);
  kvoVmStreamRewind(back);
  OwnerInfo read{};
  EXPECT_EQ(kvoLoadOwnerInfo(back, &read), 1);
  kvoVmStreamFree(out);
  kvoVmStreamFree(back);
  return read;
}

TEST(SubjectAreaStoredForms, DefinitionsComeBackInBothForms) {
  struct Case {
    const char* label;
    size_t length;  // 0 with null: no definition
    bool null;
    bool previous;
    size_t expected;
  } cases[] = {
      {"no definition, current form", 0, true, false, 0},
      {"no definition, previous form", 0, true, true, 0},
      {"short text, previous form", 10, false, true, 10},
      {"exactly the previous block, continued by an empty counted string", 1025, false, true, 1025},
      {"past the previous block", 2000, false, true, 2000},
      {"the longest the current form keeps", 32767, false, false, 32767},
      {"past it: cut to 32,767", 40000, false, false, 32767},
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'd');
    OwnerInfo in{};
    std::strcpy(in.name, "Sales");
    std::strcpy(in.author, "me");
    in.definition = c.null ? nullptr : kvoNewString(text.c_str());
    in.created = 100;
    in.modified = 200;
    in.flags = 3;
    uint32_t size = 0;
    OwnerInfo out = OwnerRoundTrip(in, c.previous, c.previous ? 235 : 241, &size);
    EXPECT_STREQ(out.name, "Sales") << c.label;
    EXPECT_STREQ(out.author, "me") << c.label;
    if (c.expected == 0) {
      EXPECT_EQ(out.definition, nullptr) << c.label;
    } else {
      ASSERT_NE(out.definition, nullptr) << c.label;
      EXPECT_EQ(std::string(out.definition), std::string(c.expected, 'd')) << c.label;
    }
    EXPECT_EQ(out.created, 100) << c.label;
    EXPECT_EQ(out.modified, 200) << c.label;
    EXPECT_EQ(out.flags, 3) << c.label;
    if (c.previous && c.length == 1025) {
      EXPECT_EQ(size, 65u + 65 + 1025 + 2 + 4 + 4 + 2 + 4) << "the empty rest is written";
    }
    kvoFreeOwnerInfo(&in);
    kvoFreeOwnerInfo(&out);
  }
}

DisplayOptions DispRoundTrip(const DisplayOptions& in, bool previous, int32_t version) {
  ViewMgrStream* out = kvoVmMemoryStream(241, previous ? 1 : 0);
  EXPECT_EQ(kvoSaveDispInfo(out, &in), 1);
  uint32_t n = 0;
  const void* bytes = kvoVmStreamData(out, &n);
  ViewMgrStream* back = kvoVmMemoryStream(version, 0);
  kvo_lwrite(back, bytes, n);
  kvoVmStreamRewind(back);
  DisplayOptions read{};
  EXPECT_EQ(kvoLoadDispInfo(back, &read), 1);
  kvoVmStreamFree(out);
  kvoVmStreamFree(back);
  return read;
}

TEST(SubjectAreaStoredForms, DisplayOptionsFollowTheFormAndVersion) {
  DisplayOptions in{};
  SetField(&in, 0, 3);     // logical level
  SetField(&in, 12, -2);   // zoom
  SetField(&in, 213, 11);  // physical level: fact
  for (int offset : {227, 229, 231, 233, 235, 237}) SetField(&in, offset, 1);
  in.bytes[39] = 160;
  in.bytes[43] = 0x20;  // page width 800
  in.bytes[44] = 0x03;

  DisplayOptions current = DispRoundTrip(in, false, 241);
  EXPECT_EQ(Field(current, 0), 3);
  EXPECT_EQ(Field(current, 12), -2);
  EXPECT_EQ(Field(current, 213), 11);
  for (int offset : {227, 229, 231, 233, 235, 237}) EXPECT_EQ(Field(current, offset), 1) << offset;
  EXPECT_EQ(current.bytes[43] | (current.bytes[44] << 8), 800);

  DisplayOptions previous = DispRoundTrip(in, true, 235);
  EXPECT_EQ(Field(previous, 213), 1) << "a fact level is stored as 1 in the previous form";
  for (int offset : {227, 229, 231, 233, 235, 237})
    EXPECT_EQ(Field(previous, offset), 0) << "left out of the previous form: " << offset;
  EXPECT_EQ(Field(previous, 12), -2);
  SetField(&in, 213, 9);
  EXPECT_EQ(Field(DispRoundTrip(in, true, 235), 213), 1) << "a dimension level too";
  SetField(&in, 213, 5);
  EXPECT_EQ(Field(DispRoundTrip(in, true, 235), 213), 5) << "other levels stay";
}

TEST(SubjectAreaStoredForms, OlderDisplayOptionsHaveNoZoomAndTheDefaultPage) {
  // A record as a file of version 213 holds it: up to the scroll positions, nothing after.
  ViewMgrStream* s = kvoVmMemoryStream(213, 0);
  unsigned char word[2] = {7, 0};
  for (int i = 0; i < 14; ++i) kvo_lwrite(s, word, 2);  // offsets 0 to 26
  kvo_lwrite(s, word, 2);                               // shadow offsets
  kvo_lwrite(s, word, 2);
  kvo_lwrite(s, word, 1);  // shadow byte
  kvo_lwrite(s, word, 2);  // scroll positions
  kvo_lwrite(s, word, 2);
  kvoVmStreamRewind(s);
  DisplayOptions r{};
  std::memset(r.bytes, 0x55, sizeof r.bytes);
  EXPECT_EQ(kvoLoadDispInfo(s, &r), 1);
  EXPECT_EQ(Field(r, 12), 0) << "zoom";
  EXPECT_EQ(Field(r, 0), 7);
  EXPECT_EQ(r.bytes[39], 160) << "default print information";
  EXPECT_EQ(Field(r, 199), 1);
  EXPECT_EQ(Field(r, 213), 1);
  EXPECT_EQ(Field(r, 227), 0);
  kvoVmStreamFree(s);
}

TEST(SubjectAreaStoredForms, AStreamCutShortFailsTheRead) {
  ViewMgrStream* s = kvoVmMemoryStream(241, 0);
  kvo_lwrite(s, "abc", 3);
  kvoVmStreamRewind(s);
  OwnerInfo info{};
  EXPECT_EQ(kvoLoadOwnerInfo(s, &info), 0);
  EXPECT_EQ(info.definition, nullptr);
  kvoVmStreamRewind(s);
  DisplayOptions r{};
  EXPECT_EQ(kvoLoadDispInfo(s, &r), 0);
  kvoVmStreamFree(s);
}

}  // namespace
