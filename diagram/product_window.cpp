// The product window and the two prompts of template 3000 and 3100.
#include "diagram/product_window.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "diagram/file_commands.h"
#include "foundation/dialog_utils.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/model_records.h"
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

// Serves as the dialog template of both the splash screen and the about box; g_mode decides which
// one it becomes.
constexpr int kTemplateProduct = 330;
constexpr UINT_PTR kSplashTimer = 1;
constexpr UINT kSplashMs = 5000;
constexpr int kMsgProductLine = 166;
constexpr const char* kProductName = "Torvane Kelvo/KVX";

// 0 until the first product window is destroyed, then 1: the splash screen comes first and later
// calls open the about box.
int16_t g_mode = 0;
UINT_PTR g_timer = 0;
HFONT g_font = nullptr;
// Set only while the splash screen is up; the modal about box does not use it.
HWND g_splash = nullptr;

void reset_product_window() {
  g_mode = 0;
  g_timer = 0;
  g_font = nullptr;
  g_splash = nullptr;
}
const KvoResetRegistrar kReset(&reset_product_window);

// The controls only the about box shows.
const int kAboutOnly[] = {337, 107, 108, 109, 164, 104, 105, 106, 163, 338, 339, 340, 341, IDOK};
// The texts that take the window's font.
const int kFontTexts[] = {104, 105, 106, 107, 108, 109, 163, 164};
// The texts shown when the picture cannot be painted.
const int kFallbackTexts[] = {331, 332, 333};

// The negative height asks for characters 12 units high, without the internal leading. The caller
// owns the font; here it is kept in g_font until WM_DESTROY.
HFONT make_font() {
  LOGFONT lf{};
  lf.lfHeight = -12;
  lf.lfWeight = 400;
  lf.lfCharSet = 0;
  lf.lfOutPrecision = 1;
  lf.lfClipPrecision = 2;
  lf.lfQuality = 1;
  lf.lfPitchAndFamily = 0x1A;
  std::strcpy(lf.lfFaceName, "Arial");
  return CreateFontIndirect(&lf);
}

void show_controls(HWND dialog, const int* ids, size_t count, int show) {
  for (size_t i = 0; i < count; ++i) {
    HWND control = GetDlgItem(dialog, ids[i]);
    if (control) ShowWindow(control, show);
  }
}

// Only the splash screen gets the timer, loses the about-box controls and is sized to its picture;
// the about box keeps the template's size. Controls do not take ownership of a font set with
// WM_SETFONT, so g_font has to outlive its use by them.
void product_init(HWND dialog) {
  KelvoDlgCenter(dialog);
  HDC dc = GetDC(dialog);
  POINT margins{};
  const char* name = SplashBitmapFor(dc, &margins, g_mode);
  ReleaseDC(dialog, dc);
  if (g_mode == 0) {
    g_timer = SetTimer(dialog, kSplashTimer, kSplashMs, nullptr);
    show_controls(dialog, kAboutOnly, std::size(kAboutOnly), SW_HIDE);
    SizeWindowToDIBResource(dialog, margins.x, margins.y, res_module(), name);
  }
  g_font = make_font();
  // On a multi-byte Windows these texts keep the font they have, while control 337 below takes the
  // new one in either case.
  if (!isWindowsMBCS() && g_font)
    for (int id : kFontTexts) SendDlgItemMessage(dialog, id, WM_SETFONT, (WPARAM)g_font, 0);
  res_product_window_font(dialog, g_font);
  if (g_font) SendDlgItemMessage(dialog, 337, WM_SETFONT, (WPARAM)g_font, 0);
  res_product_window_ready(dialog);
}

