// The public diagram state: every id from 1 to 103 read and written on a window set up as
// a host sets it up, the slots and bits each id maps onto, the reserved ids, and the ids
// that reach the file record, the display levels, the menus and other modules.
#include "diagram/diagram_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "clienttools/client.h"
#include "companions/resources/menus.h"
#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "diagram/command_table.h"
#include "diagram/host_accessors.h"
#include "diagram/lifecycle.h"
#include "diagram/tools.h"
#include "diagram_window_fixture.h"
#include "foundation/memory.h"
#include "kelvo/host_protocol.h"
#include "kelvo/startup.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_menu.h"
#include "model/ri_rules.h"
#include "render/shared_objects.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// A started library and diagram windows set up through the lifecycle, as a host does.
class DiagramState : public DiagramWindowFixture {
 protected:
  // The scroll bar styles are there for the scroll position test. They are set in the constructor
  // so that they are in place before SetUp and NewDiagram run.
  DiagramState() : DiagramWindowFixture("state", "StateDiagram") {
    window_style_ = WS_CHILD | WS_HSCROLL | WS_VSCROLL;
  }
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    // A failed ASSERT in the base SetUp does not end this function, and NewDiagram must not run on
    // a half-made fixture.
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
  }
  // Every slot of both arrays.
  std::vector<intptr_t> Snapshot(HWND w) {
    // The order matters: the diagram slots come first and the Kelvo slots after them, and
    // snapshot_index counts on that.
    std::vector<intptr_t> slots;
    for (int i = 0; i < kDiagramPropCount; ++i) slots.push_back(GetWindowProp(w, i));
    for (int i = 0; i < kKelvoPropCount; ++i) slots.push_back(KelvoGetWindowProp(w, i));
    return slots;
  }

  HWND w_ = nullptr;
};

// How an id reads and writes the slot it maps onto.
enum class Read { None, Slot, Bit, BitClear, Other };
// How a written value becomes the stored one. Slot keeps it whole; Int16 and Uint16 keep the low
// 16 bits, with and without sign; Flag stores 1 for a nonzero value. Bit16 judges the low 16 bits,
// BitNonZero the whole value, and BitWhenZero sets the bit for 0. Other marks a writing the sweep
// does not check.
enum class Write { None, Slot, Int16, Uint16, Bit16, BitNonZero, BitWhenZero, Flag, Other };
// One row of the table. With kelvo set, slot indexes the Kelvo array, otherwise the diagram array.
// Slot 0 of the diagram array stands for an id without a single slot of its own, and mask 0 means
// the id takes the whole slot.
struct IdCase {
  int32_t id;
  bool kelvo;
  int slot;
  uint32_t mask;
  Read read;
  Write write;
};

// Every id with a reading or a writing; the ids missing here are reserved.
const IdCase kIdCases[] = {
    {1, false, 0, 0, Read::Other, Write::None},
    {2, false, 46, 0, Read::Other, Write::Other},
    {4, false, 2, 0, Read::Other, Write::Other},
    {6, false, 40, 0, Read::Slot, Write::Slot},
    {7, false, 42, 0, Read::Other, Write::None},
    {8, false, 52, 0, Read::Slot, Write::Slot},
    {9, false, 54, 0, Read::Slot, Write::Slot},
    {10, false, 56, 0, Read::Slot, Write::Slot},
    {11, false, 64, 0, Read::Slot, Write::Slot},
    {12, false, 66, 0, Read::Slot, Write::Slot},
    {15, false, 76, 0, Read::Other, Write::Other},
    {16, false, 78, 0, Read::Other, Write::None},
    {17, false, 80, 0, Read::Slot, Write::Int16},
    {18, false, 82, 0, Read::Slot, Write::Uint16},
    {19, false, 84, 0, Read::Slot, Write::Uint16},
    {21, false, 92, 0, Read::Slot, Write::Int16},
    {22, false, 102, 0, Read::Slot, Write::Slot},
    {60, false, 0, 0, Read::Other, Write::Other},
    {61, false, 0, 0, Read::Other, Write::Other},
    {62, false, 140, 0x2, Read::Bit, Write::Bit16},
    {63, false, 92, 0, Read::Slot, Write::Slot},
    {64, false, 0, 0, Read::Other, Write::Other},
    {65, false, 0, 0, Read::Other, Write::Other},
    {66, false, 0, 0, Read::Other, Write::Other},
    {67, false, 0, 0, Read::Other, Write::Other},
    {68, false, 118, 0x9, Read::None, Write::Bit16},
    {69, false, 0, 0, Read::Other, Write::Other},
    {70, false, 0, 0, Read::Other, Write::Other},
    {71, false, 0, 0, Read::Other, Write::Other},
    {72, false, 0, 0, Read::Other, Write::Other},
    {73, false, 0, 0, Read::None, Write::Other},
    {74, false, 116, 0x10, Read::BitClear, Write::BitWhenZero},
    {75, false, 116, 0x8, Read::BitClear, Write::BitWhenZero},
    {76, false, 0, 0, Read::Other, Write::Other},
    {77, false, 68, 0, Read::Slot, Write::Flag},
    {78, false, 70, 0, Read::Other, Write::Other},
    {79, true, 54, 0, Read::Other, Write::None},
    {80, false, 0, 0, Read::Other, Write::Other},
    {81, false, 0, 0, Read::Other, Write::Other},
    {82, false, 98, 0, Read::Other, Write::None},
    {83, false, 0, 0, Read::Other, Write::Other},
    {84, false, 0, 0, Read::Other, Write::None},
    {85, false, 0, 0, Read::Other, Write::Other},
    {86, true, 58, 0, Read::Slot, Write::Slot},
    {87, false, 116, 0x4, Read::Other, Write::Bit16},
    {88, false, 116, 0x20, Read::Bit, Write::BitNonZero},
    {89, false, 0, 0, Read::Other, Write::Other},
    {90, false, 0, 0, Read::Other, Write::Other},
    {91, false, 0, 0, Read::Other, Write::None},
    {92, false, 114, 0, Read::Slot, Write::Slot},
    {93, false, 0, 0, Read::Other, Write::Other},
    {94, true, 75, 0, Read::Slot, Write::Slot},
    {95, true, 77, 0, Read::Slot, Write::Slot},
    {96, true, 79, 0, Read::Other, Write::None},
    {97, false, 140, 0x40000, Read::Bit, Write::Bit16},
    {98, false, 140, 0x80000, Read::BitClear, Write::BitWhenZero},
    {99, false, 140, 0x100000, Read::Bit, Write::Bit16},
    {100, false, 140, 0x2000000, Read::BitClear, Write::BitWhenZero},
    {101, false, 140, 0x4000000, Read::Bit, Write::Bit16},
    {102, false, 140, 0x8000000, Read::BitClear, Write::BitWhenZero},
    {103, true, 90, 0x1, Read::Bit, Write::Bit16},
};

