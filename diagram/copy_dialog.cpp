// The Copy command: a small dialog asks what to copy, the selected model objects (into the
// clipboard store) or a picture of the diagram window for the platform clipboard, as a
// metafile picture or as a bitmap. The choice is remembered for the process's life.
#include <cstring>

#include "companions/resources/resources.h"
#include "diagram/edit_commands.h"
#include "kelvo/clipboard.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_clipboard.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_window.h"
#include "render/draw_styles.h"
#include "render/paint.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

// The ids of the two main radio buttons, the two picture kinds and the text line. Three of them,
// kObjects, kMetafile and kBitmap, also serve as the remembered choice and as the dialog's result,
// so renumbering them changes what ClipCopyDialogChoice returns.
enum : int {
  kTemplate = 14000,
  kObjects = 14001,
  kPicture = 14002,
  kMetafile = 14003,
  kBitmap = 14004,
  kDescription = 14005,
  kOk = 2002,
  kCancel = 2,
};
enum : int { kTextObjects = 3118, kTextMetafile = 3116, kTextBitmap = 3117 };

// Holds 0 until the dialog first opens, then kObjects, kMetafile or kBitmap; kPicture is not
// stored. A click writes it at once, so the last click is kept even when the dialog ends with
// Cancel.
int g_choice = 0;

// Turns the initial 0 into kObjects, so callers get one of the three real choices: 0 gives 14001,
// 14004 stays 14004.
int remembered() { return g_choice == kMetafile || g_choice == kBitmap ? g_choice : kObjects; }

void describe(HWND dialog, int text) {
  SetDlgItemText(dialog, kDescription, res_string(text) ? res_string(text) : "");
}

// Sets all four buttons from one choice, since two independent pairs are shown: objects or
// picture, and metafile or bitmap. For kBitmap, Picture and Bitmap are checked, both kinds are
// enabled and text 3117 appears; for kObjects both kinds are cleared and disabled.
void show(HWND dialog, int choice) {
  bool picture = choice != kObjects;
  CheckDlgButton(dialog, kObjects, picture ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(dialog, kPicture, picture ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kMetafile, choice == kMetafile ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kBitmap, choice == kBitmap ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, kMetafile), picture);
  EnableWindow(GetDlgItem(dialog, kBitmap), picture);
  describe(dialog, choice == kObjects    ? kTextObjects
                   : choice == kMetafile ? kTextMetafile
                                         : kTextBitmap);
}

