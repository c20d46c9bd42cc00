/*
 * Checks the registry calls against two sources of data: values set in memory by the test and a
 * registry.ini in the folder that the fixture names in KELVO_HOME. The tests go from setting a
 * value, through opening a key and querying it, to closing the handle. In memory a value hides the
 * one from the file, and it lasts until kvoResetLibraryState. Key and value names match without
 * regard to case throughout.
 */
#include <cstring>

#include "kelvo/reset.h"
#include "kelvo/win_kernel.h"
#include "kernel_test_support.h"

namespace {

using Registry = kernel_test::TempHome;

// The path holds no root, so that the same text can be tried under HKEY_LOCAL_MACHINE, where it is
// found, and under HKEY_CURRENT_USER, where it must not be.
const char kAccessKey[] = "Software\\Microsoft\\Office\\8.0\\Access\\InstallRoot";

TEST_F(Registry, ValuesSetByATestAreReadBack) {
  ASSERT_EQ(kvoRegistrySetString(HKEY_LOCAL_MACHINE, kAccessKey, "Path", "C:\\Office\\"),
            ERROR_SUCCESS);
  HKEY key = nullptr;
  // The path is in lower case on purpose: the lookup has to ignore the case used when the value
  // was set.
  ASSERT_EQ(
      RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\microsoft\\office\\8.0\\access\\installroot", 0,
                   KEY_READ, &key),
      ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // Asking for the size only.
  ASSERT_EQ(RegQueryValueEx(key, "PATH", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 11u);  // the text and its NUL
  BYTE small[4];
  // The size is read as the buffer's capacity and then overwritten, so it has to be set again
  // before each query that passes a buffer.
  size = sizeof small;
  // Four bytes cannot hold the 11 needed; the call fails but still reports the full size, so a
  // caller can allocate and retry.
  EXPECT_EQ(RegQueryValueEx(key, "Path", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 11u);
  char buf[32];
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueEx(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buf, "C:\\Office\\");
  EXPECT_EQ(RegQueryValueEx(key, "Other", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The first close ends the handle's life, and a second one is reported instead of being ignored.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  // Parents of a key exist; unrelated keys do not.
  HKEY parent = nullptr;
  EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "Software\\Microsoft", &parent), ERROR_SUCCESS);
  HKEY child = nullptr;
  // A subkey path is resolved from the opened key, so this reaches Software\Microsoft\Office\8.0.
  EXPECT_EQ(RegOpenKeyEx(parent, "Office\\8.0", 0, KEY_READ, &child), ERROR_SUCCESS);
  RegCloseKey(child);
  RegCloseKey(parent);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Other", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kAccessKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, CreateSetAndDeleteValues) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Kelvo", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  DWORD number = 1234;
  ASSERT_EQ(
      RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), sizeof number),
      ERROR_SUCCESS);
  // A string stored without its NUL still reads back terminated.
  ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3),
            ERROR_SUCCESS);
  DWORD type = 0, got = 0, size = sizeof got;
  ASSERT_EQ(RegQueryValueEx(key, "count", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(got, 1234u);
  char text[8];
  size = sizeof text;
  // The value was stored under a null name and is read with an empty one: both mean the key's
  // default value.
  ASSERT_EQ(RegQueryValueEx(key, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  // Three bytes went in, and the added NUL makes four.
  EXPECT_EQ(size, 4u);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(RegDeleteValue(key, "COUNT"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, "Count", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  HKEY again = nullptr;
  // The other spelling must lead to the existing key, so the disposition changes from created to
  // opened.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\kelvo", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(again);
  RegCloseKey(key);
  // A value cannot be written directly at this root.
  EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "x", 0, REG_SZ, nullptr, 0), ERROR_ACCESS_DENIED);
  // A reset drops what tests set.
  kvoResetLibraryState();
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kelvo", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, StringValuesComeFromTheSettingsFile) {
  // The section name is the root followed by the key path, and "@" stands for the default value.
  write("registry.ini",
        "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\8.0\\Access\\InstallRoot]\n"
        "Path=/opt/office\n"
        "@=default text\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kAccessKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  char buf[32];
  DWORD type = 0, size = sizeof buf;
  ASSERT_EQ(RegQueryValueEx(key, "path", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buf, "/opt/office");
  EXPECT_EQ(size, 12u);
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buf, "default text");
  // A value set in memory hides the file's.
  ASSERT_EQ(kvoRegistrySetString(HKEY_LOCAL_MACHINE, kAccessKey, "Path", "/other"), ERROR_SUCCESS);
  size = sizeof buf;
  // The handle was opened before the value was set, yet the query sees the new text: values are
  // looked up at query time.
  ASSERT_EQ(RegQueryValueEx(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buf, "/other");
  RegCloseKey(key);
  HKEY office = nullptr;
  // No section names this key; it exists because a deeper one does.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Office", 0, KEY_READ, &office),
            ERROR_SUCCESS);
  RegCloseKey(office);
}

}  // namespace
