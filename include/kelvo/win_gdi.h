// The graphics device interface of the Windows-service layer: device contexts, mapping
// modes, pens, brushes, fonts, regions, bitmaps and DIBs, palettes, drawing and text,
// metafiles, cursors and icons, under the Windows names, argument orders and numeric
// values the library is written against.
//
// Coordinates handed to drawing calls are logical units of the context; they are mapped
// to device units by the context's mapping mode (LPtoDP rounds to nearest, as MulDiv
// does). Texts are bytes in the ANSI code page (1252, or 932 / 949 for a Japanese or
// Korean interface) and are converted to Unicode only where they reach a glyph.
//
// What a context draws on (its backend) is described in kelvo/win_gdi_backend.h: window
// and memory contexts draw on pixel images, printer contexts on PDF pages, and a
// recording context records every call with fixed font metrics. Raster operations that
// read the destination (R2_XORPEN, R2_NOT, R2_MASKPEN, SRCINVERT, DSTINVERT ...) are exact
// on pixel images and approximated on SVG and PDF surfaces (see win_gdi_backend.h).
// Printing (DEVMODE, DEVNAMES, StartDoc, PrintDlg) is in kelvo/win_gdi_print.h.
#pragma once

// MulDiv, the rounding of the mapping arithmetic, is a kernel service.
#include "kelvo/win_kernel.h"
#include "kelvo/win_types.h"

// ---------------------------------------------------------------------------------------
// Object types (GetObjectType) and stock objects (GetStockObject).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

#define CLR_INVALID 0xFFFFFFFFUL
#define GDI_ERROR 0xFFFFFFFFUL
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

// ---------------------------------------------------------------------------------------
// Pens and brushes.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width; y is not used
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;  // hatch style, or the bitmap of a pattern brush
};
typedef LOGPEN* LPLOGPEN;
typedef LOGBRUSH* LPLOGBRUSH;

// ---------------------------------------------------------------------------------------
// Fonts. LOGFONT is the 60-byte record the model file stores; a negative height is the
// character height in logical units, a positive one the cell height, 0 a default size.
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
// tmPitchAndFamily bits (TMPF_FIXED_PITCH set means a variable-pitch font).
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#define ASPECT_FILTERING 0x0001

struct LOGFONT {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;
typedef LOGFONT LOGFONTA;
static_assert(sizeof(LOGFONT) == 60, "LOGFONT is the 60-byte stored record");

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRIC* LPTEXTMETRIC;
typedef TEXTMETRIC TEXTMETRICA;

// EnumFonts calls the procedure once per face (face null) or once per style of the named
// face, until it returns 0; the result is the procedure's last return value.
typedef int (*FONTENUMPROC)(const LOGFONT* font, const TEXTMETRIC* metrics, DWORD type,
                            LPARAM data);

// ---------------------------------------------------------------------------------------
// Device contexts, device capabilities and modes.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

#define TRANSPARENT 1
#define OPAQUE 2

#define ALTERNATE 1
#define WINDING 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// Binary raster operations (SetROP2).
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations (BitBlt, StretchBlt, PatBlt, StretchDIBits).
#define SRCCOPY 0x00CC0020UL
#define SRCPAINT 0x00EE0086UL
#define SRCAND 0x008800C6UL
#define SRCINVERT 0x00660046UL
#define SRCERASE 0x00440328UL
#define NOTSRCCOPY 0x00330008UL
#define NOTSRCERASE 0x001100A6UL
#define MERGECOPY 0x00C000CAUL
#define MERGEPAINT 0x00BB0226UL
#define PATCOPY 0x00F00021UL
#define PATPAINT 0x00FB0A09UL
#define PATINVERT 0x005A0049UL
#define DSTINVERT 0x00550009UL
#define BLACKNESS 0x00000042UL
#define WHITENESS 0x00FF0062UL

// Text alignment (SetTextAlign).
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000

// Regions and clipping.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Arc direction.
#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

// ---------------------------------------------------------------------------------------
// System colours (GetSysColor), classic Windows values.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT

// ---------------------------------------------------------------------------------------
// Bitmaps, DIBs and palettes. The DIB records have the published layouts: a .bmp file is
// the 14-byte BITMAPFILEHEADER, then a BITMAPINFOHEADER (40 bytes), the colour table and
// the rows, each padded to 4 bytes; rows run bottom-up for a positive height.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;  // "BM", 0x4D42
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

// The old-style 12-byte header.
struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;
typedef BITMAPINFO* LPBITMAPINFO;

// GetObject of a bitmap: bmWidthBytes is the row length rounded up to 16 bits.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
typedef BITMAP* LPBITMAP;

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
struct LOGPALETTE {
  WORD palVersion;  // 0x300
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))

