// The EDIT class: single- and multi-line edit controls. The control keeps its text
// (lines of a multi-line edit end with "\r\n"), the selection (anchor and caret), the
// text limit, the modified flag and one undo step. Typing (WM_CHAR), EM_REPLACESEL,
// cut, paste, clear and undo change the text and send EN_UPDATE then EN_CHANGE; input
// beyond the limit is cut to fit and sends EN_MAXTEXT first. WM_SETTEXT replaces the text
// without the limit, empties the undo step and notifies only in a single-line edit that
// is not part of a combo box. Focus changes send EN_SETFOCUS and EN_KILLFOCUS.
#include <algorithm>
#include <cstring>

#include "kelvo/win_clipboard.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "platform/controls/internal.h"

namespace kvo::ctl {
namespace {

// Runs the Edit window class: edit_proc finds the EditState attached under the address of kEditKey
// and answers each message from it. Typing, pasting, cutting and deleting meet in replace_range,
// which applies the limit, keeps the undo step, collapses the selection and calls changed to
// notify; WM_SETTEXT and undo change the text without it. Positions are byte offsets into one
// string, and line starts are computed from the text when needed, so no line table can go stale.
// Inside a combo box the control hands list keys to its parent.
const char kEditKey = 0;

typedef int (*WordBreakProc)(LPSTR, int, int, int);

// State of one edit control. anchor and caret lie between 0 and text.size(); the anchor stays put
// while a selection is extended, so it may lie on either side of the caret. Use sel_start and
// sel_end when the order matters.
struct EditState {
  std::string text;
  size_t anchor = 0;
  size_t caret = 0;
  UINT limit = 30000;
  bool modified = false;
  bool focused = false;
  bool in_combo = false;
  bool can_undo = false;
  bool typing = false;  // the last change was typing: more typing joins its undo step
  // Text and selection from before the last undoable change, meaningful while can_undo is set.
  std::string undo_text;
  size_t undo_anchor = 0;
  size_t undo_caret = 0;
  // Zero means a plain edit. Any other value also keeps copy and cut from giving out the text.
  char password = 0;
  HFONT font = nullptr;
  std::vector<int> tabs;
  int left_margin = 0;
  int right_margin = 0;
  // Index of the line at the top of a multi-line edit; the conversions between points and
  // characters count from it.
  int first_line = 0;
  bool selecting = false;  // the mouse drags a selection
  WordBreakProc word_break = nullptr;
  BOOL fmt_lines = FALSE;
};

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool multiline(HWND hwnd) { return (style_of(hwnd) & ES_MULTILINE) != 0; }

size_t sel_start(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t sel_end(const EditState& s) { return std::max(s.anchor, s.caret); }

// Asks about the system's ANSI code page, so on a single-byte system no character counts as a
// pair.
bool lead_byte(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0; }

// Line starts of the text: a line ends with "\r\n".
std::vector<size_t> line_starts(const std::string& t) {
  // The list begins with 0 even for empty text, so there is at least one line and callers may
  // subtract 1 from the size.
  std::vector<size_t> starts{0};
  // For "a\r\nb" this gives 0 and 3. A lone "\r" or "\n" starts no line.
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (t[i] == '\r' && t[i + 1] == '\n') starts.push_back(i + 2);
  return starts;
}

size_t line_of(const std::vector<size_t>& starts, size_t pos) {
  auto it = std::upper_bound(starts.begin(), starts.end(), pos);
  return static_cast<size_t>(it - starts.begin()) - 1;
}

// The end of the line (before its "\r\n").
size_t line_end(const std::string& t, const std::vector<size_t>& starts, size_t line) {
  if (line + 1 < starts.size()) return starts[line + 1] - 2;
  return t.size();
}

// The start of the character before pos: a line break or a double-byte pair is one.
size_t prev_char(const std::string& t, size_t pos) {
  if (pos == 0) return 0;
  if (pos >= 2 && t[pos - 2] == '\r' && t[pos - 1] == '\n') return pos - 2;
  // A trail byte can look like an ordinary character, so going back one byte is not enough. The
  // code goes back to a line start, a sure character boundary, and walks forward from there.
  size_t i = pos;
  while (i > 0 && t[i - 1] != '\n') --i;
  while (i < pos) {
    // For a single byte followed by a pair and pos 3, the walk goes from 0 to 1, finds a pair that
    // reaches 3, and returns 1.
    size_t len = lead_byte(t[i]) && i + 1 < pos ? 2 : 1;
    if (i + len >= pos) return i;
    i += len;
  }
  // Reached when a lone "\n" stands directly before pos, since the walk then has nothing to cover.
  return pos - 1;
}

// The counterpart of prev_char. It expects pos at the start of a character, because it looks at
// that byte alone to detect a pair.
size_t next_char(const std::string& t, size_t pos) {
  if (pos >= t.size()) return t.size();
  if (t[pos] == '\r' && pos + 1 < t.size() && t[pos + 1] == '\n') return pos + 2;
  if (lead_byte(t[pos]) && pos + 1 < t.size()) return pos + 2;
  return pos + 1;
}

// The reverse of fold_case for code page 1252, leaving out the division sign at 0xF7, which has no
// capital.
char to_upper(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 'a' + 'A');
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
  if (u == 0x9A || u == 0x9C || u == 0x9E) return static_cast<char>(u - 0x10);
  if (u == 0xFF) return static_cast<char>(0x9F);
  return c;
}

// Must run before the text changes. It copies the whole text, and there is just one step, so the
// previous one is lost.
void snapshot_undo(EditState& s) {
  s.undo_text = s.text;
  s.undo_anchor = s.anchor;
  s.undo_caret = s.caret;
  s.can_undo = true;
}

// The window record keeps a copy of the text for callers that read it directly.
void changed(HWND hwnd, const EditState& s) {
  // Updated before the notifications, so a handler that reads the window record sees the new text.
  if (WindowRecord* w = window_record(hwnd)) w->text = s.text;
  notify(hwnd, EN_UPDATE);
  if (IsWindow(hwnd)) notify(hwnd, EN_CHANGE);
}

// Replaces [from, to) with ins, within the limit; false when nothing changed.
bool replace_range(HWND hwnd, EditState& s, size_t from, size_t to, std::string ins, bool undoable,
                   bool typing) {
  // Bytes that remain outside the replaced range; the limit is measured against these plus the
  // insertion.
  size_t kept = s.text.size() - (to - from);
  if (kept + ins.size() > s.limit) {
    // With a limit of 10, a text of 9 and 2 selected, 7 are kept and 3 may come in. WM_SETTEXT
    // ignores the limit, so kept can already exceed it; room is then 0 rather than a wrapped huge
    // number.
    size_t room = s.limit > kept ? s.limit - kept : 0;
    // Never split a double-byte pair.
    size_t cut = 0;
    while (cut < room) {
      size_t len = lead_byte(ins[cut]) && cut + 1 < ins.size() ? 2 : 1;
      // A pair that would straddle the limit is left out whole: with room 3 and two pairs, only
      // the first pair goes in.
      if (cut + len > room) break;
      cut += len;
    }
    ins.resize(cut);
    // Sent before the text changes, so the handler still sees the old text. It may also destroy
    // the window, hence the test that follows.
    notify(hwnd, EN_MAXTEXT);
    if (!IsWindow(hwnd)) return false;
  }
  // Nothing to insert and nothing to remove: the undo step and the modified flag stay as they are.
  // If a range is selected, it is still removed even when the insertion was cut to nothing.
  if (ins.empty() && from == to) return false;
  if (undoable) {
    // Typing at the caret with no selection joins the running step. After typing "abc", the
    // snapshot is the one taken before "a", so one undo removes all three.
    bool joins = typing && s.typing && s.can_undo && from == to && from == s.caret;
    if (!joins) snapshot_undo(s);
  } else {
    s.can_undo = false;  // a change that cannot be undone ends the undo step before it
  }
  s.typing = typing;
  s.text.replace(from, to - from, ins);
  // The caret ends up behind the insertion with nothing selected. This must precede changed, whose
  // handlers may ask for the selection.
  s.anchor = s.caret = from + ins.size();
  s.modified = true;
  changed(hwnd, s);
  return true;
}

bool replace_selection(HWND hwnd, EditState& s, std::string ins, bool undoable, bool typing) {
  return replace_range(hwnd, s, sel_start(s), sel_end(s), std::move(ins), undoable, typing);
}

// Takes EM_SETSEL values. A negative end means the end of the text and larger values are clamped:
// in a text of 5, start 2 and end -1 select 2 to 5. A start beyond the end is kept in that order,
// with the caret in front of the anchor.
void set_selection(EditState& s, long start, long end) {
  size_t len = s.text.size();
  if (start < 0) {
    s.anchor = s.caret;  // deselects, keeping the caret
    return;
  }
  size_t a = static_cast<size_t>(start), b = end < 0 ? len : static_cast<size_t>(end);
  s.anchor = std::min(a, len);
  s.caret = std::min(b, len);
}

void copy_selection(HWND hwnd, EditState& s) {
  // Leaving before the clipboard is opened keeps its present content when there is nothing to copy
  // or the edit is a password field.
  if (s.password || sel_start(s) == sel_end(s)) return;
  std::string piece = s.text.substr(sel_start(s), sel_end(s) - sel_start(s));
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  // One byte more for the terminating zero that CF_TEXT requires.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, piece.size() + 1);
  if (mem) {
    char* p = static_cast<char*>(GlobalLock(mem));
    std::memcpy(p, piece.c_str(), piece.size() + 1);
    GlobalUnlock(mem);
    // After success the system owns the memory and it must not be freed here; it is still ours
    // only if the call fails.
    if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
  }
  CloseClipboard();
}

void paste(HWND hwnd, EditState& s) {
  if (style_of(hwnd) & ES_READONLY) return;
  if (!OpenClipboard(hwnd)) return;
  std::string piece;
  if (HANDLE mem = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(mem))) {
      size_t max = GlobalSize(mem);
      // Bounded by the size of the block, since another program's data may lack the terminating
      // zero.
      size_t n = strnlen(p, max);
      piece.assign(p, n);
      GlobalUnlock(mem);
    }
  }
  // Closed before the text is replaced, because the notifications run code of the parent, which
  // may want the clipboard itself.
  CloseClipboard();
  // A single-line edit takes the text up to the first line break. Without a break, the search
  // gives npos and substr keeps everything.
  if (!multiline(hwnd)) piece = piece.substr(0, piece.find_first_of("\r\n"));
  // With no text to paste, the selection is left in place instead of being deleted.
  if (!piece.empty()) replace_selection(hwnd, s, piece, true, false);
}