// A null result is meaningful: the sweep treats such an id as reserved.
const IdCase* case_for(int32_t id) {
  for (const IdCase& c : kIdCases)
    if (c.id == id) return &c;
  return nullptr;
}

intptr_t slot_of(HWND w, const IdCase& c) {
  return c.kelvo ? KelvoGetWindowProp(w, c.slot) : GetWindowProp(w, c.slot);
}
// Writes the array directly, without the public call, so a reading can be checked apart from the
// writing and the old value put back afterwards.
void set_slot_of(HWND w, const IdCase& c, intptr_t v) {
  if (c.kelvo)
    KelvoSetWindowProp(w, c.slot, v);
  else
    SetWindowProp(w, c.slot, v);
}
// Kelvo slots follow the diagram slots in a snapshot, so Kelvo slot 54 sits at kDiagramPropCount +
// 54.
size_t snapshot_index(const IdCase& c) {
  return c.kelvo ? static_cast<size_t>(kDiagramPropCount + c.slot) : static_cast<size_t>(c.slot);
}

TEST_F(DiagramState, EveryIdReadsAndWritesTheSlotItMapsOnto) {
  // For each id the reading is checked first against a slot filled by hand, then the writing
  // against a list of steps, with the slot put back after both.
  for (int32_t id = 1; id <= 103; ++id) {
    const IdCase* c = case_for(id);
    // For a reserved id c is null and the right side is false, so the two queries must also agree
    // with the gaps in the table.
    EXPECT_EQ(DiagramStateHasReading(id), c && c->read != Read::None) << id;
    EXPECT_EQ(DiagramStateHasWriting(id), c && c->write != Write::None) << id;
    if (!c) {
      // A reserved id reads -1 and writing it changes nothing.
      std::vector<intptr_t> before = Snapshot(w_);
      EXPECT_EQ(kvoGetDiagramState(w_, id, 0), -1) << id;
      EXPECT_EQ(kvoSetDiagramState(w_, id, 1, 0), 0) << id;
      EXPECT_EQ(Snapshot(w_), before) << id;
      continue;
    }
    // Rows without a slot of their own have nothing to save and use 0.
    intptr_t saved = c->slot || c->kelvo ? slot_of(w_, *c) : 0;
    switch (c->read) {
      case Read::Slot:
        set_slot_of(w_, *c, 12345);
        EXPECT_EQ(kvoGetDiagramState(w_, id, 0), 12345) << id;
        break;
      case Read::Bit:
      case Read::BitClear: {
        intptr_t on = c->read == Read::Bit ? 1 : 0;
        // First the id's bits alone are set, then all 32 bits except them, so a reading that looks
        // at a neighbouring bit fails. For id 62, mask 0x2, slot values 0x2 and 0xFFFFFFFD must
        // read 1 and 0; for id 74, mask 0x10 and inverted, 0x10 and 0xFFFFFFEF must read 0 and 1.
        set_slot_of(w_, *c, static_cast<intptr_t>(c->mask));
        EXPECT_EQ(kvoGetDiagramState(w_, id, 0), on) << id;
        set_slot_of(w_, *c, static_cast<intptr_t>(~c->mask & 0xFFFFFFFFu));
        EXPECT_EQ(kvoGetDiagramState(w_, id, 0), 1 - on) << id;
        break;
      }
      case Read::None:
        EXPECT_EQ(kvoGetDiagramState(w_, id, 0), -1) << id;
        break;
      case Read::Other:
        break;
    }
    // Put back before the writing is checked, so the steps start from the window's own value and
    // not from the pattern used for reading.
    set_slot_of(w_, *c, saved);
    if (c->write == Write::None || c->write == Write::Other) {
      // An id without a writing accepts the call, returns 0 and leaves both arrays as they were.
      if (c->write == Write::None) {
        std::vector<intptr_t> before = Snapshot(w_);
        EXPECT_EQ(kvoSetDiagramState(w_, id, 1, 0), 0) << id;
        EXPECT_EQ(Snapshot(w_), before) << id;
      }
      continue;
    }
    struct Step {
      intptr_t value;
      intptr_t expected;  // the slot, or 1/0 for the bit
    };
    std::vector<Step> steps;
    switch (c->write) {
      case Write::Slot:
        // The negative value shows that the sign survives and that nothing is cut to 16 bits.
        steps = {{0x12345, 0x12345}, {-7, -7}, {0, 0}};
        break;
      case Write::Int16:
        // 0x18001 loses its top bit and leaves 0x8001, which is 32769 unsigned and 32769 - 65536 =
        // -32767 as a signed 16-bit number.
        steps = {{0x18001, -32767}, {5, 5}};
        break;
      case Write::Uint16:
        // The same input as for Int16, but 0x8001 is stored without sign extension.
        steps = {{0x18001, 0x8001}, {5, 5}};
        break;
      case Write::Flag:
        steps = {{5, 1}, {0, 0}};
        break;
      case Write::Bit16:
        // 0x10000 has zero low 16 bits and so must switch the bit off. It follows a step that set
        // the bit, which makes the clearing visible; 3 then sets it again.
        steps = {{1, 1}, {0x10000, 0}, {3, 1}, {0, 0}};
        break;
      case Write::BitNonZero:
        // Here the same 0x10000 counts as on, because the whole value is compared with zero.
        steps = {{0x10000, 1}, {0, 0}};
        break;
      case Write::BitWhenZero:
        // The stored bit has the opposite sense of the public value: writing 0 sets it and writing
        // 1 clears it.
        steps = {{0, 1}, {1, 0}};
        break;
      // Only None and Other get here, and both have left the loop body already, so steps is filled
      // when the loop below runs.
      default:
        break;
    }
    for (const Step& s : steps) {
      // Taken again for each step, so the change made by the step before is not counted against
      // this one.
      std::vector<intptr_t> before = Snapshot(w_);
      EXPECT_EQ(kvoSetDiagramState(w_, id, s.value, 0), 0) << id;
      std::vector<intptr_t> after = Snapshot(w_);
      intptr_t slot = slot_of(w_, *c);
      if (c->mask) {
        // All bits of the mask have to be set for a 1. Id 68 has the mask 0x9, so writing 1 must
        // set both 0x1 and 0x8.
        EXPECT_EQ((static_cast<uint32_t>(slot) & c->mask) == c->mask, s.expected == 1)
            << id << " value " << s.value;
        // Only the id's bits changed.
        EXPECT_EQ(static_cast<uint32_t>(slot) & ~c->mask,
                  static_cast<uint32_t>(before[snapshot_index(*c)]) & ~c->mask)
            << id;
      } else {
        EXPECT_EQ(slot, s.expected) << id << " value " << s.value;
      }
      // No other slot changed.
      before[snapshot_index(*c)] = after[snapshot_index(*c)];
      // The id's own entry was just copied from after into before, which cancels the expected
      // change; a difference that remains is a side effect on another slot.
      EXPECT_EQ(after, before) << id;
    }
    // Later ids can share this slot, as 62 and 97 to 102 share slot 140, so the steps must leave
    // no trace.
    set_slot_of(w_, *c, saved);
  }
}

