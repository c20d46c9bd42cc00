// The drag-and-drop list box: the drag cursor and the frame of the picked item while the
// button is down, its own drawing of items with tab stops, its measuring, and the drop
// handlers that derived classes override to reorder their data.
#include "foundation/drag_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_gdi.h"
#include "platform/controls/internal.h"

namespace {

// Drives the list box through real window messages and checks the attached object's fields, the
// class cursor, the update region and the drawing that results. The fixture builds a popup parent
// and an owner-drawn list with four strings, and a test then attaches the drag object before it
// presses, releases, draws or measures. Owner-draw messages reach the control directly or by way
// of parent_proc, which sends them back to it. The brush below is shared state: parent_proc
// returns it as the list's background, one test sets it, and TearDown clears it.
HBRUSH g_list_brush = nullptr;

// A dialog-like parent: it hands owner drawing back to the control, as the framework
// does, and answers the list box's colour request.
LRESULT parent_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<LRESULT>(g_list_brush);
    case WM_DRAWITEM:
    // Both structures carry the control's ID, from which the child window is found. If the parent
    // has no such child, the answer is 0 and the structure stays as it came.
    case WM_MEASUREITEM: {
      UINT id = m == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lp)->CtlID
                                 : reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->CtlID;
      HWND control = GetDlgItem(w, static_cast<int>(id));
      return control ? SendMessage(control, m, wp, lp) : 0;
    }
    default:
      return DefWindowProc(w, m, wp, lp);
  }
}

// The cast is unchecked, so this holds only for a list to which a CDragDropListBox or a class
// derived from it has been attached.
CDragDropListBox* object_of(HWND list) {
  return static_cast<CDragDropListBox*>(CKvoWnd::FromHandle(list));
}

// Control ID 20 ties the fixture together: the list is created with it, item() writes it into
// CtlID, and the tests pass it as wParam.
class DragList : public testing::Test {
 protected:
  void SetUp() override {
    kvoGdiSetScreenBackend(KVO_GDI_RECORDING);
    WNDCLASS wc{};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "DragTestParent";
    ASSERT_NE(RegisterClass(&wc), 0);
    parent = CreateWindowEx(0, "DragTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                            nullptr, nullptr, nullptr);
    list = CreateWindowEx(0, "LISTBOX", "",
                          WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0, 0, 200,
                          150, parent, reinterpret_cast<HMENU>(20), nullptr, nullptr);
    font =
        CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The empty fourth string, index 3, is the edge case for drawing without text and for
    // measuring without a text width.
    for (const char* text : {"alpha", "beta", "gamma", ""})
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // Clearing the brush first keeps parent_proc from returning a handle that a test has already
  // deleted. Destroying the parent destroys its child list too, so the font is deleted after the
  // window that uses it.
  void TearDown() override {
    g_list_brush = nullptr;
    DestroyWindow(parent);
    DeleteObject(font);
  }
  // LB_GETITEMRECT gives client coordinates, the same ones the mouse messages carry, so the centre
  // can go into lParam unchanged.
  POINT centre_of(int index) {
    RECT rc{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  // SendMessage returns after the list has handled the click, so a test can read the drag state on
  // the next line.
  void press(int index) {
    POINT p = centre_of(index);
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }
  void release(int index) {
    POINT p = centre_of(index);
    SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }
  // The rectangle is 60 by 14 at the origin whatever the index, so tests can probe fixed pixels:
  // (0, 0) lies on its edge and (30, 7) in its middle.
  DRAWITEMSTRUCT item(HDC dc, int index, UINT action, UINT state) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = 20;
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = list;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, 60, 14};
    return dis;
  }

  HWND parent = nullptr, list = nullptr;
  HFONT font = nullptr;
};

TEST_F(DragList, PressShowsTheDragCursorAndReleaseRestoresIt) {
  // Read before the object is attached, so it is the plain list's cursor that m_savedCursor has to
  // match and that the release has to bring back.
  HCURSOR class_cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(list, GCLP_HCURSOR));
  kvoDragDropUdsOrder(list, 0);
  CDragDropListBox* box = object_of(list);
  ASSERT_NE(box, nullptr);
  HCURSOR drag = LoadCursor(res_module(), "CDragDropListBoxCursor");
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(box->m_dragCursor, drag);
  EXPECT_EQ(box->m_savedCursor, class_cursor);

  press(1);
  EXPECT_EQ(box->m_dragging, 1);
  EXPECT_EQ(box->m_dragStart, 1) << "the list box moved its selection first";
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtr(list, GCLP_HCURSOR)), drag);
  EXPECT_EQ(GetCursor(), drag);

  // Empties the update region, so the rectangle found after the release comes from the release
  // alone and not from the repainting that the press caused.
  ValidateRect(list, nullptr);
  release(1);
  EXPECT_EQ(box->m_dragging, 0);
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtr(list, GCLP_HCURSOR)), class_cursor);
  EXPECT_EQ(GetCursor(), class_cursor);
  RECT item_rc{}, update{};
  SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item_rc));
  ASSERT_TRUE(GetUpdateRect(list, &update, FALSE));
  EXPECT_EQ(update.top, item_rc.top) << "the picked item is repainted";
  EXPECT_EQ(update.bottom, item_rc.bottom);
}

