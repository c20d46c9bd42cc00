// Dialog boxes of the Windows-service layer: templates in the Windows binary layout,
// modal and modeless dialogs, the default dialog procedure, the dialog-item calls and the
// dialog keyboard interface; and the common file, font and colour dialogs.
//
// A modal dialog runs a message loop that dispatches every window's messages and due
// timers. Nobody sits at the screen: the first time the loop runs out of messages, the
// automation layer plays the user (kelvo/automation.h): the handler registered for the
// template id reads and sets controls and presses buttons. A dialog without a handler is
// cancelled as Esc would cancel it; a dialog still open when its handler has returned and
// the queue is empty again is cancelled the same way, and one that refuses even that is
// ended with IDCANCEL. (A queue that never runs dry counts as empty after 100000 messages
// in a row.) Everything shown is recorded.
//
// Dialog units: the base units are the average width and the height of the dialog font
// in the fixed metrics of the drawing layer (kvoGdiFixedMetrics): 6 x 14 pixels for an
// 8-point font, 7 x 17 for a dialog without a font of its own.
#pragma once

#include "kelvo/win_controls.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"  // IDOK, IDCANCEL and the other button ids
#include "kelvo/win_types.h"
#include "kelvo/win_window.h"

// ---------------------------------------------------------------------------------------
// Template layout: a DLGTEMPLATE header (nine 16-bit words), then the menu, the class and
// the caption (each 0x0000 for none, 0xFFFF and an ordinal, or a zero-terminated UTF-16
// string), then with DS_SETFONT the point size and the face name; then each item aligned
// to 4 bytes: a DLGITEMTEMPLATE, its class (0xFFFF and the atom 0x0080 Button, 0x0081
// Edit, 0x0082 Static, 0x0083 ListBox, 0x0084 ScrollBar, 0x0085 ComboBox, or a string),
// its text (ordinal or string) and a 16-bit count of creation-data bytes that follow.
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
typedef DLGTEMPLATE* LPDLGTEMPLATE;
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;
typedef DLGITEMTEMPLATE* LPDLGITEMTEMPLATE;

// Dialog styles
#define DS_ABSALIGN 0x0001L
#define DS_SYSMODAL 0x0002L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_LOCALEDIT 0x0020L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_NOIDLEMSG 0x0100L
#define DS_SETFOREGROUND 0x0200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Dialog messages and the default-button answer
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

// The standard dialog window data: the message result, the dialog procedure and a
// pointer-sized user slot, in DLGWINDOWEXTRA bytes. A class of its own for dialogs
// reserves at least DLGWINDOWEXTRA window extra bytes and may add its own after them.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC (DWLP_MSGRESULT + (int)sizeof(LRESULT))
#define DWLP_USER (DWLP_DLGPROC + (int)sizeof(DLGPROC))
#define DLGWINDOWEXTRA 30

// The standard dialog class and the WM_ENTERIDLE source of the modal loop.
#define WC_DIALOG "#32770"
#define MSGF_DIALOGBOX 0

KVO_EXTERN_C_BEGIN
// The template is a resource id (MAKEINTRESOURCE or "#123") of the resource stand-in;
// the instance is not needed to find it. The result is the value given to EndDialog, or
// -1 when the template is missing or malformed or the dialog could not be created.
KVO_API INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR tmpl, HWND parent, DLGPROC proc,
                               LPARAM param);
// A template given by pointer carries no size: the layer reads it as far as its layout
// goes, so it must be a well-formed template (the library's own come from the resource
// tables), never bytes from outside.
KVO_API INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent,
                                       DLGPROC proc, LPARAM param);
// Modeless dialogs: null when the dialog cannot be created. They are recorded as shown
// but not answered by the automation layer; the caller drives them.
KVO_API HWND CreateDialogParam(HINSTANCE instance, LPCSTR tmpl, HWND parent, DLGPROC proc,
                               LPARAM param);
// Like DialogBoxIndirectParam, only for well-formed templates, never outside bytes.
KVO_API HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent,
                                       DLGPROC proc, LPARAM param);
#define DialogBox(i, t, p, f) DialogBoxParam((i), (t), (p), (f), 0)
#define DialogBoxIndirect(i, t, p, f) DialogBoxIndirectParam((i), (t), (p), (f), 0)
#define CreateDialog(i, t, p, f) CreateDialogParam((i), (t), (p), (f), 0)
#define CreateDialogIndirect(i, t, p, f) CreateDialogIndirectParam((i), (t), (p), (f), 0)
// Ends a modal dialog once its current message returns (the dialog is hidden at once and
// destroyed by the modal loop); for a modeless dialog it only hides it.
KVO_API BOOL EndDialog(HWND dialog, INT_PTR result);
KVO_API LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