// ---------------------------------------------------------------------------------------
// Cursors and icons. System cursors and icons come with a null instance and an IDC_ or
// IDI_ id; the library's named cursors come from the resource library's module (any
// non-null instance) by name, found ignoring case.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// ---------------------------------------------------------------------------------------
// Painting a window.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

KVO_EXTERN_C_BEGIN

// ---------------------------------------------------------------------------------------
// Device contexts. GetDC(null) and CreateDC("DISPLAY", ...) give a screen context (96 dpi,
// 1280 x 1024, 32 bits per pixel, no palette). A class with CS_OWNDC keeps one context per
// window whose state persists between paints; ReleaseDC does not reset it.
KVO_API HDC GetDC(HWND window);
KVO_API int ReleaseDC(HWND window, HDC dc);
KVO_API HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
KVO_API BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// The window of a context from GetDC or BeginPaint, else null.
KVO_API HWND WindowFromDC(HDC dc);
// A memory context with a 1 x 1 monochrome bitmap, compatible with dc (null: the screen).
KVO_API HDC CreateCompatibleDC(HDC dc);
KVO_API BOOL DeleteDC(HDC dc);
// Saves the context's state on its stack; returns the new depth (from 1), 0 on failure.
KVO_API int SaveDC(HDC dc);
// Restores level (negative: relative to the top, -1 the last save). FALSE when the level
// does not exist.
KVO_API BOOL RestoreDC(HDC dc, int level);
KVO_API int GetDeviceCaps(HDC dc, int index);

// ---------------------------------------------------------------------------------------
// Mapping. Window and viewport extents are used in MM_ISOTROPIC and MM_ANISOTROPIC only;
// MM_ISOTROPIC shrinks one viewport extent so that units are square. The metric modes map
// by the device's pixels per inch, with y growing upwards.
KVO_API int SetMapMode(HDC dc, int mode);
KVO_API int GetMapMode(HDC dc);
KVO_API BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
KVO_API BOOL GetWindowOrgEx(HDC dc, POINT* origin);
KVO_API BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
KVO_API BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
KVO_API BOOL GetViewportOrgEx(HDC dc, POINT* origin);
KVO_API BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
KVO_API BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
KVO_API BOOL GetWindowExtEx(HDC dc, SIZE* extent);
KVO_API BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
KVO_API BOOL GetViewportExtEx(HDC dc, SIZE* extent);
// new extent = old * num / denom per axis (truncating, as Windows does).
KVO_API BOOL ScaleViewportExtEx(HDC dc, int xnum, int xdenom, int ynum, int ydenom, SIZE* old);
KVO_API BOOL ScaleWindowExtEx(HDC dc, int xnum, int xdenom, int ynum, int ydenom, SIZE* old);
KVO_API BOOL LPtoDP(HDC dc, POINT* points, int count);
KVO_API BOOL DPtoLP(HDC dc, POINT* points, int count);
// Stores the font-mapper flags (ASPECT_FILTERING) and returns the previous ones.
KVO_API DWORD SetMapperFlags(HDC dc, DWORD flags);

// ---------------------------------------------------------------------------------------
// Objects. SelectObject returns the previous object of that kind (for a region: the
// region type). DeleteObject of a stock object does nothing and succeeds; an object still
// selected into a context is freed when it is deselected or the context is deleted.
KVO_API HGDIOBJ GetStockObject(int index);
KVO_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
KVO_API BOOL DeleteObject(HGDIOBJ object);
// Copies at most size bytes of the object's description (LOGPEN, LOGBRUSH, LOGFONT,
// BITMAP, or the WORD entry count of a palette); buffer null gives the size needed.
KVO_API int GetObject(HGDIOBJ object, int size, LPVOID buffer);
#define GetObjectA GetObject
KVO_API DWORD GetObjectType(HGDIOBJ object);
// The object of a kind (OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_PAL) selected now.
KVO_API HGDIOBJ GetCurrentObject(HDC dc, UINT type);
KVO_API HPEN CreatePen(int style, int width, COLORREF color);
KVO_API HPEN CreatePenIndirect(const LOGPEN* pen);
KVO_API HBRUSH CreateSolidBrush(COLORREF color);
KVO_API HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The brush keeps its own copy of the bitmap's pixels; a monochrome pattern draws its 0
// bits in the text colour and its 1 bits in the background colour.
KVO_API HBRUSH CreatePatternBrush(HBITMAP bitmap);
KVO_API HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
KVO_API HFONT CreateFontIndirect(const LOGFONT* font);
#define CreateFontIndirectA CreateFontIndirect
KVO_API HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeout, DWORD charset,
                         DWORD out_precision, DWORD clip_precision, DWORD quality,
                         DWORD pitch_and_family, LPCSTR face);