// Pixels of an image context show the frame: the picked item is framed in the highlight
// colour while the button is down, even when another item has become the selection.
TEST_F(DragList, PickedItemKeepsItsFrameWhileDragged) {
  g_list_brush = CreateSolidBrush(RGB(0, 0, 255));
  kvoDragDropUdsOrder(list, 0);
  // Draws item 1 with an item state of 0, so a highlight colour at the edge cannot come from
  // ODS_SELECTED. Returns the edge pixel and the middle pixel.
  auto frame_colour = [&](UINT action) {
    HDC dc = kvoCreateImageDC(80, 20, 96);
    DRAWITEMSTRUCT dis = item(dc, 1, action, 0);
    SendMessage(list, WM_DRAWITEM, 20, reinterpret_cast<LPARAM>(&dis));
    COLORREF edge = GetPixel(dc, 0, 0), inside = GetPixel(dc, 30, 7);
    DeleteDC(dc);
    return std::make_pair(edge, inside);
  };
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  press(1);
  // Moves the selection to item 2 while item 1 is still the picked one. A frame that followed the
  // current selection would now be missing from item 1.
  SendMessage(list, LB_SETCURSEL, 2, 0);
  for (UINT action : {static_cast<UINT>(ODA_DRAWENTIRE), static_cast<UINT>(ODA_SELECT)}) {
    auto colours = frame_colour(action);
    EXPECT_EQ(colours.first, highlight) << action;
    EXPECT_EQ(colours.second, RGB(0, 0, 255)) << "filled with the parent's brush";
  }
  release(1);
  auto after = frame_colour(ODA_DRAWENTIRE);
  EXPECT_EQ(after.first, RGB(0, 0, 255)) << "no frame once released";
  DeleteObject(g_list_brush);
}

TEST_F(DragList, ItemsAreDrawnWithTheirTextAndTabs) {
  kvoDragDropUdsOrder(list, 0);
  struct Case {
    int index;
    std::vector<int> tabs;  // dialog units, none: plain text
    // The stops decide the call, not the text: "gamma" contains no tab character, yet with stops
    // set it must go through TabbedTextOut.
    const char* text_call;  // null: no text drawn
  } cases[] = {{0, {}, "TextOut"}, {2, {8, 16}, "TabbedTextOut"}, {3, {}, nullptr}};
  for (const auto& c : cases) {
    // Sent for an empty vector too: a count of 0 removes the stops that the case before has set,
    // so the cases do not affect one another.
    SendMessage(list, LB_SETTABSTOPS, c.tabs.size(), reinterpret_cast<LPARAM>(c.tabs.data()));
    HDC dc = kvoCreateRecordingDC(80, 20, 96);
    DRAWITEMSTRUCT dis = item(dc, c.index, ODA_DRAWENTIRE, ODS_SELECTED);
    SendMessage(list, WM_DRAWITEM, 20, reinterpret_cast<LPARAM>(&dis));
    std::vector<std::string> names;
    for (const auto& call : gdi::recorded_calls(dc)) names.push_back(call.name);
    ASSERT_FALSE(names.empty());
    // The fill has to come first, since a later one would cover the text.
    EXPECT_EQ(names.front(), "FillRect") << c.index;
    bool drew_text = false;
    for (const auto& call : gdi::recorded_calls(dc)) {
      if (call.name != "TextOut" && call.name != "TabbedTextOut") continue;
      if (c.text_call && call.name == c.text_call) {
        drew_text = true;
        EXPECT_EQ(call.logical[0], 0) << "at the rectangle's corner";
        EXPECT_EQ(call.logical[1], 0);
        // A transparent background mode leaves the filled rectangle visible behind the letters;
        // the text colour follows from the ODS_SELECTED state passed in above.
        EXPECT_EQ(call.bk_mode, TRANSPARENT);
        EXPECT_EQ(call.text_color, GetSysColor(COLOR_HIGHLIGHTTEXT));
      }
    }
    EXPECT_EQ(drew_text, c.text_call != nullptr) << c.index;
    if (!c.text_call) {
      for (const auto& n : names) EXPECT_TRUE(n != "TextOut" && n != "TabbedTextOut") << n;
    }
    DeleteDC(dc);
  }
}

