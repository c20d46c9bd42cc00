// Rows as text: joined lines, column widths and offsets, fixed-width fields, the plain-
// text report for printing and saving lists, and the one-column plain lists.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/win_gdi.h"

namespace {

// A number follows one blank, so " 999" fills these four characters exactly.
constexpr int kRowNumberWidth = 4;
constexpr int kReportFileMessage = 47;

bool valid_col(const UdsTable* t, int col) { return t && t->cols && col >= 0 && col < t->ncols; }

// A column that isn't valid counts as zero wide, and take_piece then shows nothing for it.
int col_width(const UdsTable* t, int col) {
  if (col == UDS_COL_ROWNUM) return kRowNumberWidth;
  return valid_col(t, col) ? t->cols[col].width : 0;
}

std::string row_number_text(int number) {
  char text[16];
  std::snprintf(text, sizeof text, " %d", number);
  return text;
}

// The to-string text of one cell (the row-number pseudo-column included).
std::string cell_text(UdsTable* t, UdsRow row, int col, int number) {
  // The number needs neither a valid column nor a row, so this test comes before the check on
  // both.
  if (col == UDS_COL_ROWNUM) return row_number_text(number);
  if (!valid_col(t, col) || !row) return "";
  hstring h = uds_col_to_string(t, col, row[col], row);
  std::string s = h ? h : "";
  // The converted text belongs to this function, so it is freed once s holds its own copy.
  mem_free(h);
  return s;
}

const char* skip_lead(const char* p, bool keep_blanks) {
  while (*p == '\r' || *p == '\n' || (!keep_blanks && *p == ' ')) ++p;
  return p;
}

// Takes the next piece of a cell's text that fits width (see uds_report_text); advances
// text past it.
std::string take_piece(const char*& text, int width, HDC dc, bool keep_blanks) {
  // Dropping leading line breaks also consumes the one the previous piece stopped at, so empty
  // lines inside a cell don't appear in the report.
  text = skip_lead(text, keep_blanks);
  if (!*text || width <= 0) {
    text += std::strlen(text);  // a zero-width column shows nothing
    return "";
  }
  size_t count = static_cast<size_t>(kvostr_fit_chars(dc, text, width));
  size_t len = std::strlen(text);
  const char* lf = std::strchr(text, '\n');
  size_t cut;
  // A break directly after the last fitting character still counts. "ab\ncd" with room for five
  // gives "ab" and leaves "\ncd", whose break the next call skips.
  if (lf && static_cast<size_t>(lf - text) <= count) {
    cut = static_cast<size_t>(lf - text);
    std::string piece(text, cut);
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    text += cut;
    return piece;
  }
  if (len <= count) {
    cut = len;
  } else {
    // Moves the cut back to a character boundary so that no multi-byte character is split.
    size_t fit = kvostr_char_boundary(text, count);
    size_t blank = std::string::npos;
    for (size_t i = 0; i < fit; i += static_cast<size_t>(kvostr_char_len(text + i)))
      if (text[i] == ' ') blank = i;
    // Cuts after the last blank that fits: with "red green blue" and fit 8 the blank is at 3, so
    // the piece is "red " and "green blue" remains. Without a blank the word itself is split.
    cut = blank != std::string::npos ? blank + 1 : fit;
    // At least one character must go each time, or the loop in report_line would never end.
    if (cut == 0) cut = static_cast<size_t>(kvostr_char_len(text));  // a pair wider than width
  }
  std::string piece(text, cut);
  text += cut;
  return piece;
}

// Emits cells side by side, each in its column's width followed by a tab, over as many
// physical lines as the longest cell needs.
void report_line(std::string& out, const std::vector<std::string>& cells,
                 const std::vector<int>& widths, HDC dc, bool keep_blanks,
                 const std::string& line_break) {
  // These pointers run through the strings in cells, which must stay unchanged until the last line
  // is out.
  std::vector<const char*> rest;
  for (const auto& c : cells) rest.push_back(c.c_str());
  // The first pass is unconditional, so a row of empty cells still gives one line.
  bool more = true;
  while (more) {
    for (size_t k = 0; k < cells.size(); ++k) {
      std::string piece = take_piece(rest[k], widths[k], dc, keep_blanks);
      out += piece;
      // Padding counts bytes. A piece longer than its width, such as a single wide character, gets
      // none.
      if (static_cast<int>(piece.size()) < widths[k])
        out.append(static_cast<size_t>(widths[k]) - piece.size(), ' ');
      out += '\t';
    }
    out += line_break;
    // Looks past the same characters take_piece would skip, so a cell with only line breaks left
    // doesn't add a blank line.
    more = false;
    for (size_t k = 0; k < cells.size(); ++k)
      if (*skip_lead(rest[k], keep_blanks) && widths[k] > 0) more = true;
  }
}

}  // namespace

