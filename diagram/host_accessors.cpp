// Host accessors of a diagram window: thin readers and writers over the window's property
// slots, its file record and a few library-wide resources (the popup menus, the toolbox
// bitmaps, the accelerator table). The level-dependent ones choose the physical slot
// while the physical level is shown (W40) and the logical slot otherwise.
#include "diagram/host_accessors.h"

#include <cstring>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "diagram/lifecycle.h"
#include "diagram/lifecycle_neighbours.h"
#include "diagram/menus.h"
#include "diagram/scrolling.h"
#include "diagram/startup.h"
#include "domains/coldoms.h"
#include "exchange/reports/model_services.h"
#include "foundation/handle_list.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/print.h"
#include "kelvo/render.h"
#include "kelvo/reset.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/entity_lists.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "model/relationship_record.h"
#include "render/shared_objects.h"
#include "reverse/sync.h"
#include "state/current_window.h"
#include "state/window_count.h"

const LevelSlot kLevelDisplayLevel = {79, 76, false};
const LevelSlot kLevelShowCardinality = {81, 2, false};
const LevelSlot kLevelShowRelNames = {80, 0, false};
const LevelSlot kLevelShowAlternateKeys = {83, 70, false};
const LevelSlot kLevelShowRefIntegrity = {82, 32, true};

namespace {

const char kAppName[] = "Torvane Kelvo/KVX";
const char kMainMenuName[] = "KelvoJTR";
const char kDisplayMenuName[] = "DisplayMenu";
const char kEditorMenuName[] = "EditorMenu";
const char kEntityNameMacro[] = "%EntityName";
const char kTableNameMacro[] = "%TableName";

enum : UINT { kServerRefreshCommand = 49948 };
enum : size_t { kNewHeader = 8 };  // the bytes kvoNew keeps before the caller's block

// The two popup menus, loaded on first use and kept until the library is reset.
HMENU g_display_menu = nullptr;
HMENU g_editor_menu = nullptr;

void reset_popup_menus() {
  for (HMENU* menu : {&g_display_menu, &g_editor_menu}) {
    if (*menu && IsMenu(*menu)) DestroyMenu(*menu);
    *menu = nullptr;
  }
}
const KvoResetRegistrar kReset(&reset_popup_menus);

HMENU cached_menu(HMENU* held, const char* name) {
  if (!*held || !IsMenu(*held)) *held = LoadMenu(res_module(), name);
  return *held;
}

// Toolbox bitmaps in icon order: icon n is bitmap 4300 + kIconBitmap[n - 1].
const int kIconBitmap[8] = {0, 7, 1, 2, 3, 4, 6, 5};

// Layout confirmation: an empty model is never laid out and nothing is asked; otherwise
// message 18 under the product's full title, Yes to lay out.
int LayoutAskConfirm(void) {
  HWND window = kvo_current_window();
  if (!window) return 0;
  bool any = false;
  for (EntityRecord* e = DiagramFirstEntity(window); e && !any; e = e->next)
    any = EntIsRealEntity(e) != 0;
  if (!any) return 0;
  const char* text = res_string(18);
  return KelvoMessageBox(window, text ? text : "", kKelvoAppName, MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}

// The layout of the whole model: every entity and view takes a slot of the placement that
// a reverse import gives its new boxes (parents before children, columns of slots, no two
// boxes overlapping), then every relationship is laid out at the new places.
void ModelChangedStub(void) {
  HWND window = kvo_current_window();
  if (!window) return;
  int count = 0;
  UdsTable* list =
      EntListCreateOrdered(&count, ENTLIST_PARENTS_FIRST, false, true, false, nullptr, nullptr,
                           true, true, KelvoIsDisplayingPhysicalLevel(window) != 0);
  if (!list) return;
  SetWindowProp(window, WP_DEFAULT_PLACED, count);
  EntListPlaceAtDefaultPositions(window, list, 0);
  kvoUdsDelete(list);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    ModelIndexEntityBoxChanged(e);
    EntLayoutUnfix(e);
  }
  HDC dc = GetDC(window);
  if (dc) {
    UpdateDiagram(window, dc, 3);
    ReleaseDC(window, dc);
  }
  InvalidateRect(window, nullptr, TRUE);
  SetWindowProp(window, WP_MODIFIED, 1);
}

hstring dup_or_null(const char* text) { return text ? kvostr_dup(text) : nullptr; }

// The model's default domain, made with the built-in domains when missing.
ColDom* default_domain(HWND window) { return ColDomsDefault(ColDomsGet(window)); }

}  // namespace

