// Helpers that the library's dialog procedures share.
#include "foundation/dialog_utils.h"

#include <cstring>
#include <vector>

#include "companions/resources/dialogs.h"
#include "foundation/dib.h"
#include "foundation/listbox_utils.h"
#include "foundation/memory.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_kernel.h"

namespace {

// The message id the editor library uses to mark an edit control as current; its
// stand-in has none.
constexpr UINT kEditorCurrentMessage = 0;

// DlgItemDrawOverride compares this with the length without the marker. A text of 49 characters
// may be marked, giving 50 in the control, while one of 50 is left as it is.
constexpr size_t kOverrideLimit = 50;  // texts of 50 characters or more keep no marker
// The most pixels one byte of run-length data can cover: a two-byte run paints 255.
constexpr uint64_t kRlePixelsPerByte = 128;

// The handle is stored, not watched, so it can outlive its window. Code that destroys the control
// has to set another edit or null through DlgSetCurrentEditCtl.
HWND g_current_edit = nullptr;
WNDPROC g_subclass_proc = nullptr;
// One procedure serves every subclassed control, so the controls subclassed together must share
// the same original window procedure. The last call of DlgSubclassEditCtl that installs the
// subclass decides it.
WNDPROC g_saved_edit_proc = nullptr;

void reset_dialog_utils() {
  g_current_edit = nullptr;
  g_subclass_proc = nullptr;
  g_saved_edit_proc = nullptr;
}
const KvoResetRegistrar kReset(&reset_dialog_utils);

// Without a saved procedure the message goes to DefWindowProc, so a control still subclassed after
// DlgSetSavedEditProc(null) keeps getting default handling instead of a call through null.
LRESULT pass_on(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_saved_edit_proc) return DefWindowProc(control, message, wParam, lParam);
  return CallWindowProc(g_saved_edit_proc, control, message, wParam, lParam);
}

// The pieces of a sound packed DIB.
struct DibView {
  // Both pointers point into the caller's bytes and own nothing, so the resource or locked block
  // must stay in place until painting is done.
  const BITMAPINFO* info;
  const BYTE* bits;
  int colors;
};

// The check comes before either pointer is formed. On false, out is untouched and must not be
// painted.
bool view_dib(const void* bytes, size_t size, DibView* out) {
  int colors = 0;
  DWORD offset = 0;
  if (!bytes || !dlg_check_packed_dib(bytes, size, &colors, &offset)) return false;
  out->info = static_cast<const BITMAPINFO*>(bytes);
  out->bits = static_cast<const BYTE*>(bytes) + offset;
  out->colors = colors;
  return true;
}

// Paints a checked DIB with a logical palette of its own colour table.
int paint_dib_view(HDC dc, int x, int y, const DibView& dib, int16_t stretch, SIZE size) {
  // A DIB without a colour table (colors 0) skips the palette altogether, and the null handle
  // later tells the cleanup that there is nothing to restore.
  HPALETTE palette = nullptr, previous = nullptr;
  if (dib.colors > 0) {
    // LOGPALETTE already contains one entry, so this leaves room for one more than colors.
    size_t bytes = sizeof(LOGPALETTE) + static_cast<size_t>(dib.colors) * sizeof(PALETTEENTRY);
    auto* logical = static_cast<LOGPALETTE*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, bytes));
    if (!logical) return 0;
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(dib.colors);
    for (int i = 0; i < dib.colors; ++i) {
      const RGBQUAD& q = dib.info->bmiColors[i];
      // RGBQUAD stores blue first and PALETTEENTRY red first, so the members are copied by name. A
      // block copy would swap red and blue.
      logical->palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
    }
    palette = CreatePalette(logical);
    mem_free(logical);
    if (!palette) return 0;
    // The palette has to be selected and realized before the pixels are drawn, because the drawing
    // calls map the colour table to the device through it.
    previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  const BITMAPINFOHEADER& h = dib.info->bmiHeader;
  int width = h.biWidth;
  // A negative height marks a top-down DIB. The drawing calls below need the number of rows, so
  // -200 becomes 200, while the header keeps its sign to give the row order.
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  SetStretchBltMode(dc, COLORONCOLOR);
  if (stretch)
    StretchDIBits(dc, x, y, size.cx, size.cy, 0, 0, width, height, dib.bits, dib.info,
                  DIB_RGB_COLORS, SRCCOPY);
  else
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), dib.bits, dib.info, DIB_RGB_COLORS);
  if (palette) {
    // The previous palette goes back first, since a palette must not be deleted while it is
    // selected into a device context.
    SelectPalette(dc, previous, FALSE);
    DeleteObject(palette);
  }
  return 1;
}

