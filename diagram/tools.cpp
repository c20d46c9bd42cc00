// Tools and the current tool: choosing a tool and its creation mode, its cursor, the
// object kind it makes, activation, and the two clicks of a connection tool.
#include "diagram/tools.h"

#include "companions/resources/resources.h"
#include "diagram/commands.h"
#include "diagram/lifecycle.h"
#include "diagram/selection.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "state/current_window.h"
#include "state/file_record.h"

namespace {

// Window property slots. Placing, connecting and subtype connecting are the creation modes, of
// which SelectTool sets at most one. The parent box and the first-click flag carry a half-made
// connection from one click to the next.
enum : int {
  kPropParentBox = 16,
  kPropChildBox = 18,
  kPropPlacing = 28,
  kPropConnecting = 30,
  kPropSubtypeConnecting = 32,
  kPropFirstClickMade = 34,
  kPropButtonDown = 44,
};

// The last tool chosen in any window, while each window's file record keeps its own current tool.
// kvoActivate uses it to carry the choice over to the window that becomes active.
uint32_t g_last_tool = TOOL_SELECT;
HCURSOR g_current_cursor = nullptr;

void reset_tools() {
  g_last_tool = TOOL_SELECT;
  g_current_cursor = nullptr;
}
const KvoResetRegistrar kReset(&reset_tools);

// The diagram's notation at the level the window shows: K75 physical, K58 logical.
int notation_preference(HWND window) {
  bool physical = (GetWindowProp(window, WP_PHYSICAL_LEVEL) & 0xFFFF) != 0;
  return static_cast<int>(KelvoGetWindowProp(window, physical ? 75 : 58));
}

bool is_subtype_symbol(int32_t kind) {
  return kind == ENT_SUBTYPE_COMPLETE || kind == ENT_SUBTYPE_INCOMPLETE ||
         kind == ENT_SUBTYPE_COMPLETE_2 || kind == ENT_SUBTYPE_INCOMPLETE_2;
}

// Shows the refusal text id; on anything but OK the window returns to the selection tool.
void refuse_connection(HWND window, int string_id) {
  char text[256] = {};
  // Both limits stay below the 256 bytes of the buffer, so the loaded text always has room for its
  // terminator.
  int size = string_id == 141 || string_id == 142 ? 255 : 200;
  LoadString(res_module(), static_cast<UINT>(string_id), text, size);
  int answer = KelvoMessageBox(window, text, "Kelvo", MB_OKCANCEL | MB_ICONEXCLAMATION);
  SetWindowProp(window, kPropButtonDown, 0);
  // After OK the mode and the first-click flag stay as they are, so the user can click another box
  // for the same step.
  if (answer != IDOK) {
    SetWindowProp(window, kPropConnecting, 0);
    CmdTool<TOOL_SELECT>();
  }
}

void first_click(HWND window, EntityRecord* box) {
  HWND current = kvo_current_window();
  if (!box) return refuse_connection(window, 33);
  if (box->kind == ENT_VIEW && kvoGetCurrentTool(current) != TOOL_VIEW_REL)
    return refuse_connection(window, 142);
  // Starting at a subtype symbol switches to the tool of that symbol and to plain connecting mode,
  // then falls through so that the symbol becomes the parent box. No cursor is set here.
  if (is_subtype_symbol(box->kind)) {
    uint32_t tool = ToolForObjectKind(box->kind);
    kvoSetCurrentTool(current, tool);
    g_last_tool = tool;
    SetWindowProp(current, kPropPlacing, 0);
    SetWindowProp(current, kPropSubtypeConnecting, 0);
    SetWindowProp(current, kPropConnecting, 1);
  }
  if (box->kind == ENT_TEXT_BLOCK) return refuse_connection(window, 31);
  DiagramSelectObject(window, box, box->kind);
  SetWindowProp(window, kPropParentBox, reinterpret_cast<intptr_t>(box));
  SetWindowProp(window, kPropFirstClickMade, 1);
}

void second_click(HWND window, EntityRecord* box) {
  HWND current = kvo_current_window();
  if (!box) return refuse_connection(window, 34);
  if (kvoGetCurrentTool(current) == TOOL_VIEW_REL && box->kind != ENT_VIEW)
    return refuse_connection(window, 141);
  if (is_subtype_symbol(box->kind) || box->kind == ENT_TEXT_BLOCK)
    return refuse_connection(window, 30);
  DiagramSelectObject(window, box, box->kind);
  // The child box must be stored before CreateToolObject runs, and the first-click flag is cleared
  // only afterwards, so the next click starts a new connection. A refusal returns earlier and
  // leaves the flag set.
  SetWindowProp(current, kPropChildBox, reinterpret_cast<intptr_t>(box));
  CreateToolObject();
  SetWindowProp(window, kPropFirstClickMade, 0);
}

}  // namespace

uint32_t ToolLastChosen(void) { return g_last_tool; }

