// The model's picture library: rows, built-in rows, loading picture files, the merge of an
// edited copy, deleting rows with the references to them, and the library's stream form
// with the checks that keep a damaged file's picture bytes from being trusted.
#include "foundation/bitmap_library.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "companions/resources/resources.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "foundation/dib.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/diagram_state.h"
#include "kelvo/window_props.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "state/current_window.h"

// Keeps named pictures as table rows, each owning a packed DIB and, once asked for, a screen
// bitmap built from it. BitmapsDefine hooks the callbacks below to the columns, and through them
// the generic table code frees, copies, sorts and streams the rows. Entities and property-set
// values point straight at rows, so a row may be freed only after those pointers are cleared, or
// must move to the table that takes over. An edited copy remembers its originals in the Source
// column, which BitmapsMerge follows back. While a model is streamed, two globals choose the table
// that row references are numbered against.
const char kBitmapDetachName[] = "--  --  --";

namespace {

UdsTable* g_stream_library = nullptr;  // the library the reader works with, while active
bool g_stream_active = false;

int32_t flag_of(UdsRow row) { return row ? static_cast<int32_t>(row[kBitmapFlag]) : 0; }
// The icon bit alone does not make a row built-in: flag 1 gives false, while 65 (kBitmapHostIcon1
// with kBitmapIsIcon) leaves 64 and gives true.
bool is_builtin(UdsRow row) { return (flag_of(row) & ~kBitmapIsIcon) != 0; }

// Sort order: the detach row, the built-in rows by flag, the rest by name ignoring case.
int compare_rows(UdsRow a, UdsRow b) {
  bool da = BitmapIsDetach(a), db = BitmapIsDetach(b);
  if (da || db) return da == db ? 0 : (da ? -1 : 1);
  bool ba = is_builtin(a), bb = is_builtin(b);
  if (ba && bb) {
    // The icon bit is masked out here too, so it never changes the order: 65 counts as 64 and
    // sorts after 32 and before 128.
    int32_t fa = flag_of(a) & ~kBitmapIsIcon, fb = flag_of(b) & ~kBitmapIsIcon;
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
  }
  if (ba || bb) return ba ? -1 : 1;
  return kvostr_cmp(BitmapRowName(a), BitmapRowName(b), 1);
}

// With both rows at hand the full row order applies. A search for a bare name has no row on one
// side, so only the two names are compared, ignoring case.
int compare_name(UdsValue a, UdsValue b, UdsRow* slot_a, UdsRow* slot_b) {
  if (slot_a && slot_b && *slot_a && *slot_b) return compare_rows(*slot_a, *slot_b);
  return kvostr_cmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), 1);
}

void free_bitmap(UdsValue value, UdsRow) {
  if (value) DeleteObject(reinterpret_cast<HGDIOBJ>(value));
}
void free_dib(UdsValue value, UdsRow) {
  if (value) GlobalFree(reinterpret_cast<HGLOBAL>(value));
}

// A new moveable block holding size bytes; null when out of memory.
HGLOBAL block_of(const void* bytes, size_t size) {
  if (!bytes || size == 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  void* p = block ? GlobalLock(block) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, bytes, size);
  GlobalUnlock(block);
  return block;
}

// Gives the copied row a block of its own, because free_dib runs for the original and for the
// copy; a shared handle would be freed twice.
UdsValue copy_dib(int, UdsRow source) {
  auto dib = reinterpret_cast<HGLOBAL>(source[kBitmapDib]);
  auto size = static_cast<size_t>(source[kBitmapDibSize]);
  if (!dib || size == 0) return 0;
  const void* p = GlobalLock(dib);
  HGLOBAL copy = p ? block_of(p, size) : nullptr;
  if (p) GlobalUnlock(dib);
  return reinterpret_cast<UdsValue>(copy);
}
UdsValue copy_nothing(int, UdsRow) { return 0; }
// The copy's Source column receives the address of the row it was copied from, not that row's own
// Source value. BitmapsMerge and BitmapsFindRowWithOrig rely on this link.
UdsValue copy_source(int, UdsRow source) { return reinterpret_cast<UdsValue>(source); }

