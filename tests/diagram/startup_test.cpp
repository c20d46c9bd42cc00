// Library start-up and shut-down: the dialog classes, the stored instance handle, the
// shared drawing objects and the two sort settings written at shut-down.
#include "diagram/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "diagram/dialog_framework.h"
#include "state/window_count.h"
#include "kelvo/reset.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"
#include "render/shared_objects.h"

namespace {

LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// Every test gets its own settings folder (KELVO_HOME, which a library reset keeps), so
// "kelvo.ini" starts as the case says.
class Startup : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_startup_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void write_ini(const std::string& text) {
    std::ofstream(dir_ + "/kelvo.ini", std::ios::binary) << text;
  }
  std::string read_ini() {
    std::ifstream in(dir_ + "/kelvo.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string value(const char* key) {
    char text[32];
    GetPrivateProfileString("object manager", key, "(none)", text, sizeof text, "kelvo.ini");
    return text;
  }
  std::string dir_;
};

TEST_F(Startup, RegistersBothDialogClassesAlike) {
  ASSERT_EQ(kvoInitInstance(), 1);
  for (const char* name : {"KelvoDialog", "KelvoEditSysMenuDlg"}) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(kvo_module_instance(), name, &wc)) << name;
    EXPECT_EQ(wc.style, 0x2808u) << name;
    EXPECT_EQ(wc.cbClsExtra, 0) << name;
    EXPECT_EQ(wc.cbWndExtra, DLGWINDOWEXTRA + 2 + static_cast<int>(sizeof(void*))) << name;
    EXPECT_EQ(wc.hInstance, kvo_module_instance()) << name;
    EXPECT_EQ(wc.hIcon, nullptr) << name;
    EXPECT_EQ(wc.hCursor, LoadCursor(nullptr, IDC_ARROW)) << name;
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)))
        << name;
    EXPECT_EQ(wc.lpszMenuName, nullptr) << name;
  }
  WNDCLASS dialog{}, edit{};
  GetClassInfo(kvo_module_instance(), "KelvoDialog", &dialog);
  GetClassInfo(kvo_module_instance(), "KelvoEditSysMenuDlg", &edit);
  EXPECT_EQ(dialog.lpfnWndProc, &KelvoDialogClassProc);
  EXPECT_EQ(edit.lpfnWndProc, &KelvoEditSysMenuDlgClassProc);
}

TEST_F(Startup, StartSetsUpCountObjectsAndAccelerators) {
  kvo_set_diagram_window_count(7);
  EXPECT_FALSE(diagram_shared_objects_exist());
  ASSERT_EQ(kvoInitInstance(), 1);
  EXPECT_EQ(kvo_diagram_window_count(), 0);
  EXPECT_TRUE(diagram_shared_objects_exist());
  EXPECT_NE(kvo_accel_table_handle(), nullptr);
}

// A start while a dialog class is already registered fails at once: the count and the
// shared objects stay as they were.
TEST_F(Startup, FailedRegistrationTouchesNothingElse) {
  struct Case {
    const char* registered_first;  // registered with the module instance beforehand
    bool started_before;           // kvoInitInstance ran once already
  } cases[] = {
      {"KelvoDialog", false},
      {"KelvoEditSysMenuDlg", false},
      {nullptr, true},
  };
  for (const auto& c : cases) {
    kvoResetLibraryState();
    if (c.registered_first) {
      WNDCLASS wc{};
      wc.lpfnWndProc = plain_proc;
      wc.hInstance = kvo_module_instance();
      wc.lpszClassName = c.registered_first;
      ASSERT_NE(RegisterClass(&wc), 0);
    }
    if (c.started_before) {
      ASSERT_EQ(kvoInitInstance(), 1);
    }
    DiagramSharedObjects before = diagram_shared_objects();
    bool existed = diagram_shared_objects_exist();
    kvo_set_diagram_window_count(3);

    EXPECT_EQ(kvoInitInstance() & 0xFFFF, 0) << (c.registered_first ? c.registered_first : "again");
    EXPECT_EQ(kvo_diagram_window_count(), 3);
    EXPECT_EQ(diagram_shared_objects_exist(), existed);
    EXPECT_EQ(diagram_shared_objects().drag_pen, before.drag_pen);
    EXPECT_EQ(diagram_shared_objects().window_brush, before.window_brush);
  }
}