TEST_F(DiagramState, IdsOutsideTheRangeReadMinusOne) {
  // 0 and 104 are the nearest neighbours of the valid range. A write to an id out of range returns
  // 0, as a write to a reserved id does.
  for (int32_t id : {0, 104, -5, 1000}) {
    EXPECT_EQ(kvoGetDiagramState(w_, id, 0), -1) << id;
    EXPECT_EQ(kvoSetDiagramState(w_, id, 1, 0), 0) << id;
  }
}

TEST_F(DiagramState, WindowWithoutArraysReadsZero) {
  // Made straight from the window class instead of through NewDiagram, which is what leaves it
  // without the two arrays.
  HWND bare = CreateWindowEx(0, "StateDiagram", "", WS_CHILD, 0, 0, 10, 10, frame_, nullptr,
                             nullptr, nullptr);
  for (int32_t id = 1; id <= 103; ++id) {
    // Ids that can be read fall back to 0 and the others keep their -1, so a caller cannot tell a
    // missing array from a stored 0. The two lines below are the exceptions for numbers.
    intptr_t expected = DiagramStateHasReading(id) ? 0 : -1;
    if (id == DS_PRESENT) expected = 1;
    if (id == DS_CURRENT_DBMS) expected = KelvoGetDBMS(w_);  // reads the current window
    intptr_t value = kvoGetDiagramState(bare, id, 0);
    // The file name comes back as a pointer to an empty string and not as null, so it is compared
    // as text.
    if (id == DS_FILE_NAME) {
      EXPECT_STREQ(reinterpret_cast<const char*>(value), "");
      continue;
    }
    EXPECT_EQ(value, expected) << id;
    kvoSetDiagramState(bare, id, 1, 0);  // ignored, and nothing crashes
  }
  DestroyWindow(bare);
}