// The DIB column holds the DIB Size bytes themselves.
void write_dib(UdsValue value, UdsStream* s, UdsRow row) {
  auto size = static_cast<uint32_t>(row[kBitmapDibSize]);
  auto dib = reinterpret_cast<HGLOBAL>(value);
  if (size == 0) return;
  const void* p = dib ? GlobalLock(dib) : nullptr;
  // GlobalSize may report more than was asked for at allocation, so only a smaller block counts as
  // an error.
  if (!p || GlobalSize(dib) < size) {
    // A row without its bytes cannot be written as its size says: the save fails.
    if (p) GlobalUnlock(dib);
    udsio_fail(s);
    return;
  }
  udsio_write(s, p, size);
  GlobalUnlock(dib);
}

// Largest picture taken from a stream that cannot tell how many bytes it has left.
constexpr uint32_t kMaxUnboundedDib = 64u << 20;

// Needs the row's DIB Size to be filled in already, which is why that column comes before the DIB
// column. The output stays 0 on every path except the one where all bytes arrived and the header
// check passed.
void read_dib(UdsValue* out, UdsStream* s, UdsRow row) {
  *out = 0;
  int64_t size = static_cast<int32_t>(row[kBitmapDibSize]);
  if (size == 0) return;
  long left = udsio_remaining(s);
  // A size beyond the bytes the file still holds (or a negative one) means the file is
  // damaged: nothing is allocated for it.
  if (size < 0 || (left >= 0 && size > left) || (left < 0 && size > kMaxUnboundedDib)) {
    udsio_fail(s);
    return;
  }
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(size));
  void* p = dib ? GlobalLock(dib) : nullptr;
  if (!p) {
    if (dib) GlobalFree(dib);
    udsio_fail(s);
    return;
  }
  bool read = udsio_read(s, p, static_cast<size_t>(size)) != 0;
  bool fits = read && BitmapsDibFits(p, static_cast<uint32_t>(size));
  GlobalUnlock(dib);
  if (!fits) {
    // A DIB whose header claims more than its bytes keeps no picture and draws nothing.
    GlobalFree(dib);
    // A size of 0 keeps the row writable: write_dib returns at once for it, but would fail the
    // whole save for a size that has no bytes behind it.
    if (read) row[kBitmapDibSize] = 0;
    return;
  }
  *out = reinterpret_cast<UdsValue>(dib);
}

// Bitmap handles and row addresses mean nothing in another session, so these columns put no bytes
// in the stream. The reader must likewise take none, or all that follows would be read from the
// wrong position.
void write_nothing(UdsValue, UdsStream*, UdsRow) {}
void read_nothing(UdsValue* out, UdsStream*, UdsRow) { *out = 0; }

// Handed to the table reader as its set-up callback. A table with another number of columns gets
// no callbacks, since they address columns by fixed position; BitmapsRead then rejects it.
void install(UdsTable* t) {
  if (uds_get_ncols(t) == kBitmapColumns) BitmapsDefine(t);
}

// A new row with a name, a DIB and its size (the row owns both).
UdsRow add_row(UdsTable* t, const char* name, HGLOBAL dib, uint32_t size, int32_t flag) {
  // Takes ownership of the DIB even on failure, so a caller must not free it after a null return.
  UdsRow row = kvoUdsAddRow(t);
  if (!row) {
    if (dib) GlobalFree(dib);
    return nullptr;
  }
  udsrow_set_string_col_str(row, kBitmapName, name);
  row[kBitmapDibSize] = size;
  row[kBitmapDib] = reinterpret_cast<UdsValue>(dib);
  row[kBitmapFlag] = flag;
  return row;
}

// A row made from a host icon: its packed DIB, named name, with flag.
UdsRow row_from_icon(UdsTable* t, int icon, const char* name, int32_t flag) {
  DWORD size = 0;
  HBITMAP bitmap = KelvoGetIcon(icon);
  HGLOBAL dib = bitmap ? DibFromBitmap(bitmap, nullptr, &size) : nullptr;
  return add_row(t, name, dib, dib ? size : 0, flag);
}

// The old handles are freed first, so the new ones must not be those the row already holds.
void set_dib(UdsRow row, HGLOBAL dib, uint32_t size, HBITMAP bitmap) {
  free_dib(row[kBitmapDib], row);
  free_bitmap(row[kBitmapBitmap], row);
  row[kBitmapDib] = reinterpret_cast<UdsValue>(dib);
  row[kBitmapDibSize] = size;
  row[kBitmapBitmap] = reinterpret_cast<UdsValue>(bitmap);
}