// Swaps the text and selection with the saved ones instead of just restoring them, so a second
// undo brings the change back. can_undo stays set for that.
bool undo(HWND hwnd, EditState& s) {
  if (!s.can_undo) return false;
  std::swap(s.text, s.undo_text);
  std::swap(s.anchor, s.undo_anchor);
  std::swap(s.caret, s.undo_caret);
  s.typing = false;
  s.modified = true;
  changed(hwnd, s);
  return true;
}

void type_char(HWND hwnd, EditState& s, unsigned char c) {
  DWORD style = style_of(hwnd);
  // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z arrive as control characters. They go out as window
  // messages, so a subclassed window procedure sees them, and they come before the read-only test
  // so that copying still works there.
  switch (c) {
    case 0x03:
      SendMessage(hwnd, WM_COPY, 0, 0);
      return;
    case 0x16:
      SendMessage(hwnd, WM_PASTE, 0, 0);
      return;
    case 0x18:
      SendMessage(hwnd, WM_CUT, 0, 0);
      return;
    case 0x1A:
      SendMessage(hwnd, WM_UNDO, 0, 0);
      return;
    default:
      break;
  }
  if (style & ES_READONLY) {
    if (c >= 0x20 || c == 0x08) MessageBeep(0);
    return;
  }
  if (c == 0x08) {
    size_t from = sel_start(s), to = sel_end(s);
    if (from == to) {
      if (from == 0) return;
      // Removes a whole "\r\n" or double-byte pair. Deletions pass typing as false, so each
      // backspace becomes an undo step of its own.
      from = prev_char(s.text, from);
    }
    replace_range(hwnd, s, from, to, std::string(), true, false);
    return;
  }
  if (c == '\r' || c == '\n') {
    if (style & ES_MULTILINE) replace_selection(hwnd, s, "\r\n", true, true);
    return;
  }
  if (c == '\t') {
    if (style & ES_MULTILINE) replace_selection(hwnd, s, "\t", true, true);
    return;
  }
  if (c < 0x20 || c == 0x7F) return;
  // ES_NUMBER filters typed characters here; text from paste or EM_REPLACESEL does not pass this
  // test.
  if ((style & ES_NUMBER) && (c < '0' || c > '9')) {
    MessageBeep(0);
    return;
  }
  char ch = static_cast<char>(c);
  if (style & ES_UPPERCASE)
    ch = to_upper(ch);
  else if (style & ES_LOWERCASE)
    ch = fold_case(ch);
  replace_selection(hwnd, s, std::string(1, ch), true, true);
}

