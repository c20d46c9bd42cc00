// The modal dialog framework. Every dialog of the library runs through
// KelvoDialogBoxParam: it loads the template from the resource library, disables the
// library's other top-level windows while the dialog runs and, for a template of one of
// the two library classes, runs the dialog under KelvoCommonDlgProc, which stores the
// caller's procedure in the dialog's window data and passes every message on to it after
// giving the dialog the framework's common behaviour.
#include "diagram/dialog_framework.h"

#include <cstring>
#include <string>

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "diagram/command_table.h"
#include "diagram/context_help.h"
#include "diagram/entity_selection.h"
#include "diagram/popup_menu.h"
#include "diagram/startup.h"
#include "diagram/view_manager_state.h"
#include "foundation/dialog_utils.h"
#include "foundation/message_box.h"
#include "indexes/editor_menus.h"
#include "kelvo/reset.h"
#include "kelvo/win_clipboard.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_menu.h"
#include "render/shared_objects.h"
#include "state/current_window.h"
#include "state/window_count.h"

// Loads a dialog template, runs it modally and returns the dialog's result. A template of a
// library class gets KelvoCommonDlgProc and a launch record; another template gets the caller's
// procedure and parameter directly. The common procedure unpacks the record at WM_INITDIALOG,
// keeps the caller's procedure in the window data and forwards later messages through pass_on.
// Nested runs share g_depth, which decides when the edit subclass procedure is dropped, and one
// saved view-manager state, taken at WM_INITDIALOG and restored at WM_DESTROY. The class window
// procedures come first for each message and reach the dialog procedure through DefDlgProc.
const char kKvoDialogIdProp[] = "_KVODLGID";

namespace {

// The command the diagram window is running, as the command table keeps it.
UINT kvo_current_command_id() { return CurrentCommandId(); }

// The launch record handed to KelvoCommonDlgProc as the WM_INITDIALOG parameter.
struct DialogLaunch {
  // The record lives on the runner's stack. That is enough because DialogBoxIndirectParam returns
  // only after the dialog has ended, and the record is read only during WM_INITDIALOG.
  DLGPROC proc;
  // The caller's own WM_INITDIALOG parameter, which the common procedure puts back in place of the
  // record's address.
  LPARAM param;
  int32_t dialog_id;
};

// String ids for resource_text, except the last one, which is a control id for GetDlgItem.
enum : int {
  kMsgNoDialogProc = 2439,
  kCaptionKelvo = 3004,
  kTextContextHelp = 2516,
  kTextEditors = 2517,
  kTextUndo = 2995,
  kTextCut = 2996,
  kTextCopy = 2997,
  kTextPaste = 2998,
  kDefaultCloseButton = 2002,
};

// Raised and lowered by KelvoDialogBoxParam; it must not stay below zero, or the next outermost
// run would miscount.
int32_t g_depth = 0;
// Owned here from save_view_state until restore_view_state or a reset; null means nothing is
// waiting to be restored.
ViewMgrStream* g_saved_view_state = nullptr;

void reset_framework() {
  g_depth = 0;
  // A null window releases the stream without applying it to a diagram.
  if (g_saved_view_state) kvoMemLoadViewMgr(nullptr, g_saved_view_state, 1);
  g_saved_view_state = nullptr;
}
const KvoResetRegistrar kReset(&reset_framework);

// ---- Templates ----

// Reads the window class of a template in the Windows binary layout: after the nine
// header words, the menu field (0, 0xFFFF and an ordinal, or a zero-terminated name),
// then the class field. False when the class is not given by name or the bytes end early.
bool template_class(const void* bytes, size_t size, std::u16string* name) {
  const BYTE* p = static_cast<const BYTE*>(bytes);
  // Assembles the word from single bytes, so the template needs no alignment, and refuses a word
  // that does not fit whole: with size 20, offset 18 is the last one accepted.
  auto word = [&](size_t offset, WORD* out) {
    if (offset + 2 > size) return false;
    *out = static_cast<WORD>(p[offset] | (p[offset + 1] << 8));
    return true;
  };
  WORD w0 = 0, w1 = 0;
  if (!word(0, &w0) || !word(2, &w1)) return false;
  if (w0 == 1 && w1 == 0xFFFF) return false;  // an extended template names no library class
  // Nine words of two bytes each put the menu field at offset 18.
  size_t offset = 18;
  WORD w = 0;
  if (!word(offset, &w)) return false;
  if (w == 0) {
    offset += 2;
  } else if (w == 0xFFFF) {
    // The 0xFFFF marker and the ordinal after it take two bytes each.
    offset += 4;
  } else {
    // Starts again at the first character and stops after the terminator: a menu named "AB" takes
    // 6 bytes, so the class field begins at 24.
    do {
      if (!word(offset, &w)) return false;
      offset += 2;
    } while (w != 0);
  }
  // Zero means the standard dialog class and 0xFFFF a class given by ordinal. The offset stays on
  // the first character, which the loop below reads again.
  if (!word(offset, &w) || w == 0 || w == 0xFFFF) return false;
  name->clear();
  for (;;) {
    if (!word(offset, &w)) return false;
    offset += 2;
    if (w == 0) return true;
    name->push_back(static_cast<char16_t>(w));
  }
}

// The comparison is exact, including case; a template that does not match runs under the caller's
// procedure alone.
bool is_library_class(const void* bytes, size_t size) {
  std::u16string name;
  if (!template_class(bytes, size, &name)) return false;
  return name == u"KelvoDialog" || name == u"KelvoEditSysMenuDlg";
}

// ---- Window data ----

DLGPROC stored_proc(HWND dialog) {
  return reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, kDlgProcOffset));
}

