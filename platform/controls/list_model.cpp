// The item list of list boxes and combo boxes: see list_model.h.
#include "platform/controls/list_model.h"

#include <algorithm>
#include <cstring>

#include "kelvo/win_kernel.h"

namespace kvo::ctl {

// Keeps a list's items and its index state (current, caret, anchor, top) in step while items are
// added, removed, searched and selected. add finds the sorted place through compare and hands over
// to insert, which shifts the indices; remove shifts them back after send_delete has told the
// owner. compare, send_delete and measure send their messages synchronously to the control's
// parent, whose handler may change this same list, so remove and measure test their index again
// afterwards. The selection lives in current for a single-selection list and in the items' own
// flags for a multiple or extended one.
int ListModel::compare(const ListItem& a, const ListItem& b) const {
  if (has_strings) return lstrcmpi(a.text.c_str(), b.text.c_str());
  // Owner-drawn items without strings are ordered by the owner.
  COMPAREITEMSTRUCT cis{};
  cis.CtlType = control_type;
  cis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
  cis.hwndItem = control;
  cis.itemID1 = static_cast<UINT>(-1);
  cis.itemData1 = a.data;
  cis.itemID2 = static_cast<UINT>(-1);
  cis.itemData2 = b.data;
  return static_cast<int>(
      SendMessage(GetParent(control), WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis)));
}