// Row (a new row when null) takes the name, the DIB and the bitmap, replacing its old ones;
// null, with the DIB and bitmap freed, when no row can be added.
UdsRow take_picture(UdsTable* t, UdsRow row, const char* name, HGLOBAL dib, uint32_t size,
                    HBITMAP bitmap) {
  // The row is added without the picture on purpose: add_row would free a DIB passed to it on
  // failure, and the branch below would then free it a second time.
  if (!row) row = add_row(t, name, nullptr, 0, 0);
  if (!row) {
    DeleteObject(bitmap);
    GlobalFree(dib);
    return nullptr;
  }
  udsrow_set_string_col_str(row, kBitmapName, name);
  set_dib(row, dib, size, bitmap);
  return row;
}

// Clears every property-set value that refers to row.
void clear_set_refs(HWND window, UdsRow row) {
  ColDoms* sets = ColDomsGetIfAny(window);
  for (int32_t i = 0, n = sets ? kvoUdsGetNRows(sets) : 0; i < n; ++i) {
    UdsRow set_row = kvoUdsRowByIndex(sets, i);
    UdsTable* values = set_row ? ColDomOfRow(set_row)->values : nullptr;
    for (int32_t j = 0, m = values ? kvoUdsGetNRows(values) : 0; j < m; ++j) {
      UdsRow value = kvoUdsRowByIndex(values, j);
      if (!value) continue;
      auto id = static_cast<int32_t>(value[0]);
      bool picture = id == CDT_DOMAIN_ICON || id == CDT_ATT_ICON;
      if (picture && value[1] == reinterpret_cast<UdsValue>(row)) value[1] = 0;
    }
  }
}

}  // namespace

const char* BitmapRowName(UdsRow row) {
  return row ? reinterpret_cast<const char*>(row[kBitmapName]) : nullptr;
}

// Reads the header byte by byte, so the block needs no alignment. Fewer than 40 bytes are refused
// before any field is touched, as the last one read ends at offset 36.
bool BitmapsDibFits(const void* dib, uint32_t size) {
  if (!dib || size < 40) return false;
  const auto* b = static_cast<const uint8_t*>(dib);
  auto u32 = [b](int at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  };
  uint32_t header = u32(0);
  auto width = static_cast<int32_t>(u32(4));
  auto height = static_cast<int32_t>(u32(8));
  uint32_t bits = static_cast<uint32_t>(b[14]) | static_cast<uint32_t>(b[15]) << 8;
  uint32_t compression = u32(16);
  uint32_t image = u32(20);
  uint32_t used = u32(32);
  if (header < 40 || header > size || width == 0 || height == 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // A zero colour count means the full table for depths up to 8 bits, for example 256 entries at 8
  // bits, and no table for deeper pictures. Each entry takes 4 bytes.
  uint64_t colors = used ? used : (bits <= 8 ? (1u << bits) : 0);
  if (colors > 256 && bits <= 8) return false;
  // Negative dimensions count by their magnitude; widening to 64 bits before the negation keeps
  // the lowest 32-bit value from overflowing.
  uint64_t w = width < 0 ? -static_cast<int64_t>(width) : width;
  uint64_t h = height < 0 ? -static_cast<int64_t>(height) : height;
  // Rows are padded to 4 bytes. A 24-bit picture of 10 by 10 has 240 bits a row, (240 + 31) / 32 =
  // 8 words or 32 bytes, so 320 bytes in all; with a 40-byte header and no colours it needs 360.
  uint64_t rows = (bits * w + 31) / 32 * 4 * h;
  // The length of run-length coded data does not follow from the dimensions, so the header's own
  // image size is used for it.
  uint64_t need_image = compression == BI_RLE4 || compression == BI_RLE8 ? image : rows;
  return header + colors * 4 + need_image <= size;
}

UdsTable* BitmapsNew(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  // The types stand in the order of the column numbers in the header; a new column must be added
  // in both places, and kBitmapColumns raised.
  static const uint16_t kTypes[kBitmapColumns] = {UDS_STRING, UDS_LONG, UDS_HANDLE, UDS_HANDLE,
                                                  UDS_HANDLE, UDS_LONG, UDS_LONG};
  for (uint16_t type : kTypes) uds_add_col(t, type, nullptr, 0, nullptr, ' ');
  BitmapsDefine(t);
  return t;
}

// A copied row gets its own DIB, no bitmap (BitmapGetBitmapHandle builds one when needed) and a
// link to its original. The Source column has no free callback because the row it names belongs to
// another table.
void BitmapsDefine(UdsTable* t) {
  if (!t || uds_get_ncols(t) != kBitmapColumns) return;
  uds_set_col_compare(t, kBitmapName, compare_name);
  uds_set_col_write(t, kBitmapDib, write_dib);
  uds_set_col_read(t, kBitmapDib, read_dib);
  uds_set_col_free(t, kBitmapDib, free_dib);
  uds_set_col_copy(t, kBitmapDib, copy_dib);
  uds_set_col_write(t, kBitmapBitmap, write_nothing);
  uds_set_col_read(t, kBitmapBitmap, read_nothing);
  uds_set_col_free(t, kBitmapBitmap, free_bitmap);
  uds_set_col_copy(t, kBitmapBitmap, copy_nothing);
  uds_set_col_write(t, kBitmapSource, write_nothing);
  uds_set_col_read(t, kBitmapSource, read_nothing);
  uds_set_col_copy(t, kBitmapSource, copy_source);
}

UdsTable* BitmapsRead(UdsStream* s) {
  UdsTable* t = uds_read_unshared(s, install);
  if (t && uds_get_ncols(t) != kBitmapColumns) {
    // A library of another layout: its handle columns cannot be told apart. Damaged.
    uds_delete(t);
    udsio_fail(s);
    return nullptr;
  }
  // A null result with a sound stream means that the file holds no library; a failure part way
  // drops whatever rows were read.
  if (udsio_failed(s)) {
    uds_delete(t);
    return nullptr;
  }
  return t;
}

// The table belongs to the window property once stored. With create set, a new library also
// receives the built-in rows; without it, or without a window, the result may be null.
UdsTable* BitmapsGet(HWND window, int create) {
  auto* t = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kBitmapsProp));
  if (t || !create || !window) return t;
  t = BitmapsNew();
  if (!t) return nullptr;
  KelvoSetWindowProp(window, kBitmapsProp, reinterpret_cast<intptr_t>(t));
  BitmapsAddBuiltins(t);
  return t;
}

