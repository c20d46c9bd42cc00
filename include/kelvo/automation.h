// The automation interface of the Windows-service layer: how a test or the command-line
// host plays the user. Handlers answer message boxes, dialogs (per template id), popup
// menus and the common file, font and colour dialogs (the print dialog has its own in
// kelvo/automation_print.h); the actions below work the controls as a user at the
// keyboard and mouse would, so the dialog procedure sees the messages of a real session
// in their real order. Everything shown is recorded in order.
//
//   ui::on_dialog(IDD_NAME, [](HWND dlg) {
//     ui::type_text(dlg, IDC_NAME, "Customer");
//     ui::press(dlg, IDOK);
//   });
//   EXPECT_EQ(DialogBoxParam(inst, MAKEINTRESOURCE(IDD_NAME), owner, proc, 0), IDOK);
//
// A dialog handler runs once the modal dialog is initialised and its first messages are
// processed; it may read and set controls, press buttons and run nested dialogs. A dialog
// without a handler is cancelled (as with Esc). Message boxes without a handler return
// their default button; menus without a handler are dismissed; common dialogs cancelled.
#pragma once

#include "kelvo/win_types.h"

// The kinds of the record.
#define KVO_SHOWN_MESSAGE_BOX 1
#define KVO_SHOWN_DIALOG 2  // a modal dialog
#define KVO_SHOWN_MODELESS_DIALOG 3
#define KVO_SHOWN_MENU 4
#define KVO_SHOWN_FILE_DIALOG 5
#define KVO_SHOWN_FONT_DIALOG 6
#define KVO_SHOWN_COLOR_DIALOG 7

// How a modal dialog ended.
#define KVO_DIALOG_BY_HANDLER 1  // its handler (or the program itself) ended it
#define KVO_DIALOG_CANCELLED 2   // nobody answered: cancelled as with Esc
#define KVO_DIALOG_FORCED 3      // it refused to close on IDCANCEL and was ended

// What the user sees and may change in the file dialogs.
typedef struct KvoFileDialogView {
  int save;  // 1 for GetSaveFileName
  HWND owner;
  const char* title;   // null: the dialog's own
  const char* filter;  // the filter pairs, as in OPENFILENAME (may be null)
  const char* initial_dir;
  const char* def_ext;
  DWORD flags;         // OFN_ flags
  int attempt;         // 0, then 1, 2, ... when a check sent the user back
  char file[260];      // in: the initial file name; out: the chosen path
  DWORD filter_index;  // in and out
  int read_only;       // out: the read-only box
} KvoFileDialogView;

typedef struct KvoFontDialogView {
  HWND owner;
  DWORD flags;    // CF_ flags
  char face[32];  // in and out
  LONG height;    // in and out: the LOGFONT height
  LONG weight;
  int italic;
  int underline;
  int strikeout;
  COLORREF color;  // with CF_EFFECTS
  int point_size;  // out: tenths of a point; 0 takes the one of the height
} KvoFontDialogView;

typedef struct KvoColorDialogView {
  HWND owner;
  DWORD flags;          // CC_ flags
  COLORREF color;       // in and out
  COLORREF custom[16];  // in and out
} KvoColorDialogView;

// One entry of the record.
typedef struct KvoShownItem {
  int kind;  // KVO_SHOWN_...
  int id;    // dialog template id; chosen menu command; 0 otherwise
  HWND owner;
  const char* caption;  // valid until the record is cleared
  const char* text;     // message text; menu items joined by '\n'; chosen file or face
  UINT style;           // message-box style, dialog style, menu or dialog flags
  INT_PTR result;       // answer, dialog result, TRUE/FALSE of a common dialog
  int ended;            // modal dialogs: KVO_DIALOG_...
} KvoShownItem;

typedef int (*KvoMessageBoxHandler)(HWND owner, LPCSTR text, LPCSTR caption, UINT style,
                                    void* context);
typedef void (*KvoDialogHandler)(HWND dialog, int template_id, void* context);
typedef UINT (*KvoMenuHandler)(HMENU menu, HWND owner, void* context);
typedef int (*KvoIdleHandler)(void* context);
typedef int (*KvoFileDialogHandler)(KvoFileDialogView* view, void* context);
typedef int (*KvoFontDialogHandler)(KvoFontDialogView* view, void* context);
typedef int (*KvoColorDialogHandler)(KvoColorDialogView* view, void* context);

// One shown message box as recorded.
typedef struct KvoShownMessageBox {
  HWND owner;
  const char* text;     // valid until the record is cleared
  const char* caption;  // valid until the record is cleared
  UINT style;
  int answer;
} KvoShownMessageBox;

KVO_EXTERN_C_BEGIN
// Handlers (null removes). A message-box handler returns the button id (0: the default
// button); file, font and colour handlers return IDOK with the view as the user left it,
// or IDCANCEL; a menu handler returns the command chosen (0: dismissed).
KVO_API void kvoAutoOnMessageBox(KvoMessageBoxHandler handler, void* context);
// template_id 0 installs the handler for every dialog without one of its own.
KVO_API void kvoAutoOnDialog(int template_id, KvoDialogHandler handler, void* context);
KVO_API void kvoAutoOnMenu(KvoMenuHandler handler, void* context);
// The user acting while the program waits for input with nothing in the queue (GetMessage,
// WaitMessage): a long operation that pumps the queue itself waits so, and the handler
// presses its buttons. It returns nonzero when it did something; when it does nothing
// and no timer is due, the wait ends as if nothing can arrive any more.
KVO_API void kvoAutoOnIdle(KvoIdleHandler handler, void* context);
KVO_API void kvoAutoOnFileDialog(KvoFileDialogHandler handler, void* context);
KVO_API void kvoAutoOnFontDialog(KvoFontDialogHandler handler, void* context);
KVO_API void kvoAutoOnColorDialog(KvoColorDialogHandler handler, void* context);

