// The two property arrays of a diagram window and the bit helpers used on its option words.
#include "state/window_props.h"

#include <unordered_set>

#include "foundation/memory.h"
#include "kelvo/win_window.h"
#include "platform/window_data.h"

DiagramPropsLast g_diagram_props_last;

namespace {

// The window arrays DiagramPropsCreate made and DiagramPropsFree has not freed yet.
std::unordered_set<const intptr_t*>& live_arrays() {
  static auto* arrays = new std::unordered_set<const intptr_t*>;
  return *arrays;
}

// The window's arrays as its extra bytes name them now.
DiagramPropsLast arrays_of(HWND window) {
  auto* props = reinterpret_cast<intptr_t*>(GetWindowLongPtr(window, 0));
  auto* kelvo = props ? reinterpret_cast<intptr_t*>(props[kPropKelvoArray]) : nullptr;
  return DiagramPropsLast{window, kvo_window_data_generation(), props, kelvo};
}

}  // namespace

const DiagramPropsLast& DiagramPropsLookUp(HWND window) {
  DiagramPropsLast& last = g_diagram_props_last;
  last = window ? arrays_of(window) : DiagramPropsLast{};
  return last;
}

std::string DiagramPropsCheck(void) {
  const DiagramPropsLast last = g_diagram_props_last;
  if (!last.window || last.generation != kvo_window_data_generation()) return "";
  DiagramPropsLast now = arrays_of(last.window);
  if (now.props == last.props && now.kelvo == last.kelvo) return "";
  return "window property arrays kept for the window asked last: not its arrays\n";
}

namespace {

intptr_t* window_array(HWND window) { return DiagramPropsOf(window).props; }
intptr_t* kelvo_array(HWND window) { return DiagramPropsOf(window).kelvo; }
// The kept arrays are read again at the next call.
void forget_arrays() { g_diagram_props_last = DiagramPropsLast{}; }

bool in_window_array(int slot) { return slot >= 0 && slot < kDiagramPropCount; }
bool in_kelvo_array(int slot) { return slot >= 0 && slot < kKelvoPropCount; }

}  // namespace

void DiagramPropsCreate(HWND window) {
  if (!window || window_array(window)) return;
  auto* props = static_cast<intptr_t*>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, kDiagramPropCount * sizeof(intptr_t)));
  if (!props) return;
  SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(props));
  live_arrays().insert(props);
  props[kPropKelvoArray] = reinterpret_cast<intptr_t>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, kKelvoPropCount * sizeof(intptr_t)));
  forget_arrays();
}

void DiagramPropsFree(HWND window) {
  intptr_t* props = window_array(window);
  if (!props) return;
  mem_free(reinterpret_cast<void*>(props[kPropKelvoArray]));
  props[kPropKelvoArray] = 0;
  live_arrays().erase(props);
  mem_free(props);
  SetWindowLongPtr(window, 0, 0);
  forget_arrays();
}

bool DiagramPropsOwned(HWND window) {
  if (!window || !IsWindow(window)) return false;
  // A window without an extra word reads 0 here; its bytes are only compared.
  auto* props = reinterpret_cast<const intptr_t*>(GetWindowLongPtr(window, 0));
  return props && live_arrays().count(props) != 0;
}

// A slot outside the array reads like a window without arrays.
intptr_t GetWindowProp(HWND window, int slot) { return DiagramProp(window, slot); }

intptr_t SetWindowProp(HWND window, int slot, intptr_t value) {
  intptr_t* props = window_array(window);
  if (!props || !in_window_array(slot)) return 0;
  props[slot] = value;
  if (slot == kPropKelvoArray) forget_arrays();
  return value;
}

intptr_t kvoSetWindowProp(HWND window, int slot, intptr_t value) {
  return SetWindowProp(window, slot, value);
}

intptr_t KelvoGetWindowProp(HWND window, int slot) { return KelvoProp(window, slot); }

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
  intptr_t value = in_kelvo ? KelvoProp(window, slot) : DiagramProp(window, slot);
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
