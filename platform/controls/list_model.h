// The item list shared by the LISTBOX and COMBOBOX classes: texts or item data, sorting,
// searches, single, multiple and extended selection, the caret, anchor and top index, the
// capacity limit, and the WM_DELETEITEM / WM_COMPAREITEM / WM_MEASUREITEM exchanges with
// the owner (the control's parent). Results are the LB_ values, which the CB_ messages
// share.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/internal.h"

namespace kvo::ctl {

struct ListItem {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
  UINT height = 0;  // owner-drawn variable items
};

class ListModel {
 public:
  enum class Selection { kSingle, kMultiple, kExtended, kNone };

  HWND control = nullptr;  // the control whose owner is told
  UINT control_type = ODT_LISTBOX;
  bool has_strings = true;
  bool sorted = false;
  bool owner_draw = false;      // fixed or variable
  bool owner_variable = false;  // each item measured by the owner
  UINT item_height = 16;        // the control's item height (kept by the control)
  Selection selection = Selection::kSingle;

  std::vector<ListItem> items;
  int current = -1;  // the selection of a single-selection list
  int caret = 0;     // the focus item
  int anchor = 0;    // the start of an extended range
  int top = 0;

  int count() const { return static_cast<int>(items.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  bool multi() const {
    return selection == Selection::kMultiple || selection == Selection::kExtended;
  }

  // LB_ADDSTRING / LB_INSERTSTRING: lParam is the text (or the item data without
  // strings). The index, LB_ERR for a bad index, LB_ERRSPACE at capacity.
  LRESULT add(LPARAM value);
  LRESULT insert(int index, LPARAM value);
  // LB_DELETESTRING: the items left, LB_ERR for a bad index.
  LRESULT remove(int index);
  void reset();
  // Every item's WM_DELETEITEM, as when the control is destroyed.
  void delete_all_items();
  // LB_FINDSTRING(EXACT): from the item after start, wrapping; LB_ERR when none.
  LRESULT find(int start, LPARAM value, bool exact) const;
  LRESULT get_text(int index, LPARAM buffer) const;
  LRESULT text_length(int index) const;
  std::string text_of(int index) const;

  // Selection. set_current is LB_SETCURSEL (single selection only).
  LRESULT set_current(int index);
  LRESULT get_current() const;
  LRESULT set_selected(bool on, int index);  // LB_SETSEL
  LRESULT is_selected(int index) const;      // LB_GETSEL
  LRESULT selected_count() const;
  LRESULT selected_items(int max, int* out) const;
  LRESULT select_range(bool on, int first, int last);
  void clear_selection();
  bool selected(int index) const;

  // Top index within the visible rows of the control.
  LRESULT set_top(int index, int page);
  void make_visible(int index, int page);

 private:
  int compare(const ListItem& a, const ListItem& b) const;
  void send_delete(int index);
  void measure(int index);
};

}  // namespace kvo::ctl
