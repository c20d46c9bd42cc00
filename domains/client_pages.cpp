// The client-side pages of the domain editor (PowerBuilder, Visual Basic, SQLWindows), the
// comment page and the definition page. They follow the page protocol and commit on the
// client side: client validation, initial value and client display format.
#include <iterator>
#include <string>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "domains/domain_editor.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"

namespace {

// Commits a control whose new value is complete in one step, such as a list choice or a click.
// Edit fields go through coldom_edit_protocol instead, under a pending flag. Without a current set
// nothing happens.
void commit_now(HWND dialog, int control) {
  if (ColDom* set = ColDomCurrentSet(dialog))
    ColDomDlgUpdatePageType(set, dialog, ColDomWindowIdToType(control), 1, coldom_session().parm,
                            nullptr);
}

// The common body of the page procedures. The page protocol sees each message first, and what it
// handles does not reach the page's own command function. The rest is dropped, except WM_COMMAND,
// which is split into control id and notification code.
INT_PTR page_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, int page,
                  bool (*command)(HWND, int, int)) {
  bool handled = false;
  INT_PTR result = coldom_page_protocol(dialog, message, wparam, lparam, page, &handled);
  if (handled) return result;
  // ColDomClient2DlgWndProc passes no command function, hence the null test.
  if (message == WM_COMMAND && command)
    return command(dialog, LOWORD(wparam), HIWORD(wparam)) ? 1 : 0;
  return 0;
}

bool pb_first(HWND dialog, int control, int code) {
  // The rule and default controls are offered the command first; the switch sees just what they do
  // not take.
  if (coldom_rule_default_command(dialog, control, code)) return true;
  switch (control) {
    case 16706:
    case 16709:
    case 16732:
    case 16716:
    case 16718:
      // Other notifications of these combos count as handled too, but commit nothing.
      if (code == CBN_SELCHANGE) commit_now(dialog, control);
      return true;
    case 16723:
    case 16725:
      return coldom_edit_protocol(dialog, control, code, kPendClient);
    default:
      return false;
  }
}

// Edit fields wait under the client pending flag, while the two combos and the button commit at
// once. Unlike pb_first, this page does not ask coldom_rule_default_command.
bool pb_second(HWND dialog, int control, int code) {
  switch (control) {
    case 16591:
    case 16593:
    case 16720:
      return coldom_edit_protocol(dialog, control, code, kPendClient);
    case 16712:
    case 16714:
      if (code == CBN_SELCHANGE) commit_now(dialog, control);
      return true;
    case 16721:
      if (code == BN_CLICKED) commit_now(dialog, control);
      return true;
    default:
      return false;
  }
}

bool vb_first(HWND dialog, int control, int code) {
  if (coldom_rule_default_command(dialog, control, code)) return true;
  switch (control) {
    case 16579:
    case 16753:
    case 16758:
      return coldom_edit_protocol(dialog, control, code, kPendClient);
    case 16709:
    case 16732:
      if (code == CBN_SELCHANGE) commit_now(dialog, control);
      return true;
    // Buttons have no edit phase, so the click itself commits. Some ids also occur on the
    // PowerBuilder pages, so a change to what ColDomWindowIdToType gives for them reaches both
    // clients.
    case 16721:
    case 16744:
    case 16754:
    case 16755:
    case 16756:
      if (code == BN_CLICKED) commit_now(dialog, control);
      return true;
    default:
      return false;
  }
}

bool comment_command(HWND dialog, int control, int code) {
  if (control != kCtlComment) return false;
  return coldom_edit_protocol(dialog, control, code, kPendLabels);
}

// The position texts of the values 23 to 25 (resources 4001-4003) and the case texts of 26
// to 28 (4004-4006): first is the first resource, count how many the combo offers.
void fill_positions(HWND dialog, int id, int first, int count) {
  HWND combo = GetDlgItem(dialog, id);
  if (!combo) return;
  // Emptied first, so that filling the combo again does not double its items.
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) {
    // A text that cannot be found still adds an empty item, so the combo has count items whatever
    // the resources hold.
    const char* text = res_string(first + i);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  }
}

// The caption of Visual Basic's pages: a prefix and the client tool's name.
void caption_with_client(HWND dialog, const char* prefix) {
  std::string caption =
      std::string(prefix) + coldom_client_name(KelvoGetClient(kvo_current_window()));
  SetWindowText(dialog, caption.c_str());
}

}  // namespace

INT_PTR ColDomPBDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // The lists are filled before the page protocol gets the same message, so the items are already
  // there if it selects one.
  if (message == WM_INITDIALOG) {
    fill_positions(dialog, 16716, 4001, 3);
    fill_positions(dialog, 16718, 4004, 3);
  }
  return page_proc(dialog, message, wparam, lparam, 2, &pb_first);
}

INT_PTR ColDomPB2DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // Two items from 4001 give the texts 4001 and 4002, so this combo offers the values 23 and 24
    // and leaves out 25, which the next one has.
    fill_positions(dialog, 16712, 4001, 2);
    fill_positions(dialog, 16714, 4001, 3);
  }
  return page_proc(dialog, message, wparam, lparam, 3, &pb_second);
}