void kvoSetCurrentTool(HWND window, uint32_t tool) {
  if (DiagramFileRecord* record = DiagramGetFileRecord(window))
    record->current_tool = static_cast<int32_t>(tool);
}

uint32_t kvoGetCurrentTool(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record ? static_cast<uint32_t>(record->current_tool) : uint32_t{TOOL_SELECT};
}

// Gives 0 for the selection tool, which makes nothing, and -1 for an unknown tool. The incomplete
// subtype alone depends on the current window's notation, where 1 picks the second symbol set.
int32_t ObjectKindForTool(uint32_t tool) {
  switch (tool) {
    case TOOL_SELECT:
      return 0;
    case TOOL_INDEP_ENTITY:
      return ENT_INDEPENDENT;
    case TOOL_DEP_ENTITY:
      return ENT_DEPENDENT;
    case TOOL_VIEW:
      return ENT_VIEW;
    case TOOL_COMPLETE_SUBTYPE:
      return ENT_SUBTYPE_COMPLETE;
    case TOOL_INCOMPLETE_SUBTYPE:
      return notation_preference(kvo_current_window()) == 1 ? ENT_SUBTYPE_COMPLETE_2
                                                            : ENT_SUBTYPE_INCOMPLETE;
    case TOOL_IDENT_REL:
      return REL_IDENTIFYING;
    case TOOL_NONIDENT_REL:
      return REL_NON_IDENTIFYING;
    case TOOL_VIEW_REL:
      return REL_VIEW;
    case TOOL_MANY_TO_MANY_REL:
      return REL_MANY_TO_MANY;
    case TOOL_TEXT_BLOCK:
      return ENT_TEXT_BLOCK;
    default:
      return -1;
  }
}

// Several kinds share a tool, such as 1 and 6 or 8, 18 and 19, so going back through
// ObjectKindForTool need not return the same kind. Unknown kinds give 0, not -1.
uint32_t ToolForObjectKind(int32_t kind) {
  switch (kind) {
    case 0:
      return TOOL_SELECT;
    case 1:
    case 6:
      return TOOL_INDEP_ENTITY;
    case 2:
      return TOOL_IDENT_REL;
    case 3:
    case 9:
      return TOOL_COMPLETE_SUBTYPE;
    case 4:
      return TOOL_MANY_TO_MANY_REL;
    case 5:
      return TOOL_TEXT_BLOCK;
    case 7:
      return TOOL_NONIDENT_REL;
    case 8:
    case 18:
    case 19:
      return TOOL_INCOMPLETE_SUBTYPE;
    case 16:
      return TOOL_VIEW_REL;
    case 17:
      return TOOL_VIEW;
    default:
      return 0;
  }
}

HCURSOR ToolCursorFor(uint32_t tool) {
  return notation_preference(kvo_current_window()) == 1 ? KelvoGetAltToolCursor(tool)
                                                        : KelvoGetToolCursor(tool);
}

uint16_t SelectTool(uint32_t tool, uint32_t mode_slot) {
  HWND window = kvo_current_window();
  // Sets the slot equal to mode_slot to 1 and the other two to 0: 30 turns connecting on and the
  // rest off, while a value matching none of them clears all three.
  for (int slot : {kPropPlacing, kPropConnecting, kPropSubtypeConnecting})
    SetWindowProp(window, slot, static_cast<uint32_t>(slot) == mode_slot ? 1 : 0);
  // This comparison has to come before the new tool is stored. Choosing another tool drops a
  // pending first click and its parent box; choosing the same tool again keeps them.
  if (tool != kvoGetCurrentTool(window)) {
    SetWindowProp(window, kPropParentBox, 0);
    SetWindowProp(window, kPropFirstClickMade, 0);
  }
  kvoSetCurrentTool(window, tool);
  g_last_tool = tool;
  KelvoSetCurrentCursor(ToolCursorFor(tool));
  return 1;
}

void kvoActivate(HWND window, int active) {
  (void)window;
  // Only the value 1 counts as activation; a 2 is ignored just as 0 is.
  if (active != 1) return;
  SelectTool(g_last_tool, ToolModeSlot(g_last_tool));
  // Runs after SelectTool, which may just have set this slot, so a window never comes back from
  // activation in connecting mode.
  SetWindowProp(kvo_current_window(), kPropConnecting, 0);
}

void ToolConnectClick(int x, int y, HWND window) {
  EntityRecord* box = EntFindAtPoint(window, x, y);
  // The flag on the clicked window decides which end of the connection this is. A click on empty
  // space is passed on as a null box, and each step refuses it with its own text.
  if (GetWindowProp(window, kPropFirstClickMade) == 0)
    first_click(window, box);
  else
    second_click(window, box);
}

void KelvoSetCurrentCursor(HCURSOR cursor) { g_current_cursor = cursor; }
HCURSOR KelvoGetCurrentCursor(void) { return g_current_cursor; }
