// Window property arrays: all per-diagram state hangs off the diagram window. Its extra
// word 0 points to 144 slots; slot 126 of those points to a second array of 93 slots.
// Freeing an array frees only the array, never what its slots point to.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/window_props.h"

enum : int {
  kDiagramPropCount = 144,  // slots of the window array, W0 to W143
  kKelvoPropCount = 93,     // slots of the second array, K0 to K92
  kPropKelvoArray = 126,    // W126: the second array
};

// Allocates both zero-filled arrays unless the window already has them.
void DiagramPropsCreate(HWND window);
// Frees both arrays and clears the window's extra word.
void DiagramPropsFree(HWND window);
// Frees the heap string held in K slot and stores string, which the slot then owns.
void KelvoSetPropString(HWND window, int slot, hstring string);