// The bytes of a bitmap of the resources, by name or MAKEINTRESOURCE id.
const void* bitmap_resource(HINSTANCE module, LPCSTR name, size_t* size) {
  // A null name or a missing resource returns null and leaves size alone. Callers start size at 0,
  // and view_dib turns the null into a plain failure.
  HRSRC found = name ? FindResource(module, name, RT_BITMAP) : nullptr;
  if (!found) return nullptr;
  *size = SizeofResource(module, found);
  return LockResource(LoadResource(module, found));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Edit controls

HWND DlgGetCurrentEditCtl(void) { return g_current_edit; }
void DlgSetCurrentEditCtl(HWND edit) { g_current_edit = edit; }
void DlgSetSavedEditProc(WNDPROC proc) { g_saved_edit_proc = proc; }
WNDPROC DlgGetEditSubclassProc(void) { return g_subclass_proc; }
void DlgSetEditSubclassProc(WNDPROC proc) { g_subclass_proc = proc; }

void DlgSubclassEditCtl(HWND dialog, int id) {
  // With no subclass procedure set, the control keeps its own behaviour. Id 0 lets
  // DlgSubclassEditPair be called with just one real control.
  if (!id || !g_subclass_proc) return;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(control, GWLP_WNDPROC));
  // A control subclassed twice keeps the procedure it had first, or every message would
  // be passed on to the subclass procedure itself.
  if (!current || current == g_subclass_proc) return;
  // The old procedure is saved before the new one is installed, because messages can reach
  // EditCtlSubclassProc as soon as it is in place and pass_on needs somewhere to send them.
  g_saved_edit_proc = current;
  SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_subclass_proc));
}

void DlgSubclassEditPair(HWND dialog, int id1, int id2) {
  DlgSubclassEditCtl(dialog, id1);
  DlgSubclassEditCtl(dialog, id2);
  // The first control of the pair becomes current even before it has the focus. If id1 is 0 the
  // current edit stays as it was, and if the dialog has no such control it becomes null.
  if (id1) g_current_edit = GetDlgItem(dialog, id1);
}

