// List-box helpers: the fixed-width and tabbed forms of multi-column lines, forgiving
// selection messages, and selections read and set by index and by item data.
#include "foundation/listbox_utils.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/char_class.h"
#include "foundation/memory.h"
#include "foundation/uds_sort.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"

namespace {

// The width of column i in characters.
int column_width(const int* tabs, int i) {
  // Stops are cumulative, so a column's width is its distance from the stop before it: stops 10
  // and 25 give widths 10 and 15. A stop that does not advance gives 0, not a negative width.
  int width = tabs[i] - (i > 0 ? tabs[i - 1] : 0);
  return width > 0 ? width : 0;
}

// Byte offset of character count chars of text (the length when it has fewer).
size_t char_offset(const std::string& text, int chars) {
  size_t at = 0;
  // A step of at least one byte keeps the walk moving when kvostr_char_len gives 0; the min below
  // keeps a multi-byte character cut short at the end from giving an offset past the text.
  for (int i = 0; i < chars && at < text.size(); ++i)
    at += static_cast<size_t>(std::max(1, kvostr_char_len(text.c_str() + at)));
  return std::min(at, text.size());
}

int char_count(const std::string& text) { return kvostr_char_count(text.c_str()); }

// The field fitted to a column of width characters, as LbxFitText does it.
std::string fit_field(HDC dc, std::string field, int width) {
  // Without a width nothing is measured or trimmed, so trailing blanks stay.
  if (width <= 0) return field;
  int fit = kvostr_fit_chars(dc, field.c_str(), width);
  if (fit < 1) fit = 1;
  // A field that reaches the fit count gives up its last fitting character, even when it fits
  // exactly: with fit 5, "abcdefg" becomes "abcd fg" here and is cut to "abcd" below.
  if (char_count(field) >= fit) {
    size_t before = char_offset(field, fit - 1);
    size_t end = char_offset(field, fit);
    field.replace(before, end - before, " ");
  }
  // The offset is computed again because the blank may have replaced a character of several bytes.
  size_t limit = char_offset(field, fit);
  size_t last = field.find_last_not_of(' ', limit ? limit - 1 : 0);
  if (limit == 0 || last == std::string::npos)
    field.clear();
  else
    field.resize(last + 1);
  return field;
}

// LB_GETSELCOUNT, LB_GETSELITEMS and LB_SETSEL need one of these styles; a single-selection list
// is read and set with LB_GETCURSEL and LB_SETCURSEL instead.
bool is_multi_select(HWND list) {
  return (GetWindowLong(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

LRESULT item_count(HWND control, int combo) {
  return SendMessage(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
}

intptr_t item_data(HWND control, int combo, int index) {
  return SendMessage(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(index),
                     0);
}

template <typename T>
T* new_array(int count) {
  // Zero-filled, and null when out of memory, which the callers check.
  return static_cast<T*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, static_cast<size_t>(count) * sizeof(T)));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Line forms

void LbxFitText(HWND window, char* text, int width) {
  if (!text || width == 0) return;
  HDC dc = GetDC(window);
  std::string fitted = fit_field(dc, text, width);
  ReleaseDC(window, dc);
  // The result fits the caller's buffer: one character gives way to a one-byte blank and the rest
  // is only cut.
  std::memcpy(text, fitted.c_str(), fitted.size() + 1);
}

void LbxTabsToColumns(HWND window, char* text, int tab_count, const int* tabs) {
  if (!text || tab_count <= 0 || !tabs) return;
  HDC dc = GetDC(window);
  std::string rest = text, out;
  // Fields are cut by character position, not at blanks: with stops 5 and 10, where 5 characters
  // fit, "ab   cd   xyz" becomes "ab", tab, "cd", tab, "xyz". A line that ends early still gets a
  // tab for each remaining column.
  for (int i = 0; i < tab_count; ++i) {
    int width = column_width(tabs, i);
    size_t end = char_offset(rest, width);
    out += fit_field(dc, rest.substr(0, end), width);
    out += '\t';
    rest.erase(0, end);
  }
  out += rest;
  ReleaseDC(window, dc);
  std::memcpy(text, out.c_str(), out.size() + 1);
}

void LbxColumnsToTabs(char* text, int tab_count, const int* tabs) {
  if (!text || tab_count <= 0 || !tabs) return;
  std::string line = text;
  size_t pos = 0;
  for (int i = 0; i < tab_count; ++i) {
    size_t tab = line.find('\t', pos);
    if (tab == std::string::npos) break;
    int width = column_width(tabs, i);
    std::string field = line.substr(pos, tab - pos);
    // A field as wide as its column or wider is cut to one character less plus a blank, so that
    // neighbours stay apart: at width 5, "abcdef" becomes "abcd ". At width 0 the field vanishes
    // together with its tab.
    if (char_count(field) >= width) {
      field.resize(char_offset(field, width > 0 ? width - 1 : 0));
      if (width > 0) field += ' ';
    } else {
      // Padding counts characters, so a field with multi-byte characters takes more bytes than its
      // width.
      field.append(static_cast<size_t>(width - char_count(field)), ' ');
    }
    // The tab is replaced along with the field, and pos moves past the padding, so the next search
    // starts at the next field.
    line.replace(pos, tab + 1 - pos, field);
    pos += field.size();
  }
  std::memcpy(text, line.c_str(), line.size() + 1);
}

LRESULT LbxSendMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam, int tab_count,
                       const int* tabs) {
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
      // The conversion rewrites the caller's own buffer, so lParam must point to writable text,
      // not a literal.
      if (lParam) LbxTabsToColumns(list, reinterpret_cast<char*>(lParam), tab_count, tabs);
      return SendMessage(list, message, wParam, lParam);
    case LB_SETCURSEL: {
      LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
      // The unsigned comparison sends -1 to the last item too, so this message does not clear the
      // selection of a filled list. In an empty list index 0 becomes -1.
      if (static_cast<UINT>(wParam) >= static_cast<UINT>(count))
        wParam = static_cast<WPARAM>(count - 1);
      return SendMessage(list, LB_SETCURSEL, wParam, 0);
    }
    case LB_GETCURSEL: {
      LRESULT selection = SendMessage(list, LB_GETCURSEL, 0, 0);
      LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
      // No selection (-1) becomes item 0, which is then really selected. An empty list also
      // returns 0, so callers cannot tell it from a selected first item.
      LRESULT clamped = count > 0 ? std::clamp<LRESULT>(selection, 0, count - 1) : 0;
      if (clamped != selection) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(clamped), 0);
      return clamped;
    }
    case LB_GETTEXT: {
      LRESULT result = SendMessage(list, message, wParam, lParam);
      if (result >= 0 && lParam) LbxColumnsToTabs(reinterpret_cast<char*>(lParam), tab_count, tabs);
      return result;
    }
    case LB_SELECTSTRING: {
      LRESULT found = SendMessage(list, message, wParam, lParam);
      LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
      // A text that is not found selects the first item; in an empty list the next test turns 0
      // into -1. The caller gets the result of LB_SETCURSEL.
      if (found < 0) found = 0;
      if (found >= count) found = count - 1;
      return SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
    default:
      return SendMessage(list, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------------------
// Selections

int LbxCtrlGetExtendedSel(HWND list, int32_t** indexes, intptr_t** item_data_out) {
  // Cleared first, so that every early return leaves the caller with null arrays.
  if (indexes) *indexes = nullptr;
  if (item_data_out) *item_data_out = nullptr;
  int count = 0;
  int32_t* found = nullptr;
  if (is_multi_select(list)) {
    LRESULT n = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    count = n > 0 ? static_cast<int>(n) : 0;
    // A caller that passes neither array only wants the count, and nothing is allocated.
    if (!indexes && !item_data_out) return count;
    if (count == 0) return 0;
    found = new_array<int32_t>(count);
    if (!found) return 0;
    LRESULT got = SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                              reinterpret_cast<LPARAM>(found));
    // The list may deliver fewer indexes than it counted, or an error; only the entries filled in
    // are used.
    if (got < count) count = got > 0 ? static_cast<int>(got) : 0;
  } else {
    LRESULT selection = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (selection < 0) return 0;
    count = 1;
    if (!indexes && !item_data_out) return count;
    found = new_array<int32_t>(1);
    if (!found) return 0;
    found[0] = static_cast<int32_t>(selection);
  }
  if (item_data_out && count > 0) {
    // The data is looked up through found, which is therefore built even when only the data is
    // asked for. If this array cannot be had, the count is still returned with null data.
    intptr_t* data = new_array<intptr_t>(count);
    if (data)
      for (int i = 0; i < count; ++i) data[i] = item_data(list, 0, found[i]);
    *item_data_out = data;
  }
  // The index array goes to the caller or is freed here.
  if (indexes && count > 0)
    *indexes = found;
  else
    mem_free(found);
  return count;
}

int LbxGetExtendedSel(HWND dialog, int id, int32_t** indexes, intptr_t** item_data_out) {
  return LbxCtrlGetExtendedSel(GetDlgItem(dialog, id), indexes, item_data_out);
}

void LbxSetExtendedSel(HWND dialog, int id, int count, const int32_t* indexes) {
  if (!indexes) return;
  HWND list = GetDlgItem(dialog, id);
  // Selects on top of what is already selected. LB_SETSEL takes an index of -1 as the whole list.
  for (int i = 0; i < count; ++i) SendMessage(list, LB_SETSEL, TRUE, indexes[i]);
}

int LbxSelectAll(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) SendMessage(list, LB_SETSEL, TRUE, i);
  return count > 0 ? static_cast<int>(count) : 0;
}

int LbxGetAllItems(HWND list, int32_t** indexes, intptr_t** item_data_out) {
  if (indexes) *indexes = nullptr;
  if (item_data_out) *item_data_out = nullptr;
  LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
  int count = n > 0 ? static_cast<int>(n) : 0;
  if (count == 0) return 0;
  // Each array is allocated on its own: one may be null while the count and the other are valid,
  // so callers must check the pointers.
  if (indexes && (*indexes = new_array<int32_t>(count)))
    for (int i = 0; i < count; ++i) (*indexes)[i] = i;
  if (item_data_out && (*item_data_out = new_array<intptr_t>(count)))
    for (int i = 0; i < count; ++i) (*item_data_out)[i] = item_data(list, 0, i);
  return count;
}

int GetSelWithItemData(HWND control, intptr_t data, int combo) {
  LRESULT count = item_count(control, combo);
  // With duplicate data the lowest index wins.
  for (int i = 0; i < count; ++i)
    if (item_data(control, combo, i) == data) return i;
  return -1;
}

LRESULT LbxSelectByItemData(HWND control, intptr_t data, int combo) {
  int index = GetSelWithItemData(control, data, combo);
  if (index < 0) return -1;
  if (combo) return SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // In a multiple-selection list this adds to the selection, while the combo box's message
  // replaces it.
  return SendMessage(control, LB_SETSEL, TRUE, index);
}

void LbxSetCurSelByItemData(HWND list, int count, intptr_t data) {
  for (int i = 0; i < count; ++i) {
    if (item_data(list, 0, i) == data) {
      SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

void LbxSetExtendedSelByItemData(HWND list, int count, const intptr_t* data) {
  if (!data || count <= 0) return;
  LRESULT items = SendMessage(list, LB_GETCOUNT, 0, 0);
  // A single-selection list can show only one item, so just the first value is used.
  if (!is_multi_select(list)) {
    LbxSetCurSelByItemData(list, static_cast<int>(items), data[0]);
    return;
  }
  // Unlike the single-selection search, this selects every item with a matching value, and earlier
  // selections stay.
  for (int k = 0; k < count; ++k)
    for (int i = 0; i < items; ++i)
      if (item_data(list, 0, i) == data[k]) SendMessage(list, LB_SETSEL, TRUE, i);
}