TEST_F(DragList, TabStopsAreKeptInPixelsOfTheFont) {
  kvoDragDropUdsOrder(list, 0);
  CDragDropListBox* box = object_of(list);
  struct Case {
    std::vector<int> dialog_units;
    std::vector<int> pixels;
  } cases[] = {{{8, 16}, {12, 24}}, {{4}, {6}}, {{}, {}}, {{5, 7}, {7, 10}}};
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessage(list, LB_SETTABSTOPS, c.dialog_units.size(),
                          reinterpret_cast<LPARAM>(c.dialog_units.data())),
              1);
    ASSERT_EQ(box->m_tabCount, static_cast<int32_t>(c.pixels.size()));
    for (size_t i = 0; i < c.pixels.size(); ++i) EXPECT_EQ(box->m_tabs[i], c.pixels[i]);
    EXPECT_TRUE(kvo::ctl::listbox_tab_stops(list).empty()) << "the list box keeps none itself";
  }
}

TEST_F(DragList, ItemsAreMeasuredByTheirText) {
  kvoDragDropUdsOrder(list, 0);
  struct Case {
    int index;
    UINT width, height;
  } cases[] = {{0, 30, 14}, {1, 24, 14}, {3, 200, 14}};
  for (const auto& c : cases) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = 20;
    mis.itemID = static_cast<UINT>(c.index);
    // Goes to the parent, as the system sends it, so the way back through parent_proc is covered
    // as well.
    EXPECT_EQ(SendMessage(parent, WM_MEASUREITEM, 20, reinterpret_cast<LPARAM>(&mis)), 1);
    EXPECT_EQ(mis.itemWidth, c.width) << c.index;
    EXPECT_EQ(mis.itemHeight, c.height) << c.index;
  }
}

TEST_F(DragList, RedrawSwitchShowsAndHidesTheList) {
  kvoDragDropUdsOrder(list, 0);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VISIBLE);
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VISIBLE);
}

// A derived list that moves the picked item to where it is dropped, as the valid-values
// list does with its rows.
class ReorderingList : public CDragDropListBox {
 public:
  explicit ReorderingList(HWND list) : CDragDropListBox(list) {}

 protected:
  int OnLButtonUp(WPARAM keys, POINT point) override {
    // Both fields are read before the base handler runs, because that handler ends the drag and
    // sets m_dragging to 0.
    int from = m_dragStart;
    bool dragged = m_dragging != 0;
    int ended = CDragDropListBox::OnLButtonUp(keys, point);
    // The low word is the index of the nearest item, and the high word is nonzero when the point
    // lies outside the client area, in which case nothing is moved.
    LRESULT hit = SendMessage(m_hwnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    int to = static_cast<int>(LOWORD(hit));
    if (dragged && ended && from >= 0 && !HIWORD(hit) && to != from) {
      char text[64] = {};
      SendMessage(m_hwnd, LB_GETTEXT, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(text));
      // Deleting before inserting makes the item end at index "to" in both directions. Moving 0 to
      // 2 in alpha, beta, gamma leaves beta, gamma, and inserting at 2 gives beta, gamma, alpha.
      SendMessage(m_hwnd, LB_DELETESTRING, static_cast<WPARAM>(from), 0);
      SendMessage(m_hwnd, LB_INSERTSTRING, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(text));
      SendMessage(m_hwnd, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
    }
    return ended;
  }
};

TEST_F(DragList, DerivedListReordersOnDrop) {
  // The pointer is not kept: from here on the object is reached through its window, by object_of.
  new ReorderingList(list);
  auto texts = [&] {
    std::string out;
    for (int i = 0; i < 4; ++i) {
      char text[64] = {};
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out += std::string(text) + ",";
    }
    return out;
  };
  struct Case {
    int from, to;
    std::string order;
  } cases[] = {
      {0, 2, "beta,gamma,alpha,,"}, {2, 2, "beta,gamma,alpha,,"}, {1, 0, "gamma,beta,alpha,,"}};
  for (const auto& c : cases) {
    press(c.from);
    release(c.to);
    EXPECT_EQ(texts(), c.order) << c.from << " to " << c.to;
    EXPECT_EQ(object_of(list)->m_dragging, 0);
  }
  // A release without a press moves nothing.
  release(3);
  EXPECT_EQ(texts(), "gamma,beta,alpha,,");
}

TEST_F(DragList, NothingIsAttachedToNoWindow) {
  kvoDragDropUdsOrder(nullptr, 0);
  // A handle value that belongs to no window; like the null handle above, it must be passed over
  // without harm.
  kvoDragDropUdsOrder(reinterpret_cast<HWND>(0x7fff1234), 0);
  kvoDragDropUdsOrder(list, 0);
  kvoDragDropUdsOrder(list, 0);  // a second object takes over the first one's place
  EXPECT_NE(object_of(list), nullptr);
  press(0);
  release(0);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
}

}  // namespace
