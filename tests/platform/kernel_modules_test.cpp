/*
 * Checks how Windows library calls work on top of native shared objects. A name given to
 * LoadLibrary is matched without regard to case, folder or a missing extension, and leads to a
 * mapped shared object, to a table of functions registered by the program, or to a failure with
 * ERROR_MOD_NOT_FOUND. The handle then serves GetProcAddress, GetModuleFileName and FreeLibrary,
 * and loads are counted, so each needs its own free. The name map and the registered modules
 * belong to the process, so a test that changes a mapping takes it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "kelvo/win_kernel.h"

namespace {

// The two ODBC entry points the test calls, declared by their documented shapes.
typedef short (*SqlAllocHandleFn)(short type, void* input, void** output);
typedef short (*SqlFreeHandleFn)(short type, void* handle);

// Four spellings of one library must all load: upper and lower case, no extension, and a full
// Windows path whose folder does not exist here.
TEST(Libraries, Odbc32IsTheDriverManager) {
  for (const char* name :
       {"ODBC32.DLL", "odbc32.dll", "ODBC32", "C:\\WINDOWS\\SYSTEM\\ODBC32.DLL"}) {
    HMODULE odbc = LoadLibrary(name);
    ASSERT_NE(odbc, nullptr) << name;
    auto alloc = kvoProcAs<SqlAllocHandleFn>(GetProcAddress(odbc, "SQLAllocHandle"));
    auto release = kvoProcAs<SqlFreeHandleFn>(GetProcAddress(odbc, "SQLFreeHandle"));
    ASSERT_NE(alloc, nullptr) << name;
    ASSERT_NE(release, nullptr);
    // A real call into the driver manager: an environment handle (SQL_HANDLE_ENV 1).
    void* env = nullptr;
    EXPECT_EQ(alloc(1, nullptr, &env), 0);
    EXPECT_NE(env, nullptr);
    EXPECT_EQ(release(1, env), 0);
    EXPECT_EQ(GetProcAddress(odbc, "NoSuchEntryPoint"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // Must run before FreeLibrary, while the load above still holds the module.
    EXPECT_EQ(GetModuleHandle("odbc32.dll"), odbc);
    char file[512];
    DWORD n = GetModuleFileName(odbc, file, sizeof file);
    ASSERT_GT(n, 0u);
    // The native file is reported, not the Windows name asked for. Searching for a part of the
    // path leaves room for any folder and version suffix.
    EXPECT_NE(std::string(file).find("libodbc.so"), std::string::npos) << file;
    EXPECT_TRUE(FreeLibrary(odbc));
  }
}

TEST(Libraries, UnknownNamesFailWithoutGuessing) {
  for (const char* name : {"VER.DLL", "vmwf520.dll", "", "winword.exe"}) {
    EXPECT_EQ(LoadLibrary(name), nullptr) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << name;
  }
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(GetModuleHandle("winword.exe"), nullptr);
  EXPECT_EQ(GetModuleHandle("DISPLAY"), nullptr);
  // The address of a local variable serves as a handle that no load returned; both calls must
  // refuse it.
  int not_a_module = 0;
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&not_a_module)));
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&not_a_module), "x"), nullptr);
}

TEST(Libraries, NameMapCanBeExtended) {
  // Mapped in lower case, loaded in upper case and removed in upper case below: the map ignores
  // case throughout.
  ASSERT_TRUE(kvoMapLibraryName("odbcinst32.dll", "libodbcinst.so.2"));
  HMODULE inst = LoadLibrary("ODBCINST32.DLL");
  ASSERT_NE(inst, nullptr);
  EXPECT_NE(GetProcAddress(inst, "SQLGetPrivateProfileString"), nullptr);
  // Loading again counts a reference on the same module.
  EXPECT_EQ(LoadLibrary("odbcinst32"), inst);
  EXPECT_TRUE(FreeLibrary(inst));
  EXPECT_TRUE(FreeLibrary(inst));
  // Two loads allow two frees. The third finds no reference left and must fail.
  EXPECT_FALSE(FreeLibrary(inst));
  // A null target removes the mapping, so the name is unknown again, for later tests as well.
  ASSERT_TRUE(kvoMapLibraryName("ODBCINST32.DLL", nullptr));
  EXPECT_EQ(LoadLibrary("ODBCINST32.DLL"), nullptr);
  // A shared-object name is loaded as it is.
  HMODULE direct = LoadLibrary("libodbc.so.2");
  ASSERT_NE(direct, nullptr);
  EXPECT_NE(GetProcAddress(direct, "SQLConnect"), nullptr);
  FreeLibrary(direct);
}

// The value 42 shows that the pointer looked up by name really leads to this function.
int stand_in_entry() { return 42; }

TEST(Libraries, BuiltInModulesAnswerFromTheirTable) {
  // Static storage keeps the table alive after the test ends, since the module is not unregistered
  // here.
  static const KvoModuleEntry kEntries[] = {
      {"GetFileVersionInfoSize", kvoProcAs<FARPROC>(&stand_in_entry)}};
  ASSERT_TRUE(kvoRegisterModule("TESTVER.DLL", kEntries, 1));
  HMODULE m = LoadLibrary("testver.dll");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetModuleHandle("TestVer"), m);
  FARPROC p = GetProcAddress(m, "GetFileVersionInfoSize");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(kvoProcAs<int (*)()>(p)(), 42);
  EXPECT_EQ(GetProcAddress(m, "getfileversioninfosize"), nullptr);  // names are exact
  // MAKEINTRESOURCE(3) asks by ordinal instead of by name. The table holds names only, so nothing
  // is found.
  EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(3)), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(Libraries, KelvoAndProgramModules) {
  EXPECT_EQ(GetModuleHandle("KELVO.DLL"), kvo_module());
  EXPECT_EQ(GetModuleHandle("xkqbrc32.dll"), res_module());
  EXPECT_NE(GetModuleHandle(nullptr), nullptr);
  char file[4096];
  DWORD n = GetModuleFileName(nullptr, file, sizeof file);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(file[0], '/');
  // With enough room the result is the length without the NUL. In the short case below it equals
  // the buffer size, which is how a caller can tell that the path was cut.
  EXPECT_EQ(std::strlen(file), n);
  // A short buffer is filled and terminated; the result is its size.
  char small[8];
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 8u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::strlen(small), 7u);
  EXPECT_EQ(std::string(small), std::string(file, 7));
  ASSERT_GT(GetModuleFileName(kvo_module(), file, sizeof file), 0u);
  EXPECT_EQ(file[0], '/');
}

}  // namespace
