// The command table and its dispatch: every one of the 228 rows against the command
// vocabulary (help id, handler, shared handlers), the recording of the current command id,
// the commands that act on the window itself, and the menu routines.
#include "diagram/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "diagram/commands.h"
#include "state/current_window.h"
#include "diagram/host_accessors.h"
#include "diagram/lifecycle.h"
#include "state/window_count.h"
#include "state/window_props.h"
#include "diagram_window_fixture.h"
#include "kelvo/host_protocol.h"
#include "kelvo/startup.h"
#include "kelvo/win_menu.h"
#include "model/entity_record.h"
#include "model/lookups.h"

namespace {

// One row of the command vocabulary: the id, its help id and the handler the row must
// have (null for an empty row), with what the command does.
struct ExpectedRow {
  // The rows run in unbroken ascending order from 49801 to 50028. The id is the lookup key passed
  // to CommandTableRowFor, and the tests print it when a row disagrees.
  uint32_t id;
  // Compared only for rows that have a handler, so the 0 in an empty row is never checked. A 0
  // beside a handler is a real expectation: row 49816 must carry help id 0.
  uint32_t help_id;
  // Compared by address, so the row must hold this exact function and not merely one that behaves
  // alike. For the templated handlers each argument names a function of its own, which is how a
  // row wired to its neighbour's choice is caught.
  CommandHandler handler;
  // Printed only when a check on the row fails. No test reads the text, so an outdated description
  // here goes unnoticed and has to be kept in step with the handler by hand.
  const char* action;
};

// The ids are written as plain numbers so that the expectation does not move with the constants. A
// template argument equals the id of its row except in 49848, which uses the handler of 49847, and
// 50003, which uses that of 49977. Help ids are not unique: 6013 stands in both 49858 and 49913.
// Filling or emptying a row here also changes the totals of 182 and 177 in
// OnlyTheNamedRowsShareAHandler.
const ExpectedRow kExpectedRows[] = {
    {49801, 2010, &CmdNoAction<49801>, "does nothing"},
    {49802, 4005, &CmdGoToEntity, "runs the go-to-entity dialog, template 1500"},
    {49803, 5005, &CmdEditorChoice<49803>, "editor choice"},
    {49804, 0, nullptr, "(empty row)"},
    {49805, 4099, &CmdWriteModelText,
     "asks for an output file with the save-as dialog (pattern \".mps;*.sml\", title string 2233 "
     "formatted with string 2235, filter resource 123) and writes the model into it through the "
     "script writer in mode 4002"},
    {49806, 5004, &CmdNoAction<49806>, "does nothing"},
    {49807, 0, nullptr, "(empty row)"},
    {49808, 5008, &CmdToggle<49808>,
     "toggles the physical level (window property 40), re-applies the hidden-object rule and "
     "refreshes"},
    {49809, 0, nullptr, "(empty row)"},
    {49810, 1001, &CmdDisplayLevel<49810>, "logical display level 5"},
    {49811, 1002, &CmdFileNew, "File New"},
    {49812, 1006, &CmdFileOpen, "File Open"},
    {49813, 1007, &CmdFileSave, "File Save"},
    {49814, 1014, &CmdFileSaveAs, "File Save As"},
    {49815, 0, nullptr, "(empty row)"},
    {49816, 0, &CmdReinitialise,
     "runs the diagram creation steps again on the current window and then resets it for a new "
     "model"},
    {49817, 0, nullptr, "(empty row)"},
    {49818, 501, &CmdClose, "closes the diagram window (sends WM_CLOSE to it)"},
    {49819, 2001, &CmdAbout, "shows the product information window, template 330"},
    {49820, 2008, &CmdNoAction<49820>, "does nothing"},
    {49821, 2009, &CmdEditSelectedObject,
     "opens the editor of the selected object (`CmdEditSelectedObject`)"},
    {49822, 2011, &CreateToolObject,
     "creates the object of the current tool from the picked end points (`CreateToolObject`)"},
    {49823, 2003, &CmdRedraw,
     "recomputes the geometry of the whole diagram and repaints it (`UpdateDiagram` with flags 0)"},
    {49824, 2004, &CmdDelete, "deletes the selection (`CmdDelete`)"},
    {49825, 2005, &CmdCopySpecial,
     "runs the copy dialog 14000 and copies objects, a metafile picture or a bitmap"},
    {49826, 3004, &CmdPaste,
     "pastes the clipboard store into the diagram at offset (0, 0) (`ClipPaste`)"},
    {49827, 3002, &CmdDisplayLevel<49827>, "logical display level 3"},
    {49828, 3001, &CmdDisplayLevel<49828>, "logical display level 1"},
    {49829, 0, &CmdDisplayLevel<49829>, "logical display level 0"},
    {49830, 0, nullptr, "(empty row)"},
    {49831, 0, nullptr, "(empty row)"},
    {49832, 3013, &CmdToggle<49832>,
     "toggles window property 0 (relationship names, logical level) and recomputes the diagram "
     "geometry"},
    {49833, 3016, &CmdToggle<49833>,
     "toggles window property 2 (cardinality, logical level) and repaints"},
    {49834, 3017, &CmdToggle<49834>, "toggles window property 68 and refreshes"},
    {49835, 4001, &CmdToggle<49835>,
     "toggles window property 70 (alternate keys, logical level) and refreshes"},
    {49836, 4003, &CmdEditorChoice<49836>, "editor choice"},
    {49837, 4010, &CmdEditorChoice<49837>, "editor choice"},
    {49838, 4011, &CmdEditorChoice<49838>, "editor choice"},
    {49839, 0, nullptr, "(empty row)"},
    {49840, 4008, &CmdEditorChoice<49840>, "editor choice"},
    {49841, 5009, &CmdEditorChoice<49841>, "editor choice"},
    {49842, 0, nullptr, "(empty row)"},
    {49843, 0, nullptr, "(empty row)"},
    {49844, 4022, &CmdEditorChoice<49844>, "relationship editor choice"},
    {49845, 4023, &CmdEditorChoice<49845>, "relationship editor choice"},
    {49846, 4026, &CmdEditorChoice<49846>, "relationship editor choice"},
    {49847, 0, &CmdEditorChoice<49847>, "subtype-symbol editor choice 49847"},
    {49848, 4028, &CmdEditorChoice<49847>, "subtype-symbol editor choice 49847"},
    {49849, 5001, &CmdEditorChoice<49849>, "text-block editor choice"},
    {49850, 5003, &CmdSchemaGenOptions,
     "asks the host to run the schema generation options dialog for the model's connection and "
     "DBMS (message 1058)"},
    {49851, 0, nullptr, "(empty row)"},
    {49852, 0, nullptr, "(empty row)"},
    {49853, 6003, &CmdDuplicateNameOption,
     "runs the duplicate-name option dialog 1300 over window property 92"},
    {49854, 6005, &CmdEntityBoxLimits,
     "runs the entity box limits dialog 1100 over window properties 64 and 66 "
     "(`EntBoxLimitsDlgProc`)"},
    {49855, 6009, &CmdMenuLayout,
     "menu-layout toggle: flips bit 0x1 of window property 116 and sends WM_COMMAND 209 to the "
     "top-level window, with that window as lParam"},
    {49856, 6006, &CmdDefaultFontsKind0,
     "font and colour defaults of object kind 0 (`FontTableEditKindDefaults`)"},
    {49857, 6011, &CmdToggle<49857>, "toggles the page grid (window property 56) and repaints"},
    {49858, 6013, &CmdGridOptions, "runs the grid options dialog 2020 (`GridOptionsDlgProc`)"},
    {49859, 6014, &CmdTargetDbms, "runs the target DBMS choice dialog (`DBChoiceFunction`)"},
    {49860, 6015, &CmdSubjectAreaEntities,
     "opens the subject-area entity selection through the host (`ButtonToESelDlg`)"},
    {49861, 6016, &CmdMigrateDefinitionOption,
     "runs the migrate-definition preference dialog 7000 over window property 102"},
    {49862, 0, nullptr, "(empty row)"},
    {49863, 6017, &CmdDisplayLevel<49863>, "physical display level 6"},
    {49864, 7001, &CmdMenuNoAction, "does nothing (returns 1)"},
    {49865, 7002, &CmdHelpContents,
     "opens the help file (the one set with `KelvoSetHelpFileName`) with `kvoWinHelp` command 1 "
     "(HELP_CONTEXT) and data 1"},
    {49866, 7004, &CmdHelpSearch,
     "opens the same help file with command 261 (HELP_PARTIALKEY) and an empty key"},
    {49867, 7006, &CmdHelpOnHelp, "runs help command 4 (HELP_HELPONHELP) with an empty file name"},
    {49868, 4014, &CmdHelpMethods, "opens \"METHODS.HLP\" with help command 3 (HELP_CONTENTS)"},
    {49869, 4015, &CmdValidationRules,
     "opens the validation-rule editor (`ValidRuleEditorShow`, third argument 0)"},
    {49870, 4016, &CmdValidValues,
     "opens the valid-value dialog for the first plain rule of the diagram's rule table"},
    {49871, 4017, &CmdDefaultValues, "opens the default-value editor, template 15120"},
    {49872, 0, nullptr, "(empty row)"},
    {49873, 0, nullptr, "(empty row)"},
    {49874, 0, nullptr, "(empty row)"},
    {49875, 0, nullptr, "(empty row)"},
    {49876, 0, nullptr, "(empty row)"},
    {49877, 4018, &CmdEditorChoice<49877>, "trigger editor choice"},
    {49878, 4024, &CmdTriggerTemplates, "runs the trigger template dialog 15180"},
    {49879, 5013, &CmdEditorChoice<49879>,
     "relationship editor choice: the trigger template dialog 16000"},
    {49880, 5014, &CmdNotesEntities,
     "opens the notes dialog 9000 for the diagram's entities, or message 2683 when there are none"},
    {49881, 5015, &CmdNotesSelectedEntity,
     "opens the notes dialog 9000 for the selected entity, or message 2684"},
    {49882, 8001, &CmdNotesRelationships,
     "opens the notes dialog 9000 for the diagram's relationships, or message 2685"},
    {49883, 8002, &CmdConnect, "sets up the model's database connection (`ServerSetupConnection`)"},
    {49884, 8004, &CmdDisconnect,
     "closes the model's database connection (`serverDisconnectModel`)"},
    {49885, 8003, &CmdSynchronise, "runs model and database synchronisation"},
    {49886, 0, &CmdCaseBridge, "for repository kind 51 only: runs the CASE-dictionary bridge"},
    {49887, 0, nullptr, "(empty row)"},
    {49888, 0, nullptr, "(empty row)"},
    {49889, 0, nullptr, "(empty row)"},
    {49890, 0, nullptr, "(empty row)"},
    {49891, 0, nullptr, "(empty row)"},
    {49892, 8014, &CmdPBCatalogSync, "runs the PowerBuilder catalogue synchronisation"},
    {49893, 4030, &CmdClientTool, "runs the client tool selection"},
    {49894, 4031, &CmdEditorChoice<49894>, "editor choice"},
    {49895, 4032, &CmdClientValidation,
     "opens the client validation dialog of the current client tool"},
    {49896, 4033, &CmdClientFormats, "opens the client display-format dialog"},
    {49897, 4034, &CmdDomainEditorDomains,
     "opens the column/domain editor with a parameter block whose second word is 2 "
     "(`ColDomFunction`)"},
    {49898, 4035, &CmdEditorChoice<49898>, "editor choice; opens nothing"},
    {49899, 8015, &CmdDomainEditor,
     "opens the column/domain editor (`ColDomFunction` without a block)"},
    {49900, 1010, &CmdPBSyncOptions, "runs the PowerBuilder synchronisation options dialog 16080"},
    {49901, 0, nullptr, "(empty row)"},
    {49902, 0, nullptr, "(empty row)"},
    {49903, 0, nullptr, "(empty row)"},
    {49904, 0, nullptr, "(empty row)"},
    {49905, 0, nullptr, "(empty row)"},
    {49906, 0, nullptr, "(empty row)"},
    {49907, 0, nullptr, "(empty row)"},
    {49908, 0, nullptr, "(empty row)"},
    {49909, 0, nullptr, "(empty row)"},
    {49910, 0, nullptr, "(empty row)"},
    {49911, 0, nullptr, "(empty row)"},
    {49912, 0, nullptr, "(empty row)"},
    {49913, 6013, &CmdFontPart0,
     "opens the font and colour editor for text part 0 of the selected object"},
    {49914, 6018, &CmdEditorChoice<49914>,
     "text-part editor command: offers its id to the editor choice"},
    {49915, 6015, &CmdEditorChoice<49915>,
     "text-part editor command: offers its id to the editor choice"},
    {49916, 6014, &CmdEditorChoice<49916>,
     "text-part editor command: offers its id to the editor choice"},
    {49917, 6016, &CmdEditorChoice<49917>,
     "text-part editor command: offers its id to the editor choice"},
    {49918, 6017, &CmdEditorChoice<49918>,
     "text-part editor command: offers its id to the editor choice"},
    {49919, 6008, &CmdEditorChoice<49919>,
     "text-part editor command: offers its id to the editor choice"},
    {49920, 6019, &CmdDefaultFontsKind8, "font and colour defaults of object kind 8"},
    {49921, 6020, &CmdEditorChoice<49921>,
     "text-part editor command: offers its id to the editor choice"},
    {49922, 6021, &CmdEditorChoice<49922>,
     "text-part editor command: offers its id to the editor choice"},
    {49923, 6022, &CmdDefaultFontsKind8Alt, "font and colour defaults of object kind 8"},
    {49924, 6010, &CmdColorOptions, "runs the option dialog of the colour module with argument 11"},
    {49925, 4007, &CmdToggleShadow,
     "flips the shadow-on flag of the shadow settings (Kelvo property 28), checks 49925 to match, "
     "repaints and marks the diagram modified"},
    {49926, 4019, &CmdNoAction<49926>, "does nothing"},
    {49927, 4002, &CmdHostCommand200, "sends WM_COMMAND 200 to the diagram window"},
    {49928, 3018, &CmdEditorChoice<49928>,
     "entity editor choice that opens the relationship sheet for the entity"},
    {49929, 3019, &CmdToggle<49929>, "toggles bit 0x1 of window property 42"},
    {49930, 3020, &CmdToggle<49930>, "toggles bit 0x2 of window property 42"},
    {49931, 3021, &CmdToggle<49931>, "toggles window property 10"},
    {49932, 3022, &CmdToggle<49932>, "toggles window property 90"},
    {49933, 3023, &CmdNoAction<49933>, "does nothing"},
    {49934, 0, &CmdDisplayLevel<49934>, "logical display level 7"},
    {49935, 0, nullptr, "(empty row)"},
    {49936, 0, nullptr, "(empty row)"},
    {49937, 0, nullptr, "(empty row)"},
    {49938, 3014, &CmdToggle<49938>, "toggles bit 0x40000 of window property 116"},
    {49939, 3025, &CmdToggle<49939>,
     "toggles Kelvo property 32 (referential integrity, logical level) and recomputes the diagram "
     "geometry"},
    {49940, 6023, &CmdToggle<49940>, "toggles bit 0x20000 of window property 116"},
    {49941, 6024, &CmdToggle<49941>, "toggles a check mark of the main menu"},
    {49942, 4036, &CmdToggle<49942>, "toggles a check mark of the main menu"},
    {49943, 4037, &CmdEditorChoice<49943>, "editor choice run by the host"},
    {49944, 4038, &CmdEditorChoice<49944>, "editor choice run by the host"},
    {49945, 4039, &CmdEditorChoice<49945>, "editor choice run by the host"},
    {49946, 0, &CmdEditorChoice<49946>, "editor choice run by the host"},
    {49947, 0, &CmdValidationRulesAlt,
     "opens the validation-rule editor (`ValidRuleEditorShow`, third argument 1)"},
    {49948, 0, nullptr, "(empty row)"},
    {49949, 0, nullptr, "(empty row)"},
    {49950, 0, &CmdEditorChoice<49950>, "editor choice run by the host"},
    {49951, 0, &CmdEditorChoice<49951>, "editor choice run by the host"},
    {49952, 0, nullptr, "(empty row)"},
    {49953, 0, nullptr, "(empty row)"},
    {49954, 0, nullptr, "(empty row)"},
    {49955, 0, nullptr, "(empty row)"},
    {49956, 0, nullptr, "(empty row)"},
    {49957, 0, &CmdTargetServer, "runs the target server and repository choice"},
    {49958, 0, &CmdSchemaGenOptions,
     "asks the host to run the schema generation options dialog for the model's connection and "
     "DBMS (message 1058)"},
    {49959, 0, nullptr, "(empty row)"},
    {49960, 0, &CmdEditorChoice<49960>, "view editor choice"},
    {49961, 0, &CmdEditorChoice<49961>, "view editor choice"},
    {49962, 0, &CmdEditorChoice<49962>, "view editor choice"},
    {49963, 0, &CmdEditorChoice<49963>, "view editor choice"},
    {49964, 0, &CmdEditorChoice<49964>, "view editor choice"},
    {49965, 0, &CmdEditorChoice<49965>, "view editor choice"},
    {49966, 0, &CmdEditorChoice<49966>, "view editor choice"},
    {49967, 0, &CmdEditorChoice<49967>, "view editor choice"},
    {49968, 0, &CmdEditorChoice<49968>, "view editor choice"},
    {49969, 0, &CmdEditorChoice<49969>, "view editor choice"},
    {49970, 0, &CmdEditorChoice<49970>, "view relationship editor choice"},
    {49971, 0, &CmdToggle<49971>,
     "toggles bit 0x400 of window property 140, greys 49972-49975, re-applies the hidden-object "
     "rule"},
    {49972, 0, &CmdToggle<49972>,
     "toggles bit 0x800 of window property 140, re-applies the hidden-object rule"},
    {49973, 0, &CmdToggle<49973>, "toggles bit 0x1000 of window property 140"},
    {49974, 0, &CmdToggle<49974>, "toggles bit 0x2000 of window property 140"},
    {49975, 0, &CmdToggle<49975>, "toggles bit 0x4000 of window property 140"},
    {49976, 0, &CmdEditorChoice<49976>, "editor choice"},
    {49977, 0, &CmdEditorChoice<49977>, "editor choice 49977, run by the host"},
    {49978, 0, &CmdToggle<49978>,
     "toggles bit 0x8000 of window property 140, re-applies the hidden-object rule"},
    {49979, 0, &CmdEditFirstEntityDefinition,
     "edits the first entity (logical choice 49837, physical 49946)"},
    {49980, 0, &CmdEditFirstEntityAttributes,
     "edits the first entity (logical choice 49836, physical 49840)"},
    {49981, 0, &CmdEditFirstRelationship,
     "edits the selected or first relationship with choice 49846"},
    {49982, 0, &CmdEditFirstIndexes, "opens the index editor of the selected or first entity"},
    {49983, 0, &CmdEditFirstView, "edits the selected or first view"},
    {49984, 0, &CmdDisplayLevel<49984>, "physical display level 3"},
    {49985, 0, &CmdDisplayLevel<49985>, "physical display level 1"},
    {49986, 0, &CmdDisplayLevel<49986>, "physical display level 0"},
    {49987, 0, &CmdToggle<49987>,
     "toggles Kelvo property 80 (relationship names, physical level) and recomputes the diagram "
     "geometry"},
    {49988, 0, &CmdToggle<49988>,
     "toggles Kelvo property 81 (cardinality, physical level) and repaints"},
    {49989, 0, &CmdToggle<49989>, "toggles Kelvo property 83 (alternate keys, physical level)"},
    {49990, 0, &CmdToggle<49990>,
     "toggles Kelvo property 82 (referential integrity, physical level) and recomputes the diagram "
     "geometry"},
    {49991, 0, &CmdToggle<49991>, "toggles bit 0x20000 of window property 140"},
    {49992, 0, &CmdDisplayLevel<49992>, "physical display level 7"},
    {49993, 0, &CmdDisplayLevel<49993>, "physical display level 5"},
    {49994, 0, &CmdDissolveManyToMany, "dissolves the selected many-to-many relationship"},
    {49995, 0, &CmdToggle<49995>, "toggles bit 0x200000 of window property 140"},
    {49996, 0, &CmdToggle<49996>, "toggles bit 0x10000 of window property 140"},
    {49997, 0, &CmdEditFirstTriggers,
     "opens the table trigger list of the selected or first entity"},
    {49998, 0, &CmdEditorChoice<49998>, "editor choice run by the host"},
    {49999, 0, &CmdDisplayLevel<49999>, "physical display level 9"},
    {50000, 0, &CmdDisplayLevel<50000>, "physical display level 11"},
    {50001, 0, &CmdDisplayLevel<50001>, "logical display level 9"},
    {50002, 0, &CmdDisplayLevel<50002>, "logical display level 11"},
    {50003, 0, &CmdEditorChoice<49977>, "editor choice 49977, run by the host"},
    {50004, 0, &CmdToggle<50004>,
     "toggles bit 0x10000000 of window property 140, greys 50006 while set"},
    {50005, 0, &CmdToggle<50005>,
     "toggles bit 0x20000000 of window property 140 (small entity icons)"},
    {50006, 0, &CmdToggle<50006>, "toggles bit 0x40000000 of window property 140"},
    {50007, 0, &CmdToggle<50007>, "toggles bit 0x80000000 of window property 140"},
    {50008, 0, &CmdEditorChoice<50008>, "editor choice run by the host"},
    {50009, 0, &CmdEditorChoice<50009>, "editor choice run by the host"},
    {50010, 0, &CmdDataSources,
     "opens the dimensional data-source editor (`EditVksSourcesFunction`)"},
    {50011, 0, &CmdDefaultValues, "opens the default-value editor, template 15120"},
    {50012, 0, &CmdValidValues,
     "opens the valid-value dialog for the first plain rule of the diagram's rule table"},
    {50013, 7003, &CmdToggle<50013>, "toggles bit 0x2 of Kelvo property 90"},
    {50014, 0, &CmdHelpTutorial, "opens \"KVTUT35.HLP >menu\" with help command 3"},
    {50015, 7005, &CmdEditorChoice<50015>, "editor choice run by the host"},
    {50016, 0, &CmdContextHelp,
     "context help for id 50016 (`KelvoDisplayContextHelp`, topic 32201)"},
    {50017, 0, &CmdTool<50017>, "tool 50017"},
    {50018, 0, &CmdTool<50018>, "tool 50018"},
    {50019, 0, &CmdTool<50019>, "tool 50019"},
    {50020, 0, &CmdTool<50020>, "tool 50020"},
    {50021, 0, &CmdTool<50021>, "tool 50021"},
    {50022, 0, &CmdTool<50022>, "tool 50022"},
    {50023, 0, &CmdTool<50023>, "tool 50023"},
    {50024, 0, &CmdTool<50024>, "tool 50024"},
    {50025, 0, &CmdTool<50025>, "tool 50025"},
    {50026, 0, &CmdTool<50026>, "tool 50026"},
    {50027, 0, &CmdTool<50027>, "tool 50027"},
    {50028, 0, &CmdTool<50028>, "tool 50028"},
};

// Walks the expected rows and looks each one up by id, so it proves that every expected row exists
// and matches. The count before the loop and the lookups after it close the other gaps: a row
// dropped from the list above, and a table that answers for ids outside its range.
TEST(CommandTable, EveryRowMatchesTheCommandVocabulary) {
  // 50028 - 49801 + 1 = 228, one row for each id in the range including the empty ones. Without
  // this check a row deleted from the expectations would simply no longer be tested.
  ASSERT_EQ(std::size(kExpectedRows), 228u);
  for (const ExpectedRow& e : kExpectedRows) {
    const CommandTableRow* row = CommandTableRowFor(e.id);
    // An empty row is still a row: the lookup must return it with a null handler, and a null row
    // pointer is kept for ids outside the table. The check is fatal because the next line
    // dereferences the pointer.
    ASSERT_NE(row, nullptr) << e.id;
    EXPECT_EQ(row->handler, e.handler) << e.id << ": " << e.action;
    // For an empty row the handler comparison above has already required null, and its help id is
    // left open.
    if (e.handler) {
      EXPECT_EQ(row->help_id, e.help_id) << e.id << ": " << e.action;
    }
  }
  // The ids just below the first row and just above the last one catch an off-by-one in the range
  // check. Zero catches a lookup that subtracts the first id without testing the lower bound,
  // since the unsigned difference would wrap to a huge index.
  EXPECT_EQ(CommandTableRowFor(49800), nullptr);
  EXPECT_EQ(CommandTableRowFor(50029), nullptr);
  EXPECT_EQ(CommandTableRowFor(0), nullptr);
}

TEST(CommandTable, OnlyTheNamedRowsShareAHandler) {
  // Counts the filled rows and, through the set, the different functions among them. The gap
  // between the two numbers is the number of rows that reuse a handler, so an accidental copy of a
  // neighbour's handler shows up even if the expected table was given the same mistake.
  int with_handler = 0;
  std::set<CommandHandler> distinct;
  // CMD_LAST is included in the loop. Each id in the range must have a row, because the lookup
  // result is dereferenced without a null check; the test above establishes that for 49801 to
  // 50028.
  for (uint32_t id = CMD_FIRST; id <= CMD_LAST; ++id)
    if (CommandHandler h = CommandTableRowFor(id)->handler) {
      ++with_handler;
      distinct.insert(h);
    }
  // 228 rows less the 46 empty ones leaves 182.
  EXPECT_EQ(with_handler, 182);
  // Each of the five pairs below puts two rows on one function and so takes one away from the
  // distinct count: 182 - 5 = 177. A new shared row needs both a new pair below and a larger
  // number here.
  EXPECT_EQ(distinct.size(), 182u - 5u);
  // The count alone would also be met by five wrong pairs, so each pair is named and compared.
  // Together the two checks prove that these pairs are the only sharing: five pairs of separate
  // rows already use up the whole difference of five.
  const uint32_t shared[][2] = {
      {49847, 49848}, {49977, 50003}, {49850, 49958}, {49870, 50012}, {49871, 50011}};
  for (const auto& pair : shared)
    EXPECT_EQ(CommandTableRowFor(pair[0])->handler, CommandTableRowFor(pair[1])->handler)
        << pair[0] << " and " << pair[1];
  // Two handlers that do the same are still two.
  EXPECT_NE(CommandTableRowFor(49920)->handler, CommandTableRowFor(49923)->handler);
}

// Checks only the mapping from a tool to its slot number, without sending a command;
// ToolCommandsRecordTheirId covers the dispatch. The twelve cases name each tool once.
TEST(CommandTable, ToolRowsSelectTheirToolWithItsCreationMode) {
  struct Case {
    uint32_t tool;
    // The slot that ToolModeSlot must return. The tools fall into four groups: 28 for the
    // entities, the view and the text block, 30 for the four relationship tools, 32 for the two
    // subtype tools, and 65535 for the select and attribute tools.
    uint32_t slot;
  } cases[] = {
      {TOOL_SELECT, 65535},    {TOOL_INDEP_ENTITY, 28},     {TOOL_DEP_ENTITY, 28},
      {TOOL_VIEW, 28},         {TOOL_COMPLETE_SUBTYPE, 32}, {TOOL_INCOMPLETE_SUBTYPE, 32},
      {TOOL_ATTRIBUTE, 65535}, {TOOL_IDENT_REL, 30},        {TOOL_NONIDENT_REL, 30},
      {TOOL_VIEW_REL, 30},     {TOOL_MANY_TO_MANY_REL, 30}, {TOOL_TEXT_BLOCK, 28},
  };
  // The tool id is streamed into the message because several tools share a slot, so the two
  // compared numbers alone would not tell which case failed.
  for (const Case& c : cases) EXPECT_EQ(ToolModeSlot(c.tool), c.slot) << c.tool;
}

// Messages caught by recording_proc, in order of arrival. It is a global because a window
// procedure is a plain function with no fixture object to reach. It therefore outlives a single
// test, and SetUp has to empty it.
std::vector<SentMessage> g_sent;

// Given to the fixture as window procedure, so the tests can see which window a command addressed
// and with what parameters. Only the two message kinds that the tested commands send are kept;
// creation, sizing and painting traffic would otherwise bury them and make the exact size checks
// useless.
LRESULT recording_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND || m == WM_CLOSE) {
    g_sent.push_back({w, m, wp, lp});
    // Returning here keeps WM_CLOSE away from DefWindowProc, which would destroy the window. The
    // close command can thus be observed while both diagram windows stay alive for the rest of the
    // test.
    return 0;
  }
  // Everything else needs the default handling. In particular, window creation fails if
  // WM_NCCREATE is answered with 0.
  return DefWindowProc(w, m, wp, lp);
}

