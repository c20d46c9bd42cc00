// The option defaults of a diagram window, applied at every set-up and when the window is
// emptied: the library-wide schema-generation options and report-list selections, the
// display levels and show options, the editor choices, the DBMS defaults, the per-diagram
// tables, the naming macros, and the tool cursor tables.
#include <cstddef>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "diagram/command_table.h"
#include "diagram/edit_commands.h"
#include "diagram/host_accessors.h"
#include "diagram/lifecycle.h"
#include "diagram/lifecycle_neighbours.h"
#include "diagram/mouse_tracking.h"
#include "diagram/scrolling.h"
#include "diagram/selection.h"
#include "diagram/tools.h"
#include "domains/coldoms.h"
#include "exchange/reports.h"
#include "foundation/memory.h"
#include "indexes/udp_keys.h"
#include "kelvo/commands.h"
#include "kelvo/dbms.h"
#include "kelvo/reset.h"
#include "kelvo/win_gdi.h"
#include "model/entity_record.h"
#include "model/ri_rules.h"
#include "render/printer_dc.h"
#include "render/shared_objects.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "state/window_count.h"
#include "state/window_props.h"
#include "templates/templates.h"

namespace {

// The schema-generation option slots a set-up resets and their values; slots 32 to 38,
// 46, 48 and 52 keep theirs.
struct SchemaOptionDefault {
  int slot;
  uint16_t value;
};
const SchemaOptionDefault kSchemaOptionDefaults[] = {
    {0, 0},  {1, 0},  {2, 1},  {3, 1},  {4, 0},  {5, 0},  {6, 1},  {7, 1},   {8, 1},    {9, 1},
    {10, 1}, {11, 1}, {12, 1}, {13, 0}, {14, 1}, {15, 0}, {16, 0}, {17, 1},  {18, 1},   {19, 1},
    {20, 0}, {21, 1}, {22, 1}, {23, 1}, {24, 0}, {25, 1}, {26, 0}, {27, 63}, {28, 546}, {29, 1},
    {30, 1}, {31, 1}, {39, 0}, {40, 1}, {41, 1}, {42, 1}, {43, 1}, {44, 1},  {45, 1},   {47, 0},
    {49, 1}, {50, 0}, {51, 0}, {53, 1}, {54, 0}, {55, 0}, {56, 0}, {57, 0},  {58, 0},
};
const uint16_t kSchemaFlagDefaults[kSchemaExtraFlags] = {1, 1, 1, 0};

// The tool cursors, indexed by tool id minus 50015 (entries 0 and 1 have no tool).
enum : int { kToolCursorEntries = 14, kToolCursorBase = 50015 };
struct ToolCursorEntry {
  LONG x;
  LONG y;
  HCURSOR cursor;
};
struct ToolCursorNames {
  const char* first;
  const char* alternate;
};
const ToolCursorNames kToolCursorNames[kToolCursorEntries] = {
    {nullptr, nullptr},       {nullptr, nullptr},    {"select", "select"},
    {"indepent", "indepent"}, {"depent", "depent"},  {"DECursor", "DECursor"},
    {"comp", "iesubex"},      {"incomp", "iesubin"}, {"move", "move"},
    {"rel1", "ierel1"},       {"rel2", "ierel2"},    {"DRCursor", "DRCursor"},
    {"mm", "iemm"},           {"tn", "tn"},
};
ToolCursorEntry g_tool_cursors[kToolCursorEntries];
ToolCursorEntry g_alt_tool_cursors[kToolCursorEntries];

void reset_tool_cursors() {
  for (int i = 0; i < kToolCursorEntries; ++i) g_tool_cursors[i] = g_alt_tool_cursors[i] = {};
}
const KvoResetRegistrar kReset(&reset_tool_cursors);

int tool_entry(uint32_t tool) {
  return tool >= TOOL_SELECT && tool <= TOOL_TEXT_BLOCK ? static_cast<int>(tool) - kToolCursorBase
                                                        : -1;
}

void set_drawing_mode(HWND window) {
  if (HDC dc = GetDC(window)) {
    DCSetMode(dc, 1);
    ReleaseDC(window, dc);
  }
}

// The DBMS defaults of a diagram: the null-option bits of a null option of 0 and a heap
// copy of the DBMS's default datatype for its version (the old copy is freed).
void DiagramApplyDbmsDefaults(HWND window) {
  DbmsId dbms = KelvoGetDBMS(window);
  SetWindowProp(window, 114, NullOptionToFlags(dbms, 0, 0, 0) & 0xFFFF);
  mem_free(reinterpret_cast<void*>(GetWindowProp(window, 106)));
  SetWindowProp(
      window, 106,
      reinterpret_cast<intptr_t>(dbms_default_datatype_dup(dbms, KelvoGetDBMSVersion(window))));
}

}  // namespace

void DiagramLoadToolCursors(void) {
  int icon_width = GetSystemMetrics(SM_CXICON);
  int icon_height = GetSystemMetrics(SM_CYICON);
  HINSTANCE resources = res_module();
  for (int i = 0; i < kToolCursorEntries; ++i) {
    LONG x = (i % 7) * icon_width;
    LONG y = i < 7 ? 0 : icon_height;
    const ToolCursorNames& names = kToolCursorNames[i];
    g_tool_cursors[i] = {x, y, names.first ? LoadCursor(resources, names.first) : nullptr};
    g_alt_tool_cursors[i] = {x, y,
                             names.alternate ? LoadCursor(resources, names.alternate) : nullptr};
  }
}