// Gives 0, "not handled", while no procedure is stored. This covers messages that the system sends
// before WM_INITDIALOG, such as WM_SETFONT.
INT_PTR pass_on(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = stored_proc(dialog);
  return proc ? proc(dialog, message, wParam, lParam) : 0;
}

// ---- View-manager state ----

void save_view_state() {
  ViewMgrStream* saved = kvoMemSaveViewMgr(kvo_current_window());
  // A nested view-manager dialog takes the one slot; the state it replaces can no longer
  // be restored by anyone, so it is freed here.
  if (g_saved_view_state) kvoMemLoadViewMgr(nullptr, g_saved_view_state, 1);
  g_saved_view_state = saved;
}

// Needs a saved state; the caller tests the slot first. The slot is emptied before loading, so
// code that runs during the load finds nothing to restore a second time. The release with a null
// window happens even when there is no current window to apply the state to.
void restore_view_state() {
  ViewMgrStream* saved = g_saved_view_state;
  g_saved_view_state = nullptr;
  HWND window = kvo_current_window();
  if (window) kvoMemLoadViewMgr(window, saved, 1);
  kvoMemLoadViewMgr(nullptr, saved, 1);
  kvo_reset_ent_array();
}

// ---- System menu ----

std::string resource_text(int id, int max_chars) {
  // One extra character leaves room for the terminator that LoadString writes. Its count excludes
  // the terminator and is 0 for a missing string, which therefore becomes empty text; longer
  // strings are cut at max_chars.
  std::string text(static_cast<size_t>(max_chars) + 1, '\0');
  int n = LoadString(res_module(), static_cast<UINT>(id), text.data(), max_chars + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

// The Undo, Cut, Copy and Paste items of an edit-menu dialog's system menu.
void add_edit_items(HWND dialog) {
  HMENU menu = GetSystemMenu(dialog, FALSE);
  if (!menu) return;
  std::string undo = resource_text(kTextUndo, 32);
  // The Undo item stands for the whole group: once it is there, a repeated WM_INITDIALOG adds
  // nothing.
  if (MenuHasItemAndText(menu, kSysCmdUndo, undo.c_str())) return;
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, kSysCmdUndo, undo.c_str());
  AppendMenu(menu, MF_STRING, kSysCmdCut, resource_text(kTextCut, 32).c_str());
  AppendMenu(menu, MF_STRING, kSysCmdCopy, resource_text(kTextCopy, 32).c_str());
  AppendMenu(menu, MF_STRING, kSysCmdPaste, resource_text(kTextPaste, 32).c_str());
}

void update_edit_items(HWND dialog) {
  HMENU menu = GetSystemMenu(dialog, FALSE);
  if (!menu) return;
  HWND edit = DlgGetCurrentEditCtl();
  // The remembered control may already be destroyed; it then counts as none and all four items are
  // greyed.
  if (edit && !IsWindow(edit)) edit = nullptr;
  bool can_undo = false, has_selection = false, can_paste = false;
  if (edit) {
    can_undo = SendMessage(edit, EM_CANUNDO, 0, 0) != 0;
    DWORD start = 0, end = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Equal positions mean a bare caret with nothing to cut or copy; a selection from 3 to 7
    // enables both items.
    has_selection = start != end;
    can_paste = IsClipboardFormatAvailable(CF_TEXT) != 0;
  }
  auto state = [](bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED); };
  EnableMenuItem(menu, kSysCmdUndo, state(can_undo));
  EnableMenuItem(menu, kSysCmdCut, state(has_selection));
  EnableMenuItem(menu, kSysCmdCopy, state(has_selection));
  EnableMenuItem(menu, kSysCmdPaste, state(can_paste));
}