TEST_F(DiagramState, SavedFlagIsTheInverseOfModified) {
  // Slot 46 holds 1 for a modified diagram while the public id reports saved, so both directions
  // have to invert.
  SetWindowProp(w_, 46, 1);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_SAVED, 0), 0);
  kvoSetDiagramState(w_, DS_SAVED, 1, 0);
  EXPECT_EQ(GetWindowProp(w_, 46), 0);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_SAVED, 0), 1);
  kvoSetDiagramState(w_, DS_SAVED, 0, 0);
  EXPECT_EQ(GetWindowProp(w_, 46), 1);
}

TEST_F(DiagramState, DisplayLevelsMapBetweenPublicAndInternalNumbers) {
  // The index is the public level and the entry the internal one, so public level 4 is stored as 6
  // and read back as 4.
  const int32_t internal[8] = {0, 1, 3, 5, 6, 7, 9, 11};
  for (int level = 0; level < 8; ++level) {
    EXPECT_EQ(kvoSetDiagramState(w_, DS_DISPLAY_LEVEL, level, 0), 0);
    EXPECT_EQ(GetWindowProp(w_, 76), internal[level]) << level;
    EXPECT_EQ(kvoGetDiagramState(w_, DS_DISPLAY_LEVEL, 0), level);
  }
  // Internal levels without a public number, and public values without an internal one.
  for (int32_t other : {2, 4, 8, 10, 12}) {
    SetWindowProp(w_, 76, other);
    EXPECT_EQ(kvoGetDiagramState(w_, DS_DISPLAY_LEVEL, 0), -1) << other;
  }
  SetWindowProp(w_, 76, 3);
  // -1 and 8 lie just outside the public levels 0 to 7. The slot was set to 3 first, so an ignored
  // write shows as an unchanged 3.
  for (intptr_t bad : {-1, 8, 0x10002}) {
    kvoSetDiagramState(w_, DS_DISPLAY_LEVEL, bad, 0);
    EXPECT_EQ(GetWindowProp(w_, 76), 3) << bad;
  }
  // At the physical level the level of K79 is read and written.
  SetWindowProp(w_, 40, 1);
  // With slot 40 set, public level 5 becomes internal 7 in Kelvo slot 79, while the logical level
  // in slot 76 keeps its 3.
  kvoSetDiagramState(w_, DS_DISPLAY_LEVEL, 5, 0);
  EXPECT_EQ(KelvoGetWindowProp(w_, 79), 7);
  EXPECT_EQ(GetWindowProp(w_, 76), 3);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_DISPLAY_LEVEL, 0), 5);
  // Id 96 reads the physical level whatever is shown, with level 7 giving -1.
  SetWindowProp(w_, 40, 0);
  // This id uses the same mapping with one exception: internal 9 and 11 give 6 and 7, 2 has no
  // public number, but 7, which would be public level 5, gives -1.
  struct Case {
    intptr_t k79;
    intptr_t expected;
  } cases[] = {{7, -1}, {9, 6}, {11, 7}, {0, 0}, {2, -1}, {1, 1}};
  for (const Case& c : cases) {
    KelvoSetWindowProp(w_, 79, c.k79);
    EXPECT_EQ(kvoGetDiagramState(w_, DS_DISPLAY_LEVEL_PHYSICAL, 0), c.expected) << c.k79;
  }
}

TEST_F(DiagramState, ShowOptionsFollowTheLevelShown) {
  // Each option is stored twice, once for the logical level in the diagram array and once for the
  // physical level in the Kelvo array. Slot 40 decides which of the two the public id reaches.
  struct Case {
    int32_t id;
    int logical;   // W slot
    int physical;  // K slot
  } cases[] = {
      {DS_SHOW_CARDINALITY, 2, 81}, {DS_SHOW_REL_NAMES, 0, 80}, {DS_SHOW_ALTERNATE_KEYS, 70, 83}};
  for (const Case& c : cases) {
    SetWindowProp(w_, 40, 0);
    // 0x10000 would count as off if the value were cut to 16 bits first; it must be stored as 1.
    kvoSetDiagramState(w_, c.id, 0x10000, 0);  // any nonzero value is on
    EXPECT_EQ(GetWindowProp(w_, c.logical), 1) << c.id;
    EXPECT_EQ(KelvoGetWindowProp(w_, c.physical), 0) << c.id;
    EXPECT_EQ(kvoGetDiagramState(w_, c.id, 0), 1) << c.id;
    SetWindowProp(w_, 40, 1);
    // The logical slot still holds 1 here, so reading 0 proves that the physical slot is the one
    // being read.
    EXPECT_EQ(kvoGetDiagramState(w_, c.id, 0), 0) << c.id;
    kvoSetDiagramState(w_, c.id, 1, 0);
    EXPECT_EQ(KelvoGetWindowProp(w_, c.physical), 1) << c.id;
    kvoSetDiagramState(w_, c.id, 0, 0);
    EXPECT_EQ(KelvoGetWindowProp(w_, c.physical), 0) << c.id;
    // Switching the option on and off at the physical level must leave the logical setting alone.
    EXPECT_EQ(GetWindowProp(w_, c.logical), 1) << c.id;
  }
}