INT_PTR ColDomVB1DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR result = page_proc(dialog, message, wparam, lparam, 2, &vb_first);
  // A nonzero wparam means the page is being shown. The caption is set after the protocol has run,
  // so that this text is the one that stays.
  if (message == KVO_PAGE_SHOW_MESSAGE && wparam) {
    // The resource may be missing, and a std::string must not be built from a null pointer, so an
    // empty prefix takes its place.
    const char* prefix = res_string(2332);
    caption_with_client(dialog, prefix ? prefix : "");
  }
  return result;
}

namespace {

// 20202 is a command the second client page posts to itself to have the font child made; it
// belongs to no control.
enum : int { kFontRequest = 20202, kFrame = KVO_DOMAIN_PAGE_FRAME };
enum : int { kFontName = 1136, kFontStyle = 1137, kFontSize = 1138, kTextColour = 1139 };
enum : int { kBackColour = 16749 };

// What the font-and-colour child lists: the fonts drawing has, their styles and sizes, and
// the sixteen basic colours (item data the colour).
const char* const kFontNames[] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};
const char* const kFontStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
const char* const kFontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};
struct NamedColour {
  const char* name;
  COLORREF colour;
};
const NamedColour kColours[] = {
    {"Black", RGB(0, 0, 0)},       {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},   {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},    {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},       {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},      {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};

void add_items(HWND dialog, int id, const char* const* items, size_t count) {
  HWND combo = GetDlgItem(dialog, id);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < count; ++i)
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
}

void fill_font_lists(HWND child) {
  add_items(child, kFontName, kFontNames, std::size(kFontNames));
  add_items(child, kFontStyle, kFontStyles, std::size(kFontStyles));
  add_items(child, kFontSize, kFontSizes, std::size(kFontSizes));
  HWND colours = GetDlgItem(child, kTextColour);
  SendMessage(colours, CB_RESETCONTENT, 0, 0);
  for (const NamedColour& c : kColours) {
    // The colour is attached at the index the combo returns, not at a running count, so name and
    // colour stay together even in a list that sorts its items.
    LRESULT at = SendMessage(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
    SendMessage(colours, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(c.colour));
  }
  // The background list is a second colour list: the same items with the same data.
  HWND back = GetDlgItem(child, kBackColour);
  SendMessage(back, CB_RESETCONTENT, 0, 0);
  for (LRESULT i = 0, n = SendMessage(colours, CB_GETCOUNT, 0, 0); i < n; ++i) {
    // The names come from kColours, whose longest has seven letters, so 64 bytes are ample. A much
    // longer name added there would need a larger buffer.
    char text[64] = "";
    SendMessage(colours, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    LRESULT at = SendMessage(back, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessage(back, CB_SETITEMDATA, static_cast<WPARAM>(at),
                SendMessage(colours, CB_GETITEMDATA, i, 0));
  }
}

// Puts the child over the owner page's frame.
void place_over_frame(HWND child) {
  // Both rectangles are in screen coordinates, so the owner's corner is subtracted to get a
  // position inside it. With the owner at 100, 50 and a frame from 120, 90 to 420, 290, the child
  // lands at 21, 45 and is 292 wide and 170 high.
  HWND owner = GetParent(child);
  HWND frame = GetDlgItem(owner, kFrame);
  if (!frame) return;
  RECT f, o;
  GetWindowRect(frame, &f);
  GetWindowRect(owner, &o);
  MoveWindow(child, f.left - o.left + 1, f.top - o.top + 5, f.right - f.left - 8,
             f.bottom - f.top - 30, FALSE);
}

// Reads through the control like commit_now, so the combo's edit text must already be the value to
// store.
void commit_combo_text(HWND child, int id) {
  if (ColDom* set = ColDomCurrentSet(child))
    ColDomDlgUpdatePageType(set, child, ColDomWindowIdToType(id), 1, coldom_session().parm,
                            nullptr);
}

}  // namespace

// For Visual Basic the font child is made in steps: initialisation posts the request, the request
// creates the dialog, and the dialog's own initialisation records itself in the session. Other
// clients use the page without a child.
INT_PTR ColDomClient2DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  ColDomEditSession& session = coldom_session();
  bool visual_basic = KelvoGetClient(kvo_current_window()) == 3;
  if (message == WM_INITDIALOG) {
    // Cleared on each start of the page, since a handle left from before would keep the request
    // below from making a new child.
    session.font_child = nullptr;
    // Posted, not sent, so the child is made after this page has finished its own initialisation.
    if (visual_basic) PostMessage(dialog, WM_COMMAND, kFontRequest, 0);
  }
  if (message == WM_COMMAND && LOWORD(wparam) == kFontRequest) {
    // The font-and-colour lists run as a child of the page, from the font dialog's template
    // with the hook as its procedure.
    if (visual_basic && !session.font_child)
      CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(KVO_DOMAIN_FONT_DIALOG), dialog,
                        &VBColDomFontColorDlgProc, 0);
    // The request ends here for other clients as well and does not reach the page protocol.
    return 1;
  }
  // The child follows the page as the sheet turns to it or away from it.
  if (message == KVO_PAGE_SHOW_MESSAGE && session.font_child)
    ShowWindow(session.font_child, wparam ? SW_SHOW : SW_HIDE);
  INT_PTR result = page_proc(dialog, message, wparam, lparam, 3, nullptr);
  if (message == KVO_PAGE_SHOW_MESSAGE && wparam) caption_with_client(dialog, "Domain Editor - ");
  return result;
}

