// The display-options record of a stored display: what it takes from the window, at its
// fixed offsets, and what applying it puts back.
#include <gtest/gtest.h>

#include <cstring>

#include "diagram_window_fixture.h"
#include "kelvo/diagram.h"
#include "kelvo/render.h"
#include "kelvo/view_manager.h"
#include "kelvo/window_props.h"
#include "render/shadow_settings.h"

namespace {

class DisplayRecord : public DiagramWindowFixture {
 protected:
  DisplayRecord() : DiagramWindowFixture("disprecord", "DisplayRecordDiagram") {}
  // Joins two bytes, low byte first, and sign-extends the result through int16_t, so the bytes FC
  // FF read as -4 and not as 65532.
  static int Field(const DisplayOptions& r, int offset) {
    return static_cast<int16_t>(r.bytes[offset] | (r.bytes[offset + 1] << 8));
  }
  // Stores the low 16 bits of value, low byte first; -4 becomes FC FF, which Field reads back as
  // -4.
  static void SetField(DisplayOptions* r, int offset, int value) {
    r->bytes[offset] = static_cast<uint8_t>(value);
    r->bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
};

TEST_F(DisplayRecord, FieldsComeFromTheirSlotsAndBits) {
  HWND w = NewDiagram();
  SetWindowProp(w, 76, 3);
  KelvoSetWindowProp(w, 79, 5);
  SetWindowProp(w, 140, 0x400 | 0x1000 | 0x200 | 0x80000000u);
  SetWindowProp(w, 118, 4);
  DisplayOptions r;
  // A known fill tells bytes the call leaves alone from bytes it sets to 0; the check of byte 39
  // below depends on it.
  std::memset(&r, 0xAB, sizeof r);
  kvoGetDisplayOptions(w, &r);
  // A field can hold its bit inverted: 0x400 is set in slot 140 above, yet offset 199 must read 0.
  struct Case {
    int offset, value;
  } cases[] = {{0, 3},   {213, 5}, {24, 0},  {26, 1},  {37, 1},  {199, 0}, {201, 1},
               {203, 1}, {205, 0}, {207, 1}, {225, 1}, {227, 0}, {235, 1}};
  for (const Case& c : cases) EXPECT_EQ(Field(r, c.offset), c.value) << c.offset;
  EXPECT_EQ(r.bytes[39], 0xAB);  // the print information is the caller's
}

TEST_F(DisplayRecord, ApplyingARecordPutsBackWhatItHolds) {
  HWND w = NewDiagram();
  DisplayOptions r;
  kvoGetDisplayOptions(w, &r);
  SetField(&r, 0, 5);
  SetField(&r, 213, 9);
  SetField(&r, 37, 1);
  SetField(&r, 199, 0);  // bit 0x400 set
  SetField(&r, 229, 1);  // bit 0x10000000 set
  SetField(&r, 28, -4);
  SetField(&r, 30, 7);
  r.bytes[32] = 1;
  SetField(&r, 26, 1);
  EXPECT_EQ(kvoSetDisplayOptions(w, &r), 1);
  EXPECT_EQ(GetWindowProp(w, 76), 5);
  EXPECT_EQ(KelvoGetWindowProp(w, 79), 9);
  EXPECT_EQ(GetAutoRelationFlag(w), 1);
  const auto bits = static_cast<uint32_t>(GetWindowProp(w, 140));
  EXPECT_NE(bits & 0x400, 0u);
  EXPECT_NE(bits & 0x10000000, 0u);
  const auto filter = static_cast<uint32_t>(GetWindowProp(w, 118));
  EXPECT_EQ(filter & 0xF, 0x1u | 0x4u | 0x8u);
  auto* shadow = reinterpret_cast<ShadowSettings*>(KelvoGetWindowProp(w, 28));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->dx, -4);
  EXPECT_EQ(shadow->dy, 7);
  EXPECT_EQ(shadow->on, 1);
  DisplayOptions again;
  // The copy starts from the same bytes as r, which was not cleared, so bytes the getter skips
  // compare equal and the memcmp over the whole record fails only where applying and reading back
  // changed a field.
  std::memcpy(&again, &r, sizeof r);
  kvoGetDisplayOptions(w, &again);
  EXPECT_EQ(std::memcmp(&again, &r, sizeof r), 0);
}

}  // namespace
