// The drag-and-drop list box.
#include "foundation/drag_list.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/dialogs.h"

// Draws a list box's items and runs the press-to-release drag state on top of them. Window
// messages enter at WndProc, which sends the draw, measure, tab stop and left button messages to
// overridable handlers and the rest to the base class. The button handlers keep the drag flag and
// the picked index, and both painting handlers read these to decide which item gets the highlight
// frame. Measuring and tab stop conversion take their figures from the list's own font, so they go
// through a short-lived device context that has it selected.
const char kDragDropListBoxCursor[] = "CDragDropListBoxCursor";

namespace {

// A negative amount shrinks the rectangle; with 2, (10, 10, 50, 30) becomes (8, 8, 52, 32).
RECT inflated(const RECT& rc, int by) {
  return RECT{rc.left - by, rc.top - by, rc.right + by, rc.bottom + by};
}

// The list box's font selected into a device context of it, undone on destruction.
class ListDC {
 public:
  explicit ListDC(HWND list) : list_(list), dc_(GetDC(list)) {
    auto font = reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0));
    // WM_GETFONT answers null while the list uses the system font; the context then keeps its
    // default font and there is nothing to undo.
    if (dc_ && font) old_ = SelectObject(dc_, font);
  }
  ~ListDC() {
    // The old font goes back in before the context is released, so the list's font isn't left
    // selected in it.
    if (old_) SelectObject(dc_, old_);
    if (dc_) ReleaseDC(list_, dc_);
  }
  HDC get() const { return dc_; }
  // A copy would release the same device context a second time.
  ListDC(const ListDC&) = delete;
  ListDC& operator=(const ListDC&) = delete;

 private:
  HWND list_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

void frame_with_color(HDC dc, const RECT& rc, int color) {
  HBRUSH brush = CreateSolidBrush(GetSysColor(color));
  FrameRect(dc, &rc, brush);
  DeleteObject(brush);
}

}  // namespace

CDragDropListBox::CDragDropListBox(HWND list)
    : CKvoWnd(list),
      m_dragging(0),
      m_dragStart(0),
      m_tabCount(0),
      m_tabs(nullptr),
      m_savedCursor(nullptr),
      m_dragCursor(nullptr) {
  Attach();
  m_dragCursor = LoadCursor(res_module(), kDragDropListBoxCursor);
  // Read before any drag has replaced the class cursor, because this is the value each release
  // puts back.
  m_savedCursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(list, GCLP_HCURSOR));
}

CDragDropListBox::~CDragDropListBox() {
  mem_free(m_tabs);
  m_tabs = nullptr;
}

// While answering, the parent may also set text and background colours in hdc, so the call matters
// beyond its result. The brush stays the parent's and callers must not delete it.
HBRUSH CDragDropListBox::GetCtlBrush(HDC hdc) {
  return reinterpret_cast<HBRUSH>(SendMessage(GetParent(m_hwnd), WM_CTLCOLORLISTBOX,
                                              reinterpret_cast<WPARAM>(hdc),
                                              reinterpret_cast<LPARAM>(m_hwnd)));
}

LRESULT CDragDropListBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts through SHORT keep the sign of positions left of or above the client area: 0xFFFB
  // becomes -5, not 65531.
  POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  switch (message) {
    case WM_SETREDRAW:
      ShowWindow(m_hwnd, wParam ? SW_SHOW : SW_HIDE);
      return CKvoWnd::WndProc(message, wParam, lParam);
    case WM_DRAWITEM:
      if (lParam) DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return 1;
    case WM_MEASUREITEM:
      if (lParam) MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return 1;
    case WM_DELETEITEM:
      if (lParam) DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
      return 1;
    case LB_SETTABSTOPS:
      SetTabStops(static_cast<int>(wParam), reinterpret_cast<const int*>(lParam));
      return 1;
    case WM_LBUTTONDOWN:
      // The list box handles the press first so that the selection has already moved when
      // OnLButtonDown asks for it.
      CKvoWnd::WndProc(message, wParam, lParam);
      OnLButtonDown(wParam, point);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(wParam, point);
      return 0;
    default:
      return CKvoWnd::WndProc(message, wParam, lParam);
  }
}

void CDragDropListBox::OnLButtonDown(WPARAM, POINT) {
  m_dragging = 1;
  m_dragStart = static_cast<int32_t>(SendMessage(m_hwnd, LB_GETCURSEL, 0, 0));
  // Both calls are needed: SetCursor changes the pointer at once, and the class cursor is what
  // default handling shows again on later mouse moves.
  SetClassLongPtr(m_hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_dragCursor));
  SetCursor(m_dragCursor);
}

int CDragDropListBox::OnLButtonUp(WPARAM keys, POINT point) {
  int ended = 0;
  if (m_dragging) {
    SetClassLongPtr(m_hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_savedCursor));
    SetCursor(m_savedCursor);
    // Cleared before the item is invalidated, so the repaint no longer sees a drag and leaves out
    // its frame.
    m_dragging = 0;
    if (m_dragStart >= 0) {
      RECT rc{};
      if (SendMessage(m_hwnd, LB_GETITEMRECT, static_cast<WPARAM>(m_dragStart),
                      reinterpret_cast<LPARAM>(&rc)) != LB_ERR)
        InvalidateRect(m_hwnd, &rc, TRUE);
    }
    ended = 1;
  }
  // Runs whether or not a drag was on, since WndProc leaves passing on the release to this
  // handler. An override that doesn't call it must forward the message itself.
  CKvoWnd::WndProc(WM_LBUTTONUP, keys, MAKELPARAM(point.x, point.y));
  return ended;
}