// ---- Level-dependent slots ----

intptr_t LevelSlotGet(HWND window, const LevelSlot& slot) {
  if (GetWindowProp(window, kSlotPhysicalLevel)) return KelvoGetWindowProp(window, slot.physical);
  return slot.logical_in_kelvo ? KelvoGetWindowProp(window, slot.logical)
                               : GetWindowProp(window, slot.logical);
}

void LevelSlotSet(HWND window, const LevelSlot& slot, intptr_t value) {
  if (GetWindowProp(window, kSlotPhysicalLevel))
    KelvoSetWindowProp(window, slot.physical, value);
  else if (slot.logical_in_kelvo)
    KelvoSetWindowProp(window, slot.logical, value);
  else
    SetWindowProp(window, slot.logical, value);
}

int32_t KelvoGetDisplayLevel(HWND window) {
  return static_cast<int32_t>(LevelSlotGet(window, kLevelDisplayLevel));
}
void KelvoSetDisplayLevel(HWND window, int32_t level) {
  LevelSlotSet(window, kLevelDisplayLevel, level);
}
int KelvoIsShowingCardinality(HWND window) {
  return static_cast<int>(LevelSlotGet(window, kLevelShowCardinality));
}
void KelvoSetShowCardinality(HWND window, int on) {
  LevelSlotSet(window, kLevelShowCardinality, on);
}
int KelvoIsShowingRelationshipName(HWND window) {
  return static_cast<int>(LevelSlotGet(window, kLevelShowRelNames));
}
void KelvoSetShowRelationshipName(HWND window, int on) {
  LevelSlotSet(window, kLevelShowRelNames, on);
}
int KelvoIsShowingAlternateKeys(HWND window) {
  return static_cast<int>(LevelSlotGet(window, kLevelShowAlternateKeys));
}
void KelvoSetShowAlternateKeys(HWND window, int on) {
  LevelSlotSet(window, kLevelShowAlternateKeys, on);
}
int KelvoIsShowingRefIntegrity(HWND window) {
  return static_cast<int>(LevelSlotGet(window, kLevelShowRefIntegrity));
}
void KelvoSetShowRefIntegrity(HWND window, int on) {
  LevelSlotSet(window, kLevelShowRefIntegrity, on);
}

// ---- Host memory ----

void* kvoAllocMem(size_t size) { return mem_alloc(MEM_MOVEABLE_ZEROINIT, size); }
void* kvoLockMem(void* handle) { return handle; }
void kvoUnlockMem(void*) {}
int kvoFreeMem(void* handle) {
  mem_free(handle);
  return 0;
}

void* kvoNew(size_t size) {
  if (size > SIZE_MAX - kNewHeader) return nullptr;
  auto* block = static_cast<unsigned char*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, size + kNewHeader));
  if (!block) return nullptr;
  void* self = block;
  std::memcpy(block, &self, sizeof self);
  return block + kNewHeader;
}

void kvoDelete(void* pointer) {
  if (!pointer) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kNewHeader;
  void* stored;
  std::memcpy(&stored, block, sizeof stored);
  // Only a block that kvoNew made carries its own address; anything else is not ours.
  if (stored == block) mem_free(block);
}

// ---- Menus, accelerators and names ----

HMENU kvoLoadMenu(void) { return LoadMenu(res_module(), kMainMenuName); }

HMENU kvoHelpMenu(void) {
  HMENU menu = kvoLoadMenu();
  if (!menu) return nullptr;
  int count = GetMenuItemCount(menu);
  HMENU popup = count > 0 ? GetSubMenu(menu, count - 1) : nullptr;
  if (popup) RemoveMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
  DestroyMenu(menu);
  return popup;
}

HACCEL kvoAccelTable(void) { return kvo_accel_table_handle(); }
const char* kvoAppName(void) { return kAppName; }

HMENU KelvoGetDisplayMenu(void) { return cached_menu(&g_display_menu, kDisplayMenuName); }
HMENU KelvoGetEditorMenu(void) { return cached_menu(&g_editor_menu, kEditorMenuName); }

HMENU kvoGetMenu(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record ? record->window_menu : nullptr;
}

void kvoSetMenu(HWND window, HMENU menu) {
  if (DiagramFileRecord* record = DiagramGetFileRecord(window)) record->window_menu = menu;
}

