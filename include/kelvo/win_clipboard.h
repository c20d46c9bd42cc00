// The clipboard of the Windows-service layer, held in the process: one clipboard, opened
// by one window at a time, with data by format. Data handed to SetClipboardData belongs
// to the clipboard from then on and is freed when the clipboard is emptied or the
// format replaced: global memory with GlobalFree, CF_BITMAP, CF_PALETTE and the GDI
// object range with DeleteObject, CF_METAFILEPICT's metafile with DeleteMetaFile and its
// block with GlobalFree; private formats are left to the owner (WM_DESTROYCLIPBOARD).
// CF_TEXT and CF_UNICODETEXT stand in for each other (code page 1252). A null handle
// promises the data: the owner receives WM_RENDERFORMAT when it is asked for.
#pragma once

#include "kelvo/win_types.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082
#define CF_DSPMETAFILEPICT 0x0083
#define CF_DSPENHMETAFILE 0x008E
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

#define ERROR_CLIPBOARD_NOT_OPEN 1418L

// The block of a CF_METAFILEPICT handle.
struct METAFILEPICT {
  LONG mm;
  LONG xExt;
  LONG yExt;
  HMETAFILE hMF;
};
typedef METAFILEPICT* LPMETAFILEPICT;

KVO_EXTERN_C_BEGIN
// Fails while another window has the clipboard open.
KVO_API BOOL OpenClipboard(HWND owner);
KVO_API BOOL CloseClipboard(void);
// Frees every format and makes the opening window the owner (the previous owner gets
// WM_DESTROYCLIPBOARD). Fails unless the clipboard is open.
KVO_API BOOL EmptyClipboard(void);
// Needs the clipboard open; returns the handle, null on failure (and for a promise).
KVO_API HANDLE SetClipboardData(UINT format, HANDLE data);
// Needs the clipboard open; null when the format is not there.
KVO_API HANDLE GetClipboardData(UINT format);
KVO_API BOOL IsClipboardFormatAvailable(UINT format);
KVO_API int CountClipboardFormats(void);
// The format after `format` in the order the formats were set (0 starts); 0 at the end.
KVO_API UINT EnumClipboardFormats(UINT format);
// The first format of the list on the clipboard, 0 for an empty clipboard, -1 when none.
KVO_API int GetPriorityClipboardFormat(UINT* formats, int count);
// 0xC000 and up, the same number for the same name (ignoring case) and shared with
// RegisterWindowMessage as in Windows.
KVO_API UINT RegisterClipboardFormat(LPCSTR name);
// The name of a registered format; 0 for a predefined or unknown one.
KVO_API int GetClipboardFormatName(UINT format, LPSTR name, int max);
KVO_API HWND GetClipboardOwner(void);
KVO_API HWND GetOpenClipboardWindow(void);
KVO_API DWORD GetClipboardSequenceNumber(void);
#define RegisterClipboardFormatA RegisterClipboardFormat
#define GetClipboardFormatNameA GetClipboardFormatName
KVO_EXTERN_C_END
