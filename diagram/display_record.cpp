// The display-options record of a stored display: the display level, zoom, scroll position,
// shadow, automatic routing and the option slots and bits of the diagram window, packed
// little-endian at fixed offsets, filled from the window and applied to it. The print
// information it carries (offsets 39 to 198) is the caller's.
#include <cstring>

#include "diagram/menus.h"
#include "diagram/scrolling.h"
#include "foundation/memory.h"
#include "kelvo/render.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "render/shadow_settings.h"
#include "state/window_props.h"

namespace {

// Copies display settings between a diagram window and a fixed byte record in both directions. The
// kSlots and kBits tables drive the reading and the writing, so an entry added there takes part in
// both. Zoom, filter, shadow, scrolling and routing are handled by hand because they need more
// than a plain slot copy. When applying, the slots stored from offset 213 on are written last,
// after the display bits.
enum : int { kShadowSlot = 28, kDisplayFilter = 118, kDisplayBits = 140 };

// The cast restores the sign: bytes FF FF read as -1.
int16_t get16(const DisplayOptions* r, int offset) {
  return static_cast<int16_t>(r->bytes[offset] | (r->bytes[offset + 1] << 8));
}
// Stores the low 16 bits only, so a value must fit them to survive: 70000 would read back as 4464.
void put16(DisplayOptions* r, int offset, intptr_t value) {
  auto v = static_cast<uint16_t>(value);
  r->bytes[offset] = static_cast<uint8_t>(v);
  r->bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
}
int32_t get32(const DisplayOptions* r, int offset) {
  uint32_t v = 0;
  // Goes from the highest byte down, shifting an unsigned value so that the top bit cannot
  // overflow.
  for (int i = 3; i >= 0; --i) v = (v << 8) | r->bytes[offset + i];
  return static_cast<int32_t>(v);
}

// A slot of the window array (W) or of the second array (K).
struct Slot {
  int offset;
  bool kelvo;
  int slot;
};
// Offsets below 213 and those from 213 on form two groups that kvoSetDisplayOptions applies at
// different moments. Offset 12 is absent because the zoom goes through ApplyZoom.
const Slot kSlots[] = {{0, false, 76},  {2, false, 40},  {4, false, 42},  {6, false, 10},
                       {8, false, 90},  {10, true, 0},   {14, false, 0},  {16, false, 2},
                       {18, true, 32},  {20, false, 68}, {22, false, 70}, {213, true, 79},
                       {215, true, 80}, {217, true, 82}, {219, true, 81}, {221, true, 83}};

// A bit of the display-bits word (W140), stored as 1 when set or, inverted, when clear.
struct Bit {
  int offset;
  uint32_t mask;
  bool inverted;
};
// Offsets must match the record layout, as stored records depend on them. With the inverted first
// entry, a clear 0x400 bit is stored as 1.
const Bit kBits[] = {{199, 0x400, true},       {201, 0x800, true},       {203, 0x1000, false},
                     {205, 0x2000, false},     {207, 0x4000, true},      {209, 0x8000, true},
                     {211, 0x10000, true},     {223, 0x20000, false},    {225, 0x200000, true},
                     {227, 0x1000000, false},  {229, 0x10000000, false}, {231, 0x20000000, false},
                     {233, 0x40000000, false}, {235, 0x80000000, false}};

uint32_t word(HWND w, int slot, bool kelvo = false) {
  return static_cast<uint32_t>(WindowSlotGet(w, slot, kelvo));
}
uint32_t with(uint32_t value, uint32_t mask, bool on) { return on ? value | mask : value & ~mask; }

}  // namespace