HBITMAP KelvoGetIcon(int n) {
  if (n < 1 || n > 8) return nullptr;
  return diagram_shared_objects().toolbox[kIconBitmap[n - 1]];
}

// ---- Current window and activation ----

HWND kvoGetCurrentWindow(void) { return kvo_current_window(); }

void kvoSetCurrentWindowEx(HWND window, void* callback) {
  if (!window) return;
  kvoSetCurrentWindow(window);
  if (!callback) return;
  if (DiagramFileRecord* record = DiagramGetFileRecord(window))
    record->repository_event = reinterpret_cast<RepositoryEventFn>(callback);
}

void kvoActivateMenu(HWND window, HMENU menu) {
  MenusApplyPrefs(window, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(menu)));
  DBMSUpdateMenus(KelvoGetDBMS(window));
  ClientUpdateMenus(KelvoGetClient(kvo_current_window()));
  KelvoCheckMenus(window, MF_CHECKED);
  POINT page = GetPageSize(window, nullptr);
  DiagramSetPageExtent(window, page.x, page.y);
}

void kvoDeactivateMenu(HWND window) {
  if (kvo_diagram_window_count() != 1) {
    KelvoCheckMenus(window, 0);
    return;
  }
  // The menus are rebuilt as for a window without preferences. The preference word holds
  // more than the menu layout (synchronisation and display options, bits the model file
  // keeps), so the window gets its own word back afterwards: a window that is deactivated
  // and activated again, or saved in between, keeps its preferences.
  intptr_t prefs = GetWindowProp(window, kSlotPrefs);
  SetWindowProp(window, kSlotPrefs, 0);
  MenusApplyPrefs(window, static_cast<uint32_t>(prefs) & 0xFFFF);
  SetWindowProp(window, kSlotPrefs, prefs);
}

void kvoActivateToolBox(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  if (!record) return;
  SendMessage(window, WM_COMMAND, static_cast<WPARAM>(record->current_tool & 0xFFFF),
              reinterpret_cast<LPARAM>(window));
}

void kvoServerRefresh(void) {
  HWND current = kvo_current_window();
  if (!current) return;
  PostMessage(GetParent(current), WM_COMMAND, kServerRefreshCommand, 0);
}

HWND KelvoGetTopWindow(HWND window) {
  // A cycle cannot arise among real windows; the bound only keeps a broken tree finite.
  for (int depth = 0; window && depth < 1024; ++depth) {
    HWND parent = GetParent(window);
    if (!parent) break;
    window = parent;
  }
  return window;
}

HandleList* kvoGetDiagrams(void) {
  auto* list = static_cast<HandleList*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(HandleList)));
  if (!list) return nullptr;
  HandleListInit(list);
  if (HWND current = kvo_current_window())
    HandleListAddHandle(list, reinterpret_cast<intptr_t>(current));
  return list;
}

HandleList* kvoGetDiagramsWithoutDefinitions(void) {
  auto* list = static_cast<HandleList*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(HandleList)));
  if (!list) return nullptr;
  HandleListInit(list);
  HWND current = kvo_current_window();
  if (current && kvostr_is_blank(DiagramGetDefinitionUdp(current)))
    HandleListAddHandle(list, reinterpret_cast<intptr_t>(current));
  return list;
}

void AskAndDoLayout(HWND) {
  if (LayoutAskConfirm()) ModelChangedStub();
}

void LayoutModel(int ask) {
  if (!ask || LayoutAskConfirm()) ModelChangedStub();
}

// ---- Settings ----

uint32_t kvoPrefs(HWND window) { return static_cast<uint32_t>(GetWindowProp(window, kSlotPrefs)); }

ServerRecord* kvoGetSQLHandle(HWND window) { return KelvoGetSQLHandle(window); }

int32_t kvoQBSetWindowOptions(HWND window, int32_t option1, int32_t option2) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  if (!record) return 0;
  record->repository_window_options[0] = option1;
  record->repository_window_options[1] = option2;
  return option2;
}

int32_t DiagramGetReposOption1(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record ? record->repository_window_options[0] : 0;
}

int32_t DiagramGetReposOption2(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record ? record->repository_window_options[1] : 0;
}

int32_t kvoGetCurrentViewEditor(HWND window) {
  return static_cast<int32_t>(KelvoGetWindowProp(window, kSlotViewEditor));
}
void kvoSetCurrentViewEditor(HWND window, int32_t command_id) {
  KelvoSetWindowProp(window, kSlotViewEditor, command_id);
}