// The frame window: the third ancestor of the current diagram window.
HWND frame_window() {
  // A chain with fewer than three ancestors ends in null, which callers must test.
  HWND w = kvo_current_window();
  for (int i = 0; i < 3 && w; ++i) w = GetParent(w);
  return w;
}

// Replaces the first "%s" of a message with the name.
std::string with_name(const std::string& format, const char* name) {
  std::string text = format;
  // Plain text replacement, so other percent signs in the message are left alone. A null name
  // becomes empty text.
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name ? name : "");
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The runner

INT_PTR KelvoDialogBoxParam(HINSTANCE instance, uint16_t template_id, HWND parent, DLGPROC proc,
                            LPARAM param, int32_t dialog_id) {
  ++g_depth;
  KelvoEnableTopWindows(parent, instance, 0);
  // A nested run finds the procedure already set and keeps it.
  if (!DlgGetEditSubclassProc()) DlgSetEditSubclassProc(&EditCtlSubclassProc);

  // Stays -1 when the template cannot be found or loaded, the same value DialogBoxIndirectParam
  // gives on failure.
  INT_PTR result = -1;
  HMODULE resources = res_module();
  HRSRC found = FindResource(resources, MAKEINTRESOURCE(template_id), RT_DIALOG);
  HGLOBAL loaded = found ? LoadResource(resources, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (bytes) {
    auto tmpl = static_cast<LPCDLGTEMPLATE>(bytes);
    if (is_library_class(bytes, SizeofResource(resources, found))) {
      DialogLaunch launch{proc, param, dialog_id};
      result = DialogBoxIndirectParam(instance, tmpl, parent, &KelvoCommonDlgProc,
                                      reinterpret_cast<LPARAM>(&launch));
    } else {
      result = DialogBoxIndirectParam(instance, tmpl, parent, proc, param);
    }
    FreeResource(loaded);
  }

  // Only the outermost run drops the edit subclass procedure. The clamp matters when a reset
  // zeroes the depth under open dialogs: with two open, each return would count to -1, and each
  // sets it back to 0.
  if (--g_depth <= 0) {
    g_depth = 0;
    DlgSetEditSubclassProc(nullptr);
  }
  KelvoEnableTopWindows(parent, instance, 1);
  return result;
}

INT_PTR KelvoDialogBox(HINSTANCE instance, uint16_t template_id, HWND parent, DLGPROC proc,
                       int32_t dialog_id) {
  return KelvoDialogBoxParam(instance, template_id, parent, proc, 0, dialog_id);
}

int KelvoRunDialogParam(HWND parent, DLGPROC proc, int32_t template_id, const char* name,
                        LPARAM param) {
  if (!proc) {
    std::string text = with_name(resource_text(kMsgNoDialogProc, 255), name);
    std::string caption = resource_text(kCaptionKelvo, 63);
    KelvoMessageBox(parent, text.c_str(), caption.c_str(), 0);
    return -1;
  }
  // The lookup uses the low 16 bits of the id, while the full number goes along as the dialog id
  // that IsViewManagerDialog compares.
  INT_PTR result = KelvoDialogBoxParam(kvo_module_instance(), static_cast<uint16_t>(template_id),
                                       parent, proc, param, template_id);
  // Keeps the low 16 bits with their sign, so 0xFFFF reads as -1 and 40000 comes back as -25536.
  // Dialogs must end with results that fit in 16 bits.
  return static_cast<int16_t>(result);
}

int KelvoRunDialog(HWND parent, DLGPROC proc, int32_t template_id, const char* name) {
  return KelvoRunDialogParam(parent, proc, template_id, name, 0);
}

int32_t kvo_dialog_depth(void) { return g_depth; }

void KelvoEnableTopWindows(HWND parent, HINSTANCE instance, int enable) {
  // Only the enabling direction touches the parent, whatever the window count; disabling it is
  // left to the system's modal dialog call.
  if (enable && parent && !IsWindowEnabled(parent)) EnableWindow(parent, TRUE);
  int32_t count = kvo_diagram_window_count();
  if (count <= 1 || !parent) return;
  HWND current = kvo_current_window();
  HWND w = parent;
  // Steps down the Z order from the parent to the next window of the same instance, at most count
  // times. The current diagram window uses up a step but is left as it is.
  for (int32_t i = 0; i < count && w; ++i) {
    do {
      w = GetWindow(w, GW_HWNDNEXT);
    } while (w && reinterpret_cast<HINSTANCE>(GetWindowLongPtr(w, GWLP_HINSTANCE)) != instance);
    if (w && w != current) EnableWindow(w, enable ? TRUE : FALSE);
  }
}

// ---------------------------------------------------------------------------------------
// Shared helpers

void KelvoDlgCenter(HWND window) {
  RECT rc;
  // Size is kept and only the position changes. A window larger than the screen gets a negative
  // corner: a width of 1200 on a 1024 screen gives a left edge of -88.
  if (!window || !GetWindowRect(window, &rc)) return;
  int width = rc.right - rc.left, height = rc.bottom - rc.top;
  int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  MoveWindow(window, left, top, width, height, FALSE);
}

LRESULT DlgPressDefaultButton(HWND dialog) {
  static const int kButtons[] = {kDefaultCloseButton, IDOK, IDCANCEL, IDNO};
  for (int id : kButtons) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) continue;
    // Focus moves first, so a control being edited loses the focus and can notify the dialog
    // before the closing command runs.
    SetFocus(button);
    // The command may destroy the dialog, so callers must check IsWindow before using it again.
    // lParam is 0, so the handler gets no control handle.
    return SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
  }
  return 0;
}