HCURSOR KelvoGetToolCursor(uint32_t tool) {
  int entry = tool_entry(tool);
  return entry < 0 ? nullptr : g_tool_cursors[entry].cursor;
}

HCURSOR KelvoGetAltToolCursor(uint32_t tool) {
  int entry = tool_entry(tool);
  return entry < 0 ? nullptr : g_alt_tool_cursors[entry].cursor;
}

POINT KelvoGetToolPosition(uint32_t tool) {
  int entry = tool_entry(tool);
  if (entry < 0) return POINT{0, 0};
  return POINT{g_tool_cursors[entry].x, g_tool_cursors[entry].y};
}

void DiagramClearSelection(HWND window) {
  SetWindowProp(window, 20, 0);
  SetWindowProp(window, 22, 0);
  SelListClear(window);
}

void DiagramInitPrefs(HWND window, uint32_t prefs) {
  uint32_t word = prefs & 0xFFFF;
  word |= 0x1 | 0x10 | 0x8;
  word &= ~static_cast<uint32_t>(0x20 | 0x4);
  SetWindowProp(window, 116, static_cast<intptr_t>(word));
}

int DiagramSetOptionDefaults(HWND window, uint32_t prefs, intptr_t unused) {
  set_drawing_mode(window);
  DlgForgetSavedEditProc();

  for (const SchemaOptionDefault& option : kSchemaOptionDefaults)
    SchemaGenSlotSet(option.slot, option.value);
  SchemaGenResetUnslottedOptions();
  for (int i = 0; i < kSchemaExtraFlags; ++i) SchemaGenSetFlag(i, kSchemaFlagDefaults[i]);
  EntClearRequestedPosition();
  SetCurrentCommandId(0);

  ReportListsResetGlobals();
  ReportListsSaveGlobals();

  KelvoSetWindowProp(window, 79, 1);
  SetWindowProp(window, 76, 1);
  for (int slot : {58, 28, 30, 32, 34, 46, 44}) SetWindowProp(window, slot, 0);

  KelvoSetCurrentCursor(KelvoArrowCursor());
  MouseTrackSetInsertFlag(1);
  SetWindowProp(window, 102, 7003);
  kvo_set_diagram_initialised(1);

  DiagramResetDisplayOptions(window, prefs, unused);
  InsertCommandReset();
  DlgSetCurrentEdit(nullptr);
  DiagramClearSelection(window);

  if (window != DiagramNewWindowHandle())
    DiagramSetScrollRanges(window);
  else
    DiagramComputeScrollGeometry(window);
  DiagramLoadToolCursors();
  return 1;
}

int DiagramResetDisplayOptions(HWND window, uint32_t prefs, intptr_t) {
  HWND current = kvo_current_window();
  if (KelvoGetWindowProp(window, kPropOptionsLoaded) == 0) {
    // Editor choices.
    SetWindowProp(window, 52, CMD_EDITOR_ATTRIBUTES);
    KelvoSetWindowProp(window, 77, CMD_EDITOR_COLUMNS);
    SetWindowProp(window, 54, CMD_EDITOR_REL_49844);
    SetWindowProp(window, 128, CMD_EDITOR_SUBTYPE);
    SetWindowProp(window, 130, CMD_EDITOR_TEXT_BLOCK);
    SetWindowProp(current, 132, CMD_FONT_PART_0);

    // Show options off, logical level.
    for (int slot : {0, 2, 68, 70}) SetWindowProp(window, slot, 0);
    for (int slot : {80, 81, 32, 82, 83}) KelvoSetWindowProp(window, slot, 0);
    SetWindowProp(window, 40, 0);
    SetWindowProp(window, 42, 1);
    SetWindowProp(window, 10, 0);
    SetWindowProp(window, 90, 0);

    DBMSResetWorkingDefaults();
    KelvoSetDBMS(window, DBMS_ORACLE);
    DiagramApplyDbmsDefaults(window);

    for (int slot : {56, 80, 82, 84, 64, 66, 92, 108, 78}) SetWindowProp(window, slot, 0);
    KelvoSetWindowProp(window, 58, 0);

    TrgTmplsInit(window);
    SPTmplsDetach(window);
    TppTmplsDetach(window);
    ScriptTmplsDetach(window);

    DiagramInitPrefs(window, prefs);
    SetWindowProp(window, 118, 0);
    SetWindowProp(window, 110, 0);

    ValidRulesFree(window);
    SetWindowProp(window, 122, reinterpret_cast<intptr_t>(ValidRulesNew()));
    DefaultsFree(window);
    UdsTable* defaults = DefaultsNew();
    if (KelvoGetClient(current) == 1) DefaultsAddBuiltins(defaults);
    SetWindowProp(window, 124, reinterpret_cast<intptr_t>(defaults));
    DiagramSetPrinterDC(PrinterCreateDC(0), window);
    PBFormatsSet(window, PBFormatsNew());
    PBStylesSet(window, PBStylesNew());
    ColDomsSet(window, ColDomsNew());
    ColDomsCreateDefaultDomain(ColDomsGet(window), window);

    KelvoSetIndexNameMacro(window, "X%KeyType%TableName");
    KelvoSetTableNameMacro(window, "%EntityName()");
    DataRulesSet(window, DataRulesNew());
  }
  RefintegCreateFactoryTemplates(window);
  KelvoSetWindowProp(window, 33, 0);
  if (KelvoGetWindowProp(window, 73) == 0) KelvoSetWindowProp(window, 73, CMD_EDITOR_VIEW_49960);
  kvoUdpKeysDestroy(window);  // a second set-up of the window replaces its registry
  kvoUdpKeysSet(window, kvoUdpKeysCreate());
  return 1;
}
