// The drag-and-drop list box: an owner-drawn list box of a dialog whose items the user
// picks up with the left button and drops elsewhere in it. While the button is down the
// list shows the drag cursor and frames the picked item; it draws its own items, with
// tab stops, in the system's selection colours or on the parent's control brush. What a
// drop does to the data behind the list belongs to derived classes, which override the
// button handlers. The list box's parent forwards WM_DRAWITEM, WM_MEASUREITEM and
// WM_DELETEITEM of the list box to it (the dialog framework does so for its dialogs).
#pragma once

#include <cstdint>

#include "foundation/window_classes.h"
#include "kelvo/win_controls.h"

// The cursor shown while an item is dragged, a named cursor of the resource library.
extern const char kDragDropListBoxCursor[];  // "CDragDropListBoxCursor"

class KVO_API CDragDropListBox : public CKvoWnd {
 public:
  // Wraps and subclasses the list box.
  explicit CDragDropListBox(HWND list);

 protected:
  // Frees the tab stops.
  ~CDragDropListBox() override;
  // The brush the parent answers to WM_CTLCOLORLISTBOX for the list box.
  HBRUSH GetCtlBrush(HDC hdc) override;

 public:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // A press starts a drag from the current selection and shows the drag cursor.
  virtual void OnLButtonDown(WPARAM keys, POINT point);
  // A release ends the drag (1), restores the cursor and repaints the picked item; 0 when
  // no drag ran. The list box then handles the release itself.
  virtual int OnLButtonUp(WPARAM keys, POINT point);
  virtual void DrawItem(DRAWITEMSTRUCT* item);
  virtual void DeleteItem(DELETEITEMSTRUCT* item);
  virtual void MeasureItem(MEASUREITEMSTRUCT* item);
  // Tab stops in dialog units, kept in pixels of the list box font's average width.
  virtual void SetTabStops(int count, const int* tabs);
  virtual void HandleSelectionState(DRAWITEMSTRUCT* item, int inflate);
  virtual void HandleFocusState(DRAWITEMSTRUCT* item, int inflate);
  virtual void DrawEntireItem(DRAWITEMSTRUCT* item, int inflate);

 public:
  int32_t m_dragging;   // 1 from a left press until its release
  int32_t m_dragStart;  // the selection right after the press, -1 for none
  int32_t m_tabCount;
  int* m_tabs;            // program-heap array of m_tabCount stops in pixels, or null
  HCURSOR m_savedCursor;  // the list box class's cursor when the object was made
  HCURSOR m_dragCursor;
};
