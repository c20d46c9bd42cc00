// The drawing objects shared by every diagram window, created at start-up and deleted at
// shut-down. Stock objects and the system cursors are shared by the whole process and are
// only looked up; everything made here is deleted again.
#include "render/shared_objects.h"

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "foundation/dialog_utils.h"
#include "kelvo/reset.h"
#include "render/draw_styles.h"

namespace {

// Holds one set of GDI handles in g_objects, with g_exist telling whether the set is live, and
// lends it out by const reference. DrawingObjectsCreate fills the set, and a second call does
// nothing; DrawingObjectsDelete and the registered reset both free the created handles and then
// clear the struct. The bitmaps come from the resource loaders below. ShadowBrushLoad swaps the
// pattern pair in place, so a pattern handle copied earlier must not be used after that call.
DiagramSharedObjects g_objects{};
bool g_exist = false;

// Clearing the handle after the delete makes a second call on it harmless; a handle whose creation
// failed is passed over.
template <typename T>
void delete_object(T& handle) {
  if (handle) DeleteObject(handle);
  handle = nullptr;
}

// A new member made by a Create call or a bitmap loader must be added here; a stock object or
// shared cursor must not.
void delete_created(DiagramSharedObjects& o) {
  delete_object(o.window_brush);
  delete_object(o.drag_pen);
  delete_object(o.dash_pen);
  delete_object(o.dot_pen);
  delete_object(o.pattern_brush);
  delete_object(o.pattern_bitmap);
  for (HBITMAP& b : o.toolbox) delete_object(b);
}

void reset_shared_objects() {
  if (g_exist) delete_created(g_objects);
  g_objects = DiagramSharedObjects{};
  g_exist = false;
}
const KvoResetRegistrar kReset(&reset_shared_objects);

}  // namespace

HBITMAP render_load_resource_bitmap(int id) {
  return render_load_named_bitmap(MAKEINTRESOURCE(id));
}

// The caller owns the returned bitmap and must delete it. A null name gives null.
HBITMAP render_load_named_bitmap(LPCSTR name) {
  HMODULE module = res_module();
  HRSRC found = name ? FindResource(module, name, RT_BITMAP) : nullptr;
  if (!found) return nullptr;
  const void* bytes = LockResource(LoadResource(module, found));
  size_t size = SizeofResource(module, found);
  DWORD bits_offset = 0;
  // The check must pass before the header is used, and it also yields bits_offset, the distance
  // from the header to the pixels.
  if (!bytes || !dlg_check_packed_dib(bytes, size, nullptr, &bits_offset)) return nullptr;
  const auto* info = static_cast<const BITMAPINFO*>(bytes);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap =
      CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                     static_cast<const BYTE*>(bytes) + bits_offset, info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

void DrawingObjectsCreate(void) {
  if (g_exist) return;
  DiagramSharedObjects& o = g_objects;
  o.null_brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  o.white_brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  o.black_brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  o.gray_brush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  // The system colour is read once, so a later change of it shows only after the objects are
  // deleted and created again.
  o.window_brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  o.white_pen = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  o.black_pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  // Width 0 makes a pen one device pixel wide whatever the mapping, so these lines do not thicken
  // with the zoom.
  o.drag_pen = CreatePen(PS_SOLID, 0, 0x808080);
  o.dash_pen = CreatePen(PS_DASH, 0, RGB(0, 0, 0));
  o.dot_pen = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
  o.arrow_cursor = LoadCursor(nullptr, IDC_ARROW);
  o.cross_cursor = LoadCursor(nullptr, IDC_CROSS);
  o.wait_cursor = LoadCursor(nullptr, IDC_WAIT);
  o.pattern_bitmap = render_load_resource_bitmap(kPatternBitmapId);
  o.pattern_brush = o.pattern_bitmap ? CreatePatternBrush(o.pattern_bitmap) : nullptr;
  for (int i = 0; i < kToolboxBitmapCount; ++i)
    o.toolbox[i] = render_load_resource_bitmap(kToolboxBitmapFirst + i);
  DrawStyleSetColorMode(1);
  g_exist = true;
}

void DrawingObjectsDelete(void) {
  if (!g_exist) return;
  delete_created(g_objects);
  g_objects = DiagramSharedObjects{};
  g_exist = false;
}

const DiagramSharedObjects& diagram_shared_objects(void) { return g_objects; }
bool diagram_shared_objects_exist(void) { return g_exist; }

HCURSOR KelvoArrowCursor(void) { return g_objects.arrow_cursor; }
HCURSOR KelvoCrossCursor(void) { return g_objects.cross_cursor; }

// If the new bitmap cannot be loaded, both the bitmap and the brush stay null; the old pattern is
// already gone by then.
void ShadowBrushLoad(int screen) {
  DiagramSharedObjects& o = g_objects;
  delete_object(o.pattern_brush);
  delete_object(o.pattern_bitmap);
  o.pattern_bitmap = render_load_resource_bitmap(screen ? kPatternBitmapId : kPrintPatternBitmapId);
  o.pattern_brush = o.pattern_bitmap ? CreatePatternBrush(o.pattern_bitmap) : nullptr;
}