void move_caret(EditState& s, size_t pos, bool extend) {
  s.caret = std::min(pos, s.text.size());
  if (!extend) s.anchor = s.caret;
  // Moving the caret ends the typing run, so the next typed character starts a new undo step.
  s.typing = false;
}

// Handles the keys that do not produce text. With Shift the anchor stays and the selection grows;
// without it the selection collapses to the new caret.
void key_down(HWND hwnd, EditState& s, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  std::vector<size_t> starts = line_starts(s.text);
  size_t line = line_of(starts, s.caret);
  switch (vk) {
    case VK_LEFT:
      move_caret(s, prev_char(s.text, s.caret), shift);
      break;
    case VK_RIGHT:
      move_caret(s, next_char(s.text, s.caret), shift);
      break;
    case VK_HOME:
      move_caret(s, ctrl ? 0 : starts[line], shift);
      break;
    case VK_END:
      move_caret(s, ctrl ? s.text.size() : line_end(s.text, starts, line), shift);
      break;
    case VK_UP:
    case VK_DOWN: {
      if (!multiline(hwnd)) break;
      if ((vk == VK_UP && line == 0) || (vk == VK_DOWN && line + 1 >= starts.size())) break;
      size_t column = s.caret - starts[line];
      size_t target = vk == VK_UP ? line - 1 : line + 1;
      // Keeps the byte column but stops at the end of a shorter line: from column 8 to a line of 3
      // characters, the caret lands at 3. The old column is not remembered for the next move.
      size_t pos = std::min(starts[target] + column, line_end(s.text, starts, target));
      move_caret(s, pos, shift);
      break;
    }
    case VK_DELETE: {
      if (shift) {
        SendMessage(hwnd, WM_CUT, 0, 0);
        break;
      }
      if (style_of(hwnd) & ES_READONLY) break;
      size_t from = sel_start(s), to = sel_end(s);
      // At the end of the text next_char returns the same position, the range stays empty and
      // nothing is replaced.
      if (from == to) to = next_char(s.text, from);
      if (from != to) replace_range(hwnd, s, from, to, std::string(), true, false);
      break;
    }
    case VK_INSERT:
      if (shift)
        SendMessage(hwnd, WM_PASTE, 0, 0);
      else if (ctrl)
        SendMessage(hwnd, WM_COPY, 0, 0);
      break;
    default:
      break;
  }
}