void CDragDropListBox::SetTabStops(int count, const int* tabs) {
  TEXTMETRIC tm{};
  {
    ListDC dc(m_hwnd);
    GetTextMetrics(dc.get(), &tm);
  }
  // The old stops go before the arguments are checked, so a zero count or a null array clears
  // them. The count is raised only after the new array is filled.
  mem_free(m_tabs);
  m_tabs = nullptr;
  m_tabCount = 0;
  if (count <= 0 || !tabs) return;
  m_tabs =
      static_cast<int*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, static_cast<size_t>(count) * sizeof(int)));
  if (!m_tabs) return;
  // Dialog units are quarters of the average character width. Multiplying first keeps the
  // fraction: 5 units at width 7 give 35 / 4 = 8 pixels, while 7 / 4 first would give 5.
  for (int i = 0; i < count; ++i) m_tabs[i] = tabs[i] * tm.tmAveCharWidth / 4;
  m_tabCount = count;
}

void CDragDropListBox::MeasureItem(MEASUREITEMSTRUCT* item) {
  char* text = kvostrGetWinText(m_hwnd, LB_GETTEXTLEN, LB_GETTEXT, static_cast<int>(item->itemID));
  ListDC dc(m_hwnd);
  if (text) {
    DWORD extent = GetTabbedTextExtent(dc.get(), text, static_cast<int>(std::strlen(text)),
                                       m_tabCount, m_tabs);
    // The extent packs the width in the low word and the height in the high word: 0x00100078 means
    // 120 wide and 16 high.
    item->itemWidth = LOWORD(extent);
    item->itemHeight = HIWORD(extent);
    mem_free(text);
  } else {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    TEXTMETRIC tm{};
    GetTextMetrics(dc.get(), &tm);
    item->itemWidth = static_cast<UINT>(client.right - client.left);
    item->itemHeight = static_cast<UINT>(tm.tmHeight);
  }
}

void CDragDropListBox::DrawItem(DRAWITEMSTRUCT* item) {
  // An item number of -1 is how an empty list box asks for its focus to be drawn; there is no text
  // to fetch.
  if (item->itemID == static_cast<UINT>(-1)) {
    HandleFocusState(item, 0);
    return;
  }
  switch (item->itemAction) {
    case ODA_DRAWENTIRE:
      DrawEntireItem(item, 0);
      break;
    case ODA_SELECT:
      HandleSelectionState(item, 0);
      break;
    case ODA_FOCUS:
      HandleFocusState(item, 0);
      break;
    default:
      break;
  }
}

void CDragDropListBox::DrawEntireItem(DRAWITEMSTRUCT* item, int inflate) {
  // Selection comes first because it fills the whole rectangle and would wipe out a focus frame
  // drawn before it.
  HandleSelectionState(item, inflate);
  HandleFocusState(item, inflate);
}

void CDragDropListBox::HandleSelectionState(DRAWITEMSTRUCT* item, int inflate) {
  HDC dc = item->hDC;
  RECT rc = inflated(item->rcItem, inflate);
  if (item->itemState & ODS_SELECTED) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
  } else if (HBRUSH parent_brush = GetCtlBrush(dc)) {
    FillRect(dc, &rc, parent_brush);
  } else {
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
  }
  if (m_dragging && static_cast<int32_t>(item->itemID) == m_dragStart)
    frame_with_color(dc, rc, COLOR_HIGHLIGHT);
  char* text = kvostrGetWinText(m_hwnd, LB_GETTEXTLEN, LB_GETTEXT, static_cast<int>(item->itemID));
  if (!text) return;
  int length = static_cast<int>(std::strlen(text));
  // Transparent mode lets the fill show behind the letters; the former mode is restored
  // afterwards.
  int mode = SetBkMode(dc, TRANSPARENT);
  // The last argument of TabbedTextOut makes stops count from the item's left edge: a stop of 64
  // with a left edge of 2 lands at 66.
  if (m_tabCount > 0)
    TabbedTextOut(dc, rc.left, rc.top, text, length, m_tabCount, m_tabs, rc.left);
  else
    TextOut(dc, rc.left, rc.top, text, length);
  SetBkMode(dc, mode);
  mem_free(text);
}

void CDragDropListBox::HandleFocusState(DRAWITEMSTRUCT* item, int inflate) {
  HDC dc = item->hDC;
  RECT rc = inflated(item->rcItem, inflate);
  if (item->itemState & ODS_FOCUS) {
    DrawFocusRect(dc, &rc);
  } else if ((item->itemState & ODS_SELECTED) ||
             (m_dragging && static_cast<int32_t>(item->itemID) == m_dragStart)) {
    // The picked item keeps its highlight frame while it is dragged; the plain frame would
    // paint over the one the selection state drew.
    frame_with_color(dc, rc, COLOR_HIGHLIGHT);
  } else {
    HBRUSH brush = GetCtlBrush(dc);
    // The null brush makes FrameRect leave the pixels alone when the parent supplies no brush.
    if (!brush) brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    FrameRect(dc, &rc, brush);
  }
}

// Nothing to free here: this class attaches no data of its own to an item, and text is fetched and
// freed at each use.
void CDragDropListBox::DeleteItem(DELETEITEMSTRUCT*) {}

void kvoDragDropUdsOrder(HWND list, LPARAM) {
  if (!list || !IsWindow(list)) return;
  // The object belongs to the window from now on and deletes itself with it.
  new CDragDropListBox(list);
}
