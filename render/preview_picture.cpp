// The preview picture windows of the font and colour dialog.
#include "render/preview_picture.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "diagram/selection.h"
#include "kelvo/commands.h"
#include "kelvo/diagram_state.h"
#include "kelvo/host_protocol.h"
#include "kelvo/render.h"
#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_menu.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_records.h"
#include "render/draw_styles.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "render/units.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/window_props.h"

namespace {

// Window class and property names. The property holds the C++ object of a picture window; Of reads
// it back, and a window without it has no object.
const char* const kClassName = "CEntityScrollPict";
const char* const kObjectProp = "CKvoWnd";
ATOM g_atom = 0;
// The picture adopted last. It does not own the object: the window does, and Proc clears this
// pointer when that window goes.
CDiagramScrollPict* g_panel = nullptr;

// A reset of the library drops its window classes, and with them the kept atom.
void reset_pictures() {
  g_atom = 0;
  g_panel = nullptr;
}
const KvoResetRegistrar kReset(&reset_pictures);

// Kinds whose object Layout reads as an EntityRecord; rel_like lists those it reads as a
// RelationshipRecord. A kind in neither list gives no box to centre on.
bool entity_like(int kind) {
  return kind == 1 || kind == 3 || kind == 5 || kind == 6 || kind == 8 || kind == 17 ||
         kind == 18 || kind == 19;
}
bool rel_like(int kind) { return kind == 2 || kind == 4 || kind == 7 || kind == 9 || kind == 16; }

void register_class() {
  // A failed registration leaves the atom 0, so the next picture tries again.
  if (g_atom) return;
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // The class starts with the default procedure because messages arrive during CreateWindowEx,
  // before the object is attached. The constructor swaps in Proc afterwards.
  wc.lpfnWndProc = DefWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  g_atom = RegisterClass(&wc);
}

}  // namespace

// Puts the picture in the place of a dialog control: same parent, rectangle and control id.
// Without a frame, or when the window cannot be made, the object stays without a window, which
// adopt_panel tests.
CDiagramScrollPict::CDiagramScrollPict(HWND frame, HWND diagram) : diagram_(diagram) {
  register_class();
  if (!frame) return;
  HWND parent = GetParent(frame);
  RECT r;
  GetWindowRect(frame, &r);
  // GetWindowRect answers in screen coordinates, but a child is placed in its parent's client
  // coordinates. With the parent's client origin at (250, 150), a frame corner at (300, 200)
  // becomes (50, 50).
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, parent, corners, 2);
  // Read before the frame is destroyed. Reusing the id lets GetDlgItem find the picture where it
  // found the frame.
  const int id = GetDlgCtrlID(frame);
  DestroyWindow(frame);
  hwnd_ = CreateWindowEx(
      0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL, corners[0].x,
      corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (!hwnd_) return;
  // Set before the procedure is swapped, since Proc finds its object through this property.
  SetProp(hwnd_, kObjectProp, this);
  SetWindowLongPtr(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDiagramScrollPict::Proc));
}

CDiagramScrollPict* CDiagramScrollPict::Of(HWND window) {
  if (!window) return nullptr;
  return static_cast<CDiagramScrollPict*>(GetProp(window, kObjectProp));
}

LRESULT CDiagramScrollPict::Proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  CDiagramScrollPict* self = Of(window);
  if (!self) return DefWindowProc(window, message, wp, lp);
  // The last message a window receives, so the object ends here with its window. After the delete
  // just the parameters may be used, no member.
  if (message == WM_NCDESTROY) {
    RemoveProp(window, kObjectProp);
    if (g_panel == self) g_panel = nullptr;
    delete self;
    return DefWindowProc(window, message, wp, lp);
  }
  return self->WndProc(message, wp, lp);
}