KVO_API DWORD GetSysColor(int index);
KVO_API HBRUSH GetSysColorBrush(int index);
KVO_API BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
KVO_API BOOL GetBrushOrgEx(HDC dc, POINT* origin);

// ---------------------------------------------------------------------------------------
// Attributes.
KVO_API int SetROP2(HDC dc, int mode);
KVO_API int GetROP2(HDC dc);
KVO_API int SetBkMode(HDC dc, int mode);
KVO_API int GetBkMode(HDC dc);
KVO_API COLORREF SetBkColor(HDC dc, COLORREF color);
KVO_API COLORREF GetBkColor(HDC dc);
KVO_API COLORREF SetTextColor(HDC dc, COLORREF color);
KVO_API COLORREF GetTextColor(HDC dc);
KVO_API UINT SetTextAlign(HDC dc, UINT align);
KVO_API UINT GetTextAlign(HDC dc);
KVO_API int SetStretchBltMode(HDC dc, int mode);
KVO_API int GetStretchBltMode(HDC dc);
KVO_API int SetPolyFillMode(HDC dc, int mode);
KVO_API int GetPolyFillMode(HDC dc);
KVO_API int SetArcDirection(HDC dc, int direction);
KVO_API int GetArcDirection(HDC dc);
KVO_API BOOL GetCurrentPositionEx(HDC dc, POINT* point);

// ---------------------------------------------------------------------------------------
// Drawing. Lines leave out their last pixel; shapes take a bounding rectangle whose right
// and bottom edges lie just outside the drawn figure, as on Windows.
KVO_API BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
KVO_API BOOL LineTo(HDC dc, int x, int y);
KVO_API BOOL Polyline(HDC dc, const POINT* points, int count);
KVO_API BOOL Polygon(HDC dc, const POINT* points, int count);
KVO_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
KVO_API BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
KVO_API BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
KVO_API BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xstart, int ystart, int xend,
                 int yend);
KVO_API BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xstart, int ystart,
                   int xend, int yend);
KVO_API BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xstart, int ystart, int xend,
                 int yend);
KVO_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
KVO_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
KVO_API BOOL InvertRect(HDC dc, const RECT* rect);
// Inverts a dotted frame; drawing it twice removes it.
KVO_API BOOL DrawFocusRect(HDC dc, const RECT* rect);
KVO_API BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
KVO_API BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xsrc, int ysrc,
                    DWORD rop);
KVO_API BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xsrc,
                        int ysrc, int wsrc, int hsrc, DWORD rop);
// The number of scan lines drawn, 0 on failure.
KVO_API int StretchDIBits(HDC dc, int x, int y, int width, int height, int xsrc, int ysrc, int wsrc,
                          int hsrc, const void* bits, const BITMAPINFO* info, UINT usage,
                          DWORD rop);
KVO_API int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xsrc, int ysrc,
                              UINT start_scan, UINT lines, const void* bits, const BITMAPINFO* info,
                              UINT usage);
// The colour set (the nearest the surface holds), CLR_INVALID outside the clip or surface.
KVO_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
KVO_API COLORREF GetPixel(HDC dc, int x, int y);

// ---------------------------------------------------------------------------------------
// Regions and clipping. Region coordinates are device units; IntersectClipRect and
// ExcludeClipRect take logical ones.
KVO_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
KVO_API HRGN CreateRectRgnIndirect(const RECT* rect);
KVO_API BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
KVO_API int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
KVO_API int GetRgnBox(HRGN region, RECT* box);
KVO_API int OffsetRgn(HRGN region, int dx, int dy);
KVO_API BOOL PtInRegion(HRGN region, int x, int y);
KVO_API BOOL RectInRegion(HRGN region, const RECT* rect);
KVO_API BOOL EqualRgn(HRGN a, HRGN b);
// A copy of region (null removes the clip) becomes the clip region; the region type.
KVO_API int SelectClipRgn(HDC dc, HRGN region);
KVO_API int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
// 1 and a copy of the clip region in region, 0 when the context has none, -1 on error.
KVO_API int GetClipRgn(HDC dc, HRGN region);
KVO_API int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
KVO_API int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
KVO_API int OffsetClipRgn(HDC dc, int dx, int dy);
// The smallest rectangle around what can be drawn, in logical units; the region type.
KVO_API int GetClipBox(HDC dc, RECT* box);
KVO_API BOOL RectVisible(HDC dc, const RECT* rect);
KVO_API BOOL PtVisible(HDC dc, int x, int y);

