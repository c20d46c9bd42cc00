// Preferences: the object manager's two sort settings (library-wide, read from
// "kelvo.ini" once and written back at shut-down), the display and synchronisation
// preferences of a diagram window (bits of W116 and W140, some stored inverted) and the
// filter texts of the synchronisation dialogs.
#include "diagram/preferences.h"

#include <cstdio>

#include "diagram/host_accessors.h"
#include "diagram/menus.h"
#include "foundation/hstring.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/render.h"
#include "kelvo/reset.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "render/shadow_settings.h"
#include "state/current_window.h"

namespace {

const char kProfileFile[] = "kelvo.ini";
const char kProfileSection[] = "object manager";

// One lazily read sort setting of the object manager.
struct SortSetting {
  const char* key;
  LONG value;
  bool known;  // read from the file, or set in this run

  LONG get() {
    if (!known) {
      char text[21];
      GetPrivateProfileString(kProfileSection, key, "1", text, sizeof text, kProfileFile);
      value = static_cast<LONG>(kvostr_atol(text));
      known = true;
    }
    return value;
  }
  void set(LONG v) {
    value = v;
    known = true;  // a value set before the first read is not overwritten by the file
  }
  BOOL write() {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(get()));
    return WritePrivateProfileString(kProfileSection, key, text, kProfileFile);
  }
};

SortSetting g_sort_logical{"SortLogicalDomainsAlpha", 1, false};
SortSetting g_sort_physical{"SortPhysicalDomainsAlpha", 1, false};

void reset_sort_settings() {
  g_sort_logical = SortSetting{"SortLogicalDomainsAlpha", 1, false};
  g_sort_physical = SortSetting{"SortPhysicalDomainsAlpha", 1, false};
}
const KvoResetRegistrar kReset(&reset_sort_settings);

// One preference bit: its slot (W116 or W140), mask, and whether it is stored inverted
// (set while the preference is off).
struct PrefBit {
  uint16_t slot;
  uint32_t mask;
  bool inverted;
};
const PrefBit kDisplayOwner = {kSlotPrefs, 0x20000, false};
const PrefBit kDisplayConn = {kSlotPrefs, 0x40000, false};
const PrefBit kSynchDiffOnly = {kSlotDisplayBits, 0x8, false};
const PrefBit kSynchNewKelvo = {kSlotDisplayBits, 0x10, false};
const PrefBit kSynchNewDb = {kSlotPrefs, 0x10000, true};
const PrefBit kMatchOwner = {kSlotPrefs, 0x80000, true};
const PrefBit kMatchDbId = {kSlotPrefs, 0x40000000, true};
const PrefBit kIncludeSysTables = {kSlotPrefs, 0x8000, false};
const PrefBit kSynchOwnedOnly = {kSlotPrefs, 0x400000, false};

int pref_get(HWND window, const PrefBit& bit) {
  int set = bits_get_flag(window, bit.slot, bit.mask, 0);
  return bit.inverted ? !set : set;
}

void pref_set(HWND window, const PrefBit& bit, int on) {
  bool wanted = (on & 0xFFFF) != 0;
  bits_set_flag(window, (wanted != bit.inverted) ? 1 : 0, bit.slot, bit.mask, 0);
}

// The menu-layout preferences the host sets through its own dialog (W116), the shadow
// offsets (K28) and the preview check (W140).
const PrefBit kCascadeRadio = {kSlotPrefs, 0x4, false};
const PrefBit kReportItems = {kSlotPrefs, 0x20, false};
const PrefBit kPreview = {kSlotDisplayBits, 0x2, false};
enum : int { kSlotShadowSettings = 28, kSlotPageGrid = 56, kPreviewCommand = 166 };

// The filter texts that the synchronisation dialogs keep: the owner list and two more.
bool is_filter_slot(int slot) { return slot == 65 || slot == 84 || slot == 85; }

// The DBMSs whose catalogues keep names in upper case.
bool folds_to_upper(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_ORACLE:
    case DBMS_SQLBASE:
    case DBMS_TERADATA:
    case DBMS_REDBRICK:
    case DBMS_DB2CS:
      return true;
    default:
      return false;
  }
}

}  // namespace

LONG KelvoGetSortLogicalDomainsAlpha(void) { return g_sort_logical.get(); }
LONG KelvoGetSortPhysicalDomainsAlpha(void) { return g_sort_physical.get(); }
void KelvoSetSortLogicalDomainsAlpha(LONG value) { g_sort_logical.set(value); }
void KelvoSetSortPhysicalDomainsAlpha(LONG value) { g_sort_physical.set(value); }

BOOL KelvoWriteSortSettings(void) {
  g_sort_logical.write();
  return g_sort_physical.write();
}

