// Command handlers that run the model's dialogs and editors, the edit-first commands, and
// the font and colour commands. Each works on the current diagram window.
#include <cstdint>

#include "diagram/caption.h"
#include "diagram/commands.h"
#include "diagram/entity_selection.h"
#include "diagram/grid.h"
#include "diagram/lifecycle_neighbours.h"
#include "kelvo/commands.h"
#include "kelvo/warehouse.h"
#include "render/fonts.h"
#include "state/window_props.h"

namespace {

// Connects model, font and colour commands to the routines that do the work. Most handlers fetch
// the current window, pass it on with fixed arguments that tell similar commands apart, and narrow
// the result to 16 bits. The edit-first and font handlers pass no window. No state is kept between
// calls.
enum : int { kObjectKindEntity = 0, kObjectKindSubtype = 8, kColorOptionsArgument = 11 };

// Asked for again in each handler and not cached, so a command follows a change of current window.
HWND current() { return kvo_current_window(); }

}  // namespace

uint16_t CmdGoToEntity(void) { return static_cast<uint16_t>(GoToEntityDialogRun(current())); }

uint16_t CmdDuplicateNameOption(void) {
  return static_cast<uint16_t>(AttNameOptionDialogRun(current()));
}

uint16_t CmdEntityBoxLimits(void) {
  return static_cast<uint16_t>(EntBoxLimitsDialogRun(current()));
}

uint16_t CmdGridOptions(void) { return static_cast<uint16_t>(GridOptionsDialogRun(current())); }

uint16_t CmdSubjectAreaEntities(void) {
  // The comparison reduces property 40 to 0 or 1; it is the one argument of the call below that
  // varies.
  int physical = GetWindowProp(current(), 40) != 0;
  return static_cast<uint16_t>(ButtonToESelDlg(nullptr, 0, physical, 0, 0, 0, 0));
}

uint16_t CmdMigrateDefinitionOption(void) {
  return static_cast<uint16_t>(MigrateDefinitionDialogRun(current()));
}

// The three notes handlers differ just in the last argument: 0 here, then 1 and 2.
uint16_t CmdNotesEntities(void) { return static_cast<uint16_t>(NotesDialogRun(current(), 0)); }
uint16_t CmdNotesSelectedEntity(void) {
  return static_cast<uint16_t>(NotesDialogRun(current(), 1));
}
uint16_t CmdNotesRelationships(void) { return static_cast<uint16_t>(NotesDialogRun(current(), 2)); }

uint16_t CmdDataSources(void) { return EditVksSourcesFunction(current(), nullptr); }

// The two editor ids are passed as a pair, and the choice between them is left to EditFirstEntity.
uint16_t CmdEditFirstEntityDefinition(void) {
  return EditFirstEntity(CMD_EDITOR_ENTITY_DEFINITION, CMD_EDITOR_HOST_49946);
}
uint16_t CmdEditFirstEntityAttributes(void) {
  return EditFirstEntity(CMD_EDITOR_ATTRIBUTES, CMD_EDITOR_COLUMNS);
}
uint16_t CmdEditFirstRelationship(void) { return EditFirstRelationship(); }
uint16_t CmdEditFirstIndexes(void) { return EditFirstEntityIndexes(); }
uint16_t CmdEditFirstView(void) { return EditFirstView(); }
uint16_t CmdEditFirstTriggers(void) { return EditFirstEntityTriggers(); }

uint16_t CmdDefaultFontsKind0(void) {
  return static_cast<uint16_t>(FontTableEditKindDefaults(kObjectKindEntity));
}
// Returns a fixed 1, so the result says nothing about what happened in the editor.
uint16_t CmdFontPart0(void) {
  FontEditSelectedPart(0);
  return 1;
}
// 49920 and 49923 have handlers of their own that do the same.
uint16_t CmdDefaultFontsKind8(void) {
  return static_cast<uint16_t>(FontTableEditKindDefaults(kObjectKindSubtype));
}
uint16_t CmdDefaultFontsKind8Alt(void) {
  return static_cast<uint16_t>(FontTableEditKindDefaults(kObjectKindSubtype));
}
uint16_t CmdColorOptions(void) {
  return static_cast<uint16_t>(ColorOptionsDialog(kColorOptionsArgument));
}
