// The model's picture library: a table in Kelvo property 88 of the diagram window whose
// rows are named pictures (icons and bitmaps) kept as packed DIBs, with built-in rows for
// the host's default icons and the built-in domain kinds. Entities and property sets refer
// to rows by pointer; in the model file a reference is the row's 16-bit slot (0xFFFF:
// none), and the library is read before anything that refers to it.
#pragma once

#include <cstdint>

#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/bitmaps.h"
#include "kelvo/foundation.h"
#include "kelvo/win_gdi.h"

enum : int {
  kBitmapName = 0,
  kBitmapDibSize = 1,
  kBitmapDib = 2,
  kBitmapBitmap = 3,
  kBitmapSource = 4,
  kBitmapFlag = 5,
  kBitmapQbId = 6,
  kBitmapColumns = 7,
  kBitmapsProp = 88,  // Kelvo property of the diagram window
};

// Flag bits.
enum : int32_t {
  kBitmapIsIcon = 1,
  kBitmapDefaultDomain = 2,
  kBitmapBlobDomain = 4,
  kBitmapDatetimeDomain = 8,
  kBitmapNumberDomain = 16,
  kBitmapStringDomain = 32,
  kBitmapHostIcon1 = 64,
  kBitmapHostIcon2 = 128,
};

extern const char kBitmapDetachName[];  // "--  --  --"

// A new library with its columns and callbacks and no rows.
UdsTable* BitmapsNew(void);
void BitmapsDefine(UdsTable* t);
// Reads a library written by uds_write; null for an absent one or on failure (a library of
// another layout fails the stream: the file is damaged).
UdsTable* BitmapsRead(UdsStream* s);
// Deletes the window's library and stores t.
void BitmapsReplace(HWND window, UdsTable* t);
void BitmapsAddBuiltins(UdsTable* t);
void BitmapsDeleteRow(UdsTable* t, UdsRow row);
// Makes incoming, a library just read with the model's records, the window's library. Rows
// of the window's old library that records still refer to move into it, so that no
// reference is left to a freed row; the rest of the old library is freed.
void BitmapsAdopt(HWND window, UdsTable* incoming);
// The library references of model records read and written through the library that the
// reader or writer has set (else the current diagram window's).
void BitmapsSetStreamLibrary(UdsTable* t, bool active);
UdsTable* BitmapsStreamLibrary(void);
int BitmapRefWrite(UdsRow row, UdsStream* s);
UdsRow BitmapRefRead(UdsStream* s);
// The row's DIB checked: a packed DIB of size bytes whose header, colour table and image
// fit in them. Rows that fail keep no picture.
bool BitmapsDibFits(const void* dib, uint32_t size);
// The name of a row (its Name column); null for a null row.
const char* BitmapRowName(UdsRow row);
