// The common file, font and colour dialogs, answered by the automation layer: each call
// checks its record, shows the handler what the user would see, and fills the record from
// the answer. The file dialogs' checks (file or path must exist, create prompt, overwrite
// prompt) show the message box the dialog shows and ask again, as the dialog stays open.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "companions/resources/dialogs.h"
#include "kelvo/automation_print.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "platform/controls/internal.h"

namespace kvo::ctl {
namespace {

// How often the user may be sent back by a check before the dialog counts as cancelled.
const int kMaxAttempts = 8;

// Backs CommDlgExtendedError: the error of the latest file, font or colour call, together with
// what the print dialog reported when that call began.
struct CommonState {
  DWORD error = 0;
  // The print dialog keeps its own error; the newer of the two is the one to report.
  DWORD print_error_seen = 0;
  // Shows that another print dialog was counted even when its error code equals the earlier one,
  // for example 0 followed by 0.
  int print_count_seen = 0;
};

// A function-local static is built on first use, so it can be reached during static initialisation
// too.
CommonState& common() {
  static CommonState s;
  return s;
}

void reset_common() { common() = CommonState{}; }
const KvoResetRegistrar kReset(&reset_common);

// Has to run before the first check of every entry point. It clears the old error, so a cancelled
// dialog leaves 0 behind, and it takes the print dialog snapshot that CommDlgExtendedError
// compares against.
void begin_call() {
  CommonState& s = common();
  s.error = 0;
  s.print_error_seen = kvoPrintDlgLastError();
  s.print_count_seen = kvoAutoPrintDialogCount();
}

// Returns FALSE so that a caller can store the error and leave in one statement.
BOOL fail(DWORD error) {
  common().error = error;
  return FALSE;
}

// Cancelled dialogs are logged with empty text, while a path too long for the caller's buffer is
// logged in full with result FALSE. Calls refused by the record checks and dialogs run from a
// template do not come through here.
void record(int kind, HWND owner, const std::string& caption, const std::string& text, DWORD flags,
            BOOL result) {
  ::ui::ShownItem item{kind, 0, owner, caption, text, flags, result, 0};
  auto_record(item);
}

// Index of the first character after the last slash or the drive colon: 8 for "C:\docs\a.txt", 2
// for "C:a.txt", 0 for "a.txt". A path ending in a separator gives its own length, which callers
// treat as having no name.
size_t name_start(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t colon = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  return slash == std::string::npos ? colon : std::max(slash + 1, colon);
}

bool is_directory(const std::string& path) {
  DWORD a = GetFileAttributes(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, directory bit included, so it must be ruled out
  // before the bit is tested.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool file_exists(const std::string& path) {
  DWORD a = GetFileAttributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool folder_exists(const std::string& path) {
  size_t start = name_start(path);
  if (start == 0) return true;  // the current folder
  std::string folder = path.substr(0, start);
  // "/tmp/a.txt" is checked as "/tmp", without the trailing separator. The size test keeps a lone
  // "/" whole, since an empty string would no longer name the root.
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return is_directory(folder);
}

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (fold_case(*a) != fold_case(*b)) return false;
  // The loop stops at the end of the shorter string, so this is true only when both ended
  // together: "tx" against "txt" compares a terminator with 't'.
  return *a == *b;
}

// Checks the answer as the dialog does; false sends the user back to the dialog.
bool accept_path(const OPENFILENAME& ofn, bool save, const std::string& path, const char* title) {
  DWORD flags = ofn.Flags;
  if (is_directory(path)) return false;  // the dialog opens the folder instead
  bool exists = file_exists(path);
  // When opening, OFN_FILEMUSTEXIST implies the folder check as well, so a missing folder gets the
  // path message instead of the file one. Saving ignores that flag.
  if (((flags & OFN_PATHMUSTEXIST) || (!save && (flags & OFN_FILEMUSTEXIST))) &&
      !folder_exists(path)) {
    MessageBox(ofn.hwndOwner,
               (path + "\nPath does not exist.\nPlease verify the correct path was given.").c_str(),
               title, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!save && (flags & OFN_FILEMUSTEXIST) && !exists) {
    MessageBox(ofn.hwndOwner,
               (path + "\nFile not found.\nPlease verify the correct file name was given.").c_str(),
               title, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // With OFN_FILEMUSTEXIST also set, a missing file has already been refused above, so the
  // question appears only without that flag. A yes just accepts the path; nothing is created here.
  if (!save && (flags & OFN_CREATEPROMPT) && !exists) {
    int answer =
        MessageBox(ofn.hwndOwner, (path + "\nThis file does not exist.\nCreate the file?").c_str(),
                   title, MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) return false;
  }
  if (save && (flags & OFN_OVERWRITEPROMPT) && exists) {
    int answer =
        MessageBox(ofn.hwndOwner, (path + " already exists.\nDo you want to replace it?").c_str(),
                   title, MB_YESNO | MB_ICONEXCLAMATION);
    if (answer != IDYES) return false;
  }
  return true;
}

// Runs both file dialogs. The caller's record stays untouched until an answer has passed every
// check, so a cancel leaves it as it came in. The one write on a failing path is the needed size,
// placed in a buffer that is too small.
BOOL file_dialog(OPENFILENAME* ofn, bool save) {
  begin_call();
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) return fail(CDERR_STRUCTSIZE);
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return fail(CDERR_INITIALIZATION);
  KvoFileDialogView view{};
  view.save = save ? 1 : 0;
  view.owner = ofn->hwndOwner;
  view.title = ofn->lpstrTitle;
  view.filter = ofn->lpstrFilter;
  view.initial_dir = ofn->lpstrInitialDir;
  view.def_ext = ofn->lpstrDefExt;
  view.flags = ofn->Flags;
  view.filter_index = ofn->nFilterIndex;
  view.read_only = (ofn->Flags & OFN_READONLY) ? 1 : 0;
  // The length is bounded by nMaxFile because the caller's buffer need not hold a terminator. Text
  // longer than the view's buffer is cut to leave room for one.
  size_t initial = strnlen(ofn->lpstrFile, ofn->nMaxFile);
  if (initial >= sizeof view.file) initial = sizeof view.file - 1;
  std::memcpy(view.file, ofn->lpstrFile, initial);
  view.file[initial] = '\0';
  std::string title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  int kind = KVO_SHOWN_FILE_DIALOG;

  // Each empty answer, path without a name or refused path uses up one attempt. The view is kept
  // between rounds, so the handler is called with whatever it left there and the new attempt
  // number.
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    view.attempt = attempt;
    view.file[sizeof view.file - 1] = '\0';
    // Any answer but IDOK is a cancel. The error stays 0 from begin_call, which lets a caller tell
    // this FALSE from a failure.
    if (auto_file_dialog(&view) != IDOK) {
      record(kind, ofn->hwndOwner, title, "", ofn->Flags, FALSE);
      return FALSE;
    }
    // The handler may have filled the whole buffer, so the length is bounded again instead of
    // relying on a terminator.
    std::string path(view.file, strnlen(view.file, sizeof view.file));
    if (path.empty()) continue;
    size_t start = name_start(path);
    if (start >= path.size()) continue;
    // Only a dot in the name part counts, so "v1.2/readme" with default extension "txt" becomes
    // "v1.2/readme.txt". This comes before accept_path so that the existence and overwrite checks
    // see the final name.
    if (ofn->lpstrDefExt && *ofn->lpstrDefExt && path.find('.', start) == std::string::npos)
      path += std::string(".") + ofn->lpstrDefExt;
    // OFN_NOVALIDATE skips every check in accept_path, the folder test included.
    if (!(ofn->Flags & OFN_NOVALIDATE) && !accept_path(*ofn, save, path, title.c_str())) continue;

    // The extra one is for the terminator: a path of 260 characters does not fit a buffer of 260.
    if (path.size() + 1 > ofn->nMaxFile) {
      // The dialog reports the size it needs in the first two bytes of the buffer.
      if (ofn->nMaxFile >= 2) {
        WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
        // Copied as bytes because a char buffer need not be aligned for a WORD.
        std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
      }
      record(kind, ofn->hwndOwner, title, path, ofn->Flags, FALSE);
      return fail(FNERR_BUFFERTOOSMALL);
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    // Both offsets count characters from the start of lpstrFile: for "C:\docs\a.txt" the name is
    // at 8 and the extension, past its dot, at 10.
    ofn->nFileOffset = static_cast<WORD>(start);
    size_t dot = path.find_last_of('.');
    std::string ext;
    // A dot before the name belongs to a folder, so "v1.2/readme" has no extension and reports 0.
    if (dot != std::string::npos && dot >= start) {
      ofn->nFileExtension = static_cast<WORD>(dot + 1);
      ext = path.substr(dot + 1);
    } else {
      ofn->nFileExtension = 0;
    }
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
      std::string name = path.substr(start);
      // A long name is cut and still terminated: nMaxFileTitle 5 turns "report.txt" into "repo".
      // The test for zero above keeps the subtraction from wrapping round.
      size_t n = std::min(name.size(), static_cast<size_t>(ofn->nMaxFileTitle - 1));
      std::memcpy(ofn->lpstrFileTitle, name.data(), n);
      ofn->lpstrFileTitle[n] = '\0';
    }
    ofn->nFilterIndex = view.filter_index;
    // Both bits are results here, so the values the caller passed in are cleared before the answer
    // sets them.
    ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (view.read_only) ofn->Flags |= OFN_READONLY;
    // Compares without the dot and without case, so "A.TXT" matches a default of "txt". With no
    // default extension the bit stays clear.
    if (ofn->lpstrDefExt && !equal_ignoring_case(ext.c_str(), ofn->lpstrDefExt))
      ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    record(kind, ofn->hwndOwner, title, path, ofn->Flags, TRUE);
    return TRUE;
  }
  // Running out of attempts looks like a cancel to the caller: FALSE with error 0.
  record(kind, ofn->hwndOwner, title, "", ofn->Flags, FALSE);
  return FALSE;
}

// The common font and colour dialogs with a template and a hook of the caller's: a real
// dialog of the template's controls (the common dialogs' own ids), filled and read back as
// the common dialog does, whose hook sees every message first; automation answers it as
// any dialog of its template id.
const char* const kCommonProp = "KvoCommonDialog";
// Sizes in points offered in the list; another size can still be shown or read as text.
const int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The order carries meaning: index 2 and up is bold, an odd index is italic. font_dialog_init and
// font_dialog_read both compute with it, so the entries cannot be reordered alone.
const char* const kFontStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
// COLORREF keeps red in the low byte, so 0x000080 is the dark red called Maroon. Entries pair by
// index with kFontColourNames.
const COLORREF kFontColours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                   0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
const char* const kFontColourNames[16] = {"Black", "Maroon",  "Green",  "Olive", "Navy", "Purple",
                                          "Teal",  "Gray",    "Silver", "Red",   "Lime", "Yellow",
                                          "Blue",  "Fuchsia", "Aqua",   "White"};

// Init and read both convert through this value, so a height shown in points comes back on the
// same scale.
int font_dpi(const CHOOSEFONT* cf) {
  int dpi = cf->hDC ? GetDeviceCaps(cf->hDC, LOGPIXELSY) : 96;
  return dpi > 0 ? dpi : 96;
}

// Callback for EnumFonts, with the combo box passed as data. A face already in the list is
// skipped, and the nonzero return keeps the enumeration going.
int add_face(const LOGFONT* font, const TEXTMETRIC*, DWORD, LPARAM data) {
  HWND box = reinterpret_cast<HWND>(data);
  if (SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                  reinterpret_cast<LPARAM>(font->lfFaceName)) == CB_ERR)
    SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
  return 1;
}

// Selects the matching entry, or puts the text in the box when there is none, as for a size of 13
// that kFontSizes lacks.
void select_text(HWND box, const char* text) {
  LRESULT i =
      SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (i != CB_ERR)
    SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  else
    SetWindowText(box, text);
}

void font_dialog_init(HWND dlg, CHOOSEFONT* cf) {
  HWND faces = GetDlgItem(dlg, 1136), styles = GetDlgItem(dlg, 1137);
  HWND sizes = GetDlgItem(dlg, 1138), colours = GetDlgItem(dlg, 1139);
  if (faces) {
    // The screen context is borrowed only when the caller gave none, and only then released; the
    // caller's own is left alone.
    HDC dc = cf->hDC ? cf->hDC : GetDC(nullptr);
    EnumFonts(dc, nullptr, add_face, reinterpret_cast<LPARAM>(faces));
    if (!cf->hDC) ReleaseDC(nullptr, dc);
  }
  for (const char* style : kFontStyles)
    if (styles) SendMessage(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
  for (int size : kFontSizes) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", size);
    if (sizes) SendMessage(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  for (int i = 0; i < 16 && colours; ++i) {
    LRESULT at =
        SendMessage(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFontColourNames[i]));
    // The colour is stored at the index the box returned, because a sorted box may place the entry
    // elsewhere than i. Reading back uses this item data and not the position.
    SendMessage(colours, CB_SETITEMDATA, static_cast<WPARAM>(at), kFontColours[i]);
    // A colour outside the table selects nothing, and font_dialog_read then leaves rgbColors as it
    // was.
    if (kFontColours[i] == (cf->rgbColors & 0xFFFFFF))
      SendMessage(colours, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  if (!(cf->Flags & CF_INITTOLOGFONTSTRUCT)) return;
  const LOGFONT& lf = *cf->lpLogFont;
  char face[LF_FACESIZE];
  std::memcpy(face, lf.lfFaceName, sizeof face);
  face[sizeof face - 1] = '\0';
  if (faces && face[0]) select_text(faces, face);
  // Weight above FW_NORMAL adds 2 and italic adds 1, so a bold italic font selects entry 3, "Bold
  // Italic".
  if (styles)
    SendMessage(styles, CB_SETCURSEL, (lf.lfWeight > FW_NORMAL ? 2 : 0) + (lf.lfItalic ? 1 : 0), 0);
  if (sizes && lf.lfHeight) {
    // The sign of lfHeight only says how the height is measured, so it is dropped: -16 at 96 dpi
    // shows as 16 * 72 / 96 = 12 points.
    LONG h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    char text[16];
    std::snprintf(text, sizeof text, "%d", MulDiv(h, 72, font_dpi(cf)));
    select_text(sizes, text);
  }
  CheckDlgButton(dlg, 1040, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, 1041, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
}

// Gives an empty string when the template lacks the control, and at most 63 characters otherwise.
std::string control_text(HWND dlg, int id) {
  char text[64] = "";
  if (HWND c = GetDlgItem(dlg, id)) GetWindowText(c, text, sizeof text);
  return text;
}

// Fields whose control is missing, blank or unrecognised keep the value the LOGFONT already had.
void font_dialog_read(HWND dlg, CHOOSEFONT* cf) {
  LOGFONT& lf = *cf->lpLogFont;
  std::string face = control_text(dlg, 1136);
  if (!face.empty()) {
    // Cleared first so that no tail of a longer old name remains; copying at most LF_FACESIZE - 1
    // bytes keeps the terminator.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
  }
  std::string style = control_text(dlg, 1137);
  for (int i = 0; i < 4; ++i)
    if (style == kFontStyles[i]) {
      lf.lfWeight = i >= 2 ? FW_BOLD : FW_NORMAL;
      lf.lfItalic = (i & 1) ? 1 : 0;
    }
  int points = std::atoi(control_text(dlg, 1138).c_str());
  if (points > 0) {
    // 12 points at 96 dpi gives -16, negative for character height. iPointSize is in tenths of a
    // point, so it becomes 120.
    lf.lfHeight = -MulDiv(points, font_dpi(cf), 72);
    cf->iPointSize = points * 10;
  }
  if (cf->Flags & CF_EFFECTS) {
    UINT strike = IsDlgButtonChecked(dlg, 1040), under = IsDlgButtonChecked(dlg, 1041);
    if (strike != BST_INDETERMINATE) lf.lfStrikeOut = strike == BST_CHECKED ? 1 : 0;
    if (under != BST_INDETERMINATE) lf.lfUnderline = under == BST_CHECKED ? 1 : 0;
    HWND colours = GetDlgItem(dlg, 1139);
    LRESULT sel = colours ? SendMessage(colours, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (sel != CB_ERR)
      cf->rgbColors =
          static_cast<COLORREF>(SendMessage(colours, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) &
          0xFFFFFF;
  }
  cf->nFontType = static_cast<WORD>((lf.lfWeight >= FW_BOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                    (lf.lfItalic ? ITALIC_FONTTYPE : 0) | SCREEN_FONTTYPE);
}

// The part both dialogs share: the record kept with the dialog, the hook first on every
// message, OK reading the controls back, Cancel and the Close box ending the dialog.
template <typename Record>
INT_PTR common_dialog_proc(HWND dlg, UINT message, WPARAM wp, LPARAM lp, DWORD hook_flag,
                           void (*init)(HWND, Record*), void (*read)(HWND, Record*)) {
  // Null until WM_INITDIALOG has stored the record. Messages that arrive earlier therefore get the
  // FALSE below.
  auto* record = static_cast<Record*>(GetProp(dlg, kCommonProp));
  if (message == WM_INITDIALOG) {
    record = reinterpret_cast<Record*>(lp);
    // Stored before init runs, since filling the controls can send notifications back to this
    // procedure.
    SetProp(dlg, kCommonProp, record);
    init(dlg, record);
    // For this message the hook runs after init, so it sees the filled controls and can change
    // them. Its return value decides whether the system sets the default focus.
    if ((record->Flags & hook_flag) && record->lpfnHook)
      return static_cast<INT_PTR>(record->lpfnHook(dlg, message, wp, lp));
    return TRUE;
  }
  if (!record) return FALSE;
  // A nonzero answer from the hook ends the handling, so a hook can stop OK from reading the
  // controls and closing the dialog.
  if ((record->Flags & hook_flag) && record->lpfnHook && record->lpfnHook(dlg, message, wp, lp))
    return TRUE;
  if (message == WM_COMMAND && LOWORD(wp) == IDOK) {
    // Must come before EndDialog, while the controls still hold the answer.
    read(dlg, record);
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  // The system uses the low four bits of a WM_SYSCOMMAND parameter itself, hence the mask. Neither
  // way out reads the controls back.
  if ((message == WM_COMMAND && LOWORD(wp) == IDCANCEL) ||
      (message == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE)) {
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  if (message == WM_DESTROY) RemoveProp(dlg, kCommonProp);
  return FALSE;
}

INT_PTR font_dialog_proc(HWND dlg, UINT message, WPARAM wp, LPARAM lp) {
  return common_dialog_proc<CHOOSEFONT>(dlg, message, wp, lp, CF_ENABLEHOOK, font_dialog_init,
                                        font_dialog_read);
}

// Clamps to a colour byte: "300" gives 255, while "-5", blank or non-numeric text gives 0.
int read_number(HWND dlg, int id) {
  return std::max(0, std::min(255, std::atoi(control_text(dlg, id).c_str())));
}

// Controls 706, 707 and 708 hold red, green and blue in that order, which colour_dialog_read
// relies on.
void colour_dialog_show(HWND dlg, COLORREF colour) {
  char text[8];
  const int values[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(text, sizeof text, "%d", values[i]);
    if (HWND c = GetDlgItem(dlg, 706 + i)) SetWindowText(c, text);
  }
}

void colour_dialog_init(HWND dlg, CHOOSECOLOR* cc) {
  colour_dialog_show(dlg, (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0);
}

// Only rgbResult is written; the custom colours stay as the caller passed them when a template is
// used.
void colour_dialog_read(HWND dlg, CHOOSECOLOR* cc) {
  cc->rgbResult = RGB(read_number(dlg, 706), read_number(dlg, 707), read_number(dlg, 708));
}

INT_PTR colour_dialog_proc(HWND dlg, UINT message, WPARAM wp, LPARAM lp) {
  return common_dialog_proc<CHOOSECOLOR>(dlg, message, wp, lp, CC_ENABLEHOOK, colour_dialog_init,
                                         colour_dialog_read);
}

// The template a record names, or null when it names none the resource layer holds.
LPCSTR record_template(DWORD flags, DWORD template_flag, LPCSTR name) {
  if (!(flags & template_flag) || !name) return nullptr;
  // A name that is not found gives null too, so the caller goes on to the automation view instead
  // of failing.
  return res_dialog_template_named(name, nullptr) ? name : nullptr;
}
}  // namespace
}  // namespace kvo::ctl

using namespace kvo::ctl;

BOOL GetOpenFileName(OPENFILENAME* ofn) { return file_dialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return file_dialog(ofn, true); }

// Returns 0 when the name was copied, -1 when the path has no name, and otherwise the size needed
// with its terminator: "C:\docs\a.txt" with size 3 returns 6.
short GetFileTitle(LPCSTR path, LPSTR title, WORD size) {
  if (!path || !*path) return -1;
  std::string p = path;
  size_t start = name_start(p);
  if (start >= p.size()) return -1;
  std::string name = p.substr(start);
  if (!title || size < name.size() + 1) return static_cast<short>(name.size() + 1);
  std::memcpy(title, name.c_str(), name.size() + 1);
  return 0;
}

BOOL ChooseFont(CHOOSEFONT* cf) {
  begin_call();
  if (!cf || cf->lStructSize != sizeof(CHOOSEFONT)) return fail(CDERR_STRUCTSIZE);
  if (!cf->lpLogFont) return fail(CDERR_INITIALIZATION);
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) return fail(CFERR_MAXLESSTHANMIN);
  if (LPCSTR tmpl = record_template(cf->Flags, CF_ENABLETEMPLATE, cf->lpTemplateName)) {
    // The record travels as the init parameter, and font_dialog_read fills it on OK. This path
    // returns without using the automation view below.
    INT_PTR r = DialogBoxParam(cf->hInstance, tmpl, cf->hwndOwner, font_dialog_proc,
                               reinterpret_cast<LPARAM>(cf));
    if (r < 0) return fail(CDERR_DIALOGFAILURE);
    return r == IDOK ? TRUE : FALSE;
  }
  KvoFontDialogView view{};
  view.owner = cf->hwndOwner;
  view.flags = cf->Flags;
  view.color = cf->rgbColors;
  // Without this flag the LOGFONT is output only, so the view starts blank apart from a normal
  // weight.
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
    const LOGFONT& lf = *cf->lpLogFont;
    std::memcpy(view.face, lf.lfFaceName, sizeof view.face);
    view.face[sizeof view.face - 1] = '\0';
    view.height = lf.lfHeight;
    view.weight = lf.lfWeight;
    view.italic = lf.lfItalic;
    view.underline = lf.lfUnderline;
    view.strikeout = lf.lfStrikeOut;
  } else {
    view.weight = FW_NORMAL;
  }
  if (auto_font_dialog(&view) != IDOK) {
    record(KVO_SHOWN_FONT_DIALOG, cf->hwndOwner, "Font", "", cf->Flags, FALSE);
    return FALSE;
  }
  int dpi = cf->hDC ? GetDeviceCaps(cf->hDC, LOGPIXELSY) : 96;
  if (dpi <= 0) dpi = 96;
  // A point size from the handler, in tenths, wins over its height. Otherwise the size follows
  // from the height: -16 at 96 dpi gives 16 * 720 / 96 = 120 tenths.
  int tenths = view.point_size > 0 ? view.point_size
                                   : MulDiv(view.height < 0 ? -view.height : view.height, 720, dpi);
  LONG height = view.point_size > 0 ? -MulDiv(view.point_size, dpi, 720) : view.height;
  if (cf->Flags & CF_LIMITSIZE) {
    // The limits are in whole points, hence the factor of 10. With a maximum of 24, an answer of
    // 300 becomes 240 and the height -32 at 96 dpi. A size within the limits keeps its height and
    // sign unchanged.
    int clamped = std::max(cf->nSizeMin * 10, std::min(tenths, cf->nSizeMax * 10));
    if (clamped != tenths) {
      tenths = clamped;
      height = -MulDiv(tenths, dpi, 720);
    }
  }
  LOGFONT& lf = *cf->lpLogFont;
  view.face[sizeof view.face - 1] = '\0';
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  std::memcpy(lf.lfFaceName, view.face, strnlen(view.face, LF_FACESIZE - 1));
  lf.lfHeight = height;
  lf.lfWeight = view.weight;
  lf.lfItalic = view.italic ? 1 : 0;
  // Without CF_EFFECTS the underline, strikeout and colour of the caller stay as they were,
  // whatever the handler set.
  if (cf->Flags & CF_EFFECTS) {
    lf.lfUnderline = view.underline ? 1 : 0;
    lf.lfStrikeOut = view.strikeout ? 1 : 0;
    cf->rgbColors = view.color & 0xFFFFFF;
  }
  cf->iPointSize = tenths;
  bool printer_only = (cf->Flags & CF_PRINTERFONTS) && !(cf->Flags & CF_SCREENFONTS);
  cf->nFontType = static_cast<WORD>((view.weight >= FW_BOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                    (view.italic ? ITALIC_FONTTYPE : 0) |
                                    (printer_only ? PRINTER_FONTTYPE : SCREEN_FONTTYPE));
  record(KVO_SHOWN_FONT_DIALOG, cf->hwndOwner, "Font", view.face, cf->Flags, TRUE);
  return TRUE;
}

BOOL ChooseColor(CHOOSECOLOR* cc) {
  begin_call();
  if (!cc || cc->lStructSize != sizeof(CHOOSECOLOR)) return fail(CDERR_STRUCTSIZE);
  // The array is required because its 16 entries are both read into the view and written back on
  // OK.
  if (!cc->lpCustColors) return fail(CDERR_INITIALIZATION);
  if (LPCSTR tmpl = record_template(cc->Flags, CC_ENABLETEMPLATE, cc->lpTemplateName)) {
    INT_PTR r = DialogBoxParam(nullptr, tmpl, cc->hwndOwner, colour_dialog_proc,
                               reinterpret_cast<LPARAM>(cc));
    if (r < 0) return fail(CDERR_DIALOGFAILURE);
    return r == IDOK ? TRUE : FALSE;
  }
  KvoColorDialogView view{};
  view.owner = cc->hwndOwner;
  view.flags = cc->Flags;
  view.color = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
  std::memcpy(view.custom, cc->lpCustColors, sizeof view.custom);
  if (auto_color_dialog(&view) != IDOK) {
    record(KVO_SHOWN_COLOR_DIALOG, cc->hwndOwner, "Color", "", cc->Flags, FALSE);
    return FALSE;
  }
  // Masking keeps only the three colour bytes of what the handler returned.
  cc->rgbResult = view.color & 0xFFFFFF;
  for (int i = 0; i < 16; ++i) cc->lpCustColors[i] = view.custom[i] & 0xFFFFFF;
  char text[16];
  // Logged in red, green, blue order, so the COLORREF 0x0000FF appears as "#ff0000".
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(cc->rgbResult),
                GetGValue(cc->rgbResult), GetBValue(cc->rgbResult));
  record(KVO_SHOWN_COLOR_DIALOG, cc->hwndOwner, "Color", text, cc->Flags, TRUE);
  return TRUE;
}

// A print error or count that differs from the begin_call snapshot means the print dialog was the
// later one, so its error is reported, even if that is 0. Otherwise the error of the last file,
// font or colour call stands. Reading does not clear either.
DWORD CommDlgExtendedError(void) {
  const CommonState& s = common();
  if (kvoPrintDlgLastError() != s.print_error_seen ||
      kvoAutoPrintDialogCount() != s.print_count_seen)
    return kvoPrintDlgLastError();
  return s.error;
}