LRESULT EditCtlSubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  // Single-line edits leave here with their keys unchanged, so Tab, Enter and Esc keep their usual
  // dialog meaning. Focus alone does not make such an edit current.
  if (!(GetWindowLong(control, GWL_STYLE) & ES_MULTILINE)) {
    if (kEditorCurrentMessage && message == kEditorCurrentMessage) g_current_edit = control;
    return pass_on(control, message, wParam, lParam);
  }
  switch (message) {
    case WM_SETFOCUS:
      g_current_edit = control;
      return pass_on(control, message, wParam, lParam);
    case WM_GETDLGCODE:
      // Asking for all keys keeps the dialog manager from taking Enter, Tab and Esc for itself.
      // That is why the WM_CHAR cases below must do the tabbing and cancelling.
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Sends the key to this same procedure again as 10. Since 10 is not VK_RETURN, the second
      // pass goes straight to pass_on and the resend cannot loop.
      if (wParam == VK_RETURN) return SendMessage(control, message, 10, lParam);
      return pass_on(control, message, wParam, lParam);
    case WM_CHAR:
      switch (wParam) {
        case '\t': {
          HWND dialog = GetParent(control);
          // GetKeyState sets the high bit while the key is down, which makes the result negative.
          // Shift+Tab therefore searches backwards.
          bool back = GetKeyState(VK_SHIFT) < 0;
          HWND next = GetNextDlgTabItem(dialog, control, back ? TRUE : FALSE);
          if (next && next != control)
            SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
          // Returning without pass_on keeps the tab character out of the text, even when there is
          // no other control to move to.
          return 0;
        }
        case '\r':
          // The carriage return comes back here as 10 (line feed), which takes the default case
          // and reaches the edit control as a line break.
          return SendMessage(control, WM_CHAR, 10, lParam);
        case 0x1B:
          SendMessage(GetParent(control), WM_COMMAND, IDCANCEL, 0);
          // The cancel command may have destroyed the dialog and this control with it, so the
          // handle is tested before the message goes on to the old procedure.
          if (!IsWindow(control)) return 0;
          return pass_on(control, message, wParam, lParam);
        default:
          return pass_on(control, message, wParam, lParam);
      }
    default:
      return pass_on(control, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------------------
// Lists

void CtlUdsRedraw(HWND control, UdsTable* table, const int* cols, int selection, int set_item_data,
                  UdsSlotFilterFn filter, int16_t combo_mode, int* ok_out, UdsRow select_row) {
  const bool combo = combo_mode != 0;
  LRESULT top = 0;
  if (combo) {
    SendMessage(control, CB_RESETCONTENT, 0, 0);
  } else {
    // The top index must be read before LB_RESETCONTENT, which empties the box and loses the
    // scroll position.
    top = SendMessage(control, LB_GETTOPINDEX, 0, 0);
    SendMessage(control, WM_SETREDRAW, FALSE, 0);
    SendMessage(control, LB_RESETCONTENT, 0, 0);
  }
  // A null table leaves the control empty, as its old items are already gone.
  if (table)
    uds_fill_listbox(table, cols, control, combo ? CB_ADDSTRING : LB_ADDSTRING, nullptr, filter,
                     ok_out, set_item_data, combo_mode, select_row);
  // Scrolling back comes before the selection, so that selecting an item outside the visible part
  // can still scroll it into view. A negative answer to LB_GETTOPINDEX becomes 0.
  if (!combo) SendMessage(control, LB_SETTOPINDEX, static_cast<WPARAM>(top > 0 ? top : 0), 0);
  if (selection >= 0) {
    if (combo)
      SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    else
      LbxSendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(selection), 0, 0, nullptr);
  }
  if (!combo) {
    // Changes made while redrawing was off are not painted later by themselves, so the whole box
    // is invalidated once drawing is on again, and UpdateWindow paints it immediately.
    SendMessage(control, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
  }
}

void DlgUdsRedraw(HWND dialog, UdsTable* table, const int* cols, int id, int selection,
                  int set_item_data, int (*filter)(UdsTable*, intptr_t**), int16_t combo_mode,
                  int* ok_out, intptr_t* select_row) {
  CtlUdsRedraw(GetDlgItem(dialog, id), table, cols, selection, set_item_data, filter, combo_mode,
               ok_out, select_row);
}

void DlgUdsRedrawExtSel(UdsTable* table, HWND dialog, int id, const int* cols, int count,
                        int32_t* indexes, int* ok_out) {
  // Selection -1 skips the single selection, as the extended selection is set afterwards on the
  // refilled items. The indexes must therefore refer to the new contents.
  CtlUdsRedraw(GetDlgItem(dialog, id), table, cols, -1, 1, nullptr, 0, ok_out, nullptr);
  LbxSetExtendedSel(dialog, id, count, indexes);
  // Ownership of indexes passes to this function, so the array must come from the mem_alloc heap
  // and the caller must not use it afterwards.
  mem_free(indexes);
}

int CtlItemRowIndex(HWND control, intptr_t value, UINT get_data_message, int not_found) {
  // Any message other than CB_GETITEMDATA is treated as a list box one. An error count of -1 skips
  // the loop and gives not_found.
  UINT count_message = get_data_message == CB_GETITEMDATA ? CB_GETCOUNT : LB_GETCOUNT;
  LRESULT count = SendMessage(control, count_message, 0, 0);
  for (int i = 0; i < count; ++i)
    if (SendMessage(control, get_data_message, static_cast<WPARAM>(i), 0) == value) return i;
  return not_found;
}

int DlgItemRowIndex(HWND dialog, int id, intptr_t value, UINT get_data_message, int not_found) {
  return CtlItemRowIndex(GetDlgItem(dialog, id), value, get_data_message, not_found);
}

int DlgComboItemRowIndex(HWND dialog, int id, intptr_t value, int flag) {
  // Value 0 counts as "no item" unless flag is set; with flag set, the search can find an item
  // whose data is 0.
  if (value == 0 && flag == 0) return -1;
  HWND combo = GetDlgItem(dialog, id);
  LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i)
    if (SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) return i;
  return -1;
}

void DlgLbxGetSelRow(HWND dialog, UdsTable* table, int id, UdsRow* row_out, int* index_out) {
  HWND list = GetDlgItem(dialog, id);
  int index = -1;
  UdsRow row = nullptr;
  if (SendMessage(list, LB_GETCOUNT, 0, 0) > 0) {
    index = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    // The list index is used directly as the row number, so the box must show the table's rows
    // unfiltered and in table order. With no selection the index is -1 and the row stays null.
    if (table && index != -1) row = uds_nth_row(table, index);
  }
  if (row_out) *row_out = row;
  if (index_out) *index_out = index;
}

// ---------------------------------------------------------------------------------------
// The override marker

void DlgItemDrawOverride(HWND dialog, int id, int16_t remove) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return;
  int length = GetWindowTextLength(item);
  if (length < 0) return;
  // The two extra bytes hold an appended marker and its terminator: "12.5" has length 4, gets 6
  // bytes and can become "12.5*".
  std::vector<char> text(static_cast<size_t>(length) + 2, '\0');
  GetWindowText(item, text.data(), length + 1);
  // The length is measured again from the copied text, because GetWindowTextLength may report more
  // than the text really has.
  size_t n = std::strlen(text.data());
  bool marked = n > 0 && text[n - 1] == '*';
  // The limit applies to the text without its marker, so that a marker appended to a
  // text of 49 characters can be removed again.
  if (n - (marked ? 1 : 0) >= kOverrideLimit) return;
  if (remove) {
    if (!marked) return;
    text[n - 1] = '\0';
  } else {
    // A text already in the wanted state returns without SetWindowText, so repeated calls neither
    // add a second marker nor cause a needless change notification. A text whose own last
    // character is an asterisk counts as marked.
    if (marked) return;
    text[n] = '*';
    text[n + 1] = '\0';
  }
  SetWindowText(item, text.data());
}