TEST_F(DiagramState, SmallReadingsOfSlots) {
  // 3 and 2 differ in the lowest bit alone, and the reading follows that bit: 1 for 3, 0 for 2.
  SetWindowProp(w_, 42, 3);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_DISPLAY_PAIR_BIT1, 0), 1);
  SetWindowProp(w_, 42, 2);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_DISPLAY_PAIR_BIT1, 0), 0);
  // Only the exact values 2 and 4 have a class of their own here; 0, 3 and the negative -2 read 0,
  // so the sign must not be dropped.
  struct Zoom {
    intptr_t w78;
    intptr_t expected;
  } zooms[] = {{2, 1}, {4, 2}, {0, 0}, {3, 0}, {-2, 0}};
  for (const Zoom& z : zooms) {
    SetWindowProp(w_, 78, z.w78);
    EXPECT_EQ(kvoGetDiagramState(w_, DS_ZOOM_CLASS, 0), z.expected) << z.w78;
  }
  SetWindowProp(w_, 116, 0x4);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_CASCADE_RADIO_BOX, 0), 0);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_PRESENT, 0), 1);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_DBMS_VERSION, 0), KelvoGetDBMSVersion(w_));
  // Pointers are compared, not text: the id hands out the same string KelvoGetFileName does.
  EXPECT_EQ(kvoGetDiagramState(w_, DS_FILE_NAME, 0),
            reinterpret_cast<intptr_t>(KelvoGetFileName(w_)));
}

TEST_F(DiagramState, EditorChoiceUnchecksTheOldChoiceInTheEditorMenu) {
  // The three ticked items are the choices a new window starts with, one for each of the three
  // ids. The last item is unticked and becomes the new choice for all of them.
  const ResMenuItem items[] = {
      {0, "&Edit"},
      {1, "&Attributes", 49836, MF_CHECKED},
      {1, "&Columns", 49840, MF_CHECKED},
      {1, "&Relationship", 49844, MF_CHECKED},
      {1, "&Other", 49837},
  };
  ASSERT_TRUE(res_add_menu({"EditorMenu", 0, items, std::size(items)}));
  HMENU menu = KelvoGetEditorMenu();
  ASSERT_NE(menu, nullptr);
  struct Case {
    int32_t id;
    UINT old_choice;
  } cases[] = {
      {DS_EDITOR_CHOICE, 49836}, {DS_EDITOR_CHOICE_2, 49844}, {DS_EDITOR_CHOICE_PHYSICAL, 49840}};
  for (const Case& c : cases) {
    // The tick and the stored choice are both checked before the write, otherwise a missing tick
    // afterwards would prove nothing. The test looks at the tick leaving the old item and not at
    // one appearing on the new item.
    EXPECT_EQ(GetMenuState(menu, c.old_choice, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(kvoGetDiagramState(w_, c.id, 0), static_cast<intptr_t>(c.old_choice));
    kvoSetDiagramState(w_, c.id, 49837, 0);
    EXPECT_EQ(GetMenuState(menu, c.old_choice, MF_BYCOMMAND) & MF_CHECKED, 0u) << c.id;
    EXPECT_EQ(kvoGetDiagramState(w_, c.id, 0), 49837) << c.id;
  }
}

TEST_F(DiagramState, FontAndColourTablesOfTheDefaultTable) {
  // The default table: four font entries of which entry 0 is in use, four colour entries
  // of which black and the window colour are in use.
  EXPECT_EQ(kvoGetDiagramState(w_, DS_FONT_TABLE, -1), 4);
  auto first = reinterpret_cast<const LOGFONT*>(kvoGetDiagramState(w_, DS_FONT_TABLE, 0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->lfHeight, 10);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_FONT_TABLE, 1), 0);  // free
  EXPECT_EQ(kvoGetDiagramState(w_, DS_FONT_TABLE, 4), 0);  // at the count
  EXPECT_EQ(kvoGetDiagramState(w_, DS_COLOR_TABLE, -1), 4);
  // Black is the colour value 0, so this 0 is a real entry.
  EXPECT_EQ(kvoGetDiagramState(w_, DS_COLOR_TABLE, 0), 0);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_COLOR_TABLE, 1),
            static_cast<intptr_t>(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(kvoGetDiagramState(w_, DS_COLOR_TABLE, 2), -1);  // unused
  // An index at the count gives 0, the same answer as black, while an unused entry gives -1. A
  // caller has to compare the index with the count to tell the first two apart.
  EXPECT_EQ(kvoGetDiagramState(w_, DS_COLOR_TABLE, 4), 0);
  // The change is made on a copy, so the table can be altered by the set call alone.
  LOGFONT font = *first;
  font.lfHeight = 14;
  // Unlike most ids these return something from a write. With value 0 the font call returns 1, the
  // index that read as free above; with no record it returns -1. The colour call with value 1
  // replaces entry 0 and returns 0, so the value does not count entries the way the reading's
  // argument does.
  EXPECT_EQ(kvoSetDiagramState(w_, DS_FONT_TABLE, 0, reinterpret_cast<intptr_t>(&font)), 1);
  EXPECT_EQ(kvoSetDiagramState(w_, DS_FONT_TABLE, 0, 0), -1);             // no font record
  EXPECT_EQ(kvoSetDiagramState(w_, DS_COLOR_TABLE, 1, RGB(1, 2, 3)), 0);  // replaces entry 0
  EXPECT_EQ(kvoGetDiagramState(w_, DS_COLOR_TABLE, 0), static_cast<intptr_t>(RGB(1, 2, 3)));
  EXPECT_EQ(kvoGetDiagramState(w_, DS_FONT_GROUP, 2), -1);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_COLOR_GROUP, 8), 1);
  // When writing, the group is the value and its new number the last argument; when reading, the
  // group itself is the last argument.
  kvoSetDiagramState(w_, DS_FONT_GROUP, 3, 1);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_FONT_GROUP, 3), 1);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_FONT_GROUP, 9), 0);  // no such group
}