// Actions on a dialog's controls, as the user does them; each processes the messages
// they post before it returns. FALSE when the control is missing, hidden or disabled.
// Presses a button with the mouse: the focus moves to it, then BN_CLICKED.
KVO_API BOOL kvoAutoPress(HWND dialog, int control_id);
// Puts the focus into the control as Tab does (an edit's text is selected) and types.
// '\n' is Enter, '\t' Tab, '\b' Backspace, '\x1b' Esc.
KVO_API BOOL kvoAutoTypeText(HWND dialog, int control_id, LPCSTR text);
// Types into the control that has the focus.
KVO_API BOOL kvoAutoTypeKeys(HWND dialog, LPCSTR text);
// Presses and releases a virtual key (with Shift, Ctrl, Alt held as asked) on the focus.
KVO_API BOOL kvoAutoKey(HWND dialog, UINT vk, BOOL shift, BOOL ctrl, BOOL alt);
// Clicks (or double-clicks) a list-box item; chooses a combo-box item from its list.
KVO_API BOOL kvoAutoClickListItem(HWND dialog, int control_id, int index, BOOL double_click);
KVO_API BOOL kvoAutoChooseComboItem(HWND dialog, int control_id, int index);
// The Close box (SC_CLOSE), or another system-menu command chosen from the system menu.
KVO_API BOOL kvoAutoSystemCommand(HWND window, UINT command);
// Works a scroll bar with the mouse: a window's own bar (SB_HORZ, SB_VERT: the window gets
// WM_HSCROLL / WM_VSCROLL) or a scroll-bar control (SB_CTL: its parent gets them with the
// control). The code is followed by SB_ENDSCROLL; SB_THUMBPOSITION is preceded by
// SB_THUMBTRACK at the same position, as a drag of the thumb.
KVO_API BOOL kvoAutoScroll(HWND window, int bar, int code, int pos);
// Chooses a command of the window's menu bar as the user does (WM_INITMENU and
// WM_INITMENUPOPUP first); FALSE when it is not on the menu or greyed.
KVO_API BOOL kvoAutoChooseMenuCommand(HWND window, UINT command);
// The newest open dialog made from the template, null when none.
KVO_API HWND kvoAutoFindDialog(int template_id);
// Dispatches what is ready in the queue (dialog keys through their dialog).
KVO_API int kvoAutoPump(void);

// The record.
KVO_API int kvoAutoShownCount(void);
KVO_API const KvoShownItem* kvoAutoShownAt(int index);
KVO_API int kvoAutoMessageBoxCount(void);
// The index-th recorded box (0 = first); null when index is out of range.
KVO_API const KvoShownMessageBox* kvoAutoMessageBoxAt(int index);
// Forgets the record of everything shown (print dialogs too).
KVO_API void kvoAutoClearRecord(void);
KVO_EXTERN_C_END

#ifdef __cplusplus
#include <functional>
#include <string>
#include <vector>

namespace ui {
struct ShownMessage {
  HWND owner;
  std::string text;
  std::string caption;
  UINT style;
  int answer;
};
struct ShownItem {
  int kind;
  int id;
  HWND owner;
  std::string caption;
  std::string text;
  UINT style;
  INT_PTR result;
  int ended;
};

// Message boxes: answers every following box with the handler's result (0 = default).
void on_message_box(std::function<int(const ShownMessage&)> handler);
// Answers the next message boxes, in order, with the given buttons; then defaults.
void answer_message_boxes(std::vector<int> answers);
std::vector<ShownMessage> shown_messages();

// Dialogs: the handler for a template id (null removes it); on_any_dialog serves every
// dialog without a handler of its own.
void on_dialog(int template_id, std::function<void(HWND)> handler);
void on_any_dialog(std::function<void(HWND, int template_id)> handler);
bool press(HWND dialog, int control_id);
bool type_text(HWND dialog, int control_id, const std::string& text);
bool type_keys(HWND dialog, const std::string& text);
bool key(HWND dialog, UINT vk, bool shift = false, bool ctrl = false, bool alt = false);
bool click_list_item(HWND dialog, int control_id, int index, bool double_click = false);
bool choose_combo_item(HWND dialog, int control_id, int index);
// Clicks a check box, radio button or push button by id (the same as press).
bool click(HWND dialog, int control_id);
bool close(HWND window);  // the Close box
bool system_command(HWND window, UINT command);
bool scroll(HWND window, int bar, int code, int pos = 0);
HWND find_dialog(int template_id);
int pump();

// Menus: the handler chooses from the popup being tracked; a queue of answers comes
// first, one per popup.
void on_menu(std::function<UINT(HMENU menu, HWND owner)> handler);
// The user while the program waits for input (see kvoAutoOnIdle).
void on_idle(std::function<bool()> handler);
void choose_menu_items(std::vector<UINT> commands);
bool choose_menu_command(HWND window, UINT command);
// The command of the first item in the menu tree whose text (without '&' and without
// what follows a tab) equals text; 0 when none.
UINT menu_command_by_text(HMENU menu, const std::string& text);

// Common dialogs.
void on_file_dialog(std::function<int(KvoFileDialogView&)> handler);
void on_font_dialog(std::function<int(KvoFontDialogView&)> handler);
void on_color_dialog(std::function<int(KvoColorDialogView&)> handler);

// The record, in the order things were shown.
std::vector<ShownItem> shown();
std::vector<ShownItem> shown_dialogs();  // modal and modeless
std::vector<ShownItem> shown_menus();
}  // namespace ui
#endif
