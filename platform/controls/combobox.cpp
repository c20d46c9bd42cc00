// The COMBOBOX class: simple, drop-down and drop-down-list combo boxes. The list is the
// shared item list (list_model.h); simple and drop-down combos have an EDIT child (id 1001)
// whose notifications come back as CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_SETFOCUS and
// CBN_KILLFOCUS. The user opens the list (CBN_DROPDOWN), chooses an item (CBN_SELENDOK,
// CBN_CLOSEUP, CBN_SELCHANGE, then the edit field shows it) or closes it without a choice
// (CBN_SELENDCANCEL, CBN_CLOSEUP); arrow keys on a closed list choose the next item at
// once (CBN_SELCHANGE).
#include <algorithm>

#include "kelvo/win_gdi.h"
#include "platform/controls/list_model.h"

namespace kvo::ctl {
namespace {

// Runs the ComboBox window class: combo_proc finds the ComboState attached to the window under the
// address of kComboKey and passes the work to the helpers, while the items live in the ListModel
// inside that state. A user's choice runs through choose or keyboard_select, which set the model,
// notify the parent and then refresh the edit child; CB_SETCURSEL and CB_SELECTSTRING write the
// model directly and send no notification. notify sends synchronously, so the parent may destroy
// the window during the call. That is why the code asks IsWindow afterwards and holds the state by
// shared_ptr.
const char kComboKey = 0;
const int kEditId = 1001;

// State of one combo box. edit stays null for a drop-down list, and much of the code uses that to
// tell the two kinds apart. type holds one of the three CBS_ kinds, not the whole style.
struct ComboState {
  ListModel model;
  HWND edit = nullptr;
  UINT type = CBS_DROPDOWN;
  bool dropped = false;
  bool focused = false;
  bool extended_ui = false;
  HFONT font = nullptr;
  // Height of the selection field, kept apart from model.item_height because an owner-draw parent
  // or CB_SETITEMHEIGHT can set the two separately.
  UINT field_height = 0;
  // Zero means that no width was set, and CB_GETDROPPEDWIDTH then answers with the width of the
  // window.
  int dropped_width = 0;
  int horizontal_extent = 0;
  DWORD locale = 0x0409;
};

// The edit field shows the current item, selected.
void update_edit(ComboState& s) {
  // A drop-down list has no edit child; it shows its item when it is painted.
  if (!s.edit) return;
  std::string text = s.model.current >= 0 ? s.model.text_of(s.model.current) : std::string();
  // The edit child knows that it sits in a combo and does not notify on WM_SETTEXT, so this
  // refresh never comes back to the parent as CBN_EDITCHANGE.
  SetWindowText(s.edit, text.c_str());
  SendMessage(s.edit, EM_SETSEL, 0, -1);
}

// Opens the list, which here means setting a flag that the key, focus and mouse code tests. A
// simple combo shows its list permanently, so dropped stays false for it.
void drop(HWND hwnd, ComboState& s) {
  if (s.type == CBS_SIMPLE || s.dropped) return;
  // Sent before the flag is set: the parent can fill the list now, and CB_GETDROPPEDSTATE still
  // answers FALSE during this call.
  notify(hwnd, CBN_DROPDOWN);
  s.dropped = true;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Ends a selection. The SELENDOK or SELENDCANCEL part is sent even for a simple combo or a closed
// list; CBN_CLOSEUP follows only if a list was open and the window survived the first
// notification.
void roll_up(HWND hwnd, ComboState& s, bool ok) {
  notify(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (s.type != CBS_SIMPLE && s.dropped && IsWindow(hwnd)) {
    // Cleared before CBN_CLOSEUP, so a handler that asks for the dropped state sees a closed list.
    s.dropped = false;
    notify(hwnd, CBN_CLOSEUP);
  }
}

// A choice of the user from the list, in the order of a click.
void choose(HWND hwnd, std::shared_ptr<ComboState> sp, int index) {
  ComboState& s = *sp;
  // Set before the notifications, so that CB_GETCURSEL in a handler already gives the new item.
  // The edit text follows after CBN_SELCHANGE, so a handler that reads the text of a combo with an
  // edit child still gets the old one.
  s.model.current = index;
  s.model.caret = index;
  roll_up(hwnd, s, true);
  if (!IsWindow(hwnd)) return;
  notify(hwnd, CBN_SELCHANGE);
  // Shows model.current as it is now, not index: if the CBN_SELCHANGE handler selected another
  // item, that one appears.
  if (IsWindow(hwnd)) update_edit(s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// A keyboard move on the list: selects at once.
void keyboard_select(HWND hwnd, std::shared_ptr<ComboState> sp, int index) {
  ComboState& s = *sp;
  // Checked before anything changes, so an index outside the list neither moves the selection nor
  // notifies.
  if (!s.model.valid(index)) return;
  s.model.current = index;
  s.model.caret = index;
  notify(hwnd, CBN_SELCHANGE);
  if (IsWindow(hwnd)) update_edit(s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Handles keys for both kinds of combo; the edit child forwards its navigation keys to the same
// place. The tests run from opening and closing to moving, because Down can mean either, depending
// on Alt, the extended interface and the dropped state.
void key_down(HWND hwnd, std::shared_ptr<ComboState> sp, WPARAM vk, bool alt) {
  ComboState& s = *sp;
  // Alt with an arrow, or F4, toggles the list. Closing it this way counts as accepting.
  if ((alt && (vk == VK_DOWN || vk == VK_UP)) || vk == VK_F4) {
    if (s.dropped)
      roll_up(hwnd, s, true);
    else
      drop(hwnd, s);
    return;
  }
  if (alt) return;
  // Return accepts and Escape cancels. Neither writes model.current, because arrow keys on the
  // open list have already moved it.
  if (s.dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    roll_up(hwnd, s, vk == VK_RETURN);
    return;
  }
  // With the extended interface, Down on a closed list opens it instead of selecting the next
  // item.
  if (s.extended_ui && !s.dropped && vk == VK_DOWN && s.type != CBS_SIMPLE) {
    drop(hwnd, s);
    return;
  }
  int n = s.model.count();
  if (!n) return;
  int cur = s.model.current;
  int next = cur;
  switch (vk) {
    case VK_UP:
      // With no selection (cur is -1), the arrow and page keys all go to the first item.
      next = cur < 0 ? 0 : std::max(cur - 1, 0);
      break;
    case VK_DOWN:
      next = cur < 0 ? 0 : std::min(cur + 1, n - 1);
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = n - 1;
      break;
    case VK_PRIOR:
      next = cur < 0 ? 0 : std::max(cur - 8, 0);
      break;
    case VK_NEXT:
      // A page is 8 items, the number of rows CB_GETDROPPEDCONTROLRECT reports. With 10 items and
      // cur 5, this gives min(13, 9) = 9.
      next = cur < 0 ? 0 : std::min(cur + 8, n - 1);
      break;
    default:
      return;
  }
  // At either end next equals cur, so holding the key down sends no repeated CBN_SELCHANGE.
  if (next != cur) keyboard_select(hwnd, sp, next);
}

// Turns the window style into state during WM_CREATE. The heights must be settled before the edit
// child is created, since the child takes field_height as its own height.
void create(HWND hwnd, ComboState& s, const CREATESTRUCT* cs) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  // The low two bits hold the kind as a number, not as separate flags: 1 is simple, 2 drop-down, 3
  // drop-down list. Zero falls back to drop-down.
  s.type = style & 3;
  if (s.type == 0) s.type = CBS_DROPDOWN;
  ListModel& m = s.model;
  m.control = hwnd;
  m.control_type = ODT_COMBOBOX;
  m.owner_draw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  m.owner_variable = (style & CBS_OWNERDRAWVARIABLE) != 0;
  // Items without owner drawing have text in any case; owner-drawn ones have it only with
  // CBS_HASSTRINGS.
  m.has_strings = !m.owner_draw || (style & CBS_HASSTRINGS);
  m.sorted = (style & CBS_SORT) != 0;
  m.item_height = static_cast<UINT>(font_metrics(nullptr).height);
  // The field is 6 pixels taller than an item, so an item height of 16 gives a field of 22.
  // WM_SETFONT uses the same rule.
  s.field_height = m.item_height + 6;
  if (style & CBS_OWNERDRAWFIXED) {
    // The selection field (item -1), then the list items.
    for (int item : {-1, 0}) {
      MEASUREITEMSTRUCT mis{};
      mis.CtlType = ODT_COMBOBOX;
      mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      mis.itemID = static_cast<UINT>(item);
      // Filled in beforehand, so a parent that ignores WM_MEASUREITEM leaves the default in place;
      // an answer of zero is dropped below for the same result.
      mis.itemHeight = m.item_height;
      SendMessage(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
      if (!mis.itemHeight) continue;
      if (item < 0)
        s.field_height = mis.itemHeight;
      else
        m.item_height = mis.itemHeight;
    }
  }
  if (s.type != CBS_DROPDOWNLIST) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD edit_style = WS_CHILD | WS_VISIBLE;
    if (style & CBS_AUTOHSCROLL) edit_style |= ES_AUTOHSCROLL;
    if (style & CBS_UPPERCASE) edit_style |= ES_UPPERCASE;
    if (style & CBS_LOWERCASE) edit_style |= ES_LOWERCASE;
    if (style & CBS_OEMCONVERT) edit_style |= ES_OEMCONVERT;
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(hwnd, GWLP_HINSTANCE));
    // The child starts with the window name given to the combo. Its own WM_CREATE recognizes the
    // parent class and switches to combo behaviour.
    s.edit = CreateWindowEx(0, "Edit", cs && cs->lpszName ? cs->lpszName : "", edit_style, 0, 0,
                            rc.right, static_cast<int>(s.field_height), hwnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), inst, nullptr);
  }
}

// Translates the edit child's EN_ codes into CBN_ codes for the parent of the combo.
void edit_notification(HWND hwnd, ComboState& s, WORD code) {
  switch (code) {
    case EN_SETFOCUS:
      // The flag makes CBN_SETFOCUS go out once per stay, even if the focus returns to the edit
      // from the combo window itself.
      if (!s.focused) {
        s.focused = true;
        notify(hwnd, CBN_SETFOCUS);
      }
      break;
    case EN_KILLFOCUS: {
      HWND now = GetFocus();
      // Focus moving between the combo and its own edit child is not a loss for the parent.
      if (now == hwnd || now == s.edit) break;
      // Leaving with an open list cancels it, and does so before CBN_KILLFOCUS.
      if (s.dropped) roll_up(hwnd, s, false);
      if (!IsWindow(hwnd)) break;
      s.focused = false;
      notify(hwnd, CBN_KILLFOCUS);
      break;
    }
    case EN_CHANGE:
      notify(hwnd, CBN_EDITCHANGE);
      break;
    case EN_UPDATE:
      notify(hwnd, CBN_EDITUPDATE);
      break;
    default:
      break;
  }
}

// Lets the parent draw the selection field of an owner-drawn drop-down list. BeginPaint and
// EndPaint run for the other kinds too, because otherwise the update region would stay invalid and
// WM_PAINT would keep coming.
void paint(HWND hwnd, const ComboState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc && s.model.owner_draw && s.type == CBS_DROPDOWNLIST) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    // With no selection this becomes the unsigned form of -1, and itemData stays zero.
    dis.itemID = static_cast<UINT>(s.model.current);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_COMBOBOXEDIT | (s.focused ? ODS_FOCUS | ODS_SELECTED : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    dis.rcItem.bottom = dis.rcItem.top + static_cast<LONG>(s.field_height);
    if (s.model.valid(s.model.current))
      dis.itemData = s.model.items[static_cast<size_t>(s.model.current)].data;
    SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
  EndPaint(hwnd, &ps);
}

LRESULT combo_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) attach(hwnd, &kComboKey, std::make_shared<ComboState>());
  // This local copy keeps the state alive until the message is done, even if a notification
  // destroys the window meanwhile.
  auto sp = state_of<ComboState>(hwnd, &kComboKey);
  if (!sp) return DefWindowProc(hwnd, msg, wParam, lParam);
  ComboState& s = *sp;
  ListModel& m = s.model;
  int index = static_cast<int>(wParam);
  switch (msg) {
    case WM_CREATE:
      create(hwnd, s, reinterpret_cast<const CREATESTRUCT*>(lParam));
      return 0;
    case WM_DESTROY:
      m.delete_all_items();
      break;
    case WM_COMMAND:
      if (s.edit && reinterpret_cast<HWND>(lParam) == s.edit) {
        edit_notification(hwnd, s, HIWORD(wParam));
        return 0;
      }
      break;
    case CB_ADDSTRING:
      return m.add(lParam);
    case CB_INSERTSTRING:
      return m.insert(index, lParam);
    case CB_DELETESTRING:
      return m.remove(index);
    case CB_RESETCONTENT:
      m.reset();
      if (s.edit) SetWindowText(s.edit, "");
      InvalidateRect(hwnd, nullptr, TRUE);
      return CB_OKAY;
    case CB_GETCOUNT:
      return m.count();
    case CB_GETLBTEXT:
      return m.get_text(index, lParam);
    case CB_GETLBTEXTLEN:
      return m.text_length(index);
    case CB_FINDSTRING:
      return m.find(index, lParam, false);
    case CB_FINDSTRINGEXACT:
      return m.find(index, lParam, true);
    case CB_GETITEMDATA:
      return m.valid(index) ? static_cast<LRESULT>(m.items[static_cast<size_t>(index)].data)
                            : CB_ERR;
    case CB_SETITEMDATA:
      if (!m.valid(index)) return CB_ERR;
      m.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
      return CB_OKAY;
    case CB_SETCURSEL:
      // An invalid index, -1 included, clears the selection and the edit text, and the answer is
      // CB_ERR even when clearing was the purpose.
      if (!m.valid(index)) {
        m.current = -1;
        update_edit(s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return CB_ERR;
      }
      m.current = m.caret = index;
      update_edit(s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return index;
    case CB_GETCURSEL:
      return m.current >= 0 ? m.current : CB_ERR;
    case CB_SELECTSTRING: {
      LRESULT found = m.find(index, lParam, false);
      // A failed search leaves the present selection alone, unlike a bad index in CB_SETCURSEL.
      if (found < 0) return CB_ERR;
      m.current = m.caret = static_cast<int>(found);
      update_edit(s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return found;
    }
    case CB_GETEDITSEL:
      return s.edit ? SendMessage(s.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      // The casts through short keep the sign: an end of 0xFFFF becomes -1, so the pair 0 and -1
      // selects the whole text.
      SendMessage(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                  static_cast<short>(HIWORD(lParam)));
      return TRUE;
    case CB_LIMITTEXT:
      if (s.edit) SendMessage(s.edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_SHOWDROPDOWN:
      if (wParam && !s.dropped)
        drop(hwnd, s);
      else if (!wParam && s.dropped)
        roll_up(hwnd, s, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      RECT* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc) return CB_ERR;
      GetWindowRect(hwnd, rc);
      // Field, 8 items and 2 more pixels: with a field of 22 and items of 16 this is 22 + 128 + 2
      // = 152. A dropped width can widen the rectangle but not narrow it.
      rc->bottom = rc->top + static_cast<LONG>(s.field_height + 8 * m.item_height + 2);
      if (s.dropped_width > rc->right - rc->left) rc->right = rc->left + s.dropped_width;
      return CB_OKAY;
    }
    case CB_SETITEMHEIGHT: {
      UINT h = LOWORD(lParam);
      if (h == 0 || h > 255) return CB_ERR;
      // Index -1 means the selection field. One item gets its own height only under the variable
      // owner-draw style; otherwise the height holds for the whole list.
      if (index == -1)
        s.field_height = h;
      else if (m.owner_variable && m.valid(index))
        m.items[static_cast<size_t>(index)].height = h;
      else
        m.item_height = h;
      return CB_OKAY;
    }
    case CB_GETITEMHEIGHT:
      if (index == -1) return static_cast<LRESULT>(s.field_height);
      if (m.owner_variable && m.valid(index) && m.items[static_cast<size_t>(index)].height)
        return static_cast<LRESULT>(m.items[static_cast<size_t>(index)].height);
      return static_cast<LRESULT>(m.item_height);
    case CB_SETEXTENDEDUI:
      s.extended_ui = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return s.extended_ui ? TRUE : FALSE;
    case CB_GETTOPINDEX:
      return m.top;
    case CB_SETTOPINDEX:
      return m.set_top(index, 8) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_GETHORIZONTALEXTENT:
      return s.horizontal_extent;
    case CB_SETHORIZONTALEXTENT:
      s.horizontal_extent = index;
      return 0;
    case CB_GETDROPPEDWIDTH: {
      if (s.dropped_width) return s.dropped_width;
      RECT rc;
      GetWindowRect(hwnd, &rc);
      return rc.right - rc.left;
    }
    case CB_SETDROPPEDWIDTH:
      s.dropped_width = index;
      return s.dropped_width;
    case CB_INITSTORAGE:
      // Checks that the additional items would fit and reserves nothing. With 100 items and 50
      // announced, the answer is 150.
      if (index < 0 || m.count() + static_cast<long>(index) > KVO_LISTBOX_CAPACITY)
        return CB_ERRSPACE;
      return m.count() + index;
    case CB_SETLOCALE: {
      DWORD old = s.locale;
      s.locale = static_cast<DWORD>(wParam);
      return static_cast<LRESULT>(old);
    }
    case CB_GETLOCALE:
      return static_cast<LRESULT>(s.locale);
    case CB_DIR:
      return CB_ERR;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      if (s.edit) {
        SetWindowText(s.edit, text ? text : "");
        DefWindowProc(hwnd, msg, wParam, lParam);
        return TRUE;
      }
      // A drop-down list has no free text, so setting the text means selecting the item that
      // matches it exactly. Without a match nothing changes.
      LRESULT found = m.find(-1, lParam, true);
      if (found < 0) return CB_ERR;
      m.current = m.caret = static_cast<int>(found);
      DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case WM_GETTEXT:
      if (s.edit) return SendMessage(s.edit, WM_GETTEXT, wParam, lParam);
      return copy_text(m.current >= 0 ? m.text_of(m.current) : std::string(), wParam, lParam);
    case WM_GETTEXTLENGTH:
      if (s.edit) return SendMessage(s.edit, WM_GETTEXTLENGTH, 0, 0);
      return m.current >= 0 ? static_cast<LRESULT>(m.text_of(m.current).size()) : 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      // Owner-drawn combos keep the heights their parent measured.
      if (!m.owner_draw) {
        m.item_height = static_cast<UINT>(font_metrics(s.font).height);
        s.field_height = m.item_height + 6;
      }
      if (s.edit) SendMessage(s.edit, WM_SETFONT, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_SIZE:
      if (s.edit) MoveWindow(s.edit, 0, 0, LOWORD(lParam), static_cast<int>(s.field_height), FALSE);
      return 0;
    case WM_ENABLE:
      if (s.edit) EnableWindow(s.edit, wParam != 0);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
      const MSG* mm = reinterpret_cast<const MSG*>(lParam);
      // Claims Return and Escape while the list is open, so that a dialog does not use them for
      // its default or cancel button.
      if (s.dropped && mm && mm->message == WM_KEYDOWN &&
          (mm->wParam == VK_RETURN || mm->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETFOCUS:
      if (s.edit) {
        // Passes the focus on to the child. CBN_SETFOCUS then comes from its EN_SETFOCUS, not from
        // this branch.
        SetFocus(s.edit);
        if (IsWindow(s.edit)) SendMessage(s.edit, EM_SETSEL, 0, -1);
        return 0;
      }
      if (!s.focused) {
        s.focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        notify(hwnd, CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS: {
      HWND now = reinterpret_cast<HWND>(wParam);
      if (s.edit && (now == s.edit || now == hwnd)) return 0;
      // If the edit child has already reported the loss through EN_KILLFOCUS, the flag is clear
      // and nothing is sent twice.
      if (s.edit && !s.focused) return 0;
      if (s.dropped) roll_up(hwnd, s, false);
      if (!IsWindow(hwnd)) return 0;
      if (s.focused) {
        s.focused = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        notify(hwnd, CBN_KILLFOCUS);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd && GetFocus() != s.edit) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      if (s.dropped)
        roll_up(hwnd, s, true);
      else
        drop(hwnd, s);
      return 0;
    case WM_KEYDOWN:
      key_down(hwnd, sp, wParam, false);
      return 0;
    case WM_SYSKEYDOWN:
      // Other Alt combinations must reach DefWindowProc, which handles the system keys such as
      // Alt+F4.
      if (wParam == VK_DOWN || wParam == VK_UP) {
        key_down(hwnd, sp, wParam, true);
        return 0;
      }
      break;
    case WM_CHAR:
      // Typing a character in a drop-down list searches for an item that starts with it. Items
      // without strings cannot be searched, and combos with an edit child leave typing to the
      // child.
      if (!s.edit && m.has_strings && wParam >= 0x20) {
        char key[2] = {static_cast<char>(wParam), 0};
        LRESULT found = m.find(m.current, reinterpret_cast<LPARAM>(key), false);
        if (found >= 0) keyboard_select(hwnd, sp, static_cast<int>(found));
      }
      return 0;
    case WM_PAINT:
      paint(hwnd, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The initializer runs during static initialization and registers the class as a side effect.
const bool kRegistered = [] {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_PARENTDC | CS_VREDRAW | CS_HREDRAW;
  wc.lpfnWndProc = &combo_proc;
  wc.lpszClassName = "ComboBox";
  return register_system_class(wc) != 0;
}();

}  // namespace

// Plays a user's click on an item, with the same notifications in the same order. False means no
// combo state or an invalid index; true is also returned when a handler destroys the window
// halfway.
bool combo_user_select(HWND combo, int index) {
  auto sp = state_of<ComboState>(combo, &kComboKey);
  if (!sp || !sp->model.valid(index)) return false;
  // The user clicks the combo (it takes the focus and opens), then the item.
  HWND focus = GetFocus();
  if (focus != combo && focus != sp->edit) SetFocus(combo);
  if (!IsWindow(combo)) return true;
  drop(combo, *sp);
  if (!IsWindow(combo)) return true;
  choose(combo, sp, index);
  return true;
}

}  // namespace kvo::ctl