void ListModel::send_delete(int index) {
  const ListItem& it = items[static_cast<size_t>(index)];
  // A plain item with zero data gives the owner nothing to release, so only owner-drawn lists and
  // items with data cause a message.
  if (!owner_draw && !it.data) return;
  DELETEITEMSTRUCT dis{};
  dis.CtlType = control_type;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
  dis.itemID = static_cast<UINT>(index);
  dis.hwndItem = control;
  dis.itemData = it.data;
  if (HWND owner = GetParent(control))
    SendMessage(owner, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void ListModel::measure(int index) {
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = control_type;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
  mis.itemID = static_cast<UINT>(index);
  // The common height goes in as the default, so an owner that leaves the field alone gets it
  // back.
  mis.itemHeight = item_height;
  mis.itemData = items[static_cast<size_t>(index)].data;
  if (HWND owner = GetParent(control))
    SendMessage(owner, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  // The owner's handler may have removed items, so the index is tested before the answer is
  // stored.
  if (valid(index)) items[static_cast<size_t>(index)].height = mis.itemHeight;
}

namespace {

bool at_capacity(const ListModel& m) {
  if (m.count() < KVO_LISTBOX_CAPACITY) return false;
  notify(m.control, m.control_type == ODT_COMBOBOX ? CBN_ERRSPACE : LBN_ERRSPACE);
  return true;
}

ListItem make_item(const ListModel& m, LPARAM value) {
  ListItem it;
  if (m.has_strings) {
    const char* text = reinterpret_cast<const char*>(value);
    // A null text gives an item with an empty string.
    if (text) it.text = text;
  } else {
    it.data = static_cast<ULONG_PTR>(value);
  }
  return it;
}

}  // namespace

LRESULT ListModel::add(LPARAM value) {
  if (at_capacity(*this)) return LB_ERRSPACE;
  ListItem it = make_item(*this, value);
  int pos = count();
  if (sorted) {
    // After the items that sort before or equal to it.
    int lo = 0, hi = count();
    // Items before lo sort before or equal to the new one, items from hi on sort after it. With b,
    // d, d, f and a new d, mid 2 moves lo to 3 and mid 3 moves hi to 3, so the new d lands at 3,
    // behind its equals.
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (compare(it, items[static_cast<size_t>(mid)]) < 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    pos = lo;
  }
  return insert(pos, value);
}

LRESULT ListModel::insert(int index, LPARAM value) {
  if (index < -1 || index > count()) return LB_ERR;
  if (at_capacity(*this)) return LB_ERRSPACE;
  // -1 appends; insert does not look at sorted, so the caller's position stands.
  if (index == -1) index = count();
  items.insert(items.begin() + index, make_item(*this, value));
  // The selection stays on its item, not on its number. With no selection, current is -1 and index
  // is at least 0 here, so it stays -1.
  if (current >= index) ++current;
  // The first item of an empty list leaves caret and anchor at 0, so they rest on it.
  if (count() > 1) {
    if (caret >= index) ++caret;
    if (anchor >= index) ++anchor;
  }
  if (owner_variable) measure(index);
  return index;
}

LRESULT ListModel::remove(int index) {
  if (!valid(index)) return LB_ERR;
  // Sent before the erase, because the message carries the item's data.
  send_delete(index);
  if (!valid(index)) return LB_ERR;  // the owner changed the list meanwhile
  items.erase(items.begin() + index);
  if (current == index)
    current = -1;
  else if (current > index)
    --current;
  // An emptied list puts caret, anchor and top at 0. When the caret's own item goes, the caret
  // keeps its number and so moves to the next item, or to the new last one.
  int last = std::max(count() - 1, 0);
  if (caret > index) --caret;
  if (anchor > index) --anchor;
  if (top > index) --top;
  caret = std::min(caret, last);
  anchor = std::min(anchor, last);
  top = std::min(top, last);
  return count();
}

void ListModel::delete_all_items() {
  // Runs from the end and tests each index, as the owner may shorten the list while it handles a
  // message. The items themselves stay.
  for (int i = count() - 1; i >= 0; --i)
    if (valid(i)) send_delete(i);
}

void ListModel::reset() {
  delete_all_items();
  items.clear();
  current = -1;
  caret = anchor = top = 0;
}

LRESULT ListModel::find(int start, LPARAM value, bool exact) const {
  int n = count();
  if (n == 0) return LB_ERR;
  // A start outside the list means from the top. With 5 items and start 3 the order is 4, 0, 1, 2,
  // 3, so the start item itself is tried last.
  if (start < 0 || start >= n) start = -1;
  std::string key;
  if (has_strings && value) key = reinterpret_cast<const char*>(value);
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const ListItem& it = items[static_cast<size_t>(i)];
    bool hit = has_strings ? (exact ? equal_ignoring_case(it.text, key)
                                    : starts_ignoring_case(it.text, key))
                           : it.data == static_cast<ULONG_PTR>(value);
    if (hit) return i;
  }
  return LB_ERR;
}

LRESULT ListModel::get_text(int index, LPARAM buffer) const {
  if (!valid(index)) return LB_ERR;
  char* out = reinterpret_cast<char*>(buffer);
  const ListItem& it = items[static_cast<size_t>(index)];
  if (!has_strings) {
    if (out) std::memcpy(out, &it.data, sizeof it.data);
    return sizeof it.data;
  }
  // No size is passed: the buffer needs text_length bytes plus one for the terminator.
  if (out) std::memcpy(out, it.text.c_str(), it.text.size() + 1);
  return static_cast<LRESULT>(it.text.size());
}

LRESULT ListModel::text_length(int index) const {
  if (!valid(index)) return LB_ERR;
  return has_strings ? static_cast<LRESULT>(items[static_cast<size_t>(index)].text.size())
                     : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

std::string ListModel::text_of(int index) const {
  return valid(index) ? items[static_cast<size_t>(index)].text : std::string();
}

LRESULT ListModel::set_current(int index) {
  if (multi() || selection == Selection::kNone) return LB_ERR;
  if (index < -1 || index >= count()) return LB_ERR;
  current = index;
  if (index >= 0) caret = index;
  // Clearing with -1 succeeds and still returns LB_ERR, so that result alone does not show a
  // failure.
  return index >= 0 ? index : LB_ERR;
}

LRESULT ListModel::get_current() const {
  if (count() == 0) return LB_ERR;
  // Multiple and extended lists have no single selection, so the caret item is reported.
  if (multi()) return caret;
  return current >= 0 ? current : LB_ERR;
}

LRESULT ListModel::set_selected(bool on, int index) {
  if (!multi()) return LB_ERR;
  if (index == -1) {
    for (auto& it : items) it.selected = on;
    return LB_OKAY;
  }
  if (!valid(index)) return LB_ERR;
  items[static_cast<size_t>(index)].selected = on;
  // Only selecting moves the anchor; deselecting, or setting every item through -1, leaves it.
  if (on) anchor = index;
  return LB_OKAY;
}

LRESULT ListModel::is_selected(int index) const {
  if (!valid(index)) return LB_ERR;
  return selected(index) ? 1 : 0;
}

bool ListModel::selected(int index) const {
  if (!valid(index)) return false;
  return multi() ? items[static_cast<size_t>(index)].selected : index == current;
}

LRESULT ListModel::selected_count() const {
  if (!multi()) return LB_ERR;
  return std::count_if(items.begin(), items.end(), [](const ListItem& it) { return it.selected; });
}

LRESULT ListModel::selected_items(int max, int* out) const {
  if (!multi()) return LB_ERR;
  int n = 0;
  for (int i = 0; i < count() && n < max; ++i)
    if (items[static_cast<size_t>(i)].selected) {
      if (out) out[n] = i;
      ++n;
    }
  return n;
}

LRESULT ListModel::select_range(bool on, int first, int last) {
  if (!multi()) return LB_ERR;
  if (count() == 0) return LB_OKAY;
  // Either order is accepted and the ends are clamped: 7 to 2 in a list of 5 becomes 2 to 4.
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  last = std::min(last, count() - 1);
  for (int i = first; i <= last; ++i) items[static_cast<size_t>(i)].selected = on;
  return LB_OKAY;
}

void ListModel::clear_selection() {
  current = -1;
  for (auto& it : items) it.selected = false;
}

LRESULT ListModel::set_top(int index, int page) {
  if (index < 0 || (count() > 0 && index >= count())) return LB_ERR;
  // Keeps the last page full: with 10 items and a page of 4, a request for 8 gives 6.
  int max_top = std::max(0, count() - std::max(page, 1));
  top = std::min(index, max_top);
  return LB_OKAY;
}

void ListModel::make_visible(int index, int page) {
  if (!valid(index)) return;
  page = std::max(page, 1);
  if (index < top)
    top = index;
  else if (index >= top + page)
    top = index - page + 1;
  // Scrolls no further than needed: with 10 items, a page of 4 and top 0, item 9 gives top 6,
  // which is also the limit here.
  int max_top = std::max(0, count() - page);
  top = std::clamp(top, 0, max_top);
}

}  // namespace kvo::ctl