// The old table is freed with all its rows, so t must not be the table already stored, and no
// record may still point into the old one. BitmapsAdopt sees to both before calling.
void BitmapsReplace(HWND window, UdsTable* t) {
  uds_delete(reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kBitmapsProp)));
  KelvoSetWindowProp(window, kBitmapsProp, reinterpret_cast<intptr_t>(t));
}

int BitmapIsDetach(UdsRow row) {
  const char* name = BitmapRowName(row);
  return name && std::strcmp(name, kBitmapDetachName) == 0 ? 1 : 0;
}

// Sorting changes row indexes but not row addresses, so pointers held by records stay good. The
// slots that BitmapRefWrite stores are indexes, however, so no sort may come between writing the
// library and writing the references to it.
void BitmapsSort(UdsTable* t) {
  static const int kCols[] = {kBitmapName, UDS_COLS_END};
  uds_sort(t, kCols);
}

// Returns the detach row only if it was there before the call; null also covers the case where it
// has just been added.
UdsRow BitmapsAddDetach(UdsTable* t) {
  if (!t) return nullptr;
  if (UdsRow row = BitmapsFindRowWithName(t, kBitmapDetachName)) return row;
  add_row(t, kBitmapDetachName, nullptr, 0, 0);
  BitmapsSort(t);
  return nullptr;
}

void BitmapsRemoveDetach(UdsTable* t) {
  if (UdsRow row = BitmapsFindRowWithName(t, kBitmapDetachName)) uds_delete_row_handle(t, row);
}

// Matches the exact spelling, unlike the column's compare callback, which ignores case.
UdsRow BitmapsFindRowWithName(UdsTable* t, const char* name) {
  if (!t || !name) return nullptr;
  for (int32_t i = 0, n = kvoUdsGetNRows(t); i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(t, i);
    if (row && BitmapRowName(row) && std::strcmp(BitmapRowName(row), name) == 0) return row;
  }
  return nullptr;
}

UdsRow BitmapsFindRowWithOrig(UdsTable* t, UdsRow source) {
  if (!t || !source) return nullptr;
  for (int32_t i = 0, n = kvoUdsGetNRows(t); i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(t, i);
    if (row && row[kBitmapSource] == reinterpret_cast<UdsValue>(source)) return row;
  }
  return nullptr;
}