LRESULT CDiagramScrollPict::WndProc(UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SIZE:
      Layout(true);
      return 0;
    case WM_KEYDOWN:
      // The navigation keys come back as scroll messages.
      kvoKey(hwnd_, static_cast<int>(wp));
      return 0;
    case WM_COMMAND:
      // A display command of the popup acts on the diagram the picture shows.
      kvoCommand(diagram_, static_cast<UINT>(wp));
      Invalidate();
      UpdateWindow(hwnd_);
      return 0;
    case WM_RBUTTONDOWN: {
      // Screen coordinates, as TrackPopupMenu expects. The chosen entry comes back to this window
      // as WM_COMMAND.
      POINT at{};
      GetCursorPos(&at);
      if (HMENU menu = KelvoGetDisplayMenu())
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      OnScroll(message == WM_HSCROLL ? 0 : 1, LOWORD(wp), static_cast<int16_t>(HIWORD(wp)));
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd_, &client);
      HBRUSH brush = CreateSolidBrush(DiagramGetBackgroundColor(diagram_, 0));
      FillRect(reinterpret_cast<HDC>(wp), &client, brush);
      DeleteObject(brush);
      // Non-zero tells Windows that the background is done.
      return 1;
    }
    default:
      return DefWindowProc(hwnd_, message, wp, lp);
  }
}

void CDiagramScrollPict::Invalidate() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

// The object is kept as a bare pointer, and Layout interprets it by the diagram's selected kind,
// so the two must agree. Null is allowed: the scroll ranges are updated but nothing is centred.
void CDiagramScrollPict::SetObject(void* object) {
  Invalidate();
  object_ = object;
  Layout(true);
}

// Converts a size, not a point. Mapping the origin too and subtracting cancels the scroll offset:
// if (0, 0) maps to (120, 40) and the corner to (320, 140), the size is 200 by 100.
SIZE CDiagramScrollPict::ToLogical(HDC dc, int cx, int cy) const {
  POINT p[2] = {{0, 0}, {cx, cy}};
  DPtoLP(dc, p, 2);
  return SIZE{p[1].x - p[0].x, p[1].y - p[0].y};
}

SIZE CDiagramScrollPict::ToDevice(HDC dc, int cx, int cy) const {
  POINT p[2] = {{0, 0}, {cx, cy}};
  LPtoDP(dc, p, 2);
  return SIZE{p[1].x - p[0].x, p[1].y - p[0].y};
}

// Sets mapping mode, zoom and scroll offset. Every DC used for measuring, hit testing or painting
// here passes through it first; otherwise logical and device units would not match the picture on
// screen.
void CDiagramScrollPict::PrepareDC(HDC dc) {
  GetZoomFactors(&scale_num_, &scale_den_, kvoGetZoom(diagram_));
  DCSetMode(dc, 7);
  // A zero factor cannot be used for scaling, so the mapping is then left unscaled.
  if (scale_num_ && scale_den_)
    ScaleViewportExtEx(dc, scale_num_, scale_den_, scale_num_, scale_den_, nullptr);
  int offset[2];
  for (int bar = 0; bar < 2; ++bar) {
    int low = 0, high = 0;
    GetScrollRange(hwnd_, bar, &low, &high);
    // Ranges start at the client size, not at 0, so the scrolled distance is the position less the
    // low end: range 400 to 1000 at position 700 gives 300. A hidden bar has range 0 to 0 and
    // gives 0.
    offset[bar] = GetScrollPos(hwnd_, bar) - low;
  }
  // The offset is in logical units, so it is converted after the zoom has been applied.
  SIZE device = ToDevice(dc, offset[0], offset[1]);
  OffsetViewportOrgEx(dc, -device.cx, -device.cy, nullptr);
}

// The diagram's logical extent, and at least the boxes' far corner while the page
// geometry knows none.
RECT CDiagramScrollPict::GetPictRect() const {
  SIZE extent{0, 0};
  DiagramLogicalExtent(diagram_, &extent);
  for (const EntityRecord* e = DiagramFirstEntity(diagram_); e; e = e->next) {
    extent.cx = std::max<LONG>(extent.cx, e->box.right);
    extent.cy = std::max<LONG>(extent.cy, e->box.bottom);
  }
  return RECT{0, 0, extent.cx, extent.cy};
}

