// The picture library in the model file: read back with its rows in order, entity icons
// and domain pictures pointing at the same rows again, and a file whose picture bytes are
// cut refused with the window's model kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "foundation/bitmap_library.h"
#include "kelvo/model.h"
#include "model/model_records.h"
#include "persist/persist_fixture.h"

namespace {

// Saves a model that uses one library picture both as an entity icon and as a domain's picture,
// loads it into a second window, and checks that each use finds its picture again. Rows are
// compared by name because every window has its own library and so its own row pointers. The
// second test changes one byte of a saved file and expects the load to fail without touching the
// target window.
std::string fixture(const char* name) { return std::string(KELVO_TEST_DATA) + "/dib/" + name; }

class BitmapSection : public persist_test::PersistTest {
 protected:
  static std::vector<std::string> LibraryNames(HWND w) {
    std::vector<std::string> out;
    // The 0 asks for the library without making one, so a window that has none gives an empty
    // list. Walking by index makes the comparison cover the order too.
    UdsTable* t = BitmapsGet(w, 0);
    for (int32_t i = 0, n = t ? kvoUdsGetNRows(t) : 0; i < n; ++i)
      if (UdsRow row = kvoUdsRowByIndex(t, i)) out.push_back(BitmapRowName(row));
    return out;
  }
  static const char* IconName(HWND w, const char* table, bool physical) {
    EntityRecord* e = kvoFindEntityByID(w, 0, table, nullptr);
    // A missing table gives a text, so it cannot be mistaken for a table that has no icon, which
    // gives null.
    return e ? BitmapRowName(KelvoEntGetIcon(e, physical)) : "no table";
  }
};

TEST_F(BitmapSection, LibraryIconsAndDomainPicturesComeBack) {
  kvoSetCurrentWindow(window);
  UdsTable* t = BitmapsGet(window, 1);
  UdsRow logo = BitmapsLoadFile(t, fixture("rgb_2x2.bmp").c_str());
  ASSERT_NE(logo, nullptr);
  EntityRecord* customer = kvoInsertEntity(window, "CUSTOMER", 1, nullptr, 1);
  kvoInsertEntity(window, "ORDERS", 1, nullptr, 1);
  ASSERT_NE(customer, nullptr);
  // Side 0 is the logical icon and side 1 the physical one; they get different pictures, so a
  // mix-up on reading would show.
  KelvoEntSetIcon(window, customer, 0, logo);
  KelvoEntSetIcon(window, customer, 1, BitmapsFindBuiltinBitmap(t, kBitmapHostIcon2));
  ColDom* string_domain = ColDomsGetBuiltin(ColDomsGet(window), COLDOM_STRING);
  ASSERT_NE(string_domain, nullptr);
  ColDomSetHandleValue(string_domain, CDT_DOMAIN_ICON, reinterpret_cast<intptr_t>(logo), 1);
  std::vector<std::string> before = LibraryNames(window);
  ASSERT_EQ(Save(window, "pictures.kv1"), 1);

  HWND other = MakeWindow();
  ASSERT_EQ(Load(other, "pictures.kv1"), 1);
  EXPECT_EQ(LibraryNames(other), before);
  EXPECT_STREQ(IconName(other, "CUSTOMER", false), "RGB_2X2");
  EXPECT_STREQ(IconName(other, "CUSTOMER", true), "Default Table Icon");
  EXPECT_EQ(IconName(other, "ORDERS", false), nullptr);
  ColDom* read_domain = ColDomsGetBuiltin(ColDomsGet(other), COLDOM_STRING);
  intptr_t icon = 0;
  ASSERT_NE(ColDomFindLocalValue(read_domain, CDT_DOMAIN_ICON, &icon), nullptr);
  EXPECT_STREQ(BitmapRowName(reinterpret_cast<UdsRow>(icon)), "RGB_2X2");
  UdsRow read_logo = BitmapsFindRowWithName(BitmapsGet(other, 0), "RGB_2X2");
  EXPECT_NE(BitmapGetBitmapHandle(read_logo), nullptr);

  // Deleting the row clears the domain's picture and the entity's icon.
  kvoSetCurrentWindow(other);
  kvoDeleteBitmap(other, read_logo);
  EXPECT_EQ(IconName(other, "CUSTOMER", false), nullptr);
  // The domain keeps its local value, but as 0. Deleting a picture empties the reference and does
  // not remove the setting.
  ASSERT_NE(ColDomFindLocalValue(read_domain, CDT_DOMAIN_ICON, &icon), nullptr);
  EXPECT_EQ(icon, 0);
}

TEST_F(BitmapSection, CutPictureBytesRefuseTheFileAndKeepTheWindowsModel) {
  kvoSetCurrentWindow(window);
  UdsTable* t = BitmapsGet(window, 1);
  UdsRow logo = BitmapsLoadFile(t, fixture("rgb_2x2.bmp").c_str());
  ASSERT_NE(logo, nullptr);
  // Only the low byte of the size is kept, and the marker assumes the other three are 0, so the
  // search needs a picture of fewer than 256 bytes.
  auto size = static_cast<unsigned char>(logo[kBitmapDibSize]);
  kvoInsertEntity(window, "CUSTOMER", 1, nullptr, 1);
  ASSERT_EQ(Save(window, "pictures.kv1"), 1);
  persist_test::Bytes bytes = persist_test::ReadAll(Path("pictures.kv1"));
  // The stored size as four bytes, low first, followed by the 40 that opens the bitmap header;
  // together they are specific enough to locate the picture.
  const unsigned char marker[] = {size, 0, 0, 0, 40, 0, 0, 0};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(marker), std::end(marker));
  ASSERT_NE(at, bytes.end());
  // The fourth byte is the highest, so the size becomes more than 0x7F000000, about two thousand
  // million bytes.
  at[3] = 0x7F;  // a stored size far beyond the file
  persist_test::WriteAll(Path("damaged.kv1"), bytes);

  HWND other = MakeWindow();
  kvoSetCurrentWindow(other);
  // Something has to be in the window before the load, or a model wiped by the failure would look
  // the same as one that was kept.
  kvoInsertEntity(other, "KEPT", 1, nullptr, 1);
  EXPECT_EQ(Load(other, "damaged.kv1"), 0);
  EXPECT_EQ(EntityNames(other), std::vector<std::string>{"KEPT"});
}

}  // namespace
