// The two property arrays of a diagram window and the bit helpers used on its option words.
#include "state/window_props.h"

#include "foundation/memory.h"
#include "kelvo/win_window.h"
#include "platform/window_data.h"

namespace {

// The array of the window asked last, kept while no window data has changed: nearly
// every call asks for the current diagram window's.
struct LastArray {
  HWND window = nullptr;
  uint64_t generation = 0;
  intptr_t* props = nullptr;
};
LastArray g_last;

intptr_t* window_array(HWND window) {
  if (!window) return nullptr;
  uint64_t now = kvo_window_data_generation();
  if (window == g_last.window && now == g_last.generation) return g_last.props;
  auto* props = reinterpret_cast<intptr_t*>(GetWindowLongPtr(window, 0));
  g_last = LastArray{window, now, props};
  return props;
}

intptr_t* kelvo_array(HWND window) {
  intptr_t* props = window_array(window);
  return props ? reinterpret_cast<intptr_t*>(props[kPropKelvoArray]) : nullptr;
}

bool in_window_array(int slot) { return slot >= 0 && slot < kDiagramPropCount; }
bool in_kelvo_array(int slot) { return slot >= 0 && slot < kKelvoPropCount; }

}  // namespace

void DiagramPropsCreate(HWND window) {
  if (!window || window_array(window)) return;
  auto* props = static_cast<intptr_t*>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, kDiagramPropCount * sizeof(intptr_t)));
  if (!props) return;
  SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(props));
  props[kPropKelvoArray] = reinterpret_cast<intptr_t>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, kKelvoPropCount * sizeof(intptr_t)));
}

void DiagramPropsFree(HWND window) {
  intptr_t* props = window_array(window);
  if (!props) return;
  mem_free(reinterpret_cast<void*>(props[kPropKelvoArray]));
  props[kPropKelvoArray] = 0;
  mem_free(props);
  SetWindowLongPtr(window, 0, 0);
}

intptr_t GetWindowProp(HWND window, int slot) {
  intptr_t* props = window_array(window);
  // A slot outside the array reads like a window without arrays.
  return props && in_window_array(slot) ? props[slot] : 0;
}

intptr_t SetWindowProp(HWND window, int slot, intptr_t value) {
  intptr_t* props = window_array(window);
  if (!props || !in_window_array(slot)) return 0;
  props[slot] = value;
  return value;
}

intptr_t kvoSetWindowProp(HWND window, int slot, intptr_t value) {
  return SetWindowProp(window, slot, value);
}

intptr_t KelvoGetWindowProp(HWND window, int slot) {
  intptr_t* props = kelvo_array(window);
  return props && in_kelvo_array(slot) ? props[slot] : 0;
}

void KelvoSetWindowProp(HWND window, int slot, intptr_t value) {
  intptr_t* props = kelvo_array(window);
  if (props && in_kelvo_array(slot)) props[slot] = value;
}

void KelvoSetPropString(HWND window, int slot, hstring string) {
  intptr_t* props = kelvo_array(window);
  if (!props || !in_kelvo_array(slot)) {
    mem_free(string);  // the caller handed the string over; nothing holds it now
    return;
  }
  auto* held = reinterpret_cast<hstring*>(&props[slot]);
  kvostr_set_new_string(held, string);
}

uint32_t long_set_bit(uint32_t value, uint32_t mask, int on) {
  return on ? (value | mask) : (value & ~mask);
}

int long_get_bit(uint32_t value, uint32_t mask) { return (value & mask) != 0 ? 1 : 0; }

int bits_get_flag(HWND window, uint16_t slot, uint32_t mask, uint16_t in_kelvo) {
  intptr_t value = in_kelvo ? KelvoGetWindowProp(window, slot) : GetWindowProp(window, slot);
  return long_get_bit(static_cast<uint32_t>(value), mask);
}

void bits_set_flag(HWND window, uint16_t on, uint16_t slot, uint32_t mask, uint16_t in_kelvo) {
  // Bit words are 32-bit; they are stored zero-extended so that a slot compares equal to
  // the unsigned constants its readers use.
  if (in_kelvo) {
    uint32_t v = long_set_bit(static_cast<uint32_t>(KelvoGetWindowProp(window, slot)), mask, on);
    KelvoSetWindowProp(window, slot, static_cast<intptr_t>(v));
  } else {
    uint32_t v = long_set_bit(static_cast<uint32_t>(GetWindowProp(window, slot)), mask, on);
    SetWindowProp(window, slot, static_cast<intptr_t>(v));
  }
}