int MenuHasItemAndText(HMENU menu, UINT id, const char* text) {
  if (!menu) return 0;
  // GetMenuState answers -1 for an id the menu does not hold. The id and text tests are
  // independent: two different items may satisfy them.
  bool has_id = id == 0 || GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
  if (!has_id) return 0;
  if (!text) return 1;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // Room for 40 characters and the terminator, so longer text can never match. The texts
    // compared in this file are loaded with limits of 20 and 32.
    char item[41];
    item[0] = '\0';
    GetMenuString(menu, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
    if (std::strcmp(item, text) == 0) return 1;
  }
  return 0;
}

// Asked at WM_INITDIALOG to decide on saving and again at WM_DESTROY to decide on restoring, so
// both must see the same id.
int IsViewManagerDialog(int32_t dialog_id) {
  switch (dialog_id) {
    case 900:
    case 901:
    case 5000:
    case 5100:
    case 15010:
    case 15160:
      return 1;
    default:
      return 0;
  }
}

int kvo_isEditorMenuItem(UINT id) { return IsEditorDialogId(id); }

void kvoAppendUserMenu(HWND dialog) { KelvoDlgAddSysMenuItems(dialog); }

HMENU KelvoDlgAddSysMenuItems(HWND dialog) {
  std::string help = resource_text(kTextContextHelp, 20);
  std::string editors = resource_text(kTextEditors, 20);
  HMENU menu = GetSystemMenu(dialog, FALSE);
  HWND frame = frame_window();
  // The help text marks the additions as done. Calling this again on the same dialog leaves the
  // menu unchanged.
  if (menu && !MenuHasItemAndText(menu, kSysCmdContextHelp, help.c_str())) {
    // Positions count from 0 and each insertion shifts the later items, so the order of these
    // calls gives separator, help, separator, editors at 2 to 5.
    InsertMenu(menu, 2, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertMenu(menu, 3, MF_BYPOSITION | MF_STRING, kSysCmdContextHelp, help.c_str());
    if (IsEditorDialogId(kvo_current_command_id()) && frame && GetParent(dialog) == frame) {
      HMENU popup = DiagramBuildPopupMenu(kvo_current_window(), 1, 0);
      // Without a popup its separator is left out too. Once inserted, the popup belongs to the
      // system menu and is destroyed with it.
      if (popup) {
        InsertMenu(menu, 4, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        InsertMenu(menu, 5, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                   editors.c_str());
      }
    }
  }
  return menu;
}

// ---------------------------------------------------------------------------------------
// The common dialog procedure

INT_PTR KelvoCommonDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      INT_PTR result;
      const auto* launch = reinterpret_cast<const DialogLaunch*>(lParam);
      if (launch) {
        // Saved before the caller's procedure runs, so the state is from before any change the
        // dialog makes.
        if (IsViewManagerDialog(launch->dialog_id)) save_view_state();
        // Stored before the call below, so messages that the caller's initialisation triggers
        // already reach its procedure.
        SetWindowLongPtr(dialog, kDlgProcOffset, reinterpret_cast<LONG_PTR>(launch->proc));
        result = launch->proc ? launch->proc(dialog, WM_INITDIALOG, wParam, launch->param) : 0;
        // The caller may have destroyed the dialog while initialising; nothing below may then
        // touch the window.
        if (!IsWindow(dialog)) return static_cast<int16_t>(result);
        SetWindowWord(dialog, kDlgInitWordOffset, 0);
        SetProp(dialog, kKvoDialogIdProp,
                reinterpret_cast<HANDLE>(static_cast<intptr_t>(launch->dialog_id)));
      } else {
        // Without a launch record the window data stays as it is, and no dialog id property is
        // set.
        result = pass_on(dialog, message, wParam, lParam);
        if (!IsWindow(dialog)) return static_cast<int16_t>(result);
      }
      Ctl3dSubclassDlg(dialog, CTL3D_ALL);
      KelvoDlgAddSysMenuItems(dialog);
      KelvoDlgCenter(dialog);
      return static_cast<int16_t>(result);
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
      if (!lParam) return 0;
      // Owner-draw messages go back to the control that raised them; the caller's procedure does
      // not see them.
      UINT id = message == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlID
                                       : reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID;
      HWND control = GetDlgItem(dialog, static_cast<int>(id));
      return control ? SendMessage(control, message, wParam, lParam) : 0;
    }
    case WM_DELETEITEM:
      return 0;
    case WM_DESTROY: {
      // A dialog without the property reads as id 0, which is no view-manager dialog.
      auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(GetProp(dialog, kKvoDialogIdProp)));
      // The diagram state is back in place before the caller's procedure receives WM_DESTROY.
      if (g_saved_view_state && IsViewManagerDialog(id)) restore_view_state();
      // Windows expects a window's properties to be removed before it is gone.
      RemoveProp(dialog, kKvoDialogIdProp);
      return pass_on(dialog, message, wParam, lParam);
    }
    case WM_SYSCOMMAND: {
      // The system uses the low four bits of its own commands, so SC_CLOSE is compared with them
      // masked off: 0xF063 still means close. The framework's and editors' commands are compared
      // whole.
      UINT command = static_cast<UINT>(wParam & 0xFFFF);
      if (command == kSysCmdContextHelp) {
        KelvoDisplayContextHelp(dialog, 0, 3);
      } else if ((command & 0xFFF0) == SC_CLOSE) {
        // The Close box is the closing button: once it is pressed the command is done,
        // so the default handling does not cancel the dialog on top of it.
        DlgPressDefaultButton(dialog);
        // Reached with a live window when the button did not end the dialog; the caller then sees
        // the close command, but its result is dropped.
        if (IsWindow(dialog)) pass_on(dialog, message, wParam, lParam);
        return TRUE;
      } else if (IsEditorDialogId(command)) {
        kvoRunEditorMenu(dialog, command);
        // The editor command may have closed this dialog, so the message must not be passed on to
        // a dead window.
        if (!IsWindow(dialog)) return 1;
      }
      return pass_on(dialog, message, wParam, lParam);
    }
    default:
      return pass_on(dialog, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------------------
// The window procedures of the two classes

LRESULT KelvoDialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Marks the dialog as not yet initialised; KelvoCommonDlgProc clears the word after the
      // caller's WM_INITDIALOG.
      SetWindowWord(window, kDlgInitWordOffset, 1);
      SetWindowLongPtr(window, kDlgProcOffset, 0);
      if (HCURSOR arrow = KelvoArrowCursor()) SetCursor(arrow);
      return DefDlgProc(window, message, wParam, lParam);
    case WM_MOVE:
      // The editor library repositions its floating edit windows over the moved children;
      // its stand-in keeps none.
      return 0;
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      // Returning here skips DefDlgProc, so the dialog procedure does not see frame painting.
      return Ctl3dDlgFramePaint(window, message, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // The brush is the direct result of the window procedure; the dialog procedure is not asked
      // for colours.
      return reinterpret_cast<LRESULT>(Ctl3dCtlColorEx(message, wParam, lParam));
    default:
      return DefDlgProc(window, message, wParam, lParam);
  }
}

LRESULT KelvoEditSysMenuDlgClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      SetWindowLongPtr(window, DWLP_MSGRESULT, Ctl3dDlgFramePaint(window, message, wParam, lParam));
      return 1;
    case WM_MOVE:
      // Unlike KelvoDialogClassProc, this class lets the dialog procedure see moves.
      return DefDlgProc(window, message, wParam, lParam);
    case WM_INITDIALOG:
      // Appended before DefDlgProc calls the dialog procedure, whose help items are then inserted
      // by position above these.
      add_edit_items(window);
      Ctl3dSubclassDlg(window, CTL3D_ALL);
      return DefDlgProc(window, message, wParam, lParam);
    case WM_SYSCOMMAND: {
      UINT command = static_cast<UINT>(wParam & 0xFFFF);
      if (command == kSysCmdUndo || command == kSysCmdCut || command == kSysCmdCopy ||
          command == kSysCmdPaste) {
        HWND edit = DlgGetCurrentEditCtl();
        // The menu command is itself the message number: choosing Cut sends 768, which is WM_CUT,
        // to the edit control.
        if (edit && IsWindow(edit)) SendMessage(edit, command, 0, 0);
      }
      return DefDlgProc(window, message, wParam, lParam);
    }
    case WM_INITMENUPOPUP:
      // The high word is nonzero only for the window's system menu, so the items are brought up to
      // date just before it opens.
      if (HIWORD(lParam)) update_edit_items(window);
      return DefDlgProc(window, message, wParam, lParam);
    default:
      // WM_CREATE goes this way too, which sets up the window data for this class as well.
      return KelvoDialogClassProc(window, message, wParam, lParam);
  }
}