void kvoGetDisplayOptions(HWND window, DisplayOptions* record) {
  if (!record) return;
  for (const Slot& s : kSlots) put16(record, s.offset, WindowSlotGet(window, s.slot, s.kelvo));
  put16(record, 12, GetWindowProp(window, 78));
  uint32_t filter = word(window, kDisplayFilter);
  put16(record, 24, (filter & 2) ? 1 : 0);
  put16(record, 26, (filter & 4) ? 1 : 0);
  if (auto* shadow = reinterpret_cast<ShadowSettings*>(KelvoGetWindowProp(window, kShadowSlot))) {
    put16(record, 28, shadow->dx);
    put16(record, 30, shadow->dy);
    record->bytes[32] = shadow->on;
  } else {
    // Without shadow settings just the flag is written; the offsets at 28 to 31 keep what the
    // caller's record held.
    record->bytes[32] = 0;
  }
  put16(record, 33, GetScrollPos(window, SB_HORZ));
  put16(record, 35, GetScrollPos(window, SB_VERT));
  put16(record, 37, GetAutoRelationFlag(window));
  uint32_t bits = word(window, kDisplayBits);
  // Comparing with inverted flips the answer where needed: bit set and inverted gives 0, bit set
  // and not inverted gives 1.
  for (const Bit& b : kBits) put16(record, b.offset, ((bits & b.mask) != 0) != b.inverted ? 1 : 0);
  put16(record, 237, (word(window, 90, true) & 2) ? 1 : 0);
}

int kvoSetDisplayOptions(HWND window, const DisplayOptions* record) {
  if (!record) return 0;
  KelvoCheckMenus(window, 0);
  // First group only; the entries from offset 213 on wait until the display bits are in place.
  for (const Slot& s : kSlots)
    if (s.offset < 213) WindowSlotSet(window, s.slot, s.kelvo, get16(record, s.offset));
  ApplyZoom(window, get16(record, 12), 0, nullptr);
  // Bits 1 and 8 are forced on whatever the record says, bits 2 and 4 come from it, and the
  // remaining bits keep their value.
  uint32_t filter = word(window, kDisplayFilter) | 1 | 8;
  filter = with(filter, 2, get16(record, 24) != 0);
  filter = with(filter, 4, get16(record, 26) != 0);
  SetWindowProp(window, kDisplayFilter, static_cast<intptr_t>(filter));
  auto* shadow = reinterpret_cast<ShadowSettings*>(KelvoGetWindowProp(window, kShadowSlot));
  // New settings are allocated only when the window has the Kelvo array, because their pointer is
  // kept there.
  if (!shadow && GetWindowProp(window, kPropKelvoArray)) {
    shadow = static_cast<ShadowSettings*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(ShadowSettings)));
    KelvoSetWindowProp(window, kShadowSlot, reinterpret_cast<intptr_t>(shadow));
  }
  // Still null when the window has no array or the allocation failed; the record's shadow is then
  // skipped.
  if (shadow) {
    shadow->dx = get16(record, 28);
    shadow->dy = get16(record, 30);
    shadow->on = record->bytes[32];
  }
  const int x = get16(record, 33), y = get16(record, 35);
  SetScrollPos(window, SB_HORZ, x, TRUE);
  SetScrollPos(window, SB_VERT, y, TRUE);
  if (HDC dc = GetDC(window)) {
    // The drawing origin must match the scroll position just set, or the content would be offset
    // from the bars.
    SetWindowOrgEx(dc, x, y, nullptr);
    ReleaseDC(window, dc);
  }
  // These two values are the only part of the caller's print information that is read here.
  DiagramSetPageExtent(window, get32(record, 43), get32(record, 47));
  SetAutoRelationFlag(window, get16(record, 37));
  // Starts from the current word, so bits that kBits does not list are preserved.
  uint32_t bits = word(window, kDisplayBits);
  for (const Bit& b : kBits)
    bits = with(bits, b.mask, (get16(record, b.offset) != 0) != b.inverted);
  SetWindowProp(window, kDisplayBits, static_cast<intptr_t>(bits));
  for (const Slot& s : kSlots)
    if (s.offset >= 213) WindowSlotSet(window, s.slot, s.kelvo, get16(record, s.offset));
  // Changes just bit 2 of K90, the one 50013 toggles.
  KelvoSetWindowProp(
      window, 90, static_cast<intptr_t>(with(word(window, 90, true), 2, get16(record, 237) != 0)));
  KelvoCheckMenus(window, 8);
  return 1;
}