// Returns the first row sharing any bit with mask, so a caller with a full flag value must strip
// kBitmapIsIcon first, as kvoSetBitmap does; otherwise any icon row would match.
UdsRow BitmapsFindBuiltinBitmap(UdsTable* t, int32_t mask) {
  if (!t) return nullptr;
  for (int32_t i = 0, n = kvoUdsGetNRows(t); i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(t, i);
    if (row && (flag_of(row) & mask)) return row;
  }
  return nullptr;
}

// Finds the kind's row by flag, so renaming it does no harm, and makes it when absent:
// COLDOM_DATETIME looks for flag 8 and otherwise uses host icon 7. A new row is not sorted into
// place here; BitmapsAddBuiltins sorts after its calls. A kind outside the table gives null.
UdsRow BitmapsGetDomainBitmap(UdsTable* t, int32_t kind) {
  struct KindRow {
    int32_t kind, flag, icon;
  };
  static const KindRow kKinds[] = {
      {COLDOM_DEFAULT, kBitmapDefaultDomain, 4}, {COLDOM_STRING, kBitmapStringDomain, 5},
      {COLDOM_NUMBER, kBitmapNumberDomain, 6},   {COLDOM_DATETIME, kBitmapDatetimeDomain, 7},
      {COLDOM_BLOB, kBitmapBlobDomain, 8},
  };
  if (!t) return nullptr;
  for (const KindRow& k : kKinds) {
    if (k.kind != kind) continue;
    if (UdsRow row = BitmapsFindBuiltinBitmap(t, k.flag)) return row;
    std::string name = "Default ";
    name += ColDomKindGetBuiltinName(kind, 1);
    name += " Icon";
    return row_from_icon(t, k.icon, name.c_str(), k.flag);
  }
  return nullptr;
}

// Can be repeated on a filled library, since each row is added only if its flag is missing. Only
// the first host icon carries kBitmapIsIcon, so BitmapsMerge counts it among the icons and the
// other built-in rows among the bitmaps.
void BitmapsAddBuiltins(UdsTable* t) {
  if (!t) return;
  if (!BitmapsFindBuiltinBitmap(t, kBitmapHostIcon1)) {
    row_from_icon(t, 1, res_string(3169), kBitmapHostIcon1 | kBitmapIsIcon);
  }
  if (!BitmapsFindBuiltinBitmap(t, kBitmapHostIcon2)) {
    row_from_icon(t, 2, res_string(3170), kBitmapHostIcon2);
  }
  for (int32_t kind : {COLDOM_DEFAULT, COLDOM_STRING, COLDOM_NUMBER, COLDOM_DATETIME, COLDOM_BLOB})
    BitmapsGetDomainBitmap(t, kind);
  BitmapsSort(t);
}

UdsRow BitmapsLoadFile(UdsTable* t, const char* path) {
  if (!t || !path || !*path) return nullptr;
  DWORD size = 0;
  HGLOBAL loaded = LoadDIB(path, &size);
  if (!loaded) return nullptr;
  // The bitmap is made before the table is touched, so a file that cannot be shown leaves an
  // existing row of that name as it was.
  HBITMAP bitmap = DIBToBitmap(loaded, nullptr);
  if (!bitmap) {
    DestroyDIB(loaded);
    return nullptr;
  }
  char name[299];
  if (!kvostr_name_piece(name, sizeof name, path, 0, 0, 1) || !name[0]) {
    DeleteObject(bitmap);
    DestroyDIB(loaded);
    return nullptr;
  }
  kvostr_upper(name);
  // The row keeps its own copy of the loaded DIB.
  const void* bytes = GlobalLock(loaded);
  HGLOBAL copy = bytes ? block_of(bytes, size) : nullptr;
  if (bytes) GlobalUnlock(loaded);
  DestroyDIB(loaded);
  if (!copy) {
    DeleteObject(bitmap);
    return nullptr;
  }
  UdsRow row = nullptr;
  int ordinal = -1;
  // If the name is already in the library, row becomes that row and its picture is replaced in
  // place, so records pointing to it show the new picture. Otherwise row stays null and
  // take_picture adds one.
  uds_col_has_value(t, kBitmapName, reinterpret_cast<UdsValue>(name), &ordinal, &row);
  row = take_picture(t, row, name, copy, size, bitmap);
  if (row) BitmapsSort(t);
  return row;
}