// Sizes are logical. The range runs from client to content, so the position marks the far edge of
// the visible part: with client 400 and content 1000, position 400 shows 0 to 400 and position
// 1000 shows 600 to 1000.
void CDiagramScrollPict::SetScrollBar(int bar, int thickness, int client, int content) {
  const bool was = shown_[bar] != 0;
  if (!was && content > client) client -= thickness;
  if (content > client) {
    int low = 0, high = 0;
    GetScrollRange(hwnd_, bar, &low, &high);
    const int old = GetScrollPos(hwnd_, bar) - low;
    // Set before SetScrollRange, which can show the bar, resize the client area and so re-enter
    // Layout through WM_SIZE. The nested pass must already find the bar marked as shown.
    shown_[bar] = 1;
    SetScrollRange(hwnd_, bar, client, content, TRUE);
    // A bar already shown keeps its scrolled distance, cut to the new maximum: distance 700 with
    // client 400 and content 1000 becomes 600, position 1000. A new bar starts at the beginning.
    SetScrollPos(hwnd_, bar, was ? client + std::min(old, content - client) : client, TRUE);
  } else {
    shown_[bar] = 0;
    // An empty range makes Windows hide the bar.
    SetScrollRange(hwnd_, bar, 0, 0, TRUE);
    SetScrollPos(hwnd_, bar, 0, TRUE);
  }
}

void CDiagramScrollPict::UpdateExtent(HDC dc) {
  RECT content = GetPictRect(), client;
  GetClientRect(hwnd_, &client);
  SIZE c = ToLogical(dc, client.right, client.bottom);
  SIZE bars = ToLogical(dc, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  SetScrollBar(0, bars.cy, c.cx, content.right);
  SetScrollBar(1, bars.cx, c.cy, content.bottom);
}

// With centre set, renews the scroll ranges and scrolls the object to the middle. Without it, just
// the box of a selected entity is recalculated.
void CDiagramScrollPict::Layout(bool centre) {
  if (!hwnd_) return;
  HDC dc = GetDC(hwnd_);
  PrepareDC(dc);
  SIZE client{0, 0};
  if (centre) {
    UpdateExtent(dc);
    RECT r;
    GetClientRect(hwnd_, &r);
    client = ToLogical(dc, r.right, r.bottom);
  }
  const int kind = static_cast<int>(GetWindowProp(diagram_, WP_SELECTED_KIND));
  RECT box{};
  bool have = false;
  if (object_ && entity_like(kind)) {
    auto* e = static_cast<EntityRecord*>(object_);
    // The box is measured anew with this DC before it is read for centring.
    EntRecalcBox(diagram_, dc, e);
    box = e->box;
    have = true;
  } else if (object_ && rel_like(kind)) {
    box = static_cast<RelationshipRecord*>(object_)->line_box;
    have = true;
  }
  if (centre && have) {
    // Half the spare room on each side; 0 when the box is larger than the view, so its left or top
    // edge is shown. With client 400 and a box from 700 to 800, dx is 150 and the scrolled
    // distance 550.
    const int dx = std::max<LONG>(0, (client.cx - (box.right - box.left)) / 2);
    const int dy = std::max<LONG>(0, (client.cy - (box.bottom - box.top)) / 2);
    int low = 0, high = 0;
    GetScrollRange(hwnd_, 0, &low, &high);
    SetScrollPos(hwnd_, 0, box.left + low - dx, TRUE);
    GetScrollRange(hwnd_, 1, &low, &high);
    SetScrollPos(hwnd_, 1, box.top + low - dy, TRUE);
  }
  ReleaseDC(hwnd_, dc);
}

void CDiagramScrollPict::OnScroll(int bar, int code, int thumb) {
  HDC dc = GetDC(hwnd_);
  PrepareDC(dc);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  RECT r;
  GetClientRect(hwnd_, &r);
  SIZE client = ToLogical(dc, r.right, r.bottom);
  // Text metrics are in logical units, like the scroll positions.
  const int line = bar ? tm.tmHeight : tm.tmMaxCharWidth;
  const int page = bar ? client.cy : client.cx;
  int low = 0, high = 0;
  GetScrollRange(hwnd_, bar, &low, &high);
  const int pos = GetScrollPos(hwnd_, bar);
  // The distance the content moves: positive towards the start, negative towards the end. The new
  // position is pos - d.
  int d = 0;
  // Both steps stop at the end of the range. With range 400 to 1000, a step of 100 up from 450
  // gives 50, and down from 950 gives -50. A hidden bar gives 0.
  auto up = [&](int step) { return pos - step < low ? pos - low : step; };
  auto down = [&](int step) { return pos + step > high ? pos - high : -step; };
  switch (code) {
    case SB_LINEUP:
      d = up(line);
      break;
    case SB_LINEDOWN:
      d = down(line);
      break;
    case SB_PAGEUP:
      d = up(page);
      break;
    case SB_PAGEDOWN:
      d = down(page);
      break;
    case SB_THUMBPOSITION:
      d = pos - thumb;
      break;
    case SB_TOP:
      d = pos - low;
      break;
    case SB_BOTTOM:
      d = pos - high;
      break;
    // Thumb tracking lands here too, so the picture moves when the thumb is released, not while it
    // is dragged.
    default:
      d = 0;
  }
  if (d != 0) {
    // The position must be stored before UpdateWindow, because the repaint takes its offset from
    // it in PrepareDC.
    SetScrollPos(hwnd_, bar, pos - d, TRUE);
    // ScrollWindowEx moves pixels, so the logical distance is converted. Just the uncovered strip
    // then needs painting.
    SIZE device = ToDevice(dc, bar ? 0 : d, bar ? d : 0);
    ScrollWindowEx(hwnd_, device.cx, device.cy, nullptr, nullptr, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE);
    UpdateWindow(hwnd_);
  }
  ReleaseDC(hwnd_, dc);
}

void CDiagramScrollPict::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  PrepareDC(dc);
  RECT clip;
  // Taken after PrepareDC, so that the clip box is in the diagram's logical units.
  GetClipBox(dc, &clip);
  kvoPaint(diagram_, dc, &clip, 1);
  EndPaint(hwnd_, &ps);
}

