// The handlers of the command table. Each takes no arguments and acts on the current
// diagram window; the 16-bit result is ignored by the dispatcher. The families whose
// handlers differ only in the id they pass on are templates over that id: editor choices,
// display levels, option toggles, tools, and the rows that do nothing.
#pragma once

#include <cstdint>

#include "diagram/display_options.h"
#include "diagram/edit_commands.h"
#include "diagram/editor_choice.h"
#include "diagram/file_commands.h"
#include "diagram/tools.h"
#include "kelvo/commands.h"
#include "render/draw.h"
#include "state/current_window.h"

// A row that does nothing.
template <uint32_t Id>
uint16_t CmdNoAction() {
  return 0;
}
// Records editor choice Choice (the row of 49848 passes 49847, the row of 50003 49977).
template <uint32_t Choice>
uint16_t CmdEditorChoice() {
  return static_cast<uint16_t>(ChooseEditorOrLevel(Choice));
}
// Records the display level of command Id, then refreshes the diagram.
template <uint32_t Id>
uint16_t CmdDisplayLevel() {
  int result = ChooseEditorOrLevel(Id);
  DiagramRefresh(kvo_current_window());
  return static_cast<uint16_t>(result);
}
// Applies the display option toggle of command Id and redraws as it requires.
template <uint32_t Id>
uint16_t CmdToggle() {
  int result = ToggleDisplayOption(Id);
  DisplayOptionRedraw(Id);
  return static_cast<uint16_t>(result);
}
// The creation mode slot of a tool: 28 placing, 30 connection, 32 subtype connection;
// 65535 (none) for the select and attribute tools.
constexpr uint32_t ToolModeSlot(uint32_t tool) {
  switch (tool) {
    case TOOL_INDEP_ENTITY:
    case TOOL_DEP_ENTITY:
    case TOOL_VIEW:
    case TOOL_TEXT_BLOCK:
      return 28;
    case TOOL_IDENT_REL:
    case TOOL_NONIDENT_REL:
    case TOOL_VIEW_REL:
    case TOOL_MANY_TO_MANY_REL:
      return 30;
    case TOOL_COMPLETE_SUBTYPE:
    case TOOL_INCOMPLETE_SUBTYPE:
      return 32;
    default:
      return 65535;
  }
}
template <uint32_t Tool>
uint16_t CmdTool() {
  return SelectTool(Tool, ToolModeSlot(Tool));
}

// Window commands.
uint16_t CmdReinitialise(void);    // 49816: the set-up again, then reset for a new model
uint16_t CmdClose(void);           // 49818: WM_CLOSE to the current window
uint16_t CmdMenuLayout(void);      // 49855: W116 bit 0x1, WM_COMMAND 209 to the top window
uint16_t CmdMenuNoAction(void);    // 49864: 1
uint16_t CmdHostCommand200(void);  // 49927: WM_COMMAND 200 to the current window
uint16_t CmdToggleShadow(void);    // 49925
uint16_t CmdWriteModelText(void);  // 49805: the model text form into a chosen file

// Model dialogs.
uint16_t CmdGoToEntity(void);                 // 49802
uint16_t CmdDuplicateNameOption(void);        // 49853
uint16_t CmdEntityBoxLimits(void);            // 49854
uint16_t CmdGridOptions(void);                // 49858
uint16_t CmdSubjectAreaEntities(void);        // 49860
uint16_t CmdMigrateDefinitionOption(void);    // 49861
uint16_t CmdNotesEntities(void);              // 49880
uint16_t CmdNotesSelectedEntity(void);        // 49881
uint16_t CmdNotesRelationships(void);         // 49882
uint16_t CmdDataSources(void);                // 50010
uint16_t CmdEditFirstEntityDefinition(void);  // 49979
uint16_t CmdEditFirstEntityAttributes(void);  // 49980
uint16_t CmdEditFirstRelationship(void);      // 49981
uint16_t CmdEditFirstIndexes(void);           // 49982
uint16_t CmdEditFirstView(void);              // 49983
uint16_t CmdEditFirstTriggers(void);          // 49997

// Fonts and colours.
uint16_t CmdDefaultFontsKind0(void);     // 49856
uint16_t CmdFontPart0(void);             // 49913
uint16_t CmdDefaultFontsKind8(void);     // 49920
uint16_t CmdDefaultFontsKind8Alt(void);  // 49923
uint16_t CmdColorOptions(void);          // 49924

// Help.
uint16_t CmdHelpContents(void);  // 49865
uint16_t CmdHelpSearch(void);    // 49866
uint16_t CmdHelpOnHelp(void);    // 49867
uint16_t CmdHelpMethods(void);   // 49868
uint16_t CmdHelpTutorial(void);  // 50014
uint16_t CmdContextHelp(void);   // 50016

// Domains, rules and defaults.
uint16_t CmdValidationRules(void);      // 49869
uint16_t CmdValidValues(void);          // 49870, 50012
uint16_t CmdDefaultValues(void);        // 49871, 50011
uint16_t CmdDomainEditorDomains(void);  // 49897
uint16_t CmdDomainEditor(void);         // 49899
uint16_t CmdValidationRulesAlt(void);   // 49947

// DBMS, schema generation, templates, connections and synchronisation.
uint16_t CmdSchemaGenOptions(void);  // 49850, 49958
uint16_t CmdTargetDbms(void);        // 49859
uint16_t CmdTriggerTemplates(void);  // 49878
uint16_t CmdConnect(void);           // 49883
uint16_t CmdDisconnect(void);        // 49884
uint16_t CmdSynchronise(void);       // 49885
uint16_t CmdCaseBridge(void);        // 49886
uint16_t CmdTargetServer(void);      // 49957

// Client tools.
uint16_t CmdPBCatalogSync(void);     // 49892
uint16_t CmdClientTool(void);        // 49893
uint16_t CmdClientValidation(void);  // 49895
uint16_t CmdClientFormats(void);     // 49896
uint16_t CmdPBSyncOptions(void);     // 49900