hstring uds_row_to_string(UdsTable* t, UdsRow row, const int* cols, const char* separator,
                          int number) {
  if (!cols || cols[0] == UDS_COLS_END) return kvostr_empty();
  std::string out;
  for (const int* c = cols; *c != UDS_COLS_END; ++c) {
    // Empty cells keep their separator: "a", "" and "c" joined with ";" give "a;;c".
    if (c != cols && separator) out += separator;
    out += cell_text(t, row, *c, number);
  }
  return kvostr_dup(out.c_str());
}

int uds_cols_count(const int* cols) {
  int n = 0;
  while (cols && cols[n] != UDS_COLS_END) ++n;
  return n;
}

int uds_cols_width(const UdsTable* t, const int* cols) {
  int sum = 0;
  for (const int* c = cols; c && *c != UDS_COLS_END; ++c) sum += col_width(t, *c);
  return sum;
}

// Entry i is where column i ends and the next begins, while the last entry is 0. Widths 10, 20 and
// 5 with n = 3 give 10, 30, 0. If the list ends before n, the other entries keep the zeros from
// the allocation. The caller owns the array.
int* uds_col_offsets(const UdsTable* t, const int* cols, int n) {
  if (!t || !t->cols || n < 1) return nullptr;
  auto* offsets =
      static_cast<int*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, static_cast<size_t>(n) * sizeof(int)));
  if (!offsets) return nullptr;
  int sum = 0;
  for (int i = 0; i < n - 1 && cols && cols[i] != UDS_COLS_END; ++i) {
    sum += col_width(t, cols[i]);
    offsets[i] = sum;
  }
  offsets[n - 1] = 0;
  return offsets;
}

// Writes one entry for every listed column, the last included, so out must have room for
// uds_cols_count entries. Widths 10 and 20 give 13 and 36.
void uds_col_offsets_padded(const UdsTable* t, const int* cols, int* out) {
  if (!out) return;
  int sum = 0;
  for (int i = 0; cols && cols[i] != UDS_COLS_END; ++i) {
    sum += col_width(t, cols[i]) + 3;
    out[i] = sum;
  }
}

// Writes no terminating zero and returns the bytes filled. "abc" in a width of 5 returns 5 with
// pad and 3 without; a null text with pad gives all blanks.
int uds_put_field(char* field, const char* text, int width, int pad) {
  if (!field || width < 1) return 0;
  size_t w = static_cast<size_t>(width);
  size_t n = text ? kvostr_char_boundary(text, w) : 0;
  if (n) std::memcpy(field, text, n);
  if (pad && n < w) {
    std::memset(field + n, ' ', w - n);
    n = w;
  }
  return static_cast<int>(n);
}

