// The per-window property arrays of a diagram window, as the host and other callers see
// them. Slots hold integers, flag words, handles or pointers, so they are pointer-sized.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN
// Slot of the 144-slot window array; 0 when the window has no arrays or the slot is
// outside 0 to 143.
KVO_API intptr_t GetWindowProp(HWND window, int slot);
// Stores value and returns it; returns 0 and stores nothing without arrays or for a slot
// outside 0 to 143.
KVO_API intptr_t SetWindowProp(HWND window, int slot, intptr_t value);
KVO_API intptr_t kvoSetWindowProp(HWND window, int slot, intptr_t value);
// Slot of the 93-slot second array; 0 outside 0 to 92 or without arrays.
KVO_API intptr_t KelvoGetWindowProp(HWND window, int slot);
KVO_API void KelvoSetWindowProp(HWND window, int slot, intptr_t value);

// value with the bits of mask set (on nonzero) or cleared.
KVO_API uint32_t long_set_bit(uint32_t value, uint32_t mask, int on);
// 1 when value AND mask is nonzero, else 0.
KVO_API int long_get_bit(uint32_t value, uint32_t mask);
// The bit test of a slot of the first array, or of the second when in_kelvo is nonzero.
KVO_API int bits_get_flag(HWND window, uint16_t slot, uint32_t mask, uint16_t in_kelvo);
// Sets or clears mask in a slot; on is a 16-bit flag, so 0x10000 counts as off.
KVO_API void bits_set_flag(HWND window, uint16_t on, uint16_t slot, uint32_t mask,
                           uint16_t in_kelvo);
KVO_EXTERN_C_END