// Assumes that each byte is as wide as the average character. With an average of 7, no margin and
// column 3, x is 21. Lines above first_line give a negative y.
POINT pos_from_char(HWND hwnd, const EditState& s, size_t index) {
  FontMetrics m = font_metrics(s.font);
  std::vector<size_t> starts = line_starts(s.text);
  size_t pos = std::min(index, s.text.size());
  // A single-line edit is taken as one line even if its text contains breaks, so the offset itself
  // is the column.
  size_t line = multiline(hwnd) ? line_of(starts, pos) : 0;
  size_t column = pos - (multiline(hwnd) ? starts[line] : 0);
  return POINT{static_cast<LONG>(s.left_margin + static_cast<int>(column) * m.average),
               static_cast<LONG>((static_cast<int>(line) - s.first_line) * m.height)};
}

size_t char_from_pos(HWND hwnd, const EditState& s, int x, int y, size_t* line_out) {
  FontMetrics m = font_metrics(s.font);
  std::vector<size_t> starts = line_starts(s.text);
  size_t line = 0;
  if (multiline(hwnd)) {
    // A point above the window counts as the first visible line; one below the text is clamped to
    // the last line.
    int l = s.first_line + (y < 0 ? 0 : y / m.height);
    line = std::min(static_cast<size_t>(std::max(l, 0)), starts.size() - 1);
  }
  // Adding half a width rounds to the nearer gap between characters: with a width of 8, x = 11
  // gives column 1 and x = 13 gives column 2.
  int column = (x - s.left_margin + m.average / 2) / m.average;
  if (column < 0) column = 0;
  size_t end = line_end(s.text, starts, line);
  size_t pos = std::min(starts[line] + static_cast<size_t>(column), end);
  if (line_out) *line_out = line;
  return pos;
}

