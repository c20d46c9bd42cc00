// Entity pictures from the model's picture library.
#include "render/entity_icons.h"

#include "foundation/bitmap_library.h"
#include "foundation/dialog_utils.h"
#include "kelvo/window_props.h"
#include "state/current_window.h"

namespace {

// Text rectangles of an entity record: the name and the key area.
constexpr int kNameRect = 1;
constexpr int kKeyRect = 2;
constexpr intptr_t kSmallEntityIcons = 0x20000000;  // display bit of window property 140

// The row's DIB, or the first built-in row of mask's; null when neither has a picture.
HGLOBAL picture_of(const void* own, int32_t mask) {
  auto row = static_cast<UdsRow>(const_cast<void*>(own));
  if (!row) row = BitmapsFindBuiltinBitmap(BitmapsGet(kvo_current_window(), 0), mask);
  return row ? reinterpret_cast<HGLOBAL>(row[kBitmapDib]) : nullptr;
}

}  // namespace

void EntDrawIcon(const EntityRecord* copy, HDC dc) {
  if (!copy || !dc) return;
  HGLOBAL dib = picture_of(copy->logical_icon, kBitmapHostIcon1);
  if (!dib) return;
  const RECT& key = copy->text_rects[kKeyRect];
  PaintDIB(dc, key.left, key.top, 0, dib, 1, SIZE{32, 32});
}

void EntDrawNameIcon(EntityRecord* copy, HDC dc, bool physical, int, int h) {
  if (!copy || !dc || physical) return;
  if (!(GetWindowProp(kvo_current_window(), 140) & kSmallEntityIcons)) return;
  HGLOBAL dib = picture_of(copy->logical_icon, kBitmapHostIcon2);
  if (!dib) return;
  RECT& name = copy->text_rects[kNameRect];
  PaintDIB(dc, name.left, name.bottom - 16 - h / 4, 0, dib, 1, SIZE{16, 16});
  int down = h < 16 ? 16 - h : 0;
  name.left += 18;
  name.right += 18;
  name.top += down;
  name.bottom += down;
}