KVO_API HWND GetDlgItem(HWND dialog, int id);
KVO_API int GetDlgCtrlID(HWND control);
KVO_API LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
KVO_API BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
KVO_API UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int max);
KVO_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// Leading and trailing blanks are allowed; anything else that is not a digit (a minus
// sign first when signed), an empty text or a value out of range gives 0 and *ok FALSE.
KVO_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL is_signed);
KVO_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
KVO_API UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the button `check` and unchecks every other button whose id lies in first..last.
KVO_API BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) visible, enabled control with WS_TABSTOP after control, wrapping;
// a control null starts at the beginning (or end). Child dialogs with
// WS_EX_CONTROLPARENT are searched as part of the dialog.
KVO_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
KVO_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// The dialog keyboard interface: Tab and Shift+Tab move the focus, arrows move within a
// group (clicking radio buttons), Enter presses the focused push button or the default
// button (IDOK when there is none), Esc sends IDCANCEL, Alt+letter the mnemonic. Every
// message for the dialog or its controls is processed (TRUE); others return FALSE.
KVO_API BOOL IsDialogMessage(HWND dialog, MSG* msg);
KVO_API BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of a dialog without a font: MAKELONG(width, height).
KVO_API LONG GetDialogBaseUnits(void);
KVO_EXTERN_C_END

// ---------------------------------------------------------------------------------------
// Common dialogs, answered by the automation layer (kelvo/automation.h). Without a
// handler every one is cancelled (FALSE, CommDlgExtendedError 0). Hook procedures and
// custom templates are accepted and not called.
typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of zero-terminated texts, ended by an empty one
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based
  LPSTR lpstrFile;     // in: the initial file name; out: the chosen path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
typedef OPENFILENAME* LPOPENFILENAME;
typedef OPENFILENAME OPENFILENAMEA;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_NONETWORKBUTTON 0x00020000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000

struct CHOOSEFONT {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LPLOGFONT lpLogFont;
  INT iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  WORD nFontType;
  WORD ___MISSING_ALIGNMENT__;
  INT nSizeMin;
  INT nSizeMax;
};
typedef CHOOSEFONT* LPCHOOSEFONT;
typedef CHOOSEFONT CHOOSEFONTA;

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_ENABLETEMPLATE 0x00000010
#define CF_ENABLETEMPLATEHANDLE 0x00000020
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_USESTYLE 0x00000080
#define CF_EFFECTS 0x00000100
#define CF_APPLY 0x00000200
#define CF_ANSIONLY 0x00000400
#define CF_SCRIPTSONLY CF_ANSIONLY
#define CF_NOVECTORFONTS 0x00000800
#define CF_NOOEMFONTS CF_NOVECTORFONTS
#define CF_NOSIMULATIONS 0x00001000
#define CF_LIMITSIZE 0x00002000
#define CF_FIXEDPITCHONLY 0x00004000
#define CF_WYSIWYG 0x00008000
#define CF_FORCEFONTEXIST 0x00010000
#define CF_SCALABLEONLY 0x00020000
#define CF_TTONLY 0x00040000
#define CF_NOFACESEL 0x00080000
#define CF_NOSTYLESEL 0x00100000
#define CF_NOSIZESEL 0x00200000
#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400
#define SCREEN_FONTTYPE 0x2000
#define PRINTER_FONTTYPE 0x4000
#define SIMULATED_FONTTYPE 0x8000

struct CHOOSECOLOR {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 colours, in and out
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
typedef CHOOSECOLOR* LPCHOOSECOLOR;
typedef CHOOSECOLOR CHOOSECOLORA;

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ENABLETEMPLATEHANDLE 0x00000040
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// Error codes besides the general CDERR_ ones of kelvo/win_gdi_print.h.
#define CFERR_CHOOSEFONTCODES 0x2000
#define CFERR_NOFONTS 0x2001
#define CFERR_MAXLESSTHANMIN 0x2002
#define FNERR_FILENAMECODES 0x3000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003
#define CCERR_CHOOSECOLORCODES 0x5000

KVO_EXTERN_C_BEGIN
// On OK the chosen path (with the default extension added to a name without one) goes to
// lpstrFile, with nFileOffset, nFileExtension, lpstrFileTitle and nFilterIndex. The
// checks of OFN_FILEMUSTEXIST, OFN_PATHMUSTEXIST, OFN_CREATEPROMPT and
// OFN_OVERWRITEPROMPT show their message boxes and ask the handler again, as the dialog
// stays open after them. A buffer too small gives FNERR_BUFFERTOOSMALL with the needed
// size in the first two bytes of lpstrFile.
KVO_API BOOL GetOpenFileName(OPENFILENAME* ofn);
KVO_API BOOL GetSaveFileName(OPENFILENAME* ofn);
// The file name part of a path: 0 when copied, the needed size when the buffer is too
// small, -1 for an empty or invalid path.
KVO_API short GetFileTitle(LPCSTR path, LPSTR title, WORD size);
KVO_API BOOL ChooseFont(CHOOSEFONT* cf);
KVO_API BOOL ChooseColor(CHOOSECOLOR* cc);
// The error of the last common dialog (the print dialog's too), 0 after a cancel.
KVO_API DWORD CommDlgExtendedError(void);
#define GetOpenFileNameA GetOpenFileName
#define GetSaveFileNameA GetSaveFileName
#define ChooseFontA ChooseFont
#define ChooseColorA ChooseColor
KVO_EXTERN_C_END