// Swaps the entry holding key16 with the one holding value32 in both lists, which keeps them
// paired. Both end in -1 and must be equally long. Keys 5, 7, 9 beside 50, 70, 90, called with 5
// and 90, become 9, 7, 5 and 90, 70, 50, and 2 is returned. If either isn't found, nothing moves
// and the index of that list's -1 is returned.
int uds_swap_pair(int32_t* list32, int16_t* list16, int16_t key16, int32_t value32) {
  if (!list32 || !list16) return 0;
  int a = 0;
  while (list16[a] != -1 && list16[a] != key16) ++a;
  if (list16[a] == -1) return a;
  int b = 0;
  while (list32[b] != -1 && list32[b] != value32) ++b;
  if (list32[b] == -1) return b;
  int32_t v32 = list32[a];
  list32[a] = list32[b];
  list32[b] = v32;
  int16_t v16 = list16[a];
  list16[a] = list16[b];
  list16[b] = v16;
  return b;
}

hstring uds_report_text(UdsTable* t, const int* cols, const char* path, hstring text, HDC dc,
                        int keepBlanks) {
  FILE* file = nullptr;
  if (path) {
    file = std::fopen(path, "w");
    if (!file) {
      char message[129];
      // If the message can't be loaded, the box shows the path alone.
      if (LoadString(res_module(), kReportFileMessage, message, sizeof message) <= 0)
        message[0] = '\0';
      std::string shown = std::string(message) + path;
      KelvoMessageBox(nullptr, shown.c_str(), "Kelvo", 0);
      return text;
    }
  }
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  hstring brk = kvostr_append_newline(nullptr, " ");
  std::string line_break = brk ? brk : "\r\n";
  mem_free(brk);

  std::vector<int> list, widths;
  for (const int* c = cols; c && *c != UDS_COLS_END; ++c) {
    list.push_back(*c);
    // Widths come from the first block and serve the whole chain, keeping the columns aligned.
    widths.push_back(col_width(t, *c));
  }
  std::string out;
  std::vector<std::string> cells;
  for (int c : list) cells.push_back(valid_col(t, c) && t->cols[c].name ? t->cols[c].name : "");
  report_line(out, cells, widths, dc, false, line_break);
  for (int w : widths) {
    out.append(static_cast<size_t>(kvostr_underline_count(dc, w)), '_');
    out += '\t';
  }
  out += line_break;
  out += line_break;
  int number = 0;
  // The number counts rows, not slots, and runs on across blocks: slots holding a row, null and a
  // row are numbered 1 and 2.
  for (UdsTable* b = t; b && b->nslots > 0; b = b->next) {
    for (int32_t i = 0; i < b->nslots; ++i) {
      UdsRow row = b->slots[i];
      if (!row) continue;
      ++number;
      cells.clear();
      // Uses the block that holds the row, so its own descriptors convert the values.
      for (int c : list) cells.push_back(cell_text(b, row, c, number));
      report_line(out, cells, widths, dc, keepBlanks != 0, line_break);
      out += line_break;
    }
  }
  if (file) {
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
  }
  // A null text stays null, so such a call yields only the file. Otherwise the caller must go on
  // with the returned string in place of the one passed in.
  if (text) text = kvostr_append(text, out.c_str());
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return text;
}

UdsTable* uds_new_handle_list(void) {
  UdsTable* t = uds_create();
  if (t && !uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0)) {
    uds_delete(t);
    return nullptr;
  }
  return t;
}

// A null result means that no row was added and the handle isn't stored.
UdsRow uds_handle_list_add(UdsTable* t, UdsValue handle) {
  UdsRow row = uds_append_new_row(t);
  if (row) row[0] = handle;
  return row;
}

UdsTable* uds_new_string_list(void) {
  UdsTable* t = uds_create();
  if (t && !uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0)) {
    uds_delete(t);
    return nullptr;
  }
  return t;
}

// Takes h over whatever the result, so the caller must not free or use it after a null return.
UdsRow uds_string_list_add(UdsTable* t, hstring h) {
  UdsRow row = uds_append_new_row(t);
  if (!row) {
    mem_free(h);  // the list was to own it
    return nullptr;
  }
  row[0] = reinterpret_cast<UdsValue>(h);
  return row;
}