// ---------------------------------------------------------------------------------------
// Text. Extents and metrics are in logical units of the context.
KVO_API BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
KVO_API BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT count, const INT* dx);
// Draws text with tabs expanded to the given stops (none: every 8 average characters; one:
// every stops[0]) measured from origin; returns MAKELONG(width, height).
KVO_API LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int count, int tab_count,
                           const INT* tab_stops, int origin);
KVO_API DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int count, int tab_count,
                                  const INT* tab_stops);
// The height of the text drawn (with DT_VCENTER or DT_BOTTOM: from rect->top to its
// bottom); count -1 means up to the terminator. DT_CALCRECT only measures and sets the
// rectangle's right and bottom edges.
KVO_API int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
KVO_API BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size);
KVO_API BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size);
KVO_API BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Widths of the byte values first..last in logical units.
KVO_API BOOL GetCharWidth(HDC dc, UINT first, UINT last, INT* widths);
KVO_API int GetTextFace(HDC dc, int size, LPSTR face);
KVO_API int EnumFonts(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data);
#define TextOutA TextOut
#define ExtTextOutA ExtTextOut
#define DrawTextA DrawText
#define GetTextExtentPointA GetTextExtentPoint
#define GetTextExtentPoint32A GetTextExtentPoint32
#define GetTextMetricsA GetTextMetrics
#define EnumFontsA EnumFonts

// ---------------------------------------------------------------------------------------
// Bitmaps and palettes. A bitmap keeps 1, 4, 8, 16, 24 or 32 bits per pixel as its
// format; every pixel is held as a 24-bit colour.
KVO_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel,
                             const void* bits);
KVO_API HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// A bitmap in the format of the bitmap selected into dc (monochrome for a new memory
// context), else of the screen.
KVO_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
KVO_API HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                               const BITMAPINFO* info, UINT usage);
// Reads lines of the bitmap in the format info asks for (BI_RGB with 1, 4, 8, 16, 24 or
// 32 bits, BI_RLE4, BI_RLE8); with bits null only fills in the header (biSizeImage, and
// the whole header when biBitCount is 0). The number of lines, 0 on failure.
KVO_API int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
                      UINT usage);
KVO_API int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                      const BITMAPINFO* info, UINT usage);
KVO_API LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
KVO_API LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
// The palette holds copies of the entries; the default palette has the 20 static colours.
KVO_API HPALETTE CreatePalette(const LOGPALETTE* palette);
KVO_API HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
// The number of entries mapped into the system palette: 0 on the true-colour screen.
KVO_API UINT RealizePalette(HDC dc);
KVO_API UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
KVO_API UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                               const PALETTEENTRY* entries);
// The fixed 256-entry system palette: the 20 static colours at 0-9 and 246-255 and a
// colour cube between; the number of entries copied (entries null: 256).
KVO_API UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
KVO_API UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
KVO_API COLORREF GetNearestColor(HDC dc, COLORREF color);

// ---------------------------------------------------------------------------------------
// Metafiles: a metafile context records the calls made on it (objects are recorded by
// value); PlayMetaFile replays them on another context. With a file name, CloseMetaFile
// also writes the picture to that file as SVG (see kvoWriteMetaFileSvg).
KVO_API HDC CreateMetaFile(LPCSTR file);
KVO_API HMETAFILE CloseMetaFile(HDC dc);
KVO_API BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
KVO_API BOOL DeleteMetaFile(HMETAFILE metafile);
#define CreateMetaFileA CreateMetaFile

// ---------------------------------------------------------------------------------------
// Cursors and icons. Shared cursors and icons (system and resource ones) are never freed;
// DestroyCursor and DestroyIcon of them succeed and do nothing.
KVO_API HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
KVO_API HICON LoadIcon(HINSTANCE instance, LPCSTR name);
KVO_API HCURSOR SetCursor(HCURSOR cursor);
KVO_API HCURSOR GetCursor(void);
// The display count (shown while it is 0 or more).
KVO_API int ShowCursor(BOOL show);
KVO_API BOOL DestroyCursor(HCURSOR cursor);
KVO_API BOOL DestroyIcon(HICON icon);
KVO_API HICON CopyIcon(HICON icon);
// Draws the 32 x 32 picture with its top-left corner at (x, y).
KVO_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
#define LoadCursorA LoadCursor
#define LoadIconA LoadIcon
// The name of a cursor or icon ("IDC_ARROW", "IDI_HAND", or the resource name), null
// for a handle that is none.
KVO_API LPCSTR kvoCursorName(HCURSOR cursor);

KVO_EXTERN_C_END

#include "kelvo/win_gdi_backend.h"
#include "kelvo/win_gdi_print.h"