void product_paint(HWND dialog) {
  // Hidden before each attempt, so that texts left from a failed paint do not cover a picture that
  // now succeeds.
  show_controls(dialog, kFallbackTexts, std::size(kFallbackTexts), SW_HIDE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  int painted = 0;
  if (dc) {
    POINT margins{};
    const char* name = SplashBitmapFor(dc, &margins, g_mode);
    painted = PaintDIBResource(dc, margins.x, margins.y, res_module(), name, 0, SIZE{0, 0});
  }
  // BeginPaint and EndPaint stay paired even when nothing was painted; they validate the update
  // region, without which WM_PAINT would keep coming.
  EndPaint(dialog, &ps);
  if (painted) return;
  show_controls(dialog, kFallbackTexts, std::size(kFallbackTexts), SW_SHOW);
  SetDlgItemText(dialog, 331, kProductName);
  SetDlgItemText(dialog, 332, "3.5");
  char line[100] = {};
  // A missing string leaves the zeroed buffer alone, so the third text is then empty.
  LoadString(res_module(), kMsgProductLine, line, static_cast<int>(sizeof line));
  SetDlgItemText(dialog, 333, line);
}

// The splash screen is modeless and must go through DestroyWindow, the about box is modal and must
// go through EndDialog. g_mode still tells them apart here because it changes only in WM_DESTROY,
// which DestroyWindow sends before it returns.
void product_close(HWND dialog, WPARAM wparam) {
  if (g_timer) {
    KillTimer(dialog, g_timer);
    g_timer = 0;
  }
  if (g_mode == 0)
    DestroyWindow(dialog);
  else
    EndDialog(dialog, LOWORD(wparam));
}

// Narrower than the test in the popup menu code: kind 16 is not accepted here.
bool is_relationship_kind(intptr_t kind) {
  return kind == 2 || kind == 7 || kind == 9 || kind == 4;
}

// Gives an empty string rather than null, at whichever link the phrase is absent, since the result
// goes straight into a dialog text.
const char* phrase_of(const RelationshipRecord* rel) {
  return rel->phrase && rel->phrase->string ? rel->phrase->string : "";
}
const char* name_of(const EntityRecord* entity) {
  const char* name = entity ? EntGetName(entity) : nullptr;
  return name ? name : "";
}

// The caller's record, borrowed while the prompt is open. Only WM_INITDIALOG carries it in lparam,
// so later messages find it here; both ways of closing clear it.
NameConflictRecord* g_conflict = nullptr;

}  // namespace

int16_t ProductWindowMode(void) { return g_mode; }
HWND ProductWindowSplash(void) { return g_splash; }

INT_PTR SplashWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      product_init(dialog);
      return TRUE;
    case WM_PAINT:
      product_paint(dialog);
      return TRUE;
    case WM_DESTROY:
      if (dialog == g_splash) g_splash = nullptr;
      // From here on CmdAbout opens the modal about box, however the splash screen was closed.
      g_mode = 1;
      if (g_font) {
        DeleteObject(g_font);
        g_font = nullptr;
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) product_close(dialog, wparam);
      return TRUE;
    // The timer and any of these mouse presses, title bar included, close the window, so the
    // splash screen lasts five seconds at most if its timer runs.
    case WM_TIMER:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      product_close(dialog, wparam);
      return TRUE;
    default:
      return FALSE;
  }
}

// The first call returns at once with the splash screen up, and 1 also answers a call made while
// it shows. After it has closed, the call blocks until the about box ends. 0 means that no window
// could be opened.
uint16_t CmdAbout(void) {
  HWND parent = kvo_current_window();
  if (g_mode == 0) {
    if (g_splash) return 1;  // the splash screen is up already
    g_splash = CreateDialogParam(res_module(), MAKEINTRESOURCE(kTemplateProduct), parent,
                                 SplashWndProc, 0);
    if (!g_splash) return 0;
    // Shown without activation, so the user's current window keeps the keyboard.
    ShowWindow(g_splash, SW_SHOWNOACTIVATE);
    return 1;
  }
  // The box ends with a LOWORD, which is 0 to 65535, so a negative result can only be a failure.
  return KelvoDialogBox(res_module(), kTemplateProduct, parent, SplashWndProc, kTemplateProduct) >=
                 0
             ? 1
             : 0;
}

