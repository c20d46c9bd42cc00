// Printing in the graphics layer: printer and information contexts, print jobs that draw
// their pages into a PDF file, the DEVMODE and DEVNAMES blocks with their Windows field
// positions (model files store them byte for byte), and the print common dialog.
//
// The printers are a stand-in list (kelvo/automation_print.h changes it): "Kelvo PDF",
// driver "kvopdf", port "PDF:", with A4 (2480 x 3508) and Letter (2550 x 3300) pages at
// 300 pixels per inch, portrait or landscape, and no unprintable margin. Its WIN.INI
// [windows] device line is "Kelvo PDF,kvopdf,PDF:".
//
// A job started with an output file writes that file; without one the document goes to
// the print folder (kvoSetPrintFolder, default the temporary folder) as "<document
// name>.pdf", with every character other than letters, digits, blank, "-", "_" and "."
// replaced by "_". The file appears only at EndDoc; AbortDoc leaves nothing.
#pragma once

#include "kelvo/win_types.h"

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

#define DM_SPECVERSION 0x0400
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L
#define DM_YRESOLUTION 0x00002000L
#define DM_TTOPTION 0x00004000L
#define DM_COLLATE 0x00008000L
#define DM_FORMNAME 0x00010000L
#define DM_LOGPIXELS 0x00020000L
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_A4 9
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMRES_HIGH (-4)
#define DMDUP_SIMPLEX 1
#define DMBIN_AUTO 7
#define DMTT_BITMAP 1
#define DMCOLLATE_FALSE 0

// DEVMODE as Windows 4.0 laid it out: 148 bytes, every field at its Windows offset.
struct DEVMODE {
  BYTE dmDeviceName[CCHDEVICENAME];  // 0
  WORD dmSpecVersion;                // 32
  WORD dmDriverVersion;              // 34
  WORD dmSize;                       // 36
  WORD dmDriverExtra;                // 38
  DWORD dmFields;                    // 40
  short dmOrientation;               // 44
  short dmPaperSize;                 // 46
  short dmPaperLength;               // 48
  short dmPaperWidth;                // 50
  short dmScale;                     // 52
  short dmCopies;                    // 54
  short dmDefaultSource;             // 56
  short dmPrintQuality;              // 58
  short dmColor;                     // 60
  short dmDuplex;                    // 62
  short dmYResolution;               // 64
  short dmTTOption;                  // 66
  short dmCollate;                   // 68
  BYTE dmFormName[CCHFORMNAME];      // 70
  WORD dmLogPixels;                  // 102
  DWORD dmBitsPerPel;                // 104
  DWORD dmPelsWidth;                 // 108
  DWORD dmPelsHeight;                // 112
  DWORD dmDisplayFlags;              // 116
  DWORD dmDisplayFrequency;          // 120
  DWORD dmICMMethod;                 // 124
  DWORD dmICMIntent;                 // 128
  DWORD dmMediaType;                 // 132
  DWORD dmDitherType;                // 136
  DWORD dmReserved1;                 // 140
  DWORD dmReserved2;                 // 144
};
typedef DEVMODE* LPDEVMODE;
typedef DEVMODE DEVMODEA;
static_assert(sizeof(DEVMODE) == 148, "DEVMODE keeps the Windows 4.0 layout");

// DEVNAMES: offsets (in bytes from the start of the block) of the driver, device and port
// names that follow the header, and the default flag.
#define DN_DEFAULTPRN 0x0001
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
typedef DEVNAMES* LPDEVNAMES;
static_assert(sizeof(DEVNAMES) == 8, "DEVNAMES header is four words");

// Print jobs.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)
typedef BOOL (*ABORTPROC)(HDC dc, int error);
struct DOCINFO {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;  // the output file; null prints to the printer
  LPCSTR lpszDatatype;
  DWORD fwType;
};
typedef DOCINFO DOCINFOA;

// The print common dialog.
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_ENABLEPRINTHOOK 0x00001000
#define PD_ENABLESETUPHOOK 0x00002000
#define PD_ENABLEPRINTTEMPLATE 0x00004000
#define PD_ENABLESETUPTEMPLATE 0x00008000
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_LOADSTRFAILURE 0x0005
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define CDERR_NOHOOK 0x000B
#define CDERR_REGISTERMSGFAIL 0x000C
#define PDERR_PRINTERCODES 0x1000
#define PDERR_SETUPFAILURE 0x1001
#define PDERR_PARSEFAILURE 0x1002
#define PDERR_RETDEFFAILURE 0x1003
#define PDERR_LOADDRVFAILURE 0x1004
#define PDERR_GETDEVMODEFAIL 0x1005
#define PDERR_INITFAILURE 0x1006
#define PDERR_NODEVICES 0x1007
#define PDERR_NODEFAULTPRN 0x1008
#define PDERR_DNDMMISMATCH 0x1009
#define PDERR_CREATEICFAILURE 0x100A
#define PDERR_PRINTERNOTFOUND 0x100B
#define PDERR_DEFAULTDIFFERENT 0x100C

typedef UINT_PTR (*LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // a moveable global block holding a DEVMODE
  HGLOBAL hDevNames;  // a moveable global block holding a DEVNAMES and its names
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
typedef PRINTDLG* LPPRINTDLG;
typedef PRINTDLG PRINTDLGA;

KVO_EXTERN_C_BEGIN
// A printer context (device or driver naming a printer of the list, found ignoring case;
// "DISPLAY" gives a screen context) set up from mode when given: paper, orientation and
// colour. Null for an unknown printer.
KVO_API HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE* mode);
// An information context: device capabilities and text metrics, no drawing.
KVO_API HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE* mode);
#define CreateDCA CreateDC
#define CreateICA CreateIC

// A job number above 0, or SP_ERROR (no printer context, a job already started, or an
// output file that cannot be written).
KVO_API int StartDoc(HDC dc, const DOCINFO* info);
#define StartDocA StartDoc
// Writes the document; above 0 on success, SP_ERROR when the file cannot be written.
KVO_API int EndDoc(HDC dc);
KVO_API int AbortDoc(HDC dc);
KVO_API int StartPage(HDC dc);
// Calls the abort procedure; SP_APPABORT (and the job is aborted) when it returns 0.
KVO_API int EndPage(HDC dc);
KVO_API int SetAbortProc(HDC dc, ABORTPROC proc);

// The print dialog, answered through kelvo/automation_print.h. PD_RETURNDEFAULT returns
// the default printer without showing anything (hDevMode and hDevNames must be null).
// On success the handles are new moveable global blocks (the caller frees them with
// GlobalFree); blocks passed in are freed. FALSE on cancel or failure; the error code
// is then kvoPrintDlgLastError (0 for a cancel).
KVO_API BOOL PrintDlg(PRINTDLG* dialog);
#define PrintDlgA PrintDlg
KVO_API DWORD kvoPrintDlgLastError(void);

// The folder that documents printed without an output file go to; null: the temporary
// folder.
KVO_API void kvoSetPrintFolder(LPCSTR folder);
// The WIN.INI [windows] device line of the default printer ("Kelvo PDF,kvopdf,PDF:"),
// empty when there is no printer; the length.
KVO_API int kvoPrinterDeviceLine(LPSTR buffer, int size);
KVO_EXTERN_C_END