int KelvoIsDisplayingPhysicalLevel(HWND window) {
  return static_cast<int>(GetWindowProp(window, kSlotPhysicalLevel));
}

int KelvoIsDisplayingEntityIcons(HWND window) {
  if (GetWindowProp(window, kSlotPhysicalLevel)) return 0;
  return KelvoGetDisplayLevel(window) == 7 ? 1 : 0;
}

int KelvoIsDisplayingSmallEntityIcons(HWND window) {
  if (GetWindowProp(window, kSlotPhysicalLevel)) return 0;
  return bits_get_flag(window, kSlotDisplayBits, 0x20000000, 0);
}

const DatatypeTableEntry* KelvoGetDatatypeTable(HWND window) {
  return reinterpret_cast<const DatatypeTableEntry*>(
      KelvoGetWindowProp(window, kSlotDatatypeTable));
}

void KelvoLoadDatatypeTable(HWND window, int32_t dbms, int32_t version) {
  dbms_load_window_datatype_table(window, dbms, version);
}

// ---- Naming macros and defaults ----

const char* KelvoGetIndexNameMacro(HWND window) {
  return reinterpret_cast<const char*>(KelvoGetWindowProp(window, kPropIndexNameMacro));
}

void KelvoSetIndexNameMacro(HWND window, const char* text) {
  KelvoSetPropString(window, kPropIndexNameMacro, dup_or_null(text));
}

const char* KelvoGetTableNameMacro(HWND window) {
  const char* macro =
      reinterpret_cast<const char*>(KelvoGetWindowProp(window, kPropTableNameMacro));
  if (macro && !kvostr_is_blank(macro)) return macro;
  KelvoSetPropString(window, kPropTableNameMacro, kvostr_dup(kEntityNameMacro));
  return reinterpret_cast<const char*>(KelvoGetWindowProp(window, kPropTableNameMacro));
}

void KelvoSetTableNameMacro(HWND window, const char* text) {
  hstring macro =
      text ? kvostr_replace_all(kvostr_dup(text), kTableNameMacro, kEntityNameMacro, 1, 0)
           : nullptr;
  KelvoSetPropString(window, kPropTableNameMacro, macro);
}

const char* dbms_default_owner(int32_t dbms) {
  if (dbms == DBMS_ORACLE) return "SYSTEM";
  if (dbms == DBMS_INFORMIX) return "INFORMIX";
  return nullptr;
}

const char* KelvoGetDefaultOwner(HWND window, int use_builtin, int32_t dbms) {
  const char* owner = reinterpret_cast<const char*>(KelvoGetWindowProp(window, kSlotDefaultOwner));
  if (!owner && use_builtin) return dbms_default_owner(dbms);
  return owner;
}

void KelvoSetDefaultOwner(HWND window, const char* name) {
  KelvoSetPropString(window, kSlotDefaultOwner, dup_or_null(name));
}

const char* KelvoGetDBMSTriggerDelim(HWND window) {
  return reinterpret_cast<const char*>(KelvoGetWindowProp(window, kPropTriggerDelim));
}

void KelvoSetDBMSTriggerDelim(HWND window, const char* text) {
  KelvoSetPropString(window, kPropTriggerDelim, dup_or_null(text));
}

hstring KelvoGetDefaultDatatype(HWND window) {
  if (hstring datatype = ColDomGetDatatype(default_domain(window), nullptr, nullptr, nullptr)) {
    if (*datatype) return datatype;
    mem_free(datatype);
  }
  HWND current = kvo_current_window();
  return dbms_default_datatype_dup(KelvoGetDBMS(current), KelvoGetDBMSVersion(current));
}

void KelvoSetDefaultDatatype(HWND window, const char* text) {
  ColDomSetDatatype(default_domain(window), text ? kvostr_dup(text) : nullptr, nullptr);
}

void KelvoSetDefaultNullOption(HWND window, int32_t option) {
  ColDomSetNullOption(default_domain(window), option, 1);
}

int DiagramSetTargetFromName(HWND window, const char* text) {
  DbmsId dbms = 0;
  int32_t version = -1;
  if (!text || !dbms_parse_name(text, &dbms, &version)) return 0;
  // The menu module makes the DBMS the target when it rewrites its menus; until it is
  // present the target is set here first, so that the version lands on the new DBMS.
  KelvoSetDBMS(window, dbms);
  DBMSUpdateMenus(dbms);
  KelvoSetDBMSVersion(window, version);
  return 1;
}