// ---------------------------------------------------------------------------------------
// Bitmaps

bool dlg_check_packed_dib(const void* bytes, size_t size, int* colors_out, DWORD* bits_offset_out) {
  if (!bytes || size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  // The header is copied out because the bytes need not be aligned for direct access to its
  // fields.
  std::memcpy(&h, bytes, sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size) return false;
  // Bounding both sides at 32767 means that the height can be negated and the products below
  // computed in 64 bits without overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 0x7FFF || h.biHeight > 0x7FFF ||
      h.biHeight < -0x7FFF)
    return false;
  WORD bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  DWORD compression = h.biCompression;
  bool rle = (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4);
  bool bit_fields = compression == BI_BITFIELDS && (bits == 16 || bits == 32);
  if (compression != BI_RGB && !rle && !bit_fields) return false;
  uint64_t colors = h.biClrUsed;
  if (bits <= 8) {
    uint64_t most = uint64_t{1} << bits;
    // Zero means the full table, and a count beyond what the depth can index is cut down: 300 at 4
    // bits becomes 16.
    if (colors == 0 || colors > most) colors = most;
  } else if (colors > 256) {
    return false;
  }
  // The three colour masks of bit fields follow the header, before any colour table.
  uint64_t offset = h.biSize + (bit_fields ? 3 * sizeof(DWORD) : 0) + colors * sizeof(RGBQUAD);
  uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  // Rows are padded to four bytes: a width of 5 at 24 bits is 120 bits, which rounds up to 4
  // words, or 16 bytes.
  uint64_t row_bytes = ((static_cast<uint64_t>(h.biWidth) * bits + 31) / 32) * 4;
  uint64_t pixels = row_bytes * rows;
  if (rle) {
    // Run-length data has its size in the header; it cannot cover more than 255 pixels
    // per two bytes, so a larger image is refused before anything is decoded.
    if (h.biHeight < 0 || h.biSizeImage == 0 ||
        static_cast<uint64_t>(h.biWidth) * rows > kRlePixelsPerByte * h.biSizeImage)
      return false;
    // For run-length data the header's byte count replaces the computed size. By the limit above,
    // 640 x 480 (307200 pixels) needs at least 2400 bytes.
    pixels = h.biSizeImage;
  }
  // The offset is tested first, so the subtraction cannot wrap below zero.
  if (offset > size || pixels > size - offset) return false;
  if (colors_out) *colors_out = static_cast<int>(colors);
  if (bits_offset_out) *bits_offset_out = static_cast<DWORD>(offset);
  return true;
}