// Lets the user pick which end of the selected relationship becomes the selection. It ends with 1
// after the accept button 2002, but also when no suitable relationship is selected, and with 0 on
// cancel.
INT_PTR RelEndDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  HWND window = kvo_current_window();
  switch (message) {
    case WM_INITDIALOG: {
      intptr_t kind = window ? GetWindowProp(window, WP_SELECTED_KIND) : 0;
      auto* rel =
          window ? reinterpret_cast<RelationshipRecord*>(GetWindowProp(window, WP_SELECTED_OBJECT))
                 : nullptr;
      // Ending the dialog during WM_INITDIALOG closes it before it is ever shown. A kind 9
      // relationship passes only as a subcat child.
      if (!rel || !is_relationship_kind(kind) || (kind == 9 && !rel_is_subcat_child(rel))) {
        EndDialog(dialog, 1);
        return TRUE;
      }
      SetDlgItemText(dialog, 3005, phrase_of(rel));
      SetDlgItemText(dialog, 3003, name_of(kind == 9 ? RelGetParent(rel) : rel->parent));
      SetDlgItemText(dialog, 3004, name_of(rel->child));
      CheckDlgButton(dialog, 3001, BST_CHECKED);
      CheckDlgButton(dialog, 3002, BST_UNCHECKED);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (LOWORD(wparam) == 2002) {
        auto* rel =
            reinterpret_cast<RelationshipRecord*>(GetWindowProp(window, WP_SELECTED_OBJECT));
        EntityRecord* chosen = nullptr;
        if (rel)
          chosen = IsDlgButtonChecked(dialog, 3001) == BST_CHECKED ? rel->parent : rel->child;
        // Takes the kind from the first 32 bits of the record, so it relies on EntityRecord
        // beginning with its kind.
        if (chosen) DiagramSelectObject(window, chosen, *reinterpret_cast<int32_t*>(chosen));
        EndDialog(dialog, 1);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR NameInUseDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      g_conflict = reinterpret_cast<NameConflictRecord*>(lparam);
      SetWindowText(dialog, kProductName);
      NameConflictRecord* c = g_conflict;
      SetDlgItemText(dialog, 3105, c && c->message ? c->message : "");
      SetDlgItemText(dialog, 3110, c && c->prompt ? c->prompt : "");
      SetDlgItemText(dialog, 3101, c && c->name ? c->name : "");
      // Must follow the filling of 3101: setting an edit control's text can itself send EN_CHANGE,
      // which would enable the button before the user has typed.
      EnableWindow(GetDlgItem(dialog, 3102), FALSE);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case 3101:
          if (HIWORD(wparam) == EN_CHANGE) EnableWindow(GetDlgItem(dialog, 3102), TRUE);
          return TRUE;
        case 3102: {
          // Holds 99 characters and the terminator; a longer entry is cut.
          char text[100] = {};
          GetDlgItemText(dialog, 3101, text, static_cast<int>(sizeof text));
          NameConflictRecord* c = g_conflict;
          if (!c) return TRUE;
          // Case is ignored, so "ORDER" does not replace "Order"; the prompt stays open for
          // another name.
          if (c->name && strcasecmp(text, c->name) == 0) return TRUE;  // the same name
          size_t n = std::strlen(text) + 1;
          char* copy = static_cast<char*>(kvoAllocMem(n));
          // The copy is made before the old name is freed, so when memory runs out the record
          // keeps its name and the prompt stays open.
          if (!copy) return TRUE;
          std::memcpy(copy, text, n);
          // The record owns its name, which must come from kvoAllocMem because it is released
          // here.
          if (c->name) kvoFreeMem(c->name);
          c->name = copy;
          g_conflict = nullptr;
          EndDialog(dialog, 1);
          return TRUE;
        }
        // Leaves the record's name as it was; the result 0 tells the caller so.
        case 3103:
          g_conflict = nullptr;
          EndDialog(dialog, 0);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}
