// The one-slot brush, pen and font caches of drawing.
#include "render/gdi_caches.h"

#include "kelvo/reset.h"
#include "kelvo/win_window.h"
#include "render/units.h"

namespace {

// One slot: the handle, the values it was made from and its window. Replacing selects
// the new object, frees the old one from another owner's DC with the stock replacement,
// then deletes it.
template <typename Handle, typename Values>
struct CacheSlot {
  Handle handle = nullptr;
  Values values{};
  HWND owner = nullptr;
  int stock = 0;

  // An empty slot never matches, so a handle that could not be created is tried again on the next
  // request.
  bool matches(const Values& v, HWND window) const {
    return handle && owner == window && values == v;
  }
  // Takes ownership of made. The new object goes into dc before the old one is deleted, because
  // GDI does not properly delete an object that is still selected. If window A owns a red brush
  // and B asks for red, the owner test misses, A's DC gets the stock brush, and only then is A's
  // brush deleted.
  void replace(HDC dc, HWND window, const Values& v, Handle made) {
    if (dc) SelectObject(dc, made);
    if (handle) {
      if (owner && owner != window) {
        if (HDC other = GetDC(owner)) {
          SelectObject(other, GetStockObject(stock));
          ReleaseDC(owner, other);
        }
      }
      DeleteObject(handle);
    }
    handle = made;
    values = v;
    owner = window;
  }
  // Does nothing unless this window owns the slot, so closing one window leaves another's cached
  // object alone. The stock index stays for later use.
  void release(HWND window, HDC dc) {
    if (!handle || owner != window) return;
    if (dc) SelectObject(dc, GetStockObject(stock));
    DeleteObject(handle);
    handle = nullptr;
    values = Values{};
    owner = nullptr;
  }
};

// Width is not part of the key because each cached pen is made with width 0.
struct PenValues {
  COLORREF colour = 0;
  int style = PS_NULL;
  bool operator==(const PenValues&) const = default;
};

CacheSlot<HBRUSH, COLORREF> g_brush{nullptr, 0, nullptr, WHITE_BRUSH};
CacheSlot<HPEN, PenValues> g_pen{nullptr, PenValues{}, nullptr, BLACK_PEN};
CacheSlot<HFONT, int> g_font{nullptr, 0, nullptr, SYSTEM_FONT};

// Assigning a whole slot also overwrites stock, so each stock index is given again here.
void reset_caches() {
  for (auto* h :
       {reinterpret_cast<HGDIOBJ>(g_brush.handle), reinterpret_cast<HGDIOBJ>(g_pen.handle),
        reinterpret_cast<HGDIOBJ>(g_font.handle)})
    if (h) DeleteObject(h);
  g_brush = {nullptr, 0, nullptr, WHITE_BRUSH};
  g_pen = {nullptr, PenValues{}, nullptr, BLACK_PEN};
  g_font = {nullptr, 0, nullptr, SYSTEM_FONT};
}
const KvoResetRegistrar kReset(&reset_caches);

}  // namespace

HBRUSH SelectCachedBrush(HDC dc, HWND window, COLORREF colour) {
  if (g_brush.matches(colour, window)) {
    if (dc) SelectObject(dc, g_brush.handle);
  } else {
    g_brush.replace(dc, window, colour, CreateSolidBrush(colour));
  }
  return g_brush.handle;
}

HPEN SelectCachedPen(HDC dc, HWND window, int style, COLORREF colour) {
  PenValues v{colour, style};
  if (g_pen.matches(v, window)) {
    if (dc) SelectObject(dc, g_pen.handle);
  } else {
    // Width 0 draws one pixel wide whatever the mapping mode.
    g_pen.replace(dc, window, v, CreatePen(style, 0, colour));
  }
  return g_pen.handle;
}

// The key is the index and window; logfont is read only on a miss.
HFONT SelectCachedFont(HDC dc, HWND window, int font_index, const LOGFONT* logfont) {
  if (g_font.matches(font_index, window)) {
    if (dc) SelectObject(dc, g_font.handle);
  } else if (logfont) {
    // Converting a copy leaves the caller's entry in points.
    LOGFONT copy = *logfont;
    FontHeightFromPoints(&copy.lfHeight);
    g_font.replace(dc, window, font_index, CreateFontIndirect(&copy));
  }
  return g_font.handle;
}

void GdiCachesRelease(HWND window) {
  HDC dc = GetDC(window);
  g_pen.release(window, dc);
  g_brush.release(window, dc);
  g_font.release(window, dc);
  if (dc) ReleaseDC(window, dc);
}

// These handles stay owned by the cache and last only until the next replace, release or reset.
HBRUSH GdiCachedBrush(void) { return g_brush.handle; }
HPEN GdiCachedPen(void) { return g_pen.handle; }
HFONT GdiCachedFont(void) { return g_font.handle; }