INT_PTR VBColDomFontColorDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  ColDomEditSession& session = coldom_session();
  switch (message) {
    case WM_INITDIALOG: {
      // Recorded first, because the show message sent to the owner below looks for the child here,
      // and a second request must find it already present.
      session.font_child = dialog;
      fill_font_lists(dialog);
      place_over_frame(dialog);
      HWND owner = GetParent(dialog);
      EnableWindow(owner, TRUE);
      // Set up as page 3 without changing the page the sheet shows.
      if (ColDomParm* parm = session.parm) {
        intptr_t shown = parm->words[KVO_CDP_PAGE];
        parm->words[KVO_CDP_PAGE] = 3;
        ColDomInitPage(dialog, parm);
        parm->words[KVO_CDP_PAGE] = shown;
      }
      // As the child is made by a posted request, the page may have been shown before the child
      // existed. In that case the child shows itself and the show message is repeated for the
      // owner.
      if (IsWindowVisible(owner)) {
        ShowWindow(dialog, SW_SHOW);
        SendMessage(owner, KVO_PAGE_SHOW_MESSAGE, 1, 0);
      }
      return 1;
    }
    case WM_DESTROY:
      // The handle is dropped just when it is this window's, so a newer child stays recorded.
      if (session.font_child == dialog) session.font_child = nullptr;
      return 0;
    case WM_COMMAND: {
      int control = LOWORD(wparam), code = HIWORD(wparam);
      switch (control) {
        case 16591:
        case 16593:
        case 16751:
          // The font child's edits have their own pending flag, separate from the client flag of
          // the page fields.
          return coldom_edit_protocol(dialog, control, code, kPendFont) ? 1 : 0;
        case 16712:
        case 16714:
          if (code == CBN_SELCHANGE) commit_now(dialog, control);
          return 1;
        case kFontName:
        case kFontStyle:
        case kFontSize:
        case kTextColour:
        case kBackColour:
          // A combo reports the selection before its edit part has the new text. The chosen text
          // is therefore fetched from the list and put into the edit part before the commit, which
          // would otherwise meet the old value.
          if (code == CBN_SELCHANGE) {
            HWND combo = GetDlgItem(dialog, control);
            LRESULT i = SendMessage(combo, CB_GETCURSEL, 0, 0);
            char text[64] = "";
            // The length must be below 64 to leave room for the closing zero, so 63 characters
            // still fit. With no selection or a longer text, the edit part is emptied.
            if (i >= 0 && SendMessage(combo, CB_GETLBTEXTLEN, i, 0) < 64)
              SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            SetWindowText(combo, text);
            commit_combo_text(dialog, control);
          } else if (code == CBN_SETFOCUS) {
            // Typed text is stored when the focus leaves, and just if something was typed: gaining
            // the focus clears the mark and an edit sets it. Tabbing through the field commits
            // nothing.
            session.font_typed = false;
          } else if (code == CBN_EDITCHANGE) {
            session.font_typed = true;
          } else if (code == CBN_KILLFOCUS && session.font_typed) {
            // Cleared before the commit, so a further loss of focus during it finds nothing left
            // to store.
            session.font_typed = false;
            commit_combo_text(dialog, control);
          }
          return 0;
        // Enter and Escape arrive as these two ids. The child has to stay as long as its page
        // does, so neither closes it.
        case IDOK:
        case IDCANCEL:
          return 0;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

INT_PTR ColDomCommentDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return page_proc(dialog, message, wparam, lparam, 5, &comment_command);
}

// Works without the page protocol and answers the definition field alone. The pending mark lives
// in the session, so it outlasts the single message: a change sets it, and leaving the field
// stores the text if it is set.
INT_PTR kvoColDomDefDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wparam) != KVO_DOMAIN_DEFINITION) return 0;
  bool& pending = coldom_session().pending[kPendDefinition];
  switch (HIWORD(wparam)) {
    case EN_SETFOCUS:
      // Cleared on entry, so text the program put into the field beforehand does not count as the
      // user's change.
      pending = false;
      return 1;
    case EN_CHANGE:
      pending = true;
      return 1;
    case EN_KILLFOCUS:
      if (pending) coldom_dlg_update_definition(ColDomCurrentSet(dialog), dialog);
      pending = false;
      return 1;
    default:
      return 0;
  }
}