// Two diagram windows in a frame, the second one current.
class Dispatch : public DiagramWindowFixture {
 protected:
  // The size is set in the constructor because the test framework runs it before SetUp, where the
  // windows are created.
  Dispatch() : DiagramWindowFixture("commands", "DispatchDiagram", recording_proc) {
    window_width_ = 300;
    window_height_ = 200;
  }
  // The order matters. The base class must build its part before NewDiagram can be called, and
  // other_ is created before window_ because the tests rely on the last one created being the
  // current window.
  void SetUp() override {
    // Drops what an earlier test left behind, since the list is shared by all tests in this file.
    g_sent.clear();
    DiagramWindowFixture::SetUp();
    // A fatal assertion inside the base SetUp returns only from that function, so the failure has
    // to be tested here. Otherwise the diagrams would be created on a fixture that is only half
    // built.
    if (HasFatalFailure()) return;
    other_ = NewDiagram();
    window_ = NewDiagram();
    // Creating the diagrams may itself send commands. Clearing again lets each test start from an
    // empty list, so that a size of 1 means exactly one message from the command under test.
    g_sent.clear();
  }
  // The diagram that is not current. Tests pass it as the argument or check that it stays
  // unchanged, which separates acting on the current window from acting on the window given.
  HWND other_ = nullptr;
  // The current diagram and the expected target of every command, whatever window is passed to
  // kvoCommand.
  HWND window_ = nullptr;
};