int PaintDIBResource(HDC dc, int x, int y, HINSTANCE module, LPCSTR bitmap, int16_t stretch,
                     SIZE size) {
  size_t bytes = 0;
  const void* resource = bitmap_resource(module, bitmap, &bytes);
  DibView dib{};
  // A missing bitmap arrives here as null with size 0 and fails the check, so both cases give 0.
  if (!view_dib(resource, bytes, &dib)) return 0;
  return paint_dib_view(dc, x, y, dib, stretch, size);
}

int PaintDIB(HDC dc, int x, int y, int, HGLOBAL packed, int16_t stretch, SIZE size) {
  if (!packed) return 0;
  const void* bytes = GlobalLock(packed);
  if (!bytes) return 0;
  DibView dib{};
  int painted =
      view_dib(bytes, GlobalSize(packed), &dib) ? paint_dib_view(dc, x, y, dib, stretch, size) : 0;
  // The unlock waits until painting is finished, since dib points into the locked block.
  GlobalUnlock(packed);
  return painted;
}

void SizeWindowToDIBResource(HWND window, int margin_x, int margin_y, HINSTANCE module,
                             LPCSTR bitmap) {
  size_t bytes = 0;
  const void* resource = bitmap_resource(module, bitmap, &bytes);
  DibView dib{};
  RECT rc;
  if (!view_dib(resource, bytes, &dib) || !GetWindowRect(window, &rc)) return;
  const BITMAPINFOHEADER& h = dib.info->bmiHeader;
  int width = h.biWidth + 2 * margin_x;
  int height = (h.biHeight < 0 ? -h.biHeight : h.biHeight) + 2 * margin_y;
  // Returning early when the size is already right avoids a new repaint on every call. The sizes
  // compared are those of the whole window, borders included.
  if (rc.right - rc.left == width && rc.bottom - rc.top == height) return;
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window, nullptr, TRUE);
}

const char* SplashBitmapFor(HDC dc, POINT* margins, int16_t about) {
  // The margins are set before the device is looked at, so they depend on about alone and also
  // apply to the one-colour bitmap.
  if (margins) *margins = about ? POINT{20, 10} : POINT{0, 0};
  if (GetDeviceCaps(dc, NUMCOLORS) == 1) return "jxmono";
  return about ? "jx4" : "jxSplash";
}
