// The model's picture library: built-in rows and their order, loading picture files, the
// domain-kind rows, references by slot, deleting rows with the references to them, the
// merge of an edited copy, and the checks of the stored picture bytes.
#include "foundation/bitmap_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "foundation/dib.h"
#include "foundation/mem_stream.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "model/model_records.h"
#include "support/model_window.h"

namespace {

namespace fs = std::filesystem;

// Drives the picture library that belongs to a model window: a table whose rows hold a name, a
// flag, a DIB and a bitmap handle made from it. Rows come from the built-in set, from picture
// files or from a stored stream, and entities point to them by row handle. The tests therefore
// watch row identity and row counts as closely as the pictures. The last two tests go below the
// table, to the stored bytes and to the header check on a DIB.
std::string fixture(const char* name) { return std::string(KELVO_TEST_DATA) + "/dib/" + name; }

// Opens a fresh model window for each test, so every test starts with its own library and may add
// or delete rows freely. The helpers list the names and flags in index order and skip an index
// that yields no row.
class BitmapLibrary : public testing::Test {
 protected:
  void SetUp() override {
    window_ = fuzz::model_window_open();
    ASSERT_NE(window_, nullptr);
    DibSetQuiet(1);
  }
  void TearDown() override {
    DibSetQuiet(0);
    fuzz::model_window_close(window_);
    kvoSetCurrentWindow(nullptr);
  }
  std::vector<std::string> names(UdsTable* t) {
    std::vector<std::string> out;
    for (int32_t i = 0, n = kvoUdsGetNRows(t); i < n; ++i)
      if (UdsRow row = kvoUdsRowByIndex(t, i)) out.push_back(BitmapRowName(row));
    return out;
  }
  std::vector<int32_t> flags(UdsTable* t) {
    std::vector<int32_t> out;
    for (int32_t i = 0, n = kvoUdsGetNRows(t); i < n; ++i)
      if (UdsRow row = kvoUdsRowByIndex(t, i))
        out.push_back(static_cast<int32_t>(row[kBitmapFlag]));
    return out;
  }
  HWND window_ = nullptr;
};

TEST_F(BitmapLibrary, NewLibraryHoldsTheBuiltInsInFlagOrderAndDetachGoesFirst) {
  UdsTable* t = BitmapsGet(window_, 1);
  ASSERT_NE(t, nullptr);
  // Asking again with 0 returns the same table, so row handles obtained through one call remain
  // good for the other.
  EXPECT_EQ(BitmapsGet(window_, 0), t);
  // The order follows the flag values. 65 is 64 + 1, so a flag is not necessarily a single bit.
  // Index 4 holds flag 32, the string icon checked below.
  EXPECT_EQ(flags(t), (std::vector<int32_t>{2, 4, 8, 16, 32, 65, 128}));
  std::vector<std::string> n = names(t);
  EXPECT_EQ(n[0], "Default <unknown> Icon");
  EXPECT_EQ(n[4], "Default String Icon");
  // The result reads the opposite way to what one might expect: null means the row was added now,
  // non-null that it was there before. Two calls thus leave 7 + 1 = 8 rows.
  EXPECT_EQ(BitmapsAddDetach(t), nullptr);  // added now
  EXPECT_EQ(names(t)[0], kBitmapDetachName);
  EXPECT_NE(BitmapsAddDetach(t), nullptr);  // already there
  EXPECT_EQ(kvoUdsGetNumRows(t), 8);
  BitmapsRemoveDetach(t);
  EXPECT_EQ(kvoUdsGetNumRows(t), 7);
}

TEST_F(BitmapLibrary, DomainKindsOutsideTheBuiltInsGiveNothing) {
  UdsTable* t = BitmapsGet(window_, 1);
  int32_t rows = kvoUdsGetNumRows(t);
  EXPECT_EQ(BitmapsGetDomainBitmap(t, 4), nullptr);
  EXPECT_EQ(BitmapsGetDomainBitmap(nullptr, 5), nullptr);
  // The count is compared with the one taken before the failed lookups, because a kind without a
  // picture must not leave an empty row behind.
  EXPECT_EQ(kvoUdsGetNumRows(t), rows);
  EXPECT_EQ(BitmapsGetDomainBitmap(t, 5), BitmapsFindBuiltinBitmap(t, kBitmapStringDomain));
}

TEST_F(BitmapLibrary, LoadingTheSameBaseNameReplacesThePicture) {
  UdsTable* t = BitmapsGet(window_, 1);
  fs::path dir = fs::temp_directory_path() / ("kelvo_bitmaps_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // A different picture is stored under the same base name in another directory. The process id in
  // the directory name keeps parallel test runs apart.
  fs::copy_file(fixture("eight_bit_3x2.bmp"), dir / "rgb_2x2.bmp",
                fs::copy_options::overwrite_existing);
  UdsRow first = BitmapsLoadFile(t, fixture("rgb_2x2.bmp").c_str());
  ASSERT_NE(first, nullptr);
  // The row name is the file's base name in capitals without its extension. The directory plays no
  // part, which is why the second load meets the first row.
  EXPECT_STREQ(BitmapRowName(first), "RGB_2X2");
  UdsRow second = BitmapsLoadFile(t, (dir / "rgb_2x2.bmp").string().c_str());
  // The row handle stays the same when its picture is replaced, so entities that already point to
  // it need no update.
  EXPECT_EQ(second, first);
  EXPECT_EQ(kvoUdsGetNumRows(t), 8);
  DWORD size = 0;
  HGLOBAL dib = LoadDIB((dir / "rgb_2x2.bmp").string().c_str(), &size);
  // Loading the second file separately gives the size to expect, which shows that the picture
  // itself was exchanged and not merely the name matched. This separate DIB belongs to the test
  // and is destroyed here.
  EXPECT_EQ(static_cast<DWORD>(first[kBitmapDibSize]), size);
  DestroyDIB(dib);
  EXPECT_NE(BitmapGetBitmapHandle(first), nullptr);
  for (const char* bad : {"not_bitmap.bmp", "core_header.bmp", "missing.bmp"})
    EXPECT_EQ(BitmapsLoadFile(t, fixture(bad).c_str()), nullptr) << bad;
  EXPECT_EQ(BitmapsLoadFile(t, ""), nullptr);
  // Still 8 rows, seven built in and one loaded: the refused files added nothing.
  EXPECT_EQ(kvoUdsGetNumRows(t), 8);
  fs::remove_all(dir);
}

TEST_F(BitmapLibrary, ReferencesAreSlotsAndNoneIsFFFF) {
  UdsTable* t = BitmapsGet(window_, 1);
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  udsio_init_mem(&s, ms, 240);
  UdsRow third = kvoUdsRowByIndex(t, 2);
  BitmapRefWrite(nullptr, &s);
  BitmapRefWrite(third, &s);
  int other = 0;
  BitmapRefWrite(reinterpret_cast<UdsRow>(&other), &s);  // not a row of the library
  // Three references of two bytes each. Index 2 is stored low byte first as 02 00, while null and
  // the foreign pointer both become FF FF.
  ASSERT_EQ(ms->size, 6u);
  EXPECT_EQ(std::vector<unsigned char>(ms->block, ms->block + 6),
            (std::vector<unsigned char>{0xFF, 0xFF, 2, 0, 0xFF, 0xFF}));
  kvoMemStreamRewind(ms);
  // The stream is set up anew after the rewind, so reading starts at the first reference with no
  // state left from writing.
  udsio_init_mem(&s, ms, 240);
  EXPECT_EQ(BitmapRefRead(&s), nullptr);
  EXPECT_EQ(BitmapRefRead(&s), third);
  EXPECT_EQ(BitmapRefRead(&s), nullptr);
  kvoMemStreamFree(ms);
}

TEST_F(BitmapLibrary, DeletingARowClearsIconsAndMarksBoxesAtTheIconLevel) {
  UdsTable* t = BitmapsGet(window_, 1);
  UdsRow row = BitmapsLoadFile(t, fixture("rgb_2x2.bmp").c_str());
  ASSERT_NE(row, nullptr);
  // One entity uses the picture and the other does not, so the test can tell a targeted change
  // mark from one set on every entity.
  EntityRecord* shown = kvoInsertEntity(window_, "SHOWN", 1, nullptr, 1);
  EntityRecord* other = kvoInsertEntity(window_, "OTHER", 1, nullptr, 1);
  ASSERT_TRUE(shown && other);
  shown->logical_icon = row;
  shown->physical_icon = row;
  // Inserting an entity may leave change bits behind. Clearing them here means that a 0x20 found
  // later comes from the deletion.
  shown->change = 0;
  other->change = 0;
  // The mark expected below depends on what the diagram shows, so the level is set before the row
  // is deleted and read back to be sure it was accepted.
  KelvoSetDisplayLevel(window_, 7);
  ASSERT_EQ(KelvoGetDisplayLevel(window_), 7);
  kvoDeleteBitmap(window_, row);  // the row goes with its DIB and bitmap (the sanitizer checks)
  EXPECT_EQ(shown->logical_icon, nullptr);
  EXPECT_EQ(shown->physical_icon, nullptr);
  EXPECT_NE(shown->change & 0x20, 0);
  EXPECT_EQ(other->change & 0x20, 0);
  EXPECT_EQ(BitmapsFindRowWithName(t, "RGB_2X2"), nullptr);
}

TEST_F(BitmapLibrary, MergeWithIconsOnlyKeepsBitmapsButDropsDeletedCopies) {
  UdsTable* dst = BitmapsGet(window_, 1);
  UdsRow loaded = BitmapsLoadFile(dst, fixture("rgb_2x2.bmp").c_str());
  ASSERT_NE(loaded, nullptr);
  UdsTable* src = uds_copy(dst);
  ASSERT_NE(src, nullptr);
  // In the copy: the loaded bitmap renamed, the first default icon (65) deleted.
  UdsRow copy_of_loaded = BitmapsFindRowWithOrig(src, loaded);
  ASSERT_NE(copy_of_loaded, nullptr);
  udsrow_set_string_col_str(copy_of_loaded, kBitmapName, "RENAMED");
  UdsRow host_icon = BitmapsFindBuiltinBitmap(dst, kBitmapHostIcon1);
  uds_delete_row_handle(src, BitmapsFindRowWithOrig(src, host_icon));
  // With the last argument 1, the changes of ordinary bitmaps are not carried over, but a row
  // missing from the copy is still removed from the destination. The rename is ignored and the
  // host icon goes: 8 - 1 = 7 rows.
  BitmapsMerge(src, dst, nullptr, 1);
  EXPECT_STREQ(BitmapRowName(loaded), "RGB_2X2");  // not an icon: untouched in step 1
  EXPECT_EQ(BitmapsFindBuiltinBitmap(dst, kBitmapHostIcon1), nullptr);  // removed in step 2
  EXPECT_EQ(kvoUdsGetNumRows(dst), 7);
  uds_delete(src);
}

// A library holding one picture, written to a memory stream; the DIB's stored bytes.
std::vector<unsigned char> library_bytes(UdsTable* t) {
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  udsio_init_mem(&s, ms, 240);
  EXPECT_TRUE(uds_write(t, &s, nullptr));
  // The bytes are copied out before the stream is freed, as the block belongs to the stream.
  std::vector<unsigned char> out(ms->block, ms->block + ms->size);
  kvoMemStreamFree(ms);
  return out;
}

// Reads a library from the given bytes and reports the stream's failure state apart from the
// table, so that a damaged file can be told from a readable one whose picture was dropped.
UdsTable* read_back(const std::vector<unsigned char>& bytes, bool* failed) {
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, bytes.data(), bytes.size());
  kvoMemStreamRewind(ms);
  UdsStream s;
  udsio_init_mem(&s, ms, 240);
  UdsTable* t = BitmapsRead(&s);
  *failed = udsio_failed(&s) != 0;
  kvoMemStreamFree(ms);
  return t;
}

TEST_F(BitmapLibrary, StoredPictureBytesAreCheckedBeforeTheyAreTrusted) {
  UdsTable* lib = BitmapsNew();
  UdsRow row = BitmapsLoadFile(lib, fixture("rgb_2x2.bmp").c_str());
  ASSERT_NE(row, nullptr);
  auto size = static_cast<uint32_t>(row[kBitmapDibSize]);
  std::vector<unsigned char> good = library_bytes(lib);
  uds_delete(lib);
  // The stored size sits just before the DIB, whose header starts with 40.
  const unsigned char marker[] = {static_cast<unsigned char>(size), 0, 0, 0, 40, 0, 0, 0};
  auto at = std::search(good.begin(), good.end(), std::begin(marker), std::end(marker));
  ASSERT_NE(at, good.end());
  size_t size_at = static_cast<size_t>(at - good.begin());

  struct Case {
    const char* label;
    std::vector<unsigned char> bytes;
    bool refused;      // the stream fails: the file is damaged
    bool has_picture;  // the row read keeps its picture
  };
  std::vector<Case> cases;
  cases.push_back({"whole", good, false, true});
  std::vector<unsigned char> cut(good.begin(), good.end() - 20);
  cases.push_back({"picture bytes cut short", cut, true, false});
  std::vector<unsigned char> huge = good;
  // The fourth byte is the highest one, so the size becomes 0x7F0000xx, far more than the stream
  // holds.
  huge[size_at + 3] = 0x7F;  // a size of about 2 GB
  cases.push_back({"size beyond the file", huge, true, false});
  std::vector<unsigned char> lying = good;
  // The first 4 skips the size field and the second the header length, which leads to the width.
  // E8 03 is 0x03E8, or 1000.
  lying[size_at + 4 + 4] = 0xE8;  // width 1000: the header claims more than the size holds
  lying[size_at + 4 + 5] = 0x03;
  // Here the stored size is true and the stream can be read to its end, so the library is
  // accepted; the row survives with its name but without a DIB or bitmap.
  cases.push_back({"header claims more than the size", lying, false, false});
  for (const Case& c : cases) {
    bool failed = false;
    UdsTable* t = read_back(c.bytes, &failed);
    EXPECT_EQ(failed, c.refused) << c.label;
    if (!c.refused) {
      ASSERT_NE(t, nullptr) << c.label;
      UdsRow r = BitmapsFindRowWithName(t, "RGB_2X2");
      ASSERT_NE(r, nullptr) << c.label;
      EXPECT_EQ(r[kBitmapDib] != 0, c.has_picture) << c.label;
      EXPECT_EQ(BitmapGetBitmapHandle(r) != nullptr, c.has_picture) << c.label;
    } else {
      EXPECT_EQ(t, nullptr) << c.label;
    }
    uds_delete(t);
  }
}

TEST_F(BitmapLibrary, DibFitsTableOfHeaders) {
  // Builds a 40-byte BITMAPINFOHEADER with the fields that decide the size: width at 4, height at
  // 8, bit count at 14 and colours used at 32. The height is cast bit for bit, so -2 stays
  // negative for top-down rows.
  auto header = [](int32_t w, int32_t h, uint16_t bits, uint32_t used) {
    std::vector<unsigned char> b(40, 0);
    auto put = [&b](int at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    put(0, 40);
    put(4, static_cast<uint32_t>(w));
    put(8, static_cast<uint32_t>(h));
    b[12] = 1;
    std::memcpy(&b[14], &bits, 2);
    put(32, used);
    return b;
  };
  // Rows are padded to four bytes: two 24-bit pixels take 6, padded to 8, and two rows make 16.
  // Three 8-bit pixels take 4 per row, so 8 in all. A colour entry has four bytes: 256 give 1024,
  // and 4 used ones give 16.
  struct Case {
    const char* label;
    std::vector<unsigned char> head;
    uint32_t size;
    bool fits;
  } cases[] = {
      {"24-bit 2x2 exactly", header(2, 2, 24, 0), 40 + 16, true},
      {"24-bit 2x2 one byte short", header(2, 2, 24, 0), 40 + 15, false},
      {"8-bit with its 256 colours", header(3, 2, 8, 0), 40 + 1024 + 8, true},
      {"8-bit without room for its colours", header(3, 2, 8, 0), 40 + 8, false},
      {"8-bit with 4 colours used", header(3, 2, 8, 4), 40 + 16 + 8, true},
      {"top-down rows", header(2, -2, 24, 0), 40 + 16, true},
      {"zero width", header(0, 2, 24, 0), 100, false},
      {"odd bit count", header(2, 2, 7, 0), 100, false},
      {"shorter than a header", header(2, 2, 24, 0), 39, false},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> dib = c.head;
    // The buffer has at least the claimed size, so a read within that claim stays inside it. For
    // the claim of 39 the full 40 bytes remain, and the refusal must come from the size passed in.
    dib.resize(std::max<size_t>(dib.size(), c.size));
    EXPECT_EQ(BitmapsDibFits(dib.data(), c.size), c.fits) << c.label;
  }
}

}  // namespace