TEST_F(Dispatch, EveryIdIsRecordedAndIdsWithoutAHandlerDoNothingElse) {
  // Three kinds of id that must be harmless: values outside the table (0, 1, 200, 49800, 50029 and
  // the largest UINT), empty rows (49804, 49959, 49912), and rows whose handler does nothing
  // (49801, 49806). 49800 and 50029 are the neighbours of the first and last row.
  const UINT ids[] = {0, 1, 200, 49800, 50029, 0xFFFFFFFF, 49804, 49959, 49912, 49801, 49806};
  for (UINT id : ids) {
    kvoCommand(window_, id);
    // The id is recorded before or regardless of the table lookup, so even an id without a row
    // becomes the current one. Both accessors are read because they must report the same value.
    EXPECT_EQ(CurrentCommandId(), id);
    EXPECT_EQ(kvoGetCurrentCommandId(), id);
    // The list is not cleared inside the loop, so a message sent by one id would also fail the ids
    // after it. The first id reported is the one to look at.
    EXPECT_TRUE(g_sent.empty()) << id;
    EXPECT_EQ(GetWindowProp(window_, 46), 0) << id;
    EXPECT_EQ(kvo_diagram_window_count(), 2) << id;
  }
}

TEST_F(Dispatch, CommandsActOnTheCurrentWindowNotTheArgument) {
  // The argument is deliberately the wrong window: the close message must still reach window_. A
  // dispatch that used its argument would record other_ here.
  kvoCommand(other_, CMD_CLOSE);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].window, window_);
  EXPECT_EQ(g_sent[0].message, static_cast<UINT>(WM_CLOSE));

  g_sent.clear();
  // A null window is accepted as well, because the target comes from the current-window state. The
  // list was emptied first so that index 0 is this command's message and not the earlier WM_CLOSE.
  kvoCommand(nullptr, CMD_HOST_COMMAND_200);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].window, window_);
  EXPECT_EQ(g_sent[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(g_sent[0].wparam, 200u);
}

TEST_F(Dispatch, MenuLayoutFlipsItsBitAndTellsTheTopWindow) {
  // The starting value is read and not assumed, so the test holds whatever other bits property 116
  // has after creation. The comparison with before ^ 0x1 also proves that those other bits survive
  // the toggle: a value of 0x40000 would become 0x40001 and then 0x40000 again.
  intptr_t before = GetWindowProp(window_, 116);
  kvoCommand(window_, CMD_MENU_LAYOUT);
  EXPECT_EQ(GetWindowProp(window_, 116), before ^ 0x1);
  // The property belongs to one window, so the other diagram must keep its old value.
  EXPECT_EQ(GetWindowProp(other_, 116), before);
  // One message in total, and it goes to the frame: neither diagram window receives a WM_COMMAND
  // from this command. The frame's own handle travels as lParam.
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].window, frame_);
  EXPECT_EQ(g_sent[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(g_sent[0].wparam, 209u);
  EXPECT_EQ(g_sent[0].lparam, reinterpret_cast<LPARAM>(frame_));
  // A second run must undo the first. It also adds another message to the list, which is why the
  // list is cleared before the next command.
  kvoCommand(window_, CMD_MENU_LAYOUT);
  EXPECT_EQ(GetWindowProp(window_, 116), before);

  // Its neighbour in the menu group does nothing.
  g_sent.clear();
  kvoCommand(window_, CMD_NOP_49864);
  EXPECT_EQ(GetWindowProp(window_, 116), before);
  EXPECT_TRUE(g_sent.empty());
}

TEST_F(Dispatch, ReinitialiseGivesTheCurrentWindowANewEmptyModel) {
  // Both diagrams get an entity, so the test can tell a reset of the current one from a reset of
  // both. The checks are fatal because an entity that was never created would make the empty-model
  // check below pass for no reason.
  ASSERT_NE(EntCreate(window_, 1, false, false), nullptr);
  ASSERT_NE(EntCreate(other_, 1, false, false), nullptr);
  // Moves property 52 away from the value expected after the reset. If it were left alone, finding
  // 49836 afterwards would not show that the command had written it.
  SetWindowProp(window_, 52, 49837);
  // Again called with the other window, so a wrong choice of target would empty other_ and leave
  // the entity in window_.
  kvoCommand(other_, CMD_REINITIALISE);
  EXPECT_EQ(DiagramFirstEntity(window_), nullptr);
  EXPECT_EQ(GetWindowProp(window_, 52), 49836);
  EXPECT_NE(DiagramFirstEntity(other_), nullptr);
  // The window is reused: the creation steps run again on it without raising the number of diagram
  // windows from 2 to 3.
  EXPECT_EQ(kvo_diagram_window_count(), 2);
  // The one command here whose id does not remain recorded. The dispatch stores it before the
  // handler runs, and the handler then sets it to 0, so code that runs after this command cannot
  // ask which command it was.
  EXPECT_EQ(CurrentCommandId(), 0u);  // the set-up clears it
}

TEST_F(Dispatch, SharedEditorRowsPassTheFirstRowsChoiceButRecordTheirOwnId) {
  // 49848 and 50003 run the very handlers of 49847 and 49977, which pass those choices.
  EXPECT_EQ(CommandTableRowFor(49848)->handler, &CmdEditorChoice<49847>);
  // The choice is fixed in the handler by its template argument, while the recorded id comes from
  // the argument of kvoCommand. After command 50003 the handler has used 49977, yet the current
  // command id reads 50003.
  EXPECT_EQ(CommandTableRowFor(50003)->handler, &CmdEditorChoice<49977>);
  // The first rows of the pairs are run too, so that each id differs from the one recorded just
  // before it and a stale value cannot pass.
  for (UINT id : {49847u, 49848u, 49977u, 50003u}) {
    kvoCommand(window_, id);
    EXPECT_EQ(CurrentCommandId(), id);
  }
}

TEST_F(Dispatch, ToolCommandsRecordTheirId) {
  // Counts from the first tool to the last, which works only while the tool ids are consecutive
  // and TOOL_TEXT_BLOCK stays the highest. A tool added after it would be missed here.
  for (uint32_t tool = TOOL_SELECT; tool <= TOOL_TEXT_BLOCK; ++tool) {
    kvoCommand(window_, tool);
    EXPECT_EQ(CurrentCommandId(), tool);
  }
}

// A menu bar: "File" {49811, 49812}, "Display" {49832, "Level" {49828, 49829}}, 49818.
HMENU TestMenu(bool bitmap_first) {
  // The caller owns the returned bar. DestroyMenu on it also destroys the popups attached below,
  // so they need no cleanup of their own.
  HMENU bar = CreateMenu();
  // Puts an extra item at position 0, which moves File from 0 to 1 and Display from 1 to 2. This
  // is the shift that KelvoGetSubMenu must hide.
  if (bitmap_first) AppendMenu(bar, MF_BITMAP, 1, nullptr);
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 49811, "&New");
  AppendMenu(file, MF_STRING, 49812, "&Open");
  HMENU display = CreatePopupMenu();
  AppendMenu(display, MF_STRING, 49832, "Names");
  HMENU level = CreatePopupMenu();
  AppendMenu(level, MF_STRING, 49828, "Entity");
  AppendMenu(level, MF_STRING, 49829, "Names only");
  // With MF_POPUP the id parameter carries the handle of the submenu. A popup item therefore has
  // no command id and can be found only by position or through the items inside it.
  AppendMenu(display, MF_POPUP, reinterpret_cast<UINT_PTR>(level), "Level");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(display), "&Display");
  AppendMenu(bar, MF_STRING, 49818, "Close");
  return bar;
}