TEST_F(DiagramState, TargetDbmsByName) {
  char buffer[kDiagramStateBufferSize];
  char expected[kDbmsFormatNameSize];
  // The caller supplies the buffer and gets the same pointer back. No length is passed, so the
  // buffer must hold kDiagramStateBufferSize characters.
  EXPECT_EQ(kvoGetDiagramState(w_, DS_DBMS_NAME, reinterpret_cast<intptr_t>(buffer)),
            reinterpret_cast<intptr_t>(buffer));
  EXPECT_STREQ(buffer, dbms_format_name(expected, 174, KelvoGetDBMSVersion(w_)));
  // Without a buffer there is nowhere to put the name, and the answer is 0 instead of a pointer.
  EXPECT_EQ(kvoGetDiagramState(w_, DS_DBMS_NAME, 0), 0);

  // A name with a version that DBMS knows makes it the target with that version.
  const DbmsVersionRow* row = nullptr;
  int at = -1;
  // Starts at -1 and passes each index back in to move on to the next row. It stops at a version
  // of at least 1 that is not the default, because with the default the test could not tell a
  // version taken from the name from a fallback. The assertion ends the search if no row fits.
  do {
    at = dbms_version_table_find(&row, DBMS_SQLSERVER, 0, nullptr, at, 0, nullptr);
    ASSERT_GE(at, 0);
  } while (row->version < 1 || row->version == dbms_default_version(DBMS_SQLSERVER));
  dbms_format_name(expected, DBMS_SQLSERVER, row->version);
  kvoSetDiagramState(w_, DS_DBMS_NAME, reinterpret_cast<intptr_t>(expected), 0);
  EXPECT_EQ(KelvoGetDBMS(w_), DBMS_SQLSERVER);
  EXPECT_EQ(KelvoGetDBMSVersion(w_), row->version);
  kvoGetDiagramState(w_, DS_DBMS_NAME, reinterpret_cast<intptr_t>(buffer));
  EXPECT_STREQ(buffer, expected);
  // A text naming no DBMS, or none, changes nothing.
  kvoSetDiagramState(w_, DS_DBMS_NAME, reinterpret_cast<intptr_t>("no such system"), 0);
  kvoSetDiagramState(w_, DS_DBMS_NAME, 0, 0);
  EXPECT_EQ(KelvoGetDBMS(w_), DBMS_SQLSERVER);
}

TEST_F(DiagramState, CurrentDbmsIsTheCurrentWindowsTarget) {
  HWND second = NewDiagram();
  KelvoSetDBMS(second, DBMS_INFORMIX);
  kvoSetCurrentWindow(second);
  // The window passed in does not matter for this id: w_ is asked, but the answer is the target of
  // second, which is current.
  EXPECT_EQ(kvoGetDiagramState(w_, DS_CURRENT_DBMS, 0), DBMS_INFORMIX);
  kvoSetCurrentWindow(w_);
  // The reverse check: second is asked and the answer is the target of w_, not the Informix set on
  // second.
  EXPECT_EQ(kvoGetDiagramState(second, DS_CURRENT_DBMS, 0), DBMS_ORACLE);
}

TEST_F(DiagramState, ScrollPositions) {
  // Positions are held within the scroll range, so the ranges have to be set before any position
  // is written.
  SetScrollRange(w_, SB_HORZ, 0, 1000, FALSE);
  SetScrollRange(w_, SB_VERT, 0, 500, FALSE);
  kvoSetDiagramState(w_, DS_SCROLL_X, 300, 0);
  kvoSetDiagramState(w_, DS_SCROLL_Y, 120, 0);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_SCROLL_X, 0), 300);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_SCROLL_Y, 0), 120);
  // The position must have reached the window's own scroll bar and not merely a stored copy.
  EXPECT_EQ(GetScrollPos(w_, SB_HORZ), 300);
  kvoSetDiagramState(w_, DS_SCROLL_Y, 9000, 0);  // beyond the range stops at its end
  EXPECT_EQ(kvoGetDiagramState(w_, DS_SCROLL_Y, 0), 500);
}

TEST_F(DiagramState, ToolRunsTheCommand) {
  DiagramGetFileRecord(w_)->current_tool = TOOL_DEP_ENTITY;
  // Reading takes the tool from the file record, which is why the test can prepare it there.
  EXPECT_EQ(kvoGetDiagramState(w_, DS_TOOL, 0), TOOL_DEP_ENTITY);
  kvoSetDiagramState(w_, DS_TOOL, TOOL_SELECT, 0);
  // Writing goes through the command of the tool, so the check is on the command that ran last and
  // not on the record's field.
  EXPECT_EQ(CurrentCommandId(), static_cast<uint32_t>(TOOL_SELECT));
}

