// The common file, font and colour dialogs, answered by the automation layer: each call
// checks its record, shows the handler what the user would see, and fills the record from
// the answer. The file dialogs' checks (file or path must exist, create prompt, overwrite
// prompt) show the message box the dialog shows and ask again, as the dialog stays open.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kelvo/automation_print.h"
#include "kelvo/reset.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "platform/controls/internal.h"

namespace kvo::ctl {
namespace {

// How often the user may be sent back by a check before the dialog counts as cancelled.
const int kMaxAttempts = 8;

struct CommonState {
  DWORD error = 0;
  // The print dialog keeps its own error; the newer of the two is the one to report.
  DWORD print_error_seen = 0;
  int print_count_seen = 0;
};

CommonState& common() {
  static CommonState s;
  return s;
}

void reset_common() { common() = CommonState{}; }
const KvoResetRegistrar kReset(&reset_common);

void begin_call() {
  CommonState& s = common();
  s.error = 0;
  s.print_error_seen = kvoPrintDlgLastError();
  s.print_count_seen = kvoAutoPrintDialogCount();
}

BOOL fail(DWORD error) {
  common().error = error;
  return FALSE;
}

void record(int kind, HWND owner, const std::string& caption, const std::string& text, DWORD flags,
            BOOL result) {
  ::ui::ShownItem item{kind, 0, owner, caption, text, flags, result, 0};
  auto_record(item);
}

size_t name_start(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t colon = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  return slash == std::string::npos ? colon : std::max(slash + 1, colon);
}

bool is_directory(const std::string& path) {
  DWORD a = GetFileAttributes(path.c_str());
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
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return is_directory(folder);
}

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (fold_case(*a) != fold_case(*b)) return false;
  return *a == *b;
}

// Checks the answer as the dialog does; false sends the user back to the dialog.
bool accept_path(const OPENFILENAME& ofn, bool save, const std::string& path, const char* title) {
  DWORD flags = ofn.Flags;
  if (is_directory(path)) return false;  // the dialog opens the folder instead
  bool exists = file_exists(path);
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
  size_t initial = strnlen(ofn->lpstrFile, ofn->nMaxFile);
  if (initial >= sizeof view.file) initial = sizeof view.file - 1;
  std::memcpy(view.file, ofn->lpstrFile, initial);
  view.file[initial] = '\0';
  std::string title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  int kind = KVO_SHOWN_FILE_DIALOG;

  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    view.attempt = attempt;
    view.file[sizeof view.file - 1] = '\0';
    if (auto_file_dialog(&view) != IDOK) {
      record(kind, ofn->hwndOwner, title, "", ofn->Flags, FALSE);
      return FALSE;
    }
    std::string path(view.file, strnlen(view.file, sizeof view.file));
    if (path.empty()) continue;
    size_t start = name_start(path);
    if (start >= path.size()) continue;
    if (ofn->lpstrDefExt && *ofn->lpstrDefExt && path.find('.', start) == std::string::npos)
      path += std::string(".") + ofn->lpstrDefExt;
    if (!(ofn->Flags & OFN_NOVALIDATE) && !accept_path(*ofn, save, path, title.c_str())) continue;

    if (path.size() + 1 > ofn->nMaxFile) {
      // The dialog reports the size it needs in the first two bytes of the buffer.
      if (ofn->nMaxFile >= 2) {
        WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
        std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
      }
      record(kind, ofn->hwndOwner, title, path, ofn->Flags, FALSE);
      return fail(FNERR_BUFFERTOOSMALL);
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    ofn->nFileOffset = static_cast<WORD>(start);
    size_t dot = path.find_last_of('.');
    std::string ext;
    if (dot != std::string::npos && dot >= start) {
      ofn->nFileExtension = static_cast<WORD>(dot + 1);
      ext = path.substr(dot + 1);
    } else {
      ofn->nFileExtension = 0;
    }
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
      std::string name = path.substr(start);
      size_t n = std::min(name.size(), static_cast<size_t>(ofn->nMaxFileTitle - 1));
      std::memcpy(ofn->lpstrFileTitle, name.data(), n);
      ofn->lpstrFileTitle[n] = '\0';
    }
    ofn->nFilterIndex = view.filter_index;
    ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (view.read_only) ofn->Flags |= OFN_READONLY;
    if (ofn->lpstrDefExt && !equal_ignoring_case(ext.c_str(), ofn->lpstrDefExt))
      ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    record(kind, ofn->hwndOwner, title, path, ofn->Flags, TRUE);
    return TRUE;
  }
  record(kind, ofn->hwndOwner, title, "", ofn->Flags, FALSE);
  return FALSE;
}

}  // namespace
}  // namespace kvo::ctl

using namespace kvo::ctl;

BOOL GetOpenFileName(OPENFILENAME* ofn) { return file_dialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return file_dialog(ofn, true); }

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
  KvoFontDialogView view{};
  view.owner = cf->hwndOwner;
  view.flags = cf->Flags;
  view.color = cf->rgbColors;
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
  int tenths = view.point_size > 0 ? view.point_size
                                   : MulDiv(view.height < 0 ? -view.height : view.height, 720, dpi);
  LONG height = view.point_size > 0 ? -MulDiv(view.point_size, dpi, 720) : view.height;
  if (cf->Flags & CF_LIMITSIZE) {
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
  if (!cc->lpCustColors) return fail(CDERR_INITIALIZATION);
  KvoColorDialogView view{};
  view.owner = cc->hwndOwner;
  view.flags = cc->Flags;
  view.color = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
  std::memcpy(view.custom, cc->lpCustColors, sizeof view.custom);
  if (auto_color_dialog(&view) != IDOK) {
    record(KVO_SHOWN_COLOR_DIALOG, cc->hwndOwner, "Color", "", cc->Flags, FALSE);
    return FALSE;
  }
  cc->rgbResult = view.color & 0xFFFFFF;
  for (int i = 0; i < 16; ++i) cc->lpCustColors[i] = view.custom[i] & 0xFFFFFF;
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(cc->rgbResult),
                GetGValue(cc->rgbResult), GetBValue(cc->rgbResult));
  record(KVO_SHOWN_COLOR_DIALOG, cc->hwndOwner, "Color", text, cc->Flags, TRUE);
  return TRUE;
}

DWORD CommDlgExtendedError(void) {
  const CommonState& s = common();
  if (kvoPrintDlgLastError() != s.print_error_seen ||
      kvoAutoPrintDialogCount() != s.print_count_seen)
    return kvoPrintDlgLastError();
  return s.error;
}