// Builds the bitmap on first use and keeps it in the row, which owns it; callers must not delete
// it. If the conversion fails, null is stored and the next call tries again.
HBITMAP BitmapGetBitmapHandle(UdsRow row) {
  if (!row || !row[kBitmapDib]) return nullptr;
  if (!row[kBitmapBitmap]) {
    row[kBitmapBitmap] = reinterpret_cast<UdsValue>(
        DIBToBitmap(reinterpret_cast<HGLOBAL>(row[kBitmapDib]), nullptr));
  }
  return reinterpret_cast<HBITMAP>(row[kBitmapBitmap]);
}

UdsRow kvoSetBitmap(HWND window, const char* name, int32_t qbId, uint32_t size, const void* bytes,
                    int32_t flags) {
  UdsTable* t = BitmapsGet(window, 0);
  if (!t || !bytes || size == 0) return nullptr;
  HGLOBAL dib = block_of(bytes, size);
  if (!dib) return nullptr;
  if (!BitmapsDibFits(bytes, size)) {
    GlobalFree(dib);
    return nullptr;
  }
  HBITMAP bitmap = DIBToBitmap(dib, nullptr);
  if (!bitmap) {
    GlobalFree(dib);
    return nullptr;
  }
  // A built-in picture is looked up by flag before name, so one that arrives under a new name
  // replaces its row instead of adding a second: flags 65 search for 64. With flags 0 or 1 only
  // the name decides.
  UdsRow row =
      flags & ~kBitmapIsIcon ? BitmapsFindBuiltinBitmap(t, flags & ~kBitmapIsIcon) : nullptr;
  if (!row) row = BitmapsFindRowWithName(t, name);
  row = take_picture(t, row, name, dib, size, bitmap);
  if (!row) return nullptr;
  row[kBitmapQbId] = qbId;
  row[kBitmapFlag] = flags;
  BitmapsSort(t);
  return row;
}

// Clears the pointers in the current window's property sets and entities first, then frees the
// row; in the other order they would point to freed memory. Entities that showed the picture are
// marked changed only at the display level that shows icons.
void BitmapsDeleteRow(UdsTable* t, UdsRow row) {
  if (!t || !row) return;
  HWND window = kvo_current_window();
  clear_set_refs(window, row);
  bool icons_shown = KelvoGetDisplayLevel(window) == 7;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    bool showed = false;
    if (e->logical_icon == row) {
      e->logical_icon = nullptr;
      showed = true;
    }
    if (e->physical_icon == row) {
      e->physical_icon = nullptr;
      showed = true;
    }
    if (showed && icons_shown) e->change |= 0x20;
  }
  // The row goes with its DIB and bitmap once nothing refers to it any more.
  uds_delete_row_handle(t, row);
}

void kvoDeleteBitmap(HWND window, UdsRow row) { BitmapsDeleteRow(BitmapsGet(window, 0), row); }

// Moves the edits in src back into dst. The first pass updates or adds rows of the chosen kind
// only; the second deletes dst rows that no src row links to. Rows of the other kind survive
// because their links are still in src. The detach row has no link, so with iconsOnly 0 it must be
// removed from src beforehand or it would be added as a picture.
void BitmapsMerge(UdsTable* src, UdsTable* dst, UdsRow* rowRef, int iconsOnly) {
  if (!src || !dst) return;
  for (int32_t i = 0, n = kvoUdsGetNRows(src); i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(src, i);
    if (!row) continue;
    bool icon = (flag_of(row) & kBitmapIsIcon) != 0;
    if (iconsOnly ? !icon : icon) continue;
    auto target = reinterpret_cast<UdsRow>(row[kBitmapSource]);
    if (!target) {
      target = add_row(dst, "", nullptr, 0, 0);
      if (!target) continue;
      // Without this link the second pass would find no origin for the new row and delete it
      // again.
      row[kBitmapSource] = reinterpret_cast<UdsValue>(target);
    }
    mem_free(reinterpret_cast<void*>(target[kBitmapName]));
    // The name and, below, the DIB change owner without being copied. The source fields are zeroed
    // so that freeing src later does not free what dst now holds.
    target[kBitmapName] = row[kBitmapName];
    row[kBitmapName] = 0;
    free_dib(target[kBitmapDib], target);
    free_bitmap(target[kBitmapBitmap], target);
    // The old bitmap shows the old picture; BitmapGetBitmapHandle makes a new one from the DIB
    // that is moved in next.
    target[kBitmapBitmap] = 0;
    target[kBitmapDib] = row[kBitmapDib];
    row[kBitmapDib] = 0;
    target[kBitmapDibSize] = row[kBitmapDibSize];
    target[kBitmapFlag] = row[kBitmapFlag];
    // The caller's row pointer is moved from the edited copy to the library row, which outlives
    // the copy.
    if (rowRef && *rowRef == row) *rowRef = target;
  }
  bool deleted = false;
  for (int32_t i = 0, n = kvoUdsGetNRows(dst); i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(dst, i);
    if (!row || BitmapsFindRowWithOrig(src, row)) continue;
    BitmapsDeleteRow(dst, row);
    deleted = true;
  }
  if (deleted) uds_compact(dst);
}