void SetCascadeRadioBox(int on) { pref_set(kvo_current_window(), kCascadeRadio, on); }

void PrefUpdate(void) {
  HWND window = kvo_current_window();
  MenusApplyPrefs(window, static_cast<uint32_t>(GetWindowProp(window, kSlotPrefs)));
}

void ShowSMLMenu(int on) {
  HWND window = kvo_current_window();
  pref_set(window, kReportItems, on);
  MenuApplyReportItems(window);
}

int IsCascadeCheck(void) { return 0; }
int IsEditorCheck(void) { return 0; }
int IsDisplayCheck(void) { return 0; }
int IsReportCheck(void) { return pref_get(kvo_current_window(), kReportItems); }

int GetShadowPos(POINT* point) {
  auto* shadow = reinterpret_cast<ShadowSettings*>(
      KelvoGetWindowProp(kvo_current_window(), kSlotShadowSettings));
  if (!shadow || !point) return 0;
  point->x = shadow->dx;
  point->y = shadow->dy;
  return point->y;
}

void SetShadowPos(const POINT* point) {
  HWND window = kvo_current_window();
  auto* shadow = reinterpret_cast<ShadowSettings*>(KelvoGetWindowProp(window, kSlotShadowSettings));
  if (!shadow || !point) return;
  shadow->dx = static_cast<int16_t>(point->x);
  shadow->dy = static_cast<int16_t>(point->y);
  if (shadow->on) InvalidateRect(window, nullptr, TRUE);
}

int IsPreviewCheck(void) { return pref_get(kvo_current_window(), kPreview); }

void SetPreviewCheck(int on) {
  HWND window = kvo_current_window();
  pref_set(window, kPreview, on);
  if (window) PostMessage(window, WM_COMMAND, kPreviewCommand, 0);
}

int IsPageGridOn(HWND window) { return GetWindowProp(window, kSlotPageGrid) ? 1 : 0; }

void ClearAllMenuRelsFlag(void) { ClearAllUserDefRels(); }

int kvoPrefsGetDisplayOwner(HWND window) { return pref_get(window, kDisplayOwner); }
void kvoPrefsSetDisplayOwner(HWND window, int on) { pref_set(window, kDisplayOwner, on); }
int kvoPrefsGetDisplayConn(HWND window) { return pref_get(window, kDisplayConn); }
void kvoPrefsSetDisplayConn(HWND window, int on) { pref_set(window, kDisplayConn, on); }
int kvoprefs_get_synch_diff_only(HWND window) { return pref_get(window, kSynchDiffOnly); }
void kvoprefs_set_synch_diff_only(HWND window, int on) { pref_set(window, kSynchDiffOnly, on); }
int kvoprefs_get_synch_newkelvo(HWND window) { return pref_get(window, kSynchNewKelvo); }
void kvoprefs_set_synch_newkelvo(HWND window, int on) { pref_set(window, kSynchNewKelvo, on); }
int kvoprefs_get_synch_newdb(HWND window) { return pref_get(window, kSynchNewDb); }
void kvoprefs_set_synch_newdb(HWND window, int on) { pref_set(window, kSynchNewDb, on); }
int kvoprefs_get_match_owner(HWND window) { return pref_get(window, kMatchOwner); }
void kvoprefs_set_match_owner(HWND window, int on) { pref_set(window, kMatchOwner, on); }
int kvoprefs_get_match_db_id(HWND window) { return pref_get(window, kMatchDbId); }
void kvoprefs_set_match_db_id(HWND window, int on) { pref_set(window, kMatchDbId, on); }
int kvoprefs_get_include_sys_tables(HWND window) { return pref_get(window, kIncludeSysTables); }
void kvoprefs_set_include_sys_tables(HWND window, int on) {
  pref_set(window, kIncludeSysTables, on);
}
int kvoprefs_get_synch_owned_only(HWND window) { return pref_get(window, kSynchOwnedOnly); }
void kvoprefs_set_synch_owned_only(HWND window, int on) { pref_set(window, kSynchOwnedOnly, on); }

intptr_t kvoprefs_get_only_prop(HWND window, int slot) { return KelvoGetWindowProp(window, slot); }

void kvoprefs_set_only_prop(HWND window, const char* text, int slot) {
  // Only the filter slots hold texts this setter may free and replace; a caller's slot
  // number never reaches a slot that holds a record or a table.
  if (!is_filter_slot(slot)) return;
  hstring copy = text ? kvostr_dup(text) : nullptr;
  if (copy && folds_to_upper(KelvoGetDBMS(window))) kvostr_upper(copy);
  KelvoSetPropString(window, slot, copy);
}