TEST_F(DiagramState, RepositoryFieldsOfTheFileRecord) {
  DiagramFileRecord* record = DiagramGetFileRecord(w_);
  ASSERT_NE(record, nullptr);
  kvoSetDiagramState(w_, DS_REPOSITORY_TEXT, reinterpret_cast<intptr_t>("repo/one"), 0);
  // The answer points at the field inside the record, so the caller must not free it, and the next
  // write changes the text it points to.
  EXPECT_EQ(kvoGetDiagramState(w_, DS_REPOSITORY_TEXT, 0),
            reinterpret_cast<intptr_t>(record->repository_text));
  EXPECT_STREQ(record->repository_text, "repo/one");
  // A longer text is cut to the field; the fields after it are untouched.
  record->repository_session = 0x5A5A;
  std::string longer(200, 'x');
  kvoSetDiagramState(w_, DS_REPOSITORY_TEXT, reinterpret_cast<intptr_t>(longer.c_str()), 0);
  // 200 characters are cut to one less than the field size, which leaves room for the terminating
  // zero.
  EXPECT_EQ(std::strlen(record->repository_text), kFileRecordReposTextSize - 1);
  EXPECT_EQ(record->repository_session, 0x5A5A);
  // A double-byte pair at the end of the field is not split.
  res_set_ui_codepage(932);
  // Under code page 932 the last two bytes form one character, 66 bytes in all. The result must
  // have 64 bytes: the pair is dropped whole, since keeping its first byte would leave half a
  // character at the end.
  std::string pairs = std::string(64, 'a') + "\x82\xA0";
  kvoSetDiagramState(w_, DS_REPOSITORY_TEXT, reinterpret_cast<intptr_t>(pairs.c_str()), 0);
  EXPECT_EQ(std::strlen(record->repository_text), 64u);
  // The code page is set without naming a window, so it is put back before other text is handled.
  res_set_ui_codepage(0);

  struct Word {
    int32_t id;
    int32_t* field;
  } words[] = {{DS_REPOSITORY_SESSION, &record->repository_session},
               {DS_REPOSITORY_WORD, &record->repository_word},
               {DS_LIST_FILTER, &record->list_filter}};
  for (const Word& w : words) {
    // Adding the id makes the three values differ, so a write that lands in the wrong field is
    // noticed.
    kvoSetDiagramState(w_, w.id, 77 + w.id, 0);
    EXPECT_EQ(*w.field, 77 + w.id) << w.id;
    EXPECT_EQ(kvoGetDiagramState(w_, w.id, 0), 77 + w.id) << w.id;
  }
  // The block is passed as a bare pointer with no count, so a caller has to supply all nine
  // numbers.
  int32_t block[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  kvoSetDiagramState(w_, DS_REPOSITORY_BLOCK, reinterpret_cast<intptr_t>(block), 0);
  auto* stored = reinterpret_cast<const int32_t*>(kvoGetDiagramState(w_, DS_REPOSITORY_BLOCK, 0));
  // The reading gives the record's own array and not a copy. This is an ASSERT because the lines
  // below read through the pointer.
  ASSERT_EQ(stored, record->repository_block);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(stored[i], i + 1);
  kvoSetDiagramState(w_, DS_REPOSITORY_BLOCK, 0, 0);  // no block: unchanged
  EXPECT_EQ(stored[8], 9);
}

TEST_F(DiagramState, WaitCursor) {
  kvoSetDiagramState(w_, DS_WAIT_CURSOR, 1, 0);
  // Two places have to agree: the cursor Kelvo remembers and the one the system shows.
  EXPECT_EQ(KelvoGetCurrentCursor(), LoadCursor(nullptr, IDC_WAIT));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  kvoSetDiagramState(w_, DS_WAIT_CURSOR, 0, 0);
  EXPECT_EQ(KelvoGetCurrentCursor(), KelvoArrowCursor());
}

TEST_F(DiagramState, ReadOnlyFollowsTheLockedPath) {
  EXPECT_EQ(kvoGetDiagramState(w_, DS_READ_ONLY, 0), 0);
  // The slot takes the address and not the text, so the array is static to stay valid while the
  // slot refers to it.
  static char path[] = "/tmp/model.kv1";
  KelvoSetWindowProp(w_, 54, reinterpret_cast<intptr_t>(path));
  EXPECT_NE(kvoGetDiagramState(w_, DS_READ_ONLY, 0), 0);
  // Cleared so that the window is not torn down with a path in the slot that belongs to this test.
  KelvoSetWindowProp(w_, 54, 0);
}

TEST_F(DiagramState, ClientToolByName) {
  EXPECT_STREQ(reinterpret_cast<const char*>(kvoGetDiagramState(w_, DS_CLIENT_NAME, 0)),
               "Visual Basic");
  kvoSetDiagramState(w_, DS_CLIENT_NAME, reinterpret_cast<intptr_t>("PowerBuilder"), 0);
  // The name is translated to the client's number, 1 for this one, and translated back when the id
  // is read.
  EXPECT_EQ(KelvoGetClient(w_), 1);
  // An unknown name or none leaves the client tool as it is.
  kvoSetDiagramState(w_, DS_CLIENT_NAME, reinterpret_cast<intptr_t>("Smalltalk"), 0);
  kvoSetDiagramState(w_, DS_CLIENT_NAME, 0, 0);
  EXPECT_EQ(KelvoGetClient(w_), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(kvoGetDiagramState(w_, DS_CLIENT_NAME, 0)),
               "PowerBuilder");
}

TEST_F(DiagramState, DefaultDatatypeThroughABuffer) {
  char buffer[kDiagramStateBufferSize];
  EXPECT_EQ(kvoGetDiagramState(w_, DS_DEFAULT_DATATYPE, reinterpret_cast<intptr_t>(buffer)),
            reinterpret_cast<intptr_t>(buffer));
  // Until one is set, the window reports the default datatype of its DBMS and version.
  EXPECT_STREQ(buffer, dbms_default_datatype(174, KelvoGetDBMSVersion(w_)));
  EXPECT_EQ(kvoGetDiagramState(w_, DS_DEFAULT_DATATYPE, 0), 0);
  kvoSetDiagramState(w_, DS_DEFAULT_DATATYPE, reinterpret_cast<intptr_t>("CHAR(18)"), 0);
  kvoGetDiagramState(w_, DS_DEFAULT_DATATYPE, reinterpret_cast<intptr_t>(buffer));
  EXPECT_STREQ(buffer, "CHAR(18)");
  // A datatype longer than the buffer is cut to fit.
  std::string longer(400, 'v');
  kvoSetDiagramState(w_, DS_DEFAULT_DATATYPE, reinterpret_cast<intptr_t>(longer.c_str()), 0);
  kvoGetDiagramState(w_, DS_DEFAULT_DATATYPE, reinterpret_cast<intptr_t>(buffer));
  // 400 characters come back as one less than the buffer size, so the terminating zero still fits
  // and the caller's array is not overrun.
  EXPECT_EQ(std::strlen(buffer), kDiagramStateBufferSize - 1);
}

TEST_F(DiagramState, RiDefaultsRoundTripAsHexText) {
  auto* text = reinterpret_cast<char*>(kvoGetDiagramState(w_, DS_RI_DEFAULTS, 0));
  ASSERT_NE(text, nullptr);
  // 192 hexadecimal digits stand for 96 bytes.
  EXPECT_EQ(std::strlen(text), 192u);
  // Kept as a separate string for the comparisons, while text itself is passed back in to restore
  // the rules.
  std::string original = text;
  // Change one template's rules, then restore them from the text.
  RelationshipRecord* tmpl = RefintegDefaultTemplate(2, 101);
  ASSERT_NE(tmpl, nullptr);
  tmpl->ri[RI_PARENT_DELETE] = 0;
  auto* changed = reinterpret_cast<char*>(kvoGetDiagramState(w_, DS_RI_DEFAULTS, 0));
  // Confirms that the changed rule is part of the text; without it, the restored text matching the
  // original would prove nothing.
  EXPECT_NE(original, changed);
  kvoSetDiagramState(w_, DS_RI_DEFAULTS, reinterpret_cast<intptr_t>(text), 0);
  auto* restored = reinterpret_cast<char*>(kvoGetDiagramState(w_, DS_RI_DEFAULTS, 0));
  EXPECT_EQ(original, restored);
  // Each reading returns newly allocated text that the caller owns, so all three are released, and
  // with kvoFreeMem.
  for (char* t : {text, changed, restored}) kvoFreeMem(t);
}

TEST_F(DiagramState, SynchOptionsResetTheSynchronisationTypes) {
  // Starts from a clear slot, so the expected text does not depend on what a new window has set
  // there.
  SetWindowProp(w_, 116, 0);
  auto* text = reinterpret_cast<char*>(kvoGetDiagramState(w_, DS_SYNCH_OPTIONS, 0));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "010100010000010000000000");
  kvoFreeMem(text);
  // A text that is not 24 hexadecimal digits changes no bit; the types are reset after it.
  SetWindowProp(w_, 116, 0x0F000019);
  kvoSetDiagramState(w_, DS_SYNCH_OPTIONS, reinterpret_cast<intptr_t>("00"), 0);
  // 0x0F000019 loses its 0x0F000000 part, the types, while 0x19 stays because the text "00" was
  // too short to be applied.
  EXPECT_EQ(GetWindowProp(w_, 116), 0x19);
}

TEST_F(DiagramState, MenuLayoutPreferences) {
  // 0x19 is 0x10 + 0x8 + 0x1. A set 0x10 or 0x8 means the popup is not shown, so both ids read 0
  // at the start.
  SetWindowProp(w_, 116, 0x19);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_EDITOR_POPUP_SHOWN, 0), 0);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_DISPLAY_POPUP_SHOWN, 0), 0);
  kvoSetDiagramState(w_, DS_EDITOR_POPUP_SHOWN, 1, 0);
  // Showing the editor popup clears 0x10 and leaves 0x09; showing the display popup then clears
  // 0x8 and leaves 0x01. The unrelated lowest bit must survive both writes.
  EXPECT_EQ(GetWindowProp(w_, 116), 0x09);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_EDITOR_POPUP_SHOWN, 0), 1);
  kvoSetDiagramState(w_, DS_DISPLAY_POPUP_SHOWN, 1, 0);
  EXPECT_EQ(GetWindowProp(w_, 116), 0x01);
  kvoSetDiagramState(w_, DS_REPORT_ITEMS, 1, 0);
  EXPECT_EQ(kvoGetDiagramState(w_, DS_REPORT_ITEMS, 0), 1);
}

}  // namespace
