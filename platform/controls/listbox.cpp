// The LISTBOX class: the LB_ messages over the shared item list (list_model.h), item
// geometry in the control's font, the mouse (a press selects and captures, the release
// sends LBN_SELCHANGE; a double click sends LBN_DBLCLK), the keyboard (moves of the caret
// select at once and send LBN_SELCHANGE; typing a letter finds the next item starting
// with it), focus notifications and owner drawing.
#include <algorithm>

#include "kelvo/win_gdi.h"
#include "platform/controls/list_model.h"

namespace kvo::ctl {
namespace {

// Turns window messages into calls on a ListModel and tells the parent about selection and focus.
// The state is attached at WM_NCCREATE under the address of this key, and create then reads the
// style bits into the model. Mouse handlers find their item through item_at, while arrow, paging
// and letter keys end in keyboard_move or the caret-only path for multiple selection. Handlers
// change the state first, then repaint, and notify last, since the parent may destroy the window
// in its reply; the shared pointer held by listbox_proc keeps the state alive until the message is
// done.
const char kListBoxKey = 0;

struct ListBoxState {
  ListModel model;
  HFONT font = nullptr;
  // While false, repaint does nothing; WM_SETREDRAW switches it.
  bool redraw = true;
  bool focused = false;
  // True from a press until the release or the loss of the capture; mouse_move and mouse_up do
  // nothing without it.
  bool captured = false;
  bool notify_style = false;
  // Set once the height came from the owner or LB_SETITEMHEIGHT, so that a later WM_SETFONT does
  // not replace it.
  bool height_set = false;
  std::vector<int> tabs;
  int horizontal_extent = 0;
  int column_width = 0;
  DWORD locale = 0x0409;
};

// Counts the rows that fit whole, at the common item height: a client area 100 high with items of
// 16 gives 6. The result is at least 1 even for a window of no height, and a zero item height
// cannot divide by zero.
int page_of(HWND hwnd, const ListBoxState& s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int h = static_cast<int>(s.model.item_height);
  return std::max(1, static_cast<int>(rc.bottom - rc.top) / std::max(h, 1));
}

UINT height_of(const ListBoxState& s, int index) {
  const ListModel& m = s.model;
  // A stored height of 0 means that the item has no height of its own, so the common one applies.
  if (m.owner_variable && m.valid(index) && m.items[static_cast<size_t>(index)].height)
    return m.items[static_cast<size_t>(index)].height;
  return m.item_height;
}

bool item_rect(HWND hwnd, const ListBoxState& s, int index, RECT* rc) {
  // Index 0 is accepted in an empty list too, because paint needs a rectangle there to show the
  // focus.
  if (!s.model.valid(index) && !(index == 0 && s.model.count() == 0)) return false;
  RECT client;
  GetClientRect(hwnd, &client);
  int y = 0;
  // Coordinates count from the top item, so items scrolled off above get negative ones: with top 3
  // and height 16, item 1 runs from -32 to -16.
  if (index >= s.model.top) {
    for (int i = s.model.top; i < index; ++i) y += static_cast<int>(height_of(s, i));
  } else {
    for (int i = index; i < s.model.top; ++i) y -= static_cast<int>(height_of(s, i));
  }
  rc->left = 0;
  rc->right = client.right;
  rc->top = y;
  rc->bottom = y + static_cast<int>(height_of(s, index));
  return true;
}

// The item under a client point, clamped to the items; *outside when the point is not
// on an item.
int item_at(HWND hwnd, const ListBoxState& s, int x, int y, bool* outside) {
  RECT client;
  GetClientRect(hwnd, &client);
  int n = s.model.count();
  // A point above the client area skips the walk below and gives the top item, marked as outside.
  bool out = x < 0 || x >= client.right || y < 0;
  int index = s.model.top, pos = 0;
  if (y >= 0) {
    // Adds up heights from the top item, as each may differ. With top 2, heights of 16 and y 40,
    // items 2 and 3 end at 16 and 32, so the result is 4. The walk does not stop at the bottom of
    // the window, so a point below it can reach items not yet in view.
    while (index < n && pos + static_cast<int>(height_of(s, index)) <= y) {
      pos += static_cast<int>(height_of(s, index));
      ++index;
    }
  }
  if (index >= n) {
    out = true;
    index = n - 1;
  }
  if (outside) *outside = out;
  // An empty list gives -1, otherwise the result is a valid index.
  return std::max(index, n ? 0 : -1);
}

void repaint(HWND hwnd, const ListBoxState& s) {
  if (s.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void sel_change(HWND hwnd, const ListBoxState& s) {
  // Silent without LBS_NOTIFY and for an empty list.
  if (s.notify_style && s.model.count()) notify(hwnd, LBN_SELCHANGE);
}

// Moves the caret to index as a keyboard move does, selecting as the style says.
void keyboard_move(HWND hwnd, std::shared_ptr<ListBoxState> sp, int index, bool shift) {
  ListBoxState& s = *sp;
  ListModel& m = s.model;
  // Indices that the owner returned arrive here unchecked, so a bad one ends the move without any
  // change.
  if (!m.valid(index)) return;
  m.caret = index;
  switch (m.selection) {
    case ListModel::Selection::kSingle:
      m.current = index;
      break;
    case ListModel::Selection::kExtended:
      // With Shift the anchor stays and the range grows or shrinks from it: anchor 2 and index 5
      // select 2 to 5, then index 3 leaves 2 to 3. Without Shift the range is the one item.
      if (!shift) m.anchor = index;
      m.clear_selection();
      m.select_range(true, m.anchor, index);
      break;
    // Multiple and no-selection lists move only the caret, but the parent is still notified.
    default:
      break;
  }
  m.make_visible(index, page_of(hwnd, s));
  repaint(hwnd, s);
  sel_change(hwnd, s);
}

void mouse_down(HWND hwnd, std::shared_ptr<ListBoxState> sp, WPARAM keys, LPARAM lParam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Moving the focus sends messages to both windows and the parent, and one of their handlers may
  // destroy the list box.
  if (!IsWindow(hwnd)) return;
  ListBoxState& s = *sp;
  ListModel& m = s.model;
  bool outside = false;
  // The coordinates are signed 16-bit values; without the cast a point left of or above the window
  // would become a large positive number.
  int index = item_at(hwnd, s, static_cast<short>(LOWORD(lParam)),
                      static_cast<short>(HIWORD(lParam)), &outside);
  if (index >= 0 && !outside) {
    m.caret = index;
    switch (m.selection) {
      case ListModel::Selection::kSingle:
        m.current = index;
        break;
      case ListModel::Selection::kMultiple:
        m.items[static_cast<size_t>(index)].selected ^= true;
        break;
      case ListModel::Selection::kExtended:
        // Shift selects from the anchor, which does not move, and drops the rest unless Control is
        // held too. Control alone toggles one item and moves the anchor to it.
        if (keys & MK_SHIFT) {
          if (!(keys & MK_CONTROL)) m.clear_selection();
          m.select_range(true, m.anchor, index);
        } else if (keys & MK_CONTROL) {
          m.items[static_cast<size_t>(index)].selected ^= true;
          m.anchor = index;
        } else {
          m.clear_selection();
          m.items[static_cast<size_t>(index)].selected = true;
          m.anchor = index;
        }
        break;
      case ListModel::Selection::kNone:
        break;
    }
    repaint(hwnd, s);
  }
  // Set even when the press hit no item, so a drag that starts on empty space can still select. No
  // notification goes out here: it waits for mouse_up.
  s.captured = true;
  SetCapture(hwnd);
}

void mouse_up(HWND hwnd, std::shared_ptr<ListBoxState> sp) {
  ListBoxState& s = *sp;
  // Without a press of its own, or after the capture was lost, a release sends no LBN_SELCHANGE.
  if (!s.captured) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into listbox_proc.
  s.captured = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  sel_change(hwnd, s);
}

void mouse_move(HWND hwnd, ListBoxState& s, WPARAM keys, LPARAM lParam) {
  if (!s.captured) return;
  ListModel& m = s.model;
  int index = item_at(hwnd, s, static_cast<short>(LOWORD(lParam)),
                      static_cast<short>(HIWORD(lParam)), nullptr);
  // Most moves stay on one item; leaving early avoids a repaint for each of them.
  if (index < 0 || index == m.caret) return;
  m.caret = index;
  if (m.selection == ListModel::Selection::kSingle) {
    m.current = index;
  } else if (m.selection == ListModel::Selection::kExtended && !(keys & MK_CONTROL)) {
    m.clear_selection();
    m.select_range(true, m.anchor, index);
  }
  // item_at walks on past the bottom edge, so a drag below the window scrolls down. Above the
  // window it returns the top item, so a drag there does not scroll.
  m.make_visible(index, page_of(hwnd, s));
  repaint(hwnd, s);
}

void key_down(HWND hwnd, std::shared_ptr<ListBoxState> sp, WPARAM vk) {
  ListBoxState& s = *sp;
  ListModel& m = s.model;
  if (GetWindowLong(hwnd, GWL_STYLE) & LBS_WANTKEYBOARDINPUT) {
    LRESULT r = SendMessage(GetParent(hwnd), WM_VKEYTOITEM, MAKEWPARAM(vk, m.caret),
                            reinterpret_cast<LPARAM>(hwnd));
    // -2 means the owner dealt with the key, an index of 0 or more names the item to move to, and
    // -1 goes on to the default handling below. The window is tested because the owner may have
    // destroyed it.
    if (r == -2 || !IsWindow(hwnd)) return;
    if (r >= 0) {
      keyboard_move(hwnd, sp, static_cast<int>(r), false);
      return;
    }
  }
  // Read after the owner has answered, since its handler may have changed the list.
  int n = m.count();
  if (n == 0) return;
  int page = page_of(hwnd, s);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  int caret = m.caret;
  switch (vk) {
    case VK_UP:
      caret = std::max(caret - 1, 0);
      break;
    case VK_DOWN:
      caret = std::min(caret + 1, n - 1);
      break;
    case VK_HOME:
      caret = 0;
      break;
    case VK_END:
      caret = n - 1;
      break;
    case VK_PRIOR:
      // A page move keeps one row of the old page in view, but always moves by at least one item:
      // with a page of 6, caret 10 goes to 5.
      caret = std::max(caret - std::max(page - 1, 1), 0);
      break;
    case VK_NEXT:
      caret = std::min(caret + std::max(page - 1, 1), n - 1);
      break;
    case VK_SPACE:
      // Space toggles the caret item in a multiple-selection list and selects it, or the range to
      // it with Shift, in an extended one. Other lists ignore it.
      if (m.selection == ListModel::Selection::kMultiple) {
        m.items[static_cast<size_t>(m.caret)].selected ^= true;
        repaint(hwnd, s);
        sel_change(hwnd, s);
      } else if (m.selection == ListModel::Selection::kExtended) {
        keyboard_move(hwnd, sp, m.caret, shift);
      }
      return;
    default:
      return;
  }
  // Moving through a multiple-selection list must leave the items' flags alone, so it does not go
  // through the range selection in keyboard_move.
  if (m.selection == ListModel::Selection::kMultiple) {
    m.caret = caret;
    m.make_visible(caret, page);
    repaint(hwnd, s);
    sel_change(hwnd, s);
    return;
  }
  keyboard_move(hwnd, sp, caret, shift);
}

void type_char(HWND hwnd, std::shared_ptr<ListBoxState> sp, WPARAM ch) {
  ListModel& m = sp->model;
  // Items without strings have no text to search, so the owner may name the item; a negative
  // answer leaves the caret where it is.
  if (!m.has_strings) {
    if (GetWindowLong(hwnd, GWL_STYLE) & LBS_WANTKEYBOARDINPUT) {
      LRESULT r = SendMessage(GetParent(hwnd), WM_CHARTOITEM, MAKEWPARAM(ch, m.caret),
                              reinterpret_cast<LPARAM>(hwnd));
      if (r >= 0 && IsWindow(hwnd)) keyboard_move(hwnd, sp, static_cast<int>(r), false);
    }
    return;
  }
  // Control characters such as Enter, Tab and Backspace are no search letters.
  if (ch < 0x20) return;
  char key[2] = {static_cast<char>(ch), 0};
  // The search starts after the caret, so typing the same letter again steps through the items
  // that begin with it and wraps at the end.
  LRESULT found = m.find(m.caret, reinterpret_cast<LPARAM>(key), false);
  if (found >= 0) keyboard_move(hwnd, sp, static_cast<int>(found), false);
}

void paint(HWND hwnd, const ListBoxState& s) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when no item is drawn, because they validate the update
  // region; otherwise WM_PAINT would keep coming.
  HDC dc = BeginPaint(hwnd, &ps);
  const ListModel& m = s.model;
  if (dc && m.owner_draw && s.redraw) {
    HWND parent = GetParent(hwnd);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    bool enabled = IsWindowEnabled(hwnd) != 0;
    // An empty list has no item to draw, so the owner is asked, with item -1, to show the focus in
    // the place of the first row.
    if (m.count() == 0) {
      if (s.focused) {
        dis.itemID = static_cast<UINT>(-1);
        dis.itemAction = ODA_FOCUS;
        dis.itemState = ODS_FOCUS;
        item_rect(hwnd, s, 0, &dis.rcItem);
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      }
    } else {
      RECT client;
      GetClientRect(hwnd, &client);
      // The count and the window are tested on each pass, as the owner's drawing code runs in
      // between and may change either.
      for (int i = m.top; i < m.count() && IsWindow(hwnd); ++i) {
        RECT rc;
        item_rect(hwnd, s, i, &rc);
        // Items lie one below another, so the first that starts below the client area ends the
        // loop.
        if (rc.top >= client.bottom) break;
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (m.selected(i) ? ODS_SELECTED : 0) |
                        (s.focused && i == m.caret ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.rcItem = rc;
        dis.itemData = m.items[static_cast<size_t>(i)].data;
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      }
    }
  }
  EndPaint(hwnd, &ps);
}

void create(HWND hwnd, ListBoxState& s) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  ListModel& m = s.model;
  m.control = hwnd;
  m.control_type = ODT_LISTBOX;
  m.owner_draw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  m.owner_variable = (style & LBS_OWNERDRAWVARIABLE) != 0;
  // Only an owner-drawn list can do without strings, and only when LBS_HASSTRINGS is absent.
  m.has_strings = !m.owner_draw || (style & LBS_HASSTRINGS);
  m.sorted = (style & LBS_SORT) != 0;
  // When several selection styles are set, the first one tested here wins; with none of them the
  // model keeps its single selection.
  if (style & LBS_NOSEL)
    m.selection = ListModel::Selection::kNone;
  else if (style & LBS_EXTENDEDSEL)
    m.selection = ListModel::Selection::kExtended;
  else if (style & LBS_MULTIPLESEL)
    m.selection = ListModel::Selection::kMultiple;
  s.notify_style = (style & LBS_NOTIFY) != 0;
  s.redraw = !(style & LBS_NOREDRAW);
  m.item_height = static_cast<UINT>(font_metrics(nullptr).height);
  // Fixed items are measured once, here; variable ones are measured by the model as each is
  // inserted. An answer of 0 keeps the font's height.
  if (style & LBS_OWNERDRAWFIXED) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    mis.itemHeight = m.item_height;
    SendMessage(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    if (mis.itemHeight) m.item_height = mis.itemHeight;
    s.height_set = true;
  }
}

LRESULT listbox_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) attach(hwnd, &kListBoxKey, std::make_shared<ListBoxState>());
  auto sp = state_of<ListBoxState>(hwnd, &kListBoxKey);
  // Messages that arrive before WM_NCCREATE find no state and get the default handling.
  if (!sp) return DefWindowProc(hwnd, msg, wParam, lParam);
  ListBoxState& s = *sp;
  ListModel& m = s.model;
  // Many LB_ messages carry an index in wParam; the narrowing turns a passed -1 back into -1.
  int index = static_cast<int>(wParam);
  switch (msg) {
    case WM_CREATE:
      create(hwnd, s);
      return 0;
    case WM_DESTROY:
      // The items are still in place here, so the owner gets the data of each one to release.
      m.delete_all_items();
      break;
    case LB_ADDSTRING: {
      LRESULT r = m.add(lParam);
      if (r >= 0) repaint(hwnd, s);
      return r;
    }
    case LB_INSERTSTRING: {
      LRESULT r = m.insert(index, lParam);
      if (r >= 0) repaint(hwnd, s);
      return r;
    }
    case LB_DELETESTRING: {
      LRESULT r = m.remove(index);
      if (r >= 0) repaint(hwnd, s);
      return r;
    }
    case LB_RESETCONTENT:
      m.reset();
      repaint(hwnd, s);
      return 0;
    case LB_GETCOUNT:
      return m.count();
    case LB_GETTEXT:
      return m.get_text(index, lParam);
    case LB_GETTEXTLEN:
      return m.text_length(index);
    case LB_GETITEMDATA:
      return m.valid(index) ? static_cast<LRESULT>(m.items[static_cast<size_t>(index)].data)
                            : LB_ERR;
    case LB_SETITEMDATA:
      if (index == -1) {
        for (auto& it : m.items) it.data = static_cast<ULONG_PTR>(lParam);
        return LB_OKAY;
      }
      if (!m.valid(index)) return LB_ERR;
      m.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
      return LB_OKAY;
    case LB_FINDSTRING:
      return m.find(index, lParam, false);
    case LB_FINDSTRINGEXACT:
      return m.find(index, lParam, true);
    case LB_SELECTSTRING: {
      LRESULT found = m.find(index, lParam, false);
      if (found < 0) return LB_ERR;
      // With multiple selection only the caret moves to the found item; its selected flag does not
      // change.
      if (m.multi())
        m.caret = static_cast<int>(found);
      else
        m.set_current(static_cast<int>(found));
      m.make_visible(static_cast<int>(found), page_of(hwnd, s));
      repaint(hwnd, s);
      return found;
    }
    case LB_SETCURSEL: {
      LRESULT r = m.set_current(index);
      // The result cannot decide this, as clearing with -1 also returns LB_ERR. make_visible
      // ignores an index past the end.
      if (index >= 0) m.make_visible(index, page_of(hwnd, s));
      repaint(hwnd, s);
      return r;
    }
    case LB_GETCURSEL:
      return m.get_current();
    case LB_SETSEL: {
      // Here wParam is the on/off flag and lParam the index, the other way round from most LB_
      // messages.
      LRESULT r = m.set_selected(wParam != 0, static_cast<int>(lParam));
      repaint(hwnd, s);
      return r;
    }
    case LB_GETSEL:
      return m.is_selected(index);
    case LB_GETSELCOUNT:
      return m.selected_count();
    case LB_GETSELITEMS:
      return m.selected_items(index, reinterpret_cast<int*>(lParam));
    case LB_SELITEMRANGE: {
      LRESULT r = m.select_range(wParam != 0, LOWORD(lParam), HIWORD(lParam));
      repaint(hwnd, s);
      return r;
    }
    case LB_SELITEMRANGEEX: {
      int first = index, last = static_cast<int>(lParam);
      LRESULT r =
          first <= last ? m.select_range(true, first, last) : m.select_range(false, last, first);
      repaint(hwnd, s);
      return r;
    }
    case LB_SETANCHORINDEX:
      if (!m.valid(index)) return LB_ERR;
      m.anchor = index;
      return LB_OKAY;
    case LB_GETANCHORINDEX:
      return m.count() ? m.anchor : LB_ERR;
    case LB_SETCARETINDEX:
      if (!m.valid(index)) return LB_ERR;
      m.caret = index;
      m.make_visible(index, page_of(hwnd, s));
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return m.count() ? m.caret : LB_ERR;
    case LB_GETTOPINDEX:
      return m.top;
    case LB_SETTOPINDEX: {
      LRESULT r = m.set_top(index, page_of(hwnd, s));
      repaint(hwnd, s);
      return r;
    }
    case LB_GETITEMRECT: {
      RECT* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc || !item_rect(hwnd, s, index, rc)) return LB_ERR;
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      int at = item_at(hwnd, s, static_cast<short>(LOWORD(lParam)),
                       static_cast<short>(HIWORD(lParam)), &outside);
      // An empty list answers with index 0 and the outside flag set in the high word.
      if (at < 0) return MAKELRESULT(0, 1);
      return MAKELRESULT(at, outside ? 1 : 0);
    }
    case LB_SETITEMHEIGHT: {
      UINT h = LOWORD(lParam);
      if (h == 0 || h > 255) return LB_ERR;
      // Variable lists set the height of one item; for others the index is ignored and the height
      // holds for the whole list.
      if (m.owner_variable) {
        if (!m.valid(index)) return LB_ERR;
        m.items[static_cast<size_t>(index)].height = h;
      } else {
        m.item_height = h;
        s.height_set = true;
      }
      repaint(hwnd, s);
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
      if (m.owner_variable && !m.valid(index)) return LB_ERR;
      return static_cast<LRESULT>(height_of(s, index));
    case LB_SETTABSTOPS: {
      if (!(GetWindowLong(hwnd, GWL_STYLE) & LBS_USETABSTOPS)) return FALSE;
      const int* tabs = reinterpret_cast<const int*>(lParam);
      if (wParam && !tabs) return FALSE;
      // The stops are copied, so the caller's array may go away. A count of 0 with a null pointer
      // clears them.
      s.tabs.assign(tabs, tabs ? tabs + wParam : tabs);
      repaint(hwnd, s);
      return TRUE;
    }
    case LB_SETHORIZONTALEXTENT:
      s.horizontal_extent = index;
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return s.horizontal_extent;
    case LB_SETCOLUMNWIDTH:
      s.column_width = index;
      return 0;
    case LB_SETLOCALE: {
      DWORD old = s.locale;
      s.locale = static_cast<DWORD>(wParam);
      return static_cast<LRESULT>(old);
    }
    case LB_GETLOCALE:
      return static_cast<LRESULT>(s.locale);
    case LB_INITSTORAGE:
      // Nothing is reserved; the request is only tested against the capacity.
      if (index < 0 || m.count() + static_cast<long>(index) > KVO_LISTBOX_CAPACITY)
        return LB_ERRSPACE;
      return m.count() + index;
    case LB_SETCOUNT:
    case LB_DIR:
    case LB_ADDFILE:
      return LB_ERR;
    case WM_SETREDRAW:
      s.redraw = wParam != 0;
      // Catches up on the changes whose repaints were dropped while redrawing was off.
      if (s.redraw) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      // The font sets the row height only while neither the owner nor LB_SETITEMHEIGHT has.
      if (!m.owner_draw && !s.height_set)
        m.item_height = static_cast<UINT>(font_metrics(s.font).height);
      if (LOWORD(lParam)) repaint(hwnd, s);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE:
      // Asks the dialog manager to pass on arrow keys and characters, which it would otherwise use
      // to move between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      s.focused = true;
      repaint(hwnd, s);
      notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focused = false;
      repaint(hwnd, s);
      notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      mouse_down(hwnd, sp, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      mouse_up(hwnd, sp);
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click arrives as this message and not as WM_LBUTTONDOWN, so
      // captured stays false and the release after it sends no further LBN_SELCHANGE.
      if (s.notify_style) notify(hwnd, LBN_DBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      mouse_move(hwnd, s, wParam, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture; when another one takes it the drag ends
      // without a notification.
      if (reinterpret_cast<HWND>(lParam) != hwnd) s.captured = false;
      return 0;
    case WM_KEYDOWN:
      key_down(hwnd, sp, wParam);
      return 0;
    case WM_CHAR:
      type_char(hwnd, sp, wParam);
      return 0;
    case WM_PAINT:
      paint(hwnd, s);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, so DefWindowProc does not fill it.
      return 1;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The initializer registers the class during static initialization, so no other code has to call
// it. CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all.
const bool kRegistered = [] {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = &listbox_proc;
  wc.lpszClassName = "ListBox";
  return register_system_class(wc) != 0;
}();

}  // namespace

// Tab stops of a list box as LB_SETTABSTOPS gave them (dialog units), for the layer's
// own drawing and for tests.
std::vector<int> listbox_tab_stops(HWND hwnd) {
  auto sp = state_of<ListBoxState>(hwnd, &kListBoxKey);
  // A window without list box state gives an empty list, the same as a list box without tab stops.
  return sp ? sp->tabs : std::vector<int>{};
}

}  // namespace kvo::ctl
