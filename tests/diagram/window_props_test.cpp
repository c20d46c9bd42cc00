#include "state/window_props.h"

#include <gtest/gtest.h>

#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/win_window.h"

namespace {

LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// A top-level window of a class with one pointer-sized extra word, as the diagram class has.
class WindowProps : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "PropsTestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    window = CreateWindowEx(0, "PropsTestWindow", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    DiagramPropsFree(window);
    DestroyWindow(window);
  }
  HWND window = nullptr;
};

TEST_F(WindowProps, NewArraysAreZero) {
  DiagramPropsCreate(window);
  for (int slot = 0; slot < 144; ++slot) {
    if (slot != kPropKelvoArray) {
      EXPECT_EQ(GetWindowProp(window, slot), 0) << slot;
    }
  }
  EXPECT_NE(GetWindowProp(window, kPropKelvoArray), 0);
  for (int slot = 0; slot < 93; ++slot) EXPECT_EQ(KelvoGetWindowProp(window, slot), 0) << slot;
}

TEST_F(WindowProps, WindowWithoutArraysReadsZeroAndIgnoresWrites) {
  EXPECT_EQ(SetWindowProp(window, 98, 174), 0);
  EXPECT_EQ(GetWindowProp(window, 98), 0);
  KelvoSetWindowProp(window, 30, 3);
  EXPECT_EQ(KelvoGetWindowProp(window, 30), 0);
  bits_set_flag(window, 1, 140, 0x2, 0);
  EXPECT_EQ(bits_get_flag(window, 140, 0x2, 0), 0);
  EXPECT_EQ(GetWindowProp(nullptr, 12), 0);
  EXPECT_EQ(SetWindowProp(nullptr, 12, 5), 0);
}

TEST_F(WindowProps, SlotsOutsideTheArraysReadZeroAndIgnoreWrites) {
  DiagramPropsCreate(window);
  struct Case {
    bool kelvo;
    int slot;
    bool inside;
  } cases[] = {
      {false, -1, false},  {false, 0, true},       {false, 143, true},
      {false, 144, false}, {false, 100000, false}, {true, -1, false},
      {true, 0, true},     {true, 92, true},       {true, 93, false},
  };
  for (const auto& c : cases) {
    if (c.kelvo) {
      KelvoSetWindowProp(window, c.slot, 77);
      EXPECT_EQ(KelvoGetWindowProp(window, c.slot), c.inside ? 77 : 0) << c.slot;
    } else if (c.slot != kPropKelvoArray) {
      EXPECT_EQ(SetWindowProp(window, c.slot, 77), c.inside ? 77 : 0) << c.slot;
      EXPECT_EQ(GetWindowProp(window, c.slot), c.inside ? 77 : 0) << c.slot;
    }
  }
  EXPECT_EQ(kvoSetWindowProp(window, 46, 1), 1);
  EXPECT_EQ(GetWindowProp(window, 46), 1);
}

TEST_F(WindowProps, CreatingTwiceKeepsTheFirstArrays) {
  DiagramPropsCreate(window);
  SetWindowProp(window, 98, 174);
  KelvoSetWindowProp(window, 31, 50);
  DiagramPropsCreate(window);
  EXPECT_EQ(GetWindowProp(window, 98), 174);
  EXPECT_EQ(KelvoGetWindowProp(window, 31), 50);
}

TEST_F(WindowProps, FreedArraysReadZeroEverywhere) {
  DiagramPropsCreate(window);
  for (int slot = 0; slot < 144; slot += 2) {
    if (slot != kPropKelvoArray) SetWindowProp(window, slot, slot + 1);
  }
  KelvoSetWindowProp(window, 55, 8);
  DiagramPropsFree(window);
  for (int slot = 0; slot < 144; ++slot) EXPECT_EQ(GetWindowProp(window, slot), 0) << slot;
  EXPECT_EQ(KelvoGetWindowProp(window, 55), 0);
  EXPECT_EQ(GetWindowLongPtr(window, 0), 0);
  DiagramPropsFree(window);  // a second free does nothing
}

TEST_F(WindowProps, BitFlagsInBothArrays) {
  DiagramPropsCreate(window);
  struct Case {
    uint16_t in_kelvo;
    uint16_t slot;
    uint32_t mask;
  } cases[] = {{0, 116, 0x20000}, {0, 140, 0x80000000u}, {1, 90, 0x2}, {1, 19, 0x4}};
  for (const auto& c : cases) {
    bits_set_flag(window, 1, c.slot, c.mask, c.in_kelvo);
    EXPECT_EQ(bits_get_flag(window, c.slot, c.mask, c.in_kelvo), 1) << c.slot;
    intptr_t raw = c.in_kelvo ? KelvoGetWindowProp(window, c.slot) : GetWindowProp(window, c.slot);
    EXPECT_EQ(raw, static_cast<intptr_t>(c.mask));  // stored as the unsigned 32-bit word
    // The on argument is 16-bit: 0x10000 arrives as 0 and clears the bits.
    bits_set_flag(window, static_cast<uint16_t>(0x10000), c.slot, c.mask, c.in_kelvo);
    EXPECT_EQ(bits_get_flag(window, c.slot, c.mask, c.in_kelvo), 0) << c.slot;
  }
  // Other bits of the word are kept.
  SetWindowProp(window, 140, 0x5);
  bits_set_flag(window, 1, 140, 0x2, 0);
  EXPECT_EQ(GetWindowProp(window, 140), 0x7);
  bits_set_flag(window, 0, 140, 0x1, 0);
  EXPECT_EQ(GetWindowProp(window, 140), 0x6);
}

