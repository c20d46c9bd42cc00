// The found inputs of the table stream reader and the DIB readers: each is read in place
// from the shared fixtures and must get a clean refusal or a correct answer, with no read
// outside its block and nothing leaked (the sanitizers of the test build see to both).
#include "support/found_inputs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/dialog_utils.h"
#include "foundation/dib.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_gdi_backend.h"
#include "kelvo/win_kernel.h"

namespace {

// Reads the first n bytes (all for npos) as a memory stream of version 230.
UdsTable* read_memory(const std::string& bytes, size_t n = std::string::npos) {
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, bytes.data(), n < bytes.size() ? n : bytes.size());
  kvoMemStreamRewind(ms);
  UdsStream s;
  udsio_init_mem(&s, ms, 230);
  UdsTable* t = uds_read(&s, nullptr);
  kvoMemStreamFree(ms);
  return t;
}

TEST(FoundInputs, BorrowedStringColumnsOwnTheStringsTheReaderMade) {
  std::string bytes = found_inputs::bytes("uds-v230-borrowed-string-column.uds");
  UdsTable* t = read_memory(bytes);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->ncols, 1);
  EXPECT_EQ(uds_get_col_type(t, 0), UDS_STRING_REF);
  UdsRow row = uds_row_by_index(t, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(row[0]), "A");
  // A copy holds strings of its own: both tables free theirs.
  UdsTable* copy = uds_copy(t);
  ASSERT_NE(copy, nullptr);
  UdsRow copied = uds_row_by_index(copy, 0);
  EXPECT_NE(copied[0], row[0]);
  EXPECT_STREQ(reinterpret_cast<const char*>(copied[0]), "A");
  uds_delete(copy);
  uds_delete(t);
  // Cut anywhere, the read fails and frees what it had read.
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_EQ(read_memory(bytes, n), nullptr) << n;
}

TEST(FoundInputs, HandleColumnsNeverHoldTheStreamsInteger) {
  std::string bytes = found_inputs::bytes("uds-v230-handle-column.uds");
  UdsTable* t = read_memory(bytes);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(uds_get_col_type(t, 0), UDS_HANDLE);
  UdsRow row = uds_row_by_index(t, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row[0], 0);  // the stream held 0x41414141
  hstring text = uds_col_to_string(t, 0, row[0], row);
  EXPECT_STREQ(text, "");
  mem_free(text);
  uds_delete(t);
}

HGLOBAL global_of(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

TEST(FoundInputs, PackedDibsArePaintedWithinTheirBlockOrRefused) {
  struct Case {
    const char* file;
    bool sound;
    int colors;
  } cases[] = {
      {"packed-dib-rle8-no-end-of-bitmap.dib", true, 1},
      {"packed-dib-1bpp-256-colours-used.dib", true, 2},
      {"packed-dib-bitfields-size-image-0.dib", false, 0},
      {"packed-dib-rle8-size-image-0.dib", false, 0},
  };
  HDC dc = kvoCreateRecordingDC(64, 64, 96);
  for (const auto& c : cases) {
    std::string bytes = found_inputs::bytes(c.file);
    int colors = -1;
    EXPECT_EQ(dlg_check_packed_dib(bytes.data(), bytes.size(), &colors, nullptr), c.sound)
        << c.file;
    HGLOBAL dib = global_of(bytes);
    for (int16_t stretch : {0, 1})
      EXPECT_EQ(PaintDIB(dc, 0, 0, 0, dib, stretch, SIZE{16, 16}), c.sound ? 1 : 0) << c.file;
    HBITMAP bitmap = DIBToBitmap(dib, nullptr);
    EXPECT_EQ(bitmap != nullptr, c.sound) << c.file;
    if (bitmap) DeleteObject(bitmap);
    if (c.sound) {
      EXPECT_EQ(colors, c.colors) << c.file;
      EXPECT_EQ(DibNumColors(GlobalLock(dib)), c.colors) << c.file;
      GlobalUnlock(dib);
    }
    GlobalFree(dib);
  }
  DeleteDC(dc);
}

TEST(FoundInputs, BitmapFilesLoadOnlyWhatTheirDataCanHold) {
  struct Case {
    const char* file;
    bool loads;
  } cases[] = {
      {"rle8-no-end-of-bitmap.bmp", true},
      {"rle8-32767x2048-in-60-bytes.bmp", false},
      {"rle4-large-declared-size.bmp", false},
  };
  HDC dc = kvoCreateRecordingDC(64, 64, 96);
  DibSetQuiet(1);
  for (const auto& c : cases) {
    DWORD size = 0;
    HGLOBAL dib = LoadDIB(found_inputs::path(c.file).c_str(), &size);
    EXPECT_EQ(dib != nullptr, c.loads) << c.file;
    if (!dib) continue;
    EXPECT_EQ(PaintDIB(dc, 0, 0, 0, dib, 0, SIZE{0, 0}), 1) << c.file;
    HGLOBAL converted = DibConvert(dib, 24, BI_RGB);
    EXPECT_NE(converted, nullptr) << c.file;
    if (converted) GlobalFree(converted);
    DestroyDIB(dib);
  }
  DeleteDC(dc);
}

// The bound on run-length data never refuses what the library's own encoder writes.
TEST(FoundInputs, OwnRunLengthOutputStaysWithinTheBound) {
  for (auto [width, height] : {std::pair{1, 1}, std::pair{255, 1}, std::pair{1000, 30}}) {
    HGLOBAL base = DibCreateEmpty(width, height, 24);
    for (auto [bits, compression] : {std::pair{4, BI_RLE4}, std::pair{8, BI_RLE8}}) {
      HGLOBAL rle = DibConvert(base, bits, compression);
      ASSERT_NE(rle, nullptr) << width << "x" << height;
      const void* p = GlobalLock(rle);
      EXPECT_TRUE(dlg_check_packed_dib(p, GlobalSize(rle), nullptr, nullptr)) << width;
      GlobalUnlock(rle);
      HBITMAP bitmap = DIBToBitmap(rle, nullptr);
      EXPECT_NE(bitmap, nullptr) << width << "x" << height;
      DeleteObject(bitmap);
      GlobalFree(rle);
    }
    GlobalFree(base);
  }
}

}  // namespace