void BitmapsSetStreamLibrary(UdsTable* t, bool active) {
  g_stream_library = active ? t : nullptr;
  g_stream_active = active;
}
UdsTable* BitmapsStreamLibrary(void) {
  // An active stream without a library yields null and does not fall back to the window's table,
  // whose slots have nothing to do with the file.
  return g_stream_active ? g_stream_library : BitmapsGet(kvo_current_window(), 0);
}

void BitmapsAdopt(HWND window, UdsTable* incoming) {
  UdsTable* old = BitmapsGet(window, 0);
  if (old == incoming) return;
  if (old && incoming) {
    // The rows in use are gathered before BitmapsReplace frees the old table. Entity icons and the
    // icon values of property sets are the two places searched, the same two that BitmapsDeleteRow
    // clears; a new kind of reference must be added to both.
    std::unordered_set<UdsRow> used;
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
      if (e->logical_icon) used.insert(static_cast<UdsRow>(e->logical_icon));
      if (e->physical_icon) used.insert(static_cast<UdsRow>(e->physical_icon));
    }
    ColDoms* sets = ColDomsGetIfAny(window);
    for (int32_t i = 0, n = sets ? kvoUdsGetNRows(sets) : 0; i < n; ++i) {
      UdsRow set_row = kvoUdsRowByIndex(sets, i);
      UdsTable* values = set_row ? ColDomOfRow(set_row)->values : nullptr;
      for (int32_t j = 0, m = values ? kvoUdsGetNRows(values) : 0; j < m; ++j) {
        UdsRow value = kvoUdsRowByIndex(values, j);
        auto id = value ? static_cast<int32_t>(value[0]) : 0;
        if ((id == CDT_DOMAIN_ICON || id == CDT_ATT_ICON) && value[1])
          used.insert(reinterpret_cast<UdsRow>(value[1]));
      }
    }
    for (int32_t i = 0, n = kvoUdsGetNRows(old); i < n; ++i) {
      UdsRow row = kvoUdsRowByIndex(old, i);
      if (row && used.count(row)) uds_transfer_row(old, incoming, row);
    }
    BitmapsSort(incoming);
  }
  if (!incoming) {
    // A file without a library: the window's own library, if any, stays.
    return;
  }
  BitmapsReplace(window, incoming);
}

int BitmapRefWrite(UdsRow row, UdsStream* s) {
  UdsTable* t = BitmapsStreamLibrary();
  int index = row && t ? uds_row_index(t, row) : -1;
  // Slot 0xFFFF stands for no picture, so an index that large or larger is written as none instead
  // of being cut to 16 bits, where 65537 would come out as slot 1.
  return udsio_write_u16(s, index < 0 || index >= 0xFFFF ? 0xFFFF : static_cast<uint16_t>(index));
}

UdsRow BitmapRefRead(UdsStream* s) {
  uint16_t index = 0xFFFF;
  if (!udsio_read_u16(s, &index) || index == 0xFFFF) return nullptr;
  UdsTable* t = BitmapsStreamLibrary();
  // A slot past the end of the library reads as no picture. The library must be set and its rows
  // read before this call.
  return t && index < kvoUdsGetNRows(t) ? kvoUdsRowByIndex(t, index) : nullptr;
}

UdsRow KelvoEntGetIcon(const EntityRecord* entity, int physical) {
  if (!entity) return nullptr;
  return static_cast<UdsRow>(physical ? entity->physical_icon : entity->logical_icon);
}

void KelvoEntSetIcon(HWND window, EntityRecord* entity, int physical, UdsRow row) {
  if (!entity) return;
  (physical ? entity->physical_icon : entity->logical_icon) = row;
  if (KelvoGetDisplayLevel(window) == 7) entity->change |= 0x20;
}