// The client rectangle in the window DC's logical units.
RECT logical_client(HWND window, HDC dc) {
  RECT r{};
  GetClientRect(window, &r);
  // The corners are converted as points because the DC's mapping can shift as well as scale them.
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  DPtoLP(dc, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

INT_PTR ClipCopyDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_choice = remembered();
      show(dialog, g_choice);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kObjects:
          g_choice = kObjects;
          show(dialog, g_choice);
          return TRUE;
        case kPicture:
          // Picture by itself names no format, so it selects the metafile, even if the bitmap was
          // chosen before.
          g_choice = kMetafile;
          show(dialog, g_choice);
          return TRUE;
        case kMetafile:
        case kBitmap:
          g_choice = LOWORD(wparam);
          show(dialog, g_choice);
          return TRUE;
        case kOk:
        case IDOK:
          EndDialog(dialog, remembered());
          return TRUE;
        case kCancel:
          // 0 equals none of the choices, so CmdCopySpecial does nothing after Cancel.
          EndDialog(dialog, 0);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

// Draws the model into an off-screen bitmap the size of the client area in pixels. The caller owns
// the returned bitmap.
HBITMAP ClipDiagramBitmap(HWND window) {
  HDC dc = GetDC(window);
  if (!dc) return nullptr;
  HDC memory = CreateCompatibleDC(dc);
  HBRUSH brush = CreateSolidBrush(DiagramGetBackgroundColor(window, 1));
  RECT client{};
  GetClientRect(window, &client);
  HBITMAP bitmap =
      CreateCompatibleBitmap(dc, client.right - client.left, client.bottom - client.top);
  if (bitmap && memory) {
    DCSetMode(memory, 1);
    // The map mode goes first because extents can be set only in the isotropic and anisotropic
    // modes. The window extent precedes the viewport extent, as the isotropic mode requires.
    SetMapMode(memory, GetMapMode(dc));
    POINT origin{};
    SIZE extent{};
    GetWindowOrgEx(dc, &origin);
    SetWindowOrgEx(memory, origin.x, origin.y, nullptr);
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(memory, origin.x, origin.y, nullptr);
    GetWindowExtEx(dc, &extent);
    SetWindowExtEx(memory, extent.cx, extent.cy, nullptr);
    GetViewportExtEx(dc, &extent);
    SetViewportExtEx(memory, extent.cx, extent.cy, nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT area = logical_client(window, dc);
    // A new bitmap has undefined contents, so the background is painted before the model.
    FillRect(memory, &area, brush);
    DiagramDrawModel(window, memory, &area);
    // The bitmap must be out of the DC before it is handed on; a selected bitmap cannot be used
    // elsewhere.
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  ReleaseDC(window, dc);
  DeleteObject(brush);
  return bitmap;
}

HGLOBAL ClipDiagramMetafile(HWND window) {
  HDC metafile = CreateMetaFile(nullptr);
  HDC dc = GetDC(window);
  if (!metafile || !dc) {
    // A metafile DC has to be closed into a handle before it can be deleted.
    if (metafile) DeleteMetaFile(CloseMetaFile(metafile));
    if (dc) ReleaseDC(window, dc);
    return nullptr;
  }
  RECT client{};
  GetClientRect(window, &client);
  // METAFILEPICT sizes are in hundredths of a millimetre, 2540 to the inch: 960 pixels at 96 dpi
  // give 25400, or 254 mm.
  const int x_ext = MulDiv(client.right - client.left, 2540, GetDeviceCaps(dc, LOGPIXELSX));
  const int y_ext = MulDiv(client.bottom - client.top, 2540, GetDeviceCaps(dc, LOGPIXELSY));
  RECT area = logical_client(window, dc);
  // No viewport extent is recorded, which leaves the playing program free to scale the picture.
  SetMapMode(metafile, MM_ANISOTROPIC);
  SetWindowOrgEx(metafile, area.left, area.top, nullptr);
  SetWindowExtEx(metafile, area.right - area.left, area.bottom - area.top, nullptr);
  ClipSetMetafileRefDC(dc);
  DiagramDrawModel(window, metafile, &area);
  // The reference DC is cleared before ReleaseDC makes its handle stale.
  ClipSetMetafileRefDC(nullptr);
  HMETAFILE handle = CloseMetaFile(metafile);
  ReleaseDC(window, dc);
  if (!handle) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, sizeof(METAFILEPICT));
  auto* picture = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
  if (!picture) {
    if (block) GlobalFree(block);
    // Nothing else owns the metafile yet, so it is deleted here.
    DeleteMetaFile(handle);
    return nullptr;
  }
  picture->mm = MM_ANISOTROPIC;
  picture->xExt = x_ext;
  picture->yExt = y_ext;
  // The block now carries the metafile; freeing the block alone would not delete it.
  picture->hMF = handle;
  GlobalUnlock(block);
  return block;
}

int ClipCopyDialogChoice(void) { return remembered(); }

uint16_t CmdCopySpecial(void) {
  HWND window = kvo_current_window();
  // A cancelled dialog gives 0 and a failed one -1; neither matches a branch below.
  INT_PTR choice = KelvoDialogBox(res_module(), kTemplate, window, &ClipCopyDlgProc, kTemplate);
  if (choice == kObjects) {
    ClipCopySelection(window, 1);
  } else if (choice == kMetafile || choice == kBitmap) {
    // A picture that cannot be made leaves the clipboard empty.
    if (OpenClipboard(window)) {
      // Emptying also makes this window the clipboard's owner, so it has to come before
      // SetClipboardData.
      EmptyClipboard();
      if (choice == kMetafile) {
        if (HGLOBAL picture = ClipDiagramMetafile(window))
          SetClipboardData(CF_METAFILEPICT, picture);
      } else if (HBITMAP bitmap = ClipDiagramBitmap(window)) {
        // Once this succeeds the system owns the bitmap, so it must not be deleted here.
        SetClipboardData(CF_BITMAP, bitmap);
      }
      CloseClipboard();
    }
  }
  return 1;
}
