// The target DBMS of a diagram window: its id (window property 98), version (Kelvo
// property 55) and minor version (Kelvo property 62), and what a change of target sets
// in motion.
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "state/window_props.h"

namespace {

enum : int {
  kPropDbms = 98,          // W98
  kPropPreferences = 116,  // W116
  kPropDefaults = 124,     // W124: the diagram's default-value table
  kPropVersion = 55,       // K55
  kPropMinorVersion = 62,  // K62
};

enum : uint32_t { kPrefProgress = 0x80000 };

}  // namespace

DbmsId KelvoGetDBMS(HWND window) {
  return dbms_for_repository(static_cast<DbmsId>(DiagramProp(window, kPropDbms)));
}

DbmsId KelvoSetDBMS(HWND window, DbmsId dbms) {
  auto old = static_cast<DbmsId>(GetWindowProp(window, kPropDbms));
  DbmsId stored = dbms_for_repository(dbms);
  SetWindowProp(window, kPropDbms, stored);
  // The version always goes back to the new DBMS's default, also when the DBMS stays;
  // a caller that wants another version sets it afterwards.
  KelvoSetDBMSVersion(window, dbms_default_version(stored));
  if (stored != old) {
    void* defaults = reinterpret_cast<void*>(GetWindowProp(window, kPropDefaults));
    dbms_defaults_remove_builtins(old, defaults, stored);
    dbms_defaults_add_builtins(stored, defaults);
    if (stored == DBMS_PROGRESS) {
      auto prefs = static_cast<uint32_t>(GetWindowProp(window, kPropPreferences));
      SetWindowProp(window, kPropPreferences, static_cast<intptr_t>(prefs | kPrefProgress));
    }
    dbms_load_window_datatype_table(window, stored, KelvoGetDBMSVersion(window));
    dbms_clear_default_owner(window);
  }
  dbms_coldoms_set_dbms(window, stored);
  return old;
}

int32_t KelvoGetDBMSVersion(HWND window) {
  return dbms_version_validate(KelvoGetDBMS(window),
                               static_cast<int32_t>(KelvoGetWindowProp(window, kPropVersion)));
}

int32_t KelvoSetDBMSVersion(HWND window, int32_t version) {
  auto old = static_cast<int32_t>(KelvoGetWindowProp(window, kPropVersion));
  DbmsId dbms = KelvoGetDBMS(window);
  int32_t stored = dbms_version_validate(dbms, version);
  KelvoSetWindowProp(window, kPropVersion, stored);
  if (stored != old) dbms_load_window_datatype_table(window, dbms, stored);
  return old;
}

int32_t KelvoGetDBMSMinorVersion(HWND window) {
  return static_cast<int32_t>(KelvoGetWindowProp(window, kPropMinorVersion));
}

int32_t KelvoSetDBMSMinorVersion(HWND window, int32_t minor) {
  auto old = static_cast<int32_t>(KelvoGetWindowProp(window, kPropMinorVersion));
  KelvoSetWindowProp(window, kPropMinorVersion, minor);
  return old;
}

const char* KelvoGetDBMSType(HWND window) { return dbms_type_tag(KelvoGetDBMS(window)); }