// The object as an entity whose parts can be chosen, or null for other selected kinds. This set is
// narrower than entity_like, so callers must test the result.
EntityRecord* CObjectFontPict::Entity() const {
  const int kind = static_cast<int>(GetWindowProp(diagram_, WP_SELECTED_KIND));
  if (kind != 1 && kind != 6 && kind != 17) return nullptr;
  return static_cast<EntityRecord*>(GetObject());
}

// The attribute marks live in the model records, the name's mark in this object; both must be
// cleared for an empty selection.
void CObjectFontPict::ClearParts() {
  name_selected_ = false;
  if (EntityRecord* e = Entity()) {
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) a->flags &= ~ATTF_MARKED;
    EntRefreshDisplay(e);
  }
}

// Makes the name the one selected part, without calling notify_ as a click does.
void CObjectFontPict::SelectName() {
  ClearParts();
  name_selected_ = true;
}

// Turns a click in client pixels into a change of the selected parts. Returns false, with nothing
// notified, when it hits neither an attribute nor the name.
bool CObjectFontPict::ClickAt(int x, int y, WPARAM keys) {
  EntityRecord* e = Entity();
  if (!e) return false;
  HDC dc = GetDC(Window());
  PrepareDC(dc);
  POINT p{x, y};
  DPtoLP(dc, &p, 1);
  bool changed = false;
  if (p.x >= e->box.left && p.x < e->box.right && p.y >= e->box.top && p.y < e->box.bottom) {
    int code = -1;
    AttributeRecord* hit =
        EntHitTestText(dc, e, p.x - e->box.left, p.y - e->box.top, nullptr, &code);
    const bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
    if (hit) {
      if (!shift && !ctrl) ClearParts();
      std::vector<AttributeRecord*> atts;
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) atts.push_back(a);
      const int at = static_cast<int>(std::find(atts.begin(), atts.end(), hit) - atts.begin());
      if (shift) {
        // The nearest selected part before the hit attribute (the name counts as before the
        // first), else the first selected one after it; the range between them is chosen.
        int anchor = name_selected_ ? 0 : -1;
        // With attributes 1, 4 and 6 marked and a hit on 5, the anchor goes to 1, then 4, and 6 is
        // passed over: 4 to 5 are marked. With just 3 marked and a hit on 0, the anchor is 3 and 0
        // to 3 are marked.
        for (int i = 0; i < static_cast<int>(atts.size()); ++i)
          if ((atts[i]->flags & ATTF_MARKED) && (i < at || anchor < 0)) anchor = i;
        // Nothing selected yet: the range is the hit attribute alone.
        if (anchor < 0) anchor = at;
        for (int i = std::min(anchor, at); i <= std::max(anchor, at); ++i)
          atts[i]->flags |= ATTF_MARKED;
      } else {
        // With Ctrl this toggles the attribute. After a plain click ClearParts has removed the
        // mark, so the toggle sets it.
        hit->flags ^= ATTF_MARKED;
      }
      changed = true;
    } else if (code == -2) {
      // Shift or Ctrl on a selected name deselects it and leaves the attribute marks; Shift makes
      // no range from the name here.
      if (name_selected_ && (shift || ctrl)) {
        name_selected_ = false;
      } else {
        if (!shift && !ctrl) ClearParts();
        name_selected_ = true;
      }
      changed = true;
    }
    if (changed) EntRefreshDisplay(e);
  }
  ReleaseDC(Window(), dc);
  if (changed) {
    Invalidate();
    // Called last, when the marks are final and the DC is released.
    if (notify_) notify_();
  }
  return changed;
}