// The characters of a word around pos (what a double click selects).
void select_word(EditState& s, size_t pos) {
  // A word is a run of anything but blanks and line breaks, so punctuation belongs to it. Between
  // two blanks nothing is selected.
  auto is_word = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
  size_t a = std::min(pos, s.text.size()), b = a;
  while (a > 0 && is_word(s.text[a - 1])) --a;
  while (b < s.text.size() && is_word(s.text[b])) ++b;
  s.anchor = a;
  s.caret = b;
}

LRESULT dlg_code(HWND hwnd, EditState& s, LPARAM lParam) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // Both styles are needed before the control takes all keys from a dialog; with ES_MULTILINE
  // alone, the dialog may use Return for its default button.
  if ((style_of(hwnd) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN))
    code |= DLGC_WANTALLKEYS;
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  // The parent is asked at the time of the key, because the list may open or close between
  // messages. The combo answers the same way for itself.
  if (s.in_combo && msg && msg->message == WM_KEYDOWN &&
      (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) &&
      SendMessage(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0))
    code |= DLGC_WANTMESSAGE;
  return code;
}

LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) attach(hwnd, &kEditKey, std::make_shared<EditState>());
  auto sp = state_of<EditState>(hwnd, &kEditKey);
  if (!sp) return DefWindowProc(hwnd, msg, wParam, lParam);
  EditState& s = *sp;
  switch (msg) {
    case WM_CREATE: {
      const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // The initial text comes in without notification and without regard to the limit.
      if (cs && cs->lpszName) s.text = cs->lpszName;
      HWND parent = GetParent(hwnd);
      s.in_combo = parent && has_class(parent, "ComboBox");
      if (style_of(hwnd) & ES_PASSWORD) s.password = '*';
      return 0;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      s.text = text ? text : "";
      s.anchor = s.caret = 0;
      s.can_undo = false;
      s.typing = false;
      s.modified = false;
      s.first_line = 0;
      // Passes the text on as well, so the text the window itself keeps follows the new one.
      DefWindowProc(hwnd, msg, wParam, lParam);
      // In a combo the silence matters: the combo sets this text itself after a choice, and the
      // parent would otherwise take it for typing.
      if (!multiline(hwnd) && !s.in_combo) changed(hwnd, s);
      return TRUE;
    }
    case WM_GETTEXT:
      return copy_text(s.text, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s.text.size());
    case WM_CHAR:
      if (s.in_combo && (wParam == VK_RETURN || wParam == VK_ESCAPE) &&
          SendMessage(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0))
        return 0;
      type_char(hwnd, s, static_cast<unsigned char>(wParam));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (s.in_combo) {
        bool alt = msg == WM_SYSKEYDOWN;
        // Keys for moving in or opening the list go to the combo, with the original message so
        // that Alt is still known. Return and Escape go there only while the list is open. Home
        // and End stay here and move the caret.
        bool to_combo = wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 ||
                        wParam == VK_PRIOR || wParam == VK_NEXT ||
                        ((wParam == VK_RETURN || wParam == VK_ESCAPE) &&
                         SendMessage(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0));
        if (to_combo) return SendMessage(GetParent(hwnd), msg, wParam, lParam);
        if (alt) break;
      }
      if (msg == WM_KEYDOWN)
        key_down(hwnd, s, wParam);
      else
        break;
      return 0;
    case WM_SETFOCUS:
      s.focused = true;
      notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focused = false;
      s.selecting = false;
      notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      // Taking the focus sends notifications, after which the window may be gone.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      size_t pos = char_from_pos(hwnd, s, static_cast<short>(LOWORD(lParam)),
                                 static_cast<short>(HIWORD(lParam)), nullptr);
      move_caret(s, pos, (wParam & MK_SHIFT) != 0);
      s.selecting = true;
      // With the capture, moves outside the window still arrive and the drag goes on. Coordinates
      // can then be negative, which is why they are read through short.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.selecting)
        move_caret(s,
                   char_from_pos(hwnd, s, static_cast<short>(LOWORD(lParam)),
                                 static_cast<short>(HIWORD(lParam)), nullptr),
                   true);
      return 0;
    case WM_LBUTTONUP:
      if (s.selecting) {
        // Cleared before the release, because ReleaseCapture itself sends WM_CAPTURECHANGED.
        s.selecting = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      select_word(s, char_from_pos(hwnd, s, static_cast<short>(LOWORD(lParam)),
                                   static_cast<short>(HIWORD(lParam)), nullptr));
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) s.selecting = false;
      return 0;
    case WM_GETDLGCODE:
      return dlg_code(hwnd, s, lParam);
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_COPY:
      copy_selection(hwnd, s);
      return 0;
    case WM_CUT:
      if (style_of(hwnd) & ES_READONLY) return 0;
      copy_selection(hwnd, s);
      // A password field copied nothing, so cutting must not delete either, or the text would be
      // lost.
      if (sel_start(s) != sel_end(s) && !s.password)
        replace_selection(hwnd, s, std::string(), true, false);
      return 0;
    case WM_CLEAR:
      if (!(style_of(hwnd) & ES_READONLY) && sel_start(s) != sel_end(s))
        replace_selection(hwnd, s, std::string(), true, false);
      return 0;
    case WM_PASTE:
      paste(hwnd, s);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      return undo(hwnd, s) ? TRUE : FALSE;
    case EM_CANUNDO:
      return s.can_undo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      s.can_undo = false;
      s.typing = false;
      return 0;
    case EM_GETSEL: {
      size_t a = sel_start(s), b = sel_end(s);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
      // The packed result has 16 bits per position. Beyond 65535 it is -1, and the caller must use
      // the two pointers, which receive full values.
      if (a > 0xFFFF || b > 0xFFFF) return -1;
      return MAKELRESULT(a, b);
    }
    case EM_SETSEL:
      // The casts to int turn a 32-bit -1 back into a negative number, which set_selection relies
      // on.
      set_selection(s, static_cast<int>(wParam), static_cast<int>(lParam));
      s.typing = false;
      return TRUE;
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lParam);
      std::string ins = text ? text : "";
      // Without the undo flag in wParam the change also discards the undo step before it, since
      // that step would no longer fit the text.
      replace_selection(hwnd, s, ins, wParam != 0, false);
      return 0;
    }
    case EM_LIMITTEXT: {
      UINT limit = static_cast<UINT>(wParam);
      // Zero asks for the largest limit. Text that is already longer than a new limit is not cut.
      if (limit == 0) limit = multiline(hwnd) ? 0xFFFFFFFFu : 0x7FFFFFFEu;
      s.limit = limit;
      return 0;
    }
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s.limit);
    case EM_GETMODIFY:
      return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s.modified = wParam != 0;
      return 0;
    case EM_SETREADONLY: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      SetWindowLong(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
      return TRUE;
    }
    case EM_GETLINECOUNT:
      return multiline(hwnd) ? static_cast<LRESULT>(line_starts(s.text).size()) : 1;
    case EM_LINEINDEX: {
      if (!multiline(hwnd)) return static_cast<int>(wParam) <= 0 ? 0 : -1;
      std::vector<size_t> starts = line_starts(s.text);
      int line = static_cast<int>(wParam);
      // A negative line number means the line with the caret.
      if (line < 0) line = static_cast<int>(line_of(starts, s.caret));
      if (static_cast<size_t>(line) >= starts.size()) return -1;
      return static_cast<LRESULT>(starts[static_cast<size_t>(line)]);
    }
    case EM_LINELENGTH: {
      if (!multiline(hwnd)) return static_cast<LRESULT>(s.text.size());
      std::vector<size_t> starts = line_starts(s.text);
      int index = static_cast<int>(wParam);
      if (index < 0) {
        if (sel_start(s) == sel_end(s))
          return static_cast<LRESULT>(line_end(s.text, starts, line_of(starts, s.caret)) -
                                      starts[line_of(starts, s.caret)]);
        size_t l1 = line_of(starts, sel_start(s)), l2 = line_of(starts, sel_end(s));
        // Counts the unselected characters on the lines the selection touches. For
        // "hello\r\nworld" with 2 to 9 selected, that is 2 before it and 12 - 9 = 3 after it, 5 in
        // all.
        return static_cast<LRESULT>((sel_start(s) - starts[l1]) +
                                    (line_end(s.text, starts, l2) - sel_end(s)));
      }
      // The argument is a character position, not a line number; any position in a line gives that
      // line's length.
      size_t line = line_of(starts, std::min(static_cast<size_t>(index), s.text.size()));
      return static_cast<LRESULT>(line_end(s.text, starts, line) - starts[line]);
    }
    case EM_LINEFROMCHAR: {
      if (!multiline(hwnd)) return 0;
      std::vector<size_t> starts = line_starts(s.text);
      int index = static_cast<int>(wParam);
      size_t pos = index < 0 ? sel_start(s) : std::min(static_cast<size_t>(index), s.text.size());
      return static_cast<LRESULT>(line_of(starts, pos));
    }
    case EM_GETLINE: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer) return 0;
      WORD max;
      // The caller puts the buffer size into its first two bytes, so it must be read before the
      // text overwrites it. memcpy avoids any demand on alignment. The copied line gets no
      // terminating zero.
      std::memcpy(&max, buffer, sizeof max);
      std::vector<size_t> starts = line_starts(s.text);
      size_t line = multiline(hwnd) ? static_cast<size_t>(wParam) : 0;
      if (line >= starts.size()) return 0;
      size_t len = line_end(s.text, starts, line) - starts[line];
      if (len > max) len = max;
      std::memcpy(buffer, s.text.data() + starts[line], len);
      return static_cast<LRESULT>(len);
    }
    case EM_GETFIRSTVISIBLELINE:
      return multiline(hwnd) ? s.first_line : 0;
    case EM_LINESCROLL: {
      if (!multiline(hwnd)) return FALSE;
      int lines = static_cast<int>(line_starts(s.text).size());
      // There is at least one line, so the upper bound is never below the lower one, as std::clamp
      // requires.
      s.first_line = std::clamp(s.first_line + static_cast<int>(lParam), 0, lines - 1);
      return TRUE;
    }
    case EM_SCROLL: {
      if (!multiline(hwnd)) return FALSE;
      int lines = static_cast<int>(line_starts(s.text).size());
      RECT rc;
      GetClientRect(hwnd, &rc);
      // Counts whole visible lines and at least 1, so paging moves even in a very low window.
      int page = std::max(1, static_cast<int>(rc.bottom - rc.top) / font_metrics(s.font).height);
      int delta = 0;
      switch (wParam) {
        case SB_LINEUP:
          delta = -1;
          break;
        case SB_LINEDOWN:
          delta = 1;
          break;
        case SB_PAGEUP:
          delta = -page;
          break;
        case SB_PAGEDOWN:
          delta = page;
          break;
        default:
          return FALSE;
      }
      int before = s.first_line;
      s.first_line = std::clamp(s.first_line + delta, 0, lines - 1);
      return MAKELRESULT(static_cast<WORD>(s.first_line - before), TRUE);
    }
    case EM_SCROLLCARET: {
      if (multiline(hwnd)) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        int page = std::max(1, static_cast<int>(rc.bottom - rc.top) / font_metrics(s.font).height);
        int line = static_cast<int>(line_of(line_starts(s.text), s.caret));
        if (line < s.first_line) s.first_line = line;
        if (line >= s.first_line + page) s.first_line = line - page + 1;
      }
      return TRUE;
    }
    case EM_GETRECT: {
      RECT* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc) return 0;
      GetClientRect(hwnd, rc);
      rc->left += s.left_margin;
      rc->right -= s.right_margin;
      return 0;
    }
    case EM_SETRECT:
    case EM_SETRECTNP:
      return 0;
    case EM_SETMARGINS:
      // Each side changes only if its flag is set. The value that asks for font-based margins is
      // taken as 0.
      if (wParam & EC_LEFTMARGIN)
        s.left_margin = LOWORD(lParam) == EC_USEFONTINFO ? 0 : LOWORD(lParam);
      if (wParam & EC_RIGHTMARGIN)
        s.right_margin = HIWORD(lParam) == EC_USEFONTINFO ? 0 : HIWORD(lParam);
      return 0;
    case EM_GETMARGINS:
      return MAKELRESULT(s.left_margin, s.right_margin);
    case EM_SETTABSTOPS: {
      if (!multiline(hwnd)) return FALSE;
      const int* tabs = reinterpret_cast<const int*>(lParam);
      // A null array or a count of zero gives an empty range and clears the tab stops.
      s.tabs.assign(tabs && wParam ? tabs : nullptr, tabs && wParam ? tabs + wParam : nullptr);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      s.password = static_cast<char>(wParam);
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      // Keeps the style bit in step with the character, so that code reading either one agrees.
      SetWindowLong(hwnd, GWL_STYLE, wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD));
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      // The unsigned cast keeps characters above 0x7F from coming back as negative numbers.
      return static_cast<unsigned char>(s.password);
    case EM_POSFROMCHAR: {
      POINT p = pos_from_char(hwnd, s, wParam);
      return MAKELRESULT(p.x, p.y);
    }
    case EM_CHARFROMPOS: {
      size_t line = 0;
      size_t pos = char_from_pos(hwnd, s, static_cast<short>(LOWORD(lParam)),
                                 static_cast<short>(HIWORD(lParam)), &line);
      return MAKELRESULT(pos, line);
    }
    case EM_SETWORDBREAKPROC:
      s.word_break = reinterpret_cast<WordBreakProc>(lParam);
      return 0;
    case EM_GETWORDBREAKPROC:
      return reinterpret_cast<LRESULT>(s.word_break);
    case EM_FMTLINES:
      s.fmt_lines = wParam != 0;
      return s.fmt_lines;
    case EM_GETHANDLE:
    case EM_SETHANDLE:
    case EM_GETTHUMB:
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Registers the class during static initialization. The combo box creates its child under this
// same name, so the two must stay equal.
const bool kRegistered = [] {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = &edit_proc;
  wc.lpszClassName = "Edit";
  return register_system_class(wc) != 0;
}();

}  // namespace
}  // namespace kvo::ctl