TEST_F(Dispatch, MenuRoutinesFindItemsDepthFirst) {
  HMENU bar = TestMenu(false);
  struct Case {
    UINT id;
    // Expected result of the search through the whole tree: 1 when the id is found at any depth, 0
    // when it is not.
    int contains;
    // Expected index among the direct items of the bar. Only 49818 sits there, at 2 after File and
    // Display; ids inside a popup give -1 just like the absent 49999.
    int position;
  } cases[] = {
      {49811, 1, -1}, {49829, 1, -1}, {49832, 1, -1}, {49818, 1, 2}, {49999, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MenuContainsId(bar, c.id), c.contains) << c.id;
    EXPECT_EQ(MenuPositionOfId(bar, c.id), c.position) << c.id;
  }
  // Asked on the Display popup itself, 49832 is a direct item and has position 0, although the
  // same id gave -1 on the bar.
  HMENU display = GetSubMenu(bar, 1);
  EXPECT_EQ(MenuPositionOfId(display, 49832), 0);

  // Adding an item the tree holds already changes nothing; a new one goes before its
  // neighbour or at the end; removing takes it out.
  EXPECT_EQ(MenuSetItemPresent(bar, 1, 0, 1, 49829, "again"), 1);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(display, 1)), 2);
  // Display starts as {49832, Level}. Naming 49832 as the neighbour puts 49833 in front of it, at
  // position 0, and moves the rest down by one.
  EXPECT_NE(MenuSetItemPresent(display, 1, 49832, 0, 49833, "Cardinality"), 0);
  EXPECT_EQ(MenuPositionOfId(display, 49833), 0);
  // Display now holds {49833, 49832, Level}, and the new item goes to the end, at position 3 of 4.
  // The expected position is computed from the count, so it does not depend on the earlier
  // insertions.
  EXPECT_NE(MenuSetItemPresent(display, 1, 0, 1, 49835, "Keys"), 0);
  EXPECT_EQ(MenuPositionOfId(display, 49835), GetMenuItemCount(display) - 1);
  // The second argument selects between adding (1) and removing (0). No text is needed for a
  // removal, so null is passed.
  EXPECT_NE(MenuSetItemPresent(display, 0, 0, 0, 49833, nullptr), 0);
  EXPECT_EQ(MenuContainsId(display, 49833), 0);
  DestroyMenu(bar);
}

TEST_F(Dispatch, SubMenuOfTheWindowMenuSkipsALeadingBitmap) {
  EXPECT_EQ(KelvoGetSubMenu(0), nullptr);  // no window menu yet
  // Runs the same checks with and without the leading bitmap. The indexes passed to
  // KelvoGetSubMenu stay 0 and 1 in both passes, although the real positions of File and Display
  // are 1 and 2 when the bitmap is there.
  for (bool bitmap : {false, true}) {
    HMENU bar = TestMenu(bitmap);
    kvoSetMenu(window_, bar);
    HMENU file = KelvoGetSubMenu(0);
    ASSERT_NE(file, nullptr) << bitmap;
    // The first command inside the popup identifies it: 49811 can only be File and 49832 only
    // Display. Comparing handles would need the popups that TestMenu keeps to itself.
    EXPECT_EQ(GetMenuItemID(file, 0), 49811u) << bitmap;
    EXPECT_EQ(GetMenuItemID(KelvoGetSubMenu(1), 0), 49832u) << bitmap;
    // The bar is taken off the window before it is destroyed, so the window does not go on
    // referring to a dead menu handle when the next pass sets its own.
    kvoSetMenu(window_, nullptr);
    DestroyMenu(bar);
  }
}

}  // namespace