LRESULT CObjectFontPict::WndProc(UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_LBUTTONDOWN) {
    ClickAt(LOWORD(lp), HIWORD(lp), wp);
    return 0;
  }
  // The base class carries out the command first, so notify_ runs with the new display level in
  // force.
  LRESULT result = CDiagramScrollPict::WndProc(message, wp, lp);
  // A display level chosen from the popup changes which parts are shown.
  static const UINT kLevels[] = {CMD_LOGICAL_LEVEL_5, CMD_LOGICAL_LEVEL_3,  CMD_LOGICAL_LEVEL_1,
                                 CMD_LOGICAL_LEVEL_0, CMD_PHYSICAL_LEVEL_6, CMD_LOGICAL_LEVEL_7,
                                 CMD_LOGICAL_LEVEL_9, CMD_LOGICAL_LEVEL_11};
  if (message == WM_COMMAND && notify_ &&
      std::find(std::begin(kLevels), std::end(kLevels), static_cast<UINT>(wp)) != std::end(kLevels))
    notify_();
  return result;
}

void CObjectFontPict::OnPaint() {
  // Without the selected object the diagram draws no handles.
  const intptr_t selected = GetWindowProp(diagram_, WP_SELECTED_OBJECT);
  // Cleared just for the base class's paint and put back afterwards. Leaving in between would lose
  // the diagram's own selection.
  SetWindowProp(diagram_, WP_SELECTED_OBJECT, 0);
  CDiagramScrollPict::OnPaint();
  SetWindowProp(diagram_, WP_SELECTED_OBJECT, selected);
}

namespace {

// The panel takes the dialog's picture frame; a picture whose window could not be made is
// dropped and the dialog goes on without a preview.
void adopt_panel(CDiagramScrollPict* panel, void* object) {
  // No window means no WM_NCDESTROY to delete the object, so it is deleted here. Once a window
  // exists, it must not be deleted by hand.
  if (!panel->Window()) {
    delete panel;
    return;
  }
  g_panel = panel;
  panel->SetObject(object);
}

}  // namespace

// The picture keeps id 1008, so a repeated call takes the present picture as its frame: the
// constructor destroys that window, which deletes its object and clears g_panel before the new one
// is adopted.
void FontDlgCreateObjectPanel(HWND dialog, void* object) {
  adopt_panel(new CObjectFontPict(GetDlgItem(dialog, 1008), kvo_current_window()), object);
}

// Shows the whole diagram with no object to centre on.
void FontDlgCreateDiagramPanel(HWND dialog) {
  adopt_panel(new CDiagramScrollPict(GetDlgItem(dialog, 1008), kvo_current_window()), nullptr);
}

void FontPanelInvalidate(void) {
  if (g_panel) g_panel->Invalidate();
}

// Null before a picture is adopted, after its window is destroyed and after a library reset.
CDiagramScrollPict* FontPanelCurrent(void) { return g_panel; }