TEST_F(Startup, ExitUnregistersClassesAndDeletesObjects) {
  ASSERT_EQ(kvoInitInstance(), 1);
  HPEN drag = diagram_shared_objects().drag_pen;
  ASSERT_EQ(GetObjectType(drag), static_cast<DWORD>(OBJ_PEN));
  EXPECT_TRUE(kvoExit());
  WNDCLASS wc{};
  EXPECT_FALSE(GetClassInfo(kvo_module_instance(), "KelvoDialog", &wc));
  EXPECT_FALSE(GetClassInfo(kvo_module_instance(), "KelvoEditSysMenuDlg", &wc));
  EXPECT_FALSE(diagram_shared_objects_exist());
  EXPECT_EQ(GetObjectType(drag), 0u);
  // The library can start again after a clean stop.
  EXPECT_EQ(kvoInitInstance(), 1);
}

TEST_F(Startup, ExitWritesTheSortSettings) {
  struct Case {
    const char* ini;  // null: no file
    int set_logical;  // -1: not set in this run
    const char* logical;
    const char* physical;
  } cases[] = {
      {nullptr, -1, "1", "1"},
      {"[other]\nx=1\n", -1, "1", "1"},
      {"[object manager]\nSortLogicalDomainsAlpha=0\nSortPhysicalDomainsAlpha=5\n", -1, "0", "5"},
      {"[Object Manager]\nSortPhysicalDomainsAlpha=0\n", -1, "1", "0"},
      {"[object manager]\nSortLogicalDomainsAlpha=0\n", 1, "1", "1"},
  };
  for (const auto& c : cases) {
    kvoResetLibraryState();
    std::filesystem::remove(dir_ + "/kelvo.ini");
    if (c.ini) write_ini(c.ini);
    ASSERT_EQ(kvoInitInstance(), 1);
    if (c.set_logical >= 0) KelvoSetSortLogicalDomainsAlpha(c.set_logical);
    EXPECT_TRUE(kvoExit());
    EXPECT_EQ(value("SortLogicalDomainsAlpha"), c.logical) << (c.ini ? c.ini : "no file");
    EXPECT_EQ(value("SortPhysicalDomainsAlpha"), c.physical) << (c.ini ? c.ini : "no file");
  }
  // Lines of other sections are kept.
  EXPECT_NE(read_ini().find("SortPhysicalDomainsAlpha=1"), std::string::npos);
}

TEST_F(Startup, SortSettingsAreReadOnceAndThenKept) {
  write_ini("[object manager]\nSortLogicalDomainsAlpha=0\n");
  EXPECT_EQ(KelvoGetSortLogicalDomainsAlpha(), 0);
  write_ini("[object manager]\nSortLogicalDomainsAlpha=7\n");
  EXPECT_EQ(KelvoGetSortLogicalDomainsAlpha(), 0);
  KelvoSetSortPhysicalDomainsAlpha(4);
  EXPECT_EQ(KelvoGetSortPhysicalDomainsAlpha(), 4);
}

TEST_F(Startup, OnlyProcessAttachStoresTheInstance) {
  HINSTANCE loaded = kvo_module_instance();
  ASSERT_NE(loaded, nullptr);
  auto* other = reinterpret_cast<HINSTANCE>(&dir_);
  struct Case {
    DWORD reason;
    bool stores;
  } cases[] = {
      {DLL_PROCESS_DETACH, false}, {DLL_THREAD_ATTACH, false},
      {DLL_THREAD_DETACH, false},  {99, false},
      {DLL_PROCESS_ATTACH, true},
  };
  for (const auto& c : cases) {
    kvoResetLibraryState();
    EXPECT_EQ(DllMain(other, c.reason, nullptr), TRUE) << c.reason;
    EXPECT_EQ(kvo_module_instance(), c.stores ? other : loaded) << c.reason;
  }
}

TEST_F(Startup, ClassesAreRegisteredWithTheStoredInstance) {
  auto* other = reinterpret_cast<HINSTANCE>(&dir_);
  DllMain(other, DLL_PROCESS_ATTACH, nullptr);
  ASSERT_EQ(kvoInitInstance(), 1);
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(other, "KelvoDialog", &wc));
  EXPECT_EQ(wc.hInstance, other);
  EXPECT_TRUE(kvoExit());
  EXPECT_FALSE(GetClassInfo(other, "KelvoDialog", &wc));
}

}  // namespace