TEST(BitHelpers, SetAndGet) {
  EXPECT_EQ(long_set_bit(0x10, 0x3, 1), 0x13u);
  EXPECT_EQ(long_set_bit(0x13, 0x3, 0), 0x10u);
  EXPECT_EQ(long_set_bit(0x13, 0x3, -5), 0x13u);
  EXPECT_EQ(long_get_bit(0x13, 0x2), 1);
  EXPECT_EQ(long_get_bit(0x13, 0x40), 0);
  EXPECT_EQ(long_get_bit(0x13, 0x42), 1);
}

TEST_F(WindowProps, PropertyStringsAreOwnedBySlot) {
  DiagramPropsCreate(window);
  KelvoSetPropString(window, 70, kvostr_dup(";"));
  KelvoSetPropString(window, 70, kvostr_dup("go"));  // frees ";" (the sanitizer checks)
  EXPECT_STREQ(reinterpret_cast<const char*>(KelvoGetWindowProp(window, 70)), "go");
  KelvoSetPropString(window, 70, nullptr);
  EXPECT_EQ(KelvoGetWindowProp(window, 70), 0);
  // A string that no slot can hold is freed, since the caller handed it over.
  KelvoSetPropString(window, 93, kvostr_dup("x"));
  KelvoSetPropString(nullptr, 70, kvostr_dup("y"));
}

// Reads go through the array of the window asked last: a change of the window's extra
// bytes, another window, freed arrays or the window's destruction must each be seen at the
// next read.
TEST_F(WindowProps, ReadsFollowArraysWindowsAndDestruction) {
  HWND other =
      CreateWindowEx(0, "PropsTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(GetWindowProp(window, 5), 0) << "no arrays yet";
  DiagramPropsCreate(window);
  DiagramPropsCreate(other);
  SetWindowProp(window, 5, 50);
  SetWindowProp(other, 5, 51);
  KelvoSetWindowProp(window, 3, 30);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(GetWindowProp(window, 5), 50);
    EXPECT_EQ(GetWindowProp(other, 5), 51);
    EXPECT_EQ(KelvoGetWindowProp(window, 3), 30);
    EXPECT_EQ(KelvoGetWindowProp(other, 3), 0);
  }
  // Freed arrays: the window reads as one without them.
  EXPECT_EQ(GetWindowProp(window, 5), 50);
  DiagramPropsFree(window);
  EXPECT_EQ(GetWindowProp(window, 5), 0);
  EXPECT_EQ(KelvoGetWindowProp(window, 3), 0);
  // The extra bytes written by hand.
  intptr_t own[kDiagramPropCount] = {};
  own[5] = 77;
  SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(own));
  EXPECT_EQ(GetWindowProp(window, 5), 77);
  SetWindowLongPtr(window, 0, 0);
  EXPECT_EQ(GetWindowProp(window, 5), 0);
  // New arrays after freed ones.
  EXPECT_EQ(GetWindowProp(other, 5), 51);
  DiagramPropsFree(other);
  DiagramPropsCreate(other);
  EXPECT_EQ(GetWindowProp(other, 5), 0) << "a new array";
  SetWindowProp(other, 5, 52);
  EXPECT_EQ(GetWindowProp(other, 5), 52);
  // A destroyed window, asked for just before, answers as gone.
  auto* array = reinterpret_cast<intptr_t*>(GetWindowLongPtr(other, 0));
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(DestroyWindow(other));
  EXPECT_EQ(GetWindowProp(other, 5), 0);
  mem_free(reinterpret_cast<void*>(array[kPropKelvoArray]));
  mem_free(array);
}

TEST_F(WindowProps, SecondArrayFollowsItsSlotAndTheCheckAgrees) {
  // The second array read through the kept arrays follows every change of the slot that
  // names it (a write of the slot, arrays freed and made again, a window without arrays
  // asked between), and the check of the kept arrays finds nothing after any of them.
  DiagramPropsCreate(window);
  KelvoSetWindowProp(window, 3, 30);
  intptr_t own[kKelvoPropCount] = {};
  own[3] = 99;
  auto* first = reinterpret_cast<intptr_t*>(GetWindowProp(window, kPropKelvoArray));
  struct Step {
    const char* title;
    void (*apply)(HWND window, intptr_t* own, intptr_t* first);
    intptr_t expected;
  } steps[] = {
      {"as made", [](HWND, intptr_t*, intptr_t*) {}, 30},
      {"slot names another array",
       [](HWND w, intptr_t* o, intptr_t*) {
         SetWindowProp(w, kPropKelvoArray, reinterpret_cast<intptr_t>(o));
       },
       99},
      {"slot cleared", [](HWND w, intptr_t*, intptr_t*) { SetWindowProp(w, kPropKelvoArray, 0); },
       0},
      {"null window asked between",
       [](HWND w, intptr_t*, intptr_t* f) {
         EXPECT_EQ(KelvoGetWindowProp(nullptr, 3), 0);
         SetWindowProp(w, kPropKelvoArray, reinterpret_cast<intptr_t>(f));
       },
       30},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.title);
    step.apply(window, own, first);
    EXPECT_EQ(KelvoGetWindowProp(window, 3), step.expected);
    EXPECT_EQ(DiagramPropsCheck(), "");
  }
  DiagramPropsFree(window);
  EXPECT_EQ(KelvoGetWindowProp(window, 3), 0);
  EXPECT_EQ(DiagramPropsCheck(), "");
  DiagramPropsCreate(window);
  EXPECT_EQ(KelvoGetWindowProp(window, 3), 0) << "a new second array";
  EXPECT_EQ(DiagramPropsCheck(), "");
}

}  // namespace
