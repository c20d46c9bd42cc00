// Window property arrays: all per-diagram state hangs off the diagram window. Its extra
// word 0 points to 144 slots; slot 126 of those points to a second array of 93 slots.
// Freeing an array frees only the array, never what its slots point to.
#pragma once

#include <string>

#include "foundation/hstring.h"
#include "kelvo/window_props.h"
#include "platform/window_data.h"

enum : int {
  kDiagramPropCount = 144,  // slots of the window array, W0 to W143
  kKelvoPropCount = 93,     // slots of the second array, K0 to K92
  kPropKelvoArray = 126,    // W126: the second array
};

// Allocates both zero-filled arrays unless the window already has them.
void DiagramPropsCreate(HWND window);
// Frees both arrays and clears the window's extra word.
void DiagramPropsFree(HWND window);
// True when window is a live window whose extra word holds the arrays DiagramPropsCreate
// made for it: false for a null or destroyed window and for any other window, whatever
// its extra bytes hold, so that a function taking a window from an outside caller can
// refuse one that is no diagram window before it reads a slot.
bool DiagramPropsOwned(HWND window);
// Frees the heap string held in K slot and stores string, which the slot then owns.
void KelvoSetPropString(HWND window, int slot, hstring string);
// A slot of the window array, or of the second array when kelvo is set.
inline intptr_t WindowSlotGet(HWND window, int slot, bool kelvo) {
  return kelvo ? KelvoGetWindowProp(window, slot) : GetWindowProp(window, slot);
}
inline void WindowSlotSet(HWND window, int slot, bool kelvo, intptr_t value) {
  if (kelvo)
    KelvoSetWindowProp(window, slot, value);
  else
    SetWindowProp(window, slot, value);
}

// The arrays of the window asked last, kept while no window data has changed (the window
// data generation counts every create, destroy and write of a window's extra bytes) and
// no array pointer has been written here: nearly every call asks for the current diagram
// window's, so that a read of a slot is a compare and a load.
struct DiagramPropsLast {
  HWND window = nullptr;
  uint64_t generation = 0;
  intptr_t* props = nullptr;
  intptr_t* kelvo = nullptr;
};
extern DiagramPropsLast g_diagram_props_last;
// Reads the window's arrays into g_diagram_props_last; a null window reads as none.
[[gnu::noinline, gnu::cold]] const DiagramPropsLast& DiagramPropsLookUp(HWND window);
// Kept arrays of a null window are none (its arrays are looked up as none, and nothing else
// leaves window null).
inline const DiagramPropsLast& DiagramPropsOf(HWND window) {
  const DiagramPropsLast& last = g_diagram_props_last;
  if (window == last.window && last.generation == kvo_window_data_generation()) return last;
  return DiagramPropsLookUp(window);
}
// Debug check: the kept arrays, when they still count as kept, against the window's extra
// word and its first array; the problems found, one a line.
std::string DiagramPropsCheck(void);
// GetWindowProp and KelvoGetWindowProp for callers inside the library.
inline intptr_t DiagramProp(HWND window, int slot) {
  const intptr_t* props = DiagramPropsOf(window).props;
  return props && slot >= 0 && slot < kDiagramPropCount ? props[slot] : 0;
}
inline intptr_t KelvoProp(HWND window, int slot) {
  const intptr_t* props = DiagramPropsOf(window).kelvo;
  return props && slot >= 0 && slot < kKelvoPropCount ? props[slot] : 0;
}
